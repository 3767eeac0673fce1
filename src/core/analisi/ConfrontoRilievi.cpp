// The field data against the simulated detail table: the table gives every interval of every run,
// the summary gains the comparison's columns.
#include "analisi/ConfrontoRilievi.h"

#include "lettori/ImportaArchi.h"
#include "lettori/ImportaVelocita.h"
#include "testo/Avanzamento.h"
#include "testo/Errore.h"
#include "testo/Numeri.h"
#include "uscite/CartellaExcel.h"
#include "uscite/Esportazione.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <string_view>
#include <utility>

namespace marvento {

namespace {

// Seconds per hour, used to turn an interval's vehicles into an hourly flow.
constexpr double kSecondiOra = 3600.0;
// Interval ends are whole seconds in practice; this only absorbs the decimals a file may write.
constexpr double kScarto = 1e-6;

// An interval in seconds as read from the detail table; Orario treats a duration of zero or less
// as no flow.
struct Intervallo
{
    double da = 0;
    double a = 0;
    double durata() const { return a - da; }
};

// One run's figures of one measurement in one interval.
struct Dato
{
    double veicoli = 0;
    double valore = 0;
};

// The detail table read back: the intervals of all runs (in order of first appearance) and, per
// measurement or section, per interval, per run, its figures (none when the run lacks the interval).
struct Simulazione
{
    std::vector<Intervallo> intervalli;
    // This is set before the first call to indice, because each new interval gets this many run
    // slots.
    int run = 0;
    // Indexed as [block][interval][run]; each slot stays empty until a run writes that interval.
    std::vector<std::vector<std::vector<std::optional<Dato>>>> dati;

    // Maps the exact (start, end) pair to its interval's position, so a pair written with
    // different decimals in another run becomes a separate interval.
    std::map<std::pair<double, double>, int> indici;

