// Reversal of a posted entry: progressives taken back, rows deleted, in its own transaction or
// the caller's, on both engines.

#include "store/DecontMovPn.h"
#include "ProvaStore.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/Transazioni.h"
#include "store/ProgressiviConto.h"
#include "store/RigheArchivio.h"

#include <map>

using namespace pn;
using namespace pn::test;

namespace {

// Each case writes accounts and an entry straight into the tables, calls DecontMovPn and reads
// back amounts and row counts. Seeding an entry moves no progressive, so the figures given to the
// accounts stand for the state after posting: 1000 of debit with a line of 100 must come back as
// 900. Only the round trip case posts through the real progressive step first. Of the two flags
// passed to DecontMovPn, the first says that the caller already holds a transaction, the second
// that the header row goes with the lines and VAT rows. The transaction must be opened after
// seeding, or its rollback would take the seeded rows too.
struct Linea
{
    const char *tipo, *gruppo, *mastro, *conto, *dareAvere, *importo;
};

class Storno : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        // The entry's header carries only the cause code, while its type is kept here. The type
        // decides which amount a line moves: 'AP' the opening balance, 'V' the debit or credit
        // progressive.
        esegui(
            QStringLiteral("INSERT INTO Causali (Causale, TipoCausale) VALUES ('FV', 'V'), ('APE', 'AP')"));
    }

    // An entry of the archive with its lines and two VAT rows, as the posting leaves it.
    void movimento(
        const DescrittoreArchivio &t, int32_t numReg, const QString &causale, const std::vector<Linea> &linee)
    {
        esegui(QStringLiteral(
            "INSERT INTO %1 (Anno, NumReg, DataReg, Causale) VALUES (2026, %2, '2026-03-10', %3)")
                   .arg(t.testata)
                   .arg(numReg)
                   .arg(ggUtil().FormatSql(causale, tiposql::Testo)));
        int rig = 0;
        // RigReg counts from 1 because rig is raised before use. The amount goes into the SQL
        // unquoted, so it must be a plain number with a decimal point, such as 122.0050.
        for (const Linea &l : linee)
            esegui(QStringLiteral(
                "INSERT INTO %1 (Anno, NumReg, RigReg, TipoPartita, GruppoPartita, MastroPartita, "
                "ContoPartita, DareAvere, Importo, ImportoMon) VALUES (2026, %2, %3, '%4', '%5', "
                "'%6', '%7', '%8', %9, 1)")
                       .arg(t.righe)
                       .arg(numReg)
                       .arg(++rig)
                       .arg(QString::fromLatin1(l.tipo), QString::fromLatin1(l.gruppo),
                           QString::fromLatin1(l.mastro), QString::fromLatin1(l.conto),
                           QString::fromLatin1(l.dareAvere), QString::fromLatin1(l.importo)));
        // Two VAT rows are written whatever the lines are, which is why an untouched entry is
        // later expected to count 2 in the VAT table.
        for (int r = 1; r <= 2; ++r)
            esegui(QStringLiteral(
                "INSERT INTO %1 (Anno, NumReg, RigaIva, Iva, Imponibile) VALUES (2026, %2, %3, '22', "
                "100)")
                       .arg(t.iva)
                       .arg(numReg)
                       .arg(r));
    }
    void progressivo(const char *tipo, const char *g, const char *m, const char *c, const char *saldo,
        const char *dare, const char *avere)
    {
        esegui(QStringLiteral(
            "INSERT INTO PdcProg (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, "
            "SaldoIniziale, ProgrDare, ProgrAvere) VALUES (2026, '%1', '%2', '%3', '%4', %5, %6, "
            "%7)")
                   .arg(QString::fromLatin1(tipo), QString::fromLatin1(g), QString::fromLatin1(m),
                       QString::fromLatin1(c), QString::fromLatin1(saldo), QString::fromLatin1(dare),
                       QString::fromLatin1(avere)));
    }
    // An account without a row is told by `esiste` being false, not by zero amounts.
    Progressivi prog(const char *tipo, const char *g, const char *m, const char *c)
    {
        return LeggiProgressivi(conn, chiave, 2026, QString::fromLatin1(tipo), QString::fromLatin1(g),
            QString::fromLatin1(m), QString::fromLatin1(c));
    }
    int conta(const QString &tabella, int32_t numReg)
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Anno = 2026 AND NumReg = %2")
                          .arg(tabella)
                          .arg(numReg))
            .toInt();
    }
    // Every progressive amount of the table, Null read as 0, by account.
    std::map<QString, std::tuple<Valuta, Valuta, Valuta>> tuttiProgressivi()
    {
        std::map<QString, std::tuple<Valuta, Valuta, Valuta>> m;
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral(
                "SELECT Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, SaldoIniziale, ProgrDare, "
                "ProgrAvere FROM PdcProg"));
        while (q.next()) {
            const QString k = QStringLiteral("%1/%2/%3/%4/%5")
                                  .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                      q.value(3).toString(), q.value(4).toString());
            m[k] = { importoLetto(q.value(5)).value_or(Valuta()), importoLetto(q.value(6)).value_or(Valuta()),
                importoLetto(q.value(7)).value_or(Valuta()) };
        }
        return m;
    }
    // The posting's progressive step for every line of the entry.
    void contabilizzaProgressivi(const DescrittoreArchivio &t, int32_t numReg, const QString &tipoCausale)
    {
        GestRecDat g;
        const QString k = g.ApriRecDat(conn, chiave, {},
            QStringLiteral("Select * from %1 where Anno = 2026 and NumReg = %2 order by RigReg")
                .arg(t.righe)
                .arg(numReg),
            false, tiporecdat::Snapshot);
        // All lines are posted in one unit of work. The date repeats the one movimento writes and
        // the archive is fixed to "N", so this helper suits journal entries only, even though the
        // lines table comes from the descriptor.
        InUnitaDiLavoro(conn, chiave, [&] {
            for (; !g.FineRecDat(k); g.ProssimoRec(k))
                AggiornaProgressivo(ctx, g, k, tipoCausale, QDate(2026, 3, 10), QStringLiteral("N"));
        });
    }

    // The result is dereferenced unchecked, so the letter must be one TabelleDiArchivio knows. For
    // "N" the tables are MovPnTes, MovPnDett and MovPnIva, the names the cases below count on.
    const DescrittoreArchivio giornale = *TabelleDiArchivio(QStringLiteral("N"));
};

