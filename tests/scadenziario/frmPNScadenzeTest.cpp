// The due-date schedule offscreen over a posted invoice, on both engines: the list, the rows
// written from the grid, deleting, clearing and regenerating with what another connection did
// meanwhile, the keys, the read-only switch and the call back to the opener.

#include "scadenziario/frmPNScadenze.h"

#include "contesto/Messaggi.h"
#include "kit/lookup/LibreriaAiuti.h"
#include "kit/lookup/frmAiuto.h"
#include "kit/ui/BarraPulsanti.h"
#include "scadenziario/BancoFinestraScadenziario.h"
#include "scadenziario/PassiGriglia.h"
#include "support/AiutiProva.h"
#include "support/GuidaTasti.h"
#include "support/StatoProgramma.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <tuple>

using namespace pn;
using namespace pn::test;

namespace {

// Expected when at least one of the rows selected for deletion is in use; the refusal covers the
// whole selection, free rows included.
const QString NonCancellabili
    = QStringLiteral("Ci sono delle scadenze non cancellabili fra quelle selezionate");
// The closing question. It follows a first line that gives the two totals that differ, and the
// tests join the two parts.
const QString ChiusuraChiede
    = QStringLiteral("Rigenerare le scadenze, mantenerle come sono o tornare allo scadenziario?");
// The order gives the answers their numbers: Rispondi(1) regenerates, Rispondi(2) keeps the due
// dates as they are and Rispondi(3) goes back to the schedule.
const QStringList RigeneraMantieniAnnulla
    = { QStringLiteral("&Rigenera"), QStringLiteral("&Mantieni"), QStringLiteral("&Annulla") };

// The window over the fixture's registration, opened over a window of its own.
class BancoFinestraScadenze : public BancoFinestraScadenziario<frmPNScadenze>
{
protected:
    // membri supplies the invoice's data and imposta then overrides what a case needs, such as the
    // currency and its rate, or the switch to the staging archive.
    frmPNScadenze &apri(const std::function<void(frmPNScadenze &)> &imposta = {})
    {
        return apriFinestra(QStringLiteral("Scadenze"), membri, imposta);
    }
    // Entry 2026/7, invoice A/17 of 1.220,00 with payment condition M3F. The total is what the
    // closing compares the due dates with when nothing else reduces it, and the bank is copied to
    // the due dates added from the grid.
    static void membri(frmPNScadenze &f)
    {
        f.osAnnoReg = QStringLiteral("2026");
        f.osNumReg = QStringLiteral("7");
        f.osDataReg = QStringLiteral("10/03/2026");
        f.osCausale = QStringLiteral("FV");
        f.osSegnoPrinc = QStringLiteral("D");
        f.osClieForn = QStringLiteral("01-03-101");
        f.oiTipoConto = 3;
        f.osPagamento = QStringLiteral("M3F");
        f.osMoneta = QStringLiteral("Euro");
        f.osCambio = QStringLiteral("1");
        f.osPreDoc = QStringLiteral("A");
        f.osNumDoc = QStringLiteral("17");
        f.osDataDoc = QStringLiteral("15/01/2026");
        f.osNumProt = QStringLiteral("42");
        f.osImporto = QStringLiteral("1.220,00");
        f.osBanca = QStringLiteral("Intesa");
        f.osRagRB = QStringLiteral("S");
    }

    // The window made active, the keyboard on its grid.
    static void sullaGriglia(frmPNScadenze &w)
    {
        // Keys sent with Premi depend on where the focus is, and the focus can arrive late, so it
        // is awaited. A failed wait ends only this helper; callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        w.activateWindow();
        w.dbgRiga->setFocus();
        ASSERT_TRUE(AttendiFinche([&] { return QApplication::focusWidget() == w.dbgRiga; }));
    }

    // A payment on account of 720,00 on the invoice (document 2026/55), posted: the posting leaves
    // 500,00 of its 1.220,00 due.
    void accontoDi720()
    {
        ScriviRegistrazione([&](const QString &sql) { esegui(sql); }, QStringLiteral("MovPnTes"),
            QStringLiteral("MovPnDett"), QStringLiteral("MovPnIva"), Acconto("720"));
        // Ties entry 7 to document 2026/55, the number the advance is posted under; from then on
        // the amount due is 1.220,00 - 720,00 = 500,00.
        esegui(QStringLiteral("UPDATE MovPnTes SET AnnoFat = 2026, NumRifFat = 55 WHERE NumReg = 7"));
    }

