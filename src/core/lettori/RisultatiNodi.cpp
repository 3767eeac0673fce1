/*
 * Reads a movement result list into a detail grid and a summary grid of movements, approaches and
 * node totals. LeggiNodi finds the identity columns, which are either separate columns or one
 * combined text, indexes the rows by all of them, and reads each object's identity and label.
 * RiempiESomma fills the detail grid while it adds up, per movement and run, the vehicles, the
 * vehicle-weighted delays and stops, and the duration-weighted queues. Unisci pools those figures
 * into one Riga, Ordina groups the rows by node and adds one approach row per from-link, and
 * RiempiRiepilogo writes the summary with control type, level of service and run statistics.
 * AggiornaControlloNodi later rewrites the control and level-of-service cells of a summary already
 * built.
 */
#include "lettori/RisultatiNodi.h"

#include "analisi/LivelloServizio.h"
#include "lettori/FigureRisultati.h"
#include "lettori/TabellaRisultati.h"
#include "testo/Errore.h"
#include "testo/Numeri.h"
#include "testo/Parallelo.h"
#include "testo/Testo.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marvento {

namespace {

// Where the list keeps a movement's identity: separate columns (versions 11 and 2023) or one text
// "101-142: Via Po nord@591.0-176: Via Po sud@26.8" (2020).
struct ColonneIdentita
{
    int movimento = -1; // the one text
    int nodo = -1;
    int nomeNodo = -1;
    int direzione = -1;
    int da = -1;
    int nomeDa = -1;
    int a = -1;
    int nomeA = -1;

