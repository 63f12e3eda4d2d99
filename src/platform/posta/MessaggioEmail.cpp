/*
 * Turns the fields of an e-mail into the text that travels over SMTP, and reduces written
 * addresses to bare ones. The headers come first, then a blank line, then a base64 part for the
 * text and one for each attachment, and last the closing boundary. Display names, subjects and
 * file names stay readable when they are plain ASCII and become encoded words otherwise. The
 * functions share no state: each builds its result from its arguments.
 */
#include "platform/posta/MessaggioEmail.h"

#include <QLocale>
#include <QRegularExpression>

namespace pn {

namespace {

const QByteArray Crlf = QByteArrayLiteral("\r\n");

// Line breaks count as not plain, so a subject holding one is encoded and cannot break its header
// line.
bool SoloAscii(const QString &testo)
{
    for (const QChar c : testo)
        if (c.unicode() > 126 || (c.unicode() < 32 && c != u'\t'))
            return false;
    return true;
}

// Text outside plain ASCII as RFC 2047 encoded words, each short enough for a header line;
// a character is never split between two words.
QByteArray ParoleCodificate(const QString &testo)
{
    QList<QByteArray> parole;
    QByteArray blocco;
    for (qsizetype i = 0; i < testo.size();) {
        // A surrogate pair is two QChars but one character; taken apart, its halves would not
        // convert to valid UTF-8.
        const qsizetype n = testo.at(i).isHighSurrogate() && i + 1 < testo.size() ? 2 : 1;
        const QByteArray carattere = testo.mid(i, n).toUtf8();
        // Integer division lets a block reach 30 bytes (30 * 4 / 3 = 40) and closes it before 31
        // (41). A full word is then 10 + 40 + 2 = 52 characters, within the 75 that RFC 2047
        // allows.
        if (!blocco.isEmpty() && (blocco.size() + carattere.size()) * 4 / 3 > 40) {
            parole.append(QByteArrayLiteral("=?UTF-8?B?") + blocco.toBase64() + QByteArrayLiteral("?="));
            blocco.clear();
        }
        blocco += carattere;
        i += n;
    }
    if (!blocco.isEmpty() || parole.isEmpty())
        parole.append(QByteArrayLiteral("=?UTF-8?B?") + blocco.toBase64() + QByteArrayLiteral("?="));
    // The line break with a space continues the header. Readers drop white space between adjacent
    // encoded words, so the text joins up again.
    return parole.join(QByteArrayLiteral("\r\n "));
}

QByteArray TestoIntestazione(const QString &testo)
{
    return SoloAscii(testo) ? testo.toLatin1() : ParoleCodificate(testo);
}

QString StringaTraVirgolette(const QString &testo)
{
    QString s = testo;
    // Backslashes go first: done second, the ones just added before the quotes would be doubled.
    s.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + s + u'"';
}

// An address for a header: the display name encoded when it is not plain ASCII.
QByteArray IndirizzoIntestazione(const QString &indirizzo)
{
    static const QRegularExpression conNome(QStringLiteral("^\\s*(.*?)\\s*<([^<>]*)>\\s*$"));
    const QRegularExpressionMatch m = conNome.match(indirizzo);
    if (!m.hasMatch())
        return indirizzo.trimmed().toLatin1();
    QString nome = m.captured(1);
    // A name already quoted, as IndirizzoConNome gives it, is brought back to its bare text.
    // Otherwise it would be quoted twice below, or its quotes would be encoded as part of the
    // name.
    if (nome.size() >= 2 && nome.startsWith(u'"') && nome.endsWith(u'"')) {
        nome = nome.mid(1, nome.size() - 2);
        nome.replace(QStringLiteral("\\\""), QStringLiteral("\""))
            .replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    }
    const QByteArray parteNome
        = SoloAscii(nome) ? StringaTraVirgolette(nome).toLatin1() : ParoleCodificate(nome);
    return parteNome + QByteArrayLiteral(" <") + m.captured(2).trimmed().toLatin1() + '>';
}

QByteArray Base64ARighe(const QByteArray &dati)
{
    // MIME allows 76 characters to a line. 100 bytes give 136 characters, so one line of 76 and
    // one of 60; the last also ends with CRLF, and the boundary that follows starts on its own
    // line.
    const QByteArray b = dati.toBase64();
    QByteArray r;
    for (qsizetype i = 0; i < b.size(); i += 76)
        r += b.mid(i, 76) + Crlf;
    return r;
}

QByteArray DataRfc(const QDateTime &data)
{
    // The C locale keeps day and month names in English, as mail dates require, whatever the
    // system language.
    const QLocale c = QLocale::c();
    const int scarto = data.offsetFromUtc() / 60;
    // The sign is written apart from the absolute value, so -210 minutes gives "-0330".
    const QString fuso = QStringLiteral("%1%2%3")
                             .arg(scarto < 0 ? QStringLiteral("-") : QStringLiteral("+"))
                             .arg(std::abs(scarto) / 60, 2, 10, QLatin1Char('0'))
                             .arg(std::abs(scarto) % 60, 2, 10, QLatin1Char('0'));
    return (c.toString(data, QStringLiteral("ddd, d MMM yyyy HH:mm:ss ")) + fuso).toLatin1();
}

QByteArray NomeFile(const QString &nome)
{
    if (SoloAscii(nome))
        return StringaTraVirgolette(nome).toLatin1();
    return QByteArrayLiteral("\"") + ParoleCodificate(nome) + '"';
}

} // namespace

QString IndirizzoConNome(const QString &nome, const QString &indirizzo)
{
    return StringaTraVirgolette(nome) + QStringLiteral(" <") + indirizzo.trimmed() + u'>';
}

QString IndirizzoPuro(const QString &indirizzo)
{
    const qsizetype apre = indirizzo.lastIndexOf(u'<');
    const qsizetype chiude = indirizzo.lastIndexOf(u'>');
    if (apre >= 0 && chiude > apre)
        return indirizzo.mid(apre + 1, chiude - apre - 1).trimmed();
    return indirizzo.trimmed();
}

QStringList DividiDestinatari(const QString &elenco)
{
    QStringList r;
    for (const QString &voce : elenco.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts)) {
        const QString puro = IndirizzoPuro(voce);
        // Items such as a lone space or "<>" get through the split and come out empty here.
        if (!puro.isEmpty())
            r.append(puro);
    }
    return r;
}

