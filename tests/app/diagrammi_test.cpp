// The diagram window offscreen: its lists, drawing through the window, the left-axis menu, zooming
// and saving the chart as an image.
#include "../core/RigheGriglia.h"
#include "LegendaPunti.h"
#include "PiattaformaFinta.h"
#include "TDiagrammi.h"
#include "TMenuGEN.h"
#include "VistaGrafico.h"
#include "ingresso/Importazione.h"
#include "lettori/ImportaArchi.h"
#include "lettori/ImportaVelocita.h"
#include "modello/Griglia.h"
#include "testo/Errore.h"
#include "testo/Testo.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace marvento {
namespace {

// Folder of the chart fixtures, ending in a slash so a file name can be appended directly.
const std::string Fixture = std::string(MARVENTO_FIXTURES_DIR) + "/grafico/";

// Returns the texts of all of a combo box's items in list order, so a whole list can be compared
// in one EXPECT_EQ.
std::vector<std::string> Voci(const QComboBox* lista)
{
    std::vector<std::string> voci;
    for (int i = 0; i < lista->count(); ++i)
        voci.push_back(lista->itemText(i).toStdString());
    return voci;
}

// Copies the main series' points into a std::vector so they compare directly with the expected
// vectors of QPointF.
std::vector<QPointF> Punti(const VistaGrafico* grafico)
{
    const QList<QPointF> punti = grafico->serie()->points();
    return {punti.begin(), punti.end()};
}

// Counts only pixels of exactly the main series' pen colour, as checked in WindowAsItOpens, so the
// tests compare the count against thresholds or zero rather than exact totals.
int PixelDellaSerie(const QImage& immagine)
{
    int conteggio = 0;
    for (int y = 0; y < immagine.height(); ++y)
        for (int x = 0; x < immagine.width(); ++x)
            conteggio += immagine.pixel(x, y) == qRgb(0x44, 0x66, 0xA3);
    return conteggio;
}

// Each test gets its own diagram window, already shown, over two empty tables, a scripted platform
// and a temporary folder for saved images.
class Diagrammi : public ::testing::Test
{
  protected:
    // processEvents lets the show and the layout take effect before the tests read sizes and
    // visibility.
    void SetUp() override
    {
        ASSERT_TRUE(cartella.isValid());
        finestra.Mostra();
        QCoreApplication::processEvents();
    }

    // Fills the shared tables without refilling the window's lists, so a test calls RiempiListe
    // itself; SelectionFromAnotherFileStopsWithAMessageAndKeepsTheChart depends on the lists
    // lagging behind the tables.
    void Importa(const char* nome)
    {
        const std::string percorso = Fixture + nome;
        const ListaRighe righe = CaricaRighe(percorso);
        // The length check keeps compare from starting before the string; the match is
        // case-sensitive, so a name ending in ".MES" would be read as arcs.
        if (percorso.size() > 4 && percorso.compare(percorso.size() - 4, 4, ".mes") == 0)
            Dividi(ImportaVelocita(righe, ','), tabella, riepilogo);
        else
            Dividi(ImportaArchi(righe, ','), tabella, riepilogo);
    }

    // On a non-editable combo box setCurrentText only selects an existing item, so the ASSERTs
    // stop the test when the item is missing instead of drawing the old selection.
    void Scegli(const char* sezione, const char* parametro)
    {
        finestra.Sezione_LST()->setCurrentText(QString::fromUtf8(sezione));
        finestra.Parametro_LST()->setCurrentText(QString::fromUtf8(parametro));
        ASSERT_EQ(finestra.Sezione_LST()->currentText(), QString::fromUtf8(sezione));
        ASSERT_EQ(finestra.Parametro_LST()->currentText(), QString::fromUtf8(parametro));
    }

    // Paths inside the temporary folder, which is removed with the fixture.
    std::string Percorso(const char* nome) const { return cartella.filePath(nome).toStdString(); }

