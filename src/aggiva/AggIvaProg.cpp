/*
 * Brings the VAT rows of a period into the progressive totals, or takes them out again, one entry
 * after another. The selection built here is read in pages ordered by entry; each row becomes a
 * RigaAggIva, ColonneRigaIva chooses the columns it moves and MuoviProgressivo applies the
 * amounts. StatoRigaIva carries what was worked out for a row: its deductible amounts must be
 * filled before the columns are chosen, and the later steps receive it afterwards. The select
 * list, LeggiRiga and the column constants share one order and have to change together.
 * Transactions are cut only between entries, so an error undoes the open batch and leaves the
 * confirmed ones.
 */
#include "aggiva/AggIvaProg.h"

#include "aggiva/PassiAggIvaProg.h"
#include "aggiva/RigaProgressivoIva.h"
#include "contesto/ParametriHost.h"

#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/db/LetturaPerPagine.h"
#include "platform/db/Transazioni.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "store/FiltriSql.h"

#include <QSqlQuery>
#include <optional>
#include <set>
#include <utility>

namespace pn {

namespace {

// A flag that was Null arrives here as empty text and so counts as not set.
bool Si(const QString &flag)
{
    return UgualeTesto(flag, "S");
}

// Null becomes empty text. A row whose VAT code is not in TabIva therefore reads as a code with no
// flags, since the selection joins that table loosely.
QString Testo(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// Used for years and months, which fit in 16 bits; Null gives 0, which LeggiLiquidazione takes as
// no year.
int16_t Intero(const QVariant &v)
{
    return v.isNull() ? int16_t(0) : static_cast<int16_t>(v.toInt());
}

// Null counts as zero, so the deductible amount of a row without a non-deductible part is its
// whole amount.
Valuta Importo(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return Valuta();
    return ggUtil().CValuta(v);
}

// A special class of progressive columns: the causal's and the VAT code's flags that call for it
// and the pair it moves with the row's deductible amounts. Every class raises the special-class
// flag, so the row does not reach the plain taxable and tax.
struct ClasseColonne
{
    const char *imponibile;
    const char *imposta;
    // A plain function pointer: the lambdas of the table capture nothing, and must not if they are
    // to convert to it.
    bool (*applica)(const RigaAggIva &);
};

// Shared by two classes, so the one limited to the same year is a subset of the other. Split
// payment rows stay out of both: with causal type IS they go to the ImponibSplitPayIncSosp pair,
// with PS to ImponibSplitPay.
bool SospIncPag(const RigaAggIva &r)
{
    return !Si(r.splitPay) && (UgualeTesto(r.tipoCausale, "IS") || UgualeTesto(r.tipoCausale, "PS"));
}

// The classes do not exclude one another: a row moves the pair of each class that applies, with
// the same amounts. A row of type IS without split payment, registered and documented in 2024,
// moves both ImponibSospIncPag and ImponibSospIncPagAnno.
const ClasseColonne kClassi[] = {
    { "ImponibCee", "ImpostaCee", [](const RigaAggIva &r) { return Si(r.intraCee); } },
    { "ImponibRevCharge", "ImpostaRevCharge",
        [](const RigaAggIva &r) {
            // "S" on the causal is enough by itself; "M" leaves the choice to the VAT code, whose
            // own flag must then be "S".
            return Si(r.revChargeCausale) || (UgualeTesto(r.revChargeCausale, "M") && Si(r.revChargeIva));
        } },
    { "ImponibAutImpNoCee", "ImpostaAutImpNoCee",
        [](const RigaAggIva &r) { return Si(r.importNoCee) && !Si(r.importAutRsm); } },
    { "ImponibAutImpRSM", "ImpostaAutImpRSM", [](const RigaAggIva &r) { return Si(r.importAutRsm); } },
    { "ImponibSosp", "ImpostaSosp",
        [](const RigaAggIva &r) {
            return UgualeTesto(r.tipoCausale, "VS") || UgualeTesto(r.tipoCausale, "AS");
        } },
    { "ImponibSplitPayIncSosp", "ImpostaSplitPayIncSosp",
        [](const RigaAggIva &r) { return Si(r.splitPay) && UgualeTesto(r.tipoCausale, "IS"); } },
    { "ImponibSplitPay", "ImpostaSplitPay",
        [](const RigaAggIva &r) { return Si(r.splitPay) && !UgualeTesto(r.tipoCausale, "IS"); } },
    { "ImponibSospIncPag", "ImpostaSospIncPag", SospIncPag },
    { "ImponibSospIncPagAnno", "ImpostaSospIncPagAnno",
        [](const RigaAggIva &r) { return SospIncPag(r) && r.annoDataReg == r.annoDataDoc; } },
    { "ImponibTrasp", "ImpostaTrasp", [](const RigaAggIva &r) { return Si(r.trasportatori); } },
};

// The columns of the selection that name a row, in its order: the entry (date, number, year)
// and its VAT row.
constexpr int ColonnaDataReg = 34, ColonnaNumReg = 35, ColonnaAnno = 6, ColonnaRigaIva = 36;

// Reads by position, so each line must match the place of its column in the select list of
// SelezioneAggIva; a column added in the middle shifts all that follow, the Colonna constants
// included. It is a template so that any reader with value(int) will do.
template<typename Lettore> RigaAggIva LeggiRiga(const Lettore &q)
{
    RigaAggIva r;
    int i = 0;
    r.statoIva = Testo(q.value(i++));
    r.annoDataReg = Intero(q.value(i++));
    r.periodoDataReg = Intero(q.value(i++));
    r.annoDataDoc = Intero(q.value(i++));
    r.periodoDataDoc = Intero(q.value(i++));
    r.preProt = Testo(q.value(i++));
    r.anno = Intero(q.value(i++));
    r.rifAnniPrec = Testo(q.value(i++));
    r.iva = Testo(q.value(i++));
    r.imponibile = Importo(q.value(i++));
    r.imposta = Importo(q.value(i++));
    r.tipoPartita = Testo(q.value(i++));
    r.gruppoPartita = Testo(q.value(i++));
    r.mastroPartita = Testo(q.value(i++));
    r.contoPartita = Testo(q.value(i++));
    r.imponibileND = Importo(q.value(i++));
    r.impostaND = Importo(q.value(i++));
    r.impVentilazione = Importo(q.value(i++));
    r.tipoReg = Testo(q.value(i++));
    r.fattDett = Testo(q.value(i++));
    r.trasportatori = Testo(q.value(i++));
    r.intraCee = Testo(q.value(i++));
    r.revChargeCausale = Testo(q.value(i++));
    r.tipoCausale = Testo(q.value(i++));
    r.importNoCee = Testo(q.value(i++));
    r.importAutRsm = Testo(q.value(i++));
    r.splitPay = Testo(q.value(i++));
    r.aggPlafond = Testo(q.value(i++));
    r.codVentSpec = Testo(q.value(i++));
    r.tipoIva = Testo(q.value(i++));
    r.revChargeIva = Testo(q.value(i++));
    r.allegCF = Testo(q.value(i++));
    r.impIvaNonEsp = Testo(q.value(i++));
    r.fornImpSenzaSepDic = Testo(q.value(i++));
    // The same column is read twice, so the index moves on only after this line. A missing date
    // becomes an invalid QDate.
    r.dataReg = q.value(i).isNull() ? QDate() : q.value(i).toDate();
    ++i;
    // The column after this one, RigaIva, is not kept in the struct: it serves only the order and
    // the paging.
    r.numReg = q.value(i).toInt();
    return r;
}

// The settlement kind and plafond flag of an activity in a VAT year; quarterly and no plafond
// when the summary has no row for them.
std::pair<QString, QString> LeggiLiquidazione(const Contesto &ctx, int16_t anno, const QString &attivita)
{
    // Without a year or an activity there is nothing to look up, and the empty pair makes
    // PeriodoLiquidazione work by quarters.
    if (anno == 0 || ggUtil().Vuoto(attivita))
        return {};
    QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
        QStringLiteral("SELECT TipoLiq, Plafond FROM IvaRiep WHERE Anno = %1 AND DitAttivita = %2")
            .arg(LitSql(anno, tiposql::Intero), LitSql(attivita, tiposql::Testo)));
    if (!q.next())
        return {};
    return { Testo(q.value(0)), Testo(q.value(1)) };
}

} // namespace

void MuoviProgressivo(const Contesto &ctx, const QString &tabella, const RigaAggIva &r, int16_t periodo,
    const std::vector<MovimentoColonna> &movimenti, bool somma)
{
    // The names keep the order of the movements, because the loop below pairs name and amount by
    // index.
    QStringList colonne;
    colonne.reserve(qsizetype(movimenti.size()));
    for (const MovimentoColonna &m : movimenti)
        colonne << QString::fromLatin1(m.colonna);
    // The key takes the VAT year, not the registration year: an entry of January 2024 whose
    // AnnoIva is 2023 moves the 2023 row.
    RigaProgressivoIva riga(
        ctx, tabella, ChiaveIvaProg(r.annoDataReg, r.iva, r.tipoReg, r.preProt, periodo), colonne);
    // Taking out adds the opposite amount: zero minus 100 is -100, so a run with the other sign
    // cancels an earlier one.
    for (size_t i = 0; i < movimenti.size(); ++i)
        riga.Muovi(colonne[qsizetype(i)], somma ? movimenti[i].importo : Valuta() - movimenti[i].importo);
    riga.Scrivi();
}

void ScriviStatoIva(const Contesto &ctx, int16_t anno, int32_t numReg, const QString &stato)
{
    // The values follow the order of the placeholders in the WHERE. In the second statement the
    // state goes ahead of them, because its placeholder stands in the SET.
    const QVariantList chiave { QVariant(qlonglong(anno)), QVariant(qlonglong(numReg)) };
    if (stato.isEmpty()) {
        ctx.Db().ScriviLegato(ctx.gsConnessione,
            QStringLiteral("UPDATE MovPnTes SET StatoIva = NULL WHERE Anno = ? AND NumReg = ?"), chiave);
        return;
    }
    ctx.Db().ScriviLegato(ctx.gsConnessione,
        QStringLiteral("UPDATE MovPnTes SET StatoIva = ? WHERE Anno = ? AND NumReg = ?"),
        QVariantList { stato } + chiave);
}

int16_t PeriodoLiquidazione(const QString &tipoLiq, int16_t mese)
{
    if (UgualeTesto(tipoLiq, "M"))
        return mese;
    // Integer division gives the quarter: month 5 is (5 - 1) / 3 + 1 = 2, month 12 is 11 / 3 + 1 =
    // 4. A month of 0, read from a missing date, ends up in quarter 1, as -1 / 3 is cut to 0.
    return static_cast<int16_t>((mese - 1) / 3 + 1);
}

// The caller must have set the deductible amounts in `stato` and left `classeSpeciale` false: the
// flag is only raised here, never lowered, and a value left from another row would keep this one
// out of the plain columns.
std::vector<MovimentoColonna> ColonneRigaIva(
    const RigaAggIva &r, StatoRigaIva &stato, ColonneOrdinarie ordinarie)
{
    std::vector<MovimentoColonna> m;
    // a blank code, only spaces included, is no code: as the ventilation and the plafond read it
    if (Si(r.fattDett) || UgualeTesto(r.tipoCausale, "CV") || ggUtil().Vuoto(r.iva))
        return m;
    // Moved for every row that gets this far, special class or not; the other pairs carry only the
    // deductible part.
    m.push_back({ "ImponibileND", r.imponibileND });
    m.push_back({ "ImpostaND", r.impostaND });
    // No break after a match: the loop goes on so that each class that applies gets its pair.
    for (const ClasseColonne &c : kClassi) {
        if (!c.applica(r))
            continue;
        stato.classeSpeciale = true;
        m.push_back({ c.imponibile, stato.imponibileDetr });
        m.push_back({ c.imposta, stato.impostaDetr });
    }
    // Independent of the special classes. A VAT code missing from TabIva has an empty CodVentSpec,
    // so its amount goes here too.
    if (ggUtil().Vuoto(r.codVentSpec))
        m.push_back({ "BaseVentilaz", r.impVentilazione });
    if (!stato.classeSpeciale) {
        // With cash-basis columns asked for, a row of 500 with deductible tax 110 moves the
        // IvaCassa pair, while one of 500 with tax 0 stays in the plain pair.
        const bool perCassa = ordinarie == ColonneOrdinarie::IvaCassa && stato.impostaDetr != Valuta();
        m.push_back({ perCassa ? "ImponibIvaCassa" : "Imponibile", stato.imponibileDetr });
        m.push_back({ perCassa ? "ImpostaIvaCassa" : "Imposta", stato.impostaDetr });
    }
    return m;
}

QString LeggiAttivLibroIva(
    const Contesto &ctx, int16_t piAnno, const QString &psTipoReg, const QString &psPref)
{
    // The nearest year wins: for 2023 the books of 2023, 2024 and 2025 are tried in turn, and the
    // first one found ends the search.
    for (int scarto = 0; scarto <= 2; ++scarto) {
        QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
            QStringLiteral(
                "SELECT LibriIva.Attivita FROM LibriIva WHERE LibriIva.Anno = %1 AND LibriIva.TipoReg = "
                "%2 AND LibriIva.Pref = %3")
                .arg(LitSql(int16_t(piAnno + scarto), tiposql::Intero), LitSql(psTipoReg, tiposql::Testo),
                    LitSql(psPref, tiposql::Testo)));
        // A book found with a Null activity also ends the search, with empty text; the later years
        // are not tried.
        if (q.next())
            return Testo(q.value(0));
    }
    return {};
}

