// The due dates of a posted entry follow its lines, at the keyboard over the demo company on both
// engines: a sale of 1.525,61 with two due dates, a line deleted or added in its lines editor; the
// schedule that opens on the return, or on the header's Alt+Z, asks before it closes on due dates
// that no longer add up to the invoice, and the books keep what the operator chose.

#include "header/PostazioneTasti.h"
#include "support/Attesa.h"
#include "support/ScelteColMouse.h"

#include "fattura/frmPNDettFat.h"
#include "kit/ui/BarraPulsanti.h"
#include "kit/ui/PaginaLinee.h"
#include "platform/db/Transazioni.h"
#include "righe/frmPNDettDiv.h"
#include "scadenziario/frmPNScadenze.h"
#include "store/ContabMovPn.h"

#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>

namespace pn::test {
namespace {

const QString DomandaScadenzeDiverse
    = QStringLiteral("Rigenerare le scadenze, mantenerle come sono o tornare allo scadenziario?");

enum class RigheCambiate { Cancellata, Aggiunta };
enum class ChiusuraScadenziario { AltH, Pulsante };
enum class SceltaScadenze { Rigenera = 1, Mantieni = 2, Annulla = 3 };

struct CasoScadenzeDopoRighe
{
    const char *nome;
    RigheCambiate righe;
    ChiusuraScadenziario chiusura;
    SceltaScadenze scelta;
};

void PrintTo(const CasoScadenzeDopoRighe &c, std::ostream *os)
{
    *os << c.nome;
}

class ScadenzeDopoLeRighe : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoScadenzeDopoRighe>>
{
protected:
    void SetUp() override
    {
        if (std::get<0>(GetParam()) == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";
        p = std::make_unique<PostazioneTasti>(std::get<0>(GetParam()));
    }

    QVariant valore(const QString &sql) { return p->postazione->Valore(sql); }
    QString testi() const { return p->postazione->risposte.Testi().join(u'|'); }
    frmPNTest &testata() { return *p->f; }
    frmPNScadenze *scadenziario()
    {
        frmPNScadenze *s = testata().scadenziario.mfrmScadenze.get();
        return s && s->Caricata() ? s : nullptr;
    }

    // The entry's due dates as the books hold them: how many, and their sum.
    int scadenze()
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE AnnoReg = %1 AND NumReg = %2")
                          .arg(p->anno)
                          .arg(numero))
            .toInt();
    }
    double totaleScadenze()
    {
        return valore(
            QStringLiteral("SELECT SUM(ImportoScad) FROM Scadenze WHERE AnnoReg = %1 AND NumReg = %2")
                .arg(p->anno)
                .arg(numero))
            .toDouble();
    }
    QString progressivi()
    {
        QStringList n;
        QSqlQuery q = p->postazione->conn.Interroga(p->postazione->chiave,
            QStringLiteral(
                "SELECT NumProg FROM Scadenze WHERE AnnoReg = %1 AND NumReg = %2 ORDER BY Anno, NumProg")
                .arg(p->anno)
                .arg(numero));
        while (q.next())
            n << q.value(0).toString();
        return n.join(u',');
    }

    // One invoice line: revenue account, VAT 22, the taxable amount, F10.
    void rigaFattura(frmPNDettFat &ed, const char *imponibile)
    {
        p->Scrivi(QStringLiteral("0501001"));
        p->Tasto(Qt::Key_Return);
        p->Scrivi(QStringLiteral("22"));
        p->Tasto(Qt::Key_Return);
        p->Scrivi(QString::fromLatin1(imponibile));
        p->Tasto(Qt::Key_F10);
        ASSERT_EQ(p->Fuoco(), ed.txt(20)) << qPrintable(testi());
    }

