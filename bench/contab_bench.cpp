// The posting of 10,000 invoice-like entries (1,000 on the server), one call and one transaction
// per entry as the commit of an edited entry runs it: header, 5 lines and 2 VAT rows read from the
// working tables, the balance checked, the lines and VAT rows copied into the journal, 5 account
// progressives, 3 due dates calculated and written, the working rows deleted. Beside it the floor:
// the same rows written by prepared statements with bound values (lines, VAT rows, progressives,
// due dates, the two deletes) in the same transactions. One warm-up of each, then five rounds
// alternating which goes first; the median of each is reported as entries per second, with their
// ratio (`rapporto`, the posting's rate over the floor's).
//
// On the server named by PN_TEST_ODBC (skipped without it) the same comparison. The SQLite file
// goes to the temporary folder: on a disk the floor mostly waits for each commit to reach it, on a
// memory file system (TMPDIR=/dev/shm) both sides are measured by the work they do.

#include "Banco.h"
#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/db/Schema.h"
#include "platform/host/MenuHostLocale.h"
#include "platform/util/Utilita.h"
#include "platform/util/Valuta.h"
#include "store/ContabMovPn.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <random>
#include <stdexcept>
#include <vector>

using namespace pn;

namespace {

constexpr int Registrazioni = 10000;
constexpr int RegistrazioniServer = 1000;
// Odd on purpose: mediana takes the element at size / 2, and five sorted times have a real middle
// at index 2.
constexpr int Giri = 5;

// PN_BANCO_CONTAB_REGISTRAZIONI, when set, takes the place of both counts: a short run to profile.
int registrazioni(int predefinite)
{
    // ok stays false when the variable is unset or not an integer; zero and negative counts are
    // refused too, and in each case the caller's default stands.
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("PN_BANCO_CONTAB_REGISTRAZIONI", &ok);
    return ok && n > 0 ? n : predefinite;
}

using Riga = QVariantList;

// Runs a prepared statement and throws on failure, so a statement that did nothing cannot pass for
// a fast one. The SQL goes into the message because the same helper serves each statement prepared
// here.
void esegui(QSqlQuery &q)
{
    if (!q.exec())
        throw std::runtime_error("istruzione non riuscita: " + q.lastError().text().toStdString() + " in "
            + q.lastQuery().toStdString());
}

// The query belongs to the connection behind chiave, so it must be gone before misura closes that
// connection; the callers keep it as a local.
QSqlQuery prepara(DbConn &conn, const QString &chiave, const QString &sql)
{
    QSqlQuery q(conn.database(chiave));
    if (!q.prepare(sql))
        throw std::runtime_error("prepare non riuscito: " + q.lastError().text().toStdString());
    return q;
}

// Builds the list of n positional markers: segnaposto(3) gives "?, ?, ?".
QString segnaposto(int n)
{
    return QStringList(n, QStringLiteral("?")).join(QStringLiteral(", "));
}

// Executes the statement once per row, binding by position. Each row must hold as many values as
// the statement has markers, in the same order: a shorter row would leave the previous row's
// values bound in the last places. An empty list executes nothing.
void scriviRighe(QSqlQuery &q, const std::vector<Riga> &righe)
{
    for (const Riga &r : righe) {
        for (int c = 0; c < r.size(); ++c)
            q.bindValue(c, r[c]);
        esegui(q);
    }
}

// The order is a contract: fatture builds its 24 values in it, the inserts into MovPnDettApp and
// MovPnDett bind by it, and riferimenti picks header values out of a row by index (4 to 9). Moving
// a column means changing all of these.
const QStringList ColonneRighe = { QStringLiteral("Anno"), QStringLiteral("NumReg"), QStringLiteral("RigReg"),
    QStringLiteral("RigLiv"), QStringLiteral("PreProt"), QStringLiteral("NumProt"),
    QStringLiteral("DataProt"), QStringLiteral("PreDoc"), QStringLiteral("NumDoc"), QStringLiteral("DataDoc"),
    QStringLiteral("TipoPartita"), QStringLiteral("GruppoPartita"), QStringLiteral("MastroPartita"),
    QStringLiteral("ContoPartita"), QStringLiteral("DareAvere"), QStringLiteral("ImportoMon"),
    QStringLiteral("Importo"), QStringLiteral("Cambio"), QStringLiteral("Iva"), QStringLiteral("ImpostaMon"),
    QStringLiteral("Imposta"), QStringLiteral("Forzatura"), QStringLiteral("DescrAgg"),
    QStringLiteral("IvaPerCassa") };

// Same contract as ColonneRighe, for the eight values fatture puts in each VAT row.
const QStringList ColonneIva = { QStringLiteral("Anno"), QStringLiteral("NumReg"), QStringLiteral("RigaIva"),
    QStringLiteral("Iva"), QStringLiteral("ImponibileMon"), QStringLiteral("Imponibile"),
    QStringLiteral("ImpostaMon"), QStringLiteral("Imposta") };

// Serves both as the SELECT list of leggiScadenze and as the INSERT list of grezzo, so a row read
// can be bound back unchanged. NumReg must stay at index 11, where leggiScadenze looks for it.
const QStringList ColonneScadenze = { QStringLiteral("Anno"), QStringLiteral("NumProg"),
    QStringLiteral("Tipo"), QStringLiteral("GruppoScad"), QStringLiteral("MastroScad"),
    QStringLiteral("ContoScad"), QStringLiteral("DataScad"), QStringLiteral("Pagamento"),
    QStringLiteral("PagTipo"), QStringLiteral("BancaCF"), QStringLiteral("CCorrente"),
    QStringLiteral("NumReg"), QStringLiteral("AnnoReg"), QStringLiteral("Prefisso"), QStringLiteral("NumDoc"),
    QStringLiteral("DataDoc"), QStringLiteral("PreProt"), QStringLiteral("NumProt"),
    QStringLiteral("DataProt"), QStringLiteral("Causale"), QStringLiteral("Rata"), QStringLiteral("Moneta"),
    QStringLiteral("Cambio"), QStringLiteral("RagRB"), QStringLiteral("EntrataUscita"),
    QStringLiteral("ImportoScad"), QStringLiteral("ImportoScadLire"), QStringLiteral("ImportoScadEuro"),
    QStringLiteral("ImportoFatt"), QStringLiteral("ImpPagato"), QStringLiteral("Insoluto"),
    QStringLiteral("Manuale"), QStringLiteral("CIG"), QStringLiteral("CUP") };

// One progressive moved by a line: debit or credit, account, amount, registration date.
struct Movimento
{
    // Picks the column the amount is added to in grezzo: ProgrDare when true, ProgrAvere when
    // false.
    bool dare;
    QString tipo, gruppo, mastro, conto;
    double importo;
    QDate data;
};

// One invoice: what the working tables hold for it, and what the posting moves.
struct Fattura
{
    // Runs from 1 without gaps, so entry n sits at index n - 1 of the vector; leggiScadenze
    // depends on it.
    int32_t numReg;
    std::vector<Riga> righe;
    std::vector<Riga> iva;
    std::vector<Movimento> progressivi;
    std::vector<Riga> scadenze; // as the posting wrote them, filled after the warm-up
};

// Shared by fatture, which draws customer accounts 101 to 140, and riferimenti, which inserts
// exactly those into PianoConti, so each drawn customer has its account.
constexpr int Clienti = 40;

// Builds the invoices in memory, before anything is timed, and both sides then work from them. The
// seed is fixed, so a repeated run with the same standard library gets the same data; adding or
// moving a draw changes the values that follow it.
std::vector<Fattura> fatture(int quante)
{
    std::mt19937 gen(20260310);
    // Net amounts in cents, from 10.00 to 20,000.00. Multiplying by 100 turns them into
    // ten-thousandths: 1,000 cents become 100,000, that is 10.0000.
    std::uniform_int_distribution<int64_t> centesimi(1000, 2'000'000);
    std::uniform_int_distribution<int> cliente(1, Clienti);
    // Offsets 0 to 364 from 1 January cover the whole of 2026, which has 365 days, and no date
    // falls into another year.
    std::uniform_int_distribution<int> giorno(0, 364);
    std::vector<Fattura> f;
    f.reserve(static_cast<size_t>(quante));
    for (int i = 1; i <= quante; ++i) {
        Fattura x;
        x.numReg = i;
        const Valuta netto1 = Valuta::daDecimillesimi(centesimi(gen) * 100);
        const Valuta netto2 = Valuta::daDecimillesimi(centesimi(gen) * 100);
        // VAT is rounded to cents before it enters the total, so the debit equals the sum of the
        // credits to the cent. With nets of 100.05 and 200.00 the VAT is 22.01 (from 22.011) and
        // 20.00, and the total 342.06.
        const Valuta iva1 = (netto1 * 0.22).arrotonda(ModoArrotonda::Vicino, 2);
        const Valuta iva2 = (netto2 * 0.10).arrotonda(ModoArrotonda::Vicino, 2);
        const Valuta totale = netto1 + netto2 + iva1 + iva2;
        const QDate data = QDate(2026, 1, 1).addDays(giorno(gen));
        const QString conto = QStringLiteral("%1").arg(100 + cliente(gen));
        // The text fields are pointers so that a null one can stand for a column left NULL.
        struct L
        {
            const char *tipo, *gruppo, *mastro;
            QString conto;
            const char *da;
            Valuta importo;
            const char *iva;
            Valuta imposta;
            const char *forzatura;
        };
        // One debit for the total against four credits, the two nets and their two VAT amounts. A
        // line added here must keep the two sides equal, since the posting checks the balance.
        const L linee[] = {
            { "3", "01", "03", conto, "D", totale, nullptr, Valuta(), nullptr },
            { "1", "40", "10", QStringLiteral("001"), "A", netto1, "22", iva1, nullptr },
            { "1", "40", "10", QStringLiteral("002"), "A", netto2, "10", iva2, nullptr },
            { "1", "25", "01", QStringLiteral("001"), "A", iva1, nullptr, Valuta(), "I" },
            { "1", "25", "01", QStringLiteral("002"), "A", iva2, nullptr, Valuta(), "I" },
        };
        // A null pointer becomes an invalid QVariant, which Qt binds as SQL NULL and not as an
        // empty string.
        const auto testo = [](const char *s) { return s ? QVariant(QString::fromLatin1(s)) : QVariant(); };
        int rig = 0;
        for (const L &l : linee) {
            ++rig;
            // Values in the order of ColonneRighe. The exchange rate is 1.0, so the amount and the
            // tax are each written twice, once for the currency column and once for the other.
            x.righe.push_back({ 2026, i, rig, rig, QStringLiteral("V"), i, data, QStringLiteral("A"),
                QString::number(i), data, testo(l.tipo), testo(l.gruppo), testo(l.mastro), l.conto,
                testo(l.da), l.importo.toDouble(), l.importo.toDouble(), 1.0, testo(l.iva),
                l.imposta.toDouble(), l.imposta.toDouble(), testo(l.forzatura),
                QStringLiteral("Fattura n. %1").arg(i), QStringLiteral("N") });
            // Each line also moves one progressive. Four of the accounts are the same for all
            // invoices and the fifth is one of 40 customers, so however many entries are posted
            // they touch at most 44 accounts.
            x.progressivi.push_back(
                { l.da[0] == 'D', QString::fromLatin1(l.tipo), QString::fromLatin1(l.gruppo),
                    QString::fromLatin1(l.mastro), l.conto, l.importo.toDouble(), data });
        }
        x.iva.push_back({ 2026, i, 1, QStringLiteral("22"), netto1.toDouble(), netto1.toDouble(),
            iva1.toDouble(), iva1.toDouble() });
        x.iva.push_back({ 2026, i, 2, QStringLiteral("10"), netto2.toDouble(), netto2.toDouble(),
            iva2.toDouble(), iva2.toDouble() });
        f.push_back(std::move(x));
    }
    return f;
}

// Wraps the loading of data in a single transaction, which spares a commit per row. The confirm is
// reached only when lavoro returns without throwing.
void transazione(DbConn &conn, const QString &chiave, const std::function<void()> &lavoro)
{
    conn.IniziaTrans(chiave);
    lavoro();
    conn.ConfermaTrans(chiave);
}

// Writes the reference rows and the entry headers. It runs once per database: preparaGiro does not
// touch these tables, so the rows last through all the rounds, and a second call would insert them
// again.
void riferimenti(DbConn &conn, const QString &chiave, const std::vector<Fattura> &dati)
{
    transazione(conn, chiave, [&] {
        conn.EseguiSql(chiave,
            QStringLiteral("INSERT INTO Causali (Causale, TipoCausale, TipoReg) VALUES ('FV', 'V', 'V')"));
        conn.EseguiSql(chiave,
            QStringLiteral(
                "INSERT INTO TabIva (Iva, Aliquota, RevCharge) VALUES ('22', 22, 'N'), ('10', 10, 'N')"));
        // The payment named by each header below; NumScad is 3, in line with the three due dates
        // per entry.
        conn.EseguiSql(chiave,
            QStringLiteral("INSERT INTO Pagamenti (Pagamento, Decorrenza, GiornoFisso, Periodicita, NumGGMM, "
                           "NumScad, PagTipo, ScadValuta) VALUES ('M3F', 'F', 0, 'M', 1, 3, 'RB', 'S')"));
        conn.EseguiSql(chiave, QStringLiteral("INSERT INTO PagTipi (PagTipo) VALUES ('RB')"));
        for (int c = 1; c <= Clienti; ++c)
            conn.EseguiSql(chiave,
                QStringLiteral(
                    "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, Banca, RagRB) VALUES ('01', "
                    "'03', '%1', '3', 'Intesa', 'S')")
                    .arg(100 + c));
        QSqlQuery tes = prepara(conn, chiave,
            QStringLiteral(
                "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, Pagamento, PreDoc, NumDoc, DataDoc, "
                "PreProt, NumProt, DataProt, Moneta, Cambio) VALUES (%1)")
                .arg(segnaposto(13)));
        for (const Fattura &f : dati) {
            // The header takes its dates, document and protocol from the first line, so header and
            // lines cannot disagree. Index 6 is used twice, as registration date and as protocol
            // date.
            const Riga &r = f.righe[0];
            scriviRighe(tes,
                { { 2026, f.numReg, r[6], QStringLiteral("FV"), QStringLiteral("M3F"), r[7], r[8], r[9], r[4],
                    r[5], r[6], QStringLiteral("Euro"), 1.0 } });
        }
    });
}

// Before each run: the working tables full again, the journal, the progressives and the due
// dates empty.
void preparaGiro(DbConn &conn, const QString &chiave, const std::vector<Fattura> &dati)
{
    transazione(conn, chiave, [&] {
        // Both sides consume the working rows and fill the other tables, so each run needs this
        // reset. MovPnTes is left out because its headers are written once by riferimenti.
        for (const char *t :
            { "MovPnDett", "MovPnIva", "MovPnDettApp", "MovPnIvaApp", "Scadenze", "PdcProg" })
            conn.EseguiSql(chiave, QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        // Names and markers both come from ColonneRighe, so their numbers stay equal when a column
        // is added.
        QSqlQuery righe = prepara(conn, chiave,
            QStringLiteral("INSERT INTO MovPnDettApp (%1) VALUES (%2)")
                .arg(ColonneRighe.join(QStringLiteral(", ")),
                    segnaposto(static_cast<int>(ColonneRighe.size()))));
        QSqlQuery iva = prepara(conn, chiave,
            QStringLiteral("INSERT INTO MovPnIvaApp (%1) VALUES (%2)")
                .arg(ColonneIva.join(QStringLiteral(", ")), segnaposto(static_cast<int>(ColonneIva.size()))));
        for (const Fattura &f : dati) {
            scriviRighe(righe, f.righe);
            scriviRighe(iva, f.iva);
        }
    });
}

// The steady clock does not jump when the system time is adjusted, so a difference cannot be
// negative.
double secondiDa(std::chrono::steady_clock::time_point inizio)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
}

// Posts each entry through the program and returns the seconds taken. The rows come from the
// working tables, which preparaGiro must have filled; dati supplies just the entry numbers.
double conContabMovPn(const Contesto &ctx, SinkMessaggi &msg, const std::vector<Fattura> &dati)
{
    const auto inizio = std::chrono::steady_clock::now();
    for (const Fattura &f : dati) {
        ArgContabMovPn a;
        a.psFileTes = QStringLiteral("MovPnTes");
        a.psFileDett = QStringLiteral("MovPnDettApp");
        a.psFileIva = QStringLiteral("MovPnIvaApp");
        // Due dates are part of the comparison: leggiScadenze takes the floor's rows from those
        // written here.
        a.pbCreaScad = true;
        a.piAnno = 2026;
        // First and last number are the same, which makes each call post a single entry.
        a.plNumRegDa = f.numReg;
        a.plNumRegA = f.numReg;
        a.psTipoArc = QStringLiteral("N");
        ContabMovPn(ctx, msg, a);
        // The outcome comes back in the argument structure. An entry refused would shorten the
        // work and falsify the time, so it ends the run.
        if (a.piNumErr != 0)
            throw std::runtime_error("contabilizzazione non riuscita: " + a.psErrori.toStdString());
    }
    return secondiDa(inizio);
}

// The floor: the same rows by prepared statements, one transaction per entry.
double grezzo(DbConn &conn, const QString &chiave, const std::vector<Fattura> &dati)
{
    // All the statements are prepared before the clock starts, so the floor's time holds execution
    // and commits but no preparation.
    QSqlQuery righe = prepara(conn, chiave,
        QStringLiteral("INSERT INTO MovPnDett (%1) VALUES (%2)")
            .arg(ColonneRighe.join(QStringLiteral(", ")), segnaposto(static_cast<int>(ColonneRighe.size()))));
    QSqlQuery iva = prepara(conn, chiave,
        QStringLiteral("INSERT INTO MovPnIva (%1) VALUES (%2)")
            .arg(ColonneIva.join(QStringLiteral(", ")), segnaposto(static_cast<int>(ColonneIva.size()))));
    QSqlQuery scadenze = prepara(conn, chiave,
        QStringLiteral("INSERT INTO Scadenze (%1) VALUES (%2)")
            .arg(ColonneScadenze.join(QStringLiteral(", ")),
                segnaposto(static_cast<int>(ColonneScadenze.size()))));
    // %1 becomes the debit or the credit column in both places. COALESCE is needed because a new
    // row leaves the other side NULL, and NULL plus an amount would stay NULL. UltAgg keeps the
    // latest date, as the invoices are not in date order: with 10 May stored, 1 March changes
    // nothing. SQLite reads the type name citext as text, since it contains TEXT.
    const QString aggiorna
        = QStringLiteral("UPDATE PdcProg SET %1 = COALESCE(%1, 0) + ?, UltAgg = CASE WHEN UltAgg IS NULL OR "
                         "UltAgg < ? THEN ? ELSE "
                         "UltAgg END WHERE Anno = 2026 AND PartTipo = CAST(? AS citext) AND CoPartGruppo = "
                         "CAST(? AS citext) AND "
                         "CoPartMastro = CAST(? AS citext) AND CoPartConto = CAST(? AS citext)");
    QSqlQuery dare = prepara(conn, chiave, aggiorna.arg(QStringLiteral("ProgrDare")));
    QSqlQuery avere = prepara(conn, chiave, aggiorna.arg(QStringLiteral("ProgrAvere")));
    // For an account that has no progressive yet; the year is written into the SQL, which leaves
    // seven values to bind.
    QSqlQuery nuovo = prepara(conn, chiave,
        QStringLiteral(
            "INSERT INTO PdcProg (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, ProgrDare, "
            "ProgrAvere, UltAgg) VALUES (2026, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery cancRighe
        = prepara(conn, chiave, QStringLiteral("DELETE FROM MovPnDettApp WHERE Anno = 2026 AND NumReg = ?"));
    QSqlQuery cancIva
        = prepara(conn, chiave, QStringLiteral("DELETE FROM MovPnIvaApp WHERE Anno = 2026 AND NumReg = ?"));

    const auto inizio = std::chrono::steady_clock::now();
    for (const Fattura &f : dati) {
        conn.IniziaTrans(chiave);
        scriviRighe(righe, f.righe);
        for (const Movimento &m : f.progressivi) {
            QSqlQuery &q = m.dare ? dare : avere;
            // Positions follow the markers in aggiorna: amount, the date twice (compared, then
            // stored), then the four parts of the account.
            q.bindValue(0, m.importo);
            q.bindValue(1, m.data);
            q.bindValue(2, m.data);
            q.bindValue(3, m.tipo);
            q.bindValue(4, m.gruppo);
            q.bindValue(5, m.mastro);
            q.bindValue(6, m.conto);
            esegui(q);
            // Update first, insert only when no row was there. After a reset the first invoice
            // inserts all five of its accounts; a later one for the same customer inserts none.
            if (q.numRowsAffected() == 0) {
                nuovo.bindValue(0, m.tipo);
                nuovo.bindValue(1, m.gruppo);
                nuovo.bindValue(2, m.mastro);
                nuovo.bindValue(3, m.conto);
                // Only the side that moved gets a value: a first debit of 342.06 stores 342.06 and
                // NULL.
                nuovo.bindValue(4, m.dare ? QVariant(m.importo) : QVariant());
                nuovo.bindValue(5, m.dare ? QVariant() : QVariant(m.importo));
                nuovo.bindValue(6, m.data);
                esegui(nuovo);
            }
        }
        scriviRighe(iva, f.iva);
        scriviRighe(scadenze, f.scadenze);
        // The working rows go in the same transaction that wrote the journal, so an entry is
        // either still in the working tables or in the journal, not in both.
        cancRighe.bindValue(0, f.numReg);
        esegui(cancRighe);
        cancIva.bindValue(0, f.numReg);
        esegui(cancIva);
        conn.ConfermaTrans(chiave);
    }
    return secondiDa(inizio);
}

// The due dates the posting wrote, by entry, for the floor to write again.
void leggiScadenze(DbConn &conn, const QString &chiave, std::vector<Fattura> &dati)
{
    // Ordered by instalment within the entry, so the floor writes the due dates of an entry in
    // that order.
    QSqlQuery q = conn.Interroga(chiave,
        QStringLiteral("SELECT %1 FROM Scadenze ORDER BY NumReg, Rata")
            .arg(ColonneScadenze.join(QStringLiteral(", "))));
    while (q.next()) {
        Riga r;
        for (int c = 0; c < ColonneScadenze.size(); ++c)
            r << q.value(c);
        // Entry 1 goes to index 0; at() throws if a number falls outside the generated range. Rows
        // are appended, so a second call would double them.
        dati.at(static_cast<size_t>(q.value(11).toInt() - 1)).scadenze.push_back(r);
    }
}

// COUNT returns a row even for an empty table, so -1 marks a count that could not be read and
// stays distinct from 0.
int conta(DbConn &conn, const QString &chiave, const char *tabella)
{
    QSqlQuery q
        = conn.Interroga(chiave, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(tabella)));
    return q.next() ? q.value(0).toInt() : -1;
}

// What a run leaves behind, to check that posting and floor wrote the same.
std::vector<int> esito(DbConn &conn, const QString &chiave)
{
    // Row counts, not contents. For 10,000 entries: 50,000 lines, 20,000 VAT rows, 30,000 due
    // dates, at most 44 progressives and two empty working tables.
    return { conta(conn, chiave, "MovPnDett"), conta(conn, chiave, "MovPnIva"),
        conta(conn, chiave, "Scadenze"), conta(conn, chiave, "PdcProg"), conta(conn, chiave, "MovPnDettApp"),
        conta(conn, chiave, "MovPnIvaApp") };
}

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty. Of 1.2,
// 1.0, 9.0, 1.1 and 1.3 it returns 1.2, so one slow round does not move the result.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs the whole comparison on one database, given as a file path or a connection string. The
// context holds plain pointers to conn and host, which therefore must live as long as it does.
void misura(benchmark::State &state, const QString &database, int quante)
{
    DbConn conn;
    const QString chiave = conn.ApriDb(database);
    MenuHostLocale host;
    Contesto ctx;
    ctx.conn = &conn;
    ctx.gsConnessione = chiave;
    ctx.ggMenuClient = &host;
    banco::SinkBanco msg;
    std::vector<Fattura> dati = fatture(quante);
    riferimenti(conn, chiave, dati);

    // Warm-up: the posting once (it gives the due dates the floor writes), the floor once.
    preparaGiro(conn, chiave, dati);
    conContabMovPn(ctx, msg, dati);
    const std::vector<int> atteso = esito(conn, chiave);
    // Must come before the next preparaGiro, which empties Scadenze; without these rows the floor
    // would write no due dates.
    leggiScadenze(conn, chiave, dati);
    preparaGiro(conn, chiave, dati);
    grezzo(conn, chiave, dati);
    if (esito(conn, chiave) != atteso)
        throw std::runtime_error("il pavimento non ha scritto le stesse righe");

    std::vector<double> tempiContab, tempiGrezzo;
    for (auto _ : state) {
        double totale = 0;
        for (int giro = 0; giro < Giri; ++giro) {
            for (int passo = 0; passo < 2; ++passo) {
                // Even rounds start with the posting and odd ones with the floor, so neither side
                // regularly gains from what the other left in the caches. Over five rounds the
                // posting goes first three times.
                const bool contab = (giro + passo) % 2 == 0;
                preparaGiro(conn, chiave, dati);
                const double t = contab ? conContabMovPn(ctx, msg, dati) : grezzo(conn, chiave, dati);
                (contab ? tempiContab : tempiGrezzo).push_back(t);
                totale += t;
                // Checked after each run and outside its time, so a run that wrote too few or too
                // many rows stops the benchmark.
                if (esito(conn, chiave) != atteso)
                    throw std::runtime_error("righe scritte diverse dalle attese");
            }
        }
        // The sum of all ten timed runs, both sides together and without resets and checks; the
        // speed of each side is in the counters.
        state.SetIterationTime(totale);
    }
    conn.ChiudiTutto();
    // Entries per second from the median round: 10,000 entries in 4 seconds give 2,500.
    const double contab = quante / mediana(tempiContab);
    const double pavimento = quante / mediana(tempiGrezzo);
    state.counters["registrazioni_s_contab"] = contab;
    state.counters["registrazioni_s_grezzo"] = pavimento;
    state.counters["rapporto"] = contab / pavimento;
    state.counters["carico"] = banco::Carico();
}

void BM_ContabMovPnSqlite(benchmark::State &state)
{
    // The folder is deleted when this object goes out of scope, after misura has closed its
    // connections to the file.
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("bench.sqlite"));
    // The tables must exist before misura opens the file, as it inserts into them at once.
    CreaDatabaseAzienda(file);
    misura(state, file, registrazioni(Registrazioni));
}

// The same on a memory file system, where waiting for each commit to reach the disk does not
// swamp both sides.
void BM_ContabMovPnSqliteMemoria(benchmark::State &state)
{
    if (banco::CartellaInMemoria().isEmpty()) {
        state.SkipWithError("nessun file system in memoria (/dev/shm)");
        return;
    }
    // Qt replaces the XXXXXX with characters that make the folder name unique.
    QTemporaryDir cartella(banco::CartellaInMemoria() + QStringLiteral("/pn-banco-XXXXXX"));
    const QString file = cartella.filePath(QStringLiteral("bench.sqlite"));
    CreaDatabaseAzienda(file);
    misura(state, file, registrazioni(Registrazioni));
}

void BM_ContabMovPnServer(benchmark::State &state)
{
    const QString testo = qEnvironmentVariable("PN_TEST_ODBC").trimmed();
    if (testo.isEmpty()) {
        state.SkipWithError("PN_TEST_ODBC vuota: nessun server di prova");
        return;
    }
    // The process number in the name keeps two runs on the same server apart. The object stays in
    // scope until misura has finished with the database.
    const banco::DatabaseServerBanco server(
        testo, QStringLiteral("pn_bench_contab_%1").arg(QCoreApplication::applicationPid()));
    misura(state, server.connessione(), registrazioni(RegistrazioniServer));
}

} // namespace

// Manual time makes the library use the value given to SetIterationTime, which leaves out resets
// and checks. One iteration is enough because misura repeats the rounds itself.
BENCHMARK(BM_ContabMovPnSqlite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ContabMovPnSqliteMemoria)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ContabMovPnServer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
