/*
 * Edits the line order of one entry directly in its working table: shifting, renumbering, marking,
 * and pasting cut or copied lines. Numbers change in two stages, first to a high offset and then
 * back to a dense run, so that two lines do not hold the same number at any moment. IncollaRighe
 * drives the paste by calling the other functions in a fixed order, ending with RenumRighe,
 * AzzeraCopiaTaglia and a limit check. State lives in the table's RigReg and CopiaTaglia columns,
 * not in memory, and each writing function opens a Transazione that ends with conferma.
 */
#include "store/RigheLavoro.h"

#include "contesto/Contesto.h"
#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/db/Dialetto.h"
#include "platform/db/Transazioni.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "store/FiltriSql.h"

#include <QStringList>

namespace pn {

namespace {

const QString Fonte = QStringLiteral("RigheLavoro");

// The working table as the catalogue spells it; raises 3265 for a table that is not a lines table.
const Tabella &tabellaRighe(const RigheMovimento &righe)
{
    const Tabella *t = catalogo().tabella(righe.tabella);
    // Table names are spliced into the SQL text, so a name has to be found in the catalogue, with
    // both of these columns, before a statement is built from it.
    if (!t || !t->colonna(QStringLiteral("RigReg")) || !t->colonna(QStringLiteral("CopiaTaglia")))
        throw ErroreVb(3265,
            QStringLiteral("Tabella delle righe di lavoro non valida: \"%1\"").arg(righe.tabella), Fonte);
    return *t;
}

QString entrata(const RigheMovimento &righe)
{
    return EntrataSql(righe.anno, righe.numReg);
}

QString daPrima(const RigheMovimento &righe)
{
    return QStringLiteral(" AND RigReg >= %1").arg(ggUtil().FormatSql(righe.primaRiga, tiposql::Lungo));
}

int32_t leggiIntero(const Contesto &ctx, const QString &sql)
{
    QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione, sql);
    // MAX over no lines still returns one row, holding Null, so both tests are needed to give 0
    // for an empty entry.
    if (!q.next() || q.isNull(0))
        return 0;
    return static_cast<int32_t>(q.value(0).toLongLong());
}

} // namespace

void SpostaRighe(const Contesto &ctx, const RigheMovimento &righe, int32_t piNumRecIni, int32_t piNumMuovi,
    int32_t plSpostatmp, std::optional<int16_t> pvCopiaTaglia)
{
    const Tabella &t = tabellaRighe(righe);
    const Utilita &u = ggUtil();
    DbConn &db = ctx.Db();
    // A start below primaRiga is raised to it, so the lines in front of the editor's first one
    // stay put.
    const QString da = u.FormatSql(std::max(piNumRecIni, righe.primaRiga), tiposql::Lungo);
    // Only a shift down can push a line into the offset range. With 9998 as the highest number, a
    // shift of 1 passes and a shift of 2 raises the overflow before anything is written.
    if (piNumMuovi > 0) {
        const int32_t ultima = leggiIntero(ctx,
            QStringLiteral("SELECT MAX(RigReg) FROM %1 WHERE %2 AND RigReg < %3")
                .arg(t.nome, entrata(righe), QString::number(ScostamentoInserimento)));
        if (ultima + piNumMuovi > UltimaRigaPossibile)
            throw ErroreVb(errori::Overflow,
                QStringLiteral("Troppe righe nella registrazione: al massimo %1").arg(UltimaRigaPossibile),
                Fonte);
    }
    Transazione trans(db, ctx.gsConnessione);
    QString sql = QStringLiteral("UPDATE %1 SET RigReg = RigReg + %2 WHERE %3 AND RigReg >= %4")
                      .arg(t.nome, QString::number(plSpostatmp), entrata(righe), da);
    if (pvCopiaTaglia)
        sql += QStringLiteral(" AND CopiaTaglia = ") + u.FormatSql(*pvCopiaTaglia, tiposql::Intero);
    db.Scrivi(ctx.gsConnessione, sql);
    // With 0 the lines stay parked, and the caller must bring them back, as IncollaRighe does
    // through RenumRighe.
    if (piNumMuovi != 0) {
        const QString passo = piNumMuovi > 0 ? QStringLiteral(" + %1").arg(piNumMuovi)
                                             : QStringLiteral(" - %1").arg(-static_cast<int64_t>(piNumMuovi));
        db.Scrivi(ctx.gsConnessione,
            QStringLiteral("UPDATE %1 SET RigReg = RigReg - %2%3 WHERE %4 AND RigReg >= %5")
                .arg(t.nome, QString::number(plSpostatmp), passo, entrata(righe),
                    u.FormatSql(plSpostatmp, tiposql::Lungo)));
    }
    trans.conferma();
}

