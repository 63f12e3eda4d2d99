#include "aggiva/Ventilazione.h"

#include "aggiva/AggIvaProg.h"
#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "store/FiltriSql.h"

#include <QSqlQuery>

namespace pn {

namespace {

// A key text as it is stored: never Null.
QString Chiave(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

// Moves one amount column of the row that `condizione` finds in `tabella`. When the row is missing
// it is added with `colonneChiave` = `valoriChiave` when those are given, else nothing is written.
// Returns whether a row was written.
bool MuoviColonna(const Contesto &ctx, const QString &tabella, const QString &condizione,
    const QString &colonna, Valuta importo, bool somma, const QString &colonneChiave = {},
    const QString &valoriChiave = {})
{
    DbConn &db = ctx.Db();
    const QString &k = ctx.gsConnessione;
    QSqlQuery q
        = db.Interroga(k, QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(colonna, tabella, condizione));
    const bool esiste = q.next();
    if (!esiste && colonneChiave.isEmpty())
        return false;
    const Valuta prima = esiste && !q.value(0).isNull() ? ggUtil().CValuta(q.value(0)) : Valuta();
    q.finish();
    const Valuta dopo
        = ggUtil().Arrotonda(somma ? prima + importo : prima - importo, u"A", 1, -ctx.monDitta.numDec);
    const QString valore = LitSql(QVariant::fromValue(dopo), tiposql::Importo);
    if (esiste)
        db.Scrivi(
            k, QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4").arg(tabella, colonna, valore, condizione));
    else
        db.Scrivi(k,
            QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4, %5)")
                .arg(tabella, colonneChiave, colonna, valoriChiave, valore));
    return true;
}

void IncassiDaVentilare(
    const Contesto &ctx, const RigaAggIva &r, const StatoRigaIva &s, bool somma, bool simulazione)
{
    const QString tabella
        = simulazione ? QStringLiteral("IvaProgPeriodApp") : QStringLiteral("IvaProgPeriod");
    const QString condizione = QStringLiteral("Anno = %1 AND %2 AND Periodo = %3")
                                   .arg(LitSql(r.annoDataReg, tiposql::Intero),
                                       TestoUgualeOVuoto(QStringLiteral("DitAttivita"), s.attivita),
                                       LitSql(s.periodoReg, tiposql::Intero));
    MuoviColonna(ctx, tabella, condizione, QStringLiteral("IncassiDaVent"), s.imponibileDetr, somma,
        QStringLiteral("Anno, DitAttivita, Periodo"),
        QStringLiteral("%1, %2, %3")
            .arg(LitSql(r.annoDataReg, tiposql::Intero), LitSql(Chiave(s.attivita), tiposql::Testo),
                LitSql(s.periodoReg, tiposql::Intero)));
}

void BaseVentilazioneSpeciale(
    const Contesto &ctx, const RigaAggIva &r, const StatoRigaIva &s, bool somma, bool simulazione)
{
    const QString tabella = simulazione ? QStringLiteral("IvaProgApp") : QStringLiteral("IvaProg");
    const QString condizione
        = QStringLiteral("Anno = %1 AND Iva = %2 AND %3 AND %4 AND Periodo = %5")
              .arg(LitSql(r.annoDataReg, tiposql::Intero), LitSql(r.codVentSpec, tiposql::Testo),
                  TestoUgualeOVuoto(QStringLiteral("TipoReg"), r.tipoReg),
                  TestoUgualeOVuoto(QStringLiteral("Pref"), r.preProt), LitSql(s.periodoReg, tiposql::Intero));
    MuoviColonna(ctx, tabella, condizione, QStringLiteral("BaseVentilaz"), r.impVentilazione, somma,
        QStringLiteral("Anno, Iva, TipoReg, Pref, Periodo"),
        QStringLiteral("%1, %2, %3, %4, %5")
            .arg(LitSql(r.annoDataReg, tiposql::Intero), LitSql(r.codVentSpec, tiposql::Testo),
                LitSql(Chiave(r.tipoReg), tiposql::Testo), LitSql(Chiave(r.preProt), tiposql::Testo),
                LitSql(s.periodoReg, tiposql::Intero)));
}

void PlafondUtilizzato(
    const Contesto &ctx, const RigaAggIva &r, const StatoRigaIva &s, bool somma, const QString &plafPeriodoDa)
{
    const bool daDocumento = UgualeTesto(plafPeriodoDa, "D");
    const int16_t anno = daDocumento ? r.annoDataDoc : r.annoDataReg;
    const int16_t periodo = daDocumento ? s.periodoDoc : s.periodoReg;
    const QString attivita = TestoUgualeOVuoto(QStringLiteral("DitAttivita"), s.attivita);
    const QString colonna = QStringLiteral("PlafondUtil");
    for (int16_t p : { periodo, int16_t(0) }) {
        const QString condizione = QStringLiteral("Anno = %1 AND Periodo = %2 AND %3")
                                       .arg(LitSql(anno, tiposql::Intero), LitSql(p, tiposql::Intero), attivita);
        if (MuoviColonna(ctx, QStringLiteral("Plafond"), condizione, colonna, s.imponibileDetr, somma))
            return;
    }
}

} // namespace

void VentilazioneEPlafond(const Contesto &ctx, const RigaAggIva &r, const StatoRigaIva &s,
    const QString &segno, bool simulazione, const QString &plafPeriodoDa)
{
    const bool somma = segno == QLatin1String("+");
    if (!UgualeTesto(r.fattDett, "S") && UgualeTesto(r.tipoCausale, "CV"))
        IncassiDaVentilare(ctx, r, s, somma, simulazione);
    if (!ggUtil().Vuoto(r.codVentSpec) && r.impVentilazione != Valuta())
        BaseVentilazioneSpeciale(ctx, r, s, somma, simulazione);
    if (UgualeTesto(s.plafond, "S") && UgualeTesto(r.tipoReg, "A") && UgualeTesto(r.aggPlafond, "S") && !simulazione)
        PlafondUtilizzato(ctx, r, s, somma, plafPeriodoDa);
}

} // namespace pn
