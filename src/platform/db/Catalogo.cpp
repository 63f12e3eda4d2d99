#include "platform/db/Catalogo.h"

#include "platform/util/ErroreVb.h"

namespace pn {

int16_t CodiceTipoCampo(TipoCampo tipo)
{
    switch (tipo) {
    case TipoCampo::Intero16:
        return 3;
    case TipoCampo::Intero32:
        return 4;
    case TipoCampo::Importo:
        return 5;
    case TipoCampo::Doppio:
        return 7;
    case TipoCampo::Data:
    case TipoCampo::DataOra:
        return 8;
    default:
        return 10;
    }
}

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

const Tabella &TabellaNota(const QString &nome, const QString &fonte)
{
    const Tabella *t = catalogo().tabella(QStringView(nome).trimmed());
    if (!t)
        throw ErroreVb(errori::ArgomentoNonValido,
            QStringLiteral("Tabella sconosciuta: \"%1\"").arg(nome.trimmed()), fonte);
    return *t;
}

const Catalogo &catalogo()
{
    static const Catalogo c;
    return c;
}

} // namespace pn
