// Operations on an entry's working lines: the per-code VAT summary query, the tax moved out of
// and back into the line amounts, the automatic VAT line taken away with its amounts in one unit
// of work, the last line number and the amounts of line 1. On both engines.

#include "store/OperazioniRigheApp.h"
#include "RigheLavoroProva.h"

#include "contesto/Contesto.h"
#include "platform/util/ErroreVb.h"
#include "store/Archivi.h"
#include "support/DatabaseProva.h"
#include "support/MessaggiScriptati.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <map>

using namespace pn;
using namespace pn::test;

namespace {

// --- the summary query ---------------------------------------------------------------------------

class RiepilogoRighe : public DbProva
{
protected:
    // Every VAT code and account that the summary test expects to find is seeded here, so a new
    // case with another code needs its row in TabIva first.
    void SetUp() override
    {
        DbProva::SetUp();
        // The four codes differ in the columns the summary carries over: IND40 has a
        // non-deductible share of 40 and EsclBollato 'S', 10RC has RevCharge 'S', and ES has its
        // own TipoIva with rate 0.
        esegui(QStringLiteral(
            "INSERT INTO TabIva (Iva, Descrizione, TipoIva, Aliquota, PercNonDetr, EsclBollato, RevCharge) "
            "VALUES ('22', 'Iva 22', '0', 22, 0, 'N', 'N'), ('IND40', 'Indetraibile', '1', 22, 40, 'S', "
            "'N'), "
            "('10RC', 'Reverse charge', '0', 10, 0, 'N', 'S'), ('ES', 'Esente', '2', 0, 0, 'N', 'N')"));
        // The two accounts differ in Ventilazione, the flag that decides whether a line counts
        // towards ValVentilazione.
        esegui(
            QStringLiteral("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo, Ventilazione) "
                           "VALUES ('04', '01', '001', 'Merci in ventilazione', '1', 'S'), "
                           "('04', '01', '002', 'Merci', '1', 'N')"));
    }

