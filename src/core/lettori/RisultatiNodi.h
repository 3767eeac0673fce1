#pragma once
// The node results of a result list ($MOVEMENTEVALUATION): per run, interval and movement of a node
// (a turn from one link to another) its vehicles, delays, stops and queues, and per node a "Total"
// row. Read with every run at once into the detail table (a row per interval of each run, a block per
// movement) and the summary: a row per movement, per approach (the movements from one link) and per
// node, with the pooled delay and its level of service.

#include "modello/Modello.h"
#include "testo/ListaRighe.h"

#include <string>
#include <vector>

namespace marvento {

// The summary's columns, by header: its rows carry their identity in cells of their own.
namespace riepilogo_nodi {
inline constexpr const char* kMovimento = "Movimento"; // the row's label, as the detail table's blocks
inline constexpr const char* kNodo = "Nodo";
inline constexpr const char* kNomeNodo = "Nome nodo";
inline constexpr const char* kDirezione = "Direzione";
inline constexpr const char* kDaArco = "Da arco";
inline constexpr const char* kNomeDaArco = "Nome da arco";
inline constexpr const char* kAArco = "A arco";
inline constexpr const char* kNomeAArco = "Nome a arco";
inline constexpr const char* kRiga = "Riga"; // "Movimento", "Approccio" or "Nodo"
inline constexpr const char* kControllo = "Controllo";
inline constexpr const char* kVeicoli = "Veicoli";
inline constexpr const char* kRitardo = "Ritardo [s]";
inline constexpr const char* kLos = "LOS";
} // namespace riepilogo_nodi

inline constexpr const char* kSemaforizzato = "Semaforizzato";
inline constexpr const char* kNonSemaforizzato = "Non semaforizzato";

// The summary, a row per movement (then per approach after its movements, and per node after them,
// from the list's Total rows):
// - the identity: label, node number and name, direction, from-link and to-link by number (and by
//   name when the list has them), the kind of row and the node's control;
// - "Veicoli": the vehicles per run (the mean over runs of the vehicles over every interval);
// - the delay, stopped delay and stops over every interval and run weighted by the vehicles, empty
//   without vehicles; the level of service from that delay (LivelloServizio.h), empty without
//   vehicles; the control from opzioni.nodiNonSemaforizzati;
// - the mean queue (over the intervals weighted by their length, then the mean over runs), the
//   maximum queue over intervals and runs and the mean of the runs' maxima; an approach takes the
//   largest of its movements' (their queue is the approach's);
// - with several runs the statistics over runs of the delay (each run's own weighted delay).
// The list's own LOS(ALL) goes to the detail table as it is and is never pooled. A list of the
// simulator's AVG rows only is read from them as one run, with Griglie::nota saying so. Fails with an
// Italian message naming the line: no header line or another table, a column missing (node,
// VEHS(ALL), VEHDELAY(ALL)), a row cut short or too long, a row given twice or missing, a number that
// does not read, a delay missing where vehicles were counted.
Griglie LeggiNodi(const ListaRighe& righe, char separatore, const OpzioniRun& opzioni = {});

} // namespace marvento

namespace marvento {

// The control of the nodes changed on the summary in place: the "Controllo" and "LOS" cells of every
// row from the nodes named in nonSemaforizzati (by number, leading zeros aside) and the pooled delay
// of righe (RigaRiepilogo::figure: the vehicles and the vehicle-weighted sum), not the rounded cell.
// Fails with an Italian message, changing nothing, on a summary that is not of node results.
void AggiornaControlloNodi(Griglia& riepilogo, const std::vector<RigaRiepilogo>& righe,
                           const std::vector<std::string>& nonSemaforizzati);

} // namespace marvento
