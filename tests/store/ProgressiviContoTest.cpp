// Account progressives: one posted line on an account, by a table of cases, on both engines.

#include "store/ProgressiviConto.h"
#include "ProvaStore.h"
#include "contesto/Contesto.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/ErroreVb.h"

#include <chrono>
#include <future>
#include <thread>

using namespace pn;
using namespace pn::test;

namespace {

// Checks that posting one line moves the right column of an account's yearly row in PdcProg. Each
// table entry holds a starting row or none, the line to post and the row expected afterwards. The
// test writes the starting row, posts inside a unit of work and reads the result back through
// LeggiProgressivi. Two further fixtures post from the current row of an open recordset, and post
// while another user inserts the same row. Null and zero are kept apart throughout, so expected
// amounts are optional values.
struct Iniziale
{
    const char *saldo, *dare, *avere; // nullptr: Null
    QDate ultAgg;
};

struct CasoProgressivo
{
    const char *nome;
    std::optional<Iniziale> riga; // nullopt: the account has no row for the year
    const char *causale;
    const char *dareAvere;
    const char *importo;
    const char *archivio;
    // Decides the rounding of the result: with 0 decimals, 1000 + 100.50 becomes 1101.
    int decimali;
    QDate dataReg;
    // expected; nullptr: Null
    const char *saldo, *dare, *avere;
    QDate ultAgg;
};

const QDate Febbraio(2026, 2, 1);
const QDate Marzo(2026, 3, 10);
const Iniziale Esistente { "500.00", "1000.00", "200.00", Febbraio };

// Turns expected text into the form LeggiProgressivi gives for a column. Null becomes an empty
// optional, which is not equal to zero, so a column that was never posted to must not come back as
// 0.
std::optional<Valuta> atteso(const char *t)
{
    return t ? std::optional<Valuta>(Eur(t)) : std::nullopt;
}

class ProgressivoRiga : public DbProvaCaso,
                        public ::testing::TestWithParam<std::tuple<MotoreProva, CasoProgressivo>>
{
protected:
    // Apri returns false when the engine has no server configured; the case is then skipped, not
    // failed, and the Sqlite cases still count.
    void SetUp() override
    {
        if (!Apri(std::get<0>(GetParam())))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
    }
    void TearDown() override { Chiudi(); }
};

QString letterale(const char *t)
{
    return t ? QString::fromLatin1(t) : QStringLiteral("NULL");
}

TEST_P(ProgressivoRiga, AggiornaLaColonnaGiusta)
{
    const CasoProgressivo &c = std::get<1>(GetParam());
    // Must be set before the posting, which gets the number of decimals from the context and not
    // from its arguments.
    ctx.monDitta.numDec = static_cast<int16_t>(c.decimali);
    if (c.riga)
        esegui(QStringLiteral(
            "INSERT INTO PdcProg (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, "
            "SaldoIniziale, ProgrDare, ProgrAvere, UltAgg) VALUES (2026, '3', '10', '20', '300', "
            "%1, %2, %3, %4)")
                   .arg(letterale(c.riga->saldo), letterale(c.riga->dare), letterale(c.riga->avere),
                       ggUtil().FormatSql(c.riga->ultAgg, tiposql::Data)));
    // Another year and another account of the same numbers stay as they are.
    esegui(QStringLiteral(
        "INSERT INTO PdcProg (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, ProgrDare) "
        "VALUES (2025, '3', '10', '20', '300', 7), (2026, '2', '10', '20', '300', 7)"));

    const RigaProgressivo r { .anno = 2026,
        .tipoPartita = QStringLiteral("3"),
        .gruppo = QStringLiteral("10"),
        .mastro = QStringLiteral("20"),
        .conto = QStringLiteral("300"),
        .dareAvere = QString::fromLatin1(c.dareAvere),
        .importo = Eur(c.importo) };
    InUnitaDiLavoro(conn, chiave, [&] {
        AggiornaProgressivo(
            ctx, r, QString::fromLatin1(c.causale), c.dataReg, QString::fromLatin1(c.archivio));
    });

    const Progressivi p = LeggiProgressivi(conn, chiave, 2026, QStringLiteral("3"), QStringLiteral("10"),
        QStringLiteral("20"), QStringLiteral("300"));
    // A row is due if there was one already or if some column should hold a value.
    // ArchivioFuoriLibroSenzaRiga has neither, so it shows that archive "F" does not leave an
    // empty row behind.
    const bool attesaRiga = c.riga.has_value() || c.saldo || c.dare || c.avere;
    ASSERT_EQ(p.esiste, attesaRiga);
    if (attesaRiga) {
        EXPECT_EQ(p.saldoIniziale, atteso(c.saldo));
        EXPECT_EQ(p.progrDare, atteso(c.dare));
        EXPECT_EQ(p.progrAvere, atteso(c.avere));
        EXPECT_EQ(p.ultAgg, c.ultAgg);
    }
    // Each neighbour differs from the posted key in one part, the year or the type. An update that
    // left that part out of its condition would give 107 here when 100.00 is posted to ProgrDare.
    EXPECT_EQ(*LeggiProgressivi(conn, chiave, 2025, QStringLiteral("3"), QStringLiteral("10"),
                  QStringLiteral("20"), QStringLiteral("300"))
                   .progrDare,
        Eur("7"));
    EXPECT_EQ(*LeggiProgressivi(conn, chiave, 2026, QStringLiteral("2"), QStringLiteral("10"),
                  QStringLiteral("20"), QStringLiteral("300"))
                   .progrDare,
        Eur("7"));
}

const CasoProgressivo Casi[] = {
    { "DareAltraCausale", Esistente, "FV", "D", "100.00", "N", 2, Marzo, "500.00", "1100.00", "200.00",
        Marzo },
    { "AvereAltraCausale", Esistente, "FV", "A", "100.00", "N", 2, Marzo, "500.00", "1000.00", "300.00",
        Marzo },
    { "DareMinuscolo", Esistente, "FV", "d", "0.01", "n", 2, Marzo, "500.00", "1000.01", "200.00", Marzo },
    { "LatoQualunqueEAvere", Esistente, "FV", "X", "12.34", "N", 2, Marzo, "500.00", "1000.00", "212.34",
        Marzo },
    { "AperturaDare", Esistente, "AP", "D", "100.00", "N", 2, Marzo, "600.00", "1000.00", "200.00", Marzo },
    { "AperturaAvere", Esistente, "ap", "A", "100.00", "N", 2, Marzo, "400.00", "1000.00", "200.00", Marzo },
    { "ArchivioFuoriLibro", Esistente, "FV", "D", "100.00", "F", 2, Marzo, "500.00", "1000.00", "200.00",
        Febbraio },
    { "ArchivioAppoggio", Esistente, "FV", "D", "100.00", "A", 2, Marzo, "500.00", "1000.00", "200.00",
        Febbraio },
    { "ArchivioFuoriLibroSenzaRiga", std::nullopt, "FV", "D", "100.00", "F", 2, Marzo, nullptr, nullptr,
        nullptr, QDate() },
    { "RigaMancanteCreata", std::nullopt, "FV", "D", "100.00", "N", 2, Marzo, nullptr, "100.00", nullptr,
        Marzo },
    { "RigaMancanteAperturaAvere", std::nullopt, "AP", "A", "100.00", "N", 2, Marzo, "-100.00", nullptr,
        nullptr, Marzo },
    { "ColonnaVuotaContaZero", Iniziale { nullptr, nullptr, nullptr, Febbraio }, "FV", "A", "5.00", "N", 2,
        Marzo, nullptr, nullptr, "5.00", Marzo },
    { "DataPrecedenteTieneUltAgg", Esistente, "FV", "D", "1.00", "N", 2, QDate(2026, 1, 15), "500.00",
        "1001.00", "200.00", Febbraio },
    { "UltAggVuota", Iniziale { "0", "0", "0", DataVuota }, "FV", "D", "1.00", "N", 2, Marzo, "0", "1.00",
        "0", Marzo },
    { "MezzoCentesimoInSu", Esistente, "FV", "D", "0.0050", "N", 2, Marzo, "500.00", "1000.01", "200.00",
        Marzo },
    { "MezzoCentesimoNegativo", Iniziale { "-1.00", "0", "0", Febbraio }, "AP", "A", "0.0050", "N", 2, Marzo,
        "-1.01", "0", "0", Marzo },
    { "SottoIlMezzo", Esistente, "FV", "D", "0.0049", "N", 2, Marzo, "500.00", "1000.00", "200.00", Marzo },
    { "LireSenzaDecimali", Iniziale { "0", "1000", "0", Febbraio }, "FV", "D", "100.50", "N", 0, Marzo, "0",
        "1101", "0", Marzo },
    { "QuattroDecimali", Esistente, "FV", "D", "0.1234", "N", 4, Marzo, "500.00", "1000.1234", "200.00",
        Marzo },
};

INSTANTIATE_TEST_SUITE_P(Casi, ProgressivoRiga,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(Casi)),
    [](const auto &info) {
        // Becomes part of the test name, where googletest wants unique names of letters, digits
        // and underscores; the suffix keeps the two engines apart.
        return std::string(std::get<1>(info.param).nome)
            + (std::get<0>(info.param) == MotoreProva::Sqlite ? "_Sqlite" : "_Postgres");
    });

