#include "lettori/ImportaLista.h"

#include "lettori/ScansioneLista.h"
#include "run/UnioneRun.h"

#include "modello/FigurePesate.h"
#include "testo/Errore.h"
#include "testo/ListaCampi.h"
#include "testo/Numeri.h"
#include "testo/Testo.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace marvento {

namespace {

// The two tables of ours, by the name their header line gives them and their title.
struct Tabella
{
    TipoFile tipo;
    const char* nome;    // before the ":" of the header line
    const char* oggetto; // the column of the measurement's number
    const char* titolo;  // as the list's comment block calls it
};

constexpr Tabella kTabelle[] = {
    {TipoFile::Velocita, "DATACOLLECTIONMEASUREMENTEVALUATION", "DATACOLLECTIONMEASUREMENT",
     "Data Collection Results"},
    {TipoFile::Archi, "VEHICLETRAVELTIMEMEASUREMENTEVALUATION", "VEHICLETRAVELTIMEMEASUREMENT",
     "Vehicle Travel Time Results"},
};

const Tabella& TabellaDi(TipoFile tipo)
{
    return tipo == TipoFile::Velocita ? kTabelle[0] : kTabelle[1];
}

std::string Maiuscole(std::string_view testo)
{
    return MaiuscoleLista(testo);
}

std::string Riga(int indice)
{
    return NumeroRiga(indice);
}

std::string TraVirgolette(std::string_view testo)
{
    return "\"" + std::string(testo) + "\"";
}

// The program's words for the attributes of the two tables.
const std::vector<ParolaLista> kParole = {
    {"VEHS", "Veicoli", nullptr},
    {"SPEEDAVGARITH", "Vel", "km/h"},
    {"SPEEDAVGHARM", "Vel armonica", "km/h"},
    {"TRAVTM", "TdP", "s"},
    {"DISTTRAV", "Distanza", nullptr},
    {"OCCUPRATE", "Occupazione", nullptr},
    {"QUEUEDELAY", "Ritardo in coda", nullptr},
    {"ACCELERATION", "Accelerazione", nullptr},
    {"LENGTH", "Lunghezza", nullptr},
    {"PERS", "Persone", nullptr},
};

// A column of a block of the detail table: the field of the list it copies.
struct Colonna
{
    int campo;
    std::string intestazione;
};

struct Intervallo
{
    std::string testo; // as the list writes it, for messages
    std::string da;    // the texts of its start and end, with the run's separator
    std::string a;
    double inizio = 0;
    double fine = 0;
};

struct Misura
{
    std::string numero; // as the list writes it
    std::string nome;
    std::string lunghezza; // the first distance given for it, with the run's separator
};

// A count of vehicles: digits only, within 32 bits.
bool LeggiVeicoli(std::string_view testo, std::int64_t& veicoli)
{
    if (testo.empty() || testo.size() > 10)
        return false;
    veicoli = 0;
    for (const char c : testo) {
        if (c < '0' || c > '9')
            return false;
        veicoli = veicoli * 10 + (c - '0');
    }
    return veicoli <= std::numeric_limits<std::int32_t>::max();
}

} // namespace

struct ListaRisultati::Dati
{
    std::unique_ptr<ScansioneLista> scansione; // the header's columns, the runs and intervals as met
    const ListaRighe* righe = nullptr;
    // The list's text, where the runs' grids show their cells: each run rewrites its own rows' "." with
    // the separator there.
    std::shared_ptr<char> testo;
    std::size_t dimensione = 0;
    const Tabella* tabella = nullptr;
    char separatore = ',';
    int campi = 0; // cells of a row, as many as the header's columns
    int colonnaMisura = -1;
    int colonnaNome = -1;
    int colonnaVeicoli = -1;
    int colonnaValore = -1;      // the speed or the travel time
    int colonnaArmonica = -1;    // the harmonic mean speed, when the list has it
    int colonnaLunghezza = -1;   // the distance travelled, when the list has it
    std::vector<Colonna> blocco; // a block's columns after the measurement's number
    std::string intestazioneValore;
    std::string intestazioneArmonica;
    std::string intestazioneLunghezza;
    std::vector<std::string> run; // the runs' numbers, ascending
    std::vector<Intervallo> intervalli;
    std::vector<Misura> misure;
    std::vector<int> indice; // the line of each run, interval and measurement, in this order
    // Per line, whether a row of another run begins within 64 bytes of its end: the runs' rows are
    // cut and rewritten by the processors at once, and a row's bytes are read 64 at a time only
    // where no other run's row is rewritten meanwhile.
    std::vector<bool> vicina;

