// The working-copy cycle of an entry on both engines: the load under a new or re-adopted lock,
// the refusals, the commit in one unit of work with its steps, a commit that fails after the
// reversal, the deletion before an entry goes, and the locks a failed call must not leave.

#include "store/CopieLavoro.h"

#include "ProvaCopieLavoro.h"
#include "ProvaStore.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/Transazioni.h"
#include "platform/util/ErroreVb.h"
#include "scadenze/ScriviScadenze.h"
#include "store/Archivi.h"
#include "store/ComLock.h"
#include "support/DatabaseProva.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"
#include "support/ProcessiProva.h"

#include <memory>
#include <tuple>

using namespace pn;
using namespace pn::test;

namespace {

const DescrittoreArchivio &Archivio(const char *lettera)
{
    return *ArchivioDi(QString::fromLatin1(lettera));
}

// Mario's context and locks on a company database of the engine a test asks for, with the
// reference data of the postings.
class BaseCiclo : public DbProvaCaso
{
protected:
    bool Prepara(MotoreProva motore)
    {
        if (!Apri(motore))
            return false;
        hostMario.ImpostaUtente(QStringLiteral("mario"));
        ctxMario = ContestoProva(conn, chiave, &hostMario);
        mario = std::make_unique<ComLock>(ctxMario, messaggi);
        RiferimentiContab([&](const QString &sql) { esegui(sql); });
        return true;
    }
    void Libera()
    {
        mario.reset();
        Chiudi();
    }
    QVariant valore(const QString &sql)
    {
        QSqlQuery q = conn.Interroga(chiave, sql);
        return q.next() ? q.value(0) : QVariant();
    }

    // The load of the general-ledger editor for entry 7 of the journal, by Mario.
    bool Carica(ComLock &blocchi, QString &handle, bool nuovo = false, int16_t livello = 1)
    {
        const DescrittoreArchivio &n = Archivio("N");
        return CaricaMovInApp(ctxMario, messaggi, blocchi, 2026, 7, n.righe, n.righeApp, livello, handle,
            QStringLiteral("0"), QStringLiteral("1"), false, QStringLiteral("Scadenze"),
            QStringLiteral("ScadPnApp"), QStringLiteral("Euro"), QStringLiteral("C"), nuovo);
    }
    int16_t Commit(QString &handle, const AgganciCommit &agganci = {}, bool creaScad = false,
        const QString &testata = QStringLiteral("MovPnTes"))
    {
        const DescrittoreArchivio &n = Archivio("N");
        return AggMovDaApp(ctxMario, messaggi, *mario, 2026, 7, testata, n.righeApp, n.ivaApp, creaScad,
            handle, true, QStringLiteral("N"), agganci);
    }
    QString Passo(int32_t numReg = 7)
    {
        return valore(QStringLiteral("SELECT Stato FROM LockGest WHERE Tipo = 'C' AND %1").arg(Dove(numReg)))
            .toString();
    }
    int Conta(const QString &tabella, const QString &dove)
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabella, dove)).toInt();
    }
    // A lock row written by someone else, or by this user in an earlier session, by a program of
    // this workstation that has ended.
    void Blocco(const char *utente, const char *stato)
    {
        esegui(
            QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione, Varie) VALUES "
                           "('C', 2026, 7, '%1', '%2', 'C', '%3')")
                .arg(QString::fromLatin1(utente), QString::fromLatin1(stato),
                    ComLock::TestoDetentore(QStringLiteral("POSTAZIONE1"), PidTerminato())));
    }
    Valuta DareCliente()
    {
        return *LeggiProgressivi(conn, chiave, 2026, QStringLiteral("3"), QStringLiteral("01"),
            QStringLiteral("03"), QStringLiteral("101"))
                    .progrDare;
    }

    MenuHostMemoria hostMario;
    Contesto ctxMario;
    MessaggiScriptati messaggi;
    std::unique_ptr<ComLock> mario;
};

class CicloCopie : public ::testing::TestWithParam<MotoreProva>, public BaseCiclo
{
protected:
    void SetUp() override
    {
        if (!Prepara(GetParam()))
            GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";
    }
    void TearDown() override { Libera(); }
};

