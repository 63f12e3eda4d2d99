// Entry locks between two users (two connections to one company database) and the next free
// numbers, on both engines.

#include "store/ComLock.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/Transazioni.h"
#include "platform/util/Utilita.h"
#include "support/DatabaseProva.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"
#include "support/ProcessiProva.h"

#include <QCoreApplication>
#include <chrono>
#include <future>
#include <thread>
#include <unistd.h>

using namespace pn;
using namespace pn::test;

namespace {

// What one request gives back besides its result.
struct Richiesta
{
    QString stato = QStringLiteral("0");
    QString tipo = QStringLiteral("C");
    int16_t anno = 2026;
    int32_t numReg = 15;
    bool nuovo = true;
    bool avvisa = true;
    QString descr = QStringLiteral("la Registrazione");
    QString gestione = QStringLiteral("C");
    bool soloVerifica = false;
    int16_t stessoUtente = 0;
    // outs
    QString utente, varie, statoLetto;
};

class Blocchi : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        chiave2 = conn2.ApriDb(nomeDb());
        hostMario.ImpostaUtente(QStringLiteral("mario"));
        hostLuigi.ImpostaUtente(QStringLiteral("luigi"));
        ctxMario = ContestoProva(conn, chiave, &hostMario);
        ctxLuigi = ContestoProva(conn2, chiave2, &hostLuigi);
        mario = std::make_unique<ComLock>(ctxMario, messaggi);
        luigi = std::make_unique<ComLock>(ctxLuigi, messaggi);
    }
    void TearDown() override
    {
        mario.reset();
        luigi.reset();
        conn2.ChiudiTutto();
        DbProva::TearDown();
    }

    int16_t blocca(ComLock &modulo, QString &handle, Richiesta &r)
    {
        return modulo.BloccaRecord(r.stato, r.tipo, r.anno, r.numReg, r.nuovo, r.avvisa, handle, r.descr,
            r.utente, r.gestione, r.varie, r.soloVerifica, QString(), 0, 0, r.stessoUtente, r.statoLetto);
    }

    int righeBlocco() { return valore(QStringLiteral("SELECT COUNT(*) FROM LockGest")).toInt(); }
    QString campoBlocco(const QString &campo, int32_t numReg = 15)
    {
        return valore(
            QStringLiteral("SELECT %1 FROM LockGest WHERE Tipo = 'C' AND Anno = 2026 AND NumReg = %2")
                .arg(campo)
                .arg(numReg))
            .toString();
    }
    // A lock row written as another program of the suite would leave it, or, with `varie`, as a
    // program of this kind names itself in it.
    void rigaAltrui(
        const QString &utente, const QString &stato, const QString &gestione, const QString &varie = {})
    {
        esegui(
            QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione, Varie) VALUES "
                           "('C', 2026, 15, %1, %2, %3, %4)")
                .arg(ggUtil().FormatSql(utente, tiposql::Testo), ggUtil().FormatSql(stato, tiposql::Testo),
                    ggUtil().FormatSql(gestione, tiposql::Testo),
                    varie.isEmpty() ? QStringLiteral("NULL") : ggUtil().FormatSql(varie, tiposql::Testo)));
    }
    // A program of this workstation that ended without releasing its locks.
    static QString programmaFinito()
    {
        return ComLock::TestoDetentore(QStringLiteral("POSTAZIONE1"), PidTerminato());
    }

    DbConn conn2;
    QString chiave2;
    MenuHostMemoria hostMario, hostLuigi;
    MessaggiScriptati messaggi;
    Contesto ctxMario, ctxLuigi;
    std::unique_ptr<ComLock> mario, luigi;
};

TEST_P(Blocchi, UnaRegistrazioneLiberaVieneBloccataConTuttiICampi)
{
    QString handle;
    Richiesta r;
    r.varie = QStringLiteral("resto di prima");
    ASSERT_EQ(blocca(*mario, handle, r), esitoblocco::Fatto);
    EXPECT_FALSE(handle.isEmpty());
    EXPECT_EQ(righeBlocco(), 1);
    EXPECT_EQ(campoBlocco(QStringLiteral("Utente")), QStringLiteral("mario"));
    EXPECT_EQ(campoBlocco(QStringLiteral("Stato")), QStringLiteral("0"));
    EXPECT_EQ(campoBlocco(QStringLiteral("Gestione")), QStringLiteral("C"));
    // Varie names the holder's program, never the caller's text.
    EXPECT_EQ(campoBlocco(QStringLiteral("Varie")),
        QStringLiteral("Postazione POSTAZIONE1, processo %1").arg(QCoreApplication::applicationPid()));
    EXPECT_FALSE(campoBlocco(QStringLiteral("Ora")).isEmpty());
    EXPECT_TRUE(messaggi.Messaggi().empty());

    mario->SbloccaRecord(handle, true);
    EXPECT_EQ(righeBlocco(), 0);
    EXPECT_TRUE(handle.isEmpty());
}

