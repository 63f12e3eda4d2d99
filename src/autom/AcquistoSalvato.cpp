#include "autom/AcquistoSalvato.h"

#include "iva/ModoRigheIva.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "contesto/ParametriHost.h"
#include "platform/db/DbConn.h"
#include "platform/db/Dialetto.h"
#include "platform/db/TestiSql.h"
#include "platform/util/Utilita.h"
#include "store/Archivi.h"
#include "store/ComLock.h"

#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <vector>

namespace pn {

namespace {

QString ChiaveReg(const QString &alias, int16_t anno, int32_t numReg)
{
    const Utilita &u = ggUtil();
    return alias + QStringLiteral(".Anno = ") + u.FormatSql(anno, tiposql::Intero) + QStringLiteral(" AND ")
        + alias + QStringLiteral(".NumReg = ") + u.FormatSql(numReg, tiposql::Lungo);
}

Valuta Importo(const QVariant &v)
{
    return v.isNull() ? Valuta() : Valuta::daDouble(v.toDouble());
}

QDate Data(const QVariant &v)
{
    return v.isNull() ? QDate() : ggUtil().CData(v, true);
}

// The per-code summary from the posted VAT rows of the entry, in the order of their first row;
// each code's tax is the one its rows carry. A credit note's rows are stored negated: the summary
// holds its amounts as the invoice editor does, positive, and the companions give them their side.
// Rows written per code leave out the non-deductible amounts of a code whose `EsclBollato` asks
// it: the summary has them again, worked out on the code's taxable and tax as the editor did.
void LeggiRiepilogo(Contesto &ctx, const DescrittoreArchivio &a, AcquistoCollegate &acq)
{
    const bool notaCredito = NotaDiCreditoIva(acq.mov.osTipoCausale, acq.segnoPrinc);
    const bool perCodice
        = ModoDelleRigheIva({ acq.tipoContabilita, acq.mov.osTipoCausale, acq.regimeMargine, acq.noAccorri })
        == ModoRigheIva::PerCodice;
    const auto importo = [notaCredito](const QVariant &v) { return notaCredito ? -Importo(v) : Importo(v); };
    QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
        QStringLiteral(
            "SELECT R.Iva, SUM(R.ImponibileMon), SUM(R.Imponibile), SUM(R.ImpostaMon), SUM(R.Imposta), "
            "SUM(R.ImpostaNDMon), SUM(R.ImpostaND), SUM(R.ImponibileNDMon), SUM(R.ImponibileND), "
            "SUM(R.ImpVentilazione), MIN(R.RigaIva) FROM ")
            + a.iva + QStringLiteral(" R WHERE ") + ChiaveReg(QStringLiteral("R"), acq.anno, acq.numReg)
            + QStringLiteral(" GROUP BY R.Iva ORDER BY MIN(R.RigaIva)"));
    std::vector<scIvaApp> codici;
    while (q.next()) {
        scIvaApp r;
        r.osIva = q.value(0).toString();
        r.ouImponibileMon = importo(q.value(1));
        r.ouImponibile = r.ouImponibileRighe = importo(q.value(2));
        r.ouImpostaMon = r.ouImpostaTotRigheMon = importo(q.value(3));
        r.ouImposta = r.ouImpostaTotRighe = importo(q.value(4));
        r.ouImpostaNDMon = r.ouImpostaNDTotRigheMon = importo(q.value(5));
        r.ouImpostaND = r.ouImpostaNDTotRighe = importo(q.value(6));
        r.ouImponibileNDMon = importo(q.value(7));
        r.ouImponibileND = importo(q.value(8));
        r.ouImpVentilazione = importo(q.value(9));
        codici.push_back(r);
    }
    for (scIvaApp &r : codici) {
        QSqlQuery c = ctx.Db().Interroga(ctx.gsConnessione,
            QStringLiteral(
                "SELECT Aliquota, TipoIva, PercNonDetr, EsclBollato, RevCharge FROM TabIva WHERE Iva = ")
                + SqlTesto(r.osIva));
        if (c.next()) {
            r.odAliquota = c.value(0).toDouble();
            r.osTipoIva = c.value(1).toString();
            r.odPercNonDetr = c.value(2).toDouble();
            r.osSbiancaIndetrIva = c.value(3).toString();
            r.osRevCharge = c.value(4).toString();
        }
        if (perCodice && UgualeTesto(r.osSbiancaIndetrIva.trimmed(), "S"))
            CalcImpNonDetr(ctx, acq.mov, r);
        // The code's forcing, as the invoice editor set it on the code's lines.
        QSqlQuery f = ctx.Db().Interroga(ctx.gsConnessione,
            QStringLiteral("SELECT COUNT(*) FROM ") + a.righe + QStringLiteral(" R WHERE ")
                + ChiaveReg(QStringLiteral("R"), acq.anno, acq.numReg) + QStringLiteral(" AND R.Iva = ")
                + SqlTesto(r.osIva) + QStringLiteral(" AND UPPER(R.Forzatura) = 'S'"));
        r.osForzatura = f.next() && f.value(0).toInt() > 0 ? QStringLiteral("S") : QStringLiteral("N");
        acq.totImpostaMon += r.ouImpostaMon;
        acq.totImposta += r.ouImposta;
        acq.totIndetrMon += r.ouImpostaNDMon;
        acq.totIndetr += r.ouImpostaND;
        acq.riepIva.Aggiungi(r);
    }
}

// The account of line 1 R, read by the look-ups of companions written before as their second to
// fourth columns and compared on the rows read (StessoConto), not in the statement: a planner that
// took the index of accounts would read that account's lines of every year.
QString ColonneConto()
{
    return QStringLiteral(", R.GruppoPartita, R.MastroPartita, R.ContoPartita");
}

bool StessoConto(const QSqlQuery &q, const ContoCollegato &conto)
{
    const QString parti[] = { conto.gruppo, conto.mastro, conto.conto };
    for (int i = 0; i < 3; ++i)
        if (q.value(1 + i).isNull() || !UgualeTesto(q.value(1 + i).toString(), parti[i]))
            return false;
    return true;
}

// The side of line 1 of a companion registration of the purchase: the linked customer's in the
// integration, the supplier's in the closing. An invoice's companions are numbered in the ordinary
// series of the sales register, a credit note's in the credit notes' own when the company keeps
// one: the side tells the series.
QString LatoCollegate(const AcquistoCollegate &acq)
{
    return UgualeTesto(acq.segnoPrinc, "A") ? QStringLiteral("D") : QStringLiteral("A");
}

// Whether a registration of the closing causal in the year, posted or still in the working lines,
// carries the integration registration's protocol on its lines after the supplier's, its line 1
// on the integration's side (a protocol of the same series): that integration registration is
// closed already.
bool IntegrazioneChiusa(Contesto &ctx, const DescrittoreArchivio &a, int16_t anno, const QString &chiusura,
    const QString &lato, const IntegrazioneEsistente &integrazione)
{
    const Utilita &u = ggUtil();
    for (const QString &righe : { a.righe, a.righeApp }) {
        QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
            QStringLiteral("SELECT COUNT(*) FROM ") + a.testata + QStringLiteral(" T, ") + righe
                + QStringLiteral(" R, ") + righe
                + QStringLiteral(" R1 WHERE T.Anno = R.Anno AND T.NumReg = R.NumReg AND R.RigReg > 1 AND "
                                 "R1.Anno = T.Anno AND R1.NumReg = T.NumReg AND R1.RigReg = 1 AND "
                                 "R1.DareAvere = ")
                + SqlTesto(lato) + QStringLiteral(" AND T.Anno = ") + u.FormatSql(anno, tiposql::Intero)
                + QStringLiteral(" AND T.Causale = ") + SqlTesto(chiusura)
                + QStringLiteral(" AND COALESCE(R.PreProt, '') = ") + SqlTesto(integrazione.preProt)
                + QStringLiteral(" AND R.NumProt = ") + u.FormatSql(integrazione.numProt, tiposql::Lungo));
        if (q.next() && q.value(0).toInt() > 0)
            return true;
    }
    return false;
}

