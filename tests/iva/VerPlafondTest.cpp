// The plafond warning of a purchase line: the row of the year or of the line's VAT period, the
// available amount less the share not available, the warning exactly above it. On both engines.

#include "iva/VerPlafond.h"
#include "iva/DatiIva.h"

#include "support/DatabaseProva.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"

#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

class Plafond : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        ctx.ggMenuClient = &host;
    }

    void plafond(int anno, int periodo, const char *importo, double percContr, const char *util)
    {
        esegui(QStringLiteral(
            "INSERT INTO Plafond (Anno, DitAttivita, Periodo, Plafond, PercContr, PlafondUtil) "
            "VALUES (%1, 'ATT1', %2, %3, %4, %5)")
                   .arg(anno)
                   .arg(periodo)
                   .arg(V(importo).testoSql())
                   .arg(percContr)
                   .arg(V(util).testoSql()));
    }

    static RigaPlafond Riga(const char *importo)
    {
        RigaPlafond r;
        r.anno = 2026;
        r.osTipoCausale = QStringLiteral("A");
        r.msAggPlafond = QStringLiteral("S");
        r.osDitAttivita = QStringLiteral("ATT1");
        r.osTipoLiqIva = QStringLiteral("T");
        r.dataReg = QStringLiteral("15/05/2026");
        r.dataDoc = QStringLiteral("20/12/2025");
        r.importo = V(importo);
        return r;
    }

    bool supera(const RigaPlafond &r) { return TestoSuperamentoPlafond(ctx, r).has_value(); }

    MenuHostMemoria host;
};

// Available 100.000,00 less 10 %: 90.000,00 used is not beyond it, 90.000,01 is; the message shows
// the stored plafond and amount used, not the available amount.
TEST_P(Plafond, AvvisoEsattamenteOltreIlDisponibile)
{
    plafond(2026, 0, "100000", 10, "89000");
    EXPECT_FALSE(supera(Riga("1000")));
    const std::optional<QString> testo = TestoSuperamentoPlafond(ctx, Riga("1000,01"));
    ASSERT_TRUE(testo);
    EXPECT_EQ(*testo,
        QStringLiteral("Attenzione: superato plafond\r\nMassimo: 100.000,00\r\nGià utilizzato: 89.000,00"));

    MessaggiScriptati msg;
    VerPlafond(ctx, msg, Riga("1000"));
    EXPECT_TRUE(msg.Messaggi().empty());
    VerPlafond(ctx, msg, Riga("1000,01"));
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_EQ(msg.Ultimo().testo(), *testo);
    EXPECT_EQ(msg.Ultimo().pulsanti(), QStringList { QStringLiteral("&Ok") });
    EXPECT_EQ(msg.Ultimo().richiesta.largForm, 80);
    EXPECT_FALSE(msg.Ultimo().richiesta.suona);
}

// Only a purchase causal "A" on a code that counts against the plafond is checked.
TEST_P(Plafond, SoloAcquistiSuCodiciDaPlafond)
{
    plafond(2026, 0, "100", 0, "100");
    EXPECT_TRUE(supera(Riga("1")));
    for (const char *causale : { "AS", "PS", "V" }) {
        RigaPlafond r = Riga("1");
        r.osTipoCausale = QString::fromLatin1(causale);
        EXPECT_FALSE(supera(r)) << causale;
    }
    RigaPlafond r = Riga("1");
    r.msAggPlafond = QStringLiteral("N");
    EXPECT_FALSE(supera(r));
    r.msAggPlafond = QStringLiteral("s");
    r.osTipoCausale = QStringLiteral("a");
    EXPECT_TRUE(supera(r));
}

// A year row with plafond 0 ends the check: the period's row is not read.
TEST_P(Plafond, AnnoConPlafondZeroFermaIlControllo)
{
    plafond(2026, 0, "0", 0, "0");
    plafond(2026, 2, "10", 0, "10");
    EXPECT_FALSE(supera(Riga("1")));
}

struct CasoPeriodo
{
    const char *nome;
    const char *liquidazione;
    const char *plafPeriodoDa;
    int periodo; // the row that is checked
};

// Without a year row the VAT period of the reference date selects the row, always in the entry's
// year: the registration date (15/05/2026) or, with "PlafPeriodoDa" "D", the document date
// (20/12/2025).
TEST_P(Plafond, PeriodoDallaDataDiRiferimento)
{
    const CasoPeriodo casi[] = { { "Trimestrale", "T", "", 2 }, { "Mensile", "M", "R", 5 },
        { "DocumentoMensile", "M", "D", 12 }, { "DocumentoTrimestrale", "T", "d", 4 } };
    for (const CasoPeriodo &c : casi) {
        esegui(QStringLiteral("DELETE FROM Plafond"));
        plafond(2026, c.periodo, "100", 0, "100");
        plafond(2025, 0, "1", 0, "0");
        host.ImpostaPersonal(
            QStringLiteral("PN"), QStringLiteral("PlafPeriodoDa"), QString::fromLatin1(c.plafPeriodoDa));
        RigaPlafond r = Riga("0,01");
        r.osTipoLiqIva = QString::fromLatin1(c.liquidazione);
        EXPECT_TRUE(supera(r)) << c.nome;
        r.importo = Valuta();
        EXPECT_FALSE(supera(r)) << c.nome;
    }
}

// No row for the period, or no date to choose it by: no message.
TEST_P(Plafond, SenzaRigaOSenzaDataNessunAvviso)
{
    plafond(2026, 3, "100", 0, "100");
    EXPECT_FALSE(supera(Riga("1")));
    plafond(2026, 2, "100", 0, "100");
    RigaPlafond r = Riga("1");
    EXPECT_TRUE(supera(r));
    r.dataReg.clear();
    EXPECT_FALSE(supera(r));
}

INSTANTIATE_TEST_SUITE_P(Motori, Plafond, PN_MOTORI_DB);

} // namespace
