#include "analisi/AndamentoScenari.h"
#include "testo/Errore.h"

#include "ListeProva.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace marvento;
namespace fs = std::filesystem;

namespace {

using prova::ConAggregati;

// A travel-time list: per run, interval and section its vehicles and travel time ("" for none).
struct Riga
{
    int run;
    const char* intervallo;
    int sezione;
    int veicoli;
    const char* tempo;
};

Scenario Lista(const std::string& nome, const std::vector<Riga>& righe)
{
    std::string testo = "$VISION\n* Table: Vehicle Travel Time Results\n"
                        "$VEHICLETRAVELTIMEMEASUREMENTEVALUATION:SIMRUN;TIMEINT;VEHICLETRAVELTIMEMEASUREMENT;"
                        "VEHICLETRAVELTIMEMEASUREMENT\\NAME;VEHS(ALL);TRAVTM(ALL);DISTTRAV(ALL)\n";
    for (const Riga& r : righe)
        testo += std::to_string(r.run) + ";" + r.intervallo + ";" + std::to_string(r.sezione) + ";Via " +
                 std::to_string(r.sezione) + ";" + std::to_string(r.veicoli) + ";" + r.tempo + ";" +
                 (r.veicoli > 0 ? "500.00" : "") + "\n";
    const fs::path percorso = fs::temp_directory_path() / ("andamento-" + nome + ".att");
    std::ofstream(percorso, std::ios::binary) << ConAggregati(testo);
    Scenario scenario = LeggiScenario(nome, {percorso.string()}, ',');
    fs::remove(percorso);
    return scenario;
}

std::vector<std::pair<double, double>> Punti(const SerieGrafico& serie)
{
    std::vector<std::pair<double, double>> punti;
    for (const PuntoGrafico& p : serie.punti())
        punti.emplace_back(p.x, p.y);
    return punti;
}

} // namespace

// A line per scenario with the mean over its runs at each interval, no point where no run had
// vehicles, and about the mean the interval of Student's t over the runs that have a point.
TEST(AndamentoScenari, LineaPerScenarioConLaFasciaDellaMedia)
{
    const Scenario base = Lista("base", {{1, "0-600", 5, 10, "40.00"},
                                         {1, "600-1200", 5, 0, ""},
                                         {2, "0-600", 5, 12, "44.00"},
                                         {2, "600-1200", 5, 0, ""},
                                         {3, "0-600", 5, 11, "48.00"},
                                         {3, "600-1200", 5, 0, ""}});
    const Scenario progetto = Lista("progetto", {{1, "0-600", 5, 10, "30.00"},
                                                 {1, "600-1200", 5, 9, "35.00"},
                                                 {1, "0-600", 6, 9, "1.00"},
                                                 {1, "600-1200", 6, 9, "1.00"}});
    const ModelloGrafico m = AndamentoScenari({base, progetto}, "5", 0.95, ',');
    ASSERT_EQ(m.serieRun.size(), 2u);
    EXPECT_TRUE(m.lineeScenari);
    EXPECT_EQ(m.serieRun[0].titolo(), "base");
    EXPECT_EQ(m.serieRun[1].titolo(), "progetto");
    EXPECT_EQ(m.righeTitolo().at(0), "TdP [s] - Sezione 5 Via 5");
    // No run of the base had vehicles in the second interval: a gap, not a 0.
    EXPECT_EQ(Punti(m.serieRun[0]), (std::vector<std::pair<double, double>>{{600, 44}}));
    EXPECT_EQ(Punti(m.serieRun[1]), (std::vector<std::pair<double, double>>{{600, 30}, {1200, 35}}));
    ASSERT_EQ(m.fasce.size(), 2u);
    ASSERT_EQ(m.fasce[0].size(), 1u);
    // s = 4 over three runs, t(0.975, 2) = 4.302652729749464.
    const double semiampiezza = 4.302652729749464 * 4 / std::sqrt(3.0);
    EXPECT_NEAR(m.fasce[0][0].basso, 44 - semiampiezza, 1e-9);
    EXPECT_NEAR(m.fasce[0][0].alto, 44 + semiampiezza, 1e-9);
    // One run: no band.
    EXPECT_TRUE(m.fasce[1].empty());

    // A row in one scenario only has the one line; a row in none is an error.
    EXPECT_EQ(AndamentoScenari({base, progetto}, "6", 0.95, ',').serieRun.size(), 1u);
    try {
        AndamentoScenari({base, progetto}, "7", 0.95, ',');
        ADD_FAILURE() << "no error";
    } catch (const Errore& e) {
        EXPECT_STREQ(e.what(), "Nessuno scenario ha la riga 7");
    }
}
