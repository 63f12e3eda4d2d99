// The e-mail of a print: the PDF just written sent through SMTP with the data of its options.

#include "kit/stampa/MotoreStampa.h"

#include "platform/posta/InvioSmtp.h"
#include "platform/posta/MessaggioEmail.h"
#include "platform/util/ErroreVb.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace pn {

namespace {

const QString Fonte = QStringLiteral("MotoreStampa");
// Missing data and a refused login draw on this one limit, so a single e-mail opens the request at
// most three times in total.
constexpr int MaxRichieste = 3;

QString Valore(const OpzStampa &o, const char *chiave)
{
    return o.LeggiValore(QString::fromLatin1(chiave), tipovalore::Testo).toString().trimmed();
}

// The recipient is checked twice: as plain text in the loop, then as split, because a text that is
// not empty may still yield no recipient.
bool DatiCompleti(const OpzStampa &o)
{
    for (const char *chiave : { "EmailServerSMTP", "EmailLogin", "EmailPwd", "EmailTo" })
        if (Valore(o, chiave).isEmpty())
            return false;
    return !DividiDestinatari(Valore(o, "EmailTo")).isEmpty();
}

// Logging never decides how the sending ends: with no file name, or a file that cannot be opened,
// the line is dropped and nothing is raised.
void Registra(const QString &fileLog, const QString &riga)
{
    if (fileLog.isEmpty())
        return;
    QFile f(fileLog);
    if (f.open(QIODevice::Append | QIODevice::Text))
        f.write((QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss ")) + riga + u'\n')
                    .toUtf8());
}

} // namespace

void MotoreStampa::InviaPerEmail(const QString &percorsoPdf)
{
    QFile file(percorsoPdf);
    if (!file.open(QIODevice::ReadOnly))
        throw ErroreVb(
            75, QStringLiteral("Impossibile leggere il file %1 da inviare").arg(percorsoPdf), Fonte);
    // The whole PDF is read before the loop, so every attempt attaches the same bytes and the file
    // is not held open while the operator answers.
    const QByteArray pdf = file.readAll();
    file.close();

    // The loop ends only by return or by an exception. The count survives each pass: two requests
    // for missing data and one after a refused login use up all three, and the next failure raises
    // its error.
    for (int richieste = 0;;) {
        // The options are read again on every pass, and message and server are rebuilt from them,
        // so that what the operator has just entered takes effect.
        const OpzStampa &o = *opzioni_;
        if (!DatiCompleti(o)) {
            if (richieste++ < MaxRichieste && ChiediEmailLogPwd && ChiediEmailLogPwd().toBool())
                continue;
            throw ErroreVb(errorismtp::DatiMancanti,
                QStringLiteral("Email non inviata: mancano i dati per l'invio (server, login, password o "
                               "destinatario)"),
                Fonte);
        }
        MessaggioEmail m;
        m.destinatari = DividiDestinatari(Valore(o, "EmailTo"));
        const QString mittente = Valore(o, "EmailInd");
        m.mittente = mittente.isEmpty() ? Valore(o, "EmailLogin") : mittente;
        m.rispondiA = Valore(o, "EmailReplay");
        m.oggetto = o.LeggiValore(QStringLiteral("EmailOggetto"), tipovalore::Testo).toString();
        m.testo = o.LeggiValore(QStringLiteral("EmailTesto"), tipovalore::Testo).toString();
        m.notifica = o.ValoreLogico(QStringLiteral("EmailFlagNotifica"), false);
        m.allegati.append({ QFileInfo(percorsoPdf).fileName(), pdf, "application/pdf" });
        ServerSmtp server;
        server.host = Valore(o, "EmailServerSMTP");
        // Empty or non-numeric text gives 0, which is handed to the sender as it is.
        server.porta = Valore(o, "EmailNumPorta").toInt();
        server.login = Valore(o, "EmailLogin");
        // Unlike the other connection data the password is not trimmed, since blanks at its ends
        // may belong to it; one made only of blanks still counts as missing in DatiCompleti.
        server.password = o.LeggiValore(QStringLiteral("EmailPwd"), tipovalore::Testo).toString();
        server.tls = Valore(o, "EmailUsaSSL").compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
        const QString log = Valore(o, "EmailFileLog");
        // A MIME boundary must not occur inside the parts it separates; a fresh random identifier
        // for each attempt makes a clash with text or attachment practically impossible.
        const QByteArray confine = "----=_" + QUuid::createUuid().toByteArray(QUuid::Id128);
        try {
            InviaSmtp(server, IndirizzoPuro(m.mittente), m.destinatari,
                ComponiMessaggio(m, QDateTime::currentDateTime(), confine));
            Registra(log,
                QStringLiteral("Inviata a %1: %2").arg(m.destinatari.join(QStringLiteral(", ")), m.oggetto));
            return;
        } catch (const ErroreVb &e) {
            Registra(log, QStringLiteral("Errore (%1) - %2").arg(e.numero).arg(e.descrizione));
            // The error number is tested first, so other failures neither use up a request nor ask
            // the operator: they go on to the caller unchanged.
            if (e.numero == errorismtp::LoginRifiutato && richieste++ < MaxRichieste && ChiediEmailLogPwd
                && ChiediEmailLogPwd().toBool())
                continue;
            throw;
        }
    }
}

} // namespace pn
