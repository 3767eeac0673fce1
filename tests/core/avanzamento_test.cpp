// The progress of long work and its cancellation: reported in order up to the end, and a cancel
// that stops an import or an export leaving nothing behind.
#include "ingresso/Importazione.h"
#include "modello/Griglia.h"
#include "testo/Avanzamento.h"
#include "uscite/CartellaExcel.h"
#include "uscite/Esportazione.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace marvento {
namespace {

namespace fs = std::filesystem;

// Records every share reported; cancels once one reaches soglia.
class Registro final : public Avanzamento
{
  public:
    // The default threshold of 2.0 is above any share in [0, 1], so a default Registro never
    // cancels by itself.
    explicit Registro(double soglia = 2.0) : soglia_(soglia) {}
    void avanza(double frazione) override
    {
        // Shares may come from several reading threads at once, so the vector is appended only
        // under the lock.
        const std::lock_guard<std::mutex> chiave(mutex_);
        frazioni.push_back(frazione);
        if (frazione >= soglia_)
            annullato_ = true;
    }
    // The flag is atomic so that the work can read it while avanza or annulla sets it from another
    // thread.
    bool annullato() const override { return annullato_.load(); }
    // annulla lets a test cancel at a moment it chooses, such as inside a writer callback,
    // whatever the threshold.
    void annulla() { annullato_ = true; }

    // frazioni is read by the tests only after the work has returned or thrown.
    std::vector<double> frazioni;

  private:
    double soglia_;
    std::atomic<bool> annullato_{false};
    std::mutex mutex_;
};

// The text is a speed measurement file with CRLF line endings: one header line per measure, a
// column row, two ";" lines, then a row per interval and measure. seme shifts the vehicle counts
// so that runs differ. For example, m = 1, i = 0 and seme = 0 give "1;0;60;11;40.5;", because 10 +
// (0 + 1 + 0) % 7 = 11 and 40 + 0 % 50 = 40.
std::string MesGrande(int misure, int intervalli, int seme)
{
    std::string testo;
    for (int m = 1; m <= misure; ++m)
        testo += "Misura     " + std::to_string(m) + ": Sezione(i) di rilievo " + std::to_string(m) + "\r\n";
    testo += "Misura;da;a;Veicoli;Vel;\r\n;\r\n;\r\n";
    for (int i = 0; i < intervalli; ++i)
        for (int m = 1; m <= misure; ++m)
            testo += std::to_string(m) + ";" + std::to_string(i * 60) + ";" + std::to_string(i * 60 + 60) +
                     ";" + std::to_string(10 + (i + m + seme) % 7) + ";" + std::to_string(40 + (i * m) % 50) +
                     ".5;\r\n";
    return testo;
}

class AvanzamentoLavoro : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The seed and the test name keep each test's folder separate. remove_all then clears
        // anything left by an earlier run.
        cartella =
            fs::temp_directory_path() /
            ("marvento-avanzamento-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(cartella);
        fs::create_directories(cartella);
    }
    void TearDown() override { fs::remove_all(cartella); }

    std::string Scrivi(const std::string& nome, const std::string& testo)
    {
        const fs::path percorso = cartella / nome;
        // Binary mode writes the "\r\n" endings byte for byte.
        std::ofstream(percorso, std::ios::binary) << testo;
        return percorso.string();
    }
    std::vector<std::string> Contenuto() const
    {
        std::vector<std::string> nomi;
        for (const auto& voce : fs::directory_iterator(cartella))
            nomi.push_back(voce.path().filename().string());
        // Sorting makes the listing independent of directory order, so it can be compared with a
        // fixed vector.
        std::sort(nomi.begin(), nomi.end());
        return nomi;
    }

    fs::path cartella;
};

