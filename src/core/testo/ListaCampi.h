#pragma once
// The fields of one line as cut by DividiCampi, indexed from 0. The list keeps its own copy of the
// line, so a field stays readable whatever becomes of the line it came from.

#include "testo/Errore.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace marvento {

class ListaCampi
{
  public:
    int conteggio() const { return static_cast<int>(usati_); }
    // Fails with "List index out of bounds (%d)" outside 0..conteggio()-1.
    // The view stays valid until the list is refilled or destroyed.
    std::string_view campo(int indice) const
    {
        if (indice < 0 || indice >= conteggio())
            ErroreIndiceLista(indice);
        const auto [inizio, fine] = campi_[static_cast<std::size_t>(indice)];
        return std::string_view(riga_.data() + inizio, fine - inizio);
    }

    // Forgets the fields and takes a copy of the line that the next ones are cut from.
    void inizia(std::string_view riga);
    const std::string& riga() const { return riga_; }
    // A field that is the line's characters [inizio, fine).
    void aggiungiTratto(std::size_t inizio, std::size_t fine)
    {
        // The list only grows, so that a line of thousands of fields costs no allocation the next time.
        if (usati_ == campi_.size())
            campi_.resize(2 * usati_ + 16);
        campi_[usati_++] = {static_cast<std::uint32_t>(inizio), static_cast<std::uint32_t>(fine)};
    }
    // Cuts the line taken by inizia into its fields (TagliaInPosto).
    void taglia(char delimitatore);

  private:
    std::string riga_;
    // Where each field lies in the line. A line of 2 GB or more is refused by inizia.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> campi_;
    std::size_t usati_ = 0; // the fields of the line; campi_ may hold more places
};

// Bit j set for byte j of a stretch of a line that is the delimiter, a "." or a quote.
struct MaschereCampi
{
    std::uint64_t delimitatori = 0;
    std::uint64_t punti = 0;
    std::uint64_t virgolette = 0;
};

// The masks of the 64 bytes at testo, or none (false) where the processor has no 16-byte compares.
inline bool MaschereDiCampi(const char* testo, char delimitatore, MaschereCampi& m)
{
#if defined(__SSE2__)
    const auto maschera = [](__m128i byte, char c) {
        return static_cast<std::uint64_t>(
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(byte, _mm_set1_epi8(c)))));
    };
    m = {};
    for (int k = 0; k < 4; ++k) {
        const __m128i byte = _mm_loadu_si128(reinterpret_cast<const __m128i*>(testo + 16 * k));
        m.delimitatori |= maschera(byte, delimitatore) << (16 * k);
        m.punti |= maschera(byte, '.') << (16 * k);
        m.virgolette |= maschera(byte, '"') << (16 * k);
    }
    return true;
#else
    (void)testo;
    (void)delimitatore;
    (void)m;
    return false;
#endif
}

// Cuts the n bytes at riga into fields at delimitatore, with the double-quote rules: a field that
// begins with a quote runs to the next quote that is not doubled, and "" in it stands for one
// quote; anything after its closing quote begins a further field; a final delimiter adds an empty
// field, and an empty line has none. A quoted field's doubled quotes are made one in place (the line
// never grows), so that every field is a stretch of the line: fai(inizio, fine) is called for each
// in order, with positions in the line.
// With punto other than '\0', every "." of the line is written as punto on the way (the line's
// numbers given the run's decimal separator), in the one pass.
// leggibili, when more than n, tells how many bytes from riga may be read (never written): a line
// is then looked at 64 bytes at a time even where it ends within them.
template <typename Fai>
void TagliaInPosto(char* riga, std::size_t n, char delimitatore, Fai&& fai, char punto = '\0',
                   std::size_t leggibili = 0)
{
    std::size_t p = 0;
    // Stretches without a quote: their delimiters and "." found at once.
    const std::size_t limite = std::max(leggibili, n);
    std::size_t tratto = 0;
    MaschereCampi m;
    for (; tratto < n && tratto + 64 <= limite && MaschereDiCampi(riga + tratto, delimitatore, m);
         tratto += 64) {
        const std::uint64_t dentro =
            n - tratto >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (n - tratto)) - 1;
        if (m.virgolette & dentro)
            break; // the quote rules from the field it lies in
        for (std::uint64_t punti = m.punti & dentro; punti != 0 && punto != '\0'; punti &= punti - 1)
            riga[tratto + static_cast<std::size_t>(__builtin_ctzll(punti))] = punto;
        for (std::uint64_t fini = m.delimitatori & dentro; fini != 0; fini &= fini - 1) {
            const std::size_t fine = tratto + static_cast<std::size_t>(__builtin_ctzll(fini));
            fai(p, fine);
            p = fine + 1;
        }
    }
    if (tratto >= n) {
        if (p < n)
            fai(p, n);
        else if (n > 0)
            fai(n, n); // the line ended with a delimiter
        return;
    }
    const auto leggi = [&](std::size_t i) {
        if (punto != '\0' && riga[i] == '.')
            riga[i] = punto;
        return riga[i];
    };
    while (p < n) {
        if (leggi(p) == '"') {
            std::size_t q = p + 1;
            std::size_t scritti = q; // where the field's next character goes once a "" was met
            while (q < n) {
                if (leggi(q) == '"') {
                    if (q + 1 < n && leggi(q + 1) == '"') {
                        riga[scritti++] = '"';
                        q += 2;
                        continue;
                    }
                    break;
                }
                riga[scritti++] = riga[q++];
            }
            fai(p + 1, scritti);
            p = q < n ? q + 1 : n; // past the closing quote
            if (p < n && leggi(p) == delimitatore) {
                ++p;
                if (p == n)
                    fai(n, n);
            }
            continue;
        }
        std::size_t q = p; // fields are short: a plain loop beats a call per field
        while (q < n && leggi(q) != delimitatore)
            ++q;
        fai(p, q);
        if (q == n)
            break;
        p = q + 1;
        if (p == n)
            fai(n, n);
    }
}

} // namespace marvento