// The whole selection in the order RigheAggIva pages by, with no further condition; the two orders
// should stay equal.
QString SelezioneAggIva(const Contesto &ctx, const ParametriAggIva &par)
{
    const Dialetto &d = ctx.Db().dialetto(ctx.gsConnessione);
    return SelezioneAggIva(ctx, par, {},
        QStringLiteral("DataReg") + d.OrdineNulli(false) + QStringLiteral(", NumReg, Anno, RigaIva"));
}

QString SelezioneAggIva(
    const Contesto &ctx, const ParametriAggIva &par, const QString &condizione, const QString &ordine)
{
    const Dialetto &d = ctx.Db().dialetto(ctx.gsConnessione);
    const QString dataReg = QStringLiteral("MovPnTes.DataReg");
    const QString dataDoc = QStringLiteral("MovPnTes.DataDoc");
    QString s = QStringLiteral("SELECT MovPnTes.StatoIva");
    // The year and month set by hand on the header win over the registration date, and 0 counts as
    // not set. An entry registered on 10 January 2024 with AnnoIva 2023 and PeriodoIva 12 is read
    // as December 2023.
    s += QStringLiteral(", CASE WHEN COALESCE(MovPnTes.AnnoIva, 0) = 0 THEN %1 ELSE MovPnTes.AnnoIva END")
             .arg(d.Anno(dataReg));
    s += QStringLiteral(
        ", CASE WHEN COALESCE(MovPnTes.PeriodoIva, 0) = 0 THEN %1 ELSE MovPnTes.PeriodoIva END")
             .arg(d.Mese(dataReg));
    // A missing document date falls back to the registration date, not to AnnoIva and PeriodoIva.
    s += QStringLiteral(", CASE WHEN %1 IS NULL THEN %2 ELSE %3 END")
             .arg(dataDoc, d.Anno(dataReg), d.Anno(dataDoc));
    s += QStringLiteral(", CASE WHEN %1 IS NULL THEN %2 ELSE %3 END")
             .arg(dataDoc, d.Mese(dataReg), d.Mese(dataDoc));
    // Read by position in LeggiRiga. The four aliases are the names the ORDER BY uses. An entry
    // whose causal is unknown drops out through the inner join, while a row with an unknown VAT
    // code stays, with Null in the TabIva columns.
    s += QStringLiteral(
        ", MovPnTes.PreProt, MovPnTes.Anno AS Anno, MovPnTes.RifAnniPrec"
        ", MovPnIva.Iva, MovPnIva.Imponibile, MovPnIva.Imposta"
        ", MovPnIva.TipoPartita, MovPnIva.GruppoPartita, MovPnIva.MastroPartita, MovPnIva.ContoPartita"
        ", MovPnIva.ImponibileND, MovPnIva.ImpostaND, MovPnIva.ImpVentilazione"
        ", Causali.TipoReg, Causali.FattDett, Causali.Trasportatori, Causali.IntraCee, Causali.RevCharge"
        ", Causali.TipoCausale, Causali.ImportNoCee, Causali.ImportAutRsm, Causali.SplitPay"
        ", TabIva.AggPlafond, TabIva.CodVentSpec, TabIva.TipoIva, TabIva.RevCharge"
        ", TabIva.AllegCF, TabIva.ImpIvaNonEsp, TabIva.FornImpSenzaSepDic"
        ", MovPnTes.DataReg AS DataReg, MovPnTes.NumReg AS NumReg, MovPnIva.RigaIva AS RigaIva"
        " FROM ((MovPnTes INNER JOIN Causali ON MovPnTes.Causale = Causali.Causale)"
        " INNER JOIN MovPnIva ON (MovPnTes.Anno = MovPnIva.Anno AND MovPnTes.NumReg = MovPnIva.NumReg))"
        " LEFT JOIN TabIva ON MovPnIva.Iva = TabIva.Iva");
    // Anything but "S" is not on a cash basis, Null included.
    QString filtri = QStringLiteral(" AND UPPER(COALESCE(MovPnTes.IvaPerCassa, 'N')) <> 'S'");
    // This keeps an entry from being counted twice: "+" takes only entries that have no state yet,
    // the other sign only those marked "A". `tuttiStati` lifts the filter, and the caller then
    // answers for repeats.
    if (!par.tuttiStati) {
        if (par.segno == QLatin1String("+"))
            filtri += QStringLiteral(" AND ") + TestoUgualeOVuoto(QStringLiteral("MovPnTes.StatoIva"), {});
        else
            filtri
                += QStringLiteral(" AND MovPnTes.StatoIva = ") + LitSql(QStringLiteral("A"), tiposql::Testo);
    }
    // One bound is enough to make this a run by number, which also ties it to a single
    // registration year.
    const bool perNumero = !ggUtil().Vuoto(par.numRegDa) || !ggUtil().Vuoto(par.numRegA);
    if (!ggUtil().Vuoto(par.numRegDa))
        filtri += QStringLiteral(" AND MovPnTes.NumReg >= ")
            + LitSql(par.numRegDa.trimmed().toInt(), tiposql::Lungo);
    if (!ggUtil().Vuoto(par.numRegA))
        filtri += QStringLiteral(" AND MovPnTes.NumReg <= ")
            + LitSql(par.numRegA.trimmed().toInt(), tiposql::Lungo);
    // A number names an entry only together with its year.
    if (perNumero)
        filtri += QStringLiteral(" AND MovPnTes.Anno = ")
            + LitSql(int16_t(par.annoReg != 0 ? par.annoReg : par.dataDa.year()), tiposql::Intero);
    // It becomes part of the filters, which SelezionePeriodoIva puts into both halves; values
    // bound to it must therefore be given twice.
    if (!condizione.isEmpty())
        filtri += QStringLiteral(" AND ") + condizione;
    return SelezionePeriodoIva(s, par.dataDa, par.dataA, filtri, ordine);
}

