// The cash-basis check against the program's own cash-basis VAT run, on both engines: two cash
// invoices, half of one collected, then the one-year deadline charged; the books hold at each
// step, and a deadline charge that went missing is told.

#include "annodemo/ControlloLibri.h"
#include "ivacassa/ProvaMotoreIvaCassa.h"

#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

class ControlloIvaCassaVera : public ::testing::TestWithParam<MotoreProva>, public BaseMotoreIvaCassa
{
protected:
    void SetUp() override
    {
        if (!ApriMotore(GetParam()))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        fatturaCassa(1);
        fatturaCassa(3, "F3", "2025-03-20", "122", "100", "22");
        incasso(2, "2025-04-10");
        ASSERT_EQ(testata("+", 1, "10/03/2025"), QString());
        ASSERT_EQ(testata("+", 3, "20/03/2025"), QString());
        ASSERT_EQ(testata("+", 2, "10/04/2025"), QString());
    }
    void TearDown() override
    {
        run.reset();
        Chiudi();
    }

    QStringList Controlli(int anno)
    {
        QStringList e;
        for (auto controllo : { ControllaRegistriIva, ControllaProgressiviIva, ControllaIvaCassa })
            e << controllo(conn, chiave, anno);
        // The invoices and collections stand here by their customer lines alone: only the VAT
        // transfer registrations that the run writes must balance.
        for (const QString &r : ControllaQuadratura(conn, chiave, anno))
            if (r.contains(QStringLiteral("(causale GI)")))
                e << r;
        return e;
    }
};

TEST_P(ControlloIvaCassaVera, IncassoEScadenzaTengono)
{
    for (int anno : { 2025, 2026 }) {
        const QStringList e = Controlli(anno);
        EXPECT_TRUE(e.isEmpty()) << anno << ": " << e.join(u'\n').toStdString();
    }
    ASSERT_EQ(periodo("+", "01/03/2026", "31/03/2026"), QString());
    for (int anno : { 2025, 2026 }) {
        const QStringList e = Controlli(anno);
        EXPECT_TRUE(e.isEmpty()) << anno << ": " << e.join(u'\n').toStdString();
    }
}

TEST_P(ControlloIvaCassaVera, ScadenzaSenzaIvaEDenunciata)
{
    ASSERT_EQ(periodo("+", "01/03/2026", "31/03/2026"), QString());
    esegui(QStringLiteral("UPDATE MovPnCassaIncDet SET Imposta = 0 WHERE PassatoAnno = 'S' AND Identif = 2"));
    const QStringList e = ControllaIvaCassa(conn, chiave, 2025);
    bool trovato = false;
    for (const QString &r : e)
        trovato = trovato
            || (r.contains(QStringLiteral("Documento per cassa 2"))
                && r.contains(QStringLiteral("IVA esigibile 0,00")) && r.contains(QStringLiteral("22,00")));
    EXPECT_TRUE(trovato) << e.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Motori, ControlloIvaCassaVera, PN_MOTORI_DB);

} // namespace
