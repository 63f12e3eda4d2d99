// The header's read-only grid of an entry's lines over the demo company, on both engines: the
// columns and values that the personal settings give, the totals beside the fields, line 1 of an
// invoice, and the scratch copy of each window kept apart from everybody else's.

#include "header/BancoTestata.h"

#include "kit/ui/PaginaComandi.h"
#include "kit/ui/Twips.h"

#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTableView>
#include <gtest/gtest.h>
#include <tuple>

using namespace pn;
using namespace pn::test;

namespace {

// The scratch table holds every column of the lines table plus the tag of the window.
constexpr char TabellaTmp[] = "MovPnDettTmp";

// Not derived from a gtest class, so that it can be joined to fixtures whose parameters differ: a
// plain engine for one, a tuple for the other. Prepara must have returned true before the other
// members are used, since until then banco is null.
class BaseGriglia
{
protected:
    // Returns false when Postgres has no connection string, leaving banco null. The skip is left
    // to the caller: GTEST_SKIP returns from the function it stands in, so it has to be written in
    // SetUp itself to keep the test body from running.
    bool Prepara(MotoreProva motore)
    {
        if (motore == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            return false;
        banco = std::make_unique<BancoTestata>(motore);
        const int a = banco->anno;
        // Entry 4 in lire (no decimals) with its management amounts in euro; entry 5 a sales
        // invoice whose line 1 carries the customer and the black-list supplier.
        for (const QString &sql :
            { QStringLiteral(
                  "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, Moneta, Cambio, InValuta) "
                  "VALUES (%1, 4, '%1-02-03', 'GIR', 'L.', 1936.27, 'S'), (%1, 5, '%1-02-04', "
                  "'FV', 'Euro', 1, 'N')"),
                QStringLiteral(
                    "INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
                    "MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo, ImpostaIndetr, PreProt, "
                    "NumProt, "
                    "DataProt, DescrAgg) VALUES (%1, 4, 1, 1, '1', '01', '02', '001', 'D', 1936270, 1000, "
                    "NULL, "
                    "'B', 42, '%1-02-03', 'in lire'), (%1, 4, 2, 2, '1', '01', '01', '001', 'A', 1936270, "
                    "1000, 12.5, NULL, NULL, NULL, NULL)"),
                QStringLiteral(
                    "INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
                    "MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo, GruppoBlackList, "
                    "MastroBlackList, ContoBlackList, Iva, ImpostaMon, Imposta) VALUES (%1, 5, 1, 1, "
                    "'3', '01', '03', '101', 'D', 1220, 1220, '02', '01', '204', NULL, NULL, NULL), "
                    "(%1, 5, 2, 2, '1', '05', '01', '001', 'A', 1000, 1000, NULL, NULL, NULL, '22', "
                    "220, 220), (%1, 5, 3, 3, '1', '02', '02', '001', 'A', 220, 220, NULL, NULL, NULL, "
                    "NULL, NULL, NULL)") })
            EseguiInTransazione(banco->conn, banco->chiave, sql.arg(a));
        return true;
    }

    // Call it before Carica: a bad column is already reported by the time the window has loaded.
    // The value is read as UTF-8 because the lists use the sign § before a width; read as Latin-1,
    // its two bytes would become two characters and the width would not be recognised.
    void Personale(const char *chiave, const char *valore)
    {
        banco->amb.host.ImpostaPersonal(
            QStringLiteral("PN"), QString::fromLatin1(chiave), QString::fromUtf8(valore));
    }

    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this method
    // returns a reference. A failed load is therefore reported with the host's messages, but the
    // test goes on.
    frmPNTest &Carica()
    {
        frmPNTest &f = banco->Finestra();
        f.Carica();
        EXPECT_EQ(f.oiLoadOk, 1) << banco->amb.host.MsgBox().join(u'\n').toStdString();
        return f;
    }

    // Takes the window as an argument, so that a test can drive two of them. The closing ASSERT
    // leaves this helper and not the calling test, whose later checks still run on whatever the
    // window shows.
    static void Mostra(frmPNTest &f, int anno, int numReg)
    {
        // From an entry shown, "Ricerca" first empties the page for the next search.
        if (f.ogComPag->Modo() == ModoPagina::Visualizza)
            f.ButtonComando(QStringLiteral("Ricerca"));
        // Field 20 is the year and field 10 the entry number; both must be written before the
        // command, which looks the entry up by them.
        f.txt(20)->setText(QString::number(anno));
        f.txt(10)->setText(QString::number(numReg));
        f.ButtonComando(QStringLiteral("Ricerca"));
        ASSERT_EQ(f.ogComPag->Modo(), ModoPagina::Visualizza);
    }

    // The captions of the grid's visible columns, in order.
    static QStringList Intestazioni(const frmPNTest &f)
    {
        // Columns are read in the model's order, which is the order of the statement; a section
        // moved by hand in the view would not show here.
        QStringList t;
        const QAbstractItemModel *m = f.dbgDett->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (!f.dbgDett->isColumnHidden(c))
                t << m->headerData(c, Qt::Horizontal).toString();
        return t;
    }

    // The text a cell shows, by the column's name in the statement.
    static QString Cella(frmPNTest &f, int riga, const QString &colonna)
    {
        // The lookup uses the column's name and not its caption, so it holds when a personal
        // setting renames the heading. An unknown name fails the expectation, and the text is then
        // read from an invalid index.
        ModelloLista &m = f.oGriglia.Modello();
        const int c = m.IndiceColonna(colonna);
        EXPECT_GE(c, 0) << colonna.toStdString();
        return m.data(m.index(riga, c)).toString();
    }

    int Conta(const QString &tabella, const QString &dove)
    {
        QSqlQuery q = banco->conn.Interroga(
            banco->chiave, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabella, dove));
        // A query that gives no row returns -1, so a failed count can't pass for an expected 0.
        return q.next() ? q.value(0).toInt() : -1;
    }

