#include "autom/CreaCollegate.h"

#include "store/CopieLavoro.h"
#include "store/RigheAutomatiche.h"

#include "autom/NumProtCollegate.h"
#include "autom/RigheCollegate.h"
#include "autom/RigheIvaCollegate.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/Transazioni.h"
#include "platform/host/MenuClient.h"
#include "platform/util/Utilita.h"
#include "regole/ArrotondamentoIva.h"
#include "store/Archivi.h"
#include "store/ComLock.h"
#include "store/UpdateNoKeyDoppia.h"

#include <QSqlQuery>

namespace pn {

namespace {

// The row of a causal that the procedure reads.
struct Causale
{
    QString tipoReg, prefisso, ivaGruppo, ivaMastro, ivaConto, coPartGruppo, coPartMastro, coPartConto,
        tipoCausale, causConcatenata, partGruppo, partMastro, partConto;
};

std::optional<Causale> LeggiCausale(const Contesto &ctx, const QString &codice)
{
    QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
        QStringLiteral(
            "SELECT TipoReg, Prefisso, IvaGruppo, IvaMastro, IvaConto, CoPartGruppo, CoPartMastro, "
            "CoPartConto, TipoCausale, CausConcatenata, PartGruppo, PartMastro, PartConto "
            "FROM Causali WHERE Causale = ")
            + ggUtil().FormatSql(codice, tiposql::Testo));
    if (!q.next())
        return std::nullopt;
    const auto t = [&q](int i) { return q.value(i).toString().trimmed(); };
    return Causale { t(0), t(1), t(2), t(3), t(4), t(5), t(6), t(7), t(8), t(9), t(10), t(11), t(12) };
}

QString Parametro(const Contesto &ctx, const QString &nome)
{
    return ctx.Host().LeggiParMenu(nome, QString()).toString().trimmed();
}

// A failure that ends the procedure after its reason has been shown.
struct Interrotta
{
};

// What the checks establish before anything is written.
struct Preparazione
{
    int16_t anno = 0;
    QDate dataReg;
    QString segno, opposto; // main and opposite side of the companions
    bool notaCredito = false;
    Causale causale; // the chained causal
    QString prefisso;
    ContoCollegato contoIva, ricavo;
};

class Procedura
{
public:
    Procedura(Contesto &ctx, SinkMessaggi &msg, ComLock &lock, const AcquistoCollegate &acq,
        const TipoCollegata &tipo)
        : ctx_(ctx)
        , msg_(msg)
        , lock_(lock)
        , acq_(acq)
        , tipo_(tipo)
        , a_(*acq.archivio)
        , lav_ { ctx, msg, acq, {} }
    { }

