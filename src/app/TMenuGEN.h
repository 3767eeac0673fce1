#pragma once
// The main window: six buttons in a strip, the detail table above the splitter and the summary
// below it. It owns the program's two grids, the only store of data of the run.

#include "ModelloGriglia.h"
#include "Piattaforma.h"
#include "analisi/ConfrontoRilievi.h"
#include "analisi/Scenari.h"
#include "ingresso/Importazione.h"
#include "modello/Griglia.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ui {
class TMenuGEN;
}

namespace marvento {

class TAndamentoScenari;
class TConfronto;
class TDiagrammi;
class VistaGriglia;

// The open dialog of the button for tables of kind tipo, its file types from the formats' table.
DialogoFile DialogoDiApertura(TipoFile tipo);

// The open dialog of a scenario's files: one type listing every format read.
DialogoFile DialogoDiScenario();

// The open dialog of "Apri Risultati...": the result lists, whatever their table.
DialogoFile DialogoDiRisultati();

class TMenuGEN : public QWidget
{
    Q_OBJECT

  public:
    // separatore is the run's decimal separator; piattaforma shows dialogs and boxes and must
    // outlive the window.
    TMenuGEN(char separatore, Piattaforma& piattaforma, QWidget* parent = nullptr);
    ~TMenuGEN() override;

    Griglia& tabella() { return tabella_; }
    const Griglia& tabella() const { return tabella_; }
    Griglia& riepilogo() { return riepilogo_; }
    const Griglia& riepilogo() const { return riepilogo_; }
    char separatore() const { return separatore_; }
    Piattaforma& piattaforma() { return piattaforma_; }

    VistaGriglia* Tabella_TXT() const;
    VistaGriglia* Riepilogo_TXT() const;

    // Makes both views show the grids' current state; needed after changing a grid directly.
    void aggiornaGriglie();

    // The diagram window that "Diagrammi" fills and shows; it must outlive this window's use of it.
    void impostaDiagrammi(TDiagrammi* diagrammi);

    // Imports a file named outside the dialogs (a start-up argument, a dropped file) through the
    // buttons' own path: the door tells its format by its name, a result list's by its table; the
    // path stands for the dialog's answer. A name of no format of ours is refused in the plain
    // message box, the grids untouched. percorso is UTF-8; failures (a list whose table is not ours
    // among them) go to the error box as for a button.
    void ApriFile(const std::string& percorso);
    // The same for several files, the runs of one scenario: the first one's name picks the format,
    // and the door refuses files of another.
    void ApriFile(const std::vector<std::string>& percorsi);

    // The confidence and tolerance of the statistics over runs; the user sets them from the
    // summary's context menu, which recomputes the statistics of the runs on screen and keeps them
    // for the next import.
    const OpzioniRun& opzioniRun() const { return opzioniRun_; }
    const CriteriConfronto& criteriConfronto() const { return criteri_; }
    void impostaOpzioniRun(const OpzioniRun& opzioni) { opzioniRun_ = opzioni; }
    // What identifies each row of the summary in the network, from the last import.
    const std::vector<RigaRiepilogo>& righeRiepilogo() const { return righeRiepilogo_; }
    // The chart window of the last comparison with the field data; none before the first.
    TConfronto* Confronto() const { return Confronto_.get(); }
    TAndamentoScenari* AndamentoScenari() const { return AndamentoScenari_.get(); }

  public slots:
    void ApriFile_Velocita_BTNClick();
    void ApriFile_ArchiClick();
    void CorreggiTempi_BTNClick();
    void Diagrammi_BTNClick();
    void SalvaTabella_BTNClick();
    void SalvaRiepilogo_BTNClick();
    // The summary's context menu: "Confidenza e tolleranza dei run...".
    void OpzioniRun_Click();
    // "Confronta con i rilievi...": the field file against the grids on screen; the summary
    // gains the comparison's columns and a message sums it up.
    void ConfrontaRilievi_Click();
    // "Criteri del confronto con i rilievi...": the GEH threshold, the share asked for and the
    // tolerances of the next comparisons, for the rest of the program's run.
    void CriteriRilievi_Click();
    // "Grafico simulati e rilevati...": the chart of the last comparison.
    void GraficoRilievi_Click();
    // "Criteri FHWA del confronto con i rilievi": the FHWA table for the next comparisons, until the
    // user's own criteria are set again.
    void CriteriFhwa_Click();
    // "Salva i casi del confronto...": every case of the last comparison with its GEH, as text or workbook.
    void SalvaCasiRilievi_Click();
    // "Confronta scenari...": the files of each scenario, one open dialog per scenario (the first the
    // base) until one is cancelled; the comparison takes the summary's place, the rows missing from
    // some scenario the detail table's.
    void ConfrontaScenari_Click();
    // "Andamento degli scenari...": the trend over the intervals of the summary's current row in
    // every scenario of the last comparison, in a window of its own whose list picks another row.
    void AndamentoScenari_Click();
    // "Apri Risultati...": a result list of any table that the program reads, told by its table
    // (node, queue and network results as well as the two of the buttons).
    void ApriRisultati_Click();
    // "Nodo senza semaforo": the node of the summary's selected row changes its control, and the
    // levels of service of its rows follow; the choice holds for the next node lists too.
    void NodoSenzaSemaforo_Click();

