#pragma once

#include "kit/stampa/RoutineStampanti.h"
#include "kit/ui/Finestra.h"
#include "kit/ui/MatriceControlli.h"
#include "kit/ui/MembriFinestra.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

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
class frmVStaPar;

// Texts of the print-choice dialog.
namespace testisceltastam {
inline const char *const Titolo = "Scelta della modalità di stampa";
inline const char *const StampaInEsecuzione
    = "C'è una stampa in esecuzione. Non è possibile variare i parametri di stampa";
inline const char *const NomeFileObbligatorio
    = "In caso di stampa su file è obbligatorio specificare il nome file.";
inline const char *const PaginaDaMaggiore = "Selezione Pagina Da maggiore di Pagina A";
inline const char *const NessunaImpostazione = "Nessuna impostazione - Default";
inline const char *const TitoloFile = "Nome del file di stampa";
inline const char *const DoveSalvare = "Dove salvare";
inline const char *const DoveCancellare = "Dove cancellare";
// The PDF and e-mail panel.
inline const char *const TitoloPdfEmail = "Parametri per stampe pdf ed email";
inline const char *const DatiNonValidi = "ci sono dei dati non validi";
inline const char *const SslSoloSee = "L'uso di SSL è possibile solo usando tipo invio 'See'";
inline const char *const SslSenzaStunnel = "Con l'uso di SSL è obbligatorio inserire la directory stunnel";
inline const char *const StunnelInesistente = "La directory stunnel è inesistente";
inline const char *const LoginNonValida = "Login o password non valida per spedizione email";
inline const char *const MancanoDatiObbligatori = "mancano dati obbligatori per l'invio dell'email";
inline const char *const ConfermiAnnullamentoInvio = "Confermi annullamento invio email";
inline const char *const ConfermiUscitaSenzaSalvare = "Confermi uscita senza salvataggio";
inline const char *const PasswordComune
    = "La password dell'email sarà salvata nei parametri comuni a tutti i terminali, leggibili da ogni "
      "postazione. Confermi?";
inline const char *const TitoloFilePdf = "Nome del file per pdf";
inline const char *const TitoloFileLog = "Nome del file per log";
inline const char *const TitoloStunnel = "Directory per stunnel";
} // namespace testisceltastam

// The file dialog's filter for the output file: the workbook format first when a spreadsheet
// application of that major version is installed (`versione` -1: none).
QString FiltroFileStampa(int versione);
// The file format for the filter index (from 1) the file dialog reports; -1 for an index that
// names no format.
int16_t FormatoDaFiltro(int versione, int indice);
// The major version of the installed spreadsheet application; -1: none. This system has no
// spreadsheet automation, and the engine does not write the workbook format.
int LeggiVersioneExcel();
// A text field of the dialog taking the focus gets the focus colour, unless it shows the error
// colour.
void GotFocusTxt(QWidget *campo);

