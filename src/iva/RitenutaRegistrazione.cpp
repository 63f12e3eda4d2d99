#include "iva/RitenutaRegistrazione.h"

#include "iva/RegistrazioneAutomatica.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/CodiciConto.h"
#include "platform/util/Utilita.h"
#include "store/ComLock.h"
#include "store/FiltriSql.h"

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

TestataAutomatica testata(const RegistrazioneRitenuta &r)
{
    TestataAutomatica t;
    t.anno = r.fattura.mov.anno;
    t.dataReg = ggUtil().CData(r.osDataReg);
    t.causale = r.osCausRit;
    t.osInValuta = r.osInValuta;
    t.rif = r.fattura.rif;
    t.osMoneta = r.fattura.mov.osMoneta;
    t.osCambio = r.fattura.mov.osCambio;
    return t;
}

ArchivioAutomatica archivio(const RegistrazioneRitenuta &r)
{
    return { r.osTipoGestMovPN, r.osTipoArcPn, r.osFilePNTest, r.fattura.mov.osFilePNDetApp,
        r.osFilePNIvaApp };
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
    TestataAutomatica t = testata(r);
    t.anno = piAnno;
    ScriviRigaAutomaticaReg(ctx, pgRecDat, psRecDet, t, plNumReg, piTipoRec, puImportoMon, puImporto, conto,
        contoCo, psIvaPerCassa);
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
        const ImportiRitenuta importi = ImportoRitenuta(ctx, r.fattura, base);
        int32_t numero = 0;
        const EsitoAutomatica esito = RegistraAutomatica(
            ctx, msg, archivio(r), r.fattura.mov.anno,
            [&](ComLock &lock) {
                const int32_t n = ScriviTestataAutomatica(ctx, lock, r.osFilePNTest, testata(r));
                scriviRighe(ctx, r, n, *ritenuta, importi);
                return n;
            },
            true, false, numero);
        if (esito == EsitoAutomatica::BloccoRifiutato)
            MostraMessaggio(msg, QString::fromUtf8(testiritenuta::BloccoNonRiuscito));
        // A failed posting leaves the registration committed with its lock, as any interrupted
        // posting; the operator was told and the closing stops.
        return esito == EsitoAutomatica::Contabilizzata;
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
        return false;
    }
}

} // namespace pn
