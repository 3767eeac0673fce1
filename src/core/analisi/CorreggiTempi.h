#pragma once
// The travel-time correction: the summary's mean travel times scaled to the real lengths typed in.

#include "modello/Griglia.h"
#include "modello/RigaRiepilogo.h"

#include <functional>
#include <string>
#include <vector>

namespace marvento {

// Why the correction has nothing to correct: the summary on screen is not one of travel times.
extern const char* const kCorrezioneSoloTempi;

// Scales each mean travel time of the summary to the real length the user typed, into the
// corrected-time column. Rows without a real length keep their corrected time; once every other row
// is corrected, messaggio receives one text naming them all (TestoLunghezzeMancanti) and returns
// when dismissed; nomi (NomiDelleSezioni) says how it names each row. A cell that does not read stops the
// correction with its message, and the corrected-time column is then as it was before the call; messaggio is
// not called. A summary without the corrected-time column fails with kCorrezioneSoloTempi, untouched.
void CorreggiTempi(Griglia& riepilogo, char separatore,
                   const std::function<void(const std::string&)>& messaggio,
                   const std::vector<std::string>& nomi = {});

// "Manca la lunghezza della sezione 1, 3, 4": the rows by number (index + 1), in order. A row with a
// name in nomi is named by it instead, and the names are parted by "; ", since a section's name may
// hold a comma. A long list names the first twelve and counts the rest, so that the text fits a
// message box.
std::string TestoLunghezzeMancanti(const std::vector<int>& righe, const std::vector<std::string>& nomi = {});

// How the message of the missing lengths names the summary's rows: in a table of several runs or of
// a result list by each section's own number and name (righe), as the chart's title does; none for a
// table of one file, whose message has always named the rows by their position.
std::vector<std::string> NomiDelleSezioni(const std::vector<RigaRiepilogo>& righe, bool piuRun, bool lista);

} // namespace marvento