    // Lists only the columns present, in a fixed order; it becomes the index key, so rows that
    // agree on all of them are the same movement.
    std::vector<int> tutte() const
    {
        std::vector<int> colonne;
        for (const int c : {movimento, nodo, nomeNodo, direzione, da, nomeDa, a, nomeA})
            if (c >= 0)
                colonne.push_back(c);
        return colonne;
    }
};

struct Identita
{
    std::string nodo, nomeNodo, direzione, da, nomeDa, a, nomeA;
    // Set for a node's total row rather than a single movement.
    bool totale = false;
};

// Returns the first of the candidate column names the table has, tried in the given order, or -1
// when none exists.
int UnaDi(const TabellaRisultati& tabella, std::initializer_list<const char*> nomi)
{
    for (const char* nome : nomi) {
        const int colonna = tabella.colonna(nome);
        if (colonna >= 0)
            return colonna;
    }
    return -1;
}

ColonneIdentita TrovaIdentita(const TabellaRisultati& tabella)
{
    ColonneIdentita c;
    c.nodo = UnaDi(tabella, {"MOVEMENT\\NODE\\NO", "MOVEMENT\\NODE"});
    c.nomeNodo = tabella.colonna("MOVEMENT\\NODE\\NAME");
    c.direzione = tabella.colonna("MOVEMENT\\DIRECTION");
    c.da = UnaDi(tabella, {"MOVEMENT\\FROMLINK\\NO", "MOVEMENT\\FROMLINK"});
    c.nomeDa = tabella.colonna("MOVEMENT\\FROMLINK\\NAME");
    c.a = UnaDi(tabella, {"MOVEMENT\\TOLINK\\NO", "MOVEMENT\\TOLINK"});
    c.nomeA = tabella.colonna("MOVEMENT\\TOLINK\\NAME");
    // The combined text is looked up only when there is no node column; with neither, richiesta
    // reports the node number as missing.
    if (c.nodo < 0)
        c.movimento = tabella.colonna("MOVEMENT");
    if (c.nodo < 0 && c.movimento < 0)
        tabella.richiesta("MOVEMENT\\NODE\\NO", "il nodo del movimento");
    return c;
}

// Moves posto past a run of ASCII digits and returns them; if posto is not on a digit, the result
// is empty and posto does not move.
std::string_view Cifre(std::string_view testo, std::size_t& posto)
{
    const std::size_t inizio = posto;
    while (posto < testo.size() && testo[posto] >= '0' && testo[posto] <= '9')
        ++posto;
    return testo.substr(inizio, posto - inizio);
}

// One link of the single text: "142: Via Po nord@591.0" as number and name.
void LeggiArco(std::string_view testo, std::string& numero, std::string& nome)
{
    std::size_t posto = 0;
    numero = std::string(Cifre(testo, posto));
    std::string_view resto = testo.substr(posto);
    if (!resto.empty() && resto[0] == ':')
        resto = resto.substr(1);
    // The name runs from after the colon up to the last '@'; with no '@', rfind gives npos and
    // substr keeps the whole rest.
    const std::size_t chiocciola = resto.rfind('@');
    nome = std::string(SenzaMargini(resto.substr(0, chiocciola)));
}

// The single text: the node's number, then "-" and the from-link, "-" and the to-link; a node's total
// row holds the number alone. The names may hold "-": the to-link begins after "@position-".
void LeggiMovimento(std::string_view testo, Identita& identita)
{
    std::size_t posto = 0;
    identita.nodo = std::string(Cifre(testo, posto));
    // With no '-' after the node's digits the text is a total row: only the node is set and both
    // links stay empty, which LeggiIdentita then reads as totale.
    if (posto >= testo.size() || testo[posto] != '-')
        return;
    const std::string_view archi = testo.substr(posto + 1);
    std::size_t taglio = std::string_view::npos;
    for (std::size_t p = archi.find('@'); p != std::string_view::npos; p = archi.find('@', p + 1)) {
        std::size_t q = p + 1;
        while (q < archi.size() && ((archi[q] >= '0' && archi[q] <= '9') || archi[q] == '.'))
            ++q;
        std::size_t r = q + 1;
        if (q < archi.size() && archi[q] == '-' && !Cifre(archi, r).empty() && r < archi.size() &&
            archi[r] == ':') {
            taglio = q;
            break;
        }
    }
    // If no split is found, taglio stays npos: the whole text becomes the from-link and the
    // to-link stays empty.
    LeggiArco(archi.substr(0, taglio), identita.da, identita.nomeDa);
    if (taglio != std::string_view::npos)
        LeggiArco(archi.substr(taglio + 1), identita.a, identita.nomeA);
}

Identita LeggiIdentita(const ColonneIdentita& c, const std::vector<std::string_view>& campi)
{
    auto cella = [&](int colonna) {
        return colonna < 0 ? std::string()
                           : std::string(SenzaMargini(campi[static_cast<std::size_t>(colonna)]));
    };
    Identita identita;
    if (c.movimento >= 0)
        LeggiMovimento(SenzaMargini(campi[static_cast<std::size_t>(c.movimento)]), identita);
    else {
        identita.nodo = cella(c.nodo);
        identita.da = cella(c.da);
        identita.a = cella(c.a);
        identita.nomeDa = cella(c.nomeDa);
        identita.nomeA = cella(c.nomeA);
    }
    identita.nomeNodo = cella(c.nomeNodo);
    identita.direzione = cella(c.direzione);
    std::string direzione = identita.direzione;
    // Only the copy is upper-cased, so "total" in any case marks a total row while the shown
    // direction keeps its case.
    for (char& ch : direzione)
        ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
    // Without a direction column, a total row is the one without links.
    identita.totale = c.direzione >= 0 ? direzione == "TOTAL" : identita.da.empty() && identita.a.empty();
    return identita;
}

// Strips leading zeros so node numbers match as text: "007" gives "7", "000" gives "0", and an
// empty string stays empty.
std::string SenzaZeri(const std::string& numero)
{
    const std::size_t primo = numero.find_first_not_of('0');
    return primo == std::string::npos ? (numero.empty() ? numero : "0") : numero.substr(primo);
}

// The figures of one movement in one run, added up over its intervals.
struct FigureRun
{
    long long veicoli = 0;
    double ritardo = 0; // sums weighted by the vehicles
    double ritardoFermo = 0;
    double fermate = 0;
    double codaPeso = 0; // the length of the intervals with a mean queue, and their weighted sum
    double codaSomma = 0;
    // The largest interval maximum of this run.
    std::optional<double> codaMax;

