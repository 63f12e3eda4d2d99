/*
 * Loads the journal entries of a year, their lines and VAT rows, and the causals and VAT codes
 * into maps that a check can walk without querying again. Values pass through small converters on
 * the way in, so Null, case and padding are settled once and codes from different tables match as
 * keys. Headers must go in first; lines and VAT rows then attach to them by year and number.
 * `PeriodiLibri` works apart from the maps: it queries the VAT books on demand for an entry and
 * remembers the answer.
 */
#include "annodemo/LettureLibri.h"

#include "platform/db/DbConn.h"
#include "platform/util/Utilita.h"
#include "platform/util/Valuta.h"

#include <QSqlQuery>
#include <cmath>

namespace pn::test::libri {

Centesimi InCentesimi(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return 0;
    // The stored amount has four decimals: read it exactly, then round to the cent.
    const Valuta u = Valuta::daDouble(v.toDouble());
    const int64_t d = u.decimillesimi();
    // Integer division drops the remainder toward zero, so the half is added to the absolute value
    // and the sign put back: 12.3450 is 123450 and gives 1235 cents, -0.0050 is -50 and gives -1.
    // Adding 50 to -50 directly would give 0.
    return d >= 0 ? (d + 50) / 100 : -((-d + 50) / 100);
}

QString Euro(Centesimi c)
{
    // A cent is 100 ten-thousandths: 123456 cents go in as 12345600.
    return Valuta::daDecimillesimi(c * 100).testo(2, true);
}

QString Codice(const QVariant &v)
{
    // The null string returned for Null equals an empty one in Qt, so Null and blank codes compare
    // alike and share a map key.
    return v.isNull() ? QString() : v.toString().trimmed().toUpper();
}

QString Prefisso(const QVariant &v)
{
    const QString p = Codice(v);
    return p == QLatin1String(".") ? QString() : p;
}

QString NomeRegistrazione(int anno, int numReg)
{
    return QStringLiteral("%1/%2").arg(anno).arg(numReg);
}

QString NomeConto(const QString &tipo, const QString &gruppo, const QString &mastro, const QString &conto)
{
    // The four values are replaced in one pass, so a "%1" inside a code would not be taken for a
    // placeholder.
    return QStringLiteral("%1 %2.%3.%4").arg(tipo, gruppo, mastro, conto);
}

QDate Data(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    const QDate d = v.toDate();
    return d == DataVuota ? QDate() : d;
}

bool TestataLibro::aggiornataIva() const
{
    return statoIva == QLatin1String("A") || statoIva == QLatin1String("S") || statoIva == QLatin1String("E");
}

const RigaLibro *TestataLibro::riga(int rigReg) const
{
    // The pointer returned refers into `righe` and lasts only until that vector changes.
    for (const RigaLibro &r : righe)
        if (r.rigReg == rigReg)
            return &r;
    return nullptr;
}

const CausaleLibro &Libri::causale(const QString &codice) const
{
    // An unknown code gets this shared blank causal, on which tests such as `== "S"` all fail.
    // Being static, it outlives the call, so callers need no null check.
    static const CausaleLibro nessuna;
    const auto it = causali.find(codice);
    return it == causali.end() ? nessuna : it->second;
}

const TestataLibro *Libri::testata(int anno, int numReg) const
{
    // Unlike `causale`, a missing entry gives a null pointer, which the caller must test.
    const auto it = testate.find({ anno, numReg });
    return it == testate.end() ? nullptr : &it->second;
}

namespace {

int Intero(const QVariant &v)
{
    // Null and text that is not a number both give 0, which `annoDiIva` and `meseDiIva` take as
    // "not set".
    return v.isNull() ? 0 : v.toInt();
}

void LeggiTestate(DbConn &conn, const QString &k, int anno, Libri &l)
{
    QSqlQuery q = conn.Interroga(k,
        QStringLiteral("SELECT Anno, NumReg, DataReg, Causale, PreProt, NumProt, DataProt, PreDoc, NumDoc, "
                       "DataDoc, StatoIva, IvaPerCassa, Moneta, Pagamento, AnnoIva, PeriodoIva FROM MovPnTes "
                       "WHERE Anno = %1")
            .arg(anno));
    while (q.next()) {
        TestataLibro t;
        // `i` walks the columns in SELECT order: a column added or moved there must be added or
        // moved here too, or the later fields shift.
        int i = 0;
        t.anno = Intero(q.value(i++));
        t.numReg = Intero(q.value(i++));
        t.dataReg = Data(q.value(i++));
        t.causale = Codice(q.value(i++));
        t.preProt = Prefisso(q.value(i++));
        t.numProt = Intero(q.value(i++));
        t.dataProt = Data(q.value(i++));
        t.preDoc = Prefisso(q.value(i++));
        t.numDoc = Codice(q.value(i++));
        t.dataDoc = Data(q.value(i++));
        t.statoIva = Codice(q.value(i++));
        t.ivaPerCassa = Codice(q.value(i++));
        t.moneta = Codice(q.value(i++));
        t.pagamento = Codice(q.value(i++));
        t.annoIva = Intero(q.value(i++));
        t.periodoIva = Intero(q.value(i++));
        // This replaces the whole entry, so lines or VAT rows already attached to it would be
        // lost.
        l.testate[{ t.anno, t.numReg }] = t;
    }
}

// The entry of a row whose first two columns are its year and number.
TestataLibro &TestataDella(Libri &l, const QSqlQuery &q)
{
    const int a = Intero(q.value(0));
    const int n = Intero(q.value(1));
    // A row whose header was not read creates an entry here, with only year and number set: its
    // causal is blank and its dates are invalid.
    TestataLibro &t = l.testate[{ a, n }];
    t.anno = a;
    t.numReg = n;
    return t;
}

void LeggiRighe(DbConn &conn, const QString &k, int anno, Libri &l)
{
    // The ORDER BY gives `righe` its line order; the due date check relies on it when it takes the
    // first line as the customer or supplier.
    QSqlQuery q = conn.Interroga(k,
        QStringLiteral(
            "SELECT Anno, NumReg, RigReg, TipoPartita, GruppoPartita, MastroPartita, ContoPartita, "
            "DareAvere, Importo, ImportoMon, Imposta, ImpostaMon, Iva, PreProt, NumProt, PreDoc, NumDoc "
            "FROM MovPnDett WHERE Anno = %1 ORDER BY Anno, NumReg, RigReg")
            .arg(anno));
    while (q.next()) {
        TestataLibro &t = TestataDella(l, q);
        RigaLibro r;
        // Columns 0 and 1 were already used by `TestataDella`.
        int i = 2;
        r.rigReg = Intero(q.value(i++));
        r.tipo = Codice(q.value(i++));
        r.gruppo = Codice(q.value(i++));
        r.mastro = Codice(q.value(i++));
        r.conto = Codice(q.value(i++));
        // Anything but "D", Null included, counts as credit.
        r.dare = Codice(q.value(i++)) == QLatin1String("D");
        r.importo = InCentesimi(q.value(i++));
        r.importoMon = InCentesimi(q.value(i++));
        r.imposta = InCentesimi(q.value(i++));
        r.impostaMon = InCentesimi(q.value(i++));
        r.iva = Codice(q.value(i++));
        r.preProt = Prefisso(q.value(i++));
        r.numProt = Intero(q.value(i++));
        r.preDoc = Prefisso(q.value(i++));
        r.numDoc = Codice(q.value(i++));
        t.righe.push_back(r);
    }
}

void LeggiRigheIva(DbConn &conn, const QString &k, int anno, Libri &l)
{
    QSqlQuery q = conn.Interroga(k,
        QStringLiteral(
            "SELECT Anno, NumReg, RigaIva, Iva, TipoPartita, GruppoPartita, MastroPartita, "
            "ContoPartita, Imponibile, Imposta, ImponibileND, ImpostaND FROM MovPnIva WHERE Anno = "
            "%1 ORDER BY Anno, NumReg, RigaIva")
            .arg(anno));
    while (q.next()) {
        TestataLibro &t = TestataDella(l, q);
        RigaIvaLibro r;
        int i = 2;
        r.rigaIva = Intero(q.value(i++));
        r.iva = Codice(q.value(i++));
        r.tipo = Codice(q.value(i++));
        r.gruppo = Codice(q.value(i++));
        r.mastro = Codice(q.value(i++));
        r.conto = Codice(q.value(i++));
        r.imponibile = InCentesimi(q.value(i++));
        r.imposta = InCentesimi(q.value(i++));
        r.imponibileND = InCentesimi(q.value(i++));
        r.impostaND = InCentesimi(q.value(i++));
        t.righeIva.push_back(r);
    }
}

void LeggiCausali(DbConn &conn, const QString &k, Libri &l)
{
    QSqlQuery q = conn.Interroga(k,
        QStringLiteral("SELECT Causale, TipoCausale, TipoReg, SegnoPrinc, IntraCee, RevCharge, ImportNoCee, "
                       "ImportAutRsm, CausConcatenata, FattDett, SplitPay, Trasportatori, CausRit, "
                       "RegInsoluto, ObbCondPag FROM Causali"));
    while (q.next()) {
        CausaleLibro c;
        // Column 0 is the key, read at the end of the loop. Codes that differ only in case or
        // padding fall on one key, and the last row read wins.
        int i = 1;
        c.tipoCausale = Codice(q.value(i++));
        c.tipoReg = Codice(q.value(i++));
        c.segnoPrinc = Codice(q.value(i++));
        c.intraCee = Codice(q.value(i++));
        c.revCharge = Codice(q.value(i++));
        c.importNoCee = Codice(q.value(i++));
        c.importAutRsm = Codice(q.value(i++));
        c.causConcatenata = Codice(q.value(i++));
        c.fattDett = Codice(q.value(i++));
        c.splitPay = Codice(q.value(i++));
        c.trasportatori = Codice(q.value(i++));
        c.causRit = Codice(q.value(i++));
        c.regInsoluto = Codice(q.value(i++));
        c.obbCondPag = Codice(q.value(i++));
        l.causali[Codice(q.value(0))] = c;
    }
    QSqlQuery iva = conn.Interroga(k, QStringLiteral("SELECT Iva, RevCharge FROM TabIva"));
    while (iva.next())
        l.codiciIva[Codice(iva.value(0))] = IvaLibro { Codice(iva.value(1)) };
}

} // namespace

Libri LeggiLibri(DbConn &conn, const QString &chiave, int anno)
{
    Libri l;
    LeggiTestate(conn, chiave, anno, l);
    LeggiRighe(conn, chiave, anno, l);
    LeggiRigheIva(conn, chiave, anno, l);
    LeggiCausali(conn, chiave, l);
    return l;
}

Libri LeggiLibriIva(DbConn &conn, const QString &chiave, int anno)
{
    Libri l = LeggiLibri(conn, chiave, anno);
    Libri dopo = LeggiLibri(conn, chiave, anno + 1);
    // Keys carry the year, so the two sets cannot clash. Nothing is filtered by VAT year: for
    // 2026, an entry registered in 2027 is included whether its VAT year is 2026 or 2027, and the
    // caller must tell them apart with `annoDiIva`.
    l.testate.merge(dopo.testate);
    return l;
}

const PeriodiLibri::Libro &PeriodiLibri::libro(const TestataLibro &t, const QString &tipoReg)
{
    // The registration year picks the book and the VAT year picks how its activity settles, so
    // both belong in the key.
    const auto chiave = std::make_tuple(t.anno, tipoReg, t.preProt, t.annoDiIva());
    const auto it = letti_.find(chiave);
    if (it != letti_.end())
        return it->second;
    Libro l;
    // The nearest year that has the prefix wins: an entry of 2025 tries 2025, 2026, then 2027.
    for (int scarto = 0; scarto <= 2; ++scarto) {
        QSqlQuery q = conn_.Interroga(chiave_,
            QStringLiteral("SELECT Attivita, Pref FROM LibriIva WHERE Anno = %1 AND TipoReg = %2")
                .arg(t.anno + scarto)
                .arg(LitSql(tipoReg, tiposql::Testo)));
        bool trovato = false;
        // Prefixes are compared here and not in the SQL, so that "." and blank match through
        // `Prefisso`.
        while (q.next() && !trovato)
            if (Prefisso(q.value(1)) == t.preProt) {
                l.attivita = Codice(q.value(0));
                trovato = true;
            }
        if (trovato)
            break;
    }
    // With no activity there is nothing to look up, and `mensile` stays false: the entry counts as
    // quarterly.
    if (!l.attivita.isEmpty()) {
        QSqlQuery q = conn_.Interroga(chiave_,
            QStringLiteral("SELECT DitAttivita, TipoLiq FROM IvaRiep WHERE Anno = %1").arg(t.annoDiIva()));
        while (q.next())
            if (Codice(q.value(0)) == l.attivita)
                l.mensile = Codice(q.value(1)) == QLatin1String("M");
    }
    // A book not found is stored too, so it is not searched for again. The reference stays valid
    // as the map grows, but later changes to the tables are not seen.
    return letti_[chiave] = l;
}

int PeriodiLibri::periodo(const TestataLibro &t, const QString &tipoReg)
{
    // Monthly books give the month itself, the others its quarter: month 3 gives 1, month 4 gives
    // 2, month 12 gives 4.
    const int mese = t.meseDiIva();
    // An activity without a VAT summary for the year settles quarterly, as the VAT runs read it.
    return libro(t, tipoReg).mensile ? mese : (mese - 1) / 3 + 1;
}

QString PeriodiLibri::attivita(const TestataLibro &t, const QString &tipoReg)
{
    // Shares the remembered lookup with `periodo`, so either may be called first.
    return libro(t, tipoReg).attivita;
}

} // namespace pn::test::libri
