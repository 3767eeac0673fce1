#include "TMenuGEN.h"

#include "ui_TMenuGEN.h"

#include "TAndamentoScenari.h"
#include "TConfronto.h"
#include "TDiagrammi.h"
#include "VistaGriglia.h"
#include "analisi/CorreggiTempi.h"
#include "analisi/Scenari.h"
#include "ingresso/Importazione.h"
#include "lettori/Rilievi.h"
#include "lettori/RisultatiNodi.h"
#include "run/UnioneRun.h"
#include "testo/Avanzamento.h"
#include "testo/Errore.h"
#include "testo/Testo.h"
#include "uscite/CartellaExcel.h"
#include "uscite/Esportazione.h"
#include "uscite/RapportoNodi.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QList>
#include <QMimeData>
#include <QPalette>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace marvento {

namespace {

// Heights in the initial window: the detail table with its top margin, and the summary with its
// bottom margin; the splitter bar (10) lies between them.
constexpr int AltezzaPannelloTabella = 5 + 384;
constexpr int AltezzaPannelloRiepilogo = 187 + 5;

const char* const TestoOpzioniRun = "Confidenza e tolleranza dei run...";
const char* const TestoConfrontaRilievi = "Confronta con i rilievi...";
const char* const TestoGraficoRilievi = "Grafico simulati e rilevati...";
const char* const TestoStatisticheModificate =
    "Hai scritto in celle delle statistiche tra i run che la nuova confidenza o tolleranza cambia: "
    "ricalcolarle e perdere quei valori?";
const char* const TestoCriteriRilievi = "Criteri del confronto con i rilievi...";
const char* const TestoCriteriFhwa = "Criteri FHWA del confronto con i rilievi";
const char* const TestoSalvaCasi = "Salva i casi del confronto...";
const char* const TestoConfrontaScenari = "Confronta scenari...";
const char* const TestoAndamentoScenari = "Andamento degli scenari...";
const char* const TestoApriRisultati = "Apri Risultati...";
const char* const TestoNodoSenzaSemaforo = "Nodo senza semaforo (si'/no)";

// The files a drop can carry: local files of our formats, one or the runs of a scenario; nothing
// when any of them is not.
std::vector<std::string> FileTrascinati(const QMimeData* dati)
{
    if (dati == nullptr || !dati->hasUrls())
        return {};
    std::vector<std::string> file;
    for (const QUrl& indirizzo : dati->urls()) {
        const std::string percorso = indirizzo.toLocalFile().toStdString();
        if (!indirizzo.isLocalFile() || !NomeLetto(percorso))
            return {};
        file.push_back(percorso);
    }
    return file;
}

// Every drag of files is taken, so that a wrong one can be refused with a message rather than a
// bare forbidden cursor. Nothing is taken while a dialog or a box is open.
void PrendiTrascinamento(QDragMoveEvent* evento)
{
    if (evento->mimeData() != nullptr && evento->mimeData()->hasUrls() &&
        QApplication::activeModalWidget() == nullptr) {
        evento->setDropAction(Qt::CopyAction);
        evento->accept();
    } else {
        evento->ignore();
    }
}

// Where the summary on screen holds column colonna of the summary as imported: the same place, or
// the one column with its header after the user moved it; -1 when there is none.
int ColonnaAVideo(const Griglia& aVideo, const Griglia& importato, int colonna)
{
    const std::string& intestazione = importato.intestazione(colonna);
    if (colonna < aVideo.numeroColonne() && aVideo.intestazione(colonna) == intestazione)
        return colonna;
    int trovata = -1;
    for (int c = 0; c < aVideo.numeroColonne(); ++c) {
        if (aVideo.intestazione(c) != intestazione)
            continue;
        if (trovata >= 0)
            return -1;
        trovata = c;
    }
    return trovata;
}

} // namespace

DialogoFile DialogoDiApertura(TipoFile tipo)
{
    const std::vector<TipoDialogo> tipi = TipiDelDialogo(tipo);
    DialogoFile dialogo{tipi.front().descrizione,
                        "*." + tipi.front().estensione,
                        tipi.front().estensione,
                        false,
                        {},
                        {},
                        0,
                        false};
    for (std::size_t i = 1; i < tipi.size(); ++i)
        dialogo.altriTipi.push_back({tipi[i].descrizione, "*." + tipi[i].estensione, tipi[i].estensione});
    return dialogo;
}

