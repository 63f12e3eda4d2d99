/*
 * Finds the ledger document that belongs to a six-value key and answers questions about it.
 * CercaDocCassa looks in the run's ledger first; failing that, it follows a credit note through
 * CercaFattDocCassa, which searches again with the key of the corrected invoice, or lets a
 * simulation copy the document. The row found stays open on the caller's GestRecDat, and the
 * functions that read the key, the collected sum or the order of operations work from that open
 * row. One private builder writes the key condition for both literal and prepared statements.
 */
#include "ivacassa/CercaDocCassa.h"

#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "store/FiltriSql.h"

#include <QSqlQuery>

namespace pn {

namespace {

// Aliases of the optional columns added by CercaDocCassa. The readers below test for their
// presence to tell whether the document was read with them.
const QString ColonnaIncassato = QStringLiteral("IncassatoDocumento");
const QString ColonnaMoneta = QStringLiteral("MonetaRigaUno");

QString Testo(const GestRecDat &g, const QString &rec, const QString &campo)
{
    return g.LeggiCampo(rec, campo).toString();
}

// The six values as literals, or, given a dialect, as placeholders whose values go to `valori`
// (an empty text stays in the text: it also finds Null).
QString condizioneDoc(const ChiaveDocCassa &doc, const QString &tabDoc, const QString &suffisso,
    const QString &tabConto, const Dialetto *dialetto, QVariantList *valori)
{
    auto col = [](const QString &tabella, const QString &nome) {
        return tabella.isEmpty() ? nome : tabella + u'.' + nome;
    };
    auto testo = [&](const QString &colonna, const QString &valore) {
        return dialetto ? TestoUgualeOVuotoLegato(*dialetto, colonna, valore, *valori)
                        : TestoUgualeOVuoto(colonna, valore);
    };
    QStringList parti;
    parti << testo(col(tabDoc, QStringLiteral("PreDoc") + suffisso), doc.preDoc)
          << testo(col(tabDoc, QStringLiteral("NumDoc") + suffisso), doc.numDoc);
    // the values go in the order of their placeholders
    const QDate data = doc.dataDoc.isValid() ? doc.dataDoc : DataVuota;
    // An invalid date has already become DataVuota, so the comparison has a date on its right in
    // either form. The bound date is appended between the number and the account, which is where
    // its placeholder stands in the text; moving this block would pair values with the wrong
    // columns.
    QString dataSql = LitSql(data, tiposql::Data);
    if (dialetto) {
        dataSql = dialetto->Segnaposto(TipoCampo::Data, true);
        *valori << data;
    }
    parti << col(tabDoc, QStringLiteral("DataDoc") + suffisso) + QStringLiteral(" = ") + dataSql;
    parti << testo(col(tabConto, QStringLiteral("GruppoPartita")), doc.gruppo)
          << testo(col(tabConto, QStringLiteral("MastroPartita")), doc.mastro)
          << testo(col(tabConto, QStringLiteral("ContoPartita")), doc.conto);
    return parti.join(QStringLiteral(" AND "));
}

} // namespace

QString CondizioneDocCassa(
    const ChiaveDocCassa &doc, const QString &tabDoc, const QString &suffisso, const QString &tabConto)
{
    // Without a dialect the builder writes literals and does not touch the list of values, so both
    // pointers can be null together.
    return condizioneDoc(doc, tabDoc, suffisso, tabConto, nullptr, nullptr);
}

QString CondizioneDocCassaLegata(const Dialetto &dialetto, const ChiaveDocCassa &doc, QVariantList &valori)
{
    return condizioneDoc(doc, {}, {}, {}, &dialetto, &valori);
}

QString ApriDocCassa(ContestoIvaCassa &run, GestRecDat &g, int32_t identif)
{
    const Contesto &ctx = run.ctx;
    // The text varies just with the table name, since the identifier is bound. The caller has to
    // test for an empty recordset and close it, as CancDocCassa does.
    return g.ApriRecDatLegato(ctx.Db(), ctx.gsConnessione, {},
        QStringLiteral("SELECT * FROM ") + run.msTabCassaTes + QStringLiteral(" WHERE Identif = ?"),
        { QVariant(qlonglong(identif)) }, tiporecdat::Dynaset);
}

ChiaveDocCassa ChiaveDocumento(
    const ContestoIvaCassa &run, const GestRecDat &pgRecDat, const QString &psRecDat)
{
    // Fields are read under the name of the run's ledger table, so the recordset must have been
    // opened on that table and stand on a row.
    const QString t = run.msTabCassaTes + u'.';
    ChiaveDocCassa doc;
    doc.preDoc = Testo(pgRecDat, psRecDat, t + QStringLiteral("PreDoc"));
    doc.numDoc = Testo(pgRecDat, psRecDat, t + QStringLiteral("NumDoc"));
    doc.dataDoc = ggUtil().CData(pgRecDat.LeggiCampo(psRecDat, t + QStringLiteral("DataDoc")), true);
    doc.gruppo = Testo(pgRecDat, psRecDat, t + QStringLiteral("GruppoPartita"));
    doc.mastro = Testo(pgRecDat, psRecDat, t + QStringLiteral("MastroPartita"));
    doc.conto = Testo(pgRecDat, psRecDat, t + QStringLiteral("ContoPartita"));
    return doc;
}

int32_t CercaDocCassa(ContestoIvaCassa &run, GestRecDat &pgRecDat, QString &psRecDat,
    const ChiaveDocCassa &doc, int16_t &piNotaVar, bool pbNoCopia, bool pbConIncassato)
{
    const Contesto &ctx = run.ctx;
    // The key is unique, so at most one row answers.
    QVariantList valori;
    const QString condizione = CondizioneDocCassaLegata(ctx.Db().dialetto(ctx.gsConnessione), doc, valori);
    // In the sum below a document with main sign 'A' collects on 'D': a 'D' row of 100 and an 'A'
    // row of 20 give 80.
    const QString &tes = run.msTabCassaTes;
    // The collected sum on the document's collecting side, the opposite of its main sign, as
    // TotaleIncassato adds it up.
    const QString incassato = !pbConIncassato
        ? QString()
        : QStringLiteral(", (SELECT SUM(CASE WHEN %1 = CASE WHEN %2 = 'A' THEN 'D' ELSE 'A' END THEN "
                         "%3.Importo ELSE -%3.Importo END) FROM %3 WHERE %3.Identif = %4.Identif) AS %5")
                .arg(LetteraSql(run.msTabCassaIncassi + QStringLiteral(".DareAvere")),
                    LetteraSql(tes + QStringLiteral(".SegnoPrinc")), run.msTabCassaIncassi, tes,
                    ColonnaIncassato)
            // The collection judges the document in the invoice's currency from this: no read of
            // its own for each document.
            + QStringLiteral(", (SELECT COALESCE(T.Moneta, '') FROM MovPnTes T INNER JOIN MovPnDett D ON "
                             "D.Anno = T.Anno AND D.NumReg = T.NumReg WHERE T.Anno = %1.AnnoReg AND "
                             "T.NumReg = %1.NumReg AND D.RigReg = 1) AS %2")
                  .arg(tes, ColonnaMoneta);
    psRecDat = pgRecDat.ApriRecDatLegato(ctx.Db(), ctx.gsConnessione, {},
        QStringLiteral("SELECT %1.*%3 FROM %1 WHERE %2").arg(tes, condizione, incassato), valori,
        tiporecdat::Dynaset);
    // On success the recordset is left open for the caller, who then has to close it.
    if (!pgRecDat.RecDatVuoto(psRecDat))
        return ggUtil().CLungo(pgRecDat.LeggiCampo(psRecDat, run.msTabCassaTes + QStringLiteral(".Identif")));
    // The empty recordset is closed before psRecDat is used again by a further search, and so that
    // -1 leaves nothing open.
    pgRecDat.ChiudiRecDat(psRecDat);
    // A possible credit note goes this way even in a simulation, so pbNoCopia has no say here:
    // CercaFattDocCassa decides itself whether a copy is made.
    if (piNotaVar == 1)
        return CercaFattDocCassa(run, pgRecDat, psRecDat, doc, piNotaVar);
    if (pbNoCopia || run.miSimulaz != 1)
        return -1;
    return run.CopiaDocCassaApp(pgRecDat, psRecDat, doc, piNotaVar);
}

std::optional<Valuta> IncassoDocumentoLetto(
    const ContestoIvaCassa &, const GestRecDat &pgRecDat, const QString &psRecDat)
{
    // A missing column means that the sum was not asked for, which callers must keep apart from a
    // sum of zero.
    if (!pgRecDat.HaCampo(psRecDat, ColonnaIncassato))
        return std::nullopt;
    return ggUtil().CValuta(pgRecDat.LeggiCampo(psRecDat, ColonnaIncassato));
}

std::optional<LettoConDocumento> LettoConIlDocumento(
    const ContestoIvaCassa &run, const GestRecDat &pgRecDat, const QString &psRecDat)
{
    const std::optional<Valuta> incassato = IncassoDocumentoLetto(run, pgRecDat, psRecDat);
    if (!incassato || !pgRecDat.HaCampo(psRecDat, ColonnaMoneta))
        return std::nullopt;
    return LettoConDocumento { *incassato, pgRecDat.LeggiCampoNull(psRecDat, ColonnaMoneta) };
}

int32_t CercaFattDocCassa(ContestoIvaCassa &run, GestRecDat &pgRecDat, QString &psRecDat,
    const ChiaveDocCassa &doc, int16_t &pvNotaVar)
{
    const Contesto &ctx = run.ctx;
    const Utilita &u = ggUtil();
    GestRecDat g;
    // Several registrations can match; just the first by year and number is looked at, and it
    // alone decides the outcome.
    const QString rec = g.ApriRecDat(ctx.Db(), ctx.gsConnessione, {},
        QStringLiteral("SELECT MovPnTes.StatoIva, MovPnTes.IvaPerCassa, MovPnTes.PreDocOrig, "
                       "MovPnTes.NumDocOrig, MovPnTes.DataDocOrig FROM MovPnTes INNER JOIN MovPnDett ON "
                       "MovPnTes.Anno = MovPnDett.Anno AND MovPnTes.NumReg = MovPnDett.NumReg WHERE %1 AND "
                       "MovPnDett.RigReg = 1 ORDER BY MovPnTes.Anno, MovPnTes.NumReg")
            .arg(CondizioneDocCassa(doc, QStringLiteral("MovPnTes"), {}, QStringLiteral("MovPnDett"))),
        false, tiporecdat::Snapshot);
    ChiaveDocCassa orig;
    bool inutile = g.RecDatVuoto(rec);
    if (!inutile) {
        const bool aggiornata = !u.Vuoto(g.LeggiCampo(rec, QStringLiteral("MovPnTes.StatoIva")));
        const bool perCassa = g.LeggiCampo(rec, QStringLiteral("MovPnTes.IvaPerCassa"))
                                  .toString()
                                  .trimmed()
                                  .compare(QLatin1String("S"), Qt::CaseInsensitive)
            == 0;
        // An empty StatoIva rules the registration out in a real run but not in a simulation,
        // while a registration not on a cash basis is ruled out in both.
        inutile = (!aggiornata && run.miSimulaz == 0) || !perCassa;
        // The copy keeps the account of the reference, so the corrected invoice is searched on the
        // same account with its own prefix, number and date.
        orig = doc;
        orig.preDoc = Testo(g, rec, QStringLiteral("MovPnTes.PreDocOrig"));
        orig.numDoc = Testo(g, rec, QStringLiteral("MovPnTes.NumDocOrig"));
        orig.dataDoc = u.CData(g.LeggiCampo(rec, QStringLiteral("MovPnTes.DataDocOrig")), true);
    }
    g.ChiudiRecDat(rec);
    if (inutile)
        return -1;
    // This has to come before the next check, which would turn away an invoice that the simulation
    // can still copy under its own key. pvNotaVar is left as it was.
    if (u.Vuoto(orig.numDoc) && run.miSimulaz == 1) {
        int16_t nessuna = 0;
        return run.CopiaDocCassaApp(pgRecDat, psRecDat, doc, nessuna);
    }
    // An invoice whose document is missing names no other document: it is no credit note, and a
    // reference without its number or its date names none either.
    if (u.Vuoto(orig.numDoc) || orig.dataDoc == DataVuota)
        return -1;
    // The 2 is set before the search and so stays even when the invoice is not found and -1 comes
    // back. Passing 0 for the inner search keeps it from coming here again, so a chain of
    // references is followed for one step only.
    pvNotaVar = 2;
    int16_t nessuna = 0;
    return CercaDocCassa(run, pgRecDat, psRecDat, orig, nessuna, false);
}

bool ContrSeqOperaz(ContestoIvaCassa &run, GestRecDat &pgRecDat, const QString &psRecDat,
    const QDate &ptDataReg, int32_t plNumReg, QString &psReg, QString &psMotivo, const QString &psSegno,
    bool pbConNumReg)
{
    const Contesto &ctx = run.ctx;
    const ChiaveDocCassa doc = ChiaveDocumento(run, pgRecDat, psRecDat);
    const QString data = LitSql(ptDataReg, tiposql::Data);
    const QString num = LitSql(plNumReg, tiposql::Lungo);
    const QString riga
        = QStringLiteral("(%1 AND MovPnDett.IvaPerCassa = 'S')")
              .arg(CondizioneDocCassa(doc, QStringLiteral("MovPnDett"), {}, QStringLiteral("MovPnDett")));
    const QString nota = QStringLiteral("(MovPnDett.RigReg = 1 AND MovPnTes.IvaPerCassa = 'S' AND %1)")
                             .arg(CondizioneDocCassa(doc, QStringLiteral("MovPnTes"), QStringLiteral("Orig"),
                                 QStringLiteral("MovPnDett")));
    // For 10 March and number 50, ">" accepts number 51 of that day and any later day, and "<"
    // accepts number 49 and any earlier day. Without pbConNumReg, operations of the same day are
    // not compared at all.
    auto ordine = [&](const char *verso) {
        QString s = QStringLiteral("MovPnTes.DataReg %1 %2").arg(QLatin1String(verso), data);
        if (pbConNumReg)
            s = QStringLiteral("(%1 OR (MovPnTes.DataReg = %2 AND MovPnTes.NumReg %3 %4))")
                    .arg(s, data, QLatin1String(verso), num);
        return s;
    };
    // Empty text counts as not updated, like Null.
    const QString aggiornata = QStringLiteral("COALESCE(MovPnTes.StatoIva, '') <> ''");
    // Credit notes are ordered by date alone, even with pbConNumReg, so one of the same day does
    // not block.
    QString cond = QStringLiteral("(%1 AND ((%2 AND %3) OR (%4 AND MovPnTes.DataReg > %5)))")
                       .arg(aggiornata, riga, ordine(">"), nota, data);
    // Earlier operations not yet updated block only bringing in; taking out looks just at later
    // ones that are updated.
    if (psSegno == QLatin1String("+"))
        cond += QStringLiteral(" OR (NOT (%1) AND ((%2 AND %3) OR (%4 AND MovPnTes.DataReg < %5)))")
                    .arg(aggiornata, riga, ordine("<"), nota, data);
    // The account already appears in each alternative of the condition; repeating it outside the
    // OR does not change the result. The texts are inserted by one arg call, so a percent sign in
    // a document number is not taken for a place marker.
    QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
        QStringLiteral(
            "SELECT MovPnTes.Anno, MovPnTes.NumReg, MovPnTes.DataReg FROM MovPnTes INNER JOIN "
            "MovPnDett ON MovPnTes.NumReg = MovPnDett.NumReg AND MovPnTes.Anno = MovPnDett.Anno "
            "WHERE %1 AND %2 AND %3 AND (%4) ORDER BY MovPnTes.DataReg, MovPnTes.NumReg, MovPnTes.Anno")
            .arg(TestoUgualeOVuoto(QStringLiteral("MovPnDett.GruppoPartita"), doc.gruppo),
                TestoUgualeOVuoto(QStringLiteral("MovPnDett.MastroPartita"), doc.mastro),
                TestoUgualeOVuoto(QStringLiteral("MovPnDett.ContoPartita"), doc.conto), cond));
    psReg.clear();
    psMotivo.clear();
    if (!q.next())
        return false;
    const int32_t numReg = q.value(1).toInt();
    const QDate dataReg = ggUtil().CData(q.value(2), true);
    psReg = q.value(0).toString() + QStringLiteral(" / ") + QString::number(numReg);
    // The position is enough to tell the reason: the condition lets earlier operations through
    // only when not updated and later ones only when updated.
    const bool prima = dataReg < ptDataReg || (pbConNumReg && dataReg == ptDataReg && numReg < plNumReg);
    psMotivo
        = prima ? QStringLiteral("precedente non aggiornata") : QStringLiteral("successiva già aggiornata");
    return true;
}

Valuta SommaDettCassa(ContestoIvaCassa &run, int32_t plIdentif)
{
    return SommaDettCassa(run.ctx, run.msTabCassaDet, plIdentif);
}

Valuta SommaDettCassa(const Contesto &ctx, const QString &psTabCassaDet, int32_t plIdentif)
{
    Lettura l = ctx.Db().Leggi(ctx.gsConnessione,
        QStringLiteral("SELECT SUM(Imponibile), SUM(Imposta), SUM(ImponibileVar), SUM(ImpostaVar) FROM ")
            + psTabCassaDet + QStringLiteral(" WHERE Identif = ?"),
        { QVariant(plIdentif) });
    // The aggregate gives one row even for a document without detail. Amounts of 100 and 22 with
    // variations of -10 and -2.20 add up to 109.80.
    Valuta somma;
    if (l.next())
        for (int i = 0; i < 4; ++i)
            somma += ggUtil().CValuta(l.value(i));
    return somma;
}

} // namespace pn
