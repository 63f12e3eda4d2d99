/*
 * Gives line edits, editable combos and multi-line boxes one set of operations on text, caret and
 * selection. Each call sorts the widget by qobject_cast, looking for a line edit first and then
 * for a multi-line box, whose selection goes through a QTextCursor. Start and length mean the same
 * in every function, so replacing a selection is built from the reading and selecting functions.
 * The widget itself holds all the state.
 */
#include "kit/ui/TestoControlli.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>

namespace pn {

namespace {

const QLineEdit *linea(const QWidget *c)
{
    if (const auto *l = qobject_cast<const QLineEdit *>(c))
        return l;
    // lineEdit() is null for a combo that is not editable, so such a combo counts as no text box.
    // A null widget fails both casts and ends the same way.
    if (const auto *cb = qobject_cast<const QComboBox *>(c))
        return cb->lineEdit();
    return nullptr;
}

QLineEdit *linea(QWidget *c)
{
    return const_cast<QLineEdit *>(linea(static_cast<const QWidget *>(c)));
}

// The cursor of a multi-line box, and a way to put it back.
QTextCursor cursore(const QWidget *c)
{
    if (const auto *p = qobject_cast<const QPlainTextEdit *>(c))
        return p->textCursor();
    if (const auto *t = qobject_cast<const QTextEdit *>(c))
        return t->textCursor();
    return {};
}

// textCursor() hands out a copy, so a moved caret or selection shows in the box only once the
// cursor is set back.
void impostaCursore(QWidget *c, const QTextCursor &cur)
{
    if (auto *p = qobject_cast<QPlainTextEdit *>(c))
        p->setTextCursor(cur);
    else if (auto *t = qobject_cast<QTextEdit *>(c))
        t->setTextCursor(cur);
}

} // namespace

bool ECasellaTesto(const QWidget *controllo)
{
    return linea(controllo) || EMultiLinea(controllo);
}

bool EMultiLinea(const QWidget *controllo)
{
    return qobject_cast<const QPlainTextEdit *>(controllo) || qobject_cast<const QTextEdit *>(controllo);
}

bool SolaLettura(const QWidget *controllo)
{
    // Null, disabled and non-text controls count as read-only, so a caller that tests this needs
    // no separate check for them.
    if (!controllo || !controllo->isEnabled())
        return true;
    if (const QLineEdit *l = linea(controllo))
        return l->isReadOnly();
    if (const auto *p = qobject_cast<const QPlainTextEdit *>(controllo))
        return p->isReadOnly();
    if (const auto *t = qobject_cast<const QTextEdit *>(controllo))
        return t->isReadOnly();
    return true;
}

QString TestoDi(const QWidget *controllo)
{
    if (const QLineEdit *l = linea(controllo))
        return l->text();
    if (const auto *p = qobject_cast<const QPlainTextEdit *>(controllo))
        return p->toPlainText();
    if (const auto *t = qobject_cast<const QTextEdit *>(controllo))
        return t->toPlainText();
    return {};
}

void ImpostaTesto(QWidget *controllo, const QString &testo)
{
    if (QLineEdit *l = linea(controllo))
        l->setText(testo);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(controllo))
        p->setPlainText(testo);
    else if (auto *t = qobject_cast<QTextEdit *>(controllo))
        t->setPlainText(testo);
}

int InizioSelezione(const QWidget *controllo)
{
    // selectionStart() gives -1 with nothing selected, so the caret stands in as the start of an
    // empty selection.
    if (const QLineEdit *l = linea(controllo))
        return l->hasSelectedText() ? l->selectionStart() : l->cursorPosition();
    if (EMultiLinea(controllo))
        return cursore(controllo).selectionStart();
    return 0;
}

int LunghezzaSelezione(const QWidget *controllo)
{
    if (const QLineEdit *l = linea(controllo))
        return l->hasSelectedText() ? static_cast<int>(l->selectedText().size()) : 0;
    if (EMultiLinea(controllo)) {
        const QTextCursor c = cursore(controllo);
        return c.selectionEnd() - c.selectionStart();
    }
    return 0;
}

QString TestoSelezionato(const QWidget *controllo)
{
    return TestoDi(controllo).mid(InizioSelezione(controllo), LunghezzaSelezione(controllo));
}

void Seleziona(QWidget *controllo, int inizio, int lunghezza)
{
    const int n = static_cast<int>(TestoDi(controllo).size());
    // The start is clamped first, so that n - inizio cannot fall below 0 and the second clamp has
    // valid bounds. With 5 characters, start 3 and length 10 become 3 and 2.
    inizio = std::clamp(inizio, 0, n);
    lunghezza = std::clamp(lunghezza, 0, n - inizio);
    if (QLineEdit *l = linea(controllo)) {
        if (lunghezza > 0)
            l->setSelection(inizio, lunghezza);
        else
            l->setCursorPosition(inizio);
    } else if (EMultiLinea(controllo)) {
        QTextCursor c = cursore(controllo);
        // The first call moves anchor and caret together, dropping the old selection; the second
        // moves only the caret.
        c.setPosition(inizio);
        c.setPosition(inizio + lunghezza, QTextCursor::KeepAnchor);
        impostaCursore(controllo, c);
    }
}

void SelezionaTutto(QWidget *controllo)
{
    Seleziona(controllo, 0, static_cast<int>(TestoDi(controllo).size()));
}

void SostituisciSelezione(QWidget *controllo, const QString &testo, bool selezionaNuovo)
{
    if (!ECasellaTesto(controllo))
        return;
    // The start is read before the text changes, because setText drops the selection and moves the
    // caret. With "cde" selected in "abcdef" (start 2, length 3), "XY" gives "abXYf"; then "XY" is
    // selected or the caret goes to 4.
    const int inizio = InizioSelezione(controllo);
    QString dopo = TestoDi(controllo);
    dopo.replace(inizio, LunghezzaSelezione(controllo), testo);
    if (QLineEdit *l = linea(controllo)) {
        l->setText(dopo);
    } else {
        // Through the cursor, so that the box keeps its undo history and its layout.
        QTextCursor c = cursore(controllo);
        c.insertText(testo);
        impostaCursore(controllo, c);
    }
    const auto n = static_cast<int>(testo.size());
    if (selezionaNuovo)
        Seleziona(controllo, inizio, n);
    else
        Seleziona(controllo, inizio + n, 0);
}

} // namespace pn
