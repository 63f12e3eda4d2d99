#pragma once

#include "common/RigheEditor.h"
#include "platform/ui/Finestra.h"
#include "platform/ui/MatriceControlli.h"
#include "platform/ui/PaginaLinee.h"
#include "platform/util/Valuta.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolBar;

namespace pn {

struct Contesto;

// The general-ledger lines editor: the debit and credit lines of an entry that is not an
// invoice, over the archive's working lines table, with their totals and balance in both
// currencies and the checks made before the lines are committed.
class frmPNDettDiv : public Finestra, public FinestraLinee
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
    int16_t osAnno = 0;
    int32_t osNumReg = 0;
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
    bool obUsaMonetaInListaPartite = false;
    bool obDettTmp = false;
    QString osTerminaleMenu;
    // The same members the editor's own window declares.
    QString osFilePNIvaApp = QStringLiteral("MovPnIvaApp");
    QString osDataReg, osCausale, osLabCausale;
    QString osPreProt, osNumProt, osDataProt, osPreDoc, osNumDoc, osDataDoc;
    QString osMonCee, osNumDecMon, osNumDecMonPers;
    int16_t oiGestDupl = 0;
    int16_t oiAggTest = 0;
    bool obCausNoContrProt = false;
    QString osDettOrdIns, osDettOrdInsTab, osDettOrdCol;

    // --- the call back to the header ------------------------------------------------------------
    // The header that opened the editor, and its routine called as the last thing before the
    // editor unloads: committed, new entry, due dates to create, lines changed.
    QWidget *ofrmTest = nullptr;
    std::function<void(bool &pbAgg, bool &pbInIns, bool &pbCreoScad, bool &pbModif)> DopoGestDettaglioDiv;
    // Hands control back to the header once.
    void RitornaAllaTestata(bool pbAgg, bool pbCreoScad, bool pbModif);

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
    // Runs a command: the window's share, then the component's; "" when it went through.
    QString Comando(const QString &psKey);
    void ButtonComando(const QString &psKey) override { Comando(psKey); }

    // The hook the deferred start-up action calls before the focus goes to the first field; it
    // has nothing to do in this editor.
    void PosDoppioClick() { }

    // --- display of the line --------------------------------------------------------------------
    void MostraConto(bool pbModif);
    void MostraControPartita(bool pbHelp);
    void MostraCentroDiCosto(bool pbHelp);
    void AggNonText();

    // --- amounts and totals ---------------------------------------------------------------------
    // An amount of the entry's currency in the management currency at the line's rate.
    Valuta CalcValCambio(Valuta pvValore) const;
    QString CalcValCambio(Valuta pvValore, int16_t ovNumDecMon) const;
    void CalcImpMonCor();
    void CalcLabTot();
    void MostraTotDocum();

    // --- checks ---------------------------------------------------------------------------------
    bool Controllo();
    bool FaiInsoluto();
    bool mbInsolutoOk = false;
    void ContrCassaNeg();
    void IvaPerCassaControlla();
    void VerifEleRegIvaOK();

    // The leaving of a line field whose text changed, as the field handler runs it.
    void CampoCambiato(int indice);

    // --- line-page component --------------------------------------------------------------------
    QVariant PersLPaPri(OpLinee piOper, QVariant &pvRit, QVariantList &pvArray) override;
    QVariant PersLPaDop(OpLinee piOper, QVariant &pvRit, QVariantList &pvArray) override;
    std::vector<CriterioRicerca> PrepSql() override;
    void DatRefresh() override { MostraTotDocum(); }
    void ChiudiFrm() override;
    void MenuFrm() override;
    void MessaggioStato(const QString &testo) override { msStato = testo; }

    QString msStato; // the last status-bar text
    QString msInValuta = QStringLiteral("N");
    QString msNoteCF, msCompGiornMens;
    EditorRighe righe;

protected:
    void Form_Load() override;
    void Form_Unload(bool &annulla) override;

private:
    void crea();
    void mostraConti();
    QString leggiTesto(int indice) const;
    Valuta importo(const QString &testo) const;
    QString formato(Valuta v, int decimali) const;
    RigheMovimento movimento() const;

    const Contesto &ctx_;
    std::unique_ptr<PaginaLinee> ogLinPag;
    int32_t miRigaCanc = 0;
    bool mbRitornato = false;
};

} // namespace pn
