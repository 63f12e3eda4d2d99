// The header window over the demo company: each archive with its caption and toolbar, the
// launched start, search and navigation over real headers, and settings that must not break
// the load or reach the SQL.

#include "header/BancoTestata.h"

#include "app/ComandiMenu.h"
#include "kit/ui/PaginaComandi.h"
#include "lista/frmPNTestLis.h"

#include <QAction>
#include <QCheckBox>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// Each test runs once per database engine, on a bench built afresh in SetUp, so headers and
// settings changed by one test are not carried over in the bench of the next.
class TestataDitta : public ::testing::TestWithParam<MotoreProva>
{
protected:
    void SetUp() override
    {
        // The check comes before the bench is built. GTEST_SKIP returns from SetUp and the test
        // body does not run, so banco stays null, which TearDown's reset accepts.
        if (GetParam() == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        banco = std::make_unique<BancoTestata>(GetParam());
    }
    void TearDown() override { banco.reset(); }

    // Opens the window on the given archive ("N" unless told otherwise) and loads it. Settings
    // must be put in the host before this call, because the load reads them. The check is an
    // EXPECT because ASSERT returns void and cannot be used in a function that returns a
    // reference; on failure it prints the message boxes the host collected.
    frmPNTest &Carica(const QString &archivio = QStringLiteral("N"))
    {
        frmPNTest &f = banco->Finestra(archivio);
        f.Carica();
        EXPECT_EQ(f.oiLoadOk, 1) << banco->amb.host.MsgBox().join(u'\n').toStdString();
        return f;
    }
    // Joins the year in box 20 and the number in box 10, so entry 3 reads as the bench year
    // followed by "/3".
    QString Chiave() const { return banco->Testo(20) + u'/' + banco->Testo(10); }

    std::unique_ptr<BancoTestata> banco;
};

TEST_P(TestataDitta, CercaPerNumeroEMostraLaTestata)
{
    frmPNTest &f = Carica();
    // Year and number together form the search key, so both boxes are filled before the button is
    // pressed. The later checks read boxes the test never wrote, which shows that they were filled
    // from the record.
    f.txt(20)->setText(QString::number(banco->anno));
    f.txt(10)->setText(QStringLiteral("2"));
    f.ButtonComando(QStringLiteral("Ricerca"));
    EXPECT_EQ(f.ogComPag->Modo(), ModoPagina::Visualizza);
    EXPECT_EQ(banco->Testo(40), QStringLiteral("GIR"));
    EXPECT_EQ(banco->Testo(140), QStringLiteral("Versamento contanti in banca"));
    EXPECT_EQ(banco->Testo(30), QStringLiteral("20/01/%1").arg(banco->anno));
}

TEST_P(TestataDitta, InizioSuccessivoFinePrecedente)
{
    frmPNTest &f = Carica();
    const QString a = QString::number(banco->anno);
    QStringList visti;
    // The demo company has three headers. First gives 1, next gives 2, last gives 3 and previous
    // gives 2 again, so the four steps cover both ends and both directions.
    for (const char *tasto : { "Inizio", "Successivo", "Fine", "Precedente" }) {
        f.ButtonComando(QString::fromLatin1(tasto));
        visti << Chiave();
    }
    // The keys are compared as one list, so a failure shows the whole path and not just the first
    // wrong step.
    EXPECT_EQ(visti,
        (QStringList { a + QStringLiteral("/1"), a + QStringLiteral("/2"), a + QStringLiteral("/3"),
            a + QStringLiteral("/2") }));
}

TEST_P(TestataDitta, AvvioDaAltroProgrammaMostraLaRegistrazioneEPulisceLoScambio)
{
    // The exchange values and osKeyLancia must be in place before Carica, which takes the entry to
    // show from them. That is why the test gets the window from the bench and not through the
    // fixture's helper.
    banco->amb.host.ImpostaScambio(QStringLiteral("PNAnno"), QString::number(banco->anno));
    banco->amb.host.ImpostaScambio(QStringLiteral("PNNumReg"), QStringLiteral("3"));
    frmPNTest &f = banco->Finestra();
    f.osKeyLancia = QStringLiteral("CogeSchede");
    f.Carica();
    ASSERT_EQ(f.oiLoadOk, 1);
    EXPECT_EQ(Chiave(), QString::number(banco->anno) + QStringLiteral("/3"));
    // Both values were filled above, so finding them empty proves that the load cleared them. Left
    // behind, they could send a later launch to the same entry.
    EXPECT_TRUE(banco->amb.host.LeggiParScambio(QStringLiteral("PNAnno"), 12, true).toString().isEmpty());
    EXPECT_TRUE(banco->amb.host.LeggiParScambio(QStringLiteral("PNNumReg"), 12, true).toString().isEmpty());
    // The key is already right after the load; the mode and the description are checked only once
    // the bench has let the pending work run.
    banco->LasciaScattare();
    EXPECT_EQ(f.ogComPag->Modo(), ModoPagina::Visualizza);
    EXPECT_EQ(banco->Testo(140), QStringLiteral("Commissioni bonifici gennaio"));
}

TEST_P(TestataDitta, OrdineDiInserimentoConVociInesistentiSiCaricaComunque)
{
    // A stale insert order naming a box that is gone once stopped the window from loading.
    banco->amb.host.ImpostaPersonal(
        QStringLiteral("PN"), QStringLiteral("GestOrdIns"), QStringLiteral("30,abc,9999,40"));
    frmPNTest &f = Carica();
    EXPECT_TRUE(f.impostazioni.mbOrdIns);
    // Of "30,abc,9999,40" the word is not a number and 9999 matches no box, so both are dropped
    // and the other two keep their order. The two lists checked next must hold one element for
    // each box kept, hence size 2.
    EXPECT_EQ(f.impostazioni.maiOrdIns, (QList<int> { 30, 40 }));
    EXPECT_EQ(f.impostazioni.maiTabIndexOrig.size(), 2);
    EXPECT_EQ(f.impostazioni.maiOrdRipristino.size(), 2);
}

TEST_P(TestataDitta, OrdineListaMalignoNonArrivaAllSql)
{
    // The list's order was pasted into the SQL as the operator typed it.
    banco->amb.host.ImpostaPersonal(
        QStringLiteral("PN"), QStringLiteral("ListaOrdin"), QStringLiteral("Anno; DROP TABLE MovPnTes"));
    frmPNTest &f = Carica();
    f.ButtonComando(QStringLiteral("Inizio"));
    f.ButtonComando(QStringLiteral("Lista"));
    // The list is looked up among the window's children after its button is pressed, and the
    // ASSERT stops the test before a null pointer is used.
    const frmPNTestLis *lista = f.findChild<frmPNTestLis *>();
    ASSERT_NE(lista, nullptr);
    // Nothing of the typed setting may remain at the end of the statement: the order falls back to
    // date and number. Only the ending is compared, without regard to case, so the rest of the
    // query may change freely.
    EXPECT_TRUE(lista->osSql().endsWith(
        QStringLiteral(" ORDER BY MovPNTes.DataReg, MovPNTes.NumReg"), Qt::CaseInsensitive))
        << lista->osSql().toStdString();
    // The three headers must still be there, so the second statement in the setting was not
    // executed either.
    EXPECT_EQ(banco->Righe(QStringLiteral("MovPnTes")), 3);
}

TEST_P(TestataDitta, AnnoCorrenteIllegibileFallisceIlCaricamento)
{
    // The year is text that cannot be read as a number. The fixture's helper is not used here
    // because it expects a successful load.
    banco->amb.host.ImpostaParametro(QStringLiteral("Coge.AnnoCorr"), QStringLiteral("duemila"));
    frmPNTest &f = banco->Finestra();
    f.Carica();
    EXPECT_EQ(f.oiLoadOk, -1);
    // The window hands control back to nobody while it is unloaded, and only then.
    EXPECT_TRUE(gbChiusuraInCorso);
    // The closing flag is raised by the failed load and must stay up until the unload, so it is
    // checked on both sides of this call.
    f.Scarica();
    EXPECT_FALSE(gbChiusuraInCorso);
    ASSERT_EQ(banco->amb.host.MsgBox().size(), 1);
    EXPECT_TRUE(banco->amb.host.MsgBox().first().startsWith(QStringLiteral("\r\nErrore(13): ")));
}

TEST_P(TestataDitta, LArchivioDiAppoggioNonAccettaNuoveRegistrazioni)
{
    frmPNTest &f = Carica(QStringLiteral("A"));
    // The answer to the message is prepared first, since the search below raises it before
    // returning.
    banco->messaggi.PremiInvio();
    f.txt(20)->setText(QString::number(banco->anno));
    // Number 77 matches no entry, the case in which a search would otherwise lead to a new one.
    // Here the window must refuse and stay in search mode.
    f.txt(10)->setText(QStringLiteral("77"));
    f.ButtonComando(QStringLiteral("Ricerca"));
    ASSERT_FALSE(banco->messaggi.Messaggi().empty());
    EXPECT_TRUE(banco->messaggi.Ultimo().testo().endsWith(
        QStringLiteral("\nNon è permesso inserire nuove registrazioni")));
    EXPECT_EQ(f.ogComPag->Modo(), ModoPagina::Ricerca);
}

// The generator names the runs after the engine instead of an index, so a failure tells at once
// which database it concerns.
INSTANTIATE_TEST_SUITE_P(Motori, TestataDitta, ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
    [](const auto &info) { return std::string(info.param == MotoreProva::Sqlite ? "Sqlite" : "Postgres"); });

// --- each archive: caption and toolbar ------------------------------------------------------------

struct CasoArchivio
{
    // Becomes the suffix of the test name, so it must be unique and made only of letters, digits
    // and underscores.
    const char *nome;
    const char *archivio;
    // An empty string leaves the parameter unset, which is a different case from "N".
    const char *fattCreaScad;
    const char *caption;
    bool duplica, contab, scadenziario;
};

class ArchivioTestata : public ::testing::TestWithParam<CasoArchivio>
{
};

TEST_P(ArchivioTestata, CaptionEPulsanti)
{
    const CasoArchivio &c = GetParam();
    BancoTestata banco(MotoreProva::Sqlite);
    if (*c.fattCreaScad)
        banco.amb.host.ImpostaParametro(
            QStringLiteral("Fat.FattCreaScad"), QString::fromLatin1(c.fattCreaScad));
    frmPNTest &f = banco.Finestra(QString::fromLatin1(c.archivio));
    f.Carica();
    ASSERT_EQ(f.oiLoadOk, 1);
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8(c.caption));
    EXPECT_EQ(f.Pulsante(QStringLiteral("Duplica"))->isVisible(), c.duplica);
    EXPECT_EQ(f.Pulsante(QStringLiteral("Contab"))->isVisible(), c.contab);
    EXPECT_EQ(f.Pulsante(QStringLiteral("Scadenziario"))->isVisible(), c.scadenziario);
    // These two expectations are the same for every archive, so they are not part of the case
    // table.
    EXPECT_TRUE(f.Pulsante(QStringLiteral("Cespiti"))->isVisible());
    EXPECT_EQ(
        f.Pulsante(QStringLiteral("Dettaglio"))->toolTip(), QStringLiteral("(E - F10) Gestione dettaglio"));
}