    // The summary's rows by VAT code.
    std::map<QString, QSqlRecord> Riepilogo(int32_t numReg = 1)
    {
        // Keys are folded to upper case so the tests can look codes up in one spelling. If the
        // query returned 10RC and 10rc as separate rows, the later would replace the earlier here,
        // and the total of 20 expected for that code would fail.
        std::map<QString, QSqlRecord> righe;
        QSqlQuery q = conn.Interroga(chiave, SqlRiepIva(AnnoProva, numReg, RigheApp));
        while (q.next())
            righe[q.value(0).toString().toUpper()] = q.record();
        return righe;
    }
};

// A null column becomes 0 here, because QVariant converts it to 0.0. Null and zero therefore read
// alike through this helper, and a test that must tell them apart has to ask isNull on the record
// itself.
Valuta Letto(const QSqlRecord &r, const char *campo)
{
    return Valuta::daDouble(r.value(QLatin1String(campo)).toDouble());
}

TEST_P(RiepilogoRighe, SommaPerCodiceConVentilazione)
{
    RigheLavoroProva(conn, chiave)
        .Scrivi({
            { .rig = 1,
                .dareAvere = "A",
                .gruppo = "02",
                .mastro = "01",
                .conto = "201",
                .importoMon = "262.5",
                .importo = "210" },
            { .rig = 2,
                .gruppo = "04",
                .mastro = "01",
                .conto = "001",
                .importoMon = "125",
                .importo = "100",
                .iva = "22",
                .impostaMon = "27.5",
                .imposta = "22",
                .forzatura = "N" },
            { .rig = 3,
                .gruppo = "04",
                .mastro = "01",
                .conto = "002",
                .importoMon = "62.5",
                .importo = "50",
                .iva = "22",
                .impostaMon = "13.75",
                .imposta = "11",
                .forzatura = "S" },
            // a code that TabIva does not know
            { .rig = 4,
                .gruppo = "04",
                .mastro = "01",
                .conto = "001",
                .importoMon = "10",
                .importo = "8",
                .iva = "XX",
                .impostaMon = "2",
                .imposta = "1.6" },
            // a line without account and one whose account is not in the chart
            { .rig = 5,
                .importoMon = "20",
                .importo = "16",
                .iva = "10RC",
                .impostaMon = "2",
                .imposta = "1.6" },
            { .rig = 6,
                .gruppo = "04",
                .mastro = "09",
                .conto = "999",
                .importoMon = "5",
                .importo = "4",
                .iva = "10rc",
                .impostaMon = "0.5",
                .imposta = "0.4" },
            // a code that carries no tax, on a ventilation account
            { .rig = 7,
                .gruppo = "04",
                .mastro = "01",
                .conto = "001",
                .importoMon = "5",
                .importo = "4",
                .iva = "ES",
                .impostaMon = "0",
                .imposta = "0" },
            { .rig = 8,
                .gruppo = "04",
                .mastro = "01",
                .conto = "001",
                .importoMon = "12.5",
                .importo = "10",
                .iva = "IND40",
                .impostaMon = "2.75",
                .imposta = "2.2",
                .indetrMon = "1.1",
                .indetr = "0.88" },
            // another entry
            { .rig = 1,
                .gruppo = "04",
                .mastro = "01",
                .conto = "001",
                .importoMon = "1000",
                .importo = "1000",
                .iva = "22",
                .impostaMon = "220",
                .imposta = "220",
                .numReg = 2 },
        });

    const auto r = Riepilogo();
    // The groups are 22, 10RC, ES and IND40. XX is dropped altogether, even though its line has
    // amounts and a known account.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_FALSE(r.count(QStringLiteral("XX")));

    const QSqlRecord &iva22 = r.at(QStringLiteral("22"));
    EXPECT_EQ(Letto(iva22, "TotImportoMon"), *Imp("187.5"));
    EXPECT_EQ(Letto(iva22, "TotImporto"), *Imp("150"));
    EXPECT_EQ(Letto(iva22, "TotImpostaMon"), *Imp("41.25"));
    EXPECT_EQ(Letto(iva22, "TotImposta"), *Imp("33"));
    // Neither line has a non-deductible amount, so the sum stays null. It is tested on the record
    // because Letto would turn it into zero.
    EXPECT_TRUE(iva22.value(QStringLiteral("TotImpostaIndetr")).isNull());
    EXPECT_EQ(iva22.value(QStringLiteral("ValForzatura")).toString(), QStringLiteral("S"));
    EXPECT_EQ(iva22.value(QStringLiteral("ValTipoIva")).toString(), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(iva22.value(QStringLiteral("ValAliquota")).toDouble(), 22.0);
    EXPECT_EQ(iva22.value(QStringLiteral("ValRevCharge")).toString(), QStringLiteral("N"));
    // only line 2 is on a ventilation account: amount plus tax
    EXPECT_EQ(Letto(iva22, "ValVentilazione"), *Imp("122"));

    const QSqlRecord &rc = r.at(QStringLiteral("10RC"));
    EXPECT_EQ(Letto(rc, "TotImporto"), *Imp("20"));
    EXPECT_EQ(Letto(rc, "TotImposta"), *Imp("2"));
    EXPECT_EQ(rc.value(QStringLiteral("ValRevCharge")).toString(), QStringLiteral("S"));
    EXPECT_EQ(Letto(rc, "ValVentilazione"), Valuta());

    EXPECT_EQ(Letto(r.at(QStringLiteral("ES")), "ValVentilazione"), Valuta());

    const QSqlRecord &ind = r.at(QStringLiteral("IND40"));
    EXPECT_EQ(Letto(ind, "TotImpostaIndetrMon"), *Imp("1.1"));
    EXPECT_EQ(Letto(ind, "TotImpostaIndetr"), *Imp("0.88"));
    EXPECT_DOUBLE_EQ(ind.value(QStringLiteral("ValPercNonDetr")).toDouble(), 40.0);
    EXPECT_EQ(ind.value(QStringLiteral("SbiancaIndetrIva")).toString(), QStringLiteral("S"));
    EXPECT_EQ(ind.value(QStringLiteral("ValTipoIva")).toString(), QStringLiteral("1"));
    // Amount plus tax again, 10 + 2.2 = 12.2. The non-deductible 0.88 is not taken off.
    EXPECT_EQ(Letto(ind, "ValVentilazione"), *Imp("12.2"));
}

TEST_P(RiepilogoRighe, EntrySenzaRigheIvaNonDaRighe)
{
    // Two ways to get an empty summary: entry 1 has a line but no VAT code on it, and entry 7 has
    // no lines at all. Neither may give a row of null totals.
    RigheLavoroProva(conn, chiave).Scrivi({ { .rig = 1, .importoMon = "10", .importo = "10" } });
    EXPECT_TRUE(Riepilogo().empty());
    EXPECT_TRUE(Riepilogo(7).empty());
}

INSTANTIATE_TEST_SUITE_P(Motori, RiepilogoRighe, PN_MOTORI_DB);

TEST(TabellaRigheLavoro, SoloLeTabelleDiLavoroDelleRighe)
{
    // The lookup ignores case and returns the archive's own spelling of the name, not the
    // caller's.
    EXPECT_EQ(TabellaRigheLavoro(QStringLiteral("movpndettapp")), ArchivioDi(QStringLiteral("N"))->righeApp);
    EXPECT_EQ(
        TabellaRigheLavoro(QStringLiteral("MOVPNDETTFATTAPP")), ArchivioDi(QStringLiteral("A"))->righeApp);
    // A table name cannot be a bound parameter, so it has to match a known working table of lines
    // in full. MovPnDett lacks the App suffix, MovPnIvaApp has it but does not hold lines, and the
    // last name begins with a valid one.
    for (const char *nome :
        { "MovPnDett", "MovPnIvaApp", "MovPnDettTmp", "", "MovPnDettApp; DROP TABLE x" }) {
        try {
            SqlRiepIva(2026, 1, QString::fromLatin1(nome));
            // ADD_FAILURE records the failure without leaving the loop, so the remaining names are
            // still tried and the output says which one was accepted.
            ADD_FAILURE() << "accettata: " << nome;
        } catch (const ErroreVb &e) {
            EXPECT_EQ(e.numero, errori::ArgomentoNonValido) << nome;
        }
    }
}

// --- tax moved out of and into the line amounts -----------------------------------------------

using Spostamento = void (*)(const Contesto &, int16_t, int32_t, const QString &, const QString &);

struct CasoImposta
{
    const char *nome;
    // The routine under test, called through a pointer so that one test body serves both. The two
    // columns below are the ones it takes the tax from, and the expected amounts are computed from
    // them.
    Spostamento sposta;
    const char *colonnaMon;
    const char *colonna;
};

// A column pair must match its routine. The fixture rows give the two kinds of tax different
// values, so a routine that read the other pair would fail.
const CasoImposta CasiImposta[] = {
    { "Indetraibile", &AggImpIndetr, "ImpostaIndetrMon", "ImpostaIndetr" },
    { "Imposta", &AggImpImposta, "ImpostaMon", "Imposta" },
};

// The parameter is an engine together with a case, so the fixture picks the engine out of the
// tuple and opens the database itself through DbProvaCaso.
class ImpostaNegliImporti : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoImposta>>,
                            public DbProvaCaso
{
protected:
    void SetUp() override
    {
        // A skip raised in SetUp keeps the test body from running, so a machine with no test
        // server reports these as skipped and not as failed.
        if (!Apri(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
        // These tests run the routine itself, as its callers run it inside a unit of work that holds the
        // entry; the callers' own tests check the lock.
        conn.RichiediTenuta(false);
    }
    // GoogleTest calls TearDown after a skipped SetUp too, so Chiudi also runs when Apri returned
    // false.
    void TearDown() override { Chiudi(); }
};

TEST_P(ImpostaNegliImporti, MenoPoiPiuRestituisceGliImporti)
{
    const CasoImposta &c = std::get<1>(GetParam());
    const RigheLavoroProva righe(conn, chiave);
    struct Attesa
    {
        int32_t rig, numReg;
        // Whether the routine is expected to change this line's amounts.
        bool mossa;
    };
    righe.Scrivi({
        // no VAT code: never touched, even with tax amounts
        { .rig = 1,
            .importoMon = "100",
            .importo = "80",
            .impostaMon = "5",
            .imposta = "4",
            .indetrMon = "2",
            .indetr = "1.6" },
        // Null Forzatura is an ordinary line and must move like "N".
        { .rig = 2,
            .importoMon = "125",
            .importo = "100",
            .iva = "22",
            .impostaMon = "27.5",
            .imposta = "22",
            .indetrMon = "11",
            .indetr = "8.8" },
        { .rig = 3,
            .importoMon = "62.5",
            .importo = "50",
            .iva = "22",
            .impostaMon = "13.75",
            .imposta = "11",
            .indetrMon = "5.5",
            .indetr = "4.4",
            .forzatura = "N" },
        // the automatic VAT line
        { .rig = 4,
            .importoMon = "41.25",
            .importo = "33",
            .iva = "22",
            .impostaMon = "9.07",
            .imposta = "7.26",
            .indetrMon = "3",
            .indetr = "2.4",
            .forzatura = "I" },
        // no tax amounts: the amounts stay
        { .rig = 5, .importoMon = "10", .importo = "8", .iva = "22", .forzatura = "S" },
        { .rig = 1,
            .importoMon = "70",
            .importo = "70",
            .iva = "22",
            .impostaMon = "15.4",
            .imposta = "15.4",
            .indetrMon = "1",
            .indetr = "1",
            .numReg = 2 },
    });
    const std::vector<Attesa> attese = { { 1, 1, false }, { 2, 1, true }, { 3, 1, true }, { 4, 1, false },
        { 5, 1, false }, { 1, 2, false } };
    std::map<std::pair<int32_t, int32_t>, std::pair<std::optional<Valuta>, std::optional<Valuta>>> prima;
    for (const Attesa &a : attese)
        prima[{ a.rig, a.numReg }]
            = { righe.Importo(a.rig, "ImportoMon", a.numReg), righe.Importo(a.rig, "Importo", a.numReg) };

    InUnitaDiLavoro(conn, chiave, [&] { c.sposta(ctx, AnnoProva, 1, RigheApp, QStringLiteral("-")); });
    for (const Attesa &a : attese) {
        const auto [mon, imp] = prima[{ a.rig, a.numReg }];
        const Valuta tassaMon = a.mossa ? *righe.Importo(a.rig, c.colonnaMon, a.numReg) : Valuta();
        const Valuta tassa = a.mossa ? *righe.Importo(a.rig, c.colonna, a.numReg) : Valuta();
        EXPECT_EQ(righe.Importo(a.rig, "ImportoMon", a.numReg), *mon - tassaMon)
            << "riga " << a.rig << "/" << a.numReg;
        EXPECT_EQ(righe.Importo(a.rig, "Importo", a.numReg), *imp - tassa)
            << "riga " << a.rig << "/" << a.numReg;
    }

    // The second pass must select the same lines as the first. If "+" and "-" chose differently,
    // some lines would end up with the tax counted twice or lost.
    InUnitaDiLavoro(conn, chiave, [&] { c.sposta(ctx, AnnoProva, 1, RigheApp, QStringLiteral("+")); });
    for (const Attesa &a : attese) {
        const auto &[mon, imp] = prima[std::pair(a.rig, a.numReg)];
        EXPECT_EQ(righe.Importo(a.rig, "ImportoMon", a.numReg), mon) << "riga " << a.rig;
        EXPECT_EQ(righe.Importo(a.rig, "Importo", a.numReg), imp) << "riga " << a.rig;
    }
}

// 329,90 + 29,03 in binary doubles is 358,92999999999995: the amounts are summed in whole
// ten-thousandths so that the line keeps exactly 358,93, and subtracting gives 329,90 back.
TEST_P(ImpostaNegliImporti, LaSommaRestaAlCentesimo)
{
    const CasoImposta &c = std::get<1>(GetParam());
    const RigheLavoroProva righe(conn, chiave);
    // All four tax columns hold 29.03, so the figures below are right for both routines.
    righe.Scrivi({ { .rig = 2,
        .importoMon = "329.9",
        .importo = "329.9",
        .iva = "22",
        .impostaMon = "29.03",
        .imposta = "29.03",
        .indetrMon = "29.03",
        .indetr = "29.03" } });
    // Reads the stored double as it is. RigheLavoroProva::Importo returns a Valuta, and that
    // conversion could hide an error in the last bit. Filtering on RigReg alone is enough because
    // the test writes a single row.
    const auto grezzo = [&](const char *colonna) {
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral("SELECT %1 FROM %2 WHERE RigReg = 2").arg(QLatin1String(colonna), RigheApp));
        return q.next() ? q.value(0).toDouble() : -1.0;
    };
    InUnitaDiLavoro(conn, chiave, [&] { c.sposta(ctx, AnnoProva, 1, RigheApp, QStringLiteral("+")); });
    // The exact comparison is deliberate. EXPECT_DOUBLE_EQ allows a few units in the last place
    // and would accept 358.92999999999995 as 358.93.
    EXPECT_EQ(grezzo("Importo"), 358.93);
    EXPECT_EQ(grezzo("ImportoMon"), 358.93);
    InUnitaDiLavoro(conn, chiave, [&] { c.sposta(ctx, AnnoProva, 1, RigheApp, QStringLiteral("-")); });
    EXPECT_EQ(grezzo("Importo"), 329.9);
    EXPECT_EQ(grezzo("ImportoMon"), 329.9);
}

TEST_P(ImpostaNegliImporti, OperazioneSconosciutaNonToccaNulla)
{
    const CasoImposta &c = std::get<1>(GetParam());
    const RigheLavoroProva righe(conn, chiave);
    righe.Scrivi({ { .rig = 2,
        .importoMon = "125",
        .importo = "100",
        .iva = "22",
        .impostaMon = "27.5",
        .imposta = "22",
        .indetrMon = "11",
        .indetr = "8.8" } });
    // "+ 1 +" starts with a valid sign, so checking just the first character would let it through:
    // the operator must be exactly "+" or "-".
    for (const char *oper : { "*", "", "+ 1 +" }) {
        try {
            // The error has to come out of the unit of work unchanged for the catch below to see
            // its number.
            InUnitaDiLavoro(
                conn, chiave, [&] { c.sposta(ctx, AnnoProva, 1, RigheApp, QString::fromLatin1(oper)); });
            ADD_FAILURE() << "accettata: " << oper;
        } catch (const ErroreVb &e) {
            EXPECT_EQ(e.numero, errori::ArgomentoNonValido);
        }
    }
    EXPECT_EQ(righe.Importo(2, "ImportoMon"), Imp("125"));
    EXPECT_EQ(righe.Importo(2, "Importo"), Imp("100"));
}

INSTANTIATE_TEST_SUITE_P(Casi, ImpostaNegliImporti,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiImposta)),
    [](const ::testing::TestParamInfo<std::tuple<MotoreProva, CasoImposta>> &info) {
        // GoogleTest wants test names that are unique and made of letters, digits and underscores,
        // so nome must stay a plain word and differ between cases.
        return NomeCasoPoiMotore(std::get<0>(info.param), std::get<1>(info.param).nome);
    });

// --- the automatic VAT line taken away ------------------------------------------------------------

class CancellaRigaIva : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        // These tests run the routine itself, as its callers run it inside a unit of work that holds the
        // entry; the callers' own tests check the lock.
        conn.RichiediTenuta(false);
        righe().Scrivi({
            { .rig = 1, .dareAvere = "A", .importoMon = "183", .importo = "150" },
            { .rig = 2,
                .importoMon = "125",
                .importo = "100",
                .iva = "22",
                .impostaMon = "27.5",
                .imposta = "22",
                .indetrMon = "11",
                .indetr = "8.8",
                .forzatura = "N" },
            { .rig = 3,
                .gruppo = "05",
                .mastro = "01",
                .conto = "010",
                .importoMon = "58",
                .importo = "50",
                .forzatura = "I" },
        });
    }
    RigheLavoroProva righe() { return { conn, chiave }; }

    // Collects the messages the routine would show, so a test can check both that an error was
    // reported and that success stayed silent.
    MessaggiScriptati messaggi;
};

