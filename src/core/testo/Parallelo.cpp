#include "testo/Parallelo.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace marvento {

int ProcessoriDisponibili()
{
    // Asked of the system once: every fork-join asks, and the system reads a file to answer.
    static const int processori = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    return processori;
}

namespace {

// The process's number: a child made by fork() has its parent's memory but none of its threads.
long Processo()
{
#ifdef _WIN32
    return 0;
#else
    return static_cast<long>(::getpid());
#endif
}

// The helper threads, started on the first fork-join and kept for the life of the program: a
// large import makes hundreds of fork-joins, and starting a thread for each cost more than its
// part of a small job. One fork-join uses them at a time; a fork-join begun meanwhile from another
// thread starts threads of its own (one begun inside a part runs on that part's thread).
class Aiutanti
{
  public:
    static Aiutanti& tutti()
    {
        static Aiutanti* const aiutanti = new Aiutanti(); // never destroyed: threads may still wait at exit
        return *aiutanti;
    }

    // Runs lavoro(1) .. lavoro(parti - 1) on the helpers, lavoro(0) on the calling thread, and returns
    // once all have returned; false, having run nothing, when the helpers are busy or too few, or
    // belong to the process this one was forked from.
    bool esegui(int parti, const std::function<void(int)>& lavoro)
    {
        if (parti - 1 > static_cast<int>(fili_.size()) || Processo() != processo_)
            return false;
        bool libero = false;
        if (!occupato_.compare_exchange_strong(libero, true))
            return false;
        {
            const std::lock_guard<std::mutex> chiave(mutex_);
            lavoro_ = &lavoro;
            parti_ = parti;
            prossima_ = 1;
            rimaste_ = parti - 1;
            ++giro_;
        }
        avvio_.notify_all();
        lavoro(0);
        std::unique_lock<std::mutex> chiave(mutex_);
        fine_.wait(chiave, [&] { return rimaste_ == 0; });
        lavoro_ = nullptr;
        occupato_.store(false);
        return true;
    }

  private:
    Aiutanti()
    {
        for (int k = 1; k < ProcessoriDisponibili(); ++k) {
            try {
                fili_.emplace_back([this] { attendi(); });
            } catch (const std::system_error&) {
                break; // fewer helpers: a fork-join that needs more starts its own threads
            }
        }
        for (std::thread& filo : fili_)
            filo.detach();
    }

    void attendi()
    {
        unsigned long long visto = 0;
        std::unique_lock<std::mutex> chiave(mutex_);
        for (;;) {
            avvio_.wait(chiave, [&] { return giro_ != visto && prossima_ < parti_; });
            const int parte = prossima_++;
            if (prossima_ >= parti_)
                visto = giro_;
            const std::function<void(int)>& lavoro = *lavoro_;
            chiave.unlock();
            lavoro(parte);
            chiave.lock();
            if (--rimaste_ == 0)
                fine_.notify_all();
        }
    }

    const long processo_ = Processo();  // the process the helpers run in
    std::atomic<bool> occupato_{false}; // set by the fork-join that has the helpers
    std::mutex mutex_;
    std::condition_variable avvio_;
    std::condition_variable fine_;
    std::vector<std::thread> fili_;
    const std::function<void(int)>* lavoro_ = nullptr;
    int parti_ = 0;
    int prossima_ = 0;
    int rimaste_ = 0;
    unsigned long long giro_ = 0;
};

// True on a thread while it runs a part of a fork-join of several parts, and the number of such
// parts not yet ended. While every processor has one, a fork-join begun inside a part (a run's
// reader, the runs being read side by side) runs its parts on that thread, one after the other,
// instead of starting threads that would only take turns with the others; once a processor is free
// (the last run read alone), it starts threads of its own again.
thread_local bool inUnaParte = false;
std::atomic<int> partiInCorso{0};

} // namespace

void InParallelo(int parti, const std::function<void(int parte)>& fai)
{
    std::vector<std::exception_ptr> errori(static_cast<std::size_t>(std::max(parti, 0)));
    // The parts report their progress as part of the caller's, and stop once the user cancels.
    const TrattoAvanzamento::Posto posto = TrattoAvanzamento::corrente();
    const bool dentro = inUnaParte && partiInCorso.load() >= ProcessoriDisponibili();
    const bool diverse = parti > 1 && !dentro;
    if (diverse)
        partiInCorso += parti; // each part counted until it ends, from before the first starts
    const std::function<void(int)> esegui = [&](int parte) {
        const bool prima = inUnaParte;
        inUnaParte = inUnaParte || diverse;
        try {
            const TrattoAvanzamento tratto(posto);
            ControllaAnnullato();
            fai(parte);
        } catch (...) {
            errori[static_cast<std::size_t>(parte)] = std::current_exception();
        }
        if (diverse)
            --partiInCorso;
        inUnaParte = prima;
    };
    const auto lanciaIlPrimo = [&] {
        for (const std::exception_ptr& errore : errori)
            if (errore)
                std::rethrow_exception(errore);
    };
    if (parti > 1 && (dentro || Aiutanti::tutti().esegui(parti, esegui))) {
        if (dentro)
            for (int parte = 0; parte < parti; ++parte)
                esegui(parte);
        lanciaIlPrimo();
        return;
    }
    // A part whose thread the system cannot start runs here after part 0: a failure to start one
    // must neither end the program nor lose the part.
    std::vector<std::thread> fili;
    int avviate = 1;
    try {
        for (; avviate < parti; ++avviate)
            fili.emplace_back(esegui, avviate);
    } catch (const std::system_error&) {
    }
    if (parti > 0)
        esegui(0);
    for (int parte = avviate; parte < parti; ++parte)
        esegui(parte);
    for (std::thread& filo : fili)
        filo.join();
    lanciaIlPrimo();
}

void PerIntervalli(long long n, long long celle,
                   const std::function<void(long long primo, long long fine)>& fai)
{
    const int parti = celle < kCelleInParallelo
                          ? 1
                          : static_cast<int>(std::clamp<long long>(n, 1, ProcessoriDisponibili()));
    InParallelo(parti, [&](int parte) { fai(n * parte / parti, n * (parte + 1) / parti); });
}

} // namespace marvento