    // Puts a value into a cell of the grid as the operator would.
    void scrivi(int riga, ModelloScadenze::Colonna colonna, const QString &testo)
    {
        // Moves to the cell before setting it, as the operator would. The result of setData is not
        // looked at: the tests see a refusal through the messages, and the row is stored only by a
        // later command.
        f->dbgRiga->setCurrentIndex(f->DatRiga->index(riga, colonna));
        f->DatRiga->setData(f->DatRiga->index(riga, colonna), testo);
    }
};

using FinestraScadenze = FinestraScadenziarioSuMotore<BancoFinestraScadenze>;

TEST_P(FinestraScadenze, ElencaLeScadenzeDellaRegistrazione)
{
    scadenza(1, UsoScadenza::Libera, "2026-04-30");
    scadenza(2, UsoScadenza::Pagata, "2026-05-31");
    // This one belongs to entry 8 and must stay out of the list.
    scadenza(3, UsoScadenza::Libera, "2026-04-30", 8);
    // ZZ is not a known payment kind: the row is listed all the same, with its code and an empty
    // description.
    esegui(QStringLiteral("UPDATE Scadenze SET PagTipo = 'ZZ' WHERE NumProg = 1"));
    frmPNScadenze &w = apri();
    ASSERT_EQ(w.oiLoadOk, 1);
    ASSERT_EQ(w.DatRiga->rowCount(), 2);
    const auto cella = [&](int r, int c) { return w.DatRiga->data(w.DatRiga->index(r, c)).toString(); };
    EXPECT_EQ(cella(0, ModelloScadenze::TipoScad), QStringLiteral("ZZ"));
    EXPECT_EQ(cella(0, ModelloScadenze::Descrizione), QString());
    EXPECT_EQ(cella(0, ModelloScadenze::InUso), QString());
    EXPECT_EQ(cella(1, ModelloScadenze::Descrizione), QStringLiteral("Ricevuta bancaria"));
    EXPECT_EQ(cella(1, ModelloScadenze::Scadenza), QStringLiteral("31/05/2026"));
    // The paid row carries the in-use mark, which the free one above lacks.
    EXPECT_EQ(cella(1, ModelloScadenze::InUso), QStringLiteral("*"));
    EXPECT_EQ(w.txtRiga->text(), QStringLiteral("1 / 2"));
    EXPECT_EQ(w.lab(130)->text(), QStringLiteral("17/A     15/01/2026"));
    EXPECT_FALSE(w.tolComlin->Button(QStringLiteral("Stampa"))->isVisibleTo(&w));
    // The opener stays disabled as long as the schedule is open.
    EXPECT_FALSE(apritore->isEnabled());
}

TEST_P(FinestraScadenze, RegistrazioneDiAppoggioElencaIlNumeroNegato)
{
    // Staged due dates are stored under the negated entry number. With oiNegScadApp at -1 the
    // window looks for -7, so the second row, stored under the default entry 7, is not listed.
    scadenza(1, UsoScadenza::Libera, "2026-04-30", -7);
    scadenza(2);
    frmPNScadenze &w = apri([](frmPNScadenze &s) {
        s.osTipoArcPn = QStringLiteral("A");
        s.oiNegScadApp = -1;
    });
    ASSERT_EQ(w.DatRiga->rowCount(), 1);
    EXPECT_EQ(w.DatRiga->Righe()[0].riga.numProg, 1);
}

TEST_P(FinestraScadenze, F10ChiudeERichiamaLApritoreUnaVolta)
{
    // The three instalments of the invoice's 1.220,00: nothing to ask.
    scadenza(1, UsoScadenza::Libera, "2026-02-28", 7, "406.67");
    scadenza(2, UsoScadenza::Libera, "2026-03-31", 7, "406.67");
    scadenza(3, UsoScadenza::Libera, "2026-04-30", 7, "406.66");
    frmPNScadenze &w = apri();
    QKeyEvent f10(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
    w.dbgRiga->setFocus();
    // The key is sent to the grid, which has the focus: the window has to catch it from there.
    QApplication::sendEvent(w.dbgRiga, &f10);
    EXPECT_FALSE(w.Caricata());
    EXPECT_EQ(richiamate, 1);
    EXPECT_TRUE(apritore->isEnabled());
}

TEST_P(FinestraScadenze, CancEAltConLaLetteraDelPulsante)
{
    scadenza(1, UsoScadenza::Libera, "2026-04-30");
    scadenza(2, UsoScadenza::Libera, "2026-05-31");
    frmPNScadenze &w = apri();
    const auto premi = [&](Qt::Key tasto, Qt::KeyboardModifiers mod) {
        // The events are sent straight to the grid, Alt with a letter included, to check that the
        // window acts on them while the grid has the keyboard.
        QKeyEvent e(QEvent::KeyPress, tasto, mod);
        QApplication::sendEvent(w.dbgRiga, &e);
    };
    w.activateWindow();
    w.dbgRiga->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w.dbgRiga);
    // Answers are queued before the key is pressed, because the question is asked and answered
    // while the key is being handled. The first button means yes.
    messaggi.Rispondi(1);
    premi(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(numeri(), (std::vector<int> { 2 }));
    premi(Qt::Key_P, Qt::AltModifier); // "Stampa" is hidden: nothing
    EXPECT_TRUE(w.Caricata());
    messaggi.Rispondi(1);
    premi(Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(numeri().empty());
    // With no rows left the counter shows zero for the position too.
    EXPECT_EQ(w.txtRiga->text(), QStringLiteral("0 / 0"));
}

// F2 opens the list of payment kinds on the payment-kind column, and no list on the others.
TEST_P(FinestraScadenze, F2ApreLaListaSoloSulTipoPagamento)
{
    LibreriaAiuti lib;
    AvviaAiuti(lib, host, gContesto(), conn, chiave);
    // Each help window that opens leaves one entry here, so the size of the list tells how many
    // times F2 opened one.
    std::vector<QString> aperte;
    frmAiuto::ImpostaAzioneProva([&](frmAiuto &a) { aperte.push_back(a.txtCerca->text()); });
    // The test action and ggAziAiuti are global while lib and aperte are local. The guard is
    // declared after both, so it clears the globals before the locals are destroyed, even when an
    // assertion leaves the test early; otherwise a later help window would call into objects that
    // are gone.
    const auto fine = qScopeGuard([] {
        frmAiuto::ImpostaAzioneProva({});
        ggAziAiuti = nullptr;
    });
    scadenza(1);
    frmPNScadenze &w = apri();
    ASSERT_NO_FATAL_FAILURE(sullaGriglia(w));
    for (const auto colonna : { ModelloScadenze::Scadenza, ModelloScadenze::Importo, ModelloScadenze::Rata,
             ModelloScadenze::Descrizione }) {
        w.dbgRiga->setCurrentIndex(w.DatRiga->index(0, colonna));
        Premi(Qt::Key_F2);
    }
    // None of the four other columns opens a list, so the single entry counted below comes from
    // the payment kind.
    EXPECT_TRUE(aperte.empty());
    w.dbgRiga->setCurrentIndex(w.DatRiga->index(0, ModelloScadenze::TipoScad));
    Premi(Qt::Key_F2);
    EXPECT_EQ(aperte.size(), 1u);
}

TEST_P(FinestraScadenze, CellaInModificaScrittaPrimaDelComando)
{
    scadenza(1);
    frmPNScadenze &w = apri();
    const QModelIndex importo = w.DatRiga->index(0, ModelloScadenze::Importo);
    w.dbgRiga->setCurrentIndex(importo);
    w.dbgRiga->edit(importo);
    // The editor is left open on purpose: the text is not yet in the model when Salva is called,
    // and the command has to commit the cell before it writes the row.
    QLineEdit *editor = w.dbgRiga->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("250,50"));
    w.ButtonComando(QStringLiteral("Salva"));
    // The stored number comes back as a double and is turned into Valuta, so that both sides are
    // compared as exact amounts: 250,50 typed must equal 250.5.
    EXPECT_EQ(Valuta::daDouble(
                  valore(QStringLiteral("SELECT ImportoScad FROM Scadenze WHERE NumProg = 1")).toDouble()),
        *Valuta::daTesto(u"250.5"));
}

TEST_P(FinestraScadenze, OrdinamentoPerColonna)
{
    scadenza(1, UsoScadenza::Libera, "2026-06-30", 7, "100");
    scadenza(2, UsoScadenza::Libera, "2026-04-30", 7, "300");
    frmPNScadenze &w = apri();
    // The opening order is by date, so the April row precedes the June one although its number is
    // higher. Sorting by amount reverses them, 100 before 300.
    ASSERT_EQ(w.DatRiga->Righe()[0].riga.numProg, 2);
    EXPECT_TRUE(w.Ordina(ModelloScadenze::Importo));
    EXPECT_EQ(w.DatRiga->Righe()[0].riga.numProg, 1);
    // The in-use column cannot be sorted on: the call returns false and a message says so.
    EXPECT_FALSE(w.Ordina(ModelloScadenze::InUso));
    ASSERT_FALSE(messaggi.Messaggi().empty());
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Impossibile ordinare su questo campo"));
    EXPECT_TRUE(messaggi.Ultimo().sistema);
}

TEST_P(FinestraScadenze, SolaLetturaNonLasciaScrivere)
{
    scadenza(1);
    frmPNScadenze &w = apri([](frmPNScadenze &s) { s.osParam = QStringLiteral("/RO"); });
    EXPECT_EQ(w.oiAbilRW, 0);
    // Read only reaches the cells as well as the buttons that add, clear and regenerate.
    EXPECT_FALSE(w.DatRiga->flags(w.DatRiga->index(0, ModelloScadenze::Rata)) & Qt::ItemIsEditable);
    EXPECT_FALSE(w.tolComlin->Button(QStringLiteral("Nuovo"))->isEnabled());
    EXPECT_FALSE(w.ComAzzera->isEnabled());
    EXPECT_FALSE(w.ComRigenera->isEnabled());
}

// Regression: read-only, the schedule on due dates that no longer add up to the invoice asked on
// closing, and "Rigenera" (or Alt+R, Alt+Z) wrote the due dates anew.
TEST_P(FinestraScadenze, SolaLetturaChiudeSenzaChiedereENonScrive)
{
    // 762,81 + 762,80 = 1.525,61 against a document of 1.220,00: outside read-only mode this
    // difference would raise the closing question.
    scadenza(1, UsoScadenza::Libera, "2026-02-28", 7, "762.81");
    scadenza(2, UsoScadenza::Libera, "2026-03-31", 7, "762.80");
    // Marks the rows as written by the posting and not by hand; that they are still marked so at
    // the end is part of the check.
    esegui(QStringLiteral("UPDATE Scadenze SET Manuale = 'N'"));
    frmPNScadenze &w = apri([](frmPNScadenze &s) { s.osParam = QStringLiteral("/RO"); });
    ASSERT_NO_FATAL_FAILURE(sullaGriglia(w));
    const QString scadenze = QStringLiteral("FROM Scadenze WHERE AnnoReg = 2026 AND NumReg = 7");
    for (const Qt::Key lettera : { Qt::Key_R, Qt::Key_Z }) {
        SCOPED_TRACE(lettera);
        // An affirmative answer is kept ready on purpose: were a question asked after all, it
        // would be accepted, and both the messages and the rows would show it.
        messaggi.Rispondi(1);
        Premi(lettera, Qt::AltModifier);
    }
    for (QPushButton *p : { w.ComRigenera, w.ComAzzera })
        QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, p->rect().center());
    // The opener's request does not pass through the disabled button, so it is tried separately;
    // it acts only when the pending events run, hence the call after it.
    w.LanciaRigenera();
    lasciaScattare();
    EXPECT_TRUE(messaggi.Messaggi().empty());
    EXPECT_EQ(numeri(), (std::vector<int> { 1, 2 }));

    messaggi.Rispondi(1);
    Premi(Qt::Key_F10);
    EXPECT_TRUE(messaggi.Messaggi().empty());
    EXPECT_FALSE(w.Caricata());
    EXPECT_EQ(richiamate, 1);
    EXPECT_EQ(numeri(), (std::vector<int> { 1, 2 }));
    // The same total, and below the same two rows marked N: a regeneration would have written
    // three instalments that add up to 1.220,00.
    EXPECT_NEAR(valore(QStringLiteral("SELECT SUM(ImportoScad) ") + scadenze).toDouble(), 1525.61, 0.001);
    EXPECT_EQ(
        valore(QStringLiteral("SELECT COUNT(*) ") + scadenze + QStringLiteral(" AND Manuale = 'N'")).toInt(),
        2);
}

TEST_P(FinestraScadenze, TipoInesistenteRifiutatoNellaCella)
{
    scadenza(1);
    frmPNScadenze &w = apri();
    // An unknown kind is refused by the cell itself, before any save. A known one is accepted in
    // lower case and fills in its description.
    EXPECT_FALSE(w.DatRiga->setData(w.DatRiga->index(0, ModelloScadenze::TipoScad), QStringLiteral("XX")));
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Codice Tipo Pagamento non valido"));
    EXPECT_TRUE(w.DatRiga->setData(w.DatRiga->index(0, ModelloScadenze::TipoScad), QStringLiteral("rd")));
    EXPECT_EQ(w.DatRiga->data(w.DatRiga->index(0, ModelloScadenze::Descrizione)).toString(),
        QStringLiteral("Rimessa diretta"));
}

// --- deleting ---------------------------------------------------------------------------------------

TEST_P(FinestraScadenze, TreRigheSelezionateConQuellaDiMezzoInUso)
{
    scadenza(1, UsoScadenza::Libera, "2026-04-30");
    scadenza(2, UsoScadenza::Pagata, "2026-05-31");
    scadenza(3, UsoScadenza::Libera, "2026-06-30");
    frmPNScadenze &w = apri();
    // The selection takes in the paid row between two free ones. Deletion is all or nothing, so
    // the free rows 1 and 3 survive as well.
    w.dbgRiga->selectAll();
    w.ButtonComando(QStringLiteral("Cancella"));
    EXPECT_EQ(messaggi.Ultimo().testo(), NonCancellabili);
    EXPECT_EQ(numeri(), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ(w.DatRiga->rowCount(), 3);
}

// The delete once trusted the rows as the grid had read them.
TEST_P(FinestraScadenze, CancellazioneConRigaPagataNelFrattempo)
{
    scadenza(1, UsoScadenza::Libera, "2026-04-30");
    scadenza(2, UsoScadenza::Libera, "2026-05-31");
    scadenza(3, UsoScadenza::Libera, "2026-06-30");
    frmPNScadenze &w = apri();
    // The payment arrives after the grid has read its rows, so the grid still believes due date 2
    // is free.
    esegui(QStringLiteral("UPDATE Scadenze SET NumRegPag = 30 WHERE NumProg = 2"));
    w.dbgRiga->selectAll();
    // Even with the confirmation given, the state in the database decides: the deletion is refused
    // and the grid is read again, which is how the second row comes to show as in use.
    messaggi.Rispondi(1);
    w.ButtonComando(QStringLiteral("Cancella"));
    EXPECT_EQ(messaggi.Ultimo().testo(), NonCancellabili);
    EXPECT_EQ(numeri(), (std::vector<int> { 1, 2, 3 }));
    ASSERT_EQ(w.DatRiga->rowCount(), 3);
    EXPECT_TRUE(w.DatRiga->Righe()[1].inUso);

    esegui(QStringLiteral("UPDATE Scadenze SET NumRegPag = 0 WHERE NumProg = 2"));
    // The payment is gone from the table, but the grid still has the row marked as in use until it
    // is refreshed.
    w.ButtonComando(QStringLiteral("Aggiorna"));
    w.dbgRiga->selectAll();
    messaggi.Rispondi(1);
    w.ButtonComando(QStringLiteral("Cancella"));
    // With several rows selected the question names their number; for a single row it has another
    // wording.
    EXPECT_EQ(
        messaggi.Ultimo().testo(), QStringLiteral("Confermi la cancellazione delle 3 scadenze selezionate?"));
    EXPECT_TRUE(numeri().empty());
}

// A due date once left the books on one key, and the schedule closed on due dates that no longer
// added up to the invoice without a word.
TEST_P(FinestraScadenze, CancellaChiedeEChiusuraSbilanciataAvvisa)
{
    scadenza(1, UsoScadenza::Libera, "2026-04-30", 7, "610");
    scadenza(2, UsoScadenza::Libera, "2026-05-31", 7, "610");
    frmPNScadenze &w = apri();
    ASSERT_NO_FATAL_FAILURE(sullaGriglia(w));
    const QString domanda = QStringLiteral("Confermi la cancellazione della scadenza?");
    const QStringList siNo { QStringLiteral("&Si"), QStringLiteral("&No") };
    for (const Qt::Key tasto : { Qt::Key_Delete, Qt::Key_C }) {
        SCOPED_TRACE(tasto);
        const Qt::KeyboardModifiers mod = tasto == Qt::Key_C ? Qt::AltModifier : Qt::NoModifier;
        // Esc on the confirmation counts as "No": the due date stays in the table and in the grid,
        // whichever key asked for the deletion.
        messaggi.PremiEsc();
        Premi(tasto, mod);
        EXPECT_EQ(messaggi.Ultimo().testo(), domanda);
        EXPECT_EQ(messaggi.Ultimo().pulsanti(), siNo);
        EXPECT_EQ(numeri(), (std::vector<int> { 1, 2 }));
        EXPECT_EQ(w.DatRiga->rowCount(), 2);
    }
    messaggi.Rispondi(1);
    Premi(Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(numeri(), (std::vector<int> { 2 }));
    EXPECT_EQ(w.DatRiga->rowCount(), 1);

    // One due date of 610 is left of the two, against a document of 1.220,00.
    const QString avviso = QStringLiteral("Il totale delle scadenze (610,00) non corrisponde al totale del "
                                          "documento (1.220,00).\r\n")
        + ChiusuraChiede;
    // Esc on the closing question returns to the schedule: the window stays loaded and the opener
    // is not called.
    messaggi.PremiEsc();
    Premi(Qt::Key_F10);
    EXPECT_EQ(messaggi.Ultimo().testo(), avviso);
    EXPECT_EQ(messaggi.Ultimo().pulsanti(), RigeneraMantieniAnnulla);
    EXPECT_TRUE(w.Caricata());
    EXPECT_EQ(richiamate, 0);
    // The second answer accepts the difference: the window closes and the remaining due date is
    // left as it is.
    messaggi.Rispondi(2);
    Premi(Qt::Key_F10);
    EXPECT_FALSE(w.Caricata());
    EXPECT_EQ(richiamate, 1);
    EXPECT_EQ(numeri(), (std::vector<int> { 2 }));
    // No answer is left over, so each one queued met its question.
    EXPECT_EQ(messaggi.RisposteInAttesa(), 0u);
}

// Regression: with its payment condition deleted the measure could not be taken, and due dates
// that no longer added up to the invoice closed without a word when nothing was changed here.
TEST_P(FinestraScadenze, SenzaMisuraChiedeSulTotaleDelDocumento)
{
    scadenza(1, UsoScadenza::Libera, "2026-02-28", 7, "762.81");
    scadenza(2, UsoScadenza::Libera, "2026-03-31", 7, "762.80");
    // Without the payment condition the amount to be scheduled cannot be worked out from the
    // entry, and the comparison falls back on the document's total.
    esegui(QStringLiteral("DELETE FROM Pagamenti WHERE Pagamento = 'M3F'"));
    frmPNScadenze &w = apri();
    ASSERT_NO_FATAL_FAILURE(sullaGriglia(w));
    // The due dates are kept, the answer that needs no payment condition.
    messaggi.Rispondi(2);
    Premi(Qt::Key_H, Qt::AltModifier);
    ASSERT_FALSE(messaggi.Messaggi().empty());
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral("Il totale delle scadenze (1.525,61) non corrisponde al totale del documento "
                       "(1.220,00).\r\n")
            + ChiusuraChiede);
    EXPECT_EQ(messaggi.Ultimo().pulsanti(), RigeneraMantieniAnnulla);
    EXPECT_FALSE(w.Caricata());
    EXPECT_EQ(richiamate, 1);
    EXPECT_EQ(numeri(), (std::vector<int> { 1, 2 }));
}

// In the staging archive the measure is read from its own tables, and "Rigenera" writes the due
// dates under the negated number, as the posting does there.
TEST_P(FinestraScadenze, ArchivioDiAppoggioChiedeERigeneraSottoIlNumeroNegato)
{
    // The invoice is written into the three staging tables, two of which the window is then
    // pointed to through osFilePNTest and osFilePNDet; the due dates carry the negated number that
    // goes with them.
    Registrazione r;
    r.righe = FatturaVendita();
    ScriviRegistrazione([&](const QString &sql) { esegui(sql); }, QStringLiteral("MovPnTesFatt"),
        QStringLiteral("MovPnDettFatt"), QStringLiteral("MovPnIvaFatt"), r);
    scadenza(1, UsoScadenza::Libera, "2026-02-28", -7, "762.81");
    scadenza(2, UsoScadenza::Libera, "2026-03-31", -7, "762.80");
    esegui(QStringLiteral("UPDATE Scadenze SET Manuale = 'N'"));
    frmPNScadenze &w = apri([](frmPNScadenze &s) {
        s.osTipoArcPn = QStringLiteral("A");
        s.oiNegScadApp = -1;
        s.osFilePNTest = QStringLiteral("MovPnTesFatt");
        s.osFilePNDet = QStringLiteral("MovPnDettFatt");
    });
    ASSERT_NO_FATAL_FAILURE(sullaGriglia(w));
    // The answer regenerates, after which the window closes by itself without a second question.
    messaggi.Rispondi(1);
    Premi(Qt::Key_H, Qt::AltModifier);
    ASSERT_FALSE(messaggi.Messaggi().empty());
    // The first message is checked and not the last, so the comparison stays on the closing
    // question whatever follows it.
    EXPECT_EQ(messaggi.Messaggi()[0].testo(),
        QStringLiteral("Il totale delle scadenze (1.525,61) non corrisponde al totale del documento "
                       "(1.220,00).\r\n")
            + ChiusuraChiede);
    EXPECT_FALSE(w.Caricata());
    EXPECT_EQ(messaggi.RisposteInAttesa(), 0u);
    // The new due dates add up to the invoice's 1.220,00 under -7, and none has slipped under the
    // positive number, where the posted entry would find it.
    EXPECT_NEAR(
        valore(QStringLiteral("SELECT SUM(ImportoScad) FROM Scadenze WHERE AnnoReg = 2026 AND NumReg = -7"))
            .toDouble(),
        1220.0, 0.001);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE NumReg = 7")).toInt(), 0);
}

// Due dates net of an advance on the invoice, as the posting writes them, close without a question:
// the measure is what the posting makes of the lines, not the document total.
TEST_P(FinestraScadenze, ScadenzeNonToccateChiudonoSenzaDomanda)
{
    accontoDi720();
    // The 500 equals what the advance leaves due, 1.220,00 - 720,00. A comparison with the
    // document's total would find 720,00 missing and ask.
    scadenza(1, UsoScadenza::Libera, "2026-04-30", 7, "500");
    frmPNScadenze &w = apri();
    ASSERT_NO_FATAL_FAILURE(sullaGriglia(w));
    Premi(Qt::Key_F10);
    EXPECT_FALSE(w.Caricata());
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

// Due dates that differ from what the posting leaves due after the advance are asked about against
// that amount, named as such.
TEST_P(FinestraScadenze, ScadenzeDiverseDallImportoAlNettoDellAcconto)
{
    accontoDi720();
    // The opposite case: 1.220,00 matches the document but not the 500,00 still due, so the
    // question is asked and its text names the amount to be scheduled instead of the document's
    // total.
    scadenza(1, UsoScadenza::Libera, "2026-04-30", 7, "1220");
    frmPNScadenze &w = apri();
    ASSERT_NO_FATAL_FAILURE(sullaGriglia(w));
    messaggi.PremiEsc();
    Premi(Qt::Key_F10);
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral("Il totale delle scadenze (1.220,00) non corrisponde all'importo da scadenzare del "
                       "documento (500,00).\r\n")
            + ChiusuraChiede);
    EXPECT_TRUE(w.Caricata());
}

// --- closing on due dates that the lines no longer make -------------------------------------------------

// How the operator closes the schedule, and answers its question.
enum class ChiusuraScadenze { F10, AltH, PulsanteChiudi, Esc };
// The first three are the buttons in their order; Esc and Invio are the keys, and in the cases
// below both leave the schedule open.
enum class RispostaChiusura { Rigenera, Mantieni, Annulla, Esc, Invio };

// One way of closing with one answer, and the state expected afterwards. An impossible
// regeneration has inUso true and the other two flags false: the operator chose it, yet the window
// stays and the due dates are unchanged.
struct CasoChiusuraScadenze
{
    const char *nome;
    ChiusuraScadenze chiusura;
    RispostaChiusura risposta;
    bool inUso; // the second due date is paid: nothing can be regenerated
    bool chiusa; // the window closed, the opener called back
    bool rigenerate; // the due dates stored are the posting's again
};

// Googletest finds this overload by the argument's type and prints the case's name in place of the
// bytes of the struct.
void PrintTo(const CasoChiusuraScadenze &c, std::ostream *os)
{
    *os << c.nome;
}

using ChiusuraScadenzeDiverse
    = FinestraScadenziarioSuMotore<BancoFinestraScadenze, std::tuple<MotoreProva, CasoChiusuraScadenze>>;

// Regression: the lines of the invoice changed (1.525,61 became 1.220,00) and its untouched due dates
// closed without a word, the receivable overstated: the schedule measured its due dates against
// themselves.
TEST_P(ChiusuraScadenzeDiverse, ChiedeEConservaLaScelta)
{
    const CasoChiusuraScadenze &c = std::get<1>(GetParam());
    // As the posting wrote them for the invoice's lines before one was deleted.
    scadenza(1, UsoScadenza::Libera, "2026-02-28", 7, "762.81");
    // Paying the second due date is enough to rule out a regeneration of both.
    scadenza(2, c.inUso ? UsoScadenza::Pagata : UsoScadenza::Libera, "2026-03-31", 7, "762.80");
    esegui(QStringLiteral("UPDATE Scadenze SET Manuale = 'N'"));
    frmPNScadenze &w = apri();
    ASSERT_NO_FATAL_FAILURE(sullaGriglia(w));

    // The answer has to be queued before the closing starts, because the question is answered
    // inside the handling of the key or click.
    switch (c.risposta) {
    case RispostaChiusura::Rigenera:
        messaggi.Rispondi(1);
        break;
    case RispostaChiusura::Mantieni:
        messaggi.Rispondi(2);
        break;
    case RispostaChiusura::Annulla:
        messaggi.Rispondi(3);
        break;
    case RispostaChiusura::Esc:
        messaggi.PremiEsc();
        break;
    case RispostaChiusura::Invio:
        messaggi.PremiInvio();
        break;
    }
    switch (c.chiusura) {
    case ChiusuraScadenze::F10:
        Premi(Qt::Key_F10);
        break;
    case ChiusuraScadenze::AltH:
        Premi(Qt::Key_H, Qt::AltModifier);
        break;
    case ChiusuraScadenze::PulsanteChiudi: {
        QToolButton *chiudi = w.tolComlin->Button(QStringLiteral("Chiudi"));
        QTest::mouseClick(chiudi, Qt::LeftButton, Qt::NoModifier, chiudi->rect().center());
        break;
    }
    case ChiusuraScadenze::Esc:
        Premi(Qt::Key_Escape);
        break;
    }
    ASSERT_FALSE(messaggi.Messaggi().empty());
    // The closing question is the first message in every case. When the regeneration is refused
    // another message follows it, which is why that one is read with Ultimo().
    EXPECT_EQ(messaggi.Messaggi()[0].testo(),
        QStringLiteral("Il totale delle scadenze (1.525,61) non corrisponde al totale del documento "
                       "(1.220,00).\r\n")
            + ChiusuraChiede);
    EXPECT_EQ(messaggi.Messaggi()[0].pulsanti(), RigeneraMantieniAnnulla);
    if (c.inUso) {
        EXPECT_EQ(messaggi.Ultimo().testo(),
            QStringLiteral("Non è possibile rigenerare\r\nCi sono delle scadenze non modificabili"));
    }
    EXPECT_EQ(w.Caricata(), !c.chiusa);
    EXPECT_EQ(richiamate, c.chiusa ? 1 : 0);
    // The single answer queued was used, and no further question waited for one.
    EXPECT_EQ(messaggi.RisposteInAttesa(), 0u);

    const QString scadenze = QStringLiteral("FROM Scadenze WHERE AnnoReg = 2026 AND NumReg = 7");
    if (c.rigenerate) {
        // M3F: three instalments of the 1.220,00 the lines now make.
        EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) ") + scadenze).toInt(), 3);
        // The new instalments are marked as the posting's own, so a later clear or regeneration
        // will not treat them as typed by hand.
        EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) ") + scadenze + QStringLiteral(" AND Manuale = 'N'"))
                      .toInt(),
            3);
        EXPECT_NEAR(valore(QStringLiteral("SELECT SUM(ImportoScad) ") + scadenze).toDouble(), 1220.0, 0.001);
    } else {
        // Kept, cancelled or refused: in all of these the two original due dates and their
        // 1.525,61 remain.
        EXPECT_EQ(numeri(), (std::vector<int> { 1, 2 }));
        EXPECT_NEAR(valore(QStringLiteral("SELECT SUM(ImportoScad) ") + scadenze).toDouble(), 1525.61, 0.001);
    }
    if (!c.chiusa) {
        // The operator stayed: the grid as it was, and the question again on the next close.
        EXPECT_EQ(w.DatRiga->rowCount(), 2);
        messaggi.Rispondi(2);
        // The grid is passed along with the key, so this second closing does not rely on where the
        // focus went after the first question.
        Premi(Qt::Key_F10, Qt::NoModifier, std::nullopt, w.dbgRiga);
        EXPECT_FALSE(w.Caricata());
        EXPECT_EQ(messaggi.Ultimo().pulsanti(), RigeneraMantieniAnnulla);
        // Keeping the due dates closes the window without touching them, also in the case where
        // one of them is paid.
        EXPECT_EQ(numeri(), (std::vector<int> { 1, 2 }));
    }
}

