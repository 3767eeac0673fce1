#include "Immagine.h"

#include "testo/Avanzamento.h"
#include "testo/Errore.h"
#include "uscite/Esportazione.h"

#include <QBuffer>
#include <QChart>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImageWriter>
#include <QPainter>

#include <cmath>

namespace marvento {

QImage ImmagineDelGrafico(QChart& grafico)
{
    const QSize dimensione(static_cast<int>(std::lround(grafico.size().width())),
                           static_cast<int>(std::lround(grafico.size().height())));
    QImage immagine(dimensione, QImage::Format_RGB32);
    immagine.fill(Qt::white);
    QPainter pittore(&immagine);
    pittore.setRenderHint(QPainter::Antialiasing);
    pittore.setRenderHint(QPainter::TextAntialiasing);
    grafico.scene()->render(&pittore, QRectF(QPointF(0, 0), QSizeF(dimensione)),
                            QRectF(grafico.pos(), QSizeF(dimensione)));
    return immagine;
}

void MettiInScena(QGraphicsScene& scena, QChart* grafico, QSize dimensione)
{
    scena.addItem(grafico);
    grafico->setPos(0, 0);
    grafico->resize(dimensione);
    Disponi(*grafico);
}

void Disponi(QChart& grafico)
{
    // A layout that moves the plot lays the legend out again, which asks for another layout.
    for (int volta = 0; volta < 8; ++volta) {
        const QRectF prima = grafico.plotArea();
        QCoreApplication::sendPostedEvents();
        if (grafico.plotArea() == prima)
            break;
    }
}

std::string CodificaImmagine(const QImage& immagine, const std::string& percorso)
{
    const QByteArray formato = QFileInfo(QString::fromStdString(percorso)).suffix().toLower().toLatin1();
    if (formato.isEmpty() || !QImageWriter::supportedImageFormats().contains(formato))
        throw Errore("Saving bitmap failed.");
    // Encoded in memory, so that nothing touches the disk unless the whole image is ready.
    QByteArray byte;
    QBuffer buffer(&byte);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter scrittore(&buffer, formato);
    if (!scrittore.write(immagine))
        throw Errore("Saving bitmap failed.");
    return byte.toStdString();
}

void ScriviImmagine(const QImage& immagine, const std::string& percorso)
{
    const std::string byte = CodificaImmagine(immagine, percorso);
    // The encoding reports no progress: a cancel meanwhile is honoured before the file is touched.
    ControllaAnnullato();
    ScriviFileIntero(percorso, byte);
}

} // namespace marvento
