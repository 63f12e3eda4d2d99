#include "iva/IvaSospesaDaPagare.h"

#include "contesto/Contesto.h"
#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "store/FiltriSql.h"

namespace pn {

namespace {

// Where an unknown table name is reported from.
const QString FonteTabelle = QStringLiteral("IvaSospesaDaPagare");

} // namespace

QString TipoFatturaSospesa(const QString &osTipoCausale)
{
    if (UgualeTesto(osTipoCausale.trimmed(), "IS"))
        return QStringLiteral("VS");
    if (UgualeTesto(osTipoCausale.trimmed(), "PS"))
        return QStringLiteral("AS");
    return {};
}

QString SqlIvaSospesaDaPagare(const DocumentoIvaSospesa &d)
{
    const Utilita &u = ggUtil();
    const QString t = TabellaNota(d.osFilePNTest, FonteTabelle).nome,
                  i = TabellaNota(d.osFilePNIva, FonteTabelle).nome;
    const QString fattura = u.FormatSql(TipoFatturaSospesa(d.osTipoCausale), tiposql::Testo);
    const QString incasso = u.FormatSql(d.osTipoCausale.trimmed().toUpper(), tiposql::Testo);
    const QString tipo = QStringLiteral("UPPER(Causali.TipoCausale)");
    const auto somme = [&](const char *colonna, const char *fatt, const char *daPagare) {
        return QStringLiteral(", SUM(CASE WHEN %1 = %2 THEN %3.%4 ELSE 0 END) AS %5"
                              ", SUM(CASE WHEN %1 = %2 THEN %3.%4 WHEN %1 = %6 THEN -%3.%4 ELSE 0 END) AS %7")
            .arg(tipo, fattura, i, QLatin1String(colonna), QLatin1String(fatt), incasso,
                QLatin1String(daPagare));
    };
    return QStringLiteral("SELECT %1.Iva, MIN(TabIva.Descrizione) AS Descrizione").arg(i)
        + somme("ImponibileMon", "ImponFattura", "ImportoDaPagare")
        + somme("ImpostaMon", "ImpostaFattura", "ImpostaDaPagare")
        + QStringLiteral(" FROM %1 INNER JOIN %2 ON %1.Anno = %2.Anno AND %1.NumReg = %2.NumReg"
                         " INNER JOIN Causali ON %1.Causale = Causali.Causale"
                         " INNER JOIN TabIva ON %2.Iva = TabIva.Iva"
                         " WHERE %2.GruppoPartita = %3 AND %2.MastroPartita = %4 AND %2.ContoPartita = %5"
                         " AND %6 AND %7 AND %1.DataDoc = %8"
                         " AND NOT (%1.Anno = %9 AND %1.NumReg = %10)"
                         " GROUP BY %2.Iva ORDER BY %2.Iva")
              .arg(t, i, u.FormatSql(d.gruppo, tiposql::Testo), u.FormatSql(d.mastro, tiposql::Testo),
                  u.FormatSql(d.conto, tiposql::Testo),
                  TestoUgualeOVuoto(t + QStringLiteral(".PreDoc"), d.preDoc),
                  TestoUgualeOVuoto(t + QStringLiteral(".NumDoc"), d.numDoc),
                  u.FormatSql(d.dataDoc, tiposql::Data), u.FormatSql(d.anno, tiposql::Intero))
              .arg(u.FormatSql(d.numReg, tiposql::Lungo));
}

std::vector<RigaIvaSospesa> IvaSospesaDaPagare(const Contesto &ctx, const DocumentoIvaSospesa &d)
{
    const Utilita &u = ggUtil();
    const QString sql = SqlIvaSospesaDaPagare(d);
    std::vector<RigaIvaSospesa> righe;
    Lettura l = ctx.Db().Leggi(ctx.gsConnessione, sql, {}, false);
    while (l.next()) {
        RigaIvaSospesa r;
        r.Iva = l.value(0).toString();
        r.Descrizione = l.value(1).toString();
        r.ImponFattura = u.CValuta(l.value(2));
        r.ImportoDaPagare = u.CValuta(l.value(3));
        r.ImpostaFattura = u.CValuta(l.value(4));
        r.ImpostaDaPagare = u.CValuta(l.value(5));
        righe.push_back(r);
    }
    return righe;
}

} // namespace pn
