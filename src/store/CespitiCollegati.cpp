/*
 * Hands a journal entry's data to the fixed-asset program and takes its links out again when the
 * entry is deleted. A launch takes two calls: PreparaCespiti sets the launch keys in the shared
 * Contesto and fills the host's parameter store, then AvviaCespiti reads those keys to choose the
 * program. The amounts are summed from the lines in the database, so only lines already saved are
 * counted. The deletion path works on CespitiMov alone and returns the entries that
 * TestoAltriCespiti turns into a message.
 */
#include "store/CespitiCollegati.h"

#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/db/TestiSql.h"
#include "platform/host/MenuClient.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "platform/util/Valuta.h"

namespace pn {

namespace {

const QString Acapo = QStringLiteral("\r\n");
constexpr int16_t TipoScambio = 12;

QString intero(int64_t v)
{
    return ggUtil().FormatSql(QVariant::fromValue(v), tiposql::Lungo);
}

// Null reads as 0, the same rule as the COALESCE in the updates below, so both treat a blank link
// and a zero one as no link.
int64_t numero(const Lettura &q, int i)
{
    return q.isNull(i) ? 0 : q.value(i).toLongLong();
}

// Null stays Null instead of becoming 0, so that no qualifying line can be told from lines that
// add up to zero.
QVariant somma(const Lettura &q, int i)
{
    return q.isNull(i) ? QVariant() : QVariant(ggUtil().CValuta(q.value(i)).toDouble());
}

void scrivi(MenuClient &host, const char *nome, const QVariant &valore)
{
    host.ScriviParScambio(QString::fromLatin1(nome), TipoScambio, true, valore);
}

// The columns of one kind of link of a fixed-asset movement to a journal entry.
struct LegameCespite
{
    QString anno, numero; // the columns of the kind found
    QString altroAnno, altroNumero; // the columns of the other kind
};

// The two constants mirror each other: a movement's row has both pairs of columns, and what one
// kind searches and clears, the other only reports.
const LegameCespite LegamePerdita { QStringLiteral("AnnoPnPerdFisc"), QStringLiteral("NumRegPnPerdFisc"),
    QStringLiteral("AnnoPn"), QStringLiteral("NumRegPn") };
const LegameCespite LegameMovimento { QStringLiteral("AnnoPn"), QStringLiteral("NumRegPn"),
    QStringLiteral("AnnoPnPerdFisc"), QStringLiteral("NumRegPnPerdFisc") };

} // namespace

SommeCespiti LeggiSommeCespiti(
    const Contesto &ctx, const QString &psTabellaDett, int16_t piAnno, int32_t plNumReg)
{
    // The name goes into the statement unquoted, so it must be a real table's name.
    const QString t = psTabellaDett.trimmed();
    // A line without the automatic mark may hold a Null `Forzatura`: it counts as any other.
    Lettura q = ctx.Db().Leggi(ctx.gsConnessione,
        QStringLiteral(
            "SELECT SUM(%1.Importo) AS SommaDiImporto, SUM(%1.ImpostaIndetr) AS SommaDiImpostaIndetr "
            "FROM %1 WHERE %1.Anno = %2 AND %1.NumReg = %3 AND RigReg > 1 AND Iva IS NOT NULL AND "
            "Iva <> '' AND (Forzatura IS NULL OR UPPER(Forzatura) <> %4)")
            .arg(t, intero(piAnno), intero(plNumReg), SqlTesto(QStringLiteral("I"))));
    SommeCespiti s;
    // SUM without GROUP BY gives one row even when no line matches; its sums are then Null.
    if (q.next()) {
        s.importo = somma(q, 0);
        s.impIvaIndet = somma(q, 1);
    }
    return s;
}

void PreparaCespiti(Contesto &ctx, const PassaggioCespiti &p)
{
    MenuClient &host = ctx.Host();
    ctx.gsLanciaKeyPrim = QStringLiteral("CespGes");
    ctx.gsLanciaKeySec = QStringLiteral("CeSp");
    scrivi(host, "Cesp-Causale", p.causaleCespiti);
    scrivi(host, "Cesp-DataMov", p.dataReg);
    scrivi(host, "Cesp-AnnoPn", p.anno);
    scrivi(host, "Cesp-NumRegPn", p.numReg);
    scrivi(host, "Cesp-FornClie", p.fornClie);
    const Utilita &u = ggUtil();
    // The store receives year and number as the boxes' text; only this query needs them converted
    // to numbers.
    const SommeCespiti s = LeggiSommeCespiti(ctx, p.tabellaDett, u.CIntero(p.anno), u.CLungo(p.numReg));
    scrivi(host, "Cesp-Importo", s.importo);
    scrivi(host, "Cesp-ImpIvaIndet", s.impIvaIndet);
    scrivi(host, "Cesp-PreDoc", p.preDoc);
    scrivi(host, "Cesp-NumDoc", p.numDoc);
    scrivi(host, "Cesp-DataDoc", p.dataDoc);
    scrivi(host, "Cesp-PreProt", p.preProt);
    scrivi(host, "Cesp-NumProt", p.numProt);
    scrivi(host, "Cesp-DataProt", p.dataProt);
}

void AvviaCespiti(Contesto &ctx)
{
    MenuClient &host = ctx.Host();
    // With the keys set by PreparaCespiti this gives "menuprginesec|CespGes~CeSp".
    const QString chiave
        = QStringLiteral("menuprginesec|") + ctx.gsLanciaKeyPrim + QStringLiteral("~") + ctx.gsLanciaKeySec;
    if (host.StatoMenu(chiave, TipoScambio).toBool()) {
        const QVariant id = host.AttivaProgramma(ctx.gsLanciaKeyPrim);
        host.LanciaComandoA(id, QStringLiteral("AbilMovDaPn"));
        return;
    }
    host.LanciaComando(QStringLiteral("Tutti"), QStringLiteral("CespitiDaPn"));
}

QStringList CancRifMovCespiti(const Contesto &ctx, const QString &psArchivio, const QString &psCausale,
    const QString &psCauRegPerdita, int16_t piAnno, int32_t plNumReg)
{
    DbConn &conn = ctx.Db();
    // The state is part of the search because the same year and number can stand for an entry in
    // either set of books.
    const QString stato = UgualeTesto(psArchivio.trimmed(), "N") ? QStringLiteral("D") : QStringLiteral("P");
    // A blank causal is never a loss registration, even when the configured loss causal is blank
    // too.
    const bool perdita = !psCausale.trimmed().isEmpty()
        && psCausale.trimmed().compare(psCauRegPerdita.trimmed(), Qt::CaseInsensitive) == 0;
    QStringList altri;
    for (const LegameCespite *l :
        { perdita ? &LegamePerdita : &LegameMovimento, perdita ? &LegameMovimento : &LegamePerdita }) {
        const QString dove = QStringLiteral(" WHERE StatoPn = %1 AND %2 = %3 AND %4 = %5")
                                 .arg(SqlTesto(stato), l->anno, intero(piAnno), l->numero, intero(plNumReg));
        Lettura q = conn.Leggi(ctx.gsConnessione,
            QStringLiteral("SELECT %1, %2 FROM CespitiMov").arg(l->altroAnno, l->altroNumero) + dove
                + QStringLiteral(" ORDER BY %1, %2").arg(l->altroAnno, l->altroNumero));
        bool trovati = false;
        while (q.next()) {
            trovati = true;
            // Deleting 2024/15 from a movement whose other link is 2024/20 reports "Anno: 2024
            // Numero: 20"; with both other columns Null or 0 nothing is reported.
            if (numero(q, 0) != 0 || numero(q, 1) != 0)
                altri << QStringLiteral("Anno: %1 Numero: %2")
                             .arg(q.isNull(0) ? QString() : q.value(0).toString(),
                                 q.isNull(1) ? QString() : q.value(1).toString());
        }
        // Drops the finished read before the same table is written.
        q = Lettura();
        if (!trovati)
            continue;
        // A movement linked to nothing else is no longer linked at all.
        conn.Scrivi(ctx.gsConnessione,
            QStringLiteral("UPDATE CespitiMov SET StatoPn = NULL, %1 = NULL, %2 = NULL")
                    .arg(l->anno, l->numero)
                + dove
                + QStringLiteral(" AND COALESCE(%1, 0) = 0 AND COALESCE(%2, 0) = 0")
                      .arg(l->altroAnno, l->altroNumero));
        // Must follow the update above, which blanks the columns that the condition tests: only
        // movements still linked elsewhere match here, and they keep their StatoPn. Run first,
        // this would unlink every row and leave the other update nothing to find.
        conn.Scrivi(ctx.gsConnessione,
            QStringLiteral("UPDATE CespitiMov SET %1 = NULL, %2 = NULL").arg(l->anno, l->numero) + dove);
        // The second kind is a fallback, tried only when the first matched no row.
        break;
    }
    return altri;
}

// An empty list still yields the heading, so the text makes sense only when there are entries to
// name.
QString TestoAltriCespiti(const QStringList &altri)
{
    return QStringLiteral("Nei cespiti collegati con questo movimento sono collegati anche i movimenti")
        + Acapo + altri.join(Acapo);
}

} // namespace pn