    std::unique_ptr<BancoTestata> banco;
};

// Becomes part of the test's name, where gtest accepts letters, digits and underscores.
std::string NomeMotore(MotoreProva m)
{
    return m == MotoreProva::Sqlite ? "Sqlite" : "Postgres";
}

// --- three settings: the columns in order and what the cells show ---------------------------------

struct CasoImpostazione
{
    // Ends the test's name, so it must be unique among the cases and hold no spaces or punctuation
    // other than the underscore.
    const char *nome;
    // The editor's column list: items parted by commas, each a column name with an optional §width
    // and ^caption.
    const char *dettOrdColDiv;
    // The header's own list. Left empty, the editor's list applies to the header too; "-" shuts
    // that list out and leaves the standard columns.
    const char *dettOrdColTestDiv;
    int numReg;
    const char *intestazioni; // visible captions joined by ","
    const char *conto, *dare, *avere, *impMonCorr; // the first line's cells
    // The total in the entry's currency and the one in the company's. They differ in entry 4:
    // 1.936.270 lire against 1.000,00 euro.
    const char *totMoneta, *totDitta; // txt(230), txt(240)
};

// The two bases do separate jobs: gtest supplies the engine and case pair, BaseGriglia the company
// and the helpers. SetUp links them by passing the engine to Prepara.
class ImpostazioniGriglia : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoImpostazione>>,
                            public BaseGriglia
{
protected:
    void SetUp() override
    {
        if (!Prepara(std::get<0>(GetParam())))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
    }
    void TearDown() override { banco.reset(); }
    const CasoImpostazione &caso() const { return std::get<1>(GetParam()); }
};

TEST_P(ImpostazioniGriglia, ColonneEValoriDellaPrimaRiga)
{
    const CasoImpostazione &c = caso();
    Personale("DettOrdColDiv", c.dettOrdColDiv);
    Personale("DettOrdColTestDiv", c.dettOrdColTestDiv);
    frmPNTest &f = Carica();
    Mostra(f, banco->anno, c.numReg);
    // Makes sure that the view shows the same model that Cella reads; otherwise the cell checks
    // below would say nothing about the screen.
    ASSERT_EQ(f.dbgDett->model(), &f.oGriglia.Modello());
    EXPECT_EQ(Intestazioni(f).join(u','), QString::fromLatin1(c.intestazioni));
    ASSERT_EQ(f.oGriglia.Modello().rowCount(), 2);
    EXPECT_EQ(Cella(f, 0, QStringLiteral("Conto")), QString::fromLatin1(c.conto));
    EXPECT_EQ(Cella(f, 0, QStringLiteral("Dare")), QString::fromLatin1(c.dare));
    EXPECT_EQ(Cella(f, 0, QStringLiteral("Avere")), QString::fromLatin1(c.avere));
    EXPECT_EQ(Cella(f, 0, QStringLiteral("ImpMonCorr")), QString::fromLatin1(c.impMonCorr));
    EXPECT_EQ(banco->Testo(230), QString::fromLatin1(c.totMoneta));
    EXPECT_EQ(banco->Testo(240), QString::fromLatin1(c.totDitta));
}

// Two engines by three cases give six tests. In the second case "Importo§1200^ImpLire" puts a new
// column first under the caption ImpLire, and Conto and Dare follow in the order of the list. Dare
// keeps its own heading in spite of "^Addebito", because it is a standard column; the standard
// columns not named come after, in their usual order.
INSTANTIATE_TEST_SUITE_P(Casi, ImpostazioniGriglia,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::Values(CasoImpostazione { "SenzaColonnePersonali", "", "", 2,
                              "Conto,Descrizione conto,Dare,Avere,D/A,Protocollo,Documento,Centro di costo,"
                              "Descrizione aggiuntiva,Importo moneta di conto",
                              "01-02-001", "1.000,00", "", "1.000,00", "1.000,00", "1.000,00" },
            CasoImpostazione { "ColonnePersonaliPrima", "Importo§1200^ImpLire, Conto§1500, Dare^Addebito", "",
                2,
                "ImpLire,Conto,Dare,Descrizione conto,Avere,D/A,Protocollo,Documento,Centro di costo,"
                "Descrizione aggiuntiva,Importo moneta di conto",
                "01-02-001", "1.000,00", "", "1.000,00", "1.000,00", "1.000,00" },
            // The header's own list "-" keeps the editor's list off the header; in lire the
            // management amount comes right after the sign.
            CasoImpostazione { "TrattinoEValutaEstera", "Importo^ImpLire", "-", 4,
                "Conto,Descrizione conto,Dare,Avere,D/A,Importo moneta di conto,Protocollo,Documento,Centro "
                "di costo,"
                "Descrizione aggiuntiva",
                "01-02-001", "1.936.270", "", "1.000,00", "1.936.270", "1.000,00" })),
    [](const auto &info) {
        return NomeMotore(std::get<0>(info.param)) + "_" + std::get<1>(info.param).nome;
    });

