#pragma once
// A result list read by its table, whichever of the program's it is: the data collection and travel
// time results as the speed and travel-time tables (ImportaLista.h), the node, queue and network
// performance results each by its reader.

#include "modello/Modello.h"
#include "testo/ListaRighe.h"

#include <string>

namespace marvento {

// The table's name as its header line gives it before ":", in capitals. Fails as ImportaLista on a
// list without header line.
std::string TabellaDellaLista(const ListaRighe& righe);

// The kind of the list's table; fails with an Italian message naming a table the program does not
// read and the tables it reads.
TipoFile TipoDeiRisultati(const ListaRighe& righe);

// The list read into the grids of its table's kind. Fails as the reader of its kind.
Griglie LeggiListaRisultati(const ListaRighe& righe, char separatore, const OpzioniRun& opzioni = {});

} // namespace marvento
