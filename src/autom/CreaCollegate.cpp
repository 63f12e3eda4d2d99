#include "autom/CreaCollegate.h"

#include "store/CopieLavoro.h"
#include "store/RigheAutomatiche.h"

#include "autom/CopiaRigheAcquisto.h"
#include "autom/NumProtCollegate.h"
#include "autom/RigheCollegate.h"
#include "autom/RigheIvaCollegate.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/SalvatoNonAggiornato.h"
#include "platform/db/Transazioni.h"
#include "platform/db/UnitaIndivisa.h"
#include "platform/db/ValoriLetti.h"
#include "platform/host/MenuClient.h"
#include "platform/util/Utilita.h"
#include "regole/ArrotondamentoIva.h"
#include "store/Archivi.h"
#include "store/ComLock.h"
#include "store/ContabMovPn.h"
#include "store/ContabScadenze.h"
#include "store/OperazioniRigheApp.h"
#include "store/UpdateNoKeyDoppia.h"

#include <QSqlQuery>

#include <algorithm>
#include <exception>

namespace pn {

namespace {

// The row of a causal that the procedure reads.
struct Causale
{
    QString tipoReg, prefisso, ivaGruppo, ivaMastro, ivaConto, coPartGruppo, coPartMastro, coPartConto,
        tipoCausale, causConcatenata, partGruppo, partMastro, partConto;
};

// The chart's rows the chained causal leads to: the linked customer's, with its revenue account,
// and the kinds of that account and of the causal's own revenue account, each where it is.
struct ContiLetti
{
    bool cliente = false, ricavo = false, coPart = false;
    QVariant gruppoContr, mastroContr, contoContr, tipoRicavo, tipoCoPart;
};

// The chained causal, whether the causal that closes it exists, the accounts it leads to and the
// purchase's line 1 (the document total, as posted), in one read.
struct CausaliLette
{
    std::optional<Causale> concatenata;
    ContiLetti conti; // of the chained causal
    bool chiusura = false;
    // What the posting reads of the chained causal and of the one that closes it.
    CausaleContab contabConcatenata, contabChiusura;
    bool riga1 = false;
    QVariant totaleMon, totale;
};

// The linked customer is the purchase's (`cliente`) or, when that is empty, the chained causal's;
// the purchase is entry `numReg` of year `anno` in the lines table `righe`.
CausaliLette LeggiCausali(const Contesto &ctx, const QString &codice, const ContoCollegato &cliente,
    const QString &righe, int16_t anno, int32_t numReg)
{
    // The codes bound, the statement kept: every purchase reads the same few texts, planned once.
    const QString p = ctx.Db().dialetto(ctx.gsConnessione).Segnaposto(TipoCampo::Testo, true);
    // A code of the causal compared as a bound one is, trimmed.
    const auto colonna = [&p](const char *nome) {
        QString t = p;
        return t.replace(u'?', QStringLiteral("TRIM(Ca.") + QLatin1String(nome) + u')');
    };
    const bool dellAcquisto = !cliente.vuoto();
    QVariantList valori;
    if (dellAcquisto)
        valori << cliente.gruppo << cliente.mastro << cliente.conto;
    valori << qlonglong(anno) << qlonglong(numReg) << codice << codice;
    Lettura q = ctx.Db().Leggi(ctx.gsConnessione,
        QStringLiteral(
            "SELECT Ca.Causale, %9, Ca.Prefisso, Ca.IvaGruppo, Ca.IvaMastro, Ca.IvaConto, "
            "Ca.CoPartGruppo, Ca.CoPartMastro, Ca.CoPartConto, Ca.PartGruppo, Ca.PartMastro, Ca.PartConto, "
            "C.Gruppo, C.GruppoContr, "
            "C.MastroContr, C.ContoContr, R.Gruppo, R.Tipo, K.Gruppo, K.Tipo, T.RigReg, "
            "T.ImportoMon, T.Importo FROM Causali Ca LEFT JOIN PianoConti C ON C.Gruppo = %2 AND "
            "C.Mastro = %3 AND C.Conto = %4 LEFT JOIN PianoConti R ON R.Gruppo = C.GruppoContr AND "
            "R.Mastro = C.MastroContr AND R.Conto = C.ContoContr LEFT JOIN PianoConti K ON "
            "K.Gruppo = %5 AND K.Mastro = %6 AND K.Conto = %7 LEFT JOIN %8 T ON T.Anno = ? AND "
            "T.NumReg = ? AND T.RigReg = 1 WHERE Ca.Causale = %1 OR Ca.Causale = (SELECT "
            "CausConcatenata FROM Causali WHERE Causale = %1)")
            .arg(p, dellAcquisto ? p : colonna("PartGruppo"), dellAcquisto ? p : colonna("PartMastro"),
                dellAcquisto ? p : colonna("PartConto"), colonna("CoPartGruppo"), colonna("CoPartMastro"),
                colonna("CoPartConto"), righe, ColonneCausaleContab(QStringLiteral("Ca"))),
        valori);
    CausaliLette lette;
    std::vector<std::pair<QString, CausaleContab>> causali;
    while (q.next()) {
        const auto t = [&q](int i) { return q.value(i).toString().trimmed(); };
        // The code and the fields the posting reads first: the closing causal's row needs no more.
        causali.emplace_back(t(0), LeggiCausaleContab(q, 1));
        if (UgualeTesto(t(0), codice.trimmed())) {
            lette.concatenata = Causale { t(2), t(10), t(11), t(12), t(13), t(14), t(15), t(16), t(1), t(9),
                t(17), t(18), t(19) };
            lette.contabConcatenata = causali.back().second;
            lette.conti = { !q.isNull(20), !q.isNull(24), !q.isNull(26), q.value(21), q.value(22),
                q.value(23), q.value(25), q.value(27) };
            lette.riga1 = !q.isNull(28);
            lette.totaleMon = q.value(29);
            lette.totale = q.value(30);
        }
    }
    if (lette.concatenata)
        for (const auto &[c, contab] : causali)
            if (UgualeTesto(c, lette.concatenata->causConcatenata)) {
                lette.chiusura = true;
                lette.contabChiusura = contab;
            }
    return lette;
}

QString Parametro(const Contesto &ctx, const QString &nome)
{
    return ctx.Host().LeggiParMenu(nome, QString()).toString().trimmed();
}

// A failure that ends the procedure after its reason has been shown.
struct Interrotta
{
    // It does not depend on where the registration is written (the protocol numbering): the
    // working copy would only repeat it, with its question and the program it asks the host to
    // start.
    bool ovunque = false;
};

// What the checks establish before anything is written.
struct Preparazione
{
    int16_t anno = 0;
    QDate dataReg;
    QString segno, opposto; // main and opposite side of the companions
    bool notaCredito = false;
    Causale causale; // the chained causal
    QString causaleChiusura; // of the closing registration
    bool chiusuraEsiste = false; // that causal is in the table
    // What the posting reads of the integration's causal and of the closing registration's.
    CausaleContab contabIntegrazione, contabChiusura;
    QString prefisso;
    ContoCollegato contoIva, ricavo;
    // The purchase's line 1, read with the causals: whether it is there, and its amounts.
    bool riga1 = false;
    QVariant totaleMon, totale;
    // Ricavo: one revenue line per code; Copia: the purchase's VAT lines copied; SoloChiusura: no
    // integration registration, the closing one on the purchase lines' accounts.
    enum class Modo { Ricavo, Copia, SoloChiusura } modo = Modo::Ricavo;
};

// The amounts a pair of registrations carries, in the entry's and the management currency.
struct Importo2
{
    Valuta mon, ditta;
    Importo2 &operator+=(const Importo2 &o)
    {
        mon += o.mon;
        ditta += o.ditta;
        return *this;
    }
};

class Procedura
{
public:
    Procedura(Contesto &ctx, SinkMessaggi &msg, ComLock &lock, const AcquistoCollegate &acq,
        const TipoCollegata &tipo)
        : avvisi_(msg)
        , ctx_(ctx)
        , msg_(avvisi_)
        , lock_(lock)
        , acq_(acq)
        , tipo_(tipo)
        , a_(*acq.archivio)
        , lav_ { ctx, avvisi_, acq, {} }
    { }

