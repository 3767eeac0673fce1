#include "ingresso/Importazione.h"
#include "lettori/ImportaLista.h"
#include "lettori/ScansioneLista.h"
#include "testo/Errore.h"
#include "testo/Testo.h"
#include "uscite/Diagramma.h"
#include "uscite/Grafico.h"

#include "ListeProva.h"
#include "RigheGriglia.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace marvento;
namespace fs = std::filesystem;

namespace {

using namespace prova;

// The list's lines through the door's recognition of its table, then its reader.
Griglie Leggi(const std::string& testo, TipoFile tipo, char separatore = ',')
{
    const ListaRighe righe = DecodificaRighe(testo);
    return FormatoDellaLista(righe, tipo).leggi(righe, separatore, {});
}

const std::string kTestaTempi = "$VISION\n* File:\t\tC:\\rete.inpx\n* PTV Vissim:\t11.00 [14]\n*\n"
                                "* Table: Vehicle Travel Time Results\n*\n"
                                "* DISTTRAV(ALL): DistTrav(All), Distance traveled (All) [ft]\n*\n";
const std::string kColonneTempi =
    "$VEHICLETRAVELTIMEMEASUREMENTEVALUATION:SIMRUN;TIMEINT;VEHICLETRAVELTIMEMEASUREMENT;"
    "VEHICLETRAVELTIMEMEASUREMENT\\NAME;VEHS(ALL);TRAVTM(ALL);DISTTRAV(ALL)\n";

// Two sections numbered 1017 and 1018, two intervals written out of order; 1018 counted no
// vehicle in the first, and its length comes from the second.
const std::string kTempi = ConAggregati(kTestaTempi + kColonneTempi +
                                        "1;900-1800;1017;Via Roma nord ;31;61.40;1487.74\n"
                                        "1;0-900;1017;Via Roma nord ;20;56.12;1487.74\n"
                                        "1;0-900;1018;Via Roma sud;0;;\n"
                                        "1;900-1800;1018;Via Roma sud;10;70.00;900.50\n");

// Two runs of two measurements (5 and 7), columns in an order of their own, no description lines,
// a harmonic mean and a vehicle class; a short last interval.
const std::string kVelocita = ConAggregati(
    "$VISION\n* Table: Data Collection Results\n*\n"
    "$DATACOLLECTIONMEASUREMENTEVALUATION:VEHS(ALL);SPEEDAVGHARM(ALL);TIMEINT;DATACOLLECTIONMEASUREMENT;"
    "SIMRUN;"
    "SPEEDAVGARITH(ALL);VEHS(10)\n"
    "10;48.00;0-900;5;1;50.00;9\n0;;0-900;7;1;;0\n30;59.00;900-1801;5;1;60.00;25\n4;20.00;900-1801;7;1;30.00;"
    "4\n"
    "20;40.00;0-900;5;2;40.00;20\n6;20.00;0-900;7;2;20.00;5\n20;70.00;900-1801;5;2;70.00;18\n"
    "2;10.00;900-1801;7;2;10.00;2\n\n");

TEST(ImportaLista, TempiDiUnRunNelleTabelleDiUnFileRsz)
{
    const Griglie g = Leggi(kTempi, TipoFile::Archi);
    EXPECT_EQ(Intestazioni(g.tabella),
              (Riga{"Intervallo [s]", "Sezione", "TdP [s]", "Veicoli", "Distanza [ft]", "Sezione", "TdP [s]",
                    "Veicoli", "Distanza [ft]"}));
    ASSERT_EQ(g.tabella.numeroRighe(), 2);
    EXPECT_EQ(RigaDi(g.tabella, 0), (Riga{"900", "1017", "56,12", "20", "1487,74", "1018", "", "0", ""}));
    EXPECT_EQ(RigaDi(g.tabella, 1),
              (Riga{"1800", "1017", "61,40", "31", "1487,74", "1018", "70,00", "10", "900,50"}));
    EXPECT_EQ(Intestazioni(g.riepilogo), (Riga{"Sezione", "Lunghezza [ft]", "TempoMedio [s]", "Veicoli",
                                               "Lung.Arco Reale", "Tempo Corretto"}));
    EXPECT_EQ(RigaDi(g.riepilogo, 0), (Riga{"1017", "1487,74", "59,329", "51", "", ""}));
    EXPECT_EQ(RigaDi(g.riepilogo, 1), (Riga{"1018", "900,50", "70,000", "10", "", ""}));
    ASSERT_EQ(g.righe.size(), 2u);
    EXPECT_EQ(g.righe[0].numero, "1017");
    EXPECT_EQ(g.righe[0].nome, "Via Roma nord");
    EXPECT_TRUE(g.celleVuoteSenzaVeicoli);

    // The run's separator for the figures and the copied numbers alike, as the other readers.
    const Griglie punto = Leggi(kTempi, TipoFile::Archi, '.');
    EXPECT_EQ(RigaDi(punto.riepilogo, 0), (Riga{"1017", "1487.74", "59.329", "51", "", ""}));
    EXPECT_EQ(punto.tabella.cella(2, 0), "56.12");

    // An import writes the separator into its own copy of the lines, where its cells lie: the
    // caller's lines keep the list's "." and read again alike.
    const ListaRighe righe = DecodificaRighe(kTempi);
    const Formato& formato = FormatoDellaLista(righe, TipoFile::Archi);
    for (int volta = 0; volta < 2; ++volta)
        EXPECT_EQ(formato.leggi(righe, ',', {}).tabella.cella(2, 1), "61,40");
    bool conPunto = false;
    for (int r = 0; r < righe.conteggio(); ++r)
        conPunto = conPunto || righe.riga(r).find("61.40") != std::string_view::npos;
    EXPECT_TRUE(conPunto);
}

// Rows of every length from a few bytes to well beyond two 64-byte stretches, a "." in the name
// that comes before the figures: the cells are cut and given the separator wherever their ";" and
// "." fall.
TEST(ImportaLista, RigheLungheTagliateComeCorte)
{
    std::string righe;
    for (int k = 0; k < 150; ++k)
        righe += "1;0-900;" + std::to_string(100 + k) + ";" + std::string(static_cast<std::size_t>(k), 'x') +
                 ".;" + std::to_string(k) + ";" + std::to_string(k) + ".25;" + std::to_string(k) + ".5\n";
    const Griglie g = Leggi(ConAggregati(kTestaTempi + kColonneTempi + righe), TipoFile::Archi);
    ASSERT_EQ(g.tabella.numeroRighe(), 1);
    ASSERT_EQ(g.tabella.numeroColonne(), 1 + 4 * 150);
    const Riga riga = RigaDi(g.tabella, 0);
    for (std::size_t k = 0; k < 150; ++k) {
        const std::string n = std::to_string(k);
        EXPECT_EQ(Riga(riga.begin() + 1 + 4 * k, riga.begin() + 5 + 4 * k),
                  (Riga{std::to_string(100 + k), n + ",25", n, n + ",5"}));
    }
}

TEST(ImportaLista, PiuRunNelleTabelleDiPiuFileConLaMediaArmonica)
{
    const Griglie g = Leggi(kVelocita, TipoFile::Velocita);
    EXPECT_EQ(Intestazioni(g.tabella), (Riga{"Run", "Misura", "da [s]", "a [s]", "Veicoli", "Vel [km/h]",
                                             "Vel armonica [km/h]", "Veicoli (10)", "Misura", "Veicoli",
                                             "Vel [km/h]", "Vel armonica [km/h]", "Veicoli (10)"}));
    ASSERT_EQ(g.tabella.numeroRighe(), 4);
    EXPECT_EQ(RigaDi(g.tabella, 0),
              (Riga{"1", "5", "0", "900", "10", "50,00", "48,00", "9", "7", "0", "", "", "0"}));
    EXPECT_EQ(RigaDi(g.tabella, 3),
              (Riga{"2", "5", "900", "1801", "20", "70,00", "70,00", "18", "7", "2", "10,00", "10,00", "2"}));
    EXPECT_EQ(Intestazioni(g.riepilogo),
              (Riga{"Misura", "Veicoli", "Vel [km/h]", "Inervallo sim. [s]", "Sezione", "Vel armonica [km/h]",
                    "Run validi", "Media", "Dev. std", "Minimo", "Massimo", "Semiampiezza IC",
                    "Run necessari", "Numero", "Nome"}));
    // Pooled over every interval of both runs: 80 vehicles (40 a run) at 56.25 km/h, harmonically
    // 80 / (10/48 + 30/59 + 20/40 + 20/70); the runs' own means 57.5 and 55.
    const Riga m5 = RigaDi(g.riepilogo, 0);
    EXPECT_EQ(
        (Riga{m5[0], m5[1], m5[2], m5[3], m5[4], m5[5], m5[6], m5[7], m5[9], m5[10], m5[13]}),
        (Riga{"5", "40,000", "56,250", "1801,000", "", "53,244", "2", "56,250", "55,000", "57,500", "5"}));
    const Riga m7 = RigaDi(g.riepilogo, 1);
    EXPECT_EQ((Riga{m7[1], m7[2], m7[5], m7[7]}), (Riga{"6,000", "21,667", "17,143", "23,750"}));
}

TEST(ImportaLista, IntervalliInOrdineDiNumeroEScrittiComeVuole)
{
    // CR LF, a UTF-8 byte-order mark, a name beyond ASCII and "; " in the header, intervals that
    // sort otherwise as text.
    const std::string lista =
        ConAggregati("\xEF\xBB\xBF$VISION\r\n* Table: Vehicle Travel Time Results\r\n"
                     "$VEHICLETRAVELTIMEMEASUREMENTEVALUATION:SIMRUN; TIMEINT; VEHICLETRAVELTIMEMEASUREMENT; "
                     "VEHICLETRAVELTIMEMEASUREMENT\\NAME; VEHS(ALL); TRAVTM(ALL)\r\n"
                     "1;10800-11700;3;Citt\xC3\xA0;2;10.00\r\n1;900-1800;3;Citt\xC3\xA0;2;20.00\r\n"
                     "1;0-900;3;Citt\xC3\xA0;1;30.00\r\n");
    const Griglie g = Leggi(lista, TipoFile::Archi);
    EXPECT_EQ(RigaDi(g.tabella, 0), (Riga{"900", "3", "30,00", "1"}));
    EXPECT_EQ(RigaDi(g.tabella, 2), (Riga{"11700", "3", "10,00", "2"}));
    EXPECT_EQ(RigaDi(g.riepilogo, 0), (Riga{"3", "", "18,000", "5", "", ""}));
    EXPECT_EQ(g.riepilogo.intestazione(1), "Lunghezza [m]");
    EXPECT_EQ(g.righe[0].nome, "Citt\xC3\xA0");
    // The same in Windows-1252 with LF.
    std::string ansi = lista.substr(3);
    for (std::size_t p; (p = ansi.find("\r\n")) != std::string::npos;)
        ansi.replace(p, 2, "\n");
    for (std::size_t p; (p = ansi.find("\xC3\xA0")) != std::string::npos;)
        ansi.replace(p, 2, "\xE0");
    const Griglie h = Leggi(ansi, TipoFile::Archi);
    EXPECT_EQ(RigaDi(h.tabella, 2), RigaDi(g.tabella, 2));
    EXPECT_EQ(h.righe[0].nome, g.righe[0].nome);
}

std::string Sostituisci(std::string testo, const std::string& da, const std::string& a)
{
    const std::size_t p = testo.find(da);
    EXPECT_NE(p, std::string::npos) << da;
    return p == std::string::npos ? testo : testo.replace(p, da.size(), a);
}

// A list cut inside the last cell of its last line: the cell still reads as a number, but the line
// has no line end and fewer decimals than its column. A whole last cell passes with or without one
// when the list is whole otherwise: cut in its last aggregate row; a list cut in a run's row has lost
// its aggregate rows besides.
TEST(ImportaLista, UnaListaTagliataNellUltimaCellaERifiutata)
{
    const std::string runs = kTestaTempi + kColonneTempi +
                             "1;0-900;1017;Via Roma nord ;20;56.12;1487.74\n"
                             "1;900-1800;1017;Via Roma nord ;31;61.40;1487.74\n"
                             "1;0-900;1018;Via Roma sud;0;;\n"
                             "1;900-1800;1018;Via Roma sud;10;70.00;900.50\n";
    const std::string intera = ConAggregati(runs);
    ASSERT_EQ(intera.substr(intera.size() - 7), "900.50\n");
    struct Caso
    {
        const char* fine;
        const char* messaggio; // empty: read
    };
    const Caso casi[] = {
        {"900.5", ", l'ultima della lista, finisce senza andare a capo con \"900.5\", mentre le righe prima "
                  "hanno 2 decimali (\"1487.74\"): la lista e' tagliata"},
        {"900.", "con \"900.\""},
        {"9", "con \"9\""},
        {"900.50", ""},
        {"900.5\n", ""},
        {"900.5\r\n", ""},
        {"", ""}, // no length: as a row without vehicles has
    };
    const std::string senzaAggregati = "senza le righe AVG, STDDEV, MIN e MAX";
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.fine);
        const std::pair<std::string, std::string> liste[] = {
            {intera.substr(0, intera.size() - 7) + caso.fine, caso.messaggio},
            {runs.substr(0, runs.size() - 7) + caso.fine,
             caso.messaggio[0] ? caso.messaggio : senzaAggregati}};
        for (const auto& [lista, messaggio] : liste)
            try {
                const Griglie g = Leggi(lista, TipoFile::Archi);
                EXPECT_EQ(messaggio, "");
                EXPECT_EQ(g.riepilogo.numeroRighe(), 2);
            } catch (const Errore& e) {
                EXPECT_NE(messaggio, "") << e.what();
                EXPECT_NE(std::string(e.what()).find(messaggio), std::string::npos) << e.what();
            }
    }
    try {
        Leggi(runs.substr(0, runs.size() - 2), TipoFile::Archi);
        ADD_FAILURE() << "read";
    } catch (const Errore& e) {
        EXPECT_NE(std::string(e.what()).find("La riga 13, l'ultima della lista, finisce senza andare a capo"),
                  std::string::npos)
            << e.what();
    }
    // A row cut before its last cell is told by its count of cells, a run's or an aggregate's.
    for (const std::string& lista : {runs.substr(0, runs.size() - 8), intera.substr(0, intera.size() - 8)})
        try {
            Leggi(lista, TipoFile::Archi);
            ADD_FAILURE() << "read";
        } catch (const Errore& e) {
            EXPECT_NE(std::string(e.what()).find("ha 6 celle invece delle 7"), std::string::npos) << e.what();
        }
}

