#include "RigheGriglia.h"
#include "lettori/ImportaArchi.h"

#include "ingresso/Importazione.h"
#include "testo/Errore.h"
#include "testo/Testo.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace marvento;

namespace {

// A .rsz laid out as the classic files are: seven preamble lines, the section lines, a blank line,
// the header line and three sub-header lines, so that the data start at line p + 12.
std::string FileArchi(const std::vector<std::string>& sezioni, const std::string& intestazione,
                      const std::vector<std::string>& dati)
{
    std::string testo = "\nTabella dei tempi di percorrenza\n\nFile:     c:\\rete.inp\n"
                        "Commento: prova\nData:     1 marzo 2021 08:00:00\n\n";
    for (const auto& s : sezioni)
        testo += s + "\n";
    testo += "\n" + intestazione + "\n  ClasseV;  Tutti;;\n  Num.:;     1;   1;\n Nome;a;a;\n";
    for (const auto& d : dati)
        testo += d + "\n";
    return testo;
}

// The file up to the text fino, as a copy broken off there.
std::string Tagliato(const std::string& file, const std::string& fino)
{
    return file.substr(0, file.find(fino));
}

std::string Sezione(int numero, const std::string& distanza)
{
    return "Num. " + std::to_string(numero) + " (Via " + std::to_string(numero) +
           "): da arco 1 a 1.5 m ad arco 2 a 30.6 m, " + distanza;
}

// n sections of 10 m and the header of their blocks of two fields, without a vehicles column (no
// figures: any text in the cells).
std::pair<std::vector<std::string>, std::string> SezioniSenzaVeicoli(int n)
{
    std::vector<std::string> sezioni;
    std::string intestazione = "Intervallo";
    for (int k = 1; k <= n; ++k) {
        sezioni.push_back(Sezione(k, "Distanza 10.0 m"));
        intestazione += ";TdP;Altro";
    }
    return {sezioni, intestazione + ";"};
}

// Headers, then one line per row; cells joined by "|".
std::string Contenuto(const Griglia& g)
{
    std::string testo;
    for (int c = 0; c < g.numeroColonne(); ++c)
        testo += (c ? "|" : "") + g.intestazione(c);
    for (int r = 0; r < g.numeroRighe(); ++r) {
        testo += "\n";
        for (int c = 0; c < g.numeroColonne(); ++c)
            testo += (c ? "|" : "") + std::string(g.cella(c, r));
    }
    return testo;
}

const std::string kTestataRiepilogo =
    "Sezione|Lunghezza [m]|TempoMedio [s]|Veicoli|Lung.Arco Reale|Tempo Corretto";

struct Griglie
{
    Griglia tabella;
    Griglia riepilogo;
    std::string errore; // empty when the import completed
};

// Imports into grids that hold a previous table, so that an untouched grid shows.
Griglie Importa(const std::string& file, char separatore = ',',
                const ParoleArchi& parole = ParoleArchiItaliano())
{
    Griglie g;
    for (Griglia* x : {&g.tabella, &g.riepilogo}) {
        PreparaGriglia(*x, 1, 1, false);
        x->impostaIntestazione(0, "prima");
        x->impostaCella(0, 0, "vecchio");
    }
    // The import's grids replace the previous ones only when it succeeds, as in the window.
    try {
        Griglia tabella;
        Griglia riepilogo;
        Dividi(ImportaArchi(DecodificaRighe(file), separatore, parole), tabella, riepilogo);
        g.tabella = std::move(tabella);
        g.riepilogo = std::move(riepilogo);
    } catch (const Errore& e) {
        g.errore = e.what();
    }
    return g;
}

const std::string kIntatta = "prima\nvecchio";

TEST(ImportaArchi, UnaSezioneConEntrambiISeparatori)
{
    const std::string file =
        FileArchi({Sezione(1, "Distanza  512.3 m")}, "Intervallo;  TdP;#Veic.;", {"   600;  75.3;  45;"});
    struct Caso
    {
        char sep;
        const char* tabella;
        const char* riepilogo;
    };
    for (const Caso& caso : {Caso{',', "600|1|75,3|45", "1|512,3|75,300|45||"},
                             Caso{'.', "600|1|75.3|45", "1|512.3|75.300|45||"}}) {
        SCOPED_TRACE(caso.sep);
        const Griglie g = Importa(file, caso.sep);
        EXPECT_EQ(g.errore, "");
        EXPECT_EQ(Contenuto(g.tabella),
                  std::string("Intervallo [s]|Sezione|TdP [s]|Veicoli\n") + caso.tabella);
        EXPECT_EQ(Contenuto(g.riepilogo), kTestataRiepilogo + "\n" + caso.riepilogo);
        for (int c = 0; c < g.tabella.numeroColonne(); ++c) {
            EXPECT_EQ(g.tabella.larghezza(c), 60);
            EXPECT_FALSE(g.tabella.solaLettura(c));
        }
    }
}

TEST(ImportaArchi, TreSezioniPesateSulNumeroDiVeicoli)
{
    // Line 14 (" Nome;...") would fail as a data line: the data start at line 15.
    const Griglie g = Importa(FileArchi(
        {Sezione(7, "Distanza  512.3 m"), Sezione(3, "Distanza   95.4 m"), Sezione(9, "Distanza  200.0 m")},
        "Intervallo;  TdP;#Veic.;  TdP;#Veic.;  TdP;#Veic.;",
        {"   600;  40.0;  10;  12.5;   3; 100.0;   0;", "  1200;  50.0;  30;  10.0;   1;   0.0;   0;"}));
    EXPECT_EQ(g.errore, "");
    EXPECT_EQ(Contenuto(g.tabella),
              "Intervallo [s]|Sezione|TdP [s]|Veicoli|Sezione|TdP [s]|Veicoli|Sezione|TdP [s]|Veicoli\n"
              "600|1|40,0|10|2|12,5|3|3|100,0|0\n"
              "1200|1|50,0|30|2|10,0|1|3|0,0|0");
    // (40*10 + 50*30) / 40 = 47.5; (12.5*3 + 10*1) / 4 = 11.875; no vehicles: "0", not "0,000".
    EXPECT_EQ(Contenuto(g.riepilogo), kTestataRiepilogo + "\n1|512,3|47,500|40||"
                                                          "\n2|95,4|11,875|4||"
                                                          "\n3|200,0|0|0||");
}

TEST(ImportaArchi, SenzaRigheDiDati)
{
    const Griglie g = Importa(FileArchi({Sezione(1, "Distanza  512.3 m"), Sezione(2, "Distanza  80.0 m")},
                                        "Intervallo;TdP;#Veic.;TdP;#Veic.;", {}));
    EXPECT_EQ(g.errore, "");
    EXPECT_EQ(Contenuto(g.tabella), "Intervallo [s]|Sezione|TdP [s]|Veicoli|Sezione|TdP [s]|Veicoli");
    EXPECT_EQ(Contenuto(g.riepilogo), kTestataRiepilogo + "\n1|512,3|0|0||\n2|80,0|0|0||");
}

TEST(ImportaArchi, NomiDiColonnaDellUltimaSezioneEAltriNomi)
{
    // s = (7 - 2) div 2 = 2: the names are the last section's two fields, used for every block;
    // a name other than the two known ones is shown without its spaces and "#".
    const Griglie g = Importa(FileArchi({Sezione(1, "Distanza 10.0 m"), Sezione(2, "Distanza 20.0 m")},
                                        "Intervallo;  X;#Y;Z; Ritardo;#Veic.;", {"600;1;2;3;4;"}));
    EXPECT_EQ(g.errore, "");
    EXPECT_EQ(Contenuto(g.tabella),
              "Intervallo [s]|Sezione|Ritardo|Veicoli|Sezione|Ritardo|Veicoli\n600|1|1|2|2|3|4");
    EXPECT_EQ(Contenuto(g.riepilogo), kTestataRiepilogo + "\n1|10,0||2||\n2|20,0||4||");
}

TEST(ImportaArchi, UnaSecondaRigaIntervalloELettaComeDati)
{
    const Griglie g = Importa(FileArchi({Sezione(1, "Distanza 10.0 m")}, "Intervallo;TdP;#Veic.;",
                                        {"600;75.3;45;", "Intervallo;TdP;#Veic.;"}));
    // The line is data, whose vehicles do not read.
    EXPECT_EQ(g.errore, "'#Veic,' is not a valid integer value");
    EXPECT_EQ(Contenuto(g.tabella), kIntatta);
}

TEST(ImportaArchi, LunghezzaDopoLUltimaParolaDistanza)
{
    struct Caso
    {
        const char* riga;
        char sep;
        const char* lunghezza;
    };
    const Caso casi[] = {
        {"Num.   1 (A): da arco 1 a 1.5 m ad arco 2 a 3.0 m, Distanza  512.3 m", ',', "512,3"},
        {"Num.   1 (A): da arco 1 a 1.5 m ad arco 2 a 3.0 m, Distanza 1066.6 m", ',', "1066,6"},
        {"Num.   1 (A): da arco 1 a 1.5 m ad arco 2 a 3.0 m, Distanza 1066.6 m", '.', "1066.6"},
        // the comma before the word is gone once the position reaches 1000
        {"Num.   1 (A): da arco 1 a 21.1 m ad arco 1 a 3717.8 mDistanza 3696.7 m", ',', "3696,7"},
        {"Num.   1 (Distanza nota): da arco 1, DISTANZA  12.5 m", ',', "12,5"},
        {"Num.   1 (A): da arco 1, Distanza 12.5 M", ',', "12,5M"},
        // without the word: field 1, as written
        {"Num.   1 (A): inizio, 12.5 m", ',', "12,5"},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.riga);
        const Griglie g = Importa(FileArchi({caso.riga}, "Intervallo;TdP;#Veic.;", {}), caso.sep);
        EXPECT_EQ(g.errore, "");
        EXPECT_EQ(g.riepilogo.cella(1, 0), caso.lunghezza);
    }
}

