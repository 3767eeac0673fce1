#include "analisi/Scenari.h"
#include "testo/Errore.h"
#include "testo/Numeri.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace marvento;

namespace {

// A summary of speeds: measurement, vehicles, speed, interval, section; one row per number.
Griglia Riepilogo(const std::vector<std::string>& numeri, const std::vector<std::string>& velocita,
                  const std::vector<std::string>& veicoli = {})
{
    Griglia g;
    for (const char* intestazione : {"Misura", "Veicoli", "Vel [km/h]", "Inervallo sim. [s]", "Sezione"}) {
        g.aggiungiColonna();
        g.impostaIntestazione(g.numeroColonne() - 1, intestazione);
    }
    g.impostaNumeroRighe(static_cast<int>(numeri.size()));
    for (std::size_t r = 0; r < numeri.size(); ++r) {
        const int riga = static_cast<int>(r);
        g.impostaCella(0, riga, numeri[r]);
        g.impostaCella(1, riga, veicoli.empty() ? "10" : veicoli[r]);
        g.impostaCella(2, riga, velocita[r]);
    }
    return g;
}

Scenario Di(const std::string& nome, const std::vector<std::string>& numeri,
            const std::vector<std::vector<double>>& run, char separatore = ',')
{
    Scenario s;
    s.nome = nome;
    std::vector<std::string> medie(numeri.size());
    for (std::size_t r = 0; r < numeri.size(); ++r) {
        double somma = 0;
        for (const auto& valori : run)
            somma += valori[r];
        medie[r] = FormattaDecimale(somma / static_cast<double>(run.size()), separatore);
    }
    s.riepilogo = Riepilogo(numeri, medie);
    for (const auto& valori : run) {
        std::vector<std::string> testi;
        for (const double v : valori)
            testi.push_back(FormattaDecimale(v, separatore));
        s.riepiloghiRun.push_back(Riepilogo(numeri, testi));
    }
    for (const std::string& numero : numeri)
        s.righe.push_back({numero, "Via " + numero, {}, std::nullopt});
    return s;
}

TEST(Scenari, WelchContoFattoAMano)
{
    // Equal spreads and counts: 4 degrees of freedom, t = 6 / sqrt(8/3); the t distribution with 4
    // degrees has a closed form, and t(0.975, 4) = 2.7764451052.
    const std::optional<Welch> w = TestWelch({10, 12, 14}, {16, 18, 20}, 0.95);
    ASSERT_TRUE(w.has_value());
    EXPECT_DOUBLE_EQ(w->differenza, 6.0);
    EXPECT_NEAR(w->gradi, 4.0, 1e-12);
    EXPECT_NEAR(w->p, 0.02131164112875661, 1e-12);
    EXPECT_NEAR(w->superiore - 6.0, 4.533915871055046, 1e-9);
    EXPECT_NEAR(6.0 - w->inferiore, 4.533915871055046, 1e-9);
    // Unequal spreads and counts: Welch-Satterthwaite, (4/3 + 12.5/2)^2 / ((4/3)^2 / 2 + (12.5/2)^2 / 1).
    const std::optional<Welch> diversi = TestWelch({10, 12, 14}, {20, 25}, 0.95);
    ASSERT_TRUE(diversi.has_value());
    const double sa = 4.0 / 3.0, sb = 6.25;
    EXPECT_NEAR(diversi->gradi, (sa + sb) * (sa + sb) / (sa * sa / 2 + sb * sb), 1e-12);
    EXPECT_FALSE(TestWelch({1}, {1, 2}, 0.95).has_value());
    // No spread at all: equal means are no difference, different ones are one for certain.
    EXPECT_EQ(TestWelch({5, 5}, {5, 5}, 0.95)->p, 1.0);
    EXPECT_EQ(TestWelch({5, 5}, {6, 6}, 0.95)->p, 0.0);
}

TEST(Scenari, FigureDifferenzeERigheAParte)
{
    // 17 and 20 in both; 21 only in the base, 30 only in the project. Three runs each.
    const Scenario base = Di("Esistente", {"17", "20", "21"}, {{50, 30, 10}, {52, 31, 10}, {54, 29, 10}});
    const Scenario progetto = Di("Progetto", {"20", "17", "30"}, {{30, 40, 9}, {32, 41, 9}, {31, 39, 9}});
    const EsitoScenari esito = ConfrontaScenari({base, progetto}, TipoFile::Velocita, 0.95, ',');
    const Griglia& g = esito.confronto;
    ASSERT_EQ(g.numeroColonne(), 3 + 2 + 6);
    const std::vector<std::string> attese = {"Numero",       "Nome",         "Grandezza",    "Esistente",
                                             "Progetto",     "Diff.",        "Diff. [%]",    "p",
                                             "IC 95 % inf.", "IC 95 % sup.", "Significativa"};
    for (int c = 0; c < g.numeroColonne(); ++c)
        EXPECT_EQ(g.intestazione(c), attese[static_cast<std::size_t>(c)]);
    ASSERT_EQ(g.numeroRighe(), 2);
    // 17: 52 against 40, a drop that the runs' spread (2 and 1) cannot hide.
    EXPECT_EQ(g.cella(0, 0), "17");
    EXPECT_EQ(g.cella(1, 0), "Via 17");
    EXPECT_EQ(g.cella(2, 0), "Vel [km/h]");
    EXPECT_EQ(g.cella(3, 0), "52,000");
    EXPECT_EQ(g.cella(4, 0), "40,000");
    EXPECT_EQ(g.cella(5, 0), "-12,000");
    EXPECT_EQ(g.cella(6, 0), "-23,077");
    EXPECT_EQ(g.cella(10, 0), "s\u00EC");
    // 20: 30 against 31, well within the noise.
    EXPECT_EQ(g.cella(5, 1), "1,000");
    EXPECT_EQ(g.cella(10, 1), "no");
    const std::optional<Welch> w = TestWelch({30, 31, 29}, {30, 32, 31}, 0.95);
    EXPECT_EQ(g.cella(7, 1), std::to_string(w->p).replace(1, 1, ","));
    EXPECT_EQ(g.cella(8, 1), FormattaDecimale(w->inferiore, ','));
    // Rows apart, never dropped.
    ASSERT_EQ(esito.soloIn.numeroRighe(), 2);
    EXPECT_EQ(esito.soloIn.cella(0, 0), "21");
    EXPECT_EQ(esito.soloIn.cella(2, 0), "Esistente");
    EXPECT_EQ(esito.soloIn.cella(3, 0), "Progetto");
    EXPECT_EQ(esito.soloIn.cella(0, 1), "30");
    EXPECT_TRUE(esito.significativita);

    // One run in a scenario: the figures and differences stay, the test's cells are empty and the
    // summing-up says why.
    const Scenario unico = Di("Uno", {"17", "20"}, {{45, 30}});
    const EsitoScenari solo = ConfrontaScenari({base, unico}, TipoFile::Velocita, 0.95, ',');
    EXPECT_EQ(solo.confronto.cella(5, 0), "-7,000");
    for (int c = 7; c <= 10; ++c)
        EXPECT_EQ(solo.confronto.cella(c, 0), "");
    EXPECT_FALSE(solo.significativita);
    EXPECT_NE(TestoEsitoScenari(solo, {base, unico}, 0.95, ',').find("non si puo' giudicare"),
              std::string::npos);

    // Three scenarios: each block named after its scenario.
    const EsitoScenari tre = ConfrontaScenari({base, progetto, unico}, TipoFile::Velocita, 0.9, '.');
    EXPECT_EQ(tre.confronto.intestazione(6), "Diff. Progetto");
    EXPECT_EQ(tre.confronto.intestazione(9), "IC 90 % inf. Progetto");
    EXPECT_EQ(tre.confronto.intestazione(17), "Significativa Uno");
    EXPECT_THROW(ConfrontaScenari({base}, TipoFile::Velocita, 0.95, ','), Errore);
    EXPECT_THROW(ConfrontaScenari({base, base}, TipoFile::Velocita, 0.95, ','), Errore);
}

// Queue counters as their reader lays them out: figures found by header, the mean queue tested on
// the runs' own values; a queue in other units is no difference, a figure one list lacks is named.
TEST(Scenari, CodeTrovatePerIntestazione)
{
    const auto code = [](const std::string& nome, const std::vector<std::string>& intestazioni,
                         std::vector<std::optional<double>> run) {
        Scenario s;
        s.nome = nome;
        s.tipo = TipoFile::Code;
        for (const std::string& intestazione : intestazioni) {
            s.riepilogo.aggiungiColonna();
            s.riepilogo.impostaIntestazione(s.riepilogo.numeroColonne() - 1, intestazione);
        }
        s.riepilogo.impostaNumeroRighe(1);
        s.riepilogo.impostaCella(0, 0, "7");
        s.riepilogo.impostaCella(1, 0, "11,000");
        if (intestazioni.size() > 2)
            s.riepilogo.impostaCella(2, 0, "40,000");
        s.righe.push_back({"7", "", {}, std::nullopt});
        s.numeroRun = static_cast<int>(run.size());
        s.figureRun = {std::move(run)};
        return s;
    };
    const Scenario a = code("A", {"Contatore", "Coda media [m]", "Coda max [m]"}, {10.0, 11.0, 12.0});
    // A run without a queue (the counter saw none) is left out of the test, as its figure was.
    const Scenario b = code("B", {"Contatore", "Coda media [m]"}, {10.0, std::nullopt, 12.0, 11.0});
    const EsitoScenari esito = ConfrontaScenari({a, b}, TipoFile::Code, 0.95, ',');
    ASSERT_EQ(esito.confronto.numeroRighe(), 1);
    EXPECT_EQ(esito.confronto.cella(2, 0), "Coda media [m]");
    const std::optional<Welch> w = TestWelch({10, 11, 12}, {10, 12, 11}, 0.95);
    EXPECT_EQ(esito.confronto.cella(7, 0), std::to_string(w->p).replace(1, 1, ","));
    EXPECT_EQ(esito.confronto.cella(10, 0), "no");
    EXPECT_NE(TestoEsitoScenari(esito, {a, b}, 0.95, ',').find("non confrontate: \"Coda max\""),
              std::string::npos);
    const Scenario piedi = code("C", {"Contatore", "Coda media [ft]"}, {1.0, 2.0});
    EXPECT_THROW(ConfrontaScenari({a, piedi}, TipoFile::Code, 0.95, ','), Errore);
}

// Scenarios drawn at random, ten runs each, 400 measurements: with no difference about 5 % of the
// rows come out significant at 0.95; with a difference of two standard deviations all of them.
TEST(Scenari, GeneratiConDifferenzaNotaESenza)
{
    std::mt19937 generatore(20240611);
    std::normal_distribution<double> rumore(0.0, 1.0);
    constexpr int kRighe = 400;
    constexpr int kRun = 10;
    std::vector<std::string> numeri;
    for (int r = 0; r < kRighe; ++r)
        numeri.push_back(std::to_string(r + 1));
    const auto scenario = [&](const std::string& nome, double spostamento) {
        std::vector<std::vector<double>> run(kRun, std::vector<double>(kRighe));
        for (auto& valori : run)
            for (double& v : valori)
                v = 50.0 + spostamento + rumore(generatore);
        return Di(nome, numeri, run);
    };
    const Scenario base = scenario("A", 0.0);
    const EsitoScenari uguali = ConfrontaScenari({base, scenario("B", 0.0)}, TipoFile::Velocita, 0.95, ',');
    const EsitoScenari diversi = ConfrontaScenari({base, scenario("C", 2.0)}, TipoFile::Velocita, 0.95, ',');
    int falsi = 0, veri = 0;
    for (int r = 0; r < kRighe; ++r) {
        falsi += uguali.confronto.cella(10, r) == "s\u00EC" ? 1 : 0;
        veri += diversi.confronto.cella(10, r) == "s\u00EC" ? 1 : 0;
    }
    // 5 % of 400 is 20, with a standard deviation of about 4.4.
    EXPECT_GE(falsi, 8);
    EXPECT_LE(falsi, 34);
    EXPECT_GE(veri, kRighe - 2);
}

} // namespace
