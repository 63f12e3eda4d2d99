#include "platform/db/RicercaTesto.h"

#include "platform/db/Dialetto.h"

#include <QHash>

#include <algorithm>

namespace pn {

namespace {

// The capital a search gives a character: its own, unless that is one of the first 128 codes
// and the character is not (the database folds those only from themselves).
QChar Maiuscola(QChar c)
{
    const QChar m = c.toUpper();
    return m.unicode() < 128 && c.unicode() >= 128 ? c : m;
}

// Every character beyond the first 128 codes that MaiuscoleRicerca turns into another, by the
// capital it becomes.
const QHash<char16_t, QString> &MinuscoleDi()
{
    static const QHash<char16_t, QString> minuscole = [] {
        QHash<char16_t, QString> m;
        for (char32_t c = 128; c <= 0xFFFF; ++c) {
            const QChar ch(static_cast<char16_t>(c));
            if (ch.isSurrogate())
                continue;
            const QChar maiuscola = Maiuscola(ch);
            if (maiuscola != ch)
                m[maiuscola.unicode()] += ch;
        }
        return m;
    }();
    return minuscole;
}

// The characters a search takes for `m`, a character of the text in the capitals of the search:
// itself and every other one whose capital it is.
QString Forme(QChar m)
{
    QString forme(m);
    if (m.unicode() < 128 && m.isLetter())
        forme += m.toLower();
    else if (m.unicode() >= 128)
        forme += MinuscoleDi().value(m.unicode());
    return forme;
}

// Whether the text holds a letter of several forms beyond the 26 unaccented ones, which a file's
// LIKE takes by its case.
bool HaLettereAccentate(const QString &maiuscole)
{
    return std::any_of(maiuscole.cbegin(), maiuscole.cend(),
        [](QChar m) { return m.unicode() >= 128 && MinuscoleDi().contains(m.unicode()); });
}

} // namespace

QString TestoLetteraleLike(const QString &testo)
{
    QString t = testo;
    return t.replace(u'!', QStringLiteral("!!"))
        .replace(u'%', QStringLiteral("!%"))
        .replace(u'_', QStringLiteral("!_"));
}

QString MaiuscoleRicerca(const QString &testo)
{
    QString r = testo;
    for (QChar &c : r)
        c = Maiuscola(c);
    return r;
}

CondizioneLegata MaiuscoleRicercaSql(const Dialetto &dialetto, const QString &espr, const QString &cercato)
{
    CondizioneLegata r { dialetto.Maiuscole(espr), {} };
    QString fatte;
    for (const QChar c : MaiuscoleRicerca(cercato)) {
        if (c.unicode() < 128 || fatte.contains(c))
            continue;
        fatte += c;
        for (const QChar minuscola : MinuscoleDi().value(c.unicode())) {
            r.testo = QStringLiteral("REPLACE(") + r.testo + QStringLiteral(", ?, ?)");
            r.valori << QString(minuscola) << QString(c);
        }
    }
    return r;
}

CondizioneLegata ContieneTestoSql(const Dialetto &dialetto, const QString &espr, const QString &cercato)
{
    const QString maiuscole = MaiuscoleRicerca(cercato);
    const bool file = dialetto.motore() == Motore::Sqlite;
    if (!file || !HaLettereAccentate(maiuscole)) {
        CondizioneLegata c
            = file ? CondizioneLegata { espr, {} } : MaiuscoleRicercaSql(dialetto, espr, cercato);
        c.testo += QStringLiteral(" LIKE ?") + EscapeLike;
        c.valori << u'%' + TestoLetteraleLike(maiuscole) + u'%';
        return c;
    }
    QString modello = QStringLiteral("*");
    for (const QChar m : maiuscole) {
        const QString forme = Forme(m);
        // A class for a letter of several forms, and for GLOB's own wildcards taken literally.
        if (forme.size() > 1 || m == u'*' || m == u'?' || m == u'[')
            modello += u'[' + forme + u']';
        else
            modello += m;
    }
    modello += u'*';
    return { espr + QStringLiteral(" GLOB ?"), { modello } };
}

} // namespace pn
