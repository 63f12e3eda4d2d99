/*
 * Groups Qt controls into arrays addressed by a number and checks lookup, errors and events. A
 * test window fills six arrays and attaches the same four call-backs to each, and all of them
 * append to one list, so the order of events across different kinds of control can be compared.
 * The indices need not start at 0 or be contiguous.
 */
#include "kit/ui/MatriceControlli.h"
#include "platform/util/ErroreVb.h"
#include "support/GuidaTasti.h"
#include "support/StampaQt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace pn;

namespace {

// A window with two text boxes, a check box, a combo box, two options, a button and a label,
// each in its array; every event is written down as "event(index)".
struct FinestraMatrici : QWidget
{
    FinestraMatrici()
    {
        auto *l = new QVBoxLayout(this);
        for (int i : { 10, 20 })
            l->addWidget(txt.Aggiungi(i, new QLineEdit(this)));
        l->addWidget(Che.Aggiungi(5, new QCheckBox(this)));
        l->addWidget(Cob.Aggiungi(7, new QComboBox(this)));
        // The items go in before the call-backs are attached. The first item moves the current
        // index from -1 to 0, a change that could otherwise enter the log.
        Cob(7)->addItems({ QStringLiteral("a"), QStringLiteral("b") });
        for (int i : { 0, 1 })
            l->addWidget(Opt.Aggiungi(i, new QRadioButton(this)));
        l->addWidget(Com.Aggiungi(3, new QPushButton(QStringLiteral("Ok"), this)));
        l->addWidget(lab.Aggiungi(40, new QLabel(QStringLiteral("Descrizione"), this)));
        for (MatriceControlliBase *m :
            std::initializer_list<MatriceControlliBase *> { &txt, &Che, &Cob, &Opt, &Com, &lab }) {
            const QString n = m->Nome();
            // The name is captured by value because n ends with each turn of the loop, while the
            // call-back lives on.
            m->GotFocus = [this, n](int i) { eventi << QStringLiteral("%1_GotFocus(%2)").arg(n).arg(i); };
            m->LostFocus = [this, n](int i) { eventi << QStringLiteral("%1_LostFocus(%2)").arg(n).arg(i); };
            m->Click = [this, n](int i) { eventi << QStringLiteral("%1_Click(%2)").arg(n).arg(i); };
            m->Change = [this, n](int i) { eventi << QStringLiteral("%1_Change(%2)").arg(n).arg(i); };
        }
    }

