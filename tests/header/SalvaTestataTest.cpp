// The save of a header on the real window over the demo company, on both engines: its number,
// its protocol, the retry on a number another user took, and the one unit of work that holds the
// header row, its lines, its due dates and the protocol numerator together.

#include "header/BancoTestata.h"

#include "contesto/Messaggi.h"
#include "header/SalvaTestata.h"
#include "kit/ui/PaginaComandi.h"
#include "platform/db/Transazioni.h"
#include "store/ControlliTestata.h"
#include "store/CopieLavoro.h"

#include <QApplication>
#include <QLabel>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// The header window, recording the windows its save opens instead of opening them.
class TestataDaSalvare : public frmPNTest
{
public:
    QStringList aperte;
    void GestDettaglioFat(int16_t, bool, int32_t) override { aperte << QStringLiteral("RigheFattura"); }
    void GestDettaglioDiv(int16_t, bool, int32_t) override { aperte << QStringLiteral("RigheDiverse"); }
    void GestScadenziario() override { aperte << QStringLiteral("Scadenziario"); }
};

class BaseSalvataggio
{
protected:
    // False when the engine's half cannot run here.
    bool Prepara(MotoreProva motore, const QString &archivio = QStringLiteral("N"))
    {
        if (motore == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            return false;
        banco = std::make_unique<BancoTestata>(motore);
        banco->amb.host.ImpostaParametro(QStringLiteral("Coge.Azzera"), QStringLiteral("S"));
        banco->amb.host.ImpostaParametro(QStringLiteral("Ditta.NumAutom"), QStringLiteral("S"));
        f = &banco->Finestra<TestataDaSalvare>(archivio);
        f->Carica();
        EXPECT_EQ(f->oiLoadOk, 1);
        f->show();
        QApplication::processEvents();
        return true;
    }

    QString anno() const { return QString::number(banco->anno); }

    QVariant valore(const QString &sql)
    {
        QSqlQuery q = banco->conn.Interroga(banco->chiave, sql);
        return q.next() ? q.value(0) : QVariant();
    }
    void esegui(const QString &sql) { EseguiInTransazione(banco->conn, banco->chiave, sql); }

    // Every row of the tables a save may touch, as text: what "nothing changed" compares.
    QString istantanea()
    {
        QStringList righe;
        for (const char *sql : { "SELECT * FROM MovPnTes ORDER BY Anno, NumReg",
                 "SELECT * FROM MovPnDett ORDER BY Anno, NumReg, RigReg",
                 "SELECT * FROM Scadenze ORDER BY Anno, NumProg",
                 "SELECT * FROM LibriIva ORDER BY Anno, TipoReg, Pref", "SELECT * FROM LockGest" }) {
            QSqlQuery q = banco->conn.Interroga(banco->chiave, QString::fromLatin1(sql));
            while (q.next()) {
                QStringList campi;
                for (int i = 0; i < q.record().count(); ++i)
                    campi << q.value(i).toString();
                righe << campi.join(u'|');
            }
        }
        return righe.join(u'\n');
    }

    // A new entry of the causal, as the operator fills it; a purchase invoice gets its supplier
    // and the protocol number shown while the header was filled.
    void Nuova(const QString &causale)
    {
        f->txt(20)->setText(anno());
        f->txt(10)->setText(QStringLiteral("0"));
        f->ButtonComando(QStringLiteral("Ricerca"));
        ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Inserimento)
            << banco->messaggi.Testi().join(u'|').toStdString();
        f->txt(40)->setText(causale);
        f->MostraCausale(true);
        f->txt(140)->setText(QStringLiteral("Nuova registrazione"));
        f->txt(200)->setText(QStringLiteral("Euro"));
        f->txt(210)->setText(QStringLiteral("1"));
        if (f->causale.msTipoDett == QLatin1String("F")) {
            f->txt(110)->setText(QStringLiteral("A"));
            f->txt(120)->setText(QStringLiteral("100"));
            f->txt(130)->setText(QStringLiteral("10/03/%1").arg(anno()));
            f->txt(150)->setText(QStringLiteral("02-01-201"));
            f->lab(152)->setText(QStringLiteral("03456780638"));
            f->txt(80)->setText(QStringLiteral("1"));
            f->txt(180)->setText(QStringLiteral("BB30"));
        }
    }

