// "Quadro Scadenze" offscreen over staged due dates, on both engines: the rows of the line and the
// free ones, the cell and row checks with their messages, the double-click, a cleared amount that
// detaches its row, the commands, the read-only switch, the call back to the opener, and the
// payments written at the entry's commit.

#include "scadenziario/frmPNPagScad.h"

#include "contesto/Messaggi.h"
#include "kit/ui/BarraPulsanti.h"
#include "kit/ui/CodiciTasti.h"
#include "scadenze/PagamentiScadenze.h"
#include "scadenze/ProvaPagamenti.h"
#include "scadenze/ScadenzeInPagamento.h"
#include "scadenziario/BancoFinestraScadenziario.h"
#include "scadenziario/ModelloPagScad.h"
#include "scadenziario/PassiGriglia.h"
#include "scadenziario/frmPNScadenze.h"
#include "support/FotoFinestre.h"
#include "support/StatoProgramma.h"

#include "support/GuidaTasti.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace pn;
using namespace pn::test;

namespace {

// Expected when the amount typed exceeds what its due date still asks, for example 120 against
// 100; the refused cell keeps the value it had.
const QString Superiore = QStringLiteral("Importo superiore a quello in scadenza");
// Expected on a row staged with state "*": typing an amount, typing a state and double-clicking
// are all refused with this text.
const QString AltraReg = QStringLiteral("Scadenza pagata con altra registrazione - Non modificabile");

// The payment entry 2026/30, whose line 2 pays invoice A/17 of customer 01-03-101.
class BancoPagScad : public BancoFinestraScadenziario<frmPNPagScad>
{
protected:
    // The base runs first and its failure ends the preparation. The user name goes into ctx before
    // ctx is copied to gContesto(), so the global copy carries it too, and the locks are built
    // last, from the finished context. The button test calls this again for each button, which
    // replaces the locks held before.
    bool PreparaFinestra(MotoreProva motore)
    {
        if (!BancoFinestraScadenziario::PreparaFinestra(motore))
            return false;
        ctx.gsUtente = QStringLiteral("operatore");
        gContesto() = ctx;
        // Each database its own locks.
        tenute = std::make_unique<BlocchiProva>(ctx, messaggi);
        return true;
    }

    // Inserts one due date per amount, numbered upwards from primo. The first falls on 28/02/2026
    // whatever primo is and the others follow a month apart: three amounts give 28/02, 28/03 and
    // 28/04. A second call for another document must pass a primo beyond the numbers already used,
    // since staged() looks a row up by its NumProg alone.
    void scadenze(std::initializer_list<const char *> importi, const char *numDoc = "17", int primo = 1)
    {
        int n = primo;
        for (const char *i : importi) {
            Scad s;
            s.numProg = n;
            s.importo = i;
            s.numDoc = numDoc;
            s.dataScad = QDate(2026, 2, 28).addMonths(n - primo);
            InserisciScadenza([&](const QString &sql) { esegui(sql); }, s);
            ++n;
        }
    }
    // Loads the document's due dates into ScadPnApp for line rigLiv of entry 2026/30 and spreads
    // the amount over them in order: 150 over dues of 100 pays the first in full and 50 of the
    // second, while 0 leaves them all unpaid. The due dates must have been inserted by scadenze()
    // before.
    void stage(const char *importo, int rigLiv, const char *numDoc = "17")
    {
        ASSERT_TRUE(CaricaScadDocInApp(ctx, messaggi, tenute->blocchi, tenute->Tieni(2026, 30),
            QStringLiteral("Scadenze"), QStringLiteral("ScadPnApp"), QStringLiteral("A"),
            QString::fromLatin1(numDoc), QDate(2026, 1, 15), QStringLiteral("Euro"), 2026, 30,
            QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("101"), Imp(importo), rigLiv));
    }

