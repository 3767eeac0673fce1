#pragma once
// The node results as a sheet for a report: per node its approaches and movements with vehicles,
// delay, level of service and queues, in the order and words an engineer pastes into a report.

#include "modello/Griglia.h"

namespace marvento {

// From the node results' summary (RisultatiNodi.h), found by its headers: columns "Nodo", "Nome
// nodo", "Approccio" (from-link and arm), "Movimento" (the direction; "Tutti" for an approach's row,
// "Totale nodo" for the node's), "Controllo", "Veicoli", "Ritardo [s]", "LOS", and the queues the
// summary has. Figures stay as the summary writes them (a workbook stores them as numbers), the
// levels as letters. Fails with an Italian message on a summary that is not of node results.
Griglia RapportoNodi(const Griglia& riepilogo);

} // namespace marvento
