// The VAT-on-cash-basis flag on the running header over a posted invoice, and the look-up of the
// due dates the shown entry collected.

#include "header/BancoTestata.h"

#include "kit/ui/PaginaComandi.h"

#include <QCheckBox>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// Every test starts with entry 10, the posted invoice, on display in a window loaded with the
// regime's dates.
class IvaCassaFinestra : public ::testing::TestWithParam<MotoreProva>
{
protected:
    void SetUp() override
    {
        if (GetParam() == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        banco = std::make_unique<BancoTestata>(GetParam());
        // The invoice has to be in the database before the window searches for it further down.
        banco->PostaFattura(QStringLiteral("''"));
        a = QString::number(banco->anno);
        // A company-wide regime up to the end of February.
        banco->amb.host.ImpostaParametro(QStringLiteral("CoGe.IvaCassaAttiva"), QStringLiteral("S"));
        // The period runs from 1 January to 28 February of the bench year. It is set before the
        // window is loaded, since the load reads these parameters.
        banco->amb.host.ImpostaParametro(QStringLiteral("CoGe.IvaPerCassaDa"), QStringLiteral("01/01/") + a);
        banco->amb.host.ImpostaParametro(QStringLiteral("CoGe.IvaPerCassaA"), QStringLiteral("28/02/") + a);
        f = &banco->Finestra();
        f->Carica();
        // A fatal failure in SetUp keeps the test body from running, so no test works on a window
        // that did not load or did not find the entry.
        ASSERT_EQ(f->oiLoadOk, 1);
        f->txt(20)->setText(a);
        f->txt(10)->setText(QStringLiteral("10"));
        f->ButtonComando(QStringLiteral("Ricerca"));
        ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Visualizza);
        banco->LasciaScattare();
    }
    void TearDown() override { banco.reset(); }

    // The operator enters the registration date, types it and leaves it.
    void Data(const QString &data)
    {
        f->miTimAzione = -1;
        // The focus handlers are called directly, in the order a real visit to the box would
        // cause. The tests read the flag right after the second one, so the new date must take
        // effect when the box is left.
        f->txt_GotFocus(30);
        f->txt(30)->setText(data);
        f->txt_LostFocus(30);
    }
    void esegui(const QString &sql) { EseguiInTransazione(banco->conn, banco->chiave, sql); }

    std::unique_ptr<BancoTestata> banco;
    // Borrowed from the bench, so it must not be used after banco is reset.
    frmPNTest *f = nullptr;
    QString a;
};

TEST_P(IvaCassaFinestra, LaDataDiRegistrazioneDecideIlRegime)
{
    ASSERT_EQ(f->txt(340)->text(), QStringLiteral("N"));
    // The last day of the period still counts, so 28 February gives "S" and 1 March gives "N". The
    // text box and the check box must agree each time.
    Data(QStringLiteral("28/02/") + a);
    EXPECT_EQ(f->txt(340)->text(), QStringLiteral("S"));
    EXPECT_TRUE(f->Che(340)->isChecked());
    Data(QStringLiteral("01/03/") + a);
    EXPECT_EQ(f->txt(340)->text(), QStringLiteral("N"));
    EXPECT_FALSE(f->Che(340)->isChecked());
}

TEST_P(IvaCassaFinestra, SenzaPartitaIvaMaiInRegime)
{
    // Clears the VAT number of the counterpart's account.
    esegui(QStringLiteral("UPDATE PianoConti SET PartIva = NULL WHERE Gruppo = '01' AND Mastro = '03' AND "
                          "Conto = '101'"));
    // The counterpart is read again with the entry.
    f->ButtonComando(QStringLiteral("Annulla"));
    // This date lies inside the period, so the "N" can come only from the missing VAT number.
    Data(QStringLiteral("20/02/") + a);
    EXPECT_EQ(f->txt(340)->text(), QStringLiteral("N"));
}

TEST_P(IvaCassaFinestra, ScadenzeIncassateDallaRegistrazione)
{
    EXPECT_FALSE(f->VerPagInc());
    // The new due date belongs to entry 3 but names entry 10, the one shown, as its collection.
    // The second call sees it without a reload, so the look-up queries the database each time.
    esegui(QStringLiteral(
        "INSERT INTO Scadenze (Anno, NumProg, AnnoReg, NumReg, AnnoInc, NumRegInc) VALUES (%1, "
        "1, %1, 3, %1, 10)")
               .arg(a));
    EXPECT_TRUE(f->VerPagInc());
}

// A look-up that fails counts as collected: the lines open read-only.
TEST_P(IvaCassaFinestra, RicercaFallitaValeComeIncassata)
{
    // The table name matches no table, so the query fails; the result must be true, with exactly
    // one message shown.
    f->osFilePNScad = QStringLiteral("ScadenzeSconosciute");
    EXPECT_TRUE(f->VerPagInc());
    ASSERT_EQ(banco->messaggi.Testi().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Motori, IvaCassaFinestra,
    ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
    [](const auto &info) { return std::string(info.param == MotoreProva::Sqlite ? "Sqlite" : "Postgres"); });

} // namespace
