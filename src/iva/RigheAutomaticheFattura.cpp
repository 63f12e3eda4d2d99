/*
 * Adds lines without a VAT code to an entry's working lines and takes them out again. The caller
 * keeps the number that ScriviRigaAutomatica returns together with the account it passed, and
 * later hands that list to TogliRigheAutomatiche, which matches rows on both. ScriviRiferimenti
 * only fills fields, so it must run between NuovoRec and AggiornaRec of an open recordset. No
 * transaction is opened here: the caller decides what is undone together.
 */
#include "iva/RigheAutomaticheFattura.h"

#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/Utilita.h"
#include "store/OperazioniRigheApp.h"

namespace pn {

// The kind is not looked at: an account of kind "1" with group and ledger but no third part is
// still incomplete.
bool ContoRiga::completo() const
{
    const Utilita &u = ggUtil();
    return !u.Vuoto(gruppo) && !u.Vuoto(mastro) && !u.Vuoto(conto);
}

namespace {

void scriviData(GestRecDat &rd, const QString &chiave, const QString &campo, const QString &testo)
{
    // An empty date writes nothing, so the field keeps what NuovoRec gave it and CData never
    // receives an empty text.
    if (!ggUtil().Vuoto(testo))
        rd.ScriviCampo(chiave, campo, ggUtil().CData(testo));
}

} // namespace

void ScriviRiferimenti(GestRecDat &rd, const QString &chiave, const RiferimentiFattura &rif)
{
    rd.ScriviCampo(chiave, QStringLiteral("PreProt"), rif.osPreProt);
    rd.ScriviCampo(chiave, QStringLiteral("NumProt"), ggUtil().CLungo(rif.osNumProt));
    scriviData(rd, chiave, QStringLiteral("DataProt"), rif.osDataProt);
    rd.ScriviCampo(chiave, QStringLiteral("PreDoc"), rif.osPreDoc);
    rd.ScriviCampo(chiave, QStringLiteral("NumDoc"), rif.osNumDoc);
    scriviData(rd, chiave, QStringLiteral("DataDoc"), rif.osDataDoc);
}

int32_t ScriviRigaAutomatica(const Contesto &ctx, const MovimentoIva &mov, const RiferimentiFattura &rif,
    const ContoRiga &conto, const QString &segno, Valuta importoMon, Valuta importo)
{
    const Utilita &u = ggUtil();
    const int32_t rig = LeggiUltRigReg(ctx, mov.anno, mov.numReg, mov.osFilePNDetApp, true, false);
    GestRecDat rd;
    // The condition 1 = 0 loads no existing line: the recordset serves only to add one.
    const QString k = rd.ApriRecDat(ctx.Db(), ctx.gsConnessione, {},
        QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(mov.osFilePNDetApp), false, tiporecdat::Dynaset,
        8);
    rd.NuovoRec(k);
    rd.ScriviCampo(k, QStringLiteral("Anno"), mov.anno);
    rd.ScriviCampo(k, QStringLiteral("NumReg"), mov.numReg);
    rd.ScriviCampo(k, QStringLiteral("RigReg"), rig);
    rd.ScriviCampo(k, QStringLiteral("RigLiv"), rig);
    ScriviRiferimenti(rd, k, rif);
    rd.ScriviCampo(k, QStringLiteral("TipoPartita"), conto.tipo);
    rd.ScriviCampo(k, QStringLiteral("GruppoPartita"), conto.gruppo);
    rd.ScriviCampo(k, QStringLiteral("MastroPartita"), conto.mastro);
    rd.ScriviCampo(k, QStringLiteral("ContoPartita"), conto.conto);
    rd.ScriviCampo(k, QStringLiteral("DareAvere"), segno);
    rd.ScriviCampo(k, QStringLiteral("ImportoMon"), QVariant::fromValue(importoMon));
    rd.ScriviCampo(k, QStringLiteral("Importo"), QVariant::fromValue(importo));
    // the entry's rate whole: a rate has more decimals than an amount
    rd.ScriviCampo(k, QStringLiteral("Cambio"), u.CDoppio(mov.osCambio));
    rd.AggiornaRec(k);
    rd.ChiudiRecDat(k);
    return rig;
}

void TogliRigheAutomatiche(const Contesto &ctx, const MovimentoIva &mov, RigheAutomatiche &righe)
{
    const Utilita &u = ggUtil();
    // ScriviRigaAutomatica never sets Iva, hence the test for NULL. A line that no longer matches
    // is simply not deleted, and this raises no error.
    for (const RigaAutomatica &r : righe)
        ctx.Db().Scrivi(ctx.gsConnessione,
            QStringLiteral("DELETE FROM %1 WHERE Anno = %2 AND NumReg = %3 AND RigReg = %4 AND Iva IS NULL "
                           "AND GruppoPartita = %5 AND MastroPartita = %6 AND ContoPartita = %7")
                .arg(mov.osFilePNDetApp, u.FormatSql(mov.anno, tiposql::Intero),
                    u.FormatSql(mov.numReg, tiposql::Lungo), u.FormatSql(r.rigReg, tiposql::Lungo),
                    u.FormatSql(r.conto.gruppo, tiposql::Testo), u.FormatSql(r.conto.mastro, tiposql::Testo),
                    u.FormatSql(r.conto.conto, tiposql::Testo)));
    // The list is emptied even for lines that stayed in the table, and a rollback does not refill
    // it. A caller that may roll back should pass a copy.
    righe.clear();
}

} // namespace pn
