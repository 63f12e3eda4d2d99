#pragma once

#include "store/PropagaTestata.h"
#include "store/ScadenzeTestata.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <vector>

namespace pn {

struct Contesto;
class SinkMessaggi;

// The checks of a header before it is written, and what its save does around the write: the
// next registration number and the entry's due dates. They read the database and ask the
// operator; they write nothing.

// The next registration number of `psTabella` for the year: the highest + 1 (1 for an empty
// range). With `psAzzera` "S" ("Coge.Azzera") the numbers restart each year; otherwise they run
// over all years, or over the years before or from "Coge.AnnoAzzera" when that names a year.
int32_t NumeroRegistrazioneSuccessivo(const Contesto &ctx, SinkMessaggi &msg, int16_t piAnno,
    const QString &psTabella, const QString &psAzzera);

// The registration year against the year of the registration date: with `pbSegnAnnoPrec`, a
// year lower than the date's accounting year asks the operator. True to go on: no question, or
// "&Sì"; any other answer, a busy message window included, refuses.
bool ConfermaAnnoRegistrazione(
    const Contesto &ctx, SinkMessaggi &msg, bool pbSegnAnnoPrec, int16_t piAnno, const QDate &pdDataReg);

// What the counterpart and currency checks read of the header.
struct ControparteTestata
{
    int16_t modo = 0; // the page's mode: 2 inserting
    QString tipoDett; // "F" invoice causal, "D" general-ledger causal
    int16_t tipoContoCF = 0; // 2 supplier, 3 customer, other a general account
    bool contoMancante = false; // the counterpart box is empty or its code was refused
    bool blackListErrato = false; // the black-list or foreign supplier's code was refused
    QString partitaIva; // the customer's or supplier's VAT number as shown
    QString stato; // its country; empty counts as Italy
    QString siValuta; // "S": it may be invoiced in a foreign currency
    QString inValuta; // "S": the causal takes amounts in a foreign currency
    QString moneta; // the entry's currency
    QString monetaDitta; // the current management currency
};

// "Fornitore", "Cliente" or "Conto Coge".
QString NomeControparte(int16_t piTipoContoCF);

// An Italian VAT number: eleven digits once trimmed, not beginning with 8 or 9.
bool PartitaIvaItalianaValida(const QString &psPartitaIva);

// The counterpart and currency of a new or changed header. True when it passes; otherwise the
// operator was told and `psStato` holds the text for the status bar (the refusal names the
// causal's field). A supplier without or with a wrong Italian VAT number passes only on the
// operator's explicit "&Confermi".
bool ControllaControparte(SinkMessaggi &msg, const ControparteTestata &t, QString &psStato);

// What the books can hold of a header's dates and numbers, checked at its save.
struct LimitiTestata
{
    struct Campo
    {
        QString colonna; // the column to correct
        QString nome; // the field as the operator knows it
        QString testo; // as shown
    };
    Campo numReg, numProt, dataReg, dataProt;
    std::vector<Campo> altreDate; // document, due, collection, reference dates…
    bool numeraAlSalvataggio = false; // a registration number "0" is given its number by the save
    bool obbProtocollo = false; // the causal wants a numbered protocol
};

// No date before 1900, no protocol date more than one year after the registration date, and
// registration and protocol numbers positive (a protocol number "0" passes only on a causal
// without protocol). True when all hold; otherwise the operator was told, naming the field, and
// `psColonna` names its column. A text that is no date or number is the page's to refuse.
bool ControllaLimitiTestata(SinkMessaggi &msg, const LimitiTestata &t, QString &psColonna);

// A variation note's reference is required unless prefix, number and date are all given; a
// reference date of 31 December waives it. True when the note must be refused.
bool RiferimentoNotaMancante(const QString &psPreDoc, const QString &psNumDoc, const QString &psDataDoc);

// What the protocol, document and due-date checks read of the header.
struct DocumentiTestata
{
    int16_t modo = 0;
    QString tipoDett, obbProtocollo, obbDocumento, regInsoluto;
    QString tipoArc, tipoCausale;
    QString tabellaScadenze = QStringLiteral("Scadenze");
    int16_t anno = 0;
    int32_t numReg = 0;
    ValoriTestata attuali, base; // as shown, and as read when the entry was shown
};

// Protocol and document given in pairs (number and date), the document of an unpaid bill
// required, and no change of protocol, document, payment condition, CIG or CUP of a saved entry
// whose due dates can no longer be removed (judged by the payment condition it was read with).
// True when it passes; otherwise the operator was told.
bool ControllaDocumentiTestata(const Contesto &ctx, SinkMessaggi &msg, const DocumentiTestata &t);

} // namespace pn
