/*
 * Rebuilds the working VAT rows of an entry in one transaction, deleting the old ones before
 * inserting the new. The rows come from one of three sources: the document totals, the entry's
 * working lines or the summary by VAT code, as ModoDelleRigheIva decides. Each path fills a
 * RigaIvaApp and passes it to the same ScrittoreRigheIva, which owns the row counter and the
 * account repeated on every row. A row refused or an ErroreVb raised on the way leaves before the
 * confirmation, so the deletion is undone with the inserts.
 */
#include "iva/RigheIvaApp.h"

#include "contesto/Contesto.h"
#include "contesto/ControllaRecordAgg.h"
#include "contesto/Messaggi.h"
#include "iva/RiepilogoIva.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/TestiSql.h"
#include "platform/db/Transazioni.h"
#include "platform/util/CodiciConto.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "store/Archivi.h"

#include <limits>
#include <vector>

namespace pn {

namespace {

// One VAT row of the entry as it is written.
struct RigaIvaApp
{
    QString Iva;
    // The Mon amounts are in the entry's currency, their twins in the management currency. A path
    // that does not assign an amount leaves it at zero, and that zero is written.
    Valuta ImponibileMon, Imponibile, ImpostaMon, Imposta, ImpostaNDMon, ImpostaND, ImponibileNDMon,
        ImponibileND, ImpVentilazione;

    // Flips each amount whatever its sign: 100 with tax 22 becomes -100 and -22, while a line of
    // -10 becomes 10. An amount added to the struct must join this list too, or credit notes would
    // mix signs.
    void nega()
    {
        for (Valuta *v : { &ImponibileMon, &Imponibile, &ImpostaMon, &Imposta, &ImpostaNDMon, &ImpostaND,
                 &ImponibileNDMon, &ImponibileND, &ImpVentilazione })
            *v = -*v;
    }
};

// The customer or supplier of the entry, as every row names it.
struct ContoPartita
{
    QString tipo, gruppo, mastro, conto;
};

// A table named by the editor, checked against the archives before it reaches SQL.
QString tabellaArchivio(const QString &nome, QString DescrittoreArchivio::*membro)
{
    // A table name cannot be a bound parameter, so it is spliced into the statement text. What
    // goes in is the descriptor's own spelling, not the editor's: "MOVPNIVAAPP" matches a
    // descriptor holding "MovPnIvaApp" and returns the latter.
    for (const DescrittoreArchivio &a : Archivi())
        if (nome.compare(a.*membro, Qt::CaseInsensitive) == 0)
            return a.*membro;
    throw ErroreVb(errori::ArgomentoNonValido,
        QStringLiteral("Tabella di lavoro non valida: \"%1\"").arg(nome), QStringLiteral("CreaRigheIva"));
}

// One instance serves one rebuild, because the counter starts at zero and is never reset. It holds
// references to the context, the message sink and the entry, which must outlive it.
class ScrittoreRigheIva
{
public:
    ScrittoreRigheIva(const Contesto &ctx, SinkMessaggi &msg, const MovimentoRigheIva &m)
        : ctx_(ctx)
        , msg_(msg)
        , m_(m)
        , tabella_(tabellaArchivio(m.osFilePNIvaApp, &DescrittoreArchivio::ivaApp))
    {
        conto_.tipo = QString::number(m.oiTipoConto);
        DividiConto(m.osClieForn, conto_.gruppo, conto_.mastro, conto_.conto);
    }

    // Must run before the first scrivi: numbering restarts from 1, and new rows would otherwise
    // mix with old ones bearing the same numbers. The count of deleted rows is not checked, since
    // an entry written for the first time has none.
    void cancella() const
    {
        const Utilita &u = ggUtil();
        ctx_.Db().Scrivi(ctx_.gsConnessione,
            QStringLiteral("DELETE FROM %1 WHERE Anno = %2 AND NumReg = %3")
                .arg(tabella_, u.FormatSql(m_.mov.anno, tiposql::Intero),
                    u.FormatSql(m_.mov.numReg, tiposql::Lungo)));
    }

