// The hand-back of an entry to the header after its lines editor closed: what fails there (the
// header's grid and totals read back while the server link is lost) is told as what happened to
// the entry, never as a save that did not happen.

#include "platform/db/ErroriDb.h"
#include "platform/util/ErroreVb.h"
#include "righe/UscitaDettaglio.h"
#include "support/CollegamentoPerso.h"
#include "support/MessaggiScriptati.h"

#include <gtest/gtest.h>

namespace pn::test {

namespace {

struct CasoRitorno
{
    const char *nome;
    bool salvata;
    ErroreVb errore;
    const char *inizio; // how the message begins
    bool diceNonSalvata;
};

class RitornoDopoChiusuraTest : public ::testing::TestWithParam<CasoRitorno>
{
protected:
    MessaggiScriptati messaggi;
};

} // namespace

TEST_P(RitornoDopoChiusuraTest, IlGuastoDelRitornoSiDiceSecondoLaChiusura)
{
    const CasoRitorno &caso = GetParam();
    bool finito = false;
    RitornoDopoChiusura(caso.salvata, [&] {
        finito = true;
        throw caso.errore;
    });
    EXPECT_TRUE(finito);
    ASSERT_EQ(messaggi.Testi().size(), 1);
    const QString detto = messaggi.Testi().first();
    EXPECT_TRUE(detto.startsWith(QString::fromUtf8(caso.inizio))) << detto.toStdString();
    EXPECT_EQ(detto.contains(QStringLiteral("non è stata salvata")), caso.diceNonSalvata)
        << detto.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Casi, RitornoDopoChiusuraTest,
    ::testing::Values(CasoRitorno { "SalvataCollegamentoPerso", true, CollegamentoPerso(),
                          "La registrazione è stata salvata, ma la finestra non si è potuta aggiornare "
                          "perché la connessione",
                          false },
        CasoRitorno { "SalvataAltroErrore", true, ErroreVb(11, QStringLiteral("Divisione per zero")),
            "La registrazione è stata salvata, ma la finestra non si è potuta aggiornare. (Divisione per "
            "zero)",
            false },
        CasoRitorno { "NonSalvata", false, CollegamentoPerso(), "Errore(3151): La connessione", true }),
    [](const ::testing::TestParamInfo<CasoRitorno> &info) { return std::string(info.param.nome); });

} // namespace pn::test
