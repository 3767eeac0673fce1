// marvento-cli chart end to end: the image it writes, its size, and its failures.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace fs = std::filesystem;

namespace {

// The trailing slash lets each fixture name be joined on with plain string concatenation.
const std::string kFixture = MARVENTO_FIXTURES_DIR "/grafico/";

// Reads the whole file as raw bytes. A file that cannot be opened reads as an empty string, so
// later checks on its content fail instead of throwing.
std::string Leggi(const fs::path& percorso)
{
    std::ifstream file(percorso, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Takes its argument by value so that trailing CR and LF can be stripped in place. It then returns
// what follows the last remaining newline: "a\nb\r\n" gives "b", and text with no newline comes
// back whole.
std::string UltimaRiga(std::string testo)
{
    while (!testo.empty() && (testo.back() == '\n' || testo.back() == '\r'))
        testo.pop_back();
    const auto a = testo.find_last_of('\n');
    return a == std::string::npos ? testo : testo.substr(a + 1);
}

// Stays invalid with zero width and height unless LeggiPng finds the signature and the IHDR chunk.
struct Png
{
    bool valido = false;
    std::uint32_t larghezza = 0, altezza = 0;
};

// Width and height from the PNG header (signature, then the IHDR chunk).
Png LeggiPng(const fs::path& percorso)
{
    const std::string byte = Leggi(percorso);
    Png png;
    // The 24 bytes are the 8-byte signature, the 4-byte chunk length, the "IHDR" type at offset
    // 12, and the width at 16 and height at 20, four bytes each.
    if (byte.size() < 24 || byte.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || byte.compare(12, 4, "IHDR") != 0)
        return png;
    // Reads four bytes at da as a big-endian unsigned integer. For example, bytes 00 00 02 A2
    // become 674.
    auto intero = [&](std::size_t da) {
        std::uint32_t v = 0;
        for (std::size_t i = da; i < da + 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(byte[i]);
        return v;
    };
    png.valido = true;
    png.larghezza = intero(16);
    png.altezza = intero(20);
    return png;
}

class Chart : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Each test gets its own folder, named after the test, so tests never see each other's
        // files. Clearing it first removes anything left by an interrupted run.
        cartella_ =
            fs::temp_directory_path() / (std::string("marvento_chart_") +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(cartella_);
        fs::create_directories(cartella_);
    }
    void TearDown() override { fs::remove_all(cartella_); }

    fs::path Percorso(const std::string& nome) const { return cartella_ / nome; }

    // Only the program and the two redirect paths are quoted here, so callers must quote any path
    // inside argomenti. On POSIX, a child that did not exit normally yields -1.
    int Esegui(const std::string& argomenti, const std::string& programma = MARVENTO_CLI,
               const std::string& nome = "chart")
    {
        const std::string comando = "\"" + programma + "\" " + nome + " " + argomenti + " >\"" +
                                    Percorso("out.txt").string() + "\" 2>\"" + Percorso("err.txt").string() +
                                    "\"";
        const int stato = std::system(comando.c_str());
#ifndef _WIN32
        return WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
#else
        return stato;
#endif
    }

    // The last line on stderr of the most recent Esegui call, where the tool puts its message.
    std::string Errore() const
    {
        return UltimaRiga(Leggi(Percorso("err.txt")));
    }

    fs::path cartella_;
};

TEST_F(Chart, WritesThePngAtTheChartsSize)
{
    struct Caso
    {
        std::string file, opzioni;
        std::uint32_t larghezza, altezza;
    };
    // The second case reads a copy of the fixture, named in capitals, from the test's own folder.
    fs::copy_file(kFixture + "misure.mes", Percorso("MISURE.MES"));
    // The first case gives no --size, so its expected 674 by 439 is the size the chart comes out
    // at without that option.
    const Caso casi[] = {
        {kFixture + "archi.rsz", "--item 2 --parameter \"TdP [s]\"", 674, 439},
        {Percorso("MISURE.MES").string(),
         "--item 1 --parameter \"Vel [km/h]\" --left-axis-zero --size 800x500", 800, 500},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.file);
        const fs::path png = Percorso("grafico.png");
        // Removed before each run so that a PNG left by the previous case cannot make this case
        // pass.
        fs::remove(png);
        ASSERT_EQ(Esegui("\"" + caso.file + "\" " + caso.opzioni + " --png \"" + png.string() +
                         "\" --decimal-separator ,"),
                  0)
            << Leggi(Percorso("err.txt"));
        const Png letto = LeggiPng(png);
        EXPECT_TRUE(letto.valido);
        EXPECT_EQ(letto.larghezza, caso.larghezza);
        EXPECT_EQ(letto.altezza, caso.altezza);
    }
}

TEST_F(Chart, Failures)
{
    struct Caso
    {
        std::string argomenti;
        int uscita;
        std::string ultimaRiga; // empty: only the status is checked
    };
    // Ends in a space so each case's options can be appended directly.
    const std::string archi = "\"" + kFixture + "archi.rsz\" --decimal-separator , ";
    const std::string png = " --png \"" + Percorso("g.png").string() + "\"";
    const Caso casi[] = {
        {archi + "--item 3 --parameter \"TdP [s]\"" + png, 1,
         "La misura o sezione \"3\" non e' nell'elenco della finestra."},
        {archi + "--item 1 --parameter Vel" + png, 1,
         "Il parametro \"Vel\" non e' nell'elenco della finestra."},
        {archi + "--item 1 --parameter Veicoli --png \"" + Percorso("g.xyz").string() + "\"", 1,
         "Saving bitmap failed."},
        {archi + "--item 1 --parameter Veicoli", 2, ""},
        {archi + "--item 1 --parameter Veicoli --size 12" + png, 2, ""},
        {"\"" + kFixture + "archi.txt\" --item 1 --parameter Veicoli" + png, 2, ""},
    };
    // Each failing case must leave neither g.png nor g.xyz behind, including the case whose save
    // fails on the unknown extension.
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.argomenti);
        EXPECT_EQ(Esegui(caso.argomenti), caso.uscita);
        if (!caso.ultimaRiga.empty()) {
            EXPECT_EQ(Errore(), caso.ultimaRiga);
        }
        EXPECT_FALSE(fs::exists(Percorso("g.png")));
        EXPECT_FALSE(fs::exists(Percorso("g.xyz")));
    }
}

