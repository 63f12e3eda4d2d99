/*
 * Checks and derives the values of a staged payment row, then writes it back. The checks work on
 * amounts alone and answer with an EsitoCellaPagScad, which TestoEsitoCellaPagScad turns into the
 * operator's text. Only TotUsatoRiga and ScriviRigaPagScad touch the database, and both pass the
 * table name through TabellaStaging before it enters the SQL.
 */
#include "scadenze/RegolePagScad.h"

#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/db/TestiSql.h"
#include "platform/db/Transazioni.h"
#include "platform/util/Utilita.h"
#include "regole/ArrotondamentoIva.h"
#include "scadenze/ScadenzeInPagamento.h"
#include "store/ComLock.h"

#include <QSqlQuery>
#include <algorithm>

namespace pn {

namespace {

// Callers read only the sign: above zero when `a` is the greater. Sharing one precision keeps the
// checks and the derived state in agreement.
int16_t confronta(Valuta a, Valuta b)
{
    return ConfrontaImporti(a, b, -8);
}

} // namespace

QString TestoEsitoCellaPagScad(EsitoCellaPagScad esito)
{
    switch (esito) {
    case EsitoCellaPagScad::StatoNonValido:
        return QStringLiteral("Stato della scadenza non valido");
    case EsitoCellaPagScad::ImportiNegativi:
        return QStringLiteral("Inserire importi negativi");
    case EsitoCellaPagScad::ImportiPositivi:
        return QStringLiteral("Inserire importi positivi");
    case EsitoCellaPagScad::ImportoSuperiore:
        return QStringLiteral("Importo superiore a quello in scadenza");
    case EsitoCellaPagScad::Valida:
        break;
    }
    return {};
}

EsitoCellaPagScad ControllaStatoPagScad(QString &stato)
{
    stato = stato.toUpper();
    return stato == u"A" || stato == u"C" ? EsitoCellaPagScad::Valida : EsitoCellaPagScad::StatoNonValido;
}

EsitoCellaPagScad ControllaImportoPagScad(Valuta dovuto, Valuta pagato)
{
    const Valuta zero;
    // Below zero the comparison turns round: with -100 due, -120 goes too far because -100 is the
    // greater, while -40 is accepted.
    if (dovuto < zero) {
        if (confronta(pagato, zero) > 0)
            return EsitoCellaPagScad::ImportiNegativi;
        if (confronta(dovuto, pagato) > 0)
            return EsitoCellaPagScad::ImportoSuperiore;
        return EsitoCellaPagScad::Valida;
    }
    if (confronta(pagato, zero) < 0)
        return EsitoCellaPagScad::ImportiPositivi;
    if (confronta(pagato, dovuto) > 0)
        return EsitoCellaPagScad::ImportoSuperiore;
    return EsitoCellaPagScad::Valida;
}

QString StatoDaImporti(Valuta dovuto, Valuta pagato)
{
    // The sign of the amount due picks the direction: -100 due with -40 paid is still "A", and so
    // is 100 with 40.
    const bool aperta = dovuto < Valuta() ? confronta(dovuto, pagato) < 0 : confronta(dovuto, pagato) > 0;
    return aperta ? QStringLiteral("A") : QStringLiteral("C");
}

Valuta ImportoDoppioClick(Valuta dovuto, Valuta importoRiga, Valuta totUsato, Valuta corrente)
{
    const Valuta zero;
    const Valuta libero = importoRiga - totUsato;
    if (dovuto < zero)
        return confronta(libero, dovuto) < 0 ? dovuto : std::min(corrente + libero, zero);
    // With 100 due, a line of 150 that has used 120 and 20 already on the row, 30 is free and the
    // row goes to 50. An overspent line has a negative `libero`, which lowers the row but stops at
    // zero.
    return confronta(libero, dovuto) > 0 ? dovuto : std::max(corrente + libero, zero);
}

Valuta TotUsatoRiga(const Contesto &ctx, const QString &psFilePNPagScadApp, int16_t piAnno, int32_t plNumReg,
    int32_t plRigLiv)
{
    const QString tabApp = scadenze::TabellaStaging(psFilePNPagScadApp);
    QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
        QStringLiteral("SELECT SUM(ImpPagato) AS TotUsato FROM %1 WHERE AnnoReg = %2 AND NumReg = %3 AND "
                       "RigLiv = %4")
            .arg(tabApp, QString::number(piAnno), QString::number(plNumReg), QString::number(plRigLiv)));
    return q.next() ? ggUtil().CValuta(q.value(0), true) : Valuta();
}

bool ScriviRigaPagScad(const Contesto &ctx, ComLock &blocchi, const QString &psHandle,
    const QString &psFilePNPagScadApp, const ScritturaPagScad &r)
{
    const Utilita &u = ggUtil();
    const QString tabApp = scadenze::TabellaStaging(psFilePNPagScadApp);
    Transazione t(ctx.Db(), ctx.gsConnessione);
    blocchi.Detiene(psHandle, r.annoReg, r.numReg);
    // COALESCE lets a row with a NULL state through, since NULL <> '*' is not true in SQL. The two
    // exclusions sit in the UPDATE itself, so a refused row shows only as a count other than 1.
    const int32_t righe = ctx.Db().Scrivi(ctx.gsConnessione,
        QStringLiteral(
            "UPDATE %1 SET ImpPagato = %2, Stato = %3, RigLiv = %4, Cambio = %5 WHERE AnnoReg = %6 "
            "AND NumReg = %7 AND Anno = %8 AND NumProg = %9 AND Modif IS NULL AND "
            "COALESCE(Stato, '') <> '*'")
            .arg(tabApp, SqlImporto(r.impPagato), u.FormatSql(r.stato, tiposql::Testo),
                QString::number(r.rigLiv), u.FormatSql(r.cambio, tiposql::Doppio), QString::number(r.annoReg),
                QString::number(r.numReg), QString::number(r.anno), QString::number(r.numProg)));
    t.conferma();
    return righe == 1;
}

} // namespace pn
