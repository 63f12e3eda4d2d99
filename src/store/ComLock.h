#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <optional>

namespace pn {

struct Contesto;
struct Tabella;
class DbConn;
class MenuClient;
class SinkMessaggi;

// Results of BloccaRecord.
namespace esitoblocco {
inline constexpr int16_t Fatto = 0; // lock created, step written, or (only checking) a row exists
inline constexpr int16_t InUso = 1; // held by another user (or by the same one, when not asked)
inline constexpr int16_t InserimentoConcorrente = 2; // another user inserted the lock meanwhile
inline constexpr int16_t Errore = 3;
inline constexpr int16_t NonTrovato = 4; // only checking: no row
inline constexpr int16_t StessoUtente = 5; // the row is the current user's own, left by a program gone
} // namespace esitoblocco

// The entry locks and the next free numbers. A lock is a row of `LockGest`, known to its handle
// by its key while the lock is held; the unique key (Tipo, Anno, NumReg) is the only arbiter
// between users: the first insert wins and nobody waits.
//
// A handle knows whether its row belongs to this process: a lock it created, or the current
// user's own row it adopted by writing a step on it after a result 5. A refused request (1) or a
// bare check leaves the handle on the other holder's row for reading only, so releasing it never
// deletes a lock somebody else holds.
//
// Every row this module writes names its holder's program in `Varie`: the workstation and the
// process. The same user's row is his own to take back (result 5) only when that program is
// known to be gone: a process of this workstation that no longer runs, or this very program when
// none of its handles holds the row. A row whose program still runs, or may (another
// workstation's, or one whose text names no program), is refused as another user's: the same
// user at two workstations must not commit each other's work. A row with an empty `Varie`,
// written by another program of the suite or before the holder was named, is the same user's
// own to take back, as the suite has always judged it.
//
// Taking a row back writes this program's holder on it with the step, in one statement that finds
// it only while it still names the program gone: of two programs taking it back at once, one gets
// it and the other is refused as by any live holder. Every later step and the release match the
// holder too, so a program whose entry was deleted or taken elsewhere never moves or deletes the
// lock of whatever entry now has its number.
//
// The working copy of an entry (its working lines, VAT working rows and staged payments) is written
// or deleted only by the program that holds the entry's lock, found in the same unit of work as the
// write (Detiene). A handle whose row was found gone or taken over is lost for good: nothing more is
// written through it (NonPiuTenuto), and every later step or check says so in one sentence.
class ComLock
{
public:
    // On the company connection and host of the context, as they are at each call; "in use"
    // messages go to `msg`.
    ComLock(const Contesto &ctx, SinkMessaggi &msg);
    ~ComLock();
    ComLock(const ComLock &) = delete;
    ComLock &operator=(const ComLock &) = delete;

    int16_t BloccaRecord(const QString &psStato, const QString &psTipo, int16_t piAnno, int32_t plNumReg,
        bool &pbNuovo, bool pbAvvisa, QString &psHandle, const QString &psDescr, QString &psUtente,
        QString &psGestione, QString &psVarie, bool pbSoloVerifica, const QString &psPadreTipo,
        int16_t piPadreAnno, int32_t plPadreNumReg, int16_t piStessoUtente, QString &psStatoLetto);

    // A new lock of entry (psTipo, piAnno, plNumReg) at step psStato for the handle, that also takes
    // back the current user's own row left by a program of his that is gone (result 5) when
    // RipresaPermessa lets it: the handle adopts it by writing the step it was left at on it again,
    // so the row stays as that program left it. Fatto when taken or taken back; otherwise the
    // request's result (StessoUtente for a row it may not take back), the holder in psUtente. The
    // step found goes to psStatoLetto. No message is shown; a failure of the request or of the
    // take-back's own write is raised (a duplicate key answers InserimentoConcorrente), inside a
    // unit of work of the caller's, which it then stops.
    int16_t BloccaORiprendi(const QString &psStato, const QString &psTipo, int16_t piAnno, int32_t plNumReg,
        QString &psHandle, const QString &psDescr, QString &psUtente, QString &psStatoLetto);

