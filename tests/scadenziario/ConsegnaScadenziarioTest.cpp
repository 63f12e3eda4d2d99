// The header hands a shown entry to the due-date schedule and takes it back, on the real windows
// over the demo company: the entry's lock, the refusals, a schedule that fails to load, and the
// return to a new entry with the date and causal of the last one.

#include "header/BancoTestata.h"
#include "scadenziario/frmPNScadenze.h"
#include "support/DatabaseProva.h"

#include <QApplication>
#include <QLineEdit>

using namespace pn;
using namespace pn::test;

namespace {

// Each test starts from the real header window, shown and in view mode on registration 2 of the
// fixture's year. It then presses "Scadenziario" and judges the result by three things: the rows
// in LockGest, `dettaglio.oiInDett` (2 while the schedule is open, -1 otherwise) and whether the
// header is enabled.
class ConsegnaScadenziario : public ::testing::TestWithParam<MotoreProva>
{
protected:
    void SetUp() override
    {
        // Checked before anything is built, so a skipped test leaves `banco` null; TearDown still
        // runs then and copes with it.
        if (GetParam() == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
        banco = std::make_unique<BancoTestata>(GetParam());
        f = &banco->Finestra();
        f->Carica();
        // A fatal failure in SetUp keeps the test body from running on a header that did not load.
        ASSERT_EQ(f->oiLoadOk, 1);
        f->show();
        f->txt(20)->setText(QString::number(banco->anno));
        f->txt(10)->setText(QStringLiteral("2"));
        f->ButtonComando(QStringLiteral("Ricerca"));
        ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Visualizza);
        banco->LasciaScattare();
    }
    void TearDown() override
    {
        // `f` points into the window that `banco` owns, so it is cleared before its owner goes.
        f = nullptr;
        banco.reset();
    }

    // Counts the lock rows of registration 2, of one state if `stato` is given, else of whatever
    // state. A query without a row gives -1, so a failed read can't pass for "no locks".
    int blocchi(const char *stato = nullptr)
    {
        QString sql
            = QStringLiteral("SELECT COUNT(*) FROM LockGest WHERE Anno = %1 AND NumReg = 2").arg(banco->anno);
        if (stato)
            sql += QStringLiteral(" AND Stato = '%1'").arg(QLatin1String(stato));
        QSqlQuery q = banco->conn.Interroga(banco->chiave, sql);
        return q.next() ? q.value(0).toInt() : -1;
    }

