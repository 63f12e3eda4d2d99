#pragma once

// The first, still empty line of an entry without lines given up from the keyboard, in either lines
// editor shown with the focus in it: the editor stands again on a new line, every field ready for
// it, the cursor in the account, and what the operator then types is the account, whole.

#include "kit/ui/PaginaLinee.h"
#include "support/GuidaTasti.h"

#include <QApplication>
#include <QLineEdit>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace pn::test {

struct CasoPrimaRiga
{
    const char *nome;
    const char *iniziato; // typed into the account before the keys
    std::vector<std::pair<int, Qt::KeyboardModifiers>> tasti;
};

inline const std::vector<CasoPrimaRiga> &CasiPrimaRiga()
{
    static const std::vector<CasoPrimaRiga> casi {
        { "altA", "", { { Qt::Key_A, Qt::AltModifier } } },
        { "esc", "", { { Qt::Key_Escape, Qt::NoModifier } } },
        { "altAConUnContoIniziato", "0102", { { Qt::Key_A, Qt::AltModifier } } },
        { "altAPoiAltN", "", { { Qt::Key_A, Qt::AltModifier }, { Qt::Key_N, Qt::AltModifier } } },
        { "altAConUnContoIniziatoPoiAltN", "0102",
            { { Qt::Key_A, Qt::AltModifier }, { Qt::Key_N, Qt::AltModifier } } },
    };
    return casi;
}

// Every case on an editor that `apri` opens anew on an entry without lines, shown and active;
// `testata` checks what the editor shows of the entry once it is ready again.
template<class Editor>
void ProvaCasiPrimaRiga(const std::function<Editor &()> &apri, const std::function<void(Editor &)> &testata)
{
    for (const CasoPrimaRiga &c : CasiPrimaRiga()) {
        SCOPED_TRACE(c.nome);
        Editor &f = apri();
        const auto pronto = [&f] {
            return f.LinPag().StatoLinPag() == 2 && QApplication::focusWidget() == f.txt(20)
                && f.txt(20)->isEnabled() && f.txt(30)->isEnabled();
        };
        ASSERT_TRUE(AttendiFinche(pronto));
        Digita(QString::fromLatin1(c.iniziato));
        for (const auto &[tasto, modificatori] : c.tasti)
            Premi(tasto, modificatori);
        ASSERT_TRUE(AttendiFinche(pronto)) << "state " << f.LinPag().StatoLinPag();
        testata(f);
        Digita(QStringLiteral("0403001"));
        EXPECT_EQ(f.txt(20)->text(), QStringLiteral("0403001"));
    }
}

} // namespace pn::test
