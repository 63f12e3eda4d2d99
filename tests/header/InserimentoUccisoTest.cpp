// A sale's program killed (kill -9) once its header was saved: before its lines were loaded (the
// lock at step "0") or with them open (step "1"). Its user, at the same workstation, goes on: he
// posts the next sale, then opens the killed one again, gives its customer where the header asks
// for it, and completes it under its own protocol. The killed program runs as a child, this same
// test program started on this one test: it stops at its step, tells the parent, and waits there.

#include "header/PostazioneTasti.h"

#include "annodemo/OperatoreDemo.h"
#include "annodemo/PostazioneDemo.h"
#include "fattura/frmPNDettFat.h"
#include "kit/ui/ModelloLinee.h"
#include "kit/ui/PaginaLinee.h"
#include "salvataggi/NumeriSenzaBuchi.h"
#include "scadenziario/frmPNScadenze.h"
#include "support/Attesa.h"
#include "support/FiglioUcciso.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProcess>
#include <QStatusBar>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>

namespace pn::test {
namespace {

constexpr const char *VarFiglio = "PN_PROVA_INSERIMENTO_UCCISO_DB";
constexpr const char *Segnale = "PN-INSERIMENTO-FERMO";

struct CasoUcciso
{
    const char *nome;
    const char *passo; // the lock's step the program is killed at
    bool acquisto; // the entry posted meanwhile is a purchase, not the next sale
};

[[noreturn]] void FermoQui()
{
    std::fputs(Segnale, stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

// The child: a sale to Bianchi typed into the header and saved, which hands it to its lines; at
// step "0" the program stops before the load, at step "1" with the lines editor open.
void Figlio(const QString &nomeDb, const QString &passo)
{
    const int anno = QDate::currentDate().year();
    PostazioneDemo p(nomeDb, anno);
    p.ImpostaDataLavoro(QDate(anno, 3, 15));
    frmPNTest &t = p.Giornale();
    if (passo == u"0")
        // Asked for the editor once the header is saved and locked, before its lines are loaded.
        t.dettaglio.FabbricaDettFat = []() -> std::unique_ptr<EditorDettaglioFat> { FermoQui(); };
    OperatoreDemo o(p);
    o.NuovaTestata(QDate(anno, 3, 10), QStringLiteral("FV"), QStringLiteral("Vendita uccisa"));
    if (t.txt(80)->text().trimmed().isEmpty())
        t.LeggiNumProt(true, false, false);
    t.txt(150)->setText(QStringLiteral("01-03-101"));
    t.MostraClieForn(true);
    t.txt(240)->setText(QStringLiteral("12,20"));
    t.ButtonComando(QStringLiteral("Salva"));
    auto *ed = dynamic_cast<frmPNDettFat *>(t.dettaglio.mfrmDettFat.get());
    if (passo == u"1" && ed && ed->isVisible())
        FermoQui();
    ADD_FAILURE() << "Il programma non si è fermato: " << p.risposte.Testi().join(u'|').toStdString();
}

class InserimentoUcciso : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoUcciso>>
{
protected:
    int intero(const QString &sql) { return p->postazione->Valore(sql).toInt(); }
    QString detti() const { return p->postazione->risposte.Testi().join(u'|'); }
    frmPNDettFat *editoreAperto()
    {
        auto *ed = dynamic_cast<frmPNDettFat *>(p->f->dettaglio.mfrmDettFat.get());
        return ed && ed->isVisible() ? ed : nullptr;
    }

    // The child started on the company database and killed where it stopped.
    void uccidi(const QString &passo)
    {
        ASSERT_TRUE(UccidiAlSegnale({ { QString::fromLatin1(VarFiglio), p->db.nome() },
                                        { QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen") } },
            Segnale));
        ASSERT_EQ(intero(QStringLiteral("SELECT COUNT(*) FROM LockGest WHERE Stato = '%1'").arg(passo)), 1);
    }

    // One goods line typed in the editor: the account, the VAT code, the taxable amount, F10.
    void rigaMerci(frmPNDettFat &ed)
    {
        const int prima = ed.LinPag().Modello().rowCount();
        QTest::mouseClick(ed.txt(20), Qt::LeftButton);
        p->Attendi();
        if (ed.LinPag().StatoLinPag() != 2)
            p->Tasto(Qt::Key_N, Qt::AltModifier);
        p->Scrivi(QStringLiteral("0501001"));
        p->Tasto(Qt::Key_Return);
        p->Scrivi(QStringLiteral("22"));
        p->Tasto(Qt::Key_Return);
        p->Scrivi(QStringLiteral("10"));
        p->Tasto(Qt::Key_F10);
        ASSERT_EQ(ed.LinPag().Modello().rowCount(), prima + 1) << qPrintable(detti());
    }
    // F10 on the empty new line posts the invoice; Alt+H accepts its due dates.
    void chiudi(frmPNDettFat &ed)
    {
        ed.txt(20)->setFocus();
        p->Attendi();
        if (ed.LinPag().StatoLinPag() != 2)
            p->Tasto(Qt::Key_N, Qt::AltModifier);
        p->Tasto(Qt::Key_F10);
        frmPNTest &t = *p->f;
        ASSERT_EQ(editoreAperto(), nullptr) << qPrintable(detti());
        ASSERT_TRUE(t.scadenziario.mfrmScadenze && t.scadenziario.mfrmScadenze->isVisible())
            << qPrintable(detti());
        p->Tasto(Qt::Key_H, Qt::AltModifier);
        AttendiAzioniDifferite(t);
    }

    std::unique_ptr<PostazioneTasti> p;
};

// Regression: killed at step "0", the sale stayed a numbered header without lines that its own user
// was refused ("è in uso da … sbloccare con l'utility"), a hole in the sales register under the next
// protocol; killed at step "1", it opened again without a way to give it its customer when line 1
// was missing.
TEST_P(InserimentoUcciso, LoStessoUtenteLaCompletaSenzaBuchi)
{
    const auto [motore, caso] = GetParam();
    if (const QByteArray db = qgetenv(VarFiglio); !db.isEmpty()) {
        Figlio(QString::fromUtf8(db), QString::fromLatin1(caso.passo));
        return;
    }
    if (motore == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
        GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";
    p = std::make_unique<PostazioneTasti>(motore);
    frmPNTest &t = *p->f;
    ASSERT_NO_FATAL_FAILURE(uccidi(QString::fromLatin1(caso.passo)));
    const int uccisa
        = intero(QStringLiteral("SELECT NumReg FROM MovPnTes WHERE Anno = %1 AND DescrLib = 'Vendita uccisa'")
                     .arg(p->anno));
    ASSERT_GT(uccisa, 0);
    EXPECT_EQ(intero(QStringLiteral("SELECT NumProt FROM MovPnTes WHERE Anno = %1 AND NumReg = %2")
                         .arg(p->anno)
                         .arg(uccisa)),
        1);

    // The next sale is posted meanwhile, under the next protocol; or a purchase, the first of its
    // register.
    OperatoreDemo o(*p->postazione);
    Fattura seconda;
    seconda.data = QDate(p->anno, 3, 12);
    seconda.dataDoc = seconda.data;
    seconda.causale = caso.acquisto ? QStringLiteral("FA") : QStringLiteral("FV");
    seconda.descrizione = QStringLiteral("Registrazione seguente");
    seconda.clieForn = caso.acquisto ? QStringLiteral("02-01-201") : QStringLiteral("01-03-101");
    if (caso.acquisto)
        seconda.numDoc = QStringLiteral("A-12");
    seconda.totale = QStringLiteral("1220,00");
    seconda.righe << RigaFattura { caso.acquisto ? QStringLiteral("04-01-001") : QStringLiteral("05-01-001"),
        QStringLiteral("22"), QStringLiteral("1000,00"), QStringLiteral("220,00") };
    const int dopo = o.Registra(seconda);
    ASSERT_EQ(intero(QStringLiteral("SELECT NumProt FROM MovPnTes WHERE Anno = %1 AND NumReg = %2")
                         .arg(p->anno)
                         .arg(dopo)),
        caso.acquisto ? 1 : 2);

    // The killed sale, from the search: Alt+R, a click in the number's box, its number, Alt+R, F10.
    p->postazione->risposte.Azzera();
    QApplication::setActiveWindow(&t);
    p->Tasto(Qt::Key_R, Qt::AltModifier);
    ASSERT_EQ(t.ogComPag->Modo(), ModoPagina::Ricerca) << qPrintable(detti());
    QTest::mouseDClick(t.txt(10), Qt::LeftButton);
    p->Attendi();
    p->Scrivi(QString::number(uccisa));
    p->Tasto(Qt::Key_R, Qt::AltModifier);
    ASSERT_EQ(t.ogComPag->Modo(), ModoPagina::Visualizza) << qPrintable(detti());
    ASSERT_EQ(t.txt(10)->text().toInt(), uccisa);
    // With its lines loaded, its customer is shown: its line 1's.
    if (QString::fromLatin1(caso.passo) == u"1") {
        EXPECT_EQ(t.txt(150)->text(), QStringLiteral("01-03-101"));
    }
    p->Tasto(Qt::Key_F10);
    if (!editoreAperto()) {
        // Killed before its line 1 was written: the header asks for the customer in its box.
        ASSERT_TRUE(detti().contains(QStringLiteral("manca la riga del cliente o del fornitore")))
            << qPrintable(detti());
        ASSERT_EQ(p->Fuoco(), t.txt(150));
        p->Scrivi(QStringLiteral("0103101"));
        p->Tasto(Qt::Key_Return);
        p->Tasto(Qt::Key_F10);
    }
    frmPNDettFat *ed = editoreAperto();
    ASSERT_NE(ed, nullptr) << qPrintable(detti());
    EXPECT_TRUE(ed->membri.obInIns);
    ASSERT_NO_FATAL_FAILURE(rigaMerci(*ed));
    ASSERT_NO_FATAL_FAILURE(chiudi(*ed));
    EXPECT_EQ(t.findChild<QStatusBar *>()->currentMessage(),
        QStringLiteral("Registrazione %1/%2 contabilizzata").arg(p->anno).arg(uccisa));

    // Posted under its own protocol, to its customer: the register has no hole, no header stands
    // without lines and nothing is left locked.
    EXPECT_EQ(intero(QStringLiteral("SELECT NumProt FROM MovPnTes WHERE Anno = %1 AND NumReg = %2")
                         .arg(p->anno)
                         .arg(uccisa)),
        1);
    EXPECT_EQ(intero(QStringLiteral(
                  "SELECT COUNT(*) FROM MovPnDett WHERE Anno = %1 AND NumReg = %2 AND RigReg = 1 AND "
                  "GruppoPartita = '01' AND MastroPartita = '03' AND ContoPartita = '101'")
                         .arg(p->anno)
                         .arg(uccisa)),
        1);
    // Its VAT rows carry its customer with the customer's kind, whatever the window showed before.
    EXPECT_EQ(p->postazione
                  ->Valore(QStringLiteral("SELECT MIN(TipoPartita) || MAX(TipoPartita) || '|' || "
                                          "MIN(ContoPartita) || MAX(ContoPartita) FROM MovPnIva WHERE "
                                          "Anno = %1 AND NumReg = %2")
                               .arg(p->anno)
                               .arg(uccisa))
                  .toString(),
        QStringLiteral("33|101101"));
    EXPECT_EQ(BuchiNellaNumerazione(p->postazione->conn, p->postazione->chiave,
                  QStringLiteral(
                      "SELECT T.NumProt FROM MovPnTes T INNER JOIN Causali C ON C.Causale = T.Causale WHERE "
                      "T.Anno = %1 AND C.TipoReg = 'V' AND T.PreProt = '.' ORDER BY T.NumProt")
                      .arg(p->anno)),
        QString());
    EXPECT_EQ(intero(QStringLiteral(
                  "SELECT COUNT(*) FROM MovPnTes T WHERE T.Anno = %1 AND NOT EXISTS (SELECT 1 FROM "
                  "MovPnDett D WHERE D.Anno = T.Anno AND D.NumReg = T.NumReg)")
                         .arg(p->anno)),
        0);
    EXPECT_EQ(intero(QStringLiteral("SELECT COUNT(*) FROM LockGest")), 0);
    EXPECT_EQ(intero(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp")), 0);
}

const CasoUcciso CasiUccisi[] = {
    { "PrimaDelleRighe", "0", false },
    { "ConLeRigheAperte", "1", false },
    // Regression: its VAT rows took the supplier's kind of the purchase the window had shown last.
    { "ConLeRigheAperteDopoUnAcquisto", "1", true },
};

INSTANTIATE_TEST_SUITE_P(Casi, InserimentoUcciso,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiUccisi)),
    [](const auto &info) { return NomeMotoreCaso(info); });

} // namespace
} // namespace pn::test