// The line read from the current row of a set of journal lines.
class ProgressivoDaRecordset : public DbProva
{
};

TEST_P(ProgressivoDaRecordset, LeggeLaRigaCorrente)
{
    esegui(QStringLiteral(
        "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, TipoPartita, GruppoPartita, MastroPartita, "
        "ContoPartita, DareAvere, Importo, ImportoMon) VALUES (2026, 1, 1, '1', '60', '10', '5', "
        "'A', 250.5, 999)"));
    GestRecDat g;
    // The recordset has to be open on a row before the posting, which takes year, account, side
    // and amount from it. Causal, date and archive are passed separately.
    const QString k = g.ApriRecDat(conn, chiave, {}, QStringLiteral("Select * from MovPnDettApp"));
    InUnitaDiLavoro(conn, chiave,
        [&] { AggiornaProgressivo(ctx, g, k, QStringLiteral("FV"), Marzo, QStringLiteral("N")); });
    const Progressivi p = LeggiProgressivi(conn, chiave, 2026, QStringLiteral("1"), QStringLiteral("60"),
        QStringLiteral("10"), QStringLiteral("5"));
    ASSERT_TRUE(p.esiste);
    EXPECT_EQ(p.progrAvere, Eur("250.50")); // Importo, never ImportoMon
    EXPECT_FALSE(p.progrDare.has_value());
}

