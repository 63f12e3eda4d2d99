#pragma once

#include "aggiva/AggIvaProg.h"
#include "aggiva/ProgressiviIvaClienti.h"
#include "store/ComLock.h"

#include <QString>
#include <cstdint>

namespace pn {

struct Contesto;

// The steps of the VAT update run beyond the progressive row of each VAT row: the customer and
// supplier totals of each entry and their hand-over to `AggPdcProgIva`, the ventilated receipts,
// the special ventilation base and the plafond used. Outside a simulation an entry that another
// workstation holds locked is refused ("Registrazione in uso"), and the entry's lock row is held
// inside the run's transaction until the entry is done, so that nobody posts its VAT rows again
// while the run books them.
class PassiAggIvaProg : public PassiAggIva
{
public:
    // `plafPeriodoDa` is the personal setting "PlafPeriodoDa" of section "PN" ("D": the plafond's
    // period comes from the document date).
    PassiAggIvaProg(const Contesto &ctx, const ParametriAggIva &par, const QString &plafPeriodoDa);

    void PrimaDellaRiga(const RigaAggIva &riga) override;
    void DopoLaRiga(const RigaAggIva &riga, const StatoRigaIva &stato) override;
    void FineMovimento(const RigaAggIva &primaRiga) override;

    // The totals of the entry in hand.
    const TotaliClieForn &Totali() const { return totali_; }

private:
    // Takes the lock of the entry (error 3260 when another holds it, also when it took it meanwhile).
    void trattieni(int16_t anno, int32_t numReg);

    const Contesto &ctx_;
    ComLock blocchi_;
    QString handle_; // the lock of the entry in hand
    QString segno_;
    bool simulazione_;
    QString plafPeriodoDa_;
    bool inCorso_ = false;
    int16_t anno_ = 0;
    int32_t numReg_ = 0;
    TotaliClieForn totali_;
};

} // namespace pn
