// The print preview driven by the print engine: the arrows over the pages produced and kept, the
// page files, leaving during a print, the out-of-memory path and a window that waits for free.

#include "kit/stampa/FrmVStampa.h"
#include "kit/stampa/DimensioniAnteprima.h"
#include "kit/stampa/ListaProvaStampa.h"
#include "kit/stampa/StampaLista.h"
#include "kit/ui/Twips.h"
#include "platform/util/ErroreVb.h"
#include "support/MessaggiScriptati.h"
#include "support/StampaQt.h"
#include "support/TestiProva.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <ctime>
#include <gtest/gtest.h>
#include <vector>

namespace pn {
namespace {

using test::ListaStampaProva;
using test::MessaggiScriptati;

using pn::test::T;

// Lets the queued work of the window run: the engine released by an arrow draws its page.
void Eventi()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The operator's click on a label.
void Clic(QWidget *w)
{
    const QPointF punto(w->width() / 2.0, w->height() / 2.0);
    for (QEvent::Type tipo : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
        QMouseEvent e(tipo, punto, w->mapToGlobal(punto), Qt::LeftButton,
            tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
}

QImage Rgb(const QImage &i)
{
    return i.convertToFormat(QImage::Format_RGB32);
}

// One print to the screen on its own engine and preview.
struct Anteprima
{
    explicit Anteprima(MessaggiScriptati &msg, int righe = 1000)
        : lista(righe)
        , finestra(msg)
    {
        motore.ImpostaModello(&lista, { 3 });
        motore.OpzioniStampa().StaVidLet(tipostampa::Video);
        motore.FineStampa = [this](EsitoStampa e) { fine.push_back(e); };
    }
    ~Anteprima()
    {
        // Whatever the test left, the print ends with the fixture.
        if (motore.StampaVideoInCorso()) {
            finestra.ComEsci_Click();
            Eventi();
        }
        finestra.Scarica();
    }
    EsitoStampa Avvia()
    {
        motore.AnteprimaSet(&finestra);
        return motore.AvviaStampa(font, 1, QStringLiteral("T"));
    }
    void Premi(int freccia)
    {
        Clic(finestra.imaMuovi(freccia));
        Eventi();
    }
    // The page as the engine draws it for the screen.
    QImage Pagina(int p) const
    {
        return Rgb(motore.ImmaginePagina(motore.UltimaImpaginazione(), p, DpiLogico()));
    }
    QImage Mostrata() const { return Rgb(finestra.ImmaginePagina()); }

    ListaStampaProva lista;
    MotoreStampa motore;
    FrmVStampa finestra;
    QFont font { QStringLiteral("DejaVu Sans"), 10 };
    std::vector<EsitoStampa> fine;
};

class FrmVStampaProva : public ::testing::Test
{
protected:
    void TearDown() override { giStaAtt = 0; }

    MessaggiScriptati msg;
};

// --- the arrows -------------------------------------------------------------------------------------

struct CasoFrecce
{
    const char *nome;
    int paginaDa; // "PaginaDa", 0 none
    int paginaA; // "PaginaA": the print's last page
    bool memorizza; // page keeping
    std::vector<int> frecce; // 1 first, 2 previous, 3 next, 4 last
    int corrente; // page current and shown
    int prodotte; // newest page produced
    int salvata; // newest page saved
    bool terminata; // "Stampa Terminata" written: the print has ended
};

void PrintTo(const CasoFrecce &c, std::ostream *os)
{
    *os << c.nome;
}

class FrecceCasi : public FrmVStampaProva, public ::testing::WithParamInterface<CasoFrecce>
{
};

TEST_P(FrecceCasi, Pagine)
{
    const CasoFrecce &c = GetParam();
    Anteprima a(msg);
    OpzStampa &o = a.motore.OpzioniStampa();
    if (c.paginaDa > 0)
        o.ScriviValore(QStringLiteral("PaginaDa"), tipovalore::Variante, c.paginaDa);
    o.ScriviValore(QStringLiteral("PaginaA"), tipovalore::Variante, c.paginaA);
    o.MemVidLet(c.memorizza ? 1 : 0);
    ASSERT_EQ(a.Avvia(), EsitoStampa::AVideo);
    for (int f : c.frecce)
        a.Premi(f);

    EXPECT_EQ(a.motore.PaginaCorrente(), c.corrente);
    EXPECT_EQ(a.finestra.labPage->text(), QStringLiteral("Pag.%1").arg(c.corrente, 3, 10, QLatin1Char('0')));
    EXPECT_EQ(a.Mostrata(), a.Pagina(c.corrente));
    EXPECT_EQ(a.motore.NumeroPagine(), c.prodotte);
    EXPECT_EQ(a.motore.UltPaginaSalvata(), c.salvata);
    EXPECT_EQ(a.finestra.LabMsg->text() == T(TestoStampaTerminata), c.terminata);
    EXPECT_EQ(giStaAtt, c.terminata ? 0 : 1);
    EXPECT_EQ(a.finestra.InAttesa(), !c.terminata);
    // One file for each page saved, from the first page of the print, and no other.
    const int file = c.salvata == 0 ? 0 : c.salvata - std::max(1, c.paginaDa) + 1;
    EXPECT_EQ(QDir(a.finestra.CartellaPagine()).entryList(QDir::Files).size(), file);
    EXPECT_TRUE(msg.Testi().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Casi, FrecceCasi,
    ::testing::Values(CasoFrecce { "PrimaPaginaSenzaIntervallo", 0, 10, true, { 3, 3, 1 }, 1, 3, 3, false },
        CasoFrecce { "PrimaPaginaDellIntervallo", 5, 10, true, { 3, 3, 1 }, 5, 7, 7, false },
        CasoFrecce { "PrecedenteNonScendeSottoLIntervallo", 5, 10, true, { 3, 2, 2, 2 }, 5, 6, 6, false },
        CasoFrecce { "PrecedenteSullaPrimaPagina", 0, 10, true, { 2 }, 1, 1, 1, false },
        CasoFrecce { "UltimaEFraLePagineProdotte", 0, 10, true, { 3, 3, 3, 1, 4 }, 4, 4, 4, false },
        CasoFrecce { "AvantiSullUltimaProdotta", 0, 10, true, { 3 }, 2, 2, 1, false },
        CasoFrecce { "AvantiFraLePagineTenute", 0, 10, true, { 3, 3, 2, 2, 3 }, 2, 3, 3, false },
        CasoFrecce { "AvantiDopoStampaTerminata", 0, 2, true, { 3, 3 }, 2, 2, 2, true },
        CasoFrecce { "IndietroDopoStampaTerminata", 0, 2, true, { 3, 3, 1 }, 1, 2, 2, true },
        CasoFrecce { "SenzaMemoriaSoloAvanti", 0, 10, false, { 1, 2, 4, 3, 2, 1 }, 2, 2, 0, false },
        CasoFrecce { "SenzaMemoriaFinoAllaFine", 0, 3, false, { 3, 3, 3, 3 }, 3, 3, 0, true }),
    [](const ::testing::TestParamInfo<CasoFrecce> &i) { return std::string(i.param.nome); });

TEST_F(FrmVStampaProva, AvantiSullUltimaProdottaSalvaPulisceEPoiRilascia)
{
    Anteprima a(msg);
    ASSERT_EQ(a.Avvia(), EsitoStampa::AVideo);
    EXPECT_TRUE(a.finestra.ComEsci->isEnabled());
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(a.finestra.imaMuovi(i)->isEnabled()) << i;

    // The click itself: page 1 saved, the picture cleared, the label already on page 2.
    Clic(a.finestra.imaMuovi(3));
    EXPECT_TRUE(QFileInfo::exists(a.finestra.FilePagina(1)));
    EXPECT_TRUE(a.finestra.ImmaginePagina().isNull());
    EXPECT_TRUE(a.finestra.PicSec->pixmap().isNull());
    EXPECT_EQ(a.finestra.labPage->text(), QStringLiteral("Pag.002"));
    EXPECT_EQ(a.motore.NumeroPagine(), 2);
    // Once the click has ended the engine draws page 2 and waits again.
    Eventi();
    EXPECT_EQ(a.Mostrata(), a.Pagina(2));
    EXPECT_TRUE(a.finestra.InAttesa());
    EXPECT_EQ(giStaAtt, 1);

    // Page 1 comes back from its file as it was drawn.
    a.Premi(2);
    EXPECT_EQ(a.Mostrata(), a.Pagina(1));
}

TEST_F(FrmVStampaProva, FrecciaGrigiaNonRisponde)
{
    Anteprima a(msg);
    a.motore.OpzioniStampa().MemVidLet(0);
    ASSERT_EQ(a.Avvia(), EsitoStampa::AVideo);
    EXPECT_FALSE(a.finestra.imaMuovi(1)->isEnabled());
    EXPECT_TRUE(a.finestra.imaMuovi(3)->isEnabled());
    // Greyed arrows show the greyed pictures.
    EXPECT_EQ(a.finestra.imaMuovi(1)->pixmap().cacheKey(), a.finestra.ImlFrecce[5].cacheKey());
    EXPECT_EQ(a.finestra.imaMuovi(3)->pixmap().cacheKey(), a.finestra.ImlFrecce[3].cacheKey());
    a.Premi(3);
    a.Premi(1);
    EXPECT_EQ(a.motore.PaginaCorrente(), 2);
}

// --- the page files -------------------------------------------------------------------------------

TEST_F(FrmVStampaProva, NomiDeiFileDellePagine)
{
    Anteprima a(msg);
    ASSERT_EQ(a.Avvia(), EsitoStampa::AVideo);
    const QFileInfo pagina7(a.finestra.FilePagina(7));
    EXPECT_EQ(pagina7.absolutePath(), QDir(a.finestra.CartellaPagine()).absolutePath());
    EXPECT_TRUE(pagina7.fileName().startsWith(QStringLiteral("StaVid1")));
    EXPECT_TRUE(pagina7.fileName().endsWith(QStringLiteral(".007")));
    EXPECT_TRUE(a.finestra.FilePagina(1234).endsWith(QStringLiteral(".1234")));
}

// Two previews whose page files had the same name overwrote and deleted each other's pages.
TEST_F(FrmVStampaProva, DueAnteprimeTengonoLeLoroPagine)
{
    Anteprima prima(msg), seconda(msg);
    for (int r = 0; r < 1000; ++r)
        seconda.lista.descrizioni.insert(r, QStringLiteral("Seconda lista %1").arg(r));
    for (Anteprima *a : { &prima, &seconda }) {
        a->motore.OpzioniStampa().ScriviValore(QStringLiteral("PaginaA"), tipovalore::Variante, 3);
        ASSERT_EQ(a->Avvia(), EsitoStampa::AVideo);
        a->Premi(3);
        a->Premi(3);
        a->Premi(1);
        ASSERT_EQ(giStaAtt, 0);
    }
    EXPECT_NE(prima.Pagina(1), seconda.Pagina(1));
    EXPECT_NE(prima.finestra.CartellaPagine(), seconda.finestra.CartellaPagine());
    // The names the pages would have had side by side, in folders apart.
    EXPECT_EQ(QFileInfo(prima.finestra.FilePagina(1)).fileName().left(6),
        QFileInfo(seconda.finestra.FilePagina(1)).fileName().left(6));

    prima.Premi(3);
    EXPECT_EQ(prima.Mostrata(), prima.Pagina(2));
    seconda.Premi(4);
    EXPECT_EQ(seconda.Mostrata(), seconda.Pagina(3));
    // Closing one leaves the other's pages where they are.
    seconda.finestra.ComEsci_Click();
    EXPECT_FALSE(seconda.finestra.Caricata());
    prima.Premi(1);
    EXPECT_EQ(prima.Mostrata(), prima.Pagina(1));
    prima.Premi(4);
    EXPECT_EQ(prima.Mostrata(), prima.Pagina(3));
    EXPECT_TRUE(msg.Testi().isEmpty());
}

TEST_F(FrmVStampaProva, CentoPagineChiuseNonLascianoFile)
{
    QTemporaryDir temporanea;
    const QByteArray precedente = qgetenv("TMPDIR");
    qputenv("TMPDIR", temporanea.path().toLocal8Bit());
    {
        MotoreStampa misura;
        ListaStampaProva una(1);
        misura.ImpostaModello(&una);
        const int perPagina
            = misura.Impagina(QFont(QStringLiteral("DejaVu Sans"), 10), 1, QStringLiteral("T"))
                  .righePerPagina;
        Anteprima a(msg, perPagina * 100);
        ASSERT_EQ(a.Avvia(), EsitoStampa::AVideo);
        const QString cartella = a.finestra.CartellaPagine();
        EXPECT_TRUE(cartella.startsWith(temporanea.path()));
        for (int p = 2; p <= 100; ++p)
            a.Premi(3);
        EXPECT_EQ(a.motore.NumeroPagine(), 100);
        EXPECT_EQ(a.finestra.LabMsg->text(), T(TestoStampaTerminata));
        a.Premi(1);
        a.Premi(4);
        EXPECT_EQ(a.Mostrata(), a.Pagina(100));
        EXPECT_EQ(QDir(cartella).entryList(QDir::Files).size(), 100);

        a.finestra.ComEsci_Click();
        EXPECT_FALSE(a.finestra.Caricata());
        EXPECT_FALSE(QFileInfo::exists(cartella));
        EXPECT_EQ(a.motore.NumeroPagine(), 1);
        EXPECT_EQ(a.motore.UltPaginaSalvata(), 0);
    }
    EXPECT_TRUE(
        QDir(temporanea.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    qputenv("TMPDIR", precedente);
    if (precedente.isEmpty())
        qunsetenv("TMPDIR");
}

TEST_F(FrmVStampaProva, ChiusuraSenzaPagineSalvateNonDiceNulla)
{
    Anteprima a(msg);
    a.motore.OpzioniStampa().ScriviValore(QStringLiteral("PaginaA"), tipovalore::Variante, 1);
    ASSERT_EQ(a.Avvia(), EsitoStampa::Completata);
    EXPECT_EQ(a.motore.UltPaginaSalvata(), 0);
    EXPECT_TRUE(a.finestra.Scarica());
    EXPECT_TRUE(msg.Testi().isEmpty());
}

TEST_F(FrmVStampaProva, FileNonCancellabileDettoInChiusura)
{
    Anteprima a(msg);
    a.motore.OpzioniStampa().ScriviValore(QStringLiteral("PaginaA"), tipovalore::Variante, 2);
    ASSERT_EQ(a.Avvia(), EsitoStampa::AVideo);
    a.Premi(3);
    // Something that cannot be removed as a file stands where page 1 was written.
    const QString file = a.finestra.FilePagina(1);
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral("/dentro")));
    EXPECT_TRUE(a.finestra.Scarica());
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_EQ(msg.Ultimo().testo(),
        QStringLiteral("Errore Impossibile cancellare il file %1 in chiusura stampa a video ( 75)")
            .arg(file));
    // The rest of the closing is skipped: the engine's counters stay as they were.
    EXPECT_EQ(a.motore.NumeroPagine(), 2);
}

// A preview destroyed while its print waits does not hold the next print back.
TEST_F(FrmVStampaProva, AnteprimaDistruttaFermaLaStampa)
{
    ListaStampaProva lista(1000);
    MotoreStampa motore;
    motore.ImpostaModello(&lista);
    motore.OpzioniStampa().StaVidLet(tipostampa::Video);
    {
        FrmVStampa finestra(msg);
        motore.AnteprimaSet(&finestra);
        ASSERT_EQ(motore.AvviaStampa(QFont(QStringLiteral("DejaVu Sans"), 10), 1, QStringLiteral("T")),
            EsitoStampa::AVideo);
        EXPECT_EQ(giStaAtt, 1);
    }
    EXPECT_EQ(giStaAtt, 0);
    EXPECT_FALSE(motore.StampaVideoInCorso());
    EXPECT_EQ(motore.Anteprima(), nullptr);
}

// --- leaving -------------------------------------------------------------------------------------

TEST_F(FrmVStampaProva, ChiusuraRifiutataDuranteLaStampa)
{
    Anteprima a(msg);
    ASSERT_EQ(a.Avvia(), EsitoStampa::AVideo);
    a.Premi(3);
    // The close box too.
    EXPECT_FALSE(a.finestra.close());
    EXPECT_FALSE(a.finestra.Scarica());
    ASSERT_EQ(msg.Messaggi().size(), 2u);
    for (const auto &m : msg.Messaggi()) {
        EXPECT_TRUE(m.sistema);
        EXPECT_EQ(m.stile, StileAvviso::Critico);
        EXPECT_EQ(m.titolo(), QStringLiteral("Visualizzazione Stampe"));
        EXPECT_EQ(m.testo(), QStringLiteral("Non si puo' uscire\nStampa ancora attiva"));
    }
    // Nothing else changes: the pages, the engine and its wait are all there.
    EXPECT_TRUE(a.finestra.Caricata());
    EXPECT_TRUE(a.finestra.obAttivo);
    EXPECT_TRUE(QFileInfo::exists(a.finestra.FilePagina(1)));
    EXPECT_TRUE(a.finestra.InAttesa());
    a.Premi(2);
    EXPECT_EQ(a.Mostrata(), a.Pagina(1));
}

TEST_F(FrmVStampaProva, EsciFermaLaStampaEPoiChiude)
{
    Anteprima a(msg);
    Finestra avanzamento(QStringLiteral("frmStampaInCorso"));
    avanzamento.Carica();
    a.motore.FormMotoreSet(&avanzamento);
    ASSERT_EQ(a.Avvia(), EsitoStampa::AVideo);
    a.Premi(3);
    const QString cartella = a.finestra.CartellaPagine();

    a.finestra.ComEsci->click();
    // The engine is told to stop; the window stays while the print is still running.
    EXPECT_TRUE(a.motore.Uscita());
    EXPECT_EQ(a.motore.CodiceInterruzione(), 2);
    EXPECT_TRUE(a.finestra.Caricata());
    Eventi();
    EXPECT_EQ(a.fine, std::vector<EsitoStampa>({ EsitoStampa::Interrotta }));
    EXPECT_EQ(giStaAtt, 0);
    EXPECT_EQ(a.finestra.LabMsg->text(), T(TestoStampaInterrotta));
    EXPECT_EQ(a.motore.NumeroPagine(), 2);
    // No further page comes: the next arrow on the newest page changes nothing.
    a.Premi(3);
    EXPECT_EQ(a.motore.PaginaCorrente(), 2);
    EXPECT_EQ(a.Mostrata(), a.Pagina(2));

    a.finestra.ComEsci->click();
    EXPECT_FALSE(a.finestra.Caricata());
    EXPECT_FALSE(a.finestra.obAttivo);
    EXPECT_FALSE(QFileInfo::exists(cartella));
    EXPECT_EQ(a.finestra.ogStampa(), nullptr);
    EXPECT_EQ(a.motore.Anteprima(), nullptr);
    // The window the engine held for the print goes with the preview.
    EXPECT_FALSE(avanzamento.Caricata());
    EXPECT_EQ(a.motore.FormMotore(), nullptr);
    EXPECT_EQ(a.motore.CodiceInterruzione(), 1);
    EXPECT_TRUE(msg.Testi().isEmpty());
}

TEST_F(FrmVStampaProva, EsciAStampaTerminataChiudeSubito)
{
    Anteprima a(msg);
    a.motore.OpzioniStampa().ScriviValore(QStringLiteral("PaginaA"), tipovalore::Variante, 2);
    ASSERT_EQ(a.Avvia(), EsitoStampa::AVideo);
    a.Premi(3);
    ASSERT_EQ(a.fine, std::vector<EsitoStampa>({ EsitoStampa::Completata }));
    a.finestra.ComEsci->click();
    EXPECT_FALSE(a.finestra.Caricata());
}

// --- out of memory ---------------------------------------------------------------------------------

TEST_F(FrmVStampaProva, MemoriaEsauritaSpegneLaMemorizzazione)
{
    Anteprima a(msg);
    ASSERT_EQ(a.Avvia(), EsitoStampa::AVideo);
    a.Premi(3);
    a.Premi(3);
    // The page of the newest page cannot be written any more.
    ASSERT_TRUE(QDir(a.finestra.CartellaPagine()).removeRecursively());
    a.Premi(2);

    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_TRUE(msg.Ultimo().sistema);
    EXPECT_EQ(msg.Ultimo().testo(),
        QStringLiteral("Non c'è abbastanza memoria per memorizzare le pagine:\n"
                       "Provare con una dimensione di caratteri minore.\nMEMORIZZAZIONE DISABILITATA"));
    EXPECT_FALSE(a.motore.MemPagine());
    for (int i : { 1, 2, 4 })
        EXPECT_FALSE(a.finestra.imaMuovi(i)->isEnabled()) << i;
    EXPECT_TRUE(a.finestra.imaMuovi(3)->isEnabled());
    EXPECT_EQ(a.motore.PaginaCorrente(), 3);
    EXPECT_EQ(a.finestra.labPage->text(), QStringLiteral("Pag.003"));
    EXPECT_EQ(a.Mostrata(), a.Pagina(3));
    EXPECT_EQ(a.motore.UltPaginaSalvata(), 2);

    // From then on only the next arrow works, and the engine no longer turns keeping back on.
    a.Premi(3);
    EXPECT_EQ(a.Mostrata(), a.Pagina(4));
    EXPECT_FALSE(a.finestra.imaMuovi(1)->isEnabled());
    a.finestra.imaMuovi_Click(1);
    EXPECT_EQ(a.motore.PaginaCorrente(), 4);
    EXPECT_EQ(msg.Messaggi().size(), 1u);
}

// --- waiting --------------------------------------------------------------------------------------

double TempoProcessore()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// The preview used to keep the processor busy for as long as the operator read a page.
TEST_F(FrmVStampaProva, InAttesaIlProcessoreRiposa)
{
    Anteprima a(msg);
    ASSERT_EQ(a.Avvia(), EsitoStampa::AVideo);
    ASSERT_TRUE(a.finestra.InAttesa());
    QEventLoop attesa;
    QTimer::singleShot(1000, &attesa, &QEventLoop::quit);
    const double inizio = TempoProcessore();
    attesa.exec();
    const double usato = TempoProcessore() - inizio;
    EXPECT_LT(usato, 0.3) << "secondi di processore in un secondo d'attesa";
    // The operator's arrow still releases the engine after the wait.
    a.Premi(3);
    EXPECT_EQ(a.Mostrata(), a.Pagina(2));
}

// --- layout ---------------------------------------------------------------------------------------

TEST(DimensioniAnteprimaCasi, PaginaCheSta)
{
    const DimensioniAnteprima d = CalcolaDimensioni(495, 12000, 9000, 11000, 8000, 255, 255);
    EXPECT_TRUE(d.paginaIntera);
    EXPECT_EQ(d.vistaAlto, 495);
    EXPECT_EQ(d.vistaLarghezza, 12000);
    EXPECT_EQ(d.vistaAltezza, 8505);
}

TEST(DimensioniAnteprimaCasi, PaginaPiuAltaSoltanto)
{
    const DimensioniAnteprima d = CalcolaDimensioni(495, 12000, 9000, 11000, 17000, 255, 255);
    EXPECT_FALSE(d.paginaIntera);
    EXPECT_TRUE(d.barraVerticale);
    EXPECT_FALSE(d.barraOrizzontale);
    EXPECT_EQ(d.vistaLarghezza, 12000 - 255);
    EXPECT_EQ(d.vistaAltezza, 8505);
    EXPECT_EQ(d.verticaleSinistra, 12000 - 255);
    EXPECT_EQ(d.verticaleAltezza, 8505);
    EXPECT_EQ(d.minimo, -100);
    EXPECT_EQ(d.massimoVerticale, 17000 - 8505 + 100);
    EXPECT_EQ(d.grandeVerticale, (17000 - 8505) / 10 + 1);
    EXPECT_EQ(d.piccoloVerticale, (17000 - 8505) / 100 + 1);
    EXPECT_EQ(d.massimoOrizzontale, 0);
}

TEST(DimensioniAnteprimaCasi, PaginaPiuLargaSoltantoMaPoiAncheAlta)
{
    // Wider than the window: the horizontal bar takes height, and the page no longer fits down.
    const DimensioniAnteprima d = CalcolaDimensioni(495, 12000, 9000, 16000, 8400, 255, 255);
    EXPECT_TRUE(d.barraOrizzontale);
    EXPECT_EQ(d.vistaAltezza, 8505 - 255);
    EXPECT_EQ(d.orizzontaleAlto, 8505 - 255 + 495);
    EXPECT_TRUE(d.barraVerticale);
    EXPECT_EQ(d.massimoOrizzontale, 16000 - 12000 + 100);
}

// Pages taller than 32,767 twips used to leave a viewport two pixels high.
TEST(DimensioniAnteprimaCasi, PaginaOltreSediciBit)
{
    const DimensioniAnteprima d = CalcolaDimensioni(495, 12000, 9000, 11000, 60000, 255, 255);
    EXPECT_EQ(d.vistaAltezza, 8505);
    EXPECT_EQ(d.massimoVerticale, 60000 - 8505 + 100);
    EXPECT_GT(d.massimoVerticale, 32767);
}

// Pages taller than 32,767 twips used to leave a viewport two pixels high.
TEST_F(FrmVStampaProva, PaginaAltissimaSiScorreTutta)
{
    Anteprima a(msg);
    a.motore.OpzioniStampa().FattoreZoomLet(2.5f);
    ASSERT_EQ(a.Avvia(), EsitoStampa::AVideo);
    FrmVStampa &f = a.finestra;
    ASSERT_GT(PixelInTwips(f.PicSec->height()), 32767);
    EXPECT_GT(f.PicPrinc->height(), f.height() / 2);
    EXPECT_TRUE(f.vscPosVert->isVisibleTo(&f));
    EXPECT_GT(f.vscPosVert->maximum(), 32767);
    f.vscPosVert->setValue(f.vscPosVert->maximum());
    // The page's foot reaches the viewport.
    EXPECT_LE(f.PicSec->y() + f.PicSec->height(), f.PicPrinc->height());
    EXPECT_TRUE(msg.Testi().isEmpty());
}

// --- through the list's print object ---------------------------------------------------------------

TEST_F(FrmVStampaProva, LaStampaDellaListaApreUnaAnteprimaPropria)
{
    ListaStampaProva lista(1000);
    OpzStampa opzioni;
    opzioni.StaVidLet(tipostampa::Video);
    opzioni.ScriviValore(QStringLiteral("PaginaA"), tipovalore::Variante, 2);
    StampaLista sta(msg);
    sta.ogOpzSta = &opzioni;
    QFont font(QStringLiteral("DejaVu Sans"), 10);
    ASSERT_EQ(sta.Stampa(lista, {}, font, 1, QStringLiteral("T")), EsitoStampa::AVideo);
    QPointer<FrmVStampa> anteprima;
    for (Finestra *f : Finestra::Caricate())
        if (auto *v = qobject_cast<FrmVStampa *>(f))
            anteprima = v;
    ASSERT_TRUE(anteprima);
    EXPECT_TRUE(anteprima->isVisible());
    EXPECT_EQ(giStaAtt, 1);
    // A second print waits for the first.
    EXPECT_THROW(sta.Stampa(lista, {}, font, 1, QStringLiteral("T")), ErroreVb);

    Clic(anteprima->imaMuovi(3));
    Eventi();
    EXPECT_EQ(giStaAtt, 0);
    const QString cartella = anteprima->CartellaPagine();
    anteprima->ComEsci->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(anteprima.isNull());
    EXPECT_FALSE(QFileInfo::exists(cartella));
}

} // namespace
} // namespace pn
