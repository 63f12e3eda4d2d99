#include "common/MsgErr.h"
#include "common/frmMsgCom.h"
#include "kit/ui/PuntatoreMouse.h"
#include "support/MessaggiScriptati.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

using namespace pn;
using pn::test::MessaggiScriptati;

namespace {

// Which button has the focus, which one Enter and Esc press, for each way of asking.
struct CasoPulsanti
{
    const char *nome;
    std::optional<QString> com2;
    std::optional<QString> com3;
    int16_t comDefault;
    QStringList pulsanti;
    int16_t fuoco;
    int16_t predefinito;
    int16_t annulla; // 0: Esc presses nothing
};

void PrintTo(const CasoPulsanti &c, std::ostream *os)
{
    *os << c.nome;
}

class RegolePulsanti : public ::testing::TestWithParam<CasoPulsanti>
{
};

TEST_P(RegolePulsanti, PulsantiFuocoInvioEdEsc)
{
    const CasoPulsanti &c = GetParam();
    MessaggiScriptati messaggi;
    messaggi.PremiInvio();
    const int16_t risposta = frmMsgCom::msgCom(QStringLiteral("Confermi?"), QStringLiteral("&Sì"), c.com2,
        c.com3, std::nullopt, 80, false, 600, std::nullopt, c.comDefault);

    const RichiestaMessaggio &r = messaggi.Ultimo().richiesta;
    EXPECT_EQ(r.pulsanti, c.pulsanti);
    EXPECT_EQ(r.pulsanteFuoco, c.fuoco);
    EXPECT_EQ(r.pulsanteDefault, c.predefinito);
    EXPECT_EQ(r.pulsanteAnnulla, c.annulla);
    // Enter presses the button that has the focus on opening.
    EXPECT_EQ(risposta, c.fuoco);

    if (c.annulla > 0) {
        messaggi.PremiEsc();
        EXPECT_EQ(frmMsgCom::msgCom(QStringLiteral("Confermi?"), QStringLiteral("&Sì"), c.com2, c.com3,
                      std::nullopt, 80, false, 600, std::nullopt, c.comDefault),
            c.annulla);
    }
    EXPECT_EQ(messaggi.RisposteInAttesa(), 0u);
}

const QString Si = QStringLiteral("&Sì");
const QString No = QStringLiteral("&No");
const QString Annulla = QStringLiteral("&Annulla");

INSTANTIATE_TEST_SUITE_P(Casi, RegolePulsanti,
    ::testing::Values(CasoPulsanti { "UnPulsante", std::nullopt, std::nullopt, 1, { Si }, 1, 1, 1 },
        CasoPulsanti { "DuePulsanti", No, std::nullopt, 1, { Si, No }, 1, 1, 2 },
        CasoPulsanti { "DueFuocoSulSecondo", No, std::nullopt, 2, { Si, No }, 2, 1, 2 },
        CasoPulsanti { "DueFuocoZeroComeProgettato", No, std::nullopt, 0, { Si, No }, 1, 1, 2 },
        CasoPulsanti { "DueFuocoOltreComeProgettato", No, std::nullopt, 3, { Si, No }, 1, 1, 2 },
        CasoPulsanti { "TrePulsantiNessunTasto", No, Annulla, 1, { Si, No, Annulla }, 1, 0, 0 },
        CasoPulsanti { "TreFuocoSulTerzo", No, Annulla, 3, { Si, No, Annulla }, 3, 0, 0 },
        CasoPulsanti { "TerzoSenzaSecondo", std::nullopt, Annulla, 1, { Si }, 1, 0, 1 }),
    [](const ::testing::TestParamInfo<CasoPulsanti> &info) { return std::string(info.param.nome); });

TEST(msgCom, RispondeIlPulsantePremutoERegistraLaRichiesta)
{
    MessaggiScriptati messaggi;
    messaggi.Rispondi(3);
    const int16_t risposta = frmMsgCom::msgCom(QStringLiteral("Salvare le modifiche?"), Si, No, Annulla,
        QStringLiteral("Prima nota"), 60, true, 300, 12.0, 2, 2000, true);
    EXPECT_EQ(risposta, 3);
    const RichiestaMessaggio &r = messaggi.Ultimo().richiesta;
    EXPECT_EQ(r.testo, QStringLiteral("Salvare le modifiche?"));
    EXPECT_EQ(r.titolo, QStringLiteral("Prima nota"));
    EXPECT_EQ(r.largForm, 60);
    EXPECT_TRUE(r.suona);
    EXPECT_EQ(r.latiForm, 300);
    EXPECT_EQ(r.fontSize, 12.0);
    EXPECT_EQ(r.widthCom, 2000);
    EXPECT_TRUE(r.sempreTxt);
}

TEST(msgCom, DomandaTreConIlTerzoPerInvioEdEsc)
{
    MessaggiScriptati messaggi;
    messaggi.PremiInvio();
    EXPECT_EQ(frmMsgCom::DomandaTre(QStringLiteral("Scegliere"), Si, No, Annulla), 3);
    const RichiestaMessaggio &r = messaggi.Ultimo().richiesta;
    EXPECT_EQ(r.pulsanti, (QStringList { Si, No, Annulla }));
    EXPECT_EQ(r.titolo, QGuiApplication::applicationDisplayName());
    EXPECT_EQ(r.pulsanteFuoco, 3);
    EXPECT_EQ(r.pulsanteAnnulla, 3);
    EXPECT_EQ(r.largForm, 80);
    EXPECT_EQ(r.latiForm, 600);
    messaggi.PremiEsc();
    EXPECT_EQ(frmMsgCom::DomandaTre(QStringLiteral("Scegliere"), Si, No, Annulla), 3);
    messaggi.Rispondi(1);
    EXPECT_EQ(frmMsgCom::DomandaTre(QStringLiteral("Scegliere"), Si, No, Annulla), 1);
}

TEST(msgCom, SenzaTitoloMostraIlTitoloDelProgramma)
{
    MessaggiScriptati messaggi;
    frmMsgCom::msgCom(QStringLiteral("Fatto"));
    EXPECT_EQ(messaggi.Ultimo().titolo(), QGuiApplication::applicationDisplayName());
    EXPECT_EQ(messaggi.Ultimo().pulsanti(), QStringList { QStringLiteral("&Ok") });
}

// A message that arrives while another waits (a timer, a host command) shows nothing and
// answers 0, which every caller reads as Cancel/No.
TEST(msgCom, MentreUnMessaggioAttendeUnAltroRisponde0)
{
    MessaggiScriptati messaggi;
    int16_t interno = -1;
    int16_t erroreInterno = -1;
    messaggi.Rispondi(1, [&] {
        EXPECT_TRUE(frmMsgCom::InUso());
        interno = frmMsgCom::msgCom(QStringLiteral("Cancellare il movimento?"), Si, No);
        erroreInterno = frmMsgCom::MsgErrfrm(ErroreVb(3022, QStringLiteral("Chiave duplicata")));
    });
    EXPECT_EQ(frmMsgCom::msgCom(QStringLiteral("Primo"), Si, No), 1);
    EXPECT_EQ(interno, 0);
    EXPECT_EQ(erroreInterno, 0);
    EXPECT_EQ(messaggi.Testi(), QStringList { QStringLiteral("Primo") });
    EXPECT_FALSE(frmMsgCom::InUso());
}

TEST(msgCom, UnaRispostaChiusaSenzaPulsanteVale0)
{
    // A window that goes away without a button (or an answer out of range) is no choice.
    struct Chiusa : SinkMessaggi
    {
        int16_t Mostra(const RichiestaMessaggio &) override { return 7; }
        int16_t MostraAvvisoSistema(const QString &, const QString &, StileAvviso) override { return 1; }
    } chiusa;
    SinkMessaggi *prima = InstallaSinkMessaggi(&chiusa);
    EXPECT_EQ(frmMsgCom::msgCom(QStringLiteral("Confermi?"), Si, No), 0);
    InstallaSinkMessaggi(prima);
}

TEST(msgCom, UnErroreNelMostrarePassaAlChiamanteERilasciaLaFinestra)
{
    struct Guasta : SinkMessaggi
    {
        int16_t Mostra(const RichiestaMessaggio &) override
        {
            throw ErroreVb(errori::ArgomentoNonValido, QStringLiteral("Argomento non valido"));
        }
        int16_t MostraAvvisoSistema(const QString &, const QString &, StileAvviso) override { return 1; }
    } guasta;
    ImpostaPuntatoreSchermo(puntatore::Clessidra);
    SinkMessaggi *prima = InstallaSinkMessaggi(&guasta);
    EXPECT_THROW(frmMsgCom::msgCom(QStringLiteral("x")), ErroreVb);
    InstallaSinkMessaggi(prima);
    EXPECT_FALSE(frmMsgCom::InUso());
    EXPECT_EQ(PuntatoreSchermo(), puntatore::Clessidra);
    ImpostaPuntatoreSchermo(puntatore::Predefinito);

    MessaggiScriptati messaggi;
    EXPECT_EQ(frmMsgCom::msgCom(QStringLiteral("Dopo")), 1);
}

TEST(msgCom, DuranteIlMessaggioIlPuntatoreEQuelloNormaleEPoiTorna)
{
    MessaggiScriptati messaggi;
    ImpostaPuntatoreSchermo(puntatore::Clessidra);
    frmMsgCom::msgCom(QStringLiteral("Attendere"));
    EXPECT_EQ(messaggi.Ultimo().puntatore, puntatore::Predefinito);
    EXPECT_EQ(PuntatoreSchermo(), puntatore::Clessidra);

    ImpostaPuntatoreSchermo(puntatore::Predefinito);
    frmMsgCom::msgCom(QStringLiteral("Attendere"));
    EXPECT_EQ(PuntatoreSchermo(), puntatore::Predefinito);
}

// ---- error texts ---------------------------------------------------------------------------

struct CasoErrore
{
    const char *nome;
    ErroreVb errore;
    QString prima;
    QString dopo;
    QString atteso;
};

void PrintTo(const CasoErrore &c, std::ostream *os)
{
    *os << c.nome;
}

class TestoDiErrore : public ::testing::TestWithParam<CasoErrore>
{
};

TEST_P(TestoDiErrore, MsgErrfrmEMsgErrMostranoLoStessoTesto)
{
    const CasoErrore &c = GetParam();
    MessaggiScriptati messaggi;
    EXPECT_EQ(frmMsgCom::MsgErrfrm(c.errore, c.prima, c.dopo), 1);
    EXPECT_EQ(MsgErr(c.errore, c.prima, c.dopo), 1);

    ASSERT_EQ(messaggi.Messaggi().size(), 2u);
    const auto &finestra = messaggi.Messaggi()[0];
    EXPECT_EQ(finestra.testo(), c.atteso);
    EXPECT_FALSE(finestra.sistema);
    EXPECT_EQ(finestra.pulsanti(), QStringList { QStringLiteral("&Ok") });
    EXPECT_EQ(finestra.titolo(), QGuiApplication::applicationDisplayName());
    EXPECT_EQ(finestra.richiesta.largForm, 80);
    EXPECT_EQ(finestra.richiesta.latiForm, 600);
    EXPECT_FALSE(finestra.richiesta.suona);
    EXPECT_FALSE(finestra.richiesta.sempreTxt);

    const auto &sistema = messaggi.Messaggi()[1];
    EXPECT_TRUE(sistema.sistema);
    EXPECT_EQ(sistema.testo(), c.atteso);
    EXPECT_EQ(sistema.titolo(), QGuiApplication::applicationDisplayName());
}

INSTANTIATE_TEST_SUITE_P(Casi, TestoDiErrore,
    ::testing::Values(CasoErrore { "ConFonte",
                          ErroreVb(3022, QStringLiteral("Chiave duplicata"), QStringLiteral("MovPnTes")), {},
                          {}, QStringLiteral("Errore(3022): Chiave duplicata - MovPnTes") },
        CasoErrore { "SenzaFonte", ErroreVb(13, QStringLiteral("Tipo non corrispondente")), {}, {},
            QStringLiteral("Errore(13): Tipo non corrispondente") },
        CasoErrore { "NumeroDiComponenteNormalizzato",
            ErroreVb(static_cast<int32_t>(0x80040000u + 3146), QStringLiteral("ODBC: chiamata non riuscita")),
            {}, {}, QStringLiteral("Errore(3146): ODBC: chiamata non riuscita") },
        CasoErrore { "PrimaEDopo",
            ErroreVb(3022, QStringLiteral("Chiave duplicata"), QStringLiteral("MovPnTes")),
            QStringLiteral("Creazione registrazioni ImportNoCee:\r\n"),
            QStringLiteral("\r\nVerificare la correttezza del movimento"),
            QStringLiteral("Creazione registrazioni ImportNoCee:\r\nErrore(3022): Chiave duplicata - "
                           "MovPnTes\r\nVerificare la correttezza del movimento") }),
    [](const ::testing::TestParamInfo<CasoErrore> &info) { return std::string(info.param.nome); });

TEST(MsgErrfrm, DescrizioneENumeroPropriESonoPresiComeSono)
{
    MessaggiScriptati messaggi;
    const auto numero = static_cast<int32_t>(0x80040000u + 5);
    frmMsgCom::MsgErrfrm(QStringLiteral("Conto inesistente"), numero, QStringLiteral("Lettura conto: "), {},
        QStringLiteral("Conti"));
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral("Lettura conto: Errore(%1): Conto inesistente").arg(numero));
    EXPECT_EQ(messaggi.Ultimo().titolo(), QStringLiteral("Conti"));
}

} // namespace
