// "Lista Partite" of one customer with 1,000 and 100,000 lines (half invoices, half part
// collections: every document open, a balance row after its two movements) as the lines editor
// opens it: `apertura` the list built, its first page read (every cell) and its rows counted;
// `fine` Ctrl+End on the open list (the last page read); `pagina` the page after the first. Beside
// it, in the same run, the floor a DBA would allow: the account's lines counted on the index, and
// the 100 lines of the page in document order, each with its document's balance, through an
// index on (kind, group, ledger, account, prefix, document date, number) that the benchmark adds
// to the company as a DBA would (the catalogue's own index of the open items has the same
// columns), statements prepared and values bound. That floor does not give the grid's answer (its
// count leaves out the balance rows and keeps closed documents, its page has no balance row): a
// second floor, `PavimentoEsatto`, gives the same count and rows in bare SQL, and its figures
// come as "pavimentoEsatto" and "rapportoEsatto", measured in the same rounds as the others.
// Milliseconds per action; flat is the same figure at both sizes.

#include "Banco.h"
#include "DatiBanco.h"

#include "kit/ui/ModelloLista.h"
#include "platform/db/Dialetto.h"
#include "righe/PartiteRiga.h"
#include "scadenze/PartiteAperte.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>

using namespace pn;
using namespace pn::banco;

namespace {

constexpr int PerPagina = 100; // the grid's own page

enum class Azione { Apertura, Fine, Pagina };

// What a row of a page is compared by: its kind, its line (0 and 0 in a balance row), its amount.
struct RigaPagina
{
    int tipo, anno, rigReg;
    double importo;
};

// Every cell of rows [da, a) read as the grid reads them.
qint64 leggiCelle(const ModelloLista &m, int da, int a)
{
    qint64 traccia = 0;
    for (int r = da; r < a; ++r)
        for (int c = 0; c < m.columnCount(); ++c)
            traccia += m.Valore(r, c).isNull() ? 0 : 1;
    return traccia;
}

// The list opened as the editor opens it, its first page read and its rows counted.
std::unique_ptr<ModelloLista> apri(Azienda &a, int righeLista)
{
    SinkBanco msg;
    const std::optional<ComposizioneLista> c = ApriListaPartite(a.ctx, msg, RichiestaPartiteCliente());
    if (!c)
        throw std::runtime_error("nessuna partita aperta");
    auto m = std::make_unique<ModelloLista>();
    ApriModelloPartite(*m, a.ctx, *c);
    if (leggiCelle(*m, 0, PerPagina) <= 0)
        throw std::runtime_error("prima pagina vuota");
    m->Conta();
    if (m->rowCount() != righeLista)
        throw std::runtime_error("righe della lista inattese");
    return m;
}

double programma(Azienda &a, Azione azione, int righeLista)
{
    if (azione == Azione::Apertura) {
        const auto inizio = std::chrono::steady_clock::now();
        apri(a, righeLista);
        return SecondiDa(inizio);
    }
    const std::unique_ptr<ModelloLista> m = apri(a, righeLista);
    const int da = azione == Azione::Fine ? righeLista - PerPagina : PerPagina;
    const auto inizio = std::chrono::steady_clock::now();
    if (leggiCelle(*m, da, da + PerPagina) <= 0)
        throw std::runtime_error("pagina vuota");
    return SecondiDa(inizio);
}

// The lines of the customer's account under the alias `l`.
QString contoCliente(const QString &l)
{
    return QStringLiteral("%1.TipoPartita = '3' AND %1.GruppoPartita = '05' AND %1.MastroPartita = '01' AND "
                          "%1.ContoPartita = '001'")
        .arg(l);
}

// The floor's statements over the account's lines.
struct Pavimento
{
    Pavimento(Azienda &a, int righe)
        : righe(righe)
    {
        const Dialetto &d = a.conn.dialetto(a.chiave);
        const QString conto = contoCliente(QStringLiteral("l"));
        conta = Prepara(a, QStringLiteral("SELECT COUNT(*) FROM MovPnDett l WHERE ") + conto);
        const QString elenco = QStringLiteral(
            "SELECT l.Anno, l.NumReg, l.RigReg, l.PreDoc, l.DataDoc, l.NumDoc, l.DareAvere, l.ImportoMon, "
            "l.Importo, (SELECT SUM(CASE WHEN s.DareAvere = 'D' THEN s.Importo ELSE -s.Importo END) FROM "
            "MovPnDett s WHERE s.TipoPartita = l.TipoPartita AND s.GruppoPartita = l.GruppoPartita AND "
            "s.MastroPartita = l.MastroPartita AND s.ContoPartita = l.ContoPartita AND s.PreDoc = l.PreDoc "
            "AND "
            "s.DataDoc = l.DataDoc AND s.NumDoc = l.NumDoc) AS Saldo FROM MovPnDett l WHERE ");
        const auto ordine = [&d](bool discendente) {
            const QString verso = discendente ? QStringLiteral(" DESC") : QString();
            const QString nulli = d.OrdineNulli(discendente);
            return QStringLiteral(
                " ORDER BY l.PreDoc%1%2, l.DataDoc%1%2, l.NumDoc%1%2, l.Anno%1, l.NumReg%1, "
                "l.RigReg%1 LIMIT %3")
                .arg(verso, nulli)
                .arg(PerPagina);
        };
        prima = Prepara(a, elenco + conto + ordine(false));
        ultima = Prepara(a, elenco + conto + ordine(true));
        dopo = Prepara(a,
            elenco + conto
                + QStringLiteral(
                    " AND (l.PreDoc, l.DataDoc, l.NumDoc, l.Anno, l.NumReg, l.RigReg) > (?, ?, ?, ?, ?, ?)")
                + ordine(false));
    }

