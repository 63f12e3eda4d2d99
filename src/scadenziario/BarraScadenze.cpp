#include "scadenziario/BarraScadenze.h"

#include "common/BarraLinee.h"

#include "contesto/Messaggi.h"
#include "kit/ui/Twips.h"

#include <QBoxLayout>
#include <QLineEdit>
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
    for (const VocePulsante &v : Pulsanti) {
        if (qstrcmp(v.chiave, "Posiz") == 0) {
            auto *posiz = new QLineEdit(barra);
            posiz->setObjectName(QStringLiteral("Posiz"));
            posiz->setAlignment(Qt::AlignCenter);
            posiz->setFixedWidth(TwipsInPixel(1200));
            barra->AggiungiControllo(posiz);
            continue;
        }
        barra->Aggiungi(
            QString::fromLatin1(v.chiave), QString::fromLatin1(v.chiave), QString::fromUtf8(v.suggerimento));
    }
    barra->AlClick = std::move(alClick);
    return barra;
}

std::unique_ptr<ComandiLista> CollegaComandiScadenze(FinestraLista &finestra, BarraPulsanti &barra,
    QTableView &griglia, QLineEdit &contatore, QBoxLayout &layout, int posizioneStriscia)
{
    auto c = std::make_unique<ComandiLista>(MessaggiProgramma());
    c->CollegaForm(finestra);
    c->ImpostaGriglia(&griglia, false);
    c->ImpostaContatore(&contatore);
    const StrisciaTrova striscia = CreaStrisciaTrova(layout.parentWidget());
    layout.insertWidget(posizioneStriscia, striscia.riquadro);
    c->ImpostaStrisciaTrova(striscia);
    c->ImpostaPosizione(barra.findChild<QLineEdit *>(QStringLiteral("Posiz")));
    return c;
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