// Between them the six cases use each way of closing and each answer at least once, on both
// engines.
INSTANTIATE_TEST_SUITE_P(Casi, ChiusuraScadenzeDiverse,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::Values(CasoChiusuraScadenze { "AltHRigenera", ChiusuraScadenze::AltH,
                              RispostaChiusura::Rigenera, false, true, true },
            CasoChiusuraScadenze { "PulsanteChiudiMantiene", ChiusuraScadenze::PulsanteChiudi,
                RispostaChiusura::Mantieni, false, true, false },
            CasoChiusuraScadenze {
                "F10AnnullaResta", ChiusuraScadenze::F10, RispostaChiusura::Annulla, false, false, false },
            CasoChiusuraScadenze {
                "EscEdEscResta", ChiusuraScadenze::Esc, RispostaChiusura::Esc, false, false, false },
            CasoChiusuraScadenze {
                "InvioResta", ChiusuraScadenze::AltH, RispostaChiusura::Invio, false, false, false },
            CasoChiusuraScadenze { "RigenerazioneImpossibileResta", ChiusuraScadenze::AltH,
                RispostaChiusura::Rigenera, true, false, false })),
    [](const ::testing::TestParamInfo<std::tuple<MotoreProva, CasoChiusuraScadenze>> &info) {
        // The case's name comes first and the engine after an underscore; both use only characters
        // that a test name allows.
        return std::string(std::get<1>(info.param).nome)
            + (std::get<0>(info.param) == MotoreProva::Sqlite ? "_Sqlite" : "_Postgres");
    });

