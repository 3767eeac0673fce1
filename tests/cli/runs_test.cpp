// marvento-cli runs end to end, on small run files written here.
#include "../core/ListeProva.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Result of one run of the command-line tool: its exit status and everything it wrote to standard
// output and standard error.
struct Esito
{
    // Stays -1 when the process did not exit normally, for example when a signal ended it, so no
    // exit code from the tool can be mistaken for it.
    int codice = -1;
    std::string out;
    std::string err;
};

// Reads a whole file as raw bytes, so CRLF endings and Windows-1252 bytes come back unchanged; a
// missing file gives an empty string.
std::string Leggi(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream testo;
    // Streaming the rdbuf copies the whole file in one step; if the open failed, nothing is copied
    // and the result is empty.
    testo << in.rdbuf();
    return testo.str();
}

// Writes text in binary mode, so the CRLF line endings built by the helpers reach the disk exactly
// as written.
void Scrivi(const fs::path& file, const std::string& testo)
{
    std::ofstream out(file, std::ios::binary);
    out << testo;
    // ASSERT only leaves this helper, so a failed write is reported but the caller still goes on
    // with the path.
    ASSERT_TRUE(out.good()) << file;
}

// The cells of a tab-delimited export, line by line.
std::vector<std::vector<std::string>> Celle(const std::string& testo)
{
    // Splits on CRLF only; a lone LF stays inside a cell. A final CRLF ends the text without
    // adding an empty row, and a blank line in the middle becomes a row with one empty cell.
    std::vector<std::vector<std::string>> righe;
    std::size_t inizio = 0;
    while (inizio < testo.size()) {
        // When no CRLF is left, fine is npos, and substr below takes the rest of the text, because
        // the count is clamped to what remains.
        const std::size_t fine = testo.find("\r\n", inizio);
        const std::string riga = testo.substr(inizio, fine - inizio);
        std::vector<std::string> celle;
        std::size_t a = 0;
        // Every tab closes a cell, so "a\t\tb" gives three cells with an empty one in the middle.
        for (std::size_t b; (b = riga.find('\t', a)) != std::string::npos; a = b + 1)
            celle.push_back(riga.substr(a, b - a));
        // The text after the last tab is always pushed, so a line with no tab is a row of one
        // cell.
        celle.push_back(riga.substr(a));
        righe.push_back(celle);
        if (fine == std::string::npos)
            break;
        // Skips the two characters of the CRLF. When the text ends with CRLF, inizio reaches
        // testo.size() and the loop stops.
        inizio = fine + 2;
    }
    return righe;
}

// Returns the last non-empty line. The failure tests use it to check the final message on stderr,
// whatever comes before it.
std::string UltimaRiga(const std::string& testo)
{
    std::string t = testo;
    // Trailing CR and LF are stripped first, so "a\nb\r\n" gives "b" and not an empty string.
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r'))
        t.pop_back();
    const auto a = t.find_last_of('\n');
    // With no LF left, the whole trimmed text is a single line and is returned as it is.
    return a == std::string::npos ? t : t.substr(a + 1);
}

// Whitespace-separated words of each line, so that alignment does not matter.
std::vector<std::vector<std::string>> Parole(const std::string& testo)
{
    // Lines are split on LF. A CR left at the end of a line is whitespace to operator>>, so it
    // never ends up inside a word.
    std::vector<std::vector<std::string>> righe;
    std::istringstream in(testo);
    std::string riga;
    while (std::getline(in, riga)) {
        std::istringstream parole(riga);
        std::vector<std::string> una;
        for (std::string p; parole >> p;)
            una.push_back(p);
        // An empty line still adds an empty row, so row indices match the printed lines.
        righe.push_back(una);
    }
    return righe;
}