    EsitoCollegate esegui(const std::optional<IntegrazioneEsistente> &esistente)
    {
        MessaggiBlocchiA messaggiBlocchi(lock_, avvisi_);
        try {
            prepara();
            // Nothing takes part: no registration, no protocol number.
            if (!totali())
                return es_;
            QString preProt;
            int32_t numProt = 0;
            if (esistente) {
                es_.integrazione = true;
                es_.numRegIntegrazione = esistente->numReg;
                preProt = esistente->preProt;
                numProt = esistente->numProt;
            } else if (p_.modo != Preparazione::Modo::SoloChiusura) {
                integrazione();
                preProt = p_.prefisso;
                numProt = es_.numProt;
            }
            chiusura(preProt, numProt);
        } catch (const Interrotta &) {
        } catch (const ErroreVb &e) {
            // The unit of work has been rolled back on the way here; the lock taken inside it went
            // with it, and its handle is released too.
            if (!handle_.isEmpty())
                lock_.SbloccaRecord(handle_, true);
            if (EsitoConfermaIncerto(e))
                MostraMessaggio(msg_, testoConfermaIncerta());
            else
                MostraErrore(msg_, e, tipo_.prefissoErrore + u'\n', u'\n' + coda());
        }
        // Every unit of work is over: what went wrong is told now.
        avvisi_.Rilascia();
        return es_;
    }

private:
    using Modo = Preparazione::Modo;

    // What follows the reason of a failure: the registrations can be created later.
    QString coda() const
    {
        return TestoImpossibileCreare + u'\n' + TestoComandoCrea(es_.integrazione, es_.numRegIntegrazione);
    }

    [[noreturn]] void interrompi(const QString &motivo, bool ovunque = false)
    {
        MostraMessaggio(msg_, motivo + u'\n' + coda());
        throw Interrotta { ovunque };
    }

    // The commit of the registration being written lost its answer with the link: it may be in
    // the books, so it is written no more; the command of the purchase's header finds what is
    // there and makes only what is missing.
    QString testoConfermaIncerta() const
    {
        return FraseConfermaIncerta(QStringLiteral("la registrazione %1 n. %2")
                                        .arg(inCorso_.integrazione ? QStringLiteral("di integrazione")
                                                                   : QStringLiteral("di chiusura"))
                                        .arg(inCorso_.numReg))
            + QStringLiteral("\nAppena il server risponde, il comando \"") + ComandoCreaCollegate
            + QStringLiteral("\" della testata dell'acquisto crea i movimenti automatici che mancano, senza "
                             "ripetere quelli già salvati");
    }

    // A failure told in its own words alone.
    [[noreturn]] void interrompiSolo(const QString &motivo)
    {
        MostraMessaggio(msg_, motivo);
        throw Interrotta {};
    }

    bool misto() const { return tipo_.misto && tipo_.misto(acq_); }

