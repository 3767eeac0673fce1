#pragma once
// Progress of long work (an import, an export, a workbook) and its cancellation. Whoever starts a
// job that may take seconds (the window, the tool with --progress) sets a sink for its duration;
// the loops of the readers and writers report to it between chunks of their work, from whatever
// thread runs them. Without a sink a report costs a load and a test.

#include "testo/Errore.h"

#include <exception>

namespace marvento {

// Thrown by a report once the user has cancelled: not a failure to show, the job simply stops
// and leaves what it was replacing as it was.
class Annullato : public Errore
{
  public:
    Annullato();
};

// True when the exception, or one nested in it, is a cancellation.
bool EAnnullato(const std::exception& errore);

class Avanzamento
{
  public:
    virtual ~Avanzamento() = default;
    // The share of the job done, from 0 to 1, never less than one told before. May be called from
    // any thread, at once from several.
    virtual void avanza(double frazione) = 0;
    // True once the user has cancelled. Any thread.
    virtual bool annullato() const = 0;
};

// Sets the process-wide sink for its own lifetime (one job at a time), then puts back the previous one.
class AvanzamentoAttivo
{
  public:
    explicit AvanzamentoAttivo(Avanzamento& avanzamento);
    ~AvanzamentoAttivo();
    AvanzamentoAttivo(const AvanzamentoAttivo&) = delete;
    AvanzamentoAttivo& operator=(const AvanzamentoAttivo&) = delete;

  private:
    Avanzamento* precedente_;
};

// The part of the whole job that the calling thread's reports stand for, for its own lifetime:
// within it, Avanza(f) reports inizio + f * (fine - inizio) of the part around it. Nested parts
// narrow it further; the parts of a fork-join (Parallelo.h) start from their caller's.
class TrattoAvanzamento
{
  public:
    // A part as a share of the whole job.
    struct Posto
    {
        double inizio;
        double fine;
    };
    TrattoAvanzamento(double inizio, double fine);
    // The calling thread's part, for another thread to take (TrattoAvanzamento(posto)).
    static Posto corrente();
    explicit TrattoAvanzamento(Posto posto);
    ~TrattoAvanzamento();
    TrattoAvanzamento(const TrattoAvanzamento&) = delete;
    TrattoAvanzamento& operator=(const TrattoAvanzamento&) = delete;

  private:
    double inizio_;
    double fine_;
};

// Reports fatto of totale done in the current part; throws Annullato once the user has cancelled.
void Avanza(long long fatto, long long totale);
// Throws Annullato once the user has cancelled.
void ControllaAnnullato();

} // namespace marvento
