#pragma once
// The chart view of the diagram window: the trend chart as the drawing library draws it, zooming
// by dragging a rectangle with the left button, and the menu on a right click.

#include "DisegnoAndamento.h"

#include <QChartView>
#include <QImage>
#include <QPointF>

#include <vector>

class QGraphicsRectItem;
class QLineSeries;
class QValueAxis;

namespace marvento {

class LegendaPunti;
class ModelloGrafico;

class VistaGrafico : public QChartView
{
    Q_OBJECT

  public:
    explicit VistaGrafico(QWidget* parent = nullptr);
    ~VistaGrafico() override;

    // Shows the model (DisegnoAndamento::applica); undoes a zoom made with the mouse.
    void applica(ModelloGrafico& modello, char separatore);

    // The chart as on screen, at the view's size in logical pixels whatever the screen's scale.
    QImage immagine();

    DisegnoAndamento* grafico() const { return grafico_; }
    QLineSeries* serie() const { return grafico_->serie(); }
    const std::vector<QLineSeries*>& serieRun() const { return grafico_->serieRun(); }
    QValueAxis* asseInferiore() const { return grafico_->asseInferiore(); }
    QValueAxis* asseSinistro() const { return grafico_->asseSinistro(); }
    const LegendaPunti* legenda() const { return grafico_->legenda(); }

  signals:
    // A right click (or the menu key) on the chart, at this global position.
    void menuRichiesto(const QPoint& posizione);

  protected:
    void contextMenuEvent(QContextMenuEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;

  private:
    DisegnoAndamento* grafico_;
    QGraphicsRectItem* rettangoloZoom_;
    QPointF inizioZoom_;
    bool zoomInCorso_ = false;
};

} // namespace marvento
