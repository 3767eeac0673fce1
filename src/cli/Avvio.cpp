// marvento-cli: batch work on the same core as the window. The import commands in their plain form
// run here without Qt (Diretto.h); every other form of every command goes to the commands read with
// Qt (ModuloQt.h), on Linux a module that only they load.
#include "ModuloQt.h"

#ifndef _WIN32
#include "Diretto.h"
#include "Esito.h"
#include "Moduli.h"
#include "testo/Errore.h"

#include <dlfcn.h>

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#endif

#ifndef MARVENTO_FILE_QT
#define MARVENTO_FILE_QT "marvento-cli-qt.so"
#endif

namespace {

#ifndef _WIN32
// The entry of the module with the commands read with Qt. Fails with Errore naming the module.
FunzioneQt CaricaComandiQt()
{
    using marvento::Errore;
    const std::filesystem::path cartella = marvento::cli::CartellaProgramma();
    // Never a module of the current folder: without its own folder the program has none.
    if (cartella.empty())
        throw Errore("Modulo " MARVENTO_FILE_QT " non trovato: la cartella del programma non si conosce");
    const std::optional<std::filesystem::path> file = marvento::cli::TrovaModulo(cartella, MARVENTO_FILE_QT);
    if (!file)
        throw Errore("Modulo " MARVENTO_FILE_QT " non trovato accanto a " + cartella.u8string());
    void* const modulo = ::dlopen(file->c_str(), RTLD_NOW | RTLD_LOCAL);
    void* const entrata = modulo != nullptr ? ::dlsym(modulo, "marvento_cli_qt") : nullptr;
    if (entrata == nullptr) {
        const char* const perche = ::dlerror();
        throw Errore("Impossibile caricare il modulo " + file->u8string() + ": " +
                     (perche != nullptr ? perche : "marvento_cli_qt non trovata"));
    }
    return reinterpret_cast<FunzioneQt>(entrata);
}
#endif

} // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    return marvento_cli_qt(argc, argv);
#else
    using namespace marvento::cli;
    if (const std::optional<int> uscita = EseguiDiretto(argc, argv))
        return *uscita;
    FunzioneQt comandi = nullptr;
    try {
        comandi = CaricaComandiQt();
    } catch (const std::exception& errore) {
        StampaMessaggio(marvento::TestoBoxErrore(errore));
        return kUscitaErrore;
    }
    return comandi(argc, argv);
#endif
}