    // Merges only the vehicle-weighted sums; approach rows take their queue figures from their
    // movements' values instead.
    void unisci(const FigureRun& altre)
    {
        veicoli += altre.veicoli;
        ritardo += altre.ritardo;
        ritardoFermo += altre.ritardoFermo;
        fermate += altre.fermate;
    }
};

struct Colonne
{
    ColonneIdentita identita;
    int veicoli = -1;
    int ritardo = -1;
    int ritardoFermo = -1;
    int fermate = -1;
    int coda = -1;
    int codaMax = -1;
};

// Adds the figures of a line of interval i, its cells cut, to f.
void SommaLinea(const TabellaRisultati& tabella, const Colonne& c, int i, int linea,
                const std::vector<std::string_view>& campi, FigureRun& f)
{
    const long long veicoli = VeicoliDellaCella(tabella, campi, linea, c.veicoli);
    // Lines with no vehicles add nothing to the delay and stop sums, so empty intervals cannot
    // dilute the per-vehicle means; the delay cells are read only when there are vehicles.
    if (veicoli > 0) {
        const double peso = static_cast<double>(veicoli);
        f.veicoli += veicoli;
        f.ritardo += peso * ValoreRichiesto(tabella, campi, linea, c.ritardo);
        if (c.ritardoFermo >= 0)
            f.ritardoFermo += peso * ValoreRichiesto(tabella, campi, linea, c.ritardoFermo);
        if (c.fermate >= 0)
            f.fermate += peso * ValoreRichiesto(tabella, campi, linea, c.fermate);
    }
    // Queues are weighted by interval duration, whatever the vehicle count.
    if (c.coda >= 0)
        if (const std::optional<double> coda = ValoreDellaCella(tabella, campi, linea, c.coda)) {
            const double durata = tabella.intervalli()[static_cast<std::size_t>(i)].durata();
            f.codaPeso += durata;
            f.codaSomma += durata * *coda;
        }
    if (c.codaMax >= 0)
        if (const std::optional<double> massimo = ValoreDellaCella(tabella, campi, linea, c.codaMax))
            f.codaMax = std::max(f.codaMax.value_or(*massimo), *massimo);
}

// The detail table, and meanwhile every line's figures added up, figure[o * R + r]: each movement's
// lines in the order of the list, on the thread that fills its block. A movement stops at its first
// failing line, and the failure of the line met first in the list's order is thrown once the table
// is filled.
std::vector<FigureRun> RiempiESomma(const TabellaRisultati& tabella, const Colonne& c,
                                    const std::vector<std::string>& etichette,
                                    const std::vector<int>& proprie, Griglia& dettaglio)
{
    const int R = tabella.numeroRun();
    const int I = static_cast<int>(tabella.intervalli().size());
    const int O = tabella.numeroOggetti();
    // Laid out movement by movement: entry o * R + r, so with R = 3, movement 2 in run 1 is entry
    // 7.
    std::vector<FigureRun> figure(static_cast<std::size_t>(O) * static_cast<std::size_t>(R));
    // One flag per movement. char is used rather than vector<bool>, so each flag is its own byte
    // and threads working on different movements do not share storage.
    std::vector<char> fallito(static_cast<std::size_t>(O), 0);
    PrimoFallimento fallimento;
    RiempiDettaglio(tabella, riepilogo_nodi::kMovimento, etichette, proprie, dettaglio,
                    [&](int o, int r, int i, int linea, const std::vector<std::string_view>& celle) {
                        if (fallito[static_cast<std::size_t>(o)])
                            return;
                        try {
                            SommaLinea(tabella, c, i, linea, celle,
                                       figure[static_cast<std::size_t>(o) * static_cast<std::size_t>(R) +
                                              static_cast<std::size_t>(r)]);
                        } catch (...) {
                            fallito[static_cast<std::size_t>(o)] = 1;
                            // The key follows the list's order, run then interval then movement:
                            // with I = 4 and O = 10, run 1, interval 2, movement 3 gives (1 * 4 +
                            // 2) * 10 + 3 = 63.
                            fallimento.prendi((static_cast<long long>(r) * I + i) * O + o,
                                              std::current_exception());
                        }
                    });
    // A stored failure is thrown only here, after every block of the detail grid is filled.
    fallimento.lancia();
    return figure;
}

// A summary row's pooled figures.
struct Riga
{
    Identita identita;
    std::string etichetta;
    const char* tipo = "Movimento";
    long long veicoli = 0; // over every run
    double ritardo = 0, ritardoFermo = 0, fermate = 0;
    std::optional<double> coda, codaMax, mediaCodeMax;
    // The mean delay of each run, empty for a run with no vehicles; it feeds the statistics over
    // runs.
    std::vector<std::optional<double>> ritardiRun;
};

// Pools R per-run figures. Vehicle, delay and stop sums are totalled, so summary means are
// vehicle-weighted over all runs: 100 vehicles at 10 s and 300 at 20 s give (1000 + 6000) / 400 =
// 17.5 s. The queue is the plain mean of the per-run duration-weighted means.
Riga Unisci(const Identita& identita, const FigureRun* figure, int R)
{
    Riga riga;
    riga.identita = identita;
    double code = 0;
    int runCode = 0;
    double massimi = 0;
    int runMassimi = 0;
    for (int r = 0; r < R; ++r) {
        const FigureRun& f = figure[r];
        riga.veicoli += f.veicoli;
        riga.ritardo += f.ritardo;
        riga.ritardoFermo += f.ritardoFermo;
        riga.fermate += f.fermate;
        riga.ritardiRun.push_back(
            f.veicoli > 0 ? std::optional<double>(f.ritardo / static_cast<double>(f.veicoli)) : std::nullopt);
        if (f.codaPeso > 0) {
            code += f.codaSomma / f.codaPeso;
            ++runCode;
        }
        if (f.codaMax) {
            riga.codaMax = std::max(riga.codaMax.value_or(*f.codaMax), *f.codaMax);
            massimi += *f.codaMax;
            ++runMassimi;
        }
    }
    if (runCode > 0)
        riga.coda = code / runCode;
    if (runMassimi > 0)
        riga.mediaCodeMax = massimi / runMassimi;
    return riga;
}

// The larger of two optionals, ignoring an empty one; the result is empty only when both are.
std::optional<double> Massimo(const std::optional<double>& a, const std::optional<double>& b)
{
    if (!a || !b)
        return a ? a : b;
    return std::max(*a, *b);
}

// Per node its movements, each approach after its movements, the node's total row last; nodes and
// approaches in the order the list first names them.
std::vector<Riga> Ordina(std::vector<Riga> movimenti, const std::vector<std::vector<FigureRun>>& perRiga,
                         int R)
{
    struct Nodo
    {
        // Keeps the from-links in the order first seen, because the map below sorts its keys.
        std::vector<std::string> approcci;
        std::map<std::string, std::vector<std::size_t>> movimenti; // by from-link
        std::vector<std::size_t> totali;
    };
    std::vector<std::string> ordine;
    std::map<std::string, Nodo> nodi;
    for (std::size_t m = 0; m < movimenti.size(); ++m) {
        const Identita& id = movimenti[m].identita;
        // try_emplace adds a node only once, so ordine records each node at its first appearance.
        const auto [posto, nuovo] = nodi.try_emplace(id.nodo);
        if (nuovo)
            ordine.push_back(id.nodo);
        Nodo& nodo = posto->second;
        if (id.totale) {
            nodo.totali.push_back(m);
            continue;
        }
        std::vector<std::size_t>& approccio = nodo.movimenti[id.da];
        if (approccio.empty())
            nodo.approcci.push_back(id.da);
        approccio.push_back(m);
    }
    std::vector<Riga> righe;
    // Room for every movement plus at most one approach row per movement.
    righe.reserve(movimenti.size() * 2);
    for (const std::string& numero : ordine) {
        const Nodo& nodo = nodi[numero];
        for (const std::string& da : nodo.approcci) {
            std::vector<FigureRun> somma(static_cast<std::size_t>(R));
            std::optional<std::string> direzione;
            Riga approccio;
            for (const std::size_t m : nodo.movimenti.at(da)) {
                const Riga& riga = movimenti[m];
                righe.push_back(riga);
                for (int r = 0; r < R; ++r)
                    somma[static_cast<std::size_t>(r)].unisci(perRiga[m][static_cast<std::size_t>(r)]);
                const std::string braccio =
                    riga.identita.direzione.substr(0, riga.identita.direzione.find('-'));
                direzione = !direzione || *direzione == braccio ? braccio : std::string();
                // An approach's queues are the largest of its movements' values, not a sum or a
                // mean.
                approccio.coda = Massimo(approccio.coda, riga.coda);
                approccio.codaMax = Massimo(approccio.codaMax, riga.codaMax);
                approccio.mediaCodeMax = Massimo(approccio.mediaCodeMax, riga.mediaCodeMax);
                approccio.identita.nomeNodo = riga.identita.nomeNodo;
                approccio.identita.nomeDa = riga.identita.nomeDa;
            }
            Identita identita = approccio.identita;
            identita.nodo = numero;
            identita.da = da;
            identita.direzione = direzione.value_or("");
            // Unisci rebuilds delay and stops from the summed per-run figures. unisci carries no
            // queue data, so the queue results are replaced just below.
            Riga unita = Unisci(identita, somma.data(), R);
            unita.coda = approccio.coda;
            unita.codaMax = approccio.codaMax;
            unita.mediaCodeMax = approccio.mediaCodeMax;
            unita.tipo = "Approccio";
            unita.etichetta = numero + " da " + da;
            righe.push_back(std::move(unita));
        }
        // The node's total rows go after all its approaches.
        for (const std::size_t m : nodo.totali)
            righe.push_back(movimenti[m]);
    }
    return righe;
}

} // namespace

