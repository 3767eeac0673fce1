#pragma once
// Text rules: reading a file into lines, cutting fields, begins-with, replacements.
// All texts are UTF-8; every character that these rules look for is ASCII.

#include "testo/ListaCampi.h"
#include "testo/ListaRighe.h"

#include <string>
#include <string_view>

namespace marvento {

// Reads a whole file (percorso in UTF-8) into lines. Encoding by byte-order mark (UTF-8, UTF-16 LE/BE),
// otherwise Windows-1252. Fails with "Cannot open file "%s". %s" (full path, system's reason) or with "No
// mapping for the Unicode character exists in the target multi-byte code page".
ListaRighe CaricaRighe(const std::string& percorso);

// The same rules on bytes already in memory.
ListaRighe DecodificaRighe(std::string_view byte);

// True when the first characters of riga are exactly prefisso (case counts, no blank skipped).
inline bool IniziaCon(std::string_view riga, std::string_view prefisso)
{
    // The first byte tells most lines apart (readers scan every line of large files) without a call.
    return riga.size() >= prefisso.size() && (prefisso.empty() || riga[0] == prefisso[0]) &&
           riga.compare(0, prefisso.size(), prefisso) == 0;
}

// Whether two short texts are the same, compared a byte at a time: the readers compare a cell or two
// of every line, and a library call per text would cost more than its bytes.
inline bool UgualiBrevi(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// The text without the blanks and tabs at either end.
inline std::string_view SenzaMargini(std::string_view testo)
{
    // A byte at a time: a search for a set of characters calls memchr for every byte it passes, and
    // the list readers trim every cell; inline, as a call would cost as much as a short cell.
    const auto margine = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t inizio = 0;
    std::size_t fine = testo.size();
    while (inizio < fine && margine(testo[inizio]))
        ++inizio;
    if (inizio == fine)
        return {};
    while (margine(testo[fine - 1]))
        --fine;
    return testo.substr(inizio, fine - inizio);
}

// Refills campi with the fields of riga cut at delimitatore, with the double-quote rules.
void DividiCampi(std::string_view riga, char delimitatore, ListaCampi& campi);
ListaCampi DividiCampi(std::string_view riga, char delimitatore);

// The text for a message: as it is when short, else its first 40 bytes (never a part of a character),
// then taglio and its length in bytes; fine after a text left whole. A damaged cell of hundreds of
// digits or a gigabyte never fills a message.
std::string TestoAccorciato(std::string_view testo, std::string_view taglio = "...",
                            std::string_view fine = "");

// Replaces every occurrence of a one-character text; any other length of carattere copies the text.
std::string SostituisciCarattere(std::string_view testo, std::string_view carattere,
                                 std::string_view sostituto);

// Replaces every non-overlapping occurrence of frase, letter case ignored.
std::string SostituisciTesto(std::string_view testo, std::string_view frase, std::string_view sostituto);

} // namespace marvento
