// The invoice editor's close: the lines committed (VAT rows, tax put back, automatic lines,
// counter-accounts, posting, lock step, staged payments, companions and the cash payment) or
// discarded, then the entry handed back to the header.

#include "fattura/frmPNDettFat.h"

#include "app/Chiusura.h"
#include "app/frmPrincipale.h"
#include "autom/AcquistoSalvato.h"
#include "autom/CreaCollegate.h"
#include "common/ImpostaForm.h"
#include "common/RigheEditor.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "iva/IncassoAutomatico.h"
#include "iva/ModoRigheIva.h"
#include "iva/RigheIvaApp.h"
#include "iva/RitenutaRegistrazione.h"
#include "iva/SistIndetr.h"
#include "kit/ui/TimerAzione.h"
#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/Transazioni.h"
#include "platform/util/CodiciConto.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "righe/UscitaDettaglio.h"
#include "scadenze/PagamentiScadenze.h"
#include "scadenze/ScadenzeInPagamento.h"
#include "store/Archivi.h"
#include "store/ComLock.h"
#include "store/CopiaMovimenti.h"
#include "store/CopieLavoro.h"
#include "store/OperazioniRigheApp.h"
#include "store/RigheAutomatiche.h"
#include "store/ScadenzeTestata.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <utility>