    // A new lock of entry (psTipo, piAnno, plNumReg) at step psStato, for a run that holds the entry
    // inside its own unit of work and tells the operator itself: no message, and a row of the same
    // user is refused like anybody's. Fatto; InUso with the holder in psUtente; InserimentoConcorrente
    // when another user inserted it meanwhile. Any other failure is raised.
    int16_t Trattieni(const QString &psStato, const QString &psTipo, int16_t piAnno, int32_t plNumReg,
        const QString &psGestione, QString &psHandle, QString &psUtente);

    // Deletes the lock row held through the handle (only one this process created or adopted)
    // and, with pbChiudi, forgets the handle and empties it. Errors are ignored.
    void SbloccaRecord(QString &psHandle, bool pbChiudi);
    // The same on the module's default handle ("Standard").
    void SbloccaRecord(bool pbChiudi);
    // Forgets the handle and the row it stands on, deleting nothing: for the user's own row the
    // handle took back from a program gone (result 5, then a step written on it) inside a unit of
    // work that was undone, which left the row as that program left it, for a later take-back.
    void Dimentica(QString &psHandle);

    // The highest value of `psCampo` in `psTabella` within the year range, plus 1; 1 when the
    // range has no rows. With pbAnnoAzzera the range follows "Coge.AnnoAzzera" (empty or 0: all
    // years; else the years before it, or from it onwards, on the side of piAnno); without it, the
    // year piAnno. The table and the column must be in the catalogue. Each year of the range is
    // one look-up of a key that begins with Anno and the column (as the headers' and the due
    // dates' do), however many rows the year holds. Errors pass to the caller.
    int32_t UltimoNumero(int16_t piAnno, const QString &psTabella, const QString &psCampo, bool pbAnnoAzzera);
    // The read of UltimoNumero as a statement and its bound values, for a write that draws its
    // number itself: the statement gives the highest value of the range, Null when it has none.
    struct LetturaNumero
    {
        QString sql;
        QVariantList valori;
    };
    LetturaNumero LetturaUltimoNumero(
        int16_t piAnno, const QString &psTabella, const QString &psCampo, bool pbAnnoAzzera);

    // Reads the step of the handle's row again, after a unit of work of the caller that wrote
    // steps through it was rolled back: the handle takes the step the database holds and keeps
    // the row it owned. A row gone meanwhile leaves the handle owning nothing. A server link lost
    // meanwhile is not raised: the step is read again before the next one is written.
    void RileggiPasso(const QString &psHandle);

    // The step of the lock of entry (psTipo, piAnno, plNumReg) that this process holds through
    // the handle; nothing when the handle holds no lock of that entry.
    std::optional<QString> PassoTenuto(
        const QString &psHandle, const QString &psTipo, int16_t piAnno, int32_t plNumReg) const;

    // The step of the lock of entry (psTipo, piAnno, plNumReg) when its row is the current user's
    // own left by a program of his that is gone, the row a request answers 5 for, and this program
    // may take it back (RipresaPermessa); nothing for a free entry, another holder's row, one this
    // program holds or has released, or one it may not take back. Reads only. Errors pass to the
    // caller.
    std::optional<QString> PassoInterrotto(const QString &psTipo, int16_t piAnno, int32_t plNumReg);
    // Whether a row's `Varie` names the program that wrote it.
    static bool NominaProgramma(const QString &varie);
    // Who may take an entry back: given this user's own row left by a program of his that is gone
    // (the row a request answers 5 for), at step `passo` with `varie`, whether this program may take
    // it over as its own: only at step "0" or "1" (an insert or a change whose working copy is
    // waiting), and only when the row names the program gone, whose absence is then known.
    static bool RipresaPermessa(const QString &passo, const QString &varie);

