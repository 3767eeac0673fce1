/*
 * Checks the run statistics against hand-worked figures. The helpers build one summary grid per
 * run file, in the shape the importers produce. CalcolaStatisticheRun folds a list of those grids
 * into one output grid, with a row per measurement or section, and the tests compare every cell as
 * text. The Student quantile and the run-count estimate behind the last columns are tested on
 * their own first. Errors travel as Errore exceptions, and MessaggioDi captures their text so the
 * expected message can be compared directly.
 */
#include "run/StatisticheRun.h"

#include "testo/Errore.h"

#include "RigheGriglia.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace marvento;

namespace {

using prova::Intestazioni;
using prova::Riga;
using prova::RigaDi;

// A summary laid out as the importers leave it, cells given row by row.
RiepilogoRun Riepilogo(const std::string& nome, const std::vector<std::string>& intestazioni,
                       const std::vector<Riga>& righe)
{
    // The grid is sized from the row count and the header count before any cell is set, so a row
    // with fewer cells than headers leaves its remaining cells as PreparaGriglia left them.
    RiepilogoRun run{nome, Griglia()};
    PreparaGriglia(run.riepilogo, static_cast<int>(righe.size()), static_cast<int>(intestazioni.size()),
                   false);
    for (int c = 0; c < static_cast<int>(intestazioni.size()); ++c)
        run.riepilogo.impostaIntestazione(c, intestazioni[static_cast<std::size_t>(c)]);
    // impostaCella takes the column first and the row second, the reverse of the loop order.
    for (std::size_t r = 0; r < righe.size(); ++r)
        for (std::size_t c = 0; c < righe[r].size(); ++c)
            run.riepilogo.impostaCella(static_cast<int>(c), static_cast<int>(r), righe[r][c]);
    return run;
}

RiepilogoRun Mes(const std::string& nome, const std::vector<Riga>& righe)
{
    // The speed layout: column 1 holds the vehicle count, column 2 the speed that gets averaged,
    // and column 4 the label that comes out as Etichetta with its leading space kept.
    return Riepilogo(nome, {"Misura", "Veicoli", "Vel [km/h]", "Inervallo sim. [s]", "Sezione"}, righe);
}

RiepilogoRun Rsz(const std::string& nome, const std::vector<Riga>& righe)
{
    // The section layout: the length column comes out as the label, TempoMedio is the averaged
    // figure and Veicoli is the vehicle count, as the travel-time test shows.
    return Riepilogo(
        nome, {"Sezione", "Lunghezza [m]", "TempoMedio [s]", "Veicoli", "Lung.Arco Reale", "Tempo Corretto"},
        righe);
}

// Runs the statistics with fixed settings (95 % confidence, 5 % tolerance, comma) and returns the
// error text, or a marker text when nothing was thrown, so a failed comparison prints what
// actually happened.
std::string MessaggioDi(const std::vector<RiepilogoRun>& run, TipoFile tipo)
{
    try {
        CalcolaStatisticheRun(run, tipo, 0.95, 0.05, ',');
    } catch (const Errore& e) {
        return e.what();
    }
    return "(nessun errore)";
}

} // namespace

// Reference values from an independent computation of the t distribution (regularised incomplete
// beta function at 30 digits).
TEST(QuantileStudent, MatchesReferenceValues)
{
    struct Caso
    {
        double confidenza;
        int gradi;
        double atteso;
    };
    // Confidence is two-sided: 0.95 with one degree of freedom gives 12.706, the 97.5 % point of
    // the distribution.
    const Caso casi[] = {
        {0.95, 1, 12.7062047362},  {0.95, 2, 4.30265272975},  {0.95, 4, 2.7764451052},
        {0.95, 9, 2.2621571628},   {0.95, 40, 2.02107539031}, {0.90, 3, 2.3533634348},
        {0.90, 77, 1.66488453726},
    };
    for (const Caso& caso : casi)
        EXPECT_NEAR(QuantileStudent(caso.confidenza, caso.gradi), caso.atteso, 1e-9)
            << caso.confidenza << " " << caso.gradi;
}

