/*
 * Looks for another registration of the same cash-basis invoice that stands in the way of updating
 * an entry or taking its update back. CercaFuoriOrdine first loads the entry's cash-basis lines,
 * then runs the query built by SelezioneFuoriOrdine line by line and stops at the first row found.
 * TestoFuoriOrdine turns that row into the message; it needs the same date and number that were
 * used for the search, since it compares them again to choose the wording. The database is only
 * read here.
 */
#include "aggiva/OrdineIvaCassa.h"

#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/util/Utilita.h"

#include <QSqlQuery>
#include <vector>

namespace pn {

namespace {

QString Lit(const QVariant &v, int16_t tipo)
{
    return ggUtil().FormatSql(v, tipo);
}

QString Testo(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// The lines of the same document, or the credit note referring to it, registered on the given
// side of the entry.
QString BloccoDocumento(const RigaOrdineIvaCassa &riga, const QString &dr, const QString &nr, bool dopo)
{
    const QString confronto = dopo ? QStringLiteral(">") : QStringLiteral("<");
    const QString pre = Lit(riga.preDoc, tiposql::Testo);
    const QString num = Lit(riga.numDoc, tiposql::Testo);
    const QString data = Lit(riga.dataDoc, tiposql::Data);
    // %4 is the comparison sign, %5 the entry's date, %6 its number. For an entry of 10 March
    // number 50 and `dopo` true, the first branch takes number 51 of 10 March and whatever number
    // of 11 March. All six texts go in with one arg call, so a document number containing "%1" is
    // not expanded again.
    return QStringLiteral(
        "((MovPnDett.PreDoc = %1 AND MovPnDett.NumDoc = %2 AND MovPnDett.DataDoc = %3"
        " AND MovPnDett.IvaPerCassa = 'S'"
        " AND (MovPnTes.DataReg %4 %5 OR (MovPnTes.DataReg = %5 AND MovPnTes.NumReg %4 %6)))"
        " OR (MovPnDett.RigReg = 1 AND MovPnTes.DataReg %4 %5 AND MovPnTes.IvaPerCassa = 'S'"
        " AND MovPnTes.PreDocOrig = %1 AND MovPnTes.NumDocOrig = %2"
        " AND MovPnTes.DataDocOrig = %3))")
        .arg(pre, num, data, confronto, dr, nr);
}

} // namespace

QString SelezioneFuoriOrdine(
    const RigaOrdineIvaCassa &riga, const QDate &dataReg, int32_t numReg, bool pbRiagg)
{
    const QString dr = Lit(dataReg, tiposql::Data);
    const QString nr = Lit(numReg, tiposql::Lungo);
    // Both state branches stay inside the account's condition.
    QString stati
        = QStringLiteral("(NOT MovPnTes.StatoIva IS NULL AND %1)").arg(BloccoDocumento(riga, dr, nr, true));
    if (pbRiagg)
        stati += QStringLiteral(" OR (MovPnTes.StatoIva IS NULL AND %1)")
                     .arg(BloccoDocumento(riga, dr, nr, false));
    // The order puts the earliest blocking registration first, and the caller reads just that row.
    // The join gives one row per matching line, so the same registration may come up more than
    // once.
    return QStringLiteral("SELECT MovPnTes.Anno, MovPnTes.NumReg, MovPnTes.DataReg"
                          " FROM MovPnTes INNER JOIN MovPnDett"
                          " ON MovPnTes.NumReg = MovPnDett.NumReg AND MovPnTes.Anno = MovPnDett.Anno"
                          " WHERE MovPnDett.GruppoPartita = %1 AND MovPnDett.MastroPartita = %2"
                          " AND MovPnDett.ContoPartita = %3 AND (%4)"
                          " ORDER BY MovPnTes.DataReg, MovPnTes.NumReg, MovPnTes.Anno")
        .arg(Lit(riga.gruppo, tiposql::Testo), Lit(riga.mastro, tiposql::Testo),
            Lit(riga.conto, tiposql::Testo), stati);
}

std::optional<RegistrazioneFuoriOrdine> CercaFuoriOrdine(
    const Contesto &ctx, int16_t anno, int32_t numReg, const QDate &dataReg, bool pbRiagg)
{
    DbConn &db = ctx.Db();
    // The lines are copied out and the query is closed with this block, before the searches below
    // open theirs on the same connection.
    std::vector<RigaOrdineIvaCassa> righe;
    {
        QSqlQuery q = db.Interroga(ctx.gsConnessione,
            QStringLiteral(
                "SELECT GruppoPartita, MastroPartita, ContoPartita, PreDoc, NumDoc, DataDoc, IvaPerCassa"
                " FROM MovPnDett WHERE NumReg = %1 AND Anno = %2 ORDER BY RigReg")
                .arg(Lit(numReg, tiposql::Lungo), Lit(anno, tiposql::Intero)));
        while (q.next()) {
            // A Null flag becomes an empty text here and the line is skipped like one that is not
            // cash-basis.
            if (Testo(q.value(6)).compare(QLatin1String("S"), Qt::CaseInsensitive) != 0)
                continue;
            righe.push_back({ Testo(q.value(0)), Testo(q.value(1)), Testo(q.value(2)), Testo(q.value(3)),
                Testo(q.value(4)), q.value(5) });
        }
    }
    // The first line with a blocking registration decides: the lines after it are not searched,
    // even if theirs would have an earlier date.
    for (const RigaOrdineIvaCassa &r : righe) {
        QSqlQuery q = db.Interroga(ctx.gsConnessione, SelezioneFuoriOrdine(r, dataReg, numReg, pbRiagg));
        if (q.next())
            return RegistrazioneFuoriOrdine { static_cast<int16_t>(q.value(0).toInt()), q.value(1).toInt(),
                ggUtil().CData(q.value(2)) };
    }
    return std::nullopt;
}

QString TestoFuoriOrdine(const RegistrazioneFuoriOrdine &r, const QDate &dataReg, int32_t numReg)
{
    // For an entry of 10 March number 50, a registration of that day with number 48 gives
    // "precedente ... non", one with number 51 "successiva ... già".
    const bool prima = r.dataReg < dataReg || (r.dataReg == dataReg && r.numReg < numReg);
    return QStringLiteral("Impossibile eseguire operazione perchè esiste registrazione %1 relativa a questa "
                          "fattura %2 aggiornata\r\nAnno: %3 Numero: %4")
        .arg(prima ? QStringLiteral("precedente") : QStringLiteral("successiva"),
            prima ? QStringLiteral("non") : QStringLiteral("già"))
        .arg(r.anno)
        .arg(r.numReg);
}

} // namespace pn
