/*
 * Tests Griglia, a table of texts held by column and row, and PreparaGriglia, which rebuilds one.
 * Most tests build a grid, often with every cell holding a label of its own position, apply one
 * kind of change and read every cell back against what a plain table would hold. The changes are
 * writes, row-count changes, column removals and moves, appends, runs and shared-block writes.
 * Failures thrown as Errore are compared by message text, so the wording and the column-before-row
 * order of the index checks are part of what is tested. The randomized and large tests check
 * against a std::map or against labels computed from the indexes.
 */
#include "modello/Griglia.h"
#include "testo/Errore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace marvento;

namespace {

// A grid whose cell (c, r) holds "c:r" and whose headers are "H<c>".
Griglia GrigliaNumerata(int colonne, int righe)
{
    // The row count is set before any column exists so that every cell written below lies inside
    // the grid; impostaCella fails on rows at or past numeroRighe.
    Griglia griglia;
    griglia.impostaNumeroRighe(righe);
    for (int c = 0; c < colonne; ++c) {
        griglia.aggiungiColonna();
        // The header index c is the column just appended, since columns are added in order from
        // zero.
        griglia.impostaIntestazione(c, "H" + std::to_string(c));
        for (int r = 0; r < righe; ++r)
            griglia.impostaCella(c, r, std::to_string(c) + ":" + std::to_string(r));
    }
    return griglia;
}

std::string Etichetta(int c, int r)
{
    // Gives the same label GrigliaNumerata writes, so expected texts can be computed from a
    // column's former index after removals or moves.
    return std::to_string(c) + ":" + std::to_string(r);
}

std::string MessaggioDi(const std::function<void()>& azione)
{
    // Returns the Errore text, or "(no failure)" when nothing is thrown, so a missing throw fails
    // the comparison with a readable value; other exception types propagate and fail the test.
    try {
        azione();
    } catch (const Errore& errore) {
        return errore.what();
    }
    return "(no failure)";
}

} // namespace

TEST(Griglia, NewGridHasNoColumnsAndHundredEmptyRows)
{
    Griglia griglia;
    // A new grid has 100 rows and no columns, yet reads at any index, including negative ones and
    // row 100 just past the end, give the empty text.
    EXPECT_EQ(griglia.numeroColonne(), 0);
    EXPECT_EQ(griglia.numeroRighe(), 100);
    for (auto [c, r] : std::vector<std::pair<int, int>>{{0, 0}, {-1, 0}, {0, -1}, {3, 99}, {0, 100}})
        EXPECT_EQ(griglia.cella(c, r), "") << c << "," << r;
}

TEST(Griglia, ReadsOutsideTheGridGiveTheEmptyText)
{
    Griglia griglia = GrigliaNumerata(3, 4);
    // Every coordinate past either edge, including both at once, reads "" rather than failing.
    for (auto [c, r] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {3, 0}, {0, 4}, {3, 4}, {-5, -5}})
        EXPECT_EQ(griglia.cella(c, r), "") << c << "," << r;
    EXPECT_EQ(griglia.cella(2, 3), "2:3");
}

TEST(Griglia, WritesOutsideFailColumnFirstAndStoreNothing)
{
    struct Caso
    {
        int colonna, riga;
        const char* messaggio;
    };
    // Where both indexes are bad, as in {3, 9} and {-1, -1}, the column is reported, so the column
    // check comes before the row check.
    const Caso casi[] = {
        {3, 0, "Column index, 3, out of bounds"},    {3, 9, "Column index, 3, out of bounds"},
        {-1, -1, "Column index, -1, out of bounds"}, {0, 4, "Row index, 4, out of bounds"},
        {2, -1, "Row index, -1, out of bounds"},
    };
    for (const Caso& caso : casi) {
        // A fresh grid for each case keeps a partial write from one case from showing up in the
        // next.
        Griglia griglia = GrigliaNumerata(3, 4);
        EXPECT_EQ(MessaggioDi([&] { griglia.impostaCella(caso.colonna, caso.riga, "x"); }), caso.messaggio);
        EXPECT_EQ(griglia.numeroColonne(), 3);
        EXPECT_EQ(griglia.numeroRighe(), 4);
        // The whole grid is compared to show the failed write changed no cell.
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 4; ++r)
                EXPECT_EQ(griglia.cella(c, r), Etichetta(c, r));
    }
}

