/*
 * Reads the headers, causals and lines of accounting entries and works out from them what the
 * due-date writer is to be given. Headers come joined with their causal and are decoded by
 * position, so the column lists and the decoding functions have to change together. The lines of
 * one entry are fed one by one, in order, to AggiungiRigaContab, whose running sums
 * PreparaScadenze then turns into an ArgScriviScadenze through CalcolaImportiScadenze. For an
 * import causal LeggiCausaleConcatenata has to fill its two flags before that last step. The code
 * here issues just SELECT statements, and an optional LettureScadenze lets several entries share
 * the readings of payment conditions and accounts.
 */
#include "store/ContabScadenze.h"

#include "platform/util/UgualeTesto.h"

#include "contesto/Contesto.h"
#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/ValoriLetti.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "scadenze/CalcScadenze.h"
#include "store/LeggiMoneta.h"
#include "store/LettureContab.h"

#include <QSqlQuery>

namespace pn {

namespace {

// Where an unknown table name is reported from.
const QString FonteTabelle = QStringLiteral("ContabMovPn");

// Null becomes an empty text, so later tests such as isEmpty need no separate case for Null.
QString testo(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// A column equal to a value of the header. The lines store an empty text as Null, and an empty
// number or date as Null or as its empty value, so an empty value also finds those.
QString ugualeONullo(const QString &colonna, const QString &letterale, bool vuoto)
{
    // With an empty PreDoc this gives "(L.PreDoc IS NULL OR L.PreDoc = '')", where a plain
    // equality would miss the Null rows; the brackets keep the OR from spilling into the
    // conditions joined to it with AND.
    if (vuoto)
        return QStringLiteral("(%1 IS NULL OR %1 = %2)").arg(colonna, letterale);
    return colonna + QStringLiteral(" = ") + letterale;
}

// The two sums of an amount query (entry currency first); an empty sum is 0.
Somma sommaDa(DbConn &conn, const QString &chiave, const QString &sql)
{
    QSqlQuery q = conn.Interroga(chiave, sql);
    Somma s;
    // The query has to select the entry currency first and the company currency second, since the
    // two sums are told apart by position alone.
    if (q.next()) {
        s.moneta = ggUtil().CValuta(q.value(0));
        s.gestione = ggUtil().CValuta(q.value(1));
    }
    return s;
}

// The causal's columns, read from Causali C.
const QString ColonneCausale = ColonneCausaleContab(QStringLiteral("C"));
// Has to equal the number of names in ColonneCausaleContab and of the positions, 0 to 8, read by
// CausaleContabDa. With a name added there but not counted here, the new value would never reach
// the decoding.
constexpr int CampiCausale = 9;

// The values of `quanti` fields of a reading, from `da` on.
QVariantList valoriDa(const Lettura &q, int da, int quanti)
{
    QVariantList v;
    v.reserve(quanti);
    for (int i = 0; i < quanti; ++i)
        v << q.value(da + i);
    return v;
}

} // namespace

// A causal that is not found gives a default CausaleContab rather than an error. The two flags
// about the concatenated causal are not read here: LeggiCausaleConcatenata sets them.
CausaleContab LeggiCausaleContab(const Contesto &ctx, const QString &causale)
{
    Lettura q = ctx.Db().Leggi(ctx.gsConnessione,
        QStringLiteral("SELECT ") + ColonneCausale + QStringLiteral(" FROM Causali C WHERE C.Causale = ")
            + ctx.Db().dialetto(ctx.gsConnessione).Segnaposto(TipoCampo::Testo, true),
        { causale });
    if (!q.next())
        return {};
    return LeggiCausaleContab(q, 0);
}

// Fills the two flags that CalcolaImportiScadenze consults for a causal with importNoCee "S". Both
// are cleared first, so a causal used again does not keep old values, and for other causals no
// lookup is made.
void LeggiCausaleConcatenata(const Contesto &ctx, SinkMessaggi &msg, CausaleContab &causale)
{
    causale.concVendita = false;
    causale.concSenzaCPartita = false;
    if (!UgualeTesto(causale.importNoCee, "S"))
        return;
    bool nonVendita = false, coPartVuota = false, esiste = false;
    LeggiTipoCausale(ctx, msg, causale.causConcatenata, nonVendita, coPartVuota, &esiste);
    // A concatenated causal that does not exist leaves nonVendita false, so without the test on
    // esiste it would pass for a sale.
    causale.concVendita = esiste && !nonVendita;
    causale.concSenzaCPartita = coPartVuota;
}

// The order is a contract with TestataContabDa, which reads by position: these 17 names take
// positions 0 to 16 and the causal's columns start at 17. A name inserted in the middle shifts all
// that follow it.
const QStringList &CampiTestataContab()
{
    static const QStringList campi { QStringLiteral("Anno"), QStringLiteral("NumReg"),
        QStringLiteral("DataReg"), QStringLiteral("Causale"), QStringLiteral("Pagamento"),
        QStringLiteral("PreDoc"), QStringLiteral("NumDoc"), QStringLiteral("DataDoc"),
        QStringLiteral("PreProt"), QStringLiteral("NumProt"), QStringLiteral("DataProt"),
        QStringLiteral("Moneta"), QStringLiteral("CIG"), QStringLiteral("CUP"), QStringLiteral("Cambio"),
        QStringLiteral("AnnoFat"), QStringLiteral("NumRifFat") };
    return campi;
}

// The query that uses this list has to name the header table H and the causals' table C. The
// trailing comma left by the loop is what joins the header's columns to the causal's.
QString ColonneTestataContab()
{
    QString c;
    for (const QString &campo : CampiTestataContab())
        c += QStringLiteral("H.") + campo + QStringLiteral(", ");
    return c + ColonneCausale;
}

// `da` is the position of Anno in the reading, so a query may put columns of its own before the
// header's.
TestataContab LeggiTestataContab(const Lettura &q, int da)
{
    return TestataContabDa(valoriDa(q, da, static_cast<int>(CampiTestataContab().size()) + CampiCausale));
}

// Decodes a header and its causal from a plain list of values, laid out as ColonneTestataContab
// lists them, so it also serves values that do not come straight from a query. A position beyond
// the end of the list yields an invalid QVariant, which is read like a Null.
TestataContab TestataContabDa(const QVariantList &v)
{
    const Utilita &u = ggUtil();
    TestataContab t;
    t.anno = u.CIntero(v.value(0));
    t.numReg = u.CLungo(v.value(1));
    t.dataReg = u.CData(v.value(2), true);
    t.causale = testo(v.value(3));
    t.pagamento = testo(v.value(4));
    t.preDoc = testo(v.value(5));
    t.numDoc = testo(v.value(6));
    t.dataDoc = u.CData(v.value(7), true);
    t.preProt = testo(v.value(8));
    // A Null protocol number leaves numProtTesto empty, while a stored 0 gives "0". The due dates
    // receive the text, so the difference is kept for them, whereas numProt alone could not show
    // it.
    if (!v.value(9).isNull()) {
        t.numProt = u.CLungo(v.value(9));
        t.numProtTesto = QString::number(t.numProt);
    }
    t.dataProt = u.CData(v.value(10), true);
    t.moneta = testo(v.value(11));
    t.cig = testo(v.value(12));
    t.cup = testo(v.value(13));
    // Read exactly, a rate may come back as its decimal text.
    t.cambio = v.value(14).isNull() ? 0 : v.value(14).toDouble();
    t.annoFat = u.CIntero(v.value(15));
    t.numRifFat = u.CLungo(v.value(16));
    t.causaleContab = CausaleContabDa(v.mid(CampiTestataContab().size(), CampiCausale));
    return t;
}

// The alias is put before each name because the header's table has a Causale column too and both
// tables stand in the same query.
QString ColonneCausaleContab(const QString &alias)
{
    QStringList c;
    for (const char *nome : { "TipoCausale", "TipoReg", "InValuta", "RegInsoluto", "CausRit", "IntraCee",
             "RevCharge", "ImportNoCee", "CausConcatenata" })
        c << alias + u'.' + QLatin1String(nome);
    return c.join(QStringLiteral(", "));
}

// Every field empty when the causals' table found no row.
CausaleContab LeggiCausaleContab(const Lettura &q, int da)
{
    return CausaleContabDa(valoriDa(q, da, CampiCausale));
}

CausaleContab CausaleContabDa(const QVariantList &v)
{
    CausaleContab c;
    c.tipoCausale = testo(v.value(0));
    c.tipoReg = testo(v.value(1));
    c.inValuta = testo(v.value(2));
    c.regInsoluto = testo(v.value(3));
    c.causRit = testo(v.value(4));
    c.intraCee = testo(v.value(5));
    c.revCharge = testo(v.value(6));
    c.importNoCee = testo(v.value(7));
    c.causConcatenata = testo(v.value(8));
    return c;
}

// Returns the headers of one year in order of number, each with its causal; the LEFT JOIN keeps a
// header whose causal is missing, with the causal's fields empty. A bound of 0 or less is open: 5
// and 9 read 5 to 9, 5 and 0 read from 5 on, 0 and 0 read the whole year. A `limite` of 0 or less
// sets no limit. Each value is appended together with its placeholder, because they are matched by
// order.
std::vector<TestataContab> LeggiTestateContab(const Contesto &ctx, const QString &tabella, int16_t anno,
    int32_t numRegDa, int32_t numRegA, int32_t limite)
{
    DbConn &conn = ctx.Db();
    const QString &k = ctx.gsConnessione;
    const Dialetto &d = conn.dialetto(k);
    // The causal comes with the header: one query for both.
    QString sql = QStringLiteral("Select ") + ColonneTestataContab() + QStringLiteral(" from ")
        + TabellaNota(tabella, FonteTabelle).nome
        + QStringLiteral(" H LEFT JOIN Causali C ON C.Causale = H.Causale where H.Anno = ")
        + d.Segnaposto(TipoCampo::Intero16);
    // Bound: a commit posts one entry per call, and every call runs one of these few texts.
    QVariantList valori { static_cast<qlonglong>(anno) };
    // One entry (every posting of a commit) by its key: on the server a range would be planned
    // afresh at every call, while the key keeps one plan.
    if (numRegDa > 0 && numRegDa == numRegA) {
        sql += QStringLiteral(" And H.NumReg = ") + d.Segnaposto(TipoCampo::Intero32);
        valori << static_cast<qlonglong>(numRegDa);
    } else {
        if (numRegDa > 0) {
            sql += QStringLiteral(" And H.NumReg >= ") + d.Segnaposto(TipoCampo::Intero32);
            valori << static_cast<qlonglong>(numRegDa);
        }
        if (numRegA > 0) {
            sql += QStringLiteral(" And H.NumReg <= ") + d.Segnaposto(TipoCampo::Intero32);
            valori << static_cast<qlonglong>(numRegA);
        }
    }
    sql += QStringLiteral(" Order by H.Anno, H.Numreg");
    if (limite > 0)
        sql += QStringLiteral(" LIMIT ") + QString::number(limite);
    // Read whole before any entry is posted: the statement is not left open across the writes.
    Lettura q = conn.Leggi(k, sql, valori);
    std::vector<TestataContab> testate;
    while (q.next())
        testate.push_back(LeggiTestataContab(q, 0));
    return testate;
}

// LeggiRigaContab reads these 13 columns at positions 0 to 12 and one more, the reverse-charge
// mark, at position 13: a query built on this list has to select that mark right after them.
QStringList ColonneRigaContab()
{
    return { QStringLiteral("NumReg"), QStringLiteral("RigReg"), QStringLiteral("TipoPartita"),
        QStringLiteral("GruppoPartita"), QStringLiteral("MastroPartita"), QStringLiteral("ContoPartita"),
        QStringLiteral("DareAvere"), QStringLiteral("Importo"), QStringLiteral("ImportoMon"),
        QStringLiteral("Imposta"), QStringLiteral("ImpostaMon"), QStringLiteral("Iva"),
        QStringLiteral("Forzatura") };
}

RigaContab LeggiRigaContab(const Lettura &q)
{
    RigaContab r;
    r.rigReg = LungoLetto(q.value(1));
    r.tipoPartita = TestoLetto(q.value(2));
    r.gruppo = TestoLetto(q.value(3));
    r.mastro = TestoLetto(q.value(4));
    r.conto = TestoLetto(q.value(5));
    r.dareAvere = TestoLetto(q.value(6));
    r.importo = ImportoLetto(q.value(7));
    r.importoMon = ImportoLetto(q.value(8));
    r.imposta = ImportoLetto(q.value(9));
    r.impostaMon = ImportoLetto(q.value(10));
    // Trimmed so that a code made of blanks counts as no VAT code when AggiungiRigaContab looks
    // for goods lines.
    r.iva = TestoLetto(q.value(11)).trimmed();
    r.forzatura = TestoLetto(q.value(12));
    r.revCharge = TestoLetto(q.value(13));
    return r;
}

// True for the causal types A, AS, V and VS, and for any other type when regInsoluto is "S".
bool ApreScadenze(const CausaleContab &causale)
{
    const QString &t = causale.tipoCausale;
    return UgualeTesto(t, "A") || UgualeTesto(t, "AS") || UgualeTesto(t, "V") || UgualeTesto(t, "VS")
        || UgualeTesto(causale.regInsoluto, "S");
}

// Needs just the header and its causal, so it can be asked before any line is read.
// PreparaScadenze asks it again itself and returns nothing when it is false.
bool FaScadenze(bool creaScad, const TestataContab &testata, const CausaleContab &causale)
{
    return creaScad && !ggUtil().Vuoto(testata.pagamento) && ApreScadenze(causale);
}

void AggiungiRigaContab(const Contesto &ctx, SinkMessaggi &msg, SommeMovimento &somme, const RigaContab &riga,
    const CausaleContab &causale, bool merciPossibili)
{
    // Taken from the first line passed in, whatever its account, and later handed to the due dates
    // as their type.
    if (somme.primaRiga) {
        somme.tipoPartitaPrima = riga.tipoPartita;
        somme.primaRiga = false;
    }
    somme.iva.gestione += riga.imposta;
    somme.iva.moneta += riga.impostaMon;
    // Reverse-charge VAT goes into both sums: ivaReverseCharge is a part of iva, not an addition
    // to it.
    if (UgualeTesto(riga.revCharge, "S")) {
        somme.ivaReverseCharge.gestione += riga.imposta;
        somme.ivaReverseCharge.moneta += riga.impostaMon;
    }

    const bool contoCliFor = riga.rigReg == 1
        || (UgualeTesto(riga.gruppo, somme.gruppoCliFor) && UgualeTesto(riga.mastro, somme.mastroCliFor)
            && UgualeTesto(riga.conto, somme.contoCliFor));
    const bool tipoCliFor = (UgualeTesto(causale.tipoReg, "A") && UgualeTesto(riga.tipoPartita, "2"))
        || (UgualeTesto(riga.tipoPartita, "3")
            && (UgualeTesto(causale.tipoReg, "V") || UgualeTesto(causale.regInsoluto, "S")));
    if (contoCliFor && tipoCliFor) {
        somme.gruppoCliFor = riga.gruppo;
        somme.mastroCliFor = riga.mastro;
        somme.contoCliFor = riga.conto;
        // Debit counts as positive and credit as negative, so a supplier's invoice gives a
        // negative sum, from which CalcolaImportiScadenze takes the sign of the due dates.
        const bool dare = UgualeTesto(riga.dareAvere, "D");
        somme.cliFor.gestione += dare ? riga.importo : -riga.importo;
        somme.cliFor.moneta += dare ? riga.importoMon : -riga.importoMon;
        return;
    }
    // The account lookup stands last so that it runs just for lines that carry a VAT code and are
    // not marked "I"; `merciPossibili` lets a caller that does not need the goods sum skip it for
    // the whole entry.
    if (merciPossibili && !riga.iva.isEmpty() && !UgualeTesto(riga.forzatura, "I")
        && LeggiBeneServizio(ctx, msg, riga.gruppo, riga.mastro, riga.conto)) {
        // The opposite sign rule to the customer's or supplier's lines: goods stand on the other
        // side of the entry, so with credit positive the goods sum gets the same sign as cliFor.
        const bool avere = UgualeTesto(riga.dareAvere, "A");
        somme.merci.gestione += avere ? riga.importo : -riga.importo;
        somme.merci.moneta += avere ? riga.importoMon : -riga.importoMon;
    }
}

// Turns the sums into the total, tax and sign of the due dates. PreparaScadenze passes, in order,
// the customer or supplier sum, the VAT, its reverse-charge part and the goods, all in the
// currency of the due dates, then the customer or supplier sum in company currency.
ImportiScadenze CalcolaImportiScadenze(
    Valuta c, Valuta v, Valuta r, Valuta g, Valuta cliForGestione, const CausaleContab &causale)
{
    // Tells whether total and VAT have different signs, zero counting as positive. Reducing the
    // size of the total then means adding: a supplier sum of -122 with VAT 22 becomes -122 + 22 =
    // -100, where subtracting would give -144.
    const bool opposti = (c.segno() < 0 && v.segno() >= 0) || (c.segno() >= 0 && v.segno() < 0);
    const bool importazione = UgualeTesto(causale.importNoCee, "S");
    // An import whose concatenated causal is neither a sale nor without counterpart is treated
    // like reverse charge: the VAT leaves the total.
    const bool importazioneSenzaConcatenata
        = importazione && !causale.concVendita && !causale.concSenzaCPartita;
    if (!UgualeTesto(causale.intraCee, "S") && !UgualeTesto(causale.revCharge, "S")
        && !importazioneSenzaConcatenata) {
        // With "M" just the reverse-charge part leaves the total: -122 with VAT 22, of which 10
        // reverse charge, gives -112. The tax passed on stays the whole 22.
        if (UgualeTesto(causale.revCharge, "M")) {
            c = opposti ? c + r : c - r;
        } else if (importazione) {
            // For these imports the total is rebuilt from the goods: with a concatenated sale the
            // VAT is added to them in size (goods -100, VAT 22 and opposite signs give -122),
            // otherwise the goods stand alone and the tax is cleared.
            if (causale.concVendita) {
                c = opposti ? g - v : g + v;
            } else {
                c = g;
                v = Valuta();
            }
        }
    } else {
        // The VAT is owed by the buyer, not paid to the supplier.
        c = opposti ? c + v : c - v;
        v = Valuta();
    }
    ImportiScadenze i;
    i.imposta = v;
    // The sign comes from the company-currency sum as it was before the corrections above, so it
    // does not depend on the currency of the due dates. A sum of -122 gives a total of 122 with
    // "-"; zero gives "+".
    if (cliForGestione.segno() >= 0) {
        i.totale = c;
        i.segno = QStringLiteral("+");
    } else {
        i.totale = -c;
        i.segno = QStringLiteral("-");
    }
    return i;
}

namespace {

struct DatiPagamento
{
    QString pagTipo;
    QString scadValuta;
    int16_t numScad = 0;
};

// The condition's payment type, currency rule and number of instalments. Read with the rest of
// the condition into the run's readings when there are any and the condition reads cleanly; a
// condition that does not is left to the calculation, which logs what is wrong with it.
std::optional<DatiPagamento> datiPagamento(
    const Contesto &ctx, const QString &codice, LettureScadenze *letture)
{
    if (letture) {
        try {
            const std::optional<CondizionePagamento> c = CondizioneLetta(ctx, codice, letture);
            if (!c)
                return std::nullopt;
            return DatiPagamento { c->pagTipo, c->scadValuta, c->numScad };
        } catch (const ErroreVb &) {
            // What the failed reading may have left under this code is dropped, so the calculation
            // does not find it among the shared readings. Control then falls through to the direct
            // query, which needs just three columns.
            letture->condizioni.remove(codice.toUpper());
        }
    }
    const Utilita &u = ggUtil();
    DbConn &conn = ctx.Db();
    const QString &k = ctx.gsConnessione;
    Lettura pag = conn.Leggi(k,
        QStringLiteral("SELECT PagTipo, ScadValuta, NumScad FROM Pagamenti WHERE Pagamento = ")
            + conn.dialetto(k).Segnaposto(TipoCampo::Testo, true),
        { codice });
    if (!pag.next())
        return std::nullopt;
    return DatiPagamento { testo(pag.value(0)), testo(pag.value(1)), u.CIntero(pag.value(2)) };
}

struct DatiBanca
{
    QString banca, cCorrente, ragRB;
};

// Looks up the bank data of one account, through the shared readings when there are any and with a
// query of its own otherwise or when that reading fails. Nothing is returned for an account that
// does not exist.
std::optional<DatiBanca> datiBanca(const Contesto &ctx, const QString &gruppo, const QString &mastro,
    const QString &conto, LettureScadenze *letture)
{
    if (letture) {
        try {
            const std::optional<MesiEsclusi> m = MesiLetti(ctx, gruppo, mastro, conto, letture);
            if (!m)
                return std::nullopt;
            return DatiBanca { m->banca, m->cCorrente, m->ragRB };
        } catch (const ErroreVb &) {
            // The key has to be built as the readings build it. The separator keeps accounts apart
            // whose parts run together alike, such as "1", "23" and "12", "3".
            letture->mesi.remove(QStringList { gruppo, mastro, conto }.join(u'\x1f').toUpper());
        }
    }
    DbConn &conn = ctx.Db();
    const QString &k = ctx.gsConnessione;
    Lettura c = conn.Leggi(k,
        QStringLiteral("SELECT Banca, CCorrente, RagRB FROM PianoConti WHERE Gruppo = %1 AND Mastro = %1 "
                       "AND Conto = %1")
            .arg(conn.dialetto(k).Segnaposto(TipoCampo::Testo, true)),
        { gruppo, mastro, conto });
    if (!c.next())
        return std::nullopt;
    return DatiBanca { testo(c.value(0)), testo(c.value(1)), testo(c.value(2)) };
}

} // namespace

// Builds the due-date writer's arguments for one entry, without writing anything. `somme` has to
// hold all of the entry's lines already. Nothing is returned when the entry makes no due dates or
// its condition has a negative number of instalments; a condition that does not exist raises an
// error. `letture` may be null, and then each call queries the database.
std::optional<ArgScriviScadenze> PreparaScadenze(const Contesto &ctx, const TestataContab &tes,
    const CausaleContab &causale, const SommeMovimento &somme, const OrigineScadenze &origine,
    LettureScadenze *letture)
{
    if (!FaScadenze(origine.creaScad, tes, causale))
        return std::nullopt;
    const Utilita &u = ggUtil();
    DbConn &conn = ctx.Db();
    const QString &k = ctx.gsConnessione;
    const auto txt = [&](const QString &s) { return u.FormatSql(s, tiposql::Testo); };

    const std::optional<DatiPagamento> pag = datiPagamento(ctx, tes.pagamento, letture);
    // Without its condition the entry's receivable or payable would go unscheduled unnoticed.
    if (!pag)
        throw ErroreVb(errori::NessunRecordCorrente,
            QStringLiteral("Condizione di pagamento \"%1\" inesistente: scadenze non generate")
                .arg(tes.pagamento),
            QStringLiteral("ContabMovPn"));
    const QString pagTipo = pag->pagTipo;
    const QString scadValuta = pag->scadValuta;
    if (pag->numScad < 0)
        return std::nullopt;

    // Table names cannot be bound as values, so they go through TabellaNota before they enter the
    // text of the queries below.
    const QString T = TabellaNota(origine.tabellaTestate, FonteTabelle).nome;
    const QString L = TabellaNota(origine.tabellaRighePostate, FonteTabelle).nome;
    const QString anno = u.FormatSql(tes.anno, tiposql::Intero);
    const QString numReg = u.FormatSql(tes.numReg, tiposql::Lungo);

    // Credit lines of the other entries of the year that refer to the same invoice. Entries with
    // the withholding causal are left out because `ritenute` sums them below, and they would
    // otherwise be deducted twice.
    Somma anticipi;
    if (tes.numRifFat != 0)
        anticipi = sommaDa(conn, k,
            QStringLiteral(
                "SELECT SUM(%2.ImportoMon), SUM(%2.Importo) FROM %1 LEFT JOIN %2 ON %2.Anno = %1.Anno "
                "AND %2.NumReg = %1.NumReg WHERE %1.AnnoFat = %3 AND %1.NumRifFat = %4 AND %1.Anno = "
                "%5 AND %1.NumReg <> %6 AND %2.DareAvere = 'A' AND %1.Causale <> %7")
                .arg(T, L, u.FormatSql(tes.annoFat, tiposql::Intero),
                    u.FormatSql(tes.numRifFat, tiposql::Lungo), anno, numReg, txt(causale.causRit)));

    // Withholdings posted in other entries of the year for the same document, found by its
    // protocol and document references and by the account. They stand on the side that reduces the
    // debt: debit for a purchase register, credit for a sales one.
    Somma ritenute;
    if (!u.Vuoto(causale.causRit)
        && (UgualeTesto(causale.tipoReg, "A") || UgualeTesto(causale.tipoReg, "V"))) {
        const QString condizioni = QStringList {
            ugualeONullo(L + QStringLiteral(".PreProt"), txt(tes.preProt), tes.preProt.isEmpty()),
            ugualeONullo(L + QStringLiteral(".NumProt"), u.FormatSql(tes.numProt, tiposql::Lungo), tes.numProt == 0),
            ugualeONullo(L + QStringLiteral(".DataProt"), u.FormatSql(tes.dataProt, tiposql::Data),
                tes.dataProt == DataVuota),
            ugualeONullo(L + QStringLiteral(".PreDoc"), txt(tes.preDoc), tes.preDoc.isEmpty()),
            ugualeONullo(L + QStringLiteral(".NumDoc"), txt(tes.numDoc), tes.numDoc.isEmpty()),
            ugualeONullo(L + QStringLiteral(".DataDoc"), u.FormatSql(tes.dataDoc, tiposql::Data),
                tes.dataDoc == DataVuota),
            // another customer's or supplier's document may carry the same references
            L + QStringLiteral(".GruppoPartita = ") + txt(somme.gruppoCliFor),
            L + QStringLiteral(".MastroPartita = ") + txt(somme.mastroCliFor),
            L + QStringLiteral(".ContoPartita = ") + txt(somme.contoCliFor),
        }.join(QStringLiteral(" AND "));
        // The values go in through a single call to arg, which replaces all the markers in one
        // pass. Chained calls would also replace a "%5" that happened to stand inside a document
        // number.
        ritenute = sommaDa(conn, k,
            QStringLiteral(
                "SELECT SUM(%2.ImportoMon), SUM(%2.Importo) FROM %1 LEFT JOIN %2 ON %2.Anno = %1.Anno "
                "AND %2.NumReg = %1.NumReg WHERE %1.Causale = %3 AND %4 AND %1.Anno = %5 AND "
                "%1.NumReg <> %6 AND %2.DareAvere = %7")
                .arg(T, L, txt(causale.causRit), condizioni, anno, numReg,
                    txt(UgualeTesto(causale.tipoReg, "A") ? QStringLiteral("D") : QStringLiteral("A"))));
    }

    ArgScriviScadenze a;
    if (origine.scadDaPN) {
        if (const std::optional<DatiBanca> b
            = datiBanca(ctx, somme.gruppoCliFor, somme.mastroCliFor, somme.contoCliFor, letture)) {
            a.psBancaCF = b->banca;
            a.psCCorrente = b->cCorrente;
            a.psRagRB = b->ragRB;
        }
    }
    // Set after the account's data so that the caller's values win; a given but empty text
    // replaces the account's too.
    if (origine.banca)
        a.psBancaCF = *origine.banca;
    if (origine.ragRB)
        a.psRagRB = *origine.ragRB;

    // The due dates are in the entry's currency when the causal is in currency and the condition
    // does not say "N"; an empty rule therefore allows it. The same choice then picks the side of
    // every sum, so that amounts, decimals and exchange operator agree.
    const bool inMoneta = !UgualeTesto(scadValuta, "N") && UgualeTesto(causale.inValuta, "S");
    if (inMoneta) {
        int32_t numDec = 2;
        QString cee;
        LeggiMoneta(ctx, tes.moneta, nullptr, &numDec, a.psOperatore, cee);
        a.psMoneta = tes.moneta;
        a.piNumDec = static_cast<int16_t>(numDec);
    } else {
        a.psMoneta = ctx.gsMonetaDitta;
        a.piNumDec = ctx.monDitta.numDec;
        a.psOperatore = ctx.gsOperCambio;
    }

    const ImportiScadenze importi = CalcolaImportiScadenze(somme.cliFor.in(inMoneta), somme.iva.in(inMoneta),
        somme.ivaReverseCharge.in(inMoneta), somme.merci.in(inMoneta), somme.cliFor.gestione, causale);

    a.psTabella = QStringLiteral("Scadenze");
    a.piAnno = tes.anno;
    a.piAnnoReg = tes.anno;
    // Advances and withholdings reduce what is left to pay, while pdImportoFatt keeps the full
    // total: 122 with an advance of 50 and withholdings of 20 leaves 52.
    a.pdImporto = importi.totale - anticipi.in(inMoneta)-ritenute.in(inMoneta);
    a.pdImposta = importi.imposta;
    a.pdImportoFatt = importi.totale;
    a.psPagamento = tes.pagamento;
    a.psPagTipo = pagTipo;
    a.pvTipo = somme.tipoPartitaPrima;
    a.psGruppoScad = somme.gruppoCliFor;
    a.psMastroScad = somme.mastroCliFor;
    a.psContoScad = somme.contoCliFor;
    a.psSegno = importi.segno;
    a.psPreDoc = tes.preDoc;
    a.psNumDoc = tes.numDoc;
    a.pvDataDoc = tes.dataDoc;
    a.psPreProt = tes.preProt;
    a.psNumProt = tes.numProtTesto;
    a.pvDataProt = tes.dataProt;
    a.psCausale = tes.causale;
    a.psCIG = tes.cig;
    a.psCUP = tes.cup;
    a.pdCambio = tes.cambio;
    // The number is negated for archive "A", so its entry 15 is stored as -15 and does not
    // coincide with entry 15 of another archive. It is the number given by `origine`, which may
    // differ from the header's.
    a.plNumReg = UgualeTesto(origine.tipoArchivio, "A") ? -origine.numRegCont : origine.numRegCont;
    a.pbInsoluto = UgualeTesto(causale.regInsoluto, "S");
    a.piAnnoFat = tes.annoFat;
    a.plNumRifFat = tes.numRifFat;
    a.psScadValuta = scadValuta;
    // The entry's own currency, passed on even when the amounts above are in the company's.
    a.psMonetaMov = tes.moneta;
    return a;
}

} // namespace pn