DialogoFile DialogoDiScenario()
{
    std::string modelli;
    for (const std::string& estensione : EstensioniDeiFormati())
        modelli += (modelli.empty() ? "*" : " *") + estensione;
    return {
        "File della simulazione", modelli, EstensioniDeiFormati().front().substr(1), false, {}, {}, 0, false};
}

DialogoFile DialogoDiRisultati()
{
    for (const Formato& formato : Formati())
        if (formato.tabella != nullptr)
            return {formato.descrizione,
                    std::string("*") + formato.estensione,
                    formato.estensione + 1,
                    false,
                    {},
                    {},
                    0,
                    false};
    return DialogoDiScenario();
}

TMenuGEN::TMenuGEN(char separatore, Piattaforma& piattaforma, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TMenuGEN>()), separatore_(separatore),
      piattaforma_(piattaforma), modelloTabella_(tabella_), modelloRiepilogo_(riepilogo_)
{
    ui_->setupUi(this);
    // The grids take no drops, so a file dropped on them reaches the window.
    setAcceptDrops(true);

    ui_->Tabella_TXT->impostaModello(&modelloTabella_);
    ui_->Riepilogo_TXT->impostaModello(&modelloRiepilogo_);

    // The summary keeps its selected cell highlighted when another control has the focus.
    QPalette tavolozza = ui_->Riepilogo_TXT->palette();
    tavolozza.setColor(QPalette::Inactive, QPalette::Highlight,
                       tavolozza.color(QPalette::Active, QPalette::Highlight));
    tavolozza.setColor(QPalette::Inactive, QPalette::HighlightedText,
                       tavolozza.color(QPalette::Active, QPalette::HighlightedText));
    ui_->Riepilogo_TXT->setPalette(tavolozza);

    // Never narrower than the strip of buttons, with the margin at its left also at its right.
    int bordoDestro = 0;
    int margine = ui_->Layout1->width();
    for (const QWidget* bottone :
         ui_->Layout1->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        bordoDestro = std::max(bordoDestro, bottone->geometry().right() + 1);
        margine = std::min(margine, bottone->geometry().left());
    }
    setMinimumWidth(bordoDestro + margine);

    // A larger or smaller window changes the detail table only; the summary keeps its height.
    ui_->Splitter1->setStretchFactor(0, 1);
    ui_->Splitter1->setStretchFactor(1, 0);
    ui_->Splitter1->setSizes({AltezzaPannelloTabella, AltezzaPannelloRiepilogo});

    connect(ui_->ApriFile_Velocita_BTN, &QPushButton::clicked, this, &TMenuGEN::ApriFile_Velocita_BTNClick);
    connect(ui_->ApriFile_Archi, &QPushButton::clicked, this, &TMenuGEN::ApriFile_ArchiClick);
    connect(ui_->CorreggiTempi_BTN, &QPushButton::clicked, this, &TMenuGEN::CorreggiTempi_BTNClick);
    connect(ui_->Diagrammi_BTN, &QPushButton::clicked, this, &TMenuGEN::Diagrammi_BTNClick);
    connect(ui_->SalvaTabella_BTN, &QPushButton::clicked, this, &TMenuGEN::SalvaTabella_BTNClick);
    connect(ui_->SalvaRiepilogo_BTN, &QPushButton::clicked, this, &TMenuGEN::SalvaRiepilogo_BTNClick);

    const struct
    {
        const char* testo;
        const char* nome;
        void (TMenuGEN::*gestore)();
    } voci[] = {{TestoOpzioniRun, "OpzioniRun_ACT", &TMenuGEN::OpzioniRun_Click},
                {TestoConfrontaRilievi, "ConfrontaRilievi_ACT", &TMenuGEN::ConfrontaRilievi_Click},
                {TestoCriteriRilievi, "CriteriRilievi_ACT", &TMenuGEN::CriteriRilievi_Click},
                {TestoCriteriFhwa, "CriteriFhwa_ACT", &TMenuGEN::CriteriFhwa_Click},
                {TestoGraficoRilievi, "GraficoRilievi_ACT", &TMenuGEN::GraficoRilievi_Click},
                {TestoSalvaCasi, "SalvaCasiRilievi_ACT", &TMenuGEN::SalvaCasiRilievi_Click},
                {TestoConfrontaScenari, "ConfrontaScenari_ACT", &TMenuGEN::ConfrontaScenari_Click},
                {TestoAndamentoScenari, "AndamentoScenari_ACT", &TMenuGEN::AndamentoScenari_Click},
                {TestoApriRisultati, "ApriRisultati_ACT", &TMenuGEN::ApriRisultati_Click},
                {TestoNodoSenzaSemaforo, "NodoSenzaSemaforo_ACT", &TMenuGEN::NodoSenzaSemaforo_Click}};
    for (const auto& voce : voci) {
        auto* azione = new QAction(QString::fromUtf8(voce.testo), ui_->Riepilogo_TXT);
        azione->setObjectName(voce.nome);
        connect(azione, &QAction::triggered, this, voce.gestore);
        ui_->Riepilogo_TXT->addAction(azione);
    }
    ui_->Riepilogo_TXT->setContextMenuPolicy(Qt::ActionsContextMenu);
    modelloRiepilogo_.impostaSuggerimenti([this](int colonna) { return suggerimentoRiepilogo(colonna); });
    // A summary of another shape (an import, a comparison): the view has its new sections, and
    // the widths set here reach it with the update that follows.
    connect(&modelloRiepilogo_, &QAbstractItemModel::modelReset, this, &TMenuGEN::allargaColonneAggiunte);
}

