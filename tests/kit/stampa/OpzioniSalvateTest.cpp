// The print options saved in an ini file: the keys and the texts they are written as, the rows
// that are removed instead, and the save panel of the print-choice dialog on temporary ini files.

#include "kit/stampa/OpzioniSalvate.h"
#include "platform/util/DocumentoIni.h"
#include "platform/util/Utilita.h"
#include "kit/stampa/ProvaDialoghiStampa.h"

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

QString L(const char *t)
{
    return QString::fromUtf8(t);
}

QString Leggi(const QString &file, const QString &sezione, const QString &chiave)
{
    QString v;
    if (ggUtil().LeggiIniFile(sezione, chiave, QString(), v, file) == 0)
        return L("<assente>");
    return v;
}

// Options with a value in every row.
OpzStampa Opzioni()
{
    OpzStampa o(L("ListaPN"), L("/srv/stampe"));
    o.StaVidLet(tipostampa::LunghezzaFissa);
    o.ForzaVertLet(true);
    o.FileNameLet(L("/tmp/lista.txt"));
    o.FileFormLet(formatofile::Testo);
    o.SepCampiLet(L("\t"));
    o.DelimStrLet(QString());
    o.NumNoFormLet(true);
    o.FattoreZoomLet(1.5f);
    o.MemVidLet(0);
    o.FisFileNameLet(L("ipp://laser"));
    o.FisStampanteLet(true);
    o.FisMrAltLet(-2);
    o.FisMrBasLet(3);
    o.FisColonneLet(132);
    o.FisRigheLet(72);
    o.FisCodIniCompLet(L("^[15"));
    o.FisUtilCompLet(false);
    o.NomeStampanteLet(L("Laser"));
    o.NomePortaLet(L("ipp://laser"));
    o.ScriviValore(L("NumCassetto"), tipovalore::Variante, 7);
    o.ScriviValore(L("PdfAutomAbil"), tipovalore::Variante, true);
    o.ScriviValore(L("NumTipoCarta"), tipovalore::Variante, 0);
    return o;
}

struct CasoRiga
{
    const char *nome;
    int riga;
    const char *chiave;
    const char *valore;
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
    EXPECT_EQ(opzionisalvate::Chiave(c.riga), L(c.chiave));
    EXPECT_EQ(opzionisalvate::Valore(o, c.riga, 1.25, QString(), cancella), L(c.valore));
    EXPECT_EQ(cancella, c.cancella);
}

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

TEST(OpzioniSalvateTest, SeparatoriEQualificatori)
{
    OpzStampa o;
    bool cancella = false;
    const auto valore = [&](int riga) { return opzionisalvate::Valore(o, riga, 1, QString(), cancella); };
    const std::pair<const char *, const char *> separatori[]
        = { { ";", "59" }, { ",", "44" }, { " ", "32" }, { "", "-1" } };
    for (const auto &[sep, codice] : separatori) {
        o.SepCampiLet(L(sep));
        EXPECT_EQ(valore(5), L(codice)) << sep;
    }
    o.DelimStrLet(L("\""));
    EXPECT_EQ(valore(6), L("34"));
    o.DelimStrLet(L("'"));
    EXPECT_EQ(valore(6), L("39"));
    EXPECT_FALSE(cancella);
    o.DelimStrLet(L(" "));
    valore(6);
    EXPECT_TRUE(cancella);
    o.FileNameLet(L("  "));
    valore(2);
    EXPECT_TRUE(cancella);
}

// "Fatt" was written in the regional format ("1,2"), which a terminal with another one misread.
TEST(OpzioniSalvateTest, FattoreSempreColPunto)
{
    const QLocale prima;
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    EXPECT_EQ(opzionisalvate::Fattore(1.5f, 1.25), L("1.2"));
    EXPECT_EQ(opzionisalvate::Fattore(1.0f, 1.25), L("0.8"));
    EXPECT_EQ(opzionisalvate::Fattore(1.0f, 0), L("1"));
    EXPECT_EQ(opzionisalvate::Fattore(1.875f, 1.25), L("1.5"));
    EXPECT_EQ(opzionisalvate::Fattore(1.234f, -2), L("1.23"));
    QLocale::setDefault(prima);
}

