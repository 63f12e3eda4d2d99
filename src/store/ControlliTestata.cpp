#include "store/ControlliTestata.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/DbConn.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "store/ComLock.h"
#include "store/ContabMovPn.h"
#include "store/LettureConto.h"
#include "store/LettureEsercizi.h"

#include <optional>

namespace pn {

namespace {

bool vuoto(const QString &testo)
{
    return testo.trimmed().isEmpty();
}

bool diverso(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) != 0;
}

// Shows a message with the header's layout: 80% of the screen, no beep, side margin 600.
int16_t chiedi(SinkMessaggi &msg, const QString &testo, const QString &primo,
    const std::optional<QString> &secondo = std::nullopt, int16_t predefinito = 1)
{
    return MostraMessaggio(
        msg, testo, primo, secondo, std::nullopt, std::nullopt, 80, false, 600, std::nullopt, predefinito);
}

// The number a staging entry's due dates are kept under.
int32_t numeroScadenze(const QString &tipoArc, int32_t numReg)
{
    return UgualeTesto(tipoArc, "A") ? -numReg : numReg;
}

} // namespace

int32_t NumeroRegistrazioneSuccessivo(
    const Contesto &ctx, SinkMessaggi &msg, int16_t piAnno, const QString &psTabella, const QString &psAzzera)
{
    ComLock lock(ctx, msg);
    return lock.UltimoNumero(
        piAnno, psTabella, QStringLiteral("NumReg"), !UgualeTesto(psAzzera.trimmed(), "S"));
}

bool ConfermaAnnoRegistrazione(
    const Contesto &ctx, SinkMessaggi &msg, bool pbSegnAnnoPrec, int16_t piAnno, const QDate &pdDataReg)
{
    if (!pbSegnAnnoPrec)
        return true;
    int16_t annoData = 0;
    AnnoDaData(ctx, pdDataReg, annoData);
    if (annoData == 0 || piAnno >= annoData)
        return true;
    return chiedi(msg,
               QStringLiteral(
                   "Anno di registrazione minore dell'anno della data registrazione\r\nSi conferma la "
                   "registrazione"),
               QStringLiteral("&Sì"), QStringLiteral("&No"))
        == 1;
}

QString NomeControparte(int16_t piTipoContoCF)
{
    switch (piTipoContoCF) {
    case 2:
        return QStringLiteral("Fornitore");
    case 3:
        return QStringLiteral("Cliente");
    default:
        return QStringLiteral("Conto Coge");
    }
}

