#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace pn {

class Dialetto;
class Valuta;

// An amount as an SQL literal that both engines read: a plain decimal with a point.
QString SqlImporto(const Valuta &importo);
// A text as an SQL literal, quoted, its quotes doubled.
QString SqlTesto(const QString &testo);
// The same, but NULL for Null or blank text: empty text is stored as Null, so that every reader
// and every "IS NULL" finds it.
QString SqlTestoONull(const QVariant &valore);
// Whether a text is stored as Null: Null, or blank.
bool TestoNullo(const QVariant &valore);

// Pieces of a SELECT list that show a column as text for the operator, empty when Null, on both
// engines: the lists and grids join them into their composed columns.
QString SqlTestoNonNullo(const QString &colonna);
QString SqlNumeroTesto(const QString &colonna);
QString SqlDataTesto(const Dialetto &dialetto, const QString &colonna);

// The items of an SQL list (an ORDER BY, a sort expression, a column list), split at the commas
// outside brackets and quotes, trimmed, empty ones left out.
QStringList VociSql(const QString &testo);

// True when every bracket the text opens outside quotes is closed, none closes before it opens and
// every quote is closed: an item put into a statement cannot close the statement's own brackets.
bool ParentesiBilanciate(const QString &testo);

} // namespace pn
