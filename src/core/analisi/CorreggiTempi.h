#pragma once
// The travel-time correction: the summary's mean travel times scaled to the real lengths typed in.

#include "modello/Griglia.h"

#include <functional>
#include <string>

namespace marvento {

// Scales each mean travel time of the summary to the real length the user typed, into the
// corrected-time column. messaggio shows "Manca la lunghezza della sezione N" and returns when
// dismissed; the rows corrected so far are in the grid meanwhile. A cell that does not read stops
// the correction with its message, and the corrected-time column is then as it was before the call.
void CorreggiTempi(Griglia& riepilogo, char separatore,
                   const std::function<void(const std::string&)>& messaggio);

} // namespace marvento
