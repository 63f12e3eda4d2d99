// Questions and refusals on a real desktop (an X server with a window manager, through xcb), at the
// sizes operators have: each opens centred over the window that asked and in front of every window,
// with the keyboard, also when the program is not the one the operator works in. The desktop here
// does not give the keyboard to a new window by itself (tests/schermo/desktop/rc.xml), as desktops
// that keep a program from taking the keyboard do. Run by ctest on a desktop of its own
// (scripts/sul-desktop); elsewhere the tests are skipped.

#include "schermo/SulDesktop.h"
#include "app/Chiusura.h"
#include "contesto/SinkMessaggi.h"
#include "fattura/frmPNDettFat.h"
#include "kit/ui/PaginaLinee.h"
#include "righe/frmPNDettDiv.h"
#include "schermo/FineDalMenu.h"
#include "support/Attesa.h"
#include "support/FinestreAperte.h"

#include <QEventLoop>
#include <QProcess>
#include <QScreen>
#include <cstdio>
#include <utility>

#ifdef PN_XTEST
#include <cstdlib>
#include <xcb/xtest.h>
#endif

namespace pn::test {
namespace {

// The menu of another program, maximised over the screen and in use: the operator's last key went
// to it. A child process, so that the desktop tells it from the journal.
class MenuAltrui
{
public:
    MenuAltrui()
    {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("PN_MENU_ALTRUI"), QStringLiteral("1"));
        processo_.setProcessEnvironment(ambiente);
        processo_.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_filter=MenuDiUnAltroProgramma.Mostra") });
    }
    ~MenuAltrui()
    {
        processo_.kill();
        processo_.waitForFinished();
    }
    MenuAltrui(const MenuAltrui &) = delete;
    MenuAltrui &operator=(const MenuAltrui &) = delete;