TEST_P(Blocchi, TenutaDaUnAltroRifiutaConIlMessaggioENonSiRilasciaLaSua)
{
    QString hMario, hLuigi;
    Richiesta rm;
    rm.stato = QStringLiteral("1");
    ASSERT_EQ(blocca(*mario, hMario, rm), esitoblocco::Fatto);

    Richiesta rl;
    rl.stessoUtente = 1;
    EXPECT_EQ(blocca(*luigi, hLuigi, rl), esitoblocco::InUso);
    EXPECT_EQ(rl.utente, QStringLiteral("mario"));
    EXPECT_EQ(rl.statoLetto, QStringLiteral("1"));
    EXPECT_EQ(rl.gestione, QStringLiteral("C"));
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral(
            "la Registrazione (anno: 2026 - Num.: 15) è in uso da:\r\nmario\r\nImpossibile effettuare "
            "variazioni\r\nSe nessuno lo sta usando sbloccare con l'utility: \r\nGestione Prima Nota "
            "Interrotti"));
    EXPECT_EQ(messaggi.Ultimo().pulsanti(), QStringList { QStringLiteral("&Ok") });
    EXPECT_FALSE(hLuigi.isEmpty());

    // Fault pinned: releasing the refused handle deleted the other user's live lock.
    luigi->SbloccaRecord(hLuigi, true);
    EXPECT_EQ(righeBlocco(), 1);
    EXPECT_EQ(campoBlocco(QStringLiteral("Utente")), QStringLiteral("mario"));
    EXPECT_TRUE(hLuigi.isEmpty());

    // A step written through the refused handle does not touch the other user's row either.
    rl.nuovo = true;
    ASSERT_EQ(blocca(*luigi, hLuigi, rl), esitoblocco::InUso);
    Richiesta passo;
    passo.nuovo = false;
    passo.stato = QStringLiteral("5");
    passo.avvisa = false;
    EXPECT_EQ(blocca(*luigi, hLuigi, passo), esitoblocco::Errore);
    EXPECT_EQ(campoBlocco(QStringLiteral("Stato")), QStringLiteral("1"));
    luigi->SbloccaRecord(hLuigi, true);

    mario->SbloccaRecord(hMario, true);
    EXPECT_EQ(righeBlocco(), 0);
}