TEST_P(CancellaRigaIva, TogliePrimaGliImportiPoiLaRiga)
{
    EXPECT_TRUE(CancRigaIva(ctx, messaggi, AnnoProva, 1, 3, RigheApp, true, true));
    EXPECT_FALSE(righe().Esiste(3));
    EXPECT_EQ(righe().Importo(2, "ImportoMon"), Imp("86.5"));
    EXPECT_EQ(righe().Importo(2, "Importo"), Imp("69.2"));
    EXPECT_EQ(righe().Importo(1, "Importo"), Imp("150"));
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

TEST_P(CancellaRigaIva, RigaZeroSpostaSoltantoGliImporti)
{
    // Line number 0 means there is no line to delete. The last flag alone moves the whole tax and
    // leaves the non-deductible part: 125 - 27.5 = 97.5 and 100 - 22 = 78.
    EXPECT_TRUE(CancRigaIva(ctx, messaggi, AnnoProva, 1, 0, RigheApp, false, true));
    EXPECT_TRUE(righe().Esiste(3));
    EXPECT_EQ(righe().Importo(2, "ImportoMon"), Imp("97.5"));
    EXPECT_EQ(righe().Importo(2, "Importo"), Imp("78"));
}

TEST_P(CancellaRigaIva, NienteDaSpostareCancellaSoltanto)
{
    EXPECT_TRUE(CancRigaIva(ctx, messaggi, AnnoProva, 1, 3, RigheApp, false, false));
    EXPECT_FALSE(righe().Esiste(3));
    EXPECT_EQ(righe().Importo(2, "ImportoMon"), Imp("125"));
}

// A delete that failed used to leave the tax moved out of the lines, unseen by the caller.
TEST_P(CancellaRigaIva, CancellazioneFallitaLasciaTuttoComEra)
{
    // The refusal hits the DELETE, which comes after the amounts have been updated. The original
    // 125 and 100 can be found again just because both steps share one unit of work and the update
    // is rolled back with it.
    RifiutaScritture(conn, chiave, suServer(), "DELETE", "MovPnDettApp");
    EXPECT_FALSE(CancRigaIva(ctx, messaggi, AnnoProva, 1, 3, RigheApp, true, true));
    EXPECT_TRUE(righe().Esiste(3));
    EXPECT_EQ(righe().Importo(2, "ImportoMon"), Imp("125"));
    EXPECT_EQ(righe().Importo(2, "Importo"), Imp("100"));
    // A failure is reported once, not once by each step it passes through. The ASSERT stops the
    // test here, since Ultimo needs a message to return.
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(messaggi.Ultimo().testo().contains(QStringLiteral("guasto")))
        << messaggi.Ultimo().testo().toStdString();
}

TEST_P(CancellaRigaIva, DentroLaTransazioneDelChiamanteSiAnnullaConLei)
{
    {
        // The transaction leaves its scope without a commit and is rolled back. The routine has
        // returned true by then, so its result means that its own steps worked, while the final
        // word stays with the caller's transaction; it must not commit that one itself.
        Transazione t(conn, chiave);
        EXPECT_TRUE(CancRigaIva(ctx, messaggi, AnnoProva, 1, 3, RigheApp, true, false));
    }
    EXPECT_TRUE(righe().Esiste(3));
    EXPECT_EQ(righe().Importo(2, "Importo"), Imp("100"));
}

TEST_P(CancellaRigaIva, TabellaNonDiLavoroRifiutata)
{
    EXPECT_FALSE(CancRigaIva(ctx, messaggi, AnnoProva, 1, 3, QStringLiteral("MovPnDett"), true, true));
    EXPECT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(righe().Esiste(3));
    EXPECT_EQ(righe().Importo(2, "Importo"), Imp("100"));
}

INSTANTIATE_TEST_SUITE_P(Motori, CancellaRigaIva, PN_MOTORI_DB);

// --- the last line number ------------------------------------------------------------------------

struct CasoUltRiga
{
    const char *nome;
    int32_t numReg;
    // Asks for the number after the last one found, which is 1 when nothing is found.
    bool succ;
    // Counts just the lines whose Forzatura is "I"; an "S" does not qualify, as the cases on entry
    // 2 show.
    bool soloForz;
    int32_t atteso;
};

const CasoUltRiga CasiUltRiga[] = {
    { "Tutte", 1, false, false, 4 },
    { "TutteSuccessiva", 1, true, false, 5 },
    { "SoloAutomatiche", 1, false, true, 3 },
    { "SoloAutomaticheSuccessiva", 1, true, true, 4 },
    { "NessunaAutomatica", 2, false, true, 0 },
    { "NessunaAutomaticaSuccessiva", 2, true, true, 1 },
    { "MovimentoVuoto", 3, false, false, 0 },
    { "MovimentoVuotoSuccessiva", 3, true, false, 1 },
};

class UltimaRiga : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoUltRiga>>, public DbProvaCaso
{
protected:
    void SetUp() override
    {
        // Reading the last number writes nothing, and this fixture leaves the connection's lock
        // requirement as it is.
        if (!Apri(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    void TearDown() override { Chiudi(); }
};

TEST_P(UltimaRiga, NumeroDellUltimaRiga)
{
    const CasoUltRiga &c = std::get<1>(GetParam());
    // The automatic line is not the last one of entry 1, so the filtered and the unfiltered
    // answers differ. Lines written without Forzatura must still count when the filter is off.
    RigheLavoroProva(conn, chiave)
        .Scrivi({ { .rig = 1 }, { .rig = 2, .forzatura = "N" }, { .rig = 3, .forzatura = "I" }, { .rig = 4 },
            { .rig = 1, .numReg = 2 }, { .rig = 2, .forzatura = "S", .numReg = 2 } });
    EXPECT_EQ(LeggiUltRigReg(ctx, AnnoProva, c.numReg, RigheApp, c.succ, c.soloForz), c.atteso);
}

INSTANTIATE_TEST_SUITE_P(Casi, UltimaRiga,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiUltRiga)),
    [](const ::testing::TestParamInfo<std::tuple<MotoreProva, CasoUltRiga>> &info) {
        return NomeCasoPoiMotore(std::get<0>(info.param), std::get<1>(info.param).nome);
    });

// --- line 1 --------------------------------------------------------------------------------------

class ImportiRiga1 : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        // These tests run the routine itself, as its callers run it inside a unit of work that holds the
        // entry; the callers' own tests check the lock.
        conn.RichiediTenuta(false);
    }
    MessaggiScriptati messaggi;
};