    // The interval's place, a new one at the end; runs of one scenario write the same figures.
    int indice(double da, double a)
    {
        // emplace leaves an existing pair alone and reports it, so an interval seen again returns
        // its first position.
        const auto [posto, nuovo] =
            indici.emplace(std::make_pair(da, a), static_cast<int>(intervalli.size()));
        if (!nuovo)
            return posto->second;
        intervalli.push_back({da, a});
        // Every measurement gains its slots at the same time, which keeps each dati[m] as long as
        // intervalli.
        for (auto& misura : dati)
            misura.emplace_back(static_cast<std::size_t>(run));
        return static_cast<int>(intervalli.size()) - 1;
    }
};

// Where the figures stand in the detail table.
struct Disposizione
{
    // Set when column 0 is the run column; the rows are then split into runs wherever its value
    // changes.
    bool piuRun = false;
    int colonnaDa = -1;                       // speeds: start and end of each interval
    int colonnaA = -1;                        // travel times: the end alone
    std::vector<std::pair<int, int>> blocchi; // vehicles and value of each measurement or section
};

// Returns the first column in [da, a) whose header matches exactly, with a < 0 meaning up to the
// last column, or -1 when there is none.
int Colonna(const Griglia& tabella, std::string_view intestazione, int da = 0, int a = -1)
{
    const int fine = a < 0 ? tabella.numeroColonne() : a;
    for (int c = da; c < fine; ++c)
        if (tabella.intestazione(c) == intestazione)
            return c;
    return -1;
}

// The speed's header: the summary's (a result list may measure in other units), when the detail
// table has it.
std::string IntestazioneValore(const Griglia& tabella, const Griglia& riepilogo, TipoFile tipo)
{
    // Travel times always use the Italian header of the time column.
    if (tipo != TipoFile::Velocita)
        return std::string(ParoleArchiItaliano().colonnaTempo);
    // The bounds check comes first, so a summary with fewer columns falls back to the Italian
    // speed header.
    if (riepilogo.numeroColonne() > riepilogo_velocita::kVelocita) {
        const std::string& intestazione = riepilogo.intestazione(riepilogo_velocita::kVelocita);
        if (Colonna(tabella, intestazione) >= 0)
            return intestazione;
    }
    return std::string(ParoleVelocitaItaliano().colonnaVelocita);
}

Disposizione DisposizioneDi(const Griglia& tabella, const std::string& valore, TipoFile tipo,
                            int righeRiepilogo)
{
    Disposizione d;
    const bool velocita = tipo == TipoFile::Velocita;
    if (!velocita && tipo != TipoFile::Archi)
        throw Errore("Il confronto con i rilievi vale per i file di velocita' (.mes) e di tempi (.rsz)");
    const ParoleVelocita& pv = ParoleVelocitaItaliano();
    const ParoleArchi& pa = ParoleArchiItaliano();
    // A table with no columns, or whose first column is not the run column, is read as a single
    // run.
    d.piuRun = tabella.numeroColonne() > 0 && tabella.intestazione(0) == kColonnaRun;
    if (velocita) {
        d.colonnaDa = Colonna(tabella, pv.colonnaDa);
        d.colonnaA = Colonna(tabella, pv.colonnaA);
    } else {
        d.colonnaA = Colonna(tabella, pa.colonnaIntervallo);
    }
    // Each block starts at a column headed with the marker (measurement for speeds, section for
    // travel times) and runs up to the next marker or the end of the table.
    const std::string_view marcatore = velocita ? pv.colonnaMisura : pa.colonnaSezione;
    std::vector<int> inizi;
    for (int c = 0; c < tabella.numeroColonne(); ++c)
        if (tabella.intestazione(c) == marcatore)
            inizi.push_back(c);
    for (std::size_t b = 0; b < inizi.size(); ++b) {
        // e.g. markers at columns 2 and 7 in a 12-column table give blocks [2, 7) and [7, 12), and
        // each block is searched for its own vehicles and value headers.
        const int fine = b + 1 < inizi.size() ? inizi[b + 1] : tabella.numeroColonne();
        d.blocchi.emplace_back(Colonna(tabella, pa.colonnaVeicoli, inizi[b], fine),
                               Colonna(tabella, valore, inizi[b], fine));
    }
    // A missing interval column or block column fails, and so does a block count that differs from
    // the summary's row count, because block m is paired with summary row m.
    const bool completa = d.colonnaA >= 0 && (!velocita || d.colonnaDa >= 0) &&
                          std::all_of(d.blocchi.begin(), d.blocchi.end(), [](const auto& blocco) {
                              return blocco.first >= 0 && blocco.second >= 0;
                          });
    if (!completa || static_cast<int>(d.blocchi.size()) != righeRiepilogo)
        throw Errore("La tabella di dettaglio non ha le colonne del riepilogo (intervalli, veicoli e " +
                     std::string(velocita ? "velocita'" : "tempi") +
                     " per ogni riga): non si confronta con i rilievi");
    return d;
}

// Reads a decimal with the given separator; a parse failure is thrown again with the 1-based row
// and the column header added in front.
double Cella(const Griglia& tabella, int colonna, int riga, char separatore)
{
    try {
        return LeggiDecimale(tabella.cella(colonna, riga), separatore);
    } catch (const Errore& e) {
        throw Errore("Tabella di dettaglio, riga " + std::to_string(riga + 1) + ", colonna \"" +
                     tabella.intestazione(colonna) + "\": " + TestoBoxErrore(e));
    }
}

// The rows of each run: those of one run follow each other, told by the "Run" column.
std::vector<std::vector<int>> RighePerRun(const Griglia& tabella, bool piuRun)
{
    std::vector<std::vector<int>> run;
    for (int r = 0; r < tabella.numeroRighe(); ++r) {
        // A new run starts at the first row and, with several runs, wherever column 0 differs from
        // the row above; r - 1 is read only when run is not empty, so r is above 0 there.
        if (run.empty() || (piuRun && tabella.cella(0, r) != tabella.cella(0, r - 1)))
            run.emplace_back();
        run.back().push_back(r);
    }
    return run;
}

// A travel-time table gives each interval's end: an interval starts where the one before ended,
// the first as long before its end as the second is after it (at 0 when it is alone).
std::vector<Intervallo> IntervalliRun(const Griglia& tabella, const Disposizione& d,
                                      const std::vector<int>& righe, char separatore)
{
    std::vector<Intervallo> intervalli;
    for (const int r : righe) {
        // Speed tables read both ends of each interval, while travel-time tables chain each start
        // to the previous end, with the first start at 0 for now.
        const double a = Cella(tabella, d.colonnaA, r, separatore);
        if (d.colonnaDa >= 0)
            intervalli.push_back({Cella(tabella, d.colonnaDa, r, separatore), a});
        else
            intervalli.push_back({intervalli.empty() ? 0.0 : intervalli.back().a, a});
    }
    // e.g. ends 900, 1800, 2700 give a first start of 900 - (1800 - 900) = 0; ends 600, 1500 give
    // 600 - 900 = -300; a single interval keeps its start at 0.
    if (d.colonnaDa < 0 && intervalli.size() >= 2)
        intervalli.front().da = intervalli.front().a - (intervalli[1].a - intervalli.front().a);
    return intervalli;
}

// Walks each run and then its rows: a row's interval is registered once across all runs, and every
// block's vehicles and value are stored under [block][interval][run].
Simulazione LeggiSimulazione(const Griglia& tabella, const Disposizione& d, char separatore)
{
    Simulazione s;
    s.dati.resize(d.blocchi.size());
    const std::vector<std::vector<int>> run = RighePerRun(tabella, d.piuRun);
    s.run = static_cast<int>(run.size());
    for (std::size_t k = 0; k < run.size(); ++k) {
        const std::vector<Intervallo> intervalli = IntervalliRun(tabella, d, run[k], separatore);
        for (std::size_t j = 0; j < run[k].size(); ++j) {
            // Row j of the run and intervalli[j] correspond, because IntervalliRun makes one
            // interval for each row, in the same order.
            const int i = s.indice(intervalli[j].da, intervalli[j].a);
            for (std::size_t m = 0; m < d.blocchi.size(); ++m) {
                const auto [veicoli, valore] = d.blocchi[m];
                Dato dato{Cella(tabella, veicoli, run[k][j], separatore), 0.0};
                // A result list leaves the value of an interval without vehicles empty.
                if (dato.veicoli != 0 || !tabella.cella(valore, run[k][j]).empty())
                    dato.valore = Cella(tabella, valore, run[k][j], separatore);
                s.dati[m][static_cast<std::size_t>(i)][k] = dato;
            }
        }
    }
    return s;
}

// The mean over the runs that have the interval of its vehicles.
double VeicoliMedi(const Simulazione& s, std::size_t m, std::size_t i)
{
    // Runs that lack the interval are left out rather than counted as zero: e.g. 10 and 14
    // vehicles in two of three runs average 12, and no run at all gives 0.
    double somma = 0;
    int run = 0;
    for (const std::optional<Dato>& dato : s.dati[m][i])
        if (dato) {
            somma += dato->veicoli;
            ++run;
        }
    return run == 0 ? 0.0 : somma / run;
}

// The mean over the runs with vehicles in the interval of its value; none when no run has any.
std::optional<double> ValoreMedio(const Simulazione& s, std::size_t m, std::size_t i)
{
    // Runs with zero vehicles are left out, so the value 0 stored for them does not pull the mean
    // down.
    double somma = 0;
    int run = 0;
    for (const std::optional<Dato>& dato : s.dati[m][i])
        if (dato && dato->veicoli > 0) {
            somma += dato->valore;
            ++run;
        }
    if (run == 0)
        return std::nullopt;
    return somma / run;
}

// Over the whole period: each run's vehicle-weighted mean, as the summary's, then their mean over
// the runs with vehicles.
std::optional<double> ValorePeriodo(const Simulazione& s, std::size_t m)
{
    // e.g. a run with intervals of (100 vehicles, 50 km/h) and (300, 60) gives (5000 + 18000) /
    // 400 = 57.5; a run with no vehicles in any interval is skipped.
    double somma = 0;
    int run = 0;
    for (std::size_t k = 0; k < static_cast<std::size_t>(s.run); ++k) {
        double veicoli = 0;
        double pesata = 0;
        for (const auto& intervallo : s.dati[m])
            if (intervallo[k]) {
                veicoli += intervallo[k]->veicoli;
                pesata += intervallo[k]->valore * intervallo[k]->veicoli;
            }
        if (veicoli > 0) {
            somma += pesata / veicoli;
            ++run;
        }
    }
    if (run == 0)
        return std::nullopt;
    return somma / run;
}

// The field rows of one measurement or section.
struct RilieviMisura
{
    // The field row for the whole period, if there is one; Abbina allows at most one for each
    // measurement.
    const RigaRilievo* periodo = nullptr;
    std::vector<std::pair<const RigaRilievo*, std::size_t>> intervalli; // with the simulated interval
};

// Skips leading spaces and tabs, then parses the leading digits and ignores any text after them:
// e.g. " 12a" gives 12, while text that does not start with a number gives -1.
long long NumeroDi(std::string_view testo)
{
    testo = testo.substr(std::min(testo.find_first_not_of(" \t"), testo.size()));
    long long numero = -1;
    std::from_chars(testo.data(), testo.data() + testo.size(), numero);
    return numero;
}

// A field row matches the first simulated interval whose end, and whose start when the row gives
// one, lies within kScarto; finding none is an error naming the field row. Callers pass only rows
// that have an end.
std::size_t IntervalloDi(const Simulazione& s, const RigaRilievo& riga)
{
    for (std::size_t i = 0; i < s.intervalli.size(); ++i)
        if (std::abs(s.intervalli[i].a - *riga.a) < kScarto &&
            (!riga.da || std::abs(s.intervalli[i].da - *riga.da) < kScarto))
            return i;
    throw Errore("Riga " + std::to_string(riga.riga) + " del file dei rilievi: l'intervallo " +
                 TestoIntervallo(riga) + " non e' un intervallo della simulazione");
}

// The field rows matched to the summary rows; rows of another number go to senzaCorrispondenza.
std::vector<RilieviMisura> Abbina(const Rilievi& rilievi, const Griglia& riepilogo,
                                  const std::vector<RigaRiepilogo>& righeRiepilogo, const Simulazione& s,
                                  TipoFile tipo, EsitoConfronto& esito)
{
    // The first of two rows with one number takes its field data.
    std::map<long long, std::size_t> perNumero;
    const int righe = riepilogo.numeroRighe();
    // The summary is walked from the last row up, so the earlier of two rows with the same number
    // is written last and wins the map entry.
    for (int r = righe - 1; r >= 0; --r) {
        const std::size_t i = static_cast<std::size_t>(r);
        // Rows beyond the size of righeRiepilogo fall back to the summary's first cell as their
        // number.
        const std::string_view numero =
            i < righeRiepilogo.size() ? std::string_view(righeRiepilogo[i].numero) : riepilogo.cella(0, r);
        // Every number that does not parse becomes the key -1.
        perNumero[NumeroDi(numero)] = i;
    }
    std::vector<RilieviMisura> abbinati(static_cast<std::size_t>(righe));
    std::map<std::pair<std::size_t, std::size_t>, int> viste; // (row, interval + 1) -> line
    for (const RigaRilievo& riga : rilievi.righe) {
        const std::string inizio = "Riga " + std::to_string(riga.riga) + " del file dei rilievi: ";
        // A field row that carries the other kind of value stops the whole comparison rather than
        // being skipped.
        if (tipo == TipoFile::Archi && riga.velocita)
            throw Errore(inizio +
                         "una velocita' non si confronta con i tempi di percorrenza di un file .rsz");
        if (tipo == TipoFile::Velocita && riga.tempo)
            throw Errore(inizio +
                         "un tempo di percorrenza non si confronta con le velocita' di un file .mes");
        const auto trovato = perNumero.find(riga.numero);
        // Field rows with no matching summary row are kept for the closing text; they are not
        // errors.
        if (trovato == perNumero.end()) {
            esito.senzaCorrispondenza.push_back(riga);
            continue;
        }
        RilieviMisura& misura = abbinati[trovato->second];
        const std::size_t intervallo = riga.a ? IntervalloDi(s, riga) : 0;
        // Key slot 0 is the whole period and interval i is slot i + 1, so a period row never
        // collides with a row for interval 0; a second row for the same slot fails and names the
        // line of the first.
        const auto [prima, nuova] =
            viste.emplace(std::make_pair(trovato->second, riga.a ? intervallo + 1 : 0), riga.riga);
        if (!nuova)
            throw Errore(inizio + "la misura o sezione " + std::to_string(riga.numero) +
                         " ha gia' una riga per " + (riga.a ? "questo intervallo" : "l'intero periodo") +
                         " (riga " + std::to_string(prima->second) + ")");
        if (riga.a)
            misura.intervalli.emplace_back(&riga, intervallo);
        else
            misura.periodo = &riga;
    }
    return abbinati;
}

// The comparison's cells of one summary row, empty where it has nothing to say.
struct Confronto
{
    // rilevati and simulati are vehicle counts over the span compared, geh is their GEH on hourly
    // flows, and quota is the percentage of the row's cases under the GEH threshold.
    std::optional<double> rilevati, simulati, geh, quota;
    std::optional<double> valoreRilevato;
    std::optional<double> valoreSimulato;
    // Records whether any observed speed or time took part; without one, the row's verdict rests
    // on GEH alone.
    bool conValore = false;
    bool ok = false;
};

// e.g. 150 vehicles in a 900 s interval give 150 × 3600 / 900 = 600 vehicles/h.
double Orario(double veicoli, double durata)
{
    return durata > 0 ? veicoli * kSecondiOra / durata : 0.0;
}

// The counts: each interval a case, or the whole period when the field gives no interval.
void ConfrontaConteggi(const Simulazione& s, std::size_t m, const RilieviMisura& rilievi,
                       const CasoConteggio& riga, Confronto& c, EsitoConfronto& esito,
                       const CriteriConfronto& criteri)
{
    // Each case copies the row's identity and adds its field line, its interval (left unset for
    // the whole period) and its two hourly flows.
    const auto caso = [&riga](int rigaRilievi, std::optional<Intervallo> intervallo, double rilevati,
                              double simulati) {
        CasoConteggio nuovo = riga;
        nuovo.rigaRilievi = rigaRilievi;
        if (intervallo) {
            nuovo.da = intervallo->da;
            nuovo.a = intervallo->a;
        }
        nuovo.rilevatiOrari = rilevati;
        nuovo.simulatiOrari = simulati;
        return nuovo;
    };
    double durataPeriodo = 0;
    double simulatiPeriodo = 0;
    // The totals for the whole period run over every simulated interval and are used only when the
    // field gives a count for the period.
    for (std::size_t i = 0; i < s.intervalli.size(); ++i) {
        durataPeriodo += s.intervalli[i].durata();
        simulatiPeriodo += VeicoliMedi(s, m, i);
    }
    std::vector<CasoConteggio> casi;
    double rilevati = 0, simulati = 0, durata = 0;
    for (const auto& [rilievo, i] : rilievi.intervalli) {
        // A field interval row without a vehicle count adds nothing to the counts or the cases.
        if (!rilievo->veicoli)
            continue;
        const double d = s.intervalli[i].durata();
        const double sim = VeicoliMedi(s, m, i);
        rilevati += *rilievo->veicoli;
        simulati += sim;
        durata += d;
        casi.push_back(caso(rilievo->riga, s.intervalli[i], Orario(*rilievo->veicoli, d), Orario(sim, d)));
    }
    // A period count replaces the interval sums in the row's own totals, but any interval cases
    // already made remain the cases; the period becomes a case only when there are none.
    if (rilievi.periodo && rilievi.periodo->veicoli) {
        rilevati = *rilievi.periodo->veicoli;
        simulati = simulatiPeriodo;
        durata = durataPeriodo;
        if (casi.empty())
            casi.push_back(caso(rilievi.periodo->riga, std::nullopt, Orario(rilevati, durata),
                                Orario(simulati, durata)));
    } else if (casi.empty()) {
        return;
    }
    int sottoSoglia = 0;
    for (CasoConteggio& nuovo : casi) {
        // Each case's GEH compares hourly flows, not raw counts.
        nuovo.geh = Geh(nuovo.simulatiOrari, nuovo.rilevatiOrari);
        sottoSoglia += nuovo.geh < criteri.sogliaGeh ? 1 : 0;
        esito.casi.push_back(std::move(nuovo));
    }
    esito.casiSottoSoglia += sottoSoglia;
    c.rilevati = rilevati;
    c.simulati = simulati;
    // The row's GEH is also taken on hourly flows: e.g. 600 observed and 660 simulated per hour
    // give sqrt(2 × 60² / 1260) ≈ 2.39.
    c.geh = Geh(Orario(simulati, durata), Orario(rilevati, durata));
    // casi is not empty here, so the division is defined: e.g. 3 of 4 cases under the threshold
    // give 75.
    c.quota = 100.0 * sottoSoglia / static_cast<double>(casi.size());
}

// The speed or travel time: of the whole period, else the mean over the intervals observed.
void ConfrontaValori(const Simulazione& s, std::size_t m, const RilieviMisura& rilievi, TipoFile tipo,
                     Confronto& c)
{
    // Picks the speed for a .mes comparison and the travel time for a .rsz comparison from a field
    // row.
    const auto osservato = [tipo](const RigaRilievo& riga) {
        return tipo == TipoFile::Velocita ? riga.velocita : riga.tempo;
    };
    // An observed value for the period is compared with ValorePeriodo, the vehicle-weighted
    // simulated value, and the interval rows then play no part in the value.
    if (rilievi.periodo && osservato(*rilievi.periodo)) {
        c.conValore = true;
        c.valoreRilevato = osservato(*rilievi.periodo);
        c.valoreSimulato = ValorePeriodo(s, m);
        return;
    }
    double rilevato = 0, simulato = 0;
    int quanti = 0;
    bool completo = true;
    for (const auto& [riga, i] : rilievi.intervalli) {
        if (!osservato(*riga))
            continue;
        const std::optional<double> sim = ValoreMedio(s, m, i);
        rilevato += *osservato(*riga);
        simulato += sim.value_or(0.0);
        // If any observed interval had no simulated vehicles, the simulated mean stays unset, and
        // EntroTolleranza then counts the row as a failure.
        completo = completo && sim.has_value();
        ++quanti;
    }
    if (quanti == 0)
        return;
    c.conValore = true;
    // e.g. observed 50 and 60 km/h against simulated 48 and 62 compare a mean of 55 with a mean of
    // 55.
    c.valoreRilevato = rilevato / quanti;
    if (completo)
        c.valoreSimulato = simulato / quanti;
}

bool EntroTolleranza(const Confronto& c, TipoFile tipo, const CriteriConfronto& criteri)
{
    if (!c.valoreSimulato)
        return false; // observed where the simulation had no vehicle
    const double scarto = std::abs(*c.valoreSimulato - *c.valoreRilevato);
    // e.g. with a 15 % tolerance, an observed 200 s allows 30 s, and for travel times this is
    // raised to tolerance in seconds when that is larger; speeds use the percentage alone.
    double ammesso = criteri.tolleranzaPercento / 100.0 * *c.valoreRilevato;
    if (tipo == TipoFile::Archi)
        ammesso = std::max(ammesso, criteri.tolleranzaSecondi);
    return scarto <= ammesso;
}

// Counts and shares: a vehicle more or less, a tenth of a percent, is all an engineer reads there.
std::string TestoBreve(double valore, char separatore)
{
    char buffer[400];
    // Rounds to one decimal and then drops a trailing ".0": 12.0 becomes "12", 12.34 becomes
    // "12.3", and -0.04 becomes "-0.0" and then "-0", which is replaced by "0".
    const auto fine = std::to_chars(buffer, buffer + sizeof buffer, valore, std::chars_format::fixed, 1).ptr;
    std::string testo(buffer, fine);
    if (testo.size() >= 2 && testo.compare(testo.size() - 2, 2, ".0") == 0)
        testo.resize(testo.size() - 2);
    if (testo == "-0")
        testo = "0";
    // The separator goes in last, after the checks that look for '.'.
    std::replace(testo.begin(), testo.end(), '.', separatore);
    return testo;
}

void ScriviConfronto(Griglia& riepilogo, int prima, int riga, const Confronto& c, char separatore)
{
    // An unset value leaves its cell empty; short figures use TestoBreve and the rest use
    // FormattaDecimale.
    const auto numero = [&](int colonna, const std::optional<double>& valore, bool breve) {
        if (valore)
            riepilogo.impostaCella(prima + colonna, riga,
                                   breve ? TestoBreve(*valore, separatore)
                                         : FormattaDecimale(*valore, separatore));
    };
    numero(0, c.rilevati, true);
    numero(1, c.simulati, true);
    numero(2, c.geh, false);
    numero(3, c.quota, true);
    numero(4, c.valoreRilevato, false);
    numero(5, c.valoreSimulato, false);
    // The differences are written only when both values exist: e.g. simulated 55 against observed
    // 50 gives 5 and 10 %.
    if (c.valoreSimulato && c.valoreRilevato) {
        const double differenza = *c.valoreSimulato - *c.valoreRilevato;
        numero(6, differenza, false);
        numero(7, 100.0 * differenza / *c.valoreRilevato, true);
    }
    // The cells sit at offsets 0 to 8 from prima, in the order that ColonneConfronto gives their
    // headers.
    riepilogo.impostaCella(prima + 8, riga, c.ok ? "OK" : "NO");
}

} // namespace

// e.g. 500 simulated against 400 observed gives sqrt(2 × 100² / 900) ≈ 4.71; a sum of zero or less
// gives 0.
double Geh(double simulato, double rilevato)
{
    const double somma = simulato + rilevato;
    if (somma <= 0)
        return 0.0;
    const double differenza = simulato - rilevato;
    return std::sqrt(2.0 * differenza * differenza / somma);
}

// The nine headers match the offsets that ScriviConfronto writes; the unit defaults to km/h or s
// when the caller passes none.
std::vector<std::string> ColonneConfronto(TipoFile tipo, const CriteriConfronto& criteri, char separatore,
                                          std::string unita)
{
    const bool velocita = tipo == TipoFile::Velocita;
    const std::string valore = velocita ? "Vel" : "TdP";
    if (unita.empty())
        unita = velocita ? " [km/h]" : " [s]";
    return {"Veicoli rilevati",
            "Veicoli simulati",
            "GEH",
            "GEH<" + TestoLegenda(criteri.sogliaGeh, separatore) + " [%]",
            valore + (velocita ? " rilevata" : " rilevato") + unita,
            valore + (velocita ? " simulata" : " simulato") + unita,
            "Diff. " + valore + unita,
            "Diff. " + valore + " [%]",
            "Esito"};
}

namespace {

constexpr const char* kSenzaConteggi = "nessun conteggio rilevato";

// Within an allowance: the figures come from decimal texts, so an edge hit exactly may lie a
// rounding off in binary.
bool Entro(double scarto, double ammesso)
{
    // A relative and an absolute slack of 1e-12 let a value that lands exactly on the edge pass;
    // with an allowance of 0, only differences up to 1e-12 pass.
    return std::abs(scarto) <= ammesso * (1 + 1e-12) + 1e-12;
}

// With oltre the share must be strictly greater than the one required, otherwise it must at least
// reach it; with no cases the criterion cannot be judged and is never met.
VerificaCriterio Quota(std::string criterio, int conformi, int casi, double richiesta, bool oltre,
                       std::string senzaCasi)
{
    VerificaCriterio v;
    v.criterio = std::move(criterio);
    v.conformi = conformi;
    v.casi = casi;
    v.quotaRichiesta = richiesta;
    v.oltre = oltre;
    v.valutabile = casi > 0;
    // Compared in whole numbers where the share is: 17 of 20 is 85 %, not a hair below or above.
    const double parte = 100.0 * conformi;
    const double soglia = richiesta * casi;
    // e.g. 17 of 20 against 85 gives parte 1700 and soglia 1700, which passes with >= but not with
    // >.
    v.rispettato = v.valutabile && (oltre ? parte > soglia : parte >= soglia);
    v.senzaCasi = std::move(senzaCasi);
    return v;
}

// The FHWA table, in its order; flows hourly.
std::vector<VerificaCriterio> VerificheFhwa(const EsitoConfronto& esito, int tempi, int tempiOk)
{
    int entro = 0;
    int gehOk = 0;
    double rilevati = 0;
    double simulati = 0;
    for (const CasoConteggio& caso : esito.casi) {
        // Each case's hourly difference is checked against the FHWA allowance for its own observed
        // flow.
        entro +=
            Entro(caso.simulatiOrari - caso.rilevatiOrari, TolleranzaFlussoFhwa(caso.rilevatiOrari)) ? 1 : 0;
        // This table uses a fixed GEH of 5 and a fixed share of 85 %, not the thresholds in the
        // criteria.
        gehOk += caso.geh < 5.0 ? 1 : 0;
        rilevati += caso.rilevatiOrari;
        simulati += caso.simulatiOrari;
    }
    const int casi = static_cast<int>(esito.casi.size());
    std::vector<VerificaCriterio> verifiche;
    verifiche.push_back(Quota("Flussi entro 100 veicoli/h sotto 700, entro il 15 % da 700 a 2700, entro 400 "
                              "veicoli/h oltre 2700",
                              entro, casi, 85.0, true, kSenzaConteggi));
    VerificaCriterio somma;
    somma.criterio = "Somma dei flussi entro il 5 %";
    somma.quota = false;
    somma.valutabile = casi > 0 && rilevati > 0;
    // e.g. 10500 simulated against 10000 observed is +5 %, which passes because Entro accepts
    // equality.
    somma.valore = somma.valutabile ? 100.0 * (simulati - rilevati) / rilevati : 0.0;
    somma.richiesto = "<= 5 %";
    somma.rispettato = somma.valutabile && Entro(simulati - rilevati, 0.05 * rilevati);
    somma.senzaCasi = kSenzaConteggi;
    verifiche.push_back(somma);
    verifiche.push_back(Quota("Flussi con GEH < 5", gehOk, casi, 85.0, true, kSenzaConteggi));
    // Copied from somma, so senzaCasi and quota = false carry over and only the fields set below
    // differ.
    VerificaCriterio gehSomma = somma;
    gehSomma.criterio = "GEH della somma dei flussi < 4";
    gehSomma.valutabile = casi > 0;
    gehSomma.valore = Geh(simulati, rilevati);
    gehSomma.richiesto = "< 4";
    gehSomma.rispettato = gehSomma.valutabile && gehSomma.valore < 4.0;
    verifiche.push_back(gehSomma);
    verifiche.push_back(Quota("Tempi di percorrenza entro il 15 % (o 60 s, se maggiore)", tempiOk, tempi,
                              85.0, true, "nessun tempo di percorrenza confrontato"));
    return verifiche;
}

} // namespace

// Only the guide is set; every threshold keeps the default of CriteriConfronto.
CriteriConfronto CriteriFhwa()
{
    CriteriConfronto criteri;
    criteri.guida = Guida::Fhwa;
    return criteri;
}

// e.g. 500 vehicles/h allows 100, 1000 allows 150, 2700 allows 405, and 3000 allows 400.
double TolleranzaFlussoFhwa(double rilevatiOrari)
{
    if (rilevatiOrari < 700.0)
        return 100.0;
    if (rilevatiOrari <= 2700.0)
        return 0.15 * rilevatiOrari;
    return 400.0;
}

// The order matters: the detail table is read and the field rows matched before the summary copy
// is reshaped, and the FHWA checks read the cases that ConfrontaConteggi appends row by row.
EsitoConfronto ConfrontaRilievi(const Griglia& tabella, const Griglia& riepilogoSimulato,
                                const std::vector<RigaRiepilogo>& righeRiepilogo, int colonneProprie,
                                TipoFile tipo, const Rilievi& rilievi, const CriteriConfronto& criteriDati,
                                char separatore)
{
    // Under FHWA, the caller's thresholds are replaced by the defaults from CriteriFhwa.
    const CriteriConfronto criteri = criteriDati.guida == Guida::Fhwa ? CriteriFhwa() : criteriDati;
    const int righe = riepilogoSimulato.numeroRighe();
    const std::string valore = IntestazioneValore(tabella, riepilogoSimulato, tipo);
    // Fails before anything is built if the detail table lacks the columns, or if its block count
    // differs from the number of summary rows.
    const Disposizione disposizione = DisposizioneDi(tabella, valore, tipo, righe);
    Simulazione s = LeggiSimulazione(tabella, disposizione, separatore);
    EsitoConfronto esito;
    esito.guida = criteri.guida;
    const std::vector<RilieviMisura> abbinati =
        Abbina(rilievi, riepilogoSimulato, righeRiepilogo, s, tipo, esito);

    esito.riepilogo = riepilogoSimulato;
    Griglia& riepilogo = esito.riepilogo;
    std::vector<int> vecchie;
    // Every column from colonneProprie on is dropped before the nine comparison columns are
    // appended; a negative count drops all columns.
    for (int c = std::max(colonneProprie, 0); c < riepilogo.numeroColonne(); ++c)
        vecchie.push_back(c);
    riepilogo.rimuoviColonne(vecchie);
    const int prima = riepilogo.numeroColonne();
    // The unit is taken from the last " [" of the value header onward, e.g. "Vel [km/h]" gives "
    // [km/h]"; without one, ColonneConfronto uses its default.
    const std::size_t unita = valore.rfind(" [");
    for (const std::string& intestazione : ColonneConfronto(
             tipo, criteri, separatore, unita == std::string::npos ? std::string() : valore.substr(unita))) {
        riepilogo.aggiungiColonna();
        riepilogo.impostaIntestazione(riepilogo.numeroColonne() - 1, intestazione);
    }
    int tempi = 0;
    int tempiOk = 0;
    for (int r = 0; r < righe; ++r) {
        const std::size_t m = static_cast<std::size_t>(r);
        const RilieviMisura& misura = abbinati[m];
        // A summary row with no field rows keeps its comparison cells empty and is not counted.
        if (!misura.periodo && misura.intervalli.empty())
            continue;
        CasoConteggio identita;
        identita.rigaRiepilogo = r;
        if (m < righeRiepilogo.size()) {
            identita.numero = righeRiepilogo[m].numero;
            identita.nome = righeRiepilogo[m].nome;
        } else {
            identita.numero = std::string(riepilogoSimulato.cella(0, r));
        }
        Confronto c;
        ConfrontaConteggi(s, m, misura, identita, c, esito, criteri);
        ConfrontaValori(s, m, misura, tipo, c);
        const bool valoreOk = !c.conValore || EntroTolleranza(c, tipo, criteri);
        // A row without counts has no GEH and passes on its value alone; a row without a value
        // passes on GEH alone.
        c.ok = (!c.geh || *c.geh < criteri.sogliaGeh) && valoreOk;
        // Only travel-time rows with an observed value feed the FHWA criterion for travel times.
        if (c.conValore && tipo == TipoFile::Archi) {
            ++tempi;
            tempiOk += valoreOk ? 1 : 0;
        }
        ScriviConfronto(riepilogo, prima, r, c, separatore);
        ++esito.righeConfrontate;
        esito.righeOk += c.ok ? 1 : 0;
    }
    if (criteri.guida == Guida::Fhwa) {
        esito.verifiche = VerificheFhwa(esito, tempi, tempiOk);
    } else {
        // Outside FHWA, two criteria are checked, and each requires at least quotaMinima percent.
        esito.verifiche.push_back(Quota("Casi (misura o sezione, intervallo) con GEH < " +
                                            TestoLegenda(criteri.sogliaGeh, separatore),
                                        esito.casiSottoSoglia, static_cast<int>(esito.casi.size()),
                                        criteri.quotaMinima, false, kSenzaConteggi));
        esito.verifiche.push_back(Quota("Righe con esito OK", esito.righeOk, esito.righeConfrontate,
                                        criteri.quotaMinima, false, "nessuna riga confrontata"));
    }
    return esito;
}

namespace {

std::string TestoQuota(const VerificaCriterio& v, char separatore)
{
    // Called only for criteria that can be judged, where casi is above 0.
    return std::to_string(v.conformi) + " su " + std::to_string(v.casi) + " (" +
           TestoBreve(100.0 * v.conformi / v.casi, separatore) + " %)";
}

std::string TestoRichiesto(const VerificaCriterio& v, char separatore)
{
    if (!v.quota)
        return v.richiesto;
    // Prints "> " when the share must be exceeded and ">= " when reaching it is enough.
    return (v.oltre ? "> " : ">= ") + TestoLegenda(v.quotaRichiesta, separatore) + " %";
}

// One criterion of the FHWA table: its share or figure and the verdict.
std::string TestoVerifica(const VerificaCriterio& v, char separatore)
{
    std::string testo = v.criterio + ": ";
    if (!v.valutabile)
        return testo + v.senzaCasi + ".";
    if (v.quota)
        testo += TestoQuota(v, separatore) + ", richiesto oltre l'" +
                 TestoLegenda(v.quotaRichiesta, separatore) + " %";
    else
        testo += TestoBreve(v.valore, separatore) + (v.richiesto.back() == '%' ? " %" : "");
    return testo + ": " + (v.rispettato ? "rispettato" : "non rispettato") + ".";
}

} // namespace

std::string TestoEsitoConfronto(const EsitoConfronto& esito, const CriteriConfronto& criteri, char separatore)
{
    std::string testo;
    if (esito.guida == Guida::Fhwa) {
        testo =
            "Criteri FHWA (Traffic Analysis Toolbox vol. III, 2004; TAG M3.1) sui flussi orari: i veicoli "
            "di ogni intervallo sono riportati all'ora prima del confronto.";
        for (const VerificaCriterio& v : esito.verifiche)
            testo += "\n" + TestoVerifica(v, separatore);
    } else {
        // Lines are joined with newlines, with none before the first; each states the share and
        // whether it reaches quotaMinima.
        for (const VerificaCriterio& v : esito.verifiche) {
            testo += (testo.empty() ? "" : "\n") + v.criterio + ": ";
            if (!v.valutabile)
                testo += v.senzaCasi + ".";
            else
                testo += TestoQuota(v, separatore) + ": " + (v.rispettato ? "raggiunge" : "non raggiunge") +
                         " la quota richiesta (" + TestoLegenda(criteri.quotaMinima, separatore) + " %).";
        }
    }
    if (!esito.senzaCorrispondenza.empty()) {
        testo += "\nRighe del file dei rilievi senza misura o sezione nella simulazione:";
        for (std::size_t i = 0; i < esito.senzaCorrispondenza.size(); ++i) {
            const RigaRilievo& riga = esito.senzaCorrispondenza[i];
            // Unmatched rows are listed in the order of the field file, e.g. " riga 4 (numero 12),
            // riga 9 (numero 30)".
            testo += std::string(i == 0 ? " " : ", ") + "riga " + std::to_string(riga.riga) + " (numero " +
                     std::to_string(riga.numero) + ")";
        }
        testo += ".";
    }
    return testo;
}

namespace {

// Adds the headers in order and sets the row count once, leaving every cell empty for the callers
// to fill.
Griglia GrigliaConIntestazioni(const std::vector<std::string>& intestazioni, std::size_t righe)
{
    Griglia griglia;
    for (const std::string& intestazione : intestazioni) {
        griglia.aggiungiColonna();
        griglia.impostaIntestazione(griglia.numeroColonne() - 1, intestazione);
    }
    griglia.impostaNumeroRighe(static_cast<int>(righe));
    return griglia;
}

} // namespace

Griglia GrigliaCasi(const EsitoConfronto& esito, const CriteriConfronto& criteriDati, char separatore)
{
    const CriteriConfronto criteri = esito.guida == Guida::Fhwa ? CriteriFhwa() : criteriDati;
    std::vector<std::string> intestazioni = {"Numero",
                                             "Nome",
                                             "Riga dei rilievi",
                                             "Da [s]",
                                             "A [s]",
                                             "Veicoli/h rilevati",
                                             "Veicoli/h simulati",
                                             "GEH",
                                             "GEH<" + TestoLegenda(criteri.sogliaGeh, separatore)};
    // The FHWA column is added only under that guide, so the loop below writes as many cells as
    // there are columns.
    if (esito.guida == Guida::Fhwa)
        intestazioni.emplace_back("Flusso entro la tolleranza FHWA");
    Griglia griglia = GrigliaConIntestazioni(intestazioni, esito.casi.size());
    for (std::size_t i = 0; i < esito.casi.size(); ++i) {
        const CasoConteggio& caso = esito.casi[i];
        const int r = static_cast<int>(i);
        const std::vector<std::string> celle = {
            caso.numero,
            caso.nome,
            std::to_string(caso.rigaRilievi),
            caso.da ? TestoBreve(*caso.da, separatore) : std::string(),
            caso.a ? TestoBreve(*caso.a, separatore) : std::string(),
            TestoBreve(caso.rilevatiOrari, separatore),
            TestoBreve(caso.simulatiOrari, separatore),
            FormattaDecimale(caso.geh, separatore),
            caso.geh < criteri.sogliaGeh ? "OK" : "NO",
            Entro(caso.simulatiOrari - caso.rilevatiOrari, TolleranzaFlussoFhwa(caso.rilevatiOrari)) ? "OK"
                                                                                                     : "NO"};
        for (int c = 0; c < griglia.numeroColonne(); ++c)
            griglia.impostaCella(c, r, celle[static_cast<std::size_t>(c)]);
    }
    return griglia;
}

Griglia GrigliaCriteri(const EsitoConfronto& esito, char separatore)
{
    Griglia griglia =
        GrigliaConIntestazioni({"Criterio", "Conformi", "Casi", "Quota [%]", "Valore", "Richiesto", "Esito"},
                               esito.verifiche.size());
    for (std::size_t i = 0; i < esito.verifiche.size(); ++i) {
        const VerificaCriterio& v = esito.verifiche[i];
        const int r = static_cast<int>(i);
        griglia.impostaCella(0, r, v.criterio);
        // Share criteria fill their counts and percentage, value criteria only their value; a
        // criterion that cannot be judged leaves the percentage, value and verdict empty.
        if (v.quota) {
            griglia.impostaCella(1, r, std::to_string(v.conformi));
            griglia.impostaCella(2, r, std::to_string(v.casi));
            if (v.valutabile)
                griglia.impostaCella(3, r, TestoBreve(100.0 * v.conformi / v.casi, separatore));
        } else if (v.valutabile) {
            griglia.impostaCella(4, r, TestoBreve(v.valore, separatore));
        }
        griglia.impostaCella(5, r, TestoRichiesto(v, separatore));
        if (v.valutabile)
            griglia.impostaCella(6, r, v.rispettato ? "OK" : "NO");
    }
    return griglia;
}

void ScriviRiepilogoConfronto(const Griglia& riepilogo, const Griglia& criteri, const Griglia& casi,
                              const std::string& percorso, bool cartella, char separatore)
{
    // A workbook gets three sheets; the text file holds only the summary and the criteria, joined
    // by a CRLF, and has no cases.
    if (cartella)
        ScriviCartellaExcel({{"Riepilogo", riepilogo}, {"Criteri", criteri}, {"Casi", casi}}, percorso,
                            separatore);
    else {
        const std::string byte = TestoTabulato(riepilogo) + "\r\n" + TestoTabulato(criteri);
        // The text is made in memory without reports: a cancel meanwhile is honoured before the file is
        // touched.
        ControllaAnnullato();
        ScriviFileIntero(percorso, byte);
    }
}

namespace {

// The squared correlation of simulated with observed flows; none below two distinct points.
std::optional<double> R2(const std::vector<CasoConteggio>& casi)
{
    const double n = static_cast<double>(casi.size());
    // e.g. points (100, 110), (200, 190), (300, 310) give sxx 20000, sxy 20000 and syy ≈ 20267, so
    // R² ≈ 0.987.
    if (casi.size() < 2)
        return std::nullopt;
    double mx = 0, my = 0;
    for (const CasoConteggio& caso : casi) {
        mx += caso.rilevatiOrari / n;
        my += caso.simulatiOrari / n;
    }
    double sxx = 0, syy = 0, sxy = 0;
    for (const CasoConteggio& caso : casi) {
        const double dx = caso.rilevatiOrari - mx;
        const double dy = caso.simulatiOrari - my;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
    }
    // Observed or simulated flows that are all equal have zero spread, so there is no R².
    if (sxx <= 0 || syy <= 0)
        return std::nullopt;
    return sxy * sxy / (sxx * syy);
}

std::string EtichettaCaso(const CasoConteggio& caso, char separatore)
{
    if (!caso.a)
        return caso.numero;
    // Interval cases are labelled with the number and the span, e.g. "12 900-1800"; period cases
    // with the number alone.
    return caso.numero + " " + TestoBreve(*caso.da, separatore) + "-" + TestoBreve(*caso.a, separatore);
}

} // namespace

GraficoConfronto ModelloGraficoConfronto(const EsitoConfronto& esito, const CriteriConfronto& criteriDati,
                                         char separatore)
{
    const CriteriConfronto criteri = esito.guida == Guida::Fhwa ? CriteriFhwa() : criteriDati;
    GraficoConfronto grafico;
    grafico.r2 = R2(esito.casi);
    grafico.titolo = "Veicoli/h simulati e rilevati";
    if (grafico.r2)
        grafico.titolo += " (R\u00B2 = " + TestoLegenda(*grafico.r2, separatore) + ")";
    grafico.nomeBanda = "GEH = " + TestoLegenda(criteri.sogliaGeh, separatore);
    grafico.nomeFuori = "GEH \u2265 " + TestoLegenda(criteri.sogliaGeh, separatore);
    double massimo = 0;
    for (const CasoConteggio& caso : esito.casi) {
        grafico.punti.push_back({caso.rilevatiOrari, caso.simulatiOrari});
        // Written as a negation, so any GEH not below the threshold, NaN included, goes among the
        // outside points.
        if (!(caso.geh < criteri.sogliaGeh)) {
            grafico.fuori.push_back(grafico.punti.back());
            grafico.etichetteFuori.push_back(EtichettaCaso(caso, separatore));
        }
        massimo = std::max({massimo, caso.rilevatiOrari, caso.simulatiOrari});
    }
    // Five steps or fewer of 1, 2 or 5 times a power of ten, the last past the largest flow.
    const double altezza = massimo > 0 ? massimo * 1.02 : 100.0;
    // e.g. a largest flow of 980 gives altezza 999.6 and decade 100; 100 × 2 × 5 = 1000 ≥ 999.6,
    // so passo is 200 and massimo 1000. With no flows at all, the axis is 100 high.
    const double decade = std::pow(10.0, std::floor(std::log10(altezza / 5.0)));
    grafico.passo = decade * 10.0;
    for (const double fattore : {1.0, 2.0, 5.0})
        if (decade * fattore * 5.0 >= altezza) {
            grafico.passo = decade * fattore;
            break;
        }
    grafico.massimo = std::ceil(altezza / grafico.passo) * grafico.passo;
    // GEH = g where (C - M)^2 = k (M + C), k = g^2 / 2: C = M + (k +- sqrt(k^2 + 8 k M)) / 2.
    const double k = criteri.sogliaGeh * criteri.sogliaGeh / 2.0;
    constexpr int kPassi = 200;
    for (int i = 0; i <= kPassi; ++i) {
        const double m = grafico.massimo * i / kPassi;
        const double radice = std::sqrt(k * k + 8.0 * k * m);
        grafico.sopra.push_back({m, m + (k + radice) / 2.0});
        // The lower curve is clipped at 0, where small observed flows would give a negative
        // simulated bound.
        grafico.sotto.push_back({m, std::max(0.0, m + (k - radice) / 2.0)});
    }
    return grafico;
}

} // namespace marvento
