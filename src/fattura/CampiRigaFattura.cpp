/*
 * Puts the results of the VAT, account, cost-centre, totals and plafond routines onto the invoice
 * editor's controls. The functions that take CampiRigaFattura gather values from the fields and
 * the header, call a routine, often an overload of the same name that takes plain values, and
 * apply what it returns. The line's reference values and the totals stay in the editor, reached by
 * reference through Valori() and Totali(), so the order of calculation and display matters. A VAT
 * look-up can go on to the plafond check, and an account look-up to the cost centre.
 */
#include "fattura/CampiRigaFattura.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "iva/RiepilogoIva.h"
#include "iva/VerPlafond.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"

namespace pn {

namespace {

// A snapshot: later changes to the fields don't reach it, so the look-ups receive the code being
// searched as a separate argument.
EditorRigaFattura Editore(const CampiRigaFattura &f)
{
    const Utilita &u = ggUtil();
    const MembriDettFat &m = f.Membri();
    EditorRigaFattura e;
    e.anno = u.CIntero(f.Testo(125));
    e.numReg = u.CLungo(f.Testo(120));
    e.osFilePNDetApp = m.osFilePNDetApp;
    e.osSegnoPrinc = m.osSegnoPrinc;
    e.osTipoCausale = m.osTipoCausale;
    e.osTipoContabilita = m.osTipoContabilita;
    e.osRegimeMargine = m.osRegimeMargine;
    e.osCliForFittizio = m.osCliForFittizio;
    e.osOperazRilev = m.osOperazRilev;
    e.osBlackList = m.osBlackList;
    e.msDetSoggRitAcc = f.DetSoggRitAcc();
    e.mbColSoggRitAcc = f.ColonnaSoggRitAcc();
    e.scrivibile = f.Scrivibile();
    return e;
}

MovimentoTotali Movimento(const CampiRigaFattura &f, const Contesto &ctx)
{
    const Utilita &u = ggUtil();
    const MembriDettFat &m = f.Membri();
    MovimentoTotali t;
    t.mov.anno = u.CIntero(f.Testo(125));
    t.mov.numReg = u.CLungo(f.Testo(120));
    t.mov.osFilePNDetApp = m.osFilePNDetApp;
    t.mov.osTipoReg = m.osTipoReg;
    t.mov.osTipoCausale = m.osTipoCausale;
    t.mov.osMoneta = m.osMoneta;
    t.mov.osCambio = m.osCambio;
    t.mov.osMonOper = m.osMonOper;
    t.mov.oiNumDecMon = m.oiNumDecMon;
    t.mov.msMonEstera = MonetaEstera(ctx, m.osMoneta);
    t.osTipoContabilita = m.osTipoContabilita;
    t.osRegimeMargine = m.osRegimeMargine;
    t.msNoAccorri = f.NoAccorri();
    t.osSegnoPrinc = m.osSegnoPrinc;
    t.obSplitPay = m.obSplitPay;
    t.obInIns = m.obInIns;
    t.osTotDocumMon = m.osTotDocumMon;
    t.osTotDocum = m.osTotDocum;
    return t;
}

// The total labels, or only the two document totals.
void MostraEtichette(CampiRigaFattura &f, const Contesto &ctx, const MovimentoTotali &m, bool soloDocumento)
{
    // With soloDocumento the other labels keep the text they had.
    for (const auto &[indice, testo] : EtichetteTotali(ctx, m, f.Totali()))
        if (!soloDocumento || indice == 230 || indice == 270)
            f.ImpostaEtichetta(indice, testo);
}

// A code not found or refused stays in the error colour until a look-up accepts it.
void ColoreCampo(CampiRigaFattura &f, int indice, bool errore)
{
    if (errore)
        f.SegnaErrore(indice);
    else
        f.TogliErrore(indice);
}

// The look-up, and again on the code the operator picks from the list when it was not found;
// the line's values are those before the first look-up when it runs again.
template<typename Esito, typename Cerca>
Esito ConLista(CampiRigaFattura &f, const QString &tabella, int indice, bool lista, Cerca cerca)
{
    // Must be a copy: Valori() returns a reference, which would follow any change made by the
    // first look-up and leave nothing to restore.
    const ValoriRigaFattura prima = f.Valori();
    Esito esito = cerca();
    // The list comes last in the condition, so it opens only for a non-empty code that was not
    // found. It is offered once: the second outcome is returned even if that fails too.
    if (lista && !esito.trovato && !ggUtil().Vuoto(f.Testo(indice)) && f.ScegliDaLista(tabella, indice)) {
        f.Valori() = prima;
        esito = cerca();
    }
    return esito;
}

} // namespace

void MostraIva(CampiRigaFattura &f, const Contesto &ctx, SinkMessaggi &msg, bool pbModif)
{
    const EditorRigaFattura e = Editore(f);
    // The lambda reads txt(30) at each run, which is how the second look-up sees the code chosen
    // from the list.
    const EsitoMostraIva r = ConLista<EsitoMostraIva>(f, QStringLiteral("Iva"), 30, pbModif,
        [&] { return MostraIva(ctx, e, f.Testo(30), pbModif, f.Valori()); });
    // An optional result without a value leaves its control as it stands.
    if (r.lato)
        f.ScegliLato(*r.lato);
    if (r.latoAbilitato)
        f.AbilitaLato(*r.latoAbilitato);
    f.ImpostaEtichetta(30, r.descrizione);
    if (r.impostaAbilitata)
        f.AbilitaImposta(*r.impostaAbilitata);
    // A message goes to the status bar whether or not the box is shown; an empty one leaves the
    // bar's text alone.
    if (!r.messaggio.isEmpty()) {
        if (r.mostraMessaggio)
            MostraMessaggio(msg, r.messaggio, QStringLiteral("&Ok"), std::nullopt, std::nullopt, std::nullopt,
                80, false, 600, std::nullopt, 1);
        f.MessaggioStato(r.messaggio);
    }
    ColoreCampo(f, 30, r.errore);
    if (r.forzatura)
        f.SpuntaForzatura(*r.forzatura);
    // Comes after the side, tax fields and forced flag are set, because the tax is recomputed from
    // the fields.
    if (r.calcImposta)
        f.CalcImposta(true);
    if (r.verPlafond)
        VerPlafond(f, ctx, msg);
}

void VerForzato(CampiRigaFattura &f, const Contesto &ctx)
{
    f.SpuntaForzatura(VerForzato(ctx, Editore(f), f.Testo(30).trimmed()));
}

void MostraConto(CampiRigaFattura &f, const Contesto &ctx, bool pbModif)
{
    const EditorRigaFattura e = Editore(f);
    // An account entered drops the kind of the one before: a look-up that fails leaves the line
    // without a kind, which its save refuses, never with another account's.
    if (pbModif)
        f.ImpostaEtichetta(22, QString());
    const EsitoMostraConto r = ConLista<EsitoMostraConto>(f, QStringLiteral("Conto"), 20, pbModif,
        [&] { return MostraConto(ctx, e, f.Testo(20), pbModif, f.Valori()); });
    f.ImpostaEtichetta(20, r.descrizione);
    ColoreCampo(f, 20, r.errore);
    // Without a kind, label 22 stays empty after a modification, or keeps its text on a plain
    // redisplay.
    if (r.tipoPartita)
        f.ImpostaEtichetta(22, *r.tipoPartita);
    f.ObbligoCentroDiCosto(r.obbligCentroDiCosto);
    // The centre comes from the account, not from the operator, so its description is refreshed
    // with the list kept shut.
    if (r.centroDiCosto) {
        f.ImpostaTesto(70, *r.centroDiCosto);
        MostraCentroDiCosto(f, ctx, false);
    }
    if (r.blackList) {
        f.ImpostaTesto(290, *r.blackList);
        // "S" ticks the box; an empty value unticks it.
        f.SpuntaChe(290, UgualeTesto(*r.blackList, "S"));
    }
    f.ImpostaEtichetta(25, r.saldo);
    f.MostraCostoInded(r.costoInded);
    if (r.soggRitAcc)
        f.SpuntaSoggRitAcc(*r.soggRitAcc);
}

void MostraCentroDiCosto(CampiRigaFattura &f, const Contesto &ctx, bool pbFaiHelp)
{
    bool trovato = false;
    QString descrizione = DescrizioneCentroDiCosto(ctx, f.Testo(70), &trovato);
    if (pbFaiHelp && !trovato && !ggUtil().Vuoto(f.Testo(70))
        && f.ScegliDaLista(QStringLiteral("CentroDiCosto"), 70))
        descrizione = DescrizioneCentroDiCosto(ctx, f.Testo(70), &trovato);
    f.ImpostaEtichetta(70, descrizione);
    // An empty field is no error: only a code that is present and not found takes the error
    // colour.
    ColoreCampo(f, 70, !trovato && !ggUtil().Vuoto(f.Testo(70)));
}

void AggNonText(CampiRigaFattura &f)
{
    // The hidden fields are all read before a control is touched, since the clicks below write
    // back into them.
    const SpunteRiga s = AggNonText(f.Testo(60), f.Testo(105), f.Testo(95), f.Testo(290), f.Testo(330));
    const bool abilitato = f.LatoAbilitato();
    // The side frame is opened for the choice, then returned to its earlier state, so a locked
    // side stays locked.
    f.AbilitaLato(true);
    f.ScegliLato(s.dare ? QStringLiteral("D") : QStringLiteral("A"));
    f.AbilitaLato(abilitato);
    f.SpuntaForzatura(s.forzIva);
    f.SpuntaSoggRitAcc(s.soggRitAcc);
    f.SpuntaChe(290, s.blackList);
    f.SpuntaChe(330, s.ivaPerCassa);
}

void VerPlafond(CampiRigaFattura &f, const Contesto &ctx, SinkMessaggi &msg)
{
    const Utilita &u = ggUtil();
    const MembriDettFat &m = f.Membri();
    RigaPlafond r;
    r.anno = u.CIntero(f.Testo(125));
    r.osTipoCausale = m.osTipoCausale;
    r.msAggPlafond = f.Valori().msAggPlafond;
    r.osDitAttivita = m.osDitAttivita;
    r.osTipoLiqIva = m.osTipoLiqIva;
    r.dataReg = f.Testo(130);
    // The document date is read from a caption, the registration date from a field.
    r.dataDoc = f.Etichetta(163);
    r.importo = u.CValuta(f.Testo(90));
    VerPlafond(ctx, msg, r);
}

void CalcLabTot(CampiRigaFattura &f, const Contesto &ctx)
{
    const MovimentoTotali m = Movimento(f, ctx);
    // The totals are updated first, as the labels are built from them.
    CalcLabTot(ctx, m, f.Riepilogo(), f.Totali());
    MostraEtichette(f, ctx, m, false);
}

void CalcTotDocum(CampiRigaFattura &f, const Contesto &ctx)
{
    const MovimentoTotali m = Movimento(f, ctx);
    CalcTotDocum(ctx, m, f.Totali());
    // Only labels 230 and 270 are rewritten; the VAT summary is not consulted here.
    MostraEtichette(f, ctx, m, true);
}

void TotaliDaTestata(CampiRigaFattura &f, const Contesto &ctx)
{
    const MovimentoTotali m = Movimento(f, ctx);
    // Replaces the whole set of totals, dropping those of an entry shown before.
    f.Totali() = TotaliIniziali(m);
    const auto etichette = EtichetteTotali(ctx, m, f.Totali());
    for (const auto &[indice, testo] : etichette)
        if (indice == 230 || (indice == 270 && !m.estera()))
            f.ImpostaEtichetta(indice, testo);
}

} // namespace pn