  protected:
    // A single local .mes or .rsz file dropped on the window is imported once the drop is over;
    // anything else dropped is refused with the plain message box.
    void dragEnterEvent(QDragEnterEvent* evento) override;
    void dragMoveEvent(QDragMoveEvent* evento) override;
    void dropEvent(QDropEvent* evento) override;

  private:
    // Runs a handler: first stores any text still being typed into a cell, then shows a failure
    // that escapes the handler in the error box; the program goes on. The views are refreshed in
    // any case, so that a partial state left by a failure stays visible.
    void esegui(const std::function<void()>& gestore);
    // nomeFoglio names the sheet when the user saves a workbook; with riepilogoNodi, a summary of
    // node results, the workbook holds its report after that sheet (ScriviCartellaNodi).
    void SalvaGriglia(const Griglia& griglia, const char* nomeFoglio, const Griglia* riepilogoNodi = nullptr);
    // Asks for the file in the save dialog, then runs scrivi (the path, whether the dialog's answer
    // asks for a workbook) as a long job: a cancel leaves the old file.
    void Salva(const std::function<void(const std::string& percorso, bool cartella)>& scrivi);
    // Widens the summary's columns beyond the reader's own to show their headers.
    void allargaColonneAggiunte();
    // Keeps what the statistics over runs of a new import are worked out from; nothing for one run.
    void ricordaStatistiche(Griglie& nuove);
    // Writes into the summary on screen the statistics over runs of the current options, where they
    // change; asks first when the user has typed into one of those cells. False when there are no
    // runs on screen or the user keeps the cells.
    bool ricalcolaStatistiche();
    // The tooltip of a summary column: the real lengths' unit, the length column's own.
    std::string suggerimentoRiepilogo(int colonna) const;
    // The two imports; a given percorso replaces the dialog's answer and becomes the dialog's
    // last path, as a choice in the dialog would.
    // Without percorsi the dialog of tipo's button asks for them; without tipo the files' format
    // is told by their names, or a list's by its table.
    void ApriFileDi(std::optional<TipoFile> tipo, const std::optional<std::vector<std::string>>& percorsi);
    DialogoFile& DialogoApri(TipoFile tipo);
    // Puts a complete import's grids in place of those on screen.
    void mostraImportate(Griglie nuove, TipoFile tipo);

    std::unique_ptr<Ui::TMenuGEN> ui_;
    char separatore_;
    Piattaforma& piattaforma_;
    Griglia tabella_;
    Griglia riepilogo_;
    std::vector<RigaRiepilogo> righeRiepilogo_;
    bool celleVuoteSenzaVeicoli_ = false;
    OpzioniRun opzioniRun_;
    // The kind of the last import and its summary's own columns, which a comparison keeps.
    std::optional<TipoFile> tipoImportato_;
    int colonneImportate_ = 0;
    // The summary of several runs as its statistics were last worked out, with the runs' own
    // summaries they come from; none for one run.
    std::optional<Griglie> statisticheRun_;
    CriteriConfronto criteri_;
    std::optional<GraficoConfronto> graficoConfronto_;
    // The last comparison's criteria and cases, saved with the summary until the next import.
    std::optional<Griglia> criteriEsito_;
    std::optional<Griglia> casiEsito_;
    std::unique_ptr<TConfronto> Confronto_;
    // The scenarios of the last comparison, until the next import.
    std::vector<Scenario> scenari_;
    std::unique_ptr<TAndamentoScenari> AndamentoScenari_;
    ModelloGriglia modelloTabella_;
    ModelloGriglia modelloRiepilogo_;

    // Each takes its own file first, selected, and a result list of its table as the second type.
    DialogoFile DialogoApri_Velocita_ = DialogoDiApertura(TipoFile::Velocita);
    DialogoFile DialogoApri_TempiArchi_ = DialogoDiApertura(TipoFile::Archi);
    // Both export buttons share this one, so the folder chosen for one table is offered for the
    // other. The tab-delimited text comes first and is selected; a workbook is the second type.
    DialogoFile DialogoSalva_{"File di testo delimitato da tabulatura",
                              "*.txt",
                              "txt",
                              true,
                              {},
                              {{"Cartella di lavoro di Excel", "*.xlsx", "xlsx"}},
                              0,
                              true};
    DialogoFile DialogoApri_Scenario_ = DialogoDiScenario();
    DialogoFile DialogoApri_Risultati_ = DialogoDiRisultati();
    DialogoFile DialogoApri_Rilievi_{
        "File dei rilievi", "*.csv", "csv", false, {}, {{"File di testo", "*.txt", "txt"}}, 0};
    TDiagrammi* Diagrammi_ = nullptr;
};

} // namespace marvento