    // The sale typed at the header and its two lines, 1.000,00 and 250,50 taxable at 22%: posted at
    // 1.525,61, its two due dates (the customer's "RB60") closed by Alt+H without a question.
    void venditaRegistrata()
    {
        frmPNTest &t = testata();
        p->TestataFatturaVendita();
        auto *ed = dynamic_cast<frmPNDettFat *>(t.dettaglio.mfrmDettFat.get());
        ASSERT_TRUE(ed && ed->isVisible()) << qPrintable(testi());
        numero = t.txt(10)->text().toInt();
        rigaFattura(*ed, "1000");
        ASSERT_FALSE(HasFatalFailure());
        rigaFattura(*ed, "250,50");
        ASSERT_FALSE(HasFatalFailure());
        p->Tasto(Qt::Key_F10);
        ASSERT_NE(scadenziario(), nullptr) << qPrintable(testi());
        ASSERT_EQ(scadenze(), 2);
        ASSERT_NEAR(totaleScadenze(), 1525.61, 0.001);
        p->postazione->risposte.Azzera();
        p->Tasto(Qt::Key_H, Qt::AltModifier);
        ASSERT_EQ(scadenziario(), nullptr) << qPrintable(testi());
        EXPECT_TRUE(p->postazione->risposte.Testi().isEmpty()) << qPrintable(testi());
        AttendiAzioniDifferite(t);
    }

    // The entry shown again from the search, and its lines opened by F10.
    frmPNDettFat &righeDellaVendita()
    {
        frmPNTest &t = testata();
        p->postazione->risposte.RispondiSeChiede(QStringLiteral("Abbandonare"), 1);
        p->Tasto(Qt::Key_A, Qt::AltModifier);
        t.txt(10)->setFocus();
        p->Attendi();
        p->Scrivi(QString::number(numero));
        p->Tasto(Qt::Key_R, Qt::AltModifier);
        EXPECT_EQ(t.txt(10)->text().toInt(), numero) << qPrintable(testi());
        p->Tasto(Qt::Key_F10);
        auto *ed = dynamic_cast<frmPNDettFat *>(t.dettaglio.mfrmDettFat.get());
        EXPECT_TRUE(ed && ed->isVisible()) << qPrintable(testi());
        return *ed;
    }

    // The grid row whose cells show `testo`, -1 when none does.
    static int rigaCon(const QTableView &griglia, const QString &testo)
    {
        const QAbstractItemModel &m = *griglia.model();
        for (int r = 0; r < m.rowCount(); ++r)
            for (int c = 0; c < m.columnCount(); ++c)
                if (m.index(r, c).data().toString().trimmed() == testo)
                    return r;
        return -1;
    }

    // The lines changed as the case says and the editor closed: the line of 250,50 chosen with the
    // mouse and deleted (Alt+C, "Sì"), then Alt+H; or a line of 100,00 added on the new line (Alt+N)
    // and F10 on the empty line after it.
    void cambiaRighe(frmPNDettFat &ed, RigheCambiate righe)
    {
        ed.activateWindow();
        p->Attendi();
        if (righe == RigheCambiate::Cancellata) {
            const int r = rigaCon(*ed.dbgRiga, QStringLiteral("250,50"));
            ASSERT_GE(r, 0);
            CliccaRiga(*ed.dbgRiga, r);
            p->Attendi();
            p->postazione->risposte.RispondiSeChiede(QStringLiteral("cancellazione"), 1);
            p->Tasto(Qt::Key_C, Qt::AltModifier);
            ASSERT_EQ(rigaCon(*ed.dbgRiga, QStringLiteral("250,50")), -1) << qPrintable(testi());
            ed.txt(20)->setFocus();
            p->Attendi();
            p->Tasto(Qt::Key_H, Qt::AltModifier);
        } else {
            ed.txt(20)->setFocus();
            p->Attendi();
            if (ed.LinPag().StatoLinPag() != 2)
                p->Tasto(Qt::Key_N, Qt::AltModifier);
            rigaFattura(ed, "100");
            ASSERT_FALSE(HasFatalFailure());
            p->Tasto(Qt::Key_F10);
        }
        ASSERT_FALSE(ed.isVisible()) << qPrintable(testi());
    }

    // The schedule closed as the case says: Alt+H, or a click on its "(H) Chiudi".
    void chiudiScadenziario(ChiusuraScadenziario chiusura)
    {
        frmPNScadenze *s = scadenziario();
        ASSERT_NE(s, nullptr);
        if (chiusura == ChiusuraScadenziario::AltH) {
            s->activateWindow();
            s->dbgRiga->setFocus();
            p->Attendi();
            p->Tasto(Qt::Key_H, Qt::AltModifier);
        } else {
            QToolButton *b = s->tolComlin->Button(QStringLiteral("Chiudi"));
            QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
            p->Attendi();
        }
    }

