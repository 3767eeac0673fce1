#pragma once
// Result lists for the tests in the simulator's shape: after the runs' rows, its own aggregate rows.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace marvento::prova {

// The list with the rows that the simulator writes after the runs': AVG, STDDEV, MIN and MAX, each
// a row per row of the first run, with that row's cells but for SIMRUN. No reader takes figures from
// them while the list has runs, so the first run's will do. Lines end as the header's does.
inline std::string ConAggregati(const std::string& lista)
{
    const std::size_t dollaro = lista.find("\n$") + 1;
    const std::size_t fineIntestazione = lista.find('\n', dollaro);
    const std::string fine = lista[fineIntestazione - 1] == '\r' ? "\r\n" : "\n";
    // The SIMRUN column, by name.
    const std::string_view intestazione(lista.data() + dollaro, fineIntestazione - dollaro);
    int colonnaRun = 0;
    for (std::size_t p = intestazione.find(':') + 1;; ++colonnaRun) {
        const std::size_t q = std::min(intestazione.find(';', p), intestazione.size());
        if (intestazione.substr(p, q - p).find("SIMRUN") != std::string_view::npos ||
            q == intestazione.size())
            break;
        p = q + 1;
    }
    std::vector<std::string> primo; // the first run's rows
    std::string run;
    for (std::size_t inizio = fineIntestazione + 1; inizio < lista.size();) {
        const std::size_t a = std::min(lista.find('\n', inizio), lista.size());
        std::string riga = lista.substr(inizio, a - inizio);
        inizio = a + 1;
        if (!riga.empty() && riga.back() == '\r')
            riga.pop_back();
        if (riga.empty() || riga[0] == '*')
            continue;
        std::size_t da = 0;
        for (int c = 0; c < colonnaRun; ++c)
            da = riga.find(';', da) + 1;
        const std::string questo = riga.substr(da, riga.find(';', da) - da);
        if (run.empty())
            run = questo;
        if (questo == run)
            primo.push_back(riga.substr(0, da) + '\x1f' + riga.substr(da + questo.size()));
    }
    std::string risultato = lista;
    if (!risultato.empty() && risultato.back() != '\n')
        risultato += fine;
    for (const char* tipo : {"AVG", "STDDEV", "MIN", "MAX"})
        for (const std::string& riga : primo) {
            const std::size_t segno = riga.find('\x1f');
            risultato += riga.substr(0, segno) + tipo + riga.substr(segno + 1) + fine;
        }
    return risultato;
}

} // namespace marvento::prova