    // Opens the window on the staged rows with the members its opener would fill in. rigLiv has to
    // be the line given to stage(), because the window lists that line's rows, and importo is the
    // line's total as Italian text, which a double-click shares out. imposta lets a case change
    // the members further, such as the read-only parameter.
    frmPNPagScad &apri(const char *importo = "150,00", int rigLiv = 2,
        const std::function<void(frmPNPagScad &)> &imposta = {})
    {
        return apriFinestra(
            QStringLiteral("ScadPnApp"),
            [&](frmPNPagScad &f) {
                f.osAnnoReg = QStringLiteral("2026");
                f.osNumReg = QStringLiteral("30");
                f.osRigLiv = QString::number(rigLiv);
                f.osDataReg = QStringLiteral("20/03/2026");
                f.osCausale = QStringLiteral("RI");
                f.osLabCausale = QStringLiteral("Riscossione");
                f.osPreDoc = QStringLiteral("A");
                f.osNumDoc = QStringLiteral("17");
                f.osDataDoc = QStringLiteral("15/01/2026");
                f.osClieForn = QStringLiteral("01-03-101");
                f.osClieFornDesc = QStringLiteral("Rossi Spa");
                f.osMoneta = QStringLiteral("Euro");
                f.osCambio = QStringLiteral("1");
                f.osImporto = QString::fromLatin1(importo);
                // The entry's lock, as the line editor hands it over.
                f.opBlocchi = &tenute->blocchi;
                // The window works under the lock of entry 2026/30, the same one stage() loads the
                // rows with.
                f.osRecLock = tenute->Tieni(2026, 30);
            },
            imposta);
    }

    // Owns the locks that the window reaches through a raw pointer, so it must stay in place as
    // long as a window is open.
    std::unique_ptr<BlocchiProva> tenute;

    QModelIndex cella(int riga, const char *colonna)
    {
        // The column is found by its name, so the tests do not depend on the order of the grid's
        // columns.
        return f->mPagamenti->index(riga, f->Colonna(QString::fromLatin1(colonna)));
    }
    QString mostra(int riga, const char *colonna) { return cella(riga, colonna).data().toString(); }
    // Types into a cell as the grid's editor hands it over.
    bool scrivi(int riga, const char *colonna, const char *testo)
    {
        // Making the cell current comes first, as it would for an operator: if another row holds a
        // change, leaving that row tries to write it before the new value arrives. The result is
        // that of setData, false when the cell is refused.
        f->dbgRiga->setCurrentIndex(cella(riga, colonna));
        return f->mPagamenti->setData(cella(riga, colonna), QString::fromLatin1(testo));
    }
    void doppioClick(int riga)
    {
        // The view's signal is emitted directly, with no mouse event. Moving to the row beforehand
        // matters, because the move is what writes a change pending on the row left behind.
        f->dbgRiga->setCurrentIndex(cella(riga, "Importo"));
        emit f->dbgRiga->doubleClicked(cella(riga, "Importo"));
    }
    // The due dates shown, by their progressive.
    std::vector<int> mostrate()
    {
        // Kept in the grid's order rather than sorted, so the same helper checks both which rows
        // are listed and how they are ordered.
        std::vector<int> r;
        for (int i = 0; i < f->mPagamenti->rowCount(); ++i)
            r.push_back(f->mPagamenti->Valore(i, QStringLiteral("NumProg")).toInt());
        return r;
    }
    RigaApp staged(int numProg)
    {
        // Reads the table and not the grid, so it tells what has really been written. A number
        // that is not staged gives a default RigaApp.
        const std::vector<RigaApp> r = RigheApp(conn, chiave, QStringLiteral("NumProg = %1").arg(numProg));
        return r.empty() ? RigaApp() : r.front();
    }
};

using PagScadFinestra = FinestraScadenziarioSuMotore<BancoPagScad>;

TEST_P(PagScadFinestra, LeRigheDellaRigaEQuelleLibere)
{
    // Staging 150 pays 100 on due date 1 and 50 on due date 2; the other three receive nothing.
    scadenze({ "100", "100", "100", "100", "100" });
    stage("150", 2);
    // Due date 3 belongs to line 5, due date 5 was detached by a line.
    esegui(QStringLiteral("UPDATE ScadPnApp SET RigLiv = 5, ImpPagato = 100, Stato = 'C' WHERE NumProg = 3"));
    // RigLiv 0 is also what a cleared amount leaves behind, and a list read afterwards no longer
    // shows such a row. Due date 4, untouched since the staging, stays listed.
    esegui(QStringLiteral("UPDATE ScadPnApp SET RigLiv = 0 WHERE NumProg = 5"));
    frmPNPagScad &w = apri();
    ASSERT_EQ(w.oiLoadOk, 1);
    EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("Quadro Scadenze")));
    EXPECT_EQ(mostrate(), (std::vector<int> { 1, 2, 4 }));
    // Only the columns that are not hidden are collected, so NumProg, which mostrate() reads from
    // the model, must not turn up among them.
    QStringList visibili;
    for (int c = 0; c < w.mPagamenti->columnCount(); ++c)
        if (!w.dbgRiga->isColumnHidden(c))
            visibili << w.mPagamenti->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(
        visibili.join(u'|'), QStringLiteral("TipoScad|Descrizione|Scadenza|ImpScadenza|Importo|Modif|Stato"));
    EXPECT_EQ(mostra(0, "ImpScadenza"), QStringLiteral("100,00"));
    EXPECT_EQ(mostra(0, "Importo"), QStringLiteral("100,00"));
    EXPECT_EQ(mostra(0, "Stato"), QStringLiteral("C"));
    EXPECT_EQ(mostra(1, "Importo"), QStringLiteral("50,00"));
    EXPECT_EQ(mostra(1, "Stato"), QStringLiteral("A"));
    EXPECT_EQ(mostra(0, "Scadenza"), QStringLiteral("28/02/2026"));
    EXPECT_EQ(w.dbgRiga->currentIndex().column(), w.Colonna(QStringLiteral("Importo")));
    // The counter runs over the three rows listed, not over the five staged.
    EXPECT_EQ(w.txtRiga->text(), QStringLiteral("1 / 3"));
    EXPECT_EQ(w.txt(200)->text(), QStringLiteral("150,00"));
    EXPECT_EQ(w.lab(160)->text(), QStringLiteral("A/17     15/01/2026"));
    EXPECT_EQ(w.txt(170)->text(), QStringLiteral("01-03-101"));
    EXPECT_FALSE(w.picFisso->isEnabled());
    EXPECT_EQ(w.muTotUsato, Imp("150"));
    for (const char *c : { "TipoScad", "Scadenza", "ImpScadenza", "Modif" })
        EXPECT_FALSE(w.mPagamenti->flags(cella(0, c)) & Qt::ItemIsEditable) << c;
    for (const char *c : { "Importo", "Stato" })
        EXPECT_TRUE(w.mPagamenti->flags(cella(0, c)) & Qt::ItemIsEditable) << c;
}

