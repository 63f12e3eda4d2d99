// The printer frame of the print-choice dialog on a scripted back-end: the printer chosen in the
// grid or as the default, the tray list and the paper list, and the port of a fixed-length print.

#include "platform/util/Utilita.h"
#include "kit/stampa/ProvaDialoghiStampa.h"
#include "support/GuidaTasti.h"
#include "support/StampaQt.h"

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

QString L(const char *t)
{
    return QString::fromUtf8(t);
}

class SceltaStampante : public ::testing::Test
{
protected:
    void SetUp() override
    {
        backend.profilo = { { L("Laser"), L("HP"), L("ipp://laser") },
            { L("Colori"), L("Epson"), L("usb://colori") }, { L("Remota"), L("PS"), L("lpd://remota") } };
        backend.toolkit = { { L("Laser"), L("ipp://laser"), 9 }, { L("Colori"), L("usb://colori"), 8 },
            { L("\\\\server\\ufficio"), L("smb://server/ufficio"), 9 } };
        backend.predefinita = L("Laser,HP,ipp://laser");
        backend.cassetti[L("Laser")] = { { 7, L("Cassetto inferiore") }, { 15, L("Alimentazione manuale") } };
        backend.cassetti[L("Colori")] = { { 1, L("Superiore") } };
        backend.carte[L("Laser")] = { { 9, L("A4") }, { 11, L("A5") }, { 9, L("A4 bis") } };
        backend.carte[L("Colori")] = { { 8, L("A3") }, { 9, L("A4") } };
    }
    void TearDown() override { giStaAtt = 0; }

    FrmSceltaStam &Apri()
    {
        scelta = std::make_unique<FrmSceltaStam>(amb);
        scelta->Carica();
        scelta->ImpostaOpzioni(&opz);
        EXPECT_TRUE(scelta->VisDecodOk());
        scelta->show();
        return *scelta;
    }
    void Clic(QTableWidget *g, int riga)
    {
        const QPointF p = g->visualRect(g->model()->index(riga, 1)).center();
        const QPointF globale = g->viewport()->mapToGlobal(p);
        QMouseEvent premuto(
            QEvent::MouseButtonPress, p, globale, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(g->viewport(), &premuto);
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
        (QStringList { L("Nessuna impostazione - Default"), L("     7 - Cassetto inferiore"),
            L("    15 - Alimentazione manuale") }));
    EXPECT_EQ(f.cboCassetti->currentIndex(), 0);
    f.cboCassetti->setCurrentIndex(1);
    EXPECT_EQ(opz.ValoreIntero(QStringLiteral("NumCassetto")), 7);
    f.cboCassetti->setCurrentIndex(0);
    EXPECT_EQ(opz.ValoreIntero(QStringLiteral("NumCassetto")), 0);
}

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
    host.ImpostaPersonal(L("Tutti"), L("StampantiNoCassetti"), QString::fromUtf8(GetParam().valore));
    opz.ScriviValore(QStringLiteral("NumCassetto"), tipovalore::Variante, 7);
    FrmSceltaStam &f = Apri();
    if (GetParam().cassetti) {
        EXPECT_EQ(f.cboCassetti->count(), 3);
        EXPECT_FALSE(f.cboCassetti->isHidden());
        EXPECT_EQ(opz.ValoreIntero(QStringLiteral("NumCassetto")), 7);
        return;
    }
    EXPECT_EQ(Voci(f.cboCassetti), QStringList { L("Nessuna impostazione - Default") });
    // Nothing to choose: the list and its label are hidden.
    EXPECT_TRUE(f.cboCassetti->isHidden());
    EXPECT_TRUE(f.labCassetti->isHidden());
    EXPECT_EQ(opz.ValoreIntero(QStringLiteral("NumCassetto")), 0);
}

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
        (QStringList { L("Nessuna impostazione - Default"), L("9 - A4 (ATTUALE)"), L("11 - A5"),
            L("9 - A4 bis (ATTUALE)") }));
    EXPECT_EQ(f.cboTipoCarta->currentIndex(), 3); // the last item of the number
    f.cboTipoCarta->setCurrentIndex(2);
    EXPECT_EQ(opz.ValoreIntero(QStringLiteral("NumTipoCarta")), 11);
}

