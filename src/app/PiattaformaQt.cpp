#include "PiattaformaQt.h"

#include "testo/Avanzamento.h"

#include <QApplication>
#include <QCollator>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <thread>

namespace marvento {

namespace {

QString DaUtf8(const std::string& testo)
{
    return QString::fromUtf8(testo.data(), static_cast<qsizetype>(testo.size()));
}

// On Windows the system's own dialog, as users expect of a Windows program. Everywhere else, and
// when the windows are not on a real Windows desktop (the offscreen tests), Qt's own dialog: it
// behaves the same on every desktop, returns a typed name of a missing file in open mode and adds
// the default suffix before the overwrite question. The Windows dialog adds the suffix too, changes
// it with the file type, and may refuse a missing file itself in open mode, where the user sees it
// at once.
bool DialogoDiSistema()
{
#ifdef Q_OS_WIN
    return QGuiApplication::platformName() == QLatin1String("windows");
#else
    return false;
#endif
}

// Qt's dialog in open mode takes several files and still returns a typed name of a missing file:
// its reader says what is wrong with it, as for any file that does not read. A name typed without
// an extension takes the extension of the type selected when the user accepts, before the dialog
// adds it and asks about replacing the file.
class DialogoConTipi : public QFileDialog
{
  public:
    using QFileDialog::QFileDialog;
    QStringList estensioni;

  protected:
    void accept() override
    {
        const qsizetype indice = nameFilters().indexOf(selectedNameFilter());
        if (indice >= 0 && indice < estensioni.size())
            setDefaultSuffix(estensioni.at(indice));
        const QStringList scelti = selectedFiles();
        const bool manca = std::any_of(scelti.begin(), scelti.end(),
                                       [](const QString& file) { return !QFileInfo::exists(file); });
        if (acceptMode() == QFileDialog::AcceptOpen && manca)
            QDialog::accept();
        else
            QFileDialog::accept();
    }
};

QString Filtro(const std::string& descrizione, const std::string& modello)
{
    return DaUtf8(descrizione) + QStringLiteral(" (") + DaUtf8(modello) + QStringLiteral(")");
}

// The chosen files, none on a cancel; tipo receives the index of the file type selected.
QStringList MostraDialogo(const DialogoFile& dialogo, QFileDialog::AcceptMode modo, int& tipo)
{
    DialogoConTipi finestra(QApplication::activeWindow());
    finestra.setOption(QFileDialog::DontUseNativeDialog, !DialogoDiSistema());
    finestra.setAcceptMode(modo);
    finestra.setFileMode(modo == QFileDialog::AcceptOpen ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
    QStringList filtri{Filtro(dialogo.descrizione, dialogo.modello)};
    QStringList estensioni{DaUtf8(dialogo.estensione)};
    for (const TipoFileDialogo& altro : dialogo.altriTipi) {
        filtri << Filtro(altro.descrizione, altro.modello);
        estensioni << DaUtf8(altro.estensione);
    }
    finestra.setNameFilters(filtri);
    finestra.selectNameFilter(filtri.first());
    finestra.setDefaultSuffix(estensioni.first());
    finestra.estensioni = estensioni;
    finestra.setOption(QFileDialog::DontConfirmOverwrite, !dialogo.confermaSovrascrittura);
    // A remembered folder (its path ends in a separator) opens with no name typed.
    const std::string& ultimo = dialogo.ultimoPercorso;
    if (!ultimo.empty() && (ultimo.back() == '/' || ultimo.back() == '\\'))
        finestra.setDirectory(DaUtf8(ultimo));
    else if (!ultimo.empty())
        finestra.selectFile(DaUtf8(ultimo));
    if (finestra.exec() != QDialog::Accepted)
        return {};
    tipo = static_cast<int>(std::max<qsizetype>(0, filtri.indexOf(finestra.selectedNameFilter())));
    return finestra.selectedFiles();
}

} // namespace

std::vector<std::string> PiattaformaQt::mostraDialogoApri(const DialogoFile& dialogo)
{
    int tipo = 0;
    QStringList scelti = MostraDialogo(dialogo, QFileDialog::AcceptOpen, tipo);
    // The runs in the order the list shows their names, "_2" before "_10".
    QCollator ordine;
    ordine.setNumericMode(true);
    std::sort(scelti.begin(), scelti.end(), ordine);
    std::vector<std::string> percorsi;
    for (const QString& file : scelti)
        percorsi.push_back(file.toStdString());
    return percorsi;
}

std::string PiattaformaQt::mostraDialogoSalva(const DialogoFile& dialogo, int& tipo)
{
    const QStringList scelti = MostraDialogo(dialogo, QFileDialog::AcceptSave, tipo);
    return scelti.isEmpty() ? std::string() : scelti.first().toStdString();
}

void PiattaformaQt::mostraBox(const BoxMessaggio& box)
{
    QMessageBox finestra(box.icona == IconaBox::Errore ? QMessageBox::Critical : QMessageBox::NoIcon,
                         DaUtf8(box.titolo), DaUtf8(box.testo), QMessageBox::Ok,
                         QApplication::activeWindow());
    // Messages quote file names and cell texts: never let them be read as markup.
    finestra.setTextFormat(Qt::PlainText);
    finestra.exec();
}

bool PiattaformaQt::mostraDomanda(const BoxMessaggio& box)
{
    QMessageBox finestra(QMessageBox::Question, DaUtf8(box.titolo), DaUtf8(box.testo),
                         QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    finestra.setTextFormat(Qt::PlainText);
    finestra.setDefaultButton(QMessageBox::No);
    return finestra.exec() == QMessageBox::Yes;
}

std::optional<std::vector<double>> PiattaformaQt::mostraDialogoNumeri(const std::string& titolo,
                                                                      const std::vector<CampoNumero>& campi)
{
    QDialog finestra(QApplication::activeWindow());
    finestra.setWindowTitle(DaUtf8(titolo));
    auto* modulo = new QFormLayout(&finestra);
    std::vector<QDoubleSpinBox*> caselle;
    for (const CampoNumero& campo : campi) {
        auto* casella = new QDoubleSpinBox(&finestra);
        casella->setDecimals(campo.decimali);
        casella->setRange(campo.minimo, campo.massimo);
        casella->setSingleStep(1.0 / std::pow(10.0, campo.decimali));
        casella->setValue(campo.valore);
        modulo->addRow(DaUtf8(campo.etichetta), casella);
        caselle.push_back(casella);
    }
    auto* bottoni = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &finestra);
    QObject::connect(bottoni, &QDialogButtonBox::accepted, &finestra, &QDialog::accept);
    QObject::connect(bottoni, &QDialogButtonBox::rejected, &finestra, &QDialog::reject);
    modulo->addRow(bottoni);
    if (finestra.exec() != QDialog::Accepted)
        return std::nullopt;
    std::vector<double> valori;
    for (const QDoubleSpinBox* casella : caselle)
        valori.push_back(casella->value());
    return valori;
}

namespace {

// What the job's threads tell the window: plain atomics, read by a timer on the window's thread.
class AvanzamentoFinestra final : public Avanzamento
{
  public:
    void avanza(double frazione) override
    {
        double prima = frazione_.load();
        while (frazione > prima && !frazione_.compare_exchange_weak(prima, frazione)) {
        }
    }
    bool annullato() const override { return annullato_.load(); }

