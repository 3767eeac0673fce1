// marvento-cli results end to end: the examples of the three tables read whole, a node list written
// here for the control of the nodes, the workbook's report sheet and the failures.
#include "../core/ListeProva.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Outcome of one CLI run: the exit code, or -1 if the process did not exit normally, plus
// everything it wrote to stdout and stderr.
struct Esito
{
    int codice = -1;
    std::string out;
    std::string err;
};

// Reads the whole file in binary mode, so CR bytes survive; a file that cannot be opened yields an
// empty string.
std::string Leggi(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream testo;
    testo << in.rdbuf();
    return testo.str();
}

// The cells of a tab-delimited export, line by line.
std::vector<std::vector<std::string>> Celle(const std::string& testo)
{
    std::vector<std::vector<std::string>> righe;
    std::istringstream in(testo);
    // A trailing CR is dropped so exports with CRLF line ends split the same way. Each tab starts
    // a new cell and the text after the last tab is one more cell, so "a\tb\t" gives {"a","b",""}
    // and an empty line gives one empty cell.
    for (std::string riga; std::getline(in, riga);) {
        if (!riga.empty() && riga.back() == '\r')
            riga.pop_back();
        std::vector<std::string> celle;
        std::size_t a = 0;
        for (std::size_t b; (b = riga.find('\t', a)) != std::string::npos; a = b + 1)
            celle.push_back(riga.substr(a, b - a));
        celle.push_back(riga.substr(a));
        righe.push_back(celle);
    }
    return righe;
}

class Risultati : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep parallel runs and the different tests in separate
        // folders.
        cartella_ = fs::temp_directory_path() /
                    ("marvento-results-" + std::to_string(::getpid()) + "-" + info->name());
        // Clearing first removes anything left by an earlier run with the same pid and name.
        fs::remove_all(cartella_);
        fs::create_directories(cartella_);
    }
    void TearDown() override { fs::remove_all(cartella_); }

    Esito Esegui(const std::vector<std::string>& argomenti)
    {
        // The binary path and every argument are wrapped in single quotes for the shell. The
        // binary runs with the results subcommand, and stdout and stderr are redirected into files
        // in the test folder.
        std::string comando = std::string("'") + MARVENTO_CLI + "' results";
        for (const std::string& a : argomenti)
            comando += " '" + a + "'";
        const fs::path out = cartella_ / "stdout.txt";
        const fs::path err = cartella_ / "stderr.txt";
        comando += " >'" + out.string() + "' 2>'" + err.string() + "'";
        const int stato = std::system(comando.c_str());
        Esito esito;
        // A run killed by a signal gets -1, so the expected codes 0, 1 and 2 only match on a
        // normal exit.
        esito.codice = WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
        esito.out = Leggi(out);
        esito.err = Leggi(err);
        return esito;
    }

    std::string File(const std::string& nome, const std::string& testo)
    {
        const fs::path percorso = cartella_ / nome;
        // Writes the text byte for byte and returns the path, so the call can go straight into an
        // argument list.
        std::ofstream(percorso, std::ios::binary) << testo;
        return percorso.string();
    }
    std::string Percorso(const std::string& nome) const { return (cartella_ / nome).string(); }

    fs::path cartella_;
};

// The fixture has two runs of two nodes, each with a movement row and its Total row. It is 12
// lines long: four header lines, then eight data lines.
const std::string kRunNodi = "$VISION\n* Table: Node Results\n*\n"
                             "$MOVEMENTEVALUATION:SIMRUN;TIMEINT;MOVEMENT\\NODE\\NO;MOVEMENT\\DIRECTION;"
                             "MOVEMENT\\FROMLINK;MOVEMENT\\TOLINK;VEHS(ALL);VEHDELAY(ALL)\n"
                             "1;0-900;12;S-W;18;6;10;40.00\n1;0-900;12;Total;;;10;40.00\n"
                             "1;0-900;15;N-S;40;41;10;12.00\n1;0-900;15;Total;;;10;12.00\n"
                             "2;0-900;12;S-W;18;6;30;60.00\n2;0-900;12;Total;;;30;60.00\n"
                             "2;0-900;15;N-S;40;41;10;18.00\n2;0-900;15;Total;;;10;18.00\n";
const std::string kNodi = marvento::prova::ConAggregati(kRunNodi);

TEST_F(Risultati, IdentitaInCelleProprieELivelloDiServizioConINodiSenzaSemaforo)
{
    const std::string lista = File("nodi_002.att", kNodi);
    const Esito e =
        Esegui({lista, "--summary", Percorso("r.txt"), "--unsignalised", "15", "--decimal-separator", ","});
    ASSERT_EQ(e.codice, 0) << e.err;
    const auto righe = Celle(Leggi(Percorso("r.txt")));
    // Seven lines are expected, with the header line at index 0.
    ASSERT_EQ(righe.size(), 7u);
    EXPECT_EQ(righe[0][0], "Movimento");
    // 12 S-W: (10*40 + 30*60) / 40 = 55 s, still D with signals; node 15: 15 s, B without.
    const std::vector<std::string> sw(righe[1].begin(), righe[1].begin() + 11);
    EXPECT_EQ(sw, (std::vector<std::string>{"12 S-W", "12", "", "S-W", "18", "6", "Movimento",
                                            "Semaforizzato", "20,000", "55,000", "D"}));
    EXPECT_EQ(righe[4][0], "15 N-S");
    EXPECT_EQ(righe[4][7], "Non semaforizzato");
    EXPECT_EQ(righe[4][10], "B");
    EXPECT_EQ(righe[4][9], "15,000");
}

