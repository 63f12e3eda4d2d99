// The server restarted while the operator records an entry: the save in flight fails once, with
// an Italian message that says the connection was lost and nothing was saved, and the next save
// of the same entry, in the same window and process, is saved. On a cluster of its own.

#include "header/BancoTestata.h"
#include "header/PostazioneTasti.h"

#include "contesto/Contesto.h"
#include "fattura/frmPNDettFat.h"
#include "kit/ui/PaginaComandi.h"
#include "kit/ui/PaginaLinee.h"
#include "platform/util/ErroreVb.h"
#include "righe/frmPNDettDiv.h"
#include "scadenziario/frmPNScadenze.h"
#include "store/CopieLavoro.h"
#include "support/ClusterProva.h"
#include "support/GuidaTasti.h"

#include <QApplication>
#include <QRadioButton>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace pn::test {
namespace {

// The journal at the keyboard on the server PN_TEST_ODBC names, into `postazione`, the operator
// answering yes to every question.
PostazioneTasti &ApriPostazione(std::unique_ptr<PostazioneTasti> &postazione)
{
    postazione = std::make_unique<PostazioneTasti>(MotoreProva::Postgres);
    postazione->postazione->risposte.RispondiSeChiede(QString(), 1);
    return *postazione;
}

// No header without its number, no lock and no working row left in the books.
void NessunaTracciaRimasta(PostazioneTasti &p)
{
    const auto conta = [&](const QString &sql) { return p.postazione->Valore(sql).toInt(); };
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE NumReg IS NULL OR NumReg = 0")), 0);
    for (const char *tabella : { "LockGest", "MovPnDettApp", "MovPnIvaApp", "ScadPnApp" })
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabella))), 0) << tabella;
}

// A test whose company lives on a cluster of its own, which it stops or restarts under the
// program; skipped without a server.
class ServerPersoTestata : public ::testing::Test
{
protected:
    void SetUp() override { AvviaClusterDellaProva(cluster); }
    PostazioneTasti &Postazione() { return ApriPostazione(postazione); }

    // The server back, the operator answering yes from here on, he leaves whatever is on show
    // (a list he asked for stayed open, empty: he closes it) and brings the header to its search
    // by keys.
    void RicercaAlRitornoDelServer(PostazioneTasti &p)
    {
        ASSERT_TRUE(cluster->Avvia()) << cluster->errore().toStdString();
        RitornoAllaRicerca(p);
    }
    // The same with the server running.
    void RitornoAllaRicerca(PostazioneTasti &p)
    {
        RisposteOperatore &risposte = p.postazione->risposte;
        risposte.Azzera();
        risposte.RispondiSeChiede(QString(), 1);
        frmPNTest &t = *p.f;
        if (QApplication::activeWindow() && QApplication::activeWindow() != &t)
            QApplication::activeWindow()->close();
        t.activateWindow();
        p.Attendi();
        t.txt(20)->setFocus();
        if (t.ogComPag->Modo() != ModoPagina::Ricerca)
            p.Tasto(Qt::Key_A, Qt::AltModifier);
        ASSERT_EQ(t.ogComPag->Modo(), ModoPagina::Ricerca) << risposte.Testi().join(u'|').toStdString();
        t.txt(20)->setFocus();
    }

    std::unique_ptr<ClusterDellaProva> cluster;
    // Declared after the cluster, so closed before it goes.
    std::unique_ptr<PostazioneTasti> postazione;
};

// The header window, recording the line editor its save opens instead of opening it; the lock the
// save took is given back as the editor's close gives it back, so that no later test of this
// process finds the program's module holding it.
class TestataRegistrata : public frmPNTest
{
public:
    QStringList aperte;
    void GestDettaglioFat(int16_t, bool, int32_t) override
    {
        aperte << QStringLiteral("RigheFattura");
        SbloccaMov(msRecLock);
    }
    void GestDettaglioDiv(int16_t, bool, int32_t) override
    {
        aperte << QStringLiteral("RigheDiverse");
        SbloccaMov(msRecLock);
    }
    void GestScadenziario() override { aperte << QStringLiteral("Scadenziario"); }
};

