#pragma once
// The tables of a result list that are read whole, every run at once (node results, queue results,
// network performance): the header line found by its content, the columns by name, every data row's
// run, interval and object, each exactly once. The readers of these tables pool their figures over
// the intervals and runs themselves, each the way its figures combine.

#include "lettori/ScansioneLista.h"
#include "modello/Modello.h"
#include "testo/ListaRighe.h"

#include <memory>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace marvento {

struct IntervalloRisultati
{
    std::string testo; // as the list writes it, for messages
    std::string da;    // its start and end with the run's decimal separator
    std::string a;
    double inizio = 0;
    double fine = 0;
    double durata() const { return fine - inizio; }
};

class TabellaRisultati
{
  public:
    // Finds the header line of the table named tabella (in capitals, as before the ":"). Fails with an
    // Italian message on a list without header line and on another table, naming it.
    TabellaRisultati(const ListaRighe& righe, const char* tabella, const char* titolo, char separatore);
    ~TabellaRisultati();
    TabellaRisultati(const TabellaRisultati&) = delete;
    TabellaRisultati& operator=(const TabellaRisultati&) = delete;

    // The column of an identifier (letter case ignored), -1 when the list has none.
    int colonna(std::string_view nome) const;
    // The same for a column the table cannot do without: fails naming it and what it holds.
    int richiesta(std::string_view nome, const char* cosa) const;
    const std::string& nome(int colonna) const { return nomi_[static_cast<std::size_t>(colonna)]; }
    int campi() const { return static_cast<int>(nomi_.size()); }
    // The unit of a column from the description lines ("[ft]"), empty when they do not say.
    std::string unita(int colonna) const;
    int rigaIntestazione() const { return rigaIntestazione_; }

    // Indexes every data row: the object of a row is told by the cells of the columns chiave (none:
    // one object, the whole table). The simulator's own aggregates over runs (AVG, STDDEV, MIN, MAX)
    // are not data; a list that holds nothing but its AVG rows is read from them as one run
    // (soloMedie). Fails naming the line: a row with fewer or more cells than the header, a run or
    // interval that does not read, a row given twice or missing (cosa names the object in the
    // message: "movimento", "contatore"), no data row, a list that ends before its aggregate rows
    // are complete (ScansioneLista::scorri), a table too large.
    void indicizza(const std::vector<int>& chiave, const char* cosa);

    int numeroRun() const { return static_cast<int>(run_.size()); }
    const std::string& etichettaRun(int run) const { return run_[static_cast<std::size_t>(run)]; }
    bool soloMedie() const { return soloMedie_; }
    const std::vector<IntervalloRisultati>& intervalli() const { return intervalli_; }
    int numeroOggetti() const { return static_cast<int>(oggetti_.size()); }
    // The line of an object's first row, in which its identity is read.
    int primaRiga(int oggetto) const { return primeRighe_[static_cast<std::size_t>(oggetto)]; }
    // The line of run, interval and object.
    int linea(int run, int intervallo, int oggetto) const
    {
        return indice_[(static_cast<std::size_t>(run) * intervalli_.size() +
                        static_cast<std::size_t>(intervallo)) *
                           oggetti_.size() +
                       static_cast<std::size_t>(oggetto)];
    }

    // The cells of a line, checked against the header's count.
    void celle(int linea, std::vector<std::string_view>& campi) const;

    const ListaRighe& righe() const { return *righe_; }
    char separatore() const { return separatore_; }

  private:
    const ListaRighe* righe_;
    char separatore_;
    int rigaIntestazione_ = -1;
    std::unique_ptr<ScansioneLista> scansione_;
    std::vector<std::string> nomi_; // in capitals
    std::vector<std::string> run_;
    bool soloMedie_ = false;
    std::vector<IntervalloRisultati> intervalli_;
    std::vector<std::string> oggetti_;
    std::vector<int> primeRighe_;
    std::vector<int> indice_;
};

// What every table read whole tells with its grids: the cells of an interval without vehicles left
// empty, its runs, and the note of a list of the simulator's means only.
void ChiudiGriglie(const TabellaRisultati& tabella, int run, Griglie& griglie);

// A cell read as a number with the list's "." ; empty cells and other texts give false.
bool NumeroDellaLista(std::string_view testo, double& valore);

// The program's words for an attribute of these tables ("VEHDELAY(ALL)" gives "Ritardo"), its class
// when it is not ALL, the list's unit: "Ritardo [s]", "Veicoli (10)". The identifier itself for an
// attribute without a word of ours.
std::string NomeAttributo(const TabellaRisultati& tabella, int colonna);

} // namespace marvento
