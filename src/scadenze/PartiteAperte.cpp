#include "scadenze/PartiteAperte.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/CampiRiga.h"
#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/db/Dialetto.h"
#include "platform/db/TestiSql.h"
#include "platform/db/Transazioni.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "regole/ConversioneValuta.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace pn {

namespace {

// Where an unknown table name is reported from.
const QString FonteTabelle = QStringLiteral("ListaPartite");

const QString TabellaTmp = QStringLiteral("MovPnDettTmp");

// A text column as Jet's "&" joins it: Null counts as empty.
QString nonNullo(const QString &espr)
{
    return QStringLiteral("COALESCE(%1, '')").arg(espr);
}

// A date column as "dd/mm/yyyy", empty when Null: both engines give a date as ISO text.
QString dataTesto(const QString &espr)
{
    const QString d = QStringLiteral("CAST(%1 AS VARCHAR(10))").arg(espr);
    return QStringLiteral(
        "COALESCE(substr(%1, 9, 2) || '/' || substr(%1, 6, 2) || '/' || substr(%1, 1, 4), '')")
        .arg(d);
}

// The document number right-aligned in 12 characters when it holds digits only, as the list
// sorts it; any other number as it stands, in lower case: the number's column is blind to case,
// and one document whose lines spell its number in either case keeps its rows together.
QString numeroDocOrdinabile(const QString &numDoc)
{
    QString cifreTolte = QStringLiteral("TRIM(%1)").arg(numDoc);
    for (char c = '0'; c <= '9'; ++c)
        cifreTolte = QStringLiteral("REPLACE(%1, '%2', '')").arg(cifreTolte, QString(QLatin1Char(c)));
    return QStringLiteral("CASE WHEN TRIM(%1) <> '' AND %2 = '' THEN substr('            ' || %1, "
                          "length(%1) + 1) ELSE LOWER(%1) END")
        .arg(numDoc, cifreTolte);
}

// The lines of the account of the line `g` in the table `l`.
QStringList contoDellaRiga(const RigaPartite &g, const QString &l)
{
    QStringList c;
    c << QStringLiteral("%1.TipoPartita = %2").arg(l, SqlTesto(g.tipoPartita));
    c << QStringLiteral("%1.GruppoPartita = %2").arg(l, SqlTesto(g.gruppo));
    c << QStringLiteral("%1.MastroPartita = %2").arg(l, SqlTesto(g.mastro));
    c << QStringLiteral("%1.ContoPartita = %2").arg(l, SqlTesto(g.conto));
    return c;
}

// The lines of the account `l`, of the tag's rows in the scratch copy.
QStringList lineeDelConto(const RichiestaPartite &r, const QString &l, bool scratch)
{
    QStringList c = contoDellaRiga(r.riga, l);
    if (scratch)
        c << QStringLiteral("%1.Utente = %2").arg(l, SqlTesto(r.etichetta));
    return c;
}

// The document fields the operator gave: every line of a document meets them, or none.
QStringList documentoChiesto(const RigaPartite &g, const QString &l)
{
    const Utilita &u = ggUtil();
    QStringList c;
    if (g.preDoc)
        c << QStringLiteral("%1.PreDoc = %2").arg(l, SqlTesto(*g.preDoc));
    if (g.numDoc)
        c << QStringLiteral("%1.NumDoc = %2").arg(l, SqlTesto(*g.numDoc));
    if (g.dataDoc)
        c << QStringLiteral("%1.DataDoc = %2").arg(l, u.FormatSql(*g.dataDoc, tiposql::Data));
    return c;
}

// What a line of an open document must be besides to be listed (and counted in its balance
// row): not closed by hand and, when asked, of an entry (header `h`) in the currency.
QStringList rigaElencata(const RichiestaPartite &r, const QString &l, const QString &h)
{
    QStringList c;
    c << QStringLiteral("(%1.FlagPartChiusa <> 'C' OR %1.FlagPartChiusa IS NULL)").arg(l);
    if (r.moneta)
        c << QStringLiteral("%1.Moneta = %2").arg(h, SqlTesto(*r.moneta));
    return c;
}

// The balance in the management currency of every document of the account, closed lines and
// other currencies included, as a selection of its own (`Saldi`): read once, not once a row.
QString saldiDocumenti(const RichiestaPartite &r, const QString &l, const QString &h, bool scratch)
{
    const QString l1 = l + QLatin1Char('1');
    const QString h1 = h + QLatin1Char('1');
    QStringList s = lineeDelConto(r, l1, scratch);
    s << QStringLiteral("Causali1.TipoPartita <> '0'");
    const QString gruppi = r.senzaPrefisso ? QStringLiteral("%1.NumDoc, %1.DataDoc").arg(l1)
                                           : QStringLiteral("%1.PreDoc, %1.NumDoc, %1.DataDoc").arg(l1);
    return QStringLiteral(
        "(SELECT MAX(%1.PreDoc) AS PreDoc, %1.NumDoc AS NumDoc, %1.DataDoc AS DataDoc, SUM(CASE WHEN "
        "%1.DareAvere = 'D' THEN %1.Importo ELSE 0 END - CASE WHEN %1.DareAvere = 'A' THEN %1.Importo ELSE 0 "
        "END) AS Saldo FROM (%2 AS %1 INNER JOIN %3 AS %4 ON %4.Anno = %1.Anno AND %4.NumReg = %1.NumReg) "
        "LEFT JOIN Causali AS Causali1 ON %4.Causale = Causali1.Causale WHERE %5 GROUP BY %6) AS Saldi")
        .arg(l1, l, h, h1, s.join(QStringLiteral(" AND ")), gruppi);
}

// The line's document among the balances: the same number and date, and the same prefix (Null
// matching Null) unless prefixes are merged.
QString documentoDelSaldo(const RichiestaPartite &r, const QString &l)
{
    QString c = QStringLiteral("Saldi.NumDoc = %1.NumDoc AND Saldi.DataDoc = %1.DataDoc").arg(l);
    if (!r.senzaPrefisso)
        c += QStringLiteral(" AND (Saldi.PreDoc = %1.PreDoc OR (Saldi.PreDoc IS NULL AND %1.PreDoc IS NULL))")
                 .arg(l);
    return c;
}

// The common filter of both parts of the list, `l` being the lines source: a line passes when
// its document's balance is more than 0.000001 away from zero.
QString filtro(const RichiestaPartite &r, const QString &l, const QString &h, bool scratch)
{
    QStringList c = lineeDelConto(r, l, scratch);
    c << rigaElencata(r, l, h) << documentoChiesto(r.riga, l);
    c << QStringLiteral("Causali.TipoPartita <> '0'");
    c << QStringLiteral("ABS(Saldi.Saldo) > 0.000001");
    return c.join(QStringLiteral(" AND "));
}

// Documents by prefix (unless merged), date and padded number; within a document its movements
// by causal kind, registration date and number, then its balance row; the number as stored
// parts documents that pad alike.
QStringList ordineLista(const RichiestaPartite &r)
{
    QStringList o;
    if (!r.senzaPrefisso)
        o << QStringLiteral("PreDoc");
    o << QStringLiteral("DataDoc") << QStringLiteral("NumeroDoc") << QStringLiteral("TipoRec")
      << QStringLiteral("TipoPartita") << QStringLiteral("DataReg") << QStringLiteral("NumReg")
      << QStringLiteral("NumDoc");
    return o;
}

} // namespace