    std::unique_ptr<PostazioneTasti> p;
    int numero = 0;
};

// Regression: the line deleted (1.525,61 became 1.220,00) or added, the schedule opened on the old due
// dates and closed on Alt+H without a word, the receivable wrong in the books.
TEST_P(ScadenzeDopoLeRighe, LaChiusuraChiedeEConservaLaScelta)
{
    const CasoScadenzeDopoRighe &c = std::get<1>(GetParam());
    venditaRegistrata();
    ASSERT_FALSE(HasFatalFailure());
    const QString prima = progressivi();
    frmPNDettFat &ed = righeDellaVendita();
    ASSERT_FALSE(HasFatalFailure());
    cambiaRighe(ed, c.righe);
    ASSERT_FALSE(HasFatalFailure());
    const bool cancellata = c.righe == RigheCambiate::Cancellata;
    const double totale = cancellata ? 1220.0 : 1647.61;
    const QString importo = cancellata ? QStringLiteral("1.220,00") : QStringLiteral("1.647,61");

    // The schedule opens on the due dates as they were, and its close asks.
    ASSERT_NE(scadenziario(), nullptr) << qPrintable(testi());
    EXPECT_EQ(scadenziario()->DatRiga->rowCount(), 2);
    p->postazione->risposte.Azzera();
    p->postazione->risposte.Rispondi(static_cast<int16_t>(c.scelta));
    chiudiScadenziario(c.chiusura);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(p->postazione->risposte.Testi().isEmpty());
    EXPECT_EQ(p->postazione->risposte.Testi().first(),
        QStringLiteral(
            "Il totale delle scadenze (1.525,61) non corrisponde al totale del documento (%1).\r\n")
                .arg(importo)
            + DomandaScadenzeDiverse);
    EXPECT_EQ(p->postazione->risposte.RisposteAvanzate(), 0u);
    EXPECT_TRUE(p->postazione->risposte.Inattese().isEmpty()) << qPrintable(testi());

    switch (c.scelta) {
    case SceltaScadenze::Rigenera:
        EXPECT_EQ(scadenziario(), nullptr);
        EXPECT_EQ(scadenze(), 2);
        EXPECT_NEAR(totaleScadenze(), totale, 0.001);
        break;
    case SceltaScadenze::Mantieni: {
        EXPECT_EQ(scadenziario(), nullptr);
        EXPECT_EQ(progressivi(), prima);
        EXPECT_NEAR(totaleScadenze(), 1525.61, 0.001);
        // The header's Alt+Z opens them again on the same measure, and asks again.
        AttendiAzioniDifferite(testata());
        testata().activateWindow();
        p->Attendi();
        p->postazione->risposte.Azzera();
        p->Tasto(Qt::Key_Z, Qt::AltModifier);
        ASSERT_NE(scadenziario(), nullptr) << qPrintable(testi());
        p->postazione->risposte.Rispondi(static_cast<int16_t>(SceltaScadenze::Rigenera));
        chiudiScadenziario(c.chiusura);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(p->postazione->risposte.Testi().isEmpty());
        EXPECT_TRUE(p->postazione->risposte.Testi().first().endsWith(DomandaScadenzeDiverse));
        EXPECT_EQ(scadenziario(), nullptr);
        EXPECT_EQ(scadenze(), 2);
        EXPECT_NEAR(totaleScadenze(), totale, 0.001);
        break;
    }
    case SceltaScadenze::Annulla:
        ASSERT_NE(scadenziario(), nullptr);
        EXPECT_FALSE(testata().isEnabled());
        EXPECT_EQ(progressivi(), prima);
        // Kept this time, as the operator says once he has looked.
        p->postazione->risposte.Rispondi(static_cast<int16_t>(SceltaScadenze::Mantieni));
        chiudiScadenziario(c.chiusura);
        EXPECT_EQ(scadenziario(), nullptr);
        EXPECT_EQ(progressivi(), prima);
        break;
    }
    AttendiAzioniDifferite(testata());
    EXPECT_TRUE(testata().isEnabled());
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM LockGest")).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Casi, ScadenzeDopoLeRighe,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::Values(CasoScadenzeDopoRighe { "CancellataAltHRigenera", RigheCambiate::Cancellata,
                              ChiusuraScadenziario::AltH, SceltaScadenze::Rigenera },
            CasoScadenzeDopoRighe { "CancellataPulsanteMantieneEAltZ", RigheCambiate::Cancellata,
                ChiusuraScadenziario::Pulsante, SceltaScadenze::Mantieni },
            CasoScadenzeDopoRighe { "CancellataAltHResta", RigheCambiate::Cancellata,
                ChiusuraScadenziario::AltH, SceltaScadenze::Annulla },
            CasoScadenzeDopoRighe { "AggiuntaPulsanteRigenera", RigheCambiate::Aggiunta,
                ChiusuraScadenziario::Pulsante, SceltaScadenze::Rigenera },
            CasoScadenzeDopoRighe { "AggiuntaAltHMantieneEAltZ", RigheCambiate::Aggiunta,
                ChiusuraScadenziario::AltH, SceltaScadenze::Mantieni },
            CasoScadenzeDopoRighe { "AggiuntaPulsanteResta", RigheCambiate::Aggiunta,
                ChiusuraScadenziario::Pulsante, SceltaScadenze::Annulla })),
    [](const ::testing::TestParamInfo<std::tuple<MotoreProva, CasoScadenzeDopoRighe>> &info) {
        return std::string(std::get<1>(info.param).nome)
            + (std::get<0>(info.param) == MotoreProva::Sqlite ? "_Sqlite" : "_Postgres");
    });

