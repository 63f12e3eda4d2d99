// The current management currency of an entry around the company's change of accounting
// currency, and the working lines recomputed at a new exchange rate: all lines or none, the
// currency columns deciding, a zero rate refused. On both engines.

#include "store/MonetaCorrente.h"
#include "RigheLavoroProva.h"
#include "store/ComLock.h"
#include "store/CopieLavoro.h"

#include "contesto/Contesto.h"
#include "support/DatabaseProva.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"

#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;
using namespace Qt::StringLiterals;

namespace {

// --- the current currency -----------------------------------------------------------------------

struct CasoMoneta
{
    // Becomes the suffix of the test name, so it must be unique in the list and made of letters,
    // digits or underscores.
    const char *nome;
    const char *monetaDitta;
    // 0 stands for a company that never changed currency: a 1999 date then leaves "Euro" in place.
    int annoCambio;
    const char *dataReg;
    // Marks the date as wrong. The same 30/06/2001 gives "L." when this is false and keeps "Euro"
    // when it is true.
    bool inErrore;
    const char *attesa;
};

// Needs no database: the function under test reads its parameters from an in-memory host and
// writes its result into the context.
class MonetaCorrente : public ::testing::TestWithParam<CasoMoneta>
{
protected:
    void SetUp() override
    {
        ctx.ggMenuClient = &host;
        // The two sets differ in decimals and in each format text, so the checks can tell which of
        // them ended up in monDitta.
        ctx.lire = { 0, u"#,##0"_s, u"L2"_s, u"L3"_s, 0, u"P1"_s, u"P2"_s, u"P3"_s };
        ctx.euro = { 2, u"#,##0.00"_s, u"E2"_s, u"E3"_s, 4, u"Q1"_s, u"Q2"_s, u"Q3"_s };
        // The accounting start is the boundary of the swap: an entry dated 30/06/2001 is before it
        // and swaps, one dated 01/07/2001 does not.
        host.ImpostaParametro(QStringLiteral("CoGe.DataInizCont"), QStringLiteral("01/07/2001"));
    }
    // Declared before the context, so it is destroyed after the context that points to it.
    MenuHostMemoria host;
    Contesto ctx;
};

TEST_P(MonetaCorrente, AllaDataDiRegistrazione)
{
    const CasoMoneta &c = GetParam();
    host.ImpostaParametro(QStringLiteral("Ditta.Moneta"), QString::fromLatin1(c.monetaDitta));
    host.ImpostaParametro(QStringLiteral("Ditta.AnnoCambioMon"), c.annoCambio);
    AggMonCor(ctx, QString::fromLatin1(c.dataReg), c.inErrore);
    EXPECT_EQ(ctx.gsMonetaDitta, QString::fromLatin1(c.attesa));
    // The expected set follows from the context's own currency, which the line above has just
    // compared with the case. This proves that name and formats changed together.
    const SetMoneta &set = ctx.MonetaDittaELira() ? ctx.lire : ctx.euro;
    EXPECT_EQ(ctx.monDitta.numDec, set.numDec);
    EXPECT_EQ(ctx.monDitta.formImp3, set.formImp3);
    EXPECT_EQ(ctx.monDitta.formPrz2, set.formPrz2);
}

// The swap works both ways: before the boundary a "Euro" company gets "L." and an "L." company
// gets "Euro". A date of blanks counts as no date and leaves the company's currency.
INSTANTIATE_TEST_SUITE_P(Casi, MonetaCorrente,
    ::testing::Values(CasoMoneta { "SenzaAnnoDiCambio", "Euro", 0, "01/01/1999", false, "Euro" },
        CasoMoneta { "GiornoDelCambioNessunoScambio", "Euro", 2001, "01/07/2001", false, "Euro" },
        CasoMoneta { "GiornoPrimaScambio", "Euro", 2001, "30/06/2001", false, "L." },
        CasoMoneta { "DopoIlCambio", "Euro", 2001, "15/03/2026", false, "Euro" },
        CasoMoneta { "DataVuota", "Euro", 2001, "  ", false, "Euro" },
        CasoMoneta { "DataInErrore", "Euro", 2001, "30/06/2001", true, "Euro" },
        CasoMoneta { "DittaInLirePrimaDelCambio", "L.", 2001, "30/06/2001", false, "Euro" },
        CasoMoneta { "DittaInLireDopoIlCambio", "L.", 2001, "02/07/2001", false, "L." }),
    [](const ::testing::TestParamInfo<CasoMoneta> &i) { return std::string(i.param.nome); });

// A plain TEST_F on a parameterised fixture is allowed as long as neither the body nor SetUp calls
// GetParam.
TEST_F(MonetaCorrente, UnaRegistrazioneSuccessivaRimetteLaMonetaDellaDitta)
{
    host.ImpostaParametro(QStringLiteral("Ditta.Moneta"), QStringLiteral("Euro"));
    host.ImpostaParametro(QStringLiteral("Ditta.AnnoCambioMon"), 2001);
    AggMonCor(ctx, QStringLiteral("10/01/2000"), false);
    ASSERT_EQ(ctx.gsMonetaDitta, QStringLiteral("L."));
    EXPECT_EQ(ctx.monDitta.formImp, QStringLiteral("#,##0"));
    // Same context as the first call: the swap to lire must not stick when the next entry is dated
    // after the change.
    AggMonCor(ctx, QStringLiteral("10/01/2026"), false);
    EXPECT_EQ(ctx.gsMonetaDitta, QStringLiteral("Euro"));
    EXPECT_EQ(ctx.monDitta.numDec, 2);
    EXPECT_EQ(ctx.monDitta.formImp, QStringLiteral("#,##0.00"));
}

// --- the recompute at a new rate ----------------------------------------------------------------

class RicalcoloCambio : public DbProva
{
protected:
    // The base SetUp comes first, because the lock taken below needs the fixture's database to be
    // there.
    void SetUp() override
    {
        DbProva::SetUp();
        ctx.euro.numDec = 2;
        ctx.lire.numDec = 0;
        ctx.ImpostaMonetaDitta(QStringLiteral("Euro"));
        blocchi = std::make_unique<ComLock>(ctx, msg);
        // Takes the lock of entry 1 and fills the handle that Ricalcola later presents. If it
        // fails, the fatal assertion keeps the test body from running.
        ASSERT_TRUE(BloccaNuovoMov(*blocchi, QStringLiteral("C"), AnnoProva, 1, handle));
    }

