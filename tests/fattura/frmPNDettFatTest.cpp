// The invoice-detail editor loaded over a fixture invoice: the lines it shows, its caption and
// toolbar by archive and causal, the currency panels, the amounts it takes the tax out of, and the
// numbering of a new line.

#include "BancoFattura.h"

#include "platform/util/Utilita.h"

#include <QPushButton>

namespace pn::test {

// Loads the invoice-detail editor over rows put in the working table MovPnDettApp and checks what
// it then shows, stores and hands back. A test lays its rows first, with fattura() for the whole
// fixture or riga() for one line; apri() then loads the editor, its lambda changing the header
// members the case is about. Results are read from the editor's fields and labels, or back from
// the table. The load itself rewrites amounts in that table, so the loops that reopen the editor
// destroy it, empty the table and lay the rows again. The suite runs once per database engine.
class DettFat : public ProvaDettFat
{
};

TEST_P(DettFat, MostraLeRigheDallaSecondaConIlRiepilogo)
{
    fattura();
    apri();
    EXPECT_EQ(righeMostrate(), (std::vector<int> { 2, 3 }));
    EXPECT_EQ(f->LinPag().StatoLinPag(), 1);
    EXPECT_EQ(f->txt(10)->text(), QStringLiteral("2"));
    EXPECT_EQ(f->txt(20)->text(), QStringLiteral("08-01-001"));
    EXPECT_EQ(f->lab(15)->text(), QStringLiteral("2"));
    // Taxable 1,000 at 22% and 200 at 10%, the tax recomputed per code.
    EXPECT_EQ(f->lab(240)->text(), QStringLiteral("1.200,00"));
    EXPECT_EQ(f->lab(250)->text(), QStringLiteral("240,00"));
    EXPECT_EQ(f->lab(260)->text(), QStringLiteral("110,00"));
    EXPECT_EQ(f->lab(270)->text(), QStringLiteral("1.440,00"));
    EXPECT_EQ(f->lab(230)->text(), f->lab(270)->text());
    EXPECT_EQ(f->righe.mlMaxRigLiv, 3);
}

// Regression: the grid's statement is one text that both engines run alike: its computed columns,
// the lines from 2 on, a line whose account is missing from the chart.
TEST_P(DettFat, IstruzioneDellaGrigliaSuEntrambiIMotori)
{
    fattura();
    apri();
    // The statement is run again straight on the connection, outside the grid's model, so what is
    // checked is the engine's own answer and not its display.
    QSqlQuery q = conn.Interroga(chiave, f->msSqlRighe);
    QStringList nomi;
    for (int i = 0; i < q.record().count(); ++i)
        nomi << q.record().fieldName(i);
    EXPECT_EQ(nomi.mid(0, 5),
        (QStringList { QStringLiteral("Anno"), QStringLiteral("NumReg"), QStringLiteral("RigReg"),
            QStringLiteral("RigLiv"), QStringLiteral("Conto") }));
    EXPECT_TRUE(nomi.contains(QStringLiteral("Ventilazione")));
    // BeneUsato enters the statement only when osRegimeMargine is "S"; CampiDiUnaNuovaRiga checks
    // that side.
    EXPECT_FALSE(nomi.contains(QStringLiteral("BeneUsato")));
    std::vector<QSqlRecord> righe;
    while (q.next())
        righe.push_back(q.record());
    ASSERT_EQ(righe.size(), 2u);
    EXPECT_EQ(righe[0].value(QStringLiteral("RigReg")).toInt(), 2);
    EXPECT_EQ(righe[0].value(QStringLiteral("Conto")).toString(), QStringLiteral("08-01-001"));
    EXPECT_EQ(righe[0].value(QStringLiteral("Descrizione")).toString(), QStringLiteral("Ricavi"));
    EXPECT_TRUE(righe[0].value(QStringLiteral("Dare")).isNull());
    EXPECT_DOUBLE_EQ(righe[0].value(QStringLiteral("Avere")).toDouble(), 1000);
    EXPECT_TRUE(righe[1].value(QStringLiteral("Descrizione")).isNull())
        << "an account missing from the chart";
    // The grid shows its columns by these names.
    const int conto = [&] {
        // The column is found by the name held under RuoloNome, so neither its position nor its
        // caption matters. The -1 for a name not found is stopped by the assertion below before it
        // can serve as an index.
        for (int c = 0; c < f->dbgRiga->model()->columnCount(); ++c)
            if (f->dbgRiga->model()->headerData(c, Qt::Horizontal, ModelloLinee::RuoloNome).toString()
                == u"Conto")
                return c;
        return -1;
    }();
    ASSERT_GE(conto, 0);
    EXPECT_EQ(f->dbgRiga->model()->index(1, conto).data().toString(), QStringLiteral("09-09-999"));
}

// With the customer's line alone there is nothing to edit: the state is 0, where the full fixture
// gives 1.
TEST_P(DettFat, SoloLaRigaDelClienteGrigliaVuota)
{
    riga(1, "05-01-001", "D", "100");
    apri();
    EXPECT_TRUE(righeMostrate().empty());
    EXPECT_EQ(f->LinPag().StatoLinPag(), 0);
    EXPECT_EQ(f->righe.mlMaxRigLiv, 1) << "the highest RigLiv is taken over all the lines";
}

// Regression: a new line of an entry without working lines took number 1, the customer line's.
TEST_P(DettFat, UnaNuovaRigaNonPrendeMaiIlNumeroUno)
{
    apri();
    f->RicUltNum();
    // With no rows at all the two numbers part: the line number starts at 2, since 1 is kept for
    // the customer, while lab(15) starts at 1.
    EXPECT_EQ(f->txt(10)->text(), QStringLiteral("2"));
    EXPECT_EQ(f->lab(15)->text(), QStringLiteral("1"));
}

TEST_P(DettFat, UnaNuovaRigaSegueLUltima)
{
    fattura();
    apri();
    f->RicUltNum();
    EXPECT_EQ(f->txt(10)->text(), QStringLiteral("4"));
    EXPECT_EQ(f->lab(15)->text(), QStringLiteral("4"));
}

TEST_P(DettFat, RigaNuovaSalvataDopoLaRigaDelCliente)
{
    riga(1, "05-01-001", "D", "100");
    apri();
    ASSERT_EQ(f->Comando(QStringLiteral("Nuovo")), QString());
    EXPECT_EQ(f->txt(60)->text(), QStringLiteral("A")) << "a new line takes the side opposite the main one";
    contoDigitato("08-01-001");
    f->txt(40)->setText(QStringLiteral("100"));
    f->txt(90)->setText(QStringLiteral("100"));
    ASSERT_EQ(f->Comando(QStringLiteral("Salva")), QString());
    // Both numbers go to 2, straight after the customer's 1. A count of exactly 1 also rules out a
    // line written twice.
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp WHERE RigReg = 2 AND RigLiv = 2 AND "
                                    "GruppoPartita = '08'"))
                  .toInt(),
        1);
    EXPECT_EQ(importo(1, "ImportoMon").toDouble(), 100) << "the customer line is left alone";
    EXPECT_EQ(righeMostrate(), (std::vector<int> { 2 }));
}

