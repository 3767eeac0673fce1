#include "lettori/ImportaArchi.h"

#include "modello/FigurePesate.h"
#include "modello/Modello.h"
#include "testo/Errore.h"
#include "testo/ListaCampi.h"
#include "testo/Numeri.h"
#include "testo/Parallelo.h"
#include "testo/Testo.h"

#include <algorithm>
#include <atomic>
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

namespace {

// The file holds twelve lines besides its section lines ahead of the data, and the header line is
// followed by three lines without data.
constexpr int kRigheAvantiDati = 12;
constexpr int kRigheDopoIntestazione = 3;

char Maiuscola(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Position just behind the last occurrence of parola in riga (ASCII letter case ignored),
// or npos when riga does not hold it.
std::size_t DopoUltimaOccorrenza(std::string_view riga, std::string_view parola)
{
    if (parola.empty() || riga.size() < parola.size())
        return std::string_view::npos;
    for (std::size_t i = riga.size() - parola.size() + 1; i-- > 0;) {
        std::size_t j = 0;
        while (j < parola.size() && Maiuscola(riga[i + j]) == Maiuscola(parola[j]))
            ++j;
        if (j == parola.size())
            return i + parola.size();
    }
    return std::string_view::npos;
}

bool ERigaIntestazione(std::string_view riga, const ParoleArchi& parole)
{
    if (parole.rigaIntestazioneDopoSpazi) {
        const std::size_t primo = riga.find_first_not_of(' ');
        riga.remove_prefix(primo == std::string_view::npos ? riga.size() : primo);
    }
    return IniziaCon(riga, parole.rigaIntestazione);
}

// The length of a section line: the text after the length word when the line holds it (real
// files print it right-aligned, so the blanks before the number vary and the comma before the
// word may be missing), otherwise field 1. Blanks and unit letters go, "." becomes the separator.
std::string Lunghezza(std::string_view riga, const ParoleArchi& parole, char separatore, ListaCampi& campi)
{
    std::string_view testo;
    const std::size_t dopo = DopoUltimaOccorrenza(riga, parole.parolaLunghezza);
    if (dopo != std::string_view::npos) {
        testo = riga.substr(dopo);
    } else {
        DividiCampi(riga, ',', campi);
        testo = campi.campo(1);
    }
    std::string lunghezza;
    lunghezza.reserve(testo.size());
    for (char c : testo) {
        if (c == ' ' || parole.caratteriUnita.find(c) != std::string_view::npos)
            continue;
        lunghezza.push_back(c == '.' ? separatore : c);
    }
    return lunghezza;
}

// A data line, or a stretch of one, as its cells are read, in place: without its blanks, every "."
// written as the separator and, at the line's end (fineRiga), without a final ";". Returns its new
// length.
std::size_t PulisciRigaDati(char* riga, std::size_t n, char separatore, bool fineRiga)
{
    std::size_t scritti = 0;
    for (std::size_t i = 0; i < n; ++i) { // every byte written, a blank then overwritten: no branch
        const char c = riga[i];
        riga[scritti] = c == '.' ? separatore : c;
        scritti += c != ' ' ? 1 : 0;
    }
    if (fineRiga && scritti > 0 && riga[scritti - 1] == ';')
        --scritti;
    return scritti;
}

// Bit j set for byte j of a stretch of a line that is a ";", a blank, a "." : a line is looked at
// 64 bytes at a time, these found at once.
struct Maschere
{
    std::uint64_t puntiEVirgola = 0;
    std::uint64_t bianchi = 0;
    std::uint64_t punti = 0;
};

// The masks of the n bytes (fewer than 64) at the end of a stretch of a line.
Maschere MaschereCorte(const char* testo, std::size_t n)
{
    Maschere m;
    for (std::size_t j = 0; j < n; ++j) {
        m.puntiEVirgola |= static_cast<std::uint64_t>(testo[j] == ';') << j;
        m.bianchi |= static_cast<std::uint64_t>(testo[j] == ' ') << j;
        m.punti |= static_cast<std::uint64_t>(testo[j] == '.') << j;
    }
    return m;
}

// The masks of the n bytes (64 at most) at testo.
inline Maschere MaschereDi(const char* testo, std::size_t n)
{
#if defined(__SSE2__)
    if (n == 64) {
        Maschere m;
        const auto maschera = [](__m128i byte, char c) {
            return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(byte, _mm_set1_epi8(c))));
        };
        for (int k = 0; k < 4; ++k) {
            const __m128i byte = _mm_loadu_si128(reinterpret_cast<const __m128i*>(testo + 16 * k));
            m.puntiEVirgola |= static_cast<std::uint64_t>(maschera(byte, ';')) << (16 * k);
            m.bianchi |= static_cast<std::uint64_t>(maschera(byte, ' ')) << (16 * k);
            m.punti |= static_cast<std::uint64_t>(maschera(byte, '.')) << (16 * k);
        }
        return m;
    }
#endif
    return MaschereCorte(testo, n);
}

