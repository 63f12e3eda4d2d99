/*
 * Follows the scaling of windows from the settings to the resized controls. A factor is first
 * derived from the screen's size or read from the video settings, then chosen for one window,
 * reduced if the window wouldn't fit, and at last applied to sizes and fonts. The early stages are
 * tested as plain calculations with tables; the later ones work on real widgets. In the settings 0
 * leaves the factor to the screen, -1 switches scaling off and -2 refers to a choice made window
 * by window.
 */
#include "kit/ui/ScalaSchermo.h"
#include "kit/ui/SopraApritore.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace pn;

namespace {

// --- the screen's factor ------------------------------------------------------------------------

struct CasoSchermo
{
    const char *nome;
    QSize pixel;
    double fattore;
};

class FattoreDelloSchermo : public ::testing::TestWithParam<CasoSchermo>
{
};

// The factor is the smaller of width / 800 and height / 600, rounded to two decimals, so that
// neither side overflows. 1366x768 gives 1.7075 and 1.28, hence 1.28. An empty size gives 1
// instead of 0, which would shrink windows to nothing.
TEST_P(FattoreDelloSchermo, IlMinoreDeiRapportiAlCentesimo)
{
    EXPECT_DOUBLE_EQ(FattoreSchermo(GetParam().pixel), GetParam().fattore);
}

INSTANTIATE_TEST_SUITE_P(Tabella, FattoreDelloSchermo,
    ::testing::Values(CasoSchermo { "Progetto800x600", { 800, 600 }, 1.0 },
        CasoSchermo { "Schermo1024x768", { 1024, 768 }, 1.28 },
        CasoSchermo { "Schermo1280x1024", { 1280, 1024 }, 1.6 },
        CasoSchermo { "Schermo1920x1080", { 1920, 1080 }, 1.8 },
        CasoSchermo { "Largo1366x768", { 1366, 768 }, 1.28 },
        CasoSchermo { "Piccolo640x480", { 640, 480 }, 0.8 },
        // 804 / 800 = 1.005: halves go up
        CasoSchermo { "MetaSuperiore804x603", { 804, 603 }, 1.01 },
        CasoSchermo { "NessunoSchermo", { 0, 0 }, 1.0 }),
    [](const auto &i) { return std::string(i.param.nome); });

// --- the settings of "Risoluzione Video" --------------------------------------------------------

// Keys of the section and their values.
using Chiavi = std::vector<std::pair<const char *, const char *>>;

// Builds a settings reader out of a list of pairs. The lambda holds its own copy of the map, so it
// outlives the list, and a key that isn't there answers with the caller's default, as an absent
// setting would.
LettoreRisVid Lettore(const Chiavi &coppie)
{
    QMap<QString, QString> chiavi;
    for (const auto &[chiave, valore] : coppie)
        chiavi.insert(QString::fromUtf8(chiave), QString::fromUtf8(valore));
    return [chiavi](const QString &chiave, const QString &predefinito) {
        return chiavi.value(chiave, predefinito);
    };
}

struct CasoAvvio
{
    const char *nome;
    Chiavi chiavi;
    // In the order generale, persBase, staVid, help, msgCom.
    FattoriVideo atteso;
};

class FattoriAllAvvio : public ::testing::TestWithParam<CasoAvvio>
{
};

TEST_P(FattoriAllAvvio, RisolveLeChiaviDellaSezione)
{
    // 1.28 stands for the screen's factor and fills in where the last three would be 0. A Generale
    // of 1,5 goes to all five values. With -2 the base is PersBase, which is ignored under any
    // other Generale: "1,1" with PersBase "2" gives 1.1 throughout. Decimals are written with a
    // comma, and text that is no number counts as 0.
    const FattoriVideo f = RisolviFattoriVideo(Lettore(GetParam().chiavi), 1.28);
    EXPECT_DOUBLE_EQ(f.generale, GetParam().atteso.generale);
    EXPECT_DOUBLE_EQ(f.persBase, GetParam().atteso.persBase);
    EXPECT_DOUBLE_EQ(f.staVid, GetParam().atteso.staVid);
    EXPECT_DOUBLE_EQ(f.help, GetParam().atteso.help);
    EXPECT_DOUBLE_EQ(f.msgCom, GetParam().atteso.msgCom);
}

INSTANTIATE_TEST_SUITE_P(Tabella, FattoriAllAvvio,
    ::testing::Values(CasoAvvio { "NessunaSezione", {}, { 0, 0, 1.28, 1.28, 1.28 } },
        CasoAvvio { "GeneraleFisso", { { "Generale", "1,5" } }, { 1.5, 1.5, 1.5, 1.5, 1.5 } },
        CasoAvvio { "GeneraleSpento", { { "Generale", "-1" } }, { -1, -1, -1, -1, -1 } },
        CasoAvvio { "PerFinestraConBase", { { "Generale", "-2" }, { "PersBase", "1,2" } },
            { -2, 1.2, 1.2, 1.2, 1.2 } },
        CasoAvvio { "PerFinestraSenzaBase", { { "Generale", "-2" } }, { -2, 0, 1.28, 1.28, 1.28 } },
        CasoAvvio { "BaseLettaSoloPerFinestra", { { "Generale", "1,1" }, { "PersBase", "2" } },
            { 1.1, 1.1, 1.1, 1.1, 1.1 } },
        CasoAvvio { "ChiaviProprie", { { "StaVid", "0,9" }, { "Help", "-1" }, { "MsgCom", "0" } },
            { 0, 0, 0.9, -1, 1.28 } },
        CasoAvvio { "NonNumeroValeZero", { { "Generale", "grande" } }, { 0, 0, 1.28, 1.28, 1.28 } }),
    [](const auto &i) { return std::string(i.param.nome); });

// A window with the members that the scaling reads by name.
class FinestraConChiave : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString osKeySec MEMBER osKeySec)
    Q_PROPERTY(QString osRisVidKey MEMBER osRisVidKey)
    Q_PROPERTY(double odRisVidVal MEMBER odRisVidVal)

