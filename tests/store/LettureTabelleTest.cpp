// The settings tables the windows consult: the causal's guide, the fixed-assets settings and the
// VAT summary, on both engines.

#include "store/LettureTabelle.h"
#include "support/DatabaseProva.h"

#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// Each test puts rows into a settings table with plain SQL, reads them back through the Leggi
// function under test and compares the values a window would get. The fixture adds nothing to
// DbProva, which supplies the context and esegui. The tests count on starting from empty tables.
class LettureTabelle : public DbProva
{
};

TEST_P(LettureTabelle, RigheGuidaNellOrdineDellaCausale)
{
    esegui(QStringLiteral("INSERT INTO CauGuida (Causale, Riga, Segno, Gruppo, Mastro, Conto, Iva) VALUES "
                          "('FV', 2, 'A', '40', '10', '1', '22'), ('FV', 1, 'D', '10', '20', '300', NULL), "
                          "('FA', 1, 'D', '60', '10', '5', '10')"));
    // The rows went in as Riga 2 then 1 and are expected back as 1 then 2. Asking for "fv" must
    // still find 'FV', and the 'FA' row must stay out.
    const QList<RigaGuida> righe = LeggiRigheGuida(ctx, QStringLiteral("fv"));
    ASSERT_EQ(righe.size(), 2);
    EXPECT_EQ(righe.at(0).segno, QStringLiteral("D"));
    EXPECT_EQ(righe.at(0).conto, QStringLiteral("300"));
    // A NULL Iva reaches the caller as an empty string.
    EXPECT_TRUE(righe.at(0).iva.isEmpty());
    EXPECT_EQ(righe.at(1).gruppo, QStringLiteral("40"));
    EXPECT_EQ(righe.at(1).iva, QStringLiteral("22"));
    EXPECT_TRUE(LeggiRigheGuida(ctx, QStringLiteral("GI")).isEmpty());
}

TEST_P(LettureTabelle, CausaleDellaPerditaDeiCespiti)
{
    // With no row in CespitiTab the answer is an empty string, not an error.
    EXPECT_TRUE(LeggiCausaleRegPerdita(ctx).isEmpty());
    esegui(QStringLiteral("INSERT INTO CespitiTab (CausaleRegPerdita) VALUES ('MINUS')"));
    EXPECT_EQ(LeggiCausaleRegPerdita(ctx), QStringLiteral("MINUS"));
}

struct CasoUltimiAgg
{
    const char *nome;
    int16_t anno;
    const char *attivita;
    // When false, no summary is expected and the two date texts below are not compared.
    bool trovata;
    const char *ordinario, *cassa;
};

// The dates as a date box shows them, an empty one for Null; nothing for a year or activity
// without a summary row.
TEST_P(LettureTabelle, UltimiAggiornamentiIva)
{
    esegui(
        QStringLiteral("INSERT INTO IvaRiep (Anno, DitAttivita, DataUltAgg, IvaPerCassaUltAgg) VALUES (2026, "
                       "'1', '2026-03-31', NULL), (2026, '2', NULL, '2026-02-28')"));
    const CasoUltimiAgg casi[] = {
        { "SoloOrdinario", 2026, "1", true, "31/03/2026", "" },
        { "SoloPerCassa", 2026, "2", true, "", "28/02/2026" },
        { "AltraAttivita", 2026, "3", false, "", "" },
        { "AltroAnno", 2025, "1", false, "", "" },
    };
    for (const CasoUltimiAgg &c : casi) {
        SCOPED_TRACE(c.nome);
        const std::optional<UltimiAggIva> u = LeggiUltimiAggIva(ctx, c.anno, QString::fromLatin1(c.attivita));
        // A wrong presence stops the test here, before an absent value could be dereferenced.
        ASSERT_EQ(u.has_value(), c.trovata);
        if (!u)
            continue;
        EXPECT_EQ(u->dataUltAgg, QString::fromLatin1(c.ordinario));
        EXPECT_EQ(u->ivaPerCassaUltAgg, QString::fromLatin1(c.cassa));
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, LettureTabelle, PN_MOTORI_DB);

} // namespace
