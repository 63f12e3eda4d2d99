/*
 * Brings real documents into the simulation tables, named like the real ones plus App, with INSERT
 * ... SELECT statements that run wholly in the database. CopiaDocCassaApp finds the document by
 * its key, passes its Identif to CopiaDocCassaInApp and then looks it up again for the caller; the
 * class at the end forwards to it so that a run can hold it as its copy object.
 * AzzeraTabelleSimulazione belongs before the first copy, because copies keep the real Identif and
 * would otherwise meet the rows of an earlier simulation.
 */
#include "ivacassa/CopieCassa.h"

#include "contesto/Contesto.h"
#include "ivacassa/CercaDocCassa.h"
#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/Transazioni.h"
#include "platform/util/Utilita.h"

#include <QStringList>

namespace pn {

namespace {

// The columns of a table as the catalogue lists them: the real table and its twin share them.
QString Colonne(const char *tabella)
{
    QStringList nomi;
    for (const Colonna &c : catalogo().tabella(QString::fromLatin1(tabella))->colonne)
        nomi << c.nome;
    return nomi.join(QStringLiteral(", "));
}

void Copia(const Contesto &ctx, const char *tabella, const QString &dove)
{
    // Naming the columns on both sides makes the copy independent of the order in which the two
    // tables hold them.
    const QString colonne = Colonne(tabella);
    const QString reale = QString::fromLatin1(tabella);
    ctx.Db().Scrivi(ctx.gsConnessione,
        QStringLiteral("INSERT INTO %1App (%2) SELECT %2 FROM %1 WHERE %3").arg(reale, colonne, dove));
}

// The tables AzzeraTabelleSimulazione empties. A new table with a twin has to be added here, or
// its simulated rows would last into the next simulation. The copy of a document fills only the
// first four.
const char *const kTabelleGemelle[] = { "MovPnCassaTes", "MovPnCassaDet", "MovPnCassaIncassi",
    "MovPnCassaIncDet", "IvaProg", "IvaProgPeriod" };

} // namespace

bool ContrAnnoNoteVar(const Contesto &ctx, const ChiaveDocCassa &doc, int16_t piAnnoIva)
{
    const Utilita &u = ggUtil();
    Lettura l = ctx.Db().Leggi(ctx.gsConnessione,
        QStringLiteral("SELECT MovPnTes.AnnoIva, MovPnTes.DataReg FROM MovPnTes INNER JOIN MovPnDett ON "
                       "MovPnTes.Anno = MovPnDett.Anno AND MovPnTes.NumReg = MovPnDett.NumReg WHERE %1 AND "
                       "MovPnDett.RigReg = 1")
            .arg(CondizioneDocCassa(
                doc, QStringLiteral("MovPnTes"), QStringLiteral("Orig"), QStringLiteral("MovPnDett"))),
        {}, false);
    bool dopo = false;
    while (l.next()) {
        int16_t anno = l.isNull(0) ? 0 : u.CIntero(l.value(0));
        // A note without a VAT year registered on 10/01/2024 counts as 2024 and so falls after a
        // document of 2023. A note of the same year as the document does not count as later.
        if (anno == 0)
            anno = static_cast<int16_t>(u.CData(l.value(1), true).year());
        if (anno > piAnnoIva)
            dopo = true;
    }
    return dopo;
}

void CopiaDocCassaInApp(ContestoIvaCassa &run, int32_t plIdentif)
{
    const Contesto &ctx = run.ctx;
    const Utilita &u = ggUtil();
    const QString id = LitSql(plIdentif, tiposql::Lungo);
    bool azzera = false;
    if (run.mbRicalcolo) {
        GestRecDat g;
        const QString rec = g.ApriRecDat(ctx.Db(), ctx.gsConnessione, {},
            QStringLiteral("SELECT * FROM MovPnCassaTes WHERE Identif = ") + id, false, tiporecdat::Snapshot);
        if (!g.RecDatVuoto(rec)) {
            // The snapshot is of the real table, so its key is read through a fresh context with
            // default settings, not through those of the simulated run.
            ContestoIvaCassa reale(ctx, run.msg);
            azzera = ContrAnnoNoteVar(ctx, ChiaveDocumento(reale, g, rec),
                u.CIntero(g.LeggiCampo(rec, QStringLiteral("MovPnCassaTes.AnnoIva"))));
        }
        g.ChiudiRecDat(rec);
    }
    const QString doc = QStringLiteral("Identif = ") + id;
    Copia(ctx, "MovPnCassaTes", doc);
    Copia(ctx, "MovPnCassaDet", doc);
    // Done after the copy and on the copy alone: the real rows keep their credit note amounts.
    if (azzera) {
        ctx.Db().Scrivi(
            ctx.gsConnessione, QStringLiteral("UPDATE MovPnCassaTesApp SET ImpNotaVar = 0 WHERE ") + doc);
        ctx.Db().Scrivi(ctx.gsConnessione,
            QStringLiteral("UPDATE MovPnCassaDetApp SET ImponibileVar = 0, ImpostaVar = 0 WHERE ") + doc);
    }
    // A recompute carries the collections only with shares of a year of 0 or less: all or none.
    const QString anniNulli = QStringLiteral(" AND AnnoPer <= ") + LitSql(int16_t(0), tiposql::Intero);
    Copia(ctx, "MovPnCassaIncassi",
        run.mbRicalcolo ? doc
                + QStringLiteral(" AND EXISTS (SELECT Identif FROM MovPnCassaIncDet WHERE Identif = %1%2)")
                      .arg(id, anniNulli)
                        : doc);
    // Shares are filtered one by one, unlike the collections: for a document with shares of years
    // 0 and 2023, all its collections come but only the share of year 0.
    Copia(ctx, "MovPnCassaIncDet", run.mbRicalcolo ? doc + anniNulli : doc);
}

int32_t CopiaDocCassaApp(ContestoIvaCassa &run, GestRecDat &pgRecDat, QString &psRecDat,
    const ChiaveDocCassa &doc, int16_t &piNotaVar)
{
    const Contesto &ctx = run.ctx;
    int32_t identif = -1;
    {
        Lettura l = ctx.Db().Leggi(ctx.gsConnessione,
            QStringLiteral("SELECT Identif FROM MovPnCassaTes WHERE ") + CondizioneDocCassa(doc), {}, false);
        if (l.next())
            identif = ggUtil().CLungo(l.value(0));
    }
    if (identif == -1)
        return -1;
    CopiaDocCassaInApp(run, identif);
    // Looked up once more, never copied again: a copy that is not found gives -1.
    return CercaDocCassa(run, pgRecDat, psRecDat, doc, piNotaVar, true);
}

void AzzeraTabelleSimulazione(const Contesto &ctx)
{
    Transazione t(ctx.Db(), ctx.gsConnessione);
    for (const char *tabella : kTabelleGemelle)
        ctx.Db().Scrivi(ctx.gsConnessione, QStringLiteral("DELETE FROM %1App").arg(QLatin1String(tabella)));
    ctx.Db().Scrivi(ctx.gsConnessione,
        QStringLiteral("UPDATE MovPnTes SET StatoIva = NULL WHERE StatoIva = ")
            + LitSql(QStringLiteral("T"), tiposql::Testo));
    // Reached only when the tables and the marks have both been dealt with, so neither is
    // confirmed without the other.
    t.conferma();
}

int32_t CopiaDocCassaMotore::CopiaDocCassaApp(ContestoIvaCassa &run, GestRecDat &pgRecDat, QString &psRecDat,
    const ChiaveDocCassa &doc, int16_t &piNotaVar)
{
    // The qualifier picks the free function; the bare name would find this method, which would
    // call itself without end.
    return pn::CopiaDocCassaApp(run, pgRecDat, psRecDat, doc, piNotaVar);
}

} // namespace pn
