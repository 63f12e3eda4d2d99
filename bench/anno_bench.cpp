// The demo company's year, once through the windows and then through the engines beside a floor.
//
// Set-up, once per engine: a demo company (the catalogue and the demo rows), the year recorded on a
// copy of it through the journal's windows driven offscreen as the operator would (`finestre_ms`,
// the run's time; `registrazioni`, the entries it wrote into the journal), and the final rows of
// those entries captured: headers, lines and VAT rows.
//
// The program's side, on a fresh copy of the demo company each round: every captured entry in
// number order, in a unit of work of its own, has its header written and its lines and VAT rows
// put into the working tables through append-only recordsets, as the editors leave them; then
// the posting (`ContabMovPn`, due dates made) copies lines and VAT rows into the journal, adds
// the lines to the account progressives, writes the due dates and clears the working rows.
//
// The floor, on a fresh copy each round: the rows the program's side leaves, written by prepared
// statements with bound values, one transaction per entry: the header, the lines, the VAT rows,
// one UPDATE per account and column moved by the entry (an INSERT when the account has no row
// yet), and the due dates as a first run of the program's side wrote them. Both sides are checked
// to leave the same rows, and the program's side, due dates apart, to leave what the windows left.
//
// What the replay leaves out of the windows' work: each companion registration is replayed as an
// entry of its own, not made from the entry it goes with; the due dates are those the posting
// calculates, not those the operator edited; payments of due dates, the VAT updates of the
// periods, protocol numbers, locks and the off-books archive are not replayed.
//
// `rapporto` is the program's rate over the floor's (entries per second), as the posting's
// benchmark reports it (the inverse of the median ratio of the times, pair by pair);
// `programma` and `pavimento` are ms per year, `registrazioni_s_*` the rates of their medians.

#include "Banco.h"
#include "annodemo/AnnoDemo.h"
#include "annodemo/PostazioneDemo.h"
#include "annodemo/RisposteOperatore.h"
#include "contesto/Contesto.h"
#include "platform/db/Dialetto.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/Schema.h"
#include "platform/db/Transazioni.h"
#include "platform/host/MenuHostLocale.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "platform/util/Valuta.h"
#include "store/ContabMovPn.h"
#include "suite/DittaDemo.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <chrono>
#include <map>
#include <stdexcept>
#include <tuple>
#include <vector>

using namespace pn;
using namespace pn::banco;

namespace {

using Riga = QVariantList;

// The column a progressive moves, the account and the amount the entry adds to it.
struct Progressivo
{
    QString colonna;
    QString tipo, gruppo, mastro, conto;
    Valuta importo;
};

struct Registrazione
{
    int32_t numReg = 0;
    QString dataReg; // ISO
    Riga testata;
    std::vector<Riga> righe, iva, scadenze;
    std::vector<Progressivo> progressivi;
};

struct AnnoCatturato
{
    int anno = 0;
    int32_t ultimaDemo = 0; // the demo's own entries end here
    QStringList colTestate, colRighe, colIva, colScadenze;
    std::vector<Registrazione> registrazioni;
    QStringList atteso; // what a side leaves, as `impronta` reads it
};

// The demo company before its year, and fresh copies of it.
class DittaModello
{
public:
    explicit DittaModello(const MotoreBanco &motore)
        : server_(motore.server)
    {
        if (server_) {
            testo_ = qEnvironmentVariable("PN_TEST_ODBC").trimmed();
            modello_ = std::make_unique<DatabaseServerBanco>(testo_, prefisso() + QStringLiteral("modello"));
            RiempiDittaDemo(modello_->connessione());
        } else {
            file_ = cartella_.filePath(QStringLiteral("modello.sqlite"));
            CreaDatabaseAzienda(file_);
            RiempiDittaDemo(file_);
        }
    }

    // A copy of its own; it goes when the object goes.
    class Copia
    {
    public:
        QString connessione;
        std::unique_ptr<DatabaseServerBanco> server;
        QString file;
        ~Copia()
        {
            if (!file.isEmpty())
                QFile::remove(file);
        }
    };

