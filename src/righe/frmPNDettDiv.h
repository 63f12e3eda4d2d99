#pragma once

#include "common/BarraLinee.h"
#include "common/ColonnePersonali.h"
#include "common/RigheEditor.h"
#include "kit/ui/Finestra.h"
#include "kit/ui/MatriceControlli.h"
#include "kit/ui/MembriFinestra.h"
#include "kit/ui/PaginaLinee.h"
#include "platform/util/Valuta.h"
#include "righe/PartiteRiga.h"
#include "righe/ScadenzeRiga.h"
#include "righe/SqlRigheDettDiv.h"
#include "store/CopieLavoro.h"
#include "store/LettureTabelle.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolBar;
class QVBoxLayout;
class QStatusBar;

namespace pn {

struct Contesto;
class ComLock;
class TimerAzione;

// The general-ledger lines editor: the debit and credit lines of an entry that is not an
// invoice, over the archive's working lines table, with their totals and balance in both
// currencies and the checks made before the lines are committed.
class frmPNDettDiv : public Finestra, public MembriFinestra, public FinestraLinee
{
    Q_OBJECT

public:
    explicit frmPNDettDiv(const Contesto &ctx, QWidget *parent = nullptr);
    ~frmPNDettDiv() override;

    // --- set by the header before the window loads ----------------------------------------------
    QString osTipoArcPn = QStringLiteral("N");
    QString osFilePNTest = QStringLiteral("MovPnTes");
    QString osFilePNDet = QStringLiteral("MovPnDett");
    QString osFilePNDetApp = QStringLiteral("MovPnDettApp");
    QString osFilePNIvaApp = QStringLiteral("MovPnIvaApp");
    int16_t osAnno = 0;
    int32_t osNumReg = 0;
    QString osDataReg;
    QString osCausale, osLabCausale;
    QString osPreProt, osNumProt, osDataProt;
    QString osPreDoc, osNumDoc, osDataDoc;
    QString osMonCee; // "S": the currency has a fixed euro rate, the rate is not typed
    QString osNumDecMon, osNumDecMonPers; // amount formats of the entry's currency
    int16_t oiGestDupl = 0; // the lines belong to an entry being duplicated
    int16_t oiAggTest = 0;
    bool obCausNoContrProt = false; // the causal skips the protocol checks
    // Personal orders of the lines: insertion by field, by tab index, and the grid's columns.
    QString osDettOrdIns, osDettOrdInsTab, osDettOrdCol;
    // The geometry the header keeps for the editor (twips; -2 maximised, -1 the screen's, 0 design).
    int32_t olFormDettWidth = 0, olFormDettHeight = 0, olFormDettLeft = 0, olFormDettTop = 0;
    QString osMoneta; // the entry's currency; empty: the company's
    QString osMonOper = QStringLiteral("/");
    QString osCambio; // the entry's rate, the new line's default
    int16_t oiNumDecMon = 2;
    QString osTotDocumMon, osTotDocum; // the header's document total, entry and management currency
    QString osSegnoPrinc = QStringLiteral("D");
    QString osObbProtocollo, osObbDocumento;
    QString osTipoCausale;
    QString osCentroDiCosto;
    QString osStatoGio, osStatoIva;
    QString osIvaCassaAttiva = QStringLiteral("N");
    QString osDataIvaPerCassaA;
    QDate otDataPeriodo;
    QString osCausInsoluto;
    bool obInIns = false;
    bool obCreoScad = false;

    // --- open items and accrual dates of the line (FigliDettDiv.cpp) ----------------------------
    int16_t oiInDett = -1; // a child window of the editor is open when above 0
    bool obDettTmp = false;
    QString osTerminaleMenu;
    bool obUsaMonetaInListaPartite = false;
    MatriceControlli<QPushButton> com { QStringLiteral("com"), this };
    void ListaPartite();
    void DopoListaPartite();
    void MostraCompetenza();
    void DopoCompetenza();
    void CreaFigliRiga();
    void CollegaFigliRiga(PaginaLinee &p);
    // The entry as the child windows of a line show it in their captions.
    TestataRiga testataRiga() const;
    PartiteRiga mPartite;
    CompetenzaRiga mCompetenza;

