// VAT books: the register codes of the company, the VAT summary of a year and activity, the
// margin scheme and the activity of a book, the default activity.

#include "store/LettureRegistriIva.h"
#include "platform/util/ErroreVb.h"
#include "support/DatabaseProva.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"

using namespace pn;
using namespace pn::test;

namespace {

// --- register codes ----------------------------------------------------------------------------

struct CasoCodice
{
    const char *nome;
    const char *elenco;
    const char *codice;
    // Decides only the fate of an empty code; it never lets through a code that is not in the
    // list.
    bool vuotoOk;
    bool valido;
    // Spaces around the code are removed in the caller's variable even when the code is refused,
    // but its case is left alone.
    const char *codiceDopo; // the caller's variable afterwards
};

class CodiceInElenco : public ::testing::TestWithParam<CasoCodice>
{
};

TEST_P(CodiceInElenco, Verifica)
{
    const CasoCodice &c = GetParam();
    // The check changes its argument, so it gets a copy that can be compared afterwards.
    QString codice = QString::fromLatin1(c.codice);
    EXPECT_EQ(VerifCodiceInElenco(QString::fromLatin1(c.elenco), codice, c.vuotoOk), c.valido);
    EXPECT_EQ(codice, QString::fromLatin1(c.codiceDopo));
}

// A code is one character: AB is refused though ABC contains it. Case is ignored, so b passes and
// stays b. Comma, semicolon and space only separate codes, while a point is a code like the
// others. Three spaces are trimmed to nothing and then count as an empty code, accepted or not by
// vuotoOk.
const CasoCodice CasiCodice[] = {
    { "MinuscolaNellElenco", "ABC", "b", false, true, "b" },
    { "SpaziTolti", "ABC", " A ", false, true, "A" },
    { "DueCaratteri", "ABC", "AB", false, false, "AB" },
    { "FuoriElenco", "ABC", "D", false, false, "D" },
    { "VuotoAmmesso", "ABC", "", true, true, "" },
    { "VuotoNonAmmesso", "ABC", "", false, false, "" },
    { "SoloSpaziAmmesso", "ABC", "   ", true, true, "" },
    { "ElencoConVirgolaLettera", "A,B", "b", false, true, "b" },
    // The comma between the codes of "A,B" was taken for a register code.
    { "ElencoConVirgolaLaVirgola", "A,B", ",", false, false, "," },
    { "ElencoConPuntoEVirgola", "A; B", ";", false, false, ";" },
    { "ElencoConSpazioLoSpazioEVuoto", "A B", " ", false, false, "" },
    { "PuntoComeCodice", ".AB", ".", false, true, "." },
    { "Cifra", "129", "2", false, true, "2" },
    { "ElencoVuoto", "", "A", true, false, "A" },
    { "ElencoVuotoCodiceVuoto", "", "", true, true, "" },
};

INSTANTIATE_TEST_SUITE_P(
    Casi, CodiceInElenco, ::testing::ValuesIn(CasiCodice), [](const auto &info) { return info.param.nome; });

// Each list holds one different letter, so a check that read another register's list would accept
// the wrong letter and refuse its own.
TEST(RegistriIva, OgniVerificaLeggeIlSuoElenco)
{
    MenuHostMemoria host;
    host.ImpostaParametro(QStringLiteral("Ditta.EleRegIvaVen"), QStringLiteral("V"));
    host.ImpostaParametro(QStringLiteral("Ditta.EleRegIvaAcq"), QStringLiteral("A"));
    host.ImpostaParametro(QStringLiteral("Ditta.EleRegIvaCorr"), QStringLiteral("C"));
    Contesto ctx;
    ctx.ggMenuClient = &host;
    EXPECT_EQ(LeggiEleRegIvaVen(ctx), QStringLiteral("V"));
    EXPECT_EQ(LeggiEleRegIvaAcq(ctx), QStringLiteral("A"));
    EXPECT_EQ(LeggiEleRegIvaCorr(ctx), QStringLiteral("C"));
    for (const char *c : { "V", "A", "C" }) {
        SCOPED_TRACE(c);
        const QString codice = QString::fromLatin1(c);
        // One copy for each check, since each may rewrite the variable it receives.
        QString v = codice, a = codice, r = codice;
        EXPECT_EQ(VerifRegIvaVen(ctx, v, false), codice == QStringLiteral("V"));
        EXPECT_EQ(VerifRegIvaAcq(ctx, a, false), codice == QStringLiteral("A"));
        EXPECT_EQ(VerifRegIvaCorr(ctx, r, false), codice == QStringLiteral("C"));
    }
    // A list the host does not have is empty: only an empty code passes, when allowed.
    host.ImpostaParametro(QStringLiteral("Ditta.EleRegIvaVen"), QVariant());
    QString vuoto;
    EXPECT_TRUE(VerifRegIvaVen(ctx, vuoto, true));
    QString v = QStringLiteral("V");
    // Allowing an empty code does not make an empty list accept everything.
    EXPECT_FALSE(VerifRegIvaVen(ctx, v, true));
}

// The missing host raises and is not taken for an empty list, which would have looked like an
// ordinary refusal.
TEST(RegistriIva, SenzaHostSolleva)
{
    Contesto ctx;
    QString codice = QStringLiteral("A");
    EXPECT_THROW(VerifRegIvaAcq(ctx, codice, true), ErroreVb);
}

// --- the company database ------------------------------------------------------------------------

class RegistriIvaDb : public DbProva
{
protected:
    // Four books: two sales ones for 2021 told apart by prefix, one with Null activity and margin
    // flag, and one under year 0. Tests call this themselves because some of them drop the table
    // instead.
    void inserisciLibri()
    {
        esegui(QStringLiteral(
            "INSERT INTO LibriIva (Anno, TipoReg, Pref, Attivita, RegimeMargine) VALUES "
            "(2021, 'V', '', '02', 's'), (2021, 'V', 'B', '01', 'N'), (2021, 'A', '', NULL, NULL), "
            "(0, 'C', '', '03', NULL)"));
    }

