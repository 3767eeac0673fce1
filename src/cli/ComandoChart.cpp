// marvento-cli chart: imports a file as the main window's buttons do, picks the measurement or
// section and the parameter from the diagram window's lists, draws as "Disegna" does, and renders
// the chart as "Salva" does, through the drawing library that the window uses (Disegni.h).
#include "Comandi.h"

#include "Comune.h"
#include "Disegni.h"
#include "ingresso/Importazione.h"
#include "modello/Griglia.h"
#include "testo/Errore.h"
#include "uscite/Diagramma.h"
#include "uscite/Esportazione.h"
#include "uscite/Grafico.h"

#include <QSize>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace marvento::cli {

namespace {

struct OpzioniChart
{
    std::vector<std::string> file;
    QString png;
    QString voce;
    QString parametro;
    bool asseInZero = false;
    QSize dimensione{674, 439};
    char separatore = '.';
};

std::optional<int> Analizza(QCommandLineParser& parser, const QStringList& argomenti, OpzioniChart& opzioni)
{
    if (const auto uscita =
            AnalizzaComuni(parser, argomenti, {"item", "parameter", "png", "size", "decimal-separator"}))
        return uscita;
    for (const char* nome : {"item", "parameter", "png"})
        if (!parser.isSet(nome))
            return ErroreUso(parser, QStringLiteral("Manca l'opzione --%1.").arg(nome));

    // The first file's name tells the format; the import refuses runs of another, naming both files.
    // A result list's is its table's, read with the import.
    if (const auto uscita = ControllaNomeLetto(parser))
        return uscita;
    for (const QString& file : parser.positionalArguments())
        opzioni.file.push_back(PercorsoLocale(PercorsoAssoluto(file)));
    opzioni.png = PercorsoAssoluto(parser.value("png"));
    opzioni.voce = parser.value("item");
    opzioni.parametro = parser.value("parameter");
    opzioni.asseInZero = parser.isSet("left-axis-zero");

    if (const auto uscita = LeggiDimensione(parser, opzioni.dimensione))
        return uscita;
    return LeggiSeparatore(parser, opzioni.separatore);
}

// The index of the item found in a list of the window, which a command line must name exactly.
int Scelta(int indice, const QString& testo, const char* cosa)
{
    if (indice < 0)
        throw Errore(std::string(cosa) + " \"" + testo.toStdString() +
                     "\" non e' nell'elenco della finestra");
    return indice;
}

} // namespace

int ComandoChart(const QStringList& argomenti)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromStdString(
        "Importa un file " + EstensioniLette() +
        " (o i run di uno scenario, una linea per run e la loro media), "
        "disegna il parametro scelto della misura o sezione scelta come \"Disegna\" nella finestra "
        "Diagrammi, e salva il grafico come \"Salva\"."));
    AggiungiAiutoEVersione(parser);
    parser.addPositionalArgument(
        "FILE", "Il file da importare (.mes, .rsz o una lista .att), o i run di uno scenario.", "FILE...");
    parser.addOption({"item",
                      "La misura o sezione, come nell'elenco \"Misura/Sezione\", o il suo numero nella rete "
                      "(con o senza il nome).",
                      "TEXT"});
    parser.addOption({"parameter", "Il parametro, come nell'elenco \"Parametro\".", "TEXT"});
    parser.addOption({"png", "Il file dell'immagine; il formato segue l'estensione (.png).", "OUT"});
    parser.addOption({"left-axis-zero", "Dopo il disegno, \"Left axis from 0\"."});
    AggiungiDimensione(parser, "674x439");
    AggiungiSeparatore(parser);
    OpzioniChart opzioni;
    if (const auto uscita = Analizza(parser, argomenti, opzioni))
        return *uscita;
    return EseguiRiportando([&] {
        Griglie griglie = ImportaFile(opzioni.file, std::nullopt, opzioni.separatore);
        StampaNota(griglie);
        const Griglia& tabella = griglie.tabella;

        const ListeDiagramma liste = RiempiListe(tabella, griglie.riepilogo, griglie.righe);
        // --item also takes the own number, or own number and name, of a measurement or section.
        const int voce =
            Scelta(TrovaVoce(liste, opzioni.voce.toStdString()), opzioni.voce, "La misura o sezione");
        const auto& parametri = liste.parametri;
        const auto trovato = std::find(parametri.begin(), parametri.end(), opzioni.parametro.toStdString());
        const int parametro =
            Scelta(trovato == parametri.end() ? -1 : static_cast<int>(trovato - parametri.begin()),
                   opzioni.parametro, "Il parametro");
        OpzioniDisegno disegno;
        disegno.vuoteSenzaPunto = griglie.celleVuoteSenzaVeicoli;
        disegno.nomeProprio = liste.propri[static_cast<std::size_t>(voce)];
        ModelloGrafico modello;
        Disegna(modello, tabella, liste.sezioni[static_cast<std::size_t>(voce)],
                liste.parametri[static_cast<std::size_t>(parametro)], opzioni.separatore, disegno);
        if (opzioni.asseInZero)
            AsseSinistroInZero(modello);
        const std::string percorso = PercorsoLocale(opzioni.png);
        ScriviFileIntero(
            percorso, CaricaDisegni().andamento(modello, opzioni.dimensione, opzioni.separatore, percorso));
    });
}

} // namespace marvento::cli
