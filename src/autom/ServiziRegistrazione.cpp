/*
 * Database services that complete a registration after its main lines exist: a balancing line for
 * a VAT difference, the counterpart accounts of the lines, and the posting of a registration from
 * its working tables. The first three functions work on a table named by the caller and find the
 * registration by year and number. The 'I' that CreaRigaForzIva writes in Forzatura ties them
 * together, because AggCPartitaIva takes such lines as VAT lines while AggContropartite can leave
 * them out. AggMovDaApp locks the registration before it posts.
 */
#include "autom/ServiziRegistrazione.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/DbConn.h"
#include "platform/db/Transazioni.h"
#include "platform/util/CodiciConto.h"
#include "platform/util/Utilita.h"
#include "regole/ArrotondamentoIva.h"
#include "store/ComLock.h"
#include "store/ContabMovPn.h"

#include <QSqlQuery>

namespace pn {

namespace {

QString Txt(const QString &v)
{
    return ggUtil().FormatSql(v, tiposql::Testo);
}

QString DataONull(const QDate &d)
{
    // Both an invalid date and 1 January 100 count as no date and are written as Null.
    return d.isValid() && d != QDate(100, 1, 1) ? ggUtil().FormatSql(d, tiposql::Data)
                                                : QStringLiteral("NULL");
}

QString TestoONull(const QString &v)
{
    // Only empty text becomes Null; the value is not trimmed, so a single blank is stored as text.
    return v.isEmpty() ? QStringLiteral("NULL") : Txt(v);
}

QString ChiaveReg(int16_t anno, int32_t numReg)
{
    const Utilita &u = ggUtil();
    return QStringLiteral("Anno = ") + u.FormatSql(anno, tiposql::Intero) + QStringLiteral(" AND NumReg = ")
        + u.FormatSql(numReg, tiposql::Lungo);
}

} // namespace

namespace collegate {

bool CreaRigaForzIva(const Contesto &ctx, SinkMessaggi &msg, int16_t piAnno, int32_t plNumReg,
    const QString &psTabella, int32_t &plRigReg, const QString &psPreProt, int32_t plNumProt,
    const QDate &ptDataProt, const QString &psPreDoc, const QString &psNumDoc, const QDate &ptDataDoc,
    const QString &psGruppo, const QString &psMastro, const QString &psConto, const QString &psSegno,
    Valuta puImportoAMon, Valuta puImportoA, Valuta puImportoBMon, Valuta puImportoB, double pdCambio)
{
    // The decision rests on the entry-currency amounts. When they compare equal nothing is
    // written, and plRigReg is set to 0 to tell the caller that its line number was not used.
    if (ConfrontaImporti(puImportoAMon, puImportoBMon, -8) == 0) {
        plRigReg = 0;
        return true;
    }
    try {
        const Utilita &u = ggUtil();
        // The line carries A minus B in both currencies: 100.02 against 100.00 writes 0.02. When A
        // is the smaller, the amount is negative and stays on the side given by psSegno.
        const QString sql = QStringLiteral("INSERT INTO ") + psTabella
            + QStringLiteral(" (Anno, NumReg, RigReg, RigLiv, PreProt, NumProt, DataProt, PreDoc, NumDoc, "
                             "DataDoc, TipoPartita, GruppoPartita, MastroPartita, ContoPartita, DareAvere, "
                             "ImportoMon, Importo, Cambio, Forzatura, ForzaturaMonCor) VALUES (")
            + u.FormatSql(piAnno, tiposql::Intero) + u',' + u.FormatSql(plNumReg, tiposql::Lungo) + u','
            + u.FormatSql(plRigReg, tiposql::Lungo) + u',' + u.FormatSql(plRigReg, tiposql::Lungo) + u','
            + TestoONull(psPreProt) + u',' + u.FormatSql(plNumProt, tiposql::Lungo) + u','
            + DataONull(ptDataProt) + u',' + TestoONull(psPreDoc) + u',' + TestoONull(psNumDoc) + u','
            + DataONull(ptDataDoc) + QStringLiteral(",'1',") + Txt(psGruppo) + u',' + Txt(psMastro) + u','
            + Txt(psConto) + u',' + Txt(psSegno) + u','
            + u.FormatSql(QVariant::fromValue(puImportoAMon - puImportoBMon), tiposql::Importo) + u','
            + u.FormatSql(QVariant::fromValue(puImportoA - puImportoB), tiposql::Importo) + u','
            + u.FormatSql(pdCambio, tiposql::Doppio) + QStringLiteral(",'I','I')");
        ctx.Db().Scrivi(ctx.gsConnessione, sql);
        return true;
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
        return false;
    }
}

// Gives the same counterpart to all VAT lines after the first, including the balancing line, which
// has no code and is recognised by its 'I'. Unlike CreaRigaForzIva it traps nothing, so a failed
// update reaches the caller.
void AggCPartitaIva(const Contesto &ctx, int16_t piAnno, int32_t plNumReg, const QString &psTabella,
    const QString &psTipo, const QString &psCodice)
{
    QString g, m, c;
    DividiConto(psCodice, g, m, c);
    ctx.Db().Scrivi(ctx.gsConnessione,
        QStringLiteral("UPDATE ") + psTabella + QStringLiteral(" SET TipoCPartita = ") + Txt(psTipo)
            + QStringLiteral(", GruppoCPartita = ") + Txt(g) + QStringLiteral(", MastroCPartita = ") + Txt(m)
            + QStringLiteral(", ContoCPartita = ") + Txt(c) + QStringLiteral(" WHERE ")
            + ChiaveReg(piAnno, plNumReg)
            + QStringLiteral(" AND RigReg > 1 AND ((Iva IS NOT NULL AND Iva <> '') OR Forzatura = 'I')"));
}

// A side with exactly one line supplies the counterpart for the lines of the other side. With one
// debit line and two credit lines, both credit lines receive the debit account; the debit line has
// two candidates, so it is cleared with pbForza and otherwise left as it was.
void AggContropartite(const Contesto &ctx, int16_t piAnno, int32_t plNumReg, const QString &psTabella,
    int32_t piRigaDa, bool pbSoloSenzaIva, bool pbForza)
{
    const Utilita &u = ggUtil();
    // The same filter serves the count and the update, so a line it excludes neither supplies a
    // counterpart nor receives one.
    QString filtro = QStringLiteral(" WHERE ") + ChiaveReg(piAnno, plNumReg)
        + QStringLiteral(" AND RigReg >= ") + u.FormatSql(piRigaDa, tiposql::Lungo);
    // The Null tests are needed because in SQL a comparison with Null is not true: without them,
    // lines with Forzatura unset would drop out.
    if (pbSoloSenzaIva)
        filtro
            += QStringLiteral(" AND (Iva IS NULL OR Iva = '') AND (Forzatura IS NULL OR Forzatura <> 'I')");
    for (const QString &lato : { QStringLiteral("D"), QStringLiteral("A") }) {
        QString tipo, g, m, c;
        int conta = 0;
        {
            // MAX only serves to read the account next to the count. With one line it returns that
            // line's values; with more, the parts could come from different lines, and they are
            // not used.
            QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
                QStringLiteral("SELECT COUNT(*), MAX(TipoPartita), MAX(GruppoPartita), MAX(MastroPartita), "
                               "MAX(ContoPartita) FROM ")
                    + psTabella + filtro + QStringLiteral(" AND DareAvere = ") + Txt(lato));
            if (q.next()) {
                conta = q.value(0).toInt();
                tipo = q.value(1).toString();
                g = q.value(2).toString();
                m = q.value(3).toString();
                c = q.value(4).toString();
            }
        }
        const QString altro = InvertiSegno(lato);
        QString assegna;
        if (conta == 1)
            assegna = QStringLiteral("TipoCPartita = ") + TestoONull(tipo)
                + QStringLiteral(", GruppoCPartita = ") + TestoONull(g)
                + QStringLiteral(", MastroCPartita = ") + TestoONull(m) + QStringLiteral(", ContoCPartita = ")
                + TestoONull(c);
        else if (pbForza)
            assegna = QStringLiteral(
                "TipoCPartita = NULL, GruppoCPartita = NULL, MastroCPartita = NULL, ContoCPartita = NULL");
        else
            continue;
        // The update touches only the counterpart columns, while the count reads the account
        // columns, so the first pass cannot alter what the second one finds.
        ctx.Db().Scrivi(ctx.gsConnessione,
            QStringLiteral("UPDATE ") + psTabella + QStringLiteral(" SET ") + assegna + filtro
                + QStringLiteral(" AND DareAvere = ") + Txt(altro));
    }
}

int16_t AggMovDaApp(const Contesto &ctx, SinkMessaggi &msg, ComLock &lock, int16_t piAnno, int32_t plNumReg,
    const QString &psFileTes, const QString &psFileDetApp, const QString &psFileIvaApp, QString &psHandle,
    const QString &psTipoArc)
{
    bool nuovo = false;
    QString utente, gestione, varie, statoLetto;
    // The lock comes first so that posting starts only on a registration held by this caller. When
    // it is not obtained the answer is 1 and no message is shown from here. Nothing in this
    // function releases the lock, whichever way it ends.
    if (lock.BloccaRecord(QStringLiteral("3"), QString(), piAnno, plNumReg, nuovo, false, psHandle, QString(),
            utente, gestione, varie, false, QString(), 0, 0, 0, statoLetto)
        != esitoblocco::Fatto)
        return 1;
    ArgContabMovPn arg;
    arg.psFileTes = psFileTes;
    arg.psFileDett = psFileDetApp;
    arg.psFileIva = psFileIvaApp;
    arg.pbCreaScad = false;
    arg.piAnno = piAnno;
    // The range starts and ends at the same number, which limits the posting to this one
    // registration.
    arg.plNumRegDa = plNumReg;
    arg.plNumRegA = plNumReg;
    arg.psTipoArc = psTipoArc;
    ContabMovPn(ctx, msg, arg);
    // Posting reports its errors through the argument object, so they must be read from there
    // after the call; a raised error is not caught and goes on to the caller.
    if (arg.piNumErr != 0) {
        MostraMessaggio(msg, arg.psErrori);
        return 1;
    }
    return 0;
}

} // namespace collegate
} // namespace pn
