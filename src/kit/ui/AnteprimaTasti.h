#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace pn {

// The key preview of a window: every key that a control of the window receives goes first to
// the window's Form_KeyDown and Form_KeyPress (MembriFinestra), then to the KeyDown and KeyPress
// of the control's array, with the suite's key codes (CodiciTasti.h); releases go the same way
// to Form_KeyUp and KeyUp. A handler that sets the key code or the character to 0 keeps the key
// from the control; a character changed by a handler is the one the control receives.
//
// Tab and Shift+Tab stay with the toolkit's focus moves. A key held with Alt (alone or with
// Ctrl) types nothing into the control: it is a command; keys with Ctrl or Alt are not taken by the
// toolkit's shortcuts before the handlers have seen them. An error a handler raises is shown
// in the common error box and the key goes no further.
class AnteprimaTasti : public QObject
{
    Q_OBJECT

public:
    // Switches the key preview of the window on; a second call finds the first one.
    static AnteprimaTasti *Attiva(QWidget &finestra);
    ~AnteprimaTasti() override;

    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    explicit AnteprimaTasti(QWidget &finestra);
    bool Premuto(QWidget *controllo, class QKeyEvent *evento);
    bool Rilasciato(QWidget *controllo, class QKeyEvent *evento);
    // Sends the control the key with another text, past every key preview.
    static void Consegna(QWidget *controllo, const class QKeyEvent &evento, const QString &testo);

    QPointer<QWidget> finestra_;
};

} // namespace pn