    std::unique_ptr<BancoTestata> banco;
    frmPNTest *f = nullptr;
};

TEST_P(ConsegnaScadenziario, AperturaEChiusuraPrendonoERilascianoIlBlocco)
{
    f->ButtonComando(QStringLiteral("Scadenziario"));
    ASSERT_TRUE(f->scadenziario.mfrmScadenze);
    // `s` is read again after "Chiudi", so the window object has to outlive its own unload.
    frmPNScadenze &s = *f->scadenziario.mfrmScadenze;
    EXPECT_TRUE(s.Caricata());
    EXPECT_EQ(s.osNumReg, QStringLiteral("2"));
    EXPECT_EQ(f->dettaglio.oiInDett, 2);
    EXPECT_FALSE(f->isEnabled());
    EXPECT_EQ(blocchi("S"), 1);

    s.ButtonComando(QStringLiteral("Chiudi"));
    EXPECT_FALSE(s.Caricata());
    // Asked without a state: closing must leave no lock row at all, not just none in state "S".
    EXPECT_EQ(blocchi(), 0);
    EXPECT_EQ(f->dettaglio.oiInDett, -1);
    EXPECT_TRUE(f->isEnabled());

    // Open again: a fresh window, the lock taken again.
    f->ButtonComando(QStringLiteral("Scadenziario"));
    EXPECT_EQ(blocchi("S"), 1);
    f->scadenziario.mfrmScadenze->ButtonComando(QStringLiteral("Chiudi"));
    EXPECT_EQ(blocchi(), 0);
}

// An edit to one field that is not saved is enough for the refusal, which comes before a lock is
// taken.
TEST_P(ConsegnaScadenziario, TestataNonSalvataNonApre)
{
    f->txt(140)->setText(QStringLiteral("descrizione cambiata"));
    f->ButtonComando(QStringLiteral("Scadenziario"));
    EXPECT_FALSE(f->scadenziario.mfrmScadenze);
    EXPECT_EQ(banco->messaggi.Ultimo().testo(),
        QStringLiteral("Salvare la testata prima di passare alla gestione Scadenze"));
    EXPECT_EQ(blocchi(), 0);
}

TEST_P(ConsegnaScadenziario, RegistrazioneBloccataDaAltriNonApre)
{
    EseguiInTransazione(banco->conn, banco->chiave,
        QStringLiteral(
            "INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES ('C', %1, 2, "
            "'altro', '1', 'C')")
            .arg(banco->anno));
    f->ButtonComando(QStringLiteral("Scadenziario"));
    EXPECT_FALSE(f->scadenziario.mfrmScadenze);
    EXPECT_FALSE(banco->messaggi.Messaggi().empty());
    // The one row is the other user's, inserted above: the refused opening neither added a lock
    // nor removed that one.
    EXPECT_EQ(blocchi(), 1);
    EXPECT_EQ(f->dettaglio.oiInDett, -1);
}

// A schedule that failed to load was once addressed again by the header, and the regeneration it
// was asked for was lost.
TEST_P(ConsegnaScadenziario, CaricamentoFallitoRilasciaETieneLaRigenerazione)
{
    f->osFilePNScad = QStringLiteral("TabellaCheNonEsiste");
    f->scadenziario.mbRigeneraScad = true;
    f->ButtonComando(QStringLiteral("Scadenziario"));
    // The window object exists even though its load failed, so the pointer alone does not tell
    // whether a schedule is open; `Caricata()` does.
    ASSERT_TRUE(f->scadenziario.mfrmScadenze);
    EXPECT_FALSE(f->scadenziario.mfrmScadenze->Caricata());
    EXPECT_TRUE(f->scadenziario.mbRigeneraScad);
    EXPECT_EQ(blocchi(), 0);
    EXPECT_EQ(f->dettaglio.oiInDett, -1);
    EXPECT_TRUE(f->isEnabled());
}

TEST_P(ConsegnaScadenziario, DopoUnaNuovaRegistrazioneTornaInInserimento)
{
    const QString data = f->txt(30)->text();
    const QString causale = f->txt(40)->text();
    // With an empty causal the final comparison would also hold on a blank new entry and prove
    // nothing.
    ASSERT_FALSE(causale.isEmpty());
    f->scadenziario.mbScadDopoIns = true;
    f->impostazioni.mbTornaInIns = true;
    f->ButtonComando(QStringLiteral("Scadenziario"));
    ASSERT_TRUE(f->scadenziario.mfrmScadenze && f->scadenziario.mfrmScadenze->Caricata());
    f->scadenziario.mfrmScadenze->ButtonComando(QStringLiteral("Chiudi"));
    EXPECT_EQ(blocchi(), 0);
    // The switch to a new entry is looked for only after the deferred work has run, not straight
    // after "Chiudi".
    banco->LasciaScattare();
    EXPECT_EQ(f->ogComPag->Modo(), ModoPagina::Inserimento);
    EXPECT_EQ(f->txt(30)->text(), data);
    EXPECT_EQ(f->txt(40)->text(), causale);
    // The flag is used up by the return, so a later visit to the schedule does not trigger it
    // again.
    EXPECT_FALSE(f->scadenziario.mbScadDopoIns);
    EXPECT_EQ(f->dettaglio.oiInDett, -1);
}

// Same path as the previous test with only `mbTornaInIns` turned off: the header stays in view
// mode on number 2.
TEST_P(ConsegnaScadenziario, SenzaRitornoAutomaticoRestaSullaRegistrazione)
{
    f->scadenziario.mbScadDopoIns = true;
    f->impostazioni.mbTornaInIns = false;
    f->ButtonComando(QStringLiteral("Scadenziario"));
    ASSERT_TRUE(f->scadenziario.mfrmScadenze);
    f->scadenziario.mfrmScadenze->ButtonComando(QStringLiteral("Chiudi"));
    banco->LasciaScattare();
    EXPECT_EQ(f->ogComPag->Modo(), ModoPagina::Visualizza);
    EXPECT_EQ(f->txt(10)->text(), QStringLiteral("2"));
}

// The archive type alone stops the opening; the registration itself is the one the other tests
// open.
TEST_P(ConsegnaScadenziario, ArchivioExtracontabileNonApre)
{
    f->osTipoArcPn = QStringLiteral("F");
    f->ButtonComando(QStringLiteral("Scadenziario"));
    EXPECT_FALSE(f->scadenziario.mfrmScadenze);
    EXPECT_EQ(blocchi(), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, ConsegnaScadenziario, PN_MOTORI_DB);

} // namespace
