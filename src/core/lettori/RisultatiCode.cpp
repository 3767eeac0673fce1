/*
 * Reads a queue-counter result list into a detail grid and a per-counter summary grid. LeggiCode
 * finds the columns through TabellaRisultati and indexes the rows by the counter number. It then
 * walks every counter, run and interval, filling one Contatore per counter with a
 * duration-weighted mean queue per run, the largest queue, the per-run maxima and the stops. The
 * detail grid is filled from the table's own columns and the summary from the Contatore values,
 * with run statistics added when there are several runs and a mean-queue column; ChiudiGriglie
 * runs last on both.
 */
#include "lettori/RisultatiCode.h"

#include "lettori/FigureRisultati.h"
#include "lettori/TabellaRisultati.h"
#include "testo/Numeri.h"
#include "testo/Testo.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marvento {

namespace {

// Collects one queue counter's figures over all runs and intervals; its summary row is worked out
// from it after the reading loop.
struct Contatore
{
    std::string numero;
    std::string nome;
    std::vector<std::optional<double>> codeRun; // each run's mean queue
    // The largest interval maximum in any run; stays empty when no QLENMAX cell held a value.
    std::optional<double> codaMax;
    // The sum of each run's maximum, and in runMassimi the number of runs that had one, so the
    // mean of the maxima skips runs whose cells were all empty.
    double massimi = 0;
    int runMassimi = 0;
    // Stops summed over every interval of every run; the summary later divides this by the run
    // count.
    double fermate = 0;
};

} // namespace

