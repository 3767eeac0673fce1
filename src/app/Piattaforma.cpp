/*
 * Implements the fixed part of Piattaforma. Each public call hands the showing to a protected
 * virtual hook, then keeps the bookkeeping the windows rely on, so a subclass only has to display
 * things. The file dialogs update the DialogoFile only on a non-empty answer. The dialog of
 * numbers writes back only a full set of values. lavoroLungo turns a cancelled job into false.
 */
#include "Piattaforma.h"

#include "testo/Avanzamento.h"

#include <exception>

#include <utility>

namespace marvento {

Piattaforma::Piattaforma(std::string titoloProgramma) : titolo_(std::move(titoloProgramma)) {}

Piattaforma::~Piattaforma() = default;

std::vector<std::string> Piattaforma::apriFile(DialogoFile& dialogo)
{
    std::vector<std::string> percorsi = mostraDialogoApri(dialogo);
    if (!percorsi.empty())
        dialogo.ultimoPercorso = percorsi.front();
    return percorsi;
}

std::string Piattaforma::salvaFile(DialogoFile& dialogo)
{
    int tipo = 0;
    std::string percorso = mostraDialogoSalva(dialogo, tipo);
    if (!percorso.empty()) {
        dialogo.ultimoPercorso = percorso;
        // Keeps the text up to and including the last separator: "C:\dati\a.csv" becomes
        // "C:\dati\". A bare name with no separator makes find_last_of give npos, which plus one
        // is 0, so ultimoPercorso ends up empty.
        if (dialogo.ricordaCartella)
            dialogo.ultimoPercorso.erase(percorso.find_last_of("/\\") + 1);
        dialogo.tipoScelto = tipo;
    }
    return percorso;
}

bool Piattaforma::chiediNumeri(const std::string& titolo, std::vector<CampoNumero>& campi)
{
    const std::optional<std::vector<double>> valori = mostraDialogoNumeri(titolo, campi);
    // A cancel, or a count that does not match the fields, leaves every campi value as it was.
    if (!valori || valori->size() != campi.size())
        return false;
    for (std::size_t i = 0; i < campi.size(); ++i)
        campi[i].valore = (*valori)[i];
    return true;
}

void Piattaforma::messaggio(const std::string& testo)
{
    mostraBox({titolo_, testo, IconaBox::Nessuna});
}

void Piattaforma::boxErrore(const std::string& testo)
{
    mostraBox({"Error", testo, IconaBox::Errore});
}

bool Piattaforma::domanda(const std::string& testo)
{
    return mostraDomanda({titolo_, testo, IconaBox::Nessuna});
}

// The base answers No, the answer that keeps what the user has.
bool Piattaforma::mostraDomanda(const BoxMessaggio&)
{
    return false;
}

bool Piattaforma::lavoroLungo(const std::string& testo, const std::function<void()>& lavoro)
{
    try {
        eseguiConAvanzamento(testo, lavoro);
    } catch (const std::exception& errore) {
        // Only a cancellation becomes false; any other exception goes back to the caller
        // unchanged.
        if (EAnnullato(errore))
            return false;
        throw;
    }
    return true;
}

void Piattaforma::eseguiConAvanzamento(const std::string&, const std::function<void()>& lavoro)
{
    lavoro();
}

} // namespace marvento