// A field's bytes da..a-1 without their blanks, gathered to its front in place; returns the end of
// those kept.
std::size_t SenzaBianchi(char* riga, std::size_t da, std::size_t a)
{
    std::size_t scritti = da;
    for (std::size_t i = da; i < a; ++i) { // every byte written, a blank then overwritten: no branch
        const char c = riga[i];
        riga[scritti] = c;
        scritti += c != ' ' ? 1 : 0;
    }
    return scritti;
}

// How TagliaPulendo cuts a stretch of a line: whether it ends the line, whether it begins where the
// fields looked at begin, and how many fields to give at most; it tells where it stopped.
struct Tratto
{
    bool fineRiga = true;
    bool daCapo = true;
    std::size_t massimo = std::string_view::npos;
    std::size_t dopo = 0; // set: the byte after the ";" of the last field given, or the stretch's end
};

// PulisciRigaDati and then TagliaInPosto at ";", for a stretch of a line without quotes and a
// separator other than ";": every "." becomes the separator and fai(inizio, fine) gets each field's
// text without its blanks. A field whose blanks all lead, as the simulator right-aligns its figures,
// is the stretch after them, in place; any other has its bytes gathered where it lies. Returns the
// number of fields: at the line's end (fineRiga), a field left empty by a final ";" is none, and a
// stretch from where the fields begin (daCapo) of one ";" among blanks has none (fai has had its empty
// first field then). Once it has given tratto.massimo fields it stops, at the ";" after the last.
template <typename Fai>
std::size_t TagliaPulendo(char* riga, std::size_t n, char separatore, Tratto& tratto, Fai&& fai)
{
    std::size_t inizio = 0; // where the field being read starts
    std::size_t campi = 0;
    bool primoVuoto = false;
    std::uint64_t bianchiPrima = 0; // the blanks of the 64 bytes before the stretch
    for (std::size_t base = 0; base < n; base += 64) {
        const std::size_t quanti = std::min<std::size_t>(64, n - base);
        char* const byte = riga + base;
        const Maschere maschere = MaschereDi(byte, quanti);
        const std::uint64_t bianchi = maschere.bianchi;
        for (std::uint64_t punti = maschere.punti; punti != 0; punti &= punti - 1)
            byte[__builtin_ctzll(punti)] = separatore;
        for (std::uint64_t fini = maschere.puntiEVirgola; fini != 0; fini &= fini - 1) {
            const std::size_t fine = base + static_cast<std::size_t>(__builtin_ctzll(fini));
            // The field's blanks from its first byte.
            const std::size_t lunghezza = fine - inizio;
            std::size_t testo = inizio;
            std::size_t fineTesto = fine;
            if (lunghezza > 0 && lunghezza < 64) { // then it began in the stretch before at the earliest
                const std::uint64_t suoi =
                    (inizio >= base ? bianchi >> (inizio - base)
                                    : (bianchiPrima >> (inizio + 64 - base)) | (bianchi << (base - inizio))) &
                    ((std::uint64_t{1} << lunghezza) - 1);
                const auto davanti = static_cast<std::size_t>(__builtin_ctzll(~suoi)); // at most lunghezza
                testo += davanti;
                if (davanti < lunghezza && (suoi >> davanti) != 0)
                    fineTesto = SenzaBianchi(riga, testo, fine);
            } else {
                fineTesto = SenzaBianchi(riga, inizio, fine);
            }
            primoVuoto = campi == 0 ? fineTesto == testo : primoVuoto;
            fai(testo, fineTesto);
            inizio = fine + 1;
            if (++campi == tratto.massimo) {
                tratto.dopo = inizio;
                return campi;
            }
        }
        bianchiPrima = bianchi;
    }
    tratto.dopo = n;
    const std::size_t fineUltimo = SenzaBianchi(riga, inizio, n);
    if (!tratto.fineRiga || fineUltimo > inizio) {
        fai(inizio, fineUltimo);
        return campi + 1;
    }
    return campi == 1 && primoVuoto && tratto.daCapo ? 0 : campi;
}

} // namespace