    void prepara()
    {
        p_.anno = acq_.anno;
        p_.dataReg = acq_.dataReg.isValid() ? acq_.dataReg : DataVuota;
        p_.notaCredito = !UgualeTesto(acq_.segnoPrinc.trimmed(), "A");
        p_.segno = p_.notaCredito ? QStringLiteral("A") : QStringLiteral("D");
        p_.opposto = InvertiSegno(p_.segno);

        ContoCollegato cli { acq_.gruppoCFColl.trimmed(), acq_.mastroCFColl.trimmed(),
            acq_.contoCFColl.trimmed() };
        const CausaliLette lette
            = LeggiCausali(ctx_, acq_.causConcatenata, cli, a_.righe, acq_.anno, acq_.numReg);
        p_.riga1 = lette.riga1;
        p_.totaleMon = lette.totaleMon;
        p_.totale = lette.totale;
        const std::optional<Causale> &c = lette.concatenata;
        if (!c)
            interrompi(tipo_.causaleNonValida);
        p_.causale = *c;
        p_.causaleChiusura = c->causConcatenata;
        p_.chiusuraEsiste = lette.chiusura;
        p_.contabIntegrazione = lette.contabConcatenata;
        p_.contabChiusura = lette.contabChiusura;
        p_.prefisso
            = c->prefisso.isEmpty() ? Parametro(ctx_, QStringLiteral("Ditta.RegIvaVen")) : c->prefisso;
        p_.contoIva = { c->ivaGruppo, c->ivaMastro, c->ivaConto };
        if (p_.contoIva.gruppo.isEmpty() || p_.contoIva.mastro.isEmpty() || p_.contoIva.conto.isEmpty()) {
            p_.contoIva = { Parametro(ctx_, tipo_.contoIva.value(0)),
                Parametro(ctx_, tipo_.contoIva.value(1)), Parametro(ctx_, tipo_.contoIva.value(2)) };
            if (p_.contoIva.gruppo.isEmpty() && !tipo_.contoIvaRiserva.isEmpty())
                p_.contoIva = { Parametro(ctx_, tipo_.contoIvaRiserva.value(0)),
                    Parametro(ctx_, tipo_.contoIvaRiserva.value(1)),
                    Parametro(ctx_, tipo_.contoIvaRiserva.value(2)) };
        }

        if (cli.vuoto())
            cli = { c->partGruppo, c->partMastro, c->partConto };
        lav_.cliColl = cli;

        if (tipo_.integrazioneSoloVendite && !UgualeTesto(c->tipoCausale, "V")) {
            // The closing registration alone, under the chained causal itself.
            p_.modo = Modo::SoloChiusura;
            p_.causaleChiusura = acq_.causConcatenata;
            p_.contabChiusura = lette.contabConcatenata;
            return;
        }
        if (cli.vuoto())
            interrompi(tipo_.mancaCliente);

        // The customer's row, with the kind of either revenue account, which its lines need next,
        // read with the causals.
        const ContoCollegato coPart { c->coPartGruppo, c->coPartMastro, c->coPartConto };
        const ContiLetti &conti = lette.conti;
        if (!conti.cliente)
            interrompi(tipo_.clienteInesistente);
        if (tipo_.ricavoDalCliente)
            p_.ricavo = { conti.gruppoContr.toString().trimmed(), conti.mastroContr.toString().trimmed(),
                conti.contoContr.toString().trimmed() };
        bool delCliente = true;
        if (p_.ricavo.vuoto()) {
            p_.ricavo = coPart;
            delCliente = false;
        }
        // An account the join did not find is looked up by its lines as before.
        if (delCliente ? conti.ricavo : conti.coPart)
            RicordaTipoConto(lav_, p_.ricavo, (delCliente ? conti.tipoRicavo : conti.tipoCoPart).toString());
        if (p_.ricavo.vuoto()) {
            if (!tipo_.copiaSenzaRicavo)
                interrompi(tipo_.mancaRicavo);
            p_.modo = Modo::Copia;
        }
    }

    // The tax of a code as the invoice's totals count it: the lines' own when the code is forced
    // or the VAT rows go per line, else the tax recomputed on the code's taxable.
    Importo2 impostaCodice(const scIvaApp &rec) const
    {
        if (UgualeTesto(rec.osForzatura, "S") || RigheIvaPerRiga(acq_, acq_.mov.osTipoCausale))
            return { rec.ouImpostaTotRigheMon, rec.ouImpostaTotRighe };
        return { rec.ouImpostaMon, rec.ouImposta };
    }

    // The customer, tax and non-deductible totals of the registrations, and the purchase lines to
    // copy. False when no code and no line takes part.
    bool totali()
    {
        const bool copia = p_.modo != Modo::Ricavo;
        if (copia) {
            righeCopia_ = LeggiRigheAcquisto(ctx_, a_, acq_.anno, acq_.numReg,
                { tipo_.copiaRiepilogata || p_.modo == Modo::SoloChiusura, misto() });
            if (righeCopia_.empty())
                return false;
        } else if (std::none_of(acq_.riepIva.begin(), acq_.riepIva.end(),
                       [this](const scIvaApp &r) { return incluso(r); })) {
            return false;
        }

        if (p_.modo == Modo::SoloChiusura) {
            for (const RigaAcquisto &r : righeCopia_)
                cliente_ += { r.importoMon, r.importo };
        } else if (p_.modo == Modo::Copia && tipo_.copiaRiepilogata) {
            totaliRiepilogoCopia();
        } else if (misto()) {
            totaliMisti(copia);
        } else {
            cliente_ = leggiTotaleDocumento();
            imposta_ = { acq_.totImpostaMon, acq_.totImposta };
            if (tipo_.indetrNeiRicavi)
                indetr_ = { acq_.totIndetrMon, acq_.totIndetr };
        }
        return true;
    }

