#pragma once

#include "contesto/SinkMessaggi.h"

#include <QString>
#include <QStringList>
#include <deque>

namespace pn {

// The operator of an unattended run of the program's windows: every message is noted, a notice
// with one button is acknowledged, and a question takes the answer the run queued for it. A
// question nobody expected is answered as Enter would answer it and noted apart, so that the run
// can tell it went off its script.
class RisposteOperatore : public SinkMessaggi
{
public:
    RisposteOperatore();
    ~RisposteOperatore() override;
    RisposteOperatore(const RisposteOperatore &) = delete;
    RisposteOperatore &operator=(const RisposteOperatore &) = delete;

    // The next question is answered with this button.
    RisposteOperatore &Rispondi(int16_t pulsante);
    // Until the next `Azzera`, a question containing `testo` takes this button, in any turn.
    RisposteOperatore &RispondiSeChiede(const QString &testo, int16_t pulsante);
    // Forgets the queued answers and the notes, before the next step of the run.
    void Azzera();

    // Every text shown since the last `Azzera`, in order.
    const QStringList &Testi() const { return testi_; }
    // The questions that found no answer queued.
    const QStringList &Inattese() const { return inattese_; }
    // Answers queued and never asked for.
    size_t RisposteAvanzate() const { return coda_.size(); }

    int16_t Mostra(const RichiestaMessaggio &richiesta) override;
    int16_t MostraAvvisoSistema(const QString &testo, const QString &titolo, StileAvviso stile) override;

private:
    std::deque<int16_t> coda_;
    QList<QPair<QString, int16_t>> perTesto_;
    QStringList testi_;
    QStringList inattese_;
    SinkMessaggi *precedente_ = nullptr;
};

} // namespace pn
