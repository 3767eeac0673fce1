/*
 * Checks the readers of queue-counter lists (LeggiCode) and network-performance lists (LeggiRete)
 * against small written-out lists whose expected figures are worked out in the comments. Each text
 * goes through DecodificaRighe. The reader returns a Griglie holding a summary (riepilogo), a
 * detail table with one row per run and interval (tabella), the run count and a note, whose cells
 * the tests read through RigaDi and Intestazioni. Bad lists must end in an Errore.
 */
#include "lettori/PrestazioniRete.h"
#include "lettori/RisultatiCode.h"
#include "testo/Errore.h"
#include "testo/Testo.h"

#include "ListeProva.h"
#include "RigheGriglia.h"

#include <gtest/gtest.h>

#include <string>

using namespace marvento;
using namespace marvento::prova;

namespace {

// Two runs, intervals of 600 and 1200 s; counter 2 has no cells in run 1's second interval (after
// the simulation's end).
const std::string kRunCode = "$VISION\n* Table: Queue Results\n*\n* QLEN: QLen, Queue length [m]\n"
                             "* QLENMAX: QLenMax, Queue length (maximum) [m]\n*\n"
                             "$QUEUECOUNTEREVALUATION:SIMRUN;TIMEINT;QUEUECOUNTER;QLEN;QLENMAX;QSTOPS\n"
                             "1;0-600;1;10.00;30.00;4\n1;0-600;2;2.00;10.00;1\n"
                             "1;600-1800;1;20.00;50.00;6\n1;600-1800;2;;;\n"
                             "2;0-600;1;4.00;20.00;2\n2;0-600;2;3.00;12.00;0\n"
                             "2;600-1800;1;7.00;25.00;3\n2;600-1800;2;5.00;8.00;2\n";
// The decoded text carries the simulator's aggregate rows after the data, so the tests on kCode
// also check that the reader skips them.
const std::string kCode = ConAggregati(kRunCode);

TEST(RisultatiCode, CodaMediaPerDurataPoiSuiRunMassimiEFermate)
{
    // The ',' is the decimal separator of the texts the reader writes, hence "11,333" rather than
    // "11.333".
    const Griglie g = LeggiCode(DecodificaRighe(kCode), ',');
    EXPECT_EQ(g.numeroRun, 2);
    EXPECT_EQ(
        Intestazioni(g.riepilogo),
        (Riga{"Contatore", "Coda media [m]", "Coda max [m]", "Media code max dei run [m]", "Fermate in coda",
              "Coda media: Run validi", "Coda media: Media", "Coda media: Dev. std", "Coda media: Minimo",
              "Coda media: Massimo", "Coda media: Semiampiezza IC", "Coda media: Run necessari"}));
    // Counter 1: (600*10 + 1200*20) / 1800 and (600*4 + 1200*7) / 1800, then their mean; maxima 50 and
    // 25; stops 10 and 5 per run.
    Riga uno = RigaDi(g.riepilogo, 0);
    uno.resize(8);
    // Run 1 gives 16,667 and run 2 gives 6, so the standard deviation is 10,667 / sqrt(2) = 7,542;
    // the mean of the maxima is (50 + 25) / 2 = 37,5.
    EXPECT_EQ(uno, (Riga{"1", "11,333", "50,000", "37,500", "7,500", "2", "11,333", "7,542"}));
    // Counter 2: run 1 only from its first interval.
    Riga due = RigaDi(g.riepilogo, 1);
    due.resize(5);
    // Run 1's 2 and run 2's (600*3 + 1200*5) / 1800 = 4,333 give 3,167; maxima 10 and 12 give 12
    // and 11; stops 1 and 0 + 2 give 1,5.
    EXPECT_EQ(due, (Riga{"2", "3,167", "12,000", "11,000", "1,500"}));
    // Detail row 1 is run 1's 600-1800 interval: run, start, end, then per counter a block of
    // name, QLEN, QLENMAX and QSTOPS, kept with the list's two decimals; counter 2's empty cells
    // stay empty.
    EXPECT_EQ(RigaDi(g.tabella, 1), (Riga{"1", "600", "1800", "1", "20,00", "50,00", "6", "2", "", "", ""}));
    // The unit comes from the [m] in the list's header comment for QLEN.
    EXPECT_EQ(g.tabella.intestazione(4), "Coda media [m]");
}

TEST(RisultatiCode, ListeCattive)
{
    // The list has no QUEUECOUNTER column and must be refused.
    EXPECT_THROW(
        LeggiCode(DecodificaRighe("$VISION\n$QUEUECOUNTEREVALUATION:SIMRUN;TIMEINT;QLEN\n1;0-900;3\n"), ','),
        Errore);
    try {
        // Cutting before "2;600-1800;2" drops run 2's last row for counter 2, and the message must
        // name it by run, interval and counter.
        LeggiCode(DecodificaRighe(ConAggregati(kRunCode.substr(0, kRunCode.find("2;600-1800;2")))), ',');
        // Reached only if the cut list was accepted.
        ADD_FAILURE();
    } catch (const Errore& e) {
        EXPECT_NE(std::string(e.what()).find("manca la riga del run 2, intervallo 600-1800, contatore \"2\""),
                  std::string::npos)
            << e.what();
    }
}

// DELAYAVG is DELAYTOT over the active and arrived vehicles, SPEEDAVG the distance over the time.
const std::string kRete = ConAggregati(
    "$VISION\n* Table: Vehicle Network Performance Evaluation Results\n*\n"
    "$VEHICLENETWORKPERFORMANCEMEASUREMENTEVALUATION:SIMRUN;TIMEINT;DELAYAVG(ALL);SPEEDAVG(ALL);VEHACT(ALL);"
    "VEHARR(ALL);DELAYTOT(ALL);DISTTOT(ALL);TRAVTMTOT(ALL);DEMANDLATENT;EMISSIONSCO\n"
    "1;0-900;10.00;30.00;20;80;1000.00;50.00;6000.00;3;1.00\n"
    "1;900-1800;20.00;20.00;10;90;2000.00;40.00;7200.00;5;3.00\n"
    "2;900-1800;30.00;20.00;10;40;1500.00;30.00;5400.00;1;2.00\n"
    "2;0-900;15.00;30.00;30;70;1500.00;45.00;5400.00;0;2.00\n");

TEST(PrestazioniRete, OgniAttributoCombinatoASuoModo)
{
    const Griglie g = LeggiRete(DecodificaRighe(kRete), ',');
    // Nine attribute columns in the list, nine summary rows in the list's column order.
    ASSERT_EQ(g.riepilogo.numeroRighe(), 9);
    EXPECT_EQ(Intestazioni(g.riepilogo),
              (Riga{"Attributo", "Nome", "Valore", "Run validi", "Media", "Dev. std", "Minimo", "Massimo",
                    "Semiampiezza IC", "Run necessari"}));
    auto riga = [&](int r) {
        Riga testi = RigaDi(g.riepilogo, r);
        testi.resize(5);
        return testi;
    };
    // 6000 s of delay over 350 vehicles; the runs' own 3000 / 200 and 3000 / 150.
    EXPECT_EQ(riga(0), (Riga{"DELAYAVG(ALL)", "Ritardo medio [s]", "17,143", "2", "17,500"}));
    // 165 km in 24000 s.
    EXPECT_EQ(riga(1), (Riga{"SPEEDAVG(ALL)", "Velocita' media", "24,750", "2", "24,773"}));
    // Vehicles in the network at the end of each run; the arrived ones summed per run.
    EXPECT_EQ(riga(2), (Riga{"VEHACT(ALL)", "Veicoli attivi", "10,000", "2", "10,000"}));
    // Arrivals per run are 80 + 90 = 170 and 70 + 40 = 110, whose mean is 140.
    EXPECT_EQ(riga(3), (Riga{"VEHARR(ALL)", "Veicoli arrivati", "140,000", "2", "140,000"}));
    // DELAYTOT, DISTTOT and TRAVTMTOT per run: 3000 and 3000, 90 and 75, 13200 and 10800, averaged
    // over the two runs.
    EXPECT_EQ(riga(4)[2], "3000,000");
    EXPECT_EQ(riga(5)[2], "82,500");
    EXPECT_EQ(riga(6)[2], "12000,000");
    // Run 1 holds 3 and 5, run 2 holds 0 and 1; the 3,000 equals the mean of the 900-1800 values,
    // 5 and 1.
    EXPECT_EQ(riga(7), (Riga{"DEMANDLATENT", "Domanda latente", "3,000", "2", "3,000"}));
    // Without a rule of its own: the mean over the intervals by their length.
    EXPECT_EQ(riga(8), (Riga{"EMISSIONSCO", "EMISSIONSCO", "2,000", "2", "2,000"}));
    EXPECT_EQ(g.tabella.numeroRighe(), 4);
    // Row 2 is run 2's 0-900 interval with its DELAYAVG of 15,00, although the list gives run 2's
    // 900-1800 row first.
    EXPECT_EQ(RigaDi(g.tabella, 2)[3], "Rete");
    EXPECT_EQ(RigaDi(g.tabella, 2)[4], "15,00");
}

TEST(PrestazioniRete, SoloMedie)
{
    const std::string soloMedie = kRete.substr(0, kRete.find("1;0-900")) +
                                  "AVG;0-900;12.50;30.00;25;75;1250.00;47.50;5700.00;2;1.50\n"
                                  "STDDEV;0-900;3.54;0.00;7;7;353.55;3.54;424.26;2;0.71\n"
                                  "MIN;0-900;10.00;30.00;20;70;1000.00;45.00;5400.00;0;1.00\n"
                                  "MAX;0-900;15.00;30.00;30;80;1500.00;50.00;6000.00;3;2.00\n";
    // '.' as separator makes the summary read "12.500".
    const Griglie g = LeggiRete(DecodificaRighe(soloMedie), '.');
    EXPECT_EQ(g.numeroRun, 1);
    // With only AVG, STDDEV, MIN and MAX rows the reader counts one run, writes a note and gives
    // the summary three columns, with none of the per-run statistics.
    EXPECT_FALSE(g.nota.empty());
    EXPECT_EQ(g.riepilogo.numeroColonne(), 3);
    EXPECT_EQ(RigaDi(g.riepilogo, 0)[2], "12.500");
}

} // namespace