void RenumRighe(const Contesto &ctx, const RigheMovimento &righe)
{
    const Tabella &t = tabellaRighe(righe);
    DbConn &db = ctx.Db();
    // The numbers are read in full before the first update, so the loop does not walk a result
    // whose rows it is changing.
    QList<int32_t> numeri;
    {
        QSqlQuery q = db.Interroga(ctx.gsConnessione,
            QStringLiteral("SELECT RigReg FROM %1 WHERE %2%3 ORDER BY RigReg")
                .arg(t.nome, entrata(righe), daPrima(righe)));
        while (q.next())
            numeri << static_cast<int32_t>(q.value(0).toLongLong());
    }
    const QString aggiorna
        = QStringLiteral("UPDATE %1 SET RigReg = ? WHERE Anno = ? AND NumReg = ? AND RigReg = ?").arg(t.nome);
    Transazione trans(db, ctx.gsConnessione);
    int32_t contatore = righe.primaRiga;
    for (int32_t numero : numeri) {
        // The numbers are distinct, ascending and not below primaRiga, so the counter never
        // exceeds the number it replaces. From 2, 5, 10003 with primaRiga 2, the first is skipped,
        // 5 becomes 3 and 10003 becomes 4.
        if (numero != contatore)
            db.ScriviLegato(ctx.gsConnessione, aggiorna,
                { QVariant(static_cast<qlonglong>(contatore)), QVariant(static_cast<qlonglong>(righe.anno)),
                    QVariant(static_cast<qlonglong>(righe.numReg)),
                    QVariant(static_cast<qlonglong>(numero)) });
        ++contatore;
    }
    trans.conferma();
}

int32_t UltimaRigReg(const Contesto &ctx, const RigheMovimento &righe)
{
    const Tabella &t = tabellaRighe(righe);
    return leggiIntero(
        ctx, QStringLiteral("SELECT MAX(RigReg) FROM %1 WHERE %2").arg(t.nome, entrata(righe)));
}

int32_t MaxRigLiv(const Contesto &ctx, const RigheMovimento &righe)
{
    const Tabella &t = tabellaRighe(righe);
    return leggiIntero(
        ctx, QStringLiteral("SELECT MAX(RigLiv) FROM %1 WHERE %2").arg(t.nome, entrata(righe)));
}

void AzzeraCopiaTaglia(const Contesto &ctx, const RigheMovimento &righe)
{
    const Tabella &t = tabellaRighe(righe);
    Transazione trans(ctx.Db(), ctx.gsConnessione);
    // No primaRiga condition here: marks are cleared on the entry's lines below it too.
    ctx.Db().Scrivi(ctx.gsConnessione,
        QStringLiteral("UPDATE %1 SET CopiaTaglia = %2 WHERE %3")
            .arg(t.nome, ggUtil().FormatSql(NessunSegno, tiposql::Intero), entrata(righe)));
    trans.conferma();
}

void MarcaRighe(
    const Contesto &ctx, const RigheMovimento &righe, const QList<int32_t> &rigReg, int16_t piCopiaTaglia)
{
    const Tabella &t = tabellaRighe(righe);
    DbConn &db = ctx.Db();
    Transazione trans(db, ctx.gsConnessione);
    // Old marks go first, within the same unit of work, so a failure while marking does not leave
    // the entry half marked.
    AzzeraCopiaTaglia(ctx, righe);
    const QString marca = QStringLiteral(
        "UPDATE %1 SET CopiaTaglia = ? WHERE Anno = ? AND NumReg = ? AND RigReg = ? AND RigReg >= ?")
                              .arg(t.nome);
    for (int32_t numero : rigReg)
        db.ScriviLegato(ctx.gsConnessione, marca,
            { QVariant(static_cast<qlonglong>(piCopiaTaglia)), QVariant(static_cast<qlonglong>(righe.anno)),
                QVariant(static_cast<qlonglong>(righe.numReg)), QVariant(static_cast<qlonglong>(numero)),
                QVariant(static_cast<qlonglong>(righe.primaRiga)) });
    trans.conferma();
}

// Compares present line numbers, so it has to run before the cut lines are moved; afterwards they
// stand above 10000 and would no longer count.
int32_t FlaggatiPrimaDiPunt(
    const Contesto &ctx, const RigheMovimento &righe, int16_t miCopiaTaglia, int32_t plPrimaDaSpost)
{
    const Tabella &t = tabellaRighe(righe);
    const Utilita &u = ggUtil();
    return leggiIntero(ctx,
        QStringLiteral("SELECT COUNT(*) AS NumeroRec FROM %1 WHERE %2 AND CopiaTaglia = %3 AND RigReg < %4")
            .arg(t.nome, entrata(righe), u.FormatSql(miCopiaTaglia, tiposql::Intero),
                u.FormatSql(plPrimaDaSpost, tiposql::Lungo)));
}

void IncollaDaTaglia(const Contesto &ctx, const RigheMovimento &righe, int16_t miCopiaTaglia)
{
    const Tabella &t = tabellaRighe(righe);
    Transazione trans(ctx.Db(), ctx.gsConnessione);
    // The cut lines land in the 10000 range, between the lines that kept their numbers and those
    // parked at 20000, which is the place RenumRighe's ordering then gives them.
    ctx.Db().Scrivi(ctx.gsConnessione,
        QStringLiteral("UPDATE %1 SET RigReg = RigReg + %2 WHERE %3 AND CopiaTaglia = %4%5")
            .arg(t.nome, QString::number(ScostamentoInserimento), entrata(righe),
                ggUtil().FormatSql(miCopiaTaglia, tiposql::Intero), daPrima(righe)));
    trans.conferma();
}

