/*
 * Reads the layout shared by every table of a result list. CercaIntestazioneLista finds the "$"
 * header line; the ScansioneLista constructor cuts its column names and takes the units from the
 * "*" description lines above it; scorri then walks the data rows. scorri tells a run's row from
 * an aggregate row by the SIMRUN cell and numbers each run and interval in the order met through
 * IdentitaLista. At the end of the file it checks for a cut last cell and for incomplete
 * aggregates. ordina, called after scorri, sorts run_, numeriRun_ and intervalli_ together and
 * returns old-to-new maps, which callers need to remap the indices they collected.
 */
#include "lettori/ScansioneLista.h"

#include "testo/Errore.h"
#include "testo/Numeri.h"
#include "testo/Testo.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>

namespace marvento {

// Only 'a'..'z' change, so other bytes (such as UTF-8 sequences) pass through unchanged and the
// result does not depend on the locale, as toupper's would.
std::string MaiuscoleLista(std::string_view testo)
{
    std::string risultato(testo);
    for (char& c : risultato)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return risultato;
}

std::string NumeroRiga(int indice)
{
    // Widened before adding 1 so that the largest int index cannot overflow: index 0 gives "1".
    return std::to_string(static_cast<long long>(indice) + 1);
}

std::string CellaPerMessaggio(std::string_view testo)
{
    // The opening quote is added here; the two texts given to TestoAccorciato close the quote, the
    // first with "..." when the cell is shortened.
    return "\"" + TestoAccorciato(testo, "...\"", "\"");
}

namespace {

// The simulator's aggregates over runs, written after the runs' rows.
constexpr const char* kAggregati[] = {"AVG", "STDDEV", "MIN", "MAX"};

// The text after a row's last ";", without margins.
std::string_view UltimaCella(std::string_view riga)
{
    // A row without ";" is a single cell, so the whole row is taken.
    const std::size_t separatore = riga.rfind(';');
    return SenzaMargini(separatore == std::string_view::npos ? riga : riga.substr(separatore + 1));
}

// The digits after the point of a decimal as the simulator writes it ("56.12": 2); 0 for an integer,
// -1 for any other text.
int Decimali(std::string_view cella)
{
    // The sign is dropped so that "-56.12" counts like "56.12". Traces: "56.12" gives 2, "56" and
    // "5." give 0 (an empty decimal part passes cifre), ".5" and "1e5" give -1.
    if (!cella.empty() && (cella[0] == '-' || cella[0] == '+'))
        cella.remove_prefix(1);
    const std::size_t punto = cella.find('.');
    const std::string_view intera = cella.substr(0, punto);
    const std::string_view decimali =
        punto == std::string_view::npos ? std::string_view() : cella.substr(punto + 1);
    const auto cifre = [](std::string_view testo) {
        return std::all_of(testo.begin(), testo.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (intera.empty() || !cifre(intera) || !cifre(decimali))
        return -1;
    return static_cast<int>(decimali.size());
}

bool Bianca(std::string_view riga)
{
    return SenzaMargini(riga).empty();
}

[[noreturn]] void ErroreCellaLunga(int riga, std::size_t byte, const std::string& dove)
{
    throw Errore("Alla riga " + NumeroRiga(riga) + " della lista " + dove + " e' lunga " +
                 std::to_string(byte) + " byte (al massimo " + std::to_string(kMassimaCellaLista) +
                 "): la lista e' danneggiata");
}

// Cuts riga at ";" into campi, which it refills: the first `quanti` cells at most. Plain cells, no
// quotes in these files; a byte at a time, as the cells are shorter than a search call is worth.
void Taglia(std::string_view riga, std::vector<std::string_view>& campi, std::size_t quanti)
{
    // Cleared first so that callers can reuse one vector. Returning at the ";" that completes
    // `quanti` cells drops the rest of the row: "a;b;c" with quanti 2 gives "a","b", while "a;b;"
    // with quanti 3 gives "a","b","".
    campi.clear();
    const char* inizio = riga.data();
    const char* const fine = inizio + riga.size();
    for (const char* p = inizio; p != fine; ++p)
        if (*p == ';') {
            campi.emplace_back(inizio, static_cast<std::size_t>(p - inizio));
            if (campi.size() == quanti)
                return;
            inizio = p + 1;
        }
    campi.emplace_back(inizio, static_cast<std::size_t>(fine - inizio));
}

// Per column identifier, its unit from the description lines ("* TRAVTM(ALL): ... [s]").
std::unordered_map<std::string, std::string> Unita(const ListaRighe& righe, int rigaIntestazione)
{
    std::unordered_map<std::string, std::string> unita;
    // Only lines above the header count. A later line with the same key overwrites an earlier one.
    for (int r = 0; r < rigaIntestazione; ++r) {
        const std::string_view riga = SenzaMargini(righe.riga(r));
        if (!IniziaCon(riga, "*") || riga.empty() || riga.back() != ']')
            continue;
        const std::size_t duePunti = riga.find(':');
        const std::size_t aperta = riga.rfind('[');
        // A "[" before the ":" belongs to the identifier, not to a unit, so that line is skipped.
        if (duePunti == std::string_view::npos || aperta == std::string_view::npos || aperta < duePunti)
            continue;
        // The length is checked only after the cheap filters, so a long line that is not a
        // description passes.
        if (riga.size() > kMassimaCellaLista)
            ErroreCellaLunga(r, riga.size(), "la descrizione di una colonna");
        // The key is the trimmed, upper-cased text between "*" and ":"; the unit is the text
        // inside the last brackets. For example, "* TRAVTM(ALL): Travel time [s]" gives
        // TRAVTM(ALL) → s.
        unita[MaiuscoleLista(SenzaMargini(riga.substr(1, duePunti - 1)))] =
            std::string(riga.substr(aperta + 1, riga.size() - aperta - 2));
    }
    return unita;
}

IntervalloLista NuovoIntervallo(std::string_view testo, int riga)
{
    IntervalloLista nuovo;
    const std::string inizio =
        "Alla riga " + NumeroRiga(riga) + " l'intervallo (TIMEINT) " + CellaPerMessaggio(testo);
    if (!LeggiIntervallo(testo, nuovo))
        throw Errore(inizio + " non e' nella forma inizio-fine in secondi, come 0-900");
    // This also refuses equal ends, such as "900-900", and backward ones, such as "900-0".
    if (!(nuovo.inizio < nuovo.fine))
        throw Errore(inizio + " non va avanti: la fine deve venire dopo l'inizio");
    if (nuovo.fine > kMassimoSecondiLista)
        throw Errore(inizio + " finisce oltre un anno di simulazione (31536000 s)");
    return nuovo;
}

constexpr std::size_t kTipiAggregati = std::size(kAggregati);

// The kind of the simulator's aggregate, its index in kAggregati; -1 for a run's number or another text.
int Aggregato(std::string_view run)
{
    // Most rows start with a digit, which settles the kind without making an upper-case copy. An
    // empty cell also returns -1 and is then refused by NumeroRun.
    if (run.empty() || (run[0] >= '0' && run[0] <= '9'))
        return -1; // a run's number, as most rows have
    // Matched without regard to case, so "avg" is AVG.
    const std::string testo = MaiuscoleLista(run);
    for (std::size_t k = 0; k < kTipiAggregati; ++k)
        if (testo == kAggregati[k])
            return static_cast<int>(k);
    return -1;
}

// The last cell of the latest data row before ultima, after the header line prima, that is of the
// same kind as ultima's (a run's row, or the same aggregate's) and has it filled; empty when none.
// A kind's columns keep their decimals, so that cell tells how many a whole last cell has.
std::string_view UltimaPienaPrima(const ListaRighe& righe, int prima, int ultima, int colonnaRun)
{
    std::vector<std::string_view> campi;
    // Only the cells up to SIMRUN are cut; scorri already refused any row that has fewer.
    const auto tipo = [&](std::string_view riga) { // every data row has its run's cell: it was scanned
        Taglia(riga, campi, static_cast<std::size_t>(colonnaRun) + 1);
        return Aggregato(SenzaMargini(campi[static_cast<std::size_t>(colonnaRun)]));
    };
    const int tipoUltima = tipo(righe.riga(ultima));
    // Walks back from the last row and stops before the header index, skipping the same comment
    // and blank lines that scorri skips.
    for (int r = ultima - 1; r > prima; --r) {
        const std::string_view riga = righe.riga(r);
        if ((!riga.empty() && riga[0] == '*') || Bianca(riga))
            continue;
        const std::string_view cella = UltimaCella(riga);
        // A row of another kind does not count. If the last row is MAX, an earlier run row's
        // "56.12" is passed over until an earlier MAX row with a filled last cell is found.
        if (!cella.empty() && tipo(riga) == tipoUltima)
            return cella;
    }
    return {};
}

// "AVG", "AVG e MIN", "STDDEV, MIN e MAX".
std::string Elenco(const std::vector<const char*>& voci)
{
    std::string testo;
    for (std::size_t i = 0; i < voci.size(); ++i)
        testo += (i == 0 ? "" : i + 1 == voci.size() ? " e " : ", ") + std::string(voci[i]);
    return testo;
}

// "1 riga", "12 righe".
std::string Righe(long long n)
{
    return std::to_string(n) + (n == 1 ? " riga" : " righe");
}

// Fails when the list ends (its last data row at index ultima) before the aggregate rows are complete:
// runs without any, a kind missing after one that is present, a kind with fewer rows than the first
// kind present (righeRun: each run's rows, run its number, in the order met). The kinds are measured
// by one another, not by the runs: a cut only takes the end of a list, and the simulator need not
// write an aggregate for every row of a run. A list without runs is measured by its AVG rows, which
// are its data.
void RifiutaAggregatiIncompleti(const std::vector<long long>& righeRun, const std::vector<std::string>& run,
                                const std::array<long long, kTipiAggregati>& aggregati, int ultima)
{
    const bool conRun = !righeRun.empty();
    if (!conRun && aggregati[0] == 0)
        return; // no data row: the readers say so
    // With runs, the kinds are measured from the first one present. Without runs, AVG rows are the
    // data, so the check starts at STDDEV.
    std::size_t primo = conRun ? 0 : 1;
    while (primo < kTipiAggregati && aggregati[primo] == 0)
        ++primo;
    // Only lists with runs reach this with all four counts zero; starting at 0 lists all four
    // kinds as missing.
    if (primo == kTipiAggregati && conRun)
        primo = 0; // no aggregate at all: every kind is missing
    const std::size_t misura = conRun ? primo : 0;
    // Trace with runs and counts {10,10,10,6}: primo 0, attese 10, and MAX is short by 4. With
    // {0,0,5,5}, the check starts at MIN and AVG and STDDEV are not asked for. Without runs and
    // with {10,0,0,0}, primo reaches 4 and nothing fails.
    const long long attese = aggregati[misura];
    std::vector<const char*> mancanti;
    std::string corte;
    for (std::size_t k = primo; k < kTipiAggregati; ++k)
        if (aggregati[k] == 0)
            mancanti.push_back(kAggregati[k]);
        else if (aggregati[k] < attese && corte.empty())
            corte = " con " + Righe(aggregati[k]) + " " + kAggregati[k] + " invece di " +
                    std::to_string(attese) + ", quante sono le righe " + kAggregati[misura];
    if (mancanti.empty() && corte.empty())
        return;
    std::string messaggio = "La lista finisce alla riga " + NumeroRiga(ultima) + corte;
    if (!mancanti.empty())
        messaggio += std::string(corte.empty() ? "" : ",") + " senza le righe " + Elenco(mancanti) +
                     ", che il simulatore scrive dopo i run";
    const long long piuLungo = conRun ? *std::max_element(righeRun.begin(), righeRun.end()) : 0;
    // All four kinds can be missing only with runs, since without runs the check starts at 1, so
    // back() has a run. If righeRun is {12,12,7}, the message adds that the last run has 7 rows
    // instead of 12.
    if (mancanti.size() == kTipiAggregati && righeRun.back() < piuLungo)
        messaggio += " (il run " + run.back() + ", l'ultimo, ha " + Righe(righeRun.back()) + " invece di " +
                     std::to_string(piuLungo) + ")";
    throw Errore(messaggio + ": la lista e' tagliata");
}

// A new run: its number, which must read.
long long NumeroRun(std::string_view testo, int riga)
{
    // At most 9 digits and no sign, so stoll always reads the text and cannot overflow.
    if (testo.empty() || testo.size() > 9 || testo.find_first_not_of("0123456789") != std::string_view::npos)
        throw Errore("Alla riga " + NumeroRiga(riga) + " il run (SIMRUN) " + CellaPerMessaggio(testo) +
                     " non e' un numero di run ne' AVG, STDDEV, MIN o MAX");
    return std::stoll(std::string(testo));
}

// The positions that sort the items: nuovo[vecchio].
template <typename Minore> std::vector<int> Posti(std::size_t n, Minore minore)
{
    // Sorts indices, then inverts them into old→new places. Keys {30,10,20} give ordine {1,2,0}
    // and nuovo {2,0,1}. The stable sort keeps equal keys in the order they were met.
    std::vector<int> ordine(n);
    for (std::size_t i = 0; i < n; ++i)
        ordine[i] = static_cast<int>(i);
    std::stable_sort(ordine.begin(), ordine.end(), minore);
    std::vector<int> nuovo(n);
    for (std::size_t i = 0; i < n; ++i)
        nuovo[static_cast<std::size_t>(ordine[i])] = static_cast<int>(i);
    return nuovo;
}

template <typename T> void Riordina(std::vector<T>& elementi, const std::vector<int>& nuovo)
{
    // nuovo must be a permutation of the same size; element i moves to place nuovo[i].
    std::vector<T> ordinati(elementi.size());
    for (std::size_t i = 0; i < elementi.size(); ++i)
        ordinati[static_cast<std::size_t>(nuovo[i])] = std::move(elementi[i]);
    elementi = std::move(ordinati);
}

} // namespace

bool LeggiIntervallo(std::string_view testo, IntervalloLista& intervallo)
{
    testo = SenzaMargini(testo);
    // The search starts at 1 so that a leading sign is not taken as the separator; "-5-10" is then
    // refused because "-5" is not all digits.
    const std::size_t trattino = testo.find('-', 1);
    if (testo.empty() || trattino == std::string_view::npos)
        return false;
    const std::string_view da = SenzaMargini(testo.substr(0, trattino));
    const std::string_view a = SenzaMargini(testo.substr(trattino + 1));
    // Digits with at most one point, and not "." alone: "0-900" and "0 - 900" both read, while
    // "900-" does not.
    auto numero = [](std::string_view t) {
        return !t.empty() && t.find_first_not_of("0123456789.") == std::string_view::npos &&
               std::count(t.begin(), t.end(), '.') <= 1 && t != ".";
    };
    if (!numero(da) || !numero(a) || !ProvaDecimale(da, '.', intervallo.inizio) ||
        !ProvaDecimale(a, '.', intervallo.fine))
        return false;
    // The texts are set only after both numbers have read.
    intervallo.testo = std::string(testo);
    intervallo.da = std::string(da);
    intervallo.a = std::string(a);
    return true;
}

int IdentitaLista::cerca(std::string_view testo)
{
    // Consecutive rows usually repeat the last identity or move to the next one, so those two are
    // tried before the hash lookup. A miss returns -1 and leaves ultimo_ unchanged.
    if (ultimo_ >= 0 && UgualiBrevi(testi_[static_cast<std::size_t>(ultimo_)], testo))
        return ultimo_;
    const int prossimo = ultimo_ + 1;
    if (prossimo < static_cast<int>(testi_.size()) &&
        UgualiBrevi(testi_[static_cast<std::size_t>(prossimo)], testo))
        return ultimo_ = prossimo;
    const auto trovato = numeri_.find(testo);
    return trovato == numeri_.end() ? -1 : (ultimo_ = trovato->second);
}

int IdentitaLista::aggiungi(std::string_view testo)
{
    // Duplicates are not checked; callers call this only after cerca returned -1. The view must
    // stay valid while the object is used.
    ultimo_ = static_cast<int>(testi_.size());
    testi_.push_back(testo);
    numeri_.emplace(testo, ultimo_);
    return ultimo_;
}

void RifiutaUltimaCellaTagliata(const ListaRighe& righe, int ultima, std::string_view ultimaPiena,
                                int colonne)
{
    const std::string_view riga = righe.riga(ultima);
    // Only a row with the header's count of cells is judged here; other counts are reported by
    // their count elsewhere.
    if (std::count(riga.begin(), riga.end(), ';') + 1 != colonne)
        return;
    const std::string_view cella = UltimaCella(riga);
    const int decimali = Decimali(ultimaPiena);
    // Nothing to compare when the earlier cell is an integer or not a decimal. With ultimaPiena
    // "56.12", a last cell "56.1" or "56" throws, and so does a non-decimal cell such as "abc" (it
    // gives -1).
    if (cella.empty() || decimali <= 0 || Decimali(cella) >= decimali)
        return;
    throw Errore("La riga " + NumeroRiga(ultima) +
                 ", l'ultima della lista, finisce senza andare a capo con " + CellaPerMessaggio(cella) +
                 ", mentre le righe prima hanno " + std::to_string(decimali) + " decimali (" +
                 CellaPerMessaggio(ultimaPiena) + "): la lista e' tagliata");
}

void RifiutaNulNellaLista(const ListaRighe& righe)
{
    // rigaDelNul is negative when no NUL byte was found.
    if (righe.rigaDelNul() >= 0)
        throw Errore("La riga " + NumeroRiga(righe.rigaDelNul()) +
                     " della lista contiene un byte NUL (codice 0), che nessuna lista di testo contiene: "
                     "il file e' danneggiato");
}

IntestazioneLista CercaIntestazioneLista(const ListaRighe& righe)
{
    // The NUL check comes first, because a NUL byte ended the text and the header may lie beyond
    // it.
    RifiutaNulNellaLista(righe);
    IntestazioneLista trovata;
    for (int r = 0; r < righe.conteggio(); ++r) {
        const std::string_view riga = righe.riga(r);
        if (IniziaCon(riga, "* Table:")) {
            if (riga.size() > kMassimaCellaLista)
                ErroreCellaLunga(r, riga.size(), "il titolo della tabella");
            // 8 is the length of "* Table:". A later title line replaces an earlier one.
            trovata.titolo = std::string(SenzaMargini(riga.substr(8)));
        }
        if (!IniziaCon(riga, "$"))
            continue;
        const std::size_t duePunti = riga.find(':');
        // A "$" line without ":" is not a header; the search goes on.
        if (duePunti == std::string_view::npos)
            continue;
        // Only the table's name is measured here; the column names are measured by the
        // constructor.
        if (duePunti > kMassimaCellaLista)
            ErroreCellaLunga(r, duePunti, "il nome della tabella");
        trovata.riga = r;
        // "$MOVEMENTEVALUATION:SIMRUN;..." gives "MOVEMENTEVALUATION"; nomi stays a view into the
        // line.
        trovata.tabella = MaiuscoleLista(SenzaMargini(riga.substr(1, duePunti - 1)));
        trovata.nomi = riga.substr(duePunti + 1);
        return trovata;
    }
    throw Errore("La lista non contiene la riga di intestazione della tabella (una riga che inizia con "
                 "\"$\" e nomina la tabella prima di \":\"): non e' una lista di risultati del simulatore");
}

void ScansioneLista::rifiutaCellaLunga(int r, std::string_view riga) const
{
    // Walked rather than cut: a long row may hold millions of cells.
    std::size_t inizio = 0;
    // The loop runs while inizio <= size, so the empty cell after a trailing ";" is visited too. A
    // missing ";" makes fine the row's end.
    for (std::size_t c = 0; inizio <= riga.size(); ++c) {
        const std::size_t fine = std::min(riga.find(';', inizio), riga.size());
        if (fine - inizio > kMassimaCellaLista)
            ErroreCellaLunga(r, fine - inizio,
                             c < nomi_.size() ? "la cella di " + nomi_[c]
                                              : "la cella " + std::to_string(c + 1));
        inizio = fine + 1;
    }
}

ScansioneLista::ScansioneLista(const ListaRighe& righe, const IntestazioneLista& intestazione)
    : righe_(&righe), rigaIntestazione_(intestazione.riga)
{
    const std::string_view testo = intestazione.nomi;
    // Counted before anything is cut, so a huge header is refused before any vector grows.
    const long long colonne = static_cast<long long>(std::count(testo.begin(), testo.end(), ';')) + 1;
    if (colonne > kMassimoColonneIntestazione)
        throw Errore("L'intestazione della lista (riga " + NumeroRiga(rigaIntestazione_) + ") ha " +
                     std::to_string(colonne) + " colonne (al massimo " +
                     std::to_string(kMassimoColonneIntestazione) + "): la lista e' danneggiata");
    std::vector<std::string_view> campi;
    // Asks for exactly as many cells as were counted, so every name is kept.
    Taglia(testo, campi, static_cast<std::size_t>(colonne));
    nomi_.reserve(campi.size());
    for (const std::string_view campo : campi) {
        if (campo.size() > kMassimaCellaLista)
            ErroreCellaLunga(rigaIntestazione_, campo.size(),
                             "il nome della colonna " + std::to_string(nomi_.size() + 1));
        nomi_.emplace_back(SenzaMargini(campo));
    }
    unita_ = Unita(righe, rigaIntestazione_);
    auto richiesta = [&](const char* nome, const char* cosa) {
        const int trovata = colonna(nome);
        if (trovata < 0)
            throw Errore("L'intestazione della lista (riga " + NumeroRiga(rigaIntestazione_) +
                         ") non ha la colonna " + nome + " (" + cosa + "), che serve alla lettura");
        return trovata;
    };
    // Both columns are required and found without regard to case. Their positions feed scorri's
    // cutting.
    colonnaRun_ = richiesta("SIMRUN", "il run");
    colonnaIntervallo_ = richiesta("TIMEINT", "l'intervallo");
}

int ScansioneLista::colonna(std::string_view nome) const
{
    // A linear search that upper-cases each name on every call. With duplicate names, the first
    // one wins.
    for (std::size_t c = 0; c < nomi_.size(); ++c)
        if (MaiuscoleLista(nomi_[c]) == nome)
            return static_cast<int>(c);
    return -1;
}

void ScansioneLista::erroreCelle(int riga, long long celle) const
{
    throw Errore("La riga " + NumeroRiga(riga) + " ha " + std::to_string(celle) + " celle invece delle " +
                 std::to_string(nomi_.size()) + " dell'intestazione (riga " + NumeroRiga(rigaIntestazione_) +
                 "): la riga e' incompleta o la lista e' tagliata");
}

void ScansioneLista::taglia(int riga, std::string_view testo, std::vector<std::string_view>& celle) const
{
    // One cell beyond the header's tells a row too long; the others are only counted.
    Taglia(testo, celle, nomi_.size() + 1);
    if (celle.size() > nomi_.size())
        erroreCelle(riga, static_cast<long long>(std::count(testo.begin(), testo.end(), ';')) + 1);
    if (celle.size() != nomi_.size())
        erroreCelle(riga, static_cast<long long>(celle.size()));
}

int ScansioneLista::intervallo(IdentitaLista& intervalli, std::string_view testo, int riga)
{
    // A new text is read and checked by NuovoIntervallo before aggiungi, so a refused interval is
    // never numbered. intervalli_ and the IdentitaLista grow together and share the numbering.
    int numero = intervalli.cerca(testo);
    if (numero < 0) {
        intervalli_.push_back(NuovoIntervallo(testo, riga));
        numero = intervalli.aggiungi(testo);
    }
    return numero;
}

void ScansioneLista::scorri(int primeCelle, const std::function<void(const RigaLista&)>& visita)
{
    // The identities are local to one pass and are views into the lines.
    IdentitaLista run;
    IdentitaLista intervalli;
    std::vector<std::string_view> campi;
    // Enough cells to reach SIMRUN and TIMEINT even when the caller asks for fewer.
    const std::size_t prime =
        static_cast<std::size_t>(std::max({primeCelle, colonnaRun_ + 1, colonnaIntervallo_ + 1}));
    const std::string_view intestazione = righe_->riga(rigaIntestazione_);
    int ultima = -1;                                   // the last data row met
    std::vector<long long> righeRun;                   // per run, as met
    std::array<long long, kTipiAggregati> aggregati{}; // per kind
    std::vector<int> medie;                            // the AVG rows met before any run's row
    for (int r = rigaIntestazione_ + 1; r < righe_->conteggio(); ++r) {
        const std::string_view riga = righe_->riga(r);
        // Any later "$" line is refused; an exact repeat of the header gets its own wording.
        if (!riga.empty() && riga[0] == '$')
            throw Errore(std::string("La riga ") + NumeroRiga(r) +
                         (riga == intestazione
                              ? " ripete la riga di intestazione"
                              : " inizia con \"$\" come una riga di intestazione, dopo quella") +
                         " della lista (riga " + NumeroRiga(rigaIntestazione_) +
                         "): una lista ha una tabella sola, e le sue righe non si interrompono");
        if ((!riga.empty() && riga[0] == '*') || Bianca(riga))
            continue;
        // Only a row longer than the limit can hold an over-long cell, so the others are not
        // walked.
        if (riga.size() > kMassimaCellaLista)
            rifiutaCellaLunga(r, riga);
        Taglia(riga, campi, prime);
        if (campi.size() < prime)
            erroreCelle(r, static_cast<long long>(std::count(riga.begin(), riga.end(), ';')) + 1);
        ultima = r;
        RigaLista dato;
        dato.riga = r;
        dato.testo = riga;
        // Points at campi, which the next row overwrites, so the cells are valid only during the
        // visit.
        dato.celle = &campi;
        const std::string_view testoRun = SenzaMargini(campi[static_cast<std::size_t>(colonnaRun_)]);
        const int aggregato = Aggregato(testoRun);
        // Aggregate rows are counted and visited with run and interval left at -1; their intervals
        // are not registered.
        if (aggregato >= 0) {
            ++aggregati[static_cast<std::size_t>(aggregato)];
            // AVG rows met before any run's row are kept for the AVG-only pass. If runs turn up
            // later, these rows are not used.
            if (aggregato == 0 && run_.empty())
                medie.push_back(r);
            dato.aggregato = testoRun;
            visita(dato);
            continue;
        }
        dato.run = run.cerca(testoRun);
        if (dato.run < 0) {
            // The number is parsed before the run is registered, so a bad SIMRUN cell leaves no
            // entry behind. run_, numeriRun_ and righeRun stay aligned by index.
            numeriRun_.push_back(NumeroRun(testoRun, r));
            dato.run = run.aggiungi(testoRun);
            run_.emplace_back(testoRun);
            righeRun.push_back(0);
        }
        ++righeRun[static_cast<std::size_t>(dato.run)];
        dato.intervallo = intervallo(intervalli, campi[static_cast<std::size_t>(colonnaIntervallo_)], r);
        visita(dato);
    }
    // Only an unterminated last line at the very end of the file can be cut.
    if (ultima >= 0 && ultima == righe_->conteggio() - 1 && !righe_->ultimaRigaChiusa()) {
        // Counted here: an aggregate row is never counted by a reader.
        const std::string_view riga = righe_->riga(ultima);
        const long long celle = static_cast<long long>(std::count(riga.begin(), riga.end(), ';')) + 1;
        // Counted here because aggregate rows reach no reader's taglia.
        if (celle != colonne())
            erroreCelle(ultima, celle);
        RifiutaUltimaCellaTagliata(
            *righe_, ultima, UltimaPienaPrima(*righe_, rigaIntestazione_, ultima, colonnaRun_), colonne());
    }
    // Runs after the cut check, so that a cut cell is named exactly before the aggregate counts
    // are judged.
    RifiutaAggregatiIncompleti(righeRun, run_, aggregati, ultima);
    if (!run_.empty() || medie.empty())
        return;
    // Only the simulator's means: its AVG rows are the rows of one run.
    soloMedie_ = true;
    // Run "AVG" with number 0. In this second pass the visitor sees each AVG row again, this time
    // as a row of run 0, after having met it as an aggregate.
    run_.emplace_back("AVG");
    numeriRun_.push_back(0);
    for (const int r : medie) {
        const std::string_view riga = righe_->riga(r);
        // Cut again because campi holds the last row of the first pass.
        Taglia(riga, campi, prime);
        RigaLista dato;
        dato.riga = r;
        dato.run = 0;
        dato.testo = riga;
        dato.celle = &campi;
        dato.intervallo = intervallo(intervalli, campi[static_cast<std::size_t>(colonnaIntervallo_)], r);
        visita(dato);
    }
}

ScansioneLista::Ordine ScansioneLista::ordina()
{
    Ordine ordine;
    // Sorted by number, never as text; runs with equal numbers but different texts keep the order
    // they were met in.
    ordine.run = Posti(run_.size(), [&](int a, int b) {
        return numeriRun_[static_cast<std::size_t>(a)] < numeriRun_[static_cast<std::size_t>(b)];
    });
    // Sorted numerically by start, then by end: "900-1800" comes before "1800-2700", although
    // "1800" sorts first as text.
    ordine.intervalli = Posti(intervalli_.size(), [&](int a, int b) {
        const IntervalloLista& x = intervalli_[static_cast<std::size_t>(a)];
        const IntervalloLista& y = intervalli_[static_cast<std::size_t>(b)];
        return x.inizio < y.inizio || (x.inizio == y.inizio && x.fine < y.fine);
    });
    Riordina(run_, ordine.run);
    // numeriRun_ is permuted by hand with the same map as run_, so that both stay aligned.
    std::vector<long long> numeri(numeriRun_.size());
    for (std::size_t i = 0; i < numeri.size(); ++i)
        numeri[static_cast<std::size_t>(ordine.run[i])] = numeriRun_[i];
    numeriRun_ = std::move(numeri);
    Riordina(intervalli_, ordine.intervalli);
    return ordine;
}

std::string IntestazioneLeggibile(const std::string& identificatore, const std::string& unitaDellaLista,
                                  const std::vector<ParolaLista>& parole)
{
    const std::size_t aperta = identificatore.find('(');
    // With no parenthesis, npos takes the whole identifier as the attribute.
    const std::string attributo = identificatore.substr(0, aperta);
    std::string classe;
    // A class is taken only when the identifier ends with ")": "VEHS(10)" gives VEHS and 10.
    if (aperta != std::string::npos && identificatore.back() == ')')
        classe = identificatore.substr(aperta + 1, identificatore.size() - aperta - 2);
    std::string testo = identificatore;
    const char* unitaPropria = nullptr;
    for (const ParolaLista& parola : parole)
        if (attributo == parola.attributo && (aperta == std::string::npos || !classe.empty())) {
            testo = parola.nome;
            if (!classe.empty() && classe != "ALL")
                testo += " (" + classe + ")";
            unitaPropria = parola.unita;
        }
    // The list's own unit is preferred over the word's.
    if (!unitaDellaLista.empty())
        return testo + " [" + unitaDellaLista + "]";
    return unitaPropria != nullptr ? testo + " [" + unitaPropria + "]" : testo;
}

} // namespace marvento
