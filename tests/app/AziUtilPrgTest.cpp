/*
 * Checks that an scAziUtilPrg built on a help library connects to that library's events and passes
 * on what they bring: the two keys come out through the host's commands, the menu event through
 * the recorded hooks.
 */
#include "app/AziUtilPrg.h"
#include "app/ComandiMenu.h"
#include "support/AgganciRegistrati.h"
#include "support/MenuHostMemoria.h"
#include "support/StatoProgramma.h"

#include <gtest/gtest.h>

using namespace pn;

namespace {

class LibreriaFinta : public AziAiuti
{
public:
    EventiAziAiuti &OggettoCollegamento() override { return eventi; }
    EventiAziAiuti eventi;
};

TEST(AziUtilPrg, GliEventiDellaLibreriaArrivanoAlProgramma)
{
    test::StatoProgramma stato;
    test::AgganciRegistrati agganci;
    test::MenuHostMemoria host;
    scMenuComandiClie link(host);
    LibreriaFinta libreria;
    {
        // The inner scope destroys aiuti while libreria is still alive, so the last check can look
        // at the events after the destructor has run.
        scAziUtilPrg aiuti(libreria);
        EXPECT_EQ(aiuti.ogAziAiuto(), &libreria.eventi);

        // The keys a lookup prepared are what the host reads back before it starts the program.
        libreria.eventi.LanciaKeyPrim(QStringLiteral("CespGes"));
        libreria.eventi.LanciaKeySec(QStringLiteral("CeSp"));
        EXPECT_EQ(host.Comanda(QStringLiteral("keyprgprim")), QVariant(QStringLiteral("CespGes")));
        EXPECT_EQ(host.Comanda(QStringLiteral("keyprgsec")), QVariant(QStringLiteral("CeSp")));

        // Starts at 0, so the -1 can only come from the handler.
        QVariant ritorno = 0;
        libreria.eventi.ClsPrepDecod(
            QStringLiteral("id"), QStringLiteral("Pdc"), QStringLiteral("Conto"), 1, false, false, ritorno);
        EXPECT_EQ(ritorno.toInt(), -1);

        libreria.eventi.ClsMainMenuFrm();
        EXPECT_EQ(agganci.chiamate, QStringList { QStringLiteral("TornaAlMenu") });
    }
    EXPECT_FALSE(libreria.eventi.LanciaKeyPrim) << "ancora iscritto dopo la distruzione";
}

} // namespace
