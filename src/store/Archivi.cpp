/*
 * Holds the fixed table of archives and finds an entry by its letter, its lines table or its
 * window name. The searches compare whole names and return a pointer into that table, which
 * callers must not delete.
 */
#include "store/Archivi.h"

namespace pn {

const std::array<DescrittoreArchivio, 3> &Archivi()
{
    // Built on the first call and kept until the program ends, so the pointers handed out by the
    // lookups stay valid.
    static const std::array<DescrittoreArchivio, 3> archivi { {
        { QStringLiteral("N"), QStringLiteral("frmpntest"), QStringLiteral("C"), QStringLiteral("MovPNTes"),
            QStringLiteral("MovPNDett"), QStringLiteral("MovPNDettApp"), QStringLiteral("MovPNIva"),
            QStringLiteral("MovPNIvaApp"), QStringLiteral(".") },
        { QStringLiteral("F"), QStringLiteral("frmpntestfitt"), QStringLiteral("X"),
            QStringLiteral("MovPNTesFitt"), QStringLiteral("MovPNDettFitt"),
            QStringLiteral("MovPNDettFittApp"), QStringLiteral("MovPNIvaFitt"),
            QStringLiteral("MovPNIvaFittApp"), QStringLiteral(" Extracontabile") },
        { QStringLiteral("A"), QStringLiteral("frmpntestfatt"), QStringLiteral("1"),
            QStringLiteral("MovPNTesFatt"), QStringLiteral("MovPNDettFatt"),
            QStringLiteral("MovPNDettFattApp"), QStringLiteral("MovPNIvaFatt"),
            QStringLiteral("MovPNIvaFattApp"), QStringLiteral(" di appoggio") },
    } };
    return archivi;
}

const DescrittoreArchivio *ArchivioDi(const QString &tipoArchivio)
{
    // The letter is not trimmed, unlike in the other two lookups: "n" finds the journal, "N "
    // finds nothing.
    for (const DescrittoreArchivio &a : Archivi())
        if (tipoArchivio.compare(a.tipoArchivio, Qt::CaseInsensitive) == 0)
            return &a;
    return nullptr;
}

const DescrittoreArchivio *ArchivioDelleRighe(const QString &righe)
{
    // " movpndett " finds the journal, while its working twin `MovPNDettApp` matches no entry.
    for (const DescrittoreArchivio &a : Archivi())
        if (righe.trimmed().compare(a.righe, Qt::CaseInsensitive) == 0)
            return &a;
    return nullptr;
}

const DescrittoreArchivio *ArchivioDellaForm(const QString &nomeForm)
{
    const QString nome = nomeForm.trimmed();
    // A blank name is refused before the comparison, so it can match no descriptor.
    for (const DescrittoreArchivio &a : Archivi())
        if (!nome.isEmpty() && nome.compare(a.nomeForm, Qt::CaseInsensitive) == 0)
            return &a;
    return nullptr;
}

} // namespace pn
