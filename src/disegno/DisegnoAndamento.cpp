/*
 * Draws a trend model (uscite/Grafico.h) into this QChart. applica works out the model's axis
 * ends, sets titles and the main series, then rebuilds the run lines, the mean's interval bar and
 * the per-run bands, in that order, since each later step relies on the earlier one. It then fixes
 * the axes and keeps their ends in estremi_ for ripristinaEstremi. disponiLegenda places the
 * points' legend at the right of the plot and widens the right margin to make room for it. It runs
 * from applica, on plotAreaChanged and on resize, and shares valoriLegenda_, legendaVisibile_ and
 * altezzaUsataLegenda_ with applica.
 */
#include "DisegnoAndamento.h"

#include "LegendaPunti.h"
#include "StileGrafici.h"
#include "uscite/Grafico.h"

#include <QAreaSeries>
#include <QGraphicsSceneResizeEvent>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace marvento {

namespace {

// The single series' colour, also given to the points' legend for its squares.
const QColor ColoreSerie(0x44, 0x66, 0xA3);
// The runs' lines: colours that stay apart from each other and from the mean's black.
const QColor ColoriRun[] = {{0x1F, 0x77, 0xB4}, {0xFF, 0x7F, 0x0E}, {0x2C, 0xA0, 0x2C}, {0xD6, 0x27, 0x28},
                            {0x94, 0x67, 0xBD}, {0x8C, 0x56, 0x4B}, {0xE3, 0x77, 0xC2}, {0x7F, 0x7F, 0x7F},
                            {0xBC, 0xBD, 0x22}, {0x17, 0xBE, 0xCF}};
// A line needs two points: a series of one gets a marker, or it would draw nothing at all.
constexpr qreal MarcatoreRun = 9;
// Larger than a run's marker, as the mean's line is thicker than a run's.
constexpr qreal MarcatoreMedia = 12;

// Titles are shown as rich text (the title lines are joined with <br>), so a "<" or "&" in a name
// must be escaped or it would be read as markup.
QString TestoHtml(const std::string& testo)
{
    return QString::fromStdString(testo).toHtmlEscaped();
}

// Copies the model's points in their order; the reserve avoids regrowing the list.
QList<QPointF> Punti(const SerieGrafico& serie)
{
    QList<QPointF> punti;
    punti.reserve(static_cast<qsizetype>(serie.punti().size()));
    for (const PuntoGrafico& p : serie.punti())
        punti.append(QPointF(p.x, p.y));
    return punti;
}

// Markers are switched on only for a one-point series and off otherwise, so a marker left by an
// earlier one-point drawing goes away once the series has more points.
void MarcaPuntoSolo(QLineSeries* linea, qreal dimensione)
{
    const bool solo = linea->count() == 1;
    if (solo)
        linea->setMarkerSize(dimensione);
    linea->setPointsVisible(solo);
}

// Shows [minimo, massimo] on the axis, rounded outwards to tidy tick steps at the automatic ends
// only: a fixed end stays where it was put.
void ImpostaAsse(QValueAxis* asse, const AsseGrafico& modello)
{
    // The ends before rounding: fixed ones as set, automatic ones as CalcolaEstremi stored them in
    // the model.
    const auto [minimo, massimo] = EstremiVisibili(modello);
    asse->setRange(minimo, massimo);
    // applyNiceNumbers starts from the current tick count, which it changes itself: without this
    // the same data would get another range after each drawing.
    asse->setTickCount(5);
    asse->applyNiceNumbers();
    // A fixed end is put back after applyNiceNumbers has moved it, but only while it stays on its
    // side of the other end. For example, a fixed minimum of 12 and nice numbers giving 10..20
    // yield 12..20.
    const bool minimoFisso = !(modello.automatico() || modello.automaticoMinimo());
    const bool massimoFisso = !(modello.automatico() || modello.automaticoMassimo());
    if (minimoFisso && minimo < asse->max())
        asse->setMin(minimo);
    if (massimoFisso && massimo > asse->min())
        asse->setMax(massimo);
    AdattaDecimali(asse); // the tick count may have changed after the range
}

} // namespace

