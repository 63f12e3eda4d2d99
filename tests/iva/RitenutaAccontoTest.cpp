// The automatic lines and registrations of a new invoice: the withholding line, the split-payment
// lines and the separate withholding registration, each made once however many times the close
// is tried. On both engines.

#include "iva/RitenutaAcconto.h"
#include "iva/DetentoreProva.h"
#include "iva/RitenutaRegistrazione.h"
#include "iva/SplitPayment.h"
#include "platform/db/Transazioni.h"
#include "platform/util/ErroreVb.h"

#include "store/Archivi.h"
#include "store/ProvaContab.h"
#include "store/ProvaStore.h"
#include "support/DatabaseProva.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"
#include "support/TestiProva.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

using pn::test::V;

// One line of the invoice in its working table.
struct RigaFattura
{
    // Written to both RigReg and RigLiv.
    int rig;
    const char *dareAvere;
    // Pasted into the SQL as it stands, for both ImportoMon and Importo, so decimals would need a
    // point and not the comma that V takes.
    const char *importoMon;
    const char *iva; // nullptr: no VAT code
    const char *sogg; // SoggRitAcc
    // The entry that Movimento describes. Another number puts the line outside it, to show that it
    // is not counted.
    int numReg = 7;
};

// A line read back: side, account, amounts.
struct RigaLettaRitenuta
{
    // Texts are kept as std::string so that a failed comparison prints them readably. Accounts are
    // joined with dots, as in 20.05.001, and a NULL column becomes an empty text.
    int rigReg = 0;
    std::string dareAvere, tipo, conto, contoCo, ivaPerCassa;
    Valuta importoMon, importo;
};

