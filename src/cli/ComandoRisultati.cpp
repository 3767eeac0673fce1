// marvento-cli results: a result list of any table that the program reads, told by its table.
#include "Comandi.h"

#include "Comune.h"
#include "analisi/LivelloServizio.h"
#include "ingresso/Importazione.h"
#include "testo/Testo.h"
#include "uscite/CartellaExcel.h"
#include "uscite/Esportazione.h"
#include "uscite/RapportoNodi.h"

#include <iostream>

namespace marvento::cli {

namespace {

// The workbook of node results holds the report's sheet after the two grids. The report has the
// summary's rows and fewer columns: the summary's check holds for it, before any file is written.
void ScriviUsciteNodi(const OpzioniImportazione& opzioni, const Griglie& griglie)
{
    OpzioniImportazione senzaCartella = opzioni;
    senzaCartella.cartella.clear();
    ControllaFoglioExcel(griglie.tabella);
    ControllaFoglioExcel(griglie.riepilogo);
    if (!senzaCartella.dettaglio.empty() || !senzaCartella.riepilogo.empty())
        ScriviUscite(senzaCartella, griglie.tabella, griglie.riepilogo);
    ScriviCartellaNodi({{"Tabella", griglie.tabella}, {"Riepilogo", griglie.riepilogo}}, griglie.riepilogo,
                       opzioni.cartella, opzioni.separatore);
}

} // namespace

int ComandoRisultati(const QStringList& argomenti)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Importa una lista di risultati (.att) secondo la sua tabella: Data Collection Results, Vehicle "
        "Travel Time Results, Node Results (ritardi e livello di servizio per movimento, approccio e nodo), "
        "Queue Results (code per contatore) o Vehicle Network Performance Evaluation Results (prestazioni "
        "della rete); ne salva la tabella e il riepilogo come \"Salva Tabella\" e \"Salva Riepilogo\"; senza "
        "--detail, --summary ne' --workbook stampa il riepilogo. Per i nodi, --workbook aggiunge il foglio "
        "\"Nodi\" per una relazione.");
    AggiungiOpzioniImportazione(parser);
    parser.addOption(QCommandLineOption(
        "unsignalised",
        "Nodi senza semaforo (precedenza, stop, rotatorie), per numero separati da virgole: il loro livello "
        "di "
        "servizio segue le soglie delle intersezioni non semaforizzate. Gli altri nodi sono semaforizzati.",
        "NODI"));
    OpzioniImportazione opzioni;
    if (const auto uscita = AnalizzaImportazione(parser, argomenti, opzioni))
        return *uscita;
    if (const auto uscita = ControllaUniche(parser, {"unsignalised"}))
        return *uscita;
    if (opzioni.file.size() != 1)
        return ErroreUso(parser,
                         QString::fromUtf8("results legge una lista sola: tiene in se' tutti i run."));
    if (parser.isSet("unsignalised")) {
        try {
            opzioni.run.nodiNonSemaforizzati =
                LeggiNodiNonSemaforizzati(parser.value("unsignalised").toStdString());
        } catch (const Errore& e) {
            return ErroreUso(parser, QString::fromStdString(e.what()));
        }
    }
    return EseguiRiportando([&] {
        // The list's table tells its reader, as for a drop.
        const FileDaImportare file = Riconosci(opzioni.file, std::nullopt);
        const Griglie griglie = Importa(file, opzioni.separatore, opzioni.run);
        StampaNota(griglie);
        if (!opzioni.cartella.empty() && file.formato->tipo == TipoFile::Nodi)
            ScriviUsciteNodi(opzioni, griglie);
        else
            ScriviUscite(opzioni, griglie.tabella, griglie.riepilogo);
    });
}

} // namespace marvento::cli
