#include "store/ComLock.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/Transazioni.h"
#include "platform/db/UnitaIndivisa.h"
#include "platform/host/MenuClient.h"
#include "platform/util/Processi.h"
#include "platform/util/Utilita.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <QSysInfo>
#include <algorithm>
#include <atomic>
#include <limits>

namespace pn {

namespace {

const QString HandleDefault = QStringLiteral("Standard");
const QString Acapo = QStringLiteral("\r\n");

std::atomic<int> contatoreHandle { 0 };

bool eStandard(const QString &handle)
{
    return handle.compare(HandleDefault, Qt::CaseInsensitive) == 0;
}

// Empty text is written as Null, as everywhere outside a key.
QVariant testo(const QString &s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// A key column holds '' rather than Null.
QVariant testoChiave(QString s)
{
    s.remove(QChar(0));
    return s.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(s);
}

QString letto(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// The lock row of a key, as a condition and its values.
QString condizioneBlocco(const Dialetto &d)
{
    return QStringLiteral("Tipo = %1 AND Anno = ? AND NumReg = ?").arg(d.Segnaposto(TipoCampo::Testo, true));
}

// The holder's program as a row's `Varie` names it (ComLock::TestoDetentore); nothing for a row
// that names none.
struct Detentore
{
    QString postazione;
    qint64 processo = 0;
};

std::optional<Detentore> LeggiDetentore(const QString &varie)
{
    static const QRegularExpression forma(QStringLiteral("^Postazione (.*), processo (\\d+)$"));
    const QRegularExpressionMatch m = forma.match(varie.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return Detentore { m.captured(1), m.captured(2).toLongLong() };
}

// The refusal of a step, a close or a write of the working copy on an entry whose lock no longer
// names this program.
ErroreVb nonPiuNostra(int16_t anno, int32_t numReg)
{
    return ErroreVb(errori::BloccoNonTenuto,
        QStringLiteral("La registrazione (anno: %1 - Num.: %2) non è più tenuta da questo programma: è "
                       "stata cancellata o ripresa altrove. Nulla è stato scritto.")
            .arg(anno)
            .arg(numReg),
        QStringLiteral("BloccaRecord"));
}

// The row's holder as a condition: the text it was read or written with, an empty one as either
// empty form.
QString condizioneDetentore(const Dialetto &d, const QString &varie, QVariantList &valori)
{
    if (varie.isEmpty())
        return QStringLiteral(" AND (Varie IS NULL OR Varie = '')");
    valori << varie;
    return QStringLiteral(" AND Varie = ") + d.Segnaposto(TipoCampo::Testo, true);
}

QVariantList valoriBlocco(const QString &tipo, int16_t anno, int32_t numReg)
{
    return { testoChiave(tipo), QVariant(static_cast<qlonglong>(anno)),
        QVariant(static_cast<qlonglong>(numReg)) };
}

} // namespace

QString DescrizioneGestione(const QString &gestione)
{
    const QString g = gestione.toUpper();
    if (g == u"M")
        return QStringLiteral("Movimenti Interrotti");
    if (g == u"D")
        return QStringLiteral("DDT Interrotti");
    if (g == u"F")
        return QStringLiteral("Fatture Interrotte");
    if (g == u"O")
        return QStringLiteral("Ordini Vendita Interrotti");
    if (g == u"A")
        return QStringLiteral("Ordini Acquisto Interrotti");
    if (g == u"P")
        return QStringLiteral("Preventivi Interrotti");
    if (g == u"E" || g == u"0")
        return QStringLiteral("Evasione Ddt in fattura: Interrotta");
    if (g == u"1")
        return QStringLiteral("Ripristino Ddt da stampa: Interrotto");
    if (g == u"C")
        return QStringLiteral("Prima Nota Interrotti");
    return {};
}

ComLock::ComLock(const Contesto &ctx, SinkMessaggi &msg)
    : ctx_(ctx)
    , msg_(&msg)
{ }

ComLock::~ComLock() = default;

DbConn &ComLock::conn() const
{
    return ctx_.Db();
}

QString ComLock::chiaveConn() const
{
    return ctx_.gsConnessione;
}

MenuClient &ComLock::host() const
{
    return ctx_.Host();
}

QString ComLock::Utente() const
{
    // A run with no host (unattended) writes its locks under the company's user.
    return ctx_.ggMenuClient ? host().UtenteMenu() : ctx_.gsUtente;
}

QString ComLock::Postazione() const
{
    QString postazione = ctx_.gsTerminale.trimmed();
    if (postazione.isEmpty() && ctx_.ggMenuClient)
        postazione = host().NomeTerminale().trimmed();
    return postazione.isEmpty() ? QSysInfo::machineHostName() : postazione;
}

QString ComLock::TestoDetentore(const QString &postazione, qint64 processo)
{
    return QStringLiteral("Postazione %1, processo %2").arg(postazione).arg(processo);
}

QString ComLock::nostro() const
{
    return TestoDetentore(Postazione(), QCoreApplication::applicationPid());
}

bool ComLock::NominaProgramma(const QString &varie)
{
    return LeggiDetentore(varie).has_value();
}

QString ComLock::Chi(const QString &utente, const QString &varie) const
{
    // The user's own name alone would puzzle him: where his entry is open is said too.
    QString chi = utente;
    if (const std::optional<Detentore> d = LeggiDetentore(varie);
        d && utente.compare(Utente(), Qt::CaseInsensitive) == 0)
        chi += QStringLiteral(" (postazione ") + d->postazione + u')';
    return chi;
}

QString ComLock::TestoInUso(const QString &psDescr, int16_t piAnno, int32_t plNumReg, const QString &utente,
    const QString &varie, const QString &gestione) const
{
    return psDescr + QStringLiteral(" (anno: ") + QString::number(piAnno) + QStringLiteral(" - Num.: ")
        + QString::number(plNumReg) + QStringLiteral(") è in uso da:") + Acapo + Chi(utente, varie) + Acapo
        + QStringLiteral("Impossibile effettuare variazioni") + Acapo
        + QStringLiteral("Se nessuno lo sta usando sbloccare con l'utility: ") + Acapo
        + QStringLiteral("Gestione ") + DescrizioneGestione(gestione);
}

void ComLock::avvisaInUso(const QString &psDescr, int16_t piAnno, int32_t plNumReg, const QString &utente,
    const QString &varie, const QString &gestione)
{
    MostraMessaggio(*msg_, TestoInUso(psDescr, piAnno, plNumReg, utente, varie, gestione),
        QStringLiteral("&Ok"), std::nullopt, std::nullopt, std::nullopt, 80, false, 600, std::nullopt, 1);
}

bool ComLock::RipresaPermessa(const QString &passo, const QString &varie)
{
    // Nothing but the lock, or the working copy of an insert or a change, was left under those
    // steps; a row naming no program may be another program's of the suite, still at work.
    return (passo == u"0" || passo == u"1") && NominaProgramma(varie);
}

bool ComLock::detentoreAssente(const Blocco &b, const QString &varie) const
{
    // A row with nothing in `Varie` (another program of the suite's, or an older one's) is the
    // user's own to take back, as the suite has always judged it.
    if (varie.trimmed().isEmpty())
        return true;
    const std::optional<Detentore> d = LeggiDetentore(varie);
    // One of another workstation may still be in use, and so may a row whose text names no
    // program: only the administrator's utility can tell.
    if (!d || d->postazione.compare(Postazione(), Qt::CaseInsensitive) != 0)
        return false;
    if (d->processo != QCoreApplication::applicationPid())
        return !ProcessoAttivo(d->processo);
    // This very program: gone from the row only when none of its handles holds it (a release that
    // failed left it behind).
    for (const Blocco &tenuto : blocchi_)
        if (tenuto.riga && tenuto.possesso != Possesso::Nessuno && tenuto.anno == b.anno
            && tenuto.numReg == b.numReg && tenuto.tipo.compare(b.tipo, Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

int16_t ComLock::blocca(QString &chiave, const QString &psStato, const QString &psTipo, int16_t piAnno,
    int32_t plNumReg, bool &pbNuovo, bool pbAvvisa, const QString &psDescr, QString &psUtente,
    QString &psGestione, QString &psVarie, bool pbSoloVerifica, const QString &psPadreTipo,
    int16_t piPadreAnno, int32_t plPadreNumReg, int16_t piStessoUtente, QString &psStatoLetto)
{
    int16_t risultato = esitoblocco::InUso;
    if (!pbNuovo) {
        // A step of a lock already held: only a row of this process is moved on.
        const QString indice = chiave.toLower();
        Blocco b = blocchi_.value(indice);
        if (b.possesso == Possesso::Nessuno) {
            if (b.perso)
                throw nonPiuNostra(b.anno, b.numReg);
            throw ErroreVb(errori::ErroreDatabase,
                QStringLiteral("Il blocco indicato non è tenuto da questo programma."),
                QStringLiteral("BloccaRecord"));
        }
        const bool ripresa = b.possesso == Possesso::StessoUtente;
        bool scritto = false;
        try {
            scritto = scriviPasso(b, psStato, psUtente, psVarie, psGestione);
        } catch (const ErroreVb &e) {
            if (e.numero == errori::BloccoNonTenuto)
                perdi(indice, b, !ripresa);
            throw;
        }
        if (!scritto) {
            perdi(indice, b, !ripresa);
            if (!ripresa)
                throw nonPiuNostra(b.anno, b.numReg);
            // Taken back meanwhile by another program of the user: his, as any live holder's.
            if (pbAvvisa)
                avvisaInUso(psDescr, b.anno, b.numReg, psUtente, psVarie, psGestione);
            return esitoblocco::InUso;
        }
        // Writing a step on the user's own row (result 5) is what adopts it.
        b.possesso = Possesso::Proprio;
        blocchi_.insert(indice, b);
        risultato = esitoblocco::Fatto;
    } else {
        const QVariantList chiaveRiga = valoriBlocco(psTipo, piAnno, plNumReg);
        const QString gestioneChiesta = psGestione;
        Blocco b;
        b.tipo = psTipo;
        b.anno = piAnno;
        b.numReg = plNumReg;
        chiave = chiave.trimmed();
        if (chiave.isEmpty())
            chiave = QStringLiteral("Blocco%1").arg(++contatoreHandle);
        // The handle stands on this key from now on, owning nothing yet. What it holds is
        // written back after each step: the host and the messages may call back in meanwhile.
        const QString indice = chiave.toLower();
        blocchi_.insert(indice, b);
        const auto presa = [&] {
            b.riga = true;
            b.stato = psStato;
            b.varie = nostro();
            b.possesso = Possesso::Proprio;
            blocchi_.insert(indice, b);
            risultato = esitoblocco::Fatto;
        };
        // On the server, where each statement is a round trip, a free entry (the usual case) is
        // taken by the insert alone, and a row already there is read after it. A file's insert
        // waits for another user's write to end and would then find his row instead of meeting it
        // on the unique key: there the row is read first, as it costs no trip.
        const bool primaInserisci = conn().dialetto(chiaveConn()).motore() != Motore::Sqlite;
        if (!pbSoloVerifica && primaInserisci
            && inserisci(chiaveRiga, psStato, psGestione, psPadreTipo, piPadreAnno, plPadreNumReg, true)
                > 0) {
            presa();
            return risultato;
        }
        {
            // Only what the answer needs is read.
            Lettura q = conn().Leggi(chiaveConn(),
                QStringLiteral("SELECT Utente, Varie, Stato, Gestione FROM LockGest WHERE ")
                    + condizioneBlocco(conn().dialetto(chiaveConn())),
                chiaveRiga);
            if (q.next()) {
                b.riga = true;
                psUtente = letto(q.value(0));
                psVarie = letto(q.value(1));
                psStatoLetto = letto(q.value(2));
                psGestione = letto(q.value(3));
                b.stato = psStatoLetto;
                b.varie = psVarie;
            }
        }
        // This program's own row whose release met a lost link is released as far as the program
        // knows: a new lock of the entry takes its place instead of being refused by it.
        if (b.riga && !pbSoloVerifica && riprendiRilasciato(b, psVarie)) {
            b.riga = false;
            b.stato.clear();
            psUtente.clear();
            psVarie.clear();
            psStatoLetto.clear();
            psGestione = gestioneChiesta;
        }
        blocchi_.insert(indice, b);
        if (!b.riga) {
            if (pbSoloVerifica) {
                risultato = esitoblocco::NonTrovato;
            } else {
                // Free, or taken back from this program's own past.
                inserisci(chiaveRiga, psStato, psGestione, psPadreTipo, piPadreAnno, plPadreNumReg, false);
                presa();
            }
        } else {
            const bool stessoUtente
                = piStessoUtente > 0 && psUtente.compare(Utente(), Qt::CaseInsensitive) == 0;
            if (stessoUtente && detentoreAssente(b, psVarie)) {
                risultato = esitoblocco::StessoUtente;
                if (!pbSoloVerifica) {
                    b.possesso = Possesso::StessoUtente;
                    blocchi_.insert(indice, b);
                }
            } else if (!pbSoloVerifica && pbAvvisa) {
                avvisaInUso(psDescr, piAnno, plNumReg, psUtente, psVarie, psGestione);
            }
            if (pbSoloVerifica)
                risultato = esitoblocco::Fatto;
        }
    }
    return risultato;
}

int16_t ComLock::BloccaRecord(const QString &psStato, const QString &psTipo, int16_t piAnno, int32_t plNumReg,
    bool &pbNuovo, bool pbAvvisa, QString &psHandle, const QString &psDescr, QString &psUtente,
    QString &psGestione, QString &psVarie, bool pbSoloVerifica, const QString &psPadreTipo,
    int16_t piPadreAnno, int32_t plPadreNumReg, int16_t piStessoUtente, QString &psStatoLetto)
{
    if (pbSoloVerifica)
        pbNuovo = true;
    psUtente.clear();
    psStatoLetto.clear();
    psVarie.clear();
    rilasciaInSospeso();
    // The key lives in the caller's variable, or in the module's own for "Standard".
    QString &handle = eStandard(psHandle) ? handleStandard_ : psHandle;
    QString chiave = handle;
    int16_t risultato = esitoblocco::InUso;
    try {
        risultato = blocca(chiave, psStato, psTipo, piAnno, plNumReg, pbNuovo, pbAvvisa, psDescr, psUtente,
            psGestione, psVarie, pbSoloVerifica, psPadreTipo, piPadreAnno, plPadreNumReg, piStessoUtente,
            psStatoLetto);
    } catch (const ErroreVb &e) {
        risultato = esitoblocco::Errore;
        if (EChiaveDuplicata(e)) {
            risultato = esitoblocco::InserimentoConcorrente;
            if (pbAvvisa)
                AvvisoSistema(*msg_,
                    psDescr + QStringLiteral(" è in uso") + Acapo
                        + QStringLiteral("Impossibile effettuare variazioni"),
                    StileAvviso::Critico);
        } else if (pbAvvisa) {
            AvvisoSistema(*msg_, TestoErrore(e.descrizione, e.numero));
        }
    }
    handle = chiave;
    return risultato;
}

int16_t ComLock::Trattieni(const QString &psStato, const QString &psTipo, int16_t piAnno, int32_t plNumReg,
    const QString &psGestione, QString &psHandle, QString &psUtente)
{
    psUtente.clear();
    QString &handle = eStandard(psHandle) ? handleStandard_ : psHandle;
    QString chiave = handle;
    bool nuovo = true;
    QString gestione = psGestione;
    QString varie;
    QString statoLetto;
    int16_t risultato = esitoblocco::InUso;
    try {
        risultato = blocca(chiave, psStato, psTipo, piAnno, plNumReg, nuovo, false, QString(), psUtente,
            gestione, varie, false, QString(), 0, 0, 0, statoLetto);
    } catch (const ErroreVb &e) {
        handle = chiave;
        if (!EChiaveDuplicata(e))
            throw;
        risultato = esitoblocco::InserimentoConcorrente;
    }
    handle = chiave;
    return risultato;
}

int32_t ComLock::inserisci(const QVariantList &chiaveRiga, const QString &psStato, const QString &psGestione,
    const QString &psPadreTipo, int16_t piPadreAnno, int32_t plPadreNumReg, bool seLibera)
{
    const Dialetto &d = conn().dialetto(chiaveConn());
    QVariantList valori = chiaveRiga;
    // Varie names the holder's program, so that the same user elsewhere can tell whether it is
    // still at work on the entry.
    valori << testo(Utente()) << testo(psStato)
           << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
           << testo(psGestione) << testo(nostro()) << testo(psPadreTipo)
           << QVariant(static_cast<qlonglong>(piPadreAnno))
           << QVariant(static_cast<qlonglong>(plPadreNumReg));
    QString sql
        = QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Ora, Gestione, Varie, "
                         "PadreTipo, PadreAnno, PadreNumReg) ");
    const QString campi = QStringLiteral("%1, ?, ?, ?, ?, %2, ?, ?, ?, ?, ?")
                              .arg(d.Segnaposto(TipoCampo::Testo), d.Segnaposto(TipoCampo::DataOra));
    if (seLibera) {
        // Written only where no row holds the entry: a row committed by someone else is read
        // next, while one still being written by another user meets this one on the unique key,
        // as a plain insert does.
        sql += QStringLiteral("SELECT ") + campi
            + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM LockGest WHERE ") + condizioneBlocco(d) + u')';
        valori << chiaveRiga;
    } else {
        sql += QStringLiteral("VALUES (") + campi + u')';
    }
    // Inside a transaction of the caller's a duplicate key must leave it able to go on; in one of
    // its own, or in one undone whole, the rollback ends it anyway.
    const bool ritentabile
        = conn().Profondita(chiaveConn()) > 0 && !UnitaIndivisaAperta(conn(), chiaveConn());
    Transazione t(conn(), chiaveConn());
    const int32_t scritte = conn().ScriviLegato(chiaveConn(), sql, valori, ritentabile);
    t.conferma();
    // The row written is this program's for the rest of the caller's unit of work.
    if (scritte > 0)
        conn().SegnaTenuta(chiaveConn());
    return scritte;
}

bool ComLock::scriviPasso(Blocco &b, const QString &stato, QString &utente, QString &varie, QString &gestione)
{
    if (b.passoIncerto) {
        leggiPasso(b);
        if (!b.riga || b.possesso == Possesso::Nessuno)
            throw nonPiuNostra(b.anno, b.numReg);
    }
    const Dialetto &d = conn().dialetto(chiaveConn());
    const QString chiaveRiga = condizioneBlocco(d);
    const QString detentore = nostro();
    QVariantList valori { testo(stato), detentore };
    valori << valoriBlocco(b.tipo, b.anno, b.numReg);
    // The step the row held when it was read or written must still be there, and so must its
    // holder: a row changed meanwhile by someone else, or taken back by another program of the
    // user, is not moved on.
    QString condizione = chiaveRiga;
    if (b.stato.isEmpty()) {
        condizione += QStringLiteral(" AND Stato IS NULL");
    } else {
        condizione += QStringLiteral(" AND Stato = ") + d.Segnaposto(TipoCampo::Testo, true);
        valori << b.stato;
    }
    condizione += condizioneDetentore(d, b.varie, valori);
    // One statement: joined to the caller's unit, which a failed write stops. A step that finds
    // no row to move wrote nothing, so its unit ends cleanly before the error is raised.
    Transazione t(conn(), chiaveConn(), Annidata::Unita);
    const int32_t toccate = conn().ScriviLegato(
        chiaveConn(), QStringLiteral("UPDATE LockGest SET Stato = ?, Varie = ? WHERE ") + condizione, valori);
    t.conferma();
    if (toccate == 0) {
        Lettura q = conn().Leggi(chiaveConn(),
            QStringLiteral("SELECT Utente, Varie, Gestione FROM LockGest WHERE ") + chiaveRiga,
            valoriBlocco(b.tipo, b.anno, b.numReg));
        if (!q.next())
            throw nonPiuNostra(b.anno, b.numReg);
        if (letto(q.value(1)) != b.varie) {
            utente = letto(q.value(0));
            varie = letto(q.value(1));
            gestione = letto(q.value(2));
            return false;
        }
        throw ErroreVb(errori::DatiCambiati,
            QStringLiteral("I dati sono stati modificati da un altro utente: operazione annullata."),
            QStringLiteral("BloccaRecord"));
    }
    b.stato = stato;
    b.varie = detentore;
    // The step moved on under this program's name: the caller's unit of work holds the entry.
    conn().SegnaTenuta(chiaveConn());
    return true;
}

void ComLock::cancella(const Blocco &b)
{
    // Only the row that still names this handle's holder: one taken elsewhere is not ours to free.
    const Dialetto &d = conn().dialetto(chiaveConn());
    QVariantList valori = valoriBlocco(b.tipo, b.anno, b.numReg);
    const QString condizione = condizioneBlocco(d) + condizioneDetentore(d, b.varie, valori);
    Transazione t(conn(), chiaveConn());
    conn().ScriviLegato(chiaveConn(), QStringLiteral("DELETE FROM LockGest WHERE ") + condizione, valori);
    t.conferma();
}

void ComLock::rilascia(const Blocco &b)
{
    // A row left behind would keep the entry "in uso" for everybody until an administrator
    // clears it: a release that meets a database busy with other users' saves waits for them,
    // as every unit of work does, unless it runs inside a unit of the caller's, where only the
    // caller can retry. Releasing never fails the caller: a row already gone is released.
    try {
        if (conn().Profondita(chiaveConn()) > 0)
            cancella(b);
        else
            RipetiSeInUso([&] { cancella(b); });
    } catch (const ErroreVb &e) {
        // With the server gone the row stays: it goes once the server answers again.
        if (ECollegamentoPerso(e))
            inSospeso_.append(b);
    }
}

bool ComLock::riprendiRilasciato(const Blocco &b, const QString &varie)
{
    const auto stesso = [&](const Blocco &x) {
        return x.anno == b.anno && x.numReg == b.numReg && x.tipo.compare(b.tipo, Qt::CaseInsensitive) == 0;
    };
    const auto sospeso = std::find_if(inSospeso_.begin(), inSospeso_.end(), stesso);
    if (sospeso == inSospeso_.end() || varie.trimmed() != nostro() || !detentoreAssente(b, varie))
        return false;
    // Joined to the caller's unit of work: undone with it, the row is there again, held by the
    // handle that asked, which releases it as any other.
    cancellaNostra(b);
    inSospeso_.erase(sospeso);
    return true;
}

void ComLock::cancellaNostra(const Blocco &b)
{
    const Dialetto &d = conn().dialetto(chiaveConn());
    QVariantList valori = valoriBlocco(b.tipo, b.anno, b.numReg);
    // Never empty, so the very text the lock's INSERT wrote.
    valori << nostro();
    Transazione t(conn(), chiaveConn());
    conn().ScriviLegato(chiaveConn(),
        QStringLiteral("DELETE FROM LockGest WHERE ") + condizioneBlocco(d)
            + QStringLiteral(" AND Varie = %1").arg(d.Segnaposto(TipoCampo::Testo, true)),
        valori);
    t.conferma();
}

void ComLock::rilasciaInSospeso()
{
    if (inSospeso_.isEmpty() || conn().Profondita(chiaveConn()) > 0)
        return;
    while (!inSospeso_.isEmpty()) {
        const Blocco b = inSospeso_.first();
        bool ripreso = false;
        for (const Blocco &tenuto : blocchi_)
            ripreso = ripreso
                || (tenuto.riga && tenuto.possesso != Possesso::Nessuno && tenuto.anno == b.anno
                    && tenuto.numReg == b.numReg && tenuto.tipo.compare(b.tipo, Qt::CaseInsensitive) == 0);
        if (!ripreso) {
            try {
                RipetiSeInUso([&] { cancellaNostra(b); });
            } catch (const ErroreVb &) {
                return;
            }
        }
        inSospeso_.removeFirst();
    }
}

void ComLock::SbloccaRecord(QString &psHandle, bool pbChiudi)
{
    rilasciaInSospeso();
    QString &handle = eStandard(psHandle) ? handleStandard_ : psHandle;
    const QString chiave = handle;
    if (chiave.isEmpty())
        return;
    auto it = blocchi_.find(chiave.toLower());
    if (it != blocchi_.end() && it->possesso == Possesso::Proprio) {
        rilascia(*it);
        it->possesso = Possesso::Nessuno;
        it->riga = false;
    }
    if (pbChiudi) {
        blocchi_.remove(chiave.toLower());
        handle.clear();
    }
}

void ComLock::leggiPasso(Blocco &b)
{
    Lettura q = conn().Leggi(chiaveConn(),
        QStringLiteral("SELECT Stato, Varie FROM LockGest WHERE ")
            + condizioneBlocco(conn().dialetto(chiaveConn())),
        valoriBlocco(b.tipo, b.anno, b.numReg));
    b.passoIncerto = false;
    const bool proprio = b.possesso == Possesso::Proprio;
    if (q.next()) {
        b.stato = letto(q.value(0));
        // Another holder's now (a take-back undone left it to the program gone): not this handle's.
        if (const QString varie = letto(q.value(1)); varie != b.varie) {
            b.varie = varie;
            b.possesso = Possesso::Nessuno;
            b.perso = b.perso || proprio;
        }
    } else {
        b.riga = false;
        b.possesso = Possesso::Nessuno;
        b.perso = b.perso || proprio;
    }
}

void ComLock::perdi(const QString &indice, Blocco &b, bool tenuto)
{
    b.possesso = Possesso::Nessuno;
    b.perso = b.perso || tenuto;
    blocchi_.insert(indice, b);
}

void ComLock::Detiene(const QString &psHandle, int16_t piAnno, int32_t plNumReg)
{
    const QString chiave = eStandard(psHandle) ? handleStandard_ : psHandle;
    const QString indice = chiave.toLower();
    auto it = chiave.isEmpty() ? blocchi_.end() : blocchi_.find(indice);
    // A handle taking back the user's own row (a request answered 5) holds it as well, for the unit
    // of work that writes its step: the row must still name the program gone.
    if (it == blocchi_.end() || !it->riga || it->possesso == Possesso::Nessuno || it->anno != piAnno
        || it->numReg != plNumReg)
        throw nonPiuNostra(piAnno, plNumReg);
    // Read inside the caller's unit of work, which then keeps the row as it is found until the unit
    // ends: a file's unit holds every other writer from its start, and the server holds the row
    // read for update.
    Blocco b = *it;
    const Dialetto &d = conn().dialetto(chiaveConn());
    Lettura q = conn().Leggi(chiaveConn(),
        QStringLiteral("SELECT Varie FROM LockGest WHERE ") + condizioneBlocco(d)
            + (d.motore() == Motore::Sqlite ? QString() : QStringLiteral(" FOR UPDATE")),
        valoriBlocco(b.tipo, b.anno, b.numReg));
    if (!q.next() || letto(q.value(0)) != b.varie) {
        perdi(indice, b, b.possesso == Possesso::Proprio);
        throw nonPiuNostra(piAnno, plNumReg);
    }
    conn().SegnaTenuta(chiaveConn());
}

bool ComLock::NonPiuTenuto(const QString &psHandle) const
{
    const QString chiave = eStandard(psHandle) ? handleStandard_ : psHandle;
    if (chiave.isEmpty())
        return false;
    const auto it = blocchi_.constFind(chiave.toLower());
    return it != blocchi_.constEnd() && it->perso && it->possesso != Possesso::Proprio;
}

void ComLock::RileggiPasso(const QString &psHandle)
{
    const QString chiave = eStandard(psHandle) ? handleStandard_ : psHandle;
    auto it = blocchi_.find(chiave.toLower());
    if (chiave.isEmpty() || it == blocchi_.end() || !it->riga)
        return;
    try {
        leggiPasso(*it);
    } catch (const ErroreVb &e) {
        // Called where a unit of work has just failed: a server gone with it is told by the
        // caller, and the step is read again before the next one is written.
        if (!ECollegamentoPerso(e))
            throw;
        it->passoIncerto = true;
    }
}

std::optional<QString> ComLock::PassoTenuto(
    const QString &psHandle, const QString &psTipo, int16_t piAnno, int32_t plNumReg) const
{
    const QString chiave = eStandard(psHandle) ? handleStandard_ : psHandle;
    if (chiave.isEmpty())
        return std::nullopt;
    const auto it = blocchi_.constFind(chiave.toLower());
    if (it == blocchi_.constEnd() || !it->riga || it->possesso != Possesso::Proprio || it->anno != piAnno
        || it->numReg != plNumReg || it->tipo.compare(psTipo, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return it->stato;
}

int16_t ComLock::BloccaORiprendi(const QString &psStato, const QString &psTipo, int16_t piAnno,
    int32_t plNumReg, QString &psHandle, const QString &psDescr, QString &psUtente, QString &psStatoLetto)
{
    psUtente.clear();
    psStatoLetto.clear();
    rilasciaInSospeso();
    QString &handle = eStandard(psHandle) ? handleStandard_ : psHandle;
    QString chiave = handle;
    QString gestione = QStringLiteral("C"), varie;
    int16_t esito = esitoblocco::InUso;
    try {
        bool nuovo = true;
        esito = blocca(chiave, psStato, psTipo, piAnno, plNumReg, nuovo, false, psDescr, psUtente, gestione,
            varie, false, QString(), 0, 0, 1, psStatoLetto);
        if (esito == esitoblocco::StessoUtente && RipresaPermessa(psStatoLetto, varie)) {
            // Writing its own step on it is what makes it the handle's. Another program of the user
            // that took it back first is its holder, named as any.
            bool passoNuovo = false;
            QString letto;
            esito = blocca(chiave, psStatoLetto, QString(), 0, 0, passoNuovo, false, psDescr, psUtente,
                gestione, varie, false, QString(), 0, 0, 0, letto);
        }
    } catch (const ErroreVb &e) {
        handle = chiave;
        if (!EChiaveDuplicata(e))
            throw;
        esito = esitoblocco::InserimentoConcorrente;
    }
    handle = chiave;
    return esito;
}

std::optional<QString> ComLock::PassoInterrotto(const QString &psTipo, int16_t piAnno, int32_t plNumReg)
{
    Blocco b;
    b.tipo = psTipo;
    b.anno = piAnno;
    b.numReg = plNumReg;
    Lettura q = conn().Leggi(chiaveConn(),
        QStringLiteral("SELECT Utente, Varie, Stato FROM LockGest WHERE ")
            + condizioneBlocco(conn().dialetto(chiaveConn())),
        valoriBlocco(psTipo, piAnno, plNumReg));
    if (!q.next())
        return std::nullopt;
    const QString utente = letto(q.value(0));
    const QString varie = letto(q.value(1));
    const QString stato = letto(q.value(2));
    // A row this program released while the server was lost is released as far as it knows.
    const bool rilasciata = varie.trimmed() == nostro()
        && std::any_of(inSospeso_.cbegin(), inSospeso_.cend(), [&](const Blocco &x) {
               return x.anno == piAnno && x.numReg == plNumReg
                   && x.tipo.compare(psTipo, Qt::CaseInsensitive) == 0;
           });
    if (rilasciata || utente.compare(Utente(), Qt::CaseInsensitive) != 0 || !detentoreAssente(b, varie)
        || !RipresaPermessa(stato, varie))
        return std::nullopt;
    return stato;
}

void ComLock::Dimentica(QString &psHandle)
{
    QString &handle = eStandard(psHandle) ? handleStandard_ : psHandle;
    if (!handle.isEmpty())
        blocchi_.remove(handle.toLower());
    handle.clear();
}

void ComLock::SbloccaRecord(bool pbChiudi)
{
    QString standard = HandleDefault;
    SbloccaRecord(standard, pbChiudi);
}

const ComLock::IstruzioneNumero &ComLock::istruzioneNumero(
    const Tabella &tabella, const QString &colonna, bool anni)
{
    const QString t = tabella.nome;
    const QString campo = tabella.colonna(colonna)->nome;
    const QString anno = tabella.colonna(u"Anno")->nome;
    const QString chiave = t + u'.' + campo + (anni ? QStringLiteral(".anni") : QString());
    if (auto it = istruzioni_.constFind(chiave); it != istruzioni_.constEnd())
        return *it;
    IstruzioneNumero istruzione;
    if (!anni) {
        // MAX ignores Null on both engines, where "order by … desc" would put a Null first on
        // the server.
        istruzione.sql = QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3 = ?").arg(campo, t, anno);
        return *istruzioni_.insert(chiave, istruzione);
    }
    // MAX over a range of years reads every row of it. The key is walked down instead, one
    // descent per year present, newest first: the last key below a year is the next older year
    // with its highest number, both read at once by packing the pair into one integer (year and
    // number offset to be non-negative, so the packing keeps their order).
    const QString coppia = QStringLiteral("(%1 + 32768) * 4294967296 + (%2 + 2147483648)").arg(anno, campo);
    const QString ultima = QStringLiteral("(SELECT %1 FROM %2 WHERE %3 >= ? AND %3 %4 AND %5 IS NOT NULL "
                                          "ORDER BY %3 DESC, %5 DESC LIMIT 1)");
    const QString discesa
        = QStringLiteral(
            "WITH RECURSIVE k(v) AS (SELECT %1 UNION ALL SELECT %2 FROM k WHERE k.v IS NOT NULL) "
            "SELECT MAX(v % 4294967296) - 2147483648 FROM k")
              .arg(ultima.arg(coppia, t, anno, QStringLiteral("<= ?"), campo),
                  ultima.arg(coppia, t, anno, QStringLiteral("< k.v / 4294967296 - 32768"), campo));
    // Where an index leads with the number and the year, the highest number of the table is read
    // first, by one step down that index: when its year lies in the range it is the answer
    // whatever the number of years, and only otherwise (the numbering started again, or the
    // range ends before the newest years) are the years walked.
    for (const QStringList &indice : tabella.indici)
        istruzione.perNumero = istruzione.perNumero
            || (indice.size() >= 2 && indice.at(0).compare(campo, Qt::CaseInsensitive) == 0
                && indice.at(1).compare(anno, Qt::CaseInsensitive) == 0);
    istruzione.sql = !istruzione.perNumero
        ? discesa
        : QStringLiteral("SELECT COALESCE((SELECT CASE WHEN %2 >= ? AND %2 <= ? THEN %1 END FROM %3 WHERE %1 "
                         "IS NOT NULL ORDER BY %1 DESC LIMIT 1), (%4))")
              .arg(campo, anno, t, discesa);
    return *istruzioni_.insert(chiave, istruzione);
}

int32_t ComLock::UltimoNumero(
    int16_t piAnno, const QString &psTabella, const QString &psCampo, bool pbAnnoAzzera)
{
    const LetturaNumero lettura = LetturaUltimoNumero(piAnno, psTabella, psCampo, pbAnnoAzzera);
    Lettura q = conn().Leggi(chiaveConn(), lettura.sql, lettura.valori);
    if (!q.next() || q.isNull(0))
        return 1;
    return static_cast<int32_t>(q.value(0).toLongLong() + 1);
}

ComLock::LetturaNumero ComLock::LetturaUltimoNumero(
    int16_t piAnno, const QString &psTabella, const QString &psCampo, bool pbAnnoAzzera)
{
    // Names go into the statement as they are: only those of the catalogue are accepted.
    const Tabella *tabella = catalogo().tabella(psTabella);
    if (!tabella || !tabella->colonna(psCampo) || !tabella->colonna(u"Anno"))
        throw ErroreVb(errori::ArgomentoNonValido,
            QStringLiteral("Tabella o campo non validi: %1.%2").arg(psTabella, psCampo),
            QStringLiteral("UltimoNumero"));
    const IstruzioneNumero &istruzione = istruzioneNumero(*tabella, psCampo, pbAnnoAzzera);
    QVariantList valori;
    valori.reserve(5);
    if (!pbAnnoAzzera) {
        valori << static_cast<qlonglong>(piAnno);
    } else {
        qlonglong da = std::numeric_limits<int16_t>::min();
        qlonglong a = std::numeric_limits<int16_t>::max();
        // A plain year needs no parser of Italian numbers, which would cost more than the read.
        const QString testo
            = host().LeggiParMenu(QStringLiteral("Coge.AnnoAzzera"), QString()).toString().trimmed();
        bool semplice = false;
        int16_t annoAzzera = testo.toShort(&semplice);
        if (!semplice)
            annoAzzera = ggUtil().CIntero(testo);
        if (annoAzzera != 0) {
            if (piAnno < annoAzzera)
                a = annoAzzera - 1;
            else
                da = annoAzzera;
        }
        if (istruzione.perNumero)
            valori << da << a;
        valori << da << a << da;
    }
    return { istruzione.sql, valori };
}

ComLock &ggComLock()
{
    static ComLock modulo(gContesto(), MessaggiProgramma());
    return modulo;
}

int16_t BloccaRecord(const QString &psStato, const QString &psTipo, int16_t piAnno, int32_t plNumReg,
    bool &pbNuovo, bool pbAvvisa, QString &psHandle, const QString &psDescr, QString &psUtente,
    QString &psGestione, QString &psVarie, bool pbSoloVerifica, const QString &psPadreTipo,
    int16_t piPadreAnno, int32_t plPadreNumReg, int16_t piStessoUtente, QString &psStatoLetto)
{
    return ggComLock().BloccaRecord(psStato, psTipo, piAnno, plNumReg, pbNuovo, pbAvvisa, psHandle, psDescr,
        psUtente, psGestione, psVarie, pbSoloVerifica, psPadreTipo, piPadreAnno, plPadreNumReg,
        piStessoUtente, psStatoLetto);
}

void SbloccaRecord(QString &psHandle, bool pbChiudi)
{
    ggComLock().SbloccaRecord(psHandle, pbChiudi);
}

int32_t UltimoNumero(int16_t piAnno, const QString &psTabella, const QString &psCampo, bool pbAnnoAzzera)
{
    return ggComLock().UltimoNumero(piAnno, psTabella, psCampo, pbAnnoAzzera);
}

} // namespace pn
