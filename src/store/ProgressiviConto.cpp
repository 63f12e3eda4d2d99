#include "store/ProgressiviConto.h"

#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "store/SommaProgressivo.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace pn {

namespace {

bool eDare(const QString &dareAvere)
{
    return dareAvere.compare(QStringLiteral("D"), Qt::CaseInsensitive) == 0;
}

bool eApertura(const QString &tipoCausale)
{
    return tipoCausale.compare(QStringLiteral("AP"), Qt::CaseInsensitive) == 0;
}

// The column a line moves and the signed amount it adds when posted.
struct Movimento
{
    QString colonna;
    Valuta delta;
};

int decimaliDitta(const Contesto &ctx)
{
    return std::clamp<int>(ctx.monDitta.numDec, 0, Valuta::Decimali);
}

// True when the amount has no more than `decimali` decimals: rounding would give it back as it
// is, whatever the mode, and every line of every entry asks.
bool rotondo(Valuta v, int decimali)
{
    int64_t passo = 1;
    for (int i = decimali; i < Valuta::Decimali; ++i)
        passo *= 10;
    return v.decimillesimi() % passo == 0;
}

// The line's amount is rounded to the company's decimals before it is added, and the sum is
// rounded again. Rounding only the sum made posting and reversal asymmetric: a line of 122,005
// added to 1.000,33 gave 1.122,34, and taking it back gave 1.000,34, so every re-posting of the
// entry moved the account by a cent. With the amount rounded first, the reversal takes out
// exactly what the posting put in.
Movimento movimentoPosting(const RigaProgressivo &riga, const QString &tipoCausale, int decimali)
{
    const Valuta importo = rotondo(riga.importo, decimali)
        ? riga.importo
        : ggUtil().Arrotonda(riga.importo, u"A", 1, -decimali);
    if (eApertura(tipoCausale))
        return { QStringLiteral("SaldoIniziale"), eDare(riga.dareAvere) ? importo : -importo };
    return { eDare(riga.dareAvere) ? QStringLiteral("ProgrDare") : QStringLiteral("ProgrAvere"), importo };
}

QString nomeProgressivo(const QString &colonna)
{
    if (colonna == QStringLiteral("ProgrDare"))
        return QStringLiteral("Progressivo dare");
    if (colonna == QStringLiteral("ProgrAvere"))
        return QStringLiteral("Progressivo avere");
    return QStringLiteral("Saldo iniziale");
}

[[noreturn]] void fuoriLimiti(const RigaProgressivo &riga, const QString &colonna)
{
    throw ErroreVb(errori::Overflow,
        QStringLiteral(
            "%1 del conto %2 %3 %4 (anno %5) fuori dai limiti ammessi (%6): registrazione rifiutata")
            .arg(nomeProgressivo(colonna), riga.gruppo, riga.mastro, riga.conto)
            .arg(riga.anno)
            .arg(Valuta::TestoLimiti()),
        QStringLiteral("AggiornaProgressivo"));
}

// The statements of one column and rounding, bound: the same few texts serve every line.
struct IstruzioniProgressivo
{
    QString aggiorna; // values: delta × n, data × 2, key × 5, delta × n
    QString inserisci; // values: key × 5, amount, data
    QString togli; // values: delta × n, key × 5
};

const IstruzioniProgressivo &istruzioni(const Dialetto &dialetto, const QString &colonna, int decimali)
{
    // Looked up by its parts, with no key text to write: every line of every entry asks.
    thread_local std::map<std::tuple<int, int, QString>, IstruzioniProgressivo> fatte;
    auto chiave = std::make_tuple(static_cast<int>(dialetto.motore()), decimali, colonna);
    if (const auto it = fatte.find(chiave); it != fatte.end())
        return it->second;
    const QString data = dialetto.Segnaposto(TipoCampo::Data);
    const QString testo = dialetto.Segnaposto(TipoCampo::Testo, true);
    const QString intero = dialetto.Segnaposto(TipoCampo::Intero16);
    const QString somma = EsprSommaProgressivo(colonna, QStringLiteral("?"), decimali);
    const QString conto = QStringLiteral(" WHERE Anno = %1 AND PartTipo = %2 AND CoPartGruppo = %2 AND "
                                         "CoPartMastro = %2 AND CoPartConto = %2")
                              .arg(intero, testo);
    IstruzioniProgressivo i;
    // A sum that would leave the amounts' range touches no row: the caller tells why.
    i.aggiorna = QStringLiteral("UPDATE PdcProg SET %1 = %2, UltAgg = CASE WHEN UltAgg IS NULL OR UltAgg < "
                                "%3 THEN %3 ELSE UltAgg END")
                     .arg(colonna, somma, data)
        + conto
        + QStringLiteral(" AND ABS(%1) <= %2")
              .arg(somma, Valuta::daDecimillesimi(Valuta::MassimoDecimillesimi).testoSql());
    i.togli = QStringLiteral("UPDATE PdcProg SET %1 = %2").arg(colonna, somma) + conto;
    i.inserisci = QStringLiteral("INSERT INTO PdcProg (Anno, PartTipo, CoPartGruppo, CoPartMastro, "
                                 "CoPartConto, %1, UltAgg) VALUES (%2, ?, ?, ?, ?, %3, %4)")
                      .arg(colonna, intero, dialetto.Segnaposto(TipoCampo::Importo), data);
    // On the server a row created meanwhile is skipped, not failed: the statement needs no
    // savepoint of its own to keep the transaction going.
    if (dialetto.SavepointPerIstruzione())
        i.inserisci = dialetto.InserisciSenzaDoppioni(i.inserisci);
    return fatte.emplace(std::move(chiave), std::move(i)).first->second;
}

// The values of the relative update of one line's row, in the order of its placeholders.
QVariantList valoriAggiorna(
    const RigaProgressivo &riga, const Movimento &m, const QDate &dataReg, int decimali)
{
    const QVariant delta(static_cast<qlonglong>(m.delta.decimillesimi()));
    const QVariant data(DataIso(dataReg));
    const int n = UsiSommaProgressivo(decimali);
    QVariantList valori;
    valori.reserve(2 * n + 7);
    for (int i = 0; i < n; ++i)
        valori << delta;
    valori << data << data << QVariant(static_cast<qlonglong>(riga.anno)) << riga.tipoPartita << riga.gruppo
           << riga.mastro << riga.conto;
    for (int i = 0; i < n; ++i)
        valori << delta;
    return valori;
}

// Two lines that may name one row of the progressives (the server compares their texts without
// regard to case): one statement must not change a row twice.
bool stessaRiga(const RigaProgressivo &a, const RigaProgressivo &b)
{
    const auto uguale
        = [](const QString &x, const QString &y) { return x.compare(y, Qt::CaseInsensitive) == 0; };
    return a.anno == b.anno && uguale(a.tipoPartita, b.tipoPartita) && uguale(a.gruppo, b.gruppo)
        && uguale(a.mastro, b.mastro) && uguale(a.conto, b.conto);
}

} // namespace

