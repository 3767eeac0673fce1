// marvento-cli validate: the simulation (one file or the runs of a scenario) against the field
// data, as "Confronta con i rilievi..." in the summary's menu: the summary with the comparison's
// columns, the summing-up, and the chart of simulated against observed counts.
#include "Comandi.h"

#include "Comune.h"
#include "Disegni.h"
#include "analisi/ConfrontoRilievi.h"
#include "lettori/Rilievi.h"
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

// The validation's options after parsing. The simulation files, the field data and the three
// outputs are absolute local paths, and an empty output means it is not requested. The chart size
// defaults to 640x480, and the decimal separator defaults to '.' until LeggiSeparatore reads it.
struct OpzioniValida
{
    std::vector<std::string> file;
    std::string rilievi;
    std::string riepilogo; // empty: printed
    std::string casi;      // empty: none
    std::string png;       // empty: no chart
    QSize dimensione{640, 480};
    CriteriConfronto criteri;
    OpzioniRun run;
    char separatore = '.';
};

void AggiungiOpzioni(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        "Confronta la simulazione (un file .mes o .rsz, i run di uno scenario o una lista .att: allora la "
        "media sui run) "
        "con i rilievi come \"Confronta con i rilievi...\" nel menu del riepilogo: il riepilogo con le "
        "colonne del confronto (GEH dei conteggi, velocita' o tempi entro la tolleranza, esito), poi il "
        "riassunto; senza --summary stampa il riepilogo.");
    AggiungiAiutoEVersione(parser);
    parser.addOption({"observed",
                      "Il file dei rilievi: testo separato da punto e virgola, tabulazione o virgola.",
                      "FIELD"});
    parser.addOption(
        {"summary",
         "Salva il riepilogo in OUT (testo tabulato; cartella di lavoro di Excel se OUT finisce in .xlsx).",
         "OUT"});
    parser.addOption(
        {"cases",
         "Salva i casi (misura o sezione e intervallo, flussi orari, GEH) in OUT (testo tabulato; "
         "cartella di lavoro di Excel se OUT finisce in .xlsx).",
         "OUT"});
    parser.addOption({"png", "Salva il grafico dei veicoli simulati e rilevati in OUT (.png).", "OUT"});
    // Only "own" and "fhwa" are accepted, as LeggiCriteri checks; "own" is the default.
    parser.addOption(
        {"criteria",
         "I criteri: own (le soglie delle opzioni seguenti, predefinito) o fhwa (la tabella della "
         "FHWA, Traffic Analysis Toolbox vol. III, usata anche da TAG M3.1).",
         "GUIDA", "own"});
    AggiungiDimensione(parser, "640x480");
    parser.addOption({"geh-threshold", "Soglia del GEH (predefinita 5).", "GEH", "5"});
    parser.addOption(
        {"geh-share", "Quota dei casi sotto la soglia richiesta, in % (predefinita 85).", "PERCENTO", "85"});
    parser.addOption({"time-tolerance",
                      "Tolleranza di velocita' e tempi, in % del valore rilevato (predefinita 15).",
                      "PERCENTO", "15"});
    parser.addOption({"time-tolerance-seconds",
                      "Tolleranza dei tempi di percorrenza in secondi, quando e' maggiore (predefinita 60).",
                      "SECONDI", "60"});
    AggiungiOpzioniRun(parser);
    AggiungiSeparatore(parser);
    parser.addPositionalArgument("FILE",
                                 QString::fromStdString("Il file della simulazione (" + EstensioniLette() +
                                                        "), o i run di uno scenario."),
                                 "FILE...");
}

