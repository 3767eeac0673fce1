/*
 * Reads the network performance table of a result list and combines each attribute over intervals
 * and runs into a summary. Regola gives each column other than SIMRUN and TIMEINT a rule: keep the
 * last value, sum, or take a weighted mean. LeggiRete walks every run and interval once and
 * accumulates into flat arrays indexed by attribute and run. It then fills the detail grid and
 * writes one summary row per attribute with the pooled value and, with several runs, the per-run
 * statistics. ChiudiGriglie finishes the grids.
 */
#include "lettori/PrestazioniRete.h"

#include "lettori/FigureRisultati.h"
#include "lettori/TabellaRisultati.h"
#include "testo/Numeri.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marvento {

namespace {

enum class Combina {
    PerPeso,  // a mean weighted by other columns, or by the intervals' length
    Somma,    // a total: summed over a run's intervals
    AllaFine, // a count at the interval's end: the last interval's
};

struct Attributo
{
    int colonna = -1;
    Combina combina = Combina::PerPeso;
    std::vector<int> pesi; // columns whose sum weighs each interval; none: the interval's length
};

// "DELAYAVG(10)" as "DELAYAVG" and "(10)".
std::string Base(const std::string& nome, std::string& classe)
{
    // Without "(", classe is empty and substr(0, npos) keeps the whole name; with one, classe
    // keeps the bracket so it can be appended to other base names: "DELAYAVG(10)" looks up
    // "VEHACT(10)".
    const std::size_t aperta = nome.find('(');
    classe = aperta == std::string::npos ? std::string() : nome.substr(aperta);
    return nome.substr(0, aperta);
}

bool FinisceCon(const std::string& testo, const std::string& fine)
{
    // The length check comes first so the subtraction cannot wrap below zero.
    return testo.size() >= fine.size() && testo.compare(testo.size() - fine.size(), fine.size(), fine) == 0;
}

Attributo Regola(const TabellaRisultati& tabella, int colonna)
{
    Attributo attributo;
    attributo.colonna = colonna;
    std::string classe;
    const std::string base = Base(tabella.nome(colonna), classe);
    // The tests run in order; a base that none matches stays PerPeso with no weight columns, so it
    // is averaged by interval length.
    if (base == "VEHACT" || base == "DEMANDLATENT") {
        attributo.combina = Combina::AllaFine;
    } else if (FinisceCon(base, "TOT") || base == "VEHARR" || base == "DELAYLATENT") {
        attributo.combina = Combina::Somma;
    } else if (base == "DELAYAVG" || base == "STOPSAVG" || base == "DELAYSTOPAVG") {
        const int attivi = tabella.colonna("VEHACT" + classe);
        const int arrivati = tabella.colonna("VEHARR" + classe);
        // Both columns of the same class are needed; if either is missing, pesi stays empty and
        // the interval length weighs instead.
        if (attivi >= 0 && arrivati >= 0)
            attributo.pesi = {attivi, arrivati};
    } else if (base == "SPEEDAVG") {
        const int tempo = tabella.colonna("TRAVTMTOT" + classe);
        if (tempo >= 0)
            attributo.pesi = {tempo};
    }
    return attributo;
}

} // namespace

