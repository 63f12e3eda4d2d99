/*
 * Judges an entry's header from plain values: counterpart and currency, limits of dates and
 * numbers, document pairs, and whether saved due dates still allow a change. The three Controlla
 * functions stop at the first rule that fails, tell the operator and return false, so the order of
 * the tests decides which message is seen. RiferimentoNotaMancante answers the other way round,
 * true meaning refuse, and shows nothing. The next number, the accounting year and the due dates
 * are found through the Contesto; no state is kept between calls.
 */
#include "store/ControlliTestata.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/DbConn.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "platform/util/ValoreNumerico.h"
#include "store/ComLock.h"
#include "store/LettureConto.h"
#include "store/LettureEsercizi.h"

#include <optional>

namespace pn {

namespace {

// Shows a message with the header's layout: 80% of the screen, no beep, side margin 600.
int16_t chiedi(SinkMessaggi &msg, const QString &testo, const QString &primo,
    const std::optional<QString> &secondo = std::nullopt, int16_t predefinito = 1)
{
    // Callers that ask a question take 1 as the first button, "&Sì" or "&Confermi", and any other
    // result as a no.
    return MostraMessaggio(
        msg, testo, primo, secondo, std::nullopt, std::nullopt, 80, false, 600, std::nullopt, predefinito);
}

} // namespace

int32_t NumeroRegistrazioneSuccessivo(
    const Contesto &ctx, SinkMessaggi &msg, int16_t piAnno, const QString &psTabella, const QString &psAzzera)
{
    ComLock lock(ctx, msg);
    // The last argument is the reverse of the yearly restart: "S" passes false, any other text,
    // the empty one included, passes true.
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
    // A year still at 0 leaves nothing to compare, so no question is asked. For a date in
    // accounting year 2025, 2025 and 2026 pass and 2024 asks.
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
    // Only the shape is judged, not the check digit: 12345678901 passes, 81234567890 and a number
    // with "IT" in front do not.
    if (p.size() != 11 || p.startsWith(u'8') || p.startsWith(u'9'))
        return false;
    // The explicit range keeps out digits of other scripts, which QChar::isDigit would accept.
    for (const QChar c : p)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

bool ControllaControparte(SinkMessaggi &msg, const ControparteTestata &t, QString &psStato)
{
    // Cleared first, so that a header that passes, even after a confirmed question, leaves no text
    // of an earlier refusal.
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
    const bool monetaEstera = !UgualeRidotto(t.moneta, t.monetaDitta);
    // Causals other than "F" end in this branch: a "D" can fail on its currency while inserting,
    // and the counterpart is not looked at.
    if (!UgualeTesto(t.tipoDett.trimmed(), "F")) {
        if (t.modo == 2 && !UgualeTesto(t.inValuta.trimmed(), "S") && monetaEstera
            && UgualeTesto(t.tipoDett.trimmed(), "D"))
            return rifiuta(QStringLiteral("Diversi a diversi con Causale che non accetta importi in "
                                          "valuta\r\nLa moneta deve essere quella "
                                          "corrente"));
        return true;
    }
    const QString nome = NomeControparte(t.tipoContoCF);
    // Tested before the VAT number, so that no question is asked about a counterpart that is not
    // there.
    if (t.contoMancante)
        return rifiuta(QStringLiteral("Inserire un codice ") + nome + QStringLiteral(" esistente"));
    if (t.blackListErrato)
        return rifiuta(QStringLiteral("Codice fornitore per blacklist / straniero non valido"));
    if (t.tipoContoCF == 2) {
        // An empty number asks whatever the country; a filled one is judged for Italy alone.
        if (Vuoto(t.partitaIva)) {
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

bool ControllaLimitiTestata(SinkMessaggi &msg, const LimitiTestata &t, QString &psColonna)
{
    // psColonna is written on a refusal only; when all passes it keeps the caller's value.
    const auto rifiuta = [&](const LimitiTestata::Campo &c, const QString &testo) {
        chiedi(msg, testo, QStringLiteral("&Ok"));
        psColonna = c.colonna;
        return false;
    };
    // Empty and unreadable texts both give an invalid date, which the isValid tests below pass
    // over.
    const auto data = [](const LimitiTestata::Campo &c) -> QDate {
        if (Vuoto(c.testo))
            return {};
        try {
            return ggUtil().CData(c.testo.trimmed());
        } catch (const ErroreVb &) {
            return {};
        }
    };
    const auto numero = [](const LimitiTestata::Campo &c) -> std::optional<double> {
        const auto n = NumeroDaTestoItaliano(c.testo.trimmed());
        return n ? std::optional(n->toDouble()) : std::nullopt;
    };
    const QDate primaData(1900, 1, 1);
    // The order fixes which field is reported first. The pointers refer to fields of t, which
    // outlives the list.
    std::vector<const LimitiTestata::Campo *> date { &t.dataReg, &t.dataProt };
    for (const LimitiTestata::Campo &c : t.altreDate)
        date.push_back(&c);
    for (const LimitiTestata::Campo *c : date) {
        const QDate d = data(*c);
        if (d.isValid() && d < primaData)
            return rifiuta(*c, c->nome + QStringLiteral(": una data anteriore al 01/01/1900 non è ammessa"));
    }
    const QDate dataReg = data(t.dataReg);
    const QDate dataProt = data(t.dataProt);
    // Registered on 10/03/2024, a protocol of 10/03/2025 passes and one of 11/03/2025 is refused.
    // An earlier protocol date is not limited here.
    if (dataReg.isValid() && dataProt.isValid() && dataProt > dataReg.addYears(1))
        return rifiuta(t.dataProt,
            t.dataProt.nome + QStringLiteral(" superiore di oltre un anno alla data registrazione"));
    const auto numReg = numero(t.numReg);
    // A text that gives no number passes; 0 passes only when the save assigns the number, and -1
    // is refused in either case.
    if (numReg && (*numReg < 0 || (*numReg == 0 && !t.numeraAlSalvataggio)))
        return rifiuta(t.numReg, t.numReg.nome + QStringLiteral(": deve essere un numero positivo"));
    const auto numProt = numero(t.numProt);
    if (numProt && (*numProt < 0 || (*numProt == 0 && t.obbProtocollo)))
        return rifiuta(t.numProt, t.numProt.nome + QStringLiteral(": deve essere un numero positivo"));
    return true;
}

bool RiferimentoNotaMancante(const QString &psPreDoc, const QString &psNumDoc, const QString &psDataDoc)
{
    QDate data = DataVuota;
    if (!Vuoto(psDataDoc)) {
        try {
            data = ggUtil().CData(psDataDoc, true);
        } catch (const ErroreVb &) {
            data = DataVuota;
        }
    }
    // 31/12/2024 is enough by itself, even with prefix and number empty.
    if (data.isValid() && data.month() == 12 && data.day() == 31)
        return false;
    return Vuoto(psPreDoc) || Vuoto(psNumDoc) || Vuoto(psDataDoc);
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
    const bool protNum = !Vuoto(a.numProt), protData = !Vuoto(a.dataProt);
    // Unequal flags mean that exactly one of the two is filled; both empty passes.
    if (UgualeTesto(t.obbProtocollo.trimmed(), "S") && protNum != protData)
        return rifiuta(
            QStringLiteral("Compilare sia il numero che la data protocollo oppure nessuno dei due"));
    const bool docNum = !Vuoto(a.numDoc), docData = !Vuoto(a.dataDoc);
    const bool insoluto = UgualeTesto(t.regInsoluto.trimmed(), "S");
    if (UgualeTesto(t.obbDocumento.trimmed(), "S") && (UgualeTesto(t.tipoDett.trimmed(), "F") || insoluto)) {
        // An unpaid bill needs both, so the case of both empty, which the pair rule below lets
        // through, must be caught here.
        if (insoluto && (!docNum || !docData))
            return rifiuta(QStringLiteral("Compilare sia il numero che la data documento"));
        if (docNum != docData)
            return rifiuta(
                QStringLiteral("Compilare sia il numero che la data del documento oppure nessuno dei due"));
        // The protocol's own check of a changed number (NonValeNumProt) never refuses.
    }
    if (t.modo != 1)
        return true;
    // A changed protocol counts only while its number or date is still filled; the document below
    // follows the same rule.
    const bool protCambiato = (CampoCambiato(b.preProt, a.preProt) || CampoCambiato(b.numProt, a.numProt)
                                  || CampoCambiato(b.dataProt, a.dataProt))
        && (protNum || protData);
    const bool docCambiato = (CampoCambiato(b.preDoc, a.preDoc) || CampoCambiato(b.numDoc, a.numDoc)
                                 || CampoCambiato(b.dataDoc, a.dataDoc))
        && (docNum || docData);
    // The due dates are read only when one of the fields that concern them has changed.
    if (!CampoCambiato(b.cig, a.cig) && !CampoCambiato(b.cup, a.cup)
        && !CampoCambiato(b.pagamento, a.pagamento) && !protCambiato && !docCambiato)
        return true;
    ScadenzeDaGiudicare s;
    s.tipoArc = t.tipoArc;
    s.tipoCausale = t.tipoCausale;
    s.pagamento = b.pagamento;
    s.anno = t.anno;
    s.numReg = t.numReg;
    s.tabellaScadenze = t.tabellaScadenze;
    QString elenco;
    bool inUso = true;
    try {
        inUso = ScadNonModif(ctx, s, elenco);
    } catch (const ErroreVb &e) {
        // Due dates that cannot be read might be in use: no change.
        MostraErrore(msg, e);
        return false;
    }
    // The message is shown only for due dates in use, because the || stops at the first true;
    // rifiuta then gives the false.
    return !inUso || rifiuta(TestoScadenzeNonModificabili(elenco));
}

} // namespace pn