void TMenuGEN::allargaColonneAggiunte()
{
    if (!tipoImportato_)
        return;
    // The readers' own columns keep the widths of their layout.
    const int proprie =
        *tipoImportato_ == TipoFile::Velocita ? riepilogo_velocita::kColonne : riepilogo_archi::kColonne;
    const QHeaderView* intestazioni = ui_->Riepilogo_TXT->horizontalHeader();
    const int colonne = std::min(riepilogo_.numeroColonne(), intestazioni->count());
    for (int c = proprie; c < colonne; ++c)
        riepilogo_.impostaLarghezza(c, std::max(riepilogo_.larghezza(c), intestazioni->sectionSizeHint(c)));
}

TMenuGEN::~TMenuGEN() = default;

VistaGriglia* TMenuGEN::Tabella_TXT() const
{
    return ui_->Tabella_TXT;
}

VistaGriglia* TMenuGEN::Riepilogo_TXT() const
{
    return ui_->Riepilogo_TXT;
}

void TMenuGEN::aggiornaGriglie()
{
    modelloTabella_.aggiorna();
    modelloRiepilogo_.aggiorna();
}

void TMenuGEN::esegui(const std::function<void()>& gestore)
{
    // Clicking a button that takes no focus, or calling a handler from code, would otherwise
    // leave the typed text in the editor, unseen by the handler.
    ui_->Tabella_TXT->confermaModifica();
    ui_->Riepilogo_TXT->confermaModifica();
    std::string errore;
    bool fallito = false;
    try {
        gestore();
    } catch (const std::exception& e) { // Errore, std::bad_alloc and the rest alike
        fallito = true;
        errore = TestoBoxErrore(e);
    }
    aggiornaGriglie();
    if (fallito)
        piattaforma_.boxErrore(errore);
}

void TMenuGEN::ApriFile_Velocita_BTNClick()
{
    ApriFileDi(TipoFile::Velocita, std::nullopt);
}

void TMenuGEN::ApriFile_ArchiClick()
{
    ApriFileDi(TipoFile::Archi, std::nullopt);
}

DialogoFile& TMenuGEN::DialogoApri(TipoFile tipo)
{
    if (tipo == TipoFile::Velocita)
        return DialogoApri_Velocita_;
    return tipo == TipoFile::Archi ? DialogoApri_TempiArchi_ : DialogoApri_Risultati_;
}