    bool Salva()
    {
        f->ButtonComando(QStringLiteral("Salva"));
        return f->ogComPag->Modo() == ModoPagina::Visualizza;
    }

    int ultimoProtocolloAcquisti()
    {
        return valore(
            QStringLiteral("SELECT NumDoc FROM LibriIva WHERE Anno = %1 AND TipoReg = 'A' AND Pref = '.'")
                .arg(anno()))
            .toInt();
    }

    std::unique_ptr<BancoTestata> banco;
    TestataDaSalvare *f = nullptr;
};

class SalvataggioTestata : public ::testing::TestWithParam<MotoreProva>, public BaseSalvataggio
{
protected:
    void SetUp() override
    {
        if (!Prepara(GetParam()))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
    }
};

TEST_P(SalvataggioTestata, UnaNuovaFatturaPrendeIlNumeroSuccessivoEIlProtocolloDelRegistro)
{
    // The purchase register without a prefix of its own, as the causal names it.
    esegui(QStringLiteral("UPDATE LibriIva SET NumDoc = 41 WHERE Anno = %1 AND TipoReg = 'A' AND Pref = '.'")
               .arg(anno()));
    Nuova(QStringLiteral("FA"));
    ASSERT_TRUE(Salva()) << banco->messaggi.Testi().join(u'|').toStdString();
    EXPECT_EQ(banco->Testo(10), QStringLiteral("4"));
    EXPECT_EQ(
        valore(QStringLiteral("SELECT NumProt FROM MovPnTes WHERE Anno = %1 AND NumReg = 4").arg(anno()))
            .toInt(),
        42);
    EXPECT_EQ(ultimoProtocolloAcquisti(), 42);
    EXPECT_EQ(f->aperte, QStringList { QStringLiteral("RigheFattura") });
    EXPECT_TRUE(banco->messaggi.Testi().isEmpty()) << banco->messaggi.Testi().join(u'|').toStdString();
}

// Regression: once after a reconnect a save sent the server a header whose number was NULL. A
// header without its number is refused at the save, with a message, and nothing is written.
TEST_P(SalvataggioTestata, UnaTestataSenzaNumeroNonSiScrive)
{
    Nuova(QStringLiteral("GIR"));
    const QString prima = istantanea();
    f->txt(10)->setText(QString());
    EXPECT_FALSE(Salva());
    EXPECT_FALSE(banco->messaggi.Testi().isEmpty());
    EXPECT_EQ(
        valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE NumReg IS NULL OR NumReg <= 0")).toInt(),
        0);
    EXPECT_EQ(istantanea(), prima);
    EXPECT_TRUE(f->aperte.isEmpty());
}

TEST_P(SalvataggioTestata, InUnaDittaCheNonAzzeraLaNumerazioneContinuaSuTuttiGliAnni)
{
    banco->amb.host.ImpostaParametro(QStringLiteral("Coge.Azzera"), QStringLiteral("N"));
    f->impostazioni.msAzzera = QStringLiteral("N");
    esegui(QStringLiteral(
        "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, Moneta, Cambio) VALUES (%1, 57, "
        "'%1-06-01', 'GIR', 'Euro', 1)")
               .arg(banco->anno - 1));
    Nuova(QStringLiteral("GIR"));
    ASSERT_TRUE(Salva()) << banco->messaggi.Testi().join(u'|').toStdString();
    EXPECT_EQ(banco->Testo(10), QStringLiteral("58"));
    EXPECT_EQ(f->aperte, QStringList { QStringLiteral("RigheDiverse") });
}

