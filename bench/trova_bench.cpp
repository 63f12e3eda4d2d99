// The entry list's "Trova" on a journal of 200,000 entries over ten years, the list showing them
// all: a text of plain letters that the entry 50,000 rows down holds, and one that no entry holds
// (every row read), looked for in the column "Descrizione_Aggiuntiva" and in every column. Beside
// each, in the same run, the floor: a bare prepared SELECT of the first row that holds the text in
// the same plain columns (the file's LIKE, blind to the case of the plain letters; the server's
// ILIKE), in the list's order, and a bare COUNT(*) of the rows before it. Reports milliseconds per search and
// the ratio.

#include "Banco.h"
#include "DatiBanco.h"
#include "ListaBanco.h"

#include "kit/ui/TrovaLista.h"
#include "platform/db/Transazioni.h"

#include <QSqlError>
#include <QSqlQuery>
#include <chrono>
#include <stdexcept>

using namespace pn;
using namespace pn::banco;

namespace {

constexpr int Anni = 10;
constexpr int PrimoAnno = 2016;
constexpr int PerAnno = 20000;
constexpr int Ricerche = 3;

// Entry i (from 0) is described as "Registrazione i" and the list shows it at row i.
constexpr int RigaTrovata = 50000;
const QString Trovato = QStringLiteral("registrazione %1").arg(RigaTrovata);
const QString Assente = QStringLiteral("fattura di marzo");

void riempi(Azienda &a)
{
    Transazione t(a.conn, a.chiave);
    InserisciTestate(a, PrimoAnno, Anni, PerAnno);
    t.conferma();
    Manutenzione(a, QStringLiteral("MovPnTes"));
}

struct Lista : ComandiListaBanco
{
    explicit Lista(Azienda &a)
        : ComandiListaBanco(a, PrimoAnno, PrimoAnno + Anni - 1)
        , azienda(a)
    {
        comandi.EseguiTasto(QStringLiteral("Ricerca"));
        const ModelloLista &m = comandi.Modello();
        for (int c = 0; c < m.NomiColonne().size(); ++c)
            if (m.NomiColonne().at(c).compare(QLatin1String("DescrAgg"), Qt::CaseInsensitive) == 0)
                descrizione = c;
        if (descrizione < 0)
            throw std::runtime_error("colonna della descrizione mancante");
    }

    double misura(const QString &testo, bool tutte)
    {
        const QList<int> colonne = tutte ? QList<int> {} : QList<int> { descrizione };
        const int attesa = testo == Trovato ? RigaTrovata : -1;
        const auto inizio = std::chrono::steady_clock::now();
        for (int i = 0; i < Ricerche; ++i)
            if (TrovaNellaLista(azienda.conn, azienda.chiave, comandi.Modello(), 0, colonne, testo, true)
                != attesa)
                throw std::runtime_error("riga trovata sbagliata");
        return SecondiDa(inizio);
    }

    Azienda &azienda;
    int descrizione = -1;
};

// The floor: the first row holding the text, then the count of the rows before it.
struct RicercaNuda
{
    RicercaNuda(Azienda &a, bool tutte)
        : prima(Prepara(a,
            QStringLiteral("SELECT DataReg, NumReg FROM MovPnTes WHERE Anno >= ? AND Anno <= ? AND (%1) "
                           "ORDER BY DataReg, NumReg LIMIT 1")
                .arg(condizione(tutte, a.server))))
        , conta(Prepara(a,
              QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE Anno >= ? AND Anno <= ? AND (DataReg < ? "
                             "OR (DataReg = ? AND NumReg < ?))")))
        , colonne(tutte ? NumColonneNudeTestate : 1)
    { }

    // Each column holds the text, without regard to case: on the server every column as text.
    static QString condizione(bool tutte, bool server)
    {
        const QString prova
            = server ? QStringLiteral("CAST(%1 AS TEXT) ILIKE ?") : QStringLiteral("%1 LIKE ?");
        QStringList c;
        for (const QString &colonna : tutte ? ColonneNudeTestate.split(QStringLiteral(", "))
                                            : QStringList { QStringLiteral("DescrAgg") })
            c << prova.arg(colonna);
        return c.join(QStringLiteral(" OR "));
    }

    double misura(const QString &testo)
    {
        const auto inizio = std::chrono::steady_clock::now();
        for (int i = 0; i < Ricerche; ++i) {
            QVariantList valori { PrimoAnno, PrimoAnno + Anni - 1 };
            for (int c = 0; c < colonne; ++c)
                valori << u'%' + testo + u'%';
            EseguiPreparata(prima, valori);
            int riga = -1;
            if (prima.next()) {
                const QVariant data = prima.value(0), numero = prima.value(1);
                prima.finish();
                EseguiPreparata(conta, { PrimoAnno, PrimoAnno + Anni - 1, data, data, numero });
                riga = conta.next() ? conta.value(0).toInt() : -1;
                conta.finish();
            }
            prima.finish();
            if (riga != (testo == Trovato ? RigaTrovata : -1))
                throw std::runtime_error("riga nuda sbagliata");
        }
        return SecondiDa(inizio);
    }

    QSqlQuery prima, conta;
    int colonne;
};

void BM_Trova(benchmark::State &state, const MotoreBanco &motore, const QString &testo, bool tutte)
{
    Azienda &a = AziendaDi(motore, "testate200k", riempi);
    Lista lista(a);
    RicercaNuda nuda(a, tutte);
    for (auto _ : state) {
        const Esito e
            = Confronta([&] { return lista.misura(testo, tutte); }, [&] { return nuda.misura(testo); });
        state.SetIterationTime(e.programma);
        Riporta(state, e, 1000.0 / Ricerche); // milliseconds per search
    }
    state.counters["righe_lista"] = Anni * PerAnno;
}

const bool registrati = [] {
    Registra("Trova/colonna_trovata",
        [](benchmark::State &s, const MotoreBanco &m) { BM_Trova(s, m, Trovato, false); });
    Registra("Trova/colonna_assente",
        [](benchmark::State &s, const MotoreBanco &m) { BM_Trova(s, m, Assente, false); });
    Registra("Trova/tutte_trovata",
        [](benchmark::State &s, const MotoreBanco &m) { BM_Trova(s, m, Trovato, true); });
    Registra("Trova/tutte_assente",
        [](benchmark::State &s, const MotoreBanco &m) { BM_Trova(s, m, Assente, true); });
    return true;
}();

} // namespace
