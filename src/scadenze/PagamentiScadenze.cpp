/*
 * Turns the payments staged for one accounting entry into links on the due dates, and removes such
 * links when an entry is cancelled. The save first detaches the due dates linked to the entry,
 * then attaches the staged ones again, splitting a due date that is paid in part, and finally
 * releases the staging. These steps run in one transaction opened by AggPagScadDaApp, which turns
 * a failure into a message and a false result. The two cancelling functions only reset link
 * columns, each in its own transaction, and let errors reach the caller.
 */
#include "scadenze/PagamentiScadenze.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/TestiSql.h"
#include "platform/db/Transazioni.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "regole/ConversioneValuta.h"
#include "scadenze/ScadenzeInPagamento.h"
#include "store/ComLock.h"
#include "store/UpdateNoKeyDoppia.h"

#include <optional>
#include <vector>

namespace pn {

namespace {

// Starts with a line break because it is appended to another message.
const QString Verificare = QStringLiteral("\r\n") + QStringLiteral("Verificare pagamenti scadenze");

// A split that could not be written: the whole save is undone and reported in these words.
struct SuddivisioneFallita
{
};

// QString::number ignores the locale and adds no thousands separators, so the digits can go
// straight into SQL text.
QString intero(int64_t n)
{
    return QString::number(n);
}

// Begins with a space so that it can follow a table name or a SET list directly.
QString chiaveScadenza(int16_t anno, int32_t numProg)
{
    return QStringLiteral(" WHERE Anno = ") + intero(anno) + QStringLiteral(" AND NumProg = ")
        + intero(numProg);
}

// One staged payment, copied out of the staging table so that its recordset can be closed before
// the due dates are written.
struct Pagamento
{
    int16_t anno = 0;
    int32_t numProg = 0;
    int32_t rigLiv = 0;
    Valuta importoScad;
    Valuta impPagato;
    // "A" asks for the unpaid rest to be kept as a new due date.
    QString stato;
};

// The lira and euro twins of an amount in the entry's currency, at the due date's rate.
ImportiConvertiti gemelli(
    const Contesto &ctx, Valuta x, const QVariant &cambio, const QString &moneta, const QString &operatore)
{
    ImportiConvertiti c;
    ConvertiValuta(ctx, x, cambio, operatore, moneta, c);
    // An amount already in lira or euro is put back as it was, so its own twin cannot differ from
    // it through conversion or rounding.
    if (moneta.compare(ctx.gsCodLira, Qt::CaseInsensitive) == 0)
        c.lire = x;
    else if (moneta.compare(ctx.gsCodEuro, Qt::CaseInsensitive) == 0)
        c.euro = x;
    return c;
}

// Needs a transaction opened by the caller: it detaches links before writing the new ones, and a
// failure halfway must not leave the entry without its payments.
void scriviPagamenti(const Contesto &ctx, SinkMessaggi &msg, int16_t piAnno, int32_t plNumReg,
    const QDate &ptDataReg, const QString &tabScad, const QString &tabApp, const QString &psMoneta,
    const QString &psMonOper)
{
    const Utilita &u = ggUtil();
    DbConn &db = ctx.Db();
    const QString &k = ctx.gsConnessione;
    // Selects the entry's rows in the staging table, where AnnoReg and NumReg name the paying
    // entry and not the registration that created the due date.
    const QString voce
        = QStringLiteral("AnnoReg = ") + intero(piAnno) + QStringLiteral(" AND NumReg = ") + intero(plNumReg);

    // The staged rows become the entry's only payments; a due date someone else holds keeps its
    // link, since it is not written again.
    db.Scrivi(k,
        QStringLiteral("UPDATE ") + tabScad
            + QStringLiteral(
                " SET NumRegPag = 0, AnnoPag = 0, RigLivPag = 0, DataRegPag = NULL WHERE AnnoPag = ")
            + intero(piAnno) + QStringLiteral(" AND NumRegPag = ") + intero(plNumReg)
            + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ") + tabApp
            + QStringLiteral(" a WHERE a.AnnoReg = ") + intero(piAnno) + QStringLiteral(" AND a.NumReg = ")
            + intero(plNumReg) + QStringLiteral(" AND a.Anno = ") + tabScad
            + QStringLiteral(".Anno AND a.NumProg = ") + tabScad
            + QStringLiteral(".NumProg AND a.Modif = '*')"));

    GestRecDat g;
    std::vector<Pagamento> pagamenti;
    {
        // Takes rows with an amount paid, not marked '*' in Stato and with Modif null. A row left
        // out here for a zero payment has already lost its link in the update above, which is how
        // a payment is removed.
        const QString rec = g.ApriRecDat(db, k, {},
            QStringLiteral("SELECT Anno, NumProg, RigLiv, ImportoScad, ImpPagato, Stato FROM ") + tabApp
                + QStringLiteral(" WHERE ") + voce
                + QStringLiteral(" AND ImpPagato <> 0 AND COALESCE(Stato, '') <> '*' AND Modif IS NULL "
                                 "ORDER BY Anno, NumProg"),
            false, tiporecdat::Snapshot);
        for (; !g.FineRecDat(rec); g.ProssimoRec(rec)) {
            Pagamento p;
            p.anno = u.CIntero(g.LeggiCampo(rec, QStringLiteral("Anno")));
            p.numProg = u.CLungo(g.LeggiCampo(rec, QStringLiteral("NumProg")));
            p.rigLiv = u.CLungo(g.LeggiCampo(rec, QStringLiteral("RigLiv")));
            p.importoScad = u.CValuta(g.LeggiCampo(rec, QStringLiteral("ImportoScad")));
            p.impPagato = u.CValuta(g.LeggiCampo(rec, QStringLiteral("ImpPagato")));
            p.stato = g.LeggiCampo(rec, QStringLiteral("Stato")).toString();
            pagamenti.push_back(p);
        }
        g.ChiudiRecDat(rec);
    }

    ComLock numeratore(ctx, msg);
    // The part of the update common to all the payments; the staging line, and the amounts when
    // they change, are added for each one.
    const QString link = QStringLiteral(" SET NumRegPag = ") + intero(plNumReg)
        + QStringLiteral(", AnnoPag = ") + intero(piAnno) + QStringLiteral(", DataRegPag = ")
        + u.FormatSql(ptDataReg, tiposql::Data);
    for (const Pagamento &p : pagamenti) {
        // The stored row supplies the exchange rate and is the source of the copy made in a split,
        // so it is read before the update changes it.
        const QString scad = g.ApriRecDat(db, k, {},
            QStringLiteral("SELECT * FROM ") + tabScad + chiaveScadenza(p.anno, p.numProg), false,
            tiporecdat::Dynaset);
        if (g.RecDatVuoto(scad))
            throw ErroreVb(errori::ArgomentoNonValido,
                QStringLiteral("Scadenza %1/%2 non trovata").arg(p.numProg).arg(p.anno),
                QStringLiteral("AggPagScadDaApp"));
        const QVariant cambio = g.LeggiCampo(scad, QStringLiteral("Cambio"));
        QString sql = QStringLiteral("UPDATE ") + tabScad + link + QStringLiteral(", RigLivPag = ")
            + intero(p.rigLiv);
        // When the two amounts are equal the due date is paid in full and only its link is
        // written.
        if (p.importoScad != p.impPagato) {
            // With 100.00 due and 60.00 paid, "A" inserts a new due date of 40.00 and the present
            // one becomes 60.00. With any other state the present one still becomes 60.00, but no
            // row is made for the difference.
            if (p.stato == u"A") {
                try {
                    const QString nuova = g.ApriRecDat(db, k, {},
                        QStringLiteral("SELECT * FROM ") + tabScad + QStringLiteral(" WHERE 1 = 0"), false,
                        tiporecdat::Dynaset);
                    // The copy brings over the columns of the original, so the rest keeps its
                    // registration, document and bank data; the fields written below are those
                    // that must differ.
                    if (g.CopiaRec(scad, nuova) != 0)
                        throw SuddivisioneFallita {};
                    const Valuta resto = p.importoScad - p.impPagato;
                    const ImportiConvertiti r = gemelli(ctx, resto, cambio, psMoneta, psMonOper);
                    // The rest is numbered in the year of the original, because the copied Anno is
                    // part of its key.
                    int32_t numero
                        = numeratore.UltimoNumero(p.anno, tabScad, QStringLiteral("NumProg"), false);
                    g.ScriviCampo(nuova, QStringLiteral("NumProg"), numero);
                    g.ScriviCampo(nuova, QStringLiteral("ImportoScad"), QVariant::fromValue(resto));
                    g.ScriviCampo(nuova, QStringLiteral("ImportoScadLire"), QVariant::fromValue(r.lire));
                    g.ScriviCampo(nuova, QStringLiteral("ImportoScadEuro"), QVariant::fromValue(r.euro));
                    // The rest is open, whatever link the paid part carries.
                    g.ScriviCampo(nuova, QStringLiteral("NumRegPag"), 0);
                    g.ScriviCampo(nuova, QStringLiteral("AnnoPag"), 0);
                    g.ScriviCampo(nuova, QStringLiteral("RigLivPag"), 0);
                    g.ScriviCampo(nuova, QStringLiteral("DataRegPag"), QVariant());
                    // The copy would also inherit the hold on the original; cleared here, the rest
                    // is free to be edited or paid.
                    g.ScriviCampo(nuova, QStringLiteral("Utente"), QVariant());
                    g.ScriviCampo(nuova, QStringLiteral("FlStato"), QVariant());
                    // Tries again with another number if someone else has taken this one in the
                    // meantime.
                    UpdateNoKeyDoppia(g, nuova, QStringLiteral("NumProg"), numero);
                    g.ChiudiRecDat(nuova);
                } catch (const ErroreVb &) {
                    // A database error during the split becomes the split's own failure, so the
                    // operator reads that message instead of the technical one.
                    throw SuddivisioneFallita {};
                }
            }
            // The twins are worked out again from the paid part; keeping the old ones would leave
            // lira and euro values of the full amount beside a reduced ImportoScad.
            const ImportiConvertiti c = gemelli(ctx, p.impPagato, cambio, psMoneta, psMonOper);
            sql += QStringLiteral(", ImportoScad = ") + SqlImporto(p.impPagato)
                + QStringLiteral(", ImportoScadLire = ") + SqlImporto(c.lire)
                + QStringLiteral(", ImportoScadEuro = ") + SqlImporto(c.euro);
        }
        g.ChiudiRecDat(scad);
        // Writing the link also ends the hold on the due date, in the same statement.
        sql += QStringLiteral(", Utente = NULL, FlStato = NULL") + chiaveScadenza(p.anno, p.numProg);
        // Exactly one row must change: if the due date has vanished since it was read, the whole
        // save fails instead of losing a payment silently.
        if (db.Scrivi(k, sql) != 1)
            throw ErroreVb(errori::ArgomentoNonValido,
                QStringLiteral("Scadenza %1/%2 non aggiornata").arg(p.numProg).arg(p.anno),
                QStringLiteral("AggPagScadDaApp"));
    }

    // Runs inside the caller's transaction, so the staging is released only if the payments are
    // confirmed too.
    RilasciaScadApp(ctx, piAnno, plNumReg, tabScad, tabApp);
}

} // namespace

bool AggPagScadDaApp(const Contesto &ctx, SinkMessaggi &msg, int16_t piAnno, int32_t plNumReg,
    const QDate &ptDataReg, const QString &psFilePNScad, const QString &psFilePNPagScadApp,
    const QString &psMoneta, const QString &psMonOper)
{
    std::optional<ErroreVb> errore;
    bool suddivisione = false;
    try {
        // Checked inside the try so that a missing date is reported like the other errors; the
        // date ends up in DataRegPag of each due date paid.
        if (!ptDataReg.isValid() || ptDataReg == DataVuota)
            throw ErroreVb(errori::ArgomentoNonValido,
                QStringLiteral("Data di registrazione mancante per la registrazione %1/%2")
                    .arg(plNumReg)
                    .arg(piAnno),
                QStringLiteral("AggPagScadDaApp"));
        const QString tabScad = scadenze::TabellaScadenze(psFilePNScad);
        const QString tabApp = scadenze::TabellaStaging(psFilePNPagScadApp);
        // Declared inside the try block, so an exception destroys it, and undoes the work, before
        // the catch clauses run and a message can keep the operator waiting.
        Transazione t(ctx.Db(), ctx.gsConnessione);
        scriviPagamenti(ctx, msg, piAnno, plNumReg, ptDataReg, tabScad, tabApp, psMoneta, psMonOper);
        t.conferma();
        return true;
    } catch (const SuddivisioneFallita &) {
        suddivisione = true;
    } catch (const ErroreVb &e) {
        errore = e;
    }
    // Shown once the unit of work is undone: nothing of the save stays, the staging waits for a retry.
    if (suddivisione)
        MostraMessaggio(msg, QStringLiteral("Errore nella suddivisione di un pagamento") + Verificare);
    else
        MostraErrore(msg, *errore, {}, Verificare);
    // This point is reached only through one of the two catch clauses, so errore holds a value
    // whenever suddivisione is false. Exceptions of other types are not caught and pass to the
    // caller.
    return false;
}

// Same save with the program's global context and message sink, for callers that have neither at
// hand.
bool AggPagScadDaApp(int16_t piAnno, int32_t plNumReg, const QDate &ptDataReg, const QString &psFilePNScad,
    const QString &psFilePNPagScadApp, const QString &psMoneta, const QString &psMonOper)
{
    return AggPagScadDaApp(gContesto(), MessaggiProgramma(), piAnno, plNumReg, ptDataReg, psFilePNScad,
        psFilePNPagScadApp, psMoneta, psMonOper);
}

// Removes the link only: a due date split into 60.00 and 40.00 stays as two rows, now both open if
// the second was never paid. An entry without payments changes nothing and raises no error.
void AnnullaPagScad(const Contesto &ctx, int16_t piAnno, int32_t plNumReg, const QString &psFilePNScad)
{
    const QString tabScad = scadenze::TabellaScadenze(psFilePNScad);
    Transazione t(ctx.Db(), ctx.gsConnessione);
    ctx.Db().Scrivi(ctx.gsConnessione,
        QStringLiteral("UPDATE ") + tabScad
            + QStringLiteral(
                " SET NumRegPag = 0, AnnoPag = 0, RigLivPag = 0, DataRegPag = NULL WHERE AnnoPag = ")
            + intero(piAnno) + QStringLiteral(" AND NumRegPag = ") + intero(plNumReg));
    t.conferma();
}

// Works like AnnullaPagScad on the separate set of Inc columns, so the payment link of the same
// due date is left in place.
void AnnullaIncScad(const Contesto &ctx, int16_t piAnno, int32_t plNumReg, const QString &psFilePNScad)
{
    const QString tabScad = scadenze::TabellaScadenze(psFilePNScad);
    Transazione t(ctx.Db(), ctx.gsConnessione);
    ctx.Db().Scrivi(ctx.gsConnessione,
        QStringLiteral("UPDATE ") + tabScad
            + QStringLiteral(" SET NumRegInc = 0, AnnoInc = 0, RigLivInc = 0 WHERE AnnoInc = ")
            + intero(piAnno) + QStringLiteral(" AND NumRegInc = ") + intero(plNumReg));
    t.conferma();
}

} // namespace pn
