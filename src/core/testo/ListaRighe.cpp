/*
 * Holds a text's lines as [inizio, fini) byte offsets into either an owned string or a shared
 * external block, with esterno_ choosing which. The constructors check every range against the
 * text's size. A copy always owns its bytes. testoCondiviso moves an owned text into a shared
 * block without copying its bytes, and aggiungi turns a shared block back into an owned string
 * before appending.
 */
#include "testo/ListaRighe.h"

#include "testo/Errore.h"

#include <utility>

namespace marvento {

ListaRighe::ListaRighe(std::string testo, std::vector<std::size_t> inizi, std::vector<std::size_t> fini)
    : testo_(std::move(testo)), inizi_(std::move(inizi)), fini_(std::move(fini))
{
    verifica();
}

ListaRighe::ListaRighe(std::shared_ptr<char> testo, std::size_t dimensione, std::vector<std::size_t> inizi,
                       std::vector<std::size_t> fini)
    : esterno_(std::move(testo)), dimensioneEsterno_(dimensione), inizi_(std::move(inizi)),
      fini_(std::move(fini))
{
    verifica();
}

// The copy always holds its bytes in testo_, even when altra's text is external, so a rewrite
// through one list's shared block never reaches the other.
ListaRighe::ListaRighe(const ListaRighe& altra)
    : testo_(altra.dati(), altra.dimensioneTesto()), inizi_(altra.inizi_), fini_(altra.fini_),
      rigaDelNul_(altra.rigaDelNul_)
{
}

ListaRighe& ListaRighe::operator=(const ListaRighe& altra)
{
    // The copy is built first and then moved in, so a copy that throws leaves this list as it was.
    if (this != &altra)
        *this = ListaRighe(altra);
    return *this;
}

std::shared_ptr<char> ListaRighe::testoCondiviso()
{
    if (!esterno_) {
        // The aliasing shared_ptr points at the string's bytes and keeps the string alive, so
        // views into them stay where they were.
        auto testo = std::make_shared<std::string>(std::move(testo_));
        testo_.clear();
        dimensioneEsterno_ = testo->size();
        esterno_ = std::shared_ptr<char>(testo, testo->data());
    }
    return esterno_;
}

void ListaRighe::verifica() const
{
    const std::size_t dimensione = esterno_ ? dimensioneEsterno_ : testo_.size();
    if (inizi_.size() != fini_.size())
        throw Errore("ListaRighe: inizi e fini di numero diverso");
    // With inizi {0, 5}, fini {4, 9} and a text of 8 bytes, the second line ends past the text and
    // is refused.
    for (std::size_t i = 0; i < inizi_.size(); ++i)
        if (inizi_[i] > fini_[i] || fini_[i] > dimensione)
            throw Errore("ListaRighe: riga fuori dal testo");
}

void ListaRighe::aggiungi(std::string_view riga)
{
    // A line of this very list may be appended again: copied out before the buffer can move.
    const std::string copia(riga);
    // The block stays alive for whoever still holds testoCondiviso's pointer, but later lines go
    // only into the new string.
    if (esterno_) {
        // Appending needs a text that grows: the bytes become a string, once.
        testo_.assign(esterno_.get(), dimensioneEsterno_);
        esterno_.reset();
        dimensioneEsterno_ = 0;
    }
    inizi_.push_back(testo_.size());
    testo_ += copia;
    fini_.push_back(testo_.size());
}

} // namespace marvento
