/*
 * Brings due dates into a staging table for the entry that pays them, and takes them out again. A
 * due date is reserved by writing the user into its Utente column: the two loading functions try
 * this through prendiPresa for each row, and scriviRiga records the outcome in Modif, NULL when
 * held and '*' when not. Releasing goes through rilascia, which relies on those staged rows to
 * find the holds. CaricaScadPagInApp first releases what the entry had staged, whereas
 * CaricaScadDocInApp adds to it.
 */
#include "scadenze/ScadenzeInPagamento.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/LetturaPerPagine.h"
#include "platform/db/TestiSql.h"
#include "platform/db/Transazioni.h"
#include "platform/host/MenuClient.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/RiferimentoDocumento.h"
#include "platform/util/Utilita.h"
#include "store/ComLock.h"
#include "store/FiltriSql.h"

#include <QStringList>
#include <algorithm>

namespace pn {

namespace scadenze {

namespace {

// The name ends up as plain text inside SQL statements, so it must be a catalogue table that has
// every column of the model table. Extra columns are accepted, and column types are not compared.
// What comes back is the catalogue's own spelling, not the caller's, and `fonte` only labels the
// error.
QString tabellaConForma(const QString &nome, const char16_t *modello, const char *fonte)
{
    const Tabella *t = catalogo().tabella(nome);
    const Tabella *m = catalogo().tabella(modello);
    bool valida = t && m;
    if (valida)
        for (const Colonna &c : m->colonne)
            valida = valida && t->colonna(c.nome);
    if (!valida)
        throw ErroreVb(errori::ArgomentoNonValido, QStringLiteral("Tabella non valida: \"%1\"").arg(nome),
            QString::fromLatin1(fonte));
    return t->nome;
}

} // namespace

QString TabellaScadenze(const QString &nome)
{
    return tabellaConForma(nome, u"Scadenze", "Scadenze");
}

QString TabellaStaging(const QString &nome)
{
    return tabellaConForma(nome, u"ScadPnApp", "ScadPnApp");
}

// A missing date can be stored as NULL or as DataVuota, so an invalid or empty date has to match
// both. A real date gets a plain equality, which a NULL column never satisfies.
QString DataUgualeOVuota(const QString &colonna, const QDate &data)
{
    if (!data.isValid() || data == DataVuota)
        return QStringLiteral("(%1 IS NULL OR %1 = %2)")
            .arg(colonna, ggUtil().FormatSql(DataVuota, tiposql::Data));
    return colonna + QStringLiteral(" = ") + ggUtil().FormatSql(data, tiposql::Data);
}

} // namespace scadenze

namespace {

using scadenze::DataUgualeOVuota;

QString intero(int64_t n)
{
    return QString::number(n);
}

// The document by its three columns, each on its own: "A/1" + "2" is not "A" + "1/2".
QString filtroDocumento(
    const QString &prefisso, const QString &numDoc, const QDate &dataDoc, const QString &alias = {})
{
    return TestoUgualeOVuoto(alias + QStringLiteral("Prefisso"), prefisso) + QStringLiteral(" AND ")
        + TestoUgualeOVuoto(alias + QStringLiteral("NumDoc"), numDoc) + QStringLiteral(" AND ")
        + DataUgualeOVuota(alias + QStringLiteral("DataDoc"), dataDoc);
}

// `alias` is put before each column as it stands, so it must carry its own dot, as in "a.".
QString filtroVoce(int16_t anno, int32_t numReg, const QString &alias = {})
{
    return alias + QStringLiteral("AnnoReg = ") + intero(anno) + QStringLiteral(" AND ") + alias
        + QStringLiteral("NumReg = ") + intero(numReg);
}

// For messages only; the date part is dropped when the document has none.
QString descrizioneDocumento(const QString &prefisso, const QString &numDoc, const QDate &dataDoc)
{
    QString d = TestoRiferimento(prefisso, numDoc);
    if (dataDoc.isValid() && dataDoc != DataVuota)
        d += QStringLiteral(" del ") + dataDoc.toString(QStringLiteral("dd/MM/yyyy"));
    return d;
}

// Takes the hold of a free due date; false when someone holds it already. One statement decides,
// so two workstations can never both take it.
bool prendiPresa(const Contesto &ctx, const QString &tabScad, const QString &utente, int16_t anno,
    int32_t numProg, const QString &ancheSe = {})
{
    // Any non-blank Utente refuses the hold, the caller's own name included, so a due date already
    // held by the same user also comes back false. `ancheSe` is appended to the WHERE clause and
    // must begin with " AND ".
    const int32_t righe = ctx.Db().Scrivi(ctx.gsConnessione,
        QStringLiteral("UPDATE ") + tabScad + QStringLiteral(" SET Utente = ") + SqlTestoONull(utente)
            + QStringLiteral(", FlStato = '4' WHERE Anno = ") + intero(anno)
            + QStringLiteral(" AND NumProg = ") + intero(numProg)
            + QStringLiteral(" AND (Utente IS NULL OR Utente = '')") + ancheSe);
    return righe == 1;
}

// One due date on its way into the staging. The defaults describe a row with nothing paid and no
// paying line, so a loader sets only what differs.
struct RigaStaging
{
    int16_t anno = 0;
    int32_t numProg = 0;
    int32_t rigLiv = RigLivNessuna;
    Valuta importoScad;
    Valuta impPagato;
    QString stato;
    QString prefisso, numDoc;
    QDate dataDoc;
    bool tenuta = false; // this staging holds the due date (Modif Null)
};

void scriviRiga(
    const Contesto &ctx, const QString &tabApp, int16_t annoReg, int32_t numReg, const RigaStaging &r)
{
    // A missing document date is stored as DataVuota, one of the two forms that DataUgualeOVuota
    // looks for.
    const QDate data = r.dataDoc.isValid() ? r.dataDoc : DataVuota;
    ctx.Db().Scrivi(ctx.gsConnessione,
        QStringLiteral("INSERT INTO ") + tabApp
            + QStringLiteral(
                " (AnnoReg, NumReg, Anno, NumProg, RigLiv, ImportoScad, ImpPagato, Stato, Prefisso, "
                "NumDoc, DataDoc, Modif) VALUES (")
            + QStringList { intero(annoReg), intero(numReg), intero(r.anno), intero(r.numProg),
                intero(r.rigLiv), SqlImporto(r.importoScad), SqlImporto(r.impPagato), SqlTestoONull(r.stato),
                SqlTestoONull(r.prefisso), SqlTestoONull(r.numDoc), ggUtil().FormatSql(data, tiposql::Data),
                r.tenuta ? QStringLiteral("NULL") : QStringLiteral("'*'") }
                  .join(QStringLiteral(", "))
            + u')');
}

// Gives back the holds of the entry's staging and takes its rows out: all of them, or with
// `scadenze` (a condition on the due date's row, its columns named after `tabScad`) only those
// whose due date meets it.
void rilascia(const Contesto &ctx, const QString &tabScad, const QString &tabApp, int16_t anno,
    int32_t numReg, const QString &scadenze = {})
{
    // `solo` goes into both statements below, so the holds given back and the rows deleted are
    // chosen by the same condition.
    const QString solo = scadenze.isEmpty() ? QString() : QStringLiteral(" AND ") + scadenze;
    // This must run before the rows are deleted, because the EXISTS finds the entry's holds
    // through its staged rows. Requiring both the user's name and Modif NULL leaves alone a due
    // date that was staged only for display while someone else held it.
    ctx.Db().Scrivi(ctx.gsConnessione,
        QStringLiteral("UPDATE ") + tabScad + QStringLiteral(" SET Utente = NULL, FlStato = NULL WHERE ")
            + TestoUgualeOVuoto(QStringLiteral("Utente"), UtenteScadenze(ctx))
            + QStringLiteral(" AND EXISTS (SELECT 1 FROM ") + tabApp + QStringLiteral(" a WHERE a.AnnoReg = ")
            + intero(anno) + QStringLiteral(" AND a.NumReg = ") + intero(numReg)
            + QStringLiteral(" AND a.Anno = ") + tabScad + QStringLiteral(".Anno AND a.NumProg = ") + tabScad
            + QStringLiteral(".NumProg AND a.Modif IS NULL)") + solo);
    // Without a condition the entry's rows all go, those marked '*' included, so no look at the
    // due dates is needed.
    if (scadenze.isEmpty()) {
        CancScadApp(ctx, anno, numReg, tabApp);
        return;
    }
    // A staged row whose due date no longer exists stays here, since EXISTS finds nothing to test
    // the condition on. The columns are qualified with the table names because both tables have
    // Anno and NumProg.
    ctx.Db().Scrivi(ctx.gsConnessione,
        QStringLiteral("DELETE FROM ") + tabApp + QStringLiteral(" WHERE ") + filtroVoce(anno, numReg)
            + QStringLiteral(" AND EXISTS (SELECT 1 FROM ") + tabScad + QStringLiteral(" WHERE ") + tabScad
            + QStringLiteral(".Anno = ") + tabApp + QStringLiteral(".Anno AND ") + tabScad
            + QStringLiteral(".NumProg = ") + tabApp + QStringLiteral(".NumProg") + solo + u')');
}

} // namespace

QString UtenteScadenze(const Contesto &ctx)
{
    // A blank name is refused because prendiPresa reads an empty Utente as free: a hold taken
    // under it would hold nothing. The name is returned untrimmed, so the text written on the due
    // date is the same text that rilascia later compares.
    const QString utente = ctx.gsUtente.trimmed().isEmpty() ? ctx.Host().UtenteMenu() : ctx.gsUtente;
    if (utente.trimmed().isEmpty())
        throw ErroreVb(errori::ArgomentoNonValido,
            QStringLiteral("Utente non definito: le scadenze non possono essere riservate"),
            QStringLiteral("Scadenze"));
    return utente;
}

// Removes staged rows only. Utente and FlStato on the due dates stay as they are, and once the
// rows are gone rilascia can no longer find those holds; RilasciaScadApp does both steps in the
// right order.
void CancScadApp(const Contesto &ctx, int16_t piAnno, int32_t plNumReg, const QString &psFilePNPagScadApp)
{
    const QString tabApp = scadenze::TabellaStaging(psFilePNPagScadApp);
    Transazione t(ctx.Db(), ctx.gsConnessione);
    ctx.Db().Scrivi(ctx.gsConnessione,
        QStringLiteral("DELETE FROM ") + tabApp + QStringLiteral(" WHERE ") + filtroVoce(piAnno, plNumReg));
    t.conferma();
}

namespace {

// Oldest first: each due date takes what is left up to its own amount. `resto` is what is left
// before this due date; a credit note's due date is negative and takes a negative share.
void ripartisci(Valuta dovuto, Valuta &resto, int32_t rigLiv, RigaStaging &r)
{
    const Valuta zero;
    // `resto` stays a positive quantity that counts down, even though the shares are negative.
    // With 50 left, due dates of -30 and -40 take -30 ("C") and then -20 ("A"), leaving 0.
    if (dovuto < zero) {
        r.impPagato = std::max(-resto, dovuto);
        r.rigLiv = !resto.zero() && rigLiv > 0 ? rigLiv : RigLivNessuna;
        r.stato = -resto > dovuto ? QStringLiteral("A") : QStringLiteral("C");
        resto = std::max(zero, resto + dovuto);
    } else {
        // With 150 to spread over 100 and 80, the first takes 100 and closes, the second takes the
        // remaining 50 and stays "A". A third would get 0 and no paying line.
        const Valuta pagato = std::max(zero, std::min(resto, dovuto));
        r.impPagato = pagato;
        r.rigLiv = !pagato.zero() && rigLiv > 0 ? rigLiv : RigLivNessuna;
        r.stato = resto < dovuto ? QStringLiteral("A") : QStringLiteral("C");
        resto = std::max(zero, resto - dovuto);
    }
}

// Both arguments are column expressions, not values. A plain equality is not true when both sides
// are NULL, so a document without a prefix would not even match itself; here NULL and the empty
// string count as the same.
QString ugualeONulli(const QString &a, const QString &b)
{
    return QStringLiteral("(%1 = %2 OR (COALESCE(%1, '') = '' AND COALESCE(%2, '') = ''))").arg(a, b);
}

// The due dates of a selection a page at a time, oldest first, along their key: the staging holds
// one page at a time however many due dates it takes. `selezione` ends with its WHERE clause and
// reads the due dates' table through `alias` ("s." or nothing); the date comes fourth.
LetturaPerPagine scadenzeInOrdine(
    const Contesto &ctx, const QString &selezione, const QString &alias, int32_t righePerPagina)
{
    // `alias` carries its dot here too, because the query that reads the table twice would
    // otherwise have ambiguous column names.
    const QString data = alias + QStringLiteral("DataScad");
    const QString anno = alias + QStringLiteral("Anno");
    const QString numProg = alias + QStringLiteral("NumProg");
    // DataScad alone does not tell rows apart, since several due dates can share a day. Anno and
    // NumProg settle the ties, so a page can resume after the last row without repeating or
    // skipping one.
    const QString ordine = QStringLiteral(" ORDER BY ") + data
        + ctx.Db().dialetto(ctx.gsConnessione).OrdineNulli(false) + QStringLiteral(", ") + anno
        + QStringLiteral(", ") + numProg;
    // The numbers 3, 0 and 1 are the places of DataScad, Anno and NumProg in the SELECT list,
    // counted from 0; both callers list their columns to suit, and a reordered list must be
    // changed here as well. The lambda copies its two strings because the reader outlives this
    // function and needs them for later pages.
    return LetturaPerPagine(
        ctx.Db(), ctx.gsConnessione,
        { { data, TipoCampo::Data, 3, false }, { anno, TipoCampo::Intero16, 0 },
            { numProg, TipoCampo::Intero32, 1 } },
        [selezione, ordine](
            const QString &condizione, const QVariantList &valoriCondizione, QVariantList &valori) {
            valori << valoriCondizione;
            return selezione + (condizione.isEmpty() ? QString() : QStringLiteral(" AND ") + condizione)
                + ordine;
        },
        righePerPagina);
}

} // namespace

// The result is a code, not a count: 0 when this entry already has rows of the document staged, 1
// when it has none, -1 after an error that has been shown. Nothing is reserved or written here.
int16_t ContaScadDoc(const Contesto &ctx, SinkMessaggi &msg, const QString &psFilePNPagScadApp,
    int16_t piAnno, int32_t plNumReg, const QString &psPrefisso, const QString &psNumDoc,
    const QDate &ptDataDoc)
{
    try {
        const QString tabApp = scadenze::TabellaStaging(psFilePNPagScadApp);
        const QString tabScad = scadenze::TabellaScadenze(QStringLiteral("Scadenze"));
        GestRecDat g;
        const QString rec = g.ApriRecDat(ctx.Db(), ctx.gsConnessione, {},
            QStringLiteral("SELECT COUNT(*) AS Quanti FROM ") + tabApp + QStringLiteral(" WHERE ")
                + filtroDocumento(psPrefisso, psNumDoc, ptDataDoc) + QStringLiteral(" AND ")
                + filtroVoce(piAnno, plNumReg),
            false, tiporecdat::Snapshot);
        if (ggUtil().CLungo(g.LeggiCampo(rec, QStringLiteral("Quanti"))) > 0)
            return 0;

        // Other entries holding due dates of the document keep them; the operator is told by whom.
        g.ApriRecDat(ctx.Db(), ctx.gsConnessione, rec,
            QStringLiteral("SELECT DISTINCT a.AnnoReg, a.NumReg, s.Utente FROM ") + tabApp
                + QStringLiteral(" a INNER JOIN ") + tabScad
                + QStringLiteral(" s ON s.Anno = a.Anno AND s.NumProg = a.NumProg WHERE ")
                + filtroDocumento(psPrefisso, psNumDoc, ptDataDoc, QStringLiteral("a."))
                + QStringLiteral(" AND a.Modif IS NULL AND NOT (")
                + filtroVoce(piAnno, plNumReg, QStringLiteral("a."))
                + QStringLiteral(") ORDER BY a.AnnoReg, a.NumReg"),
            false, tiporecdat::Snapshot);
        // DISTINCT compares the raw names, so two rows can still produce the same text once the
        // user is trimmed; the list drops such repeats. Without a user only the entry is named, as
        // in "registrazione 12/2024".
        QStringList chi;
        for (; !g.FineRecDat(rec); g.ProssimoRec(rec)) {
            const QString utente = g.LeggiCampo(rec, QStringLiteral("Utente")).toString().trimmed();
            const QString voce = QStringLiteral("registrazione %1/%2")
                                     .arg(ggUtil().CLungo(g.LeggiCampo(rec, QStringLiteral("NumReg"))))
                                     .arg(ggUtil().CIntero(g.LeggiCampo(rec, QStringLiteral("AnnoReg"))));
            const QString testo = utente.isEmpty() ? voce : utente + QStringLiteral(" (") + voce + u')';
            if (!chi.contains(testo))
                chi << testo;
        }
        // The message only informs: the result is still 1, because due dates that nobody holds can
        // be loaded.
        if (!chi.isEmpty())
            MostraMessaggio(msg,
                QStringLiteral("Le scadenze del documento %1 sono in uso da %2: quelle riservate non possono "
                               "essere pagate da questa registrazione")
                    .arg(descrizioneDocumento(psPrefisso, psNumDoc, ptDataDoc),
                        chi.join(QStringLiteral(", "))));
        return 1;
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
        return -1;
    }
}

// Stages the open due dates of one document and spreads `pcImporto` over them, oldest first. False
// means either that no due date matched, with no message, or that an ErroreVb was shown. Rows the
// entry already has are not removed, so calling it again for the same document would add to them.
bool CaricaScadDocInApp(const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi, const QString &psHandle,
    const QString &psFilePNScad, const QString &psFilePNPagScadApp, const QString &psPrefisso,
    const QString &psNumDoc, const QDate &ptDataDoc, const QString &psMoneta, int16_t piAnno,
    int32_t plNumReg, const QString &psGruppo, const QString &psMastro, const QString &psConto,
    Valuta pcImporto, int32_t plRigLiv, int32_t righePerPagina)
{
    try {
        const Utilita &u = ggUtil();
        const QString tabScad = scadenze::TabellaScadenze(psFilePNScad);
        const QString tabApp = scadenze::TabellaStaging(psFilePNPagScadApp);
        // The same condition serves the selection and, through prendiPresa, the UPDATE that takes
        // the hold. A due date paid between the two moments therefore fails the second test even
        // though it passed the first.
        const QString aperte = QStringLiteral(" AND (NumRegPag = 0 OR NumRegPag IS NULL)");
        LetturaPerPagine g = scadenzeInOrdine(ctx,
            QStringLiteral("SELECT Anno, NumProg, ImportoScad, DataScad FROM ") + tabScad
                + QStringLiteral(" WHERE ") + filtroDocumento(psPrefisso, psNumDoc, ptDataDoc)
                + QStringLiteral(" AND ") + TestoUgualeOVuoto(QStringLiteral("GruppoScad"), psGruppo)
                + QStringLiteral(" AND ") + TestoUgualeOVuoto(QStringLiteral("MastroScad"), psMastro)
                + QStringLiteral(" AND ") + TestoUgualeOVuoto(QStringLiteral("ContoScad"), psConto) + aperte
                + QStringLiteral(" AND (NumDist = 0 OR NumDist IS NULL) AND ")
                + TestoUgualeOVuoto(QStringLiteral("Moneta"), psMoneta),
            QString(), righePerPagina);
        // The first row is fetched before the user is asked for and the transaction begins, so a
        // document without due dates ends here with nothing reserved. That row is already current,
        // hence the do/while below.
        if (!g.next())
            return false;

        const QString utente = UtenteScadenze(ctx);
        Transazione t(ctx.Db(), ctx.gsConnessione);
        // Checked inside the transaction and ahead of the first hold, so an entry whose lock is
        // not held gets no due date reserved or staged.
        blocchi.Detiene(psHandle, piAnno, plNumReg);
        Valuta resto = pcImporto;
        do {
            RigaStaging r;
            r.anno = u.CIntero(g.LeggiCampo(QStringLiteral("Anno")));
            r.numProg = u.CLungo(g.LeggiCampo(QStringLiteral("NumProg")));
            r.importoScad = u.CValuta(g.LeggiCampo(QStringLiteral("ImportoScad")));
            r.prefisso = psPrefisso;
            r.numDoc = psNumDoc;
            r.dataDoc = ptDataDoc.isValid() ? ptDataDoc : DataVuota;
            // Paid meanwhile by someone else counts as held: it is shown and never paid here.
            r.tenuta = prendiPresa(ctx, tabScad, utente, r.anno, r.numProg, aperte);
            if (r.tenuta) {
                ripartisci(r.importoScad, resto, plRigLiv, r);
            } else {
                // A due date that could not be taken is staged with a zero share and must not
                // consume the amount. With 100 to pay, a first date of 60 held elsewhere and a
                // second of 80, the first gets 0 and the second its full 80.
                Valuta nulla;
                ripartisci(r.importoScad, nulla, plRigLiv, r);
            }
            scriviRiga(ctx, tabApp, piAnno, plNumReg, r);
        } while (g.next());
        t.conferma();
        return true;
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
        return false;
    }
}

// Rebuilds the staging of an entry already registered. It takes in each document of which the
// entry pays at least one due date, together with that document's other due dates in the same
// currency, so open ones can be added to the payment. An entry that paid nothing gives an empty
// staging and still returns true.
bool CaricaScadPagInApp(const Contesto &ctx, SinkMessaggi &msg, int16_t piAnno, int32_t plNumReg,
    const QString &psFilePNScad, const QString &psFilePNPagScadApp, const QString &psMoneta,
    int32_t righePerPagina)
{
    try {
        const Utilita &u = ggUtil();
        const QString tabScad = scadenze::TabellaScadenze(psFilePNScad);
        const QString tabApp = scadenze::TabellaStaging(psFilePNPagScadApp);
        const QString utente = UtenteScadenze(ctx);
        Transazione t(ctx.Db(), ctx.gsConnessione);
        // A staging the entry left behind gives back its holds before it is replaced.
        rilascia(ctx, tabScad, tabApp, piAnno, plNumReg);

        // The same document means the same three columns and the same counterpart, each compared
        // on its own.
        QStringList stesso;
        // `p` is a due date paid by this entry and `s` any due date of the same document, `p`
        // itself included.
        for (const char *c : { "Prefisso", "NumDoc", "GruppoScad", "MastroScad", "ContoScad" })
            stesso << ugualeONulli(
                QStringLiteral("p.") + QLatin1String(c), QStringLiteral("s.") + QLatin1String(c));
        stesso << QStringLiteral("(p.DataDoc = s.DataDoc OR (p.DataDoc IS NULL AND s.DataDoc IS NULL))");
        // EXISTS rather than a join: an entry that paid two due dates of a document would
        // otherwise bring each of its due dates in twice, and each copy would try to take the
        // hold.
        LetturaPerPagine g = scadenzeInOrdine(ctx,
            QStringLiteral("SELECT s.Anno, s.NumProg, s.ImportoScad, s.DataScad, s.NumRegPag, s.AnnoPag, "
                           "s.RigLivPag, s.Prefisso, s.NumDoc, s.DataDoc FROM ")
                + tabScad + QStringLiteral(" s WHERE ")
                + TestoUgualeOVuoto(QStringLiteral("s.Moneta"), psMoneta)
                + QStringLiteral(" AND EXISTS (SELECT 1 FROM ") + tabScad
                + QStringLiteral(" p WHERE p.AnnoPag = ") + intero(piAnno)
                + QStringLiteral(" AND p.NumRegPag = ") + intero(plNumReg) + QStringLiteral(" AND ")
                + stesso.join(QStringLiteral(" AND ")) + u')',
            QStringLiteral("s."), righePerPagina);
        while (g.next()) {
            RigaStaging r;
            r.anno = u.CIntero(g.LeggiCampo(QStringLiteral("Anno")));
            r.numProg = u.CLungo(g.LeggiCampo(QStringLiteral("NumProg")));
            r.importoScad = u.CValuta(g.LeggiCampo(QStringLiteral("ImportoScad")));
            r.prefisso = g.LeggiCampo(QStringLiteral("Prefisso")).toString();
            r.numDoc = g.LeggiCampo(QStringLiteral("NumDoc")).toString();
            r.dataDoc = u.CData(g.LeggiCampo(QStringLiteral("DataDoc")), true);
            const int32_t numRegPag = u.CLungo(g.LeggiCampo(QStringLiteral("NumRegPag")));
            const int16_t annoPag = u.CIntero(g.LeggiCampo(QStringLiteral("AnnoPag")));
            // No condition on payment is passed here, unlike in CaricaScadDocInApp, because this
            // entry's own paid due dates have to be held too. A refused hold does not stop the
            // load: the row is staged with Modif '*'.
            r.tenuta = prendiPresa(ctx, tabScad, utente, r.anno, r.numProg);
            // Number and year are compared together to recognise this entry. If entry 12/2024 paid
            // the first of three due dates and 15/2024 the second, the rows become "C", "*" and
            // "A". The "*" row shows its amount as paid but names no line of this entry, and
            // ScriviRigaPagScad refuses to change it.
            if (numRegPag == plNumReg && annoPag == piAnno) {
                r.rigLiv = u.CLungo(g.LeggiCampo(QStringLiteral("RigLivPag")));
                r.impPagato = r.importoScad;
                r.stato = QStringLiteral("C");
            } else if (numRegPag != 0) {
                r.impPagato = r.importoScad;
                r.stato = QStringLiteral("*");
            } else {
                r.stato = QStringLiteral("A");
            }
            scriviRiga(ctx, tabApp, piAnno, plNumReg, r);
        }
        t.conferma();
        return true;
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
        return false;
    }
}

// Takes back what one line of the entry had assigned, for example when its amount has to be spread
// afresh. The rows stay staged and their holds stay in place; only the line, the amount and the
// state are reset, and other lines keep theirs.
void AzzeraPagScadRiga(const Contesto &ctx, const QString &psFilePNPagScadApp, int16_t piAnno,
    int32_t plNumReg, int32_t plRigLiv)
{
    const QString tabApp = scadenze::TabellaStaging(psFilePNPagScadApp);
    Transazione t(ctx.Db(), ctx.gsConnessione);
    ctx.Db().Scrivi(ctx.gsConnessione,
        QStringLiteral("UPDATE ") + tabApp
            + QStringLiteral(" SET RigLiv = 0, ImpPagato = 0, Stato = 'A' WHERE ")
            + filtroVoce(piAnno, plNumReg) + QStringLiteral(" AND RigLiv = ") + intero(plRigLiv));
    t.conferma();
}

// Holds and staged rows go in one transaction. If the rows went alone, the due dates would remain
// reserved with nothing left to trace them by.
void RilasciaScadApp(const Contesto &ctx, int16_t piAnno, int32_t plNumReg, const QString &psFilePNScad,
    const QString &psFilePNPagScadApp)
{
    const QString tabScad = scadenze::TabellaScadenze(psFilePNScad);
    const QString tabApp = scadenze::TabellaStaging(psFilePNPagScadApp);
    Transazione t(ctx.Db(), ctx.gsConnessione);
    rilascia(ctx, tabScad, tabApp, piAnno, plNumReg);
    t.conferma();
}

// Keeps the due dates of the given account and releases the rest of the entry's staging, as is
// needed when the counterpart changes.
void RilasciaScadAppAltroConto(const Contesto &ctx, int16_t piAnno, int32_t plNumReg,
    const QString &psFilePNScad, const QString &psFilePNPagScadApp, const QString &psGruppo,
    const QString &psMastro, const QString &psConto)
{
    const QString tabScad = scadenze::TabellaScadenze(psFilePNScad);
    const QString tabApp = scadenze::TabellaStaging(psFilePNPagScadApp);
    // One pattern yields the three qualified names, ending in GruppoScad, MastroScad and
    // ContoScad. The table name is needed because rilascia places the condition inside a subquery
    // as well.
    const QString colonna = tabScad + QStringLiteral(".%1Scad");
    Transazione t(ctx.Db(), ctx.gsConnessione);
    // The condition picks the rows to let go, hence 0 for a full match and 1 otherwise. A NOT
    // around the comparisons would be unknown for NULL columns and leave those rows staged,
    // whereas CASE sends anything not true to ELSE.
    rilascia(ctx, tabScad, tabApp, piAnno, plNumReg,
        // A due date of no account at all (Nulls) is no more the account's than another's.
        QStringLiteral("CASE WHEN ") + TestoUgualeOVuoto(colonna.arg(QStringLiteral("Gruppo")), psGruppo)
            + QStringLiteral(" AND ") + TestoUgualeOVuoto(colonna.arg(QStringLiteral("Mastro")), psMastro)
            + QStringLiteral(" AND ") + TestoUgualeOVuoto(colonna.arg(QStringLiteral("Conto")), psConto)
            + QStringLiteral(" THEN 0 ELSE 1 END = 1"));
    t.conferma();
}

// This form and the one below supply the program-wide context. Failures still differ: here an
// ErroreVb becomes a message and -1, while RilasciaScadApp lets it reach the caller.
int16_t ContaScadDoc(const QString &psFilePNPagScadApp, int16_t piAnno, int32_t plNumReg,
    const QString &psPrefisso, const QString &psNumDoc, const QDate &ptDataDoc)
{
    return ContaScadDoc(gContesto(), MessaggiProgramma(), psFilePNPagScadApp, piAnno, plNumReg, psPrefisso,
        psNumDoc, ptDataDoc);
}

void RilasciaScadApp(
    int16_t piAnno, int32_t plNumReg, const QString &psFilePNScad, const QString &psFilePNPagScadApp)
{
    RilasciaScadApp(gContesto(), piAnno, plNumReg, psFilePNScad, psFilePNPagScadApp);
}

} // namespace pn
