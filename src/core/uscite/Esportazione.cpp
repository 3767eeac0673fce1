#include "uscite/Esportazione.h"

#include "testo/Avanzamento.h"
#include "testo/Codifica.h"
#include "testo/Errore.h"
#include "testo/Parallelo.h"
#include "testo/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#ifdef __linux__
#include <fcntl.h>
#endif

namespace marvento {

namespace fs = std::filesystem;

namespace {

// The system's description without the trailing blanks, line breaks and periods that some
// platforms add; the error box adds its own period.
std::string Descrizione(const std::error_code& codice)
{
    std::string testo = codice.message();
    while (!testo.empty() &&
           (testo.back() == ' ' || testo.back() == '\r' || testo.back() == '\n' || testo.back() == '.'))
        testo.pop_back();
    return testo;
}

[[noreturn]] void ErroreCreazione(const fs::path& percorso, const std::error_code& codice)
{
    throw Errore("Cannot create file \"" + percorso.u8string() + "\". " + Descrizione(codice));
}

// fopen with the path in the system's own characters (wide on Windows).
std::FILE* ApriCon(const fs::path& percorso, [[maybe_unused]] const char* modo,
                   [[maybe_unused]] const wchar_t* modoLargo)
{
#ifdef _WIN32
    return _wfopen(percorso.c_str(), modoLargo);
#else
    return std::fopen(percorso.c_str(), modo);
#endif
}

std::FILE* Apri(const fs::path& percorso, bool nuovo)
{
    // "x": never open a file that someone else created under the same name.
    return nuovo ? ApriCon(percorso, "wbx", L"wbx") : ApriCon(percorso, "ab", L"ab");
}

std::FILE* ApriLettura(const fs::path& percorso)
{
    return ApriCon(percorso, "rb", L"rb");
}

// Opens a file for writing from its start, as it is: for targets that are not regular files.
std::FILE* ApriDiretto(const fs::path& percorso)
{
    return ApriCon(percorso, "wb", L"wb");
}

std::error_code UltimoErrore()
{
    return std::error_code(errno, std::generic_category());
}

// Removes the temporary file unless the rename took it over.
class FileTemporaneo
{
  public:
    explicit FileTemporaneo(fs::path percorso) : percorso_(std::move(percorso)) {}
    FileTemporaneo(const FileTemporaneo&) = delete;
    FileTemporaneo& operator=(const FileTemporaneo&) = delete;
    ~FileTemporaneo()
    {
        if (file_)
            std::fclose(file_);
        if (!consegnato_) {
            std::error_code ignorato;
            fs::remove(percorso_, ignorato);
        }
    }
    const fs::path& percorso() const { return percorso_; }
    std::FILE*& file() { return file_; }
    void consegnato() { consegnato_ = true; }