// --- clearing and regenerating ------------------------------------------------------------------------

// The in-use test once read the grid: a payment another workstation made since was wiped.
TEST_P(FinestraScadenze, PagamentoDiUnAltraConnessioneBloccaAzzera)
{
    scadenza(1);
    scadenza(2);
    frmPNScadenze &w = apri();
    {
        // A second connection to the same database stands for the other workstation. Its change is
        // committed and the connection closed before the window tries to clear, so the window can
        // learn of it only by reading the table again.
        DbConn altra;
        const QString k = altra.ApriDb(nomeDb());
        // A distinct payment is not needed to block a due date: a NumDist other than 0 puts it in
        // use as well.
        EseguiInTransazione(altra, k, QStringLiteral("UPDATE Scadenze SET NumDist = 4 WHERE NumProg = 1"));
        altra.ChiudiTutto();
    }
    messaggi.Rispondi(1); // the rows were typed by hand: delete them
    w.ComAzzera->click();
    // The clear has a text of its own, not the regeneration's.
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral("Non è possibile azzerare\r\nCi sono delle scadenze non modificabili"));
    EXPECT_EQ(numeri(), (std::vector<int> { 1, 2 }));
    // After the refusal the grid shows the state just read, not the one it was opened with.
    EXPECT_TRUE(w.DatRiga->Righe()[0].inUso);
}

