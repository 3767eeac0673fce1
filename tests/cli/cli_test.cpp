// marvento-cli end to end: exit statuses, the last line on stderr, and exported bytes identical to
// the export of the same grids imported through the core.
#include "../core/RigheGriglia.h"
#include "analisi/CorreggiTempi.h"
#include "ingresso/Importazione.h"
#include "lettori/ImportaArchi.h"
#include "lettori/ImportaVelocita.h"
#include "lettori/ScansioneLista.h"
#include "modello/Griglia.h"
#include "testo/Errore.h"
#include "testo/Testo.h"
#include "uscite/Esportazione.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLibraryInfo>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace fs = std::filesystem;
using namespace marvento;

namespace {

const std::string kEsempioMes = MARVENTO_EXAMPLES_DIR "/esempio.mes";
const std::string kEsempioRsz = MARVENTO_EXAMPLES_DIR "/esempio.rsz";

std::string Leggi(const fs::path& percorso)
{
    std::ifstream file(percorso, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string UltimaRiga(const std::string& testo)
{
    std::string t = testo;
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r'))
        t.pop_back();
    return t.substr(t.find_last_of('\n') == std::string::npos ? 0 : t.find_last_of('\n') + 1);
}

struct Esito
{
    int uscita = -1;
    std::string out;
    std::string err;
};

class Cli : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        cartella_ = fs::temp_directory_path() / (std::string("marvento_cli_") + info->name());
        fs::remove_all(cartella_);
        fs::create_directories(cartella_);
    }
    void TearDown() override { fs::remove_all(cartella_); }

    fs::path Percorso(const std::string& nome) const { return cartella_ / nome; }

    fs::path Scrivi(const std::string& nome, const std::string& byte) const
    {
        std::ofstream(Percorso(nome), std::ios::binary) << byte;
        return Percorso(nome);
    }

    // Runs the tool through the shell; ambiente is prefixed to the command (VAR=value ..., cd DIR &&).
    // Standard output goes to uscita when given, and is then not read back.
    Esito Esegui(const std::string& argomenti, const std::string& ambiente = "", const fs::path& uscita = {},
                 const fs::path& programma = MARVENTO_CLI) const
    {
        const fs::path out = uscita.empty() ? Percorso("stdout.txt") : uscita;
        const fs::path err = Percorso("stderr.txt");
        const std::string comando = ambiente + " \"" + programma.string() + "\" " + argomenti + " >\"" +
                                    out.string() + "\" 2>\"" + err.string() + "\"";
        const int stato = std::system(comando.c_str());
        Esito e;
#ifdef _WIN32
        e.uscita = stato;
#else
        e.uscita = WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
#endif
        if (uscita.empty())
            e.out = Leggi(out);
        e.err = Leggi(err);
        return e;
    }

  private:
    fs::path cartella_;
};

std::string Q(const fs::path& percorso)
{
    return "\"" + percorso.string() + "\"";
}

struct Esportazioni
{
    std::string dettaglio;
    std::string riepilogo;
};

// What the window would save for the file: the core import on fresh grids, then the export.
Esportazioni AttesoDalNucleo(const std::string& file, char separatore,
                             const std::function<void(Griglia&)>& dopo = nullptr)
{
    Griglia tabella;
    Griglia riepilogo;
    const ListaRighe righe = CaricaRighe(file);
    if (file.size() > 4 && file.substr(file.size() - 4) == ".rsz")
        Dividi(ImportaArchi(righe, separatore), tabella, riepilogo);
    else
        Dividi(ImportaVelocita(righe, separatore), tabella, riepilogo);
    if (dopo)
        dopo(riepilogo);
    return {TestoTabulato(tabella), TestoTabulato(riepilogo)};
}

// Both outputs, byte for byte, with either separator and the options in any order.
TEST_F(Cli, MesEsportaGliStessiByteDellaFinestra)
{
    struct Caso
    {
        char separatore;
        std::string argomenti;
        std::string ambiente;
    };
    const std::string d = Q(Percorso("dettaglio.txt"));
    const std::string s = Q(Percorso("riepilogo.txt"));
    const Caso casi[] = {
        {',', "mes " + Q(kEsempioMes) + " --detail " + d + " --summary " + s + " --decimal-separator ,", ""},
        {'.', "mes --summary " + s + " --decimal-separator . " + Q(kEsempioMes) + " --detail " + d, ""},
#ifndef _WIN32
        // Without the option the locale decides.
        {',', "mes " + Q(kEsempioMes) + " --detail " + d + " --summary " + s, "LC_ALL=it_IT.UTF-8"},
        {'.', "mes " + Q(kEsempioMes) + " --detail " + d + " --summary " + s, "LC_ALL=C"},
#endif
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.argomenti + " " + caso.ambiente);
        const Esito e = Esegui(caso.argomenti, caso.ambiente);
        EXPECT_EQ(e.uscita, 0) << e.err;
        EXPECT_EQ(e.err, "");
        EXPECT_EQ(e.out, "");
        const Esportazioni atteso = AttesoDalNucleo(kEsempioMes, caso.separatore);
        EXPECT_EQ(Leggi(Percorso("dettaglio.txt")), atteso.dettaglio);
        EXPECT_EQ(Leggi(Percorso("riepilogo.txt")), atteso.riepilogo);
        fs::remove(Percorso("dettaglio.txt"));
        fs::remove(Percorso("riepilogo.txt"));
    }
}

