#include "platform/db/Catalogo.h"

namespace pn {

const Colonna *Tabella::colonna(QStringView nomeColonna) const
{
    for (const Colonna &c : colonne)
        if (c.nome.compare(nomeColonna, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

bool Tabella::inChiave(QStringView nomeColonna) const
{
    for (const QString &k : chiave)
        if (k.compare(nomeColonna, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

Catalogo::Catalogo()
{
    tabelle::ArchiviMovimenti(azienda_);
    tabelle::Scadenze(azienda_);
    tabelle::ProgressiviIva(azienda_);
    tabelle::Riferimento(azienda_);
    tabelle::Comune(comune_);
}

const Tabella *Catalogo::tabella(QStringView nome) const
{
    for (const auto *elenco : { &azienda_, &comune_ })
        for (const Tabella &t : *elenco)
            if (t.nome.compare(nome, Qt::CaseInsensitive) == 0)
                return &t;
    return nullptr;
}

const Catalogo &catalogo()
{
    static const Catalogo c;
    return c;
}

} // namespace pn