TEST_P(PagScadFinestra, ImportiEStatiControllatiInCella)
{
    // One due date of 100 with nothing paid on it, so 100 is the most its cell accepts.
    scadenze({ "100" });
    stage("0", 2);
    frmPNPagScad &w = apri();
    ASSERT_EQ(w.mPagamenti->rowCount(), 1);
    EXPECT_FALSE(scrivi(0, "Importo", "120"));
    EXPECT_EQ(messaggi.Ultimo().testo(), Superiore);
    EXPECT_EQ(mostra(0, "Importo"), QStringLiteral("0,00"));
    EXPECT_FALSE(w.mbComandoAbil) << "the command that caused the update is dropped";
    // The flag comes back only once the pending events have run, so each refusal here is followed
    // by this call before the next attempt.
    lasciaScattare();
    EXPECT_TRUE(w.mbComandoAbil);
    EXPECT_FALSE(scrivi(0, "Importo", "-10"));
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Inserire importi positivi"));
    lasciaScattare();
    // A lower-case state is accepted and stored in upper case.
    EXPECT_TRUE(scrivi(0, "Stato", "c"));
    EXPECT_EQ(mostra(0, "Stato"), QStringLiteral("C"));
    // Counting the messages shows that the bad state raises exactly one of its own, and that the
    // text read next is not left over from the refused amounts.
    const size_t prima = messaggi.Messaggi().size();
    EXPECT_FALSE(scrivi(0, "Stato", "X"));
    ASSERT_EQ(messaggi.Messaggi().size(), prima + 1);
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Stato della scadenza non valido"));
    lasciaScattare();
    // A valid amount sets the state that follows from it.
    EXPECT_TRUE(scrivi(0, "Importo", "40"));
    EXPECT_EQ(mostra(0, "Importo"), QStringLiteral("40,00"));
    // The C typed a moment ago gives way: 40 of 100 is a part payment, hence A.
    EXPECT_EQ(mostra(0, "Stato"), QStringLiteral("A"));
    // The accepted values have only reached the grid so far; Salva brings them into ScadPnApp.
    w.ButtonComando(QStringLiteral("Salva"));
    EXPECT_EQ(staged(1).impPagato, Imp("40"));
    EXPECT_EQ(staged(1).stato, QStringLiteral("A"));
    EXPECT_EQ(staged(1).rigLiv, 2);
}

