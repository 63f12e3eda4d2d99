// The VAT arithmetic of an invoice line: the tax, the gross split and its forcing, the
// non-deductible tax and the management-currency twins; the conversion into the management
// currency; the non-deductible taxable and the ventilation amount read from the company tables.

#include "iva/CalcoloIva.h"
#include "iva/DatiIva.h"

#include "contesto/Contesto.h"
#include "platform/util/ErroreVb.h"
#include "store/ProvaStore.h"
#include "support/DatabaseProva.h"
#include "support/MessaggiScriptati.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <tuple>

using namespace pn;
using namespace pn::test;

namespace {

// Turns a case's text into a field: nullptr gives a blank field, "0" gives a zero amount. The two
// are different results for CalcImposta and must not be merged.
std::optional<Valuta> O(const char *testo)
{
    if (!testo)
        return std::nullopt;
    return V(testo);
}

// Changes the sign of an amount and leaves a blank field blank, so the credit-note run expects
// blanks in the same places.
std::optional<Valuta> negato(const std::optional<Valuta> &v)
{
    return v ? std::optional<Valuta>(-*v) : std::nullopt;
}

// The entry's currency of a case: the management currency, dollars at 1,25 or yen at 130, both
// dividing.
MovimentoIva movimentoIn(const char *valuta)
{
    // Codes other than USD and JPY give the plain purchase entry in the management currency.
    const QString v = QString::fromLatin1(valuta);
    if (v == QLatin1String("USD"))
        return MovimentoInDollari();
    MovimentoIva m = MovimentoAcquisti();
    if (v == QLatin1String("JPY")) {
        m.osMoneta = QStringLiteral("JPY");
        m.osCambio = QStringLiteral("130");
        m.osMonOper = QStringLiteral("/");
        m.msMonEstera = QStringLiteral("S");
        // No decimals for yen, so tax and taxable in the entry's currency must come out whole.
        m.oiNumDecMon = 0;
    }
    return m;
}

// One line before and after CalcImposta, with amounts as Italian text such as "1.234,56". Each
// case runs twice, as written and with the signs reversed, so only the positive figures are
// listed.
struct CasoImposta
{
    const char *nome;
    // With "A" the tax goes to the nearest cent, halves away from zero: 0,25 at 22% is 0,055 and
    // gives 0,06. With "S" a remainder goes up: 100,05 gives 22,011 and then 22,02.
    const char *arrotIvaEuro;
    // Yen tax goes up even with "A": 1.001 at 22% is 220,22 and gives 221. Dollar amounts are
    // divided by the rate: 100,00 / 1,25 = 80,00 and the tax 22,00 / 1,25 = 17,60.
    const char *valuta;
    const char *iva; // "" for a line without a VAT code
    bool pbMoneta;
    // the line before: taxable typed, tax and non-deductible tax as they were, forced flag
    const char *importoMon;
    // Matters when pbMoneta is false: a typed 21,99 on 100,00 at 22% is kept and carried over to
    // the management currency, where a fresh calculation would give 22,00.
    const char *impostaMonPrima;
    const char *indetrMonPrima;
    const char *forzaturaPrima;
    // the line after; nullptr is a blank field
    const char *attImportoMon;
    // Without a code both taxes become blank. With ES they become zero when pbMoneta is true and
    // keep what was typed when it is false.
    const char *attImpostaMon;
    // Taken from the rounded tax: on 100,01 with IND40 and "S", the tax is 22,01 and its 40% is
    // 8,804, which goes up to 8,81.
    const char *attIndetrMon;
    // Zero when pbMoneta is false, and also for lines with no code or with ES or NI, even if the
    // taxable is 100,00.
    const char *attImporto;
    const char *attImposta;
    const char *attIndetr;
    // Becomes "S" when the split leaves a tax that the rate would not give: 100,07 / 1,22 gives
    // 82,02 and leaves 18,05, while 22% of 82,02 is 18,04. An exact split such as 122,00 does not
    // set it, and does not remove an "S" already there.
    const char *attForzatura;
};

// Shares the run and the check between the invoice test and its mirror; the sign passed to both
// must be the same.
class CalcImpostaRiga : public testing::TestWithParam<CasoImposta>
{
protected:
    Contesto contesto() const
    {
        Contesto ctx;
        ctx.msArrotIvaEuro = QString::fromLatin1(GetParam().arrotIvaEuro);
        return ctx;
    }

