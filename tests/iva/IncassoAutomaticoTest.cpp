// The cash payment or collection of a new invoice: when "Incasso" is offered, the date proposed,
// the amount paid, the registration written and posted, and what happens when it cannot be: the
// invoice then gets its due dates. On both engines.

#include "iva/IncassoAutomatico.h"

#include "store/Archivi.h"
#include "store/ComLock.h"
#include "store/CopieLavoro.h"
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

// --- when "Incasso" is offered ------------------------------------------------------------------

struct CasoOfferta
{
    // Becomes the last part of the test's name, so it must be unique and hold only letters and
    // digits.
    const char *nome;
    bool inIns;
    const char *tipo, *segno;
    bool offerto;
};

class OffertaIncasso : public ::testing::TestWithParam<CasoOfferta>
{
};

TEST_P(OffertaIncasso, OnlyNewOrdinaryPurchasesAndSales)
{
    const CasoOfferta &c = GetParam();
    EXPECT_EQ(IncassoOfferto(c.inIns, QString::fromLatin1(c.tipo), QString::fromLatin1(c.segno)), c.offerto);
}

// The accepted pairs are a purchase on side "A" and a sale on side "D", in either case of the
// letters. The same kinds on the opposite side are refused, and so is a good pair when the invoice
// is not new.
INSTANTIATE_TEST_SUITE_P(Casi, OffertaIncasso,
    ::testing::Values(CasoOfferta { "Acquisto", true, "A", "A", true },
        CasoOfferta { "Vendita", true, "V", "D", true },
        CasoOfferta { "VenditaMinuscola", true, "v", "d", true },
        CasoOfferta { "NotaAcquisto", true, "A", "D", false },
        CasoOfferta { "NotaVendita", true, "V", "A", false }, CasoOfferta { "VS", true, "VS", "D", false },
        CasoOfferta { "AS", true, "AS", "A", false }, CasoOfferta { "IS", true, "IS", "D", false },
        CasoOfferta { "PS", true, "PS", "A", false }, CasoOfferta { "C", true, "C", "D", false },
        CasoOfferta { "CV", true, "CV", "D", false }, CasoOfferta { "Generale", true, "G", "D", false },
        CasoOfferta { "AcquistoModificato", false, "A", "A", false },
        CasoOfferta { "VenditaModificata", false, "V", "D", false }),
    [](const ::testing::TestParamInfo<CasoOfferta> &i) { return std::string(i.param.nome); });

TEST(DataIncasso, TheDocumentDateOnlyWithSettingOneAndADocumentDate)
{
    // The two dates differ, so the result shows which one was chosen.
    const QString doc = QStringLiteral("05/03/2026");
    const QString reg = QStringLiteral("10/03/2026");
    EXPECT_EQ(DataPropostaIncasso(QStringLiteral("1"), doc, reg), QDate(2026, 3, 5));
    // With the setting on but no document date, the registration date is the fallback.
    EXPECT_EQ(DataPropostaIncasso(QStringLiteral("1"), QString(), reg), QDate(2026, 3, 10));
    for (const char *v : { "", "0", "2", "S" })
        EXPECT_EQ(DataPropostaIncasso(QString::fromLatin1(v), doc, reg), QDate(2026, 3, 10)) << v;
}

// --- the registration ---------------------------------------------------------------------------

// A line read back: side, kind, account, counterpart, amounts.
struct RigaLetta
{
    // Accounts are joined with dots, as in "02.01.201". Postate fills this struct by position, so
    // the order of the members must match its push_back.
    std::string dareAvere, tipo, conto, contoCo, ivaPerCassa, centro;
    // The first is in the entry's currency, the second in the management currency. Both have the
    // same type, so swapping them would still compile.
    Valuta importoMon, importo;
};

