/*
 * Looks up a decoding name and a code in a small constant table and returns the matching text, or
 * the value itself when no row matches.
 */
#include "kit/lookup/TestoDecodifica.h"

namespace pn {

namespace {

struct ValoreDecodificato
{
    const char *decodifica;
    const char *valore;
    const char *testo;
};

constexpr ValoreDecodificato Decodifiche[] = {
    { "TipoCompetenza", "G", "Giornaliera" },
    { "TipoCompetenza", "M", "Mensile" },
};

} // namespace

QString TestoDecodifica(const QString &psDecodifica, const QVariant &pvValore)
{
    const QString valore = pvValore.toString();
    const QString codice = valore.trimmed();
    for (const ValoreDecodificato &d : Decodifiche)
        if (psDecodifica.compare(QLatin1String(d.decodifica), Qt::CaseInsensitive) == 0
            && codice.compare(QLatin1String(d.valore), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(d.testo);
    // The untrimmed text goes back: " g " matches and becomes "Giornaliera", while " x " keeps its
    // spaces.
    return valore;
}

} // namespace pn