    // The case run with every amount of the line multiplied by `segno`.
    CampiRigaIva esegui(int segno) const
    {
        const CasoImposta &c = GetParam();
        const Contesto ctx = contesto();
        const MovimentoIva mov = movimentoIn(c.valuta);
        const QString iva = QString::fromLatin1(c.iva);
        // A line without a code gets a default-built one, so nothing is looked up for it.
        const CodiceIvaRiga codice = iva.isEmpty() ? CodiceIvaRiga {} : CodiceRiga(iva);
        CampiRigaIva riga;
        // The taxable is a plain amount and can be multiplied; the two taxes may be blank and are
        // reversed through negato instead.
        riga.ImportoMon = V(c.importoMon) * int64_t(segno);
        riga.ImpostaMon = O(c.impostaMonPrima);
        riga.ImpostaIndetrMon = O(c.indetrMonPrima);
        if (segno < 0) {
            riga.ImpostaMon = negato(riga.ImpostaMon);
            riga.ImpostaIndetrMon = negato(riga.ImpostaIndetrMon);
        }
        riga.Forzatura = QString::fromLatin1(c.forzaturaPrima);
        // Works in place: the line goes in with its old values and comes out with the results.
        CalcImposta(ctx, mov, codice, riga, c.pbMoneta);
        return riga;
    }

