#include "lettori/TabellaRisultati.h"

#include "lettori/ImportaLista.h"
#include "testo/Errore.h"
#include "testo/Numeri.h"
#include "testo/Testo.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_map>

namespace marvento {

namespace {

std::string Maiuscole(std::string_view testo)
{
    std::string risultato(testo);
    for (char& c : risultato)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return risultato;
}

std::string TraVirgolette(std::string_view testo)
{
    return "\"" + std::string(testo) + "\"";
}

bool Aggregato(std::string_view testo)
{
    return testo == "AVG" || testo == "STDDEV" || testo == "MIN" || testo == "MAX";
}

bool Bianca(std::string_view riga)
{
    return riga.find_first_not_of(" \t\r") == std::string_view::npos;
}

// "0-900" as its two numbers, false for anything else.
bool LeggiIntervallo(std::string_view testo, char separatore, IntervalloRisultati& intervallo)
{
    testo = SenzaMargini(testo);
    const std::size_t trattino = testo.find('-', 1);
    if (testo.empty() || trattino == std::string_view::npos)
        return false;
    const std::string_view da = SenzaMargini(testo.substr(0, trattino));
    const std::string_view a = SenzaMargini(testo.substr(trattino + 1));
    auto numero = [](std::string_view t) {
        return !t.empty() && t.find_first_not_of("0123456789.") == std::string_view::npos &&
               std::count(t.begin(), t.end(), '.') <= 1 && t != ".";
    };
    if (!numero(da) || !numero(a) || !ProvaDecimale(da, '.', intervallo.inizio) ||
        !ProvaDecimale(a, '.', intervallo.fine))
        return false;
    intervallo.testo = std::string(testo);
    intervallo.da = SostituisciCarattere(da, ".", std::string(1, separatore));
    intervallo.a = SostituisciCarattere(a, ".", std::string(1, separatore));
    return true;
}

struct RigaDati
{
    int linea;
    int run;
    int intervallo;
    int oggetto;
};

// The identities met so far of one kind, numbered as met.
class Identita
{
  public:
    int cerca(const std::string& testo) const
    {
        const auto trovato = numeri_.find(testo);
        return trovato == numeri_.end() ? -1 : trovato->second;
    }
    int aggiungi(const std::string& testo)
    {
        const int numero = static_cast<int>(numeri_.size());
        numeri_.emplace(testo, numero);
        return numero;
    }