void TMenuGEN::ApriFileDi(std::optional<TipoFile> tipo,
                          const std::optional<std::vector<std::string>>& percorsi)
{
    esegui([&] {
        FileDaImportare file;
        if (percorsi) {
            file = Riconosci(*percorsi, tipo);
            DialogoApri(file.formato->tipo).ultimoPercorso = percorsi->front();
        } else {
            const std::vector<std::string> scelti = piattaforma_.apriFile(DialogoApri(*tipo));
            if (scelti.empty())
                return;
            file = Riconosci(scelti, tipo);
        }
        // The grids on screen are replaced only by a complete import: a cancelled one leaves them,
        // also when the cancel came while the import was finishing after its last report.
        Griglie nuove;
        if (!piattaforma_.lavoroLungo("Importazione in corso...", [&] {
                nuove = Importa(file, separatore_, opzioniRun_);
                ControllaAnnullato();
            }))
            return;
        const std::string nota = nuove.nota;
        ricordaStatistiche(nuove);
        mostraImportate(std::move(nuove), file.formato->tipo);
        if (!nota.empty()) {
            aggiornaGriglie();
            piattaforma_.messaggio(nota);
        }
    });
}

void TMenuGEN::mostraImportate(Griglie nuove, TipoFile tipo)
{
    tabella_ = std::move(nuove.tabella);
    riepilogo_ = std::move(nuove.riepilogo);
    righeRiepilogo_ = std::move(nuove.righe);
    celleVuoteSenzaVeicoli_ = nuove.celleVuoteSenzaVeicoli;
    if (Diagrammi_ != nullptr)
        Diagrammi_->impostaCelleVuoteSenzaVeicoli(celleVuoteSenzaVeicoli_);
    tipoImportato_ = tipo;
    scenari_.clear();
    colonneImportate_ = riepilogo_.numeroColonne();
    graficoConfronto_.reset();
    criteriEsito_.reset();
    casiEsito_.reset();
    std::vector<std::string> etichette;
    for (const RigaRiepilogo& riga : righeRiepilogo_)
        etichette.push_back(riga.nome.empty() ? riga.numero : riga.numero + " " + riga.nome);
    modelloRiepilogo_.impostaEtichetteRighe(std::move(etichette));
}

void TMenuGEN::ApriRisultati_Click()
{
    // Any list, told by its table: the dialog's answer goes the way of a drop.
    std::vector<std::string> scelti;
    esegui([&] { scelti = piattaforma_.apriFile(DialogoApri_Risultati_); });
    if (!scelti.empty())
        ApriFileDi(std::nullopt, scelti);
}

void TMenuGEN::NodoSenzaSemaforo_Click()
{
    esegui([&] {
        const int riga = ui_->Riepilogo_TXT->currentIndex().row();
        int colonnaNodo = -1;
        for (int c = 0; c < riepilogo_.numeroColonne(); ++c)
            if (riepilogo_.intestazione(c) == riepilogo_nodi::kNodo)
                colonnaNodo = c;
        if (tipoImportato_ != TipoFile::Nodi || colonnaNodo < 0 || riga < 0 ||
            riga >= riepilogo_.numeroRighe()) {
            piattaforma_.messaggio(
                "Scegli nel riepilogo una riga di un nodo: i nodi senza semaforo si scelgono "
                "sui risultati dei nodi (\"Node Results\")");
            return;
        }
        const std::string nodo(riepilogo_.cella(colonnaNodo, riga));
        std::vector<std::string> nodi = opzioniRun_.nodiNonSemaforizzati;
        const auto trovato = std::find(nodi.begin(), nodi.end(), nodo);
        if (trovato == nodi.end())
            nodi.push_back(nodo);
        else
            nodi.erase(trovato);
        AggiornaControlloNodi(riepilogo_, righeRiepilogo_, nodi);
        opzioniRun_.nodiNonSemaforizzati = std::move(nodi);
    });
}

void TMenuGEN::ApriFile(const std::string& percorso)
{
    ApriFile(std::vector<std::string>{percorso});
}