    // --- payment of the line's due dates (ScadenzeDettDiv.cpp) ----------------------------------
    QPushButton *comScad = nullptr; // "Pag Scadenze"
    void CreaComScad();
    // A customer or supplier line of a payment or collection causal, editable, with its whole
    // document reference, outside an unpaid-bill entry.
    bool OffertaScadenze() const;
    // "Pag Scadenze" shows on a stored line (state 1) of the journal archive that can pay.
    void MostraComScad(int16_t piStato);
    // True when the current line holds changes not yet written.
    bool InVar() const;
    void GestScadenze(bool pbNoVerVar);
    void DopoGestScadenziario();
    void comScad_Click();
    // After a line of the journal archive was saved: a changed account or document detaches the
    // line's staged payments, and a changed line offers its due dates again.
    void ScadenzeDopoRigaSalvata(bool pbModifConto, bool pbModifImporto);
    void AttivatoDaAltri() override;
    ScadenzeRiga mPagScad;

    // --- handed over by the header as well ------------------------------------------------------
    QString osTipoGestMovPN;
    QString osFilePNScad = QStringLiteral("Scadenze"), osFilePNPagScadApp = QStringLiteral("ScadPnApp");
    QString osCausInsPag;
    QString osClieForn, osClieFornDesc;
    int16_t oiTipoConto = 0;
    QString osInValuta;
    QString osRecLock;
    QString osDataIvaPerCassaDa;
    int16_t oiNumDecMonGes = 2;
    QString osNumDecMonGesPers, osNumDecMonGes;
    QString osTipoReg;
    QString osGruppoIva, osMastroIva, osContoIva;
    QString osGruppoIvaSospVend, osMastroIvaSospVend, osContoIvaSospVend;
    bool obModNumProt = false;
    QString osPartGruppo, osPartMastro, osPartConto;
    QString osCoPartGruppo, osCoPartMastro, osCoPartConto;
    QString osCliForFittizio, osOperazRilev;
    QString osTipoContabilita, osDitAttivita, osTipoLiqIva;
    QString osObbCondPag, osPagInc;

    // --- the call back to the header ------------------------------------------------------------
    // The header that opened the editor, and its routine called as the last thing before the
    // editor unloads: committed, new entry, due dates to create, lines changed.
    QWidget *ofrmTest = nullptr;
    std::function<void(bool &pbAgg, bool &pbInIns, bool &pbCreoScad, bool &pbModif)> DopoGestDettaglioDiv;
    // Asked before a new entry is left without saving, which deletes it: what the delete would
    // leave unused in the books, to be said in the question; empty when nothing.
    std::function<QString()> AvvisoProtocolloPerso;
    // Hands control back to the header once.
    void RitornaAllaTestata(bool pbAgg, bool pbCreoScad, bool pbModif);
    // The lock module that holds the header's handle `osRecLock`; the program's when empty.
    ComLock *oBlocchi = nullptr;
    // Points of the commit on closing that a watcher may see; none in the program.
    AgganciCommit agganciCommit;

    // --- closing: commit or discard (ChiusuraDettDiv.cpp) ---------------------------------------
    int16_t mbChiudiDaComp = 0; // 1: the close came through the component, the field already checked
    bool mbSalvaUscendo = true; // commit on closing; false after "EsciNoSalva"
    bool mbAgg = false; // a line was saved while the window was open
    QString msCtlAttivo; // name of the active control when a command or the close starts

    // --- line callbacks (ComandiDettDiv.cpp) ----------------------------------------------------
    // Editable: read-write, and neither a journal state nor a VAT state on the entry.
    bool Modificabile() const;
    QString msRigaModifConto; // "S": the stored line being saved changed account or document
    QString msRigaModifImporto; // "S": its amount changed, and for every new line
    QString msTipoCompConto, msObbCentroConto;
    QList<int32_t> malRigLivCanc; // RigLiv of the lines about to be deleted
    void confrontaRigaSalvata();
    bool salvataSenzaGriglia();
    // The command itself; `verificato` says whether it checked the leaving of the field that has
    // the focus.
    QString eseguiComando(const QString &psKey, bool &verificato);

    // --- causal-guided lines and the active-field memory (CauAutomDettDiv.cpp) ------------------
    // The proposal for a new line: the causal's account, its counter-account, then its guide rows.
    void CauAutom();
    // Around a change of the grid's selection: the field being left is checked at once, and the
    // field that has the focus afterwards gets its focus handling again.
    void LostTxtActive();
    void GotTxtActive();
    int16_t miPassoCauAutom = -1; // step of the proposals; -1 off
    // The causal's guide rows, read when the proposals reach them; dropped once they are done.
    std::optional<QList<RigaGuida>> mRigheGuida;
    void proponiConto(const QString &gruppo, const QString &mastro, const QString &conto);