// Runs the payment on a real database around invoice 2026/7. The seeded header 40 makes the
// payment number 41, and the higher number 90 in 2025 shows that numbering goes by year.
class Incasso : public DbProva
{
protected:
    void SetUp() override
    {
        // Comes first because the lines below write through the base fixture's ctx and esegui.
        DbProva::SetUp();
        ctx.ggMenuClient = &host;
        // The current fiscal year is the whole of 2026 and the previous one is not open, so the
        // tests use 5 January 2027 as a date to be refused.
        host.ImpostaParametro(QStringLiteral("CoGe.AnnoCorr"), QStringLiteral("2026"));
        host.ImpostaParametro(QStringLiteral("CoGe.DataInizCont"), QStringLiteral("01/01/2026"));
        host.ImpostaParametro(QStringLiteral("CoGe.DataFineCont"), QStringLiteral("31/12/2026"));
        host.ImpostaParametro(QStringLiteral("CoGe.ApertoPrec"), QStringLiteral("N"));
        RiferimentiContab([&](const QString &sql) { esegui(sql); });
        // The causal and the account 18.01.001 added here are the ones Reg names for the payment.
        esegui(QStringLiteral("INSERT INTO Causali (Causale, TipoCausale) VALUES ('PAG', 'C')"));
        esegui(QStringLiteral("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo) VALUES ('18', '01', "
                              "'001', '1')"));
        // the year already holds registrations up to 40
        esegui(QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale) VALUES (2026, 40, "
                              "'2026-02-01', 'GC'), (2025, 90, '2025-02-01', 'GC')"));
    }

    // The invoice, posted without due dates: 1.000,00 + VAT 220,00; in the entry's currency
    // line 1 holds 1.500,00.
    void Fattura(bool acquisto)
    {
        // The number is not set here, so the default of Registrazione has to be the 7 that Reg and
        // the tests look for.
        Registrazione f;
        f.causale = acquisto ? "FA" : "FV";
        // Purchase and sale mirror each other: 1220 on the supplier or customer side against 1000
        // plus 220 on the other. The nullptr entries only fill the positions before the last one,
        // the amount in the entry's currency.
        if (acquisto)
            f.righe = { { "2", "02", "01", "201", "A", "1220", nullptr, nullptr, nullptr, "1500" },
                { "1", "60", "01", "002", "D", "1000", "22", "220" },
                { "1", "25", "01", "001", "D", "220" } };
        else
            f.righe = { { "3", "01", "03", "101", "D", "1220", nullptr, nullptr, nullptr, "1500" },
                { "1", "60", "01", "002", "A", "1000", "22", "220" },
                { "1", "25", "01", "001", "A", "220" } };
        ScriviRegistrazione([&](const QString &sql) { esegui(sql); }, QStringLiteral("MovPnTes"),
            QStringLiteral("MovPnDett"), QStringLiteral("MovPnIva"), f);
    }

    // The separate withholding registration of the purchase, with the invoice's references.
    void Ritenuta(int32_t numReg, const char *importo, const char *causale = "RIT", const char *numDoc = "17")
    {
        // Debits the supplier and credits 20.05.001. With the default causal and document number
        // it matches what Reg asks for; a test changes one of them to get a registration that must
        // not count.
        Registrazione r;
        r.numReg = numReg;
        r.causale = causale;
        r.numDoc = numDoc;
        // This registration has no VAT lines, so none are to be written for it.
        r.righeIva = 0;
        r.righe = { { "2", "02", "01", "201", "D", importo }, { "1", "20", "05", "001", "A", importo } };
        ScriviRegistrazione([&](const QString &sql) { esegui(sql); }, QStringLiteral("MovPnTes"),
            QStringLiteral("MovPnDett"), QStringLiteral("MovPnIva"), r);
    }

    // The request for paying invoice 2026/7, as the editor would pass it. Tests change single
    // fields of the copy they get.
    RegistrazioneIncasso Reg(bool acquisto)
    {
        RegistrazioneIncasso r;
        r.annoFattura = 2026;
        r.numRegFattura = 7;
        r.osTipoCausale = acquisto ? QStringLiteral("A") : QStringLiteral("V");
        r.osTipoReg = r.osTipoCausale;
        // The account comes once with dashes and once without separators; the posted lines must
        // show 02.01.201 and 01.03.101 all the same.
        r.osClieForn = acquisto ? QStringLiteral("02-01-201") : QStringLiteral("0103101");
        r.oiTipoConto = acquisto ? 2 : 3;
        // Protocol first, then document, each as prefix, number and date. The withholding is found
        // through these references, so they must equal those that Ritenuta writes.
        r.rif = { QStringLiteral("V"), QStringLiteral("42"), QStringLiteral("10/03/2026"),
            QStringLiteral("A"), QStringLiteral("17"), QStringLiteral("15/01/2026") };
        r.osInValuta = QStringLiteral("N");
        r.osMoneta = QStringLiteral("Euro");
        r.osCambio = QStringLiteral("1");
        r.osCentroDiCosto = QStringLiteral("CDC1");
        r.osIvaPerCassa = QStringLiteral("S");
        r.osCausRit = QStringLiteral("RIT");
        const DescrittoreArchivio &a = *ArchivioDi(QStringLiteral("N"));
        // The header goes straight to its final table, while the lines pass through the working
        // tables and reach MovPnDett when the payment is posted.
        r.arc = { a.tipoGestione, a.tipoArchivio, a.testata, a.righeApp, a.ivaApp };
        r.osFilePNDet = a.righe;
        r.dati = { QStringLiteral("PAG"), QStringLiteral("Pagato in contanti"), QStringLiteral("1801001"),
            QStringLiteral("1"), QDate(2026, 3, 12) };
        return r;
    }

    std::vector<RigaLetta> Postate(int32_t numReg)
    {
        std::vector<RigaLetta> righe;
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral("SELECT DareAvere, TipoPartita, GruppoPartita, MastroPartita, ContoPartita, "
                           "GruppoCPartita, MastroCPartita, ContoCPartita, ImportoMon, Importo, IvaPerCassa, "
                           "CentroDiCosto FROM MovPnDett WHERE Anno = 2026 AND NumReg = %1 ORDER BY RigReg")
                .arg(numReg));
        const Utilita &u = ggUtil();
        while (q.next()) {
            // Takes three neighbouring columns from c on: conto(2) is the line's account, conto(5)
            // its counterpart. A change to the SELECT list must keep these positions.
            const auto conto = [&](int c) {
                return QStringList { q.value(c).toString(), q.value(c + 1).toString(),
                    q.value(c + 2).toString() }
                    .join(QLatin1Char('.'))
                    .toStdString();
            };
            righe.push_back({ q.value(0).toString().toStdString(), q.value(1).toString().toStdString(),
                conto(2), conto(5), q.value(10).toString().toStdString(),
                q.value(11).toString().toStdString(), u.CValuta(q.value(8)), u.CValuta(q.value(9)) });
        }
        return righe;
    }

    int Conta(const QString &sql) { return valore(sql).toInt(); }
    // Counts the whole table, not one invoice's rows; this works because the fixture's own
    // registrations are written without due dates.
    int Scadenze() { return Conta(QStringLiteral("SELECT COUNT(*) FROM Scadenze")); }
    // Nothing of a payment registration: no header after 40, no working line, no lock.
    void NienteIncasso()
    {
        // Searching by causal finds a payment header whatever year or number it was given.
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE Causale = 'PAG'")), 0);
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp")), 0);
    }

    MenuHostMemoria host;
    // Keeps the messages in order, so a test can check the reason for a refusal and the closing
    // message about the due dates.
    MessaggiScriptati messaggi;
};

