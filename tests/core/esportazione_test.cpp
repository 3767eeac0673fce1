/*
 * Checks the export layer: `TestoTabulato` renders a `Griglia` as TAB-separated text with CRLF
 * line ends in Windows-1252, `ScriviFileIntero` and `ScriviTabulato` put bytes at a path, and
 * `ScriviCartellaExcel` writes an xlsx workbook. Helpers build grids from literal tables, read and
 * write raw bytes, and list a folder in sorted order so whole-folder expectations compare exactly.
 * File tests run in a fresh folder from `CartellaTemporanea`, so each can assert that only its
 * target is left behind. On POSIX, `FallimentoConLimite` runs a write in a forked child under a
 * file-size limit and returns the thrown `Errore` message through a pipe, to model a disk that
 * fills up part-way.
 */
#include "modello/Griglia.h"
#include "testo/Codifica.h"
#include "testo/Errore.h"
#include "uscite/CartellaExcel.h"
#include "uscite/Esportazione.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace marvento;
namespace fs = std::filesystem;

namespace {

// Literal description of a grid. A row may hold fewer texts than there are headers; the cells it
// does not name stay empty.
struct Tabella
{
    std::vector<std::string> intestazioni;
    std::vector<std::vector<std::string>> righe;
};

// Takes the column count from the headers and the row count from the rows, then sets only the
// cells each row lists. The `{}` row in the "empty headers and cells" case relies on this and
// exports as a line of empty cells.
Griglia Costruisci(const Tabella& tabella)
{
    Griglia griglia;
    PreparaGriglia(griglia, static_cast<int>(tabella.righe.size()),
                   static_cast<int>(tabella.intestazioni.size()), false);
    for (int c = 0; c < griglia.numeroColonne(); ++c)
        griglia.impostaIntestazione(c, tabella.intestazioni[static_cast<std::size_t>(c)]);
    for (std::size_t r = 0; r < tabella.righe.size(); ++r)
        for (std::size_t c = 0; c < tabella.righe[r].size(); ++c)
            griglia.impostaCella(static_cast<int>(c), static_cast<int>(r), tabella.righe[r][c]);
    return griglia;
}

// Binary mode returns CRLF and code-page bytes unchanged. Throwing on a missing file keeps an
// absent file from passing as an empty one.
std::string Leggi(const fs::path& percorso)
{
    std::ifstream file(percorso, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + percorso.string());
    // `{}` is the end-of-stream iterator, so the whole file is read into one string.
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Truncates any earlier content. The flush result is checked so a failed setup write throws here
// and does not surface later as a confusing mismatch.
void Scrivi(const fs::path& percorso, const std::string& byte)
{
    std::ofstream file(percorso, std::ios::binary | std::ios::trunc);
    file << byte;
    if (!file.flush())
        throw std::runtime_error("cannot write " + percorso.string());
}

// `directory_iterator` order is unspecified, so the names are sorted. Tests compare the result
// against a sorted vector to prove that no temporary or stray file remains.
std::vector<std::string> Contenuto(const fs::path& cartella)
{
    std::vector<std::string> nomi;
    for (const auto& voce : fs::directory_iterator(cartella))
        nomi.push_back(voce.path().filename().string());
    std::sort(nomi.begin(), nomi.end());
    return nomi;
}

// A fresh folder per test, removed afterwards (ctest runs the tests in parallel).
class CartellaTemporanea : public testing::Test
{
  protected:
    // Tries up to 100 random names. `create_directory` returns false when the name already exists,
    // so a folder from another test is never reused. The loop stops as soon as `cartella_` is set.
    void SetUp() override
    {
        std::random_device casuale;
        for (int tentativo = 0; cartella_.empty() && tentativo < 100; ++tentativo) {
            fs::path candidata =
                fs::temp_directory_path() / ("marvento-esportazione-" + std::to_string(casuale()));
            if (fs::create_directory(candidata))
                cartella_ = candidata;
        }
        // Stops the test if all 100 attempts collided.
        ASSERT_FALSE(cartella_.empty());
    }
    // Removes the folder together with anything a failing test left in it.
    void TearDown() override { fs::remove_all(cartella_); }

    fs::path cartella_;
};

using ScriviFile = CartellaTemporanea;

} // namespace

// Each case fixes the exact bytes. TAB goes only between cells and CRLF after every line, the last
// included. The header line is always written, even with no rows. Texts are neither quoted nor
// escaped, even when they hold TAB or line breaks. Characters outside the code page become '?'.
TEST(TestoTabulato, WholeFileBytes)
{
    struct Caso
    {
        const char* nome;
        Tabella tabella;
        std::string atteso;
    };
    const Caso casi[] = {
        {"two columns, one row", {{"a", "b"}, {{"1", "2"}}}, "a\tb\r\n1\t2\r\n"},
        {"empty headers and cells", {{"", "", ""}, {{"", "x", ""}, {}}}, "\t\t\r\n\tx\t\r\n\t\t\r\n"},
        {"one column has no TAB", {{"Tempo"}, {{"1"}, {""}, {"3"}}}, "Tempo\r\n1\r\n\r\n3\r\n"},
        {"no rows gives the header line alone", {{"a", "b"}, {}}, "a\tb\r\n"},
        {"six columns, the last two empty",
         {{"Num.", "Lunghezza", "Tempo", "Veicoli", "", ""},
          {{"1", "120,500", "14,250", "37", "", ""}, {"2", "80,000", "9,000", "0", "", ""}}},
         "Num.\tLunghezza\tTempo\tVeicoli\t\t\r\n1\t120,500\t14,250\t37\t\t\r\n2\t80,000\t9,000\t0\t\t\r\n"},
        {"texts are written as held, TAB and line breaks included",
         {{" a ", "\"q\""}, {{"x\ty", "1\r\n2"}}},
         " a \t\"q\"\r\nx\ty\t1\r\n2\r\n"},
        {"Windows-1252, unrepresentable letters become '?'",
         {{"Velocita\xE2\x80\x99", "\xC3\xA8"}, {{"\xCE\xB1=1", "20\xE2\x82\xAC"}}},
         "Velocita\x92\t\xE8\r\n?=1\t20\x80\r\n"},
    };
    // The case name is streamed into the failure message, so a mismatch names its case.
    for (const Caso& caso : casi)
        EXPECT_EQ(TestoTabulato(Costruisci(caso.tabella)), caso.atteso) << caso.nome;
}

// A grid shaped as a user leaves it (rows appended, cells retyped out of order, long and non-ASCII
// texts, a column dragged) exports exactly as a plain row-by-row reading of its cells would: its
// columns written a group at a time, short texts copied a fixed number of bytes at once, a line's
// texts never reach into another's.
TEST(TestoTabulato, MatchesARowByRowReadingOfAnEditedGrid)
{
    // The fixed seed makes the random edits the same on every run.
    std::mt19937 caso(7);
    // Samples cover an empty text, a decimal, multi-byte UTF-8 texts and a 300-byte text. The row
    // number appended below ties each text to its row, so a text copied into the wrong line shows
    // up.
    const std::string campioni[] = {"",         "12,500",    "Sezione 4",
                                    "\xC3\xA8", "\xCE\xA9x", std::string(300, 'L')};
    constexpr int kColonne = 150;
    Griglia griglia;
    PreparaGriglia(griglia, 0, kColonne, false);
    // Rows are added one at a time through `impostaNumeroRighe`, as appending in the editor does,
    // rather than sized up front.
    for (int r = 0; r < 150; ++r) {
        griglia.impostaNumeroRighe(r + 1);
        for (int c = 0; c < kColonne; ++c)
            griglia.impostaCella(c, r, campioni[caso() % 6] + std::to_string(r));
    }
    // 400 overwrites at random coordinates, in no order and without the row suffix, so some cells
    // end up shorter or longer than before.
    for (int volta = 0; volta < 400; ++volta)
        griglia.impostaCella(static_cast<int>(caso() % kColonne), static_cast<int>(caso() % 150),
                             campioni[caso() % 6]);
    griglia.impostaIntestazione(4, "Velocit\xC3\xA0");
    // The column with the new header moves from position 4 to 17, so the export has to follow the
    // moved order.
    griglia.spostaColonna(4, 17);

    // Builds the expected text on its own terms: r = -1 stands for the header line, every text
    // goes through `AWindows1252`, texts are joined with TAB and each line ends with CRLF.
    std::string atteso;
    for (int r = -1; r < griglia.numeroRighe(); ++r) {
        for (int c = 0; c < griglia.numeroColonne(); ++c) {
            atteso += c == 0 ? "" : "\t";
            atteso += AWindows1252(r < 0 ? std::string_view(griglia.intestazione(c)) : griglia.cella(c, r));
        }
        atteso += "\r\n";
    }
    EXPECT_EQ(TestoTabulato(griglia), atteso);
}

// Moving column 2 to position 0 shifts the others right in their old order, which gives "c a b".
TEST(TestoTabulato, FollowsTheColumnOrderAfterAMove)
{
    Griglia griglia = Costruisci({{"a", "b", "c"}, {{"1", "2", "3"}}});
    griglia.spostaColonna(2, 0);
    EXPECT_EQ(TestoTabulato(griglia), "c\ta\tb\r\n3\t1\t2\r\n");
}

// A default `Griglia` has no columns. `TestoTabulato` throws an `Errore` with this message instead
// of returning an empty text. `FAIL` is reached only if it returns.
TEST(TestoTabulato, GridWithoutColumnsFails)
{
    Griglia griglia;
    try {
        TestoTabulato(griglia);
        FAIL() << "no failure";
    } catch (const Errore& errore) {
        EXPECT_STREQ(errore.what(), "Column index, 0, out of bounds");
    }
}

// The 5000-byte file must shrink to 5 bytes, so the old file is replaced whole and not overwritten
// in place. Its mode is kept, which is checked only off Windows where POSIX mode bits apply. The
// folder listing proves that no temporary file is left behind.
TEST_F(ScriviFile, ReplacesALongerFileWholeAndKeepsItsMode)
{
    const fs::path destinazione = cartella_ / "tabella.txt";
    Scrivi(destinazione, std::string(5000, 'v'));
    // A mode set on purpose: a replacement created without copying it would show a difference
    // below.
    fs::permissions(destinazione, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    ScriviFileIntero(destinazione.string(), "a\tb\r\n");

    EXPECT_EQ(Leggi(destinazione), "a\tb\r\n");
#ifndef _WIN32
    EXPECT_EQ(fs::status(destinazione).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
    EXPECT_EQ(Contenuto(cartella_), std::vector<std::string>{"tabella.txt"});

    // Empty content gives an empty file and does not fail.
    ScriviFileIntero(destinazione.string(), "");
    EXPECT_EQ(Leggi(destinazione), "");
}

#ifndef _WIN32
// The link target "vero.txt" is relative, so it resolves inside the same folder. After the write
// the link must still be a link, the target must hold the new text, and no third file may exist.
TEST_F(ScriviFile, WritesThroughALinkToItsFile)
{
    const fs::path vero = cartella_ / "vero.txt";
    Scrivi(vero, "vecchio contenuto");
    fs::create_symlink("vero.txt", cartella_ / "collegamento.txt");

    ScriviFileIntero((cartella_ / "collegamento.txt").string(), "nuovo");

    EXPECT_TRUE(fs::is_symlink(cartella_ / "collegamento.txt"));
    EXPECT_EQ(Leggi(vero), "nuovo");
    EXPECT_EQ(Contenuto(cartella_), (std::vector<std::string>{"collegamento.txt", "vero.txt"}));
}

// A pipe or a device (marvento-cli --detail /dev/stdout) is written straight, never replaced.
TEST_F(ScriviFile, WritesIntoAPipeWithoutReplacingIt)
{
    const fs::path tubo = cartella_ / "tubo";
    // Creates a named pipe readable and writable only by the owner.
    ASSERT_EQ(mkfifo(tubo.c_str(), 0600), 0);
    // The reader is opened first. Without O_NONBLOCK this open would wait for a writer, and the
    // writer's open would otherwise wait for a reader.
    const int lettura = open(tubo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(lettura, 0);

    // The five bytes fit in the pipe's buffer, so the write completes without the reader draining
    // it.
    ScriviFileIntero(tubo.string(), "a\tb\r\n");

    char ricevuto[16] = {};
    // One read is enough for five bytes. A result of -1 or 0 is mapped to an empty string below
    // rather than used as a length.
    const auto letti = read(lettura, ricevuto, sizeof ricevuto);
    close(lettura);
    // Still a FIFO: it was written into and not replaced by a regular file.
    EXPECT_TRUE(fs::is_fifo(tubo));
    EXPECT_EQ(std::string(ricevuto, letti > 0 ? static_cast<std::size_t>(letti) : 0), "a\tb\r\n");
    EXPECT_EQ(Contenuto(cartella_), std::vector<std::string>{"tubo"});
}
#endif

// Three targets that cannot be created: a missing parent folder, a relative path whose first
// folder is missing, and a directory standing where the file should be (checked off Windows only).
// Each message holds the absolute path, with a relative path joined to the current directory,
// followed by the system's reason.
TEST_F(ScriviFile, TargetThatCannotBeCreatedFailsWithTheFullPathAndTheSystemReason)
{
    // A directory with a file-like name for the "Is a directory" case.
    fs::create_directory(cartella_ / "cartella.txt");
    struct Caso
    {
        std::string percorso;
        std::string messaggio;
    };
    // Resolved against the process's current directory, which is not the test folder. The check
    // below proves that the missing folder is not created.
    const fs::path relativo = fs::path("marvento-manca-cartella-0f3a") / "esporta.txt";
    std::vector<Caso> casi = {
        {(cartella_ / "manca" / "esporta.txt").string(), "Cannot create file \"" +
                                                             (cartella_ / "manca" / "esporta.txt").string() +
                                                             "\". No such file or directory"},
        {relativo.string(), "Cannot create file \"" + (fs::current_path() / relativo).string() +
                                "\". No such file or directory"},
    };
#ifndef _WIN32
    casi.push_back({(cartella_ / "cartella.txt").string(),
                    "Cannot create file \"" + (cartella_ / "cartella.txt").string() + "\". Is a directory"});
#endif
    for (const Caso& caso : casi) {
        try {
            ScriviFileIntero(caso.percorso, "abc");
            ADD_FAILURE() << "no failure for " << caso.percorso;
        } catch (const Errore& errore) {
            EXPECT_EQ(errore.what(), caso.messaggio);
        }
    }
    // A failing write must not create the missing folders.
    EXPECT_FALSE(fs::exists(relativo.parent_path()));
    EXPECT_EQ(Contenuto(cartella_), std::vector<std::string>{"cartella.txt"});
    // Nothing, temporary or otherwise, may be left inside the directory that stood in for the
    // file.
    EXPECT_TRUE(fs::is_empty(cartella_ / "cartella.txt"));
}

#ifndef _WIN32
namespace {

// Runs lavoro in a child process whose files may not grow beyond limite bytes (SIGXFSZ ignored, so
// a write beyond fails as on a full disk); returns the message of the Errore that it threw.
std::string FallimentoConLimite(rlim_t limite, const std::function<void()>& lavoro)
{
    int tubo[2];
    if (pipe(tubo) != 0)
        throw std::runtime_error("pipe");
    // The file-size limit is set only in the child, so the parent's test process keeps writing
    // freely.
    pid_t figlio = fork();
    if (figlio < 0)
        throw std::runtime_error("fork");
    if (figlio == 0) {
        close(tubo[0]);
        // With SIGXFSZ ignored, a write past RLIMIT_FSIZE returns an error instead of killing the
        // process, which is how a full disk looks to the writer.
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limits are both set to the same value.
        rlimit limiti{limite, limite};
        setrlimit(RLIMIT_FSIZE, &limiti);
        // Kept when `lavoro` returns normally, so the caller sees "(no failure)" rather than an
        // empty message.
        std::string esito = "(no failure)";
        try {
            lavoro();
        } catch (const Errore& errore) {
            esito = errore.what();
        }
        ssize_t scritti = write(tubo[1], esito.data(), esito.size());
        // `_exit` skips the `atexit` handlers and stream flushing the child copied from the test
        // process. A short write to the pipe gives exit code 1.
        _exit(scritti == static_cast<ssize_t>(esito.size()) ? 0 : 1);
    }
    // Closing the write end lets the read loop see end-of-file once the child exits.
    close(tubo[1]);
    std::string esito;
    char blocco[256];
    // Reads until end-of-file (0) or an error (-1). Reading before `waitpid` keeps a long message
    // from filling the pipe and stalling the child.
    for (ssize_t letti; (letti = read(tubo[0], blocco, sizeof blocco)) > 0;)
        esito.append(blocco, static_cast<std::size_t>(letti));
    close(tubo[0]);
    int stato = 0;
    // A crash, a signal, or an exception that is not an `Errore` ends the child abnormally. That
    // becomes an exception here, so it cannot pass as a result.
    if (waitpid(figlio, &stato, 0) != figlio || !WIFEXITED(stato) || WEXITSTATUS(stato) != 0)
        throw std::runtime_error("the child process did not end well");
    return esito;
}

} // namespace

// A write that fails part-way (here: the file size limit, as a full disk would) must leave the old
// file as it was and no temporary file behind. The limit is set in a child process only.
TEST_F(ScriviFile, WriteFailingPartWayKeepsTheOldFileAndLeavesNoTemporary)
{
    const fs::path destinazione = cartella_ / "riepilogo.txt";
    const std::string vecchio = "Num.\tTempo\r\n1\t12,500\r\n";
    Scrivi(destinazione, vecchio);

    // 200,000 bytes under a 1,024-byte limit, so the write fails part-way.
    EXPECT_EQ(
        FallimentoConLimite(1024, [&] { ScriviFileIntero(destinazione.string(), std::string(200000, 'n')); }),
        "Stream write error");
    EXPECT_EQ(Leggi(destinazione), vecchio);
    EXPECT_EQ(Contenuto(cartella_), std::vector<std::string>{"riepilogo.txt"});

    // A grid of many blocks, built by the processors at once and written in turn: the block that
    // meets the limit stops them all, and the failure is told once.
    Griglia griglia;
    // The grid is 20,000 rows by 20 columns of texts such as "399999,5", several megabytes of
    // output. All three limits below therefore fall inside the text, each at a different point.
    PreparaGriglia(griglia, 20'000, 20, false);
    for (int c = 0; c < 20; ++c)
        for (int r = 0; r < griglia.numeroRighe(); ++r)
            griglia.impostaCella(c, r, std::to_string(r * 20 + c) + ",5");
    for (const rlim_t limite : {rlim_t{1000}, rlim_t{300'000}, rlim_t{2'000'000}}) {
        // The limit is added to any failure message from this iteration.
        SCOPED_TRACE(limite);
        EXPECT_EQ(FallimentoConLimite(limite, [&] { ScriviTabulato(griglia, destinazione.string()); }),
                  "Stream write error");
        EXPECT_EQ(Leggi(destinazione), vecchio);
        EXPECT_EQ(Contenuto(cartella_), std::vector<std::string>{"riepilogo.txt"});
    }
}
#endif

// A grid of several blocks of rows, written to a file, gives the bytes of the whole text at once.
TEST(ScriviTabulato, IBlocchiDiRigheDannoIlTestoIntero)
{
    Griglia griglia;
    // 2,500 rows by 40 columns. One header in seven is empty, and cells where (r + c) is a
    // multiple of 5 stay empty.
    PreparaGriglia(griglia, 2500, 40, false);
    for (int c = 0; c < griglia.numeroColonne(); ++c) {
        griglia.impostaIntestazione(c, c % 7 == 0 ? "" : "c" + std::to_string(c));
        for (int r = 0; r < griglia.numeroRighe(); ++r)
            if ((r + c) % 5 != 0)
                griglia.impostaCella(c, r, std::to_string(r * c));
    }
    griglia.impostaCella(3, 10, std::string(400, 'l'));
    griglia.impostaCella(5, 2000, "citt\xc3\xa0 \xce\xb1"); // a letter of the code page and one outside it
    // Fills the last cell of the last row, so a truncated final block shows up.
    griglia.impostaCella(39, 2499, "ultima");

    // Uses a fixed name in the system temporary folder, not a fixture folder, and removes it at
    // the end.
    const auto percorso = fs::temp_directory_path() / "marvento-blocchi-test.txt";
    // All rows, 1,024 rows, then none (header line only). Each time the file must match
    // `TestoTabulato` for the same shrunken grid.
    for (const int righe : {2500, 1024, 0}) {
        griglia.impostaNumeroRighe(righe);
        ScriviTabulato(griglia, percorso.u8string());
        std::ifstream file(percorso, std::ios::binary);
        const std::string letto{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        EXPECT_EQ(letto, TestoTabulato(griglia)) << righe << " rows";
    }
    fs::remove(percorso);
}

// Worked cases: a ',' separator rejects '.', while a '.' separator also takes ','. Decimals count
// the mantissa digits after the mark ("1,5E-3" gives 1), and an exponent sets `esponente`.
// Underflow ("1e-400") reads as 0, but overflow ("1e400") is refused. Outer spaces and a leading
// sign are accepted; an inner space, a bare mark, INF or any text leaves the cell as text.
TEST(NumeroDellaCella, NumbersByTheRulesAndTheFilesCommaTextsOtherwise)
{
    struct Caso
    {
        const char* testo;
        char separatore;
        bool numero;
        double valore;
        int decimali;
        bool esponente;
    };
    const Caso casi[] = {
        {"12", ',', true, 12, 0, false},
        {"-0,125", ',', true, -0.125, 3, false},
        {"3,000", ',', true, 3, 3, false},
        {" 45,3 ", ',', true, 45.3, 1, false},
        {"+5,", ',', true, 5, 0, false},
        {",5", ',', true, 0.5, 1, false},
        {"1,5E-3", ',', true, 0.0015, 1, true},
        {"1e3", '.', true, 1000, 0, true},
        {"12.50", '.', true, 12.5, 2, false},
        {"87,3", '.', true, 87.3, 1, false}, // as the importers copy the files' decimals
        {"1e-400", '.', true, 0, 0, true},
        {"87.3", ',', false, 0, 0, false}, // no other decimal mark where the separator is ","
        {"1.234,5", '.', false, 0, 0, false},
        {"1e400", '.', false, 0, 0, false},
        {",", ',', false, 0, 0, false}, // no digit: LeggiDecimale reads 0, the cell stays a text
        {"-,e5", ',', false, 0, 0, false},
        {"", ',', false, 0, 0, false},
        {"-", ',', false, 0, 0, false},
        {"$1F", ',', false, 0, 0, false},
        {"12 5", ',', false, 0, 0, false},
        {"INF", '.', false, 0, 0, false},
        {"Misura", '.', false, 0, 0, false},
    };
    for (const Caso& caso : casi) {
        const std::optional<NumeroCella> numero = NumeroDellaCella(caso.testo, caso.separatore);
        // ASSERT ends the test at the first wrong yes/no, since the fields below only mean
        // something for a number.
        ASSERT_EQ(numero.has_value(), caso.numero) << caso.testo;
        if (!numero)
            continue;
        // Compared exactly, so the parse has to give the same double as the literal, for example
        // 45.3.
        EXPECT_EQ(numero->valore, caso.valore) << caso.testo;
        EXPECT_EQ(numero->decimali, caso.decimali) << caso.testo;
        EXPECT_EQ(numero->esponente, caso.esponente) << caso.testo;
    }
}

// An extension of .xlsx in any case means a workbook and .txt means text, whatever type was
// selected. Any other extension, or a bare name "xlsx" with no dot, follows `cartellaScelta`.
TEST(FormatoCartellaExcel, TheTypedExtensionDecidesElseTheTypeSelected)
{
    const struct
    {
        const char* nome;
        bool cartellaScelta;
        bool cartella;
    } casi[] = {
        {"/t/a.xlsx", false, true}, {"/t/a.XLSX", false, true}, {"/t/a.txt", true, false},
        {"/t/a.TXT", true, false},  {"/t/a.dat", true, true},   {"/t/a.dat", false, false},
        {"/t/xlsx", false, false},
    };
    for (const auto& caso : casi)
        EXPECT_EQ(FormatoCartellaExcel(caso.nome, caso.cartellaScelta), caso.cartella) << caso.nome;
}

namespace {

Griglia GrigliaVuota(int righe, int colonne)
{
    Griglia griglia;
    PreparaGriglia(griglia, righe, colonne, false);
    return griglia;
}

// Writes the grid as the only sheet, named "Tabella", of a workbook at `percorso`.
void ScriviUnFoglio(const Griglia& griglia, const fs::path& percorso)
{
    ScriviCartellaExcel({{"Tabella", griglia}}, percorso.string(), ',');
}

// An xlsx workbook is a ZIP package, so its first four bytes are the ZIP local-header signature.
// `rfind(..., 0) == 0` is a starts-with test.
bool Zip(const std::string& byte)
{
    return byte.rfind("PK\x03\x04", 0) == 0;
}

} // namespace

// Three grids refused before the old file is touched. The first has no columns. The second has one
// column over `kColonneFoglio` (16385 against 16384). The third has `kRigheFoglio` data rows, and
// with the header line that exceeds the sheet (1048576 against 1048575).
TEST_F(ScriviFile, CartellaExcelOltreIlFoglioRifiutataSenzaToccareIlFile)
{
    const fs::path destinazione = cartella_ / "tabella.xlsx";
    Scrivi(destinazione, "vecchio");
    const struct
    {
        Griglia griglia;
        std::string messaggio;
    } casi[] = {
        {Griglia(), "Column index, 0, out of bounds"},
        {GrigliaVuota(1, kColonneFoglio + 1),
         "La griglia ha 16385 colonne e un foglio di Excel ne contiene al massimo 16384: salvala come testo "
         "delimitato da tabulatura"},
        {GrigliaVuota(kRigheFoglio, 1),
         "La griglia ha 1048576 righe e un foglio di Excel ne contiene al massimo "
         "1048575 oltre all'intestazione: salvala come testo delimitato da "
         "tabulatura"},
    };
    for (const auto& caso : casi) {
        try {
            ScriviUnFoglio(caso.griglia, destinazione);
            ADD_FAILURE() << "no failure for " << caso.messaggio;
        } catch (const Errore& errore) {
            EXPECT_EQ(errore.what(), caso.messaggio);
        }
    }
    EXPECT_EQ(Leggi(destinazione), "vecchio");
    EXPECT_EQ(Contenuto(cartella_), std::vector<std::string>{"tabella.xlsx"});
}

TEST_F(ScriviFile, CartellaExcelAiLimitiDelFoglio)
{
    const struct
    {
        int righe;
        int colonne;
    } casi[] = {{1, kColonneFoglio}, {kRigheFoglio - 1, 1}};
    for (const auto& caso : casi) {
        Griglia griglia = GrigliaVuota(caso.righe, caso.colonne);
        // A value in the far corner, so the last row and column really hold data.
        griglia.impostaCella(caso.colonne - 1, caso.righe - 1, "1,5");
        ScriviUnFoglio(griglia, cartella_ / "limite.xlsx");
        EXPECT_TRUE(Zip(Leggi(cartella_ / "limite.xlsx"))) << caso.righe << " x " << caso.colonne;
    }
    // The same name is reused each time, so only one file remains.
    EXPECT_EQ(Contenuto(cartella_), std::vector<std::string>{"limite.xlsx"});
}

// A cell holds 32,767 characters, counted as characters: "è" takes two bytes.
TEST_F(ScriviFile, CartellaExcelConUnTestoTroppoLungoLasciaLaVecchia)
{
    // 32,767 two-byte characters (65,534 bytes) are accepted, so the limit counts characters and
    // not bytes. 32,768 single-byte characters are then refused. Cell (column 1, row 2) is
    // reported 1-based, as row 3, column 2.
    const fs::path destinazione = cartella_ / "tabella.xlsx";
    Griglia griglia = GrigliaVuota(3, 2);
    std::string lungo;
    for (int i = 0; i < 32'767; ++i)
        lungo += "\xC3\xA8";
    griglia.impostaCella(0, 0, lungo);
    ScriviUnFoglio(griglia, destinazione);
    const std::string vecchio = Leggi(destinazione);
    ASSERT_TRUE(Zip(vecchio));

    griglia.impostaCella(1, 2, std::string(32'768, 'x'));
    try {
        ScriviUnFoglio(griglia, destinazione);
        FAIL() << "no failure";
    } catch (const Errore& errore) {
        EXPECT_STREQ(errore.what(), "La cella della riga 3, colonna 2 ha piu' di 32767 caratteri, quanti ne "
                                    "contiene una cella di Excel");
    }
    // `==` inside `EXPECT_TRUE` keeps a mismatch from printing the whole binary file.
    EXPECT_TRUE(Leggi(destinazione) == vecchio);
    EXPECT_EQ(Contenuto(cartella_), std::vector<std::string>{"tabella.xlsx"});
}

#ifndef _WIN32
// A full disk part-way through a workbook (the library's own temporary file or the workbook): the
// old workbook stays as it was, and nothing is left behind.
TEST_F(ScriviFile, CartellaExcelFallitaAMetaLasciaLaVecchia)
{
    const fs::path destinazione = cartella_ / "tabella.xlsx";
    Griglia griglia = GrigliaVuota(20'000, 20);
    for (int c = 0; c < 20; ++c) {
        griglia.impostaIntestazione(c, "Colonna " + std::to_string(c));
        for (int r = 0; r < griglia.numeroRighe(); ++r)
            griglia.impostaCella(c, r, std::to_string(r * 20 + c) + ",5");
    }
    // The old workbook holds a 1x1 grid, so it stays small and well under the limit.
    ScriviUnFoglio(GrigliaVuota(1, 1), destinazione);
    const std::string vecchio = Leggi(destinazione);
    ASSERT_TRUE(Zip(vecchio));

    // The 200,000-byte limit stops the large workbook part-way.
    EXPECT_EQ(FallimentoConLimite(200'000, [&] { ScriviUnFoglio(griglia, destinazione); }),
              "Stream write error");
    EXPECT_TRUE(Leggi(destinazione) == vecchio);
    EXPECT_EQ(Contenuto(cartella_), std::vector<std::string>{"tabella.xlsx"});

    // Without the limit the same write succeeds and passes 200,000 bytes, so the limit is what
    // stopped it above.
    ScriviUnFoglio(griglia, destinazione); // without the limit: replaced
    EXPECT_GT(Leggi(destinazione).size(), 200'000u);
    EXPECT_EQ(Contenuto(cartella_), std::vector<std::string>{"tabella.xlsx"});
}

TEST_F(ScriviFile, CartellaExcelInUnTuboSenzaSostituirlo)
{
    const fs::path tubo = cartella_ / "tubo";
    ASSERT_EQ(mkfifo(tubo.c_str(), 0600), 0);
    const int lettura = open(tubo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(lettura, 0);

    ScriviUnFoglio(GrigliaVuota(1, 1), tubo); // a small workbook: the pipe's buffer holds it

    // Four bytes are enough to check the ZIP signature at the start.
    char ricevuto[4] = {};
    const auto letti = read(lettura, ricevuto, sizeof ricevuto);
    close(lettura);
    EXPECT_TRUE(fs::is_fifo(tubo));
    EXPECT_TRUE(letti == 4 && Zip(std::string(ricevuto, 4)));
    EXPECT_EQ(Contenuto(cartella_), std::vector<std::string>{"tubo"});
}
#endif
