#pragma once
// The level of service of an intersection, a movement or an approach from its mean control delay per
// vehicle, with the thresholds of the Highway Capacity Manual (6th and 7th editions): signalised
// intersections A up to 10 s, B 20, C 35, D 55, E 80, F above; unsignalised ones (two-way and all-way
// stop, roundabouts) A up to 10 s, B 15, C 25, D 35, E 50, F above.

#include <optional>
#include <string>
#include <vector>

namespace marvento {

enum class Controllo { Semaforizzato, NonSemaforizzato };

// "A" to "F" for a delay in seconds; each threshold belongs to the better level (10 s is A). The
// delay is compared as pooled, not as the summary rounds it: 10.0004 s is B although shown as 10.
// A delay that is not finite or below zero has no level: the empty text.
std::string LivelloServizio(double ritardo, Controllo controllo);

// The same for a delay that may be missing (no vehicle): no delay, no level, the empty text.
std::string LivelloServizio(const std::optional<double>& ritardo, Controllo controllo);

// The nodes without signals as the user names them: numbers separated by "," or blanks
// ("12,15", "12 15"). Fails with an Italian message on a name that is not a node number.
std::vector<std::string> LeggiNodiNonSemaforizzati(const std::string& testo);

} // namespace marvento