// For January to March 2024, an entry registered on 15 April with AnnoIva 2024 and PeriodoIva 3
// comes from the second half. The year is taken from the first date alone and the months from
// both, so the two dates are expected to lie in one calendar year.
QString SelezionePeriodoIva(const QString &selectFrom, const QDate &dataDa, const QDate &dataA,
    const QString &filtri, const QString &ordine)
{
    const QString da = LitSql(dataDa, tiposql::Data);
    const QString a = LitSql(dataA, tiposql::Data);
    // The filters are appended after the dates have been placed, so a percent sign inside them is
    // not taken for a place marker. UNION ALL is enough because the second half leaves out the
    // dates of the first.
    return selectFrom + QStringLiteral(" WHERE MovPnTes.DataReg >= %1 AND MovPnTes.DataReg <= %2").arg(da, a)
        + filtri + QStringLiteral(" UNION ALL ") + selectFrom
        + QStringLiteral(
            " WHERE MovPnTes.AnnoIva = %1 AND MovPnTes.PeriodoIva >= %2 AND MovPnTes.PeriodoIva "
            "<= %3 AND (MovPnTes.DataReg IS NULL OR MovPnTes.DataReg < %4 OR MovPnTes.DataReg > %5)")
              .arg(LitSql(int16_t(dataDa.year()), tiposql::Intero),
                  LitSql(int16_t(dataDa.month()), tiposql::Intero),
                  LitSql(int16_t(dataA.month()), tiposql::Intero), da, a)
        + filtri + (ordine.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + ordine);
}