void TMenuGEN::impostaDiagrammi(TDiagrammi* diagrammi)
{
    Diagrammi_ = diagrammi;
    if (Diagrammi_ != nullptr) {
        Diagrammi_->impostaCelleVuoteSenzaVeicoli(celleVuoteSenzaVeicoli_);
        Diagrammi_->impostaOrigine(righeRiepilogo_, opzioniRun_);
    }
}

void TMenuGEN::ApriFile(const std::vector<std::string>& percorsi)
{
    if (percorsi.empty())
        return;
    if (!NomeLetto(percorsi.front())) {
        piattaforma_.messaggio(MessaggioFileNonLetto(percorsi.front()));
        return;
    }
    ApriFileDi(std::nullopt, percorsi);
}

void TMenuGEN::OpzioniRun_Click()
{
    esegui([this] {
        std::vector<CampoNumero> campi = {
            {"Livello di confidenza", opzioniRun_.confidenza, 0.5, 0.999, 3},
            {"Tolleranza (frazione della media)", opzioniRun_.tolleranza, 0.001, 1.0, 3},
        };
        if (!piattaforma_.chiediNumeri(TestoOpzioniRun, campi))
            return;
        opzioniRun_.confidenza = campi[0].valore;
        opzioniRun_.tolleranza = campi[1].valore;
        if (!ricalcolaStatistiche())
            piattaforma_.messaggio("Confidenza e tolleranza valgono dalla prossima apertura di piu' run.");
    });
}

void TMenuGEN::ricordaStatistiche(Griglie& nuove)
{
    statisticheRun_.reset();
    if (nuove.riepiloghiRun.size() < 2)
        return;
    // The detail table is not needed to work the statistics out again.
    Griglie ricordate;
    ricordate.riepilogo = nuove.riepilogo;
    ricordate.numeroRun = nuove.numeroRun;
    ricordate.riepiloghiRun = std::move(nuove.riepiloghiRun);
    statisticheRun_ = std::move(ricordate);
}

bool TMenuGEN::ricalcolaStatistiche()
{
    if (!statisticheRun_ || !tipoImportato_)
        return false;
    Griglie nuove = *statisticheRun_;
    RicalcolaStatisticheRun(nuove, *tipoImportato_, separatore_, opzioniRun_);
    const Griglia& prima = statisticheRun_->riepilogo;
    const Griglia& dopo = nuove.riepilogo;
    // Only the cells whose figure changes are written, so a typed cell that the options do not
    // touch stays without a question.
    struct Cella
    {
        int colonna, aVideo, riga;
    };
    std::vector<Cella> cambiate;
    bool scritteDallUtente = false;
    const int righe = std::min(prima.numeroRighe(), riepilogo_.numeroRighe());
    for (int c = 0; c < std::min(prima.numeroColonne(), dopo.numeroColonne()); ++c) {
        const int aVideo = ColonnaAVideo(riepilogo_, prima, c);
        for (int r = 0; r < righe && aVideo >= 0; ++r) {
            if (dopo.cella(c, r) == prima.cella(c, r))
                continue;
            cambiate.push_back({c, aVideo, r});
            scritteDallUtente = scritteDallUtente || riepilogo_.cella(aVideo, r) != prima.cella(c, r);
        }
    }
    if (scritteDallUtente && !piattaforma_.domanda(TestoStatisticheModificate))
        return false;
    for (const Cella& cella : cambiate)
        riepilogo_.impostaCella(cella.aVideo, cella.riga, dopo.cella(cella.colonna, cella.riga));
    statisticheRun_->riepilogo = std::move(nuove.riepilogo);
    return true;
}

