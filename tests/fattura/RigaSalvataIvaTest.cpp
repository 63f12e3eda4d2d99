// A stored working line of the invoice as the VAT summary takes it in or out: found by its display
// number or its permanent one, with its code's values and its account's ventilation; a code
// missing from the VAT table reads as no code, as the summary's rebuild leaves it out.

#include "BancoFattura.h"

#include "iva/RigaSalvataIva.h"

namespace pn::test {

class RigaSalvata : public ProvaDettFat
{
protected:
    MovimentoIva movimento()
    {
        MovimentoIva m;
        m.anno = 2026;
        m.numReg = 7;
        return m;
    }
};

TEST_P(RigaSalvata, LettaPerNumeroOPerIdentita)
{
    fattura();
    esegui(QStringLiteral("UPDATE PianoConti SET Ventilazione = 'S' WHERE Gruppo = '08'"));
    esegui(QStringLiteral("UPDATE MovPnDettApp SET RigLiv = 12, Forzatura = 'S' WHERE RigReg = 2"));
    const auto perNumero = LeggiRigaSalvataIva(ctx, movimento(), ChiaveRigaSalvata::RigReg, 2);
    const auto perIdentita = LeggiRigaSalvataIva(ctx, movimento(), ChiaveRigaSalvata::RigLiv, 12);
    for (const auto &r : { perNumero, perIdentita }) {
        ASSERT_TRUE(r);
        EXPECT_EQ(r->rigLiv, 12);
        EXPECT_EQ(r->riga.Iva, QStringLiteral("22"));
        EXPECT_EQ(r->riga.ImportoMon, Valuta::daDouble(1110));
        EXPECT_EQ(r->riga.ImpostaMon, Valuta::daDouble(220));
        EXPECT_EQ(r->riga.Forzatura, QStringLiteral("S"));
        EXPECT_EQ(r->riga.Ventilazione, QStringLiteral("S"));
        EXPECT_DOUBLE_EQ(r->riga.codice.mdAliquota, 22);
        EXPECT_DOUBLE_EQ(r->riga.codice.mdPercNonDetr, 50);
        EXPECT_EQ(r->riga.codice.msTipoIva, QStringLiteral("1"));
    }
    EXPECT_FALSE(LeggiRigaSalvataIva(ctx, movimento(), ChiaveRigaSalvata::RigLiv, 2))
        << "no line is 2 any more";
}

TEST_P(RigaSalvata, CodiceSconosciutoEContoMancante)
{
    fattura();
    esegui(QStringLiteral("UPDATE MovPnDettApp SET Iva = 'XX' WHERE RigReg = 3"));
    const auto r = LeggiRigaSalvataIva(ctx, movimento(), ChiaveRigaSalvata::RigReg, 3);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->riga.Iva, QString()) << "a code the VAT table lacks reads as none";
    EXPECT_EQ(r->riga.Ventilazione, QString()) << "an account missing from the chart";
    EXPECT_EQ(r->riga.ImportoMon, Valuta::daDouble(200));
}

INSTANTIATE_TEST_SUITE_P(Motori, RigaSalvata, PN_MOTORI_DB);

} // namespace pn::test