    // The totals of the summary of the copied lines, which becomes the registration's own.
    void totaliRiepilogoCopia()
    {
        riepCopia_ = RiepilogoRigheAcquisto(ctx_, msg_, acq_.mov, righeCopia_);
        lav_.riepilogo = &riepCopia_;
        for (const scIvaApp &r : riepCopia_) {
            cliente_ += { r.ouImponibileMon + r.ouImpostaMon, r.ouImponibileRighe + r.ouImposta };
            imposta_ += { r.ouImpostaMon, r.ouImposta };
        }
        // The copied lines keep their non-deductible tax in their amounts: the VAT account takes
        // exactly that off the tax.
        for (const RigaAcquisto &r : righeCopia_)
            indetr_ += { r.indetrMon, r.indetr };
    }

    // The totals of the codes taken. The customer is what the other lines of the registration
    // carry: the taxable of those codes (or of the lines copied) and their tax.
    void totaliMisti(bool copia)
    {
        for (const scIvaApp &r : acq_.riepIva)
            if (incluso(r))
                imposta_ += impostaCodice(r);
        cliente_ = imposta_;
        if (copia)
            for (const RigaAcquisto &r : righeCopia_)
                cliente_ += { r.importoMon - r.indetrMon, r.importo - r.indetr };
        else
            for (const scIvaApp &r : acq_.riepIva)
                if (incluso(r))
                    cliente_ += { r.ouImponibileMon, r.ouImponibile };
    }

    // A new header under the next number of the year, drawn again past numbers taken meanwhile;
    // `testata_` is what it holds, as the posting reads it.
    int32_t scriviTestata(bool integrazione)
    {
        GestRecDat rs;
        const QString k = rs.ApriRecDat(ctx_.Db(), ctx_.gsConnessione, {},
            QStringLiteral("SELECT * FROM ") + a_.testata + QStringLiteral(" WHERE 1 = 0"), false,
            tiporecdat::Dynaset, opzionidb::SoloAggiunte);
        rs.NuovoRec(k);
        // The fields the posting reads, each at its place among them; those not written stay Null.
        const QStringList &campiLetti = CampiTestataContab();
        QVariantList letti(campiLetti.size());
        const auto tieni = [&](const QString &campo, const QVariant &v) {
            const qsizetype posto = campiLetti.indexOf(campo);
            if (posto >= 0)
                letti[posto] = v;
        };
        const auto scrivi = [&](const char *campo, const QVariant &v) {
            rs.ScriviCampo(k, QLatin1String(campo), v);
            tieni(QLatin1String(campo), v);
        };
        scrivi("Anno", p_.anno);
        scrivi("DataReg", p_.dataReg);
        scrivi("InValuta", acq_.inValuta);
        scrivi("Moneta", acq_.mov.osMoneta);
        scrivi("Cambio", ggUtil().CValuta(acq_.mov.osCambio).toDouble());
        // What ties it to its purchase and tells its kind, for the command that makes missing
        // companions.
        scrivi("AnnoRegOrig", acq_.anno);
        scrivi("NumRegOrig", acq_.numReg);
        scrivi("TipoCollegata", tipo_.codice);
        if (integrazione) {
            scrivi("Causale", acq_.causConcatenata);
            if (tipo_.testataIntegrazione)
                tipo_.testataIntegrazione(acq_, rs, k);
            scrivi("PreDoc", p_.prefisso);
            scrivi("NumDoc", QString::number(es_.numProt));
            scrivi("PreProt", p_.prefisso);
            scrivi("NumProt", es_.numProt);
            if (DataPresente(acq_.dataProt)) {
                scrivi("DataDoc", acq_.dataProt);
                scrivi("DataProt", acq_.dataProt);
            }
        } else {
            scrivi("Causale", p_.causaleChiusura);
            scrivi("PreDoc", QStringLiteral("."));
            scrivi("PreProt", QStringLiteral("."));
        }
        // The number is drawn by the write itself.
        const int32_t num = AggiungiNumeroSeguente(rs, k, QStringLiteral("NumReg"));
        rs.ChiudiRecDat(k);
        tieni(QStringLiteral("NumReg"), num);
        inCorso_ = { integrazione, num };
        testata_ = TestataContabDa(letti);
        testata_.causaleContab = integrazione ? p_.contabIntegrazione : p_.contabChiusura;
        return num;
    }

    // The document total of the purchase: its line 1 as posted, read with the causals.
    Importo2 leggiTotaleDocumento() const
    {
        // A missing line 1 raises "no current record", as reading it alone did.
        if (!p_.riga1)
            throw ErroreVb(errori::NessunRecordCorrente, QStringLiteral("Nessun record corrente."),
                QStringLiteral("GestRecDat"));
        return { ImportoLetto(p_.totaleMon), ImportoLetto(p_.totale) };
    }

    RigaCollegata riga(int32_t numReg, int16_t tipo, int32_t numRig, const QString &segno, Importo2 importo,
        const QString &preDoc, const QString &numDoc, const QDate &dataDoc, const QString &preProt,
        int32_t numProt) const
    {
        RigaCollegata r;
        r.piAnno = p_.anno;
        r.plNumReg = numReg;
        r.piTipoRec = tipo;
        r.plNumRig = numRig;
        r.psSegno = segno;
        r.pdImportoMon = importo.mon;
        r.pdImporto = importo.ditta;
        r.psPreDoc = preDoc;
        r.psNumDoc = numDoc;
        r.psDataDoc = dataDoc;
        r.psPreProt = preProt;
        r.plNumProt = numProt;
        return r;
    }

    bool incluso(const scIvaApp &rec) const
    {
        if (misto() && !UgualeTesto(rec.osRevCharge.trimmed(), "S"))
            return false;
        return !tipo_.codiceIncluso || tipo_.codiceIncluso(acq_, rec);
    }