    // Raises, as the sentence that nothing was written (errori::BloccoNonTenuto), unless this
    // program holds the lock of entry (piAnno, plNumReg) through the handle: the row is found still
    // naming this program inside the caller's unit of work, which then keeps anybody from deleting
    // or taking the row until the unit ends (a file's unit holds every other writer, the server the
    // row read for update). Every write or delete of an entry's working copy runs after it in the
    // same unit. A handle taking back the user's own row left by a program gone (a request that
    // answered 5) holds it too while that row still names the program gone: the unit then writes
    // the step that adopts it. A row found gone or another's loses the handle (NonPiuTenuto).
    // Errors of the database pass to the caller.
    void Detiene(const QString &psHandle, int16_t piAnno, int32_t plNumReg);
    // The handle held a lock that was then found gone or another program's (by Detiene, a step, or a
    // reading of the step): nothing is written through it any more. False for a handle that never
    // held one, or that holds one now.
    bool NonPiuTenuto(const QString &psHandle) const;

    // Who holds a row, as the refusals tell it: the user, and where his entry is open when he is
    // the current user and the row names its program.
    QString Chi(const QString &utente, const QString &varie) const;
    // The refusal of entry (piAnno, plNumReg), named `psDescr`, held by `utente` (its program in
    // `varie`) for the recovery function of `gestione`.
    QString TestoInUso(const QString &psDescr, int16_t piAnno, int32_t plNumReg, const QString &utente,
        const QString &varie, const QString &gestione) const;

    // The user the locks are written under: the host's `UtenteMenu`; without a host, the context's
    // `gsUtente`.
    QString Utente() const;
    // The workstation the locks are written from: the context's `gsTerminale`, else the host's
    // `NomeTerminale`, else this machine's name.
    QString Postazione() const;
    // What a lock row holds in `Varie` for the program of process `processo` at `postazione`.
    static QString TestoDetentore(const QString &postazione, qint64 processo);
    // The module's default handle.
    const QString &HandleStandard() const { return handleStandard_; }

private:
    enum class Possesso { Nessuno, Proprio, StessoUtente };

    // The row a handle stands on: its key, the step it was read or written with, and whose it is.
    struct Blocco
    {
        QString tipo;
        int16_t anno = 0;
        int32_t numReg = 0;
        QString stato;
        bool riga = false; // the handle stands on a row
        Possesso possesso = Possesso::Nessuno;
        QString varie; // the holder the row names, as last read or written through the handle
        bool passoIncerto = false; // its reading again met a lost link: read before the next step
        bool perso = false; // it owned the row, then found it gone or another program's
    };

