/*
 * Checks the order in which Tab moves through the line editor's fields, and which field gets the
 * focus first. The window's own order is recorded once, then each case reopens the editor with its
 * settings and compares three moments: the stored line, the new line after "Nuovo" (state 2) and
 * the line after "Annulla" (state 1). Only the middle one may differ from the recorded order.
 */
#include "BancoRighe.h"

#include "kit/ui/OrdineTab.h"
#include "kit/ui/TimerAzione.h"
#include "support/Attesa.h"

namespace pn::test {

struct CasoOrdine
{
    const char *nome;
    const char *perCampo; // the setting by field number
    std::vector<int> perTab; // fields whose initial tab index makes the setting by tab index
    const char *aggiuntaTab; // further text of that setting
    std::vector<int> primi; // the fields visited first while a new line is typed
};

class OrdineInsDettDiv : public ProvaDettDiv
{
protected:
    // The line fields the Tab key visits, in order.
    std::vector<int> visita()
    {
        std::vector<int> r;
        for (QWidget *w : ControlliInOrdineTab(f.get())) {
            // A negative index marks a widget that is not one of the txt fields, so buttons and
            // the like drop out of the list.
            const int i = f->txt.IndiceDi(w);
            if (i >= 0 && PuoRicevereFuoco(w))
                r.push_back(i);
        }
        return r;
    }
};

TEST_P(OrdineInsDettDiv, OrdineDiVisitaDurantelInserimentoEDopo)
{
    riga(1, Banca, "D", "10");
    apri();
    const std::vector<int> iniziale = visita();
    ASSERT_GE(iniziale.size(), 8u);
    // Read from the first window, since each case destroys it; the cases can then name fields by
    // number and still build the setting from tab indexes.
    std::map<int, int> tab;
    for (int i : { 20, 30, 140 })
        tab[i] = TabIndex(f->txt(i));

    const std::vector<CasoOrdine> casi {
        { "nessuno", "", {}, "", {} },
        { "perCampo", "140,20,30", {}, "", { 140, 20, 30 } },
        { "perTabIndex", "", { 140, 30 }, "", { 140, 30 } },
        { "perCampoVinceSulTab", "30,140", { 20 }, "", { 30, 140 } },
        // An item naming no field used to keep the editor from opening.
        { "vociSenzaCampo", "140,999,,x,0,20", {}, "", { 140, 20 } },
        { "tabSenzaCampo", "", { 30 }, ",9999", { 30 } },
        { "ripetuto", "30,140,30", {}, "", { 30, 140 } },
    };
    for (const CasoOrdine &c : casi) {
        SCOPED_TRACE(c.nome);
        f.reset();
        QStringList perTab;
        for (int i : c.perTab)
            perTab << QString::number(tab.at(i));
        apri([&](frmPNDettDiv &d) {
            d.osDettOrdIns = QString::fromLatin1(c.perCampo);
            d.osDettOrdInsTab = perTab.join(u',') + QString::fromLatin1(c.aggiuntaTab);
        });
        ASSERT_TRUE(f->Caricata());
        f->show();
        EXPECT_EQ(visita(), iniziale) << "a stored line keeps the window's order";
        f->Comando(QStringLiteral("Nuovo"));
        ASSERT_EQ(f->LinPag().StatoLinPag(), 2);
        std::vector<int> attesa = c.primi;
        // A single valid field is expected to leave the order alone and take only the starting
        // focus: "tabSenzaCampo" keeps the initial order but starts on 30.
        if (attesa.size() < 2) {
            attesa = iniziale;
        } else {
            // The unnamed fields follow in their initial order, so { 30, 140 } comes first and 20
            // falls in among the rest.
            for (int i : iniziale)
                if (std::find(c.primi.begin(), c.primi.end(), i) == c.primi.end())
                    attesa.push_back(i);
        }
        EXPECT_EQ(visita(), attesa);
        if (!c.primi.empty()) {
            EXPECT_EQ(f->focusWidget(), f->txt(c.primi.front()));
        }
        f->Comando(QStringLiteral("Annulla"));
        ASSERT_EQ(f->LinPag().StatoLinPag(), 1);
        EXPECT_EQ(visita(), iniziale);
    }
}

// GoogleTest also applies this to the suite's TEST_P defined further down.
INSTANTIATE_TEST_SUITE_P(Motori, OrdineInsDettDiv, PN_MOTORI_DB);

} // namespace pn::test

namespace pn::test {

TEST_P(OrdineInsDettDiv, IlPrimoFuocoArrivaDopoIlCaricamento)
{
    riga(1, Banca, "D", "10");
    apri();
    f->show();
    // Must be checked before events are processed, because waiting for the deferred actions lets
    // the timer run out.
    ASSERT_TRUE(f->timLinPag->Attivo()) << "the first focus waits for the window to show";
    EXPECT_TRUE(AttendiAzioniDifferite(*f));
    EXPECT_EQ(f->focusWidget(), f->txt(20));
    EXPECT_EQ(f->miTimAzione, 0);
}

} // namespace pn::test
