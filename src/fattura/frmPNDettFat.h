#pragma once

#include "common/ColonnePersonali.h"
#include "common/RigheEditor.h"
#include "header/DettaglioFattura.h"
#include "iva/RiepilogoIva.h"
#include "platform/db/GestRecDat.h"
#include "platform/ui/Finestra.h"
#include "platform/ui/MatriceControlli.h"
#include "platform/ui/MembriFinestra.h"
#include "platform/ui/PaginaLinee.h"
#include "righe/SqlRigheDettDiv.h"
#include "scadenziario/IncassoDettFat.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <memory>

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

struct Contesto;
class TimerAzione;
class VistaRigheDettDiv;

// The invoice-detail editor: the lines of an invoice entry (account, VAT code, taxable, tax and
// non-deductible part, side, cost centre and the line's flags) over the archive's working lines
// table, from line 2 on (line 1 is the customer or supplier line, which the grid never shows),
// with the per-code VAT summary and the totals of the document.
class frmPNDettFat : public Finestra, public MembriFinestra, public FinestraLinee, public EditorDettaglioFat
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
    void ovfrmBookmark(const QString &pvBookmark);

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
    // Runs a command: the window's share, then the component's; "" when it went through.
    QString Comando(const QString &psKey);
    void ButtonComando(const QString &psKey) override { Comando(psKey); }
    void timLinPag_Timer(int16_t azione);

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
    void MessaggioStato(const QString &testo) override;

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

    // --- commit on close, discard, cash payment, deferred-VAT pick list -------------------------
    // The checks before saving (they also write line 1).
    bool Controllo();
    // The lines committed: VAT rows, tax put back, automatic lines, counter-accounts, posting,
    // lock step, staged payments, companions; false (the window stays open) when a step failed.
    bool SalvaDettagli(bool &pbAgg);
    // The lines discarded; false when the operator kept the window open.
    bool AnnullaDettagli();
    // Undo of a commit that did not reach the posting: the tax taken out of the line amounts
    // again and the automatic lines deleted.
    void AnnullaSalvataggio(int32_t plRigaIva, int32_t plRigaSosp);
    // The posting and, for a settlement of deferred VAT, its staged due-date payments, in one unit
    // of work; false (the reason shown) when nothing of them was written.
    bool Contabilizza(ComLock &blocchi, bool pbCreaScad);
    // After the posting: the companion registrations, then the cash payment asked for.
    void CreaCollegateDopoSalvataggio(int16_t anno, int32_t numReg);
    void DopoIncAutom();
    IncassoDettFat mIncasso;
    // The deferred-VAT pick list of a collection or payment ("IS", "PS"): opened from the taxable
    // field ("Importi Sospesi"); the chosen code and amount still to pay go into the line.
    void CollegaListaIvaSosp();
    void ListaIvaSospDaPag();
    void DopoListaIvaSospDaPag();
    GestRecDat mgRsIvaSosp;
    QString msRsIvaSosp;
    std::unique_ptr<FrmListaIvaSosp> mfrmListaIvaSosp;
    ComLock *mpBlocchi = nullptr; // the lock module holding osRecLock; the program's when not set
    QString msNomeCtlAttivo;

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
    QString formato(Valuta v, int decimali) const;
    // Hands the entry back to the header, once.
    void RitornaAllaTestata(bool pbAgg, bool pbModif);

    const Contesto &ctx_;
    std::unique_ptr<PaginaLinee> ogLinPag;
    VistaRigheDettDiv *vista_ = nullptr;
    QString msBookmark;
    int32_t miRigaCanc = 0;
    bool mbRitornato = false;
    bool mbPosDaImpostare = false;
    QList<QWidget *> catenaIniziale_;
    QPointer<QWidget> mpPrimaDeiCampi_;
};

} // namespace pn
