#pragma once

#include <QString>
#include <array>

namespace pn {

// One archive of entries: the journal ("N"), the off-books entries ("F") and the staging entries
// ("A"). Windows and engines both read their tables and settings here.
struct DescrittoreArchivio
{
    QString tipoArchivio; // "N", "F", "A"
    QString nomeForm; // the window that manages it: "frmpntest", "frmpntestfitt", "frmpntestfatt"
    QString tipoGestione; // the management type: "C", "X", "1"
    QString testata; // header table
    QString righe; // lines table
    QString righeApp; // working twin of the lines
    QString iva; // VAT-row table
    QString ivaApp; // working twin of the VAT rows
    QString suffissoCaption; // what the window's caption adds after "Gestione Prima Nota"
};

// The three archives, journal first.
const std::array<DescrittoreArchivio, 3> &Archivi();

// The archive of a letter ("N", "F", "A", without regard to case); nullptr for any other.
const DescrittoreArchivio *ArchivioDi(const QString &tipoArchivio);

// The archive whose lines table is `righe` (without regard to case); nullptr for any other.
const DescrittoreArchivio *ArchivioDelleRighe(const QString &righe);

// The archive managed by a window name (trimmed, without regard to case); nullptr for any other.
const DescrittoreArchivio *ArchivioDellaForm(const QString &nomeForm);

} // namespace pn
