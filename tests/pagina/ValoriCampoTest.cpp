// The text of a field and the value of its column in both directions, the length limits, and the
// letters the component gives to Alt and a key.

#include "kit/ui/ValoriCampo.h"
#include "kit/ui/PaginaComandi.h"
#include "platform/util/Utilita.h"
#include "platform/util/Valuta.h"
#include "support/MessaggiScriptati.h"

#include <gtest/gtest.h>

namespace pn::test {
namespace {

// Checks the conversions between what a box shows and what its column holds, mostly through tables
// of cases. Each table has a struct for its rows, an empty fixture that carries the struct as
// parameter, one test body and a list of named cases. Text to value comes first, then value to
// text, the length limits and the command keys. Two further tests hold number formatting against
// the general formatter over many values and formats. No database is used, so a new conversion
// rule usually needs only a new row in a table.
struct CasoLettura
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in its list.
    const char *nome;
    const char *testo;
    TipoCampo tipo;
    QVariant atteso; // invalid QVariant(): Null; `valido` false: not a value
    // True by default, so only the refused cases spell it out; their expected value is ignored.
    bool valido = true;
};

class LetturaTesto : public ::testing::TestWithParam<CasoLettura>
{
};

TEST_P(LetturaTesto, DaTestoAValore)
{
    const CasoLettura &c = GetParam();
    const auto v = ValoreDaTesto(QString::fromUtf8(c.testo), c.tipo);
    // Must stay an assertion that ends the test: the lines below dereference the result.
    ASSERT_EQ(v.has_value(), c.valido);
    if (!c.valido)
        return;
    // Null may come as a typed null or as an invalid QVariant, and both are accepted.
    if (!c.atteso.isValid()) {
        EXPECT_TRUE(v->isNull() || !v->isValid());
        return;
    }
    // Amounts are taken out of the QVariant so that two Valuta values are compared, not their
    // wrappers.
    if (c.tipo == TipoCampo::Importo)
        EXPECT_EQ(v->value<Valuta>(), c.atteso.value<Valuta>());
    else
        EXPECT_EQ(*v, c.atteso);
}

// A refused amount is refused with a message that says why; a number of another kind adds nothing.
TEST(LetturaTesto, IlRifiutoDiUnImportoFuoriLimiteNeDiceIlMotivo)
{
    EXPECT_EQ(MotivoRifiuto(QStringLiteral("100.000.000.000,00"), TipoCampo::Importo),
        QStringLiteral(": l'importo è fuori dai limiti ammessi (±99.999.999.999,9999)"));
    // Exponent notation is not read as an amount, so the reason is the form and not the size.
    EXPECT_EQ(
        MotivoRifiuto(QStringLiteral("1e400"), TipoCampo::Importo), QStringLiteral(": non è un importo"));
    // The digits after the point of the length give the decimals allowed: -14.2 allows two, and
    // 12,345 has three.
    EXPECT_EQ(MotivoRifiuto(QStringLiteral("12,345"), TipoCampo::Importo, -14.2),
        QStringLiteral(": al massimo 2 decimali"));
    // An acceptable amount has no reason to report.
    EXPECT_EQ(MotivoRifiuto(QStringLiteral("12,5"), TipoCampo::Importo), QString());
    // The same figure refused above as an amount gives no reason as a Doppio.
    EXPECT_EQ(MotivoRifiuto(QStringLiteral("100.000.000.000"), TipoCampo::Doppio), QString());
}

INSTANTIATE_TEST_SUITE_P(Casi, LetturaTesto,
    ::testing::Values(CasoLettura { "TestoVuotoENullo", "   ", TipoCampo::Testo, QVariant() },
        CasoLettura { "TestoComeScritto", " Ab ", TipoCampo::Testo, QVariant(QStringLiteral(" Ab ")) },
        CasoLettura { "InteroItaliano", "1.234", TipoCampo::Intero32, QVariant(1234) },
        CasoLettura { "InteroNegativo", "-7", TipoCampo::Intero16, QVariant(-7) },
        CasoLettura { "InteroConZeriDavanti", " 0012 ", TipoCampo::Intero32, QVariant(12) },
        CasoLettura { "InteroDiNoveCifre", "-999999999", TipoCampo::Intero32, QVariant(-999999999) },
        CasoLettura { "InteroDiDieciCifre", "2147483647", TipoCampo::Intero32, QVariant(2147483647) },
        CasoLettura { "Intero16AlLimite", "-32768", TipoCampo::Intero16, QVariant(-32768) },
        CasoLettura { "Intero16OltreNo", "32768", TipoCampo::Intero16, {}, false },
        CasoLettura { "SoloMenoNo", "-", TipoCampo::Intero32, {}, false },
        CasoLettura { "InteroConDecimaliNo", "3,5", TipoCampo::Intero32, {}, false },
        CasoLettura { "InteroConLettereNo", "12a", TipoCampo::Intero32, {}, false },
        CasoLettura { "Intero16FuoriNo", "40000", TipoCampo::Intero16, {}, false },
        CasoLettura { "Intero32Fuori", "3000000000", TipoCampo::Intero32, {}, false },
        CasoLettura { "DoppioConVirgola", "1.936,27", TipoCampo::Doppio, QVariant(1936.27) },
        CasoLettura { "Importo", "-1.234,5", TipoCampo::Importo,
            QVariant::fromValue(Valuta::daDecimillesimi(-12345000)) },
        CasoLettura { "ImportoAlLimite", "-99.999.999.999,9999", TipoCampo::Importo,
            QVariant::fromValue(-Valuta::daDecimillesimi(Valuta::MassimoDecimillesimi)) },
        CasoLettura { "ImportoOltreIlLimiteNo", "100.000.000.000", TipoCampo::Importo, {}, false },
        CasoLettura { "ImportoCheArrotondatoEsceNo", "99999999999,99995", TipoCampo::Importo, {}, false },
        CasoLettura { "ImportoEnormeNo", "-99999999999999999999999999,5", TipoCampo::Importo, {}, false },
        CasoLettura { "DataItaliana", "31/12/2026", TipoCampo::Data, QVariant(QDate(2026, 12, 31)) },
        CasoLettura { "DataCompatta", "010226", TipoCampo::Data, QVariant(QDate(2026, 2, 1)) },
        CasoLettura { "DataImpossibile", "31/02/2026", TipoCampo::Data, {}, false },
        CasoLettura { "DataVuota", "", TipoCampo::Data, QVariant() }),
    [](const auto &info) { return std::string(info.param.nome); });

struct CasoScrittura
{
    const char *nome;
    // An invalid QVariant stands for Null.
    QVariant valore;
    TipoCampo tipo;
    // When empty, the type's own form applies, such as two decimals for an amount.
    const char *formato;
    // True asks for the text to be edited, without thousands separators: 1936,270000 instead of
    // 1.936,270000.
    bool perModifica;
    const char *atteso;
};

class ScritturaTesto : public ::testing::TestWithParam<CasoScrittura>
{
};

TEST_P(ScritturaTesto, DaValoreATesto)
{
    const CasoScrittura &c = GetParam();
    // The expected text is read as UTF-8, while formats are plain Latin-1.
    EXPECT_EQ(TestoDaValore(c.valore, c.tipo, QString::fromLatin1(c.formato), c.perModifica),
        QString::fromUtf8(c.atteso));
}

INSTANTIATE_TEST_SUITE_P(Casi, ScritturaTesto,
    ::testing::Values(CasoScrittura { "NullVuoto", QVariant(), TipoCampo::Intero32, "0", false, "" },
        CasoScrittura { "NumeroConZero", QVariant(0), TipoCampo::Intero32, "0", false, "0" },
        CasoScrittura { "CancellettoTaceLoZero", QVariant(0), TipoCampo::Intero32, "#", false, "" },
        CasoScrittura { "CambioConSeiDecimali", QVariant(1936.27), TipoCampo::Doppio, "#,###.^^^^^^", false,
            "1.936,270000" },
        CasoScrittura {
            "CambioDaModificare", QVariant(1936.27), TipoCampo::Doppio, "#,###.^^^^^^", true, "1936,270000" },
        CasoScrittura { "DoppioSenzaFormato", QVariant(0.5), TipoCampo::Doppio, "", false, "0,5" },
        CasoScrittura { "ImportoDueDecimali", QVariant::fromValue(Valuta::daDecimillesimi(12345000)),
            TipoCampo::Importo, "", false, "1.234,50" },
        CasoScrittura { "Data", QVariant(QDate(2026, 3, 5)), TipoCampo::Data, "", false, "05/03/2026" },
        CasoScrittura {
            "DataAFineAnno", QVariant(QDate(1999, 12, 31)), TipoCampo::Data, "", false, "31/12/1999" },
        CasoScrittura { "DataDiUnAnnoDiTreCifre", QVariant(QDate(987, 10, 20)), TipoCampo::Data, "", false,
            "20/10/0987" },
        CasoScrittura {
            "DataOltreIlDiecimila", QVariant(QDate(12345, 1, 2)), TipoCampo::Data, "", false, "02/01/12345" },
        CasoScrittura { "DataOraComeLaSuaData", QVariant(QDateTime(QDate(2026, 7, 9), QTime(13, 45))),
            TipoCampo::DataOra, "", false, "09/07/2026" },
        CasoScrittura { "DataVuotaTace", QVariant(DataVuota), TipoCampo::Data, "", false, "" },
        CasoScrittura { "Testo", QVariant(QStringLiteral("FV")), TipoCampo::Testo, "", false, "FV" }),
    [](const auto &info) { return std::string(info.param.nome); });

// A whole number shows as the general formatter writes it, under each format a number box takes.
TEST(ScritturaTesto, UnInteroComeLoScriveIlFormatoGenerale)
{
    // The smallest int is written as a subtraction because 2147483648 does not fit an int before
    // the minus is applied. A double holds each of these integers exactly, so the two types can be
    // required to give the same text.
    for (const int v : { 0, 1, -1, 7, -42, 999, 1000, 12345, -98765, 2147483647, -2147483647 - 1 })
        for (const char *formato : { "0", "#", "#,##0", "#,###", "#,###.^^^^^^" }) {
            SCOPED_TRACE(std::to_string(v) + " " + formato);
            const QString f = QString::fromLatin1(formato);
            for (const bool perModifica : { false, true })
                EXPECT_EQ(TestoDaValore(QVariant(v), TipoCampo::Intero32, f, perModifica),
                    TestoDaValore(QVariant(static_cast<double>(v)), TipoCampo::Doppio, f, perModifica));
            // The formatter is compared only for the display form, since the editing form drops
            // the separators.
            EXPECT_EQ(TestoDaValore(QVariant(v), TipoCampo::Intero32, f), ggUtil().Formatta(QVariant(v), f));
        }
    // With no format there is no thousands separator: the text is -1234.
    EXPECT_EQ(TestoDaValore(QVariant(-1234), TipoCampo::Intero16, QString()), QStringLiteral("-1234"));
    // Negative zero must not show its sign.
    EXPECT_EQ(TestoDaValore(QVariant(-0.0), TipoCampo::Doppio, QString()), QStringLiteral("0"));
    EXPECT_EQ(TestoDaValore(QVariant(-1234), TipoCampo::Intero16, QString()),
        TestoDaValore(QVariant(-1234.0), TipoCampo::Doppio, QString()));
}

// A whole exchange rate or number in a double shows as the general formatter writes it, under
// every kind of decimal place, beside the edges where the formatter alone is used.
TEST(ScritturaTesto, UnDoppioInteroComeLoScriveIlFormatoGenerale)
{
    // The list mixes whole numbers on both sides of nine digits and of the 32-bit range with two
    // fractions and negative zero, so that any shortcut for whole numbers is compared with the
    // formatter on both sides of its edges.
    for (const double v : { 0.0, -0.0, 1.0, -1.0, 10.0, 999.0, 1000.0, -12345.0, 999999999.0, -999999999.0,
             1e9, 2147483648.0, -1e12, 1.5, -0.25 })
        for (const char *formato :
            { "0", "#", "#,##0", "#,###", "#,###.^^^^^^", "#,##0.00", "0.##", "#.#0", "#,###.##", "0.0^#" }) {
            SCOPED_TRACE(std::to_string(v) + " " + formato);
            const QString f = QString::fromLatin1(formato);
            EXPECT_EQ(TestoDaValore(QVariant(v), TipoCampo::Doppio, f), ggUtil().Formatta(QVariant(v), f));
            // Text for editing equals the formatter's result once the commas are taken out of the
            // format, since the comma is what asks for the thousands separators.
            EXPECT_EQ(TestoDaValore(QVariant(v), TipoCampo::Doppio, f, true),
                ggUtil().Formatta(QVariant(v), QString(f).remove(u',')));
        }
    // A fixed text, because agreement with the formatter alone would not reveal an error common to
    // both.
    EXPECT_EQ(TestoDaValore(QVariant(1.0), TipoCampo::Doppio, QStringLiteral("#,###.^^^^^^")),
        QStringLiteral("1,000000"));
    // Optional decimals of a whole number vanish together with the decimal comma, so nothing
    // trails after 567.
    EXPECT_EQ(TestoDaValore(QVariant(-1234567.0), TipoCampo::Doppio, QStringLiteral("#,##0.##")),
        QStringLiteral("-1.234.567"));
}

struct CasoLunghezza
{
    const char *nome;
    QVariant valore;
    TipoCampo tipo;
    // A positive limit counts digits or characters, 0 means no limit, and in a negative one the
    // digits after the point give the decimals allowed, so -14.6 allows six.
    double lunghezza;
    bool entro;
};

class Lunghezza : public ::testing::TestWithParam<CasoLunghezza>
{
};

TEST_P(Lunghezza, EntroIlLimite)
{
    const CasoLunghezza &c = GetParam();
    EXPECT_EQ(EntroLunghezza(c.valore, c.tipo, c.lunghezza), c.entro);
}

// Pairs on either side of a limit: 999999 has six digits and fits a limit of 6, while 1000000 has
// seven and does not; 1.123456 fits -14.6 and 1.1234567 has one decimal too many. Null fits
// whatever the limit.
INSTANTIATE_TEST_SUITE_P(Casi, Lunghezza,
    ::testing::Values(CasoLunghezza { "SeiCifre", QVariant(999999), TipoCampo::Intero32, 6, true },
        CasoLunghezza { "SetteCifre", QVariant(1000000), TipoCampo::Intero32, 6, false },
        CasoLunghezza { "TestoDodici", QVariant(QStringLiteral("123456789012")), TipoCampo::Testo, 12, true },
        CasoLunghezza {
            "TestoTredici", QVariant(QStringLiteral("1234567890123")), TipoCampo::Testo, 12, false },
        CasoLunghezza { "SeiDecimali", QVariant(1.123456), TipoCampo::Doppio, -14.6, true },
        CasoLunghezza { "SetteDecimali", QVariant(1.1234567), TipoCampo::Doppio, -14.6, false },
        CasoLunghezza { "SenzaLimite", QVariant(123456789), TipoCampo::Intero32, 0, true },
        CasoLunghezza { "NullSempre", QVariant(), TipoCampo::Intero32, 2, true }),
    [](const auto &info) { return std::string(info.param.nome); });

struct CasoTasto
{
    const char *nome;
    // Letters are given by their capital's character code, other keys by number.
    int keyCode;
    // Empty when the key has no command.
    const char *comando;
};

class TastoAlt : public ::testing::TestWithParam<CasoTasto>
{
};

TEST_P(TastoAlt, LeLettereDeiSuggerimenti)
{
    // Declared before the page, which is given a reference to it and so must be destroyed first.
    MessaggiScriptati messaggi;
    PaginaComandi pagina(messaggi);
    // The component only names the command for the key; this page has no window or record source
    // attached.
    EXPECT_EQ(pagina.TastoPremuto(GetParam().keyCode), QString::fromLatin1(GetParam().comando));
}

// The letter is not always the initial of the command: U gives Successivo, H gives Chiudi and J
// gives VarKey. The minus of the main keys and that of the keypad both give ListaInd, and V, Z and
// F10 give nothing.
INSTANTIATE_TEST_SUITE_P(Casi, TastoAlt,
    ::testing::Values(CasoTasto { "R", 'R', "Ricerca" }, CasoTasto { "S", 'S', "Salva" },
        CasoTasto { "C", 'C', "Cancella" }, CasoTasto { "A", 'A', "Annulla" },
        CasoTasto { "D", 'D', "Duplica" }, CasoTasto { "J", 'J', "VarKey" }, CasoTasto { "V", 'V', "" },
        CasoTasto { "L", 'L', "Lista" }, CasoTasto { "MenoTastierino", 109, "ListaInd" },
        CasoTasto { "Meno", 189, "ListaInd" }, CasoTasto { "PiuTastierino", 107, "ListaAvanti" },
        CasoTasto { "I", 'I', "Inizio" }, CasoTasto { "P", 'P', "Precedente" },
        CasoTasto { "U", 'U', "Successivo" }, CasoTasto { "F", 'F', "Fine" },
        CasoTasto { "H", 'H', "Chiudi" }, CasoTasto { "M", 'M', "Menu" },
        CasoTasto { "NessunComando", 'Z', "" }, CasoTasto { "F10", 121, "" }),
    [](const auto &info) { return std::string(info.param.nome); });

} // namespace
} // namespace pn::test