    QTemporaryDir cartella;
    Griglia tabella;
    Griglia riepilogo;
    PiattaformaFinta piattaforma;
    // Declared after the tables and the platform because members are built in declaration order
    // and the window is built from references to them.
    TDiagrammi finestra{tabella, riepilogo, ',', piattaforma};
};

TEST_F(Diagrammi, WindowAsItOpens)
{
    EXPECT_EQ(finestra.windowTitle(), "Diagrammi");
    EXPECT_EQ(finestra.size(), QSize(674, 480));
    // The chart takes the window's full width and 439 of its 480 pixels of height; the saved
    // images have this same size.
    EXPECT_EQ(finestra.Grafico()->size(), QSize(674, 439));
    EXPECT_FALSE(finestra.Sezione_LST()->isEditable());
    EXPECT_EQ(finestra.Grafico()->chart()->title(), "Trend");
    EXPECT_EQ(finestra.Grafico()->asseInferiore()->titleText(), "Tempo [s]");
    EXPECT_EQ(finestra.Grafico()->asseSinistro()->titleText(), "Value");
    // The legend of point values stays hidden until something is drawn.
    EXPECT_FALSE(finestra.Grafico()->legenda()->isVisible());
    EXPECT_EQ(finestra.Grafico()->serie()->pen().color(), QColor(0x44, 0x66, 0xA3));
    const QList<QAction*> voci = finestra.MenuGrafico()->actions();
    ASSERT_EQ(voci.size(), 2);
    EXPECT_EQ(voci[0]->text(), "Left axis from 0");
    EXPECT_EQ(voci[1]->text(), "Left axis from AUTO");
    // A right click on the chart opens the menu.
    QContextMenuEvent clic(QContextMenuEvent::Mouse, QPoint(50, 50),
                           finestra.Grafico()->viewport()->mapToGlobal(QPoint(50, 50)));
    QApplication::sendEvent(finestra.Grafico()->viewport(), &clic);
    EXPECT_TRUE(finestra.MenuGrafico()->isVisible());
    finestra.MenuGrafico()->hide();

    finestra.close(); // hidden, not destroyed
    EXPECT_FALSE(finestra.isVisible());
    // Mostra shows the same hidden object again.
    finestra.Mostra();
    EXPECT_TRUE(finestra.isVisible());
}

TEST_F(Diagrammi, ListsBeforeAnyImportAndAfterEachKind)
{
    struct Caso
    {
        const char* file;
        std::vector<std::string> sezioni, parametri;
    };
    // The cases run in order on the same tables. Before any import the lists hold 100 empty
    // sections and no parameters; a measures file's parameters start with an empty item.
    const std::vector<Caso> casi = {
        {nullptr, std::vector<std::string>(100, ""), {}},
        {"archi.rsz", {"1", "2"}, {"Veicoli", "TdP [s]"}},
        {"misure.mes", {"1", "2"}, {"", "Vel [km/h]", "Veicoli"}},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.file ? caso.file : "no import");
        if (caso.file)
            Importa(caso.file);
        // The selection is moved to the last item before each refill, to show that refilling
        // brings it back to the first item.
        for (int volta = 0; volta < 2; ++volta) { // refilled, never appended to
            finestra.Sezione_LST()->setCurrentIndex(finestra.Sezione_LST()->count() - 1);
            finestra.RiempiListe();
            EXPECT_EQ(Voci(finestra.Sezione_LST()), caso.sezioni);
            EXPECT_EQ(Voci(finestra.Parametro_LST()), caso.parametri);
            EXPECT_EQ(finestra.Sezione_LST()->currentIndex(), 0);
            // -1 is Qt's index for a combo box with no selection, the case of an empty parameter
            // list.
            EXPECT_EQ(finestra.Parametro_LST()->currentIndex(), caso.parametri.empty() ? -1 : 0);
        }
    }
}

