/*
 * Checks the printer routines against a scripted back-end: splitting a device text, listing
 * printers, finding the default, choosing or restoring the printer of a print's options,
 * recognising a network printer. The fixture's `amb` ties together the back-end, the process state
 * `stato`, the scripted messages and an ini file in a temporary folder, so what a routine does
 * through `amb` is read back from those members. Order matters within a test: once a toolkit
 * printer has been activated, `giModoStampante` is 1 and the same calls on other printers give
 * other results. Value tables run as parameterised suites, sequences as single tests.
 */
#include "kit/stampa/RoutineStampanti.h"

#include "kit/stampa/OpzStampa.h"
#include "kit/stampa/StampantiScriptate.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"
#include "support/StampaQt.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pn {
namespace {

using test::MessaggiScriptati;
using test::StampantiScriptate;

// A system whose two lists disagree: "Archivio" is configured but the toolkit cannot print on
// it; "Etichette" has no port; the default printer is "Laser".
class RoutineStampantiProva : public ::testing::Test
{
protected:
    RoutineStampantiProva()
    {
        // Each entry is name, driver, port. The last one has a blank name, which the printer list
        // must leave out.
        backend.profilo = { { QStringLiteral("Laser"), QStringLiteral("HP LaserJet"),
                                QStringLiteral("ipp://laser") },
            { QStringLiteral("Archivio"), QStringLiteral("Generic PS"), QStringLiteral("lpd://archivio") },
            { QStringLiteral("Etichette"), QStringLiteral("Zebra"), QString() },
            { QStringLiteral("   "), QStringLiteral("x"), QStringLiteral("y") } };
        // The third value is the paper size that the current printer reports, 8 for "Colori".
        // "Colori" is missing from the configured list, so finding it proves that the toolkit's
        // list was searched.
        backend.toolkit = { { QStringLiteral("Laser"), QStringLiteral("ipp://laser"), 9 },
            { QStringLiteral("Colori"), QStringLiteral("ipp://colori"), 8 } };
        // The default printer is one text, "name,driver,port"; the tests replace it to simulate
        // another default.
        backend.predefinita = QStringLiteral("Laser,HP LaserJet,ipp://laser");
        // The print's name is also the ini section where its saved printer is looked up.
        opz.NomeStampaLet(QStringLiteral("ListaPN"));
    }

    // Reads a key back from the test's ini file. The default "<manca>" keeps a missing key apart
    // from one that is there with an empty value.
    QString ValoreIni(const QString &sezione, const QString &chiave, int *stato = nullptr)
    {
        QString v;
        const int s = ggUtil().LeggiIniFile(sezione, chiave, QStringLiteral("<manca>"), v, amb.fileIni);
        if (stato)
            *stato = s;
        return v;
    }

