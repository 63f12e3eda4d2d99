// The one mover of the VAT progressives: the row a key finds, and a row another user adds while
// this one is being moved.

#include "aggiva/RigaProgressivoIva.h"
#include "aggiva/ProvaAggIva.h"
#include "store/ProvaStore.h"
#include "support/DatabaseProva.h"

using namespace pn;
using namespace pn::test;

namespace {

class RigaProgressivoIvaDb : public DbProvaCaso, public ::testing::TestWithParam<MotoreProva>
{
protected:
    void SetUp() override
    {
        if (!Apri(GetParam()))
            GTEST_SKIP() << "nessun server di prova";
    }
    void TearDown() override { Chiudi(); }

    QString imponibile(const char *pref)
    {
        return Valore(conn, chiave, QStringLiteral("IvaProg"), QStringLiteral("Imponibile"),
            QStringLiteral("Anno = 2025 AND Iva = '22' AND TipoReg = 'V' AND Pref = '%1' AND Periodo = 5")
                .arg(QLatin1String(pref)));
    }
};

// A row of another case, a blank prefix and an empty one are all the same row.
TEST_P(RigaProgressivoIvaDb, LaChiaveTrovaLaRigaComeLaTabellaLaConfronta)
{
    esegui(QStringLiteral("INSERT INTO IvaProg (Anno, Iva, TipoReg, Pref, Periodo, Imponibile) VALUES (2025, "
                          "'22', 'V', '', 5, 10)"));
    for (const char *pref : { "", "  " }) {
        InUnitaDiLavoro(conn, chiave, [&] {
            RigaProgressivoIva riga(ctx, QStringLiteral("IvaProg"),
                ChiaveIvaProg(2025, QStringLiteral("22"), QStringLiteral("v"), QString::fromLatin1(pref), 5),
                { QStringLiteral("Imponibile") });
            EXPECT_TRUE(riga.Esiste()) << pref;
            riga.Muovi("Imponibile", *Valuta::daTesto(QStringLiteral("100,005")));
            riga.Scrivi();
        });
    }
    EXPECT_EQ(ContaRighe(conn, chiave, QStringLiteral("IvaProg"), QStringLiteral("1 = 1")), 1);
    EXPECT_EQ(imponibile(""), QStringLiteral("210.02"));
}

// The row missing when read and added by another user before the write: the moves go onto it.
TEST_P(RigaProgressivoIvaDb, RigaAggiuntaNelFrattempoDaUnAltroUtente)
{
    InUnitaDiLavoro(conn, chiave, [&] {
        RigaProgressivoIva riga(ctx, QStringLiteral("IvaProg"),
            ChiaveIvaProg(2025, QStringLiteral("22"), QStringLiteral("V"), QStringLiteral("P"), 5),
            { QStringLiteral("Imponibile"), QStringLiteral("Imposta") });
        ASSERT_FALSE(riga.Esiste());
        esegui(QStringLiteral("INSERT INTO IvaProg (Anno, Iva, TipoReg, Pref, Periodo, Imponibile, Imposta) "
                              "VALUES (2025, '22', 'V', 'P', 5, 10, 2.2)"));
        riga.Muovi("Imponibile", *Valuta::daTesto(QStringLiteral("100")));
        riga.Muovi("Imposta", *Valuta::daTesto(QStringLiteral("22")));
        riga.Scrivi();
    });
    EXPECT_EQ(ContaRighe(conn, chiave, QStringLiteral("IvaProg"), QStringLiteral("1 = 1")), 1);
    EXPECT_EQ(imponibile("P"), QStringLiteral("110"));
    EXPECT_EQ(Valore(conn, chiave, QStringLiteral("IvaProg"), QStringLiteral("Imposta"),
                  QStringLiteral("Pref = 'P'")),
        QStringLiteral("24.2"));
}

INSTANTIATE_TEST_SUITE_P(Motori, RigaProgressivoIvaDb,
    ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
    [](const auto &info) { return std::string(info.param == MotoreProva::Sqlite ? "Sqlite" : "Postgres"); });

// The other user inserts the row and keeps it uncommitted for a while: on the server the write
// here finds no row to move and waits on the key to insert it; the moves go onto that row.
TEST_P(RigaProgressivoIvaDb, RigaAggiuntaDaUnAltroUtenteMentreSiScrive)
{
    AltroUtente altro(nomeDb(),
        QStringLiteral("INSERT INTO IvaProg (Anno, Iva, TipoReg, Pref, Periodo, Imponibile, Imposta) VALUES "
                       "(2025, '22', 'V', 'P', 5, 10, 2.2)"));
    InUnitaDiLavoro(conn, chiave, [&] {
        RigaProgressivoIva riga(ctx, QStringLiteral("IvaProg"),
            ChiaveIvaProg(2025, QStringLiteral("22"), QStringLiteral("V"), QStringLiteral("P"), 5),
            { QStringLiteral("Imponibile"), QStringLiteral("Imposta") });
        riga.Muovi("Imponibile", Eur("100"));
        riga.Muovi("Imposta", Eur("22"));
        riga.Scrivi();
    });
    altro.Attendi();
    EXPECT_EQ(ContaRighe(conn, chiave, QStringLiteral("IvaProg"), QStringLiteral("1 = 1")), 1);
    EXPECT_EQ(imponibile("P"), QStringLiteral("110"));
    EXPECT_EQ(Valore(conn, chiave, QStringLiteral("IvaProg"), QStringLiteral("Imposta"),
                  QStringLiteral("Pref = 'P'")),
        QStringLiteral("24.2"));
}

// Two movers of one row opened before either writes: both moves count (the values read when the
// row was opened used to be written back over the other's move).
TEST_P(RigaProgressivoIvaDb, DueMovimentiApertiInsiemeContanoEntrambi)
{
    esegui(QStringLiteral("INSERT INTO IvaProg (Anno, Iva, TipoReg, Pref, Periodo, Imponibile) VALUES (2025, "
                          "'22', 'V', 'P', 5, 10)"));
    InUnitaDiLavoro(conn, chiave, [&] {
        const auto apri = [&] {
            return RigaProgressivoIva(ctx, QStringLiteral("IvaProg"),
                ChiaveIvaProg(2025, QStringLiteral("22"), QStringLiteral("V"), QStringLiteral("P"), 5),
                { QStringLiteral("Imponibile") });
        };
        RigaProgressivoIva prima = apri();
        RigaProgressivoIva seconda = apri();
        prima.Muovi("Imponibile", Eur("5"));
        seconda.Muovi("Imponibile", Eur("1"));
        prima.Scrivi();
        seconda.Scrivi();
    });
    EXPECT_EQ(imponibile("P"), QStringLiteral("16"));
}

// An archive of an older version holds the empty prefix as Null: that row is moved, and no second
// row with '' is added beside it.
TEST_P(RigaProgressivoIvaDb, ChiaveNullaDiUnArchivioVecchio)
{
    if (GetParam() == MotoreProva::Postgres) {
        esegui(QStringLiteral("ALTER TABLE IvaProg DROP CONSTRAINT ivaprog_pkey"));
        esegui(QStringLiteral("ALTER TABLE IvaProg ALTER COLUMN Pref DROP NOT NULL"));
    } else {
        esegui(QStringLiteral("CREATE TABLE IvaProgVecchia AS SELECT * FROM IvaProg"));
        esegui(QStringLiteral("DROP TABLE IvaProg"));
        esegui(QStringLiteral("ALTER TABLE IvaProgVecchia RENAME TO IvaProg"));
    }
    esegui(QStringLiteral("INSERT INTO IvaProg (Anno, Iva, TipoReg, Pref, Periodo, Imponibile) VALUES (2025, "
                          "'22', 'V', NULL, 5, 10)"));
    InUnitaDiLavoro(conn, chiave, [&] {
        RigaProgressivoIva riga(ctx, QStringLiteral("IvaProg"),
            ChiaveIvaProg(2025, QStringLiteral("22"), QStringLiteral("V"), QString(), 5),
            { QStringLiteral("Imponibile") });
        riga.Muovi("Imponibile", Eur("0,005"));
        riga.Scrivi();
    });
    EXPECT_EQ(ContaRighe(conn, chiave, QStringLiteral("IvaProg"), QStringLiteral("1 = 1")), 1);
    EXPECT_EQ(Valore(conn, chiave, QStringLiteral("IvaProg"), QStringLiteral("Imponibile"),
                  QStringLiteral("Pref IS NULL")),
        QStringLiteral("10.01"));
}

// A company database on the engine that leads a tuple parameter.
template<typename Parametro>
class DbSulMotore : public DbProvaCaso, public ::testing::TestWithParam<Parametro>
{
protected:
    void SetUp() override
    {
        if (!this->Apri(std::get<0>(this->GetParam())))
            GTEST_SKIP() << "nessun server di prova";
    }
    void TearDown() override { this->Chiudi(); }
};

// A case of moves on one column: the value the row starts from ("-": no row; "NULL": the column
// has no value), the amounts moved in turn, the value written. Each move is rounded to the
// company's 2 decimals, half away from zero, one after the other.
struct CasoMosse
{
    const char *nome;
    const char *iniziale;
    std::vector<const char *> mosse;
    const char *atteso;
};

const CasoMosse kCasiMosse[] = {
    { "MezzoCentesimoInMeno", "1", { "-0,005" }, "1" },
    { "MezzoCentesimoInPiu", "1", { "0,005" }, "1.01" },
    { "NegativoMezzoCentesimoInMeno", "-1", { "-0,005" }, "-1.01" },
    { "NegativoMezzoCentesimoInPiu", "-1", { "0,005" }, "-1" },
    { "DueMosseArrotondateUnaAllaVolta", "1", { "0,005", "0,005" }, "1.02" },
    { "DueMosseDiSegnoOpposto", "1", { "0,005", "-0,005" }, "1.01" },
    { "TreMosseSullaColonna", "1", { "0,005", "0,005", "-0,005" }, "1.02" },
    { "ColonnaSenzaValore", "NULL", { "0,005" }, "0.01" },
    { "RigaMancante", "-", { "0,005", "0,005" }, "0.02" },
    // Near the amounts' range the halves still round away from zero, the rest to the nearer cent.
    { "GrandeMezzoCentesimoInPiu", "99999999999.98", { "0,005" }, "99999999999.99" },
    { "GrandeNegativoMezzoCentesimoInMeno", "-99999999999.98", { "-0,005" }, "-99999999999.99" },
    { "GrandeSottoIlMezzoCentesimo", "99999999999.98", { "0,0049" }, "99999999999.98" },
    { "GrandeNegativoSottoIlMezzoCentesimo", "-99999999999.98", { "-0,0049" }, "-99999999999.98" },
    { "AttraversoLoZero", "0.003", { "-0,008" }, "-0.01" },
};

// The engine, the case, and whether the row was read (Esiste) before the moves.
using ParametroMosse = std::tuple<MotoreProva, CasoMosse, bool>;

using RigaProgressivoIvaMosse = DbSulMotore<ParametroMosse>;

TEST_P(RigaProgressivoIvaMosse, ValoreScrittoComeLeMosseUnaAllaVolta)
{
    const CasoMosse &caso = std::get<1>(GetParam());
    const bool letta = std::get<2>(GetParam());
    if (QByteArray(caso.iniziale) != "-")
        esegui(QStringLiteral("INSERT INTO IvaProg (Anno, Iva, TipoReg, Pref, Periodo, Imponibile, Imposta) "
                              "VALUES (2025, '22', 'V', '', 5, %1, 2.2)")
                   .arg(QLatin1String(caso.iniziale)));
    InUnitaDiLavoro(conn, chiave, [&] {
        RigaProgressivoIva riga(ctx, QStringLiteral("IvaProg"),
            ChiaveIvaProg(2025, QStringLiteral("22"), QStringLiteral("V"), QString(), 5),
            { QStringLiteral("Imponibile") });
        if (letta) {
            EXPECT_EQ(riga.Esiste(), QByteArray(caso.iniziale) != "-");
        }
        for (const char *m : caso.mosse)
            riga.Muovi("Imponibile", Eur(m));
        riga.Scrivi();
    });
    EXPECT_EQ(ContaRighe(conn, chiave, QStringLiteral("IvaProg"), QStringLiteral("1 = 1")), 1);
    EXPECT_EQ(Valore(conn, chiave, QStringLiteral("IvaProg"), QStringLiteral("Imponibile"),
                  QStringLiteral("1 = 1")),
        QLatin1String(caso.atteso));
    // The column not moved keeps its value, or takes its default on a row added.
    EXPECT_EQ(
        Valore(conn, chiave, QStringLiteral("IvaProg"), QStringLiteral("Imposta"), QStringLiteral("1 = 1")),
        QByteArray(caso.iniziale) == "-" ? QStringLiteral("0") : QStringLiteral("2.2"));
}

std::string NomeParametro(const ::testing::TestParamInfo<ParametroMosse> &info)
{
    return std::string(std::get<0>(info.param) == MotoreProva::Sqlite ? "Sqlite_" : "Postgres_")
        + std::get<1>(info.param).nome + (std::get<2>(info.param) ? "_Letta" : "");
}

INSTANTIATE_TEST_SUITE_P(Casi, RigaProgressivoIvaMosse,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::ValuesIn(kCasiMosse), ::testing::Bool()),
    NomeParametro);

