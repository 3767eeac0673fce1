// Any file as a section-speed file.
#include "Importa.h"
#include "ingresso/Importazione.h"
#include "lettori/ImportaArchi.h"
#include "lettori/ImportaVelocita.h"

#include <vector>

using namespace marvento;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t dimensione)
{
    fuzz::ImportaTutto(
        dati, dimensione,
        [](const ListaRighe& righe, Griglia& tabella, Griglia& riepilogo, char separatore) {
            // With the rows' numbers and names, as every import gives them: one per summary row.
            Griglie letti = ImportaVelocita(righe, separatore, ParoleVelocitaDelFile(righe));
            VERIFICA(letti.righe.size() == static_cast<std::size_t>(letti.riepilogo.numeroRighe()));
            tabella = std::move(letti.tabella);
            riepilogo = std::move(letti.riepilogo);
        },
        [](Griglia&, Griglia& riepilogo, char) { VERIFICA(riepilogo.numeroColonne() == 5); });
    return 0;
}
