#include "analisi/LivelloServizio.h"

#include "testo/Errore.h"

#include <algorithm>
#include <cmath>

namespace marvento {

namespace {

// The upper ends of A to E; F lies above the last.
constexpr double kSemaforizzato[] = {10, 20, 35, 55, 80};
constexpr double kNonSemaforizzato[] = {10, 15, 25, 35, 50};

// A pooled delay carries the rounding of its weighted sum: 10 s pooled from delays around 10 can come
// out a few units of the last bit above 10, and must stay A.
constexpr double kScarto = 1e-9;

} // namespace

std::string LivelloServizio(double ritardo, Controllo controllo)
{
    if (!std::isfinite(ritardo) || ritardo < 0)
        return {};
    const double* soglie = controllo == Controllo::Semaforizzato ? kSemaforizzato : kNonSemaforizzato;
    for (int livello = 0; livello < 5; ++livello)
        if (ritardo <= soglie[livello] * (1 + kScarto))
            return std::string(1, static_cast<char>('A' + livello));
    return "F";
}

std::string LivelloServizio(const std::optional<double>& ritardo, Controllo controllo)
{
    return ritardo ? LivelloServizio(*ritardo, controllo) : std::string();
}

std::vector<std::string> LeggiNodiNonSemaforizzati(const std::string& testo)
{
    std::vector<std::string> nodi;
    std::string nodo;
    auto chiudi = [&] {
        if (nodo.empty())
            return;
        if (nodo.find_first_not_of("0123456789") != std::string::npos)
            throw Errore("\"" + nodo +
                         "\" non e' il numero di un nodo: i nodi senza semaforo si elencano per numero, "
                         "separati da virgole (12,15)");
        nodi.push_back(nodo.substr(std::min(nodo.find_first_not_of('0'), nodo.size() - 1)));
        nodo.clear();
    };
    for (const char c : testo) {
        if (c == ',' || c == ' ' || c == '\t' || c == ';')
            chiudi();
        else
            nodo += c;
    }
    chiudi();
    return nodi;
}

} // namespace marvento
