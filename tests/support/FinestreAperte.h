#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace pn::test {

// Counts the windows of kind W that are shown while it lives: how many times a command opened
// one, whatever earlier windows still wait to be deleted.
template<class W> class FinestreAperte : public QObject
{
public:
    FinestreAperte() { qApp->installEventFilter(this); }
    ~FinestreAperte() override { qApp->removeEventFilter(this); }
    int Aperte() const { return aperte_; }

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Show && qobject_cast<W *>(oggetto))
            ++aperte_;
        return false;
    }

private:
    int aperte_ = 0;
};

// The shown top-level window of kind T, if any.
template<class T> T *Aperta()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<T *>(w); f && f->isVisible())
            return f;
    return nullptr;
}

} // namespace pn::test
