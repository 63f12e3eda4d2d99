// The entry list of the header window over the demo company, on both engines: opened by the
// header's list command, read with its filters and the operator's columns, and choosing a row
// brings the header to that entry.

#include "header/BancoTestata.h"
#include "lista/ColonneAggiunteProva.h"
#include "support/GuidaTasti.h"
#include "support/StampaSenzaStampanti.h"

#include "app/frmPrincipale.h"
#include "contesto/Contesto.h"
#include "contesto/ParametriHost.h"
#include "kit/stampa/BackendStampantiQt.h"
#include "kit/stampa/FrmComlinStampa.h"
#include "kit/stampa/FrmSceltaStam.h"
#include "kit/stampa/FrmVStampa.h"
#include "kit/stampa/OpzStampa.h"
#include "kit/stampa/StampaLista.h"
#include "kit/stampa/StampantiScriptate.h"
#include "kit/stampa/TestoPdf.h"
#include "kit/stampa/frmStampaInCorso.h"
#include "kit/ui/MarcaErrore.h"
#include "kit/ui/PaginaComandi.h"
#include "kit/ui/Twips.h"
#include "lista/frmPNTestLis.h"
#include "platform/db/TestiSql.h"
#include "platform/db/Transazioni.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

class ListaTestate : public ::testing::TestWithParam<MotoreProva>
{
protected:
    void SetUp() override
    {
        if (GetParam() == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        banco = std::make_unique<BancoTestata>(GetParam());
    }
    void TearDown() override { banco.reset(); }

    void personale(const char *chiave, const char *valore)
    {
        banco->amb.host.ImpostaPersonal(
            QStringLiteral("PN"), QString::fromLatin1(chiave), QString::fromUtf8(valore));
    }

    // The header loaded, and its list opened by the list command.
    frmPNTestLis &Apri()
    {
        frmPNTest &f = banco->Finestra();
        f.Carica();
        EXPECT_EQ(f.oiLoadOk, 1) << banco->amb.host.MsgBox().join(u'\n').toStdString();
        f.ButtonComando(QStringLiteral("Lista"));
        auto *lista = f.findChild<frmPNTestLis *>();
        EXPECT_NE(lista, nullptr);
        lasciaScattare(*lista);
        return *lista;
    }

    // The list in front with the cursor on its rows, as the keys find it.
    static bool SullaGriglia(frmPNTestLis &l)
    {
        QApplication::setActiveWindow(&l);
        l.dbgRiga->setFocus();
        return AttendiFinche([&] { return QApplication::focusWidget() == l.dbgRiga; });
    }

    static void lasciaScattare(frmPNTestLis &l)
    {
        AttendiFinche([&l] { return !l.timVarie.Attivo(); });
    }

    static QList<int> numeri(frmPNTestLis &l)
    {
        ModelloLista &m = l.ogComlin->Modello();
        const int c = m.IndiceColonna(QStringLiteral("NumReg"));
        QList<int> n;
        for (int r = 0; r < m.rowCount(); ++r)
            n << m.Valore(r, c).toInt();
        return n;
    }

    std::unique_ptr<BancoTestata> banco;
};

TEST_P(ListaTestate, SenzaImpostazioniLeColonneFisseDellAnnoDiLavoro)
{
    frmPNTestLis &l = Apri();
    EXPECT_TRUE(l.isVisible());
    EXPECT_EQ(l.txt(10)->text(), QString::number(banco->anno));
    EXPECT_EQ(l.txt(20)->text(), QString::number(banco->anno));
    ModelloLista &m = l.ogComlin->Modello();
    ASSERT_EQ(m.columnCount(), 15);
    EXPECT_EQ(m.rowCount(), 3);
    EXPECT_EQ(l.txtRiga->text(), QStringLiteral("1 / 3"));
    EXPECT_TRUE(l.dbgRiga->isColumnHidden(0));
    EXPECT_EQ(m.Titolo(1), QStringLiteral("Numero"));
    EXPECT_EQ(m.Titolo(6), QStringLiteral("Descrizione_Aggiuntiva"));
    EXPECT_TRUE(l.osSql().endsWith(
        QStringLiteral(" ORDER BY MovPnTes.DataReg, MovPnTes.NumReg"), Qt::CaseInsensitive))
        << l.osSql().toStdString();
    EXPECT_EQ(l.ovField(1, QStringLiteral("Type")).toInt(), 4);
    EXPECT_EQ(l.ovField(2, QStringLiteral("type")).toInt(), 8);
    EXPECT_EQ(l.ovField(4, QStringLiteral("type")).toInt(), 10);
    EXPECT_EQ(l.ovField(4, QStringLiteral("sourcefield")).toString(), QString());
    EXPECT_EQ(l.ovField(3, QStringLiteral("sourcetable")).toString(), QStringLiteral("MovPnTes"));
    EXPECT_EQ(l.ColToSourceField(1), QStringLiteral("NumReg"));
    // A setting never set is no column list: the host's mark of "not set" names no column.
    EXPECT_EQ(l.findChild<QStatusBar *>()->currentMessage(), QString());
}

// The key columns were bound by position, so a personal column order opened the wrong entry.
TEST_P(ListaTestate, ScegliereUnaRigaConColonnePersonaliApreLaRegistrazioneGiusta)
{
    personale("ListaAggEle", "DescrAgg,1,1500,Descrizione§CIG,1,,CIG§NumReg,2,,Num");
    personale("ListaOrdin", "NumReg DESC");
    personale("ListaHideCol", "2");
    frmPNTestLis &l = Apri();
    ModelloLista &m = l.ogComlin->Modello();
    ASSERT_EQ(m.columnCount(), 18);
    EXPECT_EQ(m.NomiColonne().mid(0, 4).join(u',').toLower(), QStringLiteral("_descragg,_cig,_numreg,anno"));
    EXPECT_EQ(m.Titolo(0), QStringLiteral("Descrizione"));
    EXPECT_TRUE(l.dbgRiga->isColumnHidden(1));
    EXPECT_TRUE(l.dbgRiga->isColumnHidden(3)); // the year, wherever it stands
    EXPECT_FALSE(l.dbgRiga->isColumnHidden(0));
    EXPECT_EQ(numeri(l), (QList<int> { 3, 2, 1 }));

    l.ogComlin->VaiARiga(1);
    EXPECT_EQ(l.txtRiga->text(), QStringLiteral("2 / 3"));
    l.ButtonComando(QStringLiteral("Seleziona"));
    frmPNTest &f = *banco->finestra;
    EXPECT_EQ(f.ogComPag->Modo(), ModoPagina::Visualizza);
    EXPECT_EQ(banco->Testo(10), QStringLiteral("2"));
    EXPECT_EQ(banco->Testo(20), QString::number(banco->anno));
    EXPECT_EQ(banco->Testo(40), QStringLiteral("GIR"));
    EXPECT_FALSE(l.isVisible());
}

// An extra column may be an expression the server accepts; what is refused is named on the
// status line instead of vanishing.
TEST_P(ListaTestate, ColonneAggiunteEspressioniVerificate)
{
    personale("ListaAggEle",
        "NumReg * 10,1,,Dieci§NumReg;DELETE FROM MovPnTes,2§NumReg -- x,2§NumReg /* x */,2"
        "§1) FROM MovPnTes UNION SELECT (1,2§ColonnaCheNonCe + 1,2§CIG,2,,CIG");
    frmPNTestLis &l = Apri();
    ASSERT_NO_FATAL_FAILURE(ConDieciECig(l.ogComlin->Modello()));
    EXPECT_EQ(banco->Righe(QStringLiteral("MovPnTes")), 3);
    EXPECT_EQ(l.findChild<QStatusBar *>()->currentMessage(),
        QStringLiteral(
            "Colonne aggiunte (ListaAggEle) non accettate: NumReg;DELETE FROM MovPnTes | "
            "NumReg -- x | NumReg /* x */ | 1) FROM MovPnTes UNION SELECT (1 | ColonnaCheNonCe + 1"));
}

// An expression the server takes on no rows can still fail on a value of the rows: json() of a
// text that is no JSON on SQLite, the cast of a text that is no number on the server. The list
// opens without it, names it on the status line, and keeps the other extra columns.
TEST_P(ListaTestate, UnEspressioneCheIValoriRifiutanoLasciaLaLista)
{
    {
        Transazione t(banco->conn, banco->chiave);
        banco->conn.EseguiSql(
            banco->chiave, QStringLiteral("UPDATE MovPnTes SET DescrAgg = 'non json' WHERE NumReg = 2"));
        t.conferma();
    }
    const QString rifiutata = GetParam() == MotoreProva::Sqlite ? QStringLiteral("json(DescrAgg)")
                                                                : QStringLiteral("CAST(DescrAgg AS INTEGER)");
    personale("ListaAggEle", (rifiutata + QStringLiteral(",1,,J§CIG,2,,CIG")).toUtf8().constData());
    frmPNTestLis &l = Apri();
    ModelloLista &m = l.ogComlin->Modello();
    EXPECT_EQ(m.rowCount(), 3);
    ASSERT_EQ(m.columnCount(), 16);
    EXPECT_EQ(m.Titolo(1), QStringLiteral("CIG"));
    EXPECT_EQ(l.findChild<QStatusBar *>()->currentMessage(),
        QStringLiteral("Colonne aggiunte (ListaAggEle) non accettate: ") + rifiutata);
    EXPECT_TRUE(banco->messaggi.Messaggi().empty()) << banco->messaggi.Testi().join(u'|').toStdString();
    // The search reads with the columns left, and says nothing more.
    l.ButtonComando(QStringLiteral("Ricerca"));
    EXPECT_EQ(m.rowCount(), 3);
    EXPECT_TRUE(banco->messaggi.Messaggi().empty());
}

TEST_P(ListaTestate, FiltriDellaMaschera)
{
    frmPNTestLis &l = Apri();
    l.txt(80)->setText(QStringLiteral("gir"));
    l.ButtonComando(QStringLiteral("Ricerca"));
    EXPECT_EQ(numeri(l), QList<int> { 2 });

    l.txt(80)->clear();
    l.txt(30)->setText(QStringLiteral("2"));
    l.ButtonComando(QStringLiteral("Ricerca"));
    EXPECT_EQ(numeri(l).size(), 2);
    EXPECT_FALSE(numeri(l).contains(1));

    // A check box writes its hidden box, which the special filter reads.
    l.txt(30)->clear();
    l.Che(220)->click();
    EXPECT_EQ(l.txt(220)->text(), QStringLiteral("S"));
    l.Che(220)->click();
    EXPECT_EQ(l.txt(220)->text(), QString());

    l.ButtonComando(QStringLiteral("AzzSel"));
    EXPECT_TRUE(l.txt(10)->text().isEmpty());
    EXPECT_EQ(numeri(l).size(), 3);
}

TEST_P(ListaTestate, VerSelezRifiutaUnIntervalloInvertito)
{
    frmPNTestLis &l = Apri();
    l.txt(10)->setText(QStringLiteral("2025"));
    l.txt(20)->setText(QStringLiteral("2024"));
    EXPECT_FALSE(l.VerSelez());
    l.ButtonComando(QStringLiteral("Ricerca"));
    ASSERT_FALSE(banco->messaggi.Messaggi().empty());
    EXPECT_EQ(l.ogComlin->Modello().rowCount(), 3); // the list as it was

    l.txt(20)->setText(QStringLiteral("2025"));
    EXPECT_TRUE(l.VerSelez());
    l.txt(50)->setText(QStringLiteral("31/12/2025"));
    l.txt(60)->setText(QStringLiteral("01/01/2025"));
    EXPECT_FALSE(l.VerSelez());
    for (int i : { 10, 20, 50, 60 })
        l.txt(i)->clear();
    EXPECT_FALSE(l.VerSelez()); // no filter at all
}

// The order of the setting was pasted into the statement.
TEST_P(ListaTestate, UnOrdineMalignoEIgnorato)
{
    frmPNTestLis &l = Apri();
    l.osListaOrdin = QStringLiteral("Anno; DROP TABLE MovPnTes");
    l.ButtonComando(QStringLiteral("Aggiorna"));
    EXPECT_TRUE(l.osSql().endsWith(
        QStringLiteral(" ORDER BY MovPnTes.DataReg, MovPnTes.NumReg"), Qt::CaseInsensitive))
        << l.osSql().toStdString();
    EXPECT_EQ(l.ogComlin->Modello().rowCount(), 3);
    EXPECT_EQ(banco->Righe(QStringLiteral("MovPnTes")), 3);
    EXPECT_TRUE(banco->messaggi.Messaggi().empty());
}

// "Stampa" on an empty list did nothing at all.
TEST_P(ListaTestate, StampaDiUnaListaVuota)
{
    frmPNTestLis &l = Apri();
    l.txt(10)->setText(QStringLiteral("1990"));
    l.txt(20)->setText(QStringLiteral("1990"));
    l.ButtonComando(QStringLiteral("Ricerca"));
    EXPECT_EQ(l.txtRiga->text(), QStringLiteral("0 / 0"));
    l.ButtonComando(QStringLiteral("Stampa"));
    EXPECT_EQ(banco->messaggi.Testi(), QStringList { QStringLiteral("Nessun dato da stampare") });
}

TEST_P(ListaTestate, OrdinamentoDallIntestazione)
{
    frmPNTestLis &l = Apri();
    ModelloLista &m = l.ogComlin->Modello();
    l.dbgRiga_HeadClick(m.IndiceColonna(QStringLiteral("Causale")));
    EXPECT_TRUE(l.osSql().endsWith(QStringLiteral("ORDER BY MovPnTes.Causale"), Qt::CaseInsensitive))
        << l.osSql().toStdString();
    EXPECT_TRUE(banco->messaggi.Messaggi().empty());
    l.dbgRiga_HeadClick(40);
    EXPECT_EQ(
        banco->messaggi.Testi(), QStringList { QStringLiteral("Impossibile ordinare su questo campo") });
    EXPECT_EQ(m.rowCount(), 3);
}

TEST_P(ListaTestate, SelezioneDifferitaDopoIntestazioneEConClickNoSel)
{
    frmPNTestLis &l = Apri();
    frmPNTest &f = *banco->finestra;
    l.ogComlin->VaiARiga(2);
    // A click right after a header click does not select; the next one does.
    l.dbgRiga_HeadClick(1);
    l.dbgRiga_Click();
    lasciaScattare(l);
    EXPECT_EQ(f.ogComPag->Modo(), ModoPagina::Ricerca);
    l.dbgRiga_Click();
    lasciaScattare(l);
    EXPECT_EQ(f.ogComPag->Modo(), ModoPagina::Visualizza);

    f.ButtonComando(QStringLiteral("Lista"));
    lasciaScattare(l);
    l.mbClickNoSel = true;
    l.ogComlin->VaiARiga(0);
    l.dbgRiga_KeyDown(13);
    l.dbgRiga_Click();
    lasciaScattare(l);
    EXPECT_TRUE(l.isVisible());
    l.dbgRiga_DblClick();
    lasciaScattare(l);
    EXPECT_FALSE(l.isVisible());
    EXPECT_EQ(
        banco->Testo(10), l.ogComlin->Modello().ChiaveRiga(0).value(QStringLiteral("NumReg")).toString());
}

TEST_P(ListaTestate, SegnalibroAbilitaVaiA)
{
    frmPNTestLis &l = Apri();
    QAction *vaiA = l.Pulsante(QStringLiteral("VaiA"));
    l.setOvfrmBookmark(QStringLiteral("x"));
    EXPECT_TRUE(vaiA->isEnabled());
    l.setOvfrmBookmark(QString());
    EXPECT_FALSE(vaiA->isEnabled());
}

TEST_P(ListaTestate, IlCursoreSegueIlMouseTranneDopoUnTasto)
{
    frmPNTestLis &l = Apri();
    l.resize(900, 600);
    QCoreApplication::processEvents();
    const int y = l.dbgRiga->rowViewportPosition(2) + 2;
    l.dbgRiga_MouseMove(y);
    EXPECT_EQ(l.txtRiga->text(), QStringLiteral("1 / 3")); // the setting is off
    l.mbSpostaCurs = true;
    l.dbgRiga_KeyDown(40);
    l.dbgRiga_MouseMove(y);
    EXPECT_EQ(l.txtRiga->text(), QStringLiteral("1 / 3")); // the first move after a key
    l.dbgRiga_MouseMove(y);
    EXPECT_EQ(l.txtRiga->text(), QStringLiteral("3 / 3"));
}

TEST_P(ListaTestate, UnaDataSbagliataDiventaRossaEFermaLaRicerca)
{
    frmPNTestLis &l = Apri();
    l.txt(50)->setText(QStringLiteral("31/02/2026"));
    l.txt_LostFocus(50);
    EXPECT_TRUE(InErrore(l.txt(50)));
    l.ButtonComando(QStringLiteral("Ricerca"));
    EXPECT_EQ(banco->messaggi.Testi(),
        QStringList { QStringLiteral("Valore non valido nel filtro DataReg: 31/02/2026") });
    l.txt(50)->setText(QStringLiteral("01/01/2000"));
    l.txt_LostFocus(50);
    EXPECT_FALSE(InErrore(l.txt(50)));
}

// Alt and the letter on the window's focus: its mnemonics answer, a moment later.
void AltLettera(QWidget &finestra, Qt::Key lettera)
{
    QWidget *w = QApplication::focusWidget() ? QApplication::focusWidget() : &finestra;
    Premi(lettera, Qt::AltModifier, std::nullopt, w);
}

// The PDF of the entry list in one dialog and a handful of keys, nothing set but the PDF folder:
// Alt+S, Alt+P, Ctrl+End and Enter on the printers, Alt+C, Alt+S. The PDF reads back with the
// list's rows and every caption a whole word ("StatoGio" and "Contratto" were broken inside).
TEST_P(ListaTestate, PdfDellaListaInUnDialogoConPochiTasti)
{
    StampaSenzaStampanti stampa;
    QTemporaryDir cartella;
    banco->amb.host.ImpostaParametro(QStringLiteral("PdfNomeFile"), cartella.path());
    const QString pdf = cartella.filePath(QStringLiteral("Lista Testate Prima Nota.pdf"));
    frmPNTestLis &l = Apri();
    ASSERT_NE(l.mfrmComlinStampa, nullptr);
    FrmComlinStampa &d = *l.mfrmComlinStampa;
    l.activateWindow();
    ASSERT_TRUE(AttendiFinche([&] { return l.isActiveWindow(); }));

    AltLettera(l, Qt::Key_S);
    ASSERT_TRUE(AttendiFinche([&] { return d.isVisible() && d.isActiveWindow(); }));
    AltLettera(d, Qt::Key_P);
    FrmSceltaStam *f = nullptr;
    ASSERT_TRUE(AttendiFinche([&] { return (f = d.SceltaStam()) && f->isActiveWindow(); }));
    ASSERT_EQ(QApplication::focusWidget(), f->GriPri);
    Premi(Qt::Key_End, Qt::ControlModifier);
    Premi(Qt::Key_Return);
    EXPECT_TRUE(f->LabStaAttuale->text().contains(QStringLiteral("PDFCreator")));
    AltLettera(*f, Qt::Key_C);
    ASSERT_TRUE(AttendiFinche([&] { return !f->Caricata() && d.isActiveWindow(); }));
    AltLettera(d, Qt::Key_S);
    ASSERT_TRUE(AttendiFinche([&] { return QFile::exists(pdf) && l.oiStaAtt() == 0; }))
        << banco->messaggi.Testi().join(u'|').toStdString();
    stampa.principale.timChiudi->stop();
    stampa.principale.oiChiudi = 0;
    EXPECT_EQ(banco->messaggi.Testi().value(0),
        QString::fromUtf8(testistampalista::PdfCreato) + QStringLiteral("\r\n") + pdf);

    QString testo;
    TESTO_PDF(pdf, testo);
    EXPECT_FALSE(testo.contains(u'\u2026')) << testo.toStdString();
    ModelloLista &m = l.ogComlin->Modello();
    for (int c = 0; c < m.columnCount(); ++c) {
        if (l.dbgRiga->isColumnHidden(c))
            continue;
        const QRegularExpression intera(
            QStringLiteral("(^|\\s)%1(\\s|$)").arg(QRegularExpression::escape(m.Titolo(c))),
            QRegularExpression::MultilineOption);
        EXPECT_TRUE(testo.contains(intera)) << m.Titolo(c).toStdString() << "\n" << testo.toStdString();
    }
    for (int n : numeri(l))
        EXPECT_TRUE(testo.contains(QRegularExpression(QStringLiteral("\\s%1\\s").arg(n)))) << n;
    d.CmdEsci->click();
    stampa.principale.timChiudi->stop();
    stampa.principale.oiChiudi = 0;
}

// "Stampa" on a list with rows opens the list-print dialog over the list, which prints its rows
// through the list component; closing the dialog gives the list back.
TEST_P(ListaTestate, StampaDellaListaInPdf)
{
    StampaSenzaStampanti stampa;
    const auto chiusuraArmata = [&] {
        const bool armata = stampa.principale.timChiudi->isActive() && stampa.principale.oiChiudi == 1;
        stampa.principale.timChiudi->stop();
        stampa.principale.oiChiudi = 0;
        return armata;
    };
    QTemporaryDir cartella;
    const QString pdf = cartella.filePath(QStringLiteral("lista.pdf"));
    frmPNTestLis &l = Apri();
    ASSERT_NE(l.mfrmComlinStampa, nullptr);
    FrmComlinStampa &d = *l.mfrmComlinStampa;
    EXPECT_EQ(l.ogComlin->ofrmComlinSTampa, &d);
    EXPECT_EQ(l.ogComlin->ofrmStampaInCorso, l.mfrmStampaInCorso.get());

    l.ButtonComando(QStringLiteral("Stampa"));
    ASSERT_TRUE(d.isVisible());
    EXPECT_FALSE(l.isEnabled());
    EXPECT_EQ(d.ogComlin, l.ogComlin.get());
    EXPECT_EQ(d.ofrmStampaInCorso, l.mfrmStampaInCorso.get());

    d.mgOpzSta().NomeStampanteLet(QStringLiteral("PDFCreator"));
    d.mgOpzSta().ScriviValore(QStringLiteral("PdfNomeFile"), tipovalore::Testo, pdf);
    d.CmdStampa->click();
    EXPECT_TRUE(QFile::exists(pdf)) << banco->messaggi.Testi().join(u'|').toStdString();
    // The print carried the list's title and the program's description for its e-mail texts.
    EXPECT_EQ(d.mgOpzSta().LeggiValore(QStringLiteral("StampaCaption"), tipovalore::Testo).toString(),
        QStringLiteral("Lista Testate Prima Nota"));
    EXPECT_EQ(d.mgOpzSta().LeggiValore(QStringLiteral("StampaDescPrg"), tipovalore::Testo).toString(),
        QApplication::applicationName());
    // Where the PDF went is told, on the list's status line and in a message.
    const QString creato = QString::fromUtf8(testistampalista::PdfCreato);
    EXPECT_EQ(
        l.findChild<QStatusBar *>()->currentMessage(), creato + u' ' + QFileInfo(pdf).absoluteFilePath());
    EXPECT_EQ(banco->messaggi.Testi(),
        QStringList { creato + QStringLiteral("\r\n") + QFileInfo(pdf).absoluteFilePath() });
    EXPECT_EQ(l.oiStaAtt(), 0);
    EXPECT_FALSE(l.mfrmStampaInCorso->Caricata());
    EXPECT_TRUE(chiusuraArmata()); // the progress window closed

    d.CmdEsci->click();
    EXPECT_TRUE(l.isEnabled());
    EXPECT_FALSE(d.Caricata());
    EXPECT_TRUE(chiusuraArmata());
    EXPECT_EQ(banco->messaggi.Messaggi().size(), 1u) << banco->messaggi.Testi().join(u'|').toStdString();
}

// A print of the list to the screen opens a preview of its own; closing it asks the program
// whether it can end, and the window goes away.
TEST_P(ListaTestate, StampaDellaListaAVideo)
{
    StampaSenzaStampanti stampa;
    frmPNTestLis &l = Apri();
    FrmComlinStampa &d = *l.mfrmComlinStampa;
    l.ButtonComando(QStringLiteral("Stampa"));
    d.mgOpzSta().StaVidLet(tipostampa::Video);
    d.CmdStampa->click();

    QPointer<FrmVStampa> anteprima;
    for (Finestra *f : Finestra::Caricate())
        if (auto *v = qobject_cast<FrmVStampa *>(f))
            anteprima = v;
    ASSERT_TRUE(anteprima) << banco->messaggi.Testi().join(u'|').toStdString();
    EXPECT_TRUE(anteprima->isVisible());
    EXPECT_EQ(anteprima->labPage->text(), QStringLiteral("Pag.001"));
    EXPECT_FALSE(anteprima->ImmaginePagina().isNull());
    // The list's few rows make one page: the print has ended with it.
    EXPECT_EQ(anteprima->LabMsg->text(), QStringLiteral("Stampa Terminata"));
    EXPECT_EQ(l.oiStaAtt(), 0);

    stampa.principale.timChiudi->stop();
    stampa.principale.oiChiudi = 0;
    anteprima->ComEsci->click();
    EXPECT_TRUE(stampa.principale.timChiudi->isActive() && stampa.principale.oiChiudi == 1);
    stampa.principale.timChiudi->stop();
    stampa.principale.oiChiudi = 0;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(anteprima.isNull());
    d.CmdEsci->click();
    EXPECT_TRUE(banco->messaggi.Messaggi().empty()) << banco->messaggi.Testi().join(u'|').toStdString();
}

// Regression: the preview read the list's live rows page by page, so a list searched again while
// its preview stayed open gave the next page from the new search.
TEST_P(ListaTestate, LAnteprimaApertaStampaLaListaSuCuiEPartita)
{
    for (int i = 0; i < 150; ++i)
        EseguiInTransazione(banco->conn, banco->chiave,
            QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, DescrAgg, Moneta, Cambio, "
                           "BlackList, RifAnniPrec, OperazRilev, IvaPerCassa) VALUES (%1, %2, '%1-05-%3', "
                           "'FV', 'Vendita %2', 'Euro', 1, 'N', 'N', 'N', 'N')")
                .arg(banco->anno)
                .arg(200 + i)
                .arg(1 + i % 28));
    StampaSenzaStampanti stampa;
    frmPNTestLis &l = Apri();
    FrmComlinStampa &d = *l.mfrmComlinStampa;
    l.ButtonComando(QStringLiteral("Stampa"));
    d.mgOpzSta().StaVidLet(tipostampa::Video);
    d.CmdStampa->click();
    QPointer<FrmVStampa> anteprima;
    for (Finestra *f : Finestra::Caricate())
        if (auto *v = qobject_cast<FrmVStampa *>(f))
            anteprima = v;
    ASSERT_TRUE(anteprima) << banco->messaggi.Testi().join(u'|').toStdString();
    ASSERT_NE(anteprima->LabMsg->text(), QStringLiteral("Stampa Terminata")) << "una sola pagina";
    MotoreStampa &motore = *anteprima->ogStampa();
    const double zoom = d.mgOpzSta().FattoreZoom();
    const double dpi = DpiLogico() * (zoom > 0 ? zoom : 1.0);
    const QImage seconda = motore.ImmaginePagina(motore.UltimaImpaginazione(), 2, dpi);