// The list's first n lines, each with its line end.
std::string PrimeRighe(const std::string& lista, int n)
{
    std::size_t fine = 0;
    for (int r = 0; r < n; ++r)
        fine = lista.find('\n', fine) + 1;
    return lista.substr(0, fine);
}

std::string LeggiFile(const std::string& percorso);

// The message of a list refused; empty when it reads.
std::string Rifiuto(const std::string& lista, TipoFile tipo)
{
    try {
        Leggi(lista, tipo);
        return "";
    } catch (const Errore& e) {
        return e.what();
    }
}

// A list cut exactly at a line's end: every line is whole, but the aggregate rows that the simulator
// writes after the runs are missing or short. Refused, naming where the list ends and what is missing.
TEST(ImportaLista, UnaListaTagliataAFineRigaERifiutataDicendoCosaManca)
{
    // 3 runs of 4 intervals and 3 measurements (lines 22 to 57), then 12 rows of each aggregate:
    // AVG 58 to 69, STDDEV 70 to 81, MIN 82 to 93, MAX 94 to 105.
    const std::string esempio = LeggiFile(MARVENTO_EXAMPLES_DIR "/esempio-velocita.att");
    const std::string tagliata = ": la lista e' tagliata";
    const std::string tutti = " senza le righe AVG, STDDEV, MIN e MAX, che il simulatore scrive dopo i run";
    struct Caso
    {
        std::string lista;
        std::string messaggio; // the whole of it
    };
    const std::string stddev = PrimeRighe(esempio, 69);
    const Caso casi[] = {
        // One run with 4 of its 12 rows would read as a network of 4 measurements.
        {PrimeRighe(esempio, 25), "La lista finisce alla riga 25" + tutti + tagliata},
        {PrimeRighe(esempio, 40), "La lista finisce alla riga 40" + tutti +
                                      " (il run 2, l'ultimo, ha 7 righe invece di 12)" + tagliata},
        {PrimeRighe(esempio, 57), "La lista finisce alla riga 57" + tutti + tagliata},
        {PrimeRighe(esempio, 69), "La lista finisce alla riga 69 senza le righe STDDEV, MIN e MAX, che il "
                                  "simulatore scrive dopo i run" +
                                      tagliata},
        {PrimeRighe(esempio, 85),
         "La lista finisce alla riga 85 con 4 righe MIN invece di 12, quante sono le righe AVG, "
         "senza le righe MAX, che il simulatore scrive dopo i run" +
             tagliata},
        {PrimeRighe(esempio, 104),
         "La lista finisce alla riga 104 con 11 righe MAX invece di 12, quante sono le righe AVG" + tagliata},
        // A kind missing between two that are there.
        {stddev + esempio.substr(PrimeRighe(esempio, 81).size()),
         "La lista finisce alla riga 93 senza le righe STDDEV, che il simulatore scrive dopo i run" +
             tagliata},
    };
    for (const Caso& caso : casi)
        EXPECT_EQ(Rifiuto(caso.lista, TipoFile::Velocita), caso.messaggio);
    // The kinds are measured by one another, not by the runs: aggregate rows for fewer rows than a
    // run has (here the first 9 of each kind's 12), alike in every kind, are no cut.
    std::string menoAggregati;
    std::size_t inizio = 0;
    for (int riga = 1; inizio < esempio.size(); ++riga) {
        const std::size_t fine = std::min(esempio.find('\n', inizio), esempio.size() - 1) + 1;
        const bool tolta = riga >= 58 && riga <= 105 && (riga - 58) % 12 >= 9;
        if (!tolta)
            menoAggregati += esempio.substr(inizio, fine - inizio);
        inizio = fine;
    }
    EXPECT_EQ(Rifiuto(menoAggregati, TipoFile::Velocita), "");
    // A later run short of rows, its aggregate rows whole: its reader tells the row it misses.
    const std::string corto =
        Rifiuto(PrimeRighe(esempio, 56) + esempio.substr(PrimeRighe(esempio, 57).size()), TipoFile::Velocita);
    EXPECT_NE(corto.find("manca la riga del run 3, intervallo 2700-3601, misura 2001"), std::string::npos)
        << corto;
}

