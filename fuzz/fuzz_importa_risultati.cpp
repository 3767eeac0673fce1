// Any file as a result list of node, queue or network results, told by the table it names (the
// door's recognition); a completed node import then has its nodes' control changed in place.
#include "Importa.h"
#include "ingresso/Importazione.h"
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
            const Formato& formato = FormatoDellaLista(righe, std::nullopt);
            if (formato.tipo != TipoFile::Nodi && formato.tipo != TipoFile::Code &&
                formato.tipo != TipoFile::Rete)
                return;
            Griglie griglie = formato.leggi(righe, separatore, opzioni);
            VERIFICA(static_cast<int>(griglie.righe.size()) == griglie.riepilogo.numeroRighe());
            VERIFICA(griglie.numeroRun >= 1);
            if (formato.tipo == TipoFile::Nodi) {
                AggiornaControlloNodi(griglie.riepilogo, griglie.righe, {"2"});
                VERIFICA(RapportoNodi(griglie.riepilogo).numeroRighe() == griglie.riepilogo.numeroRighe());
            }
            tabella = std::move(griglie.tabella);
            riepilogo = std::move(griglie.riepilogo);
        },
        [](Griglia&, Griglia&, char) {});
    return 0;
}