    // The header's identifier of a column, as written.
    const std::string& nome(int colonna) const
    {
        return scansione->nomi()[static_cast<std::size_t>(colonna)];
    }
    int posto(int r, int i, int m) const
    {
        return (r * static_cast<int>(intervalli.size()) + i) * static_cast<int>(misure.size()) + m;
    }
};

namespace {

using Dati = ListaRisultati::Dati;

// The columns by name, whatever their order; the block's columns in the order of the tables
// of the other readers, then the list's others in its order.
void TrovaColonne(int rigaIntestazione, Dati& d)
{
    const ScansioneLista& s = *d.scansione;
    d.campi = s.colonne();
    const bool velocita = d.tabella->tipo == TipoFile::Velocita;
    const std::string oggetto = d.tabella->oggetto;
    const std::string valore = velocita ? "SPEEDAVGARITH(ALL)" : "TRAVTM(ALL)";
    auto richiesta = [&](const std::string& nome, const char* cosa) {
        const int colonna = s.colonna(nome);
        if (colonna < 0)
            throw Errore("L'intestazione della lista (riga " + Riga(rigaIntestazione) +
                         ") non ha la colonna " + nome + " (" + cosa + "), che serve alla lettura");
        return colonna;
    };
    d.colonnaMisura =
        s.colonna(oggetto) >= 0 || s.colonna(oggetto + "\\NO") < 0
            ? richiesta(oggetto, velocita ? "il numero della misura" : "il numero della sezione")
            : s.colonna(oggetto + "\\NO");
    d.colonnaVeicoli = richiesta("VEHS(ALL)", "i veicoli");
    d.colonnaValore = richiesta(valore, velocita ? "la velocita' media" : "il tempo di percorrenza medio");
    d.colonnaNome = s.colonna(oggetto + "\\NAME");
    d.colonnaArmonica = velocita ? s.colonna("SPEEDAVGHARM(ALL)") : -1;
    d.colonnaLunghezza = velocita ? -1 : s.colonna("DISTTRAV(ALL)");

    const auto& unita = s.unita();
    auto leggibile = [&](int c) {
        const std::string identificatore = Maiuscole(d.nome(c));
        const auto trovata = unita.find(identificatore);
        return IntestazioneLeggibile(identificatore, trovata == unita.end() ? std::string() : trovata->second,
                                     kParole);
    };
    d.intestazioneValore = leggibile(d.colonnaValore);
    const std::string veicoli = leggibile(d.colonnaVeicoli);
    if (velocita) {
        d.blocco = {{d.colonnaVeicoli, veicoli}, {d.colonnaValore, d.intestazioneValore}};
        if (d.colonnaArmonica >= 0)
            d.intestazioneArmonica = leggibile(d.colonnaArmonica);
    } else {
        d.blocco = {{d.colonnaValore, d.intestazioneValore}, {d.colonnaVeicoli, veicoli}};
        const auto metri =
            d.colonnaLunghezza < 0 ? unita.end() : unita.find(Maiuscole(d.nome(d.colonnaLunghezza)));
        d.intestazioneLunghezza =
            "Lunghezza [" +
            (metri == unita.end() || metri->second.empty() ? std::string("m") : metri->second) + "]";
    }
    for (int c = 0; c < d.campi; ++c) {
        const std::string nome = Maiuscole(d.nome(c));
        const bool propria = c == s.colonnaRun() || c == s.colonnaIntervallo() || c == d.colonnaMisura ||
                             c == d.colonnaVeicoli || c == d.colonnaValore || IniziaCon(nome, oggetto + "\\");
        if (!propria)
            d.blocco.push_back({c, leggibile(c)});
    }
}

// One data row as the scan meets it: its line, and its run, interval and measurement in the order
// they were first met.
struct RigaDati
{
    int riga;
    int run;
    int intervallo;
    int misura;
};

// A new measurement: its number, name and length from its first row.
Misura NuovaMisura(const std::vector<std::string_view>& campi, int riga, const Dati& d)
{
    Misura misura;
    misura.numero = std::string(SenzaMargini(campi[static_cast<std::size_t>(d.colonnaMisura)]));
    if (misura.numero.empty())
        throw Errore("Alla riga " + Riga(riga) + " manca il numero " +
                     (d.tabella->tipo == TipoFile::Velocita ? "della misura" : "della sezione") + " (" +
                     d.nome(d.colonnaMisura) + ")");
    if (d.colonnaNome >= 0)
        misura.nome = std::string(SenzaMargini(campi[static_cast<std::size_t>(d.colonnaNome)]));
    return misura;
}

// The first distance given for a section is its length.
void LunghezzaDi(Misura& misura, const std::vector<std::string_view>& campi, int riga, const Dati& d)
{
    if (d.colonnaLunghezza < 0 || !misura.lunghezza.empty())
        return;
    const std::string_view testo = SenzaMargini(campi[static_cast<std::size_t>(d.colonnaLunghezza)]);
    double valore = 0;
    if (testo.empty())
        return;
    if (!ProvaDecimale(testo, '.', valore))
        throw Errore("Alla riga " + Riga(riga) + " il valore di " + d.nome(d.colonnaLunghezza) + " " +
                     CellaPerMessaggio(testo) + " non e' un numero");
    misura.lunghezza = SostituisciCarattere(testo, ".", std::string(1, d.separatore));
}

// Every data row of the table: from the header line to the end of the list. The simulator's
// aggregates, blank lines and comments are left out; a list of its AVG rows alone comes as one run's.
std::vector<RigaDati> RigheDati(int rigaIntestazione, Dati& d)
{
    IdentitaLista misure;
    std::vector<RigaDati> dati;
    dati.reserve(static_cast<std::size_t>(d.righe->conteggio() - rigaIntestazione));
    // The cells that tell the row's place; the others only for a new measurement or a length.
    // A run's rows are counted whole when the run is laid out (TagliaRun).
    d.scansione->scorri(d.colonnaMisura + 1, [&](const RigaLista& riga) {
        if (!riga.aggregato.empty())
            return;
        std::vector<std::string_view>& campi = *riga.celle;
        const std::string_view testoMisura = SenzaMargini(campi[static_cast<std::size_t>(d.colonnaMisura)]);
        RigaDati dato{riga.riga, riga.run, riga.intervallo, misure.cerca(testoMisura)};
        const bool nuova = dato.misura < 0;
        if (nuova ||
            (d.colonnaLunghezza >= 0 && d.misure[static_cast<std::size_t>(dato.misura)].lunghezza.empty()))
            d.scansione->taglia(riga.riga, riga.testo, campi);
        if (nuova) {
            d.misure.push_back(NuovaMisura(campi, riga.riga, d));
            dato.misura = misure.aggiungi(testoMisura);
        }
        LunghezzaDi(d.misure[static_cast<std::size_t>(dato.misura)], campi, riga.riga, d);
        dati.push_back(dato);
    });
    if (dati.empty())
        throw Errore("La lista non ha righe di dati di un run dopo l'intestazione (riga " +
                     Riga(rigaIntestazione) + ")");
    return dati;
}

// Dati::vicina from the data rows in the order of the file.
void SegnaVicine(const std::vector<RigaDati>& dati, Dati& d)
{
    d.vicina.assign(static_cast<std::size_t>(d.righe->conteggio()), false);
    std::size_t altra = d.dimensione; // where the next row of another run begins
    for (std::size_t k = dati.size(); k-- > 0;) {
        if (k + 1 < dati.size() && dati[k + 1].run != dati[k].run)
            altra = d.righe->inizioRiga(dati[k + 1].riga);
        const std::size_t fine = d.righe->inizioRiga(dati[k].riga) + d.righe->riga(dati[k].riga).size();
        d.vicina[static_cast<std::size_t>(dati[k].riga)] = altra < fine + 64;
    }
}

// Runs by their numbers, intervals by their start and end (never as text), measurements as met;
// then the line of every run, interval and measurement, each exactly once.
void Indicizza(std::vector<RigaDati>& dati, Dati& d)
{
    const ScansioneLista::Ordine ordine = d.scansione->ordina();
    const std::vector<int>& run = ordine.run;
    const std::vector<int>& intervalli = ordine.intervalli;
    d.run = d.scansione->run();
    for (const IntervalloLista& letto : d.scansione->intervalli())
        d.intervalli.push_back(
            {letto.testo, SostituisciCarattere(letto.da, ".", std::string(1, d.separatore)),
             SostituisciCarattere(letto.a, ".", std::string(1, d.separatore)), letto.inizio, letto.fine});

    const long long R = static_cast<long long>(d.run.size());
    const long long I = static_cast<long long>(d.intervalli.size());
    const long long M = static_cast<long long>(d.misure.size());
    const long long colonne = M * (static_cast<long long>(d.blocco.size()) + 1) + 2;
    if (colonne > kMassimoColonneLista || R * I > kMassimoCelleLista / colonne)
        throw Errore("La lista descrive una tabella troppo grande: " + std::to_string(colonne) +
                     " colonne per " + std::to_string(R * I) + " righe (al massimo " +
                     std::to_string(kMassimoColonneLista) + " colonne e " +
                     std::to_string(kMassimoCelleLista) + " celle)");
    const long long attese = R * I * M;
    const std::string tutte = "ogni run ha una riga per ogni intervallo e " +
                              std::string(d.tabella->tipo == TipoFile::Velocita ? "misura" : "sezione");
    if (attese > 2 * static_cast<long long>(dati.size()) + 1024)
        throw Errore("La lista ha " + std::to_string(dati.size()) + " righe di dati invece di " +
                     std::to_string(attese) + " (" + tutte + ")");
    d.indice.assign(static_cast<std::size_t>(attese), -1);
    for (const RigaDati& dato : dati) {
        int& posto = d.indice[static_cast<std::size_t>(
            d.posto(run[static_cast<std::size_t>(dato.run)],
                    intervalli[static_cast<std::size_t>(dato.intervallo)], dato.misura))];
        if (posto >= 0)
            throw Errore("La riga " + Riga(dato.riga) + " ripete il run, l'intervallo e la " +
                         (d.tabella->tipo == TipoFile::Velocita ? "misura" : "sezione") + " della riga " +
                         Riga(posto));
        posto = dato.riga;
    }
    const auto mancante = std::find(d.indice.begin(), d.indice.end(), -1);
    if (mancante != d.indice.end()) {
        const long long k = mancante - d.indice.begin();
        throw Errore("Nella lista manca la riga del run " + d.run[static_cast<std::size_t>(k / (I * M))] +
                     ", intervallo " + d.intervalli[static_cast<std::size_t>(k / M % I)].testo + ", " +
                     (d.tabella->tipo == TipoFile::Velocita ? "misura " : "sezione ") +
                     d.misure[static_cast<std::size_t>(k % M)].numero + " (" + tutte +
                     "; le righe di dati finiscono alla riga " + Riga(dati.back().riga) + ")");
    }
}

} // namespace

