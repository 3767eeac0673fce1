#pragma once
// What the program's charts share: a flat white chart with the bold title, axes in black with as
// many decimals as their step needs, and numbers with the run's decimal separator.

#include <initializer_list>

class QChart;
class QObject;
class QValueAxis;

namespace marvento {

void PreparaGraficoBianco(QChart* grafico);
// contesto owns the connections that adapt the labels' decimals whenever an axis's range changes.
void PreparaAssi(QObject* contesto, std::initializer_list<QValueAxis*> assi);
void ImpostaLocaleNumeri(QChart* grafico, char separatore);
// As many decimals as the tick step needs: "1000" and "2,5", not "1000,0" and "3".
void AdattaDecimali(QValueAxis* asse);

// The room left around the plot, and at the right of the points' legend.
inline constexpr int kMargineGrafico = 10;

} // namespace marvento
