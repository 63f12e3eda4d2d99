// Every toolbar key of the journal's windows, pressed with its Alt letter (or its function key) in
// every mode the window has: the program neither crashes nor leaves a window half closed.

#include "header/PostazioneTasti.h"

#include "annodemo/OperatoreDemo.h"
#include "common/FrmQuadroIva.h"
#include "fattura/frmPNDettFat.h"
#include "kit/stampa/FrmComlinStampa.h"
#include "kit/stampa/FrmSceltaStam.h"
#include "kit/ui/BarraPulsanti.h"
#include "kit/ui/MarcaErrore.h"
#include "kit/ui/PaginaLinee.h"
#include "kit/ui/TimerAzione.h"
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
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

// The Alt letter of a tooltip does what a click on its button does, on a fresh window in each
// mode: "(G) Riaggiornamento Iva" asked its question on a click and did nothing on Alt+G.
TEST_P(TastiBarre, LaLetteraFaCioCheFaIlPulsante)
{
    QList<TastoBarra> tasti;
    {
        PostazioneTasti p;
        QWidget *w = Porta(p);
        ASSERT_NE(w, nullptr);
        const QMap<QString, QAbstractButton *> attivi = PulsantiAttivi(*w);
        for (auto i = attivi.cbegin(); i != attivi.cend(); ++i)
            for (const TastoBarra &k : TastiDa(i.key(), i.value()->toolTip()))
                if (k.modificatori == Qt::AltModifier)
                    tasti << k;
    }
    int provati = 0;
    for (const TastoBarra &k : tasti) {
        SCOPED_TRACE(k.pulsante.toStdString());
        ++provati;
        const auto dopo = [&](const std::function<void(QWidget &)> &azione) {
            PostazioneTasti p;
            QWidget *w = Porta(p);
            EXPECT_NE(w, nullptr);
            if (!w)
                return QString();
            p.Attendi();
            {
                RispostaDomanda annulla(QString(), Qt::Key_Escape);
                azione(*w);
                p.Attendi();
            }
            return Foto(p);
        };
        const QString conTasto = dopo([&](QWidget &w) {
            // The key goes where the window keeps its focus, as on a desktop where it is active.
            QWidget *fuoco = QApplication::focusWidget();
            if (!fuoco || fuoco->window() != w.window())
                fuoco = w.window()->focusWidget();
            Premi(k.tasto, k.modificatori, std::nullopt, fuoco ? fuoco : &w);
        });
        const QString conClic = dopo([&](QWidget &w) {
            if (QAbstractButton *b = PulsantiAttivi(w).value(k.pulsante))
                b->click();
        });
        // The windows in any order: the desktop lists them as it likes.
        QStringList a = conTasto.split(u'\n'), b = conClic.split(u'\n');
        a.sort();
        b.sort();
        if (a != b) {
            QStringList diverse;
            for (int i = 0; i < std::max(a.size(), b.size()); ++i)
                if (a.value(i) != b.value(i))
                    diverse << QStringLiteral("tasto: %1\nclic:  %2").arg(a.value(i), b.value(i));
            ADD_FAILURE() << qPrintable(diverse.mid(0, 4).join(u'\n'));
        }
    }
    EXPECT_GT(provati, 3);
}

