// Scenarios side by side: the figures of each summary, the differences against the base and the
// test of each difference against the noise of the runs.
#include "analisi/Scenari.h"

#include "ingresso/Importazione.h"
#include "lettori/RisultatiNodi.h"
#include "testo/Errore.h"
#include "testo/Numeri.h"
#include "uscite/CartellaExcel.h"
#include "uscite/Grafico.h"

#include <boost/math/distributions/students_t.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

namespace marvento {

// Imports the paths as one scenario and moves every grid the import produced into it; the file
// kind comes from the recognised format, and ConfrontaScenari later requires it to match across
// scenarios.
Scenario LeggiScenario(const std::string& nome, const std::vector<std::string>& percorsi, char separatore,
                       const OpzioniRun& opzioni)
{
    const FileDaImportare file = Riconosci(percorsi, std::nullopt);
    Griglie griglie = Importa(file, separatore, opzioni);
    Scenario scenario;
    scenario.nome = nome;
    scenario.tipo = file.formato->tipo;
    scenario.riepilogo = std::move(griglie.riepilogo);
    scenario.righe = std::move(griglie.righe);
    scenario.riepiloghiRun = std::move(griglie.riepiloghiRun);
    scenario.numeroRun = griglie.numeroRun;
    scenario.figureRun = std::move(griglie.figureRun);
    scenario.tabella = std::move(griglie.tabella);
    scenario.celleVuoteSenzaVeicoli = griglie.celleVuoteSenzaVeicoli;
    // A single run is its own summary.
    if (scenario.riepiloghiRun.empty())
        scenario.riepiloghiRun.push_back(scenario.riepilogo);
    return scenario;
}

std::string NomeScenario(const std::vector<std::string>& percorsi)
{
    if (percorsi.empty())
        return {};
    // The paths are taken as UTF-8 and the name is returned as UTF-8, so accented folder and file
    // names survive on every platform.
    const std::filesystem::path primo = std::filesystem::u8path(percorsi.front());
    // One file names the scenario by its stem ("base.rsz" gives "base"); several files by the
    // folder holding the first of them (".../Progetto/run1.rsz" gives "Progetto").
    if (percorsi.size() == 1)
        return primo.stem().u8string();
    return primo.parent_path().filename().u8string();
}

std::vector<FiguraScenari> FigureScenari(TipoFile tipo)
{
    // A figure found by its header: colonna 0 is a placeholder that TrovaFigure replaces, and
    // veicoli -1 turns off the vehicle filter, since such figures take their run values from
    // figureRun rather than from run grids.
    const auto perIntestazione = [](const char* intestazione, bool testata, bool livello = false) {
        return FiguraScenari{0, -1, livello, intestazione, testata};
    };
    switch (tipo) {
    // Speeds and link times sit at fixed columns and are weighed only over runs whose vehicle cell
    // reads above zero; testata true lets them be tested.
    case TipoFile::Velocita:
        return {{riepilogo_velocita::kVelocita, riepilogo_velocita::kVeicoli, false, {}, true}};
    case TipoFile::Archi:
        return {{riepilogo_archi::kTempoMedio, riepilogo_archi::kVeicoli, false, {}, true}};
    // Of the node figures only the delay is tested; the level of service is compared as letters
    // and the counts and queues show differences without p or interval.
    case TipoFile::Nodi:
        return {perIntestazione(riepilogo_nodi::kVeicoli, false),
                perIntestazione(riepilogo_nodi::kRitardo, true),
                perIntestazione(riepilogo_nodi::kLos, false, true), perIntestazione("Coda media", false),
                perIntestazione("Coda max", false)};
    case TipoFile::Code:
        return {perIntestazione("Coda media", true), perIntestazione("Coda max", false)};
    case TipoFile::Rete:
        return {perIntestazione("Valore", true)};
    }
    // Reached only for a value outside the enum's named members; no figures means no comparison
    // rows.
    return {};
}

std::optional<Welch> TestWelch(const std::vector<double>& base, const std::vector<double>& altro,
                               double confidenza)
{
    // Fewer than two runs on a side leave the variance undefined (n - 1 = 0), so no test is made.
    if (base.size() < 2 || altro.size() < 2)
        return std::nullopt;
    const auto mediaVarianza = [](const std::vector<double>& valori) {
        double media = 0;
        for (const double v : valori)
            media += v;
        media /= static_cast<double>(valori.size());
        double scarti = 0;
        for (const double v : valori)
            scarti += (v - media) * (v - media);
        // Sample variance with n - 1 in the denominator.
        return std::pair{media, scarti / static_cast<double>(valori.size() - 1)};
    };
    const auto [ma, va] = mediaVarianza(base);
    const auto [mb, vb] = mediaVarianza(altro);
    const double na = static_cast<double>(base.size());
    const double nb = static_cast<double>(altro.size());
    Welch w;
    // The sign is other minus base, matching the Diff. column.
    w.differenza = mb - ma;
    const double sa = va / na;
    const double sb = vb / nb;
    const double varianza = sa + sb;
    // Written as a negated test so a NaN variance also takes this branch along with zero.
    if (!(varianza > 0)) {
        // No spread on either side: the difference is what it is.
        w.p = w.differenza == 0 ? 1.0 : 0.0;
        w.inferiore = w.superiore = w.differenza;
        w.gradi = na + nb - 2;
        return w;
    }
    const double errore = std::sqrt(varianza);
    // Welch-Satterthwaite degrees of freedom. Example: base {10, 12}, other {14, 16}: variances 2
    // and 2, sa = sb = 1, varianza 2, gradi 4 / (1 + 1) = 2.
    w.gradi = varianza * varianza / (sa * sa / (na - 1) + sb * sb / (nb - 1));
    const boost::math::students_t distribuzione(w.gradi);
    // Two-sided p from the upper tail; in the example t = 4 / 1.414 = 2.83 with 2 degrees gives p
    // about 0.106. The cap keeps rounding from pushing p above 1.
    w.p = std::min(
        1.0, 2.0 * boost::math::cdf(boost::math::complement(distribuzione, std::abs(w.differenza) / errore)));
    // Upper critical value of the two-sided interval: 4.303 for 0.95 and 2 degrees, so the
    // example's interval is 4 plus or minus 6.09, about -2.09 to 10.09.
    const double t = boost::math::quantile(boost::math::complement(distribuzione, (1.0 - confidenza) / 2.0));
    w.inferiore = w.differenza - t * errore;
    w.superiore = w.differenza + t * errore;
    return w;
}

namespace {

// The row's number from its description when the scenario has one, otherwise from the summary's
// first column, with leading and trailing spaces cut ("  12 " gives "12"); an all-blank cell gives
// the empty text.
std::string NumeroRiga(const Scenario& s, int r)
{
    const std::size_t i = static_cast<std::size_t>(r);
    std::string numero = i < s.righe.size() ? s.righe[i].numero : std::string(s.riepilogo.cella(0, r));
    const auto inizio = numero.find_first_not_of(' ');
    const auto fine = numero.find_last_not_of(' ');
    return inizio == std::string::npos ? std::string() : numero.substr(inizio, fine - inizio + 1);
}

// A header matches exactly or with a unit suffix: "Coda media" finds "Coda media [m]". The size
// test guarantees two characters after the name before " [" is compared. The first match wins.
int ColonnaDi(const Griglia& riepilogo, const std::string& intestazione)
{
    for (int c = 0; c < riepilogo.numeroColonne(); ++c) {
        const std::string_view testo = riepilogo.intestazione(c);
        if (testo == intestazione ||
            (testo.size() > intestazione.size() + 1 && testo.substr(0, intestazione.size()) == intestazione &&
             testo.substr(intestazione.size(), 2) == " ["))
            return c;
    }
    return -1;
}

// A figure's column in a scenario's summary; -1 when it has none.
int ColonnaDi(const Scenario& s, const FiguraScenari& figura)
{
    // An empty header marks a figure that has a fixed column.
    return figura.intestazione.empty() ? figura.colonna : ColonnaDi(s.riepilogo, figura.intestazione);
}

// The cells that identify a row beyond its number and name, by the headers of the kind's summary.
std::vector<std::string> ColonneIdentita(TipoFile tipo)
{
    // Only node results carry identity columns; ChiaveRiga reads them by position, so this order
    // is relied on.
    if (tipo != TipoFile::Nodi)
        return {};
    using namespace riepilogo_nodi;
    return {kNodo, kDirezione, kDaArco, kAArco, kRiga};
}

// One cell per header, in the given order; a header the summary lacks gives an empty cell so
// positions stay aligned.
std::vector<std::string> IdentitaRiga(const Scenario& s, int r, const std::vector<std::string>& colonne)
{
    std::vector<std::string> celle;
    for (const std::string& intestazione : colonne) {
        const int c = ColonnaDi(s.riepilogo, intestazione);
        celle.emplace_back(c < 0 ? std::string_view() : s.riepilogo.cella(c, r));
    }
    return celle;
}

// What matches a row across scenarios: its own number; a node result's row by what it is in the
// network, since its label takes the links only where two movements of one list would share it. An
// approach's direction is worked out from its movements, so it is left out of the match.
std::string ChiaveRiga(const Scenario& s, int r, TipoFile tipo)
{
    if (tipo != TipoFile::Nodi)
        return NumeroRiga(s, r);
    const std::vector<std::string> id = IdentitaRiga(s, r, ColonneIdentita(tipo));
    // id[4] is the row-type cell and id[0] the node; an approach drops direction (id[1]) and
    // destination link (id[3]).
    const bool approccio = id[4] == "Approccio";
    // Fields are parted by newlines so that, for example, node "1" with link "23" and node "12"
    // with link "3" give different keys, as long as no cell holds a newline.
    return id[4] + '\n' + id[0] + '\n' + (approccio ? "" : id[1]) + '\n' + id[2] + '\n' +
           (approccio ? "" : id[3]);
}

std::string NomeRiga(const Scenario& s, int r)
{
    const std::size_t i = static_cast<std::size_t>(r);
    // Empty when the scenario has no row descriptions.
    return i < s.righe.size() ? s.righe[i].nome : std::string();
}

std::optional<double> Numero(std::string_view testo, char separatore)
{
    const std::optional<NumeroCella> numero = NumeroDellaCella(testo, separatore);
    if (!numero)
        return std::nullopt;
    // Only the numeric value is kept; a cell NumeroDellaCella cannot read gives no value.
    return numero->valore;
}

// The runs' figures of one row: those of the runs with vehicles there.
std::vector<double> FigureRun(const Scenario& s, int r, const FiguraScenari& figura, char separatore)
{
    std::vector<double> valori;
    if (!figura.intestazione.empty()) {
        const std::size_t riga = static_cast<std::size_t>(r);
        // Header figures have run values only when tested; missing values (runs with no vehicles)
        // are skipped, and untested figures return none.
        if (figura.testata && riga < s.figureRun.size())
            for (const std::optional<double>& valore : s.figureRun[riga])
                if (valore)
                    valori.push_back(*valore);
        return valori;
    }
    for (const Griglia& run : s.riepiloghiRun) {
        if (figura.veicoli >= 0) {
            const std::optional<double> veicoli = Numero(run.cella(figura.veicoli, r), separatore);
            // A run whose vehicle cell is unreadable or not above zero is left out, so its empty
            // figure does not count as a zero.
            if (!veicoli || *veicoli <= 0)
                continue;
        }
        if (const std::optional<double> valore = Numero(run.cella(figura.colonna, r), separatore))
            valori.push_back(*valore);
    }
    // A single-run scenario yields at most one value here, because its summary stands in as its
    // only run, and TestWelch then returns nothing.
    return valori;
}

std::string TestoP(double p, char separatore)
{
    char buffer[64];
    // Six fixed decimals with the decimal point swapped for the separator: 0.05 with ',' gives
    // "0,050000".
    const auto fine = std::to_chars(buffer, buffer + sizeof buffer, p, std::chars_format::fixed, 6).ptr;
    std::string testo(buffer, fine);
    std::replace(testo.begin(), testo.end(), '.', separatore);
    return testo;
}

std::vector<std::string> Intestazioni(const std::vector<Scenario>& scenari, TipoFile tipo, double confidenza,
                                      char separatore)
{
    // Layout: Numero, Nome, the identity columns, Grandezza, one value column per scenario, then
    // six columns per non-base scenario. ConfrontaScenari and TestoEsitoScenari compute column
    // positions from this order.
    std::vector<std::string> intestazioni = {"Numero", "Nome"};
    for (const std::string& intestazione : ColonneIdentita(tipo))
        intestazioni.push_back(intestazione);
    intestazioni.push_back("Grandezza");
    for (const Scenario& s : scenari)
        intestazioni.push_back(s.nome);
    const std::string ic = "IC " + TestoLegenda(100.0 * confidenza, separatore) + " %";
    for (std::size_t k = 1; k < scenari.size(); ++k) {
        // With only two scenarios the six columns are unambiguous and carry no scenario name.
        const std::string coda = scenari.size() > 2 ? " " + scenari[k].nome : std::string();
        for (const std::string& nome : {std::string("Diff."), std::string("Diff. [%]"), std::string("p"),
                                        ic + " inf.", ic + " sup.", std::string("Significativa")})
            intestazioni.push_back(nome + coda);
    }
    return intestazioni;
}

// A row key found in every scenario, with its row index in each, in scenario order.
struct RigaComune
{
    std::string numero;
    std::vector<int> righe; // per scenario
};

void ScriviIdentita(Griglia& g, int riga, const Scenario& s, int r, TipoFile tipo)
{
    // Number and name in columns 0 and 1, identity cells from column 2 on.
    g.impostaCella(0, riga, NumeroRiga(s, r));
    g.impostaCella(1, riga, NomeRiga(s, r));
    const std::vector<std::string> id = IdentitaRiga(s, r, ColonneIdentita(tipo));
    for (std::size_t k = 0; k < id.size(); ++k)
        g.impostaCella(2 + static_cast<int>(k), riga, id[k]);
}

// The rows in every scenario, in the base's order, and the others listed apart.
std::vector<RigaComune> Abbina(const std::vector<Scenario>& scenari, TipoFile tipo, Griglia& soloIn)
{
    // Rows are walked backwards so that, when a key repeats within a scenario, the first row
    // holding it is the one kept.
    std::vector<std::map<std::string, int>> perNumero(scenari.size());
    for (std::size_t k = 0; k < scenari.size(); ++k)
        for (int r = scenari[k].riepilogo.numeroRighe() - 1; r >= 0; --r)
            perNumero[k][ChiaveRiga(scenari[k], r, tipo)] = r;
    std::vector<RigaComune> comuni;
    std::set<std::string> visti;
    // Scenarios are walked in order, so common rows follow the base's order and keys found only
    // later come after; visti handles each key once, so a later row repeating a key is skipped.
    for (std::size_t k = 0; k < scenari.size(); ++k) {
        for (int r = 0; r < scenari[k].riepilogo.numeroRighe(); ++r) {
            const std::string numero = ChiaveRiga(scenari[k], r, tipo);
            if (!visti.insert(numero).second)
                continue;
            RigaComune comune{numero, {}};
            std::string presente, assente;
            for (std::size_t j = 0; j < scenari.size(); ++j) {
                const auto trovato = perNumero[j].find(numero);
                // Each scenario's name goes to the present or absent list. Example: base keys 1, 2
                // and other keys 2, 3: key 2 is common with rows {1, 0}, while keys 1 and 3 go to
                // soloIn.
                std::string& elenco = trovato == perNumero[j].end() ? assente : presente;
                elenco += (elenco.empty() ? "" : ", ") + scenari[j].nome;
                if (trovato != perNumero[j].end())
                    comune.righe.push_back(trovato->second);
            }
            if (assente.empty()) {
                comuni.push_back(std::move(comune));
                continue;
            }
            const int riga = soloIn.numeroRighe();
            soloIn.impostaNumeroRighe(riga + 1);
            // A row set apart takes its identity from the scenario where its key was first met;
            // the two name lists follow the identity columns.
            ScriviIdentita(soloIn, riga, scenari[k], r, tipo);
            const int dopo = 2 + static_cast<int>(ColonneIdentita(tipo).size());
            soloIn.impostaCella(dopo, riga, presente);
            soloIn.impostaCella(dopo + 1, riga, assente);
        }
    }
    return comuni;
}

Griglia GrigliaDi(const std::vector<std::string>& intestazioni)
{
    Griglia griglia;
    for (const std::string& intestazione : intestazioni) {
        griglia.aggiungiColonna();
        griglia.impostaIntestazione(griglia.numeroColonne() - 1, intestazione);
    }
    // The grid starts with headers and no rows; callers add rows one at a time.
    griglia.impostaNumeroRighe(0);
    return griglia;
}

// The cells of one scenario against the base for one row and figure, from the column prima.
void ScriviDifferenza(Griglia& g, int riga, int prima, const std::string& base, const std::string& altro,
                      const std::optional<Welch>& welch, const FiguraScenari& figura, double confidenza,
                      char separatore)
{
    // Levels are shown as one cell: "B" when equal, "B -> C" otherwise, and nothing when either
    // side has no level.
    if (figura.livello) {
        // "->", not an arrow: the text export writes Windows-1252, which has none.
        if (!base.empty() && !altro.empty())
            g.impostaCella(prima, riga, base == altro ? base : base + " -> " + altro);
        return;
    }
    const std::optional<double> a = Numero(base, separatore);
    const std::optional<double> b = Numero(altro, separatore);
    // Difference and percentage come from the summaries' cells, while p and interval come from the
    // runs. The percentage needs a non-zero base: base 20, other 25 gives 5 and 25.
    if (a && b) {
        g.impostaCella(prima, riga, FormattaDecimale(*b - *a, separatore));
        if (*a != 0)
            g.impostaCella(prima + 1, riga, FormattaDecimale(100.0 * (*b - *a) / *a, separatore));
    }
    // Without a test the p, interval and significance cells stay empty.
    if (!welch)
        return;
    g.impostaCella(prima + 2, riga, TestoP(welch->p, separatore));
    g.impostaCella(prima + 3, riga, FormattaDecimale(welch->inferiore, separatore));
    g.impostaCella(prima + 4, riga, FormattaDecimale(welch->superiore, separatore));
    // Significant when p is below one minus the confidence, so p < 0.05 at 0.95.
    g.impostaCella(prima + 5, riga, welch->p < 1.0 - confidenza ? "s\u00EC" : "no");
}

} // namespace

namespace {

// A figure with its column in each scenario.
struct FiguraTrovata
{
    FiguraScenari figura;
    std::vector<int> colonne; // per scenario
};

// The kind's figures that every scenario's summary holds, the others named in esito. A figure with
// other units in another scenario (a queue in feet against one in metres) is no difference: it fails.
std::vector<FiguraTrovata> TrovaFigure(const std::vector<Scenario>& scenari, TipoFile tipo,
                                       EsitoScenari& esito)
{
    std::vector<FiguraTrovata> trovate;
    for (const FiguraScenari& figura : FigureScenari(tipo)) {
        FiguraTrovata trovata{figura, {}};
        for (const Scenario& s : scenari)
            trovata.colonne.push_back(ColonnaDi(s, figura));
        const auto assenti = std::count(trovata.colonne.begin(), trovata.colonne.end(), -1);
        if (assenti > 0) {
            // A figure no list holds is simply not in the table.
            if (assenti < static_cast<long>(scenari.size()))
                esito.grandezzeAssenti.push_back(figura.intestazione);
            continue;
        }
        const std::string_view base = scenari.front().riepilogo.intestazione(trovata.colonne.front());
        for (std::size_t k = 1; k < scenari.size(); ++k)
            if (scenari[k].riepilogo.intestazione(trovata.colonne[k]) != base)
                throw Errore("Lo scenario \"" + scenari[k].nome + "\" ha \"" +
                             std::string(scenari[k].riepilogo.intestazione(trovata.colonne[k])) +
                             "\" dove il primo ha \"" + std::string(base) + "\"");
        trovata.figura.colonna = trovata.colonne.front();
        trovate.push_back(std::move(trovata));
    }
    return trovate;
}

} // namespace

EsitoScenari ConfrontaScenari(const std::vector<Scenario>& scenari, TipoFile tipo, double confidenza,
                              char separatore)
{
    // Names are checked as unique because they become column headers and suffixes; the confidence
    // test also rejects NaN.
    if (scenari.size() < 2)
        throw Errore("Per un confronto servono almeno due scenari");
    if (!(confidenza > 0 && confidenza < 1))
        throw Errore("Il livello di confidenza deve essere compreso tra 0 e 1");
    for (std::size_t k = 0; k < scenari.size(); ++k)
        for (std::size_t j = 0; j < k; ++j)
            if (scenari[k].nome == scenari[j].nome)
                throw Errore("Due scenari hanno lo stesso nome \"" + scenari[k].nome + "\"");
    for (const Scenario& s : scenari)
        if (s.tipo != tipo)
            throw Errore("Lo scenario \"" + s.nome + "\" non e' dello stesso tipo del primo");
    EsitoScenari esito;
    std::vector<std::string> aParte = {"Numero", "Nome"};
    for (const std::string& intestazione : ColonneIdentita(tipo))
        aParte.push_back(intestazione);
    aParte.insert(aParte.end(), {"Presente in", "Assente da"});
    esito.soloIn = GrigliaDi(aParte);
    const std::vector<RigaComune> comuni = Abbina(scenari, tipo, esito.soloIn);
    const std::vector<FiguraTrovata> figure = TrovaFigure(scenari, tipo, esito);
    esito.confronto = GrigliaDi(Intestazioni(scenari, tipo, confidenza, separatore));
    // Significance stays possible only while every scenario has two runs, counted by its run grids
    // or its run number; one single-run scenario turns it off.
    for (const Scenario& s : scenari)
        esito.significativita = esito.significativita &&
                                std::max(s.riepiloghiRun.size(), static_cast<std::size_t>(s.numeroRun)) >= 2;
    Griglia& g = esito.confronto;
    const int nScenari = static_cast<int>(scenari.size());
    // Grandezza lands at valori - 1 and scenario values from valori. For nodes: 5 identity columns
    // give valori 8, values in 8 and 9, and with two scenarios the six comparison columns 10 to
    // 15.
    const int valori = 3 + static_cast<int>(ColonneIdentita(tipo).size());
    // One output row per common row and found figure, with identity from the base.
    for (const RigaComune& comune : comuni) {
        for (const FiguraTrovata& trovata : figure) {
            const FiguraScenari& figura = trovata.figura;
            const int riga = g.numeroRighe();
            g.impostaNumeroRighe(riga + 1);
            const Scenario& base = scenari.front();
            const int rBase = comune.righe.front();
            ScriviIdentita(g, riga, base, rBase, tipo);
            g.impostaCella(valori - 1, riga, base.riepilogo.intestazione(figura.colonna));
            for (std::size_t k = 0; k < scenari.size(); ++k)
                g.impostaCella(valori + static_cast<int>(k), riga,
                               scenari[k].riepilogo.cella(trovata.colonne[k], comune.righe[k]));
            const std::vector<double> runBase = FigureRun(base, rBase, figura, separatore);
            for (int k = 1; k < nScenari; ++k) {
                const Scenario& altro = scenari[static_cast<std::size_t>(k)];
                const int rAltro = comune.righe[static_cast<std::size_t>(k)];
                const std::optional<Welch> welch =
                    figura.livello || !figura.testata
                        ? std::nullopt
                        : TestWelch(runBase, FigureRun(altro, rAltro, figura, separatore), confidenza);
                // Scenario k's six columns start at valori + nScenari + 6 (k - 1); base and other
                // texts are read back from the cells just written.
                ScriviDifferenza(g, riga, valori + nScenari + 6 * (k - 1), std::string(g.cella(valori, riga)),
                                 std::string(g.cella(valori + k, riga)), welch, figura, confidenza,
                                 separatore);
            }
        }
    }
    return esito;
}

std::string TestoEsitoScenari(const EsitoScenari& esito, const std::vector<Scenario>& scenari,
                              double confidenza, char separatore)
{
    const Griglia& g = esito.confronto;
    std::string testo =
        "Righe confrontate: " + std::to_string(g.numeroRighe()) + ", base \"" + scenari.front().nome + "\".";
    const int nScenari = static_cast<int>(scenari.size());
    for (int k = 1; k < nScenari; ++k) {
        // Counts back from the end to scenario k's Significativa column: with 16 columns and two
        // scenarios, k = 1 gives 16 - 6 + 5 = 15. The scenarios must be those the comparison was
        // built from.
        const int colonna = g.numeroColonne() - 6 * (nScenari - k) + 5;
        int significative = 0;
        for (int r = 0; r < g.numeroRighe(); ++r)
            significative += g.cella(colonna, r) == "s\u00EC" ? 1 : 0;
        testo += "\n\"" + scenari[static_cast<std::size_t>(k)].nome + "\": " + std::to_string(significative) +
                 " differenze significative al " + TestoLegenda(100.0 * confidenza, separatore) +
                 " % (test di Welch sulle medie dei run).";
    }
    if (!esito.significativita)
        testo += "\nCon un solo run in uno scenario la significativita' non si puo' giudicare: le sue celle "
                 "restano vuote.";
    if (!esito.grandezzeAssenti.empty()) {
        testo += "\nGrandezze assenti da qualche scenario, non confrontate:";
        for (std::size_t k = 0; k < esito.grandezzeAssenti.size(); ++k)
            testo += (k == 0 ? " \"" : ", \"") + esito.grandezzeAssenti[k] + "\"";
        testo += ".";
    }
    // Names the count only; the rows themselves are in soloIn.
    if (esito.soloIn.numeroRighe() > 0)
        testo += "\nRighe assenti da qualche scenario, elencate a parte: " +
                 std::to_string(esito.soloIn.numeroRighe()) + ".";
    return testo;
}

} // namespace marvento
