/*
 * Reads a result-list table whole, all runs at once. The constructor checks that the list's header
 * names the requested table, keeps its column names in capitals, and rejects a repeated name.
 * `indicizza` then walks the data rows through `ScansioneLista`, skipping the simulator's
 * aggregate rows, and gives each row an object told by its key cells. It then fills a flat index
 * of lines laid out run first, then interval, then object, which must have every slot filled
 * exactly once. Around it sit a strict reader for numeric cells, the readable attribute names, and
 * the closing of grids.
 */
#include "lettori/TabellaRisultati.h"

#include "lettori/ImportaLista.h"
#include "testo/Errore.h"
#include "testo/Numeri.h"
#include "testo/Testo.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <string>
#include <unordered_map>

namespace marvento {

namespace {

std::string TraVirgolette(std::string_view testo)
{
    return "\"" + std::string(testo) + "\"";
}

struct RigaDati
{
    int linea;
    int run;
    int intervallo;
    int oggetto;
};

} // namespace

// Trimmed text passes only when every character is a digit, '.', a sign, 'e' or 'E', so "" or
// "1,5" fail before `ProvaDecimale` is tried with '.'.
bool NumeroDellaLista(std::string_view testo, double& valore)
{
    testo = SenzaMargini(testo);
    const auto ammesso = [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
    };
    if (testo.empty() || !std::all_of(testo.begin(), testo.end(), ammesso))
        return false;
    return ProvaDecimale(testo, '.', valore);
}

TabellaRisultati::TabellaRisultati(const ListaRighe& righe, const char* tabella, const char* titolo,
                                   char separatore)
    : righe_(&righe), separatore_(separatore)
{
    const IntestazioneLista intestazione = CercaIntestazioneLista(righe);
    // The message names the other table by its title, or by its identifier when it has no title.
    if (intestazione.tabella != tabella)
        throw Errore(
            "La lista contiene la tabella " +
            CellaPerMessaggio(intestazione.titolo.empty() ? intestazione.tabella : intestazione.titolo) +
            " (riga " + NumeroRiga(intestazione.riga) + ") invece di " + TraVirgolette(titolo));
    rigaIntestazione_ = intestazione.riga;
    scansione_ = std::make_unique<ScansioneLista>(righe, intestazione);
    // Names are kept in capitals so that `colonna` and `unita` can ignore letter case.
    for (const std::string& nome : scansione_->nomi())
        nomi_.push_back(MaiuscoleLista(nome));
    // Each name is searched among the ones before it, so the first repeated column is the one
    // reported.
    for (std::size_t c = 0; c < nomi_.size(); ++c)
        if (std::find(nomi_.begin(), nomi_.begin() + static_cast<long>(c), nomi_[c]) !=
            nomi_.begin() + static_cast<long>(c))
            throw Errore("L'intestazione della lista (riga " + NumeroRiga(rigaIntestazione_) +
                         ") nomina due volte la colonna " + CellaPerMessaggio(nomi_[c]));
}

TabellaRisultati::~TabellaRisultati() = default;

int TabellaRisultati::colonna(std::string_view nome) const
{
    const std::string cercato = MaiuscoleLista(nome);
    const auto trovato = std::find(nomi_.begin(), nomi_.end(), cercato);
    // A missing name gives -1; `richiesta` turns that into a failure naming the column.
    return trovato == nomi_.end() ? -1 : static_cast<int>(trovato - nomi_.begin());
}

int TabellaRisultati::richiesta(std::string_view nome, const char* cosa) const
{
    const int trovata = colonna(nome);
    if (trovata < 0)
        throw Errore("Nell'intestazione della lista (riga " + NumeroRiga(rigaIntestazione_) +
                     ") manca la colonna " + std::string(nome) + " (" + cosa + ")");
    return trovata;
}

std::string TabellaRisultati::unita(int colonna) const
{
    // `colonna` must be a valid index, since `nome` does not check it; a column without a unit in
    // the scan's map gives an empty string.
    const auto trovata = scansione_->unita().find(nome(colonna));
    return trovata == scansione_->unita().end() ? std::string() : trovata->second;
}

void TabellaRisultati::celle(int linea, std::vector<std::string_view>& campi) const
{
    scansione_->taglia(linea, righe_->riga(linea), campi);
}

namespace {

// Copies the interval and puts the run's decimal separator in place of '.' in its start and end
// texts: with ',' a start of "900.0" becomes "900,0".
IntervalloRisultati ConSeparatore(const IntervalloLista& intervallo, char separatore)
{
    IntervalloRisultati nuovo;
    nuovo.testo = intervallo.testo;
    nuovo.da = SostituisciCarattere(intervallo.da, ".", std::string(1, separatore));
    nuovo.a = SostituisciCarattere(intervallo.a, ".", std::string(1, separatore));
    nuovo.inizio = intervallo.inizio;
    nuovo.fine = intervallo.fine;
    return nuovo;
}

} // namespace

void TabellaRisultati::indicizza(const std::vector<int>& chiave, const char* cosa)
{
    IdentitaLista oggetti;
    std::deque<std::string> chiavi; // the identities' texts, which the index views
    std::vector<RigaDati> dati;
    std::string testoOggetto;
    // One past the highest key column, passed to `scorri`: keys {0, 3} give 4.
    int primeCelle = 0;
    for (const int c : chiave)
        primeCelle = std::max(primeCelle, c + 1);
    // The simulator's aggregates are not data; a list of its AVG rows alone comes as one run's rows.
    // The rows of an interval list the objects in the order of their first rows, as written there:
    // a row whose key cells are those of the first row of the object after the last one met is that
    // object, without its key made up and looked up.
    const std::size_t n = chiave.size();
    std::vector<std::string_view> celleOggetti; // object k's key cells as written, at k * n
    int atteso = 0;
    // The row's raw key cells are compared with the cells of the object expected next. Past the
    // last object the expectation wraps to object 0, so the next interval's first row matches
    // without a lookup. With no objects yet the result is false; with no key columns, any row
    // matches once an object exists.
    const auto eAtteso = [&](const std::vector<std::string_view>& celle) {
        if (atteso >= static_cast<int>(primeRighe_.size()))
            atteso = 0;
        if (atteso >= static_cast<int>(primeRighe_.size()))
            return false;
        for (std::size_t j = 0; j < n; ++j)
            if (celle[static_cast<std::size_t>(chiave[j])] !=
                celleOggetti[static_cast<std::size_t>(atteso) * n + j])
                return false;
        return true;
    };
    scansione_->scorri(primeCelle, [&](const RigaLista& riga) {
        if (!riga.aggregato.empty())
            return;
        int oggetto = eAtteso(*riga.celle) ? atteso : -1;
        // When the expected object does not match, the trimmed key cells are joined with '\x1f'
        // and looked up by that text.
        if (oggetto < 0) {
            testoOggetto.clear();
            for (const int c : chiave) {
                testoOggetto.append(SenzaMargini((*riga.celle)[static_cast<std::size_t>(c)]));
                testoOggetto.push_back('\x1f');
            }
            oggetto = oggetti.cerca(testoOggetto);
        }
        // A new object keeps its text, the line of its first row and its raw key cells for the
        // fast match.
        if (oggetto < 0) {
            oggetti_.push_back(testoOggetto);
            // A text of its own for the index, which keeps views: a deque's texts never move.
            chiavi.push_back(testoOggetto);
            oggetto = oggetti.aggiungi(chiavi.back());
            primeRighe_.push_back(riga.riga);
            for (const int c : chiave)
                celleOggetti.push_back((*riga.celle)[static_cast<std::size_t>(c)]);
        }
        // The next row is expected to be the following object.
        atteso = oggetto + 1;
        dati.push_back({riga.riga, riga.run, riga.intervallo, oggetto});
    });
    soloMedie_ = scansione_->soloMedie();
    // `ordina` maps each run and interval number met in the scan to its position in order; the
    // index uses these positions.
    const ScansioneLista::Ordine ordine = scansione_->ordina();
    const std::vector<int>& ordineRun = ordine.run;
    const std::vector<int>& ordineIntervalli = ordine.intervalli;
    run_ = scansione_->run();
    for (const IntervalloLista& intervallo : scansione_->intervalli())
        intervalli_.push_back(ConSeparatore(intervallo, separatore_));
    if (dati.empty())
        throw Errore("La lista non ha righe di dati di un run dopo l'intestazione (riga " +
                     NumeroRiga(rigaIntestazione_) + ")");
    // Intervals are checked in order: one that starts before the previous one ends is an overlap.
    for (std::size_t i = 1; i < intervalli_.size(); ++i)
        if (intervalli_[i].inizio < intervalli_[i - 1].fine)
            throw Errore("Gli intervalli " + TraVirgolette(intervalli_[i - 1].testo) + " e " +
                         TraVirgolette(intervalli_[i].testo) + " della lista si sovrappongono");
    // The line of every run, interval and object, each exactly once.
    const long long R = static_cast<long long>(run_.size());
    const long long I = static_cast<long long>(intervalli_.size());
    const long long O = static_cast<long long>(oggetti_.size());
    // With 2 runs, 4 intervals and 10 objects, 80 rows are expected. More than 1024 slots above
    // the rows read, or above `kMassimoCelleLista`, fails before the index is allocated.
    const long long attese = R * I * O;
    const std::string tutte = std::string("ogni run ha una riga per ogni intervallo e ") + cosa;
    if (attese > static_cast<long long>(dati.size()) + 1024 || attese > kMassimoCelleLista)
        throw Errore("La lista ha " + std::to_string(dati.size()) + " righe di dati invece di " +
                     std::to_string(attese) + " (" + tutte + ")");
    indice_.assign(static_cast<std::size_t>(attese), -1);
    for (const RigaDati& dato : dati) {
        // This is the same layout as `linea`: run position 1, interval 2 and object 3, with I = 4
        // and O = 10, give slot (1 * 4 + 2) * 10 + 3 = 63.
        int& posto = indice_[static_cast<std::size_t>(
            (static_cast<long long>(ordineRun[static_cast<std::size_t>(dato.run)]) * I +
             ordineIntervalli[static_cast<std::size_t>(dato.intervallo)]) *
                O +
            dato.oggetto)];
        // A slot that already holds a line means two rows share run, interval and object.
        if (posto >= 0)
            throw Errore("La riga " + NumeroRiga(dato.linea) + " ripete il run, l'intervallo e il " + cosa +
                         " della riga " + NumeroRiga(posto));
        posto = dato.linea;
    }
    const auto mancante = std::find(indice_.begin(), indice_.end(), -1);
    if (mancante != indice_.end()) {
        // The first empty slot is decoded back: 63 gives run 63 / 40 = 1, interval 63 / 10 % 4 = 2
        // and object 63 % 10 = 3. The object's '\x1f' separators turn into spaces for the message.
        const long long k = mancante - indice_.begin();
        std::string oggetto = oggetti_[static_cast<std::size_t>(k % O)];
        std::replace(oggetto.begin(), oggetto.end(), '\x1f', ' ');
        throw Errore(
            "Nella lista manca la riga del run " + run_[static_cast<std::size_t>(k / (I * O))] +
            ", intervallo " + intervalli_[static_cast<std::size_t>(k / O % I)].testo +
            (chiave.empty() ? std::string()
                            : ", " + std::string(cosa) + " " + CellaPerMessaggio(SenzaMargini(oggetto))) +
            " (" + tutte + "; le righe di dati finiscono alla riga " + NumeroRiga(dati.back().linea) + ")");
    }
}

namespace {

// The program's words for the attributes of the tables read whole.
const std::vector<ParolaLista> kParole = {
    {"VEHS", "Veicoli", nullptr},
    {"PERS", "Persone", nullptr},
    {"VEHDELAY", "Ritardo", "s"},
    {"PERSDELAY", "Ritardo persone", "s"},
    {"STOPDELAY", "Ritardo fermo", "s"},
    {"STOPS", "Fermate", nullptr},
    {"QLEN", "Coda media", nullptr},
    {"QLENMAX", "Coda max", nullptr},
    {"QSTOPS", "Fermate in coda", nullptr},
    {"LOS", "LOS simulatore", nullptr},
    {"LOSVAL", "LOS simulatore (1-6)", nullptr},
    {"DELAYAVG", "Ritardo medio", "s"},
    {"STOPSAVG", "Fermate medie", nullptr},
    {"SPEEDAVG", "Velocita' media", nullptr},
    {"DELAYSTOPAVG", "Ritardo fermo medio", "s"},
    {"DISTTOT", "Distanza totale", nullptr},
    {"TRAVTMTOT", "Tempo di viaggio totale", "s"},
    {"DELAYTOT", "Ritardo totale", "s"},
    {"STOPSTOT", "Fermate totali", nullptr},
    {"DELAYSTOPTOT", "Ritardo fermo totale", "s"},
    {"VEHACT", "Veicoli attivi", nullptr},
    {"VEHARR", "Veicoli arrivati", nullptr},
    {"DELAYLATENT", "Ritardo latente", "s"},
    {"DEMANDLATENT", "Domanda latente", nullptr},
};

} // namespace

std::string NomeAttributo(const TabellaRisultati& tabella, int colonna)
{
    // The column's name and unit are turned into words through `kParole`; a name without an entry
    // stays as the identifier.
    return IntestazioneLeggibile(tabella.nome(colonna), tabella.unita(colonna), kParole);
}

void ChiudiGriglie(const TabellaRisultati& tabella, int run, Griglie& griglie)
{
    // The note is set only when the list held nothing but the simulator's means.
    griglie.celleVuoteSenzaVeicoli = true;
    griglie.numeroRun = run;
    if (tabella.soloMedie())
        griglie.nota = kNotaSoloMedie;
}

} // namespace marvento
