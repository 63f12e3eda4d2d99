// The header after each operation of the component, on the real window over the demo company:
// the enabling by state, year, archive and "/RO", the insert tab order, the shown entry decoded,
// the emptied page and the duplicate; the re-activation by another program and the closing.

#include "header/BancoTestata.h"

#include "kit/ui/MarcaErrore.h"
#include "kit/ui/OrdineTab.h"
#include "kit/ui/PaginaComandi.h"
#include "platform/db/Transazioni.h"
#include "platform/util/ErroreVb.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// Supplies the engine part of the parameterised test names below, which is why it returns plain
// letters: GoogleTest accepts only letters, digits and underscores there. Any value other than
// Sqlite comes out as "Postgres".
QString NomeMotore(MotoreProva m)
{
    return m == MotoreProva::Sqlite ? QStringLiteral("Sqlite") : QStringLiteral("Postgres");
}

// The header window whose line editors and field checks are stand-ins: they record what they
// are asked, and a field check may fail as a run-time error would.
class TestataStato : public frmPNTest
{
public:
    // Kept in call order, because the closing tests compare the whole list. They clear it just
    // before the close, so that entries left by loading, showing and focusing do not count.
    QStringList chiamate;
    // When true, txt_LostFocus throws after recording its call. A test can switch it back to false
    // and try the same window again.
    bool controlloInErrore = false;
    // Both line editors record the same word, so the list tells that lines were asked for but not
    // which of the two editors was.
    void GestDettaglioFat(int16_t, bool, int32_t) override { chiamate << QStringLiteral("Righe"); }
    void GestDettaglioDiv(int16_t, bool, int32_t) override { chiamate << QStringLiteral("Righe"); }
    void txt_LostFocus(int16_t i) override
    {
        // Recorded before the throw, so a failing check still leaves its trace:
        // ErroreNelControlloTieneApertaLaFinestra expects "Controllo 20" followed by "Rientro 20".
        chiamate << QStringLiteral("Controllo %1").arg(i);
        if (controlloInErrore)
            throw ErroreVb(5, QStringLiteral("Controllo non riuscito"));
    }
    void txt_GotFocus(int16_t i) override { chiamate << QStringLiteral("Rientro %1").arg(i); }
};

// Common ground of the fixtures, kept apart from the GoogleTest classes so that it can be mixed
// into both a plain and a parameterised one. The order matters: Prepara builds the bench, then the
// test writes its rows and settings, then Carica loads the window, and only then can Mostra or
// Nuova drive it.
class BaseStato
{
protected:
    // Call it as the last step of SetUp. GTEST_SKIP returns from this function only and leaves
    // banco null; GoogleTest then does not run the test body, so nothing dereferences it.
    void Prepara(MotoreProva motore)
    {
        if (motore == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        banco = std::make_unique<BancoTestata>(motore);
    }
    // Builds the window for an archive code and loads it. Settings and rows that the load should
    // find must be in place before this call.
    TestataStato &Carica(const QString &archivio = QStringLiteral("N"), bool soloLettura = false)
    {
        TestataStato &f = banco->Finestra<TestataStato>(archivio);
        // Set before f.Carica(), so that the parameter is already there when the window loads.
        if (soloLettura)
            f.osParam = QStringLiteral("/F frmpntest /RO");
        f.Carica();
        // EXPECT and not ASSERT, because a fatal assertion needs a function returning void and
        // this one returns the window. A failed load is reported, but the test goes on.
        EXPECT_EQ(f.oiLoadOk, 1);
        return f;
    }
    // A header of the archive with one line each side, for a year and number.
    void Testata(
        const QString &archivio, int anno, int numero, const QString &altro = {}, const QString &valori = {})
    {
        // The result is dereferenced unchecked, so the code must be one ArchivioDi knows.
        const DescrittoreArchivio &a = *ArchivioDi(archivio);
        // Year and number fill each %2 and %3, so 2025 and 7 give '2025-02-10' and 'Prova 7'. The
        // last arg puts the values at %4 and the column names at %5, each with its own leading
        // comma: "AnnoFat, NumRifFat" with "2025, 12" ends the column list with "Cambio, AnnoFat,
        // NumRifFat" and the values with "1, 2025, 12". The two strings must list the same number
        // of items in the same order; left empty, they add nothing.
        EseguiInTransazione(banco->conn, banco->chiave,
            QStringLiteral(
                "INSERT INTO %1 (Anno, NumReg, DataReg, Causale, DescrCausale, DescrLib, Moneta, "
                "Cambio%5) VALUES (%2, %3, '%2-02-10', 'GIR', 'Giroconto', 'Prova %3', 'Euro', 1%4)")
                .arg(a.testata)
                .arg(anno)
                .arg(numero)
                .arg(valori.isEmpty() ? QString() : QStringLiteral(", ") + valori,
                    altro.isEmpty() ? QString() : QStringLiteral(", ") + altro));
        EseguiInTransazione(banco->conn, banco->chiave,
            QStringLiteral(
                "INSERT INTO %1 (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
                "MastroPartita, ContoPartita, DareAvere, Importo, ImportoMon) VALUES (%2, %3, 1, 1, "
                "'1', '01', '02', '001', 'D', 10, 10), (%2, %3, 2, 2, '1', '01', '01', '001', 'A', "
                "10, 10)")
                .arg(a.righe)
                .arg(anno)
                .arg(numero));
    }
    // Opens an existing entry from whatever mode the page is in, so it can be called twice in a
    // row on the same window.
    void Mostra(frmPNTest &f, int anno, int numero)
    {
        // "Ricerca" has two effects: from another mode it goes back to the search, and in the
        // search it looks for the typed year and number. Pressing it here while already searching
        // would start a search with the old values.
        if (f.ogComPag->Modo() != ModoPagina::Ricerca)
            f.ButtonComando(QStringLiteral("Ricerca"));
        f.txt(20)->setText(QString::number(anno));
        f.txt(10)->setText(QString::number(numero));
        f.ButtonComando(QStringLiteral("Ricerca"));
        // A fatal failure leaves only this helper, and the calling test continues. The messages
        // shown so far are printed, since they usually say why the entry did not open.
        ASSERT_EQ(f.ogComPag->Modo(), ModoPagina::Visualizza)
            << banco->messaggi.Testi().join(u'|').toStdString();
    }
    // Opens a new entry by searching for number 0 in the bench's year. Unlike Mostra it does not
    // go back to the search first, so the page must already be there.
    void Nuova(frmPNTest &f)
    {
        f.txt(20)->setText(QString::number(banco->anno));
        f.txt(10)->setText(QStringLiteral("0"));
        f.ButtonComando(QStringLiteral("Ricerca"));
        ASSERT_EQ(f.ogComPag->Modo(), ModoPagina::Inserimento)
            << banco->messaggi.Testi().join(u'|').toStdString();
    }
    // Counts rows with a condition pasted in as SQL text. It returns -1 when no row can be read,
    // so a failed query is not mistaken for an expected count of 0.
    int Conta(const QString &tabella, const QString &dove)
    {
        QSqlQuery q = banco->conn.Interroga(
            banco->chiave, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabella, dove));
        return q.next() ? q.value(0).toInt() : -1;
    }
    // The name must be that of an existing button, since the result of Pulsante is used without a
    // check.
    bool Abilitato(frmPNTest &f, const char *tasto)
    {
        return f.Pulsante(QString::fromLatin1(tasto))->isEnabled();
    }

