// The header's "Crea movimenti automatici" on the running window over the demo company, on both
// engines: offered on a shown intra-EU purchase and not on a sale; it writes the missing
// companions once and refuses a second time.

#include "header/BancoTestata.h"

#include "autom/CreaCollegate.h"
#include "kit/ui/MarcaErrore.h"
#include "kit/ui/PaginaComandi.h"

#include <QAction>
#include <QLineEdit>
#include <QStatusBar>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// The first two tests put an entry in the database, show it, trigger the command and judge the
// outcome by counting headers in MovPnTes. The third needs no posted entry and only applies a
// causal to a new one. The bench is rebuilt for every test and engine, so the entries of one never
// reach another.
class CreaCollegateTestata : public ::testing::TestWithParam<MotoreProva>
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so the bench is not built and the test body does not run.
        // TearDown still runs, and there resetting an empty unique_ptr does nothing.
        if (GetParam() == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        banco = std::make_unique<BancoTestata>(GetParam());
    }
    void TearDown() override { banco.reset(); }

    void esegui(const QString &sql) { EseguiInTransazione(banco->conn, banco->chiave, sql); }
    int conta(const QString &dove)
    {
        QSqlQuery q = banco->conn.Interroga(
            banco->chiave, QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE %1").arg(dove));
        // -1 marks a query that gave no row, so that it cannot be taken for a count of 0.
        return q.next() ? q.value(0).toInt() : -1;
    }

    // Purchase 11 from the French supplier under the intra-EU causal, posted without its
    // companions (as when they failed at its commit): 1.000 of goods at 22%.
    void PostaAcquistoIntra()
    {
        const QString a = QString::number(banco->anno);
        // The quotes belong to the text: for the year 2025 it is '2025-03-12', put as it stands
        // into statements that have no quotes round their marker.
        const QString data = QStringLiteral("'%1-03-12'").arg(a);
        esegui(
            QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreDoc, NumDoc, DataDoc, "
                           "PreProt, NumProt, DataProt, Moneta, Cambio, BlackList, RifAnniPrec, OperazRilev, "
                           "IvaPerCassa) VALUES (%1, 11, %2, 'FAI', '.', 'FR-1', %2, 'A', 7, %2, 'Euro', 1, "
                           "'N', 'N', 'N', 'N')")
                .arg(a, data));
        // The lines balance: 1220 in credit to the supplier against 1000 of goods and 220 of VAT
        // in debit. Each string is the tail of a VALUES list, so its ten items must follow the
        // column order from RigReg to Forzatura.
        const char *righe[] = { "1, '2', '02', '01', '204', 'A', 1220, NULL, NULL, NULL",
            "2, '1', '04', '02', '010', 'D', 1000, '22', 220, NULL",
            "3, '1', '01', '04', '001', 'D', 220, NULL, NULL, 'I'" };
        for (const char *r : righe)
            esegui(
                QStringLiteral("INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, TipoPartita, GruppoPartita, "
                               "MastroPartita, ContoPartita, DareAvere, Importo, Iva, Imposta, Forzatura) "
                               "VALUES (%1, 11, %2)")
                    .arg(a, QString::fromLatin1(r)));
        // There is no WHERE here, so this sets every row of the working table and not just those
        // of entry 11.
        esegui(QStringLiteral("UPDATE MovPnDettApp SET ImportoMon = Importo, ImpostaMon = Imposta, RigLiv = "
                              "RigReg, Cambio = 1, PreProt = 'A', NumProt = 7, DataProt = %1")
                   .arg(data));
        esegui(QStringLiteral("INSERT INTO MovPnIvaApp (Anno, NumReg, RigaIva, Iva, Imponibile, Imposta, "
                              "ImponibileMon, ImpostaMon) VALUES (%1, 11, 1, '22', 1000, 220, 1000, 220)")
                   .arg(a));
        banco->Posta(11);
    }

    // Returns void because the ASSERT macros need it. The search must end in display mode, which
    // proves that the entry was found before a test looks at the command.
    void Mostra(int32_t numReg)
    {
        f = &banco->Finestra();
        f->Carica();
        ASSERT_EQ(f->oiLoadOk, 1);
        f->txt(20)->setText(QString::number(banco->anno));
        f->txt(10)->setText(QString::number(numReg));
        f->ButtonComando(QStringLiteral("Ricerca"));
        ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Visualizza);
        banco->LasciaScattare();
        f->miTimAzione = -1;
    }
    QAction *comando() const { return f->Pulsante(ComandoCreaCollegate); }

    std::unique_ptr<BancoTestata> banco;
    frmPNTest *f = nullptr;
};

TEST_P(CreaCollegateTestata, AcquistoIntraCreaUnaVoltaSola)
{
    PostaAcquistoIntra();
    Mostra(11);
    ASSERT_NE(comando(), nullptr);
    EXPECT_TRUE(comando()->isVisible() || !f->isVisible());
    ASSERT_TRUE(comando()->isEnabled());
    comando()->trigger();
    EXPECT_EQ(conta(QStringLiteral("Causale = 'VINT'")), 1)
        << banco->messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(conta(QStringLiteral("Causale = 'GINT'")), 1);

    // The second trigger must add nothing, so both counts stay at 1; the message below then shows
    // that it was refused and not silently ignored.
    comando()->trigger();
    EXPECT_EQ(conta(QStringLiteral("Causale = 'VINT'")), 1);
    EXPECT_EQ(conta(QStringLiteral("Causale = 'GINT'")), 1);
    ASSERT_FALSE(banco->messaggi.Messaggi().empty());
    EXPECT_TRUE(banco->messaggi.Ultimo().testo().startsWith(QStringLiteral(
        "I movimenti automatici di questo acquisto esistono già: registrazione di chiusura n. ")))
        << banco->messaggi.Testi().join(u'\n').toStdString();
}

TEST_P(CreaCollegateTestata, VenditaSenzaComando)
{
    banco->PostaFattura();
    Mostra(10);
    ASSERT_NE(comando(), nullptr);
    EXPECT_FALSE(comando()->isEnabled());
    // The condition 1 = 1 counts all headers, so an entry written under whatever causal would
    // change the number.
    const int prima = conta(QStringLiteral("1 = 1"));
    comando()->trigger();
    EXPECT_EQ(conta(QStringLiteral("1 = 1")), prima);
}

// A causal both intra-EU and under reverse charge is refused as it is applied to a new entry: the
// box turns red with the reason, naming the causal.
TEST_P(CreaCollegateTestata, CausaleIntraERevChargeRifiutataAllaScelta)
{
    // The flag is set before the window is created and loaded, so that the causal already carries
    // it when it is applied.
    esegui(QStringLiteral("UPDATE Causali SET RevCharge = 'S' WHERE Causale = 'FAI'"));
    f = &banco->Finestra();
    f->Carica();
    ASSERT_EQ(f->oiLoadOk, 1);
    f->txt(20)->setText(QString::number(banco->anno));
    // Number 0 makes the search open a new entry instead of looking one up, as the mode checked
    // below confirms.
    f->txt(10)->setText(QStringLiteral("0"));
    f->ButtonComando(QStringLiteral("Ricerca"));
    ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Inserimento);
    f->txt(40)->setText(QStringLiteral("FAI"));
    f->MostraCausale(true);
    EXPECT_TRUE(InErrore(f->txt(40)));
    EXPECT_EQ(
        f->findChild<QStatusBar *>()->currentMessage(), TestoCausaleIntraRevCharge(QStringLiteral("FAI")));
}

INSTANTIATE_TEST_SUITE_P(Motori, CreaCollegateTestata, PN_MOTORI_DB);

} // namespace
