#pragma once

#include "kit/ui/MembriFinestra.h"

#include <QList>
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QToolButton;

namespace pn {

// A toolbar of buttons addressed by key. A click runs `AlClick` with the button's key (the
// window's ButtonComando); the key routines read the buttons through BarraComandi.
class BarraPulsanti : public QWidget, public BarraComandi
{
    Q_OBJECT

public:
    explicit BarraPulsanti(QWidget *parent = nullptr);

    // Adds a button; the key is how commands name it, the caption what it shows.
    QToolButton *Aggiungi(const QString &key, const QString &caption, const QString &suggerimento = {});
    // Puts a control of the window's own among the buttons, after the last one added.
    void AggiungiControllo(QWidget *controllo);
    // The button of that key (compared without regard to case); nullptr when there is none.
    QToolButton *Button(const QString &key) const;

    std::optional<PulsanteBarra> Pulsante(const QString &key) const override;

    std::function<void(const QString &key)> AlClick;

private:
    QHBoxLayout *riga_ = nullptr;
    QList<QToolButton *> pulsanti_;
};

} // namespace pn
