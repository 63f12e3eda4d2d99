#pragma once

// Something another workstation does while a question is open: run once, when the first question
// holding a text is asked, before the operator answers it as the sink installed before would.

#include "contesto/SinkMessaggi.h"

#include <QString>
#include <functional>
#include <utility>

namespace pn::test {

class AllaDomanda : public SinkMessaggi
{
public:
    AllaDomanda(QString testo, std::function<void()> azione)
        : testo_(std::move(testo))
        , azione_(std::move(azione))
        , precedente_(InstallaSinkMessaggi(this))
    { }
    ~AllaDomanda() override { InstallaSinkMessaggi(precedente_); }
    AllaDomanda(const AllaDomanda &) = delete;
    AllaDomanda &operator=(const AllaDomanda &) = delete;

    int16_t Mostra(const RichiestaMessaggio &richiesta) override
    {
        if (!fatta && richiesta.pulsanti.size() > 1 && richiesta.testo.contains(testo_)) {
            fatta = true;
            azione_();
        }
        return precedente_->Mostra(richiesta);
    }
    int16_t MostraAvvisoSistema(const QString &testo, const QString &titolo, StileAvviso stile) override
    {
        return precedente_->MostraAvvisoSistema(testo, titolo, stile);
    }

    bool fatta = false;

private:
    QString testo_;
    std::function<void()> azione_;
    SinkMessaggi *precedente_;
};

} // namespace pn::test