    // Null until Prepara has run. GoogleTest builds a new fixture object for each test, so no
    // bench is passed from one test to the next.
    std::unique_ptr<BancoTestata> banco;
};

// --- operation 1: the data fields by mode, year, archive and "/RO" ---------------------------------

enum class Stato { Ricerca, Mostrata, Inserimento };

// One row of the table below: where the window is brought, and whether its data boxes must then
// take input.
struct CasoAbilitazione
{
    // Becomes part of the test name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char *nome;
    const char *archivio;
    Stato stato;
    bool annoGestibile; // the entry's (or the typed) year is one the company posts in
    bool soloLettura;
    bool abilitati; // the data fields take input
};

// The rows tell the rules apart in pairs. A shown entry of a closed year is locked in "N" and "A"
// but open in "F"; "/RO" locks a shown entry even in "F"; the search keeps its boxes open in a
// closed year and under "/RO", because they hold the search values. An Inserimento row must have
// annoGestibile true, since Nuova types the bench's year whatever the row says.
const CasoAbilitazione CasiAbilitazione[] = {
    { "GiornaleMostrataAnnoGestibile", "N", Stato::Mostrata, true, false, true },
    { "GiornaleMostrataAnnoChiuso", "N", Stato::Mostrata, false, false, false },
    { "AppoggioMostrataAnnoChiuso", "A", Stato::Mostrata, false, false, false },
    { "AppoggioMostrataAnnoGestibile", "A", Stato::Mostrata, true, false, true },
    { "ExtracontabileMostrataAnnoChiuso", "F", Stato::Mostrata, false, false, true },
    { "GiornaleRicercaAnnoChiuso", "N", Stato::Ricerca, false, false, true },
    { "GiornaleInserimento", "N", Stato::Inserimento, true, false, true },
    { "GiornaleMostrataSoloLettura", "N", Stato::Mostrata, true, true, false },
    { "ExtracontabileMostrataSoloLettura", "F", Stato::Mostrata, false, true, false },
    { "GiornaleRicercaSoloLettura", "N", Stato::Ricerca, true, true, true },
};

// Crosses the ten cases with the two engines, giving twenty tests. The Postgres half is skipped
// when no server is configured.
class AbilitazioneTestata : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoAbilitazione>>,
                            public BaseStato
{
protected:
    void SetUp() override { Prepara(std::get<0>(GetParam())); }
};

