/*
 * Holds an entry's header back until its dates, its document number and its print states agree
 * with the database and with each other. The checks take the screen's texts in a
 * TestataDaControllare, turn dates into QDate through `data`, and answer true to go on or false to
 * refuse, usually after a message. Two kinds of hit can be overridden by the operator: dates
 * already printed or settled, and a purchase document already registered. AggPerIvaTrasp checks
 * nothing and only rewrites the caller's VAT period. Outputs come back through reference and
 * pointer parameters, and several are written only on some paths.
 */
#include "store/ControlliDate.h"

#include "platform/util/UgualeTesto.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/DbConn.h"
#include "platform/host/MenuClient.h"
#include "platform/util/CodiciConto.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "store/Archivi.h"
#include "store/LettureEsercizi.h"
#include "store/LettureRegistriIva.h"
#include "store/NumeriProtocollo.h"

#include <QSqlQuery>
#include <QStringList>

namespace pn {

namespace {

const QString CrLf = QStringLiteral("\r\n");

QDate data(const QVariant &v)
{
    return ggUtil().CData(v, true);
}

// A stored date: Null or not a date counts as earlier than any registration date.
bool finoA(const QDate &dataReg, const QVariant &limite)
{
    if (limite.isNull() || ggUtil().Vuoto(limite))
        return false;
    const QDate l = data(limite);
    // The limit's validity is tested first because two invalid QDates compare as equal and would
    // count as a hit. An invalid registration date sorts before any valid limit, so it does hit.
    return l.isValid() && dataReg <= l;
}

// The line break goes in only between two warnings, so a single warning starts without a blank
// line.
void aggiungi(QString &testo, const QString &riga)
{
    if (!testo.isEmpty())
        testo += CrLf;
    testo += riga;
}

// Returns false in every case, so a check can store its text, show it and refuse in one return
// statement. `stato` may be null; otherwise it is filled before the message appears.
bool rifiuta(SinkMessaggi &msg, const QString &testo, QString *stato)
{
    if (stato)
        *stato = testo;
    MostraMessaggio(msg, testo);
    return false;
}

} // namespace

// Warnings pile up in `testo` while `esercizio` records whether the fiscal year is acceptable; the
// two together decide at the end between passing, asking and refusing. Thus the operator gets one
// question for all the hits instead of one for each.
bool VerDataUltReg(Contesto &ctx, SinkMessaggi &msg, const TestataDaControllare &t, int16_t piAnnoReg,
    QString &psTipoContabilita, ProtocolloTestata *riepilogo)
{
    // This exit comes before anything is written: `psTipoContabilita` and `riepilogo` keep what
    // the caller had in them.
    if (UgualeTesto(t.tipoArcPn, "F"))
        return true;
    try {
        const Utilita &u = ggUtil();
        const QDate dataReg = data(t.dataReg);
        QString testo;
        bool esercizio = false;
        {
            QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
                QStringLiteral("SELECT TipoContabilita, DataUltArtStamp FROM TabEseCoge WHERE Anno = ")
                    + u.FormatSql(piAnnoReg, tiposql::Intero));
            if (q.next()) {
                psTipoContabilita = q.value(0).isNull() ? QString() : q.value(0).toString();
                esercizio = true;
                if (finoA(dataReg, q.value(1)))
                    testo = QStringLiteral(
                        "Data registrazione inferiore o uguale all'ultima data stampata su bollato");
            } else {
                psTipoContabilita = QStringLiteral("G");
                // Year 0 is accepted without a row. For any other year the two launch keys must be
                // in the context before the host command goes out, and `esercizio` stays false, so
                // the entry is refused even though the VAT checks below still run.
                if (piAnnoReg != 0) {
                    ctx.gsLanciaKeyPrim = QStringLiteral("CogCoGes");
                    ctx.gsLanciaKeySec = QStringLiteral("Esec");
                    ctx.Host().LanciaComando(QStringLiteral("Tutti"), QStringLiteral("SelezioneDaFile"));
                } else {
                    esercizio = true;
                }
            }
        }
        if (!u.Vuoto(t.tipoReg)) {
            // The VAT checks go by the calendar year of the registration date, which can differ
            // from the fiscal year `piAnnoReg` used above.
            const int16_t anno = static_cast<int16_t>(dataReg.year());
            ProtocolloTestata locale;
            // With `riepilogo` given, the summary is read straight into the caller's object, so it
            // stays filled even when the entry is then refused.
            ProtocolloTestata &p = riepilogo ? *riepilogo : locale;
            p.ditAttivita = t.attivita;
            p.causale = t.causale;
            p.tipoDett = t.tipoDett;
            p.ivaCassaAttiva = t.ivaCassaAttiva;
            int16_t periodo = 0;
            if (LeggiIvaRiep(ctx, msg, p, anno, true, periodo)) {
                if (periodo > 0) {
                    // The period is a month or a quarter according to the summary just read, not
                    // to `t.tipoLiqIva`. Period 2 gives month 2 when monthly and month 6 when
                    // quarterly, so in the second case a registration in June is a hit and one on
                    // 1 July is not.
                    const int mese = UgualeTesto(p.tipoLiqIva, "M") ? periodo : periodo * 3;
                    const QDate limite = u.FineMese(u.CreaDataMese(1, mese, anno, 0));
                    if (dataReg <= limite)
                        aggiungi(testo,
                            QStringLiteral("Data registrazione inferiore o uguale all'ultima data stampa "
                                           "liquidazione Iva"));
                }
            }
            QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
                QStringLiteral("SELECT MAX(DataUltDocStam) FROM LibriIva WHERE Anno = ")
                    + u.FormatSql(anno, tiposql::Intero));
            // MAX gives one row even when the year has no registers; its value is then Null, which
            // finoA takes as no limit.
            if (q.next() && finoA(dataReg, q.value(0)))
                aggiungi(testo,
                    QStringLiteral(
                        "Data registrazione inferiore o uguale all'ultima data stampata su registro iva"));
        }
        if (esercizio) {
            if (testo.isEmpty())
                return true;
            return MostraMessaggio(msg, testo + CrLf + QStringLiteral("Confermi"), QStringLiteral("&Si"),
                       QStringLiteral("&No"), std::nullopt, std::nullopt, 80, false, 600, std::nullopt, 2)
                == 1;
        }
        // Without an accepted fiscal year there is nothing to confirm: the VAT warnings are shown
        // for information and the answer is false whatever the operator does.
        if (!testo.isEmpty())
            MostraMessaggio(msg, testo);
        return false;
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
        return false;
    }
}

