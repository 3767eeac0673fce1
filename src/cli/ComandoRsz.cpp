// marvento-cli rsz: a link travel-time file through the same import as "Apri File Archi", then,
// with --real-lengths, the correction of "Correggi Tempi" on the lengths the user would type.
#include "Comandi.h"

#include "Comune.h"
#include "analisi/CorreggiTempi.h"
#include "ingresso/Importazione.h"
#include "modello/Griglia.h"
#include "testo/Errore.h"
#include "testo/ListaCampi.h"
#include "testo/Testo.h"

#include <optional>
#include <string>

namespace marvento::cli {

namespace {

// The texts go into the summary's real-length column row by row, as typed; a row without one
// keeps what the import left there.
void ScriviLunghezzeReali(Griglia& riepilogo, const std::string& elenco)
{
    // Field i of the list goes into summary row i. A list longer than the summary is refused
    // before any cell is changed; a shorter one leaves the rows past its end as the import left
    // them. For example, "600;;95,5" on a five-row summary touches rows 0 to 2 and leaves rows 3
    // and 4 alone.
    ListaCampi lunghezze;
    DividiCampi(elenco, ';', lunghezze);
    if (lunghezze.conteggio() > riepilogo.numeroRighe())
        throw Errore("Lunghezze reali indicate: " + std::to_string(lunghezze.conteggio()) +
                     ", ma il file ha " + std::to_string(riepilogo.numeroRighe()) + " sezioni");
    for (int riga = 0; riga < lunghezze.conteggio(); ++riga)
        riepilogo.impostaCella(riepilogo_archi::kLunghezzaReale, riga, lunghezze.campo(riga));
}

} // namespace

// Without --real-lengths the command takes the plain ImportaEScrivi path. With it, the steps are
// import, then typed lengths, then correction, then save, so CorreggiTempi works on a summary that
// already holds the typed lengths.
int ComandoRsz(const QStringList& argomenti)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Importa un file di tempi archi (.rsz), o una lista di risultati (.att) con la tabella Vehicle "
        "Travel Time Results, come \"Apri File Archi\", con --real-lengths corregge i "
        "tempi come \"Correggi Tempi\", e ne salva la tabella e il riepilogo come \"Salva Tabella\" e "
        "\"Salva Riepilogo\"; senza --detail, --summary ne' --workbook stampa il riepilogo. Piu' file "
        "sono i run di uno scenario, come i run di una lista: una tabella di tutti i run e un riepilogo "
        "con le figure di tutti i run insieme e le statistiche tra i run.");
    AggiungiOpzioniImportazione(parser);
    parser.addOption({"real-lengths",
                      "Le lunghezze reali degli archi, una per riga del riepilogo separate da \";\" "
                      "(\"600;;95,5\": la riga 2 resta vuota).",
                      "LIST"});
    OpzioniImportazione opzioni;
    if (const auto uscita = AnalizzaImportazione(parser, argomenti, opzioni))
        return *uscita;
    if (const auto uscita = ControllaUniche(parser, {"real-lengths"}))
        return *uscita;

    // The text is taken out of the parser before the lambda runs; inside it, an empty optional
    // picks the plain path.
    std::optional<std::string> lunghezzeReali;
    if (parser.isSet("real-lengths"))
        lunghezzeReali = parser.value("real-lengths").toStdString();
    return EseguiRiportando([&] {
        if (!lunghezzeReali) {
            ImportaEScrivi(opzioni, TipoFile::Archi);
            return;
        }
        Griglie griglie;
        // The import runs on its own here, not through ImportaEScrivi, because the grids must be
        // changed between reading and writing.
        ConAvanzamento(opzioni.avanzamento, "importazione", [&] {
            griglie = ImportaFile(opzioni.file, TipoFile::Archi, opzioni.separatore, opzioni.run);
        });
        StampaNota(griglie);
        // This can throw when more lengths are given than the summary has rows; nothing has been
        // saved at that point.
        ScriviLunghezzeReali(griglie.riepilogo, *lunghezzeReali);
        // The correction reports through StampaMessaggio and gets section names built from the
        // imported rows. The second argument is true only when more than one run was imported.
        CorreggiTempi(griglie.riepilogo, opzioni.separatore, StampaMessaggio,
                      NomiDelleSezioni(griglie.righe, griglie.numeroRun > 1, griglie.celleVuoteSenzaVeicoli));
        ConAvanzamento(opzioni.avanzamento, "salvataggio",
                       [&] { ScriviUscite(opzioni, griglie, TipoFile::Archi); });
    });
}

} // namespace marvento::cli
