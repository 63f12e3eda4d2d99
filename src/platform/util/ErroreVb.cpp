/*
 * Composes the what() text once, at construction, so the pointer returned lives as long as the
 * exception.
 */
#include "platform/util/ErroreVb.h"

namespace pn {

ErroreVb::ErroreVb(int32_t numero, QString descrizione, QString fonte)
    : numero(numero)
    , descrizione(std::move(descrizione))
    , fonte(std::move(fonte))
{
    // The bare name descrizione would be the parameter, already moved from.
    QString testo = QStringLiteral("Errore(%1): %2").arg(numero).arg(this->descrizione);
    if (!this->fonte.isEmpty())
        testo += QStringLiteral(" - ") + this->fonte;
    testo_ = testo.toStdString();
}

} // namespace pn
