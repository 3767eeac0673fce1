#pragma once
// The lines of a text file held in memory, indexed from 0. Text is UTF-8.

#include "testo/Errore.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace marvento {

class ListaRighe
{
  public:
    ListaRighe() = default;
    // Takes the whole decoded text and the [inizio, fine) byte ranges of its lines.
    ListaRighe(std::string testo, std::vector<std::size_t> inizi, std::vector<std::size_t> fini);
    // The same with the text held elsewhere (a file's bytes as they were read): `dimensione` bytes
    // at testo, kept alive by the list.
    ListaRighe(std::shared_ptr<char> testo, std::size_t dimensione, std::vector<std::size_t> inizi,
               std::vector<std::size_t> fini);
    // A copy has its own text: what a reader rewrites in one list never shows in another.
    ListaRighe(const ListaRighe& altra);
    ListaRighe& operator=(const ListaRighe& altra);
    ListaRighe(ListaRighe&&) noexcept = default;
    ListaRighe& operator=(ListaRighe&&) noexcept = default;

    int conteggio() const { return static_cast<int>(inizi_.size()); }
    // Fails with "List index out of bounds (%d)" outside 0..conteggio()-1.
    // The view stays valid until the list is changed or destroyed.
    std::string_view riga(int indice) const
    {
        controlla(indice);
        const auto i = static_cast<std::size_t>(indice);
        return std::string_view(dati() + inizi_[i], fini_[i] - inizi_[i]);
    }
    // Appends a line (copies it). Invalidates views returned earlier.
    void aggiungi(std::string_view riga);

    // The line that held a NUL byte, where the text was cut (CaricaRighe, DecodificaRighe); -1 when the
    // text held none. The classic files end at a NUL as the original program's reading did; a
    // reader that must not lose what follows refuses the text instead.
    int rigaDelNul() const { return rigaDelNul_; }

    // Whether the text ends with a line break after its last line (true for no line at all). A
    // line appended by aggiungi has none after it.
    bool ultimaRigaChiusa() const
    {
        return fini_.empty() || fini_.back() < (esterno_ ? dimensioneEsterno_ : testo_.size());
    }
    void segnaNul(int riga) { rigaDelNul_ = riga; }

    // The text in one block that views may outlive the list with (the grids of an import keep it
    // alive), made so without a copy. Its bytes may be rewritten through the pointer, within a line,
    // by the list's owner: a reader turns a data line's numbers into the separator's in place and
    // keeps its cells as views. The lines' views stay where they were.
    std::shared_ptr<char> testoCondiviso();
    std::size_t dimensioneTesto() const { return esterno_ ? dimensioneEsterno_ : testo_.size(); }
    // Where line `indice` starts in that text (fails as riga does).
    std::size_t inizioRiga(int indice) const
    {
        controlla(indice);
        return inizi_[static_cast<std::size_t>(indice)];
    }

  private:
    void verifica() const;
    void controlla(int indice) const
    {
        if (indice < 0 || indice >= conteggio())
            ErroreIndiceLista(indice);
    }
    const char* dati() const { return esterno_ ? esterno_.get() : testo_.data(); }

    std::string testo_;
    std::shared_ptr<char> esterno_; // when set, the text instead of testo_
    std::size_t dimensioneEsterno_ = 0;
    std::vector<std::size_t> inizi_;
    std::vector<std::size_t> fini_;
    int rigaDelNul_ = -1;
};

} // namespace marvento
