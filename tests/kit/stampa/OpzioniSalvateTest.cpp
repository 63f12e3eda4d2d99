// The print options saved in an ini file: the keys and the texts they are written as, the rows
// that are removed instead, and the save panel of the print-choice dialog on temporary ini files.

#include "kit/stampa/OpzioniSalvate.h"
#include "kit/stampa/ProvaDialoghiStampa.h"
#include "platform/util/DocumentoIni.h"
#include "platform/util/Utilita.h"
#include "support/TestiProva.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

namespace pn {
namespace {

using test::MenuHostMemoria;
using test::MessaggiScriptati;
using test::StampantiScriptate;

using pn::test::T;

// Turns the 0 that LeggiIniFile returns for a missing key into a visible marker, so a test can
// compare a removed or unwritten key like any other text.
QString Leggi(const QString &file, const QString &sezione, const QString &chiave)
{
    QString v;
    if (ggUtil().LeggiIniFile(sezione, chiave, QString(), v, file) == 0)
        return T("<assente>");
    return v;
}

// Options with a value in every row.
OpzStampa Opzioni()
{
    OpzStampa o(T("ListaPN"), T("/srv/stampe"));
    o.StaVidLet(tipostampa::LunghezzaFissa);
    o.ForzaVertLet(true);
    o.FileNameLet(T("/tmp/lista.txt"));
    o.FileFormLet(formatofile::Testo);
    o.SepCampiLet(T("\t"));
    o.DelimStrLet(QString());
    o.NumNoFormLet(true);
    o.FattoreZoomLet(1.5f);
    o.MemVidLet(0);
    o.FisFileNameLet(T("ipp://laser"));
    o.FisStampanteLet(true);
    o.FisMrAltLet(-2);
    o.FisMrBasLet(3);
    o.FisColonneLet(132);
    o.FisRigheLet(72);
    // FisCodFinComp is left unset after this line, so row 17 has an empty text to save and asks
    // for removal instead.
    o.FisCodIniCompLet(T("^[15"));
    o.FisUtilCompLet(false);
    o.NomeStampanteLet(T("Laser"));
    o.NomePortaLet(T("ipp://laser"));
    // These values live under names that differ from their ini keys: NumCassetto is saved as
    // Cassetto, PdfAutomAbil as PdfNomeAutom, NumTipoCarta as TipoCarta. EmailInvia, saved as
    // InviaEmail, is not set, and its row gives "N".
    o.ScriviValore(T("NumCassetto"), tipovalore::Variante, 7);
    o.ScriviValore(T("PdfAutomAbil"), tipovalore::Variante, true);
    o.ScriviValore(T("NumTipoCarta"), tipovalore::Variante, 0);
    return o;
}

struct CasoRiga
{
    const char *nome;
    int riga;
    const char *chiave;
    const char *valore;
    // True when the row asks for its key to be removed from the ini instead of being written.
    bool cancella;
};

class RigheSalvate : public ::testing::TestWithParam<CasoRiga>
{
};

TEST_P(RigheSalvate, ChiaveEValore)
{
    const CasoRiga &c = GetParam();
    const OpzStampa o = Opzioni();
    bool cancella = false;
    EXPECT_EQ(opzionisalvate::Chiave(c.riga), T(c.chiave));
    // The factor 1.25 divides the zoom of 1.5, so row 8 gives "1.2". With the empty folder text,
    // row 4 falls back to the path held by the options.
    EXPECT_EQ(opzionisalvate::Valore(o, c.riga, 1.25, QString(), cancella), T(c.valore));
    EXPECT_EQ(cancella, c.cancella);
}

// The yes/no fields are written as -1 and 0, but rows 22 and 23 use S and N. Separator and
// delimiter are written as character codes, 9 for the tab, with -1 for none. Row 24 shows that the
// text and the removal flag are separate results: paper 0 still gives "0" while asking for
// removal.
INSTANTIATE_TEST_SUITE_P(Righe, RigheSalvate,
    ::testing::Values(CasoRiga { "StaVid", 0, "StaVid", "3", false },
        CasoRiga { "ForzaVert", 1, "ForzaVert", "-1", false },
        CasoRiga { "FileName", 2, "FileName", "/tmp/lista.txt", false },
        CasoRiga { "FileForm", 3, "FileForm", "1", false },
        CasoRiga { "PathDefault", 4, "PathDefault", "/srv/stampe", false },
        CasoRiga { "SepCampiTab", 5, "SepCampi", "9", false },
        CasoRiga { "DelimStrNessuno", 6, "DelimStr", "-1", false },
        CasoRiga { "NumNoForm", 7, "NumNoForm", "-1", false }, CasoRiga { "Fatt", 8, "Fatt", "1.2", false },
        CasoRiga { "MemVid", 9, "MemVid", "0", false },
        CasoRiga { "FisFileName", 10, "FisFileName", "ipp://laser", false },
        CasoRiga { "FisStampante", 11, "FisStampante", "-1", false },
        CasoRiga { "FisMrAltNegativo", 12, "FisMrAlt", "-2", false },
        CasoRiga { "FisColonne", 14, "FisColonne", "132", false },
        CasoRiga { "FisCodIniComp", 16, "FisCodIniComp", "^[15", false },
        CasoRiga { "FisCodFinCompVuoto", 17, "FisCodFinComp", "", true },
        CasoRiga { "FisUtilComp", 18, "FisUtilComp", "0", false },
        CasoRiga { "NomeStampante", 19, "NomeStampante", "Laser", false },
        CasoRiga { "Cassetto", 21, "Cassetto", "7", false },
        CasoRiga { "PdfNomeAutom", 22, "PdfNomeAutom", "S", false },
        CasoRiga { "InviaEmail", 23, "InviaEmail", "N", false },
        CasoRiga { "TipoCartaZero", 24, "TipoCarta", "0", true }),
    [](const auto &info) { return std::string(info.param.nome); });

// A separator and a delimiter treat a blank differently: a space is a real separator, saved as 32,
// whereas a space as delimiter asks for its row to be removed. An empty separator is saved as -1,
// so that "none" can be told from a key that is not there.
TEST(OpzioniSalvateTest, SeparatoriEQualificatori)
{
    OpzStampa o;
    bool cancella = false;
    const auto valore = [&](int riga) { return opzionisalvate::Valore(o, riga, 1, QString(), cancella); };
    const std::pair<const char *, const char *> separatori[]
        = { { ";", "59" }, { ",", "44" }, { " ", "32" }, { "", "-1" } };
    for (const auto &[sep, codice] : separatori) {
        o.SepCampiLet(T(sep));
        EXPECT_EQ(valore(5), T(codice)) << sep;
    }
    o.DelimStrLet(T("\""));
    EXPECT_EQ(valore(6), T("34"));
    o.DelimStrLet(T("'"));
    EXPECT_EQ(valore(6), T("39"));
    EXPECT_FALSE(cancella);
    o.DelimStrLet(T(" "));
    // Only the flag matters here, so the returned text is ignored. The flag was checked to be
    // false just before, which proves that this call sets it.
    valore(6);
    EXPECT_TRUE(cancella);
    // A file name made only of spaces counts as empty, so its key is to be removed too.
    o.FileNameLet(T("  "));
    valore(2);
    EXPECT_TRUE(cancella);
}

// "Fatt" was written in the regional format ("1,2"), which a terminal with another one misread.
TEST(OpzioniSalvateTest, FattoreSempreColPunto)
{
    // A default-constructed QLocale takes the current default. It is kept because setDefault acts
    // on the whole process, and the tests that run afterwards need the earlier locale back.
    const QLocale prima;
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    EXPECT_EQ(opzionisalvate::Fattore(1.5f, 1.25), T("1.2"));
    // The zoom is divided by the factor, 1.0 / 1.25 = 0.8, and written with a point even though
    // the Italian locale uses a comma.
    EXPECT_EQ(opzionisalvate::Fattore(1.0f, 1.25), T("0.8"));
    // A factor of 0 is not used as a divisor, so the zoom is written as it is. The negative factor
    // below is ignored in the same way, and 1.234 is cut to two decimals.
    EXPECT_EQ(opzionisalvate::Fattore(1.0f, 0), T("1"));
    EXPECT_EQ(opzionisalvate::Fattore(1.875f, 1.25), T("1.5"));
    EXPECT_EQ(opzionisalvate::Fattore(1.234f, -2), T("1.23"));
    QLocale::setDefault(prima);
}

TEST(OpzioniSalvateTest, Etichette)
{
    OpzStampa o = Opzioni();
    // Starts true and must still be true after the rows up to 24, so that the false set by row 22
    // is clearly its own doing.
    bool cambia = true;
    const auto etichetta = [&](int riga, const QString &cartella = {}) {
        return opzionisalvate::Etichetta(o, riga, 1.25, cartella, cambia);
    };
    EXPECT_EQ(etichetta(0), T("Fissa"));
    EXPECT_EQ(etichetta(1), T("Sì"));
    EXPECT_EQ(etichetta(3), T("Testo"));
    EXPECT_EQ(etichetta(4), T("/srv/stampe"));
    // A folder passed by the caller takes the place of the path in the options; without one, row 4
    // shows /srv/stampe.
    EXPECT_EQ(etichetta(4, T("/home/mario")), T("/home/mario"));
    EXPECT_EQ(etichetta(5), T("Tab"));
    EXPECT_EQ(etichetta(8), T("1.2"));
    EXPECT_EQ(etichetta(11), T("Vero"));
    EXPECT_EQ(etichetta(21), T("7"));
    // Paper 0 is shown as "Default", the same value for which the saved row is removed.
    EXPECT_EQ(etichetta(24), T("Default"));
    EXPECT_TRUE(cambia);
    etichetta(22);
    EXPECT_FALSE(cambia);
    // Rows and labels are numbered differently: row 24 uses label 22, and row 23 has no label,
    // which is reported as -1.
    EXPECT_EQ(opzionisalvate::EtichettaDi(24), 22);
    EXPECT_EQ(opzionisalvate::EtichettaDi(23), -1);
}

// --- the saved options read back -----------------------------------------------------------------

class OpzioniRilette : public ::testing::Test
{
protected:
    void Scrivi(const QString &file, const char *sezione, const char *chiave, const char *valore)
    {
        ggUtil().ScriviIniFile(T(sezione), T(chiave), T(valore), file);
    }