std::vector<bool> AggiornaProgressiviInsieme(const Contesto &ctx, const std::vector<RigaProgressivo> &righe,
    const QString &tipoCausale, const QDate &dataReg, const QString &tipoArchivio)
{
    std::vector<bool> mossi(righe.size(), false);
    DbConn &conn = ctx.Db();
    const QString &chiaveConn = ctx.gsConnessione;
    const Dialetto &dialetto = conn.dialetto(chiaveConn);
    // On a file a statement costs no round trip: each line keeps its own.
    if (tipoArchivio.compare(QStringLiteral("N"), Qt::CaseInsensitive) != 0
        || !dialetto.SavepointPerIstruzione())
        return mossi;
    const int d = decimaliDitta(ctx);
    std::vector<size_t> insieme;
    QStringList parti, conteggi;
    QVariantList valori;
    for (size_t i = 0; i < righe.size(); ++i) {
        const Movimento m = movimentoPosting(righe[i], tipoCausale, d);
        bool sola = m.delta.entroLimiti();
        for (size_t j = 0; sola && j < righe.size(); ++j)
            sola = j == i || !stessaRiga(righe[i], righe[j]);
        // A line out of range or sharing its row goes alone, as it always did.
        if (!sola)
            continue;
        const QString nome = QStringLiteral("p%1").arg(insieme.size());
        parti << QStringLiteral("%1 AS (%2 RETURNING 1)")
                     .arg(nome, istruzioni(dialetto, m.colonna, d).aggiorna);
        conteggi << QStringLiteral("(SELECT COUNT(*) FROM %1)").arg(nome);
        valori << valoriAggiorna(righe[i], m, dataReg, d);
        insieme.push_back(i);
    }
    if (insieme.size() < 2)
        return mossi;
    // Each line's own update, all in one round trip; a line whose row is missing or whose sum
    // would leave the range touches nothing here and is taken up alone by AggiornaProgressivo.
    const QList<QVariantList> esito = conn.ScriviRestituendo(chiaveConn,
        QStringLiteral("WITH ") + parti.join(QStringLiteral(", ")) + QStringLiteral(" SELECT ")
            + conteggi.join(QStringLiteral(", ")),
        valori);
    if (esito.size() != 1)
        return mossi;
    for (size_t k = 0; k < insieme.size(); ++k)
        mossi[insieme[k]] = esito.front().value(static_cast<int>(k)).toLongLong() > 0;
    return mossi;
}

