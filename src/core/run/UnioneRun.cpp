// Several runs of one scenario in one pair of grids: each file (or each run of a result list) is
// imported as it would be alone, then the detail tables are put one after the other and the
// summaries pooled.
#include "run/UnioneRun.h"

#include "run/StatisticheRun.h"
#include "testo/Avanzamento.h"
#include "testo/Errore.h"
#include "testo/Numeri.h"
#include "testo/Parallelo.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marvento {

namespace {

std::string TraVirgolette(std::string_view testo)
{
    return "\"" + std::string(testo) + "\"";
}

// Lengths written with different padding or digits ("512,3" / "512,30") are the same length.
bool StessaLunghezza(std::string_view a, std::string_view b, char separatore)
{
    if (a == b)
        return true;
    try {
        return LeggiDecimale(a, separatore) == LeggiDecimale(b, separatore);
    } catch (const Errore&) {
        return false;
    }
}

// The runs of one scenario have the same measurements or sections (as many, with the same labels
// or lengths) and the same columns.
void ControllaStruttura(const Griglia& primaTabella, const Griglia& primoRiepilogo, const Griglie& run,
                        const std::string& nomePrimo, const std::string& nome, TipoFile tipo, char separatore,
                        bool tabelle)
{
    const bool velocita = tipo == TipoFile::Velocita;
    const std::string coppia = " del file " + TraVirgolette(nome) + " e del file " + TraVirgolette(nomePrimo);
    const int righe = primoRiepilogo.numeroRighe();
    if (run.riepilogo.numeroRighe() != righe)
        throw Errore(std::string("Il numero di ") + (velocita ? "misure" : "sezioni") + coppia +
                     " e' diverso (" + std::to_string(run.riepilogo.numeroRighe()) + " invece di " +
                     std::to_string(righe) + ")");
    const Griglia& tabella = run.tabella;
    const int colonne = tabelle ? primaTabella.numeroColonne() : 0;
    if (tabelle && tabella.numeroColonne() != colonne)
        throw Errore("Il numero di colonne" + coppia + " e' diverso (" +
                     std::to_string(tabella.numeroColonne()) + " invece di " + std::to_string(colonne) + ")");
    for (int c = 0; c < colonne; ++c)
        if (tabella.intestazione(c) != primaTabella.intestazione(c))
            throw Errore("Le colonne" + coppia + " sono diverse: la colonna " + std::to_string(c + 1) +
                         " e' " + TraVirgolette(tabella.intestazione(c)) + " invece di " +
                         TraVirgolette(primaTabella.intestazione(c)));
    const int colonna = velocita ? riepilogo_velocita::kSezione : riepilogo_archi::kLunghezza;
    for (int r = 0; r < righe; ++r) {
        const std::string_view atteso = primoRiepilogo.cella(colonna, r);
        const std::string_view trovato = run.riepilogo.cella(colonna, r);
        if (velocita ? atteso == trovato : StessaLunghezza(atteso, trovato, separatore))
            continue;
        throw Errore(std::string(velocita ? "La misura " : "La sezione ") + std::to_string(r + 1) +
                     " del file " + TraVirgolette(nome) + " ha " +
                     (velocita ? "un'etichetta diversa" : "una lunghezza diversa") + " da quella del file " +
                     TraVirgolette(nomePrimo) + " (" + TraVirgolette(trovato) + " invece di " +
                     TraVirgolette(atteso) + ")");
    }
}

// Each run's summary and rows, once its detail table has gone into the one of all runs.
struct Run
{
    RiepilogoRun riepilogo;
    std::vector<RigaRiepilogo> righe;
    int righeTabella = 0;
};

// What is kept of a run once its table has gone into the one of all runs.
Run Tieni(const std::string& percorso, Griglie& griglie, int righeTabella)
{
    return {{percorso, std::move(griglie.riepilogo)}, std::move(griglie.righe), righeTabella};
}

// The first column, with each row's run.
void ColonnaRun(const std::vector<Run>& run, const std::vector<std::string>& etichette, Griglia& tabella)
{
    tabella.aggiungiColonna();
    const int colonna = tabella.numeroColonne() - 1;
    tabella.impostaIntestazione(colonna, kColonnaRun);
    tabella.impostaLarghezza(colonna, 60);
    std::vector<std::string_view> testi;
    int prima = 0;
    for (std::size_t i = 0; i < run.size(); ++i) {
        testi.assign(static_cast<std::size_t>(run[i].righeTabella), etichette[i]);
        tabella.impostaCelle(colonna, prima, testi);
        prima += run[i].righeTabella;
    }
    tabella.spostaColonna(colonna, 0);
}

// The rows of the first run with the figures of every run added up.
std::vector<RigaRiepilogo> RigheUnite(const std::vector<Run>& run)
{
    std::vector<RigaRiepilogo> righe = run.front().righe;
    for (std::size_t i = 1; i < run.size(); ++i)
        for (std::size_t r = 0; r < righe.size(); ++r) {
            righe[r].figure.unisci(run[i].righe[r].figure);
            if (righe[r].armonica && run[i].righe[r].armonica)
                righe[r].armonica->unisci(*run[i].righe[r].armonica);
        }
    return righe;
}

// The columns of the statistics that the summary gains, by their place in CalcolaStatisticheRun's
// table: runs with a figure, mean, deviation, minimum, maximum, half-width, runs needed. Its
// number, label and mean of vehicles are in the summary already.
constexpr int kColonneStatistiche[] = {2, 4, 5, 6, 7, 8, 9};

// The statistics over the runs' summaries into the columns from prima on, headers included.
void ScriviStatistiche(const std::vector<Griglia>& riepiloghi, int prima, TipoFile tipo, char separatore,
                       const OpzioniRun& opzioni, Griglia& riepilogo)
{
    std::vector<RiepilogoRun> run;
    for (const Griglia& uno : riepiloghi)
        run.push_back({{}, uno});
    const Griglia statistiche =
        CalcolaStatisticheRun(run, tipo, opzioni.confidenza, opzioni.tolleranza, separatore);
    for (std::size_t i = 0; i < std::size(kColonneStatistiche); ++i) {
        const int colonna = kColonneStatistiche[i];
        const int nuova = prima + static_cast<int>(i);
        riepilogo.impostaIntestazione(nuova, statistiche.intestazione(colonna));
        for (int r = 0; r < riepilogo.numeroRighe(); ++r)
            riepilogo.impostaCella(nuova, r, statistiche.cella(colonna, r));
    }
}

// The summary of the first run with the pooled figures in place, then the statistics over runs,
// then the measurement's or section's own number and name.
Griglia RiepilogoUnito(const std::vector<Run>& run, const std::vector<RigaRiepilogo>& righeUnite,
                       TipoFile tipo, char separatore, const OpzioniRun& opzioni)
{
    const bool velocita = tipo == TipoFile::Velocita;
    const int colonnaVeicoli = velocita ? riepilogo_velocita::kVeicoli : riepilogo_archi::kVeicoli;
    const int colonnaFigura = velocita ? riepilogo_velocita::kVelocita : riepilogo_archi::kTempoMedio;

    Griglia riepilogo = run.front().riepilogo.riepilogo;
    const int righe = riepilogo.numeroRighe();
    const long double quantiRun = static_cast<long double>(run.size());
    for (int r = 0; r < righe; ++r) {
        const FigurePesate& insieme = righeUnite[static_cast<std::size_t>(r)].figure;
        // An empty cell of the first run is a column that every run lacks.
        if (!riepilogo.cella(colonnaVeicoli, r).empty())
            riepilogo.impostaCella(
                colonnaVeicoli, r,
                FormattaDecimale(static_cast<long double>(insieme.totale) / quantiRun, separatore));
        if (!riepilogo.cella(colonnaFigura, r).empty())
            riepilogo.impostaCella(colonnaFigura, r, insieme.media(separatore));
        const std::optional<FigurePesate>& armonica = righeUnite[static_cast<std::size_t>(r)].armonica;
        if (velocita && armonica)
            riepilogo.impostaCella(riepilogo_velocita::kVelocitaArmonica, r,
                                   armonica->mediaArmonica(separatore));
    }

    const int prima = riepilogo.numeroColonne();
    for (std::size_t i = 0; i < std::size(kColonneStatistiche); ++i)
        riepilogo.aggiungiColonna();
    std::vector<Griglia> riepiloghi;
    for (const Run& uno : run)
        riepiloghi.push_back(uno.riepilogo.riepilogo);
    ScriviStatistiche(riepiloghi, prima, tipo, separatore, opzioni, riepilogo);
    for (const char* intestazione : {"Numero", "Nome"}) {
        riepilogo.aggiungiColonna();
        riepilogo.impostaIntestazione(riepilogo.numeroColonne() - 1, intestazione);
    }
    const int numero = prima + static_cast<int>(std::size(kColonneStatistiche));
    for (int r = 0; r < righe; ++r) {
        const RigaRiepilogo& identita = righeUnite[static_cast<std::size_t>(r)];
        riepilogo.impostaCella(numero, r, identita.numero);
        riepilogo.impostaCella(numero + 1, r, identita.nome);
    }
    return riepilogo;
}

} // namespace

