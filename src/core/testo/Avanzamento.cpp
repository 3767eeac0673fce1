/*
 * Keeps one process-wide progress sink and, per thread, the share of the whole job that the
 * thread's reports stand for. AvanzamentoAttivo swaps the sink in an atomic pointer and puts the
 * previous one back. TrattoAvanzamento saves the thread's bounds, narrows them, and restores them
 * when destroyed. Avanza maps a count onto the current bounds and passes the result to the sink,
 * and it and ControllaAnnullato throw once the sink reports cancellation.
 */
#include "testo/Avanzamento.h"

#include <algorithm>
#include <atomic>

namespace marvento {

namespace {

std::atomic<Avanzamento*> attivo{nullptr};

// The calling thread's part of the whole job.
thread_local double trattoInizio = 0.0;
thread_local double trattoFine = 1.0;

} // namespace

Annullato::Annullato() : Errore("Operazione annullata") {}

bool EAnnullato(const std::exception& errore)
{
    if (dynamic_cast<const Annullato*>(&errore) != nullptr)
        return true;
    // rethrow_if_nested throws only when errore also derives from std::nested_exception; otherwise
    // it returns and the answer is false.
    try {
        std::rethrow_if_nested(errore);
    } catch (const std::exception& interna) {
        return EAnnullato(interna);
    } catch (...) {
    }
    return false;
}

AvanzamentoAttivo::AvanzamentoAttivo(Avanzamento& avanzamento) : precedente_(attivo.exchange(&avanzamento)) {}

AvanzamentoAttivo::~AvanzamentoAttivo()
{
    attivo.store(precedente_);
}

// The new bounds are taken within the old ones: in a part [0.5, 1.0], TrattoAvanzamento(0.2, 0.6)
// gives 0.5 + 0.2 * 0.5 = 0.6 to 0.5 + 0.6 * 0.5 = 0.8.
TrattoAvanzamento::TrattoAvanzamento(double inizio, double fine) : inizio_(trattoInizio), fine_(trattoFine)
{
    const double ampiezza = fine_ - inizio_;
    trattoInizio = inizio_ + inizio * ampiezza;
    trattoFine = inizio_ + fine * ampiezza;
}

TrattoAvanzamento::Posto TrattoAvanzamento::corrente()
{
    return {trattoInizio, trattoFine};
}

TrattoAvanzamento::TrattoAvanzamento(Posto posto) : inizio_(trattoInizio), fine_(trattoFine)
{
    trattoInizio = posto.inizio;
    trattoFine = posto.fine;
}

TrattoAvanzamento::~TrattoAvanzamento()
{
    trattoInizio = inizio_;
    trattoFine = fine_;
}

void Avanza(long long fatto, long long totale)
{
    Avanzamento* const avanzamento = attivo.load(std::memory_order_relaxed);
    if (avanzamento == nullptr)
        return;
    if (avanzamento->annullato())
        throw Annullato();
    // A total of zero or less counts as done; 3 of 4 in the part [0.6, 0.8] reports 0.6 + 0.75 *
    // 0.2 = 0.75.
    const double parte =
        totale > 0 ? std::clamp(static_cast<double>(fatto) / static_cast<double>(totale), 0.0, 1.0) : 1.0;
    avanzamento->avanza(trattoInizio + parte * (trattoFine - trattoInizio));
}

void ControllaAnnullato()
{
    Avanzamento* const avanzamento = attivo.load(std::memory_order_relaxed);
    if (avanzamento != nullptr && avanzamento->annullato())
        throw Annullato();
}

} // namespace marvento