void AggPerIvaTrasp(const TestataDaControllare &t, bool pbModDataReg, bool pbModDataProt, bool pbModCausale,
    QString &psPeriodoIva, QString &psAnnoIva)
{
    const Utilita &u = ggUtil();
    const bool venditaReg = UgualeTesto(t.tipoReg, "V") && UgualeTesto(t.tipoCausale, "V");
    // A change to a causal that is not a sales one drops the period left by the earlier causal. A
    // sales entry that is not being inserted keeps its period untouched.
    if (!venditaReg || t.modo != 2) {
        if (!venditaReg && pbModCausale) {
            psPeriodoIva.clear();
            psAnnoIva.clear();
        }
        return;
    }
    const QDate dataReg = data(t.dataReg);
    if (UgualeTesto(t.trasportatori, "S")) {
        if (!pbModDataReg)
            return;
        // The period is the month after the registration's month or quarter. For a date in May,
        // monthly gives 5 + 1 = 6; quarterly gives (4 / 3 + 1) * 3 = 6, then 7. The integer
        // division is what groups the months by three.
        const int m = UgualeTesto(t.tipoLiqIva, "M") ? dataReg.month() : ((dataReg.month() - 1) / 3 + 1) * 3;
        int mese = m + 1;
        int anno = dataReg.year();
        // December, or any month of the last quarter, gives 13, which becomes January of the next
        // year.
        if (mese == 13) {
            mese = 1;
            ++anno;
        }
        psAnnoIva = QString::number(anno);
        psPeriodoIva = QString::number(mese);
        return;
    }
    const QDate dataProt = data(t.dataProt);
    // The period is set only when the protocol falls in a month before the registration's.
    // Registered on 5 January with a protocol of 30 December, the invoice goes to month 12 of the
    // previous year; a protocol of 1 January leaves both fields empty.
    if ((pbModDataReg || pbModDataProt) && !u.Vuoto(t.dataProt)
        && dataProt < QDate(dataReg.year(), dataReg.month(), 1)) {
        psAnnoIva = QString::number(dataProt.year());
        psPeriodoIva = QString::number(dataProt.month());
    } else {
        psPeriodoIva.clear();
        psAnnoIva.clear();
    }
}

