#include "platform/db/RicercaTesto.h"

#include "platform/db/Dialetto.h"
#include "platform/db/TestiSql.h"

#include <QHash>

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

} // namespace

QString MaiuscoleRicerca(const QString &testo)
{
    QString r = testo;
    for (QChar &c : r)
        c = Maiuscola(c);
    return r;
}

QString MaiuscoleRicercaSql(const Dialetto &dialetto, const QString &espr, const QString &cercato)
{
    QString r = dialetto.Maiuscole(espr);
    QString fatte;
    for (const QChar c : MaiuscoleRicerca(cercato)) {
        if (c.unicode() < 128 || fatte.contains(c))
            continue;
        fatte += c;
        for (const QChar minuscola : MinuscoleDi().value(c.unicode()))
            r = QStringLiteral("REPLACE(") + r + QStringLiteral(", ") + SqlTesto(QString(minuscola))
                + QStringLiteral(", ") + SqlTesto(QString(c)) + u')';
    }
    return r;
}

QString ContieneTestoSql(const Dialetto &dialetto, const QString &espr, const QString &cercato)
{
    const QString maiuscole = MaiuscoleRicerca(cercato);
    if (dialetto.motore() != Motore::Sqlite) {
        // Its own wildcards taken literally.
        QString testo = maiuscole;
        testo.replace(u'!', QStringLiteral("!!"))
            .replace(u'%', QStringLiteral("!%"))
            .replace(u'_', QStringLiteral("!_"));
        return MaiuscoleRicercaSql(dialetto, espr, cercato) + QStringLiteral(" LIKE ")
            + SqlTesto(u'%' + testo + u'%') + QStringLiteral(" ESCAPE '!'");
    }
    QString modello = QStringLiteral("*");
    for (const QChar m : maiuscole) {
        QString classe(m);
        if (m.unicode() < 128 && m.isLetter())
            classe += m.toLower();
        else if (m.unicode() >= 128)
            classe += MinuscoleDi().value(m.unicode());
        // A class for a letter of several forms, and for GLOB's own wildcards taken literally.
        if (classe.size() > 1 || m == u'*' || m == u'?' || m == u'[')
            modello += u'[' + classe + u']';
        else
            modello += m;
    }
    modello += u'*';
    return espr + QStringLiteral(" GLOB ") + SqlTesto(modello);
}

} // namespace pn