TEST_F(Cli, MesSenzaUsciteStampaIlRiepilogoAllineato)
{
    const Esito e = Esegui("mes " + Q(kEsempioMes) + " --decimal-separator ,");
    EXPECT_EQ(e.uscita, 0) << e.err;
    EXPECT_EQ(e.err, "");
    // 520 vehicles of measurement 1 at a weighted 83.6227 km/h, and so on, over 8 intervals of 300 s.
    EXPECT_EQ(e.out, "Misura  Veicoli  Vel [km/h]  Inervallo sim. [s]  Sezione\n"
                     "     1      520      83,623            2400,000   1\n"
                     "     2      475      57,336            2400,000   2\n"
                     "     3      259      44,664            2400,000   5\n");
}

// A failure: the error box's text as the last line on stderr, status 1, no output file.
TEST_F(Cli, ErroriUscitaUnoENessunFileScritto)
{
    const fs::path troncato =
        Scrivi("troncato.mes", "Misura 1: Sezione(i) di rilievo 1\r\nMisura 2: x\r\n"
                               "Misura;da;a;Veicoli;Vel;\r\n-\r\n-\r\n1;0;300;4;50.0;\r\n");
    const fs::path mancante = Percorso("non-esiste.mes");
    const fs::path nessunaCartella = Percorso("manca") / "d.txt";
    struct Caso
    {
        std::string argomenti;
        std::string ultimaRiga;
    };
    const Caso casi[] = {
        {"mes " + Q(troncato), "List index out of bounds (6)"},
        {"mes " + Q(mancante),
         TestoBoxErrore("Cannot open file \"" + mancante.string() + "\". No such file or directory")},
        {"mes " + Q(Scrivi("vuoto.mes", "")),
         "Il file non contiene la riga di intestazione delle colonne (una riga che inizia con \"Misura;\"): "
         "non e' un file di velocita' sezioni."},
        {"mes " + Q(kEsempioMes) + " --detail " + Q(nessunaCartella),
         TestoBoxErrore("Cannot create file \"" + nessunaCartella.string() +
                        "\". No such file or directory")},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.argomenti);
        const Esito e =
            Esegui(caso.argomenti + " --summary " + Q(Percorso("r.txt")) + " --decimal-separator ,");
        EXPECT_EQ(e.uscita, 1);
        EXPECT_EQ(UltimaRiga(e.err), caso.ultimaRiga);
        EXPECT_EQ(e.out, "");
        EXPECT_FALSE(fs::exists(Percorso("r.txt")));
    }
}

TEST_F(Cli, UsoSbagliatoUscitaDue)
{
    const std::string esempio = Q(kEsempioMes);
    for (const std::string& argomenti :
         {std::string(""), std::string("velocita ") + esempio, std::string("mes"),
          "mes " + esempio + " --confidence 1", "mes " + esempio + " --decimal-separator \";\"",
          "mes " + esempio + " --sconosciuta", "mes " + esempio + " --detail",
          "rsz " + Q(kEsempioRsz) + " --real-lengths 1 --real-lengths 2"}) {
        SCOPED_TRACE(argomenti);
        const Esito e = Esegui(argomenti);
        EXPECT_EQ(e.uscita, 2);
        EXPECT_NE(e.err.find("marvento-cli"), std::string::npos) << e.err; // the usage text
        EXPECT_EQ(e.out, "");
    }
    // --help-all, which Qt's own help option brings, shows the same help.
    for (const auto& [argomenti, testo] :
         {std::pair{"--help", "rsz"}, std::pair{"mes --help", "--detail"},
          std::pair{"rsz --help", "--real-lengths"}, std::pair{"mes --help-all", "--detail"}}) {
        SCOPED_TRACE(argomenti);
        const Esito e = Esegui(argomenti);
        EXPECT_EQ(e.uscita, 0);
        EXPECT_NE(e.out.find(testo), std::string::npos) << e.out;
    }
    const Esito versione = Esegui("--version");
    EXPECT_EQ(versione.uscita, 0);
    EXPECT_EQ(versione.out.rfind("marvento-cli ", 0), 0u) << versione.out;
}

