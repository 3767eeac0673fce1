// Any text as a whole number: refused with the message that names it, or read to a value whose
// written form reads back to the same value.
#include "Verifica.h"
#include "testo/Errore.h"
#include "testo/Numeri.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

using namespace marvento;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t dimensione)
{
    const std::string_view testo = fuzz::ComeTesto(dati, dimensione);
    // A short text read a word at a time, whatever bytes follow it (here the input's own), is read
    // as the byte loop reads it.
    if (testo.size() <= 8) {
        char parola[16] = {};
        std::memcpy(parola + 8, dati, std::min<std::size_t>(dimensione, 8));
        std::memcpy(parola, testo.data(), testo.size());
        std::int32_t breve = 0;
        std::int32_t aParole = 0;
        const bool preso = InteroBreve(testo, breve);
        VERIFICA(InteroOtto(parola, testo.size(), aParole) == preso);
        VERIFICA(!preso || breve == aParole);
    }
    try {
        const std::int32_t valore = LeggiIntero(testo);
        const std::string scritto = FormattaIntero(valore);
        VERIFICA(LeggiIntero(scritto) == valore);
        // A decimal reading of an accepted whole number gives the same value (the importers read
        // a vehicle count both ways). Hexadecimal forms are whole numbers only.
        if (testo.find_first_of("$xX") == std::string_view::npos)
            VERIFICA(LeggiDecimale(testo, ',') == static_cast<double>(valore));
    } catch (const Errore& errore) {
        VERIFICA(
            fuzz::UgualeAlMessaggio(errore, "'" + std::string(testo) + "' is not a valid integer value"));
    }
    return 0;
}