IntestazioneLista LeggiIntestazioneLista(const ListaRighe& righe)
{
    return CercaIntestazioneLista(righe);
}

namespace {

// A run's rows, measurement after measurement, each in the order of its intervals: where each row's
// line starts in the list's text and where each of its cells begins in the line. The cells stay in
// the list's text, as the run's grids show them.
struct RunTagliato
{
    const char* testo = nullptr;
    std::vector<std::size_t> righe;   // per row: where its line starts
    std::vector<std::size_t> resti;   // per row: how many bytes from there may be read (Dati::vicina)
    std::vector<std::uint32_t> inizi; // per row: the start of each cell in its line, then the line's end + 1
    int campi = 0;

    std::string_view cella(std::size_t riga, int campo) const
    {
        const std::size_t k = riga * static_cast<std::size_t>(campi + 1) + static_cast<std::size_t>(campo);
        return std::string_view(testo + righe[riga] + inizi[k], inizi[k + 1] - 1 - inizi[k]);
    }
    // The line's length.
    std::size_t lunghezza(std::size_t riga) const
    {
        return inizi[(riga + 1) * static_cast<std::size_t>(campi + 1) - 1] - 1;
    }
};

// Hands the masks of the n bytes of a row (MaschereDiCampi, ";" the delimiter) to fai(i, masks) 64
// bytes at a time, the bits of bytes past the row cleared, while the text holds 64 bytes from there
// (resto: the bytes from the row's start to the text's end); returns where the bytes that are left,
// to be looked at one by one, begin.
template <typename Fai> std::size_t PerMaschere(const char* riga, std::size_t n, std::size_t resto, Fai fai)
{
    std::size_t i = 0;
    MaschereCampi m;
    for (; i < n && i + 64 <= resto && MaschereDiCampi(riga + i, ';', m); i += 64) {
        const std::uint64_t dentro = n - i >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (n - i)) - 1;
        m.delimitatori &= dentro;
        m.punti &= dentro;
        fai(i, m);
    }
    return i;
}