namespace {

// Labels of the movements: "12 S-W", the node's total "12 Total"; the links join a label that two
// movements would share.
std::vector<std::string> Etichette(const std::vector<Identita>& identita)
{
    std::vector<std::string> etichette;
    std::map<std::string, int> volte;
    for (const Identita& m : identita) {
        // Without a direction the label uses the links, for example "12 101-142".
        std::string etichetta = m.nodo + " " + (m.direzione.empty() ? m.da + "-" + m.a : m.direzione);
        if (m.totale && m.direzione.empty())
            etichetta = m.nodo + " Total";
        ++volte[etichetta];
        etichette.push_back(std::move(etichetta));
    }
    // Only labels that occur more than once get the links appended, so unique labels stay short.
    for (std::size_t m = 0; m < identita.size(); ++m)
        if (volte[etichette[m]] > 1)
            etichette[m] += " (" + identita[m].da + "-" + identita[m].a + ")";
    return etichette;
}

void RiempiRiepilogo(const TabellaRisultati& tabella, const Colonne& c, const std::vector<Riga>& righe,
                     const OpzioniRun& opzioni, Griglie& griglie)
{
    using namespace riepilogo_nodi;
    const char s = tabella.separatore();
    // Link-name columns appear when the list has name columns or the combined text, which carries
    // the names.
    const bool nomiArchi = c.identita.nomeDa >= 0 || c.identita.nomeA >= 0 || c.identita.movimento >= 0;
    const bool piuRun = tabella.numeroRun() > 1;
    std::vector<std::string> intestazioni = {kMovimento, kNodo, kNomeNodo, kDirezione, kDaArco};
    if (nomiArchi)
        intestazioni.push_back(kNomeDaArco);
    intestazioni.push_back(kAArco);
    if (nomiArchi)
        intestazioni.push_back(kNomeAArco);
    for (const char* testo : {kRiga, kControllo, kVeicoli, kRitardo, kLos})
        intestazioni.push_back(testo);
    if (c.ritardoFermo >= 0)
        intestazioni.push_back(NomeAttributo(tabella, c.ritardoFermo));
    if (c.fermate >= 0)
        intestazioni.push_back(NomeAttributo(tabella, c.fermate));
    const std::string unita = c.coda >= 0      ? tabella.unita(c.coda)
                              : c.codaMax >= 0 ? tabella.unita(c.codaMax)
                                               : std::string();
    const std::string suffisso = unita.empty() ? std::string() : " [" + unita + "]";
    if (c.coda >= 0)
        intestazioni.push_back("Coda media" + suffisso);
    if (c.codaMax >= 0) {
        intestazioni.push_back("Coda max" + suffisso);
        intestazioni.push_back("Media code max dei run" + suffisso);
    }
    // The index where the statistics columns begin.
    const int proprie = static_cast<int>(intestazioni.size());
    if (piuRun)
        for (const char* testo : kIntestazioniStatistiche)
            intestazioni.push_back(std::string("Ritardo: ") + testo);
    Griglia& riepilogo = griglie.riepilogo;
    PreparaGriglia(riepilogo, static_cast<int>(righe.size()), static_cast<int>(intestazioni.size()), false);
    for (std::size_t k = 0; k < intestazioni.size(); ++k)
        riepilogo.impostaIntestazione(static_cast<int>(k), intestazioni[k]);
    // Stripped of leading zeros so "012" in the options matches node "12".
    std::vector<std::string> senzaSemaforo;
    for (const std::string& nodo : opzioni.nodiNonSemaforizzati)
        senzaSemaforo.push_back(SenzaZeri(nodo));
    // Vehicles are shown per run: the total over all runs divided by the run count.
    const long double run = tabella.numeroRun();
    const auto proprieDellaRiga = [&](int r) {
        const Riga& riga = righe[static_cast<std::size_t>(r)];
        const Identita& id = riga.identita;
        const bool semaforo =
            std::find(senzaSemaforo.begin(), senzaSemaforo.end(), SenzaZeri(id.nodo)) == senzaSemaforo.end();
        std::optional<double> ritardo, fermo, fermate;
        // With no vehicles, delay, stopped delay and stops stay empty, and so does the level of
        // service computed from the delay.
        if (riga.veicoli > 0) {
            const double veicoli = static_cast<double>(riga.veicoli);
            ritardo = riga.ritardo / veicoli;
            fermo = riga.ritardoFermo / veicoli;
            fermate = riga.fermate / veicoli;
        }
        std::vector<std::string> testi = {riga.etichetta, id.nodo, id.nomeNodo, id.direzione, id.da};
        if (nomiArchi)
            testi.push_back(id.nomeDa);
        testi.push_back(id.a);
        if (nomiArchi)
            testi.push_back(id.nomeA);
        testi.push_back(riga.tipo);
        testi.push_back(semaforo ? kSemaforizzato : kNonSemaforizzato);
        testi.push_back(FormattaDecimale(static_cast<long double>(riga.veicoli) / run, s));
        testi.push_back(Figura(ritardo, s));
        testi.push_back(
            LivelloServizio(ritardo, semaforo ? Controllo::Semaforizzato : Controllo::NonSemaforizzato));
        if (c.ritardoFermo >= 0)
            testi.push_back(Figura(fermo, s));
        if (c.fermate >= 0)
            testi.push_back(Figura(fermate, s));
        if (c.coda >= 0)
            testi.push_back(Figura(riga.coda, s));
        if (c.codaMax >= 0) {
            testi.push_back(Figura(riga.codaMax, s));
            testi.push_back(Figura(riga.mediaCodeMax, s));
        }
        for (std::size_t k = 0; k < testi.size(); ++k)
            riepilogo.impostaCella(static_cast<int>(k), r, testi[k]);
        // Appends to griglie.righe and figureRun, so it must be called for the rows in order; only
        // part 0 calls it.
        RigaRiepilogo propria;
        propria.numero = riga.etichetta;
        propria.nome = id.nomeNodo;
        propria.figure.totale = riga.veicoli;
        propria.figure.somma = riga.ritardo;
        griglie.righe.push_back(std::move(propria));
        griglie.figureRun.push_back(riga.ritardiRun);
    };
    // The statistics over runs go to columns of their own: one processor writes them for every row
    // while the other writes the rest, each its columns in the order of the rows.
    const int righeRiepilogo = static_cast<int>(righe.size());
    // Two parts are used only with several runs and a summary of at least kCelleInParallelo cells.
    const bool insieme =
        piuRun && static_cast<long long>(righeRiepilogo) * riepilogo.numeroColonne() >= kCelleInParallelo;
    // With two parts, part 0 writes the own columns and the row records, and part 1 only the
    // statistics columns; with one part, both happen in the same loop.
    InParallelo(insieme ? 2 : 1, [&](int parte) {
        for (int r = 0; r < righeRiepilogo; ++r) {
            if (parte == 0)
                proprieDellaRiga(r);
            if (piuRun && (parte == 1 || !insieme))
                ScriviStatistiche(riepilogo, proprie, r, righe[static_cast<std::size_t>(r)].ritardiRun,
                                  opzioni, s);
        }
    });
}

} // namespace

