// Transactions, savepoints and the statement routines, on both engines.

#include "platform/db/Transazioni.h"
#include "contesto/Messaggi.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/GestRecDat.h"
#include "support/DatabaseProva.h"
#include "support/MessaggiScriptati.h"

#include <gtest/gtest-spi.h>

using namespace pn;
using namespace pn::test;

namespace {

class Transazioni : public DbProva
{
protected:
    int conta(const QString &tabella)
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM ") + tabella).toInt();
    }
    int32_t duplicato() const { return suServer() ? errori::ChiaveDuplicataOdbc : errori::ChiaveDuplicata; }
};

TEST_P(Transazioni, DoppioneDentroUnaTransazionePoiRiprovaRiuscita)
{
    conn.IniziaTrans(chiave);
    esegui(QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, Causale) VALUES (2026, 1, 'FV')"));
    try {
        conn.Scrivi(chiave,
            QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, Causale) VALUES (2026, 1, 'FA')"),
            /*ritentabile*/ true);
        FAIL() << "il doppione non è stato rifiutato";
    } catch (const ErroreVb &e) {
        EXPECT_EQ(e.numero, duplicato());
        // On the server the number comes from the SQLSTATE read off the statement handle.
        if (suServer()) {
            EXPECT_TRUE(e.descrizione.contains(QStringLiteral("[23505]"))) << e.descrizione.toStdString();
        }
    }
    // The transaction goes on: the retry with the next number is written and committed.
    esegui(QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, Causale) VALUES (2026, 2, 'FA')"));
    conn.ConfermaTrans(chiave);
    EXPECT_EQ(conta(QStringLiteral("MovPnTes")), 2);
}

TEST_P(Transazioni, DoppioneDalRecordsetDentroUnaTransazione)
{
    esegui(QStringLiteral("INSERT INTO Scadenze (Anno, NumProg) VALUES (2026, 1)"));
    GestRecDat rs;
    IniziaTransazione(0, true, &conn, false, chiave);
    esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2026)"));
    const QString k
        = rs.ApriRecDat(conn, chiave, {}, QStringLiteral("SELECT * FROM Scadenze WHERE 1 = 0"), false, 2);
    rs.NuovoRec(k);
    rs.ScriviCampo(k, QStringLiteral("Anno"), 2026);
    int32_t numero = 1;
    int tentativi = 0;
    for (;;) {
        rs.ScriviCampo(k, QStringLiteral("NumProg"), numero);
        try {
            ++tentativi;
            rs.AggiornaRec(k, /*ritentabile*/ true);
            break;
        } catch (const ErroreVb &e) {
            ASSERT_EQ(e.numero, duplicato());
            ++numero;
        }
    }
    ConfermaTransazione(0, true, &conn, false, chiave);
    EXPECT_EQ(tentativi, 2);
    EXPECT_EQ(valore(QStringLiteral("SELECT MAX(NumProg) FROM Scadenze")).toInt(), 2);
    // What the unit wrote before the refused row stays with it.
    EXPECT_EQ(conta(QStringLiteral("TabEseCoge")), 1);
}

// On the server a failed write spoils its transaction unless it ran under a savepoint of its
// own, which only the writes marked as retried pay for; the caller's rollback then ends it and
// the connection goes on.
TEST_P(Transazioni, SoloUnaScritturaRitentabileLasciaVivaLaTransazione)
{
    const struct
    {
        const char *nome;
        bool ritentabile;
        bool savepointSempre;
        bool sopravvive;
    } casi[] = {
        { "NonMarcata", false, false, !suServer() },
        { "Ritentabile", true, false, true },
        { "SavepointSempre", false, true, true },
    };
    esegui(QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg) VALUES (2026, 1)"));
    const auto numeroErrore = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const ErroreVb &e) {
            return e.numero;
        }
        return 0;
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        conn.ImpostaSavepointSempre(c.savepointSempre);
        conn.IniziaTrans(chiave);
        esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2030)"));
        EXPECT_EQ(numeroErrore([&] {
            conn.Scrivi(chiave, QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg) VALUES (2026, 1)"),
                c.ritentabile);
        }),
            duplicato());
        const int32_t dopo
            = numeroErrore([&] { esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2031)")); });
        EXPECT_EQ(dopo == 0, c.sopravvive) << dopo;
        if (c.sopravvive)
            conn.ConfermaTrans(chiave);
        else
            conn.AnnullaTrans(chiave);
        EXPECT_EQ(conn.Profondita(chiave), 0);
        EXPECT_EQ(conta(QStringLiteral("TabEseCoge")), c.sopravvive ? 2 : 0);
        esegui(QStringLiteral("DELETE FROM TabEseCoge"));
    }
    conn.ImpostaSavepointSempre(false);
    EXPECT_EQ(conta(QStringLiteral("MovPnTes")), 1);
}

