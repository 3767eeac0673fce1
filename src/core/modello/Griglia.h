#pragma once
// The grid: an ordered list of columns (header, width, read-only flag), a row count and the cell
// texts. A 100 MB file gives some twenty million cells, most of them a few bytes long, which must
// cost little more than their bytes: a cell is a start and a length byte, its text lying either in
// a block the columns share (the file it was read from, kept alive by them) or in the column's own
// buffer (texts written one by one, edits).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace marvento {

// A block of text that cells may be views into, such as a file's decoded lines: never changed
// while a grid shows it, and kept alive by every column that does.
struct TestoCondiviso
{
    std::shared_ptr<const char> dati;
    std::size_t dimensione = 0;
};

// An allocator whose resize leaves the new places as they are: a grid's places are written right
// after they are made, and zeroing them first would be a second pass over their memory.
template <typename T> struct SenzaAzzerare : std::allocator<T>
{
    template <typename U> struct rebind
    {
        using other = SenzaAzzerare<U>;
    };
    SenzaAzzerare() = default;
    template <typename U> SenzaAzzerare(const SenzaAzzerare<U>&) noexcept {}
    template <typename U> void construct(U* posto) noexcept { ::new (static_cast<void*>(posto)) U; }
    template <typename U, typename... Valori> void construct(U* posto, Valori&&... valori)
    {
        ::new (static_cast<void*>(posto)) U(std::forward<Valori>(valori)...);
    }
};

class Griglia
{
  public:
    int numeroColonne() const { return static_cast<int>(colonne_.size()); }
    int numeroRighe() const { return righe_; }
    // A negative count or the current one changes nothing; lowering drops the texts beyond.
    void impostaNumeroRighe(int righe);

    // Column access fails with "Column index, %d, out of bounds".
    const std::string& intestazione(int colonna) const { return colonnaDi(colonna).intestazione; }
    void impostaIntestazione(int colonna, std::string testo)
    {
        colonnaDi(colonna).intestazione = std::move(testo);
    }
    int larghezza(int colonna) const { return colonnaDi(colonna).larghezza; }
    void impostaLarghezza(int colonna, int larghezza) { colonnaDi(colonna).larghezza = larghezza; }
    bool solaLettura(int colonna) const { return colonnaDi(colonna).solaLettura; }
    void impostaSolaLettura(int colonna, bool valore) { colonnaDi(colonna).solaLettura = valore; }

    void rimuoviColonna(int colonna);
    // Removes several columns in one pass over the grid; the indices are those before the call.
    // Fails with "Column index, %d, out of bounds" for the first index outside the grid, and then
    // removes nothing.
    void rimuoviColonne(const std::vector<int>& colonne);
    void aggiungiColonna();           // empty header, width 100, editable
    void riservaColonne(int colonne); // room for this many columns in all, without adding any
    // Moves column da to index a, with its texts; the columns between shift one place towards da.
    // Fails with "Column index, %d, out of bounds" for da, then for a.
    void spostaColonna(int da, int a);

    // Outside the grid: the empty text. The view stays valid until the grid changes.
    std::string_view cella(int colonna, int riga) const
    {
        if (colonna < 0 || colonna >= numeroColonne())
            return {};
        return colonne_[static_cast<std::size_t>(colonna)].testo(riga);
    }
    // impostaCella(colonna, primaRiga + i, testi[i]) for every i in turn, with the same result and
    // failure; rows appended at the end of a column cost little more than their texts.
    void impostaCelle(int colonna, int primaRiga, const std::vector<std::string_view>& testi);
    // The same, with the texts that lie in `blocco` kept there as views instead of copied: an
    // import then costs the cells' places, not their bytes.
    void impostaCelle(int colonna, int primaRiga, const TestoCondiviso& blocco,
                      const std::vector<std::string_view>& testi)
    {
        impostaCelle(colonna, primaRiga, blocco, testi.data(), testi.size());
    }
    // The texts may also lie passo places apart: row primaRiga + i gets testi[i * passo], so that a
    // reader can write a column out of its lines' fields where they are; passo 0 gives every row
    // testi[0].
    void impostaCelle(int colonna, int primaRiga, const TestoCondiviso& blocco, const std::string_view* testi,
                      std::size_t quanti, std::size_t passo = 1);
    // The texts of rows prima..fine-1 of a column, as cella gives them, in one pass down it: a column
    // read cell by cell costs more. The views stay valid until the grid changes.
    void testiColonna(int colonna, int prima, int fine, std::vector<std::string_view>& testi) const;
    // Adds the length of the text of row prima + i (within the grid) of every column to
    // lunghezze[i]: what an export of those rows needs to lay its lines out, without their texts.
    void aggiungiLunghezze(int prima, int fine, std::size_t* lunghezze) const;
    // Writes the texts of rows prima..fine-1 (within the grid) of columns primaColonna..fineColonna-1
    // as cella gives them, row after row, each followed by separatore: row prima + i's at
    // dati + posti[i], which moves past them. The bytes of row prima + i's line up to dati + limiti[i]
    // may be overwritten beyond its texts: they are written afterwards. An export lays its lines out
    // this way, a few thousand cells at a time, its texts read where they lie.
    void scriviTesti(int primaColonna, int fineColonna, int prima, int fine, char separatore, char* dati,
                     std::size_t* posti, const std::size_t* limiti) const;
    // Fails with "Column index, %d, out of bounds" (tested first) or "Row index, %d, out of bounds",
    // and with "Too much text in one grid column" beyond 2 GB of text of its own in a column; a failed write
    // changes nothing. Writing the rows of a column in order, as an import does, costs the text.
    void impostaCella(int colonna, int riga, std::string_view testo);

