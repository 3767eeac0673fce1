#pragma once
// Several runs of one scenario in one pair of grids: each run (a file, or a run of a result list)
// read as it would be alone, its detail table put below the others' and the summaries pooled.

#include "modello/Modello.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace marvento {

// The runs of one scenario in one pair of grids: leggi(i) gives run i's grids (a few runs are read
// at once, one per processor, and each run's table goes below the others' as soon as it is read
// and the runs before it have joined, so that only a few runs are held twice at a time; leggi is
// called from several threads at once). nomi name the runs in messages,
// etichette in the "Run" column. With several runs:
// - the detail table is a "Run" column, holding the run's label, followed by the columns of one
//   run; the rows of every run follow each other in the order of the runs;
// - the summary keeps its columns in their places, with the figures pooled over all runs: the
//   vehicle-weighted mean over every interval of every run, and the vehicles as the mean per run.
//   After them come the statistics over runs (CalcolaStatisticheRun, StatisticheRun.h) and the
//   measurement's or section's own number and name.
// Every run must have the first one's structure: as many measurements or sections, the same
// columns, the same labels (speeds) or lengths (travel times); the first difference is refused
// naming both runs. Failures are taken in the order of the runs. One run is returned as it is.
Griglie UnisciRun(const std::vector<std::string>& nomi, const std::vector<std::string>& etichette,
                  const std::function<Griglie(std::size_t)>& leggi, TipoFile tipo, char separatore,
                  const OpzioniRun& opzioni);

// The statistics over runs of griglie's summary computed again from the runs' own summaries
// (Griglie::riepiloghiRun) with other options; nothing else changes. Nothing to do for one run.
void RicalcolaStatisticheRun(Griglie& griglie, TipoFile tipo, char separatore, const OpzioniRun& opzioni);

// The statistics over runs as a table of their own, from a summary of several runs: per measurement
// or section its number, its label (speeds) or length (travel times), "Run validi", "Veicoli medi"
// (the summary's vehicles, the mean per run), "Media", "Dev. std", "Minimo", "Massimo",
// "Semiampiezza IC", "Run necessari". Fails with an Italian message for the grids of one run.
Griglia TabellaStatisticheRun(const Griglie& griglie, TipoFile tipo);

} // namespace marvento
