/*
 * Decides whether an invoice or credit note can leave the cash ledger by going from the document
 * to what hangs on it: first the lookup, then credit notes or later operations, then collections.
 * The lookup leaves a record set open under recDoc, which the checks on the document read and
 * which is closed before the collections are queried. Failed checks leave through one closure that
 * writes the line of text. Once the lookup has answered, plIdentif holds its result even if a
 * later check refuses.
 */
#include "ivacassa/ContrDecontDocCassa.h"

#include "contesto/Contesto.h"
#include "ivacassa/CercaDocCassa.h"
#include "platform/db/CampiRiga.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/ErroreVb.h"
#include "regole/ArrotondamentoIva.h"

#include <QSqlQuery>

namespace pn {

bool ContrDecontDocCassa(ContestoIvaCassa &run, QString &psMsgErr, GestRecDat &pgRecDat,
    const CampiRiga &riga, int32_t &plIdentif, Valuta &pdImpNota)
{
    const Contesto &ctx = run.ctx;
    const Utilita &u = ggUtil();
    QString tipo, descrizione, recDoc;
    auto campo = [&](const char *nome) { return riga.LeggiCampo(QString::fromLatin1(nome)); };
    auto testo = [&](const char *nome) { return campo(nome).toString(); };
    // Returns false so that a check can leave in a single return. The checks placed after the
    // explicit close below go through here too, and then ChiudiRecDat is called a second time for
    // recDoc.
    auto rifiuta = [&](const QString &perche) {
        pgRecDat.ChiudiRecDat(recDoc);
        psMsgErr
            += ACapo + QStringLiteral(" Impossibile decontabilizzare ") + tipo + u' ' + descrizione + perche;
        return false;
    };
    try {
        const bool nota
            = testo("Causali.NotaVar").trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
        tipo = nota ? QStringLiteral("Nota di variazione") : QStringLiteral("Fattura");
        descrizione = testo("MovPnTes.PreDoc") + u' ' + testo("MovPnTes.NumDoc") + u' '
            + DataTesto(u.CData(campo("MovPnTes.DataDoc")));
        const int16_t anno = u.CIntero(campo("MovPnTes.Anno"));
        const int32_t numReg = u.CLungo(campo("MovPnTes.NumReg"));

        ChiaveDocCassa doc;
        // A credit note is searched by the references of the invoice it corrects, an invoice by
        // its own. The account comes from the VAT row in both cases.
        doc.preDoc = testo(nota ? "MovPnTes.PreDocOrig" : "MovPnTes.PreDoc");
        doc.numDoc = testo(nota ? "MovPnTes.NumDocOrig" : "MovPnTes.NumDoc");
        doc.dataDoc = u.CData(campo(nota ? "MovPnTes.DataDocOrig" : "MovPnTes.DataDoc"), true);
        doc.gruppo = testo("MovPnIva.GruppoPartita");
        doc.mastro = testo("MovPnIva.MastroPartita");
        doc.conto = testo("MovPnIva.ContoPartita");
        int16_t nessuna = 0;
        plIdentif = CercaDocCassa(run, pgRecDat, recDoc, doc, nessuna, false);
        if (plIdentif == -1)
            return rifiuta(
                QStringLiteral(" perchè la registrazione della fattura a cui si riferisce non è aggiornata"));
        if (!nota) {
            // The check rests on the running total that InsDocCassa keeps in ImpNotaVar, not on a
            // search for the credit notes themselves.
            const Valuta impNotaVar
                = u.CValuta(pgRecDat.LeggiCampo(recDoc, run.msTabCassaTes + QStringLiteral(".ImpNotaVar")));
            if (ConfrontaImporti(impNotaVar, Valuta(), -8) != 0)
                return rifiuta(QStringLiteral(" perchè c'è una nota di variazione aggiornata"));
        } else if (!run.mbRicalcolo) {
            // Every credit note taken out is checked in the run's direction: a later operation on
            // the document that is still updated stands in the way.
            QString reg, motivo;
            if (ContrSeqOperaz(run, pgRecDat, recDoc, u.CData(campo("MovPnTes.DataReg"), true), numReg, reg,
                    motivo, run.msSegno, false))
                return rifiuta(
                    QStringLiteral(" perchè esiste operazione (registrazione: %1) %2").arg(reg, motivo));
        }
        // The ledger row has served its purpose: the remaining queries use only plIdentif and the
        // registration's own key.
        pgRecDat.ChiudiRecDat(recDoc);

        // The registration's own collection row does not count against it: for registration
        // 2023/15, a row of 2023/15 is passed over, while one of 2023/16 or 2024/15 blocks.
        QString sql = QStringLiteral(
            "SELECT Identif, AnnoReg, NumReg FROM %1 WHERE Identif = %2 AND (AnnoReg <> %3 OR "
            "NumReg <> %4)")
                          .arg(run.msTabCassaIncassi, LitSql(plIdentif, tiposql::Lungo),
                              LitSql(anno, tiposql::Intero), LitSql(numReg, tiposql::Lungo));
        if (nota)
            sql += QStringLiteral(" AND IncNotaVar = 'S'");
        // Only the first row is read, so the order makes the message name the earliest
        // registration in the way.
        sql += QStringLiteral(" ORDER BY AnnoReg, NumReg");
        {
            QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione, sql);
            if (q.next())
                return rifiuta(QStringLiteral(" perchè esistono Pagamenti 'aggiornati'") + ACapo
                    + QStringLiteral("anno: ") + q.value(1).toString() + QStringLiteral(" Numero: ")
                    + q.value(2).toString());
        }
        if (nota) {
            // The total in the management currency, as the ledger keeps it.
            QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
                QStringLiteral(
                    "SELECT Importo FROM MovPnDett WHERE MovPnDett.Anno = %1 AND MovPnDett.NumReg = %2 AND "
                    "MovPnDett.RigReg = 1")
                    .arg(LitSql(anno, tiposql::Intero), LitSql(numReg, tiposql::Lungo)));
            if (!q.next())
                return rifiuta(QStringLiteral(" perchè manca la riga 1 della registrazione"));
            // Set only here: for an invoice or a refused note the caller's variable keeps the
            // value it had.
            pdImpNota = u.CValuta(q.value(0));
        }
        return true;
    } catch (const ErroreVb &e) {
        // If the error came while the row was being read, tipo and descrizione may still be empty
        // and the line goes out without them.
        pgRecDat.ChiudiRecDat(recDoc);
        psMsgErr += ACapo + QStringLiteral(" Impossibile decontabilizzare ") + tipo + u' ' + descrizione
            + QStringLiteral(": errore (") + QString::number(e.numero) + QStringLiteral(") - ")
            + e.descrizione;
        return false;
    }
}

} // namespace pn
