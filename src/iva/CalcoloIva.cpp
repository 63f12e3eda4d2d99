/*
 * Computes the VAT amounts of one invoice line in the entry's currency and in the management
 * currency. CalcImposta drives the chain from taxable amount to tax to non-deductible share, and
 * CalcValCambio carries the results over to the management currency. The line routines keep no
 * state: they rewrite the CampiRigaIva they are given, so a later step works on the rounded result
 * of an earlier one. calcImponIndetr and ImpVentil stand apart, as they read the tables
 * themselves.
 */
#include "iva/CalcoloIva.h"

#include "platform/util/UgualeTesto.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/TestiSql.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "regole/ArrotondamentoIva.h"
#include "regole/ConversioneValuta.h"

namespace pn {

namespace {

bool portaImposta(const QString &tipoIva)
{
    return tipoIva == QLatin1String("0") || tipoIva == QLatin1String("1");
}

// The amount as a field shows it with that many decimals.
Valuta mostrato(Valuta v, int decimali)
{
    // Arrotonda takes the decimals as a negative number: 2 decimals are passed as -2.
    return ggUtil().Arrotonda(v, u"A", 1, -decimali);
}

Valuta oZero(const std::optional<Valuta> &v)
{
    return v.value_or(Valuta());
}

// A read-only selection that is closed however the routine leaves, an error included.
class Lettura
{
public:
    Lettura(const Contesto &ctx, const QString &sql)
        : chiave_(rs_.ApriRecDat(ctx.Db(), ctx.gsConnessione, QString(), sql, false, tiporecdat::Snapshot))
    { }
    ~Lettura() { rs_.ChiudiRecDat(chiave_); }
    Lettura(const Lettura &) = delete;
    Lettura &operator=(const Lettura &) = delete;

