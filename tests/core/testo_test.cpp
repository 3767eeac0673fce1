// Reading files into lines, cutting fields, begins-with and the replacements.
#include "testo/Errore.h"
#include "testo/ListaCampi.h"
#include "testo/ListaRighe.h"
#include "testo/Testo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace marvento {
namespace {

namespace fs = std::filesystem;
using Righe = std::vector<std::string>;

// Copies every line out of the list so that gtest can compare and print whole lists with
// EXPECT_EQ.
Righe Tutte(const ListaRighe& lista)
{
    Righe righe;
    for (int i = 0; i < lista.conteggio(); ++i)
        righe.emplace_back(lista.riga(i));
    return righe;
}

// Does the same copy for the fields of a ListaCampi.
std::vector<std::string> Tutti(const ListaCampi& campi)
{
    std::vector<std::string> tutti;
    for (int i = 0; i < campi.conteggio(); ++i)
        tutti.emplace_back(campi.campo(i));
    return tutti;
}

// Runs the operation and returns the Errore text, or a marker text when it did not throw, so
// checks compare the exact message and a missing error shows up as a mismatch.
template <typename F> std::string MessaggioDi(F&& operazione)
{
    try {
        operazione();
    } catch (const Errore& errore) {
        return errore.what();
    }
    return "(nessun errore)";
}

// A folder of its own for each test, removed at the end.
class CartellaTemporanea
{
  public:
    CartellaTemporanea()
    {
        std::random_device caso;
        // A random number in the name keeps test processes running at the same time from sharing a
        // folder.
        percorso_ = fs::temp_directory_path() / ("marvento_testo_" + std::to_string(caso()));
        fs::create_directories(percorso_);
    }
    ~CartellaTemporanea()
    {
        // The error-code form of remove_all does not throw, so a failed clean-up cannot escape the
        // destructor.
        std::error_code ignorato;
        fs::remove_all(percorso_, ignorato);
    }
    std::string scrivi(const std::string& nome, const std::string& byte) const
    {
        const auto file = percorso_ / nome;
        // Binary mode writes the bytes unchanged, with no line-end translation, which the CR and
        // LF cases rely on; the stream state is checked after close so that a failed flush is
        // caught too.
        std::ofstream uscita(file, std::ios::binary);
        uscita.write(byte.data(), static_cast<std::streamsize>(byte.size()));
        uscita.close();
        EXPECT_TRUE(uscita) << file;
        return file.string();
    }
    const fs::path& percorso() const { return percorso_; }