// A debit line lowers only the debit progressive (1000 - 100 = 900) and a credit line only the
// credit one (700 - 100 = 600). The opposite side and the opening balance are checked as well, to
// catch an amount taken from the wrong column.
TEST_P(Storno, AltraCausaleTogliePerLato)
{
    progressivo("3", "10", "20", "300", "500", "1000", "200");
    progressivo("1", "40", "10", "1", "0", "50", "700");
    movimento(giornale, 7, QStringLiteral("FV"),
        { { "3", "10", "20", "300", "D", "100" }, { "1", "40", "10", "1", "A", "100" } });
    // Both outputs start dirty, so the checks below prove that a successful call resets them
    // instead of leaving them alone.
    int32_t err = -1;
    QString testo = QStringLiteral("x");
    ASSERT_TRUE(DecontMovPn(ctx, 2026, 7, err, testo, false, false, QStringLiteral("N")));
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(testo.isEmpty());
    EXPECT_EQ(prog("3", "10", "20", "300").progrDare, Eur("900"));
    EXPECT_EQ(prog("3", "10", "20", "300").saldoIniziale, Eur("500"));
    EXPECT_EQ(prog("1", "40", "10", "1").progrAvere, Eur("600"));
    EXPECT_EQ(prog("1", "40", "10", "1").progrDare, Eur("50"));
    EXPECT_EQ(conta(QStringLiteral("MovPnIva"), 7), 0);
    EXPECT_EQ(conta(QStringLiteral("MovPnDett"), 7), 0);
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), 7), 1); // the header stays
}

// The opening balance is signed, with debit positive: taking back a debit of 100 gives 500 - 100 =
// 400, taking back a credit of 100 gives 500 + 100 = 600. Both accounts start from the same
// figures, so only the side of the line explains the difference.
TEST_P(Storno, AperturaMuoveSoloIlSaldoIniziale)
{
    progressivo("3", "10", "20", "300", "500", "1000", "200");
    progressivo("1", "40", "10", "1", "500", "1000", "200");
    movimento(giornale, 8, QStringLiteral("APE"),
        { { "3", "10", "20", "300", "D", "100" }, { "1", "40", "10", "1", "A", "100" } });
    int32_t err = 0;
    QString testo;
    // The lower-case letter is deliberate: the archive code must be accepted in either case and
    // still reach the journal's tables and progressives.
    ASSERT_TRUE(DecontMovPn(ctx, 2026, 8, err, testo, false, true, QStringLiteral("n")));
    EXPECT_EQ(prog("3", "10", "20", "300").saldoIniziale, Eur("400"));
    EXPECT_EQ(prog("1", "40", "10", "1").saldoIniziale, Eur("600"));
    EXPECT_EQ(prog("3", "10", "20", "300").progrDare, Eur("1000"));
    EXPECT_EQ(prog("1", "40", "10", "1").progrAvere, Eur("200"));
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), 8), 0); // asked to go too
}

