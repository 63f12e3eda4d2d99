// The header's "Riagg.Iva" and "Disagg.Iva" on the running window over a posted invoice of the
// demo company: the buttons, each refusal with its text, the run and the entry shown again.

#include "header/BancoTestata.h"

#include "common/frmMsgCom.h"
#include "header/AggIvaTestata.h"
#include "ivacassa/AggIvaCassa.h"
#include "kit/ui/PaginaComandi.h"

#include <QAction>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <optional>
#include <utility>

using namespace pn;
using namespace pn::test;

namespace {

// The header, noting whether the entry's lock was held while the run worked.
class TestataAggIva : public frmPNTest
{
public:
    std::function<void()> durante;
    int esecuzioni = 0;
    // When set, the run's outcome in place of a run: its error text and its notices.
    std::optional<std::pair<QString, QString>> esito;
    QString EseguiAggIva(bool pbRiagg, const QString &psDataUltAgg) override
    {
        ++esecuzioni;
        if (durante)
            durante();
        if (esito) {
            iva.msAvvisiAggIva = esito->second;
            return esito->first;
        }
        return frmPNTest::EseguiAggIva(pbRiagg, psDataUltAgg);
    }
};

class AggIvaFinestra : public ::testing::TestWithParam<MotoreProva>
{
protected:
    void SetUp() override
    {
        if (GetParam() == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        banco = std::make_unique<BancoTestata>(GetParam());
        banco->PostaFattura(QStringLiteral("'.'"));
        // VAT of activity 01 brought up to date to the end of March, on both bases.
        esegui(QStringLiteral("UPDATE IvaRiep SET DataUltAgg = '%1-03-31', IvaPerCassaUltAgg = '%1-03-31' "
                              "WHERE Anno = %1 AND DitAttivita = '01'")
                   .arg(banco->anno));
    }
    void TearDown() override { banco.reset(); }

    void Apri(const QString &archivio = QStringLiteral("N"))
    {
        f = &banco->Finestra<TestataAggIva>(archivio);
        f->Carica();
        ASSERT_EQ(f->oiLoadOk, 1);
    }
    void Mostra()
    {
        f->txt(20)->setText(QString::number(banco->anno));
        f->txt(10)->setText(QStringLiteral("10"));
        f->ButtonComando(QStringLiteral("Ricerca"));
        ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Visualizza);
        banco->LasciaScattare();
        f->miTimAzione = -1;
    }
    void esegui(const QString &sql) { EseguiInTransazione(banco->conn, banco->chiave, sql); }
    QString StatoIva()
    {
        QSqlQuery q = banco->conn.Interroga(banco->chiave,
            QStringLiteral("SELECT StatoIva FROM MovPnTes WHERE Anno = %1 AND NumReg = 10").arg(banco->anno));
        return q.next() && !q.value(0).isNull() ? q.value(0).toString() : QString();
    }
    bool Abilitato(const char *tasto) const { return f->Pulsante(QString::fromLatin1(tasto))->isEnabled(); }
    QStringList Testi() const { return banco->messaggi.Testi(); }