// Common ground of the three suites below: a database with the accounting references, a menu host
// holding the account parameters, and a sink with scripted answers. It has no tests of its own;
// each derived fixture is instantiated for the engines separately.
class Automatiche : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        // The context keeps the address of the host, so a test can still change a parameter
        // afterwards and the code under test will read the new value.
        ctx.ggMenuClient = &host;
        RiferimentiContab([&](const QString &sql) { esegui(sql); });
        // Two different accounts, 20.05.001 for purchases and 10.06.002 for sales, so that a line
        // on the wrong one is noticed.
        for (const auto &[nome, valore] : std::initializer_list<std::pair<const char *, const char *>> {
                 { "CauCon.GruppoRitAcc", "20" }, { "CauCon.MastroRitAcc", "05" },
                 { "CauCon.ContoRitAcc", "001" }, { "CauCon.GruppoRitAccVen", "10" },
                 { "CauCon.MastroRitAccVen", "06" }, { "CauCon.ContoRitAccVen", "002" } })
            host.ImpostaParametro(QString::fromLatin1(nome), QString::fromLatin1(valore));
    }

    // Entry 7 of 2026 in Euro at rate 1, which makes both currencies' amounts equal. The causal
    // type starts out the same as the register type; tests that need them to differ change it on
    // the result.
    static MovimentoIva Movimento(const char *tipoReg)
    {
        MovimentoIva m;
        m.anno = 2026;
        m.numReg = 7;
        m.osFilePNDetApp = QStringLiteral("MovPnDettApp");
        m.osTipoReg = QString::fromLatin1(tipoReg);
        m.osTipoCausale = m.osTipoReg;
        m.osMoneta = QStringLiteral("Euro");
        m.osCambio = QStringLiteral("1");
        return m;
    }

    // The values follow the order of the structure's fields. The 88 is the one read back as NumDoc
    // in the registration.
    static RiferimentiFattura Riferimenti()
    {
        return { QStringLiteral("A"), QStringLiteral("15"), QStringLiteral("10/03/2026"), QStringLiteral("F"),
            QStringLiteral("88"), QStringLiteral("05/03/2026") };
    }

    // A new invoice with 20 % withheld as a line of its own. Switching to the separate
    // registration is left to Reg.
    RitenutaFattura Ritenuta(const char *tipoReg)
    {
        RitenutaFattura f;
        f.mov = Movimento(tipoReg);
        f.rif = Riferimenti();
        f.oiRitAccFornAutom = ritacc::Riga;
        f.odPercRitAcc = 20;
        f.obInIns = true;
        // The main side is the customer's or supplier's: D on a sale, A on a purchase.
        f.osSegnoPrinc = QString::fromLatin1(tipoReg[0] == 'V' ? "D" : "A");
        return f;
    }

    void ScriviRighe(const std::vector<RigaFattura> &righe)
    {
        const Utilita &u = ggUtil();
        // The texts go in through one call to arg, so a percent sign inside a value cannot be
        // taken for a placeholder. Every line is on 60.01.002, which no automatic line uses, so
        // the two kinds can be told apart by account.
        for (const RigaFattura &r : righe)
            esegui(QStringLiteral(
                "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, TipoPartita, "
                "GruppoPartita, MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo, Iva, "
                "SoggRitAcc) VALUES (2026, %1, %2, %2, '1', '60', '01', '002', %3, %4, %4, %5, %6)")
                       .arg(r.numReg)
                       .arg(r.rig)
                       .arg(u.FormatSql(QString::fromLatin1(r.dareAvere), tiposql::Testo),
                           QString::fromLatin1(r.importoMon),
                           r.iva ? u.FormatSql(QString::fromLatin1(r.iva), tiposql::Testo)
                                 : QStringLiteral("NULL"),
                           r.sogg ? u.FormatSql(QString::fromLatin1(r.sogg), tiposql::Testo)
                                  : QStringLiteral("NULL")));
    }

    // The condition is pasted into the query as it stands. Rows come in line order, so the tests
    // can rely on their index.
    std::vector<RigaLettaRitenuta> Righe(const QString &tabella, const QString &dove)
    {
        std::vector<RigaLettaRitenuta> righe;
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral(
                "SELECT RigReg, DareAvere, TipoPartita, GruppoPartita, MastroPartita, ContoPartita, "
                "GruppoCPartita, MastroCPartita, ContoCPartita, ImportoMon, Importo, IvaPerCassa FROM %1 "
                "WHERE %2 ORDER BY RigReg")
                .arg(tabella, dove));
        const Utilita &u = ggUtil();
        while (q.next()) {
            RigaLettaRitenuta r;
            r.rigReg = q.value(0).toInt();
            // Joins three neighbouring columns starting at c. The calls with 3 and 6 depend on the
            // order of the SELECT above, so a column added before them shifts both.
            const auto conto = [&](int c) {
                return QStringList { q.value(c).toString(), q.value(c + 1).toString(),
                    q.value(c + 2).toString() }
                    .join(QLatin1Char('.'))
                    .toStdString();
            };
            r.dareAvere = q.value(1).toString().toStdString();
            r.tipo = q.value(2).toString().toStdString();
            r.conto = conto(3);
            r.contoCo = conto(6);
            r.importoMon = u.CValuta(q.value(9));
            r.importo = u.CValuta(q.value(10));
            r.ivaPerCassa = q.value(11).toString().toStdString();
            righe.push_back(r);
        }
        return righe;
    }

    // The lines without VAT code that the close added to the invoice.
    std::vector<RigaLettaRitenuta> Automatiche7()
    {
        return Righe(
            QStringLiteral("MovPnDettApp"), QStringLiteral("Anno = 2026 AND NumReg = 7 AND Iva IS NULL"));
    }

    int Conta(const QString &sql) { return valore(sql).toInt(); }

    // The close's automatic lines, written in the editor's unit that found the entry's lock its own.
    bool creaRitAcc(const RitenutaFattura &f, RigheAutomatiche &scritte)
    {
        return ComeDetentore(
            ctx, messaggi, [&](SinkMessaggi &m) { return CreaRitAccRiga(ctx, m, f, scritte); });
    }
    bool creaSplit(const SplitPaymentFattura &f, RigheAutomatiche &scritte)
    {
        return ComeDetentore(
            ctx, messaggi, [&](SinkMessaggi &m) { return CreaRigheSplitPay(ctx, m, f, scritte); });
    }

    MenuHostMemoria host;
    MessaggiScriptati messaggi;
};

// --- the withholding line ------------------------------------------------------------------

class RigaRitenuta : public Automatiche
{
};

