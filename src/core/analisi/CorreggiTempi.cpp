#include "analisi/CorreggiTempi.h"
#include "modello/Modello.h"

#include "testo/Errore.h"
#include "testo/Numeri.h"
#include "uscite/Esportazione.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace marvento {

namespace {

// The rows a message names before it counts the rest.
constexpr std::size_t kRigheNominate = 12;

} // namespace

const char* const kCorrezioneSoloTempi =
    "\"Correggi Tempi\" corregge i tempi di percorrenza: apri un file di tempi archi (.rsz) o una lista "
    ".att di tempi di percorrenza e scrivi le lunghezze reali nella colonna \"Lung.Arco Reale\"";

std::string TestoLunghezzeMancanti(const std::vector<int>& righe, const std::vector<std::string>& nomi)
{
    // Counting a single row left over would take as much room as naming it.
    const std::size_t nominate = righe.size() > kRigheNominate + 1 ? kRigheNominate : righe.size();
    const auto nome = [&](int riga) -> const std::string* {
        const auto r = static_cast<std::size_t>(riga);
        return riga >= 0 && r < nomi.size() && !nomi[r].empty() ? &nomi[r] : nullptr;
    };
    const bool conNomi =
        std::any_of(righe.begin(), righe.end(), [&](int riga) { return nome(riga) != nullptr; });
    std::string testo = "Manca la lunghezza della sezione ";
    for (std::size_t i = 0; i < nominate; ++i) {
        if (i > 0)
            testo += conNomi ? "; " : ", ";
        const std::string* proprio = nome(righe[i]);
        testo += proprio != nullptr ? *proprio : FormattaIntero(righe[i] + 1);
    }
    if (nominate < righe.size())
        testo += " e altre " + std::to_string(righe.size() - nominate);
    return testo;
}

std::vector<std::string> NomiDelleSezioni(const std::vector<RigaRiepilogo>& righe, bool piuRun, bool lista)
{
    std::vector<std::string> nomi;
    if (!piuRun && !lista)
        return nomi;
    nomi.reserve(righe.size());
    for (const RigaRiepilogo& riga : righe)
        nomi.push_back(EtichettaRiga(riga));
    return nomi;
}

void CorreggiTempi(Griglia& riepilogo, char separatore,
                   const std::function<void(const std::string&)>& messaggio,
                   const std::vector<std::string>& nomi)
{
    using namespace riepilogo_archi;
    if (riepilogo.numeroColonne() <= kTempoCorretto)
        throw Errore(kCorrezioneSoloTempi);
    // The column as it was, put back if a cell stops the correction half-way.
    std::vector<std::string> prima;
    for (int riga = 0; riga < riepilogo.numeroRighe(); ++riga)
        prima.emplace_back(riepilogo.cella(kTempoCorretto, riga));
    std::vector<int> mancanti;
    try {
        for (int riga = 0; riga < riepilogo.numeroRighe(); ++riga) {
            if (riepilogo.cella(kLunghezzaReale, riga).empty()) {
                mancanti.push_back(riga);
                continue;
            }
            // All three cells are read before the simulated length is judged, so a bad cell stops
            // the correction even where the length would give "0".
            const double lunghezza = LeggiDecimale(riepilogo.cella(kLunghezza, riga), separatore);
            const double tempo = LeggiDecimale(riepilogo.cella(kTempoMedio, riga), separatore);
            const double reale = LeggiDecimale(riepilogo.cella(kLunghezzaReale, riga), separatore);
            if (lunghezza <= 0) {
                riepilogo.impostaCella(kTempoCorretto, riga, "0");
            } else {
                // The product stays in extended precision up to the formatting.
                const long double corretto = static_cast<long double>(reale) *
                                             static_cast<long double>(tempo) /
                                             static_cast<long double>(lunghezza);
                riepilogo.impostaCella(kTempoCorretto, riga, FormattaDecimale(corretto, separatore));
            }
        }
    } catch (...) {
        if (kTempoCorretto < riepilogo.numeroColonne())
            for (int riga = 0; riga < static_cast<int>(prima.size()); ++riga)
                riepilogo.impostaCella(kTempoCorretto, riga, prima[static_cast<std::size_t>(riga)]);
        throw;
    }
    // One message for them all: a box per row would have to be dismissed once for every section.
    if (!mancanti.empty())
        messaggio(TestoLunghezzeMancanti(mancanti, nomi));
}

} // namespace marvento