    // Must stay declared before the two paths, because members are initialised in order of
    // declaration and both paths are built from this folder. The folder and its files are deleted
    // with the fixture.
    QTemporaryDir cartella;
    QString terminale = cartella.filePath(QStringLiteral("terminale.ini"));
    QString comune = cartella.filePath(QStringLiteral("comune.ini"));
};

// Saves the options and reads them back into a fresh object, so the texts written by one side must
// be understood by the other, including the codes 9 for the tab and -1 for no delimiter.
TEST_F(OpzioniRilette, SalvateERiletteUguali)
{
    const OpzStampa prima = Opzioni();
    opzionisalvate::Scrivi(prima, QList<bool>(25, true), false, terminale, T("ListaPN"), 1.25, QString());
    // The name has to match the section written above, since Applica is given only the files and
    // takes the section from the options.
    OpzStampa dopo(T("ListaPN"));
    opzionisalvate::Applica(dopo, terminale, comune, 1.25);
    EXPECT_EQ(dopo.StaVidOpz(), prima.StaVidOpz());
    EXPECT_EQ(dopo.ForzaVertOpz(), prima.ForzaVertOpz());
    EXPECT_EQ(dopo.FileNameOpz(), prima.FileNameOpz());
    EXPECT_EQ(dopo.FileFormOpz(), prima.FileFormOpz());
    EXPECT_EQ(dopo.PathDefaultOpz(), prima.PathDefaultOpz());
    EXPECT_EQ(dopo.SepCampiOpz(), T("\t"));
    EXPECT_EQ(dopo.DelimStrOpz(), QString());
    EXPECT_TRUE(dopo.NumNoFormOpz());
    EXPECT_FLOAT_EQ(dopo.FattoreZoom(), 1.5f); // "1.2" of the factor 1.25
    EXPECT_EQ(dopo.MemVidOpz(), 0);
    EXPECT_EQ(dopo.FisFileNameOpz(), prima.FisFileNameOpz());
    EXPECT_TRUE(dopo.FisStampanteOpz());
    EXPECT_EQ(dopo.FisMrAltOpz(), -2);
    EXPECT_EQ(dopo.FisColonneOpz(), 132);
    EXPECT_EQ(dopo.FisRigheOpz(), 72);
    EXPECT_EQ(dopo.FisCodIniCompOpz(), T("^[15"));
    EXPECT_EQ(dopo.NomeStampanteOpz(), T("Laser"));
    EXPECT_EQ(dopo.NomePortaOpz(), T("ipp://laser"));
    EXPECT_EQ(dopo.ValoreIntero(T("NumCassetto")), 7);
    // Each default is the opposite of the saved value, so a key that was not read back would fail:
    // "S" must give true against false, and "N" must give false against true.
    EXPECT_TRUE(dopo.ValoreLogico(T("PdfAutomAbil"), false));
    EXPECT_FALSE(dopo.ValoreLogico(T("EmailInvia"), true));
    EXPECT_FALSE(dopo.LeggiValore(T("NumTipoCarta")).isValid()); // removed when 0
}

// The four flags say which places hold a StaVid key, listed from the strongest to the weakest.
struct CasoPrecedenza
{
    const char *nome;
    bool stampaTerminale, stampaComune, defaultTerminale, defaultComune;
    int staVid; // the value read; -1: the starting one
};

class PrecedenzaOpzioni : public OpzioniRilette, public ::testing::WithParamInterface<CasoPrecedenza>
{
};

// Each place holds its own output kind: the print's own section wins over the defaults, this
// terminal over all terminals.
TEST_P(PrecedenzaOpzioni, PrimaChiaveTrovata)
{
    const CasoPrecedenza &c = GetParam();
    // Each place writes a different number, from 3 for the weakest to 0 for the strongest, so the
    // value read tells which place it came from.
    if (c.defaultComune)
        Scrivi(comune, "Opzioni Stampa", "StaVid", "3");
    if (c.defaultTerminale)
        Scrivi(terminale, "Opzioni Stampa", "StaVid", "2");
    if (c.stampaComune)
        Scrivi(comune, "ListaPN", "StaVid", "1");
    if (c.stampaTerminale)
        Scrivi(terminale, "ListaPN", "StaVid", "0");
    OpzStampa o(T("ListaPN"));
    // Starting from Video and not from the initial Stampante shows that Applica leaves a field as
    // it was when no place holds its key, instead of resetting it.
    o.StaVidLet(tipostampa::Video);
    opzionisalvate::Applica(o, terminale, comune, 1);
    EXPECT_EQ(o.StaVidOpz(), c.staVid < 0 ? tipostampa::Video : c.staVid);
}

// After the two extremes, each case takes away the strongest place still left, and the expected
// number moves from 0 to 1, 2 and 3.
INSTANTIATE_TEST_SUITE_P(Casi, PrecedenzaOpzioni,
    ::testing::Values(CasoPrecedenza { "Nessuna", false, false, false, false, -1 },
        CasoPrecedenza { "Tutte", true, true, true, true, 0 },
        CasoPrecedenza { "StampaComune", false, true, true, true, 1 },
        CasoPrecedenza { "DefaultTerminale", false, false, true, true, 2 },
        CasoPrecedenza { "DefaultComune", false, false, false, true, 3 }),
    [](const auto &info) { return std::string(info.param.nome); });

// A number out of range (7) and a text that is no number (x) are skipped without an error, and the
// fields keep their starting values.
TEST_F(OpzioniRilette, ValoriStraniOVirgola)
{
    Scrivi(terminale, "Opzioni Stampa", "StaVid", "7");
    Scrivi(terminale, "Opzioni Stampa", "FileForm", "x");
    Scrivi(terminale, "Opzioni Stampa", "Fatt", "1,2"); // as the regional format once wrote it
    Scrivi(terminale, "Opzioni Stampa", "DelimStr", "39");
    OpzStampa o(T("ListaPN"));
    // The second path is empty, so the options come from the terminal's ini alone. "1,2" is read
    // as 1.2 and multiplied by 1.25, which gives the 1.5 expected below; 39 is the code of the
    // apostrophe.
    opzionisalvate::Applica(o, terminale, QString(), 1.25);
    EXPECT_EQ(o.StaVidOpz(), tipostampa::Stampante);
    EXPECT_EQ(o.FileFormOpz(), formatofile::TestoExcel);
    EXPECT_FLOAT_EQ(o.FattoreZoom(), 1.5f);
    EXPECT_EQ(o.DelimStrOpz(), T("'"));
}

// "Seleziona Stampante" starts every time from the options saved for the print.
TEST_F(OpzioniRilette, LaStampaPartDalleOpzioniSalvate)
{
    Scrivi(terminale, "Lista di prova", "StaVid", "2");
    Scrivi(terminale, "Lista di prova", "FileName", "/tmp/salvato.csv");
    // These objects are declared before the dialog, so they are destroyed after it and outlive its
    // use of them.
    StampantiScriptate backend;
    StatoStampanti stato;
    MessaggiScriptati msg;
    MenuHostMemoria host;
    const AmbienteStampanti amb { backend, stato, msg, terminale, comune, &host };
    FrmComlinStampa dialogo(amb);
    // The name is set before Carica, which needs it to find the section with the saved options.
    dialogo.osNomeStampa = T("Lista di prova");
    dialogo.Carica();
    EXPECT_EQ(dialogo.mgOpzSta().NomeStampa(), T("Lista di prova"));
    EXPECT_EQ(dialogo.mgOpzSta().StaVidOpz(), tipostampa::File);
    // An unsaved change, made only to be lost: opening the printer choice applies the saved
    // options again, so both the options and the label must go back to /tmp/salvato.csv.
    dialogo.mgOpzSta().FileNameLet(T("/tmp/altro.csv"));
    dialogo.comSceStam_Click();
    ASSERT_NE(dialogo.SceltaStam(), nullptr);
    EXPECT_EQ(dialogo.mgOpzSta().FileNameOpz(), T("/tmp/salvato.csv"));
    EXPECT_EQ(dialogo.SceltaStam()->LabFileName->text(), T("/tmp/salvato.csv"));
    dialogo.SceltaStam()->Scarica();
}

// --- the save panel ------------------------------------------------------------------------------

class PannelloSalvataggio : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Keys of the sections that are not among the options.
        for (const QString &file : { terminale, comune })
            for (const char *sezione : { "ListaPN", "Opzioni Stampa" })
                ggUtil().ScriviIniFile(T(sezione), T("Altro"), T("resta"), file);
    }

