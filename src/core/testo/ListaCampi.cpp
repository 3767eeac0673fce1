#include "testo/ListaCampi.h"

#include <limits>

namespace marvento {

namespace {

void VerificaLunghezza(std::size_t lunghezza)
{
    if (lunghezza >= std::numeric_limits<std::uint32_t>::max() / 2)
        throw Errore("Line too long");
}

} // namespace

void ListaCampi::inizia(std::string_view riga)
{
    VerificaLunghezza(riga.size());
    // Keeps the capacity: one list is refilled for every line of a file.
    riga_.assign(riga.data(), riga.size());
    usati_ = 0;
}

void ListaCampi::taglia(char delimitatore)
{
    TagliaInPosto(riga_.data(), riga_.size(), delimitatore,
                  [this](std::size_t inizio, std::size_t fine) { aggiungiTratto(inizio, fine); });
}

} // namespace marvento
