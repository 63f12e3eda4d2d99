// Lines and columns the operator does not type: the automatic VAT-account line and the rounding
// line of an invoice, an entry brought into the company currency, and the counter-accounts set
// side by side. On both engines.

#include "store/RigheAutomatiche.h"
#include "RigheLavoroProva.h"

#include "contesto/Contesto.h"
#include "platform/util/ErroreVb.h"
#include "support/DatabaseProva.h"
#include "support/MessaggiScriptati.h"

#include <QDate>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace pn;
using namespace pn::test;

namespace {

// Fixture for table-driven suites: the test parameter is a tuple of engine and case, so each table
// row runs once per engine. RigaForzIva uses it as an alias and Contropartite derives from it.
// GetParam needs the this-> prefix because the base class depends on the template parameter.
template<typename Caso>
class ProvaCasi : public ::testing::TestWithParam<std::tuple<MotoreProva, Caso>>, public DbProvaCaso
{
protected:
    void SetUp() override
    {
        // The skip returns from SetUp, so neither the line below nor the test body runs.
        // GoogleTest still calls TearDown after a skip, which means Chiudi also runs when Apri has
        // returned false.
        if (!Apri(std::get<0>(this->GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
        // These tests run the routine itself, as its callers run it inside a unit of work that holds the
        // entry; the callers' own tests check the lock.
        conn.RichiediTenuta(false);
    }
    void TearDown() override { Chiudi(); }
    // The reference points into the parameter GoogleTest holds for the running test, so a test may
    // keep it until its end.
    const Caso &caso() const { return std::get<1>(this->GetParam()); }
    bool suServer() const { return std::get<0>(this->GetParam()) == MotoreProva::Postgres; }

    MessaggiScriptati messaggi;
};

// Crosses the two engines with the rows of a table, which may be a plain array or a vector. The
// case type must have a member called nome, since the test name is built from it. GoogleTest wants
// these names unique within the suite and made of letters, digits and underscores, so a new row
// needs a name of its own.
#define PN_CASI(Suite, Caso, tabella)                                                                        \
    INSTANTIATE_TEST_SUITE_P(Casi, Suite,                                                                    \
        ::testing::Combine(                                                                                  \
            ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(tabella)),    \
        [](const ::testing::TestParamInfo<std::tuple<MotoreProva, Caso>> &info) {                            \
            return NomeCasoPoiMotore(std::get<0>(info.param), std::get<1>(info.param).nome);                 \
        })

// The first three values go to the protocol columns and the last three to the document columns.
// The document prefix is deliberately a null string: the tests expect PreDoc to be stored as Null
// while PreProt holds "A".
const DocumentoRiga Documento { QStringLiteral("A"), 15, QDate(2026, 3, 2), QString(), QStringLiteral("F/12"),
    QDate(2026, 3, 1) };

// Reads a date column whichever way the driver returns it, as a date or as text. From text it
// keeps the first ten characters, so "2026-03-02T00:00:00" gives 2 March 2026. Text that is not an
// ISO date gives an invalid QDate, which then fails the comparison in the test.
QDate DataLetta(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate ? v.toDate()
                                          : QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// --- the automatic VAT-account line -------------------------------------------------------------

struct CasoForzIva
{
    const char *nome;
    // Two pairs of totals, each with the currency amount first and the euro amount second. They
    // are kept as text and turned into amounts by Imp, so decimals such as 975.99 do not pass
    // through a floating-point literal.
    const char *totMon1, *tot1, *totMon2, *tot2;
    bool scritta;
    // Expected amounts of the line, first pair minus second: 1220 - 1200 = 20 in currency and 976
    // - 960 = 16 in euro. They are null when scritta is false, and the test returns before reading
    // them.
    const char *importoMon, *importo;
};

// A line is due as soon as either pair differs, even if the other difference is zero. A negative
// difference stays negative: 1200 - 1220 gives -20, and the line keeps the side it was asked for.
// The last row shows that the comparison is not rounded to cents, since 0.0001 is enough to write
// a line.
const CasoForzIva CasiForzIva[] = {
    { "DiversiEntrambi", "1220", "976", "1200", "960", true, "20", "16" },
    { "Negativa", "1200", "960", "1220", "976", true, "-20", "-16" },
    { "Uguali", "1220", "976", "1220", "976", false, nullptr, nullptr },
    // An entry that balances in its currency but not in euro still needs its line.
    { "UgualiInValutaNonInEuro", "1220", "976", "1220", "975.99", true, "0", "0.01" },
    { "DiversiInValutaUgualiInEuro", "1220.01", "976", "1220", "976", true, "0.01", "0" },
    { "DifferenzaSoloAlQuartoDecimale", "100.0001", "80", "100", "80", true, "0.0001", "0" },
};

using RigaForzIva = ProvaCasi<CasoForzIva>;

TEST_P(RigaForzIva, ScrittaQuandoUnaCoppiaDiTotaliDiffere)
{
    const CasoForzIva &c = caso();
    const RigheLavoroProva righe(conn, chiave);
    // The line number goes in and comes back through this variable. It stays 9 when the line is
    // written and becomes 0 when none was needed.
    int32_t rig = 9;
    // The call returns true in both outcomes, so the caller can tell "written" from "not needed"
    // only by the line number. The side is passed as a lower-case "d" to check below that it is
    // stored in upper case.
    ASSERT_TRUE(CreaRigaForzIva(ctx, messaggi, AnnoProva, 1, RigheApp, rig, Documento, QStringLiteral("05"),
        QStringLiteral("01"), QStringLiteral("010"), QStringLiteral("d"), *Imp(c.totMon1), *Imp(c.tot1),
        *Imp(c.totMon2), *Imp(c.tot2), 1.25));
    EXPECT_TRUE(messaggi.Messaggi().empty());
    // With equal totals nothing must be stored, and the number reset to 0 is the sign of it. The
    // checks after this block read a stored line, so the case ends here.
    if (!c.scritta) {
        EXPECT_EQ(rig, 0);
        EXPECT_FALSE(righe.Esiste(9));
        return;
    }
    EXPECT_EQ(rig, 9);
    ASSERT_TRUE(righe.Esiste(9));
    EXPECT_EQ(righe.Campo(9, "RigLiv").toInt(), 9);
    EXPECT_EQ(righe.Testo(9, "PreProt"), QStringLiteral("A"));
    EXPECT_EQ(righe.Campo(9, "NumProt").toInt(), 15);
    EXPECT_EQ(DataLetta(righe.Campo(9, "DataProt")), QDate(2026, 3, 2));
    // The helper shows a Null column as the text "<null>", which keeps it distinct from an empty
    // string. A null prefix must not be stored as empty text.
    EXPECT_EQ(righe.Testo(9, "PreDoc"), QStringLiteral("<null>"));
    EXPECT_EQ(righe.Testo(9, "NumDoc"), QStringLiteral("F/12"));
    EXPECT_EQ(DataLetta(righe.Campo(9, "DataDoc")), QDate(2026, 3, 1));
    EXPECT_EQ(righe.Testo(9, "TipoPartita"), QStringLiteral("1"));
    // Group, master and account are three columns, joined here only to compare them at once: "05",
    // "01" and "010" give "0501010".
    EXPECT_EQ(
        righe.Testo(9, "GruppoPartita") + righe.Testo(9, "MastroPartita") + righe.Testo(9, "ContoPartita"),
        QStringLiteral("0501010"));
    // The line is created without a counter-account. AggCPartitaIva fills it in a later step, and
    // finds the line by its Forzatura.
    EXPECT_EQ(righe.Testo(9, "TipoCPartita"), QStringLiteral("<null>"));
    EXPECT_EQ(righe.Testo(9, "ContoCPartita"), QStringLiteral("<null>"));
    EXPECT_EQ(righe.Testo(9, "DareAvere"), QStringLiteral("D"));
    EXPECT_EQ(righe.Importo(9, "ImportoMon"), Imp(c.importoMon));
    EXPECT_EQ(righe.Importo(9, "Importo"), Imp(c.importo));
    // This column must be Null, not zero. The rounding line differs here: its test expects a
    // stored zero in the same column.
    EXPECT_EQ(righe.Importo(9, "ImpostaIndetr"), std::nullopt);
    EXPECT_DOUBLE_EQ(righe.Campo(9, "Cambio").toDouble(), 1.25);
    // "I" marks the line as automatic VAT. The counter-account routines depend on it:
    // AggCPartitaIva includes such a line although it has no VAT code, and the soloNoIva form of
    // the others leaves it out.
    EXPECT_EQ(righe.Testo(9, "Forzatura"), QStringLiteral("I"));
    EXPECT_EQ(righe.Testo(9, "ForzaturaMonCor"), QStringLiteral("I"));
}

PN_CASI(RigaForzIva, CasoForzIva, CasiForzIva);

// Fixture for the tests that need no table of cases: here the parameter is the engine alone.
// MonetaDitta builds on it and adds a stored entry.
class RigheAutomatiche : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        // These tests run the routine itself, as its callers run it inside a unit of work that holds the
        // entry; the callers' own tests check the lock.
        conn.RichiediTenuta(false);
    }
    // Returns a new reader on each call, bound to the test's connection and to the helper's
    // default table. MonetaDitta has a similar method, dett, that names MovPnDett instead.
    RigheLavoroProva righe() { return { conn, chiave }; }
    MessaggiScriptati messaggi;
};

// A blank prefix is no prefix: stored as Null, as the header and the other lines store it, so that
// the lines that copy the header's document are found again by it. Other text stays as typed.
TEST_P(RigheAutomatiche, UnPrefissoDiSoliBianchiENull)
{
    // Prefixes of one and of three blanks check that the length does not matter. The document
    // number ends with a blank on purpose: it must come back as "F/12 ", because only prefixes
    // that are wholly blank are turned into Null.
    const DocumentoRiga doc { QStringLiteral(" "), 15, QDate(2026, 3, 2), QStringLiteral("   "),
        QStringLiteral("F/12 "), QDate(2026, 3, 1) };
    int32_t rig = 9;
    ASSERT_TRUE(CreaRigaForzIva(ctx, messaggi, AnnoProva, 1, RigheApp, rig, doc, QStringLiteral("05"),
        QStringLiteral("01"), QStringLiteral("010"), QStringLiteral("d"), *Imp("1220"), *Imp("976"),
        *Imp("1200"), *Imp("960"), 1.25));
    const RigheLavoroProva r = righe();
    ASSERT_TRUE(r.Esiste(9));
    EXPECT_EQ(r.Testo(9, "PreProt"), QStringLiteral("<null>"));
    EXPECT_EQ(r.Testo(9, "PreDoc"), QStringLiteral("<null>"));
    EXPECT_EQ(r.Testo(9, "NumDoc"), QStringLiteral("F/12 "));
}

// A line without document data leaves every document column Null.
TEST_P(RigheAutomatiche, SenzaDocumentoTuttoNull)
{
    int32_t rig = 9;
    // The second pair of totals is zero, so both differences are 10 and a line is certain to be
    // written. That leaves the document columns as the point of the test.
    ASSERT_TRUE(CreaRigaForzIva(ctx, messaggi, AnnoProva, 1, RigheApp, rig, DocumentoRiga {},
        QStringLiteral("05"), QStringLiteral("01"), QStringLiteral("010"), QStringLiteral("A"), *Imp("10"),
        *Imp("10"), Valuta(), Valuta(), 1));
    const RigheLavoroProva r = righe();
    ASSERT_TRUE(r.Esiste(9));
    // The list covers the numbers and dates as well as the texts, so a protocol number stored as 0
    // would fail here. The column name is added to the message to show which one was filled.
    for (const char *c : { "PreProt", "NumProt", "DataProt", "PreDoc", "NumDoc", "DataDoc" })
        EXPECT_TRUE(r.Campo(9, c).isNull()) << c;
    EXPECT_EQ(r.Testo(9, "GruppoPartita") + r.Testo(9, "MastroPartita") + r.Testo(9, "ContoPartita"),
        QStringLiteral("0501010"));
}

TEST_P(RigheAutomatiche, RigaIvaSuUnNumeroGiaUsatoNonScriveNulla)
{
    righe().Scrivi({ { .rig = 3, .importoMon = "5", .importo = "5" } });
    int32_t rig = 3;
    EXPECT_FALSE(CreaRigaForzIva(ctx, messaggi, AnnoProva, 1, RigheApp, rig, Documento, QStringLiteral("05"),
        QStringLiteral("01"), QStringLiteral("010"), QStringLiteral("A"), *Imp("10"), *Imp("10"), Valuta(),
        Valuta(), 1));
    // After a failure the number keeps the value it had. It is not set to 0, which would mean that
    // no line was needed.
    EXPECT_EQ(rig, 3);
    // The failure is reported once, to the message object, and the caller gets false rather than
    // an exception.
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    // The statement refused is quoted with its values written in.
    EXPECT_TRUE(
        messaggi.Ultimo().testo().contains(QStringLiteral("'05', '01', '010', 'A', 10, 10, 1, 'I', 'I')")))
        << messaggi.Ultimo().testo().toStdString();
    EXPECT_EQ(righe().Importo(3, "Importo"), Imp("5"));
    EXPECT_EQ(righe().Testo(3, "Forzatura"), QStringLiteral("<null>"));
}

// A side that is neither debit nor credit makes the call fail with one message and leaves no line
// behind. AggCPartitaLato treats the same mistake differently: it throws, as the last test checks.
TEST_P(RigheAutomatiche, RigaIvaConSegnoSconosciutoRifiutata)
{
    int32_t rig = 3;
    EXPECT_FALSE(CreaRigaForzIva(ctx, messaggi, AnnoProva, 1, RigheApp, rig, Documento, QStringLiteral("05"),
        QStringLiteral("01"), QStringLiteral("010"), QStringLiteral("X"), *Imp("10"), *Imp("10"), Valuta(),
        Valuta(), 1));
    EXPECT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_FALSE(righe().Esiste(3));
}

// --- the rounding line ---------------------------------------------------------------------------

TEST_P(RigheAutomatiche, RigaArrotondamentoInImportoDiGestione)
{
    // Here the line number is passed by value, because this routine does not report through it
    // whether a line was written. The account comes first, then the kind and account of the
    // counter-account, which is already known at this point and is stored with the line.
    ASSERT_TRUE(CreaRigaArrot(ctx, messaggi, AnnoProva, 1, RigheApp, 7, Documento, QStringLiteral("06"),
        QStringLiteral("02"), QStringLiteral("030"), 2, QStringLiteral("02"), QStringLiteral("01"),
        QStringLiteral("201"), QStringLiteral("A"), *Imp("0.03"), 1.25));
    ASSERT_TRUE(righe().Esiste(7));
    const RigheLavoroProva r = righe();
    EXPECT_EQ(r.Campo(7, "RigLiv").toInt(), 7);
    EXPECT_EQ(r.Testo(7, "NumDoc"), QStringLiteral("F/12"));
    EXPECT_EQ(r.Testo(7, "TipoPartita"), QStringLiteral("1"));
    EXPECT_EQ(r.Testo(7, "GruppoPartita") + r.Testo(7, "MastroPartita") + r.Testo(7, "ContoPartita"),
        QStringLiteral("0602030"));
    // Unlike the automatic VAT line, this one has its counter-account from the start: kind 2 and
    // account 02-01-201, spread over four columns.
    EXPECT_EQ(r.Testo(7, "TipoCPartita"), QStringLiteral("2"));
    EXPECT_EQ(r.Testo(7, "GruppoCPartita") + r.Testo(7, "MastroCPartita") + r.Testo(7, "ContoCPartita"),
        QStringLiteral("0201201"));
    EXPECT_EQ(r.Testo(7, "DareAvere"), QStringLiteral("A"));
    // the entry is in another currency, yet the rounding has no currency amount
    EXPECT_EQ(r.Importo(7, "ImportoMon"), Valuta());
    // The amount is stored as given, in euro. Converted at 1.25 it would be 0.0375, but the
    // currency column checked above holds zero instead, and zero is not the same as Null for these
    // checks.
    EXPECT_EQ(r.Importo(7, "Importo"), Imp("0.03"));
    EXPECT_EQ(r.Importo(7, "ImpostaIndetr"), Valuta());
    EXPECT_DOUBLE_EQ(r.Campo(7, "Cambio").toDouble(), 1.25);
    // "N" makes it an ordinary line and not an automatic VAT one. The counter-account routines
    // that leave out lines marked "I" therefore still count it.
    EXPECT_EQ(r.Testo(7, "Forzatura"), QStringLiteral("N"));
    EXPECT_EQ(r.Testo(7, "ForzaturaMonCor"), QStringLiteral("<null>"));
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

TEST_P(RigheAutomatiche, ArrotondamentoZeroNonScriveRiga)
{
    EXPECT_TRUE(CreaRigaArrot(ctx, messaggi, AnnoProva, 1, RigheApp, 7, Documento, QStringLiteral("06"),
        QStringLiteral("02"), QStringLiteral("030"), 2, QStringLiteral("02"), QStringLiteral("01"),
        QStringLiteral("201"), QStringLiteral("A"), Valuta(), 1));
    EXPECT_FALSE(righe().Esiste(7));
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

// --- the VAT lines' counter-account ---------------------------------------------------------------

TEST_P(RigheAutomatiche, ContropartitaDelleRigheIva)
{
    righe().Scrivi({
        { .rig = 1,
            .dareAvere = "A",
            .gruppo = "02",
            .mastro = "01",
            .conto = "201",
            .iva = "22",
            .gruppoCP = "09",
            .mastroCP = "09",
            .contoCP = "001" },
        { .rig = 2, .gruppo = "04", .mastro = "01", .conto = "001", .iva = "22", .forzatura = "N" },
        { .rig = 3,
            .gruppo = "04",
            .mastro = "02",
            .conto = "050",
            .gruppoCP = "09",
            .mastroCP = "09",
            .contoCP = "003" },
        { .rig = 4, .gruppo = "05", .mastro = "01", .conto = "010", .forzatura = "i" },
        { .rig = 5, .gruppo = "04", .mastro = "01", .conto = "001", .iva = "10" },
        { .rig = 2, .gruppo = "04", .mastro = "01", .conto = "001", .iva = "22", .numReg = 2 },
    });
    // The kind and the account are given separately, and the dashed account is split over three
    // columns: "02-01-201" is stored as "02", "01" and "201".
    InUnitaDiLavoro(conn, chiave,
        [&] { AggCPartitaIva(ctx, AnnoProva, 1, RigheApp, QVariant(2), QStringLiteral("02-01-201")); });
    // Joins the kind and the three account parts into one text, such as "2 0201201", so that a
    // counter-account is compared as a whole. The entry number defaults to 1.
    const auto cp = [&](int32_t rig, int32_t numReg = 1) {
        const RigheLavoroProva r = righe();
        return r.Testo(rig, "TipoCPartita", numReg) + QLatin1Char(' ')
            + r.Testo(rig, "GruppoCPartita", numReg) + r.Testo(rig, "MastroCPartita", numReg)
            + r.Testo(rig, "ContoCPartita", numReg);
    };
    EXPECT_EQ(cp(1), QStringLiteral("1 0909001"));
    EXPECT_EQ(cp(2), QStringLiteral("2 0201201"));
    EXPECT_EQ(cp(3), QStringLiteral("1 0909003"));
    EXPECT_EQ(cp(4), QStringLiteral("2 0201201"));
    EXPECT_EQ(cp(5), QStringLiteral("2 0201201"));
    // Same line number and same VAT code, but in the other entry: all four columns must still be
    // Null.
    EXPECT_EQ(cp(2, 2), QStringLiteral("<null> <null><null><null>"));
}

// An empty kind or account clears the counter-account to Null, after a written one as before.
TEST_P(RigheAutomatiche, ContropartitaVuotaDelleRigheIvaDiventaNull)
{
    righe().Scrivi({
        { .rig = 2, .gruppo = "04", .mastro = "01", .conto = "001", .iva = "22" },
        { .rig = 3, .gruppo = "04", .mastro = "01", .conto = "001", .iva = "10" },
    });
    const auto cp = [&](int32_t rig) {
        const RigheLavoroProva r = righe();
        return r.Testo(rig, "TipoCPartita") + QLatin1Char(' ') + r.Testo(rig, "GruppoCPartita")
            + r.Testo(rig, "MastroCPartita") + r.Testo(rig, "ContoCPartita");
    };
    // The test makes three calls in a row on the same lines: a filled account, an empty one, then
    // a filled one again. A value left over from the previous call would show at the next check.
    InUnitaDiLavoro(conn, chiave,
        [&] { AggCPartitaIva(ctx, AnnoProva, 1, RigheApp, QVariant(3), QStringLiteral("01-03-200")); });
    // Makes sure there is something to clear. Without it the Null checks that follow would also
    // pass if the first call had written nothing.
    ASSERT_EQ(cp(2), QStringLiteral("3 0103200"));
    // Both the kind and the account are empty, and all four columns must become Null in each of
    // the two lines.
    InUnitaDiLavoro(
        conn, chiave, [&] { AggCPartitaIva(ctx, AnnoProva, 1, RigheApp, QVariant(), QString()); });
    EXPECT_EQ(cp(2), QStringLiteral("<null> <null><null><null>"));
    EXPECT_EQ(cp(3), QStringLiteral("<null> <null><null><null>"));
    InUnitaDiLavoro(conn, chiave,
        [&] { AggCPartitaIva(ctx, AnnoProva, 1, RigheApp, QVariant(2), QStringLiteral("02-01-201")); });
    EXPECT_EQ(cp(3), QStringLiteral("2 0201201"));
}

// --- the entry brought into the company currency -------------------------------------------------

class MonetaDitta : public RigheAutomatiche
{
protected:
    void SetUp() override
    {
        // The base fixture prepares the database and the connection settings first, because the
        // inserts that follow need them.
        RigheAutomatiche::SetUp();
        // Two entries in dollars at a rate of 1.25. Entry 1 is the one converted and entry 2 is
        // the control that must not change.
        esegui(QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, Causale, Moneta, Cambio) VALUES "
                              "(2026, 1, 'FA', 'USD', 1.25), (2026, 2, 'FA', 'USD', 1.25)"));
        // Each currency amount is the euro amount times 1.25: 122 gives 152.5, 22 gives 27.5 and
        // 0.88 gives 1.1. Since the two columns differ everywhere, a column that was not converted
        // is easy to see.
        dett().Scrivi({
            { .rig = 1,
                .dareAvere = "A",
                .importoMon = "152.5",
                .importo = "122",
                .iva = "22",
                .impostaMon = "27.5",
                .imposta = "22",
                .indetrMon = "1.1",
                .indetr = "0.88",
                .forzatura = "S",
                .forzaturaMonCor = "N" },
            { .rig = 2, .importoMon = "125", .importo = "100" },
            { .rig = 1, .importoMon = "50", .importo = "40", .numReg = 2 },
        });
        esegui(QStringLiteral("INSERT INTO MovPnIva (Anno, NumReg, RigaIva, Iva, ImponibileMon, Imponibile, "
                              "ImpostaMon, Imposta, "
                              "ImponibileNDMon, ImponibileND, ImpostaNDMon, ImpostaND) VALUES "
                              "(2026, 1, 1, '22', 125, 100, 27.5, 22, 5, 4, 1.1, 0.88), "
                              "(2026, 2, 1, '22', 50, 40, 11, 8.8, 0, 0, 0, 0)"));
    }

    // Returns currency and rate as one text, "USD 1.25" before the conversion and "Euro 1" after
    // it. QString::number drops trailing zeros, so a rate of 1 is shown as "1".
    QString Testata(int numReg)
    {
        return valore(QStringLiteral("SELECT Moneta FROM MovPnTes WHERE Anno = 2026 AND NumReg = %1")
                          .arg(numReg))
                   .toString()
            + QLatin1Char(' ')
            + QString::number(valore(
                QStringLiteral("SELECT Cambio FROM MovPnTes WHERE Anno = 2026 AND NumReg = %1").arg(numReg))
                                  .toDouble());
    }
    // The query does not name a VAT line, which works because the set-up gives each entry just
    // one. A Null would be read as 0, so this method cannot tell the two apart.
    std::optional<Valuta> Iva(int numReg, const char *colonna)
    {
        return Valuta::daDouble(
            valore(QStringLiteral("SELECT %1 FROM MovPnIva WHERE Anno = 2026 AND NumReg = %2")
                       .arg(QLatin1String(colonna))
                       .arg(numReg))
                .toDouble());
    }
    // The other entry keeps its currency and amounts.
    void AltraInvariata()
    {
        // Looks at one value in each of the three tables, so an update that forgot the entry
        // number in any of them is noticed.
        EXPECT_EQ(Testata(2), QStringLiteral("USD 1.25"));
        EXPECT_EQ(dett().Importo(1, "ImportoMon", 2), Imp("50"));
        EXPECT_EQ(Iva(2, "ImponibileMon"), Imp("50"));
    }

    RigheLavoroProva dett() { return { conn, chiave, QStringLiteral("MovPnDett") }; }
};

TEST_P(MonetaDitta, TuttoNellaMonetaDellaDitta)
{
    // The company currency is taken from the context and written in the header as it stands, with
    // the rate set to 1.
    ctx.gsMonetaDitta = QStringLiteral("Euro");
    // With the last argument true the whole entry is converted: the tax columns of the lines and
    // the VAT table as well as the line amounts. Each currency column must end up equal to its
    // euro one, for example 152.5 becomes 122 and 1.1 becomes 0.88.
    ASSERT_TRUE(AggMovMonCor(ctx, messaggi, AnnoProva, 1, QStringLiteral("MovPnTes"),
        QStringLiteral("MovPnDett"), QStringLiteral("MovPnIva"), true));
    EXPECT_EQ(Testata(1), QStringLiteral("Euro 1"));
    EXPECT_EQ(dett().Importo(1, "ImportoMon"), Imp("122"));
    EXPECT_EQ(dett().Importo(1, "ImpostaMon"), Imp("22"));
    EXPECT_EQ(dett().Importo(1, "ImpostaIndetrMon"), Imp("0.88"));
    // The full conversion also resets this mark from "S" to "N". The partial one, in the next
    // test, leaves it at "S".
    EXPECT_EQ(dett().Testo(1, "Forzatura"), QStringLiteral("N"));
    EXPECT_EQ(dett().Importo(2, "ImportoMon"), Imp("100"));
    EXPECT_EQ(Iva(1, "ImponibileMon"), Imp("100"));
    EXPECT_EQ(Iva(1, "ImpostaMon"), Imp("22"));
    EXPECT_EQ(Iva(1, "ImponibileNDMon"), Imp("4"));
    EXPECT_EQ(Iva(1, "ImpostaNDMon"), Imp("0.88"));
    AltraInvariata();
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

TEST_P(MonetaDitta, SoloGliImportiDelleRighe)
{
    ctx.gsMonetaDitta = QStringLiteral("Euro");
    // With false only the header and the amount of each line change. Tax, non-deductible tax and
    // the VAT table keep their dollar values, so 27.5 stays next to an amount already in euro.
    ASSERT_TRUE(AggMovMonCor(ctx, messaggi, AnnoProva, 1, QStringLiteral("MovPnTes"),
        QStringLiteral("MovPnDett"), QStringLiteral("MovPnIva"), false));
    EXPECT_EQ(Testata(1), QStringLiteral("Euro 1"));
    EXPECT_EQ(dett().Importo(1, "ImportoMon"), Imp("122"));
    EXPECT_EQ(dett().Importo(2, "ImportoMon"), Imp("100"));
    EXPECT_EQ(dett().Importo(1, "ImpostaMon"), Imp("27.5"));
    EXPECT_EQ(dett().Importo(1, "ImpostaIndetrMon"), Imp("1.1"));
    EXPECT_EQ(dett().Testo(1, "Forzatura"), QStringLiteral("S"));
    EXPECT_EQ(Iva(1, "ImponibileMon"), Imp("125"));
    EXPECT_EQ(Iva(1, "ImpostaNDMon"), Imp("1.1"));
    AltraInvariata();
}

TEST_P(MonetaDitta, UnFallimentoLasciaTuttoComEra)
{
    // Makes updates of the header table fail, while those of the lines and of the VAT table are
    // still possible. The checks on all three tables then prove that the conversion is undone as a
    // whole, in whatever order the tables are written.
    RifiutaScritture(conn, chiave, suServer(), "UPDATE", "MovPnTes");
    EXPECT_FALSE(AggMovMonCor(ctx, messaggi, AnnoProva, 1, QStringLiteral("MovPnTes"),
        QStringLiteral("MovPnDett"), QStringLiteral("MovPnIva"), true));
    EXPECT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(Testata(1), QStringLiteral("USD 1.25"));
    EXPECT_EQ(dett().Importo(1, "ImportoMon"), Imp("152.5"));
    EXPECT_EQ(Iva(1, "ImponibileMon"), Imp("125"));
}

TEST_P(MonetaDitta, TabelleFuoriDaiCataloghiRifiutate)
{
    // A table name is accepted only in its own role: the lines table is refused as a header, and
    // PdcProg is refused as a lines table. Each refusal gives one message, hence two in all, and
    // the header is unchanged.
    EXPECT_FALSE(AggMovMonCor(ctx, messaggi, AnnoProva, 1, QStringLiteral("MovPnDett"),
        QStringLiteral("MovPnDett"), QStringLiteral("MovPnIva"), true));
    EXPECT_FALSE(AggMovMonCor(ctx, messaggi, AnnoProva, 1, QStringLiteral("MovPnTes"),
        QStringLiteral("PdcProg"), QStringLiteral("MovPnIva"), true));
    EXPECT_EQ(messaggi.Messaggi().size(), 2u);
    EXPECT_EQ(Testata(1), QStringLiteral("USD 1.25"));
}

// A derived fixture does not inherit the tests of its base, and a parameterised suite runs only
// where it is instantiated, so MonetaDitta needs a line of its own.
INSTANTIATE_TEST_SUITE_P(Motori, RigheAutomatiche, PN_MOTORI_DB);
INSTANTIATE_TEST_SUITE_P(Motori, MonetaDitta, PN_MOTORI_DB);

// --- counter-accounts side by side ----------------------------------------------------------------

struct CasoContropartite
{
    const char *nome;
    std::vector<RigaApp> righe;
    // Lines numbered below this one are left out altogether: they neither give their account nor
    // receive one.
    int32_t rigDa;
    // When true, lines with a VAT code and lines marked "I" are left out in the same way, on both
    // sides.
    bool soloNoIva;
    // Decides what happens to a line that faces several opposite lines, where no single account
    // can be chosen: true clears its counter-account, false leaves it as it was.
    bool azzera;
    // each line's counter-account afterwards: kind, group, master, account ("-" for Null)
    std::vector<std::pair<int32_t, const char *>> attese;
    // one side only, through AggCPartitaLato; both sides through AggContropartite when none
    const char *lato = nullptr;
};

const std::vector<CasoContropartite> CasiContropartite = {
    { "UnoAUno",
        { { .rig = 1, .gruppo = "04", .mastro = "01", .conto = "001" },
            { .rig = 2, .dareAvere = "A", .gruppo = "02", .mastro = "01", .conto = "201" } },
        1, false, true, { { 1, "1 02 01 201" }, { 2, "1 04 01 001" } } },
    { "UnoAMolti",
        { { .rig = 1,
              .gruppo = "04",
              .mastro = "01",
              .conto = "001",
              .gruppoCP = "09",
              .mastroCP = "09",
              .contoCP = "999" },
            { .rig = 2, .dareAvere = "A", .gruppo = "02", .mastro = "01", .conto = "201" },
            { .rig = 3, .dareAvere = "a", .gruppo = "02", .mastro = "01", .conto = "202" } },
        1, false, true, { { 1, "- - - -" }, { 2, "1 04 01 001" }, { 3, "1 04 01 001" } } },
    // One side alone writes only the lines opposite it.
    { "SoloDare",
        { { .rig = 1,
              .gruppo = "04",
              .mastro = "01",
              .conto = "001",
              .gruppoCP = "09",
              .mastroCP = "09",
              .contoCP = "999" },
            { .rig = 2, .dareAvere = "A", .gruppo = "02", .mastro = "01", .conto = "201" },
            { .rig = 3, .dareAvere = "A", .gruppo = "02", .mastro = "01", .conto = "202" } },
        1, false, true, { { 1, "1 09 09 999" }, { 2, "1 04 01 001" }, { 3, "1 04 01 001" } }, "d" },
    { "SoloAvereAzzera",
        { { .rig = 1,
              .gruppo = "04",
              .mastro = "01",
              .conto = "001",
              .gruppoCP = "09",
              .mastroCP = "09",
              .contoCP = "999" },
            { .rig = 2,
                .dareAvere = "A",
                .gruppo = "02",
                .mastro = "01",
                .conto = "201",
                .gruppoCP = "09",
                .mastroCP = "09",
                .contoCP = "998" },
            { .rig = 3, .dareAvere = "A", .gruppo = "02", .mastro = "01", .conto = "202" } },
        1, false, true, { { 1, "- - - -" }, { 2, "1 09 09 998" }, { 3, "- - - -" } }, "A" },
    { "UnoAMoltiSenzaAzzerare",
        { { .rig = 1,
              .gruppo = "04",
              .mastro = "01",
              .conto = "001",
              .gruppoCP = "09",
              .mastroCP = "09",
              .contoCP = "999" },
            { .rig = 2, .dareAvere = "A", .gruppo = "02", .mastro = "01", .conto = "201" },
            { .rig = 3, .dareAvere = "A", .gruppo = "02", .mastro = "01", .conto = "202" } },
        1, false, false, { { 1, "1 09 09 999" }, { 2, "1 04 01 001" }, { 3, "1 04 01 001" } } },
    { "DueEDueLasciate",
        { { .rig = 1,
              .gruppo = "04",
              .mastro = "01",
              .conto = "001",
              .gruppoCP = "09",
              .mastroCP = "09",
              .contoCP = "991" },
            { .rig = 2,
                .gruppo = "04",
                .mastro = "01",
                .conto = "002",
                .gruppoCP = "09",
                .mastroCP = "09",
                .contoCP = "992" },
            { .rig = 3,
                .dareAvere = "A",
                .gruppo = "02",
                .mastro = "01",
                .conto = "201",
                .gruppoCP = "09",
                .mastroCP = "09",
                .contoCP = "993" },
            { .rig = 4,
                .dareAvere = "A",
                .gruppo = "02",
                .mastro = "01",
                .conto = "202",
                .gruppoCP = "09",
                .mastroCP = "09",
                .contoCP = "994" } },
        1, false, false,
        { { 1, "1 09 09 991" }, { 2, "1 09 09 992" }, { 3, "1 09 09 993" }, { 4, "1 09 09 994" } } },
    { "DueEDueAzzerate",
        { { .rig = 1,
              .gruppo = "04",
              .mastro = "01",
              .conto = "001",
              .gruppoCP = "09",
              .mastroCP = "09",
              .contoCP = "991" },
            { .rig = 2, .gruppo = "04", .mastro = "01", .conto = "002" },
            { .rig = 3,
                .dareAvere = "A",
                .gruppo = "02",
                .mastro = "01",
                .conto = "201",
                .gruppoCP = "09",
                .mastroCP = "09",
                .contoCP = "993" },
            { .rig = 4, .dareAvere = "A", .gruppo = "02", .mastro = "01", .conto = "202" } },
        1, false, true, { { 1, "- - - -" }, { 2, "- - - -" }, { 3, "- - - -" }, { 4, "- - - -" } } },
    // A side without lines says nothing about the other side.
    { "LatoSenzaRighe",
        { { .rig = 1,
              .gruppo = "04",
              .mastro = "01",
              .conto = "001",
              .gruppoCP = "09",
              .mastroCP = "09",
              .contoCP = "991" },
            { .rig = 2,
                .gruppo = "04",
                .mastro = "01",
                .conto = "002",
                .gruppoCP = "09",
                .mastroCP = "09",
                .contoCP = "992" } },
        1, false, true, { { 1, "1 09 09 991" }, { 2, "1 09 09 992" } } },
    // The invoice's form: from line 2, only the lines without VAT that are not automatic VAT
    // lines; a Null Forzatura is an ordinary line and takes part.
    { "FatturaDallaSecondaSoloSenzaIva",
        { { .rig = 1,
              .dareAvere = "A",
              .gruppo = "02",
              .mastro = "01",
              .conto = "201",
              .gruppoCP = "09",
              .mastroCP = "09",
              .contoCP = "001" },
            { .rig = 2,
                .gruppo = "04",
                .mastro = "01",
                .conto = "001",
                .iva = "22",
                .forzatura = "N",
                .gruppoCP = "02",
                .mastroCP = "01",
                .contoCP = "201" },
            { .rig = 3,
                .gruppo = "05",
                .mastro = "01",
                .conto = "010",
                .forzatura = "I",
                .gruppoCP = "02",
                .mastroCP = "01",
                .contoCP = "201" },
            { .rig = 4,
                .gruppo = "04",
                .mastro = "02",
                .conto = "050",
                .gruppoCP = "09",
                .mastroCP = "09",
                .contoCP = "004" },
            { .rig = 5,
                .dareAvere = "A",
                .gruppo = "04",
                .mastro = "03",
                .conto = "060",
                .forzatura = "N" } },
        2, true, true,
        { { 1, "1 09 09 001" }, { 2, "1 02 01 201" }, { 3, "1 02 01 201" }, { 4, "1 04 03 060" },
            { 5, "1 04 02 050" } } },
};

// The sides of a case's lines as the program that has just written them knows them.
std::array<LatoRighe, 2> LatiDelCaso(const CasoContropartite &c)
{
    // Index 0 is debit and index 1 is credit. A side that gets no line keeps its initial state,
    // which stands for a side without lines.
    std::array<LatoRighe, 2> lati;
    for (const RigaApp &r : c.righe) {
        const bool conIva = r.iva && *r.iva;
        const bool automatica = r.forzatura && QString::fromLatin1(r.forzatura).toUpper() == u"I";
        // The same choice of lines that the routine must make when it reads them. If the two
        // differed, the counts would no longer match the stored lines and LatiNotiComeLetti would
        // compare different things.
        if (r.numReg != 1 || r.rig < c.rigDa || (c.soloNoIva && (conIva || automatica)))
            continue;
        LatoRighe &l = lati[QString::fromLatin1(r.dareAvere).toUpper() == u"D" ? 0 : 1];
        // The count decides whether the account is used. With several lines on a side, the account
        // fields below hold those of the last one, but then no account is taken from that side.
        ++l.righe;
        l.tipo = QStringLiteral("1");
        l.gruppo = QString::fromLatin1(r.gruppo);
        l.mastro = QString::fromLatin1(r.mastro);
        l.conto = QString::fromLatin1(r.conto);
    }
    return lati;
}

class Contropartite : public ProvaCasi<CasoContropartite>
{
protected:
    // The case's lines written, `aggiorna` run on them in a unit of work, the counter-accounts
    // checked.
    void Prova(const std::function<void()> &aggiorna)
    {
        const CasoContropartite &c = caso();
        const RigheLavoroProva righe(conn, chiave);
        // The lines are written before the unit of work opens, so the routine under test finds
        // them already stored.
        righe.Scrivi(c.righe);
        // another entry, with one line a side, is never touched
        righe.Scrivi({ { .rig = 1,
                           .gruppo = "07",
                           .mastro = "07",
                           .conto = "001",
                           .gruppoCP = "08",
                           .mastroCP = "08",
                           .contoCP = "001",
                           .numReg = 2 },
            { .rig = 2, .dareAvere = "A", .gruppo = "07", .mastro = "07", .conto = "002", .numReg = 2 } });
        InUnitaDiLavoro(conn, chiave, aggiorna);
        // Writes the four columns as the table of cases does, separated by blanks, with "-" for a
        // column that is Null or empty: "1 04 01 001" or "- - - -".
        const auto cp = [&](int32_t rig, int32_t numReg) {
            QStringList parti;
            for (const char *col : { "TipoCPartita", "GruppoCPartita", "MastroCPartita", "ContoCPartita" }) {
                const QString t = righe.Testo(rig, col, numReg);
                parti << (t == QLatin1String("<null>") || t.isEmpty() ? QStringLiteral("-") : t);
            }
            return parti.join(QLatin1Char(' '));
        };
        for (const auto &[rig, attesa] : c.attese)
            EXPECT_EQ(cp(rig, 1), QString::fromLatin1(attesa)) << "riga " << rig;
        EXPECT_EQ(cp(1, 2), QStringLiteral("1 08 08 001"));
        // Had the update reached entry 2, this line would show "1 07 07 001", the account of its
        // only opposite line.
        EXPECT_EQ(cp(2, 2), QStringLiteral("- - - -"));
    }
};

TEST_P(Contropartite, DalLatoOppostoQuandoHaUnaSolaRiga)
{
    const CasoContropartite &c = caso();
    // The case chooses the routine: one side through AggCPartitaLato when lato is given, otherwise
    // both sides in one call. The arguments after it are the same, so the expected values follow
    // one rule.
    Prova([&] {
        if (c.lato)
            AggCPartitaLato(
                ctx, AnnoProva, 1, RigheApp, QString::fromLatin1(c.lato), c.rigDa, c.soloNoIva, c.azzera);
        else
            AggContropartite(ctx, AnnoProva, 1, RigheApp, c.rigDa, c.soloNoIva, c.azzera);
    });
}

// Both sides given by the program that wrote the lines write what both sides read give.
TEST_P(Contropartite, LatiNotiComeLetti)
{
    const CasoContropartite &c = caso();
    // AggContropartiteNote takes both sides together, so a case about a single side has no
    // equivalent here. It is skipped before any line is written.
    if (c.lato)
        GTEST_SKIP() << "un lato solo: nessun lato noto da dare";
    // The expected values are those used for the routine that reads the sides from the database.
    // Passing both tests is what shows that the two ways agree.
    Prova([&] {
        AggContropartiteNote(ctx, AnnoProva, 1, RigheApp, c.rigDa, c.soloNoIva, c.azzera, LatiDelCaso(c));
    });
}

// One instantiation serves both tests of the suite, so each row is run with the sides read and
// with the sides given, on both engines.
PN_CASI(Contropartite, CasoContropartite, CasiContropartite);
#undef PN_CASI

// Needs no engine: the connection is created but not opened, so the side has to be refused before
// the database is used.
TEST(ContropartiteLato, LatoSconosciutoRifiutato)
{
    DbConn conn;
    Contesto ctx;
    ctx.conn = &conn;
    // A try block, rather than a check on the exception type alone, because the error number
    // matters too. An exception of another type is not caught here and GoogleTest reports it as a
    // failure.
    try {
        AggCPartitaLato(ctx, AnnoProva, 1, RigheApp, QStringLiteral("X"), 1, false, true);
        ADD_FAILURE() << "lato accettato";
    } catch (const ErroreVb &e) {
        EXPECT_EQ(e.numero, errori::ArgomentoNonValido);
    }
}

} // namespace
