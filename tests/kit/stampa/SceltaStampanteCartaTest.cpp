// The printer frame of the print-choice dialog on a scripted back-end: the printer chosen in the
// grid or as the default, the tray list and the paper list, and the port of a fixed-length print.

#include "kit/stampa/ProvaDialoghiStampa.h"
#include "platform/util/Utilita.h"
#include "support/GuidaTasti.h"
#include "support/StampaQt.h"
#include "support/TestiProva.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace pn {
namespace {

using test::MenuHostMemoria;
using test::MessaggiScriptati;
using test::StampantiScriptate;

using pn::test::T;

// Each test gets a fresh back-end, state, message recorder, host, options and dialog. The dialog
// is not created in SetUp, so a test first adjusts the scripted data and options and then calls
// Apri() to see what the dialog makes of them.
class SceltaStampante : public ::testing::Test
{
protected:
    void SetUp() override
    {
        backend.profilo = { { T("Laser"), T("HP"), T("ipp://laser") },
            { T("Colori"), T("Epson"), T("usb://colori") }, { T("Remota"), T("PS"), T("lpd://remota") } };
        // The last number is the printer's current paper: 9 for Laser and 8 for Colori. The paper
        // list marks that number with "(ATTUALE)".
        backend.toolkit = { { T("Laser"), T("ipp://laser"), 9 }, { T("Colori"), T("usb://colori"), 8 },
            { T("\\\\server\\ufficio"), T("smb://server/ufficio"), 9 } };
        backend.predefinita = T("Laser,HP,ipp://laser");
        backend.cassetti[T("Laser")] = { { 7, T("Cassetto inferiore") }, { 15, T("Alimentazione manuale") } };
        backend.cassetti[T("Colori")] = { { 1, T("Superiore") } };
        // Number 9 appears twice so that the handling of duplicate paper numbers can be checked.
        backend.carte[T("Laser")] = { { 9, T("A4") }, { 11, T("A5") }, { 9, T("A4 bis") } };
        backend.carte[T("Colori")] = { { 8, T("A3") }, { 9, T("A4") } };
    }
    // giStaAtt lives outside the fixture, so a value left by one test would otherwise reach the
    // next.
    void TearDown() override { giStaAtt = 0; }