// The first fault ends the checks, so their order decides which field is named. All comparisons
// are strict: equal dates pass. `psStrErr` is not cleared on success, and `piAnno` is handed over
// only to the last check, so an earlier refusal leaves it as it was.
bool ContrDateVal(const Contesto &ctx, SinkMessaggi &msg, const TestataDaControllare &t, QString &psStrErr,
    bool pbContrAnnoVal, int16_t &piAnno, QString *psStatoMessaggio)
{
    const Utilita &u = ggUtil();
    const QDate dataReg = data(t.dataReg);
    const QDate dataProt = data(t.dataProt);
    const QDate dataDoc = data(t.dataDoc);
    const bool conProt = !u.Vuoto(t.dataProt);
    const bool conDoc = !u.Vuoto(t.dataDoc);
    // The exemption lifts only the two checks on the document date; the working date, the protocol
    // date and the fiscal year still apply.
    const bool esente = CausNoContrData(t.causale, t.accProtInf);

    if (dataReg > ctx.gtDataLavoro) {
        psStrErr = QStringLiteral("DataReg");
        return rifiuta(
            msg, QStringLiteral("Data Registrazione superiore alla data odierna"), psStatoMessaggio);
    }
    if (!UgualeTesto(t.tipoCausale, "A") && conProt && dataReg < dataProt) {
        psStrErr = QStringLiteral("DataProt");
        return rifiuta(
            msg, QStringLiteral("Data Protocollo superiore alla data Registrazione "), psStatoMessaggio);
    }
    if (!esente && conDoc && dataReg < dataDoc) {
        psStrErr = QStringLiteral("DataDoc");
        return rifiuta(
            msg, QStringLiteral("Data Documento superiore alla data Registrazione "), psStatoMessaggio);
    }
    // Not implied by the checks above, since a purchase may have a protocol later than its
    // registration and either date may be empty. Registered on the 10th, protocol on the 5th,
    // document on the 7th: only this check refuses it.
    if (!esente && conProt && conDoc && dataProt < dataDoc) {
        psStrErr = QStringLiteral("DataDoc");
        return rifiuta(
            msg, QStringLiteral("Data Documento superiore alla data Protocollo"), psStatoMessaggio);
    }
    if (!VerifAnnoEse(ctx, msg, dataReg, t.anno, t.modo, piAnno, pbContrAnnoVal, true, psStatoMessaggio)) {
        psStrErr = QStringLiteral("DataReg");
        return false;
    }
    return true;
}

