/*
 * Reads, writes and watches a control's value as one string, whatever the widget. Reader and
 * writer share a convention: a check box travels as "S", "N" or empty, and a combo by its item's
 * data where it has any. Unsupported widgets read as empty and ignore writes. Two further helpers
 * adjust font strategy and maximum length on line edits alone.
 */
#include "kit/ui/TestoControllo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace pn {

QString TestoControllo(const QWidget *controllo)
{
    if (auto *l = qobject_cast<const QLineEdit *>(controllo))
        return l->text();
    if (auto *c = qobject_cast<const QCheckBox *>(controllo)) {
        switch (c->checkState()) {
        case Qt::Checked:
            return QStringLiteral("S");
        case Qt::Unchecked:
            return QStringLiteral("N");
        default:
            return {};
        }
    }
    if (auto *c = qobject_cast<const QComboBox *>(controllo)) {
        // Item data wins over the caption; without a current item or without data, the visible
        // text is the value.
        if (c->currentIndex() >= 0 && c->itemData(c->currentIndex()).isValid())
            return c->itemData(c->currentIndex()).toString();
        return c->currentText();
    }
    if (auto *p = qobject_cast<const QPlainTextEdit *>(controllo))
        return p->toPlainText();
    if (auto *t = qobject_cast<const QTextEdit *>(controllo))
        return t->toPlainText();
    if (auto *l = qobject_cast<const QLabel *>(controllo))
        return l->text();
    return {};
}

void ImpostaTestoControllo(QWidget *controllo, const QString &testo)
{
    if (auto *l = qobject_cast<QLineEdit *>(controllo)) {
        // Equal text is not set again, since setText would move the caret and drop the selection
        // and undo history.
        if (l->text() != testo)
            l->setText(testo);
        return;
    }
    if (auto *c = qobject_cast<QCheckBox *>(controllo)) {
        const QString t = testo.trimmed();
        if (t.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0)
            c->setCheckState(Qt::Checked);
        else if (t.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0)
            c->setCheckState(Qt::Unchecked);
        else {
            // Anything but S or N, the empty string included, becomes the third state, which reads
            // back as empty. " s " is trimmed and matches without regard to case, so it reads back
            // as "S".
            c->setTristate(true);
            c->setCheckState(Qt::PartiallyChecked);
        }
        return;
    }
    if (auto *c = qobject_cast<QComboBox *>(controllo)) {
        // Data is searched before captions, the order in which the reader prefers them.
        // MatchFixedString compares whole strings without regard to case.
        int i = c->findData(testo, Qt::UserRole, Qt::MatchFixedString);
        if (i < 0)
            i = c->findText(testo, Qt::MatchFixedString);
        if (i >= 0)
            c->setCurrentIndex(i);
        else if (c->isEditable())
            c->setEditText(testo);
        else
            c->setCurrentIndex(-1);
        return;
    }
    if (auto *p = qobject_cast<QPlainTextEdit *>(controllo)) {
        if (p->toPlainText() != testo)
            p->setPlainText(testo);
        return;
    }
    if (auto *t = qobject_cast<QTextEdit *>(controllo)) {
        if (t->toPlainText() != testo)
            t->setPlainText(testo);
        return;
    }
    if (auto *l = qobject_cast<QLabel *>(controllo))
        l->setText(testo);
}

// Changes made by code also call `cambiato`, so a callback that writes a different value to the
// control runs again. The connections end when `contesto` or the control is destroyed. A label or
// unsupported widget gives an empty connection, which tests false.
QMetaObject::Connection SuCambioControllo(
    QWidget *controllo, QObject *contesto, std::function<void()> cambiato)
{
    if (auto *l = qobject_cast<QLineEdit *>(controllo))
        return QObject::connect(l, &QLineEdit::textChanged, contesto, [cambiato] { cambiato(); });
    if (auto *c = qobject_cast<QCheckBox *>(controllo))
        return QObject::connect(c, &QCheckBox::stateChanged, contesto, [cambiato] { cambiato(); });
    if (auto *c = qobject_cast<QComboBox *>(controllo)) {
        // Editing the text and changing the index are separate signals, so one choice in an
        // editable combo can call `cambiato` twice.
        QObject::connect(c, &QComboBox::editTextChanged, contesto, [cambiato] { cambiato(); });
        return QObject::connect(c, &QComboBox::currentIndexChanged, contesto, [cambiato] { cambiato(); });
    }
    if (auto *p = qobject_cast<QPlainTextEdit *>(controllo))
        return QObject::connect(p, &QPlainTextEdit::textChanged, contesto, [cambiato] { cambiato(); });
    if (auto *t = qobject_cast<QTextEdit *>(controllo))
        return QObject::connect(t, &QTextEdit::textChanged, contesto, [cambiato] { cambiato(); });
    return {};
}

void TestoSenzaModellatura(QWidget *controllo)
{
    auto *l = qobject_cast<QLineEdit *>(controllo);
    if (!l)
        return;
    // Only the strategy is set on a box whose font the window left alone, so that family and
    // size keep following the window.
    QFont f = l->testAttribute(Qt::WA_SetFont) ? l->font() : QFont();
    f.setStyleStrategy(QFont::StyleStrategy(l->font().styleStrategy() | QFont::PreferNoShaping));
    l->setFont(f);
}

void ImpostaLunghezzaControllo(QWidget *controllo, int caratteri)
{
    // Zero or less gives back QLineEdit's default limit of 32767. A limit shorter than the present
    // text cuts it.
    if (auto *l = qobject_cast<QLineEdit *>(controllo))
        l->setMaxLength(caratteri > 0 ? caratteri : 32767);
}

} // namespace pn
