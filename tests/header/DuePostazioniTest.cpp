// Two workstations on one company database, on both engines: the journal window of one (the
// program's own) and, at the other, the store driven as that station's windows drive it, each
// with its own connection, host, messages and locks. An entry deleted at one station is not
// opened on nothing at the other; the same user at two stations does not commit the other's work.

#include "header/BancoTestata.h"

#include "contesto/SinkMessaggi.h"
#include "kit/ui/PaginaComandi.h"
#include "kit/ui/PaginaLinee.h"
#include "righe/frmPNDettDiv.h"
#include "store/CancellaMovimento.h"
#include "store/ComLock.h"
#include "store/CopieLavoro.h"
#include "support/MenuHostMemoria.h"

#include <QApplication>
#include <QCoreApplication>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <memory>

using namespace pn;
using namespace pn::test;

namespace {

// What the other station's operator reads; every notice acknowledged.
class MessaggiPostazione : public SinkMessaggi
{
public:
    int16_t Mostra(const RichiestaMessaggio &richiesta) override
    {
        testi << richiesta.testo;
        return 1;
    }
    int16_t MostraAvvisoSistema(const QString &testo, const QString &, StileAvviso) override
    {
        testi << testo;
        return 1;
    }
    QStringList testi;
};

// The other workstation: its own connection, host, context, messages and lock module.
struct AltraPostazione
{
    AltraPostazione(const QString &nomeDb, const QString &utente)
    {
        chiave = conn.ApriDb(nomeDb);
        host.ImpostaUtente(utente);
        host.ImpostaTerminale(QStringLiteral("POSTAZIONE2"));
        ctx = ContestoProva(conn, chiave, &host);
        blocchi = std::make_unique<ComLock>(ctx, messaggi);
    }
    ~AltraPostazione()
    {
        blocchi.reset();
        conn.ChiudiTutto();
    }

    DbConn conn;
    QString chiave;
    MenuHostMemoria host;
    Contesto ctx;
    MessaggiPostazione messaggi;
    std::unique_ptr<ComLock> blocchi;
};

class DuePostazioni : public ::testing::TestWithParam<MotoreProva>
{
protected:
    void SetUp() override
    {
        if (GetParam() == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        banco = std::make_unique<BancoTestata>(GetParam());
        banco->amb.host.ImpostaParametro(QStringLiteral("Coge.Azzera"), QStringLiteral("S"));
        f = &banco->Finestra();
        f->Carica();
        ASSERT_EQ(f->oiLoadOk, 1);
        f->show();
        QApplication::processEvents();
    }
    void TearDown() override { banco.reset(); }

    QString anno() const { return QString::number(banco->anno); }
    QString entry(int numero) const
    {
        return QStringLiteral("Anno = %1 AND NumReg = %2").arg(anno()).arg(numero);
    }
    QVariant valore(const QString &sql)
    {
        QSqlQuery q = banco->conn.Interroga(banco->chiave, sql);
        return q.next() ? q.value(0) : QVariant();
    }
    int conta(const QString &tabella, const QString &dove)
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabella, dove)).toInt();
    }
    QString testi() const { return banco->messaggi.Testi().join(u'|'); }

    // The entry of this year with that number shown in the window.
    void Mostra(int numero)
    {
        f->txt(20)->setText(anno());
        f->txt(10)->setText(QString::number(numero));
        f->ButtonComando(QStringLiteral("Ricerca"));
        ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Visualizza);
        banco->LasciaScattare();
    }

    // A general-ledger line typed and saved in the lines editor.
    void Riga(frmPNDettDiv &d, const char *conto, bool dare, const char *importo)
    {
        if (d.LinPag().StatoLinPag() != 2)
            d.Comando(QStringLiteral("Nuovo"));
        d.txt(20)->setText(QString::fromLatin1(conto));
        d.CampoCambiato(20);
        (dare ? d.OptDare : d.OptAvere)->setChecked(true);
        d.txt(30)->setText(QString::fromLatin1(importo));
        d.CampoCambiato(30);
        ASSERT_EQ(d.Comando(QStringLiteral("Salva")), QString()) << testi().toStdString();
    }

    std::unique_ptr<BancoTestata> banco;
    frmPNTest *f = nullptr;
};

// The demo's entry 3 (bank charges), the last of the year, deleted at the other station while
// this one shows it.
MovimentoDaCancellare SpeseBancarie(int anno)
{
    MovimentoDaCancellare m;
    m.archivio = QStringLiteral("N");
    m.tipoGestione = ArchivioDi(m.archivio)->tipoGestione;
    m.anno = static_cast<int16_t>(anno);
    m.numReg = 3;
    m.dataReg = QDate(anno, 1, 31);
    m.causale = QStringLiteral("SPB");
    m.tipoDett = QStringLiteral("D");
    return m;
}

