/*
 * Turns a document's amount, VAT and payment condition into dated instalments, working only on the
 * values passed in. CalcScadenze takes mode 2 surcharges off the base, then runs one Calcolo,
 * which fills the result by reference. Inside it the start date is settled first, then the due
 * dates are stepped from one running date while the base is shared out. The remainder, the VAT of
 * the first instalment and the surcharges follow in that order, each relying on the amounts left
 * by the step before. ErroreVb and out-of-range errors end up in the result's log, possibly beside
 * partly filled instalments.
 */
#include "scadenze/CalcScadenze.h"

#include "platform/db/ErroriDb.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "regole/ArrotondamentoIva.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace pn {

namespace {

constexpr int16_t RigheLogMassime = 30;

// The state of one calculation. Instalments are counted from 1, as the condition counts them.
class Calcolo
{
public:
    // Keeps references only, so the arguments and the result must outlive the object; CalcScadenze
    // uses it as a temporary within one statement.
    Calcolo(
        const ArgCalcScadenze &arg, const CondizionePagamento &c, const MesiEsclusi &m, RisultatoScadenze &r)
        : arg_(arg)
        , c_(c)
        , m_(m)
        , r_(r)
    { }

    void esegui();

private:
    Valuta arrotonda(Valuta v) const { return ggUtil().Arrotonda(v, u"A", 1, -arg_.piNumDec); }
    // numeratore / denominatore rounded to the currency, with no rounding on the way.
    Valuta quota(const Decimale &numeratore, const Decimale &denominatore) const
    {
        return Valuta::daDecimale(ArrotondaRapporto(
            numeratore, denominatore, ModoArrotonda::Vicino, Decimale::daIntero(1), -arg_.piNumDec));
    }
    Valuta maggiorazione(Valuta importo) const;
    // Advances corrente_ on each call, so it must be called once per instalment, in ascending
    // order.
    QDate scadenza(int i);

    Valuta &importo(int i) { return r_.importi[static_cast<size_t>(i - 1)]; }
    QDate &data(int i) { return r_.dateScad[static_cast<size_t>(i - 1)]; }
    // Bounds-checked, unlike the two above: in mode 2 the vector has the length the caller gave,
    // and a missing element must raise out_of_range, which CalcScadenze logs.
    Valuta &magg(int i) { return r_.maggiorazioni.at(static_cast<size_t>(i - 1)); }

    const ArgCalcScadenze &arg_;
    const CondizionePagamento &c_;
    const MesiEsclusi &m_;
    RisultatoScadenze &r_;
    int tipoMagg_ = 0;

