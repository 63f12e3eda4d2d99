// The indexes the entry list reads by: a company database of the version before them gets them
// from its upgrade, on both engines.

#include "platform/db/AggiornaSchema.h"
#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/db/Schema.h"
#include "support/DatabaseProva.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

class IndiciLista : public DbProva
{
protected:
    int indici(const QString &tabella)
    {
        const QString t = tabella.toLower();
        return valore(suServer()
                ? QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE lower(tablename) = '%1' AND "
                                 "lower(indexname) LIKE 'ix_%1_%%'")
                      .arg(t)
                : QStringLiteral(
                    "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND lower(tbl_name) = "
                    "'%1' AND lower(name) LIKE 'ix_%1_%%'")
                      .arg(t))
            .toInt();
    }
};

TEST_P(IndiciLista, UnDatabaseSenzaGliIndiciLiRiceveDallAggiornamento)
{
    const std::vector<const char *> tabelle { "MovPnTes", "MovPnTesFitt", "MovPnTesFatt", "MovPnDett",
        "MovPnDettFitt", "MovPnDettFatt" };
    for (const char *nome : tabelle) {
        const Tabella *t = catalogo().tabella(QString::fromLatin1(nome));
        ASSERT_FALSE(t->indici.empty()) << nome;
        EXPECT_EQ(indici(t->nome), static_cast<int>(t->indici.size())) << nome;
        for (size_t i = 1; i <= t->indici.size(); ++i)
            esegui(QStringLiteral("DROP INDEX ix_%1_%2").arg(t->nome).arg(i));
        EXPECT_EQ(indici(t->nome), 0) << nome;
    }
    esegui(QStringLiteral("UPDATE %1 SET Versione = 3").arg(Catalogo::TabellaVersione()));
    AggiornaSchema(conn, chiave);
    EXPECT_EQ(LeggiVersioneSchema(conn, chiave), Catalogo::VersioneSchema);
    for (const char *nome : tabelle) {
        const Tabella *t = catalogo().tabella(QString::fromLatin1(nome));
        EXPECT_EQ(indici(t->nome), static_cast<int>(t->indici.size())) << nome;
    }
}

// The list sorts Null first ascending on every engine: the server's indexes of an older database,
// which sorted it last, are made again in that order when the database is opened, so that they
// serve the list's order in both directions.
TEST_P(IndiciLista, GliIndiciDelServerOrdinanoINulliPrimaDopoLAggiornamento)
{
    const Tabella *t = catalogo().tabella(QStringLiteral("MovPnTes"));
    for (size_t i = 1; i <= t->indici.size(); ++i) {
        esegui(QStringLiteral("DROP INDEX ix_%1_%2").arg(t->nome).arg(i));
        esegui(QStringLiteral("CREATE INDEX ix_%1_%2 ON %1 (%3)")
                   .arg(t->nome)
                   .arg(i)
                   .arg(t->indici[i - 1].join(QStringLiteral(", "))));
    }
    esegui(QStringLiteral("UPDATE %1 SET Versione = 4").arg(Catalogo::TabellaVersione()));
    AggiornaSchema(conn, chiave);
    EXPECT_EQ(LeggiVersioneSchema(conn, chiave), Catalogo::VersioneSchema);
    EXPECT_EQ(indici(t->nome), static_cast<int>(t->indici.size()));
    if (!suServer())
        return;
    const QString definizione = valore(QStringLiteral("SELECT indexdef FROM pg_indexes WHERE "
                                                      "lower(indexname) = 'ix_movpntes_2'"))
                                    .toString();
    EXPECT_TRUE(definizione.contains(QStringLiteral("datareg NULLS FIRST"), Qt::CaseInsensitive))
        << definizione.toStdString();
    // Every page of the list's order can then be read on the index, with no sort (the planner is
    // told to avoid one, so that the few rows of the test do not make a sort the cheaper plan).
    conn.IniziaTrans(chiave);
    conn.EseguiSql(chiave, QStringLiteral("SET LOCAL enable_sort = off"));
    QString piano;
    {
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral("EXPLAIN SELECT * FROM MovPnTes WHERE Anno >= 2016 AND Anno <= 2025 ORDER BY "
                           "DataReg DESC NULLS LAST, NumReg DESC, Anno DESC LIMIT 100"));
        while (q.next())
            piano += q.value(0).toString() + u'\n';
    }
    conn.AnnullaTrans(chiave);
    EXPECT_FALSE(piano.contains(QStringLiteral("Sort"))) << piano.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Motori, IndiciLista, PN_MOTORI_DB);

} // namespace
