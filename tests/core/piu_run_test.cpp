/*
 * Tests that combine several runs of one scenario into shared grids. The fixture writes each speed
 * (.mes) or travel-time (.rsz) text into a fresh temporary folder, and ImportaFile reads it with
 * ',' as the separator. The tests check the combined table, the summary pooled across runs with
 * its statistics, the row numbers and names, the messages for files that do not fit together, the
 * run labels taken from file names, and the chart's lines per run. SetUp creates the folder before
 * each test and TearDown removes it after, so Scrivi works only inside a test body.
 */
#include "analisi/CorreggiTempi.h"
#include "ingresso/Importazione.h"
#include "run/UnioneRun.h"
#include "testo/Errore.h"
#include "uscite/Diagramma.h"
#include "uscite/Grafico.h"

#include "RigheGriglia.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace marvento;
namespace fs = std::filesystem;

namespace {

using prova::Intestazioni;
using prova::Riga;
using prova::RigaDi;

// Two measurements with numbers of their own (17 and 20), two intervals; the second of 20 in the
// first run counted no vehicle.
std::string Mes(const std::string& dati, const std::string& intestazione = "Misura;da;a;Veicoli;Vel;")
{
    // Builds a .mes text with a title, one label line for each of measurements 17 and 20, then the
    // column header and two more header rows before the data. The intestazione parameter lets a
    // test add a column.
    return "Rilievo dati (dati aggregati)\n\n"
           "Misura    17: Sezione(i) di rilievo 3 4\n"
           "Misura    20: Sezione(i) di rilievo 5\n\n" +
           intestazione + "\n      ;  ; ;       ;Media;\n      ;  ; ;tutti;tutti;\n" + dati;
}

// Run 1 means: measurement 17 is (10·50 + 30·60) / 40 = 57.5, and measurement 20 is (4·30) / 4 =
// 30, since its second interval has 0 vehicles.
const std::string kMes1 = Mes("17;   0; 300;     10; 50.0;\n20;   0; 300;      4; 30.0;\n"
                              "17; 300; 600;     30; 60.0;\n20; 300; 600;      0;  0.0;\n");
// Run 2 means: measurement 17 is (20·40 + 20·70) / 40 = 55, and measurement 20 is (6·20 + 2·10) /
// 8 = 17.5.
const std::string kMes2 = Mes("17;   0; 300;     20; 40.0;\n20;   0; 300;      6; 20.0;\n"
                              "17; 300; 600;     20; 70.0;\n20; 300; 600;      2; 10.0;\n");

// Two sections numbered 101 and 102; the section line cuts the second name, the names line has it whole.
std::string Rsz(const std::string& dati)
{
    // Each data row is an interval end followed by a TdP and vehicles pair for each section. The
    // "Nome;" line carries the names in full, while the "Num." lines cut the second one.
    return "\nTabella dei tempi di percorrenza\n\nFile:     c:\\rete.inp\nCommento: prova\nData:     oggi\n\n"
           "Num. 101 (Via Roma NB         ): da arco   140 a    1.7 m ad arco  1253 a   30.6 m, Distanza  "
           "512.3 m\n"
           "Num. 102 (Tangenziale Est S..): da arco  1227 a    3.3 m ad arco   368 a   73.5 m, Distanza "
           "1066.6 m\n"
           "\nIntervallo;  TdP;#Veic.;  TdP;#Veic.;\n  ClasseV;  Tutti;;       Tutti;;\n"
           "  Num.:;     101;   101;     102;   102;\n"
           " Nome;Via Roma NB;Via Roma NB;Tangenziale Est Sud;Tangenziale Est Sud;\n" +
           dati;
}

// Section 101 sums 48.2·35 + 50.1·41 = 3741.1 over 76 vehicles. Section 102 sums 98.7·12 +
// 101.3·15 = 2703.9 over 27 vehicles.
const std::string kRsz1 = Rsz("   600;  48.2;  35;  98.7;  12;\n  1200;  50.1;  41; 101.3;  15;\n");
// Section 102's first interval has 0 vehicles and TdP 0.0. Its pooled mean is only right if that
// interval adds nothing: (2703.9 + 1000) / 37 = 100.105.
const std::string kRsz2 = Rsz("   600;  60.0;  20;   0.0;   0;\n  1200;  40.0;  30; 100.0;  10;\n");

class PiuRun : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The folder is named after the current test, so tests do not share files. remove_all
        // first clears anything left by a run that never reached TearDown.
        cartella = fs::temp_directory_path() /
                   ("marvento-piu-run-" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(cartella);
        fs::create_directories(cartella);
    }
    void TearDown() override { fs::remove_all(cartella); }

