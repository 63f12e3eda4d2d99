#pragma once

#include "common/Guida.h"

#include <QStringList>

namespace pn::test {

// A help viewer that writes down every call ("file|command|data") instead of showing anything;
// installed for as long as it lives.
class GuidaRegistrata : public VisualizzatoreGuida
{
public:
    GuidaRegistrata()
        : prima_(InstallaVisualizzatoreGuida(this))
    { }
    ~GuidaRegistrata() override { InstallaVisualizzatoreGuida(prima_); }
    GuidaRegistrata(const GuidaRegistrata &) = delete;
    GuidaRegistrata &operator=(const GuidaRegistrata &) = delete;

    void HtmlHelp(QWidget &, const QString &percorso, int16_t comando, const QVariant &dato) override
    {
        chiamate << QStringLiteral("%1|%2|%3").arg(percorso).arg(comando).arg(dato.toString());
    }

    QStringList chiamate;

private:
    VisualizzatoreGuida *prima_;
};

} // namespace pn::test