RunTagliato TagliaRun(const Dati& d, int r)
{
    RunTagliato t;
    t.testo = d.testo.get();
    t.campi = d.campi;
    const std::size_t righe = d.intervalli.size() * d.misure.size();
    const std::size_t primo = static_cast<std::size_t>(d.posto(r, 0, 0));
    const std::size_t I = d.intervalli.size();
    const std::size_t M = d.misure.size();
    // Row k of the cut run is interval k % I of measurement k / I: a block's cells then lie together,
    // as the table and the figures take them.
    auto linea = [&](std::size_t k) { return d.indice[primo + (k % I) * M + k / I]; };
    t.righe.resize(righe);
    t.resti.resize(righe);
    t.inizi.reserve(righe * static_cast<std::size_t>(d.campi + 1));
    for (std::size_t k = 0; k < righe; ++k) {
        const std::string_view riga = d.righe->riga(linea(k));
        const std::size_t inizio = d.righe->inizioRiga(linea(k));
        const std::size_t fine = riga.size();
        if (fine >= std::numeric_limits<std::uint32_t>::max())
            throw Errore("La riga " + Riga(linea(k)) + " della lista e' troppo lunga (" +
                         std::to_string(fine) + " byte, al massimo 4 GB)");
        t.righe[k] = inizio;
        t.resti[k] = d.vicina[static_cast<std::size_t>(linea(k))] ? fine : d.dimensione - inizio;
        const std::size_t primaCella = t.inizi.size();
        t.inizi.push_back(0);
        // The ";" of the row (quotes play no part here).
        std::size_t i = PerMaschere(riga.data(), fine, t.resti[k], [&](std::size_t j, MaschereCampi& m) {
            for (; m.delimitatori != 0; m.delimitatori &= m.delimitatori - 1)
                t.inizi.push_back(static_cast<std::uint32_t>(
                    j + static_cast<std::size_t>(__builtin_ctzll(m.delimitatori)) + 1));
        });
        for (; i < fine; ++i)
            if (riga[i] == ';')
                t.inizi.push_back(static_cast<std::uint32_t>(i + 1));
        const long long celle = static_cast<long long>(t.inizi.size() - primaCella);
        if (celle != d.campi)
            d.scansione->erroreCelle(linea(k), celle);
        t.inizi.push_back(static_cast<std::uint32_t>(fine + 1));
    }
    return t;
}