// The due-dates button follows the parameter only in archive "A": hidden when unset, visible with
// "S". The journal shows it even with "N", and "F" hides it even with "S".
INSTANTIATE_TEST_SUITE_P(Archivi, ArchivioTestata,
    ::testing::Values(CasoArchivio { "Giornale", "N", "N", "Gestione Prima Nota. - Rossi Forniture S.r.l.",
                          false, false, true },
        CasoArchivio { "Extracontabile", "F", "S",
            "Gestione Prima Nota Extracontabile - Rossi Forniture S.r.l.", true, true, false },
        CasoArchivio { "AppoggioSenzaScadenze", "A", "",
            "Gestione Prima Nota di appoggio - Rossi Forniture S.r.l.", false, false, false },
        CasoArchivio { "AppoggioConScadenze", "A", "S",
            "Gestione Prima Nota di appoggio - Rossi Forniture S.r.l.", false, false, true }),
    [](const auto &info) { return std::string(info.param.nome); });

// --- settings read by the load ----------------------------------------------------------------------

TEST(ImpostazioniTestataDitta, IvaPerCassaSpentaDisabilitaLaCasella)
{
    BancoTestata banco(MotoreProva::Sqlite);
    banco.amb.host.ImpostaParametro(QStringLiteral("CoGe.IvaCassaAttiva"), QStringLiteral("N"));
    // A start date is given on purpose: with the regime switched off it must be ignored, leaving
    // the stored date empty and the box disabled.
    banco.amb.host.ImpostaParametro(QStringLiteral("CoGe.IvaPerCassaDa"), QStringLiteral("01/01/2020"));
    frmPNTest &f = banco.Finestra();
    f.Carica();
    ASSERT_EQ(f.oiLoadOk, 1);
    EXPECT_FALSE(f.Che(340)->isEnabled());
    EXPECT_TRUE(f.impostazioni.msIvaPerCassaDa.isEmpty());
}

