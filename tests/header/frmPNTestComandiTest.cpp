// The header's command entry on the real window over the demo company: every command through
// ButtonComando with its field check, the component, the windows it opens and the deferred
// re-entry of the field; the window's keys; the check boxes, small buttons, labels and options.

#include "header/BancoTestata.h"

#include "common/frmMsgCom.h"
#include "fattura/frmPNDettFat.h"
#include "header/ComandiTestata.h"
#include "kit/ui/PaginaComandi.h"
#include "kit/ui/ServiziDesktop.h"
#include "platform/db/Transazioni.h"
#include "support/GuidaTasti.h"
#include "support/StatoProgramma.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// The header window, recording in order what it hands to the field checks, to the windows its
// commands open and what the component calls back.
class TestataRegistrata : public frmPNTest
{
public:
    // The overrides below append here in call order, so a test compares the whole sequence a
    // command produced. Porta empties the list last, which keeps the search that set the scene out
    // of the comparison.
    QStringList eventi;
    std::function<void(int16_t)> nelControllo; // runs inside the field check
    // When true, PersPagPri answers 0 for whatever operation it is asked, without going to the
    // real window. That lets a save through that the demo entry would not pass by itself.
    bool accettaScrittura = false;

    // The real field check is not called, so a box's content cannot stop a command here. Only
    // nelControllo can, by setting mbComandoAnnullato.
    void txt_LostFocus(int16_t i) override
    {
        eventi << QStringLiteral("Controllo %1").arg(i);
        if (nelControllo)
            nelControllo(i);
    }
    // Called by the deferred action when it re-enters the box a command was started from; "Rientro
    // 10" therefore means that the timer found the focus still in box 10.
    void txt_GotFocus(int16_t i) override { eventi << QStringLiteral("Rientro %1").arg(i); }
    // The editor is not opened, only noted. The recorded number tells the two ways in apart: 0
    // from "Dettaglio", 1 after a new entry has been saved.
    void GestDettaglioFat(int16_t piDaIns, bool, int32_t) override
    {
        eventi << QStringLiteral("RigheFattura %1").arg(piDaIns);
    }
    void GestDettaglioDiv(int16_t piDaIns, bool, int32_t) override
    {
        eventi << QStringLiteral("RigheDiverse %1").arg(piDaIns);
    }
    void GestScadenziario() override { eventi << QStringLiteral("Scadenziario"); }
    void GestDisagIva() override { eventi << QStringLiteral("Disagg.Iva"); }
    void GestRiaggIva() override { eventi << QStringLiteral("Riagg.Iva"); }
    void LanCespiti(int16_t piModo) override { eventi << QStringLiteral("Cespiti %1").arg(piModo); }
    void GestTrasPNDef() override { eventi << QStringLiteral("Contab"); }
    void TornaInInsDopo() override { eventi << QStringLiteral("TornaInIns"); }
    // The operation is noted before it is answered, so a refused one still shows up: a refused
    // save leaves "Pri 4" with nothing after it. The number is the enum's value, and renumbering
    // OpPagina would change the expected lists.
    QVariant PersPagPri(OpPagina op, QVariant &pvRit, QVariantList &pvArray) override
    {
        eventi << QStringLiteral("Pri %1").arg(static_cast<int>(op));
        return accettaScrittura ? QVariant(0) : frmPNTest::PersPagPri(op, pvRit, pvArray);
    }
    // Unlike PersPagPri this one goes on to the real window in every case, because the header's
    // own work after an operation is part of what the tests look at.
    QVariant PersPagDop(OpPagina op, QVariant &pvRit, QVariantList &pvArray) override
    {
        eventi << QStringLiteral("Dop %1").arg(static_cast<int>(op));
        return frmPNTest::PersPagDop(op, pvRit, pvArray);
    }
};

// The state Porta leaves the window in. In Ricerca entry 2 is only typed into the key boxes and
// not yet looked up.
enum class Modo { Ricerca, Visualizza, Inserimento };
// Where the focus is when the command starts. From a box the command first runs that box's field
// check; from the grid there is no box to check, so no "Controllo" event is expected.
enum class Fuoco { Casella, Griglia };