TEST_P(AbilitazioneTestata, CampiDatiSecondoStatoAnnoArchivioESolaLettura)
{
    const CasoAbilitazione &c = std::get<1>(GetParam());
    const QString archivio = QString::fromLatin1(c.archivio);
    // Three years back stands for a year the company no longer posts in: with 2025 on the bench,
    // the entry is written in 2022.
    const int anno = c.annoGestibile ? banco->anno : banco->anno - 3;
    // Written before the window loads and in every case, though only the Mostrata cases open it.
    Testata(archivio, anno, 7);
    TestataStato &f = Carica(archivio, c.soloLettura);
    switch (c.stato) {
    case Stato::Ricerca:
        // No entry is open here, so the year typed in the box is the one that could lock the
        // fields. It is typed before "Annulla", so that it is already there when the command runs.
        f.txt(20)->setText(QString::number(anno));
        f.ButtonComando(QStringLiteral("Annulla"));
        break;
    case Stato::Mostrata:
        Mostra(f, anno, 7);
        break;
    case Stato::Inserimento:
        Nuova(f);
        break;
    }
    EXPECT_EQ(f.txt(140)->isEnabled(), c.abilitati);
    EXPECT_EQ(f.txt(40)->isEnabled(), c.abilitati);
    // Only an off-books entry shows "Contab"; the others never offer "Duplica".
    EXPECT_EQ(f.Pulsante(QStringLiteral("Contab"))->isVisible(), archivio == QLatin1String("F"));
    // For "F" nothing is asserted about "Duplica" here; the duplicate test below uses it on that
    // archive.
    if (archivio != QLatin1String("F")) {
        EXPECT_FALSE(f.Pulsante(QStringLiteral("Duplica"))->isVisible());
    }
    if (c.soloLettura) {
        // isVisibleTo tells whether the box would show if the window did. Plain isVisible would be
        // false for every child widget of a window that was not shown, and the check would prove
        // nothing.
        EXPECT_FALSE(f.PicClieForn->isVisibleTo(&f));
    }
}

// Names read like Sqlite_GiornaleMostrataAnnoChiuso, so a failure names both the engine and the
// row.
INSTANTIATE_TEST_SUITE_P(Casi, AbilitazioneTestata,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiAbilitazione)),
    [](const auto &info) {
        return (
            NomeMotore(std::get<0>(info.param)) + u'_' + QString::fromLatin1(std::get<1>(info.param).nome))
            .toStdString();
    });

// Runs on Sqlite only, so these tests need no configured server and are not skipped by Prepara.
class DopoOperazioneTestata : public ::testing::Test, public BaseStato
{
protected:
    void SetUp() override { Prepara(MotoreProva::Sqlite); }
};

// Walks one window through search, shown entry and new entry. Using the same window also proves
// that each state undoes what the one before it had set.
TEST_F(DopoOperazioneTestata, PulsantiPannelliEGrigliaSeguonoLoStato)
{
    TestataStato &f = Carica();
    f.ButtonComando(QStringLiteral("Annulla"));
    // Search: the received-invoice boxes and their panel, no lines.
    EXPECT_TRUE(f.txt(192)->isEnabled());
    EXPECT_TRUE(f.picFatPass->isVisibleTo(&f));
    EXPECT_FALSE(Abilitato(f, "Dettaglio"));
    EXPECT_TRUE(f.txt(200)->isEnabled());

    // Entry 2 comes with the demo data; this test does not write it.
    Mostra(f, banco->anno, 2);
    EXPECT_FALSE(f.txt(192)->isEnabled());
    EXPECT_FALSE(f.picFatPass->isVisibleTo(&f));
    EXPECT_TRUE(Abilitato(f, "Dettaglio"));
    EXPECT_TRUE(f.dbgDett->isEnabled());
    EXPECT_FALSE(f.txt(200)->isEnabled()) << "the currency of a shown entry is not changed here";
    EXPECT_FALSE(f.ComHlp(200)->isEnabled());
    EXPECT_FALSE(f.txt(230)->isEnabled());
    EXPECT_TRUE(Abilitato(f, "Successivo"));
    EXPECT_FALSE(f.ComPosizFat->isVisibleTo(&f));

    // Nuova needs the page in search mode, and the shown entry has to be left first.
    f.ButtonComando(QStringLiteral("Ricerca"));
    Nuova(f);
    for (const char *tasto : { "Inizio", "Precedente", "Successivo", "Fine" })
        EXPECT_FALSE(Abilitato(f, tasto)) << tasto;
    EXPECT_TRUE(Abilitato(f, "Dettaglio"));
    // On a new entry the lines are reached through "Dettaglio", while the grid itself stays
    // disabled.
    EXPECT_FALSE(f.dbgDett->isEnabled());
    EXPECT_TRUE(f.txt(200)->isEnabled());
    EXPECT_TRUE(f.ComHlp(200)->isEnabled());
}

TEST_F(DopoOperazioneTestata, ApriFatturaSoloConAnnoENumeroDellaFattura)
{
    // Entry 7 has an invoice year and number 12, entry 8 the same year but number 0. Only the
    // number differs, so the test shows that 0 counts as no invoice.
    Testata(QStringLiteral("N"), banco->anno, 7, QStringLiteral("AnnoFat, NumRifFat"),
        QStringLiteral("%1, 12").arg(banco->anno));
    Testata(QStringLiteral("N"), banco->anno, 8, QStringLiteral("AnnoFat, NumRifFat"),
        QStringLiteral("%1, 0").arg(banco->anno));
    TestataStato &f = Carica();
    Mostra(f, banco->anno, 7);
    EXPECT_TRUE(f.ComPosizFat->isVisibleTo(&f));
    // Shown on the same window right after entry 7, so the button has to be hidden again and not
    // merely stay hidden.
    Mostra(f, banco->anno, 8);
    EXPECT_FALSE(f.ComPosizFat->isVisibleTo(&f));
}

