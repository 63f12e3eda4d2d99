// A print to PDF in one dialog, as the operator drives it with the keyboard: the settings saved
// in "Par ini Pdf/Email" count at once, the PDF printer is offered in the printer list, the tick
// "Nome file Pdf autom." is kept with the print's options, and the finished PDF is told with its
// path.

#include "common/frmMsgCom.h"
#include "kit/stampa/OpzioniSalvate.h"
#include "kit/stampa/ParametriPdfEmail.h"
#include "kit/stampa/ProvaDialoghiStampa.h"
#include "kit/stampa/StampaLista.h"
#include "kit/stampa/TestoPdf.h"
#include "kit/ui/FinestraFiglia.h"
#include "support/Attesa.h"
#include "support/GuidaTasti.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>

namespace pn {
namespace {

using test::DialoghiStampaProva;
using test::Premi;

// Gives the control the focus and presses the key on it.
void Tasto(QWidget *controllo, int tasto)
{
    controllo->setFocus(Qt::TabFocusReason);
    Premi(tasto, Qt::NoModifier, std::nullopt, controllo);
}

// Alt and the letter, as the keyboard gives it: the window's mnemonics answer.
void AltLettera(QWidget *finestra, Qt::Key lettera)
{
    QWidget *w = QApplication::focusWidget() ? QApplication::focusWidget() : finestra;
    Premi(lettera, Qt::AltModifier, std::nullopt, w);
}

void Spazio(QWidget *controllo)
{
    Tasto(controllo, Qt::Key_Space);
}

// The row of the printer list that names the printer; -1 when none does.
int RigaDi(const QTableWidget *g, const QString &nome)
{
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->item(r, 1) && g->item(r, 1)->text() == nome)
            return r;
    return -1;
}

// The list-print dialog whose "&STAMPA" is to write a PDF.
class StampaPdfProva : public DialoghiStampaProva
{
protected:
    // "&STAMPA" pressed: one print, finished, written into `pdf`, and told with its path.
    void StampaNelPdf(const QString &pdf)
    {
        dialogo.activateWindow();
        AttendiFinche([&] { return dialogo.isActiveWindow(); });
        Spazio(dialogo.CmdStampa);
        ASSERT_EQ(componente.stampe.size(), 1u);
        EXPECT_EQ(componente.stampe[0].esito, EsitoStampa::Completata)
            << componente.stampe[0].errore.toStdString();
        EXPECT_TRUE(QFile::exists(pdf));
        EXPECT_EQ(msg.Testi().value(msg.Testi().size() - 1),
            QString::fromUtf8(testistampalista::PdfCreato) + QStringLiteral("\r\n") + pdf);
    }
};

class PdfInUnDialogo : public StampaPdfProva
{
protected:
    // "Seleziona Stampante" pressed in the list-print dialog: the print-choice dialog, active.
    FrmSceltaStam &SelezionaStampante()
    {
        dialogo.activateWindow();
        AttendiFinche([&] { return dialogo.isActiveWindow(); });
        Spazio(dialogo.comSceStam);
        FrmSceltaStam *f = dialogo.SceltaStam();
        EXPECT_NE(f, nullptr);
        f->activateWindow();
        AttendiFinche([&] { return f->isActiveWindow(); });
        return *f;
    }
};

// A PDF of the list took three dialogs and about 38 keys: ticking "Usa PdfCreator" and typing a
// path on the settings page before the PDF printer was offered. Now the PDF printer is there
// until the settings refuse it, its file is named after the list in the PDF folder, and the
// PDF reads back with the list's captions whole.
TEST_F(PdfInUnDialogo, PdfDellaListaInUnDialogoConPochiTasti)
{
    // The configured PDF folder; nothing else is set.
    host.ImpostaParametro(QStringLiteral("PdfNomeFile"), cartella.path());
    componente.sta.osCaption = QStringLiteral("Lista Testate Prima Nota");
    const QString pdf = Percorso("Lista Testate Prima Nota.pdf");

    // Alt+P: "Seleziona Stam&pante".
    dialogo.activateWindow();
    ASSERT_TRUE(AttendiFinche([&] { return dialogo.isActiveWindow(); }));
    AltLettera(&dialogo, Qt::Key_P);
    // The letter presses the button as it shows itself pressed, a moment later.
    FrmSceltaStam *f = nullptr;
    ASSERT_TRUE(AttendiFinche([&] { return (f = dialogo.SceltaStam()) && f->isVisible(); }));
    ASSERT_TRUE(AttendiFinche([&] { return f->isActiveWindow(); }));
    EXPECT_FALSE(f->ChePdfAutom->isHidden());
    const int riga = RigaDi(f->GriPri, QStringLiteral("PDFCreator"));
    ASSERT_GE(riga, 0);

    // The printer grid has the focus: Ctrl+End to the PDF printer, Enter, Alt+C "&Chiudi".
    ASSERT_EQ(QApplication::focusWidget(), f->GriPri);
    Premi(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(f->GriPri->currentRow(), riga);
    Premi(Qt::Key_Return);
    EXPECT_TRUE(f->ChePdfAutom->isChecked());
    EXPECT_TRUE(f->LabStaAttuale->text().contains(QStringLiteral("PDFCreator")));
    AltLettera(f, Qt::Key_C);
    ASSERT_TRUE(AttendiFinche([&] { return !f->Caricata(); }));

    // Alt+S: "&STAMPA".
    ASSERT_TRUE(AttendiFinche([&] { return dialogo.isActiveWindow(); }));
    AltLettera(&dialogo, Qt::Key_S);
    ASSERT_TRUE(AttendiFinche([&] { return componente.stampe.size() == 1u; }));
    EXPECT_EQ(componente.stampe[0].esito, EsitoStampa::Completata)
        << componente.stampe[0].errore.toStdString();
    ASSERT_TRUE(QFile::exists(pdf)) << msg.Testi().join(u'|').toStdString();
    EXPECT_EQ(msg.Testi().value(msg.Testi().size() - 1),
        QString::fromUtf8(testistampalista::PdfCreato) + QStringLiteral("\r\n") + pdf);
    EXPECT_TRUE(host.Parametro(QStringLiteral("UsaPdfCreator")).toString().isEmpty())
        << "the settings stay as they were";

    QString testo;
    TESTO_PDF(pdf, testo);
    for (const char *titolo : { "Numero", "Descrizione", "Importo" })
        EXPECT_TRUE(
            testo.contains(QRegularExpression(QStringLiteral("(^|\\s)%1(\\s|$)").arg(QLatin1String(titolo)),
                QRegularExpression::MultilineOption)))
            << titolo << "\n"
            << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Riga 0010")));

    // A second PDF of the same list keeps the first.
    Riarma();
    dialogo.activateWindow();
    ASSERT_TRUE(AttendiFinche([&] { return dialogo.isActiveWindow(); }));
    AltLettera(&dialogo, Qt::Key_S);
    ASSERT_TRUE(AttendiFinche([&] { return componente.stampe.size() == 2u; }));
    EXPECT_TRUE(QFile::exists(Percorso("Lista Testate Prima Nota (2).pdf")));
    EXPECT_TRUE(QFile::exists(pdf));
}

// The settings page still names the PDF printer and its file, and its "&Ok" counts at once.
TEST_F(PdfInUnDialogo, LeImpostazioniValgonoSubitoELaStampaDiceDoveEIlPdf)
{
    host.ImpostaParametro(QStringLiteral("UsaPdfCreator"), QStringLiteral("N"));
    const QString pdf = Percorso("lista.pdf");
    FrmSceltaStam &f = SelezionaStampante();
    EXPECT_TRUE(f.ChePdfAutom->isHidden());
    EXPECT_EQ(RigaDi(f.GriPri, QStringLiteral("PDFCreator")), -1);

    // "Par ini Pdf/Email": "Usa PdfCreator" and the file, then "&Ok".
    Spazio(f.ComParIniPE);
    ASSERT_TRUE(f.PicPdfEmail->isVisible());
    EXPECT_FALSE(f.ChePdfEmailVal(1)->isChecked());
    Spazio(f.ChePdfEmailVal(1));
    EXPECT_TRUE(f.ChePdfEmailVal(1)->isChecked());
    Tasto(f.txt(1003), Qt::Key_End);
    Premi(Qt::Key_Home, Qt::ShiftModifier, QString(), f.txt(1003));
    test::Digita(pdf);
    EXPECT_EQ(f.txt(1003)->text(), pdf);
    Spazio(f.ComPEOk);
    EXPECT_FALSE(f.PicPdfEmail->isVisible());
    EXPECT_EQ(host.Parametro(QStringLiteral("UsaPdfCreator")).toString(), QStringLiteral("S"));

    // At once: the box and the PDF printer.
    EXPECT_FALSE(f.ChePdfAutom->isHidden());
    const int riga = RigaDi(f.GriPri, QStringLiteral("PDFCreator"));
    ASSERT_GE(riga, 0);

    // Choosing the PDF printer asks for the PDF of the print, in the settings' file.
    // It is the last row: Ctrl+End, then Enter.
    f.GriPri->setFocus(Qt::TabFocusReason);
    Premi(Qt::Key_End, Qt::ControlModifier, QString(), f.GriPri);
    EXPECT_EQ(f.GriPri->currentRow(), riga);
    Tasto(f.GriPri, Qt::Key_Return);
    EXPECT_TRUE(f.ChePdfAutom->isChecked());
    OpzStampa &opz = dialogo.mgOpzSta();
    EXPECT_EQ(opz.NomeStampanteOpz(), QStringLiteral("PDFCreator"));
    EXPECT_EQ(opz.LeggiValore(QStringLiteral("PdfNomeFile")).toString(), pdf);
    EXPECT_TRUE(opz.ValoreLogico(QStringLiteral("PdfAutomAbil"), false));
    EXPECT_TRUE(f.LabStaAttuale->text().contains(QStringLiteral("PDFCreator")));
    Spazio(f.ComChiudi);
    EXPECT_FALSE(f.Caricata());

    StampaNelPdf(pdf);
}

// The file proposed for a PDF without one: the list's title in the folder, never over an earlier
// PDF, with the characters no file name may hold taken out; the user's documents without a folder.
struct CasoProposto
{
    const char *nome;
    const char *titolo;
    const char *esistente; // a file already in the folder, or ""
    const char *atteso;
};

class FileProposto : public ::testing::TestWithParam<CasoProposto>
{
};

TEST_P(FileProposto, NellaCartella)
{
    QTemporaryDir cartella;
    const CasoProposto &c = GetParam();
    if (*c.esistente) {
        QFile f(cartella.filePath(QString::fromUtf8(c.esistente)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(FilePdfProposto(cartella.path(), QString::fromUtf8(c.titolo)),
        cartella.filePath(QString::fromUtf8(c.atteso)));
}

INSTANTIATE_TEST_SUITE_P(Casi, FileProposto,
    ::testing::Values(
        CasoProposto { "Titolo", "Lista Testate Prima Nota", "", "Lista Testate Prima Nota.pdf" },
        CasoProposto { "GiaPresente", "Lista", "Lista.pdf", "Lista (2).pdf" },
        CasoProposto { "CaratteriVietati", "Saldi 01/2026: \"A\"", "", "Saldi 01 2026 A.pdf" },
        CasoProposto { "SenzaTitolo", " ", "", "Stampa.pdf" }),
    [](const auto &info) { return std::string(info.param.nome); });

// The user's home, for the life of the object, in a folder of the test's own.
class CasaProvvisoria
{
public:
    explicit CasaProvvisoria(const QString &cartella)
        : casa_(qgetenv("HOME"))
        , config_(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", cartella.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (cartella + QStringLiteral("/.config")).toLocal8Bit());
    }
    ~CasaProvvisoria()
    {
        qputenv("HOME", casa_);
        if (config_.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", config_);
    }

private:
    QByteArray casa_;
    QByteArray config_;
};

TEST_F(PdfInUnDialogo, SenzaCartellaIlPdfVaNeiDocumenti)
{
    const CasaProvvisoria casa(cartella.path());
    OpzStampa opz;
    opz.NomeStampanteLet(QStringLiteral("PDFCreator"));
    opz.ScriviValore(
        QStringLiteral("StampaCaption"), tipovalore::Testo, QStringLiteral("Lista Testate Prima Nota"));
    PreparaStampaPdf(amb, opz);
    const QString file = opz.LeggiValore(QStringLiteral("PdfNomeFile"), tipovalore::Testo).toString();
    const QString documenti = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(documenti).absolutePath());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("Lista Testate Prima Nota")));
    EXPECT_TRUE(file.endsWith(QStringLiteral(".pdf")));
    EXPECT_TRUE(file.startsWith(cartella.path())) << file.toStdString();
    EXPECT_TRUE(QFileInfo(documenti).isDir());
    EXPECT_FALSE(QFile::exists(file));
}

// Settings that no longer offer the PDF printer hide the box at once and take the PDF back.
TEST_F(PdfInUnDialogo, TogliereUsaPdfCreatorNascondeLaCasellaSubito)
{
    host.ImpostaParametro(QStringLiteral("UsaPdfCreator"), QStringLiteral("S"));
    host.ImpostaParametro(QStringLiteral("PdfNomeFile"), Percorso("a.pdf"));
    FrmSceltaStam &f = SelezionaStampante();
    ASSERT_FALSE(f.ChePdfAutom->isHidden());
    Spazio(f.ChePdfAutom);
    ASSERT_TRUE(f.ChePdfAutom->isChecked());

    Spazio(f.ComParIniPE);
    Spazio(f.ChePdfEmailVal(1));
    EXPECT_FALSE(f.ChePdfEmailVal(1)->isChecked());
    Spazio(f.ComPEOk);
    EXPECT_TRUE(f.ChePdfAutom->isHidden());
    EXPECT_FALSE(f.ChePdfAutom->isChecked());
    EXPECT_EQ(RigaDi(f.GriPri, QStringLiteral("PDFCreator")), -1);
    EXPECT_FALSE(dialogo.mgOpzSta().ValoreLogico(QStringLiteral("PdfAutomAbil"), true));
}

// The tick saved with the print's options sends the next print to the PDF, without opening the
// print-choice dialog again.
class PdfRicordato : public StampaPdfProva
{
protected:
    void SetUp() override
    {
        host.ImpostaParametro(QStringLiteral("UsaPdfCreator"), QStringLiteral("S"));
        host.ImpostaParametro(QStringLiteral("PdfNomeFile"), Percorso("ricordato.pdf"));
        OpzStampa salvate;
        salvate.ScriviValore(QStringLiteral("PdfAutomAbil"), tipovalore::Variante, true);
        QList<bool> righe;
        for (int i = 0; i < opzionisalvate::Righe; ++i)
            righe << (opzionisalvate::Chiave(i) == QLatin1String("PdfNomeAutom"));
        EXPECT_TRUE(opzionisalvate::Scrivi(salvate, righe, false, amb.fileIni,
            QString::fromLatin1(opzionisalvate::SezioneDefault), 1, QString())
                        .isEmpty());
        DialoghiStampaProva::SetUp();
    }
};

TEST_F(PdfRicordato, LaStampaSuccessivaVaNelPdf)
{
    StampaNelPdf(Percorso("ricordato.pdf"));
}

// With the list maximised, the warning of a second "&STAMPA" opened behind it and the program
// looked frozen: every message of the print now opens over the print dialog, the list's child.
class AvvisoSopraLaLista : public ::testing::Test
{
protected:
    void TearDown() override { giStaAtt = 0; }

    QTemporaryDir cartella;
    test::StampantiScriptate backend;
    StatoStampanti stato;
    test::MenuHostMemoria host;
    AmbienteStampanti amb { backend, stato, SinkFinestraMessaggi(),
        cartella.filePath(QStringLiteral("terminale.ini")), {}, &host };
    test::ComponenteStampaProva componente { SinkFinestraMessaggi(), 10 };
    frmStampaInCorso avanzamento { SinkFinestraMessaggi() };
    FrmComlinStampa dialogo { amb };
    QWidget lista;
};

TEST_F(AvvisoSopraLaLista, LaSecondaStampaAvvisaSopraIlDialogoDellaLista)
{
    lista.setWindowTitle(QStringLiteral("Lista"));
    lista.showMaximized();
    dialogo.ogComlin = &componente;
    dialogo.ofrmStampaInCorso = &avanzamento;
    ASSERT_TRUE(ApriFinestraFiglia(dialogo, lista, {}));
    dialogo.activateWindow();
    ASSERT_TRUE(AttendiFinche([&] { return dialogo.isActiveWindow(); }));
    const QString pdf = cartella.filePath(QStringLiteral("due.pdf"));
    dialogo.mgOpzSta().NomeStampanteLet(QStringLiteral("PDFCreator"));
    dialogo.mgOpzSta().ScriviValore(QStringLiteral("PdfNomeFile"), tipovalore::Testo, pdf);

    // Each message, as it opens: the window under it and its text; then it is answered.
    QList<QPair<QWidget *, QString>> aperti;
    QTimer guarda;
    QObject::connect(&guarda, &QTimer::timeout, [&] {
        auto *m = qobject_cast<frmMsgCom *>(QApplication::activeModalWidget());
        if (!m || !m->isVisible())
            return;
        const auto *etichetta = m->findChild<QLabel *>(QStringLiteral("LabMessaggio"));
        aperti.append({ m->parentWidget(), etichetta ? etichetta->text() : QString() });
        m->done(1);
    });
    guarda.start(10);

    Spazio(dialogo.CmdStampa);
    ASSERT_EQ(componente.stampe.size(), 1u);
    // The operator's keys go to the dialog again.
    dialogo.activateWindow();
    ASSERT_TRUE(AttendiFinche([&] { return dialogo.isActiveWindow(); }));
    Spazio(dialogo.CmdStampa);
    guarda.stop();
    ASSERT_EQ(aperti.size(), 2);
    EXPECT_TRUE(aperti[0].second.startsWith(QString::fromUtf8(testistampalista::PdfCreato)));
    EXPECT_EQ(aperti[1].second.left(20), QString::fromUtf8(testicomlinstampa::GiaAvviata).left(20));
    for (const auto &[sotto, testo] : aperti)
        EXPECT_EQ(sotto, &dialogo) << testo.toStdString();
    EXPECT_EQ(ApritoreDi(dialogo), &lista);
}

} // namespace
} // namespace pn
