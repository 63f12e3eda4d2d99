/*
 * Checks in two steps whether a purchase may have its companion registrations: first the flags of
 * its causal, which need no query, then the VAT codes of its working lines, read only for an
 * intra-EU purchase. An empty text lets the purchase through; otherwise the text is the message to
 * show.
 */
#include "autom/ControlliCollegate.h"

#include "autom/CreaCollegate.h"
#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"

#include <QSqlQuery>
#include <QStringList>

namespace pn {

QString ControlloCollegate(const Contesto &ctx, const QString &psCausale, bool pbIntraCee, bool pbRevCharge,
    const QString &psFilePNDetApp, int16_t piAnno, int32_t plNumReg)
{
    if (pbIntraCee && pbRevCharge)
        return TestoCausaleIntraRevCharge(psCausale);
    if (!pbIntraCee)
        return {};
    const Utilita &u = ggUtil();
    // The inner join leaves out lines without a VAT code or with one not in TabIva, so these never
    // block the purchase.
    QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
        QStringLiteral("SELECT R.RigReg, TabIva.RevCharge, TabIva.Aliquota FROM ") + psFilePNDetApp
            + QStringLiteral(" R INNER JOIN TabIva ON R.Iva = TabIva.Iva WHERE R.Anno = ")
            + u.FormatSql(piAnno, tiposql::Intero) + QStringLiteral(" AND R.NumReg = ")
            + u.FormatSql(plNumReg, tiposql::Lungo) + QStringLiteral(" ORDER BY R.RigReg"));
    bool marcati = false;
    QStringList nonDaIntegrare;
    while (q.next()) {
        if (UgualeTesto(q.value(1).toString().trimmed(), "S"))
            marcati = true;
        else if (q.value(2).toDouble() != 0)
            nonDaIntegrare << QString::number(q.value(0).toInt());
    }
    if (!marcati || nonDaIntegrare.isEmpty())
        return {};
    return QStringLiteral("Fattura intracomunitaria con righe su codici Iva non da integrare (")
        + (nonDaIntegrare.size() == 1 ? QStringLiteral("riga ") : QStringLiteral("righe "))
        + nonDaIntegrare.join(QStringLiteral(", "))
        + QStringLiteral("): l'integrazione comprenderebbe anche l'Iva dovuta al fornitore.\n"
                         "Registrare la fattura con una causale reverse charge mista, che integra solo i "
                         "codici Iva marcati per il reverse charge");
}

} // namespace pn
