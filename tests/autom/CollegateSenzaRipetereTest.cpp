// The recovery command "Crea movimenti automatici" never writes a companion registration twice
// and never asks twice: a commit whose answer the server link lost (the commit applied) is told as
// uncertain and not written again; a protocol numbering that fails is not tried again through the
// working copy, so the host is asked once to start its program and the operator's "&No" to the
// held numerator is the last word.

#include "autom/AcquistoSalvato.h"
#include "autom/CreaCollegate.h"

#include "ProvaCollegate.h"
#include "support/ConfermaSenzaRisposta.h"

#include <tuple>

using namespace pn;
using namespace pn::test;

namespace {

// The text of a companion registration whose commit lost its answer.
QString TestoIncerto(const char *quale, int numReg)
{
    return QStringLiteral("La connessione al server del database si è interrotta durante la conferma: non è "
                          "certo che la registrazione %1 n. %2 sia stata salvata.\nAppena il server "
                          "risponde, il comando \"Crea movimenti automatici\" della testata dell'acquisto "
                          "crea i movimenti automatici che mancano, senza ripetere quelli già salvati")
        .arg(QLatin1String(quale))
        .arg(numReg);
}

struct CasoConfermaPersa
{
    const char *nome;
    const char *causale; // of the purchase
    int commit; // the commit of the command whose answer is lost: 1 integration, 2 closing
    const char *quale; // the registration the operator is told about
    int numReg; // its number
};

// The company's program reaches the server through a relay that loses the answer to a commit.
class ConfermaPersa : public ::testing::TestWithParam<CasoConfermaPersa>, public AziendaCollegate
{
protected:
    void SetUp() override
    {
        if (!Apri(MotoreProva::Postgres))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
        esegui(QStringLiteral("INSERT INTO Causali (Causale, TipoCausale, TipoReg, SegnoPrinc, RevCharge, "
                              "CausConcatenata) VALUES ('FRC', 'A', 'A', 'A', 'S', 'VIC')"));
        relay_ = std::make_unique<ConfermaSenzaRisposta>(nomeDb());
        ASSERT_TRUE(relay_->errore().isEmpty()) << relay_->errore().toStdString();
        chiaveProgramma_ = programma_.ApriDb(relay_->Tramite(nomeDb()));
        ctx = ContestoProva(programma_, chiaveProgramma_, &host);
        lock = std::make_unique<ComLock>(ctx, messaggi);
    }
    void TearDown() override
    {
        lock.reset();
        programma_.ChiudiTutto();
        relay_.reset();
        Chiudi();
    }

    EsitoCollegate Comando() { return CreaDalComando(); }
    int Integrazioni()
    {
        return Conta(QStringLiteral("MovPnTes"), QStringLiteral("NumRegOrig = 7 AND Causale = 'VIC'"));
    }
    int NumeroUsato() { return valore(QStringLiteral("SELECT NumDoc FROM LibriIva")).toInt(); }

