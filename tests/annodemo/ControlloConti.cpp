/*
 * Compares the entries of one year with the totals and counters stored beside them, and returns
 * the disagreements as Italian messages; an empty list means that nothing was found. The three
 * checks share no state and read the books afresh, so they can run in any order. One weighs debit
 * against credit inside each entry, one rebuilds the account totals from the entry lines, and one
 * rebuilds the protocol series of the VAT registers. The last two gather expected and stored
 * figures under the same key, then walk the union of the keys, so that a figure present on one
 * side alone is still told.
 */
#include "annodemo/ControlloLibri.h"
#include "annodemo/LettureLibri.h"

#include "platform/db/DbConn.h"

#include <QSqlQuery>
#include <map>
#include <set>
#include <tuple>

namespace pn::test {

using namespace libri;

// Each entry is weighed twice, in the account currency and in its own, because either can balance
// while the other does not; one entry may thus give two messages. An entry without lines sums to
// zero on both sides and passes.
QStringList ControllaQuadratura(DbConn &conn, const QString &chiave, int anno)
{
    QStringList errori;
    const Libri libri = LeggiLibri(conn, chiave, anno);
    for (const auto &[k, t] : libri.testate) {
        Centesimi dare = 0, avere = 0, dareMon = 0, avereMon = 0;
        for (const RigaLibro &r : t.righe) {
            (r.dare ? dare : avere) += r.importo;
            (r.dare ? dareMon : avereMon) += r.importoMon;
        }
        if (dare != avere)
            errori << QStringLiteral("Registrazione %1 (causale %2) non quadra in moneta di conto: dare %3, "
                                     "avere %4")
                          .arg(t.nome(), t.causale, Euro(dare), Euro(avere));
        if (dareMon != avereMon)
            errori << QStringLiteral("Registrazione %1 (causale %2) non quadra nella moneta della "
                                     "registrazione %3: dare %4, avere %5")
                          .arg(t.nome(), t.causale, t.moneta, Euro(dareMon), Euro(avereMon));
    }
    return errori;
}

QStringList ControllaProgressivi(DbConn &conn, const QString &chiave, int anno)
{
    using Conto = std::tuple<QString, QString, QString, QString>;
    // Debit and credit stay apart instead of being netted: lines of 100 in debit and 100 in credit
    // must not pass for an account that never moved.
    struct Coppia
    {
        Centesimi dare = 0, avere = 0;
    };
    std::map<Conto, Coppia> attesi, letti;
    const Libri libri = LeggiLibri(conn, chiave, anno);
    for (const auto &[k, t] : libri.testate) {
        // An opening entry makes the opening balance, which is not checked here, not progressives.
        if (libri.causale(t.causale).tipoCausale == QLatin1String("AP"))
            continue;
        for (const RigaLibro &r : t.righe) {
            Coppia &c = attesi[{ r.tipo, r.gruppo, r.mastro, r.conto }];
            (r.dare ? c.dare : c.avere) += r.importo;
        }
    }
    {
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral("SELECT PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, ProgrDare, ProgrAvere "
                           "FROM PdcProg WHERE Anno = %1")
                .arg(anno));
        while (q.next()) {
            // Rows whose codes read alike fall on the same key and are added together, not
            // overwritten.
            Coppia &c
                = letti[{ Codice(q.value(0)), Codice(q.value(1)), Codice(q.value(2)), Codice(q.value(3)) }];
            c.dare += InCentesimi(q.value(4));
            c.avere += InCentesimi(q.value(5));
        }
    }
    // Keys come from both maps: an account with lines but no progressive row matters as much as a
    // row with no lines behind it.
    std::set<Conto> conti;
    for (const auto &[k, v] : attesi)
        conti.insert(k);
    for (const auto &[k, v] : letti)
        conti.insert(k);
    QStringList errori;
    for (const Conto &k : conti) {
        // A missing side counts as zero. Debit lines for 150 with no PdcProg row are reported as 0
        // against 150, while a row of zeros without lines passes.
        const Coppia a = attesi.count(k) ? attesi.at(k) : Coppia {};
        const Coppia l = letti.count(k) ? letti.at(k) : Coppia {};
        const QString nome = NomeConto(std::get<0>(k), std::get<1>(k), std::get<2>(k), std::get<3>(k));
        if (a.dare != l.dare)
            errori << QStringLiteral("Conto %1 anno %2: progressivo dare %3, righe registrate in dare %4")
                          .arg(nome)
                          .arg(anno)
                          .arg(Euro(l.dare), Euro(a.dare));
        if (a.avere != l.avere)
            errori << QStringLiteral("Conto %1 anno %2: progressivo avere %3, righe registrate in avere %4")
                          .arg(nome)
                          .arg(anno)
                          .arg(Euro(l.avere), Euro(a.avere));
    }
    return errori;
}