// Fixture that gives each test its own scratch folder and runs the tool with output captured to
// files there. The helpers write the input files the tool reads.
class Runs : public ::testing::Test
{
  protected:
    // The folder name joins the process id and the test name, so tests running at the same time in
    // other processes do not share files.
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        cartella_ =
            fs::temp_directory_path() / ("marvento-runs-" + std::to_string(::getpid()) + "-" + info->name());
        // Removing first clears anything left by an earlier process with the same id. The tests
        // then check that an output file is absent, and a leftover would spoil that check.
        fs::remove_all(cartella_);
        fs::create_directories(cartella_);
    }
    // Deletes every file the test and the tool wrote, the captured stdout and stderr included.
    void TearDown() override { fs::remove_all(cartella_); }

    // Runs the binary named by MARVENTO_CLI through the shell. Each argument is wrapped in single
    // quotes, so spaces in temporary paths survive. The subcommand defaults to runs.
    Esito Esegui(const std::vector<std::string>& argomenti, const std::string& sottocomando = "runs")
    {
        std::string comando = std::string("'") + MARVENTO_CLI + "' " + sottocomando;
        for (const std::string& a : argomenti)
            comando += " '" + a + "'";
        const fs::path out = cartella_ / "stdout.txt";
        const fs::path err = cartella_ / "stderr.txt";
        // Both streams go to fixed files in the folder, so each call overwrites the previous
        // capture. The result must be read before the next call.
        comando += " >'" + out.string() + "' 2>'" + err.string() + "'";
        const int stato = std::system(comando.c_str());
        Esito esito;
        // An exit code is available only for a normal exit. Otherwise codice is -1, and tests that
        // expect 0, 1 or 2 fail visibly.
        esito.codice = WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
        esito.out = Leggi(out);
        esito.err = Leggi(err);
        return esito;
    }

    // Writes a named input file in the scratch folder and returns its path as a string, ready to
    // pass as a command-line argument.
    std::string File(const std::string& nome, const std::string& testo)
    {
        const fs::path percorso = cartella_ / nome;
        Scrivi(percorso, testo);
        return percorso.string();
    }

    // A section-speed file laid out as the simulator writes it, in Italian or English; per
    // measurement (label, then per interval vehicles and speed), two intervals of 300 s.
    struct Misura
    {
        // Label written after the measurement's fixed prefix. The tool reads it back with a
        // leading space, as the expected outputs show (" 1").
        std::string etichetta;
        // Vehicles in the first and the second interval. A run with 0 in both intervals is one the
        // summaries count as having no valid speed.
        int veicoli[2];
        // Speeds kept as text and written verbatim, so the test chooses the exact decimal form
        // that appears in the file.
        const char* vel[2];
    };
    // Builds the file in CRLF lines: header, one declaration line per measurement, legend and
    // column headers, then data rows. The rows are grouped by interval, so all measurements of
    // 0-300 come before those of 300-600.
    std::string Mes(const std::string& nome, const std::vector<Misura>& misure, bool inglese = false)
    {
        std::string t = inglese
                            ? "Data Collection (Compiled Data)\r\n\r\nFile:     c:\\scenario\\prova.inp\r\n"
                              "Comment:  \r\nDate:     12 March 2024 10:00:00\r\n\r\n"
                            : "Rilievo dati (Dati compilati)\r\n\r\nFile:     c:\\scenario\\prova.inp\r\n"
                              "Commento: \r\nData:     12 marzo 2024 10:00:00\r\n\r\n";
        // Measurements are numbered from 1 in declaration order, and the data rows below use the
        // same numbers.
        for (std::size_t m = 0; m < misure.size(); ++m)
            t += (inglese ? "Measurement     " : "Misura     ") + std::to_string(m + 1) +
                 (inglese ? ": Data Collection Point(s) " : ": Sezione(i) di rilievo ") +
                 misure[m].etichetta + "\r\n";
        t += inglese
                 ? "\r\nMeasur.: Data Collection Number\r\nfrom: Start time of the Aggregation interval\r\n"
                   "to: End time of the Aggregation interval\r\nNumber Veh: Number of Vehicles\r\n"
                   "Speed: Speed [km/h]\r\n\r\n"
                   "Measur.;from;to;Number Veh;Speed\r\n       ;    ;  ;;Mean\r\n"
                   "       ;    ;  ;all veh. types;all veh. types\r\n"
                 : "\r\nMisura: Numero della misura\r\nda: Inizio dell'intervallo\r\na: Fine "
                   "dell'intervallo\r\n"
                   "Veicoli: Numero di veicoli\r\nVel: Velocita' [km/h]\r\n\r\n"
                   "Misura;da;a;Veicoli;Vel;\r\n      ;  ;  ;;Media;\r\n      ;  ;  ;tutti;tutti;\r\n";
        // The interval loop is the outer one. With two measurements the order is m1@0-300,
        // m2@0-300, m1@300-600, m2@300-600.
        for (int i = 0; i < 2; ++i)
            for (std::size_t m = 0; m < misure.size(); ++m)
                t += std::to_string(m + 1) + ";" + std::to_string(300 * i) + ";" +
                     std::to_string(300 * i + 300) + ";" + std::to_string(misure[m].veicoli[i]) + ";" +
                     misure[m].vel[i] + (inglese ? "\r\n" : ";\r\n");
        return File(nome, t);
    }

    // A travel-time file, in Italian or English: per section (length, then per interval time and
    // vehicles), two intervals.
    struct Tratta
    {
        // Section length as verbatim text. The travel-time summary echoes it unchanged, for
        // example "512.3".
        const char* lunghezza;
        // Travel time in each of the two intervals, as text. "0.0" together with zero vehicles
        // marks a run in which the section saw no vehicle.
        const char* tdp[2];
        int veicoli[2];
    };
    // Builds a travel-time file: one declaration line per section, then a time header and a class
    // header. Each section adds two columns to both headers, so their width grows with the number
    // of sections, followed by one data row per interval.
    std::string Rsz(const std::string& nome, const std::vector<Tratta>& tratte, bool inglese = false)
    {
        std::string t =
            inglese ? "\r\nTable of Travel Times\r\n\r\nFile:     c:\\scenario\\prova.inp\r\n"
                      "Comment:  \r\nDate:     12 March 2024 10:00:00\r\n\r\n"
                    : "\r\nTabella dei tempi di percorrenza\r\n\r\nFile:     c:\\scenario\\prova.inp\r\n"
                      "Commento: \r\nData:     12 marzo 2024 10:00:00\r\n\r\n";
        // Starts the two header lines. The loop below appends a time column and a vehicle column
        // for every section.
        std::string intestazione = inglese ? "  Time;" : "Intervallo;";
        std::string classi = inglese ? "  VehC;" : "  ClasseV;";
        for (std::size_t k = 0; k < tratte.size(); ++k) {
            t += (inglese ? "No.    " : "Num.    ") + std::to_string(k + 1) + " (Tratta " +
                 std::to_string(k + 1) +
                 (inglese ? "): from link 1 at   10.0 m to link 2 at   20.0 m, Distance  "
                          : "): da arco 1 a   10.0 m a arco 2 a   20.0 m, Distanza  ") +
                 tratte[k].lunghezza + " m\r\n";
            intestazione += inglese ? "  Trav;#Veh;" : "  TdP;Veic.;";
            classi += inglese ? "  All;;" : "  Tutti;;";
        }
        // The header lines are closed with fixed number and name rows before the data starts.
        t += "\r\n" + intestazione + "\r\n" + classi +
             (inglese ? "\r\n  No.:;\r\n Name;\r\n" : "\r\n  Num.:;\r\n Nome;\r\n");
        // Two data rows, labelled 600 and 1200. These are the interval ends that the observed
        // files in Validate refer to, such as "0-600" and "1200".
        for (int i = 0; i < 2; ++i) {
            t += "  " + std::to_string(600 * i + 600) + ";";
            for (const Tratta& tratta : tratte)
                t += " " + std::string(tratta.tdp[i]) + "; " + std::to_string(tratta.veicoli[i]) + ";";
            t += "\r\n";
        }
        return File(nome, t);
    }

    // Scratch folder of the current test. SetUp creates it and TearDown removes it.
    fs::path cartella_;
};

// Header of the speed summary. It is shared by the expectations, which then add only the data
// rows.
const char* const kIntestazioneMes =
    "Misura\tEtichetta\tRun validi\tVeicoli medi\tMedia\tDev. std\tMinimo\tMassimo\tSemiampiezza IC\t"
    "Run necessari\r\n";

// Three runs of two measurements. Measurement 1: 51, 48, 54 km/h (mean 51, s = 3,
// t(0.975, 2) * 3 / sqrt(3) = 7.4524). Measurement 2 saw no vehicle in run 2: 30 and 33 remain
// (mean 31.5, s = 2.1213, t(0.975, 1) * s / sqrt(2) = 19.0593).
TEST_F(Runs, SpeedRunsExportAndTable)
{
    // The third file has an upper-case extension, so this also checks that the extension is
    // matched without regard to case.
    const std::vector<std::string> file = {
        Mes("run1.mes", {{"1", {10, 10}, {"50.0", "52.0"}}, {"2", {5, 5}, {"30.0", "30.0"}}}),
        Mes("run2.mes", {{"1", {12, 8}, {"48.0", "48.0"}}, {"2", {0, 0}, {"0.0", "0.0"}}}),
        Mes("run3.MES", {{"1", {15, 15}, {"54.0", "54.0"}}, {"2", {4, 6}, {"33.0", "33.0"}}}),
    };
    const std::string uscita = (cartella_ / "statistiche.txt").string();
    std::vector<std::string> argomenti = file;
    // Options come after the files. The travel-time test puts them first, so both orders of the
    // command line are covered.
    argomenti.insert(argomenti.end(), {"--decimal-separator", ",", "--summary", uscita});
    const Esito esito = Esegui(argomenti);
    ASSERT_EQ(esito.codice, 0) << esito.err;
    // Mean vehicles per run include the run with none: measurement 2 has (10 + 0 + 10) / 3 =
    // 6.667, yet only 2 of its runs are valid.
    EXPECT_EQ(Leggi(uscita), std::string(kIntestazioneMes) +
                                 "1\t 1\t3\t23,333\t51,000\t3,000\t48,000\t54,000\t7,452\t8\r\n"
                                 "2\t 2\t2\t6,667\t31,500\t2,121\t30,000\t33,000\t19,059\t10\r\n");

    argomenti = file;
    // Without --summary the table goes to standard output. The period is requested here, and the
    // figures must match the comma-separated export above.
    argomenti.insert(argomenti.end(), {"--decimal-separator", "."});
    const Esito tabella = Esegui(argomenti);
    ASSERT_EQ(tabella.codice, 0) << tabella.err;
    const auto righe = Parole(tabella.out);
    // Three lines are expected: the table header and one row per measurement. Row 1 is the first
    // measurement, compared word by word.
    ASSERT_EQ(righe.size(), 3u) << tabella.out;
    EXPECT_EQ(righe[1], (std::vector<std::string>{"1", "1", "3", "23.333", "51.000", "3.000", "48.000",
                                                  "54.000", "7.452", "8"}));
}

