#pragma once
// Where marvento-cli finds the modules it loads: the commands read with Qt (ModuloQt.h) and the
// drawing (Disegni.h). Beside the program in the build tree and on Windows; in the libraries'
// folder once installed on Linux.

#include <filesystem>
#include <optional>

namespace marvento::cli {

// The program's own folder, known before any application object exists; empty when the system
// cannot tell it.
std::filesystem::path CartellaProgramma();

// The module's file in cartella or in the libraries' folder beside it; none when neither has it.
std::optional<std::filesystem::path> TrovaModulo(const std::filesystem::path& cartella, const char* file);

} // namespace marvento::cli
