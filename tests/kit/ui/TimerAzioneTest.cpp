/*
 * Checks an action that is armed now and runs later from the event loop with an int16_t code. The
 * tests cover a single run after arming twice, a stop before the run, and an exception thrown by
 * the action. Each waits on a condition instead of a fixed time.
 */
#include "kit/ui/TimerAzione.h"
#include "platform/util/ErroreVb.h"
#include "support/GuidaTasti.h"
#include "support/MessaggiScriptati.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

TEST(TimerAzione, AgisceUnaVoltaDopoLEventoConIlSuoCodice)
{
    TimerAzione tim;
    QList<int16_t> codici;
    tim.Azione = [&](int16_t c) { codici << c; };
    tim.Avvia(-10);
    // Nothing runs inside the event that armed it.
    EXPECT_TRUE(codici.isEmpty());
    EXPECT_TRUE(tim.Attivo());
    ASSERT_TRUE(AttendiFinche([&] { return !codici.isEmpty(); }));
    EXPECT_EQ(codici, QList<int16_t> { -10 });
    EXPECT_FALSE(tim.Attivo());
    EXPECT_EQ(tim.Codice(), -10);

    // Armed twice before it runs, it runs once, with the code of the moment it runs.
    tim.Avvia(3);
    tim.ImpostaCodice(4);
    // Arming without a code keeps the 4 just set, which replaces the 3.
    tim.Avvia();
    ASSERT_TRUE(AttendiFinche([&] { return codici.size() == 2; }));
    // One more round of events, so that a surplus third run would show in the list.
    QApplication::processEvents();
    EXPECT_EQ(codici, (QList<int16_t> { -10, 4 }));
}

TEST(TimerAzione, FermatoNonAgisce)
{
    TimerAzione tim;
    int volte = 0;
    tim.Azione = [&](int16_t) { ++volte; };
    // A run that must not happen cannot be waited for, so this second timer, armed after the stop,
    // marks when to look.
    TimerAzione controllo;
    bool fatto = false;
    controllo.Azione = [&](int16_t) { fatto = true; };
    tim.Avvia(1);
    tim.Ferma();
    controllo.Avvia();
    ASSERT_TRUE(AttendiFinche([&] { return fatto; }));
    EXPECT_EQ(volte, 0);
    EXPECT_FALSE(tim.Attivo());
}

TEST(TimerAzione, UnErroreDellAzioneVaNellaFinestraDegliErrori)
{
    MessaggiScriptati messaggi;
    TimerAzione tim;
    tim.Azione
        = [](int16_t) { throw ErroreVb(3022, QStringLiteral("Chiave duplicata"), QStringLiteral("Salva")); };
    tim.Avvia(0);
    ASSERT_TRUE(AttendiFinche([&] { return !messaggi.Messaggi().empty(); }));
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Errore(3022): Chiave duplicata - Salva"));
}

} // namespace