TEST(Griglia, ColumnAccessOutOfRangeFails)
{
    Griglia griglia = GrigliaNumerata(2, 1);
    // spostaColonna is tried with a bad source and with a bad destination, since each index must
    // be checked.
    const std::vector<std::function<void(int)>> accessi = {
        [&](int c) { griglia.intestazione(c); },     [&](int c) { griglia.impostaIntestazione(c, "x"); },
        [&](int c) { griglia.larghezza(c); },        [&](int c) { griglia.impostaLarghezza(c, 5); },
        [&](int c) { griglia.solaLettura(c); },      [&](int c) { griglia.impostaSolaLettura(c, true); },
        [&](int c) { griglia.rimuoviColonna(c); },   [&](int c) { griglia.spostaColonna(c, 0); },
        [&](int c) { griglia.spostaColonna(0, c); },
    };
    for (std::size_t i = 0; i < accessi.size(); ++i) {
        // Index 2 is one past the last of two columns; both it and -1 must fail with the same
        // wording for every accessor.
        EXPECT_EQ(MessaggioDi([&] { accessi[i](2); }), "Column index, 2, out of bounds") << i;
        EXPECT_EQ(MessaggioDi([&] { accessi[i](-1); }), "Column index, -1, out of bounds") << i;
    }
    // After all the failed calls, nothing was removed or moved and the last column keeps its texts
    // and header.
    EXPECT_EQ(griglia.numeroColonne(), 2);
    EXPECT_EQ(griglia.cella(1, 0), "1:0");
    EXPECT_EQ(griglia.intestazione(1), "H1");
}

TEST(Griglia, NewColumnDefaultsAndProgramWritesIgnoreReadOnly)
{
    Griglia griglia = GrigliaNumerata(1, 2);
    // The read-only flag does not stop impostaCella; only the flag's value is kept.
    griglia.impostaSolaLettura(0, true);
    griglia.impostaCella(0, 1, "scritto");
    EXPECT_EQ(griglia.cella(0, 1), "scritto");

    // A new column gets an empty header, width 100, no read-only flag and empty cells, and the
    // existing column is untouched.
    griglia.aggiungiColonna();
    EXPECT_EQ(griglia.intestazione(1), "");
    EXPECT_EQ(griglia.larghezza(1), 100);
    EXPECT_FALSE(griglia.solaLettura(1));
    EXPECT_EQ(griglia.cella(1, 0), "");
    EXPECT_EQ(griglia.cella(0, 0), "0:0");
}

TEST(Griglia, RowCountRules)
{
    struct Caso
    {
        const char* nome;
        std::vector<int> conteggi; // applied in order to a 2 x 5 numbered grid
        int righeAttese;
        std::vector<int> righeConTesto; // rows that still hold their texts; the others read empty
    };
    // Lowering the count drops the texts of rows at or past it and raising adds empty rows without
    // restoring them; a negative count is ignored. For {3, 5}, rows 3 and 4 read empty after the
    // count returns to 5.
    const Caso casi[] = {
        {"negative changes nothing", {-1}, 5, {0, 1, 2, 3, 4}},
        {"same count keeps every text", {5}, 5, {0, 1, 2, 3, 4}},
        {"lowering then raising does not restore", {3, 5}, 5, {0, 1, 2}},
        {"raising appends empty rows", {8}, 8, {0, 1, 2, 3, 4}},
        {"zero keeps no texts", {0, 5}, 5, {}},
        {"negative after lowering keeps the lower count", {2, -7}, 2, {0, 1}},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        Griglia griglia = GrigliaNumerata(2, 5);
        for (int conteggio : caso.conteggi)
            griglia.impostaNumeroRighe(conteggio);
        EXPECT_EQ(griglia.numeroRighe(), caso.righeAttese);
        // Rows up to 8 are read even when the count is smaller, so reads past the end must also be
        // empty.
        for (int r = 0; r < 8; ++r) {
            bool conTesto = std::find(caso.righeConTesto.begin(), caso.righeConTesto.end(), r) !=
                            caso.righeConTesto.end();
            for (int c = 0; c < 2; ++c)
                EXPECT_EQ(griglia.cella(c, r), conTesto ? Etichetta(c, r) : "") << c << "," << r;
        }
    }
}