TEST(ImportaArchi, RigheDiDatiVuoteEUltimoCarattere)
{
    // Blank lines anywhere among the data are no intervals; only a final ";" is dropped.
    const Griglie g = Importa(FileArchi({Sezione(1, "Distanza 10.0 m")}, "Intervallo;TdP;#Veic.;",
                                        {"600;75.3;45;", "", "   ", "1200;80.0;15", "", "    "}));
    EXPECT_EQ(g.errore, "");
    EXPECT_EQ(Contenuto(g.tabella), "Intervallo [s]|Sezione|TdP [s]|Veicoli\n600|1|75,3|45\n1200|1|80,0|15");
    EXPECT_EQ(Contenuto(g.riepilogo), kTestataRiepilogo + "\n1|10,0|76,475|60||");
}

TEST(ImportaArchi, IDatiInizianoQuattroRigheDopoLIntestazione)
{
    // A version line in the preamble moves the header one line down; the fixed start would
    // land on the " Nome;" line.
    std::string file = FileArchi({Sezione(1, "Distanza 10.0 m")}, "Intervallo;TdP;#Veic.;", {"600;75.3;45;"});
    file.insert(file.find("\nNum."), "\nVersione: 5.40-08 [38878]");
    const Griglie g = Importa(file);
    EXPECT_EQ(g.errore, "");
    EXPECT_EQ(Contenuto(g.tabella), "Intervallo [s]|Sezione|TdP [s]|Veicoli\n600|1|75,3|45");

    // A header line early in the file leaves the start at p + 12.
    std::string presto = "Intervallo;TdP;#Veic.;\n" + Sezione(1, "Distanza 10.0 m") + "\n";
    for (int r = 2; r < 13; ++r)
        presto += "preambolo\n";
    presto += "600;75.3;45;\n";
    EXPECT_EQ(Contenuto(Importa(presto).tabella), "Intervallo [s]|Sezione|TdP [s]|Veicoli\n600|1|75,3|45");
}