// Each page is a selection over the rest of the period, joined and sorted again: on the server,
// whose driver would otherwise hold the whole result, a page also costs a round trip, and fewer,
// larger pages cost less; on a file the run holds less.
int RighePerPaginaAggIva(const Dialetto &d)
{
    return d.motore() == Motore::Sqlite ? 1000 : 2500;
}

namespace {

// The run's rows page by page, an entry whole on one page.
LetturaPerPagine RigheAggIva(const Contesto &ctx, const ParametriAggIva &par)
{
    const Dialetto &d = ctx.Db().dialetto(ctx.gsConnessione);
    const QString ordine
        = QStringLiteral("DataReg") + d.OrdineNulli(false) + QStringLiteral(", NumReg, Anno, RigaIva");
    // Same columns and same order as the ORDER BY above, here with their table names for use in a
    // WHERE. RigaIva comes last and tells apart the rows of one entry.
    std::vector<ColonnaOrdine> chiave { { QStringLiteral("MovPnTes.DataReg"), TipoCampo::Data, ColonnaDataReg,
                                            false },
        { QStringLiteral("MovPnTes.NumReg"), TipoCampo::Intero32, ColonnaNumReg },
        { QStringLiteral("MovPnTes.Anno"), TipoCampo::Intero16, ColonnaAnno },
        { QStringLiteral("MovPnIva.RigaIva"), TipoCampo::Intero32, ColonnaRigaIva } };
    // The function that builds each page outlives this call, so it copies the parameters and the
    // order; `ctx` is held by reference and must live as long as the reader.
    return LetturaPerPagine(
        ctx.Db(), ctx.gsConnessione, std::move(chiave),
        [&ctx, par, ordine](
            const QString &condizione, const QVariantList &valoriCondizione, QVariantList &valori) {
            // The condition goes into both selections of the period.
            if (!condizione.isEmpty())
                valori << valoriCondizione << valoriCondizione;
            return SelezioneAggIva(ctx, par, condizione, ordine);
        },
        RighePerPaginaAggIva(d), 3);
}

} // namespace