    // Until the menu holds the keyboard.
    ::testing::AssertionResult AttendiAttivo()
    {
        while (!uscita_.contains("ATTIVO")) {
            if (!processo_.waitForReadyRead(30000))
                return ::testing::AssertionFailure() << "il menu non è attivo: " << uscita_.toStdString();
            uscita_ += processo_.readAll();
        }
        return ::testing::AssertionSuccess();
    }

private:
    QProcess processo_;
    QByteArray uscita_;
};

// The operator closes the menu (another program's window, over the whole screen) while the journal
// holds a new entry: the journal's refusal comes in front of the menu, over the journal, and the
// menu has its answer once the operator reads it.
TEST_F(SulDesktop, IlRifiutoDellaChiusuraStaDavantiAlMenu)
{
    frmPNTest &t = Giornale();
    Digita(QStringLiteral("0"));
    Premi(Qt::Key_Return);
    ASSERT_TRUE(AttendiFinche([&] { return t.ogComPag->Modo() == ModoPagina::Inserimento; }));
    FineDalMenu fine;
    MenuAltrui menu;
    ASSERT_TRUE(menu.AttendiAttivo());
    ASSERT_TRUE(AttendiFinche([&] { return !t.isActiveWindow(); }));
    Vista v;
    QVariant risposta;
    {
        const SorvegliaModali sorveglia = SorvegliaSulDesktop(v, t);
        risposta = fine.Esegui();
    }
    EXPECT_EQ(risposta.toString(), QStringLiteral("No Chiudi"));
    EXPECT_EQ(v.testo, QStringLiteral("Concludere l'inserimento prima di uscire"));
    Atteso(v);
}

// The same close while a lines editor holds a new entry with no lines yet: the editor's refusal
// stands over the editor, in front of the menu, and once the operator has read it the editor is in
// front, with the keyboard and its account ready, to finish the entry.
TEST_F(SulDesktop, IlRifiutoDelDettaglioStaDavantiAlMenu)
{
    // A bank charge begun at the header: "0" for a new entry, date, causal, description, F10.
    frmPNTest &t = Giornale();
    Digita(QStringLiteral("0"));
    Premi(Qt::Key_Return);
    ASSERT_TRUE(AttendiFinche([&] { return t.ogComPag->Modo() == ModoPagina::Inserimento; }));
    Digita(QStringLiteral("31/12/%1").arg(Anno()));
    Premi(Qt::Key_Return);
    Digita(QStringLiteral("SPB"));
    Premi(Qt::Key_Return);
    Premi(Qt::Key_Return);
    Digita(QStringLiteral("Estratto conto"));
    Premi(Qt::Key_F10);
    frmPNDettDiv *ed = nullptr;
    ASSERT_TRUE(AttendiFinche([&] { return (ed = Aperta<frmPNDettDiv>()) != nullptr; }));
    AttendiAzioniDifferite(*ed);
    ASSERT_TRUE(AttendiFinche([&] { return ed->isActiveWindow(); }));
    FineDalMenu fine;
    MenuAltrui menu;
    ASSERT_TRUE(menu.AttendiAttivo());
    ASSERT_TRUE(AttendiFinche([&] { return !ed->isActiveWindow(); }));
    Vista v;
    QVariant risposta;
    {
        const SorvegliaModali sorveglia = SorvegliaSulDesktop(v, *ed);
        risposta = fine.Esegui();
    }
    EXPECT_EQ(risposta.toString(), QStringLiteral("No Chiudi"));
    EXPECT_EQ(v.testo, QStringLiteral("Impossibile uscire senza aver inserito i dati"));
    Atteso(v);
    EXPECT_TRUE(AttendiFinche([&] { return ed->isActiveWindow() && Davanti(PilaDelDesktop(), *ed); }))
        << "attivo " << ed->isActiveWindow() << ", davanti " << Davanti(PilaDelDesktop(), *ed);
    // Refused from the menu as from the editor's own keys: what is typed lands in the account.
    ASSERT_TRUE(AttendiFinche([&] { return QApplication::focusWidget() == ed->txt(20); }));
    Digita(QStringLiteral("0102001"));
    EXPECT_EQ(ed->txt(20)->text(), QStringLiteral("0102001"));
    Premi(Qt::Key_A, Qt::AltModifier);
}

// Alt+C in the general lines editor (both editors ask through the same routine), as the editor
// stands and maximised: the question stands over the editor.
TEST_F(SulDesktop, LaDomandaDellaCancellazioneStaSopraIlDettaglio)
{
    Mostra(Registrazione(QStringLiteral("INC")));
    Premi(Qt::Key_F10);
    frmPNDettDiv *ed = nullptr;
    ASSERT_TRUE(AttendiFinche([&] { return (ed = Aperta<frmPNDettDiv>()) != nullptr; }));
    AttendiAzioniDifferite(*ed);
    for (const bool ingrandito : { false, true }) {
        SCOPED_TRACE(ingrandito ? "ingrandito" : "come si apre");
        if (ingrandito)
            ed->showMaximized();
        ASSERT_TRUE(AttendiFinche([&] {
            return ed->LinPag().StatoLinPag() == 1 && ed->isActiveWindow() && Ingrandita(*ed) == ingrandito;
        }));
        Vista v;
        {
            const SorvegliaModali sorveglia = SorvegliaSulDesktop(v, *ed);
            ed->dbgRiga->setFocus();
            Premi(Qt::Key_C, Qt::AltModifier, std::nullopt, ed->dbgRiga);
            AttendiFinche([&] { return v.viste > 0; });
        }
        EXPECT_EQ(v.testo, QStringLiteral("Confermi la cancellazione della riga?"));
        Atteso(v);
    }
}

#ifdef PN_XTEST
// The key that gives `simbolo` (an X keysym) on the server's keyboard; 0 when none does.
xcb_keycode_t TastoDi(xcb_connection_t *c, xcb_keysym_t simbolo)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    const uint8_t n = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    xcb_get_keyboard_mapping_reply_t *mappa
        = xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, n), nullptr);
    if (!mappa)
        return 0;
    const xcb_keysym_t *simboli = xcb_get_keyboard_mapping_keysyms(mappa);
    const int perTasto = mappa->keysyms_per_keycode;
    xcb_keycode_t trovato = 0;
    for (int i = 0; i < n * perTasto && !trovato; ++i)
        if (simboli[i] == simbolo)
            trovato = static_cast<xcb_keycode_t>(setup->min_keycode + i / perTasto);
    std::free(mappa);
    return trovato;
}
#endif

