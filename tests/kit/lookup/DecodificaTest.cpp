/*
 * Checks how a code in a field is turned into its description and into further columns of its
 * record. A test puts text in `codice`, calls the decoder, then reads the return value (-1 found,
 * 0 not), `descr`, the field's colour and the list of column values. That list is an in-out
 * argument: it goes in holding column names and comes back holding values in the same order. Later
 * tests follow account numbers through formatting and splitting, look up an exchange rate by date,
 * and check how an invoice is handed to the invoice program through the host and two globals.
 */
#include "DatiAiuto.h"

#include "common/Decodifica.h"
#include "common/MostraFattura.h"
#include "kit/lookup/ControlliAiuto.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "store/LettureConto.h"
#include "support/MessaggiScriptati.h"

#include <QHeaderView>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// Flattens the returned list to strings, so that a null value and an empty one compare equal and a
// test can write QString() for both.
QStringList Testi(const QVariant &valori)
{
    QStringList l;
    for (const QVariant &v : valori.toList())
        l << v.toString();
    return l;
}

// Gives these tests a suite name of their own, which the instantiation at the end runs against the
// database engines.
class Decodifiche : public DatiAiuto
{
};

// Every kind of code the posting decodes, found and missing, with the columns it asks for.
TEST_P(Decodifiche, CodiciEsistentiEMancantiConLeColonneRichieste)
{
    struct Caso
    {
        const char *tabella;
        const char *codice;
        QStringList colonne;
        int16_t risposta;
        const char *descrizione;
        QStringList valori;
    };
    // The rows pair a found code with a missing one. "fv" expects the record of "FV", so the case
    // of the letters must not matter on any engine. A missing code still returns one empty value
    // for each column asked, so callers can index the list without checking the answer first.
    const std::vector<Caso> casi = {
        { "Causale", "FV", { QStringLiteral("TipoCausale"), QStringLiteral("TipoReg") }, -1,
            "Fattura di vendita", { QStringLiteral("V"), QStringLiteral("V") } },
        { "Causale", "fv", { QStringLiteral("TipoCausale") }, -1, "Fattura di vendita",
            { QStringLiteral("V") } },
        { "Causale", "ZZ", { QStringLiteral("TipoCausale"), QStringLiteral("TipoReg") }, 0,
            "** INESISTENTE **", { QString(), QString() } },
        { "Conto", "01-01-002", { QStringLiteral("Tipo"), QStringLiteral("Banca") }, -1, "Banca Popolare",
            { QStringLiteral("1"), QStringLiteral("BPM") } },
        { "Conto", "01-01-999", { QStringLiteral("Tipo") }, 0, "** INESISTENTE **", { QString() } },
        { "Moneta", "USD",
            { QStringLiteral("NumDec"), QStringLiteral("NumDecGest"), QStringLiteral("Operatore"),
                QStringLiteral("Cee") },
            -1, "Dollaro USA",
            { QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("*"), QStringLiteral("N") } },
        { "Moneta", "GBP", { QStringLiteral("NumDec") }, 0, "** INESISTENTE **", { QString() } },
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.tabella) + " " + c.codice);
        codice.setText(QString::fromLatin1(c.codice));
        // The field is reused by every row, so its colour is put back first. Otherwise the red
        // left by "ZZ" would still be there when the next code is found, and the colour check
        // below would fail.
        ImpostaSfondo(&codice, gContesto().glColoreSfondo);
        // A fresh copy of the names for each call, because the call overwrites them with the
        // values.
        QVariant valori = c.colonne;
        const int16_t r = Decodifica(QString::fromLatin1(c.tabella), &codice, &descr, QVariant(), false, 0,
            QString(), valori, QString(), true, true);
        EXPECT_EQ(r, c.risposta);
        EXPECT_EQ(descr.text(), QString::fromLatin1(c.descrizione));
        EXPECT_EQ(Testi(valori), c.valori);
        // A missing code is painted in the error colour, a found one is not.
        EXPECT_EQ(SfondoDi(&codice) == gContesto().glColoreErrore, c.risposta != -1);

        // The same row goes through the variant that takes the code as text and returns the
        // description in a QVariant. Both ways must agree on answer, description and values.
        QVariant descrSegno;
        QVariant valoriSegno = c.colonne;
        EXPECT_EQ(DecodificaSegno(QString::fromLatin1(c.tabella), QString::fromLatin1(c.codice), descrSegno,
                      QVariant(), false, 0, QString(), QVariant(), valoriSegno, QString()),
            c.risposta);
        EXPECT_EQ(descrSegno.toString(), QString::fromLatin1(c.descrizione));
        EXPECT_EQ(Testi(valoriSegno), c.valori);
    }
}

