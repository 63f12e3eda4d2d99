// A print sent by e-mail: the list printed to PDF through the list-print dialog reaches a small
// SMTP listener on the loopback address with the PDF attached and the subject and text of the
// configuration in use; missing data are asked through the progress window.

#include "kit/stampa/DatiEmail.h"
#include "kit/stampa/ProvaDialoghiStampa.h"
#include "kit/ui/ServiziDesktop.h"
#include "support/LetturaEmail.h"
#include "support/ServerSmtpProva.h"
#include "support/TestiProva.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

namespace pn {
namespace {

using test::EmailLetta;
using test::ServerSmtpProva;

using pn::test::T;

// Prints a list to PDF through the dialog and checks what leaves by e-mail, what the operator is
// asked and what reaches the print options. One fixture stores two e-mail configurations and
// compares the message a local SMTP listener receives with them. Others call the hand-over of the
// settings and the data request directly, and the last watches which documents are opened. The
// request blocks its caller, so a scripted message reply queues a zero timer that finds the
// visible dialog and presses its buttons.
FrmSceltaStam *DialogoAperto()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<FrmSceltaStam *>(w); f && f->isVisible())
            return f;
    return nullptr;
}

class InvioStampaEmail : public test::DialoghiStampaProva
{
protected:
    void Par(const QString &chiave, const QVariant &valore) { host.ImpostaParametro(chiave, valore); }
    // Configuration `k` of the store, reaching `porta` on the loopback address.
    void Configurazione(int k, quint16 porta, const QString &login)
    {
        const QString f = QString::number(k);
        Par(QStringLiteral("EmailTipoInvio") + f, QStringLiteral("S"));
        Par(QStringLiteral("EmailInd") + f, QStringLiteral("ufficio%1@prova.it").arg(k));
        Par(QStringLiteral("EmailCentro") + f, QStringLiteral("Ufficio"));
        Par(QStringLiteral("EmailServerSMTP") + f, QStringLiteral("127.0.0.1"));
        Par(QStringLiteral("EmailNumPorta") + f, porta);
        Par(QStringLiteral("EmailLogin") + f, login);
        Par(QStringLiteral("EmailPwd") + f, QStringLiteral("segreta%1").arg(k));
        // The text number differs from the configuration number: configuration 2 asks for slot 3,
        // so mixing up the two shows in the subject.
        Par(QStringLiteral("EmailNumTesto") + f, k + 1);
        Par(QStringLiteral("EmailPersOggetto") + f, QStringLiteral("conf %1").arg(k));
    }
    // Sets up a print that has to go out through configuration 2. An empty login leaves that
    // configuration incomplete, which makes the print ask for it. The listener must already exist,
    // because its port goes into the store.
    void Prepara(quint16 porta, const QString &login = QStringLiteral("utente"))
    {
        Par(QStringLiteral("UsaPdfCreator"), QStringLiteral("S"));
        Par(QStringLiteral("StampeEmail"), QStringLiteral("S"));
        Par(QStringLiteral("EmailTo"), QStringLiteral("cliente@prova.it"));
        Par(QStringLiteral("EmailTo1"), QStringLiteral("cliente@prova.it"));
        Par(QStringLiteral("EmailToNum"), 1);
        Par(QStringLiteral("EmailTipoNum"), 2);
        // Configuration 1 carries another port and another login, so a print that picked it would
        // not reach the listener with the expected data.
        Configurazione(1, 1, QStringLiteral("altro"));
        Configurazione(2, porta, login);
        // The texts repeat the slot they were asked for and hold placeholders, so the mail
        // received proves both the choice of slot and the substitution.
        testiEmail = [](int16_t slot, QString &oggetto, QString &testo) {
            oggetto = QStringLiteral("Slot %1 §PersOgg§ §CodSta§").arg(slot);
            testo = QStringLiteral("Testo dello slot %1 da §Terminale§").arg(slot);
            return true;
        };
        OpzStampa &opz = dialogo.mgOpzSta();
        opz.NomeStampaLet(QStringLiteral("Lista"));
        SuPdf(opz, Percorso("lista.pdf"));
        // The request to send travels in the options; without it the hand-over writes no e-mail
        // settings there.
        opz.ScriviValore(QStringLiteral("EmailInvia"), tipovalore::Variante, true);
    }
};