TEST(Griglia, RowsRaisedAgainCanBeWrittenAfterTheDroppedOnes)
{
    Griglia griglia = GrigliaNumerata(1, 5);
    // After 5 then 2 then 6 rows, row 4 is written; rows 2 and 3 must stay empty, so dropped texts
    // do not reappear around a later write.
    griglia.impostaNumeroRighe(2);
    griglia.impostaNumeroRighe(6);
    griglia.impostaCella(0, 4, "nuovo");
    EXPECT_EQ(griglia.cella(0, 2), "");
    EXPECT_EQ(griglia.cella(0, 3), "");
    EXPECT_EQ(griglia.cella(0, 4), "nuovo");
    EXPECT_EQ(griglia.cella(0, 1), "0:1");
}

TEST(Griglia, RemovingAColumnMovesTheTextsLeft)
{
    Griglia griglia = GrigliaNumerata(4, 3);
    // Width 60 marks former column 2, which must land at index 1 with its texts once column 1 is
    // gone.
    griglia.impostaLarghezza(2, 60);
    griglia.rimuoviColonna(1);
    ASSERT_EQ(griglia.numeroColonne(), 3);
    EXPECT_EQ(griglia.numeroRighe(), 3);
    const int origine[] = {0, 2, 3};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(griglia.intestazione(c), "H" + std::to_string(origine[c]));
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(griglia.cella(c, r), Etichetta(origine[c], r));
    }
    EXPECT_EQ(griglia.larghezza(1), 60);
    // Index 3 is now past the end and reads empty.
    EXPECT_EQ(griglia.cella(3, 0), "");
}

TEST(Griglia, MovingAColumnCarriesItsTextsAndShiftsTheOthers)
{
    struct Caso
    {
        int da, a;
        std::vector<int> ordine; // former index of the column now at each position
    };
    // The column at da is taken out and put back at a, and the ones between shift by one: {0, 3}
    // sends H0 to the end giving 1, 2, 3, 0, and {2, 2} changes nothing.
    const Caso casi[] = {
        {2, 0, {2, 0, 1, 3}}, {0, 3, {1, 2, 3, 0}}, {1, 2, {0, 2, 1, 3}},
        {3, 1, {0, 3, 1, 2}}, {2, 2, {0, 1, 2, 3}},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(std::to_string(caso.da) + " -> " + std::to_string(caso.a));
        Griglia griglia = GrigliaNumerata(4, 2);
        // Width 33 marks the moved column so its width can be checked at its new place.
        griglia.impostaLarghezza(caso.da, 33);
        griglia.spostaColonna(caso.da, caso.a);
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(griglia.intestazione(c), "H" + std::to_string(caso.ordine[c]));
            for (int r = 0; r < 2; ++r)
                EXPECT_EQ(griglia.cella(c, r), Etichetta(caso.ordine[c], r));
        }
        EXPECT_EQ(griglia.larghezza(caso.a), 33);
    }
}