    // The print dialog closes; the list, in use again, is searched anew while the preview waits.
    d.CmdEsci->click();
    ASSERT_TRUE(l.isEnabled());
    l.txt(80)->setText(QStringLiteral("gir"));
    l.ButtonComando(QStringLiteral("Ricerca"));
    ASSERT_EQ(numeri(l), QList<int> { 2 });

    // The next page of the preview comes from the rows the print started on.
    QLabel *avanti = anteprima->imaMuovi(3);
    const QPointF punto(avanti->width() / 2.0, avanti->height() / 2.0);
    for (QEvent::Type tipo : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
        QMouseEvent e(tipo, punto, avanti->mapToGlobal(punto), Qt::LeftButton,
            tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(avanti, &e);
    }
    EXPECT_TRUE(AttendiFinche([&] { return anteprima->labPage->text() == QStringLiteral("Pag.002"); }));
    EXPECT_TRUE(AttendiFinche([&] {
        return anteprima->ImmaginePagina().convertToFormat(QImage::Format_RGB32)
            == seconda.convertToFormat(QImage::Format_RGB32);
    }));

    stampa.principale.timChiudi->stop();
    // Leaving stops the print first, then closes the window.
    anteprima->ComEsci->click();
    if (anteprima && anteprima->Caricata())
        anteprima->ComEsci->click();
    stampa.principale.timChiudi->stop();
    stampa.principale.oiChiudi = 0;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(anteprima.isNull());
}

INSTANTIATE_TEST_SUITE_P(Motori, ListaTestate, PN_MOTORI_DB);

// --- the grid's commands --------------------------------------------------------------------------

// Eight more entries of the year after the demo's three, in April: numbers 101 to 108, causal
// "GIR" for the odd ones and "FV" for the even ones, described as the table below says.
void AggiungiRegistrazioni(BancoTestata &b)
{
    const char *descrizioni[] = { "Affitto aprile", "Vendita banco", "Rata mutuo", "Vendita online",
        "affitto maggio", "Vendita fiera", "Stipendi", "Vendita estero" };
    for (int i = 0; i < 8; ++i)
        EseguiInTransazione(b.conn, b.chiave,
            QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, DescrAgg, Moneta, Cambio, "
                           "BlackList, RifAnniPrec, OperazRilev, IvaPerCassa) VALUES (%1, %2, '%1-04-%3', "
                           "'%4', '%5', 'Euro', 1, 'N', 'N', 'N', 'N')")
                .arg(b.anno)
                .arg(101 + i)
                .arg(10 + i)
                .arg(QLatin1String(i % 2 == 0 ? "GIR" : "FV"), QLatin1String(descrizioni[i])));
}