// Real lengths go into summary column 4 row by row; the rows without one are reported in one line
// and the run goes on to write the corrected summary.
TEST_F(Cli, RszConLunghezzeReali)
{
    if (!fs::exists(kEsempioRsz))
        GTEST_SKIP() << "no example .rsz";
    for (const char separatore : {',', '.'}) {
        SCOPED_TRACE(separatore);
        const std::string lunghezze = separatore == ',' ? "600;;95,5" : "600;;95.5";
        const Esito e = Esegui("rsz --real-lengths \"" + lunghezze + "\" " + Q(kEsempioRsz) + " --summary " +
                               Q(Percorso("r.txt")) + " --detail " + Q(Percorso("d.txt")) +
                               " --decimal-separator " + separatore);
        EXPECT_EQ(e.uscita, 0) << e.err;
        EXPECT_EQ(e.err, "Manca la lunghezza della sezione 2\n");
        const Esportazioni atteso = AttesoDalNucleo(kEsempioRsz, separatore, [&](Griglia& riepilogo) {
            riepilogo.impostaCella(4, 0, "600");
            riepilogo.impostaCella(4, 2, separatore == ',' ? "95,5" : "95.5");
            CorreggiTempi(riepilogo, separatore, [](const std::string&) {});
        });
        EXPECT_EQ(Leggi(Percorso("r.txt")), atteso.riepilogo);
        EXPECT_EQ(Leggi(Percorso("d.txt")), atteso.dettaglio);
        EXPECT_NE(atteso.riepilogo.find(separatore == ',' ? "\t59,519\r\n" : "\t59.519\r\n"),
                  std::string::npos);
    }

    // Every row without a length in one line.
    const Esito nessuna = Esegui("rsz " + Q(kEsempioRsz) + " --real-lengths \";;\"");
    EXPECT_EQ(nessuna.uscita, 0) << nessuna.err;
    EXPECT_EQ(nessuna.err, "Manca la lunghezza della sezione 1, 2, 3\n");

    // Runs and result lists name the sections by their own number and name; one file keeps the rows'
    // positions.
    const Esito lista =
        Esegui("rsz " + Q(MARVENTO_EXAMPLES_DIR "/esempio-tempi.att") + " --real-lengths \";600;\"");
    EXPECT_EQ(lista.uscita, 0) << lista.err;
    EXPECT_EQ(lista.err, "Manca la lunghezza della sezione 1 Via Roma: nord @ centro; 7 Rampa Castellana\n");
    const Esito run = Esegui("rsz " + Q(kEsempioRsz) + " " + Q(kEsempioRsz) + " --real-lengths \";600;\"");
    EXPECT_EQ(run.uscita, 0) << run.err;
    EXPECT_EQ(run.err, "Manca la lunghezza della sezione 1 Via Roma NB; 3 Rampa Castellana\n");

    const Esito troppe = Esegui("rsz " + Q(kEsempioRsz) + " --real-lengths \"1;2;3;4\"");
    EXPECT_EQ(troppe.uscita, 1);
    EXPECT_EQ(UltimaRiga(troppe.err), "Lunghezze reali indicate: 4, ma il file ha 3 sezioni.");
}

// Qt's own words in the help and in its parser's messages (the usage line, the section titles, the
// help and version options, an unknown option) come from its Italian catalogue.
TEST_F(Cli, AiutoInItaliano)
{
    const QString traduzioni = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFileInfo::exists(traduzioni + QStringLiteral("/qtbase_it.qm")))
        GTEST_SKIP() << "Qt's Italian catalogue qtbase_it.qm is not in " << traduzioni.toStdString()
                     << " (Debian package qt6-translations-l10n): the help keeps Qt's English words";
    for (const char* argomenti : {"--help", "mes --help", "rsz --help", "runs --help", "chart --help"}) {
        SCOPED_TRACE(argomenti);
        const Esito e = Esegui(argomenti);
        EXPECT_EQ(e.uscita, 0);
        for (const char* inglese : {"Usage", "Options", "Arguments", "Displays", "[options]", "help-all"})
            EXPECT_EQ(e.out.find(inglese), std::string::npos) << inglese << " in:\n" << e.out;
    }
    const Esito mes = Esegui("mes --help");
    EXPECT_NE(mes.out.find(" mes [opzioni] FILE...\n"), std::string::npos) << mes.out; // the command named
    EXPECT_NE(mes.out.find("\nOpzioni:\n"), std::string::npos) << mes.out;
    const Esito errore = Esegui("mes " + Q(kEsempioMes) + " --sconosciuta");
    EXPECT_EQ(errore.uscita, 2);
    EXPECT_EQ(errore.err.rfind("Opzione sconosciuta 'sconosciuta'.\n", 0), 0u) << errore.err;
}