// Another user writes the number this entry was given and commits while the save waits: the
// save takes the next number without a word.
TEST_P(SalvataggioTestata, UnNumeroPresoDaUnAltroUtenteSiRinumeraInSilenzio)
{
    f->impostazioni.mbNumRegImm = true;
    Nuova(QStringLiteral("FA"));
    f->txt(10)->setText(QString::number(f->oSalva.RicUltNum()));
    ASSERT_EQ(banco->Testo(10), QStringLiteral("4"));
    {
        AltroUtente altro(banco->db.nome(),
            QStringLiteral(
                "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, Moneta, Cambio) VALUES (%1, 4, "
                "'%1-03-01', 'GIR', 'Euro', 1)")
                .arg(anno()),
            std::chrono::milliseconds(300));
        ASSERT_TRUE(Salva()) << banco->messaggi.Testi().join(u'|').toStdString();
    }
    EXPECT_EQ(banco->Testo(10), QStringLiteral("5"));
    EXPECT_EQ(
        valore(QStringLiteral("SELECT Causale FROM MovPnTes WHERE Anno = %1 AND NumReg = 5").arg(anno()))
            .toString(),
        QStringLiteral("FA"));
    EXPECT_EQ(ultimoProtocolloAcquisti(), 1);
    EXPECT_TRUE(banco->messaggi.Testi().isEmpty()) << banco->messaggi.Testi().join(u'|').toStdString();
}

TEST_P(SalvataggioTestata, DopoDieciNumeriPresiNonScriveNienteENonConsumaIlProtocollo)
{
    // Every attempt finds its key taken: a unique description already written stands for other
    // users who always take the number first.
    esegui(QStringLiteral("CREATE UNIQUE INDEX DescrUnica ON MovPnTes (DescrLib)"));
    esegui(QStringLiteral(
        "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, Moneta, Cambio, DescrLib) VALUES (%1, 90, "
        "'%1-03-01', 'GIR', 'Euro', 1, 'Nuova registrazione')")
               .arg(anno()));
    f->impostazioni.mbNumRegImm = true;
    Nuova(QStringLiteral("FA"));
    f->txt(10)->setText(QString::number(f->oSalva.RicUltNum()));
    const QString prima = istantanea();
    EXPECT_FALSE(Salva());
    EXPECT_EQ(banco->messaggi.Testi(), QStringList { QStringLiteral("Impossibile inserire i dati") });
    EXPECT_EQ(f->oSalva.miTentativi, 10);
    EXPECT_EQ(istantanea(), prima);
    EXPECT_EQ(f->ogComPag->Modo(), ModoPagina::Inserimento);
    EXPECT_TRUE(f->aperte.isEmpty());
}

TEST_P(SalvataggioTestata, LaRicercaDelNumeroZeroIniziaUnaNuovaNellAnnoCorrenteSeNonCeNeEUno)
{
    // The search proposes the current year; the new page then takes the fiscal year of its date,
    // so that it is never numbered in a year its date does not belong to.
    f->impostazioni.miAnnoCorr = static_cast<int16_t>(banco->anno - 1);
    f->txt(20)->clear();
    f->txt(10)->setText(QStringLiteral("0"));
    f->ButtonComando(QStringLiteral("Ricerca"));
    EXPECT_EQ(f->ogComPag->Modo(), ModoPagina::Inserimento);
    EXPECT_EQ(banco->Testo(30), QStringLiteral("15/03/%1").arg(banco->anno));
    EXPECT_EQ(banco->Testo(20), QString::number(banco->anno));

    // A year the company no longer posts in gives way to the fiscal year of the date.
    f->AnnullaIns();
    f->txt(20)->setText(QStringLiteral("2020"));
    f->txt(10)->setText(QStringLiteral("0"));
    f->ButtonComando(QStringLiteral("Ricerca"));
    EXPECT_EQ(f->ogComPag->Modo(), ModoPagina::Inserimento);
    EXPECT_EQ(banco->Testo(20), banco->Testo(30).right(4));
}

// --- the lock of a new entry ---------------------------------------------------------------------