QString EtichettaPartite(const QString &utente, const QString &terminale, const QString &finestra)
{
    return QStringLiteral("Part~") + utente + u'~' + terminale + u'~' + finestra;
}

namespace {

// The names of the tables a list reads.
struct TabelleLista
{
    QString h, l; // header, lines (or the scratch copy)
    bool scratch = false;
    QString col(const char *c) const { return l + u'.' + QLatin1String(c); }
};

// A column of the list: its name, what a movement row shows and what a balance row shows (Null
// when empty).
struct ColonnaLista
{
    const char *nome;
    QString movimento, saldo;
};

// The list's 25 columns as a movement row of the line and a balance row of its document show
// them; `saldoDare` is the balance row's amount and `unito` wraps what a balance row of merged
// prefixes reads of a line.
std::vector<ColonnaLista> colonneLista(
    const TabelleLista &t, const QString &saldoDare, const std::function<QString(const QString &)> &unito)
{
    const auto col = [&t](const char *c) { return t.col(c); };
    const QString &h = t.h;
    const QString numeroDoc = numeroDocOrdinabile(col("NumDoc"));
    return {
        { "TipoRec", QStringLiteral("1"), QStringLiteral("2") },
        { "Documento",
            QStringLiteral("%1 || ' ' || %2 || ' ' || %3")
                .arg(nonNullo(col("NumDoc")), nonNullo(col("PreDoc")), dataTesto(col("DataDoc"))),
            QStringLiteral("'Saldo'") },
        { "NumeroDoc", numeroDoc, unito(numeroDoc) },
        { "PreDoc", col("PreDoc"), unito(col("PreDoc")) },
        { "DataDoc", col("DataDoc"), unito(col("DataDoc")) },
        { "TipoPartita", QStringLiteral("Causali.TipoPartita"), {} },
        { "NumReg", h + QStringLiteral(".NumReg"), {} },
        { "DataReg", h + QStringLiteral(".DataReg"), {} },
        { "Descrizione", QStringLiteral("Causali.Descrizione"), {} },
        { "Dare", QStringLiteral("CASE WHEN %1 = 'D' THEN %2 END").arg(col("DareAvere"), col("ImportoMon")),
            saldoDare },
        { "Avere", QStringLiteral("CASE WHEN %1 = 'A' THEN %2 END").arg(col("DareAvere"), col("ImportoMon")),
            QStringLiteral("0") },
        { "Protocollo",
            QStringLiteral("%1 || ' ' || CASE WHEN %2 IS NULL THEN '' ELSE %3 END || ' ' || %4")
                .arg(nonNullo(QStringLiteral("CAST(%1 AS VARCHAR(12))").arg(col("NumProt"))), col("NumProt"),
                    nonNullo(col("PreProt")), dataTesto(col("DataProt"))),
            {} },
        { "NumProt", col("NumProt"), {} },
        { "PreProt", col("PreProt"), {} },
        { "DataProt", col("DataProt"), {} },
        { "contropartita",
            QStringLiteral("CASE WHEN %1 IS NULL THEN '' ELSE %1 || '-' || %2 || '-' || %3 END")
                .arg(col("GruppoCPartita"), nonNullo(col("MastroCPartita")), nonNullo(col("ContoCPartita"))),
            {} },
        { "DescrizioneCPartita", QStringLiteral("PianoConti.Descrizione"), {} },
        { "DescrAgg", QStringLiteral("COALESCE(%1, %2.DescrAgg)").arg(col("DescrAgg"), h), {} },
        { "Pagamento", h + QStringLiteral(".Pagamento"), {} },
        { "Moneta", h + QStringLiteral(".Moneta"), {} },
        { "Cambio", QStringLiteral("COALESCE(%1, %2.Cambio)").arg(col("Cambio"), h), {} },
        { "Importo", col("Importo"), {} },
        { "NumDoc", col("NumDoc"), col("NumDoc") },
        { "Anno", col("Anno"), QStringLiteral("0") },
        { "RigReg", col("RigReg"), QStringLiteral("0") },
    };
}

QString elencoColonne(const std::vector<ColonnaLista> &colonne)
{
    QStringList nomi;
    for (const ColonnaLista &c : colonne)
        nomi << QLatin1String(c.nome);
    return nomi.join(QStringLiteral(", "));
}

// The signed amount of a line `l` in the management currency, debit positive.
QString importoConSegno(const QString &l)
{
    return QStringLiteral(
        "CASE WHEN %1.DareAvere = 'D' THEN COALESCE(%1.Importo, 0) ELSE -COALESCE(%1.Importo, "
        "0) END")
        .arg(l);
}

// With prefixes merged, documents differ by number and date alone and their order does not
// start with the prefix: a UNION of the movements and of one balance row per document, both
// joined to every document's balance read once.
ComposizioneLista composizionePrefissiUniti(const RichiestaPartite &r, const TabelleLista &t)
{
    const QString &h = t.h;
    const QString &l = t.l;
    const QString f = filtro(r, l, h, t.scratch);
    const QString saldi = saldiDocumenti(r, l, h, t.scratch);
    const QString documento = documentoDelSaldo(r, l);
    const std::vector<ColonnaLista> colonne
        = colonneLista(t, QStringLiteral("SUM(%1)").arg(importoConSegno(l)),
            [](const QString &e) { return QStringLiteral("MAX(%1)").arg(e); });
    QStringList movimento, saldo;
    for (const ColonnaLista &c : colonne) {
        movimento << c.movimento + QStringLiteral(" AS ") + QLatin1String(c.nome);
        saldo << (c.saldo.isEmpty() ? QStringLiteral("NULL") : c.saldo);
    }
    const QString daMovimento
        = QStringLiteral("(((((%1 LEFT JOIN %2 ON %1.Anno = %2.Anno AND %1.NumReg = %2.NumReg) LEFT JOIN "
                         "PianoConti ON %2.GruppoCPartita = PianoConti.Gruppo AND %2.MastroCPartita = "
                         "PianoConti.Mastro AND %2.ContoCPartita = PianoConti.Conto) LEFT JOIN Causali ON "
                         "%1.Causale = Causali.Causale) LEFT JOIN Pagamenti ON %1.Pagamento = "
                         "Pagamenti.Pagamento) LEFT JOIN Monete ON %1.Moneta = Monete.Moneta) INNER JOIN %3 "
                         "ON %4")
              .arg(h, l, saldi, documento);
    const QString daSaldo
        = QStringLiteral("((%1 LEFT JOIN %2 ON %1.Anno = %2.Anno AND %1.NumReg = %2.NumReg) "
                         "LEFT JOIN Causali ON %1.Causale = Causali.Causale) INNER JOIN %3 "
                         "ON %4")
              .arg(h, l, saldi, documento);
    // Every line is a row of its own: two lines of one entry that show alike are two movements,
    // as the balance counts them both.
    ComposizioneLista c;
    c.elenco = elencoColonne(colonne);
    c.da = QStringLiteral("(SELECT %1 FROM %2 WHERE %3 UNION ALL SELECT %4 FROM %5 WHERE %3 GROUP BY %6, %7) "
                          "AS Partite")
               .arg(movimento.join(QStringLiteral(", ")), daMovimento, f, saldo.join(QStringLiteral(", ")),
                   daSaldo, t.col("NumDoc"), t.col("DataDoc"));
    c.ordine = ordineLista(r).join(QStringLiteral(", "));
    return c;
}

// The lines of the document of the line `l` that are counted in its balances (alias `Doc`, with
// its header `DocTes` and causal `DocCau`) and meet `condizioni` besides, as the FROM and WHERE of
// a selection run for that line; the document's prefix is `prefisso`'s condition on Doc.PreDoc.
QString righeDelDocumento(
    const RichiestaPartite &r, const TabelleLista &t, const QString &prefisso, const QStringList &condizioni)
{
    QStringList c = lineeDelConto(r, QStringLiteral("Doc"), t.scratch);
    c << QStringLiteral("Doc.PreDoc %1").arg(prefisso);
    c << QStringLiteral("Doc.DataDoc = %1").arg(t.col("DataDoc"));
    c << QStringLiteral("Doc.NumDoc = %1").arg(t.col("NumDoc"));
    c << QStringLiteral("DocCau.TipoPartita <> '0'");
    c << condizioni;
    return QStringLiteral(
        "FROM %1 AS Doc INNER JOIN %2 AS DocTes ON DocTes.Anno = Doc.Anno AND DocTes.NumReg = "
        "Doc.NumReg INNER JOIN Causali AS DocCau ON DocTes.Causale = DocCau.Causale WHERE %3")
        .arg(t.l, t.h, c.join(QStringLiteral(" AND ")));
}

// An expression over the line's document, written once for a line with a prefix and once for
// one without, so that either reads the document on the index by equalities alone.
QString perDocumento(
    const TabelleLista &t, const std::function<QString(const QString &prefisso)> &espressione)
{
    return QStringLiteral("CASE WHEN %1 IS NULL THEN %2 ELSE %3 END")
        .arg(t.col("PreDoc"), espressione(QStringLiteral("IS NULL")),
            espressione(QStringLiteral("= ") + t.col("PreDoc")));
}

// Documents by prefix, date and number: each line of the account is read once as its movement
// and, when it is the first listed line of its document, once more as the document's balance
// row. A line reads its document's balances on the index of the documents, so that a page costs
// its own rows whatever the size of the account, and the order starts with the index's.
ComposizioneLista composizionePerDocumento(
    const RichiestaPartite &r, const TabelleLista &t, const Dialetto *dialetto)
{
    const QString &h = t.h;
    const QString &l = t.l;
    const QStringList elencata = rigaElencata(r, QStringLiteral("Doc"), QStringLiteral("DocTes"));
    const QString saldoDocumento = perDocumento(t, [&](const QString &p) {
        return QStringLiteral(
            "(SELECT SUM(CASE WHEN Doc.DareAvere = 'D' THEN Doc.Importo ELSE 0 END - CASE WHEN "
            "Doc.DareAvere = 'A' THEN Doc.Importo ELSE 0 END) %1)")
            .arg(righeDelDocumento(r, t, p, {}));
    });
    const QString saldoElencato = perDocumento(t, [&](const QString &p) {
        return QStringLiteral("(SELECT SUM(%1) %2)")
            .arg(importoConSegno(QStringLiteral("Doc")), righeDelDocumento(r, t, p, elencata));
    });
    QStringList prima = elencata;
    prima << QStringLiteral("(Doc.Anno < %1 OR (Doc.Anno = %1 AND (Doc.NumReg < %2 OR (Doc.NumReg = %2 AND "
                            "Doc.RigReg < %3))))")
                 .arg(t.col("Anno"), t.col("NumReg"), t.col("RigReg"));
    const QString primaDelDocumento = perDocumento(t, [&](const QString &p) {
        return QStringLiteral("NOT EXISTS (SELECT 1 %1)").arg(righeDelDocumento(r, t, p, prima));
    });

    const std::vector<ColonnaLista> colonne
        = colonneLista(t, saldoElencato, [](const QString &e) { return e; });
    QStringList elenco;
    for (const ColonnaLista &c : colonne) {
        QString e;
        if (c.movimento == c.saldo)
            e = c.movimento;
        else if (QLatin1String(c.nome) == QLatin1String("TipoRec"))
            e = QStringLiteral("Righe.TipoRec");
        else
            e = QStringLiteral("CASE WHEN Righe.TipoRec = 1 THEN %1%2 END")
                    .arg(c.movimento, c.saldo.isEmpty() ? QString() : QStringLiteral(" ELSE ") + c.saldo);
        elenco << e + QStringLiteral(" AS ") + QLatin1String(c.nome);
    }
    QStringList dove = lineeDelConto(r, l, t.scratch);
    dove << documentoChiesto(r.riga, l) << rigaElencata(r, l, h);
    dove << QStringLiteral("Causali.TipoPartita <> '0'");
    dove << QStringLiteral("ABS(%1) > 0.000001").arg(saldoDocumento);
    dove << QStringLiteral("(Righe.TipoRec = 1 OR %1)").arg(primaDelDocumento);
    // The lines first, so that the engine reads them in the index's order.
    const QString da = QStringLiteral(
        "%1 INNER JOIN %2 ON %2.Anno = %1.Anno AND %2.NumReg = %1.NumReg LEFT JOIN PianoConti ON "
        "%1.GruppoCPartita = PianoConti.Gruppo AND %1.MastroCPartita = PianoConti.Mastro AND "
        "%1.ContoCPartita = PianoConti.Conto LEFT JOIN Causali ON %2.Causale = Causali.Causale CROSS JOIN "
        "(SELECT 1 AS TipoRec UNION ALL SELECT 2 AS TipoRec) AS Righe")
                           .arg(l, h);

    ComposizioneLista c;
    c.elenco = elencoColonne(colonne);
    c.da = QStringLiteral("(SELECT %1 FROM %2 WHERE %3) AS Partite")
               .arg(elenco.join(QStringLiteral(", ")), da, dove.join(QStringLiteral(" AND ")));
    c.ordine = ordineLista(r).join(QStringLiteral(", "));

    // The rows counted by document on the index: a document whose balance is not zero gives its
    // listed lines and, when it has one, its balance row.
    QStringList conto = lineeDelConto(r, l, t.scratch);
    conto << documentoChiesto(r.riga, l);
    conto << QStringLiteral("Causali.TipoPartita <> '0'");
    conto << QStringLiteral("%1 IS NOT NULL").arg(t.col("NumDoc"));
    conto << QStringLiteral("%1 IS NOT NULL").arg(t.col("DataDoc"));
    const auto gruppo = [&](const char *c) { return dialetto ? dialetto->ChiaveGruppo(t.col(c)) : t.col(c); };
    const QString elencate = QStringLiteral("SUM(CASE WHEN %1 THEN 1 ELSE 0 END)")
                                 .arg(rigaElencata(r, l, h).join(QStringLiteral(" AND ")));
    c.conteggio = QStringLiteral(
        "SELECT COALESCE(SUM(Elencate + 1), 0) FROM (SELECT %1 AS Elencate FROM %2 INNER JOIN %3 ON "
        "%3.Anno = %2.Anno AND %3.NumReg = %2.NumReg INNER JOIN Causali ON %3.Causale = Causali.Causale "
        "WHERE %4 GROUP BY %5, %6, %7 HAVING ABS(SUM(CASE WHEN %2.DareAvere = 'D' THEN %2.Importo ELSE 0 END "
        "- "
        "CASE WHEN %2.DareAvere = 'A' THEN %2.Importo ELSE 0 END)) > 0.000001 AND %1 > 0) AS Documenti")
                      .arg(elencate, l, h, conto.join(QStringLiteral(" AND ")), gruppo("PreDoc"),
                          t.col("DataDoc"), gruppo("NumDoc"));
    return c;
}

} // namespace

