#include "common/Guida.h"
#include "kit/ui/ServiziDesktop.h"
#include "support/GuidaRegistrata.h"
#include "support/GuidaTasti.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace pn;
using pn::test::AttendiFinche;
using pn::test::GuidaRegistrata;

namespace {

// A window with a field inside two frames, each with its own help context.
class FinestraConCornici
{
public:
    // Builds window, outer frame, inner frame and field one inside the other, which is the path
    // the topic search climbs. The second field sits directly in the window and is given no
    // context of its own.
    FinestraConCornici(int32_t contestoFinestra, int32_t cornice1, int32_t cornice2, int32_t contestoCampo)
    {
        auto *layout = new QVBoxLayout(&finestra);
        esterna = new QFrame(&finestra);
        layout->addWidget(esterna);
        auto *layoutEsterna = new QVBoxLayout(esterna);
        interna = new QFrame(esterna);
        layoutEsterna->addWidget(interna);
        auto *layoutInterna = new QVBoxLayout(interna);
        campo = new QLineEdit(interna);
        layoutInterna->addWidget(campo);
        altro = new QLineEdit(&finestra);
        layout->addWidget(altro);
        ImpostaHelpContextID(finestra, contestoFinestra);
        ImpostaHelpContextID(*esterna, cornice1);
        ImpostaHelpContextID(*interna, cornice2);
        ImpostaHelpContextID(*campo, contestoCampo);
    }

    // Held by value and parent of the rest, so destroying it deletes the widgets the pointers
    // refer to.
    QWidget finestra;
    QFrame *esterna;
    QFrame *interna;
    QLineEdit *campo;
    QLineEdit *altro;
};

class GuidaF1 : public ::testing::Test
{
protected:
    GuidaF1() { gsFileHelp = QStringLiteral("aiuto.chm"); }
    ~GuidaF1() override { gsFileHelp.clear(); }

    // F1 with its modifiers, sent to the focused control as the operator presses it.
    static bool Premi(QWidget &destinatario, Qt::KeyboardModifiers modificatori = Qt::NoModifier)
    {
        QKeyEvent giu(QEvent::KeyPress, Qt::Key_F1, modificatori);
        // The event is delivered before sendEvent returns, so the requests it caused are already
        // recorded when the caller looks at them.
        QApplication::sendEvent(&destinatario, &giu);
        return giu.isAccepted();
    }