DisegnoAndamento::DisegnoAndamento()
    : serie_(new QLineSeries), asseInferiore_(new QValueAxis), asseSinistro_(new QValueAxis)
{
    PreparaGraficoBianco(this);
    // Ours lists the points of one line; Qt's lists the runs when there are several.
    legend()->hide();
    legend()->setAlignment(Qt::AlignRight);

    serie_->setPen(QPen(ColoreSerie, 2));
    serie_->setPointsVisible(false);
    addSeries(serie_);
    addAxis(asseInferiore_, Qt::AlignBottom);
    addAxis(asseSinistro_, Qt::AlignLeft);
    serie_->attachAxis(asseInferiore_);
    serie_->attachAxis(asseSinistro_);
    PreparaAssi(this, {asseInferiore_, asseSinistro_});

    // A child item of the chart, with a Z value that keeps it above the plot; it is placed again
    // whenever the plot area moves.
    legenda_ = new LegendaPunti(this);
    legenda_->setZValue(10);
    connect(this, &QChart::plotAreaChanged, this, [this] { disponiLegenda(); });
}

DisegnoAndamento::~DisegnoAndamento() = default;

void DisegnoAndamento::applica(ModelloGrafico& modello, char separatore)
{
    // Must come first: the interval, the bands and ImpostaAsse below all read the axis ends it
    // stores in the model.
    modello.CalcolaEstremi();

    QStringList righe;
    for (const std::string& riga : modello.righeTitolo())
        righe << TestoHtml(riga);
    setTitle(righe.join(QStringLiteral("<br>")));
    asseInferiore_->setTitleText(TestoHtml(modello.asseInferiore.titolo()));
    asseSinistro_->setTitleText(TestoHtml(modello.asseSinistro.titolo()));
    serie_->setName(QString::fromStdString(modello.serie.titolo()));

    ImpostaLocaleNumeri(this, separatore);

    // One legend row per point of the main series, with its Y value in the run's decimal
    // separator.
    valoriLegenda_.clear();
    for (const PuntoGrafico& p : modello.serie.punti())
        valoriLegenda_.append(QString::fromStdString(TestoLegenda(p.y, separatore)));
    serie_->replace(Punti(modello.serie));
    // Runs first: applicaIntervallo moves the mean above the run lines, and applicaFasce pairs
    // each band with the run line of the same index.
    applicaRun(modello);
    applicaIntervallo(modello, separatore);
    applicaFasce(modello, separatore);

    // Axes are set once every series is attached; the resulting ends are kept so that
    // ripristinaEstremi can undo a zoom.
    ImpostaAsse(asseInferiore_, modello.asseInferiore);
    ImpostaAsse(asseSinistro_, modello.asseSinistro);
    estremi_[0] = asseInferiore_->min();
    estremi_[1] = asseInferiore_->max();
    estremi_[2] = asseSinistro_->min();
    estremi_[3] = asseSinistro_->max();

    // The points' legend shows only without runs, when Qt's legend is hidden. The -1 forces
    // disponiLegenda to lay it out again even if the plot height has not changed, since the values
    // may have.
    legendaVisibile_ = modello.legendaVisibile && modello.serieRun.empty();
    altezzaUsataLegenda_ = -1;
    disponiLegenda();
}

