/*
 * Answers "S" or "N" on whether a document falls under cash VAT, or for a variation note the flag
 * stored with the invoice it corrects. Ordinary documents are judged by the company's regime dates
 * and the excluded kinds of operation. Notes pass stricter date tests first, then look for the
 * original registration, and fall back on the company rule when none is found. Dates arrive partly
 * as text, and a text that is no date ends as a shown error and "N".
 */
#include "store/IvaCassaRegistrazione.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/CodiciConto.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "regole/IvaCassaPossibile.h"
#include "store/FiltriSql.h"
#include "store/SpostaAnni.h"

namespace pn {

namespace {

const QString Si = QStringLiteral("S");
const QString No = QStringLiteral("N");

// Blanks and case are ignored, so " s " counts as "S".
bool uguale(const QString &flag, const QString &valore)
{
    return flag.trimmed().compare(valore, Qt::CaseInsensitive) == 0;
}

// A date text, the empty date when empty; a text that is not a date raises error 13.
QDate dataDaTesto(const QString &testo)
{
    return ggUtil().CData(testo, true);
}

// A date argument, the empty date when not given.
QDate dataArgomento(const QDate &data)
{
    return ggUtil().CData(data, true);
}

bool esclusa(const DocumentoIvaCassa &d)
{
    // The type of the causal is the caller's to check.
    return IvaCassaEsclusa({ .tipoCausale = {},
        .intraCee = d.psIntraCee,
        .revCharge = d.psRevCharge,
        .importNoCee = d.psImportNoCee,
        .importAutRsm = d.psImportAutRsm,
        .fattDett = d.psFattDett,
        .regimeMargine = d.psRegimeMargine,
        .splitPay = d.pbSplitPay });
}

// An empty start date means no regime, and an empty end date means it is still running. Both ends
// are included: with a regime from 1 January to 31 December 2023, a reference date of 31 December
// gives "S" and 1 January 2024 gives "N".
QString regolaDitta(const DocumentoIvaCassa &d)
{
    const QDate da = dataDaTesto(d.psIvaCassaDa);
    if (da == DataVuota)
        return No;
    if (esclusa(d))
        return No;
    const QDate a = dataDaTesto(d.psIvaCassaA);
    const QDate rif = dataArgomento(d.pdDataRif);
    return rif >= da && (a == DataVuota || rif <= a) ? Si : No;
}

QString notaDiVariazione(const Contesto &ctx, const DocumentoIvaCassa &d)
{
    const Utilita &u = ggUtil();
    const QDate rif = dataArgomento(d.pdDataRif);
    const QDate da = dataDaTesto(d.psIvaCassaDa);
    const QDate a = dataDaTesto(d.psIvaCassaA);
    // For a note the regime's own first and last day already lie outside it.
    if (da != DataVuota && a != DataVuota && (rif <= da || rif >= a))
        return No;

    // A year from the document's date is the limit for an ordinary note. For a document of 10 May
    // 2022, a reference date of 9 May 2023 skips the procedure test, while 10 May 2023 already
    // needs it.
    const QDate scadenza = SpostaAnni1Marzo(dataArgomento(d.pdDataDoc), 1);
    if (scadenza <= rif) {
        const QDate procDa = dataDaTesto(d.psProcConcDa);
        const QDate procA = dataDaTesto(d.psProcConcA);
        // A procedure with no end date is still open.
        const bool proceduraInCorso
            = procDa != DataVuota && procDa <= scadenza && (procA == DataVuota || procA >= rif);
        if (!proceduraInCorso)
            return No;
    }

    QString gruppo, mastro, conto;
    DividiConto(d.psContoCF, gruppo, mastro, conto);
    GestRecDat g;
    // Several registrations may match: the latest decides, the same on every engine.
    const QString rec = g.ApriRecDat(ctx.Db(), ctx.gsConnessione, {},
        QStringLiteral("SELECT MovPnTes.IvaPerCassa FROM MovPnTes INNER JOIN MovPnDett ON MovPnTes.Anno = "
                       "MovPnDett.Anno AND MovPnTes.NumReg = MovPnDett.NumReg WHERE ")
            + TestoUgualeOVuoto(QStringLiteral("MovPnTes.PreDoc"), d.psPreDoc) + QStringLiteral(" AND ")
            + TestoUgualeOVuoto(QStringLiteral("MovPnTes.NumDoc"), d.psNumDoc)
            + QStringLiteral(" AND MovPnTes.DataDoc = ")
            + u.FormatSql(dataArgomento(d.pdDataDoc), tiposql::Data)
            + QStringLiteral(" AND MovPnDett.GruppoPartita = ") + u.FormatSql(gruppo, tiposql::Testo)
            + QStringLiteral(" AND MovPnDett.MastroPartita = ") + u.FormatSql(mastro, tiposql::Testo)
            + QStringLiteral(" AND MovPnDett.ContoPartita = ") + u.FormatSql(conto, tiposql::Testo)
            + QStringLiteral(
                " AND MovPnDett.RigReg = 1 ORDER BY MovPnTes.Anno DESC, MovPnTes.NumReg DESC LIMIT 1"),
        false, tiporecdat::Snapshot);
    QString risultato;
    // The flag of the registration found is returned as stored, without applying the exclusions or
    // the regime dates again. Only when nothing is found does the company rule decide; if both
    // regime dates are given, the reference date is already strictly between them and just the
    // exclusions can still give "N".
    if (!g.RecDatVuoto(rec))
        risultato = g.LeggiCampo(rec, QStringLiteral("MovPnTes.IvaPerCassa")).toString();
    else
        risultato = regolaDitta(d);
    g.ChiudiRecDat(rec);
    return risultato;
}

} // namespace

QString IvaCassaDocumento(const Contesto &ctx, SinkMessaggi &msg, const DocumentoIvaCassa &doc)
{
    // Checked before a date is read or the database queried, so a disabled regime or a missing VAT
    // number gives "N" without showing an error even when the dates are malformed.
    if (uguale(doc.psIvaCassaDisabil, Si) || ggUtil().Vuoto(doc.psPartIva))
        return No;
    try {
        if (!doc.pbNotaVar)
            return regolaDitta(doc);
        return notaDiVariazione(ctx, doc);
    } catch (const ErroreVb &e) {
        // The caller receives the same "N" as for a document outside the regime; only the message
        // tells the two apart.
        MostraErrore(msg, e);
        return No;
    }
}

QString IvaCassaDocumento(const QString &psIvaCassaDisabil, const QString &psPartIva,
    const QString &psIntraCee, const QString &psRevCharge, const QString &psImportNoCee,
    const QString &psImportAutRsm, const QString &psFattDett, const QString &psRegimeMargine,
    const QDate &pdDataRif, const QString &psIvaCassaDa, const QString &psIvaCassaA, bool pbNotaVar,
    bool pbSplitPay, const QString &psContoCF, const QString &psPreDoc, const QString &psNumDoc,
    const QDate &pdDataDoc, const QString &psProcConcDa, const QString &psProcConcA)
{
    // The fields are filled by name because many neighbouring arguments are plain texts, which the
    // compiler would accept in the wrong order.
    DocumentoIvaCassa doc;
    doc.psIvaCassaDisabil = psIvaCassaDisabil;
    doc.psPartIva = psPartIva;
    doc.psIntraCee = psIntraCee;
    doc.psRevCharge = psRevCharge;
    doc.psImportNoCee = psImportNoCee;
    doc.psImportAutRsm = psImportAutRsm;
    doc.psFattDett = psFattDett;
    doc.psRegimeMargine = psRegimeMargine;
    doc.pdDataRif = pdDataRif;
    doc.psIvaCassaDa = psIvaCassaDa;
    doc.psIvaCassaA = psIvaCassaA;
    doc.pbNotaVar = pbNotaVar;
    doc.pbSplitPay = pbSplitPay;
    doc.psContoCF = psContoCF;
    doc.psPreDoc = psPreDoc;
    doc.psNumDoc = psNumDoc;
    doc.pdDataDoc = pdDataDoc;
    doc.psProcConcDa = psProcConcDa;
    doc.psProcConcA = psProcConcA;
    return IvaCassaDocumento(gContesto(), MessaggiProgramma(), doc);
}

} // namespace pn
