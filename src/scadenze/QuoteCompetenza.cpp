/*
 * Splits an amount among the time before, inside and after a fiscal year, in proportion to the
 * units of its accrual period. EsercizioDellAnno reads the bounds from the company parameters and
 * throws if one is unusable; its result is what CalcolaQuote takes as `es`. The calculation itself
 * reads no parameter and keeps no state.
 */
#include "scadenze/QuoteCompetenza.h"

#include "contesto/Contesto.h"
#include "platform/host/MenuClient.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "store/SpostaAnni.h"

namespace pn {

namespace {

QVariant parametro(const Contesto &ctx, const char *nome)
{
    const QVariant v = ctx.Host().LeggiParMenu(QString::fromLatin1(nome), QString());
    if (ggUtil().Vuoto(v))
        throw ErroreVb(errori::TipoNonCorrispondente,
            QStringLiteral("Parametro della ditta mancante: %1").arg(QString::fromLatin1(nome)),
            QStringLiteral("Competenza"));
    return v;
}

QDate dataParametro(const Contesto &ctx, const char *nome)
{
    const QDate d = ggUtil().CData(parametro(ctx, nome));
    if (!d.isValid())
        throw ErroreVb(errori::TipoNonCorrispondente,
            QStringLiteral("Parametro della ditta non valido: %1").arg(QString::fromLatin1(nome)),
            QStringLiteral("Competenza"));
    return d;
}

// Units between two dates: days, or calendar-month boundaries whatever the days.
int64_t differenza(bool giorni, const QDate &da, const QDate &a)
{
    if (giorni)
        return da.daysTo(a);
    return (static_cast<int64_t>(a.year()) * 12 + a.month())
        - (static_cast<int64_t>(da.year()) * 12 + da.month());
}

Valuta quota(Valuta importo, int64_t n, int64_t parte, int decimali)
{
    const double v = importo.toDouble() / static_cast<double>(n) * static_cast<double>(parte);
    return Valuta::daDouble(ggUtil().Arrotonda(v, u"A", 1, -decimali));
}

} // namespace

Esercizio EsercizioDellAnno(const Contesto &ctx, int16_t anno)
{
    const int16_t corrente = ggUtil().CIntero(parametro(ctx, "CoGe.AnnoCorr"));
    Esercizio es { dataParametro(ctx, "CoGe.DataInizCont"), dataParametro(ctx, "CoGe.DataFineCont") };
    if (anno != corrente) {
        // The whole fiscal year moves: a year from July to June keeps its end after its start.
        es.inizio = SpostaAnni28Febbraio(es.inizio, anno - corrente);
        es.fine = SpostaAnni28Febbraio(es.fine, anno - corrente);
    }
    return es;
}

QuoteCompetenza CalcolaQuote(
    const QString &tipo, const QDate &da, const QDate &a, Valuta importo, const Esercizio &es, int decimali)
{
    const bool giorni = tipo.trimmed().compare(QStringLiteral("G"), Qt::CaseInsensitive) == 0;
    // The +1 counts both ends: 1 to 31 January is 31 days, and January to March is 3 months.
    const int64_t n = differenza(giorni, da, a) + 1;
    QuoteCompetenza q;
    Valuta p, s;
    if (da < es.inizio) {
        if (a < es.inizio)
            p = importo;
        else
            p = n != 0 ? quota(importo, n, differenza(giorni, da, es.inizio), decimali) : Valuta();
        // No +1 here, since the first unit of the fiscal year is not an earlier one. By months,
        // December to February against a year starting in January gives 1 unit of 3, so 300 puts
        // 100 here.
        q.precedenti = p;
    }
    if (a > es.fine) {
        if (da > es.fine)
            s = importo;
        else
            s = n != 0 ? quota(importo, n, differenza(giorni, es.fine, a), decimali) : Valuta();
        q.successivi = s;
    }
    // The remainder absorbs the rounding: 100 over three months, one on each side of the year,
    // gives 33.33, 33.33 and 33.34 here.
    q.corrente = importo - s - p;
    return q;
}

} // namespace pn