    // The lock of the registration whose header was just written, taken in its unit of work before
    // any line or VAT row of it: only its holder writes them. Refused (another program holds the
    // number), the unit is undone with nothing written and the operator reads `motivo`; the refused
    // lock belongs to its holder, so only the handle is let go.
    void bloccaONulla(int32_t numReg, const QString &motivo)
    {
        if (BloccaNuovoMov(lock_, a_.tipoGestione, p_.anno, numReg, handle_))
            return;
        lock_.SbloccaRecord(handle_, true);
        interrompiSolo(motivo);
    }

    // Posted without due dates inside the registration's unit of work, under a savepoint of its
    // own: a posting that fails is undone alone, and the registration is committed all the same,
    // with its working rows and its lock, for the recovery of interrupted entries. The lock goes
    // only with a successful posting, in its unit. Inside that unit every failure undoes it whole.
    bool contabilizza(int32_t numReg)
    {
        Transazione posting(ctx_.Db(), ctx_.gsConnessione);
        bool ok = false;
        {
            UnitaIndivisa indivisa(ctx_.Db(), ctx_.gsConnessione);
            AgganciCommit agganci;
            agganci.dopo = [this](FaseCommit fase) {
                if (fase == FaseCommit::Contabilizzato)
                    lock_.SbloccaRecord(handle_, true);
            };
            agganci.passo3Superfluo = true;
            ok = AggMovDaApp(ctx_, msg_, lock_, p_.anno, numReg, a_.testata, a_.righeApp, a_.ivaApp, false,
                     handle_, false, a_.tipoArchivio, agganci)
                == 0;
        }
        if (ok)
            posting.conferma();
        handle_.clear();
        return ok;
    }

    // Posted where it was written, in the registration's unit of work, which gives its lock back
    // there: false, with nothing told, when the posting fails; the unit is then undone whole.
    bool contabilizzaInArchivio(int32_t numReg)
    {
        ArgContabMovPn arg = ArgMovimentoScritto(a_, p_.anno, numReg);
        ContabMovimentoScrittoInArchivio(ctx_, msg_, arg, testata_);
        if (arg.piNumErr != 0 || !arg.psMsg.isEmpty())
            return false;
        lock_.SbloccaRecord(handle_, true);
        handle_.clear();
        return true;
    }

    // A registration is first written straight into the archive and posted there (`scrivi` with
    // the lines and VAT rows going to the archive's own tables), which leaves no working rows to
    // write, read back, move and delete. Whatever fails there undoes that unit of work whole and
    // forgets its notices: the registration is then written again through the working copy, as
    // the caller does next, where a posting that fails is undone alone and the registration
    // stays, with its working rows and its lock, for the recovery of interrupted entries, and
    // every reason is told. Not so a failure of the protocol numbering, which the working copy
    // would repeat, nor a commit whose answer was lost with the link: either is raised again, told,
    // and ends the procedure. True when the registration was committed posted.
    bool tentaInArchivio(bool (Procedura::*scrivi)())
    {
        const size_t avvisi = avvisi_.Tenuti();
        const EsitoCollegate prima = es_;
        lav_.inArchivio = true;
        bool fatto = false;
        std::exception_ptr fine; // what ends the procedure here
        try {
            fatto = (this->*scrivi)();
        } catch (const Interrotta &i) {
            if (i.ovunque)
                fine = std::current_exception();
        } catch (const ErroreVb &e) {
            if (EsitoConfermaIncerto(e))
                fine = std::current_exception();
        }
        lav_.inArchivio = false;
        if (!fatto) {
            // The unit of work has been rolled back on the way here, with the lock taken in it.
            if (!handle_.isEmpty())
                lock_.SbloccaRecord(handle_, true);
            handle_.clear();
            if (fine)
                std::rethrow_exception(fine);
            avvisi_.Scarta(avvisi);
            es_ = prima;
        }
        return fatto;
    }

    // One revenue line per code taken, on the revenue account. True when a code carries a
    // non-deductible share.
    bool righeRicavo(GestRecDat &rs, const QString &k, int32_t num, int32_t &numRig, const QString &numDoc,
        int32_t numProt)
    {
        bool indetraibili = false;
        for (const scIvaApp &rec : acq_.riepIva) {
            if (!incluso(rec))
                continue;
            RigaCollegata r = riga(num, tiporigacoll::RicavoConIva, numRig, p_.opposto,
                { rec.ouImponibileMon, rec.ouImponibile }, p_.prefisso, numDoc, acq_.dataProt, p_.prefisso,
                numProt);
            r.pbConIva = true;
            r.psIva = rec.osIva;
            if (tipo_.sostituisceCodici && rec.odPercNonDetr > 0) {
                bool indetr = true;
                r.psIva = LeggiIvaSostIndetr(ctx_, msg_, rec.osIva, indetr);
            }
            ricavoSenzaCodice_ = ricavoSenzaCodice_ || r.psIva.trimmed().isEmpty();
            indetraibili = indetraibili || rec.odPercNonDetr > 0;
            // The non-deductible tax goes only with the code it belongs to.
            if (tipo_.indetrSuRicavi && r.psIva.compare(rec.osIva, Qt::CaseInsensitive) == 0) {
                r.pdImpostaIndetrMon = rec.ouImpostaNDMon;
                r.pdImpostaIndetr = rec.ouImpostaND;
            }
            r.pdImpostaMon = rec.ouImpostaMon;
            r.pdImposta = rec.ouImposta;
            r.psForzatura = rec.osForzatura;
            r.psCoPartGruppo = p_.ricavo.gruppo;
            r.psCoPartMastro = p_.ricavo.mastro;
            r.psCoPartConto = p_.ricavo.conto;
            tipo_.righeDett(lav_, rs, k, r);
            ++numRig;
        }
        return indetraibili;
    }

