// The fixed-asset link: the amounts handed over, the values and commands the host receives, and
// the links of the asset movements cleared when a linked entry is deleted.

#include "store/CespitiCollegati.h"

#include "platform/db/Transazioni.h"
#include "store/ProvaCopieLavoro.h"
#include "store/ProvaStore.h"
#include "support/DatabaseProva.h"
#include "support/MenuHostMemoria.h"

#include <QSqlQuery>

using namespace pn;
using namespace pn::test;

namespace {

// Each test writes entry 7 only if it needs lines, calls the code under test on the shared `ctx`,
// and then reads what arrived in `host`, which records calls and holds the exchange values. The
// database comes from the base fixture and no real menu program is started, so the expectations
// concern only what is handed over.
class Cespiti : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        // The context receives only the address of `host`, a member of the fixture, which
        // therefore stays valid for the whole test body.
        ctx.ggMenuClient = &host;
    }

    // Entry 7 of the journal: line 1 the customer; a line with a VAT code and no `Forzatura`
    // (Null), one marked "N", one with a VAT code but automatic ("I"), one without VAT code, the
    // automatic VAT-account line.
    void registrazione()
    {
        Registrazione r;
        r.righe = { { "3", "01", "03", "101", "D", "1830" },
            { "1", "40", "10", "001", "A", "1000", "22", "220" },
            { "1", "40", "10", "002", "A", "300", "22", "66", "N" },
            { "1", "40", "10", "003", "A", "50", "22", "11", "I" }, { "1", "40", "10", "004", "A", "7" },
            { "1", "25", "01", "001", "A", "297", nullptr, nullptr, "I" } };
        ScriviRegistrazione([&](const QString &sql) { esegui(sql); }, QStringLiteral("MovPnTes"),
            QStringLiteral("MovPnDett"), QStringLiteral("MovPnIva"), r);
        esegui(QStringLiteral("UPDATE MovPnDett SET ImpostaIndetr = RigReg * 10 WHERE NumReg = 7"));
    }

    // Carries no amounts: `PreparaCespiti` reads them from `tabellaDett` by year and number. These
    // match the entry written by `registrazione()`, and without that call the same data finds no
    // lines.
    PassaggioCespiti passaggio() const
    {
        PassaggioCespiti p;
        p.causaleCespiti = QStringLiteral("ACQ");
        p.dataReg = QStringLiteral("10/03/2026");
        p.anno = QStringLiteral("2026");
        p.numReg = QStringLiteral("7");
        p.fornClie = QStringLiteral("02-01-201");
        p.preDoc = QStringLiteral("A");
        p.numDoc = QStringLiteral("17");
        p.dataDoc = QStringLiteral("15/01/2026");
        p.preProt = QStringLiteral("V");
        p.numProt = QStringLiteral("42");
        p.dataProt = QStringLiteral("10/03/2026");
        p.tabellaDett = QStringLiteral("MovPnDett");
        return p;
    }

    MenuHostMemoria host;
};

// Regression: the lines whose `Forzatura` is Null dropped out of the amounts handed over.
TEST_P(Cespiti, SommeDelleRigheConIvaNonAutomatiche)
{
    registrazione();
    const SommeCespiti s = LeggiSommeCespiti(ctx, QStringLiteral("MovPnDett"), 2026, 7);
    // A sum of 1000 would mean that only the "N" line was lost or only the Null one counted; 1350
    // would mean that the automatic line slipped in.
    EXPECT_DOUBLE_EQ(s.importo.toDouble(), 1300);
    EXPECT_DOUBLE_EQ(s.impIvaIndet.toDouble(), 50);
    // An entry without lines with a VAT code hands empty values.
    const SommeCespiti nessuna = LeggiSommeCespiti(ctx, QStringLiteral("MovPnDett"), 2026, 8);
    // Tested with `isNull` because converting a null value to double gives 0, which would hide the
    // difference between no lines and a zero sum.
    EXPECT_TRUE(nessuna.importo.isNull());
    EXPECT_TRUE(nessuna.impIvaIndet.isNull());
}

