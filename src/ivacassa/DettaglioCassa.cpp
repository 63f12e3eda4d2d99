#include "ivacassa/DettaglioCassa.h"

#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/ErroreVb.h"

namespace pn {

namespace {

QString Lit(const QVariant &v, int16_t tipo)
{
    return ggUtil().FormatSql(v, tipo);
}

QString Importo(Valuta v)
{
    return Lit(QVariant::fromValue(v), tiposql::Importo);
}

// The row of one VAT code and what its statements need.
struct RigaDettaglio
{
    QString tipo, documento, iva;
    int16_t anno = 0;
    int32_t numReg = 0, rigaIva = 0;
};

QString Documento(const GestRecDat &g, const QString &rec)
{
    return g.LeggiCampo(rec, QStringLiteral("MovPnTes.PreDoc")).toString() + u' '
        + g.LeggiCampo(rec, QStringLiteral("MovPnTes.NumDoc")).toString() + u' '
        + DataTesto(ggUtil().CData(g.LeggiCampo(rec, QStringLiteral("MovPnTes.DataDoc"))));
}

int32_t Variazione(
    ContestoIvaCassa &run, int32_t identif, const QString &iva, Valuta imponibile, Valuta imposta)
{
    return run.ctx.Db().Scrivi(run.ctx.gsConnessione,
        QStringLiteral("UPDATE %1 SET ImponibileVar = COALESCE(ImponibileVar, 0) + %2, ImpostaVar = "
                       "COALESCE(ImpostaVar, 0) + %3 WHERE Identif = %4 AND Iva = %5")
            .arg(run.msTabCassaDet, Importo(imponibile), Importo(imposta), Lit(identif, tiposql::Lungo),
                Lit(iva, tiposql::Testo)));
}

// The code's row, added only when the document has none: the rows touched.
int32_t Inserisci(ContestoIvaCassa &run, int32_t identif, const RigaDettaglio &r, Valuta imponibile,
    Valuta imposta, Valuta imponibileVar, Valuta impostaVar)
{
    DbConn &db = run.ctx.Db();
    return db.Scrivi(run.ctx.gsConnessione,
        db.dialetto(run.ctx.gsConnessione)
            .InserisciSenzaDoppioni(
                QStringLiteral("INSERT INTO %1 (Identif, Iva, AnnoReg, NumReg, RigIva, Imponibile, Imposta, "
                               "ImponibileVar, ImpostaVar) VALUES (%2, %3, %4, %5, %6, %7, %8, %9, %10)")
                    .arg(run.msTabCassaDet, Lit(identif, tiposql::Lungo), Lit(r.iva, tiposql::Testo),
                        Lit(r.anno, tiposql::Intero), Lit(r.numReg, tiposql::Lungo),
                        Lit(r.rigaIva, tiposql::Lungo), Importo(imponibile), Importo(imposta),
                        Importo(imponibileVar))
                    .arg(Importo(impostaVar))));
}

QString Testo(const char *inizio, const RigaDettaglio &r)
{
    return ACapo + QLatin1String(inizio) + r.iva + QStringLiteral(" per la ") + r.tipo + u' ' + r.documento;
}

} // namespace

bool AggDettCassa(ContestoIvaCassa &run, QString &psMsgErr, GestRecDat &pgRecDat, const QString &psRecDat,
    int32_t plIdentif, Valuta puImponibile, Valuta puImposta)
{
    const Utilita &u = ggUtil();
    RigaDettaglio r;
    try {
        const bool nota = pgRecDat.LeggiCampo(psRecDat, QStringLiteral("Causali.NotaVar"))
                              .toString()
                              .trimmed()
                              .compare(QLatin1String("S"), Qt::CaseInsensitive)
            == 0;
        r.tipo = nota ? QStringLiteral("Nota di variazione") : QStringLiteral("Fattura");
        r.documento = Documento(pgRecDat, psRecDat);
        r.iva = pgRecDat.LeggiCampo(psRecDat, QStringLiteral("MovPnIva.Iva")).toString();
        r.anno = u.CIntero(pgRecDat.LeggiCampo(psRecDat, QStringLiteral("MovPnTes.Anno")));
        r.numReg = u.CLungo(pgRecDat.LeggiCampo(psRecDat, QStringLiteral("MovPnTes.NumReg")));
        r.rigaIva = u.CLungo(pgRecDat.LeggiCampo(psRecDat, QStringLiteral("MovPnIva.RigaIva")));
        if (nota) {
            if (Variazione(run, plIdentif, r.iva, puImponibile, puImposta) < 1
                && Inserisci(run, plIdentif, r, Valuta(), Valuta(), puImponibile, puImposta) != 1) {
                psMsgErr += Testo(" Impossibile aggiornare riga iva (", r);
                return false;
            }
            return true;
        }
        if (Inserisci(run, plIdentif, r, puImponibile, puImposta, Valuta(), Valuta()) != 1) {
            const int32_t righe = run.ctx.Db().Scrivi(run.ctx.gsConnessione,
                QStringLiteral("UPDATE %1 SET Imponibile = COALESCE(Imponibile, 0) + %2, Imposta = "
                               "COALESCE(Imposta, 0) + %3 WHERE Identif = %4 AND Iva = %5")
                    .arg(run.msTabCassaDet, Importo(puImponibile), Importo(puImposta),
                        Lit(plIdentif, tiposql::Lungo), Lit(r.iva, tiposql::Testo)));
            if (righe < 1) {
                psMsgErr += Testo(" Impossibile inserire riga iva (", r);
                return false;
            }
        }
        return true;
    } catch (const ErroreVb &e) {
        psMsgErr += Testo(" Impossibile inserire riga iva (", r) + QStringLiteral(": errore (")
            + QString::number(e.numero) + QStringLiteral(") - ") + e.descrizione;
        return false;
    }
}

bool DecrDettCassa(ContestoIvaCassa &run, QString &psMsgErr, GestRecDat &pgRecDat, const QString &psRecDat,
    int32_t plIdentif, Valuta puImponibile, Valuta puImposta)
{
    RigaDettaglio r;
    r.tipo = QStringLiteral("Nota di variazione");
    try {
        r.documento = Documento(pgRecDat, psRecDat);
        r.iva = pgRecDat.LeggiCampo(psRecDat, QStringLiteral("MovPnIva.Iva")).toString();
        Variazione(run, plIdentif, r.iva, puImponibile, puImposta);
        return true;
    } catch (const ErroreVb &e) {
        psMsgErr += Testo(" Impossibile aggiornare riga iva (", r) + QStringLiteral(": errore (")
            + QString::number(e.numero) + QStringLiteral(") - ") + e.descrizione;
        return false;
    }
}

} // namespace pn
