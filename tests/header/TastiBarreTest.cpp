// Every toolbar key of the journal's windows, pressed with its Alt letter (or its function key) in
// every mode the window has: the program neither crashes nor leaves a window half closed.

#include "header/PostazioneTasti.h"

#include "annodemo/OperatoreDemo.h"
#include "fattura/frmPNDettFat.h"
#include "kit/ui/BarraPulsanti.h"
#include "kit/ui/PaginaLinee.h"
#include "lista/frmPNTestLis.h"
#include "righe/frmPNDettDiv.h"
#include "scadenziario/frmPNScadenze.h"
#include "support/DatabaseProva.h"
#include "support/FotoFinestre.h"
#include "support/RispostaDomanda.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace pn::test {
namespace {

// A key as its tooltip names it: "(S) Salva" Alt+S, "(-) ..." Alt+minus, "(F10) ..." F10;
// "(E - F10)" names two.
struct TastoBarra
{
    QString pulsante;
    int tasto;
    Qt::KeyboardModifiers modificatori;
};

QList<TastoBarra> TastiDa(const QString &pulsante, const QString &suggerimento)
{
    QList<TastoBarra> r;
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("^\\(([^)]*)\\)")).match(suggerimento);
    if (!m.hasMatch())
        return r;
    for (const QString &parte : m.captured(1).split(u'-', Qt::SkipEmptyParts)) {
        const QString t = parte.trimmed();
        if (t.size() == 1 && t.at(0).isLetter())
            r << TastoBarra { pulsante, Qt::Key_A + (t.at(0).toUpper().unicode() - u'A'), Qt::AltModifier };
        else if (t == u"+")
            r << TastoBarra { pulsante, Qt::Key_Plus, Qt::AltModifier };
        else if (t.startsWith(u'F') && t.mid(1).toInt() > 0)
            r << TastoBarra { pulsante, Qt::Key_F1 + t.mid(1).toInt() - 1, Qt::NoModifier };
    }
    if (m.captured(1).trimmed() == u"-")
        r << TastoBarra { pulsante, Qt::Key_Minus, Qt::AltModifier };
    return r;
}

// The keys of every button of the window's toolbar, hidden ones too: a key must be safe whether
// its button shows or not.
QList<TastoBarra> TastiDellaBarra(const QWidget *finestra)
{
    QList<TastoBarra> r;
    for (const QToolBar *b : finestra->findChildren<QToolBar *>())
        for (const QAction *a : b->actions())
            r << TastiDa(a->objectName(), a->toolTip());
    for (const BarraPulsanti *b : finestra->findChildren<BarraPulsanti *>())
        for (const QToolButton *t : b->findChildren<QToolButton *>())
            r << TastiDa(t->objectName(), t->toolTip());
    return r;
}

enum class Finestra { Testata, Righe, Fattura, Lista, Scadenze };
struct Caso
{
    const char *nome;
    Finestra finestra;
    int modo; // header: 0 search, 1 shown, 2 new; lines: 1 a line shown, 2 a new line
};

class TastiBarre : public ::testing::TestWithParam<Caso>
{
protected:
    // A fresh journal brought to the case's window and mode by keys; the window, or nullptr.
    QWidget *Porta(PostazioneTasti &p)
    {
        const Caso &c = GetParam();
        frmPNTest &t = *p.f;
        p.postazione->risposte.RispondiSeChiede(QString(), 1);
        const bool fattura = c.finestra == Finestra::Fattura || c.finestra == Finestra::Scadenze;
        int numero = 1;
        if (fattura) {
            Fattura f;
            f.data = QDate(p.anno, 3, 10);
            f.causale = QStringLiteral("FV");
            f.descrizione = QStringLiteral("Vendita merci");
            f.numDoc = QStringLiteral("15");
            f.dataDoc = f.data;
            f.clieForn = QStringLiteral("01-03-101");
            f.righe << RigaFattura { QStringLiteral("05-01-001"), QStringLiteral("22"),
                QStringLiteral("100,00"), QStringLiteral("22,00"), {}, {} };
            f.totale = QStringLiteral("122,00");
            OperatoreDemo operatore(*p.postazione);
            numero = operatore.Registra(f);
            p.postazione->risposte.Azzera();
            p.postazione->risposte.RispondiSeChiede(QString(), 1);
            if (t.ogComPag->Modo() != ModoPagina::Ricerca)
                p.Tasto(Qt::Key_R, Qt::AltModifier);
            t.txt(10)->setFocus();
            p.Attendi();
            t.txt(10)->selectAll();
        } else {
            p.Tasto(Qt::Key_Return);
        }
        if (c.finestra == Finestra::Lista) {
            p.Tasto(Qt::Key_L, Qt::AltModifier);
            return t.findChild<frmPNTestLis *>();
        }
        if (c.finestra == Finestra::Testata && c.modo == 0)
            return &t;
        p.Scrivi(QString::number(c.finestra == Finestra::Testata && c.modo == 2 ? 0 : numero));
        if (c.finestra == Finestra::Testata && c.modo == 2) {
            p.Tasto(Qt::Key_Return);
            return &t;
        }
        p.Tasto(Qt::Key_R, Qt::AltModifier);
        EXPECT_EQ(t.ogComPag->Modo(), ModoPagina::Visualizza)
            << qPrintable(t.txt(20)->text()) << "/" << qPrintable(t.txt(10)->text()) << " "
            << qPrintable(p.postazione->risposte.Testi().join(u'|'));
        if (c.finestra == Finestra::Testata)
            return &t;
        if (c.finestra == Finestra::Scadenze) {
            p.Tasto(Qt::Key_Z, Qt::AltModifier);
            return t.scadenziario.mfrmScadenze.get();
        }
        p.Tasto(Qt::Key_E, Qt::AltModifier);
        QWidget *ed = c.finestra == Finestra::Righe
            ? static_cast<QWidget *>(t.dettaglio.mfrmDettDiv.get())
            : static_cast<QWidget *>(dynamic_cast<frmPNDettFat *>(t.dettaglio.mfrmDettFat.get()));
        if (ed && c.modo == 2)
            p.Tasto(Qt::Key_N, Qt::AltModifier);
        return ed;
    }
};