// The engine, and whether the row was read (Esiste) before the moves.
using ParametroLetta = std::tuple<MotoreProva, bool>;

class RigaProgressivoIvaLetta : public DbSulMotore<ParametroLetta>
{
protected:
    RigaProgressivoIva pdcProgIva(const char *conto)
    {
        RigaProgressivoIva riga(ctx, QStringLiteral("PdcProgIva"),
            { { QStringLiteral("Anno"), QVariant(int16_t(2025)) },
                { QStringLiteral("PartTipo"), QVariant(QStringLiteral("C")) },
                { QStringLiteral("CoPartGruppo"), QVariant(QStringLiteral("01")) },
                { QStringLiteral("CoPartMastro"), QVariant(QStringLiteral("02")) },
                { QStringLiteral("CoPartConto"), QVariant(QString::fromLatin1(conto)) },
                { QStringLiteral("CliCoint"), QVariant(QStringLiteral("N")) } },
            { QStringLiteral("NumFat"), QStringLiteral("Imponibile") });
        if (std::get<1>(GetParam()))
            riga.Esiste();
        return riga;
    }
    QString pdc(const char *colonna, const char *conto)
    {
        return Valore(conn, chiave, QStringLiteral("PdcProgIva"), QLatin1String(colonna),
            QStringLiteral("CoPartConto = '%1'").arg(QLatin1String(conto)));
    }
};

