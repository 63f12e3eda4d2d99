#pragma once

#include "kit/ui/Finestra.h"
#include "kit/ui/MatriceControlli.h"
#include "kit/ui/MembriFinestra.h"

#include <QHash>
#include <QString>
#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pn {

class frmPNTest;

// Texts of the dialog.
namespace testitraspndef {
inline const char *const Titolo = "Trasferimento in PN da extracontabile";
inline const char *const CompilareData = "Compilare correttamente la data di registrazione";
inline const char *const CompilareAnno = "Compilare correttamente l'anno di registrazione";
inline const char *const AnnoIncompatibile = "Anno incompatibile con la data di registrazione";
inline const char *const PremereUnPulsante = "Premere uno dei pulsanti per chiudere la maschera";
} // namespace testitraspndef

// True when the registration year may go with a date of the accounting year `annoData`: that
// year or the one before. Any year goes when the date's year is not known (0).
bool AnnoCompatibile(int16_t anno, int16_t annoData);

// The dialog that moves the off-books entry shown by the header into the journal: the
// registration date (the working date to begin with, blank when it is not acceptable) and year
// of the new entry, and whether the off-books entry goes afterwards. The header sets the public
// members and opens it as its child; it ends only through "&Ok" or "&Annulla", and the header
// gets the outcome back (DopoTrasPNDef) when it unloads.
class frmTrasPNDef : public Finestra, public MembriFinestra
{
    Q_OBJECT

public:
    explicit frmTrasPNDef(QWidget *parent = nullptr);
    ~frmTrasPNDef() override;

    // Set by the opener.
    frmPNTest *ofrmChiama = nullptr;
    int32_t olMovFittNumReg = 0;
    int16_t oiMovFittAnno = 0;
    QString osFilePNTest, osFilePNDet;

    // Controls.
    MatriceControlli<QLineEdit> txt { QStringLiteral("txt"), this };
    MatriceControlli<QLabel> label1 { QStringLiteral("label1"), this };
    QCheckBox *CheCanc = nullptr;
    QPushButton *comOk = nullptr;
    QPushButton *ComAnnulla = nullptr;

    // 0 not decided, -1 cancelled or failed, 1 moved and the source to delete, 2 moved and kept.
    int16_t Esito() const { return miEsito; }

    // The typed date's accounting period: True when entries may be made in it, and its year goes
    // into the year box; otherwise the reason, shown with pbMsg.
    bool VerifAnnoEse(bool pbMsg);

    void txt_GotFocus(int Index);
    void txt_LostFocus(int Index);
    void ComOk_Click();
    void ComAnnulla_Click();

    void ButtonComando(const QString &psKey) override { Q_UNUSED(psKey) }
    MatriceControlliBase *CampiTxt() override { return &txt; }
    void Form_KeyDown(int16_t &KeyCode, int16_t &Shift) override;
    void Form_KeyPress(int16_t &KeyAscii) override;

protected:
    void Form_Load() override;
    void Form_Unload(bool &annulla) override;

private:
    void crea();
    void formattaAnno();
    // The check of the box being typed in when a button is pressed from the keyboard.
    void controllaCampoAttivo();

    int16_t miEsito = 0;
    int16_t miAnno = 0;
    bool mbInCorso = false;
    QHash<int, QString> masTag;
};

} // namespace pn
