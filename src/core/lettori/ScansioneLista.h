#pragma once
// What every table of a result list (.att) shares, whatever it holds: the header line that names the
// table and its columns, the units of the comment block, and the data rows, each with its run and
// interval. A reader of one table (ImportaLista.h) builds on it: it finds its columns by name and
// takes the cells it needs from each row the scan hands it.
//
// A list is read as the simulator writes it: one table per file, its header line after the comment
// block, then one row per run, interval and object; the simulator's aggregates over runs (AVG, STDDEV,
// MIN, MAX) are rows of their own, apart from the data, written after the runs' rows for every
// interval and object. A list of nothing but AVG rows (a list saved with the simulator's means only)
// is read from them as one run, "AVG". Everything else is refused with a message that names the line:
// a NUL byte anywhere, a second line beginning with "$" after the header, an interval that does not
// run forward or lasts beyond a year, a row with more or fewer cells than the header, a header beyond
// kMassimoColonneIntestazione columns (refused while it is cut), a list that ends before its aggregate
// rows are complete (cut, even at a line's end).
//
// Line indices count from 0 (ListaRighe's); messages give them from 1.

#include "testo/ListaRighe.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace marvento {

// A header refused beyond this many columns: no table of the simulator has a fraction of them, and
// the grids of a list stop at a million columns anyway.
inline constexpr long long kMassimoColonneIntestazione = 1'000'000;

// An interval ends within a year of simulated time; anything later is a damaged cell, not a
// simulation.
inline constexpr double kMassimoSecondiLista = 365.0 * 24 * 3600;

// A cell refused beyond this many bytes: a name or number of the simulator is a few dozen, and every
// cell kept may be copied into a grid and an export.
inline constexpr std::size_t kMassimaCellaLista = 1 << 20;

// The header line: the first that begins with "$" and names a table before ":".
struct IntestazioneLista
{
    int riga = -1;           // its index
    std::string tabella;     // the name before ":", in capitals
    std::string titolo;      // from the comment line "* Table: ..." before it, when there is one
    std::string_view nomi{}; // the text after ":", in the lines
};

// A list cut inside its last line keeps that line's cells whole but for the last one: "56.1" or "5"
// for "56.12" reads as a number all the same. The simulator ends every line, the last one too, and
// writes a column's decimals alike; a last row without its line end whose last cell has fewer
// decimals than that column's cell in an earlier row (ultimaPiena, its last non-empty one) is refused
// as cut. Another last row passes: its cell is whole, cannot be told from a whole one, or the row
// has not the header's colonne cells (ScansioneLista::scorri refuses it by its count, naming them).
void RifiutaUltimaCellaTagliata(const ListaRighe& righe, int ultima, std::string_view ultimaPiena,
                                int colonne);

// The note of a list that holds only the simulator's means over runs (ScansioneLista::soloMedie), for
// Griglie::nota.
inline constexpr const char* kNotaSoloMedie =
    "La lista contiene solo le medie sui run calcolate dal simulatore (righe AVG): le cifre sono le "
    "sue medie sui run, lette come un run solo; non si danno statistiche sui run";

// Finds the header line. Fails with an Italian message on a list that holds a NUL byte (naming its
// line) and on a list without header line.
IntestazioneLista CercaIntestazioneLista(const ListaRighe& righe);

// Fails with an Italian message naming the line when the text held a NUL byte (which ended it).
void RifiutaNulNellaLista(const ListaRighe& righe);

// An interval as TIMEINT writes it ("0-900"): start and end in seconds.
struct IntervalloLista
{
    std::string testo; // as the list writes it, without margins
    std::string da;    // the texts of its start and end, as written ("." for a decimal point)
    std::string a;
    double inizio = 0;
    double fine = 0;
};

// "0-900" as its two numbers, its texts as written; false for anything else.
bool LeggiIntervallo(std::string_view testo, IntervalloLista& intervallo);

// The program's word for an attribute of a list, with its unit when the list does not say one.
struct ParolaLista
{
    const char* attributo;
    const char* nome;
    const char* unita; // or nullptr
};

// A list's column as the tables head it, with the words of its table: "VEHS(ALL)" gives
// "Veicoli", "VEHS(10)" "Veicoli (10)", "TRAVTM(ALL)" "TdP [s]"; an attribute without a word keeps
// its identifier (in capitals). The unit is unitaDellaLista when not empty, else the word's own.
std::string IntestazioneLeggibile(const std::string& identificatore, const std::string& unitaDellaLista,
                                  const std::vector<ParolaLista>& parole);

// One row of the table as the scan meets it.
struct RigaLista
{
    int riga = -1;                // its index in the lines
    int run = -1;                 // the run's index among ScansioneLista::run(), -1 for an aggregate
    int intervallo = -1;          // the interval's among intervalli(), -1 for an aggregate
    std::string_view testo{};     // the whole line
    std::string_view aggregato{}; // "AVG", "STDDEV", "MIN" or "MAX" as written, empty for a run's row
    // Its first cells, as many as scorri was asked for; ScansioneLista::taglia cuts them all.
    std::vector<std::string_view>* celle = nullptr;
};

