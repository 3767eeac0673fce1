#pragma once
// What the readers of the tables read whole (node results, queue results, network performance)
// share: the detail table, a row per interval of every run, and the statistics over runs of one
// figure per summary row.

#include "lettori/TabellaRisultati.h"
#include "modello/Griglia.h"
#include "modello/Modello.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marvento {

// Fails as the statistics over runs do on a confidence outside (0, 1) or a tolerance not above 0.
void ControllaOpzioniRun(const OpzioniRun& opzioni);

// What a reader does with each line while the detail table is filled, its cells at hand: called for
// object o's lines of run r and interval i, i in order within r, r in order; objects on several
// threads at once, each object's lines on one. It must not throw.
using OgniLinea =
    std::function<void(int o, int r, int i, int linea, const std::vector<std::string_view>& celle)>;

// The detail table: the "Run" column when the list holds several runs, the interval's start and end,
// then per object a block: a column headed marcatore holding the object's label (etichette), then
// the list's columns colonne with NomeAttributo's headers, a row per run and interval. Each line
// cut for it is handed to ogniLinea, when given.
void RiempiDettaglio(const TabellaRisultati& tabella, const char* marcatore,
                     const std::vector<std::string>& etichette, const std::vector<int>& colonne,
                     Griglia& dettaglio, const OgniLinea& ogniLinea = {});

// The headers of the statistics over runs, after a summary's own columns.
inline constexpr const char* kIntestazioniStatistiche[] = {
    "Run validi", "Media", "Dev. std", "Minimo", "Massimo", "Semiampiezza IC", "Run necessari"};
inline constexpr int kColonneStatistiche = 7;

// The statistics over runs of one figure, from column primaColonna of the row: the runs that have
// it, their mean, sample deviation, extremes, the confidence interval's half-width and the runs
// needed for the tolerance; the cells that need more runs than there are stay empty.
void ScriviStatistiche(Griglia& riepilogo, int primaColonna, int riga,
                       const std::vector<std::optional<double>>& valori, const OpzioniRun& opzioni,
                       char separatore);

// A figure of a summary: the empty text for none.
std::string Figura(const std::optional<double>& valore, char separatore);

// A number of the list in a cell of a row; none for an empty cell. Fails naming the line and the
// column on a text that is not a number.
std::optional<double> ValoreDellaCella(const TabellaRisultati& tabella,
                                       const std::vector<std::string_view>& campi, int linea, int colonna);

// The same for a figure that an interval with vehicles must have: an empty cell fails as well.
double ValoreRichiesto(const TabellaRisultati& tabella, const std::vector<std::string_view>& campi, int linea,
                       int colonna);

// A count of vehicles: a whole number not below zero. Fails naming the line on anything else.
long long VeicoliDellaCella(const TabellaRisultati& tabella, const std::vector<std::string_view>& campi,
                            int linea, int colonna);

} // namespace marvento