ComposizioneLista ComposizioneListaPartite(
    const RichiestaPartite &r, const QString &sorgente, const Dialetto *dialetto)
{
    TabelleLista t;
    t.h = TabellaNota(r.testata, FonteTabelle).nome;
    t.l = TabellaNota(sorgente, FonteTabelle).nome;
    t.scratch = t.l.compare(TabellaTmp, Qt::CaseInsensitive) == 0;
    return r.senzaPrefisso ? composizionePrefissiUniti(r, t) : composizionePerDocumento(r, t, dialetto);
}

QStringList ChiaviListaPartite()
{
    return { QStringLiteral("Anno"), QStringLiteral("RigReg") };
}

QList<std::pair<QString, TipoCampo>> TipiOrdineListaPartite()
{
    return { { QStringLiteral("PreDoc"), TipoCampo::Testo }, { QStringLiteral("DataDoc"), TipoCampo::Data },
        { QStringLiteral("NumeroDoc"), TipoCampo::Testo },
        { QStringLiteral("TipoPartita"), TipoCampo::Testo }, { QStringLiteral("DataReg"), TipoCampo::Data },
        { QStringLiteral("NumDoc"), TipoCampo::Testo } };
}

QString SqlListaPartite(const ComposizioneLista &lista, const Dialetto &dialetto)
{
    ComposizioneLista c = lista;
    QStringList voci;
    for (const QString &v : VociSql(lista.ordine))
        voci << v + dialetto.OrdineNulli(false);
    voci << ChiaviListaPartite();
    c.ordine = voci.join(QStringLiteral(", "));
    return c.Testo();
}

