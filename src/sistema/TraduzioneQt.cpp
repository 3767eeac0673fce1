/*
 * Loads Qt's Italian catalogue from Qt's own translations folder, or else from a translations
 * folder beside the program, and installs the first one that loads.
 */
#include "TraduzioneQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

namespace marvento {

bool CaricaTraduzioneQt(QTranslator& traduzione)
{
    const QString cartelle[] = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                QCoreApplication::applicationDirPath() + QStringLiteral("/translations")};
    // Both names are tried in one folder before moving to the next, and the first successful load
    // ends the search.
    for (const QString& cartella : cartelle)
        for (const char* nome : {"qtbase_it", "qt_it"})
            if (traduzione.load(QString::fromLatin1(nome), cartella))
                return QCoreApplication::installTranslator(&traduzione);
    return false;
}

} // namespace marvento