    // As members, the arrays exist before the constructor body fills them and are destroyed before
    // the QWidget base deletes the controls.
    MatriceTesti txt { QStringLiteral("txt"), this };
    MatriceCaselle Che { QStringLiteral("Che"), this };
    MatriceCombo Cob { QStringLiteral("Cob"), this };
    MatriceOpzioni Opt { QStringLiteral("Opt"), this };
    MatriceControlli<QPushButton> Com { QStringLiteral("Com"), this };
    MatriceEtichette lab { QStringLiteral("lab"), this };
    QStringList eventi;
};

TEST(MatriceControlli, MembriPerIndice)
{
    FinestraMatrici f;
    EXPECT_EQ(f.txt.Indici(), (QList<int> { 10, 20 }));
    EXPECT_EQ(f.txt.IndiceDi(f.txt(20)), 20);
    // A control that belongs to another array gives -1, not an error.
    EXPECT_EQ(f.txt.IndiceDi(f.Che(5)), -1);
    int indice = 0;
    EXPECT_EQ(MatriceControlliBase::MatriceDi(f.Cob(7), &indice), &f.Cob);
    EXPECT_EQ(indice, 7);
    // The window itself is in no array: the result is null and the index is overwritten with -1,
    // so the earlier 7 does not survive.
    EXPECT_EQ(MatriceControlliBase::MatriceDi(&f, &indice), nullptr);
    EXPECT_EQ(indice, -1);
    EXPECT_FALSE(f.txt.Esiste(15));
}

TEST(MatriceControlli, ElementoInesistenteEdElementoDoppio)
{
    FinestraMatrici f;
    try {
        f.txt(15);
        FAIL() << "txt(15) does not exist";
    } catch (const ErroreVb &e) {
        EXPECT_EQ(e.numero, 340);
    }
    try {
        // The new box has the window as parent, so it is deleted with the window even though the
        // array refuses it.
        f.txt.Aggiungi(10, new QLineEdit(&f));
        FAIL() << "txt(10) exists already";
    } catch (const ErroreVb &e) {
        EXPECT_EQ(e.numero, 360);
    }
}

TEST(MatriceControlli, UnControlloDistruttoEsceDallaMatrice)
{
    FinestraMatrici f;
    // Deleting the control directly is enough; the array drops the entry, and index 10 reads as
    // absent instead of pointing at freed memory.
    delete f.txt(10);
    EXPECT_EQ(f.txt.Indici(), QList<int> { 20 });
    EXPECT_FALSE(f.txt.Esiste(10));
}

TEST(MatriceControlli, EventiConIndice)
{
    FinestraMatrici f;
    f.show();
    QApplication::processEvents();
    // The window opened with the focus in its first field.
    EXPECT_EQ(f.eventi, QStringList { QStringLiteral("txt_GotFocus(10)") });
    f.eventi.clear();

    // Box 10 already has the focus, so this call adds no event and the log starts with its
    // LostFocus.
    f.txt(10)->setFocus(Qt::TabFocusReason);
    f.txt(20)->setFocus(Qt::TabFocusReason);
    f.txt(20)->setText(QStringLiteral("x"));
    f.Che(5)->click();
    // A new choice in the combo box counts as Click, not Change.
    f.Cob(7)->setCurrentIndex(1);
    f.Opt(1)->setChecked(true);
    // Checking option 0 unchecks option 1, and only the option that becomes checked logs a Click.
    f.Opt(0)->setChecked(true);
    f.Com(3)->click();
    const QPointF punto(2, 2);
    // A QLabel has no clicked signal, so a click is made from a press and a release sent straight
    // to it; the pair must give one Click.
    QMouseEvent premuto(
        QEvent::MouseButtonPress, punto, punto, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent rilasciato(
        QEvent::MouseButtonRelease, punto, punto, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(f.lab(40), &premuto);
    QApplication::sendEvent(f.lab(40), &rilasciato);

    EXPECT_EQ(f.eventi,
        (QStringList { QStringLiteral("txt_LostFocus(10)"), QStringLiteral("txt_GotFocus(20)"),
            QStringLiteral("txt_Change(20)"), QStringLiteral("Che_Click(5)"), QStringLiteral("Cob_Click(7)"),
            QStringLiteral("Opt_Click(1)"), QStringLiteral("Opt_Click(0)"), QStringLiteral("Com_Click(3)"),
            QStringLiteral("lab_Click(40)") }));
}

TEST(MatriceControlli, UnAltraFinestraNonFaPerdereIlFuoco)
{
    FinestraMatrici f;
    f.show();
    QApplication::processEvents();
    f.txt(10)->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    f.eventi.clear();

    {
        QDialog altra;
        auto *campo = new QLineEdit(&altra);
        altra.show();
        altra.activateWindow();
        campo->setFocus();
        QApplication::processEvents();
        // Without this check the test could pass with the focus never having left the window.
        ASSERT_EQ(QApplication::focusWidget(), campo);
    }
    f.activateWindow();
    QApplication::processEvents();
    // Activation can take several turns of the event loop, so the focus is awaited before it is
    // compared.
    pn::test::AttendiFinche([&] { return QApplication::focusWidget() == f.txt(10); });
    EXPECT_EQ(QApplication::focusWidget(), f.txt(10));
    EXPECT_TRUE(f.eventi.isEmpty()) << f.eventi.join(u',').toStdString();

    // A move between two fields of the same window is still reported, so leaving and returning did
    // not silence later events.
    f.txt(20)->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(
        f.eventi, (QStringList { QStringLiteral("txt_LostFocus(10)"), QStringLiteral("txt_GotFocus(20)") }));
}

TEST(MatriceControlli, IlPrimoFuocoAllAperturaEUnGotFocus)
{
    FinestraMatrici f;
    // Before the window is shown this only chooses which field will receive the focus. On opening,
    // box 20 must log the single GotFocus, and box 10 nothing.
    f.txt(20)->setFocus();
    f.show();
    f.activateWindow();
    pn::test::AttendiFinche([&] { return QApplication::focusWidget() == f.txt(20); });
    EXPECT_EQ(f.eventi, QStringList { QStringLiteral("txt_GotFocus(20)") });
}

} // namespace