// Every table of the lists, each example cut at every line's end from its first data row on: each is
// refused as cut, only the whole list reads.
TEST(ImportaLista, OgniTabellaRifiutaUnaListaTagliataAFineRiga)
{
    for (const char* nome : {"esempio-velocita.att", "esempio-tempi.att", "esempio-nodi.att",
                             "esempio-code.att", "esempio-rete.att"}) {
        SCOPED_TRACE(nome);
        const std::string esempio = LeggiFile(std::string(MARVENTO_EXAMPLES_DIR "/") + nome);
        const ListaRighe tutte = DecodificaRighe(esempio);
        const Formato& formato = FormatoDellaLista(tutte, std::nullopt);
        EXPECT_NO_THROW(formato.leggi(tutte, ',', {}));
        const int intestazione = LeggiIntestazioneLista(tutte).riga;
        int rifiutate = 0;
        for (int n = intestazione + 2; n < tutte.conteggio(); ++n) {
            const std::string parte = PrimeRighe(esempio, n);
            try {
                formato.leggi(DecodificaRighe(parte), ',', {});
                ADD_FAILURE() << "read, cut after line " << n;
            } catch (const Errore& e) {
                const std::string atteso = "La lista finisce alla riga " + std::to_string(n);
                EXPECT_EQ(std::string(e.what()).substr(0, atteso.size()), atteso) << e.what();
                EXPECT_NE(std::string(e.what()).find("la lista e' tagliata"), std::string::npos) << e.what();
                ++rifiutate;
            }
        }
        EXPECT_GT(rifiutate, 10);
    }
}