// The tax folded into the working amounts is taken out for editing: the non-deductible part,
// or the whole tax of a deferred-VAT entry without split payment.
struct CasoImporti
{
    const char *nome;
    const char *tipoCausale;
    bool splitPay;
    double importo; // the line's taxable once loaded
};

TEST_P(DettFat, ImpostaToltaDagliImportiPerLaModifica)
{
    const CasoImporti casi[] = { { "Vendita", "V", false, 1000 }, { "IvaSospesa", "IS", false, 890 },
        { "IvaSospesaSplit", "IS", true, 1000 }, { "AcquistoSospeso", "PS", false, 890 } };
    for (const CasoImporti &c : casi) {
        // The load writes the reduced amounts back to the table, so a second load over the same
        // rows would take the tax out twice.
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        fattura();
        apri([&c](MembriDettFat &m) {
            m.osTipoCausale = QString::fromLatin1(c.tipoCausale);
            m.obSplitPay = c.splitPay;
        });
        EXPECT_DOUBLE_EQ(importo(2, "ImportoMon").toDouble(), c.importo) << c.nome;
        EXPECT_DOUBLE_EQ(importo(2, "Importo").toDouble(), c.importo) << c.nome;
        EXPECT_DOUBLE_EQ(importo(1, "ImportoMon").toDouble(), 1440) << c.nome << ": line 1 has no VAT code";
        f.reset();
    }
}