    MessaggiScriptati messaggi;
};

// CaricaIvaRiep receives column names and puts each value in the place of its name, so the order
// here fixes the indexes read below. A new list is built at each call, which also gives tests an
// untouched copy to compare with.
QVariantList nomiRiep()
{
    return { QStringLiteral("UltPerElab"), QStringLiteral("TipoLiq"), QStringLiteral("DataUltAgg"),
        QStringLiteral("IvaPerCassaUltAgg"), QStringLiteral("IvaPerCassaDa"), QStringLiteral("IvaPerCassaA"),
        QStringLiteral("Plafond") };
}

// The other two rows share either the year or the activity with the wanted one. If one of the two
// conditions were dropped, a value such as 11 or 4 could appear in place of 3.
TEST_P(RegistriIvaDb, CaricaIvaRiepRigaPresente)
{
    esegui(QStringLiteral(
        "INSERT INTO IvaRiep (Anno, DitAttivita, UltPerElab, TipoLiq, DataUltAgg, IvaPerCassaUltAgg, "
        "IvaPerCassaDa, IvaPerCassaA, Plafond) VALUES (2021, '01', 3, 'T', '2021-04-30', NULL, '2021-01-01', "
        "NULL, 'S'), (2021, '02', 11, 'M', NULL, NULL, NULL, NULL, 'N'), (2020, '01', 4, 'M', NULL, NULL, "
        "NULL, NULL, 'N')"));
    QVariantList campi = nomiRiep();
    ASSERT_TRUE(CaricaIvaRiep(ctx, messaggi, campi, 2021, QStringLiteral("01")));
    ASSERT_EQ(campi.size(), 7);
    EXPECT_EQ(campi[0].toInt(), 3);
    EXPECT_EQ(campi[1].toString(), QStringLiteral("T"));
    EXPECT_EQ(campi[2].toDate(), QDate(2021, 4, 30));
    EXPECT_EQ(campi[3].toString(), QString()); // Null
    EXPECT_EQ(campi[4].toDate(), QDate(2021, 1, 1));
    EXPECT_EQ(campi[5].toString(), QString());
    EXPECT_EQ(campi[6].toString(), QStringLiteral("S"));
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

// A missing row returns false but still replaces the names with empty values, so a caller that
// ignores the result does not take a column name for data.
TEST_P(RegistriIvaDb, CaricaIvaRiepRigaMancanteSvuotaINomi)
{
    esegui(QStringLiteral("INSERT INTO IvaRiep (Anno, DitAttivita, TipoLiq) VALUES (2021, '01', 'T')"));
    QVariantList campi = nomiRiep();
    EXPECT_FALSE(CaricaIvaRiep(ctx, messaggi, campi, 2021, QStringLiteral("02")));
    ASSERT_EQ(campi.size(), 7);
    for (const QVariant &v : campi)
        EXPECT_EQ(v.toString(), QString());
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

// Year 0 and an activity made only of spaces stop the call before the query, and here the names
// stay in the list.
TEST_P(RegistriIvaDb, CaricaIvaRiepSenzaAnnoOAttivitaNonLegge)
{
    // Without the table a read would fail and show it: nothing is shown, so nothing was read.
    esegui(QStringLiteral("DROP TABLE IvaRiep"));
    QVariantList campi = nomiRiep();
    EXPECT_FALSE(CaricaIvaRiep(ctx, messaggi, campi, 0, QStringLiteral("01")));
    EXPECT_FALSE(CaricaIvaRiep(ctx, messaggi, campi, 2021, QStringLiteral("  ")));
    EXPECT_EQ(campi, nomiRiep());
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

// The row exists and TipoLiq is a good column, but one unknown name makes the whole read fail: no
// value is filled in, not even the good one, and the error is shown.
TEST_P(RegistriIvaDb, CaricaIvaRiepColonnaInesistenteLasciaINomi)
{
    esegui(QStringLiteral("INSERT INTO IvaRiep (Anno, DitAttivita, TipoLiq) VALUES (2021, '01', 'T')"));
    QVariantList campi = { QStringLiteral("TipoLiq"), QStringLiteral("Inesistente") };
    const QVariantList prima = campi;
    EXPECT_FALSE(CaricaIvaRiep(ctx, messaggi, campi, 2021, QStringLiteral("01")));
    EXPECT_EQ(campi, prima);
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(messaggi.Ultimo().testo().startsWith(QStringLiteral("Errore(")));
}

// The arguments are valid here, unlike in the test that expects no read, so the query is tried,
// its failure is shown and the names are kept.
TEST_P(RegistriIvaDb, CaricaIvaRiepTabellaMancanteVaNellaFinestraDiErrore)
{
    esegui(QStringLiteral("DROP TABLE IvaRiep"));
    QVariantList campi = nomiRiep();
    EXPECT_FALSE(CaricaIvaRiep(ctx, messaggi, campi, 2021, QStringLiteral("01")));
    EXPECT_EQ(campi, nomiRiep());
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(messaggi.Ultimo().testo().startsWith(QStringLiteral("Errore(")));
}

// The flag counts in lower case too, and so does the register type. An N, a Null and a book that
// does not exist all give false.
TEST_P(RegistriIvaDb, LibroRegimeMargine)
{
    inserisciLibri();
    EXPECT_TRUE(LibroRegimeMargine(ctx, 2021, QStringLiteral("V"), QString()));
    EXPECT_TRUE(LibroRegimeMargine(ctx, 2021, QStringLiteral("v"), QString()));
    EXPECT_FALSE(LibroRegimeMargine(ctx, 2021, QStringLiteral("V"), QStringLiteral("B")));
    EXPECT_FALSE(LibroRegimeMargine(ctx, 2021, QStringLiteral("A"), QString()));
    EXPECT_FALSE(LibroRegimeMargine(ctx, 2022, QStringLiteral("V"), QString()));
}

// The function has no message object to show an error with, so a failed read raises; false would
// look like a book outside the margin scheme.
TEST_P(RegistriIvaDb, LibroRegimeMargineErroreSolleva)
{
    esegui(QStringLiteral("DROP TABLE LibriIva"));
    EXPECT_THROW(LibroRegimeMargine(ctx, 2021, QStringLiteral("V"), QString()), ErroreVb);
}

struct CasoAttivita
{
    const char *nome;
    int16_t anno;
    const char *tipoReg, *pref;
    const char *attesa;
};

// The default is used only when the book has no row. A row with Null activity gives empty text, so
// register A does not return ZZ. Prefix b finds book B, and year 0 is looked up like the others: C
// is found there but not in 2021.
TEST_P(RegistriIvaDb, LeggiAttivitaReg)
{
    inserisciLibri();
    // A code that no book has, so seeing it in a result can only mean the default was used.
    const QString predefinita = QStringLiteral("ZZ");
    const CasoAttivita casi[] = {
        { "LibroPrefissoVuoto", 2021, "V", "", "02" },
        { "LibroConPrefisso", 2021, "V", "b", "01" },
        { "AttivitaNullNonDaIlPredefinito", 2021, "A", "", "" },
        { "LibroMancante", 2021, "C", "", "ZZ" },
        { "AnnoZeroComeOgniAltro", 0, "C", "", "03" },
    };
    for (const CasoAttivita &c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(LeggiAttivitaReg(ctx, c.anno, QString::fromLatin1(c.tipoReg), QString::fromLatin1(c.pref),
                      predefinita, QStringLiteral("LibriIva")),
            QString::fromLatin1(c.attesa));
    }
}

// The table name becomes part of the query text, so only the names of book tables are accepted, in
// either case. MovPnTes is refused although it is a real table.
TEST_P(RegistriIvaDb, LeggiAttivitaRegSoloTabelleDeiLibri)
{
    inserisciLibri();
    EXPECT_EQ(
        LeggiAttivitaReg(ctx, 2021, QStringLiteral("V"), QString(), QString(), QStringLiteral("libriiva")),
        QStringLiteral("02"));
    for (const char *tabella : { "LibriIva; DROP TABLE LibriIva", "MovPnTes", "" }) {
        SCOPED_TRACE(tabella);
        try {
            LeggiAttivitaReg(
                ctx, 2021, QStringLiteral("V"), QString(), QString(), QString::fromLatin1(tabella));
            // Makes a call that does not throw fail the test.
            ADD_FAILURE() << "nessun errore";
        } catch (const ErroreVb &e) {
            EXPECT_EQ(e.numero, errori::ArgomentoNonValido);
        }
    }
    // All four rows are still there, so the refused text was not run.
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM LibriIva")).toInt(), 4);
}

// With no activities the answer is a point. Otherwise it is the lowest code, 01, although it was
// inserted last.
TEST_P(RegistriIvaDb, LeggiAttivitaDefault)
{
    EXPECT_EQ(LeggiAttivitaDefault(ctx, messaggi), QStringLiteral("."));
    esegui(QStringLiteral("INSERT INTO DitAttivita (DitAttivita) VALUES ('02'), ('10'), ('01')"));
    EXPECT_EQ(LeggiAttivitaDefault(ctx, messaggi), QStringLiteral("01"));
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

// A failed read gives the same point as an empty table; only the message tells the two apart.
TEST_P(RegistriIvaDb, LeggiAttivitaDefaultErroreDaIlPunto)
{
    esegui(QStringLiteral("DROP TABLE DitAttivita"));
    EXPECT_EQ(LeggiAttivitaDefault(ctx, messaggi), QStringLiteral("."));
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(messaggi.Ultimo().testo().startsWith(
        QStringLiteral("Errore durante la ricerca dell'attività di default: errore ")));
    EXPECT_EQ(messaggi.Ultimo().pulsanti(), QStringList { QStringLiteral("&Ok") });
}

INSTANTIATE_TEST_SUITE_P(Motori, RegistriIvaDb, PN_MOTORI_DB);

} // namespace