    std::unique_ptr<Copia> NuovaCopia()
    {
        auto c = std::make_unique<Copia>();
        const int n = ++copie_;
        if (server_) {
            c->server = std::make_unique<DatabaseServerBanco>(
                testo_, prefisso() + QString::number(n), modello_->nome());
            c->connessione = c->server->connessione();
        } else {
            c->file = cartella_.filePath(QStringLiteral("copia_%1.sqlite").arg(n));
            if (!QFile::copy(file_, c->file))
                throw std::runtime_error("copia della ditta dimostrativa non riuscita");
            QFile(c->file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            c->connessione = c->file;
        }
        return c;
    }

private:
    static QString prefisso()
    {
        return QStringLiteral("pn_banco_anno_%1_").arg(QCoreApplication::applicationPid());
    }

    bool server_;
    QString testo_;
    std::unique_ptr<DatabaseServerBanco> modello_;
    QTemporaryDir cartella_;
    QString file_;
    int copie_ = 0;
};

// One side's connection, with the host and the context the engines are given.
struct Sessione
{
    explicit Sessione(const QString &connessione, int anno)
    {
        chiave = conn.ApriDb(connessione);
        for (const auto &[nome, valore] : ParametriDittaDemo(anno))
            host.ImpostaParametro(nome, valore);
        host.ImpostaUtente(QStringLiteral("banco"));
        host.ImpostaDataLavoro(QDate(anno, 12, 31));
        ctx.conn = &conn;
        ctx.gsConnessione = chiave;
        ctx.ggMenuClient = &host;
    }
    ~Sessione() { conn.ChiudiTutto(); }