TEST_P(RigaRitenuta, PurchaseWithholdsOnTheMarkedLinesWithVatCode)
{
    // 100 and 50 marked, 30 not, 40 marked without VAT code, 10 marked on another entry
    ScriviRighe({ { 2, "D", "100", "22", "S" }, { 3, "A", "50", "22", "s" }, { 4, "D", "30", "22", "N" },
        { 5, "D", "40", nullptr, "S" }, { 2, "D", "10", "22", "S", 8 } });
    const RitenutaFattura f = Ritenuta("A");
    // the sides do not matter: the base is what the lines hold
    EXPECT_EQ(ImponRitAcc(ctx, f), V("150"));

    RigheAutomatiche scritte;
    // 20 % of 100 + 50 is 30. The last line of entry 7 is number 5, so the new one is 6; the line
    // of entry 8 affects neither the base nor the number.
    ASSERT_TRUE(creaRitAcc(f, scritte));
    const auto righe = Righe(QStringLiteral("MovPnDettApp"),
        QStringLiteral("Anno = 2026 AND NumReg = 7 AND GruppoPartita = '20'"));
    ASSERT_EQ(righe.size(), 1u);
    EXPECT_EQ(righe[0].rigReg, 6);
    EXPECT_EQ(righe[0].dareAvere, "A");
    EXPECT_EQ(righe[0].tipo, "1");
    EXPECT_EQ(righe[0].conto, "20.05.001");
    EXPECT_EQ(righe[0].importoMon, V("30"));
    EXPECT_EQ(righe[0].importo, V("30"));
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

TEST_P(RigaRitenuta, SaleUsesTheCustomersAccountOnTheMainSide)
{
    // 20 % of 1000 gives the 200 expected below, on side D and on the sales account.
    ScriviRighe({ { 2, "A", "1000", "22", "S" } });
    RigheAutomatiche scritte;
    ASSERT_TRUE(creaRitAcc(Ritenuta("V"), scritte));
    const auto righe = Automatiche7();
    ASSERT_EQ(righe.size(), 1u);
    EXPECT_EQ(righe[0].dareAvere, "D");
    EXPECT_EQ(righe[0].conto, "10.06.002");
    EXPECT_EQ(righe[0].importo, V("200"));
}

// A close tried again used to add a second withholding line.
TEST_P(RigaRitenuta, ASecondCloseReplacesTheLineOfTheFirst)
{
    ScriviRighe({ { 2, "D", "100", "22", "S" } });
    RitenutaFattura f = Ritenuta("A");
    RigheAutomatiche scritte;
    ASSERT_TRUE(creaRitAcc(f, scritte));
    // The base doubles between the two closes, so the amount tells which close wrote the line: 20
    // from the first, 40 from the second.
    esegui(QStringLiteral(
        "UPDATE MovPnDettApp SET ImportoMon = 200, Importo = 200 WHERE NumReg = 7 AND RigReg = 2"));
    ASSERT_TRUE(creaRitAcc(f, scritte));
    const auto righe = Automatiche7();
    ASSERT_EQ(righe.size(), 1u);
    EXPECT_EQ(righe[0].importoMon, V("40"));
    // The same list goes through both calls and must end with the one line that exists, not with
    // the replaced one as well.
    EXPECT_EQ(scritte.size(), 1);
}

TEST_P(RigaRitenuta, WithoutTheColumnTheBaseIsTheTaxableTotal)
{
    RitenutaFattura f = Ritenuta("A");
    // No lines are written in this test, so the base can come only from the total.
    f.mbColSoggRitAcc = false;
    f.totImponibileMon = V("333,35");
    EXPECT_EQ(ImponRitAcc(ctx, f), V("333,35"));
    // 66,67 exactly: 333,35 × 20 / 100 = 66,67
    EXPECT_EQ(ImportoRitenuta(ctx, f, f.totImponibileMon).mon, V("66,67"));
}

// A withholding in a foreign currency was rounded to the company currency's decimals.
TEST_P(RigaRitenuta, ForeignCurrencyRoundsToItsOwnDecimals)
{
    RitenutaFattura f = Ritenuta("A");
    f.mov.osMoneta = QStringLiteral("USD");
    f.mov.osCambio = QStringLiteral("1,25");
    // The company amount is found by dividing by the rate.
    f.mov.osMonOper = QStringLiteral("/");
    f.mov.msMonEstera = QStringLiteral("S");
    // With no decimals 246,8 becomes 247, and the company amount is taken from that rounded
    // figure: 247 / 1,25 = 197,6, where 246,8 / 1,25 would give 197,44.
    f.mov.oiNumDecMon = 0;
    const ImportiRitenuta r = ImportoRitenuta(ctx, f, V("1234"));
    EXPECT_EQ(r.mon, V("247")); // 246,8
    EXPECT_EQ(r.gest, V("197,6")); // 247 / 1,25
    // Three decimals keep more than the usual two: 20 % of 1234,567 is 246,9134, so 246,913.
    f.mov.oiNumDecMon = 3;
    EXPECT_EQ(ImportoRitenuta(ctx, f, V("1234,567")).mon, V("246,913"));
}

TEST_P(RigaRitenuta, NothingToWithholdWritesNothingAndSaysNothing)
{
    // The only line is marked N, so the base is zero. That counts as success, not as a failure to
    // be told.
    ScriviRighe({ { 2, "D", "100", "22", "N" } });
    RigheAutomatiche scritte;
    EXPECT_TRUE(creaRitAcc(Ritenuta("A"), scritte));
    EXPECT_TRUE(Automatiche7().empty());
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

TEST_P(RigaRitenuta, MissingAccountIsToldAndTheCloseGoesOn)
{
    // One missing part out of three is enough for the account to count as missing.
    host.ImpostaParametro(QStringLiteral("CauCon.MastroRitAcc"), QString());
    ScriviRighe({ { 2, "D", "100", "22", "S" } });
    RigheAutomatiche scritte;
    // The answer is queued before the call, since the message is put while the call is running.
    messaggi.Rispondi(1);
    EXPECT_TRUE(creaRitAcc(Ritenuta("A"), scritte));
    EXPECT_TRUE(Automatiche7().empty());
    ASSERT_EQ(messaggi.Testi().size(), 1);
    EXPECT_EQ(messaggi.Testi()[0].toStdString(),
        "Manca in tabella generale il conto per ritenuta d'acconto\r\nImpossibile creare la riga automatica "
        "di "
        "ritenuta d'acconto");
}

INSTANTIATE_TEST_SUITE_P(Motori, RigaRitenuta, PN_MOTORI_DB);

// --- split payment -------------------------------------------------------------------------

class SplitPay : public Automatiche
{
protected:
    // The register type is always V and only the causal varies, so the cases below depend on the
    // causal. The tax and its non-deductible part are given once and used for both currencies; a
    // test that needs them to differ changes the result.
    SplitPaymentFattura Split(const char *causale, const char *imposta, const char *indetr = "0")
    {
        SplitPaymentFattura f;
        f.mov = Movimento("V");
        f.mov.osTipoCausale = QString::fromLatin1(causale);
        f.rif = Riferimenti();
        f.obSplitPay = true;
        f.obInIns = true;
        f.osSegnoPrinc = QStringLiteral("D");
        f.osClieForn = QStringLiteral("01-03-101");
        f.oiTipoConto = QStringLiteral("3");
        f.contoIva
            = { QStringLiteral("1"), QStringLiteral("25"), QStringLiteral("01"), QStringLiteral("001") };
        // Differs from the other VAT account in its last part only, 009 against 001, which is
        // enough to show which of the two a line used.
        f.contoIvaSospVend
            = { QStringLiteral("1"), QStringLiteral("25"), QStringLiteral("01"), QStringLiteral("009") };
        f.totImpostaMon = f.totImposta = V(imposta);
        f.totImpostaIndetrMon = f.totImpostaIndetr = V(indetr);
        return f;
    }
};

TEST_P(SplitPay, SaleTakesTheDeductibleVatOffTheCustomer)
{
    // The customer's line has no VAT code, so it is the first of the three rows read back and the
    // automatic ones start at index 1.
    ScriviRighe({ { 1, "D", "122", nullptr, nullptr }, { 2, "A", "100", "22", nullptr } });
    RigheAutomatiche scritte;
    // The customer is reduced by 22 on side A, opposite to the main side, and the VAT account
    // takes the same 22 on D, so the two lines balance each other.
    ASSERT_TRUE(creaSplit(Split("V", "22"), scritte));
    const auto righe = Automatiche7();
    ASSERT_EQ(righe.size(), 3u);
    EXPECT_EQ(righe[1].rigReg, 3);
    EXPECT_EQ(righe[1].dareAvere, "A");
    EXPECT_EQ(righe[1].tipo, "3");
    EXPECT_EQ(righe[1].conto, "01.03.101");
    EXPECT_EQ(righe[1].importo, V("22"));
    EXPECT_EQ(righe[2].rigReg, 4);
    EXPECT_EQ(righe[2].dareAvere, "D");
    EXPECT_EQ(righe[2].conto, "25.01.001");
    EXPECT_EQ(righe[2].importoMon, V("22"));
}

TEST_P(SplitPay, WhichEntriesGetWhichLines)
{
    struct Caso
    {
        const char *causale, *imposta, *indetr;
        bool nuova;
        std::vector<std::pair<std::string, Valuta>> attese; // side and account.amount
    };
    // IS gets a single line, on the 009 account, while V gets the pair. The amount is the tax less
    // its non-deductible part, 220 - 20 = 200, and at zero no line is made. VS, A and an entry
    // that is not new get nothing, and the call still succeeds.
    const std::vector<Caso> casi = {
        { "IS", "22", "0", true, { { "A 25.01.009", V("22") } } },
        { "is", "220", "20", true, { { "A 25.01.009", V("200") } } },
        { "V", "220", "20", true, { { "A 01.03.101", V("200") }, { "D 25.01.001", V("200") } } },
        { "V", "0", "0", true, {} },
        { "V", "20", "20", true, {} },
        { "VS", "22", "0", true, {} },
        { "A", "22", "0", true, {} },
        { "V", "22", "0", false, {} },
    };
    int32_t numReg = 20;
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.causale) + " " + c.imposta + "/" + c.indetr);
        SplitPaymentFattura f = Split(c.causale, c.imposta, c.indetr);
        // Each case has an entry of its own, from 21 on, so lines left by one case cannot be
        // counted in the next.
        f.mov.numReg = ++numReg;
        f.obInIns = c.nuova;
        RigheAutomatiche scritte;
        ASSERT_TRUE(creaSplit(f, scritte));
        const auto righe = Righe(QStringLiteral("MovPnDettApp"), QStringLiteral("NumReg = %1").arg(numReg));
        ASSERT_EQ(righe.size(), c.attese.size());
        for (size_t i = 0; i < righe.size(); ++i) {
            EXPECT_EQ(righe[i].dareAvere + " " + righe[i].conto, c.attese[i].first);
            EXPECT_EQ(righe[i].importoMon, c.attese[i].second);
        }
    }
}

