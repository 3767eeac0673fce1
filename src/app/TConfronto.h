#pragma once
// The chart of the comparison with the field data: simulated against observed hourly flows, a
// point per measurement or section and interval, the diagonal and the band of GEH below the
// threshold; "Salva" writes it as an image. The main window shows it from the summary's menu.

#include "Piattaforma.h"
#include "analisi/ConfrontoRilievi.h"

#include <QImage>
#include <QWidget>

#include <string>
#include <vector>

class QChartView;
class QGraphicsSimpleTextItem;
class QLineSeries;
class QPushButton;
class QScatterSeries;

namespace marvento {

class DisegnoConfronto;

class TConfronto : public QWidget
{
    Q_OBJECT

  public:
    // piattaforma shows the save dialog and the error box and must outlive the window.
    TConfronto(char separatore, Piattaforma& piattaforma, QWidget* parent = nullptr);
    ~TConfronto() override;

    // Draws the model: its points, the diagonal and the two curves, both axes from 0 to its end.
    void mostraGrafico(const GraficoConfronto& modello);

    QChartView* Grafico() const { return vista_; }
    QScatterSeries* punti() const;
    QScatterSeries* fuori() const;
    const std::vector<QGraphicsSimpleTextItem*>& etichette() const;
    QLineSeries* diagonale() const;
    QLineSeries* sopra() const;
    QLineSeries* sotto() const;
    QPushButton* Salva_BTN() const { return salva_; }

    // The chart as on screen written in the format that the extension selects, as
    // TDiagrammi::salvaImmagine does.
    void salvaImmagine(const std::string& percorso);

  public slots:
    void Salva_BTNClick();

  private:
    Piattaforma& piattaforma_;
    QChartView* vista_;
    DisegnoConfronto* grafico_;
    QPushButton* salva_;
    DialogoFile DialogoSalva_Grafico_{"Portable Network Graphics", "*.png", "png", true, {}};
};

} // namespace marvento