public:
    // Joined to the program's key to form the name of the window's own setting, here
    // "PrimaNota-K1".
    QString osKeySec = QStringLiteral("K1");
    QString osRisVidKey;
    // Receives the factor in use, which the AdattaRisoluzione tests read back.
    double odRisVidVal = 0;
};

struct CasoScelta
{
    const char *nome;
    double generale;
    double persBase;
    Chiavi chiavi;
    // Name of a setting to read in place of the one built from osKeySec; empty means that there is
    // none.
    const char *osRisVidKey;
    bool conMembri;
    // Factor asked for by the caller. -2 leaves the choice to the settings; 1.1 is taken as it is,
    // even with scaling switched off.
    double pdFattore;
    double fattore;
    // 2 when the factor comes from the screen, 0 when it comes from the settings or the caller.
    // The fit check depends on it.
    int livello;
};

class SceltaDelFattore : public ::testing::TestWithParam<CasoScelta>
{
};

// The window's own key counts just when generale is -2. A value of 1,4 under "StaVid" then wins
// over 1 under "PrimaNota-K1"; a key that is absent, unreadable or -2 falls back to the base, 1.2;
// and 0 goes to the screen, 1.28. Of the negative results -1 is kept as the sign for off, while -5
// becomes 1.
TEST_P(SceltaDelFattore, SecondoLeImpostazioni)
{
    const CasoScelta &c = GetParam();
    ImpostazioniVideo imp;
    imp.fattori.generale = c.generale;
    imp.fattori.persBase = c.persBase;
    imp.chiaveProgramma = QStringLiteral("PrimaNota");
    imp.leggi = Lettore(c.chiavi);
    FinestraConChiave conMembri;
    conMembri.osRisVidKey = QString::fromUtf8(c.osRisVidKey);
    // Has neither of the two key members, so the setting "PrimaNota-" with an empty tail must not
    // be picked up and the base applies.
    QWidget senzaMembri;
    const QWidget &finestra = c.conMembri ? static_cast<QWidget &>(conMembri) : senzaMembri;
    const SceltaFattore s = ScegliFattore(finestra, c.pdFattore, imp, 1.28);
    EXPECT_DOUBLE_EQ(s.fattore, c.fattore);
    EXPECT_EQ(s.livello, c.livello);
}