#ifndef _WIN32
// Command lines as users type them, run in a working folder whose name is not ASCII, holding the
// examples and a subfolder: the exit status, what came on stdout, and the files written there.
TEST_F(Cli, RigheDiComando)
{
    struct Caso
    {
        std::string argomenti;
        int uscita;
        const char* inizioOut; // null: not checked
        std::vector<std::string> scritti;
    };
    const char* mes = "Misura  Veicoli";
    const Caso casi[] = {
        {"mes --summary=s.txt --decimal-separator=. esempio.mes", 0, "", {"s.txt"}},
        // An option's value is the next argument, whatever it looks like.
        {"mes esempio.mes --decimal-separator , --detail --summary", 0, "", {"--summary"}},
        {"mes esempio.mes --decimal-separator , --", 0, mes, {}},
        {"mes --decimal-separator , -- esempio.mes", 0, mes, {}},
        {"mes sotto/../esempio.mes --decimal-separator , --detail sotto/d.txt", 0, "", {"sotto/d.txt"}},
        {"rsz esempio.rsz --real-lengths= --decimal-separator .", 0, "Sezione  Lunghezza", {}},
        {"mes esempio.mes --decimal-separator , --detail ./d.txt --summary d.txt", 2, "", {}},
        {"mes esempio.mes --decimal-separator , --Detail d.txt", 2, "", {}},
        {"mes esempio.mes --decimal-separator , --detail d.txt --real-lengths 1", 2, "", {}},
        {"mes esempio.mes --decimal-separator , --detail d.txt -h", 0, nullptr, {}},
        {"mes manca.mes --decimal-separator , --summary s.txt", 1, "", {}},
    };
    const fs::path lavoro = Percorso("citt\xC3\xA0");
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.argomenti);
        fs::remove_all(lavoro);
        fs::create_directories(lavoro / "sotto");
        for (const char* esempio : {"esempio.mes", "esempio.rsz"})
            fs::copy_file(fs::path(MARVENTO_EXAMPLES_DIR) / esempio, lavoro / esempio);
        const Esito e = Esegui(caso.argomenti, "cd " + Q(lavoro) + " &&");
        EXPECT_EQ(e.uscita, caso.uscita) << e.err;
        if (caso.inizioOut != nullptr) {
            EXPECT_EQ(e.out.rfind(caso.inizioOut, 0), 0u) << e.out;
            EXPECT_EQ(e.out.empty(), *caso.inizioOut == '\0') << e.out;
        }
        std::vector<std::string> scritti;
        for (const auto& voce : fs::recursive_directory_iterator(lavoro)) {
            const std::string nome = fs::relative(voce.path(), lavoro).generic_string();
            if (voce.is_regular_file() && nome != "esempio.mes" && nome != "esempio.rsz")
                scritti.push_back(nome);
        }
        EXPECT_EQ(scritti, caso.scritti);
    }
}
#endif

#ifdef __linux__
// A table that cannot reach stdout (here a full device) is a failure, not a success.
TEST_F(Cli, StdoutNonScrivibileEUnErrore)
{
    const std::string esempio = Q(kEsempioMes);
    for (const std::string& argomenti :
         {"mes " + esempio, "rsz " + Q(kEsempioRsz),
          "runs " + esempio + " " + Q(Scrivi("due.mes", Leggi(kEsempioMes)))}) {
        SCOPED_TRACE(argomenti);
        const Esito e = Esegui(argomenti + " --decimal-separator ,", "", "/dev/full");
        EXPECT_EQ(e.uscita, 1);
        EXPECT_EQ(UltimaRiga(e.err), "Stream write error.");
    }
}
#endif