TEST_F(ServerPersoTestata, UnRiavvioDelServerFaFallireUnaVoltaIlSalvataggioEIlSuccessivoRiesce)
{
    BancoTestata banco(MotoreProva::Postgres);
    banco.amb.host.ImpostaParametro(QStringLiteral("Coge.Azzera"), QStringLiteral("S"));
    TestataRegistrata &f = banco.Finestra<TestataRegistrata>();
    f.Carica();
    ASSERT_EQ(f.oiLoadOk, 1);
    f.show();
    QApplication::processEvents();

    // A new general entry, as the operator fills it.
    const QString anno = QString::number(banco.anno);
    f.txt(20)->setText(anno);
    f.txt(10)->setText(QStringLiteral("0"));
    f.ButtonComando(QStringLiteral("Ricerca"));
    ASSERT_EQ(f.ogComPag->Modo(), ModoPagina::Inserimento) << banco.messaggi.Testi().join(u'|').toStdString();
    f.txt(40)->setText(QStringLiteral("GIR"));
    f.MostraCausale(true);
    f.txt(140)->setText(QStringLiteral("Giroconto"));
    f.txt(200)->setText(QStringLiteral("Euro"));
    f.txt(210)->setText(QStringLiteral("1"));
    const auto contaTestate = [&] {
        QSqlQuery q = banco.conn.Interroga(banco.chiave, QStringLiteral("SELECT COUNT(*) FROM MovPnTes"));
        return q.next() ? q.value(0).toInt() : -1;
    };
    const int prima = contaTestate();
    // Alt+S, as the operator saves, on the field that has the focus.
    const auto salva = [&] {
        QWidget *w = QApplication::focusWidget();
        Premi(Qt::Key_S, Qt::AltModifier, std::nullopt, w && w->window() == &f ? w : &f);
    };

    ASSERT_TRUE(cluster->Riavvia()) << cluster->errore().toStdString();
    salva();
    QApplication::processEvents();
    ASSERT_FALSE(banco.messaggi.Testi().isEmpty());
    const QString messaggio = banco.messaggi.Testi().join(u'|');
    EXPECT_TRUE(messaggio.contains(QStringLiteral(
        "La connessione al server del database si è interrotta: l'operazione in corso non è stata salvata.")))
        << messaggio.toStdString();
    EXPECT_EQ(banco.messaggi.Testi().size(), 1) << messaggio.toStdString();
    EXPECT_EQ(f.ogComPag->Modo(), ModoPagina::Inserimento);
    EXPECT_TRUE(f.aperte.isEmpty());

    // The operator saves again: the program has connected again and the entry is saved.
    salva();
    QApplication::processEvents();
    EXPECT_EQ(f.ogComPag->Modo(), ModoPagina::Visualizza) << banco.messaggi.Testi().join(u'|').toStdString();
    EXPECT_EQ(contaTestate(), prima + 1);
    EXPECT_EQ(f.aperte, QStringList { QStringLiteral("RigheDiverse") });
}

// The header window whose lines editor cannot open because the server stops just after the
// header is saved, the first time only.
class TestataServerFermato : public frmPNTest
{
public:
    ClusterProva *cluster = nullptr;
    bool fermato = false;
    void GestDettaglioDiv(int16_t piDaIns, bool pbDopoDupl, int32_t piGestDupl) override
    {
        if (!fermato)
            fermato = cluster->Ferma();
        frmPNTest::GestDettaglioDiv(piDaIns, pbDopoDupl, piGestDupl);
    }
};

// A line of a general-ledger editor as the operator types and saves it; the answer of its save.
QString ScriviRigaDiversi(frmPNDettDiv &ed, const QString &conto, bool dare, const QString &importo)
{
    if (ed.LinPag().StatoLinPag() != 2)
        ed.Comando(QStringLiteral("Nuovo"));
    ed.txt(20)->setText(conto);
    ed.CampoCambiato(20);
    (dare ? ed.OptDare : ed.OptAvere)->setChecked(true);
    ed.txt(30)->setText(importo);
    ed.CampoCambiato(30);
    return ed.Comando(QStringLiteral("Salva"));
}