TEST_P(Incasso, PurchasePaysTheTotalLessTheWithholdingNumberedInItsYearAndPosted)
{
    Fattura(true);
    Ritenuta(8, "200");
    // The 200 withheld comes off both totals: 1220 becomes 1020 in the management currency and
    // 1500 becomes 1300 in the entry's.
    ASSERT_TRUE(IncassaOScadenze(ctx, messaggi, Reg(true)));
    // A payment that succeeds says nothing to the user.
    EXPECT_TRUE(messaggi.Messaggi().empty()) << messaggi.Testi().join(QLatin1Char('|')).toStdString();

    QSqlQuery t = conn.Interroga(chiave,
        QStringLiteral(
            "SELECT Causale, DataReg, DescrAgg, CentroDiCosto, NumDoc, NumProt FROM MovPnTes WHERE "
            "Anno = 2026 AND NumReg = 41"));
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.value(0).toString(), QStringLiteral("PAG"));
    EXPECT_EQ(t.value(1).toDate(), QDate(2026, 3, 12));
    EXPECT_EQ(t.value(2).toString(), QStringLiteral("Pagato in contanti"));
    EXPECT_EQ(t.value(3).toString(), QStringLiteral("CDC1"));
    // The payment carries the invoice's document and protocol numbers, which tie it to the
    // invoice.
    EXPECT_EQ(t.value(4).toString(), QStringLiteral("17"));
    EXPECT_EQ(t.value(5).toInt(), 42);

    const auto righe = Postate(41);
    ASSERT_EQ(righe.size(), 2u);
    EXPECT_EQ(righe[0].dareAvere + " " + righe[0].tipo + " " + righe[0].conto, "D 2 02.01.201");
    EXPECT_EQ(righe[0].contoCo, "18.01.001");
    // The flag of the invoice goes on the supplier's line; the cash line below gets "N" even
    // though the request says "S".
    EXPECT_EQ(righe[0].ivaPerCassa, "S");
    EXPECT_EQ(righe[0].centro, "CDC1");
    EXPECT_EQ(righe[1].dareAvere + " " + righe[1].tipo + " " + righe[1].conto, "A 1 18.01.001");
    EXPECT_EQ(righe[1].contoCo, "02.01.201");
    EXPECT_EQ(righe[1].ivaPerCassa, "N");
    for (const RigaLetta &r : righe) {
        EXPECT_EQ(r.importo, V("1020"));
        EXPECT_EQ(r.importoMon, V("1300"));
    }
    // posted without due dates, the working rows gone, the lock released, the supplier paid
    EXPECT_EQ(Scadenze(), 0);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp")), 0);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM LockGest")), 0);
    // The withholding's 200 is also a debit of this supplier but is not in the total: the fixture
    // writes it as plain rows, while the payment goes through the posting that updates the
    // progressives.
    EXPECT_EQ(LeggiProgressivi(conn, chiave, 2026, QStringLiteral("2"), QStringLiteral("02"),
                  QStringLiteral("01"), QStringLiteral("201"))
                  .progrDare,
        V("1020"));
}