    // the date the next step starts from, and the date a due date was moved away from when its
    // day came from the account's own day of the following month
    QDate corrente_;
    std::optional<QDate> primaDelloSpostamento_;
};

Valuta Calcolo::maggiorazione(Valuta importo) const
{
    const auto modo = ModoDaLettera(arg_.psModoMagg);
    if (!modo)
        throw ErroreVb(errori::ArgomentoNonValido,
            QStringLiteral("Modo di arrotondamento della maggiorazione non previsto: \"%1\"")
                .arg(arg_.psModoMagg));
    // 2 percent of 250.00 gives 500 here, and the division by 100 below makes it 5.00. Rounding
    // happens once, in that division, and the bounds come after it, so a bound is returned as
    // given even when it is no multiple of the step.
    const Decimale grezza = importo.decimale() * Decimale::daDouble(arg_.puPercMagg);
    const Valuta arrotondata = Valuta::daDecimale(
        ArrotondaRapporto(grezza, Decimale::daIntero(100), *modo, arg_.puPassoMagg.decimale(), 0));
    return LimitaImporto(arg_.pdMinMagg, arg_.pdMaxMagg, arrotondata);
}

// The due date of instalment i, one step from the running date.
QDate Calcolo::scadenza(int i)
{
    const Utilita &u = ggUtil();
    // The step restarts from the date inside the excluded month. With August excluded, account day
    // 10 and monthly steps, 31 August moves to 10 September, yet the next instalment is counted
    // from 31 August and falls on 30 September.
    if (primaDelloSpostamento_) {
        corrente_ = *primaDelloSpostamento_;
        primaDelloSpostamento_.reset();
    }
    const QString &p = c_.periodicita;
    // Adding months alone would lose the month end: 31 January gives 28 February, then 28 March.
    // Snapping after each step gives 31 March. A fixed day turns this off, as the start date then
    // already lies past the month end.
    const bool fineMese
        = (UgualeTesto(c_.decorrenza, "F") || UgualeTesto(c_.decorrenza, "S")) && c_.giornoFisso == 0;
    if (UgualeTesto(p, "M") || UgualeTesto(p, "T")) {
        // Periods add up, since each counts from the previous due date: periods 1 and 2 fall one
        // and three months after the start.
        corrente_
            = SommaMesi(corrente_, UgualeTesto(p, "M") ? c_.numGGMM : c_.periodo[static_cast<size_t>(i - 1)]);
        if (fineMese)
            corrente_ = u.FineMese(corrente_);
    } else if (UgualeTesto(p, "G")) {
        corrente_ = corrente_.addDays(c_.numGGMM);
    } else if (UgualeTesto(p, "A")) {
        corrente_ = corrente_.addDays(c_.periodo[static_cast<size_t>(i - 1)]);
    }
    const int mese = corrente_.month();
    if (mese != m_.meseNoEf1 && mese != m_.meseNoEf2)
        return corrente_;
    // A month with no due dates: one month on, on the account's own day when it has one, else on
    // the condition's fixed day. The moved date is not tested again.
    QDate spostata = SommaMesi(corrente_, 1);
    // When both excluded months are the same, the day of the first one applies.
    const int16_t giornoConto = mese == m_.meseNoEf1 ? m_.gioMesSucc1 : m_.gioMesSucc2;
    if (giornoConto > 0)
        spostata = DataConRiporto(spostata.year(), spostata.month(), giornoConto);
    else if (c_.giornoFisso > 0)
        spostata = DataConRiporto(spostata.year(), spostata.month(), c_.giornoFisso);
    // Only a move to the account's own day is undone at the next step; after any other move the
    // following instalments count from the moved date.
    if (giornoConto > 0)
        primaDelloSpostamento_ = corrente_;
    corrente_ = spostata;
    return spostata;
}

void Calcolo::esegui()
{
    const Utilita &u = ggUtil();
    const QDate doc = arg_.ptDataDoc;
    tipoMagg_ = arg_.piTipoMagg;
    r_.numRate = c_.numScad;
    // numRate stays negative here and no amounts or dates are filled in.
    if (c_.numScad < 0)
        return;

    // The single instalment carries amount and VAT together on the document date; the start rule
    // and the excluded months play no part.
    if (c_.numScad == 0) {
        r_.numRate = 1;
        r_.importi = { arrotonda(arg_.pdImporto + arg_.pdIva) };
        r_.dateScad = { doc };
        r_.dataDecor = doc;
        if (tipoMagg_ == 1)
            r_.maggiorazioni = { maggiorazione(r_.importi[0]) };
        if (tipoMagg_ >= 1)
            importo(1) += magg(1);
        return;
    }

    const int n = c_.numScad;
    QString trattamIva = c_.trattamIva;
    // A separate VAT instalment would leave none for the base, and the equal share would divide by
    // zero, so the VAT joins the only instalment.
    if (n == 1 && UgualeTesto(trattamIva, "U"))
        trattamIva = QStringLiteral("P");
    r_.importi.assign(static_cast<size_t>(n), Valuta());
    r_.dateScad.assign(static_cast<size_t>(n), DataVuota);
    if (tipoMagg_ == 1)
        r_.maggiorazioni.assign(static_cast<size_t>(n), Valuta());
    if (c_.periodo.size() < static_cast<size_t>(n) || c_.percentuale.size() < static_cast<size_t>(n)) {
        // The first missing pair: with 3 pairs for 5 instalments the message names Periodo4.
        const int manca = static_cast<int>(std::min(c_.periodo.size(), c_.percentuale.size())) + 1;
        throw ErroreVb(errori::ElementoNonTrovato,
            QStringLiteral("Elemento non trovato in questo insieme: Periodo%1").arg(manca));
    }
    const QString &p = c_.periodicita;
    const bool aPasso = UgualeTesto(p, "M") || UgualeTesto(p, "G");
    const bool aRata = UgualeTesto(p, "T") || UgualeTesto(p, "A");
    // Raised before any date is computed, because scadenza would leave the running date unstepped
    // for an unknown letter.
    if (!aPasso && !aRata)
        throw ErroreVb(
            0, QStringLiteral("Periodicità \"%1\" non valida nel pagamento %2").arg(p, c_.pagamento));

    // The start date.
    QDate inizio = doc;
    if (UgualeTesto(c_.decorrenza, "F") || UgualeTesto(c_.decorrenza, "S")) {
        // For a document of 12 March with fixed day 10, "F" gives 31 March and then 10 April,
        // while "S" gives 30 April and then 10 May.
        inizio = u.FineMese(UgualeTesto(c_.decorrenza, "F") ? doc : SommaMesi(doc, 1));
        if (c_.giornoFisso > 0)
            inizio = inizio.addDays(c_.giornoFisso);
    } else if (UgualeTesto(c_.decorrenza, "D") && c_.giornoFisso > 0) {
        inizio = DataConRiporto(doc.year(), doc.month(), c_.giornoFisso);
        // With fixed day 15, a document of 10 March starts on 15 March and one of 20 March on 15
        // April; a document on the 15th itself keeps its month.
        if (doc.day() > c_.giornoFisso)
            inizio = SommaMesi(inizio, 1);
    }
    r_.dataDecor = inizio;
    corrente_ = inizio;

    // The base to share out and the first instalment of the loop.
    Valuta base = arg_.pdImporto;
    int f = 1;
    const bool ivaPropria = UgualeTesto(trattamIva, "U");
    const bool ivaSullaPrima = UgualeTesto(trattamIva, "P");
    if (ivaPropria) {
        // Takes the first step of the running date, so the base instalments start from the second
        // one.
        data(1) = scadenza(1);
        importo(1) = arrotonda(arg_.pdIva);
        if (tipoMagg_ == 1)
            magg(1) = maggiorazione(arg_.pdIva);
        f = 2;
    } else if (!ivaSullaPrima) {
        base = arg_.pdImporto + arg_.pdIva;
    }

    Valuta resto;
    if (aPasso) {
        const int k = ivaPropria ? n - 1 : n;
        const Valuta rata = quota(base.decimale(), Decimale::daIntero(k));
        // 100.00 over 3 gives shares of 33.33 and a remainder of 0.01, which makes the last
        // instalment 33.34.
        resto = base - rata * static_cast<int64_t>(k);
        for (int i = f; i <= n; ++i) {
            data(i) = scadenza(i);
            importo(i) = rata;
            // The last instalment is left out because its amount still changes by the remainder;
            // its surcharge is computed after that.
            if (tipoMagg_ == 1 && i < n)
                magg(i) = maggiorazione(importo(i));
        }
    } else {
        resto = base;
        for (int i = f; i <= n; ++i) {
            data(i) = scadenza(i);
            const double perc = c_.percentuale[static_cast<size_t>(i - 1)];
            // A percentage of 0 means an equal share of the whole base. Percentages need not reach
            // 100: 200.00 at 30 and 50 gives 60.00 and 100.00, and the 40.00 left over raises the
            // last to 140.00.
            importo(i) = perc != 0
                ? quota(base.decimale() * Decimale::daDouble(perc), Decimale::daIntero(100))
                : quota(base.decimale(), Decimale::daIntero(n - f + 1));
            resto -= importo(i);
            if (tipoMagg_ == 1 && i < n)
                magg(i) = maggiorazione(importo(i));
        }
    }
    // The last instalment takes what the shares leave over, or what they took too much.
    importo(n) = arrotonda(importo(n) + resto);
    if (tipoMagg_ == 1)
        magg(n) = maggiorazione(importo(n));

    // Added after the remainder is settled, so the VAT stays out of the sharing; the surcharge is
    // computed again to cover it.
    if (ivaSullaPrima) {
        importo(1) = arrotonda(importo(1) + arg_.pdIva);
        if (tipoMagg_ == 1)
            magg(1) = maggiorazione(importo(1));
    }
    // Comes last so that no percentage is taken on an amount already surcharged. In mode 2, 100.00
    // with two surcharges of 2.00 shares out 96.00 as 48.00 each, and this brings both back to
    // 50.00.
    if (tipoMagg_ >= 1)
        for (int i = 1; i <= n; ++i)
            importo(i) += magg(i);
}

} // namespace

