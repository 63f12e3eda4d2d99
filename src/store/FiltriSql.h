#pragma once

#include "platform/db/Catalogo.h"
#include "platform/db/Dialetto.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"

#include <QString>
#include <QVariantList>
#include <cstdint>

namespace pn {

// A text column equal to a value; an empty value also finds the Null that empty text is stored
// as outside key columns. The column keeps its own comparison without regard to case.
inline QString TestoUgualeOVuoto(const QString &colonna, const QString &valore)
{
    if (ggUtil().Vuoto(valore))
        return QStringLiteral("(%1 IS NULL OR %1 = '')").arg(colonna);
    return colonna + QStringLiteral(" = ") + ggUtil().FormatSql(valore, tiposql::Testo);
}

// The same with the value bound: its placeholder in the text, the value appended to `valori`.
inline QString TestoUgualeOVuotoLegato(
    const Dialetto &dialetto, const QString &colonna, const QString &valore, QVariantList &valori)
{
    if (ggUtil().Vuoto(valore))
        return TestoUgualeOVuoto(colonna, valore);
    valori << valore;
    return colonna + QStringLiteral(" = ") + dialetto.Segnaposto(TipoCampo::Testo, true);
}

// One entry of a journal table: its year and number.
inline QString EntrataSql(int16_t anno, int32_t numReg)
{
    const Utilita &u = ggUtil();
    return QStringLiteral("Anno = %1 AND NumReg = %2")
        .arg(u.FormatSql(anno, tiposql::Intero), u.FormatSql(numReg, tiposql::Lungo));
}

// The stored name of a table of the catalogue: table names reach the statements only this way.
// An unknown name is raised.
inline QString NomeTabellaCatalogo(const QString &tabella)
{
    const Tabella *t = catalogo().tabella(tabella.trimmed());
    if (!t)
        throw ErroreVb(
            errori::ArgomentoNonValido, QStringLiteral("Tabella sconosciuta: \"%1\"").arg(tabella));
    return t->nome;
}

} // namespace pn
