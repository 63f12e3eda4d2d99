#pragma once

#include "common/ImpostaForm.h"
#include "header/AggIvaTestata.h"
#include "header/CampiTestata.h"
#include "header/CancellaTestata.h"
#include "header/CausaleTestata.h"
#include "header/ClienteFornitoreTestata.h"
#include "header/ComandiTestata.h"
#include "header/DettaglioFattura.h"
#include "header/DettaglioTestata.h"
#include "header/GrigliaTestata.h"
#include "header/ImpostazioniTestata.h"
#include "header/MonetaTestata.h"
#include "header/NumeriTestata.h"
#include "header/SalvaTestata.h"
#include "header/frmTrasPNDef.h"
#include "kit/ui/Finestra.h"
#include "kit/ui/MatriceControlli.h"
#include "kit/ui/MembriFinestra.h"
#include "kit/ui/PaginaComandi.h"
#include "kit/ui/TimerAzione.h"
#include "lista/MembriListaTestate.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedLayout;
class QTableView;
class QStatusBar;
class QTabBar;
class QToolBar;

namespace pn {

class frmPNDettDiv;
class frmPNScadenze;

// The journal header window: it edits one entry header at a time in one of the three archives
// through the page-command component, with its toolbar, its tab pages and its panels.
struct DescrittoreArchivio;
struct RigaClieForn;

class frmPNTest : public Finestra, public MembriFinestra, public FinestraPagina
{
    Q_OBJECT

public:
    frmPNTest();
    ~frmPNTest() override;

    // Set by the opener before the window loads.
    QString osTipoArcPn; // "N" journal, "F" off-books, "A" staging
    QString osTipoGestMovPN;
    QString osFilePNTest, osFilePNDet, osFilePNDetApp, osFilePNIva, osFilePNIvaApp;
    QString osFileNumera, osFilePNScad, osFilePNPagScadApp;

    // The record cycle's mode, as the page-command component reports it.
    enum class Modo { Ricerca, Visualizza, Inserimento, Duplicazione };
    Modo oiModo = Modo::Ricerca;

    // Controls.
    MatriceControlli<QLineEdit> txt { QStringLiteral("txt"), this };
    MatriceControlli<QLabel> lab { QStringLiteral("lab"), this };
    MatriceControlli<QCheckBox> Che { QStringLiteral("Che"), this };
    MatriceControlli<QComboBox> Cob { QStringLiteral("Cob"), this };
    std::unique_ptr<PaginaComandi> ogComPag;
    QToolBar *tolComPag = nullptr;
    TimerAzione timComPag { this };
    QWidget *PicDiversi = nullptr;
    QWidget *picFatPass = nullptr;
    QWidget *PicClieForn = nullptr;
    QWidget *PicClieForn1 = nullptr;
    QWidget *PicDocOrig = nullptr;
    QTabBar *TasPagine = nullptr;
    std::array<QWidget *, 3> PicClieFornDet {};
    MembriListaTestate frmPNTestLis;
    // The checks before a write and the save of the header.
    SalvaTestata oSalva { *this };

    // The settings read by the load.
    ImpostazioniTestata impostazioni;

    // What the causal, the currency and the counterpart of the entry leave for the rest of the
    // window; each is written by its own file only.
    StatoCausaleTestata causale;
    StatoMonetaTestata moneta;
    StatoControparteTestata controparte;
    // The numbering, the VAT summary, the line editors, the due-date schedule, and the delete and
    // duplication of the shown entry.
    StatoNumeriTestata numeri;
    StatoIvaTestata iva;
    StatoDettaglioTestata dettaglio;
    StatoScadenziarioTestata scadenziario;
    StatoCancellaTestata cancella;

    // Window state.
    bool mbAggDett = true;
    int16_t miTimAzione = -1, miTxtInUscita = -1;

    // Command entry: the control that had the focus when the command started, the command whose
    // field check is running, and the flags that the field logic and the callbacks raise.
    QString msCtlAttivo, msComandoInCorso;
    bool mbComandoAnnullato = false, mbInComando = false, mbInScarico = false;
    int16_t miChiudiFrm = 0; // 1 while the component's own close unloads the window
    int16_t miAggTest = 0; // change state of a saved header; 2 or more: the exchange rate changed
    QString msRecLock; // the handle of the entry's lock

