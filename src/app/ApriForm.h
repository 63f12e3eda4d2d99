#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace pn {

class Finestra;
class frmPNTest;

// Opens the window named `nome` ("frmpntest", "frmpntestfitt", "frmpntestfatt", trimmed, any
// case): each name has its own journal window, configured with its archive before it loads. A
// name the program does not know shows "La form richiesta e' inesistente" and asks to close.
void ApriForm(const QString &psNomeForm, int16_t piStatoFin, const QString &psKeySec,
    const QString &psChiLancia, const QString &psKeySecLancia, const QString &psParamLancia);

// Brings the window forward when it is loaded (handing it the launcher's keys when there is a
// launcher), otherwise loads and shows it. True when it is open and in front.
bool ApriFormClient(Finestra &finestra, const QString &psNome, int16_t pbStato, const QString &psKeySec,
    const QString &psChiLancia, const QString &psKeySecLancia, const QString &psParamLancia, bool pbMostra,
    const std::optional<QString> &pvCaption = std::nullopt);

// Whether a loaded window has that name (without regard to case).
bool FormCaricata(const QString &psNome);
// The position, in load order from 0, of the first loaded window with that name and, when
// given, a caption containing `pvCaption` (both without regard to case); -1 when none.
int IndiceForm(const QString &psNome, const std::optional<QString> &pvCaption = std::nullopt);

// The journal window of an archive ("N", "F", "A") when it has been created; nullptr otherwise.
frmPNTest *FinestraArchivio(const QString &archivio);
// Drops the three windows (for the tests, which start the program many times in one process).
void RilasciaFinestreArchivio();

} // namespace pn