const ParoleArchi& ParoleArchiItaliano()
{
    static const ParoleArchi italiano;
    return italiano;
}

const ParoleArchi& ParoleArchiInglese()
{
    static const ParoleArchi inglese = [] {
        ParoleArchi p;
        p.rigaSezione = "No.";
        p.parolaLunghezza = "Distance";
        // Lengths come in metres or, from an imperial network, in feet.
        p.caratteriUnita = "mft";
        p.rigaIntestazione = "Time;";
        p.rigaNomi = "Name;";
        p.rigaIntestazioneDopoSpazi = true;
        // Header names are compared once blanks and "#" are gone: "#Veh" is "Veh".
        p.nomeTempo = "Trav";
        p.nomeVeicoli = "Veh";
        return p;
    }();
    return inglese;
}

const ParoleArchi& ParoleArchiDelFile(const ListaRighe& righe)
{
    const ParoleArchi& italiano = ParoleArchiItaliano();
    const ParoleArchi& inglese = ParoleArchiInglese();
    bool intestazioneInglese = false;
    for (int r = 0; r < righe.conteggio(); ++r) {
        const std::string_view riga = righe.riga(r);
        if (ERigaIntestazione(riga, italiano))
            return italiano;
        if (ERigaIntestazione(riga, inglese))
            intestazioneInglese = true;
    }
    return intestazioneInglese ? inglese : italiano;
}

Griglie ImportaArchi(ListaRighe righe, char separatore, const OpzioniRun&)
{
    const ParoleArchi& parole = ParoleArchiDelFile(righe);
    return ImportaArchi(std::move(righe), separatore, parole);
}