    // The dialog is loaded, given the options, checked through VisDecodOk() and then shown. Host
    // parameters and option values that should count at opening must be set before this call.
    FrmSceltaStam &Apri()
    {
        scelta = std::make_unique<FrmSceltaStam>(amb);
        scelta->Carica();
        // The options go in by pointer, so what the user picks in the dialog can be read straight
        // from opz afterwards.
        scelta->ImpostaOpzioni(&opz);
        EXPECT_TRUE(scelta->VisDecodOk());
        scelta->show();
        return *scelta;
    }
    // Sends a real press and release to the grid's viewport, so the choice runs through the same
    // event path as a user's click. Rows count from 0, and the point is the centre of the cell in
    // column 1, in viewport coordinates as visualRect() gives them.
    void Clic(QTableWidget *g, int riga)
    {
        const QPointF p = g->visualRect(g->model()->index(riga, 1)).center();
        const QPointF globale = g->viewport()->mapToGlobal(p);
        QMouseEvent premuto(
            QEvent::MouseButtonPress, p, globale, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(g->viewport(), &premuto);
        // On a release the button that caused the event is the left one, but none is held any
        // more, hence NoButton as the button state.
        QMouseEvent rilasciato(
            QEvent::MouseButtonRelease, p, globale, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(g->viewport(), &rilasciato);
    }
    QStringList Voci(QComboBox *c) const
    {
        QStringList v;
        for (int i = 0; i < c->count(); ++i)
            v.append(c->itemText(i));
        return v;
    }

    // The order of these members matters: amb is built from backend, stato, msg, cartella and
    // host, so they come first. The dialog is declared last and so is destroyed first, while the
    // environment and the options it uses still exist.
    QTemporaryDir cartella;
    StampantiScriptate backend;
    StatoStampanti stato;
    MessaggiScriptati msg;
    MenuHostMemoria host;
    AmbienteStampanti amb { backend, stato, msg, cartella.filePath(QStringLiteral("terminale.ini")), {},
        &host };
    OpzStampa opz { QStringLiteral("ListaPN") };
    std::unique_ptr<FrmSceltaStam> scelta;
};

TEST_F(SceltaStampante, CassettiDellaStampanteCorrente)
{
    FrmSceltaStam &f = Apri();
    // The tray number stands right-aligned in six characters.
    EXPECT_EQ(Voci(f.cboCassetti),
        (QStringList { T("Nessuna impostazione - Default"), T("     7 - Cassetto inferiore"),
            T("    15 - Alimentazione manuale") }));
    EXPECT_EQ(f.cboCassetti->currentIndex(), 0);
    // The option stores the tray's own number, not its place in the list: index 1 gives 7, and the
    // default entry at index 0 gives 0.
    f.cboCassetti->setCurrentIndex(1);
    EXPECT_EQ(opz.ValoreIntero(QStringLiteral("NumCassetto")), 7);
    f.cboCassetti->setCurrentIndex(0);
    EXPECT_EQ(opz.ValoreIntero(QStringLiteral("NumCassetto")), 0);
}

// One value of the StampantiNoCassetti setting, with nome used as the suffix of the generated
// test's name.
struct CasoNoCassetti
{
    const char *nome;
    const char *valore;
    bool cassetti; // the printer "Laser" offers its trays
};

class StampantiNoCassetti : public SceltaStampante, public ::testing::WithParamInterface<CasoNoCassetti>
{
};

TEST_P(StampantiNoCassetti, ElencoDeiCassetti)
{
    host.ImpostaPersonal(T("Tutti"), T("StampantiNoCassetti"), QString::fromUtf8(GetParam().valore));
    // Tray 7 is a valid choice for Laser, so it must survive when the trays are offered and fall
    // back to 0 when the setting suppresses them.
    opz.ScriviValore(QStringLiteral("NumCassetto"), tipovalore::Variante, 7);
    FrmSceltaStam &f = Apri();
    if (GetParam().cassetti) {
        // Three entries are the default one plus Laser's two trays.
        EXPECT_EQ(f.cboCassetti->count(), 3);
        EXPECT_FALSE(f.cboCassetti->isHidden());
        EXPECT_EQ(opz.ValoreIntero(QStringLiteral("NumCassetto")), 7);
        return;
    }
    EXPECT_EQ(Voci(f.cboCassetti), QStringList { T("Nessuna impostazione - Default") });
    // Nothing to choose: the list and its label are hidden.
    EXPECT_TRUE(f.cboCassetti->isHidden());
    EXPECT_TRUE(f.labCassetti->isHidden());
    EXPECT_EQ(opz.ValoreIntero(QStringLiteral("NumCassetto")), 0);
}

// The setting is a comma-separated list compared by whole name without regard to case: "laser" and
// ",Colori,LASER," both match Laser, while "Laser2" does not. "TUTTE" covers Laser without naming
// it, and an empty value excludes nothing. The names in the first field must be unique and
// alphanumeric, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Valori, StampantiNoCassetti,
    ::testing::Values(CasoNoCassetti { "Vuoto", "", true }, CasoNoCassetti { "Nominata", "laser", false },
        CasoNoCassetti { "TraVirgole", ",Colori,LASER,", false }, CasoNoCassetti { "Tutte", "TUTTE", false },
        CasoNoCassetti { "NomeSimile", "Laser2,Colori", true }, CasoNoCassetti { "Altra", "Colori", true }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(SceltaStampante, CartaAttualeEScelta)
{
    opz.ScriviValore(QStringLiteral("NumTipoCarta"), tipovalore::Variante, 9);
    FrmSceltaStam &f = Apri();
    EXPECT_EQ(Voci(f.cboTipoCarta),
        (QStringList { T("Nessuna impostazione - Default"), T("9 - A4 (ATTUALE)"), T("11 - A5"),
            T("9 - A4 bis (ATTUALE)") }));
    EXPECT_EQ(f.cboTipoCarta->currentIndex(), 3); // the last item of the number
    f.cboTipoCarta->setCurrentIndex(2);
    EXPECT_EQ(opz.ValoreIntero(QStringLiteral("NumTipoCarta")), 11);
}

TEST_F(SceltaStampante, CartaNonOffertaSceglieLaPrima)
{
    // Number 70 is not among Laser's papers. Opening the dialog selects the default entry and also
    // writes 0 back, so the stale number does not stay in the options.
    opz.ScriviValore(QStringLiteral("NumTipoCarta"), tipovalore::Variante, 70);
    FrmSceltaStam &f = Apri();
    EXPECT_EQ(f.cboTipoCarta->currentIndex(), 0);
    EXPECT_EQ(opz.ValoreIntero(QStringLiteral("NumTipoCarta")), 0);
}

TEST_F(SceltaStampante, LaSceltaAzzeraCassettoECarta)
{
    opz.ScriviValore(QStringLiteral("NumCassetto"), tipovalore::Variante, 7);
    // Colori offers paper 9 too, so the 0 expected below shows that a new printer resets the paper
    // even when the old number would still be valid.
    opz.ScriviValore(QStringLiteral("NumTipoCarta"), tipovalore::Variante, 9);
    FrmSceltaStam &f = Apri();
    Clic(f.GriPri, 1);
    EXPECT_EQ(opz.NomeStampanteOpz(), T("Colori"));
    EXPECT_EQ(opz.NomePortaOpz(), T("usb://colori"));
    EXPECT_EQ(opz.ValoreIntero(QStringLiteral("NumCassetto")), 0);
    EXPECT_EQ(opz.ValoreIntero(QStringLiteral("NumTipoCarta")), 0);
    EXPECT_EQ(
        Voci(f.cboCassetti), (QStringList { T("Nessuna impostazione - Default"), T("     1 - Superiore") }));
    // The mark follows the current paper of the printer just chosen, 8 for Colori, and not the
    // number in the options, which is 0 by now.
    EXPECT_EQ(Voci(f.cboTipoCarta),
        (QStringList { T("Nessuna impostazione - Default"), T("8 - A3 (ATTUALE)"), T("9 - A4") }));
    EXPECT_EQ(f.cboCassetti->currentIndex(), 0);
    EXPECT_EQ(f.cboTipoCarta->currentIndex(), 0);
    EXPECT_EQ(f.LabStaAttuale->text(), T("Stampante: Colori su usb://colori"));
}

TEST_F(SceltaStampante, InvioNellaGrigliaSceglie)
{
    FrmSceltaStam &f = Apri();
    f.activateWindow();
    // Keyboard focus needs an active window, and activation may arrive late, so the test waits for
    // it before focusing the grid.
    test::AttendiFinche([&] { return f.isActiveWindow(); });
    f.GriPri->setFocus();
    f.GriPri->setCurrentCell(1, 0);
    // Moving from row 1 to row 2 only changes the current cell. The name stays empty until Return
    // confirms the row, which then gives "Remota".
    test::Premi(Qt::Key_Down);
    EXPECT_TRUE(opz.NomeStampanteOpz().isEmpty());
    test::Premi(Qt::Key_Return);
    EXPECT_EQ(opz.NomeStampanteOpz(), T("Remota"));
}

// A refused printer once left tray and paper 0 in the options while the lists still showed the
// earlier choice: now it changes nothing, so the options and the lists agree.
TEST_F(SceltaStampante, StampanteRifiutataLasciaTuttoComEra)
{
    backend.profilo.push_back({ T("SenzaPorta"), T("HP"), QString() });
    // This state is what makes the refusal possible: InvioNellaGrigliaSceglie picks the same
    // "Remota" without setting it and succeeds.
    stato.giModoStampante = 1;
    FrmSceltaStam &f = Apri();
    Clic(f.GriPri, 0);
    // Index 2 means tray 15 and paper 11. Both differ from 0, so an unwanted reset by the refused
    // click would show.
    f.cboCassetti->setCurrentIndex(2);
    f.cboTipoCarta->setCurrentIndex(2);
    Clic(f.GriPri, 2); // "Remota" is not in the toolkit's list, and a print has set the printer
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_TRUE(msg.Ultimo().testo().startsWith(T("Impossibile impostare la stampante predefinita")));
    EXPECT_EQ(opz.NomeStampanteOpz(), T("Laser"));
    EXPECT_EQ(opz.ValoreIntero(QStringLiteral("NumCassetto")), 15);
    EXPECT_EQ(opz.ValoreIntero(QStringLiteral("NumTipoCarta")), 11);
    EXPECT_EQ(f.cboCassetti->currentIndex(), 2);
    EXPECT_EQ(f.cboTipoCarta->currentIndex(), 2);
}

TEST_F(SceltaStampante, StampantePredefinita)
{
    opz.NomeStampanteLet(T("Colori"));
    opz.ScriviValore(QStringLiteral("NumCassetto"), tipovalore::Variante, 1);
    FrmSceltaStam &f = Apri();
    f.ComUsaDef->click();
    EXPECT_EQ(opz.NomeStampanteOpz(), QString());
    EXPECT_EQ(opz.NomePortaOpz(), T("ipp://laser"));
    EXPECT_EQ(opz.ValoreIntero(QStringLiteral("NumCassetto")), 0);
    EXPECT_EQ(f.cboCassetti->count(), 3); // the default printer's trays
}

TEST_F(SceltaStampante, PredefinitaSenzaEffettoSuVideoEFile)
{
    opz.NomeStampanteLet(T("Colori"));
    FrmSceltaStam &f = Apri();
    // With either of these two destinations selected the default button leaves the chosen printer
    // alone and shows no message. The streamed number tells which of the two failed.
    for (int tipo : { 1, 2 }) {
        f.OptStampaSu(tipo)->click();
        f.ComUsaDef->click();
        EXPECT_EQ(opz.NomeStampanteOpz(), T("Colori")) << tipo;
    }
    EXPECT_TRUE(msg.Messaggi().empty());
}

TEST_F(SceltaStampante, PredefinitaMancanteDopoUnaStampa)
{
    // "Sparita" is in neither printer list, so the system names a default that cannot be found.
    backend.predefinita = T("Sparita,HP,ipp://sparita");
    stato.giModoStampante = 1;
    // A name is saved beforehand so that the end of the test can show it was cleared from the
    // file, although the options in memory keep "Colori".
    ggUtil().ScriviIniFile(T("ListaPN"), T("NomeStampante"), T("Colori"), amb.fileIni);
    opz.NomeStampanteLet(T("Colori"));
    FrmSceltaStam &f = Apri();
    f.ComUsaDef->click();
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_TRUE(msg.Ultimo().testo().contains(T("non è disponibile la stampante predefinita Sparita")));
    EXPECT_EQ(opz.NomeStampanteOpz(), T("Colori"));
    // Starting from "x" ensures that the empty string checked below comes from the read and not
    // from the variable's initial value.
    QString salvata = T("x");
    ggUtil().LeggiIniFile(T("ListaPN"), T("NomeStampante"), QString(), salvata, amb.fileIni);
    EXPECT_EQ(salvata, QString());
}

// A row of GriPorte, the OSPlatform parameter and the destination expected for a fixed-length
// print.
struct CasoPorta
{
    const char *nome;
    int riga;
    const char *piattaforma;
    const char *destinazione;
};

class PortaFissa : public SceltaStampante, public ::testing::WithParamInterface<CasoPorta>
{
};

TEST_P(PortaFissa, DestinazioneDellaStampaFissa)
{
    host.ImpostaParametro(T("OSPlatform"), QString::fromUtf8(GetParam().piattaforma));
    opz.StaVidLet(tipostampa::LunghezzaFissa);
    FrmSceltaStam &f = Apri();
    Clic(f.GriPorte, GetParam().riga);
    EXPECT_EQ(opz.FisFileNameOpz(), QString::fromUtf8(GetParam().destinazione));
    EXPECT_TRUE(opz.FisStampanteOpz());
    EXPECT_EQ(f.LabFileStampaFis->text(), QString::fromUtf8(GetParam().destinazione));
}

// For the share in row 2 the destination depends on the platform value: "2" gives the printer's
// name, "1" its port. The local printer in row 1 gives its port even with "2".
INSTANTIATE_TEST_SUITE_P(Casi, PortaFissa,
    ::testing::Values(CasoPorta { "Locale", 1, "2", "usb://colori" },
        CasoPorta { "ReteSuPiattaforma2", 2, "2", "\\\\server\\ufficio" },
        CasoPorta { "ReteAltraPiattaforma", 2, "1", "smb://server/ufficio" }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(SceltaStampante, PredefinitaPerLaStampaFissa)
{
    opz.StaVidLet(tipostampa::LunghezzaFissa);
    FrmSceltaStam &f = Apri();
    f.ComUsaDef->click();
    EXPECT_EQ(opz.FisFileNameOpz(), T("ipp://laser"));
    EXPECT_TRUE(opz.FisStampanteOpz());
    EXPECT_EQ(f.LabFileStampaFis->text(), T("ipp://laser"));

    // The default changes while the dialog is open, and the next click already sees it: it is read
    // at the click, not kept from opening. The missing printer brings one message and leaves the
    // earlier destination in place.
    backend.predefinita = T("Sparita,HP,ipp://sparita");
    f.ComUsaDef->click();
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_EQ(opz.FisFileNameOpz(), T("ipp://laser"));
}

// Picking a printer in the grid switches automatic PDF off and, with it, sending by e-mail: both
// boxes are cleared, the e-mail box is disabled and both options become false.
TEST_F(SceltaStampante, LaSceltaDiUnaStampanteLasciaIlPdf)
{
    host.ImpostaParametro(T("UsaPdfCreator"), T("S"));
    host.ImpostaParametro(T("StampeEmail"), T("S"));
    opz.ScriviValore(QStringLiteral("PdfAutomAbil"), tipovalore::Variante, true);
    opz.ScriviValore(QStringLiteral("EmailInvia"), tipovalore::Variante, true);
    FrmSceltaStam &f = Apri();
    f.Form_Activate();
    ASSERT_TRUE(f.ChePdfAutom->isChecked());
    Clic(f.GriPri, 0);
    EXPECT_FALSE(f.ChePdfAutom->isChecked());
    EXPECT_FALSE(f.CheInviaEmail->isChecked());
    EXPECT_FALSE(f.CheInviaEmail->isEnabled());
    EXPECT_FALSE(opz.ValoreLogico(QStringLiteral("PdfAutomAbil"), true));
    EXPECT_FALSE(opz.ValoreLogico(QStringLiteral("EmailInvia"), true));
}

// The default button takes two clicks here. The first only clears automatic PDF and keeps
// "Colori"; the second, with PDF already off, moves to the default printer.
TEST_F(SceltaStampante, PredefinitaConPdfToglieSoloIlPdf)
{
    host.ImpostaParametro(T("UsaPdfCreator"), T("S"));
    opz.ScriviValore(QStringLiteral("PdfAutomAbil"), tipovalore::Variante, true);
    opz.NomeStampanteLet(T("Colori"));
    FrmSceltaStam &f = Apri();
    f.Form_Activate();
    ASSERT_TRUE(f.ChePdfAutom->isChecked());
    f.ComUsaDef->click();
    EXPECT_FALSE(f.ChePdfAutom->isChecked());
    EXPECT_EQ(opz.NomeStampanteOpz(), T("Colori"));
    f.ComUsaDef->click();
    EXPECT_EQ(opz.NomeStampanteOpz(), QString());
}

TEST_F(SceltaStampante, SenzaStampantiSoloLaVoceDefault)
{
    // The assignment empties the same back-end object that amb was built on, so the dialog finds
    // no printers, no default, no trays and no papers.
    backend = StampantiScriptate {};
    FrmSceltaStam &f = Apri();
    EXPECT_EQ(Voci(f.cboCassetti), QStringList { T("Nessuna impostazione - Default") });
    EXPECT_EQ(Voci(f.cboTipoCarta), QStringList { T("Nessuna impostazione - Default") });
    EXPECT_TRUE(msg.Messaggi().empty());
}

} // namespace
} // namespace pn
