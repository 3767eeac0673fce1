// marvento-cli compare: scenarios side by side, each one file, the files of its runs or a result
// list; the first is the base. The table of the differences and their significance, the rows
// missing from some scenario apart, and the summing-up.
#include "Comandi.h"

#include "Comune.h"
#include "analisi/Scenari.h"
#include "testo/Errore.h"
#include "uscite/CartellaExcel.h"
#include "uscite/Esportazione.h"

#include <QFileInfo>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace marvento::cli {

namespace {

// One --scenario value after parsing: the name, given before '=' or derived from the files, and
// the absolute local paths of its files, of which there is at least one.
struct ScenarioDato
{
    std::string nome;
    std::vector<std::string> file;
};

// Everything Analizza gathers before any file is read. The two output paths are absolute; an empty
// riepilogo means the comparison is printed, and an empty cartella means no workbook.
struct OpzioniScenari
{
    std::vector<ScenarioDato> scenari;
    std::string riepilogo; // empty: printed
    std::string cartella;  // empty: none
    OpzioniRun run;
    char separatore = '.';
};

void AggiungiOpzioni(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        "Confronta due o piu' scenari dello stesso tipo (ognuno un file .mes o .rsz, i file dei suoi run o "
        "una lista .att); il primo e' la base. Per ogni misura o sezione presente in tutti: il valore di "
        "ogni scenario, la differenza dalla base (anche in %), il test di Welch sulle medie dei run (p, "
        "intervallo di confidenza, \"Significativa\"); le righe assenti da qualche scenario a parte.");
    AggiungiAiutoEVersione(parser);
    parser.addOption({"scenario",
                      "Uno scenario: NOME=FILE[,FILE...], o solo i file (il nome e' allora quello del file o "
                      "della sua cartella). Si ripete, almeno due volte.",
                      "SCENARIO"});
    parser.addOption(
        {"summary",
         "Salva il confronto in OUT (testo tabulato; cartella di lavoro di Excel se OUT finisce in .xlsx).",
         "OUT"});
    parser.addOption(
        {"workbook", "Salva il confronto e le righe a parte come cartella di lavoro di Excel.", "OUT"});
    AggiungiOpzioniRun(parser);
    AggiungiSeparatore(parser);
}

// Each --scenario occurrence becomes one scenario in command-line order, so the first one given is
// the base. Text before the first '=' is the trimmed name; the rest is split on commas with empty
// pieces dropped. For example, "base=a.mes,,b.mes" gives the name "base" and the files a.mes and
// b.mes. Returns a usage exit code on failure and nullopt on success.
std::optional<int> LeggiScenari(const QCommandLineParser& parser, OpzioniScenari& opzioni)
{
    const auto assoluto = [](const QString& percorso) { return PercorsoLocale(PercorsoAssoluto(percorso)); };
    for (const QString& valore : parser.values("scenario")) {
        ScenarioDato scenario;
        QString file = valore;
        const int uguale = valore.indexOf(QLatin1Char('='));
        if (uguale >= 0) {
            // indexOf finds the first '=', so any later '=' stays part of the file list.
            scenario.nome = valore.left(uguale).trimmed().toStdString();
            file = valore.mid(uguale + 1);
        }
        for (const QString& percorso : file.split(QLatin1Char(','), Qt::SkipEmptyParts))
            scenario.file.push_back(assoluto(percorso));
        if (scenario.file.empty())
            return ErroreUso(parser, QStringLiteral("Lo scenario \"%1\" non ha file.").arg(valore));
        // An empty name, as from "=a.mes" or " =a.mes" after trimming, also falls back to the name
        // that NomeScenario derives from the files.
        if (scenario.nome.empty())
            scenario.nome = NomeScenario(scenario.file);
        opzioni.scenari.push_back(std::move(scenario));
    }
    // With fewer than two scenarios there is nothing to compare against the base.
    if (opzioni.scenari.size() < 2)
        return ErroreUso(parser, QStringLiteral("Servono almeno due --scenario."));
    return std::nullopt;
}

