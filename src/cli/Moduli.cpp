/*
 * Finds the running program's own folder through the system, then looks for a module file first in
 * that folder and then in its MARVENTO_CARTELLA_MODULI subfolder, returning the first path that
 * exists.
 */
#include "Moduli.h"

#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

#ifndef MARVENTO_CARTELLA_MODULI
#define MARVENTO_CARTELLA_MODULI "."
#endif

namespace marvento::cli {

std::filesystem::path CartellaProgramma()
{
#ifdef _WIN32
    wchar_t percorso[32768];
    const DWORD lunghezza = GetModuleFileNameW(nullptr, percorso, 32768);
    return std::filesystem::path(std::wstring(percorso, lunghezza)).parent_path();
#else
    std::error_code errore;
    // A failed read sets the error code and gives an empty path, whose parent is empty too.
    return std::filesystem::read_symlink("/proc/self/exe", errore).parent_path();
#endif
}

std::optional<std::filesystem::path> TrovaModulo(const std::filesystem::path& cartella, const char* file)
{
    for (const std::filesystem::path& dove : {cartella, cartella / MARVENTO_CARTELLA_MODULI}) {
        std::filesystem::path percorso = dove / file;
        std::error_code nessuno;
        // A path that cannot be checked counts as absent, and the search moves on.
        if (std::filesystem::exists(percorso, nessuno))
            return percorso;
    }
    return std::nullopt;
}

} // namespace marvento::cli
