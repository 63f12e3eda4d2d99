/*
 * Tests the program's side of the dialogue with the menu host. A command sent with host.Comanda
 * reaches the program through the link, and the tests compare the answer, the hooks called and the
 * messages shown; two tables of cases cover the command words and the e-invoice texts. The last
 * tests go the other way, with SegnalaErroreMenu sending a text to the host. The fixture sets the
 * global pointers and the launch data that the cases rely on.
 */
#include "app/ComandiMenu.h"
#include "contesto/Contesto.h"
#include "platform/util/ErroreVb.h"
#include "support/AgganciRegistrati.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiRegistrati.h"
#include "support/StatoProgramma.h"

#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// The program's side of the link, attached to the in-memory host, with recorded hooks and messages.
class ComandiMenu : public ::testing::Test
{
protected:
    // There are two sets of launch data: one stored under the key K7, read by "attiva", and one
    // without a key, read by "passaa". Their values differ, so the ApriForm text shows which set
    // was used: VenGes,S2,P3 or Chi,KS,PL.
    ComandiMenu()
    {
        ggMenuClient = &host;
        gscMenuComandi = &link;
        host.ImpostaInfoLancioPerChiave(QStringLiteral("K7"),
            { QStringLiteral("/F frmpntestfitt /H aiuto.chm"), QStringLiteral("VenGes"), QStringLiteral("S2"),
                QStringLiteral("P3"), QString() });
        host.ImpostaInfoLancio({ QStringLiteral("/F frmpntest"), QStringLiteral("Chi"), QStringLiteral("KS"),
            QStringLiteral("PL"), QString() });
    }
    StatoProgramma stato;
    MenuHostMemoria host;
    // Declared after host because it is built on it; members are destroyed in reverse order, so
    // the link goes first.
    scMenuComandiClie link { host };
    AgganciRegistrati agganci;
    MessaggiRegistrati messaggi;
};

// --- every command word, in any case -----------------------------------------------------------

struct CasoComando
{
    const char *nome;
    QString comando;
    QVariant parametro;
    QString key;
    QVariant risposta;
    QStringList chiamate; // hooks the command must call, in order
};

class ParolaComando : public ComandiMenu, public ::testing::WithParamInterface<CasoComando>
{
};

TEST_P(ParolaComando, RispondeEAgisce)
{
    const CasoComando &c = GetParam();
    // The loaded form and the two keys are the same for all the rows. The row that sends FRMPNTEST
    // must find frmPNTest in this list, so the search cannot depend on the case of the letters.
    agganci.caricate << QStringLiteral("frmPNTest");
    gsLanciaKeyPrim = QStringLiteral("CespGes");
    gsLanciaKeySec = QStringLiteral("CeSp");
    const QVariant risposta = host.Comanda(c.comando, c.parametro, c.key);
    EXPECT_EQ(risposta, c.risposta) << risposta.toString().toStdString();
    EXPECT_EQ(agganci.chiamate, c.chiamate);
    EXPECT_TRUE(messaggi.msgCom.isEmpty());
    // The link records the last command as the host sent it.
    EXPECT_EQ(link.UltCom, c.comando);
    EXPECT_EQ(link.UltParamVar, c.parametro);
}

const QString vuoto;
// The ritornoa rows show a choice: with an empty name, or a form that is not loaded, the help is
// updated and the active window takes the focus; with a loaded form, that form is opened under the
// name as the host wrote it. Unknown and empty words are answered with an empty text and call no
// hook.
INSTANTIATE_TEST_SUITE_P(Comandi, ParolaComando,
    ::testing::Values(
        CasoComando { "fine", QStringLiteral("fine"), {}, {}, vuoto, { QStringLiteral("ChiudiForms") } },
        CasoComando { "FINE", QStringLiteral("FINE"), {}, {}, vuoto, { QStringLiteral("ChiudiForms") } },
        CasoComando { "esiste", QStringLiteral("Esiste"), {}, {}, true, {} },
        CasoComando { "ritornoaVuoto", QStringLiteral("ritornoa"), QString(), {}, vuoto,
            { QStringLiteral("AggiornaAiuto"), QStringLiteral("FuocoFinestraAttiva") } },
        CasoComando { "ritornoaNonCaricata", QStringLiteral("RitornoA"), QStringLiteral("frmAltra"), {},
            vuoto, { QStringLiteral("AggiornaAiuto"), QStringLiteral("FuocoFinestraAttiva") } },
        CasoComando { "ritornoaCaricata", QStringLiteral("ritornoa"), QStringLiteral("FRMPNTEST"), {}, vuoto,
            { QStringLiteral("ApriForm(FRMPNTEST,0,,,,)") } },
        CasoComando { "attiva", QStringLiteral("ATTIVA"), {}, QStringLiteral("K7"), vuoto,
            { QStringLiteral("ApriForm(frmpntestfitt,-1,K7,VenGes,S2,P3)") } },
        CasoComando {
            "preppassaa", QStringLiteral("PrepPassaA"), {}, {}, vuoto, { QStringLiteral("PassaATutte") } },
        CasoComando { "passaa", QStringLiteral("passaA"), QStringLiteral("frmpntestfatt"),
            QStringLiteral("K8"), vuoto, { QStringLiteral("ApriForm(frmpntestfatt,0,K8,Chi,KS,PL)") } },
        CasoComando { "keyprgprim", QStringLiteral("KeyPrgPrim"), {}, {}, QStringLiteral("CespGes"), {} },
        CasoComando { "keyprgsec", QStringLiteral("keyprgsec"), {}, {}, QStringLiteral("CeSp"), {} },
        CasoComando {
            "paramprgclie", QStringLiteral("PARAMPRGCLIE"), {}, {}, QStringLiteral("$Default$"), {} },
        CasoComando {
            "comandoprgclie", QStringLiteral("comandoprgclie"), QStringLiteral("x"), {}, vuoto, {} },
        CasoComando {
            "sconosciuto", QStringLiteral("chiudituttoadesso"), QStringLiteral("x"), {}, vuoto, {} },
        CasoComando { "vuoto", QString(), {}, {}, vuoto, {} }),
    [](const auto &info) { return std::string(info.param.nome); });

