// Duplicating an off-books entry: its lines copied into the working table under the copy's key,
// with the copy's protocol and document, the copy locked for the line editor.

#include "store/DuplicaMovimento.h"

#include "store/Archivi.h"
#include "store/ComLock.h"
#include "store/CopieLavoro.h"
#include "store/ProvaCopieLavoro.h"
#include "store/ProvaStore.h"
#include "support/DatabaseProva.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"

#include <QSqlQuery>
#include <memory>

using namespace pn;
using namespace pn::test;

namespace {

class DuplicaMov : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        host.ImpostaUtente(QStringLiteral("mario"));
        ctx.ggMenuClient = &host;
        blocchi = std::make_unique<ComLock>(ctx, messaggi);
        RiferimentiContab([&](const QString &sql) { esegui(sql); });
        // The source: off-books entry 7 with three lines.
        Registrazione r;
        r.righe = FatturaVendita();
        ScriviRegistrazione([&](const QString &sql) { esegui(sql); }, a.testata, a.righe, a.iva, r);
    }
    void TearDown() override
    {
        blocchi.reset();
        DbProva::TearDown();
    }

    int conta(const QString &tabella, const QString &dove = QStringLiteral("1 = 1"))
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabella, dove)).toInt();
    }

    CopiaDuplicato copia() const
    {
        CopiaDuplicato c;
        c.archivio = a.tipoArchivio;
        c.tipoGestione = a.tipoGestione;
        c.annoOrigine = 2026;
        c.numRegOrigine = 7;
        c.anno = 2026;
        c.numReg = 8;
        c.preDoc = QStringLiteral("B");
        c.numDoc = QStringLiteral("99");
        c.dataDoc = QDate(2026, 4, 1);
        return c;
    }

    const DescrittoreArchivio &a = *ArchivioDi(QStringLiteral("F"));
    MenuHostMemoria host;
    MessaggiScriptati messaggi;
    std::unique_ptr<ComLock> blocchi;
};

TEST_P(DuplicaMov, RigheSottoLaNuovaChiaveEBloccoAlPassoS)
{
    // Another user's edit of the source in progress, and rows left behind under the new key.
    esegui(QStringLiteral("INSERT INTO %1 (Anno, NumReg, RigReg, RigLiv, Importo) VALUES (2026, 7, 1, 1, 5), "
                          "(2026, 7, 2, 2, 6), (2026, 8, 9, 9, 1)")
               .arg(a.righeApp));
    const QStringList altrui = RigheTabella(conn, chiave, a.righeApp, Dove(7));

    QString handle;
    ASSERT_TRUE(DuplRigheDett(ctx, messaggi, *blocchi, copia(), handle))
        << messaggi.Testi().join(u'\n').toStdString();

    // Regression: the duplication emptied the source's working rows, another user's edit in progress.
    EXPECT_EQ(RigheTabella(conn, chiave, a.righeApp, Dove(7)), altrui);
    EXPECT_EQ(conta(a.righeApp, Dove(8)), 3);
    EXPECT_EQ(conta(a.righeApp, Dove(8) + QStringLiteral(" AND RigReg = 9")), 0);
    EXPECT_EQ(conta(a.righeApp,
                  Dove(8)
                      + QStringLiteral(
                          " AND PreProt IS NULL AND NumProt IS NULL AND DataProt IS NULL AND PreDoc = 'B' "
                          "AND NumDoc = '99'")),
        3);
    EXPECT_EQ(
        valore(QStringLiteral("SELECT SUM(Importo) FROM %1 WHERE %2").arg(a.righeApp, Dove(8))).toDouble(),
        valore(QStringLiteral("SELECT SUM(Importo) FROM %1 WHERE %2").arg(a.righe, Dove(7))).toDouble());
    // The source's lines are only read.
    EXPECT_EQ(conta(a.righe, Dove(7)), 3);
    EXPECT_EQ(valore(QStringLiteral("SELECT Stato FROM LockGest WHERE NumReg = 8")).toString(), u"S");
    SbloccaMov(*blocchi, handle);
    EXPECT_EQ(conta(QStringLiteral("LockGest")), 0);
}

TEST_P(DuplicaMov, CopiaFallitaRilasciaIlBlocco)
{
    // Regression: a copy that failed left the new entry's lock held.
    esegui(QStringLiteral("DROP TABLE %1").arg(a.righeApp));
    QString handle;
    EXPECT_FALSE(DuplRigheDett(ctx, messaggi, *blocchi, copia(), handle));
    EXPECT_FALSE(messaggi.Messaggi().empty());
    EXPECT_EQ(conta(QStringLiteral("LockGest")), 0);
}

TEST_P(DuplicaMov, NuovaChiaveInUsoNonCopiaNiente)
{
    esegui(QStringLiteral(
        "INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES ('%1', 2026, 8, "
        "'luigi', '1', 'C')")
               .arg(a.tipoGestione));
    QString handle;
    EXPECT_FALSE(DuplRigheDett(ctx, messaggi, *blocchi, copia(), handle));
    EXPECT_EQ(conta(a.righeApp), 0);
    SbloccaMov(*blocchi, handle);
    EXPECT_EQ(valore(QStringLiteral("SELECT Utente FROM LockGest")).toString(), u"luigi");
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Motori, DuplicaMov, PN_MOTORI_DB);
