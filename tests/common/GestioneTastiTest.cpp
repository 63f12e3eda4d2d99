/*
 * Drives the keyboard handling from the outside: a test opens a window of fields, sends key
 * presses and then checks the focus, the field text, the commands the window recorded and the
 * messages shown. The shared fixture gives each test fresh key state, an in-memory host and
 * scripted answers, and the search fixture adds an open window with known text. Answers have to be
 * queued before the key that asks for them, since teardown fails if one is left over. Three tables
 * cover the keypad's decimal key, the host's replies to Ctrl keys and navigation by window type,
 * while a few tests call the handling functions directly.
 */
#include "common/GestioneTasti.h"
#include "contesto/Contesto.h"
#include "kit/ui/CodiciTasti.h"
#include "kit/ui/TestoControlli.h"
#include "support/FinestraTastiProva.h"
#include "support/GuidaRegistrata.h"
#include "support/GuidaTasti.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"
#include "support/StatoProgramma.h"

#include <QApplication>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// The program's context with the in-memory host, fresh key state and scripted messages; all
// put back afterwards.
class Tasti : public ::testing::Test
{
protected:
    // The key state is global and outlives a test, so a search text or comparison mode left by one
    // test would change the next. The host pointer is set here, before a test opens its window and
    // sends keys.
    void SetUp() override
    {
        gStatoTasti() = StatoTasti {};
        ggMenuClient = &host;
    }
    void TearDown() override
    {
        // An answer still waiting means that a question the test counted on was never asked, so
        // each test also checks the number of its prompts without saying so.
        EXPECT_EQ(messaggi.RisposteInAttesa(), 0u);
        // The handler may be a lambda holding references to a test's local variables. Clearing it
        // here keeps a later key press from calling it after those variables are gone.
        ImpostaGestoreTastoF1({});
    }

    QWidget *fuoco() const { return QApplication::focusWidget(); }

    // Declared first, so it is built before the host and the messages and destroyed after them.
    StatoProgramma stato;
    MenuHostMemoria host;
    MessaggiScriptati messaggi;
};

// --- Enter as Tab --------------------------------------------------------------------------------

