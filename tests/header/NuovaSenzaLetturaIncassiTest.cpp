// A new entry handed to its lines editor while the look-up of the due dates it collected fails (the
// server link lost a moment, a table out of reach): a new entry has collected none, so its lines
// open for typing, never read-only with no way but out.

#include "header/EditoriTastiera.h"

#include "support/DatabaseProva.h"

namespace pn::test {
namespace {

class NuovaSenzaLetturaIncassi : public EditoriTastiera
{
protected:
    void esegui(const QString &sql) { EseguiInTransazione(p->postazione->conn, p->postazione->chiave, sql); }
};

// Regression: the failed look-up counted as "collected" and the new entry's lines opened read-only:
// "Nuovo" did nothing and the operator could only leave, giving the entry up.
TEST_P(NuovaSenzaLetturaIncassi, LeRigheSiScrivonoLoStesso)
{
    // The look-up alone fails: the column it asks for is gone, the copy of the lines does not
    // need it.
    esegui(QStringLiteral("ALTER TABLE Scadenze RENAME COLUMN NumRegInc TO NumRegIncAltrove"));
    frmPNDettDiv &ed = diversi();
    ASSERT_GT(numero, 0);
    EXPECT_NE(ed.LinPag().LetturaScrittura(), 0) << qPrintable(testi());
    rigaDiversi(ed, Costo, "100");
    ASSERT_FALSE(HasFatalFailure());
    rigaDiversi(ed, Banca, nullptr);
    ASSERT_FALSE(HasFatalFailure());
    esegui(QStringLiteral("ALTER TABLE Scadenze RENAME COLUMN NumRegIncAltrove TO NumRegInc"));
    chiudiDiversi(ed);
    neiLibri(2);
}

INSTANTIATE_TEST_SUITE_P(Motori, NuovaSenzaLetturaIncassi,
    ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), [](const auto &info) {
        return info.param == MotoreProva::Sqlite ? std::string("Sqlite") : std::string("Postgres");
    });

} // namespace
} // namespace pn::test
