/*
 * Warns when a purchase line would push the plafond used beyond the part available. The text is
 * built separately from its display: `TestoSuperamentoPlafond` reads the table and compares,
 * returning no text when there is nothing to say, and `VerPlafond` shows what it gets. Nothing is
 * written to the database.
 */
#include "iva/VerPlafond.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "contesto/ParametriHost.h"
#include "platform/db/DbConn.h"
#include "platform/util/Decimale.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"

namespace pn {

namespace {

// One row of the `Plafond` table; `percContr` is the percentage of the plafond that is not
// available.
struct RigaTabellaPlafond
{
    Valuta plafond;
    double percContr = 0;
    Valuta plafondUtil;
};

std::optional<RigaTabellaPlafond> LeggiPlafond(const Contesto &ctx, const RigaPlafond &r, int16_t periodo)
{
    const Utilita &u = ggUtil();
    Lettura l = ctx.Db().Leggi(ctx.gsConnessione,
        QStringLiteral("SELECT Plafond, PercContr, PlafondUtil FROM Plafond WHERE Anno = ? AND "
                       "DitAttivita = ? AND Periodo = ?"),
        { r.anno, r.osDitAttivita, periodo });
    if (!l.next())
        return std::nullopt;
    return RigaTabellaPlafond { u.CValuta(l.value(0)), u.CDoppio(l.value(1)), u.CValuta(l.value(2)) };
}

// The VAT period of the line: the month of the reference date under monthly settlement, else
// its quarter; nothing when the date chosen is blank.
std::optional<int16_t> Periodo(const Contesto &ctx, const RigaPlafond &r)
{
    // Any setting other than "D", a missing one included, selects the registration date.
    const QString da = LeggiPersonal(ctx, QStringLiteral("PN"), QStringLiteral("PlafPeriodoDa"), QString());
    const QString data = UgualeTesto(da, "D") ? r.dataDoc : r.dataReg;
    const Utilita &u = ggUtil();
    if (u.Vuoto(data))
        return std::nullopt;
    const int mese = u.CData(data, true).month();
    // The integer division groups months by three: May gives (5 - 1) / 3 + 1 = 2, December gives
    // 11 / 3 + 1 = 4.
    return static_cast<int16_t>(UgualeTesto(r.osTipoLiqIva, "M") ? mese : (mese - 1) / 3 + 1);
}

QString Importo(const Contesto &ctx, Valuta v)
{
    const Utilita &u = ggUtil();
    const QString &formato = ctx.monDitta.formImp2;
    return formato.isEmpty() ? u.FormatoNumero(QVariant::fromValue(v), ctx.monDitta.numDec)
                             : u.Formatta(QVariant::fromValue(v), formato);
}

} // namespace

std::optional<QString> TestoSuperamentoPlafond(const Contesto &ctx, const RigaPlafond &r)
{
    if (!UgualeTesto(r.msAggPlafond, "S") || !UgualeTesto(r.osTipoCausale, "A"))
        return std::nullopt;
    // Period 0 holds the row for the whole year and takes precedence. The period row is looked up
    // only when that row is missing, not when its plafond is zero.
    std::optional<RigaTabellaPlafond> riga = LeggiPlafond(ctx, r, 0);
    if (!riga) {
        const std::optional<int16_t> periodo = Periodo(ctx, r);
        if (!periodo)
            return std::nullopt;
        riga = LeggiPlafond(ctx, r, *periodo);
        if (!riga)
            return std::nullopt;
    }
    if (riga->plafond.segno() <= 0)
        return std::nullopt;
    // A plafond of 10000.00 with 10% not available gives 10000 * 90 / 100 = 9000.00, rounded to
    // the nearest at the precision `Valuta` holds.
    const Valuta disponibile = Valuta::daDecimale(
        ArrotondaRapporto(riga->plafond.decimale() * Decimale::daDouble(100 - riga->percContr),
            Decimale::daIntero(100), ModoArrotonda::Vicino, Decimale::daIntero(1), -Valuta::Decimali));
    const Valuta utilizzato = riga->plafondUtil + r.importo;
    // Reaching the limit exactly is allowed: against 9000.00, with 8500.00 used, a line of 500.00
    // passes and one of 500.01 warns.
    if (utilizzato <= disponibile)
        return std::nullopt;
    // The message gives the whole plafond, before the percentage is taken off, and the amount used
    // without the current line.
    return QStringLiteral("Attenzione: superato plafond\r\nMassimo: ") + Importo(ctx, riga->plafond)
        + QStringLiteral("\r\nGià utilizzato: ") + Importo(ctx, riga->plafondUtil);
}

void VerPlafond(const Contesto &ctx, SinkMessaggi &msg, const RigaPlafond &r)
{
    if (const std::optional<QString> testo = TestoSuperamentoPlafond(ctx, r))
        MostraMessaggio(
            msg, *testo, QStringLiteral("&Ok"), std::nullopt, std::nullopt, std::nullopt, 80, false, 600);
}

} // namespace pn
