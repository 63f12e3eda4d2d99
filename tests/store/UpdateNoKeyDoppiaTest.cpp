// The numbered insert with its duplicate-key retry, on both engines.

#include "store/UpdateNoKeyDoppia.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/GestRecDat.h"
#include "support/DatabaseProva.h"

using namespace pn;
using namespace pn::test;

namespace {

// Runs the numbered insert against real tables on each engine in PN_MOTORI_DB and checks both the
// number reported and the rows stored. A test first fills consecutive numbers of year 2026 from N,
// then prepares an unsaved header at N and passes it to UpdateNoKeyDoppia inside InUnitaDiLavoro.
// Each taken number should push the header one further, up to ten steps, after which the
// duplicate-key error must come out. Rows are told apart by DescrLib, "altro" for the fillers and
// "mia" for the header under test.
class Numerato : public DbProva
{
protected:
    static constexpr int32_t N = 100;

    // Takes quanti consecutive numbers starting at N itself: occupa(3) stores 100, 101 and 102, so
    // the first free one is 103.
    void occupa(int quanti)
    {
        for (int i = 0; i < quanti; ++i)
            esegui(QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DescrLib) VALUES (2026, %1, 'altro')")
                       .arg(N + i));
    }
    QString nuovaTestata(int32_t numero)
    {
        // The condition 1 = 0 matches no row, so the recordset supplies the columns but holds only
        // the record added next.
        const QString k
            = rs.ApriRecDat(conn, chiave, {}, QStringLiteral("Select * from MovPnTes where 1 = 0"));
        rs.NuovoRec(k);
        rs.ScriviCampo(k, QStringLiteral("Anno"), 2026);
        rs.ScriviCampo(k, QStringLiteral("NumReg"), numero);
        rs.ScriviCampo(k, QStringLiteral("DescrLib"), QStringLiteral("mia"));
        return k;
    }
    int32_t numeroMio()
    {
        return valore(QStringLiteral("SELECT NumReg FROM MovPnTes WHERE DescrLib = 'mia'")).toInt();
    }
    // The two engines report a duplicate key under different numbers, so the expected code depends
    // on the one this run uses.
    int32_t duplicata() const { return suServer() ? errori::ChiaveDuplicataOdbc : errori::ChiaveDuplicata; }

    GestRecDat rs;
};

TEST_P(Numerato, SenzaDoppioniScriveIlNumeroDato)
{
    const QString k = nuovaTestata(N);
    int32_t numero = 0;
    InUnitaDiLavoro(conn, chiave, [&] { UpdateNoKeyDoppia(rs, k, QStringLiteral("NumReg"), numero); });
    EXPECT_EQ(numero, N);
    EXPECT_EQ(numeroMio(), N);
}

TEST_P(Numerato, UnDoppioneScriveIlSeguente)
{
    occupa(1);
    const QString k = nuovaTestata(N);
    int32_t numero = 0;
    InUnitaDiLavoro(conn, chiave, [&] { UpdateNoKeyDoppia(rs, k, QStringLiteral("NumReg"), numero); });
    EXPECT_EQ(numero, N + 1);
    EXPECT_EQ(numeroMio(), N + 1);
}

TEST_P(Numerato, DieciDoppioniScrivonoNPiuDieci)
{
    // Numbers 100 to 109 are taken, so the first try and nine retries are refused and the tenth
    // retry writes 110, the last number within the limit.
    occupa(10);
    const QString k = nuovaTestata(N);
    int32_t numero = 0;
    InUnitaDiLavoro(conn, chiave, [&] { UpdateNoKeyDoppia(rs, k, QStringLiteral("NumReg"), numero); });
    EXPECT_EQ(numero, N + 10);
}

TEST_P(Numerato, UndiciDoppioniSollevanoLaChiaveDuplicata)
{
    // One filler more than the limit: 100 to 110 are taken, so the first try and all ten retries
    // are refused.
    occupa(11);
    const QString k = nuovaTestata(N);
    int32_t numero = 0;
    try {
        InUnitaDiLavoro(conn, chiave, [&] { UpdateNoKeyDoppia(rs, k, QStringLiteral("NumReg"), numero); });
        FAIL() << "nessun errore";
    } catch (const ErroreVb &e) {
        EXPECT_EQ(e.numero, duplicata());
        EXPECT_EQ(e.fonte, QStringLiteral("UpdateNoKeyDoppia"));
        EXPECT_FALSE(e.descrizione.isEmpty());
    }
    // The failure leaves both the variable and the record's field on the last number tried, 110,
    // not back on 100.
    EXPECT_EQ(numero, N + 10);
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("NumReg")).toInt(), N + 10);
    // Just the eleven fillers remain, so the failed insert left no row behind.
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes")).toInt(), 11);
}