TEST_F(InvioStampaEmail, IlPdfArrivaConOggettoETestoDellaConfigurazione)
{
    ServerSmtpProva server;
    Prepara(server.Porta());
    // The click returns only after the print and the sending are over, so the results can be read
    // straight after it.
    dialogo.CmdStampa->click();
    ASSERT_EQ(componente.stampe.size(), 1u);
    EXPECT_EQ(componente.stampe[0].esito, EsitoStampa::Completata)
        << componente.stampe[0].errore.toStdString();
    const auto ricevuti = server.Messaggi();
    ASSERT_EQ(ricevuti.size(), 1);
    EXPECT_EQ(ricevuti[0].mittente, QStringLiteral("ufficio2@prova.it"));
    EXPECT_EQ(ricevuti[0].destinatari, QStringList { QStringLiteral("cliente@prova.it") });
    // The explicit length keeps the zero byte between login and password: 6 + 1 + 8 = 15. Without
    // it the array would stop after "utente".
    EXPECT_EQ(ricevuti[0].autenticazione, QByteArray("utente\0segreta2", 15));
    const EmailLetta e = EmailLetta::Leggi(ricevuti[0].dati);
    // Slot 3 is 2 + 1, "conf 2" replaces §PersOgg§ and the print's name "Lista" replaces §CodSta§.
    EXPECT_EQ(e.intestazioni.value("subject"), QStringLiteral("Slot 3 conf 2 Lista"));
    EXPECT_EQ(e.testo, QStringLiteral("Testo dello slot 3 da POSTAZIONE1"));
    ASSERT_EQ(e.allegati.size(), 1);
    QFile pdf(Percorso("lista.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Comparing with the file on disk means that encoding for the mail and decoding here must give
    // back the same bytes.
    EXPECT_EQ(e.allegati[0].corpo, pdf.readAll());
    EXPECT_TRUE(
        e.allegati[0].intestazioni.value("content-type").startsWith(QStringLiteral("application/pdf")));
    // Only the finished PDF is told, with its path.
    EXPECT_EQ(msg.Testi(),
        QStringList { QString::fromUtf8(testistampalista::PdfCreato) + QStringLiteral("\r\n")
            + Percorso("lista.pdf") });
}

// The subject names the list through its caption, which the print writes into its options.
TEST_F(InvioStampaEmail, OggettoConIlTitoloDellaLista)
{
    ServerSmtpProva server;
    Prepara(server.Porta());
    // Replaces the texts set by Prepara, so it has to come after that call.
    testiEmail = [](int16_t, QString &oggetto, QString &testo) {
        oggetto = QStringLiteral("§Titolo§ del §Data§");
        testo = QStringLiteral("§DescPrg§: §Titolo§");
        return true;
    };
    componente.sta.osCaption = QStringLiteral("Lista Testate Prima Nota");
    componente.sta.osDescPrg = QStringLiteral("Prima Nota");
    dialogo.CmdStampa->click();
    const auto ricevuti = server.Messaggi();
    ASSERT_EQ(ricevuti.size(), 1);
    const EmailLetta e = EmailLetta::Leggi(ricevuti[0].dati);
    EXPECT_EQ(e.intestazioni.value("subject"),
        QStringLiteral("Lista Testate Prima Nota del ")
            + QLocale::system().toString(QDate::currentDate(), QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(e.testo, QStringLiteral("Prima Nota: Lista Testate Prima Nota"));
}

// The login is missing: the print asks it through the progress window, the dialog stays open
// with its message while data are missing, and the e-mail leaves once they are given.
TEST_F(InvioStampaEmail, DatiMancantiChiestiDuranteLaStampa)
{
    ServerSmtpProva server;
    Prepara(server.Porta(), QString());
    int tentativi = 0;
    // The first message is answered before the request dialog runs. The timer queued here fires
    // once an event loop is turning again, with the dialog on screen, and plays the operator from
    // inside the click on the print button.
    msg.Rispondi(1, [&] {
        QTimer::singleShot(0, [&] {
            FrmSceltaStam *f = DialogoAperto();
            ASSERT_NE(f, nullptr);
            EXPECT_TRUE(f->PicPdfEmail->isVisible());
            // The request must open on the configuration the print is using, not on the first one.
            EXPECT_EQ(f->EmailTipoCor(), 2);
            ++tentativi;
            f->ComPEOk->click();
            EXPECT_TRUE(f->isVisible()) << "mancano dati: il dialogo resta";
            // This field takes the login. The value typed here is the one the listener receives,
            // and the one found under EmailLogin2 at the end.
            f->txt(1114)->setText(QStringLiteral("utente"));
            f->ComPEOk->click();
            // A dialog left open would keep the print's click from returning and hang the run, so
            // the failure is recorded and the dialog hidden by hand.
            if (f->isVisible()) {
                ADD_FAILURE() << "il dialogo non si chiude con i dati completi";
                f->oiRichDatiEmail = 200;
                f->hide();
            }
        });
    });
    dialogo.CmdStampa->click();
    ASSERT_EQ(componente.stampe.size(), 1u);
    EXPECT_EQ(componente.stampe[0].esito, EsitoStampa::Completata)
        << componente.stampe[0].errore.toStdString();
    EXPECT_EQ(tentativi, 1);
    // The order matters: the first message leads to the request, the second answers the OK pressed
    // without a login, and the last tells of the PDF.
    EXPECT_EQ(msg.Testi(),
        (QStringList { T(testisceltastam::LoginNonValida), T(testisceltastam::MancanoDatiObbligatori),
            T(testistampalista::PdfCreato) + QStringLiteral("\r\n") + Percorso("lista.pdf") }));
    ASSERT_EQ(server.Messaggi().size(), 1);
    EXPECT_EQ(server.Messaggi()[0].autenticazione, QByteArray("utente\0segreta2", 15));
    // The login given in the request is also kept in the store, under the key of configuration 2.
    EXPECT_EQ(host.Parametro(QStringLiteral("EmailLogin2")).toString(), QStringLiteral("utente"));
}

// Cancelling the request ends the print with the e-mail not sent: the PDF stays written.
TEST_F(InvioStampaEmail, RichiestaAnnullataNonInvia)
{
    ServerSmtpProva server;
    Prepara(server.Porta(), QString());
    msg.Rispondi(1, [&] {
        QTimer::singleShot(0, [&] {
            FrmSceltaStam *f = DialogoAperto();
            ASSERT_NE(f, nullptr);
            f->ComPEAnnulla->click();
        });
    });
    // The second reply accepts the question whether to give up sending. Both replies are queued
    // before the click, because the whole exchange takes place inside it.
    msg.Rispondi(1);
    dialogo.CmdStampa->click();
    ASSERT_EQ(componente.stampe.size(), 1u);
    // A print that ends in an error has no outcome at all; the reason is in its error text.
    EXPECT_FALSE(componente.stampe[0].esito.has_value());
    EXPECT_TRUE(componente.stampe[0].errore.startsWith(QStringLiteral("Email non inviata")));
    EXPECT_TRUE(server.Messaggi().isEmpty());
    EXPECT_TRUE(QFile::exists(Percorso("lista.pdf")));
    EXPECT_EQ(msg.Testi().value(1), T(testisceltastam::ConfermiAnnullamentoInvio));
}

// --- the hand-over of the settings into the options ----------------------------------------------

class PassaggioParametri : public test::DialoghiStampaProva
{
protected:
    // Stores login, password and server under keys without a configuration number, the ones read
    // by the hand-over calls below. The recipient is left out: a test adds one or checks the
    // failure without it.
    void Completi()
    {
        host.ImpostaParametro(QStringLiteral("EmailLogin"), QStringLiteral("utente"));
        host.ImpostaParametro(QStringLiteral("EmailPwd"), QStringLiteral("segreta"));
        host.ImpostaParametro(QStringLiteral("EmailServerSMTP"), QStringLiteral("smtp.prova.it"));
    }
    OpzStampa opz { QStringLiteral("LIS") };
};

TEST_F(PassaggioParametri, SenzaInvioNonScriveNulla)
{
    // The options do not ask for sending, so they must stay untouched. An option that was not
    // written reads as an invalid value, which tells it apart from an empty one.
    PassaParEmail(opz, amb, QString());
    EXPECT_FALSE(opz.LeggiValore(QStringLiteral("EmailTo")).isValid());
    EXPECT_FALSE(opz.LeggiValore(QStringLiteral("EmailLogin")).isValid());
}

TEST_F(PassaggioParametri, IndirizzoTemporaneoVinceSulParametro)
{
    Completi();
    host.ImpostaParametro(QStringLiteral("EmailTo"), QStringLiteral("fisso@prova.it"));
    opz.ScriviValore(QStringLiteral("EmailInvia"), tipovalore::Variante, true);
    // Both addresses are present, and the temporary one must end up under EmailTo itself, while
    // the password still comes from the store.
    opz.ScriviValore(QStringLiteral("EmailToTemp"), tipovalore::Variante, QStringLiteral("oggi@prova.it"));
    PassaParEmail(opz, amb, QString());
    EXPECT_EQ(opz.LeggiValore(QStringLiteral("EmailTo")).toString(), QStringLiteral("oggi@prova.it"));
    EXPECT_EQ(opz.LeggiValore(QStringLiteral("EmailPwd")).toString(), QStringLiteral("segreta"));
    EXPECT_EQ(opz.LeggiValore(QStringLiteral("EmailFlagNotifica")).toBool(), false);
}

TEST_F(PassaggioParametri, SenzaDestinatarioErroreSenzaPassword)
{
    Completi();
    opz.ScriviValore(QStringLiteral("EmailInvia"), tipovalore::Variante, true);
    try {
        PassaParEmail(opz, amb, QString());
        FAIL() << "nessun destinatario, nessun errore";
    } catch (const ErroreVb &e) {
        EXPECT_EQ(e.numero, -123);
        EXPECT_EQ(e.descrizione,
            QStringLiteral(
                "Mancano dati necessari per l'invio dell'email\r\n - Login: utente - pwd compilata: Sì - "
                "SMTP: smtp.prova.it - Emailto:  - Ind.Temp: "));
        // The message says only whether a password is filled in ("Sì"), so its text can be shown
        // without giving the password away.
        EXPECT_FALSE(e.descrizione.contains(QStringLiteral("segreta")));
    }
    // A refused hand-over must not leave part of the settings behind: the login is in the store,
    // yet it does not reach the options.
    EXPECT_FALSE(opz.LeggiValore(QStringLiteral("EmailLogin")).isValid());
}

TEST_F(PassaggioParametri, SegnapostoDiOggettoETesto)
{
    opz.ScriviValore(QStringLiteral("StampaCaption"), tipovalore::Variante, QStringLiteral("Lista"));
    // A fixed clock handed to the substitution makes the expected date and time constant: 5 March
    // 2024, 09:07.
    const Orologio adesso = [] { return QDateTime(QDate(2024, 3, 5), QTime(9, 7)); };
    const QString modello = QStringLiteral("§Titolo§ del §Data§ ore §Ora§");
    EXPECT_EQ(SostituisciSegnaposto(modello, true, opz, amb, adesso),
        QStringLiteral("Lista del 05/03/2024 ore 09:07"));
    // With the flag false §Ora§ stays as written, while title and date are still replaced.
    EXPECT_EQ(SostituisciSegnaposto(modello, false, opz, amb, adesso),
        QStringLiteral("Lista del 05/03/2024 ore §Ora§"));
    // The short time is filled in even with the flag false, without the colon, and §DataRov§ runs
    // year, month, day: 20240305. An unknown name keeps its marks.
    EXPECT_EQ(SostituisciSegnaposto(
                  QStringLiteral("§orarid§ §DataRov§ §CodSta§ §Ignoto§"), false, opz, amb, adesso),
        QStringLiteral("0907 20240305 LIS §Ignoto§"));
    EXPECT_EQ(
        SostituisciSegnaposto(QStringLiteral("Nessuno"), true, opz, amb, adesso), QStringLiteral("Nessuno"));
}

// Display-name form in the options for "C" and "O", plain addresses for "S" and "E".
TEST_F(PassaggioParametri, MittenteNellaFormaConNome)
{
    Completi();
    host.ImpostaParametro(QStringLiteral("EmailTo"), QStringLiteral("a@b.it"));
    host.ImpostaParametro(QStringLiteral("EmailInd"), QStringLiteral("da@prova.it"));
    host.ImpostaParametro(QStringLiteral("EmailReplay"), QStringLiteral("r@prova.it"));
    opz.ScriviValore(QStringLiteral("EmailInvia"), tipovalore::Variante, true);
    host.ImpostaParametro(QStringLiteral("EmailTipoInvio"), QStringLiteral("O"));
    PassaParEmail(opz, amb, QString());
    // The display name is empty here, yet its quotes are still written before the address.
    EXPECT_EQ(opz.LeggiValore(QStringLiteral("EmailInd")).toString(), QStringLiteral("\"\" <da@prova.it>"));
    EXPECT_EQ(opz.LeggiValore(QStringLiteral("EmailReplay")).toString(), QStringLiteral("\"\" <r@prova.it>"));
    // The same options are filled a second time, so the plain address has to overwrite the wrapped
    // one left by the first call.
    host.ImpostaParametro(QStringLiteral("EmailTipoInvio"), QStringLiteral("S"));
    PassaParEmail(opz, amb, QString());
    EXPECT_EQ(opz.LeggiValore(QStringLiteral("EmailInd")).toString(), QStringLiteral("da@prova.it"));
}

// Starts from complete settings with sending requested, so the only disturbance in a test is the
// one it causes while the dialog is open. The engine's options are where the data must arrive.
class RichiestaDati : public test::DialoghiStampaProva
{
protected:
    void SetUp() override
    {
        DialoghiStampaProva::SetUp();
        host.ImpostaParametro(QStringLiteral("EmailLogin"), QStringLiteral("utente"));
        host.ImpostaParametro(QStringLiteral("EmailPwd"), QStringLiteral("segreta"));
        host.ImpostaParametro(QStringLiteral("EmailServerSMTP"), QStringLiteral("smtp.prova.it"));
        host.ImpostaParametro(QStringLiteral("EmailTo1"), QStringLiteral("a@b.it"));
        host.ImpostaParametro(QStringLiteral("EmailTo"), QStringLiteral("a@b.it"));
        motore.OpzioniStampa().ScriviValore(QStringLiteral("EmailInvia"), tipovalore::Variante, true);
    }
    MotoreStampa motore;
};

// Data that could not be passed were dropped without a word.
TEST_F(RichiestaDati, ErroreNelPassaggioDettoAllOperatore)
{
    msg.Rispondi(1, [&] {
        QTimer::singleShot(0, [&] {
            FrmSceltaStam *f = DialogoAperto();
            ASSERT_NE(f, nullptr);
            // OK is pressed while the host still answers, so the panel accepts its data and the
            // error arises later, in the hand-over.
            f->ComPEOk->click();
            // The host goes away before the data are passed.
            host.ImpostaGuasto(true);
        });
    });
    EXPECT_FALSE(ChiediDatiEmail(true, true, motore, amb));
    // The fault is lifted as soon as the call returns, so it touches nothing beyond the request
    // being tested.
    host.ImpostaGuasto(false);
    ASSERT_EQ(msg.Messaggi().size(), 2u);
    EXPECT_EQ(msg.Messaggi()[1].testo(), QStringLiteral("Il menu principale non è in esecuzione"));
}

// In request mode the panel stays after "&Cancella su file Ini" and shows the store re-read.
TEST_F(RichiestaDati, CancellaRileggeIlPannello)
{
    msg.Rispondi(1, [&] {
        QTimer::singleShot(0, [&] {
            FrmSceltaStam *f = DialogoAperto();
            ASSERT_NE(f, nullptr);
            f->txt(1011)->setText(QStringLiteral("modificato"));
            // The panel and the store now hold two different servers. Finding the store's one in
            // the field afterwards proves that the typed text was dropped and the panel read
            // again.
            host.ImpostaParametro(QStringLiteral("EmailServerSMTP"), QStringLiteral("riletto.prova.it"));
            f->ComPECanc->click();
            EXPECT_TRUE(f->isVisible());
            EXPECT_EQ(f->txt(1011)->text(), QStringLiteral("riletto.prova.it"));
            f->ComPEOk->click();
        });
    });
    EXPECT_TRUE(ChiediDatiEmail(true, true, motore, amb));
    // The value passed on to the engine is the one re-read, not the one typed before.
    EXPECT_EQ(motore.OpzioniStampa().LeggiValore(QStringLiteral("EmailServerSMTP")).toString(),
        QStringLiteral("riletto.prova.it"));
    EXPECT_EQ(
        motore.OpzioniStampa().LeggiValore(QStringLiteral("EmailTo")).toString(), QStringLiteral("a@b.it"));
}

} // namespace
} // namespace pn

namespace pn {
namespace {

class AperturaPdf : public test::DialoghiStampaProva
{
protected:
    void TearDown() override
    {
        // The opener is shared by the whole program and the one set by the test refers to its
        // local list, so it must be removed before another test could call it.
        ImpostaApritoreDocumenti({});
        DialoghiStampaProva::TearDown();
    }
};

TEST_F(AperturaPdf, ApertoDopoLaStampaSoloSeRichiesto)
{
    QList<QUrl> aperti;
    ImpostaApritoreDocumenti([&](const QUrl &url) {
        aperti << url;
        return true;
    });
    OpzStampa &opz = dialogo.mgOpzSta();
    SuPdf(opz, Percorso("aperto.pdf"));
    // The same dialog prints twice, first with opening refused and then with it requested.
    for (const char *apri : { "N", "S" }) {
        // Only the fourth element changes between the two rounds, so it alone decides whether the
        // PDF is opened.
        opz.ScriviValore(QStringLiteral("PdfAutomImpPar"), tipovalore::Variante,
            QVariantList { amb.fileIni, QString(), QStringLiteral("S"), QString::fromLatin1(apri),
                QStringLiteral("N") });
        Riarma();
        dialogo.CmdStampa->click();
    }
    ASSERT_EQ(componente.stampe.size(), 2u);
    // Two prints but one address: the "N" round must add nothing, and the "S" round must open the
    // file once.
    EXPECT_EQ(aperti, QList<QUrl> { QUrl::fromLocalFile(Percorso("aperto.pdf")) });
}

} // namespace
} // namespace pn