TEST_P(FinestraScadenze, AzzeraSvuotaLaLista)
{
    scadenza(1);
    scadenza(2);
    // Written by the posting: cleared too only once the operator says so.
    esegui(QStringLiteral("UPDATE Scadenze SET Manuale = 'N'"));
    frmPNScadenze &w = apri();
    messaggi.Rispondi(1);
    w.ComAzzera->click();
    // One question and no more. With both rows marked N the warning about due dates typed by hand
    // does not appear, but the confirmation is still required.
    EXPECT_EQ(messaggi.Testi(), QStringList { QStringLiteral("Confermi l'azzeramento delle scadenze?") });
    EXPECT_TRUE(numeri().empty());
    EXPECT_EQ(w.DatRiga->rowCount(), 0);
}

// Nothing to clear: nothing to ask.
TEST_P(FinestraScadenze, AzzeraSenzaScadenzeNonChiede)
{
    frmPNScadenze &w = apri();
    w.ComAzzera->click();
    // An empty list gives the operator nothing to confirm, and the click leaves it empty.
    EXPECT_TRUE(messaggi.Messaggi().empty());
    EXPECT_EQ(w.DatRiga->rowCount(), 0);
}

TEST_P(FinestraScadenze, RigeneraConScadenzaInUsoAvvisa)
{
    // The due date is already in use when the window reads it, so no answer is prepared and the
    // regeneration ends with the refusal.
    scadenza(1, UsoScadenza::Trattenuta);
    frmPNScadenze &w = apri();
    w.ComRigenera->click();
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral("Non è possibile rigenerare\r\nCi sono delle scadenze non modificabili"));
    EXPECT_EQ(numeri(), (std::vector<int> { 1 }));
}