// Types a text into a box, one key a character, and Enter when asked.
void Scrivi(QWidget *casella, const QString &testo, bool invio = false)
{
    casella->setFocus();
    if (auto *e = qobject_cast<QLineEdit *>(casella))
        e->selectAll();
    for (const QChar c : testo)
        Premi(c.isLetter() ? c.toUpper().unicode() : c.unicode(),
            c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c), casella);
    if (invio)
        Premi(Qt::Key_Return, Qt::NoModifier, std::nullopt, casella);
}

// A press of a toolbar button of the list, as the operator's click.
void PremiPulsante(frmPNTestLis &l, const char *key)
{
    QAction *a = l.Pulsante(QString::fromLatin1(key));
    ASSERT_NE(a, nullptr) << key;
    ASSERT_TRUE(a->isVisible() && a->isEnabled()) << key;
    qobject_cast<QToolButton *>(l.tolComlin->widgetForAction(a))->click();
}

// One command of the grid, from the row a case starts on.
struct CasoComandoLista
{
    const char *nome;
    int rigaIniziale; // 1-based, typed into "Posiz"
    // "Trova=text", "Incolla=count:character" (pasted into the search box, then Enter), "Trova",
    // "Colonna=caption", "Posiz=n", a key
    std::vector<const char *> passi;
    int numeroAtteso; // NumReg of the current row after the steps
    const char *stato = nullptr; // the beginning of what the status bar says after them, when given
};