// That the header T names no purchase, in a form no index serves: nearly every header names none,
// and a planner that knows how many headers name each purchase, but not that those naming none are
// nearly all, would read them all through the index of the purchase they name. The unary "+"
// leaves the value as it is and keeps the condition off that index on both engines.
QString SenzaAcquisto()
{
    return QStringLiteral(" AND +T.NumRegOrig IS NULL");
}

// A companion registration that names the purchase (its year and number).
struct CollegataDellAcquisto
{
    int32_t numReg = 0;
    QString preProt;
    int32_t numProt = 0;
    QString tipo; // `TipoCollegata`; empty when written before the kind was recorded
    // An integration is in the sales register, with its protocol; a closing has none.
    bool integrazione() const { return numProt != 0; }
};

// The companion registrations that name the purchase, whatever causal they went under, in number
// order (SqlCollegateDellAcquisto). Nothing else ties one to its purchase: another purchase of the
// same supplier, day, protocol and amount has its own, and an invoice's and a credit note's
// companions may carry the same protocol, each of its own series.
std::vector<CollegataDellAcquisto> CollegateDellAcquisto(Contesto &ctx, const AcquistoCollegate &acq)
{
    QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione, SqlCollegateDellAcquisto(acq));
    std::vector<CollegataDellAcquisto> trovate;
    while (q.next())
        trovate.push_back({ q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(),
            q.value(3).toString().trimmed() });
    return trovate;
}

} // namespace

