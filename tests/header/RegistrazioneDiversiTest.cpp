// A general entry recorded end to end on the real windows over the demo company: the header saves
// it, the lines editor takes its lines, an insertion and a delete among them, and the close posts
// it; then it is changed and deleted, and the account progressives follow every step.

#include "BancoTestata.h"
#include "kit/ui/ModelloLinee.h"
#include "kit/ui/PaginaComandi.h"
#include "kit/ui/PaginaLinee.h"
#include "righe/frmPNDettDiv.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QRadioButton>
#include <QTableView>
#include <gtest/gtest.h>
#include <map>

namespace pn::test {
namespace {

// One line as the operator would type it; the amount is text because it goes through the field.
struct Riga
{
    const char *conto;
    // "D" is debit; scrivi takes anything else as credit.
    const char *lato;
    const char *importo;
};

class RegistrazioneDiversi : public ::testing::TestWithParam<MotoreProva>
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so banco and t are not used while
        // still null.
        if (GetParam() == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";
        banco = std::make_unique<BancoTestata>(GetParam());
        // Set before Finestra() is asked for the window, so that it is in place when the window
        // loads.
        banco->amb.host.ImpostaParametro(QStringLiteral("Coge.Azzera"), QStringLiteral("S"));
        t = &banco->Finestra();
        t->Carica();
        // A fatal failure in SetUp stops the test here, before commands are sent to a window that
        // did not load.
        ASSERT_EQ(t->oiLoadOk, 1);
        t->show();
        QApplication::processEvents();
    }