    DbConn conn;
    QString chiave;
    MenuHostLocale host;
    Contesto ctx;
};

void esegui(QSqlQuery &q, const Riga &valori)
{
    for (qsizetype i = 0; i < valori.size(); ++i)
        q.bindValue(static_cast<int>(i), valori[i]);
    if (!q.exec())
        throw std::runtime_error("istruzione non riuscita: " + q.lastError().text().toStdString() + " in "
            + q.lastQuery().toStdString());
}

// Every row of a query, with the names of its columns.
std::vector<Riga> righeDi(
    DbConn &conn, const QString &chiave, const QString &sql, QStringList *colonne = nullptr)
{
    QSqlQuery q = conn.Interroga(chiave, sql);
    if (colonne) {
        colonne->clear();
        for (int i = 0; i < q.record().count(); ++i)
            *colonne << q.record().fieldName(i);
    }
    std::vector<Riga> r;
    while (q.next()) {
        Riga riga;
        for (int i = 0; i < q.record().count(); ++i)
            riga << q.value(i);
        r.push_back(riga);
    }
    return r;
}

int indice(const QStringList &colonne, const char *nome)
{
    for (int c = 0; c < colonne.size(); ++c)
        if (colonne[c].compare(QString::fromLatin1(nome), Qt::CaseInsensitive) == 0)
            return c;
    throw std::runtime_error(std::string("colonna mancante: ") + nome);
}

QString dataIso(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString().left(10);
}

// The rows of the entries above the demo's own, grouped by entry.
template<typename F>
void perRegistrazione(DbConn &conn, const QString &chiave, const QString &sql, QStringList &colonne,
    const char *colonnaNumero, F &&aggiungi)
{
    const std::vector<Riga> righe = righeDi(conn, chiave, sql, &colonne);
    const int n = indice(colonne, colonnaNumero);
    for (const Riga &r : righe)
        aggiungi(r[n].toInt(), r);
}

Registrazione &registrazione(AnnoCatturato &a, int32_t numReg)
{
    for (Registrazione &r : a.registrazioni)
        if (r.numReg == numReg)
            return r;
    throw std::runtime_error("riga di una registrazione senza testata: " + std::to_string(numReg));
}

// The headers, lines and VAT rows the windows left, and what each entry adds to the progressives
// (causal type "AP" moves the opening balance, any other the debit or the credit).
AnnoCatturato catturaAnno(DbConn &conn, const QString &chiave, int anno, int32_t ultimaDemo)
{
    AnnoCatturato a;
    a.anno = anno;
    a.ultimaDemo = ultimaDemo;
    const QString dove
        = QStringLiteral(" WHERE Anno = %1 AND NumReg > %2 ORDER BY NumReg").arg(anno).arg(ultimaDemo);
    for (const Riga &t :
        righeDi(conn, chiave, QStringLiteral("SELECT * FROM MovPnTes") + dove, &a.colTestate)) {
        Registrazione r;
        r.numReg = t[indice(a.colTestate, "NumReg")].toInt();
        r.dataReg = dataIso(t[indice(a.colTestate, "DataReg")]);
        r.testata = t;
        a.registrazioni.push_back(r);
    }
    perRegistrazione(conn, chiave,
        QStringLiteral("SELECT * FROM MovPnDett") + dove + QStringLiteral(", RigReg"), a.colRighe, "NumReg",
        [&](int32_t n, const Riga &r) { registrazione(a, n).righe.push_back(r); });
    perRegistrazione(conn, chiave,
        QStringLiteral("SELECT * FROM MovPnIva") + dove + QStringLiteral(", RigaIva"), a.colIva, "NumReg",
        [&](int32_t n, const Riga &r) { registrazione(a, n).iva.push_back(r); });

    QHash<QString, QString> tipiCausale;
    for (const Riga &c : righeDi(conn, chiave, QStringLiteral("SELECT Causale, TipoCausale FROM Causali")))
        tipiCausale.insert(c[0].toString().toUpper(), c[1].toString());
    const int causale = indice(a.colTestate, "Causale");
    const int tipo = indice(a.colRighe, "TipoPartita"), gruppo = indice(a.colRighe, "GruppoPartita"),
              mastro = indice(a.colRighe, "MastroPartita"), conto = indice(a.colRighe, "ContoPartita"),
              dareAvere = indice(a.colRighe, "DareAvere"), importo = indice(a.colRighe, "Importo");
    for (Registrazione &reg : a.registrazioni) {
        const bool apertura = tipiCausale.value(reg.testata[causale].toString().toUpper())
                                  .compare(QStringLiteral("AP"), Qt::CaseInsensitive)
            == 0;
        std::map<std::tuple<QString, QString, QString, QString, QString>, Valuta> somme;
        for (const Riga &r : reg.righe) {
            const bool dare = r[dareAvere].toString().compare(QStringLiteral("D"), Qt::CaseInsensitive) == 0;
            const Valuta v = ggUtil().CValuta(r[importo]);
            const QString colonna = apertura
                ? QStringLiteral("SaldoIniziale")
                : (dare ? QStringLiteral("ProgrDare") : QStringLiteral("ProgrAvere"));
            somme[{ colonna, r[tipo].toString(), r[gruppo].toString(), r[mastro].toString(),
                r[conto].toString() }]
                += apertura && !dare ? -v : v;
        }
        for (const auto &[k, v] : somme)
            reg.progressivi.push_back(
                { std::get<0>(k), std::get<1>(k), std::get<2>(k), std::get<3>(k), std::get<4>(k), v });
    }
    return a;
}

// The due dates a run of the program's side wrote, by entry.
void catturaScadenze(DbConn &conn, const QString &chiave, AnnoCatturato &a)
{
    perRegistrazione(conn, chiave,
        QStringLiteral("SELECT * FROM Scadenze WHERE AnnoReg = %1 AND NumReg > %2 ORDER BY NumReg, NumProg")
            .arg(a.anno)
            .arg(a.ultimaDemo),
        a.colScadenze, "NumReg",
        [&](int32_t n, const Riga &r) { registrazione(a, n).scadenze.push_back(r); });
}

// What a side leaves: the year's rows above the demo's own, every progressive (amounts in cents)
// and the count of working rows, sorted as text.
QStringList impronta(DbConn &conn, const QString &chiave, const AnnoCatturato &a)
{
    const QString dove = QStringLiteral(" WHERE Anno = %1 AND NumReg > %2").arg(a.anno).arg(a.ultimaDemo);
    const auto cent = [](const char *c) {
        return QStringLiteral("CAST(ROUND(COALESCE(%1, 0) * 100) AS BIGINT)").arg(QString::fromLatin1(c));
    };
    const std::pair<QString, QString> tabelle[] = {
        { QStringLiteral("tes"), QStringLiteral("SELECT * FROM MovPnTes") + dove },
        { QStringLiteral("dett"), QStringLiteral("SELECT * FROM MovPnDett") + dove },
        { QStringLiteral("iva"), QStringLiteral("SELECT * FROM MovPnIva") + dove },
        { QStringLiteral("scad"),
            QStringLiteral("SELECT * FROM Scadenze WHERE AnnoReg = %1 AND NumReg > %2")
                .arg(a.anno)
                .arg(a.ultimaDemo) },
        { QStringLiteral("prog"),
            QStringLiteral(
                "SELECT Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, %1, %2, %3, UltAgg "
                "FROM PdcProg")
                .arg(cent("SaldoIniziale"), cent("ProgrDare"), cent("ProgrAvere")) },
        { QStringLiteral("app"),
            QStringLiteral(
                "SELECT (SELECT COUNT(*) FROM MovPnDettApp) + (SELECT COUNT(*) FROM MovPnIvaApp)") },
    };
    QStringList righe;
    for (const auto &[nome, sql] : tabelle)
        for (const Riga &r : righeDi(conn, chiave, sql)) {
            QStringList campi;
            for (const QVariant &v : r)
                campi << (v.typeId() == QMetaType::QDate ? dataIso(v) : v.toString());
            righe << nome + u':' + campi.join(u'|');
        }
    righe.sort();
    return righe;
}

// Raises, naming the rows that differ, when `fatto` is not `atteso`.
void controlla(const QStringList &fatto, const QStringList &atteso, const std::string &cosa)
{
    if (fatto == atteso)
        return;
    QStringList diverse;
    for (const QString &r : fatto)
        if (!atteso.contains(r))
            diverse << QStringLiteral("+ ") + r;
    for (const QString &r : atteso)
        if (!fatto.contains(r))
            diverse << QStringLiteral("- ") + r;
    throw std::runtime_error(
        cosa + ": righe diverse dalle attese\n" + diverse.mid(0, 40).join(u'\n').toStdString());
}

void controlla(DbConn &conn, const QString &chiave, const AnnoCatturato &a, const char *lato)
{
    controlla(impronta(conn, chiave, a), a.atteso, lato);
}

// What the windows' run is compared by: no due dates (its operator does not confirm them) and the
// progressives by their amounts (an entry changed after its posting may have moved the date of
// the last update).
QStringList comeLeFinestre(const QStringList &righe)
{
    QStringList r;
    for (const QString &riga : righe) {
        if (riga.startsWith(QStringLiteral("scad:")))
            continue;
        r << (riga.startsWith(QStringLiteral("prog:")) ? riga.section(u'|', 0, -2) : riga);
    }
    r.sort();
    return r;
}

// A row into a table through an append-only recordset, as the editors write it.
void scriviRecord(GestRecDat &g, const QString &rec, const QStringList &colonne, const Riga &r)
{
    g.NuovoRec(rec);
    for (int c = 0; c < colonne.size(); ++c)
        g.ScriviCampo(rec, colonne[c], r[c]);
    g.AggiornaRec(rec);
}

// The program's side: each entry's header and working rows, then its posting with due dates.
double conIMotori(const QString &connessione, const AnnoCatturato &a)
{
    Sessione s(connessione, a.anno);
    RisposteOperatore risposte;
    const auto inizio = std::chrono::steady_clock::now();
    for (const Registrazione &reg : a.registrazioni) {
        Transazione t(s.conn, s.chiave);
        {
            GestRecDat g;
            const auto apri = [&](const char *tabella) {
                return g.ApriRecDat(s.conn, s.chiave, {},
                    QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(QString::fromLatin1(tabella)), false,
                    tiporecdat::Dynaset, opzionidb::SoloAggiunte);
            };
            scriviRecord(g, apri("MovPnTes"), a.colTestate, reg.testata);
            const QString righe = apri("MovPnDettApp");
            for (const Riga &r : reg.righe)
                scriviRecord(g, righe, a.colRighe, r);
            const QString iva = apri("MovPnIvaApp");
            for (const Riga &r : reg.iva)
                scriviRecord(g, iva, a.colIva, r);
        }
        ArgContabMovPn arg;
        arg.psFileTes = QStringLiteral("MovPnTes");
        arg.psFileDett = QStringLiteral("MovPnDettApp");
        arg.psFileIva = QStringLiteral("MovPnIvaApp");
        arg.pbCreaScad = true;
        arg.piAnno = static_cast<int16_t>(a.anno);
        arg.plNumRegDa = reg.numReg;
        arg.plNumRegA = reg.numReg;
        arg.pbInTrans = true;
        arg.psTipoArc = QStringLiteral("N");
        ContabMovPn(s.ctx, risposte, arg);
        if (arg.piNumErr != 0)
            throw std::runtime_error("contabilizzazione non riuscita: " + arg.psErrori.toStdString());
        t.conferma();
    }
    const double secondi = SecondiDa(inizio);
    if (!risposte.Inattese().isEmpty())
        throw std::runtime_error("domanda inattesa: " + risposte.Inattese().join(u'\n').toStdString());
    if (!a.atteso.isEmpty())
        controlla(s.conn, s.chiave, a, "motori");
    return secondi;
}

QSqlQuery prepara(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw std::runtime_error("prepare non riuscito: " + q.lastError().text().toStdString());
    return q;
}

QSqlQuery inserimento(QSqlDatabase db, const QString &tabella, const QStringList &colonne)
{
    return prepara(db,
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(tabella, colonne.join(QStringLiteral(", ")),
                QStringList(colonne.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
}

// The floor: the same rows by prepared statements, one transaction per entry.
double pavimento(const QString &connessione, const AnnoCatturato &a)
{
    Sessione s(connessione, a.anno);
    QSqlDatabase db = s.conn.database(s.chiave);
    const Dialetto &d = s.conn.dialetto(s.chiave);
    const QString testo = d.Segnaposto(TipoCampo::Testo, true);
    const QString data = d.Segnaposto(TipoCampo::Data);
    const QString importo = d.Segnaposto(TipoCampo::Importo);

    const auto inizio = std::chrono::steady_clock::now();
    QSqlQuery testate = inserimento(db, QStringLiteral("MovPnTes"), a.colTestate);
    QSqlQuery righe = inserimento(db, QStringLiteral("MovPnDett"), a.colRighe);
    QSqlQuery iva = inserimento(db, QStringLiteral("MovPnIva"), a.colIva);
    QSqlQuery scadenze = inserimento(db, QStringLiteral("Scadenze"), a.colScadenze);
    std::map<QString, QSqlQuery> aggiorna, nuovo;
    for (const char *c : { "SaldoIniziale", "ProgrDare", "ProgrAvere" }) {
        const QString colonna = QString::fromLatin1(c);
        aggiorna.emplace(colonna,
            prepara(db,
                QStringLiteral(
                    "UPDATE PdcProg SET %1 = COALESCE(%1, 0) + %2, UltAgg = CASE WHEN UltAgg IS NULL "
                    "OR UltAgg < %3 THEN %3 ELSE UltAgg END WHERE Anno = ? AND PartTipo = %4 AND "
                    "CoPartGruppo = %4 AND CoPartMastro = %4 AND CoPartConto = %4")
                    .arg(colonna, importo, data, testo)));
        nuovo.emplace(colonna,
            prepara(db,
                QStringLiteral(
                    "INSERT INTO PdcProg (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, "
                    "%1, UltAgg) VALUES (?, ?, ?, ?, ?, %2, %3)")
                    .arg(colonna, importo, data)));
    }
    for (const Registrazione &reg : a.registrazioni) {
        if (!db.transaction())
            throw std::runtime_error("transazione non aperta");
        esegui(testate, reg.testata);
        for (const Riga &r : reg.righe)
            esegui(righe, r);
        for (const Progressivo &p : reg.progressivi) {
            QSqlQuery &q = aggiorna.at(p.colonna);
            esegui(q,
                { p.importo.testoSql(), reg.dataReg, reg.dataReg, a.anno, p.tipo, p.gruppo, p.mastro,
                    p.conto });
            if (q.numRowsAffected() == 0)
                esegui(nuovo.at(p.colonna),
                    { a.anno, p.tipo, p.gruppo, p.mastro, p.conto, p.importo.testoSql(), reg.dataReg });
        }
        for (const Riga &r : reg.iva)
            esegui(iva, r);
        for (const Riga &r : reg.scadenze)
            esegui(scadenze, r);
        if (!db.commit())
            throw std::runtime_error("commit non riuscito: " + db.lastError().text().toStdString());
    }
    const double secondi = SecondiDa(inizio);
    controlla(s.conn, s.chiave, a, "pavimento");
    return secondi;
}

void corpo(benchmark::State &state, const MotoreBanco &motore)
{
    const int anno = QDate::currentDate().year();
    DittaModello modello(motore);
    AnnoCatturato a;
    double finestre = 0;
    QStringList finestreLasciano;
    {
        auto copia = modello.NuovaCopia();
        int32_t ultimaDemo = 0;
        {
            PostazioneDemo postazione(copia->connessione, anno);
            ultimaDemo
                = postazione
                      .Valore(QStringLiteral("SELECT MAX(NumReg) FROM MovPnTes WHERE Anno = %1").arg(anno))
                      .toInt();
            const auto inizio = std::chrono::steady_clock::now();
            try {
                RegistraAnnoDemo(postazione);
            } catch (const ErroreVb &e) {
                throw std::runtime_error("anno dimostrativo non registrato: " + e.descrizione.toStdString());
            }
            finestre = SecondiDa(inizio);
        }
        Sessione s(copia->connessione, anno);
        a = catturaAnno(s.conn, s.chiave, anno, ultimaDemo);
        finestreLasciano = comeLeFinestre(impronta(s.conn, s.chiave, a));
    }
    // A first run of the program's side gives the due dates the floor writes and the rows both
    // must leave; apart from the due dates, what the windows left.
    {
        auto copia = modello.NuovaCopia();
        conIMotori(copia->connessione, a);
        Sessione s(copia->connessione, anno);
        catturaScadenze(s.conn, s.chiave, a);
        a.atteso = impronta(s.conn, s.chiave, a);
    }
    controlla(comeLeFinestre(a.atteso), finestreLasciano, "motori rispetto alle finestre");
    const auto lato = [&](double (*misura)(const QString &, const AnnoCatturato &)) {
        return [&modello, &a, misura] {
            auto copia = modello.NuovaCopia();
            return misura(copia->connessione, a);
        };
    };
    Esito esito;
    for (auto _ : state) {
        esito = Confronta(lato(conIMotori), lato(pavimento));
        state.SetIterationTime(esito.programma);
    }
    Riporta(state, esito);
    const double n = static_cast<double>(a.registrazioni.size());
    state.counters["rapporto"] = esito.rapporto > 0 ? 1.0 / esito.rapporto : 0;
    state.counters["registrazioni"] = n;
    state.counters["registrazioni_s_programma"] = esito.programma > 0 ? n / esito.programma : 0;
    state.counters["registrazioni_s_pavimento"] = esito.pavimento > 0 ? n / esito.pavimento : 0;
    state.counters["finestre_ms"] = finestre * 1000.0;
}

const bool registrato = [] {
    Registra("AnnoDemo", corpo);
    return true;
}();

} // namespace
