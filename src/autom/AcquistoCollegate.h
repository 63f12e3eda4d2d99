#pragma once

#include "platform/util/UgualeTesto.h"

#include "iva/CalcoloIva.h"
#include "iva/RiepilogoIva.h"
#include "platform/util/Valuta.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <cstdint>

namespace pn {

struct Contesto;
struct DescrittoreArchivio;
class SinkMessaggi;

// The purchase invoice that companion registrations follow, as the invoice editor hands it over
// after committing it (or as it is read back from a saved entry). Amounts ending in "Mon" are in
// the entry's currency, the others in the management currency.
struct AcquistoCollegate
{
    const DescrittoreArchivio *archivio = nullptr; // tables, archive letter and lock kind

    int16_t anno = 0; // registration year: the year of every companion
    int32_t numReg = 0; // the purchase's own number (its line 1 holds the document total)
    QDate dataReg;
    QString segnoPrinc; // "A": an invoice; anything else: a credit note
    QString causConcatenata; // the chained causal: the causal of the integration registration
    QString revCharge = QStringLiteral("N"); // reverse-charge mode of the purchase causal: "M" mixed
    QString causale; // the purchase's own causal
    QString intraCee, importNoCee; // the purchase causal's intra-EU and non-EU import marks
    QString periodoIva, annoIva; // VAT period and year of the purchase; empty when not set

    // the customer account linked to the supplier; may be empty
    QString gruppoCFColl, mastroCFColl, contoCFColl;

    // document and protocol data of the purchase; an invalid date or 01/01/100 is no date
    QString preDoc, numDoc;
    QDate dataDoc;
    QString preProt, numProt;
    QDate dataProt;

    QString clieForn; // the supplier's account, "GG-MM-CCC"
    int16_t tipoConto = 2;

    QString inValuta; // "S" when the entry is kept in its foreign currency
    // currency, rate, decimals and register of the entry (osTipoReg "A")
    MovimentoIva mov;

    // totals of the purchase's VAT and non-deductible VAT, in both currencies
    Valuta totImpostaMon, totIndetrMon, totImposta, totIndetr;
    // the purchase's VAT summary, one record per code in the order added
    CollezioneIva riepIva;

    QString tipoContabilita; // "G": VAT rows grouped per code
    QString regimeMargine;
    QString noAccorri; // personal setting "NoAccorri" of section "PN"
};

// The customer account that books a companion registration (the linked customer).
struct ContoCollegato
{
    QString gruppo, mastro, conto;
    bool vuoto() const { return Vuoto(gruppo) && Vuoto(mastro) && Vuoto(conto); }
    QString codice() const { return gruppo + mastro + conto; }
};

// What the line writer and the VAT-row writers of one companion registration read: the context,
// the purchase and the linked customer chosen by the common procedure.
struct LavoroCollegate
{
    Contesto &ctx;
    SinkMessaggi &msg;
    const AcquistoCollegate &acq;
    ContoCollegato cliColl;
    // The summary that the per-code VAT rows follow, when it is not the purchase's own: the one
    // built from the purchase lines that the registration copies.
    const CollezioneIva *riepilogo = nullptr;
    const CollezioneIva &riepilogoIva() const { return riepilogo ? *riepilogo : acq.riepIva; }
    // `Tipo` of the chart's accounts the lines have named, by "group-ledger-account".
    mutable QHash<QString, QString> tipiConto = {};
    // Where the registration's lines and VAT rows are written: straight into the archive's own
    // tables (true) or into its working twins.
    bool inArchivio = false;
    const QString &tabellaRighe() const;
    const QString &tabellaIva() const;
};

// A date that stands for one: valid and not 01/01/100.
inline bool DataPresente(const QDate &d)
{
    return d.isValid() && d != QDate(100, 1, 1);
}

} // namespace pn