TEST(ImportaArchi, ColonneMancantiLascianoVuotiIValori)
{
    struct Caso
    {
        const char* intestazione;
        const char* tabella;
        const char* riepilogo;
    };
    const Caso casi[] = {
        {"Intervallo;Ritardo;#Veic.;", "Intervallo [s]|Sezione|Ritardo|Veicoli\n600|1|7,5|45",
         "1|10,0||45||"},
        {"Intervallo;TdP;Ritardo;", "Intervallo [s]|Sezione|TdP [s]|Ritardo\n600|1|7,5|45", "1|10,0||||"},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.intestazione);
        const Griglie g =
            Importa(FileArchi({Sezione(1, "Distanza 10.0 m")}, caso.intestazione, {"600;7.5;45;"}));
        EXPECT_EQ(g.errore, "");
        EXPECT_EQ(Contenuto(g.tabella), caso.tabella);
        EXPECT_EQ(Contenuto(g.riepilogo), kTestataRiepilogo + "\n" + caso.riepilogo);
    }
}

TEST(ImportaArchi, IFallimentiLascianoLeGrigliePrecedenti)
{
    struct Caso
    {
        const char* nome;
        std::string file;
        const char* errore;
    };
    const std::string sez1 = Sezione(1, "Distanza 10.0 m");
    const std::string sez2 = Sezione(2, "Distanza 20.0 m");
    const std::string due = "Intervallo;TdP;#Veic.;TdP;#Veic.;";
    const Caso casi[] = {
        {"nessuna riga di intestazione", FileArchi({sez1}, "Tempo;TdP;#Veic.;", {"600;75.3;45;"}),
         "Il file non contiene la riga di intestazione delle colonne (una riga che inizia con "
         "\"Intervallo;\"): non e' un file di tempi archi"},
        // A copy broken off in the header: refused, not opened as an empty table.
        {"tagliato nella riga di intestazione",
         Tagliato(FileArchi({sez1, sez2}, due, {"600;1;5;1;2;"}), "#Veic.;TdP"),
         "Il file e' tagliato nell'intestazione delle colonne (riga 11): mancano le righe che la completano "
         "(classi, numeri e nomi delle sezioni) e le righe degli intervalli"},
        {"tagliato dopo la riga delle classi",
         Tagliato(FileArchi({sez1, sez2}, due, {"600;1;5;1;2;"}), "  Num.:"),
         "Il file e' tagliato nell'intestazione delle colonne (riga 11): mancano le righe che la completano "
         "(classi, numeri e nomi delle sezioni) e le righe degli intervalli"},
        {"intestazione senza sezioni", FileArchi({}, "Intervallo;TdP;#Veic.;", {"600;75.3;45;"}),
         "Division by zero"},
        {"sezione senza virgola e senza lunghezza", FileArchi({sez1, "Num. 2 senza campi", sez2}, due, {}),
         "List index out of bounds (1)"},
        {"riga di dati corta", FileArchi({sez1, sez2}, due, {"600;75.3;45;80.0;4;", "1200;80.0;15;81.0;"}),
         "List index out of bounds (4)"},
        {"riga di dati fatta di un solo ';'", FileArchi({sez1}, "Intervallo;TdP;#Veic.;", {";"}),
         "List index out of bounds (0)"},
        {"veicoli con decimali", FileArchi({sez1, sez2}, due, {"600;75.3;45;80.0;4.5;"}),
         "'4,5' is not a valid integer value"},
        {"tempo vuoto", FileArchi({sez1, sez2}, due, {"600;;45;80.0;4;"}),
         "'' is not a valid floating point value"},
        {"totale di veicoli oltre 32 bit",
         FileArchi({sez1, sez2}, due, {"600;1;5;1;2147483647;", "1200;1;5;1;1;"}), "Integer overflow"},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        const Griglie g = Importa(caso.file);
        EXPECT_EQ(g.errore, caso.errore);
        EXPECT_EQ(Contenuto(g.tabella), kIntatta);
        EXPECT_EQ(Contenuto(g.riepilogo), kIntatta);
    }
}

