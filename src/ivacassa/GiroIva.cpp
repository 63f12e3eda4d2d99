#include "ivacassa/GiroIva.h"

#include "contesto/Contesto.h"
#include "ivacassa/RipartizioneIva.h"
#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/Transazioni.h"
#include "platform/host/MenuClient.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "store/Archivi.h"
#include "store/ComLock.h"
#include "store/ContabMovPn.h"
#include "store/ContabScadenze.h"
#include "store/DecontMovPn.h"

#include <utility>
#include <vector>

namespace pn {

namespace {

const QString Crlf = QStringLiteral("\r\n");
constexpr int LunghezzaDescr = 30;

struct Conto
{
    QString gruppo, mastro, conto, tipo;
};

QString parametro(const Contesto &ctx, const char *nome)
{
    return ctx.Host().LeggiParMenu(QString::fromLatin1(nome), QString()).toString();
}

Conto contoDaParametri(const Contesto &ctx, const char *suffisso)
{
    const QString s = QString::fromLatin1(suffisso);
    const auto leggi = [&](const char *parte) {
        return ctx.Host()
            .LeggiParMenu(QStringLiteral("CauCon.") + QString::fromLatin1(parte) + s, QString())
            .toString();
    };
    return Conto { leggi("Gruppo"), leggi("Mastro"), leggi("Conto"), {} };
}

QString colonnaDoc(const ContestoRipartIva &corsa, const char *colonna)
{
    return corsa.msTabCassaTes + u'.' + QString::fromLatin1(colonna);
}

QString chiaveTesto(int16_t anno, int32_t numReg)
{
    return QStringLiteral(" Anno: ") + QString::number(anno) + QStringLiteral(" numero: ")
        + QString::number(numReg);
}

const DescrittoreArchivio &giornale()
{
    return *ArchivioDi(QStringLiteral("N"));
}

QString descrDocumento(const ContestoRipartIva &corsa, const GestRecDat &g, const QString &rec)
{
    return DescrAgg(g.LeggiCampo(rec, colonnaDoc(corsa, "PreDoc")).toString(),
        g.LeggiCampo(rec, colonnaDoc(corsa, "NumDoc")).toString(),
        ggUtil().CData(g.LeggiCampo(rec, colonnaDoc(corsa, "DataDoc")), true));
}

bool stessoConto(const QString &gruppo, const QString &mastro, const QString &conto, const Conto &c)
{
    return UgualeRidotto(gruppo, c.gruppo) && UgualeRidotto(mastro, c.mastro)
        && UgualeRidotto(conto, c.conto);
}

std::tuple<QString, QString, QString> chiaveConto(const Conto &c)
{
    return { c.gruppo.trimmed().toUpper(), c.mastro.trimmed().toUpper(), c.conto.trimmed().toUpper() };
}

// The kinds of both accounts from the chart, read once per run in one statement; an account the
// chart lacks keeps none.
void leggiTipi(const Contesto &ctx, ContestoRipartIva &corsa, Conto &primo, Conto &secondo)
{
    const auto p = corsa.tipiConti.find(chiaveConto(primo));
    const auto s = corsa.tipiConti.find(chiaveConto(secondo));
    if (p != corsa.tipiConti.end() && s != corsa.tipiConti.end()) {
        primo.tipo = p->second;
        secondo.tipo = s->second;
        return;
    }
    const QString testo = ctx.Db().dialetto(ctx.gsConnessione).Segnaposto(TipoCampo::Testo, true);
    const QString chiave = QStringLiteral("(Gruppo = %1 AND Mastro = %1 AND Conto = %1)").arg(testo);
    Lettura l = ctx.Db().Leggi(ctx.gsConnessione,
        QStringLiteral("SELECT Gruppo, Mastro, Conto, Tipo FROM PianoConti WHERE %1 OR %1").arg(chiave),
        { primo.gruppo, primo.mastro, primo.conto, secondo.gruppo, secondo.mastro, secondo.conto });
    while (l.next())
        for (Conto *c : { &primo, &secondo })
            if (stessoConto(l.value(0).toString(), l.value(1).toString(), l.value(2).toString(), *c))
                c->tipo = l.value(3).toString();
    for (const Conto *c : { &primo, &secondo })
        corsa.tipiConti[chiaveConto(*c)] = c->tipo;
}

// The two accounts of the document's transfer: line 1 and line 2.
std::pair<Conto, Conto> contiGiro(
    const Contesto &ctx, ContestoRipartIva &corsa, const GestRecDat &g, const QString &rec)
{
    const bool vendite = g.LeggiCampo(rec, QStringLiteral("TipoReg"))
                             .toString()
                             .trimmed()
                             .compare(QStringLiteral("V"), Qt::CaseInsensitive)
        == 0;
    Conto primo = contoDaParametri(ctx, vendite ? "IvaCassaC" : "IvaAcq");
    Conto secondo = contoDaParametri(ctx, vendite ? "IvaVen" : "IvaCassaF");
    leggiTipi(ctx, corsa, primo, secondo);
    return { primo, secondo };
}

// The two lines of the registration: line 1 on the first account, line 2 on the second, each
// with the other as its counter-account.
std::vector<RigaContab> righeGiro(const std::pair<Conto, Conto> &conti, const QString &dareAvere1,
    const QString &dareAvere2, Valuta importo)
{
    const auto riga = [&](int32_t n, const Conto &conto, const QString &dareAvere) {
        RigaContab r;
        r.rigReg = n;
        r.tipoPartita = conto.tipo;
        r.gruppo = conto.gruppo;
        r.mastro = conto.mastro;
        r.conto = conto.conto;
        r.dareAvere = dareAvere;
        r.importo = importo;
        r.importoMon = importo;
        return r;
    };
    return { riga(1, conti.first, dareAvere1), riga(2, conti.second, dareAvere2) };
}

// Both lines of the registration by one bound statement: the same text serves every
// registration of the run.
void scriviRighe(const Contesto &ctx, const QString &tabella, int16_t anno, int32_t numReg,
    const std::vector<RigaContab> &righe)
{
    const Dialetto &d = ctx.Db().dialetto(ctx.gsConnessione);
    const QString testo = d.Segnaposto(TipoCampo::Testo);
    const QString imp = d.Segnaposto(TipoCampo::Importo);
    const QString riga
        = QStringLiteral("(%1, %2, %2, %2, %3, %3, %3, %3, %3, %3, %3, %3, %3, %4, %4, %4, %4, %4, %5)")
              .arg(d.Segnaposto(TipoCampo::Intero16), d.Segnaposto(TipoCampo::Intero32), testo, imp,
                  d.Segnaposto(TipoCampo::Doppio));
    const QString sql
        = QStringLiteral("INSERT INTO %1 (Anno, NumReg, RigReg, RigLiv, TipoPartita, "
                         "GruppoPartita, MastroPartita, ContoPartita, TipoCPartita, "
                         "GruppoCPartita, MastroCPartita, ContoCPartita, DareAvere, ImportoMon, "
                         "Importo, ImpostaMon, Imposta, ImpostaIndetr, Cambio) VALUES %2, %2")
              .arg(tabella, riga);
    const QVariant zero = QVariant::fromValue(Valuta());
    QVariantList valori;
    const auto aggiungi = [&](const RigaContab &r, const RigaContab &contro) {
        valori << QVariant(static_cast<qlonglong>(anno)) << QVariant(static_cast<qlonglong>(numReg))
               << QVariant(static_cast<qlonglong>(r.rigReg)) << QVariant(static_cast<qlonglong>(r.rigReg))
               << r.tipoPartita << r.gruppo << r.mastro << r.conto << contro.tipoPartita << contro.gruppo
               << contro.mastro << contro.conto << r.dareAvere << QVariant::fromValue(r.importoMon)
               << QVariant::fromValue(r.importo) << zero << zero << zero << QVariant(1.0);
    };
    aggiungi(righe[0], righe[1]);
    aggiungi(righe[1], righe[0]);
    ctx.Db().ScriviLegato(ctx.gsConnessione, sql, valori);
}

// The registration's header, its number drawn by the write itself as the highest of the
// numbering plus one and given back by it: one round trip. No lock is held: the table's key is the
// only arbiter between stations, and a number another station has just taken is drawn again (up to
// ten times, then the duplicate key is raised).
int32_t scriviTestata(const Contesto &ctx, SinkMessaggi &msg, const QString &tabella, int16_t anno,
    const QDate &dataReg, const QString &causale, const QString &descr, bool annoAzzera)
{
    constexpr int TentativiMassimi = 10; // draws after the first
    const Dialetto &d = ctx.Db().dialetto(ctx.gsConnessione);
    const ComLock::LetturaNumero numero
        = ComLock(ctx, msg).LetturaUltimoNumero(anno, tabella, QStringLiteral("NumReg"), annoAzzera);
    const QString testo = d.Segnaposto(TipoCampo::Testo);
    const QString insert = QStringLiteral(
        "INSERT INTO %1 (Anno, NumReg, DataReg, Causale, InValuta, DescrAgg, Moneta, Cambio) "
        "VALUES (%2, COALESCE((%3), 0) + 1, %4, %5, 'N', %5, %5, %6)")
                               .arg(tabella, d.Segnaposto(TipoCampo::Intero16), numero.sql,
                                   d.Segnaposto(TipoCampo::Data), testo, d.Segnaposto(TipoCampo::Doppio));
    // On the server the duplicate is passed over, so that the unit of work goes on without a
    // savepoint; a file undoes the failed statement alone, and passing over there would also pass
    // over a row refused for any other reason.
    const bool server = d.SavepointPerIstruzione();
    const QString sql
        = (server ? d.InserisciSenzaDoppioni(insert) : insert) + QStringLiteral(" RETURNING NumReg");
    // Empty text outside a key is written as Null.
    const auto nullo = [](const QString &t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    QVariantList valori { QVariant(static_cast<qlonglong>(anno)) };
    valori << numero.valori << dataReg << causale << nullo(descr) << nullo(ctx.gsMonetaDitta)
           << QVariant(1.0);
    for (int tentativo = 0;; ++tentativo) {
        try {
            const QList<QVariantList> scritti = ctx.Db().ScriviRestituendo(ctx.gsConnessione, sql, valori);
            if (scritti.size() == 1)
                return ggUtil().CLungo(scritti.front().value(0));
        } catch (const ErroreVb &e) {
            if (server || !EChiaveDuplicata(e) || tentativo >= TentativiMassimi)
                throw;
            continue;
        }
        if (tentativo >= TentativiMassimi)
            throw ErroreVb(errori::ChiaveDuplicataOdbc,
                QStringLiteral("Esiste già una riga con la stessa chiave nella tabella %1").arg(tabella),
                QStringLiteral("CreaRegGiroIva"));
    }
}

// The causal of the transfer registrations, read once per run.
const CausaleContab &leggiCausaleGiro(const Contesto &ctx, ContestoRipartIva &corsa, const QString &causale)
{
    const QString chiave = causale.trimmed().toUpper();
    auto i = corsa.causaliGiro.find(chiave);
    if (i == corsa.causaliGiro.end())
        i = corsa.causaliGiro.emplace(chiave, LeggiCausaleContab(ctx, causale)).first;
    return i->second;
}

// The entry under the key is the document's transfer registration: it has the transfer causal,
// or, when that causal has changed since, what the entry itself keeps of its making: the
// reference to the document and its two lines on the document's transfer accounts.
bool eGiroDelDocumento(const Contesto &ctx, ContestoRipartIva &corsa, const GestRecDat &g, const QString &rec,
    int16_t anno, int32_t numReg, const QString &causale, const QString &descrAgg)
{
    if (causale.compare(parametro(ctx, "CauCon.CauGirIva").trimmed(), Qt::CaseInsensitive) == 0)
        return true;
    if (descrAgg.trimmed() != descrDocumento(corsa, g, rec).trimmed())
        return false;
    const auto [primo, secondo] = contiGiro(ctx, corsa, g, rec);
    Lettura l = ctx.Db().Leggi(ctx.gsConnessione,
        QStringLiteral("SELECT RigReg, GruppoPartita, MastroPartita, ContoPartita FROM ") + giornale().righe
            + QStringLiteral(" WHERE Anno = ? AND NumReg = ? ORDER BY RigReg"),
        { QVariant(static_cast<qlonglong>(anno)), QVariant(static_cast<qlonglong>(numReg)) });
    int righe = 0;
    bool conti = true;
    while (l.next()) {
        ++righe;
        const Conto &atteso = ggUtil().CLungo(l.value(0)) == 1 ? primo : secondo;
        conti = conti
            && stessoConto(l.value(1).toString(), l.value(2).toString(), l.value(3).toString(), atteso);
    }
    return righe == 2 && conti;
}

} // namespace

QString DescrAgg(const QString &preDoc, const QString &numDoc, const QDate &dataDoc)
{
    QString t = preDoc == QStringLiteral(".") ? QString() : preDoc + u'/';
    t += numDoc;
    t += t.size() < 8 ? QStringLiteral(" del ") : QStringLiteral(" ");
    t += dataDoc.isValid() && dataDoc != DataVuota ? dataDoc.toString(QStringLiteral("dd/MM/yyyy"))
                                                   : QString();
    if (t.size() <= 22)
        return QStringLiteral("Rif.Doc.") + t;
    if (t.size() <= 26)
        return QStringLiteral("Doc.") + t;
    return t.right(LunghezzaDescr);
}

bool CreaRegGiroIva(const Contesto &ctx, SinkMessaggi &msg, ContestoRipartIva &corsa, QString &psMsgErr,
    GestRecDat &pgRecDat, const QString &psRecDat, Valuta pdImporto, int16_t &piAnno, int32_t &plNumReg,
    const QDate &ptDataReg)
{
    // Any simulation works on the twins only: the journal is never written by one.
    if (corsa.Simulazione())
        return true;
    const DescrittoreArchivio &arc = giornale();

    if (!ptDataReg.isValid() || ptDataReg == DataVuota)
        throw ErroreVb(errori::ArgomentoNonValido,
            QStringLiteral("Data della registrazione di giroconto IVA mancante"),
            QStringLiteral("CreaRegGiroIva"));
    const QString causaleGiro = parametro(ctx, "CauCon.CauGirIva").trimmed();
    if (causaleGiro.isEmpty()) {
        psMsgErr += Crlf + QStringLiteral("Manca la causale per giroconto IVA nelle causali comuni");
        return false;
    }
    const bool azzera = parametro(ctx, "Coge.Azzera").compare(QStringLiteral("S"), Qt::CaseInsensitive) == 0;

    const QString descr = descrDocumento(corsa, pgRecDat, psRecDat);
    const std::pair<Conto, Conto> conti = contiGiro(ctx, corsa, pgRecDat, psRecDat);
    // A registration on an account the chart does not have would open progressives for nothing.
    for (const Conto *c : { &conti.first, &conti.second })
        if (c->tipo.isEmpty()) {
            psMsgErr += Crlf + QStringLiteral(" Manca nel piano dei conti il conto ") + c->gruppo + u'-'
                + c->mastro + u'-' + c->conto + QStringLiteral(" del giroconto IVA");
            return false;
        }
    const QString dareAvere1 = pdImporto.segno() >= 0 ? QStringLiteral("D") : QStringLiteral("A");
    const QString dareAvere2 = pdImporto.segno() >= 0 ? QStringLiteral("A") : QStringLiteral("D");
    const Valuta importo = pdImporto.assoluto();

    piAnno = static_cast<int16_t>(ptDataReg.year());
    // A registration that fails takes the caller's unit back with it: its own needs no savepoint.
    Transazione t(ctx.Db(), ctx.gsConnessione, Annidata::Unita);
    plNumReg = scriviTestata(ctx, msg, arc.testata, piAnno, ptDataReg, causaleGiro, descr, !azzera);

    // Header and lines go straight into the journal, where the posting takes them as they are:
    // nothing is staged to be read back, copied and deleted.
    const std::vector<RigaContab> righe = righeGiro(conti, dareAvere1, dareAvere2, importo);
    TestataContab testata;
    testata.anno = piAnno;
    testata.numReg = plNumReg;
    testata.dataReg = ptDataReg;
    testata.causale = causaleGiro;
    testata.dataDoc = DataVuota;
    testata.dataProt = DataVuota;
    testata.moneta = ctx.gsMonetaDitta;
    testata.cambio = 1;
    testata.causaleContab = leggiCausaleGiro(ctx, corsa, causaleGiro);

    // A posting that fails takes the whole registration back with this unit: it needs no
    // savepoint of its own.
    ArgContabMovPn arg = ArgMovimentoScritto(arc, piAnno, plNumReg);
    ContabMovimentoInArchivio(
        ctx, msg, arg, testata, righe, [&] { scriviRighe(ctx, arc.righe, piAnno, plNumReg, righe); });
    if (arg.piNumErr > 0) {
        psMsgErr += Crlf + QStringLiteral(" Errore nella contabilizzazione ") + arg.psErrori;
        return false; // the unit of work goes back: nothing of the registration stays
    }
    t.conferma();
    if (!arg.psMsg.isEmpty())
        corsa.avvisi += Crlf + QStringLiteral(" Segnalazione nella contabilizzazione ") + arg.psMsg;
    return true;
}

bool CancRegGiroIva(const Contesto &ctx, ContestoRipartIva &corsa, QString &psMsgErr, GestRecDat &pgRecDat,
    const QString &psRecDat, int16_t piAnno, int32_t plNumReg)
{
    if (corsa.Simulazione())
        return true;
    const Utilita &u = ggUtil();
    const DescrittoreArchivio &arc = giornale();

    const int16_t anno
        = piAnno == -100 ? u.CIntero(pgRecDat.LeggiCampo(psRecDat, QStringLiteral("AnnoMovIva"))) : piAnno;
    const int32_t numReg = plNumReg == -100
        ? u.CLungo(pgRecDat.LeggiCampo(psRecDat, QStringLiteral("NumRegMovIva")))
        : plNumReg;
    if (anno == -1 || anno == 0)
        return true;

    QString causale, statoIva, statoGio, descrAgg;
    bool trovata = false;
    {
        Lettura l = ctx.Db().Leggi(ctx.gsConnessione,
            QStringLiteral("SELECT Causale, StatoIva, StatoGio, DescrAgg FROM ") + arc.testata
                + QStringLiteral(" WHERE Anno = ? AND NumReg = ?"),
            { QVariant(static_cast<qlonglong>(anno)), QVariant(static_cast<qlonglong>(numReg)) });
        if (l.next()) {
            trovata = true;
            causale = l.value(0).toString().trimmed();
            statoIva = l.value(1).toString().trimmed();
            statoGio = l.value(2).toString().trimmed();
            descrAgg = l.value(3).toString();
        }
    }
    if (!trovata) {
        corsa.avvisi += Crlf + QStringLiteral(" Warning: Non trovata registrazione Prima nota da cancellare")
            + chiaveTesto(anno, numReg);
        return true;
    }
    // Kept, the old transfer would move the VAT accounts a second time at the next update; deleted,
    // somebody else's entry would be lost: the operator must look at it.
    if (!eGiroDelDocumento(ctx, corsa, pgRecDat, psRecDat, anno, numReg, causale, descrAgg)) {
        psMsgErr += Crlf + QStringLiteral("Impossibile Cancellare il giroconto iva")
            + chiaveTesto(anno, numReg) + QStringLiteral(": la registrazione con questo numero (causale ")
            + causale + QStringLiteral(") non è il giroconto iva del documento");
        return false;
    }
    if (!statoGio.isEmpty() || !statoIva.isEmpty()) {
        QString testo = Crlf + QStringLiteral("Impossibile Cancellare registrazioni")
            + chiaveTesto(anno, numReg) + QStringLiteral(" con stato ");
        const auto e = [](const QString &stato, const char *lettera) {
            return stato.compare(QString::fromLatin1(lettera), Qt::CaseInsensitive) == 0;
        };
        if (!statoGio.isEmpty()) {
            testo += QStringLiteral("del Giornale Bollato: ");
            if (e(statoGio, "S"))
                testo += QStringLiteral("Giornale Stampato");
            else if (e(statoGio, "E"))
                testo += QStringLiteral("Giornale In Stampa");
        } else {
            testo += QStringLiteral("del Libro Iva: ");
            if (e(statoIva, "A"))
                testo += QStringLiteral(" Iva Aggior.");
            else if (e(statoIva, "T"))
                testo += QStringLiteral(" Iva Aggior. in simulazione");
            else if (e(statoIva, "S"))
                testo += QStringLiteral(" Reg.Iva Stampato");
            else if (e(statoIva, "E"))
                testo += QStringLiteral(" Reg.Iva In Stampa");
        }
        psMsgErr += testo;
        return false;
    }

    int32_t errNum = 0;
    QString errTesto;
    Transazione t(ctx.Db(), ctx.gsConnessione);
    if (!DecontMovPn(ctx, anno, numReg, errNum, errTesto, true, true, arc.tipoArchivio)) {
        psMsgErr += Crlf + QStringLiteral(" Errore nella cancellazione della registrazione di Prima nota")
            + chiaveTesto(anno, numReg) + u'(' + QString::number(errNum) + QStringLiteral(") - ") + errTesto;
        return false;
    }
    t.conferma();
    return true;
}

} // namespace pn