// One Alt letter, one command: the letters of a window's toolbar and of the buttons it shows are
// each used once ("(V) Varia campi chiave" and "(V) Disaggiornamento Iva" shared Alt+V).
// The keys of a window and who uses each: its own toolbars, hidden buttons too, and the letters
// of the buttons it shows.
QMap<QString, QStringList> UsiDeiTasti(const QWidget &w)
{
    QMap<QString, QStringList> usi;
    for (const QToolBar *b : w.findChildren<QToolBar *>())
        if (b->window() == w.window())
            for (const QAction *a : b->actions())
                for (const TastoBarra &k : TastiDa(a->objectName(), a->toolTip()))
                    usi[QKeySequence(k.tasto | k.modificatori).toString()] << k.pulsante;
    for (const BarraPulsanti *b : w.findChildren<BarraPulsanti *>())
        if (b->window() == w.window())
            for (const QToolButton *t : b->findChildren<QToolButton *>())
                for (const TastoBarra &k : TastiDa(t->objectName(), t->toolTip()))
                    usi[QKeySequence(k.tasto | k.modificatori).toString()] << k.pulsante;
    for (const QAbstractButton *b : w.findChildren<QAbstractButton *>()) {
        if (qobject_cast<const QToolButton *>(b) || b->window() != w.window() || !b->isVisibleTo(&w))
            continue;
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("&([^&])")).match(b->text());
        if (m.hasMatch())
            usi[QStringLiteral("Alt+") + m.captured(1).toUpper()] << b->text();
    }
    return usi;
}

void UnUsoPerTasto(const QWidget &w)
{
    const QMap<QString, QStringList> usi = UsiDeiTasti(w);
    for (auto i = usi.cbegin(); i != usi.cend(); ++i)
        EXPECT_EQ(i.value().size(), 1) << qPrintable(i.key()) << ": " << qPrintable(i.value().join(u", "));
}

TEST_P(TastiBarre, NessunaLetteraDueVolte)
{
    PostazioneTasti p;
    QWidget *w = Porta(p);
    ASSERT_NE(w, nullptr);
    UnUsoPerTasto(*w);
}

