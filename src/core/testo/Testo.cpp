#include "testo/Testo.h"

#include "testo/Codifica.h"
#include "testo/Errore.h"
#include "testo/Parallelo.h"
#include "testo/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#ifdef __linux__
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace marvento {

namespace {

const char* const kNessunaCorrispondenza =
    "No mapping for the Unicode character exists in the target multi-byte code page";

std::string PercorsoCompleto(const std::filesystem::path& nome)
{
    std::error_code errore;
    const auto assoluto = std::filesystem::absolute(nome, errore);
    if (errore)
        return nome.u8string();
    return assoluto.lexically_normal().u8string();
}

[[noreturn]] void ErroreApertura(const std::filesystem::path& nome, int codice)
{
    const std::string motivo =
        std::generic_category().message(codice != 0 ? codice : static_cast<int>(std::errc::io_error));
    throw Errore("Cannot open file \"" + PercorsoCompleto(nome) + "\". " + motivo);
}

// The whole file in one piece.
std::string LeggiFile(const std::string& percorso)
{
    const auto nome = std::filesystem::u8path(percorso);
    std::error_code errore;
    // A folder is no file: some systems let it be opened for reading, others refuse it with
    // "Permission denied". Tested first, so that every system gives the same reason.
    if (std::filesystem::is_directory(nome, errore))
        ErroreApertura(nome, EISDIR);
    errno = 0;
    std::ifstream file(nome, std::ios::binary);
    if (!file.is_open())
        ErroreApertura(nome, errno);
    // Sized once from the file's size; read on to the end in case the size was unknown (a pipe)
    // or the file grew meanwhile.
    const auto dimensione = std::filesystem::file_size(nome, errore);
    std::string byte(errore ? 0 : static_cast<std::size_t>(dimensione), '\0');
    file.read(byte.data(), static_cast<std::streamsize>(byte.size()));
    byte.resize(static_cast<std::size_t>(file.gcount()));
    if (file.eof() && !file.bad()) // the file shrank meanwhile
        return byte;
    char blocco[1 << 16];
    while (file.read(blocco, sizeof blocco) || file.gcount() > 0)
        byte.append(blocco, static_cast<std::size_t>(file.gcount()));
    if (file.bad())
        throw Errore("Stream read error");
    return byte;
}

bool Utf8Valido(std::string_view byte, std::size_t inizio)
{
    const auto* p = reinterpret_cast<const unsigned char*>(byte.data());
    std::size_t i = inizio;
    const std::size_t fine = byte.size();
    while (i < fine) {
        if (p[i] < 0x80u) {
            ++i;
            continue;
        }
        char32_t carattere = 0;
        const std::size_t lunghezza = LeggiCarattereUtf8(p + i, fine - i, carattere);
        if (lunghezza == 0)
            return false;
        i += lunghezza;
    }
    return true;
}

// UTF-16 after the two-byte mark, to UTF-8. A surrogate without its partner cannot be written
// in UTF-8; it becomes U+FFFD, which the export later writes as '?' like any character the
// code page lacks.
std::string DaUtf16(std::string_view byte, bool bigEndian)
{
    const std::size_t resto = byte.size() - 2;
    if (resto == 1)
        throw Errore(kNessunaCorrispondenza);
    const auto* p = reinterpret_cast<const unsigned char*>(byte.data()) + 2;
    const std::size_t unita = resto / 2; // an odd last byte is ignored
    auto unitaIn = [p, bigEndian](std::size_t i) -> char32_t {
        const unsigned primo = p[2 * i];
        const unsigned secondo = p[2 * i + 1];
        return bigEndian ? char32_t((primo << 8) | secondo) : char32_t((secondo << 8) | primo);
    };
    std::string testo;
    testo.reserve(unita);
    for (std::size_t i = 0; i < unita; ++i) {
        char32_t u = unitaIn(i);
        if (u >= 0xD800u && u <= 0xDBFFu && i + 1 < unita) {
            const char32_t basso = unitaIn(i + 1);
            if (basso >= 0xDC00u && basso <= 0xDFFFu) {
                AggiungiCarattereUtf8(testo, 0x10000u + ((u - 0xD800u) << 10) + (basso - 0xDC00u));
                ++i;
                continue;
            }
        }
        if (u >= 0xD800u && u <= 0xDFFFu)
            u = 0xFFFDu;
        AggiungiCarattereUtf8(testo, u);
    }
    return testo;
}

// Bit j set for byte j of a stretch of text: in fini when it is a CR or a LF, in altri when it is
// U+0000 or not ASCII. A text is looked at 64 bytes at a time, these found at once.
struct MaschereRighe
{
    std::uint64_t fini = 0;
    std::uint64_t altri = 0;
};

// The masks of the n bytes (64 at most) at d.
inline MaschereRighe MaschereDiRighe(const char* d, std::size_t n)
{
    MaschereRighe m;
#if defined(__SSE2__)
    if (n == 64) {
        const auto maschera = [](__m128i byte) {
            return static_cast<std::uint64_t>(_mm_movemask_epi8(byte));
        };
        for (int k = 0; k < 4; ++k) {
            const __m128i byte = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 16 * k));
            const __m128i fine = _mm_or_si128(_mm_cmpeq_epi8(byte, _mm_set1_epi8('\r')),
                                              _mm_cmpeq_epi8(byte, _mm_set1_epi8('\n')));
            m.fini |= maschera(fine) << (16 * k);
            m.altri |= maschera(_mm_or_si128(byte, _mm_cmpeq_epi8(byte, _mm_setzero_si128()))) << (16 * k);
        }
        return m;
    }
#endif
    for (std::size_t j = 0; j < n; ++j) {
        const auto c = static_cast<unsigned char>(d[j]);
        m.fini |= static_cast<std::uint64_t>(c == '\r' || c == '\n') << j;
        m.altri |= static_cast<std::uint64_t>(c == 0 || c >= 0x80u) << j;
    }
    return m;
}