// The same on a row of cases; the rows are named by their `nome`.
template<typename Caso>
class CicloCopieCasi : public ::testing::TestWithParam<std::tuple<MotoreProva, Caso>>, public BaseCiclo
{
protected:
    void SetUp() override
    {
        if (!Prepara(std::get<0>(this->GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";
    }
    void TearDown() override { Libera(); }
    const Caso &caso() const { return std::get<1>(this->GetParam()); }
};

using pn::test::NomeMotoreCaso;

#define PN_CASI(Classe, ...)                                                                                 \
    INSTANTIATE_TEST_SUITE_P(Casi, Classe,                                                                   \
        ::testing::Combine(                                                                                  \
            ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::Values(__VA_ARGS__)),  \
        NomeMotoreCaso<Classe::Caso>)

// --- the load ------------------------------------------------------------------------------------

TEST_P(CicloCopie, CaricaBloccaAlPassoUnoECopiaLeRighe)
{
    PostaFattura(conn, chiave, ctxMario, Archivio("N"));
    // A working row left by an old session of this entry goes; another entry's stays.
    esegui(QStringLiteral("INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, Importo) VALUES (2026, 7, 99, 1), "
                          "(2026, 8, 1, 5)"));
    QString handle;
    ASSERT_TRUE(Carica(*mario, handle));
    EXPECT_EQ(Passo(), u"1");
    EXPECT_EQ(valore(QStringLiteral("SELECT Utente FROM LockGest")).toString(), u"mario");
    EXPECT_EQ(RigheTabella(conn, chiave, QStringLiteral("MovPnDettApp"), Dove(7)),
        RigheTabella(conn, chiave, QStringLiteral("MovPnDett"), Dove(7)));
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp"), Dove(8)), 1);
    EXPECT_TRUE(messaggi.Testi().isEmpty()) << messaggi.Testi().join(u'\n').toStdString();

    SbloccaMov(*mario, handle);
    EXPECT_EQ(Conta(QStringLiteral("LockGest"), QStringLiteral("1 = 1")), 0);
    EXPECT_TRUE(handle.isEmpty());
}

TEST_P(CicloCopie, CaricaRiprendeIlProprioPassoUnoSenzaToccareLeCopie)
{
    PostaFattura(conn, chiave, ctxMario, Archivio("N"));
    QString handle;
    ASSERT_TRUE(Carica(*mario, handle));
    ModificaCopie(conn, chiave, Archivio("N"));
    const QStringList modificate = RigheTabella(conn, chiave, QStringLiteral("MovPnDettApp"), Dove(7));

    // The program went away with the editor open; Mario opens the entry again.
    ComLock dopo(ctxMario, messaggi);
    QString nuovo;
    ASSERT_TRUE(Carica(dopo, nuovo));
    EXPECT_EQ(Passo(), u"1");
    EXPECT_EQ(RigheTabella(conn, chiave, QStringLiteral("MovPnDettApp"), Dove(7)), modificate);
    SbloccaMov(dopo, nuovo);
    EXPECT_EQ(Conta(QStringLiteral("LockGest"), QStringLiteral("1 = 1")), 0);
}

TEST_P(CicloCopie, CaricaDaNuovoSvuotaSenzaCopiare)
{
    esegui(QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, Causale) VALUES (2026, 7, 'GIR')"));
    esegui(QStringLiteral("INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, Importo) VALUES (2026, 7, 1, 1)"));
    esegui(QStringLiteral("INSERT INTO MovPnDett (Anno, NumReg, RigReg, Importo) VALUES (2026, 7, 1, 1)"));
    QString handle;
    ASSERT_TRUE(Carica(*mario, handle, true));
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp"), Dove(7)), 0);
    EXPECT_EQ(Passo(), u"1");
}

TEST_P(CicloCopie, CaricaConIlBloccoDelSalvataggioScriveNoveEA)
{
    PostaFattura(conn, chiave, ctxMario, Archivio("N"));
    QString handle;
    bool nuovo = true;
    QString utente, gestione = QStringLiteral("C"), varie, letto;
    ASSERT_EQ(
        mario->BloccaRecord(QStringLiteral("8"), QStringLiteral("C"), 2026, 7, nuovo, true, handle,
            QStringLiteral("la Registrazione"), utente, gestione, varie, false, QString(), 0, 0, 0, letto),
        0);
    ASSERT_TRUE(Carica(*mario, handle, false, 2));
    EXPECT_EQ(Passo(), u"A");
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp"), Dove(7)), 3);
}

TEST_P(CicloCopie, CaricaPortaIlBloccoPresoColSalvataggioDellaTestata)
{
    // The header's save commits the new entry with its lock at step "0"; the hand-over carries
    // that lock on through its handle instead of asking for it again.
    QString handle;
    {
        Transazione t(conn, chiave);
        conn.Scrivi(
            chiave, QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, Causale) VALUES (2026, 7, 'GIR')"));
        bool nuovo = true;
        QString utente, gestione = QStringLiteral("C"), varie, letto;
        ASSERT_EQ(mario->BloccaRecord(QStringLiteral("0"), QStringLiteral("C"), 2026, 7, nuovo, false, handle,
                      QStringLiteral("la Registrazione"), utente, gestione, varie, false, QString(), 0, 0, 0,
                      letto),
            0);
        t.conferma();
    }
    const QString preso = handle;
    ASSERT_TRUE(Carica(*mario, handle, true)) << messaggi.Testi().join(u'|').toStdString();
    EXPECT_EQ(handle, preso);
    EXPECT_EQ(Passo(), u"1");
    EXPECT_TRUE(messaggi.Testi().isEmpty()) << messaggi.Testi().join(u'|').toStdString();
    SbloccaMov(*mario, handle);
    EXPECT_EQ(Conta(QStringLiteral("LockGest"), QStringLiteral("1 = 1")), 0);
}

// Who holds the entry, and at which step, when Mario asks for it.
struct CasoRifiuto
{
    const char *nome;
    const char *utente;
    const char *stato;
};

class RifiutoCarica : public CicloCopieCasi<CasoRifiuto>
{
public:
    using Caso = CasoRifiuto;
};

TEST_P(RifiutoCarica, LasciaTuttoAlSuoPosto)
{
    const QString utente = QString::fromLatin1(caso().utente);
    esegui(QStringLiteral("INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, Importo) VALUES (2026, 7, 1, 1)"));
    esegui(QStringLiteral("INSERT INTO MovPnDett (Anno, NumReg, RigReg, Importo) VALUES (2026, 7, 5, 5)"));
    Blocco(caso().utente, caso().stato);
    QString handle;
    EXPECT_FALSE(Carica(*mario, handle));
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    // The user's own lock is said where it was left, as every refusal of his own lock says it.
    const QString chi = utente == u"mario" ? utente + QStringLiteral(" (postazione POSTAZIONE1)") : utente;
    EXPECT_TRUE(messaggi.Ultimo().testo().contains(
        QStringLiteral("egistrazione (anno: 2026 - Num.: 7) è in uso da:\r\n%1\r\n").arg(chi)))
        << messaggi.Ultimo().testo().toStdString();
    EXPECT_TRUE(messaggi.Ultimo().testo().endsWith(QStringLiteral("Gestione Prima Nota Interrotti")));
    // Nothing loaded, and the holder keeps the lock even when Mario releases his handle.
    EXPECT_EQ(RigheTabella(conn, chiave, QStringLiteral("MovPnDettApp")).size(), 1);
    // Regression: a refused take-back left the handle passing the holder's check, and the holder's
    // working copy could be deleted through it.
    EXPECT_THROW(CancellaCopiaDiLavoro(ctxMario, messaggi, *mario, handle, 2026, 7,
                     { QStringLiteral("MovPnDettApp"), QString(), QString(), QString() }),
        ErroreVb);
    EXPECT_EQ(RigheTabella(conn, chiave, QStringLiteral("MovPnDettApp")).size(), 1);
    SbloccaMov(*mario, handle);
    EXPECT_EQ(Passo(), QString::fromLatin1(caso().stato));
    EXPECT_EQ(valore(QStringLiteral("SELECT Utente FROM LockGest")).toString(), utente);
}

PN_CASI(RifiutoCarica, CasoRifiuto { "AltroUtente", "luigi", "1" },
    CasoRifiuto { "AltroUtenteInCommit", "luigi", "3" },
    CasoRifiuto { "StessoUtenteInCommitInterrotto", "mario", "3" });

// The administrator's release of an entry interrupted at a step other than "1", with the
// statements the README gives: its working rows and staged payments first, its lock row last.
// Then another user loads the entry as if nothing had happened.
TEST_P(CicloCopie, RilascioAManoDiUnMovimentoInterrotto)
{
    PostaFattura(conn, chiave, ctxMario, Archivio("N"));
    ASSERT_GT(Conta(QStringLiteral("Scadenze"), QStringLiteral("AnnoReg = 2026 AND NumReg = 7")), 0);
    const QString primaScadenza
        = QStringLiteral("Anno = %1 AND NumProg = %2")
              .arg(valore(QStringLiteral("SELECT MIN(Anno) FROM Scadenze")).toInt())
              .arg(valore(QStringLiteral("SELECT MIN(NumProg) FROM Scadenze")).toInt());
    // Mario's program went away at step "0" with rows of an older session in the working tables and
    // a due date held for a payment.
    Blocco("mario", "0");
    esegui(
        QStringLiteral("INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, Importo) VALUES (2026, 7, 99, 1)"));
    esegui(
        QStringLiteral("INSERT INTO MovPnIvaApp (Anno, NumReg, RigaIva, Imponibile) VALUES (2026, 7, 9, 1)"));
    esegui(QStringLiteral("UPDATE Scadenze SET Utente = 'mario', FlStato = '4' WHERE ") + primaScadenza);
    esegui(QStringLiteral(
               "INSERT INTO ScadPnApp (AnnoReg, NumReg, Anno, NumProg, RigLiv, Stato) SELECT 2026, 7, "
               "Anno, NumProg, 0, 'A' FROM Scadenze WHERE ")
        + primaScadenza);

    for (const char *sql : {
             "DELETE FROM MovPnDettApp WHERE Anno = 2026 AND NumReg = 7",
             "DELETE FROM MovPnIvaApp WHERE Anno = 2026 AND NumReg = 7",
             "UPDATE Scadenze SET Utente = NULL, FlStato = NULL WHERE Utente = 'mario' AND EXISTS "
             "(SELECT 1 FROM ScadPnApp a WHERE a.AnnoReg = 2026 AND a.NumReg = 7 AND a.Anno = Scadenze.Anno "
             "AND a.NumProg = Scadenze.NumProg AND a.Modif IS NULL)",
             "DELETE FROM ScadPnApp WHERE AnnoReg = 2026 AND NumReg = 7",
             "DELETE FROM LockGest WHERE Tipo = 'C' AND Anno = 2026 AND NumReg = 7",
         })
        esegui(QString::fromLatin1(sql));
    EXPECT_EQ(Conta(QStringLiteral("Scadenze"), primaScadenza + QStringLiteral(" AND Utente IS NULL")), 1);

    MenuHostMemoria hostLuigi;
    hostLuigi.ImpostaUtente(QStringLiteral("luigi"));
    const Contesto ctxLuigi = ContestoProva(conn, chiave, &hostLuigi);
    ComLock luigi(ctxLuigi, messaggi);
    QString handle;
    const DescrittoreArchivio &n = Archivio("N");
    ASSERT_TRUE(CaricaMovInApp(ctxLuigi, messaggi, luigi, 2026, 7, n.righe, n.righeApp, 1, handle,
        QStringLiteral("0"), QStringLiteral("1"), false, QStringLiteral("Scadenze"),
        QStringLiteral("ScadPnApp"), QStringLiteral("Euro"), QStringLiteral("C"), false));
    EXPECT_EQ(Passo(), u"1");
    EXPECT_EQ(RigheTabella(conn, chiave, QStringLiteral("MovPnDettApp"), Dove(7)),
        RigheTabella(conn, chiave, QStringLiteral("MovPnDett"), Dove(7)));
    EXPECT_TRUE(messaggi.Testi().isEmpty()) << messaggi.Testi().join(u'\n').toStdString();
    SbloccaMov(luigi, handle);
}

// Regression: an entry deleted at another workstation after it was shown here was locked and
// opened on nothing, and its lock kept its number from every new entry.
TEST_P(CicloCopie, CaricaDiUnaRegistrazioneCancellataNonLasciaNulla)
{
    // Another user's working rows of the number stay where they are.
    esegui(QStringLiteral("INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, Importo) VALUES (2026, 7, 1, 1)"));
    QString handle;
    EXPECT_FALSE(Carica(*mario, handle));
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral(
            "La Registrazione (anno: 2026 - Num.: 7) non esiste più: è stata cancellata nel frattempo."));
    EXPECT_EQ(Conta(QStringLiteral("LockGest"), QStringLiteral("1 = 1")), 0);
    EXPECT_TRUE(handle.isEmpty());
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp"), Dove(7)), 1);
}

// A load that fails after its lock was taken.
struct CasoCaricaFallita
{
    const char *nome;
    const char *righe; // the archive's lines table
    bool scad;
    const char *staging; // the staging table of the due dates paid
};

class CaricaFallita : public CicloCopieCasi<CasoCaricaFallita>
{
public:
    using Caso = CasoCaricaFallita;
};

TEST_P(CaricaFallita, RilasciaIlBloccoPreso)
{
    // Regression: a failed load kept its lock at step "0", and the same user was then refused as
    // holding the entry himself; a failed staging of paid due dates passed for a success.
    PostaFattura(conn, chiave, ctxMario, Archivio("N"));
    MessaggiScriptati visti;
    QString handle;
    EXPECT_FALSE(CaricaMovInApp(ctxMario, visti, *mario, 2026, 7, QString::fromLatin1(caso().righe),
        QStringLiteral("MovPnDettApp"), 1, handle, QStringLiteral("0"), QStringLiteral("1"), caso().scad,
        QStringLiteral("Scadenze"), QString::fromLatin1(caso().staging), QStringLiteral("Euro"),
        QStringLiteral("C"), false));
    EXPECT_FALSE(visti.Messaggi().empty());
    EXPECT_EQ(Conta(QStringLiteral("LockGest"), QStringLiteral("1 = 1")), 0);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp"), Dove(7)), 0);
    EXPECT_TRUE(handle.isEmpty());

    EXPECT_TRUE(Carica(*mario, handle));
    EXPECT_EQ(Passo(), u"1");
}

PN_CASI(CaricaFallita, CasoCaricaFallita { "Copia", "MovPnDettSconosciuta", false, "ScadPnApp" },
    CasoCaricaFallita { "ScadenzePagate", "MovPnDett", true, "TabellaSconosciuta" });

// --- the working copy, only by its lock's holder ------------------------------------------------

// What became of Mario's lock of entry 7 before he deletes its working copy.
enum class Detentore {
    Mario, // still his
    Cancellato, // deleted by the administrator's utility
    Altro, // deleted, then taken by another program of his at the same step
};

struct CasoDetentore
{
    const char *nome;
    Detentore detentore;
};

class CopiaSoloAlDetentore : public CicloCopieCasi<CasoDetentore>
{
public:
    using Caso = CasoDetentore;
};

// Regression: the give-up and the header's deletes removed an entry's working lines and staged
// payments without looking at its lock: those of the entry another program held under the number.
TEST_P(CopiaSoloAlDetentore, CancellaSoloChiTieneIlBloccoEDiceLaFraseUnaVolta)
{
    QString handle;
    ASSERT_TRUE(BloccaNuovoMov(*mario, QStringLiteral("C"), 2026, 7, handle));
    esegui(QStringLiteral("INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, Importo) VALUES (2026, 7, 1, 1)"));
    esegui(
        QStringLiteral("INSERT INTO MovPnIvaApp (Anno, NumReg, RigaIva, Imponibile) VALUES (2026, 7, 1, 1)"));
    esegui(QStringLiteral(
        "INSERT INTO Scadenze (Anno, NumProg, Utente, FlStato) VALUES (2026, 1, 'mario', '4')"));
    esegui(QStringLiteral(
        "INSERT INTO ScadPnApp (AnnoReg, NumReg, Anno, NumProg, RigLiv, Stato) VALUES (2026, 7, "
        "2026, 1, 0, 'C')"));
    const QString altro = ComLock::TestoDetentore(QStringLiteral("POSTAZIONE2"), 4242);
    if (caso().detentore != Detentore::Mario)
        esegui(QStringLiteral("DELETE FROM LockGest"));
    if (caso().detentore == Detentore::Altro)
        esegui(
            QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione, Varie) VALUES "
                           "('C', 2026, 7, 'mario', '1', 'C', '%1')")
                .arg(altro));
    const bool tenuto = caso().detentore == Detentore::Mario;
    int32_t errore = 0;
    QString testo;
    try {
        EXPECT_TRUE(CancellaCopiaDiLavoro(ctxMario, messaggi, *mario, handle, 2026, 7,
            { QStringLiteral("MovPnDettApp"), QStringLiteral("MovPnIvaApp"), QStringLiteral("Scadenze"),
                QStringLiteral("ScadPnApp") }));
    } catch (const ErroreVb &e) {
        errore = e.numero;
        testo = e.descrizione;
    }
    EXPECT_EQ(errore, tenuto ? 0 : errori::BloccoNonTenuto);
    if (!tenuto) {
        EXPECT_EQ(testo,
            QStringLiteral(
                "La registrazione (anno: 2026 - Num.: 7) non è più tenuta da questo programma: è stata "
                "cancellata o ripresa altrove. Nulla è stato scritto."));
    }
    const int resta = tenuto ? 0 : 1;
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp"), Dove(7)), resta);
    EXPECT_EQ(Conta(QStringLiteral("MovPnIvaApp"), Dove(7)), resta);
    EXPECT_EQ(Conta(QStringLiteral("ScadPnApp"), QStringLiteral("AnnoReg = 2026 AND NumReg = 7")), resta);
    EXPECT_EQ(valore(QStringLiteral("SELECT COALESCE(Utente, '') FROM Scadenze")).toString(),
        tenuto ? QString() : QStringLiteral("mario"));
    EXPECT_EQ(mario->NonPiuTenuto(handle), !tenuto);
    // A later step through the lost handle says the same, as its own message, and writes nothing.
    const qsizetype prima = messaggi.Testi().size();
    bool nuovo = false;
    QString utente, gestione, varie, letto;
    EXPECT_EQ(mario->BloccaRecord(QStringLiteral("2"), QString(), 0, 0, nuovo, true, handle,
                  QStringLiteral("Il movimento"), utente, gestione, varie, false, QString(), 0, 0, 0, letto),
        tenuto ? esitoblocco::Fatto : esitoblocco::Errore);
    if (!tenuto) {
        EXPECT_EQ(messaggi.Testi().mid(prima), QStringList { testo });
        EXPECT_EQ(valore(QStringLiteral("SELECT Varie FROM LockGest")).toString(),
            caso().detentore == Detentore::Altro ? altro : QString());
    }
    SbloccaMov(*mario, handle);
    EXPECT_EQ(Conta(QStringLiteral("LockGest"), QStringLiteral("1 = 1")),
        caso().detentore == Detentore::Altro ? 1 : 0);
}