// With "140,30,40" as the operator's setting, a new entry must tab through those boxes first, and
// leaving it must bring back the designed order.
TEST_F(DopoOperazioneTestata, OrdineDiInserimentoDellOperatoreERipristino)
{
    banco->amb.host.ImpostaPersonal(
        QStringLiteral("PN"), QStringLiteral("GestOrdIns"), QStringLiteral("140,30,40"));
    TestataStato &f = Carica();
    // The window is shown and activated because QApplication::focusWidget() reports a widget only
    // in the active window.
    f.show();
    f.activateWindow();
    QApplication::processEvents();
    const QList<QWidget *> progetto = ControlliFuocoInOrdine(&f);
    // Guards the test itself: by design box 30 comes before 140, so finding 140 first later on can
    // only come from the setting.
    ASSERT_LT(progetto.indexOf(f.txt(30)), progetto.indexOf(f.txt(140)));

    Nuova(f);
    // The chain is a ring through the window: the boxes as Tab meets them from the first one.
    QList<QWidget *> inserimento = ControlliFuocoInOrdine(&f);
    // Rotates the ring to start at box 140. For a ring a, b, 140, 30, 40, c the index is 2, and
    // mid(2) + mid(0, 2) gives 140, 30, 40, c, a, b.
    const qsizetype primo = inserimento.indexOf(f.txt(140));
    inserimento = inserimento.mid(primo) + inserimento.mid(0, primo);
    EXPECT_EQ(inserimento.mid(0, 3), (QList<QWidget *> { f.txt(140), f.txt(30), f.txt(40) }));
    // Reordering must not drop a control from the ring or add one to it.
    EXPECT_EQ(inserimento.size(), progetto.size());
    EXPECT_EQ(QApplication::focusWidget(), f.txt(140));
    EXPECT_FALSE(f.mbInComando);

    f.AnnullaIns();
    ASSERT_EQ(f.ogComPag->Modo(), ModoPagina::Ricerca);
    EXPECT_EQ(ControlliFuocoInOrdine(&f), progetto);
}

// A single box has no neighbour to be chained to, so the tab order stays as designed and the
// setting only decides where the cursor starts.
TEST_F(DopoOperazioneTestata, OrdineDiUnaSolaCasellaDaSoloIlFuoco)
{
    banco->amb.host.ImpostaPersonal(
        QStringLiteral("PN"), QStringLiteral("GestOrdIns"), QStringLiteral("140"));
    TestataStato &f = Carica();
    f.show();
    f.activateWindow();
    QApplication::processEvents();
    const QList<QWidget *> progetto = ControlliFuocoInOrdine(&f);
    Nuova(f);
    EXPECT_EQ(ControlliFuocoInOrdine(&f), progetto);
    EXPECT_EQ(QApplication::focusWidget(), f.txt(140));
}

// --- operation 5: the shown entry -------------------------------------------------------------------

TEST_F(DopoOperazioneTestata, RegistrazioneMostrataDecodificataInOrdine)
{
    Testata(QStringLiteral("N"), banco->anno, 7, QStringLiteral("Pagamento, StatoGio, StatoIva"),
        QStringLiteral("'RD', 'S', 'A'"));
    TestataStato &f = Carica();
    QStringList ordine;
    // Makes a step that notes its name, with "!" added when it is called with modifica true. The
    // expected list has no "!", so it proves both the order and that each step ran with false. The
    // steps hold ordine by reference, so it must outlive their use.
    const auto registra = [&ordine](const char *nome) {
        return [&ordine, nome](bool modifica) {
            ordine << QString::fromLatin1(nome) + (modifica ? QStringLiteral("!") : QString());
        };
    };
    // The steps belong to two objects, causale and oPassiCampi, and the expected order alternates
    // between them. Recording all of them in one list is what makes that order visible.
    f.causale.oPassiCausale.MostraPagamento = registra("Pagamento");
    f.oPassiCampi.MostraCentroDiCosto = registra("CentroDiCosto");
    f.oPassiCampi.MostraContratto = registra("Contratto");
    f.causale.oPassiCausale.MostraClieForn = registra("ClieForn");
    f.oPassiCampi.MostraFornBlacklist = registra("FornBlacklist");
    // Both values are set to differ from what is expected after the entry is shown, so the checks
    // below cannot pass on leftovers.
    f.numeri.mbNumProtModif = false;
    f.numeri.msTipoContabilita.clear();

    Mostra(f, banco->anno, 7);
    EXPECT_EQ(ordine,
        (QStringList { QStringLiteral("Pagamento"), QStringLiteral("CentroDiCosto"),
            QStringLiteral("Contratto"), QStringLiteral("ClieForn"), QStringLiteral("FornBlacklist") }));
    EXPECT_EQ(banco->Testo(50), QStringLiteral("Giroconto"));
    EXPECT_EQ(f.lab(200)->text(), QStringLiteral("Euro"));
    // Decoded from StatoGio 'S' and StatoIva 'A' of the inserted row.
    EXPECT_EQ(f.lab(250)->text(), QStringLiteral("Giornale Stampato Iva Aggior."));
    EXPECT_FALSE(f.lab(210)->isVisibleTo(&f));
    EXPECT_FALSE(f.lab(80)->isVisibleTo(&f));
    EXPECT_EQ(f.oGriglia.Modello().rowCount(), 2);
    // The total of one side: adding the debit and the credit line together would give 20,00.
    EXPECT_EQ(banco->Testo(240), QStringLiteral("10,00"));
    EXPECT_EQ(f.numeri.miAnnoLetto, banco->anno);
    EXPECT_TRUE(f.numeri.mbNumProtModif);
    EXPECT_TRUE(f.numeri.mbDocModif);
    EXPECT_EQ(f.numeri.msTipoContabilita, QStringLiteral("O"));
    EXPECT_EQ(gContesto().gsMonetaDitta, QStringLiteral("Euro"));
    // A printed journal locks the boxes that its state locks.
    EXPECT_FALSE(f.txt(30)->isEnabled());
    EXPECT_TRUE(banco->messaggi.Messaggi().empty()) << banco->messaggi.Testi().join(u'|').toStdString();
}

