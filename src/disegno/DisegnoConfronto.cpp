/*
 * Draws a comparison model (analisi/ConfrontoRilievi.h) as a scatter of simulated against observed
 * flows. It also shows a diagonal for equal values and two dashed red curves that bound the band.
 * The constructor builds the series and axes once; applica only replaces their points, names and
 * range. Both axes always get the same range and ticks.
 */
#include "DisegnoConfronto.h"

#include "StileGrafici.h"
#include "analisi/ConfrontoRilievi.h"

#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <cmath>

namespace marvento {

namespace {

// Model points to Qt points, in the same order.
QList<QPointF> Punti(const std::vector<PuntoGrafico>& punti)
{
    QList<QPointF> lista;
    lista.reserve(static_cast<qsizetype>(punti.size()));
    for (const PuntoGrafico& p : punti)
        lista.append(QPointF(p.x, p.y));
    return lista;
}

} // namespace

DisegnoConfronto::DisegnoConfronto(char separatore)
    : punti_(new QScatterSeries), diagonale_(new QLineSeries), sopra_(new QLineSeries),
      sotto_(new QLineSeries), asseX_(new QValueAxis), asseY_(new QValueAxis)
{
    PreparaGraficoBianco(this);
    punti_->setName(QStringLiteral("Misure e intervalli"));
    punti_->setMarkerSize(8);
    punti_->setColor(QColor(0x1F, 0x77, 0xB4));
    punti_->setBorderColor(QColor(0x1F, 0x77, 0xB4));
    diagonale_->setName(QStringLiteral("Simulati = rilevati"));
    diagonale_->setPen(QPen(Qt::black, 1.5));
    for (QLineSeries* curva : {sopra_, sotto_})
        curva->setPen(QPen(QColor(0xD6, 0x27, 0x28), 1.5, Qt::DashLine));
    // Added in drawing order: the band's curves at the bottom, the diagonal, then the points on
    // top.
    for (QAbstractSeries* serie : std::initializer_list<QAbstractSeries*>{sopra_, sotto_, diagonale_, punti_})
        addSeries(serie);
    addAxis(asseX_, Qt::AlignBottom);
    addAxis(asseY_, Qt::AlignLeft);
    // Every series is attached to both axes, so all share one scale.
    for (QAbstractSeries* serie : series()) {
        serie->attachAxis(asseX_);
        serie->attachAxis(asseY_);
    }
    PreparaAssi(this, {asseX_, asseY_});
    asseX_->setTitleText(QStringLiteral("Rilevati [veicoli/h]"));
    asseY_->setTitleText(QStringLiteral("Simulati [veicoli/h]"));
    legend()->setAlignment(Qt::AlignBottom);
    ImpostaLocaleNumeri(this, separatore);
    // The lower curve needs no entry of its own: it is the upper one's twin.
    for (QLegendMarker* voce : legend()->markers(sotto_))
        voce->setVisible(false);
}

DisegnoConfronto::~DisegnoConfronto() = default;

void DisegnoConfronto::applica(const GraficoConfronto& modello)
{
    setTitle(QString::fromStdString(modello.titolo).toHtmlEscaped());
    sopra_->setName(QString::fromStdString(modello.nomeBanda));
    punti_->replace(Punti(modello.punti));
    // From the origin to the axes' end: with equal axes it runs corner to corner.
    diagonale_->replace({QPointF(0, 0), QPointF(modello.massimo, modello.massimo)});
    sopra_->replace(Punti(modello.sopra));
    sotto_->replace(Punti(modello.sotto));
    // Both axes alike, so that the diagonal runs corner to corner.
    for (QValueAxis* asse : {asseX_, asseY_}) {
        asse->setRange(0, modello.massimo);
        // One tick per step plus the zero. For example, massimo 1000 and passo 200 give 6 ticks:
        // 0, 200, ..., 1000.
        asse->setTickCount(static_cast<int>(std::lround(modello.massimo / modello.passo)) + 1);
    }
}

} // namespace marvento
