// The calculator's readers of the company database: the payment condition and the account's
// excluded months.

#include "contesto/Contesto.h"
#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/db/ValoriLetti.h"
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

// The pairs from `da` to `a`, read from the row's fields from `primo` on (a period and its
// percentage each), appended while the row has them; false at the first it lacks.
bool aggiungiCoppie(const Lettura &q, int primo, int coppie, int da, int a, CondizionePagamento &c)
{
    for (int i = da; i <= a; ++i) {
        const int n = i - da;
        if (n >= coppie)
            return false;
        c.periodo.push_back(InteroLetto(q.value(primo + 2 * n)));
        c.percentuale.push_back(DoppioLetto(q.value(primo + 2 * n + 1)));
    }
    return true;
}

} // namespace

// Read by a statement kept prepared, its fields by position: a posting reads the condition of
// every entry it makes due dates for.
std::optional<CondizionePagamento> LeggiCondizionePagamento(const Contesto &ctx, const QString &codice)
{
    DbConn &conn = ctx.Db();
    const QString &k = ctx.gsConnessione;
    const QString chiave = QStringLiteral(" From Pagamenti Where Pagamenti.Pagamento = ")
        + conn.dialetto(k).Segnaposto(TipoCampo::Testo, true);
    // Only the columns the calculation uses, bound: the same text serves every document.
    static const QStringList coppie = colonneCoppie(1, CoppieConLaCondizione);
    static const QString fisse
        = (QStringList { QStringLiteral("Pagamento"), QStringLiteral("Decorrenza"),
               QStringLiteral("Periodicita"), QStringLiteral("NumScad"), QStringLiteral("TrattamIva"),
               QStringLiteral("GiornoFisso"), QStringLiteral("NumGGMM"), QStringLiteral("PagTipo"),
               QStringLiteral("ScadValuta") }
            + coppie)
              .join(QStringLiteral(", "));
    constexpr int PrimaCoppia = 9;
    Lettura q = conn.Leggi(k, QStringLiteral("Select ") + fisse + chiave, { codice });
    if (!q.next())
        return std::nullopt;
    CondizionePagamento c;
    c.pagamento = TestoLetto(q.value(0));
    c.decorrenza = TestoLetto(q.value(1));
    c.periodicita = TestoLetto(q.value(2));
    c.numScad = InteroLetto(q.value(3));
    c.trattamIva = TestoLetto(q.value(4));
    c.giornoFisso = InteroLetto(q.value(5));
    c.numGGMM = InteroLetto(q.value(6));
    c.pagTipo = TestoLetto(q.value(7));
    c.scadValuta = TestoLetto(q.value(8));
    // The pairs stop at the last one the table holds: the calculation logs a missing one.
    const int prime = std::min<int>(c.numScad, CoppieConLaCondizione);
    if (!aggiungiCoppie(q, PrimaCoppia, static_cast<int>(coppie.size() / 2), 1, prime, c)
        || c.numScad <= CoppieConLaCondizione)
        return c;
    const QStringList altre = colonneCoppie(CoppieConLaCondizione + 1, c.numScad);
    if (altre.isEmpty())
        return c;
    Lettura r
        = conn.Leggi(k, QStringLiteral("Select ") + altre.join(QStringLiteral(", ")) + chiave, { codice });
    if (r.next())
        aggiungiCoppie(r, 0, static_cast<int>(altre.size() / 2), CoppieConLaCondizione + 1, c.numScad, c);
    return c;
}

// As the condition: the account is read for every document of a run.
std::optional<MesiEsclusi> LeggiMesiEsclusi(
    const Contesto &ctx, const QString &gruppo, const QString &mastro, const QString &conto)
{
    DbConn &conn = ctx.Db();
    const QString &k = ctx.gsConnessione;
    const QString testo = conn.dialetto(k).Segnaposto(TipoCampo::Testo, true);
    // The columns it and the posting use, bound.
    Lettura q = conn.Leggi(k,
        QStringLiteral("Select MeseNoEf1, MeseNoEf2, GioMesSucc1, GioMesSucc2, Banca, CCorrente, RagRB "
                       "From PianoConti Where "
                       "PianoConti.Gruppo = %1 And PianoConti.Mastro = %1 And PianoConti.Conto = %1")
            .arg(testo),
        { gruppo, mastro, conto });
    if (!q.next())
        return std::nullopt;
    MesiEsclusi m;
    m.meseNoEf1 = InteroLetto(q.value(0));
    m.meseNoEf2 = InteroLetto(q.value(1));
    m.gioMesSucc1 = InteroLetto(q.value(2));
    m.gioMesSucc2 = InteroLetto(q.value(3));
    m.banca = TestoLetto(q.value(4));
    m.cCorrente = TestoLetto(q.value(5));
    m.ragRB = TestoLetto(q.value(6));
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