    // The purchase's VAT lines, in line order, as lines of the registration on the opposite side,
    // with its document data and without black-list data. Their amounts lose the non-deductible
    // tax that posting folded into them, so that they stand at their taxable as the customer line
    // counts them; a partly non-deductible code may go under its replacement code.
    void copiaRighe(GestRecDat &rs, const QString &k, int32_t num, int32_t &numRig, const QString &numDoc,
        int32_t numProt)
    {
        const Utilita &u = ggUtil();
        // The source is opened on the same manager: a row is copied between two of its recordsets.
        GestRecDat &src = rs;
        const QString ks = src.ApriRecDat(ctx_.Db(), ctx_.gsConnessione, {},
            SqlRigheAcquisto(a_, acq_.anno, acq_.numReg, { tipo_.copiaRiepilogata, misto() }, false), false,
            tiporecdat::Snapshot);
        while (!src.RecDatVuoto(ks) && !src.FineRecDat(ks)) {
            const int32_t errore = src.CopiaRec(ks, k);
            if (errore != 0)
                throw ErroreVb(errore,
                    QStringLiteral("Copia della riga ")
                        + src.LeggiCampo(ks, QStringLiteral("RigReg")).toString()
                        + QStringLiteral(" dell'acquisto non riuscita"),
                    QStringLiteral("CopiaRighe"));
            rs.ScriviCampo(k, QStringLiteral("Anno"), p_.anno);
            rs.ScriviCampo(k, QStringLiteral("NumReg"), num);
            rs.ScriviCampo(k, QStringLiteral("RigReg"), numRig);
            rs.ScriviCampo(k, QStringLiteral("RigLiv"), numRig);
            rs.ScriviCampo(k, QStringLiteral("PreDoc"), p_.prefisso);
            rs.ScriviCampo(k, QStringLiteral("NumDoc"), numDoc);
            rs.ScriviCampo(k, QStringLiteral("PreProt"), p_.prefisso);
            rs.ScriviCampo(k, QStringLiteral("NumProt"), numProt);
            const QVariant data = DataPresente(acq_.dataProt) ? QVariant(acq_.dataProt) : QVariant();
            rs.ScriviCampo(k, QStringLiteral("DataDoc"), data);
            rs.ScriviCampo(k, QStringLiteral("DataProt"), data);
            rs.ScriviCampo(k, QStringLiteral("DareAvere"),
                InvertiSegno(src.LeggiCampo(ks, QStringLiteral("DareAvere")).toString().trimmed()));
            for (const char *c : { "BlackList", "GruppoBlackList", "MastroBlackList", "ContoBlackList" })
                rs.ScriviCampo(k, QLatin1String(c), QString());

            const Valuta indetrMon = u.CValuta(src.LeggiCampo(ks, QStringLiteral("ImpostaIndetrMon")));
            const Valuta indetr = u.CValuta(src.LeggiCampo(ks, QStringLiteral("ImpostaIndetr")));
            rs.ScriviCampo(k, QStringLiteral("ImportoMon"),
                QVariant::fromValue(u.CValuta(src.LeggiCampo(ks, QStringLiteral("ImportoMon"))) - indetrMon));
            rs.ScriviCampo(k, QStringLiteral("Importo"),
                QVariant::fromValue(u.CValuta(src.LeggiCampo(ks, QStringLiteral("Importo"))) - indetr));
            if (tipo_.sostituisceCodici && indetr > Valuta()) {
                const QString iva = src.LeggiCampo(ks, QStringLiteral("Iva")).toString();
                bool flag = true;
                const QString sost = LeggiIvaSostIndetr(ctx_, msg_, iva, flag);
                if (sost.compare(iva, Qt::CaseInsensitive) != 0) {
                    rs.ScriviCampo(k, QStringLiteral("Iva"), sost);
                    rs.ScriviCampo(k, QStringLiteral("ImpostaIndetr"), QVariant::fromValue(Valuta()));
                    rs.ScriviCampo(k, QStringLiteral("ImpostaIndetrMon"), QVariant::fromValue(Valuta()));
                }
            }
            rs.AggiornaRec(k);
            src.ProssimoRec(ks);
            ++numRig;
        }
        src.ChiudiRecDat(ks);
    }

    void integrazione()
    {
        if (!tentaInArchivio(&Procedura::scriviIntegrazione))
            scriviIntegrazione();
    }

