/*
 * A window that draws one row's trend across the compared scenarios. mostra stores the scenarios,
 * the rows' own numbers and the confidence, and refills the combo box. disegna builds an
 * AndamentoScenari for the selected row and hands it to the VistaGrafico. numeri_ and the combo's
 * items run in parallel: item i of the combo is the row numeri_[i]. Every change of the combo's
 * selection calls disegna again.
 */
#include "TAndamentoScenari.h"

#include "VistaGrafico.h"
#include "analisi/AndamentoScenari.h"
#include "testo/Errore.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace marvento {

TAndamentoScenari::TAndamentoScenari(char separatore, Piattaforma& piattaforma, QWidget* parent)
    : QWidget(parent, Qt::Window), separatore_(separatore), piattaforma_(piattaforma),
      righe_(new QComboBox(this)), vista_(new VistaGrafico(this))
{
    setWindowTitle(QStringLiteral("Andamento degli scenari"));
    setObjectName(QStringLiteral("AndamentoScenari"));
    // Closing this window does not count towards quitting the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(760, 560);

    righe_->setObjectName(QStringLiteral("Riga_LST"));
    righe_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(righe_, &QComboBox::currentIndexChanged, this, [this] { disegna(); });
    auto* striscia = new QHBoxLayout;
    striscia->addWidget(new QLabel(QStringLiteral("Riga"), this));
    striscia->addWidget(righe_);
    striscia->addStretch();
    auto* colonna = new QVBoxLayout(this);
    colonna->addLayout(striscia);
    colonna->addWidget(vista_, 1);
}

TAndamentoScenari::~TAndamentoScenari() = default;

void TAndamentoScenari::mostra(std::vector<Scenario> scenari,
                               const std::vector<std::pair<std::string, std::string>>& righe,
                               const std::string& numero, double confidenza)
{
    scenari_ = std::move(scenari);
    confidenza_ = confidenza;
    numeri_.clear();
    {
        // The blocker keeps clear, addItem and setCurrentIndex from calling disegna while numeri_
        // is half filled; the single disegna below draws once everything is set.
        const QSignalBlocker blocco(righe_);
        righe_->clear();
        for (const auto& [proprio, etichetta] : righe) {
            numeri_.push_back(proprio);
            righe_->addItem(QString::fromStdString(etichetta));
        }
        const auto scelta = std::find(numeri_.begin(), numeri_.end(), numero);
        // A number missing from the list selects the first row. With no rows, index 0 does not
        // exist on the empty combo, and disegna then finds nothing to draw.
        righe_->setCurrentIndex(scelta == numeri_.end() ? 0 : static_cast<int>(scelta - numeri_.begin()));
    }
    disegna();
}

void TAndamentoScenari::disegna()
{
    const int voce = righe_->currentIndex();
    // With no selection (-1) or no rows, the chart already shown stays as it is.
    if (voce < 0 || static_cast<std::size_t>(voce) >= numeri_.size())
        return;
    try {
        // The model is built before it is assigned. If AndamentoScenari throws, modello_ and the
        // view keep the previous row's chart and only the error box appears.
        modello_ =
            AndamentoScenari(scenari_, numeri_[static_cast<std::size_t>(voce)], confidenza_, separatore_);
    } catch (const std::exception& e) {
        piattaforma_.boxErrore(TestoBoxErrore(e));
        return;
    }
    vista_->applica(modello_, separatore_);
}

} // namespace marvento