// Fault pinned: on the server the isolation statement sent after the first begin aborted the
// second transaction of the connection.
TEST_P(Transazioni, DueTransazioniDiSeguitoSullaStessaConnessione)
{
    for (int anno : { 2025, 2026, 2027 }) {
        IniziaTransazione(0, true, &conn, false, chiave);
        esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (%1)").arg(anno));
        EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM TabEseCoge")).toInt(), anno - 2024);
        ConfermaTransazione(0, true, &conn, false, chiave);
    }
    EXPECT_EQ(conta(QStringLiteral("TabEseCoge")), 3);
}

TEST_P(Transazioni, CommitInternoEPoiRollbackEsternoNonLasciaNulla)
{
    IniziaTransazione(0, true, &conn, false, chiave);
    esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2025)"));
    IniziaTransazione(0, true, &conn, false, chiave);
    esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2026)"));
    ConfermaTransazione(0, true, &conn, false, chiave);
    EXPECT_EQ(conn.Profondita(chiave), 1);
    AnnullaTransazione(0, true, &conn, false, chiave);
    EXPECT_EQ(conn.Profondita(chiave), 0);
    EXPECT_EQ(conta(QStringLiteral("TabEseCoge")), 0);
}

TEST_P(Transazioni, RollbackInternoTieneIlRestoDellEsterna)
{
    conn.IniziaTrans(chiave);
    esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2025)"));
    conn.IniziaTrans(chiave);
    esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2026)"));
    conn.AnnullaTrans(chiave);
    esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2027)"));
    conn.ConfermaTrans(chiave);
    EXPECT_EQ(conta(QStringLiteral("TabEseCoge")), 2);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM TabEseCoge WHERE Anno = 2026")).toInt(), 0);
}