// Regression: a new entry whose lines did not open because the server stopped was deleted by the
// program at the operator's next command once the server was back, when other stations had drawn
// later numbers meanwhile: a hole in the registration numbers (and, for an invoice, in its
// register's protocols). It stays saved with its lock, and the next command, its own left undone,
// hands it back to its editor; the operator completes it under the number it was saved with.
TEST_F(ServerPersoTestata, UnaNuovaLeCuiRigheNonSiApronoTornaAlSuoEditoreAlComandoSuccessivo)
{
    BancoTestata banco(MotoreProva::Postgres);
    banco.amb.host.ImpostaParametro(QStringLiteral("Coge.Azzera"), QStringLiteral("S"));
    TestataServerFermato &f = banco.Finestra<TestataServerFermato>();
    f.cluster = cluster.get();
    f.Carica();
    ASSERT_EQ(f.oiLoadOk, 1);
    f.show();
    QApplication::processEvents();
    f.txt(20)->setText(QString::number(banco.anno));
    f.txt(10)->setText(QStringLiteral("0"));
    f.ButtonComando(QStringLiteral("Ricerca"));
    ASSERT_EQ(f.ogComPag->Modo(), ModoPagina::Inserimento) << banco.messaggi.Testi().join(u'|').toStdString();
    f.txt(40)->setText(QStringLiteral("GIR"));
    f.MostraCausale(true);
    f.txt(140)->setText(QStringLiteral("Giroconto"));
    f.txt(200)->setText(QStringLiteral("Euro"));
    f.txt(210)->setText(QStringLiteral("1"));
    // A number of its own: the program's lock module lives as long as the process, and the windows
    // of earlier tests, gone without giving back what they held, may still name the next one.
    f.txt(10)->setText(QStringLiteral("7001"));
    const auto conta = [&](const QString &sql) {
        QSqlQuery q = banco.conn.Interroga(banco.chiave, sql);
        return q.next() ? q.value(0).toInt() : -1;
    };
    const QString dove = QStringLiteral("Anno = %1 AND NumReg = 7001").arg(banco.anno);
    const int blocchi = conta(QStringLiteral("SELECT COUNT(*) FROM LockGest"));

    try {
        f.ButtonComando(QStringLiteral("Salva"));
    } catch (const ErroreVb &e) {
        ADD_FAILURE() << "errore uscito dalla finestra: " << e.descrizione.toStdString();
    }
    const QString detto = banco.messaggi.Testi().join(u'|');
    EXPECT_TRUE(detto.contains(QStringLiteral(
        "La registrazione n. 7001 dell'anno %1 non è completa: le sue righe non si sono aperte perché il "
        "server non risponde. Saranno riaperte appena il server torna disponibile")
                                   .arg(banco.anno)))
        << detto.toStdString();
    // The lines editor that could not load is not left among the loaded windows.
    EXPECT_FALSE(f.dettaglio.mfrmDettDiv && f.dettaglio.mfrmDettDiv->Caricata());
    EXPECT_TRUE(f.isEnabled());

    ASSERT_TRUE(cluster->Avvia()) << cluster->errore().toStdString();
    // Kept as saved, with the lock its save took.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE ") + dove), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LockGest WHERE ") + dove), 1);
    try {
        f.ButtonComando(QStringLiteral("Annulla"));
    } catch (const ErroreVb &e) {
        ADD_FAILURE() << "errore uscito dalla finestra: " << e.descrizione.toStdString();
    }
    ASSERT_TRUE(f.dettaglio.mfrmDettDiv && f.dettaglio.mfrmDettDiv->isVisible())
        << banco.messaggi.Testi().join(u'|').toStdString();
    frmPNDettDiv &ed = *f.dettaglio.mfrmDettDiv;
    EXPECT_EQ(ed.osNumReg, 7001);
    EXPECT_TRUE(ed.obInIns);
    EXPECT_TRUE(banco.messaggi.Testi().join(u'|').contains(
        QStringLiteral("La registrazione n. 7001 dell'anno %1 non è completa: se ne riaprono le righe")
            .arg(banco.anno)))
        << banco.messaggi.Testi().join(u'|').toStdString();
    // The command met the entry and went no further: the page still shows it.
    EXPECT_EQ(f.ogComPag->Modo(), ModoPagina::Visualizza);
    EXPECT_FALSE(f.isEnabled());

    EXPECT_EQ(ScriviRigaDiversi(ed, QStringLiteral("01-02-002"), true, QStringLiteral("100,00")), QString());
    EXPECT_EQ(ScriviRigaDiversi(ed, QStringLiteral("01-02-001"), false, QStringLiteral("100,00")), QString());
    ed.Comando(QStringLiteral("Annulla"));
    ed.Comando(QStringLiteral("Chiudi"));
    banco.LasciaScattare();
    EXPECT_FALSE(ed.Caricata()) << banco.messaggi.Testi().join(u'|').toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovPnDett WHERE ") + dove), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM LockGest")), blocchi);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp")), 0);
    EXPECT_FALSE(
        banco.messaggi.Testi().join(u'|').contains(QStringLiteral("cancellarla prima di registrarla")))
        << banco.messaggi.Testi().join(u'|').toStdString();
}

struct TastoComando
{
    const char *nome;
    int tasto;
    Qt::KeyboardModifiers modificatori;
};

// The header's commands at the keyboard, in insertion and then in search.
const TastoComando ComandiInInserimento[] = {
    { "F10", Qt::Key_F10, Qt::NoModifier },
    { "Alt+S", Qt::Key_S, Qt::AltModifier },
    { "Alt+E", Qt::Key_E, Qt::AltModifier },
    { "Alt+Z", Qt::Key_Z, Qt::AltModifier },
    { "Alt+D", Qt::Key_D, Qt::AltModifier },
    { "Esc", Qt::Key_Escape, Qt::NoModifier },
};
const TastoComando ComandiInRicerca[] = {
    { "Invio", Qt::Key_Return, Qt::NoModifier },
    { "Alt+R", Qt::Key_R, Qt::AltModifier },
    { "Alt+I", Qt::Key_I, Qt::AltModifier },
    { "Alt+F", Qt::Key_F, Qt::AltModifier },
    { "PagGiu", Qt::Key_PageDown, Qt::NoModifier },
    { "PagSu", Qt::Key_PageUp, Qt::NoModifier },
    { "Alt+P", Qt::Key_P, Qt::AltModifier },
    { "Alt+U", Qt::Key_U, Qt::AltModifier },
    { "Alt+L", Qt::Key_L, Qt::AltModifier },
    { "Alt+A", Qt::Key_A, Qt::AltModifier },
    { "F10", Qt::Key_F10, Qt::NoModifier },
};

