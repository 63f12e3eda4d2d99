#include "store/LettureContab.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "store/FiltriSql.h"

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

bool VerifDocDoppio(const QString &psPreDoc, const QString &psNumDoc, const QString &psDataDoc,
    const QString &psGruppo, const QString &psMastro, const QString &psConto)
{
    return VerifDocDoppio(gContesto(), psPreDoc, psNumDoc, psDataDoc, psGruppo, psMastro, psConto);
}

} // namespace pn
