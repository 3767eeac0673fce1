#include "lettori/ImportaVelocita.h"

#include "modello/FigurePesate.h"
#include "modello/Modello.h"
#include "testo/Errore.h"
#include "testo/ListaCampi.h"
#include "testo/Numeri.h"
#include "testo/Parallelo.h"
#include "testo/Testo.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marvento {

namespace {

bool Inizia(std::string_view riga, std::string_view prefisso)
{
    return IniziaCon(riga, prefisso);
}

} // namespace

const ParoleVelocita& ParoleVelocitaItaliano()
{
    static const ParoleVelocita parole;
    return parole;
}

const ParoleVelocita& ParoleVelocitaInglese()
{
    static const ParoleVelocita parole = [] {
        ParoleVelocita p;
        p.rigaMisura = "Measurement ";
        p.rigaIntestazione = "Measur.;";
        p.fraseSezione = " Data Collection Point(s)";
        // Newer files pad their fields to the width of the values below them.
        p.nomiSenzaMargini = true;
        p.nomeMisura = "Measur.";
        p.nomeDa = "from";
        p.nomeA = "to";
        p.nomeVeicoli = "Number Veh";
        p.nomeVelocita = "Speed";
        return p;
    }();
    return parole;
}

const ParoleVelocita& ParoleVelocitaDelFile(const ListaRighe& righe)
{
    const ParoleVelocita& italiano = ParoleVelocitaItaliano();
    const ParoleVelocita& inglese = ParoleVelocitaInglese();
    bool intestazioneInglese = false;
    for (int r = 0; r < righe.conteggio(); ++r) {
        const std::string_view riga = righe.riga(r);
        if (Inizia(riga, italiano.rigaIntestazione))
            return italiano;
        if (Inizia(riga, inglese.rigaIntestazione))
            intestazioneInglese = true;
    }
    return intestazioneInglese ? inglese : italiano;
}

Griglie ImportaVelocita(ListaRighe righe, char separatore, const OpzioniRun&)
{
    const ParoleVelocita& parole = ParoleVelocitaDelFile(righe);
    return ImportaVelocita(std::move(righe), separatore, parole);
}

