/*
 * Gives the windows a common treatment of the keyboard: help, host macros, search and replace in
 * text boxes, Enter as a move to the next field, and toolbar commands. A key press goes first
 * through GestTastiCtrl, which returns 1 when it has dealt with the key, and may then go to
 * TastiNavigazione; the character that follows goes through FiltraTasto. The free functions build
 * a short-lived GestioneTasti on the global context, so whatever must last between two keys lives
 * in the single StatoTasti. Setting KeyCode to 0 tells the caller that the key is used up.
 */
#include "common/GestioneTasti.h"

#include "common/Guida.h"
#include "common/InputBox.h"
#include "common/MsgErr.h"
#include "contesto/Contesto.h"
#include "kit/ui/CodiciTasti.h"
#include "kit/ui/EventiInSospeso.h"
#include "kit/ui/MatriceControlli.h"
#include "kit/ui/OrdineTab.h"
#include "kit/ui/TestoControlli.h"
#include "platform/host/MenuClient.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QWidget>
#include <cstdlib>

namespace pn {

namespace {

constexpr int16_t Ctrl = modificatori::Ctrl;
constexpr int16_t CtrlMaiuscole = modificatori::Ctrl + modificatori::Maiuscole;
constexpr int16_t CtrlAlt = modificatori::Ctrl + modificatori::Alt;
constexpr int16_t CtrlAltMaiuscole = CtrlAlt + modificatori::Maiuscole;
constexpr int16_t Alt = modificatori::Alt;

// Empty until ImpostaGestoreTastoF1 is called; a function-local static is built at first use,
// whatever the order in which other globals start.
GestoreTastoF1 &gestoreF1()
{
    static GestoreTastoF1 g;
    return g;
}

// The control that has the focus in the window.
QWidget *controlloAttivo(QWidget &finestra)
{
    // When the focus is in another window, Qt's record of the last focused child of this one is
    // used instead. The result may be null.
    QWidget *f = QApplication::focusWidget();
    if (f && f->window() == &finestra)
        return f;
    return finestra.focusWidget();
}

// A data grid keeps its own Enter.
bool griglia(const QWidget *controllo)
{
    return qobject_cast<const QAbstractItemView *>(controllo) != nullptr;
}

// A missing matrix or control counts as not belonging.
bool membroDi(const MatriceControlliBase *matrice, const QWidget *controllo)
{
    return matrice && controllo && matrice->IndiceDi(controllo) >= 0;
}

// A window without a toolbar and a key without a button give the same empty result.
std::optional<PulsanteBarra> pulsante(MembriFinestra &finestra, const QString &key)
{
    const BarraComandi *barra = finestra.Barra();
    return barra ? barra->Pulsante(key) : std::nullopt;
}

// Runs a toolbar command when its button is there and allows it: enabled, and visible when
// asked. The key passed on is the button's own.
void eseguiSePermesso(MembriFinestra &finestra, const QString &key, bool ancheVisibile)
{
    const auto p = pulsante(finestra, key);
    if (p && p->Enabled && (!ancheVisibile || p->Visible))
        finestra.ButtonComando(p->Key);
}

enum class Direzione { Primo, Ultimo, Precedente, Successivo };

} // namespace

StatoTasti &gStatoTasti()
{
    // FiltraTasto needs what GestTastiCtrl stored for the key before it, and a search needs the
    // last text, so both must work on this one object.
    static StatoTasti stato;
    return stato;
}

void ImpostaGestoreTastoF1(GestoreTastoF1 gestore)
{
    gestoreF1() = std::move(gestore);
}

bool MultiLineaInUso(const QWidget *controllo)
{
    // A box whose whole text is selected counts as not in use, and so does an empty one, where
    // both lengths are 0: Enter then leaves the field. With 2 of 5 characters selected the box is
    // in use and keeps its Enter.
    return EMultiLinea(controllo) && TestoDi(controllo).size() != LunghezzaSelezione(controllo);
}

GestioneTasti::GestioneTasti(const Contesto &contesto, StatoTasti &stato)
    : contesto_(contesto)
    , stato_(stato)
{ }

int16_t GestioneTasti::GestTastiCtrl(int16_t &KeyCode, int16_t &Shift, MembriFinestra &finestra,
    TipoFinestra tipo, bool pbInvioSuGriglia, bool pbRispettaMultiLinea)
{
    Q_UNUSED(tipo)
    QWidget *w = finestra.Widget();
    if (!w)
        return 0;

    // An installed handler replaces the standard F1 help altogether: when it declines the key,
    // GestTastoF1 is not tried.
    if (const GestoreTastoF1 &f1 = gestoreF1()) {
        if (f1(KeyCode, Shift, *w, -1))
            return 1;
    } else if (GestTastoF1(KeyCode, Shift, *w, -1)) {
        return 1;
    }

    // Stored before the branches below, since FiltraTasto uses them to tell which physical key
    // produced a character.
    stato_.miUltimoKeyCode = KeyCode;
    stato_.miUltimoShift = Shift;

    // Keys with Ctrl leave here whether or not the host takes them, so Ctrl+Enter does not reach
    // the focus move below.
    if (Shift == Ctrl || Shift == CtrlMaiuscole)
        return TastiHost(KeyCode, Shift, finestra);

    if (Shift == CtrlAlt || Shift == CtrlAltMaiuscole)
        return CercaSostituisci(KeyCode, Shift, *w);

    if (KeyCode == tasti::Invio && (Shift == 0 || Shift == modificatori::Maiuscole)) {
        QWidget *attivo = controlloAttivo(*w);
        const bool inUso = pbRispettaMultiLinea && MultiLineaInUso(attivo);
        // FiltraTasto reads this flag to decide whether the Enter character may reach the box as a
        // new line.
        stato_.mbInvioInMultiLinea = inUso;
        // A grid keeps Enter unless the caller asks otherwise with pbInvioSuGriglia. Shift turns
        // the move backwards.
        if (!inUso && (pbInvioSuGriglia || !griglia(attivo))) {
            GestioneTasti::SpostaFuoco(*w, Shift == modificatori::Maiuscole ? -1 : 1);
            stato_.mbInvioInMultiLinea = false;
            KeyCode = 0;
            return 1;
        }
        return 0;
    }
    return 0;
}

int16_t GestioneTasti::TastiHost(int16_t &KeyCode, int16_t Shift, MembriFinestra &finestra)
{
    // Without a host the key goes on to the control. The window's widget is used further down
    // unchecked, because GestTastiCtrl has already tested it.
    MenuClient *host = contesto_.ggMenuClient;
    if (!host)
        return 0;
    QVariant risposta;
    try {
        // The sign carries the Shift key: code 65 is sent as 65 with Ctrl and as -65 with
        // Ctrl+Shift.
        const int parametro = Shift == CtrlMaiuscole ? -KeyCode : KeyCode;
        risposta = host->InviaComando(QStringLiteral("TastiCtrl"), QStringLiteral("Tutti"), parametro);
    } catch (const ErroreVb &) {
        // A host that cannot be reached takes no key: the control receives it as usual.
        return 0;
    }

    // A reply that cannot be converted to a number counts as 0 and is then examined as text.
    int16_t numero = 0;
    try {
        numero = ggUtil().CIntero(risposta);
    } catch (const ErroreVb &) {
        numero = 0;
    }
    // 1 means that the host has carried out the command itself and there is nothing to write.
    if (numero == 1) {
        KeyCode = 0;
        return 1;
    }

    const QString testo = risposta.toString();
    // A value comes as text after a leading N or D in either case: "N125" stands for "125". Any
    // other reply leaves the key to the control.
    if (testo.isEmpty() || !(testo.at(0).toUpper() == u'N' || testo.at(0).toUpper() == u'D'))
        return 0;
    QWidget *w = finestra.Widget();
    QWidget *attivo = controlloAttivo(*w);
    // The value goes only into a text box of the window's own matrix that can be edited. Elsewhere
    // it is dropped, but the key is used up all the same.
    if (membroDi(finestra.CampiTxt(), attivo) && !SolaLettura(attivo)) {
        const QString valore = testo.mid(1).trimmed();
        // In a multi-line box the value replaces the selection and the rest of the text stays; in
        // a single-line box it replaces the whole content.
        if (EMultiLinea(attivo))
            SostituisciSelezione(attivo, valore);
        else
            ImpostaTesto(attivo, valore);
    }
    w->activateWindow();
    KeyCode = 0;
    return 1;
}

int16_t GestioneTasti::CercaSostituisci(int16_t &KeyCode, int16_t Shift, QWidget &finestra)
{
    // This key sets how later searches compare: 1 with Ctrl+Alt ignores case, 0 with Shift added
    // respects it. The choice lasts in the shared state, and 1 is the default while none has been
    // made.
    if (KeyCode == tasti::Confronto)
        stato_.mvModoConfronto = Shift == CtrlAlt ? 1 : 0;
    if (!stato_.mvModoConfronto)
        stato_.mvModoConfronto = 1;

    QWidget *campo = controlloAttivo(finestra);
    const bool tastoCerca = KeyCode == tasti::F || KeyCode == tasti::S;
    // Outside a text box, or with another key, nothing is searched and the key is not used up.
    if (!ECasellaTesto(campo) || !(tastoCerca || KeyCode == tasti::PagSu || KeyCode == tasti::PagGiu))
        return 0;
    const Qt::CaseSensitivity confronto
        = *stato_.mvModoConfronto == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive;

    Direzione direzione = Direzione::Successivo;
    QString regione;
    int offset = 0;
    if (tastoCerca) {
        const auto r = InputBox(QStringLiteral("Stringa da cercare"), stato_.msTestoCerca);
        // Cancelling or a blank answer ends the search and keeps the previous text for the next
        // time.
        if (!r || r->trimmed().isEmpty()) {
            KeyCode = 0;
            return 1;
        }
        stato_.msTestoCerca = *r;
        regione = TestoDi(campo);
        // A new search covers the whole text: from the start with Ctrl+Alt, from the end when
        // Shift is added.
        direzione = Shift == CtrlAlt ? Direzione::Primo : Direzione::Ultimo;
    }
    // The page keys repeat the last search, so before a first one there is nothing to look for.
    if (stato_.msTestoCerca.isEmpty()) {
        KeyCode = 0;
        return 1;
    }
    if (KeyCode == tasti::S) {
        const auto r = InputBox(QStringLiteral("Sostituire con"), stato_.msTestoSostituisci);
        // A blank replacement cancels too, so text cannot be deleted this way; the search text
        // just entered is kept.
        if (!r || r->trimmed().isEmpty()) {
            KeyCode = 0;
            return 1;
        }
        stato_.msTestoSostituisci = *r;
    }
    if (KeyCode == tasti::PagSu)
        direzione = Direzione::Precedente;
    else if (KeyCode == tasti::PagGiu)
        direzione = Direzione::Successivo;

    const QString &cerca = stato_.msTestoCerca;
    const QString &sostituto = stato_.msTestoSostituisci;
    // A field the operator cannot change is searched, never changed.
    const bool sostituisci
        = (KeyCode == tasti::S || (Shift == CtrlAltMaiuscole && KeyCode != tasti::F)) && !SolaLettura(campo);
    bool sostituzioneInSospeso = false;
    // When the search text is already selected it is replaced at once and the search moves on.
    // Otherwise the replacement waits until an occurrence has been found and selected.
    if (sostituisci) {
        if (TestoSelezionato(campo).compare(cerca, Qt::CaseInsensitive) == 0) {
            SostituisciSelezione(campo, sostituto, true);
            if (KeyCode == tasti::S)
                direzione = Shift == CtrlAlt ? Direzione::Successivo : Direzione::Precedente;
        } else {
            sostituzioneInSospeso = true;
        }
    }

    // Read after the replacement above, which may have changed the length of the text and the
    // position of the selection.
    const QString testo = TestoDi(campo);
    const int inizio = InizioSelezione(campo);
    if (direzione == Direzione::Precedente) {
        regione = testo.left(inizio);
        offset = 0;
    } else if (direzione == Direzione::Successivo) {
        // Starting one character after the selection's start avoids finding the same occurrence
        // again. In "abcabc" with the first "abc" selected, the search runs on "bcabc", finds 2
        // and adds the offset 1, which gives position 3.
        regione = testo.mid(inizio + 1);
        offset = inizio + 1;
    }

    const qsizetype trovato = (direzione == Direzione::Precedente || direzione == Direzione::Ultimo)
        ? regione.lastIndexOf(cerca, -1, confronto)
        : regione.indexOf(cerca, 0, confronto);
    if (trovato >= 0) {
        // The position found is relative to the region searched; the offset brings it back to the
        // whole text. The selection must come before the pending replacement, which acts on it.
        Seleziona(campo, static_cast<int>(trovato) + offset, static_cast<int>(cerca.size()));
        if (sostituzioneInSospeso)
            SostituisciSelezione(campo, sostituto, true);
    } else {
        MsgBoxSistema(QStringLiteral("Testo non trovato"), StileAvviso::Informazione);
    }
    KeyCode = 0;
    return 1;
}

// psTasto and psTastoAlt work both ways: a command already set by the caller is used as it is, and
// an empty one is filled from the key. The return value is 0 for every window type, so callers
// learn the outcome from KeyCode and the two strings.
int16_t GestioneTasti::TastiNavigazione(int16_t &KeyCode, int16_t &Shift, MembriFinestra &finestra,
    TipoFinestra tipo, QString &psTasto, QString &psTastoAlt, bool pbRicerca)
{
    ComponenteTasti *componente = finestra.Componente();
    const auto tastoPremuto = [&] { return componente ? componente->TastoPremuto(KeyCode) : QString(); };

    switch (tipo) {
    case TipoFinestra::ComPag: {
        if (Shift == Alt && psTasto.isEmpty()) {
            if (KeyCode == tasti::PagSu)
                psTasto = QStringLiteral("Precedente");
            else if (KeyCode == tasti::PagGiu)
                psTasto = QStringLiteral("Successivo");
            else if (KeyCode == tasti::Inizio)
                psTasto = QStringLiteral("Inizio");
            else if (KeyCode == tasti::Fine)
                psTasto = QStringLiteral("Fine");
        }
        // Moving between records needs an enabled button, even a hidden one; the Alt command
        // further down also needs it visible.
        if (!psTasto.isEmpty())
            eseguiSePermesso(finestra, psTasto, false);
        if (Shift == Alt && psTasto.isEmpty() && psTastoAlt.isEmpty())
            psTastoAlt = tastoPremuto();
        if (!psTastoAlt.isEmpty())
            eseguiSePermesso(finestra, psTastoAlt, true);
        // F10 searches when the operation flag is 0 and otherwise saves, if the save button is
        // visible and enabled. The key is used up even when saving is not possible.
        if (psTasto.isEmpty() && psTastoAlt.isEmpty() && KeyCode == tasti::F10 && Shift == 0 && componente) {
            const int16_t flagOpe = componente->oiFlagOpe();
            if (flagOpe == 0) {
                finestra.ButtonComando(QStringLiteral("Ricerca"));
            } else {
                const auto salva = pulsante(finestra, QStringLiteral("Salva"));
                if (salva && salva->Visible && salva->Enabled) {
                    finestra.ButtonComando(salva->Key);
                    // Pending events run first, so that the flag and the data read next are those
                    // left by the save. A new search follows if the flag was 1, or passed from 2
                    // to 1, provided VarDati(-1) is empty and pbRicerca allows it.
                    LasciaEventiInSospeso();
                    if ((flagOpe == 1 || (flagOpe == 2 && componente->oiFlagOpe() == 1))
                        && ggUtil().Vuoto(componente->VarDati(-1)) && pbRicerca)
                        finestra.ButtonComando(QStringLiteral("Ricerca"));
                }
            }
            KeyCode = 0;
        }
        break;
    }
    case TipoFinestra::LisPag:
    case TipoFinestra::LinPag: {
        // A lines page moves by pages too, and leaves the keys to a multi-line box in use.
        const bool linee = tipo == TipoFinestra::LinPag;
        // For a list page the widget stays null, so the test for a multi-line box in use applies
        // to lines pages alone.
        QWidget *w = linee ? finestra.Widget() : nullptr;
        const bool inUso = w && MultiLineaInUso(controlloAttivo(*w));
        if (Shift == 0 && psTasto.isEmpty() && !inUso) {
            if (linee && KeyCode == tasti::PagSu)
                psTasto = QStringLiteral("PageUp");
            else if (linee && KeyCode == tasti::PagGiu)
                psTasto = QStringLiteral("PageDown");
            else if (KeyCode == tasti::Su)
                psTasto = QStringLiteral("Precedente");
            else if (KeyCode == tasti::Giu)
                psTasto = QStringLiteral("Successiva");
        }
        if (!psTasto.isEmpty()) {
            // The command has moved the row: the grid must not move it once more.
            finestra.ButtonComando(psTasto);
            KeyCode = 0;
            break;
        }
        // Reached only when no move command was set or recognised, since that branch leaves the
        // switch.
        if (Shift == Alt && psTastoAlt.isEmpty())
            psTastoAlt = tastoPremuto();
        if (!psTastoAlt.isEmpty())
            eseguiSePermesso(finestra, psTastoAlt, true);
        break;
    }
    // These types have no navigation keys: KeyCode and both commands stay as they were passed.
    case TipoFinestra::ComLin:
    case TipoFinestra::Nessuno:
        break;
    }
    return 0;
}

int16_t GestioneTasti::FiltraTasto(int16_t KeyAscii) const
{
    // With the setting at "S", the point of the numeric keypad becomes a comma, while the point of
    // the main keyboard stays. This relies on GestTastiCtrl having recorded the key just before.
    if (KeyAscii == u'.' && contesto_.msTastierinoVirgola.trimmed().compare(u"S", Qt::CaseInsensitive) == 0
        && stato_.miUltimoKeyCode == tasti::TastierinoPunto && stato_.miUltimoShift == 0)
        return u',';
    // A result of 0 drops the character: Enter has already moved the focus, unless a multi-line
    // box is using it.
    if (KeyAscii == tasti::Invio && !stato_.mbInvioInMultiLinea)
        return 0;
    if (KeyAscii == tasti::Esc)
        return 0;
    return KeyAscii;
}

bool GestioneTasti::SpostaFuoco(QWidget &finestra, int piPassi)
{
    QWidget *attivo = controlloAttivo(finestra);
    if (!attivo)
        return false;
    const QList<QWidget *> controlli = ControlliInOrdineTab(&finestra);
    const int corrente = static_cast<int>(controlli.indexOf(attivo));
    if (corrente < 0)
        return false;
    // The last tab stop marks the end of the round; controls after it are left out of the wrap.
    int massimo = -1;
    for (int i = 0; i < controlli.size(); ++i)
        if (TabStop(controlli.at(i)))
            massimo = i;
    if (massimo < 0)
        return false;

    // With the last stop at 4, one step forward from 4 gives 5 and wraps to 0; one step back from
    // 0 gives -1 and wraps to 4.
    int obiettivo = corrente + piPassi;
    if (obiettivo > massimo)
        obiettivo = obiettivo - massimo - 1;
    else if (obiettivo < 0)
        obiettivo = massimo + obiettivo + 1;
    const bool indietro = piPassi < 1;
    // Every tab index is tried at most once.
    for (int tentativi = 0; tentativi <= massimo; ++tentativi) {
        // A step longer than a whole round can still fall outside the list after wrapping once.
        if (obiettivo < 0 || obiettivo >= controlli.size())
            return false;
        QWidget *c = controlli.at(obiettivo);
        if (PuoRicevereFuoco(c)) {
            c->setFocus(indietro ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return true;
        }
        // A control that cannot take the focus is passed over in the same direction, wrapping at
        // either end.
        if (indietro)
            obiettivo = obiettivo == 0 ? massimo : obiettivo - 1;
        else
            obiettivo = obiettivo >= massimo ? 0 : obiettivo + 1;
        // Back at the starting control, no other one could take the focus.
        if (obiettivo == corrente)
            return false;
    }
    return false;
}

int16_t GestTastiCtrl(int16_t &KeyCode, int16_t &Shift, MembriFinestra &finestra, TipoFinestra tipo,
    bool pbInvioSuGriglia, bool pbRispettaMultiLinea)
{
    return GestioneTasti(gContesto(), gStatoTasti())
        .GestTastiCtrl(KeyCode, Shift, finestra, tipo, pbInvioSuGriglia, pbRispettaMultiLinea);
}

int16_t TastiNavigazione(int16_t &KeyCode, int16_t &Shift, MembriFinestra &finestra, TipoFinestra tipo,
    QString &psTasto, QString &psTastoAlt, bool pbRicerca)
{
    return GestioneTasti(gContesto(), gStatoTasti())
        .TastiNavigazione(KeyCode, Shift, finestra, tipo, psTasto, psTastoAlt, pbRicerca);
}

void TastiDialogo(int16_t &KeyCode, int16_t &Shift, MembriFinestra &finestra)
{
    // The order counts: Ctrl keys and Enter come first, then the letter of a button, and a key
    // taken by one step does not reach the next.
    if (GestTastiCtrl(KeyCode, Shift, finestra, TipoFinestra::Nessuno) > 0)
        return;
    if (QWidget *w = finestra.Widget(); w && PremiPulsanteDellaLettera(KeyCode, Shift, *w))
        return;
    QString tasto, tastoAlt;
    TastiNavigazione(KeyCode, Shift, finestra, TipoFinestra::Nessuno, tasto, tastoAlt);
}

int16_t FiltraTasto(int16_t KeyAscii, MembriFinestra &finestra, TipoFinestra tipo)
{
    Q_UNUSED(finestra)
    Q_UNUSED(tipo)
    return GestioneTasti(gContesto(), gStatoTasti()).FiltraTasto(KeyAscii);
}

bool SpostaFuoco(int16_t piPassi, std::optional<int16_t> pvIndietro)
{
    int passi = piPassi;
    // When pvIndietro is given it alone decides the direction and the sign of piPassi is ignored:
    // -2 becomes 2 with 0 and stays -2 with 1.
    if (pvIndietro) {
        passi = std::abs(passi);
        if (*pvIndietro == 1)
            passi = -passi;
    }
    QWidget *finestra = QApplication::activeWindow();
    return finestra && GestioneTasti::SpostaFuoco(*finestra, passi);
}

void SelezionaTesto()
{
    QWidget *f = QApplication::focusWidget();
    if (ECasellaTesto(f))
        SelezionaTutto(f);
}

bool PremiPulsanteDellaLettera(int16_t &KeyCode, int16_t Shift, QWidget &finestra)
{
    // The window sees Alt keys before any shortcut: the underlined letter of a button's caption
    // presses it here, as the caption promises.
    if (Shift != modificatori::Alt)
        return false;
    for (QAbstractButton *b : finestra.findChildren<QAbstractButton *>()) {
        // The search also descends into child windows, whose buttons must not answer here. The
        // first match is the one pressed.
        if (b->window() == &finestra && TastoDelPulsante(KeyCode, Shift, b)) {
            // Cleared before the click, because the button's handler runs inside it and may do
            // anything, even close the window.
            KeyCode = 0;
            b->click();
            return true;
        }
    }
    return false;
}

bool VaiAlCampoDellaLettera(int16_t &KeyCode, int16_t Shift, QWidget &finestra)
{
    if (Shift != modificatori::Alt)
        return false;
    // For letters and digits Qt's key values equal the character codes, so the key code can be
    // cast directly.
    const QKeySequence tasto(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(KeyCode)));
    // The label's buddy is the field to reach; labels that are hidden, or whose field cannot take
    // the focus, are passed over.
    for (QLabel *l : finestra.findChildren<QLabel *>()) {
        QWidget *campo = l->buddy();
        if (l->window() == &finestra && l->isVisible() && campo && PuoRicevereFuoco(campo)
            && QKeySequence::mnemonic(l->text()) == tasto) {
            KeyCode = 0;
            campo->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    return false;
}

bool TastoDelPulsante(int16_t KeyCode, int16_t Shift, const QAbstractButton *pulsante)
{
    if (Shift != modificatori::Alt || !pulsante || !pulsante->isVisible() || !pulsante->isEnabled())
        return false;
    // "&Ok" answers to Alt+O. A caption without an underlined letter gives an empty sequence,
    // which matches no key.
    return QKeySequence::mnemonic(pulsante->text())
        == QKeySequence(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(KeyCode)));
}

} // namespace pn