TEST_P(Blocchi, SenzaAvvisoIlRifiutoNonMostraNulla)
{
    QString hMario, hLuigi;
    Richiesta rm;
    ASSERT_EQ(blocca(*mario, hMario, rm), esitoblocco::Fatto);
    Richiesta rl;
    rl.avvisa = false;
    EXPECT_EQ(blocca(*luigi, hLuigi, rl), esitoblocco::InUso);
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

TEST_P(Blocchi, LoStessoUtenteContaComeUnAltroSenzaStessoUtente)
{
    QString h1, h2;
    Richiesta r;
    r.descr = QStringLiteral("Il movimento");
    ASSERT_EQ(blocca(*mario, h1, r), esitoblocco::Fatto);
    MenuHostMemoria hostMario2;
    hostMario2.ImpostaUtente(QStringLiteral("MARIO"));
    const Contesto ctxMario2 = ContestoProva(conn2, chiave2, &hostMario2);
    ComLock mario2(ctxMario2, messaggi);
    r.stessoUtente = 0;
    EXPECT_EQ(blocca(mario2, h2, r), esitoblocco::InUso);
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    // Whatever the request asked, the user's own entry is said where it is open, as every refusal
    // of the user's own lock says it.
    EXPECT_TRUE(messaggi.Ultimo().testo().startsWith(
        QStringLiteral("Il movimento (anno: 2026 - Num.: 15) è in uso da:\r\nmario (postazione %1)\r\n")
            .arg(mario->Postazione())))
        << messaggi.Ultimo().testo().toStdString();
}

TEST_P(Blocchi, IlProprioBloccoInterrottoVieneRipresoEPoiRilasciato)
{
    // A lock left at step "1" by a session of the same user that ended without releasing it.
    rigaAltrui(QStringLiteral("mario"), QStringLiteral("1"), QStringLiteral("C"), programmaFinito());
    MenuHostMemoria hostMario2;
    hostMario2.ImpostaUtente(QStringLiteral("MARIO"));
    const Contesto ctxMario2 = ContestoProva(conn2, chiave2, &hostMario2);
    ComLock mario2(ctxMario2, messaggi);
    QString handle;
    Richiesta r;
    r.stessoUtente = 1;
    ASSERT_EQ(blocca(mario2, handle, r), esitoblocco::StessoUtente);
    EXPECT_EQ(r.statoLetto, QStringLiteral("1"));
    EXPECT_TRUE(messaggi.Messaggi().empty());

    // Writing the next step adopts the row; from then on it is this session's to release.
    Richiesta passo;
    passo.nuovo = false;
    passo.stato = QStringLiteral("A");
    ASSERT_EQ(blocca(mario2, handle, passo), esitoblocco::Fatto);
    EXPECT_EQ(campoBlocco(QStringLiteral("Stato")), QStringLiteral("A"));
    mario2.SbloccaRecord(handle, true);
    EXPECT_EQ(righeBlocco(), 0);
}

// Regression: a take-back wrote only the step, so the row still named the program gone and every
// other program of the same user at the workstation took it back too, one under the other's open
// editor. Of two programs that both find the row left by the program gone, the first to write its
// step names itself the holder; the other's step finds the row no longer the gone program's and is
// refused as by any live holder, and its release deletes nothing.
TEST_P(Blocchi, LaRipresaNominaIlNuovoDetentoreEUnaSecondaVieneRifiutata)
{
    const QString finito = programmaFinito();
    rigaAltrui(QStringLiteral("mario"), QStringLiteral("1"), QStringLiteral("C"), finito);
    MenuHostMemoria hostMario2;
    hostMario2.ImpostaUtente(QStringLiteral("mario"));
    const Contesto ctxMario2 = ContestoProva(conn2, chiave2, &hostMario2);
    ComLock mario2(ctxMario2, messaggi);
    QString primo, secondo;
    Richiesta r;
    r.stessoUtente = 1;
    ASSERT_EQ(blocca(*mario, primo, r), esitoblocco::StessoUtente);
    ASSERT_EQ(blocca(mario2, secondo, r), esitoblocco::StessoUtente);

    Richiesta passo;
    passo.nuovo = false;
    passo.stato = QStringLiteral("A");
    ASSERT_EQ(blocca(*mario, primo, passo), esitoblocco::Fatto);
    const QString detentore
        = ComLock::TestoDetentore(QStringLiteral("POSTAZIONE1"), QCoreApplication::applicationPid());
    EXPECT_EQ(campoBlocco(QStringLiteral("Varie")), detentore);
    EXPECT_EQ(campoBlocco(QStringLiteral("Stato")), QStringLiteral("A"));
    EXPECT_TRUE(messaggi.Messaggi().empty());

    Richiesta tardi;
    tardi.nuovo = false;
    tardi.stato = QStringLiteral("A");
    EXPECT_EQ(blocca(mario2, secondo, tardi), esitoblocco::InUso);
    EXPECT_EQ(tardi.utente, QStringLiteral("mario"));
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(messaggi.Ultimo().testo().contains(
        QStringLiteral(") è in uso da:\r\nmario (postazione POSTAZIONE1)")))
        << messaggi.Ultimo().testo().toStdString();
    // The refused handle owns nothing: no further step, no release.
    tardi.avvisa = false;
    EXPECT_EQ(blocca(mario2, secondo, tardi), esitoblocco::Errore);
    mario2.SbloccaRecord(secondo, true);
    EXPECT_EQ(righeBlocco(), 1);
    EXPECT_EQ(campoBlocco(QStringLiteral("Varie")), detentore);

    mario->SbloccaRecord(primo, true);
    EXPECT_EQ(righeBlocco(), 0);
}

// A take-back undone with its unit of work leaves the row to the program gone, and the handle
// owning nothing: its release deletes nothing, and a later request takes the row back again.
TEST_P(Blocchi, UnaRipresaAnnullataLasciaLaRigaAlProgrammaFinito)
{
    const QString finito = programmaFinito();
    rigaAltrui(QStringLiteral("mario"), QStringLiteral("1"), QStringLiteral("C"), finito);
    QString handle;
    Richiesta r;
    r.stessoUtente = 1;
    ASSERT_EQ(blocca(*mario, handle, r), esitoblocco::StessoUtente);
    {
        Transazione t(conn, chiave);
        Richiesta passo;
        passo.nuovo = false;
        passo.stato = QStringLiteral("A");
        ASSERT_EQ(blocca(*mario, handle, passo), esitoblocco::Fatto);
    }
    mario->RileggiPasso(handle);
    EXPECT_FALSE(mario->PassoTenuto(handle, QStringLiteral("C"), 2026, 15).has_value());
    mario->SbloccaRecord(handle, true);
    EXPECT_EQ(righeBlocco(), 1);
    EXPECT_EQ(campoBlocco(QStringLiteral("Varie")), finito);
    EXPECT_EQ(campoBlocco(QStringLiteral("Stato")), QStringLiteral("1"));
    QString ancora;
    EXPECT_EQ(blocca(*mario, ancora, r), esitoblocco::StessoUtente);
}

// A program whose lock was deleted behind its back (the administrator's utility, or a delete of the
// entry) while another took the same number at the same step never moves or releases that lock.
TEST_P(Blocchi, UnPassoORilascioNonToccaIlBloccoDiUnAltroSulloStessoNumero)
{
    QString handle;
    Richiesta r;
    r.stato = QStringLiteral("1");
    ASSERT_EQ(blocca(*mario, handle, r), esitoblocco::Fatto);
    esegui(QStringLiteral("DELETE FROM LockGest"));
    const QString altro = ComLock::TestoDetentore(QStringLiteral("POSTAZIONE2"), 4242);
    rigaAltrui(QStringLiteral("luigi"), QStringLiteral("1"), QStringLiteral("C"), altro);

    Richiesta passo;
    passo.nuovo = false;
    passo.stato = QStringLiteral("3");
    EXPECT_EQ(blocca(*mario, handle, passo), esitoblocco::Errore);
    ASSERT_FALSE(messaggi.Messaggi().empty());
    EXPECT_TRUE(messaggi.Ultimo().testo().contains(QStringLiteral("non è più tenuta da questo programma")))
        << messaggi.Ultimo().testo().toStdString();
    mario->SbloccaRecord(handle, true);
    EXPECT_EQ(righeBlocco(), 1);
    EXPECT_EQ(campoBlocco(QStringLiteral("Stato")), QStringLiteral("1"));
    EXPECT_EQ(campoBlocco(QStringLiteral("Varie")), altro);
    EXPECT_EQ(campoBlocco(QStringLiteral("Utente")), QStringLiteral("luigi"));
}

TEST_P(Blocchi, UnRisultatoCinqueNonAdottatoNonCancellaLaRiga)
{
    rigaAltrui(QStringLiteral("mario"), QStringLiteral("3"), QStringLiteral("C"), programmaFinito());
    QString handle;
    Richiesta r;
    r.stessoUtente = 1;
    ASSERT_EQ(blocca(*mario, handle, r), esitoblocco::StessoUtente);
    mario->SbloccaRecord(handle, true);
    EXPECT_EQ(righeBlocco(), 1);
}

// The user's own lock is his to take back only when the program that holds it is known to be gone;
// while it may still run, at this workstation or at another, it is refused as another user's, and
// the message says where his entry is open. Mario asks from a second program of this workstation.
TEST_P(Blocchi, IlProprioBloccoSiRiprendeSoloSeIlSuoProgrammaEFinito)
{
    const qint64 vivo = ::getppid();
    const struct
    {
        const char *nome;
        QString varie;
        int16_t esito;
        const char *chi; // the holder as the refusal names him
    } casi[] = {
        { "finitoQui", programmaFinito(), esitoblocco::StessoUtente, "" },
        { "finitoQuiNomeInMinuscolo", ComLock::TestoDetentore(QStringLiteral("postazione1"), PidTerminato()),
            esitoblocco::StessoUtente, "" },
        { "questoProgrammaSenzaHandle",
            ComLock::TestoDetentore(QStringLiteral("POSTAZIONE1"), QCoreApplication::applicationPid()),
            esitoblocco::StessoUtente, "" },
        { "vivoQui", ComLock::TestoDetentore(QStringLiteral("POSTAZIONE1"), vivo), esitoblocco::InUso,
            "MARIO (postazione POSTAZIONE1)" },
        { "altraPostazione", ComLock::TestoDetentore(QStringLiteral("POSTAZIONE2"), PidTerminato()),
            esitoblocco::InUso, "MARIO (postazione POSTAZIONE2)" },
        // Another program of the suite, or an older one, leaves `Varie` empty: the same user takes
        // its row back, as the suite always did.
        { "varieNulla", QString(), esitoblocco::StessoUtente, "" },
        { "varieVuota", QStringLiteral(" "), esitoblocco::StessoUtente, "" },
        { "testoSenzaProgramma", QStringLiteral("letto"), esitoblocco::InUso, "MARIO" },
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        esegui(QStringLiteral("DELETE FROM LockGest"));
        rigaAltrui(QStringLiteral("MARIO"), QStringLiteral("1"), QStringLiteral("C"), c.varie);
        ComLock mario2(ctxMario, messaggi);
        const size_t prima = messaggi.Messaggi().size();
        QString handle;
        Richiesta r;
        r.stessoUtente = 1;
        EXPECT_EQ(blocca(mario2, handle, r), c.esito);
        if (c.esito == esitoblocco::InUso) {
            ASSERT_EQ(messaggi.Messaggi().size(), prima + 1);
            EXPECT_TRUE(messaggi.Ultimo().testo().contains(
                QStringLiteral(") è in uso da:\r\n%1\r\nImpossibile").arg(QString::fromLatin1(c.chi))))
                << messaggi.Ultimo().testo().toStdString();
        } else {
            EXPECT_EQ(messaggi.Messaggi().size(), prima);
        }
        // Nobody's lock goes with a refused handle.
        mario2.SbloccaRecord(handle, true);
        EXPECT_EQ(righeBlocco(), 1);
    }

    // A lock this program holds through one of its handles is in use, asked through another.
    esegui(QStringLiteral("DELETE FROM LockGest"));
    QString tenuto, altro;
    Richiesta r;
    ASSERT_EQ(blocca(*mario, tenuto, r), esitoblocco::Fatto);
    r.stessoUtente = 1;
    r.avvisa = false;
    EXPECT_EQ(blocca(*mario, altro, r), esitoblocco::InUso);
    mario->SbloccaRecord(tenuto, true);
    EXPECT_EQ(righeBlocco(), 0);
}

// A release that meets another user's save holding the row longer than the lock wait waits for it:
// a row left behind would keep the entry in use for everybody.
TEST_P(Blocchi, IlRilascioAspettaUnAltroUtenteCheTieneLaRiga)
{
    QString handle;
    Richiesta r;
    ASSERT_EQ(blocca(*mario, handle, r), esitoblocco::Fatto);
    AltroUtente altro(nomeDb(), QStringLiteral("UPDATE LockGest SET Gestione = 'C' WHERE NumReg = 15"),
        std::chrono::milliseconds(4500));
    mario->SbloccaRecord(handle, true);
    altro.Attendi();
    EXPECT_EQ(righeBlocco(), 0);
}

TEST_P(Blocchi, InserimentoConcorrenteDaUnAltroUtente)
{
    // Luigi's insert is written but not committed yet when Mario looks: Mario sees no row, his
    // insert then meets Luigi's on the unique key once Luigi commits.
    AltroUtente altro(nomeDb(),
        QStringLiteral(
            "INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES ('C', 2026, 15, "
            "'luigi', '0', 'C')"));
    QString handle;
    Richiesta r;
    r.descr = QStringLiteral("Il movimento");
    const int16_t esito = blocca(*mario, handle, r);
    altro.Attendi();
    EXPECT_EQ(esito, esitoblocco::InserimentoConcorrente);
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(messaggi.Ultimo().sistema);
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral("Il movimento è in uso\r\nImpossibile effettuare variazioni"));

    // Nothing of the refused insert is left to release: Luigi's lock stays.
    mario->SbloccaRecord(handle, true);
    EXPECT_EQ(righeBlocco(), 1);
    EXPECT_EQ(campoBlocco(QStringLiteral("Utente")), QStringLiteral("luigi"));
}

