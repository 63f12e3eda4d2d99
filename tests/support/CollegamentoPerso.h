#pragma once

#include "platform/db/ErroriDb.h"
#include "platform/util/ErroreVb.h"

namespace pn::test {

// The error of a statement whose server link was lost, as the connection manager raises it.
inline ErroreVb CollegamentoPerso()
{
    return ErroreVb(errori::ConnessioneOdbcFallita,
        QStringLiteral("La connessione al server del database si è interrotta: l'operazione in corso non è "
                       "stata salvata. Alla prossima operazione il programma si ricollega al server."),
        QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp"));
}

} // namespace pn::test