    void verifica(const CampiRigaIva &riga, int segno) const
    {
        const CasoImposta &c = GetParam();
        auto att = [segno](const char *t) { return segno < 0 ? negato(O(t)) : O(t); };
        // Both taxables are dereferenced, so a case must not give nullptr for attImportoMon or
        // attImporto; the taxes may be nullptr.
        EXPECT_EQ(riga.ImportoMon, *att(c.attImportoMon));
        EXPECT_EQ(riga.ImpostaMon, att(c.attImpostaMon));
        EXPECT_EQ(riga.ImpostaIndetrMon, att(c.attIndetrMon));
        EXPECT_EQ(riga.Importo, *att(c.attImporto));
        EXPECT_EQ(riga.Imposta, att(c.attImposta));
        EXPECT_EQ(riga.ImpostaIndetr, att(c.attIndetr));
        EXPECT_EQ(riga.Forzatura, QString::fromLatin1(c.attForzatura));
    }
};

TEST_P(CalcImpostaRiga, Fattura)
{
    verifica(esegui(1), 1);
}

TEST_P(CalcImpostaRiga, NotaDiCreditoSpecchioDellaFattura)
{
    // Rounding must be symmetric: -0,25 at 22% has to give -0,06, and upward rounding has to move
    // away from zero as well.
    verifica(esegui(-1), -1);
}

// Rows: name, "ArrotIvaEuro", currency, code, pbMoneta; before: taxable, tax, non-deductible,
// forced; after: taxable, tax, non-deductible, management taxable, tax, non-deductible, forced.
INSTANTIATE_TEST_SUITE_P(Casi, CalcImpostaRiga,
    testing::Values(CasoImposta { "senza_codice_campi_vuoti", "A", "EUR", "", true, "100,00", "22,00", "1,00",
                        "", "100,00", nullptr, nullptr, "0", nullptr, nullptr, "" },
        CasoImposta { "senza_codice_f2_campi_vuoti", "A", "EUR", "", false, "100,00", "22,00", "1,00", "",
            "100,00", nullptr, nullptr, "0", nullptr, nullptr, "" },
        CasoImposta { "esente_azzera_tutto", "A", "EUR", "ES", true, "100,00", "5,00", "1,00", "", "100,00",
            "0", "0", "0", "0", "0", "" },
        CasoImposta { "esente_f2_solo_gestione", "A", "EUR", "ES", false, "100,00", "5,00", "1,00", "",
            "100,00", "5,00", "1,00", "0", "0", "0", "" },
        CasoImposta { "non_imponibile_tipo3", "A", "EUR", "NI", true, "250,00", nullptr, nullptr, "",
            "250,00", "0", "0", "0", "0", "0", "" },
        CasoImposta { "aliquota_22_migliaia", "A", "EUR", "22", true, "1.234,56", nullptr, nullptr, "",
            "1.234,56", "271,60", "0", "1.234,56", "271,60", "0", "" },
        CasoImposta { "meta_centesimo_arrotonda_lontano_da_zero", "A", "EUR", "22", true, "0,25", nullptr,
            nullptr, "", "0,25", "0,06", "0", "0,25", "0,06", "0", "" },
        CasoImposta { "indetraibile_40", "A", "EUR", "IND40", true, "100,00", nullptr, nullptr, "", "100,00",
            "22,00", "8,80", "100,00", "22,00", "8,80", "" },
        CasoImposta { "tipo0_ignora_percentuale", "A", "EUR", "Z0", true, "100,00", nullptr, nullptr, "",
            "100,00", "4,00", "0", "100,00", "4,00", "0", "" },
        CasoImposta { "scorporo_esatto_non_forza", "A", "EUR", "S22", true, "122,00", nullptr, nullptr, "",
            "100,00", "22,00", "0", "100,00", "22,00", "0", "" },
        CasoImposta { "scorporo_100_07_forza", "A", "EUR", "S22", true, "100,07", nullptr, nullptr, "N",
            "82,02", "18,05", "0", "82,02", "18,05", "0", "S" },
        CasoImposta { "scorporo_non_toglie_forzatura", "A", "EUR", "S22", true, "122,00", nullptr, nullptr,
            "S", "100,00", "22,00", "0", "100,00", "22,00", "0", "S" },
        CasoImposta { "scorporo_ripetuto_scorpora_ancora", "A", "EUR", "S22", true, "100,00", nullptr,
            nullptr, "", "81,97", "18,03", "0", "81,97", "18,03", "0", "" },
        CasoImposta { "f2_gestione_lascia_imposta_digitata", "A", "EUR", "22", false, "100,00", "21,99",
            nullptr, "", "100,00", "21,99", nullptr, "0", "21,99", "0", "" },
        CasoImposta { "f2_gestione_indetraibile_da_quello_esistente", "A", "EUR", "IND40", false, "100,00",
            "20,00", "8,00", "", "100,00", "20,00", "8,00", "0", "20,00", "8,00", "" },
        CasoImposta { "arrot_iva_euro_in_eccesso", "S", "EUR", "22", true, "100,05", nullptr, nullptr, "",
            "100,05", "22,02", "0", "100,05", "22,02", "0", "" },
        CasoImposta { "arrot_iva_euro_indetraibile_in_eccesso", "S", "EUR", "IND40", true, "100,01", nullptr,
            nullptr, "", "100,01", "22,01", "8,81", "100,01", "22,01", "8,81", "" },
        CasoImposta { "dollari", "A", "USD", "22", true, "100,00", nullptr, nullptr, "", "100,00", "22,00",
            "0", "80,00", "17,60", "0", "" },
        CasoImposta { "dollari_indetraibile", "A", "USD", "IND40", true, "100,00", nullptr, nullptr, "",
            "100,00", "22,00", "8,80", "80,00", "17,60", "7,04", "" },
        CasoImposta { "dollari_scorporo_forzato", "A", "USD", "S22", true, "100,07", nullptr, nullptr, "",
            "82,02", "18,05", "0", "65,62", "14,44", "0", "S" },
        CasoImposta { "yen_zero_decimali_in_eccesso", "A", "JPY", "22", true, "1.001", nullptr, nullptr, "",
            "1.001", "221", "0", "7,70", "1,70", "0", "" },
        CasoImposta { "yen_scorporo_troncato_forzato", "A", "JPY", "S22", true, "1.221", nullptr, nullptr, "",
            "1.000", "221", "0", "7,69", "1,70", "0", "S" }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(CalcValCambio, InMonetaDiGestioneSenzaDecimaliRestituisceLImporto)
{
    const Contesto ctx;
    const MovimentoIva mov = MovimentoAcquisti();
    // With no number of decimals given, an amount already in the management currency keeps all
    // four of its own.
    EXPECT_EQ(CalcValCambio(ctx, mov, V("10,1234")), V("10,1234"));
    EXPECT_EQ(CalcValCambio(ctx, mov, V("-10,1234")), V("-10,1234"));
}

TEST(CalcValCambio, ConIDecimaliEIlValoreMostrato)
{
    const Contesto ctx;
    const MovimentoIva mov = MovimentoAcquisti();
    // Here the decimals are given, and the half goes away from zero: 10,125 becomes 10,13 and its
    // negative -10,13.
    EXPECT_EQ(CalcValCambio(ctx, mov, V("10,125"), 2), V("10,13"));
    EXPECT_EQ(CalcValCambio(ctx, mov, V("-10,125"), 2), V("-10,13"));
    EXPECT_EQ(CalcValCambio(ctx, mov, V("10,125"), 0), V("10"));
}

TEST(CalcValCambio, ValutaEsteraConvertitaInEuro)
{
    const Contesto ctx;
    const MovimentoIva mov = MovimentoInDollari();
    EXPECT_EQ(CalcValCambio(ctx, mov, V("100,00")), V("80,00"));
    // 0,01 / 1,25 is 0,008, which rounds to a cent and not to zero.
    EXPECT_EQ(CalcValCambio(ctx, mov, V("0,01")), V("0,01"));
    EXPECT_EQ(CalcValCambio(ctx, mov, V("-1.234,57")), V("-987,66"));
}

TEST(CalcValCambio, DittaInLireTieneLImportoInLire)
{
    Contesto ctx;
    ctx.gsMonetaDitta = ctx.gsCodLira;
    ctx.monDitta = ctx.lire;
    MovimentoIva mov = MovimentoInDollari();
    // Worked out again because the foreign flag depends on the company's currency, which has just
    // been changed to lire.
    mov.msMonEstera = MonetaEstera(ctx, mov.osMoneta);
    // 100 dollars are 80 euro, 154.901,6 lire
    EXPECT_EQ(CalcValCambio(ctx, mov, V("100")), V("154.902"));
    EXPECT_EQ(CalcValCambio(ctx, mov, V("-100")), V("-154.902"));
}

TEST(CalcValCambio, CambioMancanteSollevaLErrore)
{
    const Contesto ctx;
    MovimentoIva mov = MovimentoInDollari();
    // A blank rate must raise an error and not pass the amount through unconverted.
    mov.osCambio.clear();
    EXPECT_THROW(CalcValCambio(ctx, mov, V("100")), ErroreVb);
}

TEST(MonetaEstera, SenzaRiguardoAlleMaiuscole)
{
    const Contesto ctx;
    EXPECT_EQ(MonetaEstera(ctx, QStringLiteral("EURO")), QStringLiteral("N"));
    EXPECT_EQ(MonetaEstera(ctx, QStringLiteral("USD")), QStringLiteral("S"));
}

// --- reads of the company tables, on both engines --------------------------------------------------

class LettureIva : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        // Needs the database opened by the base SetUp, so it comes after it.
        ScriviRiferimentiIva([this](const QString &sql) { esegui(sql); });
    }
};

TEST_P(LettureIva, ImponibileIndetraibileNelleDueMonete)
{
    // Started at 1, a value no check expects, so an output left unwritten would fail. 40% of
    // 100,01 is 40,004, which gives 40,00.
    Valuta nd(1), ndGest(1);
    calcImponIndetr(ctx, MovimentoAcquisti(), QStringLiteral("IND40"), V("100,01"), nd, ndGest);
    EXPECT_EQ(nd, V("40,00"));
    EXPECT_EQ(ndGest, V("40,00"));

    // The code is found in lower case too, and a negative taxable gives a negative share.
    calcImponIndetr(ctx, MovimentoAcquisti(), QStringLiteral("ind40"), V("-100,01"), nd, ndGest);
    EXPECT_EQ(nd, V("-40,00"));
    EXPECT_EQ(ndGest, V("-40,00"));

    // The share is taken in dollars and then converted: 40,00 / 1,25 = 32,00.
    calcImponIndetr(ctx, MovimentoInDollari(), QStringLiteral("IND40"), V("100,00"), nd, ndGest);
    EXPECT_EQ(nd, V("40,00"));
    EXPECT_EQ(ndGest, V("32,00"));
}

TEST_P(LettureIva, ImponibileIndetraibileDiUnCodiceSconosciutoEZero)
{
    // Started at 7 to show that an unknown code writes zero to both outputs and does not leave
    // them as they were.
    Valuta nd(7), ndGest(7);
    calcImponIndetr(ctx, MovimentoAcquisti(), QStringLiteral("XX"), V("100"), nd, ndGest);
    EXPECT_EQ(nd, Valuta());
    EXPECT_EQ(ndGest, Valuta());
}

TEST_P(LettureIva, VentilazioneSenzaTabellaMostraLErroreERestituisceZero)
{
    // Removing the table makes the read itself fail, which is a different case from a code that is
    // not found.
    esegui(QStringLiteral("DROP TABLE TabIva"));
    MessaggiScriptati msg;
    const Valuta v = ImpVentil(ctx, msg, MovimentoAcquisti(), QStringLiteral("04"), QStringLiteral("01"),
        QStringLiteral("001"), V("100"), V("22"), QStringLiteral("22"));
    // The database error does not leave ImpVentil as an exception: it is shown as a single message
    // and the amount is zero.
    EXPECT_EQ(v, Valuta());
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_TRUE(msg.Ultimo().testo().startsWith(QStringLiteral("Errore(")))
        << msg.Ultimo().testo().toStdString();
}

// Each call reads the account and the code as they stand.
TEST_P(LettureIva, VentilazioneRileggeIlCodiceAOgniChiamata)
{
    MessaggiScriptati msg;
    const MovimentoIva mov = MovimentoAcquisti();
    const auto ventila = [&] {
        return ImpVentil(ctx, msg, mov, QStringLiteral("04"), QStringLiteral("01"), QStringLiteral("001"),
            V("100"), V("22"), QStringLiteral("22"));
    };
    EXPECT_EQ(ventila(), V("122"));
    // The same call goes from 122 to zero after the code's type changes, which a value kept from
    // the first read would not do.
    esegui(QStringLiteral("UPDATE TabIva SET TipoIva = '4' WHERE Iva = '22'"));
    EXPECT_EQ(ventila(), Valuta());
    esegui(QStringLiteral("DELETE FROM TabIva WHERE Iva = '22'"));
    EXPECT_EQ(ventila(), Valuta());
    // A code that has been deleted gives zero without a message, unlike the missing table above.
    EXPECT_TRUE(msg.Messaggi().empty());
}

INSTANTIATE_TEST_SUITE_P(Motori, LettureIva, PN_MOTORI_DB);

// One call of ImpVentil with its register, reason type, account and VAT code.
struct CasoVentilazione
{
    const char *nome;
    const char *tipoReg;
    const char *tipoCausale;
    const char *conto;
    const char *iva;
    const char *importo;
    const char *imposta;
    // Taxable plus tax when the amount counts, 100,00 + 22,00 = 122,00, with the sign kept for
    // credit notes. It is "0" for the sales register, for accounts 002 and 999, for codes ES, NI
    // and FC5, and for a code not in the table.
    const char *atteso;
};

// Takes its parameter as a pair of engine and case, so each row is checked on both databases.
class ImpVentilCaso : public DbProvaCaso,
                      public testing::TestWithParam<std::tuple<MotoreProva, CasoVentilazione>>
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so the reference rows are not written when the engine
        // could not be opened.
        if (!Apri(std::get<0>(GetParam())))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        ScriviRiferimentiIva([this](const QString &sql) { esegui(sql); });
    }
    // GoogleTest calls TearDown after a skipped SetUp too, so Chiudi also runs when Apri returned
    // false.
    void TearDown() override { Chiudi(); }
};

