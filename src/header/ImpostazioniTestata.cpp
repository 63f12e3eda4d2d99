/*
 * Turns setting texts into values the header window can use: a geometry, a closed comma list and
 * an ordered list of box indexes. Malformed items become 0 or are dropped instead of raising an
 * error.
 */
#include "header/ImpostazioniTestata.h"

namespace pn {

namespace {

int32_t Lungo(const QString &t)
{
    bool ok = false;
    // Read as a double and cut toward zero: "1200.7" gives 1200.
    const double v = t.trimmed().toDouble(&ok);
    return ok ? static_cast<int32_t>(v) : 0;
}

} // namespace

Geometria GeometriaDaTesto(const QString &testo)
{
    Geometria g;
    const qsizetype p = testo.indexOf(u';');
    if (p < 0) {
        g.dimensione = Lungo(testo);
        return g;
    }
    g.dimensione = Lungo(testo.left(p));
    g.posizione = Lungo(testo.mid(p + 1));
    return g;
}

QString NormalizzaAccProtInf(const QString &testo)
{
    QString t = testo.trimmed();
    if (!t.isEmpty() && !t.endsWith(u','))
        t += u',';
    return t;
}

QList<int> OrdineInserimento(const QString &gestOrdIns, const QString &gestOrdInsTab,
    const std::function<bool(int)> &esiste, const std::function<int(int)> &daTabIndex)
{
    // The choice between the lists rests on blank text alone: a first list whose items are all
    // dropped does not bring in the second.
    const bool perTab = gestOrdIns.trimmed().isEmpty();
    const QString testo = perTab ? gestOrdInsTab : gestOrdIns;
    QList<int> ordine;
    for (const QString &voce : testo.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        int n = voce.trimmed().toInt(&ok);
        if (!ok)
            continue;
        if (perTab)
            n = daTabIndex(n);
        // This also drops the -1 that daTabIndex gives for an unknown TabIndex.
        if (n < 0 || !esiste(n))
            continue;
        ordine << n;
    }
    return ordine;
}

} // namespace pn
