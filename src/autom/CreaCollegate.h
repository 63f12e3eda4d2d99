#pragma once

#include "autom/AcquistoCollegate.h"
#include "autom/RigheCollegate.h"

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
    // What the headers of its registrations record in `TipoCollegata`: "IntraCee", "ImportNoCee",
    // "RevCharge", the names of the purchase causal's columns that ask for it.
    QString codice;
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
    // The line writer of the kind.
    void (*righeDett)(const LavoroCollegate &, GestRecDat &, const QString &, const RigaCollegata &)
        = CreaIntraCeeDett;
    // Whether a code of the purchase's summary takes part (a revenue line in each registration);
    // none given: every code.
    std::function<bool(const AcquistoCollegate &, const scIvaApp &)> codiceIncluso;
    // Further columns of the integration registration's header, on the pending new row of the
    // recordset; none given: nothing more.
    std::function<void(const AcquistoCollegate &, GestRecDat &, const QString &)> testataIntegrazione;
    // Whether only some codes take part (the mixed reverse charge): the customer and the tax then
    // follow the codes taken, and the copied purchase lines are those of such codes.
    std::function<bool(const AcquistoCollegate &)> misto;

    // The revenue account: the linked customer's own, then the causal's counterpart (true); the
    // causal's counterpart only (false).
    bool ricavoDalCliente = true;
    // Without a revenue account the purchase's VAT lines are copied with their sides inverted
    // (true); without it the registrations cannot be made (false).
    bool copiaSenzaRicavo = false;
    // Only a sales chained causal ("V") gives an integration registration; any other writes the
    // closing registration alone, under the chained causal itself, on the purchase lines' accounts.
    bool integrazioneSoloVendite = false;
    // A partly non-deductible code goes under its replacement code.
    bool sostituisceCodici = true;
    // The revenue lines carry their code's non-deductible tax, unless the code was replaced.
    bool indetrSuRicavi = false;
    // The non-deductible tax stays in the revenue lines' amounts and the VAT account carries the
    // rest of the tax (true); the VAT account carries the whole tax (false).
    bool indetrNeiRicavi = false;
    // The purchase lines copied are the import's: not on an account of goods kind "C" and with a
    // code that `TabIva` knows; they give the registration its own summary (VAT rows and totals).
    bool copiaRiepilogata = false;
    // The tax charged is left for the cash payment of the same commit.
    bool impostaPerCassa = false;
    // The lock of the closing registration was refused, when it says so in words of its own.
    QString nonRiuscitaChiusura;
};

// What tells the operator that the companions can be made later: the command of the purchase's
// header, for both registrations or, once the integration registration `numRegIntegrazione` is
// made, for the closing one.
QString TestoComandoCrea(bool integrazioneCreata, int32_t numRegIntegrazione);
// Why a causal both intra-EU and under reverse charge is refused: its companions would integrate
// the VAT twice.
QString TestoCausaleIntraRevCharge(const QString &causale);

// The intra-EU purchase.
const TipoCollegata &TipoIntraCee();
// The domestic purchase under reverse charge, whole or mixed ("M").
const TipoCollegata &TipoRevCharge();
// The non-EU import.
const TipoCollegata &TipoImportNoCee();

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
    // The tax a reverse-charge integration registration charged, left for the cash payment of the
    // same commit, which takes it off the amount paid (management and entry currency); the
    // non-deductible share is always 0 there.
    Valuta muRevImposta, muRevImpostaMon, muRevImpostaND, muRevImpostaNDMon;
};

// An integration registration already committed for the purchase: the closing one follows it.
struct IntegrazioneEsistente
{
    int32_t numReg = 0;
    QString preProt;
    int32_t numProt = 0;
};

// The two companion registrations of a purchase, each in a unit of work of its own nested in the
// caller's when there is one, and posted without due dates before that unit commits: an integration
// registration in the sales register (its own protocol number; linked customer against one revenue line per
// VAT code, or the purchase's VAT lines copied, and the VAT account, which carries the tax that the other
// lines do not, so that the registration balances; VAT rows on the linked customer) and a closing
// registration (supplier for the VAT and revenue account against the linked customer). Both
// headers name the purchase (`AnnoRegOrig`, `NumRegOrig`) and the kind (`TipoCollegata`). A failure
// before a registration commits leaves nothing of it behind, protocol number and lock included,
// and tells the operator why, with `TestoImpossibileCreare` and the command that creates the
// registrations later (`TestoComandoCrea`). The purchase is never touched. Each registration is
// first written straight into the archive's own tables and posted there; when anything of that
// fails, its unit is undone and its notices forgotten, and it is written through the working
// copy, as follows. Two failures end the procedure instead, told: the protocol numbering's,
// which the working copy would only repeat (its question, the program it asks the host to start),
// and, wherever the registration is written, a commit whose answer was lost with the server link:
// the registration may be in the books, so it is never written again, and the operator reads that
// its outcome is uncertain and that the header's command makes what is missing. A posting that
// fails is undone alone: the registration is committed with its working rows and keeps its lock,
// so that the recovery of interrupted entries sees it, and the closing registration is still
// attempted. When no code or purchase line takes part (a mixed
// reverse charge without a code marked for it, a purchase without a line to copy) nothing is
// written and no protocol number is used.
// With `esistente` only the closing registration is written, after that integration registration.
EsitoCollegate CreaCollegate(Contesto &ctx, SinkMessaggi &msg, ComLock &lock, const AcquistoCollegate &acq,
    const TipoCollegata &tipo, const std::optional<IntegrazioneEsistente> &esistente = std::nullopt);

// The intra-EU companions of a purchase just committed.
EsitoCollegate CreaIntraCee(Contesto &ctx, SinkMessaggi &msg, ComLock &lock, const AcquistoCollegate &acq);
// The same on the program's context, messages and lock module.
EsitoCollegate CreaIntraCee(const AcquistoCollegate &acq);

// The reverse-charge companions of a purchase just committed: whole, or only the codes marked for
// reverse charge in the mixed mode; without a revenue account the purchase's VAT lines are copied
// (less their non-deductible tax, so that the registration balances). The integration header
// carries the purchase's VAT period and year when both are set. The tax charged goes to
// `EsitoCollegate::muRevImposta`.
EsitoCollegate CreaRevCharge(Contesto &ctx, SinkMessaggi &msg, ComLock &lock, const AcquistoCollegate &acq);
EsitoCollegate CreaRevCharge(const AcquistoCollegate &acq);

// The non-EU import companions of a purchase just committed: with a sales chained causal an
// integration registration, one line per code on the causal's counterpart account or, without
// one, the purchase's VAT lines copied, and its closing registration; with any other chained
// causal the closing registration alone. The copied lines and the totals come from one set of
// purchase lines (a code of `TabIva`, an account of the chart not of goods kind "C", no automatic
// VAT line), in line order.
EsitoCollegate CreaImportNoCee(Contesto &ctx, SinkMessaggi &msg, ComLock &lock, const AcquistoCollegate &acq);
EsitoCollegate CreaImportNoCee(const AcquistoCollegate &acq);

} // namespace pn
