#pragma once
// How every way through marvento-cli ends: the exit statuses, and what it says on stderr.

#include "modello/Modello.h"

#include <functional>
#include <string>

namespace marvento::cli {

inline constexpr int kUscitaRiuscita = 0;
inline constexpr int kUscitaErrore = 1; // the import or a write failed
inline constexpr int kUscitaUso = 2;    // wrong arguments

// One line on stderr.
void StampaMessaggio(const std::string& messaggio);

// What the user must know about an import's figures (Griglie::nota, as the window shows it), when
// there is something, as a line on stderr.
void StampaNota(const Griglie& griglie);

// Runs lavoro; a failure prints the error box's text as the last line on stderr. Returns the exit
// status.
int EseguiRiportando(const std::function<void()>& lavoro);

} // namespace marvento::cli