// The run's rows with the run's separator for ".", where its grids show them: once their figures
// are read, so that a message still quotes a cell as the list writes it.
void ScriviSeparatore(const Dati& d, const RunTagliato& t)
{
    if (d.separatore == '.')
        return;
    for (std::size_t k = 0; k < t.righe.size(); ++k) {
        char* const riga = d.testo.get() + t.righe[k];
        const std::size_t n = t.lunghezza(k);
        std::size_t i = PerMaschere(riga, n, t.resti[k], [&](std::size_t j, MaschereCampi& m) {
            for (; m.punti != 0; m.punti &= m.punti - 1)
                riga[j + static_cast<std::size_t>(__builtin_ctzll(m.punti))] = d.separatore;
        });
        for (; i < n; ++i)
            if (riga[i] == '.')
                riga[i] = d.separatore;
    }
}

// The detail table: per measurement a block of its number and its columns, the interval's start
// and end in the first block only (section speeds), or the interval's end in front of the blocks
// (travel times); a row per interval.
void RiempiTabella(const Dati& d, const RunTagliato& t, Griglia& tabella)
{
    const bool velocita = d.tabella->tipo == TipoFile::Velocita;
    const int I = static_cast<int>(d.intervalli.size());
    const std::size_t M = d.misure.size();
    const int colonne = static_cast<int>(M * (d.blocco.size() + 1)) + (velocita ? 2 : 1);
    PreparaGriglia(tabella, I, colonne, false);
    std::vector<std::string_view> testi(static_cast<std::size_t>(I));
    int c = 0;
    auto colonna = [&](const std::string& intestazione, auto testo) {
        tabella.impostaIntestazione(c, intestazione);
        tabella.impostaLarghezza(c, 60);
        for (int i = 0; i < I; ++i)
            testi[static_cast<std::size_t>(i)] = testo(static_cast<std::size_t>(i));
        tabella.impostaCelle(c++, 0, {d.testo, d.dimensione}, testi);
    };
    if (!velocita)
        colonna("Intervallo [s]", [&](std::size_t i) { return std::string_view(d.intervalli[i].a); });
    for (std::size_t m = 0; m < M; ++m) {
        colonna(velocita ? "Misura" : "Sezione",
                [&](std::size_t) { return std::string_view(d.misure[m].numero); });
        if (velocita && m == 0) {
            colonna("da [s]", [&](std::size_t i) { return std::string_view(d.intervalli[i].da); });
            colonna("a [s]", [&](std::size_t i) { return std::string_view(d.intervalli[i].a); });
        }
        for (const Colonna& propria : d.blocco)
            colonna(propria.intestazione, [&](std::size_t i) {
                return t.cella(m * static_cast<std::size_t>(I) + i, propria.campo);
            });
    }
}