namespace {

bool Bianca(std::string_view riga)
{
    return riga.find_first_not_of(' ') == std::string_view::npos;
}

// The header line without its blanks and "#", cut at ";"; refuses, with its own message, a file
// without one or whose detail table would be too large.
ListaCampi Intestazione(const ListaRighe& righe, const ParoleArchi& parole, int& inizioDati)
{
    const int numeroRighe = righe.conteggio();
    int rigaIntestazione = -1;
    int sezioni = 0;
    for (int r = 0; r < numeroRighe; ++r) {
        const std::string_view riga = righe.riga(r);
        if (IniziaCon(riga, parole.rigaSezione))
            ++sezioni;
        if (rigaIntestazione < 0 && ERigaIntestazione(riga, parole))
            rigaIntestazione = r;
    }
    if (rigaIntestazione < 0)
        throw Errore(
            "Il file non contiene la riga di intestazione delle colonne (una riga che inizia con \"" +
            std::string(parole.rigaIntestazione) + "\"): non e' un file di tempi archi");

    std::string pulita;
    for (char c : righe.riga(rigaIntestazione))
        if (c != ' ' && c != '#')
            pulita.push_back(c);
    ListaCampi campi = DividiCampi(pulita, ';');
    const int n = campi.conteggio();
    inizioDati = std::max(sezioni + kRigheAvantiDati, rigaIntestazione + 1 + kRigheDopoIntestazione);
    if (sezioni > 0) {
        const long long s = (n - 2) / sezioni;
        const long long colonne = (s + 1) * sezioni + 1;
        const long long righeDati = std::max(0, numeroRighe - inizioDati);
        const long long massimoCelle = s > 0 ? kMassimoCelleTabellaArchi : kMassimoCelleSoloSezioni;
        if (colonne > kMassimoColonneTabellaArchi || colonne * righeDati > massimoCelle)
            throw Errore("Il file descrive una tabella troppo grande: " + std::to_string(colonne) +
                         " colonne per " + std::to_string(righeDati) + " intervalli (al massimo " +
                         std::to_string(kMassimoColonneTabellaArchi) + " colonne e " +
                         std::to_string(massimoCelle) + " celle)");
    }
    // The header line goes with the lines of the classes, numbers and names below it. A file that
    // ends before them was cut there (a copy broken off, a download stopped): without this it
    // would open as an empty table, the sections without a single interval.
    if (numeroRighe < rigaIntestazione + 1 + kRigheDopoIntestazione)
        throw Errore("Il file e' tagliato nell'intestazione delle colonne (riga " +
                     std::to_string(rigaIntestazione + 1) +
                     "): mancano le righe che la completano (classi, numeri e nomi delle sezioni) e le "
                     "righe degli intervalli");
    return campi;
}

// The summary's rows, one per section line: its number and its length. Returns the numbers, and
// the section lines in righeSezione.
std::vector<std::string> Sezioni(const ListaRighe& righe, const ParoleArchi& parole, char separatore,
                                 Griglia& riepilogo, std::vector<int>& righeSezione)
{
    PreparaGriglia(riepilogo, 0, riepilogo_archi::kColonne, false);
    for (int c = 0; c < riepilogo_archi::kColonne; ++c)
        riepilogo.impostaIntestazione(c, std::string(parole.riepilogo[c]));
    ListaCampi campi;
    std::vector<std::string> numeri;
    for (int r = 0; r < righe.conteggio(); ++r) {
        const std::string_view riga = righe.riga(r);
        if (!IniziaCon(riga, parole.rigaSezione))
            continue;
        const int k = static_cast<int>(numeri.size());
        righeSezione.push_back(r);
        std::string lunghezza = Lunghezza(riga, parole, separatore, campi);
        numeri.push_back(FormattaIntero(k + 1));
        riepilogo.impostaNumeroRighe(k + 1);
        riepilogo.impostaCella(riepilogo_archi::kSezione, k, numeri.back());
        riepilogo.impostaCella(riepilogo_archi::kLunghezza, k, lunghezza);
    }
    if (numeri.empty())
        throw Errore("Division by zero");
    return numeri;
}

// The detail table's columns: the interval, then per section a block of its number and s values,
// every block named after the last section's fields.
void Colonne(const ListaCampi& intestazione, int p, int s, const ParoleArchi& parole, Griglia& tabella)
{
    const int n = intestazione.conteggio();
    PreparaGriglia(tabella, 0, (s + 1) * p + 1, false);
    tabella.impostaIntestazione(0, std::string(parole.colonnaIntervallo));
    for (int k = 0; k < p; ++k) {
        const int o = (s + 1) * k;
        tabella.impostaIntestazione(o + 1, std::string(parole.colonnaSezione));
        int f = n - 2;
        for (int c = o + s + 1; c >= o + 2; --c, --f)
            tabella.impostaIntestazione(c, std::string(intestazione.campo(f)));
    }
    for (int c = 0; c < tabella.numeroColonne(); ++c) {
        if (tabella.intestazione(c) == parole.nomeTempo)
            tabella.impostaIntestazione(c, std::string(parole.colonnaTempo));
        if (tabella.intestazione(c) == parole.nomeVeicoli)
            tabella.impostaIntestazione(c, std::string(parole.colonnaVeicoli));
        tabella.impostaLarghezza(c, 60);
    }
}

// What identifies each section: "No.  101 (Regent NB           ): from link ..." gives the number
// "101" and the name, cut to the line's 20 characters; the names line below the header has it in
// full, in the first column of the section's block.
void IdentificaSezioni(const ListaRighe& righe, const ParoleArchi& parole,
                       const std::vector<int>& righeSezione, int inizioDati, int s,
                       std::vector<RigaRiepilogo>& righeRiepilogo)
{
    ListaCampi nomi;
    for (int r = std::min(inizioDati, righe.conteggio()); r-- > 0;) {
        const std::string_view riga = righe.riga(r);
        if (IniziaCon(riga.substr(std::min(riga.find_first_not_of(' '), riga.size())), parole.rigaNomi)) {
            DividiCampi(riga, ';', nomi);
            break;
        }
    }
    righeRiepilogo.clear();
    for (std::size_t k = 0; k < righeSezione.size(); ++k) {
        std::string_view riga = righe.riga(righeSezione[k]);
        riga.remove_prefix(parole.rigaSezione.size());
        const std::size_t aperta = riga.find('(');
        const std::size_t fineNumero = std::min(aperta, riga.find(':'));
        RigaRiepilogo identita;
        identita.numero = std::string(SenzaMargini(riga.substr(0, fineNumero)));
        if (aperta != std::string_view::npos) {
            std::size_t chiusa = riga.find("):", aperta);
            if (chiusa == std::string_view::npos)
                chiusa = riga.find(')', aperta);
            identita.nome = std::string(SenzaMargini(riga.substr(aperta + 1, chiusa - aperta - 1)));
        }
        const int campoNome = 1 + static_cast<int>(k) * s;
        if (s > 0 && campoNome < nomi.conteggio() && !SenzaMargini(nomi.campo(campoNome)).empty())
            identita.nome = std::string(SenzaMargini(nomi.campo(campoNome)));
        righeRiepilogo.push_back(std::move(identita));
    }
}

int PrimaColonna(const Griglia& griglia, std::string_view intestazione)
{
    for (int c = 0; c < griglia.numeroColonne(); ++c)
        if (griglia.intestazione(c) == intestazione)
            return c;
    return -1;
}

// Where the fields of a line are, in its bytes before it is cleaned: just after its n-th ";", or
// npos when it has fewer. Without quotes in the line, the fields are the stretches between them.
std::size_t DopoPuntiEVirgola(const char* riga, std::size_t lunghezza, std::size_t n)
{
    if (n == 0)
        return 0;
    for (std::size_t base = 0; base < lunghezza; base += 64) {
        std::uint64_t puntiEVirgola =
            MaschereDi(riga + base, std::min<std::size_t>(64, lunghezza - base)).puntiEVirgola;
        const auto trovati = static_cast<std::size_t>(__builtin_popcountll(puntiEVirgola));
        if (trovati >= n) {
            while (--n > 0)
                puntiEVirgola &= puntiEVirgola - 1;
            return base + static_cast<std::size_t>(__builtin_ctzll(puntiEVirgola)) + 1;
        }
        n -= trovati;
    }
    return std::string_view::npos;
}

// One processor's share of the detail table: the sections primaSezione..fineSezione-1, with the
// interval column for the first share. Its fields are primoCampo..fineCampo-1 of each line.
struct QuotaSezioni
{
    int primaSezione = 0;
    int fineSezione = 0;
    std::size_t primoCampo = 0;
    std::size_t fineCampo = 0;
    std::vector<std::size_t> inizi;      // per line of the chunk, where the share begins in it
    std::vector<std::size_t> dove;       // per line, where the next band begins in the share's bytes
    std::vector<std::string_view> campi; // the band's field j of the chunk's line i at i * its fields + j
};

std::vector<QuotaSezioni> Quote(int numero, int p, int s, std::size_t passo)
{
    std::vector<QuotaSezioni> quote(static_cast<std::size_t>(numero));
    for (int k = 0; k < numero; ++k) {
        QuotaSezioni& quota = quote[static_cast<std::size_t>(k)];
        quota.primaSezione = static_cast<int>(static_cast<long long>(p) * k / numero);
        quota.fineSezione = static_cast<int>(static_cast<long long>(p) * (k + 1) / numero);
        quota.primoCampo = k == 0 ? 0 : 1 + static_cast<std::size_t>(quota.primaSezione) * s;
        quota.fineCampo = 1 + static_cast<std::size_t>(quota.fineSezione) * s;
        quota.inizi.assign(passo, 0);
        quota.dove.assign(passo, 0);
    }
    return quote;
}

// A chunk of data lines, lines prima..prima+quante-1 of linee.
struct Passata
{
    const std::vector<int>& linee;
    std::size_t prima;
    std::size_t quante;
    bool divisa; // cut share by share, a band of sections at a time, from the places found
};

// Where each share begins in lines prima..fine-1 of the chunk, in their bytes as read; false when
// a line holds a quote (which may join fields) or too few ";" for every share.
bool TrovaInizi(const ListaRighe& righe, const Passata& passata, std::size_t prima, std::size_t fine,
                std::vector<QuotaSezioni>& quote)
{
    for (std::size_t i = prima; i < fine; ++i) {
        const std::string_view riga = righe.riga(passata.linee[passata.prima + i]);
        if (riga.find('"') != std::string_view::npos)
            return false;
        std::size_t dopo = 0;
        for (std::size_t q = 1; q < quote.size(); ++q) {
            const std::size_t salto = DopoPuntiEVirgola(riga.data() + dopo, riga.size() - dopo,
                                                        quote[q].primoCampo - quote[q - 1].primoCampo);
            if (salto == std::string_view::npos)
                return false;
            dopo += salto;
            quote[q].inizi[i] = dopo;
        }
    }
    return true;
}

// What a share adds up of each line as it cuts it: per section, the figures of the fields T and V
// of its block (column numbers as in the table's first block; V -1: none, T -1: vehicles only).
struct FigureQuota
{
    FigureDelleRighe& figure;
    int T;
    int V;
    int s;
};

// A band of a share's sections, primaSezione..fineSezione-1: its fields are the share's
// primoCampo..fineCampo-1 (with the interval for the first band of the first share).
struct Fascia
{
    int primaSezione;
    int fineSezione;
    std::size_t primoCampo;
    std::size_t fineCampo;
};

// The bands of a share's sections: about kCampiFascia fields each, or one band with all of them.
// While a band of a line is cut, that of the line kLineeAvanti on is fetched, kByteAvanti bytes.
constexpr std::size_t kCampiFascia = 64;
constexpr std::size_t kLineeAvanti = 4;
constexpr std::size_t kByteAvanti = 512;

// Cleans and cuts the band's part of every line of the chunk in place (testo: the lines' text,
// written), into quota.campi, from where the band before it stopped (the next share, dopo, tells
// where the share ends), and adds up its sections' figures of the line while its bytes are at hand.
// A chunk that is not divided has one band, cut a whole line at a time by the field rules. A line
// short of fields leaves them empty, its failure told to fallita.
void TagliaFascia(const ListaRighe& righe, char* testo, const Passata& passata, QuotaSezioni& quota,
                  const QuotaSezioni* dopo, const Fascia& fascia, char separatore, const FigureQuota& conti,
                  PrimoFallimento& fallita)
{
    const std::size_t nCampi = fascia.fineCampo - fascia.primoCampo;
    quota.campi.resize(nCampi * passata.quante);
    // Fields are the stretches between ";" unless a quote joins them or the separator is one.
    const bool puntiEVirgole = separatore != ';' && separatore != '"';
    for (std::size_t i = 0; i < passata.quante; ++i) {
        const int r = passata.linee[passata.prima + i];
        const std::string_view riga = righe.riga(r);
        const std::size_t da = passata.divisa ? quota.inizi[i] : 0;
        const std::size_t a = passata.divisa && dopo ? dopo->inizi[i] : riga.size();
        // A share before the last ends with the ";" after its last field: cut with it, that field is
        // whole even when empty, and the empty field after it is not taken.
        char* const tratto = testo + righe.inizioRiga(r) + da;
        const std::size_t qui = fascia.primoCampo == 0 ? 0 : quota.dove[i];
        std::string_view* const campiRiga = quota.campi.data() + i * nCampi;
        // The band's bytes of a line a few lines on fetched meanwhile: the lines lie kilobytes apart,
        // too far for the processor to foresee.
        if (const std::size_t avanti = i + kLineeAvanti; passata.divisa && avanti < passata.quante) {
            const int ra = passata.linee[passata.prima + avanti];
            const std::size_t daA = quota.inizi[avanti] + (fascia.primoCampo == 0 ? 0 : quota.dove[avanti]);
            const std::size_t aA =
                std::min(dopo ? dopo->inizi[avanti] : righe.riga(ra).size(), daA + kByteAvanti);
            for (std::size_t b = daA; b < aA; b += 64)
                __builtin_prefetch(testo + righe.inizioRiga(ra) + b);
        }
        std::size_t trovati = 0;
        const auto campo = [&](std::size_t inizio, std::size_t fine) {
            if (trovati < nCampi)
                campiRiga[trovati] = std::string_view(tratto + qui + inizio, fine - inizio);
            ++trovati;
        };
        if (passata.divisa || (puntiEVirgole && riga.find('"') == std::string_view::npos)) {
            Tratto come{a == riga.size(), qui == 0, nCampi};
            trovati = TagliaPulendo(tratto + qui, a - da - qui, separatore, come, campo);
            quota.dove[i] = qui + come.dopo;
        } else {
            TagliaInPosto(tratto, PulisciRigaDati(tratto, a - da, separatore, a == riga.size()), ';', campo);
        }
        // What writing the line row by row would meet first: its first missing field. A line that
        // ended in a band before (the stretch left is empty) fails again, later: the first failure
        // told for a line is the one kept.
        if (trovati < nCampi) {
            try {
                ErroreIndiceLista(static_cast<long long>(quota.primoCampo + fascia.primoCampo + trovati));
            } catch (...) {
                fallita.prendi(r, std::current_exception());
            }
        }
        for (; trovati < nCampi; ++trovati)
            campiRiga[trovati] = {};
        if (conti.V < 0)
            continue;
        const std::string_view* blocchi = campiRiga + (quota.primoCampo + fascia.primoCampo == 0 ? 1 : 0);
        conti.figure.aggiungiRiga(static_cast<std::size_t>(fascia.primaSezione),
                                  static_cast<std::size_t>(fascia.fineSezione - fascia.primaSezione),
                                  blocchi + (conti.V - 2), conti.T >= 0 ? blocchi + (conti.T - 2) : nullptr,
                                  static_cast<std::size_t>(conti.s), separatore,
                                  std::string_view(tratto, a - da)); // the share's bytes of the line
    }
}

// One row per data line (a blank line, as real files may end with, is no interval): the interval,
// then per section its number and its s values. A row spans thousands of columns: written row by
// row, every cell would land in another part of memory. So the processors share out the sections,
// and for a chunk of lines each takes its share a band of sections at a time: it cleans and cuts
// the band's part of every line in place, adding up its sections' figures of the line while its
// bytes are at hand, then writes the band's columns whole, as views into the file's text, from the
// fields kept line after line (a few hundred kilobytes, in its processor's cache). Where the shares
// begin in each line is found first; a chunk where that cannot be told from the ";" alone
// (TrovaInizi) is cut by one processor, a whole line at a time, by the field rules.
// A line that fails leaves its cells empty and the work goes on; once the chunk is done, the failure
// of its earliest line is thrown: the one that filling the table row by row meets first.
void RiempiRighe(ListaRighe& righe, int inizioDati, const std::vector<std::string>& numeri, int s, int T,
                 int V, char separatore, Griglia& tabella, FigureDelleRighe& figure)
{
    std::vector<int> linee; // the data lines
    for (int r = inizioDati; r < righe.conteggio(); ++r)
        if (!Bianca(righe.riga(r)))
            linee.push_back(r);
    const int p = static_cast<int>(numeri.size());
    const bool perPuntiEVirgola = s > 0 && separatore != ';' && separatore != '"';
    const int numeroQuote =
        perPuntiEVirgola &&
                static_cast<long long>(linee.size()) * tabella.numeroColonne() >= kCelleInParallelo
            ? std::min(ProcessoriDisponibili(), p)
            : 1;
    // Long runs of rows per column written; a chunk cut a whole line at a time keeps some 4 MB of
    // views per processor.
    const std::size_t passo = std::clamp<std::size_t>(
        262144 * static_cast<std::size_t>(numeroQuote) / (1 + static_cast<std::size_t>(p) * s), 8, 512);
    const int sezioniFascia = std::max(1, static_cast<int>(kCampiFascia) / std::max(s, 1));
    std::vector<QuotaSezioni> divise = Quote(numeroQuote, p, s, passo);
    std::vector<QuotaSezioni> intera = Quote(1, p, s, passo);
    const TestoCondiviso blocco{righe.testoCondiviso(), righe.dimensioneTesto()};
    char* const testo = righe.testoCondiviso().get();
    const FigureQuota conti{figure, T, V, s};
    const long long passate = (static_cast<long long>(linee.size()) + static_cast<long long>(passo) - 1) /
                              static_cast<long long>(passo);
    // The section numbers first, each one text down its column (kept once), then room for every row
    // in the other columns: the chunks then only append to them. One chunk makes its columns as
    // large as it needs.
    tabella.impostaNumeroRighe(static_cast<int>(linee.size()));
    for (int sezione = 0; sezione < p; ++sezione) {
        const std::string_view numero = numeri[static_cast<std::size_t>(sezione)];
        tabella.impostaCelle((s + 1) * sezione + 1, 0, TestoCondiviso(), &numero, linee.size(), 0);
    }
    if (passate > 1)
        tabella.riservaRighe(static_cast<int>(linee.size()));
    for (long long k = 0; k < passate; ++k) {
        Passata passata{linee, static_cast<std::size_t>(k) * passo, 0, false};
        passata.quante = std::min(passo, linee.size() - passata.prima);
        std::atomic<bool> trovati{perPuntiEVirgola};
        if (perPuntiEVirgola) // the processors share the chunk's lines out
            PerIntervalli(static_cast<long long>(passata.quante),
                          static_cast<long long>(passata.quante) * tabella.numeroColonne(),
                          [&](long long da, long long a) {
                              if (!TrovaInizi(righe, passata, static_cast<std::size_t>(da),
                                              static_cast<std::size_t>(a), divise))
                                  trovati = false;
                          });
        passata.divisa = trovati;
        std::vector<QuotaSezioni>& quote = passata.divisa ? divise : intera;
        const int primaRiga = static_cast<int>(passata.prima);
        PrimoFallimento fallita;
        InParallelo(static_cast<int>(quote.size()), [&](int q) {
            QuotaSezioni& quota = quote[static_cast<std::size_t>(q)];
            const QuotaSezioni* dopo = static_cast<std::size_t>(q) + 1 < quote.size() ? &quota + 1 : nullptr;
            const int passoFasce = passata.divisa ? sezioniFascia : p;
            for (int prima = quota.primaSezione; prima < quota.fineSezione; prima += passoFasce) {
                const int fine = std::min(prima + passoFasce, quota.fineSezione);
                const Fascia fascia{prima, fine,
                                    prima == quota.primaSezione
                                        ? 0
                                        : 1 + static_cast<std::size_t>(prima) * s - quota.primoCampo,
                                    1 + static_cast<std::size_t>(fine) * s - quota.primoCampo};
                TagliaFascia(righe, testo, passata, quota, dopo, fascia, separatore, conti, fallita);
                // A column's texts lie a line's fields apart.
                const std::size_t nCampi = fascia.fineCampo - fascia.primoCampo;
                const std::string_view* campi = quota.campi.data();
                if (q == 0 && prima == 0)
                    tabella.impostaCelle(0, primaRiga, blocco, campi++, passata.quante, nCampi);
                for (int sezione = prima; sezione < fine; ++sezione, campi += s) {
                    const int o = (s + 1) * sezione;
                    for (int j = 0; j < s; ++j)
                        tabella.impostaCelle(o + 2 + j, primaRiga, blocco, campi + j, passata.quante, nCampi);
                }
            }
        });
        fallita.lancia();
        Avanza(k + 1, passate);
    }
}

} // namespace