// Two sections; section 2 saw no vehicle in run 2. At 90 %: section 1 has 75.3, 80.1, 77.9
// (s = 2.4028, t(0.95, 2) * s / sqrt(3) = 4.0507); section 2 has 120 and 118.
TEST_F(Runs, TravelTimeRunsWithChosenConfidenceAndTolerance)
{
    // Section 1 has vehicles (45 + 50 + 48) / 3 = 47.667. Section 2 has (30 + 0 + 40) / 3 =
    // 23.333, although only two of its runs are valid.
    const std::vector<std::string> file = {
        Rsz("a.rsz", {{"512.3", {"75.3", "75.3"}, {20, 25}}, {"250.0", {"120.0", "120.0"}, {10, 20}}}),
        Rsz("b.RSZ", {{"512.3", {"80.1", "80.1"}, {25, 25}}, {"250.0", {"0.0", "0.0"}, {0, 0}}}),
        Rsz("c.rsz", {{"512.3", {"77.9", "77.9"}, {24, 24}}, {"250.0", {"118.0", "118.0"}, {20, 20}}}),
    };
    const std::string uscita = (cartella_ / "statistiche.txt").string();
    // The tolerance is given with a comma while the output uses a period, so input numbers are
    // read in either form whatever the output separator is.
    std::vector<std::string> argomenti = {"--confidence",        "0.90", "--tolerance", "0,02",
                                          "--decimal-separator", ".",    "--summary",   uscita};
    argomenti.insert(argomenti.end(), file.begin(), file.end());
    const Esito esito = Esegui(argomenti);
    ASSERT_EQ(esito.codice, 0) << esito.err;
    // For section 2, the standard deviation of 120 and 118 is 1.414, and 6.314 * 1.414 / sqrt(2) =
    // 6.314 is the half-width. The lengths are echoed exactly as the files wrote them.
    EXPECT_EQ(Leggi(uscita),
              "Sezione\tLunghezza [m]\tRun validi\tVeicoli medi\tMedia\tDev. std\tMinimo\tMassimo\t"
              "Semiampiezza IC\tRun necessari\r\n"
              "1\t512.3\t3\t47.667\t77.767\t2.403\t75.300\t80.100\t4.051\t9\r\n"
              "2\t250.0\t2\t23.333\t119.000\t1.414\t118.000\t120.000\t6.314\t4\r\n");
}

TEST_F(Runs, UsageErrors)
{
    // Two files are needed to get past the check on the number of runs, so each case below tests
    // only its own fault.
    const std::string mes1 = Mes("a.mes", {{"1", {1, 1}, {"50.0", "50.0"}}});
    const std::string mes2 = Mes("b.mes", {{"1", {1, 1}, {"50.0", "50.0"}}});
    const std::string rsz = Rsz("c.rsz", {{"100.0", {"10.0", "10.0"}, {1, 1}}});
    const std::string txt = File("d.txt", "x\r\n");
    // Each case must end with exit code 2 and an empty stdout. The cases are: no argument, a
    // single run, a file of the wrong kind, a confidence of 1, a confidence that is not a number,
    // a tolerance of zero, a semicolon as separator, an unexpected --detail, and a summary that
    // would overwrite an input.
    const std::vector<std::vector<std::string>> casi = {
        {},
        {mes1},
        {txt, mes1},
        {mes1, mes2, "--confidence", "1"},
        {mes1, mes2, "--confidence", "abc"},
        {mes1, mes2, "--tolerance", "0"},
        {mes1, mes2, "--decimal-separator", ";"},
        {mes1, mes2, "--detail", "x.txt"},
        {mes1, mes2, "--summary", mes2},
    };
    for (const auto& argomenti : casi) {
        const Esito esito = Esegui(argomenti);
        EXPECT_EQ(esito.codice, 2) << ::testing::PrintToString(argomenti);
        EXPECT_TRUE(esito.out.empty()) << esito.out;
    }
    // The summary path pointed at b.mes, so the input must still begin with its original header
    // line and not have been overwritten.
    EXPECT_EQ(Leggi(mes2).rfind("Rilievo dati", 0), 0u);
}

