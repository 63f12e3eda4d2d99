#include "common/ImpostaForm.h"
#include "contesto/Contesto.h"
#include "kit/ui/ComponenteForm.h"
#include "kit/ui/Finestra.h"
#include "kit/ui/SopraApritore.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <gtest/gtest.h>

using namespace pn;

namespace {

// A record component that writes down what the window's set-up tells it.
class ComponenteRegistrato : public QObject, public ComponenteForm
{
public:
    ComponenteRegistrato(QObject *finestra, const char *nome, QStringList &chiamate)
        : QObject(finestra)
        , chiamate_(chiamate)
    {
        setObjectName(QString::fromLatin1(nome));
    }
    void ovLeggiPar(const QString &nome, const QVariant &valore) override
    {
        chiamate_ << objectName() + u':' + nome + u'=' + valore.toString();
    }
    void oiAbilRW(int16_t abilitazione) override
    {
        chiamate_ << objectName() + QStringLiteral(":oiAbilRW=") + QString::number(abilitazione);
    }
    void RecCorrSuTot(QString &corrente, QString &totale) override
    {
        corrente = QStringLiteral("3");
        totale = QStringLiteral("7");
    }

private:
    QStringList &chiamate_;
};

// A lines window as the editors are: a line component, a row indicator, a label with its field.
class FinestraRighe : public Finestra
{
public:
    FinestraRighe(const OpzioniForm &opzioni, const Contesto &contesto, const ImpostazioniVideo &video,
        QStringList &chiamate)
        : Finestra(QStringLiteral("frmPNDettDiv"))
        , opzioni_(opzioni)
        , contesto_(contesto)
        , video_(video)
    {
        setWindowTitle(QStringLiteral("Dettagli Movimenti Prima Nota - Diversi a diversi"));
        resize(500, 400);
        QFont f = font();
        f.setPointSizeF(8);
        setFont(f);
        etichetta = new QLabel(QStringLiteral("&Conto"), this);
        etichetta->setObjectName(QStringLiteral("labConto"));
        etichetta->setGeometry(10, 10, 80, 20);
        campo = new QLineEdit(this);
        campo->setObjectName(QStringLiteral("txt"));
        campo->setGeometry(100, 10, 120, 20);
        etichetta->setBuddy(campo);
        esclusa = new QLabel(QStringLiteral("Totale"), this);
        esclusa->setObjectName(QStringLiteral("labTotale"));
        esclusa->setGeometry(10, 40, 80, 20);
        txtRiga = new QLineEdit(this);
        txtRiga->setObjectName(QStringLiteral("txtRiga"));
        txtRiga->setGeometry(10, 70, 80, 20);
        new ComponenteRegistrato(this, "ogLinPag", chiamate);
    }

    QLabel *etichetta;
    QLineEdit *campo;
    QLabel *esclusa;
    QLineEdit *txtRiga;

protected:
    void Form_Load() override
    {
        ImpostaForm(*this, opzioni_, contesto_, video_);
        FineImpostaForm(*this, opzioni_, contesto_, video_);
    }

private:
    OpzioniForm opzioni_;
    const Contesto &contesto_;
    const ImpostazioniVideo &video_;
};

class CaricamentoComune : public ::testing::Test
{
protected:
    CaricamentoComune()
    {
        contesto.gsDescAzie = QStringLiteral("Rossi Forniture S.r.l.");
        opzioni.pbLinPag = -1;
        opzioni.pbControllaRO = -1;
        opzioni.pbRisVid = -1;
        video.fattori.generale = 1.5;
        ImpostaAvvisoCaricamento(
            { [this](const QString &caption) { avviso << QStringLiteral("mostra ") + caption; },
                [this] { avviso << QStringLiteral("chiudi"); } });
    }
    ~CaricamentoComune() override { ImpostaAvvisoCaricamento({}); }

    std::unique_ptr<FinestraRighe> Carica(const QString &osParam)
    {
        auto f = std::make_unique<FinestraRighe>(opzioni, contesto, video, chiamate);
        f->osParam = osParam;
        f->Carica();
        return f;
    }

