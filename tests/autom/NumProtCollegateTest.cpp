// Protocol numbers of companion registrations: the counter chosen by register and side, the
// write-back, a missing numerator or VAT summary, the off-books archive, and a protocol date
// earlier than the numerator's.

#include "autom/NumProtCollegate.h"

#include "ProvaCollegate.h"
#include "platform/db/Transazioni.h"

#include <tuple>

using namespace pn;
using namespace pn::test;

namespace {

// Numerators of the purchase and receipts registers, and of a register kind without a counter of
// its own, beside the company's sales one.
void AltriRegistri(AziendaCollegate &a)
{
    a.esegui(QStringLiteral(
        "INSERT INTO LibriIva (Anno, TipoReg, Pref, NumDoc, DataUltDoc, NumDocNC, DataUltDocNC, Attivita) "
        "VALUES "
        "(2026, 'A', 'A', 10, '2026-03-01', 3, '2026-03-01', 'A1'), (2026, 'C', 'C', 70, '2026-03-01', 1, "
        "'2026-03-01', 'A1'), (2026, 'X', 'V', 5, '2026-03-01', 5, '2026-03-01', 'A1')"));
}

class Numeratore : public ::testing::TestWithParam<MotoreProva>, public AziendaCollegate
{
protected:
    void SetUp() override
    {
        if (!Apri(GetParam()))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
        AltriRegistri(*this);
    }
    void TearDown() override { Chiudi(); }

