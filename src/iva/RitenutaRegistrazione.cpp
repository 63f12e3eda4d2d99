/*
 * Records the withholding tax of an invoice as a registration of its own, with two lines of equal
 * amount on opposite sides. daScrivere settles the account and the amounts for both entry points:
 * ControllaRitAccMov asks it before anything is saved, CreaRitAccMov asks again when writing. The
 * write goes through RegistraAutomatica, which receives one callback for the header and one for
 * the lines. ControllaRitAccMov turns errors into a message, while CreaRitAccMov lets them through
 * so that the caller can undo its whole unit of work.
 */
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
    // An empty causal code counts as one that does not exist.
    if (u.Vuoto(r.osCausRit) || !l.next())
        return std::nullopt;
    // Sales read columns 0 to 2, the Part fields; other registers read columns 3 to 5, the CoPart
    // fields.
    const int primo = vendite(r) ? 0 : 3;
    ContoRiga conto { QStringLiteral("1"), l.value(primo).toString(), l.value(primo + 1).toString(),
        l.value(primo + 2).toString() };
    // The account is replaced whole, never completed part by part: a causal with group and ledger
    // but no third part takes all three from the company. The result may still be incomplete,
    // which daScrivere checks.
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

// The values are matched by position and are all strings, so a swapped pair would go unnoticed by
// the compiler.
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
    // For a withholding of 200 on a sale, the withholding account is debited 200 and the customer
    // credited 200; otherwise the supplier is debited and the withholding account credited. Only
    // the customer or supplier line carries osIvaPerCassa, the other gets "N".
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

// The line repeats the header data of testata(), but its year is the one passed in. `conto` is the
// account moved, `contoCo` its counterpart on the other line.
void CreaRitAccMovDett(const Contesto &ctx, const RegistrazioneRitenuta &r, GestRecDat &pgRecDat,
    const QString &psRecDet, int16_t piAnno, int32_t plNumReg, int16_t piTipoRec, Valuta puImportoMon,
    Valuta puImporto, const ContoRiga &conto, const ContoRiga &contoCo, const QString &psIvaPerCassa)
{
    TestataAutomatica t = testata(r);
    t.anno = piAnno;
    ScriviRigaAutomaticaReg(ctx, pgRecDat, psRecDet, t, plNumReg, piTipoRec, puImportoMon, puImporto, conto,
        contoCo, psIvaPerCassa);
}

namespace {

// What the registration will hold, or the reason it cannot be written (told to the operator).
struct RitenutaDaScrivere
{
    // Read together with conto: true without an account means nothing to withhold, true with one
    // means ready to write, false means refused with a message already shown.
    bool possibile = true;
    std::optional<ContoRiga> conto; // nothing when there is nothing to withhold
    ImportiRitenuta importi;
};

RitenutaDaScrivere daScrivere(const Contesto &ctx, SinkMessaggi &msg, const RegistrazioneRitenuta &r)
{
    RitenutaDaScrivere d;
    const Valuta base = ImponRitAcc(ctx, r.fattura);
    if (base == Valuta())
        return d;
    d.conto = contoRitenuta(ctx, r);
    // Refusal is assumed from here on, and only the amount check below can lift it.
    d.possibile = false;
    if (!d.conto)
        MostraMessaggio(msg, QString::fromUtf8(testiritenuta::CausaleNonValida));
    else if (!d.conto->completo())
        MostraMessaggio(msg, QString::fromUtf8(testiritenuta::MancaConto));
    else {
        d.importi = ImportoRitenuta(ctx, r.fattura, base);
        // Both amounts must be above zero. A negative base fails, and so does one that rounds
        // away: 0.02 at 20 % is 0.004, which becomes 0.00 with two decimals.
        d.possibile = d.importi.mon > Valuta() && d.importi.gest > Valuta();
        if (!d.possibile)
            MostraMessaggio(msg, QString::fromUtf8(testiritenuta::ImportoNonPositivo));
    }
    return d;
}

} // namespace

bool ControllaRitAccMov(const Contesto &ctx, SinkMessaggi &msg, const RegistrazioneRitenuta &r)
{
    try {
        return daScrivere(ctx, msg, r).possibile;
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
        return false;
    }
}

bool CreaRitAccMov(const Contesto &ctx, SinkMessaggi &msg, const RegistrazioneRitenuta &r)
{
    // Computed afresh, not carried over from ControllaRitAccMov, so the registration follows the
    // lines as they stand now.
    const RitenutaDaScrivere d = daScrivere(ctx, msg, r);
    if (!d.possibile)
        return false;
    // Nothing to withhold counts as success, and no lock is requested or header written.
    if (!d.conto)
        return true;
    int32_t numero = 0;
    const EsitoAutomatica esito = RegistraAutomatica(
        ctx, msg, archivio(r), r.fattura.mov.anno,
        [&](ComLock &lock) { return ScriviTestataAutomatica(ctx, lock, r.osFilePNTest, testata(r)); },
        [&](int32_t n) { scriviRighe(ctx, r, n, *d.conto, d.importi); }, true, false, numero);
    if (esito == EsitoAutomatica::BloccoRifiutato)
        MostraMessaggio(msg, QString::fromUtf8(testiritenuta::BloccoNonRiuscito));
    // Only a posted registration counts as success. Any other outcome returns false, which tells
    // the caller to take back the invoice's posting as well.
    return esito == EsitoAutomatica::Contabilizzata;
}

} // namespace pn
