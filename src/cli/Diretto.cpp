#include "Diretto.h"

#include "Esito.h"
#include "ingresso/Importazione.h"
#include "modello/Griglia.h"
#include "uscite/Esportazione.h"

#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <climits>
#include <clocale>
#include <string>
#include <string_view>
#include <vector>

namespace marvento::cli {

namespace {

// Bytes from 0x80 up: Qt decodes the arguments by the locale (an invalid sequence becomes U+FFFD),
// so such an argument is left to it.
bool SoloAscii(std::string_view testo)
{
    for (const char c : testo)
        if (static_cast<unsigned char>(c) >= 0x80u)
            return false;
    return true;
}

// A path that Qt's absolute path leaves as it is, or only puts the working folder in front of: no
// empty, "." or ".." part and no closing "/".
bool Pulito(std::string_view percorso)
{
    if (percorso.empty() || percorso.back() == '/')
        return false;
    std::size_t inizio = percorso.front() == '/' ? 1 : 0;
    while (inizio <= percorso.size()) {
        std::size_t fine = percorso.find('/', inizio);
        if (fine == std::string_view::npos)
            fine = percorso.size();
        const std::string_view parte = percorso.substr(inizio, fine - inizio);
        if (parte.empty() || parte == "." || parte == "..")
            return false;
        inizio = fine + 1;
    }
    return true;
}

// The absolute path as the commands read with Qt make it, or none when they might make another.
std::optional<std::string> Assoluto(const std::string& percorso)
{
    if (!Pulito(percorso))
        return std::nullopt;
    if (percorso.front() == '/')
        return percorso;
    char cartella[PATH_MAX];
    if (::getcwd(cartella, sizeof cartella) == nullptr || cartella[0] != '/')
        return std::nullopt;
    const std::string qui = cartella;
    if (qui == "/")
        return qui + percorso;
    if (!SoloAscii(qui) || !Pulito(qui))
        return std::nullopt;
    return qui + "/" + percorso;
}

struct Argomenti
{
    std::vector<std::string> file;
    std::optional<std::string> dettaglio;
    std::optional<std::string> riepilogo;
    std::optional<std::string> separatore;
};

// The arguments after the command, or none when one of them is of another form: a short option, "-",
// "--", an option other than these three or given twice.
std::optional<Argomenti> Leggi(int argc, char** argv)
{
    Argomenti letti;
    for (int i = 2; i < argc; ++i) {
        const std::string_view argomento = argv[i];
        if (!SoloAscii(argomento))
            return std::nullopt;
        if (argomento.substr(0, 2) != "--") {
            if (!argomento.empty() && argomento.front() == '-')
                return std::nullopt;
            letti.file.emplace_back(argomento);
            continue;
        }
        std::string_view nome = argomento.substr(2);
        std::string_view valore;
        if (const std::size_t uguale = nome.find('='); uguale != std::string_view::npos) {
            valore = nome.substr(uguale + 1);
            nome = nome.substr(0, uguale);
        } else {
            if (i + 1 >= argc)
                return std::nullopt;
            valore = argv[++i]; // the next argument, whatever it looks like, as Qt's parser takes it
            if (!SoloAscii(valore))
                return std::nullopt;
        }
        std::optional<std::string>* opzione = nome == "detail"              ? &letti.dettaglio
                                              : nome == "summary"           ? &letti.riepilogo
                                              : nome == "decimal-separator" ? &letti.separatore
                                                                            : nullptr;
        if (opzione == nullptr || opzione->has_value())
            return std::nullopt;
        *opzione = std::string(valore);
    }
    return letti;
}

// An output written as text, its absolute path; none for a workbook's name or a path Qt might read
// otherwise.
std::optional<std::string> UscitaDiTesto(const std::optional<std::string>& percorso)
{
    if (!percorso || NomeCartellaExcel(*percorso))
        return std::nullopt;
    return Assoluto(*percorso);
}

// The import and its text outputs as the commands read with Qt run them (ImportaEScrivi): both grids
// checked before either file is written, the summary with the rows' names where its layout is not
// the reader's own.
void ImportaEScriviTesti(const std::vector<std::string>& file, TipoFile tipo, char separatore,
                         const std::string& dettaglio, const std::string& riepilogo)
{
    Griglie griglie = ImportaFile(file, tipo, separatore);
    StampaNota(griglie);
    const std::optional<Griglia> conNomi =
        RiepilogoConNomi(griglie.riepilogo, griglie.righe, tipo, griglie.numeroRun > 1);
    const Griglia& sommario = conNomi ? *conNomi : griglie.riepilogo;
    if (!dettaglio.empty())
        griglie.tabella.intestazione(0); // a grid without columns cannot be exported
    if (!riepilogo.empty())
        sommario.intestazione(0);
    if (!dettaglio.empty())
        ScriviTabulato(griglie.tabella, dettaglio);
    if (!riepilogo.empty())
        ScriviTabulato(sommario, riepilogo);
    // The grids stay until the program ends, which gives their memory back at once.
    static Griglie* const tenute = new Griglie();
    *tenute = std::move(griglie);
}

} // namespace

std::optional<int> EseguiDiretto(int argc, char** argv)
{
    if (argc < 2)
        return std::nullopt;
    const std::string_view comando = argv[1];
    if (comando != "mes" && comando != "rsz")
        return std::nullopt;
    const std::optional<Argomenti> letti = Leggi(argc, argv);
    // Without --decimal-separator the separator is the locale's, which Qt reads; without an output
    // the summary is printed as a table.
    if (!letti || letti->file.empty() || !letti->separatore ||
        (*letti->separatore != "," && *letti->separatore != ".") || (!letti->dettaglio && !letti->riepilogo))
        return std::nullopt;
    std::vector<std::string> file;
    for (const std::string& nome : letti->file) {
        std::optional<std::string> percorso = Assoluto(nome);
        if (!percorso)
            return std::nullopt;
        file.push_back(std::move(*percorso));
    }
    const std::optional<std::string> dettaglio = UscitaDiTesto(letti->dettaglio);
    const std::optional<std::string> riepilogo = UscitaDiTesto(letti->riepilogo);
    if ((letti->dettaglio && !dettaglio) || (letti->riepilogo && !riepilogo) ||
        (dettaglio && riepilogo && *dettaglio == *riepilogo)) // the same file twice: a usage error
        return std::nullopt;
    // As Qt sets the C library's locale from the environment, and the program then keeps numbers
    // out of it.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
#ifdef __GLIBC__
    // The import makes its grids in a few bursts and frees nothing before the program ends: the heap
    // grows 16 MB at a time rather than a page at a time (a system call each), and blocks up to
    // 64 MB come from it rather than each from a mapping of its own. Some 6 % less time on the 10 MB
    // files, the same peak (bench/README.md).
    mallopt(M_TOP_PAD, 16 << 20);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
#endif
    const TipoFile tipo = comando == "mes" ? TipoFile::Velocita : TipoFile::Archi;
    return EseguiRiportando([&] {
        ImportaEScriviTesti(file, tipo, letti->separatore->front(), dettaglio.value_or(std::string()),
                            riepilogo.value_or(std::string()));
    });
}

} // namespace marvento::cli
