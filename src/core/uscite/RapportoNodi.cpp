/*
 * Builds a node report from a node results summary and writes it as the last sheet of a workbook.
 * Columns are found by header text, not by position, so the summary's column order does not
 * matter. RapportoNodi needs nine named columns and fails with Errore when any is absent; the
 * queue columns, found by header prefix, are optional and appended after the fixed ones. Each
 * summary row becomes one report row, with approach and movement derived from the row's type and
 * direction text.
 */
#include "uscite/RapportoNodi.h"

#include "lettori/RisultatiNodi.h"
#include "testo/Errore.h"

#include <string>
#include <vector>

namespace marvento {

namespace {

// The first column whose header matches wins; -1 means absent.
int Colonna(const Griglia& griglia, const std::string& intestazione)
{
    for (int c = 0; c < griglia.numeroColonne(); ++c)
        if (griglia.intestazione(c) == intestazione)
            return c;
    return -1;
}

// Prefix match, so a header such as "Coda media [m]" matches "Coda media".
int ColonnaCheIniziaCon(const Griglia& griglia, const std::string& inizio)
{
    for (int c = 0; c < griglia.numeroColonne(); ++c)
        if (griglia.intestazione(c).compare(0, inizio.size(), inizio) == 0)
            return c;
    return -1;
}

} // namespace

Griglia RapportoNodi(const Griglia& riepilogo)
{
    using namespace riepilogo_nodi;
    const int nodo = Colonna(riepilogo, kNodo);
    const int nome = Colonna(riepilogo, kNomeNodo);
    const int direzione = Colonna(riepilogo, kDirezione);
    const int da = Colonna(riepilogo, kDaArco);
    const int riga = Colonna(riepilogo, kRiga);
    const int controllo = Colonna(riepilogo, kControllo);
    const int veicoli = Colonna(riepilogo, kVeicoli);
    const int ritardo = Colonna(riepilogo, kRitardo);
    const int los = Colonna(riepilogo, kLos);
    // All nine are checked before any cell is read, so a wrong summary fails before the report is
    // built.
    for (const int c : {nodo, nome, direzione, da, riga, controllo, veicoli, ritardo, los})
        if (c < 0)
            throw Errore("Il riepilogo non e' quello dei risultati dei nodi: manca la colonna dei nodi, "
                         "dei ritardi o del livello di servizio");
    std::vector<int> code;
    // At most two queue columns, mean before max, each the first one whose header matches.
    for (const char* inizio : {"Coda media", "Coda max"})
        if (const int c = ColonnaCheIniziaCon(riepilogo, inizio); c >= 0)
            code.push_back(c);

    const int righe = riepilogo.numeroRighe();
    Griglia rapporto;
    std::vector<std::string> intestazioni = {"Nodo",      "Nome nodo", "Approccio",   "Movimento",
                                             "Controllo", "Veicoli",   "Ritardo [s]", "LOS"};
    for (const int c : code)
        intestazioni.push_back(riepilogo.intestazione(c));
    PreparaGriglia(rapporto, righe, static_cast<int>(intestazioni.size()), false);
    for (std::size_t c = 0; c < intestazioni.size(); ++c) {
        rapporto.impostaIntestazione(static_cast<int>(c), intestazioni[c]);
        // Column 1, the node name, is 160 wide; every other column is 80.
        rapporto.impostaLarghezza(static_cast<int>(c), c == 1 ? 160 : 80);
    }
    for (int r = 0; r < righe; ++r) {
        const std::string tipo(riepilogo.cella(riga, r));
        const std::string direzioneRiga(riepilogo.cella(direzione, r));
        std::string approccio;
        std::string movimento = direzioneRiga;
        // Example: a "Nodo" row gives approach "Totale nodo" and an empty movement; a row with
        // direction "N-S" from arc 12 gives approach "N da arco 12".
        if (tipo == "Nodo") {
            approccio = "Totale nodo";
            movimento.clear();
        } else {
            // Without a '-' the whole direction text is the arm; an empty direction gives just "da
            // arco 12".
            const std::string braccio = direzioneRiga.substr(0, direzioneRiga.find('-'));
            approccio = (braccio.empty() ? std::string() : braccio + " ") + "da arco " +
                        std::string(riepilogo.cella(da, r));
            // Approach rows show "Tutti"; any other type keeps its direction text as the movement.
            if (tipo == "Approccio")
                movimento = "Tutti";
        }
        // The order must match intestazioni, since the cells are placed by index.
        std::vector<std::string> testi = {std::string(riepilogo.cella(nodo, r)),
                                          std::string(riepilogo.cella(nome, r)),
                                          approccio,
                                          movimento,
                                          std::string(riepilogo.cella(controllo, r)),
                                          std::string(riepilogo.cella(veicoli, r)),
                                          std::string(riepilogo.cella(ritardo, r)),
                                          std::string(riepilogo.cella(los, r))};
        for (const int c : code)
            testi.emplace_back(riepilogo.cella(c, r));
        for (std::size_t c = 0; c < testi.size(); ++c)
            rapporto.impostaCella(static_cast<int>(c), r, testi[c]);
    }
    return rapporto;
}

// The sheets are taken by value, so appending the report leaves the caller's vector unchanged.
void ScriviCartellaNodi(std::vector<FoglioExcel> fogli, const Griglia& riepilogo, const std::string& percorso,
                        char separatore)
{
    const Griglia rapporto = RapportoNodi(riepilogo);
    fogli.push_back({kFoglioRapportoNodi, rapporto});
    ScriviCartellaExcel(fogli, percorso, separatore);
}

} // namespace marvento