#ifdef __linux__
// The import commands in their plain form run without Qt, and give the same files, output, messages
// and exit status as when Qt reads them; every other form is left to Qt. A copy of the program
// without its modules runs each line without Qt or fails naming the module; the same line with an
// option only Qt's reading takes (--confidence at its default) runs with Qt.
TEST_F(Cli, LeFormeSempliciSenzaQtDannoCioCheDaQt)
{
    const fs::path solo = Percorso("solo") / "marvento-cli";
    fs::create_directories(solo.parent_path());
    fs::copy_file(MARVENTO_CLI, solo);
    const fs::path lavoro = Percorso("lavoro");
    fs::create_directories(lavoro / "sotto");
    for (const char* nome : {"esempio.mes", "esempio.rsz", "esempio-tempi.att"})
        fs::copy_file(fs::path(MARVENTO_EXAMPLES_DIR) / nome, lavoro / nome);
    fs::copy_file(lavoro / "esempio.mes", lavoro / "sotto" / "esempio.mes");
    fs::copy_file(lavoro / "esempio.mes", lavoro / "citt\xC3\xA0.mes");
    // One run of a list of speeds, whose summary gets the rows' names; a list of the simulator's means,
    // which the tool notes on stderr.
    std::istringstream velocita(Leggi(MARVENTO_EXAMPLES_DIR "/esempio-velocita.att"));
    std::string uno;
    for (std::string riga; std::getline(velocita, riga);)
        if (riga.empty() || riga[0] < '0' || riga[0] > '9' || riga.rfind("1;", 0) == 0)
            uno += riga + "\n";
    std::ofstream(lavoro / "uno.att", std::ios::binary) << uno;
    std::ofstream(lavoro / "medie.att", std::ios::binary)
        << "$VISION\n$DATACOLLECTIONMEASUREMENTEVALUATION:SIMRUN;TIMEINT;DATACOLLECTIONMEASUREMENT;VEHS(ALL);"
           "SPEEDAVGARITH(ALL)\nAVG;0-900;8;30;42.00\n";
    const std::set<std::string> ingressi = {"esempio.mes",     "esempio.rsz", "esempio-tempi.att",
                                            "uno.att",         "medie.att",   "sotto/esempio.mes",
                                            "citt\xC3\xA0.mes"};
    // The files a line wrote, with their bytes; removed for the next line.
    const auto scritti = [&] {
        std::vector<std::pair<std::string, std::string>> trovati;
        for (const auto& voce : fs::recursive_directory_iterator(lavoro)) {
            const std::string nome = fs::relative(voce.path(), lavoro).generic_string();
            if (!voce.is_regular_file() || ingressi.count(nome) > 0)
                continue;
            trovati.emplace_back(nome, Leggi(voce.path()));
            fs::remove(voce.path());
        }
        std::sort(trovati.begin(), trovati.end());
        return trovati;
    };
    struct Caso
    {
        std::string argomenti;
        bool senzaQt;
    };
    const std::string sep = " --decimal-separator ,";
    const Caso casi[] = {
        {"mes esempio.mes --detail d.txt --summary s.txt" + sep, true},
        {"rsz --summary=s.txt esempio.rsz --decimal-separator=.", true},
        {"rsz esempio-tempi.att --detail d.txt --summary s.txt" + sep, true},
        {"mes uno.att --summary s.txt" + sep, true},
        {"mes medie.att --detail d.txt --summary s.txt --decimal-separator .", true},
        {"mes esempio.mes sotto/esempio.mes --detail d.txt --summary s.txt" + sep, true}, // two runs
        {"mes esempio.mes --detail --summary" + sep, true}, // the value is the next argument
        {"mes sotto/esempio.mes --detail sotto/d.txt" + sep, true},
        {"mes manca.mes --summary s.txt" + sep, true},
        {"rsz esempio.mes --summary s.txt" + sep, true},
        {"mes esempio.mes --detail d.txt --summary nessuna/s.txt" + sep, true}, // nothing written
        {"mes esempio.mes --detail ./d.txt" + sep, false},
        {"mes esempio.mes --detail d.txt --summary d.txt" + sep, false},
        {"mes esempio.mes --detail d.xlsx" + sep, false},
        {"mes esempio.mes --detail d.txt", false}, // the locale's separator
        {"mes esempio.mes" + sep, false},          // the summary printed
        {"mes esempio.mes --detail d.txt -v" + sep, false},
        {"mes citt\xC3\xA0.mes --detail d.txt" + sep, false},
    };
    const std::string qui = "cd " + Q(lavoro) + " &&";
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.argomenti);
        const Esito senzaQt = Esegui(caso.argomenti, qui, {}, solo);
        const auto scrittiSenzaQt = scritti();
        if (!caso.senzaQt) {
            EXPECT_EQ(senzaQt.uscita, 1);
            EXPECT_NE(UltimaRiga(senzaQt.err).find("marvento-cli-qt"), std::string::npos) << senzaQt.err;
            EXPECT_TRUE(scrittiSenzaQt.empty());
            continue;
        }
        const Esito conQt = Esegui(caso.argomenti + " --confidence 0.95", qui);
        EXPECT_EQ(senzaQt.uscita, conQt.uscita) << conQt.err;
        EXPECT_EQ(senzaQt.out, conQt.out);
        EXPECT_EQ(senzaQt.err, conQt.err);
        EXPECT_EQ(scrittiSenzaQt, scritti());
    }
}
#endif

} // namespace