// The lines of d[inizio, fine), a text without U+0000, appended as [inizio, fine) ranges. A line
// ends at CR LF, a lone CR or LF: so LF CR and CR CR LF end a line and then an empty one.
// With soloAscii, false at the first byte that is not ASCII or is U+0000, the lists then left part
// filled (the caller drops them).
bool RigheTratto(const char* d, std::size_t inizio, std::size_t fine, std::vector<std::size_t>& inizi,
                 std::vector<std::size_t>& fini, bool soloAscii = false)
{
    // Room for lines of 16 bytes and more on average, so that the lists are not copied over and over
    // as they grow; room never used costs address space, not memory.
    for (std::vector<std::size_t>* lista : {&inizi, &fini}) {
        const std::size_t serve = lista->size() + (fine - inizio) / 16 + 1;
        if (serve > lista->capacity())
            lista->reserve(std::max(serve, 2 * lista->capacity()));
    }
    std::size_t p = inizio; // where the line being read begins
    for (std::size_t tratto = inizio; tratto < fine; tratto += 64) {
        const MaschereRighe m = MaschereDiRighe(d + tratto, std::min<std::size_t>(64, fine - tratto));
        if (soloAscii && m.altri != 0)
            return false;
        for (std::uint64_t f = m.fini; f != 0; f &= f - 1) {
            const std::size_t e = tratto + static_cast<std::size_t>(__builtin_ctzll(f));
            if (e < p) // the LF of a CR LF, passed with its CR
                continue;
            inizi.push_back(p);
            fini.push_back(e);
            p = e + 1;
            if (d[e] == '\r' && p < fine && d[p] == '\n')
                ++p;
        }
    }
    if (p < fine) {
        inizi.push_back(p);
        fini.push_back(fine);
    }
    return true;
}

// The lines of d[inizio, n) as [inizio, fine) ranges; returns where the text ends: U+0000 ends it,
// nothing after it is read.
std::size_t Righe(const char* d, std::size_t inizio, std::size_t n, std::vector<std::size_t>& inizi,
                  std::vector<std::size_t>& fini)
{
    const void* nul = std::memchr(d + inizio, 0, n - inizio);
    const std::size_t fine = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - d) : n;
    RigheTratto(d, inizio, fine, inizi, fini);
    return fine;
}