// The caption and the toolbar by archive, causal kind, main sign and new entry.
struct CasoBarra
{
    const char *nome;
    const char *archivio, *tipoCausale, *segno;
    bool nuova;
    int16_t gestDupl;
    const char *finale; // how the caption ends
    bool incasso, esciNoSalva;
};

TEST_P(DettFat, TitoloEPulsantiSecondoArchivioCausaleESegno)
{
    // Incasso needs a new entry whose main sign suits its causal: V with D or A with A, in upper
    // or lower case. The opposite signs of the credit notes, the deferred kind VS and an existing
    // entry hide it. EsciNoSalva is withheld only in the case with oiGestDupl at 1.
    const CasoBarra casi[] = {
        { "VenditaNuova", "N", "V", "D", true, 0, "Dettagli Movimenti Prima Nota", true, true },
        { "AcquistoNuovo", "N", "A", "A", true, 0, "Dettagli Movimenti Prima Nota", true, true },
        { "MinuscoleNuova", "n", "v", "d", true, 0, "Dettagli Movimenti Prima Nota", true, true },
        { "NotaDiCredito", "N", "V", "A", true, 0, "Dettagli Movimenti Prima Nota", false, true },
        { "NotaAcquisto", "N", "A", "D", true, 0, "Dettagli Movimenti Prima Nota", false, true },
        { "IvaSospesa", "N", "VS", "D", true, 0, "Dettagli Movimenti Prima Nota", false, true },
        { "VenditaEsistente", "N", "V", "D", false, 0, "Dettagli Movimenti Prima Nota", false, true },
        { "Extracontabile", "F", "V", "D", true, 0, "Dettagli Movimenti Prima Nota Extracontabile", true,
            true },
        { "Appoggio", "A", "A", "A", false, 0, "Dettagli Movimenti Prima Nota di appoggio", false, true },
        { "Duplicata", "N", "V", "D", true, 1, "Dettagli Movimenti Prima Nota", true, false },
    };
    fattura();
    for (const CasoBarra &c : casi) {
        apri([&c](MembriDettFat &m) {
            m.osTipoArcPn = QString::fromLatin1(c.archivio);
            m.osTipoCausale = QString::fromLatin1(c.tipoCausale);
            m.osSegnoPrinc = QString::fromLatin1(c.segno);
            m.obInIns = c.nuova;
            m.oiGestDupl = c.gestDupl;
        });
        // The plain caption is also the beginning of the longer ones, so this match alone would
        // accept the Extracontabile title for archive N. The next check ties that word to archive
        // F and to no other.
        EXPECT_TRUE(f->windowTitle().startsWith(QString::fromLatin1(c.finale))) << c.nome;
        EXPECT_EQ(f->windowTitle().contains(QStringLiteral("Extracontabile")), QByteArray(c.archivio) == "F")
            << c.nome;
        EXPECT_EQ(visibile("Incasso"), c.incasso) << c.nome;
        EXPECT_EQ(f->Pulsante(QStringLiteral("Incasso"))->isEnabled(), c.incasso) << c.nome;
        EXPECT_EQ(visibile("EsciNoSalva"), c.esciNoSalva) << c.nome;
        EXPECT_FALSE(visibile("CostoInded")) << c.nome;
        EXPECT_FALSE(visibile("Duplica")) << c.nome;
        EXPECT_TRUE(visibile("QuadroIva")) << c.nome;
        EXPECT_FALSE(f->comScad->isVisible()) << c.nome;
        // The editor goes before its rows do, and the fixture is laid again because the next load
        // needs amounts with the tax still in them.
        f.reset();
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        fattura();
    }
}