class IdentitaLista;

// A list scanned for its layout. The lines must outlive it.
class ScansioneLista
{
  public:
    // Cuts the header's column names (failing beyond kMassimoColonneIntestazione before they are
    // kept) and reads the units from the comment block before it.
    ScansioneLista(const ListaRighe& righe, const IntestazioneLista& intestazione);

    const ListaRighe& righe() const { return *righe_; }
    int rigaIntestazione() const { return rigaIntestazione_; }
    // The columns' identifiers as the header writes them, without margins.
    const std::vector<std::string>& nomi() const { return nomi_; }
    int colonne() const { return static_cast<int>(nomi_.size()); }
    // The column of that identifier (in capitals), letter case of the header ignored; -1 if none.
    int colonna(std::string_view nome) const;
    // Per identifier in capitals, its unit from the description lines ("* TRAVTM(ALL): ... [s]").
    const std::unordered_map<std::string, std::string>& unita() const { return unita_; }

    // Visits every row after the header in the order of the file: comment lines ("*") and blank lines
    // are skipped. Cuts at least the first primeCelle cells of each row (the SIMRUN and TIMEINT
    // cells always). A new run must be a number; a new interval must read as "start-end", run
    // forward and end within kMassimoSecondiLista. Fails with an Italian message naming the line,
    // also on a line beginning with "$", a row with fewer cells than it needs and a cell beyond
    // kMassimaCellaLista; the visitor's own failures pass through. After the last row, fails when
    // the list ends inside a row whose last cell is cut (RifiutaUltimaCellaTagliata; a last aggregate
    // row also by its count of cells) and when it ends before its aggregate rows are complete: the
    // simulator writes after the runs a row of each kind (AVG, STDDEV, MIN, MAX) per interval and
    // object, as many as a run has rows, so a list of runs must have at least one kind, every kind
    // after the first it has, and each with no fewer rows than its longest run (a list cut at a
    // line's end loses them first). A list without runs' rows but with AVG rows is then visited again,
    // its AVG rows as the rows of one run, "AVG" (soloMedie); its other kinds are checked against them.
    void scorri(int primeCelle, const std::function<void(const RigaLista&)>& visita);
    // Whether the list held the simulator's AVG rows and no run of its own, read as one run.
    bool soloMedie() const { return soloMedie_; }

    // Cuts every cell of the row into celle. Fails with the message of ErroreCelle when their
    // number is not the header's; never keeps more than one cell beyond it.
    void taglia(int riga, std::string_view testo, std::vector<std::string_view>& celle) const;
    // "The row has so many cells instead of the header's".
    [[noreturn]] void erroreCelle(int riga, long long celle) const;

    int colonnaRun() const { return colonnaRun_; }
    int colonnaIntervallo() const { return colonnaIntervallo_; }
    // The runs' numbers as written and the intervals, in the order scorri met them, until ordina.
    const std::vector<std::string>& run() const { return run_; }
    const std::vector<IntervalloLista>& intervalli() const { return intervalli_; }
    std::vector<IntervalloLista>& intervalli() { return intervalli_; }
    std::vector<std::string>& run() { return run_; }

    // Sorts the runs by their numbers and the intervals by start and end (never as text); gives for
    // each the new place of the old: run[vecchio] and intervalli[vecchio].
    struct Ordine
    {
        std::vector<int> run;
        std::vector<int> intervalli;
    };
    Ordine ordina();

  private:
    // Fails naming the first cell of the row beyond kMassimaCellaLista, if there is one.
    void rifiutaCellaLunga(int riga, std::string_view testo) const;
    // A new interval of the runs' rows: read, checked and given its index.
    int intervallo(IdentitaLista& intervalli, std::string_view testo, int riga);

    const ListaRighe* righe_;
    int rigaIntestazione_;
    std::vector<std::string> nomi_;
    std::unordered_map<std::string, std::string> unita_;
    int colonnaRun_ = -1;
    int colonnaIntervallo_ = -1;
    std::vector<std::string> run_;
    std::vector<long long> numeriRun_;
    std::vector<IntervalloLista> intervalli_;
    bool soloMedie_ = false;
};

// The identities met so far of one kind (runs, intervals, objects), by their text; the row before
// usually has the same or the next one, so those are tried first. The texts must outlive it.
class IdentitaLista
{
  public:
    // The number of testo, -1 when it is new; then aggiungi gives it the next number.
    int cerca(std::string_view testo);
    int aggiungi(std::string_view testo);

  private:
    std::vector<std::string_view> testi_;
    std::unordered_map<std::string_view, int> numeri_;
    int ultimo_ = -1;
};

// The text in capitals (ASCII letters only).
std::string MaiuscoleLista(std::string_view testo);

// The line's number for a message, from its index.
std::string NumeroRiga(int indice);

// A cell quoted for a message: as written, cut short (with "...") when it is long, so that a damaged
// cell never fills a message.
std::string CellaPerMessaggio(std::string_view testo);

} // namespace marvento
