// The output kinds' own options in the print-choice dialog: the preview's zoom through its
// dialog, the output file and its format, separator and qualifier, and the fixed-length options.

#include "kit/stampa/ProvaDialoghiStampa.h"
#include "kit/stampa/frmVStaPar.h"
#include "support/Attesa.h"
#include "support/GuidaTasti.h"
#include "support/TestiProva.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace pn {
namespace {

using test::MenuHostMemoria;
using test::MessaggiScriptati;
using test::StampantiScriptate;

using pn::test::T;

// --- the zoom conversions ------------------------------------------------------------------------

struct CasoScala
{
    const char *nome;
    float zoom;
    // Divides the zoom on its way to the scale: 1.0 over 1.25 gives 80. With 0 the division is
    // left out, so 1.234 gives 123.
    double fattore;
    // The expected percentage, held between 50 and 180: 5.0 over 1.25 would be 400 and comes back
    // as 180, while 0.1 would be 10 and comes back as 50.
    int scala;
};

class ScalaDelloZoom : public ::testing::TestWithParam<CasoScala>
{
};

TEST_P(ScalaDelloZoom, Percentuale)
{
    EXPECT_EQ(ScalaDaZoom(GetParam().zoom, GetParam().fattore), GetParam().scala);
}

// A zoom beyond the scale once set the scale out of its range, which stopped the program: it is
// brought to the scale's nearer end.
INSTANTIATE_TEST_SUITE_P(Casi, ScalaDelloZoom,
    ::testing::Values(CasoScala { "UnoSuFattore125", 1.0f, 1.25, 80 }, CasoScala { "Uno", 1.0f, 1, 100 },
        CasoScala { "SenzaFattore", 1.234f, 0, 123 }, CasoScala { "FattoreNegativo", 0.999f, -2, 99 },
        CasoScala { "MetaArrotondata", 0.675f, 1, 68 }, CasoScala { "TroppoGrande", 5.0f, 1.25, 180 },
        CasoScala { "TroppoPiccolo", 0.1f, 1, 50 }, CasoScala { "Zero", 0.0f, 1, 50 }),
    [](const auto &info) { return std::string(info.param.nome); });

struct CasoZoom
{
    const char *nome;
    int scala;
    double fattore;
    float zoom;
};

class ZoomDellaScala : public ::testing::TestWithParam<CasoZoom>
{
};

TEST_P(ZoomDellaScala, Fattore)
{
    // The comparison allows only a few units in the last place of a float, so it tells a result
    // rounded to four decimals from a raw one: 67 times 1.3333 over 100 is 0.893311, and 0.8933 is
    // expected.
    EXPECT_FLOAT_EQ(ZoomDaScala(GetParam().scala, GetParam().fattore), GetParam().zoom);
}

INSTANTIATE_TEST_SUITE_P(Casi, ZoomDellaScala,
    ::testing::Values(CasoZoom { "OttantaSuFattore125", 80, 1.25, 1.0f },
        CasoZoom { "QuattroDecimali", 67, 1.3333, 0.8933f }, CasoZoom { "SenzaFattore", 135, 0, 1.35f }),
    [](const auto &info) { return std::string(info.param.nome); });

// --- the zoom dialog by itself ------------------------------------------------------------------

TEST(frmVStaParTest, ScalaEDoppioClic)
{
    frmVStaPar f;
    f.Carica();
    f.show();
    EXPECT_EQ(f.windowTitle(), T("Grandezza visualizzazione stampe"));
    EXPECT_EQ(f.VsbProp->minimum(), 50);
    EXPECT_EQ(f.VsbProp->maximum(), 180);
    EXPECT_EQ(f.VsbProp->singleStep(), 5);
    EXPECT_EQ(f.VsbProp->pageStep(), 25);
    f.VsbProp->setValue(180);
    EXPECT_EQ(f.LabProp->text(), T("180"));
    // The sample's point size is a tenth of the scale, so 180 shows at 18 points.
    EXPECT_DOUBLE_EQ(f.PicProva->font().pointSizeF(), 18);
    EXPECT_TRUE(f.PicProva->text().startsWith(T("Testo di Prova. Grandezza dei Caratteri in stampa, ")));
    f.VsbProp->setValue(500);
    EXPECT_EQ(f.VsbProp->value(), 180);
    QMouseEvent doppio(QEvent::MouseButtonDblClick, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.LabProp, &doppio);
    EXPECT_EQ(f.VsbProp->value(), 67);
    EXPECT_EQ(f.LabProp->text(), T("67"));
    EXPECT_TRUE(f.CheMemVid->isChecked());
    // Changing the scale confirms nothing; the flag turns true at Ok. It stays readable after Ok
    // although Caricata has gone false, so a caller can still tell how the form ended.
    EXPECT_FALSE(f.Confermata());
    f.CmdOk->click();
    EXPECT_TRUE(f.Confermata());
    EXPECT_FALSE(f.Caricata());
}

// --- the dialog ---------------------------------------------------------------------------------

class OpzioniUscita : public ::testing::Test
{
protected:
    // giStaAtt is a global, so it outlives the fixture; without this reset a value left by one
    // test would reach the next.
    void TearDown() override { giStaAtt = 0; }