Griglie LeggiRete(const ListaRighe& righe, char separatore, const OpzioniRun& opzioni)
{
    ControllaOpzioniRun(opzioni);
    TabellaRisultati tabella(righe, "VEHICLENETWORKPERFORMANCEMEASUREMENTEVALUATION",
                             "Vehicle Network Performance Evaluation Results", separatore);
    tabella.indicizza({}, "rete");
    std::vector<Attributo> attributi;
    for (int k = 0; k < tabella.campi(); ++k)
        if (tabella.nome(k) != "SIMRUN" && tabella.nome(k) != "TIMEINT")
            attributi.push_back(Regola(tabella, k));

    const int R = tabella.numeroRun();
    const int I = static_cast<int>(tabella.intervalli().size());
    const std::size_t A = attributi.size();
    // Per attribute and run: the weighted sum and the weight (or the total, or the last value).
    std::vector<double> somme(A * static_cast<std::size_t>(R));
    // Slot k = a * R + r: with R = 3 runs, attribute 2 in run 1 sits at 7.
    std::vector<double> pesi(A * static_cast<std::size_t>(R));
    std::vector<std::string_view> campi;
    for (int r = 0; r < R; ++r)
        for (int i = 0; i < I; ++i) {
            const int linea = tabella.linea(r, i, 0);
            tabella.celle(linea, campi);
            const double durata = tabella.intervalli()[static_cast<std::size_t>(i)].durata();
            for (std::size_t a = 0; a < A; ++a) {
                const Attributo& attributo = attributi[a];
                const std::optional<double> valore =
                    ValoreDellaCella(tabella, campi, linea, attributo.colonna);
                // An empty cell touches neither sum nor weight, so it counts for nothing.
                if (!valore)
                    continue;
                const std::size_t k = a * static_cast<std::size_t>(R) + static_cast<std::size_t>(r);
                if (attributo.combina == Combina::Somma) {
                    somme[k] += *valore;
                    // A weight of 1 only marks that the run had a value; the summary then takes
                    // somme as it is.
                    pesi[k] = 1;
                } else if (attributo.combina == Combina::AllaFine) {
                    // Intervals are visited in order, so the last one with a value overwrites the
                    // earlier ones.
                    somme[k] = *valore;
                    pesi[k] = 1;
                } else {
                    // Worked: DELAYAVG 20 with VEHACT 5 and VEHARR 15 adds 400 to the sum and 20
                    // to the weight; an empty weight cell counts as 0.
                    double peso = attributo.pesi.empty() ? durata : 0;
                    for (const int colonna : attributo.pesi)
                        peso += ValoreDellaCella(tabella, campi, linea, colonna).value_or(0);
                    somme[k] += peso * *valore;
                    pesi[k] += peso;
                }
            }
        }

    Griglie griglie;
    std::vector<int> proprie;
    for (const Attributo& attributo : attributi)
        proprie.push_back(attributo.colonna);
    RiempiDettaglio(tabella, "Rete", {"Rete"}, proprie, griglie.tabella);

    std::vector<std::string> intestazioni = {"Attributo", "Nome", "Valore"};
    // Statistics columns exist only with more than one run; they start at column 3, where
    // ScriviStatistiche writes.
    if (R > 1)
        for (const char* testo : kIntestazioniStatistiche)
            intestazioni.push_back(testo);
    Griglia& riepilogo = griglie.riepilogo;
    PreparaGriglia(riepilogo, static_cast<int>(A), static_cast<int>(intestazioni.size()), false);
    for (std::size_t k = 0; k < intestazioni.size(); ++k)
        riepilogo.impostaIntestazione(static_cast<int>(k), intestazioni[k]);
    for (std::size_t a = 0; a < A; ++a) {
        const Attributo& attributo = attributi[a];
        std::vector<std::optional<double>> valoriRun;
        double somma = 0, peso = 0, sommaRun = 0;
        int runConValore = 0;
        for (int r = 0; r < R; ++r) {
            const std::size_t k = a * static_cast<std::size_t>(R) + static_cast<std::size_t>(r);
            somma += somme[k];
            peso += pesi[k];
            std::optional<double> valore;
            // A run whose weight stayed 0 had no value, or only zero weights, and yields none.
            if (pesi[k] > 0)
                valore = attributo.combina == Combina::PerPeso ? somme[k] / pesi[k] : somme[k];
            if (valore) {
                sommaRun += *valore;
                ++runConValore;
            }
            valoriRun.push_back(valore);
        }
        // An average is pooled over every interval of every run; a total or a count is each run's,
        // then their mean.
        std::optional<double> valore;
        // Worked: runs with sums 400 and 100 over weights 20 and 30 pool to 500 / 50 = 10, not to
        // the mean of 20 and 3.33.
        if (attributo.combina == Combina::PerPeso && peso > 0)
            valore = somma / peso;
        else if (attributo.combina != Combina::PerPeso && runConValore > 0)
            valore = sommaRun / runConValore;
        const int riga = static_cast<int>(a);
        const std::string& identificatore = tabella.nome(attributo.colonna);
        const std::string nome = NomeAttributo(tabella, attributo.colonna);
        riepilogo.impostaCella(0, riga, identificatore);
        riepilogo.impostaCella(1, riga, nome);
        riepilogo.impostaCella(2, riga, Figura(valore, separatore));
        if (R > 1)
            ScriviStatistiche(riepilogo, 3, riga, valoriRun, opzioni, separatore);
        // griglie.righe and figureRun stay parallel to the summary rows, one entry per attribute.
        griglie.righe.push_back(RigaRiepilogo{identificatore, nome, {}, std::nullopt});
        griglie.figureRun.push_back(std::move(valoriRun));
    }
    ChiudiGriglie(tabella, R, griglie);
    return griglie;
}

} // namespace marvento
