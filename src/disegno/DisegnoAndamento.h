#pragma once
// The trend chart as drawn: a flat white chart with one line series and our own legend of the
// points' values, or a line per run with their mean and Qt's legend of the runs. It draws the core's
// model (uscite/Grafico.h); the window shows it in a view, the tool renders it to an image.

#include <QChart>

#include <vector>

class QAbstractSeries;
class QLineSeries;
class QValueAxis;

namespace marvento {

class LegendaPunti;
class ModelloGrafico;

class DisegnoAndamento : public QChart
{
    Q_OBJECT

  public:
    DisegnoAndamento();
    ~DisegnoAndamento() override;

    // Shows the model: works out its automatic axis ends (stored back into the model, as drawing
    // does), then title, axes, lines and legend. Undoes a zoom.
    void applica(ModelloGrafico& modello, char separatore);
    // Back to the ends that applica set, after a zoom.
    void ripristinaEstremi();

    QLineSeries* serie() const { return serie_; }
    // Several runs: their lines, in the order of the model's.
    const std::vector<QLineSeries*>& serieRun() const { return serieRun_; }
    // Several runs of one interval: the mean's confidence interval as a bar with its two ends;
    // null otherwise.
    QLineSeries* intervalloMedia() const { return intervallo_; }
    // Scenarios side by side: per line the band of its mean's confidence interval (an area, or a bar
    // where the line has one point), null where the scenario has one run.
    const std::vector<QAbstractSeries*>& fasce() const { return fasce_; }
    QValueAxis* asseInferiore() const { return asseInferiore_; }
    QValueAxis* asseSinistro() const { return asseSinistro_; }
    const LegendaPunti* legenda() const { return legenda_; }

  protected:
    void resizeEvent(QGraphicsSceneResizeEvent* evento) override;

  private:
    void applicaRun(const ModelloGrafico& modello);
    void applicaIntervallo(const ModelloGrafico& modello, char separatore);
    void applicaFasce(const ModelloGrafico& modello, char separatore);
    void disponiLegenda();

    QLineSeries* serie_;
    std::vector<QLineSeries*> serieRun_;
    QLineSeries* intervallo_ = nullptr;
    std::vector<QAbstractSeries*> fasce_;
    QValueAxis* asseInferiore_;
    QValueAxis* asseSinistro_;
    LegendaPunti* legenda_;

    // What applica showed, so that the legend can be laid out again and a zoom undone.
    QStringList valoriLegenda_;
    bool legendaVisibile_ = false;
    qreal altezzaUsataLegenda_ = -1;
    double estremi_[4] = {0, 1, 0, 1}; // bottom min, max, left min, max
};

} // namespace marvento
