// A selection read forward only, as it goes, on both engines: what it reads, what it refuses, and
// that statements run meanwhile on the same connection (writes, commits, rollbacks) leave it whole.

#include "platform/db/ErroriDb.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/NumeroErrore.h"
#include "platform/util/Utilita.h"
#include "support/DatabaseProva.h"

using namespace pn;
using namespace pn::test;

namespace {

constexpr int Righe = 60;

class RecordsetAvanti : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        QStringList valori;
        for (int i = 1; i <= Righe; ++i)
            valori << QStringLiteral("(2026, 'V', 'P%1', %2)").arg(i, 3, 10, QLatin1Char('0')).arg(i);
        for (const QString &v : valori)
            esegui(QStringLiteral("INSERT INTO LibriIva (Anno, TipoReg, Pref, NumDoc) VALUES ") + v);
    }

    QString apri(const QString &chiaveRs = {})
    {
        return rs.ApriRecDat(conn, chiave, chiaveRs,
            QStringLiteral("SELECT Anno, Pref, NumDoc FROM LibriIva ORDER BY Pref"), false,
            tiporecdat::Snapshot, opzionidb::SoloAvanti);
    }

    // The selections a test leaves open outlive the connection, which the fixture closes first:
    // the connection finishes them.
    GestRecDat rs;
};

TEST_P(RecordsetAvanti, LeggeOgniRigaInOrdineERifiutaCioCheNonSa)
{
    const QString k = apri();
    ASSERT_FALSE(rs.RecDatVuoto(k));
    rs.PrimoRec(k); // already there
    int letti = 0;
    for (; !rs.FineRecDat(k); rs.ProssimoRec(k)) {
        EXPECT_EQ(rs.PosizioneRec(k), letti);
        ++letti;
        EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("NumDoc")).toInt(), letti);
        if (letti == 2) {
            EXPECT_EQ(numeroErrore([&] { rs.PrimoRec(k); }), errori::OperazioneNonValida);
            EXPECT_EQ(numeroErrore([&] { rs.ContaRec(k); }), errori::OperazioneNonValida);
            EXPECT_EQ(numeroErrore([&] { rs.UltimoRec(k); }), errori::OperazioneNonValida);
            EXPECT_EQ(numeroErrore([&] { rs.VaiPosizione(k, 0); }), errori::OperazioneNonValida);
            EXPECT_EQ(numeroErrore([&] { rs.RecordsetDao(k); }), errori::OperazioneNonValida);
            EXPECT_EQ(numeroErrore([&] { rs.ModificaRec(k); }), errori::SolaLettura);
            // The refusals left the row where it was.
            EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("NumDoc")).toInt(), 2);
        }
    }
    EXPECT_EQ(letti, Righe);
    EXPECT_TRUE(rs.RecDatVuoto(k));
    EXPECT_EQ(rs.PosizioneRec(k), -1);
    EXPECT_EQ(
        numeroErrore([&] { rs.LeggiCampo(k, QStringLiteral("NumDoc")); }), errori::NessunRecordCorrente);
    rs.ProssimoRec(k);
    EXPECT_TRUE(rs.FineRecDat(k));

    const QString v
        = rs.ApriRecDat(conn, chiave, {}, QStringLiteral("SELECT * FROM LibriIva WHERE Anno = 1900"), false,
            tiporecdat::Snapshot, opzionidb::SoloAvanti);
    EXPECT_TRUE(rs.RecDatVuoto(v));
    EXPECT_TRUE(rs.FineRecDat(v));
}

// The shape of the period updates: each row read starts a unit of work that changes the row just
// read and writes elsewhere, and every few rows one is rolled back instead; a second reader of
// the same text runs and closes meanwhile. Every row is read once, and what was committed stays.
TEST_P(RecordsetAvanti, ScrittureEConfermeTraUnaRigaELAltra)
{
    const QString k = apri();
    int letti = 0;
    for (; !rs.FineRecDat(k); rs.ProssimoRec(k)) {
        ++letti;
        const int numero = rs.LeggiCampo(k, QStringLiteral("NumDoc")).toInt();
        EXPECT_EQ(numero, letti);
        const QString pref = rs.LeggiCampo(k, QStringLiteral("Pref")).toString();
        conn.IniziaTrans(chiave);
        conn.Scrivi(chiave,
            QStringLiteral(
                "UPDATE LibriIva SET NumDocNC = %1 WHERE Anno = 2026 AND TipoReg = 'V' AND Pref = '%2'")
                .arg(numero * 10)
                .arg(pref));
        conn.Scrivi(chiave, QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (%1)").arg(3000 + numero));
        if (numero % 7 == 0) {
            conn.AnnullaTrans(chiave);
        } else {
            conn.ConfermaTrans(chiave);
        }
        if (numero == 5) {
            GestRecDat altro;
            const QString a = altro.ApriRecDat(conn, chiave, {},
                QStringLiteral("SELECT Anno, Pref, NumDoc FROM LibriIva ORDER BY Pref"), false,
                tiporecdat::Snapshot, opzionidb::SoloAvanti);
            EXPECT_EQ(altro.LeggiCampo(a, QStringLiteral("NumDoc")).toInt(), 1);
            altro.ChiudiRecDat(a);
        }
    }
    EXPECT_EQ(letti, Righe);
    const int annullati = Righe / 7;
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM TabEseCoge WHERE Anno > 3000")).toInt(),
        Righe - annullati);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM LibriIva WHERE NumDocNC = NumDoc * 10")).toInt(),
        Righe - annullati);
}