TEST(OpzioniSalvateTest, Etichette)
{
    OpzStampa o = Opzioni();
    bool cambia = true;
    const auto etichetta = [&](int riga, const QString &cartella = {}) {
        return opzionisalvate::Etichetta(o, riga, 1.25, cartella, cambia);
    };
    EXPECT_EQ(etichetta(0), L("Fissa"));
    EXPECT_EQ(etichetta(1), L("Sì"));
    EXPECT_EQ(etichetta(3), L("Testo"));
    EXPECT_EQ(etichetta(4), L("/srv/stampe"));
    EXPECT_EQ(etichetta(4, L("/home/mario")), L("/home/mario"));
    EXPECT_EQ(etichetta(5), L("Tab"));
    EXPECT_EQ(etichetta(8), L("1.2"));
    EXPECT_EQ(etichetta(11), L("Vero"));
    EXPECT_EQ(etichetta(21), L("7"));
    EXPECT_EQ(etichetta(24), L("Default"));
    EXPECT_TRUE(cambia);
    etichetta(22);
    EXPECT_FALSE(cambia);
    EXPECT_EQ(opzionisalvate::EtichettaDi(24), 22);
    EXPECT_EQ(opzionisalvate::EtichettaDi(23), -1);
}

// --- the saved options read back -----------------------------------------------------------------

class OpzioniRilette : public ::testing::Test
{
protected:
    void Scrivi(const QString &file, const char *sezione, const char *chiave, const char *valore)
    {
        ggUtil().ScriviIniFile(L(sezione), L(chiave), L(valore), file);
    }

    QTemporaryDir cartella;
    QString terminale = cartella.filePath(QStringLiteral("terminale.ini"));
    QString comune = cartella.filePath(QStringLiteral("comune.ini"));
};

TEST_F(OpzioniRilette, SalvateERiletteUguali)
{
    const OpzStampa prima = Opzioni();
    opzionisalvate::Scrivi(prima, QList<bool>(25, true), false, terminale, L("ListaPN"), 1.25, QString());
    OpzStampa dopo(L("ListaPN"));
    opzionisalvate::Applica(dopo, terminale, comune, 1.25);
    EXPECT_EQ(dopo.StaVidOpz(), prima.StaVidOpz());
    EXPECT_EQ(dopo.ForzaVertOpz(), prima.ForzaVertOpz());
    EXPECT_EQ(dopo.FileNameOpz(), prima.FileNameOpz());
    EXPECT_EQ(dopo.FileFormOpz(), prima.FileFormOpz());
    EXPECT_EQ(dopo.PathDefaultOpz(), prima.PathDefaultOpz());
    EXPECT_EQ(dopo.SepCampiOpz(), L("\t"));
    EXPECT_EQ(dopo.DelimStrOpz(), QString());
    EXPECT_TRUE(dopo.NumNoFormOpz());
    EXPECT_FLOAT_EQ(dopo.FattoreZoom(), 1.5f); // "1.2" of the factor 1.25
    EXPECT_EQ(dopo.MemVidOpz(), 0);
    EXPECT_EQ(dopo.FisFileNameOpz(), prima.FisFileNameOpz());
    EXPECT_TRUE(dopo.FisStampanteOpz());
    EXPECT_EQ(dopo.FisMrAltOpz(), -2);
    EXPECT_EQ(dopo.FisColonneOpz(), 132);
    EXPECT_EQ(dopo.FisRigheOpz(), 72);
    EXPECT_EQ(dopo.FisCodIniCompOpz(), L("^[15"));
    EXPECT_EQ(dopo.NomeStampanteOpz(), L("Laser"));
    EXPECT_EQ(dopo.NomePortaOpz(), L("ipp://laser"));
    EXPECT_EQ(dopo.ValoreIntero(L("NumCassetto")), 7);
    EXPECT_TRUE(dopo.ValoreLogico(L("PdfAutomAbil"), false));
    EXPECT_FALSE(dopo.ValoreLogico(L("EmailInvia"), true));
    EXPECT_FALSE(dopo.LeggiValore(L("NumTipoCarta")).isValid()); // removed when 0
}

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
    if (c.defaultComune)
        Scrivi(comune, "Opzioni Stampa", "StaVid", "3");
    if (c.defaultTerminale)
        Scrivi(terminale, "Opzioni Stampa", "StaVid", "2");
    if (c.stampaComune)
        Scrivi(comune, "ListaPN", "StaVid", "1");
    if (c.stampaTerminale)
        Scrivi(terminale, "ListaPN", "StaVid", "0");
    OpzStampa o(L("ListaPN"));
    o.StaVidLet(tipostampa::Video);
    opzionisalvate::Applica(o, terminale, comune, 1);
    EXPECT_EQ(o.StaVidOpz(), c.staVid < 0 ? tipostampa::Video : c.staVid);
}

