// The print-choice dialog on a scripted back-end: its load with or without printers, the PDF and
// e-mail boxes by the host's settings, the options shown, the closing checks and the keys.

#include "kit/stampa/ProvaDialoghiStampa.h"
#include "support/GuidaTasti.h"
#include "support/StampaQt.h"
#include "support/TestiProva.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>

namespace pn {
namespace {

using test::MenuHostMemoria;
using test::MessaggiScriptati;
using test::StampantiScriptate;

using pn::test::T;

// The dialog as the list-print dialog opens it: loaded, the options handed over, VisDecodOk.
class SceltaStam : public ::testing::Test
{
protected:
    // giStaAtt is a global that outlives the fixture. Left at 1 by a test that imitates a running
    // print, it would make VisDecodOk refuse in the tests that follow.
    void TearDown() override { giStaAtt = 0; }

    // Brings the dialog up in the order it needs: load, options, then VisDecodOk, which fills the
    // controls from those options. Host settings, printers and option values have to be in place
    // before the call. The dialog stays owned by the fixture, and a second call replaces it, so a
    // reference from an earlier call must not be kept.
    FrmSceltaStam &Apri()
    {
        scelta = std::make_unique<FrmSceltaStam>(amb);
        scelta->Carica();
        scelta->ImpostaOpzioni(&opz);
        // False when VisDecodOk refuses. The dialog is then loaded but not shown, and the tests
        // that depend on this look at aperta.
        aperta = scelta->VisDecodOk();
        if (aperta) {
            scelta->show();
            scelta->activateWindow();
            // Focus and key presses work only in the active window, and activation arrives through
            // the event loop.
            test::AttendiFinche([&] { return scelta->isActiveWindow(); });
        }
        return *scelta;
    }
    // The operator leaves a field for the next one.
    void Lascia(QLineEdit *campo, QWidget *prossimo)
    {
        // The field must have the focus first, or there would be nothing to lose: it is the loss
        // of focus that makes the dialog read the text.
        campo->setFocus();
        prossimo->setFocus();
    }