TEST_F(Runs, FailuresNameTheFileAndWriteNothing)
{
    // Files a and b agree on the number and the labels of their measurements. Only c breaks the
    // rule, so the failure must name c and the first file, a.
    const std::string a = Mes("a.mes", {{"1", {1, 1}, {"50.0", "50.0"}}, {"2", {1, 1}, {"50.0", "50.0"}}});
    const std::string b = Mes("b.mes", {{"1", {1, 1}, {"52.0", "52.0"}}, {"2", {1, 1}, {"50.0", "50.0"}}});
    const std::string c = Mes("c.mes", {{"1", {1, 1}, {"50.0", "50.0"}}, {"5", {1, 1}, {"50.0", "50.0"}}});
    const std::string uscita = (cartella_ / "statistiche.txt").string();

    // Exit code 1 marks a failure of the work, as opposed to the usage errors, which give 2. The
    // summary must not exist afterwards.
    Esito esito = Esegui({a, b, c, "--summary", uscita});
    EXPECT_EQ(esito.codice, 1);
    // The labels appear with the leading space the tool reads, " 5" instead of " 2".
    EXPECT_EQ(UltimaRiga(esito.err), "La misura 2 del file \"" + c +
                                         "\" ha un'etichetta diversa da quella del "
                                         "file \"" +
                                         a + "\" (\" 5\" invece di \" 2\")");
    EXPECT_FALSE(fs::exists(uscita));

    const std::string d = Mes("d.mes", {{"1", {1, 1}, {"50.0", "50.0"}}});
    esito = Esegui({a, d, "--summary", uscita});
    EXPECT_EQ(esito.codice, 1);
    // The first file sets the expected number of measurements. d has 1, so the message reads "1
    // invece di 2".
    EXPECT_EQ(UltimaRiga(esito.err), "Il numero di misure del file \"" + d + "\" e del file \"" + a +
                                         "\" e' diverso (1 invece di 2)");

    // Files of two kinds get the door's one message, as every command does.
    const std::string rsz = Rsz("e.rsz", {{"100.0", {"10.0", "10.0"}, {1, 1}}});
    // The kind check fires while files a and e are both readable, so its message comes before any
    // parse error.
    esito = Esegui({a, rsz, "--summary", uscita});
    EXPECT_EQ(esito.codice, 1);
    EXPECT_EQ(UltimaRiga(esito.err),
              "I file \"" + a + "\" e \"" + rsz +
                  "\" non sono dello stesso tipo: i run di uno scenario sono tutti .mes "
                  "o tutti .rsz.");

    const std::string manca = (cartella_ / "manca.mes").string();
    esito = Esegui({a, manca, "--summary", uscita});
    EXPECT_EQ(esito.codice, 1);
    // The import error quotes the missing path twice: once in the tool's own sentence and once in
    // the underlying message that follows it.
    EXPECT_EQ(UltimaRiga(esito.err), "Il file \"" + manca + "\" non si puo' importare: Cannot open file \"" +
                                         manca + "\". No such file or directory.");
    EXPECT_NE(esito.err.find("manca.mes"), std::string::npos);
    EXPECT_FALSE(fs::exists(uscita));
}

// The same runs written by an English and an Italian simulator give the same statistics.
TEST_F(Runs, EnglishAndItalianRunsMix)
{
    // Measurement 2 has no vehicles in the second run, so the mixed pair also has to agree on how
    // a run without data is counted.
    const std::vector<Misura> m1 = {{"1", {10, 10}, {"50.0", "52.0"}}, {"2", {5, 5}, {"30.0", "30.0"}}};
    const std::vector<Misura> m2 = {{"1", {12, 8}, {"48.0", "48.0"}}, {"2", {0, 0}, {"0.0", "0.0"}}};
    const std::vector<Tratta> r1 = {{"512.3", {"75.3", "76.3"}, {20, 25}}};
    const std::vector<Tratta> r2 = {{"512.3", {"80.1", "80.1"}, {25, 25}}};
    const std::string uscitaItaliana = (cartella_ / "it.txt").string();
    const std::string uscitaMista = (cartella_ / "mista.txt").string();
    // Both separators are tried, so the agreement does not depend on how numbers are printed. The
    // inputs are rewritten under the same names on each pass.
    for (const char* separatore : {",", "."}) {
        Esito it = Esegui({Mes("it1.mes", m1), Mes("it2.mes", m2), "--decimal-separator", separatore,
                           "--summary", uscitaItaliana});
        // Only the first run of the pair changes language, so the comparison isolates the reading
        // of the English layout.
        Esito mista = Esegui({Mes("en1.mes", m1, true), Mes("it2b.mes", m2), "--decimal-separator",
                              separatore, "--summary", uscitaMista});
        ASSERT_EQ(it.codice, 0) << it.err;
        ASSERT_EQ(mista.codice, 0) << mista.err;
        EXPECT_EQ(Leggi(uscitaMista), Leggi(uscitaItaliana));

        it = Esegui({Rsz("it1.rsz", r1), Rsz("it2.rsz", r2), "--decimal-separator", separatore, "--summary",
                     uscitaItaliana});
        // For travel times the English file is the second run instead, which covers the other
        // position in the list of runs.
        mista = Esegui({Rsz("it1b.rsz", r1), Rsz("en2.rsz", r2, true), "--decimal-separator", separatore,
                        "--summary", uscitaMista});
        ASSERT_EQ(it.codice, 0) << it.err;
        ASSERT_EQ(mista.codice, 0) << mista.err;
        EXPECT_EQ(Leggi(uscitaMista), Leggi(uscitaItaliana));
    }
}

// A real file given twice: no spread, and each mean is the figure that the file's own import gives.
TEST_F(Runs, RealFileTwiceGivesItsOwnFigures)
{
    // The sample folder comes from the build. The test is skipped rather than failed when it is
    // missing.
    const fs::path campioni = MARVENTO_SAMPLES_DIR;
    if (!fs::is_directory(campioni))
        GTEST_SKIP() << "no sample folder " << campioni;
    struct Caso
    {
        const char* file;
        const char* sottocomando;
        // Index of the vehicle column in the single-file summary of that kind. The mean is read
        // from column 2 of the same summary.
        std::size_t veicoli;
    };
    for (const Caso& caso :
         {Caso{"en_RunsStudio_test.mes", "mes", 1}, Caso{"en_OxfordStE_AM_RegentSt_1_1.rsz", "rsz", 3}}) {
        const std::string file = (campioni / caso.file).string();
        const std::string statistiche = (cartella_ / "statistiche.txt").string();
        const std::string riepilogo = (cartella_ / "riepilogo.txt").string();
        // The same file given twice yields two identical runs. The runs summary is then compared
        // with the summary the single-file subcommand writes for that file.
        const Esito runs = Esegui({file, file, "--decimal-separator", ",", "--summary", statistiche});
        const Esito uno =
            Esegui({file, "--decimal-separator", ",", "--summary", riepilogo}, caso.sottocomando);
        ASSERT_EQ(runs.codice, 0) << runs.err;
        ASSERT_EQ(uno.codice, 0) << uno.err;
        const auto attese = Celle(Leggi(riepilogo));
        const auto righe = Celle(Leggi(statistiche));
        // Row counts must match, so every measurement or section is paired with its single-file
        // row by position.
        ASSERT_EQ(righe.size(), attese.size()) << caso.file;
        ASSERT_GT(righe.size(), 1u);
        for (std::size_t r = 1; r < righe.size(); ++r) {
            const auto& riga = righe[r];
            const auto& attesa = attese[r];
            ASSERT_EQ(riga.size(), 10u);
            // A row with no vehicles in the single-file summary must count no valid run and leave
            // the mean, the deviation and the run count empty.
            const bool veicoli = attesa[caso.veicoli] != "0";
            EXPECT_EQ(riga[0], attesa[0]);
            EXPECT_EQ(riga[2], veicoli ? "2" : "0") << caso.file << " row " << r;
            // The mean vehicle count of two equal runs is the file's own count printed with three
            // decimals, for example "12" becoming "12,000".
            EXPECT_EQ(riga[3], attesa[caso.veicoli] + ",000");
            EXPECT_EQ(riga[4], veicoli ? attesa[2] : "") << caso.file << " row " << r;
            // With two identical runs the deviation is exactly zero.
            EXPECT_EQ(riga[5], veicoli ? "0,000" : "");
            EXPECT_EQ(riga[9], veicoli ? "2" : "");
        }
    }
}