Griglie ImportaArchi(ListaRighe righe, char separatore, const ParoleArchi& parole)
{
    Griglie griglie;
    Griglia& tabella = griglie.tabella;
    Griglia& riepilogo = griglie.riepilogo;
    int inizioDati = 0;
    const ListaCampi intestazione = Intestazione(righe, parole, inizioDati);
    std::vector<int> righeSezione;
    const std::vector<std::string> numeri = Sezioni(righe, parole, separatore, riepilogo, righeSezione);
    const int p = static_cast<int>(numeri.size());
    const int s = (intestazione.conteggio() - 2) / p;
    Colonne(intestazione, p, s, parole, tabella);

    // Per section its vehicle-weighted mean travel time and total of vehicles; a missing column
    // leaves the figures that need it empty.
    using namespace riepilogo_archi;
    const int T = PrimaColonna(tabella, parole.colonnaTempo);
    const int V = PrimaColonna(tabella, parole.colonnaVeicoli);
    FigureDelleRighe figureRighe(static_cast<std::size_t>(p));
    RiempiRighe(righe, inizioDati, numeri, s, T, V, separatore, tabella, figureRighe);
    std::vector<FigurePesate> figure = figureRighe.prendi();
    for (int k = 0; k < p; ++k) {
        const FigurePesate& f = figure[static_cast<std::size_t>(k)];
        if (V >= 0) {
            if (T >= 0)
                riepilogo.impostaCella(kTempoMedio, k, f.media(separatore));
            riepilogo.impostaCella(kVeicoli, k, FormattaIntero(static_cast<std::int32_t>(f.totale)));
        }
        riepilogo.impostaCella(kLunghezzaReale, k, "");
        riepilogo.impostaCella(kTempoCorretto, k, "");
    }
    IdentificaSezioni(righe, parole, righeSezione, inizioDati, s, griglie.righe);
    for (int k = 0; k < p; ++k)
        griglie.righe[static_cast<std::size_t>(k)].figure = std::move(figure[static_cast<std::size_t>(k)]);
    return griglie;
}

} // namespace marvento