class ComandiGrigliaLista : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoComandoLista>>
{
protected:
    void SetUp() override
    {
        if (std::get<0>(GetParam()) == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        banco = std::make_unique<BancoTestata>(std::get<0>(GetParam()), barraInversa());
        AggiungiRegistrazioni(*banco);
    }
    virtual BarraInversa barraInversa() const { return BarraInversa::Carattere; }

    frmPNTestLis &Apri()
    {
        frmPNTest &f = banco->Finestra();
        f.Carica();
        f.ButtonComando(QStringLiteral("Lista"));
        auto *lista = f.findChild<frmPNTestLis *>();
        EXPECT_NE(lista, nullptr);
        AttendiFinche([lista] { return !lista->timVarie.Attivo(); });
        return *lista;
    }

    static QLineEdit *Posiz(frmPNTestLis &l)
    {
        return l.tolComlin->findChild<QLineEdit *>(QStringLiteral("Posiz"));
    }

    static void VaiAllaRiga(frmPNTestLis &l, int numero) { Scrivi(Posiz(l), QString::number(numero), true); }

    static int NumeroCorrente(frmPNTestLis &l)
    {
        ModelloLista &m = l.ogComlin->Modello();
        return m.ChiaveRiga(l.dbgRiga->currentIndex().row()).value(QStringLiteral("NumReg")).toInt();
    }

    int RigheGiornale()
    {
        QSqlQuery q = banco->conn.Interroga(banco->chiave, QStringLiteral("SELECT COUNT(*) FROM MovPnTes"));
        return q.next() ? q.value(0).toInt() : -1;
    }

    // The case's steps from its row, and the row they bring the list to.
    void EseguiCaso();

    std::unique_ptr<BancoTestata> banco;
};

void ComandiGrigliaLista::EseguiCaso()
{
    const CasoComandoLista &c = std::get<1>(GetParam());
    frmPNTestLis &l = Apri();
    ASSERT_EQ(l.ogComlin->Modello().rowCount(), 11);
    EXPECT_FALSE(l.Pulsante(QStringLiteral("VaiA"))->isEnabled()) << "no bookmark yet";
    VaiAllaRiga(l, c.rigaIniziale);
    ASSERT_EQ(l.dbgRiga->currentIndex().row(), c.rigaIniziale - 1);
    for (const char *passo : c.passi) {
        const QString p = QString::fromUtf8(passo);
        // A search leaves the journal as it was.
        const int righeGiornale = RigheGiornale();
        if (p.startsWith(QLatin1String("Trova="))) {
            PremiPulsante(l, "Trova");
            ASSERT_TRUE(l.FraCerca->isVisible());
            Scrivi(l.txtCerca, p.mid(6), true);
            EXPECT_EQ(RigheGiornale(), righeGiornale);
        } else if (p.startsWith(QLatin1String("Incolla="))) {
            PremiPulsante(l, "Trova");
            ASSERT_TRUE(l.FraCerca->isVisible());
            const QString testo(p.section(u'=', 1).section(u':', 0, 0).toInt(), p.section(u':', 1).at(0));
            QGuiApplication::clipboard()->setText(testo);
            l.txtCerca->selectAll();
            Premi(Qt::Key_V, Qt::ControlModifier, std::nullopt, l.txtCerca);
            ASSERT_EQ(l.txtCerca->text(), testo.left(l.txtCerca->maxLength()));
            Premi(Qt::Key_Return, Qt::NoModifier, std::nullopt, l.txtCerca);
            EXPECT_EQ(RigheGiornale(), righeGiornale);
        } else if (p.startsWith(QLatin1String("Colonna="))) {
            l.CobCerca->setCurrentIndex(l.CobCerca->findText(p.mid(8)));
        } else if (p.startsWith(QLatin1String("Ordina="))) {
            // F6 on the column of that caption, in the current row.
            ModelloLista &m = l.ogComlin->Modello();
            int colonna = -1;
            for (int i = 0; i < m.columnCount(); ++i)
                if (m.Titolo(i) == p.mid(7))
                    colonna = i;
            ASSERT_GE(colonna, 0) << passo;
            l.dbgRiga->setFocus();
            l.dbgRiga->setCurrentIndex(m.index(l.dbgRiga->currentIndex().row(), colonna));
            Premi(Qt::Key_F6, Qt::NoModifier, std::nullopt, l.dbgRiga);
        } else if (p.startsWith(QLatin1String("DescrAgg="))) {
            // "DescrAgg=number:text" gives that entry another description.
            const QString voce = p.mid(9);
            EseguiInTransazione(banco->conn, banco->chiave,
                QStringLiteral("UPDATE MovPnTes SET DescrAgg = ? WHERE Anno = ? AND NumReg = ?"),
                { voce.section(u':', 1), banco->anno, voce.section(u':', 0, 0).toInt() });
        } else if (p.startsWith(QLatin1String("Posiz="))) {
            VaiAllaRiga(l, p.mid(6).toInt());
        } else if (p == QLatin1String("NuovaPrima")) {
            // An entry that the list's order puts before every other.
            EseguiInTransazione(banco->conn, banco->chiave,
                QStringLiteral(
                    "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, Moneta, Cambio, BlackList, "
                    "RifAnniPrec, OperazRilev, IvaPerCassa) VALUES (%1, 99, '%1-01-01', 'GIR', "
                    "'Euro', 1, 'N', 'N', 'N', 'N')")
                    .arg(banco->anno));
        } else {
            PremiPulsante(l, passo);
        }
        AttendiFinche([&l] { return !l.timVarie.Attivo(); });
    }
    EXPECT_EQ(NumeroCorrente(l), c.numeroAtteso) << l.txtRiga->text().toStdString();
    EXPECT_TRUE(banco->messaggi.Messaggi().empty());
    if (c.stato) {
        const QString stato = l.findChild<QStatusBar *>()->currentMessage();
        EXPECT_TRUE(stato.startsWith(QString::fromUtf8(c.stato))) << stato.left(80).toStdString();
    }
}

TEST_P(ComandiGrigliaLista, IlComandoPortaAllaRigaAttesa)
{
    EseguiCaso();
}

// Rows 4 to 11 are the entries 101 to 108 (the demo's three come first, by date).
const CasoComandoLista CasiComandiLista[] = {
    { "TrovaNellaColonnaScelta", 1, { "Colonna=Descrizione_Aggiuntiva", "Trova=VENDITA" }, 102 },
    { "TrovaInTutteLeColonneSenzaMaiuscole", 1, { "Trova=affitto" }, 101 },
    { "TrovaLaRigaCorrenteSeLaContiene", 6, { "Trova=Rata" }, 103 },
    { "TrovaDiNuovoVaAllaSuccessiva", 4, { "Trova=affitto", "Trova" }, 105 },
    { "TrovaTreVolte", 4, { "Trova=vendita", "Trova", "Trova" }, 106 },
    { "TrovaSenzaAltreRigheResta", 10, { "Trova=affitto" }, 107 },
    // A word with an accented letter, typed as it is written, was never found.
    { "TrovaUnaParolaAccentata", 1, { "DescrAgg=107:Stipendi e attività", "Aggiorna", "Trova=Attività" },
        107 },
    // An accented capital typed did not find its small letter, nor a small one its capital.
    { "TrovaUnaParolaAccentataInMaiuscolo", 1,
        { "DescrAgg=107:Stipendi e attività", "Aggiorna", "Trova=ATTIVITÀ" }, 107 },
    { "TrovaInMinuscoloUnaParolaAccentataMaiuscola", 1,
        { "DescrAgg=107:STIPENDI E ATTIVITÀ", "Aggiorna", "Trova=attività" }, 107 },
    // Many distinct accented capitals: a file refused the search ("parser stack overflow").
    { "TrovaLAlfabetoGrecoInMinuscolo", 1,
        { "DescrAgg=107:ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ", "Aggiorna", "Trova=αβγδεζηθικλμνξοπρστυφχψω" }, 107 },
    { "TrovaMolteMaiuscoleAccentateSenzaRigaResta", 5, { "Trova=ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛ" }, 102 },
    // Sorted by a column the demo's three leave empty, they come first on every engine: from the
    // first of them the search went on only among them on the server, and found nothing.
    { "TrovaDaUnaRigaVuotaInCima", 1,
        { "Ordina=Descrizione_Aggiuntiva", "Posiz=1", "Trova=vendita", "Trova" }, 108 },
    { "PosizVaAllaRigaDelNumero", 1, { "Posiz=9" }, 106 },
    { "PosizOltreLaFineResta", 5, { "Posiz=40" }, 102 },
    { "PuntaEVaiATornaAlPuntatore", 7, { "Punta", "Posiz=2", "VaiA" }, 104 },
    { "AggiornaTieneLaRigaCorrente", 8, { "NuovaPrima", "Aggiorna" }, 105 },
    // The new entry joins the empty ones on top: the row kept is found after them.
    { "AggiornaTieneLaRigaCorrenteDopoLeVuote", 1,
        { "Ordina=Descrizione_Aggiuntiva", "Posiz=6", "NuovaPrima", "Aggiorna" }, 103 },
    { "InizioEFine", 5, { "Fine" }, 108 },
};

INSTANTIATE_TEST_SUITE_P(Motori, ComandiGrigliaLista,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiComandiLista)),
    NomeMotoreCaso<CasoComandoLista>);