// The criteria: the FHWA table, or each a number in its range.
std::optional<int> LeggiCriteri(const QCommandLineParser& parser, CriteriConfronto& criteri)
{
    // With fhwa, the whole CriteriConfronto is replaced by CriteriFhwa, and an explicitly set
    // threshold option is a usage error rather than being silently ignored.
    const QString guida = parser.value("criteria");
    if (guida == QStringLiteral("fhwa")) {
        for (const char* soglia : {"geh-threshold", "geh-share", "time-tolerance", "time-tolerance-seconds"})
            if (parser.isSet(soglia))
                return ErroreUso(parser,
                                 QStringLiteral("Con --criteria fhwa le soglie sono quelle della tabella: "
                                                "--%1 non si indica.")
                                     .arg(QString::fromUtf8(soglia)));
        criteri = CriteriFhwa();
        return std::nullopt;
    }
    if (guida != QStringLiteral("own"))
        return ErroreUso(parser, QStringLiteral("--criteria vale own o fhwa."));
    // One entry per own threshold: the option name, the field of criteri it fills, its range and
    // its message. minimoEscluso makes the lower bound strict, so a GEH threshold of 0 is refused
    // while a share or tolerance of 0 is accepted. For example, --geh-share 100 passes and 100.5
    // fails.
    const struct
    {
        const char* nome;
        double* valore;
        double minimo;
        double massimo;
        bool minimoEscluso;
        const char* problema;
    } voci[] = {
        {"geh-threshold", &criteri.sogliaGeh, 0, 1e6, true, "La soglia del GEH deve essere maggiore di 0."},
        {"geh-share", &criteri.quotaMinima, 0, 100, false, "La quota di --geh-share va da 0 a 100."},
        {"time-tolerance", &criteri.tolleranzaPercento, 0, 1e6, false,
         "La tolleranza in % non puo' essere negativa."},
        {"time-tolerance-seconds", &criteri.tolleranzaSecondi, 0, 1e9, false,
         "La tolleranza in secondi non puo' essere negativa."},
    };
    for (const auto& voce : voci) {
        // Each value, typed or default, goes through NumeroOpzione. An unreadable number fails the
        // same way as one out of range, with that entry's message.
        const std::optional<double> valore = NumeroOpzione(parser.value(voce.nome));
        if (!valore || *valore > voce.massimo || *valore < voce.minimo ||
            (voce.minimoEscluso && *valore <= voce.minimo))
            return ErroreUso(parser, QString::fromUtf8(voce.problema));
        *voce.valore = *valore;
    }
    return std::nullopt;
}

// No output may replace a file it is computed from, nor the other output.
std::optional<int> ControllaUscite(const QCommandLineParser& parser, const OpzioniValida& opzioni)
{
    // The field-data file counts as an input alongside the simulation files, so no output may
    // replace it either.
    std::vector<std::string> ingressi = opzioni.file;
    ingressi.push_back(opzioni.rilievi);
    // Two paths are the same when they are equal as text, or when the first resolves to an
    // existing file whose canonical path equals the second's. A first path that does not exist yet
    // has an empty canonical path, so it matches only as text.
    const auto stesso = [](const std::string& a, const std::string& b) {
        const QString ca = QFileInfo(QString::fromStdString(a)).canonicalFilePath();
        return a == b || (!ca.isEmpty() && ca == QFileInfo(QString::fromStdString(b)).canonicalFilePath());
    };
    const std::string* uscite[] = {&opzioni.riepilogo, &opzioni.png, &opzioni.casi};
    for (const std::string* uscita : uscite)
        for (const std::string& ingresso : ingressi)
            if (!uscita->empty() && stesso(*uscita, ingresso))
                return ErroreUso(parser,
                                 QStringLiteral("--summary e --png non possono indicare un file letto."));
    // Between outputs only textual equality is tested; Analizza has already made every path
    // absolute.
    if (!opzioni.png.empty() && opzioni.png == opzioni.riepilogo)
        return ErroreUso(parser, QStringLiteral("--summary e --png indicano lo stesso file."));
    if (!opzioni.casi.empty() && (opzioni.casi == opzioni.riepilogo || opzioni.casi == opzioni.png))
        return ErroreUso(parser, QStringLiteral("--cases indica lo stesso file di --summary o --png."));
    return std::nullopt;
}