// With NumRegImm at "S" a new entry shows its number at once, here 4, the one after entry 3 of the
// demo data. Without the setting the box keeps the typed 0, as the re-activation test during an
// insertion expects.
TEST_F(DopoOperazioneTestata, NumeroImmediatoDellaNuovaRegistrazione)
{
    banco->amb.host.ImpostaPersonal(QStringLiteral("PN"), QStringLiteral("NumRegImm"), QStringLiteral("S"));
    TestataStato &f = Carica();
    Nuova(f);
    EXPECT_EQ(banco->Testo(10), QStringLiteral("4"));
    EXPECT_EQ(f.numeri.miAnnoLetto, banco->anno);
}

// --- operation 8: the emptied page and the duplicate -----------------------------------------------

TEST_F(DopoOperazioneTestata, PaginaSvuotataPerLaRicerca)
{
    TestataStato &f = Carica();
    Mostra(f, banco->anno - 0, 2);
    // Filled by hand, so that the checks after "Ricerca" see real values being cleared. msNotaVar
    // goes back to "N", not to empty.
    f.causale.msTipoCausale = QStringLiteral("V");
    f.causale.msCodClieForn = QStringLiteral("03.01.101");
    f.causale.msNotaVar = QStringLiteral("S");
    f.ButtonComando(QStringLiteral("Ricerca"));
    ASSERT_EQ(f.ogComPag->Modo(), ModoPagina::Ricerca);
    EXPECT_TRUE(banco->Testo(10).isEmpty());
    // The year survives the emptying, so the operator can search again in the same one.
    EXPECT_EQ(banco->Testo(20), QString::number(banco->anno));
    for (int i : { 50, 150, 230, 240 })
        EXPECT_TRUE(banco->Testo(i).isEmpty()) << i;
    for (int i : { 200, 250 })
        EXPECT_TRUE(f.lab(i)->text().isEmpty()) << i;
    EXPECT_TRUE(f.causale.msTipoCausale.isEmpty());
    EXPECT_TRUE(f.causale.msCodClieForn.isEmpty());
    EXPECT_EQ(f.causale.msNotaVar, QStringLiteral("N"));
    EXPECT_EQ(f.numeri.miAnnoLetto, 0);
    EXPECT_EQ(f.oGriglia.Modello().rowCount(), 0);
    for (const char *tasto : { "Scadenziario", "Disagg.Iva", "Riagg.Iva" })
        EXPECT_FALSE(Abilitato(f, tasto)) << tasto;
}

TEST_F(DopoOperazioneTestata, NuovaPaginaConMonetaDellaDitta)
{
    TestataStato &f = Carica();
    Nuova(f);
    EXPECT_EQ(banco->Testo(200), QStringLiteral("Euro"));
    EXPECT_EQ(f.lab(200)->text(), QStringLiteral("Euro"));
}

TEST_F(DopoOperazioneTestata, DataInPeriodoStampatoColorataDopoLaDomanda)
{
    // Sets the last printed date to 30 June, written before the window loads. The date proposed
    // for the new entry falls within that period, which is what raises the question.
    EseguiInTransazione(banco->conn, banco->chiave,
        QStringLiteral("UPDATE TabEseCoge SET DataUltArtStamp = '%1-06-30' WHERE Anno = %1")
            .arg(banco->anno));
    TestataStato &f = Carica();
    // Queued before Nuova, because the question comes up while the new page is being prepared.
    // Answer 2 is No, and the date box then ends up marked as in error.
    banco->messaggi.Rispondi(2);
    Nuova(f);
    ASSERT_FALSE(banco->messaggi.Messaggi().empty());
    EXPECT_TRUE(banco->messaggi.Messaggi().front().testo().startsWith(
        QStringLiteral("Data registrazione inferiore o uguale all'ultima data stampata su bollato")));
    EXPECT_TRUE(InErrore(f.txt(30)));
}