    // The integration registration in its unit of work, into the tables `lav_` names. False when,
    // written into the archive, its posting failed: the unit is undone.
    bool scriviIntegrazione()
    {
        const Utilita &u = ggUtil();
        int32_t num = 0;
        bool contabilizzata = false;
        {
            Transazione t(ctx_.Db(), ctx_.gsConnessione);
            // Every failure of the writing rolls the registration back whole.
            std::optional<UnitaIndivisa> indivisa(std::in_place, ctx_.Db(), ctx_.gsConnessione);
            QString motivo;
            int32_t numProt = 0;
            if (!LeggiNumProt(ctx_, msg_, a_.tipoArchivio, numProt, p_.causale.tipoReg, p_.prefisso,
                    p_.dataReg, DataPresente(acq_.dataProt) ? acq_.dataProt : DataVuota, p_.segno, motivo))
                interrompi(QStringLiteral("Errore nell'aggiornamento dei numeratori")
                        + (motivo.isEmpty() ? QString() : u'\n' + motivo),
                    true);
            es_.numProt = numProt;
            num = scriviTestata(true);
            bloccaONulla(num, tipo_.nonRiuscita);

            const QString numDoc = QString::number(numProt);
            GestRecDat rs;
            const QString k = rs.ApriRecDat(ctx_.Db(), ctx_.gsConnessione, {},
                QStringLiteral("SELECT * FROM ") + lav_.tabellaRighe() + QStringLiteral(" WHERE 1 = 0"),
                false, tiporecdat::Dynaset, opzionidb::SoloAggiunte);
            tipo_.righeDett(lav_, rs, k,
                riga(num, tiporigacoll::Cliente, 1, p_.segno, cliente_, p_.prefisso, numDoc, acq_.dataProt,
                    p_.prefisso, numProt));
            int32_t numRig = 2;
            bool riporta = false; // the non-deductible tax goes back into the lines' amounts
            if (p_.modo == Modo::Copia) {
                copiaRighe(rs, k, num, numRig, numDoc, numProt);
                riporta = tipo_.indetrNeiRicavi;
            } else {
                riporta = righeRicavo(rs, k, num, numRig, numDoc, numProt) && tipo_.indetrNeiRicavi;
            }
            rs.ChiudiRecDat(k);

            if (!tipo_.righeIva(lav_, p_.anno, num, p_.notaCredito, p_.causale.tipoCausale))
                interrompi(tipo_.righeIvaNonScritte);
            if (riporta)
                AggImpIndetr(ctx_, p_.anno, num, lav_.tabellaRighe(), QStringLiteral("+"));

            // The VAT account carries the tax less what the revenue lines keep of it, so that the
            // registration balances whatever share of the tax is non-deductible.
            const bool ditta = ImportiInMonetaDitta(lav_);
            int32_t rigaIva = numRig;
            const QVariant dataProt = DataPresente(acq_.dataProt) ? QVariant(acq_.dataProt) : QVariant();
            const DocumentoRiga documento { p_.prefisso, numProt, dataProt, p_.prefisso, numDoc, dataProt };
            if (!CreaRigaForzIva(ctx_, msg_, p_.anno, num, lav_.tabellaRighe(), rigaIva, documento,
                    p_.contoIva.gruppo, p_.contoIva.mastro, p_.contoIva.conto, p_.opposto,
                    ditta ? imposta_.ditta : imposta_.mon, imposta_.ditta,
                    ditta ? indetr_.ditta : indetr_.mon, indetr_.ditta,
                    u.CValuta(acq_.mov.osCambio).toDouble()))
                interrompiSolo(tipo_.rigaIvaNonScritta);
            if (tipo_.impostaPerCassa) {
                es_.muRevImposta = imposta_.ditta;
                es_.muRevImpostaMon = imposta_.mon;
                es_.muRevImpostaND = es_.muRevImpostaNDMon = Valuta();
            }

            AggCPartitaIva(ctx_, p_.anno, num, lav_.tabellaRighe(), QStringLiteral("3"),
                lav_.cliColl.gruppo + u'-' + lav_.cliColl.mastro + u'-' + lav_.cliColl.conto);
            // Every revenue line carries its code and the VAT account's line is automatic: no line
            // from 2 on gives or takes a counter-account by its side, as a read of the lines just
            // written would only confirm.
            if (p_.modo != Modo::Ricavo || ricavoSenzaCodice_)
                AggContropartite(ctx_, p_.anno, num, lav_.tabellaRighe(), 2, true, true);

            if (!posta(indivisa, num, contabilizzata))
                return false;
            t.conferma();
        }
        es_.integrazione = true;
        es_.numRegIntegrazione = num;
        es_.contabIntegrazione = contabilizzata;
        return true;
    }

    // The posting of a registration written in its unit: in the archive, where every failure
    // undoes the unit whole (false); through the working copy, where it is undone alone.
    bool posta(std::optional<UnitaIndivisa> &indivisa, int32_t num, bool &contabilizzata)
    {
        if (lav_.inArchivio)
            return contabilizzata = contabilizzaInArchivio(num);
        indivisa.reset();
        contabilizzata = contabilizza(num);
        return true;
    }

    void chiusura(const QString &preProt, int32_t numProt)
    {
        // Without an integration registration the chained causal itself closes, as checked; the
        // closing causal was looked up with the chained one.
        if (p_.modo != Modo::SoloChiusura && !p_.chiusuraEsiste)
            interrompi(tipo_.causaleNonValida);
        preProtChiusura_ = preProt;
        numProtChiusura_ = numProt;
        if (!tentaInArchivio(&Procedura::scriviChiusura))
            scriviChiusura();
    }