// The same refusal inside a transaction of the caller's: the transaction goes on after it.
TEST_P(Blocchi, InserimentoConcorrenteDentroUnaTransazioneDelChiamante)
{
    if (!suServer())
        GTEST_SKIP() << "su un file il blocco in scrittura della transazione tiene fuori l'altro utente";
    AltroUtente altro(nomeDb(),
        QStringLiteral(
            "INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES ('C', 2026, 15, "
            "'luigi', '0', 'C')"));
    conn.IniziaTrans(chiave);
    esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2026)"));
    QString handle;
    Richiesta r;
    r.avvisa = false;
    const int16_t esito = blocca(*mario, handle, r);
    altro.Attendi();
    EXPECT_EQ(esito, esitoblocco::InserimentoConcorrente);
    esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2027)"));
    conn.ConfermaTrans(chiave);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM TabEseCoge")).toInt(), 2);
    mario->SbloccaRecord(handle, true);
    EXPECT_EQ(righeBlocco(), 1);
    EXPECT_EQ(campoBlocco(QStringLiteral("Utente")), QStringLiteral("luigi"));
}

TEST_P(Blocchi, SoloVerificaRiportaLaRigaSenzaScrivere)
{
    QString hMario, hVerifica;
    Richiesta rm;
    rm.stato = QStringLiteral("S");
    rm.gestione = QStringLiteral("M");
    ASSERT_EQ(blocca(*mario, hMario, rm), esitoblocco::Fatto);

    Richiesta v;
    v.soloVerifica = true;
    v.nuovo = false; // forced to True
    v.gestione.clear();
    EXPECT_EQ(blocca(*mario, hVerifica, v), esitoblocco::Fatto);
    EXPECT_TRUE(v.nuovo);
    EXPECT_EQ(v.utente, QStringLiteral("mario"));
    EXPECT_EQ(v.statoLetto, QStringLiteral("S"));
    EXPECT_EQ(v.gestione, QStringLiteral("M"));
    EXPECT_TRUE(messaggi.Messaggi().empty());
    // A check owns nothing: releasing it leaves the lock.
    mario->SbloccaRecord(hVerifica, true);
    EXPECT_EQ(righeBlocco(), 1);

    Richiesta libera;
    libera.soloVerifica = true;
    libera.numReg = 16;
    QString h;
    EXPECT_EQ(blocca(*luigi, h, libera), esitoblocco::NonTrovato);
    EXPECT_EQ(righeBlocco(), 1);
}