int32_t ContaRigheSelezione(const Contesto &ctx, const QString &selezione)
{
    // The last ORDER BY is the one of the whole selection, and sorting is of no use to a count. A
    // selection without one is counted as it is.
    const qsizetype ordine = selezione.lastIndexOf(QLatin1String(" ORDER BY "));
    Lettura q = ctx.Db().Leggi(ctx.gsConnessione,
        QStringLiteral("SELECT COUNT(*) FROM (") + (ordine < 0 ? selezione : selezione.left(ordine))
            + QStringLiteral(") conta"),
        {}, false);
    return q.next() ? q.value(0).toInt() : 0;
}

QString AggIvaProg(
    const Contesto &ctx, const ParametriAggIva &par, AvanzamentoElab *avanzamento, PassiAggIva *passi)
{
    AvanzamentoElab silenzioso;
    AvanzamentoElab &av = avanzamento ? *avanzamento : silenzioso;
    PassiAggIva nessuno;
    PassiAggIva &pa = passi ? *passi : nessuno;
    DbConn &db = ctx.Db();
    const QString &k = ctx.gsConnessione;
    // Only "+" adds; any other text, empty included, takes out.
    const bool somma = par.segno == QLatin1String("+");
    const QString tabProg = par.simulazione ? QStringLiteral("IvaProgApp") : QStringLiteral("IvaProg");
    const bool perNumero = !ggUtil().Vuoto(par.numRegDa) || !ggUtil().Vuoto(par.numRegA);

    av.Clessidra(true);
    av.Prepara();
    // Empty until the first row, so a run that finds nothing opens no transaction. It is declared
    // outside the try so that the catch can drop it.
    std::optional<Transazione> t;
    try {
        // The rows are read a page at a time along the order of the run, each entry whole on one
        // page: the run marks an entry at its first row, which takes it out of the selection.
        // A progress that is shown counts them first; a silent run does not read them twice.
        const int32_t totale = avanzamento ? ContaRigheSelezione(ctx, SelezioneAggIva(ctx, par, {}, {})) : 0;
        LetturaPerPagine righe = RigheAggIva(ctx, par);

        // the last book looked up, the activity and the year whose summary was read
        bool libroLetto = false;
        int16_t annoLibro = 0;
        QString tipoRegLibro, prefLibro, attivitaLibro;
        bool liqLetta = false;
        int16_t annoLiq = 0;
        QString attivitaLiq, tipoLiq, plafond;
        // VAT year and activity of each row read, kept once, for the update date written at the
        // end. Rows that move no column count as well.
        std::set<std::pair<int16_t, QString>> coperti;

        // First row of the entry in progress. It shows when the next entry begins and is what
        // FineMovimento receives.
        std::optional<RigaAggIva> primaDelMovimento;
        int32_t righeInTransazione = 0;
        if (totale > 0)
            av.Avvia(totale, par.descrizione + QLatin1Char(' '));
        for (int32_t n = 1; righe.next(); ++n) {
            const RigaAggIva r = LeggiRiga(righe);
            // The count was taken before the reading, so rows that appear in between must not push
            // the progress past its total.
            av.Avanza(std::min(n, totale));
            if (!t)
                t.emplace(db, k);
            // Relies on the order of the selection, which keeps the rows of an entry together;
            // were they scattered, an entry would be marked and closed more than once.
            const bool nuovoMovimento = !primaDelMovimento || r.numReg != primaDelMovimento->numReg
                || r.anno != primaDelMovimento->anno;
            if (nuovoMovimento) {
                if (primaDelMovimento) {
                    if (!par.simulazione)
                        pa.FineMovimento(*primaDelMovimento);
                    // The batch is confirmed only here, between entries, after FineMovimento has
                    // run for the last one. With entries of 30, 30 and 10 rows the first border
                    // passes at 30 and the second confirms at 60; an entry of 200 rows stays in
                    // one transaction.
                    if (righeInTransazione >= 50) {
                        t->conferma();
                        t.emplace(db, k);
                        righeInTransazione = 0;
                    }
                }
                primaDelMovimento = r;
                // The mark and the amounts of an entry share a transaction, so an error undoes
                // both together. A simulation leaves the state alone, and the same entries stay
                // available to the real run.
                if (!par.simulazione)
                    ScriviStatoIva(ctx, r.anno, r.numReg, somma ? QStringLiteral("A") : QString());
            }
            ++righeInTransazione;
            pa.PrimaDellaRiga(r);

            // Consecutive rows of one book reuse its activity, saving up to three queries each.
            // The flag is needed because the first row may have values equal to the initial ones.
            // The book is sought by registration year, the summary below by VAT year.
            if (!libroLetto || r.anno != annoLibro
                || r.tipoReg.compare(tipoRegLibro, Qt::CaseInsensitive) != 0
                || r.preProt.compare(prefLibro, Qt::CaseInsensitive) != 0) {
                libroLetto = true;
                annoLibro = r.anno;
                tipoRegLibro = r.tipoReg;
                prefLibro = r.preProt;
                attivitaLibro = LeggiAttivLibroIva(ctx, r.anno, r.tipoReg, r.preProt);
            }
            if (!liqLetta || attivitaLibro.compare(attivitaLiq, Qt::CaseInsensitive) != 0
                || r.annoDataReg != annoLiq) {
                liqLetta = true;
                attivitaLiq = attivitaLibro;
                annoLiq = r.annoDataReg;
                std::tie(tipoLiq, plafond) = LeggiLiquidazione(ctx, r.annoDataReg, attivitaLibro);
            }

            // New for each row, so `classeSpeciale` starts false as ColonneRigaIva needs.
            StatoRigaIva stato;
            stato.attivita = attivitaLibro;
            stato.tipoLiq = tipoLiq;
            stato.plafond = plafond;
            stato.annoIva = r.annoDataReg;
            // August is period 8 under monthly settlement and 3 under quarterly. This is the
            // period whose progressive row moves; the document one is only handed to the later
            // steps.
            stato.periodoReg = PeriodoLiquidazione(tipoLiq, r.periodoDataReg);
            stato.periodoDoc = PeriodoLiquidazione(tipoLiq, r.periodoDataDoc);
            // A taxable of 1000 with 400 not deductible leaves 600; the other 400 moves in the
            // ImponibileND column.
            stato.imponibileDetr = r.imponibile - r.imponibileND;
            stato.impostaDetr = r.imposta - r.impostaND;
            coperti.insert({ r.annoDataReg, attivitaLibro });

            // Must come before DopoLaRiga, which gets the special-class flag raised here.
            const std::vector<MovimentoColonna> movimenti = ColonneRigaIva(r, stato);
            // A row without movements does not touch the progressive table, yet the steps before
            // and after it still run.
            if (!movimenti.empty())
                MuoviProgressivo(ctx, tabProg, r, stato.periodoReg, movimenti, somma);
            pa.DopoLaRiga(r, stato);
        }
        // A run over numbers that found nothing has gone astray, and says so.
        if (!primaDelMovimento && perNumero)
            throw ErroreVb(0, QStringLiteral("nessuna riga IVA da elaborare per la registrazione"));
        // The last entry has no following row to close it, so it is closed here, still inside the
        // open transaction.
        if (primaDelMovimento && !par.simulazione)
            pa.FineMovimento(*primaDelMovimento);

        // Only a run over a period says that the books are updated up to its last date, and only
        // for the activities it went through; a later date already there stays (the date the
        // caller knew may be older than the books').
        const bool senzaData = !par.dataUltAgg.isValid() || par.dataUltAgg == DataVuota;
        if (!par.simulazione && somma && !perNumero && !coperti.empty()
            && (senzaData || par.dataUltAgg < par.dataA)) {
            // Runs in the last open transaction, together with the final rows. The date is tested
            // again in the SQL, so each activity keeps its own later date.
            for (const auto &[anno, attivita] : coperti)
                db.Scrivi(k,
                    QStringLiteral("UPDATE IvaRiep SET DataUltAgg = %1 WHERE Anno = %2 AND %3 AND "
                                   "(DataUltAgg IS NULL OR DataUltAgg < %1)")
                        .arg(LitSql(par.dataA, tiposql::Data), LitSql(anno, tiposql::Intero),
                            TestoUgualeOVuoto(QStringLiteral("DitAttivita"), attivita)));
        }
        // Nothing to confirm when no row was read.
        if (t)
            t->conferma();
    } catch (const ErroreVb &e) {
        // Dropping the unconfirmed transaction undoes the current batch before the progress is
        // closed. The error goes back as text and is not thrown further.
        t.reset();
        av.Chiudi();
        av.Clessidra(false);
        return (par.simulazione
                       ? QStringLiteral("Errore durante la simulazione dell'aggiornamento IVA: errore ")
                       : QStringLiteral("Errore durante l'aggiornamento IVA: errore "))
            + QString::number(e.numero) + QLatin1Char(' ') + e.descrizione;
    }
    av.Chiudi();
    av.Clessidra(false);
    return {};
}

