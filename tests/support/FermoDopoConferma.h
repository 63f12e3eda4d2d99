#pragma once

// A lines editor that lets a test act (stop the server, cut the link) just after a new line's unit
// of work committed, as the editor is handed the save's end: before anything shows the line.

#include "kit/ui/PaginaLinee.h"

#include <QVariant>
#include <functional>
#include <utility>

namespace pn::test {

template<typename Editore> class FermoDopoConferma : public Editore
{
public:
    using Editore::Editore;
    QVariant PersLPaDop(OpLinee piOper, QVariant &pvRit, QVariantList &pvArray) override
    {
        if (piOper == OpLinee::SalvaRiga && pvRit.toString().isEmpty() && dopoConferma)
            std::exchange(dopoConferma, {})();
        return Editore::PersLPaDop(piOper, pvRit, pvArray);
    }
    // Run once, at the next line saved.
    std::function<void()> dopoConferma;
};

} // namespace pn::test