TEST_P(SalvataggioTestata, UnaNuovaRegistrazioneSiSalvaColSuoBloccoCheIlPassaggioAlleRighePorta)
{
    Nuova(QStringLiteral("GIR"));
    ASSERT_TRUE(Salva()) << banco->messaggi.Testi().join(u'|').toStdString();
    const QString blocco
        = QStringLiteral("SELECT Stato FROM LockGest WHERE Tipo = 'C' AND Anno = %1 AND NumReg = 4")
              .arg(anno());
    EXPECT_EQ(valore(blocco).toString(), QStringLiteral("0"));
    ASSERT_FALSE(f->msRecLock.isEmpty());
    // The hand-over to the lines, as the window makes it, carries the lock on through its handle.
    const QString handle = f->msRecLock;
    EXPECT_TRUE(CaricaMovInApp(banco->anno, 4, f->osFilePNDet, f->osFilePNDetApp, f->miAggTest, f->msRecLock,
        QStringLiteral("0"), QStringLiteral("1"), false, QStringLiteral("Scadenze"),
        QStringLiteral("ScadPnApp"), QStringLiteral("Euro"), f->osTipoGestMovPN, true));
    EXPECT_EQ(f->msRecLock, handle);
    EXPECT_EQ(valore(blocco).toString(), QStringLiteral("1"));
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM LockGest")).toInt(), 1);
    EXPECT_TRUE(banco->messaggi.Testi().isEmpty()) << banco->messaggi.Testi().join(u'|').toStdString();
    SbloccaMov(f->msRecLock);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM LockGest")).toInt(), 0);
}

// A lock left on the number the save draws (by the recovery of another program, say): nothing is
// written, the reason is told once the unit of work is undone, and the next save numbers afresh.
TEST_P(SalvataggioTestata, UnBloccoRimastoSulNumeroNonLasciaNullaEloDiceDopo)
{
    esegui(
        QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES ('C', %1, "
                       "4, 'luigi', '6', 'C')")
            .arg(anno()));
    Nuova(QStringLiteral("GIR"));
    const QString prima = istantanea();
    bool scritto = false;
    banco->messaggi.Rispondi(1, [&] {
        // Another user writes while the message waits: the save holds nothing any more.
        DbConn altro;
        const QString k = altro.ApriDb(banco->db.nome());
        EseguiInTransazione(
            altro, k, QStringLiteral("UPDATE LibriIva SET NumDoc = NumDoc WHERE Anno = %1").arg(anno()));
        scritto = true;
    });
    EXPECT_FALSE(Salva());
    EXPECT_TRUE(scritto);
    ASSERT_EQ(banco->messaggi.Testi().size(), 1);
    EXPECT_TRUE(banco->messaggi.Testi().front().startsWith(
        QStringLiteral("La Registrazione (anno: %1 - Num.: 4) è in uso da:\r\nluigi").arg(anno())))
        << banco->messaggi.Testi().front().toStdString();
    EXPECT_EQ(istantanea(), prima);
    EXPECT_EQ(banco->Testo(10), QStringLiteral("0"));
    EXPECT_EQ(f->ogComPag->Modo(), ModoPagina::Inserimento);
    EXPECT_TRUE(f->msRecLock.isEmpty());
}

// Another program instance holds the company file for writing longer than a statement waits: the
// save waits for it and goes through, with the number it finds once it has the file.
TEST_P(SalvataggioTestata, UnFileOccupatoSiAspettaENonSiPerdeIlSalvataggio)
{
    if (GetParam() != MotoreProva::Sqlite)
        GTEST_SKIP() << "il file tenuto per scrivere è di SQLite";
    banco->conn.Interroga(banco->chiave, QStringLiteral("PRAGMA busy_timeout = 20"));
    Nuova(QStringLiteral("GIR"));
    {
        AltroUtente altro(banco->db.nome(),
            QStringLiteral(
                "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, Moneta, Cambio) VALUES (%1, 4, "
                "'%1-03-01', 'GIR', 'Euro', 1)")
                .arg(anno()),
            std::chrono::milliseconds(300));
        ASSERT_TRUE(Salva()) << banco->messaggi.Testi().join(u'|').toStdString();
    }
    EXPECT_EQ(banco->Testo(10), QStringLiteral("5"));
    EXPECT_TRUE(banco->messaggi.Testi().isEmpty()) << banco->messaggi.Testi().join(u'|').toStdString();
}

class RicercaAppoggio : public ::testing::Test, public BaseSalvataggio
{
protected:
    void SetUp() override { Prepara(MotoreProva::Sqlite, QStringLiteral("A")); }
};

