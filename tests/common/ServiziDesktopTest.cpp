/*
 * Checks what the program asks of the desktop around it: where the task bar is, how much height it
 * leaves, how documents are opened and what a terminal session reports. The task bar is worked out
 * from the difference between the screen and its free area, so the tests describe both by hand.
 * Documents go to a replaceable opener that records the request, so nothing really opens; the
 * checks on name, file and type come before it.
 */
#include "kit/ui/ServiziDesktop.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pn;

namespace {

// The screen stays at 1024x768, so a free area that falls short on one side places a bar there.
MetricheSchermo Schermo(QRect areaUtile, double dpiX = 96, double dpiY = 96)
{
    MetricheSchermo s;
    s.geometria = QRect(0, 0, 1024, 768);
    s.areaUtile = areaUtile;
    s.dpiX = dpiX;
    s.dpiY = dpiY;
    return s;
}

// --- the task bar and the usable height ---------------------------------------------------------------

struct CasoBarra
{
    const char *nome;
    QRect areaUtile;
    int16_t bordo;
    QRect rettangolo; // top-left and bottom-right one past the last pixel
    // A bar at the bottom gives 738 * 15 = 11070. In the other positions the full 768 * 15 = 11520
    // is expected, even with a bar at the top.
    int32_t altezzaUtile; // twips at 15 a pixel
};

class BarraDelDesktop : public ::testing::TestWithParam<CasoBarra>
{
};

TEST_P(BarraDelDesktop, BordoRettangoloEAltezzaUtile)
{
    const CasoBarra &c = GetParam();
    const BarraTask b = BarraTaskDi(Schermo(c.areaUtile));
    EXPECT_EQ(b.bordo, c.bordo);
    EXPECT_FALSE(b.nascondeAuto);
    if (c.bordo != bordo::Sconosciuto) {
        // QRect is used here just to compare four numbers at once, so its usual meaning of the
        // bottom-right corner doesn't matter.
        EXPECT_EQ(QRect(QPoint(b.sinistra, b.superiore), QPoint(b.destra, b.inferiore)), c.rettangolo);
    }
    EXPECT_EQ(AltezzaUtileSchermo(Schermo(c.areaUtile)), c.altezzaUtile);

    // The same answer through the suite's call: with no bar the rectangle is left as it was.
    int16_t bordo = 99;
    bool primoPiano = false;
    int32_t sup = -7, sin = -7, des = -7, inf = -7;
    // The call answers false with or without a bar; whether there is one shows in bordo and
    // primoPiano.
    EXPECT_FALSE(StatoBarraTask(Schermo(c.areaUtile), bordo, primoPiano, sup, sin, des, inf));
    EXPECT_EQ(bordo, c.bordo);
    EXPECT_EQ(primoPiano, c.bordo != bordo::Sconosciuto);
    const QRect atteso = c.bordo != bordo::Sconosciuto ? c.rettangolo : QRect(QPoint(-7, -7), QPoint(-7, -7));
    EXPECT_EQ(QRect(QPoint(sin, sup), QPoint(des, inf)), atteso);
}

INSTANTIATE_TEST_SUITE_P(Tabella, BarraDelDesktop,
    ::testing::Values(CasoBarra { "InBasso", { 0, 0, 1024, 738 }, bordo::Basso,
                          { QPoint(0, 738), QPoint(1024, 768) }, 11070 },
        CasoBarra { "InAlto", { 0, 30, 1024, 738 }, bordo::Alto, { QPoint(0, 0), QPoint(1024, 30) }, 11520 },
        CasoBarra {
            "ASinistra", { 60, 0, 964, 768 }, bordo::Sinistra, { QPoint(0, 0), QPoint(60, 768) }, 11520 },
        CasoBarra {
            "ADestra", { 0, 0, 964, 768 }, bordo::Destra, { QPoint(964, 0), QPoint(1024, 768) }, 11520 },
        CasoBarra { "Nessuna", { 0, 0, 1024, 768 }, bordo::Sconosciuto, {}, 11520 }),
    [](const auto &i) { return std::string(i.param.nome); });

TEST(AltezzaUtileSchermo, LaBarraSiConverteInVerticale)
{
    // The taskbar's top is a vertical position: converted with the vertical twips per pixel.
    EXPECT_EQ(AltezzaUtileSchermo(Schermo({ 0, 0, 1024, 738 }, 96, 120)), 738 * 12);
    // With no bar the screen's own height is converted, again at 1440 / 120 = 12 twips a pixel
    // rather than the horizontal 15.
    EXPECT_EQ(AltezzaUtileSchermo(Schermo({ 0, 0, 1024, 768 }, 96, 120)), 768 * 12);
}

// --- documents ---------------------------------------------------------------------------------------

class ApriDocumenti : public ::testing::Test
{
protected:
    ApriDocumenti()
    {
        // The opener is global and captures this fixture, so the destructor has to remove it; a
        // later call would otherwise write into a destroyed object.
        ImpostaApritoreDocumenti([this](const QUrl &url) {
            aperti << url;
            return risposta;
        });
    }
    ~ApriDocumenti() override { ImpostaApritoreDocumenti({}); }