// The invoice counter: added to the row found, or the first count of a row added.
TEST_P(RigaProgressivoIvaLetta, ContaLeFatture)
{
    esegui(
        QStringLiteral("INSERT INTO PdcProgIva (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, "
                       "CliCoint, NumFat, Imponibile, Imposta) VALUES (2025, 'C', '01', '02', '003', 'N', 3, "
                       "10, 2.2)"));
    InUnitaDiLavoro(conn, chiave, [&] {
        RigaProgressivoIva presente = pdcProgIva("003");
        presente.Conta(QStringLiteral("NumFat"), 1);
        presente.Muovi("Imponibile", Eur("100"));
        presente.Conta(QStringLiteral("NumFat"), 1);
        presente.Scrivi();
        RigaProgressivoIva mancante = pdcProgIva("004");
        mancante.Conta(QStringLiteral("NumFat"), -1);
        mancante.Scrivi();
    });
    EXPECT_EQ(pdc("NumFat", "003"), QStringLiteral("5"));
    EXPECT_EQ(pdc("Imponibile", "003"), QStringLiteral("110"));
    EXPECT_EQ(pdc("Imposta", "003"), QStringLiteral("2.2"));
    EXPECT_EQ(pdc("NumFat", "004"), QStringLiteral("-1"));
    EXPECT_EQ(pdc("Imponibile", "004"), QStringLiteral("0"));
}