    // One call in a unit of work that is committed, as the companion's would be.
    bool Numera(const char *tipoReg, const char *pref, const char *segno, QDate dataProt, int32_t &num,
        QString &motivo, const char *archivio = "N")
    {
        Transazione t(conn, chiave);
        const bool ok
            = LeggiNumProt(ctx, messaggi, QString::fromLatin1(archivio), num, QString::fromLatin1(tipoReg),
                QString::fromLatin1(pref), QDate(2026, 3, 10), dataProt, QString::fromLatin1(segno), motivo);
        t.conferma();
        return ok;
    }
    QString Contatori(const char *tipoReg)
    {
        return valore(
            QStringLiteral("SELECT CAST(NumDoc AS VARCHAR(10)) || '/' || CAST(DataUltDoc AS VARCHAR(10)) "
                           "|| ' ' || CAST(NumDocNC AS VARCHAR(10)) || '/' || CAST(DataUltDocNC AS "
                           "VARCHAR(10)) FROM LibriIva WHERE TipoReg = '%1'")
                .arg(QString::fromLatin1(tipoReg)))
            .toString();
    }
};

struct CasoContatore
{
    const char *nome;
    const char *numNcSepar; // "Ditta.NumNcSepar"
    const char *tipoReg, *pref, *segno;
    int32_t numero;
    const char *contatori; // NumDoc/DataUltDoc NumDocNC/DataUltDocNC afterwards
};

class SceltaContatore : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoContatore>>,
                        public AziendaCollegate
{
protected:
    void SetUp() override
    {
        if (!Apri(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
        AltriRegistri(*this);
    }
    void TearDown() override { Chiudi(); }
};

TEST_P(SceltaContatore, NumeroEContatoreScritto)
{
    const CasoContatore &c = std::get<1>(GetParam());
    host.ImpostaParametro(QStringLiteral("Ditta.NumNcSepar"), QString::fromLatin1(c.numNcSepar));
    int32_t num = -1;
    QString motivo;
    bool ok = false;
    {
        Transazione t(conn, chiave);
        ok = LeggiNumProt(ctx, messaggi, QStringLiteral("N"), num, QString::fromLatin1(c.tipoReg),
            QString::fromLatin1(c.pref), QDate(2026, 3, 10), QDate(2026, 3, 10), QString::fromLatin1(c.segno),
            motivo);
        t.conferma();
    }
    EXPECT_TRUE(ok) << motivo.toStdString();
    EXPECT_EQ(num, c.numero);
    EXPECT_EQ(
        valore(QStringLiteral("SELECT CAST(NumDoc AS VARCHAR(10)) || '/' || CAST(DataUltDoc AS VARCHAR(10)) "
                              "|| ' ' || CAST(NumDocNC AS VARCHAR(10)) || '/' || CAST(DataUltDocNC AS "
                              "VARCHAR(10)) FROM LibriIva WHERE TipoReg = '%1' AND Pref = '%2'")
                   .arg(QString::fromLatin1(c.tipoReg), QString::fromLatin1(c.pref)))
            .toString(),
        QString::fromLatin1(c.contatori));
}

INSTANTIATE_TEST_SUITE_P(Casi, SceltaContatore,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::Values(CasoContatore { "UnicoContatoreNotaCredito", "N", "V", "V", "A", 42,
                              "42/2026-03-10 5/2026-02-01" },
            CasoContatore { "VenditeFattura", "S", "V", "V", "D", 42, "42/2026-03-10 5/2026-02-01" },
            CasoContatore { "VenditeNotaCredito", "S", "V", "V", "A", 6, "41/2026-03-01 6/2026-03-10" },
            CasoContatore { "AcquistiFattura", "S", "A", "A", "A", 11, "11/2026-03-10 3/2026-03-01" },
            CasoContatore { "AcquistiNotaCredito", "S", "A", "A", "D", 4, "10/2026-03-01 4/2026-03-10" },
            CasoContatore { "Corrispettivi", "S", "C", "C", "A", 71, "71/2026-03-10 1/2026-03-01" },
            CasoContatore { "RegistroSenzaContatore", "S", "X", "V", "D", 0, "5/2026-03-01 5/2026-03-01" })),
    [](const ::testing::TestParamInfo<std::tuple<MotoreProva, CasoContatore>> &info) {
        return std::string(std::get<1>(info.param).nome) + "_" + NomeCaso(std::get<0>(info.param));
    });

// A protocol date before the numerator's takes the next number all the same and moves the counter
// on, which keeps its later date: the next call gets the number after, never the same again.
TEST_P(Numeratore, DataProtocolloPrecedenteProssimoNumeroEDataTenuta)
{
    int32_t num = -1;
    QString motivo;
    EXPECT_TRUE(Numera("V", "V", "D", QDate(2026, 2, 27), num, motivo)) << motivo.toStdString();
    EXPECT_EQ(num, 42);
    EXPECT_EQ(Contatori("V"), QStringLiteral("42/2026-03-01 5/2026-02-01"));
    EXPECT_TRUE(Numera("V", "V", "D", QDate(2026, 2, 20), num, motivo));
    EXPECT_EQ(num, 43);
    EXPECT_EQ(Contatori("V"), QStringLiteral("43/2026-03-01 5/2026-02-01"));
    // A later date moves the counter's date on.
    EXPECT_TRUE(Numera("V", "V", "D", QDate(2026, 3, 5), num, motivo));
    EXPECT_EQ(num, 44);
    EXPECT_EQ(Contatori("V"), QStringLiteral("44/2026-03-05 5/2026-02-01"));
}

TEST_P(Numeratore, SenzaDataProtocolloIlContatoreAvanzaETieneLaSuaData)
{
    int32_t num = -1;
    QString motivo;
    EXPECT_TRUE(Numera("V", "V", "D", QDate(100, 1, 1), num, motivo)) << motivo.toStdString();
    EXPECT_EQ(num, 42);
    EXPECT_EQ(Contatori("V"), QStringLiteral("42/2026-03-01 5/2026-02-01"));
}

TEST_P(Numeratore, ArchivioFuoriContabilitaCalcolaSenzaScrivere)
{
    int32_t num = -1;
    QString motivo;
    EXPECT_TRUE(Numera("V", "V", "D", QDate(2026, 3, 10), num, motivo, "F"));
    EXPECT_EQ(num, 42);
    EXPECT_EQ(Contatori("V"), QStringLiteral("41/2026-03-01 5/2026-02-01"));
}

TEST_P(Numeratore, NumeratoreMancanteApreLaNumerazione)
{
    int32_t num = -1;
    QString motivo;
    {
        Transazione t(conn, chiave);
        EXPECT_FALSE(LeggiNumProt(ctx, messaggi, QStringLiteral("N"), num, QStringLiteral("V"),
            QStringLiteral("Z"), QDate(2026, 3, 10), QDate(2026, 3, 10), QStringLiteral("D"), motivo));
        // The new row stands inside the caller's unit of work until the caller rolls back.
        EXPECT_EQ(Conta(QStringLiteral("LibriIva"), QStringLiteral("Pref = 'Z' AND NumDoc = 1")), 1);
    }
    EXPECT_EQ(num, 1);
    EXPECT_EQ(motivo, QStringLiteral("Manca codice attività - Verificare Libri Iva"));
    EXPECT_EQ(ctx.gsLanciaKeyPrim, QStringLiteral("CogeLin"));
    EXPECT_EQ(ctx.gsLanciaKeySec, QStringLiteral("PrNu"));
    EXPECT_EQ(host.UltimaChiamata(QStringLiteral("LanciaComando")),
        QVariantList({ QStringLiteral("Tutti"), QStringLiteral("SelezioneDaFile") }));
    EXPECT_EQ(Conta(QStringLiteral("LibriIva"), QStringLiteral("Pref = 'Z'")), 0);
}

TEST_P(Numeratore, RiepilogoIvaMancanteApreIlProgramma)
{
    esegui(QStringLiteral("DELETE FROM IvaRiep"));
    int32_t num = -1;
    QString motivo;
    EXPECT_FALSE(Numera("V", "V", "D", QDate(2026, 3, 10), num, motivo));
    EXPECT_EQ(num, 42);
    EXPECT_EQ(ctx.gsLanciaKeyPrim, QStringLiteral("CogeGIva"));
    EXPECT_EQ(ctx.gsLanciaKeySec, QStringLiteral("DGIv"));
}

// The companion draws through the header's numerator: a numerator held by another user is retried
// four times without a word, then the operator is asked; "&No" gives up with nothing written.
TEST_P(Numeratore, NumeratoreInUsoRitentaInSilenzioPoiChiede)
{
    if (GetParam() != MotoreProva::Postgres)
        GTEST_SKIP() << "su un file la transazione della registrazione tiene già tutto il database";
    conn.Interroga(chiave, QStringLiteral("SET lock_timeout = 50"));
    DbConn altro;
    const QString k = altro.ApriDb(nomeDb());
    altro.IniziaTrans(k);
    altro.EseguiSql(
        k, QStringLiteral("UPDATE LibriIva SET NumDoc = 42, DataUltDoc = '2026-03-11' WHERE TipoReg = 'V'"));

    int32_t num = -1;
    QString motivo;
    messaggi.Rispondi(2);
    EXPECT_FALSE(Numera("V", "V", "D", QDate(2026, 3, 10), num, motivo));
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Tabella numeratore in uso: riprovo?"));
    EXPECT_EQ(num, 0);

    // The other user saves while the question waits: the draw reads again, past that number.
    messaggi.Rispondi(1, [&] { altro.ConfermaTrans(k); });
    EXPECT_TRUE(Numera("V", "V", "D", QDate(2026, 3, 10), num, motivo)) << motivo.toStdString();
    EXPECT_EQ(messaggi.Messaggi().size(), 2u);
    EXPECT_EQ(num, 43);
    EXPECT_EQ(Contatori("V"), QStringLiteral("43/2026-03-11 5/2026-02-01"));
    altro.ChiudiTutto();
}

INSTANTIATE_TEST_SUITE_P(Motori, Numeratore, PN_MOTORI_DB);

} // namespace