TEST_P(PagScadFinestra, LaCellaInModificaPassaPrimaDelComando)
{
    scadenze({ "100" });
    stage("0", 2);
    frmPNPagScad &w = apri();
    // Leaves the cell's editor open with its text not yet handed to the model, so the command that
    // follows has to commit the cell first.
    const auto digita = [&](const char *testo) {
        w.dbgRiga->setCurrentIndex(cella(0, "Importo"));
        w.dbgRiga->edit(cella(0, "Importo"));
        QLineEdit *editor = nullptr;
        // An editor the view has already closed can remain among the children until its deferred
        // deletion, so the visible one is taken.
        for (QLineEdit *e : w.dbgRiga->viewport()->findChildren<QLineEdit *>())
            if (e->isVisible())
                editor = e;
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), QStringLiteral("0,00")) << "the cell is edited as the text it shows";
        editor->setText(QString::fromLatin1(testo));
    };
    digita("120");
    // The refused cell drops the command: the row is not written, nothing else runs.
    w.ButtonComando(QStringLiteral("Salva"));
    EXPECT_EQ(messaggi.Ultimo().testo(), Superiore);
    EXPECT_EQ(staged(1).impPagato, Valuta());
    lasciaScattare();
    // The editor opens on 0,00 again because the refused 120 never reached the row. The 80 is
    // within the 100 due, so the same command now writes it, with state A.
    digita("80");
    w.ButtonComando(QStringLiteral("Salva"));
    EXPECT_EQ(staged(1).impPagato, Imp("80"));
    EXPECT_EQ(staged(1).stato, QStringLiteral("A"));
    EXPECT_EQ(staged(1).rigLiv, 2);
}

// The amount typed into the cell was read with the lenient conversion: "1,234.56" as 1,23456.
TEST_P(PagScadFinestra, ImportoDigitatoNellaCellaRifiutatoOScrittoComeMostrato)
{
    // A null messaggio marks the amount that is accepted, and pagato is the staged amount expected
    // after Salva. The cases share one row and run in order, so the accepted one stands last: the
    // refusals before it all expect 0.
    struct Caso
    {
        const char *nome, *digitato, *messaggio, *pagato;
    };
    const Caso casi[] = {
        { "separatoriInglesi", "1,234.56", "Valore non valido nel campo Importo pagato: non è un importo",
            "0" },
        { "piuDecimaliDellaMoneta", "12,345678",
            "Valore non valido nel campo Importo pagato: al massimo 2 decimali", "0" },
        { "lettere", "abc", "Valore non valido nel campo Importo pagato: non è un importo", "0" },
        { "italiano", "12,5", nullptr, "12.5" },
    };
    scadenze({ "100" });
    stage("0", 2);
    frmPNPagScad &w = apri();
    // The window is shown and activated so that the cell's editor can take the keyboard focus,
    // through which it is found and typed into.
    w.show();
    w.activateWindow();
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Lets the refusal of the case before it wear off; until then the window would drop this
        // case's command.
        lasciaScattare();
        w.dbgRiga->setCurrentIndex(cella(0, "Importo"));
        w.dbgRiga->setFocus();
        w.dbgRiga->edit(cella(0, "Importo"));
        QApplication::processEvents();
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "the cell's editor is open";
        // Selecting the text makes the typed amount replace the 0,00 instead of being added to it.
        editor->selectAll();
        Digita(QString::fromUtf8(c.digitato));
        w.ButtonComando(QStringLiteral("Salva"));
        // After an accepted amount the last message is still the refusal of an earlier case, so
        // the text is compared only where a refusal is expected.
        if (c.messaggio) {
            EXPECT_EQ(messaggi.Ultimo().testo(), QString::fromUtf8(c.messaggio));
        }
        EXPECT_EQ(staged(1).impPagato, Imp(c.pagato));
    }
}