    std::unique_ptr<BancoTestata> banco;
    TestataAggIva *f = nullptr;
};

TEST_P(AggIvaFinestra, RiaggiornaPoiDisaggiornaEMostraDiNuovo)
{
    Apri();
    Mostra();
    EXPECT_EQ(f->causale.msTipoDett, QStringLiteral("F"));
    EXPECT_TRUE(Abilitato("Riagg.Iva"));
    EXPECT_FALSE(Abilitato("Disagg.Iva"));

    banco->messaggi.Rispondi(1);
    f->ButtonComando(QStringLiteral("Riagg.Iva"));
    ASSERT_EQ(Testi(), QStringList({ testiaggiva::ConfermaRiagg, testiaggiva::FineRiagg }));
    EXPECT_EQ(StatoIva(), QStringLiteral("A"));
    EXPECT_EQ(f->txt(260)->text(), QStringLiteral("A"));
    EXPECT_EQ(f->ogComPag->Modo(), ModoPagina::Visualizza);
    EXPECT_EQ(f->miAggTest, 0);
    EXPECT_TRUE(Abilitato("Disagg.Iva"));
    EXPECT_FALSE(Abilitato("Riagg.Iva"));
    // The VAT went into the progressives of the code.
    QSqlQuery q = banco->conn.Interroga(banco->chiave,
        QStringLiteral("SELECT COUNT(*) FROM IvaProg WHERE Anno = %1 AND Iva = '22'").arg(banco->anno));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    // The lock is gone with the run.
    EXPECT_EQ(banco->Righe(QStringLiteral("LockGest")), 0);

    banco->messaggi.Rispondi(1);
    f->ButtonComando(QStringLiteral("Disagg.Iva"));
    EXPECT_EQ(Testi().mid(2), QStringList({ testiaggiva::ConfermaDisagg, testiaggiva::FineDisagg }));
    EXPECT_EQ(StatoIva(), QString());
    EXPECT_EQ(f->txt(260)->text(), QString());
    EXPECT_TRUE(Abilitato("Riagg.Iva"));
    EXPECT_FALSE(Abilitato("Disagg.Iva"));
}

TEST_P(AggIvaFinestra, IlLucchettoDelMovimentoDuraQuantoLaRun)
{
    Apri();
    Mostra();
    int righe = -1;
    f->durante = [&] { righe = banco->Righe(QStringLiteral("LockGest")); };
    banco->messaggi.Rispondi(1);
    f->ButtonComando(QStringLiteral("Riagg.Iva"));
    EXPECT_EQ(righe, 1);
    EXPECT_EQ(banco->Righe(QStringLiteral("LockGest")), 0);
}

TEST_P(AggIvaFinestra, MovimentoInUsoDaAltriNonSiAggiorna)
{
    Apri();
    Mostra();
    esegui(QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES "
                          "(%1, %2, 10, 'ALTRO', '1', 'C')")
               .arg(ggUtil().FormatSql(f->osTipoGestMovPN, tiposql::Testo))
               .arg(banco->anno));
    banco->messaggi.Rispondi(1);
    f->ButtonComando(QStringLiteral("Riagg.Iva"));
    EXPECT_EQ(f->esecuzioni, 0);
    ASSERT_EQ(Testi().size(), 2);
    EXPECT_TRUE(Testi().at(1).contains(QStringLiteral("ALTRO"))) << Testi().at(1).toStdString();
    EXPECT_EQ(StatoIva(), QString());
    EXPECT_EQ(banco->Righe(QStringLiteral("LockGest")), 1);
}

// A cash-basis invoice goes to the cash-basis run: without its common causal that run refuses,
// and its text stands in place of the closing message.
TEST_P(AggIvaFinestra, FatturaPerCassaVaAllAggiornamentoPerCassa)
{
    banco->amb.host.ImpostaParametro(QStringLiteral("CoGe.IvaCassaAttiva"), QStringLiteral("S"));
    banco->amb.host.ImpostaParametro(QStringLiteral("CoGe.IvaPerCassaDa"), QStringLiteral("01/01/2000"));
    esegui(QStringLiteral("UPDATE MovPnTes SET IvaPerCassa = 'S' WHERE Anno = %1 AND NumReg = 10")
               .arg(banco->anno));
    Apri();
    Mostra();
    ASSERT_EQ(f->txt(340)->text(), QStringLiteral("S"));
    ASSERT_TRUE(Abilitato("Riagg.Iva"));
    banco->messaggi.Rispondi(1);
    f->ButtonComando(QStringLiteral("Riagg.Iva"));
    ASSERT_EQ(Testi().size(), 2);
    EXPECT_EQ(Testi().at(1), testiivacassa::MancaCausaleGiro);
    EXPECT_EQ(StatoIva(), QString());
    EXPECT_EQ(f->ogComPag->Modo(), ModoPagina::Visualizza);
}