// What the operator types into "Trova" is looked for as typed, whatever it holds.
const CasoComandoLista CasiTestoCercato[] = {
    // On a server whose login keeps a backslash as an escape, a typed "\'" ended the literal and
    // the rest reached the server as a statement.
    { "TrovaIlTestoCheChiudevaIlLetterale", 1,
        { "DescrAgg=107:Nota \\'; DELETE FROM MovPnTes; --", "Aggiorna",
            "Trova=\\'; DELETE FROM MovPnTes; --" },
        107 },
    { "TrovaUnApostrofo", 1, { "DescrAgg=107:l'IVA di marzo", "Aggiorna", "Trova=L'IVA" }, 107 },
    { "TrovaLeBarreInverse", 1, { "DescrAgg=107:C:\\dati\\marzo\\", "Aggiorna", "Trova=\\DATI\\" }, 107 },
    // Read as an escape, the backslash went and "IM" was looked for.
    { "TrovaLaBarraInversaTraDueLettere", 1, { "DescrAgg=107:C:\\dati\\marzo\\", "Aggiorna", "Trova=I\\M" },
        107 },
    { "TrovaICaratteriJolly", 1, { "DescrAgg=107:sconto 50% [a]_*?", "Aggiorna", "Trova=0% [A]_*?" }, 107 },
    { "ICaratteriJollyNonTrovanoAltro", 5, { "Trova=%_*?[" }, 102, "Nessuna riga successiva contiene" },
    { "TrovaAccentateEGrecheConIlResto", 1,
        { "DescrAgg=107:Perché σοφία \\'%", "Aggiorna", "Trova=PERCHÉ ΣΟΦΊΑ \\'%" }, 107 },
    // Each typed letter a class of several bytes: past a file's bound on a pattern's length the
    // search was an engine error ("LIKE or GLOB pattern too complex").
    { "IncollateDodicimilaCinquecentoLettereResta", 5, { "Incolla=12500:a" }, 102,
        "Nessuna riga successiva contiene" },
    { "IncollateOttomilaQuattrocentoEAccentateResta", 5, { "Incolla=8400:è" }, 102,
        "Nessuna riga successiva contiene" },
    { "IncollateSeimilaTrecentoSigmaResta", 5, { "Incolla=6300:σ" }, 102,
        "Nessuna riga successiva contiene" },
};