// Kept free of any gtest base so that it can be combined with both Test and TestWithParam;
// deriving from Test here would give those fixtures two Test bases. Its ASSERT macros leave only
// the helper they stand in, not the calling test.
class BaseComandi
{
protected:
    // Order matters: the window is loaded first, then its focus callbacks are removed, and only
    // then is it shown and activated. Qt reports a focus widget only inside the active window, and
    // Metti relies on that.
    void Prepara()
    {
        banco = std::make_unique<BancoTestata>(MotoreProva::Sqlite);
        f = &banco->Finestra<TestataRegistrata>();
        f->Carica();
        ASSERT_EQ(f->oiLoadOk, 1);
        // These tests follow what the command entry and its timer call: the boxes' own focus
        // events are left out.
        f->txt.GotFocus = nullptr;
        f->txt.LostFocus = nullptr;
        f->show();
        f->activateWindow();
        QApplication::processEvents();
    }
    // Brings the window to the wanted mode through the same "Ricerca" command an operator uses.
    // With number 2 the demo entry is shown; with number 0, after ImpostaRicercaNuovo(1), the
    // window must end up inserting.
    void Porta(Modo modo)
    {
        f->txt(20)->setText(QString::number(banco->anno));
        if (modo == Modo::Visualizza) {
            f->txt(10)->setText(QStringLiteral("2"));
            f->ButtonComando(QStringLiteral("Ricerca"));
            ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Visualizza);
        } else if (modo == Modo::Inserimento) {
            f->ogComPag->ImpostaRicercaNuovo(1);
            f->txt(10)->setText(QStringLiteral("0"));
            f->ButtonComando(QStringLiteral("Ricerca"));
            ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Inserimento);
            // What a new entry needs to be written.
            f->txt(40)->setText(QStringLiteral("GIR"));
            f->txt(140)->setText(QStringLiteral("Nuova registrazione"));
            f->txt(200)->setText(QStringLiteral("Euro"));
            f->txt(210)->setText(QStringLiteral("1"));
        } else {
            f->txt(10)->setText(QStringLiteral("2"));
        }
        // A search arms the deferred action. It has to fire before the list is cleared, otherwise
        // its re-entry would land among the events of the command under test and miTimAzione would
        // still be pending.
        banco->LasciaScattare();
        f->eventi.clear();
    }
    // The box a command leaves: the number in search mode, the description otherwise.
    int Casella(Modo modo) const { return modo == Modo::Ricerca ? 10 : 140; }
    // The cast gives both branches of the conditional one common pointer type. The assertion
    // matters because a focus that was not really taken would silently turn a Casella case into a
    // Griglia one.
    void Metti(Fuoco fuoco, Modo modo)
    {
        QWidget *w = fuoco == Fuoco::Casella ? static_cast<QWidget *>(f->txt(Casella(modo))) : f->dbgDett;
        w->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), w);
    }

    std::unique_ptr<BancoTestata> banco;
    TestataRegistrata *f = nullptr;
};

// --- ButtonComando: key × mode × field state ---------------------------------------------------------------

struct CasoComando
{
    // Becomes the gtest name of the case, so it must be unique within the suite and hold only
    // letters, digits or underscores.
    const char *nome;
    const char *tasto;
    Modo modo;
    Fuoco fuoco;
    // Decides which lines "Dettaglio" opens: "F" gives RigheFattura, while "" and "D" give
    // RigheDiverse.
    const char *tipoDett;
    // Goes into miAggTest. The value 2 is used by the "Annulla" case alone, where undoing must
    // still end by opening the lines.
    int16_t aggTest;
    // Makes the field check drop the command. The case then expects "Controllo 140" and nothing
    // else: no component call, no timer, and mbInComando still false.
    bool annullaNelControllo;
    int16_t confermaDupl; // -1: no question expected
    QStringList eventi;
    // In these cases it is false when the command ends in the lines, the due dates or a VAT run,
    // or never starts. It is true after a search, "Cespiti", "Contab", a refused save and a
    // confirmed duplicate.
    bool timer; // the deferred action is armed
    bool inComando; // the command reached the component
};

class ComandoTestata : public ::testing::TestWithParam<CasoComando>, public BaseComandi
{
protected:
    void SetUp() override { Prepara(); }
};

// The causal type and miAggTest are set after Porta because the search loads the entry's own
// causal and would overwrite them. The reply is queued before the command, since the question is
// asked and answered inside ButtonComando.
TEST_P(ComandoTestata, CampoComponenteEFinestre)
{
    const CasoComando &c = GetParam();
    Porta(c.modo);
    Metti(c.fuoco, c.modo);
    f->causale.msTipoDett = QString::fromLatin1(c.tipoDett);
    f->miAggTest = c.aggTest;
    if (c.annullaNelControllo)
        f->nelControllo = [this](int16_t) { f->mbComandoAnnullato = true; };
    if (c.confermaDupl >= 0)
        banco->messaggi.Rispondi(c.confermaDupl);
    const ModoPagina prima = f->ogComPag->Modo();

    f->ButtonComando(QString::fromLatin1(c.tasto));

    EXPECT_EQ(f->eventi, c.eventi);
    EXPECT_EQ(f->timComPag.Attivo(), c.timer);
    EXPECT_EQ(f->mbInComando, c.inComando);
    // Holds for the dropped command too: ButtonComando consumes the flag its field check set, so
    // the next command starts with it down.
    EXPECT_FALSE(f->mbComandoAnnullato);
    EXPECT_TRUE(f->msComandoInCorso.isEmpty());
    if (!c.inComando) {
        EXPECT_EQ(f->ogComPag->Modo(), prima);
    }
    // The index of the box to re-enter, 10 in search mode and 140 otherwise, or -1 when the
    // command came from the grid. It stays set even when the timer is not armed: the command
    // dropped by its field check leaves 140 here with timComPag idle.
    EXPECT_EQ(f->miTimAzione, c.fuoco == Fuoco::Casella ? Casella(c.modo) : -1);
    // A reply still queued would mean that the expected question was never asked, which the event
    // list alone would not show.
    EXPECT_EQ(banco->messaggi.RisposteInAttesa(), 0u);
}

// Lets the tables below write their expected events as plain literals. Latin-1 is enough because
// the event names are ASCII.
const auto L = [](std::initializer_list<const char *> voci) {
    QStringList l;
    for (const char *v : voci)
        l << QString::fromLatin1(v);
    return l;
};