TEST(PreparaGriglia, RebuildsColumnsRowsAndEmptiesEveryCell)
{
    struct Caso
    {
        int colonnePrima, righePrima, righe, colonne;
        bool solaLettura;
        int righeAttese, colonneAttese;
    };
    // The cases show the rules: rows become righe unless it is negative, when the old count stays
    // (3 x 7 with -1 keeps 7); a negative column count gives no columns; every column is new, with
    // an empty header, width 100 and the given read-only flag.
    const Caso casi[] = {
        {5, 40, 0, 3, false, 0, 3},  {5, 2, 2, 5, false, 2, 5},  {3, 7, -1, 2, false, 7, 2},
        {2, 4, 10, 0, false, 10, 0}, {2, 4, 6, -3, false, 6, 0}, {0, 100, 5, 6, true, 5, 6},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(testing::Message() << caso.colonnePrima << "x" << caso.righePrima << " -> " << caso.righe
                                        << " rows, " << caso.colonne << " columns");
        Griglia griglia = GrigliaNumerata(caso.colonnePrima, caso.righePrima);
        // Width 60 on the old first column must not survive into the new first column.
        if (caso.colonnePrima > 0)
            griglia.impostaLarghezza(0, 60);
        PreparaGriglia(griglia, caso.righe, caso.colonne, caso.solaLettura);
        EXPECT_EQ(griglia.numeroRighe(), caso.righeAttese);
        ASSERT_EQ(griglia.numeroColonne(), caso.colonneAttese);
        for (int c = 0; c < caso.colonneAttese; ++c) {
            EXPECT_EQ(griglia.intestazione(c), "");
            EXPECT_EQ(griglia.larghezza(c), 100);
            EXPECT_EQ(griglia.solaLettura(c), caso.solaLettura);
            // Reads reach the larger of the old and new row counts, so old texts past the new
            // count must also be gone.
            for (int r = 0; r < std::max(caso.righePrima, caso.righeAttese); ++r)
                EXPECT_EQ(griglia.cella(c, r), "") << c << "," << r;
        }
    }
}

// Random writes in any order and row-count changes on one column, read back after each few steps
// and compared with a plain map of rows to texts.
TEST(Griglia, AnyOrderOfWritesReadsBackLikeAPlainTable)
{
    // A fixed seed makes any failure repeat on the next run.
    std::mt19937 caso(12345);
    Griglia griglia;
    PreparaGriglia(griglia, 420, 1, false);
    // atteso holds only non-empty texts; a missing row means the empty text.
    std::map<int, std::string> atteso;
    auto verifica = [&](int passo) {
        // Starting at -1 also checks the read above the first row.
        for (int r = -1; r < 420; ++r) {
            auto trovato = atteso.find(r);
            ASSERT_EQ(griglia.cella(0, r), trovato == atteso.end() ? "" : trovato->second)
                << "row " << r << " after step " << passo;
        }
        // The lengths an export lays its lines out by, for rows from within the column.
        std::vector<std::size_t> lunghezze(420 - 37, 0);
        // Each row's text length is added into its slot, counted from the first row given; with
        // slots starting at zero they must equal the lengths exactly.
        griglia.aggiungiLunghezze(37, 420, lunghezze.data());
        for (int r = 37; r < 420; ++r)
            ASSERT_EQ(lunghezze[static_cast<std::size_t>(r - 37)], griglia.cella(0, r).size())
                << "row " << r << " after step " << passo;
    };
    for (int passo = 0; passo < 20000; ++passo) {
        // scelta runs 0 to 999: 0 to 2 cut rows, 3 to 449 write the next row, 450 to 599 the last
        // row, and the rest a random row.
        const int scelta = static_cast<int>(caso() % 1000);
        // ultima is the highest row holding a non-empty text, or -1 when none does.
        const int ultima = atteso.empty() ? -1 : atteso.rbegin()->first;
        if (scelta < 3) {
            // Mostly a few rows off the end, now and then far back; then the rows come back empty.
            const int righe = scelta == 0 ? static_cast<int>(caso() % 400)
                                          : std::max(0, ultima + 1 - static_cast<int>(caso() % 20));
            // Cutting and at once raising back to 420 must empty every row from righe up, matching
            // the map erase below. With ultima 50 and a draw of 7, righe is 44 and rows 44 to 50
            // are cleared.
            griglia.impostaNumeroRighe(righe);
            griglia.impostaNumeroRighe(420);
            atteso.erase(atteso.lower_bound(righe), atteso.end());
        } else {
            // Mostly the next row (as an import does), the last one again, or anywhere (as the user does).
            const int riga = scelta < 450   ? std::min(ultima + 1 + static_cast<int>(caso() % 2), 419)
                             : scelta < 600 ? std::max(0, ultima)
                                            : static_cast<int>(caso() % 400);
            const unsigned genere = caso() % 20;
            // About a quarter of the texts are empty, one in twenty is 250 to 259 characters long,
            // the rest 0 to 11.
            const std::size_t lunghezza = genere < 5 ? 0 : genere == 19 ? 250 + caso() % 10 : caso() % 12;
            // The character follows the step, so a rewrite usually differs from the text it
            // replaces.
            const std::string testo(lunghezza, static_cast<char>('a' + passo % 26));
            griglia.impostaCella(0, riga, testo);
            // Writing the empty text must read back as an unwritten row, so the map drops the row.
            if (testo.empty())
                atteso.erase(riga);
            else
                atteso[riga] = testo;
        }
        if (passo % 500 == 0)
            verifica(passo);
        // An ASSERT inside verifica returns only from the lambda; this check stops the loop after
        // the first fatal failure.
        if (::testing::Test::HasFatalFailure())
            return;
    }
    // -1 marks the final check in failure messages.
    verifica(-1);
}