TEST_P(Blocchi, UnPassoSuUnHandleNonApertoDaErrore)
{
    QString handle = QStringLiteral("MaiAperto");
    Richiesta passo;
    passo.nuovo = false;
    passo.stato = QStringLiteral("2");
    EXPECT_EQ(blocca(*mario, handle, passo), esitoblocco::Errore);
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(messaggi.Ultimo().sistema);
    EXPECT_TRUE(messaggi.Ultimo().testo().startsWith(QStringLiteral("Errore(")));
}

TEST_P(Blocchi, UnPassoFallitoLasciaLaRigaAlPassoPrecedente)
{
    QString handle;
    Richiesta r;
    r.stato = QStringLiteral("2");
    ASSERT_EQ(blocca(*mario, handle, r), esitoblocco::Fatto);
    // The recovery utility deletes the row behind the holder's back.
    esegui(QStringLiteral("DELETE FROM LockGest"));
    Richiesta passo;
    passo.nuovo = false;
    passo.stato = QStringLiteral("3");
    passo.avvisa = false;
    EXPECT_EQ(blocca(*mario, handle, passo), esitoblocco::Errore);
    EXPECT_EQ(righeBlocco(), 0);
    // Releasing a row that is already gone is silent.
    mario->SbloccaRecord(handle, true);
    EXPECT_TRUE(handle.isEmpty());
}

