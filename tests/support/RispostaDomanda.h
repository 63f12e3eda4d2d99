#pragma once

// Answers the next small input (DomandaBreve) as the operator would: types the text into its box
// and presses a key (Enter confirms, Esc cancels). It acts once the input is open and in front,
// whenever that comes, and records what the input asked.

#include "support/GuidaTasti.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace pn::test {

class RispostaDomanda : public QObject
{
public:
    explicit RispostaDomanda(QString testo, Qt::Key tasto = Qt::Key_Return)
        : testo_(std::move(testo))
        , tasto_(tasto)
    {
        connect(&timer_, &QTimer::timeout, this, [this] { prova(); });
        timer_.start(1);
    }

    bool risposta = false; // the input opened and was answered
    QString titolo, domanda, proposta;

private:
    void prova()
    {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!d || d->objectName() != u"DomandaBreve" || !d->isVisible())
            return;
        timer_.stop();
        auto *casella = d->findChild<QLineEdit *>();
        titolo = d->windowTitle();
        domanda = d->findChild<QLabel *>()->text();
        proposta = casella->text();
        casella->setFocus();
        if (!testo_.isEmpty()) {
            Premi(Qt::Key_A, Qt::ControlModifier, std::nullopt, casella);
            for (const QChar c : testo_)
                Premi(c.isLetter() ? c.toUpper().unicode() : c.unicode(),
                    c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c), casella);
        }
        risposta = true;
        Premi(tasto_, Qt::NoModifier, std::nullopt, casella);
    }

    QString testo_;
    Qt::Key tasto_;
    QTimer timer_;
};

} // namespace pn::test