    EsitoCollegate esegui(const std::optional<IntegrazioneEsistente> &esistente)
    {
        try {
            prepara();
            QString preProt;
            int32_t numProt = 0;
            if (esistente) {
                es_.integrazione = true;
                es_.numRegIntegrazione = esistente->numReg;
                preProt = esistente->preProt;
                numProt = esistente->numProt;
            } else {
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
            MostraErrore(msg_, e, tipo_.prefissoErrore + u'\n', u'\n' + coda());
        }
        return es_;
    }

private:
    // What follows the reason of a failure: the registrations can be created later.
    QString coda() const
    {
        QString t = TestoImpossibileCreare + u'\n';
        if (es_.integrazione)
            t += QStringLiteral("La registrazione di integrazione n. ")
                + QString::number(es_.numRegIntegrazione)
                + QStringLiteral(" è stata creata; quella di chiusura si crea");
        else
            t += QStringLiteral("I movimenti si creano");
        return t + QStringLiteral(" dalla testata dell'acquisto con il comando \"") + ComandoCreaCollegate
            + QStringLiteral("\"");
    }

    [[noreturn]] void interrompi(const QString &motivo)
    {
        MostraMessaggio(msg_, motivo + u'\n' + coda());
        throw Interrotta {};
    }

    void prepara()
    {
        p_.anno = acq_.anno;
        p_.dataReg = acq_.dataReg.isValid() ? acq_.dataReg : DataVuota;
        p_.notaCredito = !UgualeTesto(acq_.segnoPrinc.trimmed(), "A");
        p_.segno = p_.notaCredito ? QStringLiteral("A") : QStringLiteral("D");
        p_.opposto = InvertiSegno(p_.segno);

        const std::optional<Causale> c = LeggiCausale(ctx_, acq_.causConcatenata);
        if (!c)
            interrompi(tipo_.causaleNonValida);
        p_.causale = *c;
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

        ContoCollegato cli { acq_.gruppoCFColl.trimmed(), acq_.mastroCFColl.trimmed(),
            acq_.contoCFColl.trimmed() };
        if (cli.vuoto())
            cli = { c->partGruppo, c->partMastro, c->partConto };
        lav_.cliColl = cli;
        if (cli.vuoto())
            interrompi(tipo_.mancaCliente);

        const Utilita &u = ggUtil();
        QSqlQuery q = ctx_.Db().Interroga(ctx_.gsConnessione,
            QStringLiteral("SELECT GruppoContr, MastroContr, ContoContr FROM PianoConti WHERE Gruppo = ")
                + u.FormatSql(cli.gruppo, tiposql::Testo) + QStringLiteral(" AND Mastro = ")
                + u.FormatSql(cli.mastro, tiposql::Testo) + QStringLiteral(" AND Conto = ")
                + u.FormatSql(cli.conto, tiposql::Testo));
        if (!q.next())
            interrompi(tipo_.clienteInesistente);
        p_.ricavo = { q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
            q.value(2).toString().trimmed() };
        if (p_.ricavo.vuoto())
            p_.ricavo = { c->coPartGruppo, c->coPartMastro, c->coPartConto };
        if (p_.ricavo.vuoto())
            interrompi(tipo_.mancaRicavo);
    }

    // A new header under the next number of the year, moved up past numbers taken meanwhile.
    int32_t scriviTestata(bool integrazione)
    {
        GestRecDat rs;
        const QString k = rs.ApriRecDat(ctx_.Db(), ctx_.gsConnessione, {},
            QStringLiteral("SELECT * FROM ") + a_.testata + QStringLiteral(" WHERE 1 = 0"), false,
            tiporecdat::Dynaset, opzionidb::SoloAggiunte);
        int32_t num = lock_.UltimoNumero(p_.anno, a_.testata, QStringLiteral("NumReg"), false);
        rs.NuovoRec(k);
        rs.ScriviCampo(k, QStringLiteral("Anno"), p_.anno);
        rs.ScriviCampo(k, QStringLiteral("NumReg"), num);
        rs.ScriviCampo(k, QStringLiteral("DataReg"), p_.dataReg);
        rs.ScriviCampo(k, QStringLiteral("InValuta"), acq_.inValuta);
        rs.ScriviCampo(k, QStringLiteral("Moneta"), acq_.mov.osMoneta);
        rs.ScriviCampo(k, QStringLiteral("Cambio"), ggUtil().CValuta(acq_.mov.osCambio).toDouble());
        if (integrazione) {
            rs.ScriviCampo(k, QStringLiteral("Causale"), acq_.causConcatenata);
            if (tipo_.testataIntegrazione)
                tipo_.testataIntegrazione(acq_, rs, k);
            rs.ScriviCampo(k, QStringLiteral("PreDoc"), p_.prefisso);
            rs.ScriviCampo(k, QStringLiteral("NumDoc"), QString::number(es_.numProt));
            rs.ScriviCampo(k, QStringLiteral("PreProt"), p_.prefisso);
            rs.ScriviCampo(k, QStringLiteral("NumProt"), es_.numProt);
            if (DataPresente(acq_.dataProt)) {
                rs.ScriviCampo(k, QStringLiteral("DataDoc"), acq_.dataProt);
                rs.ScriviCampo(k, QStringLiteral("DataProt"), acq_.dataProt);
            }
        } else {
            rs.ScriviCampo(k, QStringLiteral("Causale"), p_.causale.causConcatenata);
            rs.ScriviCampo(k, QStringLiteral("PreDoc"), QStringLiteral("."));
            rs.ScriviCampo(k, QStringLiteral("PreProt"), QStringLiteral("."));
        }
        UpdateNoKeyDoppia(rs, k, QStringLiteral("NumReg"), num);
        rs.ChiudiRecDat(k);
        return num;
    }

    // The document total of the purchase: its line 1 as posted.
    void leggiTotaleDocumento()
    {
        const Utilita &u = ggUtil();
        GestRecDat rs;
        const QString k = rs.ApriRecDat(ctx_.Db(), ctx_.gsConnessione, {},
            QStringLiteral("SELECT ImportoMon, Importo FROM ") + a_.righe + QStringLiteral(" WHERE Anno = ")
                + u.FormatSql(acq_.anno, tiposql::Intero) + QStringLiteral(" AND NumReg = ")
                + u.FormatSql(acq_.numReg, tiposql::Lungo) + QStringLiteral(" AND RigReg = 1"),
            false, tiporecdat::Snapshot);
        // A missing line 1 raises "no current record".
        totDocMon_ = u.CValuta(rs.LeggiCampo(k, QStringLiteral("ImportoMon")));
        totDoc_ = u.CValuta(rs.LeggiCampo(k, QStringLiteral("Importo")));
        rs.ChiudiRecDat(k);
    }

    RigaCollegata riga(int32_t numReg, int16_t tipo, int32_t numRig, const QString &segno, Valuta importoMon,
        Valuta importo, const QString &preDoc, const QString &numDoc, const QDate &dataDoc,
        const QString &preProt, int32_t numProt) const
    {
        RigaCollegata r;
        r.piAnno = p_.anno;
        r.plNumReg = numReg;
        r.piTipoRec = tipo;
        r.plNumRig = numRig;
        r.psSegno = segno;
        r.pdImportoMon = importoMon;
        r.pdImporto = importo;
        r.psPreDoc = preDoc;
        r.psNumDoc = numDoc;
        r.psDataDoc = dataDoc;
        r.psPreProt = preProt;
        r.plNumProt = numProt;
        return r;
    }

    bool incluso(const scIvaApp &rec) const { return !tipo_.codiceIncluso || tipo_.codiceIncluso(acq_, rec); }

    bool blocca(int32_t numReg) { return BloccaNuovoMov(lock_, a_.tipoGestione, p_.anno, numReg, handle_); }

    // After the commit: posted without due dates; the lock goes only when the posting succeeded.
    bool contabilizza(int32_t numReg)
    {
        const bool ok = AggMovDaApp(ctx_, msg_, lock_, p_.anno, numReg, a_.testata, a_.righeApp, a_.ivaApp,
                            false, handle_, false, a_.tipoArchivio)
            == 0;
        if (ok)
            lock_.SbloccaRecord(handle_, true);
        handle_.clear();
        return ok;
    }

    void integrazione()
    {
        const Utilita &u = ggUtil();
        int32_t num = 0;
        {
            Transazione t(ctx_.Db(), ctx_.gsConnessione);
            QString motivo;
            int32_t numProt = 0;
            if (!LeggiNumProt(ctx_, msg_, a_.tipoArchivio, numProt, p_.causale.tipoReg, p_.prefisso,
                    p_.dataReg, DataPresente(acq_.dataProt) ? acq_.dataProt : DataVuota, p_.segno, motivo))
                interrompi(QStringLiteral("Errore nell'aggiornamento dei numeratori")
                    + (motivo.isEmpty() ? QString() : u'\n' + motivo));
            es_.numProt = numProt;
            num = scriviTestata(true);
            leggiTotaleDocumento();

            const QString numDoc = QString::number(numProt);
            const QDate data = acq_.dataProt;
            GestRecDat rs;
            const QString k = rs.ApriRecDat(ctx_.Db(), ctx_.gsConnessione, {},
                QStringLiteral("SELECT * FROM ") + a_.righeApp + QStringLiteral(" WHERE 1 = 0"), false,
                tiporecdat::Dynaset, opzionidb::SoloAggiunte);
            CreaIntraCeeDett(lav_, rs, k,
                riga(num, tiporigacoll::Cliente, 1, p_.segno, totDocMon_, totDoc_, p_.prefisso, numDoc, data,
                    p_.prefisso, numProt));
            int32_t numRig = 2;
            for (const scIvaApp &rec : acq_.riepIva) {
                if (!incluso(rec))
                    continue;
                RigaCollegata r = riga(num, tiporigacoll::RicavoConIva, numRig, p_.opposto,
                    rec.ouImponibileMon, rec.ouImponibile, p_.prefisso, numDoc, data, p_.prefisso, numProt);
                r.pbConIva = true;
                r.psIva = rec.osIva;
                if (rec.odPercNonDetr > 0) {
                    bool indetr = true;
                    r.psIva = LeggiIvaSostIndetr(ctx_, msg_, rec.osIva, indetr);
                }
                r.pdImpostaMon = rec.ouImpostaMon;
                r.pdImposta = rec.ouImposta;
                r.psForzatura = rec.osForzatura;
                r.psCoPartGruppo = p_.ricavo.gruppo;
                r.psCoPartMastro = p_.ricavo.mastro;
                r.psCoPartConto = p_.ricavo.conto;
                CreaIntraCeeDett(lav_, rs, k, r);
                ++numRig;
            }
            rs.ChiudiRecDat(k);

            if (!tipo_.righeIva(lav_, p_.anno, num, p_.notaCredito, p_.causale.tipoCausale))
                interrompi(tipo_.righeIvaNonScritte);

            // The VAT account carries the whole tax: with the revenue lines at their taxable
            // amounts the registration balances whatever share of the tax is non-deductible.
            const Valuta aMon = ImportiInMonetaDitta(lav_) ? acq_.totImposta : acq_.totImpostaMon;
            int32_t rigaIva = numRig;
            const QVariant dataProt = DataPresente(acq_.dataProt) ? QVariant(acq_.dataProt) : QVariant();
            const DocumentoRiga documento { p_.prefisso, numProt, dataProt, p_.prefisso, numDoc, dataProt };
            if (!CreaRigaForzIva(ctx_, msg_, p_.anno, num, a_.righeApp, rigaIva, documento,
                    p_.contoIva.gruppo, p_.contoIva.mastro, p_.contoIva.conto, p_.opposto, aMon,
                    acq_.totImposta, Valuta(), Valuta(), u.CValuta(acq_.mov.osCambio).toDouble()))
                interrompi(tipo_.rigaIvaNonScritta);

            AggCPartitaIva(ctx_, p_.anno, num, a_.righeApp, QStringLiteral("3"),
                lav_.cliColl.gruppo + u'-' + lav_.cliColl.mastro + u'-' + lav_.cliColl.conto);
            AggContropartite(ctx_, p_.anno, num, a_.righeApp, 2, true, true);

            if (!blocca(num)) {
                // A refused lock belongs to its holder: only the handle is let go.
                lock_.SbloccaRecord(handle_, true);
                interrompi(tipo_.nonRiuscita);
            }
            t.conferma();
        }
        es_.integrazione = true;
        es_.numRegIntegrazione = num;
        es_.contabIntegrazione = contabilizza(num);
    }

    void chiusura(const QString &preProt, int32_t numProt)
    {
        const std::optional<Causale> c = LeggiCausale(ctx_, p_.causale.causConcatenata);
        if (!c)
            interrompi(tipo_.causaleNonValida);
        int32_t num = 0;
        {
            Transazione t(ctx_.Db(), ctx_.gsConnessione);
            if (totDoc_.zero() && totDocMon_.zero())
                leggiTotaleDocumento();
            num = scriviTestata(false);
            const QString numDoc = QString::number(numProt);
            const QDate data = acq_.dataProt;
            GestRecDat rs;
            const QString k = rs.ApriRecDat(ctx_.Db(), ctx_.gsConnessione, {},
                QStringLiteral("SELECT * FROM ") + a_.righeApp + QStringLiteral(" WHERE 1 = 0"), false,
                tiporecdat::Dynaset, opzionidb::SoloAggiunte);
            const Valuta ivaMon = ImportiInMonetaDitta(lav_) ? acq_.totImposta : acq_.totImpostaMon;
            CreaIntraCeeDett(lav_, rs, k,
                riga(num, tiporigacoll::Fornitore, 1, p_.segno, ivaMon, acq_.totImposta, acq_.preDoc,
                    acq_.numDoc, acq_.dataDoc, acq_.preProt, ggUtil().CLungo(acq_.numProt)));
            int32_t numRig = 2;
            for (const scIvaApp &rec : acq_.riepIva) {
                if (!incluso(rec))
                    continue;
                RigaCollegata r = riga(num, tiporigacoll::Ricavo, numRig, p_.segno, rec.ouImponibileMon,
                    rec.ouImponibile, preProt, numDoc, data, preProt, numProt);
                r.psCoPartGruppo = p_.ricavo.gruppo;
                r.psCoPartMastro = p_.ricavo.mastro;
                r.psCoPartConto = p_.ricavo.conto;
                CreaIntraCeeDett(lav_, rs, k, r);
                ++numRig;
            }
            CreaIntraCeeDett(lav_, rs, k,
                riga(num, tiporigacoll::ClienteChiusura, numRig, p_.opposto, totDocMon_, totDoc_, preProt,
                    numDoc, data, preProt, numProt));
            rs.ChiudiRecDat(k);
            AggContropartite(ctx_, p_.anno, num, a_.righeApp, 1, false, true);
            if (!blocca(num)) {
                // A refused lock belongs to its holder: only the handle is let go.
                lock_.SbloccaRecord(handle_, true);
                interrompi(tipo_.nonRiuscita);
            }
            t.conferma();
        }
        es_.chiusura = true;
        es_.numRegChiusura = num;
        es_.contabChiusura = contabilizza(num);
    }

    Contesto &ctx_;
    SinkMessaggi &msg_;
    ComLock &lock_;
    const AcquistoCollegate &acq_;
    const TipoCollegata &tipo_;
    const DescrittoreArchivio &a_;
    LavoroCollegate lav_;
    Preparazione p_;
    EsitoCollegate es_;
    Valuta totDocMon_, totDoc_;
    QString handle_; // the lock of the registration being written, until it is released or kept
};

} // namespace

const TipoCollegata &TipoIntraCee()
{
    static const TipoCollegata tipo {
        QStringLiteral("Causale concatenata per creare movimenti IntraCee non valida"),
        QStringLiteral("Manca Conto cliente collegato per creare movimento IntraCee"),
        QStringLiteral("Cliente collegato per creare movimenti IntraCee inesistente"),
        QStringLiteral("Nel cliente collegato manca Conto di ricavo per creare movimento IntraCee"),
        QStringLiteral("Errore nella scrittura delle righe iva per Intracee"),
        QStringLiteral("Errore nella creazione riga iva per Intracee"),
        QStringLiteral("Creazione registrazioni Intracee non riuscita"),
        QStringLiteral("Creazione registrazioni Intracee:"),
        { QStringLiteral("CauCon.GruppoIvaVenCee"), QStringLiteral("CauCon.MastroIvaVenCee"),
            QStringLiteral("CauCon.ContoIvaVenCee") },
        { QStringLiteral("CauCon.GruppoIvaVen"), QStringLiteral("CauCon.MastroIvaVen"),
            QStringLiteral("CauCon.ContoIvaVen") },
        RigheIvaIntraCee,
        {},
        {},
    };
    return tipo;
}

EsitoCollegate CreaCollegate(Contesto &ctx, SinkMessaggi &msg, ComLock &lock, const AcquistoCollegate &acq,
    const TipoCollegata &tipo, const std::optional<IntegrazioneEsistente> &esistente)
{
    return Procedura(ctx, msg, lock, acq, tipo).esegui(esistente);
}

EsitoCollegate CreaIntraCee(Contesto &ctx, SinkMessaggi &msg, ComLock &lock, const AcquistoCollegate &acq)
{
    return CreaCollegate(ctx, msg, lock, acq, TipoIntraCee());
}

EsitoCollegate CreaIntraCee(const AcquistoCollegate &acq)
{
    return CreaIntraCee(gContesto(), MessaggiProgramma(), ggComLock(), acq);
}

} // namespace pn
