#pragma once

#include "autom/AcquistoCollegate.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace pn {

class ComLock;
class GestRecDat;

// The closing line of every message that says a companion registration was not created.
inline const QString TestoImpossibileCreare = QStringLiteral("Impossibile creare i movimenti in automatico");
// The command of a saved purchase that creates its missing companion registrations.
inline const QString ComandoCreaCollegate = QStringLiteral("Crea movimenti automatici");

// What tells one kind of companion registration apart from the others: its texts, the VAT
// account it falls back on and the writer of its VAT rows. The common procedure does the rest.
struct TipoCollegata
{
    QString causaleNonValida; // the chained or closing causal does not exist
    QString mancaCliente; // no linked customer
    QString clienteInesistente; // the linked customer is not in the chart
    QString mancaRicavo; // neither the customer nor the causal names a revenue account
    QString righeIvaNonScritte; // the VAT rows could not be written
    QString rigaIvaNonScritta; // the VAT-account line could not be written
    QString nonRiuscita; // the lock was refused
    QString prefissoErrore; // before an unexpected error
    // host parameters of the VAT account, group, ledger and account: tried when the causal's own
    // is incomplete, then the second set when the first gives no group
    QStringList contoIva, contoIvaRiserva;
    std::function<bool(const LavoroCollegate &, int16_t, int32_t, bool, const QString &)> righeIva;
    // Whether a code of the purchase's summary takes part (a revenue line in each registration);
    // none given: every code.
    std::function<bool(const AcquistoCollegate &, const scIvaApp &)> codiceIncluso;
    // Further columns of the integration registration's header, on the pending new row of the
    // recordset; none given: nothing more.
    std::function<void(const AcquistoCollegate &, GestRecDat &, const QString &)> testataIntegrazione;
};

// The intra-EU purchase.
const TipoCollegata &TipoIntraCee();

// What the procedure did, for the caller and for tests.
struct EsitoCollegate
{
    bool integrazione = false; // the integration registration was committed
    bool chiusura = false; // the closing registration was committed
    int32_t numRegIntegrazione = 0;
    int32_t numRegChiusura = 0;
    int32_t numProt = 0;
    bool contabIntegrazione = false; // posted
    bool contabChiusura = false;
};

// An integration registration already committed for the purchase: the closing one follows it.
struct IntegrazioneEsistente
{
    int32_t numReg = 0;
    QString preProt;
    int32_t numProt = 0;
};

// The two companion registrations of a purchase, each in a unit of work of its own nested in the
// caller's when there is one, then posted without due dates: an integration registration in the
// sales register (its own protocol number; linked customer against one revenue line per VAT code
// and the VAT account, which carries the whole tax so that the registration balances; VAT rows on
// the linked customer) and a closing registration (supplier for the VAT and revenue account
// against the linked customer). A failure before a registration commits leaves nothing of it
// behind, protocol number and lock included, and tells the operator why, with
// `TestoImpossibileCreare` and the command that creates the registrations later. The purchase is
// never touched. A posting that fails keeps the registration's lock, so that the recovery of
// interrupted entries sees it, and the closing registration is still attempted.
// With `esistente` only the closing registration is written, after that integration registration.
EsitoCollegate CreaCollegate(Contesto &ctx, SinkMessaggi &msg, ComLock &lock, const AcquistoCollegate &acq,
    const TipoCollegata &tipo, const std::optional<IntegrazioneEsistente> &esistente = std::nullopt);

// The intra-EU companions of a purchase just committed.
EsitoCollegate CreaIntraCee(Contesto &ctx, SinkMessaggi &msg, ComLock &lock, const AcquistoCollegate &acq);
// The same on the program's context, messages and lock module.
EsitoCollegate CreaIntraCee(const AcquistoCollegate &acq);

} // namespace pn