// Regenerating once deleted the due dates outside the posting's transaction.
TEST_P(FinestraScadenze, RigenerazioneFallitaTieneLeScadenze)
{
    scadenza(1);
    scadenza(2);
    // An unknown payment condition makes the calculation fail after the operator has agreed to
    // delete the rows.
    esegui(QStringLiteral("UPDATE MovPnTes SET Pagamento = 'BAD' WHERE NumReg = 7"));
    frmPNScadenze &w = apri();
    messaggi.Rispondi(1);
    w.ComRigenera->click();
    // First the question about the rows typed by hand, then the error. The deletion belongs to the
    // same transaction as the failed posting, so both due dates are still there, in the table and
    // in the grid.
    ASSERT_GE(messaggi.Messaggi().size(), 2u);
    EXPECT_TRUE(messaggi.Messaggi()[0].testo().contains(QStringLiteral("inserite manualmente")));
    EXPECT_TRUE(messaggi.Messaggi()[1].testo().startsWith(QStringLiteral("Errori nel calcolo scadenze")));
    EXPECT_EQ(numeri(), (std::vector<int> { 1, 2 }));
    EXPECT_EQ(w.DatRiga->rowCount(), 2);
}

TEST_P(FinestraScadenze, RigenerazioneChiestaDallApritoreDopoLApertura)
{
    scadenza(1);
    frmPNScadenze &w = apri();
    w.LanciaRigenera();
    // The request is only noted: nothing changes until the pending events run, so the answer can
    // still be queued after the call.
    EXPECT_EQ(numeri(), (std::vector<int> { 1 }));
    messaggi.Rispondi(1);
    lasciaScattare();
    EXPECT_TRUE(messaggi.Ultimo().testo().contains(QStringLiteral("inserite manualmente")));
    // The one row typed by hand is replaced by the three instalments of M3F, none of them marked
    // as manual.
    EXPECT_EQ(numeri().size(), 3u);
    EXPECT_EQ(w.DatRiga->rowCount(), 3);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE Manuale = 'S'")).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, FinestraScadenze, PN_MOTORI_DB);

// --- due dates typed by hand: a clear or a regeneration asks before it deletes them -----------------

struct CasoManuali
{
    const char *nome;
    Qt::Key lettera; // Alt with the button's letter
    bool perNo; // the operator answers "No" with Esc
    const char *domanda;
    size_t rimaste; // the registration's due dates afterwards
};

using ScadenzeManuali
    = FinestraScadenziarioSuMotore<BancoFinestraScadenze, std::tuple<MotoreProva, CasoManuali>>;

TEST_P(ScadenzeManuali, ChiedePrimaDiCancellarle)
{
    const CasoManuali &c = std::get<1>(GetParam());
    scadenza(1);
    scadenza(2);
    // Only the first row remains typed by hand, which shows that one among several is enough for
    // the warning.
    esegui(QStringLiteral("UPDATE Scadenze SET Manuale = 'N' WHERE NumProg = 2"));
    frmPNScadenze &w = apri();
    ASSERT_NO_FATAL_FAILURE(sullaGriglia(w));
    if (c.perNo)
        messaggi.PremiEsc();
    else
        messaggi.Rispondi(1);
    Premi(c.lettera, Qt::AltModifier);
    // The warning and the confirmation come in a single message, so the operator answers once.
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral("Fra le scadenze da cancellare ci sono scadenze inserite manualmente.\r\n")
            + QString::fromUtf8(c.domanda));
    EXPECT_EQ(messaggi.Ultimo().pulsanti(), (QStringList { QStringLiteral("&Si"), QStringLiteral("&No") }));
    EXPECT_EQ(numeri().size(), c.rimaste);
    // The grid must agree with the table whether or not the rows were replaced.
    EXPECT_EQ(static_cast<size_t>(w.DatRiga->rowCount()), c.rimaste);
    EXPECT_EQ(messaggi.RisposteInAttesa(), 0u);
}

