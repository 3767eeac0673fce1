#pragma once
// The result lists (.att) of the simulator's later versions: one ";"-separated table per file, all
// simulation runs of a scenario in it, one row per run, time interval and measurement. Two of its
// tables carry our figures: the data collection results (section speeds, as a .mes) and the
// vehicle travel time results (as a .rsz). The reader lays each run out as the readers of those
// files do, so that everything after the import works on a list as on them.

#include "lettori/ScansioneLista.h"
#include "modello/Modello.h"
#include "testo/ListaRighe.h"

#include <memory>
#include <string>
#include <vector>

namespace marvento {

// The header line of a list (the line that begins with "$" and names the table before ":"): its
// index, the table's name in capitals and its title from the comment block ("* Table: ..."), empty
// when there is none (CercaIntestazioneLista, ScansioneLista.h). Fails with an Italian message on a
// list without header line and on one that holds a NUL byte, naming its line.
IntestazioneLista LeggiIntestazioneLista(const ListaRighe& righe);

// The list's table of kind tipo read into one pair of grids: a list of one run gives the tables of
// one .mes or .rsz file, a list of several runs those of several files of one scenario (each run
// laid out by ListaRisultati, then pooled by UnisciRun; the "Run" column holds the list's run
// numbers). A list of the simulator's AVG rows only is read from them as one run, and
// Griglie::nota says so (kNotaSoloMedie). Fails with ListaRisultati's messages; the messages of a run
// name it as "run N". The grids show their cells where they lie in the list's text, with the separator
// for "." written there.
Griglie ImportaLista(ListaRighe righe, TipoFile tipo, char separatore, const OpzioniRun& opzioni = {});

// A list refused as too large: no network has a million columns, and 200 million cells are some
// gigabytes of grid.
inline constexpr long long kMassimoColonneLista = 1'000'000;
inline constexpr long long kMassimoCelleLista = 200'000'000;

// A list scanned for its layout: its runs, intervals and measurements, each run laid out as the
// one-run tables on request. The lines must outlive it; a run's grids show its cells in their text,
// the run's rows rewritten there with the separator for ".".
class ListaRisultati
{
  public:
    // Finds the header line and the columns by name and indexes every data row. Fails with an
    // Italian message naming the line: no header line, a table that is not of kind tipo (saying
    // which button opens it) or not ours, a required column missing, a row with fewer or more
    // cells than the header, a run, interval or measurement that does not read, a row given twice
    // or missing, no data row, a list that ends before its aggregate rows are complete, a table too
    // large. separatore is the run's decimal separator.
    ListaRisultati(ListaRighe& righe, TipoFile tipo, char separatore);
    ~ListaRisultati();
    ListaRisultati(const ListaRisultati&) = delete;
    ListaRisultati& operator=(const ListaRisultati&) = delete;

    int numeroRun() const;
    // The run's number as the file writes it ("1", "2", ...), runs in ascending order; "AVG" for the
    // one run of a list of the simulator's means only.
    const std::string& etichettaRun(int run) const;
    // Whether the list held the simulator's AVG rows and no run of its own (ScansioneLista::soloMedie).
    bool soloMedie() const;

    // The grids of one run, as the .mes or .rsz reader gives them for one file. Safe to call from
    // several threads at once for different runs (each rewrites its own rows). Fails with an Italian message
    // naming the line on a number of ours that does not read (vehicles, speed, travel time, length) and on a
    // mean that is empty while vehicles were counted.
    Griglie run(int run) const;

    // What the scan found, laid out in ImportaLista.cpp.
    struct Dati;

  private:
    std::unique_ptr<const Dati> dati_;
};

} // namespace marvento