QDate SommaMesi(const QDate &data, int mesi)
{
    return data.addMonths(mesi);
}

QDate DataConRiporto(int anno, int mese, int giorno)
{
    return ggUtil().CreaData(giorno, mese, anno);
}

Valuta LimitaImporto(Valuta pdMinimo, Valuta pdMassimo, Valuta pdValore)
{
    if (pdMinimo > Valuta() && ConfrontaImporti(pdValore, pdMinimo, -8) == -1)
        return pdMinimo;
    if (pdMassimo > Valuta() && ConfrontaImporti(pdValore, pdMassimo, -8) == 1)
        return pdMassimo;
    return pdValore;
}

void AccodaErrScadenze(LogErroriScadenze &log, int32_t plNumErr, const QString &psTesto)
{
    if (log.numErr < RigheLogMassime)
        log.testo += QStringLiteral("Errore n°") + QString::number(ggUtil().NumeroErrore(plNumErr))
            + QStringLiteral(" : ") + psTesto + QStringLiteral(" in ") + log.proc + QStringLiteral("\r\n");
    else if (log.numErr == RigheLogMassime)
        log.testo += QStringLiteral("..............");
    // Stops at the type's maximum, so the count cannot wrap round to 0, which callers read as
    // success.
    if (log.numErr < std::numeric_limits<int16_t>::max())
        ++log.numErr;
}

