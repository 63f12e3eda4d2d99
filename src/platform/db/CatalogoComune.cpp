// The common database of the suite: coded texts.

#include "platform/db/CatalogoDef.h"

namespace pn::tabelle {

void Comune(std::vector<Tabella> &t)
{
    std::vector<Colonna> c = { C("Codice") };
    for (int i = 1; i <= 5; ++i)
        c.push_back(Colonna { QStringLiteral("Descr%1").arg(i), TX, {} });
    for (int i = 1; i <= 5; ++i)
        c.push_back(Colonna { QStringLiteral("Memo%1").arg(i), TX, {} });
    t.push_back(T("Appoggio", std::move(c), K({ "Codice" })));
}

} // namespace pn::tabelle