PN_CASI(CopiaSoloAlDetentore, CasoDetentore { "DelProgramma", Detentore::Mario },
    CasoDetentore { "CancellatoDallUtility", Detentore::Cancellato },
    CasoDetentore { "PresoDaUnAltroProgramma", Detentore::Altro });

// --- the commit ----------------------------------------------------------------------------------

TEST_P(CicloCopie, CommitStornaERipostaConIPassiDueETre)
{
    PostaFattura(conn, chiave, ctxMario, Archivio("N"));
    EXPECT_EQ(DareCliente(), Eur("1220"));
    QString handle;
    ASSERT_TRUE(Carica(*mario, handle));
    ModificaCopie(conn, chiave, Archivio("N"));

    QStringList visto;
    AgganciCommit agganci;
    agganci.dopo = [&](FaseCommit f) {
        visto << QStringLiteral("%1:%2:%3")
                     .arg(static_cast<int>(f))
                     .arg(Passo())
                     .arg(Conta(QStringLiteral("MovPnDett"), Dove(7)));
    };
    ASSERT_EQ(Commit(handle, agganci), 0) << messaggi.Testi().join(u'\n').toStdString();
    // Step "2" before the reversal, the archive emptied of the entry, step "3", then posted.
    EXPECT_EQ(visto,
        (QStringList { QStringLiteral("0:2:3"), QStringLiteral("1:2:0"), QStringLiteral("2:3:0"),
            QStringLiteral("3:3:3") }));
    EXPECT_EQ(Passo(), u"3");
    EXPECT_EQ(DareCliente(), Eur("2440"));
    EXPECT_EQ(valore(QStringLiteral("SELECT Importo FROM MovPnDett WHERE %1 AND RigReg = 2").arg(Dove(7)))
                  .toDouble(),
        2000.0);
    EXPECT_EQ(Conta(QStringLiteral("MovPnIva"), Dove(7)), 1);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp"), Dove(7)), 0);
    EXPECT_EQ(Conta(QStringLiteral("MovPnIvaApp"), Dove(7)), 0);
    EXPECT_TRUE(messaggi.Testi().isEmpty());

    SbloccaMov(*mario, handle);
    EXPECT_EQ(Conta(QStringLiteral("LockGest"), QStringLiteral("1 = 1")), 0);
}

