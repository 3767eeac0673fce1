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

std::string Andamento(ModelloGrafico& modello, QSize dimensione, char separatore, const std::string& percorso)
{
    QGraphicsScene scena;
    auto* grafico = new DisegnoAndamento;
    MettiInScena(scena, grafico, dimensione);
    grafico->applica(modello, separatore);
    Disponi(*grafico);
    return CodificaImmagine(ImmagineDelGrafico(*grafico), percorso);
}

std::string Confronto(const GraficoConfronto& modello, QSize dimensione, char separatore,
                      const std::string& percorso)
{
    QGraphicsScene scena;
    auto* grafico = new DisegnoConfronto(separatore);
    MettiInScena(scena, grafico, dimensione);
    grafico->applica(modello);
    Disponi(*grafico);
    return CodificaImmagine(ImmagineDelGrafico(*grafico), percorso);
}

const Disegni kDisegni{Applicazione, Andamento, Confronto};

} // namespace

} // namespace marvento::cli

extern "C" Q_DECL_EXPORT const marvento::cli::Disegni* marvento_disegni()
{
    return &marvento::cli::kDisegni;
}