    // Declared before `amb`, whose initialiser takes the ini path from this folder.
    QTemporaryDir cartella;
    StampantiScriptate backend;
    StatoStampanti stato;
    MessaggiScriptati msg;
    AmbienteStampanti amb { backend, stato, msg, cartella.filePath(QStringLiteral("terminale.ini")), {},
        nullptr };
    OpzStampa opz;
};

// `valore` is the text after the printer's name, split into `driver` and `porta`.
struct CasoSepara
{
    const char *nome;
    const char *valore;
    const char *driver;
    const char *porta;
};

class SeparaDriverPortaCasi : public ::testing::TestWithParam<CasoSepara>
{
};

TEST_P(SeparaDriverPortaCasi, DriverEPorta)
{
    // Both start with old text, so a case that expects an empty result fails if the routine leaves
    // its outputs alone.
    QString driver = QStringLiteral("vecchio"), porta = QStringLiteral("vecchia");
    SeparaDriverPorta(QString::fromUtf8(GetParam().valore), driver, porta);
    EXPECT_EQ(driver, QString::fromUtf8(GetParam().driver));
    EXPECT_EQ(porta, QString::fromUtf8(GetParam().porta));
}

// The port is the text between the first and second comma: "winspool,Ne00:,15,45" gives "Ne00:",
// while "winspool,Ne00:" has no second comma and gives an empty port. Without a comma even the
// driver stays empty.
INSTANTIATE_TEST_SUITE_P(Valori, SeparaDriverPortaCasi,
    ::testing::Values(CasoSepara { "QuattroCampi", "winspool,Ne00:,15,45", "winspool", "Ne00:" },
        CasoSepara { "UnaVirgola", "winspool,Ne00:", "winspool", "" },
        CasoSepara { "SenzaVirgole", "winspool", "", "" }, CasoSepara { "Vuoto", "", "", "" },
        CasoSepara { "CampiVuoti", ",,", "", "" }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(RoutineStampantiProva, ListaDeiConfiguratiConLeLoroPorte)
{
    QStringList stampanti, porte;
    LeggiListaStampanti(amb, stampanti, porte);
    // Configured order is kept and the two lists run in parallel: "Etichette" stays in with an
    // empty port, so that a row index means the same printer in both.
    EXPECT_EQ(stampanti,
        QStringList({ QStringLiteral("Laser"), QStringLiteral("Archivio"), QStringLiteral("Etichette") }));
    EXPECT_EQ(
        porte, QStringList({ QStringLiteral("ipp://laser"), QStringLiteral("lpd://archivio"), QString() }));

    // The lists still hold the three printers of the first call, so this shows that they are
    // emptied before being filled.
    backend.profilo.clear();
    LeggiListaStampanti(amb, stampanti, porte);
    EXPECT_TRUE(stampanti.isEmpty());
    EXPECT_TRUE(porte.isEmpty());
}

TEST_F(RoutineStampantiProva, PortaEDriverDiUnaStampanteSenzaRiguardoAlleMaiuscole)
{
    QString driver;
    EXPECT_EQ(LeggiPortaStampante(amb, QStringLiteral("archivio"), driver), QStringLiteral("lpd://archivio"));
    EXPECT_EQ(driver, QStringLiteral("Generic PS"));
    // An unknown printer also wipes the driver left by the call before.
    EXPECT_TRUE(LeggiPortaStampante(amb, QStringLiteral("Nessuna"), driver).isEmpty());
    EXPECT_TRUE(driver.isEmpty());
}

// `device` is the whole default-printer text. The name it holds ends up in `psNome` when the
// toolkit knows the printer and in `nonTrovata` when it does not.
struct CasoPred
{
    const char *nome;
    const char *device;
    bool trovata;
    const char *psNome;
    const char *nonTrovata;
    const char *porta;
};

class LeggiStampantePredCasi : public RoutineStampantiProva, public ::testing::WithParamInterface<CasoPred>
{
};

TEST_P(LeggiStampantePredCasi, NomeEPorta)
{
    backend.predefinita = QString::fromUtf8(GetParam().device);
    QString nome, nonTrovata, porta;
    // The result holds a printer just when the toolkit lists it; the port is filled in either way.
    const auto s = LeggiStampantePred(amb, nome, nonTrovata, porta);
    EXPECT_EQ(s.has_value(), GetParam().trovata);
    EXPECT_EQ(nome, QString::fromUtf8(GetParam().psNome));
    EXPECT_EQ(nonTrovata, QString::fromUtf8(GetParam().nonTrovata));
    EXPECT_EQ(porta, QString::fromUtf8(GetParam().porta));
}

INSTANTIATE_TEST_SUITE_P(Valori, LeggiStampantePredCasi,
    ::testing::Values(CasoPred { "NotaAlToolkit", "Laser,HP,ipp://laser", true, "Laser", "", "ipp://laser" },
        CasoPred { "IgnotaAlToolkit", "Archivio,Generic,lpd://a", false, "", "Archivio", "lpd://a" },
        CasoPred { "PortaConVirgole", "Laser,HP,ipp://l,x", true, "Laser", "", "ipp://l,x" },
        // With no default printer the missing key reads ",,,": no name, and the text after the
        // second comma as port.
        CasoPred { "Mancante", "", false, "", "", "," },
        CasoPred { "SenzaVirgole", "Laser", true, "Laser", "", "" }),
    [](const auto &info) { return std::string(info.param.nome); });

// With the last argument true the call is a restore: it acts when the name passed is the one the
// options hold. "Laser" is not "PDFCreator", so it returns false and touches neither the name nor
// the options.
TEST_F(RoutineStampantiProva, RipristinoSuUnaStampanteDiversaNonCambiaNulla)
{
    opz.NomeStampanteLet(QStringLiteral("PDFCreator"));
    opz.NomePortaLet(QStringLiteral("pdf:"));
    QString nome = QStringLiteral("Laser");
    EXPECT_FALSE(ImpostaStampante(amb, nome, opz, true));
    EXPECT_EQ(nome, QStringLiteral("Laser"));
    EXPECT_EQ(opz.NomeStampanteOpz(), QStringLiteral("PDFCreator"));
    EXPECT_EQ(opz.NomePortaOpz(), QStringLiteral("pdf:"));
}

// No printer is saved under "ListaPN" in the new ini file, so the restore falls back to the
// default. The names match despite their case, and the tray stays at 4 because "Archivio" is
// outside the toolkit's list.
TEST_F(RoutineStampantiProva, RipristinoSenzaStampanteSalvataTornaAllaPredefinitaAncheIgnotaAlToolkit)
{
    backend.predefinita = QStringLiteral("Archivio,Generic PS,lpd://archivio");
    opz.NomeStampanteLet(QStringLiteral("PDFCreator"));
    opz.ScriviValore(QStringLiteral("NumCassetto"), tipovalore::Variante, 4);
    QString nome = QStringLiteral("pdfcreator");
    EXPECT_TRUE(ImpostaStampante(amb, nome, opz, true));
    EXPECT_EQ(opz.NomeStampanteOpz(), QStringLiteral("Archivio"));
    EXPECT_EQ(opz.NomePortaOpz(), QStringLiteral("lpd://archivio"));
    EXPECT_EQ(opz.ValoreIntero(QStringLiteral("NumCassetto")), 4);
}

TEST_F(RoutineStampantiProva, RipristinoSullaStampanteSalvataPerLaStampa)
{
    // The saved name is in lower case on purpose: the caller's name takes the saved spelling, the
    // options take the toolkit's "Colori".
    ASSERT_TRUE(ggUtil().ScriviIniFile(
        QStringLiteral("ListaPN"), QStringLiteral("NomeStampante"), QStringLiteral("colori"), amb.fileIni));
    opz.NomeStampanteLet(QStringLiteral("PDFCreator"));
    opz.ScriviValore(QStringLiteral("NumCassetto"), tipovalore::Variante, 4);
    opz.ScriviValore(QStringLiteral("NumTipoCarta"), tipovalore::Variante, 9);
    QString nome = QStringLiteral("PDFCreator");
    EXPECT_TRUE(ImpostaStampante(amb, nome, opz, true));
    EXPECT_EQ(nome, QStringLiteral("colori"));
    EXPECT_EQ(opz.NomeStampanteOpz(), QStringLiteral("Colori"));
    EXPECT_EQ(opz.NomePortaOpz(), QStringLiteral("ipp://colori"));
    // Moving to a toolkit printer clears tray and paper type, which were chosen for the printer
    // being left.
    EXPECT_EQ(opz.ValoreIntero(QStringLiteral("NumCassetto")), 0);
    EXPECT_EQ(opz.ValoreIntero(QStringLiteral("NumTipoCarta")), 0);
}

TEST_F(RoutineStampantiProva, ImpostaStampanteFuoriDalToolkit)
{
    opz.ScriviValore(QStringLiteral("NumCassetto"), tipovalore::Variante, 2);
    QString nome = QStringLiteral("Archivio");
    EXPECT_TRUE(ImpostaStampante(amb, nome, opz, false));
    EXPECT_EQ(opz.NomeStampanteOpz(), QStringLiteral("Archivio"));
    EXPECT_EQ(opz.NomePortaOpz(), QStringLiteral("lpd://archivio"));
    EXPECT_EQ(opz.ValoreIntero(QStringLiteral("NumCassetto")), 2);

    // A configured printer needs a port to be usable outside the toolkit. Both refusals below
    // leave the options on "Archivio" from the successful call.
    nome = QStringLiteral("Etichette"); // configured, but with no port
    EXPECT_FALSE(ImpostaStampante(amb, nome, opz, false));
    nome = QStringLiteral("Sconosciuta");
    EXPECT_FALSE(ImpostaStampante(amb, nome, opz, false));
    EXPECT_EQ(opz.NomeStampanteOpz(), QStringLiteral("Archivio"));
}

// A blank name counts as success with nothing to do. `StampanteDefOri` is not even written, which
// is why its value is invalid and not just empty.
TEST_F(RoutineStampantiProva, AttivaConNomeVuotoNonCambiaNulla)
{
    opz.NomeStampanteLet(QStringLiteral("  "));
    EXPECT_TRUE(AttivaStampanteOpz(amb, opz, true));
    EXPECT_EQ(stato.giModoStampante, 0);
    EXPECT_FALSE(stato.corrente.has_value());
    EXPECT_FALSE(opz.LeggiValore(QStringLiteral("StampanteDefOri")).isValid());
    EXPECT_TRUE(msg.Messaggi().empty());
}

TEST_F(RoutineStampantiProva, AttivaUnaStampanteDelToolkitLaRendeCorrentePerSempre)
{
    opz.NomeStampanteLet(QStringLiteral("colori"));
    EXPECT_TRUE(AttivaStampanteOpz(amb, opz, true));
    // The 1 records that a toolkit printer was made current; from then on printers outside the
    // toolkit's list are refused.
    EXPECT_EQ(stato.giModoStampante, 1);
    EXPECT_EQ(StampanteCorrente(amb).DeviceName, QStringLiteral("Colori"));
    EXPECT_EQ(StampanteCorrente(amb).PaperSize, 8);
    // The default printer no longer moves the current one.
    ASSERT_TRUE(ImpostaStampantePred(amb, QStringLiteral("Archivio")));
    // The process default is now "Archivio", yet the explicit choice wins over it.
    EXPECT_EQ(StampanteCorrente(amb).DeviceName, QStringLiteral("Colori"));
}

// The system's default printer was switched to reach a printer outside the toolkit's list and
// never put back: the program prints on that printer by name and leaves every default alone.
TEST_F(RoutineStampantiProva, AttivaFuoriDalToolkitNonToccaLaPredefinita)
{
    const QString predefinita = backend.predefinita;
    opz.NomeStampanteLet(QStringLiteral("Archivio"));
    EXPECT_TRUE(AttivaStampanteOpz(amb, opz, true));
    EXPECT_EQ(backend.predefinita, predefinita);
    EXPECT_TRUE(stato.predefinitaProcesso.isEmpty());
    EXPECT_EQ(stato.giModoStampante, 0);
    // "Archivio" lives just in the options: the current printer is still the default, whose name
    // is noted in `StampanteDefOri`.
    EXPECT_EQ(StampanteCorrente(amb).DeviceName, QStringLiteral("Laser"));
    EXPECT_EQ(opz.LeggiValore(QStringLiteral("StampanteDefOri"), tipovalore::Testo).toString(),
        QStringLiteral("Laser"));
    EXPECT_EQ(opz.NomeStampanteOpz(), QStringLiteral("Archivio"));
    EXPECT_TRUE(msg.Messaggi().empty());
}

// "Etichette" has no port and the toolkit does not list it, so activation fails. The last argument
// decides whether the operator is told: the second call, with false, fails too but adds no
// message.
TEST_F(RoutineStampantiProva, AttivaUnaStampanteNonUtilizzabileAvvisa)
{
    opz.NomeStampanteLet(QStringLiteral("Etichette"));
    EXPECT_FALSE(AttivaStampanteOpz(amb, opz, true));
    EXPECT_TRUE(opz.LeggiValore(QStringLiteral("StampanteDefOri"), tipovalore::Testo).toString().isEmpty());
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_EQ(msg.Ultimo().testo(),
        QStringLiteral("Impossibile impostare la stampante predefinita\nLa stampa verrà fatta su Laser\n"
                       "per stampare su Etichette uscire dal programma e rientrare"));
    EXPECT_FALSE(AttivaStampanteOpz(amb, opz, false));
    EXPECT_EQ(msg.Messaggi().size(), 1u);
}

// The same "Archivio" that can be activated in a fresh process is refused here, because activating
// "Laser" first has set `giModoStampante` to 1.
TEST_F(RoutineStampantiProva, DopoUnaStampaSulToolkitUnaStampanteFuoriListaERifiutata)
{
    opz.NomeStampanteLet(QStringLiteral("Laser"));
    ASSERT_TRUE(AttivaStampanteOpz(amb, opz, false));
    opz.NomeStampanteLet(QStringLiteral("Archivio"));
    EXPECT_FALSE(AttivaStampanteOpz(amb, opz, false));
    EXPECT_FALSE(opz.LeggiValore(QStringLiteral("StampanteDefOri")).isValid());
    // The last argument names the printer the message says will be used, in place of the current
    // one.
    EXPECT_FALSE(CambiaStampantePred(amb, QStringLiteral("Archivio"), true, QStringLiteral("Ufficio")));
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_TRUE(msg.Ultimo().testo().contains(QStringLiteral("La stampa verrà fatta su Ufficio\n")));
    EXPECT_TRUE(stato.predefinitaProcesso.isEmpty());
}

// `atteso` is whether the printer can be used, not whether some default was changed.
struct CasoCambia
{
    const char *nome;
    const char *stampante;
    bool atteso;
};

class CambiaStampantePredCasi : public RoutineStampantiProva, public ::testing::WithParamInterface<CasoCambia>
{
};

TEST_P(CambiaStampantePredCasi, UtilizzabileSenzaCambiareLaPredefinita)
{
    const QString predefinita = backend.predefinita;
    EXPECT_EQ(
        CambiaStampantePred(amb, QString::fromUtf8(GetParam().stampante), false, {}), GetParam().atteso);
    EXPECT_EQ(backend.predefinita, predefinita);
    EXPECT_TRUE(stato.predefinitaProcesso.isEmpty());
    EXPECT_TRUE(msg.Messaggi().empty());
}

// Run with no toolkit printer activated, so "Archivio" passes on its port alone. A blank name
// passes as nothing to change, and "COLORI" matches whatever its case.
INSTANTIATE_TEST_SUITE_P(Valori, CambiaStampantePredCasi,
    ::testing::Values(CasoCambia { "Vuota", " ", true }, CasoCambia { "DelToolkit", "COLORI", true },
        CasoCambia { "ConfigurataConPorta", "Archivio", true },
        CasoCambia { "SenzaPorta", "Etichette", false }, CasoCambia { "Sconosciuta", "Nessuna", false }),
    [](const auto &info) { return std::string(info.param.nome); });

// With an empty alternative the message falls back to the current printer, here the default
// "Laser".
TEST_F(RoutineStampantiProva, CambiaConMessaggioUsaLaCorrenteQuandoNonCeAlternativa)
{
    EXPECT_FALSE(CambiaStampantePred(amb, QStringLiteral("Nessuna"), true, {}));
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_TRUE(msg.Ultimo().testo().contains(
        QStringLiteral("La stampa verrà fatta su Laser\nper stampare su Nessuna")));
}

TEST_F(RoutineStampantiProva, PredefinitaDelProcessoSoltanto)
{
    // An empty name and a printer without a port are both refused silently, leaving the process
    // default empty.
    EXPECT_FALSE(ImpostaStampantePred(amb, QString()));
    EXPECT_FALSE(ImpostaStampantePred(amb, QStringLiteral("Etichette")));
    EXPECT_TRUE(msg.Messaggi().empty());
    EXPECT_TRUE(stato.predefinitaProcesso.isEmpty());

    EXPECT_TRUE(ImpostaStampantePred(amb, QStringLiteral("Archivio")));
    // Kept in the same "name,driver,port" form as the system's default, which stays on "Laser" as
    // the next check shows.
    EXPECT_EQ(stato.predefinitaProcesso, QStringLiteral("Archivio,Generic PS,lpd://archivio"));
    EXPECT_EQ(backend.predefinita, QStringLiteral("Laser,HP LaserJet,ipp://laser"));
    // The current printer follows this process's default until one is made current.
    EXPECT_EQ(StampanteCorrente(amb).DeviceName, QStringLiteral("Archivio"));
    EXPECT_EQ(StampanteCorrente(amb).Port, QStringLiteral("lpd://archivio"));
}

TEST_F(RoutineStampantiProva, UsaStampantePred)
{
    // Marker values: while no printer has been made current the call must do nothing, so they have
    // to survive it.
    QString nome = QStringLiteral("x"), nonTrovata = QStringLiteral("y"), porta = QStringLiteral("z");
    UsaStampantePred(amb, nome, nonTrovata, porta);
    EXPECT_EQ(nome, QStringLiteral("x"));
    EXPECT_FALSE(stato.corrente.has_value());

    opz.NomeStampanteLet(QStringLiteral("Colori"));
    ASSERT_TRUE(AttivaStampanteOpz(amb, opz, false));
    // Now that "Colori" is current, the call puts the default back as the current printer and
    // reports its name.
    UsaStampantePred(amb, nome, nonTrovata, porta);
    EXPECT_EQ(nome, QStringLiteral("Laser"));
    EXPECT_EQ(StampanteCorrente(amb).DeviceName, QStringLiteral("Laser"));

    backend.predefinita = QStringLiteral("Archivio,Generic PS,lpd://archivio");
    // A default the toolkit does not list raises an error, but the outputs are filled first: the
    // name is emptied, "Archivio" goes to `nonTrovata`, and the current printer remains "Laser".
    EXPECT_THROW(UsaStampantePred(amb, nome, nonTrovata, porta), ErroreVb);
    EXPECT_TRUE(nome.isEmpty());
    EXPECT_EQ(nonTrovata, QStringLiteral("Archivio"));
    EXPECT_EQ(StampanteCorrente(amb).DeviceName, QStringLiteral("Laser"));
}

TEST_F(RoutineStampantiProva, PredefinitaMancanteLasciaLaChiaveVuota)
{
    ASSERT_TRUE(ggUtil().ScriviIniFile(
        QStringLiteral("ListaPN"), QStringLiteral("NomeStampante"), QStringLiteral("Archivio"), amb.fileIni));
    MsgStampantePredMancante(
        amb, QStringLiteral("NomeStampante"), QStringLiteral("Archivio"), QStringLiteral("ListaPN"));
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_EQ(msg.Ultimo().testo(),
        QStringLiteral("Nella lista delle stampanti non è disponibile la stampante predefinita Archivio\n"
                       "Uscire dal programma e rientrare per avere impostato la stampante predefinita"));
    // This local hides the fixture's `stato`; it receives the status of the ini read.
    int stato = 0;
    // Empty and not "<manca>": the key is still in the section, without its old value "Archivio".
    EXPECT_TRUE(ValoreIni(QStringLiteral("ListaPN"), QStringLiteral("NomeStampante"), &stato).isEmpty());
    EXPECT_NE(stato, 0);
}

struct CasoRete
{
    const char *nome;
    const char *stampante;
    const char *piattaforma;
    bool atteso;
};

class VerifStampanteReteCasi : public RoutineStampantiProva, public ::testing::WithParamInterface<CasoRete>
{
};

TEST_P(VerifStampanteReteCasi, NomeDiReteEPiattaforma)
{
    test::MenuHostMemoria host;
    host.ImpostaParametro(QStringLiteral("OSPlatform"), QString::fromUtf8(GetParam().piattaforma));
    // The fixture's environment has no host, and the platform is read from the host's "OSPlatform"
    // parameter.
    amb.host = &host;
    StampanteToolkit s;
    s.DeviceName = QString::fromUtf8(GetParam().stampante);
    EXPECT_EQ(VerifStampanteRete(amb, s), GetParam().atteso);
}

// Both conditions must hold: a name starting with two backslashes (four in the literal) and
// platform "2". A single backslash, another platform or an empty one gives false.
INSTANTIATE_TEST_SUITE_P(Valori, VerifStampanteReteCasi,
    ::testing::Values(CasoRete { "Rete", "\\\\server\\laser", "2", true },
        CasoRete { "ReteAltraPiattaforma", "\\\\server\\laser", "1", false },
        CasoRete { "Locale", "Laser", "2", false }, CasoRete { "UnaBarra", "\\server", "2", false },
        CasoRete { "PiattaformaVuota", "\\\\server\\laser", "", false }),
    [](const auto &info) { return std::string(info.param.nome); });

} // namespace
} // namespace pn
