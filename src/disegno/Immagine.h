#pragma once
// A chart as an image, as on screen, and the image's bytes in the format a file name asks for.

#include <QImage>
#include <QSize>

#include <string>

class QChart;
class QGraphicsScene;

namespace marvento {

// The chart at its size in logical pixels, whatever the screen's scale. The chart must be in a
// scene: a view's, or one of its own (MettiInScena).
QImage ImmagineDelGrafico(QChart& grafico);

// Gives a chart that no view shows a scene of its own and the size asked for, and lets it lay
// itself out as it would on screen before it is drawn. The scene takes the chart; the caller keeps
// the scene.
void MettiInScena(QGraphicsScene& scena, QChart* grafico, QSize dimensione);
// Lets a chart that no view shows lay itself out after a change, as the event loop would before
// the next painting.
void Disponi(QChart& grafico);

// The image bytes in the format that the file name's extension selects, letter case ignored.
// Fails with "Saving bitmap failed." when no image writer knows the extension or encoding fails.
std::string CodificaImmagine(const QImage& immagine, const std::string& percorso);

// The image saved as a window's long job does it, on any thread: encoded as above, then, unless the
// user has cancelled meanwhile (Annullato), written through ScriviFileIntero, which leaves an old
// file as it was on failure. Fails as CodificaImmagine and ScriviFileIntero do.
void ScriviImmagine(const QImage& immagine, const std::string& percorso);

} // namespace marvento
