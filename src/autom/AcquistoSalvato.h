#pragma once

#include "autom/CreaCollegate.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace pn {

class Dialetto;

// The hand-over of a saved purchase, read back from its archive: header, causal, supplier line,
// the supplier's linked customer and the VAT summary from its posted VAT rows. Nothing when the
// entry does not exist (the reason goes to `psMotivo`). Errors are raised.
std::optional<AcquistoCollegate> LeggiAcquistoSalvato(
    Contesto &ctx, const DescrittoreArchivio &archivio, int16_t piAnno, int32_t plNumReg, QString &psMotivo);

// The kinds of companions the causal of a saved purchase asks for, in the commit's order:
// intra-EU, non-EU import, reverse charge. None (with the reason in `psMotivo`) when it asks for
// none, or when it is both intra-EU and reverse charge.
std::vector<const TipoCollegata *> TipiDiAcquisto(const AcquistoCollegate &acq, QString &psMotivo);

// The command "Crea movimenti automatici" of a saved purchase whose companion registrations are
// missing (their creation failed when it was committed): creates them as the commit would have,
// every kind the causal asks for, each at most once. The existing companions are found by what
// ties them to the purchase, never by an amount or a protocol: the purchase's year and number
// and the kind each names. A kind whose closing registration exists is complete; when only its
// integration exists the closing one follows it. When every kind is complete, nothing is
// written and the operator reads the numbers of the purchase's closing registrations. Nothing is
// written either, and the operator is told why, when the causal asks for no companions, or when
// a registration that could be the purchase's cannot be told: more than one open integration of
// a kind naming the purchase, a registration of the purchase that names no kind the causal asks
// for (or none, when it asks for several), a closing or an open integration written before
// companions named their purchase that could be its own (never by the registration date: for a
// closing its causal with the supplier and the purchase's protocol on its line 1, for an
// integration its causal, the protocol date and the linked customer). Answers what each kind
// written did, in order.
std::vector<EsitoCollegate> CreaCollegateAcquisto(Contesto &ctx, SinkMessaggi &msg, ComLock &lock,
    const DescrittoreArchivio &archivio, int16_t piAnno, int32_t plNumReg);
// The same on the program's context, messages and lock module.
std::vector<EsitoCollegate> CreaCollegateAcquisto(
    const DescrittoreArchivio &archivio, int16_t piAnno, int32_t plNumReg);
// The statement by which the command reads the companion registrations that name the purchase
// (their number, protocol prefix and number, kind), in number order, through the index of the
// purchase headers name, whatever the planner knows. Exposed for the tests of its plan.
QString SqlCollegateDellAcquisto(const AcquistoCollegate &acq);
// The statements by which the command looks, with the lines `righe` of the purchase's archive
// (posted or working), for the companions written before companions named their purchase that
// could be its own; a header that names no purchase is never looked for through the index of the
// purchase headers name, which nearly all would match. Each row gives the registration's number,
// then the account of its line 1, which the caller compares: a condition on it would let a
// planner read that account's lines of every year. Exposed for the tests of their plans.
// Closings: under one of `causali`, with the purchase's protocol and protocol date on line 1 on
// the closing's side; bounded by the purchase's year and protocol through the lines' index of
// them, whatever the file's planner knows (`d`).
QString SqlChiusureSenzaAcquisto(
    const Dialetto &d, const AcquistoCollegate &acq, const QStringList &causali, const QString &righe);
// Integrations: of the purchase's year, under its chained causal, with the purchase's protocol date
// as their document date, bounded by that date through the headers' index of it; line 1 on the
// main side. After the account: the integration's protocol prefix and number.
QString SqlIntegrazioniSenzaAcquisto(const Dialetto &d, const AcquistoCollegate &acq, const QString &righe);
// What the command tells once it has made registrations: "Registrazione di integrazione n. 8,
// registrazione di chiusura n. 9 create", every kind's in order; empty when it made no closing.
QString TestoCollegateCreate(const std::vector<EsitoCollegate> &esiti);

// The companions the invoice editor's commit asks for.
struct RichiestaCollegate
{
    bool intraCee = false;
    bool importNoCee = false;
    bool revCharge = false;
};
// The companions of a purchase just committed and posted, read back from its archive, in the
// order intra-EU, import, reverse charge. A purchase that cannot be read back, or an error
// raised meanwhile, is told with "Impossibile creare i movimenti in automatico" and the command
// that makes them later; nothing is raised, so that the editor goes on closing. Answers the
// reverse-charge result, whose tax the cash payment of the same commit takes off.
EsitoCollegate CreaCollegateCommit(Contesto &ctx, SinkMessaggi &msg, ComLock &lock,
    const DescrittoreArchivio &archivio, int16_t piAnno, int32_t plNumReg,
    const RichiestaCollegate &richiesta);

} // namespace pn