RisultatoScadenze CalcScadenze(const ArgCalcScadenze &argomenti,
    const std::optional<CondizionePagamento> &condizione, const std::optional<MesiEsclusi> &mesi)
{
    // A copy, because mode 2 lowers the amount; the calculation below refers to this copy.
    ArgCalcScadenze arg = argomenti;
    RisultatoScadenze r;
    // Mode 2: the surcharges given come off the base, and each goes back onto its instalment.
    if (arg.piTipoMagg == 2) {
        for (const Valuta &m : arg.pvMagg)
            arg.pdImporto -= m;
        // Set before the early returns, so the given surcharges come back even when nothing is
        // calculated.
        r.maggiorazioni = arg.pvMagg;
    }
    if (arg.psPagamento.isEmpty() || !condizione)
        return r;
    if (!mesi) {
        AccodaErrScadenze(r.log, 0,
            QStringLiteral("Manca il cliente con codice :") + arg.psGruppo + QStringLiteral("-")
                + arg.psMastro + QStringLiteral("-") + arg.psConto);
        return r;
    }
    try {
        Calcolo(arg, *condizione, *mesi, r).esegui();
    } catch (const ErroreVb &e) {
        AccodaErrScadenze(r.log, e.numero, e.descrizione);
    } catch (const std::out_of_range &) {
        // a surcharge the caller did not give for an instalment
        AccodaErrScadenze(r.log, 9, QStringLiteral("Indice non compreso nell'intervallo"));
    }
    return r;
}

} // namespace pn
