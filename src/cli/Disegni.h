#pragma once
// The drawing half of marvento-cli: a module of its own, loaded only by the commands that draw.
// Qt's graphics libraries take longer to load than a 10 MB file takes to read, so the commands that
// only read and write start with Qt Core alone.

#include <QSize>

#include <string>

class QCoreApplication;

namespace marvento {
class ModelloGrafico;
struct GraficoConfronto;
} // namespace marvento

namespace marvento::cli {

struct Disegni
{
    // The GUI application that drawing needs, in place of a core application; argc must outlive it.
    QCoreApplication* (*applicazione)(int& argc, char** argv);
    // The trend chart of the model, and the comparison's chart, drawn at the size asked for as the
    // window saves them: the image's bytes in the format of the file name's extension.
    std::string (*andamento)(ModelloGrafico& modello, QSize dimensione, char separatore,
                             const std::string& percorso);
    std::string (*confronto)(const GraficoConfronto& modello, QSize dimensione, char separatore,
                             const std::string& percorso);
};

// The module, loaded on first use from the program's folder or, installed, from the libraries'
// folder beside it. Fails with Errore naming the module when neither has it.
const Disegni& CaricaDisegni();

} // namespace marvento::cli

// The module's one entry point.
extern "C" {
using FunzioneDisegni = const marvento::cli::Disegni* (*)();
}
