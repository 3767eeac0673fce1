#pragma once
// The vehicle network performance of a result list ($VEHICLENETWORKPERFORMANCEMEASUREMENTEVALUATION):
// per run and interval the whole network's averages (delay, stops, speed, stopped delay per vehicle),
// totals (distance, time, delay, stops) and counts (vehicles active and arrived, latent demand).

#include "modello/Modello.h"
#include "testo/ListaRighe.h"

namespace marvento {

// The detail table: a row per interval of each run, one block ("Rete"). The summary, a row per
// attribute of the list: its identifier, its name, the value pooled over intervals and runs the way
// the attribute combines, then with several runs the statistics over runs of each run's value:
// - an average per vehicle (DELAYAVG, STOPSAVG, DELAYSTOPAVG) weighted by the vehicles it is an
//   average of, the active plus the arrived vehicles of its class (as the list's totals show:
//   DELAYAVG = DELAYTOT / (VEHACT + VEHARR)); the speed (SPEEDAVG) weighted by the time travelled
//   (TRAVTMTOT), that is distance over time; without those columns, by the intervals' length;
// - a total (…TOT, VEHARR, DELAYLATENT) summed over a run's intervals, then the mean over runs;
// - a count at the interval's end (VEHACT, DEMANDLATENT): the last interval's, then the mean over
//   runs;
// - any other attribute: the mean over the intervals weighted by their length.
// Empty cells count for nothing. A list of AVG rows only is read as one run, with Griglie::nota
// saying so. Fails as LeggiNodi: no header line or another table, a row cut short, given twice or
// missing, a number that does not read.
Griglie LeggiRete(const ListaRighe& righe, char separatore, const OpzioniRun& opzioni = {});

} // namespace marvento
