/*
 * Tests the writing of an e-mail and its delivery over SMTP. Addresses are built and split on
 * their own; then `Esempio` supplies a message that `ComponiMessaggio` turns into bytes and
 * `EmailLetta` reads back, so the checks are on meaning more than on encoding. The sending tests
 * pass such bytes to `InviaSmtp` against a test server on the local machine and look at what it
 * received. Failures are expected as `ErroreVb`, told apart by the numbers in `errorismtp`.
 */
#include "platform/posta/InvioSmtp.h"
#include "platform/posta/MessaggioEmail.h"
#include "platform/util/ErroreVb.h"
#include "support/LetturaEmail.h"
#include "support/ServerSmtpProva.h"

#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// Login and password may be left out, for the cases that are meant to fail before any login.
ServerSmtp Server(const QString &host, int porta, const QString &login = {}, const QString &password = {})
{
    ServerSmtp s;
    s.host = host;
    s.porta = porta;
    s.login = login;
    s.password = password;
    return s;
}

// --- the display-name form ------------------------------------------------------------------------

struct CasoNome
{
    const char *nome;
    const char *centro;
    const char *atteso;
};

class FormaConNome : public ::testing::TestWithParam<CasoNome>
{
};

// A quote in the sender's description must not break the From and Reply-To headers.
TEST_P(FormaConNome, NomeTraVirgoletteConEscape)
{
    // The name is put in quotes, and quotes or backslashes inside it get a backslash in front:
    // `A\B` becomes `"A\\B"`. An empty name keeps its pair of quotes.
    EXPECT_EQ(IndirizzoConNome(QString::fromUtf8(GetParam().centro), QStringLiteral("a@b.it")),
        QString::fromUtf8(GetParam().atteso));
}