// The server may leave the savepoints of committed inner units standing: a rollback still undoes
// exactly its own unit, after any number of committed units at any depth.
TEST_P(Transazioni, RollbackInternoDopoMolteUnitaConfermate)
{
    const auto inserisci
        = [&](int anno) { esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (%1)").arg(anno)); };
    conn.IniziaTrans(chiave);
    for (int anno = 2000; anno < 2040; ++anno) {
        conn.IniziaTrans(chiave);
        inserisci(anno);
        conn.ConfermaTrans(chiave);
    }
    // A unit rolled back takes its committed inner unit with it.
    conn.IniziaTrans(chiave);
    inserisci(3000);
    conn.IniziaTrans(chiave);
    inserisci(3001);
    conn.ConfermaTrans(chiave);
    conn.AnnullaTrans(chiave);
    // An inner unit rolled back after a committed one beside it takes only itself.
    conn.IniziaTrans(chiave);
    conn.IniziaTrans(chiave);
    inserisci(3002);
    conn.ConfermaTrans(chiave);
    conn.IniziaTrans(chiave);
    inserisci(3003);
    conn.AnnullaTrans(chiave);
    conn.ConfermaTrans(chiave);
    EXPECT_EQ(conn.Profondita(chiave), 1);
    conn.ConfermaTrans(chiave);
    EXPECT_EQ(conta(QStringLiteral("TabEseCoge")), 41);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM TabEseCoge WHERE Anno >= 3000")).toInt(), 1);
    EXPECT_EQ(valore(QStringLiteral("SELECT MAX(Anno) FROM TabEseCoge")).toInt(), 3002);
}

// Units opened one inside the other with no statement between them share one savepoint on the
// server, and a unit that ran nothing sets none: each rollback still undoes exactly its own unit,
// and a failed read inside a unit is undone with it.
TEST_P(Transazioni, UnitaAnnidateDiSeguitoTornanoIndietroEsatte)
{
    const auto inserisci
        = [&](int anno) { esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (%1)").arg(anno)); };
    conn.IniziaTrans(chiave);
    inserisci(2001);
    conn.IniziaTrans(chiave);
    conn.IniziaTrans(chiave);
    conn.IniziaTrans(chiave);
    inserisci(2002);
    conn.AnnullaTrans(chiave);
    inserisci(2003);
    conn.ConfermaTrans(chiave);
    conn.IniziaTrans(chiave);
    conn.AnnullaTrans(chiave);
    inserisci(2004);
    EXPECT_EQ(conta(QStringLiteral("TabEseCoge")), 3);
    conn.AnnullaTrans(chiave);
    EXPECT_EQ(conta(QStringLiteral("TabEseCoge")), 1);
    inserisci(2005);
    conn.IniziaTrans(chiave);
    conn.IniziaTrans(chiave);
    EXPECT_THROW(conn.Leggi(chiave, QStringLiteral("SELECT Anno FROM TabellaCheNonCe")), ErroreVb);
    conn.AnnullaTrans(chiave);
    inserisci(2006);
    conn.ConfermaTrans(chiave);
    conn.IniziaTrans(chiave);
    conn.IniziaTrans(chiave);
    inserisci(2007);
    conn.ConfermaTrans(chiave);
    conn.AnnullaTrans(chiave);
    inserisci(2008);
    conn.ConfermaTrans(chiave);
    EXPECT_EQ(conn.Profondita(chiave), 0);
    QStringList anni;
    for (Lettura l = conn.Leggi(chiave, QStringLiteral("SELECT Anno FROM TabEseCoge ORDER BY Anno"));
         l.next();)
        anni << l.value(0).toString();
    EXPECT_EQ(anni.join(u' '), QStringLiteral("2001 2005 2006 2008"));
}

TEST_P(Transazioni, ConfermaSenzaTransazioneEAnnullaInnocuo)
{
    conn.AnnullaTrans(chiave);
    try {
        conn.ConfermaTrans(chiave);
        FAIL();
    } catch (const ErroreVb &e) {
        EXPECT_EQ(e.numero, errori::SenzaTransazione);
    }
}

TEST_P(Transazioni, UnitaDiLavoroSenzaConfermaTornaIndietro)
{
    {
        Transazione t(conn, chiave);
        esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2025)"));
    }
    {
        Transazione t(conn, chiave);
        esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2026)"));
        t.conferma();
    }
    EXPECT_EQ(valore(QStringLiteral("SELECT MAX(Anno) FROM TabEseCoge")).toInt(), 2026);
    EXPECT_EQ(conta(QStringLiteral("TabEseCoge")), 1);
}

// A unit joined to the open one takes no savepoint: confirmed, its rows go with the outer
// commit; left unconfirmed, it cannot undo them alone, so the outer commit is refused and
// nothing stays, unless a savepoint taken before it was rolled back. Alone it is a unit of its own.
TEST_P(Transazioni, UnitaUnitaAllEsterna)
{
    const auto inserisci
        = [&](int anno) { esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (%1)").arg(anno)); };
    {
        Transazione esterna(conn, chiave);
        inserisci(2025);
        {
            Transazione unita(conn, chiave, Annidata::Unita);
            EXPECT_EQ(conn.Profondita(chiave), 1);
            inserisci(2026);
            unita.conferma();
        }
        esterna.conferma();
    }
    EXPECT_EQ(conta(QStringLiteral("TabEseCoge")), 2);

    {
        Transazione esterna(conn, chiave);
        inserisci(2027);
        {
            Transazione unita(conn, chiave, Annidata::Unita);
            inserisci(2028);
        }
        try {
            esterna.conferma();
            FAIL() << "l'unità incompiuta è stata confermata";
        } catch (const ErroreVb &e) {
            EXPECT_EQ(e.numero, errori::SenzaTransazione);
        }
    }
    EXPECT_EQ(conn.Profondita(chiave), 0);
    EXPECT_EQ(conta(QStringLiteral("TabEseCoge")), 2);

    {
        Transazione esterna(conn, chiave);
        inserisci(2029);
        {
            Transazione interna(conn, chiave);
            {
                Transazione unita(conn, chiave, Annidata::Unita);
                inserisci(2030);
            }
        }
        esterna.conferma();
    }
    EXPECT_EQ(conta(QStringLiteral("TabEseCoge")), 3);
    EXPECT_EQ(valore(QStringLiteral("SELECT MAX(Anno) FROM TabEseCoge")).toInt(), 2029);

    {
        Transazione unita(conn, chiave, Annidata::Unita);
        EXPECT_EQ(conn.Profondita(chiave), 1);
        inserisci(2031);
    }
    EXPECT_EQ(conta(QStringLiteral("TabEseCoge")), 3);
}

// The cash-basis passes note a position, roll back, and go on scanning from there.
TEST_P(Transazioni, ContaEPosizioneSopravvivonoAUnRollback)
{
    for (int i = 1; i <= 5; ++i)
        esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (%1)").arg(2020 + i));
    GestRecDat rs;
    const QString k
        = rs.ApriRecDat(conn, chiave, {}, QStringLiteral("SELECT * FROM TabEseCoge ORDER BY Anno"), false, 2);
    rs.VaiPosizione(k, 2);
    conn.IniziaTrans(chiave);
    rs.ModificaRec(k);
    rs.ScriviCampo(k, QStringLiteral("TipoContabilita"), QStringLiteral("S"));
    rs.AggiornaRec(k);
    const int32_t posizione = rs.PosizioneRec(k);
    conn.AnnullaTrans(chiave);
    EXPECT_EQ(rs.ContaRec(k), 5);
    rs.VaiPosizione(k, posizione);
    EXPECT_EQ(rs.PosizioneRec(k), 2);
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("Anno")).toInt(), 2023);
    int resto = 0;
    while (!rs.FineRecDat(k)) {
        ++resto;
        rs.ProssimoRec(k);
    }
    EXPECT_EQ(resto, 3);
    EXPECT_EQ(
        valore(QStringLiteral("SELECT COUNT(*) FROM TabEseCoge WHERE TipoContabilita IS NULL")).toInt(), 5);
}