// The staging archive takes no new entries: the search of number 0 gets the year and finds nothing.
TEST_F(RicercaAppoggio, IlNumeroZeroNonIniziaUnaNuova)
{
    f->txt(20)->clear();
    f->txt(10)->setText(QStringLiteral("0"));
    f->ButtonComando(QStringLiteral("Ricerca"));
    EXPECT_EQ(f->ogComPag->Modo(), ModoPagina::Ricerca);
    EXPECT_EQ(banco->Testo(20), anno());
    ASSERT_FALSE(banco->messaggi.Testi().isEmpty());
    EXPECT_TRUE(banco->messaggi.Testi().last().endsWith(
        QStringLiteral("Non è permesso inserire nuove registrazioni")))
        << banco->messaggi.Testi().last().toStdString();
}

TEST_P(SalvataggioTestata, UnaNotaDiVariazioneVuoleLaFatturaDiRiferimentoSalvoAl31Dicembre)
{
    Nuova(QStringLiteral("NCA"));
    ASSERT_EQ(f->causale.msNotaVar, QStringLiteral("S"));
    const QString righe = QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE Causale = 'NCA'");
    f->txt(1430)->clear();
    f->txt(1440)->clear();
    f->txt(1450)->setText(QStringLiteral("30/12/%1").arg(banco->anno - 1));
    EXPECT_FALSE(Salva());
    EXPECT_EQ(banco->messaggi.Testi(),
        QStringList { QStringLiteral("Fattura di riferimento obbligatoria nelle note di variazione") });

    // The last day of a year waives the reference; the invoice is then looked for, and not found.
    const QString nonTrovato
        = QStringLiteral("Il documento di origine non è stato trovato in prima nota. Si confermano i dati?");
    f->txt(1450)->setText(QStringLiteral("31/12/%1").arg(banco->anno - 1));
    banco->messaggi.Rispondi(2);
    EXPECT_FALSE(Salva());
    EXPECT_EQ(banco->messaggi.Testi().last(), nonTrovato);
    EXPECT_EQ(valore(righe).toInt(), 0);

    banco->messaggi.Rispondi(1);
    EXPECT_TRUE(Salva()) << banco->messaggi.Testi().join(u'|').toStdString();
    EXPECT_EQ(banco->messaggi.Testi().last(), nonTrovato);
    EXPECT_EQ(valore(righe).toInt(), 1);
}

// The question asked while another message waited answered 0, and the note was saved.
TEST_P(SalvataggioTestata, UnaNotaSenzaOrigineNonSiSalvaSeIlMessaggioEOccupato)
{
    Nuova(QStringLiteral("NCA"));
    f->txt(1450)->setText(QStringLiteral("31/12/%1").arg(banco->anno - 1));
    banco->messaggi.Rispondi(1, [this] { f->ogComPag->EseguiTasto(QStringLiteral("Salva")); });
    MostraMessaggio(banco->messaggi, QStringLiteral("Elaborazione in corso"));
    EXPECT_EQ(f->ogComPag->Modo(), ModoPagina::Inserimento);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE Causale = 'NCA'")).toInt(), 0);
}

// --- a saved invoice whose header changes -------------------------------------------------------

enum class PassoRotto { Nessuno, Protocollo, Documento, CentroDiCosto, BlackList, Scadenze };

struct CasoModifica
{
    const char *nome;
    PassoRotto rotto;
};

