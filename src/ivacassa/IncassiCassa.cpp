/*
 * Works out how much of a cash-basis document has been collected, and adds or removes single
 * payment lines while keeping the document's "Saldato" flag, its VAT split and its payment rows in
 * step. DocInMano takes the figures from the current document row, TotaleIncassato sums the
 * recorded rows, and PagatoInMonetaDocumento replaces that verdict when invoice and payments can
 * be measured in a foreign currency. InsIncassoCassa measures before writing its row and
 * CancIncassoCassa after deleting it, so the line at hand counts once on insertion and not at all
 * on removal. The run context is shared and remembers which documents are in the company currency.
 */
#include "ivacassa/IncassiCassa.h"

#include "contesto/Contesto.h"
#include "ivacassa/RipartizioneIva.h"
#include "ivacassa/SaldoCassa.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/Transazioni.h"
#include "platform/util/Decimale.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "regole/ArrotondamentoIva.h"

namespace pn {

namespace {

// Widens years, numbers and line numbers to one integer type for binding. The cast picks a
// QVariant constructor explicitly, because int64_t is `long` on some platforms and would be
// ambiguous there.
QVariant Intero(int64_t v)
{
    return QVariant(static_cast<qlonglong>(v));
}

// Year 2024, number 15 and account parts 10, 20, 30 give "2024 15 Conto 10-20-30".
QString Riferimento(
    int16_t anno, int32_t numReg, const QString &gruppo, const QString &mastro, const QString &conto)
{
    return QString::number(anno) + u' ' + QString::number(numReg) + QStringLiteral(" Conto ") + gruppo + u'-'
        + mastro + u'-' + conto;
}

// The document row in hand and what the collections read of it.
struct DocInMano
{
    // The figures are copied once and do not follow later writes to the row, while saldato() reads
    // the row at each call. `run`, `g` and `rec` are kept by reference, so they must outlive this
    // object and the recordset must stay on the same row.
    DocInMano(ContestoIvaCassa &run, GestRecDat &g, const QString &rec)
        : run(run)
        , g(g)
        , rec(rec)
    {
        const Utilita &u = ggUtil();
        identif = u.CLungo(campo("Identif"));
        // The credit notes carry their own sign here: an invoice of 1000 with "ImpNotaVar" -200
        // has 800 to collect.
        totale = u.CValuta(campo("ImpTotale")) + u.CValuta(campo("ImpNotaVar"));
        annoReg = u.CIntero(campo("AnnoReg"));
        numReg = u.CLungo(campo("NumReg"));
        latoIncasso = InvDareAvere(campo("SegnoPrinc").toString().trimmed());
        tipoReg = campo("TipoReg").toString();
        preProt = campo("PreProt").toString();
        annoIva = u.CIntero(campo("AnnoIva"));
    }
    QVariant campo(const char *c) const
    {
        return g.LeggiCampo(rec, run.msTabCassaTes + u'.' + QString::fromLatin1(c));
    }
    bool saldato() const { return UgualeTesto(campo("Saldato").toString().trimmed(), "S"); }
    // Overwrites the field that saldato() looks at, so a caller that needs the earlier state must
    // read it first.
    void scriviSaldato(bool s)
    {
        g.ModificaRec(rec);
        g.ScriviCampo(rec, QStringLiteral("Saldato"), s ? QStringLiteral("S") : QStringLiteral("N"));
        g.AggiornaRec(rec);
    }
    std::optional<PagatoInMoneta> pagatoInMoneta(const std::optional<RigaIncasso> &riga) const
    {
        return PagatoInMonetaDocumento(run, g, rec, riga);
    }
    // Takes off the charge of the document as a whole: registration and line are passed as 0,
    // where CancIncassoCassa passes the key of the line it removes.
    bool togliCarico(QString &psMsgErr)
    {
        return StornaPassatoAnno(
            run, psMsgErr, identif, 0, 0, 0, true, true, tipoReg, preProt, g, rec, -100, -100);
    }

