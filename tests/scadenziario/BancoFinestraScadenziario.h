#pragma once

// A due-date window `F` over the fixture's database, opened as the line editor opens it: over a
// window of its own, which it calls back (counted in `richiamate`) on every unload.

#include "contesto/Contesto.h"
#include "scadenziario/BancoScadenziario.h"
#include "support/Attesa.h"
#include "support/StatoProgramma.h"

#include <QApplication>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>

namespace pn::test {

template<class F> class BancoFinestraScadenziario : public BancoScadenziario
{
protected:
    bool PreparaFinestra(MotoreProva motore)
    {
        if (!Prepara(motore))
            return false;
        stato = std::make_unique<StatoProgramma>();
        gContesto() = ctx;
        return true;
    }
    void ChiudiFinestra()
    {
        f.reset();
        apritore.reset();
        stato.reset();
        Chiudi();
    }

    // The window with the members `membri` gives it, then those of the test, opened on `tabella`.
    F &apriFinestra(const QString &tabella, const std::function<void(F &)> &membri,
        const std::function<void(F &)> &imposta)
    {
        apritore = std::make_unique<QWidget>();
        f = std::make_unique<F>(ctx);
        membri(*f);
        f->ofrmTest = apritore.get();
        f->DopoGestScadenziario = [this] { ++richiamate; };
        if (imposta)
            imposta(*f);
        f->TabellaStd(tabella, QString(), 1, true, false);
        return *f;
    }

    // Lets the window's deferred action run (its timer fires after its interval, however fast
    // the loop turns), and then what that posted.
    void lasciaScattare()
    {
        EXPECT_TRUE(AttendiAzioniDifferite(*f));
        QApplication::processEvents();
    }

    std::unique_ptr<StatoProgramma> stato;
    std::unique_ptr<QWidget> apritore;
    std::unique_ptr<F> f;
    int richiamate = 0;
};

inline MotoreProva MotoreDelCaso(MotoreProva motore)
{
    return motore;
}
template<class Caso> MotoreProva MotoreDelCaso(const std::tuple<MotoreProva, Caso> &caso)
{
    return std::get<0>(caso);
}

// The window tests of fixture `B`, on the engine of the parameter: the engine alone, or the
// engine and a case.
template<class B, class Parametro = MotoreProva>
class FinestraScadenziarioSuMotore : public B, public ::testing::TestWithParam<Parametro>
{
protected:
    void SetUp() override
    {
        if (!B::PreparaFinestra(MotoreDelCaso(this->GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    void TearDown() override { B::ChiudiFinestra(); }
};

} // namespace pn::test
