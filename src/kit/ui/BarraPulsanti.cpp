/*
 * Lays out a row of tool buttons and finds them again by a key stored as a property on each one.
 * Every click goes to the single `AlClick` callback with that key.
 */
#include "kit/ui/BarraPulsanti.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace pn {

namespace {

constexpr char ProprietaKey[] = "pnKey";

} // namespace

BarraPulsanti::BarraPulsanti(QWidget *parent)
    : QWidget(parent)
    , riga_(new QHBoxLayout(this))
{
    riga_->setContentsMargins(0, 0, 0, 0);
    // This stretch stays the last item and pushes the buttons to the left.
    riga_->addStretch();
}

QToolButton *BarraPulsanti::Aggiungi(const QString &key, const QString &caption, const QString &suggerimento)
{
    auto *b = new QToolButton(this);
    b->setText(caption);
    b->setToolTip(suggerimento);
    b->setProperty(ProprietaKey, key);
    // A toolbar button does not take the focus from the field being edited.
    b->setFocusPolicy(Qt::NoFocus);
    // Inserts just before the stretch: with two buttons the row counts 3 items, so the new one
    // goes to index 2.
    riga_->insertWidget(riga_->count() - 1, b);
    pulsanti_ << b;
    // The callback is looked up at click time, so it may be set after the buttons are added.
    connect(b, &QToolButton::clicked, this, [this, key] {
        if (AlClick)
            AlClick(key);
    });
    return b;
}

void BarraPulsanti::AggiungiControllo(QWidget *controllo)
{
    controllo->setParent(this);
    riga_->insertWidget(riga_->count() - 1, controllo);
}

QToolButton *BarraPulsanti::Button(const QString &key) const
{
    // If two buttons share a key, the first added wins.
    for (QToolButton *b : pulsanti_)
        if (b->property(ProprietaKey).toString().compare(key, Qt::CaseInsensitive) == 0)
            return b;
    return nullptr;
}

std::optional<PulsanteBarra> BarraPulsanti::Pulsante(const QString &key) const
{
    const QToolButton *b = Button(key);
    if (!b)
        return std::nullopt;
    // The button's own flags, whatever its window's state.
    return PulsanteBarra { b->property(ProprietaKey).toString(), !b->testAttribute(Qt::WA_ForceDisabled),
        !b->isHidden() };
}

} // namespace pn