TEST(RunNecessari, IteratesToTheSmallestSufficientCount)
{
    const double s = 1.5811388300841898; // sample deviation of 50, 52, 48, 51, 49
    struct Caso
    {
        int n;
        double media;
        double devStd;
        double tolleranza;
        int atteso;
    };
    // The expected counts fit n = ceil((t(n-1) * s / (tolerance * mean))^2) repeated until it
    // settles. For the 1 % case, (2.776 * 1.581 / 0.5)^2 = 77.1, which rounds up to 78.
    const Caso casi[] = {
        {5, 50.0, s, 0.05, 5},  // the plain iteration swings 4, 5, 4: 5 is the answer
        {5, 50.0, s, 0.01, 41}, // 5 -> 78 -> 40 -> 41 -> 41
        {3, 42.0, 2.0, 0.05, 6}, {40, 50.0, s, 0.05, 5}, // more runs than needed: the estimate goes down
        {5, 50.0, 0.0, 0.05, 2},                         // no spread: the two runs an interval needs
        {5, 0.0, 0.0, 0.05, 2},  {5, 0.0, 1.0, 0.05, 0}, // zero mean with spread: no count is enough
        {1, 50.0, s, 0.05, 5},                           // a single run starts the iteration at two
    };
    for (const Caso& caso : casi)
        EXPECT_EQ(RunNecessari(caso.n, caso.media, caso.devStd, 0.95, caso.tolleranza), caso.atteso)
            << caso.n << " " << caso.media << " " << caso.devStd << " " << caso.tolleranza;
}

TEST(CalcolaStatisticheRun, SpeedsWorkedExampleWithRunsWithoutVehicles)
{
    // Measurement 1: five speeds, mean 50, s = sqrt(2.5). Measurement 2: runs 2 and 4 saw no
    // vehicle and are left out: 40, 44, 42 give mean 42, s = 2, half-width t(2) * 2 / sqrt(3).
    // Measurement 3 has one figure, measurement 4 none.
    const std::array<Riga, 5> uno = {
        Riga{"100", "50,000"}, {"110", "52,000"}, {"90", "48,000"}, {"105", "51,000"}, {"95", "49,000"}};
    const std::array<Riga, 5> due = {
        Riga{"10", "40,000"}, {"0", "0"}, {"12", "44,000"}, {"0", "0"}, {"8", "42,000"}};
    const std::array<Riga, 5> tre = {Riga{"0", "0"}, {"0", "0"}, {"7", "33,333"}, {"0", "0"}, {"0", "0"}};
    std::vector<RiepilogoRun> run;
    for (std::size_t i = 0; i < 5; ++i)
        run.push_back(
            Mes("run" + std::to_string(i + 1) + ".mes", {{"1", uno[i][0], uno[i][1], "3600,000", " 1"},
                                                         {"2", due[i][0], due[i][1], "3600,000", " 2"},
                                                         {"3", tre[i][0], tre[i][1], "3600,000", " 7"},
                                                         {"4", "0", "0", "3600,000", " 9"}}));

    // Row 1 half-width: t(4) = 2.776 times 1.581 over sqrt(5) gives 1.963. Veicoli medi divides by
    // all five runs, including those with no vehicle, so measurement 2 gives 30 / 5 = 6.000 and
    // measurement 3 gives 7 / 5 = 1.400.
    const Griglia g = CalcolaStatisticheRun(run, TipoFile::Velocita, 0.95, 0.05, ',');
    EXPECT_EQ(Intestazioni(g), (Riga{"Misura", "Etichetta", "Run validi", "Veicoli medi", "Media", "Dev. std",
                                     "Minimo", "Massimo", "Semiampiezza IC", "Run necessari"}));
    ASSERT_EQ(g.numeroRighe(), 4);
    EXPECT_EQ(RigaDi(g, 0),
              (Riga{"1", " 1", "5", "100,000", "50,000", "1,581", "48,000", "52,000", "1,963", "5"}));
    EXPECT_EQ(RigaDi(g, 1),
              (Riga{"2", " 2", "3", "6,000", "42,000", "2,000", "40,000", "44,000", "4,968", "6"}));
    // With one valid run there is no deviation, interval or run count, so those cells stay empty,
    // while the minimum and maximum both equal the single figure.
    EXPECT_EQ(RigaDi(g, 2), (Riga{"3", " 7", "1", "1,400", "33,333", "", "33,333", "33,333", "", ""}));
    // With no valid run every figure is empty, but the vehicle mean still prints as zero.
    EXPECT_EQ(RigaDi(g, 3), (Riga{"4", " 9", "0", "0,000", "", "", "", "", "", ""}));
}

