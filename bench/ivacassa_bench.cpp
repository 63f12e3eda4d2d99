// The apportioning of 1,000 collections (300 on the server), each on a cash-basis document of its
// own with three VAT codes, each in a unit of work of its own, in a simulated run (the twin
// tables, no transfer registration): RipartIvaIncasso reads the document row, the detail sum, the
// detail with its rates and, per code, what was split before, writes the row and adds it to the
// progressive through the recordset manager. The floor does the same reads and writes with
// prepared statements and bound values. Reports both medians and their ratio; between rounds the
// rows are deleted and the progressives set back to zero, untimed.

#include "Banco.h"
#include "ivacassa/RipartizioneIva.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/Transazioni.h"
#include "platform/util/Valuta.h"

#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <stdexcept>

using namespace pn;
using namespace pn::banco;

namespace {

constexpr int Documenti = 1000;
constexpr int DocumentiServer = 300;
// riempi() creates one progressive row for each of these, so they must cover the codes used in the
// document details.
const char *const Codici[] = { "10", "22", "4" };

// Loading, both timed loops and the per-collection figure take the count from here, so they cannot
// drift apart.
int quanti(const Azienda &a)
{
    return a.server ? DocumentiServer : Documenti;
}

// Document i uses i as Identif, document number and registration number. Its total of 336 is the
// gross of its three details: 110 at 10%, 122 at 22% and 104 at 4%. A change to a detail amount
// needs the total changed too, because the shares are proportions of it.
void riempi(Azienda &a)
{
    const int n = quanti(a);
    Esegui(a, QStringLiteral("INSERT INTO TabIva (Iva, Aliquota) VALUES ('10', 10), ('22', 22), ('4', 4)"));
    Transazione t(a.conn, a.chiave);
    for (int i = 1; i <= n; ++i) {
        a.conn.EseguiSql(a.chiave,
            QStringLiteral(
                "INSERT INTO MovPnCassaTesApp (Identif, PreDoc, NumDoc, DataDoc, GruppoPartita, "
                "MastroPartita, ContoPartita, AnnoReg, NumReg, DataSaldo, ImpTotale, Saldato, "
                "SegnoPrinc, TipoReg, AnnoIva, PeriodoIva, PreProt) VALUES (%1, 'A', '%1', "
                "'2026-01-15', '01', '03', '101', 2026, %1, '2027-01-15', 336, 'N', 'D', 'V', 2026, "
                "1, 'V')")
                .arg(i));
        a.conn.EseguiSql(a.chiave,
            QStringLiteral(
                "INSERT INTO MovPnCassaDetApp (Identif, Iva, AnnoReg, NumReg, RigIva, Imponibile, "
                "Imposta) VALUES (%1, '10', 2026, %1, 1, 100, 10), (%1, '22', 2026, %1, 2, 100, 22), "
                "(%1, '4', 2026, %1, 3, 100, 4)")
                .arg(i));
    }
    // The floor adds to the progressives with a plain UPDATE and never inserts, so these rows must
    // exist beforehand. Their key, 2026, V, V and period 3, is the one named in that UPDATE.
    for (const char *c : Codici)
        a.conn.EseguiSql(a.chiave,
            QStringLiteral(
                "INSERT INTO IvaProgApp (Anno, Iva, TipoReg, Pref, Periodo) VALUES (2026, '%1', 'V', "
                "'V', 3)")
                .arg(QLatin1String(c)));
    t.conferma();
}

// Puts the data back to the state riempi() left, keeping documents and progressive rows. Without
// the DELETE, the next round would find shares already split for the same documents.
void azzera(Azienda &a)
{
    Esegui(a, QStringLiteral("DELETE FROM MovPnCassaIncDetApp"));
    Esegui(a,
        QStringLiteral("UPDATE IvaProgApp SET ImponibIvaCassaIncPag = 0, ImpostaIvaCassaIncPag = 0, "
                       "ImponibIvaCassaIncPagAnno = 0, ImpostaIvaCassaIncPagAnno = 0"));
}

double programma(Azienda &a)
{
    SinkBanco msg;
    // The run context and the recordset manager are created once, before the clock starts, and
    // serve all the documents.
    ContestoRipartIva corsa = ContestoRipartIva::Per(1);
    GestRecDat g;
    const auto inizio = std::chrono::steady_clock::now();
    for (int i = 1; i <= quanti(a); ++i) {
        Transazione t(a.conn, a.chiave);
        // The recordset on the document row is opened here and handed over by its key rec; it
        // stays open during the call and is closed before the commit.
        const QString rec = g.ApriRecDat(a.conn, a.chiave, {},
            QStringLiteral("SELECT * FROM MovPnCassaTesApp WHERE Identif = %1").arg(i), false,
            tiporecdat::Dynaset);
        ArgRipartIvaIncasso arg;
        arg.piAnnoPer = 2026;
        arg.piPeriodo = 3;
        arg.piAnnoReg = 2026;
        // Numbering from 100001 keeps the collections apart from the documents' own registrations,
        // 1 to 1000. The floor uses the same numbers.
        arg.plNumReg = 100000 + i;
        arg.plRigReg = 1;
        arg.ptDataIncasso = QDate(2026, 3, 10);
        arg.ptDataScadenza = QDate(2027, 1, 15);
        // 100 out of 336 is a partial collection that does not divide evenly, so the rounding rule
        // comes into play. The floor's w must stay equal to it.
        arg.pdImporto = Valuta(100);
        arg.psDareAvere = QStringLiteral("A");
        arg.psSegnoIncasso = QStringLiteral("A");
        QString errori;
        if (!RipartIvaIncasso(a.ctx, msg, corsa, errori, g, rec, arg))
            throw std::runtime_error("ripartizione non riuscita: " + errori.toStdString());
        g.ChiudiRecDat(rec);
        t.conferma();
    }
    // The time is taken before azzera(), which keeps the clean-up out of it.
    const double s = SecondiDa(inizio);
    azzera(a);
    return s;
}

// The floor: the same reads and writes, prepared once, values bound; the shares worked out by the
// same rule (each code's gross in proportion, the last taking the rest).
double pavimento(Azienda &a)
{
    const bool server = a.server;
    // Amounts are bound as the text from testoSql(), so on the server the marker is wrapped in a
    // cast to a numeric type.
    const QString imp = server ? QStringLiteral("CAST(? AS NUMERIC)") : QStringLiteral("?");
    QSqlQuery doc = Prepara(a,
        QStringLiteral("SELECT ImpTotale, ImpNotaVar, SegnoPrinc, AnnoIva, TipoReg, PreProt "
                       "FROM MovPnCassaTesApp WHERE Identif = ?"));
    // The order decides which code takes the remainder. Iva is text, so 4 sorts after 10 and 22
    // and comes last.
    QSqlQuery det = Prepara(a,
        QStringLiteral("SELECT D.Iva, D.Imponibile, D.Imposta, T.Aliquota FROM "
                       "MovPnCassaDetApp D LEFT JOIN TabIva T ON T.Iva = D.Iva WHERE "
                       "D.Identif = ? ORDER BY D.Iva"));
    QSqlQuery prec = Prepara(a,
        QStringLiteral(
            "SELECT SUM(Imposta), SUM(Imponibile) FROM MovPnCassaIncDetApp WHERE Identif = ? AND Iva = ?"));
    QSqlQuery ins = Prepara(a,
        QStringLiteral(
            "INSERT INTO MovPnCassaIncDetApp (Identif, Iva, AnnoPer, Periodo, AnnoReg, NumReg, RigReg, "
            "Imponibile, Imposta, PassatoAnno) VALUES (?, ?, 2026, 3, 2026, ?, 1, %1, %1, 'N')")
            .arg(imp));
    // Four amounts are bound, taxable and tax for the period columns and the same pair for the
    // Anno columns, and then the code.
    QSqlQuery prog = Prepara(a,
        QStringLiteral(
            "UPDATE IvaProgApp SET ImponibIvaCassaIncPag = ImponibIvaCassaIncPag + %1, "
            "ImpostaIvaCassaIncPag = ImpostaIvaCassaIncPag + %1, ImponibIvaCassaIncPagAnno = "
            "ImponibIvaCassaIncPagAnno + %1, ImpostaIvaCassaIncPagAnno = ImpostaIvaCassaIncPagAnno + %1 "
            "WHERE Anno = 2026 AND Iva = ? AND TipoReg = 'V' AND Pref = 'V' AND Periodo = 3")
            .arg(imp));
    // The statements are already prepared at this point, so their preparation is not timed.
    const auto inizio = std::chrono::steady_clock::now();
    for (int i = 1; i <= quanti(a); ++i) {
        a.conn.IniziaTrans(a.chiave);
        EseguiPreparata(doc, { i });
        if (!doc.next())
            throw std::runtime_error("documento mancante");
        const Valuta totale = Valuta::daDouble(doc.value(0).toDouble());
        // Ends the read and releases its cursor, leaving the statement ready for the next
        // document.
        doc.finish();
        EseguiPreparata(det, { i });
        struct Codice
        {
            QString iva;
            Valuta lordo;
            double aliquota;
        };
        std::vector<Codice> codici;
        while (det.next())
            codici.push_back({ det.value(0).toString(),
                Valuta::daDouble(det.value(1).toDouble()) + Valuta::daDouble(det.value(2).toDouble()),
                det.value(3).toDouble() });
        det.finish();
        const Valuta w(100);
        Valuta somma;
        for (size_t c = 0; c < codici.size(); ++c) {
            EseguiPreparata(prec, { i, codici[c].iva });
            // A SUM without GROUP BY returns one row even when nothing matches, with NULL in it.
            // The value is read for its cost and does not enter the shares.
            prec.next();
            benchmark::DoNotOptimize(prec.value(0));
            prec.finish();
            // For 100 collected on 336, code 10 gets 110 * 100 / 336 = 32.74 and code 22 gets
            // 36.31. The last code takes 100 - 69.05 = 30.95 instead of its own rounded share, so
            // the shares always add up to the amount collected.
            const Valuta lordo = c + 1 == codici.size()
                ? w - somma
                : (codici[c].lordo * w.toDouble() / totale.toDouble()).arrotonda(ModoArrotonda::Vicino, 2);
            // Takes the tax out of the gross share: 32.74 / 1.10 gives 29.76 taxable. The tax is
            // then the difference, 2.98, so the two parts return the share exactly, which rounding
            // both would not ensure.
            const Valuta b = (lordo / (1 + codici[c].aliquota / 100)).arrotonda(ModoArrotonda::Vicino, 2);
            const Valuta t = lordo - b;
            somma += lordo;
            EseguiPreparata(ins, { i, codici[c].iva, 100000 + i, b.testoSql(), t.testoSql() });
            EseguiPreparata(prog, { b.testoSql(), t.testoSql(), b.testoSql(), t.testoSql(), codici[c].iva });
        }
        a.conn.ConfermaTrans(a.chiave);
    }
    const double s = SecondiDa(inizio);
    azzera(a);
    return s;
}

void BM_RipartIvaIncasso(benchmark::State &state, const MotoreBanco &motore)
{
    Azienda &a = AziendaDi(motore, "ivacassa", riempi);
    for (auto _ : state) {
        const Esito e = Confronta([&] { return programma(a); }, [&] { return pavimento(a); }, 5);
        // The program's time alone becomes the iteration time; the floor reaches the output
        // through Riporta.
        state.SetIterationTime(e.programma);
        Riporta(state, e, 1000.0 / quanti(a)); // milliseconds per collection
    }
    state.counters["incassi"] = quanti(a);
}

// Initialising this constant runs the registration at program start, with no call needed from
// elsewhere. The returned value merely gives the constant something to hold.
const bool registrati = [] {
    Registra("RipartIvaIncasso", BM_RipartIvaIncasso);
    return true;
}();

} // namespace
