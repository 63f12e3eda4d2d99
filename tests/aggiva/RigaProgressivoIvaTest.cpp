// The one mover of the VAT progressives: the row a key finds, and a row another user adds while
// this one is being moved.

#include "aggiva/RigaProgressivoIva.h"
#include "store/ProvaStore.h"
#include "aggiva/ProvaAggIva.h"
#include "support/DatabaseProva.h"

using namespace pn;
using namespace pn::test;

namespace {

class RigaProgressivoIvaDb : public DbProvaCaso, public ::testing::TestWithParam<MotoreProva>
{
protected:
    void SetUp() override
    {
        if (!Apri(GetParam()))
            GTEST_SKIP() << "nessun server di prova";
    }
    void TearDown() override { Chiudi(); }

    QString imponibile(const char *pref)
    {
        return Valore(conn, chiave, QStringLiteral("IvaProg"), QStringLiteral("Imponibile"),
            QStringLiteral("Anno = 2025 AND Iva = '22' AND TipoReg = 'V' AND Pref = '%1' AND Periodo = 5")
                .arg(QLatin1String(pref)));
    }
};

// A row of another case, a blank prefix and an empty one are all the same row.
TEST_P(RigaProgressivoIvaDb, LaChiaveTrovaLaRigaComeLaTabellaLaConfronta)
{
    esegui(QStringLiteral("INSERT INTO IvaProg (Anno, Iva, TipoReg, Pref, Periodo, Imponibile) VALUES (2025, "
                          "'22', 'V', '', 5, 10)"));
    for (const char *pref : { "", "  " }) {
        InUnitaDiLavoro(conn, chiave, [&] {
            RigaProgressivoIva riga(ctx, QStringLiteral("IvaProg"),
                ChiaveIvaProg(2025, QStringLiteral("22"), QStringLiteral("v"), QString::fromLatin1(pref), 5),
                { QStringLiteral("Imponibile") });
            EXPECT_TRUE(riga.Esiste()) << pref;
            riga.Muovi("Imponibile", *Valuta::daTesto(QStringLiteral("100,005")));
            riga.Scrivi();
        });
    }
    EXPECT_EQ(ContaRighe(conn, chiave, QStringLiteral("IvaProg"), QStringLiteral("1 = 1")), 1);
    EXPECT_EQ(imponibile(""), QStringLiteral("210.02"));
}

// The row missing when read and added by another user before the write: the moves go onto it.
TEST_P(RigaProgressivoIvaDb, RigaAggiuntaNelFrattempoDaUnAltroUtente)
{
    InUnitaDiLavoro(conn, chiave, [&] {
        RigaProgressivoIva riga(ctx, QStringLiteral("IvaProg"),
            ChiaveIvaProg(2025, QStringLiteral("22"), QStringLiteral("V"), QStringLiteral("P"), 5),
            { QStringLiteral("Imponibile"), QStringLiteral("Imposta") });
        ASSERT_FALSE(riga.Esiste());
        esegui(QStringLiteral("INSERT INTO IvaProg (Anno, Iva, TipoReg, Pref, Periodo, Imponibile, Imposta) "
                              "VALUES (2025, '22', 'V', 'P', 5, 10, 2.2)"));
        riga.Muovi("Imponibile", *Valuta::daTesto(QStringLiteral("100")));
        riga.Muovi("Imposta", *Valuta::daTesto(QStringLiteral("22")));
        riga.Scrivi();
    });
    EXPECT_EQ(ContaRighe(conn, chiave, QStringLiteral("IvaProg"), QStringLiteral("1 = 1")), 1);
    EXPECT_EQ(imponibile("P"), QStringLiteral("110"));
    EXPECT_EQ(Valore(conn, chiave, QStringLiteral("IvaProg"), QStringLiteral("Imposta"),
                  QStringLiteral("Pref = 'P'")),
        QStringLiteral("24.2"));
}

INSTANTIATE_TEST_SUITE_P(Motori, RigaProgressivoIvaDb,
    ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
    [](const auto &info) { return std::string(info.param == MotoreProva::Sqlite ? "Sqlite" : "Postgres"); });

} // namespace