// One run, its aggregate rows after it with STDDEV empty as the simulator writes them: a sound list.
TEST(ImportaLista, UnRunSoloConLeRigheAggregateDopo)
{
    const std::string lista = kTestaTempi + kColonneTempi +
                              "1;0-900;5;Via Po;12;40.00;300.00\n"
                              "1;900-1800;5;Via Po;0;;\n"
                              "AVG;0-900;5;Via Po;12;40.00;300.00\n"
                              "AVG;900-1800;5;Via Po;0;;\n"
                              "STDDEV;0-900;5;Via Po;;;\n"
                              "STDDEV;900-1800;5;Via Po;;;\n"
                              "MIN;0-900;5;Via Po;12;40.00;300.00\n"
                              "MIN;900-1800;5;Via Po;0;;\n"
                              "MAX;0-900;5;Via Po;12;40.00;300.00\n"
                              "MAX;900-1800;5;Via Po;0;;\n";
    const Griglie g = Leggi(lista, TipoFile::Archi);
    EXPECT_EQ(g.numeroRun, 1);
    EXPECT_TRUE(g.nota.empty());
    EXPECT_EQ(RigaDi(g.riepilogo, 0), (Riga{"5", "300,00", "40,000", "12", "", ""}));
    EXPECT_THROW(Leggi(PrimeRighe(lista, 20), TipoFile::Archi), Errore);
}