    // The next row, numbered after the last one written; false when the database wrote none.
    bool scrivi(const RigaIvaApp &r)
    {
        // The counter is 16 bits wide: after row 32767 the next call raises here instead of
        // wrapping to a negative number. CreaRigheIva catches the error and undoes the rows
        // already inserted.
        if (rigaIva_ == std::numeric_limits<int16_t>::max())
            throw ErroreVb(errori::Overflow, QStringLiteral("Overflow"), QStringLiteral("CreaRigheIva"));
        ++rigaIva_;
        const Utilita &u = ggUtil();
        // Values match the column list by position, so a new column must be added at the same
        // place in both.
        const QString sql = QStringLiteral("INSERT INTO ") + tabella_
            + QStringLiteral(
                "(Anno, NumReg, RigaIva, Iva, TipoPartita, GruppoPartita, MastroPartita, ContoPartita, "
                "ImponibileMon, Imponibile, ImpostaMon, Imposta, ImpostaNDMon, ImpostaND, "
                "ImponibileNDMon, ImponibileND, ImpVentilazione) VALUES (")
            + QStringList { u.FormatSql(m_.mov.anno, tiposql::Intero),
                  u.FormatSql(m_.mov.numReg, tiposql::Lungo), u.FormatSql(rigaIva_, tiposql::Lungo),
                  SqlTestoONull(r.Iva), SqlTestoONull(conto_.tipo), SqlTestoONull(conto_.gruppo),
                  SqlTestoONull(conto_.mastro), SqlTestoONull(conto_.conto), SqlImporto(r.ImponibileMon),
                  SqlImporto(r.Imponibile), SqlImporto(r.ImpostaMon), SqlImporto(r.Imposta),
                  SqlImporto(r.ImpostaNDMon), SqlImporto(r.ImpostaND), SqlImporto(r.ImponibileNDMon),
                  SqlImporto(r.ImponibileND), SqlImporto(r.ImpVentilazione) }
                  .join(u',')
            + u')';
        ctx_.Db().Scrivi(ctx_.gsConnessione, sql);
        // A row missing from the register would be posted unnoticed: the commit stops here.
        return ControllaRecordAgg(
            ctx_.Db(), ctx_.gsConnessione, msg_, QStringLiteral("Riga Iva non inserita\r\n") + sql, 1);
    }

private:
    const Contesto &ctx_;
    SinkMessaggi &msg_;
    const MovimentoRigheIva &m_;
    QString tabella_;
    ContoPartita conto_;
    int16_t rigaIva_ = 0;
};

// The document row of a "CV" entry: its totals as taxable, nothing else, never negated.
bool rigaDocumento(ScrittoreRigheIva &s, const MovimentoRigheIva &m)
{
    // The VAT code stays empty and the tax amounts zero. The credit note flag is not even passed
    // in, so the totals keep their sign.
    RigaIvaApp r;
    r.ImponibileMon = m.totDocumMon;
    r.Imponibile = m.totDocum;
    return s.scrivi(r);
}

// The entry's lines from line 2 on, in their order, as they stand in the working lines.
struct RigaMovimento
{
    QString Iva, GruppoPartita, MastroPartita, ContoPartita;
    Valuta ImportoMon, Importo, ImpostaMon, Imposta, ImpostaIndetrMon, ImpostaIndetr;
};

std::vector<RigaMovimento> righeMovimento(const Contesto &ctx, const MovimentoIva &mov)
{
    const Utilita &u = ggUtil();
    const QString d = tabellaArchivio(mov.osFilePNDetApp, &DescrittoreArchivio::righeApp);
    // The recordset is local and the lines are copied to memory, so reading has ended before the
    // caller inserts its first VAT row.
    GestRecDat rs;
    const QString k = rs.ApriRecDat(ctx.Db(), ctx.gsConnessione, {},
        QStringLiteral(
            "SELECT Iva, ImportoMon, Importo, ImpostaMon, Imposta, ImpostaIndetrMon, ImpostaIndetr, "
            "GruppoPartita, MastroPartita, ContoPartita FROM %1 WHERE Anno = %2 AND NumReg = %3 "
            "AND RigReg > 1 ORDER BY RigReg")
            .arg(d, u.FormatSql(mov.anno, tiposql::Intero), u.FormatSql(mov.numReg, tiposql::Lungo)),
        false, tiporecdat::Snapshot);
    const auto campo = [&](const char *nome) { return rs.LeggiCampo(k, QLatin1String(nome)); };
    std::vector<RigaMovimento> righe;
    // With no line after the first, the vector is empty. righePerRiga then writes nothing and
    // still succeeds, leaving the entry without VAT rows.
    for (; !rs.RecDatVuoto(k) && !rs.FineRecDat(k); rs.ProssimoRec(k)) {
        RigaMovimento r;
        r.Iva = campo("Iva").toString();
        r.GruppoPartita = campo("GruppoPartita").toString();
        r.MastroPartita = campo("MastroPartita").toString();
        r.ContoPartita = campo("ContoPartita").toString();
        r.ImportoMon = u.CValuta(campo("ImportoMon"));
        r.Importo = u.CValuta(campo("Importo"));
        r.ImpostaMon = u.CValuta(campo("ImpostaMon"));
        r.Imposta = u.CValuta(campo("Imposta"));
        r.ImpostaIndetrMon = u.CValuta(campo("ImpostaIndetrMon"));
        r.ImpostaIndetr = u.CValuta(campo("ImpostaIndetr"));
        righe.push_back(std::move(r));
    }
    return righe;
}

bool righePerRiga(const Contesto &ctx, SinkMessaggi &msg, ScrittoreRigheIva &s, const MovimentoRigheIva &m,
    bool notaCredito)
{
    for (const RigaMovimento &l : righeMovimento(ctx, m.mov)) {
        if (ggUtil().Vuoto(l.Iva, tiposql::Testo, 1, false))
            continue;
        RigaIvaApp r;
        r.Iva = l.Iva;
        r.ImponibileMon = l.ImportoMon;
        r.Imponibile = l.Importo;
        r.ImpostaMon = l.ImpostaMon;
        r.Imposta = l.Imposta;
        r.ImpostaNDMon = l.ImpostaIndetrMon;
        r.ImpostaND = l.ImpostaIndetr;
        // The non-deductible taxable is worked out only when both the line amount and its
        // non-deductible tax are non-zero. A line of 100 with 22 of fully deductible tax keeps
        // both amounts at zero.
        if (!l.ImportoMon.zero() && !l.ImpostaIndetrMon.zero())
            calcImponIndetr(ctx, m.mov, l.Iva, l.ImportoMon, r.ImponibileNDMon, r.ImponibileND);
        r.ImpVentilazione = ImpVentil(
            ctx, msg, m.mov, l.GruppoPartita, l.MastroPartita, l.ContoPartita, l.Importo, l.Imposta, l.Iva);
        // Negation comes last: the two calculations above take the line's amounts with their
        // stored sign, and their results are then reversed with the rest.
        if (notaCredito)
            r.nega();
        if (!s.scrivi(r))
            return false;
    }
    return true;
}

bool righePerCodice(ScrittoreRigheIva &s, const CollezioneIva &mcRiepIva, bool notaCredito)
{
    for (const scIvaApp &c : mcRiepIva) {
        const bool sbianca = UgualeTesto(c.osSbiancaIndetrIva, "S");
        // A forced code takes its tax from the TotRighe amounts: with ouImposta 22.00 and
        // ouImpostaTotRighe 22.01, the row gets 22.01. The taxable amounts are the same either
        // way.
        const bool forzata = UgualeTesto(c.osForzatura, "S");
        RigaIvaApp r;
        r.Iva = c.osIva;
        r.ImponibileMon = c.ouImponibileMon;
        r.Imponibile = c.ouImponibile;
        r.ImpostaMon = forzata ? c.ouImpostaTotRigheMon : c.ouImpostaMon;
        r.Imposta = forzata ? c.ouImpostaTotRighe : c.ouImposta;
        // Blanking wins over forcing: with both flags at "S" the four non-deductible amounts stay
        // zero, while the tax above still comes from the forced totals.
        if (!sbianca) {
            r.ImpostaNDMon = forzata ? c.ouImpostaNDTotRigheMon : c.ouImpostaNDMon;
            r.ImpostaND = forzata ? c.ouImpostaNDTotRighe : c.ouImpostaND;
            r.ImponibileNDMon = c.ouImponibileNDMon;
            r.ImponibileND = c.ouImponibileND;
        }
        r.ImpVentilazione = c.ouImpVentilazione;
        if (notaCredito)
            r.nega();
        if (!s.scrivi(r))
            return false;
    }
    return true;
}

} // namespace

bool CreaRigheIva(
    const Contesto &ctx, SinkMessaggi &msg0, const MovimentoRigheIva &m, const CollezioneIva &mcRiepIva)
{
    // A row refused is told once the unit of work is undone.
    AvvisiDopoUnita msg(msg0);
    // The transaction lives inside the try block, so when an error is raised it is already closed
    // before the handler shows the message. The deferred sink is declared outside and outlives it.
    try {
        Transazione t(ctx.Db(), ctx.gsConnessione);
        ScrittoreRigheIva s(ctx, msg, m);
        s.cancella();
        const bool notaCredito = NotaDiCreditoIva(m.mov.osTipoCausale, m.osSegnoPrinc);
        // Starts as false so that a mode without a case of its own ends in the undo below, not in
        // a confirmed deletion.
        bool scritte = false;
        switch (ModoDelleRigheIva(m.regola())) {
        case ModoRigheIva::Documento:
            scritte = rigaDocumento(s, m);
            break;
        case ModoRigheIva::PerRiga:
            scritte = righePerRiga(ctx, msg, s, m, notaCredito);
            break;
        case ModoRigheIva::PerCodice:
            scritte = righePerCodice(s, mcRiepIva, notaCredito);
            break;
        }
        // Returning here destroys the transaction unconfirmed, which brings back the rows that
        // cancella removed.
        if (!scritte)
            return false;
        t.conferma();
        return true;
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
        return false;
    }
}

bool AggIvaApp(
    const Contesto &ctx, SinkMessaggi &msg, const MovimentoRigheIva &m, const CollezioneIva &mcRiepIva)
{
    return CreaRigheIva(ctx, msg, m, mcRiepIva);
}

} // namespace pn