  private:
    fs::path percorso_;
    std::FILE* file_ = nullptr;
    bool consegnato_ = false;
};

} // namespace

namespace {

// Appends the lines of rows prima..fine-1 (the header line first when conIntestazione): TAB between
// fields, CR LF after every line, in the system's code page. The cells are kept column by column and
// their texts, mostly views into the file read, lie row after row. So every line is sized first from
// the lengths alone (Griglia::aggiungiLunghezze); then the texts are copied into their lines row by
// row, a few dozen columns side by side (Griglia::scriviTesti), each row's texts one after the other
// as they lie in the file.
void AggiungiRighe(const Griglia& griglia, int prima, int fine, bool conIntestazione, std::string& byte)
{
    const int colonne = griglia.numeroColonne();
    const std::size_t inizio = byte.size();
    const std::size_t salto = conIntestazione ? 1 : 0;
    const std::size_t righe = static_cast<std::size_t>(std::max(fine - prima, 0));
    const std::size_t linee = righe + salto;
    if (colonne == 0)
        return;
    std::vector<std::size_t> posto(linee, static_cast<std::size_t>(colonne) + 1); // TABs and CR LF
    for (int c = 0; c < colonne && conIntestazione; ++c)
        posto[0] += griglia.intestazione(c).size();
    griglia.aggiungiLunghezze(prima, fine, posto.data() + salto);
    std::size_t totale = inizio;
    for (std::size_t& p : posto)
        totale += std::exchange(p, totale);
    byte.resize(totale);
    char* const dati = byte.data();
    if (conIntestazione) {
        char* punto = dati + posto[0];
        for (int c = 0; c < colonne; ++c) {
            const std::string& testo = griglia.intestazione(c);
            std::memcpy(punto, testo.data(), testo.size());
            punto += testo.size();
            *punto++ = '\t';
        }
        posto[0] = static_cast<std::size_t>(punto - dati);
    }
    std::vector<std::size_t> limiti(righe, totale); // each line ends where the next begins
    for (std::size_t i = 0; i + 1 < righe; ++i)
        limiti[i] = posto[salto + i + 1];
    griglia.scriviTesti(0, colonne, prima, fine, '\t', dati, posto.data() + salto, limiti.data());
    for (const std::size_t p : posto) { // the last TAB of each line becomes its CR LF
        dati[p - 1] = '\r';
        dati[p] = '\n';
    }
    // Most blocks are plain ASCII, the same bytes in Windows-1252.
    const std::string_view scritti = std::string_view(byte).substr(inizio);
    if (PrimoNonAscii(scritti.data(), scritti.size()) != scritti.size())
        byte.replace(inizio, std::string::npos, AWindows1252(scritti));
}

} // namespace

std::string TestoTabulato(const Griglia& griglia)
{
    griglia.intestazione(0); // a grid without columns fails here, before anything is built
    std::string byte;
    AggiungiRighe(griglia, 0, griglia.numeroRighe(), true, byte);
    return byte;
}

namespace {

// Where a write goes: the path as the user named it (for the messages), the file it reaches (a
// link's target) and that file's state before the write.
struct Destinazione
{
    fs::path assoluto;
    fs::path reale;
    fs::file_status stato;
    bool esiste = false;
};

Destinazione TrovaDestinazione(const std::string& percorso)
{
    Destinazione d;
    const fs::path richiesto = fs::u8path(percorso);
    std::error_code codice;
    d.assoluto = fs::absolute(richiesto, codice);
    d.assoluto = codice ? richiesto : d.assoluto.lexically_normal();

    // Writing to a link writes the file it points to, as opening it for writing would.
    d.reale = d.assoluto;
    if (fs::is_symlink(fs::symlink_status(d.assoluto, codice))) {
        fs::path risolto = fs::weakly_canonical(d.assoluto, codice);
        if (!codice)
            d.reale = risolto;
    }

    // An existing file that could not be opened for writing (read-only, held by another program)
    // must not be replaced behind its back; opening it to append changes nothing in it.
    d.stato = fs::status(d.reale, codice);
    d.esiste = fs::exists(d.stato);
    if (d.esiste) {
        std::FILE* prova = Apri(d.reale, false);
        if (!prova)
            ErroreCreazione(d.assoluto, UltimoErrore());
        std::fclose(prova);
    }
    return d;
}

// A new file of its own in the folder, open for writing; messages name the user's path.
std::unique_ptr<FileTemporaneo> CreaTemporaneo(const fs::path& cartella, const fs::path& assoluto)
{
    std::random_device casuale;
    for (int tentativo = 0;; ++tentativo) {
        char nome[40];
        std::snprintf(nome, sizeof nome, ".marvento-%08x%08x.tmp", casuale(), casuale());
        fs::path candidato = cartella / nome;
        std::FILE* file = Apri(candidato, true);
        if (!file) {
            if (errno == EEXIST && tentativo < 100)
                continue;
            ErroreCreazione(assoluto, UltimoErrore());
        }
        auto temporaneo = std::make_unique<FileTemporaneo>(candidato);
        temporaneo->file() = file;
        return temporaneo;
    }
}

#ifdef SIGXFSZ
// Beyond the process's file size limit the system ends the program with this signal, which would
// leave the temporary file behind; ignored, the write fails like on a full disk.
struct IgnoraLimiteFile
{
    void (*prima)(int) = std::signal(SIGXFSZ, SIG_IGN);
    IgnoraLimiteFile() = default;
    IgnoraLimiteFile(const IgnoraLimiteFile&) = delete;
    IgnoraLimiteFile& operator=(const IgnoraLimiteFile&) = delete;
    ~IgnoraLimiteFile()
    {
        if (prima != SIG_ERR)
            std::signal(SIGXFSZ, prima);
    }
};
#else
struct IgnoraLimiteFile
{
};
#endif

// Closes the temporary file; false when its last bytes did not reach the disk.
bool Chiudi(FileTemporaneo& temporaneo)
{
    std::FILE*& file = temporaneo.file();
    if (!file)
        return true;
    bool chiuso = std::fflush(file) == 0;
    chiuso = std::fclose(file) == 0 && chiuso;
    file = nullptr;
    return chiuso;
}

// The complete temporary file replaces the target, with the target's permissions. A cancel that
// came while the content was being finished (a workbook's closing reports nothing) is honoured
// here, the last moment before the old file is gone.
void Consegna(FileTemporaneo& temporaneo, const Destinazione& d)
{
    ControllaAnnullato();
    std::error_code codice;
    if (d.esiste)
        fs::permissions(temporaneo.percorso(), d.stato.permissions(), codice); // best effort: keep the mode
    fs::rename(temporaneo.percorso(), d.reale, codice);
    if (codice)
        ErroreCreazione(d.assoluto, codice);
    temporaneo.consegnato();
}

// Writes a file as ScriviFileIntero describes; scrivi puts the content into the open file and
// returns false when a write failed.
void ScriviFile(const std::string& percorso, const std::function<bool(std::FILE*)>& scrivi)
{
    const Destinazione d = TrovaDestinazione(percorso);

    // A device or a pipe (a terminal, /dev/stdout) holds no content to protect, and renaming a
    // file over it would replace the device's name: such a target is written straight.
    if (d.esiste && !fs::is_regular_file(d.stato)) {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> diretto(ApriDiretto(d.reale), &std::fclose);
        if (!diretto)
            ErroreCreazione(d.assoluto, UltimoErrore());
        bool fatto = scrivi(diretto.get());
        fatto = std::fflush(diretto.get()) == 0 && fatto;
        fatto = std::fclose(diretto.release()) == 0 && fatto;
        if (!fatto)
            throw Errore("Stream write error");
        return;
    }

    // The new content goes to a file of its own in the same folder (so that the rename stays on
    // one file system) and replaces the target only once it is whole.
    const auto temporaneo = CreaTemporaneo(d.reale.parent_path(), d.assoluto);
    [[maybe_unused]] const IgnoraLimiteFile ignoraLimiteFile;
    bool scritto = scrivi(temporaneo->file());
    scritto = Chiudi(*temporaneo) && scritto;
    if (!scritto)
        throw Errore("Stream write error");
    Consegna(*temporaneo, d);
}

} // namespace

void ScriviFileTramite(const std::string& percorso, const std::function<void(const std::string&)>& scrivi)
{
    const Destinazione d = TrovaDestinazione(percorso);
    [[maybe_unused]] const IgnoraLimiteFile ignoraLimiteFile;
    if (d.esiste && !fs::is_regular_file(d.stato)) {
        // A device takes the bytes as they come: they are made whole in the system's temporary
        // folder first, then copied.
        std::error_code codice;
        const fs::path cartella = fs::temp_directory_path(codice);
        if (codice)
            ErroreCreazione(d.assoluto, codice);
        const auto temporaneo = CreaTemporaneo(cartella, d.assoluto);
        if (!Chiudi(*temporaneo))
            throw Errore("Stream write error");
        scrivi(temporaneo->percorso().u8string());
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> letto(ApriLettura(temporaneo->percorso()),
                                                              &std::fclose);
        if (!letto)
            ErroreCreazione(d.assoluto, UltimoErrore());
        ScriviFile(percorso, [&](std::FILE* file) {
            char blocco[1 << 16];
            std::size_t n = 0;
            while ((n = std::fread(blocco, 1, sizeof blocco, letto.get())) > 0)
                if (std::fwrite(blocco, 1, n, file) != n)
                    return false;
            return std::ferror(letto.get()) == 0;
        });
        return;
    }
    const auto temporaneo = CreaTemporaneo(d.reale.parent_path(), d.assoluto);
    // The writer opens the file by its name.
    if (!Chiudi(*temporaneo))
        throw Errore("Stream write error");
    scrivi(temporaneo->percorso().u8string());
    Consegna(*temporaneo, d);
}

void ScriviFileIntero(const std::string& percorso, std::string_view byte)
{
    ScriviFile(percorso, [byte](std::FILE* file) {
        return byte.empty() || std::fwrite(byte.data(), 1, byte.size(), file) == byte.size();
    });
}

namespace {

// The last n bytes written to the file handed to the disk now rather than later: false when they
// could not be written. ext4 writes a file out before it replaces another, on the thread that
// renames it (a 100 MB export's 40 ms on one processor); block by block, the thread that wrote a
// block does it while another builds the next.
bool AvviaScrittura(std::FILE* file, std::size_t n)
{
    if (std::fflush(file) != 0)
        return false;
#ifdef __linux__
    const off_t fine = ftello(file);
    if (fine >= static_cast<off_t>(n))
        sync_file_range(fileno(file), fine - static_cast<off_t>(n), static_cast<off_t>(n),
                        SYNC_FILE_RANGE_WRITE);
#else
    (void)n;
#endif
    return true;
}

bool FinisceCon(const std::string& percorso, std::string_view estensione)
{
    if (percorso.size() < estensione.size())
        return false;
    return std::equal(estensione.begin(), estensione.end(),
                      percorso.end() - static_cast<std::ptrdiff_t>(estensione.size()),
                      [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); });
}

} // namespace