// Alt+F4 pressed by the operator, as the X server has it from the keyboard, with the mouse resting
// near the screen's top right corner (where no message of the program opens, so that the desktop
// does not give the keyboard to a window just because it opens under the mouse): the desktop
// closes the window that has the keyboard, and counts the key as the operator's last.
void AltF4ComeLOperatore(const QRect &schermo)
{
#ifdef PN_XTEST
    xcb_connection_t *c = ConnessioneDesktop();
    if (!c)
        return;
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, RadiceDesktop(c),
        static_cast<int16_t>(schermo.right() - 40), static_cast<int16_t>(schermo.top() + 40), 0);
    const xcb_keycode_t alt = TastoDi(c, 0xffe9); // Alt_L
    const xcb_keycode_t f4 = TastoDi(c, 0xffc1); // F4
    for (const auto &[tipo, tasto] : { std::pair { XCB_KEY_PRESS, alt }, std::pair { XCB_KEY_PRESS, f4 },
             std::pair { XCB_KEY_RELEASE, f4 }, std::pair { XCB_KEY_RELEASE, alt } })
        xcb_test_fake_input(c, tipo, tasto, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
#else
    Q_UNUSED(schermo)
#endif
}

// One way of closing a lines editor on the desktop, or of dropping its new line: whether it starts
// from the new line the editor waits on or from line 1, what the operator does, the refusal the
// program's message window shows ("" the desktop's own question box, answered by Esc; nullptr
// nothing shown) and the state the editor is left in (2 the new line back, 1 the line stood on).
struct ViaSulDesktop
{
    const char *nome;
    bool dallaNuova;
    std::function<void()> premi;
    const char *rifiuto;
    int16_t stato;
};

// Each way taken in turn on the editor `ed`: the refusal shows over it, the desktop gives the editor
// the keyboard back once it is answered, and what the operator types next is the account's whole
// text. The account typed is then given up with Alt+A.
void VieSulDesktop(QWidget &ed, const PaginaLinee &pagina, QLineEdit &conto, const QString &nuovoConto,
    const std::vector<ViaSulDesktop> &vie)
{
    for (const ViaSulDesktop &v : vie) {
        SCOPED_TRACE(v.nome);
        if (v.dallaNuova != (pagina.StatoLinPag() == 2))
            Premi(v.dallaNuova ? Qt::Key_N : Qt::Key_A, Qt::AltModifier);
        ASSERT_TRUE(AttendiFinche([&] {
            return pagina.StatoLinPag() == (v.dallaNuova ? 2 : 1) && ed.isActiveWindow()
                && QApplication::focusWidget() == &conto;
        }));
        Vista vista;
        {
            const SorvegliaModali sorveglia = SorvegliaSulDesktop(vista, ed);
            v.premi();
            AttendiFinche([&] { return !v.rifiuto || vista.viste > 0; });
        }
        EXPECT_EQ(vista.viste, v.rifiuto ? 1 : 0);
        EXPECT_EQ(vista.testo, QString::fromUtf8(v.rifiuto ? v.rifiuto : ""));
        // Whether the desktop gives the editor the keyboard back by itself is the message window's
        // own test (IlRifiutoDelDettaglioStaDavantiAlMenu); when it does not, the operator takes it
        // back by the window, as the desktop's activation does, without touching its fields.
        if (!::AttendiFinche([&] { return ed.isActiveWindow(); }, 3000))
            ed.activateWindow();
        ASSERT_TRUE(AttendiFinche([&] {
            return ed.isActiveWindow() && QApplication::focusWidget() == &conto;
        })) << "attivo "
            << ed.isActiveWindow();
        EXPECT_EQ(pagina.StatoLinPag(), v.stato);
        Digita(nuovoConto);
        EXPECT_EQ(conto.text(), nuovoConto);
        Premi(Qt::Key_A, Qt::AltModifier);
        AttendiAzioniDifferite(ed);
    }
}

