#pragma once

#include "kit/ui/Finestra.h"
#include "kit/ui/MatriceControlli.h"
#include "kit/ui/MembriFinestra.h"

#include <QString>
#include <functional>
#include <memory>

class QAbstractItemModel;
class QGridLayout;
class QIdentityProxyModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace pn {

class GestRecDat;

// A pick list over one line of an entry: the entry's data above, in the first rows of a read-only
// panel (number, box 120; date, 130; causal, box and label 140; protocol, label 150; document,
// label 160) and below them the list's own; the rows of the recordset the opener built in a
// read-only grid whose current row is the recordset's; and "&Seleziona" (or a double click) and
// "&Annulla", which tell in obConferma whether a row was chosen. The opener reads the chosen row
// itself when the list unloads.
class FinestraListaScelta : public Finestra, public MembriFinestra
{
    Q_OBJECT

public:
    ~FinestraListaScelta() override;

    // --- set by the opener before Mostra ----------------------------------------------------------
    QString osNumReg, osDataReg, osCausale, osLabCausale;
    QString osProt, osDoc; // the line's protocol and document as shown
    QString osNumDecMon; // number format of the amounts in the entry's currency
    GestRecDat *ogRecDat = nullptr;
    QString osRecDat;
    // --- result ---------------------------------------------------------------------------------
    bool obConferma = false;

    // --- controls -------------------------------------------------------------------------------
    MatriceControlli<QLineEdit> txt { QStringLiteral("txt"), this };
    MatriceControlli<QLabel> Lab { QStringLiteral("Lab"), this };
    MatriceControlli<QLabel> label1 { QStringLiteral("label1"), this };
    QTableView *dbgRiga = nullptr;
    QPushButton *comOk = nullptr;
    QPushButton *ComAnnulla = nullptr;

    void comOk_Click();
    void ComAnnulla_Click();

    // Keys: Esc as "&Annulla"; F1 help, Ctrl macros, Enter to the next field; then the
    // navigation keys.
    void ButtonComando(const QString &psKey) override { Q_UNUSED(psKey) }
    void Form_KeyDown(int16_t &KeyCode, int16_t &Shift) override;

protected:
    // `guida` (when not 0) is the list's help topic.
    FinestraListaScelta(const QString &nome, const QString &titolo, int guida, QWidget *parent);

    // Lays the list out; `altriCampi` adds the list's own fields to the panel, from its fourth row.
    void crea(const std::function<void(QGridLayout *g, QWidget *pannello)> &altriCampi);
    void Form_Load() override;

    // The entry's data into the panel's first rows.
    void MostraMovimento();
    // The recordset's rows through `vista`, which gives them captions and formats; `larghezza`
    // says each column's width in twips (0: the grid's own, below 0: hidden); the grid's current
    // row moves the recordset, and starts on its row, selected at column `colonnaIniziale`.
    void MostraRighe(std::unique_ptr<QIdentityProxyModel> vista,
        const std::function<int(int colonna)> &larghezza, int colonnaIniziale);
    // The same for rows that no recordset holds (a model that reads them a page at a time): the
    // grid starts on the first row; its current row is the row chosen.
    void MostraModello(std::unique_ptr<QIdentityProxyModel> vista, QAbstractItemModel *sorgente,
        const std::function<int(int colonna)> &larghezza, int colonnaIniziale);

private:
    void impagina(std::unique_ptr<QIdentityProxyModel> vista, QAbstractItemModel *sorgente,
        const std::function<int(int colonna)> &larghezza);

    const int guida_;
    std::unique_ptr<QIdentityProxyModel> vista_;
};

} // namespace pn