    std::string Scrivi(const std::string& nome, const std::string& testo) const
    {
        const fs::path percorso = cartella / nome;
        // Binary mode writes the "\n" line ends as they are. The temporary stream closes at the
        // end of the statement, so the file is complete before its path is returned.
        std::ofstream(percorso, std::ios::binary) << testo;
        return percorso.string();
    }

    // Returns the text of an Errore thrown by ImportaFile, or "(nessun errore)" if nothing is
    // thrown. Exceptions of other types are not caught.
    std::string MessaggioDi(const std::vector<std::string>& file, TipoFile tipo) const
    {
        try {
            ImportaFile(file, tipo, ',');
        } catch (const Errore& e) {
            return e.what();
        }
        return "(nessun errore)";
    }

    fs::path cartella;
};

} // namespace

TEST_F(PiuRun, VelocitaUnaTabellaDiTuttiIRunEFigureInsieme)
{
    const Griglie g = ImportaFile({Scrivi("scenario_01.mes", kMes1), Scrivi("scenario_02.mes", kMes2)},
                                  TipoFile::Velocita, ',');

    // Each measurement gets a block of columns ending in an empty column. "Run" comes first and
    // takes the number at the end of each file name.
    EXPECT_EQ(Intestazioni(g.tabella), (Riga{"Run", "Misura", "da [s]", "a [s]", "Veicoli", "Vel [km/h]", "",
                                             "Misura", "Veicoli", "Vel [km/h]", ""}));
    // Two runs times two intervals gives four rows, in run order.
    ASSERT_EQ(g.tabella.numeroRighe(), 4);
    EXPECT_EQ(RigaDi(g.tabella, 0),
              (Riga{"01", "17", "   0", " 300", "     10", " 50,0", "", "20", "      4", " 30,0", ""}));
    EXPECT_EQ(RigaDi(g.tabella, 3),
              (Riga{"02", "17", " 300", " 600", "     20", " 70,0", "", "20", "      2", " 10,0", ""}));

    // Pooled by hand: measurement 17 has 80 vehicles over both runs and 4500 vehicle-km/h, 40 per
    // run; measurement 20 has 12 and 260, its empty interval weighing nothing. The runs' own means
    // are 57.5 and 55 (17), 30 and 17.5 (20).
    EXPECT_EQ(Intestazioni(g.riepilogo),
              (Riga{"Misura", "Veicoli", "Vel [km/h]", "Inervallo sim. [s]", "Sezione", "Run validi", "Media",
                    "Dev. std", "Minimo", "Massimo", "Semiampiezza IC", "Run necessari", "Numero", "Nome"}));
    ASSERT_EQ(g.riepilogo.numeroRighe(), 2);
    Riga prima = RigaDi(g.riepilogo, 0);
    Riga seconda = RigaDi(g.riepilogo, 1);
    // Column 11, "Run necessari", is only checked to be non-empty in the first row. It is then
    // blanked in both rows so the comparisons do not depend on its value.
    EXPECT_FALSE(prima[11].empty());
    prima[11] = seconda[11] = "";
    // "Vel" is the pooled 4500 / 80 = 56.25, while "Media" is the mean of the run means, (57.5 +
    // 55) / 2. Here the two agree by chance. Dev. std is |57.5 − 55| / √2 = 1.768.
    EXPECT_EQ(prima, (Riga{"1", "40,000", "56,250", "600,000", " 3 4", "2", "56,250", "1,768", "55,000",
                           "57,500", "15,883", "", "17", "Sezione(i) di rilievo 3 4"}));
    // In this row the two averages differ: pooled 260 / 12 = 21.667 against (30 + 17.5) / 2 =
    // 23.75. Dev. std is 12.5 / √2 = 8.839.
    EXPECT_EQ(seconda, (Riga{"2", "6,000", "21,667", "600,000", " 5", "2", "23,750", "8,839", "17,500",
                             "30,000", "79,414", "", "20", "Sezione(i) di rilievo 5"}));
}