// The cell as the list writes it, for a message.
std::string_view CellaDellaLista(const Dati& d, int riga, int campo)
{
    std::string_view testo = d.righe->riga(riga);
    for (int c = 0; c < campo; ++c)
        testo.remove_prefix(std::min(testo.size(), testo.find(';') + 1));
    return testo.substr(0, testo.find(';'));
}

// Per measurement its vehicles and their weighted means over the run's intervals. An interval
// without vehicles weighs nothing, whatever its mean cells hold; one with vehicles needs its means.
void Figure(const Dati& d, const RunTagliato& t, int r, std::size_t m, FigurePesate& media,
            std::optional<FigurePesate>& armonica)
{
    const std::size_t I = d.intervalli.size();
    auto errore = [&](std::size_t i, int campo, const char* perche) {
        const int riga =
            d.indice[static_cast<std::size_t>(d.posto(r, static_cast<int>(i), static_cast<int>(m)))];
        return Errore("Alla riga " + Riga(riga) + " il valore di " + d.nome(campo) + " " +
                      CellaPerMessaggio(CellaDellaLista(d, riga, campo)) + " " + perche);
    };
    std::string copia;
    auto valore = [&](std::size_t i, int campo) {
        double v = 0;
        std::string_view testo = t.cella(m * I + i, campo);
        if (testo.empty())
            throw errore(i, campo, "e' vuoto, mentre l'intervallo ha veicoli");
        // Read as the run's grids will show it: the list's text has its "." until the figures are read.
        if (d.separatore != '.' && testo.find('.') != std::string_view::npos) {
            copia.assign(testo);
            std::replace(copia.begin(), copia.end(), '.', d.separatore);
            testo = copia;
        }
        if (!ProvaDecimale(testo, d.separatore, v))
            throw errore(i, campo, "non e' un numero");
        return v;
    };
    if (d.colonnaArmonica >= 0)
        armonica = FigurePesate();
    for (std::size_t i = 0; i < d.intervalli.size(); ++i) {
        std::int64_t veicoli = 0;
        if (!LeggiVeicoli(t.cella(m * I + i, d.colonnaVeicoli), veicoli))
            throw errore(i, d.colonnaVeicoli, "non e' un numero intero di veicoli");
        if (veicoli == 0)
            continue;
        media.totale += veicoli;
        if (media.totale > std::numeric_limits<std::int32_t>::max())
            throw errore(i, d.colonnaVeicoli, "porta il totale dei veicoli oltre 2147483647");
        media.somma += valore(i, d.colonnaValore) * static_cast<double>(veicoli);
        if (armonica) {
            armonica->totale += veicoli;
            armonica->somma += static_cast<double>(veicoli) / valore(i, d.colonnaArmonica);
        }
    }
}