// One line per call, numbered after the entry's last one, in the caller's unit of work; none when
// the VAT is all non-deductible.
TEST_P(SplitPay, CreaRigheSplitPayInsUnaRigaPerChiamata)
{
    ScriviRighe({ { 1, "D", "122", nullptr, nullptr }, { 2, "A", "100", "22", nullptr } });
    struct Caso
    {
        const char *nome, *imposta, *indetr, *segno;
        int32_t rigReg; // 0: no line
        const char *importo;
    };
    const Caso casi[] = {
        { "PrimaRiga", "22", "0", "A", 3, "22" },
        { "SecondaNumerataDopoLaPrima", "220", "20", "D", 4, "200" },
        { "TuttaIndetraibile", "22", "22", "A", 0, nullptr },
        { "NessunaImposta", "0", "0", "A", 0, nullptr },
        { "DifferenzaOltreLOttavaCifra", "22", "21,9999", "A", 5, "0,0001" },
    };
    // Shared by all the cases, so its size before each call tells whether that call added a line.
    RigheAutomatiche scritte;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const qsizetype prima = scritte.size();
        const SplitPaymentFattura f = Split("V", c.imposta, c.indetr);
        // The function takes no sink and opens no unit of work, so the test provides one around
        // each call. Each case therefore sees the lines of the earlier ones.
        ComeDetentore(ctx, messaggi, [&](SinkMessaggi &) {
            CreaRigheSplitPayIns(ctx, f, QString::fromLatin1(c.segno), f.contoIva, scritte);
        });
        const auto righe = Automatiche7();
        if (c.rigReg == 0) {
            EXPECT_EQ(scritte.size(), prima);
            EXPECT_EQ(righe.size(), static_cast<size_t>(prima + 1)); // line 1 and those written before
            continue;
        }
        ASSERT_EQ(scritte.size(), prima + 1);
        ASSERT_FALSE(righe.empty());
        EXPECT_EQ(righe.back().rigReg, c.rigReg);
        EXPECT_EQ(righe.back().dareAvere, c.segno);
        EXPECT_EQ(righe.back().conto, "25.01.001");
        EXPECT_EQ(righe.back().importoMon, V(c.importo));
    }
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