// --- one engine at a time -------------------------------------------------------------------------

class GrigliaTestata : public ::testing::TestWithParam<MotoreProva>, public BaseGriglia
{
protected:
    void SetUp() override
    {
        if (!Prepara(GetParam()))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
    }
    void TearDown() override { banco.reset(); }
};

// The list is split at its comma into two items. The first is not a column name, so it is dropped
// with a message in the status bar; the second names the column Importo, and what follows ^ is
// free text.
TEST_P(GrigliaTestata, ImpostazioneMalignaScartataETabellaIntatta)
{
    // Personal column names were pasted into the grid's statement as the operator wrote them.
    Personale("DettOrdColDiv", "Conto; DROP TABLE MovPnDett, Importo^x FROM MovPnTes; --");
    frmPNTest &f = Carica();
    EXPECT_EQ(f.findChild<QStatusBar *>()->currentMessage(),
        QStringLiteral("Colonna personale non valida ignorata: \"Conto; DROP TABLE MovPnDett\""));
    Mostra(f, banco->anno, 2);
    // The caption is shown as typed, which proves that it is treated as a heading and not as part
    // of the statement. Conto comes next as a standard column, although the item that began with
    // its name was dropped.
    EXPECT_EQ(Intestazioni(f).value(0), QStringLiteral("x FROM MovPnTes; --"));
    EXPECT_EQ(Intestazioni(f).value(1), QStringLiteral("Conto"));
    EXPECT_EQ(f.oGriglia.Modello().rowCount(), 2);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDett"), QStringLiteral("NumReg = 2")), 2);
    // The three entries of the demo company plus the two added by Prepara.
    EXPECT_EQ(Conta(QStringLiteral("MovPnTes"), QStringLiteral("1 = 1")), 5);
}