TEST_P(Blocchi, PassiSuccessiviAggiornanoSoloLoStato)
{
    QString handle;
    Richiesta r;
    ASSERT_EQ(blocca(*mario, handle, r), esitoblocco::Fatto);
    const QString ora = campoBlocco(QStringLiteral("Ora"));
    for (const char *stato : { "1", "2", "3", "5" }) {
        Richiesta passo;
        passo.nuovo = false;
        passo.stato = QString::fromLatin1(stato);
        ASSERT_EQ(blocca(*mario, handle, passo), esitoblocco::Fatto) << stato;
        EXPECT_EQ(campoBlocco(QStringLiteral("Stato")), passo.stato);
    }
    EXPECT_EQ(campoBlocco(QStringLiteral("Ora")), ora);
    EXPECT_EQ(campoBlocco(QStringLiteral("Utente")), QStringLiteral("mario"));
}

TEST_P(Blocchi, IlHandleStandardTieneLaChiaveNelModulo)
{
    QString handle = QStringLiteral("standard");
    Richiesta r;
    ASSERT_EQ(blocca(*mario, handle, r), esitoblocco::Fatto);
    EXPECT_EQ(handle, QStringLiteral("standard"));
    EXPECT_FALSE(mario->HandleStandard().isEmpty());
    mario->SbloccaRecord(true);
    EXPECT_EQ(righeBlocco(), 0);
    EXPECT_TRUE(mario->HandleStandard().isEmpty());
}

TEST_P(Blocchi, UnHandleVuotoNonRilasciaIlBloccoStandard)
{
    QString standard = QStringLiteral("Standard");
    Richiesta r;
    ASSERT_EQ(blocca(*mario, standard, r), esitoblocco::Fatto);
    QString vuoto;
    mario->SbloccaRecord(vuoto, true);
    EXPECT_EQ(righeBlocco(), 1);
}

