/*
 * Gives access to the company context: it switches the management currency, raises an error when
 * the connection or host is missing, and builds the program's single instance on first use.
 */
#include "contesto/Contesto.h"

#include "platform/db/DbConn.h"
#include "platform/util/ErroreVb.h"

namespace pn {

void Contesto::ImpostaMonetaDitta(const QString &moneta)
{
    gsMonetaDitta = moneta;
    // The test reads gsMonetaDitta, so the code must be stored first.
    monDitta = MonetaDittaELira() ? lire : euro;
}

DbConn &Contesto::Db() const
{
    if (!conn)
        throw ErroreVb(errori::OggettoNonImpostato, QStringLiteral("Nessun database dell'azienda aperto"),
            QStringLiteral("Contesto"));
    return *conn;
}

MenuClient &Contesto::Host() const
{
    if (!ggMenuClient)
        throw ErroreVb(errori::MenuAssente, QStringLiteral("Il menu principale non è in esecuzione"));
    return *ggMenuClient;
}

Contesto ContestoProgramma()
{
    Contesto c;
    c.conn = &ggDbConn();
    return c;
}

Contesto &gContesto()
{
    static Contesto contesto = ContestoProgramma();
    return contesto;
}

// Aliases, not copies: gContesto builds the context on its first call, so it exists before these
// bind to its fields.
QString &gsConnessione = gContesto().gsConnessione;
MenuClient *&ggMenuClient = gContesto().ggMenuClient;
QString &gsLanciaKeyPrim = gContesto().gsLanciaKeyPrim;
QString &gsLanciaKeySec = gContesto().gsLanciaKeySec;
QString &gsDataMinima = gContesto().gsDataMinima;

} // namespace pn
