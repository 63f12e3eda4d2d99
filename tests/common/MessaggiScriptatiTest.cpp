#include "support/MessaggiScriptati.h"
#include "common/frmMsgCom.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace pn;

namespace {

// The scripted sink must never let a test go on as if a question had been answered.
int16_t rispostaRegistrata = -1;

TEST(MessaggiScriptati, UnaDomandaSenzaRispostaFallisceERisponde0)
{
    EXPECT_NONFATAL_FAILURE(
        {
            test::MessaggiScriptati messaggi;
            rispostaRegistrata = frmMsgCom::msgCom(
                QStringLiteral("Cancellare il movimento?"), QStringLiteral("&Sì"), QStringLiteral("&No"));
        },
        "unanswered question");
    EXPECT_EQ(rispostaRegistrata, 0);
}

TEST(MessaggiScriptati, UnEscCheNonPremeNullaFallisce)
{
    EXPECT_NONFATAL_FAILURE(
        {
            test::MessaggiScriptati messaggi;
            messaggi.PremiEsc();
            rispostaRegistrata = frmMsgCom::msgCom(QStringLiteral("Salvare le modifiche?"),
                QStringLiteral("&Si"), QStringLiteral("&No"), QStringLiteral("&Annulla"));
        },
        "presses no button");
    EXPECT_EQ(rispostaRegistrata, 0);
}

TEST(MessaggiScriptati, UnAvvisoSenzaRispostaVieneConfermato)
{
    test::MessaggiScriptati messaggi;
    EXPECT_EQ(frmMsgCom::msgCom(QStringLiteral("Registrazione salvata")), 1);
    EXPECT_EQ(messaggi.Testi(), QStringList { QStringLiteral("Registrazione salvata") });
}

TEST(MessaggiScriptati, AllaFineRimetteIlSinkDiPrima)
{
    SinkMessaggi *prima = SinkMessaggiInstallato();
    {
        test::MessaggiScriptati messaggi;
        EXPECT_EQ(SinkMessaggiInstallato(), &messaggi);
    }
    EXPECT_EQ(SinkMessaggiInstallato(), prima);
}

} // namespace