// A list of the simulator's means only: its AVG rows read as one run, its figures pooled from them,
// and the note says so; its other aggregates, when there, are checked and left out.
TEST(ImportaLista, SoloLeMedieDelSimulatoreComeUnRunConLaNota)
{
    const std::string tempi = kTestaTempi + kColonneTempi +
                              "AVG;900-1800;1017;Via Roma nord ;31;61.40;1487.74\n"
                              "AVG;900-1800;1018;Via Roma sud;10;70.00;900.50\n"
                              "AVG;0-900;1017;Via Roma nord ;22;57.51;1487.74\n"
                              "AVG;0-900;1018;Via Roma sud;0;;\n";
    const std::string altre = "STDDEV;0-900;1017;Via Roma nord ;4;1.20;0.00\n"
                              "STDDEV;0-900;1018;Via Roma sud;0;;\n"
                              "STDDEV;900-1800;1017;Via Roma nord ;3;2.10;0.00\n"
                              "STDDEV;900-1800;1018;Via Roma sud;2;3.00;0.00\n";
    for (const std::string& lista : {tempi, tempi + altre + SostituisciTesto(altre, "STDDEV;", "MIN;") +
                                                SostituisciTesto(altre, "STDDEV;", "MAX;")}) {
        const Griglie g = Leggi(lista, TipoFile::Archi);
        EXPECT_EQ(g.numeroRun, 1);
        EXPECT_EQ(g.nota, kNotaSoloMedie);
        EXPECT_EQ(Intestazioni(g.tabella)[0], "Intervallo [s]");
        EXPECT_EQ(RigaDi(g.tabella, 0), (Riga{"900", "1017", "57,51", "22", "1487,74", "1018", "", "0", ""}));
        // (22 * 57.51 + 31 * 61.40) / 53.
        EXPECT_EQ(RigaDi(g.riepilogo, 0), (Riga{"1017", "1487,74", "59,785", "53", "", ""}));
        EXPECT_EQ(RigaDi(g.riepilogo, 1), (Riga{"1018", "900,50", "70,000", "10", "", ""}));
    }
    const std::string velocita =
        "$VISION\n* Table: Data Collection Results\n*\n"
        "$DATACOLLECTIONMEASUREMENTEVALUATION:SIMRUN;TIMEINT;DATACOLLECTIONMEASUREMENT;"
        "VEHS(ALL);SPEEDAVGARITH(ALL);SPEEDAVGHARM(ALL)\n"
        "AVG;0-900;5;10;50.00;48.00\nAVG;900-1800;5;30;60.00;59.00\n";
    const Griglie v = Leggi(velocita, TipoFile::Velocita);
    EXPECT_EQ(v.numeroRun, 1);
    EXPECT_EQ(v.nota, kNotaSoloMedie);
    // 40 vehicles at (500 + 1800) / 40, harmonically 40 / (10/48 + 30/59).
    EXPECT_EQ(RigaDi(v.riepilogo, 0), (Riga{"5", "40", "57,500", "1800,000", "", "55,803"}));
    // Their other aggregates cut short, or a row missing among the means.
    struct Caso
    {
        std::string lista;
        std::string messaggio; // a part of it
    };
    const Caso casi[] = {
        {tempi + altre.substr(0, altre.rfind("STDDEV")),
         "La lista finisce alla riga 16 con 3 righe STDDEV invece di 4, quante sono le righe AVG, senza le "
         "righe MIN e MAX"},
        {tempi + altre + SostituisciTesto(altre, "STDDEV;", "MAX;"), "senza le righe MIN"},
        {SostituisciTesto(tempi, "AVG;0-900;1018;Via Roma sud;0;;\n", ""),
         "manca la riga del run AVG, intervallo 0-900, sezione 1018"},
    };
    for (const Caso& caso : casi) {
        const std::string messaggio = Rifiuto(caso.lista, TipoFile::Archi);
        EXPECT_NE(messaggio.find(caso.messaggio), std::string::npos) << messaggio;
    }
}