// Regression: a command of the header pressed while the server was down let the error of the
// failed reconnect escape the window, which ended the program. Every command tells the operator
// in Italian and leaves the window as it was; once the server is back the next entry is recorded.
TEST_F(ServerPersoTestata, IComandiConIlServerFermoLoDiconoELaFinestraResta)
{
    PostazioneTasti &p = Postazione();
    frmPNTest &t = *p.f;
    RisposteOperatore &risposte = p.postazione->risposte;
    const auto nuova = [&](const QString &descrizione) {
        p.Tasto(Qt::Key_Return);
        p.Scrivi(QStringLiteral("0"));
        p.Tasto(Qt::Key_Return);
        ASSERT_EQ(t.ogComPag->Modo(), ModoPagina::Inserimento) << risposte.Testi().join(u'|').toStdString();
        p.Scrivi(QStringLiteral("15/03/%1").arg(p.anno));
        p.Tasto(Qt::Key_Return);
        p.Scrivi(QStringLiteral("GIR"));
        p.Tasto(Qt::Key_Return);
        p.Tasto(Qt::Key_Return);
        p.Scrivi(descrizione);
    };
    // Each key, with whatever escaped the window noted as a failure of its own.
    const auto premi = [&](const TastoComando &c, const char *modo) {
        risposte.Azzera();
        risposte.RispondiSeChiede(QString(), 1);
        try {
            p.Tasto(c.tasto, c.modificatori);
        } catch (const ErroreVb &e) {
            ADD_FAILURE() << modo << " " << c.nome << ": " << e.descrizione.toStdString();
        }
        ASSERT_TRUE(t.Caricata()) << modo << " " << c.nome;
        for (const QString &testo : risposte.Testi())
            EXPECT_FALSE(testo.trimmed().isEmpty()) << modo << " " << c.nome;
    };

    nuova(QStringLiteral("Prima del fermo"));
    ASSERT_TRUE(cluster->Ferma()) << cluster->errore().toStdString();
    QStringList detti;
    for (const TastoComando &c : ComandiInInserimento) {
        premi(c, "inserimento");
        detti << risposte.Testi();
    }
    for (const TastoComando &c : ComandiInRicerca) {
        premi(c, "ricerca");
        detti << risposte.Testi();
    }
    EXPECT_TRUE(detti.join(u'|').contains(QStringLiteral("Impossibile ricollegarsi al server del database")))
        << detti.join(u'|').toStdString();

    // The server back, the operator leaves whatever is on show and records the next entry.
    ASSERT_NO_FATAL_FAILURE(RicercaAlRitornoDelServer(p));
    nuova(QStringLiteral("Dopo il fermo"));
    p.Tasto(Qt::Key_F10);
    ASSERT_TRUE(t.dettaglio.mfrmDettDiv && t.dettaglio.mfrmDettDiv->isVisible())
        << risposte.Testi().join(u'|').toStdString();
    frmPNDettDiv &ed = *t.dettaglio.mfrmDettDiv;
    const int numero = ed.osNumReg;
    p.Scrivi(QStringLiteral("0102002"));
    p.Tasto(Qt::Key_Return);
    p.Scrivi(QStringLiteral("100"));
    p.Tasto(Qt::Key_F10);
    p.Scrivi(QStringLiteral("0102001"));
    p.Tasto(Qt::Key_Return);
    p.Tasto(Qt::Key_Return);
    p.Tasto(Qt::Key_F10);
    p.Tasto(Qt::Key_F10);
    EXPECT_FALSE(ed.isVisible()) << risposte.Testi().join(u'|').toStdString();
    const QString dove = QStringLiteral("Anno = %1 AND NumReg = %2").arg(p.anno).arg(numero);
    EXPECT_EQ(p.postazione->Valore(QStringLiteral("SELECT DescrLib FROM MovPnTes WHERE ") + dove).toString(),
        QStringLiteral("Dopo il fermo"));
    EXPECT_EQ(
        p.postazione->Valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDett WHERE ") + dove).toInt(), 2);
    EXPECT_EQ(p.postazione
                  ->Valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE NumReg IS NULL OR "
                                          "NumReg = 0"))
                  .toInt(),
        0);
}

// The invoice editor whose load meets the server stopped at that very moment: the first load stops
// the test's cluster, as a crash would, before the editor reads anything.
class EditoreFatturaServerFermato : public frmPNDettFat
{
public:
    explicit EditoreFatturaServerFermato(ClusterProva &cluster)
        : frmPNDettFat(gContesto())
        , cluster_(cluster)
    { }
    bool fermato = false;

protected:
    void Form_Load() override
    {
        if (!fermato) {
            fermato = cluster_.Ferma();
            EXPECT_TRUE(fermato) << cluster_.errore().toStdString();
        }
        frmPNDettFat::Form_Load();
    }

private:
    ClusterProva &cluster_;
};