void CancellaDatiPart(const Contesto &ctx, const QString &etichetta)
{
    DbConn &conn = ctx.Db();
    Transazione t(conn, ctx.gsConnessione);
    conn.EseguiSql(ctx.gsConnessione,
        QStringLiteral("DELETE FROM %1 WHERE Utente = %2").arg(TabellaTmp, SqlTesto(etichetta)));
    t.conferma();
}

int16_t CopiaDatiPart(const Contesto &ctx, SinkMessaggi &msg, const RigaPartite &riga, const QString &psFile,
    const QString &psFileApp, const QString &etichetta)
{
    const QString da = TabellaNota(psFile, FonteTabelle).nome;
    const QString a = TabellaNota(psFileApp, FonteTabelle).nome;
    const Tabella *origine = catalogo().tabella(da);
    const Tabella *destinazione = catalogo().tabella(a);
    QStringList colonne;
    for (const Colonna &c : origine->colonne)
        if (destinazione->colonna(c.nome)
            && c.nome.compare(QStringLiteral("Utente"), Qt::CaseInsensitive) != 0)
            colonne << c.nome;
    QStringList dove = contoDellaRiga(riga, da);
    dove << documentoChiesto(riga, da);

    DbConn &conn = ctx.Db();
    const QString &k = ctx.gsConnessione;
    try {
        Transazione t(conn, k);
        conn.EseguiSql(k, QStringLiteral("DELETE FROM %1 WHERE Utente = %2").arg(a, SqlTesto(etichetta)));
        conn.EseguiSql(k,
            QStringLiteral("INSERT INTO %1 (Utente, %2) SELECT %3, %4 FROM %5 WHERE %6")
                .arg(a, colonne.join(QStringLiteral(", ")), SqlTesto(etichetta),
                    colonne.join(QStringLiteral(", ")), da, dove.join(QStringLiteral(" AND "))));
        t.conferma();
        return 0;
    } catch (const ErroreVb &e) {
        MostraMessaggio(msg,
            QStringLiteral("Errore %1 nel trasferimento dati dall'archivio di appoggio\r\n"
                           "Verificare il problema ed usare il programma di ripristino")
                .arg(ggUtil().NumeroErrore(e.numero)));
        try {
            CancellaDatiPart(ctx, etichetta);
        } catch (const ErroreVb &) {
            // The rows of the tag are replaced by the next copy all the same.
        }
        return 1;
    }
}