void DisegnoAndamento::applicaRun(const ModelloGrafico& modello)
{
    // removeSeries gives each line back to us, so it is deleted here.
    for (QLineSeries* linea : serieRun_) {
        removeSeries(linea);
        delete linea;
    }
    serieRun_.clear();
    const bool piuRun = !modello.serieRun.empty();
    for (std::size_t i = 0; i < modello.serieRun.size(); ++i) {
        auto* linea = new QLineSeries;
        const QString titolo = QString::fromStdString(modello.serieRun[i].titolo());
        linea->setName(modello.lineeScenari ? titolo : QStringLiteral("Run ") + titolo);
        // The 10 colours repeat: the 11th run takes the first colour again. Scenario lines are
        // thicker and carry their title without "Run ".
        linea->setPen(QPen(ColoriRun[i % std::size(ColoriRun)], modello.lineeScenari ? 2.5 : 1.5));
        linea->replace(Punti(modello.serieRun[i]));
        MarcaPuntoSolo(linea, MarcatoreRun);
        addSeries(linea);
        linea->attachAxis(asseInferiore_);
        linea->attachAxis(asseSinistro_);
        serieRun_.push_back(linea);
    }
    // With runs, the mean stands out as a thick black line; without runs, it keeps the normal
    // look.
    serie_->setPen(piuRun ? QPen(Qt::black, 3.5) : QPen(ColoreSerie, 2));
    MarcaPuntoSolo(serie_, MarcatoreMedia);
    legend()->setVisible(piuRun);
}

void DisegnoAndamento::applicaIntervallo(const ModelloGrafico& modello, char separatore)
{
    if (intervallo_ != nullptr) {
        removeSeries(intervallo_);
        delete intervallo_;
        intervallo_ = nullptr;
    }
    if (modello.intervalloMedia) {
        const IntervalloMedia& i = *modello.intervalloMedia;
        // The bar and its two ends, as one line drawn in this order.
        const auto [sinistra, destra] = EstremiVisibili(modello.asseInferiore);
        // The ends of the bar are 1/40 of the visible X span on each side. For example, X from 0
        // to 80 gives d = 2, so each end is 4 wide.
        const double d = (destra - sinistra) / 40;
        intervallo_ = new QLineSeries;
        intervallo_->setName(QStringLiteral("Intervallo di confidenza al %1%")
                                 .arg(QString::fromStdString(TestoLegenda(100 * i.confidenza, separatore))));
        intervallo_->setPen(QPen(Qt::black, 1.5));
        // Top end left to right, back to the middle, down to the bottom, then the bottom end: one
        // open polyline drawing the whole bar.
        intervallo_->replace({{i.x - d, i.alto},
                              {i.x + d, i.alto},
                              {i.x, i.alto},
                              {i.x, i.basso},
                              {i.x - d, i.basso},
                              {i.x + d, i.basso}});
        addSeries(intervallo_);
        intervallo_->attachAxis(asseInferiore_);
        intervallo_->attachAxis(asseSinistro_);
    }
    // The mean over the runs goes on top of them, thicker, last in the legend.
    if (!modello.serieRun.empty()) {
        // Removing and adding the mean again makes it the last series: drawn above the runs and
        // listed last. It then has to be attached to both axes again.
        removeSeries(serie_);
        addSeries(serie_);
        serie_->attachAxis(asseInferiore_);
        serie_->attachAxis(asseSinistro_);
    }
}