INSTANTIATE_TEST_SUITE_P(Motori, ProgressivoDaRecordset, PN_MOTORI_DB);

// The account's row created by another user between this user's update and insert, inside this
// user's transaction: the insert meets the other row and the line is added to it instead.
class ProgressivoConcorrente : public DbProva
{
};

TEST_P(ProgressivoConcorrente, LaRigaCreataDaUnAltroUtenteRiceveLaRigaDentroLaTransazione)
{
    if (!suServer())
        GTEST_SKIP() << "su un file il blocco in scrittura della transazione tiene fuori l'altro utente";
    // The other user brings 100 to the same key, so the final 150.25 is 100 + 50.25. A lost line
    // would leave 100, an overwritten row 50.25.
    AltroUtente altro(nomeDb(),
        QStringLiteral("INSERT INTO PdcProg (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, "
                       "ProgrDare) VALUES (2026, '1', '60', '10', '5', 100)"));
    const RigaProgressivo r { .anno = 2026,
        .tipoPartita = QStringLiteral("1"),
        .gruppo = QStringLiteral("60"),
        .mastro = QStringLiteral("10"),
        .conto = QStringLiteral("5"),
        .dareAvere = QStringLiteral("D"),
        .importo = Eur("50.25") };
    // Opened by hand instead of through InUnitaDiLavoro, because the writes before and after the
    // posting must share its transaction.
    conn.IniziaTrans(chiave);
    esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2026)"));
    // An error is recorded as a failure and goes no further, so the steps that end the other
    // user's work and the transaction still run.
    try {
        AggiornaProgressivo(ctx, r, QStringLiteral("FV"), Marzo, QStringLiteral("N"));
    } catch (const ErroreVb &e) {
        ADD_FAILURE() << e.numero << " " << e.descrizione.toStdString();
    }
    altro.Attendi();
    // The transaction goes on after the refused insert.
    esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2027)"));
    conn.ConfermaTrans(chiave);
    const Progressivi p = LeggiProgressivi(conn, chiave, 2026, QStringLiteral("1"), QStringLiteral("60"),
        QStringLiteral("10"), QStringLiteral("5"));
    EXPECT_EQ(p.progrDare, Eur("150.25"));
    // One row was written before the refused insert and one after it. PostgreSQL rejects further
    // commands in a transaction after an error unless it returns to a savepoint, so 2 shows that
    // the refusal was contained and the earlier write kept.
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM TabEseCoge")).toInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(Motori, ProgressivoConcorrente, PN_MOTORI_DB);

} // namespace
