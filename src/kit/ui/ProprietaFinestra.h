#pragma once

#include <QVariant>

class QObject;

namespace pn {

// Members of a window that the common services read and write by name, as Qt properties
// (declared with Q_PROPERTY, or set as dynamic properties). A window that lacks one is passed over.

// True when the window has the member.
bool HaMembro(const QObject &finestra, const char *nome);
// The member's value; an invalid value when the window lacks it.
QVariant LeggiMembro(const QObject &finestra, const char *nome);
// Writes the member when the window has it; false when it lacks it (nothing is created).
bool ScriviMembro(QObject &finestra, const char *nome, const QVariant &valore);

} // namespace pn
