/*
 * Works out, per VAT code, how much of a document's deferred VAT is still to be settled.
 * SqlIvaSospesaDaPagare builds one statement with its bound values, and IvaSospesaDaPagare runs it
 * and turns the rows into money amounts. Text and values grow together, so a change to a condition
 * must change both at the same point. The reader takes columns by position and depends on their
 * order in the SELECT.
 */
#include "iva/IvaSospesaDaPagare.h"

#include "contesto/Contesto.h"
#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/db/Dialetto.h"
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

IstruzioneLegata SqlIvaSospesaDaPagare(const Dialetto &dialetto, const DocumentoIvaSospesa &d)
{
    // Table names cannot be bound as values, so they enter the text only after the catalogue
    // lookup.
    const QString t = TabellaNota(d.osFilePNTest, FonteTabelle).nome,
                  i = TabellaNota(d.osFilePNIva, FonteTabelle).nome;
    const QString fattura = TipoFatturaSospesa(d.osTipoCausale);
    // Upper case because the query compares it with UPPER(Causali.TipoCausale).
    const QString incasso = d.osTipoCausale.trimmed().toUpper();
    const QString testo = dialetto.Segnaposto(TipoCampo::Testo);
    const QString confronto = dialetto.Segnaposto(TipoCampo::Testo, true);
    IstruzioneLegata s;
    // The text is written in the order of its placeholders, and each value appended as its
    // placeholder is: no value ever stands in the text.
    const auto somme = [&](const char *colonna, const char *fatt, const char *daPagare) {
        // Three values for the three type placeholders of this fragment: the invoice type for the
        // first sum, then the invoice type and the settlement type for the second.
        s.valori << fattura << fattura << incasso;
        // With an invoice taxable of 1,000 and an earlier settlement of 400, the first sum gives
        // 1,000 and the second 1,000 - 400 = 600; other causal types add 0.
        return QStringLiteral(", SUM(CASE WHEN UPPER(Causali.TipoCausale) = %1 THEN %2.%3 ELSE 0 END) AS %4"
                              ", SUM(CASE WHEN UPPER(Causali.TipoCausale) = %1 THEN %2.%3"
                              " WHEN UPPER(Causali.TipoCausale) = %1 THEN -%2.%3 ELSE 0 END) AS %5")
            .arg(testo, i, QLatin1String(colonna), QLatin1String(fatt), QLatin1String(daPagare));
    };
    // MIN is needed because rows are grouped by code alone and the description is not part of the
    // grouping.
    s.sql = QStringLiteral("SELECT %1.Iva, MIN(TabIva.Descrizione) AS Descrizione").arg(i);
    s.sql += somme("ImponibileMon", "ImponFattura", "ImportoDaPagare");
    s.sql += somme("ImpostaMon", "ImpostaFattura", "ImpostaDaPagare");
    s.sql += QStringLiteral(" FROM %1 INNER JOIN %2 ON %1.Anno = %2.Anno AND %1.NumReg = %2.NumReg"
                            " INNER JOIN Causali ON %1.Causale = Causali.Causale"
                            " INNER JOIN TabIva ON %2.Iva = TabIva.Iva WHERE ")
                 .arg(t, i);
    for (const auto &[colonna, valore] : { std::pair { "GruppoPartita", d.gruppo },
             std::pair { "MastroPartita", d.mastro }, std::pair { "ContoPartita", d.conto } }) {
        s.sql += i + u'.' + QLatin1String(colonna) + QStringLiteral(" = ") + confronto
            + QStringLiteral(" AND ");
        s.valori << valore;
    }
    s.sql += TestoUgualeOVuotoLegato(dialetto, t + QStringLiteral(".PreDoc"), d.preDoc, s.valori);
    s.sql += QStringLiteral(" AND ");
    s.sql += TestoUgualeOVuotoLegato(dialetto, t + QStringLiteral(".NumDoc"), d.numDoc, s.valori);
    // Year and number are excluded as a pair, so an entry with the same number in another year
    // still counts.
    s.sql += QStringLiteral(" AND %1.DataDoc = %2 AND NOT (%1.Anno = ? AND %1.NumReg = ?)"
                            " GROUP BY %3.Iva ORDER BY %3.Iva")
                 .arg(t, dialetto.Segnaposto(TipoCampo::Data, true), i);
    s.valori << d.dataDoc << QVariant(d.anno) << QVariant(qlonglong(d.numReg));
    return s;
}

std::vector<RigaIvaSospesa> IvaSospesaDaPagare(const Contesto &ctx, const DocumentoIvaSospesa &d)
{
    const Utilita &u = ggUtil();
    const IstruzioneLegata s = SqlIvaSospesaDaPagare(ctx.Db().dialetto(ctx.gsConnessione), d);
    std::vector<RigaIvaSospesa> righe;
    Lettura l = ctx.Db().Leggi(ctx.gsConnessione, s.sql, s.valori, false);
    while (l.next()) {
        RigaIvaSospesa r;
        r.Iva = l.value(0).toString();
        r.Descrizione = l.value(1).toString();
        // Indexes 2 and 3 are the taxable pair, 4 and 5 the tax pair, following the two calls of
        // somme.
        r.ImponFattura = u.CValuta(l.value(2));
        r.ImportoDaPagare = u.CValuta(l.value(3));
        r.ImpostaFattura = u.CValuta(l.value(4));
        r.ImpostaDaPagare = u.CValuta(l.value(5));
        righe.push_back(r);
    }
    return righe;
}

} // namespace pn
