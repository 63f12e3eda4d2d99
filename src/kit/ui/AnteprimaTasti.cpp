/*
 * Shows a window's keys to its handlers before the focused control gets them. One object per
 * window, owned by it, filters the events of the whole application and drops those that are not
 * for its window's focused control. `Premuto` and `Rilasciato` run the handlers, form first and
 * control array second, and decide whether the original event goes on, is withheld or is replaced.
 * A replacement is sent by `Consegna` under a flag shared by all previews, so that no preview
 * handles it twice.
 */
#include "kit/ui/AnteprimaTasti.h"

#include "kit/ui/CodiciTasti.h"
#include "kit/ui/MatriceControlli.h"
#include "kit/ui/MembriFinestra.h"
#include "kit/ui/TimerAzione.h"

#include <QApplication>
#include <QKeyEvent>

namespace pn {

namespace {

constexpr char NomeAnteprima[] = "pnAnteprimaTasti";

// True while a key that the handlers have already seen is on its way to its control.
bool consegnaInCorso = false;

// Qt reports Shift+Tab as a key of its own, Key_Backtab, so both have to be tested.
bool tastoTab(const QKeyEvent &e)
{
    return e.key() == Qt::Key_Tab || e.key() == Qt::Key_Backtab;
}

// A key held with Alt (alone or with Ctrl) is a command, never a character: no key of this
// desktop types with Ctrl+Alt.
bool conAlt(int16_t shift)
{
    return (shift & modificatori::Alt) != 0;
}

} // namespace

AnteprimaTasti *AnteprimaTasti::Attiva(QWidget &finestra)
{
    // The object name is what identifies an existing preview, and only direct children are
    // searched, so a preview inside a nested window is not mistaken for this one.
    if (auto *a = finestra.findChild<AnteprimaTasti *>(
            QString::fromLatin1(NomeAnteprima), Qt::FindDirectChildrenOnly))
        return a;
    return new AnteprimaTasti(finestra);
}

AnteprimaTasti::AnteprimaTasti(QWidget &finestra)
    : QObject(&finestra)
    , finestra_(&finestra)
{
    setObjectName(QString::fromLatin1(NomeAnteprima));
    // Installed on the application because a filter on the window alone would not see keys sent to
    // its child controls.
    qApp->installEventFilter(this);
}

AnteprimaTasti::~AnteprimaTasti()
{
    // `qApp` is null if the window is destroyed after the application object.
    if (qApp)
        qApp->removeEventFilter(this);
}

bool AnteprimaTasti::eventFilter(QObject *oggetto, QEvent *evento)
{
    const QEvent::Type tipo = evento->type();
    if (consegnaInCorso || !finestra_ || !oggetto->isWidgetType()
        || (tipo != QEvent::KeyPress && tipo != QEvent::KeyRelease && tipo != QEvent::ShortcutOverride))
        return false;
    auto *controllo = static_cast<QWidget *>(oggetto);
    if (controllo->window() != finestra_)
        return false;
    // A key goes to the focused control and then, unused, to its containers: it is seen once.
    QWidget *fuoco = finestra_->focusWidget();
    // With no focused control the window itself receives the keys. When the focused control
    // ignores a key, Qt offers it to each parent in turn; those repeats fail this test and pass
    // without running the handlers again.
    if (controllo != (fuoco ? fuoco : finestra_.data()))
        return false;
    auto *tasto = static_cast<QKeyEvent *>(evento);
    if (tastoTab(*tasto))
        return false;
    switch (tipo) {
    case QEvent::ShortcutOverride:
        // Accepting the override makes Qt deliver the key as an ordinary KeyPress instead of
        // starting a shortcut, and the handlers run then. Keys without Ctrl or Alt, such as F5,
        // are left to the shortcuts.
        if (StatoModificatori(tasto->modifiers()) & (modificatori::Ctrl | modificatori::Alt)) {
            tasto->accept();
            return true;
        }
        return false;
    case QEvent::KeyPress:
        return Premuto(controllo, tasto);
    default:
        return Rilasciato(controllo, tasto);
    }
}

// Returns true when the original event must not reach the control, either because a handler
// withheld it or because a replacement was sent.
bool AnteprimaTasti::Premuto(QWidget *controllo, QKeyEvent *evento)
{
    int16_t KeyCode = CodiceTasto(*evento);
    int16_t Shift = StatoModificatori(evento->modifiers());
    const int16_t carattere = CarattereTasto(*evento);
    // A key with neither a code nor a character means nothing to the handlers and goes straight to
    // the control.
    if (KeyCode == 0 && carattere == 0)
        return false;

    // A handler may close the window or delete the control, so the control and its array are held
    // by guarded pointers and tested again after each call.
    QPointer<QWidget> c(controllo);
    MembriFinestra *membri = MembriFinestra::Di(finestra_);
    int indice = -1;
    QPointer<MatriceControlliBase> matrice = MatriceControlliBase::MatriceDi(controllo, &indice);
    int16_t KeyAscii = carattere;
    bool consumato = false;
    EseguiProtetto([&] {
        // Assumed consumed until the end is reached: an early return or an error leaves it true,
        // and only the last statement lets the key through.
        consumato = true;
        if (KeyCode != 0) {
            if (membri)
                membri->Form_KeyDown(KeyCode, Shift);
            if (KeyCode == 0 || !c)
                return;
            if (matrice && matrice->KeyDown)
                matrice->KeyDown(indice, KeyCode, Shift);
            if (KeyCode == 0 || !c)
                return;
        }
        // The modifiers are read again from the event, because a handler may have changed `Shift`.
        if (KeyAscii != 0 && !conAlt(StatoModificatori(evento->modifiers()))) {
            if (membri)
                membri->Form_KeyPress(KeyAscii);
            if (KeyAscii != 0 && c && matrice && matrice->KeyPress)
                matrice->KeyPress(indice, KeyAscii);
            if (KeyAscii == 0 || !c)
                return;
        }
        consumato = false;
    });
    if (consumato)
        return true;
    // The control still gets the key, but with empty text, so Alt+A inserts no letter.
    if (conAlt(StatoModificatori(evento->modifiers())) && carattere != 0) {
        Consegna(c, *evento, QString());
        return true;
    }
    // If a handler turns 97 ("a") into 65 ("A"), the control gets the same key with the text "A".
    // A key code changed to another nonzero value matters only to the handlers that follow.
    if (KeyAscii != carattere) {
        Consegna(c, *evento, QString(QChar(static_cast<char16_t>(static_cast<uint16_t>(KeyAscii)))));
        return true;
    }
    return false;
}

bool AnteprimaTasti::Rilasciato(QWidget *controllo, QKeyEvent *evento)
{
    // A held key can produce a release for each repeat; skipping them runs the KeyUp handlers
    // once, at the real release.
    if (evento->isAutoRepeat())
        return false;
    int16_t KeyCode = CodiceTasto(*evento);
    int16_t Shift = StatoModificatori(evento->modifiers());
    if (KeyCode == 0)
        return false;
    QPointer<QWidget> c(controllo);
    MembriFinestra *membri = MembriFinestra::Di(finestra_);
    int indice = -1;
    QPointer<MatriceControlliBase> matrice = MatriceControlliBase::MatriceDi(controllo, &indice);
    bool consumato = false;
    EseguiProtetto([&] {
        consumato = true;
        if (membri)
            membri->Form_KeyUp(KeyCode, Shift);
        if (KeyCode == 0 || !c)
            return;
        if (matrice && matrice->KeyUp)
            matrice->KeyUp(indice, KeyCode, Shift);
        if (KeyCode == 0 || !c)
            return;
        consumato = false;
    });
    return consumato;
}

void AnteprimaTasti::Consegna(QWidget *controllo, const QKeyEvent &evento, const QString &testo)
{
    if (!controllo)
        return;
    QKeyEvent copia(evento.type(), evento.key(), evento.modifiers(), evento.nativeScanCode(),
        evento.nativeVirtualKey(), evento.nativeModifiers(), testo, evento.isAutoRepeat(),
        static_cast<quint16>(evento.count()));
    consegnaInCorso = true;
    // The flag is lowered by a destructor, so it is also cleared if the delivery throws; left
    // raised, it would switch off every preview.
    struct Fine
    {
        ~Fine() { consegnaInCorso = false; }
    } fine;
    // `sendEvent` returns only after delivery, so the event can live on the stack.
    QApplication::sendEvent(controllo, &copia);
}

} // namespace pn