TEST_P(Incasso, OnlyTheWithholdingOfTheSameCausalAndReferencesCounts)
{
    Fattura(true);
    Ritenuta(8, "200", "GC"); // another causal
    esegui(
        QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale) VALUES (2026, 9, '2026-03-10', "
                       "'RIT')"));
    esegui(
        QStringLiteral("INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, DareAvere, Importo, ImportoMon, "
                       "PreProt, NumProt, PreDoc, NumDoc) VALUES (2026, 9, 1, 1, 'D', 50, 50, 'V', 42, 'A', "
                       "'99')")); // another document
    // Registration 8 has the right references but another causal, and 9 the right causal but
    // another document. Counting them would give 1020 or 1170 instead of the full 1220.
    const ImportiIncasso imp = ImportoIncasso(ctx, Reg(true), 2026);
    EXPECT_EQ(imp.gest, V("1220"));
    EXPECT_EQ(imp.mon, V("1500"));
    // a sale asks for no withholding, whatever the causal
    Ritenuta(10, "300");
    // Invoice 7 is still the purchase; only the request becomes a sale. Registration 10 matches
    // causal and references, so counting it would give 920.
    RegistrazioneIncasso v = Reg(false);
    EXPECT_EQ(ImportoIncasso(ctx, v, 2026).gest, V("1220"));
}

// Regression: the document number went into the statement before a second substitution, so
// that "12%9" broke it and "F%10" looked for another document; the withholding was then missed.
TEST_P(Incasso, TheWithholdingOfADocumentNumberHoldingAPercentSign)
{
    Fattura(true);
    for (const char *numDoc : { "12%9", "F%10" }) {
        SCOPED_TRACE(numDoc);
        // Each round writes registration 8 again, so its rows from the round before must go first.
        // In the first round there is nothing to delete.
        esegui(QStringLiteral("DELETE FROM MovPnDett WHERE NumReg = 8"));
        esegui(QStringLiteral("DELETE FROM MovPnTes WHERE NumReg = 8"));
        Ritenuta(8, "200", "RIT", numDoc);
        RegistrazioneIncasso r = Reg(true);
        r.rif.osNumDoc = QString::fromLatin1(numDoc);
        const ImportiIncasso imp = ImportoIncasso(ctx, r, 2026);
        EXPECT_EQ(imp.gest, V("1020"));
        EXPECT_EQ(imp.mon, V("1300"));
    }
}

struct CasoDetrazioni
{
    bool split, intra, rev;
    const char *gest, *mon;
};

