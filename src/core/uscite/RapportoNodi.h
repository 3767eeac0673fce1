#pragma once
// The node results as a sheet for a report: per node its approaches and movements with vehicles,
// delay, level of service and queues, in the order and words an engineer pastes into a report.

#include "modello/Griglia.h"
#include "uscite/CartellaExcel.h"

#include <string>
#include <vector>

namespace marvento {

// From the node results' summary (RisultatiNodi.h), found by its headers: columns "Nodo", "Nome
// nodo", "Approccio" (from-link and arm), "Movimento" (the direction; "Tutti" for an approach's row,
// "Totale nodo" for the node's), "Controllo", "Veicoli", "Ritardo [s]", "LOS", and the queues the
// summary has. Figures stay as the summary writes them (a workbook stores them as numbers), the
// levels as letters. Fails with an Italian message on a summary that is not of node results.
Griglia RapportoNodi(const Griglia& riepilogo);

// The name of the report's sheet in a workbook of node results.
inline constexpr const char* kFoglioRapportoNodi = "Nodi";

// A workbook of node results, as the window's "Salva Riepilogo" and marvento-cli results --workbook
// write it: the sheets given, then the report of riepilogo (the summary with the user's choice of
// each node's control) as the sheet kFoglioRapportoNodi. The report is made before any file is
// touched, and ScriviCartellaExcel checks every sheet first and replaces percorso only once the
// workbook is complete. Fails as RapportoNodi and ScriviCartellaExcel do.
void ScriviCartellaNodi(std::vector<FoglioExcel> fogli, const Griglia& riepilogo, const std::string& percorso,
                        char separatore);

} // namespace marvento
