#pragma once
// The trend of one row of the scenarios' comparison over the intervals: a line per scenario (the
// mean over its runs) with the confidence band of that mean. The main window opens it from the
// summary's menu once scenarios are compared; the list above the chart picks the row.

#include "Piattaforma.h"
#include "analisi/Scenari.h"
#include "uscite/Grafico.h"

#include <QWidget>

#include <string>
#include <vector>

class QComboBox;

namespace marvento {

class VistaGrafico;

class TAndamentoScenari : public QWidget
{
    Q_OBJECT

  public:
    // piattaforma shows the error box and must outlive the window.
    TAndamentoScenari(char separatore, Piattaforma& piattaforma, QWidget* parent = nullptr);
    ~TAndamentoScenari() override;

    // The scenarios compared and their rows (own number, label); draws the row numero (the first
    // when it is not among them).
    void mostra(std::vector<Scenario> scenari, const std::vector<std::pair<std::string, std::string>>& righe,
                const std::string& numero, double confidenza);

    QComboBox* Riga_LST() const { return righe_; }
    VistaGrafico* Grafico() const { return vista_; }
    const ModelloGrafico& modello() const { return modello_; }

  private:
    void disegna();

    char separatore_;
    Piattaforma& piattaforma_;
    QComboBox* righe_;
    VistaGrafico* vista_;
    std::vector<Scenario> scenari_;
    std::vector<std::string> numeri_;
    double confidenza_ = 0.95;
    ModelloGrafico modello_;
};

} // namespace marvento
