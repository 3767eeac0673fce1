#include "DisegnoConfronto.h"

#include "StileGrafici.h"
#include "analisi/ConfrontoRilievi.h"

#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <cmath>

namespace marvento {

namespace {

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
    : punti_(new QScatterSeries), fuori_(new QScatterSeries), diagonale_(new QLineSeries),
      sopra_(new QLineSeries), sotto_(new QLineSeries), asseX_(new QValueAxis), asseY_(new QValueAxis)
{
    PreparaGraficoBianco(this);
    punti_->setName(QStringLiteral("Misure e intervalli"));
    punti_->setMarkerSize(8);
    punti_->setColor(QColor(0x1F, 0x77, 0xB4));
    punti_->setBorderColor(QColor(0x1F, 0x77, 0xB4));
    fuori_->setMarkerSize(9);
    fuori_->setColor(QColor(0xD6, 0x27, 0x28));
    fuori_->setBorderColor(QColor(0xD6, 0x27, 0x28));
    diagonale_->setName(QStringLiteral("Simulati = rilevati"));
    diagonale_->setPen(QPen(Qt::black, 1.5));
    for (QLineSeries* curva : {sopra_, sotto_})
        curva->setPen(QPen(QColor(0xD6, 0x27, 0x28), 1.5, Qt::DashLine));
    for (QAbstractSeries* serie :
         std::initializer_list<QAbstractSeries*>{sopra_, sotto_, diagonale_, punti_, fuori_})
        addSeries(serie);
    addAxis(asseX_, Qt::AlignBottom);
    addAxis(asseY_, Qt::AlignLeft);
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
    connect(this, &QChart::plotAreaChanged, this, &DisegnoConfronto::posizionaEtichette);
}

DisegnoConfronto::~DisegnoConfronto() = default;

void DisegnoConfronto::applica(const GraficoConfronto& modello)
{
    setTitle(QString::fromStdString(modello.titolo).toHtmlEscaped());
    sopra_->setName(QString::fromStdString(modello.nomeBanda));
    punti_->replace(Punti(modello.punti));
    fuori_->setName(QString::fromStdString(modello.nomeFuori));
    fuori_->replace(Punti(modello.fuori));
    for (QGraphicsSimpleTextItem* etichetta : etichette_)
        delete etichetta;
    etichette_.clear();
    // Past a few dozen the labels would hide each other and the points; the cases table lists all.
    constexpr std::size_t kEtichette = 40;
    for (std::size_t i = 0; i < modello.etichetteFuori.size() && i < kEtichette; ++i) {
        auto* etichetta =
            new QGraphicsSimpleTextItem(QString::fromStdString(modello.etichetteFuori[i]), this);
        etichetta->setBrush(QColor(0xD6, 0x27, 0x28));
        etichette_.push_back(etichetta);
    }
    diagonale_->replace({QPointF(0, 0), QPointF(modello.massimo, modello.massimo)});
    sopra_->replace(Punti(modello.sopra));
    sotto_->replace(Punti(modello.sotto));
    // Both axes alike, so that the diagonal runs corner to corner.
    for (QValueAxis* asse : {asseX_, asseY_}) {
        asse->setRange(0, modello.massimo);
        asse->setTickCount(static_cast<int>(std::lround(modello.massimo / modello.passo)) + 1);
    }
    posizionaEtichette();
}

void DisegnoConfronto::posizionaEtichette()
{
    for (std::size_t i = 0; i < etichette_.size(); ++i) {
        const QPointF punto = mapToPosition(fuori_->at(static_cast<qsizetype>(i)), fuori_);
        etichette_[i]->setPos(punto + QPointF(6, -14));
    }
}

} // namespace marvento