TEST_F(PiuRun, TempiDiPercorrenzaInsiemeConINomiInteriESiCorreggono)
{
    Griglie g = ImportaFile({Scrivi("a_1.rsz", kRsz1), Scrivi("a_2.rsz", kRsz2)}, TipoFile::Archi, ',');

    EXPECT_EQ(Intestazioni(g.tabella), (Riga{"Run", "Intervallo [s]", "Sezione", "TdP [s]", "Veicoli",
                                             "Sezione", "TdP [s]", "Veicoli"}));
    // Row 2 is run 2's first interval. Section 102 shows its zero-vehicle values unchanged.
    EXPECT_EQ(RigaDi(g.tabella, 2), (Riga{"2", "600", "1", "60,0", "20", "2", "0,0", "0"}));

    // 101: 3741.1 + 2400 over 126 vehicles, 63 per run; 102: 2703.9 + 1000 over 37, 18.5 per run.
    ASSERT_EQ(g.riepilogo.numeroRighe(), 2);
    const auto primeSei = [&](int r) {
        const Riga riga = RigaDi(g.riepilogo, r);
        return Riga(riga.begin(), riga.begin() + 6);
    };
    // Mean travel time is 6141.1 / 126 = 48.739 s. Vehicles per run are 126 / 2 = 63.
    EXPECT_EQ(primeSei(0), (Riga{"1", "512,3", "48,739", "63,000", "", ""}));
    EXPECT_EQ(primeSei(1), (Riga{"2", "1066,6", "100,105", "18,500", "", ""}));
    // The last two summary columns hold each section's number and name.
    const int numero = g.riepilogo.numeroColonne() - 2;
    EXPECT_EQ(g.riepilogo.cella(numero, 0), "101");
    EXPECT_EQ(g.riepilogo.cella(numero + 1, 0), "Via Roma NB");
    EXPECT_EQ(g.riepilogo.cella(numero + 1, 1), "Tangenziale Est Sud");

    // The correction works on the pooled mean as on one file's.
    g.riepilogo.impostaCella(riepilogo_archi::kLunghezzaReale, 0, "1024,6");
    g.riepilogo.impostaCella(riepilogo_archi::kLunghezzaReale, 1, "1066,6");
    // The mean is scaled by real length over file length: 48.739 · 1024.6 / 512.3 = 97.478.
    // Section 102 keeps 100.105 because its length is unchanged. Any message CorreggiTempi reports
    // makes the test fail.
    CorreggiTempi(g.riepilogo, ',', [](const std::string& m) { ADD_FAILURE() << m; });
    EXPECT_EQ(g.riepilogo.cella(riepilogo_archi::kTempoCorretto, 0), "97,478");
    EXPECT_EQ(g.riepilogo.cella(riepilogo_archi::kTempoCorretto, 1), "100,105");
}

TEST_F(PiuRun, UnFileSoloDaNumeroENomeDelleRigheSenzaCambiareLeGriglie)
{
    const std::string percorso = Scrivi("una.rsz", kRsz1);
    const Griglie g = ImportaFile(std::vector<std::string>{percorso}, TipoFile::Archi, ',');
    // With one file, the summary has just the riepilogo_archi::kColonne columns.
    EXPECT_EQ(g.riepilogo.numeroColonne(), riepilogo_archi::kColonne);
    ASSERT_EQ(g.righe.size(), 2u);
    EXPECT_EQ(g.righe[1].numero, "102");
    EXPECT_EQ(g.righe[1].nome, "Tangenziale Est Sud");

    // Without a names line the section line's own, shortened name.
    std::string senzaNomi = kRsz1;
    const std::size_t nomi = senzaNomi.find(" Nome;");
    // Removes the text of the " Nome;" line but keeps its line end, leaving an empty line.
    senzaNomi.replace(nomi, senzaNomi.find('\n', nomi) - nomi, "");
    const Griglie h = ImportaFile({Scrivi("senza-nomi.rsz", senzaNomi)}, TipoFile::Archi, ',');
    EXPECT_EQ(h.righe[1].nome, "Tangenziale Est S..");
    // For a .mes file, a row's number is its measurement number.
    EXPECT_EQ(ImportaFile({Scrivi("m.mes", kMes1)}, TipoFile::Velocita, ',').righe[1].numero, "20");
}