bool PartitaIvaItalianaValida(const QString &psPartitaIva)
{
    const QString p = psPartitaIva.trimmed();
    if (p.size() != 11 || p.startsWith(u'8') || p.startsWith(u'9'))
        return false;
    for (const QChar c : p)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

bool ControllaControparte(SinkMessaggi &msg, const ControparteTestata &t, QString &psStato)
{
    psStato.clear();
    const auto rifiuta = [&](const QString &testo) {
        chiedi(msg, testo, QStringLiteral("&Ok"));
        psStato = testo;
        return false;
    };
    // A question only the explicit "&Confermi" passes: a busy message window is no consent.
    const auto conferma = [&](const QString &testo) {
        if (chiedi(msg, testo, QStringLiteral("&Confermi"), QStringLiteral("&Annulla"), 2) == 1)
            return true;
        psStato = testo;
        return false;
    };
    const bool monetaEstera = diverso(t.moneta, t.monetaDitta);
    if (!UgualeTesto(t.tipoDett.trimmed(), "F")) {
        if (t.modo == 2 && !UgualeTesto(t.inValuta.trimmed(), "S") && monetaEstera
            && UgualeTesto(t.tipoDett.trimmed(), "D"))
            return rifiuta(QStringLiteral("Diversi a diversi con Causale che non accetta importi in "
                                          "valuta\r\nLa moneta deve essere quella "
                                          "corrente"));
        return true;
    }
    const QString nome = NomeControparte(t.tipoContoCF);
    if (t.contoMancante)
        return rifiuta(QStringLiteral("Inserire un codice ") + nome + QStringLiteral(" esistente"));
    if (t.blackListErrato)
        return rifiuta(QStringLiteral("Codice fornitore per blacklist / straniero non valido"));
    if (t.tipoContoCF == 2) {
        if (vuoto(t.partitaIva)) {
            if (!conferma(QStringLiteral("Fornitore senza partita iva")))
                return false;
        } else if (NazioneDefault(t.stato.trimmed()).compare(QStringLiteral("IT"), Qt::CaseInsensitive) == 0
            && !PartitaIvaItalianaValida(t.partitaIva)) {
            if (!conferma(QStringLiteral("Fornitore italiano con partita iva non valida")))
                return false;
        }
    }
    if (t.modo == 2 && !UgualeTesto(t.siValuta.trimmed(), "S") && UgualeTesto(t.inValuta.trimmed(), "S")
        && monetaEstera)
        return rifiuta(
            QStringLiteral("Causale in valuta con ") + nome + QStringLiteral(" che non accetta valuta"));
    return true;
}

bool RiferimentoNotaMancante(const QString &psPreDoc, const QString &psNumDoc, const QString &psDataDoc)
{
    QDate data = DataVuota;
    if (!vuoto(psDataDoc)) {
        try {
            data = ggUtil().CData(psDataDoc, true);
        } catch (const ErroreVb &) {
            data = DataVuota;
        }
    }
    if (data.isValid() && data.month() == 12 && data.day() == 31)
        return false;
    return vuoto(psPreDoc) || vuoto(psNumDoc) || vuoto(psDataDoc);
}

bool ScadNonModif(
    const Contesto &ctx, const QString &psTipoArc, int16_t piAnno, int32_t plNumReg, QString &psEle)
{
    psEle.clear();
    if (UgualeTesto(psTipoArc.trimmed(), "F"))
        return false;
    Lettura r = ctx.Db().Leggi(ctx.gsConnessione,
        QStringLiteral(
            "SELECT Anno, NumProg, NumDist, Utente FROM Scadenze WHERE AnnoReg = ? AND NumReg = ? "
            "AND (COALESCE(NumRegPag, 0) > 0 OR COALESCE(NumRegInc, 0) > 0 OR COALESCE(NumDist, 0) "
            "> 0 OR COALESCE(Utente, '') <> '') ORDER BY Anno, NumProg"),
        { QVariant(piAnno), QVariant(numeroScadenze(psTipoArc, plNumReg)) });
    QStringList righe;
    while (r.next()) {
        QString riga = QStringLiteral("Anno: ") + r.value(0).toString() + QStringLiteral(" Numero: ")
            + r.value(1).toString();
        if (r.value(2).toInt() > 0)
            riga += QStringLiteral(" Numero distinta: ") + r.value(2).toString();
        if (!vuoto(r.value(3).toString()))
            riga += QStringLiteral(" Utente: ") + r.value(3).toString().trimmed();
        righe << riga;
    }
    psEle = righe.join(QStringLiteral("\r\n"));
    return !righe.isEmpty();
}

bool ControllaDocumentiTestata(const Contesto &ctx, SinkMessaggi &msg, const DocumentiTestata &t)
{
    if (t.modo == 0)
        return true;
    const ValoriTestata &a = t.attuali;
    const ValoriTestata &b = t.base;
    const auto rifiuta = [&](const QString &testo) {
        chiedi(msg, testo, QStringLiteral("&Ok"));
        return false;
    };
    const bool protNum = !vuoto(a.numProt), protData = !vuoto(a.dataProt);
    if (UgualeTesto(t.obbProtocollo.trimmed(), "S") && protNum != protData)
        return rifiuta(
            QStringLiteral("Compilare sia il numero che la data protocollo oppure nessuno dei due"));
    const bool docNum = !vuoto(a.numDoc), docData = !vuoto(a.dataDoc);
    const bool insoluto = UgualeTesto(t.regInsoluto.trimmed(), "S");
    if (UgualeTesto(t.obbDocumento.trimmed(), "S") && (UgualeTesto(t.tipoDett.trimmed(), "F") || insoluto)) {
        if (insoluto && (!docNum || !docData))
            return rifiuta(QStringLiteral("Compilare sia il numero che la data documento"));
        if (docNum != docData)
            return rifiuta(
                QStringLiteral("Compilare sia il numero che la data del documento oppure nessuno dei due"));
        // The protocol's own check of a changed number (NonValeNumProt) never refuses.
    }
    if (t.modo != 1)
        return true;
    const bool protCambiato
        = (diverso(a.preProt, b.preProt) || diverso(a.numProt, b.numProt) || diverso(a.dataProt, b.dataProt))
        && (protNum || protData);
    const bool docCambiato
        = (diverso(a.preDoc, b.preDoc) || diverso(a.numDoc, b.numDoc) || diverso(a.dataDoc, b.dataDoc))
        && (docNum || docData);
    if (!diverso(a.cig, b.cig) && !diverso(a.cup, b.cup) && !diverso(a.pagamento, b.pagamento)
        && !protCambiato && !docCambiato)
        return true;
    QString elenco;
    if (!ScadNonModif(ctx, t.tipoArc, t.anno, t.numReg, elenco))
        return true;
    return rifiuta(QStringLiteral("Ci sono delle scadenze che non si possono eliminare:\r\n") + elenco
        + QStringLiteral(
            "\r\nImpossibile modificare i dati protocollo\r\no i dati documento\r\no la condizione di "
            "pagamento o CIG e CUP"));
}

bool AggScadenzeTestata(const Contesto &ctx, SinkMessaggi &msg, const ScadenzeTestata &s)
{
    const QString tipo = QStringLiteral(",") + s.tipoCausale.trimmed().toUpper() + QStringLiteral(",");
    if (!QStringLiteral(",A,AS,V,VS,").contains(tipo) || !UgualeTesto(s.obbCondPag.trimmed(), "S")
        || UgualeTesto(s.tipoArc.trimmed(), "F")
        || (UgualeTesto(s.tipoArc.trimmed(), "A") && UgualeTesto(s.fattCreaScad.trimmed(), "N"))
        || (s.aggScad == 0 && vuoto(s.attuali.pagamento)))
        return true;
    const Utilita &u = ggUtil();
    const int32_t numero = numeroScadenze(s.tipoArc, s.numReg);
    const QString dove = QStringLiteral(" WHERE AnnoReg = ") + u.FormatSql(s.anno, tiposql::Intero)
        + QStringLiteral(" AND NumReg = ") + u.FormatSql(numero, tiposql::Lungo);
    const auto data = [&u](const QString &testo) -> QString {
        if (vuoto(testo))
            return QStringLiteral("NULL");
        return u.FormatSql(u.CData(testo, true), tiposql::Data);
    };
    const auto testo = [&u](const QString &t) -> QString {
        return vuoto(t) ? QStringLiteral("NULL") : u.FormatSql(t.trimmed(), tiposql::Testo);
    };
    try {
        if (s.aggScad == 0) {
            const ValoriTestata &a = s.attuali;
            ctx.Db().Scrivi(ctx.gsConnessione,
                QStringLiteral("UPDATE Scadenze SET PreProt = ") + testo(a.preProt)
                    + QStringLiteral(", NumProt = ")
                    + u.FormatSql(vuoto(a.numProt) ? 0 : u.CLungo(a.numProt), tiposql::Lungo)
                    + QStringLiteral(", DataProt = ") + data(a.dataProt) + QStringLiteral(", Prefisso = ")
                    + testo(a.preDoc) + QStringLiteral(", NumDoc = ") + testo(a.numDoc)
                    + QStringLiteral(", DataDoc = ") + data(a.dataDoc) + dove);
            return true;
        }
        ctx.Db().Scrivi(ctx.gsConnessione, QStringLiteral("DELETE FROM Scadenze") + dove);
        if (s.aggScad != 2)
            return true;
        ArgContabMovPn arg;
        arg.psFileTes = s.tabellaTes;
        arg.psFileDett = s.tabellaDett;
        arg.psFileIva = s.tabellaIva;
        arg.pbCreaScad = true;
        arg.piAnno = s.anno;
        arg.plNumRegDa = s.numReg;
        arg.plNumRegA = s.numReg;
        arg.pbInTrans = true;
        arg.pbSoloScad = true;
        arg.psTipoArc = s.tipoArc;
        ContabMovPn(ctx, msg, arg);
        if (arg.piNumErr > 0) {
            chiedi(msg, arg.psErrori, QStringLiteral("&Ok"));
            return false;
        }
        return true;
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
        return false;
    }
}

} // namespace pn
