/*
 * Reads and writes window members by name through Qt's property system, with HaMembro as the guard
 * for both directions.
 */
#include "kit/ui/ProprietaFinestra.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>

namespace pn {

bool HaMembro(const QObject &finestra, const char *nome)
{
    return finestra.metaObject()->indexOfProperty(nome) >= 0
        || finestra.dynamicPropertyNames().contains(QByteArray(nome));
}

QVariant LeggiMembro(const QObject &finestra, const char *nome)
{
    return HaMembro(finestra, nome) ? finestra.property(nome) : QVariant();
}

bool ScriviMembro(QObject &finestra, const char *nome, const QVariant &valore)
{
    if (!HaMembro(finestra, nome))
        return false;
    // setProperty answers false for a dynamic property even when it stores the value, so its
    // result is not used.
    finestra.setProperty(nome, valore);
    return true;
}

} // namespace pn