// Widths are set in twips, multiplied by the screen factor and then turned into pixels. The
// setting uses the table's name DescrAgg, while the grid's column is called DescrizioneAggiuntiva.
TEST_P(GrigliaTestata, LarghezzeInTwipsELePersonaliVincono)
{
    Personale("DettOrdColDiv", "DescrAgg§3000, Conto§0");
    frmPNTest &f = Carica();
    Mostra(f, banco->anno, 2);
    const ModelloLista &m = f.oGriglia.Modello();
    EXPECT_EQ(f.dbgDett->columnWidth(m.IndiceColonna(QStringLiteral("DescrizioneAggiuntiva"))),
        TwipsInPixel(3000 * f.odRisVidVal));
    // A width of 0 leaves the fixed one.
    EXPECT_EQ(
        f.dbgDett->columnWidth(m.IndiceColonna(QStringLiteral("Conto"))), TwipsInPixel(1000 * f.odRisVidVal));
    EXPECT_EQ(f.dbgDett->columnWidth(m.IndiceColonna(QStringLiteral("DareAvere"))),
        TwipsInPixel(400 * f.odRisVidVal));
    EXPECT_TRUE(f.dbgDett->isColumnHidden(m.IndiceColonna(QStringLiteral("ContoBlakList"))));
    // The component's screen factor, when it has one, multiplies every width.
    f.ogComPag->ScriviOpzione(QStringLiteral("RisVid"), 12, 1.25);
    // Applies the new factor to the columns. It starts from the set widths and not from those on
    // screen, so factors don't pile up: 400 becomes 500 twips and 3000 becomes 3750.
    f.FormatColDett();
    EXPECT_EQ(f.dbgDett->columnWidth(m.IndiceColonna(QStringLiteral("DareAvere"))), TwipsInPixel(400 * 1.25));
    EXPECT_EQ(f.dbgDett->columnWidth(m.IndiceColonna(QStringLiteral("DescrizioneAggiuntiva"))),
        TwipsInPixel(3000 * 1.25));
    const QVariant allineamento
        = m.data(m.index(0, m.IndiceColonna(QStringLiteral("Dare"))), Qt::TextAlignmentRole);
    // A bit test, since the value may also carry a vertical alignment.
    EXPECT_TRUE(allineamento.value<Qt::Alignment>() & Qt::AlignRight);
}

TEST_P(GrigliaTestata, FatturaPrendeClienteETotaleDallaRigaUno)
{
    frmPNTest &f = Carica();
    Mostra(f, banco->anno, 5);
    EXPECT_EQ(Intestazioni(f).join(u','),
        QStringLiteral("Conto,Descrizione conto,Aliquota,Dare,Avere,Imposta,D/A,Centro di costo,"
                       "Descrizione aggiuntiva,Importo moneta di conto"));
    EXPECT_EQ(Cella(f, 1, QStringLiteral("Aliquota")), QStringLiteral("IVA 22%"));
    EXPECT_EQ(Cella(f, 1, QStringLiteral("Imposta")), QStringLiteral("220,00"));
    EXPECT_EQ(banco->Testo(150), QStringLiteral("01-03-101"));
    EXPECT_EQ(f.lab(150)->text(), QStringLiteral("Bianchi Arredamenti S.r.l."));
    EXPECT_EQ(f.causale.msCodClieForn, QStringLiteral("01-03-101"));
    EXPECT_EQ(banco->Testo(230), QStringLiteral("1.220,00"));
    EXPECT_EQ(banco->Testo(240), QStringLiteral("1.220,00"));
    EXPECT_EQ(banco->Testo(300), QStringLiteral("02-01-204"));
    EXPECT_EQ(f.lab(300)->text(), QStringLiteral("Dupont SARL"));
    EXPECT_EQ(f.controparte.msFornBlackList, QStringLiteral("02-01-204"));
}

TEST_P(GrigliaTestata, NotaDiCreditoTotaleDallAvereDellaRigaUno)
{
    EseguiInTransazione(banco->conn, banco->chiave,
        QStringLiteral(
            "UPDATE MovPnDett SET DareAvere = 'A', ImportoMon = 610, Importo = 610 WHERE NumReg = 5 AND "
            "RigReg = 1"));
    frmPNTest &f = Carica();
    Mostra(f, banco->anno, 5);
    EXPECT_TRUE(Cella(f, 0, QStringLiteral("Dare")).isEmpty());
    EXPECT_EQ(banco->Testo(230), QStringLiteral("610,00"));
    EXPECT_EQ(banco->Testo(240), QStringLiteral("610,00"));
}