TEST_P(ImportiRiga1, ScriveSoloLaRigaUno)
{
    const RigheLavoroProva righe(conn, chiave);
    righe.Scrivi({ { .rig = 1, .dareAvere = "A", .importoMon = "10", .importo = "10" },
        { .rig = 2, .importoMon = "20", .importo = "20" },
        { .rig = 1, .importoMon = "30", .importo = "30", .numReg = 2 } });
    // 122.0001 uses the fourth decimal, which must survive being written and read back.
    EXPECT_TRUE(AggImpRiga1(ctx, messaggi, AnnoProva, 1, RigheApp, *Imp("152.5"), *Imp("122.0001")));
    EXPECT_EQ(righe.Importo(1, "ImportoMon"), Imp("152.5"));
    EXPECT_EQ(righe.Importo(1, "Importo"), Imp("122.0001"));
    EXPECT_EQ(righe.Importo(2, "Importo"), Imp("20"));
    EXPECT_EQ(righe.Importo(1, "Importo", 2), Imp("30"));
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

TEST_P(ImportiRiga1, ErroreMostratoERisultatoFalso)
{
    const RigheLavoroProva righe(conn, chiave);
    righe.Scrivi({ { .rig = 1, .dareAvere = "A", .importoMon = "10", .importo = "10" } });
    // Set up after the row is in place, so that the refused write is the routine's own UPDATE.
    RifiutaScritture(conn, chiave, suServer(), "UPDATE", "MovPnDettApp");
    // The database error must not escape as an exception: the caller sees false and one message,
    // and the row keeps its 10.
    EXPECT_FALSE(AggImpRiga1(ctx, messaggi, AnnoProva, 1, RigheApp, *Imp("1"), *Imp("1")));
    EXPECT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(righe.Importo(1, "Importo"), Imp("10"));
}

INSTANTIATE_TEST_SUITE_P(Motori, ImportiRiga1, PN_MOTORI_DB);

// --- the sums by side ----------------------------------------------------------------------------

using SommeRighe = DbProva;

// A side written in either case counts on its side, as the column compares without regard to
// case; a line without a side or with another letter, and the lines of another entry, count nowhere.
TEST_P(SommeRighe, OgniLatoInMaiuscoloOMinuscoloSoloDellaRegistrazione)
{
    // Importo is twice ImportoMon on the lines that count, so swapped columns would be noticed.
    // The lines that must be left out have large amounts, so including one by mistake would
    // clearly change a total.
    RigheLavoroProva(conn, chiave)
        .Scrivi({ { .rig = 1, .dareAvere = "D", .importoMon = "10.5", .importo = "21" },
            { .rig = 2, .dareAvere = "d", .importoMon = "0.25", .importo = "0.5" },
            { .rig = 3, .dareAvere = "A", .importoMon = "7", .importo = "14" },
            { .rig = 4, .dareAvere = "a", .importoMon = "3.0001", .importo = "6.0002" },
            { .rig = 5, .dareAvere = nullptr, .importoMon = "1000", .importo = "1000" },
            { .rig = 6, .dareAvere = "X", .importoMon = "500", .importo = "500" },
            { .rig = 1, .dareAvere = "D", .importoMon = "99", .importo = "99", .numReg = 2 } });
    // Debit is 10.5 + 0.25 = 10.75 and 21 + 0.5 = 21.5; credit is 7 + 3.0001 = 10.0001 and 14 +
    // 6.0002 = 20.0002.
    const SommeLati s = SommeLatiRighe(ctx, RigheApp, AnnoProva, 1);
    EXPECT_EQ(s.dareMon, Imp("10.75"));
    EXPECT_EQ(s.dare, Imp("21.5"));
    EXPECT_EQ(s.avereMon, Imp("10.0001"));
    EXPECT_EQ(s.avere, Imp("20.0002"));
    // Entry 3 has no lines. SQL gives null for a sum over no rows, and the caller must receive
    // zeros in its place.
    const SommeLati nessuna = SommeLatiRighe(ctx, RigheApp, AnnoProva, 3);
    EXPECT_TRUE(
        nessuna.dareMon.zero() && nessuna.avereMon.zero() && nessuna.dare.zero() && nessuna.avere.zero());
}

INSTANTIATE_TEST_SUITE_P(Motori, SommeRighe, PN_MOTORI_DB);

} // namespace