// The checks run in a fixed order, and the first failure's exit code is returned. Positional files
// are refused because files are taken only through --scenario.
std::optional<int> Analizza(QCommandLineParser& parser, const QStringList& argomenti, OpzioniScenari& opzioni)
{
    if (const auto uscita = AnalizzaAiutoEVersione(parser, argomenti))
        return uscita;
    if (const auto uscita =
            ControllaUniche(parser, {"summary", "workbook", "confidence", "tolerance", "decimal-separator"}))
        return uscita;
    if (!parser.positionalArguments().isEmpty())
        return ErroreUso(parser, QStringLiteral("I file si danno con --scenario NOME=FILE[,FILE...]."));
    if (const auto uscita = LeggiScenari(parser, opzioni))
        return uscita;
    if (parser.isSet("summary"))
        opzioni.riepilogo = PercorsoLocale(PercorsoAssoluto(parser.value("summary")));
    if (parser.isSet("workbook")) {
        opzioni.cartella = PercorsoLocale(PercorsoAssoluto(parser.value("workbook")));
        if (!NomeCartellaExcel(opzioni.cartella))
            return ErroreUso(parser, QStringLiteral("--workbook deve finire in .xlsx."));
    }
    // An output path is refused when it resolves to the same existing file as any scenario input.
    // A missing path has an empty canonical path, and the exists test keeps a missing output from
    // matching a missing input on those empty strings.
    for (const ScenarioDato& scenario : opzioni.scenari)
        for (const std::string& file : scenario.file)
            for (const std::string* uscita : {&opzioni.riepilogo, &opzioni.cartella})
                if (!uscita->empty() &&
                    QFileInfo(QString::fromStdString(*uscita)).canonicalFilePath() ==
                        QFileInfo(QString::fromStdString(file)).canonicalFilePath() &&
                    QFileInfo::exists(QString::fromStdString(*uscita)))
                    return ErroreUso(
                        parser, QStringLiteral("--summary e --workbook non possono indicare un file letto."));
    // Only a literal comparison is made here; both paths were already made absolute above.
    if (!opzioni.riepilogo.empty() && opzioni.riepilogo == opzioni.cartella)
        return ErroreUso(parser, QStringLiteral("--summary e --workbook indicano lo stesso file."));
    if (const auto uscita = LeggiOpzioniRun(parser, opzioni.run))
        return uscita;
    // The separator is read last, and its result, nullopt or an exit code, becomes the function's.
    return LeggiSeparatore(parser, opzioni.separatore);
}

// --summary picks its format from its name. A .xlsx path gets the same two sheets as --workbook.
// Otherwise it is tab-separated text, with the apart rows joined after a CRLF only when there are
// any.
void Scrivi(const EsitoScenari& esito, const OpzioniScenari& opzioni)
{
    if (!opzioni.riepilogo.empty()) {
        if (NomeCartellaExcel(opzioni.riepilogo))
            ScriviCartellaExcel({{"Scenari", esito.confronto}, {"A parte", esito.soloIn}}, opzioni.riepilogo,
                                opzioni.separatore);
        else if (esito.soloIn.numeroRighe() == 0)
            ScriviTabulato(esito.confronto, opzioni.riepilogo);
        else
            ScriviFileIntero(opzioni.riepilogo,
                             TestoTabulato(esito.confronto) + "\r\n" + TestoTabulato(esito.soloIn));
    }
    if (!opzioni.cartella.empty())
        ScriviCartellaExcel({{"Scenari", esito.confronto}, {"A parte", esito.soloIn}}, opzioni.cartella,
                            opzioni.separatore);
    // Without --summary the comparison goes to standard output, followed by the apart rows after
    // an empty line only when there are any.
    if (opzioni.riepilogo.empty()) {
        StampaTabella(esito.confronto);
        if (esito.soloIn.numeroRighe() > 0) {
            std::cout << '\n';
            StampaTabella(esito.soloIn);
        }
    }
}

} // namespace

int ComandoScenari(const QStringList& argomenti)
{
    QCommandLineParser parser;
    AggiungiOpzioni(parser);
    OpzioniScenari opzioni;
    if (const auto uscita = Analizza(parser, argomenti, opzioni))
        return *uscita;
    // Every scenario is read before any comparison, and the first scenario's type is used for the
    // whole comparison.
    return EseguiRiportando([&] {
        std::vector<Scenario> scenari;
        for (const ScenarioDato& dato : opzioni.scenari)
            scenari.push_back(LeggiScenario(dato.nome, dato.file, opzioni.separatore, opzioni.run));
        const EsitoScenari esito =
            ConfrontaScenari(scenari, scenari.front().tipo, opzioni.run.confidenza, opzioni.separatore);
        Scrivi(esito, opzioni);
        const std::string riassunto =
            TestoEsitoScenari(esito, scenari, opzioni.run.confidenza, opzioni.separatore);
        // The summing-up always goes to standard output, after an extra newline when the table was
        // printed just above. A failed stream write is thrown as an Errore inside the
        // EseguiRiportando body rather than ignored.
        if (!(std::cout << (opzioni.riepilogo.empty() ? "\n" : "") << riassunto << '\n' << std::flush))
            throw Errore("Stream write error");
    });
}

} // namespace marvento::cli