INSTANTIATE_TEST_SUITE_P(Tabella, SceltaDelFattore,
    ::testing::Values(CasoScelta { "DalloSchermo", 0, 0, {}, "", true, -2, 1.28, 2 },
        CasoScelta { "Spento", -1, 0, {}, "", true, -2, -1, 0 },
        CasoScelta { "GeneraleFisso", 1.5, 1.5, {}, "", true, -2, 1.5, 0 },
        CasoScelta { "BasePersonaleSenzaChiave", -2, 1.2, {}, "", true, -2, 1.2, 0 },
        CasoScelta { "ChiaveUnoNonScala", -2, 1.2, { { "PrimaNota-K1", "1" } }, "", true, -2, 1, 0 },
        CasoScelta { "ChiaveMenoDueVaAllaBase", -2, 1.2, { { "PrimaNota-K1", "-2" } }, "", true, -2, 1.2, 0 },
        CasoScelta {
            "ChiaveIllegibileVaAllaBase", -2, 1.2, { { "PrimaNota-K1", "x" } }, "", true, -2, 1.2, 0 },
        CasoScelta { "ChiaveZeroDalloSchermo", -2, 1.2, { { "PrimaNota-K1", "0" } }, "", true, -2, 1.28, 2 },
        CasoScelta { "ChiaveMenoUnoSpenta", -2, 1.2, { { "PrimaNota-K1", "-1" } }, "", true, -2, -1, 0 },
        CasoScelta { "ChiavePropria", -2, 1.2, { { "StaVid", "1,4" }, { "PrimaNota-K1", "1" } }, "StaVid",
            true, -2, 1.4, 0 },
        CasoScelta { "FinestraSenzaChiave", -2, 1.2, { { "PrimaNota-", "1" } }, "", false, -2, 1.2, 0 },
        CasoScelta { "BaseZeroDalloSchermo", -2, 0, {}, "", true, -2, 1.28, 2 },
        CasoScelta { "FattoreDelChiamante", -1, 0, {}, "", true, 1.1, 1.1, 0 },
        CasoScelta { "NegativoDiventaUno", -5, 0, {}, "", true, -2, 1, 0 }),
    [](const auto &i) { return std::string(i.param.nome); });

// --- the fit check ---------------------------------------------------------------------------------

struct CasoIngombro
{
    const char *nome;
    double fattore;
    int livello;
    QRect finestra;
    int fineAreaUtile; // bottom of the free area; 768 when no task bar
    double atteso;
};

class FattoreCheEntraSulloSchermo : public ::testing::TestWithParam<CasoIngombro>
{
};

