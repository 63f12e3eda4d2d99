#pragma once

#include <QString>

namespace pn {

// What a window shows of a text that comes from outside (the host's parameters, a message built
// on them): at most `massimo` characters, the rest cut and marked by "…". Laying out a text of
// megabytes in a label or a title would hold the program for minutes.
QString TestoDaMostrare(const QString &testo, qsizetype massimo = 2000);

} // namespace pn