  private:
    std::unordered_map<std::string, int> numeri_;
};

template <typename T> void Riordina(std::vector<T>& elementi, const std::vector<int>& nuovo)
{
    std::vector<T> ordinati(elementi.size());
    for (std::size_t i = 0; i < elementi.size(); ++i)
        ordinati[static_cast<std::size_t>(nuovo[i])] = std::move(elementi[i]);
    elementi = std::move(ordinati);
}

template <typename Minore> std::vector<int> Ordine(std::size_t n, Minore minore)
{
    std::vector<int> ordine(n);
    for (std::size_t i = 0; i < n; ++i)
        ordine[i] = static_cast<int>(i);
    std::stable_sort(ordine.begin(), ordine.end(), minore);
    std::vector<int> nuovo(n);
    for (std::size_t i = 0; i < n; ++i)
        nuovo[static_cast<std::size_t>(ordine[i])] = static_cast<int>(i);
    return nuovo;
}

} // namespace

std::string NumeroRiga(int indice)
{
    return std::to_string(static_cast<long long>(indice) + 1);
}

void TagliaCelle(std::string_view riga, std::vector<std::string_view>& campi)
{
    campi.clear();
    std::size_t inizio = 0;
    for (std::size_t p = 0; p < riga.size(); ++p)
        if (riga[p] == ';') {
            campi.push_back(riga.substr(inizio, p - inizio));
            inizio = p + 1;
        }
    campi.push_back(riga.substr(inizio));
}

bool NumeroDellaLista(std::string_view testo, double& valore)
{
    testo = SenzaMargini(testo);
    if (testo.empty() || testo.find_first_not_of("0123456789.-+eE") != std::string_view::npos)
        return false;
    return ProvaDecimale(testo, '.', valore);
}

std::string CellaPerGriglia(std::string_view testo, char separatore)
{
    double valore = 0;
    if (separatore == '.' || testo.find('.') == std::string_view::npos || !NumeroDellaLista(testo, valore))
        return std::string(testo);
    return SostituisciCarattere(testo, ".", std::string(1, separatore));
}

TabellaRisultati::TabellaRisultati(const ListaRighe& righe, const char* tabella, const char* titolo,
                                   char separatore)
    : righe_(&righe), separatore_(separatore)
{
    std::string titoloTrovato;
    for (int r = 0; r < righe.conteggio(); ++r) {
        const std::string_view riga = righe.riga(r);
        if (IniziaCon(riga, "* Table:"))
            titoloTrovato = std::string(SenzaMargini(riga.substr(8)));
        if (!IniziaCon(riga, "$"))
            continue;
        const std::size_t duePunti = riga.find(':');
        if (duePunti == std::string_view::npos)
            continue;
        const std::string nome = Maiuscole(SenzaMargini(riga.substr(1, duePunti - 1)));
        if (nome != tabella)
            throw Errore("La lista contiene la tabella " +
                         TraVirgolette(titoloTrovato.empty() ? nome : titoloTrovato) + " (riga " +
                         NumeroRiga(r) + ") invece di " + TraVirgolette(titolo));
        rigaIntestazione_ = r;
        std::vector<std::string_view> campi;
        TagliaCelle(riga.substr(duePunti + 1), campi);
        for (const std::string_view campo : campi)
            nomi_.push_back(Maiuscole(SenzaMargini(campo)));
        break;
    }
    if (rigaIntestazione_ < 0)
        throw Errore("La lista non contiene la riga di intestazione della tabella (una riga che inizia con "
                     "\"$\" e nomina la tabella prima di \":\"): non e' una lista di risultati del simulatore");
    for (std::size_t c = 0; c < nomi_.size(); ++c)
        if (std::find(nomi_.begin(), nomi_.begin() + static_cast<long>(c), nomi_[c]) !=
            nomi_.begin() + static_cast<long>(c))
            throw Errore("L'intestazione della lista (riga " + NumeroRiga(rigaIntestazione_) +
                         ") nomina due volte la colonna " + nomi_[c]);
    // Units from the description lines: "* QLEN: QLen, Queue length (...) [ft]".
    for (int r = 0; r < rigaIntestazione_; ++r) {
        const std::string_view riga = SenzaMargini(righe.riga(r));
        if (!IniziaCon(riga, "*") || riga.empty() || riga.back() != ']')
            continue;
        const std::size_t duePunti = riga.find(':');
        const std::size_t aperta = riga.rfind('[');
        if (duePunti == std::string_view::npos || aperta == std::string_view::npos || aperta < duePunti)
            continue;
        unita_[Maiuscole(SenzaMargini(riga.substr(1, duePunti - 1)))] =
            std::string(riga.substr(aperta + 1, riga.size() - aperta - 2));
    }
}

int TabellaRisultati::colonna(std::string_view nome) const
{
    const std::string cercato = Maiuscole(nome);
    const auto trovato = std::find(nomi_.begin(), nomi_.end(), cercato);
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
    const auto trovata = unita_.find(nome(colonna));
    return trovata == unita_.end() ? std::string() : trovata->second;
}

void TabellaRisultati::celle(int linea, std::vector<std::string_view>& campi) const
{
    const std::string_view riga = righe_->riga(linea);
    TagliaCelle(riga, campi);
    if (static_cast<int>(campi.size()) != static_cast<int>(nomi_.size()))
        throw Errore("La riga " + NumeroRiga(linea) + " ha " + std::to_string(campi.size()) +
                     " celle invece delle " + std::to_string(static_cast<int>(nomi_.size())) + " dell'intestazione (riga " +
                     NumeroRiga(rigaIntestazione_) + "): la riga e' incompleta o la lista e' tagliata");
    if (riga.find('\0') != std::string_view::npos)
        throw Errore("La riga " + NumeroRiga(linea) + " contiene un carattere nullo: la lista e' danneggiata");
}


void TabellaRisultati::indicizza(const std::vector<int>& chiave, const char* cosa)
{
    const int colonnaRun = richiesta("SIMRUN", "il run");
    const int colonnaIntervallo = richiesta("TIMEINT", "l'intervallo");
    Identita run;
    Identita intervalli;
    Identita oggetti;
    std::vector<long long> numeriRun;
    std::vector<RigaDati> dati;
    std::vector<int> medie; // the lines of the simulator's AVG rows
    std::vector<std::string_view> campi;
    std::string testoOggetto;
    // Every data row of the table: from the header line to the end of the list or the next table.
    auto leggi = [&](int r, bool daMedia) {
        celle(r, campi);
        const std::string testoRun(SenzaMargini(campi[static_cast<std::size_t>(colonnaRun)]));
        RigaDati dato{r, run.cerca(testoRun), 0, 0};
        if (dato.run < 0) {
            if (!daMedia && (testoRun.empty() || testoRun.size() > 9 ||
                             testoRun.find_first_not_of("0123456789") != std::string::npos))
                throw Errore("Alla riga " + NumeroRiga(r) + " il run (SIMRUN) " + TraVirgolette(testoRun) +
                             " non e' un numero di run ne' AVG, STDDEV, MIN o MAX");
            numeriRun.push_back(daMedia ? 0 : std::stoll(testoRun));
            dato.run = run.aggiungi(testoRun);
            run_.push_back(testoRun);
        }
        const std::string testoIntervallo(SenzaMargini(campi[static_cast<std::size_t>(colonnaIntervallo)]));
        dato.intervallo = intervalli.cerca(testoIntervallo);
        if (dato.intervallo < 0) {
            IntervalloRisultati nuovo;
            if (!LeggiIntervallo(testoIntervallo, separatore_, nuovo))
                throw Errore("Alla riga " + NumeroRiga(r) + " l'intervallo (TIMEINT) " +
                             TraVirgolette(testoIntervallo) +
                             " non e' nella forma inizio-fine in secondi, come 0-900");
            if (nuovo.fine <= nuovo.inizio)
                throw Errore("Alla riga " + NumeroRiga(r) + " l'intervallo (TIMEINT) " +
                             TraVirgolette(testoIntervallo) + " finisce prima di cominciare");
            intervalli_.push_back(std::move(nuovo));
            dato.intervallo = intervalli.aggiungi(testoIntervallo);
        }
        testoOggetto.clear();
        for (const int c : chiave) {
            testoOggetto.append(SenzaMargini(campi[static_cast<std::size_t>(c)]));
            testoOggetto.push_back('\x1f');
        }
        dato.oggetto = oggetti.cerca(testoOggetto);
        if (dato.oggetto < 0) {
            dato.oggetto = oggetti.aggiungi(testoOggetto);
            oggetti_.push_back(testoOggetto);
            primeRighe_.push_back(r);
        }
        dati.push_back(dato);
    };
    for (int r = rigaIntestazione_ + 1; r < righe_->conteggio(); ++r) {
        const std::string_view riga = righe_->riga(r);
        if (!riga.empty() && riga[0] == '$')
            break;
        if ((!riga.empty() && riga[0] == '*') || Bianca(riga))
            continue;
        const std::string_view testoRun = SenzaMargini(riga.substr(0, riga.find(';')));
        // SIMRUN is the first column in every list seen; elsewhere the row is cut to find it.
        std::string_view primo = testoRun;
        if (colonnaRun != 0) {
            celle(r, campi);
            primo = SenzaMargini(campi[static_cast<std::size_t>(colonnaRun)]);
        }
        if (Aggregato(primo)) {
            if (primo == "AVG")
                medie.push_back(r);
            continue;
        }
        leggi(r, false);
    }
    if (dati.empty() && !medie.empty()) {
        soloMedie_ = true;
        for (const int r : medie)
            leggi(r, true);
    }
    if (dati.empty())
        throw Errore("La lista non ha righe di dati di un run dopo l'intestazione (riga " +
                     NumeroRiga(rigaIntestazione_) + ")");

    // Runs by their numbers, intervals by their start and end (never as text), objects as met.
    const std::vector<int> ordineRun = Ordine(run_.size(), [&](int a, int b) {
        return numeriRun[static_cast<std::size_t>(a)] < numeriRun[static_cast<std::size_t>(b)];
    });
    const std::vector<int> ordineIntervalli = Ordine(intervalli_.size(), [&](int a, int b) {
        const IntervalloRisultati& x = intervalli_[static_cast<std::size_t>(a)];
        const IntervalloRisultati& y = intervalli_[static_cast<std::size_t>(b)];
        return x.inizio < y.inizio || (x.inizio == y.inizio && x.fine < y.fine);
    });
    Riordina(run_, ordineRun);
    Riordina(intervalli_, ordineIntervalli);
    for (std::size_t i = 1; i < intervalli_.size(); ++i)
        if (intervalli_[i].inizio < intervalli_[i - 1].fine)
            throw Errore("Gli intervalli " + TraVirgolette(intervalli_[i - 1].testo) + " e " +
                         TraVirgolette(intervalli_[i].testo) + " della lista si sovrappongono");

    const long long R = static_cast<long long>(run_.size());
    const long long I = static_cast<long long>(intervalli_.size());
    const long long O = static_cast<long long>(oggetti_.size());
    const long long attese = R * I * O;
    const std::string tutte = std::string("ogni run ha una riga per ogni intervallo e ") + cosa;
    if (attese > static_cast<long long>(dati.size()) + 1024 || attese > kMassimoCelleLista)
        throw Errore("La lista ha " + std::to_string(dati.size()) + " righe di dati invece di " +
                     std::to_string(attese) + " (" + tutte + ")");
    indice_.assign(static_cast<std::size_t>(attese), -1);
    for (const RigaDati& dato : dati) {
        int& posto = indice_[static_cast<std::size_t>(
            (static_cast<long long>(ordineRun[static_cast<std::size_t>(dato.run)]) * I +
             ordineIntervalli[static_cast<std::size_t>(dato.intervallo)]) *
                O +
            dato.oggetto)];
        if (posto >= 0)
            throw Errore("La riga " + NumeroRiga(dato.linea) + " ripete il run, l'intervallo e il " + cosa +
                         " della riga " + NumeroRiga(posto));
        posto = dato.linea;
    }
    const auto mancante = std::find(indice_.begin(), indice_.end(), -1);
    if (mancante != indice_.end()) {
        const long long k = mancante - indice_.begin();
        std::string oggetto = oggetti_[static_cast<std::size_t>(k % O)];
        std::replace(oggetto.begin(), oggetto.end(), '\x1f', ' ');
        throw Errore("Nella lista manca la riga del run " + run_[static_cast<std::size_t>(k / (I * O))] +
                     ", intervallo " + intervalli_[static_cast<std::size_t>(k / O % I)].testo +
                     (chiave.empty() ? std::string() : ", " + std::string(cosa) + " " +
                                                           std::string(SenzaMargini(oggetto))) +
                     " (" + tutte + "; le righe di dati finiscono alla riga " + NumeroRiga(dati.back().linea) +
                     ")");
    }
}

namespace {

struct Parola
{
    const char* attributo;
    const char* nome;
    const char* unita; // when the list does not say, or nullptr
};

constexpr Parola kParole[] = {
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
    const std::string& identificatore = tabella.nome(colonna);
    const std::size_t aperta = identificatore.find('(');
    const std::string attributo = identificatore.substr(0, aperta);
    std::string classe;
    if (aperta != std::string::npos && identificatore.back() == ')')
        classe = identificatore.substr(aperta + 1, identificatore.size() - aperta - 2);
    std::string testo = identificatore;
    const char* unitaPropria = nullptr;
    for (const Parola& parola : kParole)
        if (attributo == parola.attributo) {
            testo = parola.nome;
            if (!classe.empty() && classe != "ALL")
                testo += " (" + classe + ")";
            unitaPropria = parola.unita;
        }
    const std::string unita = tabella.unita(colonna);
    if (!unita.empty())
        return testo + " [" + unita + "]";
    return unitaPropria != nullptr ? testo + " [" + unitaPropria + "]" : testo;
}

} // namespace marvento
