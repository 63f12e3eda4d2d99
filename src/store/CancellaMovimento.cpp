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
#include "store/ComLock.h"
#include "store/CopieLavoro.h"
#include "store/NumeriProtocollo.h"

#include <QVariantList>
#include <algorithm>
#include <optional>

namespace pn {

namespace {

const QString Fonte = QStringLiteral("CancellaMovimento");
const QString Numeratore = QStringLiteral("LibriIva");
const QString Acapo = QStringLiteral("\r\n");

// A locked numerator is tried again this many times without a word before the operator is asked.
constexpr int RitentativiMuti = 4;

bool uguale(const QString &a, const char *b)
{
    return UgualeTesto(a.trimmed(), b);
}

QString intero(int64_t v)
{
    return ggUtil().FormatSql(QVariant::fromValue(v), tiposql::Lungo);
}

QString testo(const QString &v)
{
    return ggUtil().FormatSql(v, tiposql::Testo);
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

void passo(const AgganciCancellazione &a, FaseCancellazione f)
{
    if (a.dopo)
        a.dopo(f);
}

// The number the entry's due dates are stored under: negated in the staging archive.
int32_t numeroScadenze(const MovimentoDaCancellare &m)
{
    return uguale(m.archivio, "A") ? -m.numReg : m.numReg;
}

// The fixed-asset movements linked to the entry: the loss registration's link or the entry's own.
struct LegameCespite
{
    QString anno, numero; // the columns of the kind found
    QString altroAnno, altroNumero; // the columns of the other kind
};

const LegameCespite LegamePerdita { QStringLiteral("AnnoPnPerdFisc"), QStringLiteral("NumRegPnPerdFisc"),
    QStringLiteral("AnnoPn"), QStringLiteral("NumRegPn") };
const LegameCespite LegameMovimento { QStringLiteral("AnnoPn"), QStringLiteral("NumRegPn"),
    QStringLiteral("AnnoPnPerdFisc"), QStringLiteral("NumRegPnPerdFisc") };

// Clears the links of the fixed-asset movements to the entry; the other entries those movements
// are still linked to come back in `altri`.
void cancellaRifCespiti(const Contesto &ctx, const MovimentoDaCancellare &m, QStringList &altri)
{
    DbConn &conn = ctx.Db();
    const QString stato = uguale(m.archivio, "N") ? QStringLiteral("D") : QStringLiteral("P");
    const bool perdita = !m.causale.trimmed().isEmpty() && !m.cauRegPerdita.trimmed().isEmpty()
        && m.causale.trimmed().compare(m.cauRegPerdita.trimmed(), Qt::CaseInsensitive) == 0;
    for (const LegameCespite *l :
        { perdita ? &LegamePerdita : &LegameMovimento, perdita ? &LegameMovimento : &LegamePerdita }) {
        const QString dove = QStringLiteral(" WHERE StatoPn = %1 AND %2 = %3 AND %4 = %5")
                                 .arg(testo(stato), l->anno, intero(m.anno), l->numero, intero(m.numReg));
        Lettura q = conn.Leggi(ctx.gsConnessione,
            QStringLiteral("SELECT %1, %2 FROM CespitiMov").arg(l->altroAnno, l->altroNumero) + dove);
        bool trovati = false;
        while (q.next()) {
            trovati = true;
            if (numero(q.value(0)) != 0 || numero(q.value(1)) != 0)
                altri << QStringLiteral("Anno: %1 Numero: %2")
                             .arg(q.isNull(0) ? QString() : q.value(0).toString(),
                                 q.isNull(1) ? QString() : q.value(1).toString());
        }
        if (!trovati)
            continue;
        // A movement linked to nothing else is no longer linked at all.
        conn.Scrivi(ctx.gsConnessione,
            QStringLiteral("UPDATE CespitiMov SET StatoPn = NULL, %1 = NULL, %2 = NULL")
                    .arg(l->anno, l->numero)
                + dove
                + QStringLiteral(" AND COALESCE(%1, 0) = 0 AND COALESCE(%2, 0) = 0")
                      .arg(l->altroAnno, l->altroNumero));
        conn.Scrivi(ctx.gsConnessione,
            QStringLiteral("UPDATE CespitiMov SET %1 = NULL, %2 = NULL").arg(l->anno, l->numero) + dove);
        return;
    }
}

// Marks the received e-invoice not posted when no other journal entry refers to it.
void rilasciaFatturaRicevuta(const Contesto &ctx, const MovimentoDaCancellare &m)
{
    const std::optional<int64_t> anno = numeroDaTesto(m.xmlAnno);
    const std::optional<int64_t> rif = numeroDaTesto(m.xmlNumRif);
    if (!anno || !rif)
        return;
    DbConn &conn = ctx.Db();
    const QString chiave
        = QStringLiteral(" WHERE XmlAnno = %1 AND XmlNumRif = %2").arg(intero(*anno), intero(*rif));
    QString altri = QStringLiteral("SELECT COUNT(*) FROM MovPnTes") + chiave;
    // The journal's own entry is on its way out; an entry of another archive is not in the count.
    if (uguale(m.archivio, "N"))
        altri += QStringLiteral(" AND NOT (Anno = %1 AND NumReg = %2)").arg(intero(m.anno), intero(m.numReg));
    Lettura q = conn.Leggi(ctx.gsConnessione, altri);
    if (q.next() && numero(q.value(0)) > 0)
        return;
    conn.Scrivi(ctx.gsConnessione, QStringLiteral("UPDATE FatXmlTest SET Contabilizzato = 'N'") + chiave);
}

bool rigaCambiata(int32_t n)
{
    return n == errori::NessunRecordCorrente || n == errori::RecordEliminato || n == errori::DatiCambiati;
}

// One attempt at the step-back; 0 rows changed means another user moved the numerator meanwhile.
void arretra(const Contesto &ctx, const MovimentoDaCancellare &m, SerieProt serie)
{
    DbConn &conn = ctx.Db();
    const Dialetto &d = conn.dialetto(ctx.gsConnessione);
    const QString colonna
        = serie == SerieProt::NoteCredito ? QStringLiteral("NumDocNC") : QStringLiteral("NumDoc");
    QVariantList valori { QVariant::fromValue(static_cast<int16_t>(m.dataReg.year())), m.tipoReg.trimmed() };
    QString dove = QStringLiteral(" WHERE Anno = %1 AND TipoReg = %2 AND ")
                       .arg(d.Segnaposto(TipoCampo::Intero16), d.Segnaposto(TipoCampo::Testo, true));
    if (m.preProt.trimmed().isEmpty()) {
        dove += QStringLiteral("(Pref IS NULL OR Pref = '')");
    } else {
        dove += QStringLiteral("Pref = ") + d.Segnaposto(TipoCampo::Testo, true);
        valori << m.preProt;
    }
    Transazione t(conn, ctx.gsConnessione);
    Lettura q = conn.Leggi(
        ctx.gsConnessione, QStringLiteral("SELECT %1 FROM %2").arg(colonna, Numeratore) + dove, valori);
    if (!q.next()) {
        t.conferma();
        return;
    }
    const int32_t valore = static_cast<int32_t>(numero(q.value(0)));
    q = Lettura();
    const int32_t nuovo = NumeratoreDopoCancellazione(valore, m.numProt);
    if (nuovo != valore) {
        QVariantList scrivi { nuovo };
        scrivi << valori << valore;
        const QString sql = QStringLiteral("UPDATE %1 SET %2 = %3")
                                .arg(Numeratore, colonna, d.Segnaposto(TipoCampo::Intero32))
            + dove
            + QStringLiteral(" AND COALESCE(%1, 0) = %2").arg(colonna, d.Segnaposto(TipoCampo::Intero32));
        if (conn.ScriviLegato(ctx.gsConnessione, sql, scrivi, true) == 0)
            throw ErroreVb(errori::DatiCambiati,
                QStringLiteral("Il numeratore è stato cambiato da un altro utente"), Fonte);
    }
    t.conferma();
}

// The protocol given back to the numerator; false when it could not be (told to the operator).
bool arretraNumeratore(const Contesto &ctx, SinkMessaggi &msg, const MovimentoDaCancellare &m)
{
    if (!uguale(m.obbProtocollo, "S") || !uguale(m.numAutom, "S") || m.daFatturazione()
        || !m.dataReg.isValid())
        return true;
    const SerieProt serie = SerieProtocollo(ctx, m.tipoReg, m.segnoPrinc, m.ncAcqNonSepar);
    if (serie == SerieProt::Nessuna)
        return true;
    int bloccati = 0;
    for (;;) {
        try {
            arretra(ctx, m, serie);
            return true;
        } catch (const ErroreVb &e) {
            const int32_t n = ggUtil().NumeroErrore(e.numero);
            if (rigaCambiata(n))
                return true; // the row is gone or no longer holds this number: nothing to give back
            if (n == errori::TabellaInUso || n == errori::OperazioneNonValida) {
                if (++bloccati <= RitentativiMuti)
                    continue;
                if (MostraMessaggio(msg, QStringLiteral("Tabella numeratore in uso: riprovo?"),
                        QStringLiteral("&Si"), QStringLiteral("&No"))
                    == 1)
                    continue;
                return false;
            }
            MostraErrore(msg, e);
            return false;
        }
    }
}

} // namespace

QString TestoAltriCespiti(const QStringList &altri)
{
    return QStringLiteral("Nei cespiti collegati con questo movimento sono collegati anche i movimenti")
        + Acapo + altri.join(Acapo);
}

int32_t NumeratoreDopoCancellazione(int32_t valore, const QString &numProt)
{
    const std::optional<int64_t> n = numeroDaTesto(numProt);
    if (!n || *n != valore)
        return valore;
    return std::max(valore - 1, 0);
}

bool ScadenzeInUso(const Contesto &ctx, const MovimentoDaCancellare &m, QString &elenco)
{
    elenco.clear();
    if (uguale(m.archivio, "F"))
        return false;
    DbConn &conn = ctx.Db();
    const QString tab
        = m.tabellaScadenze.trimmed().isEmpty() ? QStringLiteral("Scadenze") : m.tabellaScadenze;
    QStringList voci;
    const bool fattura = uguale(m.tipoCausale, "VS") || uguale(m.tipoCausale, "AS")
        || uguale(m.tipoCausale, "A") || uguale(m.tipoCausale, "V");
    if (!m.pagamento.trimmed().isEmpty() && fattura) {
        Lettura q = conn.Leggi(ctx.gsConnessione,
            QStringLiteral(
                "SELECT AnnoPag, NumRegPag, AnnoInc, NumRegInc, NumDist, Utente FROM %1 WHERE AnnoReg = %2 "
                "AND NumReg = %3 AND (NumRegPag > 0 OR NumRegInc > 0 OR NumDist > 0 OR (Utente IS NOT "
                "NULL AND Utente <> '')) GROUP BY AnnoPag, NumRegPag, AnnoInc, NumRegInc, NumDist, Utente "
                "ORDER BY AnnoPag, NumRegPag, AnnoInc, NumRegInc, NumDist, Utente")
                .arg(tab, intero(m.anno), intero(numeroScadenze(m))));
        while (q.next()) {
            const int64_t pag = numero(q.value(1));
            const int64_t inc = numero(q.value(3));
            if (pag > 0 || inc > 0) {
                if (pag > 0)
                    voci << QStringLiteral("Anno: %1 Numero: %2").arg(numero(q.value(0))).arg(pag);
                if (inc > 0)
                    voci << QStringLiteral("Anno: %1 Numero: %2").arg(numero(q.value(2))).arg(inc);
            } else if (numero(q.value(4)) > 0) {
                voci << QStringLiteral("Numero distinta: %1").arg(numero(q.value(4)));
            } else {
                voci << QStringLiteral("Utente: ") + q.value(5).toString();
            }
        }
    } else {
        Lettura q = conn.Leggi(ctx.gsConnessione,
            QStringLiteral(
                "SELECT AnnoInc, NumRegInc FROM %1 WHERE AnnoPag = %2 AND NumRegPag = %3 AND NumRegInc > 0 "
                "GROUP BY AnnoInc, NumRegInc ORDER BY AnnoInc, NumRegInc")
                .arg(tab, intero(m.anno), intero(m.numReg)));
        while (q.next())
            voci << QStringLiteral("Anno: %1 Numero: %2").arg(numero(q.value(0))).arg(numero(q.value(1)));
    }
    elenco = voci.join(Acapo);
    return !voci.isEmpty();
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
        return QStringLiteral("Ci sono delle scadenze che non si possono eliminare") + Acapo + elenco + Acapo
            + QStringLiteral("Impossibile Cancellare la registrazione");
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
    bool rilascia = false;
    try {
        Transazione t(ctx.Db(), ctx.gsConnessione);
        if (DisaggMovimento(ctx, msg, blocchi, m.anno, m.numReg, handle, m.archivio, m.tipoGestione) != 0)
            return esito; // told, and the lock released
        rilascia = true;
        passo(agganci, FaseCancellazione::Storno);
        if (uguale(m.tipoDett, "D") && uguale(m.archivio, "N")) {
            AnnullaPagScad(ctx, m.anno, m.numReg, m.tabellaScadenze);
            AnnullaIncScad(ctx, m.anno, m.numReg, m.tabellaScadenze);
        }
        if (uguale(m.genDaCespiti, "S") && (uguale(m.archivio, "N") || uguale(m.archivio, "F")))
            cancellaRifCespiti(ctx, m, esito.altriCespiti);
        // Only now that the entry is out: a refused delete never leaves the invoice free to be
        // registered a second time.
        if (!m.xmlAnno.trimmed().isEmpty() && !m.xmlNumRif.trimmed().isEmpty())
            rilasciaFatturaRicevuta(ctx, m);
        passo(agganci, FaseCancellazione::Collegamenti);
        esito.numeratoreMancato = !arretraNumeratore(ctx, msg, m);
        passo(agganci, FaseCancellazione::Numeratore);
        t.conferma();
        esito.fatto = true;
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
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
    try {
        Transazione t(ctx.Db(), ctx.gsConnessione);
        esito = SmontaMovimento(ctx, msg, blocchi, m, handle, agganci);
        if (esito.fatto) {
            ctx.Db().Scrivi(ctx.gsConnessione,
                QStringLiteral("DELETE FROM %1 WHERE Anno = %2 AND NumReg = %3")
                    .arg(ArchivioDi(m.archivio)->testata, intero(m.anno), intero(m.numReg)));
            passo(agganci, FaseCancellazione::Testata);
            t.conferma();
        }
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
        esito = {};
        blocchi.RileggiPasso(handle);
    }
    blocchi.SbloccaRecord(handle, true);
    return esito;
}

} // namespace pn
