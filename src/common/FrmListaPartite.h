#pragma once

#include "kit/ui/Finestra.h"
#include "kit/ui/MatriceControlli.h"
#include "kit/ui/MembriFinestra.h"

#include <QString>
#include <memory>

class QIdentityProxyModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace pn {

struct Contesto;
class GestRecDat;

// "Lista Partite": the open items of the current line of the general-ledger lines editor, which
// builds their recordset beforehand and hands it over; the list shows it in a grid whose current
// row is the recordset's current row, with the entry's data above, and tells whether a row was
// chosen ("&Seleziona" or a double click). The editor reads the chosen row itself when the list
// unloads (its DopoListaPartite).
class FrmListaPartite : public Finestra, public MembriFinestra
{
    Q_OBJECT

public:
    explicit FrmListaPartite(const Contesto &ctx, QWidget *parent = nullptr);
    ~FrmListaPartite() override;

    // --- set by the opener before Mostra ----------------------------------------------------------
    QString osNumReg, osDataReg, osCausale, osLabCausale;
    QString osProt, osDoc; // the line's protocol and document as shown
    QString osMoneta;
    QString osImportoMon, osImporto; // the line's amount in the entry's and in the management currency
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

    // Fills the header and binds and lays out the grid.
    void Mostra();
    void comOk_Click();
    void ComAnnulla_Click();

    // Keys: F1 help, Ctrl macros, Enter to the next field; then the navigation keys.
    void ButtonComando(const QString &psKey) override { Q_UNUSED(psKey) }
    void Form_KeyDown(int16_t &KeyCode, int16_t &Shift) override;

protected:
    void Form_Load() override;

private:
    void crea();

    const Contesto &ctx_;
    std::unique_ptr<QIdentityProxyModel> vista_;
};

} // namespace pn
