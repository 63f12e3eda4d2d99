/*
 * Checks that the size and place of the lines editor survive a trip through an ini file. The
 * fixture points the global gsFileIni at a temporary file, so it must be in place before a test
 * sends the gesture. A test opens the editor, sends a mouse release to the Salva button, then
 * reads the ini as raw text or as a parsed Geometria. Two of the tests also destroy the editor and
 * open another with the values read back.
 */
#include "BancoRighe.h"

#include "app/IniProgramma.h"
#include "common/ImpostaForm.h"
#include "header/ImpostazioniTestata.h"
#include "kit/ui/CodiciTasti.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QToolBar>

namespace pn::test {

// The toolbar gesture writes the editor's size into the main ini, where the header reads it for
// the next opening.
class GeometriaDettDiv : public ProvaDettDiv
{
protected:
    void SetUp() override
    {
        ProvaDettDiv::SetUp();
        ASSERT_TRUE(cartella.isValid());
        // The path is global state, kept here so that TearDown can put it back for whatever runs
        // next in the process.
        iniPrima = gsFileIni;
        gsFileIni = cartella.filePath(QStringLiteral("tarvel.ini"));
        QFile ini(gsFileIni);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The section starts with an unrelated key and no geometry, so a size found later can only
        // come from the gesture.
        ini.write("[Configurazioni]\r\nAltro=1\r\n");
    }
    void TearDown() override
    {
        gsFileIni = iniPrima;
        ProvaDettDiv::TearDown();
    }

    // What the header reads back, by the names it uses.
    Geometria letta(const char *chiave)
    {
        QString valore;
        LeggiIni(QStringLiteral("Configurazioni"), QString::fromLatin1(chiave), QStringLiteral("0"), valore);
        return GeometriaDaTesto(valore);
    }
    // The empty default tells a key that was never written from one holding "0", which letta()
    // cannot do.
    QString scritta(const char *chiave)
    {
        QString valore;
        LeggiIni(QStringLiteral("Configurazioni"), QString::fromLatin1(chiave), QString(), valore);
        return valore;
    }

    // Sends the release straight to the toolbar widget of Salva. sendEvent delivers it before
    // returning, so callers can check the ini and the messages at once.
    void gesto(Qt::KeyboardModifiers tasti, Qt::MouseButton pulsante = Qt::RightButton)
    {
        QWidget *bottone = f->tolLinPag->widgetForAction(f->Pulsante(QStringLiteral("Salva")));
        ASSERT_NE(bottone, nullptr);
        QMouseEvent rilascio(QEvent::MouseButtonRelease, QPointF(2, 2), bottone->mapToGlobal(QPointF(2, 2)),
            pulsante, Qt::NoButton, tasti);
        QApplication::sendEvent(bottone, &rilascio);
    }

    QTemporaryDir cartella;
    QString iniPrima;
};

TEST_P(GeometriaDettDiv, DimensioniScritteERiletteDallaTestata)
{
    apri();
    f->show();
    // A place inside the screen: a window never opens past its edge.
    f->setGeometry(20, 80, 700, 500);
    // Taken before the gesture, with the window frame included, as the measure for the second
    // editor.
    const QRect prima = f->frameGeometry();
    gesto(Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Dimensioni maschera salvate"));
    EXPECT_EQ(messaggi.Ultimo().pulsanti(), QStringList { QStringLiteral("&Ok") });
    EXPECT_TRUE(scritta("PnDettLarg").contains(u';'));
    const Geometria larghezza = letta("PNDettLarg");
    const Geometria altezza = letta("PNDettAlt");
    EXPECT_GT(larghezza.dimensione, 0);
    EXPECT_GT(altezza.dimensione, 0);

    // The next editor opens where this one was.
    f.reset();
    apri([&](frmPNDettDiv &d) {
        d.olFormDettWidth = larghezza.dimensione;
        d.olFormDettLeft = larghezza.posizione;
        d.olFormDettHeight = altezza.dimensione;
        d.olFormDettTop = altezza.posizione;
    });
    f->show();
    EXPECT_NEAR(f->frameGeometry().width(), prima.width(), 1);
    EXPECT_NEAR(f->frameGeometry().height(), prima.height(), 1);
    EXPECT_NEAR(f->frameGeometry().left(), prima.left(), 1);
    EXPECT_NEAR(f->frameGeometry().top(), prima.top(), 1);
}

TEST_P(GeometriaDettDiv, FinestraIngranditaScriveMenoDue)
{
    apri();
    f->showMaximized();
    gesto(Qt::ControlModifier | Qt::AltModifier);
    // A maximized window stores the bare marker, with no semicolon and no position.
    EXPECT_EQ(scritta("PnDettLarg"), QStringLiteral("-2"));
    EXPECT_EQ(scritta("PnDettAlt"), QStringLiteral("-2"));
    f.reset();
    apri([&](frmPNDettDiv &d) {
        d.olFormDettWidth = letta("PNDettLarg").dimensione;
        d.olFormDettHeight = letta("PNDettAlt").dimensione;
    });
    f->show();
    EXPECT_TRUE(f->isMaximized() || (f->windowState() & Qt::WindowMaximized));
}

TEST_P(GeometriaDettDiv, AlMargineSinistroSoloLaLarghezza)
{
    apri();
    f->show();
    f->resize(600, 400);
    // With the frame at left 0 the width is written alone, while top 50 still gives the height its
    // position after the semicolon. The missing left reads back as 0.
    f->move(0, 50);
    ASSERT_EQ(f->frameGeometry().left(), 0);
    gesto(Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(scritta("PnDettLarg").contains(u';'));
    EXPECT_GT(scritta("PnDettLarg").toInt(), 0);
    EXPECT_TRUE(scritta("PnDettAlt").contains(u';'));
    EXPECT_EQ(letta("PNDettLarg").posizione, 0);
}

TEST_P(GeometriaDettDiv, SoloIlClicDestroConCtrlEAlt)
{
    apri();
    f->show();
    // Four near misses follow: Alt missing, Ctrl missing, Shift added, and the left button with
    // the right keys. None may add a message or write the width.
    const size_t prima = messaggi.Messaggi().size();
    gesto(Qt::ControlModifier);
    gesto(Qt::AltModifier);
    gesto(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    gesto(Qt::ControlModifier | Qt::AltModifier, Qt::LeftButton);
    EXPECT_EQ(messaggi.Messaggi().size(), prima);
    EXPECT_EQ(scritta("PnDettLarg"), QString());
}

INSTANTIATE_TEST_SUITE_P(Motori, GeometriaDettDiv, PN_MOTORI_DB);

} // namespace pn::test