void IncollaDaCopia(
    const Contesto &ctx, const RigheMovimento &righe, int16_t miCopiaTaglia, int32_t &mlMaxRigLiv)
{
    const Tabella &t = tabellaRighe(righe);
    DbConn &db = ctx.Db();
    // The marked lines are chosen before any copy exists, so that the copies (which carry the
    // same mark until the paste clears it) are never copied again; each by its number, which no
    // other line has, whatever identities the lines were stored with.
    QList<int32_t> sorgenti;
    {
        QSqlQuery q = db.Interroga(ctx.gsConnessione,
            QStringLiteral("SELECT RigReg FROM %1 WHERE %2 AND CopiaTaglia = %3%4 ORDER BY RigReg")
                .arg(t.nome, entrata(righe), ggUtil().FormatSql(miCopiaTaglia, tiposql::Intero),
                    daPrima(righe)));
        while (q.next())
            sorgenti << static_cast<int32_t>(q.value(0).toLongLong());
    }
    QStringList colonne, valori;
    // The column list comes from the catalogue, so each catalogued column is copied without being
    // named here; just the line number and RigLiv get new values.
    for (const Colonna &c : t.colonne) {
        colonne << c.nome;
        if (c.nome.compare(QLatin1String("RigReg"), Qt::CaseInsensitive) == 0)
            valori << QStringLiteral("RigReg + %1").arg(ScostamentoIncolla);
        else if (c.nome.compare(QLatin1String("RigLiv"), Qt::CaseInsensitive) == 0)
            valori << QStringLiteral("?");
        else
            valori << c.nome;
    }
    // The RigLiv placeholder sits in the SELECT list, ahead of those in the WHERE, so its value
    // must be bound first.
    const QString copia
        = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE Anno = ? AND NumReg = ? "
                         "AND RigReg = ?")
              .arg(t.nome, colonne.join(QStringLiteral(", ")), valori.join(QStringLiteral(", ")));
    Transazione trans(db, ctx.gsConnessione);
    int32_t liv = mlMaxRigLiv;
    for (int32_t sorgente : sorgenti) {
        ++liv;
        db.ScriviLegato(ctx.gsConnessione, copia,
            { QVariant(static_cast<qlonglong>(liv)), QVariant(static_cast<qlonglong>(righe.anno)),
                QVariant(static_cast<qlonglong>(righe.numReg)), QVariant(static_cast<qlonglong>(sorgente)) });
    }
    trans.conferma();
    // Handed back only after conferma, so a failed copy leaves the caller's counter as it was.
    mlMaxRigLiv = liv;
}

int32_t IncollaRighe(
    const Contesto &ctx, const RigheMovimento &righe, int16_t miCopiaTaglia, int32_t P, int32_t &mlMaxRigLiv)
{
    if (miCopiaTaglia != SegnoCopia && miCopiaTaglia != SegnoTaglia)
        throw ErroreVb(errori::ArgomentoNonValido,
            QStringLiteral("Nessuna riga copiata o tagliata da incollare"), Fonte);
    tabellaRighe(righe); // a table that is not a lines table is refused before anything moves
    const int32_t punto = std::max(P, righe.primaRiga);
    // A local counter, because IncollaDaCopia updates its argument while a later step here can
    // still fail.
    int32_t liv = mlMaxRigLiv;
    int32_t tagliatePrima = 0;
    Transazione trans(ctx.Db(), ctx.gsConnessione);
    if (miCopiaTaglia == SegnoTaglia)
        tagliatePrima = FlaggatiPrimaDiPunt(ctx, righe, miCopiaTaglia, punto);
    // Parks just the unmarked lines; the cut ones need the lower offset to sort ahead of them. In
    // the same example 5 and 6 become 20005 and 20006, 2 and 3 become 10002 and 10003, and
    // renumbering gives the order 1, 4, 2, 3, 5, 6.
    SpostaRighe(ctx, righe, punto, 0, ScostamentoIncolla, NessunSegno);
    if (miCopiaTaglia == SegnoTaglia)
        IncollaDaTaglia(ctx, righe, miCopiaTaglia);
    else
        IncollaDaCopia(ctx, righe, miCopiaTaglia, liv);
    RenumRighe(ctx, righe);
    AzzeraCopiaTaglia(ctx, righe);
    // The limit can be tested only after renumbering, when the offsets are gone and the highest
    // number is the real one. The error leaves before conferma, so the paste is not kept.
    if (UltimaRigReg(ctx, righe) > UltimaRigaPossibile)
        throw ErroreVb(errori::Overflow,
            QStringLiteral("Troppe righe nella registrazione: al massimo %1").arg(UltimaRigaPossibile),
            Fonte);
    trans.conferma();
    mlMaxRigLiv = liv;
    return tagliatePrima;
}

} // namespace pn