Griglie LeggiCode(const ListaRighe& righe, char separatore, const OpzioniRun& opzioni)
{
    ControllaOpzioniRun(opzioni);
    TabellaRisultati tabella(righe, "QUEUECOUNTEREVALUATION", "Queue Results", separatore);
    // The counter number may sit under QUEUECOUNTER\NO or plain QUEUECOUNTER; richiesta handles
    // the case where neither exists.
    int numero = tabella.colonna("QUEUECOUNTER\\NO");
    if (numero < 0)
        numero = tabella.richiesta("QUEUECOUNTER", "il numero del contatore di coda");
    const int nome = tabella.colonna("QUEUECOUNTER\\NAME");
    const int coda = tabella.colonna("QLEN");
    const int codaMax = tabella.colonna("QLENMAX");
    const int fermate = tabella.colonna("QSTOPS");
    // At least one of the three measure columns must exist; only QLEN is named when all three are
    // absent.
    if (coda < 0 && codaMax < 0 && fermate < 0)
        tabella.richiesta("QLEN", "la coda media");
    // Rows are keyed by the counter number alone, so each object o is one counter.
    std::vector<int> chiave = {numero};
    tabella.indicizza(chiave, "contatore");

    const int R = tabella.numeroRun();
    const int I = static_cast<int>(tabella.intervalli().size());
    const int O = tabella.numeroOggetti();
    std::vector<Contatore> contatori(static_cast<std::size_t>(O));
    std::vector<std::string> etichette;
    std::vector<std::string_view> campi;
    for (int o = 0; o < O; ++o) {
        Contatore& contatore = contatori[static_cast<std::size_t>(o)];
        tabella.celle(tabella.primaRiga(o), campi);
        contatore.numero = std::string(SenzaMargini(campi[static_cast<std::size_t>(numero)]));
        if (nome >= 0)
            contatore.nome = std::string(SenzaMargini(campi[static_cast<std::size_t>(nome)]));
        etichette.push_back(contatore.numero);
        for (int r = 0; r < R; ++r) {
            // peso sums the durations of intervals that have a mean and somma the
            // duration-weighted means: 600 s at 2.0 and 300 s at 5.0 give (1200 + 1500) / 900 =
            // 3.0.
            double peso = 0, somma = 0;
            std::optional<double> massimo;
            for (int i = 0; i < I; ++i) {
                const int linea = tabella.linea(r, i, o);
                tabella.celle(linea, campi);
                const double durata = tabella.intervalli()[static_cast<std::size_t>(i)].durata();
                if (coda >= 0)
                    if (const std::optional<double> valore = ValoreDellaCella(tabella, campi, linea, coda)) {
                        peso += durata;
                        somma += durata * *valore;
                    }
                if (codaMax >= 0)
                    if (const std::optional<double> valore = ValoreDellaCella(tabella, campi, linea, codaMax))
                        massimo = std::max(massimo.value_or(*valore), *valore);
                if (fermate >= 0)
                    contatore.fermate += ValoreDellaCella(tabella, campi, linea, fermate).value_or(0);
            }
            // A run with no mean-queue cell stores nullopt, so codeRun keeps one entry per run and
            // index r stays run r for the statistics.
            contatore.codeRun.push_back(peso > 0 ? std::optional<double>(somma / peso) : std::nullopt);
            if (massimo) {
                contatore.codaMax = std::max(contatore.codaMax.value_or(*massimo), *massimo);
                contatore.massimi += *massimo;
                ++contatore.runMassimi;
            }
        }
    }

    Griglie griglie;
    std::vector<int> proprie;
    // Detail columns are all table columns except the counter number and the run and interval
    // columns.
    for (int k = 0; k < tabella.campi(); ++k)
        if (k != numero && tabella.nome(k) != "SIMRUN" && tabella.nome(k) != "TIMEINT")
            proprie.push_back(k);
    RiempiDettaglio(tabella, "Contatore", etichette, proprie, griglie.tabella);

    // The header unit comes from QLEN, or else QLENMAX; the stops column never gets a unit.
    const int unitaDa = coda >= 0 ? coda : codaMax;
    const std::string unita = unitaDa >= 0 ? tabella.unita(unitaDa) : std::string();
    const std::string suffisso = unita.empty() ? std::string() : " [" + unita + "]";
    std::vector<std::string> intestazioni = {"Contatore"};
    if (nome >= 0)
        intestazioni.push_back("Nome");
    if (coda >= 0)
        intestazioni.push_back("Coda media" + suffisso);
    if (codaMax >= 0) {
        intestazioni.push_back("Coda max" + suffisso);
        intestazioni.push_back("Media code max dei run" + suffisso);
    }
    if (fermate >= 0)
        intestazioni.push_back("Fermate in coda");
    // The index where the statistics columns begin, which is passed to ScriviStatistiche.
    const int colonneProprie = static_cast<int>(intestazioni.size());
    const bool statistiche = R > 1 && coda >= 0;
    if (statistiche)
        for (const char* testo : kIntestazioniStatistiche)
            intestazioni.push_back(std::string("Coda media: ") + testo);
    Griglia& riepilogo = griglie.riepilogo;
    PreparaGriglia(riepilogo, O, static_cast<int>(intestazioni.size()), false);
    for (std::size_t k = 0; k < intestazioni.size(); ++k)
        riepilogo.impostaIntestazione(static_cast<int>(k), intestazioni[k]);
    for (int o = 0; o < O; ++o) {
        const Contatore& contatore = contatori[static_cast<std::size_t>(o)];
        std::vector<std::string> testi = {contatore.numero};
        if (nome >= 0)
            testi.push_back(contatore.nome);
        if (coda >= 0) {
            double somma = 0;
            int run = 0;
            // The mean over runs skips empty runs: run means 3.0, empty, 5.0 give 8.0 / 2 = 4.0.
            for (const std::optional<double>& valore : contatore.codeRun)
                if (valore) {
                    somma += *valore;
                    ++run;
                }
            testi.push_back(Figura(run > 0 ? std::optional<double>(somma / run) : std::nullopt, separatore));
        }
        if (codaMax >= 0) {
            testi.push_back(Figura(contatore.codaMax, separatore));
            testi.push_back(Figura(contatore.runMassimi > 0
                                       ? std::optional<double>(contatore.massimi / contatore.runMassimi)
                                       : std::nullopt,
                                   separatore));
        }
        if (fermate >= 0)
            testi.push_back(FormattaDecimale(static_cast<long double>(contatore.fermate) / R, separatore));
        for (std::size_t k = 0; k < testi.size(); ++k)
            riepilogo.impostaCella(static_cast<int>(k), o, testi[k]);
        if (statistiche)
            ScriviStatistiche(riepilogo, colonneProprie, o, contatore.codeRun, opzioni, separatore);
        griglie.righe.push_back(RigaRiepilogo{contatore.numero, contatore.nome, {}, std::nullopt});
        // figureRun gets each counter's per-run mean queues in the same order as griglie.righe.
        griglie.figureRun.push_back(contatore.codeRun);
    }
    ChiudiGriglie(tabella, R, griglie);
    return griglie;
}

} // namespace marvento