// A write the database refuses is raised to the caller, whose unit of work then leaves nothing.
TEST_P(SplitPay, CreaRigheSplitPayInsSollevaUnErrore)
{
    // With the table gone, any access to the lines fails on either engine.
    esegui(QStringLiteral("DROP TABLE MovPnDettApp"));
    const SplitPaymentFattura f = Split("V", "22");
    RigheAutomatiche scritte;
    // The function works inside its caller's transaction, so the test opens one directly. Without
    // ComeDetentore around the call, the exception itself can be observed.
    Transazione t(conn, chiave);
    EXPECT_THROW(CreaRigheSplitPayIns(ctx, f, QStringLiteral("A"), f.contoIva, scritte), ErroreVb);
    // A line that was not written must not be listed as written.
    EXPECT_TRUE(scritte.isEmpty());
}

// A close tried again used to add the two lines a second time.
TEST_P(SplitPay, ASecondCloseKeepsTwoLines)
{
    // No invoice lines are written here, so the two lines counted at the end can only be the
    // automatic ones.
    RigheAutomatiche scritte;
    const SplitPaymentFattura f = Split("V", "22");
    ASSERT_TRUE(creaSplit(f, scritte));
    ASSERT_TRUE(creaSplit(f, scritte));
    EXPECT_EQ(Automatiche7().size(), 2u);
}