TEST(Griglia, LargeTableFilledRowByRowReadsBackAfterColumnRemovalsAndMoves)
{
    const int colonne = 300, righe = 2100;
    Griglia griglia;
    // Zero rows and 300 columns; the count then grows by one before each row is filled.
    PreparaGriglia(griglia, 0, colonne, false);
    for (int r = 0; r < righe; ++r) {
        griglia.impostaNumeroRighe(r + 1);
        for (int c = 0; c < colonne; ++c)
            griglia.impostaCella(c, r, std::to_string(c * 7 + r));
    }
    // Samples every 37th column and 211th row of the filled table.
    for (int c = 0; c < colonne; c += 37)
        for (int r = 0; r < righe; r += 211)
            ASSERT_EQ(griglia.cella(c, r), std::to_string(c * 7 + r));
    // Removing the first column 200 times leaves former columns 200 to 299 at indexes 0 to 99.
    for (int i = 0; i < 200; ++i)
        griglia.rimuoviColonna(0);
    // colonne - 201 is 99, the last index, so former column 200 moves to the end.
    griglia.spostaColonna(0, colonne - 201);
    // That moved column holds 200 * 7 + 2099 in its last row.
    EXPECT_EQ(griglia.cella(colonne - 201, righe - 1), std::to_string(200 * 7 + righe - 1));
    // Column 0 is now former column 201, whose row 0 holds 201 * 7, 1407.
    EXPECT_EQ(griglia.cella(0, 0), std::to_string(201 * 7));
}

// Grids made, cut and rebuilt must never see one column's texts in another, or lose any.
TEST(Griglia, ColumnsRemovedAndAddedAcrossGridsKeepTheirOwnTexts)
{
    Griglia a = GrigliaNumerata(1300, 3);
    Griglia b = GrigliaNumerata(700, 2);
    std::vector<int> tolte;
    // Every third index from 1299 down to 0, 434 of them, in descending order and given as indexes
    // before removal.
    for (int c = 1299; c >= 0; c -= 3)
        tolte.push_back(c);
    a.rimuoviColonne(tolte);
    for (int i = 0; i < 500; ++i) { // into the places just given back
        // Columns 700 to 1199 are added to b, each with its own text in row 1.
        b.aggiungiColonna();
        b.impostaCella(700 + i, 1, "nuova " + std::to_string(i));
    }
    PreparaGriglia(b, 1, 5, false); // gives back 1,200 columns, takes 5
    b.impostaCella(4, 0, "dopo");

    // 1300 - 434 leaves 866 columns.
    ASSERT_EQ(a.numeroColonne(), 1300 - static_cast<int>(tolte.size()));
    int c = 0;
    // Walks the former indexes, skipping removed ones, while c tracks where each surviving column
    // should now be.
    for (int vera = 0; vera < 1300; ++vera) {
        if (std::find(tolte.begin(), tolte.end(), vera) != tolte.end())
            continue;
        ASSERT_EQ(a.intestazione(c), "H" + std::to_string(vera));
        ASSERT_EQ(a.cella(c, 2), Etichetta(vera, 2));
        ++c;
    }
    EXPECT_EQ(b.numeroColonne(), 5);
    EXPECT_EQ(b.cella(4, 0), "dopo");
    // b's first column was rebuilt, so the "0:0" it held before must be gone.
    EXPECT_EQ(b.cella(0, 0), "");
}