INSTANTIATE_TEST_SUITE_P(Casi, PrecedenzaOpzioni,
    ::testing::Values(CasoPrecedenza { "Nessuna", false, false, false, false, -1 },
        CasoPrecedenza { "Tutte", true, true, true, true, 0 },
        CasoPrecedenza { "StampaComune", false, true, true, true, 1 },
        CasoPrecedenza { "DefaultTerminale", false, false, true, true, 2 },
        CasoPrecedenza { "DefaultComune", false, false, false, true, 3 }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(OpzioniRilette, ValoriStraniOVirgola)
{
    Scrivi(terminale, "Opzioni Stampa", "StaVid", "7");
    Scrivi(terminale, "Opzioni Stampa", "FileForm", "x");
    Scrivi(terminale, "Opzioni Stampa", "Fatt", "1,2"); // as the regional format once wrote it
    Scrivi(terminale, "Opzioni Stampa", "DelimStr", "39");
    OpzStampa o(L("ListaPN"));
    opzionisalvate::Applica(o, terminale, QString(), 1.25);
    EXPECT_EQ(o.StaVidOpz(), tipostampa::Stampante);
    EXPECT_EQ(o.FileFormOpz(), formatofile::TestoExcel);
    EXPECT_FLOAT_EQ(o.FattoreZoom(), 1.5f);
    EXPECT_EQ(o.DelimStrOpz(), L("'"));
}

// "Seleziona Stampante" starts every time from the options saved for the print.
TEST_F(OpzioniRilette, LaStampaPartDalleOpzioniSalvate)
{
    Scrivi(terminale, "Lista di prova", "StaVid", "2");
    Scrivi(terminale, "Lista di prova", "FileName", "/tmp/salvato.csv");
    StampantiScriptate backend;
    StatoStampanti stato;
    MessaggiScriptati msg;
    MenuHostMemoria host;
    const AmbienteStampanti amb { backend, stato, msg, terminale, comune, &host };
    FrmComlinStampa dialogo(amb);
    dialogo.osNomeStampa = L("Lista di prova");
    dialogo.Carica();
    EXPECT_EQ(dialogo.mgOpzSta().NomeStampa(), L("Lista di prova"));
    EXPECT_EQ(dialogo.mgOpzSta().StaVidOpz(), tipostampa::File);
    dialogo.mgOpzSta().FileNameLet(L("/tmp/altro.csv"));
    dialogo.comSceStam_Click();
    ASSERT_NE(dialogo.SceltaStam(), nullptr);
    EXPECT_EQ(dialogo.mgOpzSta().FileNameOpz(), L("/tmp/salvato.csv"));
    EXPECT_EQ(dialogo.SceltaStam()->LabFileName->text(), L("/tmp/salvato.csv"));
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
                ggUtil().ScriviIniFile(L(sezione), L("Altro"), L("resta"), file);
    }

    FrmSceltaStam &Apri()
    {
        scelta = std::make_unique<FrmSceltaStam>(amb);
        scelta->Carica();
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
    AmbienteStampanti amb { backend, stato, msg, terminale, comune, &host, 1.25 };
    OpzStampa opz = Opzioni();
    std::unique_ptr<FrmSceltaStam> scelta;
};

TEST_F(PannelloSalvataggio, SalvaNellaSezioneDellaStampa)
{
    FrmSceltaStam &f = Apri();
    // No printer here offers trays: the dialog has set the tray back to 0.
    EXPECT_EQ(opz.ValoreIntero(L("NumCassetto")), 0);
    opz.ScriviValore(L("NumCassetto"), tipovalore::Variante, 7);
    f.ComSalOpz->click();
    EXPECT_TRUE(f.PicSalPar->isVisible());
    EXPECT_EQ(f.FraQualeIni->title(), L("Dove salvare"));
    EXPECT_EQ(f.ComOk->text(), L("&Salvare"));
    EXPECT_EQ(f.LabValParam(8)->text(), L("1.2"));
    EXPECT_EQ(f.LabValParam(0)->text(), L("Fissa"));
    for (int i = 0; i < 25; ++i)
        EXPECT_TRUE(f.Che(i)->isChecked()) << i;
    f.Che(3)->setChecked(false);
    f.ComOk->click();
    EXPECT_FALSE(f.PicSalPar->isVisible());
    EXPECT_EQ(Leggi(terminale, L("ListaPN"), L("StaVid")), L("3"));
    EXPECT_EQ(Leggi(terminale, L("ListaPN"), L("Fatt")), L("1.2"));
    EXPECT_EQ(Leggi(terminale, L("ListaPN"), L("SepCampi")), L("9"));
    EXPECT_EQ(Leggi(terminale, L("ListaPN"), L("DelimStr")), L("-1"));
    EXPECT_EQ(Leggi(terminale, L("ListaPN"), L("Cassetto")), L("7"));
    EXPECT_EQ(Leggi(terminale, L("ListaPN"), L("PdfNomeAutom")), L("S"));
    EXPECT_EQ(Leggi(terminale, L("ListaPN"), L("FileForm")), L("<assente>")); // unticked
    EXPECT_EQ(Leggi(terminale, L("ListaPN"), L("TipoCarta")), L("<assente>")); // paper 0
    EXPECT_EQ(Leggi(terminale, L("ListaPN"), L("FisCodFinComp")), L("<assente>"));
    EXPECT_EQ(Leggi(comune, L("ListaPN"), L("StaVid")), L("<assente>"));
}

TEST_F(PannelloSalvataggio, SalvaNeiDefaultComuniERimuoveIVuoti)
{
    ggUtil().ScriviIniFile(L("Opzioni Stampa"), L("Cassetto"), L("4"), comune);
    ggUtil().ScriviIniFile(L("Opzioni Stampa"), L("FileName"), L("/vecchio.txt"), comune);
    opz.ScriviValore(L("NumCassetto"), tipovalore::Variante, 0);
    opz.FileNameLet(QString());
    FrmSceltaStam &f = Apri();
    f.ComSalOpz->click();
    f.OptIniStd->setChecked(true);
    f.OptSalInDef->setChecked(true);
    f.ComOk->click();
    EXPECT_EQ(Leggi(comune, L("Opzioni Stampa"), L("StaVid")), L("3"));
    EXPECT_EQ(Leggi(comune, L("Opzioni Stampa"), L("Cassetto")), L("<assente>"));
    EXPECT_EQ(Leggi(comune, L("Opzioni Stampa"), L("FileName")), L("<assente>"));
    EXPECT_EQ(Leggi(terminale, L("Opzioni Stampa"), L("StaVid")), L("<assente>"));
}

struct CasoCancella
{
    const char *nome;
    bool comune;
    bool predefiniti;
};

class CancellaOpzioni : public PannelloSalvataggio, public ::testing::WithParamInterface<CasoCancella>
{
};

// Deleting with every row ticked from this terminal's ini once removed the whole section, keys
// of other settings included: only the options' keys go, from either file.
TEST_P(CancellaOpzioni, SoloLeChiaviDelleOpzioni)
{
    const QString file = GetParam().comune ? comune : terminale;
    const QString sezione = GetParam().predefiniti ? L("Opzioni Stampa") : L("ListaPN");
    FrmSceltaStam &f = Apri();
    f.ComSalOpz->click();
    (GetParam().comune ? f.OptIniStd : f.OptIniPers)->setChecked(true);
    (GetParam().predefiniti ? f.OptSalInDef : f.OptSalInStamp)->setChecked(true);
    f.ComOk->click();
    ASSERT_EQ(Leggi(file, sezione, L("StaVid")), L("3"));
    f.ComCancOpz->click();
    EXPECT_EQ(f.FraQualeIni->title(), L("Dove cancellare"));
    EXPECT_EQ(f.ComOk->text(), L("&Cancellare"));
    f.ComOk->click();
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(Leggi(file, sezione, opzionisalvate::Chiave(i)), L("<assente>")) << i;
    EXPECT_EQ(Leggi(file, sezione, L("Altro")), L("resta"));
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
    f.ComAnnulla->click();
    EXPECT_FALSE(f.PicSalPar->isVisible());
    EXPECT_EQ(Leggi(terminale, L("ListaPN"), L("StaVid")), L("<assente>"));
    f.ComSalOpz->click();
    f.ComDeSelTutto->click();
    f.Che(0)->setChecked(true);
    f.ComOk->click();
    EXPECT_EQ(Leggi(terminale, L("ListaPN"), L("StaVid")), L("3"));
    EXPECT_EQ(Leggi(terminale, L("ListaPN"), L("ForzaVert")), L("<assente>"));
}

// A print without a name once wrote into a section with no name: its options can go only among
// the defaults.
TEST_F(PannelloSalvataggio, StampaSenzaNome)
{
    opz.NomeStampaLet(QString());
    FrmSceltaStam &f = Apri();
    f.ComSalOpz->click();
    EXPECT_FALSE(f.OptSalInStamp->isEnabled());
    EXPECT_TRUE(f.OptSalInDef->isChecked());
    f.ComOk->click();
    EXPECT_EQ(Leggi(terminale, L("Opzioni Stampa"), L("StaVid")), L("3"));
    EXPECT_EQ(Leggi(terminale, QString(), L("StaVid")), L("<assente>"));
    opzionisalvate::Scrivi(opz, QList<bool>(25, true), false, terminale, QString(), 1, QString());
    EXPECT_EQ(Leggi(terminale, QString(), L("StaVid")), L("<assente>"));
}

// The file keeps its encoding and the lines of other settings.
TEST_F(PannelloSalvataggio, IlFileConservaLaCodifica)
{
    QFile f1252(terminale);
    ASSERT_TRUE(f1252.open(QIODevice::WriteOnly));
    f1252.write("[Config]\r\nDitta=Caff\xe8 Rossi\r\n");
    f1252.close();
    FrmSceltaStam &f = Apri();
    f.ComSalOpz->click();
    f.ComOk->click();
    QFile letto(terminale);
    ASSERT_TRUE(letto.open(QIODevice::ReadOnly));
    const QByteArray byte = letto.readAll();
    EXPECT_TRUE(byte.startsWith("[Config]\r\nDitta=Caff\xe8 Rossi\r\n"));
    EXPECT_TRUE(byte.contains("\r\nStaVid=3\r\n"));
    EXPECT_EQ(DocumentoIni::Leggi(terminale).codifica(), DocumentoIni::Codifica::Windows1252);
}

} // namespace
} // namespace pn
