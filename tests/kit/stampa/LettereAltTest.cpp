// Every button of the print dialogs answers to an Alt letter, and no letter serves two buttons
// shown together: "Seleziona Stampante" and "Par ini Pdf/Email" had none, and both "options"
// buttons of the print-choice dialog took Alt+Z.

#include "kit/stampa/ProvaDialoghiStampa.h"
#include "kit/stampa/frmVStaPar.h"
#include "support/Attesa.h"
#include "support/GuidaTasti.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace pn {
namespace {

using test::DialoghiStampaProva;
using test::MessaggiScriptati;

// The buttons that the operator sees in the window, each with its Alt letter; a letter already
// taken by another of them is a failure. In a panel in front of the print-choice dialog the lookup
// buttons beside a field go apart (F2 in the field opens them, as their tooltip says), and the
// boxes and choices, reached by Tab and the arrows, may go without a letter.
::testing::AssertionResult Lettere(const QWidget &finestra, bool pannello)
{
    QMap<QChar, QString> prese;
    for (const QAbstractButton *b : finestra.findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(&finestra) || b->text().trimmed().isEmpty()
            || b->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QString testo = b->text();
        const qsizetype i = testo.indexOf(u'&');
        if (i < 0 || i + 1 >= testo.size() || (!pannello && testo.at(i + 1) == u'&')) {
            if (!pannello
                || (qobject_cast<const QPushButton *>(b) && !b->toolTip().startsWith(QLatin1String("F2"))))
                return ::testing::AssertionFailure() << "senza lettera: " << testo.toStdString();
            continue;
        }
        const QChar lettera = testo.at(i + 1).toUpper();
        if (prese.contains(lettera))
            return ::testing::AssertionFailure()
                << "Alt+" << QString(lettera).toStdString() << " per " << prese.value(lettera).toStdString()
                << " e " << testo.toStdString();
        prese.insert(lettera, testo);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult LettereUniche(const QWidget &finestra)
{
    return Lettere(finestra, false);
}

::testing::AssertionResult LettereDelPannello(const QWidget &finestra)
{
    return Lettere(finestra, true);
}

// An Alt letter typed where the focus is, as the keyboard gives it: the window's underlined
// letters are looked up first.
void Lettera(Qt::Key tasto)
{
    QTest::keyClick(QApplication::focusWidget(), tasto, Qt::AltModifier);
}

class LettereAlt : public DialoghiStampaProva
{
protected:
    // The print-choice dialog opened from "Seleziona Stampante" by the key `tasto` on it, active,
    // with the PDF and e-mail boxes shown as the settings that allow them show them; null when it
    // did not open.
    FrmSceltaStam *Scelta(Qt::Key tasto, Qt::KeyboardModifiers modificatori)
    {
        dialogo.activateWindow();
        AttendiFinche([&] { return dialogo.isActiveWindow(); });
        dialogo.comSceStam->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dialogo.comSceStam, tasto, modificatori);
        FrmSceltaStam *f = dialogo.SceltaStam();
        if (!f || !AttendiFinche([&] { return f->isVisible(); }))
            return nullptr;
        f->activateWindow();
        AttendiFinche([&] { return f->isActiveWindow(); });
        f->ChePdfAutom->show();
        f->CheInviaEmail->show();
        return f;
    }
};

TEST_F(LettereAlt, DialogoDiStampaDellaLista)
{
    EXPECT_TRUE(LettereUniche(dialogo));
}

TEST_F(LettereAlt, SceltaDellaStampantePerOgniUscita)
{
    FrmSceltaStam *f = Scelta(Qt::Key_Space, Qt::NoModifier);
    ASSERT_NE(f, nullptr);
    for (QRadioButton *uscita : f->findChildren<QRadioButton *>(QStringLiteral("OptStampaSu"))) {
        if (!uscita->isEnabled())
            continue;
        uscita->click();
        EXPECT_TRUE(LettereUniche(*f)) << uscita->text().toStdString();
    }
}

// "Salva opzioni stampa" and "Par ini Pdf/Email" put a panel in front of the dialog: what it
// covers leaves with it, so that Alt+T ticks every option ("Seleziona &tutto") instead of reaching
// "Canc. opzioni s&tampa" underneath, and Esc brings the dialog's views back.
TEST_F(LettereAlt, IPannelliDellaSceltaHannoLettereProprie)
{
    FrmSceltaStam *scelta = Scelta(Qt::Key_P, Qt::AltModifier);
    ASSERT_NE(scelta, nullptr);
    FrmSceltaStam &f = *scelta;
    ASSERT_TRUE(f.ComSalOpz->isVisible());
    Lettera(Qt::Key_Z);
    ASSERT_TRUE(f.PicSalPar->isVisible());
    EXPECT_FALSE(f.ComCancOpz->isVisible()) << "covered by the panel";
    EXPECT_TRUE(f.PicSalPar->isAncestorOf(QApplication::focusWidget()));
    EXPECT_TRUE(LettereDelPannello(f));
    Lettera(Qt::Key_U);
    EXPECT_FALSE(f.Che(0)->isChecked());
    Lettera(Qt::Key_T);
    EXPECT_TRUE(f.Che(0)->isChecked());
    EXPECT_TRUE(f.PicSalPar->isVisible());
    test::Premi(Qt::Key_Escape);
    EXPECT_FALSE(f.PicSalPar->isVisible());
    EXPECT_TRUE(f.ComCancOpz->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), f.ComSalOpz);

    Lettera(Qt::Key_P);
    ASSERT_TRUE(f.PicPdfEmail->isVisible());
    EXPECT_FALSE(f.ComChiudi->isVisible());
    EXPECT_TRUE(LettereDelPannello(f));
    Lettera(Qt::Key_D);
    EXPECT_FALSE(f.ChePdfEmailSalva(1)->isChecked());
    Lettera(Qt::Key_E);
    EXPECT_TRUE(f.ChePdfEmailSalva(1)->isChecked());
    msg.Rispondi(1);
    test::Premi(Qt::Key_Escape);
    EXPECT_FALSE(f.PicPdfEmail->isVisible());
    EXPECT_TRUE(f.ComChiudi->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), f.ComParIniPE);
}

// The preview's size dialog and the print-progress window: "OK", "Memorizza pagine" and
// "Interrompi la stampa" had no letter.
TEST(LettereAltAltriDialoghi, GrandezzaVisualizzazioneEStampaInCorso)
{
    frmVStaPar grandezza;
    grandezza.show();
    EXPECT_TRUE(LettereUniche(grandezza));
    MessaggiScriptati msg;
    frmStampaInCorso avanzamento(msg);
    avanzamento.show();
    EXPECT_TRUE(LettereUniche(avanzamento));
}

} // namespace
} // namespace pn
