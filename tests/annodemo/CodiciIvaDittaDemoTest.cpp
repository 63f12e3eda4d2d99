// The demo company's VAT codes as an invoice line reads them: the tax fields open for the codes
// that carry tax, and the tax and its non-deductible share computed from the taxable amount.
// Regression: the codes carried letters for their kind, so that no code carried tax for the
// program and every tax had to be typed into a closed field. On both engines.

#include "iva/CalcoloIva.h"
#include "iva/DecodificheRigaFattura.h"
#include "suite/DittaDemo.h"
#include "support/DatabaseProva.h"

#include <gtest/gtest.h>

namespace pn::test {
namespace {

class CodiciIvaDittaDemo : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        RiempiDittaDemo(nomeDb());
    }
};

TEST_P(CodiciIvaDittaDemo, ImpostaEParteIndetraibileDaCento)
{
    struct Caso
    {
        const char *codice;
        bool conImposta;
        const char *imposta, *indetraibile;
    };
    const Caso casi[] = {
        { "22", true, "22", "0" },
        { "10", true, "10", "0" },
        { "4", true, "4", "0" },
        { "22I", true, "22", "8.8" },
        { "RC22", true, "22", "0" },
        { "E10", false, "0", "0" },
        { "N8", false, "0", "0" },
        { "FC", false, "0", "0" },
    };
    EditorRigaFattura e;
    e.anno = 2026;
    e.numReg = 1;
    e.osSegnoPrinc = QStringLiteral("A");
    e.osTipoCausale = QStringLiteral("A");
    MovimentoIva mov;
    mov.osTipoReg = QStringLiteral("A");
    mov.osTipoCausale = QStringLiteral("A");
    mov.osMoneta = QStringLiteral("Euro");
    for (const Caso &c : casi) {
        ValoriRigaFattura v;
        const EsitoMostraIva esito = MostraIva(ctx, e, QString::fromLatin1(c.codice), true, v);
        EXPECT_TRUE(esito.trovato) << c.codice;
        EXPECT_EQ(esito.impostaAbilitata, c.conImposta) << c.codice;
        CampiRigaIva riga;
        riga.ImportoMon = *Valuta::daTesto(QStringLiteral("100"));
        CalcImposta(ctx, mov, v.codice(), riga, true);
        EXPECT_EQ(riga.ImpostaMon.value_or(Valuta()), *Valuta::daTesto(QString::fromLatin1(c.imposta)))
            << c.codice;
        EXPECT_EQ(
            riga.ImpostaIndetrMon.value_or(Valuta()), *Valuta::daTesto(QString::fromLatin1(c.indetraibile)))
            << c.codice;
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, CodiciIvaDittaDemo, PN_MOTORI_DB);

} // namespace
} // namespace pn::test