Griglie UnisciRun(const std::vector<std::string>& nomi, const std::vector<std::string>& etichette,
                  const std::function<Griglie(std::size_t)>& leggi, TipoFile tipo, char separatore,
                  const OpzioniRun& opzioni)
{
    if (nomi.size() == 1)
        return leggi(0);
    Griglie insieme;
    std::vector<Run> run;
    // Run i's table below the others, or the first run's as the pooled table, with room for all.
    const auto unisci = [&](std::size_t i, Griglie& uno) {
        const int righeTabella = uno.tabella.numeroRighe();
        if (run.empty()) {
            if (!opzioni.soloRiepiloghi) {
                insieme.tabella = std::move(uno.tabella);
                // Room for every run at once, the runs of a scenario being alike: grown run by
                // run, the columns would be copied over and over and hold up to twice the room.
                insieme.tabella.riservaRighe(static_cast<int>(std::min<long long>(
                    static_cast<long long>(righeTabella) * static_cast<long long>(nomi.size()),
                    std::numeric_limits<int>::max())));
            }
            insieme.celleVuoteSenzaVeicoli = uno.celleVuoteSenzaVeicoli;
        } else {
            ControllaStruttura(insieme.tabella, run.front().riepilogo.riepilogo, uno, nomi.front(), nomi[i],
                               tipo, separatore, !opzioni.soloRiepiloghi);
            if (!opzioni.soloRiepiloghi)
                insieme.tabella.accodaRighe(uno.tabella);
        }
        run.push_back(Tieni(nomi[i], uno, righeTabella));
    };
    // Each processor reads the next run that nobody has taken; the runs join the pooled table in
    // their order. A run read before its turn is left for the processor whose run is joining, which
    // joins every run that follows it already read, while the others go on reading: nobody waits
    // for a turn. A run that fails, to be read or joined, fails at its turn, so that the failure
    // told is the one that reading the runs in order meets first; nobody goes on after it.
    std::mutex mutex;
    // The runs read and awaiting their turn, with the failure of their reading, if any.
    std::vector<std::optional<std::pair<Griglie, std::exception_ptr>>> letti(nomi.size());
    std::size_t daLeggere = 0; // the next run to read
    std::size_t daUnire = 0;   // the run whose turn it is to join
    bool unendo = false;       // a processor is joining runs
    bool fermo = false;
    const double n = static_cast<double>(nomi.size());
    const auto lavora = [&](int) {
        std::unique_lock<std::mutex> chiave(mutex);
        while (!fermo && daLeggere < nomi.size()) {
            const std::size_t i = daLeggere++;
            chiave.unlock();
            Griglie uno;
            std::exception_ptr errore;
            // Each run is an equal part of the progress of the import; its end is told once it has
            // joined, in the runs' order, so that the last report is the end of the last run.
            try {
                const TrattoAvanzamento lettura(static_cast<double>(i) / n, static_cast<double>(i + 1) / n);
                uno = leggi(i);
            } catch (...) {
                errore = std::current_exception();
            }
            chiave.lock();
            letti[i].emplace(std::move(uno), errore);
            if (unendo || daUnire != i)
                continue;
            unendo = true; // the pooled grids are this processor's until it has joined what it can
            while (!fermo && daUnire < letti.size() && letti[daUnire]) {
                const std::size_t j = daUnire;
                auto [griglie, fallimento] = std::move(*letti[j]);
                letti[j].reset();
                chiave.unlock();
                try {
                    if (fallimento)
                        std::rethrow_exception(fallimento);
                    unisci(j, griglie);
                    const TrattoAvanzamento unito(static_cast<double>(j) / n, static_cast<double>(j + 1) / n);
                    Avanza(1, 1);
                } catch (...) {
                    chiave.lock();
                    fermo = true;
                    throw;
                }
                griglie = Griglie();
                chiave.lock();
                ++daUnire;
            }
            unendo = false;
        }
    };
    InParallelo(static_cast<int>(std::min(nomi.size(), static_cast<std::size_t>(ProcessoriDisponibili()))),
                lavora);
    if (!opzioni.soloRiepiloghi)
        ColonnaRun(run, etichette, insieme.tabella);
    insieme.righe = RigheUnite(run);
    insieme.riepilogo = RiepilogoUnito(run, insieme.righe, tipo, separatore, opzioni);
    insieme.numeroRun = static_cast<int>(run.size());
    for (Run& uno : run)
        insieme.riepiloghiRun.push_back(std::move(uno.riepilogo.riepilogo));
    return insieme;
}

