#include "scadenziario/BarraScadenze.h"

#include "common/BarraLinee.h"

#include <QToolButton>

namespace pn {

namespace {

constexpr VocePulsante Pulsanti[] = {
    { "Nuovo", "(N) Nuovo" },
    { "Salva", "(S) Salva" },
    { "Cancella", "(C) Cancella" },
    { "Annulla", "(A) Annulla" },
    { "Punta", "(B) Puntatore" },
    { "VaiA", "(K) Vai a" },
    { "Inizio", "(I) Inizio Archivio" },
    { "Posiz", "" },
    { "Fine", "(F) Fine Archivio" },
    { "Aggiorna", "(G) Aggiorna" },
    { "Trova", "(T) Trova" },
    { "Stampa", "(P) Stampa" },
    { "Chiudi", "(H) Chiudi" },
    { "Menu", "(M) Menu" },
};

} // namespace

BarraPulsanti *CreaBarraScadenze(QWidget *parent, std::function<void(const QString &key)> alClick)
{
    auto *barra = new BarraPulsanti(parent);
    barra->setObjectName(QStringLiteral("tolComlin"));
    for (const VocePulsante &v : Pulsanti)
        barra->Aggiungi(
            QString::fromLatin1(v.chiave), QString::fromLatin1(v.chiave), QString::fromUtf8(v.suggerimento));
    barra->AlClick = std::move(alClick);
    return barra;
}

QString ComponenteBarraScadenze::TastoPremuto(int16_t KeyCode)
{
    for (const VocePulsante &v : Pulsanti) {
        const QString s = QString::fromLatin1(v.suggerimento);
        if (s.size() >= 3 && s.at(0) == u'(' && s.at(2) == u')' && s.at(1).unicode() == KeyCode)
            return QString::fromLatin1(v.chiave);
    }
    return {};
}

void TastoAltBarraScadenze(
    BarraPulsanti &barra, int16_t &KeyCode, const std::function<void(const QString &key)> &comando)
{
    const QString chiave = ComponenteBarraScadenze().TastoPremuto(KeyCode);
    QToolButton *b = chiave.isEmpty() ? nullptr : barra.Button(chiave);
    if (b && b->isVisible() && b->isEnabled()) {
        KeyCode = 0;
        comando(chiave);
    }
}

} // namespace pn
