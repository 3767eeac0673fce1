/*
 * Decodes and encodes single UTF-8 characters and finds the first byte that is not ASCII.
 * LeggiCarattereUtf8 picks the sequence length from the lead byte's range, checks the bytes after
 * it, and returns 0 for anything not well formed. AggiungiCarattereUtf8 does the reverse, choosing
 * the length from the size of the code point. PrimoNonAscii scans eight bytes at a time, then byte
 * by byte; nothing here keeps state between calls.
 */
#include "testo/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace marvento {

namespace {

bool Continuazione(unsigned char b)
{
    // A continuation byte has the form 10xxxxxx.
    return (b & 0xC0u) == 0x80u;
}

} // namespace

std::size_t LeggiCarattereUtf8(const unsigned char* p, std::size_t resto, char32_t& carattere)
{
    if (resto == 0)
        return 0;
    const unsigned char b0 = p[0];
    if (b0 < 0x80u) {
        carattere = b0;
        return 1;
    }
    // C0 and C1 could only start overlong forms of ASCII, so two-byte leads begin at C2. For
    // example, C3 A9 gives (0x03 << 6) | 0x29 = U+00E9.
    if (b0 >= 0xC2u && b0 <= 0xDFu) {
        if (resto < 2 || !Continuazione(p[1]))
            return 0;
        carattere = (char32_t(b0 & 0x1Fu) << 6) | (p[1] & 0x3Fu);
        return 2;
    }
    if (b0 >= 0xE0u && b0 <= 0xEFu) {
        if (resto < 3)
            return 0;
        // The second byte's range excludes overlong forms (E0) and the surrogates (ED).
        const unsigned char minimo = b0 == 0xE0u ? 0xA0u : 0x80u;
        const unsigned char massimo = b0 == 0xEDu ? 0x9Fu : 0xBFu;
        if (p[1] < minimo || p[1] > massimo || !Continuazione(p[2]))
            return 0;
        carattere = (char32_t(b0 & 0x0Fu) << 12) | (char32_t(p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
        return 3;
    }
    // Lead bytes F5 and above would start code points beyond U+10FFFF, so they fall through to 0.
    if (b0 >= 0xF0u && b0 <= 0xF4u) {
        if (resto < 4)
            return 0;
        // F0 would be overlong below 90; F4 would pass U+10FFFF above 8F.
        const unsigned char minimo = b0 == 0xF0u ? 0x90u : 0x80u;
        const unsigned char massimo = b0 == 0xF4u ? 0x8Fu : 0xBFu;
        if (p[1] < minimo || p[1] > massimo || !Continuazione(p[2]) || !Continuazione(p[3]))
            return 0;
        carattere = (char32_t(b0 & 0x07u) << 18) | (char32_t(p[1] & 0x3Fu) << 12) |
                    (char32_t(p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
        return 4;
    }
    return 0;
}

void AggiungiCarattereUtf8(std::string& testo, char32_t carattere)
{
    if (carattere < 0x80u) {
        testo.push_back(static_cast<char>(carattere));
    } else if (carattere < 0x800u) {
        // U+00E9 becomes C0|0x03 = C3, then 80|0x29 = A9, which is the reverse of the two-byte
        // read.
        const char byte[2] = {static_cast<char>(0xC0u | (carattere >> 6)),
                              static_cast<char>(0x80u | (carattere & 0x3Fu))};
        testo.append(byte, 2);
    } else if (carattere < 0x10000u) {
        const char byte[3] = {static_cast<char>(0xE0u | (carattere >> 12)),
                              static_cast<char>(0x80u | ((carattere >> 6) & 0x3Fu)),
                              static_cast<char>(0x80u | (carattere & 0x3Fu))};
        testo.append(byte, 3);
    } else {
        const char byte[4] = {static_cast<char>(0xF0u | (carattere >> 18)),
                              static_cast<char>(0x80u | ((carattere >> 12) & 0x3Fu)),
                              static_cast<char>(0x80u | ((carattere >> 6) & 0x3Fu)),
                              static_cast<char>(0x80u | (carattere & 0x3Fu))};
        testo.append(byte, 4);
    }
}

std::size_t PrimoNonAscii(const char* testo, std::size_t lunghezza)
{
    // Eight bytes at a time up to the word that holds one with its high bit set: every file read
    // and every block exported passes here whole.
    std::size_t i = 0;
    for (; i + 8 <= lunghezza; i += 8) {
        std::uint64_t parola = 0;
        // memcpy reads a word from any alignment.
        std::memcpy(&parola, testo + i, sizeof parola);
        // The mask tests the high bit of all eight bytes at once, so byte order does not matter.
        // The byte search below finds the exact position.
        if ((parola & 0x8080808080808080ull) != 0)
            break;
    }
    const char* fine = testo + lunghezza;
    // The search starts at the word that stopped the loop, or at the tail of fewer than eight
    // bytes. When no byte matches, it yields fine - testo, which is lunghezza.
    return static_cast<std::size_t>(
        std::find_if(testo + i, fine, [](char c) { return static_cast<unsigned char>(c) >= 0x80u; }) - testo);
}

} // namespace marvento
