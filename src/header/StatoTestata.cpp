// What the header does after the component changed its state, showed a header or emptied the
// page: the enabling by state and year, the insert tab order, the shown entry decoded in its
// fixed order, and the page made ready for the next entry.

#include "common/RoutineCampi.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "header/frmPNTest.h"
#include "kit/ui/EventiInSospeso.h"
#include "kit/ui/MarcaErrore.h"
#include "kit/ui/OrdineTab.h"
#include "kit/ui/PaginaComandi.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "store/LettureEsercizi.h"
#include "store/NumeriProtocollo.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTableView>
#include <memory>
#include <vector>

namespace pn {

namespace {

const QString TestoSuggerimentoRicerca = QStringLiteral(
    "Ricerca: scrivere i dati da cercare e premere Alt+R; Numero 0 e Invio per una nuova registrazione");
const QString TestoSuggerimentoNumero
    = QStringLiteral("Numero della registrazione: 0 e Invio per una nuova registrazione");

} // namespace

void frmPNTest::StatoCambiato(int16_t s)
{
    const Contesto &c = gContesto();
    const Utilita &u = ggUtil();
    const int16_t modo = ModoCorrente();

    if (s == 0)
        mgCtlAttivo_ = nullptr;
    for (int i : { 192, 194 })
        AbilitaControllo(txt(i), s == 0);
    picFatPass->setVisible(s == 0);
    Pulsante(QStringLiteral("Dettaglio"))->setEnabled(s == 1 || s == 2 || s == 7);
    if (causale.oPassiCausale.AbilPulsCespiti)
        causale.oPassiCausale.AbilPulsCespiti(true);

    // Entries of a year the company no longer posts in are only shown, except off-books ones.
    const bool soloLettura = oiAbilRW == 0
        || (!UgualeRidotto(osTipoArcPn, "F") && !AnnoGestibile(c, u.CIntero(txt(20)->text())) && s != 0
            && s != 7);
    if (ogComPag)
        ogComPag->AbilitaCampi(soloLettura ? 0 : 1);
    if (oiAbilRW == 0)
        PicClieVis(0, true);

    const bool fuoriBilancio = UgualeRidotto(osTipoArcPn, "F");
    if (!fuoriBilancio)
        Pulsante(QStringLiteral("Duplica"))->setVisible(false);
    Pulsante(QStringLiteral("Contab"))->setVisible(fuoriBilancio);

    dbgDett->setEnabled(modo == 1);
    // The currency of a shown or duplicated entry is not changed from the header.
    AbilitaControllo(txt(200), modo == 0 || modo == 2);
    ComHlp(200)->setEnabled(modo == 0 || modo == 2);
    AbilitaControllo(txt(230), false);
    if (modo == 2)
        for (const char *tasto : { "Inizio", "Precedente", "Successivo", "Fine" })
            Pulsante(QString::fromLatin1(tasto))->setEnabled(false);

    OrdineTabInserimento(s);
    ComPosizFat->setVisible(u.CIntero(txt(320)->text()) > 0 && u.CLungo(txt(330)->text()) > 0);
    if (s == 0)
        SuggerimentoRicerca();
    else if (staBarra_->currentMessage() == TestoSuggerimentoRicerca)
        // How to search says nothing of an entry shown or being written.
        MostraInBarraStato(QString());
}

void frmPNTest::SuggerimentoRicerca()
{
    // Where the operator looks first: how a new entry starts from the search.
    const bool nuoveAmmesse = !UgualeRidotto(osTipoArcPn, "A");
    txt(10)->setToolTip(nuoveAmmesse ? TestoSuggerimentoNumero : QString());
    if (nuoveAmmesse && ModoCorrente() == 0)
        MostraInBarraStato(TestoSuggerimentoRicerca);
}

void frmPNTest::OrdineTabInserimento(int16_t s)
{
    const bool ordinata = impostazioni.mbOrdIns && impostazioni.maiOrdIns.size() > 1;
    if (s == 2) {
        if (impostazioni.mbOrdIns) {
            if (ordinata) {
                if (ordineProgetto_.isEmpty())
                    for (QWidget *w : ControlliFuocoInOrdine(this))
                        ordineProgetto_ << w;
                // The operator's boxes first, in the operator's order; the rest as designed.
                QList<QWidget *> ordine;
                for (int i : impostazioni.maiOrdIns)
                    ordine << txt(i);
                for (const QPointer<QWidget> &w : ordineProgetto_)
                    if (w && !ordine.contains(w.data()))
                        ordine << w.data();
                ImpostaOrdineFuoco(ordine);
                mbInComando = false;
            }
            LasciaEventiInSospeso();
            if (!impostazioni.maiOrdIns.isEmpty())
                txt(impostazioni.maiOrdIns.first())->setFocus();
        } else if (ogComPag) {
            if (QWidget *w = ogComPag->ControlloAttivo())
                w->setFocus();
        }
        return;
    }
    if (!ordinata || ordineProgetto_.isEmpty())
        return;
    QList<QWidget *> progetto;
    for (const QPointer<QWidget> &w : ordineProgetto_)
        if (w)
            progetto << w.data();
    ImpostaOrdineFuoco(progetto);
    ordineProgetto_.clear();
}

void frmPNTest::RecordMostrato()
{
    const Contesto &c = gContesto();
    const Utilita &u = ggUtil();
    const int16_t modo = ModoCorrente();

    // What the bar said belongs to the page before: the entry shown speaks for itself below.
    MostraInBarraStato(QString());
    numeri.mbNumProtModif = modo == 1;
    numeri.mbDocModif = modo == 1;
    AggMonCor();
    numeri.miAnnoLetto = u.CIntero(txt(20)->text());

    const auto chiama = [](const std::function<void(bool)> &routine) {
        if (routine)
            routine(false);
    };
    MostraCausale(false);
    chiama(causale.oPassiCausale.MostraPagamento);
    chiama(oPassiCampi.MostraCentroDiCosto);
    MostraMoneta(true, false, false);
    chiama(oPassiCampi.MostraContratto);
    AggNonText();
    // A general entry has no customer or supplier: the one of the entry shown before goes, or its
    // decoding would speak of it again.
    if (modo == 1
        && !QStringLiteral(",V,A,C,").contains(
            u',' + causale.msTipoReg.trimmed() + u',', Qt::CaseInsensitive)) {
        for (int i : { 150, 300 }) {
            txt(i)->clear();
            lab(i)->clear();
        }
        causale.msCodClieForn.clear();
        controparte.msFornBlackList.clear();
    }
    if (modo == 1)
        MostraDett();
    chiama(causale.oPassiCausale.MostraClieForn);
    MostraDocNotaCred();
    chiama(oPassiCampi.MostraFornBlacklist);

    lab(210)->setVisible(modo == 2);
    lab(80)->hide();
    lab(120)->hide();
    if (UgualeRidotto(osTipoArcPn, "F"))
        Pulsante(QStringLiteral("Contab"))->setEnabled(modo == 1 && UgualeRidotto(causale.msTipoDett, "D"));
    AbilDisabVariaz(Vuoto(txt(250)->text()), Vuoto(txt(260)->text()));

    QDate data;
    try {
        data = u.CData(txt(30)->text(), true);
    } catch (const ErroreVb &) {
        // A text that is no date belongs to no fiscal year.
    }
    int16_t esercizio = InizioEsercizio(c, data.isValid() ? QVariant(data) : QVariant(DataVuota));
    numeri.msTipoContabilita = LeggiEsercizio(QStringLiteral("TipoContabilita"), esercizio).toString();
    LeggiDitAttivita();
    if (!Vuoto(txt(30)->text()) && !InErrore(txt(30)) && data.isValid())
        LeggiIvaRiep(static_cast<int16_t>(data.year()));

    oSalva.SalDatiBase(false);
    AbilPulsDisRiagIva();
    AbilPulsCreaCollegate();
    if (modo == 2 && txt(10)->text() == QLatin1String("0") && impostazioni.mbNumRegImm)
        oSalva.RicUltNum();
}

void frmPNTest::LeggiIvaRiep(int16_t piAnno)
{
    ProtocolloTestata p = ProtocolloMostrato();
    int16_t ultimoPeriodo = 0;
    pn::LeggiIvaRiep(gContesto(), MessaggiProgramma(), p, piAnno, false, ultimoPeriodo);
    numeri.msTipoLiqIva = p.tipoLiqIva;
    iva.msDataUltAggIva = p.dataUltAggIva;
    iva.msIvaCassaUltAgg = p.ivaCassaUltAgg;
    iva.msRiepIvaCassaDa = p.riepIvaCassaDa;
    iva.msRiepIvaCassaA = p.riepIvaCassaA;
}

void frmPNTest::PaginaSvuotata(bool monetaPredefinita)
{
    Contesto &c = gContesto();
    const int16_t modo = ModoCorrente();

    numeri.miAnnoLetto = 0;
    iva.msDataUltAggIva.clear();
    iva.msIvaCassaUltAgg.clear();
    AbilDisabVariaz(true, true);

    if (modo == 3) {
        // The copy keeps its causal, counterpart and currency; it is a new registration of today.
        txt(30)->setText(c.gtDataLavoro.toString(QStringLiteral("dd/MM/yyyy")));
        txt(192)->clear();
        txt(194)->clear();
    } else {
        SvuotaDatiDerivati(modo, monetaPredefinita);
    }
    txt(196)->clear();
    txt(198)->clear();
    oSalva.SalDatiBase(false);
    AggMonCor();

    // The copy keeps the rate it was made with: the date's check looks the rate up again.
    const QString cambio = txt(210)->text();
    const QString dataCambio = lab(210)->text();
    bool modDataAnnoCont = false;
    const int16_t anno = AggAnnoReg(modDataAnnoCont);
    if (modo == 3) {
        txt(210)->setText(cambio);
        lab(210)->setText(dataCambio);
    }
    if (!VerDataUltReg(anno))
        SegnaErrore(txt(30), c.glColoreErrore);

    for (const char *tasto : { "Scadenziario", "Disagg.Iva", "Riagg.Iva", "Crea movimenti automatici" })
        Pulsante(QString::fromLatin1(tasto))->setEnabled(false);
    SvuotaDett();
}

void frmPNTest::SvuotaDatiDerivati(int16_t modo, bool monetaPredefinita)
{
    Contesto &c = gContesto();
    const Utilita &u = ggUtil();
    for (int i : { 150, 180, 200, 210, 250, 300, 1400 })
        lab(i)->clear();
    for (int i : { 50, 150, 300, 230, 240, 1430, 1440, 1450 })
        txt(i)->clear();
    label1(240)->setText(TitoloTotale(false));
    causale.miTipoContoCF = 0;
    causale.msCodClieForn.clear();
    controparte.msFornBlackList.clear();
    causale.msTipoHelpCF.clear();
    oSalva.msSiValuta = QStringLiteral("S");
    causale.mbSplitPay = false;
    lab(360)->hide();
    numeri.mbNumProtModif = false;
    numeri.mbDocModif = false;

    // "InMuovi" keeps the key typed for the search that became a new entry.
    if (ogComPag && !UgualeRidotto(ogComPag->LeggiOpzione(QStringLiteral("InMuovi"), 12).toString(), "S")) {
        if (modo == 0)
            txt(10)->clear();
        if (modo == 0 || !AnnoGestibile(c, u.CIntero(txt(20)->text())))
            txt(20)->setText(QString::number(c.gtDataLavoro.year()));
    }
    PicClieVis(0, true);
    if (monetaPredefinita && Vuoto(txt(200)->text())) {
        txt(200)->setText(c.gsMonetaDitta);
        MostraMoneta(true, true, true);
    }

    causale.msDescrCausale.clear();
    causale.msTipoCausale.clear();
    causale.msTipoReg.clear();
    causale.msSegnoPrinc.clear();
    causale.msGruppoIvaSosp.clear();
    causale.msMastroIvaSosp.clear();
    causale.msContoIvaSosp.clear();
    causale.msIntraCee.clear();
    causale.msRevCharge.clear();
    causale.mbIntraCee = false;
    causale.mbRevCharge = false;
    causale.msIvaCausale.clear();
    causale.msObbProtocollo.clear();
    causale.msObbDocumento.clear();
    causale.msObbCondPag.clear();
    causale.msPagInc.clear();
    numeri.msDitAttivita.clear();
    causale.msCoPartGruppo.clear();
    causale.msCoPartMastro.clear();
    causale.msCoPartConto.clear();
    // Nothing of the previous counterpart stays: its accounts, its VAT number and its balance.
    for (QString *m : { &controparte.msGruppoContr, &controparte.msMastroContr, &controparte.msContoContr,
             &controparte.msGruppoCFColl, &controparte.msMastroCFColl, &controparte.msContoCFColl,
             &controparte.msCliForFittizio, &controparte.msIvaClieForn, &controparte.msIvaCassaDisabil })
        m->clear();
    lab(152)->clear();
    lab(155)->clear();
    controparte.msBanca.clear();
    controparte.msCCorrente.clear();
    controparte.msRagRB.clear();
    causale.msRegInsoluto.clear();
    causale.msPagamInsoluto.clear();
    causale.msGenDaCespiti.clear();
    causale.msCespitiCausale.clear();
    causale.msCausConcatenata.clear();
    oSalva.msStato.clear();
    causale.mdPercCostoInded = 0;
    causale.msImportNoCee = QStringLiteral("N");
    causale.msImportAutRsm = QStringLiteral("N");
    causale.msFattDett = QStringLiteral("N");
    causale.msNotaVar = QStringLiteral("N");
    causale.mbSoggRitAcc = false;
    causale.msRegimeMargine.clear();

    if (staBarra_)
        staBarra_->clearMessage();
    // Cleared, not chosen: the hidden box keeps what the emptied page gave it.
    std::vector<std::unique_ptr<QSignalBlocker>> blocchi;
    for (int i : OptOperazRilIva.Indici())
        blocchi.push_back(std::make_unique<QSignalBlocker>(OptOperazRilIva(i)));
    AzzeraOpzioni(OptOperazRilIva);
}

} // namespace pn
