// The companion check against the program's own companion registrations, on both engines: the
// integration and closing registrations that the program writes for intra-EU purchases (an invoice,
// a credit note, a partly non-deductible code), reverse-charge purchases (whole and mixed) and
// non-EU imports (with an integration and with the closing alone) are found and hold; an
// integration that lost its tax and a closing that went missing are told.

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
    // a non-EU import: "C" on the sales causal's counterpart, "S" closing alone; none: not one
    const char *importazione = nullptr;
};

const AcquistoProva kAcquisti[] = {
    { "Fattura", "FAI", { { "22", "1000", "220", "0" } } },
    { "NotaCredito", "NAI", { { "22", "1000", "220", "0" } } },
    // a partly non-deductible code goes under its replacement code, with all of its tax
    { "FatturaIndetraibile", "FAI", { { "22", "1000", "220", "0" }, { "IND", "500", "110", "44" } } },
    // reverse charge on every code, and on the code marked for it alone
    { "RevCharge", "FAI", { { "22", "1000", "220", "0" }, { "INX", "500", "110", "44" } }, "S" },
    { "RevChargeMisto", "FAI", { { "22", "1000", "220", "0" }, { "INX", "500", "110", "44" } }, "M" },
    // non-EU imports, with an integration registration and with the closing one alone
    { "Importazione", "FAI", { { "22", "1000", "220", "0" }, { "INX", "500", "110", "44" } }, nullptr, "C" },
    { "ImportazioneSoloChiusura", "FAI", { { "22", "1000", "220", "0" } }, nullptr, "S" },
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
        } else if (a.importazione) {
            esegui(QStringLiteral("UPDATE Causali SET IntraCee = 'N', ImportNoCee = 'S' WHERE Causale = '%1'")
                       .arg(QString::fromLatin1(causale)));
            esegui(QStringLiteral(
                "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo) VALUES ('40', '10', '070', '1')"));
            esegui(QString::fromLatin1(a.importazione) == u"C"
                    ? QStringLiteral(
                        "UPDATE Causali SET CoPartGruppo = '40', CoPartMastro = '10', CoPartConto = "
                        "'070' WHERE Causale = 'VIC'")
                    : QStringLiteral("UPDATE Causali SET TipoCausale = 'VS' WHERE Causale = 'VIC'"));
            RipiegaIndetraibile();
            es = CreaImportNoCee(ctx, messaggi, *lock, AziendaCollegate::Acquisto(causale, a.codici));
        } else {
            es = CreaIntraCee(ctx, messaggi, *lock, AziendaCollegate::Acquisto(causale, a.codici));
        }
        integrazione = es.integrazione ? es.numRegIntegrazione : 0;
        chiusura = es.numRegChiusura;
        ASSERT_TRUE((es.integrazione || a.importazione) && es.chiusura)
            << messaggi.Testi().join(u'\n').toStdString();
    }
    void TearDown() override { Chiudi(); }

    int32_t integrazione = 0; // 0: the closing registration alone
    int32_t chiusura = 0;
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
    if (integrazione == 0)
        GTEST_SKIP() << "La registrazione di chiusura è la sola";
    esegui(QStringLiteral("UPDATE MovPnIva SET Imposta = 0 WHERE Anno = 2026 AND NumReg = %1")
               .arg(integrazione));
    const QStringList errori = ControllaCollegate(conn, chiave, 2026);
    ASSERT_EQ(errori.size(), 1) << errori.join(u'\n').toStdString();
    EXPECT_TRUE(errori[0].contains(QStringLiteral("Acquisto 2026/7"))) << errori[0].toStdString();
    EXPECT_TRUE(errori[0].contains(QStringLiteral("integrazione 2026/%1 0,00").arg(integrazione)))
        << errori[0].toStdString();
}

TEST_P(ControlloCollegateVere, ChiusuraMancanteEDenunciata)
{
    esegui(QStringLiteral("DELETE FROM MovPnDett WHERE Anno = 2026 AND NumReg = %1").arg(chiusura));
    esegui(QStringLiteral("DELETE FROM MovPnTes WHERE Anno = 2026 AND NumReg = %1").arg(chiusura));
    const QStringList errori = ControllaCollegate(conn, chiave, 2026);
    ASSERT_EQ(errori.size(), 1) << errori.join(u'\n').toStdString();
    EXPECT_TRUE(errori[0].contains(QStringLiteral("manca la registrazione di chiusura")))
        << errori[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Casi, ControlloCollegateVere,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::Range(0, int(std::size(kAcquisti)))),
    [](const ::testing::TestParamInfo<CasoCollegate> &i) {
        return NomeCaso(std::get<0>(i.param)) + kAcquisti[std::get<1>(i.param)].nome;
    });

} // namespace
