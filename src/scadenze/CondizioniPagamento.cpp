// The calculator's readers of the company database: the payment condition and the account's
// excluded months.

#include "contesto/Contesto.h"
#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "scadenze/CalcScadenze.h"

#include <algorithm>

namespace pn {

namespace {

// The pairs read with the condition itself; a condition of more instalments reads the rest in a
// second statement. Most conditions have few, and a run reads one condition for every document.
constexpr int CoppieConLaCondizione = 4;

// "Periodo<n>, Percentuale<n>" for the pairs from `da` to `a` that the table has, in order; the
// list stops at the first pair it lacks.
QStringList colonneCoppie(int da, int a)
{
    const Tabella *t = catalogo().tabella(u"Pagamenti");
    QStringList colonne;
    for (int i = da; i <= a; ++i) {
        const QString periodo = QStringLiteral("Periodo%1").arg(i);
        const QString percentuale = QStringLiteral("Percentuale%1").arg(i);
        if (!t || !t->colonna(periodo) || !t->colonna(percentuale))
            break;
        colonne << periodo << percentuale;
    }
    return colonne;
}

// The pairs of the current row, appended while the row has them; false at the first it lacks.
bool aggiungiCoppie(GestRecDat &g, const QString &rec, int da, int a, CondizionePagamento &c)
{
    const Utilita &u = ggUtil();
    for (int i = da; i <= a; ++i) {
        int16_t periodo = 0;
        double percentuale = 0;
        try {
            periodo = u.CIntero(g.LeggiCampo(rec, QStringLiteral("Periodo%1").arg(i)));
            percentuale = u.CDoppio(g.LeggiCampo(rec, QStringLiteral("Percentuale%1").arg(i)));
        } catch (const ErroreVb &e) {
            if (ggUtil().NumeroErrore(e.numero) != errori::ElementoNonTrovato)
                throw;
            return false;
        }
        c.periodo.push_back(periodo);
        c.percentuale.push_back(percentuale);
    }
    return true;
}

} // namespace

std::optional<CondizionePagamento> LeggiCondizionePagamento(const Contesto &ctx, const QString &codice)
{
    const Utilita &u = ggUtil();
    DbConn &conn = ctx.Db();
    const QString &k = ctx.gsConnessione;
    const QString chiave = QStringLiteral(" From Pagamenti Where Pagamenti.Pagamento = ")
        + conn.dialetto(k).Segnaposto(TipoCampo::Testo, true);
    // Only the columns the calculation uses, bound: the same text serves every document.
    static const QString fisse
        = (QStringList { QStringLiteral("Pagamento"), QStringLiteral("Decorrenza"),
               QStringLiteral("Periodicita"), QStringLiteral("NumScad"), QStringLiteral("TrattamIva"),
               QStringLiteral("GiornoFisso"), QStringLiteral("NumGGMM"), QStringLiteral("PagTipo"),
               QStringLiteral("ScadValuta") }
            + colonneCoppie(1, CoppieConLaCondizione))
              .join(QStringLiteral(", "));
    GestRecDat g;
    const QString rec = g.ApriRecDatLegato(
        conn, k, {}, QStringLiteral("Select ") + fisse + chiave, { codice }, tiporecdat::Snapshot);
    if (g.RecDatVuoto(rec))
        return std::nullopt;
    const auto testo
        = [&](const char *campo) { return g.LeggiCampo(rec, QString::fromLatin1(campo)).toString(); };
    const auto intero
        = [&](const char *campo) { return u.CIntero(g.LeggiCampo(rec, QString::fromLatin1(campo))); };
    CondizionePagamento c;
    c.pagamento = testo("Pagamento");
    c.decorrenza = testo("Decorrenza");
    c.periodicita = testo("Periodicita");
    c.numScad = intero("NumScad");
    c.trattamIva = testo("TrattamIva");
    c.giornoFisso = intero("GiornoFisso");
    c.numGGMM = intero("NumGGMM");
    c.pagTipo = testo("PagTipo");
    c.scadValuta = testo("ScadValuta");
    // The pairs stop at the last one the table holds: the calculation logs a missing one.
    const int prime = std::min<int>(c.numScad, CoppieConLaCondizione);
    if (!aggiungiCoppie(g, rec, 1, prime, c) || c.numScad <= CoppieConLaCondizione)
        return c;
    const QStringList altre = colonneCoppie(CoppieConLaCondizione + 1, c.numScad);
    if (altre.isEmpty())
        return c;
    const QString recAltre = g.ApriRecDatLegato(conn, k, {},
        QStringLiteral("Select ") + altre.join(QStringLiteral(", ")) + chiave, { codice },
        tiporecdat::Snapshot);
    if (!g.RecDatVuoto(recAltre))
        aggiungiCoppie(g, recAltre, CoppieConLaCondizione + 1, c.numScad, c);
    return c;
}

std::optional<MesiEsclusi> LeggiMesiEsclusi(
    const Contesto &ctx, const QString &gruppo, const QString &mastro, const QString &conto)
{
    const Utilita &u = ggUtil();
    DbConn &conn = ctx.Db();
    const QString &k = ctx.gsConnessione;
    const QString testo = conn.dialetto(k).Segnaposto(TipoCampo::Testo, true);
    GestRecDat g;
    // The columns it and the posting use, bound: the account is read for every document of a run.
    const QString rec = g.ApriRecDatLegato(conn, k, {},
        QStringLiteral("Select MeseNoEf1, MeseNoEf2, GioMesSucc1, GioMesSucc2, Banca, CCorrente, RagRB "
                       "From PianoConti Where "
                       "PianoConti.Gruppo = %1 And PianoConti.Mastro = %1 And PianoConti.Conto = %1")
            .arg(testo),
        { gruppo, mastro, conto }, tiporecdat::Snapshot);
    if (g.RecDatVuoto(rec))
        return std::nullopt;
    const auto intero
        = [&](const char *campo) { return u.CIntero(g.LeggiCampo(rec, QString::fromLatin1(campo))); };
    MesiEsclusi m;
    m.meseNoEf1 = intero("MeseNoEf1");
    m.meseNoEf2 = intero("MeseNoEf2");
    m.gioMesSucc1 = intero("GioMesSucc1");
    m.gioMesSucc2 = intero("GioMesSucc2");
    const auto scritto
        = [&](const char *campo) { return g.LeggiCampo(rec, QString::fromLatin1(campo)).toString(); };
    m.banca = scritto("Banca");
    m.cCorrente = scritto("CCorrente");
    m.ragRB = scritto("RagRB");
    return m;
}

std::optional<CondizionePagamento> CondizioneLetta(
    const Contesto &ctx, const QString &codice, LettureScadenze *letture)
{
    const QString chiave = codice.toUpper();
    if (letture)
        if (auto it = letture->condizioni.constFind(chiave); it != letture->condizioni.constEnd())
            return *it;
    std::optional<CondizionePagamento> c = LeggiCondizionePagamento(ctx, codice);
    if (letture)
        letture->condizioni.insert(chiave, c);
    return c;
}

std::optional<MesiEsclusi> MesiLetti(const Contesto &ctx, const QString &gruppo, const QString &mastro,
    const QString &conto, LettureScadenze *letture)
{
    const QString chiave = QStringList { gruppo, mastro, conto }.join(u'\x1f').toUpper();
    if (letture)
        if (auto it = letture->mesi.constFind(chiave); it != letture->mesi.constEnd())
            return *it;
    std::optional<MesiEsclusi> m = LeggiMesiEsclusi(ctx, gruppo, mastro, conto);
    if (letture)
        letture->mesi.insert(chiave, m);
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
            condizione = CondizioneLetta(ctx, arg.psPagamento, letture);
            if (condizione)
                mesi = MesiLetti(ctx, arg.psGruppo, arg.psMastro, arg.psConto, letture);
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