// The second line of the message, which also stands alone when none of the due dates was typed by
// hand.
const char *const DomandaAzzera = "Confermi l'azzeramento delle scadenze?";
const char *const DomandaRigenera = "Confermi la rigenerazione delle scadenze dalla condizione di pagamento?";

// clang-format off
const CasoManuali CasiManuali[] = {
    { "AzzeraNoLeTiene",     Qt::Key_Z, true,  DomandaAzzera,   2 },
    { "AzzeraSiLeCancella",  Qt::Key_Z, false, DomandaAzzera,   0 },
    { "RigeneraNoLeTiene",   Qt::Key_R, true,  DomandaRigenera, 2 },
    // The payment condition "M3F" gives three instalments in place of the two.
    { "RigeneraSiLeRifa",    Qt::Key_R, false, DomandaRigenera, 3 },
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Casi, ScadenzeManuali,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiManuali)),
    [](const ::testing::TestParamInfo<std::tuple<MotoreProva, CasoManuali>> &info) {
        return std::string(std::get<1>(info.param).nome)
            + (std::get<0>(info.param) == MotoreProva::Sqlite ? "_Sqlite" : "_Postgres");
    });

// --- the row written from the grid ---------------------------------------------------------------------

struct CasoRigaGriglia
{
    const char *nome;
    bool nuova; // a new row; else the paid row 1 is edited
    // An empty text means that the cell is not typed at all, which is how the mandatory fields are
    // tested.
    const char *tipo, *data;
    const char *moneta, *cambio;
    const char *importo;
    const char *messaggio; // nullptr: stored
    // Filled in only for the rows that are stored, as they are read only once messaggio is null.
    const char *lire = nullptr, *euro = nullptr;
};

// The three stored rows are worth the same in different currencies at 1936,27 lire to the euro:
// 193627 / 1936,27 = 100 euro, 100 x 1936,27 = 193627 lire, and 120 USD / 1,2 = 100 euro, again
// 193627 lire.
const CasoRigaGriglia CasiGriglia[] = {
    { "RigaInUso", false, "RB", "30/06/2026", "Euro", "1", "10", "Riga scadenza non Modificabile" },
    { "TipoMancante", true, "", "30/06/2026", "Euro", "1", "10", "Codice Tipo Pagamento obbligatorio" },
    { "DataMancante", true, "RB", "", "Euro", "1", "10", "Data Scadenza obbligatoria" },
    { "NuovaInLire", true, "RB", "30/06/2026", "L.", "1936,27", "193627", nullptr, "193627", "100" },
    { "NuovaInEuro", true, "RB", "30/06/2026", "Euro", "1", "100", nullptr, "193627", "100" },
    { "NuovaInAltraMoneta", true, "RB", "30/06/2026", "USD", "1,2", "120", nullptr, "193627", "100" },
};

using RigaGriglia
    = FinestraScadenziarioSuMotore<BancoFinestraScadenze, std::tuple<MotoreProva, CasoRigaGriglia>>;

TEST_P(RigaGriglia, ScrittaAlSalvataggio)
{
    const CasoRigaGriglia &c = std::get<1>(GetParam());
    // The paid row is there in all the cases: it is the one edited when nuova is false, and
    // otherwise it occupies number 1, so a stored new row must become number 2.
    scadenza(1, UsoScadenza::Pagata);
    frmPNScadenze &w = apri([&](frmPNScadenze &s) {
        s.osMoneta = QString::fromLatin1(c.moneta);
        s.osCambio = QString::fromLatin1(c.cambio);
    });
    int riga = 0;
    if (c.nuova) {
        w.ButtonComando(QStringLiteral("Nuovo"));
        // The new row is appended after the paid one.
        riga = 1;
    }
    ASSERT_EQ(w.DatRiga->rowCount(), 2 - (c.nuova ? 0 : 1));
    if (*c.tipo)
        scrivi(riga, ModelloScadenze::TipoScad, QString::fromLatin1(c.tipo));
    if (*c.data)
        scrivi(riga, ModelloScadenze::Scadenza, QString::fromLatin1(c.data));
    // The amounts are kept in the form Valuta::daTesto reads, with a point for decimals; in the
    // cell a comma is expected.
    scrivi(riga, ModelloScadenze::Importo, QString::fromLatin1(c.importo).replace(u'.', u','));
    w.ButtonComando(QStringLiteral("Salva"));

    if (c.messaggio) {
        ASSERT_FALSE(messaggi.Messaggi().empty());
        EXPECT_EQ(messaggi.Ultimo().testo(), QString::fromLatin1(c.messaggio));
        // A refused row leaves no trace in the table, where only the paid due date is found.
        EXPECT_EQ(numeri(), (std::vector<int> { 1 }));
        return;
    }
    EXPECT_TRUE(messaggi.Messaggi().empty());
    ASSERT_EQ(numeri(), (std::vector<int> { 1, 2 }));
    // Reads one amount column of the new due date and turns it into Valuta, so the comparison is
    // not made between doubles.
    const auto v = [&](const char *col) {
        return Valuta::daDouble(
            valore(QStringLiteral("SELECT %1 FROM Scadenze WHERE NumProg = 2").arg(QLatin1String(col)))
                .toDouble());
    };
    EXPECT_EQ(v("ImportoScad"), *Valuta::daTesto(QString::fromLatin1(c.importo)));
    EXPECT_EQ(v("ImportoScadLire"), *Valuta::daTesto(QString::fromLatin1(c.lire)));
    EXPECT_EQ(v("ImportoScadEuro"), *Valuta::daTesto(QString::fromLatin1(c.euro)));
    // The operator types neither of these: the bank comes from the window's osBanca, and a row
    // added in the grid is marked as typed by hand.
    EXPECT_EQ(valore(QStringLiteral("SELECT BancaCF FROM Scadenze WHERE NumProg = 2")).toString(),
        QStringLiteral("Intesa"));
    EXPECT_EQ(valore(QStringLiteral("SELECT Manuale FROM Scadenze WHERE NumProg = 2")).toString(),
        QStringLiteral("S"));
}