// The kind of lock is a code: asked in another case it is the same lock, on both engines.
TEST_P(Blocchi, IlTipoSiConfrontaSenzaBadareAlleMaiuscole)
{
    QString hMario, hLuigi;
    Richiesta rm;
    ASSERT_EQ(blocca(*mario, hMario, rm), esitoblocco::Fatto);
    Richiesta rl;
    rl.tipo = QStringLiteral("c");
    rl.avvisa = false;
    EXPECT_EQ(blocca(*luigi, hLuigi, rl), esitoblocco::InUso);
    EXPECT_EQ(rl.utente, QStringLiteral("mario"));
    Richiesta passo;
    passo.nuovo = false;
    passo.stato = QStringLiteral("2");
    ASSERT_EQ(blocca(*mario, hMario, passo), esitoblocco::Fatto);
    mario->SbloccaRecord(hMario, true);
    EXPECT_EQ(righeBlocco(), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, Blocchi, PN_MOTORI_DB);

// The words of the refusal for each `Gestione` code.
struct CasoGestione
{
    const char *nome;
    const char *codice;
    const char *parole;
};

class ParoleGestione : public ::testing::TestWithParam<CasoGestione>
{
};

TEST_P(ParoleGestione, ChiudonoIlMessaggio)
{
    EXPECT_EQ(
        DescrizioneGestione(QString::fromLatin1(GetParam().codice)), QString::fromUtf8(GetParam().parole));
}

INSTANTIATE_TEST_SUITE_P(Codici, ParoleGestione,
    ::testing::Values(CasoGestione { "M", "m", "Movimenti Interrotti" },
        CasoGestione { "D", "D", "DDT Interrotti" }, CasoGestione { "F", "F", "Fatture Interrotte" },
        CasoGestione { "O", "O", "Ordini Vendita Interrotti" },
        CasoGestione { "A", "a", "Ordini Acquisto Interrotti" },
        CasoGestione { "P", "P", "Preventivi Interrotti" },
        CasoGestione { "E", "E", "Evasione Ddt in fattura: Interrotta" },
        CasoGestione { "Zero", "0", "Evasione Ddt in fattura: Interrotta" },
        CasoGestione { "Uno", "1", "Ripristino Ddt da stampa: Interrotto" },
        CasoGestione { "C", "c", "Prima Nota Interrotti" }, CasoGestione { "Ignoto", "Z", "" },
        CasoGestione { "Vuoto", "", "" }),
    [](const auto &info) { return std::string(info.param.nome); });

// The refusal of a row held under another program's code ends with its words.
class MessaggioGestione : public Blocchi
{
};

TEST_P(MessaggioGestione, EvasioneEIgnoto)
{
    rigaAltrui(QStringLiteral("anna"), QStringLiteral("1"), QStringLiteral("E"));
    QString h;
    Richiesta r;
    EXPECT_EQ(blocca(*mario, h, r), esitoblocco::InUso);
    esegui(QStringLiteral("UPDATE LockGest SET Gestione = 'Z'"));
    EXPECT_EQ(blocca(*mario, h, r), esitoblocco::InUso);
    ASSERT_EQ(messaggi.Messaggi().size(), 2u);
    EXPECT_TRUE(messaggi.Messaggi()[0].testo().endsWith(
        QStringLiteral("\r\nGestione Evasione Ddt in fattura: Interrotta")));
    EXPECT_TRUE(messaggi.Messaggi()[1].testo().endsWith(QStringLiteral("\r\nGestione ")));
}

INSTANTIATE_TEST_SUITE_P(Motori, MessaggioGestione, PN_MOTORI_DB);

// The next free number.
class NumeriLiberi : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        ctxModulo = ContestoProva(conn, chiave, &host);
        modulo = std::make_unique<ComLock>(ctxModulo, messaggi);
        for (const auto &[anno, num] : std::vector<std::pair<int, int>> {
                 { 2004, 40 }, { 2004, 41 }, { 2005, 7 }, { 2006, 12 }, { 2006, 3 } })
            esegui(QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg) VALUES (%1, %2)").arg(anno).arg(num));
    }

    MenuHostMemoria host;
    MessaggiScriptati messaggi;
    Contesto ctxModulo;
    std::unique_ptr<ComLock> modulo;
};

TEST_P(NumeriLiberi, PerAnno)
{
    EXPECT_EQ(modulo->UltimoNumero(2006, QStringLiteral("MovPnTes"), QStringLiteral("NumReg"), false), 13);
    EXPECT_EQ(modulo->UltimoNumero(2004, QStringLiteral("movpntes"), QStringLiteral("numreg"), false), 42);
    EXPECT_EQ(modulo->UltimoNumero(2010, QStringLiteral("MovPnTes"), QStringLiteral("NumReg"), false), 1);
}

TEST_P(NumeriLiberi, ConAnnoAzzera)
{
    host.ImpostaParametro(QStringLiteral("Coge.AnnoAzzera"), QStringLiteral("2005"));
    EXPECT_EQ(modulo->UltimoNumero(2004, QStringLiteral("MovPnTes"), QStringLiteral("numreg"), true), 42);
    EXPECT_EQ(modulo->UltimoNumero(2006, QStringLiteral("MovPnTes"), QStringLiteral("numreg"), true), 13);
    host.ImpostaParametro(QStringLiteral("Coge.AnnoAzzera"), QStringLiteral("2006"));
    EXPECT_EQ(modulo->UltimoNumero(2005, QStringLiteral("MovPnTes"), QStringLiteral("numreg"), true), 42);
    for (const char *vuoto : { "", "0" }) {
        host.ImpostaParametro(QStringLiteral("Coge.AnnoAzzera"), QString::fromLatin1(vuoto));
        EXPECT_EQ(modulo->UltimoNumero(2006, QStringLiteral("MovPnTes"), QStringLiteral("numreg"), true), 42);
    }
}