// Regression: "Dettaglio" on an entry deleted at another station locked it and opened an editor
// on nothing; being the last number, it kept every user's next new entry out ("… è in uso da …").
TEST_P(DuePostazioni, RegistrazioneCancellataAltroveNonSiRiapreENonResta)
{
    Mostra(3);
    {
        AltraPostazione b(banco->db.nome(), QStringLiteral("luigi"));
        QString handle;
        ASSERT_TRUE(
            CancellaMovimento(b.ctx, b.messaggi, *b.blocchi, SpeseBancarie(banco->anno), handle).fatto)
            << b.messaggi.testi.join(u'|').toStdString();
        ASSERT_EQ(conta(QStringLiteral("MovPnTes"), entry(3)), 0);
    }

    f->ButtonComando(QStringLiteral("Dettaglio"));
    ASSERT_EQ(banco->messaggi.Messaggi().size(), 1u) << testi().toStdString();
    EXPECT_EQ(banco->messaggi.Ultimo().testo(),
        QStringLiteral(
            "La Registrazione (anno: %1 - Num.: 3) non esiste più: è stata cancellata nel frattempo.")
            .arg(anno()));
    EXPECT_FALSE(f->dettaglio.mfrmDettDiv && f->dettaglio.mfrmDettDiv->isVisible());
    EXPECT_EQ(f->dettaglio.oiInDett, -1);
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(banco->Righe(QStringLiteral("LockGest")), 0);
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp"), entry(3)), 0);

    // The number is free for the next new entry, whose lines open under its lock.
    banco->LasciaScattare();
    f->ButtonComando(QStringLiteral("Ricerca"));
    ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Ricerca);
    f->txt(20)->setText(anno());
    f->txt(10)->setText(QStringLiteral("0"));
    f->ButtonComando(QStringLiteral("Ricerca"));
    ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Inserimento);
    f->txt(40)->setText(QStringLiteral("GIR"));
    f->MostraCausale(true);
    f->txt(140)->setText(QStringLiteral("Giroconto"));
    f->txt(200)->setText(QStringLiteral("Euro"));
    f->txt(210)->setText(QStringLiteral("1"));
    f->ButtonComando(QStringLiteral("Salva"));
    ASSERT_TRUE(f->dettaglio.mfrmDettDiv && f->dettaglio.mfrmDettDiv->isVisible()) << testi().toStdString();
    EXPECT_EQ(f->txt(10)->text(), QStringLiteral("3"));
    EXPECT_EQ(valore(QStringLiteral("SELECT Stato FROM LockGest WHERE %1").arg(entry(3))).toString(), u"1");
    EXPECT_EQ(banco->messaggi.Messaggi().size(), 1u) << testi().toStdString();
}

// Regression: the same user opening at a second workstation the lines his first one had open
// adopted the lock, saw and committed the first station's unsaved lines, and left its editor
// unable to close. His program still runs there: the second station is refused as anybody is.
TEST_P(DuePostazioni, LoStessoUtenteSuUnAltraPostazioneNonPrendeLeRigheAperte)
{
    Mostra(2);
    f->ButtonComando(QStringLiteral("Dettaglio"));
    ASSERT_TRUE(f->dettaglio.mfrmDettDiv && f->dettaglio.mfrmDettDiv->isVisible()) << testi().toStdString();
    frmPNDettDiv &d = *f->dettaglio.mfrmDettDiv;
    ASSERT_NO_FATAL_FAILURE(Riga(d, "01-02-001", true, "50"));
    ASSERT_NO_FATAL_FAILURE(Riga(d, "01-01-001", false, "50"));
    ASSERT_EQ(conta(QStringLiteral("MovPnDettApp"), entry(2)), 4);

    {
        AltraPostazione b(banco->db.nome(), QStringLiteral("operatore"));
        QString handle;
        EXPECT_FALSE(CaricaMovInApp(b.ctx, b.messaggi, *b.blocchi, static_cast<int16_t>(banco->anno), 2,
            QStringLiteral("MovPnDett"), QStringLiteral("MovPnDettApp"), 1, handle, QStringLiteral("0"),
            QStringLiteral("1"), true, QStringLiteral("Scadenze"), QStringLiteral("ScadPnApp"),
            QStringLiteral("Euro"), QStringLiteral("C"), false));
        ASSERT_EQ(b.messaggi.testi.size(), 1) << b.messaggi.testi.join(u'|').toStdString();
        EXPECT_EQ(b.messaggi.testi.first(),
            QStringLiteral("la Registrazione (anno: %1 - Num.: 2) è in uso da:\r\noperatore (postazione "
                           "POSTAZIONE1)\r\nImpossibile effettuare variazioni\r\nSe nessuno lo sta usando "
                           "sbloccare con l'utility: \r\nGestione Prima Nota Interrotti")
                .arg(anno()));
        // Releasing the refused handle leaves the first station's lock and lines alone.
        SbloccaMov(*b.blocchi, handle);
    }
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp"), entry(2)), 4);
    EXPECT_EQ(valore(QStringLiteral("SELECT Stato FROM LockGest WHERE %1").arg(entry(2))).toString(), u"1");
    EXPECT_EQ(valore(QStringLiteral("SELECT Varie FROM LockGest WHERE %1").arg(entry(2))).toString(),
        QStringLiteral("Postazione POSTAZIONE1, processo %1").arg(QCoreApplication::applicationPid()));

    // The first station closes its editor: its lines are posted, and nothing stays locked.
    ASSERT_EQ(d.Comando(QStringLiteral("Chiudi")), QString()) << testi().toStdString();
    EXPECT_EQ(conta(QStringLiteral("MovPnDett"), entry(2)), 4);
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp"), entry(2)), 0);
    EXPECT_EQ(banco->Righe(QStringLiteral("LockGest")), 0);
    EXPECT_TRUE(banco->messaggi.Messaggi().empty()) << testi().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Motori, DuePostazioni, ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), NomeMotoreProva);

} // namespace
