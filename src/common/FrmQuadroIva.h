#pragma once

#include "iva/RiepilogoIva.h"
#include "kit/ui/Finestra.h"
#include "kit/ui/MatriceControlli.h"
#include "kit/ui/MembriFinestra.h"

#include <QString>
#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace pn {

struct Contesto;

// "Quadro Iva": the VAT summary of the invoice being edited, read only. For each VAT code the
// taxable amount, the tax and the non-deductible tax in the entry's currency with the mark of a
// forced tax, the same in the current currency for an entry in a foreign currency, and, on the
// right button over "Moneta  del movimento", the difference between the code's tax and the sum of
// its lines' tax in both currencies. Every code of the summary has its row.
class FrmQuadroIva : public Finestra, public MembriFinestra
{
    Q_OBJECT

public:
    explicit FrmQuadroIva(const Contesto &ctx, QWidget *parent = nullptr);
    ~FrmQuadroIva() override;

    // --- set by the opener before Mostra ---------------------------------------------------------
    const CollezioneIva *ocDatiIva = nullptr; // the opener's summary; nothing shows no rows
    QString osNumReg, osDataReg, osCausale, osLabCausale;
    QString osProt, osDoc; // the opener's protocol and document captions
    QString osClieForn, osClieFornDesc;
    QString osTotDocumMon, osTotDocum; // the document totals as the opener shows them
    QString osMoneta;
    QString osInValuta; // "S": the entry is in a foreign currency
    int16_t oiNumDecMon = 2; // decimals of the entry's currency
    // The opener's call back when the window unloads (its DopoQuadroIva).
    std::function<void()> ofrmDett;

    // --- controls --------------------------------------------------------------------------------
    MatriceControlli<QLineEdit> txt { QStringLiteral("txt"), this };
    MatriceControlli<QLabel> Lab { QStringLiteral("Lab"), this };
    QLabel *labMonMov = nullptr;
    QLabel *labMonCor = nullptr;
    QTableWidget *grdIva = nullptr; // one row per VAT code
    QPushButton *comOk = nullptr;

    // The columns of the rows.
    enum Colonna {
        ColIva,
        ColImponibileMon,
        ColImpostaMon,
        ColImpostaNDMon,
        ColForzatura,
        ColQuadrMon,
        ColImponibile,
        ColImposta,
        ColImpostaND,
        ColQuadr,
        NumColonne
    };

    // Fills the window from the members.
    void Mostra();
    void ComOk_Click();
    // The right button (2) shows or hides both difference columns; other buttons do nothing.
    void labMonMov_MouseDown(int16_t Button);
    // The current-currency columns and the difference columns as they are shown.
    bool MonetaCorrenteVisibile() const;
    bool QuadraturaVisibile() const;

    // Opens the window as the opener's modeless child, the opener disabled until it closes.
    bool Apri(QWidget &apritore);

    void ButtonComando(const QString &psKey) override { Q_UNUSED(psKey) }

protected:
    void Form_Load() override;
    // Esc closes the summary as "&Ok" does.
    void Form_KeyDown(int16_t &KeyCode, int16_t &Shift) override;
    void Form_Unload(bool &annulla) override;

private:
    void crea();
    void mostraColonne();

    const Contesto &ctx_;
    bool quadratura_ = false;
};

} // namespace pn