    ContestoIvaCassa &run;
    GestRecDat &g;
    const QString &rec;
    int32_t identif = 0;
    Valuta totale;
    int16_t annoReg = 0;
    int32_t numReg = 0;
    QString latoIncasso, tipoReg, preProt;
    int16_t annoIva = 0;
};

} // namespace

QString InvDareAvere(const QString &psDareAvere)
{
    return UgualeTesto(psDareAvere, "A") ? QStringLiteral("D") : QStringLiteral("A");
}

// The database does the signing and the sum: with side "A", rows of 500 A, 200 A and 100 D give
// 600. The side is trimmed and put in upper case before it is bound, to match the letters stored
// in the rows.
Valuta TotaleIncassato(ContestoIvaCassa &run, int32_t plIdentif, const QString &psLatoIncasso)
{
    const Contesto &ctx = run.ctx;
    const QString testo = ctx.Db().dialetto(ctx.gsConnessione).Segnaposto(TipoCampo::Testo, true);
    // The side is bound before the document number because its placeholder comes first in the
    // text, in the SELECT list.
    Lettura l = ctx.Db().Leggi(ctx.gsConnessione,
        QStringLiteral("SELECT SUM(CASE WHEN %1 = %2 THEN Importo ELSE -Importo END) FROM ")
                .arg(LetteraSql(QStringLiteral("DareAvere")), testo)
            + run.msTabCassaIncassi + QStringLiteral(" WHERE Identif = ?"),
        { psLatoIncasso.trimmed().toUpper(), Intero(plIdentif) });
    // SUM over no rows still returns one row holding NULL, so the null test is what turns a
    // document without payments into 0.
    if (!l.next() || l.isNull(0))
        return Valuta();
    return ggUtil().CValuta(l.value(0));
}

namespace {

// Both codes are trimmed, so one padded with blanks still matches.
bool stessaMoneta(const QVariant &a, const QVariant &b)
{
    return UgualeTesto(a.toString().trimmed(), b.toString().trimmed());
}

// No currency on the registration is the company's.
bool MonetaDitta(const Contesto &ctx, const QVariant &moneta)
{
    return moneta.isNull() || moneta.toString().trimmed().isEmpty()
        || stessaMoneta(moneta, ctx.gsMonetaDitta);
}

// CalcPercIncassata from what the document's collections brought in before this one.
void PercIncassata(const ContestoIvaCassa &run, Valuta pdTotale, Valuta pdImporto, const QString &psDareAvere,
    Valuta &pdIncassato, const QString &psSegnoDoc, bool &pbSaldato, Valuta &pdResiduo, Valuta pdIncPrec)
{
    // A line on the collecting side adds and one on the other side subtracts. With 700 already in
    // and a total of 1000, a line of 300 gives 1000 on the collecting side, or 400 on the other.
    pdIncassato = psDareAvere.trimmed().compare(psSegnoDoc.trimmed(), Qt::CaseInsensitive) == 0
        ? pdIncPrec + pdImporto
        : pdIncPrec - pdImporto;
    pdResiduo = (pdTotale - pdIncassato).arrotonda(ModoArrotonda::Vicino, run.giNumDecEuro);
    // Judged on the amounts as they stand, not on the rounded remainder, and with >= so that an
    // overpayment leaves the document settled with a negative remainder.
    pbSaldato = pdIncassato >= pdTotale;
}

} // namespace

bool CalcPercIncassata(ContestoIvaCassa &run, int32_t plIdentif, Valuta pdTotale, Valuta pdImporto,
    const QString &psDareAvere, Valuta &pdIncassato, const QString &psSegnoDoc, bool &pbSaldato,
    Valuta &pdResiduo, Valuta &pdIncPrec)
{
    // Must be filled first: the calculation takes the earlier total by value and does not query
    // the rows itself.
    pdIncPrec = TotaleIncassato(run, plIdentif, psSegnoDoc);
    PercIncassata(
        run, pdTotale, pdImporto, psDareAvere, pdIncassato, psSegnoDoc, pbSaldato, pdResiduo, pdIncPrec);
    return true;
}

// Both callers treat 0 and 1 alike, as settled. The amounts are in the invoice's currency, so a
// difference of exchange rate between invoice and payment does not enter the comparison.
int16_t PagatoInMoneta::confronto() const
{
    return ConfrontaImporti(prima + riga, totale, -8);
}

// Multiplies before dividing, so that rounding happens once, on the final result. An invoice of
// 1100 booked at 1000 in the company currency turns 550 into 500. `totale` must not be zero, which
// PagatoInMonetaDocumento ensures by returning nothing in that case.
Valuta PagatoInMoneta::alCambioDocumento(Valuta importo, int16_t decimali) const
{
    const Decimale r = ArrotondaRapporto(importo.decimale() * totaleDitta.decimale(), totale.decimale(),
        ModoArrotonda::Vicino, Decimale::daIntero(1), -decimali);
    return Valuta::daDecimale(r);
}

namespace {

// The credit notes recorded on the document, in the invoice's currency `moneta` with the sign
// they give its total; nothing when one is in another currency or they do not make up the
// document's `ImpNotaVar` in the company currency.
std::optional<Valuta> NoteInMoneta(ContestoIvaCassa &run, const GestRecDat &g, const QString &rec,
    const QVariant &moneta, Valuta notaVar, const QString &segnoPrinc)
{
    const Contesto &ctx = run.ctx;
    const Utilita &u = ggUtil();
    QVariantList valori;
    const ChiaveDocCassa doc = ChiaveDocumento(run, g, rec);
    // As the invoice pass finds the invoice of a credit note: by the reference to it on the
    // note's header and the account of its line 1; counted on the document once brought in.
    Lettura l = ctx.Db().Leggi(ctx.gsConnessione,
        QStringLiteral("SELECT T.Moneta, D.ImportoMon, D.Importo, C.SegnoPrinc, C.NotaVar FROM (MovPnTes T "
                       "INNER JOIN MovPnDett D ON D.Anno = T.Anno AND D.NumReg = T.NumReg) INNER JOIN "
                       "Causali C ON C.Causale = T.Causale WHERE D.RigReg = 1 AND T.IvaPerCassa = 'S' AND "
                       "COALESCE(T.StatoIva, '') <> '' AND ")
            + CondizioneDocCassa(doc, QStringLiteral("T"), QStringLiteral("Orig"), QStringLiteral("D")),
        valori);
    // Two sums run side by side over the same notes: the first is the result, the second only
    // proves that the notes found are the ones the document counts.
    Valuta inMoneta, inDitta;
    while (l.next()) {
        // The query also returns registrations that refer to the document without being credit
        // notes; they are passed over before their currency is looked at.
        if (!UgualeRidotto(l.value(4).toString(), "S"))
            continue;
        if (!stessaMoneta(l.value(0), moneta))
            return std::nullopt;
        // A note whose main sign equals the invoice's raises the total, any other lowers it: a
        // note of 200 with sign "A" on an invoice with sign "D" counts as -200.
        const bool aumenta = UgualeRidotto(l.value(3).toString(), segnoPrinc);
        const Valuta mon = u.CValuta(l.value(1));
        const Valuta ditta = u.CValuta(l.value(2));
        inMoneta += aumenta ? mon : Valuta() - mon;
        inDitta += aumenta ? ditta : Valuta() - ditta;
    }
    // If the document holds -200 and the notes found come to -150, their total in the currency
    // would describe another state of the document, so the caller falls back on the company
    // currency. Both sides are rounded alike to keep stray decimals from causing that.
    if (inDitta.arrotonda(ModoArrotonda::Vicino, run.giNumDecMonDitta)
        != notaVar.arrotonda(ModoArrotonda::Vicino, run.giNumDecMonDitta))
        return std::nullopt;
    return inMoneta;
}

} // namespace

std::optional<PagatoInMoneta> PagatoInMonetaDocumento(ContestoIvaCassa &run, const GestRecDat &pgRecDat,
    const QString &psRecDat, const std::optional<RigaIncasso> &riga)
{
    const Contesto &ctx = run.ctx;
    const Utilita &u = ggUtil();
    const auto campo = [&](const char *c) {
        return pgRecDat.LeggiCampo(psRecDat, run.msTabCassaTes + u'.' + QString::fromLatin1(c));
    };
    const int32_t identif = u.CLungo(campo("Identif"));
    const std::pair<int16_t, int32_t> documento { u.CIntero(campo("AnnoReg")), u.CLungo(campo("NumReg")) };
    const Valuta impTotale = u.CValuta(campo("ImpTotale"));
    const Valuta notaVar = u.CValuta(campo("ImpNotaVar"));
    const QString segnoPrinc = campo("SegnoPrinc").toString().trimmed();
    const QString lato = InvDareAvere(segnoPrinc);
    // What a line itself gives towards the collection, in its registration's currency.
    const auto apporto = [&](const QVariant &importoMon, const QVariant &dareAvere) {
        // The sign comes from the journal line's own side, not from the payment row, whose amount
        // and side may have been turned round when it was written.
        const Valuta v = u.CValuta(importoMon);
        return UgualeTesto(dareAvere.toString().trimmed(), lato) ? v : Valuta() - v;
    };
    const QString riga1 = QStringLiteral(
        "SELECT T.Moneta, D.ImportoMon, D.Importo, D.DareAvere FROM MovPnTes T INNER JOIN MovPnDett D ON "
        "D.Anno = T.Anno AND D.NumReg = T.NumReg WHERE T.Anno = ? AND T.NumReg = ? AND D.RigReg = ?");
    // Spares the queries for a document already found to be in the company currency during this
    // run. Only that verdict is remembered; the other reasons for returning nothing are tested
    // afresh at each call.
    if (run.documentiInMonetaDitta.count(documento) > 0)
        return std::nullopt;
    PagatoInMoneta p;
    p.totaleDitta = impTotale + notaVar;
    QVariant moneta;
    {
        Lettura l = ctx.Db().Leggi(
            ctx.gsConnessione, riga1, { Intero(documento.first), Intero(documento.second), 1 });
        const bool letta = l.next();
        const bool inMonetaDitta = letta && MonetaDitta(ctx, l.value(0));
        if (inMonetaDitta)
            run.documentiInMonetaDitta.insert(documento);
        if (!letta || inMonetaDitta || u.CValuta(l.value(2)) != impTotale)
            return std::nullopt;
        moneta = l.value(0);
        p.totale = u.CValuta(l.value(1));
    }
    if (!notaVar.zero()) {
        const std::optional<Valuta> note = NoteInMoneta(run, pgRecDat, psRecDat, moneta, notaVar, segnoPrinc);
        if (!note)
            return std::nullopt;
        p.totale += *note;
    }
    // The total is the divisor in alCambioDocumento, so an invoice brought to zero by its credit
    // notes is left to the company currency.
    if (p.totale.zero())
        return std::nullopt;
    // The line must not be among the recorded rows yet, or the query below would count it a second
    // time.
    if (riga) {
        Lettura l = ctx.Db().Leggi(
            ctx.gsConnessione, riga1, { Intero(riga->anno), Intero(riga->numReg), Intero(riga->rigReg) });
        if (!l.next() || !stessaMoneta(l.value(0), moneta))
            return std::nullopt;
        p.riga = apporto(l.value(1), l.value(3));
    }
    // The left joins keep a payment row whose journal line is gone. An inner join would drop it
    // silently and make the invoice look less paid than it is.
    Lettura l = ctx.Db().Leggi(ctx.gsConnessione,
        QStringLiteral(
            "SELECT T.Moneta, D.ImportoMon, D.DareAvere, D.RigReg FROM %1 I LEFT JOIN MovPnDett D ON "
            "D.Anno = I.AnnoReg AND D.NumReg = I.NumReg AND D.RigReg = I.RigReg LEFT JOIN MovPnTes "
            "T ON T.Anno = I.AnnoReg AND T.NumReg = I.NumReg WHERE I.Identif = ?")
            .arg(run.msTabCassaIncassi),
        { Intero(identif) });
    while (l.next()) {
        // A null "RigReg" marks a payment row without its journal line: its amount in the currency
        // is unknown, so nothing can be concluded for the document.
        if (l.isNull(3) || !stessaMoneta(l.value(0), moneta))
            return std::nullopt;
        p.prima += apporto(l.value(1), l.value(2));
    }
    return p;
}

// Works in a fixed order: measure with the new line, bring the flag and charge into line, split
// the VAT, then write the payment row. The row comes last because it stores the transfer
// registration that the split returns in `arg`.
bool InsIncassoCassa(ContestoIvaCassa &run, QString &psMsgErr, GestRecDat &pgRecDat, const QString &psRecDat,
    Valuta pdImporto, const QString &psDareAvere, int16_t piAnnoReg, int32_t plNumReg, int32_t plRigReg,
    int16_t piAnnoPer, int16_t piPeriodo, const QString &psGruppo, const QString &psMastro,
    const QString &psConto, const QDate &ptDataPag, const QDate &ptDataScad, int16_t piNotaVar,
    const QString &psRegInsoluto, const std::optional<LettoConDocumento> &letto)
{
    const Contesto &ctx = run.ctx;
    DocInMano doc(run, pgRecDat, psRecDat);
    Valuta incassato, residuo, incPrec;
    bool salda = false;
    if (letto) {
        // Line 1's currency, read with the document, answers as its own read would.
        if (!letto->monetaRigaUno.isNull() && MonetaDitta(ctx, letto->monetaRigaUno))
            run.documentiInMonetaDitta.insert({ doc.annoReg, doc.numReg });
        // The sum read with the document replaces the query of TotaleIncassato; the arithmetic
        // after it is the same on both paths. It must not be older than the document's last
        // payment row, or that payment would be missed.
        incPrec = letto->incassato;
        PercIncassata(
            run, doc.totale, pdImporto, psDareAvere, incassato, doc.latoIncasso, salda, residuo, incPrec);
    } else {
        CalcPercIncassata(run, doc.identif, doc.totale, pdImporto, psDareAvere, incassato, doc.latoIncasso,
            salda, residuo, incPrec);
    }
    // Measured in the invoice's currency when it can be, the line pays its share of the invoice
    // there, whatever rate it was paid at: the split is handed the line and what came before at
    // the invoice's own rate.
    Valuta importoRipartito = pdImporto;
    const std::optional<PagatoInMoneta> inMoneta
        = doc.pagatoInMoneta(RigaIncasso { piAnnoReg, plNumReg, plRigReg });
    if (inMoneta) {
        // The verdict in the invoice's currency overrides the one reached above: a payment that
        // brought in less of the company currency can still settle the invoice.
        salda = inMoneta->confronto() >= 0;
        // The split receives the side separately in `psDareAvere`, so the amount goes in without
        // its sign. On an invoice of 1100 booked at 1000, a payment of 550 received as 520 is
        // split as 500, while the row still records 520.
        const Valuta riga = inMoneta->riga < Valuta() ? -inMoneta->riga : inMoneta->riga;
        importoRipartito = inMoneta->alCambioDocumento(riga, run.giNumDecEuro);
        incPrec = inMoneta->alCambioDocumento(inMoneta->prima, run.giNumDecEuro);
        // Converts the sum of both parts in one go instead of subtracting two amounts that were
        // each rounded.
        residuo
            = doc.totale - inMoneta->alCambioDocumento(inMoneta->prima + inMoneta->riga, run.giNumDecEuro);
    }

    // Every caller takes the whole registration back when a line fails: the line needs no
    // savepoint of its own.
    Transazione t(ctx.Db(), ctx.gsConnessione, Annidata::Unita);
    bool oltreScadenza = false;
    // Read before the branches below rewrite the flag; together with `salda` it tells which of the
    // four transitions this is. A document open before and after needs nothing here.
    const bool eraSaldato = doc.saldato();
    if (salda && !eraSaldato) {
        doc.scriviSaldato(true);
    } else if (salda) {
        if (!doc.togliCarico(psMsgErr))
            return false;
    } else if (eraSaldato) {
        // The line reopens the document: 1000 collected of 1000, then 300 on the opposite side,
        // leaves 700. The old charge is taken off before the flag goes back to "N".
        if (!doc.togliCarico(psMsgErr))
            return false;
        doc.scriviSaldato(false);
        // The deadline day itself already counts as reached. This is set only for a reopened
        // document, not for one that was open all along.
        oltreScadenza = run.mtDataElab >= ptDataScad;
    }

    // Carries values both ways: RipartIvaIncasso is given the line and the settlement state, and
    // the numbers of the registrations are read back from the same object afterwards.
    ArgRipartIvaIncasso arg;
    arg.piAnnoPer = piAnnoPer;
    arg.piPeriodo = piPeriodo;
    arg.pbOltreScadenza = oltreScadenza;
    arg.pbSaldato = salda;
    arg.piAnnoReg = piAnnoReg;
    arg.plNumReg = plNumReg;
    arg.plRigReg = plRigReg;
    arg.psGruppo = psGruppo;
    arg.psMastro = psMastro;
    arg.psConto = psConto;
    arg.ptDataIncasso = ptDataPag;
    arg.ptDataScadenza = ptDataScad;
    // This amount and `pdIncassatoPrec` must be at the same rate, so both come from the invoice's
    // currency or neither does.
    arg.pdImporto = importoRipartito;
    arg.psDareAvere = psDareAvere;
    arg.psSegnoIncasso = doc.latoIncasso;
    arg.pdIncassatoPrec = incPrec;
    // This unit fails with the split: the split needs no savepoint of its own.
    arg.annidata = Annidata::Unita;
    if (!RipartIvaIncasso(ctx, run.msg, run, psMsgErr, pgRecDat, psRecDat, arg))
        return false;

    // The remainder charged at the deadline settles the document, registration or not (a charge of
    // exempt codes only moves no VAT and writes none).
    if (oltreScadenza) {
        pgRecDat.ModificaRec(psRecDat);
        // Without a registration the two reference fields keep what they hold, while the charge
        // itself is still recorded below.
        if (arg.piAnnoMovIvaFine > 0) {
            pgRecDat.ScriviCampo(psRecDat, QStringLiteral("AnnoMovIva"), arg.piAnnoMovIvaFine);
            pgRecDat.ScriviCampo(psRecDat, QStringLiteral("NumRegMovIva"), arg.plNumRegMovIvaFine);
        }
        pgRecDat.ScriviCampo(psRecDat, QStringLiteral("ImportoFineAnno"), QVariant::fromValue(residuo));
        pgRecDat.ScriviCampo(psRecDat, QStringLiteral("DataAggioFine"), ptDataScad);
        // Puts back the "S" that the reopening branch has just replaced with "N": with its
        // remainder charged, a document reopened after the deadline ends up settled again.
        pgRecDat.ScriviCampo(psRecDat, QStringLiteral("Saldato"), QStringLiteral("S"));
        pgRecDat.AggiornaRec(psRecDat);
    }

    const bool insoluto = UgualeTesto(psRegInsoluto.trimmed(), "S");
    // Reversing both sign and side leaves the collected total unchanged: 300 on "D" is stored as
    // -300 on "A", and TotaleIncassato for side "A" counts -300 either way.
    const Valuta importo = insoluto ? Valuta() - pdImporto : pdImporto;
    const QString lato = insoluto ? InvDareAvere(psDareAvere) : psDareAvere;
    const Dialetto &d = ctx.Db().dialetto(ctx.gsConnessione);
    const QString sql = QStringLiteral("INSERT INTO ") + run.msTabCassaIncassi
        + QStringLiteral(" (Identif, AnnoReg, NumReg, RigReg, Importo, DareAvere, AnnoMovIva, NumRegMovIva, "
                         "IncNotaVar) VALUES (?, ?, ?, ?, %1, %2, ?, ?, %2)")
              .arg(d.Segnaposto(TipoCampo::Importo), d.Segnaposto(TipoCampo::Testo));
    // The row keeps the amount as given in the company currency, not the one converted for the
    // split. `%2` appears twice in the text because side and "IncNotaVar" are both text values.
    const int32_t righe = ctx.Db().ScriviLegato(ctx.gsConnessione, d.InserisciSenzaDoppioni(sql),
        { Intero(doc.identif), Intero(piAnnoReg), Intero(plNumReg), Intero(plRigReg), importo.testoSql(),
            lato, Intero(arg.piAnnoMovIva), Intero(arg.plNumRegMovIva),
            piNotaVar > 1 ? QStringLiteral("S") : QStringLiteral("N") });
    // Any count but one fails the line. Returning before conferma() leaves the flag, charge and
    // split written above unconfirmed as well.
    if (righe != 1) {
        psMsgErr += ACapo + testiincassi::NonInserito
            + Riferimento(piAnnoReg, plNumReg, psGruppo, psMastro, psConto);
        return false;
    }
    t.conferma();
    return true;
}

// Undoes a line in an order that matters: read the row's transfer registration, delete the row,
// measure what is left, adjust flag and charge, then take back the line's VAT.
bool CancIncassoCassa(ContestoIvaCassa &run, QString &psMsgErr, GestRecDat &pgRecDat, const QString &psRecDat,
    int16_t piAnnoReg, int32_t plNumReg, int32_t plRigReg, int16_t piAnnoPer, int16_t /*piPeriodo*/,
    const QString &psGruppo, const QString &psMastro, const QString &psConto, const QDate &ptProcConcDa,
    const QDate &ptProcConcA)
{
    const Contesto &ctx = run.ctx;
    const Utilita &u = ggUtil();
    DocInMano doc(run, pgRecDat, psRecDat);

    const QString dove = QStringLiteral(" WHERE Identif = ? AND AnnoReg = ? AND NumReg = ? AND RigReg = ?");
    const QVariantList chiave { Intero(doc.identif), Intero(piAnnoReg), Intero(plNumReg), Intero(plRigReg) };
    // These stay at -1 when the line has no row, and are passed on like that to StornaPassatoAnno.
    int16_t annoMovIva = -1;
    int32_t numRegMovIva = -1;
    bool trovato = false;
    {
        // Has to come before the deletion, since the row is where the numbers of the transfer
        // registration are kept.
        Lettura l = ctx.Db().Leggi(ctx.gsConnessione,
            QStringLiteral("SELECT AnnoMovIva, NumRegMovIva FROM ") + run.msTabCassaIncassi + dove, chiave);
        if (l.next()) {
            trovato = true;
            annoMovIva = u.CIntero(l.value(0));
            numRegMovIva = u.CLungo(l.value(1));
        }
    }

    Transazione t(ctx.Db(), ctx.gsConnessione);
    if (trovato)
        ctx.Db().ScriviLegato(
            ctx.gsConnessione, QStringLiteral("DELETE FROM ") + run.msTabCassaIncassi + dove, chiave);
    else
        // The de-update of the line goes on: what it moved, if anything, is still taken back.
        run.Avviso(
            ACapo + testiincassi::NonTrovato + Riferimento(piAnnoReg, plNumReg, psGruppo, psMastro, psConto));

    Valuta incassato, residuo, incPrec;
    bool salda = false;
    // The row is already gone, so the sum excludes it. The amount is zero, which makes the side
    // "A" passed here irrelevant; only `salda` is used afterwards.
    CalcPercIncassata(run, doc.identif, doc.totale, Valuta(), QStringLiteral("A"), incassato, doc.latoIncasso,
        salda, residuo, incPrec);
    if (const auto inMoneta = doc.pagatoInMoneta(std::nullopt))
        salda = inMoneta->confronto() >= 0;

    bool risalda = false;
    const bool eraSaldato = doc.saldato();
    // Removing a line can also settle a document: with 1000 on the collecting side and 100 on the
    // other, 900 of 1000 is collected, and deleting the 100 brings it back to 1000.
    if (salda && !eraSaldato) {
        doc.scriviSaldato(true);
    } else if (salda) {
        if (!doc.togliCarico(psMsgErr))
            return false;
    } else if (eraSaldato) {
        if (!doc.togliCarico(psMsgErr))
            return false;
        doc.scriviSaldato(false);
        // Only noted here: the new settlement waits until the line's own VAT has been taken back
        // below.
        risalda = true;
    }

    if (!StornaPassatoAnno(run, psMsgErr, doc.identif, piAnnoReg, plNumReg, plRigReg, false,
            doc.annoIva != piAnnoPer, doc.tipoReg, doc.preProt, pgRecDat, psRecDat, annoMovIva, numRegMovIva))
        return false;
    if (risalda
        && !AggSaldoDocCassa(run, psMsgErr, pgRecDat, psRecDat, ptProcConcDa, ptProcConcA, doc.tipoReg))
        return false;
    t.conferma();
    return true;
}

// `psRecDatRiga` must stand on a row whose query includes the two "PianoConti" date columns. The
// rest is left to the overload that takes the dates.
bool CancIncassoCassa(ContestoIvaCassa &run, QString &psMsgErr, GestRecDat &pgRecDat, const QString &psRecDat,
    int16_t piAnnoReg, int32_t plNumReg, int32_t plRigReg, int16_t piAnnoPer, int16_t piPeriodo,
    const QString &psGruppo, const QString &psMastro, const QString &psConto, const GestRecDat &pgRecDatRiga,
    const QString &psRecDatRiga)
{
    const Utilita &u = ggUtil();
    const QDate da
        = u.CData(pgRecDatRiga.LeggiCampo(psRecDatRiga, QStringLiteral("PianoConti.DataProcConcDa")));
    const QDate a
        = u.CData(pgRecDatRiga.LeggiCampo(psRecDatRiga, QStringLiteral("PianoConti.DataProcConcA")));
    return CancIncassoCassa(run, psMsgErr, pgRecDat, psRecDat, piAnnoReg, plNumReg, plRigReg, piAnnoPer,
        piPeriodo, psGruppo, psMastro, psConto, da, a);
}

} // namespace pn
