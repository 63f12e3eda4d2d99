/*
 * Connects the header's boxes with the numbering and date rules, which are free functions working
 * on plain copies. ProtocolloMostrato and TestataMostrata take a snapshot of boxes and members,
 * and the rule answers from it or changes it. RiportaProtocollo then carries the result back, or a
 * few direct assignments do where less may change. What a rule writes into its snapshot reaches
 * the window only through that last step, and a snapshot taken before a member changes holds the
 * old value.
 */
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "header/frmPNTest.h"
#include "kit/ui/MarcaErrore.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "store/MonetaCorrente.h"

#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

namespace pn {

namespace {

QDate DataDa(const QString &testo)
{
    if (testo.trimmed().isEmpty())
        return {};
    // An unreadable date becomes an invalid one instead of an error, so a half-typed box does not
    // stop the snapshot. The mark on the box travels separately in the snapshot's error fields.
    try {
        return ggUtil().CData(testo);
    } catch (const ErroreVb &) {
        return {};
    }
}

QString TestoData(const QDate &d)
{
    // Both an invalid date and the empty date show as blank text.
    return d.isValid() && d != DataVuota ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

ProtocolloTestata frmPNTest::ProtocolloMostrato() const
{
    const Utilita &u = ggUtil();
    ProtocolloTestata p;
    p.anno = u.CIntero(txt(20)->text());
    p.numReg = u.CLungo(txt(10)->text());
    p.dataReg = DataDa(txt(30)->text());
    // The error fields repeat the marks earlier checks left on the boxes; the texts are not judged
    // here.
    p.dataRegErrata = InErrore(txt(30));
    p.causale = txt(40)->text();
    p.pref = txt(70)->text();
    p.prefErrato = InErrore(txt(70));
    p.numProt = txt(80)->text();
    p.numProtErrato = InErrore(txt(80));
    p.dataProt = DataDa(txt(90)->text());
    p.dataProtErrata = InErrore(txt(90));
    p.preDoc = txt(110)->text();
    p.numDoc = txt(120)->text();
    p.dataDoc = DataDa(txt(130)->text());
    p.tipoCausale = causale.msTipoCausale;
    p.tipoReg = causale.msTipoReg;
    p.segnoPrinc = causale.msSegnoPrinc;
    p.obbProtocollo = causale.msObbProtocollo;
    p.regimeMargine = causale.msRegimeMargine;
    p.tipoDett = causale.msTipoDett;
    p.numAutom = impostazioni.msNumAutom;
    p.ncAcqNonSepar = impostazioni.mbNcAcqNonSepar;
    p.ivaCassaAttiva = impostazioni.msIvaCassaAttiva;
    p.inserimento = ModoCorrente() == 2;
    p.tipoArchivio = osTipoArcPn;
    p.tabellaTestata = osFilePNTest;
    p.docModif = numeri.mbDocModif;
    p.numProtModif = numeri.mbNumProtModif;
    p.ditAttivita = numeri.msDitAttivita;
    p.tipoLiqIva = numeri.msTipoLiqIva;
    p.dataUltAggIva = iva.msDataUltAggIva;
    p.ivaCassaUltAgg = iva.msIvaCassaUltAgg;
    return p;
}

TestataDaControllare frmPNTest::TestataMostrata() const
{
    // Box texts go over raw here, dates included, while ProtocolloMostrato converts dates and
    // entry numbers first.
    TestataDaControllare t;
    t.tipoArcPn = osTipoArcPn;
    t.tipoReg = causale.msTipoReg;
    t.tipoCausale = causale.msTipoCausale;
    t.trasportatori = causale.msTrasportatori;
    t.tipoLiqIva = numeri.msTipoLiqIva;
    t.accProtInf = impostazioni.msAccProtInf;
    t.attivita = numeri.msDitAttivita;
    t.tipoDett = causale.msTipoDett;
    t.ivaCassaAttiva = impostazioni.msIvaCassaAttiva;
    t.modo = ModoCorrente();
    t.numReg = txt(10)->text();
    t.anno = txt(20)->text();
    t.dataReg = txt(30)->text();
    t.causale = txt(40)->text();
    t.dataProt = txt(90)->text();
    t.preDoc = txt(110)->text();
    t.numDoc = txt(120)->text();
    t.dataDoc = txt(130)->text();
    t.contoCF = txt(150)->text();
    return t;
}

// What the numbering left goes back into the boxes, the protocol labels and the members.
void frmPNTest::RiportaProtocollo(const ProtocolloTestata &p, bool prefissoErrato)
{
    const Contesto &c = gContesto();
    // Writes only a text that differs, because setText also moves the cursor and clears the undo
    // history, even for the same text.
    const auto metti = [](QLineEdit *campo, const QString &testo) {
        if (campo->text() != testo)
            campo->setText(testo);
    };
    metti(txt(80), p.numProt);
    metti(txt(110), p.preDoc);
    metti(txt(120), p.numDoc);
    // The date is invalid when the box is blank or unreadable; skipping it keeps what the user
    // typed.
    if (p.dataDoc.isValid())
        metti(txt(130), TestoData(p.dataDoc));
    // The argument is the mark as it was before the rule ran, so the prefix box is repainted only
    // when its state has changed.
    if (p.prefErrato != prefissoErrato) {
        if (p.prefErrato)
            SegnaErrore(txt(70), c.glColoreErrore);
        else
            TogliErrore(txt(70), c.glColoreSfondo);
    }
    if (!p.messaggio.isEmpty())
        MostraInBarraStato(p.messaggio);
    // The label is visible only while it has a notice; an empty notice hides it and removes the
    // former one.
    lab(80)->setText(p.avvisoProt);
    lab(80)->setVisible(!p.avvisoProt.isEmpty());
    numeri.mbNumProtModif = p.numProtModif;
    numeri.msDitAttivita = p.ditAttivita;
    numeri.msTipoLiqIva = p.tipoLiqIva;
    iva.msDataUltAggIva = p.dataUltAggIva;
    iva.msIvaCassaUltAgg = p.ivaCassaUltAgg;
    iva.msRiepIvaCassaDa = p.riepIvaCassaDa;
    iva.msRiepIvaCassaA = p.riepIvaCassaA;
}

bool frmPNTest::LeggiNumProt(bool pbCercaSempre, bool pbAggNum, bool pbLeggiIvaRiep)
{
    ProtocolloTestata p = ProtocolloMostrato();
    // Saved before the call because the rule may change the field, and RiportaProtocollo needs the
    // earlier state to compare with.
    const bool errato = p.prefErrato;
    // The pn:: is needed: inside the class the bare name finds this method, which hides the free
    // function.
    const bool esito
        = pn::LeggiNumProt(gContesto(), MessaggiProgramma(), p, pbCercaSempre, pbAggNum, pbLeggiIvaRiep);
    // The result is carried back whatever the answer, so a failed read can still show its message
    // and marks.
    RiportaProtocollo(p, errato);
    return esito;
}

void frmPNTest::ContrValNumProt()
{
    ProtocolloTestata p = ProtocolloMostrato();
    const bool errato = p.prefErrato;
    pn::ContrValNumProt(gContesto(), MessaggiProgramma(), p);
    RiportaProtocollo(p, errato);
}

void frmPNTest::VerifEleRegIvaOK()
{
    ProtocolloTestata p = ProtocolloMostrato();
    const bool errato = p.prefErrato;
    // Only the prefix mark is taken from the snapshot afterwards; numbers, document data and
    // members stay as they were.
    pn::VerifEleRegIvaOK(gContesto(), p);
    // A listed prefix is painted normal again, an unlisted one red.
    if (p.prefErrato)
        SegnaErrore(txt(70), gContesto().glColoreErrore);
    else if (errato)
        TogliErrore(txt(70), gContesto().glColoreSfondo);
}

void frmPNTest::LeggiDitAttivita()
{
    ProtocolloTestata p = ProtocolloMostrato();
    pn::LeggiDitAttivita(gContesto(), p);
    // The activity is the one value taken back, which makes this usable before another snapshot
    // without disturbing the boxes.
    numeri.msDitAttivita = p.ditAttivita;
}

bool frmPNTest::VerDataUltReg(int16_t piAnno)
{
    // The settlement is that of the register the boxes name now.
    const bool riepilogo = !causale.msTipoReg.trimmed().isEmpty() && !UgualeRidotto(osTipoArcPn, "F");
    // The activity has to be read before the snapshots below, because ProtocolloMostrato and
    // TestataMostrata copy it from the member. Taken earlier, they would carry the activity of the
    // former prefix.
    if (riepilogo)
        LeggiDitAttivita();
    ProtocolloTestata p = ProtocolloMostrato();
    const bool esito = pn::VerDataUltReg(
        gContesto(), MessaggiProgramma(), TestataMostrata(), piAnno, numeri.msTipoContabilita, &p);
    // Only a VAT causal outside the off-books archive reads the summary.
    if (riepilogo) {
        // Only the settlement and regime members are copied. RiportaProtocollo would also rewrite
        // the protocol and document boxes, which a date check leaves alone.
        numeri.msTipoLiqIva = p.tipoLiqIva;
        iva.msDataUltAggIva = p.dataUltAggIva;
        iva.msIvaCassaUltAgg = p.ivaCassaUltAgg;
        iva.msRiepIvaCassaDa = p.riepIvaCassaDa;
        iva.msRiepIvaCassaA = p.riepIvaCassaA;
        // A notice that hides no other message of the status bar.
        if (!p.messaggio.isEmpty() && (!staBarra_ || staBarra_->currentMessage().isEmpty()))
            MostraInBarraStato(p.messaggio);
    }
    // The answer is passed on for every causal, whether or not the summary was taken back.
    return esito;
}

void frmPNTest::AggPerIvaTrasp(bool pbModDataReg, bool pbModDataProt, bool pbModCausale)
{
    // The rule works on these copies and may change either one. Each box is written only if its
    // text differs, so an untouched period sends no change signal.
    QString mese = txt(160)->text();
    QString anno = txt(170)->text();
    pn::AggPerIvaTrasp(TestataMostrata(), pbModDataReg, pbModDataProt, pbModCausale, mese, anno);
    if (txt(160)->text() != mese)
        txt(160)->setText(mese);
    if (txt(170)->text() != anno)
        txt(170)->setText(anno);
}

void frmPNTest::AggMonCor()
{
    // The mark goes along with the raw text, so the function can tell a date already found wrong.
    pn::AggMonCor(gContesto(), txt(30)->text(), InErrore(txt(30)));
}

} // namespace pn
