#pragma once

#include "platform/db/ComposizioneLista.h"

#include <QString>

namespace pn {

class Dialetto;

// The rule by which a search of a text ignores case, one for the searches the database runs and
// those the program runs over what a grid shows: a letter matches its capital, accented or not
// ("attività" and "ATTIVITÀ"), whatever language the server was set up in, on a file whose
// NOCASE folds only the 26 unaccented letters, and on a server whose "C" collation does the same.

// The longest text a search looks for: a cell is compared as text of at most as many characters
// (VARCHAR(255)), so that a longer one is found nowhere, and the search boxes take no more.
inline constexpr int LunghezzaMassimaRicerca = 255;

// The text as a piece of a LIKE pattern that matches it as it is, its own wildcards escaped by the
// character of EscapeLike: "!", which every engine reads in a quoted text as written, whatever a
// server keeps for a backslash.
QString TestoLetteraleLike(const QString &testo);
inline constexpr QLatin1StringView EscapeLike(" ESCAPE '!'");

// The text in the capitals the search compares: each letter in its own capital, one for one
// ("ß", which has none of one letter, stays); a letter whose capital is one of the 26 unaccented
// ones is left as it is, as the database leaves it.
QString MaiuscoleRicerca(const QString &testo);

// A text expression of the database in the capitals of MaiuscoleRicerca, as far as a search for
// `cercato` can tell: the 26 unaccented letters by the dialect's own capitals, and every other
// letter whose capital `cercato` holds brought to it (each letter and its capital bound to the
// expression's "?"). Compared with LIKE to a pattern of MaiuscoleRicerca(cercato), it finds what
// the program's search finds.
CondizioneLegata MaiuscoleRicercaSql(const Dialetto &dialetto, const QString &espr, const QString &cercato);

// The condition that the text expression `espr` holds `cercato` by that rule, with what was typed
// bound to its "?", never written into the statement. On a server, the expression of
// MaiuscoleRicercaSql compared with LIKE to the typed text. On a file, a text with no letter of
// several forms beyond the 26 unaccented ones by the file's own LIKE, blind to their case; any
// other by a GLOB pattern where each character typed is the class of every character that has its
// capital (the file's parser cannot take a REPLACE nested for each of many accented letters).
CondizioneLegata ContieneTestoSql(const Dialetto &dialetto, const QString &espr, const QString &cercato);

} // namespace pn