QString SqlCollegateDellAcquisto(const AcquistoCollegate &acq)
{
    const Utilita &u = ggUtil();
    // The year in a form no index serves: a planner without statistics would read the headers of
    // the whole year in number order by their key rather than sort the few naming the purchase.
    return QStringLiteral("SELECT T.NumReg, T.PreProt, T.NumProt, T.TipoCollegata FROM ")
        + acq.archivio->testata + QStringLiteral(" T WHERE +T.Anno = ")
        + u.FormatSql(acq.anno, tiposql::Intero) + QStringLiteral(" AND T.AnnoRegOrig = ")
        + u.FormatSql(acq.anno, tiposql::Intero) + QStringLiteral(" AND T.NumRegOrig = ")
        + u.FormatSql(acq.numReg, tiposql::Lungo) + QStringLiteral(" ORDER BY T.NumReg");
}

QString SqlChiusureSenzaAcquisto(
    const Dialetto &d, const AcquistoCollegate &acq, const QStringList &causali, const QString &righe)
{
    const Utilita &u = ggUtil();
    QStringList elenco;
    for (const QString &c : causali)
        elenco << SqlTesto(c);
    // Line 1's year and protocol, which the lines' index of them serves, bound the look-up to the
    // few lines of that protocol.
    QString sql = QStringLiteral("SELECT T.NumReg") + ColonneConto() + QStringLiteral(" FROM ")
        + acq.archivio->testata + QStringLiteral(" T, ") + righe + QStringLiteral(" R WHERE R.Anno = ")
        + u.FormatSql(acq.anno, tiposql::Intero) + QStringLiteral(" AND ")
        + d.Rara(QStringLiteral("R.NumProt = ") + u.FormatSql(u.CLungo(acq.numProt), tiposql::Lungo))
        + QStringLiteral(" AND R.RigReg = 1 AND T.Anno = R.Anno AND T.NumReg = R.NumReg") + SenzaAcquisto()
        + QStringLiteral(" AND COALESCE(T.NumProt, 0) = 0 AND T.Causale IN (")
        + elenco.join(QStringLiteral(", ")) + QStringLiteral(") AND R.DareAvere = ")
        + SqlTesto(LatoCollegate(acq)) + QStringLiteral(" AND COALESCE(R.PreProt, '') = ")
        + SqlTesto(acq.preProt);
    if (DataPresente(acq.dataProt))
        sql += QStringLiteral(" AND R.DataProt = ") + u.FormatSql(acq.dataProt, tiposql::Data);
    return sql;
}

QString SqlIntegrazioniSenzaAcquisto(const Dialetto &d, const AcquistoCollegate &acq, const QString &righe)
{
    const Utilita &u = ggUtil();
    QString sql = QStringLiteral("SELECT T.NumReg") + ColonneConto()
        + QStringLiteral(", T.PreProt, T.NumProt FROM ") + acq.archivio->testata + QStringLiteral(" T, ")
        + righe + QStringLiteral(" R WHERE T.Anno = ") + u.FormatSql(acq.anno, tiposql::Intero)
        + QStringLiteral(" AND T.Causale = ") + SqlTesto(acq.causConcatenata) + SenzaAcquisto();
    // The document date, which the headers' index of it serves, bounds the look-up to the
    // registrations of a day.
    if (DataPresente(acq.dataProt))
        sql += QStringLiteral(" AND ")
            + d.Rara(QStringLiteral("T.DataDoc = ") + u.FormatSql(acq.dataProt, tiposql::Data));
    return sql
        + QStringLiteral(" AND R.Anno = T.Anno AND R.NumReg = T.NumReg AND R.RigReg = 1 AND R.DareAvere = ")
        + SqlTesto(LatoCollegate(acq));
}

