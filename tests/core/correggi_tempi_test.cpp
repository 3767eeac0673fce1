/*
 * Tests for CorreggiTempi, which rescales each summary row's mean time (column 2) from the
 * simulated length (column 1) to the real length (column 4) and writes the result to column 5. For
 * example, 45,3 × 550 / 500 = 49,83 is written as "49,830", with three decimals and the given
 * separator. Riepilogo builds a grid from rows of text, and Correggi runs the correction while
 * collecting its messages, any error text and the final column 5. Rows with no real length are
 * reported in one message once the other rows are corrected. An unreadable cell stops the work and
 * restores the rows already written.
 */
#include "analisi/CorreggiTempi.h"
#include "ingresso/Importazione.h"

#include "testo/Errore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace marvento;

namespace {

// A summary laid out as after a travel-time import: rows of section, length, mean time,
// vehicles, real length, corrected time.
Griglia Riepilogo(const std::vector<std::vector<std::string>>& righe, int colonne = 6)
{
    Griglia g;
    PreparaGriglia(g, static_cast<int>(righe.size()), colonne, false);
    // Only the first min(colonne, row size) cells are copied. Shorter rows leave the remaining
    // cells as PreparaGriglia set them, and longer rows are cut to the grid's width.
    for (int r = 0; r < static_cast<int>(righe.size()); ++r)
        for (int c = 0; c < std::min(colonne, static_cast<int>(righe[static_cast<std::size_t>(r)].size()));
             ++c)
            g.impostaCella(c, r, righe[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
    return g;
}

// colonna5 is read even after an error, so the tests can check that the corrected rows were put
// back. An empty errore means nothing was thrown.
struct Esito
{
    std::vector<std::string> colonna5;
    std::vector<std::string> messaggi;
    std::string errore;
};

Esito Correggi(Griglia& g, char separatore)
{
    Esito esito;
    try {
        // Errore is caught so that its text can be compared as a string.
        CorreggiTempi(g, separatore, [&](const std::string& m) { esito.messaggi.push_back(m); });
    } catch (const Errore& e) {
        esito.errore = e.what();
    }
    for (int r = 0; r < g.numeroRighe(); ++r)
        esito.colonna5.emplace_back(g.cella(5, r));
    return esito;
}

TEST(CorreggiTempi, ScalaIlTempoSullaLunghezzaReale)
{
    struct Caso
    {
        const char* L;
        const char* T;
        const char* R;
        char sep;
        const char* atteso;
    };
    // Worked values: 45,3 × −250 / 500 = −22,65, and 1 × 1 / 3 gives "0,333". When L is 0 or less
    // the result is a bare "0" with no decimals. When R is 0 and L is positive the result is
    // "0,000".
    const Caso casi[] = {
        {"500", "45,3", "550", ',', "49,830"},
        {"500", "45.3", "550", '.', "49.830"},
        {"0", "45,3", "550", ',', "0"}, // simulated length 0 or less: plain "0"
        {"-5", "45,3", "550", ',', "0"},
        {"500", "45,3", "0", ',', "0,000"}, // the test is on L, not on R
        {"500", "45,3", "-250", ',', "-22,650"},
        {"3", "1", "1", ',', "0,333"},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(std::string(caso.L) + " " + caso.T + " " + caso.R);
        // The "vecchio" in column 5 shows that any earlier value is overwritten.
        Griglia g = Riepilogo({{"1", caso.L, caso.T, "10", caso.R, "vecchio"}});
        const Esito esito = Correggi(g, caso.sep);
        EXPECT_EQ(esito.errore, "");
        EXPECT_TRUE(esito.messaggi.empty());
        EXPECT_EQ(esito.colonna5, std::vector<std::string>{caso.atteso});
    }
}

TEST(CorreggiTempi, LunghezzeMancantiInUnSoloMessaggioDopoLaCorrezione)
{
    // Row 4 has an unreadable time "x" but no length, yet no error comes. This shows that a row
    // missing its length is listed without its cells being parsed.
    Griglia g = Riepilogo({{"1", "500", "45,3", "10", "", "prima"},
                           {"2", "100", "10", "10", "200", ""},
                           {"3", "100", "10", "10", "", ""},
                           {"4", "0", "x", "10", "", ""},
                           {"5", "100", "10", "10", "50", ""}});
    std::vector<std::string> visti;
    CorreggiTempi(g, ',', [&](const std::string& testo) {
        // Every row that has a length is corrected by the time the message shows.
        visti.push_back(testo + " | " + std::string(g.cella(5, 1)) + " " + std::string(g.cella(5, 4)));
    });
    // Positions are 1-based: rows 0, 2 and 3 are named 1, 3 and 4. The two corrected rows give 10
    // × 200 / 100 = 20 and 10 × 50 / 100 = 5.
    EXPECT_EQ(visti, std::vector<std::string>{"Manca la lunghezza della sezione 1, 3, 4 | 20,000 5,000"});
    EXPECT_EQ(g.cella(5, 0), "prima");
}

TEST(CorreggiTempi, UnElencoLungoNominaLePrimeDodiciRighe)
{
    const auto righe = [](int quante) {
        std::vector<int> esito;
        for (int r = 0; r < quante; ++r)
            esito.push_back(r);
        return esito;
    };
    // Up to 13 positions are all named. Beyond that, the first twelve are named followed by the
    // count of the rest, for example 14 − 12 = 2.
    EXPECT_EQ(TestoLunghezzeMancanti({2}), "Manca la lunghezza della sezione 3");
    EXPECT_EQ(TestoLunghezzeMancanti(righe(13)),
              "Manca la lunghezza della sezione 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13");
    EXPECT_EQ(TestoLunghezzeMancanti(righe(14)),
              "Manca la lunghezza della sezione 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 e altre 2");
    // With 100 rows missing their length, the message names twelve and counts 100 − 12 = 88.
    Griglia g = Riepilogo(std::vector<std::vector<std::string>>(100, {"1", "100", "10", "10", ""}));
    const Esito esito = Correggi(g, ',');
    EXPECT_EQ(esito.messaggi, std::vector<std::string>{"Manca la lunghezza della sezione 1, 2, 3, 4, 5, 6, "
                                                       "7, 8, 9, 10, 11, 12 e altre 88"});
}

TEST(CorreggiTempi, PiuRunEListeNominanoLeSezioniComeLaRete)
{
    const std::vector<RigaRiepilogo> righe = {
        {"10102", "Route 1 - WB Piccadilly", {}, {}}, {"8", "", {}, {}}, {"10205", "Via Roma, nord", {}, {}}};
    // One file keeps the positions its message has always named.
    EXPECT_TRUE(NomiDelleSezioni(righe, false, false).empty());
    const std::vector<std::string> nomi = {"10102 Route 1 - WB Piccadilly", "8", "10205 Via Roma, nord"};
    // If either flag is set, the result is "id name", or just the id when the name is empty.
    EXPECT_EQ(NomiDelleSezioni(righe, true, false), nomi);
    EXPECT_EQ(NomiDelleSezioni(righe, false, true), nomi);

    Griglia g = Riepilogo({{"1", "500", "45,3", "10", "", ""},
                           {"2", "100", "10", "10", "200", ""},
                           {"3", "100", "10", "10", "", ""},
                           {"4", "100", "10", "10", "", ""}});
    std::vector<std::string> visti;
    // Missing rows 0, 2 and 3 take names from the list. Row 3 has no name, because there are only
    // three names, so it keeps its position "4".
    CorreggiTempi(
        g, ',', [&](const std::string& testo) { visti.push_back(testo); }, nomi);
    // A name may hold a comma, so names are parted by a semicolon; a row beyond the names keeps its position.
    EXPECT_EQ(visti, std::vector<std::string>{"Manca la lunghezza della sezione 10102 Route 1 - WB "
                                              "Piccadilly; 10205 Via Roma, nord; 4"});
    EXPECT_EQ(g.cella(5, 1), "20,000");
}

TEST(CorreggiTempi, UnaCellaIllegibileFermaLaCorrezione)
{
    struct Caso
    {
        std::vector<std::string> riga2;
        char sep;
        const char* errore;
    };
    // The first case fails on "abc" even though L is 0. The next cases show that the decimal
    // separator must match: "550.5" fails with ',' and "512,3" fails with '.'.
    const Caso casi[] = {
        // all three cells are read before L is judged
        {{"2", "0", "abc", "10", "550"}, ',', "'abc' is not a valid floating point value"},
        {{"2", "-1", "10", "10", "5x"}, ',', "'5x' is not a valid floating point value"},
        {{"2", "500", "10", "10", "550.5"}, ',', "'550.5' is not a valid floating point value"},
        {{"2", "512,3", "10", "10", "550"}, '.', "'512,3' is not a valid floating point value"},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.errore);
        Griglia g = Riepilogo(
            {{"1", "100", "10", "10", "200", ""}, caso.riga2, {"3", "100", "10", "10", "300", "tre"}});
        g.impostaCella(4, 2, ""); // a missing length is not reported when the correction stops
        const Esito esito = Correggi(g, caso.sep);
        EXPECT_EQ(esito.errore, caso.errore);
        EXPECT_TRUE(esito.messaggi.empty());
        // The rows corrected before the failure are put back as they were.
        EXPECT_EQ(esito.colonna5[0], "");
        EXPECT_EQ(esito.colonna5[1], "");
        EXPECT_EQ(esito.colonna5[2], "tre");
    }
}

TEST(CorreggiTempi, RiepilogoVuotoNonFaNulla)
{
    Griglia g = Riepilogo({});
    const Esito esito = Correggi(g, ',');
    EXPECT_EQ(esito.errore, "");
    EXPECT_TRUE(esito.messaggi.empty());
}

TEST(CorreggiTempi, UnRiepilogoSenzaTempoCorrettoNonSiTocca)
{
    // A section-speed summary (five columns) and the grids before any import (no columns).
    for (const int colonne : {5, 0}) {
        SCOPED_TRACE(colonne);
        Griglia g = Riepilogo({{"1", "120", "48,5", "900", ""}, {"2", "80", "51,2", "900", "2"}}, colonne);
        const Griglia prima = g;
        const Esito esito = Correggi(g, ',');
        // A grid with fewer than six columns is refused with kCorrezioneSoloTempi, and every cell
        // is left as it was.
        EXPECT_EQ(esito.errore, kCorrezioneSoloTempi);
        EXPECT_TRUE(esito.messaggi.empty());
        for (int c = 0; c < colonne; ++c)
            for (int r = 0; r < 2; ++r)
                EXPECT_EQ(g.cella(c, r), prima.cella(c, r));
    }
}

} // namespace