// The close box as the operator uses it: Alt+F4 from the keyboard, which the desktop turns into
// the window's close.
void CasellaDiChiusura(QWidget &finestra)
{
#ifdef PN_XTEST
    AltF4ComeLOperatore(finestra.screen()->geometry());
    AttendiFinche([] { return QApplication::activeModalWidget() != nullptr; });
#else
    finestra.close();
#endif
}

// Regression: on the desktop the refusal's message took the keyboard and gave it back, and the
// account was left in display form with the cursor after it: "0102001" typed then made
// "04-03-0010102001"; F10's refusal also lost the new line. A bank charge of 6 in debit, every way
// of closing refused with the program's own message window, and Esc and Alt+A on its new line.
TEST_F(SulDesktop, DopoUnaChiusuraRifiutataSiScriveNelCampo)
{
    frmPNTest &t = Giornale();
    Digita(QStringLiteral("0"));
    Premi(Qt::Key_Return);
    ASSERT_TRUE(AttendiFinche([&] { return t.ogComPag->Modo() == ModoPagina::Inserimento; }));
    Digita(QStringLiteral("31/12/%1").arg(Anno()));
    Premi(Qt::Key_Return);
    AttendiAzioniDifferite(t);
    Digita(QStringLiteral("SPB"));
    Premi(Qt::Key_Return);
    AttendiAzioniDifferite(t);
    Premi(Qt::Key_Return);
    AttendiAzioniDifferite(t);
    Digita(QStringLiteral("Spese"));
    Premi(Qt::Key_F10);
    frmPNDettDiv *ed = nullptr;
    ASSERT_TRUE(AttendiFinche([&] { return (ed = Aperta<frmPNDettDiv>()) != nullptr; }));
    AttendiAzioniDifferite(*ed);
    ASSERT_TRUE(
        AttendiFinche([&] { return ed->isActiveWindow() && QApplication::focusWidget() == ed->txt(20); }));
    Digita(QStringLiteral("0403001"));
    Premi(Qt::Key_Return);
    Digita(QStringLiteral("6"));
    Premi(Qt::Key_F10);
    ASSERT_TRUE(AttendiFinche([&] { return ed->LinPag().Modello().rowCount() == 1; }));
    FineDalMenu fine;
    const char *sbilancio = "Totale Dare diverso dal totale Avere (6,00)";
    VieSulDesktop(*ed, ed->LinPag(), *ed->txt(20), QStringLiteral("0102001"),
        {
            { "EscSullaRigaNuova", true, [] { Premi(Qt::Key_Escape); }, nullptr, 1 },
            { "F10SullaRigaNuova", true, [] { Premi(Qt::Key_F10); }, sbilancio, 2 },
            { "AltASullaRigaNuova", true, [] { Premi(Qt::Key_A, Qt::AltModifier); }, nullptr, 1 },
            { "AltHSullaRiga1", false, [] { Premi(Qt::Key_H, Qt::AltModifier); }, sbilancio, 1 },
            { "FineSullaRiga1", false, [&fine] { fine.Esegui(); }, sbilancio, 1 },
            // "Confermi Uscita SENZA SALVATAGGIO dei Dettagli", answered Annulla.
            { "CasellaSullaRigaNuova", true, [ed] { CasellaDiChiusura(*ed); }, "", 2 },
        });
}