namespace {

// The registrations that the look-up `sql` of companions written before (of the lines it is
// given, posted and working) reads with `conto` on line 1 and `presa` takes, in number order, each
// once.
template<typename Sql, typename Presa>
std::vector<int32_t> CollegateSenzaAcquisto(
    Contesto &ctx, const DescrittoreArchivio &a, Sql sql, const ContoCollegato &conto, Presa presa)
{
    std::vector<int32_t> trovate;
    for (const QString &righe : { a.righe, a.righeApp }) {
        QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione, sql(righe));
        while (q.next()) {
            const int32_t n = q.value(0).toInt();
            if (StessoConto(q, conto) && std::find(trovate.begin(), trovate.end(), n) == trovate.end()
                && presa(q))
                trovate.push_back(n);
        }
    }
    std::sort(trovate.begin(), trovate.end());
    return trovate;
}

// The closing registrations written before closings named their purchase, that the upgrade of
// the database could not tie to one, that could be this purchase's (SqlChiusureSenzaAcquisto),
// posted or still in the working lines, in number order. None of them is ever taken as the
// purchase's: they only stop the command, which cannot tell whether they are its own.
std::vector<int32_t> ChiusureSenzaAcquisto(
    Contesto &ctx, const DescrittoreArchivio &a, const AcquistoCollegate &acq, const QStringList &causali)
{
    const Dialetto &d = ctx.Db().dialetto(ctx.gsConnessione);
    const QStringList parti = acq.clieForn.split(u'-');
    return CollegateSenzaAcquisto(
        ctx, a, [&](const QString &righe) { return SqlChiusureSenzaAcquisto(d, acq, causali, righe); },
        { parti.value(0), parti.value(1), parti.value(2) }, [](const QSqlQuery &) { return true; });
}

// The open integration registrations written before they named their purchase that could be this
// one's (SqlIntegrazioniSenzaAcquisto) with the linked customer `cli`, posted or still in the
// working lines, in number order. None of them is ever taken as the purchase's: they only stop
// the command, which cannot tell whether the purchase's own is among them.
std::vector<int32_t> IntegrazioniSenzaAcquisto(Contesto &ctx, const DescrittoreArchivio &a,
    const AcquistoCollegate &acq, const ContoCollegato &cli, const QString &chiusura)
{
    const Dialetto &d = ctx.Db().dialetto(ctx.gsConnessione);
    const QString lato = LatoCollegate(acq);
    return CollegateSenzaAcquisto(
        ctx, a, [&](const QString &righe) { return SqlIntegrazioniSenzaAcquisto(d, acq, righe); }, cli,
        [&](const QSqlQuery &q) {
            const IntegrazioneEsistente i { q.value(0).toInt(), q.value(4).toString(), q.value(5).toInt() };
            return chiusura.isEmpty() || !IntegrazioneChiusa(ctx, a, acq.anno, chiusura, lato, i);
        });
}

// "n. 8, n. 21".
QString Numeri(const std::vector<int32_t> &numeri)
{
    QStringList testi;
    for (int32_t n : numeri)
        testi << QStringLiteral("n. ") + QString::number(n);
    return testi.join(QStringLiteral(", "));
}

// Why the command writes nothing: a registration that could be the purchase's cannot be told.
struct Incerta
{
    QString motivo;
};

// The numbers of the registrations in `collegate`.
std::vector<int32_t> NumeriDi(const std::vector<CollegataDellAcquisto> &collegate)
{
    std::vector<int32_t> n;
    for (const CollegataDellAcquisto &c : collegate)
        n.push_back(c.numReg);
    return n;
}

} // namespace