TEST_P(DettFat, IntestazioneDelMovimento)
{
    fattura();
    apri([](MembriDettFat &m) {
        // A prefix of "." is left out of the caption, so lab(160) shows number and date alone; the
        // protocol's prefix V follows its number after a slash, as 5/V.
        m.osPreDoc = QStringLiteral(".");
        m.osNumDoc = QStringLiteral("12");
        m.osDataDoc = QStringLiteral("10/03/2026");
        m.osPreProt = QStringLiteral("V");
        m.osNumProt = QStringLiteral("5");
        m.osDataProt = QStringLiteral("15/03/2026");
        m.obModNumProt = true;
        m.osTipoCausale = QStringLiteral("CV");
        // Account kind 2 gives the notes button its supplier wording.
        m.oiTipoConto = 2;
    });
    EXPECT_EQ(f->lab(160)->text(), QStringLiteral("12     10/03/2026"));
    EXPECT_EQ(f->lab(150)->text(), QStringLiteral("5/V     15/03/2026"));
    EXPECT_FALSE(f->label1(150)->isHidden());
    EXPECT_FALSE(f->txt(30)->isEnabled()) << "causal CV: no VAT code";
    EXPECT_FALSE(f->ComHlp(30)->isEnabled());
    EXPECT_EQ(f->comNoteCF->text(), QStringLiteral("Note Fornitore"));
    EXPECT_EQ(f->txt(120)->text(), QStringLiteral("7"));
    EXPECT_EQ(f->txt(170)->text(), QStringLiteral("05-01-001"));
}

// The currency panels show only for a currency other than the company's, whatever its case.
TEST_P(DettFat, PannelliDellaValuta)
{
    fattura();
    apri([](MembriDettFat &m) {
        // "euro" must match the company's currency in spite of its case; an exact comparison would
        // open the currency panels here.
        m.osMoneta = QStringLiteral("euro");
        m.osTotDocum = QStringLiteral("1.500,00");
        m.obInIns = true;
    });
    EXPECT_EQ(f->msMonEstera, QStringLiteral("N"));
    EXPECT_TRUE(f->picValuta->isHidden());
    EXPECT_TRUE(f->picTotValuta->isHidden());
    EXPECT_EQ(f->lab(230)->text(), QStringLiteral("1.500,00")) << "a new entry keeps the header's total";
    EXPECT_EQ(f->lab(270)->text(), QStringLiteral("1.500,00"));
    // The grid's columns follow the statement's names, so the position of a name in
    // mSqlGriglia.nomi is also its column number.
    const auto nascosta = [this](const char *c) {
        return f->dbgRiga->isColumnHidden(f->mSqlGriglia.nomi.indexOf(QString::fromLatin1(c)));
    };
    EXPECT_TRUE(nascosta("Importo")) << "management amounts only for another currency";
    EXPECT_TRUE(nascosta("Imposta"));
    EXPECT_TRUE(nascosta("ImportoMon")) << "shown under Dare or Avere";
    EXPECT_TRUE(nascosta("Ventilazione"));
    EXPECT_FALSE(nascosta("Dare"));
    f.reset();
    // The rows are not laid again here: with obInIns set the totals checked come from the header,
    // now from osTotDocumMon, and not from line amounts the first load has already changed.
    apri([](MembriDettFat &m) {
        m.osMoneta = QStringLiteral("USD");
        m.osTotDocumMon = QStringLiteral("1.600,00");
        m.obInIns = true;
    });
    EXPECT_EQ(f->msMonEstera, QStringLiteral("S"));
    EXPECT_FALSE(f->picValuta->isHidden());
    EXPECT_FALSE(f->picTotValuta->isHidden());
    EXPECT_EQ(f->lab(230)->text(), QStringLiteral("1.600,00"));
    EXPECT_FALSE(nascosta("Importo"));
    EXPECT_FALSE(nascosta("Imposta"));
}