// Runs of one text written at once read back like cells written one by one, whatever follows:
// more of the same, another text, a rewrite, a cut and a longer run.
TEST(Griglia, RunsOfOneTextReadBackLikeCellsWrittenOneByOne)
{
    const std::vector<std::string_view> sette(3, "7");
    const std::vector<std::string_view> misti = {"7", "8", "7"};
    // Each follow-up is applied to both grids; they extend the run, mix texts over it, rewrite
    // inside it, write past it, and cut into or through it before writing again.
    const std::vector<std::function<void(Griglia&)>> seguiti = {
        [&](Griglia& g) { g.impostaCelle(0, 3, sette); },
        [&](Griglia& g) { g.impostaCelle(0, 3, misti); },
        [&](Griglia& g) { g.impostaCella(0, 1, "otto"); },
        [&](Griglia& g) { g.impostaCella(0, 5, "dopo"); },
        [&](Griglia& g) {
            g.impostaNumeroRighe(2);
            g.impostaNumeroRighe(10);
            g.impostaCelle(0, 2, sette);
        },
        [&](Griglia& g) {
            g.impostaNumeroRighe(0);
            g.impostaNumeroRighe(10);
            g.impostaCelle(0, 0, misti);
        },
    };
    for (std::size_t i = 0; i < seguiti.size(); ++i) {
        SCOPED_TRACE(i);
        // veloce gets the run in one impostaCelle call, lenta cell by cell; after the same
        // follow-up they must read alike.
        Griglia veloce;
        Griglia lenta;
        for (Griglia* g : {&veloce, &lenta})
            PreparaGriglia(*g, 10, 1, false);
        veloce.impostaCelle(0, 0, sette);
        for (int r = 0; r < 3; ++r)
            lenta.impostaCella(0, r, "7");
        seguiti[i](veloce);
        seguiti[i](lenta);
        std::vector<std::string_view> testi;
        // The views from testiColonna for rows 0 to 9 must also match lenta's cells.
        veloce.testiColonna(0, 0, 10, testi);
        for (int r = 0; r < 10; ++r) {
            EXPECT_EQ(veloce.cella(0, r), lenta.cella(0, r)) << r;
            EXPECT_EQ(testi[static_cast<std::size_t>(r)], lenta.cella(0, r)) << r;
        }
    }
}

// One text given once for a run of rows (passo 0) reads back like the text written row by row, onto
// an empty column, a column of that text, a column of other texts, and as the empty text.
TEST(Griglia, OneTextForEveryRowOfARun)
{
    const std::vector<std::string_view> misti = {"7", "8", "7"};
    // Each case is the rows written first and the one text then given to the next four rows.
    const std::vector<std::pair<std::vector<std::string_view>, std::string_view>> casi = {
        {{}, "7"}, {{"7", "7", "7"}, "7"}, {{"7", "7", "7"}, "8"}, {misti, "7"}, {{}, ""}, {misti, ""}};
    for (const auto& [prima, testo] : casi) {
        SCOPED_TRACE(std::string(testo) + " after " + std::to_string(prima.size()) + " rows");
        Griglia veloce;
        Griglia lenta;
        for (Griglia* g : {&veloce, &lenta}) {
            PreparaGriglia(*g, 8, 1, false);
            if (!prima.empty())
                g->impostaCelle(0, 0, prima);
        }
        // The run starts on the row right after the prefilled ones.
        const int da = static_cast<int>(prima.size());
        // An empty TestoCondiviso is passed with a pointer to one view, a count of 4 and 0 as the
        // last argument, so each of the four rows gets that same text.
        veloce.impostaCelle(0, da, TestoCondiviso(), &testo, 4, 0);
        for (int r = da; r < da + 4; ++r)
            lenta.impostaCella(0, r, testo);
        for (int r = 0; r < 8; ++r)
            EXPECT_EQ(veloce.cella(0, r), lenta.cella(0, r)) << r;
    }
}

