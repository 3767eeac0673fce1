/*
 * The diagram window's behaviour: it builds a right-click menu for the chart's left axis, connects
 * the buttons and lists to handlers, and keeps a chart model that each action changes and then
 * passes to the chart view. RiempiListe fills the two lists from the grids and from the summary
 * rows given by impostaOrigine. disegna reads the chosen items and the item's own name to rebuild
 * the model. Each handler runs its work through esegui, which catches any std::exception, shows
 * the model as the work left it, and only then opens the error box. Saving renders the view to an
 * image first and writes it inside a long job.
 */
#include "TDiagrammi.h"

#include "VistaGrafico.h"
#include "testo/Errore.h"
#include "ui_TDiagrammi.h"

#include <QAction>
#include <QMenu>

namespace marvento {

TDiagrammi::TDiagrammi(const Griglia& tabella, const Griglia& riepilogo, char separatore,
                       Piattaforma& piattaforma, QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::TDiagrammi>()), tabella_(tabella),
      riepilogo_(riepilogo), separatore_(separatore), piattaforma_(piattaforma)
{
    // setupUi must run first, because the connections below use the widgets it creates.
    ui_->setupUi(this);
    // Closing this window hides it; only closing the main window ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);

    // The menu is parented to this window, so it is deleted along with it.
    MenuGrafico_ = new QMenu(this);
    MenuGrafico_->setObjectName(QStringLiteral("MenuGrafico"));
    AsseSinistroInZero_ = MenuGrafico_->addAction(QStringLiteral("Left axis from 0"));
    AsseSinistroInZero_->setObjectName(QStringLiteral("AsseSinistroInZero"));
    AsseSinistroInAuto_ = MenuGrafico_->addAction(QStringLiteral("Left axis from AUTO"));
    AsseSinistroInAuto_->setObjectName(QStringLiteral("AsseSinistroInAuto"));

    connect(ui_->Disegna_BTN, &QPushButton::clicked, this, &TDiagrammi::Disegna_BTNClick);
    connect(ui_->Salva_BTN, &QPushButton::clicked, this, &TDiagrammi::Salva_BTNClick);
    connect(AsseSinistroInZero_, &QAction::triggered, this, &TDiagrammi::AsseSinistroInZeroClick);
    connect(AsseSinistroInAuto_, &QAction::triggered, this, &TDiagrammi::AsseSinistroInAutoClick);
    // The view's signal carries the point where the menu pops up.
    connect(ui_->Grafico, &VistaGrafico::menuRichiesto, MenuGrafico_,
            [this](const QPoint& posizione) { MenuGrafico_->popup(posizione); });
    // Changing the section updates the list's tooltip to that item's own number and name.
    connect(ui_->Sezione_LST, &QComboBox::currentIndexChanged, this, &TDiagrammi::mostraProprio);

    // The default model is drawn once, so the chart matches modello_ before anything has been
    // drawn.
    mostraModello();
}

TDiagrammi::~TDiagrammi() = default;

QComboBox* TDiagrammi::Sezione_LST() const
{
    return ui_->Sezione_LST;
}

QComboBox* TDiagrammi::Parametro_LST() const
{
    return ui_->Parametro_LST;
}

VistaGrafico* TDiagrammi::Grafico() const
{
    return ui_->Grafico;
}

void TDiagrammi::impostaOrigine(const std::vector<RigaRiepilogo>& righe, const OpzioniRun& opzioniRun)
{
    // Only pointers are kept, so both objects must outlive the window. Until this call they stay
    // null.
    righe_ = &righe;
    opzioniRun_ = &opzioniRun;
}

void TDiagrammi::RiempiListe()
{
    // Without impostaOrigine, an empty row list is passed, so no item gets an own name.
    ListeDiagramma liste = marvento::RiempiListe(tabella_, riepilogo_,
                                                 righe_ != nullptr ? *righe_ : std::vector<RigaRiepilogo>{});
    propri_ = std::move(liste.propri);
    ui_->Sezione_LST->clear();
    ui_->Parametro_LST->clear();
    QStringList sezioni;
    sezioni.reserve(static_cast<qsizetype>(liste.sezioni.size()));
    for (const std::string& testo : liste.sezioni)
        sezioni.append(QString::fromStdString(testo));
    QStringList parametri;
    for (const std::string& testo : liste.parametri)
        parametri.append(QString::fromStdString(testo));
    ui_->Sezione_LST->addItems(sezioni);
    // A travel-time file's list holds ordinals: the own number and name tell the section.
    for (int i = 0; i < static_cast<int>(propri_.size()); ++i)
        if (!propri_[static_cast<std::size_t>(i)].empty())
            ui_->Sezione_LST->setItemData(i, QString::fromStdString(propri_[static_cast<std::size_t>(i)]),
                                          Qt::ToolTipRole);
    ui_->Parametro_LST->addItems(parametri);
    // An empty list keeps no selection.
    ui_->Sezione_LST->setCurrentIndex(sezioni.isEmpty() ? -1 : 0);
    ui_->Parametro_LST->setCurrentIndex(parametri.isEmpty() ? -1 : 0);
    // Called directly because setting the same index again emits no currentIndexChanged, yet the
    // tooltip must match the new lists.
    mostraProprio(ui_->Sezione_LST->currentIndex());
}

void TDiagrammi::mostraProprio(int indice)
{
    // An index of -1 (no selection) or one past the end of propri_ clears the tooltip.
    const bool noto = indice >= 0 && static_cast<std::size_t>(indice) < propri_.size();
    ui_->Sezione_LST->setToolTip(noto ? QString::fromStdString(propri_[static_cast<std::size_t>(indice)])
                                      : QString());
}

void TDiagrammi::Mostra()
{
    // Only the minimized flag is cleared, so a maximized window stays maximized.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

std::optional<std::string> TDiagrammi::TestoScelto(const QComboBox* lista)
{
    // Index -1 means an empty list. nullopt tells Disegna that nothing is chosen.
    if (lista->currentIndex() < 0)
        return std::nullopt;
    return lista->itemText(lista->currentIndex()).toStdString();
}

void TDiagrammi::mostraModello()
{
    ui_->Grafico->applica(modello_, separatore_);
}

void TDiagrammi::esegui(const std::function<void()>& lavoro)
{
    std::string errore;
    bool fallito = false;
    try {
        lavoro();
    } catch (const std::exception& e) {
        fallito = true;
        errore = TestoBoxErrore(e);
    }
    // The chart is updated before the modal error box opens, so the box appears over the current
    // state.
    mostraModello();
    if (fallito)
        piattaforma_.boxErrore(errore);
}

EsitoDisegno TDiagrammi::disegna()
{
    // The destructor runs on both return and throw, so the model is shown even when Disegna fails
    // partway through.
    struct Mostra
    {
        TDiagrammi* finestra;
        ~Mostra() { finestra->mostraModello(); }
    } mostra{this}; // what a failure left in the model shows as well
    OpzioniDisegno opzioni;
    opzioni.vuoteSenzaPunto = celleVuoteSenzaVeicoli_;
    const int voce = ui_->Sezione_LST->currentIndex();
    // This uses the same bounds check as mostraProprio. Otherwise nomeProprio keeps its default.
    if (voce >= 0 && static_cast<std::size_t>(voce) < propri_.size())
        opzioni.nomeProprio = propri_[static_cast<std::size_t>(voce)];
    // Without impostaOrigine, the confidence stays at OpzioniDisegno's default.
    if (opzioniRun_ != nullptr)
        opzioni.confidenza = opzioniRun_->confidenza;
    return marvento::Disegna(modello_, tabella_, TestoScelto(ui_->Sezione_LST),
                             TestoScelto(ui_->Parametro_LST), separatore_, opzioni);
}

void TDiagrammi::asseSinistroInZero()
{
    marvento::AsseSinistroInZero(modello_);
    mostraModello();
}

void TDiagrammi::asseSinistroInAuto()
{
    marvento::AsseSinistroInAuto(modello_);
    mostraModello();
}

void TDiagrammi::salvaImmagine(const std::string& percorso)
{
    // Drawn here, where the chart lives; encoded and written as a long job.
    const QImage immagine = ui_->Grafico->immagine();
    // The lambda captures immagine and percorso by reference, so it relies on lavoroLungo using it
    // only while this call is running.
    piattaforma_.lavoroLungo(kSalvataggioInCorso, [&] { ScriviImmagine(immagine, percorso); });
}

void TDiagrammi::Disegna_BTNClick()
{
    bool nienteSelezionato = false;
    // The result leaves the lambda through the captured flag. If disegna throws, the flag stays
    // false and only the error box appears.
    esegui([this, &nienteSelezionato] { nienteSelezionato = disegna() == EsitoDisegno::NienteSelezionato; });
    if (nienteSelezionato)
        piattaforma_.messaggio(MessaggioNienteDaDisegnare);
}

void TDiagrammi::AsseSinistroInZeroClick()
{
    esegui([this] { asseSinistroInZero(); });
}

void TDiagrammi::AsseSinistroInAutoClick()
{
    esegui([this] { asseSinistroInAuto(); });
}

void TDiagrammi::Salva_BTNClick()
{
    esegui([this] {
        const std::string percorso = piattaforma_.salvaFile(DialogoSalva_Grafico_);
        // An empty path means the dialog was cancelled: nothing is written and no message is
        // shown.
        if (!percorso.empty())
            salvaImmagine(percorso);
    });
}

} // namespace marvento
