// The journal's windows stand inside the screen with their frame: the title bar above, the status
// bar below, where "salvata" and the errors show. Run on the screen the platform gives (ctest runs
// this program also on 1024 × 768 and 1366 × 768 screens with a frame round each window).

#include "fattura/frmPNDettFat.h"
#include "kit/stampa/FrmComlinStampa.h"
#include "kit/stampa/FrmSceltaStam.h"
#include "lista/frmPNTestLis.h"
#include "righe/frmPNDettDiv.h"
#include "scadenziario/frmPNScadenze.h"
#include "schermo/BancoDittaDemo.h"
#include "schermo/FineDalMenu.h"
#include "schermo/PostoFinestre.h"
#include "support/Attesa.h"
#include "support/FinestreAperte.h"

#include "contesto/SinkMessaggi.h"
#include "kit/ui/PaginaLinee.h"

#include <QScreen>
#include <QStatusBar>
#include <optional>

namespace pn::test {
namespace {

QString Rettangolo(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The window's frame inside the free area of its screen, and its status bar whole inside the
// window; a failure says what was measured.
::testing::AssertionResult DentroLoSchermo(const QWidget &finestra)
{
    const QRect area = finestra.screen()->availableGeometry();
    const QRect cornice = finestra.frameGeometry();
    if (!area.contains(cornice))
        return ::testing::AssertionFailure()
            << finestra.metaObject()->className() << ": cornice " << Rettangolo(cornice).toStdString()
            << " fuori da " << Rettangolo(area).toStdString();
    for (const QStatusBar *barra : finestra.findChildren<QStatusBar *>()) {
        if (!barra->isVisibleTo(&finestra))
            continue;
        const QRect dove(barra->mapTo(&finestra, QPoint(0, 0)), barra->size());
        if (!finestra.rect().contains(dove))
            return ::testing::AssertionFailure()
                << finestra.metaObject()->className() << ": barra di stato " << Rettangolo(dove).toStdString()
                << " fuori da " << Rettangolo(finestra.rect()).toStdString();
    }
    return ::testing::AssertionSuccess();
}

// A window that takes the keyboard as soon as it shows, as some desktops give it to a new window.
class PrendeLaTastiera : public QObject
{
public:
    explicit PrendeLaTastiera(QWidget &finestra)
        : finestra_(finestra)
    {
        finestra.installEventFilter(this);
    }
    ~PrendeLaTastiera() override { finestra_.removeEventFilter(this); }

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        if (oggetto == &finestra_ && evento->type() == QEvent::Show)
            QApplication::setActiveWindow(&finestra_);
        return false;
    }

private:
    QWidget &finestra_;
};

class CorniceNelloSchermo : public BancoDittaDemo
{
protected:
    // The lines editor of the entry shown, opened with F10 as the operator does.
    template<class T> T &ApriDettaglio(frmPNTest &t)
    {
        Premi(Qt::Key_F10);
        T *editore = nullptr;
        EXPECT_TRUE(AttendiFinche([&] { return (editore = Aperta<T>()) != nullptr; }));
        if (!editore)
            throw ErroreVb(5, QStringLiteral("Il dettaglio non si è aperto"));
        AttendiAzioniDifferite(*editore);
        QApplication::processEvents();
        Q_UNUSED(t)
        return *editore;
    }
};

TEST_F(CorniceNelloSchermo, LaTestataEntraAncheMostrandoUnaFattura)
{
    frmPNTest &t = Giornale();
    EXPECT_TRUE(DentroLoSchermo(t));
    Mostra(Registrazione(QStringLiteral("FV")));
    QApplication::processEvents();
    EXPECT_TRUE(DentroLoSchermo(t));
}

TEST_F(CorniceNelloSchermo, LaTestataIngranditaRestaIngranditaMostrandoUnaFattura)
{
    frmPNTest &t = Giornale();
    t.showMaximized();
    AttendiFinche([&] { return t.isMaximized(); });
    Mostra(Registrazione(QStringLiteral("FV")));
    QApplication::processEvents();
    EXPECT_TRUE(t.isMaximized());
    EXPECT_TRUE(DentroLoSchermo(t));
}

TEST_F(CorniceNelloSchermo, IlDettaglioFatturaEntra)
{
    frmPNTest &t = Mostra(Registrazione(QStringLiteral("FV")));
    frmPNDettFat &ed = ApriDettaglio<frmPNDettFat>(t);
    EXPECT_TRUE(DentroLoSchermo(ed));
}

TEST_F(CorniceNelloSchermo, IlDettaglioDiversiEntra)
{
    frmPNTest &t = Mostra(Registrazione(QStringLiteral("INC")));
    frmPNDettDiv &ed = ApriDettaglio<frmPNDettDiv>(t);
    EXPECT_TRUE(DentroLoSchermo(ed));
}

// The question of a line's delete opens over the lines editor that asked, centred on it and in
// front, on every screen size: the operator's own message window, not a script.
TEST_F(CorniceNelloSchermo, LaDomandaDellaCancellazioneStaSopraIlDettaglio)
{
    frmPNTest &t = Mostra(Registrazione(QStringLiteral("INC")));
    frmPNDettDiv &ed = ApriDettaglio<frmPNDettDiv>(t);
    ASSERT_TRUE(AttendiFinche([&] { return ed.LinPag().StatoLinPag() == 1 && ed.isActiveWindow(); }));
    SinkMessaggi *prima = InstallaSinkMessaggi(nullptr);
    Posto p;
    QString testo;
    {
        SorvegliaModali sorveglia([&](QWidget &m) {
            p = PostoDi(m, ed);
            testo = TestoMessaggio(m);
        });
        ed.dbgRiga->setFocus();
        Premi(Qt::Key_C, Qt::AltModifier, std::nullopt, ed.dbgRiga);
        AttendiFinche([&] { return sorveglia.viste > 0; });
        EXPECT_EQ(sorveglia.viste, 1);
    }
    InstallaSinkMessaggi(prima);
    EXPECT_EQ(testo, QStringLiteral("Confermi la cancellazione della riga?"));
    EXPECT_TRUE(p.figlia || p.transitoria) << p.descrizione.toStdString();
    EXPECT_TRUE(p.attiva) << p.descrizione.toStdString();
    EXPECT_TRUE(p.centrata) << p.descrizione.toStdString();
}

// What the operator saw of the journal's refusal when the menu closed the program.
struct RifiutoVisto
{
    QVariant risposta;
    QString testo;
    Posto posto; // against the journal
    QRect cornice;
};

// The menu closes the program while the journal holds a new entry (typed "0" and Enter), with the
// "Chiusura in corso" strip the close shows, which `strisciaAttiva` has take the keyboard as it
// shows (as desktops that give it to every new window do); the program's own message window
// answers.
RifiutoVisto ChiusuraDalMenu(frmPNTest &t, bool strisciaAttiva)
{
    RifiutoVisto visto;
    t.txt(10)->setFocus();
    Digita(QStringLiteral("0"));
    Premi(Qt::Key_Return);
    EXPECT_TRUE(AttendiFinche([&] { return t.ogComPag->Modo() == ModoPagina::Inserimento; }));
    FineDalMenu fine;
    SinkMessaggi *sink = InstallaSinkMessaggi(nullptr);
    std::optional<PrendeLaTastiera> tastiera;
    if (strisciaAttiva)
        tastiera.emplace(fine.principale);
    {
        SorvegliaModali sorveglia([&](QWidget &m) {
            visto.posto = PostoDi(m, t);
            visto.cornice = m.frameGeometry();
            visto.testo = TestoMessaggio(m);
        });
        visto.risposta = fine.Esegui();
        EXPECT_EQ(sorveglia.viste, 1);
    }
    InstallaSinkMessaggi(sink);
    EXPECT_EQ(visto.risposta.toString(), QStringLiteral("No Chiudi"));
    EXPECT_EQ(visto.testo, QStringLiteral("Concludere l'inserimento prima di uscire"));
    return visto;
}

// The journal's refusal stands over the journal, not over the "Chiusura in corso" strip that the
// close shows and that the desktop may have given the keyboard.
TEST_F(CorniceNelloSchermo, IlRifiutoDellaChiusuraStaSopraLaTestata)
{
    frmPNTest &t = Giornale();
    const RifiutoVisto v = ChiusuraDalMenu(t, true);
    EXPECT_TRUE(v.posto.figlia || v.posto.transitoria) << v.posto.descrizione.toStdString();
    EXPECT_TRUE(v.posto.attiva) << v.posto.descrizione.toStdString();
    EXPECT_TRUE(v.posto.centrata) << v.posto.descrizione.toStdString();
}

// The journal reduced to an icon: its refusal opens in the middle of the screen, where the
// operator sees it, and in front.
TEST_F(CorniceNelloSchermo, IlRifiutoDiUnaTestataRidottaAIconaStaAlCentroDelloSchermo)
{
    frmPNTest &t = Giornale();
    t.showMinimized();
    ASSERT_TRUE(AttendiFinche([&] { return t.isMinimized(); }));
    const RifiutoVisto v = ChiusuraDalMenu(t, false);
    t.showNormal();
    const QRect area = t.screen()->availableGeometry();
    EXPECT_LE((v.cornice.center() - area.center()).manhattanLength(), 4)
        << Rettangolo(v.cornice).toStdString() << " in " << Rettangolo(area).toStdString();
    EXPECT_FALSE(v.posto.figlia || v.posto.transitoria) << v.posto.descrizione.toStdString();
    EXPECT_TRUE(v.posto.attiva) << v.posto.descrizione.toStdString();
}

TEST_F(CorniceNelloSchermo, LoScadenziarioEntra)
{
    frmPNTest &t = Mostra(Registrazione(QStringLiteral("FV")));
    Premi(Qt::Key_Z, Qt::AltModifier);
    ASSERT_NE(t.scadenziario.mfrmScadenze, nullptr);
    frmPNScadenze &s = *t.scadenziario.mfrmScadenze;
    ASSERT_TRUE(AttendiFinche([&] { return s.isVisible(); }));
    QApplication::processEvents();
    EXPECT_TRUE(DentroLoSchermo(s));
}

// The list of entries and the dialogs of its print, each opened by its key.
TEST_F(CorniceNelloSchermo, LaListaEIDialoghiDiStampaEntrano)
{
    frmPNTest &t = Giornale();
    Premi(Qt::Key_L, Qt::AltModifier);
    auto *lista = t.findChild<frmPNTestLis *>();
    ASSERT_NE(lista, nullptr);
    ASSERT_TRUE(AttendiFinche([lista] { return lista->isVisible() && !lista->timVarie.Attivo(); }));
    QApplication::processEvents();
    EXPECT_TRUE(DentroLoSchermo(*lista->window()));

    Premi(Qt::Key_S, Qt::AltModifier);
    FrmComlinStampa *stampa = lista->mfrmComlinStampa.get();
    ASSERT_NE(stampa, nullptr);
    ASSERT_TRUE(AttendiFinche([stampa] { return stampa->isVisible(); }));
    QApplication::processEvents();
    EXPECT_TRUE(DentroLoSchermo(*stampa));

    Premi(Qt::Key_Space, Qt::NoModifier, std::nullopt, stampa->comSceStam);
    FrmSceltaStam *scelta = stampa->SceltaStam();
    ASSERT_NE(scelta, nullptr);
    ASSERT_TRUE(AttendiFinche([scelta] { return scelta->isVisible(); }));
    QApplication::processEvents();
    EXPECT_TRUE(DentroLoSchermo(*scelta));
    Premi(Qt::Key_Escape, Qt::NoModifier, std::nullopt, scelta);
    Premi(Qt::Key_Escape, Qt::NoModifier, std::nullopt, stampa);
}

} // namespace
} // namespace pn::test
