/*
 * Checks that changing one key of an ini file leaves the rest of the file as it was, whether it is
 * Windows-1252, UTF-8 with a byte order mark or UTF-16 with one. The fixture writes raw bytes to a
 * temporary file, the tests edit it through ggUtil(), and what is on disk is then compared byte by
 * byte, since decoded text would hide a changed encoding or line end. A last test checks the
 * Windows-1252 conversion alone, over the whole byte range.
 */
#include "platform/util/DocumentoIni.h"
#include "platform/util/Utilita.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pn;

namespace {

class FileIniCodifiche : public ::testing::Test
{
protected:
    QString Crea(const QByteArray &byte)
    {
        const QString p = dir.filePath(QStringLiteral("prova.ini"));
        // f closes when it goes out of scope, so the bytes are on disk before the caller opens the
        // returned path.
        QFile f(p);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(byte);
        return p;
    }
    static QByteArray Contenuto(const QString &p)
    {
        QFile f(p);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    QString Leggi(const QString &p, const char *sezione, const char *chiave)
    {
        QString v;
        ggUtil().LeggiIniFile(
            QString::fromLatin1(sezione), QString::fromLatin1(chiave), QStringLiteral("?"), v, p);
        return v;
    }

    // GoogleTest builds a new fixture for each test, so the fixed file name cannot clash; the
    // folder goes with the fixture.
    QTemporaryDir dir;
};

// Writing one key rewrote the whole file as UTF-8 with LF line ends, turning the accented letters
// of the other keys into replacement characters.
TEST_F(FileIniCodifiche, Windows1252ResteAlTuoPostoByteAByte)
{
    // 0x80, 0x93 and 0x94 are printable in Windows-1252 but control codes in Latin-1, so reading
    // the file as Latin-1 would lose the euro sign.
    const QByteArray prima
        = "[Ditta]\r\nNome=Societ\xE0 \x80uro\r\n; nota \x93tra virgolette\x94\r\nAnno=2025\r\n";
    const QString p = Crea(prima);
    EXPECT_EQ(Leggi(p, "Ditta", "Nome"), QStringLiteral("Società €uro"));

    ASSERT_TRUE(
        ggUtil().ScriviIniFile(QStringLiteral("Ditta"), QStringLiteral("Anno"), QStringLiteral("2026"), p));
    QByteArray atteso = prima;
    atteso.replace("Anno=2025", "Anno=2026");
    EXPECT_EQ(Contenuto(p), atteso);

    ASSERT_TRUE(
        ggUtil().ScriviIniFile(QStringLiteral("Ditta"), QStringLiteral("Citta"), QStringLiteral("Forlì"), p));
    // A new key goes at the end of its section, with ì as the single byte EC and the file's own
    // CRLF.
    EXPECT_EQ(Contenuto(p), atteso + "Citta=Forl\xEC\r\n");
}

TEST_F(FileIniCodifiche, Utf8ConEtichettaELfRestanoTali)
{
    // The last line has no line end, and writing its value must not add one.
    const QByteArray prima = "\xEF\xBB\xBF[Base]\nNome=Societ\xC3\xA0\nAltro=1";
    const QString p = Crea(prima);
    EXPECT_EQ(Leggi(p, "Base", "Nome"), QStringLiteral("Società"));
    ASSERT_TRUE(
        ggUtil().ScriviIniFile(QStringLiteral("Base"), QStringLiteral("Altro"), QStringLiteral("€"), p));
    EXPECT_EQ(Contenuto(p), QByteArray("\xEF\xBB\xBF[Base]\nNome=Societ\xC3\xA0\nAltro=\xE2\x82\xAC"));
}

TEST_F(FileIniCodifiche, Utf16ConEtichettaSiLeggeESiScrive)
{
    const QString testo = QStringLiteral("[Base]\r\nDirDB=C:\\Dati\\Società\r\n");
    QByteArray prima("\xFF\xFE", 2);
    // Copies the UTF-16 units as they lie in memory, two bytes each, so the mark FF FE matches on
    // a little-endian machine.
    prima += QByteArray(reinterpret_cast<const char *>(testo.utf16()), testo.size() * 2);
    const QString p = Crea(prima);
    EXPECT_EQ(Leggi(p, "Base", "DirDB"), QStringLiteral("C:\\Dati\\Società"));

    ASSERT_TRUE(
        ggUtil().ScriviIniFile(QStringLiteral("Base"), QStringLiteral("Anno"), QStringLiteral("2026"), p));
    const DocumentoIni d = DocumentoIni::Leggi(p);
    EXPECT_EQ(d.codifica(), DocumentoIni::Codifica::Utf16Le);
    QString v;
    ASSERT_TRUE(d.Valore(QStringLiteral("Base"), QStringLiteral("Anno"), v));
    EXPECT_EQ(v, QStringLiteral("2026"));
    EXPECT_TRUE(Contenuto(p).startsWith(prima));
}

TEST_F(FileIniCodifiche, CancellareUnaChiaveLasciaIlResto)
{
    const QByteArray prima = "[A]\r\nX=\xE8\r\nY=2\r\n[B]\r\nZ=3\r\n";
    const QString p = Crea(prima);
    ASSERT_TRUE(ggUtil().CancellaIniFile(QStringLiteral("A"), QStringLiteral("Y"), p));
    EXPECT_EQ(Contenuto(p), QByteArray("[A]\r\nX=\xE8\r\n[B]\r\nZ=3\r\n"));
    // A null key removes the whole section, header included.
    ASSERT_TRUE(ggUtil().CancellaIniFile(QStringLiteral("A"), QString(), p));
    EXPECT_EQ(Contenuto(p), QByteArray("[B]\r\nZ=3\r\n"));
}

TEST(Windows1252, OgniByteTornaUguale)
{
    // Includes 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which Windows-1252 leaves unassigned: they too
    // must survive the round trip.
    QByteArray tutti;
    for (int b = 0; b < 256; ++b)
        tutti += static_cast<char>(b);
    EXPECT_EQ(AWindows1252(DaWindows1252(tutti)), tutti);
    EXPECT_EQ(DaWindows1252("\x80"), QStringLiteral("€"));
}

} // namespace
