// "Lista Partite" of one customer with 1,000 and 100,000 lines (half invoices, half part
// collections: every document open, a balance row after its two movements) as the lines editor
// opens it: `apertura` the list built, its first page read (every cell) and its rows counted;
// `fine` Ctrl+End on the open list (the last page read); `pagina` the page after the first. Beside
// it, in the same run, the floor a DBA would allow: the account's lines counted on the index, and
// the 100 lines of the page in document order, each with its document's balance, through an
// index on (kind, group, ledger, account, prefix, document date, number) that the benchmark adds
// to the company as a DBA would (the catalogue's own index of the open items has the same
// columns), statements prepared and values bound.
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
#include <chrono>
#include <memory>
#include <stdexcept>

using namespace pn;
using namespace pn::banco;

namespace {

constexpr int PerPagina = 100; // the grid's own page

enum class Azione { Apertura, Fine, Pagina };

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

// The floor's statements over the account's lines.
struct Pavimento
{
    Pavimento(Azienda &a, int righe)
        : righe(righe)
    {
        const Dialetto &d = a.conn.dialetto(a.chiave);
        const QString conto = QStringLiteral("l.TipoPartita = '3' AND l.GruppoPartita = '05' AND "
                                             "l.MastroPartita = '01' AND l.ContoPartita = '001'");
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
    for (auto _ : state) {
        const Esito e = Confronta(
            [&] { return programma(a, azione, righeLista); }, [&] { return pavimento.misura(azione); }, 7);
        state.SetIterationTime(e.programma);
        Riporta(state, e);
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
