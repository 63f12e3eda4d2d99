/*
 * Runs one table of cases through PassoCauAutom, the step machine shared by two editors that
 * differ just in the variant passed. Each call takes a step, answers with the proposal to make,
 * and writes back the step reached and the guide row to use. The caller therefore has to keep the
 * step between calls, and a step of -1 means that the machine is off or has finished.
 */
#include "common/PassiCauAutom.h"

#include <gtest/gtest.h>
#include <vector>

namespace pn {
namespace {

struct CasoPasso
{
    const char *nome;
    const VarianteCauAutom *variante;
    DatiCauAutom dati;
    // Step on entry. It can move forward within one call: the case "diversiSoloGuida" enters at 0
    // and leaves at 2, because the two earlier proposals don't apply.
    int16_t passo;
    PropostaCauAutom proposta;
    int16_t passoDopo;
    // Guide row counted from 0, or -1 when the proposal isn't a guide row. With CauAutomDiversi
    // the rows start at step 2, so step 4 gives row 2 and step 5 ends a guide of 3 rows; with
    // CauAutomFattura they start at step 1.
    int posizione;
};

// clang-format off
const std::vector<CasoPasso> Casi {
    { "diversiProprio",              &CauAutomDiversi, { true,  true,  false, 3 }, 0, PropostaCauAutom::Proprio,       0,  -1 },
    { "diversiContropartita",        &CauAutomDiversi, { true,  true,  false, 3 }, 1, PropostaCauAutom::Contropartita, 1,  -1 },
    { "diversiPrimaRigaGuida",       &CauAutomDiversi, { true,  true,  false, 3 }, 2, PropostaCauAutom::Guida,         2,  0 },
    { "diversiTerzaRigaGuida",       &CauAutomDiversi, { true,  true,  false, 3 }, 4, PropostaCauAutom::Guida,         4,  2 },
    { "diversiGuidaFinita",          &CauAutomDiversi, { true,  true,  false, 3 }, 5, PropostaCauAutom::Fine,          -1, -1 },
    { "diversiDareAttendeAvere",     &CauAutomDiversi, { false, true,  true,  3 }, 0, PropostaCauAutom::Nessuna,       0,  -1 },
    { "diversiAvereContropartita",   &CauAutomDiversi, { false, true,  false, 3 }, 0, PropostaCauAutom::Contropartita, 1,  -1 },
    { "diversiSoloGuida",            &CauAutomDiversi, { false, false, true,  2 }, 0, PropostaCauAutom::Guida,         2,  0 },
    { "diversiNienteDiNiente",       &CauAutomDiversi, { false, false, false, 0 }, 0, PropostaCauAutom::Fine,          -1, -1 },
    { "spento",                      &CauAutomDiversi, { true,  true,  false, 3 }, -1, PropostaCauAutom::Nessuna,      -1, -1 },
    { "fatturaContropartita",        &CauAutomFattura, { true,  true,  true,  2 }, 0, PropostaCauAutom::Contropartita, 0,  -1 },
    { "fatturaSenzaContropartita",   &CauAutomFattura, { true,  false, false, 2 }, 0, PropostaCauAutom::Guida,         1,  0 },
    { "fatturaSecondaRigaGuida",     &CauAutomFattura, { false, true,  false, 2 }, 2, PropostaCauAutom::Guida,         2,  1 },
    { "fatturaGuidaFinita",          &CauAutomFattura, { false, true,  false, 2 }, 3, PropostaCauAutom::Fine,          -1, -1 },
};
// clang-format on

TEST(PassiCauAutom, UnaMacchinaPerEntrambiGliEditor)
{
    for (const CasoPasso &c : Casi) {
        SCOPED_TRACE(c.nome);
        int16_t passo = c.passo;
        // 99 is no valid answer, so a call that forgets to write the position fails even where -1
        // is expected.
        int posizione = 99;
        EXPECT_EQ(PassoCauAutom(*c.variante, c.dati, passo, posizione), c.proposta);
        EXPECT_EQ(passo, c.passoDopo);
        EXPECT_EQ(posizione, c.posizione);
    }
}

} // namespace
} // namespace pn