    QString anno() const { return QString::number(banco->anno); }
    // First column of the first row. No row gives an invalid QVariant, whose toInt() is 0, so a
    // missing row and a stored zero look the same to a numeric caller.
    QVariant valore(const QString &sql)
    {
        QSqlQuery q = banco->conn.Interroga(banco->chiave, sql);
        return q.next() ? q.value(0) : QVariant();
    }
    int conta(const QString &tabella, const QString &dove)
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabella, dove)).toInt();
    }
    // Condition that picks out the entry under test. It is meaningful only once numero has been
    // read from the saved entry; until then it asks for number 0.
    QString entry() const { return QStringLiteral("Anno = %1 AND NumReg = %2").arg(anno()).arg(numero); }

    // The year's progressives by account, debit and credit, the accounts never moved left out.
    std::map<QString, std::pair<double, double>> progressivi()
    {
        std::map<QString, std::pair<double, double>> p;
        QSqlQuery q = banco->conn.Interroga(banco->chiave,
            QStringLiteral(
                "SELECT CoPartGruppo, CoPartMastro, CoPartConto, ProgrDare, ProgrAvere FROM PdcProg "
                "WHERE Anno = %1")
                .arg(anno()));
        while (q.next()) {
            const double dare = q.value(3).toDouble(), avere = q.value(4).toDouble();
            // Group, master and account are joined without separators, so 01, 02, 001 becomes
            // "0102001". Leaving out zero rows lets an account that returned to zero compare equal
            // to one that never had a row.
            if (dare != 0 || avere != 0)
                p[q.value(0).toString() + q.value(1).toString() + q.value(2).toString()] = { dare, avere };
        }
        return p;
    }
    // The journal's lines of the entry as "number account side amount".
    QStringList righe()
    {
        QStringList r;
        QSqlQuery q = banco->conn.Interroga(banco->chiave,
            QStringLiteral(
                "SELECT RigReg, GruppoPartita, MastroPartita, ContoPartita, DareAvere, Importo FROM "
                "MovPnDett WHERE %1 ORDER BY RigReg")
                .arg(entry()));
        while (q.next())
            r << QStringLiteral("%1 %2-%3-%4 %5 %6")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                         q.value(4).toString())
                     .arg(q.value(5).toDouble());
        return r;
    }

    // Gives the lines editor once it is open. The check is an EXPECT because gtest's fatal
    // assertions need a function returning void; the messages shown so far are printed to explain
    // a refusal.
    frmPNDettDiv &editor()
    {
        EXPECT_TRUE(t->dettaglio.mfrmDettDiv && t->dettaglio.mfrmDettDiv->isVisible())
            << banco->messaggi.Testi().join(u'|').toStdString();
        return *t->dettaglio.mfrmDettDiv;
    }
    // Types the line into the fields and saves it, as the operator does.
    void scrivi(frmPNDettDiv &d, const Riga &r)
    {
        d.txt(20)->setText(QString::fromLatin1(r.conto));
        // setText does not count as editing by the user, so the change is reported by hand for the
        // account here and for the amount below.
        d.CampoCambiato(20);
        (QString::fromLatin1(r.lato) == u"D" ? d.OptDare : d.OptAvere)->setChecked(true);
        d.txt(30)->setText(QString::fromLatin1(r.importo));
        d.CampoCambiato(30);
        // An empty answer means that the command went through. A failure here leaves only this
        // function, and the test goes on.
        ASSERT_EQ(d.Comando(QStringLiteral("Salva")), QString())
            << banco->messaggi.Testi().join(u'|').toStdString();
    }
    void vaiA(frmPNDettDiv &d, int r)
    {
        d.dbgRiga->selectionModel()->setCurrentIndex(
            d.dbgRiga->model()->index(r, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // The entry shown on the header: "Ricerca" from a shown entry first opens the search.
    void mostra()
    {
        // Two attempts at most, and none if an entry is already on display; the check on the
        // number below makes sure it is the right one.
        for (int i = 0; i < 2 && t->ogComPag->Modo() != ModoPagina::Visualizza; ++i) {
            t->txt(20)->setText(anno());
            t->txt(10)->setText(QString::number(numero));
            t->ButtonComando(QStringLiteral("Ricerca"));
        }
        ASSERT_EQ(t->ogComPag->Modo(), ModoPagina::Visualizza);
        ASSERT_EQ(t->txt(10)->text().toInt(), numero);
        banco->LasciaScattare();
    }

    // Owns the bench that t's window comes from, so t is valid only as long as this is.
    std::unique_ptr<BancoTestata> banco;
    frmPNTest *t = nullptr;
    int numero = 0;
};

TEST_P(RegistrazioneDiversi, RegistrataCambiataECancellataConIProgressivi)
{
    // Expectations are built as differences from this snapshot, so the balances already in the
    // demo company do not matter.
    const auto iniziali = progressivi();
    t->impostazioni.mbTornaInIns = false;
    t->txt(20)->setText(anno());
    // Searching for number 0 opens a new entry, as the mode checked below confirms.
    t->txt(10)->setText(QStringLiteral("0"));
    t->ButtonComando(QStringLiteral("Ricerca"));
    ASSERT_EQ(t->ogComPag->Modo(), ModoPagina::Inserimento);
    t->txt(40)->setText(QStringLiteral("GIR"));
    t->MostraCausale(true);
    t->txt(140)->setText(QStringLiteral("Giroconto di prova"));
    t->txt(200)->setText(QStringLiteral("Euro"));
    t->txt(210)->setText(QStringLiteral("1"));
    t->ButtonComando(QStringLiteral("Salva"));
    frmPNDettDiv &d = editor();
    // The number is known only after the header has been saved; entry(), righe() and mostra()
    // depend on it from here on.
    numero = d.osNumReg;
    ASSERT_GT(numero, 0);
    // State 2 is a new line already open; asking for another is needed only when there is none.
    if (d.LinPag().StatoLinPag() != 2)
        d.Comando(QStringLiteral("Nuovo"));
    // Debit 100 against credits of 60 and 40, so the entry balances.
    scrivi(d, { "01-02-001", "D", "100" });
    scrivi(d, { "01-01-001", "A", "60" });
    scrivi(d, { "03-01-001", "A", "40" });
    // Gives up the empty line that the last save opened, before moving through the grid.
    d.Comando(QStringLiteral("Annulla"));
    // A line inserted at 2 pushes the others down; then the former line 2, now 3, goes.
    vaiA(d, 1);
    ASSERT_EQ(d.Comando(QStringLiteral("Inserisci")), QString());
    // For the moment there are four lines, with credits of 160 against 100; deleting the old 60
    // restores the balance before the close.
    scrivi(d, { "01-02-002", "A", "60" });
    d.Comando(QStringLiteral("Annulla"));
    vaiA(d, 2);
    // Makes sure the cursor is on the line that was pushed down, as deleting the wrong 60 would
    // leave the entry balanced all the same.
    ASSERT_EQ(d.txt(10)->text(), QStringLiteral("3"));
    // The answer is queued first, because the question comes up while the command is running.
    banco->messaggi.Rispondi(1);
    ASSERT_EQ(d.Comando(QStringLiteral("Cancella")), QString());
    ASSERT_EQ(d.Comando(QStringLiteral("Chiudi")), QString())
        << banco->messaggi.Testi().join(u'|').toStdString();
    banco->LasciaScattare();

    // The lines are numbered 1 to 3 again, with no gap where the deleted one stood.
    EXPECT_EQ(righe(),
        (QStringList { QStringLiteral("1 01-02-001 D 100"), QStringLiteral("2 01-02-002 A 60"),
            QStringLiteral("3 03-01-001 A 40") }));
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp"), entry()), 0);
    EXPECT_EQ(banco->Righe(QStringLiteral("LockGest")), 0);
    auto attesi = iniziali;
    // Account 01-01-001 is not among the changes: its line was deleted before the close and must
    // leave no trace. The map's operator[] starts an account with no entry from zero.
    attesi[QStringLiteral("0102001")].first += 100;
    attesi[QStringLiteral("0102002")].second += 60;
    attesi[QStringLiteral("0301001")].second += 40;
    EXPECT_EQ(progressivi(), attesi);

    // Changed: the first line's amount, and the last one's to keep the balance.
    mostra();
    t->ButtonComando(QStringLiteral("Dettaglio"));
    frmPNDettDiv &c = editor();
    // Debit goes from 100 to 130 and the last credit from 40 to 70, so 130 = 60 + 70 still
    // balances.
    vaiA(c, 0);
    c.txt(30)->setText(QStringLiteral("130"));
    c.CampoCambiato(30);
    ASSERT_EQ(c.Comando(QStringLiteral("Salva")), QString());
    vaiA(c, 2);
    c.txt(30)->setText(QStringLiteral("70"));
    c.CampoCambiato(30);
    ASSERT_EQ(c.Comando(QStringLiteral("Salva")), QString());
    ASSERT_EQ(c.Comando(QStringLiteral("Chiudi")), QString())
        << banco->messaggi.Testi().join(u'|').toStdString();
    banco->LasciaScattare();
    EXPECT_EQ(righe().value(0), QStringLiteral("1 01-02-001 D 130"));
    // Only the difference is expected, 130 - 100 and 70 - 40. Posting the new amounts without
    // taking off the old ones would add 130 and 70.
    attesi[QStringLiteral("0102001")].first += 30;
    attesi[QStringLiteral("0301001")].second += 30;
    EXPECT_EQ(progressivi(), attesi);
    EXPECT_EQ(banco->Righe(QStringLiteral("LockGest")), 0);

    // Deleted: the progressives are back where they started.
    mostra();
    // Queued before the command, for the questions that the deletion may ask.
    for (int i = 0; i < 3; ++i)
        banco->messaggi.Rispondi(1);
    t->ButtonComando(QStringLiteral("Cancella"));
    banco->LasciaScattare();
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), entry()), 0)
        << banco->messaggi.Testi().join(u'|').toStdString();
    EXPECT_EQ(conta(QStringLiteral("MovPnDett"), entry()), 0);
    // Compared with the first snapshot and not with attesi, so both the first posting and the
    // change must have been undone.
    EXPECT_EQ(progressivi(), iniziali);
    EXPECT_EQ(banco->Righe(QStringLiteral("LockGest")), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, RegistrazioneDiversi,
    ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), NomeMotoreProva);

} // namespace
} // namespace pn::test