void AggiornaProgressivo(const Contesto &ctx, const RigaProgressivo &riga, const QString &tipoCausale,
    const QDate &dataReg, const QString &tipoArchivio)
{
    if (tipoArchivio.compare(QStringLiteral("N"), Qt::CaseInsensitive) != 0)
        return;
    DbConn &conn = ctx.Db();
    const QString &chiaveConn = ctx.gsConnessione;
    const int d = decimaliDitta(ctx);
    const Movimento m = movimentoPosting(riga, tipoCausale, d);
    if (!m.delta.entroLimiti())
        fuoriLimiti(riga, m.colonna);
    const IstruzioniProgressivo &sql = istruzioni(conn.dialetto(chiaveConn), m.colonna, d);
    const QVariant data(DataIso(dataReg));
    const QVariantList conto { QVariant(static_cast<qlonglong>(riga.anno)), riga.tipoPartita, riga.gruppo,
        riga.mastro, riga.conto };
    const QVariantList valori = valoriAggiorna(riga, m, dataReg, d);
    if (conn.ScriviLegato(chiaveConn, sql.aggiorna, valori) > 0)
        return;
    // The first line of the year on this account: the row starts with this amount alone.
    try {
        if (conn.ScriviLegato(chiaveConn, sql.inserisci,
                QVariantList(conto) << QVariant::fromValue(m.delta) << data,
                /*ritentabile*/ !conn.dialetto(chiaveConn).SavepointPerIstruzione())
            > 0)
            return;
    } catch (const ErroreVb &e) {
        if (!EChiaveDuplicata(e))
            throw;
    }
    // The row is there (another user created it in the meantime, or it was there and the sum
    // would leave the range): add to it.
    if (conn.ScriviLegato(chiaveConn, sql.aggiorna, valori) == 0)
        fuoriLimiti(riga, m.colonna);
}

RigaProgressivo LeggiRigaProgressivo(GestRecDat &gestore, const QString &recRiga)
{
    const Utilita &u = ggUtil();
    RigaProgressivo r;
    r.anno = u.CIntero(gestore.LeggiCampo(recRiga, QStringLiteral("Anno")));
    r.tipoPartita = gestore.LeggiCampo(recRiga, QStringLiteral("TipoPartita")).toString();
    r.gruppo = gestore.LeggiCampo(recRiga, QStringLiteral("GruppoPartita")).toString();
    r.mastro = gestore.LeggiCampo(recRiga, QStringLiteral("MastroPartita")).toString();
    r.conto = gestore.LeggiCampo(recRiga, QStringLiteral("ContoPartita")).toString();
    r.dareAvere = gestore.LeggiCampo(recRiga, QStringLiteral("DareAvere")).toString();
    r.importo = u.CValuta(gestore.LeggiCampo(recRiga, QStringLiteral("Importo")));
    return r;
}

void AggiornaProgressivo(const Contesto &ctx, GestRecDat &gestore, const QString &recRiga,
    const QString &tipoCausale, const QDate &dataReg, const QString &tipoArchivio)
{
    if (tipoArchivio.compare(QStringLiteral("N"), Qt::CaseInsensitive) != 0)
        return;
    AggiornaProgressivo(ctx, LeggiRigaProgressivo(gestore, recRiga), tipoCausale, dataReg, tipoArchivio);
}

bool TogliProgressivo(const Contesto &ctx, const RigaProgressivo &riga, const QString &tipoCausale)
{
    DbConn &conn = ctx.Db();
    const int d = decimaliDitta(ctx);
    const Movimento m = movimentoPosting(riga, tipoCausale, d);
    // Bound: the same few texts serve every line.
    const QVariant delta(static_cast<qlonglong>((-m.delta).decimillesimi()));
    QVariantList valori;
    for (int i = 0; i < UsiSommaProgressivo(d); ++i)
        valori << delta;
    // A missing text finds the empty one, as its literal did.
    const auto testo = [](const QString &t) { return t.isNull() ? QStringLiteral("") : t; };
    valori << QVariant(static_cast<qlonglong>(riga.anno)) << testo(riga.tipoPartita) << testo(riga.gruppo)
           << testo(riga.mastro) << testo(riga.conto);
    return conn.ScriviLegato(
               ctx.gsConnessione, istruzioni(conn.dialetto(ctx.gsConnessione), m.colonna, d).togli, valori)
        > 0;
}

} // namespace pn
