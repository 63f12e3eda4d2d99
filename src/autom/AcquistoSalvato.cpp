#include "autom/AcquistoSalvato.h"

#include "iva/ModoRigheIva.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "contesto/ParametriHost.h"
#include "platform/db/DbConn.h"
#include "platform/db/TestiSql.h"
#include "platform/util/Utilita.h"
#include "store/Archivi.h"
#include "store/ComLock.h"

#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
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

QString Conto(const QString &alias, const QString &g, const QString &m, const QString &c)
{
    return QStringLiteral(" AND ") + alias + QStringLiteral(".GruppoPartita = ") + SqlTesto(g)
        + QStringLiteral(" AND ") + alias + QStringLiteral(".MastroPartita = ") + SqlTesto(m)
        + QStringLiteral(" AND ") + alias + QStringLiteral(".ContoPartita = ") + SqlTesto(c);
}

// The join of the headers of `causale` in the year with their lines in `righe`, on `condRiga`.
QString TestateConRighe(const DescrittoreArchivio &a, const QString &cosa, const QString &righe,
    const QString &condRiga, int16_t anno, const QString &causale)
{
    return QStringLiteral("SELECT ") + cosa + QStringLiteral(" FROM ") + a.testata + QStringLiteral(" T, ")
        + righe + QStringLiteral(" R WHERE T.Anno = R.Anno AND T.NumReg = R.NumReg AND ") + condRiga
        + QStringLiteral(" AND T.Anno = ") + ggUtil().FormatSql(anno, tiposql::Intero)
        + QStringLiteral(" AND T.Causale = ") + SqlTesto(causale);
}

// The number of a registration of `causale` in the year whose line 1, posted or still in the
// working lines, matches `condizione`; 0 when there is none.
int32_t Trova(Contesto &ctx, const DescrittoreArchivio &a, int16_t anno, const QString &causale,
    const QString &condizioneTestata, const QString &condizioneRiga)
{
    for (const QString &righe : { a.righe, a.righeApp }) {
        QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
            TestateConRighe(
                a, QStringLiteral("T.NumReg"), righe, QStringLiteral("R.RigReg = 1"), anno, causale)
                + condizioneTestata + condizioneRiga + QStringLiteral(" ORDER BY T.NumReg"));
        if (q.next())
            return q.value(0).toInt();
    }
    return 0;
}

// Whether a registration of the closing causal in the year, posted or still in the working lines,
// carries the integration registration's protocol on its lines after the supplier's: that
// integration registration is closed already.
bool IntegrazioneChiusa(Contesto &ctx, const DescrittoreArchivio &a, int16_t anno, const QString &chiusura,
    const IntegrazioneEsistente &integrazione)
{
    for (const QString &righe : { a.righe, a.righeApp }) {
        QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
            TestateConRighe(
                a, QStringLiteral("COUNT(*)"), righe, QStringLiteral("R.RigReg > 1"), anno, chiusura)
                + QStringLiteral(" AND COALESCE(R.PreProt, '') = ") + SqlTesto(integrazione.preProt)
                + QStringLiteral(" AND R.NumProt = ")
                + ggUtil().FormatSql(integrazione.numProt, tiposql::Lungo));
        if (q.next() && q.value(0).toInt() > 0)
            return true;
    }
    return false;
}

// The integration registrations of the purchase that no closing registration carries yet: those
// that name it (its year and number), in number order, whatever causal they went under. Nothing
// else ties one to its purchase: another purchase of the same supplier, day and amount has its
// own.
std::vector<IntegrazioneEsistente> IntegrazioniAperte(
    Contesto &ctx, const DescrittoreArchivio &a, const AcquistoCollegate &acq, const QString &chiusura)
{
    const Utilita &u = ggUtil();
    QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
        QStringLiteral("SELECT T.NumReg, T.PreProt, T.NumProt FROM ") + a.testata
            + QStringLiteral(" T WHERE T.Anno = ") + u.FormatSql(acq.anno, tiposql::Intero)
            + QStringLiteral(" AND T.AnnoRegOrig = ") + u.FormatSql(acq.anno, tiposql::Intero)
            + QStringLiteral(" AND T.NumRegOrig = ") + u.FormatSql(acq.numReg, tiposql::Lungo)
            + QStringLiteral(" ORDER BY T.NumReg"));
    std::vector<IntegrazioneEsistente> trovate;
    while (q.next()) {
        const IntegrazioneEsistente i { q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt() };
        if (chiusura.isEmpty() || !IntegrazioneChiusa(ctx, a, acq.anno, chiusura, i))
            trovate.push_back(i);
    }
    return trovate;
}

