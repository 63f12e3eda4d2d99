#pragma once

#include <QString>

namespace pn {

// Group (2 characters), master (2) and account (the rest) of a code written with or without "-".
void DividiConto(const QString &psCodice, QString &psGruppo, QString &psMastro, QString &psConto);

} // namespace pn
