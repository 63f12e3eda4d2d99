#pragma once

#include "app/MessaggiOperatore.h"
#include "support/StampaQt.h"

#include <QStringList>

namespace pn::test {

// Records every message shown through the operator-message sink and answers input boxes from a
// queue (an empty answer, as a cancelled box, when the queue is empty). Installs itself for its
// lifetime.
class MessaggiRegistrati : public MessaggiOperatore
{
public:
    MessaggiRegistrati() { ImpostaMessaggi(this); }
    ~MessaggiRegistrati() override { ImpostaMessaggi(nullptr); }

    void MsgCom(const QString &testo) override { msgCom << testo; }
    void MsgBox(const QString &testo, int stile) override
    {
        msgBox << testo;
        stili << stile;
    }
    QString InputBox(const QString &domanda, const QString &titolo, const QString &predefinito) override
    {
        domande << domanda;
        titoli << titolo;
        predefiniti << predefinito;
        return risposte.isEmpty() ? QString() : risposte.takeFirst();
    }

    QStringList msgCom, msgBox, domande, titoli, predefiniti, risposte;
    QList<int> stili;
};

} // namespace pn::test
