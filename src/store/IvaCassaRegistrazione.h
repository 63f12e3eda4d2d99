#pragma once

#include <QDate>
#include <QString>

namespace pn {

struct Contesto;
class SinkMessaggi;

// What the header knows of an invoice-type registration when it decides whether it falls under
// VAT on a cash basis: the counterpart, the causal's flags, the deciding date, the company's
// regime and, for a variation note, the invoice it refers to. Flags compare without regard to
// case; date texts are in the form the header shows them (empty = no date).
struct DocumentoIvaCassa
{
    QString psIvaCassaDisabil; // the counterpart's exclusion: "S" excludes
    QString psPartIva; // the counterpart's VAT number: empty excludes
    QString psIntraCee; // causal flags: "S" excludes
    QString psRevCharge; // "S" and "M" exclude
    QString psImportNoCee;
    QString psImportAutRsm;
    QString psFattDett;
    QString psRegimeMargine;
    QDate pdDataRif; // the date that decides
    QString psIvaCassaDa; // first day of the company's regime; empty = no regime
    QString psIvaCassaA; // last day of the regime; empty = open-ended
    bool pbNotaVar = false; // a variation note
    bool pbSplitPay = false; // the counterpart is under split payment: excludes
    QString psContoCF; // the counterpart's account as the header holds it (a note only)
    QString psPreDoc; // prefix, number and date of the invoice the note refers to
    QString psNumDoc;
    QDate pdDataDoc;
    QString psProcConcDa; // start and end of an insolvency procedure; an empty end = still open
    QString psProcConcA;
};

// "S" when the registration falls under VAT on a cash basis, else "N".
//
// An invoice follows the company rule: a regime is set, no exclusion applies and the deciding
// date lies within the regime, both days included.
//
// A note is "N" when both regime limits are given and the deciding date is on or outside either
// of them, and when a year has run out since its invoice (same day a year later, 29 February
// giving 1 March) by the deciding date, unless an insolvency procedure began by then and has not
// ended before the deciding date. Otherwise it takes the flag of its invoice's registration in
// the journal (line 1 on the counterpart's account; the latest year and number when several
// match; Null as the empty text), or the company rule when the invoice has no registration.
//
// A failing read or a date text that is not a date is shown in the common error box and gives "N".
QString IvaCassaDocumento(const Contesto &ctx, SinkMessaggi &msg, const DocumentoIvaCassa &doc);

QString IvaCassaDocumento(const QString &psIvaCassaDisabil, const QString &psPartIva,
    const QString &psIntraCee, const QString &psRevCharge, const QString &psImportNoCee,
    const QString &psImportAutRsm, const QString &psFattDett, const QString &psRegimeMargine,
    const QDate &pdDataRif, const QString &psIvaCassaDa, const QString &psIvaCassaA, bool pbNotaVar,
    bool pbSplitPay, const QString &psContoCF, const QString &psPreDoc, const QString &psNumDoc,
    const QDate &pdDataDoc, const QString &psProcConcDa, const QString &psProcConcA);

} // namespace pn