    QString Crea(const QString &nome, bool eseguibile = false)
    {
        QFile f(dir.filePath(nome));
        f.open(QIODevice::WriteOnly);
        f.write("x");
        f.close();
        if (eseguibile)
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return f.fileName();
    }

    QTemporaryDir dir;
    QList<QUrl> aperti;
    bool risposta = true;
    // Starts at a value that no test expects, so a call that leaves it unwritten is noticed.
    int32_t errore = -7;
};

TEST_F(ApriDocumenti, DocumentoApertoDalDesktop)
{
    const QString doc = Crea(QStringLiteral("fattura marzo.pdf"));
    // 33 is the answer when the opener accepts the document. The space in the name must survive
    // the conversion to a URL.
    EXPECT_EQ(ApriDocumento(nullptr, doc, true, errore), 33);
    EXPECT_EQ(errore, 0);
    EXPECT_EQ(aperti, QList<QUrl> { QUrl::fromLocalFile(doc) });
}

TEST_F(ApriDocumenti, NomeVuotoNonApreNiente)
{
    // Blanks alone count as an empty name, which is no error and never reaches the opener.
    EXPECT_EQ(ApriDocumento(nullptr, QStringLiteral("   "), true, errore), 0);
    EXPECT_EQ(errore, 0);
    EXPECT_TRUE(aperti.isEmpty());
}

TEST_F(ApriDocumenti, FileMancanteSenzaErrore)
{
    EXPECT_EQ(ApriDocumento(nullptr, dir.filePath(QStringLiteral("non c'è.pdf")), true, errore), 2);
    EXPECT_EQ(errore, 0);
    EXPECT_TRUE(aperti.isEmpty());
}

TEST_F(ApriDocumenti, NessunProgrammaPerIlDocumento)
{
    // The file exists but the opener refuses it, which gives 31, distinct from the 2 of a missing
    // file.
    risposta = false;
    EXPECT_EQ(ApriDocumento(nullptr, Crea(QStringLiteral("a.xyz")), false, errore), 31);
    EXPECT_EQ(errore, 0);
}

TEST_F(ApriDocumenti, UnProgrammaNonVieneMaiEseguito)
{
    // Two separate signs of a program are tried: the execute permission without an extension, then
    // the extension .exe without the permission. Both stop before the opener, even though it would
    // have accepted.
    EXPECT_EQ(ApriDocumento(nullptr, Crea(QStringLiteral("script"), true), false, errore), -1);
    EXPECT_EQ(errore, 70);
    EXPECT_EQ(ApriDocumento(nullptr, Crea(QStringLiteral("setup.exe")), false, errore), -1);
    EXPECT_EQ(errore, 70);
    EXPECT_TRUE(aperti.isEmpty());
}

TEST_F(ApriDocumenti, IndirizzoWeb)
{
    EXPECT_EQ(ApriDocumento(nullptr, QStringLiteral("https://www.agenziaentrate.gov.it"), false, errore), 33);
    EXPECT_EQ(aperti, QList<QUrl> { QUrl(QStringLiteral("https://www.agenziaentrate.gov.it")) });
}

TEST_F(ApriDocumenti, PercorsoCorto)
{
    const QString doc = Crea(QStringLiteral("con spazi.txt"));
    // An existing file gives back its path unchanged, spaces included. For a missing one the
    // second argument decides between the path as given and an empty string.
    EXPECT_EQ(LeggiPercorsoCorto(doc, false), doc);
    const QString manca = dir.filePath(QStringLiteral("manca ora.txt"));
    EXPECT_EQ(LeggiPercorsoCorto(manca, true), manca);
    EXPECT_EQ(LeggiPercorsoCorto(manca, false), QString());
}

// --- terminal sessions ---------------------------------------------------------------------------------

// Without terminal services the sessions cannot be listed: whatever the address held before, the
// session is 0 and the address empty; asked directly, the address of the session stays zero.
TEST(SessioniTerminale, SenzaServiziDiTerminale)
{
    const char *prima[] = { "", "x", "192.168.1.20" };
    for (const char *p : prima) {
        SCOPED_TRACE(p);
        QString indirizzo = QString::fromLatin1(p);
        EXPECT_EQ(IndirizzoClientTS(indirizzo), 0);
        EXPECT_TRUE(indirizzo.isEmpty());
    }
    EXPECT_FALSE(ElencaSessioniTS());
    int32_t sessione = 7;
    EXPECT_EQ(LeggiIndirizzoClient(sessione), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(sessione, 0);
}

} // namespace