TEST(DiagrammiDalMenu, TheMainWindowsButtonFillsTheListsAndShowsTheHiddenWindow)
{
    PiattaformaFinta piattaforma;
    TMenuGEN MenuGEN(',', piattaforma);
    TDiagrammi finestra(MenuGEN.tabella(), MenuGEN.riepilogo(), ',', piattaforma);
    // The main window's button fills and shows only the diagram window it has been given here.
    MenuGEN.impostaDiagrammi(&finestra);
    piattaforma.risposteApri.push_back(Fixture + "archi.rsz");
    MenuGEN.ApriFile_ArchiClick();
    // Column 0, row 1 of the summary is the second section's text; the lists are filled only when
    // the button is pressed, so the changed text shows up.
    MenuGEN.riepilogo().impostaCella(0, 1, "due"); // as if the user had typed it
    EXPECT_FALSE(finestra.isVisible());

    MenuGEN.Diagrammi_BTNClick();
    EXPECT_TRUE(finestra.isVisible());
    EXPECT_EQ(Voci(finestra.Sezione_LST()), (std::vector<std::string>{"1", "due"}));
    EXPECT_EQ(Voci(finestra.Parametro_LST()), (std::vector<std::string>{"Veicoli", "TdP [s]"}));
    // Filling and showing the window raises no message box.
    EXPECT_TRUE(piattaforma.box.empty());
}

TEST_F(Diagrammi, DrawsTheSelectedParameterOfEachKindOfFile)
{
    struct Caso
    {
        const char *file, *sezione, *parametro, *titolo;
        std::vector<QPointF> punti;
        std::vector<QString> legenda;
    };
    // Titles name a Sezione for arcs and a Misura for measures; the legend writes each value with
    // a comma as its decimal separator.
    const std::vector<Caso> casi = {
        {"archi.rsz",
         "2",
         "TdP [s]",
         "TdP [s] - Sezione 2",
         {{600, 98.7}, {1200, -3.5}, {1800, 104.8}},
         {"98,7", "-3,5", "104,8"}},
        {"misure.mes",
         "2",
         "Vel [km/h]",
         "Vel [km/h] - Misura 2",
         {{300, 40}, {600, 38.5}, {900, 41}},
         {"40", "38,5", "41"}},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.file);
        Importa(caso.file);
        finestra.RiempiListe();
        Scegli(caso.sezione, caso.parametro);
        // Clicking the real button also checks that it is connected to drawing, not just that the
        // handler works.
        QTest::mouseClick(finestra.findChild<QPushButton*>("Disegna_BTN"), Qt::LeftButton);
        EXPECT_TRUE(piattaforma.box.empty());
        EXPECT_EQ(finestra.Grafico()->chart()->title(), caso.titolo);
        EXPECT_EQ(finestra.Grafico()->asseSinistro()->titleText(), caso.parametro);
        EXPECT_EQ(Punti(finestra.Grafico()), caso.punti);
        EXPECT_TRUE(finestra.Grafico()->legenda()->isVisible());
        const QStringList legenda = finestra.Grafico()->legenda()->righe();
        EXPECT_EQ(std::vector<QString>(legenda.begin(), legenda.end()), caso.legenda);
        // Every point lies within the axes' range.
        const QValueAxis* x = finestra.Grafico()->asseInferiore();
        const QValueAxis* y = finestra.Grafico()->asseSinistro();
        for (const QPointF& p : caso.punti) {
            EXPECT_TRUE(x->min() <= p.x() && p.x() <= x->max()) << p.x();
            EXPECT_TRUE(y->min() <= p.y() && p.y() <= y->max()) << p.y();
        }
    }
}

TEST_F(Diagrammi, SelectionFromAnotherFileStopsWithAMessageAndKeepsTheChart)
{
    Importa("archi.rsz");
    finestra.RiempiListe();
    Scegli("1", "TdP [s]");
    finestra.Disegna_BTNClick();
    Scegli("2", "TdP [s]");
    Importa("misure.mes"); // the lists still show the travel-time file's items

    // The lists still name section 2 and TdP [s], which the measures tables lack, so drawing
    // reports an error and the chart of section 1 from the first drawing stays as it was.
    finestra.Disegna_BTNClick();
    EXPECT_EQ(
        piattaforma.errori(),
        std::vector<std::string>{"Il parametro \"TdP [s]\" della misura \"2\" non si trova nella tabella."});
    EXPECT_EQ(finestra.Grafico()->chart()->title(), "TdP [s] - Sezione 1");
    EXPECT_EQ(Punti(finestra.Grafico()), (std::vector<QPointF>{{600, 48.2}, {1200, 50.1}, {1800, 55.6}}));
}

