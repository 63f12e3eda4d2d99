// Every button of the print dialogs answers to an Alt letter, and no letter serves two buttons
// shown together: "Seleziona Stampante" and "Par ini Pdf/Email" had none, and both "options"
// buttons of the print-choice dialog took Alt+Z.

#include "kit/stampa/ProvaDialoghiStampa.h"
#include "support/Attesa.h"
#include "support/GuidaTasti.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>

namespace pn {
namespace {

using test::DialoghiStampaProva;

// The buttons that the operator sees in the window, each with its Alt letter (an empty letter for
// none); a letter already taken by another of them is a failure.
::testing::AssertionResult LettereUniche(const QWidget &finestra)
{
    QMap<QChar, QString> prese;
    for (const QAbstractButton *b : finestra.findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(&finestra) || b->text().trimmed().isEmpty()
            || b->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QString testo = b->text();
        const qsizetype i = testo.indexOf(u'&');
        if (i < 0 || i + 1 >= testo.size() || testo.at(i + 1) == u'&')
            return ::testing::AssertionFailure() << "senza lettera: " << testo.toStdString();
        const QChar lettera = testo.at(i + 1).toUpper();
        if (prese.contains(lettera))
            return ::testing::AssertionFailure()
                << "Alt+" << QString(lettera).toStdString() << " per " << prese.value(lettera).toStdString()
                << " e " << testo.toStdString();
        prese.insert(lettera, testo);
    }
    return ::testing::AssertionSuccess();
}

class LettereAlt : public DialoghiStampaProva
{
};

TEST_F(LettereAlt, DialogoDiStampaDellaLista)
{
    EXPECT_TRUE(LettereUniche(dialogo));
}

TEST_F(LettereAlt, SceltaDellaStampantePerOgniUscita)
{
    dialogo.activateWindow();
    AttendiFinche([&] { return dialogo.isActiveWindow(); });
    dialogo.comSceStam->setFocus(Qt::TabFocusReason);
    test::Premi(Qt::Key_Space, Qt::NoModifier, std::nullopt, dialogo.comSceStam);
    FrmSceltaStam *f = dialogo.SceltaStam();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(AttendiFinche([&] { return f->isVisible(); }));
    // The PDF and e-mail boxes shown too, as the settings that allow them show them.
    f->ChePdfAutom->show();
    f->CheInviaEmail->show();
    for (QRadioButton *uscita : f->findChildren<QRadioButton *>(QStringLiteral("OptStampaSu"))) {
        if (!uscita->isEnabled())
            continue;
        uscita->click();
        EXPECT_TRUE(LettereUniche(*f)) << uscita->text().toStdString();
    }
}

} // namespace
} // namespace pn