bool NomeCartellaExcel(const std::string& percorso)
{
    return FinisceCon(percorso, ".xlsx");
}

bool FormatoCartellaExcel(const std::string& percorso, bool tipoCartellaScelto)
{
    if (NomeCartellaExcel(percorso))
        return true;
    return FinisceCon(percorso, ".txt") ? false : tipoCartellaScelto;
}

void ScriviTabulato(const Griglia& griglia, const std::string& percorso)
{
    griglia.intestazione(0); // fails for a grid without columns before any file is touched
    ScriviFile(percorso, [&](std::FILE* file) {
        // Blocks of 1 to 2 MB of lines: a large grid never has its whole text in memory, and a block's
        // lines stay in the processor's cache while its columns are written in, a few dozen at a
        // time (8 MB blocks, 32 columns at a time, took up to 8 % longer for a 100 MB file). At least
        // eight blocks per processor, so that progress is seen to move, and at least 32 rows each,
        // each column's places of a block fetched at once: a table of hundreds of thousands of
        // columns (the node results) would otherwise visit every column's memory for a row or two.
        const int righe = griglia.numeroRighe();
        const long long processori = ProcessoriDisponibili();
        const long long perBlocco = std::max<long long>(
            32, std::min<long long>((2 << 20) / (8 * griglia.numeroColonne()), righe / (8 * processori)));
        const long long blocchi = std::max(1LL, (righe + perBlocco - 1) / perBlocco);
        const int parti =
            static_cast<int>(static_cast<long long>(righe) * griglia.numeroColonne() < kCelleInParallelo
                                 ? 1
                                 : std::min(processori, blocchi));
        // Each processor takes the next block to build and, once built, writes it when its turn
        // comes, the blocks reaching the file in their order: one builds while another writes. A
        // block that fails, to be built or written, fails at its turn, so that the failure told is
        // the one that doing the blocks in order meets first; nobody goes on after it.
        std::mutex mutex;
        std::condition_variable turno;
        long long daFare = 0;     // the next block to build
        long long daScrivere = 0; // the block whose turn it is to be written
        bool fermo = false;
        bool scritto = true;
        InParallelo(parti, [&](int) {
            std::string byte;
            for (;;) {
                std::unique_lock<std::mutex> chiave(mutex);
                if (fermo || daFare == blocchi)
                    return;
                const long long blocco = daFare++;
                chiave.unlock();
                const long long inizio = blocco * perBlocco;
                const long long fine = std::min<long long>(inizio + perBlocco, righe);
                std::exception_ptr errore;
                try {
                    byte.clear();
                    AggiungiRighe(griglia, static_cast<int>(inizio), static_cast<int>(fine), blocco == 0,
                                  byte);
                } catch (...) {
                    errore = std::current_exception();
                }
                chiave.lock();
                turno.wait(chiave, [&] { return fermo || daScrivere == blocco; });
                if (fermo)
                    return;
                chiave.unlock(); // the file is this block's until it passes the turn on
                const bool riuscito =
                    !errore &&
                    (byte.empty() || std::fwrite(byte.data(), 1, byte.size(), file) == byte.size()) &&
                    (parti == 1 || AvviaScrittura(file, byte.size()));
                chiave.lock();
                try {
                    if (errore)
                        std::rethrow_exception(errore);
                    scritto = riuscito;
                    if (riuscito)
                        Avanza(fine, righe);
                } catch (...) {
                    fermo = true;
                    turno.notify_all();
                    throw;
                }
                fermo = !riuscito;
                ++daScrivere;
                turno.notify_all();
            }
        });
        return scritto;
    });
}

std::string EtichettaRiga(const RigaRiepilogo& riga)
{
    return riga.nome.empty() ? riga.numero : riga.numero + " " + riga.nome;
}

std::optional<Griglia> RiepilogoConNomi(const Griglia& riepilogo, const std::vector<RigaRiepilogo>& righe,
                                        TipoFile tipo, bool piuRun)
{
    const int proprie = tipo == TipoFile::Velocita ? riepilogo_velocita::kColonne : riepilogo_archi::kColonne;
    if (piuRun || righe.empty() || riepilogo.numeroColonne() <= proprie)
        return std::nullopt;
    Griglia copia = riepilogo;
    copia.aggiungiColonna();
    const int colonna = copia.numeroColonne() - 1;
    copia.impostaIntestazione(colonna, "Nome");
    const int quante = std::min(copia.numeroRighe(), static_cast<int>(righe.size()));
    for (int r = 0; r < quante; ++r)
        copia.impostaCella(colonna, r, EtichettaRiga(righe[static_cast<std::size_t>(r)]));
    return copia;
}

} // namespace marvento
