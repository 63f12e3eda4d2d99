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
// sorts it; any other number as it stands.
QString numeroDocOrdinabile(const QString &numDoc)
{
    QString cifreTolte = QStringLiteral("TRIM(%1)").arg(numDoc);
    for (char c = '0'; c <= '9'; ++c)
        cifreTolte = QStringLiteral("REPLACE(%1, '%2', '')").arg(cifreTolte, QString(QLatin1Char(c)));
    return QStringLiteral("CASE WHEN TRIM(%1) <> '' AND %2 = '' THEN substr('            ' || %1, "
                          "length(%1) + 1) ELSE %1 END")
        .arg(numDoc, cifreTolte);
}

// The balance in the management currency of every document of the account, closed lines and
// other currencies included, as a selection of its own (`Saldi`): read once, not once a row.
QString saldiDocumenti(const RichiestaPartite &r, const QString &l, const QString &h, bool scratch)
{
    const RigaPartite &g = r.riga;
    const QString l1 = l + QLatin1Char('1');
    const QString h1 = h + QLatin1Char('1');
    QStringList s;
    s << QStringLiteral("%1.TipoPartita = %2").arg(l1, SqlTesto(g.tipoPartita));
    s << QStringLiteral("%1.GruppoPartita = %2").arg(l1, SqlTesto(g.gruppo));
    s << QStringLiteral("%1.MastroPartita = %2").arg(l1, SqlTesto(g.mastro));
    s << QStringLiteral("%1.ContoPartita = %2").arg(l1, SqlTesto(g.conto));
    if (scratch)
        s << QStringLiteral("%1.Utente = %2").arg(l1, SqlTesto(r.etichetta));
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
    const Utilita &u = ggUtil();
    const RigaPartite &g = r.riga;
    QStringList c;
    c << QStringLiteral("%1.TipoPartita = %2").arg(l, SqlTesto(g.tipoPartita));
    c << QStringLiteral("%1.GruppoPartita = %2").arg(l, SqlTesto(g.gruppo));
    c << QStringLiteral("%1.MastroPartita = %2").arg(l, SqlTesto(g.mastro));
    c << QStringLiteral("%1.ContoPartita = %2").arg(l, SqlTesto(g.conto));
    c << QStringLiteral("(%1.FlagPartChiusa <> 'C' OR %1.FlagPartChiusa IS NULL)").arg(l);
    if (g.preDoc)
        c << QStringLiteral("%1.PreDoc = %2").arg(l, SqlTesto(*g.preDoc));
    if (g.numDoc)
        c << QStringLiteral("%1.NumDoc = %2").arg(l, SqlTesto(*g.numDoc));
    if (g.dataDoc)
        c << QStringLiteral("%1.DataDoc = %2").arg(l, u.FormatSql(*g.dataDoc, tiposql::Data));
    if (scratch)
        c << QStringLiteral("%1.Utente = %2").arg(l, SqlTesto(r.etichetta));
    c << QStringLiteral("Causali.TipoPartita <> '0'");
    if (r.moneta)
        c << QStringLiteral("%1.Moneta = %2").arg(h, SqlTesto(*r.moneta));
    c << QStringLiteral("ABS(Saldi.Saldo) > 0.000001");
    return c.join(QStringLiteral(" AND "));
}

// The list's columns by name, in their order: the 23 the grid shows by position, then the line's
// own key (Anno and RigReg; 0 and 0 in a balance row), which tells apart rows the order ties.
const char *const ColonneLista[] = { "TipoRec", "Documento", "NumeroDoc", "PreDoc", "DataDoc", "TipoPartita",
    "NumReg", "DataReg", "Descrizione", "Dare", "Avere", "Protocollo", "NumProt", "PreProt", "DataProt",
    "contropartita", "DescrizioneCPartita", "DescrAgg", "Pagamento", "Moneta", "Cambio", "Importo", "NumDoc",
    "Anno", "RigReg" };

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

