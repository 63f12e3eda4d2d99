// The calculator's readers of the company database: the payment condition and the account's
// excluded months.

#include "contesto/Contesto.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "scadenze/CalcScadenze.h"

namespace pn {

std::optional<CondizionePagamento> LeggiCondizionePagamento(const Contesto &ctx, const QString &codice)
{
    const Utilita &u = ggUtil();
    GestRecDat g;
    const QString rec = g.ApriRecDat(ctx.Db(), ctx.gsConnessione, {},
        QStringLiteral("Select * From Pagamenti Where Pagamenti.Pagamento = ")
            + u.FormatSql(codice, tiposql::Testo),
        false, tiporecdat::Snapshot);
    if (g.RecDatVuoto(rec))
        return std::nullopt;
    const auto testo
        = [&](const char *campo) { return g.LeggiCampo(rec, QString::fromLatin1(campo)).toString(); };
    const auto intero = [&](const QString &campo) { return u.CIntero(g.LeggiCampo(rec, campo)); };
    CondizionePagamento c;
    c.pagamento = testo("Pagamento");
    c.decorrenza = testo("Decorrenza");
    c.periodicita = testo("Periodicita");
    c.numScad = intero(QStringLiteral("NumScad"));
    c.trattamIva = testo("TrattamIva");
    c.giornoFisso = intero(QStringLiteral("GiornoFisso"));
    c.numGGMM = intero(QStringLiteral("NumGGMM"));
    // The pairs stop at the last one the table holds: the calculation logs a missing one.
    for (int i = 1; i <= c.numScad; ++i) {
        int16_t periodo = 0;
        double percentuale = 0;
        try {
            periodo = intero(QStringLiteral("Periodo%1").arg(i));
            percentuale = u.CDoppio(g.LeggiCampo(rec, QStringLiteral("Percentuale%1").arg(i)));
        } catch (const ErroreVb &e) {
            if (ggUtil().NumeroErrore(e.numero) != errori::ElementoNonTrovato)
                throw;
            break;
        }
        c.periodo.push_back(periodo);
        c.percentuale.push_back(percentuale);
    }
    return c;
}

std::optional<MesiEsclusi> LeggiMesiEsclusi(
    const Contesto &ctx, const QString &gruppo, const QString &mastro, const QString &conto)
{
    const Utilita &u = ggUtil();
    GestRecDat g;
    const QString rec = g.ApriRecDat(ctx.Db(), ctx.gsConnessione, {},
        QStringLiteral("Select * From PianoConti Where") + QStringLiteral(" PianoConti.Gruppo = ")
            + u.FormatSql(gruppo, tiposql::Testo) + QStringLiteral(" And PianoConti.Mastro = ")
            + u.FormatSql(mastro, tiposql::Testo) + QStringLiteral(" And PianoConti.Conto = ")
            + u.FormatSql(conto, tiposql::Testo),
        false, tiporecdat::Snapshot);
    if (g.RecDatVuoto(rec))
        return std::nullopt;
    const auto intero
        = [&](const char *campo) { return u.CIntero(g.LeggiCampo(rec, QString::fromLatin1(campo))); };
    MesiEsclusi m;
    m.meseNoEf1 = intero("MeseNoEf1");
    m.meseNoEf2 = intero("MeseNoEf2");
    m.gioMesSucc1 = intero("GioMesSucc1");
    m.gioMesSucc2 = intero("GioMesSucc2");
    return m;
}

RisultatoScadenze CalcScadenze(const Contesto &ctx, const ArgCalcScadenze &arg)
{
    return CalcScadenze(ctx, arg, nullptr);
}

RisultatoScadenze CalcScadenze(const Contesto &ctx, const ArgCalcScadenze &arg, LettureScadenze *letture)
{
    std::optional<CondizionePagamento> condizione;
    std::optional<MesiEsclusi> mesi;
    if (!arg.psPagamento.isEmpty()) {
        try {
            const QString codice = arg.psPagamento.toUpper();
            if (letture && letture->condizioni.contains(codice)) {
                condizione = letture->condizioni.value(codice);
            } else {
                condizione = LeggiCondizionePagamento(ctx, arg.psPagamento);
                if (letture)
                    letture->condizioni.insert(codice, condizione);
            }
            if (condizione) {
                const QString conto
                    = QStringList { arg.psGruppo, arg.psMastro, arg.psConto }.join(u'\x1f').toUpper();
                if (letture && letture->mesi.contains(conto)) {
                    mesi = letture->mesi.value(conto);
                } else {
                    mesi = LeggiMesiEsclusi(ctx, arg.psGruppo, arg.psMastro, arg.psConto);
                    if (letture)
                        letture->mesi.insert(conto, mesi);
                }
            }
        } catch (const ErroreVb &e) {
            RisultatoScadenze r;
            if (arg.piTipoMagg == 2)
                r.maggiorazioni = arg.pvMagg;
            AccodaErrScadenze(r.log, e.numero, e.descrizione);
            return r;
        }
    }
    return CalcScadenze(arg, condizione, mesi);
}

} // namespace pn