TEST(ImpostazioniTestataDitta, LettiDalMenuEDalleImpostazioniPersonali)
{
    BancoTestata banco(MotoreProva::Sqlite);
    banco.amb.host.ImpostaParametro(QStringLiteral("CoGe.IvaPerCassaDa"), QStringLiteral("01/01/2020"));
    banco.amb.host.ImpostaPersonal(
        QStringLiteral("PN"), QStringLiteral("AccProtInf"), QStringLiteral(" CA, CB "));
    banco.amb.AggiungiIni(QStringLiteral("[PN]\nMostraDettTmp=S\n"));
    // The common file name is set before the load, which reads the detail window's measures from
    // that file: "9000;150" gives width 9000 and left position 150.
    gsFileIniComune = banco.amb.fileIniDb;
    AmbienteAzienda::ScriviFile(
        banco.amb.fileIniDb, QStringLiteral("[Base]\nDirDB=\n[Configurazioni]\nPNDettLarg=9000;150\n"));
    banco.amb.host.ImpostaPersonal(
        QStringLiteral("PN"), QStringLiteral("ListaOrdin"), QStringLiteral("DataReg DESC, NumReg"));
    frmPNTest &f = banco.Finestra();
    f.Carica();
    ASSERT_EQ(f.oiLoadOk, 1);
    EXPECT_EQ(f.impostazioni.msIvaPerCassaDa, QStringLiteral("01/01/2020"));
    EXPECT_TRUE(f.Che(340)->isEnabled());
    // The outer blanks of " CA, CB " are trimmed and a closing comma is added, while the blank
    // inside stays.
    EXPECT_EQ(f.impostazioni.msAccProtInf, QStringLiteral("CA, CB,"));
    EXPECT_EQ(f.dettaglio.olFormDettWidth, 9000);
    EXPECT_EQ(f.dettaglio.olFormDettLeft, 150);
    EXPECT_TRUE(f.impostazioni.mbDettTmp);
    EXPECT_EQ(f.impostazioni.msFattCreaScad, QStringLiteral("N"));
    // An order made of plain column names, even with DESC, is kept as typed, unlike the setting
    // with a second statement tested above.
    EXPECT_EQ(f.frmPNTestLis.osListaOrdin, QStringLiteral("DataReg DESC, NumReg"));
    EXPECT_EQ(f.frmPNTestLis.osFileTest, QStringLiteral("MovPNTes"));
    EXPECT_EQ(f.frmPNTestLis.oiAnno, banco.anno);
}

} // namespace