// The window's position is multiplied as well, so its far edge counts: 100 + 600 = 700 pixels at
// 1.28 would end at 896, and 768 / 700 is used. At level 0 without a task bar nothing is checked.
// With a bar ending the free area at 738, just the height is: 1.5 becomes 738 / 600 = 1.23, though
// 900 pixels would still be too wide for 1024.
TEST_P(FattoreCheEntraSulloSchermo, RidottoSoloQuandoServe)
{
    MetricheSchermo s;
    s.geometria = QRect(0, 0, 1024, 768);
    s.areaUtile = QRect(0, 0, 1024, GetParam().fineAreaUtile);
    const CasoIngombro &c = GetParam();
    EXPECT_NEAR(FattoreCheEntra(c.fattore, c.livello, c.finestra, s), c.atteso, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Tabella, FattoreCheEntraSulloSchermo,
    ::testing::Values(CasoIngombro { "DalloSchermoEntra", 1.28, 2, { 0, 0, 800, 600 }, 768, 1.28 },
        CasoIngombro { "DalloSchermoTroppoBassa", 1.28, 2, { 0, 100, 800, 600 }, 768, 768.0 / 700 },
        CasoIngombro { "DalloSchermoTroppoLarga", 1.28, 2, { 200, 0, 800, 500 }, 768, 1024.0 / 1000 },
        CasoIngombro { "DaImpostazioniNonControllato", 1.5, 0, { 0, 0, 800, 600 }, 768, 1.5 },
        CasoIngombro { "DaImpostazioniControlloSullaBarra", 1.5, 0, { 0, 0, 900, 600 }, 738, 738.0 / 600 },
        CasoIngombro { "DalloSchermoConBarra", 1.28, 2, { 100, 0, 800, 500 }, 738, 1024.0 / 900 }),
    [](const auto &i) { return std::string(i.param.nome); });

// --- scaling a window ---------------------------------------------------------------------------------

class ScalaFinestra : public ::testing::Test
{
protected:
    ScalaFinestra()
    {
        // The window's size and its font of 8 points are the designed measures from which the
        // tests derive their numbers. Labels and fields without a font of their own inherit the 8
        // points.
        finestra.resize(400, 300);
        QFont base = finestra.font();
        base.setPointSizeF(8);
        finestra.setFont(base);

        etichetta = new QLabel(QStringLiteral("Causale"), &finestra);
        etichetta->setObjectName(QStringLiteral("labCausale"));
        etichetta->setGeometry(10, 20, 100, 30);

        grande = new QLabel(QStringLiteral("Totale"), &finestra);
        grande->setObjectName(QStringLiteral("labTotale"));
        // Setting a font explicitly cuts this label off from the window's, so scaling the window's
        // font alone would miss it.
        QFont f = grande->font();
        f.setPointSizeF(10);
        grande->setFont(f);
        grande->setGeometry(10, 60, 100, 30);

        for (int i = 0; i < 2; ++i) {
            campi[i] = new QLineEdit(&finestra);
            campi[i]->setObjectName(QStringLiteral("txt"));
            // Same object name and different Index, 10 and 20, make the two fields a control
            // array. Exclusions can then address one element or the whole array.
            campi[i]->setProperty("Index", 10 * (i + 1));
            campi[i]->setGeometry(120, 20 + 40 * i, 80, 24);
        }

        logo = new QLabel(&finestra);
        logo->setObjectName(QStringLiteral("imgLogo"));
        QPixmap immagine(32, 32);
        immagine.fill(Qt::red);
        logo->setPixmap(immagine);
        logo->setGeometry(300, 10, 32, 32);

        lista = new QListWidget(&finestra);
        lista->setObjectName(QStringLiteral("lstScelte"));
        lista->setGeometry(10, 200, 100, 40);

        pannello = new QWidget(&finestra);
        pannello->setGeometry(0, 250, 400, 50);
        // The layout decides where the button goes, so scaling can act just on its fixed size and
        // on the panel.
        auto *layout = new QVBoxLayout(pannello);
        pulsante = new QPushButton(QStringLiteral("&Ok"), pannello);
        pulsante->setFixedSize(80, 24);
        layout->addWidget(pulsante);
    }

    QWidget finestra;
    QLabel *etichetta;
    QLabel *grande;
    QLineEdit *campi[2];
    QLabel *logo;
    QListWidget *lista;
    QWidget *pannello;
    QPushButton *pulsante;
};

TEST_F(ScalaFinestra, MoltiplicaMisureECaratteri)
{
    // The list is read in threes: name, index and what to leave alone. Index -1 covers the whole
    // array and the name ignores case, "TXT" matching "txt". As the checks below show, 3 keeps
    // position and size and 4 keeps the font.
    ScalaForm(finestra, 1.5,
        EsclusioniDaElenco({ QStringLiteral("TXT"), -1, 3, QStringLiteral("labTotale"), -1, 4 }));

    EXPECT_EQ(finestra.size(), QSize(600, 450));
    EXPECT_DOUBLE_EQ(finestra.font().pointSizeF(), 12);
    EXPECT_EQ(etichetta->geometry(), QRect(15, 30, 150, 45));
    EXPECT_DOUBLE_EQ(etichetta->font().pointSizeF(), 12);
    // a control array kept in place and at its size, its font scaled
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(campi[i]->geometry(), QRect(120, 20 + 40 * i, 80, 24)) << i;
        EXPECT_DOUBLE_EQ(campi[i]->font().pointSizeF(), 12) << i;
    }
    // moved and resized, its own font kept
    EXPECT_EQ(grande->geometry(), QRect(15, 90, 150, 45));
    EXPECT_DOUBLE_EQ(grande->font().pointSizeF(), 10);
    // an image at its own size stays where it is
    EXPECT_EQ(logo->geometry(), QRect(300, 10, 32, 32));
    // a control placed by a layout keeps its fixed size, multiplied; the layout places it
    EXPECT_EQ(pulsante->minimumSize(), QSize(120, 36));
    EXPECT_EQ(pulsante->maximumSize(), QSize(120, 36));
    EXPECT_EQ(pannello->geometry(), QRect(0, 375, 600, 75));
}

