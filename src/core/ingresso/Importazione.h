#pragma once
// The one way from files to the grids: the window's buttons, a drop, the start-up files and every
// command of marvento-cli go through Riconosci and Importa (or ImportaFile, both in one), whatever
// the files' format. The formats and their readers are in Formati.h.

#include "ingresso/Formati.h"
#include "modello/Modello.h"
#include "testo/ListaRighe.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marvento {

// Files recognised as one format, ready to import: one file, or the runs of one scenario.
struct FileDaImportare
{
    const Formato* formato = nullptr;
    std::vector<std::string> percorsi;
    // A result list, read to tell its table, is not read again: Importa hands these lines to the
    // reader, so that a recognised list is imported once.
    std::shared_ptr<ListaRighe> righe;
};

// Tells the files' format, every rule applied once, in this order:
// - no file at all is refused;
// - a result list (.att) holds every run of a scenario: it opens alone; its table, read from its
//   header line, tells its format (its lines are kept for Importa);
// - otherwise the first name tells the format; every file must have a name of the first one's
//   format, since the runs of one scenario are all of one format.
// tipo is the kind of table asked for (a button, a command): a list of another table is refused
// naming the button that opens it, and files told by no name are read as that kind. Without tipo
// the first name must be of a format of ours. Fails with an Italian message that says why, or with
// CaricaRighe's for a list that cannot be read.
FileDaImportare Riconosci(const std::vector<std::string>& percorsi, std::optional<TipoFile> tipo);

// A result list's format, told by the table its header line names (the step of Riconosci for a
// list's lines): fails naming the table when it is none of ours, and when tipo is given and the
// table is of another kind, naming the button that opens it.
const Formato& FormatoDellaLista(const ListaRighe& righe, std::optional<TipoFile> tipo);

// Reads the files with their format's reader into new grids: one file as its reader gives it,
// several as the runs of one scenario (run/UnioneRun.h, labelled by EtichetteRun, each read with
// CaricaRighe; a failure names the file). Nothing else is touched: a caller puts the grids in
// place only once this has returned, so a failure leaves the user's grids as they were.
Griglie Importa(const FileDaImportare& file, char separatore, const OpzioniRun& opzioni = {});

// Riconosci, then Importa.
Griglie ImportaFile(const std::vector<std::string>& percorsi, std::optional<TipoFile> tipo, char separatore,
                    const OpzioniRun& opzioni = {});

// The runs' labels: the number that ends every file's name ("rete_03.mes" gives "03") when each
// name has one and no two are the same; otherwise the position, "1", "2", ...
std::vector<std::string> EtichetteRun(const std::vector<std::string>& percorsi);

} // namespace marvento
