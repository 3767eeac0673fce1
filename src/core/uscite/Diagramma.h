#pragma once
// The work of the diagram window on the main window's grids: its two lists, the drawing of the
// trend and the left-axis menu, as functions over core grids and the chart model.

#include "modello/Griglia.h"
#include "modello/RigaRiepilogo.h"
#include "uscite/Grafico.h"

#include <optional>
#include <string>
#include <vector>

namespace marvento {

// The two lists of the diagram window, worked out from the main window's grids.
struct ListeDiagramma
{
    std::vector<std::string> sezioni;   // summary column 0 of every row, as it stands
    std::vector<std::string> parametri; // detail headers from the last column back to "Misura"/"Sezione"
    // Per item of sezioni, the own number, and the own number and name (NomeProprio), from the
    // file, which a travel-time file's ordinal does not tell; empty where the import gave none.
    std::vector<std::string> numeri;
    std::vector<std::string> propri;
};

// righe: the import's identity of every summary row (Griglie::righe), shorter or empty when unknown.
ListeDiagramma RiempiListe(const Griglia& tabella, const Griglia& riepilogo,
                           const std::vector<RigaRiepilogo>& righe = {});

// A measurement's or section's own number and name, as the summary's row labels show them:
// "10102 Route 1 - WB Piccadilly", or the number alone.
std::string NomeProprio(const RigaRiepilogo& riga);

// The item of the measurement or section list that a text names: the first item with exactly that
// text, else the first whose own number, or own number and name, is that text; -1 when none.
int TrovaVoce(const ListeDiagramma& liste, const std::string& testo);

enum class EsitoDisegno {
    Disegnato,
    NienteSelezionato, // a list without a selected item: the chart is not touched
};

// Shown in the plain message box when a list has nothing selected.
extern const char* const MessaggioNienteDaDisegnare;

struct OpzioniDisegno
{
    // A result list's tables (Griglie::celleVuoteSenzaVeicoli): a row whose parameter cell is
    // empty, an interval without vehicles, gives no point.
    bool vuoteSenzaPunto = false;
    // The selected item's own number and name (NomeProprio). The title of travel times of several
    // runs or of a result list names the section by it; a table of one file keeps the list's text.
    std::string nomeProprio;
    // Of the confidence interval of the mean of several runs of one interval.
    double confidenza = 0.95;
};

// Draws the selected parameter of the selected measurement or section into the model, reading the
// detail table. A table of several runs (a first column "Run") gives a line per run and their mean
// as the model's own line. An empty optional means that list has nothing selected. Fails, leaving the model
// as far as it got:
// - "Column index, 0, out of bounds" for a table without columns (model unchanged);
// - a message naming the measurement or section and the parameter when the table has no such
//   column (model unchanged);
// - "'%s' is not a valid floating point value" for a cell of the time or parameter column, with
//   the series holding the rows before it and the left axis's lower end still fixed.
// An interval without vehicles gives no point of a mean over the vehicles (speed, travel time):
// where the block's "Veicoli" cell is 0 (the file writes 0 for the mean then, which is no
// measurement), and in a result list's tables where the parameter cell is empty. Several runs of
// one interval each give the runs' points and their mean with its confidence interval.
EsitoDisegno Disegna(ModelloGrafico& modello, const Griglia& tabella,
                     const std::optional<std::string>& sezione, const std::optional<std::string>& parametro,
                     char separatore, const OpzioniDisegno& opzioni = {});
inline EsitoDisegno Disegna(ModelloGrafico& modello, const Griglia& tabella,
                            const std::optional<std::string>& sezione,
                            const std::optional<std::string>& parametro, char separatore,
                            bool vuoteSenzaPunto)
{
    OpzioniDisegno opzioni;
    opzioni.vuoteSenzaPunto = vuoteSenzaPunto;
    return Disegna(modello, tabella, sezione, parametro, separatore, opzioni);
}

// "Left axis from 0": fails as AsseGrafico::impostaMinimo when the left axis's maximum is below 0,
// with the automatic minimum already off.
void AsseSinistroInZero(ModelloGrafico& modello);
// "Left axis from AUTO".
void AsseSinistroInAuto(ModelloGrafico& modello);

} // namespace marvento