TEST_P(Transazioni, RigheToccateDallUltimaIstruzione)
{
    for (int i = 1; i <= 3; ++i)
        esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (%1)").arg(2020 + i));
    esegui(QStringLiteral("UPDATE TabEseCoge SET TipoContabilita = 'G' WHERE Anno >= 2022"));
    EXPECT_EQ(conn.DatabaseDao(chiave).RecordsAffected(), 2);
    esegui(QStringLiteral("DELETE FROM TabEseCoge WHERE Anno = 1900"));
    EXPECT_EQ(conn.DatabaseDao(chiave).RecordsAffected(), 0);
}

// A second row for a unique key adds no row and raises nothing, even inside a transaction.
TEST_P(Transazioni, InserimentoSenzaDoppioni)
{
    const Dialetto &d = conn.dialetto(chiave);
    const QString ins
        = QStringLiteral("INSERT INTO MovPnCassaDet (Identif, Iva, Imponibile) VALUES (1, '22', 100)");
    conn.IniziaTrans(chiave);
    esegui(d.InserisciSenzaDoppioni(ins));
    EXPECT_EQ(conn.DatabaseDao(chiave).RecordsAffected(), 1);
    esegui(d.InserisciSenzaDoppioni(ins));
    EXPECT_EQ(conn.DatabaseDao(chiave).RecordsAffected(), 0);
    conn.ConfermaTrans(chiave);
    EXPECT_EQ(conta(QStringLiteral("MovPnCassaDet")), 1);
}

TEST_P(Transazioni, EspressioniDelDialetto)
{
    esegui(QStringLiteral(
        "INSERT INTO MovPnDett (Anno, NumReg, RigReg, DataDoc, Importo, ImpostaIndetr, PreDoc, NumDoc) "
        "VALUES (2026, 1, 1, '2026-07-15', 100, NULL, 'A', '12')"));
    const Dialetto &d = conn.dialetto(chiave);
    EXPECT_EQ(
        valore(QStringLiteral("SELECT %1 FROM MovPnDett").arg(d.Anno(QStringLiteral("DataDoc")))).toInt(),
        2026);
    EXPECT_EQ(
        valore(QStringLiteral("SELECT %1 FROM MovPnDett").arg(d.Mese(QStringLiteral("DataDoc")))).toInt(), 7);
    EXPECT_EQ(
        valore(QStringLiteral("SELECT %1 FROM MovPnDett").arg(d.Giorno(QStringLiteral("DataDoc")))).toInt(),
        15);
    EXPECT_EQ(valore(QStringLiteral("SELECT %1 FROM MovPnDett")
                         .arg(d.Concatena(
                             { QStringLiteral("PreDoc"), QStringLiteral("'/'"), QStringLiteral("NumDoc") })))
                  .toString(),
        QStringLiteral("A/12"));
    EXPECT_DOUBLE_EQ(valore(QStringLiteral("SELECT %1 FROM MovPnDett")
                                .arg(EsprNull(QStringLiteral("ImpostaIndetr"), QStringLiteral("Importo"),
                                    QStringLiteral("Importo - ImpostaIndetr"))))
                         .toDouble(),
        100.0);
    EXPECT_EQ(valore(d.Primo(QStringLiteral("SELECT %1 FROM MovPnDett")
                                 .arg(d.Se(QStringLiteral("Importo > 50"), QStringLiteral("'alto'"),
                                     QStringLiteral("'basso'")))))
                  .toString(),
        QStringLiteral("alto"));
}

