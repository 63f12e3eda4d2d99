// A company database of the version before the document of the cash-basis ledger became unique
// by its key, brought up to date.

#include "ivacassa/ProvaDocumentiCassa.h"
#include "platform/db/AggiornaSchema.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/Schema.h"
#include "platform/util/ErroreVb.h"

using namespace pn;
using namespace pn::test;

namespace {

// Each test starts from a database taken back to version 2 and then runs the real upgrade on it.
// The helpers write documents whose keys differ only in the number, so the number alone decides
// what counts as a duplicate.
class SchemaDocumenti : public ProvaDocumentiCassa
{
protected:
    void SetUp() override
    {
        // The base class has to run first: it supplies the tables and the unique indexes that are
        // replaced below.
        ProvaDocumentiCassa::SetUp();
        // as version 2 had it: a plain index on the key
        for (const char *t : { "MovPnCassaTes", "MovPnCassaTesApp" }) {
            esegui(QStringLiteral("DROP INDEX ux_%1_1").arg(QLatin1String(t)));
            esegui(QStringLiteral(
                "CREATE INDEX ix_%1_1 ON %1 (PreDoc, NumDoc, DataDoc, GruppoPartita, MastroPartita, "
                "ContoPartita)")
                       .arg(QLatin1String(t)));
        }
        // The upgrade starts from the stored version. Without this line the database would still
        // declare itself current and the step would not run.
        esegui(QStringLiteral("UPDATE %1 SET Versione = 2").arg(Catalogo::TabellaVersione()));
    }
    // The prefix is NULL, as an old row could have it, and not the empty text that the upgraded
    // key compares.
    void vecchio(int identif, const char *numDoc, const char *tabella = "MovPnCassaTes")
    {
        esegui(
            QStringLiteral("INSERT INTO %1 (Identif, PreDoc, NumDoc, DataDoc, GruppoPartita, MastroPartita, "
                           "ContoPartita) VALUES (%2, NULL, %3, '2025-03-10', '05', '01', '001')")
                .arg(QLatin1String(tabella))
                .arg(identif)
                .arg(Tx(numDoc)));
    }
    // Returns the rows written: 1 if the copy went in, 0 if the unique key turned it away, -1 if
    // the statement never completed. The copy has an empty prefix and a lower-case number, so it
    // matches the old F1 only when the prefix has been normalised and case is ignored.
    int32_t inserisciDoppione(const char *tabella)
    {
        int32_t righe = -1;
        InUnitaDiLavoro(conn, chiave, [&] {
            righe = conn.Scrivi(chiave,
                conn.dialetto(chiave).InserisciSenzaDoppioni(QStringLiteral(
                    "INSERT INTO %1 (Identif, PreDoc, NumDoc, DataDoc, GruppoPartita, MastroPartita, "
                    "ContoPartita) VALUES (99, '', 'f1', '2025-03-10', '05', '01', '001')")
                                                                 .arg(QLatin1String(tabella))));
        });
        return righe;
    }
};

TEST_P(SchemaDocumenti, IlDocumentoDiventaUnicoPerLaSuaChiave)
{
    vecchio(1, "F1");
    vecchio(2, "F2");
    // The same key in the other table is no duplicate, because each table has its own index.
    vecchio(1, "F1", "MovPnCassaTesApp");
    ASSERT_EQ(inserisciDoppione("MovPnCassaTes"), 1); // the old schema took a second copy
    // The copy must go before the upgrade, which stops on a duplicate document.
    esegui(QStringLiteral("DELETE FROM MovPnCassaTes WHERE Identif = 99"));

    AggiornaSchema(conn, chiave);
    EXPECT_EQ(LeggiVersioneSchema(conn, chiave), Catalogo::VersioneSchema);
    // the empty prefix is now the empty text that the key compares
    EXPECT_EQ(leggi(QStringLiteral("SELECT COUNT(*) FROM MovPnCassaTes WHERE PreDoc = ''")).toInt(), 2);
    EXPECT_EQ(inserisciDoppione("MovPnCassaTes"), 0);
    EXPECT_EQ(inserisciDoppione("MovPnCassaTesApp"), 0);
    EXPECT_EQ(leggi(QStringLiteral("SELECT COUNT(*) FROM MovPnCassaTes")).toInt(), 2);
}

TEST_P(SchemaDocumenti, UnDocumentoDoppioFermaIlPassoENominaIlDocumento)
{
    vecchio(1, "F1");
    // Differs from the first only in case, which is enough to make it the same document for the
    // new key.
    vecchio(2, "f1");
    try {
        AggiornaSchema(conn, chiave);
        FAIL() << "un documento doppio non ha fermato l'aggiornamento";
    } catch (const ErroreVb &e) {
        EXPECT_EQ(e.numero, errori::ErroreDatabase);
        EXPECT_TRUE(e.descrizione.contains(QStringLiteral("il documento per cassa ")))
            << e.descrizione.toStdString();
        // The message is checked in two pieces that leave out the document number, since the two
        // copies spell it differently.
        EXPECT_TRUE(
            e.descrizione.contains(QStringLiteral(" 10/03/2025 conto 05-01-001 è presente più volte nella "
                                                  "tabella MovPnCassaTes: eliminare le copie doppie")))
            << e.descrizione.toStdString();
    }
    // The failed step leaves no trace: the version is still 2, both prefixes are still NULL
    // although the upgrade turns them into empty text, and no transaction is left open.
    EXPECT_EQ(LeggiVersioneSchema(conn, chiave), 2);
    EXPECT_EQ(leggi(QStringLiteral("SELECT COUNT(*) FROM MovPnCassaTes WHERE PreDoc IS NULL")).toInt(), 2);
    EXPECT_EQ(conn.Profondita(chiave), 0);
}

INSTANTIATE_TEST_SUITE_P(IvaCassa, SchemaDocumenti, PN_MOTORI_DB);

} // namespace
