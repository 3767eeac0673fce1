// marvento-cli runs: the same scenario run with several random seeds, one file per run, summed up
// per measurement or section as mean, spread, confidence interval and runs needed.
#include "Comandi.h"

#include "Comune.h"
#include "modello/Griglia.h"
#include "run/UnioneRun.h"
#include "testo/Errore.h"

#include <QFileInfo>

#include <optional>
#include <string>
#include <vector>

namespace marvento::cli {

namespace {

void AggiungiOpzioni(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        "Confronta i run di uno stesso scenario (un file per seme, tutti .mes o tutti .rsz, o una lista "
        ".att con tutti i run): per ogni "
        "misura o sezione media, deviazione standard, minimo, massimo, semiampiezza dell'intervallo "
        "di confidenza e run necessari; senza --summary stampa la tabella.");
    AggiungiAiutoEVersione(parser);
    parser.addOption(
        {"summary",
         "Salva le statistiche in OUT (testo tabulato; cartella di lavoro di Excel se OUT finisce in .xlsx).",
         "OUT"});
    AggiungiOpzioniRun(parser);
    AggiungiSeparatore(parser);
    parser.addPositionalArgument(
        "FILE", "I file dei run, almeno due, tutti dello stesso tipo, o una lista .att di almeno due run.",
        "FILE...");
}

} // namespace

int ComandoRuns(const QStringList& argomenti)
{
    QCommandLineParser parser;
    AggiungiOpzioni(parser);
    if (const auto uscita = AnalizzaAiutoEVersione(parser, argomenti))
        return *uscita;
    if (const auto uscita =
            ControllaUniche(parser, {"summary", "confidence", "tolerance", "decimal-separator"}))
        return *uscita;
    // The files' format and kinds are the door's to judge, as for every command; a file that holds
    // no run of its own besides needs company.
    const QStringList file = parser.positionalArguments();
    if (file.isEmpty())
        return ErroreUso(parser, QStringLiteral("Manca il file da importare."));
    if (const auto uscita = ControllaNomeLetto(parser))
        return *uscita;
    if (file.size() < 2 && !NomeDiLista(PercorsoLocale(file.front())))
        return ErroreUso(parser, QStringLiteral("Servono almeno due file di run."));

    OpzioniRun opzioniRun;
    if (const auto uscita = LeggiOpzioniRun(parser, opzioniRun))
        return *uscita;
    char separatore = '.';
    if (const auto uscita = LeggiSeparatore(parser, separatore))
        return *uscita;

    const QString uscita = parser.isSet("summary") ? PercorsoAssoluto(parser.value("summary")) : QString();
    // The output must never replace one of the runs it was computed from.
    const QString destinazione = QFileInfo(uscita).canonicalFilePath();
    if (!destinazione.isEmpty())
        for (const QString& uno : file)
            if (QFileInfo(uno).canonicalFilePath() == destinazione)
                return ErroreUso(parser, QStringLiteral("--summary indica uno dei file dei run."));

    std::vector<std::string> percorsi;
    for (const QString& uno : file)
        percorsi.push_back(PercorsoLocale(PercorsoAssoluto(uno)));
    return EseguiRiportando([&] {
        // The statistics are those that the summary of several runs holds.
        const FileDaImportare daImportare = Riconosci(percorsi, std::nullopt);
        opzioniRun.soloRiepiloghi = true;
        const Griglie griglie = Importa(daImportare, separatore, opzioniRun);
        StampaNota(griglie);
        if (griglie.numeroRun < 2)
            throw Errore("La lista ha un solo run: le statistiche tra i run ne vogliono almeno due.");
        const Griglia statistiche = TabellaStatisticheRun(griglie, daImportare.formato->tipo);
        if (uscita.isEmpty())
            StampaTabella(statistiche);
        else
            ScriviGriglia(statistiche, PercorsoLocale(uscita), "Statistiche", separatore);
    });
}

} // namespace marvento::cli