    // Opens the dialog on the fixture's options and returns a reference that is good until the
    // next call or the end of the test. The dialog must really be shown, because isVisible on a
    // child widget is false as long as its window is hidden.
    FrmSceltaStam &Apri()
    {
        scelta = std::make_unique<FrmSceltaStam>(amb);
        scelta->Carica();
        // The dialog works on the fixture's own object through this pointer: what it adjusts shows
        // up in opz, and what a test changes in opz afterwards is what gets saved.
        scelta->ImpostaOpzioni(&opz);
        EXPECT_TRUE(scelta->VisDecodOk());
        scelta->show();
        return *scelta;
    }

    QTemporaryDir cartella;
    QString terminale = cartella.filePath(QStringLiteral("terminale.ini"));
    QString comune = cartella.filePath(QStringLiteral("comune.ini"));
    StampantiScriptate backend;
    StatoStampanti stato;
    MessaggiScriptati msg;
    MenuHostMemoria host;
    // The last value is the zoom factor, which turns the 1.5 of the options into the "1.2" shown
    // and saved.
    AmbienteStampanti amb { backend, stato, msg, terminale, comune, &host, 1.25 };
    OpzStampa opz = Opzioni();
    // Declared last so that it is destroyed first, while the options and the environment it was
    // given still exist.
    std::unique_ptr<FrmSceltaStam> scelta;
};