TEST(ImportaArchi, RifiutaUnaTabellaAssurdaPrimaDiToccareLeGriglie)
{
    // 10,002 columns by 10,000 intervals is beyond the bound; the file itself is small.
    std::string intestazione = "Intervallo;";
    for (int i = 0; i < 10'000; ++i)
        intestazione += "x;";
    const Griglie g = Importa(
        FileArchi({Sezione(1, "Distanza 10.0 m")}, intestazione, std::vector<std::string>(10'000, "1;")));
    EXPECT_EQ(g.errore, "Il file descrive una tabella troppo grande: 10002 colonne per 10000 intervalli "
                        "(al massimo 1000000 colonne e 100000000 celle)");
    EXPECT_EQ(Contenuto(g.tabella), kIntatta);
    EXPECT_EQ(Contenuto(g.riepilogo), kIntatta);
}

TEST(ImportaArchi, UnaTabellaDiParoleDiversaLeggeLoStessoFile)
{
    // The header of these files stands after leading blanks.
    ParoleArchi parole;
    parole.rigaSezione = "No.";
    parole.parolaLunghezza = "Distance";
    parole.rigaIntestazione = "Time;";
    parole.rigaIntestazioneDopoSpazi = true;
    parole.nomeTempo = "Trav";
    parole.nomeVeicoli = "Veh";
    const std::string file = "\nTable of Travel Times\n\nFile:     x.inp\nComment:  \nDate:     today\n"
                             "Version:  5.40-08\n\n"
                             "No.  101 (A): from link 1 at 1.7 m to link 2 at 30.6 m, Distance 1066.6 m\n\n"
                             "  Time;  Trav;#Veh;\n  VehC;  All;;\n  No.:;   101; 101;\n Name;A;A;\n"
                             "  7200; 682.7;  63; \n";
    const Griglie g = Importa(file, ',', parole);
    EXPECT_EQ(g.errore, "");
    EXPECT_EQ(Contenuto(g.tabella), "Intervallo [s]|Sezione|TdP [s]|Veicoli\n7200|1|682,7|63");
    EXPECT_EQ(Contenuto(g.riepilogo), kTestataRiepilogo + "\n1|1066,6|682,700|63||");
}

TEST(ImportaArchi, FileDiEsempio)
{
    Griglia tabella;
    Griglia riepilogo;
    Dividi(ImportaArchi(CaricaRighe(MARVENTO_EXAMPLES_DIR "/esempio.rsz"), ','), tabella, riepilogo);
    EXPECT_EQ(tabella.numeroColonne(), 10);
    EXPECT_EQ(tabella.numeroRighe(), 6);
    EXPECT_EQ(Contenuto(riepilogo), kTestataRiepilogo + "\n1|512,3|50,819|235||"
                                                        "\n2|1066,6|100,750|70||"
                                                        "\n3|95,4|10,951|296||");
}

} // namespace

// Each cell is its field without blanks and with "." as the separator, however long the field and
// wherever its blanks lie: leading ones (as the simulator right-aligns its figures), within, after,
// only blanks, across the stretches of 64 bytes in which a line is looked at, in a file small
// enough for one processor and in one large enough to share out.
TEST(ImportaArchi, CampiConBianchiOvunque)
{
    std::mt19937 caso(5);
    const auto campo = [&] {
        std::string testo;
        const int lunghezza = static_cast<int>(caso() % 9 == 0 ? caso() % 150 : caso() % 12);
        const int bianchi = static_cast<int>(caso() % 4); // 0: none, 1: leading, 2: anywhere, 3: mixed
        for (int j = 0; j < lunghezza; ++j) {
            const bool bianco = bianchi == 1   ? j < lunghezza / 2
                                : bianchi == 2 ? caso() % 3 == 0
                                : bianchi == 3 ? j < lunghezza / 3 || caso() % 7 == 0
                                               : false;
            testo.push_back(bianco ? ' ' : "0123456789.x"[caso() % 12]);
        }
        return testo;
    };
    for (const int sezioni : {20, 300}) {
        const auto file = SezioniSenzaVeicoli(sezioni);
        const std::vector<std::string>& righeSezione = file.first;
        const std::string& intestazione = file.second;
        std::vector<std::string> dati;
        std::vector<std::vector<std::string>> attesi;
        for (int i = 0; i < 200; ++i) {
            std::string riga = "  " + std::to_string(i);
            std::vector<std::string> celle = {std::to_string(i)};
            for (int f = 0; f < 2 * sezioni; ++f) {
                const std::string testo = campo();
                riga += ";" + testo;
                std::string cella;
                for (const char c : testo)
                    if (c != ' ')
                        cella.push_back(c == '.' ? ',' : c);
                celle.push_back(cella);
            }
            dati.push_back(riga + ";"); // the last field too may be empty
            attesi.push_back(celle);
        }
        const auto g = Importa(FileArchi(righeSezione, intestazione, dati));
        ASSERT_EQ(g.errore, "");
        ASSERT_EQ(g.tabella.numeroRighe(), 200);
        for (int i = 0; i < 200; ++i)
            for (int f = 0; f <= 2 * sezioni; ++f) {
                const int colonna = f == 0 ? 0 : f + (f - 1) / 2 + 1; // past each section's number
                ASSERT_EQ(g.tabella.cella(colonna, i),
                          attesi[static_cast<std::size_t>(i)][static_cast<std::size_t>(f)])
                    << sezioni << " " << i << ":" << f;
            }
    }
}

TEST(ImportaArchi, FileGrandeLettoComeRigaPerRiga)
{
    // Enough sections and lines for the processors to share the sections out; every line must give
    // the cells that it gives alone, in a file too small to share, whatever it holds where the
    // shares meet. (Without a vehicles column: no figures, any text in the cells.)
    constexpr int kSezioni = 400;
    constexpr int kLinee = 1200;
    const auto file = SezioniSenzaVeicoli(kSezioni); // references, not bindings: lambdas use them
    const std::vector<std::string>& sezioni = file.first;
    const std::string& intestazione = file.second;
    const auto normale = [](int i) {
        std::string riga = std::to_string(i * 60);
        for (int k = 1; k <= kSezioni; ++k)
            riga += "; " + std::to_string((i + k) % 400) + "." + std::to_string(k % 10) + ";  " +
                    std::to_string((i * k) % 97);
        return riga;
    };
    // Lines as real and hand-edited files hold them, each put again and again among plain ones.
    const auto insolita = [&](int i, int tipo) {
        std::string riga = normale(i);
        switch (tipo) {
        case 0:
            return riga + ";"; // a final ";"
        case 1:
            return riga + ";  ;   "; // a final empty field, blanks after
        case 2:
            return riga + ";7;8;9"; // more fields than sections
        case 3:
            return riga.replace(riga.find(";", riga.size() / 2), 1, ";;") + ";"; // a field more, empty
        case 4:
            return "\"" + std::to_string(i) + "\";" + riga.substr(riga.find(';') + 1); // a quoted field
        case 5:
            return "\"" + std::to_string(i) + ";x\"" + riga.substr(riga.find(';')); // quotes join two
        default:
            return riga.replace(riga.find(' '), 1, "  4 2 "); // blanks within a figure
        }
    };
    // Quotes only near the start: a chunk of lines with one is cut a whole line at a time.
    const int senzaVirgolette[] = {0, 1, 2, 3, 6};
    std::vector<std::string> dati;
    for (int i = 0; i < kLinee; ++i)
        dati.push_back(i % 5 != 0 ? normale(i)
                                  : insolita(i, i < 100 ? (i / 5) % 7 : senzaVirgolette[(i / 5) % 5]));

    const auto grande = Importa(FileArchi(sezioni, intestazione, dati));
    ASSERT_EQ(grande.errore, "");
    ASSERT_EQ(grande.tabella.numeroRighe(), kLinee);
    for (int i = 0; i < kLinee; i += 5) {
        const auto sola = Importa(FileArchi(sezioni, intestazione, {dati[static_cast<std::size_t>(i)]}));
        ASSERT_EQ(sola.errore, "") << i;
        for (int c = 0; c < grande.tabella.numeroColonne(); ++c)
            ASSERT_EQ(grande.tabella.cella(c, i), sola.tabella.cella(c, 0)) << i << ":" << c;
    }

    // A line short of fields fails as the first such line in the file, wherever it is cut.
    const auto conCorte = [&](const std::vector<std::pair<int, int>>& corte, const std::string& coda = "") {
        std::vector<std::string> righe = dati;
        for (const auto& [linea, campi] : corte) {
            std::string& riga = righe[static_cast<std::size_t>(linea)];
            std::size_t fine = 0;
            for (int f = 0; f < campi; ++f)
                fine = riga.find(';', fine) + 1;
            riga = riga.substr(0, fine) + coda;
        }
        return Importa(FileArchi(sezioni, intestazione, righe)).errore;
    };
    EXPECT_EQ(conCorte({{901, 750}, {1100, 3}}), "List index out of bounds (750)");
    EXPECT_EQ(conCorte({{901, 3}, {1100, 750}}), "List index out of bounds (3)");
    EXPECT_EQ(conCorte({{7, 800}}), "List index out of bounds (800)");
    EXPECT_EQ(conCorte({{300, 401}}), "List index out of bounds (401)"); // where two shares meet
    // A line that ends in a blank field and blanks, where the sections are taken a band at a time
    // (bands of 64 fields from the interval's, or from where the second of two shares begins): the
    // blank field counts.
    for (const int campi : {465, 513})
        EXPECT_EQ(conCorte({{700, campi}}, "  ;  "),
                  "List index out of bounds (" + std::to_string(campi + 1) + ")");
    std::vector<std::string> unPuntoEVirgola = dati;
    unPuntoEVirgola[600] = "  ;  ";
    EXPECT_EQ(Importa(FileArchi(sezioni, intestazione, unPuntoEVirgola)).errore,
              "List index out of bounds (0)");
}
