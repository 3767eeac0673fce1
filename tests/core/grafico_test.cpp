// The chart model and the diagram window's work on the grids: lists, drawing, left-axis menu.
#include "modello/Griglia.h"
#include "testo/Errore.h"
#include "uscite/Diagramma.h"
#include "uscite/Grafico.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace marvento {
namespace {

// Same construction as in the export tests: headers set the column count, and cells missing from a
// short row stay empty. `TabellaMisure`'s measurement-2 rows and the one-cell rows of the summary
// grid rely on this.
Griglia TabellaDi(const std::vector<std::string>& intestazioni,
                  const std::vector<std::vector<std::string>>& righe)
{
    Griglia g;
    PreparaGriglia(g, static_cast<int>(righe.size()), static_cast<int>(intestazioni.size()), false);
    for (int c = 0; c < static_cast<int>(intestazioni.size()); ++c)
        g.impostaIntestazione(c, intestazioni[static_cast<std::size_t>(c)]);
    for (int r = 0; r < static_cast<int>(righe.size()); ++r)
        for (int c = 0; c < static_cast<int>(righe[static_cast<std::size_t>(r)].size()); ++c)
            g.impostaCella(c, r, righe[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
    return g;
}

// Returns the `Errore` text. It returns a fixed sentinel when nothing is thrown, so a mismatch
// still prints something readable. Other exception types propagate.
std::string MessaggioDi(const std::function<void()>& azione)
{
    try {
        azione();
    } catch (const Errore& e) {
        return e.what();
    }
    return "(nessun errore)";
}

std::vector<double> Xs(const ModelloGrafico& m)
{
    std::vector<double> v;
    for (const PuntoGrafico& p : m.serie.punti())
        v.push_back(p.x);
    return v;
}

std::vector<double> Ys(const ModelloGrafico& m)
{
    std::vector<double> v;
    for (const PuntoGrafico& p : m.serie.punti())
        v.push_back(p.y);
    return v;
}

// Expected values of the three automatic flags of an axis, in the order `AttesiFlag` checks them.
struct Flag
{
    bool automatico, minimo, massimo;
};

void AttesiFlag(const AsseGrafico& a, Flag f)
{
    EXPECT_EQ(a.automatico(), f.automatico);
    EXPECT_EQ(a.automaticoMinimo(), f.minimo);
    EXPECT_EQ(a.automaticoMassimo(), f.massimo);
}

// Two travel-time sections with the parameters "TdP [s]" and "Veicoli", three intervals.
Griglia TabellaArchi()
{
    // Column 0 holds the interval. Each block starts at a "Sezione" column followed by its
    // parameters. Section 2 carries -3 at 600 s, so a negative value gets drawn.
    return TabellaDi({"Intervallo [s]", "Sezione", "TdP [s]", "Veicoli", "Sezione", "TdP [s]", "Veicoli"},
                     {{"300", "1", "70,5", "10", "2", "80,25", "12"},
                      {"600", "1", "71", "11", "2", "-3", "13"},
                      {"900", "1", "72", "12", "2", "82", "14"}});
}

// Two measurements as the section-speed import leaves them (interval columns of measurement 1 only).
Griglia TabellaMisure()
{
    // The X values of a measurement come from its "a [s]" column (900, 1800 in the cases below).
    // Measurement 2's block has no interval columns of its own, and its rows are one cell short.
    return TabellaDi(
        {"Misura", "da [s]", "a [s]", "Veicoli", "Vel [km/h]", "", "Misura", "Veicoli", "Vel [km/h]", ""},
        {{"1", "0", "900", "5", "50,5", "", "2", "7", "40"},
         {"1", "900", "1800", "6", "51", "", "2", "8", "41,5"}});
}

// Rules shown by the cases: turning automatic off clears both ends, and turning either end off
// clears automatic. Automatic becomes true again only once both ends are on. Turning automatic on
// sets both ends.
TEST(AsseGrafico, AutomaticFlagsFollowTheirRules)
{
    using Passo = std::function<void(AsseGrafico&)>;
    struct Caso
    {
        const char* nome;
        std::vector<Passo> passi;
        Flag atteso;
    };
    const Passo autoFalse = [](AsseGrafico& a) { a.impostaAutomatico(false); };
    const Passo autoTrue = [](AsseGrafico& a) { a.impostaAutomatico(true); };
    const Passo minFalse = [](AsseGrafico& a) { a.impostaAutomaticoMinimo(false); };
    const Passo minTrue = [](AsseGrafico& a) { a.impostaAutomaticoMinimo(true); };
    const Passo maxFalse = [](AsseGrafico& a) { a.impostaAutomaticoMassimo(false); };
    const Passo maxTrue = [](AsseGrafico& a) { a.impostaAutomaticoMassimo(true); };
    const std::vector<Caso> casi = {
        {"new axis", {}, {true, true, true}},
        {"automatic off sets all three", {autoFalse}, {false, false, false}},
        {"minimum off clears automatic", {minFalse}, {false, false, true}},
        {"maximum off clears automatic", {maxFalse}, {false, true, false}},
        {"minimum back on with maximum on", {minFalse, minTrue}, {true, true, true}},
        {"minimum on while maximum off", {autoFalse, minTrue}, {false, true, false}},
        {"both ends on again", {autoFalse, minTrue, maxTrue}, {true, true, true}},
        {"automatic on after ends off", {minFalse, maxFalse, autoTrue}, {true, true, true}},
        {"left axis of a drawing", {autoTrue, maxTrue, minFalse}, {false, false, true}},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        AsseGrafico asse;
        for (const Passo& passo : caso.passi)
            passo(asse);
        AttesiFlag(asse, caso.atteso);
    }
}

// The fixed minimum 0 would exceed the computed maximum -2, so the call throws and -10 is kept. A
// minimum equal to the maximum is accepted.
TEST(AsseGrafico, MinimumAboveMaximumFailsAndKeepsTheMinimum)
{
    AsseGrafico asse;
    asse.CalcolaEstremi({-10, -2});
    asse.impostaAutomaticoMinimo(false);
    EXPECT_EQ(MessaggioDi([&] { asse.impostaMinimo(0); }), "Axis Minimum Value must be <= Maximum");
    EXPECT_EQ(asse.minimo(), -10);
    asse.impostaMinimo(-2); // equal to the maximum is allowed
    EXPECT_EQ(asse.minimo(), -2);
}

// `CalcolaEstremi` updates only the ends still automatic. The fixed minimum 0 survives new data
// while the maximum follows it. Empty data changes neither end.
TEST(AsseGrafico, OnlyAutomaticEndsTakeTheData)
{
    AsseGrafico asse;
    asse.CalcolaEstremi({4, -1, 9});
    EXPECT_EQ(asse.minimo(), -1);
    EXPECT_EQ(asse.massimo(), 9);

    asse.impostaAutomaticoMinimo(false);
    asse.impostaMinimo(0);
    asse.CalcolaEstremi({5, 20});
    EXPECT_EQ(asse.minimo(), 0);
    EXPECT_EQ(asse.massimo(), 20);

    asse.CalcolaEstremi({}); // no data: the stored ends stay
    EXPECT_EQ(asse.minimo(), 0);
    EXPECT_EQ(asse.massimo(), 20);
}

// A single value 5 gives equal ends, which are widened by 1 to 4..6. A fixed minimum -3 above the
// data's maximum -5 is returned with the ends swapped to -5..-3, never reversed.
TEST(AsseGrafico, VisibleRangeIsNeverEmptyOrReversed)
{
    AsseGrafico asse;
    asse.CalcolaEstremi({5});
    EXPECT_EQ(EstremiVisibili(asse), std::make_pair(4.0, 6.0));
    asse.CalcolaEstremi({-10, -2});
    asse.impostaAutomaticoMinimo(false);
    asse.impostaMinimo(-3);
    asse.CalcolaEstremi({-9, -5}); // the fixed minimum now stands above the data's maximum
    EXPECT_EQ(EstremiVisibili(asse), std::make_pair(-5.0, -3.0));
}

// Points are inserted by ascending x. Equal x keep arrival order, for example the three points at
// x = 3 with y 1, 3, 7.
TEST(SerieGrafico, PointsKeptInAscendingXWithEqualXInArrivalOrder)
{
    SerieGrafico serie;
    const std::vector<PuntoGrafico> aggiunti = {{3, 1}, {1, 2}, {3, 3}, {2, 4}, {1, 5}, {0, 6}, {3, 7}};
    for (const PuntoGrafico& p : aggiunti)
        serie.aggiungi(p.x, p.y);
    std::vector<double> xs, ys;
    for (const PuntoGrafico& p : serie.punti()) {
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    EXPECT_EQ(xs, (std::vector<double>{0, 1, 1, 2, 3, 3, 3}));
    EXPECT_EQ(ys, (std::vector<double>{6, 2, 5, 4, 1, 3, 7}));
}

// The title splits at CRLF, LF or a lone CR. A trailing break adds no empty line, but empty lines
// between breaks are kept. Reading back puts CRLF after each line, and an empty title gives no
// lines and an empty text.
TEST(ModelloGrafico, TitleSplitAtLineBreaksAndReadBackWithCrLf)
{
    struct Caso
    {
        std::string testo;
        std::vector<std::string> righe;
        std::string letto;
    };
    const std::vector<Caso> casi = {
        {"Trend", {"Trend"}, "Trend\r\n"},
        {"a\r\nb", {"a", "b"}, "a\r\nb\r\n"},
        {"a\nb\rc", {"a", "b", "c"}, "a\r\nb\r\nc\r\n"},
        {"a\r\n", {"a"}, "a\r\n"},
        {"a\n\nb", {"a", "", "b"}, "a\r\n\r\nb\r\n"},
        {"", {}, ""},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.testo);
        ModelloGrafico m;
        m.impostaTitolo(caso.testo);
        EXPECT_EQ(m.righeTitolo(), caso.righe);
        EXPECT_EQ(m.testoTitolo(), caso.letto);
    }
}

TEST(ModelloGrafico, StartsAsTheWindowShowsIt)
{
    const ModelloGrafico m;
    EXPECT_EQ(m.righeTitolo(), std::vector<std::string>{"Trend"});
    EXPECT_FALSE(m.legendaVisibile);
    EXPECT_EQ(m.asseInferiore.titolo(), "Tempo [s]");
    EXPECT_EQ(m.asseSinistro.titolo(), "Value");
    EXPECT_TRUE(m.serie.punti().empty());
}

// The parameters come from the headers read from the last column backwards, up to the nearest
// exact "Sezione" or "Misura". With no marker every header is listed, and a marker in the last
// column gives none. The sections are the first column of the summary grid, every row included,
// with empty and repeated texts kept.
TEST(RiempiListe, ListsFromTheGrids)
{
    struct Caso
    {
        const char* nome;
        std::vector<std::string> intestazioni;
        std::vector<std::string> parametri;
    };
    const std::vector<Caso> casi = {
        {"travel-time table",
         {"Intervallo [s]", "Sezione", "TdP [s]", "Veicoli", "Sezione", "TdP [s]", "Veicoli"},
         {"Veicoli", "TdP [s]"}},
        {"measurement table",
         {"Misura", "da [s]", "a [s]", "Veicoli", "Vel [km/h]", "", "Misura", "Veicoli", "Vel [km/h]", ""},
         {"", "Vel [km/h]", "Veicoli"}},
        {"no marker: every header", {"A", "B", "C"}, {"C", "B", "A"}},
        {"last column a marker", {"X", "Sezione"}, {}},
        {"exact comparison", {"Misura", "misura", "Sezione ", "Y"}, {"Y", "Sezione ", "misura"}},
        {"no columns", {}, {}},
    };
    Griglia riepilogo = TabellaDi({"Sezione", "Altro"}, {{"1"}, {"2"}, {""}, {"2"}});
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        const ListeDiagramma liste = RiempiListe(TabellaDi(caso.intestazioni, {}), riepilogo);
        EXPECT_EQ(liste.parametri, caso.parametri);
        EXPECT_EQ(liste.sezioni, (std::vector<std::string>{"1", "2", "", "2"}));
    }
}

// With both grids empty, as before any import, the section list holds 100 empty items.
TEST(RiempiListe, BeforeAnyImportHundredEmptyItems)
{
    const Griglia tabella;
    const Griglia riepilogo;
    const ListeDiagramma liste = RiempiListe(tabella, riepilogo);
    EXPECT_EQ(liste.sezioni, std::vector<std::string>(100, ""));
    EXPECT_TRUE(liste.parametri.empty());
}

// Draws the block whose marker cell holds the chosen number. X comes from the interval column, or
// from "a [s]" for measurements. The title reads "parameter - Sezione n" or "- Misura n", and the
// series title adds CRLF. The legend is shown and every axis end is automatic. With two matching
// blocks the later one wins, and a parameter missing from the matching block is looked for in the
// blocks after it.
TEST(Disegna, FindsTheParameterColumnOfTheSelectedBlock)
{
    struct Caso
    {
        const char* nome;
        std::function<Griglia()> tabella;
        std::string sezione, parametro;
        std::vector<double> xs, ys;
        std::string titolo;
    };
    const std::vector<Caso> casi = {
        {"section 2 travel time",
         TabellaArchi,
         "2",
         "TdP [s]",
         {300, 600, 900},
         {80.25, -3, 82},
         "TdP [s] - Sezione 2"},
        {"section 1 vehicles",
         TabellaArchi,
         "1",
         "Veicoli",
         {300, 600, 900},
         {10, 11, 12},
         "Veicoli - Sezione 1"},
        {"measurement 1 speed",
         TabellaMisure,
         "1",
         "Vel [km/h]",
         {900, 1800},
         {50.5, 51},
         "Vel [km/h] - Misura 1"},
        {"measurement 2 speed",
         TabellaMisure,
         "2",
         "Vel [km/h]",
         {900, 1800},
         {40, 41.5},
         "Vel [km/h] - Misura 2"},
        {"a later matching block wins",
         [] {
             return TabellaDi({"Intervallo [s]", "Sezione", "P", "Sezione", "P"},
                              {{"1", "7", "10", "7", "20"}});
         },
         "7",
         "P",
         {1},
         {20},
         "P - Sezione 7"},
        {"parameter found past the matching block",
         [] {
             return TabellaDi({"Intervallo [s]", "Sezione", "Q", "Sezione", "P"},
                              {{"1", "1", "10", "2", "20"}});
         },
         "1",
         "P",
         {1},
         {20},
         "P - Sezione 1"},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        ModelloGrafico m;
        EXPECT_EQ(Disegna(m, caso.tabella(), caso.sezione, caso.parametro, ','), EsitoDisegno::Disegnato);
        EXPECT_EQ(Xs(m), caso.xs);
        EXPECT_EQ(Ys(m), caso.ys);
        EXPECT_EQ(m.righeTitolo(), std::vector<std::string>{caso.titolo});
        EXPECT_EQ(m.serie.titolo(), caso.titolo + "\r\n");
        EXPECT_EQ(m.asseSinistro.titolo(), caso.parametro);
        EXPECT_EQ(m.asseInferiore.titolo(), "Tempo [s]");
        EXPECT_TRUE(m.legendaVisibile);
        AttesiFlag(m.asseInferiore, {true, true, true});
        AttesiFlag(m.asseSinistro, {true, true, true});
    }
}

// A chart is first drawn and pinned at zero. A selection the table lacks then throws a message
// naming "sezione" or "misura", while points, title, axis flags and the fixed minimum all stay as
// they were.
TEST(Disegna, SelectionNotInTheTableStopsBeforeTheChartChanges)
{
    struct Caso
    {
        std::function<Griglia()> tabella;
        std::string sezione, parametro, messaggio;
    };
    const std::vector<Caso> casi = {
        {TabellaArchi, "3", "TdP [s]",
         "Il parametro \"TdP [s]\" della sezione \"3\" non si trova nella tabella"},
        {TabellaArchi, "1", "Vel [km/h]",
         "Il parametro \"Vel [km/h]\" della sezione \"1\" non si trova nella tabella"},
        {TabellaMisure, "3", "Veicoli",
         "Il parametro \"Veicoli\" della misura \"3\" non si trova nella tabella"},
        {TabellaMisure, "2", "da [s]",
         "Il parametro \"da [s]\" della misura \"2\" non si trova nella tabella"},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.messaggio);
        ModelloGrafico m;
        ASSERT_EQ(Disegna(m, TabellaArchi(), std::string("1"), std::string("TdP [s]"), ','),
                  EsitoDisegno::Disegnato);
        m.CalcolaEstremi();
        AsseSinistroInZero(m);
        EXPECT_EQ(MessaggioDi([&] { Disegna(m, caso.tabella(), caso.sezione, caso.parametro, ','); }),
                  caso.messaggio);
        EXPECT_EQ(Ys(m), (std::vector<double>{70.5, 71, 72}));
        EXPECT_EQ(m.testoTitolo(), "TdP [s] - Sezione 1\r\n");
        AttesiFlag(m.asseSinistro, {false, false, true});
        EXPECT_EQ(m.asseSinistro.minimo(), 0);
    }
}

// With no columns both calls fail with the column-index message, with or without a parameter.
// Title and legend stay at their defaults.
TEST(Disegna, TableWithoutColumnsFailsAndLeavesTheChart)
{
    const Griglia vuota;
    for (const std::optional<std::string>& parametro :
         {std::optional<std::string>("P"), std::optional<std::string>()}) {
        ModelloGrafico m;
        EXPECT_EQ(MessaggioDi([&] { Disegna(m, vuota, std::string(""), parametro, ','); }),
                  "Column index, 0, out of bounds");
        EXPECT_EQ(m.testoTitolo(), "Trend\r\n");
        EXPECT_FALSE(m.legendaVisibile);
    }
}

// If either selection is missing, nothing is drawn and the default chart stays as it is.
TEST(Disegna, NothingSelectedDrawsNothing)
{
    ModelloGrafico m;
    EXPECT_EQ(Disegna(m, TabellaArchi(), std::string("1"), std::nullopt, ','),
              EsitoDisegno::NienteSelezionato);
    EXPECT_EQ(Disegna(m, TabellaArchi(), std::nullopt, std::string("TdP [s]"), ','),
              EsitoDisegno::NienteSelezionato);
    EXPECT_EQ(m.testoTitolo(), "Trend\r\n");
    EXPECT_FALSE(m.legendaVisibile);
    EXPECT_TRUE(m.serie.punti().empty());
}

// Row 2 has bad X and Y cells. The message names "x9", so X is read first. Rows 0 and 1 are
// already drawn and the lower left end stays fixed at the earlier 70.5, while the upper end, still
// automatic, becomes 71 from the two points.
TEST(Disegna, BadCellStopsWithTheEarlierRowsDrawnAndTheLowerEndFixed)
{
    Griglia tabella = TabellaArchi();
    tabella.impostaCella(0, 2, "x9");
    tabella.impostaCella(2, 2, "bad");
    ModelloGrafico m;
    Disegna(m, TabellaArchi(), std::string("1"), std::string("TdP [s]"), ',');
    m.CalcolaEstremi();
    EXPECT_EQ(MessaggioDi([&] { Disegna(m, tabella, std::string("1"), std::string("TdP [s]"), ','); }),
              "'x9' is not a valid floating point value"); // the X cell of a row comes first
    EXPECT_EQ(Xs(m), (std::vector<double>{300, 600}));
    EXPECT_TRUE(m.legendaVisibile);
    EXPECT_EQ(m.testoTitolo(), "TdP [s] - Sezione 1\r\n");
    AttesiFlag(m.asseSinistro, {false, false, true});
    AttesiFlag(m.asseInferiore, {true, true, true});
    m.CalcolaEstremi();
    EXPECT_EQ(m.asseSinistro.minimo(), 70.5); // where the previous drawing left it
    EXPECT_EQ(m.asseSinistro.massimo(), 71);
}

// Rows at 900, 300, 900, 600 are drawn as 300, 600, 900, 900, with the two 900 rows in table
// order. A second drawing gives the same points, so the earlier series is replaced and not added
// to.
TEST(Disegna, RowsDrawnInAscendingXAndTwiceGivesTheSameChart)
{
    Griglia tabella = TabellaDi({"Intervallo [s]", "Sezione", "P"},
                                {{"900", "1", "1"}, {"300", "1", "2"}, {"900", "1", "3"}, {"600", "1", "4"}});
    ModelloGrafico m;
    for (int volta = 0; volta < 2; ++volta) {
        Disegna(m, tabella, std::string("1"), std::string("P"), ',');
        EXPECT_EQ(Xs(m), (std::vector<double>{300, 600, 900, 900}));
        EXPECT_EQ(Ys(m), (std::vector<double>{2, 4, 1, 3}));
    }
}

// No rows leave the series empty, and the empty section gives the title "P - Sezione ".
TEST(Disegna, TableWithoutRowsEmptiesTheSeries)
{
    ModelloGrafico m;
    Disegna(m, TabellaArchi(), std::string("1"), std::string("TdP [s]"), ',');
    const Griglia senzaRighe = TabellaDi({"Intervallo [s]", "Sezione", "P"}, {});
    // Row 0 of a table without rows reads as empty: only an empty selected text matches it.
    EXPECT_EQ(Disegna(m, senzaRighe, std::string(""), std::string("P"), ','), EsitoDisegno::Disegnato);
    EXPECT_TRUE(m.serie.punti().empty());
    EXPECT_EQ(m.testoTitolo(), "P - Sezione \r\n");
    AttesiFlag(m.asseSinistro, {true, true, true});
}

// `AsseSinistroInZero` fixes the minimum at 0 while the maximum still follows the data (72).
// `AsseSinistroInAuto` brings 70.5 back, and a new drawing makes every end automatic again.
TEST(MenuGrafico, LeftAxisFromZeroAndBackToAuto)
{
    ModelloGrafico m;
    const Griglia tabella = TabellaArchi();
    Disegna(m, tabella, std::string("1"), std::string("TdP [s]"), ',');
    m.CalcolaEstremi();
    EXPECT_EQ(m.asseSinistro.minimo(), 70.5);

    AsseSinistroInZero(m);
    m.CalcolaEstremi();
    AttesiFlag(m.asseSinistro, {false, false, true});
    EXPECT_EQ(m.asseSinistro.minimo(), 0);
    EXPECT_EQ(m.asseSinistro.massimo(), 72);

    AsseSinistroInAuto(m);
    m.CalcolaEstremi();
    AttesiFlag(m.asseSinistro, {true, true, true});
    EXPECT_EQ(m.asseSinistro.minimo(), 70.5);

    AsseSinistroInZero(m);
    Disegna(m, tabella, std::string("1"), std::string("TdP [s]"), ',');
    AttesiFlag(m.asseSinistro, {true, true, true});
}

// Every value is negative, so the maximum -2 is below 0 and fixing 0 fails. The minimum has
// already been made manual by then, but it keeps -10.
TEST(MenuGrafico, LeftAxisFromZeroFailsWhenEveryValueIsNegative)
{
    const Griglia tabella =
        TabellaDi({"Intervallo [s]", "Sezione", "P"}, {{"1", "1", "-10"}, {"2", "1", "-2"}});
    ModelloGrafico m;
    Disegna(m, tabella, std::string("1"), std::string("P"), ',');
    m.CalcolaEstremi();
    EXPECT_EQ(MessaggioDi([&] { AsseSinistroInZero(m); }), "Axis Minimum Value must be <= Maximum");
    AttesiFlag(m.asseSinistro, {false, false, true});
    m.CalcolaEstremi();
    EXPECT_EQ(m.asseSinistro.minimo(), -10);
}

// Rounds to at most three decimals and drops trailing zeros, and the mark when nothing is left
// after it. -0.0001 becomes "0" with no sign, 0.1 + 0.2 gives "0,3", and large integers keep all
// their digits.
TEST(TestoLegenda, AtMostThreeDecimalsWithTheSeparator)
{
    struct Caso
    {
        double valore;
        char separatore;
        const char* testo;
    };
    const std::vector<Caso> casi = {
        {45, ',', "45"},     {75.3, ',', "75,3"}, {75.3, '.', "75.3"},       {1.23456, ',', "1,235"},
        {-0.0001, ',', "0"}, {-2.5, ',', "-2,5"}, {1234567, ',', "1234567"}, {0.1 + 0.2, ',', "0,3"},
    };
    for (const Caso& caso : casi)
        EXPECT_EQ(TestoLegenda(caso.valore, caso.separatore), caso.testo) << caso.valore;
}

} // namespace
} // namespace marvento