void TMenuGEN::ConfrontaRilievi_Click()
{
    esegui([this] {
        if (!tipoImportato_) {
            piattaforma_.messaggio("Prima apri un file " + EstensioniLette() +
                                   ": i rilievi si confrontano con la tabella a video");
            return;
        }
        if (*tipoImportato_ != TipoFile::Velocita && *tipoImportato_ != TipoFile::Archi) {
            piattaforma_.messaggio("I rilievi si confrontano con le velocita' delle sezioni o con i tempi "
                                   "di percorrenza: la tabella a video e' di un'altra lista");
            return;
        }
        const std::vector<std::string> percorsi = piattaforma_.apriFile(DialogoApri_Rilievi_);
        if (percorsi.empty())
            return;
        // The summary on screen is replaced only by a complete comparison.
        EsitoConfronto esito =
            ConfrontaRilievi(tabella_, riepilogo_, righeRiepilogo_, colonneImportate_, *tipoImportato_,
                             LeggiRilievi(percorsi.front()), criteri_, separatore_);
        GraficoConfronto grafico = ModelloGraficoConfronto(esito, criteri_, separatore_);
        Griglia criteri = GrigliaCriteri(esito, separatore_);
        Griglia casi = GrigliaCasi(esito, criteri_, separatore_);
        riepilogo_ = std::move(esito.riepilogo);
        graficoConfronto_ = std::move(grafico);
        criteriEsito_ = std::move(criteri);
        casiEsito_ = std::move(casi);
        if (Confronto_ != nullptr)
            Confronto_->mostraGrafico(*graficoConfronto_);
        aggiornaGriglie();
        piattaforma_.messaggio(TestoEsitoConfronto(esito, criteri_, separatore_));
    });
}

void TMenuGEN::CriteriRilievi_Click()
{
    std::vector<CampoNumero> campi = {
        {"Soglia del GEH", criteri_.sogliaGeh, 0.1, 100.0, 1},
        {"Quota richiesta dei casi e delle righe [%]", criteri_.quotaMinima, 0.0, 100.0, 1},
        {"Tolleranza di velocita' e tempi [%]", criteri_.tolleranzaPercento, 0.0, 100.0, 1},
        {"Tolleranza dei tempi di percorrenza [s]", criteri_.tolleranzaSecondi, 0.0, 3600.0, 0},
    };
    if (!piattaforma_.chiediNumeri(TestoCriteriRilievi, campi))
        return;
    criteri_ = {campi[0].valore, campi[1].valore, campi[2].valore, campi[3].valore, Guida::Propria};
    piattaforma_.messaggio("I criteri valgono dal prossimo confronto con i rilievi.");
}

void TMenuGEN::CriteriFhwa_Click()
{
    criteri_ = CriteriFhwa();
    piattaforma_.messaggio(
        "I criteri della FHWA (Traffic Analysis Toolbox vol. III, 2004; TAG M3.1) valgono dal "
        "prossimo confronto con i rilievi.");
}

void TMenuGEN::SalvaCasiRilievi_Click()
{
    esegui([this] {
        if (!casiEsito_) {
            piattaforma_.messaggio("Prima confronta la simulazione con i rilievi (\"" +
                                   std::string(TestoConfrontaRilievi) + "\")");
            return;
        }
        SalvaGriglia(*casiEsito_, "Casi");
    });
}

void TMenuGEN::GraficoRilievi_Click()
{
    esegui([this] {
        if (!graficoConfronto_) {
            piattaforma_.messaggio("Prima confronta la simulazione con i rilievi (\"" +
                                   std::string(TestoConfrontaRilievi) + "\")");
            return;
        }
        if (Confronto_ == nullptr)
            Confronto_ = std::make_unique<TConfronto>(separatore_, piattaforma_, this);
        Confronto_->mostraGrafico(*graficoConfronto_);
        Confronto_->show();
        Confronto_->raise();
        Confronto_->activateWindow();
    });
}