TEST_F(PannelloSalvataggio, SalvaNellaSezioneDellaStampa)
{
    FrmSceltaStam &f = Apri();
    // No printer here offers trays: the dialog has set the tray back to 0.
    EXPECT_EQ(opz.ValoreIntero(T("NumCassetto")), 0);
    // The tray is set again after opening, otherwise row 21 would hold 0 and its key would not be
    // written.
    opz.ScriviValore(T("NumCassetto"), tipovalore::Variante, 7);
    f.ComSalOpz->click();
    EXPECT_TRUE(f.PicSalPar->isVisible());
    EXPECT_EQ(f.FraQualeIni->title(), T("Dove salvare"));
    EXPECT_EQ(f.ComOk->text(), T("&Salvare"));
    EXPECT_EQ(f.LabValParam(8)->text(), T("1.2"));
    EXPECT_EQ(f.LabValParam(0)->text(), T("Fissa"));
    for (int i = 0; i < 25; ++i)
        EXPECT_TRUE(f.Che(i)->isChecked()) << i;
    // Row 3 is FileForm: unticked, it must not reach the ini even though the options have a value
    // for it.
    f.Che(3)->setChecked(false);
    f.ComOk->click();
    EXPECT_FALSE(f.PicSalPar->isVisible());
    EXPECT_EQ(Leggi(terminale, T("ListaPN"), T("StaVid")), T("3"));
    EXPECT_EQ(Leggi(terminale, T("ListaPN"), T("Fatt")), T("1.2"));
    EXPECT_EQ(Leggi(terminale, T("ListaPN"), T("SepCampi")), T("9"));
    EXPECT_EQ(Leggi(terminale, T("ListaPN"), T("DelimStr")), T("-1"));
    EXPECT_EQ(Leggi(terminale, T("ListaPN"), T("Cassetto")), T("7"));
    EXPECT_EQ(Leggi(terminale, T("ListaPN"), T("PdfNomeAutom")), T("S"));
    EXPECT_EQ(Leggi(terminale, T("ListaPN"), T("FileForm")), T("<assente>")); // unticked
    EXPECT_EQ(Leggi(terminale, T("ListaPN"), T("TipoCarta")), T("<assente>")); // paper 0
    EXPECT_EQ(Leggi(terminale, T("ListaPN"), T("FisCodFinComp")), T("<assente>"));
    // Saving to the terminal's ini must leave the shared one without the key.
    EXPECT_EQ(Leggi(comune, T("ListaPN"), T("StaVid")), T("<assente>"));
}

