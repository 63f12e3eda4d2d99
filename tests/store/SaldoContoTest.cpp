// The balance of an account in a year from its progressives, on both engines.

#include "store/LettureConto.h"
#include "support/DatabaseProva.h"

#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

class SaldoDelConto : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        ctx = ContestoProva(conn, chiave);
        // 01-02-000100 posted as a general account and as a customer in 2026, and in 2025 too;
        // 01-02-000101 only with Null amounts; 01-02-00010 a shorter code sharing its start.
        for (const char *riga :
            { "2026, '1', '01', '02', '000100', 100, 50.5, 20",
                "2026, '3', '01', '02', '000100', NULL, 10, 0.25", "2025, '1', '01', '02', '000100', 7, 0, 0",
                "2026, '1', '01', '02', '000101', NULL, NULL, NULL",
                "2026, '2', '01', '02', '00010', 3, 0, 0", "2026, '1', '01', '03', '000100', 9, 0, 0" })
            esegui(QStringLiteral(
                "INSERT INTO PdcProg (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, "
                "SaldoIniziale, ProgrDare, ProgrAvere) VALUES (%1)")
                       .arg(QString::fromLatin1(riga)));
    }

    Contesto ctx;
};

TEST_P(SaldoDelConto, OgniTipoDellAnnoSenzaGliAltriConti)
{
    const struct
    {
        const char *nome;
        int16_t anno;
        const char *conto;
        const char *saldo; // nullptr: no progressive in the year
    } casi[] = {
        { "due tipi sommati", 2026, "01-02-000100", "140,25" },
        { "il codice senza trattini", 2026, "0102000100", "140,25" },
        { "l'altro anno", 2025, "01-02-000100", "7" },
        { "importi nulli come zero", 2026, "01-02-000101", "0" },
        { "un codice più corto è un altro conto", 2026, "01-02-00010", "3" },
        { "nessun progressivo nell'anno", 2024, "01-02-000100", nullptr },
        { "conto sconosciuto", 2026, "01-02-999999", nullptr },
        { "un apice nel codice", 2026, "01-02-0'0100", nullptr },
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        const std::optional<Valuta> saldo = SaldoConto(ctx, c.anno, QString::fromLatin1(c.conto));
        if (!c.saldo) {
            EXPECT_FALSE(saldo.has_value());
            continue;
        }
        ASSERT_TRUE(saldo.has_value());
        EXPECT_EQ(*saldo, Valuta::daTesto(QString::fromLatin1(c.saldo)));
    }
}

// A table without progressives answers nothing rather than failing.
TEST_P(SaldoDelConto, TabellaVuota)
{
    esegui(QStringLiteral("DELETE FROM PdcProg"));
    EXPECT_FALSE(SaldoConto(ctx, 2026, QStringLiteral("01-02-000100")).has_value());
}

INSTANTIATE_TEST_SUITE_P(Motori, SaldoDelConto, PN_MOTORI_DB);

} // namespace
