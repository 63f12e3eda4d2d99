#pragma once

#include "kit/ui/Finestra.h"
#include "kit/ui/MatriceControlli.h"
#include "kit/ui/MembriFinestra.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pn {

struct Contesto;

// "Quadro Competenza": the accrual period of one line (none, daily or monthly, from one date to
// another) with the line's amount split over the years before the fiscal year of the line, that
// year and the years after it. The shares are shown only. A line editor sets the public members,
// calls Mostra and opens it as its child; "&Ok" hands back the kind and the dates, and the editor
// reads them when the dialog unloads (its DopoCompetenza).
class FrmCompetenza : public Finestra, public MembriFinestra
{
    Q_OBJECT

public:
    explicit FrmCompetenza(const Contesto &ctx, QWidget *parent = nullptr);
    ~FrmCompetenza() override;

    // --- set by the opener ----------------------------------------------------------------------
    int16_t oiAnno = 0; // the line's year
    QString osNumReg, osDataReg, osCausale, osLabCausale;
    QString osConto, osContoDesc;
    QString osImporto; // the amount to split, in the management currency, as the editor shows it
    bool obFatt = false; // opened by the invoice editor
    QString osTotDocum;
    // --- set by the opener, handed back on confirmation -----------------------------------------
    bool obOk = false;
    QString osTipoComp; // "", "G" or "M"
    QString osDataCompDa, osDataCompA;

    // --- controls -------------------------------------------------------------------------------
    MatriceControlli<QLineEdit> txt { QStringLiteral("txt"), this };
    MatriceControlli<QLabel> lab { QStringLiteral("lab"), this };
    MatriceControlli<QLabel> label1 { QStringLiteral("label1"), this };
    MatriceControlli<QRadioButton> Opt { QStringLiteral("Opt"), this };
    QPushButton *comOk = nullptr;
    QPushButton *ComAnnulla = nullptr;

    // Fills the dialog from the members and selects the kind, which shows the shares.
    void Mostra();
    // Computes and shows the three shares.
    void CalcolaImp();
    void Opt_Click(int Index);
    void txt_GotFocus(int Index);
    void txt_LostFocus(int Index);
    void comOk_Click();
    void ComAnnulla_Click();

    // Keys: F1 help, Ctrl macros, Enter to the next field; then the navigation keys.
    void ButtonComando(const QString &psKey) override { Q_UNUSED(psKey) }
    void Form_KeyDown(int16_t &KeyCode, int16_t &Shift) override;
    void Form_KeyPress(int16_t &KeyAscii) override;
    MatriceControlliBase *CampiTxt() override { return &txt; }

protected:
    void Form_Load() override;
    void Form_Unload(bool &annulla) override;

private:
    void crea();
    QString tipoScelto() const;

    const Contesto &ctx_;
    QHash<int, QString> masTag;
};

} // namespace pn