TEST_F(Diagrammi, EmptyListDrawsNothingAndSaysSo)
{
    Importa("archi.rsz");
    tabella.impostaIntestazione(tabella.numeroColonne() - 1, "Sezione"); // nothing after the marker
    finestra.RiempiListe();
    // With no parameter selected, drawing shows a plain message rather than an error box.
    ASSERT_EQ(finestra.Parametro_LST()->currentIndex(), -1);
    finestra.Disegna_BTNClick();
    EXPECT_EQ(piattaforma.messaggi(), std::vector<std::string>{MessaggioNienteDaDisegnare});
    EXPECT_TRUE(piattaforma.errori().empty());
    // The title stays the initial "Trend": nothing was drawn.
    EXPECT_EQ(finestra.Grafico()->chart()->title(), "Trend");
}

TEST_F(Diagrammi, DrawingBeforeAnyImportFails)
{
    // The lists are filled from empty tables, so drawing reaches for a column that does not exist
    // and the table's range message appears as an error.
    finestra.RiempiListe();
    finestra.Disegna_BTNClick();
    EXPECT_EQ(piattaforma.errori(), std::vector<std::string>{"Column index, 0, out of bounds."});
    EXPECT_EQ(finestra.Grafico()->chart()->title(), "Trend");
}

TEST_F(Diagrammi, LeftAxisMenu)
{
    Importa("archi.rsz");
    finestra.RiempiListe();
    Scegli("1", "TdP [s]");
    finestra.Disegna_BTNClick();
    const QValueAxis* asse = finestra.Grafico()->asseSinistro();
    // The automatic minimum is kept to check that both AUTO and a new drawing bring it back.
    const double minimoAutomatico = asse->min();
    ASSERT_GT(minimoAutomatico, 0);

    finestra.AsseSinistroInZero()->trigger();
    EXPECT_EQ(asse->min(), 0);
    EXPECT_GE(asse->max(), 55.6);
    finestra.AsseSinistroInAuto()->trigger();
    EXPECT_EQ(asse->min(), minimoAutomatico);
    // "From 0" does not carry over to the next drawing: drawing again restores the automatic
    // minimum.
    finestra.AsseSinistroInZero()->trigger();
    finestra.Disegna_BTNClick();
    EXPECT_EQ(asse->min(), minimoAutomatico);
    EXPECT_TRUE(piattaforma.box.empty());

    // Every value below 0: the minimum cannot pass the maximum.
    for (int r = 0; r < tabella.numeroRighe(); ++r)
        tabella.impostaCella(2, r, "-" + std::to_string(r + 1));
    // Column 2 now holds -1, -2, -3 and so on, so the automatic maximum is below 0.
    finestra.Disegna_BTNClick();
    finestra.AsseSinistroInZero()->trigger();
    // Forcing the minimum to 0 above a negative maximum is refused with an error, and the axis
    // keeps its negative maximum.
    EXPECT_EQ(piattaforma.errori(), std::vector<std::string>{"Axis Minimum Value must be <= Maximum."});
    EXPECT_LT(asse->max(), 0);
}

TEST_F(Diagrammi, DraggingZoomsAndDrawingUndoesIt)
{
    Importa("archi.rsz");
    finestra.RiempiListe();
    Scegli("1", "TdP [s]");
    finestra.Disegna_BTNClick();
    VistaGrafico* grafico = finestra.Grafico();
    const QValueAxis* x = grafico->asseInferiore();
    const double minimo = x->min();
    const double massimo = x->max();
    const QRectF area = grafico->chart()->plotArea();
    // The drag runs from a quarter of the plot width in from the left and 5 pixels below the top,
    // to a quarter in from the right and 5 pixels above the bottom. Points are mapped chart to
    // scene to view, because the mouse events go to the viewport.
    const QPoint da =
        grafico->mapFromScene(grafico->chart()->mapToScene(area.topLeft() + QPointF(area.width() / 4, 5)));
    const QPoint a = grafico->mapFromScene(
        grafico->chart()->mapToScene(area.bottomRight() - QPointF(area.width() / 4, 5)));
    QTest::mousePress(grafico->viewport(), Qt::LeftButton, {}, da);
    QTest::mouseMove(grafico->viewport(), a);
    QTest::mouseRelease(grafico->viewport(), Qt::LeftButton, {}, a);
    // The x range should lose a quarter at each end; the tolerance of a fiftieth of the range
    // covers pixel rounding.
    EXPECT_NEAR(x->min(), minimo + (massimo - minimo) / 4, (massimo - minimo) / 50);
    EXPECT_NEAR(x->max(), massimo - (massimo - minimo) / 4, (massimo - minimo) / 50);

    // Drawing again puts back the range from before the zoom.
    finestra.Disegna_BTNClick();
    EXPECT_EQ(x->min(), minimo);
    EXPECT_EQ(x->max(), massimo);
}

