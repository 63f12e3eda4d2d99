// Entries longer than a page of the lines grid, at the keyboard, in both line editors: the lines
// that cross a page edge typed and saved, the grid walked with PgDn and Ctrl+End, a line in the
// middle changed, the entry posted, and the books holding every line once.

#include "header/EditoriTastiera.h"
#include "support/Attesa.h"
#include "support/RispostaDomanda.h"

#include "fattura/frmPNDettFat.h"
#include "kit/ui/ModelloLinee.h"
#include "kit/ui/PaginaLinee.h"
#include "platform/db/Transazioni.h"
#include "righe/frmPNDettDiv.h"
#include "scadenziario/frmPNScadenze.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>
#include <gtest/gtest.h>

namespace pn::test {
namespace {

class RigheLunghe : public EditoriTastiera
{
protected:
    // Lines written by the editor's own store, copies of the grid rows `modelli` taken in turn,
    // numbered after the last line, until the grid would show `fine` rows; then "Aggiorna" (Alt+G)
    // reads the grid, the totals and the VAT summary again.
    void copie(PaginaLinee &pagina, int primaRiga, const QList<int> &modelli, int fine)
    {
        SorgenteTabella &s = pagina.Sorgente();
        const auto colonna = [&s](const char *nome) {
            for (int c = 0; c < s.Colonne().size(); ++c)
                if (s.Colonne().at(c).compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
                    return c;
            return -1;
        };
        const int rigReg = colonna("RigReg"), rigLiv = colonna("RigLiv");
        ASSERT_GE(rigReg, 0);
        ASSERT_GE(rigLiv, 0);
        std::vector<RigaSorgente> righe;
        for (int m : modelli)
            righe.push_back(pagina.Modello().Riga(m));
        int liv = valore(QStringLiteral("SELECT MAX(RigLiv) FROM MovPnDettApp WHERE ") + dove()).toInt();
        {
            Transazione trans(p->postazione->conn, p->postazione->chiave);
            // The fixture writes the lines as the editor holding the entry would.
            p->postazione->conn.SegnaTenuta(p->postazione->chiave);
            for (int n = pagina.Modello().rowCount(), i = 0; n < fine; ++n, ++i) {
                RigaSorgente r = righe.at(static_cast<size_t>(i) % righe.size());
                r[rigReg] = n + primaRiga;
                r[rigLiv] = ++liv;
                s.PreparaScrittura(nullptr);
                s.Scrivi(r);
            }
            trans.conferma();
        }
        p->Tasto(Qt::Key_G, Qt::AltModifier);
        ASSERT_EQ(pagina.Modello().rowCount(), fine);
        // The new line after the rows written: the last line (Alt+F), then Alt+N.
        p->Tasto(Qt::Key_F, Qt::AltModifier);
        ASSERT_EQ(pagina.RigaCorrente(), fine - 1);
        p->Tasto(Qt::Key_N, Qt::AltModifier);
        ASSERT_EQ(pagina.StatoLinPag(), 2);
    }

    // Ctrl+End on the grid, as the operator clicks into it, from the line shown: the last line is
    // shown.
    void fineGriglia(PaginaLinee &pagina)
    {
        QTableView *g = editore->findChild<QTableView *>();
        ASSERT_NE(g, nullptr);
        g->setFocus();
        p->Tasto(Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(pagina.RigaCorrente(), pagina.Modello().rowCount() - 1);
    }

    // PgDn from the first line until the line at row `riga` is passed or reached: every row shown
    // on the way is a line of the entry in order, and the grid holds a few pages at most.
    void pagineGiu(PaginaLinee &pagina, QLineEdit *conto, int primaRiga, int riga)
    {
        conto->setFocus();
        p->Attendi();
        p->Tasto(Qt::Key_I, Qt::AltModifier);
        ASSERT_EQ(pagina.RigaCorrente(), 0);
        int prima = pagina.RigaCorrente();
        while (pagina.RigaCorrente() < riga) {
            p->Tasto(Qt::Key_PageDown);
            ASSERT_GT(pagina.RigaCorrente(), prima) << "PgDn fermo alla riga " << prima;
            prima = pagina.RigaCorrente();
            EXPECT_EQ(pagina.TestoCampo(QStringLiteral("RigReg")).toInt(), prima + primaRiga);
            EXPECT_LE(pagina.Modello().RigheTenute(), ModelloLinee::MassimoTenute);
        }
    }

    // The line shown gets a new description, typed over and saved with Alt+S.
    void cambiaDescrizione(PaginaLinee &pagina, QLineEdit *descrizione, const QString &testo)
    {
        descrizione->setFocus();
        p->Attendi();
        descrizione->selectAll();
        p->Scrivi(testo);
        p->Tasto(Qt::Key_S, Qt::AltModifier);
        EXPECT_EQ(pagina.TestoInSospeso(-1), QString()) << qPrintable(testi());
        EXPECT_EQ(descrizione->text(), testo);
    }

    int descrizioniCambiate(const QString &testo)
    {
        return valore(
            QStringLiteral("SELECT COUNT(*) FROM MovPnDett WHERE DescrAgg = '%1' AND ").arg(testo) + dove())
            .toInt();
    }

    // Whether the grid shows the row (from 0) within its visible rows.
    bool inVista(int riga)
    {
        QTableView *g = editore->findChild<QTableView *>();
        int colonna = 0;
        while (colonna < g->model()->columnCount() - 1 && g->isColumnHidden(colonna))
            ++colonna;
        const QRect r = g->visualRect(g->model()->index(riga, colonna));
        return r.isValid() && g->viewport()->rect().contains(r.center());
    }
    // The grid follows the line shown: "Posiz" on line 105, Alt+I, PgDn, Alt+F (the last line),
    // and the line saved by F10.
    void grigliaSegue(PaginaLinee &pagina, QLineEdit *conto, int primaRiga)
    {
        const int righe = pagina.Modello().rowCount();
        conto->setFocus();
        p->Attendi();
        p->Tasto(Qt::Key_A, Qt::AltModifier);
        ASSERT_EQ(pagina.StatoLinPag(), 1);
        {
            RispostaDomanda numero(QStringLiteral("105"));
            editore->findChild<QAction *>(QStringLiteral("Posiz"))->trigger();
            p->Attendi();
            ASSERT_TRUE(numero.risposta);
        }
        EXPECT_EQ(pagina.RigaCorrente(), 104);
        EXPECT_EQ(pagina.TestoCampo(QStringLiteral("RigReg")).toInt(), 104 + primaRiga);
        EXPECT_TRUE(inVista(104)) << "Posiz 105";
        EXPECT_FALSE(inVista(0));
        // The input closed, the editor is active again, as the desktop makes it.
        editore->activateWindow();
        conto->setFocus();
        p->Attendi();
        p->Tasto(Qt::Key_I, Qt::AltModifier);
        EXPECT_TRUE(inVista(0));
        p->Tasto(Qt::Key_PageDown);
        p->Tasto(Qt::Key_PageDown);
        p->Tasto(Qt::Key_PageDown);
        EXPECT_GT(pagina.RigaCorrente(), 0);
        EXPECT_TRUE(inVista(pagina.RigaCorrente())) << "PgDn, riga " << pagina.RigaCorrente();
        p->Tasto(Qt::Key_F, Qt::AltModifier);
        EXPECT_EQ(pagina.RigaCorrente(), righe - 1);
        EXPECT_TRUE(inVista(righe - 1)) << "Alt+F";
        EXPECT_FALSE(inVista(0));
    }
};

// Line 201 of a bank statement typed at the keyboard: saved and shown, the grid holds it once.
TEST_P(RigheLunghe, Diversi201Righe)
{
    frmPNDettDiv &ed = diversi();
    ASSERT_GT(numero, 0);
    righeDiversi(ed, 201, 201);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(ed.LinPag().Modello().rowCount(), 201);
    pagineGiu(ed.LinPag(), ed.txt(20), 1, 120);
    cambiaDescrizione(ed.LinPag(), ed.txt(140), QStringLiteral("Cambiata"));
    fineGriglia(ed.LinPag());
    EXPECT_EQ(ed.txt(10)->text(), QStringLiteral("201"));
    chiudiDiversi(ed);
    neiLibri(201);
    EXPECT_EQ(descrizioniCambiate(QStringLiteral("Cambiata")), 1);
}

// A bank statement of 1,000 lines: the lines across the page edges typed, the others written by
// the editor's own store; walked, changed in the middle, posted.
TEST_P(RigheLunghe, Diversi1000Righe)
{
    frmPNDettDiv &ed = diversi();
    ASSERT_GT(numero, 0);
    // Two lines typed (debit and credit of 1), copied in pairs up to line 196.
    righeDiversi(ed, 2, 1000);
    ASSERT_FALSE(HasFatalFailure());
    copie(ed.LinPag(), 1, { 0, 1 }, 196);
    ASSERT_FALSE(HasFatalFailure());
    righeDiversi(ed, 206, 1000);
    ASSERT_FALSE(HasFatalFailure());
    copie(ed.LinPag(), 1, { 0, 1 }, 996);
    ASSERT_FALSE(HasFatalFailure());
    righeDiversi(ed, 1000, 1000);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_LE(ed.LinPag().Modello().RigheTenute(), ModelloLinee::MassimoTenute);
    pagineGiu(ed.LinPag(), ed.txt(20), 1, 500);
    const int cambiata = ed.LinPag().RigaCorrente() + 1;
    cambiaDescrizione(ed.LinPag(), ed.txt(140), QStringLiteral("Riga di mezzo"));
    fineGriglia(ed.LinPag());
    EXPECT_EQ(ed.txt(10)->text(), QStringLiteral("1000"));
    chiudiDiversi(ed);
    neiLibri(1000);
    EXPECT_EQ(
        valore(QStringLiteral("SELECT RigReg FROM MovPnDett WHERE DescrAgg = 'Riga di mezzo' AND ") + dove())
            .toInt(),
        cambiata);
    EXPECT_EQ(descrizioniCambiate(QStringLiteral("Riga di mezzo")), 1);
}

// A sale invoice of 201 lines typed at the keyboard (the customer's line 1 besides).
TEST_P(RigheLunghe, Fattura201Righe)
{
    frmPNDettFat &ed = fattura();
    ASSERT_GT(numero, 0);
    righeFattura(ed, 201);
    ASSERT_FALSE(HasFatalFailure());
    pagineGiu(ed.LinPag(), ed.txt(20), 2, 120);
    cambiaDescrizione(ed.LinPag(), ed.txt(115), QStringLiteral("Cambiata"));
    fineGriglia(ed.LinPag());
    EXPECT_EQ(ed.txt(10)->text(), QStringLiteral("202"));
    chiudiFattura(ed);
    // The customer's line, the lines typed and the VAT line the posting adds.
    neiLibri(203);
    EXPECT_EQ(righeRicavo(), 201);
    EXPECT_EQ(descrizioniCambiate(QStringLiteral("Cambiata")), 1);
    EXPECT_DOUBLE_EQ(
        valore(QStringLiteral("SELECT SUM(Imponibile) FROM MovPnIva WHERE ") + dove()).toDouble(), 2010.0);
}

// A sale invoice of 1,000 lines.
TEST_P(RigheLunghe, Fattura1000Righe)
{
    frmPNDettFat &ed = fattura();
    ASSERT_GT(numero, 0);
    righeFattura(ed, 1);
    ASSERT_FALSE(HasFatalFailure());
    copie(ed.LinPag(), 2, { 0 }, 196);
    ASSERT_FALSE(HasFatalFailure());
    righeFattura(ed, 206);
    ASSERT_FALSE(HasFatalFailure());
    copie(ed.LinPag(), 2, { 0 }, 996);
    ASSERT_FALSE(HasFatalFailure());
    righeFattura(ed, 1000);
    ASSERT_FALSE(HasFatalFailure());
    pagineGiu(ed.LinPag(), ed.txt(20), 2, 500);
    cambiaDescrizione(ed.LinPag(), ed.txt(115), QStringLiteral("Riga di mezzo"));
    fineGriglia(ed.LinPag());
    EXPECT_EQ(ed.txt(10)->text(), QStringLiteral("1001"));
    chiudiFattura(ed);
    neiLibri(1002);
    EXPECT_EQ(righeRicavo(), 1000);
    EXPECT_EQ(descrizioniCambiate(QStringLiteral("Riga di mezzo")), 1);
    EXPECT_DOUBLE_EQ(
        valore(QStringLiteral("SELECT SUM(Imponibile) FROM MovPnIva WHERE ") + dove()).toDouble(), 10000.0);
}

// A bank statement of 212 lines: the grid shows the line in the fields, wherever it is.
TEST_P(RigheLunghe, LaGrigliaSegueLaRigaDiversi)
{
    frmPNDettDiv &ed = diversi();
    ASSERT_GT(numero, 0);
    righeDiversi(ed, 2, 212);
    ASSERT_FALSE(HasFatalFailure());
    copie(ed.LinPag(), 1, { 0, 1 }, 200);
    ASSERT_FALSE(HasFatalFailure());
    // The lines saved by F10 at the end of the grid are shown in it as they are saved.
    righeDiversi(ed, 212, 212);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(inVista(211));
    grigliaSegue(ed.LinPag(), ed.txt(20), 1);
    ASSERT_FALSE(HasFatalFailure());
    chiudiDiversi(ed);
    neiLibri(212);
}

// The same in an invoice of 212 lines.
TEST_P(RigheLunghe, LaGrigliaSegueLaRigaFattura)
{
    frmPNDettFat &ed = fattura();
    ASSERT_GT(numero, 0);
    righeFattura(ed, 1);
    ASSERT_FALSE(HasFatalFailure());
    copie(ed.LinPag(), 2, { 0 }, 200);
    ASSERT_FALSE(HasFatalFailure());
    righeFattura(ed, 212);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(inVista(211));
    grigliaSegue(ed.LinPag(), ed.txt(20), 2);
    ASSERT_FALSE(HasFatalFailure());
    chiudiFattura(ed);
    EXPECT_EQ(righeRicavo(), 212);
}

INSTANTIATE_TEST_SUITE_P(
    Motori, RigheLunghe, ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), [](const auto &info) {
        return info.param == MotoreProva::Sqlite ? std::string("Sqlite") : std::string("Postgres");
    });

} // namespace
} // namespace pn::test