TEST_P(CicloCopie, CommitSenzaMovimentoEsistenteNonStorna)
{
    // A registration written straight into the working tables under a new lock at step "1".
    Registrazione r;
    r.righe = FatturaVendita();
    ScriviRegistrazione([&](const QString &sql) { esegui(sql); }, QStringLiteral("MovPnTes"),
        QStringLiteral("MovPnDettApp"), QStringLiteral("MovPnIvaApp"), r);
    esegui(QStringLiteral("INSERT INTO MovPnDett (Anno, NumReg, RigReg, Importo) VALUES (2026, 7, 9, 1)"));
    QString handle;
    bool nuovo = true;
    QString utente, gestione = QStringLiteral("C"), varie, letto;
    ASSERT_EQ(
        mario->BloccaRecord(QStringLiteral("1"), QStringLiteral("C"), 2026, 7, nuovo, true, handle,
            QStringLiteral("la Registrazione"), utente, gestione, varie, false, QString(), 0, 0, 0, letto),
        0);
    QList<FaseCommit> fasi;
    AgganciCommit agganci;
    agganci.dopo = [&](FaseCommit f) { fasi << f; };
    ASSERT_EQ(AggMovDaApp(ctxMario, messaggi, *mario, 2026, 7, QStringLiteral("MovPnTes"),
                  QStringLiteral("MovPnDettApp"), QStringLiteral("MovPnIvaApp"), false, handle, false,
                  QStringLiteral("N"), agganci),
        0);
    EXPECT_EQ(fasi, (QList<FaseCommit> { FaseCommit::Passo3, FaseCommit::Contabilizzato }));
    // Nothing was taken back: the row already in the archive is still there beside the posted ones.
    EXPECT_EQ(Conta(QStringLiteral("MovPnDett"), Dove(7)), 4);
    EXPECT_EQ(Passo(), u"3");
}

