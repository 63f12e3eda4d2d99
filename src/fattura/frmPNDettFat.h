#pragma once

#include "common/BarraLinee.h"
#include "common/ColonnePersonali.h"
#include "common/RigheEditor.h"
#include "fattura/CampiRigaFattura.h"
#include "header/DettaglioFattura.h"
#include "iva/CalcoloIva.h"
#include "iva/DecodificheRigaFattura.h"
#include "iva/RiepilogoIva.h"
#include "iva/RigheAutomaticheFattura.h"
#include "iva/TotaliDocumento.h"
#include "kit/ui/Finestra.h"
#include "kit/ui/MatriceControlli.h"
#include "kit/ui/MembriFinestra.h"
#include "kit/ui/PaginaLinee.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/Valuta.h"
#include "righe/CompetenzaRiga.h"
#include "righe/ScadenzeRiga.h"
#include "righe/SqlRigheDettDiv.h"
#include "scadenziario/IncassoDettFat.h"
#include "store/LettureTabelle.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTableView;
class QToolBar;
class QVBoxLayout;

namespace pn {

class ComLock;
class FrmListaIvaSosp;
struct MovimentoRigheIva;

struct Contesto;
class FrmQuadroIva;
class TimerAzione;
class VistaRigheDettDiv;

// The invoice-detail editor: the lines of an invoice entry (account, VAT code, taxable, tax and
// non-deductible part, side, cost centre and the line's flags) over the archive's working lines
// table, from line 2 on (line 1 is the customer or supplier line, which the grid never shows),
// with the per-code VAT summary and the totals of the document.
class frmPNDettFat : public Finestra,
                     public MembriFinestra,
                     public FinestraLinee,
                     public EditorDettaglioFat,
                     public CampiRigaFattura
{
    Q_OBJECT

public:
    explicit frmPNDettFat(const Contesto &ctx, QWidget *parent = nullptr);
    ~frmPNDettFat() override;

    // --- what the header hands over, set before the window loads --------------------------------
    MembriDettFat membri;
    int16_t oiInDett = 0; // the child window of the editor that is open: above 0 one is
    // The grid bookmark kept for "VaiA": setting it enables the button exactly when not empty.
    QString ovfrmBookmark() const { return msBookmark; }
    void ovfrmBookmark(const QString &pvBookmark) override;

    // --- the header's side (EditorDettaglioFat) -------------------------------------------------
    void Imposta(const MembriDettFat &m) override { membri = m; }
    bool Carica() override;
    void ImpostaAbilRW(int16_t piAbilRW) override;
    void Mostra() override;

    // --- controls -------------------------------------------------------------------------------
    MatriceControlli<QLineEdit> txt { QStringLiteral("txt"), this };
    MatriceControlli<QLabel> lab { QStringLiteral("lab"), this };
    MatriceControlli<QLabel> label1 { QStringLiteral("label1"), this };
    MatriceControlli<QCheckBox> Che { QStringLiteral("Che"), this };
    MatriceControlli<QPushButton> ComHlp { QStringLiteral("ComHlp"), this };
    MatriceControlli<QPushButton> com { QStringLiteral("com"), this };
    MatriceControlli<QWidget> picDett { QStringLiteral("picDett"), this };
    QToolBar *tolLinPag = nullptr;
    QWidget *picFisso = nullptr;
    QWidget *picTotValuta = nullptr;
    QWidget *picValuta = nullptr;
    QWidget *PicBeneUsato = nullptr;
    QWidget *PicMsgElab = nullptr;
    QGroupBox *FraDareAvere = nullptr;
    QRadioButton *OptDare = nullptr;
    QRadioButton *OptAvere = nullptr;
    QCheckBox *cheForzIva = nullptr;
    QCheckBox *CheSoggRitAcc = nullptr;
    QPushButton *comNoteCF = nullptr;
    QPushButton *comScad = nullptr;
    QTableView *dbgRiga = nullptr;
    QLineEdit *txtRiga = nullptr;
    QStatusBar *staMessaggi = nullptr;
    TimerAzione *timLinPag = nullptr;
    // Hidden parts of the account, bound to its three columns; txt(20) shows them joined.
    QLineEdit *txtGruppo = nullptr, *txtMastro = nullptr, *txtConto = nullptr;

    PaginaLinee &LinPag() const { return *ogLinPag; }
    QAction *Pulsante(const QString &chiave) const;

    // --- commands -------------------------------------------------------------------------------
    // Runs a command: the window's share, then the component's; "" when it went through. The field
    // whose leaving the command checked, or that another line came under, is then ready to be
    // typed into again when it keeps the focus.
    QString Comando(const QString &psKey);
    void ButtonComando(const QString &psKey) override { Comando(psKey); }
    void timLinPag_Timer(int16_t azione);
    // The cursor on the line: the first field of a new line as the typing order has it, else the
    // account, else the grid.
    void FuocoSullaRiga();

    // --- line numbering -------------------------------------------------------------------------
    // The number of a new line just before its write: never 1, the customer or supplier line.
    QString RicUltNum();

    // --- the grid -------------------------------------------------------------------------------
    std::vector<CriterioRicerca> PrepSql() override;
    // The statement of the grid, as the component reads its columns (see SqlRigheDettFat.h).
    SqlRighe PrepSqlGriglia();
    void PersColonne() override;
    QVariant ovField(int piCol, const QVariant &pvProp) const;
    void DatRefresh() override;
    void MostraTotDocum();
    void CalcLabTot();
    void CalcTotDocum();
    QString msSqlRighe;
    SqlRighe mSqlGriglia; // the same with the names of its columns
    ColonnePersonali mcColonne; // the personal columns in force

    // --- personal orders ------------------------------------------------------------------------
    void DettOrdIns();
    void DettOrdInsTab();
    void DettOrdInsRip();
    void DettOrdCol();
    void ApplicaOrdineIns(bool pbInserimento);
    bool mbOrdIns = false;
    QList<int> maiOrdIns;

    // What the window keeps disabled of the line fields that the component enables.
    void AbilitaCampiRiga();
    // The line's check boxes and option buttons from the hidden text boxes they mirror.
    void AggNonText();
    // The line's account shown from its three bound parts, joined by "-".
    void MostraContoUnito();

    // --- line-page component --------------------------------------------------------------------
    QVariant PersLPaPri(OpLinee piOper, QVariant &pvRit, QVariantList &pvArray) override;
    QVariant PersLPaDop(OpLinee piOper, QVariant &pvRit, QVariantList &pvArray) override;
    void ChiudiFrm() override;
    void MenuFrm() override;
    // A child window of the editor is open (`oiInDett` above 0): the lines wait for it.
    bool Trattenuta() const override { return oiInDett > 0; }
    void MessaggioStato(const QString &testo) override;

    // --- line hooks and line fields ---------------------------------------------------------------
    // The field events of the current line: the text on entering, the look-up keys, the checks
    // and arithmetic on leaving a changed field.
    void txt_GotFocus(int Index);
    void txt_LostFocus(int Index);
    void txt_KeyUp(int Index, int16_t &KeyCode, int16_t &Shift) override;
    MatriceControlliBase *CampiTxt() override { return &txt; }
    void MostraBeneUsato();
    // The line's look-ups (VAT code, account, cost centre) and the plafond check.
    void MostraIva(bool pbModif);
    void MostraConto(bool pbModif);
    void MostraCentroDiCosto(bool pbModif);
    void VerPlafond();
    // The line's arithmetic, from and into its amount fields.
    void CalcImposta(bool pbMoneta) override;
    void CalcImpMonCor();
    void CalcImpostaMonCor();
    void CalcIndetrMon();
    void CalcIndetr();
    QMap<int, QString> masValPrec; // a field's text when it took the focus
    // What the look-ups of the line's VAT code and account keep, and the totals as shown.
    ValoriRigaFattura mValori;
    TotaliDocumento mTotali;
    QString msApriPagScad;
    // The causal-guided proposal of a new line: the counter-account, then the guide rows.
    void CauAutom();
    std::optional<QList<RigaGuida>> mRigheGuida;
    // The payment of the document's due dates ("Pag Scadenze", and after a line is saved).
    void GestScadenze(bool pbNoVerVar);
    void DopoGestScadenziario();
    void comScad_Click();
    ScadenzeRiga mPagScad;
    // The accrual dialog of the line ("Date competenza"): kind and dates written back on "&Ok".
    void MostraCompetenza();
    void DopoCompetenza();
    CompetenzaRiga mCompetenza;
    // The stored values of a line being changed, from before its write to after it.
    bool mbRigaPrec = false;
    RigaRiepilogoIva mRigaPrec;
    // The line's save wrote the forced flag on other lines of its code: once it is committed the
    // rows the grid holds are read again.
    bool mbForzaturaScritta = false;
    // The RigLiv of every line of a deletion in progress, released once it succeeded.
    QList<int32_t> malRigLivCanc;

    // --- the controls the look-ups, totals and plafond check touch (CampiRigaDettFat.cpp) -------
    const MembriDettFat &Membri() const override { return membri; }
    QString NoAccorri() const override { return msNoAccorri; }
    QString DetSoggRitAcc() const override { return msDetSoggRitAcc; }
    bool ColonnaSoggRitAcc() const override { return mbColSoggRitAcc; }
    bool Scrivibile() const override;
    ValoriRigaFattura &Valori() override { return mValori; }
    TotaliDocumento &Totali() override { return mTotali; }
    const CollezioneIva &Riepilogo() const override;
    QString Testo(int indice) const override;
    void ImpostaTesto(int indice, const QString &testo) override;
    QString Etichetta(int indice) const override;
    void ImpostaEtichetta(int indice, const QString &testo) override;
    void SegnaErrore(int indice) override;
    void TogliErrore(int indice) override;
    bool LatoAbilitato() const override;
    void AbilitaLato(bool abilitato) override;
    void ScegliLato(const QString &dareAvere) override;
    void AbilitaImposta(bool abilitato) override;
    void SpuntaForzatura(bool spuntata) override;
    void SpuntaSoggRitAcc(bool spuntata) override;
    void SpuntaChe(int indice, bool spuntata) override;
    void ObbligoCentroDiCosto(bool obbligatorio) override;
    void MostraCostoInded(bool visibile) override;
    bool ScegliDaLista(const QString &tabella, int indice) override;

    // --- state set by the load ------------------------------------------------------------------
    QMap<int, QString> masCampi; // the column bound to each field index
    QString msNoAccorri;
    QString msDetSoggRitAcc = QStringLiteral("S");
    bool mbColSoggRitAcc = false;
    QString msSegnoOpposto;
    QString msMonEstera = QStringLiteral("N");
    QString msFormatoImpGes;
    bool mbIvaSosp = false;
    int16_t miPassoCauAutom = -1;
    bool mbSalvaInUscita = true;
    bool mbInChiusura = false, mbIncAutom = false, mbChiudiDaIncAutom = false, mbTieniIncAutom = false;
    bool mbRigheModif = false;
    int16_t miDaChiudiFrm = 0;
    int16_t miAzioneTimer = 0;
    int16_t miNoRicalcIva = 0, miRigaIndedDaFare = 0;
    bool mbCauAutomPrec = false;
    QString msIvaDaTogliere;
    EditorRighe righe; // the entry's lines as the routines shared with the other editor see them
    std::unique_ptr<RiepilogoIva> mcRiepIva; // the per-code VAT summary

    // --- commands, keys, checks before saving, VAT summary, cost split ---------------------------
    // (TastiDettFat.cpp, ControlloDettFat.cpp, QuadroIvaDettFat.cpp, CostoIndedDettFat.cpp)
    void Form_KeyDown(int16_t &KeyCode, int16_t &Shift) override;
    void Form_KeyPress(int16_t &KeyAscii) override;
    const BarraComandi *Barra() const override;
    ComponenteTasti *Componente() override;
    void MostraInBarraStato(const QString &testo) override { MessaggioStato(testo); }
    // A right click with Ctrl and Alt held saves the window's size for the next openings.
    void tolLinPag_MouseUp(Qt::MouseButton Button, int16_t Shift);
    void comNoteCF_Click();
    void com_Click(int Index);
    void dbgRiga_SelChange();
    int16_t miInsDaTasto = 0; // 1: the key handler dealt with F10, the next command checks no field
    QString msNomeCtlAttivo;
    // True when the lines may be committed; every refusal is told to the operator.
    bool Controllo();
    // The close's checks and its steps before the commit wrote working lines other than line 1
    // (the forced flags, a cent of non-deductible tax, automatic lines): a close that does not go
    // through reads the grid's rows again.
    bool mbRigheScritteInChiusura = false;
    void rileggiDopoChiusuraRifiutata();
    // The withholding of the entry as its line and its registration take it.
    void ritenutaFattura(struct RitenutaFattura &rit) const;
    void registrazioneRitenuta(struct RegistrazioneRitenuta &r) const;
    // The automatic lines an earlier attempt to close wrote, taken out before writing them again.
    RigheAutomatiche mRigheRitAcc, mRigheSplitPay;
    void MostraQuadroIva();
    void DopoQuadroIva();
    std::unique_ptr<FrmQuadroIva> mfrmQuadroIva;
    // The split of the current line's taxable amount by a percentage: the line keeps the
    // deductible rest, the next new line takes the non-deductible part.
    void PrepCostoInded(double pdPerc, bool pbDaConto);
    void MettiRigaInded();
    // Drops a split asked for whose new line never came, giving the split line its amount back.
    void AnnullaCostoInded();
    // The new line that took the non-deductible part was saved, or abandoned: then the split line
    // gets back the amounts it had before the split.
    void RigaIndedSalvata();
    void RigaIndedAbbandonata();
    bool mbIndedDare = false;
    QString msContoInded, msIvaInded;
    Valuta mdImpInded; // the non-deductible part
    // The split line's amounts before the split, as its fields showed them.
    struct ImportiRigaInded
    {
        QString ImportoMon, ImpostaMon, Importo, Imposta, ImpostaIndetrMon, ImpostaIndetr;
    };
    ImportiRigaInded mImpPrimaInded;
    bool mbRigaIndedNuova = false; // the split line was itself a new line
    int32_t mlRigLivInded = 0; // the split line
    bool mbAttesaRigaInded = false; // the line with the other part is shown, not yet saved
    // A split by the causal's percentage whose new line did not come: the split line, saved or
    // still shown, gets back the amount it had.
    void LasciaCostoIndedCausale();
    // A split by the causal's percentage whose line was saved by a command that leads to no new
    // line ("Aggiorna", a move): the new line that takes the part comes now, as after F10, so that
    // every way of saving the line books the same split. True when it came.
    bool SeguiCostoIndedCausale();
    // The save of the line a split takes from opened the payment grid: the split waits, and its new
    // line opens once the grid is closed. True when it waits.
    bool IndedDopoIlQuadro();
    // Connects the toolbar's gesture, the grid's selection and the window's buttons.
    void CollegaComandi();
    // --- commit on close, discard, cash payment, deferred-VAT pick list -------------------------
    // The lines committed: VAT rows, tax put back, automatic lines, counter-accounts, posting,
    // lock step, staged payments, companions; false (the window stays open) when a step failed.
    bool SalvaDettagli(bool &pbAgg);
    // The close's own work: the lines committed or discarded as one operation on the server
    // link. False, with `annulla` set, when the window stays open.
    bool chiudiRighe(bool &annulla, bool &agg);
    // The lines discarded; false when the operator kept the window open.
    bool AnnullaDettagli();
    // Deletes the entry's working lines and VAT rows and releases its staged payments.
    void scartaCopiaDiLavoro();
    // The close of an editor whose load failed: its working copy dropped as far as the server
    // allows, without a question, and the window never held.
    void scartaDopoCaricamentoFallito();
    // The posting and, for a settlement of deferred VAT, its staged due-date payments, in one unit
    // of work nested in the close's; false (the reasons kept in `msg`) when nothing was written.
    bool Contabilizza(SinkMessaggi &msg, ComLock &blocchi, bool pbCreaScad, int16_t anno, int32_t numReg);
    // A write of the working rows (`scrivi`, given the sink that keeps what it tells), in one unit of
    // work that first finds the entry's lock still this program's: else errori::BloccoNonTenuto is
    // raised and nothing written. What `scrivi` returns.
    bool ScriviSeTenuta(const std::function<bool(SinkMessaggi &msg)> &scrivi);
    // ScriviSeTenuta for a write that follows a command of the lines: a lock found no longer this
    // program's is told here, once, and the editor can only be left (false); other errors pass.
    bool ScriviOSoloUscita(const std::function<void()> &scrivi);
    // The close's writes of the VAT working rows (the non-deductible share, the rows from the
    // summary), in one unit of work that first finds the entry's lock still this program's; false
    // when they refused (told).
    bool scriviIvaInLavoro(const MovimentoRigheIva &m);
    // The tax put back, the automatic VAT lines, the counter-accounts and the posting, in one unit
    // of work; false (the reasons kept in `msg`) when nothing of them was written.
    bool salvaInUnita(
        SinkMessaggi &msg, ComLock &blocchi, bool scad, bool impostaIntera, int16_t anno, int32_t numReg);
    // After a refused or failed commit: the lock back at the step of the lines being edited.
    void rilasciaDopoRifiuto(ComLock &blocchi);
    // After the posting: the companion registrations, then the cash payment asked for.
    void CreaCollegateDopoSalvataggio(int16_t anno, int32_t numReg);
    void DopoIncAutom();
    IncassoDettFat mIncasso;
    // The deferred-VAT pick list of a collection or payment ("IS", "PS"): opened from the taxable
    // field ("Importi Sospesi"); the chosen code and amount still to pay go into the line.
    void ListaIvaSospDaPag();
    void DopoListaIvaSospDaPag();
    GestRecDat mgRsIvaSosp;
    QString msRsIvaSosp;
    std::unique_ptr<FrmListaIvaSosp> mfrmListaIvaSosp;
    ComLock *mpBlocchi = nullptr; // the lock module holding osRecLock; the program's when not set
    ComLock &moduloBlocchi() const;

protected:
    void Form_Load() override;
    void Form_Unload(bool &annulla) override;
    void showEvent(QShowEvent *evento) override;

private:
    void crea();
    void creaTestata(QVBoxLayout *principale);
    void creaTotali(QVBoxLayout *principale);
    void creaRiga(QVBoxLayout *principale);
    void creaBarra();
    void mostraTestata();
    void pannelliValuta();
    void importiPerModifica();
    void definisciCampi(PaginaLinee &p);
    void pulsantiDopoCaricamento();
    RigheMovimento movimento() const;
    MovimentoIva movimentoIva() const;
    // Hands the entry back to the header, once.
    void RitornaAllaTestata(bool pbAgg, bool pbModif);
    // Line hooks and fields: the checks before a line is saved, the editing state's toolbar and
    // fields, the renumbering and release after a deletion, the fields' wiring.
    QVariant PrimaDiSalvare(QVariant &pvRit);
    void DopoCambioStato(int16_t piStato);
    // The lines can be changed: read-write, journal and VAT not printed.
    bool Modificabile() const;
    void DopoCancellazione(bool pbRiuscita);
    bool salvataSenzaGriglia(bool costoInded);
    // The command itself; `verificato` says whether it checked the leaving of the field that has
    // the focus.
    QString eseguiComando(const QString &psKey, bool &verificato);
    void collegaCampi();
    void campoCambiato(int Index);
    bool controllaNumero(int Index);
    void riformatta(int Index);
    CampiRigaIva campiIva() const;
    void mostraCampiIva(const CampiRigaIva &riga);

    const Contesto &ctx_;
    std::unique_ptr<PaginaLinee> ogLinPag;
    VistaRigheDettDiv *vista_ = nullptr;
    mutable TastiLinee tasti_;
    QString msBookmark;
    int32_t miRigaCanc = 0;
    bool mbRitornato = false;
    bool mbPosDaImpostare = false;
    QList<QWidget *> catenaIniziale_;
    QPointer<QWidget> mpPrimaDeiCampi_;
};

} // namespace pn
