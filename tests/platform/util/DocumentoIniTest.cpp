/*
 * Writes ini files byte by byte into a temporary folder, changes them through ggUtil and compares
 * the raw bytes afterwards. A write must keep the encoding, the line ends and the untouched lines
 * of the file, and text the file cannot hold must be refused with a reason. DocumentoIni reads
 * some results back, to check the detected encoding and the stored value. The fixture supplies the
 * file helpers, and two parameterised classes built on it run the refusals and the round trips.
 */
#include "platform/util/DocumentoIni.h"
#include "platform/util/Utilita.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pn;

namespace {

// gtest builds a new fixture for each test, so the same file name can be used again without one
// test seeing another's file.
class FileIniCodifiche : public ::testing::Test
{
protected:
    // Opened without QIODevice::Text, so CR and LF reach the disk exactly as given. The QFile
    // closes when the method returns, which flushes the bytes before the caller reads or rewrites
    // the file.
    QString Crea(const QByteArray &byte)
    {
        const QString p = dir.filePath(QStringLiteral("prova.ini"));
        QFile f(p);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(byte);
        return p;
    }
    // Reads raw bytes, again without text translation, so a changed line end or encoding shows up
    // in the comparison.
    static QByteArray Contenuto(const QString &p)
    {
        QFile f(p);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // The default "?" makes a key that was not found differ from a key with an empty value.
    QString Leggi(const QString &p, const char *sezione, const char *chiave)
    {
        QString v;
        ggUtil().LeggiIniFile(
            QString::fromLatin1(sezione), QString::fromLatin1(chiave), QStringLiteral("?"), v, p);
        return v;
    }

    // Deletes the folder and its files when the fixture is destroyed.
    QTemporaryDir dir;
};

// Writing one key rewrote the whole file as UTF-8 with LF line ends, turning the accented letters
// of the other keys into replacement characters.
TEST_F(FileIniCodifiche, Windows1252ResteAlTuoPostoByteAByte)
{
    // In Windows-1252 E0 is à, 80 is the euro sign, 93 and 94 are curly quotes. The comment line
    // carries some of them too, so lines that are not keys are also checked.
    const QByteArray prima
        = "[Ditta]\r\nNome=Societ\xE0 \x80uro\r\n; nota \x93tra virgolette\x94\r\nAnno=2025\r\n";
    const QString p = Crea(prima);
    EXPECT_EQ(Leggi(p, "Ditta", "Nome"), QStringLiteral("Società €uro"));

    ASSERT_TRUE(
        ggUtil().ScriviIniFile(QStringLiteral("Ditta"), QStringLiteral("Anno"), QStringLiteral("2026"), p));
    // The expected bytes are the original with one replacement, so a change anywhere else in the
    // file fails the comparison.
    QByteArray atteso = prima;
    atteso.replace("Anno=2025", "Anno=2026");
    EXPECT_EQ(Contenuto(p), atteso);

    // A new key goes at the end of its section with the file's own CR LF, and its ì is written as
    // the single byte EC.
    ASSERT_TRUE(
        ggUtil().ScriviIniFile(QStringLiteral("Ditta"), QStringLiteral("Citta"), QStringLiteral("Forlì"), p));
    EXPECT_EQ(Contenuto(p), atteso + "Citta=Forl\xEC\r\n");
}

TEST_F(FileIniCodifiche, Utf8ConEtichettaELfRestanoTali)
{
    // Starts with the UTF-8 mark EF BB BF and has no line end after the last key. Both must
    // survive: rewriting that last key adds no LF, and the euro sign becomes E2 82 AC.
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
    // The UTF-16 units are copied as they lie in memory, which matches the FF FE mark on a
    // little-endian machine. size() counts units of two bytes, hence the doubling.
    prima += QByteArray(reinterpret_cast<const char *>(testo.utf16()), testo.size() * 2);
    const QString p = Crea(prima);
    EXPECT_EQ(Leggi(p, "Base", "DirDB"), QStringLiteral("C:\\Dati\\Società"));

    ASSERT_TRUE(
        ggUtil().ScriviIniFile(QStringLiteral("Base"), QStringLiteral("Anno"), QStringLiteral("2026"), p));
    // Reading the file again proves that the written bytes are still recognised as UTF-16 and that
    // the new key can be found.
    const DocumentoIni d = DocumentoIni::Leggi(p);
    EXPECT_EQ(d.codifica(), DocumentoIni::Codifica::Utf16Le);
    QString v;
    ASSERT_TRUE(d.Valore(QStringLiteral("Base"), QStringLiteral("Anno"), v));
    EXPECT_EQ(v, QStringLiteral("2026"));
    // Anno is appended to the last section, so the old content, mark included, must be an
    // unchanged prefix of the new one.
    EXPECT_TRUE(Contenuto(p).startsWith(prima));
}

TEST_F(FileIniCodifiche, CancellareUnaChiaveLasciaIlResto)
{
    const QByteArray prima = "[A]\r\nX=\xE8\r\nY=2\r\n[B]\r\nZ=3\r\n";
    const QString p = Crea(prima);
    // Deleting a key takes its whole line, line end included, and leaves the E8 byte of the line
    // before as it was.
    ASSERT_TRUE(ggUtil().CancellaIniFile(QStringLiteral("A"), QStringLiteral("Y"), p));
    EXPECT_EQ(Contenuto(p), QByteArray("[A]\r\nX=\xE8\r\n[B]\r\nZ=3\r\n"));
    // A null key deletes the whole section, header included, and stops at the next header: [B]
    // stays.
    ASSERT_TRUE(ggUtil().CancellaIniFile(QStringLiteral("A"), QString(), p));
    EXPECT_EQ(Contenuto(p), QByteArray("[B]\r\nZ=3\r\n"));
}

TEST(Windows1252, OgniByteTornaUguale)
{
    QByteArray tutti;
    // The counter is an int because an unsigned char would wrap at 255 and the loop would not end.
    // Windows-1252 leaves five byte values unassigned, and these must come back unchanged too.
    for (int b = 0; b < 256; ++b)
        tutti += static_cast<char>(b);
    EXPECT_EQ(AWindows1252(DaWindows1252(tutti)), tutti);
    EXPECT_EQ(DaWindows1252("\x80"), QStringLiteral("€"));
}

// --- what a file cannot hold is refused, never changed ----------------------------------------

struct CasoRifiuto
{
    const char *nome;
    QByteArray prima; // the file before
    // Each of the three can be the cause of a refusal, so the table puts the bad character in turn
    // in the section, the key and the value.
    QString sezione, chiave, valore;
    const char *motivo; // what the refusal says
};

// FileIniCodifiche already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class IniRifiuta : public FileIniCodifiche, public ::testing::WithParamInterface<CasoRifiuto>
{
};

// A line break in a value added sections to the file ("a\r\n[Menu]\r\nAvvia=x"), and a value
// outside Windows-1252 was written into such a file as '?' ("Łódź" became "?ód?").
TEST_P(IniRifiuta, IlFileRestaComEra)
{
    const CasoRifiuto &c = GetParam();
    const QString p = Crea(c.prima);
    QString motivo;
    // A refusal has three parts: the call returns false, motivo says why, and the bytes on disk
    // stay the same.
    EXPECT_FALSE(ggUtil().ScriviIniFile(c.sezione, c.chiave, c.valore, p, &motivo));
    EXPECT_TRUE(motivo.contains(QString::fromUtf8(c.motivo))) << motivo.toStdString();
    EXPECT_EQ(Contenuto(p), c.prima);
}

// E0 followed by CR is not valid UTF-8, while C3 A0 is, so the two texts can be told apart without
// a mark. They differ in line ends as well.
const QByteArray Win1252 = "[Ditta]\r\nNome=Societ\xE0\r\n";
const QByteArray Utf8 = "[Ditta]\nNome=Societ\xC3\xA0\n";

// Line breaks are refused in either encoding. A key "A=B" with value 1 would give the line A=B=1,
// which could equally be key A with value B=1. In "Łódź" the ó exists in Windows-1252, so the
// reason must name Ł. A lone surrogate such as D800 has no valid UTF-8 form.
INSTANTIATE_TEST_SUITE_P(Casi, IniRifiuta,
    ::testing::Values(
        CasoRifiuto { "ACapoNelValore", Utf8, QStringLiteral("Parametri"), QStringLiteral("PdfNomeFile"),
            QStringLiteral("a.pdf\r\n[Menu]\r\nAvvia=altro"), "contiene un a capo" },
        CasoRifiuto { "SoloLfNelValore", Utf8, QStringLiteral("Ditta"), QStringLiteral("Nome"),
            QStringLiteral("a\nb"), "contiene un a capo" },
        CasoRifiuto { "SoloCrNelValore", Win1252, QStringLiteral("Ditta"), QStringLiteral("Nome"),
            QStringLiteral("a\rb"), "contiene un a capo" },
        CasoRifiuto { "ACapoNellaChiave", Utf8, QStringLiteral("Ditta"), QStringLiteral("X\r\n[Menu]"),
            QStringLiteral("1"), "contiene un a capo" },
        CasoRifiuto { "ACapoNellaSezione", Utf8, QStringLiteral("Ditta]\n[Menu"), QStringLiteral("X"),
            QStringLiteral("1"), "contiene un a capo" },
        CasoRifiuto { "UgualeNellaChiave", Utf8, QStringLiteral("Ditta"), QStringLiteral("A=B"),
            QStringLiteral("1"), "contiene \"=\"" },
        CasoRifiuto { "FuoriDaWindows1252", Win1252, QStringLiteral("Ditta"), QStringLiteral("Citta"),
            QStringLiteral("Łódź"), "Windows-1252 e non può contenere il carattere \"Ł\"" },
        CasoRifiuto { "ChiaveFuoriDaWindows1252", Win1252, QStringLiteral("Ditta"), QStringLiteral("Città€ő"),
            QStringLiteral("1"), "il carattere \"ő\"" },
        CasoRifiuto { "SurrogatoSoloInUtf8", Utf8, QStringLiteral("Ditta"), QStringLiteral("Nome"),
            QString(QChar(0xD800)), "UTF-8 e non può contenere" }),
    [](const auto &info) { return std::string(info.param.nome); });

struct CasoViaggio
{
    const char *nome;
    QByteArray prima;
    QString valore;
    DocumentoIni::Codifica codifica; // the file's encoding, before and after
};

// Same fixture and parameter interface as IniRifiuta, for values that the file can hold.
class IniViaggio : public FileIniCodifiche, public ::testing::WithParamInterface<CasoViaggio>
{
};

TEST_P(IniViaggio, IlValoreTornaUgualeEIlFileTieneLaSuaCodifica)
{
    const CasoViaggio &c = GetParam();
    const QString p = Crea(c.prima);
    ASSERT_TRUE(ggUtil().ScriviIniFile(QStringLiteral("Ditta"), QStringLiteral("Citta"), c.valore, p));
    const DocumentoIni d = DocumentoIni::Leggi(p);
    EXPECT_EQ(d.codifica(), c.codifica);
    QString v;
    ASSERT_TRUE(d.Valore(QStringLiteral("Ditta"), QStringLiteral("Citta"), v));
    EXPECT_EQ(v, c.valore);
    // What the file held stays.
    if (!c.prima.isEmpty()) {
        // Skipped for the new file, which had no Nome. In the other cases Nome must still decode
        // to the same text after the write.
        ASSERT_TRUE(d.Valore(QStringLiteral("Ditta"), QStringLiteral("Nome"), v));
        EXPECT_EQ(v, QStringLiteral("Società"));
    }
}

// The Windows-1252 value uses characters from the 80 to 9F range, where that encoding departs from
// Latin-1. The emoji needs a surrogate pair in the QString and four bytes in UTF-8. An empty file
// has no encoding to keep and becomes UTF-8, so "Łódź" is accepted there.
INSTANTIATE_TEST_SUITE_P(Casi, IniViaggio,
    ::testing::Values(CasoViaggio { "Windows1252", Win1252, QStringLiteral("Forlì €‰ Œ"),
                          DocumentoIni::Codifica::Windows1252 },
        CasoViaggio { "Utf8", Utf8, QStringLiteral("Łódź 😀"), DocumentoIni::Codifica::Utf8 },
        CasoViaggio { "SoloCr", "[Ditta]\rNome=Societ\xE0\rAltro=1\r", QStringLiteral("Forlì"),
            DocumentoIni::Codifica::Windows1252 },
        CasoViaggio { "FileNuovo", QByteArray(), QStringLiteral("Łódź"), DocumentoIni::Codifica::Utf8 }),
    [](const auto &info) { return std::string(info.param.nome); });

// A file with CR-only line ends was one long line: no key could be read.
TEST_F(FileIniCodifiche, UnFileConSoloCrSiLeggeESiScriveConGliStessiACapo)
{
    const QString p = Crea("[A]\rX=1\rY=\xE8\r[B]\rZ=3");
    EXPECT_EQ(Leggi(p, "A", "Y"), QStringLiteral("è"));
    EXPECT_EQ(Leggi(p, "B", "Z"), QStringLiteral("3"));
    ASSERT_TRUE(ggUtil().ScriviIniFile(QStringLiteral("A"), QStringLiteral("W"), QStringLiteral("ò"), p));
    // W lands after Y, the last key of [A], and before [B]. It ends with CR like its neighbours,
    // and the last line still has no line end.
    EXPECT_EQ(Contenuto(p), QByteArray("[A]\rX=1\rY=\xE8\rW=\xF2\r[B]\rZ=3"));
}

// A lone CR inside a line of a CR LF file is part of that line, as it always was.
TEST_F(FileIniCodifiche, UnCrDentroUnaRigaDiUnFileCrLfNonLaSpezza)
{
    // The CR LF pairs settle the line end of this file, so "a\rb" stays one value and the new line
    // Y=2 ends with CR LF.
    const QByteArray prima = "[A]\r\nX=a\rb\r\n";
    const QString p = Crea(prima);
    ASSERT_TRUE(ggUtil().ScriviIniFile(QStringLiteral("A"), QStringLiteral("Y"), QStringLiteral("2"), p));
    EXPECT_EQ(Contenuto(p), prima + "Y=2\r\n");
}

} // namespace