TEST_F(SceltaStampante, CartaNonOffertaSceglieLaPrima)
{
    opz.ScriviValore(QStringLiteral("NumTipoCarta"), tipovalore::Variante, 70);
    FrmSceltaStam &f = Apri();
    EXPECT_EQ(f.cboTipoCarta->currentIndex(), 0);
    EXPECT_EQ(opz.ValoreIntero(QStringLiteral("NumTipoCarta")), 0);
}

TEST_F(SceltaStampante, LaSceltaAzzeraCassettoECarta)
{
    opz.ScriviValore(QStringLiteral("NumCassetto"), tipovalore::Variante, 7);
    opz.ScriviValore(QStringLiteral("NumTipoCarta"), tipovalore::Variante, 9);
    FrmSceltaStam &f = Apri();
    Clic(f.GriPri, 1);
    EXPECT_EQ(opz.NomeStampanteOpz(), L("Colori"));
    EXPECT_EQ(opz.NomePortaOpz(), L("usb://colori"));
    EXPECT_EQ(opz.ValoreIntero(QStringLiteral("NumCassetto")), 0);
    EXPECT_EQ(opz.ValoreIntero(QStringLiteral("NumTipoCarta")), 0);
    EXPECT_EQ(
        Voci(f.cboCassetti), (QStringList { L("Nessuna impostazione - Default"), L("     1 - Superiore") }));
    EXPECT_EQ(Voci(f.cboTipoCarta),
        (QStringList { L("Nessuna impostazione - Default"), L("8 - A3 (ATTUALE)"), L("9 - A4") }));
    EXPECT_EQ(f.cboCassetti->currentIndex(), 0);
    EXPECT_EQ(f.cboTipoCarta->currentIndex(), 0);
    EXPECT_EQ(f.LabStaAttuale->text(), L("Stampante: Colori su usb://colori"));
}

TEST_F(SceltaStampante, InvioNellaGrigliaSceglie)
{
    FrmSceltaStam &f = Apri();
    f.activateWindow();
    test::AttendiFinche([&] { return f.isActiveWindow(); });
    f.GriPri->setFocus();
    f.GriPri->setCurrentCell(1, 0);
    test::Premi(Qt::Key_Down);
    EXPECT_TRUE(opz.NomeStampanteOpz().isEmpty());
    test::Premi(Qt::Key_Return);
    EXPECT_EQ(opz.NomeStampanteOpz(), L("Remota"));
}

// A refused printer once left tray and paper 0 in the options while the lists still showed the
// earlier choice: now it changes nothing, so the options and the lists agree.
TEST_F(SceltaStampante, StampanteRifiutataLasciaTuttoComEra)
{
    backend.profilo.push_back({ L("SenzaPorta"), L("HP"), QString() });
    stato.giModoStampante = 1;
    FrmSceltaStam &f = Apri();
    Clic(f.GriPri, 0);
    f.cboCassetti->setCurrentIndex(2);
    f.cboTipoCarta->setCurrentIndex(2);
    Clic(f.GriPri, 2); // "Remota" is not in the toolkit's list, and a print has set the printer
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_TRUE(msg.Ultimo().testo().startsWith(L("Impossibile impostare la stampante predefinita")));
    EXPECT_EQ(opz.NomeStampanteOpz(), L("Laser"));
    EXPECT_EQ(opz.ValoreIntero(QStringLiteral("NumCassetto")), 15);
    EXPECT_EQ(opz.ValoreIntero(QStringLiteral("NumTipoCarta")), 11);
    EXPECT_EQ(f.cboCassetti->currentIndex(), 2);
    EXPECT_EQ(f.cboTipoCarta->currentIndex(), 2);
}

TEST_F(SceltaStampante, StampantePredefinita)
{
    opz.NomeStampanteLet(L("Colori"));
    opz.ScriviValore(QStringLiteral("NumCassetto"), tipovalore::Variante, 1);
    FrmSceltaStam &f = Apri();
    f.ComUsaDef->click();
    EXPECT_EQ(opz.NomeStampanteOpz(), QString());
    EXPECT_EQ(opz.NomePortaOpz(), L("ipp://laser"));
    EXPECT_EQ(opz.ValoreIntero(QStringLiteral("NumCassetto")), 0);
    EXPECT_EQ(f.cboCassetti->count(), 3); // the default printer's trays
}