// The same in the invoice editor: a new sale with no line yet, refused on its new line however it is
// closed, then with one line, whose new line Esc and Alt+A drop.
TEST_F(SulDesktop, DopoUnaChiusuraRifiutataSiScriveNelCampoDellaFattura)
{
    // The sale's header: date, causal FV, the protocol proposed by F2 and the document with it, the
    // customer, F10.
    frmPNTest &t = Giornale();
    const auto invio = [&t](int volte = 1) {
        for (int i = 0; i < volte; ++i) {
            Premi(Qt::Key_Return);
            AttendiAzioniDifferite(t);
        }
    };
    Digita(QStringLiteral("0"));
    invio();
    ASSERT_TRUE(AttendiFinche([&] { return t.ogComPag->Modo() == ModoPagina::Inserimento; }));
    Digita(QStringLiteral("31/12/%1").arg(Anno()));
    invio();
    Digita(QStringLiteral("FV"));
    invio(2);
    Digita(QStringLiteral("Vendita merci"));
    invio(3);
    Premi(Qt::Key_F2);
    AttendiAzioniDifferite(t);
    invio(4);
    Digita(QStringLiteral("31/12/%1").arg(Anno()));
    invio();
    Digita(QStringLiteral("0103101"));
    invio();
    Premi(Qt::Key_F10);
    frmPNDettFat *ed = nullptr;
    ASSERT_TRUE(AttendiFinche([&] { return (ed = Aperta<frmPNDettFat>()) != nullptr; }));
    AttendiAzioniDifferite(*ed);
    ASSERT_TRUE(AttendiFinche([&] { return ed->isActiveWindow() && ed->LinPag().StatoLinPag() == 2; }));
    FineDalMenu fine;
    const char *senzaDati = "Impossibile uscire senza aver inserito i dati";
    const QString ricavo = QStringLiteral("0501001");
    VieSulDesktop(*ed, ed->LinPag(), *ed->txt(20), ricavo,
        {
            { "F10SullaRigaNuova", true, [] { Premi(Qt::Key_F10); }, senzaDati, 2 },
            { "AltHSullaRigaNuova", true, [] { Premi(Qt::Key_H, Qt::AltModifier); }, senzaDati, 2 },
            { "FineSullaRigaNuova", true, [&fine] { fine.Esegui(); }, senzaDati, 2 },
            { "CasellaSullaRigaNuova", true, [ed] { CasellaDiChiusura(*ed); }, "", 2 },
        });
    ASSERT_FALSE(HasFatalFailure());
    // One line: the revenue, VAT 22, 10.
    ASSERT_TRUE(AttendiFinche([&] { return ed->LinPag().StatoLinPag() == 2; }));
    Digita(ricavo);
    Premi(Qt::Key_Return);
    Digita(QStringLiteral("22"));
    Premi(Qt::Key_Return);
    Digita(QStringLiteral("10"));
    Premi(Qt::Key_F10);
    ASSERT_TRUE(AttendiFinche([&] { return ed->LinPag().Modello().rowCount() == 1; }));
    VieSulDesktop(*ed, ed->LinPag(), *ed->txt(20), ricavo,
        {
            { "EscSullaRigaNuova", true, [] { Premi(Qt::Key_Escape); }, nullptr, 1 },
            { "AltASullaRigaNuova", true, [] { Premi(Qt::Key_A, Qt::AltModifier); }, nullptr, 1 },
        });
}

// A window that, asked to close, stays and says so: the menu, which asks its programs first.
class ChiusuraChiesta : public QObject
{
public:
    explicit ChiusuraChiesta(QWidget &finestra) { finestra.installEventFilter(this); }
    bool si = false;

protected:
    bool eventFilter(QObject *, QEvent *evento) override
    {
        if (evento->type() != QEvent::Close)
            return false;
        si = true;
        evento->ignore();
        return true;
    }
};

// The other program's menu of the tests above: a window over the whole screen that the operator
// closes with Alt+F4, and that then waits until the test that started it ends it.
TEST(MenuDiUnAltroProgramma, Mostra)
{
    if (!qEnvironmentVariableIsSet("PN_MENU_ALTRUI"))
        GTEST_SKIP() << "solo come programma figlio dei test sul desktop";
    QWidget menu;
    menu.setWindowTitle(QStringLiteral("Menu"));
    ChiusuraChiesta chiusura(menu);
    menu.showMaximized();
    menu.raise();
    menu.activateWindow();
    ASSERT_TRUE(::AttendiFinche([&] { return menu.isActiveWindow() && Ingrandita(menu); }, 30000));
#ifdef PN_XTEST
    AltF4ComeLOperatore(menu.screen()->geometry());
    ASSERT_TRUE(::AttendiFinche([&] { return chiusura.si; }, 30000));
#endif
    std::printf("ATTIVO\n");
    std::fflush(stdout);
    QEventLoop().exec();
}

} // namespace
} // namespace pn::test