TEST_P(SplitPay, ForeignCurrencyTakesEachCurrencysTotals)
{
    SplitPaymentFattura f = Split("IS", "22");
    // The two totals do not match the rate: 22 / 1,234567 is about 17,82, not 17,6. The line must
    // therefore take each currency's own total and not convert one into the other.
    f.totImposta = V("17,6");
    f.mov.osCambio = QStringLiteral("1,234567");
    RigheAutomatiche scritte;
    ASSERT_TRUE(creaSplit(f, scritte));
    const auto righe = Automatiche7();
    ASSERT_EQ(righe.size(), 1u);
    EXPECT_EQ(righe[0].importoMon, V("22"));
    EXPECT_EQ(righe[0].importo, V("17,6"));
    // the rate whole, not rounded to the four decimals of an amount
    EXPECT_EQ(
        valore(QStringLiteral("SELECT Cambio FROM MovPnDettApp WHERE NumReg = 7")).toDouble(), 1.234567);
}

INSTANTIATE_TEST_SUITE_P(Motori, SplitPay, PN_MOTORI_DB);

// --- the separate withholding registration -------------------------------------------------

class RegistrazioneRit : public Automatiche
{
protected:
    void SetUp() override
    {
        Automatiche::SetUp();
        // the invoice's year already holds registrations up to 40
        esegui(QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale) VALUES (2026, 40, "
                              "'2026-02-01', 'GC'), (2025, 90, '2025-02-01', 'GC')"));
    }

    // Ready to be written as it is: the invoice part comes from Ritenuta, the party is a customer
    // for V and a supplier otherwise, with the account type to match. Tests change single fields
    // to provoke a refusal.
    RegistrazioneRitenuta Reg(const char *tipoReg)
    {
        RegistrazioneRitenuta r;
        r.fattura = Ritenuta(tipoReg);
        r.fattura.oiRitAccFornAutom = ritacc::Registrazione;
        r.osCausRit = QStringLiteral("RIT");
        r.osDataReg = QStringLiteral("10/03/2026");
        r.osClieForn = tipoReg[0] == 'V' ? QStringLiteral("01-03-101") : QStringLiteral("02-01-201");
        r.oiTipoConto = tipoReg[0] == 'V' ? 3 : 2;
        r.osInValuta = QStringLiteral("N");
        r.osIvaPerCassa = QStringLiteral("S");
        // The table names and the management type come from the archive's own description, so that
        // the registration is written and locked under the names the program uses. The pointer is
        // used unchecked, so archive N has to exist.
        const DescrittoreArchivio &a = *ArchivioDi(QStringLiteral("N"));
        r.osTipoGestMovPN = a.tipoGestione;
        r.osTipoArcPn = a.tipoArchivio;
        r.osFilePNTest = a.testata;
        r.osFilePNIvaApp = a.ivaApp;
        return r;
    }

    // Reads the posted lines, not the working table the automatic lines go to, so rows appear only
    // once the registration has been posted.
    std::vector<RigaLettaRitenuta> Postate(int32_t numReg)
    {
        return Righe(QStringLiteral("MovPnDett"), QStringLiteral("Anno = 2026 AND NumReg = %1").arg(numReg));
    }
};

