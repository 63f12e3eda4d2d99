/*
 * Keeps amounts in step with the management currency. AggMonCor chooses lira or euro from an
 * entry's date and stores the choice in the context; AggTestMovCambio later reads it there to
 * decide which converted amount goes into the working lines. The currency must therefore be set
 * for the entry before its lines are recomputed.
 */
#include "store/MonetaCorrente.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/db/Dialetto.h"
#include "platform/db/Transazioni.h"
#include "platform/host/MenuClient.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "regole/ConversioneValuta.h"
#include "store/ComLock.h"
#include "store/OperazioniRigheApp.h"
#include "store/RigheLavoroSql.h"

#include <QSqlQuery>
#include <vector>

namespace pn {

namespace {

// One working line as read before the update. The amounts stay QVariant so that Null, which leaves
// its column untouched, remains distinct from zero.
struct RigaCambio
{
    int32_t rigReg = 0;
    QVariant importoMon, impostaMon, indetrMon;
};

} // namespace

void AggMonCor(Contesto &ctx, const QString &psDataReg, bool pbDataInErrore)
{
    const Utilita &u = ggUtil();
    MenuClient &host = ctx.Host();
    QString moneta = host.LeggiParMenu(QStringLiteral("Ditta.Moneta"), QString()).toString();
    const int anno = u.CIntero(host.LeggiParMenu(QStringLiteral("Ditta.AnnoCambioMon"), QString()));
    if (!pbDataInErrore && !u.Vuoto(psDataReg) && anno > 0) {
        const QDate inizio = u.CData(host.LeggiParMenu(QStringLiteral("CoGe.DataInizCont"), QString()), true);
        // With a start date of 01/01/1998 and change year 2002 the boundary is 01/01/2002: an
        // entry of 31/12/2001 switches currency, one of 01/01/2002 does not.
        const QDate cambio = u.CreaData(inizio.day(), inizio.month(), anno);
        if (u.CData(psDataReg, true) < cambio)
            moneta = UgualeTesto(moneta, ctx.gsCodLira) ? ctx.gsCodEuro : ctx.gsCodLira;
    }
    // Runs even when nothing switched, so a currency left by an earlier entry is replaced by the
    // company's.
    ctx.ImpostaMonetaDitta(moneta);
}

bool AggTestMovCambio(const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi, const QString &psHandle,
    const CambioMovimento &mov)
{
    const Utilita &u = ggUtil();
    // A blank currency does not count as foreign, so it passes the zero-rate test below.
    const bool estera = !UgualeTesto(mov.moneta, ctx.gsCodLira) && !UgualeTesto(mov.moneta, ctx.gsCodEuro)
        && !u.Vuoto(mov.moneta);
    // A zero rate would pass a foreign amount off as its value in the management currency.
    if (estera && u.CDoppio(mov.cambio) == 0) {
        MostraMessaggio(msg,
            QStringLiteral(
                "Cambio non valido per la moneta %1: gli importi delle righe non sono stati ricalcolati")
                .arg(mov.moneta));
        return false;
    }
    try {
        DbConn &db = ctx.Db();
        const QString t = TabellaRigheLavoro(mov.tabellaApp);
        std::vector<RigaCambio> righe;
        {
            // The inner block ends the reading query before the updates on the same table begin;
            // the loop then works from the copied rows.
            QSqlQuery q = db.Interroga(ctx.gsConnessione,
                QStringLiteral("SELECT RigReg, ImportoMon, ImpostaMon, ImpostaIndetrMon FROM ") + t
                    + QStringLiteral(" WHERE ") + righesql::Movimento(mov.anno, mov.numReg)
                    + QStringLiteral(" ORDER BY RigReg"));
            while (q.next())
                righe.push_back({ u.CLungo(q.value(0)), q.value(1), q.value(2), q.value(3) });
        }
        const bool fattura = UgualeTesto(mov.tipoDett, QStringLiteral("F"));
        const bool lire = ctx.MonetaDittaELira();
        // The conversion gives both a lira and a euro amount; the one matching the context's
        // currency is kept, as SQL text for the amount placeholder.
        const auto gestione = [&](const QVariant &importoMon) {
            ImportiConvertiti importi;
            ConvertiValuta(ctx, u.CValuta(importoMon), mov.cambio, mov.operMoneta, mov.moneta, importi);
            return QVariant((lire ? importi.lire : importi.euro).testoSql());
        };
        const auto nonZero = [&](const QVariant &v) { return !v.isNull() && !u.CValuta(v).zero(); };

        const Dialetto &d = db.dialetto(ctx.gsConnessione);
        const QString imp = d.Segnaposto(TipoCampo::Importo);
        const QString chiave = QStringLiteral(" WHERE ") + righesql::Movimento(mov.anno, mov.numReg)
            + QStringLiteral(" AND RigReg = ?");
        Transazione tr(db, ctx.gsConnessione);
        // Checked inside the transaction and ahead of the first UPDATE, so no line is written
        // before the lock has been verified.
        blocchi.Detiene(psHandle, mov.anno, mov.numReg);
        for (const RigaCambio &r : righe) {
            // The currency columns tell whether the line has amounts: its tax may be in currency only.
            if (!nonZero(r.importoMon) && !nonZero(r.impostaMon) && !nonZero(r.indetrMon))
                continue;
            // Columns and values grow in pairs, because the placeholders are bound by position.
            QStringList set;
            QVariantList valori;
            if (!r.importoMon.isNull()) {
                set << QStringLiteral("Importo = ") + imp;
                valori << gestione(r.importoMon);
            }
            if (fattura && !r.impostaMon.isNull()) {
                set << QStringLiteral("Imposta = ") + imp;
                valori << gestione(r.impostaMon);
            }
            if (fattura && !r.indetrMon.isNull()) {
                set << QStringLiteral("ImpostaIndetr = ") + imp;
                valori << gestione(r.indetrMon);
            }
            // Can happen on a line that is not "F" and has only a tax amount: it passes the test
            // above but has no column to set.
            if (set.isEmpty())
                continue;
            // The line number goes last, since its placeholder closes the WHERE; year and entry
            // number are already in the text of the condition.
            valori << QVariant(static_cast<qlonglong>(r.rigReg));
            db.ScriviLegato(ctx.gsConnessione,
                QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + set.join(QStringLiteral(", "))
                    + chiave,
                valori);
        }
        // Reached only after the last line, so an error on any of them skips the confirmation.
        tr.conferma();
        return true;
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
        return false;
    }
}

} // namespace pn
