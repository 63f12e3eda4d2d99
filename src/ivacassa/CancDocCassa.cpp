/*
 * Takes one document back out of the cash-basis ledger inside a single transaction. The document
 * row is opened first and stays the current record while StornaPassatoAnno reverses the year-end
 * charge; after that the row is either deleted with its detail or corrected and settled again by
 * AggSaldoDocCassa. Each step reports through the same error text, and the commit is reached just
 * when the last one succeeds.
 */
#include "ivacassa/CancDocCassa.h"

#include "contesto/Contesto.h"
#include "ivacassa/CercaDocCassa.h"
#include "ivacassa/SaldoCassa.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/Transazioni.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"

namespace pn {

bool CancDocCassa(ContestoIvaCassa &run, QString &psMsgErr, int32_t plIdentif, const QString &psNotaVar,
    Valuta pdImpNota, const QDate &ptProcConcDa, const QDate &ptProcConcA, const QString &psSegnoPrinc,
    int16_t piAnno, int32_t plNumReg)
{
    const Contesto &ctx = run.ctx;
    const Utilita &u = ggUtil();
    const QString registrazione = ACapo + testicancdoccassa::Testa + ACapo + QStringLiteral("Anno: ")
        + QString::number(piAnno) + QStringLiteral(" Numero: ") + QString::number(plNumReg) + ACapo;
    GestRecDat g;
    QString rec;
    try {
        Transazione t(ctx.Db(), ctx.gsConnessione);
        rec = ApriDocCassa(run, g, plIdentif);
        // Nothing to take back is a failure the operator must hear of, not a silent one.
        if (g.RecDatVuoto(rec)) {
            g.ChiudiRecDat(rec);
            psMsgErr
                += registrazione + testicancdoccassa::DocumentoMancante + QString::number(plIdentif) + u')';
            return false;
        }
        const QString tes = run.msTabCassaTes + u'.';
        const auto campo = [&](const char *c) { return g.LeggiCampo(rec, tes + QString::fromLatin1(c)); };
        const int32_t identif = u.CLungo(campo("Identif"));
        // The charge is reversed while the row still exists, because the call is handed the open
        // recordset and values read from it; after the deletion below there would be nothing to
        // read.
        if (!StornaPassatoAnno(run, psMsgErr, identif, 0, 0, 0, true, false, campo("TipoReg").toString(),
                campo("PreProt").toString(), g, rec, -100, -100)) {
            g.ChiudiRecDat(rec);
            return false;
        }

        bool fatto = true;
        // Any value other than "S", an empty one included, takes the invoice branch and deletes
        // the document.
        if (!UgualeTesto(psNotaVar.trimmed(), "S")) {
            ctx.Db().Scrivi(ctx.gsConnessione,
                QStringLiteral("DELETE FROM ") + run.msTabCassaDet + QStringLiteral(" WHERE Identif = ")
                    + u.FormatSql(plIdentif, tiposql::Lungo));
            g.CancellaRec(rec);
        } else {
            // The exact reverse of the booking, which added the note negated when the main signs differ.
            const bool stessoSegno = campo("SegnoPrinc")
                                         .toString()
                                         .trimmed()
                                         .compare(psSegnoPrinc.trimmed(), Qt::CaseInsensitive)
                == 0;
            // With 100 in ImpNotaVar and a note of 30, equal main signs leave 70 and different
            // ones 130.
            const Valuta prima = u.CValuta(campo("ImpNotaVar"));
            const Valuta dopo = u.Arrotonda(
                stessoSegno ? prima - pdImpNota : prima + pdImpNota, u"A", 1, -run.giNumDecMonDitta);
            g.ModificaRec(rec);
            g.ScriviCampo(rec, QStringLiteral("ImpNotaVar"), QVariant::fromValue(dopo));
            g.AggiornaRec(rec);
            fatto = AggSaldoDocCassa(
                run, psMsgErr, g, rec, ptProcConcDa, ptProcConcA, campo("TipoReg").toString());
        }
        g.ChiudiRecDat(rec);
        // When the settlement fails, t goes out of scope without conferma and the new ImpNotaVar
        // is not kept.
        if (fatto)
            t.conferma();
        return fatto;
    } catch (const ErroreVb &e) {
        // g and rec live outside the try block so that the recordset can still be closed here; t
        // has already been destroyed.
        g.ChiudiRecDat(rec);
        psMsgErr += registrazione + QStringLiteral("Errore (") + QString::number(e.numero)
            + QStringLiteral(") - ") + e.descrizione;
        return false;
    }
}

} // namespace pn
