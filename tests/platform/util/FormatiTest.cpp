/*
 * Exercises the conversion and formatting calls of ggUtil: SQL literals, numbers and dates read
 * from Italian text, number patterns, month arithmetic, lists, command-line options, ini files,
 * error numbers and paths. Table-driven suites cover the calls with many input forms, and plain
 * tests cover the rest. Some checks go both ways, such as an amount written by FormatoNumero and
 * read again by CValuta and CDoppio. Double conversions are compared bit by bit with the result of
 * going through a decimal.
 */
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"

#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

using pn::ggUtil;
using pn::Valuta;

namespace {

// Parses Italian notation, with dots for thousands and a comma for decimals. The result is
// dereferenced without a check, so the text must be one that daTesto can parse.
QVariant Importo(const char *testo)
{
    return QVariant::fromValue(*Valuta::daTesto(QString::fromUtf8(testo)));
}

struct CasoSql
{
    const char *nome;
    QVariant valore;
    // Chooses the form of the literal. The same empty string gives 0 as Intero, '0100-01-01' as
    // Data and '' as Testo.
    int16_t tipo;
    QString atteso;
};

class FormatSql : public testing::TestWithParam<CasoSql>
{
};

TEST_P(FormatSql, ScriveIlLetterale)
{
    EXPECT_EQ(ggUtil().FormatSql(GetParam().valore, GetParam().tipo), GetParam().atteso);
}

// Numbers come out with a decimal point and no exponent, so 0.00001 is not written as 1e-05. As
// Importo, 0.1 + 0.2 loses its binary noise and gives 0.3. Each quote inside a text is doubled,
// which keeps the whole text within one literal. A null variant gives NULL for the types tried
// here, whereas an empty text does not.
INSTANTIATE_TEST_SUITE_P(Casi, FormatSql,
    testing::Values(CasoSql { "intero", 2026, pn::tiposql::Intero, QStringLiteral("2026") },
        CasoSql { "intero_da_testo", QStringLiteral("12"), pn::tiposql::Intero, QStringLiteral("12") },
        CasoSql { "intero_vuoto_zero", QStringLiteral(""), pn::tiposql::Intero, QStringLiteral("0") },
        CasoSql { "lungo", 123456789, pn::tiposql::Lungo, QStringLiteral("123456789") },
        CasoSql { "doppio", 22.5, pn::tiposql::Doppio, QStringLiteral("22.5") },
        CasoSql { "doppio_piccolo", 0.00001, pn::tiposql::Doppio, QStringLiteral("0.00001") },
        CasoSql { "doppio_da_testo_italiano", QStringLiteral("1.936,27"), pn::tiposql::Doppio,
            QStringLiteral("1936.27") },
        CasoSql {
            "importo", Importo("-1.234.567,8901"), pn::tiposql::Importo, QStringLiteral("-1234567.8901") },
        CasoSql { "importo_da_double", 0.1 + 0.2, pn::tiposql::Importo, QStringLiteral("0.3") },
        CasoSql { "data", QDate(2026, 3, 5), pn::tiposql::Data, QStringLiteral("'2026-03-05'") },
        CasoSql { "data_vuota", pn::DataVuota, pn::tiposql::Data, QStringLiteral("'0100-01-01'") },
        CasoSql { "data_testo_vuoto", QStringLiteral(""), pn::tiposql::Data, QStringLiteral("'0100-01-01'") },
        CasoSql { "data_da_testo_italiano", QStringLiteral("31/12/2026"), pn::tiposql::Data,
            QStringLiteral("'2026-12-31'") },
        CasoSql { "testo", QStringLiteral("FV"), pn::tiposql::Testo, QStringLiteral("'FV'") },
        CasoSql { "testo_con_apici", QStringLiteral("l'ira dell'IVA'"), pn::tiposql::Testo,
            QStringLiteral("'l''ira dell''IVA'''") },
        CasoSql { "testo_iniezione", QStringLiteral("x'; DELETE FROM MovPnTes; --"), pn::tiposql::Testo,
            QStringLiteral("'x''; DELETE FROM MovPnTes; --'") },
        CasoSql { "testo_vuoto", QStringLiteral(""), pn::tiposql::Testo, QStringLiteral("''") },
        CasoSql { "testo_paragrafo", QStringLiteral("§ç"), pn::tiposql::Testo, QStringLiteral("'§ç'") },
        CasoSql { "null_testo", QVariant(QMetaType::fromType<QString>()), pn::tiposql::Testo,
            QStringLiteral("NULL") },
        CasoSql {
            "null_data", QVariant(QMetaType::fromType<QDate>()), pn::tiposql::Data, QStringLiteral("NULL") },
        CasoSql { "null_importo", QVariant(), pn::tiposql::Importo, QStringLiteral("NULL") }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(FormatSqlErrori, TipoSconosciutoETestoNonNumerico)
{
    // 9 stands for a type FormatSql does not know; it must throw instead of picking some default
    // form.
    EXPECT_THROW((void)ggUtil().FormatSql(1, 9), pn::ErroreVb);
    // A text that merely begins with a number is refused whole. Taking the leading 1, or passing
    // the text on, would let the rest be lost or reach the SQL.
    try {
        (void)ggUtil().FormatSql(QStringLiteral("1 OR 1=1"), pn::tiposql::Lungo);
        FAIL();
    } catch (const pn::ErroreVb &e) {
        EXPECT_EQ(e.numero, pn::errori::TipoNonCorrispondente);
    }
}

// Every amount that FormatoNumero writes must read back as the same amount.
class FormatoNumeroAndataRitorno : public testing::TestWithParam<std::tuple<const char *, int>>
{
};

TEST_P(FormatoNumeroAndataRitorno, CValutaRileggeLoStessoImporto)
{
    const auto [testo, decimali] = GetParam();
    const Valuta v = *Valuta::daTesto(QString::fromLatin1(testo));
    // The "#,##0" pattern puts thousands separators in the text, so the conversions must read dots
    // as grouping: -1234567,891 with two decimals is written -1.234.567,89.
    const QString scritto = ggUtil().FormatoNumero(
        QVariant::fromValue(v), decimali, {}, false, QStringLiteral("#,##0"), false, {}, QStringLiteral("0"));
    // Writing rounds to decimali, so the amount read back is compared with the rounded one, not
    // with v itself.
    EXPECT_EQ(ggUtil().CValuta(scritto), v.arrotonda(pn::ModoArrotonda::Vicino, decimali))
        << scritto.toStdString();
    EXPECT_DOUBLE_EQ(ggUtil().CDoppio(scritto), v.arrotonda(pn::ModoArrotonda::Vicino, decimali).toDouble());
}

// Combine crosses the eight amounts with the three decimal counts, giving 24 tests. 999,999 with
// two decimals rounds up to 1000, so a thousands separator appears that the input did not need.
INSTANTIATE_TEST_SUITE_P(Casi, FormatoNumeroAndataRitorno,
    testing::Combine(
        testing::Values("0", "0,5", "-0,5", "1234,56", "-1234567,891", "999,999", "1000", "12345678,9"),
        testing::Values(0, 2, 3)));

TEST(FormatoNumero, FormatiEdEsempi)
{
    // With true as fourth argument the call returns the pattern, not a number. The last argument
    // is the decimal placeholder, repeated once per decimal: "^" with 2 gives ".^^", and with 0
    // decimals there is no point at all.
    EXPECT_EQ(ggUtil().FormatoNumero(
                  0, 2, QStringLiteral("#"), true, QStringLiteral("#,###"), false, {}, QStringLiteral("^")),
        QStringLiteral("#,###.^^"));
    EXPECT_EQ(ggUtil().FormatoNumero(0, 0, {}, true, QStringLiteral("#,##0"), false, {}, QStringLiteral("0")),
        QStringLiteral("#,##0"));
    EXPECT_EQ(ggUtil().FormatoNumero(1234.5, 2), QStringLiteral("1.234,50"));
    // A negative amount that rounds to zero must lose its sign: "0,00", not "-0,00".
    EXPECT_EQ(ggUtil().FormatoNumero(-0.004, 2), QStringLiteral("0,00"));
    EXPECT_EQ(ggUtil().FormatoNumero(0, 2), QStringLiteral("0,00"));
    // Under this pattern zero is shown as empty text, while 0.5 keeps both decimals and a leading
    // zero. With "##" the trailing zero is dropped instead, so 1234.5 gives "1.234,5".
    EXPECT_EQ(ggUtil().Formatta(0, QStringLiteral("#,###.^^")), QString());
    EXPECT_EQ(ggUtil().Formatta(0.5, QStringLiteral("#,###.^^")), QStringLiteral("0,50"));
    EXPECT_EQ(ggUtil().Formatta(1234.5, QStringLiteral("#,###.##")), QStringLiteral("1.234,5"));
    EXPECT_EQ(ggUtil().Formatta(1234567, QStringLiteral("#,###")), QStringLiteral("1.234.567"));
    EXPECT_EQ(ggUtil().FormatoNumero(QString(), 2), QStringLiteral("0,00"));
}

TEST(Conversioni, VuotiEZeri)
{
    // Null and blank inputs count as zero and do not throw, unlike a text such as "dodici".
    EXPECT_EQ(ggUtil().CIntero(QVariant()), 0);
    EXPECT_EQ(ggUtil().CLungo(QStringLiteral("  ")), 0);
    EXPECT_EQ(ggUtil().CValuta(QVariant(QMetaType::fromType<double>())), Valuta());
    // With true an empty text becomes DataVuota, the stored empty date 0100-01-01; without it the
    // result is an invalid QDate. Callers must know which of the two they asked for.
    EXPECT_EQ(ggUtil().CData(QStringLiteral(""), true), pn::DataVuota);
    EXPECT_FALSE(ggUtil().CData(QStringLiteral("")).isValid());
    EXPECT_TRUE(ggUtil().Vuoto(QVariant()));
    EXPECT_TRUE(ggUtil().Vuoto(QStringLiteral("   ")));
    // A zero number is not empty. DataVuota counts as empty only when the type passed is Data;
    // without the type it is a date like another.
    EXPECT_FALSE(ggUtil().Vuoto(0, pn::tiposql::Doppio));
    EXPECT_TRUE(ggUtil().Vuoto(pn::DataVuota, pn::tiposql::Data));
    EXPECT_FALSE(ggUtil().Vuoto(pn::DataVuota));
}

TEST(Conversioni, NumeriEDate)
{
    // The dot is a thousands separator here, so "2.026" is 2026 and not 2.
    EXPECT_EQ(ggUtil().CIntero(QStringLiteral("2.026")), 2026);
    // Halves go away from zero in both directions, where rounding to even would give 2 and -2.
    EXPECT_EQ(ggUtil().CIntero(2.5), 3);
    EXPECT_EQ(ggUtil().CIntero(-2.5), -3);
    // True converts to -1, the numeric value it has in Visual Basic.
    EXPECT_EQ(ggUtil().CIntero(true), -1);
    EXPECT_EQ(ggUtil().CLungo(QStringLiteral("1.234.567")), 1234567);
    EXPECT_DOUBLE_EQ(ggUtil().CDoppio(QStringLiteral("1936,27")), 1936.27);
    // 40000 is beyond 32767, the top of a 16-bit integer, and must throw instead of wrapping to a
    // negative number.
    EXPECT_THROW((void)ggUtil().CIntero(40000), pn::ErroreVb);
    EXPECT_THROW((void)ggUtil().CIntero(QStringLiteral("dodici")), pn::ErroreVb);
    EXPECT_EQ(ggUtil().CData(QStringLiteral("5/3/2026")), QDate(2026, 3, 5));
    // A two-digit year 26 is read as 2026, with separators or as six bare digits. The three-digit
    // 100 is taken literally, which makes 01/01/100 the empty date.
    EXPECT_EQ(ggUtil().CData(QStringLiteral("05-03-26")), QDate(2026, 3, 5));
    EXPECT_EQ(ggUtil().CData(QStringLiteral("050326")), QDate(2026, 3, 5));
    EXPECT_EQ(ggUtil().CData(QStringLiteral("01/01/100")), pn::DataVuota);
    EXPECT_EQ(ggUtil().CData(QStringLiteral("2026-03-05")), QDate(2026, 3, 5));
    // An impossible day in a text is an error. CreaData instead carries it over into the next
    // month.
    EXPECT_THROW((void)ggUtil().CData(QStringLiteral("31/02/2026")), pn::ErroreVb);
}

// The stored form of a date and the texts next to it: each read as the patterns read it, an
// impossible date refused however it is written.
TEST(Conversioni, DateInFormaIso)
{
    // Unpadded parts, a time after the date and a leading blank are accepted. Month 13, year 0, a
    // stray letter and slashes after a leading year are refused.
    const struct
    {
        const char *testo;
        QDate attesa; // invalid: refused
    } casi[] = {
        { "2026-03-05", QDate(2026, 3, 5) },
        { "0100-01-01", pn::DataVuota },
        { "2024-02-29", QDate(2024, 2, 29) },
        { "2026-3-5", QDate(2026, 3, 5) },
        { "2026-03-05 10:30:00", QDate(2026, 3, 5) },
        { " 2026-03-05", QDate(2026, 3, 5) },
        { "2026-02-30", QDate() },
        { "2026-13-01", QDate() },
        { "0000-01-01", QDate() },
        { "2026-03-0x", QDate() },
        { "2026/03/05", QDate() },
    };
    for (const auto &c : casi) {
        const QString testo = QString::fromLatin1(c.testo);
        // The expected date also chooses the check: an invalid QDate means that CData must throw,
        // not that it returns an invalid date.
        if (c.attesa.isValid())
            EXPECT_EQ(ggUtil().CData(testo), c.attesa) << c.testo;
        else
            EXPECT_THROW((void)ggUtil().CData(testo), pn::ErroreVb) << c.testo;
    }
}

// An amount converted as an amount and as a double gives what its decimal gives: the same
// amount, and the double nearest to it, to the last bit and the sign of zero.
TEST(Conversioni, ImportoComeImportoEComeDoppio)
{
    // Up to 2^53 a double holds each integer exactly; 2^53 + 1 is the first it cannot. The cases
    // sit on both sides of that limit because a conversion that starts from the integer count
    // could round differently beyond it.
    const int64_t limiteEsatto = int64_t(1) << 53;
    for (const int64_t d : { int64_t(0), int64_t(1), int64_t(-1), int64_t(19362700), int64_t(-12345678),
             int64_t(3000), limiteEsatto - 1, -(limiteEsatto - 1), limiteEsatto, limiteEsatto + 1,
             std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min() + 1 }) {
        // The counts are ten-thousandths: 19362700 is 1936.27 and 3000 is 0.3.
        const Valuta v = Valuta::daDecimillesimi(d);
        const QVariant come = QVariant::fromValue(v);
        EXPECT_EQ(ggUtil().CValuta(come), Valuta::daDecimale(v.decimale())) << d;
        const double atteso = v.decimale().toDouble();
        const double letto = ggUtil().CDoppio(come);
        // Compares the bits, since == would take 0.0 and -0.0 as equal and EXPECT_DOUBLE_EQ allows
        // a small difference.
        EXPECT_EQ(std::memcmp(&letto, &atteso, sizeof letto), 0) << d << ": " << letto << " / " << atteso;
    }
}

// A double converted as a double is what its shortest decimal gives back, to the last bit and
// the sign of zero, from the smallest to the largest.
TEST(Conversioni, DoppioComeDoppio)
{
    const double minimo = std::numeric_limits<double>::denorm_min();
    const double massimo = std::numeric_limits<double>::max();
    // Covers both zeros, results with binary noise, the smallest and largest magnitudes, and
    // values where decimal conversion is delicate: 1e22 is the last power of ten a double holds
    // exactly, and 1e23 is already rounded.
    std::vector<double> casi { 0.0, -0.0, 0.1, -0.1, 1.0, 1936.27, 0.1 + 0.2, 10587.69 * 3, 20500627.0, 1e-7,
        123456789.0123, 1.0 / 3, minimo, -minimo, std::numeric_limits<double>::min(), massimo, -massimo,
        9007199254740993.0, 1e22, 1e23 };
    // The fixed seed gives the same values in each run, so a failure can be repeated.
    std::mt19937_64 gen(20261214);
    for (int i = 0; i < 2000; ++i) {
        double d = 0;
        const uint64_t bit = gen();
        // Random bits, unlike random numbers from a range, reach exponents of all sizes. The
        // patterns that mean infinity or NaN are dropped by the next test because they have no
        // decimal form.
        std::memcpy(&d, &bit, sizeof d);
        if (std::isfinite(d))
            casi.push_back(d);
    }
    for (const double d : casi) {
        const double atteso = pn::Decimale::daDouble(d).toDouble();
        const double letto = ggUtil().CDoppio(d);
        EXPECT_EQ(std::memcmp(&letto, &atteso, sizeof letto), 0) << d << ": " << letto << " / " << atteso;
    }
}

TEST(Date, FineMeseECreaData)
{
    EXPECT_EQ(ggUtil().FineMese(QDate(2024, 2, 10)), QDate(2024, 2, 29));
    EXPECT_EQ(ggUtil().FineMese(QDate(2026, 12, 1)), QDate(2026, 12, 31));
    // Arguments go day, month, year, and excess carries over: 29 February 2026 becomes 1 March,
    // month 13 becomes January 2027. CreaDataMese then adds months, so November 2026 plus 3 is
    // February 2027.
    EXPECT_EQ(ggUtil().CreaData(29, 2, 2026), QDate(2026, 3, 1));
    EXPECT_EQ(ggUtil().CreaData(1, 13, 2026), QDate(2027, 1, 1));
    EXPECT_EQ(ggUtil().CreaDataMese(1, 11, 2026, 3), QDate(2027, 2, 1));
}

TEST(Liste, MassimoMinimoDividi)
{
    // A null in the list does not affect the maximum. The text "10" is compared with 9 as a
    // number; as text it would come first and be the minimum.
    EXPECT_EQ(ggUtil().Massimo({ 3, QVariant(), 12, 7 }).toInt(), 12);
    EXPECT_EQ(ggUtil().Minimo({ QStringLiteral("10"), 9 }).toInt(), 9);
    // The empty piece between the two semicolons is kept, so positions stay aligned: a, b, empty,
    // c. A null text gives no pieces, not one empty piece.
    EXPECT_EQ(ggUtil().Dividi(QStringLiteral("a;b;;c"), QStringLiteral(";")).size(), 4);
    EXPECT_TRUE(ggUtil().Dividi(QString(), QStringLiteral(";")).isEmpty());
}

// riga is a whole command line, lettera the option name without its slash, and atteso the value to
// be found.
struct CasoOpzione
{
    const char *nome;
    const char *riga;
    const char *lettera;
    const char *atteso;
};

class ValoreOpzione : public testing::TestWithParam<CasoOpzione>
{
};

TEST_P(ValoreOpzione, TrovaIlValore)
{
    const auto &c = GetParam();
    EXPECT_EQ(ggUtil().ValoreOpzione(QString::fromUtf8(c.riga), QString::fromLatin1(c.lettera)),
        QString::fromUtf8(c.atteso));
}

// A value runs up to the next option, so /P keeps "a b c". An option without a value returns
// itself as it was typed, "/ro" for RO, which tells it from an absent one, which returns empty
// text. The slash that begins /home/u/tarvel.ini does not start a new option, and /PX is not taken
// for /P.
INSTANTIATE_TEST_SUITE_P(Casi, ValoreOpzione,
    testing::Values(CasoOpzione { "M", "/M x /P a b c /F frmpntest", "M", "x" },
        CasoOpzione { "P_con_spazi", "/M x /P a b c /F frmpntest", "P", "a b c" },
        CasoOpzione { "F_in_fondo", "/M x /P a b c /F frmpntest", "F", "frmpntest" },
        CasoOpzione { "minuscola", "/M x /P a b c /F frmpntest", "f", "frmpntest" },
        CasoOpzione { "assente", "/M x /P a b c /F frmpntest", "I", "" },
        CasoOpzione { "senza_valore", "/RO", "RO", "/RO" },
        CasoOpzione { "senza_valore_in_mezzo", "/X 1 /ro /Y 2", "RO", "/ro" },
        CasoOpzione { "percorso_linux", "/I /home/u/tarvel.ini /F frmpntest", "I", "/home/u/tarvel.ini" },
        CasoOpzione { "lettera_non_prefisso", "/PX 1 /P 2", "P", "2" }, CasoOpzione { "vuota", "", "M", "" }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(FileIni, LeggeScriveESceglieIlSecondo)
{
    QTemporaryDir dir;
    const QString principale = dir.filePath(QStringLiteral("tarvel.ini"));
    const QString secondo = dir.filePath(QStringLiteral("comune.ini"));
    // Neither file exists yet, so the first write to each must create it.
    ASSERT_TRUE(ggUtil().ScriviIniFile(QStringLiteral("Configurazioni"), QStringLiteral("FormatData"),
        QStringLiteral("dd/mm/yyyy"), principale));
    ASSERT_TRUE(
        ggUtil().ScriviIniFile(QStringLiteral("Base"), QStringLiteral("Vuota"), QString(), principale));
    ASSERT_TRUE(ggUtil().ScriviIniFile(
        QStringLiteral("configurazioni"), QStringLiteral("Altro"), QStringLiteral("1"), principale));
    ASSERT_TRUE(ggUtil().ScriviIniFile(
        QStringLiteral("PN"), QStringLiteral("Solo"), QStringLiteral("comune"), secondo));

    QString valore;
    // The result is the length of the value plus one: 11 for the ten characters of dd/mm/yyyy.
    // Section and key are found whatever their case.
    EXPECT_EQ(ggUtil().LeggiIniFile(
                  QStringLiteral("CONFIGURAZIONI"), QStringLiteral("formatdata"), {}, valore, principale),
        11);
    EXPECT_EQ(valore, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(ggUtil().LeggiIniFile(
                  QStringLiteral("Configurazioni"), QStringLiteral("Altro"), {}, valore, principale),
        2);
    // A key that is present but empty returns 1 and leaves the value empty; the default x is not
    // used. A missing key returns 0 and yields the default, so the count tells the two cases
    // apart.
    EXPECT_EQ(ggUtil().LeggiIniFile(
                  QStringLiteral("Base"), QStringLiteral("Vuota"), QStringLiteral("x"), valore, principale),
        1);
    EXPECT_EQ(valore, QString());
    EXPECT_EQ(ggUtil().LeggiIniFile(
                  QStringLiteral("Base"), QStringLiteral("Manca"), QStringLiteral("x"), valore, principale),
        0);
    EXPECT_EQ(valore, QStringLiteral("x"));
    // The first file has no PN section, so the value must come from the second.
    EXPECT_NE(ggUtil().LeggiIniDoppio(
                  QStringLiteral("PN"), QStringLiteral("Solo"), {}, valore, principale, secondo),
        0);
    EXPECT_EQ(valore, QStringLiteral("comune"));

    // rewriting a key replaces it instead of adding a twin
    ASSERT_TRUE(ggUtil().ScriviIniFile(
        QStringLiteral("Configurazioni"), QStringLiteral("FormatData"), QStringLiteral("yyyy"), principale));
    ggUtil().LeggiIniFile(
        QStringLiteral("Configurazioni"), QStringLiteral("FormatData"), {}, valore, principale);
    EXPECT_EQ(valore, QStringLiteral("yyyy"));
}

TEST(Errori, NumeroErroreTogliePrefissoComponente)
{
    // 80040000 hex is the base Visual Basic adds to errors raised by a component. The sum does not
    // fit a positive int32, hence the cast to a negative number. A number without that base passes
    // unchanged.
    EXPECT_EQ(ggUtil().NumeroErrore(static_cast<int32_t>(0x80040000u + 3022)), 3022);
    EXPECT_EQ(ggUtil().NumeroErrore(3146), 3146);
    EXPECT_EQ(ggUtil().NumeroErrore(0), 0);
}

TEST(Percorsi, PercorsiWindowsDiventanoLocali)
{
    // The variable names the folder that stands for the Windows drives, with one lower-case
    // subfolder per letter: C:\Tarvel becomes /tmp/unita/c/Tarvel. A path that is already local is
    // returned as it is.
    qputenv("PRIMANOTA_UNITA", "/tmp/unita");
    EXPECT_EQ(ggUtil().PercorsoLocale(QStringLiteral("C:\\Tarvel\\tarvel.ini")),
        QStringLiteral("/tmp/unita/c/Tarvel/tarvel.ini"));
    EXPECT_EQ(
        ggUtil().CreaPercorso(QStringLiteral("ditta.db"), QStringLiteral("D"), QStringLiteral("\\Dati")),
        QStringLiteral("/tmp/unita/d/Dati/ditta.db"));
    EXPECT_EQ(ggUtil().PercorsoLocale(QStringLiteral("/home/u/a.ini")), QStringLiteral("/home/u/a.ini"));
    // The environment belongs to the whole process, so it is cleared for later tests. The checks
    // above use EXPECT because a failed ASSERT would return before this line.
    qunsetenv("PRIMANOTA_UNITA");
}

} // namespace
