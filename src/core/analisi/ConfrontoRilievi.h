#pragma once
// The simulation against the field data: the GEH of the counts, interval by interval and over
// the whole period, and the speeds or travel times within a tolerance, per measurement or section.

#include "lettori/Rilievi.h"
#include "modello/Griglia.h"
#include "modello/Modello.h"
#include "modello/RigaRiepilogo.h"
#include "uscite/Grafico.h"

#include <optional>
#include <string>
#include <vector>

namespace marvento {

// The guideline the comparison is judged by: the user's own thresholds, or the table of the FHWA
// Traffic Analysis Toolbox vol. III (2004), which the UK's TAG unit M3.1 uses as well.
enum class Guida { Propria, Fhwa };

// What the comparison judges by.
struct CriteriConfronto
{
    double sogliaGeh = 5.0;           // a case passes with a GEH below this
    double quotaMinima = 85.0;        // the share of cases (percent) that the guidelines ask for
    double tolleranzaPercento = 15.0; // a speed or time within this share of the observed one...
    double tolleranzaSecondi = 60.0;  // ...or a travel time within these seconds, when larger
    Guida guida = Guida::Propria;
};

// The FHWA table's criteria: GEH 5, more than 85 % of cases, times within 15 % or one minute. The
// rows' verdicts are judged with them as with a guideline of one's own.
CriteriConfronto CriteriFhwa();

// The FHWA allowance of an individual hourly flow, from the observed one: 100 veh/h below 700,
// 15 % from 700 to 2,700, 400 veh/h above.
double TolleranzaFlussoFhwa(double rilevatiOrari);

// GEH = sqrt(2 (M - C)^2 / (M + C)) of two hourly flows, simulated and counted; 0 when both are 0.
double Geh(double simulato, double rilevato);

// One count compared: a measurement in an interval, or over the whole period when the field
// file gives no interval for it.
struct CasoConteggio
{
    int rigaRiepilogo = 0;
    int rigaRilievi = 0; // the line of the field file
    std::string numero;  // the measurement's or section's own number and name
    std::string nome;
    std::optional<double> da; // the simulated interval in seconds; none for the whole period
    std::optional<double> a;
    double rilevatiOrari = 0; // hourly flows
    double simulatiOrari = 0;
    double geh = 0;
};

// One criterion of the guideline with what the comparison gives for it.
struct VerificaCriterio
{
    std::string criterio; // what it asks, as the summing-up names it
    // A share of cases: how many meet it out of how many; the share asked for and whether more
    // than it (FHWA) or at least it (one's own) is needed.
    bool quota = true;
    int conformi = 0;
    int casi = 0;
    double quotaRichiesta = 0;
    bool oltre = false;
    // Otherwise a single figure (the difference of the sums in percent, their GEH) and its limit.
    double valore = 0;
    std::string richiesto;   // the limit as shown: "<= 5 %", "< 4"
    bool valutabile = false; // false without any case
    bool rispettato = false;
    std::string senzaCasi; // said in place of the figures when not valutabile
};

struct EsitoConfronto
{
    // The summary given with the comparison's columns after its own.
    Griglia riepilogo;
    std::vector<CasoConteggio> casi;
    int casiSottoSoglia = 0;
    int righeConfrontate = 0; // summary rows with field data
    int righeOk = 0;
    // The lines of the field file whose number is no measurement or section of the simulation.
    std::vector<RigaRilievo> senzaCorrispondenza;
    // The guideline's criteria in its order, each with its share and verdict.
    Guida guida = Guida::Propria;
    std::vector<VerificaCriterio> verifiche;
};

// The comparison's columns that ConfrontaRilievi adds after the summary's own, for a kind of file;
// unita (" [km/h]") is the value's, that of the kind when empty.
std::vector<std::string> ColonneConfronto(TipoFile tipo, const CriteriConfronto& criteri, char separatore,
                                          std::string unita = {});

// Compares the grids of an import (detail table, summary and its rows; one file, or several runs behind a
// "Run" column: then the mean over runs) with the field data. The summary's first colonneProprie columns are
// kept (a later comparison replaces an earlier one's), then come, per measurement or section with field data:
// vehicles observed and simulated (at most one decimal) and their GEH over the whole period (hourly
// flows), the share of its intervals with a GEH below the threshold, the speed or travel time observed
// and simulated, their difference in units and in percent (shares at most one decimal), and the
// verdict "OK" or "NO". With the FHWA guideline the criteria are CriteriFhwa() whatever else criteri
// holds. A field row
// matches the measurement or section of the same own number (righe) and, when it gives one, the
// simulated interval that starts and ends as it does, or ends as it does when it gives the end
// alone. Fails with an Italian message naming the line for an interval that matches no simulated
// one, two rows of one measurement and interval, or a speed compared with travel times (or a time
// with speeds); with the number rules' messages for a detail cell that does not read.
EsitoConfronto ConfrontaRilievi(const Griglia& tabella, const Griglia& riepilogo,
                                const std::vector<RigaRiepilogo>& righe, int colonneProprie, TipoFile tipo,
                                const Rilievi& rilievi, const CriteriConfronto& criteri, char separatore);

// The plain message box's summing-up: each criterion of the guideline with its share and verdict
// (one's own: the cases with GEH below the threshold and the rows with "OK", whether each reaches
// the share asked for), and the rows of the field file that match nothing.
std::string TestoEsitoConfronto(const EsitoConfronto& esito, const CriteriConfronto& criteri,
                                char separatore);

// Every case, a row each: number, name, line of the field file, interval, hourly flows observed and
// simulated, GEH and whether it is below the threshold; with the FHWA guideline also whether the
// flow is within the table's allowance.
Griglia GrigliaCasi(const EsitoConfronto& esito, const CriteriConfronto& criteri, char separatore);

// The guideline's criteria, a row each: what it asks, the cases that meet it out of how many and
// their share, or its figure, the limit and the verdict "OK" or "NO" (empty without cases).
Griglia GrigliaCriteri(const EsitoConfronto& esito, char separatore);

// The summary of a comparison saved: a workbook (cartella) holds the sheets "Riepilogo", "Criteri" and
// "Casi"; a tab-delimited text the summary, an empty line and the criteria. Fails as the export does;
// a cancel of the job (Annullato) leaves the old file.
void ScriviRiepilogoConfronto(const Griglia& riepilogo, const Griglia& criteri, const Griglia& casi,
                              const std::string& percorso, bool cartella, char separatore);

// The chart of simulated against observed hourly flows: a point per case, the diagonal and the
// two curves where the GEH equals the threshold, up to a round end that holds every point.
struct GraficoConfronto
{
    std::vector<PuntoGrafico> punti;
    // The cases with a GEH not below the threshold, among punti too, and their labels: the own
    // number and the interval ("17 300-600").
    std::vector<PuntoGrafico> fuori;
    std::vector<std::string> etichetteFuori;
    std::string nomeFuori;           // their entry in the legend
    std::optional<double> r2;        // the squared correlation of the points; none below two distinct
    std::vector<PuntoGrafico> sopra; // the simulated flow with GEH = threshold above the diagonal
    std::vector<PuntoGrafico> sotto; // and below it
    double massimo = 100;            // both axes run from 0 to it...
    double passo = 20;               // ...in steps of this
    std::string titolo;              // with R² when there is one
    std::string nomeBanda;           // the curves' entry in the legend
};

GraficoConfronto ModelloGraficoConfronto(const EsitoConfronto& esito, const CriteriConfronto& criteri,
                                         char separatore);

} // namespace marvento
