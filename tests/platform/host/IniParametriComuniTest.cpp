/*
 * Checks how a group of settings moves between the host's parameter store and two sections of one
 * ini file, Parametri and ParametriComuni. Each test drives the code through ScriviParMenu:
 * ScriviIniComuni takes a coded request that saves or deletes the marked settings in one of the
 * sections, and LeggiIniComuni loads them back into the store. The results are then read from the
 * file itself or from the store. The tests share a fixture that connects the two sides and fills
 * the store, but leaves the file unwritten.
 */
#include "platform/host/IniParametriComuni.h"
#include "platform/host/ImpostazioniPdfEmail.h"
#include "platform/util/Utilita.h"
#include "support/MenuHostMemoria.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace pn;

namespace {

class IniComuni : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ini.Collega(host);
        host.ImpostaParametro(QStringLiteral("EmailServerSMTP"), QStringLiteral("smtp.prova.it"));
        host.ImpostaParametro(QStringLiteral("EmailPwd"), QStringLiteral("segreta"));
        host.ImpostaParametro(QStringLiteral("UsaPdfCreator"), QStringLiteral("S"));
        host.ImpostaParametro(QStringLiteral("EmailFlagNotifica"), true);
    }
    // "+" or "-", "p" or "g", then the marks of configuration 1 ("S" for the settings listed).
    static QString Richiesta(QChar segno, QChar dove, std::initializer_list<int> segnate)
    {
        // The text is the sign, the section letter, three blocks of pdfemail::Numero marks and a
        // closing V. For '+', 'p' and { 1, 11 } it starts with "+p", then the first block has S in
        // places 1 and 11 and N elsewhere; the other two blocks hold N, or X where a setting does
        // not exist per configuration.
        QString r = QString(segno) + dove;
        for (int k = 0; k < 3; ++k)
            for (int n = 1; n <= pdfemail::Numero; ++n)
                r += k > 0 && !pdfemail::PerConfigurazione(n)                                 ? u'X'
                    : k == 0 && std::find(segnate.begin(), segnate.end(), n) != segnate.end() ? u'S'
                                                                                              : u'N';
        return r + u'V';
    }
    // Returns the saved text, or "§" when the key is not found, so that a missing key can be told
    // from one saved with an empty value.
    QString Ini(const QString &sezione, const char *chiave) const
    {
        QString v;
        return ggUtil().LeggiIniFile(sezione, QString::fromLatin1(chiave), QStringLiteral("§"), v, file) != 0
            ? v
            : QStringLiteral("§");
    }

    QTemporaryDir cartella;
    // Members are initialised in the order they are declared: the path needs cartella, and ini
    // needs the path, so these three must stay in this order.
    QString file = cartella.filePath(QStringLiteral("menuhost.ini"));
    // The first pair is the section written by 'p', this terminal's own; the second is the common
    // one, written by 'g'.
    IniParametriComuni ini { { file, QStringLiteral("Parametri") },
        { file, QStringLiteral("ParametriComuni") } };
    test::MenuHostMemoria host;
};

TEST_F(IniComuni, SalvaSoloLeImpostazioniSegnate)
{
    host.ScriviParMenu(QStringLiteral("ScriviIniComuni"), QString(), Richiesta(u'+', u'p', { 1, 11, 13 }));
    EXPECT_EQ(Ini(QStringLiteral("Parametri"), "EmailServerSMTP"), QStringLiteral("smtp.prova.it"));
    EXPECT_EQ(Ini(QStringLiteral("Parametri"), "UsaPdfCreator"), QStringLiteral("S"));
    // The store holds a bool here; the file gets it as the text "True".
    EXPECT_EQ(Ini(QStringLiteral("Parametri"), "EmailFlagNotifica"), QStringLiteral("True"));
    // The password has a value in the store but its mark is N, so it must stay out of the file.
    EXPECT_EQ(Ini(QStringLiteral("Parametri"), "EmailPwd"), QStringLiteral("§"));
    EXPECT_EQ(Ini(QStringLiteral("ParametriComuni"), "EmailServerSMTP"), QStringLiteral("§"));
}

