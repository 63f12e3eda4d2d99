// A lock released while the server is stopped: the row stays behind in the books, and the
// program gives it back once the server answers again, at its next call outside a unit of work,
// or, asked for the same entry inside a unit of work, takes its place instead of refusing itself.
// On a PostgreSQL cluster of its own, stopped and started under the program.

#include "platform/db/Transazioni.h"
#include "store/ComLock.h"
#include "support/ClusterProva.h"
#include "support/DatabaseProva.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"

#include <QSqlQuery>
#include <memory>

using namespace pn;
using namespace pn::test;

namespace {

class RilascioBloccoPerso : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AvviaClusterDellaProva(cluster_);
        if (!cluster_)
            return;
        db_ = std::make_unique<DatabaseProva>(MotoreProva::Postgres);
        chiave_ = conn_.ApriDb(db_->nome());
        host_.ImpostaUtente(QStringLiteral("mario"));
        ctx_ = ContestoProva(conn_, chiave_, &host_);
        blocchi_ = std::make_unique<ComLock>(ctx_, messaggi_);
    }
    void TearDown() override
    {
        if (!cluster_)
            return;
        blocchi_.reset();
        conn_.ChiudiTutto();
        db_.reset();
        cluster_.reset();
    }

    int16_t blocca(QString &handle, const QString &stato, int32_t numReg)
    {
        bool nuovo = true;
        QString utente, gestione = QStringLiteral("C"), varie, letto;
        return blocchi_->BloccaRecord(stato, QStringLiteral("C"), 2026, numReg, nuovo, true, handle,
            QStringLiteral("la Registrazione"), utente, gestione, varie, false, QString(), 0, 0, 0, letto);
    }

    // The lock rows of entry `numReg`, read on a connection of their own.
    QStringList passi(int32_t numReg) const
    {
        DbConn altra;
        const QString k = altra.ApriDb(db_->nome());
        QStringList stati;
        {
            QSqlQuery q = altra.Interroga(k,
                QStringLiteral("SELECT Stato FROM LockGest WHERE Tipo = 'C' AND Anno = 2026 AND NumReg = %1")
                    .arg(numReg));
            while (q.next())
                stati << q.value(0).toString();
        }
        altra.ChiudiTutto();
        return stati;
    }

    // Entry 15 locked, then released with the server stopped: the row is left in the books.
    void rilascioConServerFermo()
    {
        QString handle;
        ASSERT_EQ(blocca(handle, QStringLiteral("1"), 15), esitoblocco::Fatto);
        ASSERT_TRUE(cluster_->Ferma()) << cluster_->errore().toStdString();
        blocchi_->SbloccaRecord(handle, true);
        EXPECT_TRUE(handle.isEmpty());
        ASSERT_TRUE(cluster_->Avvia()) << cluster_->errore().toStdString();
        ASSERT_EQ(passi(15), QStringList { QStringLiteral("1") });
    }

    std::unique_ptr<ClusterDellaProva> cluster_;
    std::unique_ptr<DatabaseProva> db_;
    DbConn conn_;
    QString chiave_;
    MenuHostMemoria host_;
    MessaggiScriptati messaggi_;
    Contesto ctx_;
    std::unique_ptr<ComLock> blocchi_;
};

TEST_F(RilascioBloccoPerso, SiRipeteAllaChiamataSuccessivaQuandoIlServerRisponde)
{
    rilascioConServerFermo();
    QString altro;
    ASSERT_EQ(blocca(altro, QStringLiteral("0"), 16), esitoblocco::Fatto);
    EXPECT_TRUE(passi(15).isEmpty());
    EXPECT_EQ(passi(16), QStringList { QStringLiteral("0") });
    blocchi_->SbloccaRecord(altro, true);
    EXPECT_TRUE(passi(16).isEmpty());
    EXPECT_TRUE(messaggi_.Messaggi().empty());
}

// Regression: the delete of an entry given up while the server was lost asks its lock inside its
// own unit of work, where the pending release cannot run first; the program's own row refused it
// as "in uso", and the entry stayed in the books.
TEST_F(RilascioBloccoPerso, UnNuovoBloccoDellaStessaRegistrazioneInUnaTransazionePrendeIlPosto)
{
    rilascioConServerFermo();
    QString handle;
    {
        Transazione t(conn_, chiave_);
        ASSERT_EQ(blocca(handle, QStringLiteral("6"), 15), esitoblocco::Fatto);
        t.conferma();
    }
    EXPECT_TRUE(messaggi_.Messaggi().empty());
    EXPECT_EQ(passi(15), QStringList { QStringLiteral("6") });
    blocchi_->SbloccaRecord(handle, true);
    EXPECT_TRUE(passi(15).isEmpty());
}

// Undone with the caller's unit of work, the row is back and the handle that asked gives it back.
TEST_F(RilascioBloccoPerso, AnnullataLaTransazioneIlBloccoRipresoSiRilasciaComeOgniAltro)
{
    rilascioConServerFermo();
    QString handle;
    {
        Transazione t(conn_, chiave_);
        ASSERT_EQ(blocca(handle, QStringLiteral("6"), 15), esitoblocco::Fatto);
    }
    EXPECT_EQ(passi(15), QStringList { QStringLiteral("1") });
    blocchi_->RileggiPasso(handle);
    blocchi_->SbloccaRecord(handle, true);
    EXPECT_TRUE(passi(15).isEmpty());
}

} // namespace
