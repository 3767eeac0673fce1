#include "modello/Griglia.h"

#include "testo/Errore.h"
#include "testo/Parallelo.h"
#include "testo/Testo.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

namespace marvento {

namespace {

[[noreturn]] void ErroreColonna(int colonna)
{
    throw Errore(Messaggio("Column index, %d, out of bounds", colonna));
}

} // namespace

Griglia::Colonna& Griglia::colonnaDi(int colonna)
{
    if (colonna < 0 || colonna >= numeroColonne())
        ErroreColonna(colonna);
    return colonne_[static_cast<std::size_t>(colonna)];
}

const Griglia::Colonna& Griglia::colonnaDi(int colonna) const
{
    if (colonna < 0 || colonna >= numeroColonne())
        ErroreColonna(colonna);
    return colonne_[static_cast<std::size_t>(colonna)];
}

void Griglia::impostaNumeroRighe(int righe)
{
    if (righe < 0 || righe == righe_)
        return;
    // Raising only moves the limit: the columns hold nothing at or beyond the old count.
    if (righe < righe_)
        for (Colonna& colonna : colonne_)
            colonna.tronca(righe);
    righe_ = righe;
}

void Griglia::rimuoviColonna(int colonna)
{
    colonnaDi(colonna);
    colonne_.erase(colonne_.begin() + colonna);
}

void Griglia::rimuoviColonne(const std::vector<int>& colonne)
{
    // One erase per column would move the columns behind it each time: an import that drops two
    // columns of every measurement would then cost the square of the table's width.
    std::vector<bool> rimossa(colonne_.size(), false);
    for (const int colonna : colonne) {
        colonnaDi(colonna);
        rimossa[static_cast<std::size_t>(colonna)] = true;
    }
    std::size_t tenute = 0;
    for (std::size_t c = 0; c < colonne_.size(); ++c) {
        if (rimossa[c])
            continue;
        if (tenute != c) // a column moved onto itself would lose its texts
            colonne_[tenute] = std::move(colonne_[c]);
        ++tenute;
    }
    colonne_.resize(tenute);
}

void Griglia::aggiungiColonna()
{
    colonne_.emplace_back();
}

void Griglia::riservaColonne(int colonne)
{
    colonne_.reserve(static_cast<std::size_t>(std::max(colonne, 0)));
}

void Griglia::spostaColonna(int da, int a)
{
    colonnaDi(da);
    colonnaDi(a);
    auto inizio = colonne_.begin();
    if (da < a)
        std::rotate(inizio + da, inizio + da + 1, inizio + a + 1);
    else if (a < da)
        std::rotate(inizio + a, inizio + da, inizio + da + 1);
}

void Griglia::impostaCella(int colonna, int riga, std::string_view testo)
{
    Colonna& c = colonnaDi(colonna);
    if (riga < 0 || riga >= righe_)
        throw Errore(Messaggio("Row index, %d, out of bounds", riga));
    c.materializza();
    if (riga < c.righe()) {
        c.sostituisci(riga, testo);
        return;
    }
    c.controllaSpazio(testo.size());
    while (c.righe() < riga) // rows left empty before it
        c.accoda({});
    c.accoda(testo);
}

void Griglia::impostaCelle(int colonna, int primaRiga, const std::vector<std::string_view>& testi)
{
    impostaCelle(colonna, primaRiga, TestoCondiviso(), testi);
}

void Griglia::impostaCelle(int colonna, int primaRiga, const TestoCondiviso& blocco,
                           const std::string_view* testi, std::size_t quanti, std::size_t passo)
{
    Colonna& c = colonnaDi(colonna);
    // Whether the column stays one text: asked only of a column that is one text so far, or empty.
    const bool comeFinora =
        quanti > 0 && (c.righeUguali > 0 ? primaRiga == c.righeUguali && c.uguale == testi[0]
                                         : primaRiga == 0 && c.righe() == 0);
    bool tuttiUguali = comeFinora && !testi[0].empty();
    for (std::size_t i = 1; tuttiUguali && passo > 0 && i < quanti; ++i)
        tuttiUguali = UgualiBrevi(testi[i * passo], testi[0]);
    if (tuttiUguali && quanti <= static_cast<std::size_t>(righe_ - primaRiga)) {
        c.uguale = std::string(testi[0]);
        c.righeUguali += static_cast<int>(quanti);
        return;
    }
    c.materializza();
    if (primaRiga != c.righe() || quanti > static_cast<std::size_t>(righe_ - primaRiga)) {
        for (std::size_t i = 0; i < quanti; ++i)
            impostaCella(colonna, primaRiga + static_cast<int>(i), testi[i * passo]);
        return;
    }
    // Rows appended: a text in the block is kept as its place there, any other is copied.
    const std::uint32_t base = blocco.dati ? c.baseDi(blocco) : Colonna::kPropria;
    const auto inizioBlocco = reinterpret_cast<std::uintptr_t>(blocco.dati.get());
    const std::size_t righePrima = c.lunghezze.size();
    const std::size_t righeDopo = righePrima + quanti;
    if (c.lunghezze.capacity() < righeDopo) {
        c.lunghezze.reserve(std::max(righeDopo, 2 * c.lunghezze.capacity()));
        c.inizi.reserve(c.lunghezze.capacity());
    }
    c.lunghezze.resize(righeDopo);
    c.inizi.resize(righeDopo);
    std::uint32_t* const inizi = c.inizi.data() + righePrima;
    std::uint8_t* const lunghezze = c.lunghezze.data() + righePrima;
    for (std::size_t i = 0; i < quanti; ++i) {
        const std::string_view testo = testi[i * passo];
        const std::uintptr_t posto = reinterpret_cast<std::uintptr_t>(testo.data()) - inizioBlocco;
        if (base != Colonna::kPropria && !testo.empty() && posto < blocco.dimensione &&
            testo.size() <= blocco.dimensione - posto) {
            inizi[i] = base + static_cast<std::uint32_t>(posto);
        } else {
            if (c.propri.size() + testo.size() > Colonna::kMassimo) {
                // The rows before it stay written, as one write at a time would leave them.
                c.lunghezze.resize(righePrima + i);
                c.inizi.resize(righePrima + i);
                c.controllaSpazio(testo.size());
            }
            inizi[i] = Colonna::kPropria | static_cast<std::uint32_t>(c.propri.size());
            c.propri.append(testo);
        }
        lunghezze[i] = static_cast<std::uint8_t>(std::min<std::size_t>(testo.size(), Colonna::kLunga));
        if (testo.size() >= Colonna::kLunga)
            c.lunghe[static_cast<int>(righePrima + i)] = static_cast<std::uint32_t>(testo.size());
    }
}

void Griglia::testiColonna(int colonna, int prima, int fine, std::vector<std::string_view>& testi) const
{
    testi.resize(static_cast<std::size_t>(std::max(fine - prima, 0)));
    if (colonna < 0 || colonna >= numeroColonne()) {
        std::fill(testi.begin(), testi.end(), std::string_view());
        return;
    }
    colonne_[static_cast<std::size_t>(colonna)].testi(prima, fine, testi.data(), 1);
}

namespace {

// The places of rows prima..fine-1 of a column's arrays fetched ahead of their reading: each
// column's lie elsewhere in memory, in runs too short for the processor to foresee.
template <typename T, typename A> void Prendi(const std::vector<T, A>& posti, int prima, int fine)
{
    const int righe = std::min(fine, static_cast<int>(posti.size()));
    for (int r = std::max(prima, 0); r < righe; r += static_cast<int>(64 / sizeof(T)))
        __builtin_prefetch(posti.data() + r);
}

// Copies n bytes without a call: most cells hold a handful of characters, and a call to memcpy
// for each costs more than the copy. Two fixed-size copies that overlap in the middle cover every
// length of a class, and read and write only the n bytes.
inline void CopiaBreve(char* destinazione, const char* sorgente, std::size_t n)
{
    if (n >= 8 && n <= 16) {
        std::memcpy(destinazione, sorgente, 8);
        std::memcpy(destinazione + n - 8, sorgente + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(destinazione, sorgente, 4);
        std::memcpy(destinazione + n - 4, sorgente + n - 4, 4);
    } else if (n >= 2 && n < 4) {
        std::memcpy(destinazione, sorgente, 2);
        std::memcpy(destinazione + n - 2, sorgente + n - 2, 2);
    } else if (n == 1) {
        *destinazione = *sorgente;
    } else if (n > 16) {
        std::memcpy(destinazione, sorgente, n);
    }
}

} // namespace

void Griglia::scriviTesti(int primaColonna, int fineColonna, int prima, int fine, char separatore, char* dati,
                          std::size_t* posti, const std::size_t* limiti) const
{
    // Each column's places are read down the rows, a few dozen columns side by side. A text that
    // lies in the shared block the column's previous text lay in (a pooled table's column has one
    // per run, row after row), or in its own texts as the previous one did, is found from its place
    // alone. A short text with kMargine bytes of its block from its start, and as many of its line
    // left, is copied kMargine bytes at once: the bytes beyond it are its line's, written after it,
    // and a copy of one size for every length spares the processor a guess at each.
    struct Lettore
    {
        const Colonna* colonna;
        int righe;          // the rows written as places
        const char* blocco; // the block last met, its starts base to base + ampiezza - 1
        std::uint32_t base;
        std::uint32_t ampiezza;
    };
    constexpr int kAffiancate = 64;
    constexpr std::size_t kMargine = 16;
    Lettore lettori[kAffiancate];
    for (int c0 = primaColonna; c0 < fineColonna; c0 += kAffiancate) {
        const int quante = std::min(kAffiancate, fineColonna - c0);
        for (int k = 0; k < quante; ++k) {
            const Colonna& c = colonnaDi(c0 + k);
            lettori[k] = {&c, c.righeUguali > 0 ? 0 : c.righe(), nullptr, 0, 0};
        }
        for (int r = prima; r < fine; ++r) {
            char* punto = dati + posti[r - prima];
            const char* const fineRiga = dati + limiti[r - prima];
            for (int k = 0; k < quante; ++k) {
                Lettore& l = lettori[k];
                std::string_view testo;
                bool margine = false; // kMargine bytes from the text's start may be read
                if (r < l.righe) {
                    const Colonna& c = *l.colonna;
                    const std::uint32_t inizio = c.inizi[static_cast<std::size_t>(r)];
                    const std::uint8_t n = c.lunghezze[static_cast<std::size_t>(r)];
                    if (inizio - l.base >= l.ampiezza) {
                        if (inizio & Colonna::kPropria) { // the column's own texts: one more block
                            l.blocco = c.propri.data();
                            l.base = Colonna::kPropria;
                            l.ampiezza = static_cast<std::uint32_t>(c.propri.size());
                        } else {
                            std::size_t b = c.basi.size() - 1;
                            while (c.basi[b] > inizio)
                                --b;
                            l.blocco = c.blocchi[b].dati.get();
                            l.base = c.basi[b];
                            l.ampiezza = static_cast<std::uint32_t>(c.blocchi[b].dimensione);
                        }
                    }
                    const std::uint32_t posto = inizio - l.base;
                    if (posto < l.ampiezza && n != Colonna::kLunga) {
                        testo = std::string_view(l.blocco + posto, n);
                        margine = n <= kMargine && l.ampiezza - posto >= kMargine;
                    } else {
                        testo = c.testo(r);
                    }
                } else if (l.righe == 0) {
                    testo = l.colonna->testo(r); // one text, or none
                }
                if (margine && fineRiga - punto >= static_cast<std::ptrdiff_t>(kMargine))
                    std::memcpy(punto, testo.data(), kMargine);
                else
                    CopiaBreve(punto, testo.data(), testo.size());
                punto += testo.size();
                *punto++ = separatore;
            }
            posti[r - prima] = static_cast<std::size_t>(punto - dati);
        }
    }
}

void Griglia::aggiungiLunghezze(int prima, int fine, std::size_t* lunghezze) const
{
    for (std::size_t c = 0; c < colonne_.size(); ++c) {
        if (c + 4 < colonne_.size())
            Prendi(colonne_[c + 4].lunghezze, prima, fine);
        const Colonna& colonna = colonne_[c];
        if (colonna.righeUguali > 0) {
            for (int r = std::max(prima, 0); r < std::min(fine, colonna.righeUguali); ++r)
                lunghezze[r - prima] += colonna.uguale.size();
            continue;
        }
        // The length bytes added as they are, without a test per row; then the few long texts'
        // lengths put in place of their marks.
        const int ultima = std::min(fine, colonna.righe());
        for (int r = std::max(prima, 0); r < ultima; ++r)
            lunghezze[r - prima] += colonna.lunghezze[static_cast<std::size_t>(r)];
        for (const auto& [riga, n] : colonna.lunghe)
            if (riga >= prima && riga < ultima)
                lunghezze[riga - prima] += n - Colonna::kLunga;
    }
}

void Griglia::Colonna::testi(int prima, int fine, std::string_view* dove, std::size_t passo) const
{
    const auto posto = [&](int r) -> std::string_view& {
        return dove[static_cast<std::size_t>(r - prima) * passo];
    };
    const int scritte = righeUguali > 0 ? righeUguali : righe();
    for (int r = prima; r < std::min(fine, 0); ++r)
        posto(r) = {};
    for (int r = std::max(scritte, prima); r < fine; ++r)
        posto(r) = {};
    if (righeUguali > 0) {
        for (int r = std::max(prima, 0); r < std::min(fine, righeUguali); ++r)
            posto(r) = uguale;
        return;
    }
    // A column of one block from its start, as an import leaves it, finds its texts without a search.
    const char* const blocco = basi.size() == 1 ? blocchi.front().dati.get() : nullptr;
    for (int r = std::max(prima, 0); r < std::min(fine, scritte); ++r) {
        const std::uint32_t inizio = inizi[static_cast<std::size_t>(r)];
        const std::uint8_t n = lunghezze[static_cast<std::size_t>(r)];
        const char* testo = blocco && !(inizio & kPropria) ? blocco + inizio : indirizzo(inizio);
        posto(r) = std::string_view(testo, n == kLunga ? lunghe.at(r) : n);
    }
}

void Griglia::Colonna::contaRiga(std::uint32_t inizio, std::size_t n)
{
    if (n >= kLunga)
        lunghe[righe()] = static_cast<std::uint32_t>(n);
    inizi.push_back(inizio);
    lunghezze.push_back(static_cast<std::uint8_t>(std::min<std::size_t>(n, kLunga)));
}

void Griglia::Colonna::accoda(std::string_view testo)
{
    contaRiga(kPropria | static_cast<std::uint32_t>(propri.size()), testo.size());
    propri.append(testo);
}

std::uint32_t Griglia::Colonna::baseDi(const TestoCondiviso& blocco)
{
    for (std::size_t k = 0; k < blocchi.size(); ++k)
        if (blocchi[k].dati == blocco.dati && blocchi[k].dimensione == blocco.dimensione)
            return basi[k];
    const std::size_t base = blocchi.empty() ? 0 : basi.back() + blocchi.back().dimensione;
    if (base + blocco.dimensione > kMassimo)
        return kPropria;
    blocchi.push_back(blocco);
    basi.push_back(static_cast<std::uint32_t>(base));
    return static_cast<std::uint32_t>(base);
}

void Griglia::Colonna::controllaSpazio(std::size_t n) const
{
    if (propri.size() + n > kMassimo)
        throw Errore("Too much text in one grid column");
}

void Griglia::Colonna::materializza()
{
    if (righeUguali == 0)
        return;
    // Every row shows the one copy of the text.
    controllaSpazio(uguale.size());
    const std::uint32_t inizio = kPropria | static_cast<std::uint32_t>(propri.size());
    propri += uguale;
    for (int r = 0; r < righeUguali; ++r)
        contaRiga(inizio, uguale.size());
    righeUguali = 0;
    uguale.clear();
}

void Griglia::Colonna::sostituisci(int riga, std::string_view testo)
{
    controllaSpazio(testo.size());
    const std::uint32_t vecchio = inizi[static_cast<std::size_t>(riga)];
    if (vecchio & kPropria)
        sprecati += lunghezza(riga);
    lunghe.erase(riga);
    if (testo.size() >= kLunga)
        lunghe[riga] = static_cast<std::uint32_t>(testo.size());
    lunghezze[static_cast<std::size_t>(riga)] =
        static_cast<std::uint8_t>(std::min<std::size_t>(testo.size(), kLunga));
    inizi[static_cast<std::size_t>(riga)] = kPropria | static_cast<std::uint32_t>(propri.size());
    propri.append(testo);
    // Texts edited over and over would pile up: once most of the buffer is dead, it is rewritten.
    if (sprecati > (1u << 20) && 2 * sprecati > propri.size())
        compatta();
}

void Griglia::Colonna::compatta()
{
    std::string tenuti;
    tenuti.reserve(propri.size() - std::min(sprecati, propri.size()));
    for (int r = 0; r < righe(); ++r) {
        std::uint32_t& inizio = inizi[static_cast<std::size_t>(r)];
        if (!(inizio & kPropria))
            continue;
        const std::size_t n = lunghezza(r);
        const std::uint32_t nuovo = kPropria | static_cast<std::uint32_t>(tenuti.size());
        tenuti.append(propri, inizio & ~kPropria, n);
        inizio = nuovo;
    }
    propri = std::move(tenuti);
    sprecati = 0;
}

void Griglia::Colonna::tronca(int righeTenute)
{
    if (righeUguali > 0) {
        righeUguali = std::min(righeUguali, righeTenute);
        if (righeUguali == 0)
            uguale.clear();
        return;
    }
    if (righe() <= righeTenute)
        return;
    inizi.resize(static_cast<std::size_t>(righeTenute));
    lunghezze.resize(static_cast<std::size_t>(righeTenute));
    for (auto lunga = lunghe.begin(); lunga != lunghe.end();)
        lunga = lunga->first >= righeTenute ? lunghe.erase(lunga) : std::next(lunga);
    if (righeTenute == 0) {
        blocchi.clear();
        basi.clear();
        propri.clear();
        sprecati = 0;
    }
}

void Griglia::accodaRighe(const Griglia& altra)
{
    if (altra.numeroColonne() != numeroColonne())
        ErroreColonna(altra.numeroColonne() - 1);
    if (static_cast<long long>(righe_) + altra.righe_ > std::numeric_limits<int>::max())
        throw Errore("Too much text in one grid column");
    // The columns appended by the processors at once, a share each: a pooled table of thousands of
    // columns is appended run after run while the next runs are awaited.
    PerIntervalli(numeroColonne(), static_cast<long long>(altra.righe_) * numeroColonne(),
                  [&](long long prima, long long dopo) {
                      for (long long c = prima; c < dopo; ++c)
                          colonne_[static_cast<std::size_t>(c)].accodaColonna(
                              righe_, altra.colonne_[static_cast<std::size_t>(c)]);
                  });
    righe_ += altra.righe_;
}

void Griglia::Colonna::accodaColonna(int prima, const Colonna& altra)
{
    // A column of one text followed by the same text, or an empty one by a column of one text,
    // stays one text.
    const bool vuota = prima == 0 && righeUguali == 0 && righe() == 0;
    const bool stessoTesto = righeUguali > 0 && righeUguali == prima && uguale == altra.uguale;
    if (altra.righeUguali > 0 && (vuota || stessoTesto)) {
        uguale = altra.uguale;
        righeUguali = prima + altra.righeUguali;
        return;
    }
    materializza();
    if (altra.righeUguali > 0) {
        controllaSpazio(altra.uguale.size());
        while (righe() < prima)
            accoda({});
        const std::uint32_t inizio = kPropria | static_cast<std::uint32_t>(propri.size());
        propri += altra.uguale;
        for (int r = 0; r < altra.righeUguali; ++r)
            contaRiga(inizio, altra.uguale.size());
        return;
    }
    // Where altra's blocks start here; a block that does not fit has its rows copied. A run's
    // column has one block: its places kept here without asking memory of the system.
    std::uint32_t poche[4];
    std::vector<std::uint32_t> molte(altra.blocchi.size() > std::size(poche) ? altra.blocchi.size() : 0);
    std::uint32_t* const basiQui = molte.empty() ? poche : molte.data();
    std::size_t daCopiare = altra.propri.size();
    for (std::size_t k = 0; k < altra.blocchi.size(); ++k) {
        basiQui[k] = baseDi(altra.blocchi[k]);
        if (basiQui[k] == kPropria)
            daCopiare += altra.blocchi[k].dimensione;
    }
    controllaSpazio(daCopiare);
    while (righe() < prima)
        accoda({});
    // altra's own texts in one copy; its rows' starts moved to their places here.
    const std::uint32_t spostamento = static_cast<std::uint32_t>(propri.size());
    propri += altra.propri;
    sprecati += altra.sprecati;
    // Room grown by doubling: the runs of a scenario come one after the other.
    if (lunghezze.capacity() < lunghezze.size() + altra.lunghezze.size()) {
        lunghezze.reserve(std::max(lunghezze.size() + altra.lunghezze.size(), 2 * lunghezze.capacity()));
        inizi.reserve(lunghezze.capacity());
    }
    const std::size_t primaQui = lunghezze.size();
    lunghezze.insert(lunghezze.end(), altra.lunghezze.begin(), altra.lunghezze.end());
    for (const auto& [riga, n] : altra.lunghe)
        lunghe[static_cast<int>(primaQui) + riga] = n;
    inizi.resize(primaQui + altra.inizi.size());
    std::uint32_t* const qui = inizi.data() + primaQui;
    for (std::size_t r = 0; r < altra.inizi.size(); ++r) {
        const std::uint32_t inizio = altra.inizi[r];
        if (inizio & kPropria) {
            qui[r] = kPropria | ((inizio & ~kPropria) + spostamento);
            continue;
        }
        std::size_t k = altra.basi.size() - 1;
        while (altra.basi[k] > inizio)
            --k;
        if (basiQui[k] != kPropria) {
            qui[r] = basiQui[k] + (inizio - altra.basi[k]);
            continue;
        }
        // A block that does not fit here: its text copied.
        qui[r] = kPropria | static_cast<std::uint32_t>(propri.size());
        propri.append(altra.indirizzo(inizio), altra.lunghezza(static_cast<int>(r)));
    }
}

void Griglia::riservaRighe(int righe)
{
    const std::size_t n = static_cast<std::size_t>(std::max(righe, 0));
    // The columns shared among the processors: a table of thousands of columns asks the system for
    // memory thousands of times, and a pooled one copies each column's first run too. Each processor
    // asks for all its columns' new room before it moves any column's places in and frees their old
    // room: asked for while old room is freed, the new room would fill the holes left, and a pooled
    // table's columns lie so scattered that the export, reading 64 columns' places side by side,
    // finds them crowding the same lines of the processor's cache (its export 20 % slower).
    const long long celle = static_cast<long long>(colonne_.size()) * (righe_ + 64);
    PerIntervalli(static_cast<long long>(colonne_.size()), celle, [&](long long prima, long long dopo) {
        std::vector<Colonna::Posti<std::uint8_t>> lunghezze(static_cast<std::size_t>(dopo - prima));
        std::vector<Colonna::Posti<std::uint32_t>> inizi(lunghezze.size());
        for (std::size_t k = 0; k < lunghezze.size(); ++k)
            if (colonne_[static_cast<std::size_t>(prima) + k].crescera(n)) {
                lunghezze[k].reserve(n);
                inizi[k].reserve(n);
            }
        for (std::size_t k = 0; k < lunghezze.size(); ++k)
            colonne_[static_cast<std::size_t>(prima) + k].riserva(n, lunghezze[k], inizi[k]);
    });
}

bool Griglia::Colonna::crescera(std::size_t n) const
{
    return righeUguali == 0 && (lunghezze.capacity() < n || inizi.capacity() < n);
}

void Griglia::Colonna::riserva(std::size_t n, Posti<std::uint8_t>& nuoveLunghezze,
                               Posti<std::uint32_t>& nuoviInizi)
{
    if (righeUguali > 0)
        return;
    if (crescera(n)) {
        nuoveLunghezze.insert(nuoveLunghezze.end(), lunghezze.begin(), lunghezze.end());
        nuoviInizi.insert(nuoviInizi.end(), inizi.begin(), inizi.end());
        lunghezze.swap(nuoveLunghezze);
        inizi.swap(nuoviInizi);
    }
    // As many blocks again for each time the rows there (a pooled table's runs bring one each), up
    // to a few hundred: beyond, the blocks grow as they come.
    if (righe() > 0 && !blocchi.empty()) {
        const std::size_t volte = std::min<std::size_t>(
            (n + static_cast<std::size_t>(righe()) - 1) / static_cast<std::size_t>(righe()), 256);
        blocchi.reserve(volte * blocchi.size());
        basi.reserve(volte * basi.size());
    }
    if (righe() > 0 && !propri.empty()) // a quarter more per row: texts may grow
        propri.reserve(std::min<std::size_t>(
            5 * n * propri.size() / static_cast<std::size_t>(righe()) / 4 + 16, kMassimo));
}

void PreparaGriglia(Griglia& griglia, int righe, int colonne, bool solaLettura)
{
    while (griglia.numeroColonne() > 0)
        griglia.rimuoviColonna(griglia.numeroColonne() - 1);
    griglia.impostaNumeroRighe(righe);
    griglia.riservaColonne(colonne);
    for (int colonna = 0; colonna < colonne; ++colonna) {
        griglia.aggiungiColonna();
        griglia.impostaSolaLettura(colonna, solaLettura);
    }
}

} // namespace marvento