void TMenuGEN::ConfrontaScenari_Click()
{
    esegui([this] {
        piattaforma_.messaggio(
            "Scegli i file di uno scenario per volta (un file, i file dei suoi run o una lista "
            ".att); il primo e' la base. Annulla quando li hai scelti tutti.");
        std::vector<std::vector<std::string>> file;
        for (std::vector<std::string> percorsi;
             !(percorsi = piattaforma_.apriFile(DialogoApri_Scenario_)).empty();)
            file.push_back(std::move(percorsi));
        if (file.size() < 2) {
            piattaforma_.messaggio("Per un confronto servono almeno due scenari");
            return;
        }
        std::vector<Scenario> scenari;
        for (const std::vector<std::string>& percorsi : file) {
            std::string nome = NomeScenario(percorsi);
            for (int n = 2; std::any_of(scenari.begin(), scenari.end(),
                                        [&](const Scenario& altro) { return altro.nome == nome; });
                 ++n)
                nome = NomeScenario(percorsi) + " (" + std::to_string(n) + ")";
            scenari.push_back(LeggiScenario(nome, percorsi, separatore_, opzioniRun_));
        }
        const TipoFile tipo = scenari.front().tipo;
        EsitoScenari esito = ConfrontaScenari(scenari, tipo, opzioniRun_.confidenza, separatore_);
        const std::string testo = TestoEsitoScenari(esito, scenari, opzioniRun_.confidenza, separatore_);
        // Neither the correction nor the field data apply to this table.
        riepilogo_ = std::move(esito.confronto);
        tabella_ = std::move(esito.soloIn);
        righeRiepilogo_.clear();
        tipoImportato_.reset();
        colonneImportate_ = riepilogo_.numeroColonne();
        graficoConfronto_.reset();
        criteriEsito_.reset();
        casiEsito_.reset();
        modelloRiepilogo_.impostaEtichetteRighe({});
        scenari_ = std::move(scenari);
        aggiornaGriglie();
        piattaforma_.messaggio(testo);
    });
}

void TMenuGEN::AndamentoScenari_Click()
{
    esegui([this] {
        if (scenari_.empty()) {
            piattaforma_.messaggio("Prima confronta gli scenari (\"" + std::string(TestoConfrontaScenari) +
                                   "\")");
            return;
        }
        // The comparison's rows, one per measurement or section ("Numero", "Nome").
        std::vector<std::pair<std::string, std::string>> righe;
        for (int r = 0; r < riepilogo_.numeroRighe(); ++r) {
            const std::string numero(riepilogo_.cella(0, r));
            const std::string nome(riepilogo_.cella(1, r));
            if (righe.empty() || righe.back().first != numero)
                righe.emplace_back(numero, nome.empty() ? numero : numero + " " + nome);
        }
        const int corrente = ui_->Riepilogo_TXT->currentIndex().row();
        const std::string numero = corrente >= 0 && corrente < riepilogo_.numeroRighe()
                                       ? std::string(riepilogo_.cella(0, corrente))
                                       : "";
        if (AndamentoScenari_ == nullptr)
            AndamentoScenari_ = std::make_unique<TAndamentoScenari>(separatore_, piattaforma_, this);
        AndamentoScenari_->mostra(scenari_, righe, numero, opzioniRun_.confidenza);
        AndamentoScenari_->show();
        AndamentoScenari_->raise();
        AndamentoScenari_->activateWindow();
    });
}

void TMenuGEN::dragEnterEvent(QDragEnterEvent* evento)
{
    PrendiTrascinamento(evento);
}

void TMenuGEN::dragMoveEvent(QDragMoveEvent* evento)
{
    PrendiTrascinamento(evento);
}

void TMenuGEN::dropEvent(QDropEvent* evento)
{
    const std::vector<std::string> file = FileTrascinati(evento->mimeData());
    const bool accettato = !file.empty();
    if (accettato) {
        evento->setDropAction(Qt::CopyAction);
        evento->accept();
    } else {
        evento->ignore();
    }
    // The import and its boxes wait until the drop is over: a modal box inside the drop would
    // keep the program that the file came from waiting too.
    QTimer::singleShot(0, this, [this, accettato, file] {
        if (accettato)
            ApriFile(file);
        else
            piattaforma_.messaggio("Trascina un file " + EstensioniLette());
    });
}

void TMenuGEN::CorreggiTempi_BTNClick()
{
    esegui([this] {
        // Section speeds have no lengths to correct by, and a result list's may have as many
        // columns as a travel-time summary: the kind decides.
        if (tipoImportato_ != TipoFile::Archi) {
            piattaforma_.messaggio(kCorrezioneSoloTempi);
            return;
        }
        const bool piuRun = tabella_.numeroColonne() > 0 && tabella_.intestazione(0) == kColonnaRun;
        CorreggiTempi(
            riepilogo_, separatore_,
            [this](const std::string& testo) {
                // The corrected rows are shown while the message waits.
                modelloRiepilogo_.aggiorna();
                piattaforma_.messaggio(testo);
            },
            NomiDelleSezioni(righeRiepilogo_, piuRun, celleVuoteSenzaVeicoli_));
    });
}

