#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWidget>
#include <functional>

namespace pn::test {

// The text a key types, as the keyboard would give it: the character of a printable key
// (capital with Shift), the control character with Ctrl, "\r" for Enter and "\x1b" for Esc.
inline QString TestoTasto(int tasto, Qt::KeyboardModifiers m)
{
    if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter)
        return QStringLiteral("\r");
    if (tasto == Qt::Key_Escape)
        return QStringLiteral("\x1b");
    if (tasto >= Qt::Key_A && tasto <= Qt::Key_Z) {
        if (m.testFlag(Qt::ControlModifier))
            return QString(QChar(tasto - Qt::Key_A + 1));
        const QChar c(tasto);
        return QString(m.testFlag(Qt::ShiftModifier) ? c : c.toLower());
    }
    if (tasto >= Qt::Key_Space && tasto <= Qt::Key_AsciiTilde && !m.testFlag(Qt::ControlModifier))
        return QString(QChar(tasto));
    return {};
}

// Presses and releases a key on the control that has the focus (or on `destinatario`), as the
// platform delivers it: the shortcut check first, then the key down and the key up.
inline void Premi(int tasto, Qt::KeyboardModifiers m = Qt::NoModifier,
    std::optional<QString> testo = std::nullopt, QWidget *destinatario = nullptr)
{
    QWidget *w = destinatario ? destinatario : QApplication::focusWidget();
    if (!w)
        return;
    const QString t = testo.value_or(TestoTasto(tasto, m));
    QKeyEvent controllo(QEvent::ShortcutOverride, tasto, m, t);
    controllo.ignore();
    QApplication::sendEvent(w, &controllo);
    QKeyEvent giu(QEvent::KeyPress, tasto, m, t);
    QApplication::sendEvent(w, &giu);
    QWidget *su = destinatario ? destinatario : QApplication::focusWidget();
    if (!su)
        return;
    QKeyEvent rilascio(QEvent::KeyRelease, tasto, m, t);
    QApplication::sendEvent(su, &rilascio);
}

// Types the text, one key a character, into the control that has the focus.
inline void Digita(const QString &testo)
{
    for (const QChar c : testo) {
        const int tasto = c.isLetter() ? c.toUpper().unicode() : c.unicode();
        Premi(tasto, c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
    }
}

// Lets pending events run until the condition holds (true) or a generous limit passes (false).
inline bool AttendiFinche(const std::function<bool()> &condizione)
{
    QElapsedTimer t;
    t.start();
    while (!condizione()) {
        if (t.elapsed() > 10000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace pn::test