// A file chosen in the file dialog, with the index (from 1) of the filter it was chosen under.
struct FileScelto
{
    QString nome;
    int filtro = 1;
};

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
    // The save dialog: title, filter ("Descr|*.a;*.b|..."), start folder in; the file and its
    // filter out, nothing when cancelled. The toolkit's dialog unless a test puts its own.
    std::function<std::optional<FileScelto>(const QString &, const QString &, const QString &)> ScegliFile;
    // The folder dialog: title and start folder in; the folder chosen out, nothing when
    // cancelled. The toolkit's dialog unless a test puts its own.
    std::function<std::optional<QString>(const QString &, const QString &)> ScegliCartella;
    // The zoom dialog while "Cambia" of the screen options has it open.
    frmVStaPar *ZoomAperto() const;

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
    QLabel *labCassetti = nullptr;
    QComboBox *cboCassetti = nullptr; // hidden, with its label, for a printer without trays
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
    // The PDF and e-mail panel: the settings (numbered 1 to 22) and their save boxes
    // `ChePdfEmailSalva(n + 100k)`, one configuration panel `PicEmailAttiva(k)` shown at a time.
    MatriceControlli<QCheckBox> ChePdfEmailVal { QStringLiteral("ChePdfEmailVal"), this };
    MatriceControlli<QCheckBox> ChePdfEmailSalva { QStringLiteral("ChePdfEmailSalva"), this };
    MatriceControlli<QWidget> PicEmailAttiva { QStringLiteral("PicEmailAttiva"), this };
    MatriceControlli<QGroupBox> FraTipoInvio { QStringLiteral("FraTipoInvio"), this };
    MatriceControlli<QRadioButton> OptPETipoInvio { QStringLiteral("OptPETipoInvio"), this };
    MatriceControlli<QRadioButton> OptPEDove { QStringLiteral("OptPEDove"), this };
    MatriceControlli<QPushButton> ComCerca { QStringLiteral("ComCerca"), this };
    QComboBox *CboEmailToNum = nullptr;
    QComboBox *CboEmailTipoNum = nullptr;
    QPushButton *ComPEOk = nullptr;
    QPushButton *ComPEAnnulla = nullptr;
    QPushButton *ComPESalva = nullptr;
    QPushButton *ComPECanc = nullptr;
    QPushButton *ComPERileggi = nullptr;
    QPushButton *ComPeDatiCor = nullptr;
    QPushButton *ComPESel = nullptr;
    QPushButton *ComPEDesel = nullptr;
    // The save panel.
    QGroupBox *FraQualeIni = nullptr;
    QRadioButton *OptIniPers = nullptr;
    QRadioButton *OptIniStd = nullptr;
    QGroupBox *FraDoveSalva = nullptr;
    QRadioButton *OptSalInStamp = nullptr;
    QRadioButton *OptSalInDef = nullptr;
    MatriceControlli<QCheckBox> Che { QStringLiteral("Che"), this };
    MatriceControlli<QLabel> LabDaSalvare { QStringLiteral("LabDaSalvare"), this };
    MatriceControlli<QLabel> LabValParam { QStringLiteral("LabValParam"), this };
    QPushButton *ComSelTutto = nullptr;
    QPushButton *ComDeSelTutto = nullptr;
    QPushButton *ComOk = nullptr;
    QPushButton *ComAnnulla = nullptr;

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
    // Output kinds and file options.
    void ComOpz_Click(int Index);
    void OptSepCampi_Click(int Index);
    void OptDelimStr_Click(int Index);
    void CheNumNoForm_Click();
    void CheFisUtilComp_Click();
    void TxtFis_LostFocus(QLineEdit *campo);
    // Printers, trays and paper.
    void GriPri_Click();
    void GriPri_KeyDown(int16_t &KeyCode, int16_t &Shift);
    void ScegliStampante(bool pbPredefinita);
    void ComUsaDef_Click();
    void griPorte_Click();
    void ImpostaCboCassetti();
    void ImpostaCboTipoCarta();
    void cboCassetti_Click();
    void cboTipoCarta_Click();
    // The saved options.
    void ComSalOpz_Click();
    void ComCancOpz_Click();
    void MettiValOpz();
    void SelDeselSalOpz(bool pbSelez);
    void ComOk_Click();
    void ComAnnulla_Click();
    // Each time the dialog becomes active: the PDF and e-mail boxes from the options.
    void Form_Activate();
    // The PDF and e-mail panel.
    void ComParIniPE_Click();
    void MostraIniPE();
    void AggIniPE();
    QString SalvaCancIniPE() const;
    bool IndInVet(int16_t piCheck) const;
    bool CtrlTxtValidi();
    void PESelDeselSalOpz(bool pbSelez);
    void MostraEmailToCor(bool pbAggCob);
    void MostraEmailTipoCor(bool pbAggCob);
    void CboEmailTipoNum_Click();
    void CboEmailToNum_Click();
    void ComCerca_Click(int Index);
    void ComPEOk_Click();
    void ComPEAnnulla_Click();
    void ComPESalva_Click();
    void ComPECanc_Click();
    void ComPERileggi_Click();
    void ComPeDatiCor_Click();
    void ChePdfAutom_Click();
    void CheInviaEmail_Click();
    void ImpostaPdfAutom();
    // Request mode: shows the panel over the dialog, modal, to ask the e-mail data of a running
    // print; false when the operator cancelled. `oiRichDatiEmail` is 1000 on entry.
    bool RichDatiEmail();
    // The configuration and the recipient shown, and whether numbered configurations are in use.
    int16_t EmailTipoCor() const { return miEmailTipoCor; }
    int16_t EmailToCor() const { return miEmailToCor; }
    bool ConfigNumerate() const { return mbConfigNumerate; }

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
    // The save panel keeps covering the whole dialog.
    void resizeEvent(QResizeEvent *evento) override;