std::optional<ComposizioneLista> ApriListaPartite(
    const Contesto &ctx, SinkMessaggi &msg, const RichiestaPartite &r)
{
    QString sorgente = r.righe;
    if (r.dettTmp) {
        CancellaDatiPart(ctx, r.etichetta);
        if (CopiaDatiPart(ctx, msg, r.riga, r.righe, TabellaTmp, r.etichetta) == 0)
            sorgente = TabellaTmp;
    }
    ComposizioneLista c = ComposizioneListaPartite(r, sorgente, &ctx.Db().dialetto(ctx.gsConnessione));
    // Whether there is a row at all: the first one found, unsorted, is enough.
    {
        Lettura l = ctx.Db().Leggi(ctx.gsConnessione,
            ctx.Db().dialetto(ctx.gsConnessione).Primo(QStringLiteral("SELECT 1 FROM ") + c.da));
        if (l.next())
            return c;
    }
    // An empty list keeps no scratch rows behind it.
    if (r.dettTmp)
        CancellaDatiPart(ctx, r.etichetta);
    MostraMessaggio(msg,
        QStringLiteral("Non ci sono partite aperte corrispondenti ai dati della riga corrente"),
        QStringLiteral("&Ok"), std::nullopt, std::nullopt, std::nullopt, 80, false, 600);
    return std::nullopt;
}

