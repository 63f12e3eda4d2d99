// The small writes the header and the line editors make on an entry, on both engines.

#include "store/ScrittureMovimento.h"
#include "ProvaStore.h"
#include "platform/db/Transazioni.h"
#include "platform/util/ErroreVb.h"
#include "support/DatabaseProva.h"

#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

class ScrittureMovimento : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        // These tests run the routine itself, as its callers run it inside a unit of work that holds the
        // entry; the callers' own tests check the lock.
        conn.RichiediTenuta(false);
        esegui(QStringLiteral(
            "INSERT INTO MovPnTes (Anno, NumReg, IvaPerCassa) VALUES (2026, 5, 'S'), (2026, 6, "
            "'S'), (2025, 5, 'S')"));
    }
    QString flag(int anno, int numReg)
    {
        return valore(QStringLiteral("SELECT IvaPerCassa FROM MovPnTes WHERE Anno = %1 AND NumReg = %2")
                          .arg(anno)
                          .arg(numReg))
            .toString();
    }
};

TEST_P(ScrittureMovimento, TogliIvaPerCassaSoloAllaRegistrazione)
{
    TogliIvaPerCassa(ctx, QStringLiteral("MovPnTes"), 2026, 5);
    EXPECT_EQ(flag(2026, 5), QStringLiteral("N"));
    EXPECT_EQ(flag(2026, 6), QStringLiteral("S"));
    EXPECT_EQ(flag(2025, 5), QStringLiteral("S"));
}

// The write is a savepoint of the caller's unit of work: the caller's rollback undoes it.
TEST_P(ScrittureMovimento, DentroUnaTransazioneCheSiAnnullaNonRestaNulla)
{
    {
        Transazione t(conn, chiave);
        TogliIvaPerCassa(ctx, QStringLiteral("MovPnTes"), 2026, 5);
    }
    EXPECT_EQ(flag(2026, 5), QStringLiteral("S"));
}

TEST_P(ScrittureMovimento, UnaTabellaFuoriCatalogoNonScriveNulla)
{
    EXPECT_THROW(
        TogliIvaPerCassa(ctx, QStringLiteral("MovPnTes SET IvaPerCassa = 'X' --"), 2026, 5), ErroreVb);
    EXPECT_THROW(RipristinaImportiRiga(ctx, QStringLiteral("Nessuna"), 2026, 5, 1, {}), ErroreVb);
    EXPECT_EQ(flag(2026, 5), QStringLiteral("S"));
    EXPECT_EQ(conn.Profondita(chiave), 0);
}

// The line split for non-deductible VAT gets back the amounts it had, to the fourth decimal; the
// other lines keep theirs.
TEST_P(ScrittureMovimento, RipristinaGliImportiDellaRiga)
{
    esegui(QStringLiteral("INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, CopiaTaglia, ImportoMon, "
                          "ImpostaMon, Importo, "
                          "Imposta, ImpostaIndetrMon, ImpostaIndetr) VALUES (2026, 5, 1, 3, 0, 50, 11, 50, "
                          "11, 11, 11), (2026, 5, "
                          "2, 4, 0, 50, 11, 50, 11, 0, 0)"));
    RipristinaImportiRiga(ctx, QStringLiteral("MovPnDettApp"), 2026, 5, 3,
        { Eur("1234.5678"), Eur("271.6049"), Eur("-0.0001"), Eur("0"), Eur("135.8025"),
            Eur("99999999.9999") });
    const auto importi = [&](int rigLiv) {
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral(
                "SELECT ImportoMon, ImpostaMon, Importo, Imposta, ImpostaIndetrMon, ImpostaIndetr FROM "
                "MovPnDettApp WHERE Anno = 2026 AND NumReg = 5 AND RigLiv = %1")
                .arg(rigLiv));
        std::vector<std::optional<Valuta>> v;
        if (q.next())
            for (int i = 0; i < 6; ++i)
                v.push_back(importoLetto(q.value(i)));
        return v;
    };
    const std::vector<std::optional<Valuta>> attesi { Eur("1234.5678"), Eur("271.6049"), Eur("-0.0001"),
        Eur("0"), Eur("135.8025"), Eur("99999999.9999") };
    EXPECT_EQ(importi(3), attesi);
    const std::vector<std::optional<Valuta>> intatti { Eur("50"), Eur("11"), Eur("50"), Eur("11"), Eur("0"),
        Eur("0") };
    EXPECT_EQ(importi(4), intatti);
}

INSTANTIATE_TEST_SUITE_P(Motori, ScrittureMovimento, PN_MOTORI_DB);

} // namespace
