/*
 * Checks the cash-basis VAT tables of one year against figures recomputed from the stored rows and
 * returns a line of text for each mismatch. `ControllaIvaCassa` reads the documents registered in
 * the year, loads the books and the last update date once, and has the progressives compared with
 * the collected shares as totals. It then takes each document alone: its detail against the
 * invoice's VAT rows, the tax made due against the collected proportion, and the whole tax where
 * all of it must be due. Amounts are held in cents, and a failed comparison adds its line without
 * stopping those after it.
 */
#include "annodemo/ControlloLibri.h"
#include "annodemo/LettureLibri.h"

#include "platform/db/DbConn.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace pn::test {

using namespace libri;

namespace {

// One header row of a cash-basis document, copied out so that the header query is finished before
// the queries of each document start.
struct DocumentoCassa
{
    // `identif` selects the document's rows in the detail and collection tables, while the
    // registration year and number lead to its invoice in the books.
    int identif = 0, annoReg = 0, numReg = 0;
    // `segnoPrinc` decides whether a collection row adds or subtracts; `saldato` counts as settled
    // only when it is "S".
    QString numDoc, segnoPrinc, saldato;
    // An invalid date means that the deadline can never make the whole tax due.
    QDate dataSaldo;
    Centesimi totale = 0; // document total and credit notes, entry currency
};

// Starting from zero lets an entry just made by `operator[]` be added to at once, and lets a
// missing key be compared as a nil amount.
struct TotaleCodice
{
    Centesimi imponibile = 0, imposta = 0;
};

// A code of a document's VAT detail.
struct DettaglioCodice
{
    Centesimi imponibile = 0, imposta = 0; // current: own rows and credit notes
    // The own figures are compared with the invoice, the current ones with the collections: own
    // tax 220,00 with a variation of -22,00 gives a current tax of 198,00.
    Centesimi impostaPropria = 0, imponibilePropria = 0;
};

// The last date the cash-basis VAT was brought up to, of any activity; invalid when never.
QDate UltimoAggiornamentoCassa(DbConn &conn, const QString &chiave)
{
    QDate ultima;
    // There is no filter on year or activity, so the latest date in the whole table is applied to
    // every document.
    QSqlQuery q = conn.Interroga(chiave, QStringLiteral("SELECT IvaPerCassaUltAgg FROM IvaRiep"));
    while (q.next()) {
        const QDate d = Data(q.value(0));
        if (d.isValid() && (!ultima.isValid() || d > ultima))
            ultima = d;
    }
    return ultima;
}

// The VAT made due in each period by collections and deadlines (`MovPnCassaIncDet` of VAT year
// `anno`) equals the collected cash-basis columns of the progressives of the document's register.
QStringList ControllaIncassiNeiProgressivi(DbConn &conn, const QString &chiave, int anno)
{
    using Chiave = std::tuple<QString, QString, QString, int>; // register, prefix, code, period
    std::map<Chiave, TotaleCodice> attesi, letti;
    {
        // Rows are chosen by VAT year, not by the document's registration year, and collections
        // and deadlines count alike: a share of a 2025 document that falls due in 2026 belongs to
        // 2026.
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral("SELECT T.TipoReg, T.PreProt, D.Iva, D.Periodo, D.Imponibile, D.Imposta FROM "
                           "MovPnCassaIncDet D INNER JOIN MovPnCassaTes T ON T.Identif = D.Identif WHERE "
                           "D.AnnoPer = %1")
                .arg(anno));
        while (q.next()) {
            TotaleCodice &t = attesi[{
                Codice(q.value(0)), Prefisso(q.value(1)), Codice(q.value(2)), q.value(3).toInt() }];
            t.imponibile += InCentesimi(q.value(4));
            t.imposta += InCentesimi(q.value(5));
        }
    }
    {
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral(
                "SELECT TipoReg, Pref, Iva, Periodo, ImponibIvaCassaIncPag, ImpostaIvaCassaIncPag FROM "
                "IvaProg WHERE Anno = %1")
                .arg(anno));
        while (q.next()) {
            TotaleCodice &t
                = letti[{ Codice(q.value(0)), Prefisso(q.value(1)), Codice(q.value(2)), q.value(3).toInt() }];
            t.imponibile += InCentesimi(q.value(4));
            t.imposta += InCentesimi(q.value(5));
        }
    }
    // The union of the keys makes a total present on one side only come up too, compared with zero
    // on the other.
    std::set<Chiave> chiavi;
    for (const auto &[k, v] : attesi)
        chiavi.insert(k);
    for (const auto &[k, v] : letti)
        chiavi.insert(k);
    QStringList errori;
    for (const Chiave &k : chiavi) {
        const TotaleCodice a = attesi.count(k) ? attesi.at(k) : TotaleCodice {};
        const TotaleCodice l = letti.count(k) ? letti.at(k) : TotaleCodice {};
        // Both sides are sums of stored cents, so no tolerance applies: 109,99 against 110,00 is
        // told.
        if (a.imponibile == l.imponibile && a.imposta == l.imposta)
            continue;
        errori << QStringLiteral("Registro IVA %1 prefisso '%2' codice %3 anno %4 periodo %5: IVA per cassa "
                                 "esigibile nei progressivi imponibile %6 imposta %7, nelle quote incassate "
                                 "imponibile %8 imposta %9")
                      .arg(std::get<0>(k), std::get<1>(k), std::get<2>(k))
                      .arg(anno)
                      .arg(std::get<3>(k))
                      .arg(Euro(l.imponibile), Euro(l.imposta), Euro(a.imponibile), Euro(a.imposta));
    }
    return errori;
}

} // namespace