    // BloccaRecord on the handle's key `chiave`, raising what fails.
    int16_t blocca(QString &chiave, const QString &psStato, const QString &psTipo, int16_t piAnno,
        int32_t plNumReg, bool &pbNuovo, bool pbAvvisa, const QString &psDescr, QString &psUtente,
        QString &psGestione, QString &psVarie, bool pbSoloVerifica, const QString &psPadreTipo,
        int16_t piPadreAnno, int32_t plPadreNumReg, int16_t piStessoUtente, QString &psStatoLetto);
    DbConn &conn() const;
    QString chiaveConn() const;
    // Whether the program that wrote the row `b` (its `Varie` as read) is known to be gone.
    bool detentoreAssente(const Blocco &b, const QString &varie) const;
    MenuClient &host() const;
    // Writes the lock row of a key (chiaveRiga) held by this program; with seLibera only where no
    // row holds the key yet. The rows written.
    int32_t inserisci(const QVariantList &chiaveRiga, const QString &psStato, const QString &psGestione,
        const QString &psPadreTipo, int16_t piPadreAnno, int32_t plPadreNumReg, bool seLibera);
    // Writes the step on the row of `b`, naming this program its holder, only while the row still
    // holds the step and the holder `b` knows: true when written. False, with the row's holder in
    // `utente`, `varie` and `gestione`, when the row now names another program; a row gone is raised.
    bool scriviPasso(Blocco &b, const QString &stato, QString &utente, QString &varie, QString &gestione);
    // The refusal of an entry held by `utente` (its program in `varie`), told to the operator.
    void avvisaInUso(const QString &psDescr, int16_t piAnno, int32_t plNumReg, const QString &utente,
        const QString &varie, const QString &gestione);
    // The handle of `indice` owns its row no more; lost for good when `tenuto` (it had owned it).
    void perdi(const QString &indice, Blocco &b, bool tenuto);
    QString nostro() const;
    // The step the database holds for the row of `b`; a row gone leaves `b` owning nothing.
    void leggiPasso(Blocco &b);
    void cancella(const Blocco &b);
    void rilascia(const Blocco &b);
    // Releases whose server link was lost, done again at the next call outside a unit of work:
    // only a row this program wrote and no handle of it holds again is deleted.
    void rilasciaInSospeso();
    // The row `b` (read with `varie`) when it is this program's own whose release met a lost
    // link: deleted, for a new lock to take its place. False, touching nothing, for any other.
    bool riprendiRilasciato(const Blocco &b, const QString &varie);
    // Deletes the row of `b` only as long as this program is the holder its `Varie` names.
    void cancellaNostra(const Blocco &b);
    // The statement of UltimoNumero for a table and column of the catalogue, written once; over a
    // range of years, with `perNumero` when it first reads the highest numbers by an index.
    struct IstruzioneNumero
    {
        QString sql;
        bool perNumero = false;
    };
    const IstruzioneNumero &istruzioneNumero(const Tabella &tabella, const QString &colonna, bool anni);

    const Contesto &ctx_;
    SinkMessaggi *msg_;
    friend class MessaggiBlocchiA;
    QString handleStandard_;
    QHash<QString, Blocco> blocchi_; // by handle in lower case
    QList<Blocco> inSospeso_; // released while the server link was lost
    QHash<QString, IstruzioneNumero> istruzioni_; // by table and column
};

// While it lives, the messages of a lock module go to `msg`: the keeper of a unit of work's
// notices, so that a lock refused inside the unit is told after it.
class MessaggiBlocchiA
{
public:
    MessaggiBlocchiA(ComLock &blocchi, SinkMessaggi &msg)
        : blocchi_(blocchi)
        , prima_(blocchi.msg_)
    {
        blocchi.msg_ = &msg;
    }
    ~MessaggiBlocchiA() { blocchi_.msg_ = prima_; }
    MessaggiBlocchiA(const MessaggiBlocchiA &) = delete;
    MessaggiBlocchiA &operator=(const MessaggiBlocchiA &) = delete;

private:
    ComLock &blocchi_;
    SinkMessaggi *prima_;
};

// The module of the program: on the program's context and messages, created on first use and
// kept for the life of the process.
ComLock &ggComLock();

// The three operations on the program's module, with the arguments the callers pass.
int16_t BloccaRecord(const QString &psStato, const QString &psTipo, int16_t piAnno, int32_t plNumReg,
    bool &pbNuovo, bool pbAvvisa, QString &psHandle, const QString &psDescr, QString &psUtente,
    QString &psGestione, QString &psVarie, bool pbSoloVerifica, const QString &psPadreTipo,
    int16_t piPadreAnno, int32_t plPadreNumReg, int16_t piStessoUtente, QString &psStatoLetto);
void SbloccaRecord(QString &psHandle, bool pbChiudi);
int32_t UltimoNumero(int16_t piAnno, const QString &psTabella, const QString &psCampo, bool pbAnnoAzzera);

// The words after "Gestione " in the refusal message for a `Gestione` code; empty for a code
// the table does not know.
QString DescrizioneGestione(const QString &gestione);

} // namespace pn