// --- no notice while a unit of work is open -------------------------------------------------------

TEST_P(Transazioni, AvvisoDentroUnUnitaDiLavoroEUnErrore)
{
    MessaggiScriptati messaggi;
    Transazione t(conn, chiave);
    EXPECT_NONFATAL_FAILURE(
        MostraMessaggio(messaggi, QStringLiteral("Scadenze non scritte")), "Scadenze non scritte");
    EXPECT_NONFATAL_FAILURE(AvvisoSistema(messaggi, QStringLiteral("Il movimento è in uso")), "in uso");
    EXPECT_NONFATAL_FAILURE(
        MostraErrore(messaggi, ErroreVb(3000, QStringLiteral("Errore di prova"))), "Errore di prova");
}

TEST_P(Transazioni, DomandaDentroUnUnitaDiLavoroEAvvisoFuori)
{
    MessaggiScriptati messaggi;
    {
        Transazione t(conn, chiave);
        // The question the operator must answer before the unit can go on.
        messaggi.Rispondi(1);
        EXPECT_EQ(MostraMessaggio(messaggi, QStringLiteral("Tabella numeratore in uso: riprovo?"),
                      QStringLiteral("&Si"), QStringLiteral("&No")),
            1);
    }
    MostraMessaggio(messaggi, QStringLiteral("Salvataggio non riuscito"));
    EXPECT_EQ(messaggi.Testi(),
        (QStringList { QStringLiteral("Tabella numeratore in uso: riprovo?"),
            QStringLiteral("Salvataggio non riuscito") }));
}

TEST_P(Transazioni, AvvisiTenutiFinoAllaFineDellUnitaEAltriScrivonoIntanto)
{
    // The notices of a failed unit come after its rollback, and while the first one waits for
    // the operator another user writes what the unit had written.
    MessaggiScriptati messaggi;
    bool scritto = false;
    messaggi.Rispondi(1, [&] {
        DbConn altro;
        const QString k = altro.ApriDb(nomeDb());
        EXPECT_FALSE(DbConn::TransazioneAperta());
        try {
            EseguiInTransazione(altro, k,
                QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, Causale) VALUES (2026, 1, 'FA')"));
            scritto = true;
        } catch (const ErroreVb &e) {
            ADD_FAILURE() << e.descrizione.toStdString();
        }
    });
    {
        AvvisiDopoUnita avvisi(messaggi);
        Transazione t(conn, chiave);
        conn.Scrivi(
            chiave, QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, Causale) VALUES (2026, 1, 'FV')"));
        MostraMessaggio(avvisi, QStringLiteral("Primo"));
        AvvisoSistema(avvisi, QStringLiteral("Secondo"), StileAvviso::Critico);
        EXPECT_TRUE(messaggi.Messaggi().empty());
    }
    EXPECT_TRUE(scritto);
    ASSERT_EQ(messaggi.Testi(), (QStringList { QStringLiteral("Primo"), QStringLiteral("Secondo") }));
    EXPECT_TRUE(messaggi.Messaggi()[1].sistema);
    EXPECT_EQ(valore(QStringLiteral("SELECT Causale FROM MovPnTes")).toString(), QStringLiteral("FA"));
}

TEST_P(Transazioni, AvvisiDiUnUnitaInternaVannoAllaEsterna)
{
    MessaggiScriptati messaggi;
    {
        AvvisiDopoUnita esterni(messaggi);
        Transazione t(conn, chiave);
        {
            AvvisiDopoUnita interni(static_cast<SinkMessaggi &>(esterni));
            Transazione u(conn, chiave);
            MostraMessaggio(interni, QStringLiteral("Interno"));
        }
        EXPECT_TRUE(messaggi.Messaggi().empty());
    }
    EXPECT_EQ(messaggi.Testi(), QStringList { QStringLiteral("Interno") });
}