TEST_P(ImpVentilCaso, Calcola)
{
    const CasoVentilazione &c = std::get<1>(GetParam());
    MessaggiScriptati msg;
    MovimentoIva mov = MovimentoAcquisti();
    mov.osTipoReg = QString::fromLatin1(c.tipoReg);
    mov.osTipoCausale = QString::fromLatin1(c.tipoCausale);
    const Valuta v = ImpVentil(ctx, msg, mov, QStringLiteral("04"), QStringLiteral("01"),
        QString::fromLatin1(c.conto), V(c.importo), V(c.imposta), QString::fromLatin1(c.iva));
    EXPECT_EQ(v, V(c.atteso));
    // A zero result is a normal answer here, so none of the cases may show a message.
    EXPECT_TRUE(msg.Messaggi().empty());
}

// Combine pairs the 2 engines with the 11 rows, which makes 22 tests.
INSTANTIATE_TEST_SUITE_P(Casi, ImpVentilCaso,
    testing::Combine(testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        testing::Values(CasoVentilazione { "acquisti_conto_ventilazione", "A", "A", "001", "22", "100,00",
                            "22,00", "122,00" },
            CasoVentilazione {
                "nota_credito_acquisti", "A", "A", "001", "22", "-100,00", "-22,00", "-122,00" },
            CasoVentilazione { "registro_minuscolo", "a", "A", "001", "22", "100,00", "22,00", "122,00" },
            CasoVentilazione {
                "indetraibile_ventila", "A", "A", "001", "IND40", "1.000,00", "220,00", "1.220,00" },
            CasoVentilazione { "vendite_zero", "V", "V", "001", "22", "100,00", "22,00", "0" },
            CasoVentilazione { "conto_senza_ventilazione", "A", "A", "002", "22", "100,00", "22,00", "0" },
            CasoVentilazione { "conto_inesistente", "A", "A", "999", "22", "100,00", "22,00", "0" },
            CasoVentilazione { "codice_tipo2", "A", "A", "001", "ES", "100,00", "0", "0" },
            CasoVentilazione { "codice_tipo3", "A", "A", "001", "NI", "100,00", "0", "0" },
            CasoVentilazione { "codice_tipo5", "A", "A", "001", "FC5", "100,00", "0", "0" },
            CasoVentilazione { "codice_inesistente", "A", "A", "001", "XX", "100,00", "22,00", "0" })),
    [](const auto &info) {
        // The engine is part of the name because each row appears once per engine and GoogleTest
        // needs the names to be unique.
        return NomeMotoreProva({ std::get<0>(info.param), info.index }) + "_" + std::get<1>(info.param).nome;
    });

} // namespace
