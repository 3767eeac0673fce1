#pragma once
// The commands of marvento-cli as Qt reads them (QCommandLineParser, main.cpp): on Linux a module of
// their own, which the program loads for every form of a command that it does not run without Qt
// (Diretto.h); on Windows a part of the program.

#ifdef _WIN32
#define MARVENTO_VOCE_QT
#else
#define MARVENTO_VOCE_QT __attribute__((visibility("default")))
#endif

extern "C" {
// The program's arguments as main has them; returns the exit status.
MARVENTO_VOCE_QT int marvento_cli_qt(int argc, char** argv);
using FunzioneQt = int (*)(int argc, char** argv);
}