TEST(ImportaLista, RifiutaConUnMessaggioCheDiceDove)
{
    struct Caso
    {
        std::string lista;
        TipoFile tipo;
        std::string messaggio; // a part of it
    };
    const std::string riga3 = "1;0-900;1018;Via Roma sud;0;;\n";
    const Caso casi[] = {
        {"$VISION\n* Table: x\n1;2;3\n", TipoFile::Archi, "non contiene la riga di intestazione"},
        {"$VISION\n* Table: Node Results\n$MOVEMENTEVALUATION:SIMRUN;TIMEINT;MOVEMENT\n1;0-900;1\n",
         TipoFile::Archi,
         "la tabella \"Node Results\" (riga 3), dei risultati dei nodi: si apre con \"Apri Risultati...\""},
        {"$VISION\n* Table: Simulation Runs\n$SIMULATIONRUN:NO;SEED\n1;42\n", TipoFile::Archi,
         "la tabella \"Simulation Runs\" (riga 3), che Marvento non legge"},
        {kTempi, TipoFile::Velocita,
         "\"Vehicle Travel Time Results\" (riga 9), dei tempi di percorrenza: si apre "
         "con \"Apri File Archi\" (marvento-cli rsz)"},
        {kVelocita, TipoFile::Archi, "si apre con \"Apri File Velocita'\" (marvento-cli mes)"},
        {Sostituisci(kTempi, ";VEHS(ALL);", ";VEHS(10);"), TipoFile::Archi,
         "L'intestazione della lista (riga 9) non ha la colonna VEHS(ALL)"},
        {Sostituisci(kTempi, "SIMRUN;", "RUN;"), TipoFile::Archi, "non ha la colonna SIMRUN"},
        {Sostituisci(kTempi, ";TRAVTM(ALL)", ";TRAVTM(10)"), TipoFile::Archi,
         "non ha la colonna TRAVTM(ALL)"},
        {Sostituisci(kTempi, riga3, "1;0-900;1018;Via Roma sud;0;\n"), TipoFile::Archi,
         "La riga 12 ha 6 celle invece delle 7 dell'intestazione (riga 9)"},
        {Sostituisci(kTempi, riga3, "1;0-900;1018;Via Roma sud;zero;;\n"), TipoFile::Archi,
         "Alla riga 12 il valore di VEHS(ALL) \"zero\" non e' un numero intero di veicoli"},
        {Sostituisci(kTempi, "31;61.40", "31;6x.40"), TipoFile::Archi,
         "Alla riga 10 il valore di TRAVTM(ALL) \"6x.40\" non e' un numero"},
        {Sostituisci(kTempi, "31;61.40", "31;"), TipoFile::Archi,
         "Alla riga 10 il valore di TRAVTM(ALL) \"\" e' vuoto, mentre l'intervallo ha veicoli"},
        {Sostituisci(kTempi, riga3, "1;0 a 900;1018;Via Roma sud;0;;\n"), TipoFile::Archi,
         "Alla riga 12 l'intervallo (TIMEINT) \"0 a 900\" non e' nella forma inizio-fine"},
        {Sostituisci(kTempi, riga3, "primo;0-900;1018;Via Roma sud;0;;\n"), TipoFile::Archi,
         "Alla riga 12 il run (SIMRUN) \"primo\" non e' un numero di run"},
        {Sostituisci(kTempi, riga3, "1;0-900;1017;Via Roma sud;0;;\n"), TipoFile::Archi,
         "La riga 12 ripete il run, l'intervallo e la sezione della riga 11"},
        {Sostituisci(kTempi, riga3, ""), TipoFile::Archi,
         "manca la riga del run 1, intervallo 0-900, sezione 1018"},
        {Sostituisci(kTempi, riga3, "2" + riga3.substr(1)), TipoFile::Archi, "manca la riga del run 1"},
        {kTestaTempi + kColonneTempi + "STDDEV;0-900;1;a;;;\n", TipoFile::Archi, "non ha righe di dati"},
        {Sostituisci(kTempi, "1487.74\n1;0-900", "14x87\n1;0-900"), TipoFile::Archi,
         "Alla riga 10 il valore di DISTTRAV(ALL) \"14x87\" non e' un numero"},
    };
    for (const Caso& caso : casi) {
        try {
            Leggi(caso.lista, caso.tipo);
            ADD_FAILURE() << "accepted: " << caso.messaggio;
        } catch (const Errore& e) {
            EXPECT_NE(std::string(e.what()).find(caso.messaggio), std::string::npos) << e.what();
        }
    }
}