QByteArray ComponiMessaggio(const MessaggioEmail &m, const QDateTime &data, const QByteArray &confine)
{
    QByteArray r;
    // Writes into `r` the headers of the message and, further down, those of each part. It does
    // not fold long values: these bring their own line breaks.
    const auto riga = [&r](const QByteArray &nome, const QByteArray &valore) {
        r += nome + QByteArrayLiteral(": ") + valore + Crlf;
    };
    riga("From", IndirizzoIntestazione(m.mittente));
    if (!m.rispondiA.trimmed().isEmpty())
        riga("Reply-To", IndirizzoIntestazione(m.rispondiA));
    QList<QByteArray> a;
    for (const QString &d : m.destinatari)
        a.append(IndirizzoIntestazione(d));
    riga("To", a.join(QByteArrayLiteral(",\r\n ")));
    riga("Subject", TestoIntestazione(m.oggetto));
    riga("Date", DataRfc(data));
    riga("MIME-Version", "1.0");
    // The receipt goes back to the sender, even when a reply address is given.
    if (m.notifica)
        riga("Disposition-Notification-To", IndirizzoIntestazione(m.mittente));
    riga("Content-Type", QByteArrayLiteral("multipart/mixed; boundary=\"") + confine + '"');
    r += Crlf;

    QString testo = m.testo;
    // Existing CRLFs are first reduced to LF; replacing LF directly would turn them into CR CR LF.
    testo.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    // A boundary line starts with "--", and base64 has no hyphen, so no line of a part's body can
    // be taken for one.
    r += QByteArrayLiteral("--") + confine + Crlf;
    riga("Content-Type", "text/plain; charset=UTF-8");
    riga("Content-Transfer-Encoding", "base64");
    r += Crlf + Base64ARighe(testo.toUtf8());
    for (const AllegatoEmail &f : m.allegati) {
        r += QByteArrayLiteral("--") + confine + Crlf;
        riga("Content-Type", f.tipo + QByteArrayLiteral("; name=") + NomeFile(f.nome));
        riga("Content-Transfer-Encoding", "base64");
        riga("Content-Disposition", QByteArrayLiteral("attachment; filename=") + NomeFile(f.nome));
        r += Crlf + Base64ARighe(f.contenuto);
    }
    // The two hyphens after the boundary mark the end of the last part.
    r += QByteArrayLiteral("--") + confine + QByteArrayLiteral("--") + Crlf;
    return r;
}

} // namespace pn
