// The collection of an open invoice of the demo company typed at the keyboard: the invoice
// recorded, then a bank entry whose customer line takes the invoice from "Lista Partite" (Alt+T),
// pays its due dates in "Quadro Scadenze" and hands the cursor back to the lines.

#include "header/PostazioneTasti.h"

#include "common/FrmListaPartite.h"
#include "fattura/frmPNDettFat.h"
#include "kit/ui/PaginaLinee.h"
#include "righe/frmPNDettDiv.h"
#include "scadenziario/frmPNPagScad.h"
#include "scadenziario/frmPNScadenze.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace pn::test {
namespace {

class PagamentoPartite : public ::testing::TestWithParam<MotoreProva>
{
protected:
    void SetUp() override
    {
        if (GetParam() == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";
        p = std::make_unique<PostazioneTasti>(GetParam());
    }
    QVariant valore(const QString &sql) { return p->postazione->Valore(sql); }

    // The window of that kind that is open, if any.
    template<class F> F *aperta() const
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<F *>(w); f && f->isVisible())
                return f;
        return nullptr;
    }

    // A sale of 500,00 + 22% to the main customer, document 15 of 10 March: 610,00 in due dates.
    int registraFattura()
    {
        frmPNTest &t = *p->f;
        p->TestataFatturaVendita();
        auto *ed = dynamic_cast<frmPNDettFat *>(t.dettaglio.mfrmDettFat.get());
        EXPECT_TRUE(ed && ed->isVisible());
        const int numero = t.txt(10)->text().toInt();
        p->Scrivi(QStringLiteral("0501001"));
        p->Tasto(Qt::Key_Return);
        p->Scrivi(QStringLiteral("22"));
        p->Tasto(Qt::Key_Return);
        p->Scrivi(QStringLiteral("500,00"));
        p->Tasto(Qt::Key_F10);
        p->Tasto(Qt::Key_F10);
        EXPECT_TRUE(t.scadenziario.mfrmScadenze && t.scadenziario.mfrmScadenze->isVisible());
        p->Tasto(Qt::Key_H, Qt::AltModifier);
        return numero;
    }

    std::unique_ptr<PostazioneTasti> p;
};

TEST_P(PagamentoPartite, IncassoDaListaPartite)
{
    frmPNTest &t = *p->f;
    const int fattura = registraFattura();
    const QString scadenze
        = QStringLiteral("FROM Scadenze WHERE Anno = %1 AND NumReg = %2").arg(p->anno).arg(fattura);
    ASSERT_EQ(valore(QStringLiteral("SELECT COUNT(*) ") + scadenze).toInt(), 2);
    ASSERT_DOUBLE_EQ(valore(QStringLiteral("SELECT SUM(ImportoScad) ") + scadenze).toDouble(), 610.0);

    // The header waits for the next entry in its date: the collection into the bank.
    ASSERT_EQ(p->Fuoco(), t.txt(30));
    p->Scrivi(QStringLiteral("15/03/%1").arg(p->anno));
    p->Tasto(Qt::Key_Return);
    p->Scrivi(QStringLiteral("INC"));
    p->Tasto(Qt::Key_Return);
    p->Tasto(Qt::Key_Return);
    p->Scrivi(QStringLiteral("Incasso fattura 15"));
    p->Tasto(Qt::Key_F10);
    ASSERT_TRUE(t.dettaglio.mfrmDettDiv && t.dettaglio.mfrmDettDiv->isVisible());
    frmPNDettDiv &ed = *t.dettaglio.mfrmDettDiv;
    const int incasso = ed.osNumReg;

    // The customer's line asks for the customer's open items and takes the invoice.
    p->Scrivi(QStringLiteral("0103101"));
    p->Tasto(Qt::Key_Return);
    p->Tasto(Qt::Key_T, Qt::AltModifier);
    FrmListaPartite *lista = aperta<FrmListaPartite>();
    ASSERT_NE(lista, nullptr) << p->postazione->risposte.Testi().join(u'|').toStdString();
    const QAbstractItemModel &righe = *lista->dbgRiga->model();
    ASSERT_EQ(righe.rowCount(), 2);
    EXPECT_EQ(righe.index(0, 1).data().toString(), QStringLiteral("15 . 10/03/%1").arg(p->anno));
    EXPECT_EQ(righe.index(1, 1).data().toString(), QStringLiteral("Saldo"));
    p->Tasto(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(aperta<FrmListaPartite>(), nullptr);
    EXPECT_EQ(ed.txt(110)->text().trimmed(), QStringLiteral("15"));
    EXPECT_EQ(ed.txt(120)->text(), QStringLiteral("10/03/%1").arg(p->anno));
    EXPECT_EQ(ed.txt(30)->text(), QStringLiteral("610,00"));
    EXPECT_TRUE(ed.OptAvere->isChecked());
    EXPECT_EQ(p->Fuoco(), ed.txt(120)) << "the cursor is back on the line";

    // Saved, the line pays the due dates, oldest first, in "Quadro Scadenze".
    p->Tasto(Qt::Key_F10);
    frmPNPagScad *quadro = aperta<frmPNPagScad>();
    ASSERT_NE(quadro, nullptr) << p->postazione->risposte.Testi().join(u'|').toStdString();
    EXPECT_EQ(quadro->muTotUsato.testo(), QStringLiteral("610,00"));
    EXPECT_EQ(quadro->lab(210)->text(), QString()) << "the line holds what the due dates take";
    p->Tasto(Qt::Key_H, Qt::AltModifier);
    EXPECT_EQ(aperta<frmPNPagScad>(), nullptr);
    EXPECT_EQ(p->Fuoco(), ed.txt(20)) << "the cursor is back on the lines, on the next new line";

    // The bank's line takes the balance; F10 on the empty line closes the lines.
    p->Scrivi(QStringLiteral("0102001"));
    p->Tasto(Qt::Key_Return);
    p->Tasto(Qt::Key_Return);
    EXPECT_TRUE(ed.OptDare->isChecked());
    p->Tasto(Qt::Key_F10);
    p->Tasto(Qt::Key_F10);
    ASSERT_FALSE(ed.isVisible()) << p->postazione->risposte.Testi().join(u'|').toStdString();

    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) ") + scadenze
                  + QStringLiteral(" AND NumRegPag = %1 AND AnnoPag = %2").arg(incasso).arg(p->anno))
                  .toInt(),
        2);
    EXPECT_DOUBLE_EQ(
        valore(QStringLiteral("SELECT SUM(ImportoMon) FROM MovPnDett WHERE Anno = %1 AND NumReg = "
                              "%2 AND GruppoPartita = '01' AND MastroPartita = '03' AND "
                              "DareAvere = 'A'")
                   .arg(p->anno)
                   .arg(incasso))
            .toDouble(),
        610.0);
    for (const char *tabella : { "MovPnDettApp", "ScadPnApp", "LockGest" })
        EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabella))).toInt(), 0)
            << tabella;
}

INSTANTIATE_TEST_SUITE_P(Motori, PagamentoPartite,
    ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), [](const auto &info) {
        return info.param == MotoreProva::Sqlite ? std::string("Sqlite") : std::string("Postgres");
    });

} // namespace
} // namespace pn::test
