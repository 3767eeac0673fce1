#pragma once
// The running figures of one measurement or section of a summary: its total of vehicles and the
// sum of a value (speed, travel time) weighted by the vehicles, added up row after row.

#include "testo/Errore.h"
#include "testo/Numeri.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marvento {

struct FigurePesate
{
    std::int64_t totale = 0;
    double somma = 0.0;

    // Adds one row: the vehicles, then (conValore) the value times the vehicles. Fails, in this
    // order, on the vehicles as a whole number, with "Integer overflow" when the total leaves 32
    // bits, on the value, then on the vehicles as a decimal.
    void aggiungi(std::string_view veicoli, bool conValore, std::string_view valore, char separatore)
    {
        std::int32_t intero = 0;
        const bool breve = InteroBreve(veicoli, intero);
        if (!breve)
            intero = LeggiIntero(veicoli);
        totale += intero;
        if (totale > std::numeric_limits<std::int32_t>::max() ||
            totale < std::numeric_limits<std::int32_t>::min())
            throw Errore("Integer overflow");
        if (conValore) {
            double v = 0;
            if (!DecimaleBreve(valore, separatore, v))
                v = LeggiDecimale(valore, separatore);
            // A count in decimal digits is, as a decimal, the whole number just read (exact in a
            // double); only a hexadecimal one is read again, to fail as a decimal would.
            const bool esadecimale = !breve && veicoli.find_first_of("$xX") != std::string_view::npos;
            const double n =
                breve || (!esadecimale && (intero != 0 || veicoli.find('-') == std::string_view::npos))
                    ? static_cast<double>(intero)
                    : (esadecimale ? LeggiDecimale(veicoli, separatore) : -0.0);
            somma += v * n;
        }
    }

    // aggiungi on rows 0..n-1 in turn (valori, when given, for the value), with the same sums and the
    // same failure; fatte counts the rows added. The plain figures of a slice of rows are read first,
    // each row on its own, then added in order: one after the other, every row would wait for the
    // division of the one before.
    void aggiungiRighe(const std::string_view* veicoli, const std::string_view* valori, std::size_t n,
                       char separatore, std::size_t& fatte)
    {
        constexpr std::size_t kFetta = 32;
        std::int32_t interi[kFetta];
        double letti[kFetta];
        for (std::size_t primo = 0; primo < n;) {
            const std::size_t fetta = std::min(kFetta, n - primo);
            std::size_t brevi = 0;
            for (; brevi < fetta; ++brevi)
                if (!InteroBreve(veicoli[primo + brevi], interi[brevi]) ||
                    (valori && !DecimaleBreve(valori[primo + brevi], separatore, letti[brevi])))
                    break;
            // The sums kept in registers: through memory, each row would wait for the one before.
            std::int64_t t = totale;
            double v = somma;
            std::size_t i = 0;
            for (; i < brevi; ++i) {
                t += interi[i]; // never negative
                if (t > std::numeric_limits<std::int32_t>::max())
                    break;
                if (valori)
                    v += letti[i] * static_cast<double>(interi[i]);
            }
            totale = t;
            somma = v;
            fatte += i;
            if (i < brevi)
                throw Errore("Integer overflow");
            primo += brevi;
            if (brevi < fetta) {
                aggiungi(veicoli[primo], valori != nullptr, valori ? valori[primo] : std::string_view(),
                         separatore);
                ++fatte;
                ++primo;
            }
        }
    }

    // Adds the rows of another measurement: a run's figures to those of the runs before it.
    void unisci(const FigurePesate& altre)
    {
        totale += altre.totale;
        somma += altre.somma;
    }

    // The vehicle-weighted mean as the summary shows it: "0" without vehicles. The quotient stays
    // in extended precision up to the formatting: rounding it to a double first can move the
    // third decimal.
    std::string media(char separatore) const
    {
        if (totale == 0)
            return "0";
        return FormattaDecimale(static_cast<long double>(somma) / static_cast<long double>(totale),
                                separatore);
    }

    // The harmonic mean when somma holds the sum of the vehicles over the speed: the vehicles over
    // that sum, "0" without vehicles (and 0 when a speed of 0 made the sum infinite).
    std::string mediaArmonica(char separatore) const
    {
        if (totale == 0)
            return "0";
        return FormattaDecimale(static_cast<long double>(totale) / static_cast<long double>(somma),
                                separatore);
    }
};

