// The PDF and e-mail panel of the print-choice dialog: the settings shown from the host's store
// in single and numbered mode, written back, checked, the save request, and the printer page's
// PDF and e-mail boxes.

#include "kit/stampa/ParametriPdfEmail.h"
#include "kit/stampa/ProvaDialoghiStampa.h"
#include "platform/host/ImpostazioniPdfEmail.h"
#include "support/Attesa.h"
#include "support/GuidaTasti.h"
#include "support/TestiProva.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace pn {
namespace {

using test::MenuHostMemoria;
using test::MessaggiScriptati;
using test::StampantiScriptate;

using pn::test::T;

class PannelloPdfEmail : public ::testing::Test
{
protected:
    // giStaAtt is a global and would carry over into the next test.
    void TearDown() override { giStaAtt = 0; }

    void Par(const char *chiave, const QVariant &valore)
    {
        host.ImpostaParametro(QString::fromLatin1(chiave), valore);
    }
    QVariant P(const char *chiave) const { return host.Parametro(QString::fromLatin1(chiave)); }

    // The dialog opened by the list-print dialog, then "Par ini Pdf/Email".
    FrmSceltaStam &Apri()
    {
        scelta = std::make_unique<FrmSceltaStam>(amb);
        scelta->Carica();
        scelta->ImpostaOpzioni(&opz);
        EXPECT_TRUE(scelta->VisDecodOk());
        scelta->show();
        scelta->activateWindow();
        // Focus events need an active window, and some tests move between fields, so the panel is
        // opened after the window has become active.
        AttendiFinche([&] { return scelta->isActiveWindow(); });
        // Cleared after the dialog has loaded and before the panel opens, so that Scritti lists
        // only what was written from then on. A second call of Apri replaces the dialog, and a
        // reference kept from the first is then no longer valid.
        host.PulisciRegistro();
        scelta->ComParIniPE->click();
        return *scelta;
    }
    QStringList Scritti() const
    {
        QStringList r;
        for (const auto &c : host.ChiamateDi(QStringLiteral("ScriviParMenu")))
            r << c.argomenti.value(0).toString();
        return r;
    }
    // One configuration's settings in the store, with the key ending given.
    void Configurazione(
        const QString &finale, const QString &server, const QString &metodo = QStringLiteral("S"))
    {
        // With an empty ending these are the single configuration's keys; with "1" to "3" those of
        // a numbered one. The address, login and password carry the ending in their values too, so
        // a field filled from the wrong configuration shows at once: login2 belongs to
        // configuration 2.
        const auto par = [&](const char *c, const QVariant &v) {
            host.ImpostaParametro(QString::fromLatin1(c) + finale, v);
        };
        par("EmailTipoInvio", metodo);
        par("EmailInd", QStringLiteral("da") + finale + QStringLiteral("@prova.it"));
        par("EmailCentro", QStringLiteral("Centro ") + finale);
        par("EmailSMTPtipo", QString());
        par("EmailServerSMTP", server);
        par("EmailReplay", QStringLiteral("r") + finale + QStringLiteral("@prova.it"));
        par("EmailLogin", QStringLiteral("login") + finale);
        par("EmailPwd", QStringLiteral("pwd") + finale);
        par("EmailNumTesto", 2);
        par("EmailPersOggetto", QStringLiteral("ogg") + finale);
        par("EmailNumPorta", 587);
        par("EmailUsaSSL", QString());
        par("EmailDirStunnel", QString());
    }
    // Every PDF and e-mail key the store holds, with its value.
    QMap<QString, QString> Negozio() const
    {
        QMap<QString, QString> r;
        // Settings kept per configuration are looked up four times, with k from 0 to 3; the rest
        // only once. Keys not in the store are left out of the map, so a key that appears later
        // makes two snapshots differ just as a changed value does.
        for (int n = 1; n <= pdfemail::Numero; ++n)
            for (const QString &c : pdfemail::ChiaviDi(n))
                for (int k = 0; k <= (pdfemail::PerConfigurazione(n) ? 3 : 0); ++k) {
                    const QString chiave = pdfemail::ChiaveConfigurazione(c, k);
                    const QVariant v = host.Parametro(chiave);
                    if (v.isValid())
                        r.insert(chiave, v.toString());
                }
        return r;
    }

