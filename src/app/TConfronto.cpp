/*
 * A window that shows the comparison chart against the measurements, with a button that saves it
 * as an image. The DisegnoConfronto is created once and set into the QChartView. mostraGrafico
 * applies each new GraficoConfronto to that same chart. The accessors return the chart's own
 * series and labels. Saving asks for a path, draws the image on the window's thread, then encodes
 * and writes it through Piattaforma::lavoroLungo.
 */
#include "TConfronto.h"

#include "DisegnoConfronto.h"
#include "Immagine.h"
#include "testo/Errore.h"

#include <QChartView>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace marvento {

TConfronto::TConfronto(char separatore, Piattaforma& piattaforma, QWidget* parent)
    : QWidget(parent, Qt::Window), piattaforma_(piattaforma), vista_(new QChartView(this)),
      grafico_(new DisegnoConfronto(separatore)), salva_(new QPushButton(QStringLiteral("Salva"), this))
{
    setWindowTitle(QStringLiteral("Confronto con i rilievi"));
    setObjectName(QStringLiteral("Confronto"));
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(640, 560);

    // The QChartView takes ownership of the chart, which is why grafico_ was created without a
    // parent and is never deleted here.
    vista_->setChart(grafico_);
    vista_->setRenderHint(QPainter::Antialiasing);
    vista_->setBackgroundBrush(Qt::white);

    salva_->setObjectName(QStringLiteral("Salva_BTN"));
    connect(salva_, &QPushButton::clicked, this, &TConfronto::Salva_BTNClick);
    auto* striscia = new QHBoxLayout;
    striscia->addStretch();
    striscia->addWidget(salva_);
    auto* colonna = new QVBoxLayout(this);
    colonna->addLayout(striscia);
    colonna->addWidget(vista_, 1);
}

TConfronto::~TConfronto() = default;

void TConfronto::mostraGrafico(const GraficoConfronto& modello)
{
    grafico_->applica(modello);
}

QScatterSeries* TConfronto::punti() const
{
    return grafico_->punti();
}

QScatterSeries* TConfronto::fuori() const
{
    return grafico_->fuori();
}

const std::vector<QGraphicsSimpleTextItem*>& TConfronto::etichette() const
{
    return grafico_->etichette();
}

QLineSeries* TConfronto::diagonale() const
{
    return grafico_->diagonale();
}

QLineSeries* TConfronto::sopra() const
{
    return grafico_->sopra();
}

QLineSeries* TConfronto::sotto() const
{
    return grafico_->sotto();
}

void TConfronto::salvaImmagine(const std::string& percorso)
{
    // Drawn here, where the chart lives; encoded and written as a long job.
    const QImage immagine = ImmagineDelGrafico(*grafico_);
    // The lambda captures immagine and percorso by reference. That holds because lavoroLungo
    // returns only once the job has ended. A cancel returns false and the save simply stops there.
    piattaforma_.lavoroLungo(kSalvataggioInCorso, [&] { ScriviImmagine(immagine, percorso); });
}

void TConfronto::Salva_BTNClick()
{
    // The try covers both the dialog and the job, so a failure that lavoroLungo rethrows reaches
    // the error box as well.
    try {
        const std::string percorso = piattaforma_.salvaFile(DialogoSalva_Grafico_);
        // An empty path means the user cancelled the dialog.
        if (!percorso.empty())
            salvaImmagine(percorso);
    } catch (const std::exception& e) {
        piattaforma_.boxErrore(TestoBoxErrore(e));
    }
}

} // namespace marvento
