#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace pn {

// A file sent with a message: its name as the receiver sees it and its bytes.
struct AllegatoEmail
{
    QString nome;
    QByteArray contenuto;
    QByteArray tipo = "application/octet-stream";
};

// An e-mail as it leaves the program. Addresses may carry a display name ("Centro" <a@b.it>).
struct MessaggioEmail
{
    QString mittente;
    QString rispondiA;
    QStringList destinatari;
    QString oggetto;
    QString testo;
    QList<AllegatoEmail> allegati;
    bool notifica = false; // asks the receiver for a read receipt
};

// The display-name form of an address: the name as an RFC 5322 quoted string (backslash and
// double quote escaped), then " <", the address, ">". An empty name still gives the quotes.
QString IndirizzoConNome(const QString &nome, const QString &indirizzo);
// The bare address of "Name <address>" or of a plain address, trimmed.
QString IndirizzoPuro(const QString &indirizzo);
// The recipients of a list written with ";" or "," between them, bare and without empty items.
QStringList DividiDestinatari(const QString &elenco);
// The message in Internet form (CRLF lines): headers, the text and every attachment as MIME
// parts. `confine` separates the parts; `data` is the message's date.
QByteArray ComponiMessaggio(const MessaggioEmail &m, const QDateTime &data, const QByteArray &confine);

} // namespace pn