// Reversal must not create a row for an account that has none, nor stop there: the other line is
// still taken back (1000 - 10 = 990) and both lines are deleted.
TEST_P(Storno, ContoSenzaProgressivoNonCambiaNullaMaLaRigaVa)
{
    progressivo("3", "10", "20", "300", "500", "1000", "200");
    movimento(giornale, 9, QStringLiteral("FV"),
        { { "3", "10", "20", "300", "D", "10" }, { "1", "99", "99", "9", "A", "10" } });
    int32_t err = 0;
    QString testo;
    ASSERT_TRUE(DecontMovPn(ctx, 2026, 9, err, testo, false, false, QStringLiteral("N")));
    EXPECT_FALSE(prog("1", "99", "99", "9").esiste);
    EXPECT_EQ(prog("3", "10", "20", "300").progrDare, Eur("990"));
    EXPECT_EQ(conta(QStringLiteral("MovPnDett"), 9), 0);
}

TEST_P(Storno, FuoriLibroEAppoggioNonToccanoIProgressivi)
{
    progressivo("3", "10", "20", "300", "500", "1000", "200");
    // These archives have their own tables, so the names come from the descriptor. The seeded
    // account is the one on the line, so a wrongly applied reversal would show as 900 instead of
    // 1000.
    for (const char *arc : { "F", "a" }) {
        const DescrittoreArchivio t = *TabelleDiArchivio(QString::fromLatin1(arc));
        movimento(t, 5, QStringLiteral("FV"), { { "3", "10", "20", "300", "D", "100" } });
        int32_t err = 0;
        QString testo;
        ASSERT_TRUE(DecontMovPn(ctx, 2026, 5, err, testo, false, true, QString::fromLatin1(arc)))
            << arc << testo.toStdString();
        EXPECT_EQ(conta(t.iva, 5), 0);
        EXPECT_EQ(conta(t.righe, 5), 0);
        EXPECT_EQ(conta(t.testata, 5), 0);
    }
    EXPECT_EQ(prog("3", "10", "20", "300").progrDare, Eur("1000"));
}

// Entry 2 shares year, account and amount with entry 1, so only NumReg keeps them apart in the
// deletes. No progressive is seeded, since an account without one does not hinder the reversal.
TEST_P(Storno, AltriMovimentiRestanoAlLoroPosto)
{
    movimento(giornale, 1, QStringLiteral("FV"), { { "3", "10", "20", "300", "D", "1" } });
    movimento(giornale, 2, QStringLiteral("FV"), { { "3", "10", "20", "300", "D", "1" } });
    int32_t err = 0;
    QString testo;
    ASSERT_TRUE(DecontMovPn(ctx, 2026, 1, err, testo, false, true, QStringLiteral("N")));
    EXPECT_EQ(conta(QStringLiteral("MovPnDett"), 2), 1);
    EXPECT_EQ(conta(QStringLiteral("MovPnIva"), 2), 2);
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), 2), 1);
}

TEST_P(Storno, ContabilizzarePoiStornareRipristinaOgniProgressivo)
{
    progressivo("3", "10", "20", "300", "500.10", "1000.33", "200.07");
    progressivo("1", "40", "10", "1", "0", "50", "700");
    // The same account appears on two credit lines, 100 and 22.01, so 700 rises to 822.01 and must
    // return to 700. Another has lines on both sides with four decimals, where rounding one way in
    // posting and another in reversal would leave a difference.
    const std::vector<Linea> linee = { { "3", "10", "20", "300", "D", "122.0050" },
        { "1", "40", "10", "1", "A", "100" }, { "1", "40", "10", "1", "A", "22.01" },
        { "1", "60", "10", "5", "D", "0.01" }, // no row yet: posting creates it
        { "3", "10", "20", "300", "A", "0.0049" } };
    // The type is handed to the posting step directly but not to DecontMovPn, so each pair must
    // agree with the Causali rows inserted in SetUp.
    for (const auto &[num, causale, tipo] :
        { std::tuple { 11, "FV", "V" }, std::tuple { 12, "APE", "AP" } }) {
        SCOPED_TRACE(causale);
        // Taken afresh on each pass: in the second, the zeroed row of 1/60/10/5 left by the first
        // is already here, so it is compared and not dropped below.
        const auto prima = tuttiProgressivi();
        movimento(giornale, num, QString::fromLatin1(causale), linee);
        contabilizzaProgressivi(giornale, num, QString::fromLatin1(tipo));
        // Without this check a posting step that moved nothing would let the comparison at the end
        // pass for no reason.
        EXPECT_NE(tuttiProgressivi(), prima);
        int32_t err = 0;
        QString testo;
        ASSERT_TRUE(DecontMovPn(ctx, 2026, num, err, testo, false, true, QStringLiteral("N")))
            << testo.toStdString();
        auto dopo = tuttiProgressivi();
        // A row the posting created is left with zeros.
        for (auto it = dopo.begin(); it != dopo.end();)
            if (!prima.count(it->first) && it->second == std::tuple { Valuta(), Valuta(), Valuta() })
                it = dopo.erase(it);
            else
                ++it;
        EXPECT_EQ(dopo, prima);
    }
}

