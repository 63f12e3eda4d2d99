// The colour of a field holding a VAT register code.

#include "common/ColoraRegIva.h"
#include "contesto/Contesto.h"
#include "kit/lookup/ControlliAiuto.h"
#include "support/MenuHostMemoria.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// One register list and one typed text. errore tells whether the field must end up in the error
// colour.
struct CasoColore
{
    const char *nome;
    const char *elenco;
    const char *testo;
    bool errore;
};

class ColoraRegIva : public ::testing::TestWithParam<CasoColore>
{
protected:
    // The context holds a plain pointer to host. Members are destroyed in reverse order, so host,
    // declared first, outlives ctx.
    ColoraRegIva() { ctx.ggMenuClient = &host; }

    MenuHostMemoria host;
    Contesto ctx;
};

TEST_P(ColoraRegIva, SfondoDelCampo)
{
    const CasoColore &c = GetParam();
    using Colora = void (*)(const Contesto &, QLineEdit *);
    // Pairs each routine with the parameter it reads, so that one case runs against sales,
    // purchases and receipts alike.
    const std::pair<const char *, Colora> famiglia[] = {
        { "Ditta.EleRegIvaVen", &ColoraRegIvaVen },
        { "Ditta.EleRegIvaAcq", &ColoraRegIvaAcq },
        { "Ditta.EleRegIvaCorr", &ColoraRegIvaCorr },
    };
    for (const auto &[parametro, colora] : famiglia) {
        SCOPED_TRACE(parametro);
        // Only the list of the routine's own kind counts.
        for (const char *p : { "Ditta.EleRegIvaVen", "Ditta.EleRegIvaAcq", "Ditta.EleRegIvaCorr" })
            host.ImpostaParametro(QString::fromLatin1(p), QStringLiteral("XYZ"));
        // Written after the loop, which also put XYZ in this parameter. A routine reading another
        // kind's list would not find "b" in XYZ and would colour a valid code as an error.
        host.ImpostaParametro(QString::fromLatin1(parametro), QString::fromLatin1(c.elenco));
        QLineEdit campo;
        campo.setText(QString::fromLatin1(c.testo));
        // Starts from the opposite colour, so a routine that leaves the background alone fails in
        // both directions.
        ImpostaSfondo(&campo, c.errore ? ctx.glColoreSfondo : ctx.glColoreErrore);
        colora(ctx, &campo);
        EXPECT_EQ(SfondoDi(&campo), c.errore ? ctx.glColoreErrore : ctx.glColoreSfondo);
        EXPECT_EQ(campo.property("errore").toBool(), c.errore);
        // The field keeps its text as typed.
        EXPECT_EQ(campo.text(), QString::fromLatin1(c.testo));
    }
}

// The text is compared trimmed and in any case: "b" and " a " are found in ABC. A match must be a
// single code, so "AB" fails although ABC contains it, and so does the comma that separates a
// list. An empty field is no error, even with an empty list.
const CasoColore Casi[] = {
    { "CodiceNellElenco", "ABC", "b", false },
    { "CodiceConSpazi", "ABC", " a ", false },
    { "CampoVuoto", "ABC", "", false },
    { "CodiceFuoriElenco", "ABC", "D", true },
    { "DueCaratteri", "ABC", "AB", true },
    { "VirgolaDellElenco", "A,B", ",", true },
    { "ElencoVuotoCampoPieno", "", "A", true },
    { "ElencoVuotoCampoVuoto", "", "", false },
};

INSTANTIATE_TEST_SUITE_P(
    Casi, ColoraRegIva, ::testing::ValuesIn(Casi), [](const auto &info) { return info.param.nome; });

} // namespace
