#include "store/CancellaMovimento.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/Transazioni.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "scadenze/PagamentiScadenze.h"
#include "store/Archivi.h"
#include "store/CespitiCollegati.h"
#include "store/ComLock.h"
#include "store/CopieLavoro.h"
#include "store/FattureRicevute.h"
#include "store/NumeriProtocollo.h"
#include "store/ScadenzeTestata.h"
#include "store/TentativiInUso.h"

#include <QVariantList>
#include <algorithm>
#include <optional>

namespace pn {

namespace {

const QString Fonte = QStringLiteral("CancellaMovimento");
const QString Numeratore = QStringLiteral("LibriIva");

QString intero(int64_t v)
{
    return ggUtil().FormatSql(QVariant::fromValue(v), tiposql::Lungo);
}

int64_t numero(const QVariant &v)
{
    return v.isNull() ? 0 : v.toLongLong();
}

// A whole number as a box holds it; nothing for a blank or a text that is no number.
std::optional<int64_t> numeroDaTesto(const QString &t)
{
    bool ok = false;
    const int64_t n = t.trimmed().toLongLong(&ok);
    return ok ? std::optional<int64_t>(n) : std::nullopt;
}

// A working table the delete could not empty (told): the entry stays whole.
struct CopiaRimasta
{
};

void passo(const AgganciCancellazione &a, FaseCancellazione f)
{
    if (a.dopo)
        a.dopo(f);
}

// The protocol date of the entry that holds `numero` in the register of `m` once it is gone, so
// that the numerator's date steps back with its number: left at the deleted protocol's date, it
// would refuse every later entry dated before that. Null when the register is back to 0 or no
// entry holds the number any more.
QVariant dataUltimoProtocollo(const Contesto &ctx, const MovimentoDaCancellare &m, int32_t numero)
{
    // Credit notes numbered apart are told from invoices by the causal's main side.
    const bool notePerSe = SegniSeparati(NumNcSepar(ctx), m.tipoReg, m.ncAcqNonSepar);
    if (numero <= 0)
        return QVariant(QMetaType(QMetaType::QDate));
    const DescrittoreArchivio *archivio = ArchivioDi(m.archivio);
    DbConn &conn = ctx.Db();
    const Dialetto &d = conn.dialetto(ctx.gsConnessione);
    const int anno = m.dataReg.year();
    QVariantList valori { QVariant::fromValue(numero), QDate(anno, 1, 1), QDate(anno, 12, 31),
        m.tipoReg.trimmed() };
    QString sql = QStringLiteral(
        "SELECT MAX(t.DataProt) FROM %1 t INNER JOIN Causali c ON c.Causale = t.Causale WHERE t.NumProt = %2 "
        "AND t.DataReg >= %3 AND t.DataReg <= %4 AND c.TipoReg = %5 AND ")
                      .arg(archivio ? archivio->testata : QStringLiteral("MovPnTes"),
                          d.Segnaposto(TipoCampo::Intero32), d.Segnaposto(TipoCampo::Data),
                          d.Segnaposto(TipoCampo::Data), d.Segnaposto(TipoCampo::Testo, true));
    if (notePerSe) {
        sql += QStringLiteral("c.SegnoPrinc = ") + d.Segnaposto(TipoCampo::Testo, true)
            + QStringLiteral(" AND ");
        valori << m.segnoPrinc.trimmed();
    }
    if (m.preProt.trimmed().isEmpty()) {
        sql += QStringLiteral("(t.PreProt IS NULL OR t.PreProt = '')");
    } else {
        sql += QStringLiteral("t.PreProt = ") + d.Segnaposto(TipoCampo::Testo, true);
        valori << m.preProt;
    }
    Lettura q = conn.Leggi(ctx.gsConnessione, sql, valori);
    const QVariant data = q.next() ? q.value(0) : QVariant();
    return data.isNull() ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(ggUtil().CData(data, true));
}

// The numerator row of the register and prefix of `m` in its registration year, as a condition
// and its values.
QString condizioneNumeratore(const Dialetto &d, const MovimentoDaCancellare &m, QVariantList &valori)
{
    valori = { QVariant::fromValue(static_cast<int16_t>(m.dataReg.year())), m.tipoReg.trimmed() };
    QString dove = QStringLiteral(" WHERE Anno = %1 AND TipoReg = %2 AND ")
                       .arg(d.Segnaposto(TipoCampo::Intero16), d.Segnaposto(TipoCampo::Testo, true));
    if (m.preProt.trimmed().isEmpty()) {
        dove += QStringLiteral("(Pref IS NULL OR Pref = '')");
    } else {
        dove += QStringLiteral("Pref = ") + d.Segnaposto(TipoCampo::Testo, true);
        valori << m.preProt;
    }
    return dove;
}

QString colonnaNumeratore(SerieProt serie)
{
    return serie == SerieProt::NoteCredito ? QStringLiteral("NumDocNC") : QStringLiteral("NumDoc");
}

// One attempt at the step-back; 0 rows changed means another user moved the numerator meanwhile.
// The numerator's value as read: the protocol's own when it was the last and went back.
std::optional<int32_t> arretra(const Contesto &ctx, const MovimentoDaCancellare &m, SerieProt serie)
{
    DbConn &conn = ctx.Db();
    const Dialetto &d = conn.dialetto(ctx.gsConnessione);
    const QString colonna = colonnaNumeratore(serie);
    QVariantList valori;
    const QString dove = condizioneNumeratore(d, m, valori);
    Transazione t(conn, ctx.gsConnessione);
    Lettura q = conn.Leggi(
        ctx.gsConnessione, QStringLiteral("SELECT %1 FROM %2").arg(colonna, Numeratore) + dove, valori);
    if (!q.next()) {
        t.conferma();
        return std::nullopt;
    }
    const int32_t valore = static_cast<int32_t>(numero(q.value(0)));
    q = Lettura();
    const int32_t nuovo = NumeratoreDopoCancellazione(valore, m.numProt);
    if (nuovo != valore) {
        QVariantList scrivi { nuovo, dataUltimoProtocollo(ctx, m, nuovo) };
        scrivi << valori << valore;
        const QString sql = QStringLiteral("UPDATE %1 SET %2 = %3, %4 = %5")
                                .arg(Numeratore, colonna, d.Segnaposto(TipoCampo::Intero32),
                                    serie == SerieProt::NoteCredito ? QStringLiteral("DataUltDocNC")
                                                                    : QStringLiteral("DataUltDoc"),
                                    d.Segnaposto(TipoCampo::Data))
            + dove
            + QStringLiteral(" AND COALESCE(%1, 0) = %2").arg(colonna, d.Segnaposto(TipoCampo::Intero32));
        if (conn.ScriviLegato(ctx.gsConnessione, sql, scrivi, true) == 0)
            throw ErroreVb(errori::DatiCambiati,
                QStringLiteral("Il numeratore è stato cambiato da un altro utente"), Fonte);
    }
    t.conferma();
    return valore;
}

// The series whose numerator the delete of `m` steps back, when its protocol is the last number:
// a numbered protocol the program draws, of a registration not made by the invoicing program.
std::optional<SerieProt> serieDaRestituire(const Contesto &ctx, const MovimentoDaCancellare &m)
{
    if (!UgualeRidotto(m.obbProtocollo, "S") || !UgualeRidotto(m.numAutom, "S") || m.daFatturazione()
        || !m.dataReg.isValid())
        return std::nullopt;
    const SerieProt serie = SerieProtocollo(ctx, m.tipoReg, m.segnoPrinc, m.ncAcqNonSepar);
    if (serie == SerieProt::Nessuna)
        return std::nullopt;
    return serie;
}

// The registration number of `m` when later entries of its year have been numbered: unused once
// it is gone. 0 when it is the year's last.
int32_t numeroSuperato(const Contesto &ctx, const MovimentoDaCancellare &m)
{
    const DescrittoreArchivio *a = ArchivioDi(m.archivio);
    if (!a)
        return 0;
    DbConn &conn = ctx.Db();
    Lettura q = conn.Leggi(ctx.gsConnessione,
        conn.dialetto(ctx.gsConnessione)
            .Primo(QStringLiteral("SELECT 1 FROM %1 WHERE Anno = ? AND NumReg > ?").arg(a->testata)),
        { QVariant(static_cast<qlonglong>(m.anno)), QVariant(static_cast<qlonglong>(m.numReg)) });
    return q.next() ? m.numReg : 0;
}

// The protocol of `m`, of series `serie`, as left unused by its delete.
ProtocolloPerso protocolloDi(
    const Contesto &ctx, const MovimentoDaCancellare &m, SerieProt serie, int32_t numProt)
{
    ProtocolloPerso p;
    p.anno = m.dataReg.year();
    p.tipoReg = m.tipoReg.trimmed().toUpper();
    p.pref = m.preProt.trimmed();
    p.numero = numProt;
    p.noteCredito = serie == SerieProt::NoteCredito;
    p.numReg = numeroSuperato(ctx, m);
    return p;
}

// The registration number of `m` alone left unused by its delete, when later entries have it
// behind them; nothing when it is the year's last.
std::optional<ProtocolloPerso> soloNumero(const Contesto &ctx, const MovimentoDaCancellare &m)
{
    ProtocolloPerso p;
    p.anno = m.anno;
    p.numReg = numeroSuperato(ctx, m);
    return p.numReg > 0 ? std::optional<ProtocolloPerso>(p) : std::nullopt;
}

// The protocol given back to the numerator; false when it could not be (told to the operator). A
// protocol found drawn past by another entry goes to `perso`.
bool arretraNumeratore(const Contesto &ctx, SinkMessaggi &msg, const MovimentoDaCancellare &m,
    std::optional<ProtocolloPerso> &perso)
{
    const std::optional<SerieProt> serie = serieDaRestituire(ctx, m);
    if (!serie)
        return true;
    try {
        std::optional<int32_t> valore;
        TentativiInUso(msg, DopoITentativi::Chiedi)([&] { valore = arretra(ctx, m, *serie); });
        const std::optional<int64_t> numProt = numeroDaTesto(m.numProt);
        if (valore && numProt && *numProt > 0 && *valore > *numProt)
            perso = protocolloDi(ctx, m, *serie, static_cast<int32_t>(*numProt));
        return true;
    } catch (const RinunciaOperatore &) {
        return false;
    } catch (const ErroreVb &e) {
        if (ERigaCambiata(e))
            return true; // the row is gone or no longer holds this number: nothing to give back
        MostraErrore(msg, e);
        return false;
    }
}

} // namespace

int32_t NumeratoreDopoCancellazione(int32_t valore, const QString &numProt)
{
    const std::optional<int64_t> n = numeroDaTesto(numProt);
    if (!n || *n != valore)
        return valore;
    return std::max(valore - 1, 0);
}

bool ScadenzeInUso(const Contesto &ctx, const MovimentoDaCancellare &m, QString &elenco)
{
    ScadenzeDaGiudicare s;
    s.tipoArc = m.archivio;
    s.tipoCausale = m.tipoCausale;
    s.pagamento = m.pagamento;
    s.anno = m.anno;
    s.numReg = m.numReg;
    s.tabellaScadenze = m.tabellaScadenze;
    return ScadNonModif(ctx, s, elenco);
}

QString RifiutoCancellazione(
    const Contesto &ctx, const MovimentoDaCancellare &m, const QString &didascaliaStato)
{
    const bool giornale = !m.statoGio.trimmed().isEmpty();
    if (giornale || !m.statoIva.trimmed().isEmpty())
        return QStringLiteral("Impossibile Cancellare registrazioni con stato ")
            + (giornale ? QStringLiteral("del Giornale Bollato: ") : QStringLiteral("del Libro Iva: "))
            + didascaliaStato;
    QString elenco;
    if (ScadenzeInUso(ctx, m, elenco))
        return TestoScadenzeNonCancellabili(elenco);
    return {};
}

EsitoCancellazione SmontaMovimento(const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi,
    const MovimentoDaCancellare &m, QString &handle, const AgganciCancellazione &agganci)
{
    EsitoCancellazione esito;
    if (!ArchivioDi(m.archivio)) {
        MostraMessaggio(msg, QStringLiteral("Archivio delle registrazioni non valido: ") + m.archivio);
        return esito;
    }
    // Told once the unit of work (this one, or the caller's) is over.
    AvvisiDopoUnita avvisi(msg);
    MessaggiBlocchiA messaggiBlocchi(blocchi, avvisi);
    bool rilascia = false;
    try {
        Transazione t(ctx.Db(), ctx.gsConnessione);
        if (DisaggMovimento(
                ctx, avvisi, blocchi, m.anno, m.numReg, handle, m.archivio, m.tipoGestione, &esito.inUsoDa)
            != 0)
            return esito; // told, and the lock released
        rilascia = true;
        // Its working copy goes with it, now that the entry's lock is this program's: an editor's
        // rows left behind by a lost server, or an interrupted insert's.
        const DescrittoreArchivio &a = *ArchivioDi(m.archivio);
        const bool giornale = UgualeRidotto(m.archivio, "N");
        if (!CancellaCopiaDiLavoro(ctx, avvisi, blocchi, handle, m.anno, m.numReg,
                { a.righeApp, a.ivaApp, giornale ? m.tabellaScadenze : QString(),
                    giornale ? QStringLiteral("ScadPnApp") : QString() }))
            throw CopiaRimasta {}; // told
        passo(agganci, FaseCancellazione::Storno);
        if (UgualeRidotto(m.tipoDett, "D") && UgualeRidotto(m.archivio, "N")) {
            AnnullaPagScad(ctx, m.anno, m.numReg, m.tabellaScadenze);
            AnnullaIncScad(ctx, m.anno, m.numReg, m.tabellaScadenze);
        }
        // The links of the other programs change only here, after every check and inside the
        // delete's unit of work: a refused or failed delete leaves them as they were.
        if (!m.xmlAnno.trimmed().isEmpty() && !m.xmlNumRif.trimmed().isEmpty())
            DecontFatPas(ctx, m.archivio, m.anno, m.numReg, m.xmlAnno, m.xmlNumRif);
        if (UgualeRidotto(m.genDaCespiti, "S")
            && (UgualeRidotto(m.archivio, "N") || UgualeRidotto(m.archivio, "F")))
            esito.altriCespiti
                = CancRifMovCespiti(ctx, m.archivio, m.causale, m.cauRegPerdita, m.anno, m.numReg);
        passo(agganci, FaseCancellazione::Collegamenti);
        esito.numeratoreMancato = !arretraNumeratore(ctx, avvisi, m, esito.protocolloPerso);
        if (!esito.protocolloPerso)
            esito.protocolloPerso = soloNumero(ctx, m);
        passo(agganci, FaseCancellazione::Numeratore);
        t.conferma();
        esito.fatto = true;
    } catch (const ErroreVb &e) {
        MostraErrore(avvisi, e);
        esito = {};
    } catch (const CopiaRimasta &) {
        esito = {};
    }
    if (!esito.fatto && rilascia) {
        blocchi.RileggiPasso(handle);
        blocchi.SbloccaRecord(handle, true);
    }
    return esito;
}

EsitoCancellazione CancellaMovimento(const Contesto &ctx, SinkMessaggi &msg, ComLock &blocchi,
    const MovimentoDaCancellare &m, QString &handle, const AgganciCancellazione &agganci)
{
    EsitoCancellazione esito;
    AvvisiDopoUnita avvisi(msg);
    MessaggiBlocchiA messaggiBlocchi(blocchi, avvisi);
    try {
        Transazione t(ctx.Db(), ctx.gsConnessione);
        esito = SmontaMovimento(ctx, avvisi, blocchi, m, handle, agganci);
        if (esito.fatto) {
            ctx.Db().Scrivi(ctx.gsConnessione,
                QStringLiteral("DELETE FROM %1 WHERE Anno = %2 AND NumReg = %3")
                    .arg(ArchivioDi(m.archivio)->testata, intero(m.anno), intero(m.numReg)));
            passo(agganci, FaseCancellazione::Testata);
            t.conferma();
        }
    } catch (const ErroreVb &e) {
        MostraErrore(avvisi, e);
        esito = {};
        blocchi.RileggiPasso(handle);
    }
    blocchi.SbloccaRecord(handle, true);
    return esito;
}

std::optional<ProtocolloPerso> ProtocolloNonRestituito(const Contesto &ctx, const MovimentoDaCancellare &m)
{
    const std::optional<SerieProt> serie = serieDaRestituire(ctx, m);
    const std::optional<int64_t> numProt = numeroDaTesto(m.numProt);
    if (!serie || !numProt || *numProt <= 0)
        return soloNumero(ctx, m);
    DbConn &conn = ctx.Db();
    QVariantList valori;
    const QString dove = condizioneNumeratore(conn.dialetto(ctx.gsConnessione), m, valori);
    Lettura q = conn.Leggi(ctx.gsConnessione,
        QStringLiteral("SELECT %1 FROM %2").arg(colonnaNumeratore(*serie), Numeratore) + dove, valori);
    // Without its numerator the register has no run of numbers for the protocol to break; a
    // protocol given back leaves only the registration number, when later entries have passed it.
    if (!q.next())
        return soloNumero(ctx, m);
    const int32_t valore = static_cast<int32_t>(numero(q.value(0)));
    q = Lettura();
    if (NumeratoreDopoCancellazione(valore, m.numProt) != valore)
        return soloNumero(ctx, m);
    return protocolloDi(ctx, m, *serie, static_cast<int32_t>(*numProt));
}

bool TestataSenzaRighe(const Contesto &ctx, const MovimentoDaCancellare &m)
{
    const DescrittoreArchivio *a = ArchivioDi(m.archivio);
    if (!a)
        return false;
    Lettura q = ctx.Db().Leggi(ctx.gsConnessione,
        QStringLiteral(
            "SELECT COUNT(*), (SELECT COUNT(*) FROM %2 WHERE Anno = ? AND NumReg = ?) FROM %1 WHERE "
            "Anno = ? AND NumReg = ?")
            .arg(a->testata, a->righe),
        { m.anno, m.numReg, m.anno, m.numReg });
    return q.next() && q.value(0).toInt() > 0 && q.value(1).toInt() == 0;
}

} // namespace pn