std::string LeggiFile(const std::string& percorso)
{
    std::ifstream file(percorso, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The example with one change each, as a damaged or hand-edited file could have it: every one is
// refused naming the line and the cause, never read in part or with a wrong figure.
TEST(ImportaLista, UnaListaCheMenteERifiutataNominandoLaRiga)
{
    const std::string esempio = LeggiFile(MARVENTO_EXAMPLES_DIR "/esempio-velocita.att");
    const std::string intestazione =
        "$DATACOLLECTIONMEASUREMENTEVALUATION:SIMRUN;TIMEINT;DATACOLLECTIONMEASUREMENT;"
        "DATACOLLECTIONMEASUREMENT\\NAME;VEHS(ALL);VEHS(10);SPEEDAVGARITH(ALL);SPEEDAVGHARM(ALL);OCCUPRATE("
        "ALL)\r\n";
    const std::string run2 = "2;0-900;1017;"; // line 34, the first of run 2
    ASSERT_NE(esempio.find(intestazione), std::string::npos);
    const std::string lunga(kMassimaCellaLista + 1, 'x');
    struct Caso
    {
        std::string lista;
        std::string messaggio; // a part of it
    };
    const Caso casi[] = {
        // Intervals that run backwards, end beyond a year, or end after 300 digits.
        {Sostituisci(esempio, "1;2700-3601;1017;", "1;3601-2700;1017;"),
         "Alla riga 31 l'intervallo (TIMEINT) \"3601-2700\" non va avanti"},
        {Sostituisci(esempio, "1;0-900;1017;", "1;900-900;1017;"),
         "Alla riga 22 l'intervallo (TIMEINT) \"900-900\" non va avanti"},
        {Sostituisci(esempio, "1;2700-3601;1017;", "1;2700-31536001;1017;"),
         "Alla riga 31 l'intervallo (TIMEINT) \"2700-31536001\" finisce oltre un anno"},
        {Sostituisci(esempio, "1;2700-3601;1017;", "1;2700-" + std::string(300, '9') + ";1017;"),
         "Alla riga 31 l'intervallo (TIMEINT) \"2700-" + std::string(35, '9') +
             "...\" (305 byte) finisce oltre un anno"},
        // A second header, or any line of a header, ends no data: the runs after it would be lost.
        {Sostituisci(esempio, run2, intestazione + run2),
         "La riga 34 ripete la riga di intestazione della lista (riga 21)"},
        {Sostituisci(esempio, run2, "$VISION\r\n" + run2),
         "La riga 34 inizia con \"$\" come una riga di intestazione"},
        // A NUL byte would end the text there: refused wherever it is, with its line.
        {Sostituisci(esempio, run2, std::string(1, '\0') + run2),
         "La riga 34 della lista contiene un byte NUL"},
        {Sostituisci(esempio, "Via Roma nord;49", std::string("Via Roma") + '\0' + "nord;49"),
         "La riga 22 della lista contiene un byte NUL"},
        {std::string(1, '\0') + esempio, "La riga 1 della lista contiene un byte NUL"},
        // Limits met before the memory is spent.
        {Sostituisci(esempio, "OCCUPRATE(ALL)\r\n",
                     "OCCUPRATE(ALL)" + std::string(kMassimoColonneIntestazione, ';') + "\r\n"),
         "L'intestazione della lista (riga 21) ha 1000009 colonne (al massimo 1000000)"},
        {Sostituisci(esempio, "Via Roma nord;49", lunga + ";49"),
         "Alla riga 22 della lista la cella di DATACOLLECTIONMEASUREMENT\\NAME e' lunga 1048577 byte"},
        {Sostituisci(esempio, "Via Roma nord;49;48;30.53", "Via Roma nord;49;48;" + lunga),
         "Alla riga 22 della lista la cella di SPEEDAVGARITH(ALL) e' lunga 1048577 byte"},
        // A row too long is counted, not cut into a million cells.
        {Sostituisci(esempio, "1;0-900;1018;Via Roma sud;128;124;53.27;52.13;14.29",
                     "1;0-900;1018;Via Roma sud;128;124;53.27;52.13;14.29" + std::string(100000, ';')),
         "La riga 23 ha 100009 celle invece delle 9 dell'intestazione (riga 21)"},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.messaggio);
        try {
            Leggi(caso.lista, TipoFile::Velocita);
            ADD_FAILURE() << "accepted";
        } catch (const Errore& e) {
            EXPECT_NE(std::string(e.what()).find(caso.messaggio), std::string::npos) << e.what();
            EXPECT_LT(std::string(e.what()).size(), 400u);
        }
    }
    // The kind of a list holding a NUL is not told from the text before it.
    EXPECT_THROW(
        LeggiIntestazioneLista(DecodificaRighe(Sostituisci(esempio, run2, std::string(1, '\0') + run2))),
        Errore);
}

TEST(ImportaLista, UnIntervalloSenzaVeicoliNonEUnPuntoDelGrafico)
{
    const Griglie g = Leggi(kTempi, TipoFile::Archi);
    ModelloGrafico modello;
    Disegna(modello, g.tabella, std::string("1018"), std::string("TdP [s]"), ',', g.celleVuoteSenzaVeicoli);
    EXPECT_EQ(modello.serie.punti().size(), 1u);
    // Its "Veicoli" cell of 0 tells the same without the list's rule.
    Disegna(modello, g.tabella, std::string("1018"), std::string("TdP [s]"), ',');
    EXPECT_EQ(modello.serie.punti().size(), 1u);
    // Several runs: a line per run, each without its empty intervals.
    const Griglie runs = Leggi(kVelocita, TipoFile::Velocita);
    Disegna(modello, runs.tabella, std::string("7"), std::string("Vel [km/h]"), ',', true);
    ASSERT_EQ(modello.serieRun.size(), 2u);
    EXPECT_EQ(modello.serieRun[0].punti().size(), 1u);
    EXPECT_EQ(modello.serieRun[1].punti().size(), 2u);
}

TEST(ImportaLista, IlTipoDallaTabellaEIlFileDaImportaFile)
{
    const fs::path cartella = fs::temp_directory_path() / "marvento-importa-lista";
    fs::create_directories(cartella);
    const std::string percorso = (cartella / "scenario_002.ATT").string();
    std::ofstream(percorso, std::ios::binary) << kVelocita;
    EXPECT_TRUE(NomeDiLista(percorso));
    EXPECT_EQ(Riconosci({percorso}, std::nullopt).formato->tipo, TipoFile::Velocita);
    EXPECT_EQ(FormatoDalNome((cartella / "a.rsz").string())->tipo, TipoFile::Archi);
    EXPECT_FALSE(NomeLetto((cartella / "a.txt").string()));
    const Griglie diretto = Leggi(kVelocita, TipoFile::Velocita);
    const Griglie g = ImportaFile(std::vector<std::string>{percorso}, TipoFile::Velocita, ',');
    EXPECT_EQ(RigaDi(g.riepilogo, 1), RigaDi(diretto.riepilogo, 1));
    EXPECT_EQ(RigaDi(ImportaFile({percorso}, std::nullopt, ',').tabella, 3), RigaDi(diretto.tabella, 3));
    EXPECT_THROW(ImportaFile(std::vector<std::string>{percorso, percorso}, TipoFile::Velocita, ','), Errore);
    fs::remove_all(cartella);
}

// The real lists beside the project, when there are any: each reads as its table, with a summary
// row per measurement and a figure that reads as a number.
TEST(ImportaLista, ListeVere)
{
    const fs::path cartella = MARVENTO_SAMPLES_DIR;
    std::vector<fs::path> liste;
    if (fs::is_directory(cartella))
        for (const auto& voce : fs::directory_iterator(cartella))
            if (NomeDiLista(voce.path().string()))
                liste.push_back(voce.path());
    if (liste.empty())
        GTEST_SKIP() << "no .att in " << cartella;
    for (const fs::path& lista : liste) {
        SCOPED_TRACE(lista.string());
        const FileDaImportare file = Riconosci({lista.string()}, std::nullopt);
        const TipoFile tipo = file.formato->tipo;
        const Griglie g = Importa(file, ',');
        ASSERT_GT(g.riepilogo.numeroRighe(), 0);
        EXPECT_EQ(static_cast<int>(g.righe.size()), g.riepilogo.numeroRighe());
        const int figura =
            tipo == TipoFile::Velocita ? riepilogo_velocita::kVelocita : riepilogo_archi::kTempoMedio;
        for (int r = 0; r < g.riepilogo.numeroRighe(); ++r)
            EXPECT_NO_THROW(LeggiDecimale(g.riepilogo.cella(figura, r), ',')) << r;
    }
}

} // namespace