// A registration written and locked in the caller's open unit, whose lock goes with the posting:
// the step "3" nobody could see is not written, and the unit commits the posting without the lock.
TEST_P(CicloCopie, CommitConBloccoDellaUnitaNonScriveIlPasso3)
{
    Registrazione r;
    r.righe = FatturaVendita();
    Transazione t(conn, chiave);
    ScriviRegistrazione([&](const QString &sql) { esegui(sql); }, QStringLiteral("MovPnTes"),
        QStringLiteral("MovPnDettApp"), QStringLiteral("MovPnIvaApp"), r);
    QString handle;
    ASSERT_TRUE(BloccaNuovoMov(*mario, QStringLiteral("C"), 2026, 7, handle));
    QStringList passi;
    AgganciCommit agganci;
    agganci.dopo = [&](FaseCommit f) {
        passi << Passo();
        if (f == FaseCommit::Contabilizzato)
            SbloccaMov(*mario, handle);
    };
    agganci.passo3Superfluo = true;
    ASSERT_EQ(AggMovDaApp(ctxMario, messaggi, *mario, 2026, 7, QStringLiteral("MovPnTes"),
                  QStringLiteral("MovPnDettApp"), QStringLiteral("MovPnIvaApp"), false, handle, false,
                  QStringLiteral("N"), agganci),
        0);
    t.conferma();
    EXPECT_EQ(passi, (QStringList { QStringLiteral("1"), QStringLiteral("1") }));
    EXPECT_EQ(Conta(QStringLiteral("LockGest"), QStringLiteral("1 = 1")), 0);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDett"), Dove(7)), 3);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp"), Dove(7)), 0);
    EXPECT_TRUE(messaggi.Testi().isEmpty());
}

