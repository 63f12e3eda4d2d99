// The VAT update of a quarter of 10,000 invoices (one VAT row each; three in `10000x3righe`) in a
// company that also holds 90,000 older ones, already updated, of the nine years before: the run
// AggIvaProg against the floor of bare SQL (the quarter's rows read by a prepared, bound SELECT on
// their dates, then per row its progressive added to and per invoice its state, committed at the
// first invoice after 50 rows, as the run commits), and against the same run on a company with the
// quarter alone (`crescita`: how much the older invoices cost it).
// Between rounds the states and progressives are put back, untimed.

#include "Banco.h"
#include "DatiBanco.h"

#include "aggiva/AggIvaProg.h"
#include "platform/db/Transazioni.h"

#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

using namespace pn;
using namespace pn::banco;

namespace {

constexpr int Trimestre = 10000;
constexpr int Vecchie = 90000;

void azzera(Azienda &a)
{
    Transazione t(a.conn, a.chiave);
    a.conn.EseguiSql(a.chiave, QStringLiteral("DELETE FROM IvaProg"));
    a.conn.EseguiSql(a.chiave, QStringLiteral("UPDATE MovPnTes SET StatoIva = NULL WHERE Anno = 2026"));
    a.conn.EseguiSql(a.chiave, QStringLiteral("UPDATE IvaRiep SET DataUltAgg = NULL"));
    t.conferma();
}

void controlla(Azienda &a)
{
    QSqlQuery q = a.conn.Interroga(
        a.chiave, QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE Anno = 2026 AND StatoIva = 'A'"));
    if (!q.next() || q.value(0).toInt() != Trimestre)
        throw std::runtime_error("trimestre non aggiornato per intero");
}

double programma(Azienda &a)
{
    ParametriAggIva p;
    p.dataDa = QDate(2026, 1, 1);
    p.dataA = QDate(2026, 3, 31);
    p.segno = QStringLiteral("+");
    const auto inizio = std::chrono::steady_clock::now();
    const QString errore = AggIvaProg(a.ctx, p);
    const double s = SecondiDa(inizio);
    if (!errore.isEmpty())
        throw std::runtime_error("aggiornamento iva non riuscito: " + errore.toStdString());
    controlla(a);
    azzera(a);
    return s;
}

double pavimento(Azienda &a)
{
    const QString imp = a.server ? QStringLiteral("CAST(? AS NUMERIC)") : QStringLiteral("?");
    const QString dt = a.server ? QStringLiteral("CAST(? AS DATE)") : QStringLiteral("?");
    QSqlQuery leggi = Prepara(a,
        QStringLiteral(
            "SELECT T.NumReg, I.Iva, I.Imponibile, I.Imposta, T.DataReg FROM MovPnTes T INNER JOIN "
            "MovPnIva I ON I.Anno = T.Anno AND I.NumReg = T.NumReg WHERE T.DataReg >= %1 AND "
            "T.DataReg <= %1 AND T.StatoIva IS NULL AND T.IvaPerCassa = 'N' ORDER BY T.DataReg, "
            "T.NumReg, I.RigaIva")
            .arg(dt));
    QSqlQuery prog = Prepara(a,
        QStringLiteral(
            "UPDATE IvaProg SET Imponibile = Imponibile + %1, Imposta = Imposta + %1 WHERE Anno = 2026 "
            "AND Iva = ? AND TipoReg = 'V' AND Pref = '' AND Periodo = ?")
            .arg(imp));
    QSqlQuery nuovo = Prepara(a,
        QStringLiteral("INSERT INTO IvaProg (Anno, Iva, TipoReg, Pref, Periodo, Imponibile, Imposta) VALUES "
                       "(2026, ?, 'V', '', ?, 0, 0)"));
    QSqlQuery stato
        = Prepara(a, QStringLiteral("UPDATE MovPnTes SET StatoIva = 'A' WHERE Anno = 2026 AND NumReg = ?"));

    const auto inizio = std::chrono::steady_clock::now();
    struct Riga
    {
        int numReg;
        QString iva, imponibile, imposta;
        int periodo;
    };
    std::vector<Riga> righe;
    EseguiPreparata(leggi, { QStringLiteral("2026-01-01"), QStringLiteral("2026-03-31") });
    while (leggi.next())
        righe.push_back({ leggi.value(0).toInt(), leggi.value(1).toString(), leggi.value(2).toString(),
            leggi.value(3).toString(), (leggi.value(4).toDate().month() - 1) / 3 + 1 });
    leggi.finish();
    a.conn.IniziaTrans(a.chiave);
    int righeNellaTransazione = 0;
    int ultima = 0;
    for (const Riga &r : righe) {
        // An invoice's state once, with its first row; a commit at the first invoice that begins
        // after 50 rows, as the run's own rhythm is (every 50 invoices with one row each).
        const bool nuova = r.numReg != ultima;
        ultima = r.numReg;
        if (nuova && righeNellaTransazione >= 50) {
            a.conn.ConfermaTrans(a.chiave);
            a.conn.IniziaTrans(a.chiave);
            righeNellaTransazione = 0;
        }
        ++righeNellaTransazione;
        const QVariantList valori { r.imponibile, r.imposta, r.iva, r.periodo };
        if (EseguiPreparata(prog, valori) == 0) {
            EseguiPreparata(nuovo, { r.iva, r.periodo });
            EseguiPreparata(prog, valori);
        }
        if (nuova)
            EseguiPreparata(stato, { r.numReg });
    }
    a.conn.ConfermaTrans(a.chiave);
    const double s = SecondiDa(inizio);
    controlla(a);
    azzera(a);
    return s;
}

void BM_AggIvaTrimestre(benchmark::State &state, const MotoreBanco &motore)
{
    Azienda &grande = AziendaDi(
        motore, "trimestre_vecchie", [](Azienda &a) { RiempiTrimestreIva(a, Trimestre, Vecchie, 1); });
    Azienda &sola
        = AziendaDi(motore, "trimestre_solo", [](Azienda &a) { RiempiTrimestreIva(a, Trimestre, 0, 1); });
    for (auto _ : state) {
        const auto inizio = std::chrono::steady_clock::now();
        const Esito e = Confronta([&] { return programma(grande); }, [&] { return pavimento(grande); }, 3);
        // The growth is the figure that decides; its medians come from more pairs.
        const Esito c = Confronta([&] { return programma(grande); }, [&] { return programma(sola); }, 9);
        state.SetIterationTime(SecondiDa(inizio));
        Riporta(state, e);
        state.counters["senza_vecchie"] = c.pavimento * 1000.0; // ms
        state.counters["crescita"] = c.rapporto;
    }
    state.counters["fatture"] = Trimestre;
    state.counters["vecchie"] = Vecchie;
}

// The same quarter with three VAT rows an invoice (22%, 10%, 4%), as invoices mostly come, against
// its floor alone.
void BM_AggIvaTrimestreTreRighe(benchmark::State &state, const MotoreBanco &motore)
{
    Azienda &a = AziendaDi(
        motore, "trimestre_tre_righe", [](Azienda &az) { RiempiTrimestreIva(az, Trimestre, Vecchie, 3); });
    for (auto _ : state) {
        const Esito e = Confronta([&] { return programma(a); }, [&] { return pavimento(a); }, 3);
        state.SetIterationTime(e.programma);
        Riporta(state, e);
    }
    state.counters["fatture"] = Trimestre;
    state.counters["righe_iva"] = Trimestre * 3;
}

const bool registrati = [] {
    Registra("AggIvaTrimestre/10000+90000", BM_AggIvaTrimestre);
    Registra("AggIvaTrimestre/10000x3righe+90000", BM_AggIvaTrimestreTreRighe);
    return true;
}();

} // namespace
