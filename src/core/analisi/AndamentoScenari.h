#pragma once
// The trend of one row of the scenarios' comparison: per scenario the line of its figure over the
// intervals (one run's, or the mean over its runs) with the confidence band of that mean.

#include "analisi/Scenari.h"
#include "uscite/Grafico.h"

#include <string>
#include <vector>

namespace marvento {

// The detail table's parameter that a scenario's compared figure comes from: the speed of a section
// speed table (the summary's own header), the travel time ("TdP ...") of a travel-time table.
// Empty when the table has none, or is of another kind.
std::string ParametroDelConfronto(const Scenario& scenario);

// Draws into a new model the row whose own number is numero in every scenario that has it: a line
// per scenario titled with its name (its one run's line, or the mean over its runs at each
// interval, as the diagram window draws them: no point for an interval without vehicles), and with
// several runs the confidence interval of that mean at confidenza wherever two runs or more have a
// point. Fails with an Italian message when no scenario has the row or its table lacks the
// parameter, and with the drawing's messages for a cell that is not a number.
ModelloGrafico AndamentoScenari(const std::vector<Scenario>& scenari, const std::string& numero,
                                double confidenza, char separatore);

} // namespace marvento