Griglie LeggiNodi(const ListaRighe& righe, char separatore, const OpzioniRun& opzioni)
{
    ControllaOpzioniRun(opzioni);
    // Each non-signalized node entry is checked before the list is read.
    for (const std::string& nodo : opzioni.nodiNonSemaforizzati)
        LeggiNodiNonSemaforizzati(nodo);
    TabellaRisultati tabella(righe, "MOVEMENTEVALUATION", "Node Results", separatore);
    Colonne c;
    c.identita = TrovaIdentita(tabella);
    c.veicoli = tabella.richiesta("VEHS(ALL)", "i veicoli");
    c.ritardo = tabella.richiesta("VEHDELAY(ALL)", "il ritardo per veicolo");
    c.ritardoFermo = tabella.colonna("STOPDELAY(ALL)");
    c.fermate = tabella.colonna("STOPS(ALL)");
    c.coda = tabella.colonna("QLEN");
    c.codaMax = tabella.colonna("QLENMAX");
    const std::vector<int> chiave = c.identita.tutte();
    // All identity columns form the key, so each object is one movement or one node total.
    tabella.indicizza(chiave, "movimento");

    const int O = tabella.numeroOggetti();
    const int R = tabella.numeroRun();
    std::vector<Identita> identita;
    std::vector<std::string_view> campi;
    for (int o = 0; o < O; ++o) {
        tabella.celle(tabella.primaRiga(o), campi);
        identita.push_back(LeggiIdentita(c.identita, campi));
        // A row without a node number fails, naming the node column, or the combined-text column
        // when there is no node column.
        if (identita.back().nodo.empty())
            throw Errore("Alla riga " + NumeroRiga(tabella.primaRiga(o)) + " manca il numero del nodo (" +
                         tabella.nome(c.identita.nodo >= 0 ? c.identita.nodo : c.identita.movimento) + ")");
    }
    const std::vector<std::string> etichette = Etichette(identita);

    Griglie griglie;
    std::vector<int> proprie;
    // Detail columns are all except the identity key and the run and interval columns.
    for (int k = 0; k < tabella.campi(); ++k)
        if (std::find(chiave.begin(), chiave.end(), k) == chiave.end() && tabella.nome(k) != "SIMRUN" &&
            tabella.nome(k) != "TIMEINT")
            proprie.push_back(k);
    const std::vector<FigureRun> figure = RiempiESomma(tabella, c, etichette, proprie, griglie.tabella);
    std::vector<Riga> movimenti;
    std::vector<std::vector<FigureRun>> perRiga;
    for (int o = 0; o < O; ++o) {
        const FigureRun* delMovimento =
            figure.data() + static_cast<std::size_t>(o) * static_cast<std::size_t>(R);
        movimenti.push_back(Unisci(identita[static_cast<std::size_t>(o)], delMovimento, R));
        movimenti.back().etichetta = etichette[static_cast<std::size_t>(o)];
        movimenti.back().tipo = identita[static_cast<std::size_t>(o)].totale ? "Nodo" : "Movimento";
        // A copy of each movement's per-run figures, so Ordina can add them into approach rows.
        perRiga.emplace_back(delMovimento, delMovimento + R);
    }
    // Ordina sets the final row order, which the summary, griglie.righe and figureRun all follow.
    RiempiRiepilogo(tabella, c, Ordina(std::move(movimenti), perRiga, R), opzioni, griglie);
    ChiudiGriglie(tabella, R, griglie);
    return griglie;
}

} // namespace marvento

