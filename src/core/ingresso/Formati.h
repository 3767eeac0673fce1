#pragma once
// The file formats the program reads, in one table: what each is called in the open dialogs, how it
// is recognised (its name's extension, and for a result list the table its header line names), its
// reader, and whether one file holds every run of a scenario. The dialogs' file types, the messages
// that list the formats, the recognition of a drop, the start-up file and every command's files
// come from here. A new format is a reader and a row of Formati().

#include "modello/Modello.h"
#include "testo/ListaRighe.h"

#include <string>
#include <vector>

namespace marvento {

// Every reader has this shape: the file's lines in (the reader's to keep: its grids may show their
// text), the detail table and its summary out. Numbers are copied with separatore as their decimal
// separator; opzioni judge the statistics of a file of several runs.
using Lettore = Griglie (*)(ListaRighe righe, char separatore, const OpzioniRun& opzioni);

struct Formato
{
    TipoFile tipo;           // the kind of tables it gives
    const char* estensione;  // of its files' names, letter case ignored: ".mes"
    const char* descrizione; // its file type in the open dialogs
    // A result list's table as its header line names it before ":" (in capitals) and as the
    // list's comments title it; nullptr for a format told by its name alone.
    const char* tabella;
    const char* titolo;
    const char* contenuto; // what its tables hold, for messages: "delle velocita' sezioni"
    const char* pulsante;  // the window's button that opens it
    const char* comando;   // the command of marvento-cli that reads it
    Lettore leggi;
    bool tuttiIRun; // one file holds every run of a scenario: it opens alone
};

// The formats, those told by name first.
const std::vector<Formato>& Formati();

// The file's name without its folder ("/" and, on Windows, "\\" end a folder).
std::string NomeSenzaCartella(const std::string& percorso);

// The format told by the name's extension alone (.mes, .rsz); nullptr for any other name, a
// result list's included.
const Formato* FormatoDalNome(const std::string& percorso);

// True for a name with the extension of a result list (.att): its table tells its format.
bool NomeDiLista(const std::string& percorso);

// True for a name of any format of ours (FormatoDalNome or NomeDiLista).
bool NomeLetto(const std::string& percorso);

// "Il file "NOME" non e' un file .mes, .rsz o .att": the message for a file of no format of ours.
std::string MessaggioFileNonLetto(const std::string& percorso);

// The extensions read, each once, in the table's order: ".mes", ".rsz", ".att".
std::vector<std::string> EstensioniDeiFormati();

// The extensions read, as messages list them: ".mes, .rsz o .att".
std::string EstensioniLette();

// A file type of the open dialog of one kind of table: its description and extension ("mes").
struct TipoDialogo
{
    std::string descrizione;
    std::string estensione;
};

// The open dialog's file types for the tables of kind tipo: the format told by name first, then a
// result list's.
std::vector<TipoDialogo> TipiDelDialogo(TipoFile tipo);

} // namespace marvento