INSTANTIATE_TEST_SUITE_P(TestoCercato, ComandiGrigliaLista,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiTestoCercato)),
    NomeMotoreCaso<CasoComandoLista>);

// The same on a server whose login and the test's own session read a backslash in a quoted text
// as an escape.
using ComandiGrigliaListaSessioneConEscape
    = LoginConEscape<ComandiGrigliaLista, BarraInversa::EscapeNellaSessione>;

TEST_P(ComandiGrigliaListaSessioneConEscape, IlComandoPortaAllaRigaAttesa)
{
    EseguiCaso();
}

INSTANTIATE_TEST_SUITE_P(TestoCercato, ComandiGrigliaListaSessioneConEscape,
    ::testing::Combine(::testing::Values(MotoreProva::Postgres), ::testing::ValuesIn(CasiTestoCercato)),
    NomeMotoreCaso<CasoComandoLista>);

// The header's (+) after a choice in the list: the next rows of the list the operator built,
// in its order and with its filters; at its end it says so; closed, the header's own search.
TEST_P(ListaTestate, SuccessivoNellaListaSegueLOrdineEIFiltriDellaLista)
{
    AggiungiRegistrazioni(*banco);
    personale("ListaOrdin", "NumReg DESC");
    frmPNTestLis &l = Apri();
    Scrivi(l.txt(80), QStringLiteral("GIR"));
    PremiPulsante(l, "Ricerca");
    lasciaScattare(l);
    const QList<int> attesi = numeri(l);
    ASSERT_GE(attesi.size(), 5);
    EXPECT_EQ(attesi.mid(0, 4), (QList<int> { 107, 105, 103, 101 }));
    l.ogComlin->VaiARiga(0);
    PremiPulsante(l, "Seleziona");
    lasciaScattare(l);
    frmPNTest &f = *banco->finestra;
    ASSERT_EQ(banco->Testo(10), QStringLiteral("107"));
    QToolBar *barra = f.tolComPag;
    QAction *avanti = nullptr;
    for (QAction *a : barra->actions())
        if (a->objectName() == QLatin1String("ListaAvanti"))
            avanti = a;
    ASSERT_NE(avanti, nullptr);
    for (int i = 1; i <= 3; ++i) {
        qobject_cast<QToolButton *>(barra->widgetForAction(avanti))->click();
        banco->LasciaScattare();
        EXPECT_EQ(banco->Testo(10), QString::number(attesi.at(i))) << i;
    }
    for (int i = 4; i < attesi.size(); ++i)
        f.ButtonComando(QStringLiteral("ListaAvanti"));
    EXPECT_EQ(banco->Testo(10), QString::number(attesi.last()));
    f.ButtonComando(QStringLiteral("ListaAvanti"));
    EXPECT_EQ(banco->Testo(10), QString::number(attesi.last()));
    f.ButtonComando(QStringLiteral("ListaInd"));
    EXPECT_EQ(banco->Testo(10), QString::number(attesi.at(attesi.size() - 2)));
    EXPECT_EQ(f.ogComPag->ModoLista(), 1);
    l.Scarica();
    EXPECT_EQ(f.ogComPag->ModoLista(), 0);
}