namespace marvento {

// Rewrites the control and level-of-service cells of a node summary already built, using a new
// list of non-signalized nodes. It finds the columns by their headers and takes each row's delay
// from its stored vehicle total and weighted delay sum, so righe must hold one entry per summary
// row, in the same order.
void AggiornaControlloNodi(Griglia& riepilogo, const std::vector<RigaRiepilogo>& righe,
                           const std::vector<std::string>& nonSemaforizzati)
{
    auto colonna = [&](const char* intestazione) {
        for (int c = 0; c < riepilogo.numeroColonne(); ++c)
            if (riepilogo.intestazione(c) == intestazione)
                return c;
        return -1;
    };
    const int nodo = colonna(riepilogo_nodi::kNodo);
    const int controllo = colonna(riepilogo_nodi::kControllo);
    const int los = colonna(riepilogo_nodi::kLos);
    // Fails unless the three columns exist and the row counts match, which shows the grid is a
    // node summary.
    if (nodo < 0 || controllo < 0 || los < 0 || static_cast<int>(righe.size()) != riepilogo.numeroRighe())
        throw Errore("Il riepilogo non e' quello dei risultati dei nodi: apri una lista \"Node Results\" per "
                     "scegliere i nodi senza semaforo");
    std::vector<std::string> senzaSemaforo;
    for (const std::string& numero : nonSemaforizzati)
        senzaSemaforo.push_back(SenzaZeri(numero));
    for (int r = 0; r < riepilogo.numeroRighe(); ++r) {
        const bool semaforo =
            std::find(senzaSemaforo.begin(), senzaSemaforo.end(),
                      SenzaZeri(std::string(riepilogo.cella(nodo, r)))) == senzaSemaforo.end();
        const FigurePesate& figure = righe[static_cast<std::size_t>(r)].figure;
        std::optional<double> ritardo;
        // A row without vehicles passes an empty delay to LivelloServizio.
        if (figure.totale > 0)
            ritardo = figure.somma / static_cast<double>(figure.totale);
        riepilogo.impostaCella(controllo, r, semaforo ? kSemaforizzato : kNonSemaforizzato);
        riepilogo.impostaCella(
            los, r,
            LivelloServizio(ritardo, semaforo ? Controllo::Semaforizzato : Controllo::NonSemaforizzato));
    }
}

} // namespace marvento