TEST_P(TastiBarre, OgniTastoInOgniModo)
{
    QList<TastoBarra> tasti;
    {
        PostazioneTasti p;
        QWidget *w = Porta(p);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible());
        tasti = TastiDellaBarra(w);
    }
    ASSERT_GT(tasti.size(), 5);
    for (const TastoBarra &k : tasti) {
        SCOPED_TRACE(k.pulsante.toStdString());
        PostazioneTasti p;
        QWidget *w = Porta(p);
        ASSERT_NE(w, nullptr);
        QWidget *fuoco = QApplication::focusWidget();
        if (!fuoco || fuoco->window() != w->window())
            fuoco = w;
        ++p.tasti;
        // A small input the key opens ("Trova" of the lines) is cancelled with Esc.
        RispostaDomanda annulla(QString(), Qt::Key_Escape);
        Premi(k.tasto, k.modificatori, std::nullopt, fuoco);
        p.Attendi();
        // The journal is still there to work with, or was closed whole.
        if (p.f->Caricata()) {
            EXPECT_NE(p.f->ogComPag, nullptr);
        }
        // Whatever the key did, a question it asked was answered and the journal still answers keys.
        if (p.f->Caricata() && p.f->isVisible() && p.f->isEnabled())
            Premi(Qt::Key_Escape, Qt::NoModifier, std::nullopt, p.f);
        p.Attendi();
    }
}

// What the operator sees of the program, with the messages asked and the control handed to the
// menu host.
QString Foto(PostazioneTasti &p)
{
    return FotoProgramma(QStringList(p.postazione->risposte.Testi())
        << QStringLiteral("al menu %1")
               .arg(p.postazione->host.ChiamateDi(QStringLiteral("CedeControllo")).size()));
}

// Another operator's work meanwhile, which a reading of the data again shows: the entries'
// descriptions and the due dates' instalments change, and the registration gets due dates enough
// for its schedule to move among them.
void LavoroDiAltri(PostazioneTasti &p)
{
    DbConn &c = p.postazione->conn;
    const QString &k = p.postazione->chiave;
    EseguiInTransazione(c, k, QStringLiteral("UPDATE MovPnTes SET DescrAgg = 'Cambiata da altri'"));
    EseguiInTransazione(c, k, QStringLiteral("UPDATE Scadenze SET Rata = Rata + 10"));
}