    // --- controls -------------------------------------------------------------------------------
    MatriceControlli<QLineEdit> txt { QStringLiteral("txt"), this };
    MatriceControlli<QLabel> Lab { QStringLiteral("Lab"), this };
    MatriceControlli<QLabel> label1 { QStringLiteral("label1"), this };
    MatriceControlli<QCheckBox> Che { QStringLiteral("Che"), this };
    MatriceControlli<QPushButton> comHlp { QStringLiteral("comHlp"), this };
    QPushButton *comNoteCF = nullptr;
    QGroupBox *FraDareAvere = nullptr;
    QRadioButton *OptDare = nullptr;
    QRadioButton *OptAvere = nullptr;
    QWidget *picDett = nullptr;
    QWidget *picTotValuta = nullptr;
    QWidget *picValuta = nullptr;
    QWidget *PicControPartita = nullptr;
    QWidget *picTestata = nullptr;
    QStatusBar *staMessaggi = nullptr;
    TimerAzione *timLinPag = nullptr;
    QTableView *dbgRiga = nullptr;
    QLineEdit *txtRiga = nullptr;
    QToolBar *tolLinPag = nullptr;
    // Hidden fields bound to the columns the shown fields join or stand for.
    QLineEdit *txtRigLiv = nullptr, *txtTipoPartita = nullptr, *txtTipoCPartita = nullptr;
    QLineEdit *txtGruppo = nullptr, *txtMastro = nullptr, *txtConto = nullptr;
    QLineEdit *txtGruppoC = nullptr, *txtMastroC = nullptr, *txtContoC = nullptr;

    PaginaLinee &LinPag() const { return *ogLinPag; }
    QAction *Pulsante(const QString &chiave) const;

    // --- the read-write switch ------------------------------------------------------------------
    void ImpostaAbilRW(int16_t piAbilRW);

    // --- commands -------------------------------------------------------------------------------
    // Runs a command: the window's share, then the component's; "" when it went through. The field
    // whose leaving the command checked, or that another line came under, is then ready to be
    // typed into again when it keeps the focus.
    QString Comando(const QString &psKey);
    void ButtonComando(const QString &psKey) override { Comando(psKey); }

    // The hook the deferred start-up action calls before the focus goes to the first field; it
    // has nothing to do in this editor.
    void PosDoppioClick() { }

    // --- display of the line --------------------------------------------------------------------
    void MostraConto(bool pbModif);
    // The account the line shows as it was last decoded: its text, what the chart holds of it and
    // its balance. A line shown again after its own save, its account unchanged, takes them from
    // here (saving a line moves no progressive). The save still looks the account up: the chart
    // may have lost it since it was shown.
    struct ContoInVista
    {
        QString testo;
        QVariantList valori;
        std::optional<Valuta> saldo;
    };
    std::optional<ContoInVista> mContoInVista;
    bool mbRigaRisalvata = false; // the line is about to show again after its own save
    void MostraControPartita(bool pbHelp);
    void MostraCentroDiCosto(bool pbHelp);
    void AggNonText();
    // The notes of the line's customer or supplier.
    void comNoteCF_Click();

    // --- amounts and totals ---------------------------------------------------------------------
    // An amount of the entry's currency in the management currency at the line's rate.
    Valuta CalcValCambio(Valuta pvValore) const;
    QString CalcValCambio(Valuta pvValore, int16_t ovNumDecMon) const;
    void CalcImpMonCor();
    void CalcLabTot();
    void MostraTotDocum();
    // Shows an amount in a total's label and gives back its text. A label that still shows the
    // text it was last given for the same amount keeps it: a save moves one line, and most
    // totals stay as they were.
    struct TotaleInVista
    {
        Valuta importo;
        int decimali = -1;
        QString testo;
    };
    QMap<int, TotaleInVista> mTotaliInVista;
    QString mostraTotale(int etichetta, Valuta importo, int decimali);

    // --- checks ---------------------------------------------------------------------------------
    bool Controllo();
    bool FaiInsoluto();
    bool mbInsolutoOk = false;
    void ContrCassaNeg();
    void IvaPerCassaControlla();
    void VerifEleRegIvaOK();

    // The leaving of a line field whose text changed, as the field handler runs it.
    void CampoCambiato(int indice);

    // --- line fields ----------------------------------------------------------------------------
    void txt_GotFocus(int Index);
    void txt_LostFocus(int Index);
    void txt_KeyUp(int Index, int16_t &KeyCode, int16_t &Shift) override;
    MatriceControlliBase *CampiTxt() override { return &txt; }

