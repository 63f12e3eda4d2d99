/*
 * Builds the VAT register rows of companion registrations, all booked on the linked customer. Each
 * public entry point sets two switches, one for the mixed reverse-charge filter and one for
 * replacing partly non-deductible codes, and calls RigheIva. That chooses between PerRiga, which
 * reads back the accounting lines already written to the lines table, and PerCodice, which walks
 * the purchase's VAT summary in memory. Both number their rows from 1 and insert them through
 * Inserisci, stopping at the first one that fails. The accounting lines must therefore be in their
 * table before the per-line path runs.
 */
#include "autom/RigheIvaCollegate.h"

#include "contesto/Contesto.h"
#include "contesto/ControllaRecordAgg.h"
#include "contesto/Messaggi.h"
#include "platform/db/DbConn.h"
#include "platform/db/Dialetto.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/ScritturaLegata.h"
#include "platform/util/Utilita.h"
#include "store/Archivi.h"

#include <QSqlQuery>

namespace pn {

namespace {

// The order is shared by the literal text in TestoRiga and the bound list in Inserisci. There are
// 17 columns: 16 bound values and TipoPartita, which is the constant '3' in both statements. A
// column added or moved here has to change in both.
const QString ColonneRigaIva = QStringLiteral(
    "(Anno, NumReg, RigaIva, Iva, TipoPartita, GruppoPartita, MastroPartita, ContoPartita, ImponibileMon, "
    "Imponibile, ImpostaMon, Imposta, ImpostaNDMon, ImpostaND, ImponibileNDMon, ImponibileND, "
    "ImpVentilazione)");

// One VAT row as it is inserted.
struct RigaIva
{
    QString iva;
    Valuta imponibileMon, imponibile, impostaMon, imposta, impostaNDMon, impostaND, imponibileNDMon,
        imponibileND, ventilazione;

