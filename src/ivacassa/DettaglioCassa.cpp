/*
 * Keeps the amounts of a document by VAT code, with the invoice's own and the credit notes'
 * variations in separate pairs of columns. AggDettCassa picks the order of its attempts by the
 * kind of registration: an invoice tries to insert the row and then adds to it, a credit note
 * tries to add and then inserts. DecrDettCassa goes through the update alone. The row counts the
 * statements give back, not a query made beforehand, tell AggDettCassa whether the code already
 * had its row.
 */
#include "ivacassa/DettaglioCassa.h"

#include "contesto/Contesto.h"
#include "platform/db/CampiRiga.h"
#include "platform/db/DbConn.h"
#include "platform/util/ErroreVb.h"

namespace pn {

namespace {

// The row of one VAT code and what its statements need.
struct RigaDettaglio
{
    // tipo and documento serve only the messages, while iva also picks the row in the statements.
    QString tipo, documento, iva;
    int16_t anno = 0;
    int32_t numReg = 0, rigaIva = 0;
};

QString Documento(const CampiRiga &riga)
{
    return riga.LeggiCampo(QStringLiteral("MovPnTes.PreDoc")).toString() + u' '
        + riga.LeggiCampo(QStringLiteral("MovPnTes.NumDoc")).toString() + u' '
        + DataTesto(ggUtil().CData(riga.LeggiCampo(QStringLiteral("MovPnTes.DataDoc"))));
}

QVariant Legato(Valuta v)
{
    // An amount travels as text, so each statement has to take its placeholder from
    // Segnaposto(TipoCampo::Importo) and not write a bare question mark.
    return v.testoSql();
}

QVariant Legato(const QString &testo)
{
    // Keeps a null string from reaching the database as NULL: the condition Iva = NULL is true for
    // no row, so an empty code would never find its own.
    return testo.isNull() ? QStringLiteral("") : testo;
}

// The statements run once per VAT row, prepared once and bound.
int32_t Variazione(
    ContestoIvaCassa &run, int32_t identif, const QString &iva, Valuta imponibile, Valuta imposta)
{
    DbConn &db = run.ctx.Db();
    const Dialetto &d = db.dialetto(run.ctx.gsConnessione);
    // COALESCE lets the first variation start from zero, since NULL plus 10.00 would stay NULL.
    // AggDettCassa reads a count below 1 as a code that has no row yet.
    return db.ScriviLegato(run.ctx.gsConnessione,
        QStringLiteral("UPDATE %1 SET ImponibileVar = COALESCE(ImponibileVar, 0) + %2, ImpostaVar = "
                       "COALESCE(ImpostaVar, 0) + %2 WHERE Identif = ? AND Iva = %3")
            .arg(run.msTabCassaDet, d.Segnaposto(TipoCampo::Importo), d.Segnaposto(TipoCampo::Testo, true)),
        { Legato(imponibile), Legato(imposta), QVariant(qlonglong(identif)), Legato(iva) });
}

// The counterpart of Variazione for the invoice's own columns, used from the second row of a code
// onwards: with 100.00 and 22.00 stored, a row of 50.00 and 11.00 leaves 150.00 and 33.00.
int32_t Aggiunta(
    ContestoIvaCassa &run, int32_t identif, const QString &iva, Valuta imponibile, Valuta imposta)
{
    DbConn &db = run.ctx.Db();
    const Dialetto &d = db.dialetto(run.ctx.gsConnessione);
    return db.ScriviLegato(run.ctx.gsConnessione,
        QStringLiteral(
            "UPDATE %1 SET Imponibile = COALESCE(Imponibile, 0) + %2, Imposta = COALESCE(Imposta, 0) + %2 "
            "WHERE Identif = ? AND Iva = %3")
            .arg(run.msTabCassaDet, d.Segnaposto(TipoCampo::Importo), d.Segnaposto(TipoCampo::Testo, true)),
        { Legato(imponibile), Legato(imposta), QVariant(qlonglong(identif)), Legato(iva) });
}

// The code's row, added only when the document has none: the rows touched.
int32_t Inserisci(ContestoIvaCassa &run, int32_t identif, const RigaDettaglio &r, Valuta imponibile,
    Valuta imposta, Valuta imponibileVar, Valuta impostaVar)
{
    DbConn &db = run.ctx.Db();
    const Dialetto &d = db.dialetto(run.ctx.gsConnessione);
    const QString importo = d.Segnaposto(TipoCampo::Importo);
    // The nine values follow the column list, with the invoice pair before the variation pair.
    // Swapping the pairs would still run, but would book a credit note as invoice amounts.
    return db.ScriviLegato(run.ctx.gsConnessione,
        d.InserisciSenzaDoppioni(
            QStringLiteral("INSERT INTO %1 (Identif, Iva, AnnoReg, NumReg, RigIva, Imponibile, "
                           "Imposta, ImponibileVar, ImpostaVar) VALUES (?, ?, ?, ?, ?, %2, %2, "
                           "%2, %2)")
                .arg(run.msTabCassaDet, importo)),
        { QVariant(qlonglong(identif)), Legato(r.iva), QVariant(qlonglong(r.anno)),
            QVariant(qlonglong(r.numReg)), QVariant(qlonglong(r.rigaIva)), Legato(imponibile),
            Legato(imposta), Legato(imponibileVar), Legato(impostaVar) });
}

QString Testo(const char *inizio, const RigaDettaglio &r)
{
    return ACapo + QLatin1String(inizio) + r.iva + QStringLiteral(" per la ") + r.tipo + u' ' + r.documento;
}

} // namespace

bool AggDettCassa(ContestoIvaCassa &run, QString &psMsgErr, const CampiRiga &riga, int32_t plIdentif,
    Valuta puImponibile, Valuta puImposta)
{
    const Utilita &u = ggUtil();
    // Declared outside the try so that the handler can name the row; whatever had not been read by
    // then stays empty in the message.
    RigaDettaglio r;
    try {
        const bool nota = riga.LeggiCampo(QStringLiteral("Causali.NotaVar"))
                              .toString()
                              .trimmed()
                              .compare(QLatin1String("S"), Qt::CaseInsensitive)
            == 0;
        r.tipo = nota ? QStringLiteral("Nota di variazione") : QStringLiteral("Fattura");
        r.documento = Documento(riga);
        r.iva = riga.LeggiCampo(QStringLiteral("MovPnIva.Iva")).toString();
        r.anno = u.CIntero(riga.LeggiCampo(QStringLiteral("MovPnTes.Anno")));
        r.numReg = u.CLungo(riga.LeggiCampo(QStringLiteral("MovPnTes.NumReg")));
        r.rigaIva = u.CLungo(riga.LeggiCampo(QStringLiteral("MovPnIva.RigaIva")));
        if (nota) {
            // After a successful update the && stops before the insert. The insert runs only when
            // the update touched no row, and the refusal needs both to have failed.
            if (Variazione(run, plIdentif, r.iva, puImponibile, puImposta) < 1
                && Inserisci(run, plIdentif, r, Valuta(), Valuta(), puImponibile, puImposta) != 1) {
                psMsgErr += Testo(" Impossibile aggiornare riga iva (", r);
                return false;
            }
            return true;
        }
        // The insert is also the test: 1 means the first row of this code, anything else that the
        // amounts go onto the row already there. That row keeps the registration and RigIva of the
        // row that created it.
        if (Inserisci(run, plIdentif, r, puImponibile, puImposta, Valuta(), Valuta()) != 1) {
            const int32_t righe = Aggiunta(run, plIdentif, r.iva, puImponibile, puImposta);
            if (righe < 1) {
                psMsgErr += Testo(" Impossibile inserire riga iva (", r);
                return false;
            }
        }
        return true;
    } catch (const ErroreVb &e) {
        psMsgErr += Testo(" Impossibile inserire riga iva (", r) + QStringLiteral(": errore (")
            + QString::number(e.numero) + QStringLiteral(") - ") + e.descrizione;
        return false;
    }
}

bool DecrDettCassa(ContestoIvaCassa &run, QString &psMsgErr, const CampiRiga &riga, int32_t plIdentif,
    Valuta puImponibile, Valuta puImposta)
{
    RigaDettaglio r;
    // Fixed here and not read from the causal, because the amounts passed in are those of a credit
    // note.
    r.tipo = QStringLiteral("Nota di variazione");
    try {
        r.documento = Documento(riga);
        r.iva = riga.LeggiCampo(QStringLiteral("MovPnIva.Iva")).toString();
        // The count is left unread, as a missing row is no error here. The row stays even when its
        // variations return to zero, for instance after -10.00 on top of 10.00.
        Variazione(run, plIdentif, r.iva, puImponibile, puImposta);
        return true;
    } catch (const ErroreVb &e) {
        psMsgErr += Testo(" Impossibile aggiornare riga iva (", r) + QStringLiteral(": errore (")
            + QString::number(e.numero) + QStringLiteral(") - ") + e.descrizione;
        return false;
    }
}

} // namespace pn
