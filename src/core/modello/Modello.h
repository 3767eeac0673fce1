#pragma once
// What an import gives, whatever the file: the kinds of table, the pair of grids with the identity of
// each summary row, the options of the statistics over runs, and where the summaries keep their
// figures. Below the readers and everything that works on their grids.

#include "modello/Griglia.h"
#include "modello/RigaRiepilogo.h"

#include <string>
#include <vector>

namespace marvento {

// The kinds of table the program reads: section speeds and link travel times, and three tables that
// only result lists hold, each read with all its runs at once: node results (movements with their
// delays, level of service and queues), queue counters and the network's performance. Every file
// format (ingresso/Formati.h) gives one of them.
enum class TipoFile { Velocita, Archi, Nodi, Code, Rete };

// The detail table and its summary, and per summary row what identifies it in the network with the
// figures behind its mean.
struct Griglie
{
    Griglia tabella;
    Griglia riepilogo;
    std::vector<RigaRiepilogo> righe;
    // A result list's tables leave the cells of an interval without vehicles empty: the chart
    // draws no point there. In the other tables an empty cell is not a number, as any text.
    bool celleVuoteSenzaVeicoli = false;
    // The runs in the tables: 1 for a file of one run; with more, the detail table begins with the
    // "Run" column and the summary holds the statistics over runs.
    int numeroRun = 1;
    // With several runs, each run's own summary, from which the statistics over runs are worked
    // out again when their options change (run/UnioneRun.h); empty for one run.
    std::vector<Griglia> riepiloghiRun;
    // What the user must know about the figures beyond the grids (a list of the simulator's means
    // over runs only): the window shows it, the tool prints it. Empty for most files.
    std::string nota;
};

// How the statistics over runs judge their spread.
struct OpzioniRun
{
    double confidenza = 0.95; // of the confidence interval, strictly between 0 and 1
    double tolleranza = 0.05; // the half-width allowed, as a share of the mean
    // The summaries alone, as the tool's statistics over runs want them: the runs' detail tables
    // are neither kept nor compared, so runs whose tables differ in their columns (an English and
    // an Italian file of the same network) still pool.
    bool soloRiepiloghi = false;
    // The nodes without signals, by number: their level of service follows the thresholds of
    // unsignalised intersections. Every other node is signalised.
    std::vector<std::string> nodiNonSemaforizzati = {};
};

// The header of the detail table's first column when it holds several runs.
inline constexpr const char* kColonnaRun = "Run";

// Where the summaries keep their figures: read by the correction, the statistics over runs, the
// chart's lists and the tool.
namespace riepilogo_velocita {
inline constexpr int kMisura = 0;
inline constexpr int kVeicoli = 1;
inline constexpr int kVelocita = 2;
inline constexpr int kIntervallo = 3;
inline constexpr int kSezione = 4;
inline constexpr int kColonne = 5;
// After them, only from a result list with a harmonic mean speed.
inline constexpr int kVelocitaArmonica = 5;
} // namespace riepilogo_velocita

namespace riepilogo_archi {
inline constexpr int kSezione = 0;
inline constexpr int kLunghezza = 1;
inline constexpr int kTempoMedio = 2;
inline constexpr int kVeicoli = 3;
inline constexpr int kLunghezzaReale = 4;
inline constexpr int kTempoCorretto = 5;
inline constexpr int kColonne = 6;
} // namespace riepilogo_archi

} // namespace marvento