// What comes off is the tax less its non-deductible part: 220 - 20 = 200 for split or intra, 100 -
// 10 = 90 for reverse charge. In the entry's currency these are 250 and 100. Intra with reverse
// charge therefore leaves 1220 - 200 - 90 = 930, while split and intra together take the 200 off
// just once.
TEST_P(Incasso, DeductibleVatOfSplitOrIntraAndReverseChargeVatAreLeftOut)
{
    Fattura(true);
    // tax 220 of which 20 not deductible; 300 / 50 in the entry's currency; reverse charge 100 / 10
    // and 130 / 30
    for (const CasoDetrazioni &c : { CasoDetrazioni { false, false, false, "1220", "1500" },
             CasoDetrazioni { true, false, false, "1020", "1250" },
             CasoDetrazioni { false, true, false, "1020", "1250" },
             CasoDetrazioni { false, false, true, "1130", "1400" },
             CasoDetrazioni { false, true, true, "930", "1150" },
             CasoDetrazioni { true, true, false, "1020", "1250" } }) {
        RegistrazioneIncasso r = Reg(true);
        r.obSplitPay = c.split;
        r.obIntraCee = c.intra;
        r.obRevCharge = c.rev;
        // The amounts are the same in every case, so the flags alone decide what is deducted.
        r.totImposta = V("220");
        r.totImpostaND = V("20");
        r.totImpostaMon = V("300");
        r.totImpostaNDMon = V("50");
        r.muRevImposta = V("100");
        r.muRevImpostaND = V("10");
        r.muRevImpostaMon = V("130");
        r.muRevImpostaNDMon = V("30");
        const ImportiIncasso imp = ImportoIncasso(ctx, r, 2026);
        EXPECT_EQ(imp.gest, V(c.gest)) << c.split << c.intra << c.rev;
        EXPECT_EQ(imp.mon, V(c.mon)) << c.split << c.intra << c.rev;
    }
}

TEST_P(Incasso, SaleDebitsTheCashAndCreditsTheCustomer)
{
    Fattura(false);
    ASSERT_TRUE(IncassaOScadenze(ctx, messaggi, Reg(false)));
    const auto righe = Postate(41);
    ASSERT_EQ(righe.size(), 2u);
    EXPECT_EQ(righe[0].dareAvere + " " + righe[0].tipo + " " + righe[0].conto, "D 1 18.01.001");
    EXPECT_EQ(righe[0].ivaPerCassa, "N");
    EXPECT_EQ(righe[1].dareAvere + " " + righe[1].tipo + " " + righe[1].conto, "A 3 01.03.101");
    EXPECT_EQ(righe[1].contoCo, "18.01.001");
    EXPECT_EQ(righe[1].ivaPerCassa, "S");
    EXPECT_EQ(righe[1].importo, V("1220"));
    EXPECT_EQ(Scadenze(), 0);
}

TEST_P(Incasso, AForeignCurrencyNotKeptPutsTheManagementAmountInBoth)
{
    Fattura(true);
    // osInValuta stays "N" while the currency is no longer the euro. The invoice's 1500 must then
    // not be used, nor the rate applied: both amounts are 1220.
    RegistrazioneIncasso r = Reg(true);
    r.osMoneta = QStringLiteral("USD");
    r.osCambio = QStringLiteral("1,2");
    ASSERT_TRUE(CreaIncAutom(ctx, messaggi, r));
    for (const RigaLetta &l : Postate(41))
        EXPECT_EQ(l.importoMon, V("1220"));
}

// The year of a date outside every fiscal year was 0, and the registration was written in it.
TEST_P(Incasso, ADateOutsideTheFiscalYearsIsRefusedAndTheInvoiceGetsItsDueDates)
{
    Fattura(true);
    RegistrazioneIncasso r = Reg(true);
    // Five days after the fiscal year set in SetUp has ended.
    r.dati.mtDataRegIncAutom = QDate(2027, 1, 5);
    EXPECT_FALSE(IncassaOScadenze(ctx, messaggi, r));
    // The first message gives the reason for the refusal, the second says that the due dates were
    // created in place of the payment.
    ASSERT_EQ(messaggi.Messaggi().size(), 2u);
    EXPECT_EQ(messaggi.Messaggi()[0].testo(),
        QString::fromUtf8(testiincasso::Intestazione)
            + QStringLiteral(
                "La data registrazione è successiva alla fine del periodo dell'esercizio corrente"));
    EXPECT_EQ(messaggi.Messaggi()[1].testo(), QString::fromUtf8(testiincasso::ScadenzeCreate));
    NienteIncasso();
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE Anno = 0")), 0);
    // The payment terms of the fixture's invoice give three instalments, all tied to invoice 7.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE AnnoReg = 2026 AND NumReg = 7")), 3);
}

