/*
 * Prints messages to stderr one line at a time, flushed at once, and turns an exception thrown by
 * a command into the error box's text and exit status 1.
 */
#include "Esito.h"

#include "testo/Errore.h"

#include <exception>
#include <iostream>

namespace marvento::cli {

void StampaMessaggio(const std::string& messaggio)
{
    std::cerr << messaggio << '\n' << std::flush;
}

void StampaNota(const Griglie& griglie)
{
    if (!griglie.nota.empty())
        StampaMessaggio(griglie.nota + ".");
}

int EseguiRiportando(const std::function<void()>& lavoro)
{
    try {
        lavoro();
        return kUscitaRiuscita;
    } catch (const std::exception& errore) {
        // Anything already written to stdout goes out before the error line.
        std::cout << std::flush;
        StampaMessaggio(TestoBoxErrore(errore));
        return kUscitaErrore;
    }
}

} // namespace marvento::cli
