/*
 * Shared helpers for the readers of result lists. RiempiDettaglio lays a TabellaRisultati out as
 * the detail grid: an optional run column, the interval's start and end, then per object a marker
 * column and one column per chosen field, with rows ordered by run and then interval (run r,
 * interval i at row r·I+i). ScriviStatistiche writes seven summary cells for one row from the
 * runs' values. The value helpers turn a cell into a number or a vehicle count, throwing an Errore
 * that names the row, the attribute and the text.
 */
#include "lettori/FigureRisultati.h"

#include "lettori/ImportaLista.h"
#include "run/StatisticheRun.h"
#include "testo/Errore.h"
#include "testo/Numeri.h"
#include "testo/Parallelo.h"
#include "testo/Testo.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace marvento {

void ControllaOpzioniRun(const OpzioniRun& opzioni)
{
    // The negated form also refuses NaN, which fails every comparison.
    if (!(opzioni.confidenza > 0.0 && opzioni.confidenza < 1.0))
        throw Errore("Il livello di confidenza deve essere compreso tra 0 e 1.");
    // An infinite tolerance passes the first test, so it is refused separately.
    if (!(opzioni.tolleranza > 0.0) || !std::isfinite(opzioni.tolleranza))
        throw Errore("La tolleranza deve essere maggiore di 0.");
}

namespace {

// A cell copied for the grid: "." as the run's separator in a number, any other text as it is.
void AccodaCella(std::string_view cella, char separatore, std::string& testo)
{
    const std::size_t inizio = testo.size();
    // The cell is appended as it is; its dots are replaced afterwards, in place, only if it reads
    // as a number.
    testo.append(cella);
    if (separatore == '.')
        return;
    bool cifra = false;
    bool punto = false;
    // Digits, ".", signs and exponent letters are allowed; any other character leaves the text as
    // it is. With ',' as separator "3.75" becomes "3,75", while "12" (no point) and "-" (no digit)
    // stay.
    for (const char c : cella) { // one pass, without a call: cells are a few characters
        if (c >= '0' && c <= '9')
            cifra = true;
        else if (c == '.')
            punto = true;
        else if (c != '-' && c != '+' && c != 'e' && c != 'E')
            return;
    }
    if (!cifra || !punto)
        return;
    // Only the part just appended is touched, from inizio on.
    for (std::size_t i = inizio; i < testo.size(); ++i)
        if (testo[i] == '.')
            testo[i] = separatore;
}

} // namespace

