// The list-print dialog and the progress window on a scripted printer back-end: the defaults and
// their messages, one print at a time, the stop button, printing with no printer installed.

#include "kit/stampa/FrmVStampa.h"
#include "kit/stampa/ProvaDialoghiStampa.h"
#include "kit/stampa/TestoPdf.h"
#include "support/GuidaTasti.h"
#include "support/StampaQt.h"
#include "support/TestiProva.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace pn {
namespace {

using test::DialoghiStampaProva;

using pn::test::T;

// These tests use the fixture's default list, ten rows that fit on one page.
class ComlinStampa : public DialoghiStampaProva
{
};

TEST_F(ComlinStampa, ValoriInizialiDellaFinestra)
{
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Stampa dati della lista"));
    // Option 1 is the starting choice in both groups, which is why the case "Predefinite" below
    // expects orientation 1 and columns "T".
    EXPECT_TRUE(dialogo.OptOrientamento(1)->isChecked());
    EXPECT_FALSE(dialogo.OptOrientamento(0)->isChecked());
    EXPECT_TRUE(dialogo.OptTipsta(1)->isChecked());
    EXPECT_EQ(dialogo.mgFontStampa().family(), QStringLiteral("Arial"));
    EXPECT_EQ(dialogo.mgFontStampa().pointSize(), 10);
    EXPECT_FALSE(dialogo.mgFontStampa().bold() || dialogo.mgFontStampa().italic()
        || dialogo.mgFontStampa().underline());
    EXPECT_EQ(dialogo.labStaAttuale->text(), QStringLiteral("Stampante: (nessuna)"));
}

// One combination of ticked options and enabled frames, with the values the print must receive.
// The orientation does not arrive as the button's index: button 1 gives 1, button 0 gives 2, no
// button gives -1. For the columns button 1 gives "T", button 0 gives "V" and no button gives an
// empty string.
struct CasoScelte
{
    const char *nome;
    int orientamento; // the option ticked: 0, 1, or -1 none
    int colonne;
    bool fraOrientamento; // the frame enabled
    bool fraColonne;
    int16_t orientamentoAtteso;
    const char *colonneAttese;
};

class ScelteDiStampa : public DialoghiStampaProva, public ::testing::WithParamInterface<CasoScelte>
{
};

TEST_P(ScelteDiStampa, ArriviAllaStampa)
{
    const CasoScelte &c = GetParam();
    // Qt does not let setChecked(false) clear the checked button of an auto-exclusive group, so
    // exclusivity goes off before the state is set. With scelto at -1 neither index matches and
    // both buttons end up clear.
    const auto scegli = [](auto &matrice, int scelto) {
        for (int i : { 0, 1 }) {
            matrice(i)->setAutoExclusive(false);
            matrice(i)->setChecked(i == scelto);
        }
    };
    scegli(dialogo.OptOrientamento, c.orientamento);
    scegli(dialogo.OptTipsta, c.colonne);
    // A missing choice is an error only while its frame is enabled. The two cases with a -1 switch
    // that frame off, so they still print.
    dialogo.fraOrientamento->setEnabled(c.fraOrientamento);
    dialogo.FraTipSta->setEnabled(c.fraColonne);
    SuPdf(dialogo.mgOpzSta(), Percorso("scelte.pdf"));
    dialogo.CmdStampa->click();
    // The checks below read the first print, so the test stops here if there is none. The messages
    // joined into the output then tell why the dialog refused.
    ASSERT_EQ(componente.stampe.size(), 1u) << msg.Testi().join(u'|').toStdString();
    EXPECT_EQ(componente.stampe[0].orientamento, c.orientamentoAtteso);
    EXPECT_EQ(componente.stampe[0].colonne, QString::fromLatin1(c.colonneAttese));
    EXPECT_EQ(componente.stampe[0].esito, EsitoStampa::Completata)
        << componente.stampe[0].errore.toStdString();
    EXPECT_TRUE(QFile::exists(Percorso("scelte.pdf")));
}

INSTANTIATE_TEST_SUITE_P(Casi, ScelteDiStampa,
    ::testing::Values(CasoScelte { "Predefinite", 1, 1, true, true, 1, "T" },
        CasoScelte { "OrizzontaleColonneVisibili", 0, 0, true, true, 2, "V" },
        CasoScelte { "NessunOrientamentoConLaCorniceSpenta", -1, 1, false, true, -1, "T" },
        CasoScelte { "NessunaColonnaConLaCorniceSpenta", 1, -1, true, false, 1, "" }),
    [](const auto &info) { return std::string(info.param.nome); });

struct CasoMancante
{
    const char *nome;
    bool orientamento; // the orientation is the one left unchosen
    const char *messaggio;
};

class SceltaMancante : public DialoghiStampaProva, public ::testing::WithParamInterface<CasoMancante>
{
};

TEST_P(SceltaMancante, MessaggioENessunaStampa)
{
    // Only one group is cleared and the other keeps its starting choice, so exactly one message is
    // expected.
    auto &matrice = GetParam().orientamento ? dialogo.OptOrientamento : dialogo.OptTipsta;
    for (int i : { 0, 1 }) {
        matrice(i)->setAutoExclusive(false);
        matrice(i)->setChecked(false);
    }
    // With the PDF printer chosen, the lack of an installed printer cannot be what stops the
    // print.
    SuPdf(dialogo.mgOpzSta(), Percorso("mancante.pdf"));
    dialogo.CmdStampa->click();
    EXPECT_EQ(msg.Testi(), QStringList { T(GetParam().messaggio) });
    EXPECT_TRUE(componente.stampe.empty());
    // Nothing was printed: the dialog can still print once the choice is made.
    matrice(0)->setChecked(true);
    // The refusal must leave both the print state and the component untouched. Had it set the
    // state or released the component, this click would be refused too.
    dialogo.CmdStampa->click();
    EXPECT_EQ(componente.stampe.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Casi, SceltaMancante,
    ::testing::Values(CasoMancante { "Orientamento", true, "Scegliere un' orientamento" },
        CasoMancante { "Colonne", false, "Scegliere un tipo di stampa" }),
    [](const auto &info) { return std::string(info.param.nome); });

class StampaLunga : public DialoghiStampaProva
{
protected:
    // The argument asks the fixture for a list that takes several pages. The tests that depend on
    // its length assert the page count first.
    StampaLunga()
        : DialoghiStampaProva(400)
    { }
    // Counts the pages by laying out the same list in a separate engine, with the dialog's font,
    // orientation 1 and columns "T". Those last two are the dialog's starting choices, so the
    // count agrees with the real print only in tests that leave them alone.
    int Pagine()
    {
        MotoreStampa m;
        m.ImpostaModello(&componente.lista, { 3 });
        return m.Impagina(dialogo.mgFontStampa(), 1, QStringLiteral("T")).pagine;
    }
};

// "&STAMPA" pressed a second time once crashed the program: the component had been released.
TEST_F(StampaLunga, UnaSecondaStampaERifiutata)
{
    SuPdf(dialogo.mgOpzSta(), Percorso("lunga.pdf"));
    // Stays at -1 if the timer does not fire during the print.
    int statoDurante = -1;
    // Pressed again while the first print runs: the print state refuses it.
    QTimer::singleShot(0, &dialogo, [&] {
        // Sampled before the nested click, so it is the state which that click meets.
        statoDurante = giStaAtt;
        dialogo.CmdStampa->click();
    });
    // This click returns only when the print has ended. The zero timer queued above fires among
    // the events handled meanwhile, so the second click runs nested inside the first. That is why
    // the refusal stands before the message of the created PDF in the list checked below.
    dialogo.CmdStampa->click();
    EXPECT_EQ(statoDurante, 1);
    ASSERT_EQ(componente.stampe.size(), 1u);
    EXPECT_EQ(componente.stampe[0].esito, EsitoStampa::Completata);
    EXPECT_EQ(giStaAtt, 0);
    // Pressed after the print: the component that printed is gone.
    dialogo.CmdStampa->click();
    // The finished PDF is told with its path.
    EXPECT_EQ(msg.Testi(),
        (QStringList { T(testicomlinstampa::UnaAllaVolta),
            T(testistampalista::PdfCreato) + QStringLiteral("\r\n") + Percorso("lunga.pdf"),
            T(testicomlinstampa::GiaAvviata) }));
    EXPECT_EQ(componente.stampe.size(), 1u);
    // The dialog lets go of the component when a print ends. A click without one is answered with
    // GiaAvviata and records no print, so the count above is still 1.
    EXPECT_EQ(dialogo.ogComlin, nullptr);
    // The list hands the component over again: one more print.
    Riarma();
    dialogo.CmdStampa->click();
    EXPECT_EQ(componente.stampe.size(), 2u);
}

TEST_F(StampaLunga, IlPulsanteFermaLaStampa)
{
    // With only a page or so the print could be over before the stop takes effect.
    ASSERT_GT(Pagine(), 3);
    SuPdf(dialogo.mgOpzSta(), Percorso("fermata.pdf"));
    bool visibile = false;
    bool conMotore = false;
    // Queued before the print starts, so that it runs from the events handled during the print and
    // presses the button while the window is up.
    QTimer::singleShot(0, &avanzamento, [&] {
        // Both facts are noted here because the window is unloaded and its engine pointer cleared
        // by the time the outer click returns.
        visibile = avanzamento.isVisible();
        conMotore = avanzamento.ogStampa != nullptr;
        avanzamento.ComSTampa->click();
    });
    dialogo.CmdStampa->click();
    ASSERT_EQ(componente.stampe.size(), 1u);
    EXPECT_EQ(componente.stampe[0].esito, EsitoStampa::Interrotta);
    EXPECT_TRUE(visibile);
    EXPECT_TRUE(conMotore);
    EXPECT_EQ(avanzamento.windowTitle(), QStringLiteral("Stampa ordini in corso"));
    EXPECT_EQ(avanzamento.lblStamp->text(), QStringLiteral("Stampa ordine in corso."));
    // A stopped print leaves no half file, and the progress window goes with the print.
    EXPECT_FALSE(QFile::exists(Percorso("fermata.pdf")));
    EXPECT_FALSE(avanzamento.Caricata());
    EXPECT_EQ(avanzamento.ogStampa, nullptr);
    EXPECT_EQ(giStaAtt, 0);
    // A stop asked for by the operator is not reported: neither an error nor the message of a
    // created PDF appears.
    EXPECT_TRUE(msg.Messaggi().empty());
}

// A page range "from 3" without an upper end was refused when the print-choice dialog closed.
TEST_F(StampaLunga, DallaPaginaTreAllaFine)
{
    const int pagine = Pagine();
    // Four pages leave at least pages 3 and 4 to print, so the first and the last sheet checked
    // below are different ones.
    ASSERT_GE(pagine, 4);
    dialogo.comSceStam->click();
    FrmSceltaStam *scelta = dialogo.SceltaStam();
    ASSERT_NE(scelta, nullptr);
    ASSERT_TRUE(scelta->isVisible());
    EXPECT_FALSE(dialogo.isEnabled()); // the print-choice dialog is modal over it
    scelta->activateWindow();
    // Typed keys reach the focused field of the active window, so typing has to wait for the
    // activation.
    test::AttendiFinche([&] { return scelta->isActiveWindow(); });
    scelta->txt(10)->setFocus();
    test::Digita(QStringLiteral("3"));
    // Moving the focus away commits the typed 3, which then shows in field 30 as well.
    scelta->txt(20)->setFocus();
    EXPECT_EQ(scelta->txt(30)->text(), QStringLiteral("3"));
    // Chosen while the print-choice dialog is open: once that dialog closes, the label of the
    // list-print dialog must name the PDF printer.
    SuPdf(dialogo.mgOpzSta(), Percorso("da3.pdf"));
    scelta->ComChiudi->click();
    EXPECT_FALSE(scelta->Caricata());
    EXPECT_TRUE(msg.Messaggi().empty()) << msg.Testi().join(u'|').toStdString();
    EXPECT_TRUE(dialogo.isEnabled());
    EXPECT_EQ(dialogo.labStaAttuale->text(), QStringLiteral("Stampante: PDFCreator"));

    dialogo.CmdStampa->click();
    ASSERT_EQ(componente.stampe.size(), 1u);
    EXPECT_EQ(componente.stampe[0].esito, EsitoStampa::Completata)
        << componente.stampe[0].errore.toStdString();
    QString testo;
    TESTO_PDF(Percorso("da3.pdf"), testo);
    // A form feed separates the pages in the extracted text. Empty parts are skipped because one
    // after the last form feed would count as a sheet.
    const QStringList fogli = testo.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    // Pages 1 and 2 are left out: a list of 10 pages gives 8 sheets. The numbers printed on them
    // still refer to the whole list, so the first sheet reads "Pagina 3 di 10".
    ASSERT_EQ(fogli.size(), pagine - 2);
    EXPECT_TRUE(fogli.first().contains(QStringLiteral("Pagina 3 di %1").arg(pagine)));
    // A single arg() fills both places marked %1, giving for example "Pagina 10 di 10".
    EXPECT_TRUE(fogli.last().contains(QStringLiteral("Pagina %1 di %1").arg(pagine)));
}

// With no printer installed the dialog once failed: a print on paper now says why, and the PDF
// printer prints.
TEST_F(ComlinStampa, SenzaStampantiSiStampaInPdf)
{
    // The PDF printer is not chosen yet, so this print is meant for paper and finds no printer.
    dialogo.CmdStampa->click();
    EXPECT_EQ(msg.Testi(), QStringList { T(testicomlinstampa::NessunaStampante) });
    EXPECT_TRUE(componente.stampe.empty());

    SuPdf(dialogo.mgOpzSta(), Percorso("senza.pdf"));
    // The options were changed directly and not through the dialog's controls, so the label is
    // refreshed by hand.
    dialogo.VisStaAttuale();
    EXPECT_EQ(dialogo.labStaAttuale->text(), QStringLiteral("Stampante: PDFCreator"));
    dialogo.CmdStampa->click();
    ASSERT_EQ(componente.stampe.size(), 1u);
    EXPECT_EQ(componente.stampe[0].esito, EsitoStampa::Completata)
        << componente.stampe[0].errore.toStdString();
    QString testo;
    TESTO_PDF(Percorso("senza.pdf"), testo);
    // Row 10 is the last of the list, so the print went on to its end.
    EXPECT_TRUE(testo.contains(QStringLiteral("Riga 0010")));
    EXPECT_EQ(stato.giModoStampante, 0); // the PDF printer never becomes the current printer
}

TEST_F(ComlinStampa, StampanteCheNonSiPuoAttivare)
{
    backend.profilo = { { QStringLiteral("Laser"), QStringLiteral("HP"), QStringLiteral("ipp://laser") } };
    backend.toolkit = { { QStringLiteral("Laser"), QStringLiteral("ipp://laser"), 9 } };
    // With 1 a printer counts as already made current by a print. The options then name
    // "Archivio", which is in neither list, so the switch fails and the message has to carry that
    // name.
    stato.giModoStampante = 1;
    dialogo.mgOpzSta().NomeStampanteLet(QStringLiteral("Archivio"));
    dialogo.CmdStampa->click();
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_EQ(msg.Ultimo().testo(),
        QStringLiteral("Impossibile impostare la stampante predefinita\nper stampare su Archivio uscire dal "
                       "programma e rientrare\nOppure scegliere un'altra stampante"));
    EXPECT_EQ(msg.Ultimo().pulsanti(), QStringList { QStringLiteral("&Ok") });
    EXPECT_TRUE(componente.stampe.empty());
}

TEST_F(ComlinStampa, IlFontPartesempreDaArial10)
{
    QList<QFont> iniziali;
    // The chooser below holds this by reference, so changing it between clicks changes the next
    // answer. An empty value means the choice was cancelled.
    std::optional<QFont> risposta = QFont(QStringLiteral("Courier"), 12);
    QString titolo;
    // Takes the place of the font dialog and records the font and title it would open with.
    dialogo.ScegliFont = [&](const QFont &iniziale, const QString &t) {
        iniziali << iniziale;
        titolo = t;
        return risposta;
    };
    dialogo.CmdSceFont->click();
    EXPECT_EQ(dialogo.mgFontStampa().family(), QStringLiteral("Courier"));
    risposta.reset(); // cancelled
    dialogo.CmdSceFont->click();
    EXPECT_EQ(dialogo.mgFontStampa().family(), QStringLiteral("Courier"));
    ASSERT_EQ(iniziali.size(), 2);
    // The second opening happened with Courier already chosen, and it still started from plain
    // Arial 10: the chooser is not given the current font.
    for (const QFont &f : iniziali) {
        EXPECT_EQ(f.family(), QStringLiteral("Arial"));
        EXPECT_EQ(f.pointSize(), 10);
        EXPECT_FALSE(f.bold() || f.italic() || f.underline() || f.strikeOut());
    }
    EXPECT_EQ(titolo, QStringLiteral("Scegliere il font per la stampa"));

    SuPdf(dialogo.mgOpzSta(), Percorso("font.pdf"));
    dialogo.CmdStampa->click();
    ASSERT_EQ(componente.stampe.size(), 1u);
    EXPECT_EQ(componente.stampe[0].font.family(), QStringLiteral("Courier"));
}

TEST_F(ComlinStampa, StampantePredefinita)
{
    backend.toolkit = { { QStringLiteral("Laser"), QStringLiteral("ipp://laser"), 9 } };
    backend.predefinita = QStringLiteral("Remota,Generic,ipp://remota");
    dialogo.mgOpzSta().NomeStampanteLet(QStringLiteral("Laser"));
    // A default printer the toolkit does not list still becomes the print's, by its port.
    dialogo.ComUsaDef->click();
    EXPECT_EQ(dialogo.mgOpzSta().NomeStampanteOpz(), QString());
    EXPECT_EQ(dialogo.mgOpzSta().NomePortaOpz(), QStringLiteral("ipp://remota"));
    EXPECT_TRUE(msg.Messaggi().empty());

    // Once a print has made a printer current, a default printer it does not list is refused.
    stato.giModoStampante = 1;
    dialogo.mgOpzSta().NomeStampanteLet(QStringLiteral("Laser"));
    dialogo.ComUsaDef->click();
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_TRUE(msg.Ultimo().testo().startsWith(
        QStringLiteral("Nella lista delle stampanti non è disponibile la stampante predefinita Remota")));
    // The refusal leaves the options as they were, with "Laser" still named.
    EXPECT_EQ(dialogo.mgOpzSta().NomeStampanteOpz(), QStringLiteral("Laser"));

    // Now the default printer is a listed one, so it is accepted although the state is still 1.
    // The options keep an empty name for it, and the label shows the name found, "Laser".
    backend.predefinita = QStringLiteral("Laser,HP,ipp://laser");
    dialogo.ComUsaDef->click();
    EXPECT_EQ(dialogo.mgOpzSta().NomeStampanteOpz(), QString());
    EXPECT_EQ(dialogo.labStaAttuale->text(), QStringLiteral("Stampante: Laser"));
}

TEST_F(ComlinStampa, SelezionaStampanteDuranteUnaStampa)
{
    dialogo.mgOpzSta().NomeStampanteLet(QStringLiteral("PDFCreator"));
    // Set by hand to imitate a running print; no print is started in this test.
    giStaAtt = 1;
    dialogo.comSceStam->click();
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_TRUE(msg.Ultimo().sistema);
    EXPECT_EQ(msg.Ultimo().stile, StileAvviso::Critico);
    EXPECT_EQ(msg.Ultimo().testo(), T(testisceltastam::StampaInEsecuzione));
    ASSERT_NE(dialogo.SceltaStam(), nullptr);
    EXPECT_TRUE(dialogo.SceltaStam()->Caricata()); // loaded, not shown
    EXPECT_FALSE(dialogo.SceltaStam()->isVisible());
    EXPECT_TRUE(dialogo.isEnabled());
    // The options of the running print were once reset before the refusal.
    EXPECT_EQ(dialogo.mgOpzSta().NomeStampanteOpz(), QStringLiteral("PDFCreator"));
}

TEST_F(ComlinStampa, LaStampaAVideoApreLAnteprima)
{
    // The dialog gets only a pointer to this local window, which therefore has to live until the
    // print click has returned.
    FrmVStampa anteprima(msg);
    dialogo.ofrmVStampa = &anteprima;
    dialogo.mgOpzSta().StaVidLet(tipostampa::Video);
    dialogo.CmdStampa->click();
    EXPECT_TRUE(msg.Testi().isEmpty());
    ASSERT_EQ(componente.stampe.size(), 1u);
    // Ten rows make one page: the print ends with it, and the preview says so.
    EXPECT_EQ(componente.stampe[0].esito, EsitoStampa::Completata);
    EXPECT_EQ(dialogo.ogComlin, nullptr);
    EXPECT_TRUE(anteprima.Caricata());
    EXPECT_EQ(anteprima.labPage->text(), QStringLiteral("Pag.001"));
    EXPECT_EQ(anteprima.LabMsg->text(), QStringLiteral("Stampa Terminata"));
    EXPECT_FALSE(anteprima.ImmaginePagina().isNull());
    EXPECT_EQ(giStaAtt, 0);
    // With the print over, nothing keeps the preview from unloading.
    EXPECT_TRUE(anteprima.Scarica());
}

TEST_F(ComlinStampa, EsciScaricaLaFinestra)
{
    bool scaricata = false;
    // Connected before the click, because the signal comes while the click is being handled.
    QObject::connect(&dialogo, &Finestra::Scaricata, [&] { scaricata = true; });
    dialogo.CmdEsci->click();
    EXPECT_TRUE(scaricata);
    EXPECT_FALSE(dialogo.Caricata());
}

} // namespace
} // namespace pn