    // Leaves ventilazione out on purpose of the callers' sign handling: PerRiga and PerCodice each
    // give it its sign after this call, so including it here would turn it twice in PerCodice.
    void nega()
    {
        for (Valuta *v : { &imponibileMon, &imponibile, &impostaMon, &imposta, &impostaNDMon, &impostaND,
                 &imponibileNDMon, &imponibileND })
            *v = -*v;
    }
};

// The row as literal text, as a failure quotes it.
QString TestoRiga(const LavoroCollegate &lav, int16_t anno, int32_t numReg, int32_t rigaIva, const RigaIva &r)
{
    const Utilita &u = ggUtil();
    const auto imp = [&u](Valuta v) { return u.FormatSql(QVariant::fromValue(v), tiposql::Importo); };
    return QStringLiteral("INSERT INTO ") + lav.tabellaIva() + ColonneRigaIva + QStringLiteral(" VALUES (")
        + u.FormatSql(anno, tiposql::Intero) + u',' + u.FormatSql(numReg, tiposql::Lungo) + u','
        + u.FormatSql(rigaIva, tiposql::Lungo) + u',' + u.FormatSql(r.iva, tiposql::Testo)
        + QStringLiteral(",'3',") + u.FormatSql(lav.cliColl.gruppo, tiposql::Testo) + u','
        + u.FormatSql(lav.cliColl.mastro, tiposql::Testo) + u','
        + u.FormatSql(lav.cliColl.conto, tiposql::Testo) + u',' + imp(r.imponibileMon) + u','
        + imp(r.imponibile) + u',' + imp(r.impostaMon) + u',' + imp(r.imposta) + u',' + imp(r.impostaNDMon)
        + u',' + imp(r.impostaND) + u',' + imp(r.imponibileNDMon) + u',' + imp(r.imponibileND) + u','
        + imp(r.ventilazione) + u')';
}

// Inserts one row; false, with the reason shown, when the database wrote none. Its values are
// bound, the statement kept: every row of every purchase runs the same text, planned once.
bool Inserisci(const LavoroCollegate &lav, int16_t anno, int32_t numReg, int32_t rigaIva, const RigaIva &r)
{
    DbConn &db = lav.ctx.Db();
    // The dialect supplies the placeholder for an amount, so the nine amounts do not use the plain
    // question mark written for the other values.
    const QString imp = db.dialetto(lav.ctx.gsConnessione).Segnaposto(TipoCampo::Importo);
    QStringList importi;
    for (int i = 0; i < 9; ++i)
        importi << imp;
    // No text is written as empty text, never as Null: the literal wrote it so.
    const auto testo = [](const QString &t) { return t.isNull() ? QStringLiteral("") : t; };
    const auto v = [](Valuta x) { return QVariant::fromValue(x); };
    const QString sql = QStringLiteral("INSERT INTO ") + lav.tabellaIva() + ColonneRigaIva
        + QStringLiteral(" VALUES (?, ?, ?, ?, '3', ?, ?, ?, ") + importi.join(QStringLiteral(", ")) + u')';
    // A function rather than a text: the literal statement is put together only when somebody asks
    // for it, here for the message about a row that was not inserted.
    const auto letterale = [&] { return TestoRiga(lav, anno, numReg, rigaIva, r); };
    const int32_t righe = ScriviLegatoComeTesto(db, lav.ctx.gsConnessione, sql,
        { qlonglong(anno), qlonglong(numReg), qlonglong(rigaIva), testo(r.iva), testo(lav.cliColl.gruppo),
            testo(lav.cliColl.mastro), testo(lav.cliColl.conto), v(r.imponibileMon), v(r.imponibile),
            v(r.impostaMon), v(r.imposta), v(r.impostaNDMon), v(r.impostaND), v(r.imponibileNDMon),
            v(r.imponibileND), v(r.ventilazione) },
        letterale);
    // A row the database did not write would leave the register short: the registration fails.
    if (righe >= 1)
        return true;
    return ControllaRecordAgg(
        db, lav.ctx.gsConnessione, lav.msg, QStringLiteral("Riga Iva non inserita\n") + letterale(), 1);
}

// Makes one row from each accounting line after the first that carries a code, in line order.
// Amounts come from the stored lines, so whatever ScriviRiga put in the entry-currency columns is
// what the register receives.
bool PerRiga(const LavoroCollegate &lav, int16_t anno, int32_t numReg, bool nc, bool misto, bool sostituisci)
{
    const Utilita &u = ggUtil();
    const QString t = lav.tabellaRighe();
    // Iva and the key columns carry the table name because TabIva, joined in the mixed mode, has
    // an Iva column of its own; the alias lets the reading loop use one field name in both cases.
    QString sql = QStringLiteral("SELECT ") + t
        + QStringLiteral(
            ".Iva AS Iva, ImportoMon, Importo, ImpostaMon, Imposta, ImpostaIndetrMon, ImpostaIndetr, "
            "GruppoPartita, MastroPartita, ContoPartita");
    if (misto)
        sql += QStringLiteral(", TabIva.RevCharge AS RevChargeIva");
    sql += QStringLiteral(" FROM ") + t;
    // The left join keeps lines whose code has no row in TabIva; an inner join would drop them
    // before the loop could decide.
    if (misto)
        sql += QStringLiteral(" LEFT JOIN TabIva ON ") + t + QStringLiteral(".Iva = TabIva.Iva");
    sql += QStringLiteral(" WHERE ") + t + QStringLiteral(".Anno = ") + u.FormatSql(anno, tiposql::Intero)
        + QStringLiteral(" AND ") + t + QStringLiteral(".NumReg = ") + u.FormatSql(numReg, tiposql::Lungo)
        + QStringLiteral(" AND ") + t + QStringLiteral(".RigReg > 1 ORDER BY ") + t
        + QStringLiteral(".RigReg");

    struct Sorgente
    {
        QString iva, g, m, c, revCharge;
        Valuta importoMon, importo, impostaMon, imposta, indetrMon, indetr;
    };
    // All lines are copied and the recordset closed before any row is written, so the lookups and
    // inserts of the second loop run with no reading still open on the lines table.
    std::vector<Sorgente> righe;
    {
        GestRecDat rs;
        const QString k
            = rs.ApriRecDat(lav.ctx.Db(), lav.ctx.gsConnessione, {}, sql, false, tiporecdat::Snapshot);
        while (!rs.RecDatVuoto(k) && !rs.FineRecDat(k)) {
            Sorgente s;
            s.iva = rs.LeggiCampo(k, QStringLiteral("Iva")).toString();
            s.g = rs.LeggiCampo(k, QStringLiteral("GruppoPartita")).toString();
            s.m = rs.LeggiCampo(k, QStringLiteral("MastroPartita")).toString();
            s.c = rs.LeggiCampo(k, QStringLiteral("ContoPartita")).toString();
            if (misto)
                s.revCharge = rs.LeggiCampo(k, QStringLiteral("RevChargeIva")).toString();
            s.importoMon = u.CValuta(rs.LeggiCampo(k, QStringLiteral("ImportoMon")));
            s.importo = u.CValuta(rs.LeggiCampo(k, QStringLiteral("Importo")));
            s.impostaMon = u.CValuta(rs.LeggiCampo(k, QStringLiteral("ImpostaMon")));
            s.imposta = u.CValuta(rs.LeggiCampo(k, QStringLiteral("Imposta")));
            s.indetrMon = u.CValuta(rs.LeggiCampo(k, QStringLiteral("ImpostaIndetrMon")));
            s.indetr = u.CValuta(rs.LeggiCampo(k, QStringLiteral("ImpostaIndetr")));
            righe.push_back(s);
            rs.ProssimoRec(k);
        }
        rs.ChiudiRecDat(k);
    }

    int32_t rigaIva = 0;
    for (const Sorgente &s : righe) {
        // Only an explicit "N" leaves the line out. A code with no TabIva row, or with an empty
        // mark, goes on to be written.
        if (misto && UgualeTesto(s.revCharge.trimmed(), "N"))
            continue;
        if (s.iva.trimmed().isEmpty())
            continue;
        ++rigaIva;
        RigaIva r;
        // The non-deductible taxable amount is not stored on the line, so it is worked out here,
        // and from the line's original code, before any replacement. With a zero amount or zero
        // non-deductible tax it stays 0.
        if (!s.importoMon.zero() && !s.indetrMon.zero())
            calcImponIndetr(lav.ctx, lav.acq.mov, s.iva, s.importoMon, r.imponibileNDMon, r.imponibileND);
        r.impostaNDMon = s.indetrMon;
        r.impostaND = s.indetr;
        r.iva = s.iva;
        if (sostituisci && s.indetrMon > Valuta()) {
            bool indetr = true;
            r.iva = LeggiIvaSostIndetr(lav.ctx, lav.msg, s.iva, indetr);
            // A changed code is how a replacement is recognised. For example, tax 22 with 11
            // non-deductible keeps its full tax of 22 under the new code and the 11 becomes 0;
            // with no replacement code the 11 is kept.
            if (r.iva.compare(s.iva, Qt::CaseInsensitive) != 0)
                r.impostaNDMon = r.impostaND = r.imponibileNDMon = r.imponibileND = Valuta();
        }
        r.imponibileMon = s.importoMon;
        r.imponibile = s.importo;
        r.impostaMon = s.impostaMon;
        r.imposta = s.imposta;
        if (nc) {
            r.nega();
            // A credit note carries the ventilation with the sign of its other amounts.
            r.ventilazione
                = -ImpVentil(lav.ctx, lav.msg, lav.acq.mov, s.g, s.m, s.c, s.importo, s.imposta, s.iva);
        }
        if (!Inserisci(lav, anno, numReg, rigaIva, r))
            return false;
    }
    return true;
}

// Makes one row from each record of the summary that lav.riepilogoIva() returns, without reading
// the accounting lines. Only the search for replacement codes queries the database before the
// inserts.
bool PerCodice(
    const LavoroCollegate &lav, int16_t anno, int32_t numReg, bool nc, bool misto, bool sostituisci)
{
    int32_t rigaIva = 0;
    for (const scIvaApp &rec : lav.riepilogoIva()) {
        // In the mixed mode a record needs an explicit "S" to be written; an empty mark leaves it
        // out.
        if (misto && !UgualeTesto(rec.osRevCharge.trimmed(), "S"))
            continue;
        RigaIva r;
        r.iva = rec.osIva;
        bool sostituito = false;
        // The lookup runs only for codes with a non-deductible percentage, so fully deductible
        // ones cost no query and keep their code.
        if (sostituisci && rec.odPercNonDetr > 0) {
            bool indetr = true;
            r.iva = LeggiIvaSostIndetr(lav.ctx, lav.msg, rec.osIva, indetr);
            sostituito = r.iva.compare(rec.osIva, Qt::CaseInsensitive) != 0;
        }
        // A forced record takes its tax from the totals of the lines instead of the tax of the
        // code: with ouImposta 22.00 and ouImpostaTotRighe 22.01, the row gets 22.01. This keeps
        // the register equal to the lines after a manual change. The taxable amounts have a single
        // source and do not depend on it.
        const bool forzato = UgualeTesto(rec.osForzatura, "S");
        // Two separate reasons leave the four non-deductible amounts at 0: the record asks for
        // them to be blanked, or its code was replaced.
        const bool conND = !UgualeTesto(rec.osSbiancaIndetrIva, "S") && !sostituito;
        ++rigaIva;
        r.imponibileMon = rec.ouImponibileMon;
        r.imponibile = rec.ouImponibile;
        r.impostaMon = forzato ? rec.ouImpostaTotRigheMon : rec.ouImpostaMon;
        r.imposta = forzato ? rec.ouImpostaTotRighe : rec.ouImposta;
        if (conND) {
            r.impostaNDMon = forzato ? rec.ouImpostaNDTotRigheMon : rec.ouImpostaNDMon;
            r.impostaND = forzato ? rec.ouImpostaNDTotRighe : rec.ouImpostaND;
            r.imponibileNDMon = rec.ouImponibileNDMon;
            r.imponibileND = rec.ouImponibileND;
        }
        r.ventilazione = rec.ouImpVentilazione;
        if (nc) {
            r.nega();
            r.ventilazione = -r.ventilazione;
        }
        if (!Inserisci(lav, anno, numReg, rigaIva, r))
            return false;
    }
    return true;
}

bool RigheIva(const LavoroCollegate &lav, int16_t anno, int32_t numReg, bool nc, const QString &tipoCausale,
    bool misto, bool sostituisci)
{
    // Errors raised by the reads, the lookups or the inserts end here as a shown message and a
    // false answer. Rows inserted before the failure are not removed at this level.
    try {
        if (RigheIvaPerRiga(lav.acq, tipoCausale))
            return PerRiga(lav, anno, numReg, nc, misto, sostituisci);
        return PerCodice(lav, anno, numReg, nc, misto, sostituisci);
    } catch (const ErroreVb &e) {
        MostraErrore(lav.msg, e);
        return false;
    }
}

} // namespace

QString LeggiIvaSostIndetr(const Contesto &ctx, SinkMessaggi &, const QString &psIva, bool &pbIndetr)
{
    pbIndetr = true;
    const Utilita &u = ggUtil();
    QString sost;
    {
        // Two reads are needed: the first finds the name of the replacement, the second proves
        // that this code exists. Only one step is followed, so a replacement that names a further
        // replacement is used as it is.
        QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
            QStringLiteral("SELECT CodSostScorp FROM TabIva WHERE Iva = ")
                + u.FormatSql(psIva, tiposql::Testo));
        if (q.next())
            sost = q.value(0).toString().trimmed();
    }
    if (sost.isEmpty())
        return psIva;
    QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
        QStringLiteral("SELECT TipoIva FROM TabIva WHERE Iva = ") + u.FormatSql(sost, tiposql::Testo));
    if (!q.next())
        return psIva;
    // With code A naming B, and B having TipoIva "1", the result is B with pbIndetr true; another
    // TipoIva gives B with false. Whenever the original code is returned, pbIndetr keeps the true
    // set at the start.
    pbIndetr = UgualeTesto(q.value(0).toString().trimmed(), "1");
    return sost;
}