// How a commit can fail once the old postings have been taken back.
enum class Guasto { NonQuadrata, ScadenzeFallite, CalcoloScadenze, TestataMancante };

struct CasoCommitFallito
{
    const char *nome;
    Guasto guasto;
    int messaggi; // the texts told to the operator
};

class CommitFallito : public CicloCopieCasi<CasoCommitFallito>
{
public:
    using Caso = CasoCommitFallito;
};

TEST_P(CommitFallito, DopoLoStornoLasciaLArchivioComEra)
{
    // Regression: the reversal was committed on its own, so a posting that failed left the
    // entry's lines out of the archive and out of its progressives.
    const Guasto g = caso().guasto;
    PostaFattura(conn, chiave, ctxMario, Archivio("N"));
    const DescrittoreArchivio &n = Archivio("N");
    const QStringList archivio = StatoArchivio(conn, chiave, n);
    ASSERT_GT(Conta(QStringLiteral("Scadenze"), QStringLiteral("AnnoReg = 2026 AND NumReg = 7")), 0);

    QString handle;
    ASSERT_TRUE(Carica(*mario, handle));
    ModificaCopie(conn, chiave, n, g != Guasto::NonQuadrata);
    const QStringList copie = RigheTabella(conn, chiave, n.righeApp) + RigheTabella(conn, chiave, n.ivaApp);

    bool stornato = false;
    AgganciCommit agganci;
    agganci.dopo = [&](FaseCommit f) {
        if (f == FaseCommit::Storno)
            stornato = Conta(n.righe, Dove(7)) == 0;
    };
    if (g == Guasto::ScadenzeFallite)
        agganci.scriviScadenze = [](const Contesto &, SinkMessaggi &, ArgScriviScadenze &) {
            throw ErroreVb(3000, QStringLiteral("Scadenze non scritte"));
        };
    // The customer gone from the chart: the due dates cannot be calculated.
    if (g == Guasto::CalcoloScadenze)
        esegui(
            QStringLiteral("DELETE FROM PianoConti WHERE Gruppo = '01' AND Mastro = '03' AND Conto = '101'"));
    // The reasons are told after the rollback: while the first waits for the operator, another
    // user writes the progressives that the reversal had changed.
    bool scritto = false;
    messaggi.Rispondi(1, [&] {
        DbConn altro;
        const QString k = altro.ApriDb(nomeDb());
        EseguiInTransazione(altro, k, QStringLiteral("UPDATE PdcProg SET ProgrDare = ProgrDare"));
        scritto = true;
    });
    EXPECT_EQ(Commit(handle, agganci, true,
                  g == Guasto::TestataMancante ? QStringLiteral("MovPnTesFitt") : n.testata),
        1);
    EXPECT_TRUE(stornato);
    EXPECT_TRUE(scritto);
    ASSERT_EQ(messaggi.Messaggi().size(), static_cast<size_t>(caso().messaggi))
        << messaggi.Testi().join(u'|').toStdString();
    if (g == Guasto::CalcoloScadenze) {
        EXPECT_TRUE(messaggi.Testi().front().startsWith(QStringLiteral("Errori nel calcolo scadenze: ")));
    }
    EXPECT_EQ(StatoArchivio(conn, chiave, n), archivio);
    EXPECT_EQ(RigheTabella(conn, chiave, n.righeApp) + RigheTabella(conn, chiave, n.ivaApp), copie);
    EXPECT_EQ(Passo(), u"1");

    // The editor stays open: it writes step "1" again, and the lock is still Mario's to release.
    bool nuovo = false;
    QString utente, gestione, varie, letto;
    EXPECT_EQ(mario->BloccaRecord(QStringLiteral("1"), QString(), 0, 0, nuovo, true, handle,
                  QStringLiteral("Il movimento"), utente, gestione, varie, false, QString(), 0, 0, 0, letto),
        0);
    SbloccaMov(*mario, handle);
    EXPECT_EQ(Conta(QStringLiteral("LockGest"), QStringLiteral("1 = 1")), 0);
}

