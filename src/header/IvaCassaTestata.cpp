// The header's VAT-on-cash-basis flag of an invoice, worked out again whenever a value it depends on
// changes on the screen.

#include "header/IvaCassaTestata.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "header/frmPNTest.h"
#include "kit/ui/MarcaErrore.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace pn {

namespace {

// A box's date; an empty text gives the empty date. Errors are raised.
QDate Data(const QString &testo)
{
    return ggUtil().CData(testo, true);
}

} // namespace

// The order of the tests matters: a missing or wrong input leaves the flag as it is before the
// causal's type gets a chance to clear it. The document check comes last, once the data it needs
// is there.
std::optional<bool> IvaPerCassaDaImpostare(
    const DatiIvaCassaTestata &d, const std::function<QString(const DocumentoIvaCassa &)> &documento)
{
    if (!d.fattura || UgualeRidotto(d.ivaCassaAttiva, "N"))
        return std::nullopt;
    // Under a company-wide regime the protocol prefix does not matter.
    if (UgualeRidotto(d.cosaCambiato, "PreProt") && UgualeRidotto(d.ivaCassaAttiva, "S"))
        return std::nullopt;
    // Only the per-activity regime takes its dates from the activity, which is why only then a
    // blank prefix stops the calculation.
    const bool perAttivita = UgualeRidotto(d.ivaCassaAttiva, "A");
    if (Vuoto(d.causale) || Vuoto(d.clieForn) || Vuoto(d.dataReg) || d.dataRegErrata
        || (perAttivita && Vuoto(d.preProt)))
        return std::nullopt;
    // A causal of any other type clears the flag without asking the document check.
    if (!UgualeRidotto(d.tipoCausale, "A") && !UgualeRidotto(d.tipoCausale, "V"))
        return false;

    const Utilita &u = ggUtil();
    DocumentoIvaCassa doc;
    doc.psIvaCassaDisabil = d.ivaCassaDisabil;
    doc.psPartIva = d.partIva;
    doc.psIntraCee = d.intraCee;
    doc.psRevCharge = d.revCharge;
    doc.psImportNoCee = d.importNoCee;
    doc.psImportAutRsm = d.importAutRsm;
    doc.psFattDett = d.fattDett;
    doc.psRegimeMargine = d.regimeMargine;
    doc.psIvaCassaDa = perAttivita ? d.riepIvaCassaDa : d.ivaPerCassaDa;
    doc.psIvaCassaA = perAttivita ? d.riepIvaCassaA : d.ivaPerCassaA;
    // The reference date is the first day of the VAT period when both its boxes are filled and
    // unmarked, so month 3 gives 1 March of that year. Otherwise the registration date counts.
    doc.pdDataRif = !Vuoto(d.mesePeriodo) && !Vuoto(d.annoPeriodo) && !d.periodoErrato
        ? QDate(u.CIntero(d.annoPeriodo), u.CIntero(d.mesePeriodo), 1)
        : Data(d.dataReg);
    doc.pbSplitPay = d.splitPay;
    doc.pbNotaVar = UgualeRidotto(d.notaVar, "S");
    // The counterpart, the referenced document and the procedure dates are filled only for a
    // variation note; for other documents they keep their defaults.
    if (doc.pbNotaVar) {
        doc.psContoCF = d.clieForn;
        doc.psPreDoc = d.preDocRif;
        doc.psNumDoc = d.numDocRif;
        doc.pdDataDoc = Data(d.dataDocRif);
        // A purchase note goes by the company's own procedure, a sales note by the customer's.
        const bool acquisti = UgualeRidotto(d.tipoReg, "A");
        doc.psProcConcDa = acquisti ? d.dittaProcConcDa : d.procConcDa;
        doc.psProcConcA = acquisti ? d.dittaProcConcA : d.procConcA;
    }
    // Any answer other than "S" clears the flag.
    return UgualeRidotto(documento(doc), "S");
}

// Copies boxes and members into one plain structure, lets IvaPerCassaDaImpostare decide on it, and
// touches the window only with the result.
void frmPNTest::IvaPerCassaControlla(const QString &psCosaCambiato)
{
    const auto testo = [&](int i) { return txt(i)->text(); };
    DatiIvaCassaTestata d;
    // Of the names a caller may pass, only "PreProt" alters the decision.
    d.cosaCambiato = psCosaCambiato;
    d.fattura = UgualeRidotto(causale.msTipoDett, "F");
    d.ivaCassaAttiva = impostazioni.msIvaCassaAttiva;
    d.ivaPerCassaDa = impostazioni.msIvaPerCassaDa;
    d.ivaPerCassaA = impostazioni.msIvaPerCassaA;
    // These two members are filled when a protocol read is carried back by RiportaProtocollo or
    // VerDataUltReg. After a prefix change under a per-activity regime that read has to come
    // first, or the dates are those of the former activity.
    d.riepIvaCassaDa = iva.msRiepIvaCassaDa;
    d.riepIvaCassaA = iva.msRiepIvaCassaA;
    d.causale = testo(40);
    d.clieForn = testo(150);
    d.dataReg = testo(30);
    // Validity is the mark an earlier check left on the box; the text is not tested again here.
    d.dataRegErrata = InErrore(txt(30));
    d.preProt = testo(70);
    d.mesePeriodo = testo(160);
    d.annoPeriodo = testo(170);
    d.periodoErrato = InErrore(txt(160)) || InErrore(txt(170));
    d.tipoCausale = causale.msTipoCausale;
    d.tipoReg = causale.msTipoReg;
    d.notaVar = causale.msNotaVar;
    d.intraCee = causale.msIntraCee;
    d.revCharge = causale.msRevCharge;
    d.importNoCee = causale.msImportNoCee;
    d.importAutRsm = causale.msImportAutRsm;
    d.fattDett = causale.msFattDett;
    d.regimeMargine = causale.msRegimeMargine;
    d.splitPay = causale.mbSplitPay;
    d.ivaCassaDisabil = controparte.msIvaCassaDisabil;
    d.partIva = controparte.msPartIva;
    d.procConcDa = controparte.msDataProcConcDa;
    d.procConcA = controparte.msDataProcConcA;
    d.dittaProcConcDa = impostazioni.msDittaProcConcDa;
    d.dittaProcConcA = impostazioni.msDittaProcConcA;
    d.preDocRif = testo(1430);
    d.numDocRif = testo(1440);
    d.dataDocRif = testo(1450);
    const std::optional<bool> flag = IvaPerCassaDaImpostare(d, [](const DocumentoIvaCassa &doc) {
        return IvaCassaDocumento(gContesto(), MessaggiProgramma(), doc);
    });
    if (!flag)
        return;
    {
        // The box follows the flag; its own click would write the flag again.
        const QSignalBlocker blocco(Che(340));
        Che(340)->setChecked(*flag);
    }
    // The blocker covered the check box alone and is gone by now, so a change of this text still
    // sends its signals.
    txt(340)->setText(*flag ? QStringLiteral("S") : QStringLiteral("N"));
}

} // namespace pn
