/*
 * Builds and reads the command-line options that the import and chart commands share, through
 * QCommandLineParser, and runs an import together with its outputs. Parsing goes from
 * AnalizzaImportazione through AnalizzaComuni, AnalizzaAiutoEVersione and ControllaUniche, then
 * resolves paths, rejects outputs that name the same file, and reads the run options and the
 * decimal separator. Each step returns an exit status to stop the command, or nullopt to let it go
 * on, and every usage error passes through ErroreUso. ImportaEScrivi imports under ConAvanzamento
 * and hands the grids to ScriviUscite, which checks every grid before any file is written, or
 * prints the summary as an aligned table when no output is named.
 */
#include "Comune.h"

#include "testo/Avanzamento.h"

#include "SeparatoreSistema.h"
#include "modello/Griglia.h"
#include "testo/Errore.h"
#include "uscite/CartellaExcel.h"
#include "uscite/Esportazione.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string_view>
#include <vector>

namespace marvento::cli {

namespace {

// The parser names only the program; the usage line also needs the command, which the dispatch
// guarantees to be the first argument. It goes before "[options]", translated as Qt translates it,
// which follows the program's name.
std::string TestoAiuto(const QCommandLineParser& parser)
{
    QString testo = parser.helpText();
    const QStringList argomenti = QCoreApplication::arguments();
    const QString opzioni = QLatin1Char(' ') + QCoreApplication::translate("QCommandLineParser", "[options]");
    // Example: "Usage: prog [options] FILE..." becomes "Usage: prog mes [options] FILE..." when
    // argomenti.at(1) is "mes". Without the marker, or without a command argument, the text is
    // returned unchanged.
    const int dove = testo.indexOf(opzioni);
    if (dove >= 0 && argomenti.size() > 1)
        testo.insert(dove, QLatin1Char(' ') + argomenti.at(1));
    return testo.toStdString();
}

} // namespace

void AggiungiAiutoEVersione(QCommandLineParser& parser)
{
    // The names of QCommandLineParser::addHelpOption and addVersionOption, with descriptions of our
    // own: Qt's Italian catalogue has none for its help option.
    parser.addOption({{
#ifdef _WIN32
                          "?",
#endif
                          "h", "help"},
                      "Mostra l'aiuto sulle opzioni."});
    // Qt's --help-all would list Qt's own options, which no command takes: it shows the same help
    // and is not listed.
    QCommandLineOption aiutoCompleto(QStringLiteral("help-all"));
    // Hidden from the help but still registered, so the parser accepts --help-all instead of
    // failing on an unknown option.
    aiutoCompleto.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(aiutoCompleto);
    parser.addOption({{"v", "version"}, "Mostra le informazioni sulla versione."});
}

void AggiungiSeparatore(QCommandLineParser& parser)
{
    parser.addOption({"decimal-separator",
                      "Separatore decimale, \",\" o \".\" (senza: quello delle impostazioni locali).",
                      "SEP"});
}

void AggiungiOpzioniRun(QCommandLineParser& parser)
{
    // The fourth field is a default value, so parser.value("confidence") returns "0.95" when the
    // option is absent, and LeggiOpzioniRun always has text to read.
    parser.addOption({"confidence",
                      "Con piu' run: livello di confidenza dell'intervallo, tra 0 e 1 (predefinito 0.95).",
                      "LIVELLO", "0.95"});
    parser.addOption({"tolerance",
                      "Con piu' run: semiampiezza ammessa come frazione della media (predefinita 0.05).",
                      "FRAZIONE", "0.05"});
}

std::optional<double> NumeroOpzione(QString testo)
{
    // Any comma becomes a point, and the C locale then reads the text whatever the user's locale
    // is. "0,9" is read as 0.9, while "1,000.5" turns into "1.000.5", which is rejected.
    testo.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double valore = QLocale::c().toDouble(testo.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return valore;
}

std::optional<int> ControllaNomeLetto(const QCommandLineParser& parser)
{
    // This needs at least one positional argument, which AnalizzaComuni checks, because front() on
    // an empty list is undefined.
    const QString primo = parser.positionalArguments().front();
    if (!NomeLetto(PercorsoLocale(primo)))
        return ErroreUso(parser, QString::fromStdString(MessaggioFileNonLetto(PercorsoLocale(primo)) + "."));
    return std::nullopt;
}

std::optional<int> LeggiOpzioniRun(const QCommandLineParser& parser, OpzioniRun& opzioni)
{
    const std::optional<double> confidenza = NumeroOpzione(parser.value("confidence"));
    // The check is written as a negation, so NaN fails too, since every comparison with NaN is
    // false. Both 0 and 1 are rejected because the bounds are exclusive.
    if (!confidenza || !(*confidenza > 0.0 && *confidenza < 1.0))
        return ErroreUso(parser, QStringLiteral("Il livello di confidenza deve essere compreso tra 0 e 1."));
    const std::optional<double> tolleranza = NumeroOpzione(parser.value("tolerance"));
    // NaN fails the negated comparison and infinity fails isfinite. There is no upper bound, so
    // 1.5 is accepted while 0 is not.
    if (!tolleranza || !(*tolleranza > 0.0) || !std::isfinite(*tolleranza))
        return ErroreUso(parser, QStringLiteral("La tolleranza deve essere maggiore di 0."));
    // The values are stored only after both have passed, so opzioni is left untouched on any
    // error.
    opzioni.confidenza = *confidenza;
    opzioni.tolleranza = *tolleranza;
    return std::nullopt;
}

int ErroreUso(const QCommandLineParser& parser, const QString& problema)
{
    // The problem comes first, then the full help with the command inserted. The help goes to
    // stderr, unlike the --help path, which prints to stdout.
    std::cerr << problema.toStdString() << '\n' << TestoAiuto(parser);
    return kUscitaUso;
}

std::optional<int> AnalizzaAiutoEVersione(QCommandLineParser& parser, const QStringList& argomenti)
{
    // parse fails on an unknown option or on an option that lacks its value, and errorText then
    // names the cause.
    if (!parser.parse(argomenti))
        return ErroreUso(parser, parser.errorText());
    // Both options end the command with status 0 before any FILE check. For example, "mes --help"
    // with no file prints the help instead of an error.
    if (parser.isSet("help") || parser.isSet("help-all")) {
        std::cout << TestoAiuto(parser);
        return kUscitaRiuscita;
    }
    if (parser.isSet("version")) {
        std::cout << QCoreApplication::applicationName().toStdString() << ' '
                  << QCoreApplication::applicationVersion().toStdString() << '\n';
        return kUscitaRiuscita;
    }
    return std::nullopt;
}

std::optional<int> ControllaUniche(const QCommandLineParser& parser, std::initializer_list<const char*> nomi)
{
    // values() lists every occurrence of the option. For example, "--detail a --detail b" gives
    // two values and is reported, instead of b silently winning.
    for (const char* nome : nomi)
        if (parser.values(nome).size() > 1)
            return ErroreUso(parser, QStringLiteral("L'opzione --%1 e' data piu' volte.").arg(nome));
    return std::nullopt;
}

std::optional<int> AnalizzaComuni(QCommandLineParser& parser, const QStringList& argomenti,
                                  std::initializer_list<const char*> opzioniUniche)
{
    // Help and version come before the FILE check, so either one works without naming a file.
    if (const auto uscita = AnalizzaAiutoEVersione(parser, argomenti))
        return uscita;
    if (parser.positionalArguments().isEmpty())
        return ErroreUso(parser, QStringLiteral("Manca il file da importare."));
    return ControllaUniche(parser, opzioniUniche);
}

std::optional<int> LeggiSeparatore(const QCommandLineParser& parser, char& separatore)
{
    // When the option is absent, the system's separator is used; the option's value is read only
    // when it is given.
    if (!parser.isSet("decimal-separator")) {
        separatore = SeparatoreDecimaleDiSistema();
        return std::nullopt;
    }
    const QString testo = parser.value("decimal-separator");
    if (testo != QLatin1String(",") && testo != QLatin1String("."))
        return ErroreUso(parser, QStringLiteral("Il separatore decimale deve essere \",\" o \".\"."));
    // The test above leaves exactly one character, so front() always has one to read.
    separatore = testo.front().toLatin1();
    return std::nullopt;
}

QString PercorsoAssoluto(const QString& percorso)
{
    // absoluteFilePath puts the working folder in front of a relative path. The separators are
    // then converted to the platform's own.
    return QDir::toNativeSeparators(QFileInfo(percorso).absoluteFilePath());
}

std::string PercorsoLocale(const QString& percorso)
{
    // toStdString encodes as UTF-8.
    return percorso.toStdString();
}

void AggiungiOpzioniImportazione(QCommandLineParser& parser)
{
    AggiungiAiutoEVersione(parser);
    parser.addOption({"detail",
                      "Salva la tabella di dettaglio in OUT (testo tabulato; cartella di lavoro di Excel se "
                      "OUT finisce in .xlsx).",
                      "OUT"});
    parser.addOption(
        {"summary",
         "Salva il riepilogo in OUT (testo tabulato; cartella di lavoro di Excel se OUT finisce in .xlsx).",
         "OUT"});
    parser.addOption({"workbook",
                      "Salva tabella e riepilogo come i fogli \"Tabella\" e \"Riepilogo\" di una cartella di "
                      "lavoro di Excel in OUT.",
                      "OUT.xlsx"});
    AggiungiOpzioniRun(parser);
    AggiungiSeparatore(parser);
    parser.addOption(
        {"progress", "Mostra su standard error l'avanzamento dell'importazione e dei salvataggi."});
    // The third field is the syntax shown in the usage line, which lets the argument repeat.
    parser.addPositionalArgument("FILE",
                                 "Il file da importare, o i run di uno scenario (un file per seme) "
                                 "in una sola tabella.",
                                 "FILE...");
}

std::optional<int> AnalizzaImportazione(QCommandLineParser& parser, const QStringList& argomenti,
                                        OpzioniImportazione& opzioni)
{
    if (const auto uscita =
            AnalizzaComuni(parser, argomenti,
                           {"detail", "summary", "workbook", "confidence", "tolerance", "decimal-separator"}))
        return uscita;
    // Outputs are compared as absolute text, so "out.txt" given once relative and once with its
    // full path counts as the same file.
    const auto assoluto = [](const QString& percorso) { return PercorsoLocale(PercorsoAssoluto(percorso)); };
    for (const QString& file : parser.positionalArguments())
        opzioni.file.push_back(assoluto(file));
    if (parser.isSet("detail"))
        opzioni.dettaglio = assoluto(parser.value("detail"));
    if (parser.isSet("summary"))
        opzioni.riepilogo = assoluto(parser.value("summary"));
    if (parser.isSet("workbook"))
        opzioni.cartella = assoluto(parser.value("workbook"));
    // The struct holds references into opzioni, so it reads the paths just assigned above.
    const struct
    {
        const std::string& a;
        const std::string& b;
        const char* problema;
    } coppie[] = {{opzioni.dettaglio, opzioni.riepilogo, "--detail e --summary indicano lo stesso file."},
                  {opzioni.dettaglio, opzioni.cartella, "--detail e --workbook indicano lo stesso file."},
                  {opzioni.riepilogo, opzioni.cartella, "--summary e --workbook indicano lo stesso file."}};
    for (const auto& coppia : coppie)
        if (!coppia.a.empty() && coppia.a == coppia.b)
            return ErroreUso(parser, QString::fromUtf8(coppia.problema));
    // The run options are read after the paths, so a duplicate output is reported before a bad
    // --confidence.
    if (const auto uscita = LeggiOpzioniRun(parser, opzioni.run))
        return uscita;
    opzioni.avanzamento = parser.isSet("progress");
    // The separator is read last, and its result is the whole function's result.
    return LeggiSeparatore(parser, opzioni.separatore);
}

namespace {

// The check that the export of a grid to this file makes before it touches the file.
void ControllaUscita(const Griglia& griglia, const std::string& percorso)
{
    // This takes the same branch on the name as ScriviGriglia, so each file gets the check that
    // matches the writer it will get.
    if (NomeCartellaExcel(percorso))
        ControllaFoglioExcel(griglia);
    else
        griglia.intestazione(0); // a grid without columns cannot be exported
}

} // namespace

void ScriviGriglia(const Griglia& griglia, const std::string& percorso, const char* nomeFoglio,
                   char separatore)
{
    // The separator reaches only the workbook writer, and the tab-delimited text is written
    // without it.
    if (NomeCartellaExcel(percorso))
        ScriviCartellaExcel({{nomeFoglio, griglia}}, percorso, separatore);
    else
        ScriviTabulato(griglia, percorso);
}

void ScriviUscite(const OpzioniImportazione& opzioni, const Griglie& griglie, TipoFile tipo)
{
    // Printed, the summary keeps its columns; the row labels are the window's, not a column of it.
    const bool suFile = !(opzioni.dettaglio.empty() && opzioni.riepilogo.empty() && opzioni.cartella.empty());
    const std::optional<Griglia> conNomi =
        suFile ? RiepilogoConNomi(griglie.riepilogo, griglie.righe, tipo, griglie.numeroRun > 1)
               : std::nullopt;
    // When RiepilogoConNomi gives no grid, or nothing goes to a file, the plain summary is used.
    // conNomi outlives the call because it is a local of this function.
    ScriviUscite(opzioni, griglie.tabella, conNomi ? *conNomi : griglie.riepilogo);
}

void ScriviUscite(const OpzioniImportazione& opzioni, const Griglia& tabella, const Griglia& riepilogo)
{
    if (opzioni.dettaglio.empty() && opzioni.riepilogo.empty() && opzioni.cartella.empty()) {
        StampaTabella(riepilogo);
        return;
    }
    // Every grid checked first: a grid that cannot be exported (no columns, too large for a sheet)
    // must not leave another file written.
    if (!opzioni.dettaglio.empty())
        ControllaUscita(tabella, opzioni.dettaglio);
    if (!opzioni.riepilogo.empty())
        ControllaUscita(riepilogo, opzioni.riepilogo);
    if (!opzioni.cartella.empty()) {
        ControllaFoglioExcel(tabella);
        ControllaFoglioExcel(riepilogo);
    }
    // Each output an equal part of the progress.
    const int uscite = !opzioni.dettaglio.empty() + !opzioni.riepilogo.empty() + !opzioni.cartella.empty();
    int fatte = 0;
    // Each call advances fatte, so the parts follow the order in which the outputs are written.
    const auto parte = [&]() {
        ++fatte;
        return TrattoAvanzamento(static_cast<double>(fatte - 1) / uscite,
                                 static_cast<double>(fatte) / uscite);
    };
    if (!opzioni.dettaglio.empty()) {
        // The part is held in a named local so that it lives until the write returns.
        const TrattoAvanzamento tratto = parte();
        ScriviGriglia(tabella, opzioni.dettaglio, "Tabella", opzioni.separatore);
    }
    if (!opzioni.riepilogo.empty()) {
        const TrattoAvanzamento tratto = parte();
        ScriviGriglia(riepilogo, opzioni.riepilogo, "Riepilogo", opzioni.separatore);
    }
    if (!opzioni.cartella.empty()) {
        const TrattoAvanzamento tratto = parte();
        // The workbook gets both grids in one file, with the sheets in this order.
        ScriviCartellaExcel({{"Tabella", tabella}, {"Riepilogo", riepilogo}}, opzioni.cartella,
                            opzioni.separatore);
    }
}

namespace {

// --progress: every whole percent gained, once, from whichever thread reaches it first.
class AvanzamentoSuErrori final : public Avanzamento
{
  public:
    // Only the pointer is stored, so fase must outlive the object.
    explicit AvanzamentoSuErrori(const char* fase) : fase_(fase) {}

    void avanza(double frazione) override
    {
        // The fraction is truncated, not rounded: 0.999 gives 99, and only 1.0 gives 100.
        const int percento = static_cast<int>(frazione * 100.0);
        int ultimo = ultimo_.load();
        // A failed compare_exchange_weak reloads ultimo, and the loop stops once another thread
        // has reached this percent or more. When two threads both report 42 after 41, one wins and
        // prints while the other finds 42 and stops. A spurious failure simply retries.
        while (percento > ultimo)
            if (ultimo_.compare_exchange_weak(ultimo, percento)) {
                std::fprintf(stderr, "%s %d%%\n", fase_, percento);
                std::fflush(stderr);
                break;
            }
    }

    // This reporter never asks the work to stop.
    bool annullato() const override { return false; }

    void fine() { avanza(1.0); }

  private:
    const char* fase_;
    // Starting at -1 lets the first call, at 0 %, print its line.
    std::atomic<int> ultimo_{-1};
};

} // namespace

void ConAvanzamento(bool attivo, const char* fase, const std::function<void()>& lavoro)
{
    // When inactive, no reporter is made, so nothing is printed.
    if (!attivo) {
        lavoro();
        return;
    }
    AvanzamentoSuErrori avanzamento(fase);
    // The activation lasts to the end of the function, covering lavoro and the final 100 %.
    const AvanzamentoAttivo attivato(avanzamento);
    // The 0 % line appears before the work starts, even if the work never reports.
    avanzamento.avanza(0.0);
    lavoro();
    // This runs only when lavoro returns, so an exception leaves the 100 % line unprinted.
    avanzamento.fine();
}

void ImportaEScrivi(const OpzioniImportazione& opzioni, TipoFile tipo)
{
    Griglie griglie;
    ConAvanzamento(opzioni.avanzamento, "importazione",
                   [&] { griglie = ImportaFile(opzioni.file, tipo, opzioni.separatore, opzioni.run); });
    // The note is printed between the two phases, after the import has finished.
    StampaNota(griglie);
    // Saving progress is shown only when files are written, so a printed table is not mixed with
    // progress lines.
    ConAvanzamento(opzioni.avanzamento && (!opzioni.dettaglio.empty() || !opzioni.riepilogo.empty() ||
                                           !opzioni.cartella.empty()),
                   "salvataggio", [&] { ScriviUscite(opzioni, griglie, tipo); });
    // The grids stay until the program ends, which gives their memory back at once: freeing a
    // table of thousands of columns one buffer at a time would only make the tool end later.
    static Griglie* const tenute = new Griglie();
    *tenute = std::move(griglie);
}

namespace {

// Characters, not bytes, so that a label with accents keeps its column straight.
std::size_t Larghezza(std::string_view testo)
{
    // Continuation bytes of UTF-8 (10xxxxxx) are not counted. For example, "perché" is 7 bytes
    // wide and counts 6.
    return static_cast<std::size_t>(std::count_if(
        testo.begin(), testo.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u; }));
}

bool Numerico(std::string_view testo)
{
    // This is a test on characters only, so "1.5" and "-" both pass, while "1e5" and "nan" do not.
    return !testo.empty() && testo.find_first_not_of("0123456789+-.,") == std::string_view::npos;
}

std::string TabellaAllineata(const Griglia& griglia)
{
    const int colonne = griglia.numeroColonne();
    const int righe = griglia.numeroRighe();
    std::vector<std::size_t> larghezze(static_cast<std::size_t>(colonne), 0);
    // A column is aligned right unless a non-empty cell is not numeric or the column has no
    // content at all. The header never decides.
    std::vector<bool> aDestra(static_cast<std::size_t>(colonne), true);
    for (int c = 0; c < colonne; ++c) {
        const auto i = static_cast<std::size_t>(c);
        larghezze[i] = Larghezza(griglia.intestazione(c));
        bool qualcosa = false;
        for (int r = 0; r < righe; ++r) {
            const std::string_view cella = griglia.cella(c, r);
            larghezze[i] = std::max(larghezze[i], Larghezza(cella));
            if (!cella.empty()) {
                qualcosa = true;
                if (!Numerico(cella))
                    aDestra[i] = false;
            }
        }
        if (!qualcosa)
            aDestra[i] = false;
    }

    std::string testo;
    const auto riga = [&](const std::function<std::string_view(int)>& cella) {
        std::string linea;
        for (int c = 0; c < colonne; ++c) {
            const auto i = static_cast<std::size_t>(c);
            const std::string_view t = cella(c);
            // larghezze already holds the widest of these same texts, so the subtraction cannot
            // wrap.
            const std::string spazi(larghezze[i] - Larghezza(t), ' ');
            if (c > 0)
                linea += "  ";
            linea += aDestra[i] ? spazi + std::string(t) : std::string(t) + spazi;
        }
        // Trailing padding is removed. On a line of spaces alone, npos + 1 wraps to 0 and the
        // whole line is erased.
        linea.erase(linea.find_last_not_of(' ') + 1);
        testo += linea;
        testo += '\n';
    };
    // The header row comes first, padded like the cells.
    riga([&](int c) { return std::string_view(griglia.intestazione(c)); });
    for (int r = 0; r < righe; ++r)
        riga([&](int c) { return griglia.cella(c, r); });
    return testo;
}

} // namespace

void StampaTabella(const Griglia& griglia)
{
    // A full disk must not pass for a table printed.
    if (!(std::cout << TabellaAllineata(griglia) << std::flush))
        throw Errore("Stream write error");
}

void AggiungiDimensione(QCommandLineParser& parser, const char* predefinita)
{
    // No default value is registered, so the default appears only in the help and isSet tells
    // whether the user gave a size.
    parser.addOption({"size",
                      QStringLiteral("Dimensione del grafico in pixel (predefinita %1).").arg(predefinita),
                      "WxH"});
}

std::optional<int> LeggiDimensione(const QCommandLineParser& parser, QSize& dimensione)
{
    if (!parser.isSet("size"))
        return std::nullopt;
    // The expression is compiled once. At most five digits keeps toInt within int's range, and the
    // range check below does the rest: "800x600" and "800X600" pass, "80x60" fails the range, and
    // a non-match becomes 0 and fails.
    static const QRegularExpression formato(QStringLiteral("^(\\d{1,5})[xX](\\d{1,5})$"));
    const QRegularExpressionMatch trovato = formato.match(parser.value("size"));
    const int larghezza = trovato.hasMatch() ? trovato.captured(1).toInt() : 0;
    const int altezza = trovato.hasMatch() ? trovato.captured(2).toInt() : 0;
    if (larghezza < 100 || altezza < 100 || larghezza > 10000 || altezza > 10000)
        return ErroreUso(parser, QStringLiteral("--size vuole LARGHEZZAxALTEZZA in pixel, da 100 a 10000."));
    // When --size is absent, dimensione keeps the caller's value, which serves as the default.
    dimensione = QSize(larghezza, altezza);
    return std::nullopt;
}

} // namespace marvento::cli