TEST_F(Diagrammi, SavesTheChartInTheFormatOfTheExtension)
{
    Importa("misure.mes");
    finestra.RiempiListe();
    Scegli("1", "Vel [km/h]");
    finestra.Disegna_BTNClick();
    // Both names give PNG files, so the extension is matched whatever its case.
    for (const char* nome : {"grafico.png", "GRAFICO2.PNG"}) {
        SCOPED_TRACE(nome);
        piattaforma.risposteSalva.push_back(Percorso(nome));
        QTest::mouseClick(finestra.findChild<QPushButton*>("Salva_BTN"), Qt::LeftButton);
        QImageReader lettore(QString::fromStdString(Percorso(nome)));
        EXPECT_EQ(lettore.format(), "png");
        const QImage immagine = lettore.read();
        // The picture has the chart view's size, not the window's.
        EXPECT_EQ(immagine.size(), QSize(674, 439));
        EXPECT_GT(PixelDellaSerie(immagine), 100); // the line is in the picture
    }
    EXPECT_TRUE(piattaforma.box.empty());
    // Encoded and written as a long job, which a cancel stops before the file is touched.
    EXPECT_EQ(piattaforma.lavori, std::vector<std::string>(2, "Salvataggio in corso..."));
    // With a threshold of 0 the scripted progress reports a cancel at its very first check, since
    // it starts at 0 and 0 >= 0.
    piattaforma.annullaA = 0.0;
    piattaforma.risposteSalva.push_back(Percorso("annullato.png"));
    QTest::mouseClick(finestra.findChild<QPushButton*>("Salva_BTN"), Qt::LeftButton);
    EXPECT_TRUE(piattaforma.box.empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Percorso("annullato.png"))));
    // The last save dialog offers PNG with its pattern and extension, and asks before overwriting.
    const DialogoFile& dialogo = piattaforma.dialoghi.back().dialogo;
    EXPECT_EQ(dialogo.descrizione, "Portable Network Graphics");
    EXPECT_EQ(dialogo.modello, "*.png");
    EXPECT_EQ(dialogo.estensione, "png");
    EXPECT_TRUE(dialogo.confermaSovrascrittura);
}

TEST_F(Diagrammi, SavingBeforeAnyDrawingShowsTheEmptyChart)
{
    // Saves directly, without a dialog; the series holds no points yet, so none of its colour
    // appears.
    finestra.salvaImmagine(Percorso("vuoto.png"));
    const QImage immagine(QString::fromStdString(Percorso("vuoto.png")));
    EXPECT_EQ(immagine.size(), QSize(674, 439));
    EXPECT_EQ(PixelDellaSerie(immagine), 0);
}

TEST_F(Diagrammi, FailedSavesCreateNoFile)
{
    struct Caso
    {
        std::string percorso, messaggio;
    };
    // No extension, an unknown one and GIF all fail with the same message and leave no file
    // behind.
    const std::vector<Caso> casi = {
        {Percorso("grafico"), "Saving bitmap failed."},
        {Percorso("grafico.xyz"), "Saving bitmap failed."},
        {Percorso("grafico.gif"), "Saving bitmap failed."},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.percorso);
        // Boxes are cleared for each case, so errori() holds only this case's message.
        piattaforma.box.clear();
        piattaforma.risposteSalva.push_back(caso.percorso);
        finestra.Salva_BTNClick();
        EXPECT_EQ(piattaforma.errori(), std::vector<std::string>{caso.messaggio});
        EXPECT_FALSE(QFile::exists(QString::fromStdString(caso.percorso)));
    }

    piattaforma.box.clear();
    piattaforma.risposteSalva.push_back(Percorso("manca/grafico.png"));
    finestra.Salva_BTNClick();
    ASSERT_EQ(piattaforma.errori().size(), 1u);
    // rfind at position 0 tests whether the message starts with this text; only that start is
    // compared.
    EXPECT_EQ(
        piattaforma.errori()[0].rfind("Cannot create file \"" + Percorso("manca/grafico.png") + "\". ", 0),
        0u)
        << piattaforma.errori()[0];

    piattaforma.box.clear();
    piattaforma.risposteSalva.push_back(""); // cancelled: silent
    finestra.Salva_BTNClick();
    EXPECT_TRUE(piattaforma.box.empty());
}

} // namespace
} // namespace marvento