// Only the commands that draw load the drawing module. A program without it beside it (nor in the
// libraries' folder) fails to draw with a line naming the module and writes nothing; a command that
// does not draw runs as ever.
TEST_F(Chart, WithoutTheDrawingModuleOnlyDrawingFails)
{
#ifdef _WIN32
    GTEST_SKIP() << "a program copied alone has no Qt beside it";
#endif
    // The program is copied alone into the test folder, so the drawing module that sits beside the
    // built program is not found.
    const fs::path solo = Percorso("marvento-cli");
    fs::copy_file(MARVENTO_CLI, solo);
    // The commands read with Qt come along; the drawing module stays behind.
    const fs::path comandiQt = fs::path(MARVENTO_CLI).parent_path() / "marvento-cli-qt.so";
    // The Qt commands module is copied only where the build produced it, so the check also runs
    // without it.
    if (fs::exists(comandiQt))
        fs::copy_file(comandiQt, Percorso("marvento-cli-qt.so"));
    const std::string archi = "\"" + kFixture + "archi.rsz\" --decimal-separator , ";
    const fs::path png = Percorso("g.png");
    EXPECT_EQ(Esegui(archi + "--item 1 --parameter Veicoli --png \"" + png.string() + "\"", solo.string()),
              1);
    // The failure must name the missing module; the stderr text is shown if it does not.
    EXPECT_NE(Errore().find("marvento-cli-disegno"), std::string::npos) << Errore();
    EXPECT_FALSE(fs::exists(png));

    const fs::path riepilogo = Percorso("r.txt");
    // The copied program's rsz summary must match, byte for byte, the one the full program writes.
    ASSERT_EQ(Esegui(archi + "--summary \"" + riepilogo.string() + "\"", solo.string(), "rsz"), 0)
        << Leggi(Percorso("err.txt"));
    ASSERT_EQ(Esegui(archi + "--summary \"" + Percorso("atteso.txt").string() + "\"", MARVENTO_CLI, "rsz"),
              0);
    EXPECT_EQ(Leggi(riepilogo), Leggi(Percorso("atteso.txt")));
}

} // namespace

namespace {

// --item takes a section's own number, or own number and name, beside the list's text; the list's
// text wins where both could match.
TEST_F(Chart, ItemByTheOwnNumberDrawsTheSameChart)
{
    // The sample is optional; without it the test is skipped, not failed.
    const std::string campione = MARVENTO_SAMPLES_DIR "/en_vissim540_Mayfair_PM_01.rsz";
    if (!fs::exists(campione))
        GTEST_SKIP() << "no " << campione;
    // Returns the PNG's bytes, so that charts drawn by different --item forms can be compared
    // exactly.
    const auto disegna = [&](const std::string& voce, const std::string& nome) {
        EXPECT_EQ(Esegui("\"" + campione + "\" --item \"" + voce + "\" --parameter \"TdP [s]\" --png \"" +
                         Percorso(nome).string() + "\""),
                  0)
            << Leggi(Percorso("err.txt"));
        return Leggi(Percorso(nome));
    };
    const std::string elenco = disegna("1", "elenco.png");
    ASSERT_FALSE(elenco.empty());
    // With this sample, the list's first entry has its own number 10102, so the number alone and
    // the number with the name must both draw the same chart as "1".
    EXPECT_EQ(disegna("10102", "numero.png"), elenco);
    EXPECT_EQ(disegna("10102 Route 1 - WB Piccadilly", "nome.png"), elenco);
    EXPECT_NE(disegna("2", "secondo.png"), elenco);
}

} // namespace