PN_CASI(CommitFallito, CasoCommitFallito { "NonQuadrata", Guasto::NonQuadrata, 1 },
    CasoCommitFallito { "ScadenzeFallite", Guasto::ScadenzeFallite, 1 },
    CasoCommitFallito { "CalcoloScadenze", Guasto::CalcoloScadenze, 2 },
    CasoCommitFallito { "TestataMancante", Guasto::TestataMancante, 1 });
#undef PN_CASI

TEST_P(CicloCopie, CommitRitentatoDopoUnFallimento)
{
    PostaFattura(conn, chiave, ctxMario, Archivio("N"));
    QString handle;
    ASSERT_TRUE(Carica(*mario, handle));
    ModificaCopie(conn, chiave, Archivio("N"));
    AgganciCommit guasto;
    guasto.scriviScadenze = [](const Contesto &, SinkMessaggi &, ArgScriviScadenze &) {
        throw ErroreVb(3000, QStringLiteral("Scadenze non scritte"));
    };
    ASSERT_EQ(Commit(handle, guasto, true), 1);
    ASSERT_EQ(Commit(handle), 0) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(DareCliente(), Eur("2440"));
    EXPECT_EQ(Passo(), u"3");
}

// --- before a delete -----------------------------------------------------------------------------

using CasoDisagg = std::tuple<MotoreProva, const char *>;

