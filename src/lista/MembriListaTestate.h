#pragma once

#include <QString>
#include <cstdint>

namespace pn {

// What the header hands to the entry list window before binding it to its component.
struct MembriListaTestate
{
    QString osFileTest;
    QString osFileDett;
    QString osFileIva;
    QString osListaOrdin; // ORDER BY of the list, checked against the header table; empty: the list's own
    QString osKeySec;
    int16_t oiAnno = 0;
};

} // namespace pn