// Every shown and enabled toolbar button of the header (in each mode), of the list and of the
// schedule, clicked on a fresh journal, changes something the operator sees.
TEST_P(TastiBarre, OgniPulsanteCambiaQualcosa)
{
    if (GetParam().finestra == Finestra::Righe || GetParam().finestra == Finestra::Fattura)
        GTEST_SKIP() << "the line editors' toolbars are walked with their own component";
    QStringList chiavi;
    {
        PostazioneTasti p;
        QWidget *w = Porta(p);
        ASSERT_NE(w, nullptr);
        chiavi = PulsantiAttivi(*w).keys();
    }
    ASSERT_GT(chiavi.size(), 3);
    for (const QString &chiave : chiavi) {
        SCOPED_TRACE(chiave.toStdString());
        PostazioneTasti p;
        QWidget *w = Porta(p);
        ASSERT_NE(w, nullptr);
        // A grid stands on a middle row, so that every move shows.
        if (auto *s = qobject_cast<frmPNScadenze *>(w)) {
            for (int i = 1; i <= 3; ++i)
                EseguiInTransazione(p.postazione->conn, p.postazione->chiave,
                    QStringLiteral(
                        "INSERT INTO Scadenze (Anno, NumProg, Tipo, GruppoScad, MastroScad, ContoScad, "
                        "DataScad, PagTipo, NumReg, AnnoReg, Rata, ImportoScad, Manuale) VALUES (%1, "
                        "%2, '3', '01', '03', '101', '%1-0%3-28', 'RB', %4, %1, %3, 10, 'S')")
                        .arg(s->osAnnoReg)
                        .arg(9000 + i)
                        .arg(i + 4)
                        .arg(s->osNumReg));
            s->ButtonComando(QStringLiteral("Aggiorna"));
        }
        for (QTableView *g : w->findChildren<QTableView *>())
            if (g->model() && g->model()->rowCount() >= 3)
                g->setCurrentIndex(
                    g->model()->index(1, g->currentIndex().isValid() ? g->currentIndex().column() : 1));
        p.Attendi();
        LavoroDiAltri(p);
        const QString prima = Foto(p);
        QAbstractButton *b = PulsantiAttivi(*w).value(chiave);
        ASSERT_NE(b, nullptr);
        b->click();
        p.Attendi();
        EXPECT_NE(Foto(p), prima);
        if (p.f->Caricata() && p.f->isVisible() && p.f->isEnabled())
            Premi(Qt::Key_Escape, Qt::NoModifier, std::nullopt, p.f);
        p.Attendi();
    }
}

// Every text a window shows, its captions, tooltips, boxes and grid headings: none of them may be
// UTF-8 read as Latin-1 ("Â°") or a character that could not be decoded.
QStringList TestiStorpiati(const QWidget *finestra)
{
    QStringList testi { finestra->windowTitle(), finestra->toolTip() };
    for (const QWidget *w : finestra->findChildren<QWidget *>()) {
        testi << w->toolTip();
        if (const auto *l = qobject_cast<const QLabel *>(w))
            testi << l->text();
        else if (const auto *b = qobject_cast<const QAbstractButton *>(w))
            testi << b->text();
        else if (const auto *e = qobject_cast<const QLineEdit *>(w))
            testi << e->text();
        else if (const auto *g = qobject_cast<const QGroupBox *>(w))
            testi << g->title();
        else if (const auto *t = qobject_cast<const QTabBar *>(w))
            for (int i = 0; i < t->count(); ++i)
                testi << t->tabText(i);
        else if (const auto *c = qobject_cast<const QComboBox *>(w))
            for (int i = 0; i < c->count(); ++i)
                testi << c->itemText(i);
        else if (const auto *v = qobject_cast<const QTableView *>(w); v && v->model())
            for (int i = 0; i < v->model()->columnCount(); ++i)
                testi << v->model()->headerData(i, Qt::Horizontal).toString();
    }
    for (const QAction *a : finestra->findChildren<QAction *>())
        testi << a->text() << a->toolTip();
    QStringList storpiati;
    for (const QString &t : testi)
        if (t.contains(QChar(0xC2)) || t.contains(QChar(0xC3)) || t.contains(QChar::ReplacementCharacter))
            storpiati << t;
    return storpiati;
}

// "Pref/NÂ° Doc." came from UTF-8 source text read as Latin-1.
TEST_P(TastiBarre, NessunTestoStorpiato)
{
    PostazioneTasti p;
    QWidget *w = Porta(p);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(TestiStorpiati(w), QStringList());
    EXPECT_EQ(TestiStorpiati(p.f), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Finestre, TastiBarre,
    ::testing::Values(Caso { "TestataRicerca", Finestra::Testata, 0 },
        Caso { "TestataMostrata", Finestra::Testata, 1 }, Caso { "TestataNuova", Finestra::Testata, 2 },
        Caso { "RigheMostrate", Finestra::Righe, 1 }, Caso { "RigheNuovaRiga", Finestra::Righe, 2 },
        Caso { "FatturaMostrata", Finestra::Fattura, 1 }, Caso { "FatturaNuovaRiga", Finestra::Fattura, 2 },
        Caso { "Lista", Finestra::Lista, 0 }, Caso { "Scadenze", Finestra::Scadenze, 1 }),
    [](const auto &info) { return std::string(info.param.nome); });

// Alt+H on the journal window closed it from inside its own command and crashed the program.
TEST(TastoChiudi, AltHChiudeLaTestataSenzaCadere)
{
    PostazioneTasti p;
    p.f->txt(10)->setFocus();
    p.Attendi();
    p.Tasto(Qt::Key_H, Qt::AltModifier);
    EXPECT_FALSE(p.f->Caricata());
}

} // namespace
} // namespace pn::test