void RicalcolaStatisticheRun(Griglie& griglie, TipoFile tipo, char separatore, const OpzioniRun& opzioni)
{
    if (griglie.riepiloghiRun.size() < 2)
        return;
    // The statistics stand where the pooling put them, right after the first run's own columns.
    const int prima = griglie.riepiloghiRun.front().numeroColonne();
    Griglia riepilogo = griglie.riepilogo;
    ScriviStatistiche(griglie.riepiloghiRun, prima, tipo, separatore, opzioni, riepilogo);
    griglie.riepilogo = std::move(riepilogo);
}

Griglia TabellaStatisticheRun(const Griglie& griglie, TipoFile tipo)
{
    const bool velocita = tipo == TipoFile::Velocita;
    const Griglia& riepilogo = griglie.riepilogo;
    const int prima = griglie.riepiloghiRun.empty() ? 0 : griglie.riepiloghiRun.front().numeroColonne();
    if (griglie.numeroRun < 2 ||
        riepilogo.numeroColonne() < prima + static_cast<int>(std::size(kColonneStatistiche)))
        throw Errore("Il riepilogo non contiene le statistiche tra i run: ne servono almeno due");
    const int etichetta = velocita ? riepilogo_velocita::kSezione : riepilogo_archi::kLunghezza;
    const int veicoli = velocita ? riepilogo_velocita::kVeicoli : riepilogo_archi::kVeicoli;
    // Number, label or length, runs with a figure, mean of vehicles, then the other statistics.
    std::vector<std::pair<int, std::string>> colonne = {
        {velocita ? riepilogo_velocita::kMisura : riepilogo_archi::kSezione, velocita ? "Misura" : "Sezione"},
        {etichetta, velocita ? "Etichetta" : riepilogo.intestazione(etichetta)},
        {prima, ""},
        {veicoli, "Veicoli medi"}};
    for (int i = 1; i < static_cast<int>(std::size(kColonneStatistiche)); ++i)
        colonne.emplace_back(prima + i, "");
    Griglia tabella;
    PreparaGriglia(tabella, riepilogo.numeroRighe(), static_cast<int>(colonne.size()), false);
    for (std::size_t c = 0; c < colonne.size(); ++c) {
        const auto& [da, intestazione] = colonne[c];
        const int colonna = static_cast<int>(c);
        tabella.impostaIntestazione(colonna,
                                    intestazione.empty() ? riepilogo.intestazione(da) : intestazione);
        for (int r = 0; r < riepilogo.numeroRighe(); ++r)
            tabella.impostaCella(colonna, r, riepilogo.cella(da, r));
    }
    return tabella;
}

} // namespace marvento
