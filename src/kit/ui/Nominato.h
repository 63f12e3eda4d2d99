#pragma once

#include <QString>

namespace pn {

// The control given back with `nome` as its object name: the name of the window's member, by
// which the key handling and the tests find it.
template<class T> T *Nominato(T *controllo, const QString &nome)
{
    controllo->setObjectName(nome);
    return controllo;
}

} // namespace pn
