/*
 * Converts account codes between the plain form and the one split by dashes, and cuts either form
 * into its three parts.
 */
#include "platform/util/CodiciConto.h"
#include "platform/util/Utilita.h"

namespace pn {

namespace {

bool TipoConto(const QString &tipo)
{
    return tipo.compare(QLatin1String("conto"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString Utilita::CodiceDaCampo(const QVariant &valore, const QString &tipo) const
{
    QString testo = valore.toString().trimmed();
    if (TipoConto(tipo))
        testo.remove(u'-');
    return testo;
}

QString Utilita::FormattaCodice(const QVariant &valore, const QString &tipo) const
{
    if (!TipoConto(tipo))
        return Formatta(valore, tipo);
    // Dashes are removed before splitting, so 1203045 and 12-03-045 both give 12-03-045. A short
    // code gets only the parts it has: 123 gives 12-3.
    const QString puro = CodiceDaCampo(valore, tipo);
    QStringList parti;
    if (!puro.isEmpty())
        parti << puro.left(2);
    if (puro.size() > 2)
        parti << puro.mid(2, 2);
    if (puro.size() > 4)
        parti << puro.mid(4);
    return parti.join(u'-');
}

void DividiConto(const QString &psCodice, QString &psGruppo, QString &psMastro, QString &psConto)
{
    // psCodice is read again after this assignment, so it must not be the same string as an
    // output.
    psGruppo = psCodice.left(2);
    // With dashes the parts start at 0, 3 and 6, without them at 0, 2 and 4.
    if (psCodice.contains(u'-')) {
        psMastro = psCodice.mid(3, 2);
        psConto = psCodice.mid(6);
    } else {
        psMastro = psCodice.mid(2, 2);
        psConto = psCodice.mid(4);
    }
}

} // namespace pn
