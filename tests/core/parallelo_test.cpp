// The fork-join: every part runs once, a fork-join begun inside a part while every processor has one
// runs on that part's thread, and the failure of the lowest part is the one thrown.
#include "testo/Errore.h"
#include "testo/Parallelo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace marvento {
namespace {

TEST(Parallelo, UnLavoroDentroUnaParteCorreSulFiloDiQuellaParteMentreLeAltreLavorano)
{
    constexpr int kParti = 2;
    constexpr int kInterne = 3;
    std::mutex mutex;
    std::vector<std::set<std::thread::id>> fili(kParti);
    std::atomic<int> fatte{0};
    // Every part under way before any begins its inner fork-join, and none ended before they are done.
    std::atomic<int> partite{0};
    std::atomic<int> finite{0};
    const auto aspettaLeAltre = [](std::atomic<int>& arrivate) {
        ++arrivate;
        while (arrivate.load() < kParti)
            std::this_thread::yield();
    };
    InParallelo(kParti, [&](int parte) {
        aspettaLeAltre(partite);
        const std::thread::id filo = std::this_thread::get_id();
        InParallelo(kInterne, [&](int) {
            const std::lock_guard<std::mutex> chiuso(mutex);
            fili[static_cast<std::size_t>(parte)].insert(std::this_thread::get_id());
            ++fatte;
        });
        aspettaLeAltre(finite);
        const std::lock_guard<std::mutex> chiuso(mutex);
        EXPECT_EQ(fili[static_cast<std::size_t>(parte)], std::set<std::thread::id>{filo});
    });
    EXPECT_EQ(fatte.load(), kParti * kInterne);

    // Once out of the parts, a fork-join shares its parts among the processors again.
    if (ProcessoriDisponibili() > 1) {
        std::set<std::thread::id> poi;
        InParallelo(kParti, [&](int) {
            const std::lock_guard<std::mutex> chiuso(mutex);
            poi.insert(std::this_thread::get_id());
        });
        EXPECT_EQ(poi.size(), static_cast<std::size_t>(kParti));
    }
}

TEST(Parallelo, SiLanciaIlFallimentoDellaPartePiuBassaAncheDentroUnaParte)
{
    const auto messaggio = [](auto&& lavoro) {
        try {
            lavoro();
        } catch (const Errore& e) {
            return std::string(e.what());
        }
        return std::string("nessun errore");
    };
    // Parts 1 and 2 of the inner fork-join of outer part 1 fail; outer part 0 does not.
    EXPECT_EQ(messaggio([] {
                  InParallelo(2, [](int esterna) {
                      InParallelo(3, [&](int interna) {
                          if (esterna == 1 && interna > 0)
                              throw Errore("parte " + std::to_string(interna));
                      });
                  });
              }),
              "parte 1");
    // Both outer parts fail: the lower one's failure, whatever the order they end in.
    EXPECT_EQ(messaggio([] {
                  InParallelo(2, [](int esterna) {
                      InParallelo(2, [&](int) { throw Errore("esterna " + std::to_string(esterna)); });
                  });
              }),
              "esterna 0");
}

} // namespace
} // namespace marvento