    double frazione() const { return frazione_.load(); }
    void annulla() { annullato_.store(true); }

  private:
    std::atomic<double> frazione_{0.0};
    std::atomic<bool> annullato_{false};
};

// While a job runs, the windows take no input but the progress dialog's: a click or a drop there
// would start other work on the grids the job reads, and closing the window would end it midway.
class SoloDialogo final : public QObject
{
  public:
    explicit SoloDialogo(QWidget* dialogo) : dialogo_(dialogo) {}

  protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        switch (evento->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::Close:
            break;
        default:
            return false;
        }
        const auto* widget = qobject_cast<const QWidget*>(oggetto);
        if (widget != nullptr && (widget == dialogo_ || dialogo_->isAncestorOf(widget)))
            return false;
        evento->ignore();
        return true;
    }

  private:
    QWidget* dialogo_;
};

} // namespace

void PiattaformaQt::eseguiConAvanzamento(const std::string& testo, const std::function<void()>& lavoro)
{
    AvanzamentoFinestra avanzamento;
    QProgressDialog dialogo(DaUtf8(testo), QStringLiteral("Annulla"), 0, 1000, QApplication::activeWindow());
    dialogo.setWindowTitle(DaUtf8(titoloProgramma()));
    dialogo.setWindowModality(Qt::ApplicationModal);
    dialogo.setMinimumDuration(1000);
    dialogo.setAutoReset(false);
    dialogo.setAutoClose(false);
    dialogo.setValue(0);
    QObject::connect(&dialogo, &QProgressDialog::canceled, [&] {
        avanzamento.annulla();
        dialogo.setLabelText(QStringLiteral("Annullamento in corso..."));
    });
    SoloDialogo filtro(&dialogo);
    qApp->installEventFilter(&filtro);

    std::atomic<bool> finito{false};
    std::exception_ptr errore;
    QEventLoop attesa;
    {
        const AvanzamentoAttivo attivo(avanzamento);
        std::thread filo([&] {
            try {
                lavoro();
            } catch (...) {
                errore = std::current_exception();
            }
            finito.store(true);
        });
        // Polled rather than signalled: the job's threads know nothing of Qt.
        QTimer orologio;
        QObject::connect(&orologio, &QTimer::timeout, [&] {
            if (finito.load()) {
                attesa.quit();
                return;
            }
            if (dialogo.wasCanceled() && !avanzamento.annullato())
                avanzamento.annulla();
            if (!avanzamento.annullato())
                dialogo.setValue(std::clamp(static_cast<int>(avanzamento.frazione() * 1000.0), 0, 999));
        });
        orologio.start(15);
        attesa.exec();
        filo.join();
    }
    qApp->removeEventFilter(&filtro);
    if (errore)
        std::rethrow_exception(errore);
}

} // namespace marvento
