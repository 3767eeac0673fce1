/*
 * Checks the reader of node movement lists (LeggiNodi) and what is built on its output:
 * level-of-service thresholds, the parsing of unsignalised node numbers, the chart lists and
 * drawing, the report sheet and the in-place switch of control type. Leggi decodes a list and
 * reads it with ',' as decimal separator. The Griglie it gives holds a summary with movement,
 * approach and node-total rows, a righe vector indexed like those rows, and a detail table with
 * one row per run and interval. Summary delays and stops are weighted by vehicles, queues by
 * interval length, and the run statistics use each run's own delay. Bad lists must throw an Errore
 * naming the line and the fault.
 */
#include "analisi/LivelloServizio.h"
#include "lettori/RisultatiNodi.h"
#include "testo/Errore.h"
#include "testo/Testo.h"
#include "uscite/Diagramma.h"
#include "uscite/Grafico.h"
#include "uscite/RapportoNodi.h"

#include "ListeProva.h"
#include "RigheGriglia.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace marvento;
using namespace marvento::prova;

namespace {

TEST(LivelloServizio, SoglieDeiDueControlliConIConfiniNelLivelloMigliore)
{
    struct Caso
    {
        double ritardo;
        const char* semaforizzato;
        const char* nonSemaforizzato;
    };
    // Signalised bounds are 10, 20, 35, 55 and 80 s, unsignalised 10, 15, 25, 35 and 50 s; a bound
    // belongs to the better level, so 15 is B and 15.01 C without signals, and 10 + 1e-12 still
    // counts as 10 while 10.0001 does not.
    const Caso casi[] = {{0, "A", "A"},         {10, "A", "A"},    {10.0001, "B", "B"}, {15, "B", "B"},
                         {15.01, "B", "C"},     {20, "B", "C"},    {25, "C", "C"},      {25.01, "C", "D"},
                         {35, "C", "D"},        {35.01, "D", "E"}, {50, "D", "E"},      {50.01, "D", "F"},
                         {55, "D", "F"},        {55.01, "E", "F"}, {80, "E", "F"},      {80.01, "F", "F"},
                         {10 + 1e-12, "A", "A"}};
    for (const Caso& caso : casi) {
        // The delay is streamed so that a failure names its case.
        EXPECT_EQ(LivelloServizio(caso.ritardo, Controllo::Semaforizzato), caso.semaforizzato)
            << caso.ritardo;
        EXPECT_EQ(LivelloServizio(caso.ritardo, Controllo::NonSemaforizzato), caso.nonSemaforizzato)
            << caso.ritardo;
    }
    // No vehicle, no delay, no level: never "A".
    EXPECT_EQ(LivelloServizio(std::optional<double>(), Controllo::Semaforizzato), "");
    // A negative delay gets no level either.
    EXPECT_EQ(LivelloServizio(-1.0, Controllo::Semaforizzato), "");
}

TEST(LivelloServizio, NodiNonSemaforizzatiDalTesto)
{
    EXPECT_EQ(LeggiNodiNonSemaforizzati("12,15"), (std::vector<std::string>{"12", "15"}));
    // Spaces are trimmed, ';' separates like ',', and leading zeros go, so "012" becomes "12"
    // while "0" stays "0".
    EXPECT_EQ(LeggiNodiNonSemaforizzati(" 012 , 7;0"), (std::vector<std::string>{"12", "7", "0"}));
    EXPECT_TRUE(LeggiNodiNonSemaforizzati("").empty());
    // A part that is not a number throws instead of being skipped.
    EXPECT_THROW(LeggiNodiNonSemaforizzati("12,x"), Errore);
}

// The [ft] in the QLEN comment becomes the unit of the summary's queue headers.
const std::string kTesta = "$VISION\n* PTV Vissim:\t11.00 [14]\n*\n* Table: Node Results\n*\n"
                           "* QLEN: QLen, Queue length (average) [ft]\n*\n";

// Node number, node name, direction and both links each have a column here; the 2020 list below
// packs node and links into MOVEMENT.
const std::string kColonne = "$MOVEMENTEVALUATION:SIMRUN;TIMEINT;MOVEMENT\\NODE\\NO;MOVEMENT\\NODE\\NAME;"
                             "MOVEMENT\\DIRECTION;MOVEMENT\\FROMLINK;MOVEMENT\\TOLINK;VEHS(ALL);"
                             "VEHDELAY(ALL);STOPS(ALL);QLEN;QLENMAX;LOS(ALL)\n";

// Two runs, two intervals of different length written out of order. Node 12: S-W and S-N from link
// 18 (S-N never has a vehicle), E-W from link 30, its total; node 15 one movement with a delay of
// exactly 20 s. The simulator's aggregate rows after them (ConAggregati) are not data.
const std::string kRighe = "1;600-1800;12;Po / Re;S-W;18;6;30;12.00;0.70;16.00;60.00;LOS_B\n"
                           "1;600-1800;12;Po / Re;S-N;18;23;0;;;16.00;60.00;\n"
                           "1;600-1800;12;Po / Re;E-W;30;6;10;50.00;2.00;6.00;30.00;LOS_D\n"
                           "1;600-1800;12;Po / Re;Total;;;40;20.00;1.00;11.00;60.00;LOS_C\n"
                           "1;600-1800;15;Viale;N-S;40;41;5;20.00;1.00;2.00;8.00;LOS_B\n"
                           "1;0-600;12;Po / Re;S-W;18;6;10;8.00;0.50;10.00;40.00;LOS_A\n"
                           "1;0-600;12;Po / Re;S-N;18;23;0;;;10.00;40.00;\n"
                           "1;0-600;12;Po / Re;E-W;30;6;20;30.00;1.00;4.00;20.00;LOS_C\n"
                           "1;0-600;12;Po / Re;Total;;;30;24.00;1.00;7.00;40.00;LOS_C\n"
                           "1;0-600;15;Viale;N-S;40;41;5;20.00;1.00;2.00;8.00;LOS_B\n"
                           "2;0-600;12;Po / Re;S-W;18;6;20;10.00;1.00;8.00;50.00;LOS_A\n"
                           "2;0-600;12;Po / Re;S-N;18;23;0;;;8.00;50.00;\n"
                           "2;0-600;12;Po / Re;E-W;30;6;0;;;;;\n"
                           "2;0-600;12;Po / Re;Total;;;20;10.00;1.00;5.00;50.00;LOS_A\n"
                           "2;0-600;15;Viale;N-S;40;41;5;20.00;1.00;2.00;8.00;LOS_B\n"
                           "2;600-1800;12;Po / Re;S-W;18;6;20;14.00;1.00;11.00;45.00;LOS_B\n"
                           "2;600-1800;12;Po / Re;S-N;18;23;0;;;11.00;45.00;\n"
                           "2;600-1800;12;Po / Re;E-W;30;6;10;90.00;3.00;5.00;25.00;LOS_F\n"
                           "2;600-1800;12;Po / Re;Total;;;30;40.00;2.00;8.00;45.00;LOS_D\n"
                           "2;600-1800;15;Viale;N-S;40;41;5;20.00;1.00;2.00;8.00;LOS_B\n";

// Defaulted options leave every node signalised, as the first test's Controllo cells show.
Griglie Leggi(const std::string& testo, const OpzioniRun& opzioni = {})
{
    return LeggiNodi(DecodificaRighe(testo), ',', opzioni);
}

TEST(RisultatiNodi, RitardiPesatiSuIntervalliERunConLivelloDiServizioEdCode)
{
    const Griglie g = Leggi(ConAggregati(kTesta + kColonne + kRighe));
    EXPECT_EQ(g.numeroRun, 2);
    EXPECT_TRUE(g.nota.empty());
    EXPECT_EQ(Intestazioni(g.riepilogo), (Riga{"Movimento",
                                               "Nodo",
                                               "Nome nodo",
                                               "Direzione",
                                               "Da arco",
                                               "A arco",
                                               "Riga",
                                               "Controllo",
                                               "Veicoli",
                                               "Ritardo [s]",
                                               "LOS",
                                               "Fermate",
                                               "Coda media [ft]",
                                               "Coda max [ft]",
                                               "Media code max dei run [ft]",
                                               "Ritardo: Run validi",
                                               "Ritardo: Media",
                                               "Ritardo: Dev. std",
                                               "Ritardo: Minimo",
                                               "Ritardo: Massimo",
                                               "Ritardo: Semiampiezza IC",
                                               "Ritardo: Run necessari"}));
    // Five list rows plus one approach row per from-link, 18, 30 and 40; approach 18 follows S-N
    // and approach 30 follows E-W.
    ASSERT_EQ(g.riepilogo.numeroRighe(), 8);
    // S-W: (10*8 + 30*12 + 20*10 + 20*14) / 80 = 11.5 s; stops (5 + 21 + 20 + 20) / 80; the queue over
    // the intervals by their length, (600*10 + 1200*16) / 1800 = 14 and (600*8 + 1200*11) / 1800 = 10,
    // then over runs; the maxima 60 and 50. The runs' own delays 11 and 12.
    auto prime = [&](int r) {
        Riga riga = RigaDi(g.riepilogo, r);
        // The cut keeps the columns up to "Ritardo: Media"; for the node total that mean comes
        // from 1520 / 70 = 21,714 and 1400 / 50 = 28, giving 24,857.
        riga.resize(17);
        return riga;
    };
    // Vehicles are (10 + 30 + 20 + 20) / 2 = 40, the mean per run; S-N's zero vehicles leave
    // approach 18 with exactly S-W's figures.
    EXPECT_EQ(prime(0),
              (Riga{"12 S-W", "12", "Po / Re", "S-W", "18", "6", "Movimento", "Semaforizzato", "40,000",
                    "11,500", "B", "0,825", "12,000", "60,000", "55,000", "2", "11,500"}));
    // No vehicle in any interval: no delay, no level of service.
    EXPECT_EQ(prime(1), (Riga{"12 S-N", "12", "Po / Re", "S-N", "18", "23", "Movimento", "Semaforizzato",
                              "0,000", "", "", "", "12,000", "60,000", "55,000", "0", ""}));
    // The approach from link 18 pools its movements' vehicles.
    EXPECT_EQ(prime(2),
              (Riga{"12 da 18", "12", "Po / Re", "S", "18", "", "Approccio", "Semaforizzato", "40,000",
                    "11,500", "B", "0,825", "12,000", "60,000", "55,000", "2", "11,500"}));
    // E-W: (20*30 + 10*50 + 10*90) / 40 = 50 s, D with signals; run 2 without vehicles in its first
    // interval and without queue cells there.
    EXPECT_EQ(prime(3), (Riga{"12 E-W", "12", "Po / Re", "E-W", "30", "6", "Movimento", "Semaforizzato",
                              "20,000", "50,000", "D", "1,750", "5,167", "30,000", "27,500", "2", "63,333"}));
    // E-W's queue in run 2 is the 5 of its only interval with cells, not 1200*5 / 1800, so (5,333
    // + 5) / 2 = 5,167; run delays 1100 / 30 = 36,667 and 90 give a deviation of 53,333 / sqrt(2)
    // = 37,712 in column 17.
    EXPECT_EQ(RigaDi(g.riepilogo, 3)[17], "37,712");
    // Approach 30 has E-W as its only movement.
    EXPECT_EQ(prime(4)[0], "12 da 30");
    // The node's total row: (30*24 + 40*20 + 20*10 + 30*40) / 120.
    EXPECT_EQ(prime(5), (Riga{"12 Total", "12", "Po / Re", "Total", "", "", "Nodo", "Semaforizzato", "60,000",
                              "24,333", "C", "1,250", "8,333", "60,000", "55,000", "2", "24,857"}));
    EXPECT_EQ(prime(6)[0], "15 N-S");
    EXPECT_EQ(prime(6)[10], "B"); // 20 s is B with signals
    // righe is indexed like the summary rows, so index 3 is E-W there too.
    EXPECT_EQ(g.righe[3].numero, "12 E-W");

    // The detail table: a row per interval of each run, intervals by their numbers, a block per movement
    // with the list's own LOS as it is.
    EXPECT_EQ(g.tabella.numeroRighe(), 4);
    // Run, start and end, then five blocks of seven: name, VEHS, VEHDELAY, STOPS, QLEN, QLENMAX
    // and LOS.
    EXPECT_EQ(Intestazioni(g.tabella).size(), 3u + 5u * 7u);
    EXPECT_EQ(
        RigaDi(g.tabella, 0),
        (Riga{"1",      "0",      "600",   "12 S-W", "10",       "8,00",  "0,50",  "10,00",  "40,00", "LOS_A",
              "12 S-N", "0",      "",      "",       "10,00",    "40,00", "",      "12 E-W", "20",    "30,00",
              "1,00",   "4,00",   "20,00", "LOS_C",  "12 Total", "30",    "24,00", "1,00",   "7,00",  "40,00",
              "LOS_C",  "15 N-S", "5",     "20,00",  "1,00",     "2,00",  "8,00",  "LOS_B"}));
    EXPECT_EQ(Intestazioni(g.tabella)[4], "Veicoli");
    EXPECT_EQ(Intestazioni(g.tabella)[5], "Ritardo [s]");
    // The detail headers carry no [ft], unlike the summary's.
    EXPECT_EQ(Intestazioni(g.tabella)[8], "Coda max");
    EXPECT_EQ(Intestazioni(g.tabella)[9], "LOS simulatore");
    // Row 3 is run 2's 600-1800: rows go run by run, intervals by start, though run 1's list gives
    // 600-1800 first.
    EXPECT_EQ(RigaDi(g.tabella, 3)[0], "2");
    EXPECT_EQ(RigaDi(g.tabella, 3)[1], "600");
}

// The chart's lists come from the detail table's blocks; a line per run and their mean, no point in an
// interval without vehicles.
TEST(RisultatiNodi, GraficoDiUnMovimento)
{
    const Griglie g = Leggi(ConAggregati(kTesta + kColonne + kRighe));
    const ListeDiagramma liste = RiempiListe(g.tabella, g.riepilogo);
    // The sections follow the table's blocks in their order.
    EXPECT_EQ(liste.sezioni, (std::vector<std::string>{"12 S-W", "12 S-N", "12 E-W", "12 Total", "15 N-S"}));
    EXPECT_EQ(liste.parametri.back(), "Veicoli");
    ModelloGrafico modello;
    Disegna(modello, g.tabella, std::string("12 E-W"), std::string("Ritardo [s]"), ',',
            g.celleVuoteSenzaVeicoli);
    // Run 2 has no delay in 0-600, so its series has one point, at x 1800, the end of 600-1800;
    // the mean series is 30 from run 1 alone, then (50 + 90) / 2 = 70.
    ASSERT_EQ(modello.serieRun.size(), 2u);
    ASSERT_EQ(modello.serieRun[1].punti().size(), 1u);
    EXPECT_EQ(modello.serieRun[1].punti()[0].x, 1800);
    ASSERT_EQ(modello.serie.punti().size(), 2u);
    EXPECT_EQ(modello.serie.punti()[0].y, 30);
    EXPECT_EQ(modello.serie.punti()[1].y, 70);
}

// The report's sheet: per row the node, the arm and link it comes from, the movement, the figures.
TEST(RisultatiNodi, FoglioPerLaRelazione)
{
    const Griglie g = Leggi(ConAggregati(kTesta + kColonne + kRighe));
    const Griglia rapporto = RapportoNodi(g.riepilogo);
    EXPECT_EQ(Intestazioni(rapporto),
              (Riga{"Nodo", "Nome nodo", "Approccio", "Movimento", "Controllo", "Veicoli", "Ritardo [s]",
                    "LOS", "Coda media [ft]", "Coda max [ft]"}));
    // The approach cell joins direction and from-link as "S da arco 18"; the summary's
    // three-decimal texts are kept.
    EXPECT_EQ(RigaDi(rapporto, 0), (Riga{"12", "Po / Re", "S da arco 18", "S-W", "Semaforizzato", "40,000",
                                         "11,500", "B", "12,000", "60,000"}));
    // Row 2 is an approach, so its movement reads "Tutti"; row 5 is the node total, with "Totale
    // nodo" and no movement.
    EXPECT_EQ(RigaDi(rapporto, 2)[3], "Tutti");
    EXPECT_EQ(RigaDi(rapporto, 5)[2], "Totale nodo");
    EXPECT_EQ(RigaDi(rapporto, 5)[3], "");
    // An empty grid throws.
    EXPECT_THROW(RapportoNodi(Griglia()), Errore);
}

TEST(RisultatiNodi, NodiSenzaSemaforoConLeLoroSoglie)
{
    OpzioniRun opzioni;
    // "015" still selects node 15, and "12" node 12.
    opzioni.nodiNonSemaforizzati = {"015", "12"};
    const Griglie g = Leggi(ConAggregati(kTesta + kColonne + kRighe), opzioni);
    EXPECT_EQ(RigaDi(g.riepilogo, 3)[7], "Non semaforizzato");
    EXPECT_EQ(RigaDi(g.riepilogo, 3)[10], "E"); // 50 s, the unsignalised E's upper end
    // S-W's 11,5 s is within 15, so it stays B without signals.
    EXPECT_EQ(RigaDi(g.riepilogo, 0)[10], "B");
    EXPECT_EQ(RigaDi(g.riepilogo, 6)[10], "C"); // 20 s without signals
    EXPECT_EQ(RigaDi(g.riepilogo, 1)[10], "");

    // The window's choice on the summary in place gives the same rows as the option at the import,
    // and back.
    Griglie conSemafori = Leggi(ConAggregati(kTesta + kColonne + kRighe));
    AggiornaControlloNodi(conSemafori.riepilogo, conSemafori.righe, {"12", "15"});
    for (int r = 0; r < g.riepilogo.numeroRighe(); ++r)
        EXPECT_EQ(RigaDi(conSemafori.riepilogo, r), RigaDi(g.riepilogo, r));
    // An empty list turns every node back to signalised, so E-W's 50 s is D again.
    AggiornaControlloNodi(conSemafori.riepilogo, conSemafori.righe, {});
    EXPECT_EQ(RigaDi(conSemafori.riepilogo, 3)[10], "D");
    Griglie code = Leggi(ConAggregati(kTesta + kColonne + kRighe));
    // With righe one entry short of the summary rows the update must throw.
    code.righe.pop_back();
    EXPECT_THROW(AggiornaControlloNodi(code.riepilogo, code.righe, {}), Errore);
}

// Version 2020: the movement in one text, node and links with their names and positions.
TEST(RisultatiNodi, MovimentoInUnTestoSolo)
{
    // Each MOVEMENT cell holds the node, then from- and to-link as number: name@position joined by
    // '-'; names may hold '-' or '@' themselves, as "Via Po-nord" and "Corso @ Re".
    const std::string lista =
        kTesta + "$MOVEMENTEVALUATION:SIMRUN;TIMEINT;MOVEMENT;MOVEMENT\\DIRECTION;VEHS(ALL);VEHDELAY(ALL)\n"
                 "1;0-900;101-142: Via Po-nord@591.0-176: Via Po sud@26.8;S-W;10;30.00\n"
                 "1;0-900;101-142: Via Po-nord@591.0-177: Corso @ Re@12.5;S-E;10;70.00\n"
                 "1;0-900;101;Total;20;50.00\n";
    const Griglie g = Leggi(ConAggregati(lista));
    EXPECT_EQ(g.numeroRun, 1);
    ASSERT_EQ(g.riepilogo.numeroRighe(), 4);
    EXPECT_EQ(Intestazioni(g.riepilogo),
              (Riga{"Movimento", "Nodo", "Nome nodo", "Direzione", "Da arco", "Nome da arco", "A arco",
                    "Nome a arco", "Riga", "Controllo", "Veicoli", "Ritardo [s]", "LOS"}));
    // This format gives the node no name, so Nome nodo is empty; the positions do not reach the
    // summary.
    EXPECT_EQ(RigaDi(g.riepilogo, 0),
              (Riga{"101 S-W", "101", "", "S-W", "142", "Via Po-nord", "176", "Via Po sud", "Movimento",
                    "Semaforizzato", "10,000", "30,000", "C"}));
    EXPECT_EQ(RigaDi(g.riepilogo, 1)[6], "177");
    EXPECT_EQ(RigaDi(g.riepilogo, 1)[7], "Corso @ Re");
    // The approach pools 10 vehicles at 30 s and 10 at 70 s: 50 s, D with signals.
    EXPECT_EQ(RigaDi(g.riepilogo, 2), (Riga{"101 da 142", "101", "", "S", "142", "Via Po-nord", "", "",
                                            "Approccio", "Semaforizzato", "20,000", "50,000", "D"}));
    EXPECT_EQ(RigaDi(g.riepilogo, 3)[8], "Nodo");
    // Two leading columns and three blocks of name, VEHS and VEHDELAY.
    EXPECT_EQ(g.tabella.numeroColonne(), 2 + 3 * 3);
}

// A list of the simulator's averages only: its AVG rows as one run, with a note.
TEST(RisultatiNodi, SoloLeMedieDelSimulatore)
{
    const std::string lista = kTesta + kColonne +
                              "AVG;0-900;12;Po;S-W;18;6;15;9.00;0.75;9.00;45.00;\n"
                              "AVG;0-900;12;Po;Total;;;15;9.00;0.75;9.00;45.00;\n"
                              "AVG;900-1800;12;Po;S-W;18;6;5;1.00;0.75;9.00;45.00;\n"
                              "AVG;900-1800;12;Po;Total;;;5;1.00;0.75;9.00;45.00;\n"
                              "AVG;1800-2700;12;Po;S-W;18;6;0;;;9.00;45.00;\n"
                              "AVG;1800-2700;12;Po;Total;;;0;;;9.00;45.00;\n";
    // No ConAggregati here: the list ends with its AVG rows.
    const Griglie g = Leggi(lista);
    EXPECT_EQ(g.numeroRun, 1);
    EXPECT_FALSE(g.nota.empty());
    // (15 * 9 + 5 * 1) / 20, the vehicles as the simulator rounded them.
    EXPECT_EQ(RigaDi(g.riepilogo, 0)[9], "7,000");
    // The first detail column is the interval start, "da [s]".
    EXPECT_EQ(g.tabella.intestazione(0), "da [s]");
    // One row per interval, 1800-2700 included although it has no vehicles.
    EXPECT_EQ(g.tabella.numeroRighe(), 3);
}

// A large list's figures are added up by several processors, each taking some movements: still the
// failure told is that of the first bad line in the order of the list's runs and intervals.
TEST(RisultatiNodi, ListaGrandeFallisceAllaPrimaRigaCattiva)
{
    // Each of the 7000 movements per run has its own node number, m + 1, and both runs list all of
    // them.
    constexpr int kMovimenti = 7000;
    const auto lista = [&](int primoRun, const char* primo, int secondoRun, const char* secondo) {
        std::string righe;
        for (int run = 1; run <= 2; ++run)
            for (int m = 0; m < kMovimenti; ++m) {
                // Only one row per run gets the bad delay; every other row reads 8.00.
                const char* ritardo = run == 1 && m == primoRun     ? primo
                                      : run == 2 && m == secondoRun ? secondo
                                                                    : "8.00";
                righe += std::to_string(run) + ";0-900;" + std::to_string(m + 1) + ";Nodo;S-W;18;6;10;" +
                         ritardo + ";0.50;10.00;40.00;LOS_A\n";
            }
        return ConAggregati(kTesta + kColonne + righe);
    };
    // The second run's bad line lies in the first share of movements, the first run's in the last.
    for (const auto& [testo, atteso] : {std::pair{lista(kMovimenti - 10, "abc", 5, "xyz"), "\"abc\""},
                                        std::pair{lista(5, "xyz", kMovimenti - 10, "abc"), "\"xyz\""}}) {
        try {
            // All of run 1 precedes run 2 in the list, so run 1's bad text is the one expected
            // wherever its movement lies.
            Leggi(testo);
            ADD_FAILURE() << atteso;
        } catch (const Errore& e) {
            EXPECT_NE(std::string(e.what()).find(atteso), std::string::npos) << e.what();
        }
    }
}

TEST(RisultatiNodi, ListeCattiveConUnMessaggioCheNominaLaRiga)
{
    struct Caso
    {
        std::string righe;
        const char* messaggio;
    };
    const std::string riga1 = "1;0-900;12;Po;S-W;18;6;10;8.00;0.50;10.00;40.00;LOS_A\n";
    const Caso casi[] = {
        {riga1 + "1;0-900;12;Po;S-W;18;6;10;8.00;0.50;10.00;40.00;LOS_A\n", "La riga 10 ripete il run"},
        {riga1 + "1;0-900;12;Po;S-N;18;23;10;8.00;0.50;10.00\n", "La riga 10 ha 11 celle invece delle 13"},
        {riga1 + "2;0-900;12;Po;S-N;18;23;0;;;;;\n",
         "manca la riga del run 1, intervallo 0-900, movimento \"12 Po S-N 18 23\""},
        {riga1 + "1;0-900;12;Po;S-N;18;23;4;;;;;\n", "Alla riga 10 il valore di VEHDELAY(ALL) \"\" e' vuoto"},
        {riga1 + "1;0-900;12;Po;S-N;18;23;4.5;1;1;1;1;\n", "Alla riga 10 il valore di VEHS(ALL) \"4.5\""},
        {riga1 + "1;0-900;12;Po;S-N;18;23;4;abc;1;1;1;\n",
         "Alla riga 10 il valore di VEHDELAY(ALL) \"abc\" non e'"},
        {riga1 + "x;0-900;12;Po;S-N;18;23;4;1;1;1;1;\n", "Alla riga 10 il run (SIMRUN) \"x\""},
        {riga1 + "1;900-0;12;Po;S-N;18;23;4;1;1;1;1;\n", "non va avanti"},
        {"", "La lista non ha righe di dati"},
    };
    for (const Caso& caso : casi) {
        try {
            // ConAggregati is added so the aggregate rows are present as in a real list.
            Leggi(ConAggregati(kTesta + kColonne + caso.righe));
            ADD_FAILURE() << caso.messaggio;
        } catch (const Errore& e) {
            EXPECT_NE(std::string(e.what()).find(caso.messaggio), std::string::npos) << e.what();
        }
    }
    // VEHDELAY(ALL) is required even when VEHS(ALL) is there.
    const std::string senzaRitardo =
        "$MOVEMENTEVALUATION:SIMRUN;TIMEINT;MOVEMENT\\NODE\\NO;VEHS(ALL)\n1;0-900;12;4\n";
    EXPECT_THROW(
        {
            try {
                Leggi(kTesta + senzaRitardo);
            } catch (const Errore& e) {
                EXPECT_NE(std::string(e.what()).find("manca la colonna VEHDELAY(ALL)"), std::string::npos)
                    << e.what();
                // The rethrow lets EXPECT_THROW see the error after its message was checked.
                throw;
            }
        },
        Errore);
    // Another table names itself.
    try {
        // A queue list given to the node reader is refused with its table's title in the message.
        Leggi("$VISION\n* Table: Queue Results\n$QUEUECOUNTEREVALUATION:SIMRUN;TIMEINT;QUEUECOUNTER;QLEN\n");
        ADD_FAILURE();
    } catch (const Errore& e) {
        EXPECT_NE(std::string(e.what()).find("\"Queue Results\""), std::string::npos) << e.what();
    }
}

} // namespace