TEST_F(Tasti, InvioPassaAlCampoSeguenteSaltaIlDisabilitatoEGira)
{
    FinestraTastiProva f;
    f.Apri(0);
    ASSERT_EQ(fuoco(), f.txt(0));

    // The multi-line box is field 2, and with field 3 disabled the ring is 0, 1, 2, 4 and back to
    // 0.
    Premi(Qt::Key_Return);
    EXPECT_EQ(fuoco(), f.txt(1));
    Premi(Qt::Key_Return);
    EXPECT_EQ(fuoco(), f.txt(2)); // the empty multi-line box is not in use
    // Qt gives the keypad's Enter a key code of its own, so it is pressed here once to show that
    // it moves the focus as Return does.
    Premi(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(fuoco(), f.txt(4)); // txt(3) is disabled
    Premi(Qt::Key_Return);
    EXPECT_EQ(fuoco(), f.txt(0));

    // Shift reverses the ring: from 0 it wraps back to 4, then skips the disabled 3 and lands on
    // 2.
    Premi(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(fuoco(), f.txt(4));
    Premi(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(fuoco(), f.txt(2));
    // Enter was used up by the move: it ran no command of the window and left no character in the
    // field.
    EXPECT_TRUE(f.comandi.isEmpty());
    EXPECT_TRUE(f.linea(0)->text().isEmpty());
}

TEST_F(Tasti, InvioNonSpostaSeNessunAltroCampoPuoRicevereIlFuoco)
{
    FinestraTastiProva f;
    f.Apri(0);
    // With these three hidden and field 3 disabled, no other field can take the focus. The search
    // for the next one has to end back at field 0.
    for (int i : { 1, 2, 4 })
        f.txt(i)->hide();
    Premi(Qt::Key_Return);
    EXPECT_EQ(fuoco(), f.txt(0));
}

TEST_F(Tasti, InvioInUnaCasellaMultiLineaInUsoVaACapo)
{
    FinestraTastiProva f;
    f.Apri(2);
    f.multi()->setPlainText(QStringLiteral("riga"));
    // A selection of length 0 at 4 puts the caret after the four letters of "riga". The box now
    // holds text that is not wholly selected, which is what makes it keep Enter for itself.
    Seleziona(f.multi(), 4, 0);

    Premi(Qt::Key_Return);
    EXPECT_EQ(fuoco(), f.txt(2));
    EXPECT_EQ(f.multi()->toPlainText(), QStringLiteral("riga\n"));

    // Part of the text selected: still a new line in place of the selection.
    Seleziona(f.multi(), 0, 2);
    Premi(Qt::Key_Return);
    EXPECT_EQ(fuoco(), f.txt(2));
    // The selected "ri" gives way to the line break, and "ga" with the earlier break stays behind
    // it.
    EXPECT_EQ(f.multi()->toPlainText(), QStringLiteral("\nga\n"));

    // The whole text selected: Enter moves on and the text stays.
    SelezionaTutto(f.multi());
    Premi(Qt::Key_Return);
    EXPECT_EQ(fuoco(), f.txt(4));
    EXPECT_EQ(f.multi()->toPlainText(), QStringLiteral("\nga\n"));
}

TEST_F(Tasti, InvioInUnaGrigliaResta)
{
    FinestraTastiProva f;
    auto *griglia = new QTableWidget(2, 2, &f);
    f.layout()->addWidget(griglia);
    f.Apri(0);
    griglia->setFocus();
    // Lets the pending focus events run, so that the handler finds the grid focused when it is
    // called below.
    QApplication::processEvents();

    // The code is passed by reference and doubles as a result: left alone with a return of 0 the
    // key still belongs to the grid, set to 0 with a return of 1 it has been used up. The second
    // call can reuse the variable because the first one must leave it unchanged.
    int16_t KeyCode = tasti::Invio;
    int16_t Shift = 0;
    EXPECT_EQ(GestTastiCtrl(KeyCode, Shift, f, TipoFinestra::ComPag, false, true), 0);
    EXPECT_EQ(KeyCode, tasti::Invio);
    EXPECT_EQ(fuoco(), griglia);

    // A window that asks for it moves on from the grid too.
    EXPECT_EQ(GestTastiCtrl(KeyCode, Shift, f, TipoFinestra::ComPag, true, true), 1);
    EXPECT_EQ(KeyCode, 0);
    EXPECT_NE(fuoco(), griglia);
}

TEST_F(Tasti, EscEInvioNonArrivanoComeCaratteri)
{
    FinestraTastiProva f;
    QList<int16_t> caratteri;
    // Records the characters that get as far as the field's own handler, after the filter has had
    // its say.
    f.txt.KeyPress = [&](int, int16_t &k) { caratteri << k; };
    f.Apri(2);
    f.multi()->setPlainText(QStringLiteral("x"));
    // The caret after "x" keeps the box in use, so Enter is let through as a character. In a box
    // not in use it would move the focus instead and never be recorded.
    Seleziona(f.multi(), 1, 0);

    Premi(Qt::Key_Escape);
    Premi(Qt::Key_A);
    Premi(Qt::Key_Return);
    // Esc is missing from the list because it was dropped before the handler; the letter and the
    // Enter arrive in the order pressed.
    EXPECT_EQ(caratteri, (QList<int16_t> { u'a', tasti::Invio }));
    EXPECT_EQ(f.multi()->toPlainText(), QStringLiteral("xa\n"));
}

// --- the keypad's decimal key ---------------------------------------------------------------------

struct CasoTastierino
{
    const char *nome;
    // Copied into the context before the window opens. "S" in either case turns the point into a
    // comma; empty and "N" leave it alone.
    const char *impostazione;
    int tasto;
    // The keypad flag is what tells the keypad's point from the one on the main keyboard, as both
    // come with the same key code.
    Qt::KeyboardModifiers modificatori;
    // The text carried by the key event, which is what the field would receive without the filter.
    const char *digitato;
    const char *atteso;
};

class Tastierino : public Tasti, public ::testing::WithParamInterface<CasoTastierino>
{
};

TEST_P(Tastierino, VirgolaSoloDalTastierinoConLImpostazione)
{
    const CasoTastierino &c = GetParam();
    gContesto().msTastierinoVirgola = QString::fromLatin1(c.impostazione);
    FinestraTastiProva f;
    f.Apri(0);
    Premi(Qt::Key_1, Qt::NoModifier);
    Premi(c.tasto, c.modificatori, QString::fromLatin1(c.digitato));
    Premi(Qt::Key_5, Qt::KeypadModifier);
    // With "S" and the keypad's point the field reads "1,5"; without the setting it reads "1.5".
    // The closing 5 comes from the keypad as well, which shows that its digits pass unchanged.
    EXPECT_EQ(f.linea(0)->text(), QStringLiteral("1") + QString::fromLatin1(c.atteso) + QStringLiteral("5"));
}

// Three things have to hold together for the change: the setting, the keypad flag and no Shift.
// The rows with a point expected each break one of them, and the two comma rows show that a comma
// already typed stays a comma.
INSTANTIATE_TEST_SUITE_P(Casi, Tastierino,
    testing::Values(
        CasoTastierino { "tastierino_con_impostazione", "S", Qt::Key_Period, Qt::KeypadModifier, ".", "," },
        CasoTastierino { "impostazione_minuscola", "s", Qt::Key_Period, Qt::KeypadModifier, ".", "," },
        CasoTastierino { "senza_impostazione", "", Qt::Key_Period, Qt::KeypadModifier, ".", "." },
        CasoTastierino { "impostazione_N", "N", Qt::Key_Period, Qt::KeypadModifier, ".", "." },
        CasoTastierino { "punto_della_tastiera", "S", Qt::Key_Period, Qt::NoModifier, ".", "." },
        CasoTastierino { "maiuscole_sul_tastierino", "S", Qt::Key_Period,
            Qt::KeypadModifier | Qt::ShiftModifier, ".", "." },
        CasoTastierino { "tastierino_che_da_la_virgola", "S", Qt::Key_Comma, Qt::KeypadModifier, ",", "," },
        CasoTastierino { "virgola_della_tastiera", "", Qt::Key_Comma, Qt::NoModifier, ",", "," }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(Tasti, FiltraTastoLeggeLUltimoTastoPremuto)
{
    gContesto().msTastierinoVirgola = QStringLiteral("S");
    // This local hides the fixture's member of the same name. The object under test works on it
    // and not on the global key state, and has to see the changes made to it after construction.
    StatoTasti stato;
    GestioneTasti g(gContesto(), stato);
    // The filter is handed a character, which does not say which key produced it. It therefore
    // relies on the code and Shift state stored by the key press before it.
    stato.miUltimoKeyCode = tasti::TastierinoPunto;
    EXPECT_EQ(g.FiltraTasto(u'.'), u',');
    EXPECT_EQ(g.FiltraTasto(u'5'), u'5');
    // The same point with Shift recorded is no longer converted, just as in the table above.
    stato.miUltimoShift = modificatori::Maiuscole;
    EXPECT_EQ(g.FiltraTasto(u'.'), u'.');
    // A result of 0 means that the character is dropped.
    EXPECT_EQ(g.FiltraTasto(tasti::Esc), 0);
    EXPECT_EQ(g.FiltraTasto(tasti::Invio), 0);
    // This flag lets Enter through as a character so that a multi-line box can break the line. Esc
    // is dropped with or without it.
    stato.mbInvioInMultiLinea = true;
    EXPECT_EQ(g.FiltraTasto(tasti::Invio), tasti::Invio);
    EXPECT_EQ(g.FiltraTasto(tasti::Esc), 0);
}

// --- Ctrl keys offered to the host ----------------------------------------------------------------

struct CasoHost
{
    const char *nome;
    // A variant because the host may answer with a number or with text, and both forms of 1 have
    // to be understood.
    QVariant risposta;
    bool multiLinea;
    bool solaLettura;
    const char *atteso; // the field's text afterwards
    // False also for the rows where the reply writes text or would have written it: the key counts
    // as taken even if a read-only field stays unchanged.
    bool arrivaAlCampo; // Ctrl+A reached the box (its whole text selected)
};

class TastiHost : public Tasti, public ::testing::WithParamInterface<CasoHost>
{
};

TEST_P(TastiHost, LaRispostaDelMenuDecide)
{
    const CasoHost &c = GetParam();
    // The reply is installed before the key is pressed, because the host is asked while the key is
    // being handled and its answer decides what happens to it.
    host.ImpostaRispostaComando(QStringLiteral("TastiCtrl"), [&c](const QVariant &) { return c.risposta; });
    FinestraTastiProva f;
    const int i = c.multiLinea ? 2 : 0;
    f.Apri(i);
    ImpostaTesto(f.txt(i), QStringLiteral("abc"));
    // The caret goes after "a" with nothing selected, so that an insertion at the caret can be
    // told from a replacement of the whole text.
    Seleziona(f.txt(i), 1, 0);
    if (c.solaLettura)
        f.linea(0)->setReadOnly(true);

    Premi(Qt::Key_A, Qt::ControlModifier);

    ASSERT_EQ(host.Conta(QStringLiteral("InviaComando")), 1);
    // The host receives the word "Tutti" and the code of the key, 65 for A, positive because Shift
    // is not held.
    EXPECT_EQ(host.UltimaChiamata(QStringLiteral("InviaComando")),
        (QVariantList { QStringLiteral("TastiCtrl"), QStringLiteral("Tutti"), 65 }));
    EXPECT_EQ(TestoDi(f.txt(i)), QString::fromUtf8(c.atteso));
    // The box answers Ctrl+A by selecting its whole text, so a selection of three characters out
    // of "abc" is the sign that the key got through.
    EXPECT_EQ(LunghezzaSelezione(f.txt(i)) == 3, c.arrivaAlCampo);
    EXPECT_EQ(fuoco(), f.txt(i));
}

// A reply of 1 takes the key. A reply starting with N or D, in the cases tried, writes the rest:
// "N  123 " replaces a plain field with the trimmed "123", while "Nxy" goes in at the caret of the
// multi-line box, turning "abc" into "axybc". Replies of 0, 2, "X" or nothing leave the key to the
// field.
INSTANTIATE_TEST_SUITE_P(Casi, TastiHost,
    testing::Values(CasoHost { "uno_prende_il_tasto", 1, false, false, "abc", false },
        CasoHost { "uno_come_testo", QStringLiteral(" 1"), false, false, "abc", false },
        CasoHost { "N_scrive_nel_campo", QStringLiteral("N  123 "), false, false, "123", false },
        CasoHost { "d_minuscola_scrive", QStringLiteral("d01/02/2026"), false, false, "01/02/2026", false },
        CasoHost { "N_nel_multilinea_al_cursore", QStringLiteral("Nxy"), true, false, "axybc", false },
        CasoHost { "N_non_scrive_in_sola_lettura", QStringLiteral("N123"), false, true, "abc", false },
        CasoHost { "altra_risposta_lascia_il_tasto", QStringLiteral("X"), false, false, "abc", true },
        CasoHost { "risposta_vuota_lascia_il_tasto", QString(), false, false, "abc", true },
        CasoHost { "zero_lascia_il_tasto", 0, false, false, "abc", true },
        CasoHost { "due_lascia_il_tasto", 2, false, false, "abc", true }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(Tasti, CtrlMaiuscoleMandaIlCodiceNegativo)
{
    FinestraTastiProva f;
    f.Apri(0);
    Premi(Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier);
    Premi(Qt::Key_F5, Qt::AltModifier | Qt::ShiftModifier);
    Premi(Qt::Key_F5, Qt::ControlModifier | Qt::AltModifier);
    const auto chiamate = host.ChiamateDi(QStringLiteral("InviaComando"));
    ASSERT_EQ(chiamate.size(), 1);
    // F5 lies four past F1, and the minus sign is how the host learns that Shift was held with
    // Ctrl. Alt+Shift and Ctrl+Alt are not offered to the host, hence the single call.
    EXPECT_EQ(chiamate.first().argomenti.at(2), -(tasti::F1 + 4));
}

TEST_F(Tasti, MenuIrraggiungibileLasciaIlTastoAlCampo)
{
    // A host that fails counts as one that did not answer: the key carries on to the field, which
    // selects its text.
    host.ImpostaGuasto(true);
    FinestraTastiProva f;
    f.Apri(0);
    f.linea(0)->setText(QStringLiteral("abc"));
    Premi(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(f.linea(0)->selectedText(), QStringLiteral("abc"));
}

// --- search and replace ---------------------------------------------------------------------------

class Cerca : public Tasti
{
protected:
    void SetUp() override
    {
        // The base part comes first so that the key state is already fresh when the window opens.
        Tasti::SetUp();
        f.Apri(0);
        campo = f.linea(0);
        // Ignoring case, "uno" starts at 0, 8 and 16 and is three characters long; the middle one
        // differs by its capital. The positions expected below all come from this line.
        campo->setText(QStringLiteral("uno due Uno tre uno"));
        campo->setCursorPosition(0);
    }
    // Start and length, so that one comparison checks both.
    std::pair<int, int> selezione() const { return { InizioSelezione(campo), LunghezzaSelezione(campo) }; }
    void CtrlAlt(int tasto, bool maiuscole = false)
    {
        Qt::KeyboardModifiers m = Qt::ControlModifier | Qt::AltModifier;
        if (maiuscole)
            m |= Qt::ShiftModifier;
        Premi(tasto, m);
    }

    FinestraTastiProva f;
    QLineEdit *campo = nullptr;
};

TEST_F(Cerca, TrovaLaPrimaEPoiLeSeguentiSenzaBadareAlleMaiuscole)
{
    messaggi.RispondiTesto(QStringLiteral("uno"));
    CtrlAlt(Qt::Key_F);
    // The search starts at the caret, placed at 0 in the setup, so the match at the very start
    // counts.
    EXPECT_EQ(selezione(), std::make_pair(0, 3));
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Stringa da cercare"));
    EXPECT_TRUE(messaggi.Ultimo().predefinito.isEmpty());

    CtrlAlt(Qt::Key_PageDown);
    EXPECT_EQ(selezione(), std::make_pair(8, 3));
    CtrlAlt(Qt::Key_PageDown);
    EXPECT_EQ(selezione(), std::make_pair(16, 3));

    // The only occurrence after the selection is the selected one.
    CtrlAlt(Qt::Key_PageDown);
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Testo non trovato"));
    EXPECT_TRUE(messaggi.Ultimo().sistema);
    EXPECT_EQ(selezione(), std::make_pair(16, 3));

    // PgUp searches backwards from the selection at 16. The failed search before it left that
    // selection alone, so it is still the starting point.
    CtrlAlt(Qt::Key_PageUp);
    EXPECT_EQ(selezione(), std::make_pair(8, 3));
    EXPECT_EQ(campo->text(), QStringLiteral("uno due Uno tre uno"));
    EXPECT_EQ(fuoco(), campo);
}

TEST_F(Cerca, ConLeMaiuscoleTrovaLUltimaEOffreLaRicercaPrecedente)
{
    // Stored directly, as if an earlier search had been made, so that the prompt has something to
    // offer.
    gStatoTasti().msTestoCerca = QStringLiteral("due");
    messaggi.RispondiTesto(QStringLiteral("uno"));
    CtrlAlt(Qt::Key_F, true);
    EXPECT_EQ(messaggi.Ultimo().predefinito, QStringLiteral("due"));
    // With Shift the search comes from the end of the text, so the match at 16 wins over the one
    // at the caret.
    EXPECT_EQ(selezione(), std::make_pair(16, 3));
}

TEST_F(Cerca, IlTastoDelConfrontoSceglieMaiuscoleEsatteOppureNo)
{
    // Ctrl+Alt+Shift with the backslash key (the bar, shifted): exact from now on.
    Premi(Qt::Key_Bar, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, QStringLiteral("|"));
    // Mode 0 compares capitals exactly and mode 1 ignores them. The mode belongs to the key state,
    // so it holds for the searches that follow until it is switched back.
    EXPECT_EQ(gStatoTasti().mvModoConfronto, 0);
    messaggi.RispondiTesto(QStringLiteral("Uno"));
    CtrlAlt(Qt::Key_F);
    EXPECT_EQ(selezione(), std::make_pair(8, 3));
    CtrlAlt(Qt::Key_PageDown);
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Testo non trovato"));

    Premi(Qt::Key_Backslash, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("\\"));
    EXPECT_EQ(gStatoTasti().mvModoConfronto, 1);
    // No question this time: the remembered "Uno" is searched again from the selection at 8, and
    // ignoring case it now matches the "uno" at 16.
    CtrlAlt(Qt::Key_PageDown);
    EXPECT_EQ(selezione(), std::make_pair(16, 3));
    // The switch itself is not consumed: it reaches the field, where a Ctrl+Alt key types nothing.
    EXPECT_EQ(campo->text(), QStringLiteral("uno due Uno tre uno"));
}

TEST_F(Cerca, SostituisceLaSelezioneEPassaAllaSeguente)
{
    messaggi.RispondiTesto(QStringLiteral("uno"));
    CtrlAlt(Qt::Key_F);
    // A replacement asks two questions, what to look for and what to put there, so two answers are
    // queued in that order.
    messaggi.RispondiTesto(QStringLiteral("uno")).RispondiTesto(QStringLiteral("1"));
    CtrlAlt(Qt::Key_S);
    EXPECT_EQ(campo->text(), QStringLiteral("1 due Uno tre uno"));
    // Replacing "uno" with "1" shortens the text by two characters, so the match that began at 8
    // now begins at 6.
    EXPECT_EQ(selezione(), std::make_pair(6, 3));
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Sostituire con"));

    // Ctrl+Alt+Shift+PgDn: the selection matches, so it is replaced and the next one selected.
    CtrlAlt(Qt::Key_PageDown, true);
    EXPECT_EQ(campo->text(), QStringLiteral("1 due 1 tre uno"));
    // Two replacements have taken four characters away, which moves the last match from 16 to 12.
    EXPECT_EQ(selezione(), std::make_pair(12, 3));

    // Without a matching selection the occurrence found is replaced and left selected.
    campo->setCursorPosition(0);
    CtrlAlt(Qt::Key_PageDown, true);
    EXPECT_EQ(campo->text(), QStringLiteral("1 due 1 tre 1"));
    // The length is 1 because the selection covers the new "1" and not the "uno" it replaced.
    EXPECT_EQ(selezione(), std::make_pair(12, 1));
}

TEST_F(Cerca, ConLeMaiuscoleSostituisceLUltima)
{
    messaggi.RispondiTesto(QStringLiteral("uno")).RispondiTesto(QStringLiteral("1"));
    CtrlAlt(Qt::Key_S, true);
    EXPECT_EQ(campo->text(), QStringLiteral("uno due Uno tre 1"));
    EXPECT_EQ(selezione(), std::make_pair(16, 1));
}

TEST_F(Cerca, TestoAssenteLasciaIlCampoComEra)
{
    // Both answers get used although the text is not there: the second question comes before the
    // search reports its failure.
    messaggi.RispondiTesto(QStringLiteral("quattro")).RispondiTesto(QStringLiteral("4"));
    CtrlAlt(Qt::Key_S);
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Testo non trovato"));
    EXPECT_EQ(campo->text(), QStringLiteral("uno due Uno tre uno"));
}

TEST_F(Cerca, SenzaRicercaPrecedentePagGiuNonFaNulla)
{
    CtrlAlt(Qt::Key_PageDown);
    // With no remembered text the two keys stop before doing anything: no prompt, no message, no
    // move of the selection, in either direction.
    CtrlAlt(Qt::Key_PageUp, true);
    EXPECT_TRUE(messaggi.Messaggi().empty());
    EXPECT_EQ(selezione(), std::make_pair(0, 0));
    EXPECT_EQ(campo->text(), QStringLiteral("uno due Uno tre uno"));
}

TEST_F(Cerca, AnnullataOVuotaLaDomandaNonCambiaNulla)
{
    gStatoTasti().msTestoCerca = QStringLiteral("due");
    // No value stands for a cancelled prompt, and an answer of blanks is treated the same way.
    // Neither may overwrite the remembered "due".
    messaggi.RispondiTesto(std::nullopt).RispondiTesto(QStringLiteral("   "));
    CtrlAlt(Qt::Key_F);
    CtrlAlt(Qt::Key_F);
    EXPECT_EQ(gStatoTasti().msTestoCerca, QStringLiteral("due"));
    EXPECT_EQ(selezione(), std::make_pair(0, 0));

    // Here the first question is answered and the second cancelled, which still has to stop the
    // replacement.
    messaggi.RispondiTesto(QStringLiteral("uno")).RispondiTesto(std::nullopt);
    CtrlAlt(Qt::Key_S);
    EXPECT_EQ(campo->text(), QStringLiteral("uno due Uno tre uno"));
}

TEST_F(Cerca, UnCampoInSolaLetturaSiCercaMaNonSiCambia)
{
    campo->setReadOnly(true);
    // The second answer is asked for and used up even though the field cannot change. The match at
    // 4 is selected and left as it is.
    messaggi.RispondiTesto(QStringLiteral("due")).RispondiTesto(QStringLiteral("2"));
    CtrlAlt(Qt::Key_S);
    EXPECT_EQ(campo->text(), QStringLiteral("uno due Uno tre uno"));
    EXPECT_EQ(selezione(), std::make_pair(4, 3));
}

TEST_F(Cerca, NelMultiLineaComeNelCampoSemplice)
{
    f.txt(2)->setFocus();
    QApplication::processEvents();
    f.multi()->setPlainText(QStringLiteral("prima riga\nseconda riga"));
    messaggi.RispondiTesto(QStringLiteral("RIGA")).RispondiTesto(QStringLiteral("linea"));
    // Shift starts from the end, so the "riga" of the second line is replaced and the first line
    // stays. "RIGA" matches it because a fresh state ignores case.
    CtrlAlt(Qt::Key_S, true);
    EXPECT_EQ(f.multi()->toPlainText(), QStringLiteral("prima riga\nseconda linea"));
    EXPECT_EQ(TestoSelezionato(f.multi()), QStringLiteral("linea"));
}

// --- navigation and Alt shortcuts -----------------------------------------------------------------

struct CasoNavigazione
{
    const char *nome;
    TipoFinestra tipo;
    int tasto;
    Qt::KeyboardModifiers modificatori;
    // Runs on the open window just before the key, to hide or disable a button or to set the
    // window's state; empty where the starting state will do.
    std::function<void(FinestraTastiProva &)> prepara;
    // The whole sequence expected, in order; an empty list means that the key must run nothing.
    QStringList comandi;
};

class Navigazione : public Tasti, public ::testing::WithParamInterface<CasoNavigazione>
{
};

TEST_P(Navigazione, ComandiDelTipoDiFinestra)
{
    const CasoNavigazione &c = GetParam();
    FinestraTastiProva f(c.tipo);
    // The code of the letter E, 69, leads to the "Elimina" button. Rows that press Alt+E rely on
    // this entry, and one row points it at "Stampa" to try a key whose button does not exist.
    f.ogComPag.tasti.insert(tasti::LetteraA + ('E' - 'A'), QStringLiteral("Elimina"));
    f.Apri(0);
    // Calling an empty std::function throws, so rows without a preparation step skip it.
    if (c.prepara)
        c.prepara(f);
    Premi(c.tasto, c.modificatori);
    EXPECT_EQ(f.comandi, c.comandi);
}

// Hiding and disabling are kept apart because the keys treat them differently: Alt+PgUp still runs
// a hidden "Precedente", while Alt+E needs its button both visible and enabled.
void nascondi(FinestraTastiProva &f, const char *key)
{
    f.tolComPag->Button(QString::fromLatin1(key))->hide();
}

void disabilita(FinestraTastiProva &f, const char *key)
{
    f.tolComPag->Button(QString::fromLatin1(key))->setEnabled(false);
}

const QStringList nessuno;

// The window type decides which keys navigate. ComPag answers Alt+PgUp and F10, LisPag the bare
// arrows, and LinPag the arrows and the page keys. The Alt letters work in these three, while the
// rows for ComLin and Nessuno expect nothing.
INSTANTIATE_TEST_SUITE_P(Casi, Navigazione,
    testing::Values(
        CasoNavigazione { "testata_alt_pagsu", TipoFinestra::ComPag, Qt::Key_PageUp, Qt::AltModifier, {},
            { QStringLiteral("Precedente") } },
        CasoNavigazione { "testata_alt_pagsu_disabilitato", TipoFinestra::ComPag, Qt::Key_PageUp, Qt::AltModifier,
            [](FinestraTastiProva &f) { disabilita(f, "Precedente"); }, nessuno },
        CasoNavigazione { "testata_alt_pagsu_nascosto_ma_abilitato", TipoFinestra::ComPag, Qt::Key_PageUp,
            Qt::AltModifier, [](FinestraTastiProva &f) { nascondi(f, "Precedente"); },
            { QStringLiteral("Precedente") } },
        CasoNavigazione {
            "testata_alt_paggiu_senza_pulsante", TipoFinestra::ComPag, Qt::Key_PageDown, Qt::AltModifier, {}, nessuno },
        CasoNavigazione { "testata_pagsu_senza_alt", TipoFinestra::ComPag, Qt::Key_PageUp, Qt::NoModifier, {}, nessuno },
        CasoNavigazione {
            "testata_alt_del_componente", TipoFinestra::ComPag, Qt::Key_E, Qt::AltModifier, {}, { QStringLiteral("Elimina") } },
        CasoNavigazione { "testata_alt_pulsante_nascosto", TipoFinestra::ComPag, Qt::Key_E, Qt::AltModifier,
            [](FinestraTastiProva &f) { nascondi(f, "Elimina"); }, nessuno },
        CasoNavigazione { "testata_alt_pulsante_disabilitato", TipoFinestra::ComPag, Qt::Key_E, Qt::AltModifier,
            [](FinestraTastiProva &f) { disabilita(f, "Elimina"); }, nessuno },
        CasoNavigazione { "testata_alt_pulsante_abilitato_con_finestra_disabilitata", TipoFinestra::ComPag,
            Qt::Key_E, Qt::AltModifier, [](FinestraTastiProva &f) { f.tolComPag->setEnabled(false); },
            { QStringLiteral("Elimina") } },
        CasoNavigazione { "testata_alt_maiuscole_non_e_alt", TipoFinestra::ComPag, Qt::Key_E,
            Qt::AltModifier | Qt::ShiftModifier, {}, nessuno },
        CasoNavigazione { "testata_alt_tasto_senza_pulsante", TipoFinestra::ComPag, Qt::Key_E, Qt::AltModifier,
            [](FinestraTastiProva &f) { f.ogComPag.tasti[69] = QStringLiteral("Stampa"); }, nessuno },
        CasoNavigazione { "testata_scorciatoia_della_finestra", TipoFinestra::ComPag, Qt::Key_F3, Qt::NoModifier,
            [](FinestraTastiProva &f) { f.tastoAltProprio = QStringLiteral("salva"); }, { QStringLiteral("Salva") } },
        CasoNavigazione { "testata_F10_in_ricerca", TipoFinestra::ComPag, Qt::Key_F10, Qt::NoModifier, {},
            { QStringLiteral("Ricerca") } },
        CasoNavigazione { "testata_F10_salva_e_torna_in_ricerca", TipoFinestra::ComPag, Qt::Key_F10,
            Qt::NoModifier, [](FinestraTastiProva &f) { f.ogComPag.flagOpe = 1; },
            { QStringLiteral("Salva"), QStringLiteral("Ricerca") } },
        CasoNavigazione { "testata_F10_salva_con_dati_resta", TipoFinestra::ComPag, Qt::Key_F10, Qt::NoModifier,
            [](FinestraTastiProva &f) {
                // With flagOpe at 1, F10 saves and then goes on to "Ricerca". Setting varDati as
                // well makes it stop after the save.
                f.ogComPag.flagOpe = 1;
                f.ogComPag.varDati = QStringLiteral("1");
            },
            { QStringLiteral("Salva") } },
        CasoNavigazione { "testata_F10_salva_in_modifica_resta", TipoFinestra::ComPag, Qt::Key_F10,
            Qt::NoModifier, [](FinestraTastiProva &f) { f.ogComPag.flagOpe = 2; }, { QStringLiteral("Salva") } },
        CasoNavigazione { "testata_F10_senza_salva", TipoFinestra::ComPag, Qt::Key_F10, Qt::NoModifier,
            [](FinestraTastiProva &f) {
                // Without an enabled "Salva" the sequence does not start, so "Ricerca" is not run
                // either.
                f.ogComPag.flagOpe = 1;
                disabilita(f, "Salva");
            },
            nessuno },
        CasoNavigazione { "lista_su", TipoFinestra::LisPag, Qt::Key_Up, Qt::NoModifier, {},
            { QStringLiteral("Precedente") } },
        CasoNavigazione { "lista_giu", TipoFinestra::LisPag, Qt::Key_Down, Qt::NoModifier, {},
            { QStringLiteral("Successiva") } },
        CasoNavigazione { "lista_giu_anche_nel_multilinea", TipoFinestra::LisPag, Qt::Key_Down, Qt::NoModifier,
            [](FinestraTastiProva &f) {
                // In a LisPag window the arrow belongs to the list even when the caret is in a
                // multi-line box with text.
                f.txt(2)->setFocus();
                f.multi()->setPlainText(QStringLiteral("a\nb"));
            },
            { QStringLiteral("Successiva") } },
        CasoNavigazione {
            "lista_alt_del_componente", TipoFinestra::LisPag, Qt::Key_E, Qt::AltModifier, {}, { QStringLiteral("Elimina") } },
        CasoNavigazione { "lista_F10_non_e_della_lista", TipoFinestra::LisPag, Qt::Key_F10, Qt::NoModifier, {}, nessuno },
        CasoNavigazione { "righe_pagsu", TipoFinestra::LinPag, Qt::Key_PageUp, Qt::NoModifier, {},
            { QStringLiteral("PageUp") } },
        CasoNavigazione { "righe_paggiu", TipoFinestra::LinPag, Qt::Key_PageDown, Qt::NoModifier, {},
            { QStringLiteral("PageDown") } },
        CasoNavigazione { "righe_su", TipoFinestra::LinPag, Qt::Key_Up, Qt::NoModifier, {},
            { QStringLiteral("Precedente") } },
        CasoNavigazione { "righe_giu", TipoFinestra::LinPag, Qt::Key_Down, Qt::NoModifier, {},
            { QStringLiteral("Successiva") } },
        CasoNavigazione { "righe_giu_nel_multilinea_in_uso", TipoFinestra::LinPag, Qt::Key_Down, Qt::NoModifier,
            [](FinestraTastiProva &f) {
                // In a LinPag window the same box keeps the arrow, because its text is in use and
                // the caret needs the key to change line.
                f.txt(2)->setFocus();
                f.multi()->setPlainText(QStringLiteral("a\nb"));
            },
            nessuno },
        CasoNavigazione { "righe_giu_nel_multilinea_tutto_selezionato", TipoFinestra::LinPag, Qt::Key_Down,
            Qt::NoModifier,
            [](FinestraTastiProva &f) {
                f.txt(2)->setFocus();
                f.multi()->setPlainText(QStringLiteral("a\nb"));
                // Text that is wholly selected no longer counts as in use, the same rule that lets
                // Enter leave the box, so the arrow navigates again.
                SelezionaTutto(f.multi());
            },
            { QStringLiteral("Successiva") } },
        CasoNavigazione {
            "righe_alt_del_componente", TipoFinestra::LinPag, Qt::Key_E, Qt::AltModifier, {}, { QStringLiteral("Elimina") } },
        CasoNavigazione { "lista_comandi_senza_navigazione", TipoFinestra::ComLin, Qt::Key_Down, Qt::NoModifier, {},
            nessuno },
        CasoNavigazione { "dialogo_senza_navigazione", TipoFinestra::Nessuno, Qt::Key_E, Qt::AltModifier, {},
            nessuno }),
    [](const auto &info) { return std::string(info.param.nome); });

// A Down that moved the list's row reached the grid too, which moved it once more (1 → 3 → 5).
TEST_F(Tasti, AltNonScriveNelCampoELaNavigazioneConsumaIlTasto)
{
    FinestraTastiProva f(TipoFinestra::LisPag);
    f.ogComPag.tasti.insert(69, QStringLiteral("Elimina"));
    QList<int16_t> giu;
    f.txt.KeyDown = [&](int, int16_t &k, int16_t &) { giu << k; };
    f.Apri(0);
    Premi(Qt::Key_E, Qt::AltModifier);
    Premi(Qt::Key_Down);
    EXPECT_EQ(f.comandi, (QStringList { QStringLiteral("Elimina"), QStringLiteral("Successiva") }));
    // The field's handler sees the Alt+E press, code 69, although it ran a command, but not the
    // Down that moved the list.
    EXPECT_EQ(giu, (QList<int16_t> { 69 }));
    EXPECT_TRUE(f.linea(0)->text().isEmpty());
}

TEST_F(Tasti, F10DellaTestataNonArrivaAlCampo)
{
    FinestraTastiProva f;
    QList<int16_t> giu;
    f.txt.KeyDown = [&](int, int16_t &k, int16_t &) { giu << k; };
    f.Apri(0);
    // F9 has no meaning for this window and reaches the field, which proves that the handler is
    // recording. F10 alone is then missing from the list.
    Premi(Qt::Key_F9);
    Premi(Qt::Key_F10);
    EXPECT_EQ(giu, (QList<int16_t> { tasti::F1 + 8 }));
    EXPECT_EQ(f.comandi, (QStringList { QStringLiteral("Ricerca") }));
}

// --- help key, focus moves, selection -------------------------------------------------------------

TEST_F(Tasti, F1VaAllaGuida)
{
    GuidaRegistrata guida;
    gsFileHelp = QStringLiteral("aiuto.chm");
    FinestraTastiProva f;
    f.Apri(0);
    Premi(Qt::Key_F1);
    ASSERT_FALSE(guida.chiamate.isEmpty());
    // An entry reads as file, command and number. The first one asks for the contents, command 1
    // with number 0.
    EXPECT_EQ(guida.chiamate.first(), QStringLiteral("aiuto.chm|1|0"));
}

TEST_F(Tasti, LaGuidaVedeOgniTastoPerPrima)
{
    QList<int16_t> visti;
    // Returning true and setting the code to 0 tells the caller that the key is used up. The
    // context is -1 because the key handling has no topic of its own to name.
    ImpostaGestoreTastoF1([&](int16_t &k, int16_t &, QWidget &, int32_t contesto) {
        EXPECT_EQ(contesto, -1);
        visti << k;
        if (k != tasti::F1)
            return false;
        k = 0;
        return true;
    });
    FinestraTastiProva f;
    f.Apri(0);
    Premi(Qt::Key_F1);
    Premi(Qt::Key_Return);
    // The handler refuses Enter, yet it is shown it before the normal handling, which then moves
    // the focus to field 1.
    EXPECT_EQ(visti, (QList<int16_t> { tasti::F1, tasti::Invio }));
    EXPECT_EQ(gStatoTasti().miUltimoKeyCode, tasti::Invio);
    EXPECT_TRUE(f.barra->currentMessage().isEmpty());
    EXPECT_EQ(fuoco(), f.txt(1));
}

TEST_F(Tasti, SpostaFuocoConIndietroUsaIlSegnoDelleMaiuscole)
{
    FinestraTastiProva f;
    f.Apri(1);
    // When a Shift state is given it decides the direction and the sign of the step is ignored: -1
    // with 0 goes forward from 1 to 2, and 1 with 1 goes back. With the step alone, as in the
    // calls after these, the sign decides.
    EXPECT_TRUE(SpostaFuoco(-1, 0));
    EXPECT_EQ(fuoco(), f.txt(2));
    EXPECT_TRUE(SpostaFuoco(1, 1));
    EXPECT_EQ(fuoco(), f.txt(1));
    EXPECT_TRUE(SpostaFuoco(-1));
    EXPECT_EQ(fuoco(), f.txt(0));
    EXPECT_TRUE(SpostaFuoco(-1));
    EXPECT_EQ(fuoco(), f.txt(4));
}

TEST_F(Tasti, SelezionaTestoSelezionaTuttoIlCampoConIlFuoco)
{
    FinestraTastiProva f;
    f.Apri(2);
    f.multi()->setPlainText(QStringLiteral("due\nrighe"));
    // Takes no argument and works on whichever field has the focus, so the same call is tried on
    // the multi-line box and then on a plain field.
    SelezionaTesto();
    EXPECT_EQ(TestoSelezionato(f.multi()), QStringLiteral("due\nrighe"));
    f.linea(4)->setText(QStringLiteral("abc"));
    f.txt(4)->setFocus();
    SelezionaTesto();
    EXPECT_EQ(f.linea(4)->selectedText(), QStringLiteral("abc"));
}

} // namespace
