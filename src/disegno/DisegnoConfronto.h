#pragma once
// The chart of the comparison with the field data, as drawn: simulated against observed hourly
// flows, a point per measurement or section and interval, the diagonal and the band of GEH below
// the threshold. It draws the core's model (analisi/ConfrontoRilievi.h).

#include <QChart>

class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace marvento {

struct GraficoConfronto;

class DisegnoConfronto : public QChart
{
    Q_OBJECT

  public:
    explicit DisegnoConfronto(char separatore);
    ~DisegnoConfronto() override;

    // Draws the model: its points, the diagonal and the two curves, both axes from 0 to its end.
    void applica(const GraficoConfronto& modello);

    QScatterSeries* punti() const { return punti_; }
    QLineSeries* diagonale() const { return diagonale_; }
    QLineSeries* sopra() const { return sopra_; }
    QLineSeries* sotto() const { return sotto_; }

  private:
    QScatterSeries* punti_;
    QLineSeries* diagonale_;
    QLineSeries* sopra_;
    QLineSeries* sotto_;
    QValueAxis* asseX_;
    QValueAxis* asseY_;
};

} // namespace marvento
