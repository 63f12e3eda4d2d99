#pragma once

#include "platform/db/Catalogo.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace pn::test {

// The name the catalogue gives the index of these columns on a table, by its place; a failure of
// the test that asks when the catalogue has no such index.
inline QString NomeIndiceCatalogo(const char *tabella, const QStringList &colonne)
{
    const Tabella *t = catalogo().tabella(QString::fromLatin1(tabella));
    for (size_t i = 0; i < t->indici.size(); ++i)
        if (t->indici[i].join(u',').compare(colonne.join(u','), Qt::CaseInsensitive) == 0)
            return QStringLiteral("ix_%1_%2").arg(t->nome).arg(i + 1);
    ADD_FAILURE() << "indice assente dal catalogo: " << tabella;
    return {};
}

} // namespace pn::test