// The summary, in the columns of the other readers; its rows' numbers, names and figures.
void RiempiRiepilogo(const Dati& d, const RunTagliato& t, int r, Griglie& griglie)
{
    const bool velocita = d.tabella->tipo == TipoFile::Velocita;
    const int M = static_cast<int>(d.misure.size());
    Griglia& riepilogo = griglie.riepilogo;
    std::vector<std::string> intestazioni;
    if (velocita) {
        intestazioni = {"Misura", "Veicoli", d.intestazioneValore, "Inervallo sim. [s]", "Sezione"};
        if (d.colonnaArmonica >= 0)
            intestazioni.push_back(d.intestazioneArmonica);
    } else {
        intestazioni = {"Sezione", d.intestazioneLunghezza, "TempoMedio [s]",
                        "Veicoli", "Lung.Arco Reale",       "Tempo Corretto"};
    }
    PreparaGriglia(riepilogo, M, static_cast<int>(intestazioni.size()), false);
    for (std::size_t c = 0; c < intestazioni.size(); ++c)
        riepilogo.impostaIntestazione(static_cast<int>(c), intestazioni[c]);
    const std::string intervallo = FormattaDecimale(
        static_cast<long double>(d.intervalli.back().fine) - d.intervalli.front().inizio, d.separatore);
    for (int m = 0; m < M; ++m) {
        const Misura& misura = d.misure[static_cast<std::size_t>(m)];
        RigaRiepilogo riga{misura.numero, misura.nome, {}, std::nullopt};
        Figure(d, t, r, static_cast<std::size_t>(m), riga.figure, riga.armonica);
        const std::string veicoli = FormattaIntero(static_cast<std::int32_t>(riga.figure.totale));
        if (velocita) {
            using namespace riepilogo_velocita;
            for (const auto& [colonna, testo] : {std::pair<int, std::string>{kMisura, misura.numero},
                                                 {kVeicoli, veicoli},
                                                 {kVelocita, riga.figure.media(d.separatore)},
                                                 {kIntervallo, intervallo},
                                                 {kSezione, misura.nome}})
                riepilogo.impostaCella(colonna, m, testo);
            if (riga.armonica)
                riepilogo.impostaCella(kVelocitaArmonica, m, riga.armonica->mediaArmonica(d.separatore));
        } else {
            using namespace riepilogo_archi;
            for (const auto& [colonna, testo] : {std::pair<int, std::string>{kSezione, misura.numero},
                                                 {kLunghezza, misura.lunghezza},
                                                 {kTempoMedio, riga.figure.media(d.separatore)},
                                                 {kVeicoli, veicoli}})
                riepilogo.impostaCella(colonna, m, testo);
        }
        griglie.righe.push_back(std::move(riga));
    }
}

} // namespace