    // The page's rows, and the key of its last.
    int leggi(QSqlQuery &q, const QVariantList &valori, QVariantList *ultimo = nullptr)
    {
        EseguiPreparata(q, valori);
        int n = 0;
        qint64 traccia = 0;
        const int colonne = q.record().count();
        while (q.next()) {
            for (int i = 0; i < colonne; ++i)
                traccia += q.value(i).isNull() ? 0 : 1;
            if (ultimo)
                *ultimo = { q.value(3), q.value(4), q.value(5), q.value(0), q.value(1), q.value(2) };
            ++n;
        }
        q.finish();
        return traccia > 0 ? n : -1;
    }

    double misura(Azione azione)
    {
        QVariantList chiave;
        if (azione != Azione::Apertura)
            leggi(prima, {}, &chiave);
        const auto inizio = std::chrono::steady_clock::now();
        int n = 0;
        switch (azione) {
        case Azione::Apertura: {
            n = leggi(prima, {});
            EseguiPreparata(conta, {});
            if (!conta.next() || conta.value(0).toInt() != righe)
                throw std::runtime_error("righe del conto inattese");
            conta.finish();
            break;
        }
        case Azione::Fine:
            n = leggi(ultima, {});
            break;
        case Azione::Pagina:
            n = leggi(dopo, chiave);
            break;
        }
        const double s = SecondiDa(inizio);
        if (n != PerPagina)
            throw std::runtime_error("pagina del pavimento incompleta");
        return s;
    }