std::optional<AcquistoCollegate> LeggiAcquistoSalvato(
    Contesto &ctx, const DescrittoreArchivio &archivio, int16_t piAnno, int32_t plNumReg, QString &psMotivo)
{
    const Utilita &u = ggUtil();
    AcquistoCollegate acq;
    acq.archivio = &archivio;
    acq.anno = piAnno;
    acq.numReg = plNumReg;
    QString causale;
    {
        QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
            QStringLiteral(
                "SELECT T.Causale, T.DataReg, T.PreDoc, T.NumDoc, T.DataDoc, T.PreProt, T.NumProt, "
                "T.DataProt, T.InValuta, T.Moneta, T.Cambio, T.PeriodoIva, T.AnnoIva FROM ")
                + archivio.testata + QStringLiteral(" T WHERE ")
                + ChiaveReg(QStringLiteral("T"), piAnno, plNumReg));
        if (!q.next()) {
            psMotivo = QStringLiteral("La registrazione ") + QString::number(plNumReg)
                + QStringLiteral(" dell'anno ") + QString::number(piAnno) + QStringLiteral(" non esiste");
            return std::nullopt;
        }
        causale = q.value(0).toString();
        acq.causale = causale;
        acq.dataReg = Data(q.value(1));
        acq.preDoc = q.value(2).toString();
        acq.numDoc = q.value(3).toString();
        acq.dataDoc = Data(q.value(4));
        acq.preProt = q.value(5).toString();
        acq.numProt = q.value(6).isNull() ? QString() : QString::number(q.value(6).toInt());
        acq.dataProt = Data(q.value(7));
        acq.inValuta = q.value(8).toString();
        acq.mov.osMoneta = q.value(9).toString().isEmpty() ? ctx.gsMonetaDitta : q.value(9).toString();
        acq.mov.osCambio = QString::number(q.value(10).toDouble(), 'f', 6).replace(u'.', u',');
        // A VAT period or year not set (Null or 0) is an empty box.
        const auto periodo
            = [](const QVariant &v) { return v.toInt() == 0 ? QString() : QString::number(v.toInt()); };
        acq.periodoIva = periodo(q.value(11));
        acq.annoIva = periodo(q.value(12));
    }
    {
        QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
            QStringLiteral("SELECT TipoCausale, IntraCee, SegnoPrinc, CausConcatenata, TipoReg, RevCharge, "
                           "RegimeMargine, ImportNoCee FROM Causali WHERE Causale = ")
                + SqlTesto(causale));
        // Intra-EU, import and reverse charge alike: what the companions need is a purchase.
        if (!q.next() || !UgualeTesto(q.value(0).toString().trimmed(), "A")) {
            psMotivo = QStringLiteral("La causale ") + causale
                + QStringLiteral(" non è di un acquisto: non prevede movimenti automatici");
            return std::nullopt;
        }
        acq.mov.osTipoCausale = q.value(0).toString().trimmed();
        acq.intraCee = q.value(1).toString().trimmed();
        acq.importNoCee = q.value(7).toString().trimmed();
        acq.segnoPrinc = q.value(2).toString().trimmed();
        acq.causConcatenata = q.value(3).toString().trimmed();
        acq.mov.osTipoReg = q.value(4).toString().trimmed();
        acq.revCharge
            = q.value(5).toString().trimmed().isEmpty() ? QStringLiteral("N") : q.value(5).toString();
        acq.regimeMargine = q.value(6).toString().trimmed();
    }
    {
        QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
            QStringLiteral("SELECT TipoPartita, GruppoPartita, MastroPartita, ContoPartita FROM ")
                + archivio.righe + QStringLiteral(" R WHERE ")
                + ChiaveReg(QStringLiteral("R"), piAnno, plNumReg) + QStringLiteral(" AND R.RigReg = 1"));
        if (!q.next()) {
            psMotivo = QStringLiteral("La registrazione ") + QString::number(plNumReg)
                + QStringLiteral(" dell'anno ") + QString::number(piAnno)
                + QStringLiteral(" non ha la riga del fornitore");
            return std::nullopt;
        }
        acq.tipoConto = static_cast<int16_t>(q.value(0).toInt());
        acq.clieForn = q.value(1).toString() + u'-' + q.value(2).toString() + u'-' + q.value(3).toString();
        QSqlQuery f = ctx.Db().Interroga(ctx.gsConnessione,
            QStringLiteral("SELECT GruppoCFColl, MastroCFColl, ContoCFColl FROM PianoConti WHERE Gruppo = ")
                + SqlTesto(q.value(1).toString()) + QStringLiteral(" AND Mastro = ")
                + SqlTesto(q.value(2).toString()) + QStringLiteral(" AND Conto = ")
                + SqlTesto(q.value(3).toString()));
        if (f.next()) {
            acq.gruppoCFColl = f.value(0).toString().trimmed();
            acq.mastroCFColl = f.value(1).toString().trimmed();
            acq.contoCFColl = f.value(2).toString().trimmed();
        }
    }
    {
        QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
            QStringLiteral("SELECT TipoContabilita FROM TabEseCoge WHERE Anno = ")
                + u.FormatSql(piAnno, tiposql::Intero));
        if (q.next())
            acq.tipoContabilita = q.value(0).toString().trimmed();
    }
    {
        QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
            QStringLiteral("SELECT NumDec FROM Monete WHERE Moneta = ") + SqlTesto(acq.mov.osMoneta));
        if (q.next() && !q.value(0).isNull())
            acq.mov.oiNumDecMon = static_cast<int16_t>(q.value(0).toInt());
    }
    acq.noAccorri = LeggiPersonal(ctx, QStringLiteral("PN"), QStringLiteral("NoAccorri"), QString());
    acq.mov.anno = piAnno;
    acq.mov.numReg = plNumReg;
    acq.mov.osFilePNDetApp = archivio.righeApp;
    acq.mov.msMonEstera = MonetaEstera(ctx, acq.mov.osMoneta);
    LeggiRiepilogo(ctx, archivio, acq);
    return acq;
}

