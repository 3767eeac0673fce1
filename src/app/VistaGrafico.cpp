/*
 * Draws the trend chart and replaces the library's rubber band with its own zoom: a left press
 * inside the plot area starts a drag, each move redraws a grey outline clamped to the plot area,
 * and the left release either zooms into that outline or restores every zoom. Presses outside the
 * plot area, and other buttons, go to QChartView unchanged; a right click becomes the
 * menuRichiesto signal.
 */
#include "VistaGrafico.h"

#include "Immagine.h"

#include <QContextMenuEvent>
#include <QGraphicsRectItem>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace marvento {

namespace {

// In chart coordinates; an outline 3 wide or less, or a release at most 3 up or left of the start,
// is neither a zoom nor a restore.
constexpr qreal TrascinamentoMinimo = 3; // smaller drags are clicks, not zooms

} // namespace

VistaGrafico::VistaGrafico(QWidget* parent) : QChartView(parent), grafico_(new DisegnoAndamento)
{
    // A child of the chart item, so its rectangle is in the chart's own coordinates, the ones
    // mapFromScene below returns.
    rettangoloZoom_ = new QGraphicsRectItem(grafico_);
    rettangoloZoom_->setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1));
    rettangoloZoom_->setBrush(Qt::NoBrush);
    rettangoloZoom_->setZValue(20);
    rettangoloZoom_->hide();

    setChart(grafico_);
    setBackgroundBrush(Qt::white);
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::NoRubberBand); // the zoom below draws its own outline
}

VistaGrafico::~VistaGrafico() = default;

void VistaGrafico::applica(ModelloGrafico& modello, char separatore)
{
    grafico_->applica(modello, separatore);
}

QImage VistaGrafico::immagine()
{
    return ImmagineDelGrafico(*grafico_);
}

void VistaGrafico::contextMenuEvent(QContextMenuEvent* evento)
{
    emit menuRichiesto(evento->globalPos());
    evento->accept();
}

void VistaGrafico::mousePressEvent(QMouseEvent* evento)
{
    // View to scene to chart item, so the point compares with plotArea directly.
    const QPointF punto = chart()->mapFromScene(mapToScene(evento->position().toPoint()));
    if (evento->button() == Qt::LeftButton && chart()->plotArea().contains(punto)) {
        zoomInCorso_ = true;
        inizioZoom_ = punto;
        rettangoloZoom_->setRect(QRectF(punto, punto));
        rettangoloZoom_->show();
        evento->accept();
        return;
    }
    QChartView::mousePressEvent(evento);
}

void VistaGrafico::mouseMoveEvent(QMouseEvent* evento)
{
    if (!zoomInCorso_) {
        QChartView::mouseMoveEvent(evento);
        return;
    }
    QPointF punto = chart()->mapFromScene(mapToScene(evento->position().toPoint()));
    const QRectF area = chart()->plotArea();
    // Clamping keeps the outline, and so the rectangle given to zoomIn, inside the axes.
    punto.setX(std::clamp(punto.x(), area.left(), area.right()));
    punto.setY(std::clamp(punto.y(), area.top(), area.bottom()));
    rettangoloZoom_->setRect(QRectF(inizioZoom_, punto).normalized());
    evento->accept();
}

void VistaGrafico::mouseReleaseEvent(QMouseEvent* evento)
{
    // Another button's release leaves a left drag running.
    if (!zoomInCorso_ || evento->button() != Qt::LeftButton) {
        QChartView::mouseReleaseEvent(evento);
        return;
    }
    zoomInCorso_ = false;
    rettangoloZoom_->hide();
    const QPointF fine = chart()->mapFromScene(mapToScene(evento->position().toPoint()));
    // The outline as the last move left it, not the release point. A start at (100,100) released
    // at (96,150) restores; released at (150,102) it does nothing, since the height is only 2.
    const QRectF rettangolo = rettangoloZoom_->rect();
    // Dragging towards the bottom right zooms into the rectangle; towards the top left undoes
    // every zoom.
    if (fine.x() < inizioZoom_.x() - TrascinamentoMinimo || fine.y() < inizioZoom_.y() - TrascinamentoMinimo)
        grafico_->ripristinaEstremi();
    else if (rettangolo.width() > TrascinamentoMinimo && rettangolo.height() > TrascinamentoMinimo)
        chart()->zoomIn(rettangolo);
    evento->accept();
}

} // namespace marvento
