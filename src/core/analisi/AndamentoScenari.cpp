/*
 * Builds the trend chart that compares scenarios. For each scenario it finds the row by its own
 * number, picks the compared parameter with ParametroDelConfronto, draws that row with Disegna,
 * and keeps the drawn line under the scenario's name. From the per-run lines of that same drawing,
 * FasciaDeiRun derives the confidence band of the mean at every X shared by two runs or more. The
 * first scenario that has the row supplies the chart's title and axis label.
 */
#include "analisi/AndamentoScenari.h"

#include "modello/Modello.h"
#include "run/StatisticheRun.h"
#include "testo/Errore.h"
#include "uscite/Diagramma.h"
#include "uscite/Esportazione.h"

#include <cmath>
#include <map>
#include <optional>

namespace marvento {

namespace {

// The confidence interval of the mean over the runs at each X where two runs or more have a point.
std::vector<IntervalloMedia> FasciaDeiRun(const ModelloGrafico& run, double confidenza)
{
    // Points are grouped by their exact X, and the map keeps them in ascending X, so the band
    // comes out ordered.
    std::map<double, std::vector<double>> valori;
    for (const SerieGrafico& linea : run.serieRun)
        for (const PuntoGrafico& p : linea.punti())
            valori[p.x].push_back(p.y);
    std::vector<IntervalloMedia> fascia;
    for (const auto& [x, ys] : valori) {
        const int n = static_cast<int>(ys.size());
        // A point from a single run has no sample deviation, so that X gets no band.
        if (n < 2)
            continue;
        double somma = 0;
        for (const double y : ys)
            somma += y;
        const double media = somma / n;
        double scarti = 0;
        for (const double y : ys)
            scarti += (y - media) * (y - media);
        // The sample standard deviation divides by n - 1: e.g. values 10 and 14 give mean 12,
        // squared deviations 4 + 4 = 8, and s = sqrt(8 / 1) ≈ 2.83.
        const double semiampiezza = Semiampiezza(n, std::sqrt(scarti / (n - 1)), confidenza);
        fascia.push_back({x, media - semiampiezza, media + semiampiezza, confidenza});
    }
    return fascia;
}

} // namespace

std::string ParametroDelConfronto(const Scenario& scenario)
{
    // The trend is drawn from the two tables of measurements and sections.
    if (scenario.tipo != TipoFile::Velocita && scenario.tipo != TipoFile::Archi)
        return {};
    const ListeDiagramma liste = RiempiListe(scenario.tabella, scenario.riepilogo);
    const std::string voluto =
        scenario.tipo == TipoFile::Velocita
            ? std::string(scenario.riepilogo.intestazione(riepilogo_velocita::kVelocita))
            : std::string("TdP");
    // The list runs from the last column back: the first block's parameter is the last met.
    std::string trovato;
    // A travel-time table accepts any parameter that starts with "TdP", while a speed table needs
    // the exact header.
    for (const std::string& parametro : liste.parametri)
        if (scenario.tipo == TipoFile::Velocita ? parametro == voluto : parametro.rfind(voluto, 0) == 0)
            trovato = parametro;
    return trovato;
}

ModelloGrafico AndamentoScenari(const std::vector<Scenario>& scenari, const std::string& numero,
                                double confidenza, char separatore)
{
    ModelloGrafico modello;
    modello.lineeScenari = true;
    modello.legendaVisibile = true;
    std::optional<RigaRiepilogo> riga;
    std::string parametro;
    for (const Scenario& scenario : scenari) {
        int r = 0;
        while (r < static_cast<int>(scenario.righe.size()) &&
               scenario.righe[static_cast<std::size_t>(r)].numero != numero)
            ++r;
        // A scenario without the row, or whose summary has no row at that position, is skipped
        // rather than reported.
        if (r == static_cast<int>(scenario.righe.size()) || r >= scenario.riepilogo.numeroRighe())
            continue;
        const std::string proprio = ParametroDelConfronto(scenario);
        if (proprio.empty())
            throw Errore("Lo scenario \"" + scenario.nome +
                         "\" non ha nella tabella la grandezza confrontata");
        OpzioniDisegno opzioni;
        opzioni.vuoteSenzaPunto = scenario.celleVuoteSenzaVeicoli;
        opzioni.confidenza = confidenza;
        ModelloGrafico suo;
        Disegna(suo, scenario.tabella, std::string(scenario.riepilogo.cella(0, r)), proprio, separatore,
                opzioni);
        SerieGrafico linea = suo.serie;
        linea.impostaTitolo(scenario.nome);
        modello.serieRun.push_back(std::move(linea));
        // Each scenario's band sits at the same position as its line in serieRun.
        modello.fasce.push_back(FasciaDeiRun(suo, confidenza));
        // Only the first scenario that has the row names the chart and its axis.
        if (!riga) {
            riga = scenario.righe[static_cast<std::size_t>(r)];
            parametro = proprio;
        }
    }
    if (!riga)
        throw Errore("Nessuno scenario ha la riga " + numero);
    // The word in the title comes from the first scenario in the list.
    const bool velocita = scenari.front().tipo == TipoFile::Velocita;
    modello.impostaTitolo(parametro + (velocita ? " - Misura " : " - Sezione ") + EtichettaRiga(*riga));
    modello.asseSinistro.impostaTitolo(parametro);
    modello.AzzeraAssi();
    return modello;
}

} // namespace marvento