TEST_F(PiuRun, FileCheNonVannoInsiemeSonoRifiutatiNominandoli)
{
    const std::string uno = Scrivi("r1.mes", kMes1);
    const std::string manca = (cartella / "manca.mes").string();
    const std::string archi = Scrivi("r2.rsz", kRsz1);
    const std::string unaMisura = Scrivi("r3.mes", "Misura     1: Sezione(i) di rilievo 1\n\n"
                                                   "Misura;da;a;Veicoli;Vel;\n;\n;\n1;0;300;5;40.0;\n");
    const std::string altreColonne =
        Scrivi("r4.mes", Mes("17;0;300;10;50.0;2;\n20;0;300;4;30.0;3;\n", "Misura;da;a;Veicoli;Vel;Occ;"));
    // Another label for measurement 20, another length for section 102 (a length written with other
    // digits is the same length).
    std::string altraEtichetta = kMes2;
    // Changes measurement 20's label in the second run from " 5" to " 6".
    altraEtichetta.replace(altraEtichetta.find("rilievo 5"), 9, "rilievo 6");
    const std::string etichetta = Scrivi("r5.mes", altraEtichetta);
    std::string stessaLunghezza = kRsz2;
    // 512.30 is the same length as 512.3, so archi2 is accepted. The error in that case names
    // lunghezza, compared against the first file.
    stessaLunghezza.replace(stessaLunghezza.find("512.3 m"), 7, "512.30 m");
    std::string altraLunghezza = kRsz2;
    altraLunghezza.replace(altraLunghezza.find("1066.6 m"), 8, "1066.7 m");
    const std::string archi2 = Scrivi("r6.rsz", stessaLunghezza);
    const std::string lunghezza = Scrivi("r7.rsz", altraLunghezza);
    const auto tra = [](const std::string& testo) { return "\"" + testo + "\""; };
    const struct
    {
        std::vector<std::string> file;
        std::string messaggio;
        TipoFile tipo = TipoFile::Velocita;
    } casi[] = {
        {{uno, etichetta},
         "La misura 2 del file " + tra(etichetta) + " ha un'etichetta diversa da quella del file " +
             tra(uno) + " (\" 6\" invece di \" 5\")"},
        {{archi, archi2, lunghezza},
         "La sezione 2 del file " + tra(lunghezza) + " ha una lunghezza diversa da quella del file " +
             tra(archi) + " (\"1066,7\" invece di \"1066,6\")",
         TipoFile::Archi},
        {{uno, archi},
         "I file " + tra(uno) + " e " + tra(archi) +
             " non sono dello stesso tipo: i run di uno scenario sono tutti .mes o tutti .rsz"},
        {{uno, manca},
         "Il file " + tra(manca) + " non si puo' importare: Cannot open file " + tra(manca) +
             ". No such file or directory."},
        {{uno, unaMisura},
         "Il numero di misure del file " + tra(unaMisura) + " e del file " + tra(uno) +
             " e' diverso (1 invece di 2)"},
        {{uno, altreColonne},
         "Il numero di colonne del file " + tra(altreColonne) + " e del file " + tra(uno) +
             " e' diverso (12 invece di 10)"},
        // The failure of the earlier run, whichever is met first while the runs are read at once.
        {{uno, unaMisura, manca, uno},
         "Il numero di misure del file " + tra(unaMisura) + " e del file " + tra(uno) +
             " e' diverso (1 invece di 2)"},
        {{uno, manca, unaMisura, uno},
         "Il file " + tra(manca) + " non si puo' importare: Cannot open file " + tra(manca) +
             ". No such file or directory."},
        {{}, "Nessun file da importare"},
    };
    // SCOPED_TRACE shows the expected message if an assertion inside the loop fails.
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.messaggio);
        EXPECT_EQ(MessaggioDi(caso.file, caso.tipo), caso.messaggio);
    }
}