class ModificaTestata : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoModifica>>,
                        public BaseSalvataggio
{
protected:
    void SetUp() override
    {
        if (!Prepara(std::get<0>(GetParam())))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
    }

    // A purchase invoice saved through the window, with one line and one due date written as its
    // posting would write them; then its protocol, document, cost centre and black-list flag
    // changed on the screen.
    void PreparaFattura()
    {
        esegui(QStringLiteral("UPDATE Causali SET ObbCondPag = 'S' WHERE Causale = 'FA'"));
        Nuova(QStringLiteral("FA"));
        f->txt(110)->setText(QStringLiteral("A"));
        f->txt(120)->setText(QStringLiteral("100"));
        f->txt(130)->setText(QStringLiteral("10/03/%1").arg(anno()));
        ASSERT_TRUE(Salva()) << banco->messaggi.Testi().join(u'|').toStdString();
        // The lines editor, not opened here, would have closed and given the entry's lock back.
        SbloccaMov(f->msRecLock);
        numReg = banco->Testo(10);
        protocollo = valore(QStringLiteral("SELECT NumProt FROM MovPnTes WHERE Anno = %1 AND NumReg = %2")
                                .arg(anno(), numReg))
                         .toString();
        const QString prefisso
            = valore(QStringLiteral("SELECT PreProt FROM MovPnTes WHERE Anno = %1 AND NumReg = %2")
                         .arg(anno(), numReg))
                  .toString();
        esegui(QStringLiteral(
            "INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
            "MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo, Cambio, PreProt, NumProt, "
            "DataProt, PreDoc, NumDoc, DataDoc, Iva) VALUES (%1, %2, 2, 2, '1', '04', '01', '001', "
            "'D', 100, 100, 1, '%4', %3, '%1-03-15', 'A', '100', '%1-03-10', '22')")
                   .arg(anno(), numReg, protocollo, prefisso));
        esegui(QStringLiteral(
            "INSERT INTO Scadenze (Anno, NumProg, Tipo, AnnoReg, NumReg, Pagamento, PreProt, "
            "NumProt, DataProt, Prefisso, NumDoc, DataDoc, Causale, Rata) VALUES (%1, 1, '2', %1, %2, "
            "'BB30', '%4', %3, '%1-03-15', 'A', '100', '%1-03-10', 'FA', 1)")
                   .arg(anno(), numReg, protocollo, prefisso));
        f->aperte.clear();
        f->txt(80)->setText(QStringLiteral("77"));
        f->txt(120)->setText(QStringLiteral("200"));
        f->txt(220)->setText(QStringLiteral("AMM"));
        f->txt(280)->setText(QStringLiteral("S"));
        f->txt(210)->setText(QStringLiteral("2")); // the exchange rate: the lines are recomputed
        banco->messaggi.Rispondi(1); // the lines follow the cost centre
        banco->messaggi.Rispondi(1); // and the black-list flag
    }

    // The step that fails: it does its real work, then reports a failure.
    void Rompi(PassoRotto passo)
    {
        PassiSalvaTestata &p = f->oSalva.oPassi;
        const Contesto &ctx = gContesto();
        SinkMessaggi &msg = banco->messaggi;
        const auto rotto = [passo](PassoRotto questo, bool fatto) { return fatto && passo != questo; };
        p.VerAggCambioProt = [=, &ctx, &msg](const MovimentoDaAggiornare &m, const ValoriTestata &b,
                                 const ValoriTestata &a, bool agg, bool &modif) {
            return rotto(PassoRotto::Protocollo, VerAggCambioProt(ctx, msg, m, b, a, agg, modif));
        };
        p.VerAggCambioDoc = [=, &ctx, &msg](const MovimentoDaAggiornare &m, const ValoriTestata &b,
                                const ValoriTestata &a, bool agg, bool &modif) {
            return rotto(PassoRotto::Documento, VerAggCambioDoc(ctx, msg, m, b, a, agg, modif));
        };
        p.VerAggCambioCDC = [=, &ctx, &msg](const MovimentoDaAggiornare &m, const ValoriTestata &b,
                                const ValoriTestata &a, bool agg, bool &modif) {
            return rotto(PassoRotto::CentroDiCosto, VerAggCambioCDC(ctx, msg, m, b, a, agg, modif));
        };
        p.VerAggCambioBlackList
            = [=, &ctx, &msg](const MovimentoDaAggiornare &m, const ValoriTestata &a, bool agg, bool &modif) {
                  return rotto(PassoRotto::BlackList, VerAggCambioBlackList(ctx, msg, m, a, agg, modif));
              };
        p.AggScadenze = [=, this, &ctx, &msg]() {
            ScadenzeTestata s;
            s.tipoArc = f->osTipoArcPn;
            s.tipoCausale = f->causale.msTipoCausale;
            s.obbCondPag = f->causale.msObbCondPag;
            s.anno = static_cast<int16_t>(banco->anno);
            s.numReg = numReg.toInt();
            s.attuali = f->oSalva.ValoriMostrati();
            return rotto(PassoRotto::Scadenze, AggScadenzeTestata(ctx, msg, s));
        };
    }

    QString numReg, protocollo;
};