// The window changes only the due dates: a line typed with 0 that pays 610,00 here stays at 0, and
// the window says so under the line's data while the two differ.
TEST_P(PagScadFinestra, PagatoDiversoDallaRigaLoDiceLaFinestra)
{
    scadenze({ "610" });
    stage("0", 2);
    // The line's own total is 0,00 while its due date asks 610, so paying the due date whole makes
    // the two amounts differ.
    frmPNPagScad &w = apri("0,00");
    w.show();
    w.activateWindow();
    EXPECT_EQ(w.lab(210)->text(), QString()) << "nothing assigned, nothing to say";
    lasciaScattare();
    w.dbgRiga->setCurrentIndex(cella(0, "Importo"));
    w.dbgRiga->setFocus();
    w.dbgRiga->edit(cella(0, "Importo"));
    QApplication::processEvents();
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "the cell's editor is open";
    editor->selectAll();
    Digita(QStringLiteral("610"));
    w.ButtonComando(QStringLiteral("Salva"));
    EXPECT_EQ(staged(1).impPagato, Imp("610"));
    EXPECT_EQ(w.txt(200)->text(), QStringLiteral("0,00"));
    EXPECT_EQ(w.lab(210)->text(),
        QStringLiteral("Assegnati alle scadenze 610,00 su 0,00 della riga: l'importo della riga non cambia"));
    EXPECT_TRUE(w.lab(210)->isVisible());
}

TEST_P(PagScadFinestra, DoppioClickAssegna100Poi50EIlCommitScriveIPagamenti)
{
    scadenze({ "100", "100" });
    stage("0", 2);
    // The line has 150 for two dues of 100. The first double-click takes the whole 100 and closes
    // the due date with C; the second takes the 150 - 100 = 50 left, a part payment with A.
    frmPNPagScad &w = apri("150,00");
    ASSERT_EQ(w.mPagamenti->rowCount(), 2);
    doppioClick(0);
    EXPECT_EQ(mostra(0, "Importo"), QStringLiteral("100,00"));
    EXPECT_EQ(mostra(0, "Stato"), QStringLiteral("C"));
    // Leaving the row writes it.
    doppioClick(1);
    EXPECT_EQ(staged(1).impPagato, Imp("100"));
    EXPECT_EQ(staged(1).rigLiv, 2);
    EXPECT_EQ(staged(1).stato, QStringLiteral("C"));
    EXPECT_EQ(mostra(1, "Importo"), QStringLiteral("50,00"));
    EXPECT_EQ(mostra(1, "Stato"), QStringLiteral("A"));
    // The second row still holds an unsaved change: closing writes it, then unloads the window and
    // calls the opener back once.
    w.ButtonComando(QStringLiteral("Chiudi"));
    EXPECT_FALSE(w.Caricata());
    EXPECT_EQ(richiamate, 1);
    EXPECT_EQ(staged(2).impPagato, Imp("50"));
    EXPECT_EQ(staged(2).rigLiv, 2);

    // The entry's commit, which holds its lock, applies the staged payments.
    ASSERT_TRUE(tenute->ComeDetentore(2026, 30, [&] {
        return AggPagScadDaApp(ctx, messaggi, 2026, 30, QDate(2026, 3, 20), QStringLiteral("Scadenze"),
            QStringLiteral("ScadPnApp"), QStringLiteral("Euro"), QStringLiteral("/"));
    }));
    const std::vector<RigaScad> s = RigheScad(conn, chiave);
    ASSERT_EQ(s.size(), 3u) << "the part-paid due date is split";
    EXPECT_EQ(s[0].numRegPag, 30);
    EXPECT_EQ(s[0].rigLivPag, 2);
    EXPECT_EQ(s[0].importo, Imp("100"));
    EXPECT_EQ(s[1].numRegPag, 30);
    EXPECT_EQ(s[1].importo, Imp("50"));
    EXPECT_EQ(s[2].numRegPag, 0);
    EXPECT_EQ(s[2].importo, Imp("50"));
    // The staged rows are consumed by the commit.
    EXPECT_TRUE(RigheApp(conn, chiave).empty());
}

