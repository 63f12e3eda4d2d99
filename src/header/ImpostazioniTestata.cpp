#include "header/ImpostazioniTestata.h"

#include "platform/db/Catalogo.h"

#include <QRegularExpression>

namespace pn {

namespace {

int32_t Lungo(const QString &t)
{
    bool ok = false;
    const double v = t.trimmed().toDouble(&ok);
    return ok ? static_cast<int32_t>(v) : 0;
}

} // namespace

Geometria GeometriaDaTesto(const QString &testo)
{
    Geometria g;
    const qsizetype p = testo.indexOf(u';');
    if (p < 0) {
        g.dimensione = Lungo(testo);
        return g;
    }
    g.dimensione = Lungo(testo.left(p));
    g.posizione = Lungo(testo.mid(p + 1));
    return g;
}

QString NormalizzaAccProtInf(const QString &testo)
{
    QString t = testo.trimmed();
    if (!t.isEmpty() && !t.endsWith(u','))
        t += u',';
    return t;
}

QList<int> OrdineInserimento(const QString &gestOrdIns, const QString &gestOrdInsTab,
    const std::function<bool(int)> &esiste, const std::function<int(int)> &daTabIndex)
{
    const bool perTab = gestOrdIns.trimmed().isEmpty();
    const QString testo = perTab ? gestOrdInsTab : gestOrdIns;
    QList<int> ordine;
    for (const QString &voce : testo.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        int n = voce.trimmed().toInt(&ok);
        if (!ok)
            continue;
        if (perTab)
            n = daTabIndex(n);
        if (n < 0 || !esiste(n))
            continue;
        ordine << n;
    }
    return ordine;
}

QString OrdineListaSicuro(const QString &testo, const QString &tabella)
{
    const Tabella *t = catalogo().tabella(tabella);
    if (!t)
        return {};
    static const QRegularExpression voce(
        QStringLiteral("^(?:([A-Za-z_][A-Za-z0-9_]*)\\.)?([A-Za-z_][A-Za-z0-9_]*)(?:\\s+(ASC|DESC))?$"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList buone;
    for (const QString &parte : testo.split(u',', Qt::SkipEmptyParts)) {
        const auto m = voce.match(parte.trimmed());
        if (!m.hasMatch())
            continue;
        if (!m.captured(1).isEmpty() && m.captured(1).compare(t->nome, Qt::CaseInsensitive) != 0)
            continue;
        const Colonna *c = t->colonna(m.captured(2));
        if (!c)
            continue;
        QString v = c->nome;
        if (!m.captured(3).isEmpty())
            v += u' ' + m.captured(3).toUpper();
        buone << v;
    }
    return buone.join(QStringLiteral(", "));
}

} // namespace pn