TEST_F(ScalaFinestra, SoloIlCarattereDiUnElementoDellArray)
{
    ScalaForm(finestra, 2, { { QStringLiteral("txt"), 20, escludi::NonCarattere } });
    EXPECT_DOUBLE_EQ(campi[0]->font().pointSizeF(), 16);
    // The window's font doubles and a child without its own font would follow to 16, so leaving
    // this one out means holding it at 8. Its geometry still doubles, from 120, 60, 80, 24.
    EXPECT_DOUBLE_EQ(campi[1]->font().pointSizeF(), 8);
    EXPECT_EQ(campi[1]->geometry(), QRect(240, 120, 160, 48));
    // a font of its own is multiplied too
    EXPECT_DOUBLE_EQ(grande->font().pointSizeF(), 20);
}

TEST_F(ScalaFinestra, UnaListaRimpicciolitaRestaSopraISessantaTwips)
{
    // 40 pixels at a quarter: 10 pixels, 150 twips at 96 dpi, kept; at a tenth: 4 pixels, 60
    // twips, grown to 5 pixels.
    ScalaForm(finestra, 0.25);
    EXPECT_EQ(lista->height(), 10);
    // A fresh window, because finestra has already been scaled and its list is no longer 40 pixels
    // high.
    QWidget altra;
    auto *bassa = new QListWidget(&altra);
    bassa->setGeometry(0, 0, 100, 40);
    ScalaForm(altra, 0.1);
    EXPECT_EQ(bassa->height(), 5);
}

TEST_F(ScalaFinestra, RicaricataNonVieneMoltiplicataDueVolte)
{
    // Measures are taken from the designed ones, not from the current ones. Multiplying again
    // would give 900 x 675 here.
    ScalaForm(finestra, 1.5);
    ScalaForm(finestra, 1.5);
    EXPECT_EQ(finestra.size(), QSize(600, 450));
    EXPECT_EQ(etichetta->geometry(), QRect(15, 30, 150, 45));
    EXPECT_DOUBLE_EQ(etichetta->font().pointSizeF(), 12);
    // back to the designed size with the factor 1
    ScalaForm(finestra, 1);
    EXPECT_EQ(finestra.size(), QSize(400, 300));
    EXPECT_DOUBLE_EQ(etichetta->font().pointSizeF(), 8);
}

