// The due-date calculator on its own: start dates, steps, excluded months, the sharing of the
// amount and the VAT, surcharges and the error log.

#include "scadenze/CalcScadenze.h"
#include "support/TestiProva.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace pn;

namespace {

using pn::test::V;

using pn::test::D;

// Builds a payment condition in memory, so the cases need no database. A numGGMM of 1 moves "M" by
// one month, 31 January to 28 February; one of 30 moves "G" by 30 days, 1 June to 1 July. "T" and
// "A" take their steps from periodi instead, in months and in days. The resize at the end also
// cuts lists that are too long, and it counts a negative numScad as 0, since a negative size
// turned into size_t would be enormous.
CondizionePagamento Cond(const char *periodicita, int16_t numScad, const char *decorrenza = "",
    int16_t giornoFisso = 0, int16_t numGGMM = 1, const char *trattamIva = "",
    std::vector<int16_t> periodi = {}, std::vector<double> percentuali = {})
{
    CondizionePagamento c;
    c.pagamento = QStringLiteral("PROVA");
    c.periodicita = QString::fromLatin1(periodicita);
    c.numScad = numScad;
    c.decorrenza = QString::fromLatin1(decorrenza);
    c.giornoFisso = giornoFisso;
    c.numGGMM = numGGMM;
    c.trattamIva = QString::fromLatin1(trattamIva);
    c.periodo = std::move(periodi);
    c.percentuale = std::move(percentuali);
    // Every instalment has its pair unless the case gives them.
    c.periodo.resize(static_cast<size_t>(std::max<int16_t>(numScad, 0)), 0);
    c.percentuale.resize(static_cast<size_t>(std::max<int16_t>(numScad, 0)), 0);
    return c;
}

// Each excluded month is paired with a day in the month after it: Mesi(8, 10) moves a due date of
// 31 August to 10 September. With day 0 the date follows its own rule in the next month, so it
// becomes 30 September for an end of month and 15 September for a fixed day 15.
MesiEsclusi Mesi(int16_t m1 = 0, int16_t g1 = 0, int16_t m2 = 0, int16_t g2 = 0)
{
    MesiEsclusi m;
    m.meseNoEf1 = m1;
    m.meseNoEf2 = m2;
    m.gioMesSucc1 = g1;
    m.gioMesSucc2 = g2;
    return m;
}

struct Rata
{
    QDate data;
    const char *importo;
};

// One row of the table: what goes in, then what must come out. The rows fill the members by
// position, so a new member belongs at the end with a default, like the last three; anywhere else
// it would shift the values of the rows already written.
struct Caso
{
    std::string nome;
    CondizionePagamento cond;
    MesiEsclusi mesi;
    QDate doc;
    const char *netto;
    const char *iva;
    // The date the steps start from. "F" takes the end of the document's month. "D" takes the next
    // fixed day, the document's own day included: day 10 gives 10 March for a document of 10 March
    // and 10 April for one of 11 March. "S" with 10 turns 15 January 2026 into 10 March, 10 days
    // after the end of February.
    QDate decorrenza; // invalid: not checked
    std::vector<Rata> rate;
    int16_t numErr = 0;
    const char *nelLog = "";
    // Decimals the instalments are rounded to: with 0, a total of 122000 in three gives 40667,
    // 40667 and 40666.
    int16_t numDec = 2;
};

class Calcolo : public ::testing::TestWithParam<Caso>
{
};

TEST_P(Calcolo, RateDateEdErrori)
{
    const Caso &c = GetParam();
    ArgCalcScadenze arg;
    arg.ptDataDoc = c.doc;
    arg.pdImporto = V(c.netto);
    arg.pdIva = V(c.iva);
    arg.psPagamento = c.cond.pagamento;
    arg.psGruppo = QStringLiteral("01");
    arg.psMastro = QStringLiteral("03");
    arg.psConto = QStringLiteral("101");
    arg.piNumDec = c.numDec;
    const RisultatoScadenze r = CalcScadenze(arg, c.cond, c.mesi);

    EXPECT_EQ(r.log.numErr, c.numErr) << r.log.testo.toStdString();
    EXPECT_TRUE(r.log.testo.contains(QString::fromUtf8(c.nelLog))) << r.log.testo.toStdString();
    // A case that expects an error leaves its instalments empty, so the checks stop at the count
    // and the text of the log.
    if (c.numErr > 0)
        return;
    if (c.decorrenza.isValid()) {
        EXPECT_EQ(r.dataDecor, c.decorrenza);
    }
    // A negative count of instalments comes back as it is, with none.
    EXPECT_EQ(r.numRate, c.cond.numScad < 0 ? c.cond.numScad : static_cast<int16_t>(c.rate.size()));
    // The sizes must agree before the loop, which reads both results at the positions of the
    // expected rows. A numScad of 0 expects one instalment, which is why the count is compared
    // with the rows and not with numScad.
    ASSERT_EQ(r.importi.size(), c.rate.size());
    ASSERT_EQ(r.dateScad.size(), c.rate.size());
    for (size_t i = 0; i < c.rate.size(); ++i) {
        EXPECT_EQ(r.dateScad[i], c.rate[i].data) << "rata " << i + 1;
        EXPECT_EQ(r.importi[i], V(c.rate[i].importo)) << "rata " << i + 1;
    }
}

// The last instalment takes what rounding leaves: 122,00 in three is 40,67 twice, then 40,66. A
// percentage of 0 before the last means an equal share of the whole: 30, 0, 0 on 100,00 gives
// 30,00, then 33,33, then the remaining 36,67. "U" puts the VAT alone on the first instalment when
// others follow; "P" adds it to the first share, 50 + 22 = 72. A date moved to a given day leaves
// the later ones alone: 31 December becomes 5 January, then comes 31 January. With day 0 they
// shift too: 30 September, then 31 October.
const Caso Casi[] = {
    { "TreRateMensiliAFineMese", Cond("M", 3, "F"), {}, D(15, 1, 2025), "100,00", "22,00", D(31, 1, 2025),
        { { D(28, 2, 2025), "40,67" }, { D(31, 3, 2025), "40,67" }, { D(30, 4, 2025), "40,66" } } },
    { "NumScadZeroUnaRataAllaDataDocumento", Cond("X", 0, "F", 10), Mesi(3, 5), D(15, 3, 2026), "100,005",
        "22,00", D(15, 3, 2026), { { D(15, 3, 2026), "122,01" } } },
    { "UnaRataConIvaAParteComeIvaSullaPrima", Cond("M", 1, "F", 0, 1, "U"), {}, D(15, 1, 2026), "100,00",
        "22,00", {}, { { D(28, 2, 2026), "122,00" } } },
    { "GiornoFisso10DocumentoDel10", Cond("G", 1, "D", 10, 0), {}, D(10, 3, 2026), "50,00", "0",
        D(10, 3, 2026), { { D(10, 3, 2026), "50,00" } } },
    { "GiornoFisso10DocumentoDel11", Cond("G", 1, "D", 10, 0), {}, D(11, 3, 2026), "50,00", "0",
        D(10, 4, 2026), { { D(10, 4, 2026), "50,00" } } },
    { "GiornoFisso31InAprileDiventa1Maggio", Cond("G", 1, "D", 31, 0), {}, D(5, 4, 2026), "50,00", "0",
        D(1, 5, 2026), { { D(1, 5, 2026), "50,00" } } },
    { "DecorrenzaMeseSuccessivoPiuGiorni", Cond("M", 1, "S", 10), {}, D(15, 1, 2026), "50,00", "0",
        D(10, 3, 2026), { { D(10, 4, 2026), "50,00" } } },
    { "AgostoEsclusoAl10Settembre", Cond("M", 2, "F"), Mesi(8, 10), D(15, 7, 2026), "100,00", "0",
        D(31, 7, 2026), { { D(10, 9, 2026), "50,00" }, { D(30, 9, 2026), "50,00" } } },
    { "AgostoEsclusoSenzaGiornoProprio", Cond("M", 2, "F"), Mesi(8, 0), D(15, 7, 2026), "100,00", "0", {},
        { { D(30, 9, 2026), "50,00" }, { D(31, 10, 2026), "50,00" } } },
    { "AgostoEsclusoSulGiornoFisso", Cond("M", 2, "D", 15), Mesi(8, 0), D(20, 6, 2026), "100,00", "0",
        D(15, 7, 2026), { { D(15, 9, 2026), "50,00" }, { D(15, 10, 2026), "50,00" } } },
    { "DicembreEsclusoSulSecondoMese", Cond("M", 2, "F"), Mesi(8, 0, 12, 5), D(10, 11, 2026), "100,00", "0",
        {}, { { D(5, 1, 2027), "50,00" }, { D(31, 1, 2027), "50,00" } } },
    { "TrimestraliPercentuali30ZeroZero", Cond("T", 3, "", 0, 0, "", { 1, 1, 1 }, { 30, 0, 0 }), {},
        D(15, 1, 2026), "100,00", "0", D(15, 1, 2026),
        { { D(15, 2, 2026), "30,00" }, { D(15, 3, 2026), "33,33" }, { D(15, 4, 2026), "36,67" } } },
    { "PercentualiOltreCentoTolgonoAllUltima", Cond("T", 2, "", 0, 0, "", { 1, 2 }, { 60, 60 }), {},
        D(31, 1, 2026), "100,00", "0", {}, { { D(28, 2, 2026), "60,00" }, { D(28, 4, 2026), "40,00" } } },
    { "TrimestraliAFineMese", Cond("T", 2, "F", 0, 0, "", { 1, 3 }, { 50, 50 }), {}, D(3, 1, 2026), "100,00",
        "0", {}, { { D(28, 2, 2026), "50,00" }, { D(31, 5, 2026), "50,00" } } },
    { "APeriodiInGiorniQuoteUguali", Cond("A", 2, "", 0, 0, "", { 30, 30 }, { 0, 0 }), {}, D(1, 3, 2026),
        "100,00", "22,00", {}, { { D(31, 3, 2026), "61,00" }, { D(30, 4, 2026), "61,00" } } },
    { "IvaPrimaRataPoiNettoAMeta", Cond("M", 3, "F", 0, 1, "U"), {}, D(15, 1, 2026), "100,01", "22,00", {},
        { { D(28, 2, 2026), "22,00" }, { D(31, 3, 2026), "50,01" }, { D(30, 4, 2026), "50,00" } } },
    { "IvaAParteInPercentuale", Cond("T", 3, "", 0, 0, "U", { 1, 1, 1 }, { 0, 40, 0 }), {}, D(15, 1, 2026),
        "100,00", "22,00", {},
        { { D(15, 2, 2026), "22,00" }, { D(15, 3, 2026), "40,00" }, { D(15, 4, 2026), "60,00" } } },
    { "IvaSullaPrimaRata", Cond("G", 2, "", 0, 30, "P"), {}, D(1, 6, 2026), "100,00", "22,00", {},
        { { D(1, 7, 2026), "72,00" }, { D(31, 7, 2026), "50,00" } } },
    { "LireSenzaDecimali", Cond("M", 3, "F"), {}, D(15, 1, 2026), "100000", "22000", {},
        { { D(28, 2, 2026), "40667" }, { D(31, 3, 2026), "40667" }, { D(30, 4, 2026), "40666" } }, 0, "", 0 },
    { "NumScadNegativoNessunaRata", Cond("M", -1), {}, D(15, 1, 2026), "100,00", "0", {}, {} },
    // An unknown kind of step used to write due dates without a date.
    { "PeriodicitaSconosciutaEUnErrore", Cond("X", 2, "F"), {}, D(15, 1, 2026), "100,00", "22,00", {}, {}, 1,
        "Periodicità \"X\" non valida nel pagamento PROVA in Calcolo scadenze" },
    { "PeriodicitaVuotaEUnErrore", Cond("", 1), {}, D(15, 1, 2026), "100,00", "0", {}, {}, 1, "Periodicità" },
};

// GoogleTest wants these names unique and made of letters, digits or underscores, so nome has to
// be a plain identifier without spaces or accents.
std::string NomeCaso(const ::testing::TestParamInfo<Caso> &info)
{
    return info.param.nome;
}

INSTANTIATE_TEST_SUITE_P(Scadenze, Calcolo, ::testing::ValuesIn(Casi), NomeCaso);

// A document of 15 January 2026 for 122,00 in all. The surcharge fields are left alone for the
// tests that need them, and the account 999 is the one expected in the text of the missing
// customer.
ArgCalcScadenze argBase()
{
    ArgCalcScadenze arg;
    arg.ptDataDoc = D(15, 1, 2026);
    arg.pdImporto = V("100,00");
    arg.pdIva = V("22,00");
    arg.psPagamento = QStringLiteral("PROVA");
    arg.psGruppo = QStringLiteral("01");
    arg.psMastro = QStringLiteral("03");
    arg.psConto = QStringLiteral("999");
    return arg;
}

TEST(CalcoloScadenze, SenzaCodiceOSenzaCondizioneNessunaRataENessunErrore)
{
    ArgCalcScadenze arg = argBase();
    // Months are passed in both calls, so a missing customer cannot be what empties the result.
    // Having no payment term is an ordinary case: no instalments, and no line in the log either.
    const RisultatoScadenze senzaCondizione = CalcScadenze(arg, std::nullopt, Mesi());
    EXPECT_EQ(senzaCondizione.numRate, 0);
    EXPECT_EQ(senzaCondizione.log.numErr, 0);
    arg.psPagamento.clear();
    const RisultatoScadenze senzaCodice = CalcScadenze(arg, Cond("M", 3), Mesi());
    EXPECT_EQ(senzaCodice.numRate, 0);
    EXPECT_TRUE(senzaCodice.importi.empty());
    EXPECT_EQ(senzaCodice.log.numErr, 0);
}

TEST(CalcoloScadenze, ContoMancanteUnaRigaDiLog)
{
    // Here nullopt stands for a customer not found, while Mesi() is a customer without excluded
    // months. The condition is good, yet no instalment comes out. The message joins psGruppo,
    // psMastro and psConto in that order.
    const RisultatoScadenze r = CalcScadenze(argBase(), Cond("M", 3), std::nullopt);
    EXPECT_EQ(r.numRate, 0);
    EXPECT_EQ(r.log.numErr, 1);
    EXPECT_EQ(r.log.testo,
        QStringLiteral("Errore n°0 : Manca il cliente con codice :01-03-999 in Calcolo scadenze\r\n"));
}

TEST(CalcoloScadenze, PiuRateDelleCoppieDellaCondizioneUnErrore)
{
    CondizionePagamento c = Cond("M", 3);
    // Cond has just made three pairs, so they are cut afterwards: numScad still asks for three
    // instalments and two pairs are left. The message counts pairs from 1, hence Periodo3.
    c.periodo.resize(2);
    c.percentuale.resize(2);
    const RisultatoScadenze r = CalcScadenze(argBase(), c, Mesi());
    EXPECT_EQ(r.log.numErr, 1);
    EXPECT_TRUE(r.log.testo.contains(QStringLiteral("Periodo3"))) << r.log.testo.toStdString();
}

TEST(CalcoloScadenze, OltreTrentaErroriTrentaRigheEPuntini)
{
    LogErroriScadenze log;
    for (int i = 1; i <= 35; ++i)
        AccodaErrScadenze(log, i, QStringLiteral("errore %1").arg(i));
    // The count goes on past the limit of the text. Thirty lines end with \r\n and the dots have
    // no ending, so the split gives 30 + 1 parts; errors 31 to 35 share a single row of dots.
    EXPECT_EQ(log.numErr, 35);
    const QStringList righe = log.testo.split(QStringLiteral("\r\n"));
    ASSERT_EQ(righe.size(), 31);
    EXPECT_EQ(righe.first(), QStringLiteral("Errore n°1 : errore 1 in Calcolo scadenze"));
    EXPECT_EQ(righe[29], QStringLiteral("Errore n°30 : errore 30 in Calcolo scadenze"));
    EXPECT_EQ(righe.last(), QStringLiteral(".............."));
}

TEST(CalcoloScadenze, NumeroDErroreDiComponenteNormalizzato)
{
    LogErroriScadenze log;
    // With the offset added the number is negative in 32 signed bits; the log takes the offset off
    // and shows 3021.
    AccodaErrScadenze(log, static_cast<int32_t>(0x80040000u + 3021u), QStringLiteral("x"));
    EXPECT_EQ(log.testo, QStringLiteral("Errore n°3021 : x in Calcolo scadenze\r\n"));
}

TEST(CalcoloScadenze, LimitaImportoTraMinimoEMassimo)
{
    // The arguments are minimum, maximum and amount, in that order. An amount equal to a bound
    // passes unchanged.
    EXPECT_EQ(LimitaImporto(V("1"), V("5"), V("0,5")), V("1"));
    EXPECT_EQ(LimitaImporto(V("1"), V("5"), V("7")), V("5"));
    EXPECT_EQ(LimitaImporto(V("1"), V("5"), V("3")), V("3"));
    EXPECT_EQ(LimitaImporto(V("1"), V("5"), V("1")), V("1"));
    // a bound of 0 is no bound
    EXPECT_EQ(LimitaImporto(Valuta(), Valuta(), V("-7")), V("-7"));
    EXPECT_EQ(LimitaImporto(Valuta(), Valuta(), V("700")), V("700"));
}

TEST(CalcoloScadenze, MaggiorazioneCalcolataSuOgniRata)
{
    ArgCalcScadenze arg = argBase();
    // Type 1 works out a percentage of each instalment and adds it on top, so the two instalments
    // come to 125 against a document of 122.
    arg.piTipoMagg = 1;
    arg.puPercMagg = 2;
    // Mode "S" goes up to a whole number of steps: 1,22 is 2,44 steps of 0,5, so it takes 3 and
    // becomes 1,50.
    arg.puPassoMagg = V("0,5");
    arg.psModoMagg = QStringLiteral("S");
    arg.pdMinMagg = V("1");
    // 122 in 2 instalments of 61: 2% is 1,22, up to the half unit 1,50
    const RisultatoScadenze r = CalcScadenze(arg, Cond("M", 2, "F"), Mesi());
    ASSERT_EQ(r.log.numErr, 0) << r.log.testo.toStdString();
    ASSERT_EQ(r.maggiorazioni.size(), 2u);
    EXPECT_EQ(r.maggiorazioni[0], V("1,50"));
    EXPECT_EQ(r.importi[0], V("62,50"));
    EXPECT_EQ(r.importi[1], V("62,50"));
    // below the minimum the minimum stands
    arg.puPercMagg = 0.5;
    const RisultatoScadenze minimo = CalcScadenze(arg, Cond("M", 2, "F"), Mesi());
    EXPECT_EQ(minimo.maggiorazioni[0], V("1"));
}

TEST(CalcoloScadenze, MaggiorazioneDataTornaSullaSuaRata)
{
    ArgCalcScadenze arg = argBase();
    arg.piTipoMagg = 2;
    // One surcharge for each instalment, in their order. Unlike type 1 they are already inside the
    // total: 58 + 2 = 60 and 58 + 4 = 62 make 122 again.
    arg.pvMagg = { V("2"), V("4") };
    // the base 122 − 6 = 116 is shared, then each surcharge goes back to its instalment
    const RisultatoScadenze r = CalcScadenze(arg, Cond("M", 2, "F"), Mesi());
    ASSERT_EQ(r.log.numErr, 0) << r.log.testo.toStdString();
    EXPECT_EQ(r.importi[0], V("60"));
    EXPECT_EQ(r.importi[1], V("62"));
    // a surcharge missing for an instalment is an error, not a silent 0
    arg.pvMagg = { V("2") };
    EXPECT_EQ(CalcScadenze(arg, Cond("M", 2, "F"), Mesi()).log.numErr, 1);
}

TEST(CalcoloScadenze, ModoDiArrotondamentoSconosciutoEUnErrore)
{
    ArgCalcScadenze arg = argBase();
    arg.piTipoMagg = 1;
    arg.puPercMagg = 1;
    arg.puPassoMagg = V("1");
    // Percentage and step are both usable, which leaves the unknown mode as the one cause of the
    // error.
    arg.psModoMagg = QStringLiteral("5");
    EXPECT_EQ(CalcScadenze(arg, Cond("M", 2, "F"), Mesi()).log.numErr, 1);
}

TEST(CalcoloScadenze, DateConRiportoESommaDiMesi)
{
    // The two helpers treat a day the month lacks in opposite ways. DataConRiporto carries the
    // excess forward, so 31 April is 1 May, as a fixed day 31 does in the table above. SommaMesi
    // stops at the last day of the month, so 31 January plus one month stays in February.
    EXPECT_EQ(DataConRiporto(2026, 4, 31), D(1, 5, 2026));
    EXPECT_EQ(DataConRiporto(2026, 12, 32), D(1, 1, 2027));
    EXPECT_EQ(DataConRiporto(2025, 2, 29), D(1, 3, 2025));
    EXPECT_EQ(SommaMesi(D(31, 1, 2025), 1), D(28, 2, 2025));
    EXPECT_EQ(SommaMesi(D(31, 1, 2024), 1), D(29, 2, 2024));
    EXPECT_EQ(SommaMesi(D(30, 11, 2026), 2), D(30, 1, 2027));
}

} // namespace
