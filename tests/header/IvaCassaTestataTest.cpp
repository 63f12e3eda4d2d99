// The header's VAT-on-cash-basis flag of an invoice: when it keeps its value, when it is cleared
// outright, and what the document check is asked.

#include "header/IvaCassaTestata.h"

#include <gtest/gtest.h>

using namespace pn;

namespace {

// A complete sales invoice under a company-wide regime from 1 January 2026.
DatiIvaCassaTestata Fattura()
{
    DatiIvaCassaTestata d;
    d.cosaCambiato = QStringLiteral("DataReg");
    d.fattura = true;
    d.ivaCassaAttiva = QStringLiteral("S");
    d.ivaPerCassaDa = QStringLiteral("01/01/2026");
    // Later than ivaPerCassaDa on purpose: the start date that reaches the check tells which of
    // the two was picked.
    d.riepIvaCassaDa = QStringLiteral("01/06/2026");
    d.riepIvaCassaA = QStringLiteral("31/12/2026");
    d.causale = QStringLiteral("FV");
    d.clieForn = QStringLiteral("01-03-101");
    d.dataReg = QStringLiteral("05/01/2026");
    d.tipoCausale = QStringLiteral("V");
    d.tipoReg = QStringLiteral("V");
    d.partIva = QStringLiteral("01234560157");
    // The two procedure dates differ so that a variation note shows whose was handed over, the
    // customer's or the company's.
    d.procConcDa = QStringLiteral("01/02/2025");
    d.dittaProcConcDa = QStringLiteral("01/03/2025");
    d.preDocRif = QStringLiteral("F");
    d.numDocRif = QStringLiteral("7");
    // No row expects this date: both variation notes are still checked on 5 January.
    d.dataDocRif = QStringLiteral("10/12/2025");
    return d;
}

// The optional flag flattened to an int: -1 is an empty optional (leave the flag alone), 0 is
// false, 1 is true.
enum Esito { Resta = -1, Tolto = 0, Messo = 1 };

// One row of the table. Rows are filled by position, so the order of the fields matters, and a row
// that stops early takes the defaults of the last two.
struct CasoIvaCassa
{
    // Becomes the test's name in gtest, so it must be unique and made of letters and digits.
    const char *nome;
    std::function<void(DatiIvaCassaTestata &)> cambia;
    const char *risposta; // of the document check
    Esito atteso;
    QDate dataRif; // the date the check was given; invalid: not asked
    const char *regimeDa = "01/01/2026";
    // Also decides the expected pbNotaVar: a note expected to carry an empty date cannot be
    // written as a row.
    const char *procConcDa = ""; // handed to a variation note's check
};

class FlagIvaCassa : public ::testing::TestWithParam<CasoIvaCassa>
{
};

TEST_P(FlagIvaCassa, DecisioneEDomandaAlControlloDelDocumento)
{
    const CasoIvaCassa &c = GetParam();
    DatiIvaCassaTestata d = Fattura();
    if (c.cambia)
        c.cambia(d);
    // Stays empty unless the callback runs, which is how a row proves that the document check was
    // not asked.
    std::optional<DocumentoIvaCassa> chiesto;
    const std::optional<bool> flag = IvaPerCassaDaImpostare(d, [&](const DocumentoIvaCassa &doc) {
        chiesto = doc;
        return QString::fromLatin1(c.risposta);
    });
    // Compared before the question is looked at, so rows that ask nothing are tested too.
    EXPECT_EQ(flag.has_value() ? int(*flag) : -1, int(c.atteso));
    ASSERT_EQ(chiesto.has_value(), c.dataRif.isValid());
    if (!chiesto)
        return;
    EXPECT_EQ(chiesto->pdDataRif, c.dataRif);
    EXPECT_EQ(chiesto->psIvaCassaDa, QString::fromLatin1(c.regimeDa));
    EXPECT_EQ(chiesto->psProcConcDa, QString::fromLatin1(c.procConcDa));
    EXPECT_EQ(chiesto->pbNotaVar, !QString::fromLatin1(c.procConcDa).isEmpty());
}

// The same day as dataReg in Fattura(); change the two together.
const QDate Gen5(2026, 1, 5);

// The rows that expect Resta still answer "S": a check asked by mistake would also turn the flag
// on.
INSTANTIATE_TEST_SUITE_P(Casi, FlagIvaCassa,
    ::testing::Values(CasoIvaCassa { "InRegime", {}, "S", Messo, Gen5 },
        CasoIvaCassa { "FuoriRegime", {}, "N", Tolto, Gen5 },
        CasoIvaCassa { "RispostaMinuscola", {}, "s", Messo, Gen5 },
        CasoIvaCassa { "RigheDiverseMai", [](auto &d) { d.fattura = false; }, "S", Resta, {} },
        CasoIvaCassa {
            "CassaNonAttivaMai", [](auto &d) { d.ivaCassaAttiva = QStringLiteral("n"); }, "S", Resta, {} },
        CasoIvaCassa { "SenzaCausale", [](auto &d) { d.causale.clear(); }, "S", Resta, {} },
        CasoIvaCassa { "SenzaControparte", [](auto &d) { d.clieForn.clear(); }, "S", Resta, {} },
        CasoIvaCassa { "SenzaData", [](auto &d) { d.dataReg.clear(); }, "S", Resta, {} },
        CasoIvaCassa { "DataInErrore", [](auto &d) { d.dataRegErrata = true; }, "S", Resta, {} },
        CasoIvaCassa { "PerAttivitaSenzaPrefisso", [](auto &d) { d.ivaCassaAttiva = QStringLiteral("A"); },
            "S", Resta, {} },
        // The prefix matters only when the regime is kept per activity.
        CasoIvaCassa { "PrefissoConRegimeDiDitta",
            [](auto &d) { d.cosaCambiato = QStringLiteral("PreProt"); }, "S", Resta, {} },
        CasoIvaCassa { "PrefissoConRegimePerAttivita",
            [](auto &d) {
                // Differs from the row above by the regime "A" and a prefix. The expected start is
                // then riepIvaCassaDa, 01/06/2026, instead of ivaPerCassaDa.
                d.cosaCambiato = QStringLiteral("PreProt");
                d.ivaCassaAttiva = QStringLiteral("A");
                d.preProt = QStringLiteral("B");
            },
            "S", Messo, Gen5, "01/06/2026" },
        CasoIvaCassa { "CausaleNeVenditaNeAcquisto", [](auto &d) { d.tipoCausale = QStringLiteral("VS"); },
            "S", Tolto, {} },
        // Tested on the first day of the VAT period, not on the registration date.
        CasoIvaCassa { "PeriodoIva",
            [](auto &d) {
                // December 2025 gives 1 December 2025, although the registration is of 5 January
                // 2026.
                d.mesePeriodo = QStringLiteral("12");
                d.annoPeriodo = QStringLiteral("2025");
            },
            "N", Tolto, QDate(2025, 12, 1) },
        CasoIvaCassa { "PeriodoInErrore",
            [](auto &d) {
                d.mesePeriodo = QStringLiteral("12");
                d.annoPeriodo = QStringLiteral("2025");
                // Same period as the row above, but marked wrong: the date falls back to the
                // registration's.
                d.periodoErrato = true;
            },
            "S", Messo, Gen5 },
        CasoIvaCassa { "NotaDiVenditaProceduraDelCliente", [](auto &d) { d.notaVar = QStringLiteral("S"); },
            "S", Messo, Gen5, "01/01/2026", "01/02/2025" },
        CasoIvaCassa { "NotaDiAcquistoProceduraDellaDitta",
            [](auto &d) {
                d.notaVar = QStringLiteral("S");
                // Cause and register change together, so this row does not tell which of them
                // selects dittaProcConcDa.
                d.tipoCausale = QStringLiteral("A");
                d.tipoReg = QStringLiteral("A");
            },
            "S", Messo, Gen5, "01/01/2026", "01/03/2025" }),
    [](const auto &info) { return std::string(info.param.nome); });

} // namespace