// compare: scenarios of three runs each, the first the base; the table, the workbook, the usage.
TEST_F(Runs, CompareScenarios)
{
    // Measurement 1: 50, 52, 54 in the base against 40, 41, 39; measurement 2: 30, 31, 29 against
    // 30, 32, 31. Measurement 3 exists in the project only.
    const auto scenario = [&](const std::string& nome, const std::vector<std::vector<const char*>>& vel,
                              bool terza) {
        // The three run paths are joined with commas, so the result becomes the value of one
        // --scenario NAME=... argument.
        std::string file;
        for (std::size_t k = 0; k < 3; ++k) {
            std::vector<Misura> misure = {{"1", {10, 10}, {vel[0][k], vel[0][k]}},
                                          {"2", {10, 10}, {vel[1][k], vel[1][k]}}};
            // A third measurement, present only in the project, must show up in the section that
            // lists rows absent from a scenario.
            if (terza)
                misure.push_back({"3", {5, 5}, {"20.0", "20.0"}});
            // Files are named from the prefix and the run index, for example base0.mes to
            // base2.mes, so the two scenarios never share a file.
            file += (k ? "," : "") + Mes(nome + std::to_string(k) + ".mes", misure);
        }
        return file;
    };
    const std::string base = scenario("base", {{"50.0", "52.0", "54.0"}, {"30.0", "31.0", "29.0"}}, false);
    const std::string progetto = scenario("prog", {{"40.0", "41.0", "39.0"}, {"30.0", "32.0", "31.0"}}, true);
    const std::string uscita = (cartella_ / "scenari.txt").string();
    const std::string cartella = (cartella_ / "scenari.xlsx").string();
    const Esito esito = Esegui({"--scenario", "Esistente=" + base, "--scenario", "Progetto=" + progetto,
                                "--summary", uscita, "--workbook", cartella, "--decimal-separator", ","},
                               "compare");
    ASSERT_EQ(esito.codice, 0) << esito.err;
    const auto righe = Celle(Leggi(uscita));
    // Row 4 is the header of the section that lists rows present in one scenario only, and row 5
    // is measurement 3.
    ASSERT_EQ(righe.size(), 6u); // header, two rows, an empty line, the rows apart
    EXPECT_EQ(righe[0],
              (std::vector<std::string>{"Numero", "Nome", "Grandezza", "Esistente", "Progetto", "Diff.",
                                        "Diff. [%]", "p", "IC 95 % inf.", "IC 95 % sup.", "Significativa"}));
    // Means 52 against 40 give a difference of -12 and -12 / 52 = -23.077 %. The label column
    // holds the measurement's full declaration text.
    EXPECT_EQ(std::vector<std::string>(righe[1].begin(), righe[1].begin() + 7),
              (std::vector<std::string>{"1", "Sezione(i) di rilievo 1", "Vel [km/h]", "52,000", "40,000",
                                        "-12,000", "-23,077"}));
    EXPECT_EQ(righe[1][10], "s\xEC"); // Windows-1252
    // Measurement 2 has means 30 and 31. With that spread the difference does not count as
    // significant.
    EXPECT_EQ(righe[2][10], "no");
    EXPECT_EQ(righe[5][0], "3");
    EXPECT_EQ(righe[5][2], "Progetto");
    // A workbook is a ZIP archive, and those start with the bytes "PK".
    EXPECT_EQ(Leggi(cartella).substr(0, 2), "PK");
    EXPECT_NE(esito.out.find("\"Progetto\": 1 differenze significative al 95 %"), std::string::npos)
        << esito.out;

    // Each set must be refused with exit 2: a single scenario, a stray positional file, a text
    // path given as workbook, and a confidence of 1.
    const std::vector<std::string> sbagliati[] = {
        {"--scenario", "A=" + base},
        {"--scenario", "A=" + base, "--scenario", "B=" + progetto, base},
        {"--scenario", "A=" + base, "--scenario", "B=" + progetto, "--workbook", uscita},
        {"--scenario", "A=" + base, "--scenario", "B=" + progetto, "--confidence", "1"},
    };
    for (const auto& argomenti : sbagliati)
        EXPECT_EQ(Esegui(argomenti, "compare").codice, 2);
    // Both scenarios are valid; only the repeated name is wrong. That is detected as a failure of
    // the work (1), with one line on stderr.
    const Esito stesso = Esegui({"--scenario", "A=" + base, "--scenario", "A=" + progetto}, "compare");
    EXPECT_EQ(stesso.codice, 1);
    EXPECT_EQ(stesso.err, "Due scenari hanno lo stesso nome \"A\"\n");
}

// A node result list of three runs, one interval each, ten vehicles on every movement: per movement
// (node, direction, from-link, to-link) its delay in each run; each node's Total row repeats its
// first movement's delays.
struct MovimentoDato
{
    // Identity of a movement, as the node list writes it in its four key columns.
    std::string nodo, direzione, da, a;
    // Delay of the movement in runs 1, 2 and 3, as verbatim text.
    const char* ritardi[3];
};

// Builds the list text with every movement's row for each run. In each run, the first time a node
// appears its Total row follows, copying that movement's delays. The text is then passed through
// ConAggregati before being returned.
std::string ListaNodi(const std::vector<MovimentoDato>& movimenti)
{
    std::string testo =
        "$VISION\n* Table: Node Results\n*\n$MOVEMENTEVALUATION:SIMRUN;TIMEINT;MOVEMENT\\NODE\\NO;"
        "MOVEMENT\\DIRECTION;MOVEMENT\\FROMLINK;MOVEMENT\\TOLINK;VEHS(ALL);VEHDELAY(ALL)\n";
    for (int run = 0; run < 3; ++run) {
        // The list of seen nodes is reset for each run, so every run gets its own Total row per
        // node.
        std::vector<std::string> nodi;
        for (const MovimentoDato& m : movimenti) {
            // Every movement has 10 vehicles in every run, which is why the vehicle comparison
            // below always differs by 0.
            testo += std::to_string(run + 1) + ";0-900;" + m.nodo + ";" + m.direzione + ";" + m.da + ";" +
                     m.a + ";10;" + m.ritardi[run] + "\n";
            if (std::find(nodi.begin(), nodi.end(), m.nodo) == nodi.end()) {
                nodi.push_back(m.nodo);
                testo +=
                    std::to_string(run + 1) + ";0-900;" + m.nodo + ";Total;;;10;" + m.ritardi[run] + "\n";
            }
        }
    }
    return marvento::prova::ConAggregati(testo);
}