// A zero or negative payment used to be written.
TEST_P(Incasso, APaymentNotAboveZeroIsRefused)
{
    Fattura(true);
    // Withholding 1220 leaves exactly zero and 1300 leaves -80, so both sides of the limit are
    // tried.
    for (const char *ritenuta : { "1220", "1300" }) {
        esegui(QStringLiteral("DELETE FROM MovPnDett WHERE NumReg = 8"));
        esegui(QStringLiteral("DELETE FROM MovPnTes WHERE NumReg = 8"));
        Ritenuta(8, ritenuta);
        EXPECT_FALSE(CreaIncAutom(ctx, messaggi, Reg(true)));
        EXPECT_EQ(messaggi.Ultimo().testo(), QString::fromUtf8(testiincasso::ImportoNonPositivo));
        NienteIncasso();
    }
}

TEST_P(Incasso, ARefusedLockLeavesNothingOfThePaymentAndTheInvoiceGetsItsDueDates)
{
    Fattura(true);
    const RegistrazioneIncasso r = Reg(true);
    // Another user holds 2026/41, the number that follows the seeded 40 and that the payment will
    // ask for.
    esegui(QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato) VALUES (%1, 2026, 41, "
                          "'altro', '1')")
               .arg(ggUtil().FormatSql(r.arc.osTipoGestMovPN, tiposql::Testo)));
    EXPECT_FALSE(IncassaOScadenze(ctx, messaggi, r));
    const QStringList testi = messaggi.Testi();
    // At least one message precedes the two checked below. Its text is left open, and they are
    // therefore counted from the end.
    ASSERT_GE(testi.size(), 3);
    EXPECT_EQ(testi[testi.size() - 2], QString::fromUtf8(testiincasso::BloccoNonRiuscito));
    EXPECT_EQ(testi.last(), QString::fromUtf8(testiincasso::ScadenzeCreate));
    NienteIncasso();
    // The row left is the other user's: giving up the payment must not release a lock that it did
    // not get.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM LockGest")), 1);
    EXPECT_EQ(Scadenze(), 3);
}

// A failed posting used to leave the invoice with neither due dates nor a payment.
TEST_P(Incasso, AFailedPostingTakesThePaymentOutAndTheInvoiceGetsItsDueDates)
{
    Fattura(true);
    // a stray posted line under the number the payment takes makes its posting fail
    esegui(
        QStringLiteral("INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, DareAvere, Importo, ImportoMon) "
                       "VALUES (2026, 41, 1, 1, 'D', 1, 1)"));
    // The payment is already numbered and written when its posting fails, so header, working lines
    // and lock all have to be taken back before the due dates are made.
    EXPECT_FALSE(IncassaOScadenze(ctx, messaggi, Reg(true)));
    EXPECT_EQ(messaggi.Ultimo().testo(), QString::fromUtf8(testiincasso::ScadenzeCreate));
    NienteIncasso();
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM LockGest")), 0);
    // The stray line is still there: undoing the payment must not delete posted lines just because
    // they share its number.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM MovPnDett WHERE NumReg = 41")), 1);
    EXPECT_EQ(Scadenze(), 3);
}

TEST_P(Incasso, AnInvoiceWithoutPaymentTermsGetsNoDueDatesAndIsNotSaidToHaveThem)
{
    Fattura(true);
    // Without payment terms there is nothing to split into instalments. The date in 2027 then
    // makes the payment fail, so the invoice ends with neither, and the closing message must say
    // so.
    esegui(QStringLiteral("UPDATE MovPnTes SET Pagamento = NULL WHERE NumReg = 7"));
    RegistrazioneIncasso r = Reg(true);
    r.dati.mtDataRegIncAutom = QDate(2027, 1, 5);
    EXPECT_FALSE(IncassaOScadenze(ctx, messaggi, r));
    EXPECT_EQ(messaggi.Ultimo().testo(), QString::fromUtf8(testiincasso::NonRegistrato));
    EXPECT_EQ(Scadenze(), 0);
}