std::string TMenuGEN::suggerimentoRiepilogo(int colonna) const
{
    using namespace riepilogo_archi;
    if (tipoImportato_ != TipoFile::Archi || colonna != kLunghezzaReale ||
        riepilogo_.numeroColonne() <= kLunghezzaReale)
        return {};
    // The correction divides the real length by the simulated one: both in the unit the length
    // column's header names ("Lunghezza [m]", a list's "[ft]").
    const std::string& lunghezza = riepilogo_.intestazione(kLunghezza);
    const std::size_t apre = lunghezza.rfind('[');
    const std::size_t chiude = lunghezza.rfind(']');
    const std::string unita = apre != std::string::npos && chiude != std::string::npos && apre + 1 < chiude
                                  ? " in " + lunghezza.substr(apre + 1, chiude - apre - 1) + ","
                                  : std::string();
    return "Lunghezza reale dell'arco" + unita + " l'unita' di \"" + lunghezza + "\", per \"Correggi Tempi\"";
}

void TMenuGEN::Diagrammi_BTNClick()
{
    esegui([this] {
        if (Diagrammi_ == nullptr)
            return;
        Diagrammi_->RiempiListe();
        Diagrammi_->Mostra();
    });
}

void TMenuGEN::SalvaTabella_BTNClick()
{
    esegui([this] { SalvaGriglia(tabella_, "Tabella"); });
}

void TMenuGEN::SalvaRiepilogo_BTNClick()
{
    esegui([this] {
        // The rows' labels go with the summary where its layout is not a reader's own.
        const bool piuRun = tabella_.numeroColonne() > 0 && tabella_.intestazione(0) == kColonnaRun;
        const std::optional<Griglia> conNomi =
            tipoImportato_ ? RiepilogoConNomi(riepilogo_, righeRiepilogo_, *tipoImportato_, piuRun)
                           : std::nullopt;
        const Griglia& riepilogo = conNomi ? *conNomi : riepilogo_;
        if (!criteriEsito_) {
            // A workbook of node results holds the report's sheet too, with the controls chosen
            // from the menu as the summary on screen shows them.
            SalvaGriglia(riepilogo, "Riepilogo", tipoImportato_ == TipoFile::Nodi ? &riepilogo_ : nullptr);
            return;
        }
        // After a comparison the summary goes with the guideline's criteria (and a workbook with the cases).
        Salva([&](const std::string& percorso, bool cartella) {
            ScriviRiepilogoConfronto(riepilogo, *criteriEsito_, *casiEsito_, percorso, cartella, separatore_);
        });
    });
}

void TMenuGEN::SalvaGriglia(const Griglia& griglia, const char* nomeFoglio, const Griglia* riepilogoNodi)
{
    // A grid that cannot be exported fails before the file is touched; the rows then go to a
    // temporary file, which replaces the chosen one only when complete (a cancel removes it).
    Salva([&](const std::string& percorso, bool cartella) {
        if (cartella && riepilogoNodi != nullptr)
            ScriviCartellaNodi({{nomeFoglio, griglia}}, *riepilogoNodi, percorso, separatore_);
        else if (cartella)
            ScriviCartellaExcel({{nomeFoglio, griglia}}, percorso, separatore_);
        else
            ScriviTabulato(griglia, percorso);
    });
}

void TMenuGEN::Salva(const std::function<void(const std::string& percorso, bool cartella)>& scrivi)
{
    const std::string percorso = piattaforma_.salvaFile(DialogoSalva_);
    if (percorso.empty()) {
        piattaforma_.messaggio("Devi indicare il nome di un file");
        return;
    }
    const bool cartella = FormatoCartellaExcel(percorso, DialogoSalva_.tipoScelto == 1);
    piattaforma_.lavoroLungo(kSalvataggioInCorso, [&] { scrivi(percorso, cartella); });
}

} // namespace marvento
