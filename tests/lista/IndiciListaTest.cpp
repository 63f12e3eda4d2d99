// The indexes the entry list reads by: a company database of the version before them gets them
// from its upgrade, on both engines.

#include "platform/db/AggiornaSchema.h"
#include "platform/db/Catalogo.h"
#include "platform/db/Schema.h"
#include "support/DatabaseProva.h"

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

INSTANTIATE_TEST_SUITE_P(Motori, IndiciLista, PN_MOTORI_DB);

} // namespace