namespace marvento {
namespace {

TEST(DiagrammiDiPiuRun, UnaLineaPerRunColoriDiversiELaMediaPiuSpessa)
{
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    std::vector<std::string> file;
    // Two copies of the same fixture, named so that the series carry the numbers 3 and 7.
    for (const char* nome : {"rete_3.rsz", "rete_7.rsz"}) {
        file.push_back(cartella.filePath(nome).toStdString());
        ASSERT_TRUE(
            QFile::copy(QString::fromStdString(Fixture + "archi.rsz"), QString::fromStdString(file.back())));
    }
    PiattaformaFinta piattaforma;
    TMenuGEN MenuGEN(',', piattaforma);
    TDiagrammi finestra(MenuGEN.tabella(), MenuGEN.riepilogo(), ',', piattaforma);
    MenuGEN.impostaDiagrammi(&finestra);
    // One answer holding two paths separated by a newline stands for a multiple selection in the
    // open dialog.
    piattaforma.risposteApri.push_back(file[0] + "\n" + file[1]);
    MenuGEN.ApriFile_ArchiClick();
    MenuGEN.Diagrammi_BTNClick();
    finestra.Sezione_LST()->setCurrentText("2");
    finestra.Parametro_LST()->setCurrentText("TdP [s]");
    finestra.Disegna_BTNClick();
    EXPECT_TRUE(piattaforma.box.empty());

    const VistaGrafico* grafico = finestra.Grafico();
    ASSERT_EQ(grafico->serieRun().size(), 2u);
    EXPECT_EQ(grafico->serieRun()[0]->name(), "Run 3");
    EXPECT_EQ(grafico->serieRun()[1]->name(), "Run 7");
    EXPECT_NE(grafico->serieRun()[0]->pen().color(), grafico->serieRun()[1]->pen().color());
    EXPECT_EQ(grafico->serieRun()[1]->points(), grafico->serie()->points()); // equal runs, equal mean
    // The mean line is drawn thicker than the run lines.
    EXPECT_GT(grafico->serie()->pen().widthF(), grafico->serieRun()[0]->pen().widthF());
    EXPECT_TRUE(grafico->chart()->legend()->isVisible());
    // With several runs the chart's own legend names the lines, and the legend of point values is
    // hidden.
    EXPECT_FALSE(grafico->legenda()->isVisible());

    // One file again: one line and the legend of its points.
    piattaforma.risposteApri.push_back(file[0]);
    MenuGEN.ApriFile_ArchiClick();
    MenuGEN.Diagrammi_BTNClick();
    finestra.Sezione_LST()->setCurrentText("2");
    finestra.Parametro_LST()->setCurrentText("TdP [s]");
    finestra.Disegna_BTNClick();
    // Reopening a single file removes the run lines and restores the main series' usual colour.
    EXPECT_TRUE(grafico->serieRun().empty());
    EXPECT_FALSE(grafico->chart()->legend()->isVisible());
    EXPECT_EQ(grafico->serie()->pen().color(), QColor(0x44, 0x66, 0xA3));
}

} // namespace
} // namespace marvento

