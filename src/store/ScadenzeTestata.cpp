/*
 * Judges whether an entry's due dates may be touched, and brings them in line with a saved header.
 * The judgement lists the registrations, remittance lists or users tied to the due dates, and two
 * text functions wrap that list into a refusal. The update either rewrites protocol and document
 * in place, or deletes the due dates and, in mode 2, has ContabMovPn write them again. Both halves
 * depend on NumeroScadenze for the sign of the number the rows are stored under.
 */
#include "store/ScadenzeTestata.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/DbConn.h"
#include "platform/db/Transazioni.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "store/ContabMovPn.h"

#include <QSqlQuery>
#include <QStringList>
#include <optional>

namespace pn {

namespace {

const QString Acapo = QStringLiteral("\r\n");

// The causal types whose entries have due dates of their own; the judgement and the update both
// branch on this.
bool causaleConScadenze(const QString &tipoCausale)
{
    const QString t = tipoCausale.trimmed();
    return UgualeTesto(t, "V") || UgualeTesto(t, "VS") || UgualeTesto(t, "A") || UgualeTesto(t, "AS");
}

QString intero(int16_t v)
{
    return ggUtil().FormatSql(v, tiposql::Intero);
}

QString lungo(int32_t v)
{
    return ggUtil().FormatSql(v, tiposql::Lungo);
}

// A null column counts as 0.
int64_t numero(const Lettura &q, int i)
{
    return q.isNull(i) ? 0 : q.value(i).toLongLong();
}

// A column as text; a null one is empty.
QString testo(const Lettura &q, int i)
{
    return q.isNull(i) ? QString() : q.value(i).toString().trimmed();
}

// `anno` and `numero` are column positions in the current row, not the year and number themselves.
QString registrazione(const Lettura &q, int anno, int numero)
{
    return QStringLiteral("Anno: ") + testo(q, anno) + QStringLiteral(" Numero: ") + testo(q, numero);
}

QString tabella(const QString &nome)
{
    return Vuoto(nome) ? QStringLiteral("Scadenze") : nome.trimmed();
}

// An invoice's own due dates that others rely on.
QStringList proprieInUso(const Contesto &ctx, const ScadenzeDaGiudicare &s, const QString &dove)
{
    // One line per distinct combination; a null column is the same as 0 (or no user).
    const QString colonne = QStringLiteral(
        "COALESCE(AnnoPag, 0), COALESCE(NumRegPag, 0), COALESCE(AnnoInc, 0), COALESCE(NumRegInc, 0), "
        "COALESCE(NumDist, 0), COALESCE(Utente, '')");
    // `dove` continues the text after "AnnoReg = ", so it must begin with the year's value. The
    // same COALESCE list is selected and grouped, so null and 0 fall into one group: three
    // instalments paid by one registration, and otherwise alike, come back as one row.
    Lettura q = ctx.Db().Leggi(ctx.gsConnessione,
        QStringLiteral("SELECT ") + colonne + QStringLiteral(" FROM ") + tabella(s.tabellaScadenze)
            + QStringLiteral(" WHERE AnnoReg = ") + dove
            + QStringLiteral(" AND (NumRegPag > 0 OR NumRegInc > 0 OR NumDist > 0 OR (Utente IS NOT NULL AND "
                             "Utente <> '')) GROUP BY ")
            + colonne + QStringLiteral(" ORDER BY ") + colonne);
    QStringList voci;
    while (q.next()) {
        const bool pagata = numero(q, 1) > 0;
        const bool incassata = numero(q, 3) > 0;
        // A registration outranks the remittance list, which outranks the user: a row with
        // NumRegPag 15 and NumDist 3 lists only registration 15. A row both paid and collected
        // gives two items.
        if (pagata || incassata) {
            if (pagata)
                voci << registrazione(q, 0, 1);
            if (incassata)
                voci << registrazione(q, 2, 3);
        } else if (numero(q, 4) > 0) {
            voci << QStringLiteral("Numero distinta: ") + testo(q, 4);
        } else {
            // The WHERE clause let this row in and none of its three numbers is positive, so a
            // non-empty user is what remains.
            voci << QStringLiteral("Utente: ") + testo(q, 5);
        }
    }
    return voci;
}

// The due dates this entry paid that a later registration collected.
QStringList pagateEIncassate(const Contesto &ctx, const ScadenzeDaGiudicare &s, const QString &dove)
{
    // Here the entry is matched as the payer, on AnnoPag and NumRegPag. Grouping names a
    // collecting registration once, however many of these due dates it collected.
    Lettura q = ctx.Db().Leggi(ctx.gsConnessione,
        QStringLiteral("SELECT AnnoInc, NumRegInc FROM ") + tabella(s.tabellaScadenze)
            + QStringLiteral(" WHERE AnnoPag = ") + dove
            + QStringLiteral(
                " AND NumRegInc > 0 GROUP BY AnnoInc, NumRegInc ORDER BY COALESCE(AnnoInc, 0), NumRegInc"));
    QStringList voci;
    while (q.next())
        if (numero(q, 1) > 0)
            voci << registrazione(q, 0, 1);
    return voci;
}

// Shows a message with the header's layout: 80% of the screen, no beep, side margin 600.
void avvisa(SinkMessaggi &msg, const QString &testo)
{
    MostraMessaggio(msg, testo, QStringLiteral("&Ok"), std::nullopt, std::nullopt, std::nullopt, 80, false,
        600, std::nullopt, 1);
}

QString testoSql(const QString &t)
{
    return Vuoto(t) ? QStringLiteral("NULL") : ggUtil().FormatSql(t.trimmed(), tiposql::Testo);
}

// A blank date is stored as NULL; other text becomes a date through CData before it is formatted
// for SQL.
QString dataSql(const QString &t)
{
    return Vuoto(t) ? QStringLiteral("NULL") : ggUtil().FormatSql(ggUtil().CData(t, true), tiposql::Data);
}

// The protocol and document of the header copied into every due date of the entry.
void seguiProtocolloEDocumento(const Contesto &ctx, const ScadenzeTestata &s, const QString &dove)
{
    const ValoriTestata &a = s.attuali;
    // This `dove` is a complete WHERE clause with its leading space, unlike the fragment the two
    // judging queries take. Without it every due date in the table would be rewritten.
    ctx.Db().Scrivi(ctx.gsConnessione,
        QStringLiteral("UPDATE ") + tabella(s.tabellaScadenze) + QStringLiteral(" SET PreProt = ")
            + testoSql(a.preProt) + QStringLiteral(", NumProt = ") + lungo(ggUtil().CLungo(a.numProt))
            + QStringLiteral(", DataProt = ") + dataSql(a.dataProt) + QStringLiteral(", Prefisso = ")
            + testoSql(a.preDoc) + QStringLiteral(", NumDoc = ") + testoSql(a.numDoc)
            + QStringLiteral(", DataDoc = ") + dataSql(a.dataDoc) + dove);
}

// The due dates written again by the posting, in its due-dates-only mode, from the saved header
// and lines; false when it reported errors (shown).
bool rigenera(const Contesto &ctx, SinkMessaggi &msg, const ScadenzeTestata &s)
{
    // First and last number are the same, which limits the posting to this entry. They hold the
    // header's number, not the one negated for archive "A".
    ArgContabMovPn arg;
    arg.psFileTes = s.tabellaTes;
    arg.psFileDett = s.tabellaDett;
    arg.pbCreaScad = true;
    arg.piAnno = s.anno;
    arg.plNumRegDa = s.numReg;
    arg.plNumRegA = s.numReg;
    arg.pbInTrans = true;
    arg.pbSoloScad = true;
    arg.psTipoArc = s.tipoArc;
    ContabMovPn(ctx, msg, arg);
    // The posting reports its errors through the argument it was given: a count, tested here, and
    // the text shown below.
    if (arg.piNumErr == 0)
        return true;
    avvisa(msg, arg.psErrori);
    return false;
}

} // namespace

// Entry 120 is looked up as -120 in archive "A" and as 120 in the others.
int32_t NumeroScadenze(const QString &psTipoArc, int32_t plNumReg)
{
    return UgualeTesto(psTipoArc.trimmed(), "A") ? -plNumReg : plNumReg;
}

bool ScadNonModif(const Contesto &ctx, const ScadenzeDaGiudicare &s, QString &psEle)
{
    // Emptied before the early return, so a list from a previous call does not survive for archive
    // "F".
    psEle.clear();
    if (UgualeTesto(s.tipoArc.trimmed(), "F"))
        return false;
    // Builds the condition from the year's value onwards: for entry 120 of 2024 in archive "A",
    // "2024 AND NumReg = -120".
    const auto dove = [&](const char *colonnaNumero) {
        return intero(s.anno) + QStringLiteral(" AND ") + QLatin1String(colonnaNumero) + QStringLiteral(" = ")
            + lungo(NumeroScadenze(s.tipoArc, s.numReg));
    };
    // An invoice causal with a blank payment condition also takes the second path, and is judged
    // by the due dates it paid.
    const QStringList voci = !Vuoto(s.pagamento) && causaleConScadenze(s.tipoCausale)
        ? proprieInUso(ctx, s, dove("NumReg"))
        : pagateEIncassate(ctx, s, dove("NumRegPag"));
    psEle = voci.join(Acapo);
    return !voci.isEmpty();
}

QString TestoScadenzeNonModificabili(const QString &psEle)
{
    return QStringLiteral("Ci sono delle scadenze che non si possono eliminare:") + Acapo + psEle + Acapo
        + QStringLiteral("Impossibile modificare i dati protocollo") + Acapo
        + QStringLiteral("o i dati documento") + Acapo
        + QStringLiteral("o la condizione di pagamento o CIG e CUP");
}

QString TestoScadenzeNonCancellabili(const QString &psEle)
{
    return QStringLiteral("Ci sono delle scadenze che non si possono eliminare") + Acapo + psEle + Acapo
        + QStringLiteral("Impossibile Cancellare la registrazione");
}

bool AggScadenzeTestata(const Contesto &ctx, SinkMessaggi &msg, const ScadenzeTestata &s)
{
    const QString archivio = s.tipoArc.trimmed();
    // A blank payment condition stops mode 0 only; mode 1 must still go on to the delete, since
    // there the condition has just been removed.
    if (!causaleConScadenze(s.tipoCausale) || !UgualeTesto(s.obbCondPag.trimmed(), "S")
        || UgualeTesto(archivio, "F")
        || (UgualeTesto(archivio, "A") && UgualeTesto(s.fattCreaScad.trimmed(), "N"))
        || (s.aggScad == 0 && Vuoto(s.attuali.pagamento)))
        return true;
    try {
        const QString dove = QStringLiteral(" WHERE AnnoReg = ") + intero(s.anno)
            + QStringLiteral(" AND NumReg = ") + lungo(NumeroScadenze(archivio, s.numReg));
        // Updating in place keeps the payments, collections, remittance lists and users recorded
        // on the rows, which the delete below would lose.
        if (s.aggScad == 0) {
            seguiProtocolloEDocumento(ctx, s, dove);
            return true;
        }
        // The delete does not look at who relies on the rows; ScadNonModif answers that and is not
        // called here. It has to run before the posting, or it would remove the new due dates too.
        ctx.Db().Scrivi(
            ctx.gsConnessione, QStringLiteral("DELETE FROM ") + tabella(s.tabellaScadenze) + dove);
        // 1: the payment condition was removed, and the entry is left without due dates.
        return s.aggScad != 2 || rigenera(ctx, msg, s);
    } catch (const ErroreVb &e) {
        // Rows may already be deleted at this point, and only the caller's rollback brings them
        // back.
        MostraErrore(msg, e);
        return false;
    }
}

} // namespace pn
