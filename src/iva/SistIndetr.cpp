/*
 * Closes the gap, code by code, between the non-deductible tax stored on an entry's lines and the
 * figure in the VAT summary. For each summary code of kind "1" the lines are read back, their tax
 * is summed and the difference is put on a single line, chosen by how far it lies from its exact
 * percentage. Reading, choosing and updating all run inside one transaction, confirmed only after
 * the last code, so an error part way through undoes the corrections already made to earlier
 * codes.
 */
#include "iva/SistIndetr.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "iva/CalcoloIva.h"
#include "iva/RiepilogoIva.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/Transazioni.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "store/Archivi.h"

#include <optional>
#include <vector>

namespace pn {

namespace {

// A line of a code: its number, its tax and non-deductible tax, and the code's non-deductible
// percentage (none when the code is not in `TabIva`).
struct RigaIndetr
{
    // Part of the key used by the update, together with the entry's year and number.
    int32_t rigReg = 0;
    Valuta impostaMon, impostaIndetrMon;
    std::optional<double> percNonDetr;

    // How far the line's non-deductible tax lies from its exact share of the line's tax, scaled
    // by 100 ten-thousandths so that whole percentages compare exactly.
    long double scarto() const
    {
        // A tax of 100.00 at 40% with 40.01 non-deductible gives 400100 * 100 - 1000000 * 40 =
        // 10000, which is 0.01 too much; a negative result means the line is below its share. The
        // percentage must be present, because the optional is dereferenced without a test: callers
        // check it first.
        return static_cast<long double>(impostaIndetrMon.decimillesimi()) * 100
            - static_cast<long double>(impostaMon.decimillesimi()) * static_cast<long double>(*percNonDetr);
    }
};

// The table name is spliced into the SQL text and cannot be bound as a parameter, so only a name
// listed in `Archivi` gets through. The match ignores case, and the spelling returned is the
// archive's own, not the caller's. An unknown name raises an error before any SQL is built.
QString tabellaRighe(const QString &nome)
{
    for (const DescrittoreArchivio &a : Archivi())
        if (nome.compare(a.righeApp, Qt::CaseInsensitive) == 0)
            return a.righeApp;
    throw ErroreVb(errori::ArgomentoNonValido,
        QStringLiteral("Tabella delle righe di lavoro non valida: \"%1\"").arg(nome),
        QStringLiteral("SistIndetr"));
}

std::vector<RigaIndetr> righeDelCodice(
    const Contesto &ctx, const MovimentoIva &mov, const QString &d, const QString &iva)
{
    const Utilita &u = ggUtil();
    GestRecDat rs;
    // The left join keeps lines whose code has no row in `TabIva`: they still count in the sum,
    // even though they cannot be chosen for the correction. The ascending order on `RigReg`
    // matters too, since the tie-break in `rigaDaCorreggere` relies on it.
    const QString k = rs.ApriRecDat(ctx.Db(), ctx.gsConnessione, {},
        QStringLiteral("SELECT %1.RigReg AS RigReg, ImpostaMon, ImpostaIndetrMon, TabIva.PercNonDetr AS "
                       "PercNonDetr FROM %1 LEFT JOIN TabIva ON %1.Iva = TabIva.Iva WHERE %1.Anno = %2 AND "
                       "%1.NumReg = %3 AND %1.RigReg > 1 AND %1.Iva = %4 ORDER BY %1.RigReg")
            .arg(d, u.FormatSql(mov.anno, tiposql::Intero), u.FormatSql(mov.numReg, tiposql::Lungo),
                u.FormatSql(iva, tiposql::Testo)),
        false, tiporecdat::Snapshot);
    std::vector<RigaIndetr> righe;
    for (; !rs.RecDatVuoto(k) && !rs.FineRecDat(k); rs.ProssimoRec(k)) {
        RigaIndetr r;
        r.rigReg = u.CLungo(rs.LeggiCampo(k, QStringLiteral("RigReg")));
        r.impostaMon = u.CValuta(rs.LeggiCampo(k, QStringLiteral("ImpostaMon")));
        r.impostaIndetrMon = u.CValuta(rs.LeggiCampo(k, QStringLiteral("ImpostaIndetrMon")));
        // Read so that a null stays apart from 0: a code at 0% is known and its line may take the
        // gap, while a missing percentage rules the line out.
        const QVariant perc = rs.LeggiCampoNull(k, QStringLiteral("PercNonDetr"));
        if (!perc.isNull())
            r.percNonDetr = u.CDoppio(perc);
        righe.push_back(r);
    }
    return righe;
}

// The line that takes the gap: with the lines over their code, the one furthest above its share;
// short of it, the one furthest below; the lowest number among equals. Nothing when no line of
// the code is known to `TabIva`.
const RigaIndetr *rigaDaCorreggere(const std::vector<RigaIndetr> &righe, bool eccesso)
{
    const RigaIndetr *scelta = nullptr;
    for (const RigaIndetr &r : righe) {
        if (!r.percNonDetr)
            continue;
        // The comparisons are strict, so a later line with the same deviation does not replace an
        // earlier one; with the rows in ascending order this keeps the lowest number.
        if (!scelta || (eccesso ? r.scarto() > scelta->scarto() : r.scarto() < scelta->scarto()))
            scelta = &r;
    }
    return scelta;
}

void correggi(const Contesto &ctx, const MovimentoIva &mov, const QString &d, const RigaIndetr &r, Valuta gap)
{
    DbConn &conn = ctx.Db();
    const Dialetto &dia = conn.dialetto(ctx.gsConnessione);
    // The gap is signed, so one subtraction serves both cases: with lines at 40.02 against 40.00
    // the gap is 0.02 and the line drops by 0.02; with lines at 39.99 the gap is -0.01 and the
    // line rises by 0.01.
    const Valuta nuovaMon = r.impostaIndetrMon - gap;
    const QString imp = dia.Segnaposto(TipoCampo::Importo);
    conn.ScriviLegato(ctx.gsConnessione,
        QStringLiteral(
            "UPDATE %1 SET ImpostaIndetrMon = %2, ImpostaIndetr = %2 WHERE Anno = ? AND NumReg = ? "
            "AND RigReg = ?")
            .arg(d, imp),
        { QVariant::fromValue(nuovaMon), QVariant::fromValue(CalcValCambio(ctx, mov, nuovaMon)),
            QVariant(mov.anno), QVariant(mov.numReg), QVariant(r.rigReg) });
}

} // namespace

bool SistIndetr(
    const Contesto &ctx, SinkMessaggi &msg, const MovimentoIva &mov, const CollezioneIva &mcRiepIva)
{
    try {
        // Resolved inside the `try`, so that an invalid table name is also shown to the operator
        // and returned as false.
        const QString d = tabellaRighe(mov.osFilePNDetApp);
        Transazione t(ctx.Db(), ctx.gsConnessione);
        for (const scIvaApp &c : mcRiepIva) {
            if (c.osTipoIva != QLatin1String("1"))
                continue;
            const std::vector<RigaIndetr> righe = righeDelCodice(ctx, mov, d, c.osIva);
            if (righe.empty())
                continue;
            Valuta somma;
            for (const RigaIndetr &r : righe)
                somma += r.impostaIndetrMon;
            // The target must come from the same basis as the code's totals: a forced code is
            // measured against the figure built from its lines.
            const Valuta obiettivo
                = UgualeTesto(c.osForzatura, "S") ? c.ouImpostaNDTotRigheMon : c.ouImpostaNDMon;
            const Valuta gap = somma - obiettivo;
            if (gap.zero())
                continue;
            // When none of the code's lines has a percentage the gap is left as it is, and the run
            // goes on to the next code.
            if (const RigaIndetr *r = rigaDaCorreggere(righe, gap.segno() > 0))
                correggi(ctx, mov, d, *r, gap);
        }
        t.conferma();
        return true;
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
        return false;
    }
}

} // namespace pn