TEST_P(Decodifiche, CampoVuotoNonDecodificaEPulisceLaDescrizione)
{
    descr.setText(QStringLiteral("vecchia"));
    // Blanks count as an empty field. The answer is 0 as for a missing code, but the description
    // is cleared instead of reading "** INESISTENTE **", and the column asked for comes back
    // empty.
    codice.setText(QStringLiteral("  "));
    QVariant valori = QStringList { QStringLiteral("TipoCausale") };
    EXPECT_EQ(Decodifica(QStringLiteral("Causale"), &codice, &descr, QVariant(), false, 0, QString(), valori,
                  QString(), false, true),
        0);
    EXPECT_EQ(descr.text(), QString());
    EXPECT_EQ(Testi(valori), QStringList { QString() });
}

TEST_P(Decodifiche, UnaColonnaSconosciutaDelChiamanteEUnErrore)
{
    codice.setText(QStringLiteral("FV"));
    // The text starts with a real column but is not a column name as a whole, so the call must
    // throw. The count of 4 afterwards shows that the table still has its rows.
    QVariant valori = QStringList { QStringLiteral("TipoCausale; DROP TABLE Causali") };
    EXPECT_THROW(Decodifica(QStringLiteral("Causale"), &codice, &descr, QVariant(), false, 0, QString(),
                     valori, QString(), true, true),
        ErroreVb);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM Causali")).toInt(), 4);
}

TEST_P(Decodifiche, IlTipoDiContoDelSelettoreEsclude)
{
    // A customer field does not accept a supplier's account.
    codice.setText(QStringLiteral("05010001"));
    // The third argument is the kind of account the field accepts. A refused account is still
    // rewritten with its separators, so the operator sees 05-01-0001 next to the "missing"
    // description.
    DecodConto(&codice, &descr, 3, false, 0, false);
    EXPECT_EQ(codice.text(), QStringLiteral("05-01-0001"));
    EXPECT_EQ(descr.text(), DescrInesistente);
    // The digits are put back because the first call left the formatted text in the field.
    codice.setText(QStringLiteral("05010001"));
    DecodConto(&codice, &descr, 2, false, 0, false);
    EXPECT_EQ(descr.text(), QStringLiteral("Bianchi srl"));
}

TEST_P(Decodifiche, ContoDigitatoInCifreMostratoConISeparatori)
{
    // Seven digits are cut as 2, 2 and the rest: 0101001 becomes 01-01-001. The last part has no
    // fixed length, as 05010001 becomes 05-01-0001 in the test above.
    codice.setText(QStringLiteral("0101001"));
    QVariant valori = QStringList { QStringLiteral("Tipo") };
    DecodConto(&codice, &descr, 0, false, 0, valori, false);
    EXPECT_EQ(codice.text(), QStringLiteral("01-01-001"));
    EXPECT_EQ(descr.text(), QStringLiteral("Cassa contanti"));
    EXPECT_EQ(Testi(valori), QStringList { QStringLiteral("1") });

    QString g, m, c;
    // Splitting works on the text already formatted by DecodConto. The three parts then identify
    // the account on their own, and parts that match no account give an empty type instead of an
    // error.
    DividiConto(codice.text(), g, m, c);
    EXPECT_EQ(QStringList({ g, m, c }),
        QStringList({ QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("001") }));
    EXPECT_EQ(LeggiTipoConto(g, m, c), QStringLiteral("1"));
    EXPECT_EQ(LeggiTipoConto(QStringLiteral("09"), QStringLiteral("09"), QStringLiteral("9")), QString());
}

TEST_P(Decodifiche, ContoConIlTrattinoDigitatoDiventaRossoSenzaDecodifica)
{
    // A code with only one of its two separators is not completed. The field turns red, its
    // "errore" property is set, its text stays as typed, and the old description is cleared so
    // that it cannot be taken for this code's.
    codice.setText(QStringLiteral("01-01001"));
    descr.setText(QStringLiteral("Cassa contanti"));
    DecodConto(&codice, &descr, 0, false, 0, true);
    EXPECT_EQ(SfondoDi(&codice), gContesto().glColoreErrore);
    EXPECT_TRUE(codice.property("errore").toBool());
    EXPECT_EQ(codice.text(), QStringLiteral("01-01001"));
    EXPECT_EQ(descr.text(), QString());

    // With the plain decode flag the field keeps its colour.
    ImpostaSfondo(&codice, gContesto().glColoreSfondo);
    DecodConto(&codice, &descr, 0, true, 0, true);
    EXPECT_EQ(SfondoDi(&codice), gContesto().glColoreSfondo);
}

TEST_P(Decodifiche, DatiBancariDelContoPerMastroConCondizione)
{
    // The posting reads an account's bank data with the master as the code and the rest as a
    // condition of its own.
    QVariant d;
    QVariant valori
        = QStringList { QStringLiteral("Banca"), QStringLiteral("CCorrente"), QStringLiteral("RagRb") };
    // The code "01" alone does not identify one account. The added condition narrows it to
    // 01-01-002, the account whose bank is BPM in the first test as well.
    const int16_t r = DecodificaSegno(QStringLiteral("Conto"), QStringLiteral("01"), d, QVariant(), false, 0,
        QString(), QVariant(), valori, QStringLiteral(" Gruppo = '01' and Conto = '002'"));
    EXPECT_EQ(r, -1);
    EXPECT_EQ(
        Testi(valori), QStringList({ QStringLiteral("BPM"), QStringLiteral("12345"), QStringLiteral("S") }));
}