TEST_P(GrigliaTestata, FatturaSenzaRigheSvuotaIBoxEDiversiSenzaDare)
{
    EseguiInTransazione(banco->conn, banco->chiave, QStringLiteral("DELETE FROM MovPnDett WHERE NumReg = 5"));
    frmPNTest &f = Carica();
    Mostra(f, banco->anno, 5);
    // The totals must be empty text and not "0,00".
    for (int i : { 150, 230, 240, 300 })
        EXPECT_TRUE(banco->Testo(i).isEmpty()) << i;
    EXPECT_TRUE(f.lab(150)->text().isEmpty());
    EXPECT_TRUE(f.lab(300)->text().isEmpty());
    EXPECT_TRUE(f.causale.msCodClieForn.isEmpty());
    EXPECT_TRUE(f.controparte.msFornBlackList.isEmpty());
    // A general entry whose lines are all credits has no totals.
    EseguiInTransazione(
        banco->conn, banco->chiave, QStringLiteral("UPDATE MovPnDett SET DareAvere = 'A' WHERE NumReg = 3"));
    Mostra(f, banco->anno, 3);
    EXPECT_EQ(f.oGriglia.Modello().rowCount(), 2);
    EXPECT_TRUE(banco->Testo(230).isEmpty());
    EXPECT_TRUE(banco->Testo(240).isEmpty());
}

// With mbAggDett false, MostraDett leaves grid and totals on entry 2 although the number field
// already says 3. Once the flag is true, the same call reads entry 3 and shows 8,00.
TEST_P(GrigliaTestata, SenzaAggiornamentoLaGrigliaResta)
{
    frmPNTest &f = Carica();
    Mostra(f, banco->anno, 2);
    f.mbAggDett = false;
    f.txt(10)->setText(QStringLiteral("3"));
    f.MostraDett();
    EXPECT_EQ(Cella(f, 0, QStringLiteral("Dare")), QStringLiteral("1.000,00"));
    EXPECT_EQ(banco->Testo(240), QStringLiteral("1.000,00"));
    f.mbAggDett = true;
    f.MostraDett();
    EXPECT_EQ(Cella(f, 0, QStringLiteral("Dare")), QStringLiteral("8,00"));
    EXPECT_EQ(banco->Testo(240), QStringLiteral("8,00"));
}

