#include "platform/db/Catalogo.h"

#include "platform/util/ErroreVb.h"

#include <QHash>
#include <iterator>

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
    // By name as the program asks for them, many times an entry's posting: a look-up, not a
    // scan. The vectors are complete here and never change after, so the pointers hold.
    for (const auto *elenco : { &azienda_, &comune_ })
        for (const Tabella &t : *elenco) {
            const QString chiave = t.nome.toCaseFolded();
            if (!perNome_.contains(chiave))
                perNome_.insert(chiave, &t);
        }
}

const Tabella *Catalogo::tabella(QStringView nome) const
{
    // A plain ASCII name, as every table's is, folds in place without a copy.
    char16_t piegato[64];
    if (nome.size() <= qsizetype(std::size(piegato))) {
        bool ascii = true;
        for (qsizetype i = 0; i < nome.size() && ascii; ++i) {
            const char16_t c = nome[i].unicode();
            ascii = c < 0x80;
            piegato[i] = c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
        }
        if (ascii)
            return perNome_.value(
                QString::fromRawData(reinterpret_cast<const QChar *>(piegato), nome.size()), nullptr);
    }
    return perNome_.value(nome.toString().toCaseFolded(), nullptr);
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