// compare on node results: rows matched by what they are in the network (the project's second
// movement 18-7 at node 12 renames its label "12 S-W" to "12 S-W (18-6)"), the identity in cells of
// its own, the test on the runs' delays, the level of service's change.
TEST_F(Runs, CompareNodeResults)
{
    // The scenarios are given without NAME=, so the names used in the headers and messages come
    // from the file names: "esistente" and "progetto".
    const std::string base =
        File("esistente.att", ListaNodi({{"12", "S-W", "18", "6", {"40", "42", "44"}},
                                         {"15", "N-S", "40", "41", {"12", "14", "16"}}}));
    const std::string progetto =
        File("progetto.att", ListaNodi({{"12", "S-W", "18", "6", {"60", "62", "64"}},
                                        {"12", "S-W", "18", "7", {"60", "62", "64"}},
                                        {"15", "N-S", "40", "41", {"13", "16", "14"}},
                                        {"15", "N-E", "40", "42", {"13", "16", "14"}}}));
    const std::string uscita = (cartella_ / "nodi.txt").string();
    const Esito esito =
        Esegui({"--scenario", base, "--scenario", progetto, "--summary", uscita, "--decimal-separator", ","},
               "compare");
    ASSERT_EQ(esito.codice, 0) << esito.err;
    const auto righe = Celle(Leggi(uscita));
    // Six rows in both (two movements, two approaches, two nodes) by three figures, an empty line,
    // the two movements of the project apart.
    ASSERT_EQ(righe.size(), 1u + 18u + 1u + 3u);
    EXPECT_EQ(righe[0],
              (std::vector<std::string>{"Numero", "Nome", "Nodo", "Direzione", "Da arco", "A arco", "Riga",
                                        "Grandezza", "esistente", "progetto", "Diff.", "Diff. [%]", "p",
                                        "IC 95 % inf.", "IC 95 % sup.", "Significativa"}));
    // Returns the first row with this number and quantity. If none is found the test fails and a
    // row of 16 empty cells is returned, so the indexing below stays in range.
    const auto riga = [&](const std::string& numero, const std::string& grandezza) {
        for (const auto& celle : righe)
            if (celle.size() > 7 && celle[0] == numero && celle[7] == grandezza)
                return celle;
        ADD_FAILURE() << numero << " " << grandezza;
        return std::vector<std::string>(16);
    };
    // 42 s against 62 s, runs two apart: Welch with 4 degrees, t(0.975, 4) * sqrt(8/3) = 4.534.
    EXPECT_EQ(riga("12 S-W", "Ritardo [s]"),
              (std::vector<std::string>{"12 S-W", "", "12", "S-W", "18", "6", "Movimento", "Ritardo [s]",
                                        "42,000", "62,000", "20,000", "47,619",
                                        riga("12 S-W", "Ritardo [s]")[12], "15,466", "24,534", "s\xEC"}));
    const std::vector<std::string> livello = riga("12 S-W", "LOS");
    // LOS is compared without a test: the cells after the change are left empty.
    EXPECT_EQ(std::vector<std::string>(livello.begin() + 8, livello.end()),
              (std::vector<std::string>{"D", "E", "D -> E", "", "", "", "", ""}));
    EXPECT_EQ(riga("12 S-W", "Veicoli")[10], "0,000");
    // The node-12 approach row from link 18 aggregates the movement whose delay rose by 20 s, so
    // it is significant too.
    EXPECT_EQ(riga("12 da 18", "Ritardo [s]")[15], "s\xEC");
    // 14 s against 14.333 s within the noise; the level stays.
    EXPECT_EQ(riga("15 N-S", "Ritardo [s]")[10], "0,333");
    EXPECT_EQ(riga("15 N-S", "Ritardo [s]")[15], "no");
    // The p-value is printed with a comma. Replacing position 1 assumes a leading "0,", which
    // holds for any p below 1.
    EXPECT_GT(std::stod(riga("15 N-S", "Ritardo [s]")[12].replace(1, 1, ".")), 0.5);
    EXPECT_EQ(riga("15 N-S", "LOS")[10], "B");
    EXPECT_EQ(riga("15 Total", "Ritardo [s]")[15], "no");
    EXPECT_EQ(righe[20], (std::vector<std::string>{"Numero", "Nome", "Nodo", "Direzione", "Da arco", "A arco",
                                                   "Riga", "Presente in", "Assente da"}));
    // The project's movement 18-7 is absent from the existing scenario, so it is listed apart
    // under its renamed label.
    EXPECT_EQ(righe[21], (std::vector<std::string>{"12 S-W (18-7)", "", "12", "S-W", "18", "7", "Movimento",
                                                   "progetto", "esistente"}));
    EXPECT_EQ(righe[22][0], "15 N-E");
    EXPECT_NE(esito.out.find("\"progetto\": 3 differenze significative al 95 %"), std::string::npos)
        << esito.out;
}

// compare on queue counters: the test on the runs' mean queues; the maximum compared without one.
TEST_F(Runs, CompareQueueResults)
{
    // Builds a queue list with three runs of two counters. The maxima are constant (50 and 30), so
    // they carry no spread between runs.
    const auto lista = [&](const std::string& nome, const std::vector<const char*>& uno,
                           const std::vector<const char*>& due) {
        std::string testo = "$VISION\n* Table: Queue "
                            "Results\n*\n$QUEUECOUNTEREVALUATION:SIMRUN;TIMEINT;QUEUECOUNTER;QLEN;QLENMAX\n";
        for (std::size_t run = 0; run < 3; ++run)
            testo += std::to_string(run + 1) + ";0-900;1;" + uno[run] + ";50\n" + std::to_string(run + 1) +
                     ";0-900;2;" + due[run] + ";30\n";
        return File(nome, marvento::prova::ConAggregati(testo));
    };
    const std::string uscita = (cartella_ / "code.txt").string();
    // No decimal separator is given, so the figures below show the period.
    const Esito esito =
        Esegui({"--scenario", "A=" + lista("a.att", {"10", "11", "12"}, {"5", "6", "7"}), "--scenario",
                "B=" + lista("b.att", {"20", "21", "22"}, {"5", "7", "6"}), "--summary", uscita},
               "compare");
    ASSERT_EQ(esito.codice, 0) << esito.err;
    const auto righe = Celle(Leggi(uscita));
    ASSERT_EQ(righe.size(), 5u); // counters 1 and 2, mean and maximum queue
    // Counter 1 has means 11 and 21, a difference of 10.000 over runs that are each two apart.
    EXPECT_EQ(std::vector<std::string>(righe[1].begin(), righe[1].begin() + 6),
              (std::vector<std::string>{"1", "", "Coda media", "11.000", "21.000", "10.000"}));
    EXPECT_EQ(righe[1][10], "s\xEC");
    EXPECT_EQ(righe[2][2], "Coda max");
    EXPECT_EQ(righe[2][7], ""); // no runs' figures for the maximum: no test
    // Counter 2 has 6 and 6 in both scenarios, so it is not significant.
    EXPECT_EQ(righe[3][10], "no");
    EXPECT_NE(esito.out.find("\"B\": 1 differenze significative al 95 %"), std::string::npos) << esito.out;
    // Both scenarios have the same counters, so the output has no section of absent rows.
    EXPECT_EQ(esito.out.find("Righe assenti"), std::string::npos) << esito.out;
}