// The open integration registrations written before they named their purchase that could be this
// one's: under the chained causal, of the purchase's registration date, with its protocol date as
// their document date and the linked customer on the main side of line 1; posted or still in the
// working lines, in number order. None of them is ever taken as the purchase's: they only stop
// the command, which cannot tell whether the purchase's own is among them.
std::vector<IntegrazioneEsistente> IntegrazioniSenzaAcquisto(Contesto &ctx, const DescrittoreArchivio &a,
    const AcquistoCollegate &acq, const ContoCollegato &cli, const QString &chiusura)
{
    const Utilita &u = ggUtil();
    const QString lato = UgualeTesto(acq.segnoPrinc, "A") ? QStringLiteral("D") : QStringLiteral("A");
    QString condizione = QStringLiteral(" AND T.NumRegOrig IS NULL AND T.DataReg = ")
        + u.FormatSql(acq.dataReg, tiposql::Data);
    if (DataPresente(acq.dataProt))
        condizione += QStringLiteral(" AND T.DataDoc = ") + u.FormatSql(acq.dataProt, tiposql::Data);
    condizione += Conto(QStringLiteral("R"), cli.gruppo, cli.mastro, cli.conto)
        + QStringLiteral(" AND R.DareAvere = ") + SqlTesto(lato);
    std::vector<IntegrazioneEsistente> trovate;
    for (const QString &righe : { a.righe, a.righeApp }) {
        QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
            QStringLiteral("SELECT T.NumReg, T.PreProt, T.NumProt FROM ") + a.testata + QStringLiteral(" T, ")
                + righe
                + QStringLiteral(
                    " R WHERE T.Anno = R.Anno AND T.NumReg = R.NumReg AND R.RigReg = 1 AND T.Anno = ")
                + u.FormatSql(acq.anno, tiposql::Intero) + QStringLiteral(" AND T.Causale = ")
                + SqlTesto(acq.causConcatenata) + condizione);
        while (q.next()) {
            const IntegrazioneEsistente i { q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt() };
            const bool gia = std::any_of(trovate.begin(), trovate.end(),
                [&i](const IntegrazioneEsistente &t) { return t.numReg == i.numReg; });
            if (!gia && (chiusura.isEmpty() || !IntegrazioneChiusa(ctx, a, acq.anno, chiusura, i)))
                trovate.push_back(i);
        }
    }
    std::sort(trovate.begin(), trovate.end(),
        [](const IntegrazioneEsistente &x, const IntegrazioneEsistente &y) { return x.numReg < y.numReg; });
    return trovate;
}

