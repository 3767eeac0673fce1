#pragma once
// The platform seam of the windows: file dialogs and message boxes. The windows talk only to
// Piattaforma, so that tests can replace the real dialogs with scripted answers.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace marvento {

// A file type that a dialog offers after its first one.
struct TipoFileDialogo
{
    std::string descrizione;
    std::string modello;
    std::string estensione;
};

// One file dialog of a window: its file types and the path chosen last. The window owns it; the
// dialog itself is built anew each time it opens, with its first type selected. Paths are UTF-8.
struct DialogoFile
{
    std::string descrizione; // the first file type's description, e.g. "File di testo ..."
    std::string modello;     // its pattern, e.g. "*.txt"
    std::string estensione;  // default extension without the dot, added to names typed without one
    bool confermaSovrascrittura = false;         // save dialogs: ask before replacing an existing file
    std::string ultimoPercorso;                  // offered as the initial name; updated on every choice
    std::vector<TipoFileDialogo> altriTipi = {}; // offered after the first; the selected one's
                                                 // extension is added to names typed without one
    int tipoScelto = 0; // the type selected when the user chose a file: 0 the first, 1 altriTipi[0], ...
    // Remember the chosen file's folder alone (ultimoPercorso then ends in its separator): a dialog
    // shared by several exports must not offer one's file for the next, where a single Yes would
    // replace it.
    bool ricordaCartella = false;
};

enum class IconaBox { Nessuna, Errore };

// A modal message box with one OK button.
struct BoxMessaggio
{
    std::string titolo;
    std::string testo;
    IconaBox icona = IconaBox::Nessuna;
};

// One field of a dialog of numbers: its label, its value, the range it may take and the decimals shown.
struct CampoNumero
{
    std::string etichetta;
    double valore = 0;
    double minimo = 0;
    double massimo = 1;
    int decimali = 2;
};

// The text of the progress dialog of every save.
inline constexpr const char* kSalvataggioInCorso = "Salvataggio in corso...";

class Piattaforma
{
  public:
    // titoloProgramma is the caption of the plain message box.
    explicit Piattaforma(std::string titoloProgramma);
    virtual ~Piattaforma();
    Piattaforma(const Piattaforma&) = delete;
    Piattaforma& operator=(const Piattaforma&) = delete;

    // Show the dialog and return the full path of the chosen file, or the empty text when the user
    // cancels. A choice is remembered in dialogo.ultimoPercorso (its folder alone with
    // ricordaCartella), and its file type in dialogo.tipoScelto; a cancel leaves them as they were.
    std::string salvaFile(DialogoFile& dialogo);
    // The open dialog takes one file or several (the runs of a scenario): their full paths in the
    // order of the dialog, none when the user cancels. The first is remembered as above.
    std::vector<std::string> apriFile(DialogoFile& dialogo);

    // A modal dialog of number fields with OK and Cancel: true with the values typed in campi, false
    // (campi unchanged) when the user cancels.
    bool chiediNumeri(const std::string& titolo, std::vector<CampoNumero>& campi);

    // The plain message box: caption = program title, no icon. Returns when dismissed.
    void messaggio(const std::string& testo);
    // The error box: caption "Error", error icon. Returns when dismissed.
    void boxErrore(const std::string& testo);
    // A question in a modal box with Yes and No, caption = program title: true for Yes.
    bool domanda(const std::string& testo);

    // Runs lavoro, a job of the core that reports its progress (testo/Avanzamento.h): an import, an
    // export, a workbook. One that lasts more than about a second shows its progress in a dialog
    // with "Annulla". Returns false when the user cancelled (the job stopped, whatever it was
    // replacing left as it was); rethrows any other failure.
    bool lavoroLungo(const std::string& testo, const std::function<void()>& lavoro);

    const std::string& titoloProgramma() const { return titolo_; }

  protected:
    // Runs lavoro to its end, cancelled or not, with its progress shown as the platform can: the
    // plain platform runs it on the calling thread and shows nothing.
    virtual void eseguiConAvanzamento(const std::string& testo, const std::function<void()>& lavoro);
    // The open dialog returns a typed name of a missing file unchanged.
    virtual std::vector<std::string> mostraDialogoApri(const DialogoFile& dialogo) = 0;
    // The save dialog asks before replacing a file when dialogo.confermaSovrascrittura is set;
    // tipo receives the index of the file type selected when the user chose (see tipoScelto).
    virtual std::string mostraDialogoSalva(const DialogoFile& dialogo, int& tipo) = 0;
    virtual void mostraBox(const BoxMessaggio& box) = 0;
    // Returns true for Yes. A platform that cannot ask (a batch run) answers No, which keeps what
    // the user has.
    virtual bool mostraDomanda(const BoxMessaggio& box);
    // Returns the values as typed, none when cancelled.
    virtual std::optional<std::vector<double>> mostraDialogoNumeri(const std::string& titolo,
                                                                   const std::vector<CampoNumero>& campi) = 0;

  private:
    std::string titolo_;
};

} // namespace marvento