ComposizioneLista ComposizioneListaPartite(const RichiestaPartite &r, const QString &sorgente)
{
    const QString h = TabellaNota(r.testata, FonteTabelle).nome;
    const QString l = TabellaNota(sorgente, FonteTabelle).nome;
    const bool scratch = l.compare(TabellaTmp, Qt::CaseInsensitive) == 0;
    const QString f = filtro(r, l, h, scratch);
    const QString saldi = saldiDocumenti(r, l, h, scratch);
    const QString documento = documentoDelSaldo(r, l);
    const auto col = [&l](const char *c) { return l + u'.' + QLatin1String(c); };
    const QString numeroDoc = numeroDocOrdinabile(col("NumDoc"));

    const QStringList movimento {
        QStringLiteral("1 AS TipoRec"),
        QStringLiteral("%1 || ' ' || %2 || ' ' || %3 AS Documento")
            .arg(nonNullo(col("NumDoc")), nonNullo(col("PreDoc")), dataTesto(col("DataDoc"))),
        numeroDoc + QStringLiteral(" AS NumeroDoc"),
        col("PreDoc") + QStringLiteral(" AS PreDoc"),
        col("DataDoc") + QStringLiteral(" AS DataDoc"),
        QStringLiteral("Causali.TipoPartita AS TipoPartita"),
        h + QStringLiteral(".NumReg AS NumReg"),
        h + QStringLiteral(".DataReg AS DataReg"),
        QStringLiteral("Causali.Descrizione AS Descrizione"),
        QStringLiteral("CASE WHEN %1 = 'D' THEN %2 END AS Dare").arg(col("DareAvere"), col("ImportoMon")),
        QStringLiteral("CASE WHEN %1 = 'A' THEN %2 END AS Avere").arg(col("DareAvere"), col("ImportoMon")),
        QStringLiteral("%1 || ' ' || CASE WHEN %2 IS NULL THEN '' ELSE %3 END || ' ' || %4 AS Protocollo")
            .arg(nonNullo(QStringLiteral("CAST(%1 AS VARCHAR(12))").arg(col("NumProt"))), col("NumProt"),
                nonNullo(col("PreProt")), dataTesto(col("DataProt"))),
        col("NumProt") + QStringLiteral(" AS NumProt"),
        col("PreProt") + QStringLiteral(" AS PreProt"),
        col("DataProt") + QStringLiteral(" AS DataProt"),
        QStringLiteral("CASE WHEN %1 IS NULL THEN '' ELSE %1 || '-' || %2 || '-' || %3 END AS contropartita")
            .arg(col("GruppoCPartita"), nonNullo(col("MastroCPartita")), nonNullo(col("ContoCPartita"))),
        QStringLiteral("PianoConti.Descrizione AS DescrizioneCPartita"),
        QStringLiteral("COALESCE(%1, %2.DescrAgg) AS DescrAgg").arg(col("DescrAgg"), h),
        h + QStringLiteral(".Pagamento AS Pagamento"),
        h + QStringLiteral(".Moneta AS Moneta"),
        QStringLiteral("COALESCE(%1, %2.Cambio) AS Cambio").arg(col("Cambio"), h),
        col("Importo") + QStringLiteral(" AS Importo"),
        col("NumDoc") + QStringLiteral(" AS NumDoc"),
        col("Anno") + QStringLiteral(" AS Anno"),
        col("RigReg") + QStringLiteral(" AS RigReg"),
    };
    const bool p = !r.senzaPrefisso;
    QStringList saldo { QStringLiteral("2"), QStringLiteral("'Saldo'"),
        p ? numeroDoc : QStringLiteral("MAX(%1)").arg(numeroDoc),
        p ? col("PreDoc") : QStringLiteral("MAX(%1)").arg(col("PreDoc")),
        p ? col("DataDoc") : QStringLiteral("MAX(%1)").arg(col("DataDoc")) };
    for (int i = 0; i < 4; ++i)
        saldo << QStringLiteral("NULL");
    saldo << QStringLiteral("SUM(CASE WHEN %1 = 'D' THEN COALESCE(%2, 0) ELSE -COALESCE(%2, 0) END)")
                 .arg(col("DareAvere"), col("Importo"));
    saldo << QStringLiteral("0");
    for (int i = 0; i < 11; ++i)
        saldo << QStringLiteral("NULL");
    saldo << col("NumDoc") << QStringLiteral("0") << QStringLiteral("0");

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
    const QString gruppi = p ? QStringLiteral("%1, %2, %3").arg(col("PreDoc"), col("NumDoc"), col("DataDoc"))
                             : QStringLiteral("%1, %2").arg(col("NumDoc"), col("DataDoc"));
    // Every line is a row of its own: two lines of one entry that show alike are two movements,
    // as the balance counts them both.
    ComposizioneLista c;
    QStringList nomi;
    for (const char *n : ColonneLista)
        nomi << QLatin1String(n);
    c.elenco = nomi.join(QStringLiteral(", "));
    c.da = QStringLiteral("(SELECT %1 FROM %2 WHERE %3 UNION ALL SELECT %4 FROM %5 WHERE %3 GROUP BY %6) AS "
                          "Partite")
               .arg(movimento.join(QStringLiteral(", ")), daMovimento, f, saldo.join(QStringLiteral(", ")),
                   daSaldo, gruppi);
    c.ordine = ordineLista(r).join(QStringLiteral(", "));
    return c;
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
    const Utilita &u = ggUtil();
    QStringList dove;
    dove << QStringLiteral("%1.TipoPartita = %2").arg(da, SqlTesto(riga.tipoPartita));
    dove << QStringLiteral("%1.GruppoPartita = %2").arg(da, SqlTesto(riga.gruppo));
    dove << QStringLiteral("%1.MastroPartita = %2").arg(da, SqlTesto(riga.mastro));
    dove << QStringLiteral("%1.ContoPartita = %2").arg(da, SqlTesto(riga.conto));
    if (riga.preDoc)
        dove << QStringLiteral("%1.PreDoc = %2").arg(da, SqlTesto(*riga.preDoc));
    if (riga.numDoc)
        dove << QStringLiteral("%1.NumDoc = %2").arg(da, SqlTesto(*riga.numDoc));
    if (riga.dataDoc)
        dove << QStringLiteral("%1.DataDoc = %2").arg(da, u.FormatSql(*riga.dataDoc, tiposql::Data));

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
                .arg(u.NumeroErrore(e.numero)));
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
    ComposizioneLista c = ComposizioneListaPartite(r, sorgente);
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