TEST(CalcolaStatisticheRun, TravelTimesWithPointSeparator)
{
    // 75.3, 80.1, 77.9, 76.4: mean 77.425, s = 2.07746, 90 %: t(3) * s / 2 = 2.44451.
    const char* tempi[] = {"75.300", "80.100", "77.900", "76.400"};
    const char* veicoli[] = {"45", "50", "48", "47"};
    std::vector<RiepilogoRun> run;
    // Run 3 writes its length as 512.30, yet the label comes out as 512.3, so the text difference
    // neither fails the call nor shows in the label.
    for (int i = 0; i < 4; ++i)
        run.push_back(Rsz("r" + std::to_string(i) + ".rsz",
                          {{"1", i == 2 ? "512.30" : "512.3", tempi[i], veicoli[i], "", ""}}));

    // Uses 90 % confidence, 2 % tolerance and '.' as the separator for both reading cells and
    // writing results; vehicles average 190 / 4 = 47.500.
    const Griglia g = CalcolaStatisticheRun(run, TipoFile::Archi, 0.90, 0.02, '.');
    EXPECT_EQ(g.intestazione(0), "Sezione");
    EXPECT_EQ(g.intestazione(1), "Lunghezza [m]");
    EXPECT_EQ(RigaDi(g, 0),
              (Riga{"1", "512.3", "4", "47.500", "77.425", "2.077", "75.300", "80.100", "2.445", "7"}));
}

TEST(CalcolaStatisticheRun, SummaryWithoutVehicleColumnHasNoFigures)
{
    // A file without a vehicle column leaves the vehicles and the figure empty.
    std::vector<RiepilogoRun> run;
    run.push_back(Mes("a.mes", {{"1", "", "", "600,000", " 1"}}));
    run.push_back(Mes("b.mes", {{"1", "", "", "600,000", " 1"}}));
    const Griglia g = CalcolaStatisticheRun(run, TipoFile::Velocita, 0.95, 0.05, ',');
    // Both runs leave vehicles and speed empty: no run counts as valid and every figure cell is
    // blank.
    EXPECT_EQ(RigaDi(g, 0), (Riga{"1", " 1", "0", "", "", "", "", "", "", ""}));
}

TEST(CalcolaStatisticheRun, RejectsBadSettingsAndCells)
{
    std::vector<RiepilogoRun> run;
    run.push_back(Mes("a.mes", {{"1", "10", "50,000", "600,000", " 1"}}));
    run.push_back(Mes("b.mes", {{"1", "10", "50.000", "600,000", " 1"}}));
    // An empty run list fails with its own message.
    EXPECT_EQ(MessaggioDi({}, TipoFile::Velocita), "Nessun file di run da confrontare.");
    // A confidence of 1 and a tolerance of 0 are both refused.
    EXPECT_THROW(CalcolaStatisticheRun(run, TipoFile::Velocita, 1.0, 0.05, ','), Errore);
    EXPECT_THROW(CalcolaStatisticheRun(run, TipoFile::Velocita, 0.95, 0.0, ','), Errore);
    // With ',' as separator, the second run's '50.000' is not read as a number, and the message
    // quotes the cell text.
    EXPECT_EQ(MessaggioDi(run, TipoFile::Velocita), "'50.000' is not a valid floating point value");
}