TEST_P(Numerato, DentroUnaTransazioneApertaIlRitentativoRiesce)
{
    occupa(3);
    conn.IniziaTrans(chiave);
    // Work done before the refused writes, under another year so that it cannot collide with the
    // numbers being tried.
    esegui(QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DescrLib) VALUES (2025, 1, 'prima')"));
    const QString k = nuovaTestata(N);
    int32_t numero = 0;
    InUnitaDiLavoro(conn, chiave, [&] { UpdateNoKeyDoppia(rs, k, QStringLiteral("NumReg"), numero); });
    EXPECT_EQ(numero, N + 3);
    // The transaction survived the refused writes: what came before and after is committed.
    esegui(QStringLiteral("INSERT INTO MovPnDett (Anno, NumReg, RigReg) VALUES (2026, %1, 1)").arg(numero));
    conn.ConfermaTrans(chiave);
    EXPECT_EQ(numeroMio(), N + 3);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE DescrLib = 'prima'")).toInt(), 1);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDett")).toInt(), 1);
}

// Fault pinned: on the server, after a committed transaction, a duplicate refused as the first
// write of the next one made the ODBC driver roll that whole transaction back, so the retry
// found its savepoint gone.
TEST_P(Numerato, UnDoppioneComePrimaScritturaDellaTransazioneSeguente)
{
    // Round 0 meets no duplicate and just commits a transaction; rounds 1 and 2 then each start a
    // new one with a refusal. Steps of two keep rounds apart: 100, then 102 refused and 103
    // written, then 104 refused and 105 written.
    for (int giro = 0; giro < 3; ++giro) {
        SCOPED_TRACE(giro);
        if (giro > 0)
            esegui(QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg) VALUES (2026, %1)").arg(N + 2 * giro));
        const QString k
            = rs.ApriRecDat(conn, chiave, {}, QStringLiteral("Select * from MovPnTes where 1 = 0"));
        rs.NuovoRec(k);
        rs.ScriviCampo(k, QStringLiteral("Anno"), 2026);
        rs.ScriviCampo(k, QStringLiteral("NumReg"), N + 2 * giro);
        // Opened only after the filler is stored and the record filled in, so that the refused
        // insert is the transaction's first write.
        conn.IniziaTrans(chiave);
        int32_t numero = 0;
        InUnitaDiLavoro(conn, chiave, [&] { UpdateNoKeyDoppia(rs, k, QStringLiteral("NumReg"), numero); });
        conn.ConfermaTrans(chiave);
        EXPECT_EQ(numero, giro == 0 ? N : N + 2 * giro + 1);
    }
    // One row from round 0, plus a filler and a retried header from each of the two later rounds.
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes")).toInt(), 5);
}

TEST_P(Numerato, UnAltroErroreVieneSollevatoSubitoSenzaCambiareIlNumero)
{
    // With 2026/100 taken, a retry that mistook this error for a duplicate would move the number
    // on to 101, which the checks at the end would catch.
    occupa(1);
    const QString k = rs.ApriRecDat(conn, chiave, {}, QStringLiteral("Select * from MovPnTes where 1 = 0"));
    rs.NuovoRec(k);
    // No year: the key column refuses the Null, which is no duplicate.
    rs.ScriviCampo(k, QStringLiteral("NumReg"), N);
    int32_t numero = 0;
    try {
        InUnitaDiLavoro(conn, chiave, [&] { UpdateNoKeyDoppia(rs, k, QStringLiteral("NumReg"), numero); });
        FAIL() << "nessun errore";
    } catch (const ErroreVb &e) {
        EXPECT_NE(e.numero, duplicata());
        EXPECT_EQ(e.fonte, QStringLiteral("UpdateNoKeyDoppia"));
        // The engine's own refusal reaches the operator, not a number said to be taken.
        EXPECT_TRUE(e.descrizione.contains(QStringLiteral("null"), Qt::CaseInsensitive))
            << e.descrizione.toStdString();
    }
    EXPECT_EQ(numero, N);
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("NumReg")).toInt(), N);
}

TEST_P(Numerato, UnaColonnaContatoreInesistenteVieneSollevataSubito)
{
    const QString k = nuovaTestata(N);
    int32_t numero = -1;
    try {
        InUnitaDiLavoro(conn, chiave, [&] { UpdateNoKeyDoppia(rs, k, QStringLiteral("Ignota"), numero); });
        FAIL() << "nessun errore";
    } catch (const ErroreVb &e) {
        EXPECT_EQ(e.numero, errori::ElementoNonTrovato);
        EXPECT_EQ(e.fonte, QStringLiteral("UpdateNoKeyDoppia"));
    }
    // The unknown counter column must stop the call before the otherwise valid header is stored.
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes")).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, Numerato, PN_MOTORI_DB);

} // namespace
