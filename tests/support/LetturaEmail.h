#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>

namespace pn::test {

// A message in Internet form read back: headers (names in lower case, folded lines joined,
// encoded words decoded), the text part and the attachments, bodies decoded from base64.
struct EmailLetta
{
    struct Parte
    {
        QMap<QByteArray, QString> intestazioni;
        QByteArray corpo;
    };
    QMap<QByteArray, QString> intestazioni;
    QString testo;
    QList<Parte> allegati;

    static QString Decodifica(const QByteArray &valore)
    {
        static const QRegularExpression parola(QStringLiteral("=\\?UTF-8\\?B\\?([^?]*)\\?="));
        static const QRegularExpression traParole(QStringLiteral("\\?=\\s+=\\?UTF-8\\?B\\?"));
        // Blanks between two encoded words are not part of the text.
        QString v = QString::fromUtf8(valore).replace(traParole, QStringLiteral("?==?UTF-8?B?"));
        QString r;
        qsizetype da = 0;
        for (auto it = parola.globalMatch(v); it.hasNext();) {
            const auto m = it.next();
            r += v.mid(da, m.capturedStart() - da);
            r += QString::fromUtf8(QByteArray::fromBase64(m.captured(1).toLatin1()));
            da = m.capturedEnd();
        }
        return r + v.mid(da);
    }

    static QMap<QByteArray, QString> Intestazioni(const QByteArray &blocco)
    {
        QMap<QByteArray, QString> r;
        QByteArray nome;
        QByteArray valore;
        const auto chiudi = [&] {
            if (!nome.isEmpty())
                r.insert(nome.toLower(), Decodifica(valore.trimmed()));
        };
        for (const QByteArray &riga : blocco.split('\n')) {
            const QByteArray l = riga.endsWith('\r') ? riga.chopped(1) : riga;
            if (l.startsWith(' ') || l.startsWith('\t')) {
                valore += l.trimmed().prepend(' ');
                continue;
            }
            chiudi();
            const qsizetype due = l.indexOf(':');
            nome = due > 0 ? l.left(due) : QByteArray();
            valore = due > 0 ? l.mid(due + 1) : QByteArray();
        }
        chiudi();
        return r;
    }

    static EmailLetta Leggi(const QByteArray &dati)
    {
        EmailLetta e;
        const qsizetype fine = dati.indexOf("\r\n\r\n");
        e.intestazioni = Intestazioni(dati.left(fine));
        const QString tipo = e.intestazioni.value("content-type");
        const qsizetype b = tipo.indexOf(QStringLiteral("boundary=\""));
        const QByteArray confine = "--" + tipo.mid(b + 10).section(u'"', 0, 0).toLatin1();
        const QList<QByteArray> parti = dati.mid(fine + 4).split('\n');
        QByteArray corrente;
        bool dentro = false;
        const auto chiudi = [&] {
            if (!dentro)
                return;
            const qsizetype f = corrente.indexOf("\r\n\r\n");
            Parte p { Intestazioni(corrente.left(f)), QByteArray::fromBase64(corrente.mid(f + 4)) };
            if (p.intestazioni.value("content-disposition").startsWith(QStringLiteral("attachment")))
                e.allegati.append(p);
            else
                e.testo = QString::fromUtf8(p.corpo);
        };
        for (const QByteArray &riga : parti) {
            if (riga.startsWith(confine)) {
                chiudi();
                corrente.clear();
                dentro = !riga.trimmed().endsWith("--");
                continue;
            }
            corrente += riga + '\n';
        }
        return e;
    }
};

} // namespace pn::test