    int righe;
    QSqlQuery conta, prima, ultima, dopo;
};

// The floor of the same answer the grid shows: its exact row count, and its pages of movements
// and balance rows in the grid's order, as a DBA would write them in bare SQL on the same file and
// indexes, statements prepared and values bound. The count takes each document's balance over its
// lines counted (their headers' causal kind) and counts its listed lines and, when it has one,
// its balance row; a page reads each line of the account once as its movement and its document's
// first listed line once more as the balance row, each balance on the index of the documents. A
// balance row carries its first line's keys after its kind, one row a document, which keeps the
// grid's order; the rows' prefixes are never Null here, so plain equalities match a document.
struct PavimentoEsatto
{
    PavimentoEsatto(Azienda &a, int righeLista)
        : azienda(a)
        , righeLista(righeLista)
    {
        // The documents grouped by the cheapest keys of the engine, as the DBA knows them.
        const Dialetto &d = a.conn.dialetto(a.chiave);
        const QString aperta = QStringLiteral("(%1.FlagPartChiusa <> 'C' OR %1.FlagPartChiusa IS NULL)");
        const QString segnato
            = QStringLiteral("CASE WHEN %1.DareAvere = 'D' THEN %1.Importo ELSE -%1.Importo END");
        conta = Prepara(a,
            QStringLiteral(
                "SELECT SUM(Elencate + 1) FROM (SELECT SUM(CASE WHEN %1 THEN 1 ELSE 0 END) AS Elencate "
                "FROM MovPnDett l JOIN MovPnTes h ON h.Anno = l.Anno AND h.NumReg = l.NumReg JOIN "
                "Causali c ON c.Causale = h.Causale WHERE %2 AND c.TipoPartita <> '0' AND l.NumDoc IS NOT "
                "NULL AND l.DataDoc IS NOT NULL GROUP BY %4, l.DataDoc, %5 HAVING "
                "ABS(SUM(%3)) > 0.000001 AND SUM(CASE WHEN %1 THEN 1 ELSE 0 END) > 0) AS d")
                .arg(aperta.arg(QStringLiteral("l")), contoCliente(QStringLiteral("l")),
                    segnato.arg(QStringLiteral("l")), d.ChiaveGruppo(QStringLiteral("l.PreDoc")),
                    d.ChiaveGruppo(QStringLiteral("l.NumDoc"))));
        // The lines of the document of `l` counted in its balance, besides `altre`.
        const auto documento = [&](const QString &altre) {
            return QStringLiteral(
                "FROM MovPnDett d JOIN MovPnTes dh ON dh.Anno = d.Anno AND dh.NumReg = d.NumReg "
                "JOIN Causali dc ON dc.Causale = dh.Causale WHERE %1 AND d.PreDoc = l.PreDoc AND "
                "d.DataDoc = l.DataDoc AND d.NumDoc = l.NumDoc AND dc.TipoPartita <> '0'%2")
                .arg(contoCliente(QStringLiteral("d")), altre);
        };
        const QString elencata = QStringLiteral(" AND ") + aperta.arg(QStringLiteral("d"));
        // A number with letters in lower case, as the grid sorts it.
        const QString numero = a.server
            ? QStringLiteral(
                "CASE WHEN TRIM(l.NumDoc) ~ '^[0-9]+$' THEN right('            ' || l.NumDoc, 12) "
                "ELSE lower(l.NumDoc) END")
            : QStringLiteral(
                "CASE WHEN TRIM(l.NumDoc) <> '' AND TRIM(l.NumDoc) NOT GLOB '*[^0-9]*' THEN "
                "substr('            ' || l.NumDoc, length(l.NumDoc) + 1) ELSE lower(l.NumDoc) END");
        const QStringList voci
            = { QStringLiteral("l.PreDoc"), QStringLiteral("l.DataDoc"), numero, QStringLiteral("r.TipoRec"),
                  QStringLiteral("c.TipoPartita"), QStringLiteral("h.DataReg"), QStringLiteral("h.NumReg"),
                  QStringLiteral("l.NumDoc"), QStringLiteral("l.Anno"), QStringLiteral("l.RigReg") };
        const QString elenco
            = QStringLiteral(
                "SELECT r.TipoRec, l.PreDoc, l.DataDoc, %1 AS NumeroDoc, c.TipoPartita, h.DataReg, h.NumReg, "
                "l.NumDoc, l.Anno, l.RigReg, c.Descrizione, l.DareAvere, CASE WHEN r.TipoRec = 1 THEN "
                "l.ImportoMon "
                "ELSE (SELECT SUM(%2) %3) END AS Importo, l.NumProt, l.PreProt, l.DataProt, p.Descrizione, "
                "COALESCE(l.DescrAgg, h.DescrAgg), h.Pagamento, h.Moneta, COALESCE(l.Cambio, h.Cambio) FROM "
                "MovPnDett l JOIN MovPnTes h ON h.Anno = l.Anno AND h.NumReg = l.NumReg JOIN Causali c ON "
                "c.Causale = h.Causale LEFT JOIN PianoConti p ON p.Gruppo = l.GruppoCPartita AND p.Mastro = "
                "l.MastroCPartita AND p.Conto = l.ContoCPartita CROSS JOIN (SELECT 1 AS TipoRec UNION ALL "
                "SELECT 2) "
                "r WHERE %4 AND c.TipoPartita <> '0' AND %5 AND ABS((SELECT SUM(%2) %6)) > 0.000001 AND "
                "(r.TipoRec "
                "= 1 OR NOT EXISTS (SELECT 1 %7))")
                  .arg(numero, segnato.arg(QStringLiteral("d")), documento(elencata),
                      contoCliente(QStringLiteral("l")), aperta.arg(QStringLiteral("l")), documento({}),
                      documento(elencata
                          + QStringLiteral(" AND (d.Anno, d.NumReg, d.RigReg) < (l.Anno, "
                                           "l.NumReg, l.RigReg)")));
        // Null first, as the grid and the index sort it; kind, numbers and the line's key never Null.
        const QStringList nonNulle = { QStringLiteral("r.TipoRec"), QStringLiteral("h.NumReg"),
            QStringLiteral("l.Anno"), QStringLiteral("l.RigReg") };
        const auto ordine = [&](bool discendente) {
            QStringList verso;
            for (const QString &v : voci)
                verso << v + (discendente ? QStringLiteral(" DESC") : QString())
                        + (nonNulle.contains(v) ? QString() : d.OrdineNulli(discendente));
            return QStringLiteral(" ORDER BY %1 LIMIT %2")
                .arg(verso.join(QStringLiteral(", ")))
                .arg(PerPagina);
        };
        prima = Prepara(a, elenco + ordine(false));
        ultima = Prepara(a, elenco + ordine(true));
        // After a row: its order's values compared one item after the other, which both planners
        // estimate as the rest of the account (a row value makes the server expect a handful of rows
        // and sort them all).
        QString oltre = voci.last() + QStringLiteral(" > ?");
        posti = { static_cast<int>(voci.size()) - 1 };
        for (qsizetype i = voci.size() - 2; i >= 0; --i) {
            oltre = QStringLiteral("%1 > ? OR (%1 = ? AND (%2))").arg(voci[i], oltre);
            posti.insert(posti.begin(), { static_cast<int>(i), static_cast<int>(i) });
        }
        dopo = Prepara(a,
            elenco + QStringLiteral(" AND (l.PreDoc, l.DataDoc) >= (?, ?) AND (%1)").arg(oltre)
                + ordine(false));
    }

