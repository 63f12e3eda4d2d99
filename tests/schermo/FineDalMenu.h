#pragma once

// The menu's "fine" as the running program meets it: the "Chiusura in corso" strip of its main
// form and its own closing of every window behind the command; all as it was once the test ends.

#include "app/AgganciProgramma.h"
#include "app/Chiusura.h"
#include "app/ComandiMenu.h"
#include "app/frmPrincipale.h"
#include "kit/ui/Finestra.h"

#include <QString>
#include <QVariant>

namespace pn::test {

class FineDalMenu
{
public:
    FineDalMenu()
        : agganci_(ggAgganci())
    {
        gfrmPrincipale = &principale;
        ggAgganci().ChiudiForms = [] { return ChiudiForms(); };
        ggAgganci().FinestreCaricate = [] { return static_cast<int>(Finestra::Caricate().size()); };
    }
    ~FineDalMenu()
    {
        ggAgganci() = agganci_;
        principale.timChiudi->stop();
        gfrmPrincipale = nullptr;
    }
    FineDalMenu(const FineDalMenu &) = delete;
    FineDalMenu &operator=(const FineDalMenu &) = delete;

    // The command sent; what the program answers ("No Chiudi" when a window stays).
    QVariant Esegui()
    {
        QVariant risposta;
        EseguiComandoMenu(QString(), QString(), QStringLiteral("fine"), QVariant(), risposta);
        return risposta;
    }

    frmPrincipale principale;

private:
    AgganciProgramma agganci_;
};

} // namespace pn::test
