#pragma once
// The import commands in their plain form, run without Qt: `mes` or `rsz`, one file or the runs of
// a scenario, --detail and --summary written as text, and --decimal-separator given. A 10 MB file
// imports in less time than Qt and the libraries it needs take to load (bench/README.md), so these
// forms, what batch work repeats, start with the core alone.

#include <optional>

namespace marvento::cli {

// Runs the command when every argument is of the plain form and means for certain what Qt's parser
// would make of it, with the same files, output and exit status; none, having done nothing, for any
// other form (the help, an option of another kind, a usage error, a path Qt might read otherwise),
// which the commands read with Qt then take (ModuloQt.h).
std::optional<int> EseguiDiretto(int argc, char** argv);

} // namespace marvento::cli
