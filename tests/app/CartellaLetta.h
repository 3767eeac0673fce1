#pragma once
// A workbook read back in a test: the XML of its sheets, taken out of the zip with zlib, and the
// cells of a sheet as the workbook stores them (a number with its number format, or a text).

#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace marvento {

class CartellaLetta
{
  public:
    struct Cella
    {
        bool numero = false; // stored as a number (<v>), else as a text
        std::string testo;   // the number as the workbook writes it, or the text
        std::string formato; // the number format's code ("0.000"), "#id" for a built-in one
        bool operator==(const Cella& altra) const
        {
            return numero == altra.numero && testo == altra.testo && formato == altra.formato;
        }
        friend void PrintTo(const Cella& cella, std::ostream* uscita)
        {
            *uscita << (cella.numero ? "number " : "text ") << cella.testo << " (" << cella.formato << ")";
        }
    };

    explicit CartellaLetta(const std::string& percorso)
    {
        std::ifstream in(percorso, std::ios::binary);
        zip_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const std::string libro = file("xl/workbook.xml");
        const std::regex foglio("<sheet name=\"([^\"]*)\"");
        for (const std::smatch& m : Trovate(libro, foglio))
            fogli_.push_back(m[1]);
        // The styles are numbered across the workbook: a cell's is resolved to its number format.
        const std::string stili = file("xl/styles.xml");
        std::map<std::string, std::string> codici;
        const std::regex codice("<numFmt numFmtId=\"([0-9]+)\" formatCode=\"([^\"]*)\"");
        for (const std::smatch& m : Trovate(stili, codice))
            codici[m[1]] = m[2];
        const std::size_t xf = std::min(stili.find("<cellXfs"), stili.size());
        const std::string celle = stili.substr(xf, stili.find("</cellXfs>", xf) - xf);
        const std::regex stile("<xf numFmtId=\"([0-9]+)\"");
        for (const std::smatch& m : Trovate(celle, stile))
            formati_.push_back(codici.count(m[1]) > 0 ? codici[m[1]] : "#" + m[1].str());
    }

    const std::vector<std::string>& fogli() const { return fogli_; }

    // The XML of the sheet by its name; empty (and the test failed) when there is none.
    std::string foglio(const std::string& nome) const
    {
        for (std::size_t i = 0; i < fogli_.size(); ++i)
            if (fogli_[i] == nome)
                return file("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml");
        ADD_FAILURE() << "no sheet " << nome;
        return {};
    }

    // The sheet's cells by reference ("H2"), XML entities left as written.
    std::map<std::string, Cella> celle(const std::string& nome) const
    {
        const std::string xml = foglio(nome);
        const std::regex cella("<c r=\"([A-Z]+[0-9]+)\"( s=\"([0-9]+)\")?[^>]*?(/>|>(.*?)</c>)");
        const std::regex valore("<v>(.*)</v>");
        const std::regex testo("<t[^>]*>(.*)</t>");
        std::map<std::string, Cella> esito;
        for (const std::smatch& c : Trovate(xml, cella)) {
            const std::string dentro = c[5];
            const std::size_t stile = c[3].matched ? std::stoul(c[3]) : 0;
            const std::string formato = stile < formati_.size() ? formati_[stile] : "?";
            std::smatch m;
            if (std::regex_search(dentro, m, valore))
                esito[c[1]] = {true, m[1], formato};
            else if (std::regex_search(dentro, m, testo))
                esito[c[1]] = {false, m[1], formato};
        }
        return esito;
    }

    // A file of the zip, inflated; empty (and the test failed) when there is none.
    std::string file(const std::string& nome) const
    {
        // The central directory, from the record that ends the zip.
        const std::size_t fine = zip_.rfind(std::string("PK\x05\x06", 4));
        if (fine == std::string::npos || fine + 22 > zip_.size()) {
            ADD_FAILURE() << "not a zip";
            return {};
        }
        std::size_t voce = Numero(fine + 16, 4);
        for (std::size_t n = Numero(fine + 10, 2); n > 0 && voce + 46 <= zip_.size(); --n) {
            const std::size_t lunghezzaNome = Numero(voce + 28, 2);
            const std::size_t dopo = voce + 46 + lunghezzaNome + Numero(voce + 30, 2) + Numero(voce + 32, 2);
            if (zip_.compare(voce + 46, lunghezzaNome, nome) != 0) {
                voce = dopo;
                continue;
            }
            const std::size_t metodo = Numero(voce + 10, 2);
            const std::size_t compresso = Numero(voce + 20, 4);
            std::string dati(Numero(voce + 24, 4), '\0');
            const std::size_t locale = Numero(voce + 42, 4);
            const std::size_t inizio = locale + 30 + Numero(locale + 26, 2) + Numero(locale + 28, 2);
            if (metodo == 0)
                return zip_.substr(inizio, compresso);
            z_stream flusso{};
            flusso.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip_.data() + inizio));
            flusso.avail_in = static_cast<uInt>(compresso);
            flusso.next_out = reinterpret_cast<Bytef*>(dati.data());
            flusso.avail_out = static_cast<uInt>(dati.size());
            EXPECT_EQ(inflateInit2(&flusso, -MAX_WBITS), Z_OK);
            EXPECT_EQ(inflate(&flusso, Z_FINISH), Z_STREAM_END) << nome;
            inflateEnd(&flusso);
            return dati;
        }
        ADD_FAILURE() << "no file " << nome << " in the workbook";
        return {};
    }

  private:
    // Every match in the text, which must outlive them.
    static std::vector<std::smatch> Trovate(const std::string& testo, const std::regex& espressione)
    {
        return {std::sregex_iterator(testo.begin(), testo.end(), espressione), std::sregex_iterator()};
    }

    std::size_t Numero(std::size_t posizione, int byte) const
    {
        std::size_t valore = 0;
        for (int i = byte - 1; i >= 0; --i)
            valore =
                (valore << 8) | static_cast<std::uint8_t>(zip_.at(posizione + static_cast<std::size_t>(i)));
        return valore;
    }

    std::string zip_;
    std::vector<std::string> fogli_;
    std::vector<std::string> formati_; // by style number
};

} // namespace marvento