    // The recompute by the program that holds the entry's lock.
    bool Ricalcola(const CambioMovimento &m) { return AggTestMovCambio(ctx, msg, *blocchi, handle, m); }

    // By default a USD invoice at rate 2. With the "/" operator the currency amount is divided by
    // the rate, so 244 becomes 122.
    CambioMovimento Mov(const char *cambio = "2", const char *tipoDett = "F", const char *moneta = "USD")
    {
        return { QStringLiteral("MovPnDettApp"), AnnoProva, 1, QString::fromLatin1(cambio),
            QStringLiteral("/"), QString::fromLatin1(moneta), QString::fromLatin1(tipoDett) };
    }

    // Refuses the update of line `rig`, as a failing engine would.
    void GuastoSullaRiga(int rig)
    {
        // PostgreSQL triggers need a separate function, whose quoted body doubles its inner
        // quotes; SQLite takes the failing statement inside the trigger itself.
        if (suServer()) {
            esegui(
                QStringLiteral("CREATE FUNCTION pn_guasto_riga() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN "
                               "RAISE EXCEPTION ''guasto''; END'"));
            esegui(QStringLiteral(
                "CREATE TRIGGER pn_guasto_riga BEFORE UPDATE ON MovPnDettApp FOR EACH ROW WHEN "
                "(NEW.RigReg = %1) EXECUTE FUNCTION pn_guasto_riga()")
                       .arg(rig));
        } else {
            esegui(QStringLiteral(
                "CREATE TRIGGER pn_guasto_riga BEFORE UPDATE ON MovPnDettApp FOR EACH ROW WHEN "
                "NEW.RigReg = %1 BEGIN SELECT RAISE(ABORT, 'guasto'); END")
                       .arg(rig));
        }
    }

