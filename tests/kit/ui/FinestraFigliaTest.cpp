/*
 * Opens one window from another and checks how control comes back. ApriFinestraFiglia loads and
 * shows the child and disables the opener; when the child unloads, closes, fails to load or is
 * destroyed, the opener is enabled again and its call-back runs. The child's switches select the
 * path, and the opener writes down its own state at the moment of the call-back.
 */
#include "kit/ui/FinestraFiglia.h"
#include "kit/ui/Finestra.h"
#include "platform/util/ErroreVb.h"
#include "support/GuidaTasti.h"
#include "support/MessaggiScriptati.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

using namespace pn;
using namespace pn::test;

namespace {

class Figlia : public Finestra
{
public:
    Figlia()
        : Finestra(QStringLiteral("frmFiglia"))
    { }
    int16_t esitoCaricamento = 1;
    bool rifiutaScarico = false;
    bool sollevaNelCaricamento = false;

protected:
    void Form_Load() override
    {
        // The throw comes before oiLoadOk is set, so a load that raises and a load that reports -1
        // stay separate cases.
        if (sollevaNelCaricamento)
            throw ErroreVb(7, QStringLiteral("Memoria esaurita"));
        oiLoadOk = esitoCaricamento;
    }
    // Setting annulla keeps the window loaded, and Scarica then returns false.
    void Form_Unload(bool &annulla) override { annulla = rifiutaScarico; }
};

class Apritore : public Finestra
{
public:
    Apritore()
        : Finestra(QStringLiteral("frmApritore"))
    { }
    // What the opener found when its Dopo… routine ran.
    QStringList dopo;
    void DopoGestFiglia()
    {
        // Recording the state here, not after the close, proves the order: the opener must be
        // enabled before its routine runs.
        dopo << (isEnabled() ? QStringLiteral("abilitata") : QStringLiteral("disabilitata"));
    }
};

TEST(FinestraFiglia, LApritoreAspettaLaFigliaERiprendeQuandoSiChiude)
{
    Apritore a;
    a.Carica();
    a.show();
    Figlia f;
    ASSERT_TRUE(ApriFinestraFiglia(f, a, [&] { a.DopoGestFiglia(); }));
    EXPECT_TRUE(f.Caricata());
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(a.isEnabled());
    EXPECT_EQ(ApritoreDi(f), &a);
    EXPECT_TRUE(a.dopo.isEmpty());

    // Asking again only brings it forward.
    EXPECT_TRUE(ApriFinestraFiglia(f, a, [&] { a.dopo << QStringLiteral("seconda"); }));

    // An unload it refuses keeps the opener waiting.
    f.rifiutaScarico = true;
    EXPECT_FALSE(f.Scarica());
    EXPECT_FALSE(a.isEnabled());
    EXPECT_TRUE(a.dopo.isEmpty());

    f.rifiutaScarico = false;
    EXPECT_TRUE(f.Scarica());
    // There is one entry only, so the call-back of the second request was dropped and the first
    // one kept.
    EXPECT_EQ(a.dopo, QStringList { QStringLiteral("abilitata") });
    EXPECT_TRUE(a.isEnabled());
    EXPECT_EQ(ApritoreDi(f), nullptr);

    // The same child opens again with a fresh call-back.
    ASSERT_TRUE(ApriFinestraFiglia(f, a, [&] { a.dopo << QStringLiteral("di nuovo"); }));
    f.close();
    EXPECT_EQ(a.dopo, (QStringList { QStringLiteral("abilitata"), QStringLiteral("di nuovo") }));
}

TEST(FinestraFiglia, UnCaricamentoFallitoRestituisceSubitoIlControllo)
{
    Apritore a;
    Figlia f;
    f.esitoCaricamento = -1;
    EXPECT_FALSE(ApriFinestraFiglia(f, a, [&] { a.DopoGestFiglia(); }));
    EXPECT_FALSE(f.Caricata());
    EXPECT_TRUE(a.isEnabled());
    // The call-back runs even though the child never opened, and it has run before
    // ApriFinestraFiglia returns.
    EXPECT_EQ(a.dopo, QStringList { QStringLiteral("abilitata") });
}

TEST(FinestraFiglia, UnCaricamentoCheSollevaRiabilitaLApritore)
{
    Apritore a;
    Figlia f;
    f.sollevaNelCaricamento = true;
    EXPECT_THROW(ApriFinestraFiglia(f, a, [&] { a.DopoGestFiglia(); }), ErroreVb);
    EXPECT_FALSE(f.Caricata());
    EXPECT_TRUE(a.isEnabled());
}

TEST(FinestraFiglia, UnaFigliaDistruttaRestituisceIlControlloDopo)
{
    Apritore a;
    auto f = std::make_unique<Figlia>();
    ASSERT_TRUE(ApriFinestraFiglia(*f, a, [&] { a.DopoGestFiglia(); }));
    f.reset();
    EXPECT_TRUE(a.isEnabled());
    // The opener is enabled as soon as the child is destroyed, but its call-back may come later,
    // so the test waits for it.
    ASSERT_TRUE(AttendiFinche([&] { return !a.dopo.isEmpty(); }));
    EXPECT_EQ(a.dopo, QStringList { QStringLiteral("abilitata") });
}

TEST(FinestraFiglia, UnErroreDelDopoVaNellaFinestraDegliErrori)
{
    MessaggiScriptati messaggi;
    Apritore a;
    Figlia f;
    ApriFinestraFiglia(f, a, [] { throw ErroreVb(91, QStringLiteral("Variabile oggetto non impostata")); });
    // The exception from the call-back does not leave Scarica, which still succeeds; it ends up as
    // one message.
    EXPECT_TRUE(f.Scarica());
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Errore(91): Variabile oggetto non impostata"));
    EXPECT_TRUE(a.isEnabled());
}

} // namespace
