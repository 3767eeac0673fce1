#pragma once
// The queue results of a result list ($QUEUECOUNTEREVALUATION): per run, interval and queue counter
// the mean and the maximum queue length and the queue stops.

#include "modello/Modello.h"
#include "testo/ListaRighe.h"

namespace marvento {

// The detail table: a row per interval of each run, a block per queue counter ("Contatore"). The
// summary, a row per counter: its number (and name when the list has one); the mean queue (over the
// intervals weighted by their length, then the mean over runs); the maximum queue over intervals and
// runs and the mean of the runs' maxima; the queue stops per run (summed over the intervals, then the
// mean over runs); units from the list. Empty cells (intervals after the simulation's end) count for
// nothing. With several runs, the statistics over runs of the mean queue. A list of AVG rows only is
// read as one run, with Griglie::nota saying so. Fails as LeggiNodi: no header line or another table,
// no QUEUECOUNTER or none of QLEN, QLENMAX, QSTOPS, a row cut short, given twice or missing, a number
// that does not read.
Griglie LeggiCode(const ListaRighe& righe, char separatore, const OpzioniRun& opzioni = {});

} // namespace marvento
