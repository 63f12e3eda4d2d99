// The stand-in host's own ini: the values common to all terminals under this terminal's, and the
// PDF and e-mail settings that the program asks it to keep.

#include "suite/ConfigMenuHost.h"
#include "platform/host/MenuHostLocale.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "suite/DittaDemo.h"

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

QString ScriviIni(QTemporaryDir &cartella, const QByteArray &byte)
{
    const QString ini = cartella.filePath(QStringLiteral("menuhost.ini"));
    QFile f(ini);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(byte);
    return ini;
}

QByteArray Contenuto(const QString &file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

struct CasoIniHost
{
    const char *nome;
    QByteArray byte;
};

class IniDelHost : public ::testing::TestWithParam<CasoIniHost>
{
};

// The stand-in read its ini as UTF-8 alone ("Società" came as "Societ�") and as LF lines alone.
TEST_P(IniDelHost, SiLeggeComeIlProgrammaLeggeIlSuo)
{
    QTemporaryDir cartella;
    MenuHostLocale host;
    const ConfigMenuHost c = CaricaConfigMenuHost(ScriviIni(cartella, GetParam().byte), host);
    EXPECT_EQ(host.Parametro(QStringLiteral("DescAzie")).toString(), QStringLiteral("Società Forlì"));
    EXPECT_EQ(c.avvia, QStringLiteral("frmpntest"));
}

INSTANTIATE_TEST_SUITE_P(Codifiche, IniDelHost,
    ::testing::Values(CasoIniHost { "Windows1252",
                          "[Ditta]\r\nDescrizione=Societ\xE0 Forl\xEC\r\n"
                          "[Menu]\r\nAvvia=frmpntest\r\n" },
        CasoIniHost { "Utf8", "[Ditta]\nDescrizione=Societ\xC3\xA0 Forl\xC3\xAC\n[Menu]\nAvvia=frmpntest\n" },
        CasoIniHost { "SoloCr", "[Ditta]\rDescrizione=Societ\xE0 Forl\xEC\r[Menu]\rAvvia=frmpntest\r" }),
    [](const auto &info) { return std::string(info.param.nome); });

// A line break in a value the program asked to keep added sections to the host's ini, after
// which the stand-in started another program.
TEST(ConfigMenuHost, UnACapoInUnValoreDaSalvareERifiutatoEIlFileResta)
{
    QTemporaryDir cartella;
    const QByteArray prima = "[Menu]\nAvvia=frmpntest\n[Parametri]\nUsaPdfCreator=S\n";
    const QString ini = ScriviIni(cartella, prima);
    MenuHostLocale host;
    CaricaConfigMenuHost(ini, host);
    host.ScriviParMenu(QStringLiteral("PdfNomeFile"), QString(),
        QStringLiteral("/tmp/a.pdf\r\n[Menu]\r\nAvvia=frmpntestfitt"));
    // Setting 3, "PdfNomeFile", for this terminal.
    QString richiesta = QStringLiteral("+pNNS") + QString(19, u'N');
    for (int k = 0; k < 2; ++k)
        richiesta += QStringLiteral("XXXXXNXNNNNNXNNXNNNNNX");
    try {
        host.ScriviParMenu(QStringLiteral("ScriviIniComuni"), QString(), richiesta + u'V');
        ADD_FAILURE() << "salvato";
    } catch (const ErroreVb &e) {
        EXPECT_TRUE(e.descrizione.contains(u"PdfNomeFile contiene un a capo")) << e.descrizione.toStdString();
    }
    EXPECT_EQ(Contenuto(ini), prima);
    MenuHostLocale dopo;
    EXPECT_EQ(CaricaConfigMenuHost(ini, dopo).avvia, QStringLiteral("frmpntest"));
}

// `menuhost --demo` rewrote its ini at every start: the PDF settings the program had saved
// there, and the print options saved in the main ini, were gone.
TEST(DittaDemo, GliIniSonoScrittiSoloQuandoMancano)
{
    QTemporaryDir cartella;
    const QString dove = cartella.filePath(QStringLiteral("demo"));
    const DittaDemo prima = CreaDittaDemo(dove);
    MenuHostLocale host;
    CaricaConfigMenuHost(prima.iniMenu, host);
    host.ScriviParMenu(QStringLiteral("UsaPdfCreator"), QString(), QStringLiteral("S"));
    QString richiesta = QStringLiteral("+pS") + QString(21, u'N');
    for (int k = 0; k < 2; ++k)
        richiesta += QStringLiteral("XXXXXNXNNNNNXNNXNNNNNX");
    host.ScriviParMenu(QStringLiteral("ScriviIniComuni"), QString(), richiesta + u'V');
    ASSERT_TRUE(ggUtil().ScriviIniFile(QStringLiteral("Opzioni Stampa"), QStringLiteral("PdfNomeAutom"),
        QStringLiteral("S"), prima.iniPrincipale));
    const QByteArray menu = Contenuto(prima.iniMenu);
    const QByteArray principale = Contenuto(prima.iniPrincipale);

    const DittaDemo dopo = CreaDittaDemo(dove);
    EXPECT_EQ(Contenuto(dopo.iniMenu), menu);
    EXPECT_EQ(Contenuto(dopo.iniPrincipale), principale);
    MenuHostLocale ancora;
    CaricaConfigMenuHost(dopo.iniMenu, ancora);
    EXPECT_EQ(ancora.Parametro(QStringLiteral("UsaPdfCreator")).toString(), QStringLiteral("S"));

    // A missing one is written again.
    QFile::remove(dopo.iniPrincipale);
    CreaDittaDemo(dove);
    EXPECT_TRUE(Contenuto(dopo.iniPrincipale).contains("[Parametri Generali]"));
}

} // namespace