// A sum beyond the amounts' range is refused, naming the progressive, and nothing is written; up
// to the limit it is written.
TEST_P(RigaProgressivoIvaLetta, SommaFuoriDaiLimitiRifiutata)
{
    esegui(QStringLiteral("INSERT INTO PdcProgIva (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, "
                          "CliCoint, NumFat, Imponibile) VALUES (2025, 'C', '01', '02', '003', 'N', 3, "
                          "99999999998.99)"));
    const auto muovi = [&] {
        InUnitaDiLavoro(conn, chiave, [&] {
            RigaProgressivoIva riga = pdcProgIva("003");
            riga.Conta(QStringLiteral("NumFat"), 1);
            riga.Muovi("Imponibile", Eur("1"));
            riga.Scrivi();
        });
    };
    muovi();
    EXPECT_EQ(pdc("Imponibile", "003"), QStringLiteral("99999999999.99"));
    try {
        muovi();
        ADD_FAILURE() << "somma fuori dai limiti scritta";
    } catch (const ErroreVb &e) {
        EXPECT_TRUE(e.descrizione.startsWith(
            QStringLiteral("Progressivo Imponibile di PdcProgIva fuori dai limiti ammessi")))
            << e.descrizione.toStdString();
    }
    EXPECT_EQ(pdc("Imponibile", "003"), QStringLiteral("99999999999.99"));
    EXPECT_EQ(pdc("NumFat", "003"), QStringLiteral("4"));
}

INSTANTIATE_TEST_SUITE_P(Percorsi, RigaProgressivoIvaLetta,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::Bool()),
    [](const ::testing::TestParamInfo<ParametroLetta> &info) {
        return std::string(std::get<0>(info.param) == MotoreProva::Sqlite ? "Sqlite" : "Postgres")
            + (std::get<1>(info.param) ? "_Letta" : "_NonLetta");
    });

} // namespace
