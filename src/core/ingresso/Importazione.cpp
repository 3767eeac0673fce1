/*
 * Turns file paths into grids in two steps that callers may take apart or together. Riconosci
 * checks the files' count and names, reads a result list's lines once to pick its format from the
 * table in its header, and keeps those lines in a shared pointer. Importa then hands the kept
 * lines to the reader, or reads each path itself: one file straight, several merged as the runs of
 * one scenario by UnisciRun with labels from EtichetteRun. Failures are Errore with Italian
 * messages; a cancellation (Annullato) passes through unwrapped.
 */
#include "ingresso/Importazione.h"

#include "lettori/ImportaLista.h"
#include "run/UnioneRun.h"
#include "testo/Avanzamento.h"
#include "testo/Errore.h"
#include "testo/Testo.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <optional>
#include <string_view>

namespace marvento {

namespace {

std::string TraVirgolette(std::string_view testo)
{
    return "\"" + std::string(testo) + "\"";
}

// "tutti .mes o tutti .rsz": the formats whose runs come one file each.
std::string UnFilePerRun()
{
    std::string testo;
    for (const Formato& formato : Formati())
        if (!formato.tuttiIRun)
            testo += std::string(testo.empty() ? "" : " o ") + "tutti " + formato.estensione;
    return testo;
}

// The format told by name for files of kind tipo (a name of no format read as that kind).
const Formato& FormatoPerNome(const Formato* dalNome, std::optional<TipoFile> tipo)
{
    // With tipo the kind picks the row, whatever the names: Riconosci has already required every
    // name to agree. Without tipo, Riconosci has checked that the first name is ours and that no
    // list is present, so dalNome points to a row.
    if (tipo)
        for (const Formato& formato : Formati())
            if (formato.tabella == nullptr && formato.tipo == *tipo)
                return formato;
    return *dalNome;
}

} // namespace

const Formato& FormatoDellaLista(const ListaRighe& righe, std::optional<TipoFile> tipo)
{
    const IntestazioneLista intestazione = LeggiIntestazioneLista(righe);
    const Formato* trovato = nullptr;
    std::vector<const Formato*> liste;
    // Every list row is gathered for the refusal message, and the row whose table equals the
    // header's is picked.
    for (const Formato& formato : Formati())
        if (formato.tabella != nullptr) {
            liste.push_back(&formato);
            if (intestazione.tabella == formato.tabella)
                trovato = &formato;
        }
    // intestazione.riga counts from zero; the message counts from one.
    const std::string riga = " (riga " + std::to_string(intestazione.riga + 1) + ")";
    if (trovato == nullptr) {
        std::string lette;
        // Three lists join as "A, con X, B, con Y, e C, con Z".
        for (std::size_t i = 0; i < liste.size(); ++i)
            lette += std::string(i == 0                  ? ""
                                 : i + 1 == liste.size() ? ", e "
                                                         : ", ") +
                     TraVirgolette(liste[i]->titolo) + ", con " + TraVirgolette(liste[i]->pulsante);
        // A table with no title in its header is named by its table name.
        const std::string nome =
            TestoAccorciato(intestazione.titolo.empty() ? intestazione.tabella : intestazione.titolo);
        throw Errore("La lista contiene la tabella " + TraVirgolette(nome) + riga +
                     ", che Marvento non legge: si leggono " + lette);
    }
    // A list of another kind is refused with the button and command that open it, rather than read
    // as the kind asked for.
    if (tipo && trovato->tipo != *tipo)
        throw Errore("La lista contiene la tabella " + TraVirgolette(trovato->titolo) + riga + ", " +
                     trovato->contenuto + ": si apre con " + TraVirgolette(trovato->pulsante) + " (" +
                     trovato->comando + ")");
    return *trovato;
}

FileDaImportare Riconosci(const std::vector<std::string>& percorsi, std::optional<TipoFile> tipo)
{
    if (percorsi.empty())
        throw Errore("Nessun file da importare");
    const std::string& primo = percorsi.front();
    // With tipo the names are not checked here: names of no format of ours are read as tipo's
    // format told by name.
    if (!tipo && !NomeLetto(primo))
        throw Errore(MessaggioFileNonLetto(primo));
    FileDaImportare file;
    file.percorsi = percorsi;
    // Any list among the paths, not only the first, makes the set a list, so a list with other
    // files is refused wherever it stands.
    if (std::any_of(percorsi.begin(), percorsi.end(), NomeDiLista)) {
        if (percorsi.size() > 1)
            throw Errore("Una lista di risultati (.att) contiene gia' tutti i run dello scenario: si apre da "
                         "sola, non insieme ad altri file");
        // The only path is the list; its lines are kept for Importa so it is not loaded twice.
        file.righe = std::make_shared<ListaRighe>(CaricaRighe(primo));
        file.formato = &FormatoDellaLista(*file.righe, tipo);
        return file;
    }
    const Formato* dalNome = FormatoDalNome(primo);
    // FormatoDalNome gives the same pointer for the same row, so pointers compare formats; names
    // of no format give nullptr and match only each other. A ".mes" with an unknown name is
    // refused, while all-unknown names pass when tipo is given.
    for (const std::string& percorso : percorsi)
        if (FormatoDalNome(percorso) != dalNome)
            throw Errore("I file " + TraVirgolette(primo) + " e " + TraVirgolette(percorso) +
                         " non sono dello stesso tipo: i run di uno scenario sono " + UnFilePerRun());
    file.formato = &FormatoPerNome(dalNome, tipo);
    return file;
}

Griglie Importa(const FileDaImportare& file, char separatore, const OpzioniRun& opzioni)
{
    const Formato& formato = *file.formato;
    // The lines loaded by Riconosci are moved out of the shared object to the reader; this path
    // reports no reading progress.
    if (file.righe)
        return formato.leggi(std::move(*file.righe), separatore, opzioni);
    const std::vector<std::string>& percorsi = file.percorsi;
    // Progress: a file's reading counts for a quarter of its import, the reader for the rest.
    const auto leggiFile = [&](const std::string& percorso) {
        // optional lets the lines be loaded inside the reading scope and still outlive it to be
        // moved to the reader.
        std::optional<ListaRighe> righe;
        {
            // The reading is mapped to the first quarter of this file's progress, and Avanza(1, 1)
            // marks it done before the reader's share begins.
            const TrattoAvanzamento lettura(0.0, 0.25);
            righe.emplace(CaricaRighe(percorso));
            Avanza(1, 1);
        }
        const TrattoAvanzamento lettore(0.25, 1.0);
        return formato.leggi(std::move(*righe), separatore, opzioni);
    };
    // A single file's errors reach the caller as its reader threw them.
    if (percorsi.size() == 1)
        return leggiFile(percorsi.front());
    // With several files each failure is wrapped with the file's name; Annullato is rethrown as it
    // is, so a cancellation is not reported as a file that cannot be imported.
    const auto leggi = [&](std::size_t i) {
        try {
            return leggiFile(percorsi[i]);
        } catch (const Annullato&) {
            throw;
        } catch (const std::exception& e) {
            throw Errore("Il file " + TraVirgolette(percorsi[i]) +
                         " non si puo' importare: " + TestoBoxErrore(e));
        }
    };
    return UnisciRun(percorsi, EtichetteRun(percorsi), leggi, formato.tipo, separatore, opzioni);
}

Griglie ImportaFile(const std::vector<std::string>& percorsi, std::optional<TipoFile> tipo, char separatore,
                    const OpzioniRun& opzioni)
{
    return Importa(Riconosci(percorsi, tipo), separatore, opzioni);
}

std::vector<std::string> EtichetteRun(const std::vector<std::string>& percorsi)
{
    std::vector<std::string> etichette;
    for (const std::string& percorso : percorsi) {
        // The number just before the extension, in the name without its folder.
        std::string nome = NomeSenzaCartella(percorso);
        // With no dot, npos keeps the whole name.
        nome = nome.substr(0, nome.find_last_of('.'));
        // "rete_03" gives the position of "_", hence "03"; "123" gives npos, hence the whole name;
        // "rete" ends in a letter, hence an empty label.
        const std::size_t cifre = nome.find_last_not_of("0123456789");
        etichette.push_back(cifre == std::string::npos ? nome : nome.substr(cifre + 1));
    }
    std::vector<std::string> ordinate = etichette;
    std::sort(ordinate.begin(), ordinate.end());
    // A sorted copy is searched for duplicates so that the labels themselves stay in the paths'
    // order.
    const bool tutteDiverse = std::adjacent_find(ordinate.begin(), ordinate.end()) == ordinate.end();
    const bool tutteNumeri = std::none_of(etichette.begin(), etichette.end(),
                                          [](const std::string& etichetta) { return etichetta.empty(); });
    // "a_1.mes" and "b_1.mes" give "1" twice, so they become "1" and "2". Labels compare as text:
    // "1" and "01" count as different.
    if (!tutteDiverse || !tutteNumeri)
        for (std::size_t i = 0; i < etichette.size(); ++i)
            etichette[i] = std::to_string(i + 1);
    return etichette;
}

} // namespace marvento
