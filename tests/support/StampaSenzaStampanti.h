#pragma once

#include "app/frmPrincipale.h"
#include "kit/stampa/BackendStampantiQt.h"
#include "kit/stampa/StampantiScriptate.h"

namespace pn::test {

// A print from the program on a system with no printer: the scripted back-end with none
// installed, and the main window, whose timer checks whether the program can close, made the
// program's. Both are put back when it goes.
struct StampaSenzaStampanti
{
    StampaSenzaStampanti()
        : prima(InstallaBackendStampanti(&nessuna))
    {
        gfrmPrincipale = &principale;
    }
    ~StampaSenzaStampanti()
    {
        gfrmPrincipale = nullptr;
        InstallaBackendStampanti(prima);
    }
    StampaSenzaStampanti(const StampaSenzaStampanti &) = delete;
    StampaSenzaStampanti &operator=(const StampaSenzaStampanti &) = delete;

    StampantiScriptate nessuna;
    BackendStampanti *prima;
    frmPrincipale principale;
};

} // namespace pn::test
