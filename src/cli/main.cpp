// marvento-cli with Qt: batch work on the same core as the window, every command read by Qt's
// parser. The first argument names the command; everything after it belongs to the command's own
// parser.
#include "Comandi.h"
#include "Comune.h"
#include "Disegni.h"
#include "ModuloQt.h"
#include "TraduzioneQt.h"
#include "testo/Errore.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTranslator>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#ifndef MARVENTO_VERSIONE
#define MARVENTO_VERSIONE "0.0.0"
#endif

namespace {

using namespace marvento::cli;

struct Comando
{
    const char* nome;
    const char* descrizione;
    int (*esegui)(const QStringList& argomenti);
    // Whether the command, with these arguments, draws a chart (Qt's graphics items need a GUI
    // application); none for a command that never draws.
    bool (*grafico)(int argc, char** argv);
};

bool Sempre(int, char**)
{
    return true;
}

// validate draws only for --png.
bool ConPng(int argc, char** argv)
{
    for (int i = 2; i < argc; ++i)
        if (std::strcmp(argv[i], "--png") == 0 || std::strncmp(argv[i], "--png=", 6) == 0)
            return true;
    return false;
}

const Comando kComandi[] = {
    {"mes", "importa un file di velocita' sezioni (.mes, o una lista .att)", ComandoMes, nullptr},
    {"rsz", "importa un file di tempi archi (.rsz, o una lista .att) e ne corregge i tempi", ComandoRsz,
     nullptr},
    {"runs", "statistiche su piu' run dello stesso scenario (.mes, .rsz o una lista .att)", ComandoRuns,
     nullptr},
    {"results",
     "importa una lista di risultati (.att) secondo la sua tabella: sezioni, archi, nodi con livello di "
     "servizio, code, prestazioni della rete",
     ComandoRisultati, nullptr},
    {"chart", "disegna un parametro di una misura o sezione e lo salva come immagine", ComandoChart, Sempre},
    {"validate", "confronta la simulazione con i rilievi (GEH dei conteggi, tempi e velocita')",
     ComandoValida, ConPng},
    {"compare", "mette a confronto piu' scenari: differenze e loro significativita' (test di Welch sui run)",
     ComandoScenari, nullptr},
};

// From the raw arguments: the application object depends on it and must exist before Qt reads them.
const Comando* TrovaComando(int argc, char** argv)
{
    if (argc < 2)
        return nullptr;
    for (const Comando& comando : kComandi)
        if (std::strcmp(argv[1], comando.nome) == 0)
            return &comando;
    return nullptr;
}

std::string Uso()
{
    std::string testo = "Uso: marvento-cli COMANDO FILE [opzioni]\n\nComandi:\n";
    for (const Comando& comando : kComandi)
        testo += "  " + std::string(comando.nome) + "  " + comando.descrizione + '\n';
    testo += "\nmarvento-cli COMANDO --help mostra le opzioni di un comando.\n";
    return testo;
}

// The offscreen platform's notices ("does not support propagateSizeHints()", XDG_RUNTIME_DIR) are
// no concern of the user's: standard error carries only what the program itself has to say.
void SoloErroriGravi(QtMsgType tipo, const QMessageLogContext&, const QString& testo)
{
    if (tipo == QtCriticalMsg || tipo == QtFatalMsg)
        std::fprintf(stderr, "%s\n", testo.toLocal8Bit().constData());
}

// A command that draws gets the drawing module's GUI application, offscreen unless QT_QPA_PLATFORM
// names another platform; every other command a core application, so that it runs without a display
// and without loading the graphics. argc must outlive the object.
std::unique_ptr<QCoreApplication> CreaApplicazione(int& argc, char** argv, const Comando* comando)
{
    if (comando != nullptr && comando->grafico != nullptr && comando->grafico(argc, argv)) {
        qInstallMessageHandler(SoloErroriGravi);
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::unique_ptr<QCoreApplication>(CaricaDisegni().applicazione(argc, argv));
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace

int marvento_cli_qt(int argc, char** argv)
{
    const Comando* comando = TrovaComando(argc, argv);
    std::unique_ptr<QCoreApplication> applicazione;
    try {
        applicazione = CreaApplicazione(argc, argv, comando);
    } catch (const std::exception& errore) { // the drawing module not loaded
        StampaMessaggio(marvento::TestoBoxErrore(errore));
        return kUscitaErrore;
    }
    QCoreApplication::setApplicationName(QStringLiteral("marvento-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MARVENTO_VERSIONE));
    QTranslator traduzione;
    // Qt's own words in the help and in its parser's messages ("Usage:", "Unknown option").
    marvento::CaricaTraduzioneQt(traduzione);
    // Qt takes the C library's locale from the environment; numbers are the core's business and
    // must not follow it.
    std::setlocale(LC_NUMERIC, "C");

    QStringList argomenti = QCoreApplication::arguments();
    if (comando != nullptr) {
        // The command's parser sees the program alone; the usage line adds the command (Comune.cpp).
        argomenti.removeAt(1);
        return comando->esegui(argomenti);
    }
    if (argomenti.size() < 2) {
        std::cerr << Uso();
        return kUscitaUso;
    }
    const QString primo = argomenti.at(1);
    if (primo == QLatin1String("--help") || primo == QLatin1String("-h")) {
        std::cout << Uso();
        return kUscitaRiuscita;
    }
    if (primo == QLatin1String("--version") || primo == QLatin1String("-v")) {
        std::cout << "marvento-cli " << MARVENTO_VERSIONE << '\n';
        return kUscitaRiuscita;
    }
    std::cerr << "Comando sconosciuto: " << primo.toStdString() << "\n\n" << Uso();
    return kUscitaUso;
}