    // Builds the dialog in a fixed order: load, hand over the options, decode them, show. Values a
    // test wants the dialog to start with must therefore be put in opz before this call. The file
    // chooser is replaced by one that records what it was asked and returns risposta at once, so
    // no test waits on a real file window.
    FrmSceltaStam &Apri()
    {
        scelta = std::make_unique<FrmSceltaStam>(amb);
        scelta->Carica();
        scelta->ImpostaOpzioni(&opz);
        EXPECT_TRUE(scelta->VisDecodOk());
        scelta->show();
        scelta->ScegliFile = [this](const QString &titolo, const QString &filtro, const QString &cartella) {
            richieste.append({ titolo, filtro, cartella });
            return risposta;
        };
        return *scelta;
    }
    // "Cambia" of the screen options, whose frame is enabled by the screen output.
    frmVStaPar &Zoom(FrmSceltaStam &f)
    {
        f.OptStampaSu(tipostampa::Video)->click();
        f.ComOpz(1)->click();
        frmVStaPar *z = f.ZoomAperto();
        EXPECT_NE(z, nullptr);
        return *z;
    }
    // Gives the field the focus and then takes it away, as an operator does who tabs on, so that
    // whatever the dialog does on leaving a field has run before the options are read.
    void Lascia(QLineEdit *campo, QWidget *prossimo)
    {
        campo->setFocus();
        prossimo->setFocus();
    }

