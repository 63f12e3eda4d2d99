#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class QLineEdit;
class QTableWidget;

namespace pn {

// The lookup library's list window, captioned "Aiuto": a search box over the rows of one table.
// Typing narrows the rows (the reader runs again with the text), the arrow and page keys move
// through them, Enter or a double click chooses the current row, Esc leaves without a choice.
// It runs modally inside the call that opened it; the library hands the choice to the field.
class frmAiuto : public QDialog
{
    Q_OBJECT

public:
    explicit frmAiuto(QWidget *parent = nullptr);

    // --- members the program writes and reads ----------------------------------------------------
    double odRisVid = 1.0; // screen factor
    bool obLockSpostaCurs = false; // the operator's cursor movement setting ("HlpSpost")
    int16_t oiSpostaCurs = 0;
    QWidget *ofrmAttiva = nullptr; // the window the list serves while it is open
    int16_t oiKeyCode = 0; // the key the list was opened with
    bool Visible() const { return isVisible(); }
    void SetFocus();
    // "Aggiorna" reads the rows again with the current search text; other commands do nothing.
    void ButtonComando(const QString &comando);
    void HideFrm() { hide(); }
    // Closes the list without a choice.
    void ChiudiAiuto();

    // --- the library's side --------------------------------------------------------------------
    // The rows for a search text, each with one text per column.
    using Lettore = std::function<std::vector<QStringList>(const QString &ricerca)>;
    // Sets the columns (names and captions) and the reader, puts `ricerca` in the search box and
    // reads the rows; the first row is the current one.
    void Prepara(
        const QStringList &colonne, const QStringList &titoli, Lettore lettore, const QString &ricerca);
    int RigheMostrate() const;
    // Shows the window and waits for the operator: true when a row was chosen.
    bool Esegui();
    const QStringList &RigaScelta() const { return rigaScelta_; }
    // The name of the column that was current when the row was chosen.
    QString ColonnaScelta() const;

    QLineEdit *txtCerca = nullptr;
    QTableWidget *grdLista = nullptr;

    // Tests drive the window through this action instead of waiting on it: the window is opened,
    // the action runs (typing, keys), and the window is closed without a choice when the action
    // left it open. An empty action restores the real wait.
    static void ImpostaAzioneProva(std::function<void(frmAiuto &)> azione);

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void Ricarica();
    void Scegli();

    QStringList colonne_;
    Lettore lettore_;
    QStringList rigaScelta_;
    int colonnaScelta_ = -1;
    bool scelto_ = false;
};

} // namespace pn