TEST_P(DettFat, SegnalibroAbilitaVaiA)
{
    fattura();
    apri();
    // ovfrmBookmark sets the bookmark when given an argument and returns it when given none. An
    // empty bookmark has to switch VaiA off again, not leave it as it was.
    f->ovfrmBookmark(QStringLiteral("3"));
    EXPECT_TRUE(f->Pulsante(QStringLiteral("VaiA"))->isEnabled());
    EXPECT_EQ(f->ovfrmBookmark(), QStringLiteral("3"));
    f->ovfrmBookmark(QString());
    EXPECT_FALSE(f->Pulsante(QStringLiteral("VaiA"))->isEnabled());
}

TEST_P(DettFat, ProprietaDiUnCampoDellaGriglia)
{
    fattura();
    apri();
    const int rig = f->mSqlGriglia.nomi.indexOf(QStringLiteral("RigReg"));
    const int conto = f->mSqlGriglia.nomi.indexOf(QStringLiteral("Conto"));
    // Property names are matched whatever their case. RigReg is a stored column, so it names its
    // table and can be updated; Conto is put together from the account's three parts, so it
    // cannot.
    EXPECT_EQ(f->ovField(rig, QStringLiteral("TYPE")).toInt(), 4);
    EXPECT_EQ(f->ovField(rig, QStringLiteral("sourcefield")).toString(), QStringLiteral("RigReg"));
    EXPECT_EQ(f->ovField(rig, QStringLiteral("SourceTable")).toString(), QStringLiteral("MovPnDettApp"));
    EXPECT_TRUE(f->ovField(rig, QStringLiteral("dataupdatable")).toBool());
    EXPECT_EQ(f->ovField(conto, QStringLiteral("name")).toString(), QStringLiteral("Conto"));
    EXPECT_EQ(f->ovField(conto, QStringLiteral("type")).toInt(), 10);
    EXPECT_FALSE(f->ovField(conto, QStringLiteral("dataupdatable")).toBool());
    // An unknown property gives an invalid variant, whereas an index past the last column still
    // answers, with the same type 10 as Conto.
    EXPECT_FALSE(f->ovField(rig, QStringLiteral("altro")).isValid());
    EXPECT_EQ(f->ovField(999, QStringLiteral("type")).toInt(), 10);
}