bool CausNoContrData(const QString &psCausale, const QString &psAccProtInf)
{
    const QString causale = psCausale.trimmed();
    // Needed before the split: an empty list, or two commas in a row, yields an empty piece that
    // an empty causal would match.
    if (causale.isEmpty())
        return false;
    const QStringList codici = psAccProtInf.split(QLatin1Char(','));
    for (const QString &c : codici)
        if (c.trimmed().compare(causale, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// `pbNumeroDoppio` is only ever set to true here, so the caller must clear it beforehand. Errors
// are not caught, unlike in VerDataUltReg, and reach the caller.
bool ContrAcqDocDoppio(const Contesto &ctx, SinkMessaggi &msg, const TestataDaControllare &t,
    QString &psStrErr, bool &pbNumeroDoppio)
{
    const Utilita &u = ggUtil();
    if (!UgualeTesto(t.tipoReg, "A") || u.Vuoto(t.numDoc))
        return true;
    const DescrittoreArchivio *a = ArchivioDi(t.tipoArcPn);
    if (!a)
        throw ErroreVb(errori::ArgomentoNonValido,
            QStringLiteral("Archivio non valido: \"%1\"").arg(t.tipoArcPn),
            QStringLiteral("ContrAcqDocDoppio"));
    QString gruppo, mastro, conto;
    DividiConto(t.contoCF, gruppo, mastro, conto);
    const QString &T = a->testata;
    const QString &D = a->righe;
    const auto testo = [&](const QString &v) { return u.FormatSql(v, tiposql::Testo); };
    // A blank prefix is stored as Null or as empty text: both are the same prefix.
    const QString prefisso = u.Vuoto(t.preDoc) ? QStringLiteral("(") + T
            + QStringLiteral(".PreDoc IS NULL OR ") + T + QStringLiteral(".PreDoc = '')")
                                               : T + QStringLiteral(".PreDoc = ") + testo(t.preDoc);
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM (") + T + QStringLiteral(" INNER JOIN ") + D
        + QStringLiteral(" ON ") + D + QStringLiteral(".Anno = ") + T + QStringLiteral(".Anno AND ") + D
        + QStringLiteral(".NumReg = ") + T + QStringLiteral(".NumReg) INNER JOIN Causali ON ") + T
        + QStringLiteral(".Causale = Causali.Causale WHERE ") + prefisso + QStringLiteral(" AND ") + T
        + QStringLiteral(".NumDoc = ") + testo(t.numDoc) + QStringLiteral(" AND ") + T
        + QStringLiteral(".DataDoc = ") + u.FormatSql(t.dataDoc, tiposql::Data)
        + QStringLiteral(" AND Causali.TipoReg = ") + testo(t.tipoReg) + QStringLiteral(" AND (") + T
        + QStringLiteral(".Anno <> ") + u.FormatSql(t.anno, tiposql::Intero) + QStringLiteral(" OR ") + T
        + QStringLiteral(".NumReg <> ") + u.FormatSql(t.numReg, tiposql::Lungo) + QStringLiteral(") AND ") + D
        + QStringLiteral(".RigReg = 1 AND ") + D + QStringLiteral(".GruppoPartita = ") + testo(gruppo)
        + QStringLiteral(" AND ") + D + QStringLiteral(".MastroPartita = ") + testo(mastro)
        + QStringLiteral(" AND ") + D + QStringLiteral(".ContoPartita = ") + testo(conto);
    QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione, sql);
    if (!q.next() || u.CLungo(q.value(0)) <= 0)
        return true;
    // Set before the question, so it stays true when the operator confirms the duplicate.
    pbNumeroDoppio = true;
    if (MostraMessaggio(msg,
            QStringLiteral(
                "Attenzione: Esiste un'altra registrazione con stesso prefisso, numero e data documento"),
            QStringLiteral("Conferma"), QStringLiteral("Annulla"))
        == 1)
        return true;
    psStrErr = QStringLiteral("Documento fornitore doppio");
    return false;
}

// One differing state out of the two is enough to refuse. A null QString compares equal to an
// empty one, so a state read as null matches an empty box.
bool ContrStato(SinkMessaggi &msg, const QString &psStatoGioLetto, const QString &psStatoIvaLetto,
    const QString &psStatoGioMostrato, const QString &psStatoIvaMostrato,
    const std::function<void()> &annullaModifiche)
{
    if (psStatoGioLetto.compare(psStatoGioMostrato, Qt::CaseInsensitive) == 0
        && psStatoIvaLetto.compare(psStatoIvaMostrato, Qt::CaseInsensitive) == 0)
        return true;
    MostraMessaggio(msg, QStringLiteral("Cambiato lo stato, impossibile salvare"));
    // The callback may be empty, and calling an empty std::function would throw.
    if (annullaModifiche)
        annullaModifiche();
    return false;
}

} // namespace pn
