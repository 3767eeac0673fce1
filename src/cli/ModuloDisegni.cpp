// The module that marvento-cli loads to draw: the window's drawing library behind the table of
// Disegni.h.
#include "Disegni.h"

#include "DisegnoAndamento.h"
#include "DisegnoConfronto.h"
#include "Immagine.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QtGlobal>

namespace marvento::cli {

namespace {

QCoreApplication* Applicazione(int& argc, char** argv)
{
    return new QApplication(argc, argv);
}

// The chart in a scene of its own at the size asked for, filled by applica, laid out and encoded as
// the window saves it.
template <typename Grafico, typename Applica>
std::string Immagine(Grafico* grafico, QSize dimensione, const std::string& percorso, Applica applica)
{
    QGraphicsScene scena;
    MettiInScena(scena, grafico, dimensione);
    applica(*grafico);
    Disponi(*grafico);
    return CodificaImmagine(ImmagineDelGrafico(*grafico), percorso);
}

std::string Andamento(ModelloGrafico& modello, QSize dimensione, char separatore, const std::string& percorso)
{
    return Immagine(new DisegnoAndamento, dimensione, percorso,
                    [&](DisegnoAndamento& grafico) { grafico.applica(modello, separatore); });
}

std::string Confronto(const GraficoConfronto& modello, QSize dimensione, char separatore,
                      const std::string& percorso)
{
    return Immagine(new DisegnoConfronto(separatore), dimensione, percorso,
                    [&](DisegnoConfronto& grafico) { grafico.applica(modello); });
}

const Disegni kDisegni{Applicazione, Andamento, Confronto};

} // namespace

} // namespace marvento::cli

extern "C" Q_DECL_EXPORT const marvento::cli::Disegni* marvento_disegni()
{
    return &marvento::cli::kDisegni;
}
