#pragma once

#include <QString>

namespace pn {

class Dialetto;

// The rule by which a search of a text ignores case, one for the searches the database runs and
// those the program runs over what a grid shows: a letter matches its capital, accented or not
// ("attività" and "ATTIVITÀ"), whatever language the server was set up in, on a file whose
// NOCASE folds only the 26 unaccented letters, and on a server whose "C" collation does the same.

// The text in the capitals the search compares: each letter in its own capital, one for one
// ("ß", which has none of one letter, stays); a letter whose capital is one of the 26 unaccented
// ones is left as it is, as the database leaves it.
QString MaiuscoleRicerca(const QString &testo);

// A text expression of the database in the capitals of MaiuscoleRicerca, as far as a search for
// `cercato` can tell: the 26 unaccented letters by the dialect's own capitals, and every other
// letter whose capital `cercato` holds brought to it. Compared with LIKE to a pattern of
// MaiuscoleRicerca(cercato), it finds what the program's search finds.
QString MaiuscoleRicercaSql(const Dialetto &dialetto, const QString &espr, const QString &cercato);

// The condition that the text expression `espr` holds `cercato` by that rule. On a server, the
// expression of MaiuscoleRicercaSql compared with LIKE to the typed text; on a file, whose parser
// cannot take a REPLACE nested for each of many accented letters, a GLOB pattern where each
// character typed is the class of every character that has its capital.
QString ContieneTestoSql(const Dialetto &dialetto, const QString &espr, const QString &cercato);

} // namespace pn
