#include "uscite/Diagramma.h"

#include "modello/Modello.h"
#include "run/StatisticheRun.h"
#include "testo/Errore.h"
#include "testo/Numeri.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string_view>
#include <utility>

namespace marvento {

const char* const MessaggioNienteDaDisegnare =
    "Niente da disegnare: scegli una misura o sezione e un parametro";

// Either summary has the measurement's or section's number first.
static_assert(riepilogo_velocita::kMisura == riepilogo_archi::kSezione);

namespace {

// The tables of the lists read whole (node, queue and network results) begin with the interval, "da
// [s]" and "a [s]" after the runs' column, and name their blocks by the column in front of each.
int MarcatoreDeiRisultati(const Griglia& tabella)
{
    if (tabella.numeroColonne() == 0)
        return -1;
    const int prima = tabella.intestazione(0) == kColonnaRun ? 1 : 0;
    if (prima + 2 >= tabella.numeroColonne() || tabella.intestazione(prima) != "da [s]" ||
        tabella.intestazione(prima + 1) != "a [s]")
        return -1;
    return prima + 2;
}

} // namespace

ListeDiagramma RiempiListe(const Griglia& tabella, const Griglia& riepilogo,
                           const std::vector<RigaRiepilogo>& identita)
{
    ListeDiagramma liste;
    const int marcatore = MarcatoreDeiRisultati(tabella);
    if (marcatore >= 0) {
        const std::string& nome = tabella.intestazione(marcatore);
        for (int c = marcatore; c < tabella.numeroColonne(); ++c)
            if (tabella.intestazione(c) == nome)
                liste.sezioni.emplace_back(tabella.cella(c, 0));
        for (int c = tabella.numeroColonne() - 1; c >= 0 && tabella.intestazione(c) != nome; --c)
            liste.parametri.push_back(tabella.intestazione(c));
        // A block's label is the object's own name there: its summary rows (approaches) differ.
        liste.numeri = liste.sezioni;
        liste.propri = liste.sezioni;
        return liste;
    }
    const int righe = riepilogo.numeroRighe();
    liste.sezioni.reserve(static_cast<std::size_t>(std::max(righe, 0)));
    for (int r = 0; r < righe; ++r)
        liste.sezioni.emplace_back(riepilogo.cella(riepilogo_velocita::kMisura, r));
    for (int c = tabella.numeroColonne() - 1; c >= 0; --c) {
        const std::string& intestazione = tabella.intestazione(c);
        if (intestazione == "Misura" || intestazione == "Sezione")
            break;
        liste.parametri.push_back(intestazione);
    }
    liste.numeri.reserve(liste.sezioni.size());
    liste.propri.reserve(liste.sezioni.size());
    for (std::size_t r = 0; r < liste.sezioni.size(); ++r) {
        liste.numeri.push_back(r < identita.size() ? identita[r].numero : std::string());
        liste.propri.push_back(r < identita.size() ? NomeProprio(identita[r]) : std::string());
    }
    return liste;
}

std::string NomeProprio(const RigaRiepilogo& riga)
{
    return riga.nome.empty() ? riga.numero : riga.numero + " " + riga.nome;
}

int TrovaVoce(const ListeDiagramma& liste, const std::string& testo)
{
    const auto& sezioni = liste.sezioni;
    if (const auto voce = std::find(sezioni.begin(), sezioni.end(), testo); voce != sezioni.end())
        return static_cast<int>(voce - sezioni.begin());
    for (std::size_t i = 0; i < liste.numeri.size(); ++i)
        if (!liste.numeri[i].empty() && (testo == liste.numeri[i] || testo == liste.propri[i]))
            return static_cast<int>(i);
    return -1;
}

namespace {

struct Disposizione
{
    int colonnaX;
    std::string marcatore;
    std::string testoTitolo;
    std::string nomeBlocco; // for the message when the selection is not in the table
    bool piuRun;            // the first column holds each row's run
};

Disposizione DisposizioneDi(const Griglia& tabella)
{
    const bool piuRun = tabella.intestazione(0) == kColonnaRun;
    const int prima = piuRun ? 1 : 0;
    const int marcatore = MarcatoreDeiRisultati(tabella);
    if (marcatore >= 0) {
        const std::string& nome = tabella.intestazione(marcatore);
        return {prima + 1, nome, " - " + nome + " ", "di \"" + nome + "\"", piuRun};
    }
    if (tabella.intestazione(prima) == "Intervallo [s]")
        return {prima, "Sezione", " - Sezione ", "della sezione", piuRun};
    return {prima + 2, "Misura", " - Misura ", "della misura", piuRun};
}

// The parameter's column in the block whose marker cell holds the selected measurement or section;
// a later matching block wins, as the walk goes on to the last column. With it the block's first
// "Veicoli" column when the parameter is a mean over the vehicles, which an interval without
// vehicles leaves at 0 (the summary leaves such intervals out); else -1.
struct Colonne
{
    int parametro = -1;
    int veicoli = -1;
};

Colonne ColonneDelBlocco(const Griglia& tabella, const Disposizione& disposizione, const std::string& sezione,
                         const std::string& parametro)
{
    const int colonne = tabella.numeroColonne();
    Colonne trovate;
    for (int i = 0; i < colonne; ++i) {
        if (tabella.intestazione(i) != disposizione.marcatore || tabella.cella(i, 0) != sezione)
            continue;
        int j = i + 1;
        while (j < colonne && tabella.intestazione(j) != parametro)
            ++j;
        if (j == colonne)
            continue;
        trovate.parametro = j;
        trovate.veicoli = -1;
        // Only a column of the same block counts the vehicles behind the parameter's values.
        int fineBlocco = i + 1;
        while (fineBlocco < colonne && tabella.intestazione(fineBlocco) != disposizione.marcatore)
            ++fineBlocco;
        for (int k = i + 1; k < fineBlocco && j < fineBlocco && trovate.veicoli < 0; ++k)
            if (tabella.intestazione(k) == "Veicoli")
                trovate.veicoli = k;
    }
    // The speed of a section and the travel time of a link: the means that the readers weigh by
    // the vehicles.
    if (parametro != "Vel [km/h]" && parametro != "TdP [s]")
        trovate.veicoli = -1;
    return trovate;
}

// Whether row r has no point: an interval without vehicles.
using SenzaPunto = std::function<bool(int)>;

// The mean over the runs of one interval each, at their one X, with its confidence interval.
void IntervalloDellaMedia(ModelloGrafico& modello, double confidenza)
{
    std::vector<double> valori;
    for (const SerieGrafico& run : modello.serieRun) {
        if (run.punti().size() > 1)
            return;
        if (!run.punti().empty())
            valori.push_back(run.punti().front().y);
    }
    if (valori.size() < 2 || modello.serie.punti().size() != 1)
        return;
    const PuntoGrafico media = modello.serie.punti().front();
    double scarti = 0;
    for (const double v : valori)
        scarti += (v - media.y) * (v - media.y);
    const int n = static_cast<int>(valori.size());
    const double semiampiezza = Semiampiezza(n, std::sqrt(scarti / (n - 1)), confidenza);
    modello.intervalloMedia =
        IntervalloMedia{media.x, media.y - semiampiezza, media.y + semiampiezza, confidenza};
}

// A line per run (the rows of one run follow each other), and their mean at each X as the model's
// own line: the runs that have a point there, weighed alike.
void LineePerRun(ModelloGrafico& modello, const Griglia& tabella, int colonnaX, int colonnaY, char separatore,
                 const SenzaPunto& senzaPunto)
{
    std::map<double, std::pair<double, int>> somme;
    for (int r = 0; r < tabella.numeroRighe(); ++r) {
        const std::string_view run = tabella.cella(0, r);
        if (modello.serieRun.empty() || modello.serieRun.back().titolo() != run) {
            modello.serieRun.emplace_back();
            modello.serieRun.back().impostaTitolo(std::string(run));
        }
        if (senzaPunto(r))
            continue;
        const double x = LeggiDecimale(tabella.cella(colonnaX, r), separatore);
        const double y = LeggiDecimale(tabella.cella(colonnaY, r), separatore);
        modello.serieRun.back().aggiungi(x, y);
        somme[x].first += y;
        ++somme[x].second;
    }
    for (const auto& [x, somma] : somme)
        modello.serie.aggiungi(x, somma.first / somma.second);
    modello.serie.impostaTitolo("Media");
}

} // namespace

EsitoDisegno Disegna(ModelloGrafico& modello, const Griglia& tabella,
                     const std::optional<std::string>& sezione, const std::optional<std::string>& parametro,
                     char separatore, const OpzioniDisegno& opzioni)
{
    const Disposizione disposizione = DisposizioneDi(tabella);
    if (!sezione || !parametro)
        return EsitoDisegno::NienteSelezionato;

    const Colonne colonne = ColonneDelBlocco(tabella, disposizione, *sezione, *parametro);
    const int colonnaY = colonne.parametro;
    // Plotting some other column instead would draw a line that looks like data and is not.
    if (colonnaY < 0)
        throw Errore("Il parametro \"" + *parametro + "\" " + disposizione.nomeBlocco + " \"" + *sezione +
                     "\" non si trova nella tabella");

    modello.serie.svuota();
    modello.legendaVisibile = true;
    // A table of one file keeps the list's text. In the others a section is named as the network
    // knows it: the list holds the first file's ordinals. A measurement's list has its own number
    // already, and its "name" is a list of data collection points.
    const bool nomeProprio = !opzioni.nomeProprio.empty() &&
                             disposizione.testoTitolo == std::string(" - Sezione ") &&
                             (disposizione.piuRun || opzioni.vuoteSenzaPunto);
    modello.impostaTitolo(*parametro + disposizione.testoTitolo +
                          (nomeProprio ? opzioni.nomeProprio : *sezione));
    modello.asseInferiore.impostaAutomatico(true);
    modello.asseInferiore.impostaAutomaticoMassimo(true);
    modello.asseInferiore.impostaAutomaticoMinimo(true);
    modello.asseSinistro.impostaAutomatico(true);
    modello.asseSinistro.impostaAutomaticoMassimo(true);
    modello.asseSinistro.impostaAutomaticoMinimo(false);
    modello.asseSinistro.impostaTitolo(*parametro);
    modello.serie.impostaTitolo(modello.testoTitolo());

    const SenzaPunto senzaPunto = [&](int r) {
        if (opzioni.vuoteSenzaPunto && tabella.cella(colonnaY, r).empty())
            return true;
        double veicoli = 1;
        return colonne.veicoli >= 0 &&
               ProvaDecimale(tabella.cella(colonne.veicoli, r), separatore, veicoli) && veicoli == 0;
    };
    modello.serieRun.clear();
    modello.intervalloMedia.reset();
    if (disposizione.piuRun) {
        LineePerRun(modello, tabella, disposizione.colonnaX, colonnaY, separatore, senzaPunto);
        IntervalloDellaMedia(modello, opzioni.confidenza);
    } else {
        for (int r = 0; r < tabella.numeroRighe(); ++r) {
            if (senzaPunto(r))
                continue;
            const double x = LeggiDecimale(tabella.cella(disposizione.colonnaX, r), separatore);
            const double y = LeggiDecimale(tabella.cella(colonnaY, r), separatore);
            modello.serie.aggiungi(x, y);
        }
    }

    modello.asseSinistro.impostaAutomaticoMassimo(true);
    modello.AzzeraAssi();
    return EsitoDisegno::Disegnato;
}

void AsseSinistroInZero(ModelloGrafico& modello)
{
    modello.asseSinistro.impostaAutomaticoMinimo(false);
    modello.asseSinistro.impostaMinimo(0.0);
}

void AsseSinistroInAuto(ModelloGrafico& modello)
{
    modello.asseSinistro.impostaAutomaticoMinimo(true);
}

} // namespace marvento
