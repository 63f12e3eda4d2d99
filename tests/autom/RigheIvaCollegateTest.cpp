// VAT rows of companion registrations: per code from the purchase's summary and per line from the
// registration's own lines, replacement codes, blanked non-deductible values, forced codes,
// credit-note negation and ventilation, the mixed reverse-charge filter.

#include "autom/RigheIvaCollegate.h"
#include "contesto/Messaggi.h"

#include "ProvaCollegate.h"
#include "platform/db/Transazioni.h"

#include <tuple>

using namespace pn;
using namespace pn::test;

namespace {

// The linked account shared by the tests below; its parts come back in the expected rows as
// 3/01-03-200, where 3 is the account type.
const ContoCollegato Cliente { QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("200") };

// One purchase summary and the VAT rows it must produce. Each code is given as code, taxable
// amount, tax and non-deductible tax. An expected row lists row number, code and account, then
// taxable amount, tax, non-deductible tax and non-deductible taxable amount, each in currency and
// in company money, and last the ventilation.
struct CasoPerCodice
{
    const char *nome;
    std::vector<AziendaCollegate::CodiceAcquisto> codici;
    // Optional change to the purchase after its summary is built. An empty std::function throws
    // when called, which is why the test checks it first.
    std::function<void(AcquistoCollegate &)> ritocca;
    QStringList attese;
};

class RigheIvaPerCodice : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoPerCodice>>,
                          public AziendaCollegate
{
protected:
    void SetUp() override
    {
        if (!Apri(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    void TearDown() override { Chiudi(); }
};

TEST_P(RigheIvaPerCodice, UnaRigaPerCodiceSulClienteCollegato)
{
    const CasoPerCodice &c = std::get<1>(GetParam());
    // The accounting type stays as Acquisto sets it, so the rows are drawn from this summary; the
    // per-line tests switch the source by setting it to "S".
    AcquistoCollegate acq = Acquisto("FAI", c.codici);
    if (c.ritocca)
        c.ritocca(acq);
    const LavoroCollegate lav { ctx, messaggi, acq, Cliente };
    bool ok = false;
    InUnitaDellaRegistrazione(30, [&] {
        // The credit-note argument is derived from the main sign: anything but "A" counts as a
        // credit note and turns the amounts negative.
        ok = RigheIvaIntraCee(lav, 2026, 30, !UgualeTesto(acq.segnoPrinc, "A"), QStringLiteral("V"));
    });
    EXPECT_TRUE(ok);
    // A successful run must also be silent; the texts are printed on failure because they would
    // hold the reason.
    EXPECT_TRUE(messaggi.Testi().isEmpty()) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(RigheIva(QStringLiteral("MovPnIvaApp"), 30), c.attese);
}

// For INX the non-deductible taxable amount follows the share of the tax: 44 / 110 is 40%, and 40%
// of 500 is 200. IND becomes S22 and INB keeps its code, yet both lose their 88 of non-deductible
// tax while the full 220 stays. An empty summary writes no rows and still returns true.
INSTANTIATE_TEST_SUITE_P(Casi, RigheIvaPerCodice,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::Values(
            CasoPerCodice { "DueCodici", { { "22", "1000", "220", "0" }, { "INX", "500", "110", "44" } }, {},
                { QStringLiteral("1 22 3/01-03-200 1000,00 1000,00 220,00 220,00 0,00 0,00 0,00 0,00 0,00"),
                    QStringLiteral("2 INX 3/01-03-200 500,00 500,00 110,00 110,00 44,00 44,00 200,00 200,00 0,00") } },
            // Under the replacement code the row carries the whole tax and nothing non-deductible.
            CasoPerCodice { "CodiceSostitutivo", { { "IND", "1000", "220", "88" } }, {},
                { QStringLiteral("1 S22 3/01-03-200 1000,00 1000,00 220,00 220,00 0,00 0,00 0,00 0,00 0,00") } },
            CasoPerCodice { "IndetraibileSbiancato", { { "INB", "1000", "220", "88" } }, {},
                { QStringLiteral("1 INB 3/01-03-200 1000,00 1000,00 220,00 220,00 0,00 0,00 0,00 0,00 0,00") } },
            CasoPerCodice { "CodiceForzato", { { "22", "1000", "220", "0" } },
                [](AcquistoCollegate &a) {
                    // Trova gives access to the entry inside the summary, so changes made through
                    // it reach the writer. The code asked for must be among those of the case.
                    scIvaApp *r = a.riepIva.Trova(QStringLiteral("22"));
                    r->osForzatura = QStringLiteral("S");
                    // The total summed from the lines is moved to 221 while the tax of the code
                    // stays 220. The expected row shows 221, so a forced code takes its tax from
                    // this total, in both currencies.
                    r->ouImpostaTotRigheMon = r->ouImpostaTotRighe = Valuta(221);
                },
                { QStringLiteral("1 22 3/01-03-200 1000,00 1000,00 221,00 221,00 0,00 0,00 0,00 0,00 0,00") } },
            CasoPerCodice { "NotaCredito", { { "INX", "500", "110", "44" } },
                [](AcquistoCollegate &a) {
                    // This sign is what makes the test pass true for the credit note.
                    a.segnoPrinc = QStringLiteral("D");
                    // In the summary the ventilation is held as a positive figure, 500 + 110 =
                    // 610, and is negated with the other amounts to -610. The per-line path works
                    // it out already negative instead.
                    a.riepIva.Trova(QStringLiteral("INX"))->ouImpVentilazione = Valuta(610);
                },
                { QStringLiteral("1 INX 3/01-03-200 -500,00 -500,00 -110,00 -110,00 -44,00 -44,00 -200,00 "
                                 "-200,00 -610,00") } },
            CasoPerCodice { "RiepilogoVuoto", {}, {}, {} })),
    [](const ::testing::TestParamInfo<std::tuple<MotoreProva, CasoPerCodice>> &info) {
        return std::string(std::get<1>(info.param).nome) + "_" + NomeCaso(std::get<0>(info.param));
    });

// Tests of the writers on registration 30, whose own lines are put in the database by SetUp. Tests
// that set the accounting type to "S" read those lines; the per-code ones use registration 31,
// which has none, and a summary.
class RigheIvaPerRiga : public ::testing::TestWithParam<MotoreProva>, public AziendaCollegate
{
protected:
    void SetUp() override
    {
        if (!Apri(GetParam()))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
        // Account 060 carries the ventilation mark, so that one line of the registration can be
        // told from those on 050 when a credit note is written.
        esegui(QStringLiteral("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, Ventilazione) VALUES "
                              "('40', '10', '060', '1', 'S')"));
        // The registration's own lines: the customer, a revenue line on a ventilation account, one
        // without a code, one partly non-deductible with a replacement code.
        esegui(QStringLiteral(
            "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
            "MastroPartita, "
            "ContoPartita, DareAvere, ImportoMon, Importo, Iva, ImpostaMon, Imposta, ImpostaIndetrMon, "
            "ImpostaIndetr) VALUES "
            "(2026, 30, 1, 1, '3', '01', '03', '200', 'D', 1830, 1830, NULL, NULL, NULL, NULL, NULL), "
            "(2026, 30, 2, 2, '1', '40', '10', '060', 'A', 1000, 1000, '22', 220, 220, 0, 0), "
            "(2026, 30, 3, 3, '1', '40', '10', '050', 'A', 50, 50, NULL, NULL, NULL, NULL, NULL), "
            "(2026, 30, 4, 4, '1', '40', '10', '050', 'A', 500, 500, 'IND', 110, 110, 44, 44), "
            "(2026, 30, 5, 5, '1', '40', '10', '050', 'A', 100, 100, 'INX', 22, 22, 0, 0)"));
    }
    void TearDown() override { Chiudi(); }
    // Writes the VAT rows of registration 30 and returns them as text. One argument picks both the
    // document, NAI or FAI, and the negation, so the two cannot disagree.
    QStringList Scrivi(bool notaCredito)
    {
        AcquistoCollegate acq = Acquisto(notaCredito ? "NAI" : "FAI", {});
        // With "S" the rows are built from the registration's lines. The summary passed above is
        // empty, so any row found can only have come from those lines.
        acq.tipoContabilita = QStringLiteral("S");
        const LavoroCollegate lav { ctx, messaggi, acq, Cliente };
        bool ok = false;
        InUnitaDellaRegistrazione(
            30, [&] { ok = RigheIvaIntraCee(lav, 2026, 30, notaCredito, QStringLiteral("V")); });
        // An ASSERT would not compile here, since it returns without a value; the rows are handed
        // back even after a failure.
        EXPECT_TRUE(ok);
        return RigheIva(QStringLiteral("MovPnIvaApp"), 30);
    }
};

TEST_P(RigheIvaPerRiga, FatturaSenzaVentilazione)
{
    // The customer line and the line without a code give no row, and the rest are numbered 1 to 3
    // in sequence, not by their line numbers 2, 4 and 5. IND is written as S22 without its 44 of
    // non-deductible tax. The first row comes from ventilation account 060, but on an invoice its
    // ventilation stays 0.
    EXPECT_EQ(Scrivi(false),
        QStringList(
            { QStringLiteral("1 22 3/01-03-200 1000,00 1000,00 220,00 220,00 0,00 0,00 0,00 0,00 0,00"),
                QStringLiteral("2 S22 3/01-03-200 500,00 500,00 110,00 110,00 0,00 0,00 0,00 0,00 0,00"),
                QStringLiteral("3 INX 3/01-03-200 100,00 100,00 22,00 22,00 0,00 0,00 0,00 0,00 0,00") }));
}

// A credit note negates every amount; the ventilation of a line on a ventilation account is
// minus its amount plus tax, not negated a second time.
TEST_P(RigheIvaPerRiga, NotaCreditoNegataConVentilazione)
{
    // The line on account 060 gives -(1000 + 220) = -1220; a second negation would make it
    // positive. The lines on account 050 keep a ventilation of 0.
    EXPECT_EQ(Scrivi(true),
        QStringList({ QStringLiteral("1 22 3/01-03-200 -1000,00 -1000,00 -220,00 -220,00 0,00 0,00 0,00 0,00 "
                                     "-1220,00"),
            QStringLiteral("2 S22 3/01-03-200 -500,00 -500,00 -110,00 -110,00 0,00 0,00 0,00 0,00 0,00"),
            QStringLiteral("3 INX 3/01-03-200 -100,00 -100,00 -22,00 -22,00 0,00 0,00 0,00 0,00 0,00") }));
}

TEST_P(RigheIvaPerRiga, MistoRevChargeSaltaICodiciEsclusi)
{
    // On the per-line path the mark is taken from the VAT table. Just 22 gets it, so in a mixed
    // registration the lines under IND and INX must be skipped.
    esegui(QStringLiteral("UPDATE TabIva SET RevCharge = 'S' WHERE Iva = '22'"));
    AcquistoCollegate acq = Acquisto("FAI", {});
    acq.tipoContabilita = QStringLiteral("S");
    // "M" is the mixed case, in which rows are filtered by the mark of their code.
    acq.revCharge = QStringLiteral("M");
    const LavoroCollegate lav { ctx, messaggi, acq, Cliente };
    bool ok = false;
    InUnitaDellaRegistrazione(30, [&] { ok = RigheIvaRevCharge(lav, 2026, 30, false, QStringLiteral("V")); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(RigheIva(QStringLiteral("MovPnIvaApp"), 30),
        QStringList(
            { QStringLiteral("1 22 3/01-03-200 1000,00 1000,00 220,00 220,00 0,00 0,00 0,00 0,00 0,00") }));
}

TEST_P(RigheIvaPerRiga, MistoRevChargePerCodiceSoloICodiciMarcati)
{
    AcquistoCollegate acq = Acquisto("FAI", { { "22", "1000", "220", "0" }, { "INX", "500", "110", "44" } });
    // Lower case on purpose: "m" must filter exactly as "M" does.
    acq.revCharge = QStringLiteral("m");
    // On the per-code path the mark is read from the summary entry, so the VAT table is left alone
    // here. INX stays unmarked and must give no row.
    acq.riepIva.Trova(QStringLiteral("22"))->osRevCharge = QStringLiteral("S");
    const LavoroCollegate lav { ctx, messaggi, acq, Cliente };
    bool ok = false;
    InUnitaDellaRegistrazione(31, [&] { ok = RigheIvaRevCharge(lav, 2026, 31, false, QStringLiteral("V")); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(RigheIva(QStringLiteral("MovPnIvaApp"), 31),
        QStringList(
            { QStringLiteral("1 22 3/01-03-200 1000,00 1000,00 220,00 220,00 0,00 0,00 0,00 0,00 0,00") }));
}

// A row the database refuses stops the writer with false; the caller rolls back.
TEST_P(RigheIvaPerRiga, InserimentoRifiutatoFallisce)
{
    // Takes row number 2 of registration 30 in advance. The writer gets its first row in and is
    // refused on the second, the one for S22, so the failure comes halfway through.
    esegui(QStringLiteral("INSERT INTO MovPnIvaApp (Anno, NumReg, RigaIva, Iva) VALUES (2026, 30, 2, '22')"));
    AcquistoCollegate acq = Acquisto("FAI", {});
    acq.tipoContabilita = QStringLiteral("S");
    // Starts as true so that the false expected below has to come from the writer.
    bool ok = true;
    // Declared outside the block because the lock is released with it after the transaction has
    // ended.
    QString handle;
    {
        // As the registrations run it: the reason is told once the unit of work is undone.
        AvvisiDopoUnita avvisi(messaggi);
        const LavoroCollegate lav { ctx, avvisi, acq, Cliente };
        // Nothing confirms this transaction, so leaving the block undoes the first row as well.
        Transazione t(conn, chiave);
        BloccaRegistrazione(30, handle);
        ok = RigheIvaIntraCee(lav, 2026, 30, false, QStringLiteral("V"));
    }
    lock->SbloccaRecord(handle, true);
    EXPECT_FALSE(ok);
    // Exactly one message, for the refused row. This is an ASSERT because the checks that follow
    // read the last message and need one to exist.
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(messaggi.Ultimo().testo().startsWith(QStringLiteral("Errore(")))
        << messaggi.Ultimo().testo().toStdString();
    // The statement refused is quoted with its values written in.
    EXPECT_TRUE(messaggi.Ultimo().testo().contains(
        QStringLiteral("VALUES (2026,30,2,'S22','3','01','03','200',500,500,110,110,0,0,0,0,0)")))
        << messaggi.Ultimo().testo().toStdString();
}

// The import never replaces a code and keeps its non-deductible values; an amount without a
// value is written as 0.
TEST_P(RigheIvaPerRiga, ImportazioneSenzaSostituzione)
{
    // Removes both tax amounts from the INX line, in currency and in company money; its row must
    // then show 0,00 where the other tests have 22,00.
    esegui(QStringLiteral(
        "UPDATE MovPnDettApp SET ImpostaMon = NULL, Imposta = NULL WHERE NumReg = 30 AND RigReg = 5"));
    AcquistoCollegate acq = Acquisto("FAI", {});
    acq.tipoContabilita = QStringLiteral("S");
    const LavoroCollegate lav { ctx, messaggi, acq, Cliente };
    bool ok = false;
    InUnitaDellaRegistrazione(
        30, [&] { ok = RigheIvaImportNoCee(lav, 2026, 30, false, QStringLiteral("V")); });
    EXPECT_TRUE(ok) << messaggi.Testi().join(u'\n').toStdString();
    // Same lines as the invoice test, but IND stays IND and keeps 44 of non-deductible tax, with
    // the matching taxable part 500 x 44 / 110 = 200.
    EXPECT_EQ(RigheIva(QStringLiteral("MovPnIvaApp"), 30),
        QStringList({ QStringLiteral(
                          "1 22 3/01-03-200 1000,00 1000,00 220,00 220,00 0,00 0,00 0,00 0,00 0,00"),
            QStringLiteral("2 IND 3/01-03-200 500,00 500,00 110,00 110,00 44,00 44,00 200,00 200,00 0,00"),
            QStringLiteral("3 INX 3/01-03-200 100,00 100,00 0,00 0,00 0,00 0,00 0,00 0,00 0,00") }));
}

TEST_P(RigheIvaPerRiga, ImportazionePerCodiceDalRiepilogoDelleRighe)
{
    // The purchase has two codes and the separate summary below just one, so a row for 22 would
    // reveal that the wrong summary was read.
    AcquistoCollegate acq = Acquisto("FAI", { { "22", "1000", "220", "0" }, { "IND", "500", "110", "44" } });
    // The registration's own summary, not the purchase's.
    CollezioneIva proprio;
    proprio.Aggiungi(*acq.riepIva.Trova(QStringLiteral("IND")));
    LavoroCollegate lav { ctx, messaggi, acq, Cliente };
    // Once set, this summary is used in place of the purchase's. The job holds a pointer to it, so
    // it has to live until the writer has returned.
    lav.riepilogo = &proprio;
    bool ok = false;
    InUnitaDellaRegistrazione(
        31, [&] { ok = RigheIvaImportNoCee(lav, 2026, 31, false, QStringLiteral("V")); });
    EXPECT_TRUE(ok);
    // IND is second in the purchase but gets row number 1, since numbering follows the summary
    // actually read.
    EXPECT_EQ(RigheIva(QStringLiteral("MovPnIvaApp"), 31),
        QStringList({ QStringLiteral(
            "1 IND 3/01-03-200 500,00 500,00 110,00 110,00 44,00 44,00 200,00 200,00 0,00") }));
}

INSTANTIATE_TEST_SUITE_P(Motori, RigheIvaPerRiga, PN_MOTORI_DB);

// An empty code or account part is stored as empty text, not as Null, whether it came as empty or
// as no text at all; filled ones as they are.
class RigheIvaTesti : public ::testing::TestWithParam<MotoreProva>, public AziendaCollegate
{
protected:
    void SetUp() override
    {
        if (!Apri(GetParam()))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    void TearDown() override { Chiudi(); }
};

TEST_P(RigheIvaTesti, VuotiScrittiComeTestoVuoto)
{
    AcquistoCollegate acq = Acquisto("FAI", { { "22", "1000", "220", "0" }, { "10", "100", "10", "0" } });
    // Code 10 serves just to find the entry, whose code is then replaced by a null QString; the
    // row must still be written, with an empty code.
    acq.riepIva.Trova(QStringLiteral("10"))->osIva = QString();
    // The two kinds of emptiness side by side: the second part is an empty text, the third a null
    // QString. Both must be stored alike.
    const LavoroCollegate lav { ctx, messaggi, acq, { QStringLiteral("01"), QStringLiteral(""), QString() } };
    bool ok = false;
    InUnitaDellaRegistrazione(30, [&] { ok = RigheIvaIntraCee(lav, 2026, 30, false, QStringLiteral("V")); });
    ASSERT_TRUE(ok);
    // Qt turns a database Null into an empty string too, so without COALESCE a wrongly stored Null
    // would look the same as the empty text expected.
    QSqlQuery q = conn.Interroga(chiave,
        QStringLiteral("SELECT RigaIva, COALESCE(Iva, '<null>'), COALESCE(GruppoPartita, '<null>'), "
                       "COALESCE(MastroPartita, '<null>'), COALESCE(ContoPartita, '<null>') FROM MovPnIvaApp "
                       "WHERE Anno = 2026 AND NumReg = 30 ORDER BY RigaIva"));
    QStringList righe;
    while (q.next())
        righe << QStringLiteral("%1 [%2] [%3] [%4] [%5]")
                     .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                         q.value(3).toString(), q.value(4).toString());
    // The brackets make empty values visible: [] is empty text, while a Null would show as
    // [<null>].
    EXPECT_EQ(righe, QStringList({ QStringLiteral("1 [22] [01] [] []"), QStringLiteral("2 [] [01] [] []") }));
}

INSTANTIATE_TEST_SUITE_P(Motori, RigheIvaTesti, PN_MOTORI_DB);

// --- the replacement code of a partly non-deductible code ------------------------------------------

struct CasoSostituto
{
    const char *nome;
    const char *codSostScorp; // of code "IND"; nullptr: Null
    const char *atteso;
    // Expected value of the output flag. In these cases it is true when the code stays as it was
    // or its replacement is of type 1 as well, and false when the replacement has another type or
    // none.
    bool flag;
};

class IvaSostIndetr : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoSostituto>>,
                      public AziendaCollegate
{
protected:
    void SetUp() override
    {
        if (!Apri(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
        // Possible replacements for IND: T1 of type 1, T2 of another type, TV with no type at all,
        // and Sx, whose mixed letter case serves the last case.
        esegui(
            QStringLiteral("INSERT INTO TabIva (Iva, Aliquota, TipoIva) VALUES ('T1', 22, '1'), ('T2', 10, "
                           "'2'), ('TV', 10, NULL), ('Sx', 22, '0')"));
    }
    void TearDown() override { Chiudi(); }
};

TEST_P(IvaSostIndetr, CodiceRestituito)
{
    const CasoSostituto &c = std::get<1>(GetParam());
    // The quotes are added together with the value, so that a nullptr becomes a real SQL NULL and
    // not the text 'NULL'.
    esegui(QStringLiteral("UPDATE TabIva SET CodSostScorp = %1 WHERE Iva = 'IND'")
               .arg(c.codSostScorp ? QStringLiteral("'%1'").arg(QString::fromLatin1(c.codSostScorp))
                                   : QStringLiteral("NULL")));
    bool flag = false;
    EXPECT_EQ(LeggiIvaSostIndetr(ctx, messaggi, QStringLiteral("IND"), flag), QString::fromLatin1(c.atteso));
    EXPECT_EQ(flag, c.flag);
    // A code not in the VAT table comes back unchanged with the flag true. After a case that left
    // the flag false, this also shows that the function sets it itself.
    EXPECT_EQ(LeggiIvaSostIndetr(ctx, messaggi, QStringLiteral("ZZ"), flag), QStringLiteral("ZZ"));
    EXPECT_TRUE(flag);
    // Neither a missing code nor a missing replacement is reported to the user.
    EXPECT_TRUE(messaggi.Testi().isEmpty());
}

// Two spaces count as no replacement, and QQ, which is not in the table, falls back to IND. In the
// last case sX finds the entry stored as Sx, so the search ignores letter case on both engines,
// but the text returned is the one written in CodSostScorp.
INSTANTIATE_TEST_SUITE_P(Casi, IvaSostIndetr,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::Values(CasoSostituto { "Nessuno", nullptr, "IND", true },
            CasoSostituto { "Bianco", "  ", "IND", true }, CasoSostituto { "Inesistente", "QQ", "IND", true },
            CasoSostituto { "IndetraibileAncheLui", "T1", "T1", true },
            CasoSostituto { "Detraibile", "S22", "S22", false },
            CasoSostituto { "AltroTipo", "T2", "T2", false },
            CasoSostituto { "TipoVuoto", "TV", "TV", false },
            CasoSostituto { "SeStesso", "IND", "IND", true },
            // As stored, whatever the letter case of the code it names.
            CasoSostituto { "MaiuscoleComeScritte", "sX", "sX", false })),
    [](const ::testing::TestParamInfo<std::tuple<MotoreProva, CasoSostituto>> &info) {
        return std::string(std::get<1>(info.param).nome) + "_" + NomeCaso(std::get<0>(info.param));
    });

} // namespace
