// A write that returns rows (an INSERT … RETURNING), on both engines: the row it wrote comes
// back with what the statement drew itself, a duplicate passed over gives none and leaves the unit
// of work going, and the write is refused outside a unit of work like any other.

#include "platform/db/Dialetto.h"
#include "platform/db/ErroriDb.h"
#include "platform/util/ErroreVb.h"
#include "support/DatabaseProva.h"

using namespace pn;
using namespace pn::test;

namespace {

class ScritturaRestituita : public DbProva
{
protected:
    // The next year drawn by the write itself, its type of accounts bound.
    QString inserisci() const
    {
        return conn.dialetto(chiave).InserisciSenzaDoppioni(
                   QStringLiteral("INSERT INTO TabEseCoge (Anno, TipoContabilita) VALUES ((SELECT "
                                  "COALESCE(MAX(Anno), 2020) + 1 FROM TabEseCoge), ?)"))
            + QStringLiteral(" RETURNING Anno, TipoContabilita");
    }
};

TEST_P(ScritturaRestituita, RestituisceLaRigaScrittaConIlNumeroTratto)
{
    QList<QVariantList> scritte;
    InUnitaDiLavoro(conn, chiave, [&] {
        scritte << conn.ScriviRestituendo(chiave, inserisci(), { QStringLiteral("L'\"O") });
        scritte << conn.ScriviRestituendo(chiave, inserisci(), { QStringLiteral("S") });
        EXPECT_EQ(conn.DatabaseDao(chiave).RecordsAffected(), 1);
    });
    ASSERT_EQ(scritte.size(), 2);
    EXPECT_EQ(scritte[0].value(0).toInt(), 2021);
    EXPECT_EQ(scritte[0].value(1).toString(), QStringLiteral("L'\"O"));
    EXPECT_EQ(scritte[1].value(0).toInt(), 2022);
    EXPECT_EQ(valore(QStringLiteral("SELECT TipoContabilita FROM TabEseCoge WHERE Anno = 2022")).toString(),
        QStringLiteral("S"));
}

TEST_P(ScritturaRestituita, UnDoppioneSaltatoNonRestituisceNullaELUnitaProsegue)
{
    esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno, TipoContabilita) VALUES (2021, 'A')"));
    const QString doppione = conn.dialetto(chiave).InserisciSenzaDoppioni(QStringLiteral(
                                 "INSERT INTO TabEseCoge (Anno, TipoContabilita) VALUES (?, ?)"))
        + QStringLiteral(" RETURNING Anno");
    InUnitaDiLavoro(conn, chiave, [&] {
        EXPECT_TRUE(conn.ScriviRestituendo(chiave, doppione, { 2021, QStringLiteral("B") }).isEmpty());
        EXPECT_EQ(conn.DatabaseDao(chiave).RecordsAffected(), 0);
        // the unit of work is not spoilt: the next write and the commit go through
        EXPECT_EQ(conn.ScriviRestituendo(chiave, inserisci(), { QStringLiteral("C") }).size(), 1);
    });
    EXPECT_EQ(valore(QStringLiteral("SELECT TipoContabilita FROM TabEseCoge WHERE Anno = 2021")).toString(),
        QStringLiteral("A"));
    EXPECT_EQ(valore(QStringLiteral("SELECT TipoContabilita FROM TabEseCoge WHERE Anno = 2022")).toString(),
        QStringLiteral("C"));
}

TEST_P(ScritturaRestituita, FuoriDaUnUnitaDiLavoroERifiutata)
{
    conn.RichiediUnitaDiLavoro(true);
    try {
        conn.ScriviRestituendo(chiave, inserisci(), { QStringLiteral("A") });
        FAIL() << "scrittura accettata fuori da un'unità di lavoro";
    } catch (const ErroreVb &e) {
        EXPECT_EQ(e.numero, errori::OperazioneNonValida);
    }
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM TabEseCoge")).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, ScritturaRestituita, PN_MOTORI_DB);

} // namespace