// A run's notices were shown as its error, in place of the closing text: a committed run closes
// with its notices after the closing text, a failed one shows its error alone.
TEST_P(AggIvaFinestra, GliAvvisiSeguonoLaChiusuraLErroreNo)
{
    const QString avviso = QStringLiteral("\r\n Warning: Non trovata registrazione Prima nota da cancellare");
    Apri();
    Mostra();
    f->esito = std::make_pair(QString(), avviso);
    banco->messaggi.Rispondi(1);
    f->ButtonComando(QStringLiteral("Riagg.Iva"));
    ASSERT_EQ(Testi(), QStringList({ testiaggiva::ConfermaRiagg, testiaggiva::FineRiagg + avviso }));

    f->esito = std::make_pair(QStringLiteral("\r\nErrore durante l'aggiornamento dei pagamenti"), avviso);
    banco->messaggi.Rispondi(1);
    f->ButtonComando(QStringLiteral("Riagg.Iva"));
    EXPECT_EQ(Testi().mid(2),
        QStringList({ testiaggiva::ConfermaRiagg,
            QStringLiteral("\r\nErrore durante l'aggiornamento dei pagamenti") }));
}

// --- refusals ------------------------------------------------------------------------------------------

// Each refusal ends the command with its text: no run, no lock left, the entry as it was.
void NienteFatto(TestataAggIva &f, BancoTestata &b)
{
    EXPECT_EQ(f.esecuzioni, 0);
    EXPECT_EQ(b.Righe(QStringLiteral("LockGest")), 0);
}

TEST_P(AggIvaFinestra, InAppoggioMaiLaRunLavoraSullaPrimaNota)
{
    Apri(QStringLiteral("A"));
    f->GestRiaggIva();
    f->GestDisagIva();
    EXPECT_EQ(Testi(), QStringList({ testiaggiva::SoloPrimaNota, testiaggiva::SoloPrimaNota }));
    NienteFatto(*f, *banco);
}

TEST_P(AggIvaFinestra, TestataModificataVaSalvataPrima)
{
    Apri();
    Mostra();
    f->txt(140)->setText(QStringLiteral("Descrizione cambiata"));
    ASSERT_TRUE(f->InVar());
    f->GestRiaggIva();
    f->GestDisagIva();
    EXPECT_EQ(Testi(), QStringList({ testiaggiva::SalvaRiagg, testiaggiva::SalvaDisagg }));
    NienteFatto(*f, *banco);
}

// Said before the question, not after the operator's consent.
TEST_P(AggIvaFinestra, ConLeRigheAperteLoDiceSenzaChiedere)
{
    Apri();
    Mostra();
    f->dettaglio.oiInDett = 2;
    f->ButtonComando(QStringLiteral("Riagg.Iva"));
    EXPECT_EQ(Testi(), QStringList({ testiaggiva::DettaglioAperto }));
    NienteFatto(*f, *banco);
}

// A message window already in use answers 0: that is no consent.
TEST_P(AggIvaFinestra, SoloOkAcconsente)
{
    Apri();
    Mostra();
    banco->messaggi.Rispondi(1, [this] { f->ButtonComando(QStringLiteral("Riagg.Iva")); });
    frmMsgCom::msgCom(QStringLiteral("Elaborazione in corso"));
    banco->messaggi.Rispondi(2);
    f->ButtonComando(QStringLiteral("Riagg.Iva"));
    EXPECT_EQ(Testi(), QStringList({ QStringLiteral("Elaborazione in corso"), testiaggiva::ConfermaRiagg }));
    EXPECT_EQ(StatoIva(), QString());
    NienteFatto(*f, *banco);
}

TEST_P(AggIvaFinestra, StatoIvaDiSimulazioneNonValePerNessunComando)
{
    esegui(QStringLiteral("UPDATE MovPnTes SET StatoIva = 'T' WHERE Anno = %1 AND NumReg = 10")
               .arg(banco->anno));
    Apri();
    Mostra();
    EXPECT_FALSE(Abilitato("Riagg.Iva"));
    EXPECT_FALSE(Abilitato("Disagg.Iva"));
    banco->messaggi.Rispondi(1);
    f->ButtonComando(QStringLiteral("Disagg.Iva"));
    banco->messaggi.Rispondi(1);
    f->ButtonComando(QStringLiteral("Riagg.Iva"));
    EXPECT_EQ(Testi(),
        QStringList({ testiaggiva::ConfermaDisagg, testiaggiva::NonAggiornato, testiaggiva::ConfermaRiagg,
            testiaggiva::GiaAggiornato }));
    EXPECT_EQ(StatoIva(), QStringLiteral("T"));
    NienteFatto(*f, *banco);
}