TEST_P(Decodifiche, BeneUsatoEContratto)
{
    // Table, key column and description column are passed by name here. An emptied field must
    // answer 0 and also wipe the description left by the previous code.
    codice.setText(QStringLiteral("AUTO1"));
    EXPECT_EQ(DecodBeneUsato(QStringLiteral("BeniUsati"), QStringLiteral("BeneUsato"), &codice, &descr, false,
                  false, 8, QStringLiteral("Descrizione")),
        -1);
    EXPECT_EQ(descr.text(), QStringLiteral("Fiat Panda usata"));
    codice.clear();
    EXPECT_EQ(DecodBeneUsato(QStringLiteral("BeniUsati"), QStringLiteral("BeneUsato"), &codice, &descr, false,
                  false, 8, QStringLiteral("Descrizione")),
        0);
    EXPECT_EQ(descr.text(), QString());

    codice.setText(QStringLiteral("C01"));
    QVariant valori = QStringList { QStringLiteral("CIG"), QStringLiteral("CUP") };
    EXPECT_EQ(Decodifica(QStringLiteral("Contratti"), &codice, &descr, QVariant(), false, 0, QString(),
                  valori, QString(), true, true),
        -1);
    EXPECT_EQ(Testi(valori), QStringList({ QStringLiteral("Z1234"), QStringLiteral("J5678") }));
}

TEST_P(Decodifiche, CambioDellaMonetaAllaData)
{
    // The rate for a day is the latest one known by then: 9 March finds the rate dated 2 January,
    // while 10 March already gives another. The format pads to six decimals, so 1,0812 is shown as
    // 1,081200.
    QLineEdit cambio;
    QDate trovata;
    EXPECT_TRUE(ChiamaFormHelp(
        QStringLiteral("USD"), QDate(2026, 3, 9), &cambio, trovata, QStringLiteral("#,###.^^^^^^"), true, 0)
                    .toBool());
    EXPECT_EQ(cambio.text(), QStringLiteral("1,081200"));
    EXPECT_EQ(trovata, QDate(2026, 1, 2));
    EXPECT_TRUE(ChiamaFormHelp(
        QStringLiteral("USD"), QDate(2026, 3, 10), &cambio, trovata, QStringLiteral("#,###.^^^^^^"), true, 0)
                    .toBool());
    EXPECT_EQ(cambio.text(), QStringLiteral("1,093456"));

    // With no rate on or before the day, the answer is false and the date found is reset to
    // DataVuota, but the field keeps its text, so a rate typed by hand is not lost.
    cambio.setText(QStringLiteral("invariato"));
    EXPECT_FALSE(ChiamaFormHelp(
        QStringLiteral("USD"), QDate(2025, 12, 31), &cambio, trovata, QStringLiteral("#,###.^^^^^^"), true, 0)
                     .toBool());
    EXPECT_EQ(trovata, DataVuota);
    EXPECT_EQ(cambio.text(), QStringLiteral("invariato"));
}

TEST_P(Decodifiche, FatturaApertaNelProgrammaDelleFatture)
{
    // The two invoices differ in FattAccomp, which decides the second launch key: 'd' gives "Dett"
    // and NULL gives "Dir". The invoice number travels apart, in the exchange parameter FatNumRif.
    esegui(QStringLiteral("INSERT INTO FatTest (Anno, NumRif, FattAccomp) VALUES (2026, 15, 'd')"));
    esegui(QStringLiteral("INSERT INTO FatTest (Anno, NumRif, FattAccomp) VALUES (2026, 16, NULL)"));
    MostraFattura(2026, 15);
    EXPECT_EQ(gsLanciaKeyPrim, QStringLiteral("Fatture"));
    EXPECT_EQ(gsLanciaKeySec, QStringLiteral("Dett"));
    EXPECT_EQ(host.LeggiParScambio(QStringLiteral("FatNumRif"), 12, true).toInt(), 15);
    EXPECT_EQ(host.Conta(QStringLiteral("LanciaComando")), 1);
    MostraFattura(2026, 16);
    EXPECT_EQ(gsLanciaKeySec, QStringLiteral("Dir"));
    // No invoice 99 was inserted, so nothing is launched and the count stays at the 2 launches
    // made before.
    MostraFattura(2026, 99);
    EXPECT_EQ(host.Conta(QStringLiteral("LanciaComando")), 2);
}

INSTANTIATE_TEST_SUITE_P(Motori, Decodifiche, PN_MOTORI_DB);

} // namespace
