#pragma once

#include "platform/util/Valuta.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// The short helpers the tests write their cases with: texts as the sources spell them (UTF-8),
// dates in the Italian order, amounts as the operator types them.
namespace pn::test {

inline QString T(const char *testo)
{
    return QString::fromUtf8(testo);
}

inline QStringList Lista(const std::vector<const char *> &testi)
{
    QStringList l;
    for (const char *t : testi)
        l << T(t);
    return l;
}

inline QDate D(int giorno, int mese, int anno)
{
    return QDate(anno, mese, giorno);
}

inline Valuta V(const char *testo)
{
    return *Valuta::daTesto(T(testo));
}

} // namespace pn::test