// A sales invoice as the operator types its header, F10 to its lines.
void DigitaFattura(PostazioneTasti &p, const QString &descrizione, const QString &numDoc, int numero)
{
    frmPNTest &t = *p.f;
    p.Tasto(Qt::Key_Return);
    p.Scrivi(QStringLiteral("0"));
    p.Tasto(Qt::Key_Return);
    ASSERT_EQ(t.ogComPag->Modo(), ModoPagina::Inserimento)
        << p.postazione->risposte.Testi().join(u'|').toStdString();
    // A number of its own: the program's lock module lives as long as the process, and the
    // windows of earlier tests, gone without giving back what they held, may still name the
    // next one.
    t.txt(10)->setText(QString::number(numero));
    p.Scrivi(QStringLiteral("10/03/%1").arg(p.anno));
    p.Tasto(Qt::Key_Return);
    p.Scrivi(QStringLiteral("FV"));
    p.Tasto(Qt::Key_Return);
    p.Tasto(Qt::Key_Return);
    p.Scrivi(descrizione);
    for (int i = 0; i < 3; ++i)
        p.Tasto(Qt::Key_Return);
    ASSERT_EQ(p.Fuoco(), t.txt(80));
    p.Tasto(Qt::Key_F2); // the register's next protocol number
    for (int i = 0; i < 3; ++i)
        p.Tasto(Qt::Key_Return);
    ASSERT_EQ(p.Fuoco(), t.txt(120));
    p.Scrivi(numDoc);
    p.Tasto(Qt::Key_Return);
    p.Scrivi(QStringLiteral("10/03/%1").arg(p.anno));
    p.Tasto(Qt::Key_Return);
    ASSERT_EQ(p.Fuoco(), t.txt(150));
    p.Scrivi(QStringLiteral("0103101"));
    p.Tasto(Qt::Key_Return);
    p.Tasto(Qt::Key_F10);
}

// The invoice's lines as the operator types them once its editor is open: one line of goods, F10 to
// save it and F10 to close; the due-date schedule that follows is accepted with Alt+H.
void ChiudiFattura(PostazioneTasti &p, frmPNDettFat &ed)
{
    frmPNTest &t = *p.f;
    p.Scrivi(QStringLiteral("0501001"));
    p.Tasto(Qt::Key_Return);
    p.Scrivi(QStringLiteral("22"));
    p.Tasto(Qt::Key_Return);
    p.Scrivi(QStringLiteral("100,00"));
    p.Tasto(Qt::Key_F10);
    p.Tasto(Qt::Key_F10);
    ASSERT_TRUE(t.scadenziario.mfrmScadenze && t.scadenziario.mfrmScadenze->isVisible())
        << p.postazione->risposte.Testi().join(u'|').toStdString();
    p.Tasto(Qt::Key_H, Qt::AltModifier);
    EXPECT_FALSE(ed.Caricata());
}

// The protocol numbers of the sales register without prefix, in order.
QList<int> ProtocolliVendite(PostazioneTasti &p)
{
    QList<int> numeri;
    QSqlQuery q = p.postazione->conn.Interroga(p.postazione->chiave,
        QStringLiteral("SELECT NumProt FROM MovPnTes WHERE Anno = %1 AND Causale = 'FV' ORDER BY NumProt")
            .arg(p.anno));
    while (q.next())
        numeri << q.value(0).toInt();
    return numeri;
}