    std::unique_ptr<ConfermaSenzaRisposta> relay_;
    DbConn programma_;
    QString chiaveProgramma_;
};

TEST_P(ConfermaPersa, NonScriveDueVolteEDiceLEsitoIncerto)
{
    const CasoConfermaPersa &c = GetParam();
    ScriviAcquisto(c.causale, { { "22", "1000", "220", "0" } });

    relay_->Arma(c.commit);
    const EsitoCollegate es = Comando();
    ASSERT_EQ(relay_->Tagliate(), 1) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_FALSE(es.chiusura);
    EXPECT_EQ(messaggi.Testi(), QStringList { TestoIncerto(c.quale, c.numReg) });
    // The registration whose answer was lost is in the books once; nothing follows it.
    EXPECT_EQ(Integrazioni(), 1);
    EXPECT_EQ(NumeroUsato(), 42);
    EXPECT_EQ(Conta(QStringLiteral("MovPnTes")), c.commit + 1);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp")), 0);
    EXPECT_EQ(Conta(QStringLiteral("LockGest")), 0);

    // Once the server answers, the command makes only what is missing.
    const EsitoCollegate dopo = Comando();
    EXPECT_EQ(Integrazioni(), 1);
    EXPECT_EQ(NumeroUsato(), 42);
    EXPECT_EQ(Conta(QStringLiteral("MovPnTes")), 3);
    EXPECT_EQ(
        Conta(QStringLiteral("MovPnDett"), QStringLiteral("NumReg = 9 AND RigReg = 1 AND Importo = 220")), 1);
    if (c.commit == 1) {
        EXPECT_TRUE(dopo.contabChiusura) << messaggi.Testi().join(u'\n').toStdString();
        EXPECT_EQ(dopo.numRegIntegrazione, 8);
        EXPECT_EQ(dopo.numRegChiusura, 9);
    } else {
        EXPECT_EQ(messaggi.Ultimo().testo(),
            QStringLiteral(
                "I movimenti automatici di questo acquisto esistono già: registrazione di chiusura n. 9"));
    }
}

INSTANTIATE_TEST_SUITE_P(Casi, ConfermaPersa,
    ::testing::Values(CasoConfermaPersa { "IntegrazioneIntraCee", "FAI", 1, "di integrazione", 8 },
        CasoConfermaPersa { "ChiusuraIntraCee", "FAI", 2, "di chiusura", 9 },
        CasoConfermaPersa { "IntegrazioneRevCharge", "FRC", 1, "di integrazione", 8 }),
    [](const ::testing::TestParamInfo<CasoConfermaPersa> &i) { return std::string(i.param.nome); });

// --- the protocol numbering ---------------------------------------------------------------------

struct CasoNumeratore
{
    const char *nome;
    const char *guasto; // what the operator has not entered yet
    const char *prim, *sec; // the program the host is asked to start
    const char *motivo;
};

using NumeratoreCollegate = ProvaCollegate<std::tuple<MotoreProva, CasoNumeratore>>;

// Regression: the attempt straight into the archive failed at the numbering and the attempt
// through the working copy failed there again, asking the host a second time to start the program.
TEST_P(NumeratoreCollegate, IlProgrammaSiChiedeUnaVolta)
{
    const CasoNumeratore &c = std::get<1>(GetParam());
    ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } });
    esegui(QString::fromLatin1(c.guasto));
    const QStringList prima = FotoTutto();

    const EsitoCollegate es = CreaDalComando();
    EXPECT_FALSE(es.integrazione || es.chiusura);
    EXPECT_EQ(host.Conta(QStringLiteral("LanciaComando")), 1);
    EXPECT_EQ(ctx.gsLanciaKeyPrim, QString::fromLatin1(c.prim));
    EXPECT_EQ(ctx.gsLanciaKeySec, QString::fromLatin1(c.sec));
    EXPECT_EQ(messaggi.Testi(),
        QStringList { QStringLiteral("Errore nell'aggiornamento dei numeratori\n")
            + QString::fromUtf8(c.motivo)
            + QStringLiteral("\nImpossibile creare i movimenti in automatico\nI movimenti si creano dalla "
                             "testata dell'acquisto con il comando \"Crea movimenti automatici\"") });
    EXPECT_EQ(FotoTutto(), prima);
}

INSTANTIATE_TEST_SUITE_P(Casi, NumeratoreCollegate,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::Values(CasoNumeratore { "NumeratoreMancante", "DELETE FROM LibriIva", "CogeLin", "PrNu",
                              "Manca codice attività - Verificare Libri Iva" },
            CasoNumeratore { "RiepilogoIvaMancante", "DELETE FROM IvaRiep", "CogeGIva", "DGIv",
                "Manca il riepilogo Iva dell'anno 2026 per l'attività A1" })),
    [](const ::testing::TestParamInfo<std::tuple<MotoreProva, CasoNumeratore>> &i) {
        return NomeMotoreCaso(i);
    });

using NumeratoreInUso = ProvaCollegate<MotoreProva>;

// Regression: the operator's "&No" to the held numerator ended the attempt straight into the
// archive, and the attempt through the working copy asked again.
TEST_P(NumeratoreInUso, IlNoDellOperatoreChiudeITentativi)
{
    if (GetParam() != MotoreProva::Postgres)
        GTEST_SKIP() << "su un file la transazione della registrazione tiene già tutto il database";
    ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } });
    conn.Interroga(chiave, QStringLiteral("SET lock_timeout = 50"));
    AltroUtenteTiene altro(nomeDb(), QStringLiteral("UPDATE LibriIva SET NumDoc = 42 WHERE TipoReg = 'V'"));

    messaggi.Rispondi(2);
    const EsitoCollegate es = CreaDalComando();
    altro.Annulla();
    EXPECT_FALSE(es.integrazione || es.chiusura);
    EXPECT_EQ(messaggi.Testi(),
        QStringList({ QStringLiteral("Tabella numeratore in uso: riprovo?"),
            QStringLiteral("Errore nell'aggiornamento dei numeratori\nImpossibile creare i movimenti in "
                           "automatico\nI movimenti si creano dalla testata dell'acquisto con il comando "
                           "\"Crea movimenti automatici\"") }));
    EXPECT_EQ(Conta(QStringLiteral("MovPnTes")), 1);
    EXPECT_EQ(valore(QStringLiteral("SELECT NumDoc FROM LibriIva")).toInt(), 41);
}

INSTANTIATE_TEST_SUITE_P(Motori, NumeratoreInUso, PN_MOTORI_DB);

} // namespace
