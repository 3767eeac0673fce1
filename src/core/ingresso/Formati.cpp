/*
 * Keeps the one static table of formats and answers questions about a file's name with it. The
 * name's extension (from its last "." after the folder is cut, in small letters) is matched
 * against the rows with no table for the formats told by name, and against the rows with a table
 * for a result list. All result-list rows share one extension, so the name only says "a list"; the
 * table named in its header picks the row elsewhere. Extensions and dialog types are gathered from
 * the table in its order, each once. The list rows' readers are small adapters that give
 * ImportaLista and the line-by-reference readers the Lettore shape.
 */
#include "ingresso/Formati.h"

#include "lettori/ImportaArchi.h"
#include "lettori/ImportaLista.h"
#include "lettori/ImportaVelocita.h"
#include "lettori/PrestazioniRete.h"
#include "lettori/RisultatiCode.h"
#include "lettori/RisultatiNodi.h"

#include <cstddef>
#include <utility>

namespace marvento {

namespace {

#ifdef _WIN32
// On Windows both slashes end a folder; elsewhere a backslash is an ordinary character of the
// name.
constexpr const char* kSeparatoriCartella = "/\\";
#else
constexpr const char* kSeparatoriCartella = "/";
#endif

// ImportaLista serves two kinds, so each of these fixes the kind to fit the Lettore signature.
Griglie ListaVelocita(ListaRighe righe, char separatore, const OpzioniRun& opzioni)
{
    return ImportaLista(std::move(righe), TipoFile::Velocita, separatore, opzioni);
}

Griglie ListaArchi(ListaRighe righe, char separatore, const OpzioniRun& opzioni)
{
    return ImportaLista(std::move(righe), TipoFile::Archi, separatore, opzioni);
}

// A reader that only reads its lines, in the table's shape.
template <Griglie (*leggi)(const ListaRighe&, char, const OpzioniRun&)>
Griglie Leggendo(ListaRighe righe, char separatore, const OpzioniRun& opzioni)
{
    // The lines owned here are passed by reference and released when this returns.
    return leggi(righe, separatore, opzioni);
}

// What follows the name's last ".", in small letters, as a hidden ".mes" has it too; empty when
// the name has none.
std::string Estensione(const std::string& percorso)
{
    // The folder is cut first so that a dot in a folder's name is not taken: "dati.v2/rete" gives
    // an empty extension.
    const std::string nome = NomeSenzaCartella(percorso);
    const std::size_t punto = nome.find_last_of('.');
    if (punto == std::string::npos)
        return {};
    // The dot is kept so that the result compares with the table's values: "Rete.MES" gives
    // ".mes".
    std::string estensione = nome.substr(punto);
    // Only ASCII capitals are lowered, whatever the locale.
    for (char& c : estensione)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return estensione;
}

} // namespace

std::string NomeSenzaCartella(const std::string& percorso)
{
    // Any character of the set ends a folder; with none the whole path is the name.
    const std::size_t cartella = percorso.find_last_of(kSeparatoriCartella);
    return percorso.substr(cartella == std::string::npos ? 0 : cartella + 1);
}

const std::vector<Formato>& Formati()
{
    // Built once, on the first call; FormatoDalNome and Riconosci hand out pointers into it. The
    // rows told by name come first, and TipiDelDialogo relies on that order to list them before a
    // result list's.
    static const std::vector<Formato> formati = {
        {TipoFile::Velocita, ".mes", "File velocita' sezioni", nullptr, nullptr, "delle velocita' sezioni",
         "Apri File Velocita'", "marvento-cli mes", ImportaVelocita, false},
        {TipoFile::Archi, ".rsz", "File tempi archi", nullptr, nullptr, "dei tempi di percorrenza",
         "Apri File Archi", "marvento-cli rsz", ImportaArchi, false},
        {TipoFile::Velocita, ".att", "Risultati", "DATACOLLECTIONMEASUREMENTEVALUATION",
         "Data Collection Results", "delle velocita' sezioni", "Apri File Velocita'", "marvento-cli mes",
         ListaVelocita, true},
        {TipoFile::Archi, ".att", "Risultati", "VEHICLETRAVELTIMEMEASUREMENTEVALUATION",
         "Vehicle Travel Time Results", "dei tempi di percorrenza", "Apri File Archi", "marvento-cli rsz",
         ListaArchi, true},
        {TipoFile::Nodi, ".att", "Risultati", "MOVEMENTEVALUATION", "Node Results", "dei risultati dei nodi",
         "Apri Risultati...", "marvento-cli results", Leggendo<LeggiNodi>, true},
        {TipoFile::Code, ".att", "Risultati", "QUEUECOUNTEREVALUATION", "Queue Results", "delle code",
         "Apri Risultati...", "marvento-cli results", Leggendo<LeggiCode>, true},
        {TipoFile::Rete, ".att", "Risultati", "VEHICLENETWORKPERFORMANCEMEASUREMENTEVALUATION",
         "Vehicle Network Performance Evaluation Results", "delle prestazioni della rete",
         "Apri Risultati...", "marvento-cli results", Leggendo<LeggiRete>, true},
    };
    return formati;
}

const Formato* FormatoDalNome(const std::string& percorso)
{
    const std::string estensione = Estensione(percorso);
    // A name with the result lists' extension finds no row here, since those rows have a table.
    for (const Formato& formato : Formati())
        if (formato.tabella == nullptr && estensione == formato.estensione)
            return &formato;
    return nullptr;
}

bool NomeDiLista(const std::string& percorso)
{
    const std::string estensione = Estensione(percorso);
    for (const Formato& formato : Formati())
        if (formato.tabella != nullptr && estensione == formato.estensione)
            return true;
    return false;
}

bool NomeLetto(const std::string& percorso)
{
    return FormatoDalNome(percorso) != nullptr || NomeDiLista(percorso);
}

std::vector<std::string> EstensioniDeiFormati()
{
    std::vector<std::string> estensioni;
    for (const Formato& formato : Formati()) {
        // The first occurrence of each extension is kept, so the order is the table's: ".mes",
        // ".rsz", ".att".
        bool nuova = true;
        for (const std::string& vista : estensioni)
            nuova = nuova && vista != formato.estensione;
        if (nuova)
            estensioni.emplace_back(formato.estensione);
    }
    return estensioni;
}

std::string EstensioniLette()
{
    const std::vector<std::string> estensioni = EstensioniDeiFormati();
    std::string testo;
    for (std::size_t i = 0; i < estensioni.size(); ++i)
        testo += (i == 0 ? "" : i + 1 == estensioni.size() ? " o " : ", ") + estensioni[i];
    return testo;
}

std::string MessaggioFileNonLetto(const std::string& percorso)
{
    return "Il file \"" + percorso + "\" non e' un file " + EstensioniLette();
}

std::vector<TipoDialogo> TipiDelDialogo(TipoFile tipo)
{
    std::vector<TipoDialogo> tipi;
    for (const Formato& formato : Formati()) {
        // The dialog wants the extension without its dot: ".mes" gives "mes".
        const std::string estensione = std::string(formato.estensione).substr(1);
        // Only rows of kind tipo enter, and an extension already listed for that kind is skipped.
        bool nuovo = formato.tipo == tipo;
        for (const TipoDialogo& visto : tipi)
            nuovo = nuovo && visto.estensione != estensione;
        if (nuovo)
            tipi.push_back({formato.descrizione, estensione});
    }
    return tipi;
}

} // namespace marvento