// The index of the line that holds the NUL byte at `fine`, where Righe stopped; -1 when the text
// ended without one.
int RigaDelNul(std::size_t fine, std::size_t n, const std::vector<std::size_t>& fini)
{
    if (fine == n)
        return -1;
    // Inside the last line when that line runs up to the NUL; else a line of its own begins there.
    const bool dentro = !fini.empty() && fini.back() == fine;
    return static_cast<int>(fini.size()) - (dentro ? 1 : 0);
}

ListaRighe RigheDaTesto(std::string testo, std::size_t inizio)
{
    std::vector<std::size_t> inizi;
    std::vector<std::size_t> fini;
    const std::size_t n = testo.size();
    testo.resize(Righe(testo.data(), inizio, n, inizi, fini));
    const int nul = RigaDelNul(testo.size(), n, fini);
    ListaRighe righe(std::move(testo), std::move(inizi), std::move(fini));
    righe.segnaNul(nul);
    return righe;
}

// Where the text begins in the bytes when they are the text already (ASCII, or UTF-8 after its
// mark); otherwise none, and the text decoded into testo.
std::optional<std::size_t> InizioTesto(std::string_view byte, std::string& testo)
{
    const auto* u = reinterpret_cast<const unsigned char*>(byte.data());
    const std::size_t n = byte.size();
    if (n >= 2 && u[0] == 0xFFu && u[1] == 0xFEu) {
        testo = DaUtf16(byte, false);
        return std::nullopt;
    }
    if (n >= 2 && u[0] == 0xFEu && u[1] == 0xFFu) {
        testo = DaUtf16(byte, true);
        return std::nullopt;
    }
    if (n >= 3 && u[0] == 0xEFu && u[1] == 0xBBu && u[2] == 0xBFu) {
        if (!Utf8Valido(byte, 3))
            throw Errore(kNessunaCorrispondenza);
        return 3; // the mark stays outside the lines
    }
    if (PrimoNonAscii(byte.data(), n) != n) {
        testo = DaWindows1252(byte);
        return std::nullopt;
    }
    return 0;
}

ListaRighe RigheDaByte(std::string byte)
{
    std::string testo;
    if (const std::optional<std::size_t> inizio = InizioTesto(byte, testo))
        return RigheDaTesto(std::move(byte), *inizio);
    return RigheDaTesto(std::move(testo), 0);
}

#ifdef __linux__
// Reads d[da, a) from the same offsets of the file; false when the file ended before a.
bool LeggiTratto(int descrittore, char* d, std::size_t da, std::size_t a)
{
    while (da < a) {
        const ssize_t letti = ::pread(descrittore, d + da, a - da, static_cast<off_t>(da));
        if (letti < 0 && errno == EINTR)
            continue;
        if (letti <= 0)
            return false;
        da += static_cast<std::size_t>(letti);
    }
    return true;
}

// What a processor finds in its share [da, a) of a large file as it reads it: the lines that lie
// whole between the first LF of the share and its last (a line begins after a LF, whatever came
// before), from inizio to fine; the bytes before and after them are indexed once the shares meet.
struct Quota
{
    std::size_t inizio = std::string_view::npos; // npos: the share holds no LF
    std::size_t fine = 0;
    std::vector<std::size_t> inizi;
    std::vector<std::size_t> fini;
    bool letta = false;   // read whole
    bool semplice = true; // its lines plain ASCII without NUL
};

// Reads the share [da, a) of the file into d, a piece at a time, and indexes each piece's whole
// lines while they are still in the processor's cache. The last share indexes to the end of the
// file, n.
void LeggiQuota(int descrittore, char* d, std::size_t da, std::size_t a, std::size_t n, Quota& q)
{
    constexpr std::size_t kPezzo = 1 << 20;
    q.inizi.reserve((a - da) / 16 + 1);
    q.fini.reserve((a - da) / 16 + 1);
    if (da == 0)
        q.inizio = q.fine = 0;
    for (std::size_t pezzo = da; pezzo < a; pezzo += kPezzo) {
        const std::size_t finePezzo = std::min(pezzo + kPezzo, a);
        if (!LeggiTratto(descrittore, d, pezzo, finePezzo))
            return;
        if (q.inizio == std::string_view::npos) {
            const void* lf = std::memchr(d + pezzo, '\n', finePezzo - pezzo);
            if (lf == nullptr)
                continue;
            q.inizio = q.fine = static_cast<std::size_t>(static_cast<const char*>(lf) - d) + 1;
        }
        std::size_t fino = n;
        if (finePezzo < n) { // up to the piece's last LF: none before it lies after q.fine
            const std::size_t cerca = std::max(q.fine, pezzo);
            const void* lf = memrchr(d + cerca, '\n', finePezzo - cerca);
            fino = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - d) + 1 : q.fine;
        }
        q.semplice = q.semplice && RigheTratto(d, q.fine, fino, q.inizi, q.fini, true);
        q.fine = fino;
    }
    q.letta = true;
}