// The amount as typed, with the message expected or null, and the amount the row must hold: 0 when
// the text is refused, since a new row starts without one.
struct CasoImportoCella
{
    const char *nome;
    const char *digitato;
    const char *messaggio; // nullptr: taken
    const char *importo; // what the row holds and the save writes
};

using ImportoCella = FinestraScadenziarioSuMotore<BancoFinestraScadenze>;

// A typed amount was read with the lenient conversion: "1,234.56" became 1,23456 and
// "12,345678" was stored rounded.
TEST_P(ImportoCella, DigitatoNellaGrigliaRifiutatoOScrittoComeMostrato)
{
    const std::vector<CasoImportoCella> casi {
        { "separatoriInglesi", "1,234.56", "Valore non valido nel campo Importo: non è un importo", "0" },
        { "piuDecimaliDellaMoneta", "12,345678", "Valore non valido nel campo Importo: al massimo 2 decimali",
            "0" },
        { "lettere", "abc", "Valore non valido nel campo Importo: non è un importo", "0" },
        { "italiano", "1.234,56", nullptr, "1234.56" },
    };
    for (const CasoImportoCella &c : casi) {
        SCOPED_TRACE(c.nome);
        // Each case starts from an empty table, so the new row is the only one and the final
        // SELECT needs no condition.
        esegui(QStringLiteral("DELETE FROM Scadenze"));
        frmPNScadenze &w = apri();
        w.show();
        w.activateWindow();
        w.ButtonComando(QStringLiteral("Nuovo"));
        const int riga = w.DatRiga->rowCount() - 1;
        // Type and date are filled in first, so that a complaint can concern only the amount.
        scrivi(riga, ModelloScadenze::TipoScad, QStringLiteral("RB"));
        scrivi(riga, ModelloScadenze::Scadenza, QStringLiteral("30/06/2026"));
        const QModelIndex cella = w.DatRiga->index(riga, ModelloScadenze::Importo);
        w.dbgRiga->setCurrentIndex(cella);
        w.dbgRiga->setFocus();
        w.dbgRiga->edit(cella);
        QApplication::processEvents();
        // With the editor open the focus has left the grid. Were it still there, the typed
        // characters would go to the grid instead of the cell.
        ASSERT_NE(QApplication::focusWidget(), w.dbgRiga) << "the cell's editor is open";
        if (auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            editor->selectAll();
        Digita(QString::fromUtf8(c.digitato));
        // Return makes the editor hand over its text, and it is at this point, not at the save,
        // that a bad amount is refused.
        Premi(Qt::Key_Return);
        QApplication::processEvents();
        if (c.messaggio) {
            ASSERT_FALSE(messaggi.Messaggi().empty());
            EXPECT_EQ(messaggi.Ultimo().testo(), QString::fromUtf8(c.messaggio));
        }
        // Checks the value held by the model, not the text shown: "1.234,56" must have become
        // 1234.56, with the point read as a thousands separator.
        EXPECT_EQ(w.DatRiga->Riga(riga).riga.importo, *Valuta::daTesto(QString::fromLatin1(c.importo)));
        if (!c.messaggio) {
            // Only the accepted amount goes on to the save, to show that the table receives the
            // value the grid holds.
            w.ButtonComando(QStringLiteral("Salva"));
            EXPECT_EQ(Valuta::daDouble(valore(QStringLiteral("SELECT ImportoScad FROM Scadenze")).toDouble()),
                *Valuta::daTesto(QString::fromLatin1(c.importo)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Motori, ImportoCella, ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), NomeMotoreProva);

INSTANTIATE_TEST_SUITE_P(Casi, RigaGriglia,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiGriglia)),
    [](const ::testing::TestParamInfo<std::tuple<MotoreProva, CasoRigaGriglia>> &info) {
        // Case and engine together make each name unique across the combinations.
        return std::string(std::get<1>(info.param).nome)
            + (std::get<0>(info.param) == MotoreProva::Sqlite ? "_Sqlite" : "_Postgres");
    });

// --- the grid's commands, through the list-command component -----------------------------------------

using ComandiGrigliaScadenze
    = FinestraScadenziarioSuMotore<BancoFinestraScadenze, std::tuple<MotoreProva, CasoPassiGriglia>>;

TEST_P(ComandiGrigliaScadenze, IlComandoPortaAllaRigaAttesa)
{
    const CasoPassiGriglia &c = std::get<1>(GetParam());
    const char *importi[] = { "100", "250", "300", "250", "45", "250" };
    // Numbers 1 to 6 fall on the 28th of each month from February to July, so the opening order by
    // date is also the order of the numbers. The date's text is a temporary that lasts until the
    // call returns.
    for (int i = 0; i < 6; ++i)
        scadenza(i + 1, UsoScadenza::Libera,
            QDate(2026, 2, 28).addMonths(i).toString(Qt::ISODate).toLatin1().constData(), 7, importi[i]);
    frmPNScadenze &w = apri();
    ASSERT_EQ(w.DatRiga->rowCount(), 6);
    ASSERT_NO_FATAL_FAILURE(PartiDallaRiga(*w.tolComlin, *w.dbgRiga, c.rigaIniziale));
    // The callback adds number 9 on 31/01, before the earliest of the six, so reading the list
    // again moves every other row down by one.
    EseguiPassi(w, *w.tolComlin, c.passi, [&] {
        // A due date that the grid's order puts first.
        scadenza(9, UsoScadenza::Libera, "2026-01-31");
    });
    const int riga = w.dbgRiga->currentIndex().row();
    ASSERT_GE(riga, 0);
    // The number tells whether the right due date is current even when the insertion has shifted
    // its position.
    EXPECT_EQ(w.DatRiga->Riga(riga).riga.numProg, c.numProgAtteso) << w.txtRiga->text().toStdString();
    // The counter must follow the actual row and the actual number of rows, which is seven once
    // the added due date is listed.
    EXPECT_EQ(w.txtRiga->text(), QStringLiteral("%1 / %2").arg(riga + 1).arg(w.DatRiga->rowCount()));
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

INSTANTIATE_TEST_SUITE_P(Motori, ComandiGrigliaScadenze,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiPassiGriglia)),
    NomeCasoPassi);

} // namespace