INSTANTIATE_TEST_SUITE_P(Casi, FormaConNome,
    ::testing::Values(CasoNome { "semplice", "Centro Paghe", "\"Centro Paghe\" <a@b.it>" },
        CasoNome { "vuoto", "", "\"\" <a@b.it>" },
        CasoNome { "virgolette", "Studio \"Rossi\"", "\"Studio \\\"Rossi\\\"\" <a@b.it>" },
        CasoNome { "barra", "A\\B", "\"A\\\\B\" <a@b.it>" }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(DividiDestinatari, PuntoEVirgolaVirgolaENomi)
{
    EXPECT_EQ(DividiDestinatari(QStringLiteral(" a@b.it; \"Rossi\" <c@d.it>,, e@f.it ;")),
        (QStringList { QStringLiteral("a@b.it"), QStringLiteral("c@d.it"), QStringLiteral("e@f.it") }));
    EXPECT_TRUE(DividiDestinatari(QStringLiteral(" ; ")).isEmpty());
}

// Each field holds something hard to carry: quotes together with an accented letter in the sender,
// a long dash in the subject, bare line feeds in the text and control bytes in the attachment.
MessaggioEmail Esempio()
{
    MessaggioEmail m;
    m.mittente = IndirizzoConNome(QStringLiteral("Studio \"Rossi\" è qui"), QStringLiteral("da@prova.it"));
    m.rispondiA = QStringLiteral("risposte@prova.it");
    m.destinatari = { QStringLiteral("cliente@prova.it") };
    m.oggetto = QStringLiteral("Lista del 05/03/2024 – città");
    m.testo = QStringLiteral("Buongiorno,\nin allegato la stampa.\n");
    // The literal has 20 characters, so a length of 21 also takes its closing zero byte. The
    // attachment then contains a zero, which code treating it as a C string would lose.
    m.allegati.append(
        { QStringLiteral("lista.pdf"), QByteArray("%PDF-1.4 contenuto\x01\x02", 21), "application/pdf" });
    m.notifica = true;
    return m;
}

TEST(ComponiMessaggio, IntestazioniTestoEAllegatoSiRileggono)
{
    const QByteArray dati
        = ComponiMessaggio(Esempio(), QDateTime(QDate(2024, 3, 5), QTime(9, 7), Qt::UTC), "CONFINE");
    const EmailLetta e = EmailLetta::Leggi(dati);
    EXPECT_EQ(e.intestazioni.value("subject"), QStringLiteral("Lista del 05/03/2024 – città"));
    // The reader gives the name decoded, so neither the escapes of the quotes nor the encoding of
    // the accented letter are visible here.
    EXPECT_EQ(e.intestazioni.value("from"), QStringLiteral("Studio \"Rossi\" è qui <da@prova.it>"));
    EXPECT_EQ(e.intestazioni.value("reply-to"), QStringLiteral("risposte@prova.it"));
    EXPECT_EQ(e.intestazioni.value("to"), QStringLiteral("cliente@prova.it"));
    EXPECT_EQ(e.intestazioni.value("date"), QStringLiteral("Tue, 5 Mar 2024 09:07:00 +0000"));
    EXPECT_TRUE(e.intestazioni.contains("disposition-notification-to"));
    // Mail lines end in CR LF, so each single line feed of the original text comes back as a pair.
    EXPECT_EQ(e.testo, QStringLiteral("Buongiorno,\r\nin allegato la stampa.\r\n"));
    ASSERT_EQ(e.allegati.size(), 1);
    EXPECT_EQ(e.allegati[0].corpo, QByteArray("%PDF-1.4 contenuto\x01\x02", 21));
    EXPECT_TRUE(
        e.allegati[0].intestazioni.value("content-disposition").contains(QStringLiteral("lista.pdf")));
    // Splitting at the line feed leaves the carriage return on each piece: 998 characters, the
    // most that the mail standard allows, plus that one make 999.
    for (const QByteArray &riga : dati.split('\n'))
        EXPECT_LE(riga.size(), 999);
}

TEST(ComponiMessaggio, NomeAsciiConVirgoletteRestaStringaQuotata)
{
    MessaggioEmail m = Esempio();
    m.mittente = IndirizzoConNome(QStringLiteral("Studio \"Rossi\""), QStringLiteral("da@prova.it"));
    const QByteArray dati = ComponiMessaggio(m, QDateTime::currentDateTimeUtc(), "X");
    // Looks at the raw bytes because the reader would undo the quoting. With plain ASCII letters
    // the name needs no encoding and must stay a quoted string.
    EXPECT_TRUE(dati.contains("From: \"Studio \\\"Rossi\\\"\" <da@prova.it>\r\n"));
}

// --- the sending ------------------------------------------------------------------------------------

TEST(InviaSmtp, IlMessaggioArrivaAlServerConBustaELogin)
{
    ServerSmtpProva server;
    ASSERT_NE(server.Porta(), 0);
    const QByteArray dati = ComponiMessaggio(Esempio(), QDateTime::currentDateTimeUtc(), "CONFINE");
    // The second recipient is not in the message's own `To` header. Finding it at the server shows
    // that the envelope is made from the arguments and not from the headers.
    InviaSmtp(Server(QStringLiteral("127.0.0.1"), server.Porta(), QStringLiteral("utente"),
                  QStringLiteral("segreta")),
        QStringLiteral("da@prova.it"),
        { QStringLiteral("cliente@prova.it"), QStringLiteral("altro@prova.it") }, dati);
    const auto ricevuti = server.Messaggi();
    ASSERT_EQ(ricevuti.size(), 1);
    EXPECT_EQ(ricevuti[0].mittente, QStringLiteral("da@prova.it"));
    EXPECT_EQ(ricevuti[0].destinatari,
        (QStringList { QStringLiteral("cliente@prova.it"), QStringLiteral("altro@prova.it") }));
    // The length is given because the text has a zero byte in the middle, where the constructor
    // would otherwise stop: 6 + 1 + 7 = 14.
    EXPECT_EQ(ricevuti[0].autenticazione, QByteArray("utente\0segreta", 14));
    const EmailLetta e = EmailLetta::Leggi(ricevuti[0].dati);
    EXPECT_EQ(e.intestazioni.value("subject"), QStringLiteral("Lista del 05/03/2024 – città"));
    ASSERT_EQ(e.allegati.size(), 1);
    EXPECT_EQ(e.allegati[0].corpo, QByteArray("%PDF-1.4 contenuto\x01\x02", 21));
}

TEST(InviaSmtp, LoginRifiutatoHaIlSuoNumero)
{
    ServerSmtpProva server(true);
    try {
        InviaSmtp(
            Server(QStringLiteral("127.0.0.1"), server.Porta(), QStringLiteral("u"), QStringLiteral("p")),
            QStringLiteral("da@prova.it"), { QStringLiteral("a@b.it") }, "Subject: x\r\n\r\ny\r\n");
        FAIL() << "il login rifiutato non ha sollevato errori";
    } catch (const ErroreVb &e) {
        EXPECT_EQ(e.numero, errorismtp::LoginRifiutato);
    }
    // A refused login must end the exchange before any message is handed over.
    EXPECT_TRUE(server.Messaggi().isEmpty());
}

TEST(InviaSmtp, ServerODestinatariMancantiNonTentanoLInvio)
{
    // Gives the number of the error raised, or 0 if there was none, so a send that wrongly
    // succeeds fails the comparison.
    const auto numero = [](const ServerSmtp &s, const QStringList &d) {
        try {
            InviaSmtp(s, QStringLiteral("da@prova.it"), d, "x");
        } catch (const ErroreVb &e) {
            return e.numero;
        }
        return 0;
    };
    // A host made of a blank counts as missing, just like an empty one.
    EXPECT_EQ(numero(Server(QStringLiteral(" "), 0), { QStringLiteral("a@b.it") }), errorismtp::DatiMancanti);
    // Here the server is given and the recipients are not. `DatiMancanti` instead of `Invio` shows
    // that the list is checked before a connection is tried.
    EXPECT_EQ(numero(Server(QStringLiteral("127.0.0.1"), 1), {}), errorismtp::DatiMancanti);
}

TEST(InviaSmtp, ServerIrraggiungibileEUnErroreDInvio)
{
    quint16 libera = 0;
    {
        QTcpServer s;
        // Port 0 lets the system choose a free port. The server closes at the end of the block,
        // which leaves a port number where nobody is listening.
        ASSERT_TRUE(s.listen(QHostAddress::LocalHost, 0));
        libera = s.serverPort();
    }
    try {
        InviaSmtp(Server(QStringLiteral("127.0.0.1"), libera), QStringLiteral("da@prova.it"),
            { QStringLiteral("a@b.it") }, "x");
        FAIL() << "un server che non risponde non ha sollevato errori";
    } catch (const ErroreVb &e) {
        EXPECT_EQ(e.numero, errorismtp::Invio);
        // The text comes from the failed connection and may vary by system, so it is enough that
        // there is one.
        EXPECT_FALSE(e.descrizione.isEmpty());
    }
}

} // namespace
