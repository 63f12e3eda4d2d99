/*
 * Turns the list's settings and filters into checked pieces of SQL and lays out its columns.
 * LeggiListaAggEle comes first: it keeps the extra columns that name a column of the header table
 * or pass the caller's check, for which EspressioneListaValida tries the expression on the server.
 * ColonneListaTestate then merges them with the fixed columns, and ComposizioneListaTestate writes
 * the statement's parts from that result, in the same order. CondizioneSpeciale adds the filters
 * that need a subquery. Nothing is kept between calls: the caller holds the column lists and
 * passes them on.
 */
#include "lista/QueryListaTestate.h"

#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/TestiSql.h"
#include "platform/util/CodiciConto.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"

#include <QRegularExpression>
#include <QSet>

namespace pn {

namespace {

// The header table's column named by a setting's text ("Col" or "Tabella.Col"), or empty.
QString colonnaTestata(const QString &testo, const QString &tabellaTest)
{
    static const QRegularExpression nome(
        QStringLiteral("^(?:([A-Za-z_][A-Za-z0-9_]*)\\.)?([A-Za-z_][A-Za-z0-9_]*)$"));
    const auto m = nome.match(testo.trimmed());
    if (!m.hasMatch())
        return {};
    // The catalogue decides what a column is, so a table it does not know makes each name in the
    // setting unknown too.
    const Tabella *t = catalogo().tabella(tabellaTest);
    if (!t)
        return {};
    if (!m.captured(1).isEmpty() && m.captured(1).compare(t->nome, Qt::CaseInsensitive) != 0)
        return {};
    const Colonna *c = t->colonna(m.captured(2));
    // What goes back is the catalogue's own spelling, never the setting's text, so the callers can
    // put it into a statement as it is.
    return c ? c->nome : QString();
}

} // namespace

std::vector<ColonnaAggiunta> LeggiListaAggEle(const QString &testo, const QString &tabellaTest,
    const VerificaEspressione &accettata, QStringList *scartate)
{
    std::vector<ColonnaAggiunta> aggiunte;
    if (testo.trimmed().isEmpty())
        return aggiunte;
    const Utilita &u = ggUtil();
    for (const QString &voce : testo.split(QStringLiteral("§"))) {
        if (voce.trimmed().isEmpty())
            continue;
        // Each comma separates two parts, so an expression cannot hold one itself. "Causale, 3,
        // 900, Caus." gives column Causale at position 3, 900 twips wide, with the caption
        // "Caus."; parts that are missing are read as empty text.
        const QStringList parti = voce.split(u',');
        ColonnaAggiunta a;
        const QString primo = parti.value(0).trimmed();
        a.colonna = colonnaTestata(primo, tabellaTest);
        if (a.colonna.isEmpty()) {
            // The order of the tests matters: an empty first part never reaches the check, and
            // without a check only plain columns are taken.
            if (primo.isEmpty() || !accettata || !accettata(primo)) {
                if (scartate)
                    scartate->append(primo);
                continue;
            }
            a.espressione = primo;
        }
        a.posizione = u.CIntero(parti.value(1).trimmed());
        a.larghezza = u.CIntero(parti.value(2).trimmed());
        a.titolo = parti.value(3).trimmed();
        aggiunte.push_back(a);
    }
    return aggiunte;
}

namespace {

// A read of the list's tables, run to its end.
void LeggiTutto(DbConn &db, const QString &chiave, const QString &sql)
{
    // The rows are fetched to the last one because an expression can fail on a value met only
    // there; opening the read alone would not show it.
    Lettura l = db.Leggi(chiave, sql, {}, false);
    while (l.next()) { }
}

// The read with an extra column failed with `errore`: the column is to blame only when the link
// held and the same read without it, `senza`, goes through. A lost link, or tables out of reach,
// say nothing of the column, which stays for the next read.
bool ColpaDellaColonna(DbConn &db, const QString &chiave, const ErroreVb &errore, const QString &senza)
{
    // This test comes before the second read: on a lost link that read would fail as well and
    // could tell nothing about the column.
    if (ECollegamentoPerso(errore))
        return false;
    try {
        LeggiTutto(db, chiave, senza);
        return true;
    } catch (const ErroreVb &) {
        return false;
    }
}

} // namespace

bool EspressioneListaValida(
    DbConn &db, const QString &chiave, const QString &tabellaTest, const QString &espressione)
{
    const QString e = espressione.trimmed();
    // These refusals look at the text alone and come before the server is asked. The brackets must
    // balance because the item is written inside a pair of its own, which it must not close early.
    if (e.isEmpty() || e.contains(u';') || e.contains(QLatin1String("--")) || e.contains(QLatin1String("/*"))
        || e.contains(QLatin1String("*/")) || !ParentesiBilanciate(e))
        return false;
    // The condition is never true, so the server has to resolve the names and the syntax but
    // returns no rows, however large the table is.
    const QString nessunaRiga = QStringLiteral(" FROM %1 WHERE 1 = 0").arg(tabellaTest);
    try {
        // The item as the list's statement writes it.
        Lettura l = db.Leggi(chiave, QStringLiteral("SELECT (%1)").arg(e) + nessunaRiga, {}, false);
        // The item must stay a single result column, since the list gives each item one name and
        // one place in the grid.
        return l.record().count() == 1;
    } catch (const ErroreVb &errore) {
        return !ColpaDellaColonna(db, chiave, errore, QStringLiteral("SELECT 1") + nessunaRiga);
    }
}

bool EspressioneListaLeggibile(
    DbConn &db, const QString &chiave, const ComposizioneLista &lista, const QString &espressione)
{
    QString righe = QStringLiteral(" FROM ") + lista.da;
    if (!lista.dove.trimmed().isEmpty())
        righe += QStringLiteral(" WHERE ") + lista.dove;
    try {
        // COUNT makes the server compute the expression on each row and send back one number
        // instead of the values. The order of the list is left out, as a count does not need it.
        LeggiTutto(db, chiave, QStringLiteral("SELECT COUNT((%1))").arg(espressione.trimmed()) + righe);
        return true;
    } catch (const ErroreVb &errore) {
        return !ColpaDellaColonna(db, chiave, errore, QStringLiteral("SELECT COUNT(*)") + righe);
    }
}

QList<int> LeggiListaHideCol(const QString &testo)
{
    QList<int> posizioni;
    for (const QString &voce : testo.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        // The text "3, x,,5" gives 3 and 5. Zero, negative and repeated numbers are kept as they
        // are; the positions are not compared with the columns here.
        const int p = voce.trimmed().toInt(&ok);
        if (ok)
            posizioni << p;
    }
    return posizioni;
}

QString OrdineListaValido(const QString &testo, const QString &tabellaTest)
{
    if (testo.trimmed().isEmpty())
        return {};
    static const QRegularExpression voce(
        QStringLiteral("^(\\S+)(?:\\s+(ASC|DESC))?$"), QRegularExpression::CaseInsensitiveOption);
    QStringList buone;
    for (const QString &parte : testo.split(u',')) {
        const auto m = voce.match(parte.trimmed());
        // One bad item voids the whole order, and so does an empty one left by a stray comma: a
        // partial order would sort the list in a way nobody asked for.
        if (!m.hasMatch())
            return {};
        const QString c = colonnaTestata(m.captured(1), tabellaTest);
        if (c.isEmpty())
            return {};
        // The item is rebuilt from checked parts: with T as the table, "datareg desc, NumReg"
        // becomes "T.DataReg DESC, T.NumReg".
        QString v = tabellaTest + u'.' + c;
        if (!m.captured(2).isEmpty())
            v += u' ' + m.captured(2).toUpper();
        buone << v;
    }
    return buone.join(QStringLiteral(", "));
}

std::vector<ColonnaLista> ColonneListaTestate(
    const TabelleLista &t, const std::vector<ColonnaAggiunta> &aggiunte, const Dialetto &dialetto)
{
    const QString &T = t.test;
    auto col = [&T](const char *c) { return T + u'.' + QString::fromLatin1(c); };
    // A plain column is shown and sorted by the same expression, and its result name is the
    // column's own, which ComposizioneListaTestate relies on to leave out the AS.
    auto semplice = [&](const char *c, const char *titolo, int16_t larghezza) {
        return ColonnaLista { col(c), QString::fromLatin1(c), QString::fromUtf8(titolo), larghezza, col(c),
            false };
    };
    // In standard SQL, || with a Null part gives Null, hence the wrapping of the text parts. The
    // column is sorted by its three source columns, not by this text, in which number 10 would
    // come before 9.
    const QString protocollo = SqlTestoNonNullo(col("PreProt")) + QStringLiteral(" || ' ' || ")
        + SqlNumeroTesto(col("NumProt")) + QStringLiteral(" || ' ' || ")
        + SqlDataTesto(dialetto, col("DataProt"));
    const QString documento = SqlTestoNonNullo(col("PreDoc")) + QStringLiteral(" || ' ' || ")
        + SqlTestoNonNullo(col("NumDoc")) + QStringLiteral(" || ' ' || ")
        + SqlDataTesto(dialetto, col("DataDoc"));
    const std::vector<ColonnaLista> fisse {
        semplice("Anno", "Anno", 0),
        semplice("NumReg", "Numero", 800),
        semplice("DataReg", "DataReg", 950),
        semplice("Causale", "Causale", 600),
        ColonnaLista { protocollo, QStringLiteral("Protocollo"), QStringLiteral("Protocollo"), 1400,
            col("PreProt") + QStringLiteral(", ") + col("NumProt") + QStringLiteral(", ") + col("DataProt"),
            false },
        ColonnaLista { documento, QStringLiteral("Documento"), QStringLiteral("Documento"), 1400,
            col("PreDoc") + QStringLiteral(", ") + col("NumDoc") + QStringLiteral(", ") + col("DataDoc"),
            false },
        semplice("DescrAgg", "Descrizione_Aggiuntiva", 2600),
        semplice("StatoGio", "StatoGio", 700),
        semplice("StatoIva", "StatoIva", 700),
        semplice("PeriodoIva", "PeriodoIva", 800),
        semplice("AnnoIva", "AnnoIva", 700),
        semplice("OperazRilev", "OperazRilev", 700),
        semplice("Contratto", "Contratto", 1000),
        semplice("BlackList", "BlackList", 700),
        semplice("Moneta", "Moneta", 700),
    };

    // Names are kept in lower case because SQL compares result names without regard to case.
    QSet<QString> nomi;
    for (const ColonnaLista &f : fisse)
        nomi.insert(f.alias.toLower());
    const int totale = static_cast<int>(aggiunte.size() + fisse.size());
    std::vector<ColonnaLista> colonne;
    size_t prossimaFissa = 0;
    int generati = 0;
    // Walks the positions from 1. Extra columns take the positions they ask for and the fixed ones
    // fill the rest in order: with two extras at 2, Anno is first, both extras follow, and NumReg
    // comes next.
    for (int p = 1; p <= totale; ++p) {
        bool posta = false;
        for (const ColonnaAggiunta &a : aggiunte) {
            if (a.posizione != p)
                continue;
            // The result name is the column's own with "_" in front, or a generated one when that
            // is taken: two results of one name would make the grid's columns ambiguous.
            // An expression has no name of its own to give.
            const bool espressione = !a.espressione.isEmpty();
            QString alias = espressione ? QString() : u'_' + a.colonna;
            // Adding the same column twice gives "_Causale" and then "_X1". An expression starts
            // with an empty name and so always gets a generated one.
            while (alias.isEmpty() || nomi.contains(alias.toLower()))
                alias = QStringLiteral("_X%1").arg(++generati);
            nomi.insert(alias.toLower());
            const QString sql = espressione ? u'(' + a.espressione + u')' : T + u'.' + a.colonna;
            colonne.push_back(ColonnaLista { sql, alias, a.titolo, a.larghezza, sql, true });
            posta = true;
        }
        if (!posta && prossimaFissa < fisse.size())
            colonne.push_back(fisse[prossimaFissa++]);
    }
    while (prossimaFissa < fisse.size())
        colonne.push_back(fisse[prossimaFissa++]);
    return colonne;
}

ComposizioneLista ComposizioneListaTestate(const TabelleLista &t, const std::vector<ColonnaLista> &colonne,
    const QString &dove, const QString &ordine)
{
    QStringList elenco;
    for (const ColonnaLista &c : colonne) {
        // A column whose expression is already the table and its result name needs no AS. An extra
        // column does, because its name has "_" in front.
        const bool nudo = c.espressione == t.test + u'.' + c.alias;
        elenco << (nudo ? c.espressione : c.espressione + QStringLiteral(" AS ") + c.alias);
    }
    ComposizioneLista l;
    l.elenco = elenco.join(QStringLiteral(", "));
    l.da = t.test;
    l.dove = dove;
    // A given order goes in unchecked, so it must come from OrdineListaValido or be written by the
    // program.
    l.ordine = ordine.trimmed().isEmpty()
        ? t.test + QStringLiteral(".DataReg, ") + t.test + QStringLiteral(".NumReg")
        : ordine;
    return l;
}

QString CondizioneSpeciale(
    const QString &nome, const QString &valore, const TabelleLista &t, const QString &prefisso)
{
    const QString &T = t.test;
    const QString &D = t.dett;
    const QString &I = t.iva;
    // Common tail of the subqueries on the lines, tied to the header row being tested by year and
    // number. It ends in AND, so each user adds a condition and closes the bracket.
    const QString legame
        = QStringLiteral(" FROM %1 WHERE %1.Anno = %2.Anno AND %1.NumReg = %2.NumReg AND ").arg(D, T);
    if (nome == QLatin1String("Conto")) {
        QString g, m, c;
        DividiConto(valore.trimmed(), g, m, c);
        // The values are filled in by one call to arg, which replaces its markers in a single
        // pass: a "%1" inside an account code is not taken for a marker.
        return prefisso + QStringLiteral("EXISTS (SELECT %1.GruppoPartita").arg(D) + legame
            + QStringLiteral("%1.GruppoPartita = %2 AND %1.MastroPartita = %3 AND %1.ContoPartita = %4)")
                  .arg(D, SqlTesto(g), SqlTesto(m), SqlTesto(c));
    }
    // Only lines with DareAvere 'D' are summed, and amounts that cancel out count as zero: +100
    // and -100 list the entry.
    if (nome == QLatin1String("TotMovimA0"))
        // The sum over no lines is Null: an entry without lines is not listed.
        return prefisso + QStringLiteral("(SELECT SUM(%1.ImportoMon)").arg(D) + legame
            + QStringLiteral("%1.DareAvere = %2) = 0").arg(D, SqlTesto(QStringLiteral("D")));
    if (nome == QLatin1String("RigaImpA0"))
        return prefisso + QStringLiteral("EXISTS (SELECT %1.ImportoMon").arg(D) + legame
            + QStringLiteral("%1.ImportoMon = 0)").arg(D);
    if (nome == QLatin1String("InBlackList"))
        return prefisso + QStringLiteral("EXISTS (SELECT %1.BlackList").arg(D) + legame
            + QStringLiteral("%1.BlackList = %2)").arg(D, SqlTesto(QStringLiteral("S")));
    if (nome == QLatin1String("MancaRigaIva")) {
        // Finds a line with a VAT code, neither Null nor '0', that has no row of the same code in
        // the VAT table: the LEFT JOIN leaves RigaIva Null there.
        const QString righe = QStringLiteral(
            "EXISTS (SELECT %1.Anno, %1.NumReg FROM %1 LEFT JOIN %3 ON %1.Anno = %3.Anno AND "
            "%1.NumReg = %3.NumReg AND %1.Iva = %3.Iva WHERE %1.Anno = %2.Anno AND %1.NumReg = "
            "%2.NumReg AND NOT (%1.Iva IS NULL OR %1.Iva = '0') AND %3.RigaIva IS NULL "
            "GROUP BY %1.Anno, %1.NumReg)")
                                  .arg(D, T, I);
        // Finds an entry whose Causale is of type 'CV' and that has no VAT row at all. The header
        // table is read again under an alias, so that it can be tied to the outer row.
        const QString causale = QStringLiteral(
            "EXISTS (SELECT %1_1.Anno, %1_1.NumReg FROM %1 AS %1_1 INNER JOIN Causali ON "
            "%1_1.Causale = Causali.Causale LEFT JOIN %2 ON %1_1.Anno = %2.Anno AND %1_1.NumReg "
            "= %2.NumReg WHERE %1_1.Anno = %1.Anno AND %1_1.NumReg = %1.NumReg AND "
            "Causali.TipoCausale = %3 AND %2.RigaIva IS NULL GROUP BY %1_1.Anno, %1_1.NumReg)")
                                    .arg(T, I, SqlTesto(QStringLiteral("CV")));
        // The outer brackets keep the OR together, so the prefix applies to both halves.
        return prefisso + u'(' + righe + QStringLiteral(" OR ") + causale + u')';
    }
    // An unknown name drops the prefix as well, so no connective is left hanging in the caller's
    // condition.
    return {};
}

bool IntervalloInvertito(const QString &da, const QString &a, int16_t tipo)
{
    const QString x = da.trimmed(), y = a.trimmed();
    if (x.isEmpty() || y.isEmpty())
        return false;
    switch (tipo) {
    case 2:
    case 3: {
        bool ok1 = false, ok2 = false;
        const qlonglong n1 = x.toLongLong(&ok1), n2 = y.toLongLong(&ok2);
        // Numbers are compared by value: from 10 to 9 is inverted, though as text "10" comes
        // first. Text that is not a whole number fails the conversion and passes as not inverted.
        return ok1 && ok2 && n1 > n2;
    }
    case 7: {
        QDate d1, d2;
        try {
            d1 = ggUtil().CData(x);
            d2 = ggUtil().CData(y);
        } catch (const ErroreVb &) {
            return false;
        }
        return d1.isValid() && d2.isValid() && d1 > d2;
    }
    default:
        // Text is compared character by character, without case, so from "9" to "10" counts as
        // inverted.
        return x.compare(y, Qt::CaseInsensitive) > 0;
    }
}

} // namespace pn
