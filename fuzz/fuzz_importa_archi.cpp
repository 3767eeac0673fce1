// Any file as a link travel-time file; a completed import is then corrected with real lengths
// typed into every row.
#include "Importa.h"
#include "analisi/CorreggiTempi.h"
#include "ingresso/Importazione.h"
#include "lettori/ImportaArchi.h"
#include "lettori/ImportaVelocita.h"

#include <string>

#include <vector>

using namespace marvento;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t dimensione)
{
    fuzz::ImportaTutto(
        dati, dimensione,
        [](const ListaRighe& righe, Griglia& tabella, Griglia& riepilogo, char separatore) {
            // With the rows' numbers and names, as every import gives them: one per summary row.
            Griglie letti = ImportaArchi(righe, separatore, ParoleArchiDelFile(righe));
            VERIFICA(letti.righe.size() == static_cast<std::size_t>(letti.riepilogo.numeroRighe()));
            tabella = std::move(letti.tabella);
            riepilogo = std::move(letti.riepilogo);
        },
        [](Griglia&, Griglia& riepilogo, char separatore) {
            VERIFICA(riepilogo.numeroColonne() == 6);
            for (int r = 0; r < riepilogo.numeroRighe(); ++r)
                riepilogo.impostaCella(4, r, "100");
            fuzz::Tenta([&] { CorreggiTempi(riepilogo, separatore, [](const std::string&) {}); });
        });
    return 0;
}