TEST_F(SceltaStampante, PredefinitaSenzaEffettoSuVideoEFile)
{
    opz.NomeStampanteLet(L("Colori"));
    FrmSceltaStam &f = Apri();
    for (int tipo : { 1, 2 }) {
        f.OptStampaSu(tipo)->click();
        f.ComUsaDef->click();
        EXPECT_EQ(opz.NomeStampanteOpz(), L("Colori")) << tipo;
    }
    EXPECT_TRUE(msg.Messaggi().empty());
}

TEST_F(SceltaStampante, PredefinitaMancanteDopoUnaStampa)
{
    backend.predefinita = L("Sparita,HP,ipp://sparita");
    stato.giModoStampante = 1;
    ggUtil().ScriviIniFile(L("ListaPN"), L("NomeStampante"), L("Colori"), amb.fileIni);
    opz.NomeStampanteLet(L("Colori"));
    FrmSceltaStam &f = Apri();
    f.ComUsaDef->click();
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_TRUE(msg.Ultimo().testo().contains(L("non è disponibile la stampante predefinita Sparita")));
    EXPECT_EQ(opz.NomeStampanteOpz(), L("Colori"));
    QString salvata = L("x");
    ggUtil().LeggiIniFile(L("ListaPN"), L("NomeStampante"), QString(), salvata, amb.fileIni);
    EXPECT_EQ(salvata, QString());
}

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
    host.ImpostaParametro(L("OSPlatform"), QString::fromUtf8(GetParam().piattaforma));
    opz.StaVidLet(tipostampa::LunghezzaFissa);
    FrmSceltaStam &f = Apri();
    Clic(f.GriPorte, GetParam().riga);
    EXPECT_EQ(opz.FisFileNameOpz(), QString::fromUtf8(GetParam().destinazione));
    EXPECT_TRUE(opz.FisStampanteOpz());
    EXPECT_EQ(f.LabFileStampaFis->text(), QString::fromUtf8(GetParam().destinazione));
}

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
    EXPECT_EQ(opz.FisFileNameOpz(), L("ipp://laser"));
    EXPECT_TRUE(opz.FisStampanteOpz());
    EXPECT_EQ(f.LabFileStampaFis->text(), L("ipp://laser"));

    backend.predefinita = L("Sparita,HP,ipp://sparita");
    f.ComUsaDef->click();
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_EQ(opz.FisFileNameOpz(), L("ipp://laser"));
}

TEST_F(SceltaStampante, LaSceltaDiUnaStampanteLasciaIlPdf)
{
    host.ImpostaParametro(L("UsaPdfCreator"), L("S"));
    host.ImpostaParametro(L("StampeEmail"), L("S"));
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

TEST_F(SceltaStampante, PredefinitaConPdfToglieSoloIlPdf)
{
    host.ImpostaParametro(L("UsaPdfCreator"), L("S"));
    opz.ScriviValore(QStringLiteral("PdfAutomAbil"), tipovalore::Variante, true);
    opz.NomeStampanteLet(L("Colori"));
    FrmSceltaStam &f = Apri();
    f.Form_Activate();
    ASSERT_TRUE(f.ChePdfAutom->isChecked());
    f.ComUsaDef->click();
    EXPECT_FALSE(f.ChePdfAutom->isChecked());
    EXPECT_EQ(opz.NomeStampanteOpz(), L("Colori"));
    f.ComUsaDef->click();
    EXPECT_EQ(opz.NomeStampanteOpz(), QString());
}

TEST_F(SceltaStampante, SenzaStampantiSoloLaVoceDefault)
{
    backend = StampantiScriptate {};
    FrmSceltaStam &f = Apri();
    EXPECT_EQ(Voci(f.cboCassetti), QStringList { L("Nessuna impostazione - Default") });
    EXPECT_EQ(Voci(f.cboTipoCarta), QStringList { L("Nessuna impostazione - Default") });
    EXPECT_TRUE(msg.Messaggi().empty());
}

} // namespace
} // namespace pn