    GuidaRegistrata visualizzatore;
};

// --- the topic found from the focused control outwards ---------------------------------------------

struct CasoContesto
{
    const char *nome;
    // The contexts from the outside in; 0 or a negative number means that the widget has none.
    int32_t finestra, esterna, interna, campo;
    bool fuocoSulCampo;
    int32_t atteso;
};

class ArgomentoDelCampo : public ::testing::TestWithParam<CasoContesto>
{
};

TEST_P(ArgomentoDelCampo, DalControlloVersoLEsterno)
{
    const CasoContesto &c = GetParam();
    FinestraConCornici f(c.finestra, c.esterna, c.interna, c.campo);
    // The window is not shown, so this just makes the field the window's own focus widget, and the
    // search has to start from there.
    if (c.fuocoSulCampo)
        f.campo->setFocus();
    EXPECT_EQ(LeggiHelpContextId(f.finestra), c.atteso);
}

// The nearest positive number wins. With 10, 20, 0 and -5 the field and the inner frame are passed
// over and the outer frame's 20 is used. Without focus there is nothing to climb from, so the
// window's 10 is taken although the frames have numbers.
INSTANTIATE_TEST_SUITE_P(Tabella, ArgomentoDelCampo,
    ::testing::Values(CasoContesto { "CorniceVicina", 10, 0, 20, 0, true, 20 },
        CasoContesto { "CorniceLontana", 10, 20, 0, 0, true, 20 },
        CasoContesto { "SoloLaFinestra", 10, 0, 0, 0, true, 10 },
        CasoContesto { "IlCampoHaIlSuo", 10, 20, 25, 30, true, 30 },
        CasoContesto { "NegativoComeNessuno", 10, 20, 0, -5, true, 20 },
        CasoContesto { "NessunFuoco", 10, 20, 25, 30, false, 10 }),
    [](const auto &i) { return std::string(i.param.nome); });

TEST(ContenitoreDelCampo, LaFinestraStessaNonHaContenitore)
{
    FinestraConCornici f(10, 0, 0, 0);
    // This search starts at the parent and not at the widget itself. A top-level window has no
    // parent, which gives 0, while the field climbs past two frames without a number to the
    // window's 10.
    EXPECT_EQ(LeggiHelpContextCont(&f.finestra), 0);
    EXPECT_EQ(LeggiHelpContextCont(f.campo), 10);
}

// --- F1, Ctrl+F1 and Alt+F1 on a window -------------------------------------------------------------

struct CasoTasti
{
    const char *nome;
    Qt::KeyboardModifiers modificatori;
    // The requests in the order made, each as file, command and number: 1 for the contents, 2 for
    // the index, 15 for a topic.
    QStringList chiamate;
};

class TastiF1 : public GuidaF1, public ::testing::WithParamInterface<CasoTasti>
{
};

TEST_P(TastiF1, AprononoLaGuidaGiusta)
{
    FinestraConCornici f(10, 0, 20, 0);
    AttivaTastoF1(f.finestra);
    f.campo->setFocus();
    EXPECT_TRUE(Premi(*f.campo, GetParam().modificatori));
    EXPECT_EQ(visualizzatore.chiamate, GetParam().chiamate);
}

// Plain F1 asks for the contents and then for topic 20, taken from the inner frame. Shift makes no
// difference, not even with Ctrl; Ctrl alone stops at the contents and Alt alone asks for the
// index.
INSTANTIATE_TEST_SUITE_P(Tabella, TastiF1,
    ::testing::Values(CasoTasti { "F1", Qt::NoModifier,
                          { QStringLiteral("aiuto.chm|1|0"), QStringLiteral("aiuto.chm|15|20") } },
        CasoTasti { "MaiuscF1", Qt::ShiftModifier,
            { QStringLiteral("aiuto.chm|1|0"), QStringLiteral("aiuto.chm|15|20") } },
        CasoTasti { "CtrlMaiuscF1", Qt::ControlModifier | Qt::ShiftModifier,
            { QStringLiteral("aiuto.chm|1|0"), QStringLiteral("aiuto.chm|15|20") } },
        CasoTasti { "CtrlF1Sommario", Qt::ControlModifier, { QStringLiteral("aiuto.chm|1|0") } },
        CasoTasti { "AltF1Indice", Qt::AltModifier, { QStringLiteral("aiuto.chm|2|0") } }),
    [](const auto &i) { return std::string(i.param.nome); });

TEST_F(GuidaF1, AttivataUnaVoltaSolaPerFinestra)
{
    FinestraConCornici f(10, 0, 0, 0);
    AttivaTastoF1(f.finestra);
    AttivaTastoF1(f.finestra);
    f.altro->setFocus();
    Premi(*f.altro);
    // One F1 makes two requests, contents and topic, so a window activated twice over would give
    // four.
    EXPECT_EQ(visualizzatore.chiamate.size(), 2);
}

TEST_F(GuidaF1, AltriTastiEAltreFinestreNonToccati)
{
    FinestraConCornici f(10, 0, 0, 0);
    AttivaTastoF1(f.finestra);
    // Built without activation while the other window is active, to show that F1 is caught per
    // window and not for the whole application.
    FinestraConCornici senza(11, 0, 0, 0);
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(f.campo, &f2);
    Premi(*senza.campo);
    EXPECT_TRUE(visualizzatore.chiamate.isEmpty());
}

TEST_F(GuidaF1, ContestoDatoDalChiamante)
{
    FinestraConCornici f(10, 0, 20, 30);
    f.campo->setFocus();
    int16_t tasto = 112, shift = 0;
    // The topic given by the caller wins over the field's own 30. Passing -1 instead leaves the
    // choice to the search from the focused control.
    EXPECT_TRUE(GestTastoF1(tasto, shift, f.finestra, 41000));
    EXPECT_EQ(tasto, 0);
    EXPECT_EQ(visualizzatore.chiamate.last(), QStringLiteral("aiuto.chm|15|41000"));
    tasto = 113;
    // 113 is the key after F1: it is refused and its code stays as it was, so that others can
    // still handle it.
    EXPECT_FALSE(GestTastoF1(tasto, shift, f.finestra, -1));
    EXPECT_EQ(tasto, 113);
}

// --- the help file ---------------------------------------------------------------------------------

struct CasoFile
{
    const char *nome;
    const char *fileHelp; // relative to a temporary folder
    const char *suDisco; // a file made there, or ""
    const char *atteso; // relative to the folder; "" for none
};

class FileDellaGuida : public GuidaF1, public ::testing::WithParamInterface<CasoFile>
{
};

TEST_P(FileDellaGuida, EstensioneChm)
{
    QTemporaryDir dir;
    const CasoFile &c = GetParam();
    if (*c.suDisco) {
        // Opening for writing is enough to create the file, since its existence is what counts. It
        // is closed at the end of this block, before the lookup below.
        QFile file(dir.filePath(QString::fromLatin1(c.suDisco)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    gsFileHelp = *c.fileHelp ? dir.filePath(QString::fromLatin1(c.fileHelp)) : QString();
    const QString atteso = *c.atteso ? dir.filePath(QString::fromLatin1(c.atteso)) : QString();
    EXPECT_EQ(LeggiFileHelp(), atteso);

    FinestraConCornici f(10, 0, 0, 0);
    int16_t tasto = 112, shift = 0;
    // Without a help file F1 is not handled and keeps its code 112; with one it is used up and the
    // code becomes 0.
    EXPECT_EQ(GestTastoF1(tasto, shift, f.finestra, -1), !atteso.isEmpty());
    EXPECT_EQ(tasto, atteso.isEmpty() ? 112 : 0);
}

// An old .hlp name gives way to the .chm beside it if there is one, and to nothing otherwise, even
// when the .hlp itself exists. A name already ending in .CHM is returned as it is, without looking
// for it on disk.
INSTANTIATE_TEST_SUITE_P(Tabella, FileDellaGuida,
    ::testing::Values(CasoFile { "VecchiaConGemellaChm", "aiuto.hlp", "aiuto.chm", "aiuto.chm" },
        CasoFile { "VecchiaSenzaGemella", "aiuto.hlp", "aiuto.hlp", "" },
        CasoFile { "ChmMaiuscoloNonCercato", "AIUTO.CHM", "", "AIUTO.CHM" },
        CasoFile { "NessunFile", "", "", "" }),
    [](const auto &i) { return std::string(i.param.nome); });

// --- the desktop's viewer -----------------------------------------------------------------------------

class VisualizzatoreDelDesktop : public ::testing::Test
{
protected:
    VisualizzatoreDelDesktop()
        : percorsoPrima_(qgetenv("PATH"))
    {
        // The path is reduced to an empty temporary folder, so that viewers installed on the
        // machine running the tests cannot be found. The old value was saved in the initialiser
        // list, before this line.
        qputenv("PATH", programmi.path().toLocal8Bit());
        // Records the address and reports success, so no real program is started.
        ImpostaApritoreDocumenti([this](const QUrl &url) {
            aperti << url;
            return true;
        });
    }
    ~VisualizzatoreDelDesktop() override
    {
        // The opener holds a pointer to this object and has to be removed before the object goes
        // away.
        ImpostaApritoreDocumenti({});
        qputenv("PATH", percorsoPrima_);
    }

    // A stand-in viewer on the path that writes down its arguments, one a line.
    void InstallaVisore(const char *nome)
    {
        QFile visore(programmi.filePath(QString::fromLatin1(nome)));
        visore.open(QIODevice::WriteOnly);
        // The script writes to a temporary name and then renames it, so the arguments file is
        // complete as soon as it exists. It calls mv by its full path because the search path
        // holds nothing but this folder.
        visore.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"%1.tmp\"\n/bin/mv \"%1.tmp\" \"%1\"\n")
                         .arg(argomenti())
                         .toLocal8Bit());
        visore.close();
        // Without the execute permission the script could not be started as a program.
        visore.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString argomenti() const { return programmi.filePath(QStringLiteral("argomenti")); }
    // The arguments the viewer was started with, once it has written them.
    QStringList Argomenti() const
    {
        // The viewer is a separate process, so its file appears some time after the key press. If
        // it does not come in time the list is empty and the caller's comparison fails.
        if (!AttendiFinche([this] { return QFile::exists(argomenti()); }))
            return {};
        QFile f(argomenti());
        f.open(QIODevice::ReadOnly);
        return QString::fromLocal8Bit(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // F1 with its modifiers on the field of a window whose field, frames and window carry 30,
    // 20 and 10; the window's status bar, or nothing.
    QStatusBar *PremiF1(FinestraConCornici &f, Qt::KeyboardModifiers modificatori = Qt::NoModifier)
    {
        // Belongs to the window, so the returned pointer is good for as long as the window passed
        // in.
        auto *barra = new QStatusBar(&f.finestra);
        AttivaTastoF1(f.finestra);
        f.campo->setFocus();
        QKeyEvent giu(QEvent::KeyPress, Qt::Key_F1, modificatori);
        QApplication::sendEvent(f.campo, &giu);
        return barra;
    }

    // Lets the event loop turn, so that a deferred opening has run.
    static void LasciaGirare()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    QTemporaryDir programmi;
    QList<QUrl> aperti;

private:
    QByteArray percorsoPrima_;
};

TEST_F(VisualizzatoreDelDesktop, SenzaVisoreChmLoDiceUnaVoltaNellaBarraDiStato)
{
    const auto visore = CreaVisualizzatoreDesktop();
    QWidget finestra;
    auto *barra = new QStatusBar(&finestra);
    visore->HtmlHelp(finestra, QStringLiteral("/opt/guida/aiuto.chm"), comandoguida::Sommario, 0);
    EXPECT_EQ(barra->currentMessage(),
        QStringLiteral("Guida non disponibile: nessun programma installato apre i file .chm (aiuto.chm)"));
    // Cleared so that a second notice would show up: the repeated request must leave the bar
    // empty.
    barra->clearMessage();
    visore->HtmlHelp(finestra, QStringLiteral("/opt/guida/aiuto.chm"), comandoguida::Indice, 0);
    EXPECT_TRUE(barra->currentMessage().isEmpty());
    EXPECT_TRUE(aperti.isEmpty());
}

// A viewer that can be sent to a topic gets the field's context number, and the contents asked
// for just before it are not opened beside it.
TEST_F(VisualizzatoreDelDesktop, F1ApreXchmSullArgomentoDelCampo)
{
    InstallaVisore("xchm");
    const auto visore = CreaVisualizzatoreDesktop();
    // Installed as a bare pointer, so it is taken out again below while the local owner still
    // exists.
    InstallaVisualizzatoreGuida(visore.get());
    gsFileHelp = QStringLiteral("/opt/guida/aiuto.chm");
    FinestraConCornici f(10, 0, 20, 30);
    QStatusBar *barra = PremiF1(f);
    const QStringList args = Argomenti();
    // The opening of the contents is deferred. Turning the event loop before the checks gives it
    // the chance to run, so that an empty list means it was dropped and not merely late.
    LasciaGirare();
    InstallaVisualizzatoreGuida(nullptr);
    gsFileHelp.clear();
    EXPECT_EQ(
        args, (QStringList { QStringLiteral("--contextid=30"), QStringLiteral("/opt/guida/aiuto.chm") }));
    EXPECT_TRUE(aperti.isEmpty());
    EXPECT_TRUE(barra->currentMessage().isEmpty());
}

// A viewer that cannot: the file on its first page, once, and the status bar says so.
TEST_F(VisualizzatoreDelDesktop, SenzaArgomentoPrimaPaginaDettoNellaBarraDiStato)
{
    InstallaVisore("kchmviewer");
    const auto visore = CreaVisualizzatoreDesktop();
    InstallaVisualizzatoreGuida(visore.get());
    gsFileHelp = QStringLiteral("/opt/guida/aiuto.chm");
    FinestraConCornici f(10, 0, 20, 30);
    QStatusBar *barra = PremiF1(f);
    // The opening is deferred here too, so the loop has to turn before the list is read.
    LasciaGirare();
    InstallaVisualizzatoreGuida(nullptr);
    gsFileHelp.clear();
    // F1 makes two requests, contents and topic, yet the file is opened once.
    EXPECT_EQ(aperti, QList<QUrl> { QUrl::fromLocalFile(QStringLiteral("/opt/guida/aiuto.chm")) });
    EXPECT_EQ(barra->currentMessage(),
        QStringLiteral(
            "Guida aperta alla prima pagina: il visualizzatore installato non apre l'argomento 30"));
}

TEST_F(VisualizzatoreDelDesktop, CtrlF1ApreIlSommario)
{
    InstallaVisore("xchm");
    const auto visore = CreaVisualizzatoreDesktop();
    InstallaVisualizzatoreGuida(visore.get());
    gsFileHelp = QStringLiteral("/opt/guida/aiuto.chm");
    FinestraConCornici f(10, 0, 20, 30);
    QStatusBar *barra = PremiF1(f, Qt::ControlModifier);
    // Asking for the contents alone opens the file after a delay, so the test waits for it before
    // removing the viewer.
    const bool aperto = AttendiFinche([&] { return !aperti.isEmpty(); });
    InstallaVisualizzatoreGuida(nullptr);
    gsFileHelp.clear();
    EXPECT_TRUE(aperto);
    EXPECT_EQ(aperti, QList<QUrl> { QUrl::fromLocalFile(QStringLiteral("/opt/guida/aiuto.chm")) });
    EXPECT_FALSE(QFile::exists(argomenti()));
    EXPECT_TRUE(barra->currentMessage().isEmpty());
}

} // namespace