TEST_P(RegistrazioneRit, PurchaseIsWrittenNumberedInItsYearAndPosted)
{
    ScriviRighe({ { 2, "D", "1000", "22", "S" } });
    // 20 % of 1000 is 200. The supplier is debited, the withholding account credited, and each
    // line names the other's account as its counterpart.
    ASSERT_TRUE(CreaRitAccMov(ctx, messaggi, Reg("A")));
    EXPECT_TRUE(messaggi.Messaggi().empty()) << messaggi.Testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(
        valore(QStringLiteral("SELECT Causale FROM MovPnTes WHERE Anno = 2026 AND NumReg = 41")).toString(),
        QStringLiteral("RIT"));
    EXPECT_EQ(
        valore(QStringLiteral("SELECT NumDoc FROM MovPnTes WHERE Anno = 2026 AND NumReg = 41")).toString(),
        QStringLiteral("88"));
    const auto righe = Postate(41);
    ASSERT_EQ(righe.size(), 2u);
    EXPECT_EQ(righe[0].dareAvere, "D");
    EXPECT_EQ(righe[0].tipo, "2");
    EXPECT_EQ(righe[0].conto, "02.01.201");
    EXPECT_EQ(righe[0].contoCo, "20.05.001");
    EXPECT_EQ(righe[0].importo, V("200"));
    // The flag set on the registration goes to the supplier's line only; the withholding account's
    // line gets N.
    EXPECT_EQ(righe[0].ivaPerCassa, "S");
    EXPECT_EQ(righe[1].dareAvere, "A");
    EXPECT_EQ(righe[1].conto, "20.05.001");
    EXPECT_EQ(righe[1].contoCo, "02.01.201");
    EXPECT_EQ(righe[1].importoMon, V("200"));
    EXPECT_EQ(righe[1].ivaPerCassa, "N");
    // posted: working rows gone, progressives moved, lock released
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp WHERE NumReg = 41")), 0);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM LockGest")), 0);
    // The running debit of the supplier's account must have moved by the same 200, which shows
    // that posting updated the balances and did not just copy the lines.
    EXPECT_EQ(LeggiProgressivi(conn, chiave, 2026, QStringLiteral("2"), QStringLiteral("02"),
                  QStringLiteral("01"), QStringLiteral("201"))
                  .progrDare,
        V("200"));
}

// Two suppliers' invoices with the same document references and no protocol number: each gets
// its own registration.
TEST_P(RegistrazioneRit, TwoSuppliersWithTheSameReferencesEachGetTheirOwn)
{
    ScriviRighe({ { 2, "D", "1000", "22", "S" } });
    RegistrazioneRitenuta r = Reg("A");
    r.fattura.rif.osNumProt.clear();
    ASSERT_TRUE(CreaRitAccMov(ctx, messaggi, r));
    // Only the party changes between the two calls. Recognising an existing registration by the
    // document references alone would skip the second one.
    r.osClieForn = QStringLiteral("02-01-202");
    ASSERT_TRUE(CreaRitAccMov(ctx, messaggi, r));
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE Causale = 'RIT'")), 2);
    // The first registration took 41, so this one is 42.
    EXPECT_EQ(Postate(42)[0].conto, "02.01.202");
}

TEST_P(RegistrazioneRit, SaleDebitsTheWithholdingAccount)
{
    // 20 % of 500 is 100. Compared with a purchase the sides are swapped, and the withholding
    // account comes first because the debit line is written first.
    ScriviRighe({ { 2, "A", "500", "22", "S" } });
    ASSERT_TRUE(CreaRitAccMov(ctx, messaggi, Reg("V")));
    const auto righe = Postate(41);
    ASSERT_EQ(righe.size(), 2u);
    EXPECT_EQ(righe[0].dareAvere + " " + righe[0].conto, "D 10.06.002");
    EXPECT_EQ(righe[0].ivaPerCassa, "N");
    EXPECT_EQ(righe[1].dareAvere + " " + righe[1].conto, "A 01.03.101");
    EXPECT_EQ(righe[1].ivaPerCassa, "S");
    EXPECT_EQ(righe[1].importo, V("100"));
}