// The general-ledger lines of an unpaid bill ("GIR" made an unpaid-bill causal) open the schedule on
// their return too, and its close measures the due dates against the lines as they are now.
class ScadenzeDopoLeRigheDiverse : public ::testing::TestWithParam<MotoreProva>
{
protected:
    void SetUp() override
    {
        if (GetParam() == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";
        p = std::make_unique<PostazioneTasti>(GetParam());
    }
    void esegui(const QString &sql) { EseguiInTransazione(p->postazione->conn, p->postazione->chiave, sql); }
    QVariant valore(const QString &sql) { return p->postazione->Valore(sql); }
    QString testi() const { return p->postazione->risposte.Testi().join(u'|'); }

    std::unique_ptr<PostazioneTasti> p;
};

TEST_P(ScadenzeDopoLeRigheDiverse, LaChiusuraChiedeDopoLeRigheCambiate)
{
    const QString anno = QString::number(p->anno);
    // Bill 900 of the customer back unpaid: 500,00 with the customer's "RB60", posted with its due
    // dates.
    esegui(QStringLiteral("UPDATE Causali SET RegInsoluto = 'S' WHERE Causale = 'GIR'"));
    esegui(QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, Pagamento, PreDoc, NumDoc, "
                          "DataDoc, Moneta, Cambio, BlackList, RifAnniPrec, OperazRilev, IvaPerCassa) VALUES "
                          "(%1, 900, '%1-03-10', 'GIR', 'RB60', '.', '77', '%1-03-10', 'Euro', 1, 'N', 'N', "
                          "'N', 'N')")
               .arg(anno));
    for (const char *riga : { "1, '3', '01', '03', '101', 'D'", "2, '1', '01', '02', '001', 'A'" })
        esegui(QStringLiteral("INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, TipoPartita, GruppoPartita, "
                              "MastroPartita, ContoPartita, DareAvere, Importo, ImportoMon, RigLiv, Cambio) "
                              "VALUES (%1, 900, %2, 500, 500, 1, 1)")
                   .arg(anno, QString::fromLatin1(riga)));
    esegui(QStringLiteral("UPDATE MovPnDettApp SET RigLiv = RigReg"));
    ArgContabMovPn arg;
    arg.psFileTes = QStringLiteral("MovPnTes");
    arg.psFileDett = QStringLiteral("MovPnDettApp");
    arg.psFileIva = QStringLiteral("MovPnIvaApp");
    arg.pbCreaScad = true;
    arg.piAnno = static_cast<int16_t>(p->anno);
    arg.plNumRegDa = arg.plNumRegA = 900;
    arg.psTipoArc = QStringLiteral("N");
    {
        // The fixture plays the program that holds the entry: its unit of work posts the working copy.
        Transazione t(p->postazione->conn, p->postazione->chiave);
        p->postazione->conn.SegnaTenuta(p->postazione->chiave);
        ContabMovPn(gContesto(), p->postazione->risposte, arg);
        ASSERT_EQ(arg.piNumErr, 0) << qPrintable(arg.psErrori);
        t.conferma();
    }
    const QString scadenze = QStringLiteral("FROM Scadenze WHERE AnnoReg = %1 AND NumReg = 900").arg(anno);
    ASSERT_EQ(valore(QStringLiteral("SELECT COUNT(*) ") + scadenze).toInt(), 2);