    // The page's rows: kind, Anno, RigReg (0 and 0 in a balance row) and amount of each; `ultimo`
    // takes the order's values of the last.
    std::vector<RigaPagina> leggi(QSqlQuery &q, const QVariantList &valori, QVariantList *ultimo = nullptr)
    {
        EseguiPreparata(q, valori);
        std::vector<RigaPagina> righe;
        const int colonne = q.record().count();
        qint64 traccia = 0;
        while (q.next()) {
            for (int i = 0; i < colonne; ++i)
                traccia += q.value(i).isNull() ? 0 : 1;
            const int tipo = q.value(0).toInt();
            righe.push_back({ tipo, tipo == 1 ? q.value(8).toInt() : 0, tipo == 1 ? q.value(9).toInt() : 0,
                q.value(12).toDouble() });
            if (ultimo) {
                ultimo->clear();
                for (int i = 1; i < 10; ++i)
                    *ultimo << q.value(i);
                ultimo->insert(3, q.value(0));
            }
        }
        q.finish();
        if (traccia <= 0 || righe.size() != PerPagina)
            throw std::runtime_error("pagina del pavimento esatto incompleta");
        return righe;
    }

    // The rows the action reads; `ordineDopo` is the order's values of the first page's last row.
    std::vector<RigaPagina> pagina(Azione azione, const QVariantList &ordineDopo)
    {
        switch (azione) {
        case Azione::Apertura: {
            std::vector<RigaPagina> r = leggi(prima, {});
            EseguiPreparata(conta, {});
            if (!conta.next() || conta.value(0).toInt() != righeLista)
                throw std::runtime_error("righe della lista inattese nel pavimento esatto");
            conta.finish();
            return r;
        }
        case Azione::Fine: {
            std::vector<RigaPagina> r = leggi(ultima, {});
            std::reverse(r.begin(), r.end());
            return r;
        }
        case Azione::Pagina: {
            QVariantList valori = ordineDopo.mid(0, 2);
            for (int i : posti)
                valori << ordineDopo.at(i);
            return leggi(dopo, valori);
        }
        }
        return {};
    }

    // On the server the floor's statements are planned for their values at every run, outside the
    // measure: after five runs the server keeps a plan for any value, which for the page after a
    // row sorts the whole account.
    void pianoPerValori(bool per)
    {
        if (!azienda.server)
            return;
        QSqlQuery q(azienda.conn.database(azienda.chiave));
        if (!q.exec(per ? QStringLiteral("SET plan_cache_mode = force_custom_plan")
                        : QStringLiteral("RESET plan_cache_mode")))
            throw std::runtime_error("impostazione del piano non riuscita");
    }

