#pragma once

#include "kit/ui/Finestra.h"
#include "kit/ui/MatriceControlli.h"
#include "kit/ui/MembriFinestra.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pn {

struct Contesto;

// Texts of the dialog.
namespace testiincautom {
inline const char *const Titolo = "Dati per pagamento per cassa";
inline const char *const Intestazione = "Richiesta dati per Pagamento per Cassa";
inline const char *const MancaDato = "Manca un dato obbligatorio";
inline const char *const Correggere = "Correggere il dato non valido";
inline const char *const NoTrattino = "Non usare - nel campo conto";
inline const char *const ConfermaUscita = "Confermi uscita SENZA creazione registrazione pagamento per cassa";
} // namespace testiincautom

// "Dati per pagamento per cassa": the date, causal, cash account and additional description of
// the payment or collection registration that the invoice editor writes after committing a new
// invoice. It writes nothing: the opener sets the "in" members, opens it as its child and reads
// the answers when it unloads (its DopoIncAutom), however it was closed. A date outside the
// fiscal year of the invoice, a causal or an account that does not exist, or an account typed
// with "-" marks its field in error, and "&Ok" refuses a field in error.
class frmIncAutom : public Finestra, public MembriFinestra
{
    Q_OBJECT

public:
    explicit frmIncAutom(const Contesto &ctx, QWidget *parent = nullptr);
    ~frmIncAutom() override;

    // --- set by the opener ----------------------------------------------------------------------
    QString osTipoCausale; // exactly "V" proposes the collection causal, anything else the payment one
    int16_t oiAnno = 0; // the invoice's year: the date must fall in its fiscal year
    QDate otDataReg; // in: the proposed date; out: the date typed
    int16_t oiMaxLength = 0; // the longest additional description
    // --- handed back ----------------------------------------------------------------------------
    bool obOk = false;
    QString osCausale, osConto, osTipoConto, osCauDescrAgg;

    // --- controls -------------------------------------------------------------------------------
    MatriceControlli<QLineEdit> txt { QStringLiteral("txt"), this };
    MatriceControlli<QLabel> Lab { QStringLiteral("Lab"), this };
    MatriceControlli<QLabel> label1 { QStringLiteral("label1"), this };
    MatriceControlli<QPushButton> comHlp { QStringLiteral("comHlp"), this };
    QPushButton *comOk = nullptr;
    QPushButton *comAnnulla = nullptr;

    // True when the date of txt(5) lies in the fiscal year of oiAnno; with pbMsg a refusal is
    // shown.
    bool VerifAnnoEse(bool pbMsg);

    void txt_GotFocus(int Index);
    void txt_LostFocus(int Index);
    void txt_KeyUp(int Index, int16_t &KeyCode, int16_t &Shift);
    void ComOk_Click();
    void ComAnnulla_Click();

    void ButtonComando(const QString &psKey) override { Q_UNUSED(psKey) }
    MatriceControlliBase *CampiTxt() override { return &txt; }
    void Form_KeyDown(int16_t &KeyCode, int16_t &Shift) override;
    void Form_KeyPress(int16_t &KeyAscii) override;

protected:
    void Form_Load() override;

private:
    void crea();
    void lasciaData(bool pbMsg);
    void lasciaCausale();
    void lasciaConto();
    // The check of the field being typed in when a button is pressed from the keyboard.
    void controllaCampoAttivo();
    QString parametro(const char *nome) const;

    const Contesto &ctx_;
    QString msCausalePrec; // the causal when its field last took the focus
};

} // namespace pn
