#pragma once
// Scenarios side by side: the same network as it is, without and with a project, each simulated
// with its own seeds. Per measurement or section present in all of them, each scenario's figure as
// its own summary shows it, the difference against the first (the base), and whether the difference
// is larger than the noise of the runs: Welch's t-test on the runs' means.

#include "modello/Griglia.h"
#include "modello/Modello.h"
#include "modello/RigaRiepilogo.h"

#include <optional>
#include <string>
#include <vector>

namespace marvento {

// One scenario: its name, its summary (one run, or the runs pooled) with its rows' identity, and
// each run's own summary (a single run: that summary again).
struct Scenario
{
    std::string nome;
    TipoFile tipo = TipoFile::Velocita;
    Griglia riepilogo;
    std::vector<RigaRiepilogo> righe;
    std::vector<Griglia> riepiloghiRun;
    // The tables read whole (node, queue and network results): the runs in the list and per summary
    // row each run's own value of the figure tested (Griglie::figureRun).
    int numeroRun = 1;
    std::vector<std::vector<std::optional<double>>> figureRun;
    // The detail table (with several runs beginning with the "Run" column), for the trend of a row.
    Griglia tabella;
    bool celleVuoteSenzaVeicoli = false;
};

// Reads a scenario through the import, its kind told by its files: one file, the files of its runs,
// or a result list holding them. Fails with the import's messages.
Scenario LeggiScenario(const std::string& nome, const std::vector<std::string>& percorsi, char separatore,
                       const OpzioniRun& opzioni = {});

// The name of a scenario not named: the file's name without its extension, or the folder's of
// its runs when they are several files.
std::string NomeScenario(const std::vector<std::string>& percorsi);

// A figure the scenarios are compared by: its column in the summaries of a kind, the vehicles'
// column that tells a run without any (its figure is no figure), and whether it is a level of
// service (a letter: shown as "C -> D", or "C" when it stays, no test). The tables read whole lay
// out their summaries by what the list holds: their figures are found by header (a header with
// units by its beginning, "Coda media" for "Coda media [m]"), and the one their statistics over runs
// are about is tested on Scenario::figureRun; their other figures have no test.
struct FiguraScenari
{
    int colonna = 0;
    int veicoli = -1;
    bool livello = false;
    std::string intestazione; // empty: colonna
    bool testata = true;      // a table read whole: tested on Scenario::figureRun
};

std::vector<FiguraScenari> FigureScenari(TipoFile tipo);

// Welch's t-test of the difference of two means (altro - base) from the values of the runs.
struct Welch
{
    double differenza = 0; // mean of altro minus mean of base
    double p = 1;          // two-sided
    double inferiore = 0;  // the confidence interval of the difference
    double superiore = 0;
    double gradi = 0; // Welch-Satterthwaite degrees of freedom
};

// None when either side has fewer than two values. Two sides without any spread give p = 1 for
// equal means and p = 0 otherwise, with an interval of no width.
std::optional<Welch> TestWelch(const std::vector<double>& base, const std::vector<double>& altro,
                               double confidenza);

struct EsitoScenari
{
    // Columns "Numero", "Nome" (node results: then "Nodo", "Direzione", "Da arco", "A arco", "Riga"),
    // "Grandezza", each scenario's figure under its name, then per scenario
    // after the base: "Diff.", "Diff. [%]", "p", the interval's ends and "Significativa" ("sì",
    // "no", empty when the runs cannot tell), named with the scenario when there are more than two.
    Griglia confronto;
    // The rows missing from some scenario: "Numero", "Nome" (node results: the identity as above),
    // "Presente in", "Assente da".
    Griglia soloIn;
    bool significativita = true; // false when some scenario has a single run
    // The figures some scenario's summary lacks (a list without queues): not compared.
    std::vector<std::string> grandezzeAssenti;
};

// Compares the scenarios (two or more, of one kind). Rows are matched by their own number (node
// results: a movement by its node, direction, from-link and to-link, an approach by its node and
// from-link, a node's total by its node and direction); the
// figures are copied from each summary, the difference and its percent (none against a base of 0)
// worked out from them, the test from the runs with vehicles. confidenza strictly between 0 and 1.
// Fails with an Italian message for fewer than two scenarios, two with one name, or a scenario of
// another kind than tipo.
EsitoScenari ConfrontaScenari(const std::vector<Scenario>& scenari, TipoFile tipo, double confidenza,
                              char separatore);

// The summing-up: the rows compared, those with a significant difference, those apart, and that
// the significance cannot be judged with one run.
std::string TestoEsitoScenari(const EsitoScenari& esito, const std::vector<Scenario>& scenari,
                              double confidenza, char separatore);

} // namespace marvento