// The line fields a new line starts with.
TEST_P(DettFat, CampiDiUnaNuovaRiga)
{
    fattura();
    apri([](MembriDettFat &m) {
        m.osCausIva = QStringLiteral("10");
        m.osCentroDiCosto = QStringLiteral("AM");
    });
    // osAzzCampo is the value the field takes on a new line. With no osCliForIva set, the causal's
    // VAT code 10 is used.
    EXPECT_EQ(f->LinPag().Ricalcola(QStringLiteral("Iva"))->osAzzCampo, QStringLiteral("10"));
    EXPECT_EQ(f->LinPag().Ricalcola(QStringLiteral("DareAvere"))->osAzzCampo, QStringLiteral("A"));
    EXPECT_EQ(f->LinPag().Ricalcola(QStringLiteral("CentroDiCosto"))->osAzzCampo, QStringLiteral("AM"));
    // Field 20 is one box over three columns: the dash in the pattern joins group, master and
    // account, as in 08-01-001.
    EXPECT_EQ(f->masCampi.value(20), QStringLiteral("|-|GruppoPartita|MastroPartita|ContoPartita"));
    EXPECT_EQ(f->masCampi.value(40), QStringLiteral("ImportoMon"));
    EXPECT_FALSE(f->LinPag().Ricalcola(QStringLiteral("SoggRitAcc"))) << "no automatic withholding";
    EXPECT_FALSE(f->LinPag().Ricalcola(QStringLiteral("BeneUsato")));
    EXPECT_TRUE(f->PicBeneUsato->isHidden());
    f.reset();
    // With both codes given, osCliForIva wins: the new line starts with 22, not with the causal's
    // 10.
    apri([](MembriDettFat &m) {
        m.osCliForIva = QStringLiteral("22");
        m.osCausIva = QStringLiteral("10");
        m.osRegimeMargine = QStringLiteral("S");
        m.oiRitAccFornAutom = 1;
    });
    EXPECT_EQ(f->LinPag().Ricalcola(QStringLiteral("Iva"))->osAzzCampo, QStringLiteral("22"));
    // Ricalcola returns a null pointer for a field that is not set up, so the test must stop here
    // before the next line dereferences it.
    ASSERT_TRUE(f->LinPag().Ricalcola(QStringLiteral("SoggRitAcc")));
    EXPECT_EQ(f->LinPag().Ricalcola(QStringLiteral("SoggRitAcc"))->osAzzCampo, QStringLiteral("S"));
    ASSERT_TRUE(f->LinPag().Ricalcola(QStringLiteral("BeneUsato")));
    EXPECT_FALSE(f->PicBeneUsato->isHidden());
    EXPECT_TRUE(
        QSqlQuery(conn.Interroga(chiave, f->msSqlRighe)).record().contains(QStringLiteral("BeneUsato")));
}

TEST_P(DettFat, RitenutaDaImpostazionePersonale)
{
    fattura();
    // With oiRitAccFornAutom at 2 the personal setting decides. "N" is kept, the unknown "X" falls
    // back to "N", and "s" is accepted and kept in lower case, so code that reads msDetSoggRitAcc
    // must allow for either case.
    for (const auto &[impostata, attesa] :
        { std::pair<const char *, const char *> { "N", "N" }, { "X", "N" }, { "s", "s" } }) {
        // The setting is stored before the load, and a new editor is built each turn, because the
        // value is expected in place as soon as apri() returns.
        host.ImpostaPersonal(
            QStringLiteral("PN"), QStringLiteral("DetSoggRitAcc"), QString::fromLatin1(impostata));
        apri([](MembriDettFat &m) { m.oiRitAccFornAutom = 2; });
        EXPECT_EQ(f->msDetSoggRitAcc, QString::fromLatin1(attesa)) << impostata;
        f.reset();
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        fattura();
    }
}

// Leaving without saving hands the new entry back uncommitted.
TEST_P(DettFat, ChiusuraRestituisceIlMovimentoSenzaSalvare)
{
    riga(1, "05-01-001", "D", "100");
    int ritorni = 0;
    // Both flags start at the opposite of what the callback must deliver, so a callback that is
    // not called or leaves them alone fails the checks below.
    bool aggiornato = true, nuovo = false;
    apri([](MembriDettFat &m) { m.obInIns = true; });
    f->DopoGestDettaglio = [&](bool &agg, bool &inIns, bool &, bool &, double &) {
        ++ritorni;
        aggiornato = agg;
        nuovo = inIns;
    };
    f->Comando(QStringLiteral("Nuovo"));
    // The account is left as the operator leaves it: looked up, its kind taken into the line.
    f->txt_GotFocus(20);
    f->txt(20)->setText(QStringLiteral("08-01-001"));
    f->txt_LostFocus(20);
    f->txt(40)->setText(QStringLiteral("100"));
    f->txt(90)->setText(QStringLiteral("100"));
    // The line is really stored before the exit; otherwise the empty table at the end would prove
    // nothing about what leaving takes back.
    ASSERT_EQ(f->Comando(QStringLiteral("Salva")), QString());
    // The answer to the question EsciNoSalva asks has to be ready before the command runs.
    messaggi.Rispondi(1);
    EXPECT_EQ(f->Comando(QStringLiteral("EsciNoSalva")), QString());
    EXPECT_FALSE(f->Caricata());
    EXPECT_EQ(ritorni, 1);
    EXPECT_FALSE(aggiornato);
    EXPECT_TRUE(nuovo);
    // Both the customer's line laid at the start and the line just saved are gone.
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp")).toInt(), 0);
}

