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

class GestRecDat;

// "Lista Iva Differita da pagare": per VAT code, the deferred VAT of one document still to be
// paid. The invoice editor builds the rows beforehand and hands their recordset over; the list
// shows them in a grid whose current row is the recordset's, with the entry's data above, and
// tells whether a row was chosen ("&Seleziona" or a double click). The editor reads the chosen
// row itself when the list unloads (its DopoListaIvaSospDaPag).
class FrmListaIvaSosp : public Finestra, public MembriFinestra
{
    Q_OBJECT

public:
    explicit FrmListaIvaSosp(QWidget *parent = nullptr);
    ~FrmListaIvaSosp() override;

    // --- set by the opener before Mostra ----------------------------------------------------------
    QString osNumReg, osDataReg, osCausale, osLabCausale;
    QString osProt, osDoc;
    QString osMoneta, osImportoMon, osImporto; // kept, not shown
    QString osNumDecMon; // number format of the amounts
    QString osClieForn, osClieFornDesc, osClieFornLabel1;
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

    void ButtonComando(const QString &psKey) override { Q_UNUSED(psKey) }
    void Form_KeyDown(int16_t &KeyCode, int16_t &Shift) override;
    void Form_KeyPress(int16_t &KeyAscii) override;

protected:
    void Form_Load() override;

private:
    void crea();

    std::unique_ptr<QIdentityProxyModel> vista_;
};

} // namespace pn