ListaRisultati::ListaRisultati(ListaRighe& righe, TipoFile tipo, char separatore)
{
    auto nuovi = std::make_unique<Dati>();
    Dati& d = *nuovi;
    d.testo = righe.testoCondiviso();
    d.dimensione = righe.dimensioneTesto();
    d.righe = &righe;
    d.separatore = separatore;
    const IntestazioneLista intestazione = CercaIntestazioneLista(righe);
    // The door has told the list's format by this table already; a caller that has not is told.
    if (intestazione.tabella != TabellaDi(tipo).nome)
        throw Errore("La lista contiene la tabella " + CellaPerMessaggio(intestazione.tabella) + " (riga " +
                     Riga(intestazione.riga) + "), non " + TraVirgolette(TabellaDi(tipo).titolo));
    d.tabella = &TabellaDi(tipo);
    d.scansione = std::make_unique<ScansioneLista>(righe, intestazione);
    TrovaColonne(intestazione.riga, d);
    std::vector<RigaDati> dati = RigheDati(intestazione.riga, d);
    Indicizza(dati, d);
    SegnaVicine(dati, d);
    dati_ = std::move(nuovi);
}

ListaRisultati::~ListaRisultati() = default;

int ListaRisultati::numeroRun() const
{
    return static_cast<int>(dati_->run.size());
}

const std::string& ListaRisultati::etichettaRun(int run) const
{
    return dati_->run.at(static_cast<std::size_t>(run));
}

bool ListaRisultati::soloMedie() const
{
    return dati_->scansione->soloMedie();
}

Griglie ListaRisultati::run(int run) const
{
    const RunTagliato tagliato = TagliaRun(*dati_, run);
    Griglie griglie;
    RiempiRiepilogo(*dati_, tagliato, run, griglie);
    ScriviSeparatore(*dati_, tagliato);
    RiempiTabella(*dati_, tagliato, griglie.tabella);
    griglie.celleVuoteSenzaVeicoli = true;
    return griglie;
}

Griglie ImportaLista(ListaRighe righe, TipoFile tipo, char separatore, const OpzioniRun& opzioni)
{
    const ListaRisultati lista(righe, tipo, separatore);
    std::vector<std::string> nomi;
    std::vector<std::string> etichette;
    for (int r = 0; r < lista.numeroRun(); ++r) {
        nomi.push_back("run " + lista.etichettaRun(r));
        etichette.push_back(lista.etichettaRun(r));
    }
    Griglie griglie = UnisciRun(
        nomi, etichette, [&](std::size_t i) { return lista.run(static_cast<int>(i)); }, tipo, separatore,
        opzioni);
    if (lista.soloMedie())
        griglie.nota = kNotaSoloMedie;
    return griglie;
}

} // namespace marvento
