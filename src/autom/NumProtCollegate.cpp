#include "autom/NumProtCollegate.h"

#include "autom/AcquistoCollegate.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/GestRecDat.h"
#include "platform/host/MenuClient.h"
#include "platform/util/Utilita.h"
#include "store/LettureRegistriIva.h"
#include "store/NumeriProtocollo.h"

#include <QVariantList>

namespace pn {

namespace {

// Asks the host to start the suite program named by the two keys; the answer is not awaited.
void LanciaProgramma(Contesto &ctx, const QString &prim, const QString &sec)
{
    ctx.gsLanciaKeyPrim = prim;
    ctx.gsLanciaKeySec = sec;
    try {
        ctx.Host().LanciaComando(QStringLiteral("Tutti"), QStringLiteral("SelezioneDaFile"));
    } catch (const ErroreVb &) {
        // The program is only a help for the operator; the numbering's answer does not change.
    }
}

enum class Contatore { Nessuno, Fatture, NoteCredito };

Contatore Scegli(Contesto &ctx, const QString &tipoReg, const QString &segno)
{
    const QString separate
        = ctx.Host().LeggiParMenu(QStringLiteral("Ditta.NumNcSepar"), QString()).toString();
    if (!UgualeTesto(separate.trimmed(), "S"))
        return Contatore::Fatture;
    if ((UgualeTesto(tipoReg, "V") && UgualeTesto(segno, "D"))
        || (UgualeTesto(tipoReg, "A") && UgualeTesto(segno, "A")) || UgualeTesto(tipoReg, "C"))
        return Contatore::Fatture;
    if ((UgualeTesto(tipoReg, "V") && UgualeTesto(segno, "A"))
        || (UgualeTesto(tipoReg, "A") && UgualeTesto(segno, "D")))
        return Contatore::NoteCredito;
    return Contatore::Nessuno;
}

bool Ripartire(int32_t n)
{
    return n == errori::NessunRecordCorrente || n == errori::RecordEliminato || n == errori::DatiCambiati;
}

bool InUso(int32_t n)
{
    return n == 3186 || n == errori::OperazioneNonValida || n == errori::TabellaInUso;
}

} // namespace

bool LeggiNumProt(Contesto &ctx, SinkMessaggi &msg, const QString &osTipoArcPn, int32_t &plNumProt,
    const QString &psTipoReg, const QString &psPreProt, const QDate &ptDataReg, const QDate &ptDataProt,
    const QString &psSegnoPrinc, QString &psMotivo)
{
    const Utilita &u = ggUtil();
    const int16_t anno = static_cast<int16_t>(ptDataReg.year());
    const bool dataProt = ptDataProt.isValid() && ptDataProt != DataVuota;
    psMotivo.clear();
    GestRecDat rs;
    QString k;
    QString attivita;

    for (;;) { // one pass; a row changed or gone meanwhile starts another
        int tentativi = 0;
        plNumProt = 0;
        attivita.clear();
        bool nuovo = false;
        QDate ultimaData; // the counter's own date
        Contatore contatore = Contatore::Nessuno;
        try {
            k = rs.ApriRecDat(ctx.Db(), ctx.gsConnessione, k,
                QStringLiteral("SELECT * FROM LibriIva WHERE Anno = ") + u.FormatSql(anno, tiposql::Intero)
                    + QStringLiteral(" AND TipoReg = ") + u.FormatSql(psTipoReg, tiposql::Testo)
                    + QStringLiteral(" AND Pref = ") + u.FormatSql(psPreProt, tiposql::Testo),
                false, tiporecdat::Dynaset);
            nuovo = rs.RecDatVuoto(k);
            if (nuovo) {
                plNumProt = 1;
                contatore = Contatore::Fatture;
                LanciaProgramma(ctx, QStringLiteral("CogeLin"), QStringLiteral("PrNu"));
            } else {
                contatore = Scegli(ctx, psTipoReg, psSegnoPrinc);
                const QString colNum = contatore == Contatore::NoteCredito ? QStringLiteral("NumDocNC")
                                                                           : QStringLiteral("NumDoc");
                const QString colData = contatore == Contatore::NoteCredito ? QStringLiteral("DataUltDocNC")
                                                                            : QStringLiteral("DataUltDoc");
                if (contatore != Contatore::Nessuno) {
                    plNumProt = u.CLungo(rs.LeggiCampo(k, colNum)) + 1;
                    ultimaData = u.CData(rs.LeggiCampo(k, colData), true);
                }
                attivita = rs.LeggiCampo(k, QStringLiteral("Attivita")).toString();
            }
        } catch (const ErroreVb &e) {
            MostraErrore(msg, e);
            rs.ChiudiRecDat(k);
            return false;
        }

        if (plNumProt == 0 || UgualeTesto(osTipoArcPn, "F"))
            break;

        bool ripartire = false;
        for (;;) { // the write, retried while the numerator is in use
            try {
                if (nuovo) {
                    rs.NuovoRec(k);
                    rs.ScriviCampo(k, QStringLiteral("Anno"), anno);
                    rs.ScriviCampo(k, QStringLiteral("TipoReg"), psTipoReg);
                    rs.ScriviCampo(k, QStringLiteral("Pref"), psPreProt);
                    rs.ScriviCampo(k, QStringLiteral("NumDoc"), plNumProt);
                    rs.ScriviCampo(k, QStringLiteral("DataUltDoc"), dataProt ? ptDataProt : DataVuota);
                } else {
                    rs.ModificaRec(k);
                    const bool nc = contatore == Contatore::NoteCredito;
                    rs.ScriviCampo(k, nc ? QStringLiteral("NumDocNC") : QStringLiteral("NumDoc"), plNumProt);
                    // The counter always moves on; a back-dated protocol leaves it its later date.
                    const QDate data = DataNumeratore(ultimaData, ptDataProt);
                    if (data.isValid())
                        rs.ScriviCampo(
                            k, nc ? QStringLiteral("DataUltDocNC") : QStringLiteral("DataUltDoc"), data);
                }
                rs.AggiornaRec(k, true);
                break;
            } catch (const ErroreVb &e) {
                const int32_t n = u.NumeroErrore(e.numero);
                try {
                    rs.AnnullaAggiornamento(k);
                } catch (const ErroreVb &) { }
                if (Ripartire(n) || EChiaveDuplicata(e)) {
                    ripartire = true;
                    break;
                }
                if (InUso(n)) {
                    ++tentativi;
                    if (tentativi < 5)
                        continue;
                    if (MostraMessaggio(msg, QStringLiteral("Tabella numeratore in uso: riprovo?"),
                            QStringLiteral("&Si"), QStringLiteral("&No"))
                        == 1)
                        continue;
                    rs.ChiudiRecDat(k);
                    return false;
                }
                MostraErrore(msg, e);
                rs.ChiudiRecDat(k);
                return false;
            }
        }
        if (ripartire) {
            rs.ChiudiRecDat(k);
            k.clear();
            continue;
        }
        break;
    }
    rs.ChiudiRecDat(k);
    return LeggiIvaRiep(ctx, msg, attivita, anno, true, psMotivo);
}

bool LeggiIvaRiep(Contesto &ctx, SinkMessaggi &msg, const QString &lsDitAttivita, int16_t piAnno,
    bool pbVerEsist, QString &psMotivo)
{
    QVariantList campi { QStringLiteral("UltPerElab"), QStringLiteral("TipoLiq"),
        QStringLiteral("DataUltAgg") };
    if (CaricaIvaRiep(ctx, msg, campi, piAnno, lsDitAttivita))
        return true;
    if (pbVerEsist) {
        if (lsDitAttivita.trimmed().isEmpty()) {
            psMotivo = QStringLiteral("Manca codice attività - Verificare Libri Iva");
        } else if (piAnno != 0 && piAnno != 100) {
            psMotivo = QStringLiteral("Manca il riepilogo Iva dell'anno ") + QString::number(piAnno)
                + QStringLiteral(" per l'attività ") + lsDitAttivita;
            LanciaProgramma(ctx, QStringLiteral("CogeGIva"), QStringLiteral("DGIv"));
        }
    }
    return false;
}

} // namespace pn