// GoogleTest expands the parameters when the program starts, so the DettFat tests defined after
// this line run on the engines too.
INSTANTIATE_TEST_SUITE_P(Motori, DettFat, PN_MOTORI_DB);

} // namespace pn::test

namespace pn::test {

// The entry is read only with "/RO" among the header's parameters, or with a journal or VAT
// state: the notice shows, the buttons that add or delete lines hide and nothing can be changed.
TEST_P(DettFat, SolaLetturaDaParametroODaStato)
{
    fattura();
    const std::pair<const char *, std::function<void(MembriDettFat &)>> casi[] = {
        { "ParametroRO", [](MembriDettFat &m) { m.osParam = QStringLiteral("/RO"); } },
        { "StatoIva", [](MembriDettFat &m) { m.osStatoIva = QStringLiteral("S"); } },
        { "StatoGiornale", [](MembriDettFat &m) { m.osStatoGio = QStringLiteral("S"); } },
    };
    for (const auto &[nome, imposta] : casi) {
        MembriDettFat m = membriVendita();
        imposta(m);
        // Read only or not, the header hands the entry over with its lock.
        tieniMovimento(m);
        f = std::make_unique<frmPNDettFat>(ctx);
        f->Imposta(m);
        // The editor gets a bare pointer while the fixture keeps ownership of the lock, so the
        // lock must be taken before this line and outlive the editor.
        f->mpBlocchi = bloccoEditore.get();
        ASSERT_TRUE(f->Carica()) << nome;
        // The parameter must make the entry read only by the load alone. The two states are
        // checked after ImpostaAbilRW(1), which must still leave LetturaScrittura at 0.
        if (QByteArray(nome) != "ParametroRO")
            f->ImpostaAbilRW(1);
        EXPECT_EQ(f->LinPag().LetturaScrittura(), 0) << nome;
        EXPECT_FALSE(f->label1(280)->isHidden()) << nome;
        EXPECT_FALSE(visibile("Nuovo")) << nome;
        EXPECT_FALSE(visibile("Cancella")) << nome;
        EXPECT_FALSE(f->txt(20)->isEnabled()) << nome;
        f.reset();
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        fattura();
    }
}

// The geometry the header keeps: -2 opens the window maximised.
TEST_P(DettFat, GeometriaDallaTestata)
{
    fattura();
    apri([](MembriDettFat &m) { m.olFormDettWidth = -2; });
    f->Mostra();
    EXPECT_TRUE(f->windowState() & Qt::WindowMaximized);
}

// A working table the catalogue does not know: the load fails, says so, and leaves no loaded window
// behind nor hands the entry back by itself.
TEST_P(DettFat, CaricamentoFallitoNonLasciaLaFinestra)
{
    fattura();
    int ritorni = 0;
    MembriDettFat m = membriVendita();
    m.osFilePNDetApp = QStringLiteral("NessunaApp");
    f = std::make_unique<frmPNDettFat>(ctx);
    f->Imposta(m);
    // The callback is set before Carica, so a hand-back made during the failed load would be
    // counted.
    f->DopoGestDettaglio = [&](bool &, bool &, bool &, bool &, double &) { ++ritorni; };
    EXPECT_FALSE(f->Carica());
    EXPECT_FALSE(f->Caricata());
    EXPECT_EQ(ritorni, 0);
    EXPECT_FALSE(messaggi.Messaggi().empty());
}

} // namespace pn::test