class Disaggrega : public ::testing::TestWithParam<CasoDisagg>, public DbProvaCaso
{
protected:
    void SetUp() override
    {
        if (!Apri(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";
        host.ImpostaUtente(QStringLiteral("mario"));
        ctx.ggMenuClient = &host;
        blocchi = std::make_unique<ComLock>(ctx, messaggi);
        RiferimentiContab([&](const QString &sql) { esegui(sql); });
    }
    void TearDown() override
    {
        blocchi.reset();
        Chiudi();
    }
    QVariant valore(const QString &sql)
    {
        QSqlQuery q = conn.Interroga(chiave, sql);
        return q.next() ? q.value(0) : QVariant();
    }
    int Conta(const QString &tabella, const QString &dove)
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabella, dove)).toInt();
    }

    MenuHostMemoria host;
    MessaggiScriptati messaggi;
    std::unique_ptr<ComLock> blocchi;
};

TEST_P(Disaggrega, StornaECancellaLeScadenzeDelSuoArchivio)
{
    const QString lettera = QString::fromLatin1(std::get<1>(GetParam()));
    const DescrittoreArchivio &a = *ArchivioDi(lettera);
    PostaFattura(conn, chiave, ctx, a);
    esegui(QStringLiteral("DELETE FROM Scadenze"));
    esegui(QStringLiteral("INSERT INTO Scadenze (Anno, NumProg, AnnoReg, NumReg) VALUES (2026, 1, 2026, 7), "
                          "(2026, 2, 2026, -7), (2026, 3, 2026, 8)"));
    QString handle;
    ASSERT_EQ(DisaggMovimento(ctx, messaggi, *blocchi, 2026, 7, handle, lettera, a.tipoGestione), 0)
        << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(Conta(a.righe, Dove(7)), 0);
    EXPECT_EQ(Conta(a.iva, Dove(7)), 0);
    EXPECT_EQ(Conta(a.testata, Dove(7)), 1);
    // The journal's due dates go by the entry's number, the staging archive's by its negation,
    // the off-books entries have none of their own.
    EXPECT_EQ(Conta(QStringLiteral("Scadenze"), QStringLiteral("NumReg = 7")), lettera == u"N" ? 0 : 1);
    EXPECT_EQ(Conta(QStringLiteral("Scadenze"), QStringLiteral("NumReg = -7")), lettera == u"A" ? 0 : 1);
    EXPECT_EQ(Conta(QStringLiteral("Scadenze"), QStringLiteral("NumReg = 8")), 1);
    if (lettera == u"N") {
        EXPECT_EQ(*LeggiProgressivi(conn, chiave, 2026, QStringLiteral("3"), QStringLiteral("01"),
                      QStringLiteral("03"), QStringLiteral("101"))
                       .progrDare,
            Eur("0"));
    }
    // The lock stays at step "6" until the header is deleted.
    EXPECT_EQ(
        valore(QStringLiteral("SELECT Stato FROM LockGest WHERE Tipo = '%1'").arg(a.tipoGestione)).toString(),
        u"6");
    SbloccaMov(*blocchi, handle);
    EXPECT_EQ(Conta(QStringLiteral("LockGest"), QStringLiteral("1 = 1")), 0);
}

TEST_P(Disaggrega, FallitoRilasciaIlBloccoERifiutatoNonToccaQuelloAltrui)
{
    // Regression: a reversal that failed left the step-"6" lock behind.
    const DescrittoreArchivio &a = *ArchivioDi(QString::fromLatin1(std::get<1>(GetParam())));
    PostaFattura(conn, chiave, ctx, a);
    QString handle;
    EXPECT_EQ(
        DisaggMovimento(ctx, messaggi, *blocchi, 2026, 7, handle, QStringLiteral("Z"), a.tipoGestione), 1);
    EXPECT_EQ(Conta(QStringLiteral("LockGest"), QStringLiteral("1 = 1")), 0);
    EXPECT_EQ(Conta(a.righe, Dove(7)), 3);
    EXPECT_EQ(messaggi.Messaggi().size(), 1u);

    esegui(QStringLiteral(
        "INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES ('%1', 2026, "
        "7, 'luigi', '1', 'C')")
               .arg(a.tipoGestione));
    EXPECT_EQ(DisaggMovimento(ctx, messaggi, *blocchi, 2026, 7, handle, a.tipoArchivio, a.tipoGestione), 1);
    SbloccaMov(*blocchi, handle);
    EXPECT_EQ(valore(QStringLiteral("SELECT Utente FROM LockGest")).toString(), u"luigi");
    EXPECT_EQ(Conta(a.righe, Dove(7)), 3);
}

std::string NomeDisagg(const ::testing::TestParamInfo<CasoDisagg> &info)
{
    return NomeMotoreProva({ std::get<0>(info.param), info.index }) + "_" + std::get<1>(info.param);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Motori, CicloCopie, PN_MOTORI_DB);
INSTANTIATE_TEST_SUITE_P(Archivi, Disaggrega,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::Values("N", "F", "A")),
    NomeDisagg);