void RiempiDettaglio(const TabellaRisultati& tabella, const char* marcatore,
                     const std::vector<std::string>& etichette, const std::vector<int>& colonne,
                     Griglia& dettaglio, const OgniLinea& ogniLinea)
{
    const int R = tabella.numeroRun();
    const int I = static_cast<int>(tabella.intervalli().size());
    const int O = tabella.numeroOggetti();
    const bool piuRun = R > 1;
    // Counted in long long so that many objects times many fields cannot overflow int before the
    // limit check. Ten objects, four fields and three runs give 10·5+3 = 53 columns.
    const long long numeroColonne =
        static_cast<long long>(O) * (static_cast<long long>(colonne.size()) + 1) + (piuRun ? 3 : 2);
    if (numeroColonne > kMassimoColonneLista)
        throw Errore("La lista descrive una tabella troppo grande: " + std::to_string(numeroColonne) +
                     " colonne (al massimo " + std::to_string(kMassimoColonneLista) + ")");
    // One row per run and interval: three runs of four intervals give twelve rows.
    const int righe = R * I;
    PreparaGriglia(dettaglio, righe, static_cast<int>(numeroColonne), false);
    const char separatore = tabella.separatore();
    // A column of the grid from the texts testo(k) of its rows.
    const auto colonna = [&](int c, const std::string& intestazione, std::vector<std::string_view>& testi,
                             auto testo) {
        dettaglio.impostaIntestazione(c, intestazione);
        dettaglio.impostaLarghezza(c, 60);
        // The same vector of views is reused for every column.
        testi.resize(static_cast<std::size_t>(righe));
        for (int k = 0; k < righe; ++k)
            testi[static_cast<std::size_t>(k)] = testo(k);
        dettaglio.impostaCelle(c, 0, testi);
    };
    const std::vector<IntervalloRisultati>& intervalli = tabella.intervalli();
    std::vector<std::string_view> testi;
    int c = 0;
    if (piuRun)
        colonna(c++, kColonnaRun, testi,
                [&](int k) { return std::string_view(tabella.etichettaRun(k / I)); });
    colonna(c++, "da [s]", testi,
            [&](int k) { return std::string_view(intervalli[static_cast<std::size_t>(k % I)].da); });
    colonna(c++, "a [s]", testi,
            [&](int k) { return std::string_view(intervalli[static_cast<std::size_t>(k % I)].a); });
    std::vector<std::string> intestazioni;
    for (const int campo : colonne)
        intestazioni.push_back(NomeAttributo(tabella, campo));
    // The objects' blocks of columns are filled by the processors at once, each block by one. An
    // object's rows are cut once, then written column by column; a column's texts back to back in one
    // buffer.
    const int perOggetto = static_cast<int>(colonne.size()) + 1;
    // Each object's block of columns is disjoint from the others, so the parts write different
    // columns; each part has its own buffers.
    PerIntervalli(O, static_cast<long long>(O) * perOggetto * righe, [&](long long da, long long a) {
        std::vector<std::string_view> testiParte;
        std::vector<std::vector<std::string_view>> celle(static_cast<std::size_t>(righe));
        std::string testo;
        std::vector<std::size_t> inizi(static_cast<std::size_t>(righe) + 1);
        for (int o = static_cast<int>(da); o < a; ++o) {
            // Object o's block starts after the two or three fixed columns, at c + o·perOggetto.
            int primaColonna = c + o * perOggetto;
            colonna(primaColonna++, marcatore, testiParte,
                    [&](int) { return std::string_view(etichette[static_cast<std::size_t>(o)]); });
            for (int k = 0; k < righe; ++k) {
                const int linea = tabella.linea(k / I, k % I, o);
                // A line is cut into fields once, and those fields serve every chosen column.
                tabella.celle(linea, celle[static_cast<std::size_t>(k)]);
                // The callback runs inside the parallel part, with object, run, interval, line and
                // the cells just cut.
                if (ogniLinea)
                    ogniLinea(o, k / I, k % I, linea, celle[static_cast<std::size_t>(k)]);
            }
            for (std::size_t n = 0; n < colonne.size(); ++n) {
                const std::size_t campo = static_cast<std::size_t>(colonne[n]);
                testo.clear();
                for (std::size_t k = 0; k < static_cast<std::size_t>(righe); ++k) {
                    // Offsets are recorded while appending, and views are taken only once the
                    // buffer is whole, so growth of testo cannot leave them dangling; the next
                    // field clears testo, so the views serve only this column's impostaCelle call.
                    inizi[k] = testo.size();
                    AccodaCella(SenzaMargini(celle[k][campo]), separatore, testo);
                }
                inizi[static_cast<std::size_t>(righe)] = testo.size();
                colonna(primaColonna++, intestazioni[n], testiParte, [&](int k) {
                    const std::size_t r = static_cast<std::size_t>(k);
                    return std::string_view(testo).substr(inizi[r], inizi[r + 1] - inizi[r]);
                });
            }
        }
    });
}