    // Puts the rows of altra below this grid's, column by column: its texts, not its headers, widths
    // or flags. Fails, changing nothing, with "Column index, %d, out of bounds" when altra has
    // another number of columns, and with "Too much text in one grid column" beyond 2 GB of text
    // in a column (the first such column's failure; other columns may stay appended then, and the
    // grid is to be dropped) or more than two billion rows in all.
    // Texts that altra shows from shared blocks stay views into them.
    void accodaRighe(const Griglia& altra);

    // Makes room in every column for `righe` rows written in order, judging their texts by the rows
    // already there: a long fill then does not copy its columns over and over as they grow. Room
    // that is never written costs address space, not memory. Changes no text.
    void riservaRighe(int righe);

  private:
    struct Colonna
    {
        static constexpr std::uint8_t kLunga = 255;         // the length byte of a text of 255 bytes or more
        static constexpr std::uint32_t kPropria = 1u << 31; // a start in propri, not in the blocks
        static constexpr std::size_t kMassimo = kPropria - 1;

        std::string intestazione;
        int larghezza = 100;
        bool solaLettura = false;
        // The shared blocks the rows may show, numbered one after the other from 0: block k's bytes
        // have the starts basi[k] to basi[k] + its size.
        std::vector<TestoCondiviso> blocchi;
        std::vector<std::uint32_t> basi;
        template <typename T> using Posti = std::vector<T, SenzaAzzerare<T>>;

        std::string propri;                            // the column's own texts
        std::size_t sprecati = 0;                      // bytes of propri that no row shows any more
        Posti<std::uint32_t> inizi;                    // per row written: where its text starts
        Posti<std::uint8_t> lunghezze;                 // per row written: its length, or kLunga
        std::unordered_map<int, std::uint32_t> lunghe; // the lengths of the rows of kLunga
        // When above 0, rows 0..righeUguali-1 all hold uguale (not empty) and the rows are empty:
        // a column of one text (the section numbers of a travel-time table, a third of its cells)
        // keeps it once, until a row differs.
        int righeUguali = 0;
        std::string uguale;

        int righe() const { return static_cast<int>(lunghezze.size()); }
        std::size_t lunghezza(int riga) const
        {
            const std::uint8_t n = lunghezze[static_cast<std::size_t>(riga)];
            return n == kLunga ? lunghe.at(riga) : n;
        }
        const char* indirizzo(std::uint32_t inizio) const
        {
            if (inizio & kPropria)
                return propri.data() + (inizio & ~kPropria);
            std::size_t k = basi.size() - 1;
            while (basi[k] > inizio) // a few blocks at most: the runs of a pooled table
                --k;
            return blocchi[k].dati.get() + (inizio - basi[k]);
        }
        std::string_view testo(int riga) const
        {
            if (righeUguali > 0)
                return riga >= 0 && riga < righeUguali ? std::string_view(uguale) : std::string_view();
            if (riga < 0 || riga >= righe())
                return {};
            return std::string_view(indirizzo(inizi[static_cast<std::size_t>(riga)]), lunghezza(riga));
        }
        // The texts of rows prima..fine-1 into dove[0], dove[passo], ...; empty outside the column.
        void testi(int prima, int fine, std::string_view* dove, std::size_t passo) const;
        // Counts in the next row, of n bytes that start at inizio.
        void contaRiga(std::uint32_t inizio, std::size_t n);
        // The next row, its text copied into propri; the caller has checked the room.
        void accoda(std::string_view testo);
        // Where block starts in this column's numbering, added when new; kPropria when it does not fit.
        std::uint32_t baseDi(const TestoCondiviso& blocco);
        // Fails with "Too much text in one grid column" when propri cannot take n bytes more.
        void controllaSpazio(std::size_t n) const;
        // The rows of one text written out as rows, for any change but more of the same.
        void materializza();
        void sostituisci(int riga, std::string_view testo);
        // The rows of altra after the first `prima` rows, those not written read as empty.
        void accodaColonna(int prima, const Colonna& altra);
        void tronca(int righe);
        // Whether room for n rows means new room for the places.
        bool crescera(std::size_t n) const;
        // Room for n rows, the places moved into the room given (reserved when crescera), and for
        // blocks and texts in proportion to those of the rows there.
        void riserva(std::size_t n, Posti<std::uint8_t>& nuoveLunghezze, Posti<std::uint32_t>& nuoviInizi);
        // propri rewritten with only the texts that rows show.
        void compatta();
    };

    Colonna& colonnaDi(int colonna);
    const Colonna& colonnaDi(int colonna) const;

    std::vector<Colonna> colonne_;
    int righe_ = 100;
};

// Empties the grid and gives it the row count (unchanged when negative) and new, empty columns.
void PreparaGriglia(Griglia& griglia, int righe, int colonne, bool solaLettura);

} // namespace marvento