TEST_P(Storno, UnErroreNellaPropriaTransazioneLasciaTuttoComEra)
{
    progressivo("3", "10", "20", "300", "500", "1000", "200");
    movimento(giornale, 7, QStringLiteral("FV"), { { "3", "10", "20", "300", "D", "100" } });
    // The VAT rows cannot be deleted: the table is gone.
    esegui(QStringLiteral("DROP TABLE MovPnIva"));
    int32_t err = 0;
    QString testo;
    EXPECT_FALSE(DecontMovPn(ctx, 2026, 7, err, testo, false, false, QStringLiteral("N")));
    EXPECT_NE(err, 0);
    EXPECT_FALSE(testo.isEmpty());
    // DecontMovPn opened the transaction, so it must also close it on failure. The progressive
    // stays at 1000, not 900, and the line is still there.
    EXPECT_EQ(conn.Profondita(chiave), 0);
    EXPECT_EQ(prog("3", "10", "20", "300").progrDare, Eur("1000"));
    EXPECT_EQ(conta(QStringLiteral("MovPnDett"), 7), 1);
}

TEST_P(Storno, UnErroreNellaTransazioneDelChiamanteLasciaAlChiamanteIlRollback)
{
    const DescrittoreArchivio t = *TabelleDiArchivio(QStringLiteral("A"));
    movimento(t, 3, QStringLiteral("FV"), { { "3", "10", "20", "300", "D", "100" } });
    esegui(QStringLiteral("DROP TABLE MovPnDettFatt"));
    // Opened after the DROP, so the rollback at the end restores the VAT rows but not the missing
    // lines table.
    conn.IniziaTrans(chiave);
    int32_t err = 0;
    QString testo;
    EXPECT_FALSE(DecontMovPn(ctx, 2026, 3, err, testo, true, true, QStringLiteral("A")));
    EXPECT_NE(err, 0);
    EXPECT_FALSE(testo.isEmpty());
    // The caller's transaction must still be open after the failure. VAT rows are deleted before
    // lines and the header last, so the missing lines table stops the work halfway.
    EXPECT_EQ(conn.Profondita(chiave), 1);
    if (suServer()) {
        // The failed statement spoiled the server's transaction: only the rollback is left.
        EXPECT_THROW(conta(t.iva, 3), ErroreVb);
    } else {
        EXPECT_EQ(conta(t.iva, 3), 0); // deleted, until the caller rolls back
        EXPECT_EQ(conta(t.testata, 3), 1);
    }
    conn.AnnullaTrans(chiave);
    // Both VAT rows return, which shows that their delete was never confirmed on its own.
    EXPECT_EQ(conta(t.iva, 3), 2);
}

// Even on success the depth stays at 1. After the caller's rollback the debit is 1000 again and
// the header is back, which a commit inside DecontMovPn would prevent.
TEST_P(Storno, NellaTransazioneDelChiamanteNonConfermaNulla)
{
    progressivo("3", "10", "20", "300", "500", "1000", "200");
    movimento(giornale, 7, QStringLiteral("FV"), { { "3", "10", "20", "300", "D", "100" } });
    conn.IniziaTrans(chiave);
    int32_t err = 0;
    QString testo;
    ASSERT_TRUE(DecontMovPn(ctx, 2026, 7, err, testo, true, true, QStringLiteral("N")));
    EXPECT_EQ(conn.Profondita(chiave), 1);
    conn.AnnullaTrans(chiave);
    EXPECT_EQ(prog("3", "10", "20", "300").progrDare, Eur("1000"));
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), 7), 1);
}

// An unknown letter is reported through the error code and a false return, with the entry's line
// left in place.
TEST_P(Storno, UnArchivioSconosciutoNonScriveNulla)
{
    movimento(giornale, 7, QStringLiteral("FV"), { { "3", "10", "20", "300", "D", "100" } });
    int32_t err = 0;
    QString testo;
    EXPECT_FALSE(DecontMovPn(ctx, 2026, 7, err, testo, false, true, QStringLiteral("X")));
    EXPECT_EQ(err, errori::ArgomentoNonValido);
    EXPECT_EQ(conta(QStringLiteral("MovPnDett"), 7), 1);
}

INSTANTIATE_TEST_SUITE_P(Motori, Storno, PN_MOTORI_DB);

} // namespace
