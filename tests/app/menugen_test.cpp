// The main window driven offscreen through a scripted platform.
#include "../core/ListeProva.h"
#include "CartellaLetta.h"
#include "ModelloGriglia.h"
#include "PiattaformaFinta.h"
#include "PiattaformaQt.h"
#include "TAndamentoScenari.h"
#include "TConfronto.h"
#include "TDiagrammi.h"
#include "TMenuGEN.h"
#include "TitoloProgramma.h"
#include "TraduzioneQt.h"
#include "VistaGrafico.h"
#include "VistaGriglia.h"
#include "analisi/CorreggiTempi.h"
#include "ingresso/Importazione.h"
#include "lettori/RisultatiNodi.h"
#include "testo/Avanzamento.h"
#include "testo/Errore.h"
#include "uscite/Esportazione.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QAreaSeries>
#include <QChartView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGraphicsSimpleTextItem>
#include <QHeaderView>
#include <QLineEdit>
#include <QLineSeries>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScatterSeries>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace marvento;

namespace {

// Reads the whole file as raw bytes into one string. A file that cannot be opened leaves the
// stream failed, so the iterator range is empty and the result is an empty string, not an error.
// Binary mode keeps every "\r\n" as written, which the byte-exact export checks depend on.
std::string LeggiFile(const std::string& percorso)
{
    std::ifstream in(percorso, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the bytes to a temporary stream that is flushed and closed at the end of this full
// expression. Opening for output truncates an existing file, so a longer old file is replaced
// whole. No error is checked here.
void ScriviFile(const std::string& percorso, const std::string& byte)
{
    std::ofstream(percorso, std::ios::binary) << byte;
}

// Rebuilds a grid with the given headers and rows of cell texts.
void Riempi(Griglia& griglia, const std::vector<std::string>& intestazioni,
            const std::vector<std::vector<std::string>>& righe)
{
    // The grid is sized before any setter runs, so every column and row index used below already
    // exists. A row shorter than the header list leaves its remaining cells as PreparaGriglia left
    // them.
    PreparaGriglia(griglia, static_cast<int>(righe.size()), static_cast<int>(intestazioni.size()), false);
    for (int c = 0; c < static_cast<int>(intestazioni.size()); ++c)
        griglia.impostaIntestazione(c, intestazioni[static_cast<std::size_t>(c)]);
    // The grid's setters take the column first and the row second, the reverse of the nested
    // vectors. For example, righe[1][2] becomes impostaCella(2, 1, ...), which is column 2 of row
    // 1.
    for (int r = 0; r < static_cast<int>(righe.size()); ++r)
        for (int c = 0; c < static_cast<int>(righe[static_cast<std::size_t>(r)].size()); ++c)
            griglia.impostaCella(c, r, righe[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
}

// Collects the headers from left to right. It is used to check the column order after a header
// drag.
std::vector<std::string> Intestazioni(const Griglia& griglia)
{
    std::vector<std::string> esito;
    for (int c = 0; c < griglia.numeroColonne(); ++c)
        esito.push_back(griglia.intestazione(c));
    return esito;
}

// Collects one row's cells from left to right, building each string from what cella returns. Its
// indices follow the grid's (column, row) order.
std::vector<std::string> Riga(const Griglia& griglia, int riga)
{
    std::vector<std::string> esito;
    for (int c = 0; c < griglia.numeroColonne(); ++c)
        esito.emplace_back(griglia.cella(c, riga));
    return esito;
}

// Plays the user in front of the real modal dialogs: each step waits until a modal widget of its
// kind is active, then acts on it. Steps left over when the copione is destroyed fail the test.
class Copione
{
  public:
    using Passo = std::function<void(QWidget*)>;

    // Steps run in the order they are added, each at most once. Only the class-name pointer is
    // stored, so it must outlive the copione; every caller passes a string literal.
    void aggiungi(const char* classe, Passo passo) { passi_.push_back({classe, std::move(passo)}); }

    // The polling timer needs an event loop. The test thread is blocked inside the modal dialog's
    // own exec loop, and that loop is what fires the ticks. For this reason avvia is called after
    // the steps are queued and before the blocking call that opens the first dialog.
    void avvia()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // Each tick looks only at the topmost modal widget. Non-modal windows, such as the
            // chart windows opened later, never trigger a step.
            QWidget* modale = QApplication::activeModalWidget();
            // The tick waits while a step is still pending, while no modal is open, or while the
            // modal exists but has not been shown yet. Acting on a hidden dialog would find its
            // children before the dialog has laid them out.
            if (inAttesa_ || !modale || !modale->isVisible())
                return;
            // The inherits check walks the meta-object chain, so the class name matches subclasses
            // too. A modal of another kind is handled the same way as a modal that arrives when no
            // step is left.
            if (passi_.empty() || !modale->inherits(passi_.front().classe)) {
                // A window that no step expects would hold the test for ever: close it.
                if (++inattesi_ > 100) {
                    // At 20 ms a tick, 100 ticks is about two seconds. That gives a slow dialog
                    // time to become the expected one before the test records a non-fatal failure
                    // and closes the window.
                    ADD_FAILURE() << "unexpected " << modale->metaObject()->className();
                    // The counter is reset so that a later unexpected window also gets its full
                    // grace period.
                    inattesi_ = 0;
                    modale->close();
                }
                return;
            }
            // A matching modal clears the count, so earlier unexpected ticks do not shorten the
            // next grace period.
            inattesi_ = 0;
            // The step runs outside this tick: a box that it opens runs its own loop, where the
            // polling timer must keep firing for the next step.
            inAttesa_ = true;
            // The step is moved out of its queue entry into the single-shot functor, and modale is
            // used as the context object. If the dialog is destroyed before the zero-delay call,
            // Qt drops the call.
            QTimer::singleShot(0, modale, [this, modale, passo = std::move(passi_.front().passo)] {
                // The flag is cleared before the step runs. A box that the step opens runs a
                // nested loop, and the next tick inside that loop must be free to serve the
                // following step.
                inAttesa_ = false;
                passo(modale);
            });
            // The entry is popped in the same tick that claimed it. A second tick that arrives
            // before the deferred call therefore cannot run the same step twice.
            passi_.pop_front();
        });
        // The 20 ms interval sets both how quickly a step reacts and the length of the roughly
        // two-second unexpected-window timeout.
        timer_.start(20);
    }

    // Members are destroyed after this body, so the leftover count is read while the queue still
    // exists. A script whose dialogs never opened fails here rather than passing silently.
    ~Copione() { EXPECT_TRUE(passi_.empty()) << passi_.size() << " steps never ran"; }

  private:
    // One queued step: the class name a modal must inherit, and the action taken on it.
    struct Voce
    {
        const char* classe;
        Passo passo;
    };
    // Steps are served first in, first out, matching the order in which the code under test opens
    // its dialogs.
    std::deque<Voce> passi_;
    QTimer timer_;
    // True from the tick that claims a step until the deferred call starts it. While it is true no
    // other step can begin.
    bool inAttesa_ = false;
    // Counts consecutive ticks that show a modal with no matching step. It is reset on a match or
    // after a forced close.
    int inattesi_ = 0;
};

// Types a bare file name into Qt's own file dialog and presses Enter.
void DigitaNome(QWidget* dialogo, const char* nome)
{
    // The field is found by the object name that Qt's widget-based file dialog gives its name
    // editor. A failed ASSERT here returns only from DigitaNome, and the calling step goes on.
    auto* campo = dialogo->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(campo, nullptr);
    // As a user's typing does: with the focus in the field, the dialog drops an earlier selection.
    QApplication::setActiveWindow(dialogo);
    campo->setFocus();
    // The text is set whole rather than typed key by key, so autocompletion cannot change it
    // before Return is pressed.
    campo->setText(QString::fromUtf8(nome));
    // Return accepts the dialog the way a user does, so the dialog's own extension and overwrite
    // handling runs on the typed name.
    QTest::keyClick(campo, Qt::Key_Return);
}

// Each test gets a fresh temporary folder, a scripted platform and a main window. finta is
// declared before finestra, so it is constructed before the window that receives it and destroyed
// after it. The ',' passed first matches the decimal comma that expected cell texts such as "87,3"
// and "4,500" carry.
class MenuGEN : public ::testing::Test
{
  protected:
    // The window is shown and exposed before any test body runs. Geometry, focus chain and mouse
    // clicks then act on a laid-out window.
    void SetUp() override
    {
        ASSERT_TRUE(cartella.isValid());
        finestra.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&finestra));
    }

    // Builds a path inside the temporary folder. Percorso("") gives the folder itself, which the
    // dialog test extends with "/" to compare against a remembered folder.
    std::string Percorso(const char* nome) const
    {
        return QDir(cartella.path()).filePath(nome).toStdString();
    }

    // Finds a button by object name anywhere under the window. The result is null if no button has
    // that name.
    QPushButton* Bottone(const char* nome) const { return finestra.findChild<QPushButton*>(nome); }

    // Geometry of a child in the window's client coordinates.
    QRect Rettangolo(const QWidget* w) const { return QRect(w->mapTo(&finestra, QPoint(0, 0)), w->size()); }

    QTemporaryDir cartella;
    PiattaformaFinta finta;
    TMenuGEN finestra{',', finta};
};

TEST(TitoloProgramma, NomeDellEseguibileSenzaCartellaEdEstensione)
{
    // Each case pairs a full path with the expected title. Both separator styles are cut, the name
    // is cut at its first dot, as "marvento.v2.exe" gives "marvento", and an all-capitals name
    // comes back capitalised. A name that starts with a dot leaves an empty title.
    const struct
    {
        const char* percorso;
        const char* titolo;
    } casi[] = {
        {"/usr/local/bin/Marvento", "Marvento"},
        {"C:\\Programmi\\MARVENTO.EXE", "Marvento"},
        {"C:/a.b/marvento.v2.exe", "marvento"},
        {"\xC3\x80LPHA.exe", "\xC3\x80lpha"},
        {"/opt/.nascosto", ""},
        {"Marvento", "Marvento"},
    };
    // Each failure prints the path of the case that failed.
    for (const auto& caso : casi)
        EXPECT_EQ(TitoloProgramma(QString::fromUtf8(caso.percorso)).toStdString(), caso.titolo)
            << caso.percorso;
}

