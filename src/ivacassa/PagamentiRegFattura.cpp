/*
 * Records or removes the payments that an invoice registration carries in its own lines. Both
 * public routines go through PerOgniRigaTenuta, which reads the held lines, opens the document and
 * applies InsIncassoCassa or CancIncassoCassa to each within one transaction. A registration
 * without held lines only has the document's presence checked. Errors of type ErroreVb are turned
 * into a message and a false result.
 */
#include "ivacassa/PagamentiRegFattura.h"

#include "contesto/Contesto.h"
#include "ivacassa/CercaDocCassa.h"
#include "ivacassa/IncassiCassa.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/Transazioni.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"

#include <vector>

namespace pn {

namespace {

QVariant Intero(int64_t v)
{
    return QVariant(static_cast<qlonglong>(v));
}

// A held line of the registration.
struct RigaTenuta
{
    int16_t anno = 0;
    int32_t numReg = 0, rigReg = 0;
    Valuta importo;
    QString dareAvere, gruppo, mastro, conto;
    QDate procDa, procA;
};

std::vector<RigaTenuta> RigheTenute(const Contesto &ctx, int16_t anno, int32_t numReg)
{
    const Utilita &u = ggUtil();
    // Lines in order of line, so that the held lines are always handled alike.
    Lettura l = ctx.Db().Leggi(ctx.gsConnessione,
        QStringLiteral(
            "SELECT D.Anno, D.NumReg, D.RigReg, D.Importo, D.DareAvere, D.GruppoPartita, D.MastroPartita, "
            "D.ContoPartita, D.IvaPerCassa, P.DataProcConcDa, P.DataProcConcA FROM MovPnDett D LEFT JOIN "
            "PianoConti P ON P.Gruppo = D.GruppoPartita AND P.Mastro = D.MastroPartita AND P.Conto = "
            "D.ContoPartita WHERE D.Anno = ? AND D.NumReg = ? AND D.RigReg > 1 ORDER BY D.RigReg"),
        { Intero(anno), Intero(numReg) });
    // Company-currency amounts, as the document's total: a foreign-currency invoice paid in full
    // in its own registration is settled by them.
    std::vector<RigaTenuta> righe;
    while (l.next()) {
        // The mark is tested here, after trimming, rather than in the SQL text.
        if (!UgualeTesto(l.value(8).toString().trimmed(), "S"))
            continue;
        RigaTenuta r;
        r.anno = u.CIntero(l.value(0));
        r.numReg = u.CLungo(l.value(1));
        r.rigReg = u.CLungo(l.value(2));
        // A missing amount becomes zero and the line is still handled; missing dates become null
        // dates.
        r.importo = l.isNull(3) ? Valuta() : u.CValuta(l.value(3));
        r.dareAvere = l.value(4).toString();
        r.gruppo = l.value(5).toString();
        r.mastro = l.value(6).toString();
        r.conto = l.value(7).toString();
        r.procDa = l.isNull(9) ? QDate() : u.CData(l.value(9));
        r.procA = l.isNull(10) ? QDate() : u.CData(l.value(10));
        righe.push_back(r);
    }
    return righe;
}

// Runs `azione` on each held line with the document row open, and stops at the first one that
// fails. All lines share one transaction, so a failure on the third line leaves the first two
// unconfirmed too.
template<typename Azione>
bool PerOgniRigaTenuta(ContestoIvaCassa &run, QString &psMsgErr, const QString &testa, int32_t plIdentif,
    int16_t piAnno, int32_t plNumReg, bool conRigheTenute, Azione azione)
{
    const Contesto &ctx = run.ctx;
    const QString registrazione = ACapo + testa + ACapo + QStringLiteral("Anno: ") + QString::number(piAnno)
        + QStringLiteral(" Numero: ") + QString::number(plNumReg) + ACapo;
    GestRecDat g;
    QString rec;
    try {
        // With `conRigheTenute` false the journal is not read at all, and the empty list leads to
        // the presence check below.
        const std::vector<RigaTenuta> righe
            = conRigheTenute ? RigheTenute(ctx, piAnno, plNumReg) : std::vector<RigaTenuta> {};
        if (righe.empty()) {
            // Nothing to write: the document need only be there, as it is when the unit of work
            // in hand has just written it.
            if (plIdentif == run.docScrittoNellaUnita)
                return true;
            Lettura l = ctx.Db().Leggi(ctx.gsConnessione,
                QStringLiteral("SELECT Identif FROM ") + run.msTabCassaTes
                    + QStringLiteral(" WHERE Identif = ?"),
                { Intero(plIdentif) });
            if (l.next())
                return true;
            psMsgErr += registrazione + testipagregfattura::TestataMancante;
            return false;
        }
        Transazione t(ctx.Db(), ctx.gsConnessione);
        rec = ApriDocCassa(run, g, plIdentif);
        // No line can be applied without its document, so this fails before the first call of
        // `azione`.
        if (g.RecDatVuoto(rec)) {
            g.ChiudiRecDat(rec);
            psMsgErr += registrazione + testipagregfattura::TestataMancante;
            return false;
        }
        for (const RigaTenuta &r : righe)
            if (!azione(g, rec, r))
                return false;
        g.ChiudiRecDat(rec);
        t.conferma();
        return true;
    } catch (const ErroreVb &e) {
        g.ChiudiRecDat(rec);
        psMsgErr += registrazione + QStringLiteral("Errore (") + QString::number(e.numero)
            + QStringLiteral(") - ") + e.descrizione;
        return false;
    }
}

} // namespace

bool InsPagRegFattura(ContestoIvaCassa &run, QString &psMsgErr, int32_t plIdentif, int16_t piAnno,
    int32_t plNumReg, int16_t piAnnoPer, int16_t piPeriodo, bool conRigheTenute)
{
    // No `letto` is passed, so InsIncassoCassa sums the rows again for each line. That is needed
    // because earlier lines have just added theirs: on a total of 1000, held lines of 600 and 400
    // settle the document at the second one.
    return PerOgniRigaTenuta(run, psMsgErr, testipagregfattura::Inserire, plIdentif, piAnno, plNumReg,
        conRigheTenute, [&](GestRecDat &g, const QString &rec, const RigaTenuta &r) {
            const Utilita &u = ggUtil();
            const QString tes = run.msTabCassaTes + u'.';
            // The payment counts as made on the document's own date, and "DataSaldo" serves as the
            // deadline if the document is reopened.
            const QDate dataDoc = u.CData(g.LeggiCampo(rec, tes + QStringLiteral("DataDoc")), true);
            const QDate dataSaldo = u.CData(g.LeggiCampo(rec, tes + QStringLiteral("DataSaldo")), true);
            return InsIncassoCassa(run, psMsgErr, g, rec, r.importo, r.dareAvere, r.anno, r.numReg, r.rigReg,
                piAnnoPer, piPeriodo, r.gruppo, r.mastro, r.conto, dataDoc, dataSaldo, 0,
                QStringLiteral("N"));
        });
}

bool CancPagRegFattura(ContestoIvaCassa &run, QString &psMsgErr, int32_t plIdentif, int16_t piAnno,
    int32_t plNumReg, int16_t piAnnoPer, int16_t piPeriodo, bool conRigheTenute)
{
    // The insolvency dates were already read with each line, so the overload taking plain dates is
    // used. Each removal measures the document without the rows deleted before it.
    return PerOgniRigaTenuta(run, psMsgErr, testipagregfattura::Cancellare, plIdentif, piAnno, plNumReg,
        conRigheTenute, [&](GestRecDat &g, const QString &rec, const RigaTenuta &r) {
            return CancIncassoCassa(run, psMsgErr, g, rec, r.anno, r.numReg, r.rigReg, piAnnoPer, piPeriodo,
                r.gruppo, r.mastro, r.conto, r.procDa, r.procA);
        });
}

} // namespace pn