namespace pn {

namespace {

// Writes a step of the entry's lock through its handle.
void PassoBlocco(ComLock &blocchi, QString &handle, const char *stato)
{
    bool nuovo = false;
    QString utente, gestione, varie, letto;
    blocchi.BloccaRecord(QString::fromLatin1(stato), QString(), 0, 0, nuovo, false, handle,
        QStringLiteral("Il movimento"), utente, gestione, varie, false, QString(), 0, 0, 0, letto);
}

} // namespace

ComLock &frmPNDettFat::moduloBlocchi() const
{
    return mpBlocchi ? *mpBlocchi : ggComLock();
}

void frmPNDettFat::Form_Unload(bool &annulla)
{
    // Handed back already (a load that failed): nothing of the operator's is in the window to
    // commit or to ask about, and the window goes whatever the server does. Left loaded without
    // its lines, no command would reach it and the program could not close.
    if (mbRitornato) {
        scartaDopoCaricamentoFallito();
        return;
    }
    if (mIncasso.mbChiudiDaIncAutom) {
        // The second pass of a cash close: the dialog was answered.
        mbChiudiDaIncAutom = true;
        mbIncAutom = mIncasso.mbIncAutom;
        mIncasso.mbChiudiDaIncAutom = false;
    }
    struct Fine
    {
        bool &flag;
        ~Fine() { flag = false; }
    } fine { mbChiudiDaIncAutom };
    bool agg = false;
    const bool nuovaInCorso = ogLinPag && LinPag().StatoLinPag() == 2;
    if (!chiudiRighe(annulla, agg)) {
        // Refused, not waiting for a window the close opened (the collection of a cash close).
        if (annulla && !mbRitornato && ogLinPag && oiInDett <= 0 && !mIncasso.mbIncAutom)
            ProntoDopoChiusuraRifiutata(
                righe, *this, txt, txt(20), nuovaInCorso, [this](const QString &k) { return Comando(k); });
        return;
    }

    ogLinPag.reset();
    mbInChiusura = true;
    // The program's own close is asked of its main window: without one (the editor run on its own)
    // there is none to ask, and no "Non riesco a chiudere il programma" to tell.
    if (gfrmPrincipale)
        ChiudiProgramma(false);
    LeggiPosForm(
        *this, membri.olFormDettWidth, membri.olFormDettHeight, membri.olFormDettLeft, membri.olFormDettTop);
    if (RestituisciGeometria)
        RestituisciGeometria(
            membri.olFormDettWidth, membri.olFormDettHeight, membri.olFormDettLeft, membri.olFormDettTop);
    // The lines are posted or given up: the header's own work with the entry comes after the
    // close, on a link of its own, and whatever fails there is the header's to tell.
    RitornaAllaTestata(agg, mbRigheModif);
    miDaChiudiFrm = 0;
}

bool frmPNDettFat::chiudiRighe(bool &annulla, bool &agg)
{
    // A server link lost in the close stays lost until the close is over: no step goes on, on a
    // new link, after one that failed.
    DbConn::Operazione operazione(ctx_.Db());
    // A new line being typed is dropped, whatever follows.
    try {
        if (ogLinPag && LinPag().StatoLinPag() == 2)
            AnnullaIns(righe, txt(20), [this](const QString &k) { return Comando(k); });
    } catch (const ErroreVb &) { }
    try {
        // The entry's lock no longer this program's (told): left, nothing written or asked.
        if (oiInDett <= 0 && SoloUscita(righe))
            return true;
        if (!mbChiudiDaIncAutom) {
            QWidget *attivo = QApplication::focusWidget();
            const int indice = attivo ? txt.IndiceDi(attivo) : -1;
            if (miDaChiudiFrm == 0)
                msNomeCtlAttivo = indice >= 0 ? QStringLiteral("txt") : QString();
            annulla = ogLinPag && !LinPag().PuoChiudere();
            if (annulla) {
                if (UgualeRidotto(msNomeCtlAttivo, "txt") && indice >= 0)
                    txt(indice)->setFocus();
                miDaChiudiFrm = 0;
                return false;
            }
        }
        if (oiInDett > 0) {
            annulla = true;
            return false;
        }
        // The component's "Chiudi" (or the second pass of a cash close it began) commits, and so
        // does the end of the program; the close box leaves as "EsciNoSalva" does, with its question.
        const bool daChiudi = ogLinPag
            && (((miDaChiudiFrm == 1 || mbChiudiDaIncAutom) && LinPag().ModoUscita() == 1)
                || ScaricamentoInCorso());
        const bool salva = ogLinPag && SalvaInUscita(daChiudi, mbSalvaInUscita, membri.oiAggTest);
        if (salva ? !SalvaDettagli(agg) : !AnnullaDettagli()) {
            if (SoloUscita(righe)) {
                agg = false;
                return true;
            }
            rileggiDopoChiusuraRifiutata();
            annulla = true;
            return false;
        }
    } catch (const ErroreVb &e) {
        if (SoloUscita(righe)) {
            frmMsgCom::MsgErrfrm(e);
            agg = false;
            return true;
        }
        // What the commit changed in the working lines was taken back: the window stays open on
        // the operator's lines, the lock at the step of a failed commit.
        frmMsgCom::MsgErrfrm(e, {}, QStringLiteral("\r\nVerificare la correttezza del movimento"));
        rileggiDopoChiusuraRifiutata();
        miDaChiudiFrm = 0;
        annulla = true;
        return false;
    }
    mbRigheScritteInChiusura = false;
    return true;
}

// What the checks wrote before the close stopped stays in the working lines (they are written
// before the commit's unit of work, and do not go back with it): the grid's rows are read again,
// so that the operator corrects and saves lines as the table holds them. A reading that fails is
// done again before the next command.
void frmPNDettFat::rileggiDopoChiusuraRifiutata()
{
    if (!std::exchange(mbRigheScritteInChiusura, false) || !ogLinPag)
        return;
    try {
        LinPag().RileggiTenute();
    } catch (const ErroreVb &) {
        // told when the next command meets it
    }
}

bool frmPNDettFat::SalvaDettagli(bool &pbAgg)
{
    const Utilita &u = ggUtil();
    const RigheMovimento mov = movimento();
    const int16_t anno = mov.anno;
    const int32_t numReg = mov.numReg;
    const QString &righeApp = membri.osFilePNDetApp;
    SinkMessaggi &msg = MessaggiProgramma();

    mbRigheScritteInChiusura = false;
    if (!mbChiudiDaIncAutom) {
        if (!Controllo()) {
            if (membri.obInIns && (membri.oiRitAccFornAutom == 1 || membri.obSplitPay)
                && !moduloBlocchi().NonPiuTenuto(membri.osRecLock)) {
                miAzioneTimer = 5;
                timLinPag->Avvia(miAzioneTimer);
            }
            return false;
        }
        if (mbIncAutom) {
            AperturaIncAutom a { membri.osTipoCausale, QString::number(anno), membri.osDataDoc,
                membri.osDataReg, 0 };
            mIncasso.mbIncAutom = true;
            mIncasso.GestIncAutom(ctx_, *this, oiInDett, a, [this] { DopoIncAutom(); });
            return false;
        }
    }
    bool scad = membri.obCreoScad;
    if (mbIncAutom) {
        scad = false;
        mbRigheModif = false;
    }
    MovimentoRigheIva m;
    m.mov = movimentoIva();
    m.osFilePNIvaApp = membri.osFilePNIvaApp;
    m.osSegnoPrinc = membri.osSegnoPrinc;
    m.osTipoContabilita = membri.osTipoContabilita;
    m.osRegimeMargine = membri.osRegimeMargine;
    m.msNoAccorri = msNoAccorri;
    m.oiTipoConto = membri.oiTipoConto;
    m.osClieForn = txt(170)->text();
    m.totDocumMon = u.CValuta(lab(230)->text());
    m.totDocum = u.CValuta(lab(270)->text());
    if (!scriviIvaInLavoro(m))
        return false;
    pbAgg = true;
    mbIvaSosp = UgualeRidotto(membri.osTipoCausale, "IS") || UgualeRidotto(membri.osTipoCausale, "PS");
    const bool impostaIntera = mbIvaSosp && !membri.obSplitPay;

    // From here every change is one unit of work with the posting: a step that fails, or a link
    // lost on the way, leaves the lines as the operator sees them, with nothing half-done to
    // take back. What the steps say is told once the unit is over.
    ComLock &blocchi = mpBlocchi ? *mpBlocchi : ggComLock();
    bool contabilizzato = false;
    {
        AvvisiDopoUnita avvisi(msg);
        try {
            contabilizzato = salvaInUnita(avvisi, blocchi, scad, impostaIntera, anno, numReg);
        } catch (const ErroreVb &e) {
            if (!EsitoConfermaIncerto(e)) {
                rilasciaDopoRifiuto(blocchi);
                throw;
            }
            // The link went with the commit: whether the entry was posted is read once it is
            // back; one that was not goes the way of any failed close.
            try {
                contabilizzato = ContabilizzazioneAvvenuta(ctx_, avvisi, e, anno, numReg, righeApp);
            } catch (const ErroreVb &) {
                rilasciaDopoRifiuto(blocchi);
                throw;
            }
        }
    }
    if (!contabilizzato) {
        rilasciaDopoRifiuto(blocchi);
        return false;
    }

    CreaCollegateDopoSalvataggio(anno, numReg);
    return true;
}

bool frmPNDettFat::ScriviSeTenuta(const std::function<bool(SinkMessaggi &msg)> &scrivi)
{
    // The working rows are written only while the entry's lock is this program's, found in the
    // same unit of work; what the writes tell waits for its end. What they wrote stays when they
    // refuse, as before the commit.
    AvvisiDopoUnita avvisi(MessaggiProgramma());
    Transazione t(ctx_.Db(), ctx_.gsConnessione);
    moduloBlocchi().Detiene(membri.osRecLock, movimento().anno, movimento().numReg);
    const bool scritto = scrivi(avvisi);
    t.conferma();
    return scritto;
}

bool frmPNDettFat::ScriviOSoloUscita(const std::function<void()> &scrivi)
{
    try {
        return ScriviSeTenuta([&](SinkMessaggi &) {
            scrivi();
            return true;
        });
    } catch (const ErroreVb &e) {
        if (!SoloUscita(righe))
            throw;
        frmMsgCom::MsgErrfrm(e);
        return false;
    }
}

bool frmPNDettFat::scriviIvaInLavoro(const MovimentoRigheIva &m)
{
    return ScriviSeTenuta([&](SinkMessaggi &avvisi) {
        bool scritte = true;
        if (ModoPerCodice(m.regola())) {
            mbRigheScritteInChiusura = true;
            scritte = SistIndetr(ctx_, avvisi, m.mov, mcRiepIva->mcRiepIva);
        }
        return scritte && AggIvaApp(ctx_, avvisi, m, mcRiepIva->mcRiepIva);
    });
}

bool frmPNDettFat::salvaInUnita(
    SinkMessaggi &msg, ComLock &blocchi, bool scad, bool impostaIntera, int16_t anno, int32_t numReg)
{
    const Utilita &u = ggUtil();
    const QString &righeApp = membri.osFilePNDetApp;
    Transazione t(ctx_.Db(), ctx_.gsConnessione);
    // A close cut short before (a lost server link) may have left the handle a step behind.
    blocchi.RileggiPasso(membri.osRecLock);
    blocchi.Detiene(membri.osRecLock, anno, numReg);
    if (impostaIntera)
        AggImpImposta(ctx_, anno, numReg, righeApp, QStringLiteral("+"));
    else
        AggImpIndetr(ctx_, anno, numReg, righeApp, QStringLiteral("+"));
    const DocumentoRiga doc { membri.osPreProt, membri.osNumProt, membri.osDataProt, membri.osPreDoc,
        membri.osNumDoc, membri.osDataDoc };
    const Valuta impMon = u.CValuta(lab(210)->text()), indMon = u.CValuta(lab(220)->text());
    const Valuta imp = u.CValuta(lab(250)->text()), ind = u.CValuta(lab(260)->text());
    const double cambio = u.CValuta(membri.osCambio).toDouble();
    if (mbIvaSosp) {
        int32_t rigaSosp = LeggiUltRigReg(ctx_, anno, numReg, righeApp, true, false);
        if (!CreaRigaForzIva(ctx_, msg, anno, numReg, righeApp, rigaSosp, doc, membri.osGruppoIvaSospVend,
                membri.osMastroIvaSospVend, membri.osContoIvaSospVend, membri.osSegnoPrinc, impMon, imp,
                indMon, ind, cambio))
            return false;
    }
    int32_t rigaIva = LeggiUltRigReg(ctx_, anno, numReg, righeApp, true, false);
    if (!CreaRigaForzIva(ctx_, msg, anno, numReg, righeApp, rigaIva, doc, membri.osGruppoIva,
            membri.osMastroIva, membri.osContoIva, msSegnoOpposto, impMon, imp, indMon, ind, cambio))
        return false;
    AggCPartitaIva(ctx_, anno, numReg, righeApp, QString::number(membri.oiTipoConto), txt(170)->text());
    AggContropartite(ctx_, anno, numReg, righeApp, 2, true, true);
    if (!Contabilizza(msg, blocchi, scad, anno, numReg))
        return false;
    t.conferma();
    return true;
}

void frmPNDettFat::rilasciaDopoRifiuto(ComLock &blocchi)
{
    // Undone with the unit, the due dates the posting wrote included: the handle reads the step
    // the row holds again, then the lines are being edited once more, while the lock is this
    // program's.
    try {
        blocchi.RileggiPasso(membri.osRecLock);
        if (!blocchi.NonPiuTenuto(membri.osRecLock))
            PassoBlocco(blocchi, membri.osRecLock, "1");
    } catch (const ErroreVb &) { }
}

bool frmPNDettFat::Contabilizza(
    SinkMessaggi &msg, ComLock &blocchi, bool pbCreaScad, int16_t anno, int32_t numReg)
{
    const Utilita &u = ggUtil();
    // The withholding registration, the posting and the staged due-date payments are written
    // together or not at all; the registration goes first, so that the invoice's due dates are
    // net of it.
    Transazione t(ctx_.Db(), ctx_.gsConnessione);
    if (membri.obInIns && membri.oiRitAccFornAutom == ritacc::Registrazione) {
        RegistrazioneRitenuta r;
        registrazioneRitenuta(r);
        if (!CreaRitAccMov(ctx_, msg, r))
            return false;
    }
    if (AggMovDaApp(ctx_, msg, blocchi, anno, numReg, membri.osFilePNTest, membri.osFilePNDetApp,
            membri.osFilePNIvaApp, pbCreaScad, membri.osRecLock, true, membri.osTipoArcPn)
        != 0)
        return false;
    if (membri.obGestScad) {
        PassoBlocco(blocchi, membri.osRecLock, "5");
        if (!AggPagScadDaApp(ctx_, msg, u.CIntero(membri.osAnno), numReg, u.CData(txt(130)->text()),
                membri.osFilePNScad, membri.osFilePNPagScadApp, membri.osMoneta, membri.osMonOper))
            return false;
    }
    t.conferma();
    return true;
}

void frmPNDettFat::CreaCollegateDopoSalvataggio(int16_t anno, int32_t numReg)
{
    EsitoCollegate rev;
    if (const DescrittoreArchivio *arc = ArchivioDi(membri.osTipoArcPn))
        rev = CreaCollegateCommit(gContesto(), MessaggiProgramma(), mpBlocchi ? *mpBlocchi : ggComLock(),
            *arc, anno, numReg,
            { membri.obIntraCee, UgualeRidotto(membri.osImportNoCee, "S"), membri.obRevCharge });
    if (!mbIncAutom)
        return;
    const Utilita &u = ggUtil();
    RegistrazioneIncasso r = mIncasso.Registrazione(membri, anno, numReg);
    r.totImpostaMon = u.CValuta(lab(210)->text());
    r.totImpostaNDMon = u.CValuta(lab(220)->text());
    r.totImposta = u.CValuta(lab(250)->text());
    r.totImpostaND = u.CValuta(lab(260)->text());
    r.muRevImpostaMon = rev.muRevImpostaMon;
    r.muRevImpostaNDMon = rev.muRevImpostaNDMon;
    r.muRevImposta = rev.muRevImposta;
    r.muRevImpostaND = rev.muRevImpostaND;
    if (!IncassaOScadenze(ctx_, MessaggiProgramma(), r))
        mbIncAutom = false;
}

bool frmPNDettFat::AnnullaDettagli()
{
    // An existing entry whose lines were all deleted may still be left: only the working copy
    // goes, the posted entry stays as it was.
    mbSalvaInUscita = true;
    // Never without the operator's yes, however the window is being closed.
    if (ogLinPag
        && !ConfermaUscitaSenzaSalvare(
            membri.obInIns && AvvisoProtocolloPerso ? AvvisoProtocolloPerso() : QString()))
        return false;
    // The entry's own key: the line fields that show it are empty once its last line is gone.
    scartaCopiaDiLavoro();
    mbRigheModif = false;
    return true;
}

void frmPNDettFat::scartaCopiaDiLavoro()
{
    const RigheMovimento mov = movimento();
    const int16_t anno = mov.anno;
    const int32_t numReg = mov.numReg;
    CancellaCopiaDiLavoro(ctx_, MessaggiProgramma(), moduloBlocchi(), membri.osRecLock, anno, numReg,
        { membri.osFilePNDetApp, membri.osFilePNIvaApp, membri.obGestScad ? membri.osFilePNScad : QString(),
            membri.obGestScad ? membri.osFilePNPagScadApp : QString() });
}

void frmPNDettFat::scartaDopoCaricamentoFallito()
{
    // The working copy goes if the server lets it. Otherwise nothing is lost: the header takes a
    // new entry back whole, and the next load of an entry replaces its working copy. The operator
    // was told why the lines did not open.
    try {
        DbConn::Operazione operazione(ctx_.Db());
        scartaCopiaDiLavoro();
    } catch (const ErroreVb &) { }
    ogLinPag.reset();
    mbRigheModif = false;
}

void frmPNDettFat::DopoIncAutom()
{
    mIncasso.DopoIncAutom(*this, oiInDett);
}

} // namespace pn