TEST_P(GrigliaTestata, DueUtentiNellaTabellaDiAppoggioNonSiDisturbano)
{
    // The scratch copy of an entry replaced every user's rows of it, and each grid read whichever
    // copy was made last.
    Personale("MostraDettTmp", "S");
    // The tag of another window of the same user, on the same entry. It begins with the whole tag
    // of mario's header window, so a deletion that matched by prefix would take this row too; the
    // counts of 1 below check that it stays.
    const QString parte = QStringLiteral("mario~POSTAZIONE1~frmPNTestNPart~");
    EseguiInTransazione(banco->conn, banco->chiave,
        QStringLiteral(
            "INSERT INTO MovPnDettTmp (Utente, Anno, NumReg, RigReg, ImportoMon) VALUES ('%1', %2, 2, 1, 5)")
            .arg(parte)
            .arg(banco->anno));
    banco->amb.host.ImpostaUtente(QStringLiteral("mario"));
    frmPNTest &mario = Carica();
    // The second user's window, on the same company.
    banco->amb.host.ImpostaUtente(QStringLiteral("luigi"));
    banco->amb.host.ImpostaTerminale(QStringLiteral("POSTAZIONE2"));
    // Created here and not through banco, so the names of its archives must be copied from mario's
    // window before Carica. As a local it is destroyed at the end of the body, before TearDown
    // releases banco.
    frmPNTest luigi;
    luigi.osTipoArcPn = mario.osTipoArcPn;
    luigi.osTipoGestMovPN = mario.osTipoGestMovPN;
    luigi.osFilePNTest = mario.osFilePNTest;
    luigi.osFilePNDet = mario.osFilePNDet;
    luigi.osFilePNDetApp = mario.osFilePNDetApp;
    luigi.osFilePNIva = mario.osFilePNIva;
    luigi.osFilePNIvaApp = mario.osFilePNIvaApp;
    luigi.Carica();
    ASSERT_EQ(luigi.oiLoadOk, 1);

    // The host's user is still luigi, yet mario's name is expected in the tag: the user belongs to
    // the window from its loading. The terminal is set again before each window is shown, to agree
    // with the tag expected for it.
    banco->amb.host.ImpostaTerminale(QStringLiteral("POSTAZIONE1"));
    Mostra(mario, banco->anno, 2);
    const QString tagMario = QStringLiteral("Utente = 'mario~POSTAZIONE1~frmPNTestN'");
    const QString tagLuigi = QStringLiteral("Utente = 'luigi~POSTAZIONE2~frmPNTestN'");
    EXPECT_EQ(Conta(QString::fromLatin1(TabellaTmp), tagMario), 2);

    // The entry changes, then luigi shows it: his copy is the new one, mario's stays his own.
    EseguiInTransazione(banco->conn, banco->chiave,
        QStringLiteral("UPDATE MovPnDett SET ImportoMon = 1500, Importo = 1500 WHERE NumReg = 2"));
    banco->amb.host.ImpostaTerminale(QStringLiteral("POSTAZIONE2"));
    Mostra(luigi, banco->anno, 2);
    EXPECT_EQ(Conta(QString::fromLatin1(TabellaTmp), tagLuigi), 2);
    EXPECT_EQ(Conta(QString::fromLatin1(TabellaTmp), tagMario + QStringLiteral(" AND ImportoMon = 1000")), 2);
    EXPECT_EQ(Conta(QString::fromLatin1(TabellaTmp), QStringLiteral("Utente = '%1'").arg(parte)), 1);
    EXPECT_EQ(Cella(luigi, 0, QStringLiteral("Dare")), QStringLiteral("1.500,00"));
    // banco's Testo still reads mario's window, so luigi's total has to be read from his own
    // field.
    EXPECT_EQ(banco->Testo(240), QStringLiteral("1.000,00")) << "mario's totals are his";
    EXPECT_EQ(luigi.txt(240)->text(), QStringLiteral("1.500,00"));
    // Mario's grid read again by its own statement still gives his copy.
    ModelloLista &m = mario.oGriglia.Modello();
    // The entry itself now holds 1500; reading 1000 again proves that the statement is tied to
    // mario's tagged copy and not to the entry's lines or to luigi's copy.
    m.Apri(banco->conn, banco->chiave, mario.oGriglia.Query().lista);
    EXPECT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.Valore(0, m.IndiceColonna(QStringLiteral("Dare"))).toDouble(), 1000.0);

    // Each window's rows go when it closes; the others stay.
    ASSERT_TRUE(luigi.Scarica());
    EXPECT_EQ(Conta(QString::fromLatin1(TabellaTmp), tagLuigi), 0);
    EXPECT_EQ(Conta(QString::fromLatin1(TabellaTmp), tagMario), 2);
    EXPECT_EQ(Conta(QString::fromLatin1(TabellaTmp), QStringLiteral("Utente = '%1'").arg(parte)), 1);
}

// Without the setting MostraDettTmp the grid reads its lines without a scratch copy: two rows are
// shown and the scratch table stays empty.
TEST_P(GrigliaTestata, SenzaLaTabellaDiAppoggioNonLaTocca)
{
    frmPNTest &f = Carica();
    Mostra(f, banco->anno, 2);
    EXPECT_EQ(f.oGriglia.Modello().rowCount(), 2);
    EXPECT_EQ(Conta(QString::fromLatin1(TabellaTmp), QStringLiteral("1 = 1")), 0);
}

TEST_P(GrigliaTestata, PaginaVuotaSvuotaLaGriglia)
{
    frmPNTest &f = Carica();
    Mostra(f, banco->anno, 2);
    ASSERT_EQ(f.oGriglia.Modello().rowCount(), 2);
    // From a shown entry this command empties the page and goes back to search mode; the rows of
    // entry 2 must not remain under the empty fields.
    f.ButtonComando(QStringLiteral("Ricerca"));
    ASSERT_EQ(f.ogComPag->Modo(), ModoPagina::Ricerca);
    EXPECT_EQ(f.oGriglia.Modello().rowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, GrigliaTestata,
    ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
    [](const auto &info) { return NomeMotore(info.param); });

} // namespace