// A large file read into memory of its own by the processors at once, each its share, the pages of
// the memory given as each piece is read (bench/README.md). None when the file is small, is no
// regular file, or changes size while read; it is then read the plain way.
std::optional<ListaRighe> RigheDiFileGrande(const std::string& percorso)
{
    // Only a regular file is opened here: opening a pipe would take part of its content, or leave
    // its writer without a reader, before the plain way opens it again.
    const auto nome = std::filesystem::u8path(percorso);
    struct stat prima
    {
    };
    if (::stat(nome.c_str(), &prima) != 0 || !S_ISREG(prima.st_mode) || prima.st_size < (4 << 20))
        return std::nullopt;
    const int descrittore = ::open(nome.c_str(), O_RDONLY | O_CLOEXEC);
    if (descrittore < 0)
        return std::nullopt;
    struct Chiudi
    {
        int descrittore;
        ~Chiudi() { ::close(descrittore); }
    } chiudi{descrittore};
    struct stat stato
    {
    };
    if (::fstat(descrittore, &stato) != 0 || !S_ISREG(stato.st_mode) || stato.st_size < (4 << 20))
        return std::nullopt;
    const std::size_t n = static_cast<std::size_t>(stato.st_size);
    void* zona = ::mmap(nullptr, n + 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (zona == MAP_FAILED)
        return std::nullopt;
    std::shared_ptr<char> dati(static_cast<char*>(zona), [n](char* p) { ::munmap(p, n + 1); });
    // Each processor reads a share (the system copies them at once) and indexes its lines on the way
    // when the text is plain ASCII without NUL, as most evaluation files are; the lines across the
    // shares' edges are indexed as they are joined. A byte past n tells a file that grew meanwhile, a
    // share cut short one that shrank.
    const std::size_t parti = static_cast<std::size_t>(ProcessoriDisponibili());
    std::vector<Quota> quote(parti);
    quote[0].inizi.reserve(n / 16 + 1); // the first share's lists end up holding every line
    quote[0].fini.reserve(n / 16 + 1);
    InParallelo(static_cast<int>(parti), [&](int k) {
        const std::size_t i = static_cast<std::size_t>(k);
        LeggiQuota(descrittore, dati.get(), n / parti * i, i + 1 == parti ? n : n / parti * (i + 1), n,
                   quote[i]);
    });
    char oltre = 0;
    if (std::any_of(quote.begin(), quote.end(), [](const Quota& q) { return !q.letta; }) ||
        ::pread(descrittore, &oltre, 1, static_cast<off_t>(n)) != 0)
        return std::nullopt;
    std::vector<std::size_t>& inizi = quote[0].inizi;
    std::vector<std::size_t>& fini = quote[0].fini;
    bool semplice = quote[0].semplice;
    std::size_t indicizzato = quote[0].fine;
    for (std::size_t i = 1; i < parti && semplice; ++i) {
        const Quota& q = quote[i];
        if (q.inizio == std::string_view::npos)
            continue;
        semplice = q.semplice && RigheTratto(dati.get(), indicizzato, q.inizio, inizi, fini, true);
        inizi.insert(inizi.end(), q.inizi.begin(), q.inizi.end());
        fini.insert(fini.end(), q.fini.begin(), q.fini.end());
        indicizzato = q.fine;
    }
    if (semplice && RigheTratto(dati.get(), indicizzato, n, inizi, fini, true))
        return ListaRighe(std::move(dati), n, std::move(inizi), std::move(fini));
    inizi.clear();
    fini.clear();
    std::string testo;
    if (const std::optional<std::size_t> inizio = InizioTesto(std::string_view(dati.get(), n), testo)) {
        const std::size_t fine = Righe(dati.get(), *inizio, n, inizi, fini);
        const int nul = RigaDelNul(fine, n, fini);
        ListaRighe righe(std::move(dati), fine, std::move(inizi), std::move(fini));
        righe.segnaNul(nul);
        return righe;
    }
    return RigheDaTesto(std::move(testo), 0);
}
#endif

bool UgualiSenzaMaiuscole(const char* a, const char* b, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z')
            x = static_cast<unsigned char>(x - ('a' - 'A'));
        if (y >= 'a' && y <= 'z')
            y = static_cast<unsigned char>(y - ('a' - 'A'));
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

ListaRighe CaricaRighe(const std::string& percorso)
{
#ifdef __linux__
    if (std::optional<ListaRighe> righe = RigheDiFileGrande(percorso))
        return std::move(*righe);
#endif
    return RigheDaByte(LeggiFile(percorso));
}

ListaRighe DecodificaRighe(std::string_view byte)
{
    return RigheDaByte(std::string(byte));
}

void DividiCampi(std::string_view riga, char delimitatore, ListaCampi& campi)
{
    campi.inizia(riga);
    campi.taglia(delimitatore);
}

ListaCampi DividiCampi(std::string_view riga, char delimitatore)
{
    ListaCampi campi;
    DividiCampi(riga, delimitatore, campi);
    return campi;
}

std::string TestoAccorciato(std::string_view testo, std::string_view taglio, std::string_view fine)
{
    // Long enough for any name or number that a file of ours holds.
    constexpr std::size_t kLungo = 80;
    constexpr std::size_t kInizio = 40;
    if (testo.size() <= kLungo)
        return std::string(testo).append(fine);
    std::size_t fino = kInizio;
    while (fino > 0 && (static_cast<unsigned char>(testo[fino]) & 0xC0u) == 0x80u)
        --fino; // back to the byte that begins the character
    return std::string(testo.substr(0, fino))
        .append(taglio)
        .append(" (" + std::to_string(testo.size()) + " byte)");
}

std::string SostituisciCarattere(std::string_view testo, std::string_view carattere,
                                 std::string_view sostituto)
{
    // One character is one UTF-16 unit: an ASCII byte, or one UTF-8 sequence of a code point in
    // the basic plane. Any other text equals no single character.
    bool unCarattere = carattere.size() == 1 && static_cast<unsigned char>(carattere[0]) < 0x80u;
    if (carattere.size() == 2 || carattere.size() == 3) {
        char32_t codice = 0;
        unCarattere = LeggiCarattereUtf8(reinterpret_cast<const unsigned char*>(carattere.data()),
                                         carattere.size(), codice) == carattere.size();
    }
    if (!unCarattere || testo.empty())
        return std::string(testo);

    std::string risultato;
    risultato.reserve(testo.size());
    std::size_t ultimo = 0;
    std::size_t i = testo.find(carattere);
    while (i != std::string_view::npos) {
        risultato.append(testo.data() + ultimo, i - ultimo);
        risultato.append(sostituto.data(), sostituto.size());
        ultimo = i + carattere.size();
        i = testo.find(carattere, ultimo);
    }
    risultato.append(testo.data() + ultimo, testo.size() - ultimo);
    return risultato;
}

std::string SostituisciTesto(std::string_view testo, std::string_view frase, std::string_view sostituto)
{
    if (testo.empty() || frase.empty())
        return std::string(testo);
    // Letter case is folded on ASCII letters only; other characters compare exactly.
    std::string risultato;
    risultato.reserve(testo.size());
    std::size_t ultimo = 0;
    std::size_t i = 0;
    while (i + frase.size() <= testo.size()) {
        if (UgualiSenzaMaiuscole(testo.data() + i, frase.data(), frase.size())) {
            risultato.append(testo.data() + ultimo, i - ultimo);
            risultato.append(sostituto.data(), sostituto.size());
            i += frase.size();
            ultimo = i;
        } else {
            ++i;
        }
    }
    risultato.append(testo.data() + ultimo, testo.size() - ultimo);
    return risultato;
}

} // namespace marvento