namespace {

// Several runs: the same two tables as the window's, the chart with a line per run, and a set that
// does not go together refused with nothing written.
TEST_F(Cli, PiuRunDannoLeTabelleDellaFinestraOppureNienteSeNonVannoInsieme)
{
    std::string altro = Leggi(kEsempioRsz);
    altro.replace(altro.find("  48.2;  35"), 11, "  58.2;  25");
    const fs::path primo = Scrivi("rete_01.rsz", Leggi(kEsempioRsz));
    const fs::path secondo = Scrivi("rete_02.rsz", altro);
    const std::string d = Q(Percorso("d.txt"));
    const std::string s = Q(Percorso("s.txt"));

    const Esito e = Esegui("rsz " + Q(primo) + " " + Q(secondo) + " --detail " + d + " --summary " + s +
                           " --decimal-separator , --real-lengths 1024,6");
    ASSERT_EQ(e.uscita, 0) << e.err;
    Griglie attese = ImportaFile({primo.string(), secondo.string()}, TipoFile::Archi, ',');
    attese.riepilogo.impostaCella(riepilogo_archi::kLunghezzaReale, 0, "1024,6");
    CorreggiTempi(attese.riepilogo, ',', [](const std::string&) {});
    EXPECT_EQ(Leggi(Percorso("d.txt")), TestoTabulato(attese.tabella));
    EXPECT_EQ(Leggi(Percorso("s.txt")), TestoTabulato(attese.riepilogo));
    // (48.2*35 + 50.1*41 + ... + 58.2*25 + 50.1*41 + ...) over both runs, then doubled by the length.
    EXPECT_NE(Leggi(Percorso("s.txt")).find("\t51,420\t230,000\t1024,6\t102,840\t2\t51,433\t"),
              std::string::npos)
        << Leggi(Percorso("s.txt"));

    const Esito grafico = Esegui("chart " + Q(primo) + " " + Q(secondo) +
                                 " --item 1 --parameter \"TdP [s]\" --png " + Q(Percorso("g.png")));
    EXPECT_EQ(grafico.uscita, 0) << grafico.err;
    EXPECT_TRUE(fs::file_size(Percorso("g.png")) > 1000);

    fs::remove(Percorso("d.txt"));
    fs::remove(Percorso("s.txt"));
    const fs::path misure = Scrivi("rete_03.mes", Leggi(kEsempioMes));
    const fs::path unaSezione = Scrivi(
        "rete_04.rsz", "\r\n\r\n\r\n\r\n\r\n\r\n\r\nNum.   1 (A): Distanza  512.3 m\r\n\r\nIntervallo;  "
                       "TdP;#Veic.;\r\n;\r\n;\r\n;\r\n   600;  48.2;  35;\r\n");
    using Caso = std::pair<std::string, std::string>;
    for (const auto& [file, messaggio] :
         {Caso{Q(primo) + " " + Q(misure), "non sono dello stesso tipo"},
          Caso{Q(primo) + " " + Q(unaSezione), "Il numero di sezioni del file \"" + unaSezione.string()},
          Caso{Q(primo) + " " + Q(Percorso("manca.rsz")), "non si puo' importare"}}) {
        SCOPED_TRACE(file);
        const Esito rifiutato = Esegui("rsz " + file + " --detail " + d + " --summary " + s);
        EXPECT_EQ(rifiutato.uscita, 1);
        EXPECT_NE(UltimaRiga(rifiutato.err).find(messaggio), std::string::npos) << rifiutato.err;
        EXPECT_EQ(rifiutato.err.find('\n'), rifiutato.err.size() - 1) << rifiutato.err; // one line
        EXPECT_FALSE(fs::exists(Percorso("d.txt")));
        EXPECT_FALSE(fs::exists(Percorso("s.txt")));
    }
}

// A result list through every command that reads a file: the bytes of the core's import, the
// statistics of its runs, its chart; the other table and a list cut short refused, nothing written.
TEST_F(Cli, ListeDiRisultatiInOgniComando)
{
    const std::string tempi = MARVENTO_EXAMPLES_DIR "/esempio-tempi.att";
    const std::string velocita = MARVENTO_EXAMPLES_DIR "/esempio-velocita.att";
    const std::string d = Q(Percorso("d.txt"));
    const std::string s = Q(Percorso("s.txt"));
    for (const auto& [comando, lista, tipo] :
         {std::tuple{"rsz", tempi, TipoFile::Archi}, std::tuple{"mes", velocita, TipoFile::Velocita}}) {
        SCOPED_TRACE(comando);
        const Esito e = Esegui(std::string(comando) + " " + Q(lista) + " --detail " + d + " --summary " + s +
                               " --decimal-separator ,");
        ASSERT_EQ(e.uscita, 0) << e.err;
        const Griglie attese = ImportaFile(std::vector<std::string>{lista}, tipo, ',');
        EXPECT_EQ(Leggi(Percorso("d.txt")), TestoTabulato(attese.tabella));
        EXPECT_EQ(Leggi(Percorso("s.txt")), TestoTabulato(attese.riepilogo));
    }

    // One run of a list with its harmonic mean speed: not a reader's own layout, so the summary's
    // export names its rows in a last column, as "Salva Riepilogo" does; its detail table stays.
    std::string unRun;
    std::istringstream righe(Leggi(velocita));
    for (std::string riga; std::getline(righe, riga);) {
        // The header, the comments, run 1 and the simulator's aggregates after it: no other run's row.
        const std::string primo = riga.substr(0, riga.find(';'));
        if (primo != "2" && primo != "3")
            unRun += riga + "\n";
    }
    const fs::path lista = Scrivi("un-run.att", unRun);
    const Esito nomi =
        Esegui("mes " + Q(lista) + " --detail " + d + " --summary " + s + " --decimal-separator ,");
    ASSERT_EQ(nomi.uscita, 0) << nomi.err;
    const Griglie unaLista = ImportaFile(std::vector<std::string>{lista.string()}, TipoFile::Velocita, ',');
    const std::optional<Griglia> conNomi =
        RiepilogoConNomi(unaLista.riepilogo, unaLista.righe, TipoFile::Velocita, false);
    ASSERT_TRUE(conNomi);
    EXPECT_EQ(Leggi(Percorso("s.txt")), TestoTabulato(*conNomi));
    EXPECT_NE(Leggi(Percorso("s.txt")).find("\tNome\r\n"), std::string::npos);
    EXPECT_EQ(Leggi(Percorso("d.txt")), TestoTabulato(unaLista.tabella));

    const Esito statistiche = Esegui("runs " + Q(tempi) + " --decimal-separator ,");
    ASSERT_EQ(statistiche.uscita, 0) << statistiche.err;
    EXPECT_NE(statistiche.out.find("Run validi"), std::string::npos) << statistiche.out;
    const Esito grafico =
        Esegui("chart " + Q(tempi) + " --item 2 --parameter \"TdP [s]\" --png " + Q(Percorso("g.png")));
    EXPECT_EQ(grafico.uscita, 0) << grafico.err;
    EXPECT_TRUE(fs::exists(Percorso("g.png")));

    fs::remove(Percorso("d.txt"));
    fs::remove(Percorso("s.txt"));
    std::string tagliata = Leggi(tempi);
    tagliata.resize(tagliata.size() - 20);
    const fs::path corta = Scrivi("tagliata.att", tagliata);
    using Caso = std::pair<std::string, std::string>;
    for (const auto& [argomenti, messaggio] :
         {Caso{"mes " + Q(tempi), "si apre con \"Apri File Archi\" (marvento-cli rsz)"},
          Caso{"rsz " + Q(velocita), "si apre con \"Apri File Velocita'\" (marvento-cli mes)"},
          Caso{"rsz " + Q(corta), "la lista e' tagliata"},
          Caso{"rsz " + Q(tempi) + " " + Q(tempi), "contiene gia' tutti i run"}}) {
        SCOPED_TRACE(argomenti);
        const Esito rifiutato = Esegui(argomenti + " --detail " + d + " --summary " + s);
        EXPECT_EQ(rifiutato.uscita, 1);
        EXPECT_NE(UltimaRiga(rifiutato.err).find(messaggio), std::string::npos) << rifiutato.err;
        EXPECT_FALSE(fs::exists(Percorso("d.txt")));
        EXPECT_FALSE(fs::exists(Percorso("s.txt")));
    }
}

// A list of the simulator's means only, of either table: read as one run from its AVG rows, and every
// command that reads it says so on stderr.
TEST_F(Cli, SoloLeMedieDelSimulatoreDetteDaOgniComando)
{
    const fs::path tempi =
        Scrivi("tempi-medie.att", "$VISION\n$VEHICLETRAVELTIMEMEASUREMENTEVALUATION:SIMRUN;TIMEINT;"
                                  "VEHICLETRAVELTIMEMEASUREMENT;VEHS(ALL);TRAVTM(ALL);DISTTRAV(ALL)\n"
                                  "AVG;0-900;3;12;45.50;500.00\nAVG;900-1800;3;4;49.50;500.00\n");
    const fs::path velocita =
        Scrivi("velocita-medie.att", "$VISION\n$DATACOLLECTIONMEASUREMENTEVALUATION:SIMRUN;TIMEINT;"
                                     "DATACOLLECTIONMEASUREMENT;VEHS(ALL);SPEEDAVGARITH(ALL)\n"
                                     "AVG;0-900;8;30;42.00\n");
    const std::string nota = std::string(kNotaSoloMedie) + ".";
    struct Caso
    {
        std::string argomenti;
        int uscita;
        const char* figura; // in the summary printed
    };
    const Caso casi[] = {
        {"rsz " + Q(tempi), 0, "46.500"}, // (12 * 45.5 + 4 * 49.5) / 16
        {"rsz " + Q(tempi) + " --real-lengths \"600\"", 0, "46.500"},
        {"mes " + Q(velocita), 0, "42.000"},
        {"results " + Q(velocita), 0, "42.000"},
        {"chart " + Q(tempi) + " --item 3 --parameter \"TdP [s]\" --png " + Q(Percorso("g.png")), 0, ""},
        // No statistics over one run: the note tells why.
        {"runs " + Q(tempi), 1, ""},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.argomenti);
        const Esito e = Esegui(caso.argomenti + " --decimal-separator .");
        EXPECT_EQ(e.uscita, caso.uscita) << e.err;
        EXPECT_NE(e.err.find(nota), std::string::npos) << e.err;
        EXPECT_NE(e.out.find(caso.figura), std::string::npos) << e.out;
    }
}