private:
    // Building the window (FrmSceltaStamControlli.cpp).
    void crea();
    QWidget *creaColonnaSinistra();
    QGroupBox *creaFraStampante();
    QGroupBox *creaFraVideo();
    QGroupBox *creaFraFile();
    QGroupBox *creaFraFissa();
    QWidget *creaPannelli();
    void creaPicSalPar();
    void creaPicPdfEmail();
    QWidget *creaConfigurazione(int k);
    void collegaPdfEmail();
    // The configurations the panel works with now: 1 in single mode, 3 in numbered mode or once
    // the operator chose a configuration other than the first.
    int configurazioniInUso() const;
    QString chiaveConf(const QString &chiave, int k, bool numerate) const;
    void scriviParametro(const QString &chiave, const QVariant &valore);
    void nascondiPdfEmail();
    bool datiRichiestaCompleti();
    void collegaRegioni();
    void collega();

    void leggiStampantiNoCassetti();
    void riempiGriglie();
    void impostaCaselleePdfEmail();
    // The PDF and e-mail boxes shown or hidden as the settings stand now.
    void mostraCaselleePdfEmail();
    bool parametroSi(const QString &nome) const;
    void MostraOpzVisual();
    void MostraOpzFile();
    void MostraOpzFissa();
    void mostraPagine(int primo, int secondo);
    QString ChiavePagina(int Index) const;
    void sceltaVideo();
    void dopoZoom();
    void sceltaFile();
    void sceltaFileFisso();
    void destinazioneFissa(const StampanteToolkit &stampante);
    QString stampanteDelleListe(bool *corrente = nullptr) const;
    void riempiPerStampante(
        const std::function<void(const QString &nome, const QString &porta, bool corrente)> &riempi);
    void riempiCarte(const std::vector<VoceStampante> &carte, int32_t attuale);
    void sceltaInLista(QComboBox *lista, const QString &chiave);
    void lasciaPdf();
    void apriPicSalPar(bool cancella);
    // A panel put in front of the dialog's other views, which leave with it in front: what it
    // covers takes neither the keys nor the focus. Hidden, the views come back.
    void mostraPannello(QWidget *pannello, QWidget *primo);
    void nascondiPannello(QWidget *pannello, QWidget *fuoco);
    double fattoreVideo() const;
    void impostaDialogoFile();

    AmbienteStampanti amb_;
    QStatusBar *staBarra_ = nullptr;
    QList<QWidget *> viste_; // the dialog's views that a panel covers
    bool mbInAttivazione = false;
    bool mbCancOpz = false;
    bool mbRiempimento = false; // code is filling the controls: their handlers write nothing
    QString msCartellaFile; // folder of the file last chosen in the file dialog
    std::unique_ptr<frmVStaPar> zoom_;
    bool zoomAperto_ = false;
    QString msStampantiNoCassetti;
    std::array<int16_t, 13> maiParEmailConf {};
    int16_t miEmailToCor = 1;
    int16_t miEmailTipoCor = 1;
    bool mbConfigNumerate = false;
};

} // namespace pn