    // Check boxes, small buttons, labels and the line grid.
    bool mbNoCheClick = false;
    QHash<int, QString> masTxtPrec; // the text each box had when it got the focus
    MatriceControlli<QPushButton> ComHlp { QStringLiteral("ComHlp"), this };
    MatriceControlli<QLabel> label1 { QStringLiteral("label1"), this };
    MatriceControlli<QRadioButton> OptOperazRilIva { QStringLiteral("OptOperazRilIva"), this };
    QPushButton *comNoteCF = nullptr;
    QPushButton *ComPosizFat = nullptr;
    QTableView *dbgDett = nullptr;

    // The read-only grid of the entry's lines and what line 1 of an invoice leaves in the boxes.
    void MostraDett();
    void FormatColDett();
    void SvuotaDett(); // the page holds no entry
    void RilasciaDett(); // the window closes: its rows of the scratch table go
    GrigliaTestata oGriglia;

    // The answers to the component after an operation: its state changed (0 search, 1 shown,
    // 2 inserting, 7 a further state), the boxes hold a header, the page was emptied or copied
    // for a duplicate (with the company's currency for an empty one when asked).
    void StatoCambiato(int16_t s);
    // In search mode the status bar tells how a new entry starts.
    void SuggerimentoRicerca();
    void RecordMostrato();
    void PaginaSvuotata(bool monetaPredefinita);
    // The operator's insert order while inserting, the design order otherwise.
    void OrdineTabInserimento(int16_t s);
    // The VAT summary of the year for the shown register: the settlement members follow it.
    void LeggiIvaRiep(int16_t piAnno);

    void AttivatoDaAltri() override;
    void PassaA() override;
    void MenuFrm() override;
    void ChiudiFrm() override;
    void ButtonComando(const QString &psKey) override;
    // The archive the window works on: its kind, lock type and tables, before it loads.
    void ImpostaArchivio(const DescrittoreArchivio &a);
    MatriceControlliBase *CampiTxt() override { return &txt; }
    const BarraComandi *Barra() const override;
    ComponenteTasti *Componente() override;

    // Abandons an insertion without the component's question.
    void AnnullaIns();
    // Asks whether to duplicate the shown entry; only an explicit "&Si" consents.
    virtual bool ConfermaDupl();
    // Enables "Disagg.Iva" and "Riagg.Iva" for the shown entry.
    void AbilPulsDisRiagIva();
    // Enables "Crea movimenti automatici" for a shown purchase invoice whose causal asks for
    // companion registrations.
    void AbilPulsCreaCollegate();
    // The header's own buttons that act on the entry shown: enabled only while one is shown.
    void AbilPulsPropri();
    // What the VAT-update commands read of the shown entry.
    DatiAggIvaTestata DatiAggIva() const;
    // The order of the shown entry among the registrations of its cash-basis invoices: False after
    // the refusal or the error has been shown.
    bool MovimAggSuc(bool pbRiagg);

    // The boxes' own checks on leaving and entering a box, and the windows a command opens. Until
    // each is in place the routine says so in the status bar (the field checks check nothing).
    virtual void txt_LostFocus(int16_t Index);
    virtual void txt_GotFocus(int16_t Index);
    void txt_KeyUp(int Index, int16_t &KeyCode, int16_t &Shift) override;