// The two "Duplica" rows show the rule of consent: reply 2 gives no event, no timer and no
// command, while reply 1 reaches the component as "Pri 17" and arms the timer. The lower-case
// "ricerca" row checks that the key's case does not matter.
INSTANTIATE_TEST_SUITE_P(Comandi, ComandoTestata,
    ::testing::Values(CasoComando { "RicercaDallaChiave", "Ricerca", Modo::Ricerca, Fuoco::Casella, "", 0,
                          false, -1, L({ "Controllo 10", "Pri 3", "Dop 5", "Dop 1" }), true, true },
        CasoComando { "RicercaDallaGrigliaSenzaControllo", "ricerca", Modo::Ricerca, Fuoco::Griglia, "", 0,
            false, -1, L({ "Pri 3", "Dop 5", "Dop 1" }), true, true },
        CasoComando { "DettaglioInRicercaRigheDiverse", "Dettaglio", Modo::Ricerca, Fuoco::Casella, "", 0,
            false, -1, L({ "Controllo 10", "RigheDiverse 0" }), false, true },
        CasoComando { "DettaglioDiFattura", "Dettaglio", Modo::Visualizza, Fuoco::Casella, "F", 0, false, -1,
            L({ "Controllo 140", "RigheFattura 0" }), false, true },
        CasoComando { "Scadenziario", "Scadenziario", Modo::Visualizza, Fuoco::Casella, "D", 0, false, -1,
            L({ "Controllo 140", "Scadenziario" }), false, true },
        CasoComando { "DisaggIva", "Disagg.Iva", Modo::Visualizza, Fuoco::Casella, "D", 0, false, -1,
            L({ "Controllo 140", "Disagg.Iva" }), false, true },
        CasoComando { "RiaggIva", "Riagg.Iva", Modo::Visualizza, Fuoco::Griglia, "D", 0, false, -1,
            L({ "Riagg.Iva" }), false, true },
        CasoComando { "CespitiRiarmaIlTimer", "Cespiti", Modo::Visualizza, Fuoco::Casella, "D", 0, false, -1,
            L({ "Controllo 140", "Cespiti 1" }), true, true },
        CasoComando { "Contab", "Contab", Modo::Visualizza, Fuoco::Casella, "D", 0, false, -1,
            L({ "Controllo 140", "Contab" }), true, true },
        CasoComando { "ScartatoDalControlloDelCampo", "Ricerca", Modo::Visualizza, Fuoco::Casella, "D", 0,
            true, -1, L({ "Controllo 140" }), false, false },
        CasoComando { "CambioVariatoApreLeRighe", "Annulla", Modo::Visualizza, Fuoco::Casella, "D", 2, false,
            -1, L({ "Controllo 140", "Dop 5", "Dop 1", "RigheDiverse 0" }), false, true },
        CasoComando { "SalvataggioRifiutatoNonApreLeRighe", "Salva", Modo::Inserimento, Fuoco::Casella, "F",
            0, false, -1, L({ "Controllo 140", "Pri 4" }), true, true },
        CasoComando { "DuplicaNonConfermata", "Duplica", Modo::Visualizza, Fuoco::Griglia, "D", 0, false, 2,
            L({}), false, false },
        CasoComando { "DuplicaConfermata", "Duplica", Modo::Visualizza, Fuoco::Griglia, "D", 0, false, 1,
            L({ "Pri 17" }), true, true }),
    [](const auto &info) { return std::string(info.param.nome); });

// --- saves of a new entry and the deferred re-entry
// ----------------------------------------------------------

class ComandiTestata : public ::testing::Test, public BaseComandi
{
protected:
    void SetUp() override { Prepara(); }
};

TEST_F(ComandiTestata, SalvataggioAccettatoDiUnaNuovaApreLeRigheDelTipoDellaCausale)
{
    Porta(Modo::Inserimento);
    Metti(Fuoco::Casella, Modo::Inserimento);
    f->causale.msTipoDett = QStringLiteral("F");
    // Without this the real PersPagPri would refuse the entry, as the case
    // SalvataggioRifiutatoNonApreLeRighe expects, and the window would stay in insertion.
    f->accettaScrittura = true;
    f->ButtonComando(QStringLiteral("Salva"));
    ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Visualizza)
        << banco->messaggi.Testi().join(u'|').toStdString();
    EXPECT_EQ(f->eventi.first(), QStringLiteral("Controllo 140"));
    // Only the first and last events are fixed: the field check comes before everything and the
    // invoice lines come after the whole save. The 1 marks lines opened for a new entry, where
    // "Dettaglio" passes 0.
    EXPECT_EQ(f->eventi.last(), QStringLiteral("RigheFattura 1"));
    EXPECT_FALSE(f->timComPag.Attivo());
}

// The check of "Scadenziario" shows a message, and "Cespiti" is launched while that message is up.
// The inner command must skip the field check, or it would raise a second message from inside the
// first. The inner command finishes before the outer one goes on, hence "Cespiti 1" before
// "Scadenziario".
TEST_F(ComandiTestata, UnComandoDuranteIlMessaggioDelControlloNonRipeteIlControllo)
{
    Porta(Modo::Visualizza);
    Metti(Fuoco::Casella, Modo::Visualizza);
    f->nelControllo = [](int16_t) { frmMsgCom::msgCom(QStringLiteral("Data non valida")); };
    banco->messaggi.Rispondi(1, [this] { f->ButtonComando(QStringLiteral("Cespiti")); });
    f->ButtonComando(QStringLiteral("Scadenziario"));
    EXPECT_EQ(f->eventi, L({ "Controllo 140", "Cespiti 1", "Scadenziario" }));
    ASSERT_EQ(banco->messaggi.Messaggi().size(), 1u);
}