// validate on the runs of a scenario: the comparison uses the mean over runs.
class Validate : public Runs
{
  protected:
    // Two runs of two sections (intervals ending at 600 and 1200); section 2 saw no vehicle in run b.
    std::vector<std::string> DueRun()
    {
        // The two runs have different vehicle counts in each interval, so the means used in
        // validation are non-trivial: 22.5 and 25 for section 1.
        return {
            Rsz("a.rsz", {{"512.3", {"75.3", "75.3"}, {20, 25}}, {"250.0", {"120.0", "120.0"}, {10, 20}}}),
            Rsz("b.rsz", {{"512.3", {"80.1", "80.1"}, {25, 25}}, {"250.0", {"0.0", "0.0"}, {0, 0}}})};
    }
    // Section 1: 22 and 30 counted against the means 22.5 and 25 (hourly 132/135, 180/150), 70 s in
    // the second interval against (75.3 + 80.1) / 2; section 2 over the whole period, 20 against
    // (10 + 0) / 2 + (20 + 0) / 2.
    std::string Rilievi()
    {
        // An interval may be given as "0-600", as the end time alone ("1200"), or left empty for
        // the whole period, as the row for section 2 does.
        return File("rilievi.csv",
                    "Sezione;Intervallo;Veicoli;TdP\r\n1;0-600;22;\r\n1;1200;30;70\r\n2;;20;\r\n");
    }

    // Keeps the last nine cells. These are the comparison columns, so the checks do not depend on
    // how many identity columns come before them. The row must have at least nine cells.
    static std::vector<std::string> Coda(const std::vector<std::string>& riga)
    {
        return {riga.end() - 9, riga.end()};
    }
};

TEST_F(Validate, SummaryChartAndCriteria)
{
    std::vector<std::string> argomenti = DueRun();
    const std::string riepilogo = (cartella_ / "riepilogo.txt").string();
    const std::string png = (cartella_ / "confronto.png").string();
    argomenti.insert(argomenti.end(), {"--observed", Rilievi(), "--summary", riepilogo, "--png", png,
                                       "--size", "500x400", "--decimal-separator", ","});
    const Esito esito = Esegui(argomenti, "validate");
    ASSERT_EQ(esito.codice, 0) << esito.err;
    // The summary, an empty line, the criteria of the guideline.
    const auto righe = Celle(Leggi(riepilogo));
    ASSERT_EQ(righe.size(), 7u);
    // Row 1 aggregates section 1 over 1200 s: 52 against 47.5, or 156 against 142.5 per hour.
    // sqrt(2 * 13.5^2 / 298.5) = 1.105. The time is 70 against 77.7, a difference of 7.7 s, which
    // is 11 %.
    EXPECT_EQ(Coda(righe[0]), (std::vector<std::string>{"Veicoli rilevati", "Veicoli simulati", "GEH",
                                                        "GEH<5 [%]", "TdP rilevato [s]", "TdP simulato [s]",
                                                        "Diff. TdP [s]", "Diff. TdP [%]", "Esito"}));
    EXPECT_EQ(Coda(righe[1]), (std::vector<std::string>{"52", "47,5", "1,105", "100", "70,000", "77,700",
                                                        "7,700", "11", "OK"}));
    // Section 2 has 20 against 15 over 1200 s, or 60 against 45 per hour. sqrt(2 * 15^2 / 105) =
    // 2.070. No travel time was observed, so those cells are empty.
    EXPECT_EQ(Coda(righe[2]), (std::vector<std::string>{"20", "15", "2,070", "100", "", "", "", "", "OK"}));
    EXPECT_EQ(righe[3], std::vector<std::string>{""});
    EXPECT_EQ(righe[4], (std::vector<std::string>{"Criterio", "Conformi", "Casi", "Quota [%]", "Valore",
                                                  "Richiesto", "Esito"}));
    EXPECT_EQ(righe[6],
              (std::vector<std::string>{"Righe con esito OK", "2", "2", "100", "", ">= 85 %", "OK"}));
    EXPECT_EQ(esito.out,
              "Casi (misura o sezione, intervallo) con GEH < 5: 3 su 3 (100 %): raggiunge la quota "
              "richiesta (85 %).\nRighe con esito OK: 2 su 2 (100 %): raggiunge la quota richiesta "
              "(85 %).\n");
    // A PNG of the size asked for: width and height stand in its header.
    const std::string immagine = Leggi(png);
    // The PNG header needs 24 bytes: the 8-byte signature, then the IHDR length and type, then
    // width and height as 4-byte big-endian integers at offsets 16 and 20.
    ASSERT_GT(immagine.size(), 24u);
    EXPECT_EQ(immagine.substr(1, 3), "PNG");
    // Reads only the low two bytes of a 4-byte big-endian field, which is enough for sizes below
    // 65536.
    const auto numero = [&](std::size_t da) {
        return (static_cast<unsigned char>(immagine[da + 2]) << 8) |
               static_cast<unsigned char>(immagine[da + 3]);
    };
    EXPECT_EQ(numero(16), 500);
    EXPECT_EQ(numero(20), 400);

    // A GEH threshold of 2 fails section 2 and the second interval of section 1; the table is printed.
    argomenti = DueRun();
    // The cases are: section 1 interval 1 with 132 against 135 per hour (GEH 0.26), interval 2
    // with 180 against 150 (GEH 2.34), and section 2 with GEH 2.07. Only the first is below 2.
    argomenti.insert(argomenti.end(),
                     {"--observed", Rilievi(), "--geh-threshold", "2", "--decimal-separator", "."});
    const Esito stretto = Esegui(argomenti, "validate");
    ASSERT_EQ(stretto.codice, 0) << stretto.err;
    const auto tabella = Parole(stretto.out);
    ASSERT_GE(tabella.size(), 3u);
    EXPECT_EQ(tabella[0].back(), "Esito");
    // Section 1's aggregate GEH of 1.105 still passes at a threshold of 2. Section 2's 2.070 does
    // not.
    EXPECT_EQ(tabella[1].back(), "OK");
    EXPECT_EQ(tabella[2].back(), "NO");
    EXPECT_NE(
        stretto.out.find("\nCasi (misura o sezione, intervallo) con GEH < 2: 1 su 3 (33.3 %): non raggiunge"),
        std::string::npos)
        << stretto.out;
    EXPECT_NE(stretto.out.find("Righe con esito OK: 1 su 2 (50 %)"), std::string::npos);

    // The FHWA table: its criteria on standard output, the workbook's sheets, every case with its GEH.
    argomenti = DueRun();
    const std::string cartella = (cartella_ / "confronto.xlsx").string();
    const std::string casi = (cartella_ / "casi.txt").string();
    // With FHWA criteria the summary path is a workbook, and the list of cases goes to its own
    // tab-separated file.
    argomenti.insert(argomenti.end(), {"--observed", Rilievi(), "--criteria", "fhwa", "--summary", cartella,
                                       "--cases", casi, "--decimal-separator", ","});
    const Esito fhwa = Esegui(argomenti, "validate");
    ASSERT_EQ(fhwa.codice, 0) << fhwa.err;
    EXPECT_EQ(fhwa.out.rfind("Criteri FHWA", 0), 0u) << fhwa.out;
    // Hourly 135 against 132: within 100 veh/h; the route of section 1 within a minute.
    EXPECT_NE(fhwa.out.find("2700: 3 su 3 (100 %), richiesto oltre l'85 %: rispettato."), std::string::npos);
    EXPECT_NE(fhwa.out.find("se maggiore): 1 su 1 (100 %), richiesto oltre l'85 %: rispettato."),
              std::string::npos);
    EXPECT_EQ(Leggi(cartella).substr(0, 2), "PK");
    const auto righeCasi = Celle(Leggi(casi));
    // The case file holds a header and one row per case: two intervals of section 1 and the whole
    // period of section 2.
    ASSERT_EQ(righeCasi.size(), 4u);
    EXPECT_EQ(righeCasi[0].back(), "Flusso entro la tolleranza FHWA");
    EXPECT_EQ(righeCasi[1][0], "1");
    // Columns 5 and 6 hold the hourly counts, 22 and 22.5 over 600 s scaled to 132 and 135.
    EXPECT_EQ(righeCasi[1][5], "132");
    EXPECT_EQ(righeCasi[1][6], "135");
}