// A sale invoice shown in the journal window: "Note Cliente" took Alt+T, the letter of
// "(T) Passa a gestione Cespiti", and "Apri Fattura" Alt+F, that of "(F) Fine Archivio".
TEST(TastiTestataFattura, LeNoteDelClienteHannoUnaLetteraPropria)
{
    PostazioneTasti p;
    frmPNTest &t = *p.f;
    p.postazione->risposte.RispondiSeChiede(QString(), 1);
    Fattura f;
    f.data = QDate(p.anno, 3, 10);
    f.causale = QStringLiteral("FV");
    f.descrizione = QStringLiteral("Vendita merci");
    f.numDoc = QStringLiteral("15");
    f.dataDoc = f.data;
    f.clieForn = QStringLiteral("01-03-101");
    f.righe << RigaFattura { QStringLiteral("05-01-001"), QStringLiteral("22"), QStringLiteral("100,00"),
        QStringLiteral("22,00"), {}, {} };
    f.totale = QStringLiteral("122,00");
    OperatoreDemo operatore(*p.postazione);
    const int numero = operatore.Registra(f);
    p.postazione->risposte.Azzera();
    if (t.ogComPag->Modo() != ModoPagina::Ricerca)
        p.Tasto(Qt::Key_R, Qt::AltModifier);
    t.txt(10)->setFocus();
    p.Attendi();
    t.txt(10)->selectAll();
    p.Scrivi(QString::number(numero));
    p.Tasto(Qt::Key_R, Qt::AltModifier);
    ASSERT_EQ(t.ogComPag->Modo(), ModoPagina::Visualizza);
    // The invoicing program's reference makes "Apri Fattura" show as well.
    t.txt(320)->setText(QString::number(p.anno));
    t.txt(330)->setText(QStringLiteral("7"));
    t.ComPosizFat->show();
    ASSERT_TRUE(t.comNoteCF->isVisible());
    UnUsoPerTasto(t);

    p.postazione->risposte.RispondiSeChiede(QString(), 1);
    const qsizetype prima = p.postazione->risposte.Testi().size();
    p.Tasto(Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(p.postazione->risposte.Testi().size(), prima + 1);
    EXPECT_EQ(t.ogComPag->Modo(), ModoPagina::Visualizza);
}

// Esc closes each dialog the keys open, as its exit button does: "Quadro Iva" of the invoice
// lines, "Stampa dati della lista" and "Scelta della modalità di stampa" of the list, and the
// due-date schedule.
TEST_P(TastiBarre, EscChiudeIDialoghi)
{
    const Caso &c = GetParam();
    PostazioneTasti p;
    QWidget *w = Porta(p);
    ASSERT_NE(w, nullptr);
    const auto aperta = [](const pn::Finestra *f) { return f && f->Caricata() && f->isVisible(); };
    const auto esc = [&](QWidget &dove) {
        Premi(Qt::Key_Escape, Qt::NoModifier, std::nullopt,
            QApplication::focusWidget() ? QApplication::focusWidget() : &dove);
        p.Attendi();
    };
    if (c.finestra == Finestra::Fattura && c.modo == 1) {
        auto &ed = static_cast<frmPNDettFat &>(*w);
        p.Tasto(Qt::Key_Q, Qt::AltModifier);
        ASSERT_TRUE(aperta(ed.mfrmQuadroIva.get()));
        esc(*ed.mfrmQuadroIva);
        EXPECT_FALSE(aperta(ed.mfrmQuadroIva.get()));
        EXPECT_TRUE(ed.isEnabled());
    } else if (c.finestra == Finestra::Lista) {
        auto &lista = static_cast<frmPNTestLis &>(*w);
        p.Tasto(Qt::Key_S, Qt::AltModifier);
        FrmComlinStampa *stampa = lista.mfrmComlinStampa.get();
        ASSERT_TRUE(aperta(stampa));
        Premi(Qt::Key_Space, Qt::NoModifier, std::nullopt, stampa->comSceStam);
        p.Attendi();
        FrmSceltaStam *scelta = stampa->SceltaStam();
        ASSERT_TRUE(aperta(scelta));
        esc(*scelta);
        EXPECT_FALSE(aperta(stampa->SceltaStam()));
        ASSERT_TRUE(aperta(lista.mfrmComlinStampa.get()));
        esc(*lista.mfrmComlinStampa);
        EXPECT_FALSE(aperta(lista.mfrmComlinStampa.get()));
        EXPECT_TRUE(aperta(&lista));
    } else if (c.finestra == Finestra::Scadenze) {
        esc(*w);
        EXPECT_FALSE(aperta(p.f->scadenziario.mfrmScadenze.get()));
        EXPECT_TRUE(p.f->isEnabled());
    } else {
        GTEST_SKIP() << "no dialog of its own";
    }
}

// The account of a shown line stays valid whatever key moves among the lines: Alt+I, N, P, V or F
// with the cursor in "Conto" turned it red with "Non usare - nel campo conto".
TEST_P(TastiBarre, IlContoRestaValidoMuovendosiTraLeRighe)
{
    const Caso &c = GetParam();
    if (c.finestra != Finestra::Fattura && c.finestra != Finestra::Righe)
        GTEST_SKIP() << "no lines";
    for (int lettera : { Qt::Key_I, Qt::Key_N, Qt::Key_P, Qt::Key_V, Qt::Key_F, Qt::Key_U }) {
        SCOPED_TRACE(QKeySequence(lettera).toString().toStdString());
        PostazioneTasti p;
        QWidget *w = Porta(p);
        ASSERT_NE(w, nullptr);
        QLineEdit *conto = c.finestra == Finestra::Righe ? static_cast<frmPNDettDiv *>(w)->txt(20)
                                                         : static_cast<frmPNDettFat *>(w)->txt(20);
        conto->setFocus();
        p.Attendi();
        if (lettera == Qt::Key_V)
            p.Tasto(Qt::Key_P, Qt::AltModifier);
        p.Tasto(lettera, Qt::AltModifier);
        TimerAzione *timer = c.finestra == Finestra::Righe ? static_cast<frmPNDettDiv *>(w)->timLinPag
                                                           : static_cast<frmPNDettFat *>(w)->timLinPag;
        AttendiFinche([&] { return !timer->Attivo(); });
        if (QApplication::focusWidget() == conto)
            p.Tasto(Qt::Key_Tab);
        EXPECT_FALSE(InErrore(conto)) << qPrintable(conto->text());
        for (QStatusBar *s : w->findChildren<QStatusBar *>())
            EXPECT_NE(s->currentMessage(), QStringLiteral("Non usare - nel campo conto"));
    }
}

// What a grid shows: amounts right-aligned, accounts in the chart's form "GG-MM-CCC", captions
// in words ("ImpMonCorr", "DescrizioneAggiuntiva" were column names), in every grid of the window
// and of the journal behind it.
TEST_P(TastiBarre, LeGriglieMostranoImportiContiETitoli)
{
    PostazioneTasti p;
    QWidget *w = Porta(p);
    ASSERT_NE(w, nullptr);
    const QRegularExpression importo(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*,\\d{2}$"));
    const QRegularExpression contoUnito(QStringLiteral("^\\d{7,}$"));
    const QRegularExpression nomeColonna(QStringLiteral("^[A-Z][a-z]+([A-Z][a-z]*)+$|_"));
    for (QWidget *finestra : { w->window(), static_cast<QWidget *>(p.f) }) {
        for (const QTableView *g : finestra->findChildren<QTableView *>()) {
            const QAbstractItemModel *m = g->model();
            if (!m || !g->isVisibleTo(finestra))
                continue;
            for (int c = 0; c < m->columnCount(); ++c) {
                if (g->isColumnHidden(c))
                    continue;
                const QString titolo = m->headerData(c, Qt::Horizontal).toString();
                SCOPED_TRACE((g->objectName() + u' ' + titolo).toStdString());
                // The list keeps the captions its Parts give word for word ("Descrizione_Aggiuntiva",
                // "StatoGio").
                bool lista = false;
                for (const QObject *o = g; o && !lista; o = o->parent())
                    lista = qobject_cast<const frmPNTestLis *>(o) != nullptr;
                if (!lista) {
                    EXPECT_FALSE(nomeColonna.match(titolo).hasMatch()) << "a column name for caption";
                }
                for (int r = 0; r < std::min(m->rowCount(), 5); ++r) {
                    const QModelIndex i = m->index(r, c);
                    const QString testo = i.data().toString().trimmed();
                    if (importo.match(testo).hasMatch()) {
                        EXPECT_TRUE(i.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight)
                            << qPrintable(testo);
                    }
                    EXPECT_FALSE(
                        contoUnito.match(testo).hasMatch() && titolo.contains(QStringLiteral("onto")))
                        << qPrintable(testo);
                }
            }
        }
    }
    // The line's account, once the cursor has left it for the grid, in the chart's form too; while
    // the cursor is in it, it shows the digits to type over.
    const Caso &c = GetParam();
    if (c.finestra == Finestra::Righe || c.finestra == Finestra::Fattura) {
        QLineEdit *conto = c.finestra == Finestra::Righe ? static_cast<frmPNDettDiv *>(w)->txt(20)
                                                         : static_cast<frmPNDettFat *>(w)->txt(20);
        QTableView *griglia = c.finestra == Finestra::Righe ? static_cast<frmPNDettDiv *>(w)->dbgRiga
                                                            : static_cast<frmPNDettFat *>(w)->dbgRiga;
        if (c.modo == 1) {
            griglia->setFocus(Qt::MouseFocusReason);
            p.Attendi();
            EXPECT_TRUE(
                QRegularExpression(QStringLiteral("^\\d{2}-\\d{2}-\\d{3}$")).match(conto->text()).hasMatch())
                << qPrintable(conto->text());
        }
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

namespace pn::test {
namespace {

// At start-up, with no entry shown, the commands of an entry answered "La registrazione 0
// dell'anno 0 non esiste": they wait for an entry.
TEST(ComandiSenzaRegistrazione, AspettanoUnaRegistrazione)
{
    PostazioneTasti p;
    ASSERT_EQ(p.f->ogComPag->Modo(), ModoPagina::Ricerca);
    const QMap<QString, QAbstractButton *> attivi = PulsantiAttivi(*p.f);
    for (const char *chiave : { "Scadenziario", "Disagg.Iva", "Riagg.Iva", "Crea movimenti automatici" })
        EXPECT_FALSE(attivi.contains(QString::fromLatin1(chiave))) << chiave;
    const int messaggi = p.postazione->risposte.Testi().size();
    for (int tasto : { Qt::Key_Z, Qt::Key_V, Qt::Key_G })
        p.Tasto(tasto, Qt::AltModifier);
    EXPECT_EQ(p.postazione->risposte.Testi().size(), messaggi);
}

} // namespace
} // namespace pn::test

namespace pn::test {
namespace {

QString Stato(frmPNTest &t)
{
    return t.findChild<QStatusBar *>()->currentMessage();
}

// What the window shows belongs to what it shows now: the search hint goes with the search,
// "Inizio archivio" with the entry it was said of.
TEST(CiòCheSiVede, IlSuggerimentoDiRicercaENavigazioneNonRestano)
{
    PostazioneTasti p;
    frmPNTest &t = *p.f;
    const QString suggerimento = Stato(t);
    ASSERT_TRUE(suggerimento.startsWith(QStringLiteral("Ricerca:")));
    p.Tasto(Qt::Key_Return);
    p.Scrivi(QStringLiteral("1"));
    p.Tasto(Qt::Key_R, Qt::AltModifier);
    ASSERT_EQ(t.ogComPag->Modo(), ModoPagina::Visualizza);
    EXPECT_NE(Stato(t), suggerimento);
    t.txt(100)->setFocus();
    p.Scrivi(QStringLiteral(" cambiata"));
    EXPECT_NE(Stato(t), suggerimento);
    p.postazione->risposte.RispondiSeChiede(QString(), 1);

    p.Tasto(Qt::Key_I, Qt::AltModifier);
    p.Tasto(Qt::Key_P, Qt::AltModifier);
    ASSERT_EQ(Stato(t), QStringLiteral("Inizio archivio"));
    const QString prima = t.txt(10)->text();
    p.Tasto(Qt::Key_U, Qt::AltModifier);
    ASSERT_NE(t.txt(10)->text(), prima);
    EXPECT_NE(Stato(t), QStringLiteral("Inizio archivio"));
}

// Back to the search after an invoice, the total's caption is the search's own again.
TEST(CiòCheSiVede, DopoUnaFatturaLaRicercaNonNeTieneLeDiciture)
{
    PostazioneTasti p;
    frmPNTest &t = *p.f;
    const QString totaleRicerca = t.label1(240)->text();
    p.postazione->risposte.RispondiSeChiede(QString(), 1);
    Fattura f;
    f.data = QDate(p.anno, 3, 10);
    f.causale = QStringLiteral("FV");
    f.descrizione = QStringLiteral("Vendita merci");
    f.numDoc = QStringLiteral("15");
    f.dataDoc = f.data;
    f.clieForn = QStringLiteral("01-03-101");
    f.righe << RigaFattura { QStringLiteral("05-01-001"), QStringLiteral("22"), QStringLiteral("100,00"),
        QStringLiteral("22,00"), {}, {} };
    f.totale = QStringLiteral("122,00");
    OperatoreDemo operatore(*p.postazione);
    const int numero = operatore.Registra(f);
    if (t.ogComPag->Modo() != ModoPagina::Ricerca)
        p.Tasto(Qt::Key_R, Qt::AltModifier);
    t.txt(10)->setFocus();
    p.Attendi();
    t.txt(10)->selectAll();
    p.Scrivi(QString::number(numero));
    p.Tasto(Qt::Key_R, Qt::AltModifier);
    ASSERT_EQ(t.ogComPag->Modo(), ModoPagina::Visualizza);
    EXPECT_EQ(t.label1(240)->text(), QStringLiteral("Totale Fattura/Reg.:"));
    p.Tasto(Qt::Key_R, Qt::AltModifier);
    ASSERT_EQ(t.ogComPag->Modo(), ModoPagina::Ricerca);
    EXPECT_EQ(t.label1(240)->text(), totaleRicerca);
}

} // namespace
} // namespace pn::test