    // The boxes' checks and what they call: the decode of a code box, the additional description
    // from the document, the fiscal year of the registration date, the state display and the
    // enabling of the boxes by the entry's journal and VAT state, the protocol and date helpers.
    void VerificaCambiati(int16_t piIndex);
    void FattInDescrAgg();
    bool VerifAnnoEse(int16_t &piAnno, bool pbVerAnno, bool pbMsg);
    int16_t AggAnnoReg(bool &pbModDataAnnoCont);
    // Called after a new registration date when AggAnnoReg left its flag set; it has no effect.
    void AggAnnoCont() { }
    bool NonValeNumProt() const { return false; }
    void AggNonText();
    void AbilDisabVariaz(bool pbStatoEmptyGio, bool pbStatoEmptyIva);
    bool LeggiNumProt(bool pbCercaSempre, bool pbAggNum, bool pbLeggiIvaRiep);
    void ContrValNumProt();
    void VerifEleRegIvaOK();
    void LeggiDitAttivita();
    bool VerDataUltReg(int16_t piAnno);
    void AggPerIvaTrasp(bool pbModDataReg, bool pbModDataProt, bool pbModCausale);
    void AggMonCor();
    // The rate and the two totals as the entry's currency and the mode allow them, each only when
    // its argument allows it too.
    void AbilitaCampiMoneta(bool pbCambio, bool pbTotMoneta, bool pbTotDitta);
    ProtocolloTestata ProtocolloMostrato() const;
    TestataDaControllare TestataMostrata() const;
    PassiCampiTestata oPassiCampi;
    // The hand-over of the shown entry to its line editor (piDaIns 1: the header was just
    // inserted; pbDopoDupl: the working copy of a duplication is already there; piGestDupl handed
    // to the editor), and the editors' call back when they close.
    virtual void GestDettaglioFat(int16_t piDaIns, bool pbDopoDupl, int32_t piGestDupl);
    virtual void GestDettaglioDiv(int16_t piDaIns, bool pbDopoDupl, int32_t piGestDupl);
    void DopoGestDettaglio(bool &pbAgg, bool &pbInIns, bool &pbModif, bool &pbIncAutom, double &pdTotImposta);
    void DopoGestDettaglioDiv(bool &pbAgg, bool &pbInIns, bool &pbCreoScad, bool &pbModif);
    // Due dates collected by the shown entry; also true when the look-up fails, so that the lines
    // open read-only.
    bool VerPagInc();
    // What an outage left pending, once the server answers: a new entry given up without lines
    // whose delete met the lost link is deleted (told to the operator when the delete is refused);
    // a new entry whose lines did not open is shown and handed back to its editor. False when an
    // entry was handed back: the command (or, with `pbUscendo`, the window's close) stops there.
    // Closing with the server silent, the operator is told what is left to him.
    bool RiprendiNuovaSenzaRighe(bool pbUscendo = false);
    // A new entry whose save committed (or may have) but that its page could not show as saved:
    // found in the books, it is shown and handed to its editor as the save would have; with the
    // server silent, the operator is told and the hand-over waits for the server. True when its
    // editor was opened.
    bool ConsegnaNonMostrata(const MovimentoDaCancellare &m);
    // A new entry given up that no editor holds and the window cannot show (unloaded meanwhile):
    // deleted with its lock; when the server does not answer, the operator is told.
    void PrendiIndietroNonMostrata(const MovimentoDaCancellare &m);
    // An editor's return to a window already unloaded (it refuses to unload under its editors;
    // nothing else should unload it): none of its parts is touched, the entry's lock is given
    // back, and a new entry left without lines is taken back whole. False when the window is
    // loaded and the return goes on as usual.
    bool RitornoAScaricata(bool pbAgg, bool pbInIns);
    // The VAT-on-cash-basis flag of an invoice worked out again after `psCosaCambiato` changed.
    void IvaPerCassaControlla(const QString &psCosaCambiato);
    virtual void GestScadenziario();
    // The companion registrations of the shown purchase, when they are missing.
    void GestCreaCollegate();
    virtual void GestDisagIva();
    virtual void GestRiaggIva();
    // The steps of the two VAT-update commands: the journal archive, the header saved, no editor
    // open and the operator's consent; the entry's lock for the run; the run, with its error
    // text; the outcome shown and the stored entry shown again.
    bool PuoAggiornareIva(bool pbRiagg);
    bool BloccaPerAggIva();
    virtual QString EseguiAggIva(bool pbRiagg, const QString &psDataUltAgg);
    void FineAggIva(const QString &psMsgErr, bool pbRiagg);
    // The fixed-asset hand-over: 0 prepares it (saving a changed header first), 1 prepares and
    // starts or tells the fixed-asset program, 2 sends what the last preparation stored.
    virtual void LanCespiti(int16_t piAvvia);
    bool mbCespitiInAttesa = false; // prepared, not sent yet
    // The buttons "Scadenziario" and "Cespiti" enabled by the entry shown and its causal.
    void AbilPulsScad();
    void AbilPulsCespiti(bool pbAbil);
    virtual void GestTrasPNDef();
    // The end of the move of the shown off-books entry into the journal: 1 deletes it without a
    // question, 2 goes back to searching, -1 leaves it shown.
    void DopoTrasPNDef(int16_t &piRisult);
    std::unique_ptr<frmTrasPNDef> mfrmTrasPNDef;
    virtual void TornaInInsDopo();
    // "Registrazione … contabilizzata" on the status bar, until the next command or the first text
    // typed into a box: it speaks of the entry posted, not of the one that follows.
    void MostraNotaContab(const QString &testo);
    void TogliNotaContab();

