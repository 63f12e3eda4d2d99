#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace pn {

// What the host link needs of the parts of the program that own windows, closing and the lookup
// window. Each part fills its hooks when it is built in; until then a hook does the harmless thing
// (no windows loaded, nothing to open, nothing to close).
struct AgganciProgramma
{
    // Closes every window and ends the program at once; true when it got through.
    std::function<bool()> ChiudiForms;
    // How many windows are loaded, the hidden main window included.
    std::function<int()> FinestreCaricate;
    // Whether a loaded window has that name (without regard to case).
    std::function<bool(const QString &nome)> FormCaricata;
    // Opens or brings forward a window by name, handing it the launch keys.
    std::function<void(const QString &nome, int16_t statoFin, const QString &keySec, const QString &chiLancia,
        const QString &keySecLancia, const QString &paramLancia)>
        ApriForm;
    // Calls PassaA on every loaded window.
    std::function<void()> PassaATutte;
    // When the lookup window is visible, runs its "Aggiorna".
    std::function<void()> AggiornaAiutoSeVisibile;
    // Gives the focus to the active window.
    std::function<void()> FuocoFinestraAttiva;
    // Gives control back to the menu.
    std::function<void()> TornaAlMenu;
    // Releases the database objects and, when asked, the host link, ignoring errors.
    std::function<void(bool rilascia)> TerminaConnessioni;
    // Unloads the connection splash when it is loaded.
    std::function<void()> ChiudiSplash;
};

AgganciProgramma &ggAgganci();

} // namespace pn