// The copy keeps reason, counterpart, currency and rate, but takes the working date in place of
// the original's 10 February. It starts without lines, so the grid is empty and "Dettaglio"
// disabled.
TEST_F(DopoOperazioneTestata, DuplicaTieneCausaleEControparteEPrendeLaDataDiLavoro)
{
    Testata(QStringLiteral("F"), banco->anno, 7, QStringLiteral("XmlAnno, XmlNumRif"),
        QStringLiteral("%1, 55").arg(banco->anno));
    TestataStato &f = Carica(QStringLiteral("F"));
    Mostra(f, banco->anno, 7);
    ASSERT_EQ(f.oGriglia.Modello().rowCount(), 2);
    // The inserted entry has no counterpart, so one is set by hand in both the field and its box;
    // otherwise there would be nothing to see kept.
    f.causale.msCodClieForn = QStringLiteral("03.01.101");
    f.txt(150)->setText(QStringLiteral("03.01.101"));
    // The answer must be waiting before the command, which asks its question while it runs.
    banco->messaggi.Rispondi(1);
    f.ButtonComando(QStringLiteral("Duplica"));
    ASSERT_EQ(f.ogComPag->Modo(), ModoPagina::Duplicazione)
        << banco->messaggi.Testi().join(u'|').toStdString();
    EXPECT_EQ(banco->Testo(30), gContesto().gtDataLavoro.toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_TRUE(banco->Testo(192).isEmpty());
    EXPECT_TRUE(banco->Testo(194).isEmpty());
    EXPECT_EQ(banco->Testo(40), QStringLiteral("GIR"));
    EXPECT_EQ(banco->Testo(150), QStringLiteral("03.01.101"));
    EXPECT_EQ(f.causale.msCodClieForn, QStringLiteral("03.01.101"));
    EXPECT_EQ(f.causale.msTipoCausale, QStringLiteral("G"));
    EXPECT_EQ(banco->Testo(200), QStringLiteral("Euro"));
    EXPECT_FALSE(banco->Testo(210).isEmpty()) << "the copy keeps its rate";
    EXPECT_EQ(f.oGriglia.Modello().rowCount(), 0);
    EXPECT_FALSE(Abilitato(f, "Dettaglio"));
}

// --- re-activation by another program --------------------------------------------------------------

TEST_F(DopoOperazioneTestata, AttivataDaAltriMostraLaRegistrazioneRichiesta)
{
    TestataStato &f = Carica();
    Mostra(f, banco->anno, 1);
    // The other program passes its request through two exchange values on the host, year and
    // number. Both must be set before AttivatoDaAltri reads them.
    banco->amb.host.ImpostaScambio(QStringLiteral("PNAnno"), QString::number(banco->anno));
    banco->amb.host.ImpostaScambio(QStringLiteral("PNNumReg"), QStringLiteral("3"));
    f.AttivatoDaAltri();
    EXPECT_EQ(f.ogComPag->Modo(), ModoPagina::Visualizza);
    EXPECT_EQ(banco->Testo(10), QStringLiteral("3"));
    EXPECT_EQ(banco->Testo(140), QStringLiteral("Commissioni bonifici gennaio"));
    // The values stay for whoever reads them next.
    EXPECT_EQ(banco->amb.host.ValoreScambio(QStringLiteral("PNNumReg")).toString(), QStringLiteral("3"));
}

TEST_F(DopoOperazioneTestata, AttivataDaAltriNeiDettagliRifiutaELasciaTutto)
{
    TestataStato &f = Carica();
    Mostra(f, banco->anno, 1);
    banco->amb.host.ImpostaScambio(QStringLiteral("PNAnno"), QString::number(banco->anno));
    banco->amb.host.ImpostaScambio(QStringLiteral("PNNumReg"), QStringLiteral("3"));
    // Marks the window as being in its lines without opening an editor. The request must then be
    // refused with one message, leaving entry 1 on the page.
    f.dettaglio.oiInDett = 1;
    f.AttivatoDaAltri();
    ASSERT_EQ(banco->messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(banco->messaggi.Ultimo().testo(),
        QStringLiteral("Impossibile posizionarsi nella registrazione voluta mentre si è nei dettagli"));
    EXPECT_EQ(f.ogComPag->Modo(), ModoPagina::Visualizza);
    EXPECT_EQ(banco->Testo(10), QStringLiteral("1"));
}

TEST_F(DopoOperazioneTestata, AttivataDaAltriSenzaRegistrazioneNonCambiaNulla)
{
    TestataStato &f = Carica();
    Mostra(f, banco->anno, 1);
    banco->amb.host.ImpostaScambio(QStringLiteral("PNAnno"), QString::number(banco->anno));
    // An empty number means no request, even though a year is given: the shown entry stays and no
    // message appears.
    banco->amb.host.ImpostaScambio(QStringLiteral("PNNumReg"), QString());
    f.AttivatoDaAltri();
    EXPECT_EQ(f.ogComPag->Modo(), ModoPagina::Visualizza);
    EXPECT_EQ(banco->Testo(10), QStringLiteral("1"));
    EXPECT_TRUE(banco->messaggi.Messaggi().empty());
}

TEST_F(DopoOperazioneTestata, AttivataDaAltriDurantelInserimentoRestaSeLOperatoreNonLascia)
{
    TestataStato &f = Carica();
    Nuova(f);
    f.txt(140)->setText(QStringLiteral("in corso"));
    // Tells the page by hand that a field has changed, so that there are pending changes to ask
    // about.
    f.ogComPag->CampoCambiato();
    banco->amb.host.ImpostaScambio(QStringLiteral("PNAnno"), QString::number(banco->anno));
    banco->amb.host.ImpostaScambio(QStringLiteral("PNNumReg"), QStringLiteral("3"));
    banco->messaggi.Rispondi(2); // the question about the pending changes: No
    f.AttivatoDaAltri();
    EXPECT_EQ(f.ogComPag->Modo(), ModoPagina::Inserimento);
    EXPECT_EQ(banco->Testo(140), QStringLiteral("in corso"));
    EXPECT_EQ(banco->Testo(10), QStringLiteral("0"));
}

// --- closing --------------------------------------------------------------------------------------

TEST_F(DopoOperazioneTestata, ChiusuraRifiutataDuranteLInserimento)
{
    // Both ways of closing are tried, Scarica and ChiudiFrm, and each must be refused with its own
    // message; hence the same text twice.
    TestataStato &f = Carica();
    Nuova(f);
    EXPECT_FALSE(f.Scarica());
    f.ChiudiFrm();
    EXPECT_TRUE(f.Caricata());
    EXPECT_EQ(f.ogComPag->Modo(), ModoPagina::Inserimento);
    EXPECT_EQ(banco->messaggi.Testi(),
        (QStringList { QStringLiteral("Concludere l'inserimento prima di uscire"),
            QStringLiteral("Concludere l'inserimento prima di uscire") }));
    // Back to 0 after the refusal, so a later close does not start out as if ChiudiFrm were still
    // under way.
    EXPECT_EQ(f.miChiudiFrm, 0);
}

TEST_F(DopoOperazioneTestata, ChiusuraControllaLaCasellaTranneDaChiudiFrm)
{
    TestataStato &f = Carica();
    f.show();
    f.activateWindow();
    f.txt(20)->setFocus();
    QApplication::processEvents();
    // Cleared after the focus events are processed, so that only calls made by the close itself
    // are counted.
    f.chiamate.clear();
    ASSERT_TRUE(f.Scarica());
    EXPECT_EQ(f.chiamate, QStringList { QStringLiteral("Controllo 20") });

    // Loaded again because the first part has closed its window. The focus is set up in the same
    // way, so the missing check can only be due to ChiudiFrm.
    TestataStato &g = Carica();
    g.show();
    g.activateWindow();
    g.txt(20)->setFocus();
    QApplication::processEvents();
    g.chiamate.clear();
    g.ChiudiFrm();
    EXPECT_FALSE(g.Caricata());
    EXPECT_TRUE(g.chiamate.isEmpty());
}

TEST_F(DopoOperazioneTestata, ModificheNonAbbandonateTengonoApertaLaFinestraNellaCasella)
{
    TestataStato &f = Carica();
    Mostra(f, banco->anno, 2);
    f.show();
    f.activateWindow();
    f.txt(140)->setFocus();
    QApplication::processEvents();
    f.txt(140)->setText(QStringLiteral("cambiata"));
    f.ogComPag->CampoCambiato();
    f.chiamate.clear();
    // Answers No to leaving the changes. The box is checked first, then the question is refused,
    // and the cursor goes back into the box, which gives "Controllo 140" followed by "Rientro
    // 140".
    banco->messaggi.Rispondi(2);
    EXPECT_FALSE(f.Scarica());
    EXPECT_EQ(f.chiamate, (QStringList { QStringLiteral("Controllo 140"), QStringLiteral("Rientro 140") }));
    // The component's own close asks the same question without the box's check.
    f.chiamate.clear();
    banco->messaggi.Rispondi(2);
    f.ChiudiFrm();
    EXPECT_TRUE(f.Caricata());
    EXPECT_EQ(f.chiamate, QStringList { QStringLiteral("Rientro 140") });
    // One question for each attempt, and no answer left in the queue: neither close skipped its
    // question or asked a second one.
    EXPECT_EQ(banco->messaggi.Messaggi().size(), 2u);
    EXPECT_EQ(banco->messaggi.RisposteInAttesa(), 0u);
}

TEST_F(DopoOperazioneTestata, RicaricataDopoLaChiusuraRiprendeIComandi)
{
    TestataStato &f = Carica();
    Mostra(f, banco->anno, 2);
    ASSERT_TRUE(f.Scarica());
    // The flag stays set after the close and must be cleared by the next load, as checked below.
    EXPECT_TRUE(f.mbInScarico);
    f.Carica();
    ASSERT_EQ(f.oiLoadOk, 1);
    EXPECT_FALSE(f.mbInScarico);
    // The reloaded window starts empty, with nothing left of entry 2.
    EXPECT_TRUE(banco->Testo(140).isEmpty());
    Mostra(f, banco->anno, 3);
    EXPECT_EQ(banco->Testo(140), QStringLiteral("Commissioni bonifici gennaio"));
}

// An error in the field check let the window close without releasing anything or telling the host.
TEST_F(DopoOperazioneTestata, ErroreNelControlloTieneApertaLaFinestra)
{
    TestataStato &f = Carica();
    // This key is what the host receives with "ChiudeFinestra", so the test can tell which window
    // was reported closed.
    f.osKeySec = QStringLiteral("K7");
    f.show();
    f.activateWindow();
    f.txt(20)->setFocus();
    QApplication::processEvents();
    f.controlloInErrore = true;
    f.chiamate.clear();
    EXPECT_FALSE(f.Scarica());
    EXPECT_TRUE(f.Caricata());
    ASSERT_NE(f.ogComPag, nullptr);
    ASSERT_EQ(banco->messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(banco->messaggi.Ultimo().testo().contains(QStringLiteral("Controllo non riuscito")));
    EXPECT_EQ(f.chiamate, (QStringList { QStringLiteral("Controllo 20"), QStringLiteral("Rientro 20") }));
    // The host must not hear of a close that did not happen.
    EXPECT_EQ(banco->amb.host.Conta(QStringLiteral("ChiudeFinestra")), 0);

    // The same window is closed again without the error, proving that the failed attempt left
    // nothing stuck.
    f.controlloInErrore = false;
    EXPECT_TRUE(f.Scarica());
    EXPECT_EQ(banco->amb.host.UltimaChiamata(QStringLiteral("ChiudeFinestra")),
        QVariantList { QStringLiteral("K7") });
}

// A step of the release that failed skipped the others and the host was never told.
TEST_F(DopoOperazioneTestata, ErroreNelRilascioNonSaltaIPassiSuccessivi)
{
    banco->amb.host.ImpostaPersonal(
        QStringLiteral("PN"), QStringLiteral("MostraDettTmp"), QStringLiteral("S"));
    TestataStato &f = Carica();
    f.osKeySec = QStringLiteral("K7");
    Mostra(f, banco->anno, 2);
    // Makes the clearing of the scratch rows fail during the close. The error must be shown, yet
    // Scarica still succeeds, the page is released and the host is told.
    EseguiInTransazione(banco->conn, banco->chiave, QStringLiteral("DROP TABLE MovPnDettTmp"));
    EXPECT_TRUE(f.Scarica());
    EXPECT_FALSE(f.Caricata());
    ASSERT_FALSE(banco->messaggi.Messaggi().empty());
    EXPECT_TRUE(banco->messaggi.Messaggi().front().testo().contains(QStringLiteral("MovPnDettTmp")));
    EXPECT_EQ(f.ogComPag, nullptr);
    EXPECT_TRUE(f.mbInScarico);
    EXPECT_EQ(banco->amb.host.UltimaChiamata(QStringLiteral("ChiudeFinestra")),
        QVariantList { QStringLiteral("K7") });
}

// Runs on both engines, because the outcome depends on which rows the database deletes.
class ChiusuraTestata : public ::testing::TestWithParam<MotoreProva>, public BaseStato
{
protected:
    void SetUp() override { Prepara(GetParam()); }
};

// Closing one header window deleted the scratch rows of the user's other header windows.
TEST_P(ChiusuraTestata, LaChiusuraCancellaSoloLeRigheDiAppoggioDellaFinestra)
{
    banco->amb.host.ImpostaPersonal(
        QStringLiteral("PN"), QStringLiteral("MostraDettTmp"), QStringLiteral("S"));
    banco->amb.host.ImpostaUtente(QStringLiteral("mario"));
    Testata(QStringLiteral("F"), banco->anno, 7);
    TestataStato &giornale = Carica();
    Mostra(giornale, banco->anno, 2);
    // The same user's off-books window in the same program.
    const DescrittoreArchivio &a = *ArchivioDi(QStringLiteral("F"));
    // Built by hand so that it is open together with the first window. Its archive fields must be
    // filled before extra.Carica(). As a local variable it is destroyed before the fixture and its
    // bench.
    TestataStato extra;
    extra.osTipoArcPn = a.tipoArchivio;
    extra.osTipoGestMovPN = a.tipoGestione;
    extra.osFilePNTest = a.testata;
    extra.osFilePNDet = a.righe;
    extra.osFilePNDetApp = a.righeApp;
    extra.osFilePNIva = a.iva;
    extra.osFilePNIvaApp = a.ivaApp;
    extra.Carica();
    ASSERT_EQ(extra.oiLoadOk, 1);
    Mostra(extra, banco->anno, 7);
    // The tag joins user, workstation and window name with the archive letter. For these two
    // windows only the last letter differs, so a deletion by user alone would take both sets of
    // rows.
    const QString tagN = QStringLiteral("Utente = 'mario~POSTAZIONE1~frmPNTestN'");
    const QString tagF = QStringLiteral("Utente = 'mario~POSTAZIONE1~frmPNTestF'");
    // Both windows must really have their two scratch rows first, or the zero counts after closing
    // would prove nothing.
    ASSERT_EQ(Conta(QStringLiteral("MovPnDettTmp"), tagN), 2);
    ASSERT_EQ(Conta(QStringLiteral("MovPnDettTmp"), tagF), 2);

    ASSERT_TRUE(giornale.Scarica());
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettTmp"), tagN), 0);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettTmp"), tagF), 2);
    ASSERT_TRUE(extra.Scarica());
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettTmp"), tagF), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, ChiusuraTestata,
    ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
    [](const auto &info) { return NomeMotore(info.param).toStdString(); });

} // namespace