    // The due-date schedule of the shown entry and the return to a new entry after it.
    bool InVar() const;
    void DopoGestScadenziario();
    void TornaInIns();

    // Events of the check boxes, the small buttons, the line grid, the labels and the options.
    void Che_Click(int Index);
    void ComAnno_Click(int Index);
    void ComHlp_Click(int Index);
    void comNoteCF_Click();
    void ComPosizFat_Click();
    void dbgdett_DblClick();
    void ControlloTrasferito();
    void label1_Click(int Index);
    void label1_DblClick(int Index);
    void OptOperazRilIva_Click(int Index);
    void OptOperazRilIva_KeyDown(int Index, int16_t &KeyCode, int16_t Shift);
    void OptOperazRilIva_MouseDown(int Index, int16_t Button);

    void Form_KeyDown(int16_t &KeyCode, int16_t &Shift) override;
    void Form_KeyPress(int16_t &KeyAscii) override;

    // The page-command component's calls.
    QVariant PersPagPri(OpPagina piOper, QVariant &pvRit, QVariantList &pvArray) override;
    QVariant PersPagDop(OpPagina piOper, QVariant &pvRit, QVariantList &pvArray) override;
    void MessaggioStato(const QString &testo) override { MostraInBarraStato(testo); }

    // Tab pages and panels.
    void PicClieVis(int16_t piCosaVis, bool pbSalCtrl);
    void SistemaPagina(int16_t piCorrente, bool pbSetFocus);
    void TasPagine_Click();
    void MostraDocNotaCred();
    void VerMostraBeneUsato() { }
    int16_t PaginaCorrente() const { return paginaCorrente_; }

    // The causal and the currency of the entry, and the rate of the currency at the entry's date.
    void MostraCausale(bool pbModifica);
    void MostraMoneta(bool pbModif, bool pbMostraCambio, bool pbDataOggi);
    QVariant DecCambioMoneta(bool pbDataOggi);

    // The counterpart of the entry and the codes beside it; a code new to the header (pbModif) is
    // also applied and, on a saved entry, carried into its lines after the operator's consent.
    void MostraClieForn(bool pbModif);
    void MostraPagamento(bool pbModif);
    void MostraCentroDiCosto(bool pbModif);
    void MostraContratto(bool pbModif);
    void MostraBeneUsato(bool pbModif) { Q_UNUSED(pbModif) }
    void MostraFornBlacklist(bool pbModif);
    // Line 1 of a new invoice and the automatic VAT lines, in the working copy; False after a
    // failure shown to the operator.
    bool CreaRecClieForn();
    // The invoice shown has no line in the books, so no counterpart of it to change.
    bool SenzaRigheDaCambiare() const;
    // Line 1 of the entry as the header's boxes give it.
    RigaClieForn RigaClieFornTestata() const;
    bool CancRecIva(const QString &psTipoCausale);
    // The counterpart or black-list supplier of the saved entry rewritten and posted again.
    bool AggClieForn();
    bool AggFornBlackList();
    void Cob_Click(int Index);
    void cob_KeyDown(int Index, int16_t &KeyCode, int16_t Shift);
    // Enables or disables a header control; a field of the page stays so after the command ends.
    void AbilitaControllo(QWidget *controllo, bool abilitato);
    // The mode of the page-command component (0 search, 1 shown, 2 inserting, 3 duplicating).
    int16_t ModoCorrente() const;