    struct Richiesta
    {
        QString titolo, filtro, cartella;
    };
    QList<Richiesta> richieste;
    // Empty stands for a cancelled file window, which is also how each test starts.
    std::optional<FileScelto> risposta;
    QTemporaryDir cartella;
    StampantiScriptate backend;
    StatoStampanti stato;
    MessaggiScriptati msg;
    MenuHostMemoria host;
    // The last value, 1.25, is the factor between zoom and scale, so a zoom of 1.0 opens the bar
    // at 80. The objects named here are declared above because members are built in order of
    // declaration.
    AmbienteStampanti amb { backend, stato, msg, cartella.filePath(QStringLiteral("terminale.ini")), {},
        &host, 1.25 };
    OpzStampa opz { QStringLiteral("ListaPN"), QStringLiteral("/srv/stampe") };
    // Declared last so that it is destroyed first: the dialog was given a pointer to opz and works
    // through amb.
    std::unique_ptr<FrmSceltaStam> scelta;
};

TEST_F(OpzioniUscita, ZoomConfermato)
{
    opz.StaVidLet(tipostampa::Video);
    FrmSceltaStam &f = Apri();
    EXPECT_EQ(f.labFatt->text(), T("100"));
    frmVStaPar &z = Zoom(f);
    EXPECT_EQ(z.VsbProp->value(), 80);
    EXPECT_TRUE(z.CheMemVid->isChecked());
    EXPECT_FALSE(f.isEnabled()); // the dialog waits for the zoom dialog
    z.CmdOk->click();
    // The form may go only when the event loop runs, so the test waits for it before it reads the
    // options.
    test::AttendiFinche([&] { return f.ZoomAperto() == nullptr; });
    EXPECT_FLOAT_EQ(opz.FattoreZoom(), 1.0f);
    EXPECT_EQ(opz.MemVidOpz(), 1);
    EXPECT_TRUE(opz.ScelteVideo());

    z.VsbProp->setValue(50);
    Zoom(f).VsbProp->setValue(150);
    f.ZoomAperto()->CheMemVid->setChecked(false);
    f.ZoomAperto()->CmdOk->click();
    test::AttendiFinche([&] { return f.ZoomAperto() == nullptr; });
    // 150 times 1.25 over 100 is 1.875; as a percentage that is 187.5, which the label rounds to
    // 188.
    EXPECT_FLOAT_EQ(opz.FattoreZoom(), 1.875f);
    EXPECT_EQ(opz.MemVidOpz(), 0);
    EXPECT_EQ(f.labFatt->text(), T("188"));
    EXPECT_EQ(f.LabMemVid->text(), T("No"));
}

// The zoom dialog's close box once made the dialog read a fresh zoom dialog: the zoom became
// 50 % and page keeping went off. Closing it so changes nothing.
TEST_F(OpzioniUscita, ChiusuraDelloZoomAnnulla)
{
    opz.FattoreZoomLet(1.5f);
    opz.MemVidLet(1);
    FrmSceltaStam &f = Apri();
    frmVStaPar &z = Zoom(f);
    // Set after the form is open, so whatever the clicks that opened it did to the flag can't hide
    // or cause the result: only the closing is measured.
    opz.ScelteVideoLet(false);
    z.VsbProp->setValue(60);
    z.CheMemVid->setChecked(false);
    z.close();
    test::AttendiFinche([&] { return f.ZoomAperto() == nullptr; });
    EXPECT_FLOAT_EQ(opz.FattoreZoom(), 1.5f);
    EXPECT_EQ(opz.MemVidOpz(), 1);
    EXPECT_FALSE(opz.ScelteVideo());
    EXPECT_TRUE(f.isEnabled());
}

TEST_F(OpzioniUscita, DialogoChiusoConLoZoomAperto)
{
    FrmSceltaStam &f = Apri();
    QPointer<frmVStaPar> z = &Zoom(f);
    // The dialog is destroyed while its zoom form is still open. The form must go with it, and the
    // events run afterwards must not bring a result back into opz, which outlives both.
    scelta.reset();
    EXPECT_TRUE(z.isNull());
    QCoreApplication::processEvents();
    EXPECT_FLOAT_EQ(opz.FattoreZoom(), 1.0f);
}

TEST_F(OpzioniUscita, ZoomZeroDiventaUno)
{
    opz.FattoreZoomLet(0);
    FrmSceltaStam &f = Apri();
    frmVStaPar &z = Zoom(f);
    // A zoom of 0 is replaced in the options themselves by the time the form is open, before
    // anything is confirmed: 1.0, hence 80 on the bar.
    EXPECT_FLOAT_EQ(opz.FattoreZoom(), 1.0f);
    EXPECT_EQ(z.VsbProp->value(), 80);
}

// A stored zoom far beyond the scale opens the scale at its end instead of stopping the program.
TEST_F(OpzioniUscita, ZoomFuoriScala)
{
    opz.FattoreZoomLet(9.0f);
    FrmSceltaStam &f = Apri();
    // 9.0 over 1.25 would be 720 on the scale; the bar stops at 180.
    EXPECT_EQ(Zoom(f).VsbProp->value(), 180);
}

TEST_F(OpzioniUscita, SceltaDelFile)
{
    opz.StaVidLet(tipostampa::File);
    opz.ScelteVideoLet(true);
    FrmSceltaStam &f = Apri();
    // Filter entries count from 1. With no workbook entry in the list the second is plain text, so
    // 2 becomes formatofile::Testo.
    risposta = FileScelto { T("/srv/stampe/lista.txt"), 2 };
    f.ComOpz(2)->click();
    ASSERT_EQ(richieste.size(), 1);
    EXPECT_EQ(richieste[0].titolo, T("Nome del file di stampa"));
    EXPECT_EQ(richieste[0].filtro, T("Compatibile Excel|*.csv;*.txt|Testo|*.txt"));
    EXPECT_EQ(richieste[0].cartella, T("/srv/stampe"));
    EXPECT_EQ(opz.FileNameOpz(), T("/srv/stampe/lista.txt"));
    EXPECT_EQ(opz.FileFormOpz(), formatofile::Testo);
    EXPECT_FALSE(opz.ScelteVideo());
    EXPECT_EQ(f.LabFileName->text(), T("/srv/stampe/lista.txt"));
    EXPECT_EQ(f.LabFileForm->text(), T("Testo"));
    EXPECT_EQ(f.LabStaAttuale->text(), T("Stampa su file: /srv/stampe/lista.txt (Testo)"));
}

// A cancelled file dialog once stored an empty name and a format of -1: it changes nothing.
TEST_F(OpzioniUscita, FileAnnullatoNonCambiaNulla)
{
    opz.FileNameLet(T("/tmp/prima.csv"));
    opz.FileFormLet(formatofile::TestoExcel);
    opz.FisFileNameLet(T("/tmp/fissa.txt"));
    opz.ScelteVideoLet(true);
    FrmSceltaStam &f = Apri();
    risposta = std::nullopt;
    f.OptStampaSu(tipostampa::File)->click();
    f.ComOpz(2)->click();
    f.OptStampaSu(tipostampa::LunghezzaFissa)->click();
    f.ComOpz(3)->click();
    EXPECT_EQ(richieste.size(), 2);
    EXPECT_EQ(opz.FileNameOpz(), T("/tmp/prima.csv"));
    EXPECT_EQ(opz.FileFormOpz(), formatofile::TestoExcel);
    EXPECT_EQ(opz.FisFileNameOpz(), T("/tmp/fissa.txt"));
    EXPECT_TRUE(opz.ScelteVideo());
}

TEST_F(OpzioniUscita, FileDellaStampaFissa)
{
    // Starts with the printer chosen, because picking a file must also take the fixed-length print
    // away from it.
    opz.FisStampanteLet(true);
    opz.StaVidLet(tipostampa::LunghezzaFissa);
    FrmSceltaStam &f = Apri();
    risposta = FileScelto { T("/tmp/fissa.txt"), 1 };
    f.ComOpz(3)->click();
    EXPECT_EQ(richieste.value(0).filtro, T("Testo|*.txt"));
    EXPECT_EQ(opz.FisFileNameOpz(), T("/tmp/fissa.txt"));
    EXPECT_FALSE(opz.FisStampanteOpz());
    EXPECT_EQ(f.LabFileStampaFis->text(), T("/tmp/fissa.txt"));
}

struct CasoFiltro
{
    const char *nome;
    int versione;
    int indice;
    // With the workbook entry first, the formats run 2, 0, 1; without it the list starts at 0,
    // then 1. An index past the end gives -1, as 3 does in the short list.
    int formato;
};

class FiltroDelFile : public ::testing::TestWithParam<CasoFiltro>
{
};

TEST_P(FiltroDelFile, Formato)
{
    EXPECT_EQ(FormatoDaFiltro(GetParam().versione, GetParam().indice), GetParam().formato);
}

INSTANTIATE_TEST_SUITE_P(Casi, FiltroDelFile,
    ::testing::Values(CasoFiltro { "ConFoglio1", 16, 1, 2 }, CasoFiltro { "ConFoglio2", 16, 2, 0 },
        CasoFiltro { "ConFoglio3", 11, 3, 1 }, CasoFiltro { "SenzaFoglio1", -1, 1, 0 },
        CasoFiltro { "SenzaFoglio2", -1, 2, 1 }, CasoFiltro { "SenzaFoglioFuori", -1, 3, -1 }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(FiltroFileStampaTest, VersioneDelFoglio)
{
    EXPECT_EQ(FiltroFileStampa(-1), T("Compatibile Excel|*.csv;*.txt|Testo|*.txt"));
    EXPECT_EQ(FiltroFileStampa(11), T("Formato Excel|*.xls|Compatibile Excel|*.csv;*.txt|Testo|*.txt"));
    EXPECT_EQ(FiltroFileStampa(0), T("Formato Excel|*.xls|Compatibile Excel|*.csv;*.txt|Testo|*.txt"));
    // The workbook's ending changes between 11 and 12; 0 gets the older .xls as well, while -1
    // drops the entry.
    EXPECT_EQ(FiltroFileStampa(12), T("Formato Excel|*.xlsx|Compatibile Excel|*.csv;*.txt|Testo|*.txt"));
    EXPECT_EQ(LeggiVersioneExcel(), -1); // the workbook is not offered
}

struct CasoFormato
{
    const char *nome;
    int16_t formato;
    bool separatori; // separator and qualifier frames enabled
    bool numeri; // "Tolgo il formato nei campi numerici" enabled
};

class FormatoDelFile : public OpzioniUscita, public ::testing::WithParamInterface<CasoFormato>
{
};

// The separator and qualifier frames stayed enabled for the formats that take their own: they
// are enabled only for plain text.
TEST_P(FormatoDelFile, RiquadriAbilitati)
{
    opz.StaVidLet(tipostampa::File);
    // The format goes into the options before the dialog opens, so it is the decoding of stored
    // options that sets the frames here, not a click.
    opz.FileFormLet(GetParam().formato);
    FrmSceltaStam &f = Apri();
    EXPECT_EQ(f.Fra(1)->isEnabled(), GetParam().separatori);
    EXPECT_EQ(f.Fra(2)->isEnabled(), GetParam().separatori);
    EXPECT_EQ(f.CheNumNoForm->isEnabled(), GetParam().numeri);
}

INSTANTIATE_TEST_SUITE_P(Formati, FormatoDelFile,
    ::testing::Values(CasoFormato { "TestoExcel", formatofile::TestoExcel, false, false },
        CasoFormato { "Testo", formatofile::Testo, true, true },
        CasoFormato { "Excel", formatofile::Excel, false, true }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(OpzioniUscita, SeparatoreQualificatoreENumeri)
{
    opz.StaVidLet(tipostampa::File);
    opz.FileFormLet(formatofile::Testo);
    opz.SepCampiLet(T("|")); // none of the four: the options stay as they are
    FrmSceltaStam &f = Apri();
    // With a separator outside the four, the first button is shown ticked but the stored "|" isn't
    // overwritten; the clicks below are what change it.
    EXPECT_TRUE(f.OptSepCampi(0)->isChecked());
    EXPECT_EQ(opz.SepCampiOpz(), T("|"));
    f.OptSepCampi(3)->click();
    EXPECT_EQ(opz.SepCampiOpz(), T(" "));
    f.OptSepCampi(0)->click();
    EXPECT_EQ(opz.SepCampiOpz(), T("\t"));
    f.OptDelimStr(2)->click();
    EXPECT_EQ(opz.DelimStrOpz(), QString());
    f.OptDelimStr(1)->click();
    EXPECT_EQ(opz.DelimStrOpz(), T("'"));
    f.CheNumNoForm->click();
    EXPECT_TRUE(opz.NumNoFormOpz());
}

TEST_F(OpzioniUscita, MisureDellaStampaFissa)
{
    opz.StaVidLet(tipostampa::LunghezzaFissa);
    FrmSceltaStam &f = Apri();
    f.activateWindow();
    // Focus events reach a field only while its window is active, so the measures can't be tested
    // before the window has become so.
    test::AttendiFinche([&] { return f.isActiveWindow(); });
    f.TxtFisColonne->setText(T("132"));
    Lascia(f.TxtFisColonne, f.TxtFisRighe);
    EXPECT_EQ(opz.FisColonneOpz(), 132);
    f.TxtFisRighe->setText(T("x"));
    Lascia(f.TxtFisRighe, f.TxtFisMrAlt);
    // Text that is no number becomes 0, in the options and in the field, so the operator sees what
    // was taken.
    EXPECT_EQ(opz.FisRigheOpz(), 0);
    EXPECT_EQ(f.TxtFisRighe->text(), T("0"));
    f.TxtFisMrAlt->setText(T("2"));
    Lascia(f.TxtFisMrAlt, f.TxtFisMrBas);
    f.TxtFisMrBas->setText(T("99999"));
    Lascia(f.TxtFisMrBas, f.TxtFisCodIniComp);
    EXPECT_EQ(opz.FisMrAltOpz(), 2);
    // 99999 doesn't fit a 16-bit signed number and is brought to its maximum, 32767.
    EXPECT_EQ(opz.FisMrBasOpz(), 32767);
    f.TxtFisCodIniComp->setText(T("^[15"));
    Lascia(f.TxtFisCodIniComp, f.TxtFisCodFinComp);
    f.TxtFisCodFinComp->setText(T(" ^[18 "));
    Lascia(f.TxtFisCodFinComp, f.TxtFisColonne);
    EXPECT_EQ(opz.FisCodIniCompOpz(), T("^[15"));
    EXPECT_EQ(opz.FisCodFinCompOpz(), T(" ^[18 ")); // as typed
    f.CheFisUtilComp->click();
    EXPECT_TRUE(opz.FisUtilCompOpz());
}

} // namespace
} // namespace pn