void DisegnoAndamento::applicaFasce(const ModelloGrafico& modello, char separatore)
{
    for (QAbstractSeries* fascia : fasce_) {
        // Null entries stand for scenarios with one run.
        if (fascia == nullptr)
            continue;
        removeSeries(fascia);
        delete fascia;
    }
    fasce_.clear();
    const auto [sinistra, destra] = EstremiVisibili(modello.asseInferiore);
    const double d = (destra - sinistra) / 40;
    // At most one band per run line, so band i always matches line i and its colour.
    for (std::size_t i = 0; i < modello.fasce.size() && i < serieRun_.size(); ++i) {
        const std::vector<IntervalloMedia>& punti = modello.fasce[i];
        const QColor colore = ColoriRun[i % std::size(ColoriRun)];
        QAbstractSeries* fascia = nullptr;
        // One interval gives a bar like the mean's; more give a filled area between the upper and
        // lower curves; none leaves the entry null.
        if (punti.size() == 1) {
            // One interval: the bar and its two ends, as the mean of several runs has it.
            const IntervalloMedia& p = punti.front();
            auto* barra = new QLineSeries;
            barra->setPen(QPen(colore, 1.5));
            barra->replace({{p.x - d, p.alto},
                            {p.x + d, p.alto},
                            {p.x, p.alto},
                            {p.x, p.basso},
                            {p.x - d, p.basso},
                            {p.x + d, p.basso}});
            fascia = barra;
        } else if (punti.size() > 1) {
            auto* alto = new QLineSeries;
            auto* basso = new QLineSeries;
            for (const IntervalloMedia& p : punti) {
                alto->append(p.x, p.alto);
                basso->append(p.x, p.basso);
            }
            auto* area = new QAreaSeries(alto, basso);
            // Parenting the two curves to the area makes them go when the area is deleted.
            alto->setParent(area);
            basso->setParent(area);
            QColor riempimento = colore;
            // Alpha 50 out of 255 keeps the band faint, so the lines show through it.
            riempimento.setAlpha(50);
            area->setBrush(riempimento);
            area->setPen(Qt::NoPen);
            fascia = area;
        }
        // Null is pushed too, so that fasce_ keeps the same indices as serieRun_.
        fasce_.push_back(fascia);
        if (fascia == nullptr)
            continue;
        addSeries(fascia);
        fascia->attachAxis(asseInferiore_);
        fascia->attachAxis(asseSinistro_);
        // The name shows the first interval's confidence as a percentage, for example 0.95 becomes
        // 100 × 0.95, followed by the scenario's title.
        fascia->setName(
            QStringLiteral("IC %1 % %2")
                .arg(QString::fromStdString(TestoLegenda(100 * punti.front().confidenza, separatore)),
                     QString::fromStdString(modello.serieRun[i].titolo())));
    }
    // The scenarios have no line of a mean of their own.
    for (QLegendMarker* marcatore : legend()->markers(serie_))
        marcatore->setVisible(!modello.lineeScenari);
}

void DisegnoAndamento::disponiLegenda()
{
    if (!legendaVisibile_) {
        legenda_->hide();
        // Without the legend, the right margin goes back to the plain one.
        setMargins(QMargins(kMargineGrafico, kMargineGrafico, kMargineGrafico, kMargineGrafico));
        return;
    }
    // The plot's height does not depend on the room taken at its right, so laying the legend out
    // again only when that height changes cannot loop.
    const QRectF area = plotArea();
    // Before the first layout the plot area may have no height yet, so the chart's height minus
    // 100 stands in for it.
    const qreal altezza = area.height() > 0 ? area.height() : size().height() - 100;
    if (std::abs(altezza - altezzaUsataLegenda_) > 0.5) {
        altezzaUsataLegenda_ = altezza;
        legenda_->imposta(valoriLegenda_, ColoreSerie, altezza);
        // The right margin is the legend's width plus two margins. For example, a width of 80
        // gives 100; an empty legend leaves the plain margin.
        const int larghezza = static_cast<int>(std::ceil(legenda_->dimensione().width()));
        setMargins(QMargins(kMargineGrafico, kMargineGrafico,
                            larghezza > 0 ? 2 * kMargineGrafico + larghezza : kMargineGrafico,
                            kMargineGrafico));
    }
    const QSizeF dimensione = legenda_->dimensione();
    const qreal x = size().width() - kMargineGrafico - dimensione.width();
    // Right-aligned to the chart's edge and centred on the plot's height, never placed above the
    // plot's top.
    const qreal y = area.top() + std::max<qreal>(0, (area.height() - dimensione.height()) / 2);
    // Placed on whole pixels, as paint draws the box without antialiasing.
    legenda_->setPos(std::round(x), std::round(y));
    legenda_->setVisible(dimensione.width() > 0);
}

void DisegnoAndamento::ripristinaEstremi()
{
    asseInferiore_->setRange(estremi_[0], estremi_[1]);
    asseSinistro_->setRange(estremi_[2], estremi_[3]);
}

void DisegnoAndamento::resizeEvent(QGraphicsSceneResizeEvent* evento)
{
    QChart::resizeEvent(evento);
    disponiLegenda();
}

} // namespace marvento
