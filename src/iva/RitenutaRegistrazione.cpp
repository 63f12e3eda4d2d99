#include "iva/RitenutaRegistrazione.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/Transazioni.h"
#include "platform/util/CodiciConto.h"
#include "platform/util/Utilita.h"
#include "store/ComLock.h"
#include "store/CopieLavoro.h"
#include "store/FiltriSql.h"
#include "store/UpdateNoKeyDoppia.h"

#include <optional>

namespace pn {

namespace {

bool vendite(const RegistrazioneRitenuta &r)
{
    return r.fattura.mov.osTipoReg.compare(QLatin1String("V"), Qt::CaseInsensitive) == 0;
}

QString dataUgualeOVuota(const QString &colonna, const QString &testo)
{
    const Utilita &u = ggUtil();
    if (u.Vuoto(testo))
        return colonna + QStringLiteral(" IS NULL");
    return colonna + QStringLiteral(" = ") + u.FormatSql(u.CData(testo), tiposql::Data);
}

// The registration an earlier attempt to close the same editor made: same year, causal and
// references.
bool giaRegistrata(const Contesto &ctx, const RegistrazioneRitenuta &r)
{
    const Utilita &u = ggUtil();
    const RiferimentiFattura &rif = r.fattura.rif;
    const int32_t numProt = u.CLungo(rif.osNumProt);
    QString numero = QStringLiteral("NumProt = ") + u.FormatSql(numProt, tiposql::Lungo);
    if (numProt == 0)
        numero = QStringLiteral("(%1 OR NumProt IS NULL)").arg(numero);
    const QString sql
        = QStringLiteral("SELECT NumReg FROM %1 WHERE Anno = %2 AND Causale = %3 AND %4 AND %5 AND "
                         "%6 AND %7 AND %8 AND %9")
              .arg(r.osFilePNTest, u.FormatSql(r.fattura.mov.anno, tiposql::Intero),
                  u.FormatSql(r.osCausRit, tiposql::Testo),
                  TestoUgualeOVuoto(QStringLiteral("PreProt"), rif.osPreProt), numero,
                  dataUgualeOVuota(QStringLiteral("DataProt"), rif.osDataProt),
                  TestoUgualeOVuoto(QStringLiteral("PreDoc"), rif.osPreDoc),
                  TestoUgualeOVuoto(QStringLiteral("NumDoc"), rif.osNumDoc),
                  dataUgualeOVuota(QStringLiteral("DataDoc"), rif.osDataDoc));
    return ctx.Db().Interroga(ctx.gsConnessione, sql).next();
}

// The withholding account of the causal for the invoice's register; the company's when any of
// its parts is empty. Nothing when the causal does not exist.
std::optional<ContoRiga> contoRitenuta(const Contesto &ctx, const RegistrazioneRitenuta &r)
{
    const Utilita &u = ggUtil();
    Lettura l = ctx.Db().Leggi(ctx.gsConnessione,
        QStringLiteral(
            "SELECT PartGruppo, PartMastro, PartConto, CoPartGruppo, CoPartMastro, CoPartConto FROM "
            "Causali WHERE Causale = ?"),
        { r.osCausRit });
    if (u.Vuoto(r.osCausRit) || !l.next())
        return std::nullopt;
    const int primo = vendite(r) ? 0 : 3;
    ContoRiga conto { QStringLiteral("1"), l.value(primo).toString(), l.value(primo + 1).toString(),
        l.value(primo + 2).toString() };
    if (!conto.completo())
        conto = ContoRitenutaDitta(ctx, r.fattura.mov.osTipoReg);
    return conto;
}

int32_t scriviTestata(const Contesto &ctx, const RegistrazioneRitenuta &r, ComLock &lock)
{
    const Utilita &u = ggUtil();
    const MovimentoIva &mov = r.fattura.mov;
    const RiferimentiFattura &rif = r.fattura.rif;
    int32_t numero = lock.UltimoNumero(mov.anno, r.osFilePNTest, QStringLiteral("NumReg"), false);
    GestRecDat rd;
    const QString k = rd.ApriRecDat(ctx.Db(), ctx.gsConnessione, {},
        QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(r.osFilePNTest), false, tiporecdat::Dynaset, 8);
    rd.NuovoRec(k);
    rd.ScriviCampo(k, QStringLiteral("Anno"), mov.anno);
    rd.ScriviCampo(k, QStringLiteral("NumReg"), numero);
    rd.ScriviCampo(k, QStringLiteral("DataReg"), u.CData(r.osDataReg));
    rd.ScriviCampo(k, QStringLiteral("Causale"), r.osCausRit);
    rd.ScriviCampo(k, QStringLiteral("InValuta"), r.osInValuta);
    ScriviRiferimenti(rd, k, rif);
    rd.ScriviCampo(k, QStringLiteral("Moneta"), mov.osMoneta);
    rd.ScriviCampo(k, QStringLiteral("Cambio"), QVariant::fromValue(u.CValuta(mov.osCambio)));
    UpdateNoKeyDoppia(rd, k, QStringLiteral("NumReg"), numero);
    rd.ChiudiRecDat(k);
    return numero;
}

void scriviRighe(const Contesto &ctx, const RegistrazioneRitenuta &r, int32_t numero,
    const ContoRiga &ritenuta, const ImportiRitenuta &importi)
{
    ContoRiga cliFor { QString::number(r.oiTipoConto), {}, {}, {} };
    DividiConto(r.osClieForn, cliFor.gruppo, cliFor.mastro, cliFor.conto);
    GestRecDat rd;
    const QString k = rd.ApriRecDat(ctx.Db(), ctx.gsConnessione, {},
        QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(r.fattura.mov.osFilePNDetApp), false,
        tiporecdat::Dynaset, 8);
    const QString no = QStringLiteral("N");
    const int16_t anno = r.fattura.mov.anno;
    if (vendite(r)) {
        CreaRitAccMovDett(ctx, r, rd, k, anno, numero, 1, importi.mon, importi.gest, ritenuta, cliFor, no);
        CreaRitAccMovDett(
            ctx, r, rd, k, anno, numero, 2, importi.mon, importi.gest, cliFor, ritenuta, r.osIvaPerCassa);
    } else {
        CreaRitAccMovDett(
            ctx, r, rd, k, anno, numero, 1, importi.mon, importi.gest, cliFor, ritenuta, r.osIvaPerCassa);
        CreaRitAccMovDett(ctx, r, rd, k, anno, numero, 2, importi.mon, importi.gest, ritenuta, cliFor, no);
    }
    rd.ChiudiRecDat(k);
}

} // namespace

void CreaRitAccMovDett(const Contesto &ctx, const RegistrazioneRitenuta &r, GestRecDat &pgRecDat,
    const QString &psRecDet, int16_t piAnno, int32_t plNumReg, int16_t piTipoRec, Valuta puImportoMon,
    Valuta puImporto, const ContoRiga &conto, const ContoRiga &contoCo, const QString &psIvaPerCassa)
{
    const Utilita &u = ggUtil();
    const RiferimentiFattura &rif = r.fattura.rif;
    const MovimentoIva &mov = r.fattura.mov;
    const bool valutaNonTenuta = r.osInValuta.compare(QLatin1String("S"), Qt::CaseInsensitive) != 0
        && mov.osMoneta.compare(ctx.gsMonetaDitta, Qt::CaseInsensitive) != 0;
    const QString &k = psRecDet;
    GestRecDat &rd = pgRecDat;
    rd.NuovoRec(k);
    rd.ScriviCampo(k, QStringLiteral("Anno"), piAnno);
    rd.ScriviCampo(k, QStringLiteral("NumReg"), plNumReg);
    rd.ScriviCampo(k, QStringLiteral("RigReg"), piTipoRec);
    rd.ScriviCampo(k, QStringLiteral("RigLiv"), piTipoRec);
    ScriviRiferimenti(rd, k, rif);
    rd.ScriviCampo(k, QStringLiteral("TipoPartita"), conto.tipo);
    rd.ScriviCampo(k, QStringLiteral("GruppoPartita"), conto.gruppo);
    rd.ScriviCampo(k, QStringLiteral("MastroPartita"), conto.mastro);
    rd.ScriviCampo(k, QStringLiteral("ContoPartita"), conto.conto);
    rd.ScriviCampo(k, QStringLiteral("TipoCPartita"), contoCo.tipo);
    rd.ScriviCampo(k, QStringLiteral("GruppoCPartita"), contoCo.gruppo);
    rd.ScriviCampo(k, QStringLiteral("MastroCPartita"), contoCo.mastro);
    rd.ScriviCampo(k, QStringLiteral("ContoCPartita"), contoCo.conto);
    rd.ScriviCampo(
        k, QStringLiteral("DareAvere"), piTipoRec == 1 ? QStringLiteral("D") : QStringLiteral("A"));
    rd.ScriviCampo(
        k, QStringLiteral("ImportoMon"), QVariant::fromValue(valutaNonTenuta ? puImporto : puImportoMon));
    rd.ScriviCampo(k, QStringLiteral("Importo"), QVariant::fromValue(puImporto));
    rd.ScriviCampo(k, QStringLiteral("Cambio"), QVariant::fromValue(u.CValuta(mov.osCambio)));
    rd.ScriviCampo(k, QStringLiteral("IvaPerCassa"), psIvaPerCassa);
    rd.AggiornaRec(k);
}

bool CreaRitAccMov(const Contesto &ctx, SinkMessaggi &msg, const RegistrazioneRitenuta &r)
{
    try {
        const Valuta base = ImponRitAcc(ctx, r.fattura);
        if (base == Valuta() || giaRegistrata(ctx, r))
            return true;
        const std::optional<ContoRiga> ritenuta = contoRitenuta(ctx, r);
        if (!ritenuta) {
            MostraMessaggio(msg, QString::fromUtf8(testiritenuta::CausaleNonValida));
            return true;
        }
        if (!ritenuta->completo()) {
            MostraMessaggio(msg, QString::fromUtf8(testiritenuta::MancaConto));
            return true;
        }
        ComLock lock(ctx, msg);
        QString handle;
        int32_t numero = 0;
        bool bloccata = false;
        {
            Transazione t(ctx.Db(), ctx.gsConnessione);
            numero = scriviTestata(ctx, r, lock);
            scriviRighe(ctx, r, numero, *ritenuta, ImportoRitenuta(ctx, r.fattura, base));
            bloccata = BloccaNuovoMov(lock, r.osTipoGestMovPN, r.fattura.mov.anno, numero, handle);
            if (bloccata)
                t.conferma();
        }
        if (!bloccata) {
            MostraMessaggio(msg, QString::fromUtf8(testiritenuta::BloccoNonRiuscito));
            return false;
        }
        // A failed posting leaves the registration committed with its lock, as any interrupted
        // posting; the operator was told and the closing stops.
        if (AggMovDaApp(ctx, msg, lock, r.fattura.mov.anno, numero, r.osFilePNTest,
                r.fattura.mov.osFilePNDetApp, r.osFilePNIvaApp, true, handle, false, r.osTipoArcPn)
            != 0)
            return false;
        SbloccaMov(lock, handle);
        return true;
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
        return false;
    }
}

} // namespace pn