TEST_F(Validate, FailuresWriteNothing)
{
    const std::vector<std::string> run = DueRun();
    const std::string rilievi = Rilievi();
    const std::string riepilogo = (cartella_ / "riepilogo.txt").string();
    const std::string png = (cartella_ / "confronto.png").string();
    // Each case sets the observed file (empty means no --observed), extra options, the expected
    // exit code, and for failures of the work the exact stderr line if it is known.
    const struct
    {
        std::string rilievi;
        std::vector<std::string> altri;
        int uscita;
        std::string messaggio; // the one line on stderr, for a failure of the work
    } casi[] = {
        {File("numero.csv", "Sezione;Veicoli\r\n1;10\r\n2;dieci\r\n"),
         {},
         1,
         "Riga 3 del file dei rilievi: \"dieci\" nella colonna \"Veicoli\" non e' un numero."},
        {File("intervallo.csv", "Sezione;da;a;Veicoli\r\n1;0;900;10\r\n"),
         {},
         1,
         "Riga 2 del file dei rilievi: l'intervallo 0-900 non e' un intervallo della simulazione."},
        {File("velocita.csv", "Sezione;Vel\r\n1;50\r\n"),
         {},
         1,
         "Riga 2 del file dei rilievi: una velocita' non si confronta con i tempi di percorrenza di un file "
         ".rsz."},
        {File("intestazione.csv", "Numero;Nome\r\n1;x\r\n"),
         {},
         1,
         "Riga 1 del file dei rilievi: l'intestazione non ha nessuna colonna di valori rilevati "
         "(Veicoli/Count, "
         "Vel/Speed o TdP/Travel time)"},
        {(cartella_ / "manca.csv").string(), {}, 1, ""},
        {rilievi, {"--geh-threshold", "0"}, 2, ""},
        {rilievi, {"--geh-share", "120"}, 2, ""},
        {rilievi, {"--time-tolerance", "-1"}, 2, ""},
        {rilievi, {"--criteria", "fhwa", "--geh-share", "50"}, 2, ""},
        {rilievi, {"--criteria", "nhs"}, 2, ""},
        {rilievi, {"--summary", rilievi}, 2, ""},
        {"", {}, 2, ""}, // no --observed
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.rilievi + " " + std::to_string(caso.uscita));
        std::vector<std::string> argomenti = run;
        if (!caso.rilievi.empty())
            argomenti.insert(argomenti.end(), {"--observed", caso.rilievi});
        argomenti.insert(argomenti.end(), caso.altri.begin(), caso.altri.end());
        // Outputs are requested only when no extra options are given. They must still not exist
        // afterwards, because a failed run writes nothing.
        if (caso.altri.empty())
            argomenti.insert(argomenti.end(), {"--summary", riepilogo, "--png", png});
        const Esito esito = Esegui(argomenti, "validate");
        EXPECT_EQ(esito.codice, caso.uscita) << esito.err;
        EXPECT_FALSE(fs::exists(riepilogo));
        EXPECT_FALSE(fs::exists(png));
        // A failure of the work must print nothing on stdout and exactly one line on stderr. Usage
        // errors (2) are not held to this.
        if (caso.uscita == 1) {
            EXPECT_EQ(esito.out, "");
            EXPECT_EQ(std::count(esito.err.begin(), esito.err.end(), '\n'), 1) << esito.err;
            if (!caso.messaggio.empty()) {
                EXPECT_EQ(esito.err, caso.messaggio + "\n");
            }
        }
    }
}

// A result list holds its runs itself; an interval without vehicles has an empty travel time.
TEST_F(Validate, ResultList)
{
    // Section 1 compares 40 against (30 + 50) / 2 = 40 vehicles, so GEH is 0. Section 2 counts 3
    // in 600 s, that is 18 an hour, against 0: sqrt(2 * 18^2 / 18) = 6.
    const std::string riepilogo = (cartella_ / "riepilogo.txt").string();
    // Section 1 from 0 to 600 s: (30 + 50) / 2 vehicles, (53.14 + 43.16) / 2 s. Section 2 from
    // 1800 to 2400 s: no vehicle in either run, so 18 counted an hour give a GEH of 6 and the
    // time has nothing to compare with.
    const Esito esito =
        Esegui({std::string(MARVENTO_EXAMPLES_DIR) + "/esempio-tempi.att", "--observed",
                File("tempi.csv", "Sezione;Intervallo;Veicoli;TdP\n1;0-600;40;48.15\n2;1800-2400;3;90\n"),
                "--summary", riepilogo, "--decimal-separator", ","},
               "validate");
    ASSERT_EQ(esito.codice, 0) << esito.err;
    const auto righe = Celle(Leggi(riepilogo));
    ASSERT_GE(righe.size(), 3u);
    EXPECT_EQ(Coda(righe[1]),
              (std::vector<std::string>{"40", "40", "0,000", "100", "48,150", "48,150", "0,000", "0", "OK"}));
    // With no simulated vehicles the simulated time is empty, so the time columns stay blank. The
    // GEH of 6 alone makes the row fail.
    EXPECT_EQ(Coda(righe[2]), (std::vector<std::string>{"3", "0", "6,000", "0", "90,000", "", "", "", "NO"}));
}

} // namespace