  private:
    fs::path percorso_;
};

// ---------------------------------------------------------------- CaricaRighe

struct CasoFile
{
    const char* nome;
    std::string byte;
    Righe attese;
};

// Lets gtest label each parameter by its name instead of dumping its bytes.
void PrintTo(const CasoFile& caso, std::ostream* os)
{
    *os << caso.nome;
}

class CaricaRigheTest : public ::testing::TestWithParam<CasoFile>
{
};

TEST_P(CaricaRigheTest, LeggeLeRigheDalFile)
{
    const CartellaTemporanea cartella;
    const auto percorso = cartella.scrivi("file.txt", GetParam().byte);
    // Reading from a file and decoding the same bytes in memory must give the same lines.
    EXPECT_EQ(Tutte(CaricaRighe(percorso)), GetParam().attese);
    EXPECT_EQ(Tutte(DecodificaRighe(GetParam().byte)), GetParam().attese);
}

using namespace std::string_literals;

const Righe kAbc = {"a", "b", "c"};
const std::string kBomUtf8 = "\xEF\xBB\xBF";

// Because each CR, LF or CR LF ends one line, LF CR and CR CR LF each make two ends with an empty
// line between them. A final line end adds no empty line, and U+0000 drops everything after it
// wherever it falls. Spaces and tabs are kept as they are.
INSTANTIATE_TEST_SUITE_P(FineRiga, CaricaRigheTest,
                         ::testing::Values(CasoFile{"lf", "a\nb\nc\n", kAbc},
                                           CasoFile{"crlf", "a\r\nb\r\nc\r\n", kAbc},
                                           CasoFile{"cr", "a\rb\rc\r", kAbc},
                                           CasoFile{"ultima_senza_fine", "a\r\nb\r\nc", kAbc},
                                           CasoFile{"due_crlf_finali", "a\r\n\r\n", {"a", ""}},
                                           CasoFile{"lf_cr", "a\n\rb", {"a", "", "b"}},
                                           CasoFile{"cr_cr_lf", "a\r\r\nb", {"a", "", "b"}},
                                           CasoFile{"solo_righe_vuote", "\n\n", {"", ""}},
                                           CasoFile{"spazi_e_tab", " a\t \n\tb ", {" a\t ", "\tb "}},
                                           CasoFile{"nul_chiude", "ab\ncd\0ef\ngh"s, {"ab", "cd"}},
                                           CasoFile{"nul_dopo_fine_riga", "ab\r\n\0x\r\n"s, {"ab"}},
                                           CasoFile{"nul_in_testa", "\0ab"s, {}}, CasoFile{"vuoto", "", {}}));

// A UTF-8 mark is dropped once, and a second one stays in the text. Without a mark, bytes are read
// as code page 1252 and turned into UTF-8, so even valid UTF-8 comes out changed, and the 1252
// gaps become the C1 controls of the same number. A UTF-16 mark in either order selects that
// encoding; a trailing odd byte after whole units is dropped, and a zero unit ends the text.
INSTANTIATE_TEST_SUITE_P(
    Codifiche, CaricaRigheTest,
    ::testing::Values(
        CasoFile{"utf8_solo_marca", kBomUtf8, {}},
        CasoFile{"utf8", kBomUtf8 + "citt\xC3\xA0;\xE2\x82\xAC\r\nb", {"citt\xC3\xA0;\xE2\x82\xAC", "b"}},
        CasoFile{"utf8_marca_non_ripetuta",
                 kBomUtf8 + kBomUtf8 + "a",
                 {"\xEF\xBB\xBF"
                  "a"}},
        CasoFile{"senza_marca_non_e_utf8", "citt\xC3\xA0", {"citt\xC3\x83\xC2\xA0"}},
        CasoFile{"cp1252", "caf\xE9 \x80\x9F\r\nb", {"caf\xC3\xA9 \xE2\x82\xAC\xC5\xB8", "b"}},
        CasoFile{"cp1252_non_definiti", "\x81\x8D\x8F\x90\x9D", {"\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"}},
        CasoFile{"utf16le",
                 "\xFF\xFE"
                 "c\0a\0f\0\xE9\0 \0\xAC\x20\r\0\n\0b\0"s,
                 {"caf\xC3\xA9 \xE2\x82\xAC", "b"}},
        CasoFile{
            "utf16be", "\xFE\xFF\0c\0a\0f\0\xE9\0 \x20\xAC\0\r\0\n\0b"s, {"caf\xC3\xA9 \xE2\x82\xAC", "b"}},
        CasoFile{"utf16_byte_dispari_ignorato",
                 "\xFF\xFE"
                 "a\0\n\0b\0X"s,
                 {"a", "b"}},
        CasoFile{"utf16_solo_marca", "\xFF\xFE", {}},
        CasoFile{"utf16_nul_chiude",
                 "\xFF\xFE"
                 "a\0\0\0b\0"s,
                 {"a"}},
        // A pair becomes one character; a surrogate alone becomes U+FFFD.
        CasoFile{"utf16_surrogati",
                 "\xFF\xFE\x3D\xD8\x00\xDE\x00\xDC"
                 "a\0\x3D\xD8"s,
                 {"\xF0\x9F\x98\x80\xEF\xBF\xBD"
                  "a\xEF\xBF\xBD"}}));

TEST(CaricaRighe, Utf16LittleEndianComeCodicePagina)
{
    // Widening each byte of a 1252 text to a UTF-16 unit must decode to the same lines as the text
    // itself; this holds because 1252 byte 0xE8 and U+00E8 are the same letter.
    const std::string ansi = "Misura;da;a;\r\n1;0;900;\xE8\r\n";
    std::string utf16 = "\xFF\xFE";
    for (const char c : ansi) {
        utf16 += c;
        utf16 += '\0';
    }
    EXPECT_EQ(Tutte(DecodificaRighe(utf16)), Tutte(DecodificaRighe(ansi)));
}

TEST(CaricaRighe, ByteNonValidiFallisconoTutto)
{
    // Every bad input gives this one message, from memory and from a file alike. A single invalid
    // byte anywhere, even after a U+0000 that would otherwise end the text, fails the whole
    // decode. A mark followed by one lone byte is refused rather than dropped as an odd byte.
    const std::string messaggio =
        "No mapping for the Unicode character exists in the target multi-byte code page";
    const std::vector<std::string> casi = {
        kBomUtf8 + "a\r\n\xC3(",       // lead byte without continuation
        kBomUtf8 + "\xC0\xAF",         // overlong
        kBomUtf8 + "\xED\xA0\x80",     // surrogate
        kBomUtf8 + "\xF4\x90\x80\x80", // beyond U+10FFFF
        kBomUtf8 + "ok\xE2\x82",       // cut short at the end
        kBomUtf8 + "a\0\xFF"s,         // after U+0000 still counts
        "\xFF\xFE"
        "A", // mark and one byte
        "\xFE\xFF"
        "A",
    };
    const CartellaTemporanea cartella;
    for (const auto& byte : casi) {
        EXPECT_EQ(MessaggioDi([&] { DecodificaRighe(byte); }), messaggio) << ::testing::PrintToString(byte);
        // The same file name is rewritten on each round.
        const auto percorso = cartella.scrivi("errato.txt", byte);
        EXPECT_EQ(MessaggioDi([&] { CaricaRighe(percorso); }), messaggio) << ::testing::PrintToString(byte);
    }
}

TEST(CaricaRighe, FileMancanteOCartellaNominaIlPercorsoCompleto)
{
    const CartellaTemporanea cartella;
    const auto cwd = fs::current_path();
    // Relative paths now resolve against the temporary folder. Both messages are gathered and the
    // working folder is restored before any check, so the process is not left inside the folder
    // the destructor removes.
    fs::current_path(cartella.percorso());
    // The path passes through a folder that does not exist, yet the message shows it collapsed to
    // manca.mes inside the folder.
    const std::string mancante = MessaggioDi([] { CaricaRighe("sotto/../manca.mes"); });
    // The comma operator creates the folder before the read is attempted.
    const std::string sottocartella = (fs::create_directory("dir"), MessaggioDi([] { CaricaRighe("dir"); }));
    fs::current_path(cwd);

    const auto completo = [&](const char* nome) {
        // canonical resolves any symbolic link in the temporary path, so the expected text names
        // the same full path the message carries.
        return (fs::canonical(cartella.percorso()) / nome).string();
    };
    EXPECT_EQ(mancante, "Cannot open file \"" + completo("manca.mes") + "\". " +
                            std::generic_category().message(ENOENT));
    EXPECT_EQ(sottocartella,
              "Cannot open file \"" + completo("dir") + "\". " + std::generic_category().message(EISDIR));
}

#ifdef MARVENTO_SAMPLES_DIR
TEST(CaricaRighe, FileRealiDelSimulatore)
{
    const fs::path cartella = MARVENTO_SAMPLES_DIR;
    const fs::path file = cartella / "en_RunsStudio_test.mes";
    // The test is skipped rather than failed when the sample file is not there.
    if (!fs::exists(file))
        GTEST_SKIP() << "campioni assenti: " << cartella;
    const auto righe = CaricaRighe(file.string());
    ASSERT_GT(righe.conteggio(), 10);
    int misure = 0;
    for (int i = 0; i < righe.conteggio(); ++i) {
        const auto riga = righe.riga(i);
        // No line may keep a CR or LF from its end.
        EXPECT_EQ(riga.find_first_of("\r\n"), std::string_view::npos);
        // Lines starting with either prefix are counted, and at least one must be found.
        misure += IniziaCon(riga, "Measurement ") || IniziaCon(riga, "Misura ");
    }
    EXPECT_GT(misure, 0);
}
#endif

// The plain cut of a text into lines: CR, LF or CR LF end a line, U+0000 ends the text.
std::vector<std::string_view> TaglioSemplice(std::string_view testo)
{
    // Only the text before the first U+0000 counts; with none, find returns npos and substr keeps
    // everything.
    testo = testo.substr(0, testo.find('\0'));
    std::vector<std::string_view> righe;
    std::size_t p = 0;
    while (p < testo.size()) {
        // npos from a missing CR or LF is clamped to the end, so the last line needs no line end.
        const std::size_t fine = std::min(testo.find('\r', p), testo.find('\n', p));
        const std::size_t q = std::min(fine, testo.size());
        righe.push_back(testo.substr(p, q - p));
        p = q;
        // Only CR followed by LF is taken as one end. An LF followed by CR, or an LF followed by
        // LF, is left for the next round, where the second byte ends an empty line. The loop stops
        // at the size, so a final end adds no empty line.
        if (p < testo.size() && testo[p] == '\r')
            ++p;
        if (p < testo.size() && testo[p] == '\n')
            ++p;
    }
    return righe;
}

// A large file is read and cut in parts at once. Short lines with every kind of line end, shifted
// by a few bytes from file to file, put every line end across the cuts between the parts: the
// lines must be those of a cut from the start. So with a U+0000 and a byte-order mark.
TEST(CaricaRighe, FileGrandeComeUnTaglioSemplice)
{
    CartellaTemporanea cartella;
    // A fixed seed keeps the file the same on every run.
    std::mt19937 caso(11);
    const char* const fini[] = {"\n", "\r\n", "\r", "\n\r", "\r\r\n", "\n\n"};
    std::string corpo;
    // Builds about 5 MiB of runs of zero to five equal letters, each closed by one of the six
    // endings. All bytes are ASCII, so reading them as 1252 leaves them unchanged and the plain
    // cut of the raw bytes is the right expectation.
    while (corpo.size() < (5u << 20)) {
        corpo.append(caso() % 6, static_cast<char>('a' + caso() % 26));
        corpo += fini[caso() % 6];
    }
    for (int spostamento = 0; spostamento < 8; ++spostamento) {
        for (const std::string& testa : {std::string(), std::string("\xEF\xBB\xBF")}) {
            SCOPED_TRACE(std::to_string(spostamento) + (testa.empty() ? "" : " con BOM"));
            std::string byte = testa + std::string(static_cast<std::size_t>(spostamento), 'x') + corpo;
            // In the last shift, a U+0000 three quarters of the way through must end the text
            // there, however the parts are cut.
            if (spostamento == 7)
                byte[byte.size() * 3 / 4] = '\0';
            const ListaRighe lette = CaricaRighe(cartella.scrivi("grande.txt", byte));
            // The expected lines are cut from the bytes after the mark, since the mark is dropped.
            const auto attese = TaglioSemplice(std::string_view(byte).substr(testa.size()));
            // ASSERT stops at the first difference instead of reporting thousands of them.
            ASSERT_EQ(lette.conteggio(), static_cast<int>(attese.size()));
            for (int i = 0; i < lette.conteggio(); ++i)
                ASSERT_EQ(lette.riga(i), attese[static_cast<std::size_t>(i)]) << "riga " << i;
        }
    }
    // Lines longer than a processor's share: one across the middle, and one that ends the file
    // without a line end, so that the second share holds no line end at all.
    for (const std::string& byte : {corpo.substr(0, 1 << 20) + std::string(3 << 20, 'y') + "\r\n" + corpo,
                                    corpo.substr(0, 3 << 20) + std::string(3 << 20, 'z')}) {
        // The first text puts 3 MiB of one letter after 1 MiB of body, closed by CR LF; the second
        // ends with 3 MiB of one letter and no line end.
        const ListaRighe lette = CaricaRighe(cartella.scrivi("lunga.txt", byte));
        const auto attese = TaglioSemplice(byte);
        ASSERT_EQ(lette.conteggio(), static_cast<int>(attese.size()));
        for (int i = 0; i < lette.conteggio(); ++i)
            ASSERT_EQ(lette.riga(i), attese[static_cast<std::size_t>(i)]) << "riga " << i;
    }
    // One byte of another code page near the end: the whole text is decoded.
    std::string byte = corpo + "citt\xE0\r\n";
    const ListaRighe lette = CaricaRighe(cartella.scrivi("grande.txt", byte));
    // The last line ends in the 1252 byte 0xE0, which must come out as the two UTF-8 bytes of the
    // same letter. This shows the encoding is chosen for the whole text and applied in every part.
    EXPECT_EQ(lette.riga(lette.conteggio() - 1), "citt\xC3\xA0");
}

#ifndef _WIN32
// A pipe has no size to read by: it is read to its end.
TEST(CaricaRighe, DaUnaPipe)
{
    CartellaTemporanea cartella;
    const std::string percorso = (cartella.percorso() / "pipe").string();
    // Mode 0600 gives read and write to the owner only.
    ASSERT_EQ(::mkfifo(percorso.c_str(), 0600), 0);
    std::string byte;
    // Builds 20000 lines with CR LF endings, which the reader must take in full, reading until the
    // writer closes its end.
    for (int i = 0; i < 20000; ++i)
        byte += "riga " + std::to_string(i) + "\r\n";
    // Opening a FIFO for writing blocks until a reader opens it, so the writer runs on its own
    // thread and is joined only after the read has reached the end of the pipe.
    std::thread scrittore([&] { std::ofstream(percorso, std::ios::binary) << byte; });
    const ListaRighe lette = CaricaRighe(percorso);
    scrittore.join();
    ASSERT_EQ(lette.conteggio(), 20000);
    EXPECT_EQ(lette.riga(19999), "riga 19999");
}
#endif

TEST(ListaRighe, IndiciFuoriDallaListaEAggiunta)
{
    auto lista = DecodificaRighe("uno\r\ndue");
    // riga checks its index: both -1 and the count throw, and the message carries the index.
    EXPECT_EQ(MessaggioDi([&] { lista.riga(-1); }), "List index out of bounds (-1)");
    EXPECT_EQ(MessaggioDi([&] { lista.riga(2); }), "List index out of bounds (2)");
    for (int i = 0; i < 100; ++i) // the buffer grows while its own lines are appended again
        lista.aggiungi(lista.riga(i % 2));
    // Appending riga(i % 2) for i from 0 to 99 puts the line at index i + 2, so index 100 (i = 98)
    // is uno and index 101 (i = 99) is due.
    ASSERT_EQ(lista.conteggio(), 102);
    EXPECT_EQ(lista.riga(101), "due");
    EXPECT_EQ(lista.riga(100), "uno");
}

TEST(ListaRighe, UnaCopiaHaIlSuoTestoEIlTestoCondivisoResta)
{
    ListaRighe lista = DecodificaRighe("1.5;2\r\nx");
    const ListaRighe copia = lista;
    // testoCondiviso hands out the block that holds the list's text.
    const std::shared_ptr<char> testo = lista.testoCondiviso();
    // Writes at the line start plus one, the '.' of 1.5, through the shared block.
    testo.get()[lista.inizioRiga(0) + 1] = ',';
    EXPECT_EQ(lista.riga(0), "1,5;2");
    EXPECT_EQ(copia.riga(0), "1.5;2");        // what one list's owner rewrites never shows in another
    EXPECT_EQ(lista.testoCondiviso(), testo); // shared once, the same block after
    lista = ListaRighe();
    EXPECT_EQ(std::string_view(testo.get(), 5), "1,5;2"); // the block outlives the list
}

// ---------------------------------------------------------------- IniziaCon

TEST(IniziaCon, PrefissoEsatto)
{
    struct Caso
    {
        const char* riga;
        const char* prefisso;
        bool atteso;
    };
    // The match is exact: case counts, no leading space is skipped, a line shorter than the prefix
    // fails, and an empty prefix matches any line.
    const Caso casi[] = {{"Misura 1", "Misura ", true},
                         {"Misura;da", "Misura;", true},
                         {"misura 1", "Misura ", false},
                         {" Misura 1", "Misura ", false},
                         {"Misura", "Misura ", false},
                         {"Num.", "Num.", true},
                         {"", "Num.", false},
                         {"x", "", true}};
    for (const auto& caso : casi)
        EXPECT_EQ(IniziaCon(caso.riga, caso.prefisso), caso.atteso) << caso.riga << " / " << caso.prefisso;
}

// ---------------------------------------------------------------- DividiCampi

struct CasoCampi
{
    std::string riga;
    char delimitatore;
    std::vector<std::string> attesi;
};

void PrintTo(const CasoCampi& caso, std::ostream* os)
{
    *os << '[' << caso.riga << "] at '" << caso.delimitatore << '\'';
}

class DividiCampiTest : public ::testing::TestWithParam<CasoCampi>
{
};

TEST_P(DividiCampiTest, Campi)
{
    EXPECT_EQ(Tutti(DividiCampi(GetParam().riga, GetParam().delimitatore)), GetParam().attesi);
}

// An empty line gives no field, while a lone space gives one, and a trailing delimiter adds an
// empty field. A field that opens with a quote keeps delimiters, turns a doubled quote into one,
// and ends at the next single quote; any text right after that quote starts a new field. An
// unclosed quote runs to the end of the line, and a quote inside an unquoted field is kept as it
// is.
INSTANTIATE_TEST_SUITE_P(
    Casi, DividiCampiTest,
    ::testing::Values(CasoCampi{"", ';', {}}, CasoCampi{" ", ';', {" "}},
                      CasoCampi{"Misura;da;a;", ';', {"Misura", "da", "a", ""}},
                      CasoCampi{"a;b", ':', {"a;b"}}, CasoCampi{"a;;b", ';', {"a", "", "b"}},
                      CasoCampi{";a", ';', {"", "a"}}, CasoCampi{";", ';', {"", ""}},
                      CasoCampi{" a ; b ", ';', {" a ", " b "}},
                      CasoCampi{"\"a;b\"c;d", ';', {"a;b", "c", "d"}},
                      CasoCampi{"\"x\"\"y\";z", ';', {"x\"y", "z"}}, CasoCampi{"\"\"\"\"", ';', {"\""}},
                      CasoCampi{"\"\";", ';', {"", ""}},
                      CasoCampi{"\"aperto;resto\"\"x", ';', {"aperto;resto\"x"}},
                      CasoCampi{"a\"b;c\"", ';', {"a\"b", "c\""}}, CasoCampi{"1;\"q\"", ';', {"1", "q"}},
                      CasoCampi{"\"", ',', {""}}));

TEST(TagliaInPosto, ConIlSeparatoreComeSostituirePrimaEDividerePoi)
{
    // Cutting in place with ',' as the decimal mark must give the same fields as first replacing
    // every '.' with ',' and then splitting. The callback gets offsets into the rewritten buffer,
    // which holds the fields once their quotes are removed.
    for (const std::string riga : {"1.5;2.25;", "\"a.b;c\".d;e", "\"x\"\".\";.", "...", "", ".;\"", "7"}) {
        std::string attesa = riga;
        std::replace(attesa.begin(), attesa.end(), '.', ',');
        std::string tagliata = riga;
        std::vector<std::string> campi;
        TagliaInPosto(
            tagliata.data(), tagliata.size(), ';',
            [&](std::size_t inizio, std::size_t fine) {
                campi.emplace_back(tagliata, inizio, fine - inizio);
            },
            ',');
        EXPECT_EQ(campi, Tutti(DividiCampi(attesa, ';'))) << riga;
    }
}

// The rules of TagliaInPosto one byte at a time, as they read: the fields and the line as rewritten.
std::pair<std::vector<std::string>, std::string> TaglioUnoAllaVolta(std::string riga, char punto)
{
    // Every '.' is replaced at once, inside quotes too.
    std::replace(riga.begin(), riga.end(), '.', punto);
    std::vector<std::string> campi;
    std::size_t p = 0;
    const std::size_t n = riga.size();
    while (p < n) {
        std::string campo;
        if (riga[p] == '"') {
            std::size_t q = p + 1;
            std::size_t scritti = q;
            // The scan stops at a quote not followed by a second one, or at the end of the line
            // for an unclosed quote.
            for (; q < n && !(riga[q] == '"' && !(q + 1 < n && riga[q + 1] == '"')); ++q) {
                if (riga[q] == '"')
                    ++q; // a doubled quote stands for one
                campo += riga[q];
                // Kept bytes are copied back over the line from just after the opening quote, so
                // the rewritten line can be compared with the buffer TagliaInPosto leaves.
                riga[scritti++] = riga[q];
            }
            campi.push_back(campo);
            // Moves past the closing quote. A following ';' is skipped, and when it was the last
            // byte one empty field follows; any other byte starts a new field without a delimiter.
            p = q < n ? q + 1 : n;
            if (p < n && riga[p] == ';' && ++p == n)
                campi.emplace_back();
            continue;
        }
        // An unquoted field runs up to the next ';' or the end, and a ';' as the last byte adds
        // one empty field.
        const std::size_t q = std::min(riga.find(';', p), n);
        campi.push_back(riga.substr(p, q - p));
        p = q + 1;
        if (p == n)
            campi.emplace_back();
    }
    return {campi, riga};
}

// Long lines are looked at 64 bytes at a time, and a line may be read on beyond its end when the
// caller allows it: the fields, the line as rewritten and the bytes after it must be what one byte
// at a time gives, wherever the quotes, "." and ";" fall across the stretches.
TEST(TagliaInPosto, A64ByteAllaVoltaComeUnoAllaVolta)
{
    // A fixed seed keeps the 3000 lines the same on every run.
    std::mt19937 caso(7);
    const std::string alfabeto = "ab1.;;;\" ";
    for (int volta = 0; volta < 3000; ++volta) {
        const std::size_t n = caso() % 300;
        std::string riga;
        for (std::size_t i = 0; i < n; ++i) // quotes rarely, so that most lines have none
            riga += caso() % 40 == 0 ? '"' : alfabeto[caso() % (alfabeto.size() - 1)];
        // The trailer holds '.', ';' and quotes that must stay unchanged, then 64 more ';', so a
        // stretch read past the line meets delimiters that must not count.
        const std::string dopo = "..;;\"\"xy" + std::string(64, ';');
        // A value of 0 forbids reading beyond the n bytes of the line, while n plus the trailer
        // length allows reading into the trailer.
        for (const std::size_t leggibili : {std::size_t{0}, n + dopo.size()}) {
            std::string buffer = riga + dopo;
            std::vector<std::string> campi;
            TagliaInPosto(
                buffer.data(), n, ';',
                [&](std::size_t inizio, std::size_t fine) {
                    campi.emplace_back(buffer, inizio, fine - inizio);
                },
                ',', leggibili);
            const auto [attesi, riscritta] = TaglioUnoAllaVolta(riga, ',');
            ASSERT_EQ(campi, attesi) << riga;
            ASSERT_EQ(buffer.substr(0, n), riscritta) << riga;
            // Nothing past the line may be rewritten, even though the '.' bytes there may be read.
            ASSERT_EQ(buffer.substr(n), dopo) << riga;
        }
    }
}

TEST(DividiCampi, RiempireSvuotaPrima)
{
    ListaCampi campi;
    // Filling an existing list clears it first: after a;b;c, splitting x leaves one field, and an
    // empty line leaves none.
    DividiCampi("a;b;c", ';', campi);
    DividiCampi("x", ';', campi);
    EXPECT_EQ(Tutti(campi), std::vector<std::string>{"x"});
    EXPECT_EQ(MessaggioDi([&] { campi.campo(1); }), "List index out of bounds (1)");
    DividiCampi("", ';', campi);
    EXPECT_EQ(campi.conteggio(), 0);
    EXPECT_EQ(MessaggioDi([&] { campi.campo(0); }), "List index out of bounds (0)");
}

// ---------------------------------------------------------------- Sostituzioni

TEST(SostituisciCarattere, Casi)
{
    struct Caso
    {
        const char* testo;
        const char* carattere;
        const char* sostituto;
        const char* atteso;
    };
    // Only a one-character pattern is replaced, with case counting, and the replacement may be
    // empty or longer. A two-character or empty pattern leaves the text as it is, while the UTF-8
    // à counts as one character and is replaced.
    const Caso casi[] = {
        {"12.5;3.75", ".", ",", "12,5;3,75"},
        {" 1 2 ", " ", "", "12"},
        {"Mm m", "m", "", "M "},
        {"a#b", "#", "##", "a##b"},
        {"abab", "ab", "", "abab"}, // two characters equal no single one
        {"abc", "", "x", "abc"},
        {"", ".", ",", ""},
        {"citt\xC3\xA0 \xC3\xA0", "\xC3\xA0", "a", "citta a"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "x", "\xF0\x9F\x98\x80"}, // two UTF-16 units
    };
    for (const auto& caso : casi)
        EXPECT_EQ(SostituisciCarattere(caso.testo, caso.carattere, caso.sostituto), caso.atteso)
            << caso.testo << " / " << caso.carattere;
}

TEST(SostituisciTesto, MaiuscoleIgnorateOccorrenzeTutte)
{
    struct Caso
    {
        const char* testo;
        const char* frase;
        const char* sostituto;
        const char* atteso;
    };
    // Case is ignored and every occurrence is replaced left to right without overlap, so removing
    // aa from aaaa a leaves a space and a. An empty phrase, or one longer than the text, changes
    // nothing. In the first case both the upper-case and the mixed-case phrase go, leaving 12: Aa.
    const Caso casi[] = {
        {"12 SEZIONE(I) DI RILIEVO: Aa Sezione(i) di rilievo", " Sezione(i) di rilievo", "", "12: Aa"},
        {"Lunghezza Distanza  12,5", " Distanza  ", "", "Lunghezza12,5"},
        {"XaBcY", "abc", "-", "X-Y"},
        {"aaaa a", "aa", "", " a"},
        {"aaa", "aa", "b", "ba"}, // no overlap
        {"", "x", "y", ""},
        {"abc", "", "y", "abc"},
        {"ab", "abc", "", "ab"},
    };
    for (const auto& caso : casi)
        EXPECT_EQ(SostituisciTesto(caso.testo, caso.frase, caso.sostituto), caso.atteso)
            << caso.testo << " / " << caso.frase;
}

} // namespace
} // namespace marvento
