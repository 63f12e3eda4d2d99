#include "platform/db/Transazioni.h"
#include "contesto/Contesto.h"

#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/UnitaIndivisa.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"

#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <vector>

namespace pn {

namespace {

enum class Passo { Inizio, Conferma, Annulla };

// Units of work running inside RipetiSeInUso, which waits for them as a whole.
thread_local int unitaRipetute = 0;

// The connections (manager and key in lower case) whose units are undone whole, innermost last.
struct Indivisa
{
    const DbConn *conn;
    QString chiave;
};
thread_local std::vector<Indivisa> indivise;

// The begin of a unit of work. An outermost one that finds the file held for writing by another
// user's unit (3260) waits with the pauses of AttesaInUso and begins again: nothing of it has
// run yet, so beginning again is always safe, and every unit of the program waits the same way.
// An inner unit joins the open transaction and never meets a held file; one run by RipetiSeInUso
// leaves the waiting to it, so that the pauses never multiply.
void inizia(DbConn &conn, const QString &chiave)
{
    for (int tentativo = 0;; ++tentativo) {
        const bool attende = conn.Profondita(chiave) == 0 && unitaRipetute == 0;
        try {
            conn.IniziaTrans(chiave);
            return;
        } catch (const ErroreVb &e) {
            if (!attende || !EInUso(e) || !AttesaInUso(tentativo))
                throw;
        }
    }
}

// A manager given by the caller is always the one used: the flag that once chose the shared one
// instead would have run the work and its transaction on two different connections.
void transazione(Passo passo, DbConn *gestore, const QString &chiave)
{
    DbConn &conn = gestore ? *gestore : ggDbConn();
    const QString k = ggUtil().Vuoto(chiave) ? gsConnessione : chiave;
    switch (passo) {
    case Passo::Inizio:
        inizia(conn, k);
        break;
    case Passo::Conferma:
        conn.ConfermaTrans(k);
        break;
    case Passo::Annulla:
        conn.AnnullaTrans(k);
        break;
    }
    // From here errors are ignored.
    try {
        const bool esterna = passo == Passo::Inizio ? conn.Profondita(k) == 1 : conn.Profondita(k) == 0;
        if (!esterna || !conn.LeggiImpostazione(k + QStringLiteral(":DbTipoSql"), 12).toBool()
            || !conn.dialetto(k).IsolamentoSqlServer())
            return;
        conn.EseguiSql(k,
            passo == Passo::Inizio ? QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED")
                                   : QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"),
            opzionidb::PassThrough);
    } catch (const ErroreVb &) { }
}

} // namespace

void IniziaTransazione(int16_t, bool, DbConn *gestore, bool, const QString &chiave)
{
    transazione(Passo::Inizio, gestore, chiave);
}

void ConfermaTransazione(int16_t, bool, DbConn *gestore, bool, const QString &chiave)
{
    transazione(Passo::Conferma, gestore, chiave);
}

void AnnullaTransazione(int16_t, bool, DbConn *gestore, bool, const QString &chiave)
{
    transazione(Passo::Annulla, gestore, chiave);
}

Transazione::Transazione(DbConn &conn, QString chiave, Annidata annidata)
    : conn_(conn)
    , chiave_(std::move(chiave))
    , unita_((annidata == Annidata::Unita || UnitaIndivisaAperta(conn_, chiave_))
          && conn_.Profondita(chiave_) > 0)
{
    if (!unita_)
        inizia(conn_, chiave_);
}

Transazione::~Transazione()
{
    if (!aperta_)
        return;
    try {
        if (unita_)
            conn_.SegnaIncompleta(chiave_);
        else
            conn_.AnnullaTrans(chiave_);
    } catch (...) { }
}

UnitaIndivisa::UnitaIndivisa(DbConn &conn, QString chiave)
    : conn_(conn)
    , chiave_(std::move(chiave))
{
    indivise.push_back({ &conn_, chiave_.toLower() });
}

UnitaIndivisa::~UnitaIndivisa()
{
    indivise.pop_back();
}

bool UnitaIndivisaAperta(const DbConn &conn, const QString &chiave)
{
    // Asked at every unit of work begun: with none open, the key is not even lowered.
    if (indivise.empty())
        return false;
    const QString k = chiave.toLower();
    return std::any_of(indivise.begin(), indivise.end(),
        [&](const Indivisa &i) { return i.conn == &conn && i.chiave == k; });
}

void Transazione::conferma()
{
    if (!unita_)
        conn_.ConfermaTrans(chiave_);
    aperta_ = false;
}

bool AttesaInUso(int tentativo)
{
    constexpr int MassimoPause = 20;
    if (tentativo >= MassimoPause)
        return false;
    const int tetto = std::min(1000, 50 << std::min(tentativo, 5));
    QThread::msleep(
        static_cast<unsigned long>(tetto / 2 + QRandomGenerator::global()->bounded(tetto / 2 + 1)));
    return true;
}

void RipetiSeInUso(const std::function<void()> &unita)
{
    for (int tentativo = 0;; ++tentativo) {
        try {
            ++unitaRipetute;
            unita();
            --unitaRipetute;
            return;
        } catch (const ErroreVb &e) {
            --unitaRipetute;
            if (!EInUso(e) || !AttesaInUso(tentativo))
                throw;
        } catch (...) {
            --unitaRipetute;
            throw;
        }
    }
}

QString EsprNull(const QString &campo, const QString &alternativa, const QString &terza)
{
    return QStringLiteral("CASE WHEN %1 IS NULL THEN %2 ELSE %3 END")
        .arg(campo, alternativa, terza.isEmpty() ? campo : terza);
}

bool EsisteCampo(const QString &tabella, const QString &campo, const QString &chiave)
{
    try {
        const QString k = ggUtil().Vuoto(chiave) ? gsConnessione : chiave;
        return ggDbConn().DatabaseDao(k).EsisteCampo(tabella, campo);
    } catch (...) {
        return false;
    }
}

} // namespace pn