// Turns the text arguments into ParametriAggIva and starts the run with PassiAggIvaProg as its
// steps; the outcome goes into `psMsgErr`, empty when all went well.
void AggIvaProg(const QString &psDataDa, const QString &psDataA, int16_t pbSimulaz, const QString &psDescr,
    QString &psMsgErr, const QString &psDataUltAgg, const QString &psNumRegDa, const QString &psNumRegA,
    const QString &psSegno, int16_t pbTuttiStati, const QString &psAnno, AvanzamentoElab *avanzamento)
{
    psMsgErr.clear();
    ParametriAggIva par;
    const Contesto &ctx = gContesto();
    QString plafPeriodoDa;
    // The setting and the conversions may raise an error, and here a date that cannot be read
    // comes back to the caller as a message, before any row is touched.
    try {
        plafPeriodoDa = LeggiPersonal(ctx, QStringLiteral("PN"), QStringLiteral("PlafPeriodoDa"), QString());
        par.dataDa = ggUtil().CData(psDataDa);
        par.dataA = ggUtil().CData(psDataA);
        // An invalid date means no known last update, so the run is free to write its own.
        par.dataUltAgg = ggUtil().Vuoto(psDataUltAgg) ? QDate() : ggUtil().CData(psDataUltAgg);
        par.annoReg = ggUtil().Vuoto(psAnno) ? int16_t(0) : ggUtil().CIntero(psAnno);
    } catch (const ErroreVb &e) {
        psMsgErr
            = (pbSimulaz ? QStringLiteral("Errore durante la simulazione dell'aggiornamento IVA: errore ")
                         : QStringLiteral("Errore durante l'aggiornamento IVA: errore "))
            + QString::number(e.numero) + QLatin1Char(' ') + e.descrizione;
        return;
    }
    par.simulazione = pbSimulaz != 0;
    par.descrizione = psDescr;
    par.numRegDa = psNumRegDa;
    par.numRegA = psNumRegA;
    par.segno = psSegno;
    par.tuttiStati = pbTuttiStati != 0;
    // Built once the parameters are complete, as it is handed them, and kept here for the whole
    // run, which only holds a pointer to it.
    PassiAggIvaProg passi(ctx, par, plafPeriodoDa);
    psMsgErr = AggIvaProg(ctx, par, avanzamento, &passi);
}

} // namespace pn