void ScriviStatistiche(Griglia& riepilogo, int primaColonna, int riga,
                       const std::vector<std::optional<double>>& valori, const OpzioniRun& opzioni,
                       char separatore)
{
    // Runs without a value are left out: n counts only those with one.
    std::vector<double> figure;
    for (const std::optional<double>& valore : valori)
        if (valore)
            figure.push_back(*valore);
    const int n = static_cast<int>(figure.size());
    // Cells from primaColonna: count, mean, standard deviation, minimum, maximum, half-width, runs
    // needed. With no value only the count is written.
    riepilogo.impostaCella(primaColonna, riga, FormattaIntero(n));
    if (n == 0)
        return;
    // Sums are kept in long double to limit rounding over many runs.
    long double somma = 0;
    for (const double x : figure)
        somma += x;
    const long double media = somma / n;
    const auto [minimo, massimo] = std::minmax_element(figure.begin(), figure.end());
    riepilogo.impostaCella(primaColonna + 1, riga, FormattaDecimale(media, separatore));
    riepilogo.impostaCella(primaColonna + 3, riga, FormattaDecimale(*minimo, separatore));
    riepilogo.impostaCella(primaColonna + 4, riga, FormattaDecimale(*massimo, separatore));
    // With a single value there is no spread: the deviation, half-width and runs needed stay
    // blank.
    if (n < 2)
        return;
    long double scarti = 0;
    for (const double x : figure)
        scarti += (x - media) * (x - media);
    // Equal minimum and maximum give exactly 0 rather than a rounding residue. Values 2, 4, 6:
    // mean 4, squared deviations 8, 8/2 = 4, deviation 2.
    const double devStd = *minimo == *massimo ? 0.0 : static_cast<double>(std::sqrt(scarti / (n - 1)));
    riepilogo.impostaCella(primaColonna + 2, riga, FormattaDecimale(devStd, separatore));
    riepilogo.impostaCella(primaColonna + 5, riga,
                           FormattaDecimale(Semiampiezza(n, devStd, opzioni.confidenza), separatore));
    const int necessari =
        RunNecessari(n, static_cast<double>(media), devStd, opzioni.confidenza, opzioni.tolleranza);
    // The runs needed are written only when RunNecessari gives a positive count.
    if (necessari > 0)
        riepilogo.impostaCella(primaColonna + 6, riga, FormattaIntero(necessari));
}

std::string Figura(const std::optional<double>& valore, char separatore)
{
    // A missing value shows as an empty cell.
    return valore ? FormattaDecimale(*valore, separatore) : std::string();
}

namespace {

[[noreturn]] void ErroreValore(const TabellaRisultati& tabella, std::string_view testo, int linea,
                               int colonna, const char* perche)
{
    throw Errore("Alla riga " + NumeroRiga(linea) + " il valore di " + tabella.nome(colonna) + " \"" +
                 std::string(testo) + "\" " + perche);
}

} // namespace

std::optional<double> ValoreDellaCella(const TabellaRisultati& tabella,
                                       const std::vector<std::string_view>& campi, int linea, int colonna)
{
    const std::string_view testo = SenzaMargini(campi[static_cast<std::size_t>(colonna)]);
    // An empty cell is no value at all, not zero.
    if (testo.empty())
        return std::nullopt;
    double valore = 0;
    // Text that parses as a number but is not finite is refused too.
    if (!NumeroDellaLista(testo, valore) || !std::isfinite(valore))
        ErroreValore(tabella, testo, linea, colonna, "non e' un numero");
    return valore;
}

double ValoreRichiesto(const TabellaRisultati& tabella, const std::vector<std::string_view>& campi, int linea,
                       int colonna)
{
    const std::optional<double> valore = ValoreDellaCella(tabella, campi, linea, colonna);
    // For a figure that must be present because the interval has vehicles.
    if (!valore)
        ErroreValore(tabella, "", linea, colonna, "e' vuoto, mentre l'intervallo ha veicoli");
    return *valore;
}

long long VeicoliDellaCella(const TabellaRisultati& tabella, const std::vector<std::string_view>& campi,
                            int linea, int colonna)
{
    const std::string_view testo = SenzaMargini(campi[static_cast<std::size_t>(colonna)]);
    // Only digits, at most twelve: no sign, no empty cell, and a value far below what stoll can
    // hold.
    if (testo.empty() || testo.size() > 12 ||
        !std::all_of(testo.begin(), testo.end(), [](char c) { return c >= '0' && c <= '9'; }))
        ErroreValore(tabella, testo, linea, colonna, "non e' un numero intero di veicoli");
    return std::stoll(std::string(testo));
}

} // namespace marvento