bool RigheIvaPerRiga(const AcquistoCollegate &acq, const QString &psTipoCausale)
{
    // One condition is enough. An empty accounting type is not "G" and so gives rows per line;
    // type "G" with causal "C", NoAccorri "N" and no margin scheme gives rows per code.
    return !UgualeTesto(acq.tipoContabilita.trimmed(), "G")
        || (UgualeTesto(psTipoCausale.trimmed(), "C") && UgualeTesto(acq.noAccorri.trimmed(), "S"))
        || UgualeTesto(acq.regimeMargine.trimmed(), "S");
}

bool RigheIvaIntraCee(const LavoroCollegate &lav, int16_t piAnno, int32_t plNumReg, bool pbNotaCredito,
    const QString &psTipoCausale)
{
    return RigheIva(lav, piAnno, plNumReg, pbNotaCredito, psTipoCausale, false, true);
}

bool RigheIvaRevCharge(const LavoroCollegate &lav, int16_t piAnno, int32_t plNumReg, bool pbNotaCredito,
    const QString &psTipoCausale)
{
    // In a mode other than "M" the reverse-charge mark of the single codes is not consulted, and
    // every line or record is a candidate.
    return RigheIva(lav, piAnno, plNumReg, pbNotaCredito, psTipoCausale,
        UgualeTesto(lav.acq.revCharge.trimmed(), "M"), true);
}

bool RigheIvaImportNoCee(const LavoroCollegate &lav, int16_t piAnno, int32_t plNumReg, bool pbNotaCredito,
    const QString &psTipoCausale)
{
    return RigheIva(lav, piAnno, plNumReg, pbNotaCredito, psTipoCausale, false, false);
}

} // namespace pn
