// Where marvento-cli finds its drawing module, and its loading.
#include "Disegni.h"

#include "Moduli.h"

#include "testo/Errore.h"

#include <QLibrary>
#include <QString>

#include <filesystem>
#include <optional>

#ifndef MARVENTO_FILE_DISEGNI
#define MARVENTO_FILE_DISEGNI "marvento-cli-disegno.so"
#endif

namespace marvento::cli {

namespace {

const Disegni* Carica()
{
    const std::filesystem::path cartella = CartellaProgramma();
    // Never a module of the current folder: without its own folder the program has none.
    if (cartella.empty())
        throw Errore("Modulo di disegno " MARVENTO_FILE_DISEGNI " non trovato: la cartella del programma "
                     "non si conosce");
    if (const std::optional<std::filesystem::path> file = TrovaModulo(cartella, MARVENTO_FILE_DISEGNI)) {
        QLibrary modulo(QString::fromStdU16String(file->u16string()));
        if (const auto funzione = reinterpret_cast<FunzioneDisegni>(modulo.resolve("marvento_disegni")))
            return funzione();
        throw Errore("Impossibile caricare il modulo di disegno " + file->u8string() + ": " +
                     modulo.errorString().toStdString());
    }
    throw Errore("Modulo di disegno " MARVENTO_FILE_DISEGNI " non trovato accanto a " + cartella.u8string());
}

} // namespace

const Disegni& CaricaDisegni()
{
    static const Disegni* disegni = Carica();
    return *disegni;
}

} // namespace marvento::cli