    // --- keys, toolbar and the deferred actions -------------------------------------------------
    void Form_KeyDown(int16_t &KeyCode, int16_t &Shift) override;
    void Form_KeyPress(int16_t &KeyAscii) override;
    const BarraComandi *Barra() const override;
    ComponenteTasti *Componente() override;
    void MostraInBarraStato(const QString &testo) override;
    // A right click with Ctrl and Alt held saves the window's size for the next openings.
    void tolLinPag_MouseUp(Qt::MouseButton Button, int16_t Shift);
    void timLinPag_Timer(int16_t azione);
    // The cursor on the line: the first field of a new line as the typing order has it, else the
    // account, else the grid.
    void FuocoSullaRiga();
    int16_t miTimAzione = 0;

    // --- line numbering and the grid's statement ------------------------------------------------
    // Numbers a new line just before its write: "" when numbered, else the refusal.
    QString RicUltNum();
    QString msSqlRighe; // the grid's statement
    class VistaRigheDettDiv *vista_ = nullptr; // what the grid shows
    ColonnePersonali mcColonne; // the personal columns in force

    // --- personal orders ------------------------------------------------------------------------
    void DettOrdIns();
    void DettOrdInsTab();
    void DettOrdInsRip();
    void DettOrdCol();
    // The fields listed first while a new line is typed; the others follow in their own order.
    void ApplicaOrdineIns(bool pbInserimento);
    bool mbOrdIns = false;
    QList<int> maiOrdIns;
    void PersColonne() override;

    // --- line-page component --------------------------------------------------------------------
    QVariant PersLPaPri(OpLinee piOper, QVariant &pvRit, QVariantList &pvArray) override;
    QVariant PersLPaDop(OpLinee piOper, QVariant &pvRit, QVariantList &pvArray) override;
    std::vector<CriterioRicerca> PrepSql() override;
    void DatRefresh() override;
    // A property of the field that a grid column shows (ProprietaCampoRighe).
    QVariant ovField(int piColIndex, const QVariant &pvProprieta) const;
    void ChiudiFrm() override;
    void MenuFrm() override;
    // A child window of the editor is open (`oiInDett` above 0): the lines wait for it.
    bool Trattenuta() const override { return oiInDett > 0; }
    void MessaggioStato(const QString &testo) override { MostraInBarraStato(testo); }

    QString msStato; // the status-bar panel "Messaggio"
    QString msInValuta = QStringLiteral("N");
    QString msMonEstera = QStringLiteral("N");
    QString msNoteCF, msCompGiornMens;
    QString msNoUsaPreDoc; // personal setting of the open-item list
    bool mbCopiaDescrAgg = false; // an open item copied into the line brings its description
    EditorRighe righe;

protected:
    void Form_Load() override;
    // Closing: the commit of the working lines or their discard, then the call back to the header.
    void Form_Unload(bool &annulla) override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

private:
    void crea();
    void creaTestata(QVBoxLayout *principale);
    void definisciCampi(PaginaLinee &p);
    void mostraTestata();
    RichiestaSqlRighe richiestaSql() const;
    QString campoDaTesto(int indice) const;
    bool controllaNumero(int indice);
    void controllaDataRiga(int indice);
    void mostraConti();
    QString leggiTesto(int indice) const;
    Valuta importo(const QString &testo) const;
    RigheMovimento movimento() const;
    // Closing's steps: true when the window may go on closing.
    bool campoAttivoVerificato();
    bool confermaRighe(bool &pbAggiornato, bool &pbCreaScad);
    bool scartaRighe(bool &pbAggiornato);
    // The close's own work: the lines committed or discarded as one operation on the server
    // link. False when there is nothing more to do: the window stays open (`annulla`) or the
    // entry was handed back already.
    bool chiudiRighe(bool daChiudi, bool &annulla, bool &aggiornato, bool &creaScad);
    void fineChiusura(bool pbAggiornato, bool pbCreaScad, bool pbModif);
    ComLock &blocchi() const;

    const Contesto &ctx_;
    std::unique_ptr<PaginaLinee> ogLinPag;
    int32_t miRigaCanc = 0;
    bool mbRitornato = false;
    QMap<int, QString> masTxtPrec;
    int miTxtNoVerif = -1;
    bool mbInScarico = false;
    bool mbPosDaImpostare = false;
    int16_t mbDaTastoF10 = 0;
    QList<QWidget *> catenaIniziale_; // the line fields in the tab order they were built with
    QPointer<QWidget> mpPrimaDeiCampi_; // the control that comes before them
    QPointer<QWidget> mpCampoPartite_; // the field "Lista Partite" was asked from
    mutable TastiLinee tasti_;
};

} // namespace pn