TEST_F(IniComuni, NumerateSalvanoLeChiaviConFinale)
{
    // With EmailTipoNum at 2 the keys of the first configuration end in 1, so mark 11 in the first
    // block saves EmailServerSMTP1. The plain key stays unsaved, though the store has a value for
    // it since SetUp.
    host.ImpostaParametro(QStringLiteral("EmailTipoNum"), 2);
    host.ImpostaParametro(QStringLiteral("EmailServerSMTP1"), QStringLiteral("uno.prova.it"));
    host.ScriviParMenu(QStringLiteral("ScriviIniComuni"), QString(), Richiesta(u'+', u'g', { 11 }));
    EXPECT_EQ(Ini(QStringLiteral("ParametriComuni"), "EmailServerSMTP1"), QStringLiteral("uno.prova.it"));
    EXPECT_EQ(Ini(QStringLiteral("ParametriComuni"), "EmailServerSMTP"), QStringLiteral("§"));
}

// After a delete and a re-read the store shows the ini files: this terminal's value, else the
// common one, else nothing.
TEST_F(IniComuni, CancellaERileggi)
{
    // Sets up three different values: smtp.prova.it in the common section, locale.prova.it in this
    // terminal's, and then "non salvato" in the store alone. The re-read must replace the last
    // with the terminal's value.
    host.ScriviParMenu(QStringLiteral("ScriviIniComuni"), QString(), Richiesta(u'+', u'g', { 11 }));
    host.ImpostaParametro(QStringLiteral("EmailServerSMTP"), QStringLiteral("locale.prova.it"));
    host.ScriviParMenu(QStringLiteral("ScriviIniComuni"), QString(), Richiesta(u'+', u'p', { 1, 11 }));
    host.ImpostaParametro(QStringLiteral("EmailServerSMTP"), QStringLiteral("non salvato"));
    host.ScriviParMenu(QStringLiteral("LeggiIniComuni"), QString(), 1);
    EXPECT_EQ(
        host.Parametro(QStringLiteral("EmailServerSMTP")).toString(), QStringLiteral("locale.prova.it"));
    // Deleting from this terminal's section uncovers the common value at the next read.
    host.ScriviParMenu(QStringLiteral("ScriviIniComuni"), QString(), Richiesta(u'-', u'p', { 1, 11 }));
    host.ScriviParMenu(QStringLiteral("LeggiIniComuni"), QString(), 1);
    EXPECT_EQ(host.Parametro(QStringLiteral("EmailServerSMTP")).toString(), QStringLiteral("smtp.prova.it"));
    // This setting was never saved in the common section, so after the delete the re-read must
    // also clear the value the store has had since SetUp.
    EXPECT_FALSE(host.Parametro(QStringLiteral("UsaPdfCreator")).isValid());
    EXPECT_EQ(Ini(QStringLiteral("Parametri"), "EmailServerSMTP"), QStringLiteral("§"));
}

// The mail password is kept in the store, never in the register of calls.
TEST_F(IniComuni, PasswordFuoriDalRegistro)
{
    // The name is written in lower case and read back as EmailPwd2, so the masking must work
    // whatever the case of the name.
    host.ScriviParMenu(QStringLiteral("emailpwd2"), QString(), QStringLiteral("segretissima"));
    EXPECT_EQ(host.Parametro(QStringLiteral("EmailPwd2")).toString(), QStringLiteral("segretissima"));
    EXPECT_EQ(host.UltimaChiamata(QStringLiteral("ScriviParMenu")).value(2).toString(), QStringLiteral("***"));
}

TEST_F(IniComuni, RichiestaMalformataNonFaNulla)
{
    // Three marks are far fewer than the three full blocks expected. The request must be dropped
    // whole, so not even an empty ini file appears.
    host.ScriviParMenu(QStringLiteral("ScriviIniComuni"), QString(), QStringLiteral("+pSSSV"));
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