    // The toolbar button of a key, nullptr for none.
    QAction *Pulsante(const QString &key) const;

    // How the window loads through the common set-up: it has a page-command component, honours
    // "/RO" and is scaled to the screen, with the loading notice.
    static OpzioniForm OpzioniCaricamento();

protected:
    void Form_Load() override;
    void Form_Unload(bool &annulla) override;

private:
    void costruisci();
    // The steps of the editors' call back, which the call back runs so that a failure leaves the
    // window usable.
    void ritornoFattura(bool pbAgg, bool pbInIns, bool pbModif, bool pbIncAutom, double pdTotImposta);
    void ritornoDiversi(bool pbAgg, bool pbInIns, bool pbCreoScad, bool pbModif);
    // The hand-overs themselves, which GestDettaglioFat and GestDettaglioDiv guard.
    void consegnaFat(int16_t piDaIns, bool pbDopoDupl, int32_t piGestDupl);
    void riprendiNuovaSenzaRighe();
    // The entry whose hand-over waits for the server, handed back once it answers; true when it
    // was (its editor then open, or the entry taken back as a failed hand-over takes it).
    // `pbDettaNonSalvata`: the operator was just told that its save did not go.
    bool consegnaSospesa(bool pbDettaNonSalvata = false);
    // The page on the entry waiting, with the counterpart and totals the operator typed. False
    // when it could not be shown: the operator kept the page he is filling, or the entry was not
    // read (told by the page).
    bool mostraDaConsegnare(const NuovaInAttesa &n);
    void consegnaDiv(int16_t piDaIns, bool pbDopoDupl, int32_t piGestDupl);
    void CreaControlliCausale();
    void CreaControlliCampi();
    void CreaControlliControparte();
    bool CambiaClieForn(const QString &psMoneta);
    bool CambiaFornBlackList();
    void CampiDopoPagina(OpPagina piOper, const QVariantList &pvArray);
    void SvuotaDatiDerivati(int16_t modo, bool monetaPredefinita);
    // The steps of the unload once the window may close; each runs whatever the one before did.
    void RilasciaTutto();
    // The window shown that holds this window's entry (a lines editor, the due dates), if any.
    QWidget *DettaglioAperto() const;
    void ControllaCampoTesto(int16_t Index);
    void ControllaDataCampo(int16_t Index);
    void CatenaDataReg();
    void ControllaPrefisso();
    void ApriDocCollegato();
    void ControllaDocCollegato();
    void RiportaProtocollo(const ProtocolloTestata &p, bool prefissoErrato);
    bool Cambiato(int16_t Index) const;
    void leggiImpostazioni();
    // The window's own state as a fresh load finds it, so that a window loaded again starts clean.
    void azzeraStato();
    void ordineInserimento();
    void colonneGriglia();
    void collegaComponente();
    void DettOrdColFat(const QString &colonne);
    void DettOrdColDiv(const QString &colonne);
    QString EtichettaDettTmpFinestra() const;
    void ContrFattPass();
    void azioneTimer(int16_t codice);
    void costruisciComandi();
    QWidget *controlloAttivo() const;

    // What only the window's own routines touch: the header's and the lines' panels, the box that
    // has the focus, and the year buttons.
    QWidget *picTest = nullptr;
    QWidget *picDett = nullptr;
    int16_t miTxtAttivo = -1;
    MatriceControlli<QPushButton> ComAnno { QStringLiteral("ComAnno"), this };

    QStatusBar *staBarra_ = nullptr;
    QStackedLayout *pilaPagine_ = nullptr;
    QPointer<QWidget> mgCtlAttivo_;
    QList<QPointer<QWidget>> ordineProgetto_; // the design tab order while the insert order holds
    int16_t paginaCorrente_ = 0;
    bool docOrigMostrato_ = false;
    bool controlloInCorso_ = false;
    std::unique_ptr<BarraComandi> barra_;
    std::unique_ptr<ComponenteTasti> componenteTasti_;
};

// The caption of the header window of an archive: "Gestione Prima Nota" with ".", " Extracontabile"
// or " di appoggio", then the company's name when there is one.
QString CaptionPrimaNota(const QString &archivio, const QString &ditta);

} // namespace pn