PartitaScelta LeggiPartitaScelta(const Contesto &ctx, const CampiRiga &riga, const MonetaRiga &moneta)
{
    const Utilita &u = ggUtil();
    const auto testoCampo = [&](const char *c) {
        const QVariant v = riga.LeggiCampoNull(QString::fromLatin1(c));
        return v.isNull() || !v.isValid() ? QString() : v.toString();
    };
    PartitaScelta s;
    s.preDoc = testoCampo("PreDoc");
    s.numDoc = testoCampo("NumDoc");
    // A date comes as a date or as its text, whichever the engine gives.
    const QDate dataDoc = u.CData(riga.LeggiCampoNull(QStringLiteral("DataDoc")), true);
    if (dataDoc != DataVuota)
        s.dataDoc = dataDoc.toString(QStringLiteral("dd/MM/yyyy"));
    s.descrAgg = testoCampo("DescrAgg");

    const Valuta dare = u.CValuta(riga.LeggiCampo(QStringLiteral("Dare")), true);
    const Valuta avere = u.CValuta(riga.LeggiCampo(QStringLiteral("Avere")), true);
    Valuta importo;
    if (dare > Valuta())
        importo = dare;
    else if (avere > Valuta())
        importo = avere;
    else if (dare < Valuta())
        importo = -dare;
    else
        importo = -avere;

    const QString monetaRiga
        = moneta.moneta.trimmed().isEmpty() ? ctx.gsMonetaDitta : moneta.moneta.trimmed();
    const bool inValuta = monetaRiga.compare(ctx.gsMonetaDitta, Qt::CaseInsensitive) != 0;
    const bool saldo = u.CIntero(riga.LeggiCampo(QStringLiteral("TipoRec"))) == 2;
    const QString monetaMov = testoCampo("Moneta").trimmed();
    const bool altraMoneta
        = !saldo && !monetaMov.isEmpty() && monetaMov.compare(monetaRiga, Qt::CaseInsensitive) != 0;
    if (!saldo && !altraMoneta) {
        s.importo = importo;
        return s;
    }

    // The amount in the management currency: the balance's own, or the movement's `Importo`.
    Valuta gestione = importo;
    if (altraMoneta) {
        gestione = u.CValuta(riga.LeggiCampo(QStringLiteral("Importo")), true);
        if (gestione < Valuta())
            gestione = -gestione;
    }
    if (!inValuta) {
        s.importo = gestione;
        return s;
    }
    const Valuta euro = ConvertiInEuro(ctx, gestione, QVariant(), std::nullopt, ctx.gsMonetaDitta, false);
    s.importo = ConvertiDaEuro(ctx, euro, moneta.cambio, moneta.operatore, monetaRiga, true, moneta.decimali);
    return s;
}

} // namespace pn