    // The closing registration in its unit of work, as scriviIntegrazione writes its own.
    bool scriviChiusura()
    {
        const QString &preProt = preProtChiusura_;
        const int32_t numProt = numProtChiusura_;
        bool contabilizzata = false;
        int32_t num = 0;
        {
            Transazione t(ctx_.Db(), ctx_.gsConnessione);
            std::optional<UnitaIndivisa> indivisa(std::in_place, ctx_.Db(), ctx_.gsConnessione);
            num = scriviTestata(false);
            bloccaONulla(
                num, tipo_.nonRiuscitaChiusura.isEmpty() ? tipo_.nonRiuscita : tipo_.nonRiuscitaChiusura);
            const QString numDoc = QString::number(numProt);
            const QDate data = acq_.dataProt;
            GestRecDat rs;
            const QString k = rs.ApriRecDat(ctx_.Db(), ctx_.gsConnessione, {},
                QStringLiteral("SELECT * FROM ") + lav_.tabellaRighe() + QStringLiteral(" WHERE 1 = 0"),
                false, tiporecdat::Dynaset, opzionidb::SoloAggiunte);
            // The supplier: the tax charged, or in the other modes the amount the other side holds.
            const Importo2 fornitore = p_.modo == Modo::Ricavo ? imposta_ : cliente_;
            tipo_.righeDett(lav_, rs, k,
                riga(num, tiporigacoll::Fornitore, 1, p_.segno, fornitore, acq_.preDoc, acq_.numDoc,
                    acq_.dataDoc, acq_.preProt, ggUtil().CLungo(acq_.numProt)));
            int32_t numRig = 2;
            int32_t righeRicavo = 0;
            if (p_.modo == Modo::Ricavo) {
                for (const scIvaApp &rec : acq_.riepIva) {
                    if (!incluso(rec))
                        continue;
                    RigaCollegata r = riga(num, tiporigacoll::Ricavo, numRig, p_.segno,
                        { rec.ouImponibileMon, rec.ouImponibile }, preProt, numDoc, data, preProt, numProt);
                    r.psCoPartGruppo = p_.ricavo.gruppo;
                    r.psCoPartMastro = p_.ricavo.mastro;
                    r.psCoPartConto = p_.ricavo.conto;
                    tipo_.righeDett(lav_, rs, k, r);
                    ++numRig;
                    ++righeRicavo;
                }
            }
            if (p_.modo == Modo::SoloChiusura) {
                // The purchase lines' own accounts; no protocol number was taken for them.
                for (const RigaAcquisto &ra : righeCopia_) {
                    RigaCollegata r = riga(num, tiporigacoll::Ricavo, numRig, p_.opposto,
                        { ra.importoMon, ra.importo }, {}, {}, {}, {}, 0);
                    r.senzaNumProt = true;
                    r.psCoPartGruppo = ra.gruppo;
                    r.psCoPartMastro = ra.mastro;
                    r.psCoPartConto = ra.conto;
                    tipo_.righeDett(lav_, rs, k, r);
                    ++numRig;
                }
            } else {
                tipo_.righeDett(lav_, rs, k,
                    riga(num, tiporigacoll::ClienteChiusura, numRig, p_.opposto, cliente_, preProt, numDoc,
                        data, preProt, numProt));
            }
            rs.ChiudiRecDat(k);
            if (p_.modo == Modo::Ricavo && righeRicavo > 0) {
                // Every line was written here: the supplier and the revenue lines on the main side,
                // the linked customer alone on the other. The sides are known, not read back.
                std::array<LatoRighe, 2> lati;
                const size_t principale = p_.segno == u"D" ? 0 : 1;
                lati[principale].righe = 1 + righeRicavo;
                lati[1 - principale] = { 1, QStringLiteral("3"), lav_.cliColl.gruppo, lav_.cliColl.mastro,
                    lav_.cliColl.conto };
                AggContropartiteNote(ctx_, p_.anno, num, lav_.tabellaRighe(), 1, false, true, lati);
            } else {
                AggContropartite(ctx_, p_.anno, num, lav_.tabellaRighe(), 1, false, true);
            }
            if (!posta(indivisa, num, contabilizzata))
                return false;
            t.conferma();
        }
        es_.chiusura = true;
        es_.numRegChiusura = num;
        es_.contabChiusura = contabilizzata;
        return true;
    }

    // The registrations' notices, kept while a unit of work is open.
    AvvisiDopoUnita avvisi_;
    Contesto &ctx_;
    SinkMessaggi &msg_;
    ComLock &lock_;
    const AcquistoCollegate &acq_;
    const TipoCollegata &tipo_;
    const DescrittoreArchivio &a_;
    LavoroCollegate lav_;
    Preparazione p_;
    EsitoCollegate es_;
    Importo2 cliente_; // the linked customer's line in both registrations
    Importo2 imposta_; // the tax charged
    Importo2 indetr_; // the part of it the revenue lines keep
    std::vector<RigaAcquisto> righeCopia_;
    CollezioneIva riepCopia_; // the summary of the copied lines, when they have one of their own
    QString handle_; // the lock of the registration being written, until it is released or kept
    bool ricavoSenzaCodice_ = false; // a revenue line of the integration was written without a code
    TestataContab testata_; // the header of the registration being written
    // Which registration is being written, and under what number: what a commit whose answer was
    // lost names.
    struct
    {
        bool integrazione = false;
        int32_t numReg = 0;
    } inCorso_;
    // The integration's protocol, which the closing registration's lines name.
    QString preProtChiusura_;
    int32_t numProtChiusura_ = 0;
};

} // namespace

QString TestoComandoCrea(bool integrazioneCreata, int32_t numRegIntegrazione)
{
    const QString t = integrazioneCreata
        ? QStringLiteral("La registrazione di integrazione n. ") + QString::number(numRegIntegrazione)
            + QStringLiteral(" è stata creata; quella di chiusura si crea")
        : QStringLiteral("I movimenti si creano");
    return t + QStringLiteral(" dalla testata dell'acquisto con il comando \"") + ComandoCreaCollegate
        + QStringLiteral("\"");
}

QString TestoCausaleIntraRevCharge(const QString &causale)
{
    return QStringLiteral("La causale ") + causale.trimmed()
        + QStringLiteral(" è sia intracomunitaria sia in reverse charge: i movimenti automatici "
                         "integrerebbero l'Iva due volte. Correggere la causale");
}

EsitoCollegate CreaCollegate(Contesto &ctx, SinkMessaggi &msg, ComLock &lock, const AcquistoCollegate &acq,
    const TipoCollegata &tipo, const std::optional<IntegrazioneEsistente> &esistente)
{
    return Procedura(ctx, msg, lock, acq, tipo).esegui(esistente);
}

} // namespace pn
