/*
 * Resolves a table and column name to the catalogue's own column entry, raising an error for an
 * unknown name or a missing control, then limits what a text column's control accepts.
 */
#include "kit/ui/ColonnaControllo.h"

#include "kit/ui/TestoControllo.h"
#include "platform/db/Catalogo.h"
#include "platform/db/ErroriDb.h"
#include "platform/util/ErroreVb.h"

#include <cmath>

namespace pn {

const Colonna &ColonnaDelControllo(const QString &tabella, const QString &colonna, QWidget *controllo,
    double lunghezza, const QString &senzaTabella, const QString &fonte)
{
    const Tabella *t = catalogo().tabella(tabella);
    if (!t)
        throw ErroreVb(errori::ElementoNonTrovato, senzaTabella, fonte);
    const Colonna *col = t->colonna(colonna);
    if (!col)
        throw ErroreVb(errori::ElementoNonTrovato,
            QStringLiteral("La colonna %1 non è nella tabella %2.").arg(colonna, tabella), fonte);
    if (!controllo)
        throw ErroreVb(
            errori::ArgomentoNonValido, QStringLiteral("Campo %1 senza controllo.").arg(colonna), fonte);
    // A length of 0 or less sets no limit here; 20.7 limits the control to 20 characters.
    if (col->tipo == TipoCampo::Testo && lunghezza > 0)
        ImpostaLunghezzaControllo(controllo, static_cast<int>(std::floor(std::abs(lunghezza))));
    return *col;
}

} // namespace pn
