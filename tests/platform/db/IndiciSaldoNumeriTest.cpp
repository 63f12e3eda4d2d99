// The indexes of the balance of an account (progressives by year and account) and of the next
// number over a range of years (headers by number): a company database of the version before
// them gets them when it is opened, and a file gets its planner's statistics, on both engines.

#include "platform/db/AggiornaSchema.h"
#include "platform/db/Catalogo.h"
#include "platform/db/Schema.h"
#include "support/DatabaseProva.h"
#include "support/IndiciCatalogo.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

class IndiciSaldoNumeri : public DbProva
{
protected:
    // The columns of an index of the database, in order, in lower case; empty when it is missing.
    QString colonneIndice(const QString &nome)
    {
        if (suServer())
            return valore(
                QStringLiteral("SELECT lower(regexp_replace(indexdef, '^.*\\((.*)\\)$', '\\1')) FROM "
                               "pg_indexes WHERE lower(indexname) = lower('%1')")
                    .arg(nome))
                .toString()
                .remove(u' ');
        QStringList colonne;
        QSqlQuery q = conn.Interroga(chiave, QStringLiteral("PRAGMA index_info('%1')").arg(nome));
        while (q.next())
            colonne << q.value(2).toString().toLower();
        return colonne.join(u',');
    }

    // The columns of an index of a table as colonneIndice reads them: outside the table's key the
    // server's index sorts Null first, as a file's does.
    QString colonneAttese(const char *tabella, const QStringList &colonne)
    {
        const Tabella *t = catalogo().tabella(QString::fromLatin1(tabella));
        QStringList a;
        for (const QString &c : colonne)
            a << c.toLower() + (suServer() && !t->inChiave(c) ? QStringLiteral("nullsfirst") : QString());
        return a.join(u',');
    }
};

TEST_P(IndiciSaldoNumeri, UnDatabaseDellaVersionePrimaLiRiceveAllApertura)
{
    const QStringList perConto = QStringLiteral("Anno,CoPartGruppo,CoPartMastro,CoPartConto").split(u',');
    const QStringList perNumero = QStringLiteral("NumReg,Anno").split(u',');
    const struct
    {
        QString indice;
        QStringList colonne;
    } casi[] = {
        { NomeIndiceCatalogo("PdcProg", perConto), perConto },
        { NomeIndiceCatalogo("MovPnTes", perNumero), perNumero },
        { NomeIndiceCatalogo("MovPnTesFitt", perNumero), perNumero },
        { NomeIndiceCatalogo("MovPnTesFatt", perNumero), perNumero },
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.indice.toStdString());
        EXPECT_EQ(colonneIndice(c.indice), c.colonne.join(u',').toLower());
        esegui(QStringLiteral("DROP INDEX %1").arg(c.indice));
        EXPECT_EQ(colonneIndice(c.indice), QString());
    }
    esegui(QStringLiteral("UPDATE %1 SET Versione = 4").arg(Catalogo::TabellaVersione()));

    PreparaDatabaseEsistente(conn, chiave);

    EXPECT_EQ(LeggiVersioneSchema(conn, chiave), Catalogo::VersioneSchema);
    for (const auto &c : casi) {
        SCOPED_TRACE(c.indice.toStdString());
        EXPECT_EQ(colonneIndice(c.indice), c.colonne.join(u',').toLower());
    }
}

// The posting looks for the due dates of an entry's protocol by year and protocol number: a
// database of the version before that index gets it when it is opened, and the due dates' update
// of the posting reads through it.
TEST_P(IndiciSaldoNumeri, LeScadenzeDelProtocolloHannoIlLoroIndiceAllApertura)
{
    const QStringList perProtocollo = QStringLiteral("AnnoReg,NumProt").split(u',');
    const QString indice = NomeIndiceCatalogo("Scadenze", perProtocollo);
    // Outside the key the server's index sorts Null first, as a file's does.
    const QString attese = suServer() ? QStringLiteral("annoregnullsfirst,numprotnullsfirst")
                                      : perProtocollo.join(u',').toLower();
    EXPECT_EQ(colonneIndice(indice), attese);
    esegui(QStringLiteral("DROP INDEX %1").arg(indice));
    esegui(QStringLiteral("UPDATE %1 SET Versione = 6").arg(Catalogo::TabellaVersione()));

    PreparaDatabaseEsistente(conn, chiave);

    EXPECT_EQ(LeggiVersioneSchema(conn, chiave), Catalogo::VersioneSchema);
    EXPECT_EQ(colonneIndice(indice), attese);
    if (suServer())
        return;
    QString piano;
    QSqlQuery q = conn.Interroga(chiave,
        QStringLiteral("EXPLAIN QUERY PLAN UPDATE Scadenze SET NumReg = 5 WHERE AnnoReg = 2026 AND "
                       "(PreProt IS NULL OR PreProt = '') AND NumProt = 12 AND Tipo = 'C'"));
    while (q.next())
        piano += q.value(3).toString() + u'\n';
    EXPECT_TRUE(piano.contains(indice, Qt::CaseInsensitive)) << piano.toStdString();
}