    // The order of the members matters. The environment is built from the ones above it and
    // already asks the folder for a path, so they come first. The dialog works on the environment
    // and on a pointer to the options, so it is declared after both and destroyed before them.
    QTemporaryDir cartella;
    StampantiScriptate backend;
    StatoStampanti stato;
    MessaggiScriptati msg;
    MenuHostMemoria host;
    AmbienteStampanti amb { backend, stato, msg, cartella.filePath(QStringLiteral("terminale.ini")), {},
        &host };
    OpzStampa opz;
    std::unique_ptr<FrmSceltaStam> scelta;
    bool aperta = false;
};

// With no printer installed the dialog once failed to load: it opens with empty grids and every
// output offered.
TEST_F(SceltaStam, SenzaStampanti)
{
    // Settings that refuse the PDF printer: the grid holds the installed printers only.
    host.ImpostaParametro(QStringLiteral("UsaPdfCreator"), QStringLiteral("N"));
    FrmSceltaStam &f = Apri();
    ASSERT_TRUE(aperta);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Scelta della modalità di stampa"));
    EXPECT_EQ(f.labTotStamp->text(), QStringLiteral("0"));
    EXPECT_EQ(f.GriPri->rowCount(), 0);
    EXPECT_EQ(f.GriPorte->rowCount(), 0);
    for (int i = 0; i <= 3; ++i)
        EXPECT_TRUE(f.OptStampaSu(i)->isEnabled()) << i;
    EXPECT_EQ(f.LabStaAttuale->text(), QStringLiteral("Stampante: (nessuna)"));
    EXPECT_EQ(f.osRisVidKey, QStringLiteral("StaVid"));
    EXPECT_EQ(
        f.ParEmailConf(), (std::array<int16_t, 13> { 6, 19, 17, 11, 10, 14, 15, 8, 12, 9, 18, 20, 21 }));
    // Opening without printers is a normal case and gives no message.
    EXPECT_TRUE(msg.Messaggi().empty());
    f.ComChiudi->click();
    EXPECT_FALSE(f.Caricata());
}

TEST_F(SceltaStam, GriglieDelleStampanti)
{
    // The two lists differ on purpose, to show which grid reads which: the profile's two printers
    // fill GriPri and the total, the toolkit's single one fills GriPorte.
    backend.profilo = { { QStringLiteral("Laser"), QStringLiteral("HP"), QStringLiteral("ipp://laser") },
        { QStringLiteral("Archivio"), QStringLiteral("PS"), QStringLiteral("lpd://archivio") } };
    backend.toolkit = { { QStringLiteral("Colori"), QStringLiteral("ipp://colori"), 9 } };
    host.ImpostaPersonal(
        QStringLiteral("Tutti"), QStringLiteral("StampantiNoCassetti"), QStringLiteral("Laser"));
    host.ImpostaParametro(QStringLiteral("UsaPdfCreator"), QStringLiteral("N"));
    FrmSceltaStam &f = Apri();
    EXPECT_EQ(f.labTotStamp->text(), QStringLiteral("2"));
    ASSERT_EQ(f.GriPri->rowCount(), 2);
    // The first column numbers the printers from zero, so the second row shows "1".
    EXPECT_EQ(f.GriPri->item(1, 0)->text(), QStringLiteral("1"));
    EXPECT_EQ(f.GriPri->item(1, 1)->text(), QStringLiteral("Archivio"));
    EXPECT_EQ(f.GriPri->item(1, 2)->text(), QStringLiteral("lpd://archivio"));
    ASSERT_EQ(f.GriPorte->rowCount(), 1);
    EXPECT_EQ(f.GriPorte->item(0, 1)->text(), QStringLiteral("Colori"));
    // The setting comes back with a comma on each side, "Laser" as ",Laser,".
    EXPECT_EQ(f.StampantiNoCassetti(), QStringLiteral(",Laser,"));
}

// The raw text of three host settings and the boxes that must appear for them.
struct CasoPdfEmail
{
    const char *nome;
    const char *creator;
    const char *pdf995;
    const char *email;
    bool pdfVisibile;
    bool emailVisibile;
};

class CaselleePdfEmail : public SceltaStam, public ::testing::WithParamInterface<CasoPdfEmail>
{
};

TEST_P(CaselleePdfEmail, VisibiliSecondoIParametri)
{
    const CasoPdfEmail &c = GetParam();
    host.ImpostaParametro(QStringLiteral("UsaPdfCreator"), QString::fromLatin1(c.creator));
    host.ImpostaParametro(QStringLiteral("UsaPdf995"), QString::fromLatin1(c.pdf995));
    host.ImpostaParametro(QStringLiteral("StampeEmail"), QString::fromLatin1(c.email));
    FrmSceltaStam &f = Apri();
    // isHidden() tells whether the box itself was hidden. isVisible() would also be false because
    // of a hidden parent and would not show what the settings did.
    EXPECT_EQ(!f.ChePdfAutom->isHidden(), c.pdfVisibile);
    EXPECT_EQ(!f.CheInviaEmail->isHidden(), c.emailVisibile);
    // The settings decide only whether the boxes are offered. They start unticked even when shown.
    EXPECT_FALSE(f.ChePdfAutom->isChecked());
    EXPECT_FALSE(f.CheInviaEmail->isChecked());
}

// "S" in either PDF setting shows the PDF box, in capital or small letters, while "x", "N" and an
// empty text do not. The e-mail box also needs a PDF: in "NessunPdf" the e-mail setting is "S",
// yet both boxes stay hidden.
INSTANTIATE_TEST_SUITE_P(Parametri, CaselleePdfEmail,
    ::testing::Values(CasoPdfEmail { "CreatorMinuscolo", "s", "x", "N", true, false },
        CasoPdfEmail { "NessunPdf", "N", "", "S", false, false },
        CasoPdfEmail { "Pdf995ConEmail", "", "S", "s", true, true }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(SceltaStam, AttivazioneMostraPdfEEmailDalleOpzioni)
{
    host.ImpostaParametro(QStringLiteral("UsaPdfCreator"), QStringLiteral("S"));
    host.ImpostaParametro(QStringLiteral("StampeEmail"), QStringLiteral("S"));
    opz.ScriviValore(QStringLiteral("PdfAutomAbil"), tipovalore::Variante, true);
    opz.ScriviValore(QStringLiteral("EmailInvia"), tipovalore::Variante, true);
    FrmSceltaStam &f = Apri();
    // Called directly, so that the ticks follow from the options at a known moment and not from
    // when the window system activates the dialog.
    f.Form_Activate();
    EXPECT_TRUE(f.ChePdfAutom->isChecked());
    EXPECT_TRUE(f.CheInviaEmail->isEnabled());
    EXPECT_TRUE(f.CheInviaEmail->isChecked());

    opz.ScriviValore(QStringLiteral("PdfAutomAbil"), tipovalore::Variante, false);
    opz.ScriviValore(QStringLiteral("EmailInvia"), tipovalore::Variante, false);
    f.Form_Activate();
    EXPECT_FALSE(f.ChePdfAutom->isChecked());
    // With the automatic PDF switched off, the e-mail box can no longer be used, although its tick
    // remains.
    EXPECT_FALSE(f.CheInviaEmail->isEnabled());
    EXPECT_TRUE(f.CheInviaEmail->isChecked()); // activation ticks it, never unticks it
}

TEST_F(SceltaStam, VisDecodOkMostraLeOpzioni)
{
    opz.StaVidLet(tipostampa::File);
    opz.FileNameLet(QStringLiteral("/tmp/lista.txt"));
    opz.FileFormLet(formatofile::Testo);
    opz.SepCampiLet(QStringLiteral(","));
    opz.DelimStrLet(QString());
    opz.ForzaVertLet(true);
    opz.FisFileNameLet(QStringLiteral("/tmp/fissa.txt"));
    opz.ScriviValore(QStringLiteral("PaginaDa"), tipovalore::Variante, 3);
    // 0 stands for no last page and is shown as an empty field, while the 3 above appears in both
    // "from" fields, 10 and 30.
    opz.ScriviValore(QStringLiteral("PaginaA"), tipovalore::Variante, 0);
    opz.ScriviValore(QStringLiteral("MostraNumPag"), tipovalore::Variante, false);
    FrmSceltaStam &f = Apri();
    ASSERT_TRUE(aperta);
    EXPECT_TRUE(f.OptStampaSu(2)->isChecked());
    // Only the frame of the chosen output is enabled, here number 2 for the file.
    for (int i = 0; i <= 3; ++i)
        EXPECT_EQ(f.FraOpz(i)->isEnabled(), i == 2) << i;
    EXPECT_TRUE(f.FraOpz(2)->isVisible());
    EXPECT_TRUE(f.CheForzaVert->isChecked());
    EXPECT_FALSE(f.CheNumPag->isChecked());
    EXPECT_EQ(f.txt(10)->text(), QStringLiteral("3"));
    EXPECT_EQ(f.txt(20)->text(), QString());
    EXPECT_EQ(f.txt(30)->text(), QStringLiteral("3"));
    EXPECT_EQ(f.LabFileName->text(), QStringLiteral("/tmp/lista.txt"));
    EXPECT_EQ(f.LabFileForm->text(), QStringLiteral("Testo"));
    // The comma set above selects button 2 of the separators, and the empty delimiter selects
    // button 2 of its own group.
    EXPECT_TRUE(f.OptSepCampi(2)->isChecked());
    EXPECT_TRUE(f.OptDelimStr(2)->isChecked());
    EXPECT_EQ(f.LabFileStampaFis->text(), QStringLiteral("/tmp/fissa.txt"));
    // This value and the next two were not set above: they are what the dialog shows for options
    // left at their defaults.
    EXPECT_EQ(f.TxtFisColonne->text(), QStringLiteral("80"));
    EXPECT_EQ(f.labFatt->text(), QStringLiteral("100"));
    EXPECT_EQ(f.LabMemVid->text(), QStringLiteral("Si"));
    EXPECT_EQ(f.LabStaAttuale->text(), QStringLiteral("Stampa su file: /tmp/lista.txt (Testo)"));
}

TEST_F(SceltaStam, RifiutaDuranteUnaStampa)
{
    // Set before Apri(), since VisDecodOk is where the running print is noticed.
    giStaAtt = 1;
    opz.StaVidLet(tipostampa::Video);
    FrmSceltaStam &f = Apri();
    EXPECT_FALSE(aperta);
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_EQ(msg.Ultimo().testo(), T(testisceltastam::StampaInEsecuzione));
    EXPECT_EQ(msg.Ultimo().stile, StileAvviso::Critico);
    // The options ask for video. The button would be ticked if the controls had been filled before
    // the refusal.
    EXPECT_FALSE(f.OptStampaSu(1)->isChecked()); // nothing filled
}

TEST_F(SceltaStam, SceltaDelTipoDiUscita)
{
    FrmSceltaStam &f = Apri();
    // The click writes to the options at once, without waiting for the dialog to close, and moves
    // the enabled state from one frame to the other.
    f.OptStampaSu(1)->click();
    EXPECT_EQ(opz.StaVidOpz(), tipostampa::Video);
    EXPECT_TRUE(opz.ScelteVideo());
    EXPECT_TRUE(f.FraOpz(1)->isEnabled());
    EXPECT_FALSE(f.FraOpz(0)->isEnabled());
    EXPECT_EQ(f.LabStaAttuale->text(), QStringLiteral("Stampa a video"));
    f.OptStampaSu(0)->click();
    EXPECT_EQ(opz.StaVidOpz(), tipostampa::Stampante);
    f.CheForzaVert->click();
    EXPECT_TRUE(opz.ForzaVertOpz());
    f.CheNumPag->click();
    EXPECT_FALSE(opz.ValoreLogico(QStringLiteral("MostraNumPag"), true));
    // A double-click on the frame "Stampa su: " switches the reserved options on.
    QMouseEvent doppio(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    // The event goes straight to the frame, so the result does not depend on the mouse position or
    // on what lies over the frame.
    QApplication::sendEvent(f.Fra(0), &doppio);
    EXPECT_TRUE(opz.OpzioneRiservata());
}

TEST_F(SceltaStam, LePagineSiSpecchianoNeiDueRiquadri)
{
    FrmSceltaStam &f = Apri();
    f.OptStampaSu(1)->click();
    f.txt(30)->setFocus();
    test::Digita(QStringLiteral("7"));
    // Leaving field 30 stores the 7 as the first page and copies it to field 10. Fields 40 and 20
    // do the same for the last page.
    f.txt(40)->setFocus();
    EXPECT_EQ(opz.ValoreIntero(QStringLiteral("PaginaDa")), 7);
    EXPECT_EQ(f.txt(10)->text(), QStringLiteral("7"));
    f.txt(40)->setText(QStringLiteral("12"));
    Lascia(f.txt(40), f.txt(30));
    EXPECT_EQ(opz.ValoreIntero(QStringLiteral("PaginaA")), 12);
    EXPECT_EQ(f.txt(20)->text(), QStringLiteral("12"));
    // Text that is no number counts as no page: 0 is stored and both fields are emptied, replacing
    // the earlier 12.
    f.txt(40)->setText(QStringLiteral("x"));
    Lascia(f.txt(40), f.txt(30));
    EXPECT_EQ(opz.ValoreIntero(QStringLiteral("PaginaA")), 0);
    EXPECT_EQ(f.txt(40)->text(), QString());
    EXPECT_EQ(f.txt(20)->text(), QString());
}

// One state of the dialog at closing. The file name is used only by the two outputs that write to
// a file, and a page of 0 means the field is left empty.
struct CasoChiusura
{
    const char *nome;
    int16_t tipo;
    const char *file;
    int da;
    int a;
    const char *messaggio; // nullptr: the dialog closes
};

class ControlliDiChiusura : public SceltaStam, public ::testing::WithParamInterface<CasoChiusura>
{
};

TEST_P(ControlliDiChiusura, ChiudeORifiuta)
{
    const CasoChiusura &c = GetParam();
    FrmSceltaStam &f = Apri();
    // The output type serves as the index of its button, so the constants and the button numbers
    // have to stay in step.
    f.OptStampaSu(c.tipo)->click();
    // The name is put directly into the options, where the closing check finds it, so no file
    // dialog has to open.
    if (c.tipo == tipostampa::File)
        opz.FileNameLet(QString::fromUtf8(c.file));
    if (c.tipo == tipostampa::LunghezzaFissa)
        opz.FisFileNameLet(QString::fromUtf8(c.file));
    f.txt(10)->setText(c.da ? QString::number(c.da) : QString());
    // The text alone is not enough. Each page field is left once, so that the dialog takes over
    // its value before the check.
    Lascia(f.txt(10), f.txt(20));
    f.txt(20)->setText(c.a ? QString::number(c.a) : QString());
    Lascia(f.txt(20), f.txt(10));
    f.ComChiudi->click();
    // A null message marks a case that must close. The others have to stay loaded with exactly one
    // message, so that the operator can correct the entry.
    if (!c.messaggio) {
        EXPECT_FALSE(f.Caricata());
        EXPECT_TRUE(msg.Messaggi().empty()) << msg.Testi().join(u'|').toStdString();
        return;
    }
    EXPECT_TRUE(f.Caricata());
    EXPECT_EQ(msg.Testi(), QStringList { T(c.messaggio) });
    EXPECT_EQ(msg.Ultimo().pulsanti(), QStringList { QStringLiteral("&Ok") });
}

// A name made only of blanks counts as missing. Of the page ranges only 3 to 2 is refused: 5 to 5
// is a single page, and 0 to 4 has no first page to compare with the last.
INSTANTIATE_TEST_SUITE_P(Casi, ControlliDiChiusura,
    ::testing::Values(
        CasoChiusura { "FileSenzaNome", tipostampa::File, "  ", 0, 0, testisceltastam::NomeFileObbligatorio },
        CasoChiusura { "FissaSenzaDestinazione", tipostampa::LunghezzaFissa, "", 0, 0,
            testisceltastam::NomeFileObbligatorio },
        CasoChiusura { "FileConNome", tipostampa::File, "/tmp/l.txt", 0, 0, nullptr },
        CasoChiusura {
            "PagineInvertite", tipostampa::Stampante, "", 3, 2, testisceltastam::PaginaDaMaggiore },
        // A first page with no last page was refused: it is the print from that page to the end.
        CasoChiusura { "DaSenzaA", tipostampa::Stampante, "", 2, 0, nullptr },
        CasoChiusura { "SoloA", tipostampa::Stampante, "", 0, 4, nullptr },
        CasoChiusura { "NessunaPagina", tipostampa::Stampante, "", 0, 0, nullptr },
        CasoChiusura { "UnaSolaPagina", tipostampa::Video, "", 5, 5, nullptr }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(SceltaStam, TastiInvioEEsc)
{
    FrmSceltaStam &f = Apri();
    f.txt(10)->setFocus();
    // Enter moves to the next field and Shift+Enter back to the one before, without writing
    // anything into the field.
    test::Premi(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.txt(20));
    test::Premi(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), f.txt(10));
    EXPECT_EQ(f.txt(10)->text(), QString());
    // Esc takes back the save panel first, then closes the dialog as "&Chiudi" does.
    f.ComSalOpz->click();
    // Esc acts on the panel only while it is open, so the test makes sure of that before pressing
    // the key.
    ASSERT_TRUE(f.PicSalPar->isVisible());
    test::Premi(Qt::Key_Escape);
    EXPECT_FALSE(f.PicSalPar->isVisible());
    EXPECT_TRUE(f.isVisible());
    test::Premi(Qt::Key_Escape);
    EXPECT_FALSE(f.Caricata());
}

TEST_F(SceltaStam, IlPannelloPdfEmailSiApreSopraIlDialogo)
{
    host.ImpostaParametro(QStringLiteral("UsaPdfCreator"), QStringLiteral("S"));
    FrmSceltaStam &f = Apri();
    f.ComParIniPE->click();
    EXPECT_TRUE(f.PicPdfEmail->isVisible());
    // The panel is placed in the dialog's own coordinates and covers it entirely, so the controls
    // beneath cannot be reached while it is open.
    EXPECT_EQ(f.PicPdfEmail->geometry(), f.rect());
    EXPECT_TRUE(f.ChePdfEmailVal(1)->isChecked());
    // Opening the panel does not change the chosen output.
    EXPECT_EQ(opz.StaVidOpz(), tipostampa::Stampante);
}

} // namespace
} // namespace pn