std::vector<const TipoCollegata *> TipiDiAcquisto(const AcquistoCollegate &acq, QString &psMotivo)
{
    const bool intra = UgualeTesto(acq.intraCee, "S");
    const bool rev = UgualeTesto(acq.revCharge.trimmed(), "S") || UgualeTesto(acq.revCharge.trimmed(), "M");
    const QString causale = acq.causale.trimmed();
    if (intra && rev) {
        psMotivo = TestoCausaleIntraRevCharge(causale);
        return {};
    }
    std::vector<const TipoCollegata *> tipi;
    if (intra)
        tipi.push_back(&TipoIntraCee());
    if (UgualeTesto(acq.importNoCee, "S"))
        tipi.push_back(&TipoImportNoCee());
    if (rev)
        tipi.push_back(&TipoRevCharge());
    if (tipi.empty())
        psMotivo = QStringLiteral("La causale ") + causale
            + QStringLiteral(
                " non prevede movimenti automatici: non è intracomunitaria, di importazione o in "
                "reverse charge");
    return tipi;
}

namespace {

// What the chained causal of a saved purchase says of its companions.
struct Concatenata
{
    QString chiusura; // the causal that closes it
    QString tipoCausale; // "V": a sale
    ContoCollegato cliente; // its customer, for a purchase whose supplier has no linked one
};

Concatenata LeggiConcatenata(Contesto &ctx, const AcquistoCollegate &acq)
{
    Concatenata c;
    QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
        QStringLiteral("SELECT CausConcatenata, PartGruppo, PartMastro, PartConto, TipoCausale FROM "
                       "Causali WHERE Causale = ")
            + SqlTesto(acq.causConcatenata));
    if (q.next()) {
        c.chiusura = q.value(0).toString().trimmed();
        c.cliente = { q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
            q.value(3).toString().trimmed() };
        c.tipoCausale = q.value(4).toString().trimmed();
    }
    return c;
}

// One kind of companions the command writes: both registrations, or the closing one after the
// integration `dopo`.
struct DaCreare
{
    const TipoCollegata *tipo = nullptr;
    std::optional<IntegrazioneEsistente> dopo;
};