// A message window already in use answers 0: that was taken for consent.
TEST_F(ComandiTestata, DuplicaMentreUnAltroMessaggioAttendeNonParte)
{
    Porta(Modo::Visualizza);
    Metti(Fuoco::Griglia, Modo::Visualizza);
    banco->messaggi.Rispondi(1, [this] { f->ButtonComando(QStringLiteral("Duplica")); });
    frmMsgCom::msgCom(QStringLiteral("Elaborazione in corso"));
    EXPECT_TRUE(f->eventi.isEmpty());
    EXPECT_EQ(f->ogComPag->Modo(), ModoPagina::Visualizza);
    // One message only: the question of "Duplica" could not be shown over the waiting one, so the
    // command ended without asking.
    EXPECT_EQ(banco->messaggi.Messaggi().size(), 1u);
    EXPECT_FALSE(f->timComPag.Attivo());
}

// Shows two rules at once: a command started from inside the field check does not run the check
// again, which here would recurse without end, and the outer "Salva" is dropped, so no "Pri 4"
// follows.
TEST_F(ComandiTestata, IlControlloDelCampoPuoLanciareUnComandoDaDentro)
{
    Porta(Modo::Visualizza);
    Metti(Fuoco::Casella, Modo::Visualizza);
    // The field logic opens the due dates itself for a changed customer and drops the command.
    f->nelControllo = [this](int16_t) {
        f->ButtonComando(QStringLiteral("Scadenziario"));
        // Set after the inner command, not before it: a command leaves the flag down when it ends,
        // so an earlier setting would be lost and "Salva" would go on.
        f->mbComandoAnnullato = true;
    };
    f->ButtonComando(QStringLiteral("Salva"));
    EXPECT_EQ(f->eventi, L({ "Controllo 140", "Scadenziario" }));
    EXPECT_FALSE(f->timComPag.Attivo());
}

struct CasoRientro
{
    const char *nome;
    int spostaA; // 0: the focus stays; -1: no control has it; else that box
    bool rientra;
};

class RientroTestata : public ::testing::TestWithParam<CasoRientro>, public BaseComandi
{
protected:
    void SetUp() override { Prepara(); }
};

// "Cespiti" is used because it arms the timer, leaves the mode alone and opens nothing here. The
// focus is then kept, moved to the year box or removed before the timer fires. The re-entry
// depends on the focus, but the reset of miTimAzione, msCtlAttivo and mbInComando must happen in
// all three cases.
TEST_P(RientroTestata, IlTimerRientraSoloNellaCasellaLasciataEAzzeraSempre)
{
    const CasoRientro &c = GetParam();
    Porta(Modo::Ricerca);
    Metti(Fuoco::Casella, Modo::Ricerca);
    f->ButtonComando(QStringLiteral("Cespiti"));
    ASSERT_EQ(f->miTimAzione, 10);
    ASSERT_TRUE(f->timComPag.Attivo());
    if (c.spostaA > 0)
        f->txt(c.spostaA)->setFocus();
    else if (c.spostaA < 0)
        QApplication::focusWidget()->clearFocus();
    banco->LasciaScattare();
    EXPECT_EQ(f->eventi.contains(QStringLiteral("Rientro 10")), c.rientra);
    EXPECT_EQ(f->miTimAzione, -1);
    EXPECT_TRUE(f->msCtlAttivo.isEmpty());
    EXPECT_FALSE(f->mbInComando);
}

