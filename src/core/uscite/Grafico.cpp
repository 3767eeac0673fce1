/*
 * Holds the trend chart's data rules: a series kept sorted by X, axes whose automatic flags decide
 * which ends the data overwrites, and a title stored as separate lines.
 * ModelloGrafico::CalcolaEstremi gathers X and Y values from the mean line, each run's line, the
 * mean's interval and the bands, then hands them to the two axes. EstremiVisibili then turns an
 * axis's stored ends into a range that can be drawn. Axis flags must be set before CalcolaEstremi
 * runs for it to honour them.
 */
#include "uscite/Grafico.h"

#include "testo/Errore.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace marvento {

void SerieGrafico::aggiungi(double x, double y)
{
    // upper_bound puts a point after every point with an equal X: equal X keep their order of arrival,
    // and points that come in ascending order (the usual case) land at the end.
    auto dopo = std::upper_bound(punti_.begin(), punti_.end(), x,
                                 [](double valore, const PuntoGrafico& p) { return valore < p.x; });
    punti_.insert(dopo, PuntoGrafico{x, y});
}

void AsseGrafico::impostaAutomatico(bool valore)
{
    automatico_ = valore;
    automaticoMinimo_ = valore;
    automaticoMassimo_ = valore;
}

// Clearing either end clears automatico; setting one sets automatico only when the other end is
// already automatic.
void AsseGrafico::impostaAutomaticoMinimo(bool valore)
{
    automaticoMinimo_ = valore;
    if (!valore)
        automatico_ = false;
    else if (automaticoMassimo_)
        automatico_ = true;
}

void AsseGrafico::impostaAutomaticoMassimo(bool valore)
{
    automaticoMassimo_ = valore;
    if (!valore)
        automatico_ = false;
    else if (automaticoMinimo_)
        automatico_ = true;
}

// The check uses only the stored maximum, which is whatever was set or last computed by
// CalcolaEstremi.
void AsseGrafico::impostaMinimo(double valore)
{
    if (valore > massimo_)
        throw Errore("Axis Minimum Value must be <= Maximum");
    minimo_ = valore;
}

void AsseGrafico::CalcolaEstremi(const std::vector<double>& dati)
{
    if (dati.empty())
        return;
    const auto [basso, alto] = std::minmax_element(dati.begin(), dati.end());
    // Either flag is enough: automatico true with automaticoMassimo false still moves the maximum.
    if (automatico_ || automaticoMassimo_)
        massimo_ = *alto;
    if (automatico_ || automaticoMinimo_)
        minimo_ = *basso;
}

// Example: stored ends 5 and 5 give {4, 6}; a fixed minimum 10 over a computed maximum 3 gives {3,
// 10}.
std::pair<double, double> EstremiVisibili(const AsseGrafico& asse)
{
    double basso = asse.minimo();
    double alto = asse.massimo();
    if (basso > alto)
        std::swap(basso, alto);
    if (basso == alto)
        return {basso - 1.0, alto + 1.0};
    return {basso, alto};
}

ModelloGrafico::ModelloGrafico()
{
    impostaTitolo("Trend");
}

void ModelloGrafico::impostaTitolo(const std::string& testo)
{
    // Each line ends at CR, LF or CR LF; a break at the very end opens no further line.
    titolo_.clear();
    // Example: "A\r\nB\n" gives "A", "B"; "A\n\nB" gives "A", "", "B", keeping the empty line
    // between the breaks.
    std::size_t i = 0;
    while (i < testo.size()) {
        const std::size_t fine = testo.find_first_of("\r\n", i);
        if (fine == std::string::npos) {
            titolo_.push_back(testo.substr(i));
            break;
        }
        titolo_.push_back(testo.substr(i, fine - i));
        i = fine + 1;
        // Skipping the LF after a CR makes CR LF one break rather than two with an empty line
        // between.
        if (testo[fine] == '\r' && i < testo.size() && testo[i] == '\n')
            ++i;
    }
}

// A title set from "A\r\nB" reads back as "A\r\nB\r\n".
std::string ModelloGrafico::testoTitolo() const
{
    std::string testo;
    for (const std::string& riga : titolo_)
        testo += riga + "\r\n";
    return testo;
}

void ModelloGrafico::AzzeraAssi()
{
    asseInferiore.impostaAutomatico(true);
    asseSinistro.impostaAutomatico(true);
}

void ModelloGrafico::CalcolaEstremi()
{
    std::vector<double> xs;
    std::vector<double> ys;
    xs.reserve(serie.punti().size());
    ys.reserve(serie.punti().size());
    for (const PuntoGrafico& p : serie.punti()) {
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    for (const SerieGrafico& run : serieRun)
        for (const PuntoGrafico& p : run.punti()) {
            xs.push_back(p.x);
            ys.push_back(p.y);
        }
    // Interval ends add only Y values, so the bars and bands are never clipped vertically.
    if (intervalloMedia) {
        ys.push_back(intervalloMedia->basso);
        ys.push_back(intervalloMedia->alto);
    }
    for (const std::vector<IntervalloMedia>& fascia : fasce)
        for (const IntervalloMedia& i : fascia) {
            ys.push_back(i.basso);
            ys.push_back(i.alto);
        }
    asseInferiore.CalcolaEstremi(xs);
    asseSinistro.CalcolaEstremi(ys);
}

} // namespace marvento