// The table sees only the hook; this checks that "attiva" also calls the host's Attiva, with the
// key it was given.
TEST_F(ComandiMenu, AttivaPreparaIlLancioNelHost)
{
    host.Comanda(QStringLiteral("attiva"), {}, QStringLiteral("K7"));
    EXPECT_EQ(host.UltimaChiamata(QStringLiteral("Attiva")), QVariantList { QStringLiteral("K7") });
}

// No key is set here, so the test depends on gsLanciaKeySec being empty at the start, even after a
// table case has set it to CeSp.
TEST_F(ComandiMenu, KeyPrgSecPrimaDiOgniLancioRispondeVuoto)
{
    EXPECT_EQ(host.Comanda(QStringLiteral("keyprgsec")), QVariant(QString()));
}

TEST_F(ComandiMenu, FineCheNonChiudeRispondeIlMotivo)
{
    bool inCorsoDurante = false;
    // This hook refuses to close and notes the flag while it runs. The flag must be on during the
    // attempt and off after the refusal, or later code would still see a closing under way.
    ggAgganci().ChiudiForms = [&] {
        inCorsoDurante = gbChiusuraInCorso;
        return false;
    };
    agganci.finestreCaricate = 2;
    EXPECT_EQ(host.Comanda(QStringLiteral("fine")).toString(), QStringLiteral("No Chiudi"));
    EXPECT_TRUE(inCorsoDurante);
    EXPECT_FALSE(gbChiusuraInCorso);

    // A text in gsRispostaFine replaces the generic "No Chiudi".
    gsRispostaFine = QStringLiteral("Maschera Modal");
    EXPECT_EQ(host.Comanda(QStringLiteral("Fine")).toString(), QStringLiteral("Maschera Modal"));
}

TEST_F(ComandiMenu, PreppassaaIgnoraGliErroriDelleFinestre)
{
    // The exception has to stop inside the command: the host still gets its empty answer.
    ggAgganci().PassaATutte = [] { throw ErroreVb(91, QStringLiteral("oggetto mancante")); };
    EXPECT_EQ(host.Comanda(QStringLiteral("preppassaa")), QVariant(QString()));
}

TEST_F(ComandiMenu, UltParamDiUnVettoreEIlPrimoElemento)
{
    // A list gives its first element as UltParam, a single value its own text, so 42 becomes "42".
    // The word is an unknown one, which shows that the parameter is recorded even when there is
    // nothing to carry out.
    host.Comanda(QStringLiteral("sconosciuto"), QVariantList { QStringLiteral("a"), 2 });
    EXPECT_EQ(link.UltParam, QStringLiteral("a"));
    host.Comanda(QStringLiteral("sconosciuto"), 42);
    EXPECT_EQ(link.UltParam, QStringLiteral("42"));
}

// --- the e-invoice texts ------------------------------------------------------------------------

struct CasoFE
{
    const char *nome;
    QString comando;
    QVariant parametro;
    // Messages expected, in order; empty when the command must stay silent, as when no invoice is
    // waiting.
    QStringList mostrati;
};

class ComandoFE : public ComandiMenu, public ::testing::WithParamInterface<CasoFE>
{
};

TEST_P(ComandoFE, MostraIlTestoERispondeVuoto)
{
    EXPECT_EQ(host.Comanda(GetParam().comando, GetParam().parametro), QVariant(QString()));
    EXPECT_EQ(messaggi.msgCom, GetParam().mostrati);
}

// Builds the seven-element vector of the e-invoice commands. Element 2 is the state and element 6
// the number sent; element 3 holds the error text, the rejected invoices or the number waiting,
// depending on the command and the state. So fe(0, 3) with FEAttesa gives "Ci sono 3 fatture in
// attesa", and fe(7, "Servizio assente") gives "Err: 7 - Servizio assente".
QVariantList fe(QVariant stato, QVariant el3, QVariant el6 = QVariant())
{
    return { QStringLiteral("id"), QString(), stato, el3, QString(), QString(), el6 };
}