TEST_P(Incasso, DueDatesThatCannotBeWrittenAreToldToo)
{
    Fattura(true);
    // Here the invoice has payment terms, but the due dates cannot be made from them. Both the
    // payment and its fallback fail, and the last message tells of the second failure.
    esegui(QStringLiteral("UPDATE MovPnTes SET Pagamento = 'BAD' WHERE NumReg = 7"));
    RegistrazioneIncasso r = Reg(true);
    r.dati.mtDataRegIncAutom = QDate(2027, 1, 5);
    EXPECT_FALSE(IncassaOScadenze(ctx, messaggi, r));
    EXPECT_EQ(messaggi.Ultimo().testo(), QString::fromUtf8(testiincasso::ScadenzeNonCreate));
    EXPECT_EQ(Scadenze(), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, Incasso, PN_MOTORI_DB);

// The close of the editor as the invoice's commit runs it: the new invoice posted from its working
// tables, with its due dates only when "Incasso" was not kept, then the payment when it was.
class ChiusuraIncasso : public Incasso
{
protected:
    // Returns true only when a payment was asked for and registered; false covers a cancelled
    // dialog as well as a refused payment.
    bool Chiudi(bool mbIncAutom, const RegistrazioneIncasso &r)
    {
        Registrazione f;
        f.causale = "FA";
        // Unlike Fattura, no separate amount in the entry's currency is given, so the payment
        // comes out equal in both currencies.
        f.righe = { { "2", "02", "01", "201", "A", "1220" },
            { "1", "60", "01", "002", "D", "1000", "22", "220" }, { "1", "25", "01", "001", "D", "220" } };
        // The header is already in its final table, while lines and VAT are still in the working
        // tables from which AggMovDaApp posts them.
        ScriviRegistrazione([&](const QString &sql) { esegui(sql); }, QStringLiteral("MovPnTes"),
            QStringLiteral("MovPnDettApp"), QStringLiteral("MovPnIvaApp"), f);
        // The same lock object and handle serve to take the lock, post under it and release it, so
        // the handle must be filled before the posting.
        ComLock lock(ctx, messaggi);
        QString handle;
        InUnitaDiLavoro(
            conn, chiave, [&] { EXPECT_TRUE(BloccaNuovoMov(lock, r.arc.osTipoGestMovPN, 2026, 7, handle)); });
        // Due dates are requested only when no payment will follow. Zero is the result of a
        // posting that succeeded.
        EXPECT_EQ(AggMovDaApp(ctx, messaggi, lock, 2026, 7, r.arc.osFilePNTest, r.arc.osFilePNDetApp,
                      r.arc.osFilePNIvaApp, !mbIncAutom, handle, false, r.arc.osTipoArcPn),
            0);
        // The invoice is released before the payment starts, which takes a lock of its own under
        // another number.
        SbloccaMov(lock, handle);
        return mbIncAutom && IncassaOScadenze(ctx, messaggi, r);
    }
};

TEST_P(ChiusuraIncasso, PaidOnTheSpotTheInvoiceHasNoDueDatesAndThePaymentIsPosted)
{
    // The withholding is there before the invoice is posted; it is found by its references, not by
    // its place among the registrations.
    Ritenuta(8, "100");
    RegistrazioneIncasso r = Reg(true);
    r.obIntraCee = true;
    r.obRevCharge = true;
    // Setting both currencies to the same tax keeps the two expected amounts equal.
    r.totImposta = r.totImpostaMon = V("220");
    r.totImpostaND = r.totImpostaNDMon = V("20");
    r.muRevImposta = r.muRevImpostaMon = V("50");
    r.muRevImpostaND = r.muRevImpostaNDMon = V("5");
    ASSERT_TRUE(Chiudi(true, r));
    EXPECT_EQ(Scadenze(), 0);
    // 1.220,00 less 200,00 deductible VAT, less 45,00 reverse-charge VAT, less 100,00 withheld
    const auto righe = Postate(41);
    ASSERT_EQ(righe.size(), 2u);
    EXPECT_EQ(righe[0].importo, V("875"));
    EXPECT_EQ(righe[1].importoMon, V("875"));
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM LockGest")), 0);
}

TEST_P(ChiusuraIncasso, ACancelledDialogIsAnOrdinaryCommitWithDueDates)
{
    EXPECT_FALSE(Chiudi(false, Reg(true)));
    // The invoice gets its three instalments from the posting itself, not from the fallback of a
    // failed payment, and so no message is shown.
    EXPECT_EQ(Scadenze(), 3);
    NienteIncasso();
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

// A derived fixture needs its own instantiation: that of Incasso does not cover the tests declared
// on this class.
INSTANTIATE_TEST_SUITE_P(Motori, ChiusuraIncasso, PN_MOTORI_DB);

} // namespace
