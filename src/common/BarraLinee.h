#pragma once

#include <QString>
#include <functional>
#include <span>

class QToolBar;
class QWidget;

namespace pn {

// A toolbar button: the key commands name it by, and its tooltip (the letter in brackets first).
struct VocePulsante
{
    const char *chiave;
    const char *suggerimento;
};

// The toolbar of a lines editor: a button per entry, named by its key; a click runs `comando`
// with the key through the event guard.
QToolBar *CreaBarraLinee(
    QWidget *finestra, std::span<const VocePulsante> voci, std::function<void(const QString &key)> comando);

} // namespace pn