TEST_P(Cespiti, ValoriNelloScambioInOrdine)
{
    registrazione();
    PreparaCespiti(ctx, passaggio());
    EXPECT_EQ(ctx.gsLanciaKeyPrim, u"CespGes");
    EXPECT_EQ(ctx.gsLanciaKeySec, u"CeSp");
    QStringList nomi;
    for (const auto &c : host.ChiamateDi(QStringLiteral("ScriviParScambio"))) {
        nomi << c.argomenti.value(0).toString();
        EXPECT_EQ(c.argomenti.value(1).toInt(), 12);
        EXPECT_TRUE(c.argomenti.value(2).toBool());
    }
    // Comparing the joined names checks the order and also catches a missing, extra or repeated
    // value. Names not read back below, such as `Cesp-PreDoc`, are checked for presence and
    // position only.
    EXPECT_EQ(nomi.join(u' '),
        QStringLiteral("Cesp-Causale Cesp-DataMov Cesp-AnnoPn Cesp-NumRegPn Cesp-FornClie Cesp-Importo "
                       "Cesp-ImpIvaIndet Cesp-PreDoc Cesp-NumDoc Cesp-DataDoc Cesp-PreProt Cesp-NumProt "
                       "Cesp-DataProt"));
    EXPECT_EQ(host.ValoreScambio(QStringLiteral("Cesp-Causale")).toString(), u"ACQ");
    EXPECT_EQ(host.ValoreScambio(QStringLiteral("Cesp-DataMov")).toString(), u"10/03/2026");
    EXPECT_EQ(host.ValoreScambio(QStringLiteral("Cesp-NumRegPn")).toString(), u"7");
    EXPECT_EQ(host.ValoreScambio(QStringLiteral("Cesp-FornClie")).toString(), u"02-01-201");
    EXPECT_DOUBLE_EQ(host.ValoreScambio(QStringLiteral("Cesp-Importo")).toDouble(), 1300);
    EXPECT_DOUBLE_EQ(host.ValoreScambio(QStringLiteral("Cesp-ImpIvaIndet")).toDouble(), 50);
    EXPECT_EQ(host.ValoreScambio(QStringLiteral("Cesp-DataProt")).toString(), u"10/03/2026");
    // Preparing starts nothing.
    EXPECT_EQ(host.Conta(QStringLiteral("LanciaComando")), 0);
    EXPECT_EQ(host.Conta(QStringLiteral("LanciaComandoA")), 0);
}

TEST_P(Cespiti, SenzaRigheIlPassaggioHaImportiVuoti)
{
    // `registrazione()` is deliberately not called: the hand-over must still go through, with null
    // amounts.
    PreparaCespiti(ctx, passaggio());
    EXPECT_TRUE(host.ValoreScambio(QStringLiteral("Cesp-Importo")).isNull());
    EXPECT_TRUE(host.ValoreScambio(QStringLiteral("Cesp-ImpIvaIndet")).isNull());
}

// The two commands are alternatives: a running program is told alone, otherwise the host starts it.
TEST_P(Cespiti, ProgrammaNonAttivoSiAvviaDalMenu)
{
    // Preparing comes first because it leaves the two program keys in `ctx`, and `AvviaCespiti`
    // receives nothing but that context.
    PreparaCespiti(ctx, passaggio());
    AvviaCespiti(ctx);
    EXPECT_EQ(host.UltimaChiamata(QStringLiteral("StatoMenu")),
        QVariantList({ QStringLiteral("menuprginesec|CespGes~CeSp"), 12 }));
    EXPECT_EQ(host.UltimaChiamata(QStringLiteral("LanciaComando")),
        QVariantList({ QStringLiteral("Tutti"), QStringLiteral("CespitiDaPn") }));
    EXPECT_EQ(host.Conta(QStringLiteral("AttivaProgramma")), 0);
    EXPECT_EQ(host.Conta(QStringLiteral("LanciaComandoA")), 0);
}

TEST_P(Cespiti, ProgrammaAttivoRiceveSoloAbilMovDaPn)
{
    // 31 is the identifier the host gives for the running program; it must come back as the first
    // argument of `LanciaComandoA`.
    host.ImpostaProgrammaAttivo(QStringLiteral("CespGes"), QStringLiteral("CeSp"), 31);
    PreparaCespiti(ctx, passaggio());
    AvviaCespiti(ctx);
    EXPECT_EQ(
        host.UltimaChiamata(QStringLiteral("AttivaProgramma")), QVariantList { QStringLiteral("CespGes") });
    const QVariantList a = host.UltimaChiamata(QStringLiteral("LanciaComandoA"));
    ASSERT_EQ(a.size(), 3);
    EXPECT_EQ(a.value(0).toInt(), 31);
    EXPECT_EQ(a.value(1).toString(), u"AbilMovDaPn");
    EXPECT_EQ(host.Conta(QStringLiteral("LanciaComando")), 0);
}

// --- the links cleared before a delete ----------------------------------------------------------

struct CasoLegami
{
    // Becomes part of the test name, so it may hold only letters, digits and underscores and must
    // be unique among the cases.
    const char *nome;
    const char *archivio;
    const char *causale; // the loss registrations' causal is "PERD"
    // The movements: "StatoPn, AnnoPn, NumRegPn, AnnoPnPerdFisc, NumRegPnPerdFisc".
    std::vector<const char *> movimenti;
    // Written as the rows are read back, without SQL quotes: `'D'` in `movimenti` corresponds to
    // `D` here. The order of the rows does not matter.
    std::vector<const char *> dopo; // the same, after the clearing
    const char *altri; // the entries listed, separated by "|"
};

using CasoLegamiDb = std::tuple<MotoreProva, CasoLegami>;

