// Any file as a result list of node, queue or network results, read by the table it names (the
// others are refused); a completed node import then has its nodes' control changed in place.
#include "Importa.h"
#include "lettori/ListeRisultati.h"
#include "lettori/RisultatiNodi.h"
#include "uscite/RapportoNodi.h"

#include <string>

using namespace marvento;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t dimensione)
{
    fuzz::ImportaTutto(
        dati, dimensione,
        [](const ListaRighe& righe, Griglia& tabella, Griglia& riepilogo, char separatore) {
            OpzioniRun opzioni;
            opzioni.nodiNonSemaforizzati = {"1", "12"};
            Griglie griglie = LeggiListaRisultati(righe, separatore, opzioni);
            VERIFICA(static_cast<int>(griglie.righe.size()) == griglie.riepilogo.numeroRighe());
            VERIFICA(griglie.numeroRun >= 1);
            if (TipoDeiRisultati(righe) == TipoFile::Nodi) {
                AggiornaControlloNodi(griglie.riepilogo, griglie.righe, {"2"});
                VERIFICA(RapportoNodi(griglie.riepilogo).numeroRighe() == griglie.riepilogo.numeroRighe());
            }
            tabella = std::move(griglie.tabella);
            riepilogo = std::move(griglie.riepilogo);
        },
        [](Griglia&, Griglia&, char) {});
    return 0;
}