TEST_P(RegistrazioneRit, TheCausalsAccountComesFirstAndWholeOrNotAtAll)
{
    ScriviRighe({ { 2, "D", "1000", "22", "S" } });
    // RT2 has a complete account; RT3 lacks the middle part.
    esegui(
        QStringLiteral("INSERT INTO Causali (Causale, TipoCausale, CoPartGruppo, CoPartMastro, CoPartConto) "
                       "VALUES ('RT2', 'C', '30', '01', '777'), ('RT3', 'C', '30', NULL, '777')"));
    RegistrazioneRitenuta r = Reg("A");
    r.osCausRit = QStringLiteral("RT2");
    ASSERT_TRUE(CreaRitAccMov(ctx, messaggi, r));
    EXPECT_EQ(Postate(41)[1].conto, "30.01.777");
    r.osCausRit = QStringLiteral("RT3");
    ASSERT_TRUE(CreaRitAccMov(ctx, messaggi, r));
    // The incomplete account is dropped as a whole and the one from the parameters is used.
    // Filling just the gap would give 30.05.777, an account nobody set up.
    EXPECT_EQ(Postate(42)[1].conto, "20.05.001");
}

// What would keep the registration from being written refuses the checks before saving, and the
// writing itself too.
TEST_P(RegistrazioneRit, MissingCausalOrAccountIsRefusedAndNothingWritten)
{
    ScriviRighe({ { 2, "D", "1000", "22", "S" } });
    RegistrazioneRitenuta r = Reg("A");
    // Captures r by reference, so it tests the registration as last changed. The check and the
    // writing must refuse with the same text, and each needs an answer of its own queued
    // beforehand.
    const auto rifiutata = [&](const char *testo) {
        messaggi.Rispondi(1);
        EXPECT_FALSE(ControllaRitAccMov(ctx, messaggi, r));
        EXPECT_EQ(messaggi.Ultimo().richiesta.testo, QString::fromUtf8(testo));
        messaggi.Rispondi(1);
        EXPECT_FALSE(CreaRitAccMov(ctx, messaggi, r));
        EXPECT_EQ(messaggi.Ultimo().richiesta.testo, QString::fromUtf8(testo));
    };
    // An empty causal and one missing from the table must be refused alike.
    for (const char *causale : { "", "NONCE" }) {
        r.osCausRit = QString::fromLatin1(causale);
        rifiutata(testiritenuta::CausaleNonValida);
    }
    r.osCausRit = QStringLiteral("RIT");
    // With a valid causal the check passes, so the refusals that follow come from the one thing
    // changed before each of them.
    EXPECT_TRUE(ControllaRitAccMov(ctx, messaggi, r));
    // 20 % negative on 1000 gives -200. Unlike a zero amount, which is passed over in silence, a
    // negative one is refused.
    r.fattura.odPercRitAcc = -20;
    rifiutata(testiritenuta::ImportoNonPositivo);
    // Put back before the account is emptied, or the amount would still be wrong and the missing
    // account could not be tested alone.
    r.fattura.odPercRitAcc = 20;
    host.ImpostaParametro(QStringLiteral("CauCon.ContoRitAcc"), QString());
    rifiutata(testiritenuta::MancaConto);
    // The two registrations from the setup and no other.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM MovPnTes")), 2);
}

TEST_P(RegistrazioneRit, ARefusedLockLeavesNothingAndStopsTheClose)
{
    ScriviRighe({ { 2, "D", "1000", "22", "S" } });
    const RegistrazioneRitenuta r = Reg("A");
    // Another user already holds the lock on 41, the very number the new registration would take.
    esegui(QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato) VALUES (%1, 2026, 41, "
                          "'altro', '1')")
               .arg(ggUtil().FormatSql(r.osTipoGestMovPN, tiposql::Testo)));
    // Two answers are queued because the refusal can put more than one message; the last one must
    // be that of the failed lock.
    messaggi.Rispondi(1).Rispondi(1);
    EXPECT_FALSE(CreaRitAccMov(ctx, messaggi, r));
    EXPECT_EQ(messaggi.Ultimo().richiesta.testo, QString::fromUtf8(testiritenuta::BloccoNonRiuscito));
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE NumReg = 41")), 0);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp WHERE NumReg = 41")), 0);
    // The lock still there is the other user's, which the failed attempt must not remove.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM LockGest")), 1);
}

TEST_P(RegistrazioneRit, NothingToWithholdMakesNoRegistration)
{
    // The line is marked N, so there is no base. The call succeeds without a message and without
    // using a number, and the close can go on.
    ScriviRighe({ { 2, "D", "1000", "22", "N" } });
    EXPECT_TRUE(CreaRitAccMov(ctx, messaggi, Reg("A")));
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM MovPnTes")), 2);
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

INSTANTIATE_TEST_SUITE_P(Motori, RegistrazioneRit, PN_MOTORI_DB);

} // namespace
