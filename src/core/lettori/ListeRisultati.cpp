/*
 * Finds which result table a list holds and hands the list to the reader for that table.
 * TabellaDellaLista finds the first line that starts with "$" and contains ":", then returns the
 * text between them, trimmed and in capitals. TipoDeiRisultati matches that name against kTabelle.
 * LeggiListaRisultati switches on the kind found: node, queue and network lists go to their own
 * readers, and the speed and travel-time lists go to ImportaLista.
 */
#include "lettori/ListeRisultati.h"

#include "ingresso/Importazione.h"
#include "lettori/PrestazioniRete.h"
#include "lettori/RisultatiCode.h"
#include "lettori/RisultatiNodi.h"
#include "lettori/TabellaRisultati.h"
#include "testo/Errore.h"
#include "testo/Testo.h"

namespace marvento {

namespace {

struct Tabella
{
    TipoFile tipo;
    const char* nome;
    const char* titolo;
};

// Names are in capitals because TabellaDellaLista upper-cases what it reads; titolo is used only
// to list the readable tables in the error of TipoDeiRisultati.
constexpr Tabella kTabelle[] = {
    {TipoFile::Velocita, "DATACOLLECTIONMEASUREMENTEVALUATION", "Data Collection Results"},
    {TipoFile::Archi, "VEHICLETRAVELTIMEMEASUREMENTEVALUATION", "Vehicle Travel Time Results"},
    {TipoFile::Nodi, "MOVEMENTEVALUATION", "Node Results"},
    {TipoFile::Code, "QUEUECOUNTEREVALUATION", "Queue Results"},
    {TipoFile::Rete, "VEHICLENETWORKPERFORMANCEMEASUREMENTEVALUATION",
     "Vehicle Network Performance Evaluation Results"},
};

} // namespace

std::string TabellaDellaLista(const ListaRighe& righe)
{
    std::string titolo;
    for (int r = 0; r < righe.conteggio(); ++r) {
        const std::string_view riga = righe.riga(r);
        if (!IniziaCon(riga, "$"))
            continue;
        const std::size_t duePunti = riga.find(':');
        if (duePunti == std::string_view::npos)
            continue;
        // The name runs from after "$" to before ":", so "$MovementEvaluation: x" gives
        // "MOVEMENTEVALUATION"; only the ASCII letters a to z are upper-cased.
        std::string nome(SenzaMargini(riga.substr(1, duePunti - 1)));
        for (char& c : nome)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        // The first qualifying line decides; any later "$" line is not looked at.
        return nome;
    }
    throw Errore("La lista non contiene la riga di intestazione della tabella (una riga che inizia con "
                 "\"$\" e nomina la tabella prima di \":\"): non e' una lista di risultati del simulatore");
}

TipoFile TipoDeiRisultati(const ListaRighe& righe)
{
    const std::string nome = TabellaDellaLista(righe);
    for (const Tabella& tabella : kTabelle)
        if (nome == tabella.nome)
            return tabella.tipo;
    std::string lette;
    for (const Tabella& tabella : kTabelle)
        lette += std::string(lette.empty() ? "" : ", ") + "\"" + tabella.titolo + "\"";
    throw Errore("La lista contiene la tabella \"" + nome + "\", che Marvento non legge: si leggono " +
                 lette);
}

Griglie LeggiListaRisultati(const ListaRighe& righe, char separatore, const OpzioniRun& opzioni)
{
    switch (TipoDeiRisultati(righe)) {
    case TipoFile::Nodi:
        return LeggiNodi(righe, separatore, opzioni);
    case TipoFile::Code:
        return LeggiCode(righe, separatore, opzioni);
    case TipoFile::Rete:
        return LeggiRete(righe, separatore, opzioni);
    case TipoFile::Velocita:
        return ImportaLista(righe, TipoFile::Velocita, separatore, opzioni);
    case TipoFile::Archi:
        break;
    }
    // Archi leaves the switch with break to reach this return, and TipoDeiRisultati yields only
    // the five kinds of kTabelle.
    return ImportaLista(righe, TipoFile::Archi, separatore, opzioni);
}

} // namespace marvento
