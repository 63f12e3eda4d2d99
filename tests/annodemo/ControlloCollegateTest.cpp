// The companion check against the program's own companion registrations, on both engines: the
// intra-EU integration and closing registrations that the program writes for a purchase (an
// invoice and a credit note) are found and hold; an integration that lost tax is told.

#include "annodemo/ControlloLibri.h"
#include "autom/CreaCollegate.h"
#include "autom/ProvaCollegate.h"

#include <gtest/gtest.h>
#include <tuple>
#include <vector>

using namespace pn;
using namespace pn::test;

namespace {

struct AcquistoProva
{
    const char *nome;
    const char *causale;
    std::vector<AziendaCollegate::CodiceAcquisto> codici;
    const char *revCharge = nullptr; // the causal's reverse charge; none: intra-EU
};

const AcquistoProva kAcquisti[] = {
    { "Fattura", "FAI", { { "22", "1000", "220", "0" } } },
    { "NotaCredito", "NAI", { { "22", "1000", "220", "0" } } },
    // a partly non-deductible code goes under its replacement code, with all of its tax
    { "FatturaIndetraibile", "FAI", { { "22", "1000", "220", "0" }, { "IND", "500", "110", "44" } } },
    // reverse charge on every code, and on the code marked for it alone
    { "RevCharge", "FAI", { { "22", "1000", "220", "0" }, { "INX", "500", "110", "44" } }, "S" },
    { "RevChargeMisto", "FAI", { { "22", "1000", "220", "0" }, { "INX", "500", "110", "44" } }, "M" },
};

using CasoCollegate = std::tuple<MotoreProva, int>; // engine, purchase

class ControlloCollegateVere : public ::testing::TestWithParam<CasoCollegate>, public AziendaCollegate
{
protected:
    void SetUp() override
    {
        if (!Apri(std::get<0>(GetParam())))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        const AcquistoProva &a = kAcquisti[std::get<1>(GetParam())];
        const char *causale = a.causale;
        ScriviAcquisto(causale, a.codici);
        EsitoCollegate es;
        if (a.revCharge) {
            const QString rev = QString::fromLatin1(a.revCharge);
            esegui(QStringLiteral("UPDATE Causali SET IntraCee = 'N', RevCharge = '%1' WHERE Causale = '%2'")
                       .arg(rev, QString::fromLatin1(causale)));
            esegui(QStringLiteral("UPDATE TabIva SET RevCharge = 'S' WHERE Iva = '22'"));
            RipiegaIndetraibile();
            AcquistoCollegate acq = AziendaCollegate::Acquisto(causale, a.codici);
            acq.revCharge = rev;
            MarcheRevCharge(acq);
            es = CreaRevCharge(ctx, messaggi, *lock, acq);
        } else {
            es = CreaIntraCee(ctx, messaggi, *lock, AziendaCollegate::Acquisto(causale, a.codici));
        }
        ASSERT_TRUE(es.integrazione && es.chiusura) << messaggi.Testi().join(u'\n').toStdString();
        // A credit note's VAT rows are kept negated, as the invoice editor writes them.
        if (QString::fromLatin1(causale) == u"NAI")
            esegui(QStringLiteral(
                "UPDATE MovPnIva SET Imponibile = -Imponibile, Imposta = -Imposta, ImponibileMon = "
                "-ImponibileMon, ImpostaMon = -ImpostaMon WHERE Anno = 2026 AND NumReg = 7"));
    }
    void TearDown() override { Chiudi(); }
};

TEST_P(ControlloCollegateVere, LeRegistrazioniDelProgrammaTengono)
{
    const QStringList errori = ControllaCollegate(conn, chiave, 2026);
    EXPECT_TRUE(errori.isEmpty()) << errori.join(u'\n').toStdString();
    // The purchase stands here without its VAT-account line: only the companions must balance.
    for (const QString &riga : ControllaQuadratura(conn, chiave, 2026))
        EXPECT_TRUE(riga.startsWith(QStringLiteral("Registrazione 2026/7 "))) << riga.toStdString();
}

TEST_P(ControlloCollegateVere, IntegrazioneSenzaImpostaEDenunciata)
{
    esegui(QStringLiteral("UPDATE MovPnIva SET Imposta = 0 WHERE Anno = 2026 AND NumReg = 8"));
    const QStringList errori = ControllaCollegate(conn, chiave, 2026);
    ASSERT_EQ(errori.size(), 1) << errori.join(u'\n').toStdString();
    EXPECT_TRUE(errori[0].contains(QStringLiteral("Acquisto 2026/7"))) << errori[0].toStdString();
    EXPECT_TRUE(errori[0].contains(QStringLiteral("integrazione 2026/8 0,00"))) << errori[0].toStdString();
}

TEST_P(ControlloCollegateVere, ChiusuraMancanteEDenunciata)
{
    esegui(QStringLiteral("DELETE FROM MovPnDett WHERE Anno = 2026 AND NumReg = 9"));
    esegui(QStringLiteral("DELETE FROM MovPnTes WHERE Anno = 2026 AND NumReg = 9"));
    const QStringList errori = ControllaCollegate(conn, chiave, 2026);
    ASSERT_EQ(errori.size(), 1) << errori.join(u'\n').toStdString();
    EXPECT_TRUE(errori[0].contains(QStringLiteral("manca la registrazione di chiusura")))
        << errori[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Casi, ControlloCollegateVere,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::Values(0, 1, 2, 3, 4)),
    [](const ::testing::TestParamInfo<CasoCollegate> &i) {
        return NomeCaso(std::get<0>(i.param)) + kAcquisti[std::get<1>(i.param)].nome;
    });

} // namespace