TEST_F(PannelloSalvataggio, SalvaNeiDefaultComuniERimuoveIVuoti)
{
    // Old values are planted in the shared defaults. With the tray at 0 and no file name in the
    // options, saving has to delete both keys, not just skip them, or the old values would come
    // back at the next reading.
    ggUtil().ScriviIniFile(T("Opzioni Stampa"), T("Cassetto"), T("4"), comune);
    ggUtil().ScriviIniFile(T("Opzioni Stampa"), T("FileName"), T("/vecchio.txt"), comune);
    opz.ScriviValore(T("NumCassetto"), tipovalore::Variante, 0);
    opz.FileNameLet(QString());
    FrmSceltaStam &f = Apri();
    f.ComSalOpz->click();
    // The two choices are independent: OptIniStd picks the shared ini, OptSalInDef picks the
    // section of the defaults.
    f.OptIniStd->setChecked(true);
    f.OptSalInDef->setChecked(true);
    f.ComOk->click();
    EXPECT_EQ(Leggi(comune, T("Opzioni Stampa"), T("StaVid")), T("3"));
    EXPECT_EQ(Leggi(comune, T("Opzioni Stampa"), T("Cassetto")), T("<assente>"));
    EXPECT_EQ(Leggi(comune, T("Opzioni Stampa"), T("FileName")), T("<assente>"));
    EXPECT_EQ(Leggi(terminale, T("Opzioni Stampa"), T("StaVid")), T("<assente>"));
}