// Regression: an invoice editor whose load failed on a lost server could not be unloaded while
// the server was away (its working copy could not be deleted) and stayed among the loaded windows
// without its lines, where no command reached it: "Chiudi" and "EsciNoSalva" did nothing, and the
// program could not close. A load that failed leaves nothing open. Regression too: the invoice,
// saved with its protocol, was then deleted at the operator's next command once the server was
// back, leaving a hole in the register where the next invoices had their numbers. It stays, and
// the next command hands it back to its editor with its customer's line: the operator completes it
// under the protocol it was saved with.
TEST_F(ServerPersoTestata, LaFatturaLeCuiRigheNonSiApronoTornaAlSuoEditoreEConservaIlProtocollo)
{
    PostazioneTasti &p = Postazione();
    frmPNTest &t = *p.f;
    RisposteOperatore &risposte = p.postazione->risposte;
    EditoreFatturaServerFermato *editore = nullptr;
    t.dettaglio.FabbricaDettFat = [&] {
        auto e = std::make_unique<EditoreFatturaServerFermato>(*cluster);
        editore = e.get();
        return e;
    };

    DigitaFattura(p, QStringLiteral("Prima del fermo"), QStringLiteral("15"), 7101);
    ASSERT_NE(editore, nullptr) << risposte.Testi().join(u'|').toStdString();
    ASSERT_TRUE(editore->fermato);
    const QString detto = risposte.Testi().join(u'|');
    EXPECT_FALSE(editore->Caricata()) << detto.toStdString();
    EXPECT_FALSE(editore->isVisible());
    EXPECT_FALSE(Finestra::Caricate().contains(editore));
    EXPECT_TRUE(detto.contains(QStringLiteral("La connessione al server del database si è interrotta")))
        << detto.toStdString();
    EXPECT_TRUE(detto.contains(QStringLiteral("Saranno riaperte appena il server torna disponibile")))
        << detto.toStdString();
    EXPECT_FALSE(detto.contains(QStringLiteral("cancellata"))) << detto.toStdString();

    // The server back, another station saves the next invoice of the register, as it does at once.
    ASSERT_TRUE(cluster->Avvia()) << cluster->errore().toStdString();
    const QList<int> primo = ProtocolliVendite(p);
    ASSERT_EQ(primo.size(), 1);
    EseguiInTransazione(p.postazione->conn, p.postazione->chiave,
        QStringLiteral(
            "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreProt, NumProt, DataProt, Moneta, "
            "Cambio) VALUES (%1, 7150, '%1-03-10', 'FV', '.', %2, '%1-03-10', 'Euro', 1)")
            .arg(p.anno)
            .arg(primo.first() + 1));
    EseguiInTransazione(p.postazione->conn, p.postazione->chiave,
        QStringLiteral("UPDATE LibriIva SET NumDoc = %1 WHERE Anno = %2 AND TipoReg = 'V' AND Pref = '.'")
            .arg(primo.first() + 1)
            .arg(p.anno));

    // The operator's next command in the header (back to the search) meets the invoice first: its
    // editor, the program's own this time, opens on it with the customer's line.
    t.dettaglio.FabbricaDettFat = nullptr;
    risposte.Azzera();
    risposte.RispondiSeChiede(QString(), 1);
    t.activateWindow();
    p.Attendi();
    t.txt(20)->setFocus();
    p.Tasto(Qt::Key_A, Qt::AltModifier);
    auto *ed = dynamic_cast<frmPNDettFat *>(t.dettaglio.mfrmDettFat.get());
    ASSERT_TRUE(ed && ed->isVisible()) << risposte.Testi().join(u'|').toStdString();
    EXPECT_EQ(t.txt(10)->text().toInt(), 7101);
    EXPECT_TRUE(ed->membri.obInIns);
    const QString dove = QStringLiteral("Anno = %1 AND NumReg = 7101").arg(p.anno);
    EXPECT_EQ(
        p.postazione->Valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp WHERE RigReg = 1 AND ") + dove)
            .toInt(),
        1);
    ASSERT_NO_FATAL_FAILURE(ChiudiFattura(p, *ed));

    EXPECT_EQ(p.postazione->Valore(QStringLiteral("SELECT DescrLib FROM MovPnTes WHERE ") + dove).toString(),
        QStringLiteral("Prima del fermo"));
    EXPECT_GT(
        p.postazione->Valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDett WHERE ") + dove).toInt(), 1);
    // No hole in the register: the invoice kept the protocol it was saved with.
    EXPECT_EQ(ProtocolliVendite(p), (QList<int> { primo.first(), primo.first() + 1 }));
    EseguiInTransazione(p.postazione->conn, p.postazione->chiave,
        QStringLiteral("DELETE FROM MovPnTes WHERE Anno = %1 AND NumReg = 7150").arg(p.anno));
    NessunaTracciaRimasta(p);
}

// The invoice editor whose load meets the server stopped, as above, and whose unload after that
// failed load, the entry handed back already, is cut short once by the link lost under it: it stays
// among the loaded windows, handed back and without its lines.
class EditoreFatturaNonScaricato : public EditoreFatturaServerFermato
{
public:
    using EditoreFatturaServerFermato::EditoreFatturaServerFermato;
    bool troncato = false;

protected:
    void Form_Unload(bool &annulla) override
    {
        EditoreFatturaServerFermato::Form_Unload(annulla);
        if (!troncato) {
            troncato = true;
            const Contesto &ctx = gContesto();
            ctx.Db().Leggi(ctx.gsConnessione, QStringLiteral("SELECT COUNT(*) FROM LockGest")).next();
        }
    }
};

// Regression: an invoice editor left loaded after its entry was handed back (a close cut short
// after the hand-back) had no lines, and "Chiudi" and "EsciNoSalva" did nothing: no command could
// take it away and the program could not close. Each of them takes it away, while the server is
// still stopped; the operator is told the link was lost and the entry will go once the server
// answers, and once it answers the books hold no trace of it.
TEST_F(ServerPersoTestata, LEditoreDellaFatturaRestituitaSiChiudeAncheSenzaRighe)
{
    PostazioneTasti &p = Postazione();
    frmPNTest &t = *p.f;
    RisposteOperatore &risposte = p.postazione->risposte;
    EditoreFatturaNonScaricato *editore = nullptr;
    const auto conta = [&](const QString &sql) { return p.postazione->Valore(sql).toInt(); };
    int numero = 7301;
    for (const char *comando : { "Chiudi", "EsciNoSalva" }) {
        SCOPED_TRACE(comando);
        editore = nullptr;
        t.dettaglio.mfrmDettFat.reset();
        t.dettaglio.FabbricaDettFat = [&] {
            auto e = std::make_unique<EditoreFatturaNonScaricato>(*cluster);
            editore = e.get();
            return e;
        };
        DigitaFattura(p, QStringLiteral("Fattura restituita"), QString::number(numero), numero);
        ++numero;
        ASSERT_NE(editore, nullptr) << risposte.Testi().join(u'|').toStdString();
        ASSERT_TRUE(editore->fermato && editore->troncato) << risposte.Testi().join(u'|').toStdString();
        // The state the command meets: loaded, handed back, without its lines.
        ASSERT_TRUE(editore->Caricata()) << risposte.Testi().join(u'|').toStdString();
        const QString detto = risposte.Testi().join(u'|');
        EXPECT_TRUE(detto.contains(QStringLiteral("La connessione al server del database si è interrotta")))
            << detto.toStdString();
        EXPECT_TRUE(detto.contains(QStringLiteral("Saranno riaperte appena il server torna disponibile")))
            << detto.toStdString();
        EXPECT_FALSE(detto.contains(QStringLiteral("cancellarla prima di registrarla")))
            << detto.toStdString();

        try {
            editore->Comando(QString::fromLatin1(comando));
        } catch (const ErroreVb &e) {
            ADD_FAILURE() << "errore uscito dall'editore: " << e.descrizione.toStdString();
        }
        EXPECT_FALSE(editore->Caricata()) << risposte.Testi().join(u'|').toStdString();
        EXPECT_FALSE(Finestra::Caricate().contains(editore));

        // The server back, the operator's next command in the header hands the invoice back to an
        // editor, the program's own; he gives it up there, and it goes with its lock.
        t.dettaglio.mfrmDettFat.reset();
        t.dettaglio.FabbricaDettFat = nullptr;
        ASSERT_TRUE(cluster->Avvia()) << cluster->errore().toStdString();
        risposte.Azzera();
        risposte.RispondiSeChiede(QString(), 1);
        t.activateWindow();
        p.Attendi();
        t.txt(20)->setFocus();
        p.Tasto(Qt::Key_A, Qt::AltModifier);
        auto *ed = dynamic_cast<frmPNDettFat *>(t.dettaglio.mfrmDettFat.get());
        ASSERT_TRUE(ed && ed->Caricata()) << risposte.Testi().join(u'|').toStdString();
        EXPECT_EQ(
            conta(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE DescrLib = 'Fattura restituita'")), 1);
        ed->Comando(QStringLiteral("EsciNoSalva"));
        p.Attendi();
        EXPECT_FALSE(ed->Caricata()) << risposte.Testi().join(u'|').toStdString();
        EXPECT_EQ(
            conta(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE DescrLib = 'Fattura restituita'")), 0)
            << risposte.Testi().join(u'|').toStdString();
        NessunaTracciaRimasta(p);
        ASSERT_NO_FATAL_FAILURE(RitornoAllaRicerca(p));
    }
}

// The server drops the program's link at the very statements that read the new header back after
// its save committed: the journal's headers are read through a view whose condition ends the
// reading connection on the row of the entry described below, outside a unit of work that writes
// (the save's own readings inside its transaction go through), the first `volte` times.
const QString DescrizioneTrappola = QStringLiteral("Letta mentre cade il server");

void TrappolaSullaRilettura(DbConn &conn, const QString &chiave, int volte)
{
    for (const QString &sql : {
             QStringLiteral("ALTER TABLE MovPnTes RENAME TO MovPnTesDati"),
             QStringLiteral("CREATE SEQUENCE pn_trappola"),
             QStringLiteral("CREATE FUNCTION pn_trappola(descrizione text) RETURNS boolean LANGUAGE plpgsql "
                            "VOLATILE AS $$ "
                            "BEGIN IF descrizione = '%1' AND txid_current_if_assigned() IS NULL "
                            "AND nextval('pn_trappola') <= %2 THEN PERFORM "
                            "pg_terminate_backend(pg_backend_pid()); END IF; "
                            "RETURN true; END $$")
                 .arg(DescrizioneTrappola)
                 .arg(volte),
             QStringLiteral(
                 "CREATE VIEW MovPnTes AS SELECT * FROM MovPnTesDati WHERE pn_trappola(DescrLib::text)"),
         })
        EseguiInTransazione(conn, chiave, sql);
}

// The new entry's header saved, its reading back met the lost link: once (the page reads it again
// and shows it saved) or twice (the page cannot show it). What the operator is told is what the
// books hold: an entry shown saved goes on to its lines, with no word of a failed write; one the
// page could not show is handed to its lines once it is found in the books, or he is told that it
// will be once the server answers. Never a header in the books that he was not told of.
class RiletturaTestata : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        if (TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota (la esporta .ci/run)";
    }
    PostazioneTasti &Postazione() { return ApriPostazione(postazione); }

    std::unique_ptr<PostazioneTasti> postazione;
};

TEST_P(RiletturaTestata, DiceComeStaLaTestataQuandoCadeIlServer)
{
    PostazioneTasti &p = Postazione();
    frmPNTest &t = *p.f;
    RisposteOperatore &risposte = p.postazione->risposte;
    DbConn conn;
    const QString chiave = conn.ApriDb(p.db.nome());
    TrappolaSullaRilettura(conn, chiave, GetParam());
    const auto valore = [&](const QString &sql) {
        QSqlQuery q = conn.Interroga(chiave, sql);
        return q.next() ? q.value(0) : QVariant();
    };
    const int blocchi = valore(QStringLiteral("SELECT COUNT(*) FROM LockGest")).toInt();

    p.Tasto(Qt::Key_Return);
    p.Scrivi(QStringLiteral("0"));
    p.Tasto(Qt::Key_Return);
    ASSERT_EQ(t.ogComPag->Modo(), ModoPagina::Inserimento) << risposte.Testi().join(u'|').toStdString();
    // A number of its own, as above.
    t.txt(10)->setText(QString::number(7200 + GetParam()));
    p.Scrivi(QStringLiteral("15/03/%1").arg(p.anno));
    p.Tasto(Qt::Key_Return);
    p.Scrivi(QStringLiteral("GIR"));
    p.Tasto(Qt::Key_Return);
    p.Tasto(Qt::Key_Return);
    p.Scrivi(DescrizioneTrappola);
    try {
        p.Tasto(Qt::Key_F10);
    } catch (const ErroreVb &e) {
        ADD_FAILURE() << "errore uscito dalla finestra: " << e.descrizione.toStdString();
    }
    // The view's condition ran where it should: the link dropped at the readings back.
    ASSERT_GE(valore(QStringLiteral("SELECT last_value FROM pn_trappola")).toInt(), GetParam())
        << risposte.Testi().join(u'|').toStdString();
    const QString detto = risposte.Testi().join(u'|');
    const QString dove
        = QStringLiteral("SELECT COUNT(*) FROM MovPnTesDati WHERE DescrLib = '%1'").arg(DescrizioneTrappola);
    const bool mostrata = t.dettaglio.mfrmDettDiv && t.dettaglio.mfrmDettDiv->isVisible();
    EXPECT_FALSE(detto.contains(QStringLiteral("cancellarla prima di registrarla"))) << detto.toStdString();
    if (mostrata) {
        // Shown saved and handed to its lines: in the books, and nothing said otherwise, or, told
        // not saved by the lost reading of its save, told next that it is saved after all.
        EXPECT_EQ(valore(dove).toInt(), 1);
        EXPECT_FALSE(detto.contains(QStringLiteral("non riuscit"))) << detto.toStdString();
        const qsizetype nonSalvata = detto.lastIndexOf(QStringLiteral("non è stata salvata"));
        EXPECT_TRUE(nonSalvata < 0
            || detto.indexOf(QStringLiteral("risulta salvata: se ne aprono le righe"), nonSalvata)
                > nonSalvata)
            << detto.toStdString();
        // He leaves it without lines ("Esci Annullando"): the new entry goes with its lock.
        p.Tasto(Qt::Key_E, Qt::AltModifier);
        EXPECT_FALSE(t.dettaglio.mfrmDettDiv && t.dettaglio.mfrmDettDiv->isVisible())
            << risposte.Testi().join(u'|').toStdString();
    } else {
        EXPECT_TRUE(detto.contains(QStringLiteral("La connessione al server del database si è interrotta")))
            << detto.toStdString();
        // Not shown: by the operator's next command at the latest the entry is handed to its lines,
        // which he leaves without lines.
        if (valore(dove).toInt() != 0) {
            EXPECT_TRUE(detto.contains(QStringLiteral("sarà riaperta appena il server torna disponibile")))
                << detto.toStdString();
            t.txt(20)->setFocus();
            p.Tasto(Qt::Key_A, Qt::AltModifier);
            ASSERT_TRUE(t.dettaglio.mfrmDettDiv && t.dettaglio.mfrmDettDiv->isVisible())
                << risposte.Testi().join(u'|').toStdString();
            p.Tasto(Qt::Key_E, Qt::AltModifier);
        }
    }
    EXPECT_EQ(valore(dove).toInt(), 0) << risposte.Testi().join(u'|').toStdString();
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM LockGest")).toInt(), blocchi)
        << risposte.Testi().join(u'|').toStdString();
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTesDati WHERE NumReg IS NULL OR NumReg = 0"))
                  .toInt(),
        0);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp")).toInt(), 0);
    conn.ChiudiTutto();
}

INSTANTIATE_TEST_SUITE_P(Letture, RiletturaTestata, ::testing::Values(1, 2),
    [](const auto &info) { return info.param == 1 ? std::string("UnaCaduta") : std::string("DueCadute"); });

} // namespace
} // namespace pn::test