// What the command makes of a saved purchase, kind by kind in the commit's order: nothing of a
// kind whose closing registration names the purchase (its numbers go to `esistenti`), the closing
// one alone after the one integration of the kind that names it, both otherwise. Raises Incerta,
// before anything is written, when a registration that could be the purchase's cannot be told.
std::vector<DaCreare> Pianifica(Contesto &ctx, const DescrittoreArchivio &a, const AcquistoCollegate &acq,
    const std::vector<const TipoCollegata *> &tipi, std::vector<int32_t> &esistenti)
{
    const Concatenata conc = LeggiConcatenata(ctx, acq);
    ContoCollegato cli { acq.gruppoCFColl, acq.mastroCFColl, acq.contoCFColl };
    if (cli.vuoto())
        cli = conc.cliente;
    // An import whose chained causal is not a sale closes under that causal alone.
    const auto soloChiusura = [&conc](const TipoCollegata &t) {
        return t.integrazioneSoloVendite && !UgualeTesto(conc.tipoCausale, "V");
    };

    // A registration of the purchase counts for the kind it records, or for the one kind the causal
    // asks for when it records none; one of another kind, or of none when the causal asks for
    // several, could stand for any of them.
    const auto delTipo = [&tipi](const CollegataDellAcquisto &c, const TipoCollegata &t) {
        return UgualeTesto(c.tipo, t.codice) || (c.tipo.isEmpty() && tipi.size() == 1);
    };
    const std::vector<CollegataDellAcquisto> proprie = CollegateDellAcquisto(ctx, acq);
    std::vector<CollegataDellAcquisto> altre;
    std::copy_if(
        proprie.begin(), proprie.end(), std::back_inserter(altre), [&](const CollegataDellAcquisto &c) {
            return std::none_of(
                tipi.begin(), tipi.end(), [&](const TipoCollegata *t) { return delTipo(c, *t); });
        });
    if (!altre.empty())
        throw Incerta { QStringLiteral("Le registrazioni ") + Numeri(NumeriDi(altre))
            + QStringLiteral(" di questo acquisto non indicano uno dei tipi di movimenti automatici che la "
                             "causale prevede: non si può stabilire quali mancano. Creare a mano le "
                             "registrazioni mancanti") };
    QStringList causaliChiusura;
    for (const TipoCollegata *t : tipi)
        causaliChiusura << (soloChiusura(*t) ? acq.causConcatenata : conc.chiusura);
    if (const std::vector<int32_t> anonime = ChiusureSenzaAcquisto(ctx, a, acq, causaliChiusura);
        !anonime.empty())
        throw Incerta { QStringLiteral("Le registrazioni di chiusura ") + Numeri(anonime)
            + QStringLiteral(" non indicano l'acquisto che chiudono e possono essere di questo: non si può "
                             "stabilire se i suoi movimenti automatici esistono già. Creare a mano le "
                             "registrazioni mancanti") };

    std::vector<DaCreare> piano;
    for (const TipoCollegata *t : tipi) {
        std::vector<CollegataDellAcquisto> integrazioni, chiusure;
        for (const CollegataDellAcquisto &c : proprie)
            if (delTipo(c, *t))
                (c.integrazione() ? integrazioni : chiusure).push_back(c);
        if (!chiusure.empty()) {
            for (int32_t n : NumeriDi(chiusure))
                esistenti.push_back(n);
            continue;
        }
        if (soloChiusura(*t)) {
            piano.push_back({ t, std::nullopt });
            continue;
        }
        if (integrazioni.size() == 1) {
            const CollegataDellAcquisto &i = integrazioni.front();
            piano.push_back({ t, IntegrazioneEsistente { i.numReg, i.preProt, i.numProt } });
            continue;
        }
        if (integrazioni.size() > 1)
            throw Incerta { QStringLiteral("Le registrazioni di integrazione ")
                + Numeri(NumeriDi(integrazioni))
                + QStringLiteral(
                    " sono tutte di questo acquisto e nessuna è chiusa: non si può stabilire quale "
                    "chiudere. Creare a mano la registrazione di chiusura") };
        if (const std::vector<int32_t> anonime = IntegrazioniSenzaAcquisto(ctx, a, acq, cli, conc.chiusura);
            !anonime.empty())
            throw Incerta { QStringLiteral("Le registrazioni di integrazione ") + Numeri(anonime)
                + QStringLiteral(" non indicano l'acquisto che integrano, possono essere di questo e nessuna "
                                 "è chiusa: non si può stabilire se le sue mancano. Creare a mano le "
                                 "registrazioni mancanti") };
        piano.push_back({ t, std::nullopt });
    }
    return piano;
}

} // namespace

