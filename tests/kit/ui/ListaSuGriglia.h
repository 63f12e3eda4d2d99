#pragma once

#include "contesto/SinkMessaggi.h"
#include "kit/ui/ComandiLista.h"
#include "platform/db/DbConn.h"

#include <QLineEdit>
#include <QString>
#include <QTableView>

namespace pn::test {

// The list-command component of `finestra` over MovPnTes on the test's database, as a list window
// wires it: its grid, its row counter, the key (Anno, NumReg).
struct ListaSuGriglia
{
    ListaSuGriglia(SinkMessaggi &msg, FinestraLista &finestra, DbConn &conn, const QString &chiave)
        : lista(msg)
    {
        lista.CollegaForm(finestra);
        lista.ImpostaTabella(QStringLiteral("MovPnTes"));
        lista.ImpostaDatabase(conn, chiave);
        lista.ImpostaGriglia(&griglia);
        lista.ImpostaContatore(&contatore);
        lista.ImpostaColonnaChiave({ QStringLiteral("Anno"), QStringLiteral("NumReg") });
    }

    ComandiLista lista;
    QTableView griglia;
    QLineEdit contatore;
};

} // namespace pn::test
