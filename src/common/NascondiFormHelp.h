#pragma once

#include <QList>
#include <functional>

class QWidget;

namespace pn {

// The windows that ask to be hidden while a lookup list is open carry a 16-bit property
// "oiNoHelp" (a Q_PROPERTY or a dynamic property): greater than 0 asks to be hidden, 2 means
// hidden for that reason. Windows without it are never touched.
inline constexpr char ProprietaNoHelp[] = "oiNoHelp";

// Hides every visible window whose "oiNoHelp" is greater than 0 and sets it to 2, walking the
// loaded windows from the last loaded to the first. A window that fails is passed over.
// Showing them again belongs to the lookup list that asked for it.
void NascondiFormHelp();
// The same over the given windows, in load order.
void NascondiFormHelp(const QList<QWidget *> &finestreCaricate);

// Where the loaded windows come from, in load order. Until the window registry provides them
// (set it here), the application's top-level windows stand in.
void ImpostaElencoFinestreCaricate(std::function<QList<QWidget *>()> elenco);

} // namespace pn