std::vector<EsitoCollegate> CreaCollegateAcquisto(Contesto &ctx, SinkMessaggi &msg, ComLock &lock,
    const DescrittoreArchivio &archivio, int16_t piAnno, int32_t plNumReg)
{
    std::vector<EsitoCollegate> esiti;
    const TipoCollegata *tipo = nullptr;
    try {
        QString motivo;
        std::optional<AcquistoCollegate> acq = LeggiAcquistoSalvato(ctx, archivio, piAnno, plNumReg, motivo);
        std::vector<const TipoCollegata *> tipi;
        if (acq)
            tipi = TipiDiAcquisto(*acq, motivo);
        if (!acq || tipi.empty()) {
            MostraMessaggio(msg, motivo + u'\n' + TestoImpossibileCreare);
            return {};
        }
        tipo = tipi.front();
        std::vector<int32_t> esistenti;
        std::vector<DaCreare> piano;
        try {
            piano = Pianifica(ctx, archivio, *acq, tipi, esistenti);
        } catch (const Incerta &i) {
            MostraMessaggio(msg, i.motivo + u'\n' + TestoImpossibileCreare);
            return {};
        }
        if (piano.empty()) {
            MostraMessaggio(msg,
                QStringLiteral("I movimenti automatici di questo acquisto esistono già: ")
                    + (esistenti.size() == 1 ? QStringLiteral("registrazione di chiusura ")
                                             : QStringLiteral("registrazioni di chiusura "))
                    + Numeri(esistenti));
            return {};
        }
        for (const DaCreare &c : piano) {
            tipo = c.tipo;
            esiti.push_back(CreaCollegate(ctx, msg, lock, *acq, *c.tipo, c.dopo));
        }
    } catch (const ErroreVb &e) {
        MostraErrore(
            msg, e, (tipo ? tipo->prefissoErrore : QString()) + u'\n', u'\n' + TestoImpossibileCreare);
    }
    return esiti;
}

QString TestoCollegateCreate(const std::vector<EsitoCollegate> &esiti)
{
    QStringList parti;
    for (const EsitoCollegate &es : esiti) {
        if (!es.chiusura)
            continue;
        if (es.numRegIntegrazione > 0)
            parti << QStringLiteral("registrazione di integrazione n. %1").arg(es.numRegIntegrazione);
        parti << QStringLiteral("registrazione di chiusura n. %1").arg(es.numRegChiusura);
    }
    if (parti.isEmpty())
        return {};
    parti.front()[0] = u'R';
    return parti.join(QStringLiteral(", ")) + QStringLiteral(" create");
}

EsitoCollegate CreaCollegateCommit(Contesto &ctx, SinkMessaggi &msg, ComLock &lock,
    const DescrittoreArchivio &archivio, int16_t piAnno, int32_t plNumReg,
    const RichiestaCollegate &richiesta)
{
    if (!richiesta.intraCee && !richiesta.importNoCee && !richiesta.revCharge)
        return {};
    EsitoCollegate rev;
    try {
        QString motivo;
        const std::optional<AcquistoCollegate> acq
            = LeggiAcquistoSalvato(ctx, archivio, piAnno, plNumReg, motivo);
        if (!acq) {
            MostraMessaggio(msg, motivo + u'\n' + TestoImpossibileCreare);
            return {};
        }
        if (richiesta.intraCee)
            CreaCollegate(ctx, msg, lock, *acq, TipoIntraCee());
        if (richiesta.importNoCee)
            CreaCollegate(ctx, msg, lock, *acq, TipoImportNoCee());
        if (richiesta.revCharge)
            rev = CreaCollegate(ctx, msg, lock, *acq, TipoRevCharge());
    } catch (const ErroreVb &e) {
        // The purchase is posted: its companions can be made later from its header.
        MostraErrore(msg, e, {}, u'\n' + TestoImpossibileCreare + u'\n' + TestoComandoCrea(false, 0));
    }
    return rev;
}

std::vector<EsitoCollegate> CreaCollegateAcquisto(
    const DescrittoreArchivio &archivio, int16_t piAnno, int32_t plNumReg)
{
    return CreaCollegateAcquisto(gContesto(), MessaggiProgramma(), ggComLock(), archivio, piAnno, plNumReg);
}

} // namespace pn