TEST_F(AvanzamentoLavoro, UnImportazioneRiferisceInOrdineFinoAllaFine)
{
    // One file, and three runs of one scenario read two at a time.
    const std::vector<std::vector<std::string>> casi = {{Scrivi("uno.mes", MesGrande(50, 400, 0))},
                                                        {Scrivi("s_1.mes", MesGrande(50, 200, 1)),
                                                         Scrivi("s_2.mes", MesGrande(50, 200, 2)),
                                                         Scrivi("s_3.mes", MesGrande(50, 200, 3))}};
    for (const auto& file : casi) {
        SCOPED_TRACE(file.size());
        Registro registro;
        {
            // The inner block ends attivo before the checks. The final ImportaFile call below
            // therefore runs with no sink.
            const AvanzamentoAttivo attivo(registro);
            ImportaFile(file, TipoFile::Velocita, ',');
        }
        ASSERT_GT(registro.frazioni.size(), 3u);
        EXPECT_EQ(registro.frazioni.back(), 1.0);
        for (double f : registro.frazioni)
            EXPECT_TRUE(f >= 0.0 && f <= 1.0) << f;
        if (file.size() == 1) { // one thread reports: never backwards
            EXPECT_TRUE(std::is_sorted(registro.frazioni.begin(), registro.frazioni.end()));
        }
    }
    // Without a sink, nothing is reported and nothing fails.
    EXPECT_NO_THROW(ImportaFile(casi[0], TipoFile::Velocita, ','));
}

TEST_F(AvanzamentoLavoro, UnAnnullamentoFermaImportazioneEDaAnnullatoNonUnErroreDelFile)
{
    const std::vector<std::string> file = {Scrivi("s_1.mes", MesGrande(50, 300, 1)),
                                           Scrivi("s_2.mes", MesGrande(50, 300, 2)),
                                           Scrivi("s_3.mes", MesGrande(50, 300, 3))};
    // The same 0.3 threshold is used for one file and then for three, so both import paths are
    // cancelled midway.
    for (const std::vector<std::string>& percorsi : {std::vector<std::string>{file[0]}, file}) {
        Registro registro(0.3);
        const AvanzamentoAttivo attivo(registro);
        try {
            ImportaFile(percorsi, TipoFile::Velocita, ',');
            ADD_FAILURE() << "not cancelled";
        } catch (const Annullato& annullato) {
            EXPECT_TRUE(EAnnullato(annullato));
        }
        // A last share below 1.0 shows the import stopped before its end.
        EXPECT_LT(registro.frazioni.back(), 1.0);
    }
}

TEST_F(AvanzamentoLavoro, UnSalvataggioAnnullatoLasciaIlVecchioFileESoloQuello)
{
    // 300 measures × 800 intervals gives 240 000 rows, so the writers still have work left when a
    // threshold is reached.
    const Griglie griglie =
        ImportaFile({Scrivi("grande.mes", MesGrande(300, 800, 0))}, TipoFile::Velocita, ',');
    for (const char* nome : {"tabella.txt", "tabella.xlsx"}) {
        SCOPED_TRACE(nome);
        const std::string percorso = Scrivi(nome, "vecchio");
        // A threshold of 0.0 cancels on the first share reported, and 0.3 cancels partway through.
        std::vector<double> soglie = {0.0, 0.3};
#ifdef __linux__
        if (fs::path(nome).extension() == ".xlsx")
            soglie.push_back(0.75); // while the library packs the workbook
#endif
        for (const double soglia : soglie) {
            Registro registro(soglia);
            const AvanzamentoAttivo attivo(registro);
            EXPECT_THROW(fs::path(nome).extension() == ".xlsx"
                             ? ScriviCartellaExcel({{"Tabella", griglie.tabella}}, percorso, ',')
                             : ScriviTabulato(griglie.tabella, percorso),
                         Annullato);
            std::ifstream letto(percorso, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(letto), {}), "vecchio");
        }
        fs::remove(percorso);
        // Once the target is removed, only the source remains, so the cancelled writes left no
        // temporary file.
        EXPECT_EQ(Contenuto(), std::vector<std::string>{"grande.mes"});
    }
    // A cancel that comes once the last share was reported, while the writer finishes the file
    // without reporting (as the workbook library packs its zip), still keeps the old file.
    const std::string percorso = Scrivi("tabella.xlsx", "vecchio");
    // The default threshold never fires, so the only cancel is the one made inside the callback.
    Registro registro;
    const AvanzamentoAttivo attivo(registro);
    // The callback writes "nuovo" to the temporary path it is given and then cancels. The old
    // target must still survive.
    EXPECT_THROW(ScriviFileTramite(percorso,
                                   [&](const std::string& temporaneo) {
                                       std::ofstream(temporaneo, std::ios::binary) << "nuovo";
                                       registro.annulla();
                                   }),
                 Annullato);
    std::ifstream letto(percorso, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(letto), {}), "vecchio");
    // Apart from the source, only the untouched target remains, and the temporary holding "nuovo"
    // is gone.
    EXPECT_EQ(Contenuto(), (std::vector<std::string>{"grande.mes", "tabella.xlsx"}));
}

} // namespace
} // namespace marvento
