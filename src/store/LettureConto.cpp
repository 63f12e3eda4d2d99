/*
 * Answers small questions about accounts: the stored kind of an account, the kind a lookup should
 * list, the balance of a year and a default nation. The stored kind and the balance come from the
 * company database, while the other two answers are worked out from the arguments alone. Errors of
 * the queries are not caught here and reach the caller.
 */
#include "store/LettureConto.h"

#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/db/Dialetto.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/CodiciConto.h"
#include "platform/util/Utilita.h"

namespace pn {

namespace {

// The kind chosen by the letter in front of a field's text: g general, c customer, f supplier.
QString TipoLettera(const QString &testo)
{
    if (testo.isEmpty())
        return {};
    switch (testo.at(0).toLower().unicode()) {
    case u'g':
        return QStringLiteral("1");
    case u'c':
        return QStringLiteral("3");
    case u'f':
        return QStringLiteral("2");
    default:
        return {};
    }
}

} // namespace

QString LeggiTipoConto(
    const Contesto &ctx, const QString &psGruppo, const QString &psMastro, const QString &psConto)
{
    const Utilita &u = ggUtil();
    GestRecDat rs;
    const QString k = rs.ApriRecDat(ctx.Db(), ctx.gsConnessione, QString(),
        QStringLiteral("SELECT Tipo From PianoConti WHERE PianoConti.Gruppo = ")
            + u.FormatSql(psGruppo, tiposql::Testo) + QStringLiteral(" AND PianoConti.Mastro = ")
            + u.FormatSql(psMastro, tiposql::Testo) + QStringLiteral(" AND PianoConti.Conto = ")
            + u.FormatSql(psConto, tiposql::Testo),
        false, tiporecdat::Snapshot);
    QString tipo;
    if (!rs.RecDatVuoto(k))
        tipo = rs.LeggiCampo(k, QStringLiteral("Tipo")).toString();
    rs.ChiudiRecDat(k);
    return tipo;
}

QString LeggiTipoConto(const QString &psGruppo, const QString &psMastro, const QString &psConto)
{
    return LeggiTipoConto(gContesto(), psGruppo, psMastro, psConto);
}

// Numeric and lettered settings take separate paths. A number of zero or more, such as "3", is
// used as it stands. For a negative one F2 gives the number without its sign ("-2" gives "2"),
// except that "-4" gives "0"; any other key gives the kind of the typed letter, or "0".
void DecodTipoConto(const QString &psTipoConto, const QString &psTesto, int16_t piKeyCode, QVariant &pvTipo)
{
    QString s = psTipoConto.trimmed();
    const bool f2 = piKeyCode == 113;
    const QString lettera = TipoLettera(psTesto);

    bool numerico = false;
    const int n = s.toInt(&numerico);
    if (numerico) {
        if (n >= 0)
            pvTipo = s;
        else if (f2)
            pvTipo = n == -4 ? QStringLiteral("0") : QString::number(-n);
        else
            pvTipo = lettera.isEmpty() ? QStringLiteral("0") : lettera;
        return;
    }

    const bool x = s.startsWith(u'x', Qt::CaseInsensitive);
    if (x)
        s.remove(0, 1);
    // k holds the kind of the setting's letter and s keeps the rest, which F2 uses when there is
    // no leading x: "g0" leaves k "1" and s "0", "xg2" leaves k "1" and s "2".
    QString k = QStringLiteral("0");
    if (const QString t = TipoLettera(s); !t.isEmpty()) {
        k = t;
        s.remove(0, 1);
    }
    const QString &r = s;
    if (f2) {
        pvTipo = x ? QStringLiteral("0") : r;
        return;
    }
    // "g1" stays "1" whatever letter is typed, because k equals the rest. With "g0" a typed "c"
    // gives "3", and no letter gives "1".
    if ((k != QLatin1String("0") && k == r) || (x && psTesto.left(1) == r && !r.isEmpty()))
        pvTipo = k;
    else
        pvTipo = lettera.isEmpty() ? k : lettera;
}

QString NazioneDefault(const QString &psNazione)
{
    return ggUtil().Vuoto(psNazione) ? QStringLiteral("IT") : psNazione;
}

std::optional<Valuta> SaldoConto(const Contesto &ctx, int16_t piAnno, const QString &psCodConto)
{
    const Utilita &u = ggUtil();
    QString gruppo, mastro, conto;
    DividiConto(psCodConto, gruppo, mastro, conto);
    DbConn &db = ctx.Db();
    // Read by the index on year and account, whatever the kinds the account was posted under.
    const QString testo = db.dialetto(ctx.gsConnessione).Segnaposto(TipoCampo::Testo, true);
    Lettura q = db.Leggi(ctx.gsConnessione,
        QStringLiteral("SELECT COUNT(*), SUM(COALESCE(SaldoIniziale, 0) + COALESCE(ProgrDare, 0) - "
                       "COALESCE(ProgrAvere, 0)) FROM PdcProg WHERE Anno = ? AND CoPartGruppo = %1 AND "
                       "CoPartMastro = %1 AND CoPartConto = %1")
            .arg(testo),
        { static_cast<int>(piAnno), gruppo, mastro, conto });
    // An aggregate without GROUP BY returns a row even when nothing matches, so the count is what
    // tells an account without progressives from one whose balance is zero.
    if (!q.next() || u.CLungo(q.value(0)) == 0)
        return std::nullopt;
    return u.CValuta(q.value(1));
}

} // namespace pn
