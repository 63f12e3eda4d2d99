#pragma once

#include "platform/stampa/RoutineStampanti.h"
#include "platform/ui/Finestra.h"
#include "platform/ui/MatriceControlli.h"
#include "platform/ui/MembriFinestra.h"

#include <QString>
#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTableWidget;

namespace pn {

class OpzStampa;

// Texts of the print-choice dialog.
namespace testisceltastam {
inline const char *const Titolo = "Scelta della modalità di stampa";
inline const char *const StampaInEsecuzione
    = "C'è una stampa in esecuzione. Non è possibile variare i parametri di stampa";
inline const char *const NomeFileObbligatorio
    = "In caso di stampa su file è obbligatorio specificare il nome file.";
inline const char *const PaginaDaMaggiore = "Selezione Pagina Da maggiore di Pagina A";
inline const char *const NessunaImpostazione = "Nessuna impostazione - Default";
// Said in the status bar by the controls whose handling is not built yet.
inline const char *const NonDisponibile = "%1: funzione non ancora disponibile";
} // namespace testisceltastam

// The print-choice dialog: how a print is produced (output kind, printer, tray and paper, page
// range, file and fixed-length options, PDF and e-mail). It edits the print options object it is
// handed (`ogOpzSta`) in place: every control writes its change into the object at once, and the
// opener reads the object back when the dialog has closed. There is no cancel.
//
// Opening: the opener loads the dialog, hands the options over (ImpostaOpzioni) and calls
// VisDecodOk, which refuses while a print runs and otherwise fills every control; only then is
// the dialog shown, modal over its opener. Closing (ComChiudi, the close box) is refused while a
// file output has no file name or the first page comes after the last.
//
// Works with no printer at all: the printer grids are empty, the count is 0, and the screen,
// file, fixed-length and PDF outputs are offered as ever.
class FrmSceltaStam : public Finestra, public MembriFinestra
{
    Q_OBJECT

public:
    explicit FrmSceltaStam(const AmbienteStampanti &ambiente, QWidget *parent = nullptr);
    ~FrmSceltaStam() override;

    // The options object being edited; the page-count box follows it.
    OpzStampa *ogOpzSta = nullptr;
    void ImpostaOpzioni(OpzStampa *opzioni);
    // 0 at creation; 1000 while the dialog only asks the e-mail data of a print, 200 when that
    // request was cancelled.
    int16_t oiRichDatiEmail = 0;

    // Whether the dialog may be used now; when it may, every control shows the options.
    bool VisDecodOk();
    // The state line: where the print goes.
    void VisStaAttuale();

    // --- controls -------------------------------------------------------------------------------
    QLabel *LabStaAttuale = nullptr;
    QLabel *labTotStamp = nullptr;
    QCheckBox *CheNumPag = nullptr;
    MatriceControlli<QGroupBox> Fra { QStringLiteral("Fra"), this };
    MatriceControlli<QRadioButton> OptStampaSu { QStringLiteral("OptStampaSu"), this };
    QPushButton *ComChiudi = nullptr;
    QPushButton *ComSalOpz = nullptr;
    QPushButton *ComCancOpz = nullptr;
    QPushButton *ComUsaDef = nullptr;
    MatriceControlli<QGroupBox> FraOpz { QStringLiteral("FraOpz"), this };
    // The printer frame.
    QTableWidget *GriPri = nullptr;
    QComboBox *cboCassetti = nullptr;
    QComboBox *cboTipoCarta = nullptr;
    MatriceControlli<QLineEdit> txt { QStringLiteral("txt"), this };
    MatriceControlli<QLabel> Lab { QStringLiteral("Lab"), this };
    MatriceControlli<QPushButton> ComHlp { QStringLiteral("ComHlp"), this };
    QCheckBox *CheForzaVert = nullptr;
    QCheckBox *ChePdfAutom = nullptr;
    QCheckBox *CheInviaEmail = nullptr;
    QPushButton *ComParIniPE = nullptr;
    // The screen frame.
    QLabel *labFatt = nullptr;
    QLabel *LabMemVid = nullptr;
    MatriceControlli<QPushButton> ComOpz { QStringLiteral("ComOpz"), this };
    // The file frame.
    QLabel *LabFileName = nullptr;
    QLabel *LabFileForm = nullptr;
    MatriceControlli<QRadioButton> OptSepCampi { QStringLiteral("OptSepCampi"), this };
    MatriceControlli<QRadioButton> OptDelimStr { QStringLiteral("OptDelimStr"), this };
    QCheckBox *CheNumNoForm = nullptr;
    // The fixed-length frame.
    QTableWidget *GriPorte = nullptr;
    QLabel *LabFileStampaFis = nullptr;
    QLineEdit *TxtFisMrAlt = nullptr;
    QLineEdit *TxtFisMrBas = nullptr;
    QLineEdit *TxtFisColonne = nullptr;
    QLineEdit *TxtFisRighe = nullptr;
    QLineEdit *TxtFisCodIniComp = nullptr;
    QLineEdit *TxtFisCodFinComp = nullptr;
    QCheckBox *CheFisUtilComp = nullptr;
    // The panels laid over the dialog.
    QWidget *PicSalPar = nullptr;
    QWidget *PicPdfEmail = nullptr;

    // --- events ---------------------------------------------------------------------------------
    void ComChiudi_Click();
    void ComHlp_Click(int Index);
    void Fra_DblClick(int Index);
    void OptStampaSu_Click(int Index);
    void CheForzaVert_Click();
    void CheNumPag_Click();
    void txt_GotFocus(int Index);
    void txt_LostFocus(int Index);
    void txt_KeyUp(int Index, int16_t &KeyCode, int16_t &Shift) override;
    // Each time the dialog becomes active: the PDF and e-mail boxes from the options.
    void Form_Activate();

    void ButtonComando(const QString &psKey) override { Q_UNUSED(psKey) }
    MatriceControlliBase *CampiTxt() override { return &txt; }
    void Form_KeyDown(int16_t &KeyCode, int16_t &Shift) override;
    void Form_KeyPress(int16_t &KeyAscii) override;
    void MostraInBarraStato(const QString &testo) override;

    // What the dialog read at load.
    const QString &StampantiNoCassetti() const { return msStampantiNoCassetti; }
    const std::array<int16_t, 13> &ParEmailConf() const { return maiParEmailConf; }

protected:
    void Form_Load() override;
    void Form_Unload(bool &annulla) override;
    bool event(QEvent *evento) override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    // Building the window (FrmSceltaStamControlli.cpp).
    void crea();
    QWidget *creaColonnaSinistra();
    QGroupBox *creaFraStampante();
    QGroupBox *creaFraVideo();
    QGroupBox *creaFraFile();
    QGroupBox *creaFraFissa();
    QWidget *creaPannelli();
    void collega();
    // The controls whose handling is not built yet: shown, kept from editing, and a click on
    // one of the buttons says so in the status bar.
    void segnaNonDisponibili();

    void leggiStampantiNoCassetti();
    void riempiGriglie();
    void impostaCaselleePdfEmail();
    bool parametroSi(const QString &nome) const;
    void MostraOpzVisual();
    void MostraOpzFile();
    void MostraOpzFissa();
    void mostraPagine(int primo, int secondo);
    QString ChiavePagina(int Index) const;

    AmbienteStampanti amb_;
    QStatusBar *staBarra_ = nullptr;
    bool mbInAttivazione = false;
    bool mbCancOpz = false;
    bool mbRiempimento = false; // code is filling the controls: their handlers write nothing
    QString msStampantiNoCassetti;
    std::array<int16_t, 13> maiParEmailConf {};
};

} // namespace pn
