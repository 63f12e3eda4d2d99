// The stand-in host's own ini: the values common to all terminals under this terminal's, and the
// PDF and e-mail settings that the program asks it to keep.

#include "suite/ConfigMenuHost.h"
#include "platform/host/MenuHostLocale.h"
#include "platform/util/Utilita.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pn;

namespace {

TEST(ConfigMenuHost, ParametriComuniSottoQuelliDelTerminale)
{
    QTemporaryDir cartella;
    const QString ini = cartella.filePath(QStringLiteral("menuhost.ini"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
    f.write("[ParametriComuni]\nEmailServerSMTP=comune.prova.it\nEmailLogin=tutti\n"
            "[Parametri]\nEmailServerSMTP=locale.prova.it\n");
    f.close();
    MenuHostLocale host;
    CaricaConfigMenuHost(ini, host);
    EXPECT_EQ(
        host.Parametro(QStringLiteral("EmailServerSMTP")).toString(), QStringLiteral("locale.prova.it"));
    EXPECT_EQ(host.Parametro(QStringLiteral("EmailLogin")).toString(), QStringLiteral("tutti"));

    // The program saves the server (setting 11) for this terminal, then asks a re-read.
    host.ScriviParMenu(QStringLiteral("EmailServerSMTP"), QString(), QStringLiteral("nuovo.prova.it"));
    QString richiesta = QStringLiteral("+p") + QString(10, u'N') + u'S' + QString(11, u'N');
    for (int k = 0; k < 2; ++k)
        richiesta += QStringLiteral("XXXXXNXNNNNNXNNXNNNNNX");
    host.ScriviParMenu(QStringLiteral("ScriviIniComuni"), QString(), richiesta + u'V');
    QString letto;
    ggUtil().LeggiIniFile(
        QStringLiteral("Parametri"), QStringLiteral("EmailServerSMTP"), QString(), letto, ini);
    EXPECT_EQ(letto, QStringLiteral("nuovo.prova.it"));
    host.ScriviParMenu(QStringLiteral("EmailLogin"), QString(), QStringLiteral("non salvato"));
    host.ScriviParMenu(QStringLiteral("LeggiIniComuni"), QString(), 1);
    EXPECT_EQ(host.Parametro(QStringLiteral("EmailLogin")).toString(), QStringLiteral("tutti"));
    EXPECT_EQ(host.Parametro(QStringLiteral("EmailServerSMTP")).toString(), QStringLiteral("nuovo.prova.it"));
}

} // namespace