// The figures of every measurement or section, added while the detail table is filled, chunk after
// chunk, with the rows still at hand. A row that fails stops its measurement's figures; the failure
// waits until the table is read, and the one that adding the measurements one after the other, row
// after row, meets first is thrown then.
class FigureDelleRighe
{
  public:
    explicit FigureDelleRighe(std::size_t quante) : figure_(quante), errori_(quante), righe_(quante, 0) {}

    // Adds one row to the figures of measurements primo..primo+n-1 (FigurePesate::aggiungi): to
    // measurement primo + j, the vehicles veicoli[j * passo] and, when valori is given, the value
    // valori[j * passo]; a measurement whose earlier row failed is left. The plain figures of a
    // slice of measurements are read first, then added: one measurement after the other, each
    // would wait for the division of the one before. A figure with eight bytes of leggibile from
    // its start is read a word at a time.
    void aggiungiRiga(std::size_t primo, std::size_t n, const std::string_view* veicoli,
                      const std::string_view* valori, std::size_t passo, char separatore,
                      std::string_view leggibile)
    {
        constexpr std::size_t kFetta = 32;
        std::int32_t interi[kFetta];
        double letti[kFetta];
        bool brevi[kFetta];
        const auto inizioLeggibile = reinterpret_cast<std::uintptr_t>(leggibile.data());
        const std::size_t ultimaParola = leggibile.size() < 8 ? 0 : leggibile.size() - 8;
        const auto aParole = [&](std::string_view testo) {
            return leggibile.size() >= 8 &&
                   reinterpret_cast<std::uintptr_t>(testo.data()) - inizioLeggibile <= ultimaParola;
        };
        for (std::size_t inizio = 0; inizio < n; inizio += kFetta) {
            const std::size_t fetta = std::min(kFetta, n - inizio);
            for (std::size_t j = 0; j < fetta; ++j) {
                const std::string_view v = veicoli[(inizio + j) * passo];
                brevi[j] = aParole(v) ? InteroOtto(v.data(), v.size(), interi[j]) : InteroBreve(v, interi[j]);
                if (valori) {
                    const std::string_view t = valori[(inizio + j) * passo];
                    brevi[j] &= aParole(t) ? DecimaleOtto(t.data(), t.size(), separatore, letti[j])
                                           : DecimaleBreve(t, separatore, letti[j]);
                }
            }
            for (std::size_t j = 0; j < fetta; ++j) {
                const std::size_t k = primo + inizio + j;
                if (errori_[k])
                    continue;
                FigurePesate& f = figure_[k];
                if (brevi[j] && f.totale + interi[j] <= std::numeric_limits<std::int32_t>::max()) {
                    f.totale += interi[j];
                    if (valori)
                        f.somma += letti[j] * static_cast<double>(interi[j]);
                    ++righe_[k];
                    continue;
                }
                const std::size_t dove = (inizio + j) * passo;
                try {
                    f.aggiungi(veicoli[dove], valori != nullptr, valori ? valori[dove] : std::string_view(),
                               separatore);
                    ++righe_[k];
                } catch (...) {
                    errori_[k] = std::current_exception();
                }
            }
        }
    }

    // Adds rows 0..n-1 to measurement k's figures in turn (FigurePesate::aggiungiRighe), unless an
    // earlier row of it failed.
    void aggiungiRighe(std::size_t k, const std::string_view* veicoli, const std::string_view* valori,
                       std::size_t n, char separatore)
    {
        if (errori_[k])
            return;
        std::size_t fatte = 0;
        try {
            figure_[k].aggiungiRighe(veicoli, valori, n, separatore, fatte);
        } catch (...) {
            errori_[k] = std::current_exception();
        }
        righe_[k] += static_cast<long long>(fatte);
    }

    // The row of measurement k that failed, or -1; throws its failure.
    long long rigaFallita(std::size_t k) const { return errori_[k] ? righe_[k] : -1; }
    [[noreturn]] void lancia(std::size_t k) const { std::rethrow_exception(errori_[k]); }

    std::vector<FigurePesate> prendi()
    {
        for (const std::exception_ptr& errore : errori_)
            if (errore)
                std::rethrow_exception(errore);
        return std::move(figure_);
    }

  private:
    std::vector<FigurePesate> figure_;
    std::vector<std::exception_ptr> errori_;
    std::vector<long long> righe_; // per measurement, the rows added
};

} // namespace marvento