// On a server set up in Italian, whose language counts blanks and signs for nothing, the list
// sorted by document number put "FT-2" before "FT 3", and the header's (+) and (-) went the same
// way. The list reads its rows two a page in the order a file gives them, on every engine, and
// the header walks them in that order.
TEST_P(ListaTestate, PerNumeroDiDocumentoLoStessoOrdineSuOgniMotore)
{
    const struct
    {
        int numReg;
        const char *numDoc;
    } documenti[]
        = { { 201, "FT-2" }, { 202, "ft 10" }, { 203, "FT 3" }, { 204, "FT 100" }, { 205, "Ft 9" } };
    for (const auto &d : documenti)
        EseguiInTransazione(banco->conn, banco->chiave,
            QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, NumDoc, Moneta, Cambio, "
                           "BlackList, RifAnniPrec, OperazRilev, IvaPerCassa) VALUES (%1, %2, '%1-05-10', "
                           "'GIR', '%3', 'Euro', 1, 'N', 'N', 'N', 'N')")
                .arg(banco->anno)
                .arg(d.numReg)
                .arg(QLatin1String(d.numDoc)));
    personale("ListaOrdin", "NumDoc");
    frmPNTestLis &l = Apri();
    l.ogComlin->Modello().ImpostaPagina(2, 2);
    PremiPulsante(l, "Ricerca");
    lasciaScattare(l);
    // By their characters without regard to case: a blank before a digit, a digit before "-".
    const QList<int> attesi { 202, 204, 203, 205, 201 };
    QList<int> nostri;
    for (int n : numeri(l))
        if (n > 200)
            nostri << n;
    ASSERT_EQ(nostri, attesi);

    l.ogComlin->VaiARiga(static_cast<int>(numeri(l).indexOf(attesi.first())));
    PremiPulsante(l, "Seleziona");
    lasciaScattare(l);
    frmPNTest &f = *banco->finestra;
    ASSERT_EQ(banco->Testo(10), QStringLiteral("202"));
    const auto premi = [&f, this](const char *nome) {
        for (QAction *a : f.tolComPag->actions())
            if (a->objectName() == QLatin1String(nome))
                qobject_cast<QToolButton *>(f.tolComPag->widgetForAction(a))->click();
        banco->LasciaScattare();
        return banco->Testo(10).toInt();
    };
    QList<int> avanti { 202 };
    for (int i = 1; i < attesi.size(); ++i)
        avanti << premi("ListaAvanti");
    EXPECT_EQ(avanti, attesi);
    QList<int> indietro;
    for (int i = 1; i < attesi.size(); ++i)
        indietro.prepend(premi("ListaInd"));
    EXPECT_EQ(indietro, attesi.mid(0, attesi.size() - 1));
    l.Scarica();
}

} // namespace

namespace {

// Clearing the causal filter left the old causal's description beside the empty box, and so did
// "Azzera Selezioni".
TEST_P(ListaTestate, FiltroSvuotatoSenzaDescrizione)
{
    frmPNTestLis &l = Apri();
    QApplication::setActiveWindow(&l);
    QLabel *descrizione = l.lab(80);
    Scrivi(l.txt(80), QStringLiteral("gir"));
    l.txt(10)->setFocus();
    ASSERT_TRUE(AttendiFinche([&] { return !descrizione->text().isEmpty(); }));

    l.txt(80)->setFocus();
    for (int i = 0; i < 3; ++i)
        Premi(Qt::Key_Backspace, Qt::NoModifier, std::nullopt, l.txt(80));
    l.txt(10)->setFocus();
    EXPECT_TRUE(AttendiFinche([&] { return descrizione->text().isEmpty(); }))
        << descrizione->text().toStdString();

    Scrivi(l.txt(80), QStringLiteral("gir"));
    l.txt(10)->setFocus();
    ASSERT_TRUE(AttendiFinche([&] { return !descrizione->text().isEmpty(); }));
    Premi(Qt::Key_Z, Qt::AltModifier, std::nullopt, l.txt(10));
    EXPECT_EQ(l.txt(80)->text(), QString());
    EXPECT_EQ(descrizione->text(), QString());
}

} // namespace

namespace {

// The list by keyboard: Enter on a row of the grid chooses it, as a double click does.
TEST_P(ListaTestate, InvioSullaRigaLaSceglie)
{
    frmPNTestLis &l = Apri();
    QApplication::setActiveWindow(&l);
    l.dbgRiga->setFocus();
    Premi(Qt::Key_Up, Qt::NoModifier, std::nullopt, l.dbgRiga);
    const int numero = l.ogComlin->Modello()
                           .Valore(l.dbgRiga->currentIndex().row(),
                               l.ogComlin->Modello().IndiceColonna(QStringLiteral("NumReg")))
                           .toInt();
    Premi(Qt::Key_Return, Qt::NoModifier, std::nullopt, l.dbgRiga);
    ASSERT_TRUE(AttendiFinche([&] { return !l.isVisible(); }));
    EXPECT_EQ(banco->Testo(10), QString::number(numero));
}

} // namespace

namespace {

// Ctrl+End and Ctrl+Home in the grid go to the last and the first row, as in every list of the
// suite, not to the last column.
TEST_P(ListaTestate, CtrlFineECtrlInizioVannoAllUltimaEAllaPrimaRiga)
{
    frmPNTestLis &l = Apri();
    QApplication::setActiveWindow(&l);
    l.dbgRiga->setFocus();
    Premi(Qt::Key_Home, Qt::ControlModifier, std::nullopt, l.dbgRiga);
    EXPECT_EQ(l.txtRiga->text(), QStringLiteral("1 / 3"));
    const int colonna = l.dbgRiga->currentIndex().column();
    Premi(Qt::Key_End, Qt::ControlModifier, std::nullopt, l.dbgRiga);
    EXPECT_EQ(l.txtRiga->text(), QStringLiteral("3 / 3"));
    EXPECT_EQ(l.dbgRiga->currentIndex().row(), 2);
    EXPECT_EQ(l.dbgRiga->currentIndex().column(), colonna);
    Premi(Qt::Key_Home, Qt::ControlModifier, std::nullopt, l.dbgRiga);
    EXPECT_EQ(l.dbgRiga->currentIndex().row(), 0);
    EXPECT_TRUE(l.isVisible());
}

} // namespace

namespace {

// The list opened again from an entry shown opens on that entry, not on its first row.
TEST_P(ListaTestate, SiApreSullaRegistrazioneMostrata)
{
    frmPNTestLis &l = Apri();
    l.ogComlin->VaiARiga(0);
    l.ButtonComando(QStringLiteral("Seleziona"));
    ASSERT_FALSE(l.isVisible());
    frmPNTest &f = *banco->finestra;
    // The next entry in the header, then the list again.
    f.ButtonComando(QStringLiteral("Successivo"));
    const QString numero = banco->Testo(10);
    ASSERT_FALSE(numero.isEmpty());
    f.ButtonComando(QStringLiteral("Lista"));
    lasciaScattare(l);
    ASSERT_TRUE(l.isVisible());
    ModelloLista &m = l.ogComlin->Modello();
    EXPECT_EQ(m.Valore(l.dbgRiga->currentIndex().row(), m.IndiceColonna(QStringLiteral("NumReg"))).toString(),
        numero);
    EXPECT_NE(l.dbgRiga->currentIndex().row(), 0);
}

} // namespace

