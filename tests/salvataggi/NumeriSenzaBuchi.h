#pragma once

#include "platform/db/DbConn.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <algorithm>

namespace pn::test {

// The numbers the query gives (in ascending order) that are missing from a run that starts at 1,
// as text; empty when there is no hole.
inline QString BuchiNellaNumerazione(DbConn &conn, const QString &chiave, const QString &sql)
{
    QSqlQuery q = conn.Interroga(chiave, sql);
    QStringList mancanti;
    int atteso = 1;
    while (q.next()) {
        const int n = q.value(0).toInt();
        for (; atteso < n; ++atteso)
            mancanti << QString::number(atteso);
        atteso = std::max(atteso, n + 1);
    }
    return mancanti.join(u' ');
}

} // namespace pn::test