TEST_P(AggIvaFinestra, DateDellUltimoAggiornamento)
{
    // Brought up to date to the first of February only: the invoice of the 10th is later.
    esegui(QStringLiteral("UPDATE IvaRiep SET DataUltAgg = '%1-02-01' WHERE Anno = %1 AND DitAttivita = '01'")
               .arg(banco->anno));
    Apri();
    Mostra();
    EXPECT_FALSE(Abilitato("Riagg.Iva"));
    banco->messaggi.Rispondi(1);
    f->ButtonComando(QStringLiteral("Riagg.Iva"));
    esegui(QStringLiteral("UPDATE IvaRiep SET DataUltAgg = NULL WHERE Anno = %1").arg(banco->anno));
    banco->messaggi.Rispondi(1);
    f->ButtonComando(QStringLiteral("Riagg.Iva"));
    EXPECT_EQ(Testi(),
        QStringList({ testiaggiva::ConfermaRiagg, testiaggiva::DataSuccessiva, testiaggiva::ConfermaRiagg,
            testiaggiva::IvaNonAggiornata }));
    NienteFatto(*f, *banco);
}

// An earlier registration of the same cash-basis document on the customer's account, not yet
// updated, comes first.
TEST_P(AggIvaFinestra, OrdineDelleRegistrazioniDellaFatturaPerCassa)
{
    const QString a = QString::number(banco->anno);
    esegui(QStringLiteral(
        "UPDATE MovPnDett SET IvaPerCassa = 'S', PreDoc = 'F', NumDoc = '7', DataDoc = '%1-02-01' "
        "WHERE Anno = %1 AND NumReg = 10 AND RigReg = 1")
               .arg(a));
    esegui(QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, IvaPerCassa) VALUES (%1, 9, "
                          "'%1-02-05', 'FV', 'N')")
               .arg(a));
    esegui(QStringLiteral(
        "INSERT INTO MovPnDett (Anno, NumReg, RigReg, GruppoPartita, MastroPartita, ContoPartita, "
        "PreDoc, NumDoc, DataDoc, IvaPerCassa) VALUES (%1, 9, 1, '01', '03', '101', 'F', '7', "
        "'%1-02-01', 'S')")
               .arg(a));
    Apri();
    Mostra();
    banco->messaggi.Rispondi(1);
    f->ButtonComando(QStringLiteral("Riagg.Iva"));
    EXPECT_EQ(Testi(),
        QStringList({ testiaggiva::ConfermaRiagg,
            QStringLiteral(
                "Impossibile eseguire operazione perchè esiste registrazione precedente relativa a "
                "questa fattura non aggiornata\r\nAnno: %1 Numero: 9")
                .arg(a) }));
    NienteFatto(*f, *banco);
}

// A general entry is judged as a collection: without VAT on a cash basis it needs no update.
TEST_P(AggIvaFinestra, MovimentoSenzaFatturaSenzaIvaPerCassa)
{
    banco->amb.host.ImpostaParametro(QStringLiteral("CoGe.IvaCassaAttiva"), QStringLiteral("N"));
    Apri();
    f->txt(20)->setText(QString::number(banco->anno));
    f->txt(10)->setText(QStringLiteral("2"));
    f->ButtonComando(QStringLiteral("Ricerca"));
    ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Visualizza);
    banco->LasciaScattare();
    f->miTimAzione = -1;
    ASSERT_EQ(f->causale.msTipoDett, QStringLiteral("D"));
    EXPECT_FALSE(Abilitato("Riagg.Iva"));
    banco->messaggi.Rispondi(1);
    f->ButtonComando(QStringLiteral("Riagg.Iva"));
    EXPECT_EQ(Testi(), QStringList({ testiaggiva::ConfermaRiagg, testiaggiva::IncassoNonInCassa }));
    NienteFatto(*f, *banco);
}

INSTANTIATE_TEST_SUITE_P(Motori, AggIvaFinestra,
    ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
    [](const auto &info) { return std::string(info.param == MotoreProva::Sqlite ? "Sqlite" : "Postgres"); });

} // namespace