// The order is needed: ControllaUscite compares paths only after all of them are made absolute,
// and the numeric options are read only once the paths pass. Returns nullopt when everything has
// been read.
std::optional<int> Analizza(QCommandLineParser& parser, const QStringList& argomenti, OpzioniValida& opzioni)
{
    if (const auto uscita = AnalizzaComuni(
            parser, argomenti,
            {"observed", "summary", "cases", "png", "size", "criteria", "geh-threshold", "geh-share",
             "time-tolerance", "time-tolerance-seconds", "confidence", "tolerance", "decimal-separator"}))
        return uscita;
    // --observed has no default value, so a missing one stops the analysis here.
    if (!parser.isSet("observed"))
        return ErroreUso(parser, QStringLiteral("Manca l'opzione --observed."));
    // A result list's kind is its table's, read with the import.
    if (const auto uscita = ControllaNomeLetto(parser))
        return uscita;
    const auto assoluto = [](const QString& percorso) { return PercorsoLocale(PercorsoAssoluto(percorso)); };
    for (const QString& file : parser.positionalArguments())
        opzioni.file.push_back(assoluto(file));
    // The field data path is made absolute like the simulation files, so ControllaUscite compares
    // like with like.
    opzioni.rilievi = assoluto(parser.value("observed"));
    if (parser.isSet("summary"))
        opzioni.riepilogo = assoluto(parser.value("summary"));
    if (parser.isSet("png"))
        opzioni.png = assoluto(parser.value("png"));
    if (parser.isSet("cases"))
        opzioni.casi = assoluto(parser.value("cases"));
    if (const auto uscita = ControllaUscite(parser, opzioni))
        return uscita;
    if (const auto uscita = LeggiDimensione(parser, opzioni.dimensione))
        return uscita;
    if (const auto uscita = LeggiCriteri(parser, opzioni.criteri))
        return uscita;
    if (const auto uscita = LeggiOpzioniRun(parser, opzioni.run))
        return uscita;
    return LeggiSeparatore(parser, opzioni.separatore);
}

} // namespace

int ComandoValida(const QStringList& argomenti)
{
    QCommandLineParser parser;
    AggiungiOpzioni(parser);
    OpzioniValida opzioni;
    if (const auto uscita = Analizza(parser, argomenti, opzioni))
        return *uscita;
    return EseguiRiportando([&] {
        // The kind of the input is recognised from the files themselves, not from any option, and
        // the rest of the comparison uses that kind.
        const FileDaImportare file = Riconosci(opzioni.file, std::nullopt);
        const Griglie griglie = Importa(file, opzioni.separatore, opzioni.run);
        StampaNota(griglie);
        const Rilievi rilievi = LeggiRilievi(opzioni.rilievi);
        // The comparison takes the import's table, summary and rows, the summary's current column
        // count and the recognised kind, together with the field data and the criteria.
        const EsitoConfronto esito = ConfrontaRilievi(griglie.tabella, griglie.riepilogo, griglie.righe,
                                                      griglie.riepilogo.numeroColonne(), file.formato->tipo,
                                                      rilievi, opzioni.criteri, opzioni.separatore);
        // The chart's image as the window saves it, encoded before any file is written.
        std::string immagine;
        // CaricaDisegni is called only when a chart is asked for. The bytes wait in immagine and
        // are written last, after the summary and the cases.
        if (!opzioni.png.empty())
            immagine =
                CaricaDisegni().confronto(ModelloGraficoConfronto(esito, opzioni.criteri, opzioni.separatore),
                                          opzioni.dimensione, opzioni.separatore, opzioni.png);
        // Both grids are built whatever the outputs. criteri reaches only the summary file; casi
        // reaches the summary file and --cases. When the summary is printed, neither is printed.
        const Griglia criteri = GrigliaCriteri(esito, opzioni.separatore);
        const Griglia casi = GrigliaCasi(esito, opzioni.criteri, opzioni.separatore);
        // Without --summary only the comparison's summary is printed. With it, the summary file
        // also carries the criteria and the cases, as a workbook when NomeCartellaExcel accepts
        // the path.
        if (opzioni.riepilogo.empty())
            StampaTabella(esito.riepilogo);
        else
            ScriviRiepilogoConfronto(esito.riepilogo, criteri, casi, opzioni.riepilogo,
                                     NomeCartellaExcel(opzioni.riepilogo), opzioni.separatore);
        if (!opzioni.casi.empty())
            ScriviGriglia(casi, opzioni.casi, "Casi", opzioni.separatore);
        if (!opzioni.png.empty())
            ScriviFileIntero(opzioni.png, immagine);
        const std::string riassunto = TestoEsitoConfronto(esito, opzioni.criteri, opzioni.separatore);
        // The summing-up always goes to standard output, after an extra newline when the summary
        // was printed above. A failed stream write is thrown as an Errore.
        if (!(std::cout << (opzioni.riepilogo.empty() ? "\n" : "") << riassunto << '\n' << std::flush))
            throw Errore("Stream write error");
    });
}

} // namespace marvento::cli