    Contesto contesto;
    OpzioniForm opzioni;
    ImpostazioniVideo video;
    QStringList chiamate;
    QStringList avviso;
};

TEST_F(CaricamentoComune, CaptionSolaLetturaEScala)
{
    const auto f = Carica(QStringLiteral("/F frmpntest /ro"));
    EXPECT_EQ(f->windowTitle(),
        QStringLiteral("Dettagli Movimenti Prima Nota - Diversi a diversi - Rossi Forniture S.r.l."));
    EXPECT_EQ(avviso,
        (QStringList { QStringLiteral("mostra Dettagli Movimenti Prima Nota - Diversi a diversi"),
            QStringLiteral("chiudi") }));
    EXPECT_EQ(f->oiAbilRW, 0);
    EXPECT_EQ(chiamate,
        (QStringList { QStringLiteral("ogLinPag:RisVid=1.5"), QStringLiteral("ogLinPag:oiAbilRW=0"),
            QStringLiteral("ogLinPag:RisVidFatta=true") }));
    EXPECT_EQ(f->txtRiga->text(), QStringLiteral("3 / 7"));
    EXPECT_DOUBLE_EQ(f->odRisVidVal, 1.5);
    EXPECT_EQ(f->size(), QSize(750, 600));
    EXPECT_EQ(f->campo->geometry(), QRect(150, 15, 180, 30));
    EXPECT_DOUBLE_EQ(f->campo->font().pointSizeF(), 12);
    // "&" in a label is shown as typed
    EXPECT_EQ(f->etichetta->buddy(), nullptr);
}

TEST_F(CaricamentoComune, SenzaAvvisoNeScalaSeNonChiesti)
{
    opzioni.pbNoCaricamento = -1;
    opzioni.pbRisVid = 0;
    const auto f = Carica(QString());
    EXPECT_TRUE(avviso.isEmpty());
    EXPECT_EQ(f->size(), QSize(500, 400));
    EXPECT_EQ(chiamate, QStringList { QStringLiteral("ogLinPag:oiAbilRW=1") });
}

TEST_F(CaricamentoComune, ScalaSpentaMaIComponentiSannoIlFattore)
{
    video.fattori.generale = -1;
    const auto f = Carica(QString());
    EXPECT_EQ(f->size(), QSize(500, 400));
    EXPECT_DOUBLE_EQ(f->odRisVidVal, 1);
    EXPECT_EQ(chiamate,
        (QStringList { QStringLiteral("ogLinPag:RisVid=1"), QStringLiteral("ogLinPag:oiAbilRW=1"),
            QStringLiteral("ogLinPag:RisVidFatta=true") }));
}

TEST_F(CaricamentoComune, ComponentiInformatiNellOrdineDeiFlag)
{
    // A list window with every component: ogComlin is told once for the list window and once for
    // its own flag.
    opzioni = OpzioniForm {};
    opzioni.pbComPag = -1;
    opzioni.pbLisPag = -1;
    opzioni.pbComlin = -1;
    opzioni.pbLinPag = 1; // only -1 counts
    opzioni.pbNoCaricamento = -1;
    opzioni.pbRisVid = -1;
    auto f = std::make_unique<FinestraRighe>(opzioni, contesto, video, chiamate);
    for (const char *nome : { "ogComlin", "ogLisPag", "ogComPag" })
        new ComponenteRegistrato(f.get(), nome, chiamate);
    f->Carica();
    EXPECT_EQ(chiamate,
        (QStringList { QStringLiteral("ogComPag:RisVid=1.5"), QStringLiteral("ogLisPag:RisVid=1.5"),
            QStringLiteral("ogComlin:RisVid=1.5"), QStringLiteral("ogComlin:RisVid=1.5"),
            QStringLiteral("ogComPag:oiAbilRW=1"), QStringLiteral("ogComPag:RisVidFatta=true"),
            QStringLiteral("ogLisPag:RisVidFatta=true"), QStringLiteral("ogComlin:RisVidFatta=true"),
            QStringLiteral("ogComlin:RisVidFatta=true") }));
}

TEST_F(CaricamentoComune, FinestraMassimizzataSullaPostazione)
{
    contesto.gsStatoFinestra = QStringLiteral("2");
    const auto f = Carica(QString());
    EXPECT_TRUE(f->isMaximized());
}

TEST_F(CaricamentoComune, ColoreDiSfondoPersonale)
{
    const QColor faccia = QApplication::palette().color(QPalette::Window);
    const QColor base = QApplication::palette().color(QPalette::Base);
    contesto.glColBackForm = 0x0080FF; // 0xBBGGRR: orange
    opzioni.psEscludi = QStringLiteral("labtotale,");
    const auto f = Carica(QString());
    const QColor arancio(0xFF, 0x80, 0x00);
    EXPECT_EQ(f->palette().color(QPalette::Window), arancio);
    EXPECT_EQ(f->etichetta->palette().color(f->etichetta->backgroundRole()), arancio);
    EXPECT_EQ(f->campo->palette().color(f->campo->backgroundRole()), base);
    EXPECT_EQ(f->esclusa->palette().color(f->esclusa->backgroundRole()), faccia);
}

TEST_F(CaricamentoComune, ColoreZeroLasciaIColoriProgettati)
{
    const QColor faccia = QApplication::palette().color(QPalette::Window);
    const auto f = Carica(QString());
    EXPECT_EQ(f->palette().color(QPalette::Window), faccia);
    EXPECT_EQ(f->etichetta->palette().color(f->etichetta->backgroundRole()), faccia);
    EXPECT_FALSE(f->autoFillBackground());
}

// --- the read-only switch ----------------------------------------------------------------------------

struct CasoSolaLettura
{
    const char *nome;
    const char *osParam;
    int16_t flag;
    int16_t iniziale;
    int16_t atteso;
};

class InterruttoreSolaLettura : public CaricamentoComune,
                                public ::testing::WithParamInterface<CasoSolaLettura>
{
};

TEST_P(InterruttoreSolaLettura, OiAbilRW)
{
    opzioni.pbControllaRO = GetParam().flag;
    opzioni.pbRisVid = 0;
    auto f = std::make_unique<FinestraRighe>(opzioni, contesto, video, chiamate);
    f->osParam = QString::fromLatin1(GetParam().osParam);
    f->oiAbilRW = GetParam().iniziale;
    f->Carica();
    EXPECT_EQ(f->oiAbilRW, GetParam().atteso);
    EXPECT_EQ(chiamate.value(0), QStringLiteral("ogLinPag:oiAbilRW=%1").arg(GetParam().atteso));
}

INSTANTIATE_TEST_SUITE_P(Tabella, InterruttoreSolaLettura,
    ::testing::Values(CasoSolaLettura { "SoloRo", "/RO", -1, 1, 0 },
        CasoSolaLettura { "RoMinuscoloDopoAltri", "/F frmpntest /H aiuto.chm /ro", -1, 1, 0 },
        CasoSolaLettura { "SenzaRoLetturaEScrittura", "/F frmpntest", -1, 0, 1 },
        CasoSolaLettura { "RoConValoreNonVale", "/RO si", -1, 0, 1 },
        CasoSolaLettura { "FlagUnoLasciaIlValoreDellOpener", "/RO", 1, 1, 1 },
        CasoSolaLettura { "FlagZeroLasciaIlValoreDellOpener", "", 0, 0, 0 }),
    [](const auto &i) { return std::string(i.param.nome); });

// --- window geometry --------------------------------------------------------------------------------

MetricheSchermo Schermo1024()
{
    MetricheSchermo s;
    s.geometria = s.areaUtile = QRect(0, 0, 1024, 768);
    return s; // 96 dpi: 15 twips a pixel
}

struct CasoLettura
{
    const char *nome;
    QRect geometria;
    bool massimizzata;
    int32_t larghezza, altezza, sinistra, alto;
};

class LetturaPosizione : public ::testing::TestWithParam<CasoLettura>
{
};

TEST_P(LetturaPosizione, Codici)
{
    QWidget f;
    f.setGeometry(GetParam().geometria);
    if (GetParam().massimizzata)
        f.setWindowState(Qt::WindowMaximized);
    int32_t l = 99, a = 99, s = 99, t = 99;
    LeggiPosForm(f, l, a, s, t, Schermo1024());
    EXPECT_EQ(l, GetParam().larghezza);
    EXPECT_EQ(a, GetParam().altezza);
    EXPECT_EQ(s, GetParam().sinistra);
    EXPECT_EQ(t, GetParam().alto);
}

INSTANTIATE_TEST_SUITE_P(Tabella, LetturaPosizione,
    ::testing::Values(CasoLettura { "Normale", { 100, 50, 600, 400 }, false, 9000, 6000, 1500, 750 },
        CasoLettura { "LargaComeLoSchermo", { 0, 50, 1024, 400 }, false, -1, 6000, 0, 750 },
        CasoLettura { "AltaComeLoSchermo", { 20, 0, 600, 768 }, false, 9000, -1, 300, 0 },
        CasoLettura { "Massimizzata", { 100, 50, 600, 400 }, true, -2, -2, 0, 0 }),
    [](const auto &i) { return std::string(i.param.nome); });

struct CasoImpostazione
{
    const char *nome;
    int32_t larghezza, altezza, sinistra, alto;
    QRect attesa;
    bool massimizzata;
};

class ImpostazionePosizione : public ::testing::TestWithParam<CasoImpostazione>
{
};

TEST_P(ImpostazionePosizione, Codici)
{
    // Without a frame the outer sizes of the codes are the window's own.
    QWidget f(nullptr, Qt::FramelessWindowHint);
    f.setGeometry(100, 50, 600, 400); // as designed
    const CasoImpostazione &c = GetParam();
    ImpostaPosForm(f, c.larghezza, c.altezza, c.sinistra, c.alto, Schermo1024());
    EXPECT_EQ(f.isMaximized(), c.massimizzata);
    if (!c.massimizzata) {
        EXPECT_EQ(f.geometry(), c.attesa);
    }
}

INSTANTIATE_TEST_SUITE_P(Tabella, ImpostazionePosizione,
    ::testing::Values(CasoImpostazione { "LargaComeLoSchermoAltaCinquemila", -1, 5000, 0, 300,
                          { 0, 20, 1024, 333 }, false },
        CasoImpostazione { "LarghezzaSenzaSinistra", 6000, 0, 0, 0, { 100, 50, 400, 400 }, false },
        CasoImpostazione { "TuttoDato", 6000, 4500, 1500, 750, { 100, 50, 400, 300 }, false },
        CasoImpostazione { "AltaComeLoSchermo", 0, -1, 3000, 900, { 200, 0, 600, 768 }, false },
        CasoImpostazione { "ZeroTieneIlProgetto", 0, 0, 0, 0, { 100, 50, 600, 400 }, false },
        CasoImpostazione { "MassimizzataPerAltezza", 6000, -2, 0, 0, {}, true }),
    [](const auto &i) { return std::string(i.param.nome); });

TEST(PosizioneFinestra, LettaERimessaTornaUguale)
{
    QWidget f(nullptr, Qt::FramelessWindowHint);
    f.setGeometry(130, 70, 610, 390);
    int32_t l = 0, a = 0, s = 0, t = 0;
    LeggiPosForm(f, l, a, s, t, Schermo1024());
    QWidget g(nullptr, Qt::FramelessWindowHint);
    g.setGeometry(0, 0, 200, 100);
    ImpostaPosForm(g, l, a, s, t, Schermo1024());
    EXPECT_EQ(g.geometry(), f.geometry());
}

// The saved sizes are the frame's: a window not framed yet by the desktop gets the inner part of
// them, so that it ends where it was, title bar and status bar inside the screen.
TEST(PosizioneFinestra, LeMisureSalvateComprendonoLaCornice)
{
    QWidget f;
    f.setGeometry(100, 50, 600, 400);
    const QMargins cornice = CorniceDi(f);
    ASSERT_FALSE(cornice.isNull());
    ImpostaPosForm(f, -1, -1, 0, 0, Schermo1024());
    EXPECT_EQ(f.geometry().marginsAdded(cornice), QRect(0, 0, 1024, 768));
}

} // namespace
