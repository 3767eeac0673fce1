// Where marvento-cli finds its drawing module, and its loading.
#include "Disegni.h"

#include "testo/Errore.h"

#include <QLibrary>
#include <QString>

#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#endif

#ifndef MARVENTO_FILE_DISEGNI
#define MARVENTO_FILE_DISEGNI "marvento-cli-disegno.so"
#endif
#ifndef MARVENTO_CARTELLA_DISEGNI
#define MARVENTO_CARTELLA_DISEGNI "."
#endif

namespace marvento::cli {

namespace {

// The program's own folder, known before any application object exists (the module makes it).
std::filesystem::path CartellaProgramma()
{
#ifdef _WIN32
    wchar_t percorso[32768];
    const DWORD lunghezza = GetModuleFileNameW(nullptr, percorso, 32768);
    return std::filesystem::path(std::wstring(percorso, lunghezza)).parent_path();
#else
    std::error_code errore;
    return std::filesystem::read_symlink("/proc/self/exe", errore).parent_path();
#endif
}

const Disegni* Carica()
{
    // Beside the program in the build tree and on Windows; in the libraries' folder once installed.
    const std::filesystem::path cartella = CartellaProgramma();
    // Never a module of the current folder: without its own folder the program has none.
    if (cartella.empty())
        throw Errore("Modulo di disegno " MARVENTO_FILE_DISEGNI " non trovato: la cartella del programma "
                     "non si conosce");
    for (const std::filesystem::path& dove : {cartella, cartella / MARVENTO_CARTELLA_DISEGNI}) {
        const std::filesystem::path file = dove / MARVENTO_FILE_DISEGNI;
        std::error_code nessuno;
        if (!std::filesystem::exists(file, nessuno))
            continue;
        QLibrary modulo(QString::fromStdU16String(file.u16string()));
        if (const auto funzione = reinterpret_cast<FunzioneDisegni>(modulo.resolve("marvento_disegni")))
            return funzione();
        throw Errore("Impossibile caricare il modulo di disegno " + file.u8string() + ": " +
                     modulo.errorString().toStdString());
    }
    throw Errore("Modulo di disegno " MARVENTO_FILE_DISEGNI " non trovato accanto a " + cartella.u8string());
}

} // namespace

const Disegni& CaricaDisegni()
{
    static const Disegni* disegni = Carica();
    return *disegni;
}

} // namespace marvento::cli