    // Builds a new helper over the same connection at each call, so amounts are read from the
    // database as it is at that moment.
    RigheLavoroProva righe() { return RigheLavoroProva(conn, chiave); }
    MessaggiScriptati msg;
    // A pointer, because the lock object can be built only in SetUp. It is declared after msg,
    // which it refers to, and so is destroyed first.
    std::unique_ptr<ComLock> blocchi;
    QString handle;
};

TEST_P(RicalcoloCambio, FatturaRicalcolaImportoEImposte)
{
    // The management amounts start at values that no division by 2 would give, so a column left
    // out of the recompute shows up.
    righe().Scrivi({
        { .rig = 1, .importoMon = "244", .importo = "1" },
        { .rig = 2,
            .importoMon = "200",
            .importo = "1",
            .iva = "22",
            .impostaMon = "44",
            .imposta = "1",
            .indetrMon = "10",
            .indetr = "1" },
        // a line with tax only in currency used to keep a stale management-currency tax
        { .rig = 3, .importoMon = "0", .importo = "0", .iva = "22", .impostaMon = "30", .imposta = "7" },
        { .rig = 4, .importoMon = "0", .importo = "5", .impostaMon = "0", .imposta = "9" },
    });
    ASSERT_TRUE(Ricalcola(Mov()));
    EXPECT_EQ(righe().Importo(1, "Importo"), Imp("122"));
    EXPECT_EQ(righe().Importo(2, "Importo"), Imp("100"));
    EXPECT_EQ(righe().Importo(2, "Imposta"), Imp("22"));
    EXPECT_EQ(righe().Importo(2, "ImpostaIndetr"), Imp("5"));
    EXPECT_EQ(righe().Importo(3, "Imposta"), Imp("15"));
    EXPECT_EQ(righe().Importo(3, "Importo"), Imp("0"));
    // nothing in currency: left alone
    EXPECT_EQ(righe().Importo(4, "Importo"), Imp("5"));
    EXPECT_EQ(righe().Importo(4, "Imposta"), Imp("9"));
    EXPECT_TRUE(msg.Testi().isEmpty());
}

TEST_P(RicalcoloCambio, SenzaRigheFatturaSoloLImporto)
{
    righe().Scrivi({ { .rig = 1,
        .importoMon = "10.01",
        .importo = "1",
        .iva = "22",
        .impostaMon = "4",
        .imposta = "3" } });
    // 10.01 / 3 is 3.3366..., rounded to 3.34 with the two euro decimals. The tax would become
    // 1.33, but with detail type "D" it keeps its 3.
    ASSERT_TRUE(Ricalcola(Mov("3", "D")));
    EXPECT_EQ(righe().Importo(1, "Importo"), Imp("3.34"));
    EXPECT_EQ(righe().Importo(1, "Imposta"), Imp("3"));
}

// A failing line used to be skipped, and the half-recomputed lines were posted as complete.
TEST_P(RicalcoloCambio, UnaRigaCheFallisceLasciaTutteLeRigheComeErano)
{
    righe().Scrivi({ { .rig = 1, .importoMon = "10", .importo = "1" },
        { .rig = 2, .importoMon = "20", .importo = "2" }, { .rig = 3, .importoMon = "30", .importo = "3" },
        { .rig = 4, .importoMon = "40", .importo = "4" } });
    GuastoSullaRiga(3);
    EXPECT_FALSE(Ricalcola(Mov()));
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_TRUE(msg.Ultimo().testo().startsWith(QStringLiteral("Errore(")));
    // The starting amount of each line equals its number, so the loop counter is also the expected
    // value.
    for (int rig = 1; rig <= 4; ++rig)
        EXPECT_EQ(righe().Importo(rig, "Importo"), Valuta::daDouble(rig)) << rig;
}

// A zero rate used to pass a foreign amount off as its euro value.
TEST_P(RicalcoloCambio, CambioZeroRifiutatoPerMonetaEstera)
{
    righe().Scrivi({ { .rig = 1, .importoMon = "100", .importo = "50" } });
    // A zero, an empty text and a zero written with a decimal comma are all refused as a missing
    // rate.
    for (const char *cambio : { "0", "", "0,000" }) {
        EXPECT_FALSE(Ricalcola(Mov(cambio))) << cambio;
        EXPECT_EQ(righe().Importo(1, "Importo"), Imp("50")) << cambio;
    }
    // One message per refusal, three in all, and the last names the currency.
    EXPECT_EQ(msg.Messaggi().size(), 3u);
    EXPECT_TRUE(msg.Ultimo().testo().contains(QStringLiteral("USD")));
}

// Regression: a program whose lock the administrator's utility removed recomputed the working lines
// of whatever entry had its number.
TEST_P(RicalcoloCambio, SenzaIlBloccoNonCambiaNullaEDiceLaFraseUnaVolta)
{
    righe().Scrivi({ { .rig = 1, .importoMon = "100", .importo = "50" } });
    // Removes the lock row behind the program's back while the handle it was given is still in
    // use.
    esegui(QStringLiteral("DELETE FROM LockGest"));
    EXPECT_FALSE(Ricalcola(Mov()));
    EXPECT_EQ(righe().Importo(1, "Importo"), Imp("50"));
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_TRUE(msg.Ultimo().testo().contains(QStringLiteral("non è più tenuta da questo programma")))
        << msg.Ultimo().testo().toStdString();
}

TEST_P(RicalcoloCambio, LiraConIlCambioFissoAncheSenzaCambio)
{
    righe().Scrivi({ { .rig = 1, .importoMon = "1936270", .importo = "1" } });
    // The rate passed is "0", which is refused for USD, yet lire use the fixed 1936.27 per euro:
    // 1936270 / 1936.27 = 1000.
    ASSERT_TRUE(Ricalcola(Mov("0", "D", "L.")));
    EXPECT_EQ(righe().Importo(1, "Importo"), Imp("1000"));
}

INSTANTIATE_TEST_SUITE_P(Motori, RicalcoloCambio, PN_MOTORI_DB);

} // namespace
