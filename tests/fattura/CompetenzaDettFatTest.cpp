// The accrual dates of an invoice line: "Date competenza" opens the accrual dialog on the line's
// taxable amount and the document total, the kind and dates confirmed go into the line and are
// stored with it, the line's own checks still run, and the grid shows the kind as text.

#include "BancoFattura.h"

#include "common/FrmCompetenza.h"
#include "support/Attesa.h"
#include "support/GuidaTasti.h"

#include <QApplication>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>

namespace pn::test {

namespace {

class CompetenzaDettFat : public ProvaDettFat
{
protected:
    void SetUp() override
    {
        ProvaDettFat::SetUp();
        host.ImpostaParametro(QStringLiteral("CoGe.AnnoCorr"), QStringLiteral("2026"));
        host.ImpostaParametro(QStringLiteral("CoGe.DataInizCont"), QStringLiteral("01/01/2026"));
        host.ImpostaParametro(QStringLiteral("CoGe.DataFineCont"), QStringLiteral("31/12/2026"));
        esegui(QStringLiteral("UPDATE PianoConti SET CompGiornMens = 'M' WHERE Gruppo = '08'"));
        riga(1, "05-01-001", "D", "1320");
        riga(2, "08-01-001", "A", "1200", "10", "120", "0");
        apri();
        f->show();
        f->activateWindow();
        // The keys go to the fields the test sets, not to where the first focus would then move.
        ASSERT_TRUE(AttendiAzioniDifferite(*f));
        ASSERT_EQ(f->LinPag().StatoLinPag(), 1);
    }

    FrmCompetenza *dialogo() { return f->mCompetenza.Dialogo(); }

    void date(const char *da, const char *a)
    {
        for (auto [i, t] : { std::pair { 10, da }, std::pair { 20, a } }) {
            dialogo()->txt_GotFocus(i);
            dialogo()->txt(i)->setText(QString::fromLatin1(t));
            dialogo()->txt_LostFocus(i);
        }
    }
    // Alt+S from the taxable field, as the operator saves the line.
    void salva()
    {
        f->txt(40)->setFocus();
        QApplication::processEvents();
        Premi(Qt::Key_S, Qt::AltModifier);
        QApplication::processEvents();
    }
    QVariant salvato(const char *colonna)
    {
        return valore(
            QStringLiteral("SELECT %1 FROM MovPnDettApp WHERE RigReg = 2").arg(QLatin1String(colonna)));
    }
    // What the grid paints in the kind's column of its first row.
    QString tipoNellaGriglia()
    {
        const QAbstractItemModel *m = f->dbgRiga->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal, ModelloLinee::RuoloNome).toString() == u"CompGiornMens") {
                return m->index(0, c).data().toString();
            }
        return QStringLiteral("?");
    }
};

} // namespace

// Confirmed, the account's monthly kind and the dates go into the line and are stored with it;
// the shares are of the taxable amount, beside the document total.
TEST_P(CompetenzaDettFat, DateConfermateSalvateConLaRiga)
{
    f->com(117)->click();
    ASSERT_NE(dialogo(), nullptr);
    EXPECT_EQ(f->oiInDett, 3);
    EXPECT_FALSE(f->isEnabled());
    EXPECT_TRUE(dialogo()->Opt(2)->isChecked()) << "the account's default kind";
    EXPECT_EQ(dialogo()->label1(170)->text(), QStringLiteral("Totale documento:"));
    EXPECT_EQ(dialogo()->lab(170)->text(), f->lab(270)->text());
    EXPECT_EQ(dialogo()->txt(160)->text(), f->txt(90)->text());
    date("01/12/2025", "28/02/2026");
    EXPECT_EQ(dialogo()->lab(30)->text(), QStringLiteral("400,00"));
    EXPECT_EQ(dialogo()->lab(40)->text(), QStringLiteral("800,00"));
    dialogo()->comOk->click();
    EXPECT_EQ(dialogo(), nullptr);
    EXPECT_EQ(f->oiInDett, -1);
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(f->txt(119)->text(), QStringLiteral("M"));
    EXPECT_EQ(f->txt(117)->text(), QStringLiteral("01/12/2025"));
    EXPECT_EQ(f->txt(118)->text(), QStringLiteral("28/02/2026"));
    EXPECT_TRUE(salvato("CompGiornMens").isNull()) << "nothing written before the line is saved";

    salva();
    EXPECT_EQ(salvato("CompGiornMens").toString(), QStringLiteral("M"));
    EXPECT_EQ(ggUtil().CData(salvato("DataCompDa")), QDate(2025, 12, 1));
    EXPECT_EQ(ggUtil().CData(salvato("DataCompA")), QDate(2026, 2, 28));
    EXPECT_TRUE(messaggi.Messaggi().empty()) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(tipoNellaGriglia(), QStringLiteral("Mensile"));

    // Opened again, the line's own kind and dates; "Nessuna" takes them off the line.
    f->com(117)->click();
    ASSERT_NE(dialogo(), nullptr);
    EXPECT_TRUE(dialogo()->Opt(2)->isChecked());
    EXPECT_EQ(dialogo()->txt(10)->text(), QStringLiteral("01/12/2025"));
    dialogo()->Opt(0)->setChecked(true);
    dialogo()->comOk->click();
    salva();
    EXPECT_TRUE(salvato("CompGiornMens").isNull());
    EXPECT_TRUE(salvato("DataCompDa").isNull());
    EXPECT_EQ(tipoNellaGriglia(), QString());
}

// An inverted period is refused by the dialog and reaches neither the line nor the books; the
// line's own check refuses a period with one date only, as the line holds it.
TEST_P(CompetenzaDettFat, DateControllate)
{
    f->com(117)->click();
    ASSERT_NE(dialogo(), nullptr);
    date("01/03/2026", "28/02/2026");
    dialogo()->comOk->click();
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("data Da maggiore della data A"));
    ASSERT_NE(dialogo(), nullptr);
    EXPECT_TRUE(f->txt(117)->text().isEmpty());
    date("01/02/2026", "28/02/2026");
    dialogo()->Opt(1)->setChecked(true);
    dialogo()->comOk->click();
    EXPECT_EQ(f->txt(119)->text(), QStringLiteral("G"));

    f->txt(118)->clear();
    messaggi.Rispondi(1);
    salva();
    EXPECT_EQ(
        messaggi.Ultimo().testo(), QStringLiteral("Le date competenza vanno inserite entrambe o nessuna"));
    EXPECT_TRUE(salvato("CompGiornMens").isNull());
    f->txt(118)->setText(QStringLiteral("28/02/2026"));
    salva();
    EXPECT_EQ(salvato("CompGiornMens").toString(), QStringLiteral("G"));
    EXPECT_EQ(ggUtil().CData(salvato("DataCompDa")), QDate(2026, 2, 1));
    EXPECT_EQ(tipoNellaGriglia(), QStringLiteral("Giornaliera"));
}

// While another child window of the editor is open the button opens nothing.
TEST_P(CompetenzaDettFat, NienteMentreUnAltraFinestraEAperta)
{
    f->oiInDett = 1;
    f->com(117)->click();
    EXPECT_EQ(dialogo(), nullptr);
    EXPECT_EQ(f->oiInDett, 1);
    EXPECT_TRUE(f->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Motori, CompetenzaDettFat, PN_MOTORI_DB);

} // namespace pn::test
