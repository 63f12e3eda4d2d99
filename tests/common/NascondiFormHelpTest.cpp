/*
 * Checks which open windows are hidden when a help form closes the way for itself, and what value
 * their no-help member holds afterwards. A visible window whose member is 1 is hidden and its
 * member becomes 2; one with 0, one already hidden and one without the member keep their state.
 * The windows come from an argument, from a registered list or, failing that, from the
 * application's top-level windows.
 */
#include "common/NascondiFormHelp.h"

#include <QWidget>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace pn;

namespace {

// A window that declares the member, as the two line editors do.
class EditoreConNoHelp : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qint16 oiNoHelp MEMBER oiNoHelp)

public:
    qint16 oiNoHelp = 0;
};

struct Finestre
{
    std::vector<std::unique_ptr<QWidget>> tutte;

    QWidget *Nuova(std::optional<int16_t> noHelp, bool visibile)
    {
        auto f = std::make_unique<QWidget>();
        // Skipping the call for an empty optional leaves the dynamic property invalid, which
        // differs from a property holding 0.
        if (noHelp)
            f->setProperty(ProprietaNoHelp, QVariant::fromValue<int16_t>(*noHelp));
        if (visibile)
            f->show();
        // The vector owns the windows, which have no parent; the raw pointers handed out stay good
        // until the Finestre object goes.
        tutte.push_back(std::move(f));
        return tutte.back().get();
    }
    QList<QWidget *> Elenco() const
    {
        QList<QWidget *> elenco;
        for (const auto &f : tutte)
            elenco << f.get();
        return elenco;
    }
};

TEST(NascondiFormHelp, NascondeSoloLeFinestreVisibiliCheLoChiedono)
{
    Finestre f;
    QWidget *chiede = f.Nuova(1, true);
    QWidget *nonChiede = f.Nuova(0, true);
    QWidget *nascosta = f.Nuova(1, false);
    QWidget *senzaMembro = f.Nuova(std::nullopt, true);
    QWidget *giaNascostaPerAiuto = f.Nuova(2, true);

    NascondiFormHelp(f.Elenco());

    EXPECT_FALSE(chiede->isVisible());
    EXPECT_EQ(chiede->property(ProprietaNoHelp).toInt(), 2);
    EXPECT_TRUE(nonChiede->isVisible());
    EXPECT_EQ(nonChiede->property(ProprietaNoHelp).toInt(), 0);
    EXPECT_EQ(nascosta->property(ProprietaNoHelp).toInt(), 1);
    EXPECT_TRUE(senzaMembro->isVisible());
    EXPECT_FALSE(senzaMembro->property(ProprietaNoHelp).isValid());
    EXPECT_FALSE(giaNascostaPerAiuto->isVisible());
    EXPECT_EQ(giaNascostaPerAiuto->property(ProprietaNoHelp).toInt(), 2);
}

TEST(NascondiFormHelp, IlMembroDichiaratoDallaFinestraPassaA2)
{
    EditoreConNoHelp editore;
    editore.oiNoHelp = 1;
    editore.show();
    NascondiFormHelp({ &editore });
    EXPECT_FALSE(editore.isVisible());
    EXPECT_EQ(editore.oiNoHelp, 2);
}

TEST(NascondiFormHelp, SenzaArgomentiPercorreLeFinestreCaricate)
{
    Finestre f;
    QWidget *chiede = f.Nuova(1, true);
    QWidget *nonChiede = f.Nuova(0, true);
    ImpostaElencoFinestreCaricate([&] { return f.Elenco(); });
    NascondiFormHelp();
    // The registered lambda refers to the local f, so it has to be removed before f dies. Removing
    // it here also prepares the second half, where no list is registered.
    ImpostaElencoFinestreCaricate({});
    EXPECT_FALSE(chiede->isVisible());
    EXPECT_TRUE(nonChiede->isVisible());

    // Without a registry, the application's top-level windows stand in.
    QWidget *altra = f.Nuova(1, true);
    NascondiFormHelp();
    EXPECT_FALSE(altra->isVisible());
    EXPECT_TRUE(nonChiede->isVisible());
}

} // namespace

#include "NascondiFormHelpTest.moc"