// A selection opened inside a unit of work reads on after its commit; reopened under the same key
// it starts again from the first row.
TEST_P(RecordsetAvanti, LettaOltreLaConfermaERiapertaDaCapo)
{
    conn.IniziaTrans(chiave);
    const QString k = apri();
    rs.ProssimoRec(k);
    conn.Scrivi(chiave, QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2999)"));
    conn.ConfermaTrans(chiave);
    int letti = 1;
    for (; !rs.FineRecDat(k); rs.ProssimoRec(k))
        EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("NumDoc")).toInt(), ++letti);
    EXPECT_EQ(letti, Righe);

    EXPECT_EQ(apri(k), k);
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("NumDoc")).toInt(), 1);
}

TEST_P(RecordsetAvanti, CopiaTuttiDallaRigaCorrenteInPoi)
{
    conn.IniziaTrans(chiave);
    const QString k = apri();
    for (int i = 0; i < 10; ++i)
        rs.ProssimoRec(k);
    const QString d = rs.ApriRecDat(conn, chiave, {}, QStringLiteral("SELECT * FROM LibriIva WHERE 1 = 0"));
    // The copies go to another year, so that the rows still to be read are not the copies.
    const QString c = rs.ApriRecDat(conn, chiave, {},
        QStringLiteral("SELECT 2027 AS Anno, 'V' AS TipoReg, Pref, NumDoc FROM LibriIva ORDER BY Pref"),
        false, tiporecdat::Snapshot, opzionidb::SoloAvanti);
    for (int i = 0; i < 10; ++i)
        rs.ProssimoRec(c);
    EXPECT_EQ(rs.CopiaTuttiRec(c, d), 0);
    EXPECT_TRUE(rs.FineRecDat(c));
    conn.ConfermaTrans(chiave);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM LibriIva WHERE Anno = 2027")).toInt(), Righe - 10);
    EXPECT_EQ(valore(QStringLiteral("SELECT MIN(NumDoc) FROM LibriIva WHERE Anno = 2027")).toInt(), 11);
}

// The connection closed under a selection still being read: the statement is finished with the
// connection, and the selection then refuses to go on with an Italian sentence instead of reading
// a statement that is gone.
TEST_P(RecordsetAvanti, ChiusaLaConnessioneLaSelezioneSiRifiuta)
{
    esegui(QStringLiteral("INSERT INTO LibriIva (Anno, TipoReg, Pref, NumDoc) WITH RECURSIVE n(i) AS "
                          "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) SELECT 2025, 'V', "
                          "'Q' || i, i FROM n"));
    const QString k = rs.ApriRecDat(conn, chiave, {},
        QStringLiteral("SELECT Anno, Pref, NumDoc FROM LibriIva ORDER BY Anno, NumDoc"), false,
        tiporecdat::Snapshot, opzionidb::SoloAvanti);
    for (int i = 0; i < 3; ++i)
        rs.ProssimoRec(k);
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("NumDoc")).toInt(), 4);
    conn.ChiudiDb(chiave);

    ErroreVb e(0, {});
    try {
        rs.ProssimoRec(k);
    } catch (const ErroreVb &errore) {
        e = errore;
    }
    EXPECT_EQ(e.numero, errori::OperazioneNonValida);
    EXPECT_TRUE(e.descrizione.startsWith(QStringLiteral("La connessione al database è stata chiusa")))
        << e.descrizione.toStdString();
    EXPECT_EQ(numeroErrore([&] { rs.LeggiCampo(k, QStringLiteral("NumDoc")); }), errori::OperazioneNonValida);
    rs.ChiudiRecDat(k);
}

// A row the database cannot give (its value breaks an expression of the statement) raises where
// it stands, through the bare reading, the forward selection and the snapshot alike: a read cut
// short is never taken for the end of the rows.
TEST_P(RecordsetAvanti, UnaRigaCheNonSiPuoLeggereSollevaInvecheFinire)
{
    const QString rotta = suServer()
        ? QStringLiteral("CAST(CASE WHEN NumDoc = 30 THEN 'x' ELSE '1' END AS INTEGER)")
        : QStringLiteral("CASE WHEN NumDoc = 30 THEN json('x') ELSE NumDoc END");
    const QString sql = QStringLiteral("SELECT NumDoc, %1 FROM LibriIva ORDER BY NumDoc").arg(rotta);
    int letti = 0;
    const auto leggi = [&] {
        Lettura l = conn.Leggi(chiave, sql);
        while (l.next())
            ++letti;
    };
    EXPECT_NE(numeroErrore(leggi), 0);
    EXPECT_LT(letti, 30);
    for (const int32_t opzioni : { opzionidb::SoloAvanti, 0 }) {
        SCOPED_TRACE(opzioni);
        EXPECT_NE(numeroErrore([&] {
            const QString k = rs.ApriRecDat(conn, chiave, {}, sql, false, tiporecdat::Snapshot, opzioni);
            for (; !rs.FineRecDat(k); rs.ProssimoRec(k)) { }
        }),
            0);
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, RecordsetAvanti, PN_MOTORI_DB);

} // namespace