// The parameter is a pair of engine and case, so this fixture opens the database itself with the
// first element.
class LegamiCespiti : public ::testing::TestWithParam<CasoLegamiDb>, public DbProvaCaso
{
protected:
    void SetUp() override
    {
        // A skip here prevents the test body from running, but GoogleTest still calls `TearDown`,
        // so `Chiudi` also runs after an `Apri` that returned false.
        if (!Apri(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";
    }
    void TearDown() override { Chiudi(); }
};

TEST_P(LegamiCespiti, PuliteDentroLUnitaDiLavoro)
{
    const CasoLegami &c = std::get<1>(GetParam());
    for (const char *m : c.movimenti)
        esegui(QStringLiteral(
            "INSERT INTO CespitiMov (StatoPn, AnnoPn, NumRegPn, AnnoPnPerdFisc, NumRegPnPerdFisc) "
            "VALUES (%1)")
                   .arg(QString::fromLatin1(m)));
    QStringList altri;
    // The clearing runs inside a unit of work, as the test name says, and the rows are read only
    // after it has ended. `altri` is declared outside so that the list survives the lambda.
    InUnitaDiLavoro(conn, chiave, [&] {
        altri = CancRifMovCespiti(ctx, QString::fromLatin1(c.archivio), QString::fromLatin1(c.causale),
            QStringLiteral("PERD"), 2026, 7);
    });
    EXPECT_EQ(altri.join(u'|'), QString::fromLatin1(c.altri));
    QStringList atteso, letto;
    for (const char *d : c.dopo)
        atteso << QString::fromLatin1(d);
    QSqlQuery q = conn.Interroga(chiave,
        QStringLiteral("SELECT StatoPn, AnnoPn, NumRegPn, AnnoPnPerdFisc, NumRegPnPerdFisc FROM CespitiMov"));
    while (q.next()) {
        QStringList v;
        // Nulls are spelled out so that a cleared column differs from an empty text.
        for (int i = 0; i < 5; ++i)
            v << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString().trimmed());
        letto << v.join(QStringLiteral(", "));
    }
    // The query has no ORDER BY, so both lists are sorted before being compared as a whole.
    atteso.sort();
    letto.sort();
    EXPECT_EQ(letto, atteso);
}

// Deleting entry 2026/7 empties only the pair of columns that names it, and `StatoPn` goes too
// only when no other link remains. From `D, 2026, 7, 2026, 30` the loss link 2026/30 stays, keeps
// the `D` and is listed. With the loss causal, matched even as "perd", the loss pair is cleared; a
// row linked through the first pair is cleared as well. "N" touches rows in state `D` and "F"
// those in state `P`.
const CasoLegami CasiLegami[] = {
    { "SoloQuestoMovimentoSenzaMessaggio", "N", "ACQ", { "'D', 2026, 7, NULL, NULL" },
        { "NULL, NULL, NULL, NULL, NULL" }, "" },
    { "ConPerditaTieneLoStatoEDaLElenco", "N", "ACQ", { "'D', 2026, 7, 2026, 30" },
        { "D, NULL, NULL, 2026, 30" }, "Anno: 2026 Numero: 30" },
    { "LaPerditaPoiLiberaTutto", "N", "perd", { "'D', NULL, NULL, 2026, 7" },
        { "NULL, NULL, NULL, NULL, NULL" }, "" },
    { "PerditaConMovimentoAncoraLegato", "N", "PERD", { "'D', 2026, 3, 2026, 7" },
        { "D, 2026, 3, NULL, NULL" }, "Anno: 2026 Numero: 3" },
    { "CausalePerditaSenzaPerditeTogliIlMovimento", "N", "PERD", { "'D', 2026, 7, NULL, NULL" },
        { "NULL, NULL, NULL, NULL, NULL" }, "" },
    { "ExtracontabileSoloStatoP", "F", "ACQ", { "'D', 2026, 7, NULL, NULL", "'P', 2026, 7, NULL, NULL" },
        { "D, 2026, 7, NULL, NULL", "NULL, NULL, NULL, NULL, NULL" }, "" },
    { "GiornaleSoloStatoD", "N", "ACQ", { "'P', 2026, 7, NULL, NULL", "'D', 2026, 8, NULL, NULL" },
        { "P, 2026, 7, NULL, NULL", "D, 2026, 8, NULL, NULL" }, "" },
};

std::string NomeLegami(const ::testing::TestParamInfo<CasoLegamiDb> &info)
{
    // The engine suffix keeps names distinct, since each case runs once per engine.
    return std::string(std::get<1>(info.param).nome)
        + (std::get<0>(info.param) == MotoreProva::Sqlite ? "_Sqlite" : "_Postgres");
}

// Seven cases on two engines give fourteen tests.
INSTANTIATE_TEST_SUITE_P(Casi, LegamiCespiti,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiLegami)),
    NomeLegami);

} // namespace

// Without this instantiation the `Cespiti` tests would have no parameter to run with.
INSTANTIATE_TEST_SUITE_P(Motori, Cespiti, PN_MOTORI_DB);