    double misura(Azione azione)
    {
        pianoPerValori(true);
        QVariantList chiave;
        if (azione == Azione::Pagina)
            leggi(prima, {}, &chiave);
        const auto inizio = std::chrono::steady_clock::now();
        pagina(azione, chiave);
        const double s = SecondiDa(inizio);
        pianoPerValori(false);
        return s;
    }

    Azienda &azienda;
    int righeLista;
    QSqlQuery conta, prima, ultima, dopo;
    std::vector<int> posti; // the order's item bound at each placeholder of `dopo` after the first two
};

// The program's and the exact floor's rows of the action are one answer: checked once, outside
// the measures.
void StessaRisposta(Azienda &a, PavimentoEsatto &esatto, Azione azione, int righeLista)
{
    const std::unique_ptr<ModelloLista> m = apri(a, righeLista);
    const int da = azione == Azione::Apertura ? 0
        : azione == Azione::Fine              ? righeLista - PerPagina
                                              : PerPagina;
    QVariantList chiave;
    if (azione == Azione::Pagina)
        esatto.leggi(esatto.prima, {}, &chiave);
    const std::vector<RigaPagina> attese = esatto.pagina(azione, chiave);
    for (int i = 0; i < PerPagina; ++i) {
        const int r = da + i;
        const QVariant dare = m->Valore(r, 9);
        const RigaPagina vista { m->Valore(r, 0).toInt(), m->Valore(r, 23).toInt(), m->Valore(r, 24).toInt(),
            dare.isNull() ? m->Valore(r, 10).toDouble() : dare.toDouble() };
        const RigaPagina &e = attese[static_cast<size_t>(i)];
        if (vista.tipo != e.tipo || vista.anno != e.anno || vista.rigReg != e.rigReg
            || std::abs(vista.importo - e.importo) > 0.00001)
            throw std::runtime_error("il pavimento esatto non legge le righe della griglia");
    }
}

void BM_ListaPartite(benchmark::State &state, const MotoreBanco &motore, int righe, Azione azione)
{
    Azienda &a = AziendaDi(motore, "partite_" + std::to_string(righe), [righe](Azienda &az) {
        RiempiPartiteCliente(az, righe);
        // The floor's index, as a DBA would add it; the program's statement runs beside it.
        // Null first, as the floor reads it, on either engine.
        QStringList colonne;
        for (const char *c : { "TipoPartita", "GruppoPartita", "MastroPartita", "ContoPartita", "PreDoc",
                 "DataDoc", "NumDoc" })
            colonne << QLatin1String(c) + az.conn.dialetto(az.chiave).OrdineNulli(false);
        Esegui(az,
            QStringLiteral("CREATE INDEX ix_partite_documento ON MovPnDett (%1)")
                .arg(colonne.join(QStringLiteral(", "))));
        Manutenzione(az, QStringLiteral("MovPnDett"));
    });
    const int righeLista = righe + righe / 2;
    Pavimento pavimento(a, righe);
    PavimentoEsatto esatto(a, righeLista);
    StessaRisposta(a, esatto, azione, righeLista);
    for (auto _ : state) {
        const std::vector<Esito> e = Confronta([&] { return programma(a, azione, righeLista); },
            { [&] { return pavimento.misura(azione); }, [&] { return esatto.misura(azione); } }, 7);
        state.SetIterationTime(e[0].programma);
        Riporta(state, e[0]);
        RiportaPavimento(state, e[1], "Esatto");
    }
    state.counters["righe"] = righe;
}

const bool registrati = [] {
    const struct
    {
        const char *nome;
        Azione azione;
    } azioni[] = { { "apertura", Azione::Apertura }, { "fine", Azione::Fine }, { "pagina", Azione::Pagina } };
    for (int righe : { 1000, 100000 })
        for (const auto &z : azioni)
            Registra("ListaPartite/" + std::to_string(righe) + '/' + z.nome,
                [righe, azione = z.azione](benchmark::State &state, const MotoreBanco &motore) {
                    BM_ListaPartite(state, motore, righe, azione);
                });
    return true;
}();

} // namespace