struct CasoCancella
{
    const char *nome;
    bool comune;
    bool predefiniti;
};

// Takes the whole save-panel fixture, so the "Altro" key that SetUp puts in each section is there
// to show whether a deletion goes too far.
class CancellaOpzioni : public PannelloSalvataggio, public ::testing::WithParamInterface<CasoCancella>
{
};

// Deleting with every row ticked from this terminal's ini once removed the whole section, keys
// of other settings included: only the options' keys go, from either file.
TEST_P(CancellaOpzioni, SoloLeChiaviDelleOpzioni)
{
    const QString file = GetParam().comune ? comune : terminale;
    const QString sezione = GetParam().predefiniti ? T("Opzioni Stampa") : T("ListaPN");
    FrmSceltaStam &f = Apri();
    f.ComSalOpz->click();
    (GetParam().comune ? f.OptIniStd : f.OptIniPers)->setChecked(true);
    (GetParam().predefiniti ? f.OptSalInDef : f.OptSalInStamp)->setChecked(true);
    f.ComOk->click();
    // Stops the test if nothing was saved, because the deletion below would then seem to succeed
    // on keys that were not there.
    ASSERT_EQ(Leggi(file, sezione, T("StaVid")), T("3"));
    // The file and section are not chosen again: the deletion has to act on the ones picked for
    // the save.
    f.ComCancOpz->click();
    EXPECT_EQ(f.FraQualeIni->title(), T("Dove cancellare"));
    EXPECT_EQ(f.ComOk->text(), T("&Cancellare"));
    f.ComOk->click();
    // Covers all 25 rows, including those that the save had skipped because they were empty or 0.
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(Leggi(file, sezione, opzionisalvate::Chiave(i)), T("<assente>")) << i;
    EXPECT_EQ(Leggi(file, sezione, T("Altro")), T("resta"));
}

