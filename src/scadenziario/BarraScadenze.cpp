/*
 * Builds the toolbar and the foot of a list window and routes its keys. One table of keys and
 * tooltips feeds both the buttons and the Alt letters, so a tooltip change also changes the
 * shortcut. The toolbar must exist before the foot is wired, because the position box is looked up
 * in it by object name. Clicks and keys both end in a callback that receives the button's key as
 * text.
 */
#include "scadenziario/BarraScadenze.h"

#include "common/BarraLinee.h"

#include "common/GestioneTasti.h"
#include "contesto/Messaggi.h"
#include "kit/ui/CodiciTasti.h"
#include "kit/ui/Twips.h"

#include <QBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>

namespace pn {

namespace {

// Order here is order on the bar. Letters must stay unique, since the lookup stops at the first
// match.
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
        // This entry becomes a text box instead of a button; its empty tooltip keeps it out of the
        // letter lookup.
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
    QTableView &griglia, QBoxLayout &layout, QLineEdit *&contatore)
{
    // The layout must already be installed on a widget, otherwise this is null and the new widgets
    // start without a parent.
    QWidget *finestraWidget = layout.parentWidget();
    contatore = new QLineEdit(QStringLiteral("99999 / 99999"), finestraWidget);
    contatore->setObjectName(QStringLiteral("txtRiga"));
    contatore->setReadOnly(true);
    layout.addWidget(contatore);
    layout.addWidget(new QStatusBar(finestraWidget));

    auto c = std::make_unique<ComandiLista>(MessaggiProgramma());
    c->CollegaForm(finestra);
    c->ImpostaGriglia(&griglia, false);
    c->ImpostaContatore(contatore);
    const StrisciaTrova striscia = CreaStrisciaTrova(finestraWidget);
    // Inserting at the grid's own index pushes the grid down one place, so the strip lands
    // directly above it.
    layout.insertWidget(layout.indexOf(&griglia), striscia.riquadro);
    c->ImpostaStrisciaTrova(striscia);
    c->ImpostaPosizione(barra.findChild<QLineEdit *>(QStringLiteral("Posiz")));
    return c;
}

QString ComponenteBarraScadenze::TastoPremuto(int16_t KeyCode)
{
    for (const VocePulsante &v : Pulsanti) {
        const QString s = QString::fromLatin1(v.suggerimento);
        // The length test comes first because `at` must not run on the empty tooltip. Key code 83
        // is 'S', which matches "(S) Salva" and returns "Salva".
        if (s.size() >= 3 && s.at(0) == u'(' && s.at(2) == u')' && s.at(1).unicode() == KeyCode)
            return QString::fromLatin1(v.chiave);
    }
    return {};
}

namespace {

// A toolbar button that is hidden or disabled does not claim its letter, which then passes to the
// push buttons. `KeyCode` is zeroed only on a match.
void TastoAlt(BarraPulsanti &barra, int16_t &KeyCode, const std::function<void(const QString &key)> &comando,
    std::initializer_list<QPushButton *> pulsanti)
{
    const QString chiave = ComponenteBarraScadenze().TastoPremuto(KeyCode);
    QToolButton *b = chiave.isEmpty() ? nullptr : barra.Button(chiave);
    if (b && b->isVisible() && b->isEnabled()) {
        KeyCode = 0;
        comando(chiave);
        return;
    }
    for (QPushButton *p : pulsanti) {
        if (TastoDelPulsante(KeyCode, modificatori::Alt, p)) {
            KeyCode = 0;
            p->click();
            return;
        }
    }
}

} // namespace

bool TastiBarraScadenze(MembriFinestra &finestra, ComandiLista &comandi, BarraPulsanti &barra,
    int16_t &KeyCode, int16_t &Shift, const std::function<void(const QString &key)> &comando,
    std::initializer_list<QPushButton *> pulsanti)
{
    if (KeyCode == tasti::Invio && Shift == 0 && comandi.InvioNeiControlli()) {
        KeyCode = 0;
        return true;
    }
    if (KeyCode == tasti::Esc && Shift == 0 && comandi.EscNellaStriscia()) {
        KeyCode = 0;
        return true;
    }
    if (GestTastiCtrl(KeyCode, Shift, finestra, TipoFinestra::ComLin, false, true) > 0)
        return true;
    // Unlike Alt+H, this does not check that the button is visible and enabled.
    if (KeyCode == tasti::F10 && Shift == 0) {
        KeyCode = 0;
        comando(QStringLiteral("Chiudi"));
        return true;
    }
    // An exact comparison: Alt combined with another modifier falls through to the window.
    if (Shift == modificatori::Alt) {
        TastoAlt(barra, KeyCode, comando, pulsanti);
        return true;
    }
    return false;
}

} // namespace pn