// Lists and field files that would read in part or with a wrong figure: exit 1, the line and the
// cause on the last line of stderr, no output file.
TEST_F(Cli, ListeERilieviDanneggiatiUscitaUnoENessunFile)
{
    const std::string velocita = Leggi(MARVENTO_EXAMPLES_DIR "/esempio-velocita.att");
    const std::string rilievi = Leggi(MARVENTO_EXAMPLES_DIR "/rilievi.csv");
    auto cambia = [](std::string testo, const std::string& da, const std::string& a) {
        const std::size_t p = testo.find(da);
        EXPECT_NE(p, std::string::npos) << da;
        return p == std::string::npos ? testo : testo.replace(p, da.size(), a);
    };
    const std::string run2 = "2;0-900;1017;";
    const std::string riga21 = velocita.substr(
        velocita.find("$DATA"), velocita.find('\n', velocita.find("$DATA")) + 1 - velocita.find("$DATA"));
    const std::string uscite = " --detail " + Q(Percorso("d.txt")) + " --summary " + Q(Percorso("s.txt"));
    using Caso = std::pair<std::string, std::string>;
    for (const auto& [argomenti, messaggio] : {
             Caso{"mes " + Q(Scrivi("indietro.att", cambia(velocita, "1;0-900;1017;", "1;900-0;1017;"))) +
                      uscite,
                  "Alla riga 22 l'intervallo (TIMEINT) \"900-0\" non va avanti"},
             Caso{"mes " + Q(Scrivi("ripetuta.att", cambia(velocita, run2, riga21 + run2))) + uscite,
                  "La riga 34 ripete la riga di intestazione della lista (riga 21)"},
             Caso{"mes " + Q(Scrivi("nul.att", cambia(velocita, run2, std::string(1, '\0') + run2))) + uscite,
                  "La riga 34 della lista contiene un byte NUL"},
             Caso{"validate " + Q(MARVENTO_EXAMPLES_DIR "/esempio-velocita.att") + " --observed " +
                      Q(Scrivi("nul.csv",
                               cambia(rilievi, "1;300;600;66;", std::string("1;300;600;6") + '\0' + "6;"))) +
                      " --summary " + Q(Percorso("s.txt")),
                  "Riga 3 del file dei rilievi: contiene un byte NUL"},
         }) {
        SCOPED_TRACE(argomenti);
        const Esito e = Esegui(argomenti);
        EXPECT_EQ(e.uscita, 1);
        EXPECT_NE(UltimaRiga(e.err).find(messaggio), std::string::npos) << e.err;
        EXPECT_FALSE(fs::exists(Percorso("d.txt")));
        EXPECT_FALSE(fs::exists(Percorso("s.txt")));
    }
}

} // namespace