// Appended rows read as the cells written one by one would, for every way a column can be held:
// texts of their own, long texts, one text repeated (the same or another below), rows never written.
TEST(Griglia, AccodaRigheComeScriverleUnaAUna)
{
    const std::string lungo(300, 'x');
    using Colonna = std::vector<std::string>; // "" = not written
    const std::vector<std::pair<Colonna, Colonna>> casi = {
        {{"a", "bb", lungo}, {"c", lungo, "d"}},
        {{"7", "7", "7"}, {"7", "7"}}, // one text, then the same
        {{"7", "7", "7"}, {"8", "8"}}, // one text, then another
        {{"7", "7"}, {"x", "7"}},      // one text, then texts of their own
        {{}, {"5", "5"}},              // nothing written, then one text
        {{"a", "", ""}, {"5", "5"}},   // rows left unwritten at the end
        {{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q"}, {"r", "s"}},
    };
    for (const auto& [sopra, sotto] : casi) {
        // Texts are written only up to the first "", so "" stands for rows never written, while
        // the row count is the full vector size.
        const auto riempi = [](const Colonna& testi, int righe) {
            Griglia g;
            PreparaGriglia(g, righe, 1, false);
            std::vector<std::string_view> scritti;
            for (const std::string& t : testi)
                if (!t.empty())
                    scritti.push_back(t);
                else
                    break;
            if (!scritti.empty())
                g.impostaCelle(0, 0, scritti);
            return g;
        };
        Griglia g = riempi(sopra, static_cast<int>(sopra.size()));
        // The rows of the second grid go below the first, so the count becomes the sum of both.
        g.accodaRighe(riempi(sotto, static_cast<int>(sotto.size())));
        Colonna attesa = sopra;
        attesa.insert(attesa.end(), sotto.begin(), sotto.end());
        ASSERT_EQ(g.numeroRighe(), static_cast<int>(attesa.size()));
        for (int r = 0; r < g.numeroRighe(); ++r)
            EXPECT_EQ(g.cella(0, r), attesa[static_cast<std::size_t>(r)]) << "row " << r;
        // Writing after the append shows the column still takes writes and leaves the last row as
        // it was.
        g.impostaCella(0, 0, "nuovo"); // still a column that takes writes
        EXPECT_EQ(g.cella(0, 0), "nuovo");
        EXPECT_EQ(g.cella(0, g.numeroRighe() - 1), attesa.back());
    }
    Griglia due = GrigliaNumerata(2, 1);
    // Appending a three-column grid to a two-column one fails at column 2 and the row count stays
    // at 1.
    EXPECT_EQ(MessaggioDi([&] { due.accodaRighe(GrigliaNumerata(3, 1)); }), "Column index, 2, out of bounds");
    EXPECT_EQ(due.numeroRighe(), 1);
}

TEST(Griglia, CellsShownFromSharedBlocksStayViewsAndReadLikeCopies)
{
    auto primo = std::make_shared<std::string>("10;2,5;abc");
    auto secondo = std::make_shared<std::string>("x;yy");
    // The aliasing shared_ptr constructor shares ownership of the std::string while pointing at
    // its characters.
    const TestoCondiviso a{std::shared_ptr<const char>(primo, primo->data()), primo->size()};
    const TestoCondiviso b{std::shared_ptr<const char>(secondo, secondo->data()), secondo->size()};
    const std::string fuori = "fuori";
    Griglia g;
    PreparaGriglia(g, 3, 2, false);
    // "10" and "2,5" are views into the block; "fuori" lies outside it.
    g.impostaCelle(0, 0, a,
                   {std::string_view(primo->data(), 2), std::string_view(primo->data() + 3, 3), fuori});
    // Column 1 gets "abc", an empty view and "bc", all inside the block.
    g.impostaCelle(1, 0, a,
                   {std::string_view(primo->data() + 7, 3), {}, std::string_view(primo->data() + 8, 2)});
    Griglia h;
    PreparaGriglia(h, 2, 2, false);
    h.impostaCelle(0, 0, b, {std::string_view(secondo->data(), 1), std::string_view(secondo->data() + 2, 2)});
    h.impostaCelle(1, 0, b, {std::string_view(secondo->data() + 2, 2), std::string_view(secondo->data(), 1)});
    // h's two rows become rows 3 and 4, taking their views into the second block along.
    g.accodaRighe(h);
    const char* const inizioA = primo->data();
    primo.reset(); // the grid keeps the blocks alive
    secondo.reset();
    // With both shared_ptrs reset and h replaced, any text still read comes from blocks the grid
    // holds.
    h = Griglia();

    const std::vector<std::vector<std::string>> atteso = {{"10", "2,5", "fuori", "x", "yy"},
                                                          {"abc", "", "bc", "yy", "x"}};
    // Slots start at 1, so each must end as 1 plus both columns' lengths: row 0 gives 1 + 2 + 3 =
    // 6.
    std::vector<std::size_t> lunghezze(static_cast<std::size_t>(g.numeroRighe()), 1);
    g.aggiungiLunghezze(0, g.numeroRighe(), lunghezze.data());
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < g.numeroRighe(); ++r)
            EXPECT_EQ(g.cella(c, r), atteso[c][static_cast<std::size_t>(r)]) << c << ":" << r;
    for (int r = 0; r < g.numeroRighe(); ++r)
        EXPECT_EQ(lunghezze[static_cast<std::size_t>(r)], 1 + g.cella(0, r).size() + g.cella(1, r).size())
            << r;
    // Written out row by row, from the blocks and from the column's own texts alike.
    const auto righeScritte = [&g](int prima, int fine) {
        // The buffer is sized exactly: each row gets both texts plus two separators and starts
        // filled with '?', so a short or misplaced write leaves a '?' behind.
        std::vector<std::size_t> posti;
        std::string dati;
        for (int r = prima; r < fine; ++r) {
            posti.push_back(dati.size());
            dati.append(g.cella(0, r).size() + g.cella(1, r).size() + 2, '?');
        }
        // Each row's limit is the next row's start, and the last row's is the buffer's end.
        std::vector<std::size_t> limiti(posti.begin() + 1, posti.end());
        limiti.push_back(dati.size());
        // Columns 0 up to 2 are written for each row, each text followed by '|': row 0 becomes
        // "10|abc|", and row 1 "2,5||" since its second text is empty.
        g.scriviTesti(0, 2, prima, fine, '|', dati.data(), posti.data(), limiti.data());
        return dati;
    };
    EXPECT_EQ(righeScritte(0, g.numeroRighe()), "10|abc|2,5||fuori|bc|x|yy|yy|x|");
    EXPECT_EQ(righeScritte(3, 5), "x|yy|yy|x|");
    // The cell points into the first block itself, so it was not copied.
    EXPECT_EQ(g.cella(0, 0).data(), inizioA); // a view, not a copy
    // "fuori" lay outside the block, so the grid copied it into the column's own texts.
    EXPECT_NE(g.cella(0, 2).data(), fuori.data());

    // Edits go to the column's own buffer; edited over and over, it is compacted and keeps every text.
    const std::string grande(300'000, 'g');
    // Twenty rewrites of a 300,002-character text into row 1 go to the column's own buffer.
    for (int volta = 0; volta < 20; ++volta)
        g.impostaCella(0, 1, grande + std::to_string(volta));
    EXPECT_EQ(g.cella(0, 1), grande + "19");
    // The other rows, from both blocks and the own buffer, keep their texts.
    for (int r : {0, 2, 3, 4})
        EXPECT_EQ(g.cella(0, r), atteso[0][static_cast<std::size_t>(r)]) << r;
    EXPECT_EQ(righeScritte(1, 3), grande + "19||fuori|bc|");
    // Row 0 still points into the first block after the own buffer was compacted.
    EXPECT_EQ(g.cella(0, 0).data(), inizioA);
}
