#pragma once

#include <QString>

namespace pn {

// True when the text holds nothing but blanks: how a box, a code or a setting is told empty.
// Readers treat Null, empty and blank alike, so one blank is no value.
inline bool Vuoto(const QString &testo)
{
    return testo.trimmed().isEmpty();
}

// True when `a` equals `b` without regard to case: how codes and one-letter flags are compared.
inline bool UgualeTesto(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

inline bool UgualeTesto(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// True when a field's text changed. It compares as the database does (case does not count,
// blanks do): what is stored is what the operator typed, and the rows that copy a header's
// value are found again by the old one.
inline bool CampoCambiato(const QString &vecchio, const QString &nuovo)
{
    return !UgualeTesto(vecchio, nuovo);
}

// The same for a text read from a box or a column, whose spaces around it do not count.
inline bool UgualeRidotto(const QString &a, const char *b)
{
    return UgualeTesto(a.trimmed(), b);
}

inline bool UgualeRidotto(const QString &a, const QString &b)
{
    return UgualeTesto(a.trimmed(), b.trimmed());
}

} // namespace pn
