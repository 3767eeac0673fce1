// The core on large generated files: the import alone (file to both grids) and the export alone
// (both grids to their tab-delimited files). Sizes in megabytes as genera.py names them; a missing file
// skips its case. MARVENTO_BENCH_DATA in the environment overrides the folder.
#include "ingresso/Importazione.h"
#include "lettori/ImportaArchi.h"
#include "lettori/ImportaVelocita.h"
#include "modello/Griglia.h"
#include "testo/ListaRighe.h"
#include "testo/Testo.h"
#include "uscite/Esportazione.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

using namespace marvento;

std::string File(const std::string& tipo, std::int64_t megabyte)
{
    const char* cartella = std::getenv("MARVENTO_BENCH_DATA");
    return std::string(cartella ? cartella : MARVENTO_BENCH_DATA) + "/" + tipo + "-" +
           std::to_string(megabyte) + "." + tipo;
}

using Importatore = Griglie (*)(ListaRighe, char, const OpzioniRun&);

// Hands the memory freed so far back to the system.
void RestituisciMemoria()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void Importa(benchmark::State& stato, const std::string& tipo, Importatore importa)
{
    const std::string percorso = File(tipo, stato.range(0));
    if (!std::filesystem::exists(percorso)) {
        stato.SkipWithError(("manca " + percorso + ": bench/run.sh lo genera").c_str());
        return;
    }
    // Each import as a fresh process makes it: into memory the system has just handed over, and
    // without the freeing afterwards (marvento-cli ends without freeing; the window frees a grid
    // when the next import replaces it). Freeing the grids, and handing their memory back, are left
    // out of the clock: otherwise a size whose freed memory the allocator happened to keep would
    // import into pages already there, and the sizes would not compare.
    for (auto _ : stato) {
        auto righe = std::make_unique<ListaRighe>(CaricaRighe(percorso));
        auto griglie = std::make_unique<Griglie>(importa(std::move(*righe), ',', OpzioniRun{}));
        benchmark::DoNotOptimize(griglie->tabella.numeroRighe());
        stato.PauseTiming();
        griglie.reset();
        righe.reset();
        RestituisciMemoria();
        stato.ResumeTiming();
    }
    stato.SetBytesProcessed(static_cast<std::int64_t>(stato.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(percorso)));
}

void Esporta(benchmark::State& stato, const std::string& tipo, Importatore importa)
{
    const std::string percorso = File(tipo, stato.range(0));
    if (!std::filesystem::exists(percorso)) {
        stato.SkipWithError(("manca " + percorso + ": bench/run.sh lo genera").c_str());
        return;
    }
    const Griglie griglie = importa(CaricaRighe(percorso), ',', OpzioniRun{});
    const Griglia& tabella = griglie.tabella;
    const Griglia& riepilogo = griglie.riepilogo;
    // Both files written as the command-line tool writes them, next to the data.
    const std::string dettaglio = percorso + ".dettaglio.txt";
    const std::string sommario = percorso + ".riepilogo.txt";
    // Each time into new files: the previous ones are removed with the clock stopped. Replacing
    // them would time the file system too, which frees the old blocks (and, mounted with discard,
    // waits for the device), the more so the sooner the file is replaced after it was written.
    for (auto _ : stato) {
        stato.PauseTiming();
        std::filesystem::remove(dettaglio);
        std::filesystem::remove(sommario);
        stato.ResumeTiming();
        ScriviTabulato(tabella, dettaglio);
        ScriviTabulato(riepilogo, sommario);
    }
    stato.SetBytesProcessed(static_cast<std::int64_t>(stato.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(dettaglio) +
                                                      std::filesystem::file_size(sommario)));
    std::filesystem::remove(dettaglio);
    std::filesystem::remove(sommario);
}

void ImportaMes(benchmark::State& stato)
{
    Importa(stato, "mes", static_cast<Importatore>(ImportaVelocita));
}
void ImportaRsz(benchmark::State& stato)
{
    Importa(stato, "rsz", static_cast<Importatore>(ImportaArchi));
}
void EsportaMes(benchmark::State& stato)
{
    Esporta(stato, "mes", static_cast<Importatore>(ImportaVelocita));
}
void EsportaRsz(benchmark::State& stato)
{
    Esporta(stato, "rsz", static_cast<Importatore>(ImportaArchi));
}

// The export of a pooled table: ten 10 MB runs of the .mes read into one (run-mes/, which bench/run.sh
// writes), its detail written; Arg(1) writes a copy of it, its places laid out afresh.
void EsportaRunMes(benchmark::State& stato)
{
    const char* cartella = std::getenv("MARVENTO_BENCH_DATA");
    std::vector<std::string> percorsi;
    for (int i = 1; i <= 10; ++i) {
        char nome[32];
        std::snprintf(nome, sizeof nome, "/run-mes/scenario_%02d.mes", i);
        percorsi.push_back(std::string(cartella ? cartella : MARVENTO_BENCH_DATA) + nome);
    }
    if (!std::filesystem::exists(percorsi.back())) {
        stato.SkipWithError(("manca " + percorsi.back() + ": bench/run.sh lo genera").c_str());
        return;
    }
    Griglie griglie = ImportaFile(percorsi, TipoFile::Velocita, ',', OpzioniRun{});
    if (stato.range(0) == 1) {
        Griglia copia = griglie.tabella;
        griglie.tabella = std::move(copia);
    }
    const std::string dettaglio = percorsi.front() + ".dettaglio.txt";
    for (auto _ : stato) {
        stato.PauseTiming();
        std::filesystem::remove(dettaglio);
        stato.ResumeTiming();
        ScriviTabulato(griglie.tabella, dettaglio);
    }
    std::filesystem::remove(dettaglio);
}

} // namespace

BENCHMARK(EsportaRunMes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ImportaMes)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ImportaRsz)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EsportaMes)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EsportaRsz)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
