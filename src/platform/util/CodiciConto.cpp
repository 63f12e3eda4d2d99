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

} // namespace pn