TEST_F(Risultati, GliEsempiDelleTreTabelle)
{
    struct Caso
    {
        const char* file;
        const char* primaIntestazione;
        std::size_t righe;
    };
    // Each case gives the expected first header cell and the expected line count. A count of 0
    // skips the count check for that example.
    const Caso casi[] = {{"esempio-nodi.att", "Movimento", 1 + 2 * (12 + 4 + 1)},
                         {"esempio-code.att", "Contatore", 1 + 3},
                         {"esempio-rete.att", "Attributo", 1 + 13},
                         {"esempio-tempi.att", "Sezione", 0}};
    for (const Caso& caso : casi) {
        const std::string uscita = Percorso(std::string(caso.file) + ".txt");
        const Esito e = Esegui({std::string(MARVENTO_EXAMPLES_DIR) + "/" + caso.file, "--summary", uscita,
                                "--detail", Percorso("t.txt")});
        ASSERT_EQ(e.codice, 0) << caso.file << e.err;
        const auto righe = Celle(Leggi(uscita));
        EXPECT_EQ(righe.front().front(), caso.primaIntestazione) << caso.file;
        if (caso.righe > 0) {
            EXPECT_EQ(righe.size(), caso.righe) << caso.file;
        }
        // All cases share t.txt and each run overwrites it, so this check reads the detail file of
        // the current case.
        EXPECT_EQ(Celle(Leggi(Percorso("t.txt"))).front().front(), "Run") << caso.file;
    }
}

TEST_F(Risultati, CartellaConIlFoglioDeiNodi)
{
    const Esito e = Esegui({File("nodi.att", kNodi), "--workbook", Percorso("n.xlsx")});
    ASSERT_EQ(e.codice, 0) << e.err;
    // A workbook is a zip: its sheets are named in it.
    const std::string cartella = Leggi(Percorso("n.xlsx"));
    EXPECT_EQ(cartella.substr(0, 2), "PK");
    // The test requires an entry for a third worksheet among the names stored in the archive.
    EXPECT_NE(cartella.find("worksheets/sheet3.xml"), std::string::npos);
}

TEST_F(Risultati, SoloMedieDelSimulatoreDetteSuStderr)
{
    // The list holds only AVG and MAX rows and no numbered runs. The command must still succeed,
    // report on stderr that the averages come from the simulator, and print 4.50 as 4.500 on
    // stdout, since no --summary file is given.
    const std::string lista =
        File("medie.att", "$VISION\n$QUEUECOUNTEREVALUATION:SIMRUN;TIMEINT;QUEUECOUNTER;QLEN\n"
                          "AVG;0-900;1;4.50\nMAX;0-900;1;6.00\n");
    const Esito e = Esegui({lista});
    ASSERT_EQ(e.codice, 0) << e.err;
    EXPECT_NE(e.err.find("medie sui run calcolate dal simulatore"), std::string::npos) << e.err;
    EXPECT_NE(e.out.find("4.500"), std::string::npos) << e.out;
}

TEST_F(Risultati, ErroriSenzaFileScritti)
{
    struct Caso
    {
        std::vector<std::string> argomenti;
        int codice;
        const char* messaggio;
    };
    const std::string tagliata = File("tagliata.att", kRunNodi.substr(0, kRunNodi.size() - 12));
    // Cut at a line's end: after the runs, or in the last aggregate's rows.
    const std::string senzaAggregati = File("senza-aggregati.att", kRunNodi);
    // Cutting before the last "MAX;" removes that row and everything after it, so one MAX row is
    // missing.
    const std::string aggregatiCorti = File("aggregati-corti.att", kNodi.substr(0, kNodi.rfind("MAX;")));
    const std::string altra = File("altra.att", "$VISION\n$SIMULATIONRUN:NO;SEED\n1;42\n");
    // Errors in the list's content exit with 1, and errors on the command line exit with 2.
    const Caso casi[] = {
        {{tagliata, "--summary", Percorso("r.txt")}, 1, "La riga 12 ha 4 celle invece delle 8"},
        {{senzaAggregati, "--summary", Percorso("r.txt")},
         1,
         "La lista finisce alla riga 12 senza le righe AVG, STDDEV, MIN e MAX, che il simulatore scrive dopo "
         "i run: la lista e' tagliata"},
        {{aggregatiCorti, "--summary", Percorso("r.txt")},
         1,
         "La lista finisce alla riga 27 con 3 righe MAX invece di 4, quante sono le righe AVG: la lista e' "
         "tagliata"},
        {{altra, "--summary", Percorso("r.txt")}, 1, "\"SIMULATIONRUN\" (riga 2), che Marvento non legge"},
        {{File("a.att", kNodi), "--unsignalised", "12,x"}, 2, "non e' il numero di un nodo"},
        {{File("b.att", kNodi), File("c.att", kNodi)}, 2, "una lista sola"},
    };
    for (const Caso& caso : casi) {
        const Esito e = Esegui(caso.argomenti);
        EXPECT_EQ(e.codice, caso.codice) << caso.messaggio;
        EXPECT_NE(e.err.find(caso.messaggio), std::string::npos) << e.err;
        // The cases share one folder. A failing run must leave no r.txt behind, or every later
        // case would also fail here.
        EXPECT_FALSE(fs::exists(Percorso("r.txt")));
    }
}

} // namespace