    QTemporaryDir cartella;
    StampantiScriptate backend;
    StatoStampanti stato;
    MessaggiScriptati msg;
    MenuHostMemoria host;
    AmbienteStampanti amb { backend, stato, msg, cartella.filePath(QStringLiteral("terminale.ini")), {},
        &host };
    OpzStampa opz { QStringLiteral("Lista") };
    // Last, so it is destroyed before the options and the store it works on.
    std::unique_ptr<FrmSceltaStam> scelta;
};

// Opening the panel once stored "EmailToNum" = 1 while "EmailTo" kept the old address.
TEST_F(PannelloPdfEmail, SingolaMostraSenzaScrivereNulla)
{
    Configurazione(QString(), QStringLiteral("smtp.prova.it"));
    // 0 names no recipient: the panel shows the first one, and the empty list of written keys
    // proves that it doesn't correct the stored number while only being looked at.
    Par("EmailToNum", 0);
    Par("EmailTo1", QStringLiteral("uno@prova.it"));
    FrmSceltaStam &f = Apri();
    EXPECT_TRUE(Scritti().isEmpty()) << Scritti().join(u',').toStdString();
    EXPECT_FALSE(f.ConfigNumerate());
    EXPECT_EQ(f.CboEmailTipoNum->currentText(), QStringLiteral("Scelta 1"));
    EXPECT_TRUE(f.PicEmailAttiva(0)->isVisible());
    EXPECT_EQ(f.txt(1011)->text(), QStringLiteral("smtp.prova.it"));
    EXPECT_EQ(f.txt(1008)->text(), QStringLiteral("da@prova.it"));
    EXPECT_EQ(f.txt(1019)->text(), QStringLiteral("587"));
    EXPECT_TRUE(f.OptPETipoInvio(0)->isChecked());
    EXPECT_EQ(f.EmailToCor(), 1);
    EXPECT_TRUE(f.txt(1005)->isVisible());
}

// Writing a panel in single mode once stored a configuration number: the next opening read
// numbered keys that were never written and "&Ok" stored the empty fields.
TEST_F(PannelloPdfEmail, SingolaDopoOkRestaSingola)
{
    Configurazione(QString(), QStringLiteral("smtp.prova.it"));
    FrmSceltaStam &f = Apri();
    f.ComPEOk->click();
    EXPECT_FALSE(f.PicPdfEmail->isVisible());
    // EmailTipoNum missing or 0 means single mode; a key written here with an ending would belong
    // to a numbered configuration.
    EXPECT_FALSE(P("EmailTipoNum").isValid());
    EXPECT_EQ(P("EmailServerSMTP").toString(), QStringLiteral("smtp.prova.it"));
    EXPECT_FALSE(P("EmailServerSMTP1").isValid());
    f.ComParIniPE->click();
    EXPECT_EQ(f.txt(1011)->text(), QStringLiteral("smtp.prova.it"));
}

TEST_F(PannelloPdfEmail, NumerataMostraLeTreConfigurazioni)
{
    for (int k = 1; k <= 3; ++k)
        Configurazione(QString::number(k), QStringLiteral("smtp%1.prova.it").arg(k),
            k == 3 ? QString() : QStringLiteral("C"));
    Par("EmailTipoNum", 2);
    FrmSceltaStam &f = Apri();
    EXPECT_TRUE(f.ConfigNumerate());
    EXPECT_EQ(f.CboEmailTipoNum->currentText(), QStringLiteral("Scelta 2"));
    EXPECT_TRUE(f.PicEmailAttiva(1)->isVisible());
    EXPECT_FALSE(f.PicEmailAttiva(0)->isVisible());
    // Field numbers go up by a hundred for each configuration, so 1011, 1111 and 1211 hold the
    // servers of the first, second and third.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(f.txt(1011 + 100 * k)->text(), QStringLiteral("smtp%1.prova.it").arg(k + 1));
    // The method buttons come five to a configuration: 1 is the second button of the first, 14 the
    // last of the third (5 times 2 plus 4).
    EXPECT_TRUE(f.OptPETipoInvio(1)->isChecked());
    EXPECT_TRUE(f.OptPETipoInvio(14)->isChecked()) << "vuoto nella 3: Non usato";
    // Changing the configuration shown moves to the third panel at once but remains on screen:
    // nothing has gone to the store.
    f.CboEmailTipoNum->setCurrentIndex(2);
    EXPECT_TRUE(f.PicEmailAttiva(2)->isVisible());
    EXPECT_EQ(f.EmailTipoCor(), 3);
    EXPECT_TRUE(Scritti().isEmpty());
}

// The stored values of both modes survive a switch of the configuration shown back and forth.
TEST_F(PannelloPdfEmail, AvantiEIndietroNonCambiaNulla)
{
    Configurazione(QString(), QStringLiteral("singolo.prova.it"));
    for (int k = 1; k <= 3; ++k)
        Configurazione(QString::number(k), QStringLiteral("smtp%1.prova.it").arg(k), QStringLiteral("E"));
    Par("EmailTo1", QStringLiteral("uno@prova.it"));
    Par("EmailTo", QStringLiteral("uno@prova.it"));
    Par("EmailToNum", 1);
    // Ok also writes boxes and fields that were never set, an unset box as "N". They are given
    // such values beforehand, so that a difference after Ok can only come from moving between
    // configurations.
    for (const char *c : { "UsaPdfCreator", "UsaPdf995", "CreatorAutosaveStart", "StampeEmail" })
        Par(c, QStringLiteral("N"));
    Par("EmailFlagNotifica", false);
    for (const char *c : { "PdfNomeFile", "EmailTo2", "EmailTo3", "EmailFileLog" })
        Par(c, QString());
    for (int tipo : { 0, 2 }) {
        Par("EmailTipoNum", tipo);
        const auto prima = Negozio();
        FrmSceltaStam &f = Apri();
        // Both rounds end where they began: 0, the single configuration, passes through the second
        // and third; 2 passes through the first and third. In the first round the panel has gone
        // over to numbered mode on the way, and coming back must undo that.
        for (int i : tipo == 0 ? QList<int> { 1, 2, 0 } : QList<int> { 0, 2, 1 })
            f.CboEmailTipoNum->setCurrentIndex(i);
        f.ComPEOk->click();
        EXPECT_EQ(Negozio(), prima) << "EmailTipoNum " << tipo;
    }
}

// Choosing a second configuration in single mode switches to numbered configurations: the
// first takes the single one's values, the keys without ending stay as they were.
TEST_F(PannelloPdfEmail, PassaggioANumerateConservaLaSingola)
{
    Configurazione(QString(), QStringLiteral("singolo.prova.it"));
    Configurazione(QStringLiteral("2"), QStringLiteral("due.prova.it"));
    FrmSceltaStam &f = Apri();
    f.CboEmailTipoNum->setCurrentIndex(1);
    EXPECT_EQ(f.txt(1111)->text(), QStringLiteral("due.prova.it"));
    f.ComPEOk->click();
    EXPECT_EQ(P("EmailTipoNum").toInt(), 2);
    EXPECT_EQ(P("EmailServerSMTP1").toString(), QStringLiteral("singolo.prova.it"));
    EXPECT_EQ(P("EmailLogin1").toString(), QStringLiteral("login"));
    EXPECT_EQ(P("EmailServerSMTP2").toString(), QStringLiteral("due.prova.it"));
    EXPECT_EQ(P("EmailServerSMTP").toString(), QStringLiteral("singolo.prova.it"));
    // The program's readers see the configuration in use.
    EXPECT_EQ(LeggiParPdfEmail(amb, QStringLiteral("EmailServerSMTP")), QStringLiteral("due.prova.it"));
}

struct CasoDestinatario
{
    const char *nome;
    QVariant numero;
    // The recipient actually used: 0, unset or not a number gives 1, and 7 is brought down to 3.
    int mostrato;
};

class DestinatarioCorrente : public PannelloPdfEmail, public ::testing::WithParamInterface<CasoDestinatario>
{
};

TEST_P(DestinatarioCorrente, MostraEScriveLIndirizzoDelBox)
{
    Par("EmailTo1", QStringLiteral("uno@prova.it"));
    Par("EmailTo2", QStringLiteral("due@prova.it"));
    Par("EmailTo3", QStringLiteral("tre@prova.it"));
    Par("EmailToNum", GetParam().numero);
    FrmSceltaStam &f = Apri();
    const int indici[] = { 1005, 1505, 1515 };
    const int n = GetParam().mostrato;
    EXPECT_EQ(f.EmailToCor(), n);
    EXPECT_TRUE(f.txt(indici[n - 1])->isVisible());
    EXPECT_EQ(f.CboEmailToNum->currentText(), QString::number(n));
    f.ComPEOk->click();
    EXPECT_EQ(P("EmailToNum").toInt(), n);
    EXPECT_EQ(P("EmailTo").toString(), f.txt(indici[n - 1])->text());
}

INSTANTIATE_TEST_SUITE_P(Casi, DestinatarioCorrente,
    ::testing::Values(CasoDestinatario { "Zero", 0, 1 }, CasoDestinatario { "Tre", 3, 3 },
        CasoDestinatario { "NonImpostato", QVariant(), 1 },
        CasoDestinatario { "Testo", QStringLiteral("x"), 1 }, CasoDestinatario { "Oltre", 7, 3 }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(PannelloPdfEmail, MetodoVuotoSSLEPortaZero)
{
    Par("EmailTipoNum", 1);
    // Both configurations have an empty method, yet it reads differently: the first falls back to
    // Sendmail and Ok then stores "S", while the second means not used and stays empty.
    Configurazione(QStringLiteral("1"), QStringLiteral("a"), QString());
    Configurazione(QStringLiteral("2"), QStringLiteral("b"), QString());
    Par("EmailNumPorta1", 0);
    FrmSceltaStam &f = Apri();
    EXPECT_TRUE(f.OptPETipoInvio(0)->isChecked()) << "configurazione 1: Sendmail";
    EXPECT_TRUE(f.OptPETipoInvio(9)->isChecked()) << "configurazione 2: Non usato";
    EXPECT_EQ(f.txt(1019)->text(), QString());
    f.ComPEOk->click();
    EXPECT_EQ(P("EmailTipoInvio1").toString(), QStringLiteral("S"));
    EXPECT_EQ(P("EmailTipoInvio2").toString(), QString());
    EXPECT_EQ(P("EmailNumPorta1").toInt(), 0);
    EXPECT_EQ(P("EmailUsaSSL1").toString(), QString());
    EXPECT_EQ(P("UsaPdfCreator").toString(), QStringLiteral("N"));
    EXPECT_EQ(P("EmailNumTesto1").toInt(), 2);
}

TEST_F(PannelloPdfEmail, SelezionaTuttoLasciaLePassword)
{
    FrmSceltaStam &f = Apri();
    // 15, 115 and 215 are the password boxes of the three configurations. They start unticked and
    // ComPESel leaves 115 so, which means that a password joins a request by a tick on its own
    // box.
    for (int i : { 15, 115, 215 })
        EXPECT_FALSE(f.ChePdfEmailSalva(i)->isChecked()) << i;
    EXPECT_TRUE(f.ChePdfEmailSalva(14)->isChecked());
    f.ComPEDesel->click();
    EXPECT_FALSE(f.ChePdfEmailSalva(14)->isChecked());
    f.ComPESel->click();
    EXPECT_FALSE(f.ChePdfEmailSalva(115)->isChecked());
    EXPECT_TRUE(f.ChePdfEmailSalva(114)->isChecked());
}

TEST_F(PannelloPdfEmail, RichiestaDiSalvataggio)
{
    FrmSceltaStam &f = Apri();
    // The request is a sign, a letter for the place and one character for each box number: S
    // ticked, N unticked. Box 15, the password, is the N in fifteenth place; the second and third
    // configurations follow in blocks of 22 with theirs in the same place. SalvaCancIniPE gives
    // only the middle, and the test adds the sign and the closing V to compare.
    EXPECT_EQ(u'+' + f.SalvaCancIniPE() + u'V',
        QStringLiteral("+pSSSSSSSSSSSSSSNSSSSSSSXXXXXSXSSSSSXSNXSSSSSXXXXXXSXSSSSSXSNXSSSSSXV"));
    f.ComPESalva->click();
    EXPECT_EQ(P("ScriviIniComuni").toString(),
        QStringLiteral("+pSSSSSSSSSSSSSSNSSSSSSSXXXXXSXSSSSSXSNXSSSSSXXXXXXSXSSSSSXSNXSSSSSXV"));
    EXPECT_FALSE(f.PicPdfEmail->isVisible());
}

TEST_F(PannelloPdfEmail, CancellaComuneSenzaCaselle)
{
    FrmSceltaStam &f = Apri();
    f.ComPEDesel->click();
    f.OptPEDove(1)->setChecked(true);
    f.ComPECanc->click();
    // The minus sign asks for deletion and g for the common parameters. Cleared boxes turn every S
    // into N, while the X positions stay as they are. The request is sent even with nothing
    // ticked.
    EXPECT_EQ(P("ScriviIniComuni").toString(),
        QStringLiteral("-g") + QString(22, u'N') + QStringLiteral("XXXXXNXNNNNNXNNXNNNNNX")
            + QStringLiteral("XXXXXNXNNNNNXNNXNNNNNX") + u'V');
    EXPECT_EQ(P("LeggiIniComuni").toInt(), 1);
    EXPECT_FALSE(f.PicPdfEmail->isVisible());
}

// The common parameters are readable from every terminal: a password goes there only when the
// operator says so.
TEST_F(PannelloPdfEmail, PasswordNeiComuniChiedePrima)
{
    FrmSceltaStam &f = Apri();
    f.ChePdfEmailSalva(15)->setChecked(true);
    f.OptPEDove(1)->setChecked(true);
    // 2 is the refusal: nothing is requested and the panel stays open with its ticks, so the
    // operator can change the place.
    msg.Rispondi(2);
    f.ComPESalva->click();
    EXPECT_EQ(msg.Ultimo().testo(), T(testisceltastam::PasswordComune));
    EXPECT_FALSE(P("ScriviIniComuni").isValid());
    EXPECT_TRUE(f.PicPdfEmail->isVisible());
    msg.Rispondi(1);
    f.ComPESalva->click();
    // The fifteenth S is the password's, which is N in an ordinary request; the tick made before
    // the refusal was kept.
    EXPECT_TRUE(P("ScriviIniComuni").toString().startsWith(QStringLiteral("+gSSSSSSSSSSSSSSS")));
    // To this terminal's parameters no question is asked.
    const size_t messaggi = msg.Messaggi().size();
    f.ComParIniPE->click();
    f.OptPEDove(0)->setChecked(true);
    f.ChePdfEmailSalva(15)->setChecked(true);
    f.ComPESalva->click();
    EXPECT_EQ(msg.Messaggi().size(), messaggi);
}

struct CasoSsl
{
    const char *nome;
    // 0 is single mode, where panel 0 is the one in use; with 1 the third panel is checked as
    // well, though configuration 1 is the one chosen.
    int tipoNum; // EmailTipoNum
    int pannello; // k of the ticked SSL box
    bool see;
    int stunnel; // 0 empty, 1 missing folder, 2 existing folder
    // The message of the first rule broken: the method is looked at before the folder, since
    // PannelloNumerato breaks both and gets SslSoloSee.
    const char *messaggio; // nullptr: accepted
};

class ControlloSsl : public PannelloPdfEmail, public ::testing::WithParamInterface<CasoSsl>
{
};

TEST_P(ControlloSsl, SoloSeeEConLaCartella)
{
    const CasoSsl &c = GetParam();
    Par("EmailTipoNum", c.tipoNum);
    FrmSceltaStam &f = Apri();
    const int k = c.pannello;
    f.ChePdfEmailVal(20 + 100 * k)->setChecked(true);
    // The fourth of the five buttons is SEE, so for the third panel it would be 5 times 2 plus 3,
    // that is 13; the first button serves as a method that doesn't go with SSL.
    f.OptPETipoInvio(5 * k + (c.see ? 3 : 0))->setChecked(true);
    f.txt(1021 + 100 * k)
        ->setText(c.stunnel == 0 ? QString()
                : c.stunnel == 1 ? cartella.filePath(QStringLiteral("manca"))
                                 : cartella.path());
    f.ComPEOk->click();
    if (!c.messaggio) {
        EXPECT_TRUE(msg.Messaggi().empty()) << msg.Testi().join(u'|').toStdString();
        EXPECT_FALSE(f.PicPdfEmail->isVisible());
        return;
    }
    EXPECT_EQ(msg.Ultimo().testo(), T(c.messaggio));
    EXPECT_TRUE(f.PicPdfEmail->isVisible());
    // DestinatarioCorrente shows that an accepted Ok stores EmailToNum, so its absence here stands
    // for a check made before the writing.
    EXPECT_FALSE(P("EmailToNum").isValid()) << "nulla scritto";
}

INSTANTIATE_TEST_SUITE_P(Casi, ControlloSsl,
    ::testing::Values(CasoSsl { "SenzaSee", 0, 0, false, 2, testisceltastam::SslSoloSee },
        CasoSsl { "SenzaCartella", 0, 0, true, 0, testisceltastam::SslSenzaStunnel },
        CasoSsl { "CartellaInesistente", 0, 0, true, 1, testisceltastam::StunnelInesistente },
        CasoSsl { "Valido", 0, 0, true, 2, nullptr },
        // A tick left on a panel not in use blocks nothing.
        CasoSsl { "PannelloNonInUso", 0, 2, false, 0, nullptr },
        CasoSsl { "PannelloNumerato", 1, 2, false, 0, testisceltastam::SslSoloSee }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(PannelloPdfEmail, NumeroNonValidoBloccaOk)
{
    FrmSceltaStam &f = Apri();
    f.txt(1019)->setFocus();
    f.txt(1019)->setText(QStringLiteral("25x"));
    // The focus is moved away before Ok, as an operator would. "25x" isn't cut down to 25: Ok
    // refuses it and the panel stays open until the field holds a number.
    f.txt(1011)->setFocus();
    f.ComPEOk->click();
    EXPECT_EQ(msg.Ultimo().testo(), T(testisceltastam::DatiNonValidi));
    EXPECT_TRUE(f.PicPdfEmail->isVisible());
    f.txt(1019)->setText(QStringLiteral("25"));
    f.txt(1011)->setFocus();
    f.ComPEOk->click();
    EXPECT_FALSE(f.PicPdfEmail->isVisible());
    EXPECT_EQ(P("EmailNumPorta").toInt(), 25);
}

TEST_F(PannelloPdfEmail, AnnullaChiedeConferma)
{
    FrmSceltaStam &f = Apri();
    f.txt(1011)->setText(QStringLiteral("cambiato"));
    msg.Rispondi(2);
    f.ComPEAnnulla->click();
    EXPECT_TRUE(f.PicPdfEmail->isVisible());
    msg.Rispondi(1);
    f.ComPEAnnulla->click();
    EXPECT_EQ(msg.Ultimo().testo(), T(testisceltastam::ConfermiUscitaSenzaSalvare));
    EXPECT_FALSE(f.PicPdfEmail->isVisible());
    EXPECT_TRUE(Scritti().isEmpty());
}

TEST_F(PannelloPdfEmail, RileggiEDatiCorrentiTornanoAlNegozio)
{
    Configurazione(QString(), QStringLiteral("smtp.prova.it"));
    FrmSceltaStam &f = Apri();
    f.txt(1011)->setText(QStringLiteral("cambiato"));
    // Both buttons drop what was typed and show the store again; ComPERileggi is also expected to
    // leave LeggiIniComuni at 1.
    f.ComPeDatiCor->click();
    EXPECT_EQ(f.txt(1011)->text(), QStringLiteral("smtp.prova.it"));
    f.txt(1011)->setText(QStringLiteral("cambiato"));
    f.ComPERileggi->click();
    EXPECT_EQ(P("LeggiIniComuni").toInt(), 1);
    EXPECT_EQ(f.txt(1011)->text(), QStringLiteral("smtp.prova.it"));
}

// --- the printer page's PDF and e-mail boxes -------------------------------------------------------

TEST_F(PannelloPdfEmail, NomePdfAutomaticoSceglieLaStampantePdf)
{
    Par("UsaPdfCreator", QStringLiteral("S"));
    Par("UsaPdf995", QStringLiteral("S"));
    Par("StampeEmail", QStringLiteral("S"));
    Par("PdfNomeFile", QStringLiteral("/tmp/stampa.pdf"));
    Par("CreatorAutosaveStart", QStringLiteral("N"));
    scelta = std::make_unique<FrmSceltaStam>(amb);
    FrmSceltaStam &f = *scelta;
    f.Carica();
    f.ImpostaOpzioni(&opz);
    ASSERT_TRUE(f.VisDecodOk());
    f.show();
    // isHidden tells whether the box itself was hidden; isVisible would also be false for a box
    // whose page isn't in front.
    EXPECT_FALSE(f.CheInviaEmail->isHidden());
    f.ChePdfAutom->click();
    EXPECT_EQ(opz.NomeStampanteOpz(), QStringLiteral("PDFCreator"));
    EXPECT_EQ(opz.LeggiValore(QStringLiteral("PdfNomeFile")).toString(), QStringLiteral("/tmp/stampa.pdf"));
    const QVariantList par = opz.LeggiValore(QStringLiteral("PdfAutomImpPar")).toList();
    ASSERT_EQ(par.size(), 5);
    EXPECT_EQ(par[0].toString(), amb.fileIni);
    EXPECT_EQ(par[2].toString(), QStringLiteral("S"));
    EXPECT_EQ(par[3].toString(), QStringLiteral("N"));
    // The tick is kept in the options, to be saved with them and found again.
    EXPECT_TRUE(opz.ValoreLogico(QStringLiteral("PdfAutomAbil"), false));
    EXPECT_TRUE(f.CheInviaEmail->isEnabled());
    EXPECT_TRUE(f.LabStaAttuale->text().contains(QStringLiteral("PDFCreator")));
    f.CheInviaEmail->click();
    EXPECT_TRUE(opz.ValoreLogico(QStringLiteral("EmailInvia"), false));

    // The second click takes it all back: the e-mail box is cleared and disabled along with the
    // PDF tick, its option goes off and the printer is no longer PDFCreator. The second argument
    // of ValoreLogico is the opposite of the expected value, so that getting it back unchanged
    // would fail the check.
    f.ChePdfAutom->click();
    EXPECT_FALSE(f.CheInviaEmail->isChecked());
    EXPECT_FALSE(f.CheInviaEmail->isEnabled());
    EXPECT_FALSE(opz.ValoreLogico(QStringLiteral("EmailInvia"), true));
    EXPECT_FALSE(opz.ValoreLogico(QStringLiteral("PdfAutomAbil"), true));
    EXPECT_NE(opz.NomeStampanteOpz(), QStringLiteral("PDFCreator"));
}

// Never set, the PDF printer is offered at once, but the suite's shared setting is the operator's:
// a print that leaves the box unticked keeps it as it was, and only his tick on the panel writes "S".
TEST_F(PannelloPdfEmail, UsaPdfCreatorNonImpostatoLoScriveSoloLaSpunta)
{
    scelta = std::make_unique<FrmSceltaStam>(amb);
    FrmSceltaStam &f = *scelta;
    f.Carica();
    f.ImpostaOpzioni(&opz);
    ASSERT_TRUE(f.VisDecodOk());
    f.show();
    EXPECT_FALSE(f.ChePdfAutom->isHidden());
    EXPECT_FALSE(f.ChePdfAutom->isChecked());
    f.ComChiudi->click();
    EXPECT_FALSE(P("UsaPdfCreator").isValid());

    FrmSceltaStam &g = Apri();
    EXPECT_FALSE(g.ChePdfEmailVal(1)->isChecked()) << "the panel shows the store";
    g.ChePdfEmailVal(1)->click();
    g.ComPEOk->click();
    EXPECT_EQ(P("UsaPdfCreator").toString(), QStringLiteral("S"));
}

// --- one setting for the whole program ------------------------------------------------------------

struct CasoLettura
{
    const char *nome;
    const char *chiave;
    const char *metodo;
    const char *indirizzo;
    // The name is put before the address for methods C and O, with the quotes inside it escaped; S
    // and e give the bare address. An empty address stays empty instead of becoming a name with
    // nothing behind it, and a key with an ending comes back just as stored.
    const char *atteso;
};

class LetturaParametro : public PannelloPdfEmail, public ::testing::WithParamInterface<CasoLettura>
{
};

TEST_P(LetturaParametro, FormaConNomeSoloQuandoServe)
{
    const CasoLettura &c = GetParam();
    Par("EmailTipoInvio", QString::fromLatin1(c.metodo));
    Par("EmailCentro", QStringLiteral("Studio \"Rossi\""));
    Par("EmailReplay", QString::fromLatin1(c.indirizzo));
    Par("EmailInd", QString::fromLatin1(c.indirizzo));
    Par("EmailInd1", QString::fromLatin1(c.indirizzo));
    EXPECT_EQ(LeggiParPdfEmail(amb, QString::fromLatin1(c.chiave)), QString::fromUtf8(c.atteso));
}

INSTANTIATE_TEST_SUITE_P(Casi, LetturaParametro,
    ::testing::Values(
        CasoLettura { "ReplayCdo", "EmailReplay", "C", "r@p.it", "\"Studio \\\"Rossi\\\"\" <r@p.it>" },
        CasoLettura { "IndOutlook", "emailind", "O", "r@p.it", "\"Studio \\\"Rossi\\\"\" <r@p.it>" },
        CasoLettura { "ReplaySendmail", "EmailReplay", "S", "r@p.it", "r@p.it" },
        CasoLettura { "IndSee", "EmailInd", "e", "r@p.it", "r@p.it" },
        CasoLettura { "IndirizzoVuoto", "EmailInd", "C", "", "" },
        CasoLettura { "ConFinale", "EmailInd1", "C", "r@p.it", "r@p.it" }),
    [](const auto &info) { return std::string(info.param.nome); });

struct CasoTesto
{
    const char *nome;
    QVariant numero;
    const char *oggetto;
};

class TestoEmail : public PannelloPdfEmail, public ::testing::WithParamInterface<CasoTesto>
{
};

// An unset or non-numeric "EmailNumTesto" once stopped the print's e-mail with a conversion error.
TEST_P(TestoEmail, SlotDaUnoACinque)
{
    // This reader answers any slot with a text, so an empty result in the test comes from
    // LeggiParPdfEmail's own check of the slot, not from a slot without a text.
    amb.leggiTestiEmail = [](int16_t slot, QString &oggetto, QString &testo) {
        oggetto = QStringLiteral("Oggetto %1").arg(slot);
        testo = QStringLiteral("Testo %1").arg(slot);
        return true;
    };
    if (GetParam().numero.isValid())
        Par("EmailNumTesto", GetParam().numero);
    EXPECT_EQ(LeggiParPdfEmail(amb, QStringLiteral("EmailOggetto")), QString::fromUtf8(GetParam().oggetto));
    const QString testo = LeggiParPdfEmail(amb, QStringLiteral("EmailTesto"));
    // The text goes by the same rule as the subject: both empty or both filled. 1 to 5 are the
    // slots, so 0 and 6 give nothing and "5" stored as text counts as 5.
    EXPECT_EQ(testo.isEmpty(), QString::fromUtf8(GetParam().oggetto).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Casi, TestoEmail,
    ::testing::Values(CasoTesto { "Due", 2, "Oggetto 2" },
        CasoTesto { "Cinque", QStringLiteral("5"), "Oggetto 5" }, CasoTesto { "Zero", 0, "" },
        CasoTesto { "Sei", 6, "" }, CasoTesto { "NonImpostato", QVariant(), "" },
        CasoTesto { "Lettere", QStringLiteral("due"), "" }),
    [](const auto &info) { return std::string(info.param.nome); });

} // namespace
} // namespace pn

namespace pn {
namespace {

// A cancelled file or folder dialog leaves its field as it was.
TEST_F(PannelloPdfEmail, CercaFileECartella)
{
    FrmSceltaStam &f = Apri();
    QStringList titoli;
    // Empty stands for a cancelled window. The local scelta is the folder answer and hides the
    // fixture's dialog of the same name, which is reached through f.
    std::optional<FileScelto> file;
    std::optional<QString> scelta;
    f.ScegliFile = [&](const QString &titolo, const QString &filtro, const QString &) {
        titoli << titolo + u'|' + filtro;
        return file;
    };
    f.ScegliCartella = [&](const QString &titolo, const QString &) {
        titoli << titolo;
        return scelta;
    };
    f.txt(1003)->setText(QStringLiteral("/vecchio.pdf"));
    f.ComCerca(1003)->click();
    EXPECT_EQ(f.txt(1003)->text(), QStringLiteral("/vecchio.pdf"));
    file = FileScelto { QStringLiteral("/nuovo.pdf"), 1 };
    f.ComCerca(1003)->click();
    EXPECT_EQ(f.txt(1003)->text(), QStringLiteral("/nuovo.pdf"));
    file = FileScelto { QStringLiteral("/posta.log"), 1 };
    f.ComCerca(1007)->click();
    EXPECT_EQ(f.txt(1007)->text(), QStringLiteral("/posta.log"));
    f.ComCerca(1121)->click();
    EXPECT_EQ(f.txt(1121)->text(), QString());
    scelta = cartella.path();
    f.ComCerca(1121)->click();
    EXPECT_EQ(f.txt(1121)->text(), cartella.path());
    // The cancelled windows are in the list too, so each click led to one window, five in all. The
    // pdf choice passes no filter, hence the title ending in a bar.
    EXPECT_EQ(titoli,
        (QStringList { QStringLiteral("Nome del file per pdf|"), QStringLiteral("Nome del file per pdf|"),
            QStringLiteral("Nome del file per log|Testo|*.txt"), QStringLiteral("Directory per stunnel"),
            QStringLiteral("Directory per stunnel") }));
}

// "Configurazione di invio email Attiva" showed as "Configurazione di invio emai": every caption
// of the panel shows whole.
TEST_F(PannelloPdfEmail, DidascalieIntere)
{
    FrmSceltaStam &f = Apri();
    ASSERT_TRUE(AttendiFinche([&] { return f.PicPdfEmail->isVisible(); }));
    QCoreApplication::processEvents();
    QStringList tagliate;
    for (QWidget *w : f.PicPdfEmail->findChildren<QWidget *>()) {
        // isVisibleTo asks whether the widget would show with the dialog, which leaves out the
        // configurations not in front.
        if (!w->isVisibleTo(&f))
            continue;
        // A push button needs its text and a little margin; a label or a box its size hint (a
        // label that wraps its words, the height for its width).
        int serve = 0;
        QString testo;
        if (auto *b = qobject_cast<QPushButton *>(w)) {
            testo = b->text();
            // The ampersand marks the shortcut letter and takes no room, so it is removed from a
            // copy before measuring; testo keeps it for the message.
            serve = b->fontMetrics().horizontalAdvance(QString(testo).remove(u'&')) + 6;
        } else if (auto *l = qobject_cast<QLabel *>(w)) {
            testo = l->text();
            serve = l->wordWrap() ? 0 : l->sizeHint().width();
            // A wrapping label can be wide enough and still lose its last lines. Too little height
            // is reported through the width test below by asking for one unit more than the label
            // has.
            if (l->wordWrap() && l->height() < l->heightForWidth(l->width()))
                serve = l->width() + 1;
        } else if (auto *c = qobject_cast<QAbstractButton *>(w)) {
            // Push buttons are also abstract buttons but were taken by the first branch, so this
            // one gets the check boxes and radio buttons. Widgets of other kinds keep 0 and pass.
            testo = c->text();
            serve = c->sizeHint().width();
        }
        if (w->width() < serve)
            tagliate << QStringLiteral("%1 (%2 < %3)").arg(testo).arg(w->width()).arg(serve);
    }
    EXPECT_TRUE(tagliate.isEmpty()) << tagliate.join(u'\n').toStdString() << "\n"
                                    << f.width() << "x" << f.height();
}

// The "Cerca" buttons and "..." have no letter free on the panel: F2 in their field opens the
// same choice.
TEST_F(PannelloPdfEmail, F2NelCampoCerca)
{
    FrmSceltaStam &f = Apri();
    QStringList titoli;
    f.ScegliFile = [&](const QString &titolo, const QString &, const QString &) {
        titoli << titolo;
        return std::optional<FileScelto> { FileScelto { QStringLiteral("/f2.pdf"), 1 } };
    };
    f.ScegliCartella = [&](const QString &titolo, const QString &) {
        titoli << titolo;
        return std::optional<QString> { cartella.path() };
    };
    for (int i : { 1003, 1007, 1021 }) {
        f.txt(i)->setFocus(Qt::TabFocusReason);
        // The key is sent to the field itself, so the choice opens from there without its button.
        // 1003 asks for the pdf file, 1007 for the log and 1021 for the folder, in the order
        // checked below.
        test::Premi(Qt::Key_F2, Qt::NoModifier, QString(), f.txt(i));
    }
    EXPECT_EQ(f.txt(1003)->text(), QStringLiteral("/f2.pdf"));
    // The field shows the folder with the platform's own separators, so the expected path is
    // converted the same way.
    EXPECT_EQ(f.txt(1021)->text(), QDir::toNativeSeparators(cartella.path()));
    EXPECT_EQ(titoli,
        (QStringList { QStringLiteral("Nome del file per pdf"), QStringLiteral("Nome del file per log"),
            QStringLiteral("Directory per stunnel") }));
}

} // namespace
} // namespace pn