// A failed line or due-date update rolled back the lines but kept the header and its protocol;
// a changed rate left its lock behind and opened the lines at a rate the database did not hold.
TEST_P(ModificaTestata, TestataRigheEScadenzeSiScrivonoInsiemeONonSiScrivono)
{
    const CasoModifica caso = std::get<1>(GetParam());
    PreparaFattura();
    ASSERT_FALSE(HasFatalFailure());
    Rompi(caso.rotto);
    std::fprintf(stderr, "BASE [%s] [%s] [%s] righe [%s]\n", qPrintable(f->oSalva.oBase.preProt),
        qPrintable(f->oSalva.oBase.numProt), qPrintable(f->oSalva.oBase.dataProt), qPrintable(istantanea()));
    const QString prima = istantanea();
    f->ButtonComando(QStringLiteral("Salva"));
    const QString dove = QStringLiteral(" WHERE Anno = %1 AND NumReg = %2").arg(anno(), numReg);
    if (caso.rotto != PassoRotto::Nessuno) {
        EXPECT_EQ(istantanea(), prima);
        EXPECT_EQ(f->miAggTest, 0);
        EXPECT_TRUE(f->aperte.isEmpty());
        // The page keeps what the operator typed.
        EXPECT_EQ(banco->Testo(120), QStringLiteral("200"));
        return;
    }
    EXPECT_EQ(valore(QStringLiteral("SELECT NumDoc FROM MovPnTes") + dove).toString(), QStringLiteral("200"));
    EXPECT_EQ(valore(QStringLiteral("SELECT NumProt FROM MovPnTes") + dove).toInt(), 77);
    EXPECT_EQ(
        valore(QStringLiteral("SELECT NumDoc FROM MovPnDett") + dove).toString(), QStringLiteral("200"));
    EXPECT_EQ(valore(QStringLiteral("SELECT NumProt FROM MovPnDett") + dove).toInt(), 77);
    EXPECT_EQ(valore(QStringLiteral("SELECT CentroDiCosto FROM MovPnDett") + dove).toString(),
        QStringLiteral("AMM"));
    EXPECT_EQ(
        valore(QStringLiteral("SELECT BlackList FROM MovPnDett") + dove).toString(), QStringLiteral("S"));
    EXPECT_EQ(valore(QStringLiteral("SELECT NumDoc FROM Scadenze WHERE AnnoReg = %1 AND NumReg = %2")
                         .arg(anno(), numReg))
                  .toString(),
        QStringLiteral("200"));
    EXPECT_EQ(valore(QStringLiteral("SELECT NumProt FROM Scadenze WHERE AnnoReg = %1 AND NumReg = %2")
                         .arg(anno(), numReg))
                  .toInt(),
        77);
    // The grid shows the lines as the save left them.
    ModelloLista &righe = f->oGriglia.Modello();
    ASSERT_EQ(righe.rowCount(), 1);
    EXPECT_EQ(righe.Valore(0, righe.IndiceColonna(QStringLiteral("CentroDiCosto"))).toString(),
        QStringLiteral("AMM"));
    // The document changed while the payment condition stayed: the schedule opens; then the
    // lines, to be recomputed at the new rate under the lock the save took.
    EXPECT_EQ(f->aperte, (QStringList { QStringLiteral("Scadenziario"), QStringLiteral("RigheFattura") }));
    EXPECT_EQ(f->miAggTest, 2);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM LockGest")).toInt(), 1);
}

const CasoModifica CasiModifica[] = {
    { "Riuscita", PassoRotto::Nessuno },
    { "RotturaProtocollo", PassoRotto::Protocollo },
    { "RotturaDocumento", PassoRotto::Documento },
    { "RotturaCentroDiCosto", PassoRotto::CentroDiCosto },
    { "RotturaBlackList", PassoRotto::BlackList },
    { "RotturaScadenze", PassoRotto::Scadenze },
};

std::string NomeCasoModifica(const ::testing::TestParamInfo<std::tuple<MotoreProva, CasoModifica>> &info)
{
    return NomeMotoreProva(::testing::TestParamInfo<MotoreProva>(std::get<0>(info.param), info.index)) + "_"
        + std::get<1>(info.param).nome;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Motori, SalvataggioTestata, PN_MOTORI_DB);
INSTANTIATE_TEST_SUITE_P(Motori, ModificaTestata,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiModifica)),
    NomeCasoModifica);
