#pragma once
// The travel-time correction: the summary's mean travel times scaled to the real lengths typed in.

#include "modello/Griglia.h"

#include <functional>
#include <string>
#include <vector>

namespace marvento {

// Why the correction has nothing to correct: the summary on screen is not one of travel times.
extern const char* const kCorrezioneSoloTempi;

// Scales each mean travel time of the summary to the real length the user typed, into the
// corrected-time column. Rows without a real length keep their corrected time; once every other row
// is corrected, messaggio receives one text naming them all (TestoLunghezzeMancanti) and returns
// when dismissed. A cell that does not read stops the correction with its message, and the
// corrected-time column is then as it was before the call; messaggio is not called. A summary
// without the corrected-time column fails with kCorrezioneSoloTempi, untouched.
void CorreggiTempi(Griglia& riepilogo, char separatore,
                   const std::function<void(const std::string&)>& messaggio);

// "Manca la lunghezza della sezione 1, 3, 4": the rows by number (index + 1), in order. A long list
// names the first twelve and counts the rest, so that the text fits a message box.
std::string TestoLunghezzeMancanti(const std::vector<int>& righe);

} // namespace marvento