namespace {

// Sorting was by mouse only, and the grid showed no sign of it: F6 sorts by the current column.
TEST_P(ListaTestate, F6OrdinaPerLaColonnaCorrenteEMostraIlVerso)
{
    frmPNTestLis &l = Apri();
    QApplication::setActiveWindow(&l);
    ModelloLista &m = l.ogComlin->Modello();
    const int numero = m.IndiceColonna(QStringLiteral("NumReg"));
    l.dbgRiga->setFocus();
    l.dbgRiga->setCurrentIndex(m.index(1, numero));
    Premi(Qt::Key_F6, Qt::NoModifier, std::nullopt, l.dbgRiga);
    EXPECT_EQ(numeri(l), (QList<int> { 1, 2, 3 }));
    EXPECT_TRUE(l.osSql().endsWith(QStringLiteral("ORDER BY MovPnTes.NumReg"), Qt::CaseInsensitive))
        << l.osSql().toStdString();
    EXPECT_TRUE(l.dbgRiga->horizontalHeader()->isSortIndicatorShown());
    EXPECT_EQ(l.dbgRiga->horizontalHeader()->sortIndicatorSection(), numero);
    EXPECT_TRUE(l.isVisible());
}

} // namespace

namespace {

// From a filter to the entry by keys alone: the text typed, Alt+R searches, and the cursor is on
// the rows found, where Enter chooses, with no Tab through the other filters.
TEST_P(ListaTestate, DopoLaRicercaIlCursoreESulleRighe)
{
    frmPNTestLis &l = Apri();
    QApplication::setActiveWindow(&l);
    ASSERT_TRUE(AttendiFinche([&] { return QApplication::activeWindow() == &l; }));
    Scrivi(l.txt(80), QStringLiteral("gir"));
    Premi(Qt::Key_R, Qt::AltModifier, std::nullopt, l.txt(80));
    ASSERT_TRUE(AttendiFinche([&] { return QApplication::focusWidget() == l.dbgRiga; }));
    ModelloLista &m = l.ogComlin->Modello();
    ASSERT_EQ(m.rowCount(), 1);
    const int numero = m.Valore(0, m.IndiceColonna(QStringLiteral("NumReg"))).toInt();
    Premi(Qt::Key_Return, Qt::NoModifier, std::nullopt, l.dbgRiga);
    ASSERT_TRUE(AttendiFinche([&] { return !l.isVisible(); }));
    EXPECT_EQ(banco->Testo(10), QString::number(numero));
}

// A search that finds nothing leaves the cursor in the filter, to change it.
TEST_P(ListaTestate, UnaRicercaVuotaLasciaIlCursoreNelFiltro)
{
    frmPNTestLis &l = Apri();
    QApplication::setActiveWindow(&l);
    ASSERT_TRUE(AttendiFinche([&] { return QApplication::activeWindow() == &l; }));
    Scrivi(l.txt(80), QStringLiteral("nessuna"));
    Premi(Qt::Key_R, Qt::AltModifier, std::nullopt, l.txt(80));
    ASSERT_TRUE(AttendiFinche([&] { return l.ogComlin->Modello().rowCount() == 0; }));
    EXPECT_EQ(QApplication::focusWidget(), l.txt(80));
}

} // namespace

namespace {

// Down moved two rows (1, 3, 5…): the window moved the row and left the key to the grid as well.
// One row a press, every row reached, and Up walks them back.
TEST_P(ListaTestate, GiuEsuUnaRigaAlColpo)
{
    AggiungiRegistrazioni(*banco);
    frmPNTestLis &l = Apri();
    ASSERT_TRUE(SullaGriglia(l));
    l.ogComlin->VaiARiga(0);
    const int totale = l.ogComlin->Modello().rowCount();
    ASSERT_EQ(totale, 11);
    for (int riga = 2; riga <= totale + 1; ++riga) {
        Premi(Qt::Key_Down);
        EXPECT_EQ(l.txtRiga->text(), QStringLiteral("%1 / 11").arg(std::min(riga, totale)));
    }
    for (int riga = totale - 1; riga >= 1; --riga) {
        Premi(Qt::Key_Up);
        EXPECT_EQ(l.txtRiga->text(), QStringLiteral("%1 / 11").arg(riga));
    }
    EXPECT_TRUE(l.isVisible());
}

// No key led to the filters, they showed no cursor, Shift+Tab went round the grid's cells: Alt+A
// (the letter of "Anno da:") puts the cursor in the first filter, which shows it; the filter
// applied with Alt+R, Enter chooses the row found.
TEST_P(ListaTestate, AlFiltroDaTastieraEInvioSceglie)
{
    AggiungiRegistrazioni(*banco);
    frmPNTestLis &l = Apri();
    ASSERT_TRUE(SullaGriglia(l));
    EXPECT_EQ(l.label1(10)->text(), QStringLiteral("&Anno da:"));

    Premi(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_NE(QApplication::focusWidget(), l.dbgRiga);
    l.dbgRiga->setFocus();

    Premi(Qt::Key_A, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), l.txt(10));
    EXPECT_EQ(ColoreMostrato(l.txt(10)), gContesto().glColBackGotFocus);
    EXPECT_EQ(l.txt(10)->selectedText(), l.txt(10)->text());

    // Down the filters with Enter to the registration number, 106 typed, then Alt+R.
    Premi(Qt::Key_Return);
    Premi(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), l.txt(30));
    EXPECT_EQ(ColoreMostrato(l.txt(30)), gContesto().glColBackGotFocus);
    EXPECT_NE(ColoreMostrato(l.txt(10)), gContesto().glColBackGotFocus);
    Digita(QStringLiteral("106"));
    Premi(Qt::Key_Return);
    Digita(QStringLiteral("106"));
    Premi(Qt::Key_R, Qt::AltModifier);
    ASSERT_TRUE(AttendiFinche([&] { return QApplication::focusWidget() == l.dbgRiga; }));
    ASSERT_EQ(numeri(l), QList<int> { 106 });
    lasciaScattare(l);
    Premi(Qt::Key_Return);
    ASSERT_TRUE(AttendiFinche([&] { return !l.isVisible(); }));
    EXPECT_EQ(banco->Testo(10), QStringLiteral("106"));
}

// A sort by F6 left the list waiting for a click to pass over: the next Enter chose nothing.
TEST_P(ListaTestate, DopoF6InvioSceglie)
{
    frmPNTestLis &l = Apri();
    ASSERT_TRUE(SullaGriglia(l));
    ModelloLista &m = l.ogComlin->Modello();
    l.dbgRiga->setCurrentIndex(m.index(0, m.IndiceColonna(QStringLiteral("NumReg"))));
    Premi(Qt::Key_F6);
    Premi(Qt::Key_Down);
    const int numero
        = m.Valore(l.dbgRiga->currentIndex().row(), m.IndiceColonna(QStringLiteral("NumReg"))).toInt();
    Premi(Qt::Key_Return);
    ASSERT_TRUE(AttendiFinche([&] { return !l.isVisible(); }));
    EXPECT_EQ(banco->Testo(10), QString::number(numero));
}

// Esc did nothing in the search strip: it closes it and the cursor goes back to the rows.
TEST_P(ListaTestate, EscChiudeLaStrisciaDiRicerca)
{
    frmPNTestLis &l = Apri();
    ASSERT_TRUE(SullaGriglia(l));
    Premi(Qt::Key_T, Qt::AltModifier);
    ASSERT_TRUE(l.FraCerca->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), l.txtCerca);
    Premi(Qt::Key_Escape);
    EXPECT_FALSE(l.FraCerca->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), l.dbgRiga);
    EXPECT_TRUE(l.isVisible());
}

} // namespace