namespace marvento {
namespace {

// The travel-time fixture with its data rows replaced.
std::string ArchiCon(const std::string& righeDati)
{
    QFile file(QString::fromStdString(Fixture + "archi.rsz"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    std::string testo = file.readAll().toStdString();
    // The first data row of the fixture starts with "   600;"; everything from there on is
    // replaced, keeping the header. If the text were absent, npos would keep the whole file and
    // append the rows to it.
    const std::size_t inizio = testo.find("   600;");
    return testo.substr(0, inizio) + righeDati;
}

// What the picture must hold where a line cannot be drawn: a marker for a series of one point, the
// runs of one interval as points with their mean's confidence interval, and no point at all for an
// interval without vehicles.
class DiagrammiDaFile : public ::testing::Test
{
  protected:
    // Writes each text to rete_1.rsz, rete_2.rsz and so on, answers one open dialog with all the
    // paths, then imports them, fills and shows the window through the main window's button, and
    // draws TdP [s].
    void Apri(const std::vector<std::string>& testi)
    {
        std::string risposta;
        for (std::size_t i = 0; i < testi.size(); ++i) {
            const std::string percorso =
                cartella.filePath(QStringLiteral("rete_%1.rsz").arg(i + 1)).toStdString();
            QFile file(QString::fromStdString(percorso));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(testi[i].data(), static_cast<qint64>(testi[i].size()));
            // A newline goes between paths, never before the first one.
            risposta += (i > 0 ? "\n" : "") + percorso;
        }
        piattaforma.risposteApri.push_back(risposta);
        MenuGEN.ApriFile_ArchiClick();
        MenuGEN.Diagrammi_BTNClick();
        finestra.Parametro_LST()->setCurrentText("TdP [s]");
        finestra.Disegna_BTNClick();
        // An ASSERT failing inside this helper only returns from Apri; the calling test goes on
        // unless it checks for the failure.
        ASSERT_TRUE(piattaforma.box.empty());
    }

    QTemporaryDir cartella;
    PiattaformaFinta piattaforma;
    TMenuGEN MenuGEN{',', piattaforma};
    TDiagrammi finestra{MenuGEN.tabella(), MenuGEN.riepilogo(), ',', piattaforma};
    // Declared after finestra, so it is initialised once the window exists.
    const VistaGrafico* grafico = finestra.Grafico();

    void SetUp() override
    {
        ASSERT_TRUE(cartella.isValid());
        MenuGEN.impostaDiagrammi(&finestra);
        // The same 674 by 480 size as the diagram window in the Diagrammi tests, so the pictures
        // compare alike.
        finestra.resize(674, 480);
    }
};

TEST_F(DiagrammiDaFile, ASeriesOfOnePointShowsAMarker)
{
    // A single data row, at 5400 s, makes a series of one point.
    Apri({ArchiCon("  5400;  48.2;  35;  98.7;  12;\n")});
    ASSERT_EQ(Punti(grafico), (std::vector<QPointF>{{5400, 48.2}}));
    EXPECT_TRUE(grafico->serie()->pointsVisible());
    // The marker is in the picture: without it only the legend's square keeps the series' colour.
    const int conMarcatore = PixelDellaSerie(finestra.Grafico()->immagine());
    // Hiding the markers shows how many series-coloured pixels they account for.
    grafico->serie()->setPointsVisible(false);
    EXPECT_GT(conMarcatore - PixelDellaSerie(finestra.Grafico()->immagine()), 50);

    // Two points make a line again, without markers.
    Apri({ArchiCon("   600;  48.2;  35;  98.7;  12;\n  1200;  50.1;  41;  -3.5;  15;\n")});
    EXPECT_FALSE(grafico->serie()->pointsVisible());
}

TEST_F(DiagrammiDaFile, RunsOfOneIntervalArePointsAroundTheirMeansConfidenceInterval)
{
    // Three runs of one row each, with values 40, 50 and 45: the mean is 45, and the deviations
    // -5, 5 and 0 give a sample variance of (25 + 25 + 0) / 2 = 25, so the standard deviation is
    // 5.
    Apri({ArchiCon("  5400;  40;  35;  98.7;  12;\n"), ArchiCon("  5400;  50;  35;  98.7;  12;\n"),
          ArchiCon("  5400;  45;  35;  98.7;  12;\n")});
    ASSERT_EQ(grafico->serieRun().size(), 3u);
    for (const QLineSeries* run : grafico->serieRun()) {
        EXPECT_EQ(run->count(), 1);
        EXPECT_TRUE(run->pointsVisible());
    }
    EXPECT_EQ(Punti(grafico), (std::vector<QPointF>{{5400, 45}}));
    EXPECT_TRUE(grafico->serie()->pointsVisible());
    const QLineSeries* intervallo = grafico->grafico()->intervalloMedia();
    ASSERT_NE(intervallo, nullptr);
    // t(0.975; 2) * 5 / sqrt(3): the bar from 32.579 to 57.421, inside the left axis.
    double basso = 1e9, alto = -1e9;
    for (const QPointF& p : intervallo->points()) {
        basso = std::min(basso, p.y());
        alto = std::max(alto, p.y());
    }
    EXPECT_NEAR(basso, 32.579, 1e-3);
    EXPECT_NEAR(alto, 57.421, 1e-3);
    EXPECT_LE(grafico->asseSinistro()->min(), basso);
    EXPECT_GE(grafico->asseSinistro()->max(), alto);
    EXPECT_TRUE(intervallo->name().startsWith("Intervallo di confidenza al 95"));

    // Runs of several intervals: lines, and no interval.
    Apri({ArchiCon("   600;  40;  35;  98.7;  12;\n  1200;  50.1;  41;  -3.5;  15;\n"),
          ArchiCon("   600;  50;  35;  98.7;  12;\n  1200;  50.1;  41;  -3.5;  15;\n")});
    // With two intervals per run the runs are drawn as lines and there is no confidence interval.
    EXPECT_EQ(grafico->grafico()->intervalloMedia(), nullptr);
    EXPECT_FALSE(grafico->serieRun()[0]->pointsVisible());
}

TEST_F(DiagrammiDaFile, AnIntervalWithoutVehiclesHasNoPoint)
{
    // The middle row, at 1200 s, has 0 vehicles and a value of 0.0.
    Apri({ArchiCon("   600;  48.2;  35;  98.7;  12;\n  1200;   0.0;   0;  -3.5;  15;\n"
                   "  1800;  55.6;  47; 104.8;  18;\n")});
    EXPECT_EQ(Punti(grafico), (std::vector<QPointF>{{600, 48.2}, {1800, 55.6}}));
    EXPECT_GT(grafico->asseSinistro()->min(), 0); // no dip to 0
    // The vehicles themselves are a count: 0 is drawn.
    finestra.Parametro_LST()->setCurrentText("Veicoli");
    finestra.Disegna_BTNClick();
    // The vehicle count keeps its 0 point at 1200 s.
    EXPECT_EQ(Punti(grafico), (std::vector<QPointF>{{600, 35}, {1200, 0}, {1800, 47}}));
    // The tables keep the file's values.
    EXPECT_EQ(MenuGEN.tabella().cella(2, 1), "0,0");
}

TEST_F(DiagrammiDaFile, TheListTellsEachSectionsOwnNumberAndName)
{
    std::string testo = ArchiCon("   600;  48.2;  35;  98.7;  12;\n");
    // Section 1's own number becomes 101 both in its heading and in its summary row.
    for (const auto& [da, a] : {std::pair<std::string, std::string>{"Num.   1 (Via A)", "Num. 101 (Via A)"},
                                {"  Num.:;     1;   1;", "  Num.:;   101; 101;"}})
        testo.replace(testo.find(da), da.size(), a);
    Apri({testo});
    // The items keep the summary's texts; the own number and name go with them.
    EXPECT_EQ(Voci(finestra.Sezione_LST()), (std::vector<std::string>{"1", "2"}));
    // The first item's tooltip joins the own number and the name.
    EXPECT_EQ(finestra.Sezione_LST()->itemData(0, Qt::ToolTipRole).toString(), "101 Via A");
    EXPECT_EQ(finestra.Sezione_LST()->toolTip(), "101 Via A");
    finestra.Sezione_LST()->setCurrentIndex(1);
    // The tooltip follows the selected item; section 2 keeps its own number, 2.
    EXPECT_EQ(finestra.Sezione_LST()->toolTip(), "2 Via B");
    // A file's chart keeps the list's text in its title.
    finestra.Disegna_BTNClick();
    EXPECT_EQ(grafico->chart()->title(), "TdP [s] - Sezione 2");
}

} // namespace
} // namespace marvento