    bool vuota() const { return rs_.RecDatVuoto(chiave_); }
    QVariant campo(const char *nome) const { return rs_.LeggiCampo(chiave_, QLatin1String(nome)); }

private:
    // Must stay declared before chiave_: members are built in this order, and the key comes from a
    // call on rs_.
    GestRecDat rs_;
    QString chiave_;
};

} // namespace

QString MonetaEstera(const Contesto &ctx, const QString &moneta)
{
    return moneta.compare(ctx.gsMonetaDitta, Qt::CaseInsensitive) == 0 ? QStringLiteral("N")
                                                                       : QStringLiteral("S");
}

// The flag msMonEstera alone decides on conversion; osMoneta is not compared here, so the caller
// must have set the flag beforehand. Without ovNumDecMon the amount is returned with no rounding
// for display.
Valuta CalcValCambio(
    const Contesto &ctx, const MovimentoIva &mov, Valuta pvValore, std::optional<int16_t> ovNumDecMon)
{
    Valuta v = pvValore;
    if (UgualeTesto(mov.msMonEstera, "S")) {
        ImportiConvertiti importi;
        v = ConvertiValuta(ctx, pvValore, QVariant(mov.osCambio), mov.osMonOper, mov.osMoneta, importi);
    }
    return ovNumDecMon ? mostrato(v, *ovNumDecMon) : v;
}

void CalcIndetrMon(
    const Contesto &ctx, const MovimentoIva &mov, const CodiceIvaRiga &codice, CampiRigaIva &riga)
{
    if (codice.msTipoIva != QLatin1String("1")) {
        riga.ImpostaIndetrMon = Valuta();
        return;
    }
    riga.ImpostaIndetrMon
        = mostrato(CalcIndetraibile(ctx, oZero(riga.ImpostaMon), codice.mdPercNonDetr, mov.oiNumDecMon),
            mov.oiNumDecMon);
}

// Converts the share already rounded in the entry's currency instead of applying the percentage to
// the converted tax, so CalcIndetrMon must run first when the tax has changed.
void CalcIndetr(const Contesto &ctx, const MovimentoIva &mov, const CodiceIvaRiga &codice, CampiRigaIva &riga)
{
    if (codice.msTipoIva != QLatin1String("1")) {
        riga.ImpostaIndetr = Valuta();
        return;
    }
    riga.ImpostaIndetr = CalcValCambio(ctx, mov, oZero(riga.ImpostaIndetrMon), ctx.monDitta.numDec);
}

void CalcImpMonCor(const Contesto &ctx, const MovimentoIva &mov, CampiRigaIva &riga)
{
    riga.Importo = CalcValCambio(ctx, mov, riga.ImportoMon, ctx.monDitta.numDec);
}

void CalcImpostaMonCor(const Contesto &ctx, const MovimentoIva &mov, CampiRigaIva &riga)
{
    riga.Imposta = CalcValCambio(ctx, mov, oZero(riga.ImpostaMon), ctx.monDitta.numDec);
}

void CalcImposta(const Contesto &ctx, const MovimentoIva &mov, const CodiceIvaRiga &codice,
    CampiRigaIva &riga, bool pbMoneta)
{
    // A missing code leaves the tax fields blank, whereas a code without tax writes zeros. This
    // test therefore comes before portaImposta, which is false for both.
    if (codice.msTipoIva.trimmed().isEmpty()) {
        riga.ImpostaMon.reset();
        riga.Imposta.reset();
        riga.ImpostaIndetrMon.reset();
        riga.ImpostaIndetr.reset();
        return;
    }
    if (!portaImposta(codice.msTipoIva)) {
        if (pbMoneta) {
            riga.ImpostaMon = Valuta();
            riga.ImpostaIndetrMon = Valuta();
        }
        riga.Imposta = Valuta();
        riga.ImpostaIndetr = Valuta();
        return;
    }
    const int16_t dec = mov.oiNumDecMon;
    if (pbMoneta) {
        if (!UgualeTesto(codice.msScorporo, "S")) {
            riga.ImpostaMon = mostrato(ImpostaDaAliquota(ctx, riga.ImportoMon, codice.mdAliquota, dec), dec);
        } else {
            // On entry the amount must be gross, since the net one overwrites it below; a second
            // call with pbMoneta would split the net again. At 22 percent, 122.00 becomes 100.00
            // plus 22.00 tax.
            const Valuta lordo = riga.ImportoMon;
            const Valuta imponibile = ScorporaImponibile(ctx, lordo, codice.mdAliquota, dec);
            // The tax is the difference, which can miss the rate by a cent. With rounding to the
            // nearest cent, 100.01 at 22 percent splits into 81.98 and 18.03, but 22 percent of
            // 81.98 is 18.04, so the line becomes forced.
            riga.ImpostaMon = mostrato(lordo - imponibile, dec);
            riga.ImportoMon = mostrato(imponibile, dec);
            // A split whose tax is not the rate's stands only as a forced tax; the flag is never
            // cleared here.
            if (ConfrontaImporti(
                    *riga.ImpostaMon, ImpostaDaAliquota(ctx, imponibile, codice.mdAliquota, dec), -8)
                != 0)
                riga.Forzatura = QStringLiteral("S");
        }
        // The share reads the tax just computed, and the taxable amount is converted only after a
        // split has made it net.
        CalcIndetrMon(ctx, mov, codice, riga);
        CalcImpMonCor(ctx, mov, riga);
    }
    // Without pbMoneta only these two steps run, so Importo and the entry-currency fields stay as
    // they are.
    CalcImpostaMonCor(ctx, mov, riga);
    CalcIndetr(ctx, mov, codice, riga);
}

void calcImponIndetr(const Contesto &ctx, const MovimentoIva &mov, const QString &psIva, Valuta puImponibile,
    Valuta &puImponibileNDMon, Valuta &puImponibileND)
{
    const Lettura codice(
        ctx, QStringLiteral("SELECT PercNonDetr FROM TabIva WHERE Iva = ") + SqlTesto(psIva));
    if (codice.vuota()) {
        puImponibileNDMon = Valuta();
        puImponibileND = Valuta();
        return;
    }
    puImponibileNDMon
        = CalcArrotIndetr(ctx, puImponibile, ggUtil().CDoppio(codice.campo("PercNonDetr")), mov.oiNumDecMon);
    // No decimals are passed, so this amount is not rounded to those of the management currency.
    puImponibileND = CalcValCambio(ctx, mov, puImponibileNDMon);
}

Valuta ImpVentil(const Contesto &ctx, SinkMessaggi &msg, const MovimentoIva &mov, const QString &psGruppo,
    const QString &psMastro, const QString &psConto, Valuta puImporto, Valuta puImposta, const QString &psIva)
{
    // Stays 0 until the last step assigns the sum, so an early exit or a raised error returns 0.
    // An amount of 100.00 with tax 22.00 gives 122.00.
    Valuta risultato;
    if (!UgualeTesto(mov.osTipoReg, "A"))
        return risultato;
    try {
        // Each read closes its own selection, the VAT code's too, whatever happens after it.
        const Lettura conto(ctx,
            QStringLiteral("SELECT Ventilazione FROM PianoConti WHERE Gruppo = ") + SqlTesto(psGruppo)
                + QStringLiteral(" AND Mastro = ") + SqlTesto(psMastro) + QStringLiteral(" AND Conto = ")
                + SqlTesto(psConto));
        if (!conto.vuota() && UgualeTesto(conto.campo("Ventilazione").toString(), "S")) {
            const Lettura codice(
                ctx, QStringLiteral("SELECT TipoIva FROM TabIva WHERE Iva = ") + SqlTesto(psIva));
            if (!codice.vuota()) {
                const QString tipo = codice.campo("TipoIva").toString();
                // These kinds are excluded one by one, so any other value, an empty one too, gets
                // the sum.
                if (tipo != QLatin1String("2") && tipo != QLatin1String("3") && tipo != QLatin1String("4")
                    && tipo != QLatin1String("5"))
                    risultato = puImporto + puImposta;
            }
        }
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
    }
    return risultato;
}

} // namespace pn