namespace {

// A register's series: (register kind, prefix, credit notes apart).
using Serie = std::tuple<QString, QString, bool>;

QString NomeSerie(const Serie &s, int anno)
{
    return QStringLiteral("Registro IVA %1 prefisso '%2'%3 anno %4")
        .arg(
            std::get<0>(s), std::get<1>(s), std::get<2>(s) ? QStringLiteral(" (note di credito)") : QString())
        .arg(anno);
}

// A credit note of its register: sales with main side credit, purchases with main side debit.
bool NotaCredito(const CausaleLibro &c)
{
    return (c.tipoReg == QLatin1String("V") && c.segnoPrinc == QLatin1String("A"))
        || (c.tipoReg == QLatin1String("A") && c.segnoPrinc == QLatin1String("D"));
}

} // namespace

// In each series the numbers must run from 1 without gaps or repeats, and the numerator must equal
// the last one used.
QStringList ControllaProtocolli(DbConn &conn, const QString &chiave, int anno)
{
    // The numerators of the year. A register whose credit-note numerator has moved numbers its
    // credit notes apart; otherwise they share the ordinary series.
    std::map<Serie, int> numeratori;
    // Must be complete before the entries are read, since it decides which series a credit note
    // falls into.
    std::set<std::pair<QString, QString>> ncApart;
    {
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral("SELECT TipoReg, Pref, NumDoc, NumDocNC FROM LibriIva WHERE Anno = %1").arg(anno));
        while (q.next()) {
            const QString tipo = Codice(q.value(0));
            const QString pref = Prefisso(q.value(1));
            numeratori[{ tipo, pref, false }] = q.value(2).toInt();
            const int nc = q.value(3).isNull() ? 0 : q.value(3).toInt();
            if (nc > 0) {
                ncApart.insert({ tipo, pref });
                numeratori[{ tipo, pref, true }] = nc;
            }
        }
    }
    // One numerator serves the three archives: the numbers drawn by off-books and staging entries
    // belong to the same series.
    const Libri libri = LeggiLibri(conn, chiave, anno);
    std::map<Serie, std::map<int, QStringList>> numeri; // number: the entries that carry it
    for (const char *tabella : { "MovPnTes", "MovPnTesFitt", "MovPnTesFatt" }) {
        const QString nomeTabella = QString::fromLatin1(tabella);
        // The entry's year may differ from that of its registration date, so the neighbouring
        // years are read too and the date decides below: for 2026, an entry of year 2025 dated
        // January 2026 is counted.
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral(
                "SELECT Anno, NumReg, DataReg, Causale, PreProt, NumProt FROM %1 WHERE NumProt > 0 "
                "AND Anno >= %2 AND Anno <= %3")
                .arg(nomeTabella)
                .arg(anno - 1)
                .arg(anno + 1));
        while (q.next()) {
            const CausaleLibro &c = libri.causale(Codice(q.value(3)));
            // The numerators are kept by the year of the registration date.
            if (!c.registroIva() || Data(q.value(2)).year() != anno)
                continue;
            const QString pref = Prefisso(q.value(4));
            const bool nc = ncApart.count({ c.tipoReg, pref }) && NotaCredito(c);
            QString nome = NomeRegistrazione(q.value(0).toInt(), q.value(1).toInt());
            if (nomeTabella != QLatin1String("MovPnTes"))
                nome += QStringLiteral(" di ") + nomeTabella;
            // A list for each number keeps every entry that carries it, so a repeated protocol can
            // name them all.
            numeri[{ c.tipoReg, pref, nc }][q.value(5).toInt()] << nome;
        }
    }
    std::set<Serie> serie;
    for (const auto &[k, v] : numeri)
        serie.insert(k);
    // A numerator at zero adds no series of its own: without entries it would agree with a last
    // number of zero anyway.
    for (const auto &[k, v] : numeratori)
        if (v != 0)
            serie.insert(k);
    QStringList errori;
    for (const Serie &s : serie) {
        // A series known from its numerator alone gets an empty map here, where at() would throw.
        const std::map<int, QStringList> &dati = numeri[s];
        const QString nome = NomeSerie(s, anno);
        int atteso = 1;
        for (const auto &[numero, registrazioni] : dati) {
            // Relies on the map's ascending order. With protocols 1, 2 and 5, the expected number
            // is 3 on reaching 5, so 3 and 4 are reported and the count resumes from 6.
            for (; atteso < numero; ++atteso)
                errori << QStringLiteral("%1: manca il protocollo %2").arg(nome).arg(atteso);
            if (registrazioni.size() > 1)
                errori << QStringLiteral("%1: protocollo %2 dato %3 volte (registrazioni %4)")
                              .arg(nome)
                              .arg(numero)
                              .arg(registrazioni.size())
                              .arg(registrazioni.join(QStringLiteral(", ")));
            atteso = numero + 1;
        }
        // Numbers missing after the last entry show up only here: with a last protocol of 5 and a
        // numerator of 7 there is one message, not one each for 6 and 7.
        const int ultimo = dati.empty() ? 0 : dati.rbegin()->first;
        const int numeratore = numeratori.count(s) ? numeratori.at(s) : 0;
        if (numeratore != ultimo)
            errori << QStringLiteral(
                "%1: il numeratore di LibriIva vale %2, l'ultimo protocollo registrato è %3")
                          .arg(nome)
                          .arg(numeratore)
                          .arg(ultimo);
    }
    return errori;
}

} // namespace pn::test