// The open items of an account read the lines by document: a database of the version before that
// index gets it on the three archives and on the scratch copy when it is opened.
TEST_P(IndiciSaldoNumeri, LePartiteHannoIlLoroIndiceAllApertura)
{
    const QStringList perDocumento
        = QStringLiteral("TipoPartita,GruppoPartita,MastroPartita,ContoPartita,PreDoc,DataDoc,NumDoc")
              .split(u',');
    QStringList perCopia = perDocumento;
    perCopia.prepend(QStringLiteral("Utente"));
    const struct
    {
        const char *tabella;
        QStringList colonne;
    } casi[] = {
        { "MovPnDett", perDocumento },
        { "MovPnDettFitt", perDocumento },
        { "MovPnDettFatt", perDocumento },
        { "MovPnDettTmp", perCopia },
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.tabella);
        EXPECT_EQ(
            colonneIndice(NomeIndiceCatalogo(c.tabella, c.colonne)), colonneAttese(c.tabella, c.colonne));
        esegui(QStringLiteral("DROP INDEX %1").arg(NomeIndiceCatalogo(c.tabella, c.colonne)));
    }
    esegui(QStringLiteral("UPDATE %1 SET Versione = 8").arg(Catalogo::TabellaVersione()));

    PreparaDatabaseEsistente(conn, chiave);

    EXPECT_EQ(LeggiVersioneSchema(conn, chiave), Catalogo::VersioneSchema);
    for (const auto &c : casi) {
        SCOPED_TRACE(c.tabella);
        EXPECT_EQ(
            colonneIndice(NomeIndiceCatalogo(c.tabella, c.colonne)), colonneAttese(c.tabella, c.colonne));
    }
}

// The command that makes a purchase's missing companions looks for a closing that names no
// purchase by the year and protocol of its line 1: a database of the version before that index
// gets it on the three archives' lines when it is opened, as a new one has it.
TEST_P(IndiciSaldoNumeri, LeRigheHannoIlLoroIndiceDiProtocolloAllApertura)
{
    const QStringList perProtocollo = QStringLiteral("Anno,NumProt,RigReg").split(u',');
    const char *const tabelle[] = { "MovPnDett", "MovPnDettFitt", "MovPnDettFatt" };
    for (const char *t : tabelle) {
        SCOPED_TRACE(t);
        EXPECT_EQ(colonneIndice(NomeIndiceCatalogo(t, perProtocollo)), colonneAttese(t, perProtocollo));
        esegui(QStringLiteral("DROP INDEX %1").arg(NomeIndiceCatalogo(t, perProtocollo)));
    }
    esegui(QStringLiteral("UPDATE %1 SET Versione = 12").arg(Catalogo::TabellaVersione()));

    PreparaDatabaseEsistente(conn, chiave);

    EXPECT_EQ(LeggiVersioneSchema(conn, chiave), Catalogo::VersioneSchema);
    for (const char *t : tabelle) {
        SCOPED_TRACE(t);
        EXPECT_EQ(colonneIndice(NomeIndiceCatalogo(t, perProtocollo)), colonneAttese(t, perProtocollo));
    }
}

// Opening a company file that passes its checks leaves the planner statistics of its tables.
TEST_P(IndiciSaldoNumeri, UnFileApertoHaLeStatisticheDelPianificatore)
{
    if (suServer())
        GTEST_SKIP() << "sul server le statistiche sono della sua manutenzione";
    esegui(QStringLiteral("INSERT INTO PdcProg (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto) "
                          "VALUES (2026, '1', '01', '02', '000100')"));
    EXPECT_EQ(
        valore(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_stat1'")).toInt(), 0);

    PreparaDatabaseEsistente(conn, chiave);

    EXPECT_GT(
        valore(QStringLiteral("SELECT count(*) FROM sqlite_stat1 WHERE lower(tbl) = 'pdcprog'")).toInt(), 0);
    // A second opening refreshes them without failing.
    EXPECT_NO_THROW(PreparaDatabaseEsistente(conn, chiave));
}

INSTANTIATE_TEST_SUITE_P(Motori, IndiciSaldoNumeri, PN_MOTORI_DB);

} // namespace
