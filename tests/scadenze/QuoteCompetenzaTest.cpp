// Accrual shares of a line: the period counted in days or calendar months, the shares of the
// years before and after the fiscal year rounded, the fiscal year taking the rest; the fiscal
// year of another year than the current one.

#include "scadenze/QuoteCompetenza.h"

#include "contesto/Contesto.h"
#include "platform/util/ErroreVb.h"
#include "support/MenuHostMemoria.h"

#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

struct CasoQuote
{
    const char *nome;
    const char *tipo;
    QDate da, a;
    const char *importo;
    const char *precedenti; // nullptr: no share
    const char *corrente;
    const char *successivi;
};

std::optional<Valuta> v(const char *t)
{
    if (!t)
        return std::nullopt;
    return Valuta::daTesto(QString::fromLatin1(t));
}

class Quote : public ::testing::TestWithParam<CasoQuote>
{
};

const Esercizio Anno2024 { QDate(2024, 1, 1), QDate(2024, 12, 31) };


TEST_P(Quote, ImportoRipartitoSugliAnni)
{
    const CasoQuote &c = GetParam();
    const QuoteCompetenza q
        = CalcolaQuote(QString::fromLatin1(c.tipo), c.da, c.a, *v(c.importo), Anno2024, 2);
    EXPECT_EQ(q.precedenti, v(c.precedenti));
    EXPECT_EQ(q.corrente, *v(c.corrente));
    EXPECT_EQ(q.successivi, v(c.successivi));
}

INSTANTIATE_TEST_SUITE_P(Casi, Quote,
    ::testing::Values(
        CasoQuote { "mensileMetaPrima", "M", { 2023, 7, 1 }, { 2024, 6, 30 }, "120", "60", "60", nullptr },
        CasoQuote { "giornaliera", "G", { 2023, 12, 1 }, { 2024, 11, 30 }, "366", "31", "335", nullptr },
        // 15/11/2023 to 14/11/2024 touches 13 months: 2 before the year.
        CasoQuote { "tredici Mesi", "M", { 2023, 11, 15 }, { 2024, 11, 14 }, "130", "20", "110", nullptr },
        CasoQuote { "entrambiICapi", "M", { 2023, 12, 1 }, { 2025, 1, 31 }, "140", "10", "120", "10" },
        CasoQuote { "restoAllAnno", "M", { 2023, 12, 1 }, { 2024, 2, 29 }, "100", "33,33", "66,67", nullptr },
        CasoQuote { "tuttoPrima", "M", { 2023, 1, 1 }, { 2023, 6, 30 }, "50", "50", "0", nullptr },
        CasoQuote { "tuttoDopo", "G", { 2025, 1, 1 }, { 2025, 1, 10 }, "50", nullptr, "0", "50" },
        CasoQuote { "dentroLAnno", "G", { 2024, 3, 1 }, { 2024, 3, 31 }, "50", nullptr, "50", nullptr }),
    [](const auto &info) { return QString::fromLatin1(info.param.nome).remove(u' ').toStdString(); });

class EsercizioQuote : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ctx.ggMenuClient = &host;
        host.ImpostaParametro(QStringLiteral("CoGe.AnnoCorr"), QStringLiteral("2024"));
        host.ImpostaParametro(QStringLiteral("CoGe.DataInizCont"), QStringLiteral("01/07/2024"));
        host.ImpostaParametro(QStringLiteral("CoGe.DataFineCont"), QStringLiteral("30/06/2025"));
    }
    MenuHostMemoria host;
    Contesto ctx;
};

TEST_F(EsercizioQuote, AnnoCorrenteDaiParametri)
{
    const Esercizio e = EsercizioDellAnno(ctx, 2024);
    EXPECT_EQ(e.inizio, QDate(2024, 7, 1));
    EXPECT_EQ(e.fine, QDate(2025, 6, 30));
}

// A fiscal year from July to June of another year keeps its end after its start.
TEST_F(EsercizioQuote, EsercizioNonSolareDiUnAltroAnno)
{
    const Esercizio e = EsercizioDellAnno(ctx, 2023);
    EXPECT_EQ(e.inizio, QDate(2023, 7, 1));
    EXPECT_EQ(e.fine, QDate(2024, 6, 30));
    // 12 months from 01/01/2024: 6 in the fiscal year 2023, 6 after it.
    const QuoteCompetenza q = CalcolaQuote(
        QStringLiteral("M"), QDate(2024, 1, 1), QDate(2024, 12, 31), Valuta::daDouble(120), e, 2);
    EXPECT_FALSE(q.precedenti);
    EXPECT_EQ(q.corrente, Valuta::daDouble(60));
    EXPECT_EQ(q.successivi, Valuta::daDouble(60));
}

TEST_F(EsercizioQuote, FineFebbraioBisestileSpostata)
{
    host.ImpostaParametro(QStringLiteral("CoGe.DataInizCont"), QStringLiteral("01/03/2023"));
    host.ImpostaParametro(QStringLiteral("CoGe.DataFineCont"), QStringLiteral("29/02/2024"));
    const Esercizio e = EsercizioDellAnno(ctx, 2023);
    EXPECT_EQ(e.inizio, QDate(2022, 3, 1));
    EXPECT_EQ(e.fine, QDate(2023, 2, 28));
}

TEST_F(EsercizioQuote, ParametroMancanteRifiutato)
{
    host.ImpostaParametro(QStringLiteral("CoGe.DataFineCont"), QString());
    EXPECT_THROW(EsercizioDellAnno(ctx, 2024), ErroreVb);
}

} // namespace