namespace {

constexpr int kLarghezzaColonna = 60;

bool SoloSpazi(std::string_view riga)
{
    return riga.find_first_not_of(' ') == std::string_view::npos;
}

// The file's column name as the detail table shows it; the interval and speed columns get their unit.
std::string_view NomeColonna(std::string_view testo, const ParoleVelocita& parole)
{
    const std::string_view nome = parole.nomiSenzaMargini ? SenzaMargini(testo) : testo;
    if (nome == parole.nomeDa)
        return parole.colonnaDa;
    if (nome == parole.nomeA)
        return parole.colonnaA;
    if (nome == parole.nomeVelocita)
        return parole.colonnaVelocita;
    if (nome == parole.nomeVeicoli)
        return parole.colonnaVeicoli;
    if (nome == parole.nomeMisura)
        return parole.colonnaMisura;
    return testo;
}

int CercaColonna(const Griglia& griglia, std::string_view intestazione)
{
    for (int c = 0; c < griglia.numeroColonne(); ++c)
        if (griglia.intestazione(c) == intestazione)
            return c;
    return -1;
}

// How the file is laid out: what the scan of its lines finds before anything is filled.
struct Struttura
{
    std::vector<int> righeMisura; // the measurement lines, p of them
    int misurePrimaIntestazione = 0;
    int intestazione = -1; // the last header line
    long long inizioDati = 0;
    long long fineDati = 0; // before the blank lines that end the file
    int q = 0;              // fields of the header line
    long long gruppi = 0;   // groups of p data lines: the rows of the detail table
};

// Refuses, with its own message, a file that has no header line, has data but no measurement
// line, or whose detail table would be too large.
Struttura CercaStruttura(const ListaRighe& righe, const ParoleVelocita& parole)
{
    Struttura s;
    const int n = righe.conteggio();
    // The processors look through a share of the lines each, in the file's order.
    struct Trovate
    {
        std::vector<int> righeMisura;
        int intestazione = -1;
        int misurePrimaIntestazione = 0;
    };
    const int quante = n < kCelleInParallelo ? 1 : ProcessoriDisponibili();
    std::vector<Trovate> parti(static_cast<std::size_t>(quante));
    InParallelo(quante, [&](int k) {
        Trovate& t = parti[static_cast<std::size_t>(k)];
        const auto limite = [&](int parte) {
            return static_cast<int>(static_cast<long long>(n) * parte / quante);
        };
        for (int r = limite(k); r < limite(k + 1); ++r) {
            const std::string_view riga = righe.riga(r);
            if (Inizia(riga, parole.rigaMisura))
                t.righeMisura.push_back(r);
            if (Inizia(riga, parole.rigaIntestazione)) {
                t.intestazione = r;
                t.misurePrimaIntestazione = static_cast<int>(t.righeMisura.size());
            }
        }
    });
    for (const Trovate& t : parti) {
        if (t.intestazione >= 0) {
            s.intestazione = t.intestazione;
            s.misurePrimaIntestazione = static_cast<int>(s.righeMisura.size()) + t.misurePrimaIntestazione;
        }
        s.righeMisura.insert(s.righeMisura.end(), t.righeMisura.begin(), t.righeMisura.end());
    }
    if (s.intestazione < 0)
        throw Errore(
            "Il file non contiene la riga di intestazione delle colonne (una riga che inizia con \"" +
            std::string(parole.rigaIntestazione) + "\"): non e' un file di velocita' sezioni");

    // Trailing empty or blank lines are not data: real files end on their last data line or after
    // a few blank lines, and neither may lose or invent an interval.
    s.fineDati = n;
    while (s.fineDati > 0 && SoloSpazi(righe.riga(static_cast<int>(s.fineDati - 1))))
        --s.fineDati;
    s.inizioDati = static_cast<long long>(s.intestazione) + 3;
    const long long p = static_cast<long long>(s.righeMisura.size());
    if (p == 0 && s.inizioDati < s.fineDati)
        throw Errore("Il file contiene dati ma nessuna riga di misura (una riga che inizia con \"" +
                     std::string(parole.rigaMisura) + "\"): i dati non si possono attribuire alle misure");

    s.q = DividiCampi(righe.riga(s.intestazione), ';').conteggio();
    const long long colonne = static_cast<long long>(s.q) * s.misurePrimaIntestazione;
    s.gruppi = s.inizioDati < s.fineDati ? (s.fineDati - 1 - s.inizioDati) / p + 1 : 0;
    if (colonne > kMassimoColonneTabellaVelocita || colonne * s.gruppi > kMassimoCelleTabellaVelocita)
        throw Errore("Il file descrive una tabella troppo grande: " + std::to_string(colonne) +
                     " colonne per " + std::to_string(s.gruppi) + " intervalli (al massimo " +
                     std::to_string(kMassimoColonneTabellaVelocita) + " colonne e " +
                     std::to_string(kMassimoCelleTabellaVelocita) + " celle)");
    return s;
}

// Cuts line r, its "." written as the separator in place, into the fields of one group: its first q
// fields to campi[0], campi[passo], ... (the others only counted); throws what writing it into block
// d of the table row by row would throw first. The text up to limite may be read (TagliaInPosto).
void TagliaRigaDati(ListaRighe& righe, char* testo, long long r, int d, const Struttura& s, char separatore,
                    std::string_view* campi, std::size_t passo, std::size_t limite)
{
    if (r >= righe.conteggio())
        ErroreIndiceLista(r);
    const std::size_t daRiga = righe.inizioRiga(static_cast<int>(r));
    char* const riga = testo + daRiga;
    const std::size_t n = righe.riga(static_cast<int>(r)).size();
    long long trovati = 0;
    TagliaInPosto(
        riga, n, ';',
        [&](std::size_t inizio, std::size_t fine) {
            if (trovati < s.q)
                campi[static_cast<std::size_t>(trovati) * passo] =
                    std::string_view(riga + inizio, fine - inizio);
            ++trovati;
        },
        separatore != '.' ? separatore : '\0', limite > daRiga ? limite - daRiga : 0);
    // A measurement line after the header line has no block of its own.
    if (d >= s.misurePrimaIntestazione && trovati > 0)
        throw Errore(Messaggio("Column index, %d, out of bounds", static_cast<long long>(d) * s.q));
    if (trovati < s.q)
        ErroreIndiceLista(trovati);
}

// The data groups into rows of tabella, line d of a group into block d, a chunk of groups at a time.
// A row spans thousands of columns: written row by row, every cell would land in another part of
// memory. So the processors share out the measurements, and each cuts one measurement's line of
// every group of the chunk, then writes its block's columns whole, as views into the file's text;
// the next measurement's lines lie just after those, still in the processor's caches.
// The measurements' figures are added up meanwhile when figure is given, from the fields veicoli and
// velocita (-1: none) of a measurement's lines of the chunk once they are cut.
// A line that fails leaves its cells empty and the work goes on; once the chunk is done, the failure
// of its earliest line is thrown: the one that filling the table row by row meets first.
void RiempiGruppi(ListaRighe& righe, const Struttura& s, char separatore, const std::vector<bool>& rimossa,
                  Griglia& tabella, FigureDelleRighe* figure, int veicoli, int velocita)
{
    const int p = static_cast<int>(s.righeMisura.size());
    const int q = s.q;
    const std::size_t passo = static_cast<std::size_t>(std::clamp(65536 / std::max(q, 1), 1, 512));
    const std::shared_ptr<char> testo = righe.testoCondiviso();
    const TestoCondiviso blocco{testo, righe.dimensioneTesto()};
    const long long passate = (s.gruppi + static_cast<long long>(passo) - 1) / static_cast<long long>(passo);
    if (passate > 1) // room for every row; one chunk makes its columns as large as it needs
        tabella.riservaRighe(static_cast<int>(s.gruppi));
    for (long long k = 0; k < passate; ++k) {
        const long long primo = k * static_cast<long long>(passo);
        const std::size_t gruppi = static_cast<std::size_t>(std::min<long long>(passo, s.gruppi - primo));
        tabella.impostaNumeroRighe(static_cast<int>(primo) + static_cast<int>(gruppi));
        PrimoFallimento fallita;
        PerIntervalli(
            p, static_cast<long long>(gruppi) * tabella.numeroColonne(), [&](long long da, long long a) {
                // The fields of the chunk's lines of one measurement: field j of group g at j * passo + g.
                std::vector<std::string_view> campi(static_cast<std::size_t>(q) * passo);
                // Each group's lines of this share lie together: up to the next share's first line,
                // read by another processor meanwhile, the text may be read in stretches.
                std::vector<std::size_t> limiti(gruppi);
                for (std::size_t g = 0; g < gruppi; ++g) {
                    const long long dopo = s.inizioDati + (primo + static_cast<long long>(g)) * p + a;
                    limiti[g] = dopo < righe.conteggio() ? righe.inizioRiga(static_cast<int>(dopo))
                                                         : righe.dimensioneTesto();
                }
                for (long long d = da; d < a; ++d) {
                    for (std::size_t g = 0; g < gruppi; ++g) {
                        const long long r = s.inizioDati + (primo + static_cast<long long>(g)) * p + d;
                        std::string_view* const campiRiga = campi.data() + g;
                        try {
                            TagliaRigaDati(righe, testo.get(), r, static_cast<int>(d), s, separatore,
                                           campiRiga, passo, limiti[g]);
                        } catch (...) {
                            fallita.prendi(r, std::current_exception());
                            for (std::size_t j = 0; j < static_cast<std::size_t>(q); ++j)
                                campiRiga[j * passo] = {};
                        }
                    }
                    // A line that failed adds nothing that counts: its failure is thrown first.
                    if (figure)
                        figure->aggiungiRighe(static_cast<std::size_t>(d),
                                              campi.data() + static_cast<std::size_t>(veicoli) * passo,
                                              velocita >= 0
                                                  ? campi.data() + static_cast<std::size_t>(velocita) * passo
                                                  : nullptr,
                                              gruppi, separatore);
                    for (int j = 0; j < q && d < s.misurePrimaIntestazione; ++j)
                        if (!rimossa[static_cast<std::size_t>(d * q + j)]) // removed at the end: never seen
                            tabella.impostaCelle(static_cast<int>(d) * q + j, static_cast<int>(primo), blocco,
                                                 campi.data() + static_cast<std::size_t>(j) * passo, gruppi);
                    if (da == 0) // the first share's progress, told in order, stands for all
                        Avanza(k * (a - da) + (d - da + 1), passate * (a - da));
                }
            });
        fallita.lancia();
    }
}

// The detail table: one block of q columns per measurement met before the header line, and one row
// per group of p data lines. Only the first measurement keeps its interval columns.
// Adds up the measurements' figures on the way, into figure, when it can: every measurement has its
// block, and the vehicles and speed are among the columns that every block keeps. Returns whether it did.
bool RiempiTabella(ListaRighe& righe, const Struttura& s, char separatore, const ParoleVelocita& parole,
                   Griglia& tabella, FigureDelleRighe& figure)
{
    const int p = static_cast<int>(s.righeMisura.size());
    const int q = s.q;
    const int colonne = q * s.misurePrimaIntestazione;
    ListaCampi intestazione;
    DividiCampi(righe.riga(s.intestazione), ';', intestazione);
    PreparaGriglia(tabella, 0, colonne, false);
    for (int d = 0; d < s.misurePrimaIntestazione; ++d)
        for (int j = 0; j < q; ++j) {
            tabella.impostaIntestazione(d * q + j, std::string(NomeColonna(intestazione.campo(j), parole)));
            tabella.impostaLarghezza(d * q + j, kLarghezzaColonna);
        }
    std::vector<int> intervalli;
    std::vector<bool> rimossa(static_cast<std::size_t>(q) * static_cast<std::size_t>(p), false);
    for (int b = p - 1; b >= 1; --b)
        for (const int c : {b * q + 2, b * q + 1}) {
            intervalli.push_back(c);
            if (c < static_cast<int>(rimossa.size()))
                rimossa[static_cast<std::size_t>(c)] = true;
        }

    const int veicoli = CercaColonna(tabella, parole.colonnaVeicoli);
    const int velocita = CercaColonna(tabella, parole.colonnaVelocita);
    const bool figureInCammino =
        p == s.misurePrimaIntestazione && veicoli >= 3 && (velocita < 0 || velocita >= 3);
    RiempiGruppi(righe, s, separatore, rimossa, tabella, figureInCammino ? &figure : nullptr, veicoli,
                 velocita);
    tabella.rimuoviColonne(intervalli);
    return figureInCammino;
}

// What identifies each measurement: "Misura    17: Sezione(i) di rilievo 3 4" gives the number
// "17" and the text after the colon.
void IdentificaMisure(const ListaRighe& righe, const Struttura& s, const ParoleVelocita& parole,
                      std::vector<FigurePesate> figure, std::vector<RigaRiepilogo>& righeRiepilogo)
{
    righeRiepilogo.clear();
    for (std::size_t k = 0; k < s.righeMisura.size(); ++k) {
        std::string_view riga = righe.riga(s.righeMisura[k]);
        riga.remove_prefix(parole.rigaMisura.size());
        const std::size_t duePunti = riga.find(':');
        RigaRiepilogo identita;
        identita.numero = std::string(SenzaMargini(riga.substr(0, duePunti)));
        if (duePunti != std::string_view::npos)
            identita.nome = std::string(SenzaMargini(riga.substr(duePunti + 1)));
        identita.figure = figure[k];
        righeRiepilogo.push_back(std::move(identita));
    }
}

// The summary: per measurement its number, total vehicles, vehicle-weighted mean speed, the first
// measurement's simulated interval, and the label of its measurement line. A missing column leaves
// the figures that need it empty rather than failing on its absence.
// figureFatte: the figures added up while the table was filled, if they were.
void RiempiRiepilogo(const ListaRighe& righe, const Struttura& s, const Griglia& tabella, char separatore,
                     const ParoleVelocita& parole, FigureDelleRighe* figureFatte, Griglia& riepilogo,
                     std::vector<RigaRiepilogo>& righeRiepilogo)
{
    using namespace riepilogo_velocita;
    const int p = static_cast<int>(s.righeMisura.size());
    PreparaGriglia(riepilogo, p, kColonne, false);
    for (int c = 0; c < kColonne; ++c)
        riepilogo.impostaIntestazione(c, std::string(parole.riepilogo[c]));
    const int veicoli = CercaColonna(tabella, parole.colonnaVeicoli);
    const int velocita = CercaColonna(tabella, parole.colonnaVelocita);
    const int righeTabella = tabella.numeroRighe();
    // The figures of the measurements are worked out at once, then written in order; the simulated
    // interval is read from the first measurement's first and last rows, as it goes through them.
    std::vector<FigurePesate> figure(static_cast<std::size_t>(p));
    double intervallo = 0; // the first measurement's, written in every row
    const auto inizioIntervallo = [&] { intervallo = LeggiDecimale(tabella.cella(1, 0), separatore); };
    const auto fineIntervallo = [&] {
        intervallo = LeggiDecimale(tabella.cella(2, righeTabella - 1), separatore) - intervallo;
    };
    if (figureFatte) {
        const long long fallita = p > 0 ? figureFatte->rigaFallita(0) : -1;
        if (righeTabella > 0 && fallita != 0)
            inizioIntervallo();
        if (fallita >= 0)
            figureFatte->lancia(0);
        if (righeTabella > 0)
            fineIntervallo();
        figure = figureFatte->prendi();
    } else {
        PerIntervalli(p, static_cast<long long>(p) * righeTabella, [&](long long primo, long long fine) {
            std::vector<std::string_view> testiVeicoli;
            std::vector<std::string_view> testiVelocita;
            for (long long b = primo; b < fine; ++b) {
                const int o = (s.q - 2) * static_cast<int>(b);
                tabella.testiColonna(veicoli < 0 ? -1 : o + veicoli, 0, righeTabella, testiVeicoli);
                tabella.testiColonna(velocita < 0 ? -1 : o + velocita, 0, righeTabella, testiVelocita);
                for (int j = 0; j < righeTabella; ++j) {
                    const std::size_t r = static_cast<std::size_t>(j);
                    if (veicoli >= 0)
                        figure[static_cast<std::size_t>(b)].aggiungi(testiVeicoli[r], velocita >= 0,
                                                                     testiVelocita[r], separatore);
                    if (b == 0 && j == 0)
                        inizioIntervallo();
                    if (b == 0 && j == righeTabella - 1)
                        fineIntervallo();
                }
            }
        });
    }
    const std::string testoIntervallo = FormattaDecimale(intervallo, separatore);
    for (int b = 0; b < p; ++b) {
        const FigurePesate& f = figure[static_cast<std::size_t>(b)];
        riepilogo.impostaCella(kMisura, b, FormattaIntero(b + 1));
        if (veicoli >= 0) {
            riepilogo.impostaCella(kVeicoli, b, FormattaIntero(static_cast<std::int32_t>(f.totale)));
            if (velocita >= 0)
                riepilogo.impostaCella(kVelocita, b, f.media(separatore));
        }
        riepilogo.impostaCella(kIntervallo, b, testoIntervallo);
    }

    ListaCampi campi;
    for (int k = 0; k < p; ++k) {
        DividiCampi(righe.riga(s.righeMisura[static_cast<std::size_t>(k)]), ':', campi);
        riepilogo.impostaCella(kSezione, k, SostituisciTesto(campi.campo(1), parole.fraseSezione, ""));
    }
    IdentificaMisure(righe, s, parole, std::move(figure), righeRiepilogo);
}

} // namespace

Griglie ImportaVelocita(ListaRighe righe, char separatore, const ParoleVelocita& parole)
{
    const Struttura struttura = CercaStruttura(righe, parole);
    Griglie griglie;
    FigureDelleRighe figure(struttura.righeMisura.size());
    const bool fatte = RiempiTabella(righe, struttura, separatore, parole, griglie.tabella, figure);
    RiempiRiepilogo(righe, struttura, griglie.tabella, separatore, parole, fatte ? &figure : nullptr,
                    griglie.riepilogo, griglie.righe);
    return griglie;
}

} // namespace marvento