TEST(PiattaformaQt, IDialoghiRestituisconoIlNomeDigitatoConLEstensione)
{
    // The folder gives every dialog a real directory, and esiste.txt is created there so the save
    // dialog has a file whose replacement it must ask about.
    QTemporaryDir cartella;
    const QString base = cartella.path() + QStringLiteral("/");
    ScriviFile((base + "esiste.txt").toStdString(), "x");
    PiattaformaQt piattaforma("Marvento");
    // The open dialog accepts a name for a file that does not exist. The save dialog asks before
    // replacing an existing file.
    DialogoFile apri{"File tempi archi", "*.rsz", "rsz", false, (base + "prima.rsz").toStdString()};
    DialogoFile salva{"File di testo delimitato da tabulatura", "*.txt", "txt", true,
                      (base + "prima.txt").toStdString()};

    // The six steps are ordered to match the three opens and the one save below. The refused
    // overwrite question brings back a fifth file dialog within the same save.
    Copione copione;
    copione.aggiungi("QFileDialog", [](QWidget* d) {
        // The single filter is expected to read as the description followed by the pattern in
        // parentheses.
        EXPECT_EQ(static_cast<QFileDialog*>(d)->nameFilters(), QStringList{"File tempi archi (*.rsz)"});
        // A bare name typed into the open dialog comes back with the dialog's extension, as the
        // next check expects "manca.rsz" even though no such file exists.
        DigitaNome(d, "manca");
    });
    // A typed extension of another kind is kept as typed, not replaced by .rsz.
    copione.aggiungi("QFileDialog", [](QWidget* d) { DigitaNome(d, "altro.dat"); });
    copione.aggiungi("QFileDialog", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    // An existing file: the overwrite question, refused, returns to the dialog.
    copione.aggiungi("QFileDialog", [](QWidget* d) { DigitaNome(d, "esiste"); });
    copione.aggiungi("QMessageBox",
                     [](QWidget* b) { static_cast<QMessageBox*>(b)->button(QMessageBox::No)->click(); });
    copione.aggiungi("QFileDialog", [](QWidget* d) { DigitaNome(d, "nuovo"); });
    copione.avvia();

    using Percorsi = std::vector<std::string>;
    // The first open returns one path and remembers it in the descriptor's ultimoPercorso.
    EXPECT_EQ(piattaforma.apriFile(apri), Percorsi{(base + "manca.rsz").toStdString()});
    EXPECT_EQ(apri.ultimoPercorso, (base + "manca.rsz").toStdString());
    EXPECT_EQ(piattaforma.apriFile(apri), Percorsi{(base + "altro.dat").toStdString()});
    // The rejected dialog returns an empty list.
    EXPECT_EQ(piattaforma.apriFile(apri), Percorsi{});
    EXPECT_EQ(apri.ultimoPercorso, (base + "altro.dat").toStdString()); // a cancel keeps the last path
    // "nuovo" gets ".txt" appended. Only after the refused question about esiste.txt does this
    // save return.
    EXPECT_EQ(piattaforma.salvaFile(salva), (base + "nuovo.txt").toStdString());
}

// The save dialog of the window: the text first and selected, the workbook second; a name typed
// without an extension takes the selected type's, and the type chosen comes back.
TEST(PiattaformaQt, IlDialogoDiSalvataggioOffreLaCartellaDiExcelDopoIlTesto)
{
    QTemporaryDir cartella;
    const QString base = cartella.path() + QStringLiteral("/");
    PiattaformaQt piattaforma("Marvento");
    // The aggregate's fields, in order, are: description, pattern, extension, overwrite
    // confirmation, remembered path, the other offered types, and the index of the chosen type.
    DialogoFile salva{"File di testo delimitato da tabulatura",
                      "*.txt",
                      "txt",
                      true,
                      (base + "prima.txt").toStdString(),
                      {{"Cartella di lavoro di Excel", "*.xlsx", "xlsx"}},
                      0};
    Copione copione;
    copione.aggiungi("QFileDialog", [&](QWidget* d) {
        auto* dialogo = static_cast<QFileDialog*>(d);
        // Both filters are offered, the text one first. The initial chosen index of 0 selects it.
        EXPECT_EQ(dialogo->nameFilters(), (QStringList{"File di testo delimitato da tabulatura (*.txt)",
                                                       "Cartella di lavoro di Excel (*.xlsx)"}));
        EXPECT_EQ(dialogo->selectedNameFilter(), "File di testo delimitato da tabulatura (*.txt)");
        auto* tipi = dialogo->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(tipi, nullptr);
        // Changing the combo's index is enough for the dialog to change its selected filter, and
        // with it the extension appended below.
        tipi->setCurrentIndex(1); // as the user picks it
        DigitaNome(d, "riepilogo");
    });
    // No type is picked in the second save. It returns the text extension and sets the chosen
    // index back to 0.
    copione.aggiungi("QFileDialog", [](QWidget* d) { DigitaNome(d, "tabella"); });
    // A remembered folder: the dialog opens there with no name typed.
    copione.aggiungi("QFileDialog", [&](QWidget* d) {
        // With a folder path as the remembered path, the dialog opens inside that folder.
        EXPECT_EQ(static_cast<QFileDialog*>(d)->directory().absolutePath(), cartella.path());
        EXPECT_EQ(d->findChild<QLineEdit*>("fileNameEdit")->text(), "");
        static_cast<QDialog*>(d)->reject();
    });
    copione.avvia();

    EXPECT_EQ(piattaforma.salvaFile(salva), (base + "riepilogo.xlsx").toStdString());
    EXPECT_EQ(salva.tipoScelto, 1);
    EXPECT_EQ(piattaforma.salvaFile(salva), (base + "tabella.txt").toStdString());
    EXPECT_EQ(salva.tipoScelto, 0);
    // A remembered path ending in a separator names a folder and no file, so no name is
    // pre-filled.
    salva.ultimoPercorso = base.toStdString();
    // A rejected save returns an empty string.
    EXPECT_EQ(piattaforma.salvaFile(salva), "");
}

TEST(PiattaformaQt, IBoxHannoTitoloIconaETestoSemplice)
{
    PiattaformaQt piattaforma("Marvento");
    // Records what each single-button box showed, checked after the calls return.
    struct Visto
    {
        QString titolo, testo;
        QMessageBox::Icon icona;
    };
    // visti is declared before copione, so the copione and its lambdas are destroyed first and
    // never outlive the vector they push into.
    std::vector<Visto> visti;
    Copione copione;
    // Two identical steps serve the plain message and the error box. Each expects one Ok button
    // and plain-text format.
    for (int i = 0; i < 2; ++i)
        copione.aggiungi("QMessageBox", [&](QWidget* w) {
            auto* box = static_cast<QMessageBox*>(w);
            visti.push_back({box->windowTitle(), box->text(), box->icon()});
            EXPECT_EQ(box->buttons().size(), 1);
            EXPECT_EQ(box->textFormat(), Qt::PlainText); // file names are never read as markup
            box->button(QMessageBox::Ok)->click();
        });
    // The question box is titled with the name given to the platform and carries two buttons. No
    // is clicked first and Yes second, so domanda returns false and then true.
    copione.aggiungi("QMessageBox", [&](QWidget* w) {
        auto* box = static_cast<QMessageBox*>(w);
        EXPECT_EQ(box->windowTitle(), "Marvento");
        EXPECT_EQ(box->buttons().size(), 2);
        box->button(QMessageBox::No)->click();
    });
    copione.aggiungi("QMessageBox",
                     [&](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click(); });
    copione.avvia();

    piattaforma.messaggio("Devi indicare il nome di un file");
    // The markup in this text must come back unchanged, as the check on visti[1].testo shows.
    piattaforma.boxErrore("Cannot open file \"<b>x</b>\".");
    EXPECT_FALSE(piattaforma.domanda("Ricalcolare?"));
    EXPECT_TRUE(piattaforma.domanda("Ricalcolare?"));

    // A count other than two would make the indexed checks below read out of range, so this one is
    // fatal.
    ASSERT_EQ(visti.size(), 2u);
    EXPECT_EQ(visti[0].titolo, "Marvento");
    EXPECT_EQ(visti[0].icona, QMessageBox::NoIcon);
    EXPECT_EQ(visti[0].testo, "Devi indicare il nome di un file");
    // The error box has a fixed English title and the critical icon, whatever name the platform
    // was given.
    EXPECT_EQ(visti[1].titolo, "Error");
    EXPECT_EQ(visti[1].icona, QMessageBox::Critical);
    EXPECT_EQ(visti[1].testo, "Cannot open file \"<b>x</b>\".");
}

// Qt's own words in the dialogs come from its Italian catalogue; the program's own words stay.
TEST(PiattaformaQt, LeParoleDiQtInItalianoQuelleDelProgrammaNo)
{
    QTranslator traduzione;
    // The test is skipped, not failed, where the catalogue is not installed, since it then has
    // nothing to check.
    if (!CaricaTraduzioneQt(traduzione))
        GTEST_SKIP() << "Qt's Italian catalogue is not installed";
    // The translator is removed at scope exit even when a check fails, so later tests see Qt's
    // untranslated words. Being declared after traduzione, tolta is destroyed first, so the
    // translator is unregistered before it is destroyed.
    struct Tolta
    {
        QTranslator& t;
        ~Tolta() { QCoreApplication::removeTranslator(&t); }
    } tolta{traduzione};
    // Each context and source pair must translate to something other than its source. That shows
    // the catalogue is active for both the file dialog and the platform theme's buttons.
    for (const auto& [contesto, parola] :
         {std::pair{"QFileDialog", "Look in:"}, std::pair{"QFileDialog", "Save As"},
          std::pair{"QFileDialog", "%1 already exists.\nDo you want to replace it?"},
          std::pair{"QPlatformTheme", "Cancel"}})
        EXPECT_NE(QCoreApplication::translate(contesto, parola).toStdString(), parola) << parola;

    PiattaformaQt piattaforma("Marvento");
    QString titolo;
    Copione copione;
    copione.aggiungi("QMessageBox", [&](QWidget* w) {
        titolo = w->windowTitle();
        static_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
    });
    copione.avvia();
    // Even with Qt's catalogue installed, the error box keeps the program's own English title.
    piattaforma.boxErrore("x");
    EXPECT_EQ(titolo, "Error");
}

// The real platform runs a long job on a thread of its own: after about a second its dialog
// shows, "Annulla" stops the job at its next report, and a failure comes back to the caller.
TEST(PiattaformaQt, IlLavoroLungoMostraLAvanzamentoESiAnnulla)
{
    PiattaformaQt piattaforma("Marvento");
    // passi is shared with the job and read after lavoroLungo returns. Its final value shows how
    // many of the 500 steps ran.
    int passi = 0;
    QString testoDialogo;
    Copione copione;
    copione.aggiungi("QProgressDialog", [&](QWidget* w) {
        auto* dialogo = static_cast<QProgressDialog*>(w);
        testoDialogo = dialogo->labelText();
        // The only push button in the progress dialog is its cancel button, so the first one found
        // is it.
        QPushButton* annulla = dialogo->findChild<QPushButton*>();
        ASSERT_NE(annulla, nullptr);
        // The cancel button carries the program's own word, not Qt's.
        EXPECT_EQ(annulla->text().toStdString(), "Annulla");
        annulla->click();
    });
    copione.avvia();
    // Uncancelled, the job would take 500 × 10 ms, about five seconds. That is long enough for the
    // dialog to appear and for the click to land well before the end.
    const bool finito = piattaforma.lavoroLungo("Importazione in corso...", [&] {
        for (passi = 0; passi < 500; ++passi) {
            // Each report is a point where the platform can stop the job once "Annulla" has been
            // pressed.
            Avanza(passi, 500);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    // A cancelled job returns false, and passi below 500 shows the loop stopped early instead of
    // running on.
    EXPECT_FALSE(finito);
    EXPECT_LT(passi, 500);
    EXPECT_EQ(testoDialogo.toStdString(), "Importazione in corso...");

    // A short job shows nothing; a failure is the caller's.
    EXPECT_TRUE(piattaforma.lavoroLungo("x", [] { Avanza(1, 1); }));
    // An exception thrown on the job's thread reaches the caller as the same type.
    EXPECT_THROW(piattaforma.lavoroLungo("x", [] { throw Errore("rotto"); }), Errore);
}

TEST_F(MenuGEN, AllAvvioLeGriglieSonoVuoteEIComandiAlLoroPosto)
{
    // The window opens at a fixed title and a fixed size of 768 by 624.
    EXPECT_EQ(finestra.windowTitle().toStdString(), "Calderix estrattore dati VISSIM - ing. Ornelli");
    EXPECT_EQ(finestra.size(), QSize(768, 624));
    // Both grids start with no columns and 100 empty rows, and the view's model reports the same
    // counts.
    for (const Griglia* g : {&finestra.tabella(), &finestra.riepilogo()}) {
        EXPECT_EQ(g->numeroColonne(), 0);
        EXPECT_EQ(g->numeroRighe(), 100);
    }
    EXPECT_EQ(finestra.Tabella_TXT()->model()->rowCount(), 100);
    EXPECT_EQ(finestra.Tabella_TXT()->model()->columnCount(), 0);

    // Each button is checked by object name, label and exact rectangle in window coordinates. The
    // gaps between x ranges, such as 118 to 160, are part of the fixed layout.
    const struct
    {
        const char* nome;
        const char* testo;
        QRect posto;
    } bottoni[] = {
        {"ApriFile_Velocita_BTN", "Apri File Velocita'", {8, 8, 110, 22}},
        {"ApriFile_Archi", "Apri File Archi", {160, 8, 110, 22}},
        {"CorreggiTempi_BTN", "Correggi Tempi", {280, 8, 110, 22}},
        {"Diagrammi_BTN", "Diagrammi", {432, 8, 80, 22}},
        {"SalvaTabella_BTN", "Salva Tabella", {560, 8, 95, 22}},
        {"SalvaRiepilogo_BTN", "Salva Riepilogo", {664, 8, 95, 22}},
    };
    for (const auto& b : bottoni) {
        QPushButton* bottone = Bottone(b.nome);
        ASSERT_NE(bottone, nullptr) << b.nome;
        EXPECT_EQ(bottone->text().toStdString(), b.testo);
        EXPECT_EQ(Rettangolo(bottone), b.posto) << b.nome;
    }
    // The button strip spans the full 768 width and is 33 high. The detail table starts at y 38, 5
    // below the strip.
    EXPECT_EQ(Rettangolo(finestra.findChild<QWidget*>("Layout1")), QRect(0, 0, 768, 33));
    // The table runs from y 38 to 422. The summary starts at 432, leaving 10 between them for the
    // splitter bar.
    EXPECT_EQ(Rettangolo(finestra.Tabella_TXT()), QRect(5, 38, 758, 384));
    EXPECT_EQ(Rettangolo(finestra.Riepilogo_TXT()), QRect(5, 432, 758, 187));

    // Tab order: detail table, the buttons in their own order, then the summary.
    const std::vector<std::string> attesi = {"Tabella_TXT",      "ApriFile_Velocita_BTN", "ApriFile_Archi",
                                             "SalvaTabella_BTN", "SalvaRiepilogo_BTN",    "CorreggiTempi_BTN",
                                             "Diagrammi_BTN",    "Riepilogo_TXT"};
    // Only the eight named widgets are recorded, in the order the focus chain reaches them.
    // Unnamed children in between are skipped.
    std::vector<std::string> ordine;
    QWidget* w = finestra.Tabella_TXT();
    // The 500-step bound stops the walk if the chain cycles without reaching all eight names. The
    // loop also ends as soon as all eight are collected.
    for (int passi = 0; passi < 500 && ordine.size() < attesi.size(); ++passi, w = w->nextInFocusChain())
        if (std::find(attesi.begin(), attesi.end(), w->objectName().toStdString()) != attesi.end())
            ordine.push_back(w->objectName().toStdString());
    EXPECT_EQ(ordine, attesi);
}

TEST_F(MenuGEN, LaFinestraStrettaMostraAncoraTuttiIBottoni)
{
    // The request is narrower than the button strip needs. The processed resize shows the width
    // the window actually takes.
    finestra.resize(500, 624);
    QApplication::processEvents();
    for (const char* nome : {"ApriFile_Velocita_BTN", "ApriFile_Archi", "CorreggiTempi_BTN", "Diagrammi_BTN",
                             "SalvaTabella_BTN", "SalvaRiepilogo_BTN"})
        EXPECT_TRUE(finestra.rect().contains(Rettangolo(Bottone(nome)))) << nome;
    // The last button's right edge is 664 + 95 = 759, and the strip's margin of 8 gives 767.
    EXPECT_EQ(finestra.width(), 767); // the strip's own margin of 8 on its right too
}

TEST_F(MenuGEN, IlRiepilogoTieneLaSuaAltezzaEIlDivisoreISuoiLimiti)
{
    // Only the window's height and width change. The summary's height of 187 is kept, and the
    // table takes all the extra height.
    finestra.resize(900, 800);
    QApplication::processEvents();
    // 608 + 187 = 795 leaves the same bottom margin of 5 as at start-up. The table ends at 38 +
    // 560 = 598, 10 above the summary.
    EXPECT_EQ(Rettangolo(finestra.Riepilogo_TXT()), QRect(5, 608, 890, 187));
    EXPECT_EQ(Rettangolo(finestra.Tabella_TXT()), QRect(5, 38, 890, 560));

    // Drag the splitter bar far down, then far up.
    QSplitter* divisore = finestra.findChild<QSplitter*>("Splitter1");
    ASSERT_NE(divisore, nullptr);
    // Handle 1 is the bar between the splitter's first and second widgets, the one that moves
    // their shared edge.
    QWidget* barra = divisore->handle(1);
    // Press, one move and release, then the events are processed. The move event carries the left
    // button in its buttons, as a real drag does, so the handle treats it as a drag.
    const auto trascina = [&](int dy) {
        const QPoint centro = barra->rect().center();
        QTest::mousePress(barra, Qt::LeftButton, {}, centro);
        QMouseEvent muovi(QEvent::MouseMove, QPointF(centro + QPoint(0, dy)),
                          QPointF(barra->mapToGlobal(centro + QPoint(0, dy))), Qt::NoButton, Qt::LeftButton,
                          {});
        QApplication::sendEvent(barra, &muovi);
        QTest::mouseRelease(barra, Qt::LeftButton, {}, centro + QPoint(0, dy));
        QApplication::processEvents();
    };
    // 2000 pixels is well past the window's height, so the summary ends at its lower limit of 20
    // rather than following the mouse.
    trascina(2000);
    EXPECT_EQ(finestra.Riepilogo_TXT()->height(), 20);
    trascina(-2000);
    // 20 are left between the strip and the bar, the detail table's top margin included.
    EXPECT_EQ(Rettangolo(finestra.Tabella_TXT()), QRect(5, 38, 890, 15));
    // The bar's top equals the table's top plus its height: 38 + 15 = 53.
    EXPECT_EQ(Rettangolo(barra).top(), 53);
}

TEST_F(MenuGEN, UnErroreDelGestoreVaNelBoxDiErroreENessunFileVieneToccato)
{
    // nuovo does not exist before the test and must still not exist after it. vecchio has known
    // contents that must survive.
    const std::string nuovo = Percorso("nuovo.txt");
    const std::string vecchio = Percorso("vecchio.txt");
    ScriviFile(vecchio, "contenuto di prima");
    // The answers are used in click order: the summary save gets nuovo and the table save gets
    // vecchio.
    finta.risposteSalva = {nuovo, vecchio};

    QTest::mouseClick(Bottone("SalvaRiepilogo_BTN"), Qt::LeftButton);
    QTest::mouseClick(Bottone("SalvaTabella_BTN"), Qt::LeftButton);

    // Both grids have no columns at start-up, so both saves fail with the same column-index
    // message and neither file is touched.
    ASSERT_EQ(finta.box.size(), 2u);
    for (const BoxMessaggio& b : finta.box) {
        EXPECT_EQ(b.titolo, "Error");
        EXPECT_EQ(b.icona, IconaBox::Errore);
        EXPECT_EQ(b.testo, "Column index, 0, out of bounds.");
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(nuovo)));
    EXPECT_EQ(LeggiFile(vecchio), "contenuto di prima");
    EXPECT_TRUE(finestra.isVisible()); // the program goes on
}

TEST_F(MenuGEN, SalvataggioAnnullatoLoDiceIlBoxSemplice)
{
    // One cell is enough for the save to reach its file dialog. aggiornaGriglie then shows the new
    // grid.
    Riempi(finestra.tabella(), {"a"}, {{"1"}});
    finestra.aggiornaGriglie();
    // An empty answer stands for a dialog the user closed without a name.
    finta.risposteSalva = {""};

    QTest::mouseClick(Bottone("SalvaTabella_BTN"), Qt::LeftButton);

    ASSERT_EQ(finta.box.size(), 1u);
    // A cancelled save shows the plain box with the program's name as title and no icon, not an
    // error box.
    EXPECT_EQ(finta.box[0].titolo, "Marvento");
    EXPECT_EQ(finta.box[0].icona, IconaBox::Nessuna);
    EXPECT_EQ(finta.box[0].testo, "Devi indicare il nome di un file");
}

TEST_F(MenuGEN, IDialoghiHannoIlLoroTipoDiFileERicordanoLUltimoPercorso)
{
    const std::string mancante = Percorso("mancante.mes");
    const std::string esportato = Percorso("tabella.txt");
    Riempi(finestra.tabella(), {"a"}, {{"1"}});
    finestra.aggiornaGriglie();
    // The three open answers serve, in order, the missing speed file, the cancelled second speed
    // open and the cancelled arcs open.
    finta.risposteApri = {mancante, "", ""};
    finta.risposteSalva = {esportato, ""};

    // The handlers are called directly instead of clicked. The dialog log still records each
    // descriptor exactly as it was offered.
    finestra.ApriFile_Velocita_BTNClick(); // missing file: the reader's failure
    finestra.ApriFile_Velocita_BTNClick(); // cancelled: silent
    finestra.ApriFile_ArchiClick();        // cancelled: silent
    finestra.SalvaTabella_BTNClick();
    finestra.SalvaRiepilogo_BTNClick(); // cancelled: the plain message

    using T = PiattaformaFinta::TipoDialogo;
    // One expected descriptor per dialog, in the order the handlers opened them. ultimoPercorso
    // holds the path offered when the dialog opened.
    const struct
    {
        T tipo;
        const char* descrizione;
        const char* modello;
        const char* estensione;
        bool conferma;
        std::string offerto;
    } attesi[] = {
        {T::Apri, "File velocita' sezioni", "*.mes", "mes", false, ""},
        {T::Apri, "File velocita' sezioni", "*.mes", "mes", false, mancante},
        {T::Apri, "File tempi archi", "*.rsz", "rsz", false, ""},
        {T::Salva, "File di testo delimitato da tabulatura", "*.txt", "txt", true, ""},
        // The folder of the last export, not its file: one Yes would replace it.
        {T::Salva, "File di testo delimitato da tabulatura", "*.txt", "txt", true, Percorso("") + "/"},
    };
    // The count must match exactly before the indexed loop, or the loop would read past the log.
    ASSERT_EQ(finta.dialoghi.size(), std::size(attesi));
    for (std::size_t i = 0; i < std::size(attesi); ++i) {
        // The descriptor recorded by the fake is compared field by field, with the index streamed
        // so a failure names the dialog.
        const DialogoFile& d = finta.dialoghi[i].dialogo;
        EXPECT_EQ(finta.dialoghi[i].tipo, attesi[i].tipo) << i;
        EXPECT_EQ(d.descrizione, attesi[i].descrizione) << i;
        EXPECT_EQ(d.modello, attesi[i].modello) << i;
        EXPECT_EQ(d.estensione, attesi[i].estensione) << i;
        EXPECT_EQ(d.confermaSovrascrittura, attesi[i].conferma) << i;
        EXPECT_EQ(d.ultimoPercorso, attesi[i].offerto) << i;
    }

    ASSERT_EQ(finta.errori().size(), 1u);
    // rfind at position 0 tests for a prefix: the message starts with the quoted path and a
    // period, and a reason follows.
    EXPECT_EQ(finta.errori()[0].rfind("Cannot open file \"" + mancante + "\". ", 0), 0u) << finta.errori()[0];
    EXPECT_EQ(finta.messaggi(), std::vector<std::string>{"Devi indicare il nome di un file"});
    EXPECT_EQ(finestra.tabella().numeroColonne(), 1); // the failed and the cancelled imports changed nothing
    EXPECT_EQ(finestra.riepilogo().numeroColonne(), 0);
}

TEST_F(MenuGEN, LEsportazioneScriveLaGrigliaByteperByte)
{
    // The third header and the first cell of the second row are empty, and the last row mixes a
    // non-ASCII cell with a cell holding a space.
    Riempi(finestra.riepilogo(), {"a", "b", ""}, {{"1", "2", ""}, {"", "\xC3\xA8", "x y"}});
    finestra.aggiornaGriglie();
    const std::string file = Percorso("riepilogo.txt");
    // The old file is longer than the export, so a write that did not truncate would leave
    // trailing bytes.
    ScriviFile(file, std::string(200, 'z')); // a longer old file is replaced whole
    finta.risposteSalva = {file};

    QTest::mouseClick(Bottone("SalvaRiepilogo_BTN"), Qt::LeftButton);

    EXPECT_TRUE(finta.box.empty());
    // Cells are joined by tabs and rows end in "\r\n". An empty last cell leaves a trailing tab.
    // The space is written as is, and the two-byte cell comes out as the one byte shown, so the
    // file is not written in the cell's own bytes.
    EXPECT_EQ(LeggiFile(file), "a\tb\t\r\n1\t2\t\r\n\t\xE8\tx y\r\n");
}

TEST_F(MenuGEN, IlTipoSceltoOLEstensioneDigitataDecidonoSeScrivereUnaCartellaDiExcel)
{
    Riempi(finestra.tabella(), {"Misura", "Vel"}, {{"1", "87,3"}});
    finestra.aggiornaGriglie();
    // Each case pairs a typed name with the chosen type index and whether a workbook is expected.
    // A typed .xlsx or .txt decides, while a typed .dat follows the chosen type: a.xlsx with type
    // 0 and b.dat with type 1 both give a workbook.
    const struct
    {
        const char* nome;
        int tipo;
        bool cartella;
    } casi[] = {{"a.xlsx", 0, true}, {"b.dat", 1, true}, {"c.txt", 1, false}, {"d.dat", 0, false}};
    for (const auto& caso : casi) {
        // Both queues get exactly one answer per save, so each call uses its own case.
        finta.risposteSalva = {Percorso(caso.nome)};
        finta.tipiSalva = {caso.tipo};
        finestra.SalvaTabella_BTNClick();
        const std::string byte = LeggiFile(Percorso(caso.nome));
        // A workbook is recognised by its four leading bytes. A text export never starts with
        // them.
        EXPECT_EQ(byte.rfind("PK\x03\x04", 0) == 0, caso.cartella) << caso.nome;
        if (!caso.cartella) {
            // Text exports here carry no trailing tab, since neither column is empty, and the
            // comma in "87,3" is kept as typed.
            EXPECT_EQ(byte, "Misura\tVel\r\n1\t87,3\r\n") << caso.nome;
        }
    }
    EXPECT_TRUE(finta.box.empty());
    ASSERT_FALSE(finta.dialoghi.empty());
    // The first recorded dialog shows what the table save offers: text first, with one other type,
    // the workbook.
    const DialogoFile& dialogo = finta.dialoghi[0].dialogo;
    EXPECT_EQ(dialogo.descrizione, "File di testo delimitato da tabulatura");
    ASSERT_EQ(dialogo.altriTipi.size(), 1u);
    EXPECT_EQ(dialogo.altriTipi[0].descrizione, "Cartella di lavoro di Excel");
    EXPECT_EQ(dialogo.altriTipi[0].modello, "*.xlsx");
    EXPECT_EQ(dialogo.altriTipi[0].estensione, "xlsx");
}

TEST_F(MenuGEN, UnaScritturaFallitaLasciaTuttoComEra)
{
    Riempi(finestra.tabella(), {"a"}, {{"1"}});
    finestra.aggiornaGriglie();
    // The folder "manca" does not exist, so the file cannot be created at all.
    const std::string file = Percorso("manca/tabella.txt");
    finta.risposteSalva = {file};

    QTest::mouseClick(Bottone("SalvaTabella_BTN"), Qt::LeftButton);

    ASSERT_EQ(finta.errori().size(), 1u);
    const std::string testo = finta.errori()[0];
    // The message starts with the quoted path and a period, with the reason after it.
    EXPECT_EQ(testo.rfind("Cannot create file \"" + file + "\". ", 0), 0u) << testo;
    EXPECT_EQ(testo.back(), '.');
    // With a reason that ends in a period, no second period is appended, as the two checks on the
    // end of the text require.
    EXPECT_EQ(testo.find(".."), std::string::npos) << testo;
    // The temporary folder must still be empty, so the failed write left no partial or temporary
    // file behind.
    EXPECT_TRUE(QDir(cartella.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(MenuGEN, IlTestoDigitatoInUnaCellaEntraNellaGrigliaPrimaDelGestore)
{
    Riempi(finestra.riepilogo(), {"a", "b"}, {{"1", "2"}, {"3", "4"}});
    finestra.aggiornaGriglie();
    // The summary's view is the one edited here. Its model indexes are (row, column), while the
    // grid's cella takes (column, row), so index(1, 1) and cella(1, 1) name the same cell.
    VistaGriglia* vista = finestra.Riepilogo_TXT();
    vista->setFocus();
    const QModelIndex cella = vista->model()->index(1, 1);
    // The click makes cell (1, 1) current. The key below then opens its editor with "c" as the
    // first typed character.
    QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, vista->visualRect(cella).center());
    QTest::keyClick(vista, Qt::Key_C);
    // The rest of the word goes to whatever widget holds the focus, which is the open editor.
    QTest::keyClicks(QApplication::focusWidget(), "iao");
    ASSERT_TRUE(vista->inModifica());
    const std::string file = Percorso("r.txt");
    finta.risposteSalva = {file};

    // Called directly: no button takes the focus from the editor.
    finestra.SalvaRiepilogo_BTNClick();

    // The handler commits the open editor to the grid before exporting, so both the grid and the
    // file hold "ciao".
    EXPECT_EQ(finestra.riepilogo().cella(1, 1), "ciao");
    EXPECT_EQ(LeggiFile(file), "a\tb\r\n1\t2\r\n3\tciao\r\n");
    EXPECT_FALSE(vista->inModifica());
    EXPECT_EQ(vista->currentIndex(), cella); // the user's place in the grid survives the handler
}

TEST_F(MenuGEN, TrascinareUnIntestazioneSpostaLaColonnaDellaGriglia)
{
    // Three columns of different widths, so the checks can tell which width moved with which
    // column.
    Griglia& g = finestra.tabella();
    Riempi(g, {"A", "B", "C"}, {{"a0", "b0", "c0"}, {"a1", "b1", "c1"}});
    g.impostaLarghezza(0, 60);
    g.impostaLarghezza(1, 70);
    g.impostaLarghezza(2, 80);
    finestra.aggiornaGriglie();
    QHeaderView* intestazioni = finestra.Tabella_TXT()->horizontalHeader();
    QWidget* superficie = intestazioni->viewport();
    const int y = intestazioni->height() / 2;
    // The press lands 40 pixels into column 2, which is 80 wide, so near its middle.
    const QPoint da(intestazioni->sectionViewportPosition(2) + 40, y);
    // x = 5 lies inside column 0, so the drop puts column C before A.
    const QPoint a(5, y);

    QTest::mousePress(superficie, Qt::LeftButton, {}, da);
    // Three moves with the button held, the first 20 pixels from the press. A single jump might
    // not start the header's section move.
    for (const QPoint& p : {da - QPoint(20, 0), (da + a) / 2, a}) {
        QMouseEvent muovi(QEvent::MouseMove, QPointF(p), QPointF(superficie->mapToGlobal(p)), Qt::NoButton,
                          Qt::LeftButton, {});
        QApplication::sendEvent(superficie, &muovi);
    }
    QTest::mouseRelease(superficie, Qt::LeftButton, {}, a);

    // The grid's own columns are reordered, headers and cells together: C, A, B.
    EXPECT_EQ(Intestazioni(g), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(Riga(g, 0), (std::vector<std::string>{"c0", "a0", "b0"}));
    EXPECT_EQ(Riga(g, 1), (std::vector<std::string>{"c1", "a1", "b1"}));
    // Widths move with their columns: C's 80 is now at 0 and A's 60 at 1.
    EXPECT_EQ(g.larghezza(0), 80);
    EXPECT_EQ(g.larghezza(1), 60);
    for (int c = 0; c < 3; ++c) {
        // After the drop the header's visual order is the identity again. The move lives in the
        // grid and the model, not as a permutation in the view.
        EXPECT_EQ(intestazioni->visualIndex(c), c); // the view shows the model's order as it is
        EXPECT_EQ(intestazioni->sectionSize(c), g.larghezza(c));
        EXPECT_EQ(intestazioni->model()->headerData(c, Qt::Horizontal).toString().toStdString(),
                  g.intestazione(c));
    }
}

TEST_F(MenuGEN, LeLarghezzeVengonoDallaGrigliaEViTornano)
{
    Griglia& g = finestra.riepilogo();
    // Column 0 gets no width of its own, so it shows the default of 100 checked below.
    Riempi(g, {"a", "b"}, {{"1", "2"}});
    g.impostaLarghezza(1, 60);
    finestra.aggiornaGriglie();
    QHeaderView* intestazioni = finestra.Riepilogo_TXT()->horizontalHeader();
    EXPECT_EQ(intestazioni->sectionSize(0), 100);
    EXPECT_EQ(intestazioni->sectionSize(1), 60);

    // The header's new size is written back to the grid at once, without a call to
    // aggiornaGriglie.
    intestazioni->resizeSection(0, 130); // as a drag of the header's border does
    EXPECT_EQ(g.larghezza(0), 130);
    // A refresh from the grid keeps the width written back from the header, and leaves the other
    // column at its own 60.
    finestra.aggiornaGriglie();
    EXPECT_EQ(g.larghezza(1), 60);
    EXPECT_EQ(intestazioni->sectionSize(0), 130);
}

// Thousands of columns of one width make it the header's default; the next grid, of other widths,
// must still show each of its own, and the grid must not take the header's sizes as the user's.
TEST_F(MenuGEN, LarghezzeGiusteDopoUnaGrigliaDiColonneUguali)
{
    Griglia& g = finestra.tabella();
    // 300 columns of 64 leave one odd column at index 7, 90 wide, so a header that sized every
    // section by its default would fail at 7.
    PreparaGriglia(g, 1, 300, false);
    for (int c = 0; c < 300; ++c)
        g.impostaLarghezza(c, c == 7 ? 90 : 64);
    finestra.aggiornaGriglie();
    QHeaderView* intestazioni = finestra.Tabella_TXT()->horizontalHeader();
    for (int c = 0; c < 300; ++c)
        ASSERT_EQ(intestazioni->sectionSize(c), g.larghezza(c)) << c;

    PreparaGriglia(g, 1, 4, false); // new columns, 100 wide
    // One of the four columns gets 64, the old common width. The others keep 100, which the header
    // must show despite its earlier default.
    g.impostaLarghezza(2, 64);
    finestra.aggiornaGriglie();
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(g.larghezza(c), c == 2 ? 64 : 100) << c;
        EXPECT_EQ(intestazioni->sectionSize(c), g.larghezza(c)) << c;
    }
}

TEST_F(MenuGEN, CorreggiTempiMostraUnSoloMessaggioEUnErroreLasciaLaColonnaComEra)
{
    // Nothing open, then section speeds: no lengths to correct by, one message and nothing touched.
    QTest::mouseClick(Bottone("CorreggiTempi_BTN"), Qt::LeftButton);
    // The example speed file is opened, so the second correction runs on speeds rather than on an
    // empty window.
    finta.risposteApri = {std::string(MARVENTO_EXAMPLES_DIR) + "/esempio.mes"};
    QTest::mouseClick(Bottone("ApriFile_Velocita_BTN"), Qt::LeftButton);
    const std::vector<std::string> velocita = Riga(finestra.riepilogo(), 0);
    QTest::mouseClick(Bottone("CorreggiTempi_BTN"), Qt::LeftButton);
    // Both attempts end with the same single message, and no error box appears.
    EXPECT_EQ(finta.messaggi(), (std::vector<std::string>(2, kCorrezioneSoloTempi)));
    EXPECT_TRUE(finta.errori().empty());
    EXPECT_EQ(Riga(finestra.riepilogo(), 0), velocita);

    finta.box.clear();
    finta.risposteApri = {std::string(MARVENTO_EXAMPLES_DIR) + "/esempio.rsz"};
    QTest::mouseClick(Bottone("ApriFile_Archi"), Qt::LeftButton);
    Griglia& g = finestra.riepilogo();
    // Reads go through the view's model, so the checks see what is on screen, not only what is in
    // the grid.
    QAbstractItemModel* modello = finestra.Riepilogo_TXT()->model();
    // The header says in which unit to type the real lengths.
    EXPECT_NE(modello->headerData(4, Qt::Horizontal, Qt::ToolTipRole).toString().toStdString().find(" in m,"),
              std::string::npos);
    // Only the column where lengths are typed carries a tooltip. Column 3 returns an invalid
    // variant.
    EXPECT_FALSE(modello->headerData(3, Qt::Horizontal, Qt::ToolTipRole).isValid());
    // Only row 1 gets a length. Rows 0 and 2 stay empty, and those are the two sections named in
    // the message.
    g.impostaCella(4, 1, "200");
    finestra.aggiornaGriglie();
    std::vector<std::string> visti;
    // The fake calls this while it holds the box, so the cell read here is what the model showed
    // at that moment.
    finta.duranteBox = [&](const BoxMessaggio&) {
        visti.push_back(modello->data(modello->index(1, 5)).toString().toStdString());
    };
    QTest::mouseClick(Bottone("CorreggiTempi_BTN"), Qt::LeftButton);
    // One message lists every section without a length, separated by a comma, and no error box
    // appears.
    EXPECT_EQ(finta.messaggi(), std::vector<std::string>{"Manca la lunghezza della sezione 1, 3"});
    EXPECT_TRUE(finta.errori().empty());
    // The corrected row is on screen while the message waits.
    const std::string corretto(g.cella(5, 1));
    EXPECT_EQ(visti, std::vector<std::string>{corretto});
    EXPECT_FALSE(corretto.empty());

    // A cell that does not read: its message alone, and the column as it was.
    finta.box.clear();
    // Row 0 now has a valid length and row 2 a text that does not parse as a number.
    g.impostaCella(4, 0, "100");
    g.impostaCella(4, 2, "x");
    QTest::mouseClick(Bottone("CorreggiTempi_BTN"), Qt::LeftButton);
    ASSERT_EQ(finta.box.size(), 1u);
    // The error text quotes the bad cell and uses the error title.
    EXPECT_EQ(finta.box[0].testo, "'x' is not a valid floating point value.");
    EXPECT_EQ(finta.box[0].titolo, "Error");
    // Row 0 had a valid length and still has no result. The parse failure leaves the whole result
    // column as it was, not a partly updated one.
    EXPECT_EQ(Riga(g, 0)[5], "");
    EXPECT_EQ(Riga(g, 1)[5], corretto);

    // A result list's sections by their own number and name.
    finta.box.clear();
    // A result list replaces the summary, and its sections carry both a number and a name.
    finta.risposteApri = {std::string(MARVENTO_EXAMPLES_DIR) + "/esempio-tempi.att"};
    QTest::mouseClick(Bottone("ApriFile_Archi"), Qt::LeftButton);
    finestra.riepilogo().impostaCella(4, 1, "1000");
    QTest::mouseClick(Bottone("CorreggiTempi_BTN"), Qt::LeftButton);
    // Each missing section is named by its number and name, and the sections are separated by ";
    // ".
    EXPECT_EQ(finta.messaggi(),
              std::vector<std::string>{
                  "Manca la lunghezza della sezione 1 Via Roma: nord @ centro; 7 Rampa Castellana"});
}

// Everything of a grid that a user can see or change.
std::vector<std::string> Istantanea(const Griglia& griglia)
{
    std::vector<std::string> esito{std::to_string(griglia.numeroRighe())};
    for (int c = 0; c < griglia.numeroColonne(); ++c) {
        esito.push_back(griglia.intestazione(c) + "|" + std::to_string(griglia.larghezza(c)) + "|" +
                        (griglia.solaLettura(c) ? "ro" : "rw"));
        for (int r = 0; r < griglia.numeroRighe(); ++r)
            esito.emplace_back(griglia.cella(c, r));
    }
    return esito;
}

TEST_F(MenuGEN, UnImportazioneFallitaLasciaLeGriglieComErano)
{
    struct Caso
    {
        const char* nome;
        const char* bottone;
        const char* contenuto; // nullptr: no such file
    };
    // Each case is a missing file or a file with one defect: no header, no data rows, a short row,
    // a non-numeric count, a label without its colon, a table the button does not open, a list cut
    // mid-line or without its aggregates, or a time that does not parse.
    const Caso casi[] = {
        {"manca.mes", "ApriFile_Velocita_BTN", nullptr},
        {"senza-intestazione.mes", "ApriFile_Velocita_BTN",
         "Misura     1: Sezione(i) di rilievo 7\r\n1;0;300;10;50.0;\r\n"},
        {"senza-misure.mes", "ApriFile_Velocita_BTN",
         "Misura;da;a;Veicoli;Vel;\r\n;\r\n;\r\n1;0;300;10;50.0;\r\n"},
        {"riga-corta.mes", "ApriFile_Velocita_BTN",
         "Misura     1: Sezione(i) di rilievo 7\r\nMisura     2: Sezione(i) di rilievo 8\r\n"
         "Misura;da;a;Veicoli;Vel;\r\n;\r\n;\r\n1;0;300;10;50.0;\r\n2;0;300\r\n"},
        {"veicoli.mes", "ApriFile_Velocita_BTN",
         "Misura     1: Sezione(i) di rilievo 7\r\nMisura;da;a;Veicoli;Vel;\r\n;\r\n;\r\n"
         "1;0;300;10;50.0;\r\n1;300;600;x;40.0;\r\n\r\n"},
        {"etichetta.mes", "ApriFile_Velocita_BTN",
         "Misura     1 Sezione(i) di rilievo "
         "7\r\nMisura;da;a;Veicoli;Vel;\r\n;\r\n;\r\n1;0;300;10;50.0;\r\n"},
        {"manca.rsz", "ApriFile_Archi", nullptr},
        {"senza-intestazione.rsz", "ApriFile_Archi",
         "Num.   1 (A): Distanza  512.3 m\r\n   600;  48.2;  35;\r\n"},
        {"senza-sezioni.rsz", "ApriFile_Archi",
         "Intervallo;  TdP;#Veic.;\r\n;\r\n;\r\n;\r\n   600;  48.2;  35;\r\n"},
        {"riga-corta.rsz", "ApriFile_Archi",
         "\r\n\r\n\r\n\r\n\r\n\r\n\r\nNum.   1 (A): Distanza  512.3 m\r\n\r\nIntervallo;  "
         "TdP;#Veic.;\r\n;\r\n;\r\n;\r\n"
         "   600;  48.2;  35;\r\n  1200;  48.2\r\n"},
        {"nodi.att", "ApriFile_Velocita_BTN",
         "$VISION\r\n* Table: Node Results\r\n$MOVEMENTEVALUATION:SIMRUN;TIMEINT;MOVEMENT\r\n1;0-900;1\r\n"},
        {"senza-veicoli.att", "ApriFile_Velocita_BTN",
         "$VISION\r\n$DATACOLLECTIONMEASUREMENTEVALUATION:SIMRUN;TIMEINT;DATACOLLECTIONMEASUREMENT;"
         "SPEEDAVGARITH(ALL)\r\n1;0-900;1;50.00\r\n"},
        {"tagliata.att", "ApriFile_Archi",
         "$VISION\r\n$VEHICLETRAVELTIMEMEASUREMENTEVALUATION:SIMRUN;TIMEINT;VEHICLETRAVELTIMEMEASUREMENT;"
         "VEHS(ALL);TRAVTM(ALL)\r\n1;0-900;1;5;50.00\r\n1;0-900;2;5;5\r\n1;900-1800;1;5;50.00\r\n1;900-18"},
        // Cut at a line's end: whole rows, but the simulator's aggregate rows after the runs are missing.
        {"fine-riga.att", "ApriFile_Archi",
         "$VISION\r\n$VEHICLETRAVELTIMEMEASUREMENTEVALUATION:SIMRUN;TIMEINT;VEHICLETRAVELTIMEMEASUREMENT;"
         "VEHS(ALL);TRAVTM(ALL)\r\n1;0-900;1;5;50.00\r\n1;0-900;2;5;45.00\r\n"},
        {"aggregati-corti.att", "ApriFile_Archi",
         "$VISION\r\n$VEHICLETRAVELTIMEMEASUREMENTEVALUATION:SIMRUN;TIMEINT;VEHICLETRAVELTIMEMEASUREMENT;"
         "VEHS(ALL);TRAVTM(ALL)\r\n1;0-900;1;5;50.00\r\n1;0-900;2;5;45.00\r\nAVG;0-900;1;5;50.00\r\n"
         "AVG;0-900;2;5;45.00\r\nSTDDEV;0-900;1;;\r\nSTDDEV;0-900;2;;\r\nMIN;0-900;1;5;50.00\r\n"},
        {"tempo.rsz", "ApriFile_Archi",
         "\r\n\r\n\r\n\r\n\r\n\r\n\r\nNum.   1 (A): Distanza  512.3 m\r\n\r\nIntervallo;  "
         "TdP;#Veic.;\r\n;\r\n;\r\n;\r\n"
         "   600;  4x;  35;\r\n"},
    };
    // A file on screen, with real lengths typed into the summary and a column made wider.
    finta.risposteApri = {std::string(MARVENTO_EXAMPLES_DIR) + "/esempio.rsz"};
    // A good file is loaded first, so a failed import has something on screen to destroy.
    QTest::mouseClick(Bottone("ApriFile_Archi"), Qt::LeftButton);
    ASSERT_TRUE(finta.box.empty());
    QAbstractItemModel* modello = finestra.Riepilogo_TXT()->model();
    // Lengths are written through the model, as a user's edits are, so the snapshots include typed
    // cells and not only imported ones.
    ASSERT_TRUE(modello->setData(modello->index(0, 4), "600"));
    ASSERT_TRUE(modello->setData(modello->index(2, 4), "100,5"));
    // A changed width is also part of the snapshot, so an import that reset widths would fail the
    // comparison.
    finestra.tabella().impostaLarghezza(3, 140);
    finestra.aggiornaGriglie();
    const std::vector<std::string> tabellaPrima = Istantanea(finestra.tabella());
    const std::vector<std::string> riepilogoPrima = Istantanea(finestra.riepilogo());
    ASSERT_EQ(finestra.riepilogo().cella(4, 2), "100,5");

    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        // The box log is cleared per case, so the counts below are one after the button and two
        // after ApriFile.
        finta.box.clear();
        const std::string file = Percorso(caso.nome);
        // Cases without contents are never written, so their path does not exist when the import
        // runs.
        if (caso.contenuto)
            ScriviFile(file, caso.contenuto);
        finta.risposteApri = {file};
        QTest::mouseClick(Bottone(caso.bottone), Qt::LeftButton);
        EXPECT_EQ(finta.errori().size(), 1u);
        // The start-up file and a drop take the same way in.
        finestra.ApriFile(file);
        EXPECT_EQ(finta.errori().size(), 2u);
        EXPECT_EQ(Istantanea(finestra.tabella()), tabellaPrima);
        EXPECT_EQ(Istantanea(finestra.riepilogo()), riepilogoPrima);
        // The typed "100,5" is read through the model as well as through the snapshot, so the view
        // must still show it.
        EXPECT_EQ(modello->data(modello->index(2, 4)).toString().toStdString(), "100,5");
    }
}

// A section-speed file of many intervals: its import and its detail table's export take many
// chunks, so that a cancel can fall in the middle of either.
std::string MesGrande(int misure, int intervalli)
{
    // One header line per measurement, then the table's header and two separator lines, then one
    // data row per measurement per interval.
    std::string testo;
    for (int m = 1; m <= misure; ++m)
        testo += "Misura     " + std::to_string(m) + ": Sezione(i) di rilievo " + std::to_string(m) + "\r\n";
    testo += "Misura;da;a;Veicoli;Vel;\r\n;\r\n;\r\n";
    // Every value is derived from the interval and measurement numbers. For i = 2 and m = 3 the
    // row is "3;120;180;15;46.5;", since 10 + 5 % 7 = 15 and 40 + 6 % 50 = 46.
    for (int i = 0; i < intervalli; ++i)
        for (int m = 1; m <= misure; ++m)
            testo += std::to_string(m) + ";" + std::to_string(i * 60) + ";" + std::to_string(i * 60 + 60) +
                     ";" + std::to_string(10 + (i + m) % 7) + ";" + std::to_string(40 + (i * m) % 50) +
                     ".5;\r\n";
    return testo;
}

TEST_F(MenuGEN, UnLavoroLungoAnnullatoLasciaGriglieEFileComErano)
{
    const std::string grande = Percorso("grande.mes");
    // 300 measurements over 800 intervals give 240,000 data rows, enough for the import and the
    // export to report progress many times.
    ScriviFile(grande, MesGrande(300, 800));
    finta.risposteApri = {std::string(MARVENTO_EXAMPLES_DIR) + "/esempio.mes"};
    // A small file is on screen first, so a cancelled large import has something that must survive
    // it.
    QTest::mouseClick(Bottone("ApriFile_Velocita_BTN"), Qt::LeftButton);
    ASSERT_TRUE(finta.box.empty());
    const std::vector<std::string> tabellaPrima = Istantanea(finestra.tabella());
    const std::vector<std::string> riepilogoPrima = Istantanea(finestra.riepilogo());

    // The import cancelled halfway, or once it has reported its end while it finishes: no error,
    // the grids on screen as they were.
    for (const double a : {0.5, 1.0}) {
        SCOPED_TRACE(a);
        // Both logs are cleared per case, so index 0 is this import's job and its first recorded
        // progress.
        finta.lavori.clear();
        finta.avanzamenti.clear();
        // The fake cancels when the reported progress reaches this share. At 1.0 the job has
        // already reported its end when the cancel comes.
        finta.annullaA = a;
        finta.risposteApri = {grande};
        QTest::mouseClick(Bottone("ApriFile_Velocita_BTN"), Qt::LeftButton);
        EXPECT_TRUE(finta.box.empty());
        // Exactly one long job ran, and it was titled as an import.
        ASSERT_EQ(finta.lavori, std::vector<std::string>{"Importazione in corso..."});
        // The recorded progress is at least the cancel point. Below 1.0 it must also stay under 1,
        // so the job stopped before the end.
        EXPECT_GE(finta.avanzamenti[0], a);
        if (a < 1.0) { // stopped on the way, not run to its end
            EXPECT_LT(finta.avanzamenti[0], 1.0);
        }
        EXPECT_EQ(Istantanea(finestra.tabella()), tabellaPrima);
        EXPECT_EQ(Istantanea(finestra.riepilogo()), riepilogoPrima);
    }

    // Not cancelled, it runs to its end.
    finta.annullaA.reset();
    finta.risposteApri = {grande};
    // Called directly, the import runs on its own path, not on an answer from the queue.
    finestra.ApriFile(grande);
    ASSERT_TRUE(finta.box.empty());
    EXPECT_EQ(finta.avanzamenti.back(), 1.0);
    // The detail table holds one row per interval: 800.
    ASSERT_EQ(finestra.tabella().numeroRighe(), 800);

    // The save of that table cancelled halfway leaves the old file and no other.
    const std::string file = Percorso("tabella.txt");
    // A short old file, so any write at all, whole or partial, would change its contents.
    ScriviFile(file, "vecchio");
    // Cancels at the start, halfway and after the last report. Each one must leave the old
    // contents in place.
    for (const double a : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE(a);
        finta.annullaA = a;
        finta.risposteSalva = {file};
        QTest::mouseClick(Bottone("SalvaTabella_BTN"), Qt::LeftButton);
        EXPECT_TRUE(finta.box.empty());
        EXPECT_EQ(finta.lavori.back(), "Salvataggio in corso...");
        EXPECT_EQ(LeggiFile(file), "vecchio");
        // Only the two files the test wrote remain, so no temporary file survives a cancelled
        // save.
        EXPECT_EQ(QDir(cartella.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                  (QStringList{"grande.mes", "tabella.txt"}));
    }
}

TEST_F(MenuGEN, LaVistaRestaCoerenteSeLaGrigliaCambiaSottoIlModello)
{
    Griglia& g = finestra.tabella();
    Riempi(g, {"a", "b", "c"}, {{"1", "2", "3"}, {"4", "5", "6"}});
    finestra.aggiornaGriglie();
    QAbstractItemModel* modello = finestra.Tabella_TXT()->model();

    // The grid shrinks without the model being told, as in the middle of an import.
    PreparaGriglia(g, 1, 1, false);
    // The column count stays stale until the next refresh.
    EXPECT_EQ(modello->columnCount(), 3);
    // Cells that no longer exist read as empty, cannot be edited and refuse writes, instead of
    // reaching past the grid.
    EXPECT_EQ(modello->data(modello->index(1, 2)).toString(), QString());
    EXPECT_EQ(modello->headerData(2, Qt::Horizontal).toString(), QString());
    EXPECT_FALSE(modello->flags(modello->index(1, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(modello->setData(modello->index(1, 2), "z"));
    // The repaint draws every visible cell through the stale model while the grid is smaller.
    finestra.Tabella_TXT()->viewport()->repaint();

    // The refresh brings the model's counts in line with the one-by-one grid.
    finestra.aggiornaGriglie();
    EXPECT_EQ(modello->columnCount(), 1);
    EXPECT_EQ(modello->rowCount(), 1);
}

TEST_F(MenuGEN, UnaColonnaDiSolaLetturaNonSiModifica)
{
    Griglia& g = finestra.riepilogo();
    Riempi(g, {"a", "b"}, {{"1", "2"}});
    // Only column 0 is marked read-only. Column 1 stays editable for comparison.
    g.impostaSolaLettura(0, true);
    finestra.aggiornaGriglie();
    QAbstractItemModel* modello = finestra.Riepilogo_TXT()->model();

    // A write to the read-only column is refused, and the grid keeps "1".
    EXPECT_FALSE(modello->setData(modello->index(0, 0), "x"));
    EXPECT_TRUE(modello->setData(modello->index(0, 1), "y"));
    EXPECT_EQ(Riga(g, 0), (std::vector<std::string>{"1", "y"}));
}

} // namespace

namespace marvento {
namespace {

// Two runs of the example: the second with other vehicles in its first interval.
std::vector<std::string> DueRun(const QTemporaryDir& cartella, const char* estensione)
{
    // The example file is read whole as bytes, so the copy keeps its line endings.
    std::ifstream esempio(std::string(MARVENTO_EXAMPLES_DIR) + "/esempio." + estensione, std::ios::binary);
    const std::string testo((std::istreambuf_iterator<char>(esempio)), std::istreambuf_iterator<char>());
    std::string altro = testo;
    // A fragment of the first interval's figures is chosen for each kind of file. Only its first
    // occurrence is replaced, and if the fragment were absent, replace would throw
    // std::out_of_range.
    const std::string da = std::string(estensione) == "mes" ? "     54; 87.3" : "  48.2;  35";
    const std::string a = std::string(estensione) == "mes" ? "     64; 77.3" : "  58.2;  25";
    altro.replace(altro.find(da), da.size(), a);
    std::vector<std::string> file;
    // The two files share a folder and differ only in the two-digit suffix before the extension.
    for (const std::string& nome : {std::string("scenario_01."), std::string("scenario_02.")}) {
        file.push_back(
            QDir(cartella.path()).filePath(QString::fromStdString(nome + estensione)).toStdString());
        // The first file written gets the example as is, the second the altered copy.
        ScriviFile(file.back(), file.size() == 1 ? testo : altro);
    }
    return file;
}

TEST(FinestraVera, IRunSceltiNelDialogoVeroDiventanoUnaTabella)
{
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    const std::vector<std::string> file = DueRun(cartella, "mes");
    const QString prima = QDir::currentPath();
    // A file dialog opened with no remembered path starts in the current directory. It is changed
    // here and restored after the click returns.
    ASSERT_TRUE(QDir::setCurrent(cartella.path())); // where the dialog opens
    PiattaformaQt piattaforma("Marvento");
    TMenuGEN finestra(',', piattaforma);
    finestra.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&finestra));

    // As a user does: a click on the first file, a Ctrl+click on the second, then "Open".
    Copione copione;
    copione.aggiungi("QFileDialog", [](QWidget* d) {
        auto* lista = d->findChild<QAbstractItemView*>("listView");
        ASSERT_NE(lista, nullptr);
        QAbstractItemModel* modello = lista->model();
        // The dialog's file list fills asynchronously, so the clicks wait up to five seconds until
        // both files are listed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return modello->rowCount(lista->rootIndex()) == 2; }, 5000));
        for (int r = 0; r < 2; ++r) {
            const QRect posto = lista->visualRect(modello->index(r, 0, lista->rootIndex()));
            // A plain click on the first row and a Ctrl+click on the second select both files.
            QTest::mouseClick(lista->viewport(), Qt::LeftButton,
                              r == 0 ? Qt::NoModifier : Qt::ControlModifier, posto.center());
        }
        auto* bottoni = d->findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_NE(bottoni, nullptr);
        // Open is clicked instead of pressing Return in the name field, so the two-file selection
        // is what the dialog returns.
        bottoni->button(QDialogButtonBox::Open)->click();
    });
    copione.avvia();
    QTest::mouseClick(finestra.findChild<QPushButton*>("ApriFile_Velocita_BTN"), Qt::LeftButton);
    ASSERT_TRUE(QDir::setCurrent(prima));

    // The same import, run directly on the same paths, gives the expected grids.
    const Griglie attese = ImportaFile(file, TipoFile::Velocita, ',');
    EXPECT_EQ(Istantanea(finestra.tabella()), Istantanea(attese.tabella));
    // The summary's added columns are wider on screen (their headers show), its texts the import's.
    EXPECT_EQ(TestoTabulato(finestra.riepilogo()), TestoTabulato(attese.riepilogo));
    // The detail table's last row starts with "02", taken from the second file.
    EXPECT_EQ(finestra.tabella().cella(0, finestra.tabella().numeroRighe() - 1), "02");
    // The summary's rows say which measurement they are.
    QAbstractItemModel* riepilogo = finestra.Riepilogo_TXT()->model();
    EXPECT_TRUE(finestra.Riepilogo_TXT()->verticalHeader()->isVisible());
    // The summary's row labels are shown, and row 2's label combines the measurement number with
    // its description.
    EXPECT_EQ(riepilogo->headerData(2, Qt::Vertical).toString(), "3 Sezione(i) di rilievo 5");
}

TEST_F(MenuGEN, ConfidenzaETolleranzaDalMenuDelRiepilogo)
{
    const std::vector<std::string> file = DueRun(cartella, "rsz");
    // The action is found as a child of the summary view and is listed among that view's actions.
    auto* azione = finestra.Riepilogo_TXT()->findChild<QAction*>("OpzioniRun_ACT");
    ASSERT_NE(azione, nullptr);
    EXPECT_EQ(azione->text(), "Confidenza e tolleranza dei run...");
    EXPECT_TRUE(finestra.Riepilogo_TXT()->actions().contains(azione));

    // Each trigger uses one answer. The empty answer is a cancelled dialog that leaves the
    // defaults in place.
    finta.risposteNumeri = {{}, {0.9, 0.1}};
    azione->trigger(); // cancelled: nothing changes
    EXPECT_EQ(finestra.opzioniRun().confidenza, 0.95);
    azione->trigger();
    EXPECT_EQ(finestra.opzioniRun().confidenza, 0.9);
    EXPECT_EQ(finestra.opzioniRun().tolleranza, 0.1);

    // One answer holds both paths, separated by a newline, as the multiple selection of the open
    // dialog.
    finta.risposteApri = {file[0] + "\n" + file[1]};
    QTest::mouseClick(Bottone("ApriFile_Archi"), Qt::LeftButton);
    EXPECT_TRUE(finta.errori().empty());
    // The summary matches an import run with the new options and differs from one run with the
    // defaults, so the options reached this import.
    EXPECT_EQ(TestoTabulato(finestra.riepilogo()),
              TestoTabulato(ImportaFile(file, TipoFile::Archi, ',', {0.9, 0.1}).riepilogo));
    EXPECT_NE(TestoTabulato(finestra.riepilogo()),
              TestoTabulato(ImportaFile(file, TipoFile::Archi, ',').riepilogo));
    // The last summary column is headed "Nome", and the first row's name comes from the file.
    EXPECT_EQ(finestra.riepilogo().intestazione(finestra.riepilogo().numeroColonne() - 1), "Nome");
    EXPECT_EQ(finestra.righeRiepilogo().at(0).nome, "Via Roma NB");
}

// New options recompute the statistics of the runs on screen; cells the user typed into are
// overwritten only when the user says so.
TEST_F(MenuGEN, ConfidenzaETolleranzaRicalcolanoLeStatisticheAVideo)
{
    const std::vector<std::string> file = DueRun(cartella, "rsz");
    finta.risposteApri = {file[0] + "\n" + file[1]};
    QTest::mouseClick(Bottone("ApriFile_Archi"), Qt::LeftButton);
    ASSERT_TRUE(finta.errori().empty());
    auto* azione = finestra.Riepilogo_TXT()->findChild<QAction*>("OpzioniRun_ACT");
    QAbstractItemModel* modello = finestra.Riepilogo_TXT()->model();
    // A typed real length is no statistic: no question, and it stays.
    ASSERT_TRUE(modello->setData(modello->index(0, 4), "600"));
    // Builds the expected summary text: an import with the given options, the typed length put
    // back in row 0, and an optional typed half-width. It also returns that column's index, found
    // by its header.
    const auto atteso = [&](const OpzioniRun& opzioni, const char* semiampiezza = nullptr) {
        Griglia g = ImportaFile(file, TipoFile::Archi, ',', opzioni).riepilogo;
        g.impostaCella(4, 0, "600");
        int colonna = 0;
        while (g.intestazione(colonna) != "Semiampiezza IC")
            ++colonna;
        if (semiampiezza)
            g.impostaCella(colonna, 0, semiampiezza);
        return std::pair{TestoTabulato(g), colonna};
    };
    // A typed length alone is no statistic. The new options are applied at once, with no question
    // and no box.
    finta.risposteNumeri = {{0.9, 0.1}};
    azione->trigger();
    EXPECT_TRUE(finta.domande.empty());
    EXPECT_TRUE(finta.box.empty());
    EXPECT_EQ(TestoTabulato(finestra.riepilogo()), atteso({0.9, 0.1}).first);
    // The two option sets give different texts, so the equality above shows a real recomputation.
    EXPECT_NE(atteso({0.9, 0.1}).first, atteso({}).first);

    // A typed half-width: the question; No keeps the summary as it is, for the next import only.
    const int semiampiezza = atteso({}).second;
    // A half-width typed into row 0 is a statistic the user has changed, and that raises the
    // question on the next change.
    ASSERT_TRUE(modello->setData(modello->index(0, semiampiezza), "1,000"));
    finta.risposteNumeri = {{0.95, 0.05}, {0.95, 0.05}};
    // Each trigger uses one answer from each queue. The first question gets No and the second Yes.
    finta.risposteDomande = {false, true};
    azione->trigger();
    ASSERT_EQ(finta.domande.size(), 1u);
    // After No, the only box is the plain message saying the options apply from the next import of
    // several runs.
    EXPECT_EQ(finta.messaggi(), std::vector<std::string>{
                                    "Confidenza e tolleranza valgono dalla prossima apertura di piu' run."});
    // After No the summary is left as it was: the 0.9 and 0.1 statistics with the typed "1,000".
    EXPECT_EQ(TestoTabulato(finestra.riepilogo()), atteso({0.9, 0.1}, "1,000").first);
    azione->trigger(); // Yes
    EXPECT_EQ(finta.domande.size(), 2u);
    // After Yes everything is recomputed with the answered options, whose text equals the defaults
    // here. The typed half-width is overwritten.
    EXPECT_EQ(TestoTabulato(finestra.riepilogo()), atteso({}).first);
    EXPECT_EQ(modello->data(modello->index(0, semiampiezza)).toString().toStdString(),
              finestra.riepilogo().cella(semiampiezza, 0));
}

TEST_F(MenuGEN, LeColonneAggiunteMostranoLeLoroIntestazioni)
{
    const std::vector<std::string> file = DueRun(cartella, "rsz");
    finta.risposteApri = {file[0] + "\n" + file[1]};
    QTest::mouseClick(Bottone("ApriFile_Archi"), Qt::LeftButton);
    ASSERT_TRUE(finta.errori().empty());
    const Griglia& g = finestra.riepilogo();
    const QHeaderView* intestazioni = finestra.Riepilogo_TXT()->horizontalHeader();
    // More than six columns exist, so at least one column was added after the reader's six.
    ASSERT_GT(g.numeroColonne(), 6);
    bool allargata = false;
    for (int c = 0; c < g.numeroColonne(); ++c) {
        SCOPED_TRACE(g.intestazione(c));
        EXPECT_EQ(intestazioni->sectionSize(c), g.larghezza(c));
        // The reader's own columns keep the default width. Added columns are at least as wide as
        // their header needs.
        if (c < 6) // the reader's own layout
            EXPECT_EQ(g.larghezza(c), 100);
        else
            EXPECT_GE(g.larghezza(c), intestazioni->sectionSizeHint(c));
        // At least one added column must be wider than 100, so the header-hint check is not met
        // only trivially.
        allargata = allargata || g.larghezza(c) > 100;
    }
    EXPECT_TRUE(allargata);
}

TEST_F(MenuGEN, IlRiepilogoDiUnFileEsportaINomiSoloFuoriDalTracciatoDelLettore)
{
    finta.risposteApri = {std::string(MARVENTO_EXAMPLES_DIR) + "/esempio.mes"};
    QTest::mouseClick(Bottone("ApriFile_Velocita_BTN"), Qt::LeftButton);
    const std::string esportato = Percorso("riepilogo.txt");
    // Two answers, one for each summary save in this test.
    finta.risposteSalva = {esportato, esportato};
    QTest::mouseClick(Bottone("SalvaRiepilogo_BTN"), Qt::LeftButton);
    // Before any comparison, the exported summary is exactly the grid's tabbed text.
    EXPECT_EQ(LeggiFile(esportato), TestoTabulato(finestra.riepilogo()));

    // A comparison's columns leave the reader's layout: the rows' labels follow them.
    const std::string rilievi = Percorso("rilievi.csv");
    ScriviFile(rilievi, "Misura;Veicoli\r\n1;60\r\n");
    finta.risposteApri = {rilievi};
    // The comparison adds columns beyond the reader's layout. From then on the export adds the row
    // labels as a last column.
    finestra.Riepilogo_TXT()->findChild<QAction*>("ConfrontaRilievi_ACT")->trigger();
    ASSERT_TRUE(finta.errori().empty()) << finta.errori()[0];
    QTest::mouseClick(Bottone("SalvaRiepilogo_BTN"), Qt::LeftButton);
    ASSERT_TRUE(finta.errori().empty()) << finta.errori()[0];
    // The expected export is the summary plus a "Nome" column filled row by row from the view's
    // vertical header.
    Griglia attesa = finestra.riepilogo();
    attesa.aggiungiColonna();
    attesa.impostaIntestazione(attesa.numeroColonne() - 1, "Nome");
    QAbstractItemModel* modello = finestra.Riepilogo_TXT()->model();
    for (int r = 0; r < attesa.numeroRighe(); ++r)
        attesa.impostaCella(attesa.numeroColonne() - 1, r,
                            modello->headerData(r, Qt::Vertical).toString().toStdString());
    // After a comparison the guideline's criteria follow the summary, after an empty line.
    const std::string testo = LeggiFile(esportato);
    // The export starts with that grid and ends its text with one extra "\r\n", the empty line
    // before the criteria.
    EXPECT_EQ(testo.substr(0, TestoTabulato(attesa).size() + 2), TestoTabulato(attesa) + "\r\n");
    EXPECT_NE(testo.find("\t3 Sezione(i) di rilievo 5\r\n"), std::string::npos);
}

// "Apri Risultati..." opens a list of any table by its table; "Nodo senza semaforo" changes the
// control of the selected row's node and the levels of service of its rows.
TEST_F(MenuGEN, RisultatiDeiNodiEIlNodoSenzaSemaforo)
{
    // Both node actions hang on the summary view's context menu.
    auto* apri = finestra.Riepilogo_TXT()->findChild<QAction*>("ApriRisultati_ACT");
    auto* semaforo = finestra.Riepilogo_TXT()->findChild<QAction*>("NodoSenzaSemaforo_ACT");
    ASSERT_NE(apri, nullptr);
    ASSERT_NE(semaforo, nullptr);
    EXPECT_EQ(apri->text(), "Apri Risultati...");

    // Nothing of nodes on screen: a message, nothing changes.
    semaforo->trigger();
    // With no node results on screen, the toggle only shows one message.
    ASSERT_EQ(finta.messaggi().size(), 1u);

    const std::string lista = Percorso("nodi.att");
    // Two nodes, 12 and 15, each with one movement row and one total row, 18 s and 30 s of delay.
    ScriviFile(lista, prova::ConAggregati(
                          "$VISION\r\n* Table: Node Results\r\n$MOVEMENTEVALUATION:SIMRUN;TIMEINT;"
                          "MOVEMENT\\NODE\\NO;MOVEMENT\\DIRECTION;MOVEMENT\\FROMLINK;MOVEMENT\\TOLINK;"
                          "VEHS(ALL);VEHDELAY(ALL)\r\n"
                          "1;0-900;12;S-W;18;6;10;18.00\r\n1;0-900;12;Total;;;10;18.00\r\n"
                          "1;0-900;15;N-S;40;41;10;30.00\r\n1;0-900;15;Total;;;10;30.00\r\n"));
    finta.risposteApri = {lista};
    apri->trigger();
    ASSERT_TRUE(finta.errori().empty()) << finta.errori().front();
    const Griglia& riepilogo = finestra.riepilogo();
    // The summary has six rows, and column 10 holds each row's level of service, "B" for node 12
    // and "C" for node 15 here.
    ASSERT_EQ(riepilogo.numeroRighe(), 6);
    EXPECT_EQ(riepilogo.intestazione(10), "LOS");
    EXPECT_EQ(riepilogo.cella(10, 0), "B");
    EXPECT_EQ(riepilogo.cella(10, 3), "C");

    // Node 12 without signals: 18 s is C there; node 15 keeps its signals.
    finestra.Riepilogo_TXT()->setCurrentIndex(finestra.Riepilogo_TXT()->model()->index(1, 0));
    semaforo->trigger();
    // Column 7 of node 12's row now reads as without signals, and its level is recomputed from 18
    // s with the other thresholds.
    EXPECT_EQ(riepilogo.cella(7, 0), "Non semaforizzato");
    EXPECT_EQ(riepilogo.cella(10, 0), "C");
    EXPECT_EQ(riepilogo.cella(10, 2), "C");
    EXPECT_EQ(riepilogo.cella(10, 3), "C");
    // The toggled node is remembered in the options by its number.
    EXPECT_EQ(finestra.opzioniRun().nodiNonSemaforizzati, std::vector<std::string>{"12"});
    // Again: back to signals.
    semaforo->trigger();
    EXPECT_EQ(riepilogo.cella(10, 0), "B");
    EXPECT_TRUE(finestra.opzioniRun().nodiNonSemaforizzati.empty());

    // A list of the simulator's means only says so.
    ScriviFile(lista,
               "$VISION\r\n$QUEUECOUNTEREVALUATION:SIMRUN;TIMEINT;QUEUECOUNTER;QLEN\r\nAVG;0-900;1;4.50\r\n");
    finta.risposteApri = {lista};
    apri->trigger();
    EXPECT_TRUE(finta.errori().empty());
    EXPECT_EQ(finta.messaggi().size(), 2u);
    EXPECT_EQ(finestra.riepilogo().cella(1, 0), "4,500");
    // So does one of travel times, opened as its table says.
    const std::string tempi = Percorso("tempi-medie.att");
    ScriviFile(tempi, "$VISION\r\n$VEHICLETRAVELTIMEMEASUREMENTEVALUATION:SIMRUN;TIMEINT;"
                      "VEHICLETRAVELTIMEMEASUREMENT;VEHS(ALL);TRAVTM(ALL)\r\nAVG;0-900;3;12;45.50\r\n");
    finestra.ApriFile(tempi);
    EXPECT_TRUE(finta.errori().empty());
    ASSERT_EQ(finta.messaggi().size(), 3u);
    // A means-only travel time list opened through ApriFile gives the same message as the queue
    // list did.
    EXPECT_EQ(finta.messaggi().back(), finta.messaggi()[1]);
    EXPECT_EQ(finestra.riepilogo().cella(2, 0), "45,500");

    // A drop or the start-up file take a node list by its table too.
    ScriviFile(lista,
               prova::ConAggregati(
                   "$VISION\r\n$MOVEMENTEVALUATION:SIMRUN;TIMEINT;MOVEMENT\\NODE\\NO;MOVEMENT\\DIRECTION;"
                   "VEHS(ALL);VEHDELAY(ALL)\r\n1;0-900;7;Total;4;81.00\r\n"));
    finestra.ApriFile(lista);
    EXPECT_TRUE(finta.errori().empty());
    EXPECT_EQ(finestra.riepilogo().cella(0, 0), "7 Total");
    // A node total of 81 s of delay gets level "F". Its label combines the node number and the
    // direction.
    EXPECT_EQ(finestra.riepilogo().cella(10, 0), "F");
}

// "Salva Riepilogo" of node results as a workbook: after the summary, the report's sheet as the tool
// writes it for the same list and nodes without signals, levels as letters, figures as numbers.
TEST_F(MenuGEN, LaCartellaDeiNodiHaIlFoglioDelRapportoComeLoStrumento)
{
    const std::string lista = std::string(MARVENTO_EXAMPLES_DIR) + "/esempio-nodi.att";
    finta.risposteApri = {lista};
    finestra.Riepilogo_TXT()->findChild<QAction*>("ApriRisultati_ACT")->trigger();
    ASSERT_TRUE(finta.box.empty());
    // Node 11 without signals, from the menu on one of its rows.
    const Griglia& riepilogo = finestra.riepilogo();
    int riga = 0;
    // Scans column 1, whose header is the node column, for the first row of node 11.
    while (riga < riepilogo.numeroRighe() && riepilogo.cella(1, riga) != "11")
        ++riga;
    ASSERT_EQ(riepilogo.intestazione(1), riepilogo_nodi::kNodo);
    // The loop stops at the row count if node 11 is absent, so this check keeps the index below
    // from pointing past the grid.
    ASSERT_LT(riga, riepilogo.numeroRighe());
    finestra.Riepilogo_TXT()->setCurrentIndex(finestra.Riepilogo_TXT()->model()->index(riga, 0));
    finestra.Riepilogo_TXT()->findChild<QAction*>("NodoSenzaSemaforo_ACT")->trigger();
    ASSERT_EQ(finestra.opzioniRun().nodiNonSemaforizzati, std::vector<std::string>{"11"});

    const std::string file = Percorso("nodi.xlsx");
    finta.risposteSalva = {file};
    // Type 1 is the workbook, so the summary is saved as a workbook.
    finta.tipiSalva = {1};
    QTest::mouseClick(Bottone("SalvaRiepilogo_BTN"), Qt::LeftButton);
    ASSERT_TRUE(finta.box.empty());
    EXPECT_EQ(finta.lavori.back(), "Salvataggio in corso...");
    const CartellaLetta salvata(file);
    EXPECT_EQ(salvata.fogli(), (std::vector<std::string>{"Riepilogo", "Nodi"}));
    const auto celle = salvata.celle("Nodi");
    using Cella = CartellaLetta::Cella;
    // Each expected cell is a flag for a numeric cell, its text and its number format. Levels and
    // names are text, and counts and delays are numbers with their own formats.
    const std::vector<std::pair<const char*, Cella>> attese = {
        {"A1", {false, "Nodo", "#0"}},     {"H1", {false, "LOS", "#0"}},
        {"A2", {true, "10", "0"}},         {"C2", {false, "N da arco 1100", "#0"}},
        {"D2", {false, "N-E", "#0"}},      {"E2", {false, "Semaforizzato", "#0"}},
        {"F2", {true, "92.667", "0.000"}}, {"G2", {true, "49.444", "0.000"}},
        {"H2", {false, "D", "#0"}},        {"J2", {true, "118.02", "0.000"}}};
    for (const auto& [riferimento, cella] : attese)
        EXPECT_EQ(celle.at(riferimento), cella) << riferimento;
    // Every movement, approach and node: vehicles and delay numbers, the level a letter, node 11's
    // by the thresholds without signals.
    int righeNodo11 = 0;
    // Walks the data rows down from row 2 until column A has no cell.
    for (int r = 2; celle.count("A" + std::to_string(r)) > 0; ++r) {
        const std::string n = std::to_string(r);
        EXPECT_TRUE(celle.at("F" + n).numero) << r;
        // A row with no delay cell is a movement without vehicles. Only its count is checked.
        if (celle.count("G" + n) == 0)
            continue; // no vehicle, no delay
        EXPECT_TRUE(celle.at("G" + n).numero) << r;
        EXPECT_TRUE(celle.at("I" + n).numero && celle.at("J" + n).numero) << r;
        const Cella& los = celle.at("H" + n);
        EXPECT_FALSE(los.numero) << r;
        // The level is a single letter from A to F, stored as text.
        EXPECT_TRUE(los.testo.size() == 1 && los.testo[0] >= 'A' && los.testo[0] <= 'F') << r;
        if (celle.at("A" + n).testo == "11") {
            ++righeNodo11;
            // Every row of node 11 shows the without-signals text in column E.
            EXPECT_EQ(celle.at("E" + n).testo, kNonSemaforizzato) << r;
        }
    }
    EXPECT_GT(righeNodo11, 0);

    // The tool, the same list and node: the same sheet, byte for byte.
    const std::string dalloStrumento = Percorso("strumento.xlsx");
    QProcess strumento;
    // The command-line tool is run on the same list, with node 11 unsignalised and a comma as
    // decimal separator, writing its own workbook.
    strumento.start(MARVENTO_CLI,
                    {"results", QString::fromStdString(lista), "--unsignalised", "11", "--decimal-separator",
                     ",", "--workbook", QString::fromStdString(dalloStrumento)});
    // The tool gets up to 60 seconds. A non-zero exit prints its error output.
    ASSERT_TRUE(strumento.waitForFinished(60000));
    ASSERT_EQ(strumento.exitCode(), 0) << strumento.readAllStandardError().toStdString();
    const CartellaLetta attesa(dalloStrumento);
    // The tool's workbook has one more sheet, placed first, and the last two sheets match the
    // window's.
    EXPECT_EQ(attesa.fogli(), (std::vector<std::string>{"Tabella", "Riepilogo", "Nodi"}));
    // The styles are numbered across each workbook: the cells are compared by their number formats.
    EXPECT_EQ(salvata.celle("Nodi"), attesa.celle("Nodi"));
    const std::string colonne = salvata.foglio("Nodi");
    // The sheets are compared up to their cell data, so layout such as column widths must match.
    // The prefix length comes from the window's sheet and is applied to both.
    EXPECT_EQ(colonne.substr(0, colonne.find("<sheetData>")),
              attesa.foglio("Nodi").substr(0, colonne.find("<sheetData>")));

    // A cancelled save and a failed one leave the old file; the failure says why.
    ScriviFile(file, "vecchio");
    // Cancels at the start and a quarter of the way. The old contents must survive both.
    for (const double a : {0.0, 0.25}) {
        finta.annullaA = a;
        finta.risposteSalva = {file};
        finta.tipiSalva = {1};
        QTest::mouseClick(Bottone("SalvaRiepilogo_BTN"), Qt::LeftButton);
        EXPECT_TRUE(finta.box.empty());
        EXPECT_TRUE(LeggiFile(file) == "vecchio") << a;
    }
    finta.annullaA.reset();
    // A save into a missing folder fails with a create error, and the folder still holds only the
    // two workbooks.
    finta.risposteSalva = {Percorso("manca/nodi.xlsx")};
    finta.tipiSalva = {1};
    QTest::mouseClick(Bottone("SalvaRiepilogo_BTN"), Qt::LeftButton);
    ASSERT_EQ(finta.errori().size(), 1u);
    EXPECT_NE(finta.errori()[0].find("Cannot create file"), std::string::npos) << finta.errori()[0];
    EXPECT_EQ(QDir(cartella.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              (QStringList{"nodi.xlsx", "strumento.xlsx"}));

    // The summary of another list keeps its one sheet.
    finta.box.clear();
    // A queue list has no node sheet to add, so its workbook holds only the summary.
    finta.risposteApri = {std::string(MARVENTO_EXAMPLES_DIR) + "/esempio-code.att"};
    finestra.Riepilogo_TXT()->findChild<QAction*>("ApriRisultati_ACT")->trigger();
    finta.risposteSalva = {file};
    finta.tipiSalva = {1};
    QTest::mouseClick(Bottone("SalvaRiepilogo_BTN"), Qt::LeftButton);
    EXPECT_TRUE(finta.box.empty());
    EXPECT_EQ(CartellaLetta(file).fogli(), std::vector<std::string>{"Riepilogo"});
}

TEST_F(MenuGEN, ConfrontoConIRilieviDalMenuDelRiepilogo)
{
    auto* confronta = finestra.Riepilogo_TXT()->findChild<QAction*>("ConfrontaRilievi_ACT");
    auto* grafico = finestra.Riepilogo_TXT()->findChild<QAction*>("GraficoRilievi_ACT");
    ASSERT_NE(confronta, nullptr);
    ASSERT_NE(grafico, nullptr);
    EXPECT_EQ(confronta->text(), "Confronta con i rilievi...");
    EXPECT_TRUE(finestra.Riepilogo_TXT()->actions().contains(confronta));
    EXPECT_TRUE(finestra.Riepilogo_TXT()->actions().contains(grafico));

    // Nothing on screen yet: no dialog, a message.
    confronta->trigger();
    grafico->trigger();
    ASSERT_EQ(finta.messaggi().size(), 2u);
    EXPECT_TRUE(finta.dialoghi.empty());
    EXPECT_EQ(finestra.Confronto(), nullptr);

    finta.risposteApri = {std::string(MARVENTO_EXAMPLES_DIR) + "/esempio.mes"};
    QTest::mouseClick(Bottone("ApriFile_Velocita_BTN"), Qt::LeftButton);
    // The summary's own column count, against which the comparison's added columns are counted.
    const int proprie = finestra.riepilogo().numeroColonne();
    // A typed cell of the summary stays: the comparison is an edit of the summary.
    QAbstractItemModel* modello = finestra.Riepilogo_TXT()->model();
    // A typed cell in column 4 must survive the comparison, which edits the summary instead of
    // rebuilding it.
    ASSERT_TRUE(modello->setData(modello->index(2, 4), "rampa"));
    const std::vector<std::string> tabellaPrima = Istantanea(finestra.tabella());

    // Failures: the grids stay as they were, one error box each.
    const struct
    {
        const char* nome;
        const char* contenuto;
        const char* messaggio;
    } fallimenti[] = {
        {"manca.csv", nullptr, "Il file dei rilievi \""},
        {"numero.csv", "Misura;Veicoli\n1;10\nuno;20\n", "Riga 3 del file dei rilievi: \"uno\""},
        {"intervallo.csv", "Misura;da;a;Veicoli\n1;0;450;10\n",
         "Riga 2 del file dei rilievi: l'intervallo 0-450"},
    };
    finta.box.clear();
    for (const auto& caso : fallimenti) {
        SCOPED_TRACE(caso.nome);
        const std::string file = Percorso(caso.nome);
        if (caso.contenuto)
            ScriviFile(file, caso.contenuto);
        // The snapshot is taken per case, so each failure is checked against the state just before
        // it.
        const std::vector<std::string> riepilogoPrima = Istantanea(finestra.riepilogo());
        finta.risposteApri = {file};
        confronta->trigger();
        ASSERT_EQ(finta.errori().size(), 1u);
        EXPECT_EQ(finta.errori()[0].rfind(caso.messaggio, 0), 0u) << finta.errori()[0];
        EXPECT_EQ(Istantanea(finestra.riepilogo()), riepilogoPrima);
        EXPECT_EQ(Istantanea(finestra.tabella()), tabellaPrima);
        finta.box.clear();
    }
    // The comparison's open dialog offers its own description and the .csv pattern.
    EXPECT_EQ(finta.dialoghi.back().dialogo.descrizione, "File dei rilievi");
    EXPECT_EQ(finta.dialoghi.back().dialogo.modello, "*.csv");

    const std::string rilievi = Percorso("rilievi.csv");
    // Measurements 1 and 2 have matching rows on screen. Row 4's measurement 7 has none and is
    // reported in the message instead of failing the whole comparison.
    ScriviFile(rilievi, "Misura;da;a;Veicoli;Vel\r\n1;0;300;60;85,0\r\n2;;;400;60\r\n7;;;5;\r\n");
    finta.risposteApri = {rilievi};
    confronta->trigger();
    ASSERT_TRUE(finta.errori().empty()) << finta.errori()[0];
    ASSERT_EQ(finta.messaggi().size(), 1u);
    // Both matched rows pass, and the percentage is an integer with a space before "%".
    EXPECT_NE(finta.messaggi()[0].find("Righe con esito OK: 2 su 2 (100 %)"), std::string::npos);
    EXPECT_NE(finta.messaggi()[0].find("riga 4 (numero 7)"), std::string::npos);
    // Nine columns are added. The last of them holds each row's outcome, and it is empty for rows
    // no survey matched.
    ASSERT_EQ(finestra.riepilogo().numeroColonne(), proprie + 9);
    EXPECT_EQ(finestra.riepilogo().cella(4, 2), "rampa");
    EXPECT_EQ(finestra.riepilogo().cella(proprie + 8, 0), "OK");
    EXPECT_EQ(finestra.riepilogo().cella(proprie + 8, 2), "");
    EXPECT_EQ(modello->columnCount(), proprie + 9);
    EXPECT_EQ(Istantanea(finestra.tabella()), tabellaPrima);

    // Again, with a GEH threshold of 0.5 from the menu: the columns are replaced, not added twice.
    auto* criteri = finestra.Riepilogo_TXT()->findChild<QAction*>("CriteriRilievi_ACT");
    ASSERT_NE(criteri, nullptr);
    // The first answer cancels. The second sets the threshold, then three figures the test does
    // not check here.
    finta.risposteNumeri = {{}, {0.5, 85, 15, 60}};
    criteri->trigger(); // cancelled
    EXPECT_EQ(finestra.criteriConfronto().sogliaGeh, 5.0);
    criteri->trigger();
    EXPECT_EQ(finestra.criteriConfronto().sogliaGeh, 0.5);
    finta.risposteApri = {rilievi};
    confronta->trigger();
    // A second comparison replaces its nine columns instead of adding nine more.
    EXPECT_EQ(finestra.riepilogo().numeroColonne(), proprie + 9);
    // The header shows the threshold with the decimal comma, and the tighter threshold turns row 0
    // to "NO".
    EXPECT_EQ(finestra.riepilogo().intestazione(proprie + 3), "GEH<0,5 [%]");
    EXPECT_EQ(finestra.riepilogo().cella(proprie + 8, 0), "NO");

    // The chart: a point per case, saved as an image.
    grafico->trigger();
    TConfronto* finestraGrafico = finestra.Confronto();
    ASSERT_NE(finestraGrafico, nullptr);
    EXPECT_TRUE(finestraGrafico->isVisible());
    // One point per compared case and a two-point diagonal line. The first point's coordinates
    // come from the first case's figures.
    ASSERT_EQ(finestraGrafico->punti()->count(), 2);
    EXPECT_EQ(finestraGrafico->punti()->at(0), QPointF(720, 648));
    EXPECT_EQ(finestraGrafico->diagonale()->count(), 2);
    const std::string png = Percorso("grafico.png");
    finta.risposteSalva = {png};
    QTest::mouseClick(finestraGrafico->Salva_BTN(), Qt::LeftButton);
    // Bytes 1 to 3 of a PNG file are the letters "PNG", so the saved image has a PNG header.
    EXPECT_EQ(LeggiFile(png).substr(1, 3), "PNG");
    EXPECT_TRUE(finta.errori().empty());
    // With a GEH threshold of 0.5 both cases fail: drawn again in red, each labelled by its number.
    ASSERT_EQ(finestraGrafico->fuori()->count(), 2);
    ASSERT_EQ(finestraGrafico->etichette().size(), 2u);
    EXPECT_EQ(finestraGrafico->etichette()[0]->text(), "1 0-300");

    // The FHWA table: its criteria in the message, after the summary when saved; the cases apart.
    finta.box.clear();
    // Choosing this table changes the guideline, and the next comparison prints its criteria in
    // the second message.
    finestra.Riepilogo_TXT()->findChild<QAction*>("CriteriFhwa_ACT")->trigger();
    EXPECT_EQ(finestra.criteriConfronto().guida, Guida::Fhwa);
    finta.risposteApri = {rilievi};
    confronta->trigger();
    ASSERT_EQ(finta.messaggi().size(), 2u);
    EXPECT_EQ(finta.messaggi()[1].rfind("Criteri FHWA", 0), 0u) << finta.messaggi()[1];
    // The threshold in the header goes back to 5 under this table.
    EXPECT_EQ(finestra.riepilogo().intestazione(proprie + 3), "GEH<5 [%]");
    const std::string salvato = Percorso("riepilogo.txt");
    const std::string casi = Percorso("casi.txt");
    finta.risposteSalva = {salvato, casi};
    QTest::mouseClick(Bottone("SalvaRiepilogo_BTN"), Qt::LeftButton);
    finestra.Riepilogo_TXT()->findChild<QAction*>("SalvaCasiRilievi_ACT")->trigger();
    EXPECT_TRUE(finta.errori().empty());
    // The saved summary has an empty line and then the criteria table, starting with its header
    // row.
    EXPECT_NE(LeggiFile(salvato).find("\r\n\r\nCriterio\tConformi\tCasi\t"), std::string::npos);
    // The separate cases file starts with its own header row.
    EXPECT_EQ(LeggiFile(casi).rfind("Numero\tNome\tRiga dei rilievi\t", 0), 0u);

    // A new import forgets the comparison.
    finta.risposteApri = {std::string(MARVENTO_EXAMPLES_DIR) + "/esempio.mes"};
    QTest::mouseClick(Bottone("ApriFile_Velocita_BTN"), Qt::LeftButton);
    // A new import puts back only the summary's own columns. The chart then has nothing to show
    // and gives one message.
    EXPECT_EQ(finestra.riepilogo().numeroColonne(), proprie);
    finta.box.clear();
    grafico->trigger();
    EXPECT_EQ(finta.messaggi().size(), 1u);
}

// The comparison's saves, the summary with its criteria and the chart's image, are long jobs as the
// grids' are: cancelled, before or after the work, they leave the old file.
TEST_F(MenuGEN, ISalvataggiDelConfrontoSiAnnullanoComeGliAltri)
{
    finta.risposteApri = {std::string(MARVENTO_EXAMPLES_DIR) + "/esempio.mes"};
    QTest::mouseClick(Bottone("ApriFile_Velocita_BTN"), Qt::LeftButton);
    const std::string rilievi = Percorso("rilievi.csv");
    ScriviFile(rilievi, "Misura;da;a;Veicoli;Vel\r\n1;0;300;60;85,0\r\n2;;;400;60\r\n");
    finta.risposteApri = {rilievi};
    finestra.Riepilogo_TXT()->findChild<QAction*>("ConfrontaRilievi_ACT")->trigger();
    finestra.Riepilogo_TXT()->findChild<QAction*>("GraficoRilievi_ACT")->trigger();
    ASSERT_NE(finestra.Confronto(), nullptr);
    ASSERT_TRUE(finta.errori().empty()) << finta.errori()[0];

    const struct
    {
        const char* nome;
        int tipo;
        // Image saves report no progress, so only the start is tried. The workbook is also
        // cancelled a quarter of the way.
        std::vector<double> annulli; // the shares of the progress where "Annulla" is pressed
        std::function<void()> salva;
    } casi[] = {
        {"riepilogo.txt",
         0,
         {0.0},
         [&] { QTest::mouseClick(Bottone("SalvaRiepilogo_BTN"), Qt::LeftButton); }},
        {"riepilogo.xlsx",
         1,
         {0.0, 0.25},
         [&] { QTest::mouseClick(Bottone("SalvaRiepilogo_BTN"), Qt::LeftButton); }},
        // The image reports no progress: pressed while it is encoded.
        {"grafico.png",
         0,
         {0.0},
         [&] { QTest::mouseClick(finestra.Confronto()->Salva_BTN(), Qt::LeftButton); }},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        const std::string file = Percorso(caso.nome);
        ScriviFile(file, "vecchio");
        for (const double a : caso.annulli) {
            // Logs are cleared per attempt, so each cancelled save shows exactly one job and no
            // box.
            finta.lavori.clear();
            finta.box.clear();
            finta.annullaA = a;
            finta.risposteSalva = {file};
            finta.tipiSalva = {caso.tipo};
            // Each attempt gets one answer from each queue. The type index chooses text or
            // workbook for the summary.
            caso.salva();
            EXPECT_EQ(finta.lavori, std::vector<std::string>{"Salvataggio in corso..."});
            EXPECT_TRUE(finta.box.empty());
            EXPECT_TRUE(LeggiFile(file) == "vecchio") << a;
        }
        // Uncancelled, the same save replaces the old contents, so each cancelled attempt above
        // was a real point where writing could begin.
        finta.annullaA.reset();
        finta.risposteSalva = {file};
        finta.tipiSalva = {caso.tipo};
        caso.salva();
        EXPECT_TRUE(finta.box.empty());
        EXPECT_NE(LeggiFile(file), "vecchio");
    }
    // Exactly the four files the test asked for are left, with no temporary files from the
    // cancelled saves.
    EXPECT_EQ(QDir(cartella.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              (QStringList{"grafico.png", "riepilogo.txt", "riepilogo.xlsx", "rilievi.csv"}));
}

// Scenarios from the summary's menu: one dialog per scenario until a cancel; the comparison in the
// summary, the rows apart in the detail table; fewer than two scenarios change nothing.
TEST_F(MenuGEN, ScenariDalMenuDelRiepilogo)
{
    auto* azione = finestra.Riepilogo_TXT()->findChild<QAction*>("ConfrontaScenari_ACT");
    ASSERT_NE(azione, nullptr);
    const std::string lista = std::string(MARVENTO_EXAMPLES_DIR) + "/esempio-tempi.att";
    // One scenario is picked, then the empty answer ends the loop of dialogs.
    finta.risposteApri = {lista, ""};
    azione->trigger();
    ASSERT_EQ(finta.messaggi().size(), 2u);
    // The second message refuses a comparison of one scenario, and the summary stays without
    // columns.
    EXPECT_EQ(finta.messaggi()[1], "Per un confronto servono almeno due scenari");
    EXPECT_EQ(finestra.riepilogo().numeroColonne(), 0);

    finta.box.clear();
    // The same list twice, then a cancel, gives two scenarios.
    finta.risposteApri = {lista, lista, ""};
    azione->trigger();
    ASSERT_TRUE(finta.errori().empty()) << finta.errori()[0];
    ASSERT_EQ(finta.messaggi().size(), 2u);
    EXPECT_EQ(finta.messaggi()[1].rfind("Righe confrontate: 3, base \"esempio-tempi\".", 0), 0u);
    const Griglia& g = finestra.riepilogo();
    ASSERT_EQ(g.numeroRighe(), 3);
    // Scenario columns are headed by the file's base name. A repeated name gets " (2)".
    EXPECT_EQ(g.intestazione(3), "esempio-tempi");
    EXPECT_EQ(g.intestazione(4), "esempio-tempi (2)");
    EXPECT_EQ(g.intestazione(g.numeroColonne() - 1), "Significativa");
    // The same runs twice: no difference, and none significant.
    EXPECT_EQ(g.cella(5, 0), "0,000");
    EXPECT_EQ(g.cella(g.numeroColonne() - 1, 0), "no");
    // The detail table has no rows, since no row is missing from either scenario, and its third
    // header names the presence column.
    EXPECT_EQ(finestra.tabella().numeroRighe(), 0);
    EXPECT_EQ(finestra.tabella().intestazione(2), "Presente in");
}

// The trend of a compared row: a line per scenario named by it, the band of the mean where the
// scenario has several runs, a gap where it had no vehicles; the list picks another row.
TEST_F(MenuGEN, AndamentoDegliScenariDalMenuDelRiepilogo)
{
    auto* andamento = finestra.Riepilogo_TXT()->findChild<QAction*>("AndamentoScenari_ACT");
    ASSERT_NE(andamento, nullptr);
    // Before any comparison, the trend only shows its message and no window is made.
    andamento->trigger();
    EXPECT_EQ(finta.messaggi(),
              std::vector<std::string>{"Prima confronta gli scenari (\"Confronta scenari...\")"});
    EXPECT_EQ(finestra.AndamentoScenari(), nullptr);

    // Two runs of a list against one .rsz: sections 1 and 2 are in both.
    finta.box.clear();
    // A list and a .rsz file as the two scenarios, then the cancel. Only sections 1 and 2 are in
    // both, hence two rows.
    finta.risposteApri = {std::string(MARVENTO_EXAMPLES_DIR) + "/esempio-tempi.att",
                          std::string(MARVENTO_EXAMPLES_DIR) + "/esempio.rsz", ""};
    finestra.Riepilogo_TXT()->findChild<QAction*>("ConfrontaScenari_ACT")->trigger();
    ASSERT_TRUE(finta.errori().empty()) << finta.errori()[0];
    ASSERT_EQ(finestra.riepilogo().numeroRighe(), 2);
    // The current summary row decides which row the trend shows first, and the window's list
    // starts on that row.
    finestra.Riepilogo_TXT()->setCurrentIndex(finestra.Riepilogo_TXT()->model()->index(1, 0));
    andamento->trigger();
    ASSERT_TRUE(finta.errori().empty()) << finta.errori()[0];
    TAndamentoScenari* vista = finestra.AndamentoScenari();
    ASSERT_NE(vista, nullptr);
    EXPECT_TRUE(vista->isVisible());
    EXPECT_EQ(vista->Riga_LST()->count(), 2);
    EXPECT_EQ(vista->Riga_LST()->currentIndex(), 1);
    const DisegnoAndamento* grafico = vista->Grafico()->grafico();
    ASSERT_EQ(grafico->serieRun().size(), 2u);
    EXPECT_EQ(grafico->serieRun()[0]->name(), "esempio-tempi");
    EXPECT_EQ(grafico->serieRun()[1]->name(), "esempio");
    // The band is an area series for the list, which has several runs. The .rsz scenario has a
    // single run and no band, so its entry is null.
    ASSERT_EQ(grafico->fasce().size(), 2u);
    EXPECT_NE(qobject_cast<QAreaSeries*>(grafico->fasce()[0]), nullptr);
    EXPECT_EQ(grafico->fasce()[1], nullptr);
    // Section 2 of the .rsz counted no vehicle in its fourth interval: no point there.
    const QList<QPointF> punti = grafico->serieRun()[1]->points();
    // Of six intervals only five are drawn. No point sits at 2400, the end of the empty interval,
    // and none is drawn at zero.
    EXPECT_EQ(punti.size(), 5);
    EXPECT_TRUE(std::none_of(punti.begin(), punti.end(), [](const QPointF& p) { return p.x() == 2400; }));
    EXPECT_TRUE(std::none_of(punti.begin(), punti.end(), [](const QPointF& p) { return p.y() == 0; }));

    // Picking another row in the window's list changes the chart's title to that row's parameter
    // and section.
    vista->Riga_LST()->setCurrentIndex(0);
    EXPECT_EQ(vista->modello().righeTitolo().at(0).rfind("TdP [s] - Sezione 1 ", 0), 0u);

    // Whole-period runs: each scenario's mean is one point, with a marker and its interval's bar.
    std::vector<std::string> liste;
    // Two scenarios of three whole-period runs each. The means are 54 and 41, and the first has a
    // standard deviation of 4.
    for (const char* tempi : {"50.00;54.00;58.00", "40.00;41.00;42.00"}) {
        std::string testo =
            "$VISION\n* Table: Vehicle Travel Time Results\n"
            "$VEHICLETRAVELTIMEMEASUREMENTEVALUATION:SIMRUN;TIMEINT;VEHICLETRAVELTIMEMEASUREMENT;"
            "VEHS(ALL);TRAVTM(ALL)\n";
        const QStringList valori = QString(tempi).split(';');
        for (int run = 0; run < 3; ++run)
            testo += std::to_string(run + 1) + ";0-5400;8;100;" + valori[run].toStdString() + "\n";
        liste.push_back(Percorso(liste.empty() ? "esistente.att" : "progetto.att"));
        ScriviFile(liste.back(), prova::ConAggregati(testo));
    }
    finta.box.clear();
    finta.risposteApri = {liste[0], liste[1], ""};
    finestra.Riepilogo_TXT()->findChild<QAction*>("ConfrontaScenari_ACT")->trigger();
    andamento->trigger();
    ASSERT_TRUE(finta.errori().empty()) << finta.errori()[0];
    ASSERT_EQ(grafico->serieRun().size(), 2u);
    for (QLineSeries* linea : grafico->serieRun()) {
        EXPECT_EQ(linea->count(), 1);
        EXPECT_TRUE(linea->pointsVisible());
    }
    // The single point sits at the end of the period, 5400 s, with the mean of 41.
    EXPECT_EQ(grafico->serieRun()[1]->at(0), QPointF(5400, 41));
    auto* barra = qobject_cast<QLineSeries*>(grafico->fasce().at(0));
    ASSERT_NE(barra, nullptr);
    // The interval bar is drawn as a six-point line series, not as an area.
    ASSERT_EQ(barra->count(), 6);
    // s = 4 over three runs about 54: t(0.975, 2) s / sqrt(3).
    EXPECT_NEAR(barra->at(2).y() - 54, 4.302652729749464 * 4 / std::sqrt(3.0), 1e-9);
}

// A result list through either button: its own type second in both dialogs, the other table
// refused with the button that opens it, the row labels and the chart from the list's numbers.
TEST_F(MenuGEN, UnaListaDiRisultatiDaiBottoni)
{
    const std::string tempi = std::string(MARVENTO_EXAMPLES_DIR) + "/esempio-tempi.att";
    // Two answers: one refused by the speed button, one accepted by the arcs button.
    finta.risposteApri = {tempi, tempi};
    QTest::mouseClick(Bottone("ApriFile_Velocita_BTN"), Qt::LeftButton);
    ASSERT_EQ(finta.errori().size(), 1u);
    // The speed button refuses the travel time list, and its error names the button that opens it.
    EXPECT_NE(finta.errori()[0].find("si apre con \"Apri File Archi\""), std::string::npos)
        << finta.errori()[0];
    EXPECT_EQ(finestra.tabella().numeroColonne(), 0);
    QTest::mouseClick(Bottone("ApriFile_Archi"), Qt::LeftButton);
    EXPECT_EQ(finta.errori().size(), 1u);
    // Both dialogs offer the result lists second and start on their own type.
    for (const auto& mostrato : finta.dialoghi) {
        ASSERT_EQ(mostrato.dialogo.altriTipi.size(), 1u);
        EXPECT_EQ(mostrato.dialogo.altriTipi[0].descrizione, "Risultati");
        EXPECT_EQ(mostrato.dialogo.altriTipi[0].modello, "*.att");
        EXPECT_EQ(mostrato.dialogo.tipoScelto, 0);
    }
    EXPECT_EQ(finta.dialoghi[1].dialogo.modello, "*.rsz");

    // Two runs of three sections, the second numbered 2 and named in the list.
    EXPECT_EQ(finestra.tabella().intestazione(0), "Run");
    EXPECT_EQ(finestra.riepilogo().numeroRighe(), 3);
    EXPECT_EQ(finestra.righeRiepilogo().at(2).numero, "7");
    EXPECT_EQ(finestra.Riepilogo_TXT()->model()->headerData(1, Qt::Vertical).toString().toStdString(),
              "2 Tangenziale Est");
    // Section 2 counted no vehicle from 1800 to 2400 s: that interval is no point of its line.
    TDiagrammi diagrammi(finestra.tabella(), finestra.riepilogo(), ',', finta);
    finestra.impostaDiagrammi(&diagrammi);
    finestra.Diagrammi_BTNClick();
    diagrammi.Sezione_LST()->setCurrentText("2");
    diagrammi.Parametro_LST()->setCurrentText("TdP [s]");
    diagrammi.Disegna_BTNClick();
    // Drawing added no error to the one from the refused button.
    EXPECT_EQ(finta.errori().size(), 1u);
    ASSERT_EQ(diagrammi.modello().serieRun.size(), 2u);
    // The first run of section 2 has five points, since the empty interval is left out.
    EXPECT_EQ(diagrammi.modello().serieRun[0].punti().size(), 5u);
    // The window is given nullptr again before diagrammi, a local, is destroyed at the end of the
    // test.
    finestra.impostaDiagrammi(nullptr);
}

} // namespace
} // namespace marvento