TEST_P(PagScadFinestra, DoppioClickConIlSoloTotaleDellaRiga)
{
    // Line 1 of the entry already pays 100 on invoice A/18; line 2 (50) pays A/17.
    scadenze({ "100" }, "18", 1);
    // Numbering starts at 2 because A/18 already uses 1.
    scadenze({ "100" }, "17", 2);
    stage("100", 1, "18");
    stage("0", 2, "17");
    frmPNPagScad &w = apri("50,00", 2);
    ASSERT_EQ(mostrate(), (std::vector<int> { 2 }));
    EXPECT_EQ(w.muTotUsato, Valuta());
    doppioClick(0);
    EXPECT_EQ(mostra(0, "Importo"), QStringLiteral("50,00"));
    EXPECT_EQ(mostra(0, "Stato"), QStringLiteral("A"));
}

TEST_P(PagScadFinestra, RigheInUsoRifiutate)
{
    scadenze({ "100", "100" });
    stage("0", 2);
    // The marks are set after the staging and before the window reads the rows: "*" in Stato
    // stands for a payment by another entry, "*" in Modif for a row held by another user.
    esegui(QStringLiteral("UPDATE ScadPnApp SET Stato = '*', ImpPagato = 100 WHERE NumProg = 1"));
    esegui(QStringLiteral("UPDATE ScadPnApp SET Modif = '*' WHERE NumProg = 2"));
    frmPNPagScad &w = apri();
    ASSERT_EQ(w.mPagamenti->rowCount(), 2);
    EXPECT_FALSE(scrivi(0, "Importo", "10"));
    EXPECT_EQ(messaggi.Ultimo().testo(), AltraReg);
    lasciaScattare();
    EXPECT_FALSE(scrivi(0, "Stato", "A"));
    EXPECT_EQ(messaggi.Ultimo().testo(), AltraReg);
    lasciaScattare();
    doppioClick(0);
    EXPECT_EQ(messaggi.Ultimo().testo(), AltraReg);
    // The refusals leave the staged 100 on show and the row without a pending change.
    EXPECT_EQ(mostra(0, "Importo"), QStringLiteral("100,00"));
    EXPECT_FALSE(w.mPagamenti->InModifica(0));
    // A due date held by another user takes the cell but is never written.
    EXPECT_TRUE(scrivi(1, "Importo", "30"));
    w.ButtonComando(QStringLiteral("Salva"));
    // Here the check comes at the write and not at the cell: the grid has taken the 30, the table
    // keeps 0 and the current row stays where it is.
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Riga scadenza non Modificabile"));
    EXPECT_EQ(staged(2).impPagato, Valuta());
    EXPECT_EQ(w.RigaCorrente(), 1);
    // Leaving the row is refused as well; cancelling drops the change.
    w.dbgRiga->setCurrentIndex(cella(0, "Importo"));
    EXPECT_EQ(w.RigaCorrente(), 1);
    w.ButtonComando(QStringLiteral("Annulla"));
    EXPECT_EQ(mostra(1, "Importo"), QStringLiteral("0,00"));
    // With the change dropped there is nothing left to write, so the closing goes through.
    w.ButtonComando(QStringLiteral("Chiudi"));
    EXPECT_EQ(richiamate, 1);
}

TEST_P(PagScadFinestra, ImportoAzzeratoStaccaLaRiga)
{
    scadenze({ "100", "100" });
    stage("150", 2);
    frmPNPagScad &w = apri();
    ASSERT_EQ(w.mPagamenti->rowCount(), 2);
    // An empty cell counts as a zero amount, which releases the due date.
    EXPECT_TRUE(scrivi(0, "Importo", ""));
    w.ButtonComando(QStringLiteral("Salva"));
    EXPECT_EQ(staged(1).rigLiv, 0);
    EXPECT_EQ(staged(1).impPagato, Valuta());
    EXPECT_EQ(staged(1).stato, QStringLiteral("A"));
    // The 150 used at the opening less the 100 just released.
    EXPECT_EQ(w.muTotUsato, Imp("50"));
    EXPECT_EQ(mostrate(), (std::vector<int> { 1, 2 })) << "listed until the list is read again";
    w.ButtonComando(QStringLiteral("Aggiorna"));
    EXPECT_EQ(mostrate(), (std::vector<int> { 2 }));
}