// Across years the highest number of the range counts wherever it is: in an older year, with
// years outside the range holding higher ones and years missing in between.
TEST_P(NumeriLiberi, NellIntervalloDiAnniContaIlPiuAltoOvunqueSia)
{
    for (const auto &[anno, num] : std::vector<std::pair<int, int>> {
             { 1990, 500 }, { 1999, 3 }, { 2007, 2 }, { 2008, 900 }, { 2030, 1 } })
        esegui(QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg) VALUES (%1, %2)").arg(anno).arg(num));
    const struct
    {
        const char *annoAzzera;
        int16_t anno;
        int32_t atteso;
    } casi[] = {
        { "2007", 2006, 501 }, // 1990..2006
        { "2007", 2007, 901 }, // 2007 onwards
        { "2009", 2030, 2 }, // 2009 onwards: only 2030
        { "1991", 1985, 501 }, // before 1991: only 1990
        { "1989", 1950, 1 }, // before 1989: nothing
        { "", 2006, 901 }, // all years
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(std::string(c.annoAzzera) + " " + std::to_string(c.anno));
        host.ImpostaParametro(QStringLiteral("Coge.AnnoAzzera"), QString::fromLatin1(c.annoAzzera));
        EXPECT_EQ(modulo->UltimoNumero(c.anno, QStringLiteral("MovPnTes"), QStringLiteral("NumReg"), true),
            c.atteso);
    }
}

// After the numbering started again, the years before hold more and higher numbers than the
// years of the range: the highest numbers of the table all lie outside it, and the range's own
// highest still counts; the same on a table with no index by the number, which walks the years.
TEST_P(NumeriLiberi, DopoLAzzeramentoContaIlPiuAltoDegliAnniDellIntervallo)
{
    esegui(QStringLiteral("DELETE FROM MovPnTes"));
    for (int i = 0; i < 100; ++i)
        esegui(QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg) VALUES (%1, %2)")
                   .arg(2000 + i % 5)
                   .arg(1000 + i));
    for (const auto &[anno, num] : std::vector<std::pair<int, int>> { { 2005, 7 }, { 2006, 4 }, { 2008, 5 } })
        esegui(QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg) VALUES (%1, %2)").arg(anno).arg(num));
    for (int i = 0; i < 100; ++i)
        esegui(QStringLiteral("INSERT INTO Scadenze (Anno, NumProg) VALUES (%1, %2)")
                   .arg(2000 + i % 5)
                   .arg(1000 + i));
    esegui(QStringLiteral("INSERT INTO Scadenze (Anno, NumProg) VALUES (2006, 7)"));
    const struct
    {
        const char *nome;
        const char *tabella;
        const char *campo;
        const char *annoAzzera;
        int16_t anno;
        int32_t atteso;
    } casi[] = {
        { "dopo l'azzeramento", "MovPnTes", "NumReg", "2005", 2008, 8 },
        { "prima dell'azzeramento", "MovPnTes", "NumReg", "2005", 2003, 1100 },
        { "un intervallo vuoto", "MovPnTes", "NumReg", "2009", 2010, 1 },
        { "tutti gli anni", "MovPnTes", "NumReg", "", 2008, 1100 },
        { "senza indice per numero", "Scadenze", "NumProg", "2005", 2006, 8 },
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        host.ImpostaParametro(QStringLiteral("Coge.AnnoAzzera"), QString::fromLatin1(c.annoAzzera));
        EXPECT_EQ(
            modulo->UltimoNumero(c.anno, QString::fromLatin1(c.tabella), QString::fromLatin1(c.campo), true),
            c.atteso);
    }
}

TEST_P(NumeriLiberi, UnaTabellaFuoriCatalogoVieneRifiutata)
{
    EXPECT_THROW(
        modulo->UltimoNumero(2006, QStringLiteral("MovPnTes; DROP TABLE x"), QStringLiteral("NumReg"), false),
        ErroreVb);
    EXPECT_THROW(
        modulo->UltimoNumero(2006, QStringLiteral("MovPnTes"), QStringLiteral("Ignota"), false), ErroreVb);
}

TEST_P(NumeriLiberi, ProgressiviDelleScadenze)
{
    esegui(QStringLiteral("INSERT INTO Scadenze (Anno, NumProg) VALUES (2026, 9)"));
    EXPECT_EQ(modulo->UltimoNumero(2026, QStringLiteral("Scadenze"), QStringLiteral("NumProg"), false), 10);
}

INSTANTIATE_TEST_SUITE_P(Motori, NumeriLiberi, PN_MOTORI_DB);

} // namespace
