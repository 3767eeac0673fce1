#pragma once
// Qt's own words (the file dialogs' labels and buttons, the overwrite question, the parser's help)
// in Italian, as the rest of the program speaks.

class QTranslator;

namespace marvento {

// Loads Qt's Italian catalogue into traduzione and installs it in the application; false, and
// Qt's words stay in English, where no catalogue is found. Where Qt is installed the catalogue is
// qtbase_it.qm among Qt's translations; windeployqt merges it into qt_it.qm in a "translations"
// folder beside the program. traduzione must outlive its use by the application.
bool CaricaTraduzioneQt(QTranslator& traduzione);

} // namespace marvento