// `anno` is the registration year when choosing documents but the VAT year when comparing
// progressives. The shares of a chosen document are read for all years, since its collections may
// come later.
QStringList ControllaIvaCassa(DbConn &conn, const QString &chiave, int anno)
{
    std::vector<DocumentoCassa> documenti;
    {
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral(
                "SELECT Identif, AnnoReg, NumReg, NumDoc, SegnoPrinc, Saldato, DataSaldo, ImpTotale, "
                "ImpNotaVar FROM MovPnCassaTes WHERE AnnoReg = %1 ORDER BY Identif")
                .arg(anno));
        while (q.next()) {
            DocumentoCassa d;
            d.identif = q.value(0).toInt();
            d.annoReg = q.value(1).toInt();
            d.numReg = q.value(2).toInt();
            d.numDoc = Codice(q.value(3));
            d.segnoPrinc = Codice(q.value(4));
            d.saldato = Codice(q.value(5));
            d.dataSaldo = Data(q.value(6));
            // The credit notes are added with the sign they are stored with. The sum is the
            // denominator of the collected share and may be zero.
            d.totale = InCentesimi(q.value(7)) + InCentesimi(q.value(8));
            documenti.push_back(d);
        }
    }
    const Libri libri = LeggiLibri(conn, chiave, anno);
    const QDate aggiornata = UltimoAggiornamentoCassa(conn, chiave);
    QStringList errori = ControllaIncassiNeiProgressivi(conn, chiave, anno);
    for (const DocumentoCassa &d : documenti) {
        const QString nome = QStringLiteral("Documento per cassa %1 (registrazione %2, documento %3)")
                                 .arg(d.identif)
                                 .arg(NomeRegistrazione(d.annoReg, d.numReg), d.numDoc);
        std::map<QString, DettaglioCodice> codici;
        {
            QSqlQuery q = conn.Interroga(chiave,
                QStringLiteral(
                    "SELECT Iva, Imponibile, Imposta, ImponibileVar, ImpostaVar FROM MovPnCassaDet "
                    "WHERE Identif = %1")
                    .arg(d.identif));
            while (q.next()) {
                // The figures are assigned, not summed, so this relies on one detail row per code;
                // a second row with the same code would replace the first.
                DettaglioCodice &c = codici[Codice(q.value(0))];
                c.imponibilePropria = InCentesimi(q.value(1));
                c.impostaPropria = InCentesimi(q.value(2));
                c.imponibile = c.imponibilePropria + InCentesimi(q.value(3));
                c.imposta = c.impostaPropria + InCentesimi(q.value(4));
            }
        }
        // The detail holds the deductible part of the invoice's own VAT rows, code by code: the
        // non-deductible tax is a cost, never due on collection.
        if (const TestataLibro *fattura = libri.testata(d.annoReg, d.numReg)) {
            std::map<QString, TotaleCodice> proprie;
            for (const RigaIvaLibro &r : fattura->righeIva) {
                // Several rows may share a code, so they are summed: a row of 100,00 and 22,00
                // with 40,00 and 8,80 non-deductible leaves 60,00 and 13,20.
                proprie[r.iva].imponibile += r.imponibile - r.imponibileND;
                proprie[r.iva].imposta += r.imposta - r.impostaND;
            }
            // Codes of either side are visited, so a code missing from the detail, or one the
            // invoice does not have, is told against zero.
            std::set<QString> tutti;
            for (const auto &[k, v] : proprie)
                tutti.insert(k);
            for (const auto &[k, v] : codici)
                tutti.insert(k);
            for (const QString &iva : tutti) {
                const TotaleCodice p = proprie.count(iva) ? proprie.at(iva) : TotaleCodice {};
                const DettaglioCodice c = codici.count(iva) ? codici.at(iva) : DettaglioCodice {};
                if (p.imposta != c.impostaPropria || p.imponibile != c.imponibilePropria)
                    errori << QStringLiteral(
                        "%1 codice %2: dettaglio imponibile %3 imposta %4, righe IVA detraibili della "
                        "fattura imponibile %5 imposta %6")
                                  .arg(nome, iva, Euro(c.imponibilePropria), Euro(c.impostaPropria),
                                      Euro(p.imponibile), Euro(p.imposta));
            }
        } else {
            // Only the comparison with the invoice is lost here; the collection checks below need
            // just the cash-basis tables and still run.
            errori << QStringLiteral("%1: la registrazione della fattura non esiste").arg(nome);
        }

        // Collected so far: the collection side (opposite of the main side) adds.
        Centesimi incassato = 0;
        int incassi = 0;
        {
            QSqlQuery q = conn.Interroga(chiave,
                QStringLiteral("SELECT Importo, DareAvere FROM MovPnCassaIncassi WHERE Identif = %1")
                    .arg(d.identif));
            while (q.next()) {
                const bool latoIncasso = Codice(q.value(1)) != d.segnoPrinc;
                // A row on the main side takes back what was collected: 610,00 on the opposite
                // side and 100,00 on the main side leave 510,00. Both rows count in `incassi`,
                // which widens the tolerance.
                incassato += latoIncasso ? InCentesimi(q.value(0)) : -InCentesimi(q.value(0));
                ++incassi;
            }
        }
        std::map<QString, TotaleCodice> dovuta; // of collections ("N") and of the deadline ("S")
        std::map<QString, Centesimi> fineAnno;
        {
            QSqlQuery q = conn.Interroga(chiave,
                QStringLiteral(
                    "SELECT Iva, Imponibile, Imposta, PassatoAnno FROM MovPnCassaIncDet WHERE Identif = %1")
                    .arg(d.identif));
            while (q.next()) {
                const QString iva = Codice(q.value(0));
                // Anything but "S", blank included, is taken as a collection. For the deadline
                // only the tax is kept, as the taxable is not compared per document.
                if (Codice(q.value(3)) == QLatin1String("S")) {
                    fineAnno[iva] += InCentesimi(q.value(2));
                } else {
                    dovuta[iva].imponibile += InCentesimi(q.value(1));
                    dovuta[iva].imposta += InCentesimi(q.value(2));
                }
            }
        }
        // Each collection's share is rounded, and the last code of the document takes the
        // remainder of each: a cent per collection and code either way is the split's rounding.
        const int64_t tolleranza = int64_t(incassi) * int64_t(std::max<size_t>(codici.size(), 1));
        // Either condition is enough. A deadline falling on the very day of the last update has
        // passed; if either date is invalid, only the settled mark counts.
        const bool tutta = d.saldato == QLatin1String("S")
            || (d.dataSaldo.isValid() && aggiornata.isValid() && d.dataSaldo <= aggiornata);
        for (const auto &[iva, c] : codici) {
            // With 220,00 of tax and 610,00 collected of 1.220,00, 22000 * 61000 / 122000 gives
            // 11000 cents, or 110,00. A zero total would divide by zero, so its share is zero.
            const Centesimi quota = d.totale == 0
                ? 0
                : static_cast<Centesimi>(
                    std::llround(double(c.imposta) * double(incassato) / double(d.totale)));
            const Centesimi daIncassi = dovuta.count(iva) ? dovuta.at(iva).imposta : 0;
            const Centesimi daScadenza = fineAnno.count(iva) ? fineAnno.at(iva) : 0;
            // Three collections over two codes allow 6 cents either way; without collections the
            // tolerance is zero and no tax may be due from them.
            if (std::llabs(daIncassi - quota) > tolleranza)
                errori << QStringLiteral(
                    "%1 codice %2: IVA esigibile dagli incassi %3, quota incassata di %4 "
                    "(incassati %5 su %6) %7")
                              .arg(nome, iva, Euro(daIncassi), Euro(c.imposta), Euro(incassato),
                                  Euro(d.totale), Euro(quota));
            // No tolerance here: once all is due, the roundings must have cancelled out. 110,00
            // from collections needs 110,00 from the deadline to reach 220,00.
            if (tutta && daIncassi + daScadenza != c.imposta)
                errori << QStringLiteral("%1 codice %2: %3, IVA esigibile %4 invece dell'intera imposta %5")
                              .arg(nome, iva,
                                  d.saldato == QLatin1String("S")
                                      ? QStringLiteral("documento saldato")
                                      : QStringLiteral("scadenza annuale del %1 passata")
                                            .arg(d.dataSaldo.toString(QStringLiteral("dd/MM/yyyy"))),
                                  Euro(daIncassi + daScadenza), Euro(c.imposta));
        }
    }
    return errori;
}

} // namespace pn::test