// On a window not yet scaled the factor 1 has nothing to undo, and 0 or less is no scale at all.
TEST_F(ScalaFinestra, FattoreUnoONegativoNonTocca)
{
    ScalaForm(finestra, 1);
    ScalaForm(finestra, 0);
    ScalaForm(finestra, -2);
    EXPECT_EQ(finestra.size(), QSize(400, 300));
    EXPECT_EQ(etichetta->geometry(), QRect(10, 20, 100, 30));
}

TEST(AdattaRisoluzione, SpentaLasciaLaFinestraEOdRisVidValAUno)
{
    FinestraConChiave f;
    f.resize(400, 300);
    ImpostazioniVideo imp;
    imp.fattori.generale = -1;
    double fattore = -2;
    // The choice of factor answers -1 when scaling is off; here that has to become 1, so that code
    // multiplying by the result or by odRisVidVal leaves its measures unchanged.
    EXPECT_DOUBLE_EQ(AdattaRisoluzione(f, false, fattore, {}, imp, MetricheSchermo {}), 1);
    EXPECT_DOUBLE_EQ(f.odRisVidVal, 1);
    EXPECT_EQ(f.size(), QSize(400, 300));
}

TEST(AdattaRisoluzione, SoloCalcoloNonRidimensionaNeControlla)
{
    FinestraConChiave f;
    // Without a frame the fit check measures 800 x 600 exactly, which gives the round quotient
    // below.
    f.setWindowFlag(Qt::FramelessWindowHint);
    f.resize(800, 600);
    ImpostazioniVideo imp;
    MetricheSchermo s;
    s.geometria = s.areaUtile = QRect(0, 0, 1024, 768);
    // The bottom of a QRect is its last row, so 737 leaves 738 usable rows.
    s.areaUtile.setBottom(737);
    double fattore = -2;
    // With true the factor is computed and stored but the window isn't resized. The fit check is
    // skipped too, or 1.28 would already have come down to 1.23.
    EXPECT_DOUBLE_EQ(AdattaRisoluzione(f, true, fattore, {}, imp, s), 1.28);
    // The argument is written back. It has to be set to -2 again before the next call, otherwise
    // 1.28 would count as the caller's own factor.
    EXPECT_DOUBLE_EQ(fattore, 1.28);
    EXPECT_DOUBLE_EQ(f.odRisVidVal, 1.28);
    EXPECT_EQ(f.size(), QSize(800, 600));

    // scaling for real, the task bar reduces it to what fits above the bar
    fattore = -2;
    EXPECT_NEAR(AdattaRisoluzione(f, false, fattore, {}, imp, s), 738.0 / 600, 1e-9);
    EXPECT_EQ(f.size(), QSize(984, 738));
}

// The fit check measures the window with its frame, even before the desktop has framed it: the
// title bar and the status bar end above the task bar.
TEST(AdattaRisoluzione, LaCorniceEntraSopraLaBarra)
{
    FinestraConChiave f;
    const QMargins cornice = CorniceDi(f);
    // With an empty frame the expected factor would be the same as for a frameless window, and the
    // test would prove nothing.
    ASSERT_FALSE(cornice.isNull());
    // The frame at the screen's top left corner.
    f.setGeometry(cornice.left(), cornice.top(), 800, 600);
    ImpostazioniVideo imp;
    MetricheSchermo s;
    s.geometria = s.areaUtile = QRect(0, 0, 1024, 768);
    s.areaUtile.setBottom(737);
    double fattore = -2;
    // The frame counts as part of the window's height. With margins of, say, 30 above and 5 below,
    // the factor would be 738 / 635, about 1.162.
    const double atteso = 738.0 / (600 + cornice.top() + cornice.bottom());
    EXPECT_NEAR(AdattaRisoluzione(f, false, fattore, {}, imp, s), atteso, 1e-9);
    // The frame itself isn't scaled, so the result ends a little short of the limit: in the same
    // example 697 + 35 = 732.
    EXPECT_LE(f.height() + cornice.top() + cornice.bottom(), 738);
}

} // namespace

#include "ScalaSchermoTest.moc"
