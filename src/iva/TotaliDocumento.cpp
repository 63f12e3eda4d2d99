/*
 * Works out the totals shown under an invoice entry's grid, in the entry's currency and in the
 * management currency. `TotaliIniziali` seeds the document total from the header, `CalcLabTot`
 * sums the VAT summary and then calls `CalcTotDocum`, which adds the lines without VAT code read
 * from the working table. The same `TotaliDocumento` passes through these steps and is finally
 * turned into label texts, so an amount that a step leaves alone keeps its earlier value.
 */
#include "iva/TotaliDocumento.h"

#include "contesto/Contesto.h"
#include "iva/RiepilogoIva.h"
#include "platform/db/DbConn.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"

namespace pn {

namespace {

// The amount as its label shows it.
Valuta mostrato(Valuta v, int decimali)
{
    return v.arrotonda(ModoArrotonda::Vicino, decimali);
}

QString testo(Valuta v, int decimali)
{
    return ggUtil().FormatoNumero(QVariant::fromValue(v), decimali);
}

// The net of the lines without VAT code, in the entry's currency and in the management one; both
// enter the document total with their sign.
struct NettoSenzaIva
{
    Valuta mon, gest;
};

// The lines without VAT code (from line 2 on), credit minus debit when the main side is debit,
// debit minus credit otherwise.
NettoSenzaIva LeggiNettoSenzaIva(const Contesto &ctx, const MovimentoTotali &m)
{
    const Utilita &u = ggUtil();
    Lettura l = ctx.Db().Leggi(ctx.gsConnessione,
        QStringLiteral("SELECT SUM(CASE WHEN UPPER(DareAvere) = 'A' THEN ImportoMon ELSE 0 END), "
                       "SUM(CASE WHEN UPPER(DareAvere) = 'D' THEN ImportoMon ELSE 0 END), "
                       "SUM(CASE WHEN UPPER(DareAvere) = 'A' THEN Importo ELSE 0 END), "
                       "SUM(CASE WHEN UPPER(DareAvere) = 'D' THEN Importo ELSE 0 END) "
                       "FROM %1 WHERE Anno = ? AND NumReg = ? AND RigReg > 1 AND COALESCE(Iva, '') = ''")
            .arg(m.mov.osFilePNDetApp),
        { m.mov.anno, m.mov.numReg });
    NettoSenzaIva n;
    if (!l.next())
        return n;
    const Valuta avereMon = u.CValuta(l.value(0)), dareMon = u.CValuta(l.value(1));
    const Valuta avere = u.CValuta(l.value(2)), dare = u.CValuta(l.value(3));
    // With a main side of "D", lines of 50.00 in credit and 10.00 in debit add 40.00 to the
    // document; with "A" the same lines take 40.00 off.
    if (UgualeTesto(m.osSegnoPrinc, "D")) {
        n.mon = avereMon - dareMon;
        n.gest = avere - dare;
    } else {
        n.mon = dareMon - avereMon;
        n.gest = dare - avere;
    }
    return n;
}

} // namespace

bool MovimentoTotali::estera() const
{
    return UgualeTesto(mov.msMonEstera, "S");
}

TotaliDocumento TotaliIniziali(const MovimentoTotali &m)
{
    const Utilita &u = ggUtil();
    TotaliDocumento t;
    if (m.estera()) {
        // For a foreign-currency entry `docum` is not set here: it is filled when `CalcTotDocum`
        // runs.
        t.documMon = u.CValuta(m.osTotDocumMon);
    } else {
        t.documMon = u.CValuta(m.osTotDocum);
        t.docum = t.documMon;
    }
    return t;
}

void CalcLabTot(
    const Contesto &ctx, const MovimentoTotali &m, const CollezioneIva &mcRiepIva, TotaliDocumento &t)
{
    const bool perCodice = ModoPerCodice(m.regola());
    Valuta imponibileMon, imponibile, impostaMon, imposta, ndMon, nd;
    for (const scIvaApp &r : mcRiepIva) {
        imponibileMon += r.ouImponibileMon;
        imponibile += r.ouImponibile;
        // The choice is made code by code, so one total may mix recomputed taxes with line taxes
        // when only some codes are forced.
        if (perCodice && !UgualeTesto(r.osForzatura, "S")) {
            impostaMon += r.ouImpostaMon;
            imposta += r.ouImposta;
            ndMon += r.ouImpostaNDMon;
            nd += r.ouImpostaND;
        } else {
            impostaMon += r.ouImpostaTotRigheMon;
            imposta += r.ouImpostaTotRighe;
            ndMon += r.ouImpostaNDTotRigheMon;
            nd += r.ouImpostaNDTotRighe;
        }
    }
    const int decMon = m.mov.oiNumDecMon;
    const int decDitta = ctx.monDitta.numDec;
    // Rounding comes after the sum, not on each code: with two decimals, three amounts of 0.004
    // give 0.01, while rounding each one first would give 0.
    t.imponibileMon = mostrato(imponibileMon, decMon);
    t.impostaMon = mostrato(impostaMon, decMon);
    t.impostaNDMon = mostrato(ndMon, decMon);
    t.imponibile = mostrato(imponibile, decDitta);
    t.imposta = mostrato(imposta, decDitta);
    t.impostaND = mostrato(nd, decDitta);
    // Has to come last, because it reads the rounded amounts just stored in `t`.
    CalcTotDocum(ctx, m, t);
}

void CalcTotDocum(const Contesto &ctx, const MovimentoTotali &m, TotaliDocumento &t)
{
    const Utilita &u = ggUtil();
    const bool senzaImposta = UgualeTesto(m.mov.osTipoCausale, "IS") && m.obSplitPay;
    // The tax is dropped only from the document total; the tax amounts in `t` stay as they are and
    // are still shown.
    const Valuta impostaMon = senzaImposta ? Valuta() : t.impostaMon;
    const Valuta imposta = senzaImposta ? Valuta() : t.imposta;
    const int decMon = m.mov.oiNumDecMon;
    const int decDitta = ctx.monDitta.numDec;
    if (m.estera()) {
        const NettoSenzaIva netto = LeggiNettoSenzaIva(ctx, m);
        // A typed total survives only when the entry is new and the total is not zero; in every
        // other case it is replaced by the computed one.
        if (u.CValuta(m.osTotDocumMon).zero() || !m.obInIns)
            t.documMon = mostrato(t.imponibileMon + impostaMon + netto.mon, decMon);
        t.docum = mostrato(t.imponibile + imposta + netto.gest, decDitta);
        return;
    }
    // When the typed total is kept, `t.docum` is not touched and the lines are not read, so it
    // must already hold the header's figure, as set by `TotaliIniziali`. Otherwise 100.00 taxable,
    // 22.00 tax and 3.00 of lines without code give 125.00.
    if (u.CValuta(m.osTotDocum).zero() || !m.obInIns) {
        const NettoSenzaIva netto = LeggiNettoSenzaIva(ctx, m);
        t.docum = mostrato(t.imponibile + imposta + netto.gest, decDitta);
    }
    t.documMon = t.docum;
}

std::vector<std::pair<int, QString>> EtichetteTotali(
    const Contesto &ctx, const MovimentoTotali &m, const TotaliDocumento &t)
{
    const int decMon = m.mov.oiNumDecMon;
    const int decDitta = ctx.monDitta.numDec;
    // Formatted once because label 270 always uses it, and label 230 does too unless the entry is
    // in a foreign currency.
    const QString docum = testo(t.docum, decDitta);
    return { { 200, testo(t.imponibileMon, decMon) }, { 210, testo(t.impostaMon, decMon) },
        { 220, testo(t.impostaNDMon, decMon) }, { 230, m.estera() ? testo(t.documMon, decMon) : docum },
        { 240, testo(t.imponibile, decDitta) }, { 250, testo(t.imposta, decDitta) },
        { 260, testo(t.impostaND, decDitta) }, { 270, docum } };
}

} // namespace pn