INSTANTIATE_TEST_SUITE_P(Rientri, RientroTestata,
    ::testing::Values(CasoRientro { "FuocoRimasto", 0, true },
        CasoRientro { "FuocoSuAltraCasella", 20, false },
        // With no control to read the pending index stayed set and every field check stayed off.
        CasoRientro { "NessunControlloAttivo", -1, false }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(ComandiTestata, RicercaDifferitaDalTimer)
{
    Porta(Modo::Ricerca);
    Metti(Fuoco::Griglia, Modo::Ricerca);
    // miTimAzione holds more than box indexes. A positive value is the box to re-enter, -1 means
    // nothing pending, -10 runs a search and -20 calls TornaInInsDopo. The deferred search comes
    // from no box, so its events have no "Controllo" in front.
    f->miTimAzione = -10;
    f->timComPag.Avvia(f->miTimAzione);
    banco->LasciaScattare();
    EXPECT_EQ(f->eventi, L({ "Pri 3", "Dop 5", "Dop 1" }));
    EXPECT_EQ(f->ogComPag->Modo(), ModoPagina::Visualizza);
    f->eventi.clear();
    f->miTimAzione = -20;
    f->timComPag.Avvia(f->miTimAzione);
    banco->LasciaScattare();
    EXPECT_EQ(f->eventi, L({ "TornaInIns" }));
    EXPECT_EQ(f->miTimAzione, -1);
}

// "Dettaglio" on an invoice entry opens the invoice editor over its lines, the entry locked.
TEST_F(ComandiTestata, DettaglioDiUnaFatturaApreLEditorDelleRighe)
{
    // The plain header is needed here, because TestataRegistrata only notes GestDettaglioFat and
    // would never open the editor.
    frmPNTest &vera = banco->Finestra();
    vera.Carica();
    ASSERT_EQ(vera.oiLoadOk, 1);
    vera.txt(20)->setText(QString::number(banco->anno));
    vera.txt(10)->setText(QStringLiteral("2"));
    vera.ButtonComando(QStringLiteral("Ricerca"));
    ASSERT_EQ(vera.ogComPag->Modo(), ModoPagina::Visualizza);
    // Entry 2 is a general one of type "D"; forcing "F" after the search sends "Dettaglio" to the
    // invoice editor.
    vera.causale.msTipoDett = QStringLiteral("F");
    vera.ButtonComando(QStringLiteral("Dettaglio"));
    // The cast gives null both when no editor was created and when the window is of another type,
    // so the assertion after it covers either failure before ed is used.
    auto *ed = dynamic_cast<frmPNDettFat *>(vera.dettaglio.mfrmDettFat.get());
    ASSERT_NE(ed, nullptr);
    EXPECT_TRUE(ed->isVisible());
    EXPECT_NE(vera.findChild<QStatusBar *>()->currentMessage(),
        QStringLiteral("La gestione delle righe della fattura non è ancora disponibile"));
    // While the editor is open the entry keeps its one row in LockGest, and the header is disabled
    // so that nothing can be changed under the lines.
    EXPECT_EQ(banco->Righe(QStringLiteral("LockGest")), 1);
    EXPECT_EQ(vera.dettaglio.oiInDett, 1);
    EXPECT_FALSE(vera.isEnabled());
}

// --- keys
// -----------------------------------------------------------------------------------------------------

enum class Pulsante { Attivo, Nascosto, Disabilitato };

struct CasoTasto
{
    const char *nome;
    int tasto;
    Qt::KeyboardModifiers modificatori;
    // The command button whose state governs the key. The shortcut must do nothing when a click on
    // that button would not be possible either.
    const char *pulsante;
    Pulsante stato;
    const char *evento; // "" none
};

class TastoTestata : public ::testing::TestWithParam<CasoTasto>, public BaseComandi
{
protected:
    void SetUp() override { Prepara(); }
};

// Visibility and enabling are both set in every case, after Porta, so the outcome does not hang on
// the state the search mode gave the button. The focus is on the grid to keep a "Controllo 10"
// event from preceding the command's own.
TEST_P(TastoTestata, SoloSuPulsantiVisibiliEAbilitati)
{
    const CasoTasto &c = GetParam();
    Porta(Modo::Ricerca);
    QAction *p = f->Pulsante(QString::fromLatin1(c.pulsante));
    p->setVisible(c.stato != Pulsante::Nascosto);
    p->setEnabled(c.stato != Pulsante::Disabilitato);
    Metti(Fuoco::Griglia, Modo::Ricerca);
    Premi(c.tasto, c.modificatori);
    // Tests the first character: an empty literal gives an empty list, not a list holding one
    // empty string.
    const QStringList atteso = *c.evento ? QStringList { QString::fromLatin1(c.evento) } : QStringList {};
    EXPECT_EQ(f->eventi, atteso);
    // Alt+V is this window's VAT command, never the component's change of key fields.
    EXPECT_EQ(f->ogComPag->Modo(), ModoPagina::Ricerca);
}

INSTANTIATE_TEST_SUITE_P(Tasti, TastoTestata,
    ::testing::Values(
        CasoTasto { "AltE", Qt::Key_E, Qt::AltModifier, "Dettaglio", Pulsante::Attivo, "RigheDiverse 0" },
        CasoTasto { "AltENascosto", Qt::Key_E, Qt::AltModifier, "Dettaglio", Pulsante::Nascosto, "" },
        CasoTasto { "F10", Qt::Key_F10, Qt::NoModifier, "Dettaglio", Pulsante::Attivo, "RigheDiverse 0" },
        CasoTasto { "F10Disabilitato", Qt::Key_F10, Qt::NoModifier, "Dettaglio", Pulsante::Disabilitato, "" },
        CasoTasto { "AltZ", Qt::Key_Z, Qt::AltModifier, "Scadenziario", Pulsante::Attivo, "Scadenziario" },
        CasoTasto {
            "AltZDisabilitato", Qt::Key_Z, Qt::AltModifier, "Scadenziario", Pulsante::Disabilitato, "" },
        CasoTasto { "AltV", Qt::Key_V, Qt::AltModifier, "Disagg.Iva", Pulsante::Attivo, "Disagg.Iva" },
        CasoTasto { "AltVNascosto", Qt::Key_V, Qt::AltModifier, "Disagg.Iva", Pulsante::Nascosto, "" },
        CasoTasto {
            "AltVDisabilitato", Qt::Key_V, Qt::AltModifier, "Disagg.Iva", Pulsante::Disabilitato, "" },
        CasoTasto { "AltT", Qt::Key_T, Qt::AltModifier, "Cespiti", Pulsante::Attivo, "Cespiti 1" },
        CasoTasto { "AltK", Qt::Key_K, Qt::AltModifier, "Contab", Pulsante::Attivo, "Contab" },
        CasoTasto { "AltKNascosto", Qt::Key_K, Qt::AltModifier, "Contab", Pulsante::Nascosto, "" }),
    [](const auto &info) { return std::string(info.param.nome); });

// The digit is one more than the page index. Alt+2 with the panel hidden leaves page 0 in place;
// once the panel is visible Alt+3 goes to index 2, and PaginaCorrente has to agree with the tab
// bar.
TEST_F(ComandiTestata, AltCifraCambiaPaginaSoloColPannelloVisibile)
{
    Porta(Modo::Ricerca);
    Metti(Fuoco::Griglia, Modo::Ricerca);
    Premi(Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(f->TasPagine->currentIndex(), 0);
    f->PicClieVis(1, false);
    QApplication::processEvents();
    ASSERT_TRUE(f->PicClieForn->isVisible());
    Metti(Fuoco::Griglia, Modo::Ricerca);
    Premi(Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(f->TasPagine->currentIndex(), 2);
    EXPECT_EQ(f->PaginaCorrente(), 2);
}

TEST_F(ComandiTestata, EscAbbandonaLInserimentoSenzaDomanda)
{
    Porta(Modo::Inserimento);
    // Read before the keys and compared at the end: leaving without a question must not cost the
    // component its MsgAnn setting, which the other ways of undoing go on using.
    const QVariant msgAnn = f->ogComPag->LeggiOpzione(QStringLiteral("MsgAnn"));
    // Gives the entry an unsaved change, so that leaving without a question really discards
    // something. Shift+Esc must not count as Esc, which is why it is tried first.
    f->txt(140)->setText(QStringLiteral("cambiata"));
    Metti(Fuoco::Casella, Modo::Inserimento);
    Premi(Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(f->ogComPag->Modo(), ModoPagina::Inserimento);
    Premi(Qt::Key_Escape);
    EXPECT_EQ(f->ogComPag->Modo(), ModoPagina::Ricerca);
    EXPECT_TRUE(banco->messaggi.Messaggi().empty());
    EXPECT_EQ(f->ogComPag->LeggiOpzione(QStringLiteral("MsgAnn")), msgAnn);
}

// --- year buttons, grid
// ----------------------------------------------------------------------------------------

TEST_F(ComandiTestata, ComAnnoVaAllUltimaDellAnnoENonAltrove)
{
    {
        // An entry of the following year, the last of the archive.
        Transazione t(banco->conn, banco->chiave);
        // Copies the header of entry 1 into the next year as number 1. If the demo year were 2024,
        // the archive would then end at 2025/1 and no longer at 2024/3.
        banco->conn.Scrivi(banco->chiave,
            QStringLiteral(
                "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale) SELECT Anno + 1, 1, DataReg, "
                "Causale FROM MovPnTes WHERE NumReg = 1"));
        t.conferma();
    }
    Porta(Modo::Ricerca);
    // Must stop at the last entry of the year in box 20, number 3, although the archive now goes
    // on into the next year.
    f->ComAnno_Click(1);
    EXPECT_EQ(
        banco->Testo(20) + u'/' + banco->Testo(10), QString::number(banco->anno) + QStringLiteral("/3"));
    EXPECT_EQ(f->masTxtPrec.value(40), banco->Testo(40));
    // The year must not stay fixed as a key once the jump is over. The "Fine" that follows proves
    // it by leaving the year and reaching the entry of the next one.
    EXPECT_EQ(f->ogComPag->CampiPagina(QStringLiteral("Anno"))->oiKeyFisso, 0);
    f->ButtonComando(QStringLiteral("Fine"));
    EXPECT_EQ(banco->Testo(20), QString::number(banco->anno + 1));
}

// With no year there is nothing to search in: the component is not called, and the focus goes from
// the grid to the year box to be filled in.
TEST_F(ComandiTestata, ComAnnoConAnnoVuotoTornaSullAnno)
{
    Porta(Modo::Ricerca);
    f->txt(20)->clear();
    Metti(Fuoco::Griglia, Modo::Ricerca);
    f->ComAnno_Click(0);
    EXPECT_TRUE(f->eventi.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), f->txt(20));
}

TEST_F(ComandiTestata, DoppioClicSullaGrigliaApreLeRighe)
{
    Porta(Modo::Visualizza);
    Metti(Fuoco::Griglia, Modo::Visualizza);
    // The grid has two lines, so 7 can be no row of it. Finding it again after the double click
    // shows that the position was not touched.
    f->dettaglio.olPosDett = 7;
    f->dbgDett->setCurrentIndex(QModelIndex());
    f->dbgdett_DblClick();
    EXPECT_EQ(f->eventi, L({ "RigheDiverse 0" }));
    // No current row: the position is left as it was.
    EXPECT_EQ(f->dettaglio.olPosDett, 7);
    // The grid shows the entry's two lines: the current one is the position handed on.
    ASSERT_EQ(f->dbgDett->model()->rowCount(), 2);
    // Model rows count from 0, so the second line is handed on as position 1.
    f->dbgDett->setCurrentIndex(f->dbgDett->model()->index(1, 0));
    f->dbgdett_DblClick();
    EXPECT_EQ(f->dettaglio.olPosDett, 1);
}

// --- the relevant-operation option
// ----------------------------------------------------------------------------

struct CasoOpzione
{
    const char *nome;
    Modo modo;
    bool destro; // right button, else the Delete key
    bool azzera;
};

class OpzioneTestata : public ::testing::TestWithParam<CasoOpzione>, public BaseComandi
{
protected:
    void SetUp() override { Prepara(); }
};

// Both gestures have to clear the three options together with hidden box 310, and only in search
// mode. With an entry shown or being inserted, option 1 stays on and the box keeps its "I".
TEST_P(OpzioneTestata, CancODestroAzzeranoSoloInRicerca)
{
    const CasoOpzione &c = GetParam();
    Porta(c.modo);
    f->SistemaPagina(1, false);
    QRadioButton *o = f->OptOperazRilIva(1);
    o->setChecked(true);
    ASSERT_EQ(banco->Testo(310), QStringLiteral("I"));
    if (c.destro) {
        // Sent straight to the option with sendEvent, which returns only after the event has been
        // handled, so the state can be read at once.
        QMouseEvent giu(QEvent::MouseButtonPress, QPointF(2, 2), o->mapToGlobal(QPointF(2, 2)),
            Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(o, &giu);
    } else {
        Premi(Qt::Key_Delete, Qt::NoModifier, std::nullopt, o);
    }
    bool acceso = false;
    for (int i = 0; i < 3; ++i)
        acceso = acceso || f->OptOperazRilIva(i)->isChecked();
    EXPECT_EQ(acceso, !c.azzera);
    // Clearing the options left the hidden value behind: the search went on filtering on it.
    EXPECT_EQ(banco->Testo(310), c.azzera ? QString() : QStringLiteral("I"));
}

INSTANTIATE_TEST_SUITE_P(Opzioni, OpzioneTestata,
    ::testing::Values(CasoOpzione { "CancInRicerca", Modo::Ricerca, false, true },
        CasoOpzione { "DestroInRicerca", Modo::Ricerca, true, true },
        CasoOpzione { "CancConRegistrazioneMostrata", Modo::Visualizza, false, false },
        CasoOpzione { "DestroInInserimento", Modo::Inserimento, true, false }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(OpzioneOperazRilev, ValoriDelleTreOpzioni)
{
    EXPECT_EQ(ValoreOperazRilev(0), QStringLiteral("N"));
    EXPECT_EQ(ValoreOperazRilev(1), QStringLiteral("I"));
    EXPECT_EQ(ValoreOperazRilev(2), QStringLiteral("F"));
}

// --- the linked document
// -------------------------------------------------------------------------------------------

class DocCollegato : public ::testing::Test
{
protected:
    // The setting is written before the window is created, so that "§DirDoc§" stands for the
    // temporary folder. The opener is replaced by one that notes the URL and reports success, so
    // no test starts a real viewer.
    void SetUp() override
    {
        banco = std::make_unique<BancoTestata>(MotoreProva::Sqlite);
        banco->amb.AggiungiIni(QStringLiteral("[Base]\nDirDoc=%1\n").arg(dir.path()));
        f = &banco->Finestra();
        ImpostaApritoreDocumenti([this](const QUrl &url) {
            aperti << url;
            return true;
        });
    }
    // The opener captures this fixture; it is taken away here so that nothing can call it after
    // the fixture is destroyed.
    void TearDown() override
    {
        ImpostaApritoreDocumenti({});
        banco.reset();
    }
    QString Crea(const QString &nome, bool eseguibile)
    {
        QFile file(dir.filePath(nome));
        file.open(QIODevice::WriteOnly);
        file.write("x");
        file.close();
        // The execute permission is what distinguishes a program from a document for the test on
        // installa.sh.
        if (eseguibile)
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return file.fileName();
    }
    // A double click as the platform delivers it: press, release, double click, release.
    void DoppioClic(QWidget *w)
    {
        // For a release, Qt's set of pressed buttons describes the state after the event, hence
        // NoButton there while button() is still the left one.
        for (QEvent::Type t : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                 QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease }) {
            const Qt::MouseButtons premuti = t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent e(
                t, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, premuti, Qt::NoModifier);
            QApplication::sendEvent(w, &e);
        }
    }

    QTemporaryDir dir;
    std::unique_ptr<BancoTestata> banco;
    frmPNTest *f = nullptr;
    QList<QUrl> aperti;
};

TEST_F(DocCollegato, DoppioClicApreUnaVoltaSola)
{
    const QString doc = Crea(QStringLiteral("fattura.pdf"), false);
    f->txt(290)->setText(QStringLiteral("§DirDoc§/fattura.pdf"));
    // A double click opened the document twice, once for its click and once for itself.
    DoppioClic(f->label1(290));
    EXPECT_EQ(aperti, (QList<QUrl> { QUrl::fromLocalFile(doc) }));
    EXPECT_TRUE(banco->messaggi.Messaggi().empty());
}

TEST_F(DocCollegato, UnProgrammaNonVieneEseguito)
{
    Crea(QStringLiteral("installa.sh"), true);
    f->txt(290)->setText(QStringLiteral("§DirDoc§/installa.sh"));
    f->label1_Click(290);
    // The file exists and is reachable, so a missing file cannot be the reason that nothing was
    // opened. The message is compared only up to its line break, because what follows is not fixed
    // by this test.
    EXPECT_TRUE(aperti.isEmpty());
    ASSERT_EQ(banco->messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(banco->messaggi.Ultimo().testo().startsWith(
        QStringLiteral("Impossibile eseguire il file richiesto\r\n")));
}

// Spaces alone count as no document. In the second half box 290 does hold a path, so it is the
// label's index, 150 instead of 290, that keeps the click from doing anything.
TEST_F(DocCollegato, VuotoOAltreEtichetteNonFannoNulla)
{
    f->txt(290)->setText(QStringLiteral("   "));
    f->label1_Click(290);
    f->txt(290)->setText(dir.filePath(QStringLiteral("x.pdf")));
    f->label1_Click(150);
    EXPECT_TRUE(aperti.isEmpty());
    EXPECT_TRUE(banco->messaggi.Messaggi().empty());
}

// --- check boxes, notes, transferred entries, on the bare window
// ------------------------------------------------------

class TestataNuda : public ::testing::Test
{
protected:
    // Members are built in this order and destroyed in reverse, so the program state and the
    // scripted messages are in place for the window's whole life.
    StatoProgramma stato;
    MessaggiScriptati messaggi;
    frmPNTest f;
};

struct CasoSpunta
{
    const char *nome;
    int indice;
    Qt::CheckState stato;
    const char *valore;
};

class SpuntaTestata : public ::testing::TestWithParam<CasoSpunta>
{
protected:
    StatoProgramma stato;
    frmPNTest f;
};

// The visible box is brought to the opposite state with its signals blocked, because Qt signals
// only a real change and the preparation itself must not write. Checked gives "S", unchecked "N"
// and the grey state an empty text.
TEST_P(SpuntaTestata, LoStatoVaNellaCasellaNascosta)
{
    const CasoSpunta &c = GetParam();
    QCheckBox *b = f.Che(c.indice);
    {
        const QSignalBlocker blocco(b);
        b->setCheckState(c.stato == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    // A value no state produces: without it the grey case, which expects an empty text, would pass
    // even if nothing were written.
    f.txt(c.indice)->setText(QStringLiteral("?"));
    b->setCheckState(c.stato);
    EXPECT_EQ(f.txt(c.indice)->text(), QString::fromLatin1(c.valore));
}

INSTANTIATE_TEST_SUITE_P(Spunte, SpuntaTestata,
    ::testing::Values(CasoSpunta { "BlacklistSpuntata", 280, Qt::Checked, "S" },
        CasoSpunta { "BlacklistTolta", 280, Qt::Unchecked, "N" },
        CasoSpunta { "BlacklistGrigia", 280, Qt::PartiallyChecked, "" },
        CasoSpunta { "IvaCassaSpuntata", 340, Qt::Checked, "S" },
        CasoSpunta { "IvaCassaTolta", 340, Qt::Unchecked, "N" },
        CasoSpunta { "IvaCassaGrigia", 340, Qt::PartiallyChecked, "" }),
    [](const auto &info) { return std::string(info.param.nome); });

// The flag swallows a single change of box 280 and is cleared by it. So "X" survives the first
// change, and the second writes "S" as usual. Whoever raises the flag must therefore cause a real
// change, or the operator's next click is lost.
TEST_F(TestataNuda, IlClicDellaVisualizzazioneVieneIgnoratoUnaVolta)
{
    QCheckBox *b = f.Che(280);
    b->setCheckState(Qt::Checked);
    f.txt(280)->setText(QStringLiteral("X"));
    f.mbNoCheClick = true;
    b->setCheckState(Qt::Unchecked);
    EXPECT_EQ(f.txt(280)->text(), QStringLiteral("X"));
    EXPECT_FALSE(f.mbNoCheClick);
    b->setCheckState(Qt::Checked);
    EXPECT_EQ(f.txt(280)->text(), QStringLiteral("S"));
}

// Box 340 neither obeys the flag nor clears it: its "S" is written at once, and the flag is still
// up for box 280.
TEST_F(TestataNuda, LaSpuntaIgnorataEQuellaDellaBlacklistSoltanto)
{
    f.mbNoCheClick = true;
    f.Che(340)->setCheckState(Qt::Checked);
    EXPECT_EQ(f.txt(340)->text(), QStringLiteral("S"));
    EXPECT_TRUE(f.mbNoCheClick);
}

// Shared by two suites. In NoteTestata valore is the type of master record and atteso the
// message's title; in TrasferitoTestata they are the content of box 245 and the message's text.
struct CasoTesto
{
    const char *nome;
    const char *valore;
    const char *atteso; // "" nothing shown
};

class NoteTestata : public ::testing::TestWithParam<CasoTesto>
{
protected:
    StatoProgramma stato;
    MessaggiScriptati messaggi;
    frmPNTest f;
};

// The title follows msTipoHelpCF: "3" gives the customer's, "2" the supplier's. With "1" nothing
// is shown even though msNoteCF holds a text.
TEST_P(NoteTestata, TitoloDalTipoDiAnagrafica)
{
    f.controparte.msNoteCF = QStringLiteral("Pagamento solo con bonifico");
    f.causale.msTipoHelpCF = QString::fromLatin1(GetParam().valore);
    f.comNoteCF_Click();
    if (!*GetParam().atteso) {
        EXPECT_TRUE(messaggi.Messaggi().empty());
        return;
    }
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(messaggi.Ultimo().titolo(), QString::fromLatin1(GetParam().atteso));
    EXPECT_EQ(messaggi.Ultimo().testo(), f.controparte.msNoteCF);
    EXPECT_EQ(messaggi.Ultimo().pulsanti(), QStringList { QStringLiteral("&Ok") });
}

INSTANTIATE_TEST_SUITE_P(Note, NoteTestata,
    ::testing::Values(CasoTesto { "Cliente", "3", "Note Cliente" },
        CasoTesto { "Fornitore", "2", "Note Fornitore" }, CasoTesto { "Conto", "1", "" }),
    [](const auto &info) { return std::string(info.param.nome); });

class TrasferitoTestata : public ::testing::TestWithParam<CasoTesto>
{
protected:
    StatoProgramma stato;
    MessaggiScriptati messaggi;
    frmPNTest f;
};

TEST_P(TrasferitoTestata, AvvisoSoloPerLeTrasferite)
{
    f.txt(245)->setText(QString::fromLatin1(GetParam().valore));
    // Called twice on purpose: the warning has no memory, so a transferred entry must give two
    // messages, one for each call.
    f.ControlloTrasferito();
    f.ControlloTrasferito();
    if (!*GetParam().atteso) {
        EXPECT_TRUE(messaggi.Messaggi().empty());
        return;
    }
    ASSERT_EQ(messaggi.Messaggi().size(), 2u);
    // Read as UTF-8 because the expected text has accented letters, which fromLatin1 would split
    // into two characters each.
    EXPECT_EQ(messaggi.Ultimo().testo(), QString::fromUtf8(GetParam().atteso));
}

INSTANTIATE_TEST_SUITE_P(Trasferite, TrasferitoTestata,
    ::testing::Values(
        CasoTesto { "Trasferita", "S", "Attenzione questa registrazione è già stata trasferita" },
        CasoTesto { "TrasferitaMinuscolo", "s", "Attenzione questa registrazione è già stata trasferita" },
        CasoTesto { "NonTrasferita", "N", "" }, CasoTesto { "Vuota", "", "" },
        CasoTesto { "AltroValore", "X", "" }),
    [](const auto &info) { return std::string(info.param.nome); });

} // namespace