// --- a database in use ----------------------------------------------------------------------------

TEST_P(Transazioni, UnitaRipetutaMentreIlDatabaseEInUso)
{
    int volte = 0;
    RipetiSeInUso([&] {
        Transazione t(conn, chiave);
        if (++volte < 3)
            throw ErroreVb(errori::TabellaInUso, QStringLiteral("Dati in uso da un altro utente"));
        conn.Scrivi(
            chiave, QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, Causale) VALUES (2026, 1, 'FA')"));
        t.conferma();
    });
    EXPECT_EQ(volte, 3);
    EXPECT_EQ(conta(QStringLiteral("MovPnTes")), 1);
    // Any other failure is not waited for.
    volte = 0;
    EXPECT_THROW(RipetiSeInUso([&] {
        ++volte;
        throw ErroreVb(errori::ErroreDatabase, QStringLiteral("guasto"));
    }),
        ErroreVb);
    EXPECT_EQ(volte, 1);
}

TEST_P(Transazioni, FileTenutoDaUnAltroDiceInItaliano)
{
    if (suServer())
        GTEST_SKIP() << "il file tenuto per scrivere è di SQLite";
    // Another user holds the file for writing longer than a statement waits for it.
    DbConn altro;
    const QString k = altro.ApriDb(nomeDb());
    altro.IniziaTrans(k);
    // Not the three seconds a statement waits in the program.
    conn.Interroga(chiave, QStringLiteral("PRAGMA busy_timeout = 20"));
    try {
        conn.IniziaTrans(chiave);
        ADD_FAILURE() << "il file tenuto da un altro non è stato rifiutato";
        conn.AnnullaTrans(chiave);
    } catch (const ErroreVb &e) {
        EXPECT_EQ(e.numero, errori::TabellaInUso);
        EXPECT_EQ(
            e.descrizione, QStringLiteral("Dati in uso da un altro utente: riprovare tra qualche istante."));
        // The routine, not the statement, after the text.
        EXPECT_EQ(e.fonte, QStringLiteral("IniziaTransazione"));
    }
    altro.AnnullaTrans(k);
}

// Fault pinned: a unit of work other than the header's save failed with 3260 as soon as another
// user's unit held the file longer than a statement waits.
TEST_P(Transazioni, UnitaAspettaIlFileTenutoDaUnAltro)
{
    if (suServer())
        GTEST_SKIP() << "il file tenuto per scrivere è di SQLite";
    // Held for about ten times the wait of a statement here.
    conn.Interroga(chiave, QStringLiteral("PRAGMA busy_timeout = 50"));
    AltroUtente altro(nomeDb(),
        QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, Causale) VALUES (2026, 1, 'FA')"),
        std::chrono::milliseconds(500));
    {
        Transazione t(conn, chiave);
        conn.Scrivi(
            chiave, QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, Causale) VALUES (2026, 2, 'FA')"));
        t.conferma();
    }
    // The routine of the transactions waits the same way.
    AltroUtente ancora(nomeDb(),
        QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, Causale) VALUES (2026, 3, 'FA')"),
        std::chrono::milliseconds(500));
    IniziaTransazione(0, true, &conn, false, chiave);
    conn.Scrivi(
        chiave, QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, Causale) VALUES (2026, 4, 'FA')"));
    ConfermaTransazione(0, true, &conn, false, chiave);
    EXPECT_EQ(conta(QStringLiteral("MovPnTes")), 4);
}

INSTANTIATE_TEST_SUITE_P(Motori, Transazioni, PN_MOTORI_DB);

TEST(EsprNull, ConESenzaTerzaEspressione)
{
    EXPECT_EQ(EsprNull(QStringLiteral("T.A"), QStringLiteral("0")),
        QStringLiteral("CASE WHEN T.A IS NULL THEN 0 ELSE T.A END"));
    EXPECT_EQ(EsprNull(QStringLiteral("T.A"), QStringLiteral("T.B"), QStringLiteral("T.B - T.A")),
        QStringLiteral("CASE WHEN T.A IS NULL THEN T.B ELSE T.B - T.A END"));
}

} // namespace
