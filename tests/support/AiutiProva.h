#pragma once

#include "contesto/Contesto.h"
#include "kit/lookup/LibreriaAiuti.h"
#include "platform/db/DbConn.h"

#include <QString>

namespace pn::test {

// The lookup library started on the company connection `chiave` of `conn`, over `contesto` and
// the host `host`, and made the process's, as the program always has it.
inline void AvviaAiuti(
    LibreriaAiuti &aiuti, MenuClient &host, Contesto &contesto, DbConn &conn, const QString &chiave)
{
    QWidget *principale = nullptr;
    MenuClient *h = &host;
    Contesto *c = &contesto;
    aiuti.Inizializza(principale, h, c, conn, chiave, &conn.DatabaseDao(chiave), contesto.glColoreSfondo,
        contesto.glColoreErrore, QStringLiteral("P"), QStringLiteral("dd/mm/yyyy"));
    ggAziAiuti = &aiuti;
}

} // namespace pn::test