INSTANTIATE_TEST_SUITE_P(Casi, CancellaOpzioni,
    ::testing::Values(CasoCancella { "TerminaleStampa", false, false },
        CasoCancella { "TerminaleDefault", false, true }, CasoCancella { "ComuneStampa", true, false }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(PannelloSalvataggio, AnnullaESelezione)
{
    FrmSceltaStam &f = Apri();
    f.ComSalOpz->click();
    f.ComDeSelTutto->click();
    for (int i = 0; i < 25; ++i)
        EXPECT_FALSE(f.Che(i)->isChecked()) << i;
    f.ComSelTutto->click();
    EXPECT_TRUE(f.Che(24)->isChecked());
    // Cancelling closes the panel and writes nothing, even with the rows ticked.
    f.ComAnnulla->click();
    EXPECT_FALSE(f.PicSalPar->isVisible());
    EXPECT_EQ(Leggi(terminale, T("ListaPN"), T("StaVid")), T("<assente>"));
    f.ComSalOpz->click();
    // Clearing all the rows and ticking only the first means that a single key may be written:
    // StaVid appears and ForzaVert stays absent.
    f.ComDeSelTutto->click();
    f.Che(0)->setChecked(true);
    f.ComOk->click();
    EXPECT_EQ(Leggi(terminale, T("ListaPN"), T("StaVid")), T("3"));
    EXPECT_EQ(Leggi(terminale, T("ListaPN"), T("ForzaVert")), T("<assente>"));
}

// A print without a name once wrote into a section with no name: its options can go only among
// the defaults.
TEST_F(PannelloSalvataggio, StampaSenzaNome)
{
    // The name is emptied before the dialog opens, so that the panel finds no section of its own
    // to offer.
    opz.NomeStampaLet(QString());
    FrmSceltaStam &f = Apri();
    f.ComSalOpz->click();
    EXPECT_FALSE(f.OptSalInStamp->isEnabled());
    EXPECT_TRUE(f.OptSalInDef->isChecked());
    f.ComOk->click();
    EXPECT_EQ(Leggi(terminale, T("Opzioni Stampa"), T("StaVid")), T("3"));
    EXPECT_EQ(Leggi(terminale, QString(), T("StaVid")), T("<assente>"));
    // Calls the writer directly with an empty section name, since the rule must also hold for
    // callers that do not go through the panel.
    opzionisalvate::Scrivi(opz, QList<bool>(25, true), false, terminale, QString(), 1, QString());
    EXPECT_EQ(Leggi(terminale, QString(), T("StaVid")), T("<assente>"));
}

// The file keeps its encoding and the lines of other settings.
TEST_F(PannelloSalvataggio, IlFileConservaLaCodifica)
{
    // WriteOnly truncates the file, so the sections that SetUp wrote are gone and these bytes are
    // its whole content.
    QFile f1252(terminale);
    ASSERT_TRUE(f1252.open(QIODevice::WriteOnly));
    // The byte E8 is "è" in Windows-1252, and followed by a space it is not valid UTF-8, so the
    // encoding can be recognised. The space also ends the hexadecimal escape in the literal.
    f1252.write("[Config]\r\nDitta=Caff\xe8 Rossi\r\n");
    // Closing flushes the bytes to disk before the dialog reads and rewrites the file.
    f1252.close();
    FrmSceltaStam &f = Apri();
    f.ComSalOpz->click();
    f.ComOk->click();
    QFile letto(terminale);
    ASSERT_TRUE(letto.open(QIODevice::ReadOnly));
    const QByteArray byte = letto.readAll();
    // Compared as raw bytes, because decoding the text first would hide a change of encoding or of
    // line endings. The added lines must end in CR LF like the existing ones.
    EXPECT_TRUE(byte.startsWith("[Config]\r\nDitta=Caff\xe8 Rossi\r\n"));
    EXPECT_TRUE(byte.contains("\r\nStaVid=3\r\n"));
    EXPECT_EQ(DocumentoIni::Leggi(terminale).codifica(), DocumentoIni::Codifica::Windows1252);
}

} // namespace
} // namespace pn