// Runs read out of their order, the first the slowest: the others wait for it read, and every run
// joins in its place; the failure told is still the earliest run's, whichever is met first.
TEST_F(PiuRun, IRunLettiPrimaDelLoroTurnoSiUnisconoAlLoroPosto)
{
    // Six files, alternating between the two contents.
    const std::vector<std::string> file = {Scrivi("r1.mes", kMes1), Scrivi("r2.mes", kMes2),
                                           Scrivi("r3.mes", kMes1), Scrivi("r4.mes", kMes2),
                                           Scrivi("r5.mes", kMes1), Scrivi("r6.mes", kMes2)};
    const std::vector<std::string> etichette = {"1", "2", "3", "4", "5", "6"};
    const auto unisci = [&](const std::vector<std::string>& percorsi) {
        return UnisciRun(
            percorsi, etichette,
            [&](std::size_t i) {
                // Run 0 is held back 50 ms so the other runs finish first. The rows must still
                // come out in list order.
                if (i == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                return ImportaFile({percorsi[i]}, TipoFile::Velocita, ',');
            },
            TipoFile::Velocita, ',', OpzioniRun{});
    };
    const Griglie g = unisci(file);
    ASSERT_EQ(g.tabella.numeroRighe(), 12);
    for (int r = 0; r < 12; ++r) {
        // Rows 2k and 2k+1 belong to run k. Column 4 here matches column 3 of that run imported
        // alone, because the single-file table has no "Run" column.
        EXPECT_EQ(g.tabella.cella(0, r), etichette[static_cast<std::size_t>(r / 2)]) << r;
        EXPECT_EQ(
            g.tabella.cella(4, r),
            RigaDi(ImportaFile({file[static_cast<std::size_t>(r / 2)]}, TipoFile::Velocita, ',').tabella,
                   r % 2)[3])
            << r;
    }
    EXPECT_EQ(g.numeroRun, 6);

    std::vector<std::string> guasti = file;
    // File 2 has the wrong number of measurements and file 4 is missing. Only file 2's message may
    // be reported, because it comes earlier in the list.
    guasti[2] =
        Scrivi("una-misura.mes", "Misura     1: Sezione(i) di rilievo 1\n\nMisura;da;a;Veicoli;Vel;\n;\n;\n"
                                 "1;0;300;5;40.0;\n");
    guasti[4] = (cartella / "manca.mes").string();
    try {
        unisci(guasti);
        // Reached only if unisci throws nothing.
        ADD_FAILURE() << "read";
    } catch (const Errore& e) {
        EXPECT_NE(std::string(e.what()).find("Il numero di misure del file \"" + guasti[2] + "\""),
                  std::string::npos)
            << e.what();
    }
}

TEST(EtichetteRun, IlNumeroInFondoAlNomeOppureLaPosizione)
{
    const struct
    {
        std::vector<std::string> file;
        std::vector<std::string> etichette;
    } casi[] = {
        {{"/a/rete_01.mes", "/a/rete_02.mes", "/a/rete_10.mes"}, {"01", "02", "10"}},
        {{"seme7.rsz", "seme12.RSZ"}, {"7", "12"}},
        {{"/a/rete_1.mes", "/a/rete.mes"}, {"1", "2"}},   // one without a number
        {{"/a/x/r_1.mes", "/a/y/r_1.mes"}, {"1", "2"}},   // the same number twice
        {{"/a/9/rete.mes", "/a/8/rete.mes"}, {"1", "2"}}, // a folder's number is not the file's
    };
    // A label is the number at the end of a file's name. If any file lacks one, or two files share
    // one, every run is labelled by its position from 1 instead.
    for (const auto& caso : casi)
        EXPECT_EQ(EtichetteRun(caso.file), caso.etichette) << caso.file.front();
}

TEST_F(PiuRun, IlGraficoHaUnaLineaPerRunELaLoroMedia)
{
    const Griglie g =
        ImportaFile({Scrivi("s_1.mes", kMes1), Scrivi("s_2.mes", kMes2)}, TipoFile::Velocita, ',');
    ModelloGrafico modello;
    // The chart is drawn for measurement "17" and the "Vel [km/h]" column.
    ASSERT_EQ(Disegna(modello, g.tabella, std::string("17"), std::string("Vel [km/h]"), ','),
              EsitoDisegno::Disegnato);
    ASSERT_EQ(modello.serieRun.size(), 2u);
    EXPECT_EQ(modello.serieRun[0].titolo(), "1");
    EXPECT_EQ(modello.serieRun[1].titolo(), "2");
    ASSERT_EQ(modello.serieRun[1].punti().size(), 2u);
    EXPECT_EQ(modello.serieRun[1].punti()[1].x, 600.0);
    EXPECT_EQ(modello.serieRun[1].punti()[1].y, 70.0);
    ASSERT_EQ(modello.serie.punti().size(), 2u);
    // The "Media" series is the average of the runs' points at each interval end: (60 + 70) / 2 =
    // 65 at 600 s.
    EXPECT_EQ(modello.serie.punti()[0].y, 45.0); // (50 + 40) / 2 at 300 s
    EXPECT_EQ(modello.serie.punti()[1].y, 65.0);
    EXPECT_EQ(modello.serie.titolo(), "Media");

    // One file: one line, as ever.
    const Griglie uno = ImportaFile({Scrivi("solo.mes", kMes1)}, TipoFile::Velocita, ',');
    // The same modello is reused, and drawing a single-file table leaves serieRun empty.
    Disegna(modello, uno.tabella, std::string("17"), std::string("Vel [km/h]"), ',');
    EXPECT_TRUE(modello.serieRun.empty());
    EXPECT_EQ(modello.serie.punti().size(), 2u);
}