// A malformed parameter is reported like a failed operation: 13 when it is not a vector or its
// state is not a number, 5 when the vector is too short, as { 1, 2, 0 }, which has a state but no
// element 3. Counts have a dot between the thousands.
INSTANTIATE_TEST_SUITE_P(FatturaElettronica, ComandoFE,
    ::testing::Values(CasoFE { "InvioRiuscito", QStringLiteral("FEInvio"), fe(0, QString(), 1234),
                          { QStringLiteral("Inviate 1.234 fatture") } },
        CasoFE { "InvioMaiuscolo", QStringLiteral("FEINVIO"), fe(0, QString(), 7),
            { QStringLiteral("Inviate 7 fatture") } },
        CasoFE { "InvioConScarti", QStringLiteral("feinvio"), fe(0, QStringLiteral(" 12, 13"), 1000000),
            { QStringLiteral("Inviate 1.000.000 fatture\r\nFatture non inviate per errori 12, 13") } },
        CasoFE { "InvioInErrore", QStringLiteral("FEInvio"), fe(53, QStringLiteral("File non trovato"), 0),
            { QStringLiteral("Errore nell'invio delle fatture\r\nErr: 53 - File non trovato") } },
        CasoFE { "InvioParametroNonVettore", QStringLiteral("FEInvio"), QStringLiteral("0"),
            { QStringLiteral("Errore nell'invio delle fatture\r\nErr: 13 - Parametro non valido") } },
        CasoFE { "InvioVettoreCorto", QStringLiteral("FEInvio"), QVariantList { 1, 2, 0 },
            { QStringLiteral("Errore nell'invio delle fatture\r\nErr: 5 - Parametro non valido") } },
        CasoFE { "InvioStatoNonNumerico", QStringLiteral("FEInvio"), fe(QStringLiteral("ok?"), QString(), 1),
            { QStringLiteral("Errore nell'invio delle fatture\r\nErr: 13 - Parametro non valido") } },
        CasoFE { "AttesaNessuna", QStringLiteral("FEAttesa"), fe(0, 0), {} },
        CasoFE { "AttesaAlcune", QStringLiteral("feattesa"), fe(0, 3),
            { QStringLiteral("Ci sono 3 fatture in attesa") } },
        CasoFE { "AttesaInErrore", QStringLiteral("FEAttesa"), fe(7, QStringLiteral("Servizio assente")),
            { QStringLiteral("Errore nella richiesta di fatture in attesa\r\nErr: 7 - Servizio assente") } },
        CasoFE { "AttesaParametroNullo", QStringLiteral("FEAttesa"), QVariant(),
            { QStringLiteral(
                "Errore nella richiesta di fatture in attesa\r\nErr: 13 - Parametro non valido") } }),
    [](const auto &info) { return std::string(info.param.nome); });

// --- the reverse direction: a text for the host to show -----------------------------------------

TEST_F(ComandiMenu, SegnalaErroreMenuComponeIlTesto)
{
    SegnalaErroreMenu(QVariant(QStringLiteral("La form richiesta e' inesistente")), QVariant(5),
        QStringLiteral("["), QStringLiteral("]"));
    EXPECT_EQ(host.MsgBox(), QStringList { QStringLiteral("[Errore(5): La form richiesta e' inesistente]") });
    EXPECT_EQ(host.UltimaChiamata(QStringLiteral("InviaComando")).at(1), QVariant(QStringLiteral("Tutti")));
    EXPECT_EQ(agganci.chiamate, QStringList { QStringLiteral("ChiudiSplash") });
}

TEST_F(ComandiMenu, SegnalaErroreMenuSenzaArgomentiUsaLErroreCorrente)
{
    // The first error has a source, which is shown in place of the description; the second has
    // none, so its description is used. 0x80040000 is the base that Visual Basic calls
    // vbObjectError, and it is taken off: only 1234 is shown.
    const ErroreVb conFonte(static_cast<int32_t>(0x80040000u + 1234), QStringLiteral("descrizione"),
        QStringLiteral("Gestione Prima Nota."));
    SegnalaErroreMenu(std::nullopt, std::nullopt, QString(), QString(), &conFonte);
    const ErroreVb senzaFonte(3022, QStringLiteral("Chiave duplicata"));
    SegnalaErroreMenu(std::nullopt, std::nullopt, QString(), QString(), &senzaFonte);
    // The extra parentheses keep the macro from taking the comma between the braces as a separator
    // of its own arguments.
    EXPECT_EQ(host.MsgBox(),
        (QStringList { QStringLiteral("Errore(1234): Gestione Prima Nota."),
            QStringLiteral("Errore(3022): Chiave duplicata") }));
}

TEST_F(ComandiMenu, SegnalaErroreMenuSenzaHostSollevaLErrore)
{
    // With the host failing, the text cannot be shown, so the caller must get an exception instead
    // of silence.
    host.ImpostaGuasto(true);
    EXPECT_THROW(
        SegnalaErroreMenu(QVariant(QStringLiteral("x")), QVariant(1), QString(), QString()), ErroreVb);
}

} // namespace