// "n. 8, n. 21".
QString Numeri(const std::vector<IntegrazioneEsistente> &integrazioni)
{
    QStringList numeri;
    for (const IntegrazioneEsistente &i : integrazioni)
        numeri << QStringLiteral("n. ") + QString::number(i.numReg);
    return numeri.join(QStringLiteral(", "));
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

const TipoCollegata *TipoDiAcquisto(const AcquistoCollegate &acq, QString &psMotivo)
{
    const bool intra = UgualeTesto(acq.intraCee, "S");
    const bool rev = UgualeTesto(acq.revCharge.trimmed(), "S") || UgualeTesto(acq.revCharge.trimmed(), "M");
    const QString causale = acq.causale.trimmed();
    if (intra && rev) {
        psMotivo = TestoCausaleIntraRevCharge(causale);
        return nullptr;
    }
    if (intra)
        return &TipoIntraCee();
    if (UgualeTesto(acq.importNoCee, "S"))
        return &TipoImportNoCee();
    if (rev)
        return &TipoRevCharge();
    psMotivo = QStringLiteral("La causale ") + causale
        + QStringLiteral(" non prevede movimenti automatici: non è intracomunitaria, di importazione o in "
                         "reverse charge");
    return nullptr;
}

EsitoCollegate CreaCollegateAcquisto(Contesto &ctx, SinkMessaggi &msg, ComLock &lock,
    const DescrittoreArchivio &archivio, int16_t piAnno, int32_t plNumReg)
{
    const TipoCollegata *tipo = nullptr;
    try {
        QString motivo;
        std::optional<AcquistoCollegate> acq = LeggiAcquistoSalvato(ctx, archivio, piAnno, plNumReg, motivo);
        if (acq)
            tipo = TipoDiAcquisto(*acq, motivo);
        if (!acq || !tipo) {
            MostraMessaggio(msg, motivo + u'\n' + TestoImpossibileCreare);
            return {};
        }
        const Utilita &u = ggUtil();
        ContoCollegato cli { acq->gruppoCFColl, acq->mastroCFColl, acq->contoCFColl };
        QString chiusura;
        bool integrazione = true;
        {
            QSqlQuery q = ctx.Db().Interroga(ctx.gsConnessione,
                QStringLiteral("SELECT CausConcatenata, PartGruppo, PartMastro, PartConto, TipoCausale FROM "
                               "Causali WHERE Causale = ")
                    + SqlTesto(acq->causConcatenata));
            if (q.next()) {
                chiusura = q.value(0).toString().trimmed();
                if (cli.vuoto())
                    cli = { q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                        q.value(3).toString().trimmed() };
                // An import whose chained causal is not a sale closes under that causal alone.
                if (tipo->integrazioneSoloVendite && !UgualeTesto(q.value(4).toString().trimmed(), "V")) {
                    chiusura = acq->causConcatenata;
                    integrazione = false;
                }
            }
        }
        const QStringList parti = acq->clieForn.split(u'-');

        // The closing registration carries the purchase's own protocol on the supplier's line.
        QString protocollo = QStringLiteral(" AND COALESCE(R.PreProt, '') = ") + SqlTesto(acq->preProt)
            + QStringLiteral(" AND R.NumProt = ") + u.FormatSql(u.CLungo(acq->numProt), tiposql::Lungo);
        if (DataPresente(acq->dataProt))
            protocollo += QStringLiteral(" AND R.DataProt = ") + u.FormatSql(acq->dataProt, tiposql::Data);
        const int32_t numChiusura = chiusura.isEmpty()
            ? 0
            : Trova(ctx, archivio, piAnno, chiusura, {},
                Conto(QStringLiteral("R"), parti.value(0), parti.value(1), parti.value(2)) + protocollo);
        if (numChiusura != 0) {
            MostraMessaggio(msg,
                QStringLiteral(
                    "I movimenti automatici di questo acquisto esistono già: registrazione di chiusura n. ")
                    + QString::number(numChiusura));
            return {};
        }
        if (!integrazione)
            return CreaCollegate(ctx, msg, lock, *acq, *tipo);

        // The integration registration is found by what ties it to the purchase, its year and
        // number, never by the supplier, a date or an amount: another purchase of the same
        // supplier and day may have one open.
        const std::vector<IntegrazioneEsistente> aperte = IntegrazioniAperte(ctx, archivio, *acq, chiusura);
        if (aperte.size() > 1) {
            MostraMessaggio(msg,
                QStringLiteral("Le registrazioni di integrazione ") + Numeri(aperte)
                    + QStringLiteral(" sono tutte di questo acquisto e nessuna è chiusa: non si può "
                                     "stabilire quale chiudere. Creare a mano la registrazione di chiusura")
                    + u'\n' + TestoImpossibileCreare);
            return {};
        }
        if (aperte.size() == 1)
            return CreaCollegate(ctx, msg, lock, *acq, *tipo, aperte.front());
        const std::vector<IntegrazioneEsistente> anonime
            = IntegrazioniSenzaAcquisto(ctx, archivio, *acq, cli, chiusura);
        if (!anonime.empty()) {
            MostraMessaggio(msg,
                QStringLiteral("Le registrazioni di integrazione ") + Numeri(anonime)
                    + QStringLiteral(" non indicano l'acquisto che integrano, possono essere di questo e "
                                     "nessuna è chiusa: non si può stabilire se le sue mancano. Creare a "
                                     "mano le registrazioni mancanti")
                    + u'\n' + TestoImpossibileCreare);
            return {};
        }
        return CreaCollegate(ctx, msg, lock, *acq, *tipo);
    } catch (const ErroreVb &e) {
        MostraErrore(
            msg, e, (tipo ? tipo->prefissoErrore : QString()) + u'\n', u'\n' + TestoImpossibileCreare);
        return {};
    }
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

EsitoCollegate CreaCollegateAcquisto(const DescrittoreArchivio &archivio, int16_t piAnno, int32_t plNumReg)
{
    return CreaCollegateAcquisto(gContesto(), MessaggiProgramma(), ggComLock(), archivio, piAnno, plNumReg);
}

} // namespace pn