namespace marvento {
namespace {

// Like `Xs` but for any series, such as one of the per-run series.
std::vector<double> XsDi(const SerieGrafico& serie)
{
    std::vector<double> v;
    for (const PuntoGrafico& p : serie.punti())
        v.push_back(p.x);
    return v;
}

// An interval without vehicles carries 0 as its mean speed or travel time, which is no measurement.
TEST(DisegnaSenzaVeicoli, NoPointWhereTheBlocksVehiclesAreZero)
{
    // A time at 0 vehicles is no point: section 1 loses 600 and section 2 loses 300, each by its
    // own block's vehicles. The "Veicoli" parameter itself keeps its zeros.
    const Griglia archi =
        TabellaDi({"Intervallo [s]", "Sezione", "TdP [s]", "Veicoli", "Sezione", "TdP [s]", "Veicoli"},
                  {{"300", "1", "70", "10", "2", "0", "0"},
                   {"600", "1", "0", "0", "2", "80", "12"},
                   {"900", "1", "72", "12", "2", "82", "14"}});
    // Measurement 1 has no vehicles at 900 and measurement 2 none at 1800, so each keeps one
    // point.
    const Griglia misure = TabellaDi(
        {"Misura", "da [s]", "a [s]", "Veicoli", "Vel [km/h]", "Misura", "Veicoli", "Vel [km/h]"},
        {{"1", "0", "900", "0", "0", "2", "5", "40"}, {"1", "900", "1800", "3", "50", "2", "0", "0"}});
    // At 300 s the mean is (70 + 80) / 2 = 75. At 600 s run 1 has no vehicles, so the mean is run
    // 2's 90 alone, and run 1's own series holds only 300.
    const Griglia run =
        TabellaDi({"Run", "Intervallo [s]", "Sezione", "TdP [s]", "Veicoli"}, {{"1", "300", "1", "70", "10"},
                                                                               {"1", "600", "1", "0", "0"},
                                                                               {"2", "300", "1", "80", "5"},
                                                                               {"2", "600", "1", "90", "6"}});
    const struct
    {
        const Griglia& tabella;
        const char* sezione;
        const char* parametro;
        std::vector<double> xs;
    } casi[] = {
        {archi, "1", "TdP [s]", {300, 900}},
        {archi, "2", "TdP [s]", {600, 900}},      // its own block's vehicles
        {archi, "2", "Veicoli", {300, 600, 900}}, // a count of 0 is a value
        {misure, "1", "Vel [km/h]", {1800}},
        {misure, "2", "Vel [km/h]", {900}},
        {run, "1", "TdP [s]", {300, 600}}, // the mean at 600 s is run 2's alone
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(std::string(caso.sezione) + " " + caso.parametro);
        ModelloGrafico m;
        Disegna(m, caso.tabella, std::string(caso.sezione), std::string(caso.parametro), ',');
        EXPECT_EQ(Xs(m), caso.xs);
    }
    ModelloGrafico m;
    Disegna(m, run, std::string("1"), std::string("TdP [s]"), ',');
    // One series per run.
    ASSERT_EQ(m.serieRun.size(), 2u);
    EXPECT_EQ(XsDi(m.serieRun[0]), std::vector<double>{300});
    EXPECT_EQ(Ys(m), (std::vector<double>{75, 90}));
}

TEST(DisegnaRunDiUnIntervallo, TheMeanOfOnePointPerRunHasItsConfidenceInterval)
{
    // Runs 1 to 3 give 10, 12 and 14. Run 4 has no vehicles and is left out, so n = 3, the mean is
    // 12, and the sample standard deviation is 2. The half-width is t × 2 / √3 for the chosen
    // confidence. `serieRun` still has four entries.
    const Griglia tabella = TabellaDi({"Run", "Intervallo [s]", "Sezione", "TdP [s]", "Veicoli"},
                                      {{"1", "5400", "1", "10", "3"},
                                       {"2", "5400", "1", "12", "3"},
                                       {"3", "5400", "1", "14", "3"},
                                       {"4", "5400", "1", "0", "0"}}); // no vehicles: no value
    struct
    {
        double confidenza;
        double semiampiezza; // t(n - 1) * 2 / sqrt(3)
    } casi[] = {{0.95, 4.302652729749464 * 2 / std::sqrt(3.0)},
                {0.9, 2.919985580355516 * 2 / std::sqrt(3.0)}};
    for (const auto& caso : casi) {
        OpzioniDisegno opzioni;
        opzioni.confidenza = caso.confidenza;
        ModelloGrafico m;
        Disegna(m, tabella, std::string("1"), std::string("TdP [s]"), ',', opzioni);
        ASSERT_EQ(m.serieRun.size(), 4u);
        EXPECT_EQ(Ys(m), std::vector<double>{12});
        ASSERT_TRUE(m.intervalloMedia.has_value());
        EXPECT_EQ(m.intervalloMedia->x, 5400);
        EXPECT_NEAR(m.intervalloMedia->basso, 12 - caso.semiampiezza, 1e-9);
        EXPECT_NEAR(m.intervalloMedia->alto, 12 + caso.semiampiezza, 1e-9);
        // The left axis spans the interval's ends, so `CalcolaEstremi` takes the interval into
        // account.
        m.CalcolaEstremi();
        EXPECT_EQ(m.asseSinistro.minimo(), m.intervalloMedia->basso);
        EXPECT_EQ(m.asseSinistro.massimo(), m.intervalloMedia->alto);
    }

    // One run, or runs of two intervals: nothing to put an interval on.
    ModelloGrafico m;
    Disegna(m, TabellaDi({"Run", "Intervallo [s]", "Sezione", "TdP [s]"}, {{"1", "5400", "1", "10"}}),
            std::string("1"), std::string("TdP [s]"), ',');
    EXPECT_FALSE(m.intervalloMedia.has_value());
    Disegna(m,
            TabellaDi({"Run", "Intervallo [s]", "Sezione", "TdP [s]"}, {{"1", "300", "1", "10"},
                                                                        {"1", "600", "1", "11"},
                                                                        {"2", "300", "1", "12"},
                                                                        {"2", "600", "1", "9"}}),
            std::string("1"), std::string("TdP [s]"), ',');
    EXPECT_FALSE(m.intervalloMedia.has_value());
}

// Each own text is the row's own number plus its name, or the number alone when the name is empty.
// `TrovaVoce` matches the list's texts first: "1" finds item 0 and not row 2's own number. It then
// matches own numbers or full own texts. Partial texts and unknown numbers give -1.
TEST(VociDelDiagramma, OwnNumbersBesideTheListsTexts)
{
    const Griglia tabella = TabellaDi({"Intervallo [s]", "Sezione", "TdP [s]"}, {});
    const Griglia riepilogo = TabellaDi({"Sezione"}, {{"1"}, {"2"}, {"3"}});
    const std::vector<RigaRiepilogo> righe = {
        {"10102", "Route 1 - WB Piccadilly", {}, {}}, {"2", "", {}, {}}, {"1", "Giro", {}, {}}};
    const ListeDiagramma liste = RiempiListe(tabella, riepilogo, righe);
    EXPECT_EQ(liste.sezioni, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(liste.propri, (std::vector<std::string>{"10102 Route 1 - WB Piccadilly", "2", "1 Giro"}));
    const struct
    {
        const char* testo;
        int voce;
    } casi[] = {
        {"1", 0}, // the list's own text wins over the third row's own number
        {"10102", 0}, {"10102 Route 1 - WB Piccadilly", 0}, {"1 Giro", 2}, {"10102 Route", -1}, {"4", -1},
    };
    for (const auto& caso : casi)
        EXPECT_EQ(TrovaVoce(liste, caso.testo), caso.voce) << caso.testo;
    // Without the import's identity (before any import) no item has an own number.
    EXPECT_EQ(RiempiListe(tabella, riepilogo).propri, (std::vector<std::string>{"", "", ""}));
}

// A single file's section keeps the list's text unless `vuoteSenzaPunto` is set. A run table takes
// `nomeProprio`. A measurement keeps its own number.
TEST(DisegnaTitolo, SectionsOfRunsAndResultListsAreNamedAsTheNetworkKnowsThem)
{
    const Griglia file = TabellaDi({"Intervallo [s]", "Sezione", "TdP [s]"}, {{"300", "8", "10"}});
    const Griglia run = TabellaDi({"Run", "Intervallo [s]", "Sezione", "TdP [s]"}, {{"1", "300", "8", "10"}});
    const Griglia misure =
        TabellaDi({"Run", "Misura", "da [s]", "a [s]", "Vel [km/h]"}, {{"1", "8", "0", "300", "50"}});
    const struct
    {
        const Griglia& tabella;
        bool lista;
        const char* parametro;
        std::string titolo;
    } casi[] = {
        {file, false, "TdP [s]", "TdP [s] - Sezione 8"}, // one file: the list's text, as ever
        {file, true, "TdP [s]", "TdP [s] - Sezione 10102 Route 1"},
        {run, false, "TdP [s]", "TdP [s] - Sezione 10102 Route 1"},
        {misure, false, "Vel [km/h]", "Vel [km/h] - Misura 8"}, // a measurement's number is its own
    };
    for (const auto& caso : casi) {
        OpzioniDisegno opzioni;
        opzioni.vuoteSenzaPunto = caso.lista;
        opzioni.nomeProprio = "10102 Route 1";
        ModelloGrafico m;
        Disegna(m, caso.tabella, std::string("8"), std::string(caso.parametro), ',', opzioni);
        EXPECT_EQ(m.righeTitolo(), std::vector<std::string>{caso.titolo});
    }
}

} // namespace
} // namespace marvento