TEST_P(PagScadFinestra, NuovoECancellaNonAbilitati)
{
    scadenze({ "100" });
    stage("0", 2);
    frmPNPagScad &w = apri();
    for (const char *k : { "Nuovo", "Cancella", "Stampa" })
        EXPECT_FALSE(w.tolComlin->Button(QString::fromLatin1(k))->isVisibleTo(&w)) << k;
    // Hiding a button does not keep its command from being called by name, so the window has to
    // refuse it as well.
    w.ButtonComando(QStringLiteral("Cancella"));
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Comando non abilitato"));
    w.ButtonComando(QStringLiteral("nuovo"));
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Comando non abilitato"));
    // The number of messages is compared because the shortcut of a hidden button must do nothing
    // at all, not even raise the refusal seen above.
    const size_t prima = messaggi.Messaggi().size();
    int16_t tasto = 'C', alt = modificatori::Alt;
    w.Form_KeyDown(tasto, alt);
    EXPECT_EQ(messaggi.Messaggi().size(), prima) << "Alt+C: the button is hidden";
    EXPECT_EQ(RigheApp(conn, chiave).size(), 1u);
    int16_t f10 = tasti::F10, nessuno = 0;
    w.Form_KeyDown(f10, nessuno);
    EXPECT_FALSE(w.Caricata());
    EXPECT_EQ(richiamate, 1);
}

TEST_P(PagScadFinestra, SolaLetturaDaRO)
{
    scadenze({ "100" });
    stage("0", 2);
    frmPNPagScad &w = apri("150,00", 2, [](frmPNPagScad &p) { p.osParam = QStringLiteral("/RO"); });
    ASSERT_EQ(w.oiLoadOk, 1);
    EXPECT_EQ(w.oiAbilRW, 0);
    EXPECT_FALSE(w.mPagamenti->flags(cella(0, "Importo")) & Qt::ItemIsEditable);
    // A double-click does not pass through a cell editor, so the missing editable flag alone
    // proves nothing about it. With 150 to share out and 100 due, the amount must still stay at
    // 0,00.
    doppioClick(0);
    EXPECT_EQ(mostra(0, "Importo"), QStringLiteral("0,00"));
}

TEST_P(PagScadFinestra, OrdinaPerColonna)
{
    scadenze({ "300", "100", "200" });
    stage("0", 2);
    frmPNPagScad &w = apri();
    // The opening order follows the dates, which here rise with the numbers. Sorting by
    // ImpScadenza puts 100, 200 and 300 in line, that is due dates 2, 3 and 1.
    EXPECT_EQ(mostrate(), (std::vector<int> { 1, 2, 3 }));
    EXPECT_TRUE(w.Ordina(w.Colonna(QStringLiteral("ImpScadenza"))));
    EXPECT_EQ(mostrate(), (std::vector<int> { 2, 3, 1 }));
    EXPECT_FALSE(w.Ordina(w.Colonna(QStringLiteral("NumProg"))));
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Impossibile ordinare su questo campo"));
}

INSTANTIATE_TEST_SUITE_P(Motori, PagScadFinestra, PN_MOTORI_DB);

// --- the grid's commands, through the list-command component -----------------------------------------

using ComandiGrigliaPagScad
    = FinestraScadenziarioSuMotore<BancoPagScad, std::tuple<MotoreProva, CasoPassiGriglia>>;

// The due dates staged, none paid yet.
TEST_P(ComandiGrigliaPagScad, IlComandoPortaAllaRigaAttesa)
{
    const CasoPassiGriglia &c = std::get<1>(GetParam());
    // The same six amounts, numbers and monthly dates as in the schedule's test of these commands,
    // so one table of cases serves both windows.
    scadenze({ "100", "250", "300", "250", "45", "250" });
    stage("0", 2);
    frmPNPagScad &w = apri();
    ASSERT_EQ(w.mPagamenti->rowCount(), 6);
    ASSERT_NO_FATAL_FAILURE(PartiDallaRiga(*w.tolComlin, *w.dbgRiga, c.rigaIniziale));
    // The callback changes the data under the open window: 31/12 falls after the last of the six
    // dates, 28/07, so a fresh reading lists due date 1 at the bottom.
    EseguiPassi(w, *w.tolComlin, c.passi, [&] {
        // The first due date moves to the end of the grid's order.
        esegui(QStringLiteral("UPDATE Scadenze SET DataScad = '2026-12-31' WHERE NumProg = 1"));
    });
    const int riga = w.dbgRiga->currentIndex().row();
    ASSERT_GE(riga, 0);
    // The row is identified by its number, since its position changes when the list is read again.
    EXPECT_EQ(w.mPagamenti->Valore(riga, QStringLiteral("NumProg")).toInt(), c.numProgAtteso)
        << w.txtRiga->text().toStdString();
    EXPECT_EQ(w.txtRiga->text(), QStringLiteral("%1 / %2").arg(riga + 1).arg(w.mPagamenti->rowCount()));
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

INSTANTIATE_TEST_SUITE_P(Motori, ComandiGrigliaPagScad,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiPassiGriglia)),
    NomeCasoPassi);

