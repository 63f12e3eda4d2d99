// Due dates edited by hand, deleted, cleared and regenerated, on both engines: the row checks,
// the columns of a new row and its number, the in-use rule read from the database, and the
// regeneration undone whole when the posting fails.

#include "scadenze/ModificaScadenze.h"

#include "platform/util/Utilita.h"
#include "scadenziario/BancoScadenziario.h"

#include <QSqlRecord>
#include <optional>
#include <tuple>

using namespace pn;
using namespace pn::test;

namespace {

// Adds nothing to its base; a fixture of its own lets these tests be instantiated under their own
// name, once for each engine.
class ModificaScadenze : public ProvaScadenziario
{
};

// Reads one column of a due date of 2026. The column name is put into the text because SQL cannot
// bind an identifier. A row that is not there gives an invalid QVariant, which reads as 0 or as an
// empty string, so callers first make sure that the row exists.
QVariant campo(DbConn &conn, const QString &chiave, int numProg, const char *nome)
{
    QSqlQuery q = conn.Interroga(chiave,
        QStringLiteral("SELECT %1 FROM Scadenze WHERE Anno = 2026 AND NumProg = %2")
            .arg(QLatin1String(nome))
            .arg(numProg));
    return q.next() ? q.value(0) : QVariant();
}

// --- one row ---------------------------------------------------------------------------------------

struct CasoRiga
{
    const char *nome;
    std::optional<UsoScadenza> esistente; // the row edited; none: a new row
    const char *pagTipo;
    bool conData;
    const char *moneta, *cambio;
    const char *importo;
    EsitoRigaScadenza esito;
    // Left null in the rows that expect a refusal: the test returns before it would read them.
    const char *lire = nullptr, *euro = nullptr; // the equivalents written
};

// The rate is units of the currency for one euro, and lire come from the euro at 1936,27. So 120
// USD at 1,2 are 100 euro and 193627 lire, and 193627 lire are 100 euro as well. For the edited
// row, 500 × 1936,27 = 968135. The three kinds of use, paid, in a distinta and held, each refuse
// the edit.
const CasoRiga CasiRiga[] = {
    { "ModificaLibera", UsoScadenza::Libera, "RD", true, "Euro", "1", "500", EsitoRigaScadenza::Scritta,
        "968135", "500" },
    { "ModificaPagata", UsoScadenza::Pagata, "RB", true, "Euro", "1", "500", EsitoRigaScadenza::InUso },
    { "ModificaInDistinta", UsoScadenza::InDistinta, "RB", true, "Euro", "1", "500",
        EsitoRigaScadenza::InUso },
    { "ModificaTrattenuta", UsoScadenza::Trattenuta, "RB", true, "Euro", "1", "500",
        EsitoRigaScadenza::InUso },
    { "SenzaTipo", std::nullopt, "", true, "Euro", "1", "500", EsitoRigaScadenza::TipoMancante },
    { "SenzaData", std::nullopt, "RB", false, "Euro", "1", "500", EsitoRigaScadenza::DataMancante },
    { "TipoInesistente", std::nullopt, "XX", true, "Euro", "1", "500", EsitoRigaScadenza::TipoNonValido },
    { "NuovaInEuro", std::nullopt, "RB", true, "Euro", "1", "100", EsitoRigaScadenza::Scritta, "193627",
        "100" },
    { "NuovaInLire", std::nullopt, "RB", true, "L.", "1936,27", "193627", EsitoRigaScadenza::Scritta,
        "193627", "100" },
    { "NuovaInAltraMoneta", std::nullopt, "RB", true, "USD", "1,2", "120", EsitoRigaScadenza::Scritta,
        "193627", "100" },
};

// Each test needs both an engine and a row of the table, so the parameter is a pair and the engine
// is prepared here by hand.
class ScritturaRiga : public BancoScadenziario,
                      public ::testing::TestWithParam<std::tuple<MotoreProva, CasoRiga>>
{
protected:
    void SetUp() override
    {
        // A skip in SetUp leaves out the body of the test but not TearDown, so Chiudi also runs
        // when Prepara has returned false.
        if (!Prepara(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    void TearDown() override { Chiudi(); }
};

TEST_P(ScritturaRiga, ControlliEdEquivalenti)
{
    const CasoRiga &c = std::get<1>(GetParam());
    if (c.esistente)
        scadenza(5, *c.esistente);
    RegistrazioneScadenze reg = registrazione();
    reg.moneta = QString::fromLatin1(c.moneta);
    reg.cambio = QString::fromLatin1(c.cambio);
    RigaScadenza riga;
    // Year and number tell an edit from a new row: filled in they point at due date 5, otherwise
    // the row goes in without a number.
    if (c.esistente) {
        riga.anno = 2026;
        riga.numProg = 5;
    }
    riga.pagTipo = QString::fromLatin1(c.pagTipo);
    riga.dataScad = c.conData ? QDate(2026, 6, 30) : QDate();
    // daTesto is dereferenced without a check, so the amounts in the table must be texts it can
    // read.
    riga.importo = *Valuta::daTesto(QString::fromLatin1(c.importo));
    // Different from the 1 of the row already stored, so that Rata alone shows whether a refused
    // edit was written after all.
    riga.rata = 2;

    EXPECT_EQ(ScriviRigaScadenza(ctx, messaggi, reg, riga), c.esito);
    if (c.esito != EsitoRigaScadenza::Scritta) {
        // Nothing written: the edited row as it was, no new row.
        EXPECT_EQ(numeri(), c.esistente ? std::vector<int> { 5 } : std::vector<int> {});
        if (c.esistente) {
            EXPECT_EQ(campo(conn, chiave, 5, "Rata").toInt(), 1);
        }
        return;
    }
    // A new row gets its number back through riga, and the reads below look it up by that number.
    ASSERT_GT(riga.numProg, 0);
    EXPECT_EQ(campo(conn, chiave, riga.numProg, "PagTipo").toString(), QString::fromLatin1(c.pagTipo));
    EXPECT_EQ(campo(conn, chiave, riga.numProg, "Rata").toInt(), 2);
    // The column is read as a double, so it is turned into a Valuta before comparing; raw doubles
    // could differ in the last digits.
    EXPECT_EQ(Valuta::daDouble(campo(conn, chiave, riga.numProg, "ImportoScad").toDouble()),
        *Valuta::daTesto(QString::fromLatin1(c.importo)));
    EXPECT_EQ(Valuta::daDouble(campo(conn, chiave, riga.numProg, "ImportoScadLire").toDouble()),
        *Valuta::daTesto(QString::fromLatin1(c.lire)));
    EXPECT_EQ(Valuta::daDouble(campo(conn, chiave, riga.numProg, "ImportoScadEuro").toDouble()),
        *Valuta::daTesto(QString::fromLatin1(c.euro)));
}

// Two engines by ten rows make twenty tests. The engine goes into the name because the same row
// runs on both, and two tests with one name are not accepted.
INSTANTIATE_TEST_SUITE_P(Casi, ScritturaRiga,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiRiga)),
    [](const ::testing::TestParamInfo<std::tuple<MotoreProva, CasoRiga>> &info) {
        return std::string(std::get<1>(info.param).nome)
            + (std::get<0>(info.param) == MotoreProva::Sqlite ? "_Sqlite" : "_Postgres");
    });

TEST_P(ModificaScadenze, NuovaRigaPrendeLaTestataENumeraNellAnno)
{
    // The number follows the highest of the year, whoever owns it: 41 belongs to registration 99,
    // and the new row becomes 42.
    scadenza(41, UsoScadenza::Libera, "2026-04-30", 99); // another registration's, same year
    RegistrazioneScadenze reg = registrazione();
    reg.tipoArcPn = QStringLiteral("A");
    reg.segnoPrinc = QStringLiteral("A");
    // An empty date must reach the table as NULL, checked below together with CUP, which this test
    // leaves unset.
    reg.dataProt = DataVuota;
    reg.cig = QStringLiteral("CIG7");
    // Year and number 0 mark a row not yet stored; the write fills in both.
    RigaScadenza riga { 0, 0, QStringLiteral("RB"), QDate(2026, 5, 31), Valuta(300), 1 };
    ASSERT_EQ(ScriviRigaScadenza(ctx, messaggi, reg, riga), EsitoRigaScadenza::Scritta);

    EXPECT_EQ(riga.anno, 2026);
    EXPECT_EQ(riga.numProg, 42);
    QSqlQuery q
        = conn.Interroga(chiave, QStringLiteral("SELECT * FROM Scadenze WHERE Anno = 2026 AND NumProg = 42"));
    ASSERT_TRUE(q.next());
    const auto v = [&](const char *nome) { return q.value(QString::fromLatin1(nome)); };
    EXPECT_EQ(v("NumReg").toInt(), -7);
    EXPECT_EQ(v("AnnoReg").toInt(), 2026);
    EXPECT_EQ(v("Tipo").toString(), QStringLiteral("3"));
    EXPECT_EQ(v("GruppoScad").toString() + v("MastroScad").toString() + v("ContoScad").toString(),
        QStringLiteral("0103101"));
    EXPECT_EQ(v("Pagamento").toString(), QStringLiteral("M3F"));
    EXPECT_EQ(v("BancaCF").toString(), QStringLiteral("Intesa"));
    EXPECT_EQ(v("RagRB").toString(), QStringLiteral("S"));
    EXPECT_EQ(v("NumProt").toInt(), 42);
    EXPECT_TRUE(v("DataProt").isNull());
    EXPECT_EQ(v("NumDoc").toString(), QStringLiteral("17"));
    EXPECT_EQ(v("Causale").toString(), QStringLiteral("FV"));
    EXPECT_EQ(v("EntrataUscita").toString(), QStringLiteral("U"));
    EXPECT_EQ(Valuta::daDouble(v("ImportoFatt").toDouble()), Valuta(1220));
    // A row written through ScriviRigaScadenza is marked as manual; the regenerated ones further
    // down are not.
    EXPECT_EQ(v("Manuale").toString(), QStringLiteral("S"));
    EXPECT_TRUE(v("CUP").isNull());
    EXPECT_EQ(v("CIG").toString(), QStringLiteral("CIG7"));
}

// A due date entered by hand on an entry without a document date once went to year 100.
TEST_P(ModificaScadenze, SenzaDataDocumentoNumeraNellAnnoDellaRegistrazione)
{
    RegistrazioneScadenze reg = registrazione();
    // The year has to come from somewhere other than the document date; the registration's is
    // 2026. The table holds no due dates yet, so the number starts at 1.
    reg.dataDoc = DataVuota;
    RigaScadenza riga { 0, 0, QStringLiteral("RB"), QDate(2026, 5, 31), Valuta(300), 1 };
    ASSERT_EQ(ScriviRigaScadenza(ctx, messaggi, reg, riga), EsitoRigaScadenza::Scritta);
    EXPECT_EQ(riga.anno, 2026);
    EXPECT_EQ(riga.numProg, 1);
}

// The next number of a row without one: counted within the year over the whole table.
TEST_P(ModificaScadenze, MettiRiga)
{
    scadenza(41, UsoScadenza::Libera, "2026-04-30", 99); // another registration's, same year
    struct Caso
    {
        const char *nome;
        int16_t anno;
        int32_t numProg; // the row's own; 0: none yet
        // When false, the number is returned but not put into the row.
        bool rigaSuGrid;
        int32_t risposta, numProgDopo;
    };
    // The first two cases both answer 42, which shows that asking for a number does not reserve
    // it: until a row is stored, the next caller gets the same one. A row that has its number
    // keeps it and the answer is 0. The year 2027 has no due dates and starts again from 1.
    const Caso casi[] = {
        { "DopoLUltimaDellAnno", 2026, 0, true, 42, 42 },
        { "SoloLaRisposta", 2026, 0, false, 42, 0 },
        { "AnnoSenzaScadenze", 2027, 0, true, 1, 1 },
        { "RigaCheHaGiaIlNumero", 2026, 5, true, 0, 5 },
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        RigaScadenza riga { c.anno, c.numProg, QStringLiteral("RB"), QDate(2026, 5, 31), Valuta(300), 1 };
        EXPECT_EQ(MettiRiga(ctx, messaggi, riga, c.rigaSuGrid), c.risposta);
        EXPECT_EQ(riga.numProg, c.numProgDopo);
        EXPECT_EQ(riga.anno, c.anno);
    }
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

// --- deleting --------------------------------------------------------------------------------------

TEST_P(ModificaScadenze, TreRigheConQuellaDiMezzoInUsoNonNeCancellaNessuna)
{
    scadenza(1);
    scadenza(2, UsoScadenza::Pagata);
    scadenza(3);
    // The first row is free and comes before the paid one, yet it survives: a single row in use
    // refuses the whole list. Without row 2 the same call goes through.
    EXPECT_FALSE(CancellaRigheScadenze(ctx, { { 2026, 1 }, { 2026, 2 }, { 2026, 3 } }));
    EXPECT_EQ(numeri(), (std::vector<int> { 1, 2, 3 }));
    EXPECT_TRUE(CancellaRigheScadenze(ctx, { { 2026, 1 }, { 2026, 3 } }));
    EXPECT_EQ(numeri(), (std::vector<int> { 2 }));
}

// --- clearing --------------------------------------------------------------------------------------

TEST_P(ModificaScadenze, AzzeraCancellaAncheLeManuali)
{
    scadenza(1);
    scadenza(2);
    // Belongs to registration 8, so clearing the other registration must leave it alone.
    scadenza(3, UsoScadenza::Libera, "2026-04-30", 8);
    EXPECT_EQ(ScadenzeInUso(ctx, registrazione()), 0);
    EXPECT_TRUE(AzzeraScadenze(ctx, registrazione()));
    EXPECT_TRUE(numeri().empty());
    EXPECT_EQ(numeri(8), (std::vector<int> { 3 }));
}

// The in-use test once read the window's stale rows: a payment recorded since is seen now.
TEST_P(ModificaScadenze, PagamentoDiUnAltraConnessioneBloccaAzzera)
{
    scadenza(1);
    scadenza(2);
    {
        // A second connection to the same database plays another workstation. It is closed before
        // the checks, and ctx is told nothing, so the payment can be seen only by reading the
        // table again.
        DbConn altra;
        const QString k = altra.ApriDb(nomeDb());
        EseguiInTransazione(
            altra, k, QStringLiteral("UPDATE Scadenze SET NumRegPag = 30 WHERE Anno = 2026 AND NumProg = 2"));
        altra.ChiudiTutto();
    }
    EXPECT_EQ(ScadenzeInUso(ctx, registrazione()), 1);
    // One due date in use blocks the clearing of both, the free one included.
    EXPECT_FALSE(AzzeraScadenze(ctx, registrazione()));
    EXPECT_EQ(numeri(), (std::vector<int> { 1, 2 }));
}

// --- regenerating ----------------------------------------------------------------------------------

TEST_P(ModificaScadenze, RigeneraSostituisceLeManualiConLeRateDelPagamento)
{
    // A row entered by hand, with no payment on it, does not stop the regeneration and is replaced
    // by it.
    scadenza(1);
    EsitoRigenera e = RigeneraScadenze(ctx, messaggi, registrazione(), {});
    EXPECT_TRUE(e.fatto()) << e.errori.toStdString();
    const std::vector<int> n = numeri();
    // The registration's payment M3F gives three instalments. None is marked as manual, and they
    // carry the bank of the registration.
    ASSERT_EQ(n.size(), 3u);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE Manuale = 'S'")).toInt(), 0);
    EXPECT_EQ(
        valore(QStringLiteral("SELECT MIN(BancaCF) FROM Scadenze")).toString(), QStringLiteral("Intesa"));
}

// Regenerating once deleted the due dates before the posting ran: a failed posting lost them.
TEST_P(ModificaScadenze, RigenerazioneFallitaLasciaLeScadenzeDiPrima)
{
    scadenza(1);
    scadenza(2);
    // Plants the failure in the stored header of the entry, so that the posting finds a payment
    // code that does not exist after regeneration has begun.
    esegui(QStringLiteral("UPDATE MovPnTes SET Pagamento = 'BAD' WHERE NumReg = 7"));
    RegistrazioneScadenze reg = registrazione();
    EsitoRigenera e = RigeneraScadenze(ctx, messaggi, reg, {});
    EXPECT_FALSE(e.fatto());
    EXPECT_GT(e.numErr, 0);
    // Same numbers as before: the old rows were put back or left in place, not replaced by new
    // ones.
    EXPECT_EQ(numeri(), (std::vector<int> { 1, 2 }));
}

TEST_P(ModificaScadenze, RigenerazioneConScadenzaInUsoNonTocca)
{
    scadenza(1, UsoScadenza::InDistinta);
    scadenza(2);
    EsitoRigenera e = RigeneraScadenze(ctx, messaggi, registrazione(), {});
    // The refusal is told through inUso, and the free due date 2 stays as well as the one in use.
    EXPECT_TRUE(e.inUso);
    EXPECT_EQ(numeri(), (std::vector<int> { 1, 2 }));
}

INSTANTIATE_TEST_SUITE_P(Motori, ModificaScadenze, PN_MOTORI_DB);

} // namespace
