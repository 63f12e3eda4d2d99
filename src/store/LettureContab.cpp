#include "store/LettureContab.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/db/Dialetto.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "store/Archivi.h"
#include "store/FiltriSql.h"

#include <QStringList>

namespace pn {

bool LeggiBeneServizio(const Contesto &ctx, SinkMessaggi &msg, const QString &psGruppo,
    const QString &psMastro, const QString &psConto)
{
    bool risultato = false;
    try {
        const Utilita &u = ggUtil();
        GestRecDat g;
        const QString rec = g.ApriRecDat(ctx.Db(), ctx.gsConnessione, {},
            QStringLiteral("Select BeneServizio from Pianoconti") + QStringLiteral(" Where Gruppo = ")
                + u.FormatSql(psGruppo, tiposql::Testo) + QStringLiteral(" And Mastro = ")
                + u.FormatSql(psMastro, tiposql::Testo) + QStringLiteral(" And Conto = ")
                + u.FormatSql(psConto, tiposql::Testo),
            false, tiporecdat::Snapshot);
        if (!g.RecDatVuoto(rec))
            risultato = g.LeggiCampo(rec, QStringLiteral("BeneServizio"))
                            .toString()
                            .compare(QStringLiteral("C"), Qt::CaseInsensitive)
                == 0;
        g.ChiudiRecDat(rec);
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
        return false;
    }
    return risultato;
}

void AggNumRegScad(const Contesto &ctx, int16_t piAnnoReg, const QString &psPreProt, int32_t plNumProt,
    const QVariant &pvDataProt, int32_t plNumReg, const ScadenzeProprie &proprie)
{
    const Utilita &u = ggUtil();
    // Without a protocol every unnumbered due date of the year would match.
    if (plNumProt <= 0 || u.Vuoto(proprie.tipo) || u.Vuoto(proprie.gruppo) || u.Vuoto(proprie.mastro)
        || u.Vuoto(proprie.conto))
        return;
    const Dialetto &d = ctx.Db().dialetto(ctx.gsConnessione);
    const QString testo = d.Segnaposto(TipoCampo::Testo, true);
    const QString intero = d.Segnaposto(TipoCampo::Intero32, true);
    QStringList dove;
    QVariantList valori { plNumReg };
    const auto condizione = [&](const QString &sql, const QVariantList &legati) {
        dove << sql;
        valori << legati;
    };
    condizione(QStringLiteral("AnnoReg = ") + d.Segnaposto(TipoCampo::Intero16, true), { piAnnoReg });
    if (u.Vuoto(psPreProt))
        condizione(QStringLiteral("(PreProt IS NULL OR PreProt = '')"), {});
    else
        condizione(QStringLiteral("PreProt = ") + testo, { psPreProt });
    condizione(QStringLiteral("NumProt = ") + intero, { plNumProt });
    // The due dates store an empty protocol date as Null; the hand entry wrote the empty date.
    const QDate data = u.CData(pvDataProt, true);
    const QString segnoData = d.Segnaposto(TipoCampo::Data, true);
    condizione(data == DataVuota ? QStringLiteral("(DataProt IS NULL OR DataProt = %1)").arg(segnoData)
                                 : QStringLiteral("DataProt = ") + segnoData,
        { data });
    condizione(
        QStringLiteral("Tipo = %1 AND GruppoScad = %1 AND MastroScad = %1 AND ContoScad = %1").arg(testo),
        { proprie.tipo, proprie.gruppo, proprie.mastro, proprie.conto });
    condizione(proprie.insoluto ? QStringLiteral("Insoluto = %1").arg(testo)
                                : QStringLiteral("(Insoluto IS NULL OR Insoluto <> %1)").arg(testo),
        { QStringLiteral("S") });
    // A due date that names another registration of any archive (the staging archive's by the
    // negated number) stays that registration's. One that already names this registration (the
    // entry's own, just written) is left as it is: rewriting it would change nothing.
    QStringList diNessuno;
    for (const DescrittoreArchivio &a : Archivi())
        diNessuno << QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 WHERE %1.Anno = Scadenze.AnnoReg AND "
                                    "%1.NumReg = %2Scadenze.NumReg)")
                         .arg(NomeTabellaCatalogo(a.testata),
                             UgualeTesto(a.tipoArchivio, "A") ? QStringLiteral("-") : QString());
    condizione(QStringLiteral("(NumReg IS NULL OR NumReg = 0 OR (NumReg <> %1 AND %2))")
                   .arg(intero, diNessuno.join(QStringLiteral(" AND "))),
        { plNumReg });
    ctx.Db().ScriviLegato(ctx.gsConnessione,
        QStringLiteral("UPDATE Scadenze SET NumReg = %1 WHERE %2")
            .arg(d.Segnaposto(TipoCampo::Intero32), dove.join(QStringLiteral(" AND "))),
        valori);
}

bool VerifDocDoppio(const Contesto &ctx, const QString &psPreDoc, const QString &psNumDoc,
    const QString &psDataDoc, const QString &psGruppo, const QString &psMastro, const QString &psConto)
{
    const Utilita &u = ggUtil();
    GestRecDat g;
    const QString rec = g.ApriRecDat(ctx.Db(), ctx.gsConnessione, {},
        QStringLiteral("Select * from MovPnDett") + QStringLiteral(" Where ")
            + TestoUgualeOVuoto(QStringLiteral("PreDoc"), psPreDoc) + QStringLiteral(" And NumDoc = ")
            + u.FormatSql(psNumDoc, tiposql::Testo) + QStringLiteral(" And dataDoc = ")
            + u.FormatSql(u.CData(psDataDoc, true), tiposql::Data) + QStringLiteral(" And GruppoPartita = ")
            + u.FormatSql(psGruppo, tiposql::Testo) + QStringLiteral(" And MastroPartita = ")
            + u.FormatSql(psMastro, tiposql::Testo) + QStringLiteral(" And ContoPartita = ")
            + u.FormatSql(psConto, tiposql::Testo) + QStringLiteral(" And MovPnDett.RigReg = 1"),
        false, tiporecdat::Dynaset);
    const bool trovato = !g.RecDatVuoto(rec);
    g.ChiudiRecDat(rec);
    return trovato;
}

bool LeggiBeneServizio(const QString &psGruppo, const QString &psMastro, const QString &psConto)
{
    return LeggiBeneServizio(gContesto(), MessaggiProgramma(), psGruppo, psMastro, psConto);
}

void AggNumRegScad(int16_t piAnnoReg, const QString &psPreProt, int32_t plNumProt, const QVariant &pvDataProt,
    int32_t plNumReg, const ScadenzeProprie &proprie)
{
    AggNumRegScad(gContesto(), piAnnoReg, psPreProt, plNumProt, pvDataProt, plNumReg, proprie);
}

bool VerifDocDoppio(const QString &psPreDoc, const QString &psNumDoc, const QString &psDataDoc,
    const QString &psGruppo, const QString &psMastro, const QString &psConto)
{
    return VerifDocDoppio(gContesto(), psPreDoc, psNumDoc, psDataDoc, psGruppo, psMastro, psConto);
}

} // namespace pn