// Every shown and enabled button of the toolbar, with the current row unchanged, with a payment
// typed and not yet written, and read only, changes something the operator sees: a command with
// nothing to do says so.
class PulsantiPagScad : public FinestraScadenziarioSuMotore<BancoPagScad, std::tuple<MotoreProva, int>>
{
protected:
    // The window in the case's state, on its second row of four.
    frmPNPagScad &porta()
    {
        // 0 leaves the row unchanged, 1 types a payment without saving it, 2 opens the window read
        // only.
        const int modo = std::get<1>(GetParam());
        frmPNPagScad &w = apri("150,00", 2, [modo](frmPNPagScad &f) { f.oiAbilRW = modo == 2 ? 0 : 1; });
        // On the second of four rows a move in either direction, or to either end, has somewhere
        // to go.
        w.dbgRiga->setCurrentIndex(cella(1, "Importo"));
        if (modo == 1) {
            EXPECT_TRUE(scrivi(1, "Importo", "20"));
        }
        // Another operator's work, which a reading of the rows again shows.
        esegui(QStringLiteral("UPDATE Scadenze SET PagTipo = 'RD'"));
        // Whatever is still pending runs now, so that it is not mistaken later for the effect of
        // the button.
        lasciaScattare();
        return w;
    }
    QString foto()
    {
        // The messages and the number of times control was handed to the host are part of the
        // picture, so a button whose only effect is one of these still counts as doing something.
        return FotoProgramma(
            messaggi.Testi() << QString::number(host.Conta(QStringLiteral("CedeControllo"))));
    }
};

TEST_P(PulsantiPagScad, OgniPulsanteCambiaQualcosa)
{
    scadenze({ "100", "250", "300", "250" });
    stage("0", 2);
    // The first opening serves only to learn which buttons are active in this state; the window is
    // closed again before any of them is pressed.
    const QStringList chiavi = PulsantiAttivi(porta()).keys();
    // Guards against a loop over few or no buttons, which would pass without testing anything.
    ASSERT_GT(chiavi.size(), 5);
    ChiudiFinestra();
    // Inside the loop chiave is the button's key and hides the bench's member of the same name.
    for (const QString &chiave : chiavi) {
        SCOPED_TRACE(chiave.toStdString());
        // A click may close the window or change the rows, so each button gets a database and a
        // window of its own, and is looked up anew by its key.
        ASSERT_TRUE(PreparaFinestra(std::get<0>(GetParam())));
        scadenze({ "100", "250", "300", "250" });
        stage("0", 2);
        frmPNPagScad &w = porta();
        const QString prima = foto();
        QAbstractButton *b = PulsantiAttivi(w).value(chiave);
        ASSERT_NE(b, nullptr);
        b->click();
        // Effects that a button defers must have happened before the second picture is taken.
        lasciaScattare();
        EXPECT_NE(foto(), prima);
        ChiudiFinestra();
    }
}

std::string NomeModoPagScad(const ::testing::TestParamInfo<std::tuple<MotoreProva, int>> &i)
{
    // Indexed by the case's mode, so the order must follow the values 0, 1 and 2 passed to the
    // suite; a further mode needs a further name here.
    static const char *const modi[] = { "Invariata", "Modificata", "SolaLettura" };
    return std::string(std::get<0>(i.param) == MotoreProva::Sqlite ? "Sqlite_" : "Postgres_")
        + modi[std::get<1>(i.param)];
}

INSTANTIATE_TEST_SUITE_P(Motori, PulsantiPagScad,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::Values(0, 1, 2)),
    NomeModoPagScad);

} // namespace