    // Shown from the search, its lines opened; a customer line of 100,00 and the bank's balancing
    // line added; F10 on the empty line closes them.
    frmPNTest &t = *p->f;
    p->Tasto(Qt::Key_Return);
    p->Scrivi(QStringLiteral("900"));
    p->Tasto(Qt::Key_R, Qt::AltModifier);
    ASSERT_EQ(t.txt(10)->text().toInt(), 900) << qPrintable(testi());
    p->Tasto(Qt::Key_F10);
    ASSERT_TRUE(t.dettaglio.mfrmDettDiv && t.dettaglio.mfrmDettDiv->isVisible()) << qPrintable(testi());
    frmPNDettDiv &ed = *t.dettaglio.mfrmDettDiv;
    ed.txt(20)->setFocus();
    p->Attendi();
    if (ed.LinPag().StatoLinPag() != 2)
        p->Tasto(Qt::Key_N, Qt::AltModifier);
    p->Scrivi(QStringLiteral("0103101"));
    p->Tasto(Qt::Key_Return);
    p->Scrivi(QStringLiteral("100"));
    p->Tasto(Qt::Key_F10);
    p->Scrivi(QStringLiteral("0102001"));
    p->Tasto(Qt::Key_Return);
    p->Tasto(Qt::Key_Return);
    p->Tasto(Qt::Key_Return);
    p->Tasto(Qt::Key_F10);
    p->Tasto(Qt::Key_F10);
    ASSERT_FALSE(ed.isVisible()) << qPrintable(testi());
    EXPECT_NEAR(
        valore(QStringLiteral("SELECT SUM(ImportoMon) FROM MovPnDett WHERE Anno = %1 AND NumReg = 900 "
                              "AND GruppoPartita = '01' AND MastroPartita = '03' AND DareAvere = 'D'")
                   .arg(anno))
            .toDouble(),
        600.0, 0.001);

    // The schedule opens on the 500,00 of before; Alt+H asks, and "Rigenera" puts the 600,00 due.
    frmPNScadenze *s = t.scadenziario.mfrmScadenze.get();
    ASSERT_TRUE(s && s->Caricata()) << qPrintable(testi());
    s->activateWindow();
    s->dbgRiga->setFocus();
    p->Attendi();
    p->postazione->risposte.Azzera();
    p->postazione->risposte.Rispondi(1);
    p->Tasto(Qt::Key_H, Qt::AltModifier);
    ASSERT_FALSE(p->postazione->risposte.Testi().isEmpty());
    EXPECT_EQ(p->postazione->risposte.Testi().first(),
        QStringLiteral(
            "Il totale delle scadenze (500,00) non corrisponde al totale del documento (600,00).\r\n")
            + DomandaScadenzeDiverse);
    EXPECT_FALSE(s->Caricata());
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) ") + scadenze).toInt(), 2);
    EXPECT_NEAR(valore(QStringLiteral("SELECT SUM(ImportoScad) ") + scadenze).toDouble(), 600.0, 0.001);
    AttendiAzioniDifferite(t);
    EXPECT_TRUE(t.isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Motori, ScadenzeDopoLeRigheDiverse,
    ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), [](const auto &info) {
        return info.param == MotoreProva::Sqlite ? std::string("Sqlite") : std::string("Postgres");
    });

} // namespace
} // namespace pn::test
