// The list-command component and its paged model: the WHERE text of the ordinary filters, the
// rows read a page at a time, the key of a row by name, sorting on the server and the commands
// that need no window of the program.

#include "kit/ui/ComandiLista.h"
#include "kit/ui/ListaSuGriglia.h"
#include "kit/ui/ModelloLista.h"
#include "platform/util/ErroreVb.h"
#include "support/DatabaseProva.h"
#include "support/MessaggiScriptati.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <gtest/gtest.h>
#include <map>

using namespace pn;
using namespace pn::test;

namespace {

// The window of a list as the component calls it: a plain statement over MovPnTes.
class ListaProvaComandi : public QWidget, public FinestraLista
{
public:
    // Keeps the last WHERE text handed to PrepSql, so a test can see which filter a search really
    // used.
    QString ultimoDove;
    QStringList stati;
    int tornate = 0;
    bool selezioneValida = true;

    // The column order matters to the tests: DescrAgg is column 0, NumReg column 1 and Anno column
    // 2. The rows come in DataReg order.
    ComposizioneLista PrepSql(const QString &psWhere) override
    {
        ultimoDove = psWhere;
        return ComposizioneLista { QStringLiteral("MovPnTes.DescrAgg, MovPnTes.NumReg, MovPnTes.Anno"),
            QStringLiteral("MovPnTes"), psWhere, QStringLiteral("MovPnTes.DataReg"), {}, {} };
    }
    bool VerSelez() override { return selezioneValida; }
    QString PersListaVarie(int16_t tipo, const CampoFiltro &campo, const QVariantList &p) override
    {
        if (tipo != 1 || campo.campo != QLatin1String("Speciale"))
            return {};
        // The first element of p goes in front of the condition, so any joining word has to come
        // from the caller. With an empty list value(0) converts to an empty string and the
        // condition stands alone.
        return p.value(0).toString() + QStringLiteral("MovPnTes.NumReg > 0");
    }
    void PersColonne() override { }
    void ChiudiFrm() override { }
    void MenuFrm() override { }
    void TornaChiamante() override { ++tornate; }
    void MessaggioStato(const QString &t) override { stati << t; }
};

struct CasoFiltro
{
    const char *nome;
    const char *campo;
    const char *operatore;
    int16_t tipo;
    const char *testo;
    const char *atteso; // nullptr: the text is refused
    const char *legato; // the same condition with its value bound
    // Left invalid when nothing is to be bound, as for a blank box or a refused text.
    QVariant valore;
};

class FiltroOrdinario : public ::testing::TestWithParam<CasoFiltro>
{
};

TEST_P(FiltroOrdinario, CondizioneConLetteraleFormattato)
{
    const CasoFiltro &c = GetParam();
    MessaggiScriptati msg;
    ComandiLista lista(msg);
    // The table is given in lower case, and one row gives its field as "anno"; the expected text
    // still reads MovPnTes.Anno, so names are matched without regard to case and written in their
    // declared form.
    lista.ImpostaTabella(QStringLiteral("movpntes"));
    QLineEdit box;
    box.setText(QString::fromUtf8(c.testo));
    lista.DefinisciColonna(QString::fromLatin1(c.campo), &box, QString::fromLatin1(c.operatore), c.tipo);
    bool valido = true;
    QString errore;
    CondizioneLegata legata;
    const QString dove = lista.CondizioneFiltri(&valido, &errore, &legata);
    // A refused text must both clear valido and leave a message for the user; the SQL text is not
    // looked at in that case.
    if (!c.atteso) {
        EXPECT_FALSE(valido);
        EXPECT_TRUE(errore.startsWith(QStringLiteral("Valore non valido nel filtro")))
            << errore.toStdString();
        return;
    }
    EXPECT_TRUE(valido);
    EXPECT_EQ(dove, QString::fromUtf8(c.atteso));
    EXPECT_EQ(legata.testo, QString::fromUtf8(c.legato));
    EXPECT_EQ(legata.valori, c.valore.isValid() ? QVariantList { c.valore } : QVariantList {});
    if (c.valore.isValid()) {
        // QVariant compares numbers of different types by value, so the list comparison above
        // would accept 2026 bound as a 64-bit integer. The type is therefore compared on its own.
        EXPECT_EQ(legata.valori.value(0).metaType(), c.valore.metaType());
    }
}

// Each row pairs a literal with its bound form. A quote is doubled in the literal, so O'B becomes
// 'O''B', while the bound value stays O'B. The numeric types refuse what they cannot hold: 70000
// is too large for 16 bits and 3000000000 passes the 32-bit limit of 2147483647. A date must
// exist, so 31/02/2026 is refused, and a box of spaces gives no condition at all.
INSTANTIATE_TEST_SUITE_P(Casi, FiltroOrdinario,
    ::testing::Values(
        CasoFiltro { "Intero", "anno", ">=", 3, "2026", "MovPnTes.Anno >= 2026", "MovPnTes.Anno >= ?", 2026 },
        CasoFiltro {
            "Lungo", "NumReg", "<=", 4, " 120 ", "MovPnTes.NumReg <= 120", "MovPnTes.NumReg <= ?", 120 },
        CasoFiltro { "LungoFuoriMisura", "NumReg", "=", 4, "3000000000", nullptr, nullptr, {} },
        CasoFiltro { "Data", "DataReg", ">=", 8, "15/03/2026", "MovPnTes.DataReg >= '2026-03-15'",
            "MovPnTes.DataReg >= ?", QDate(2026, 3, 15) },
        CasoFiltro { "TestoConApice", "Causale", "=", 10, "O'B", "MovPnTes.Causale = 'O''B'",
            "MovPnTes.Causale = ?", QStringLiteral("O'B") },
        CasoFiltro { "TestoMaligno", "PreDoc", "=", 10, "x' OR '1'='1",
            "MovPnTes.PreDoc = 'x'' OR ''1''=''1'", "MovPnTes.PreDoc = ?", QStringLiteral("x' OR '1'='1") },
        CasoFiltro { "NumDocComeTesto", "NumDoc", ">=", 10, "10", "MovPnTes.NumDoc >= '10'",
            "MovPnTes.NumDoc >= ?", QStringLiteral("10") },
        CasoFiltro { "SoloSpazi", "Causale", "=", 10, "   ", "", "", {} },
        CasoFiltro { "InteroNonNumero", "Anno", ">=", 3, "duemila", nullptr, nullptr, {} },
        CasoFiltro { "InteroFuoriMisura", "Anno", ">=", 3, "70000", nullptr, nullptr, {} },
        CasoFiltro { "DataIllegibile", "DataReg", "<=", 8, "31/02/2026", nullptr, nullptr, {} }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(ComandiListaFiltri, IntervalloDiUnSoloValoreDiventaUguaglianzaEiFiltriSiUnisconoConAnd)
{
    MessaggiScriptati msg;
    ComandiLista lista(msg);
    ListaProvaComandi finestra;
    lista.CollegaForm(finestra);
    lista.ImpostaTabella(QStringLiteral("MovPnTes"));
    QLineEdit da, a, causale, speciale;
    lista.DefinisciColonna(QStringLiteral("Anno"), &da, QStringLiteral(">="), 3);
    // Both boxes filter the column Anno. The last argument marks this one as the upper end, which
    // is why it is filled below under the name AnnoA.
    lista.DefinisciColonna(QStringLiteral("Anno"), &a, QStringLiteral("<="), 3, true);
    lista.DefinisciColonna(QStringLiteral("Causale"), &causale, QStringLiteral("="));
    // The operator "pers" hands the condition over to the window's PersListaVarie instead of
    // building one from the column.
    lista.DefinisciColonna(QStringLiteral("Speciale"), &speciale, QStringLiteral("pers"));
    EXPECT_TRUE(lista.FiltriVuoti());
    causale.setText(QStringLiteral("  "));
    EXPECT_TRUE(lista.FiltriVuoti());

    lista.ImpostaFiltro(QStringLiteral("Anno"), QStringLiteral("2026"));
    lista.ImpostaFiltro(QStringLiteral("AnnoA"), QStringLiteral("2026"));
    EXPECT_EQ(a.text(), QStringLiteral("2026"));
    EXPECT_FALSE(lista.FiltriVuoti());
    // The two ends hold the same year, so >= 2026 and <= 2026 become one equality; the causale box
    // holds only spaces and adds nothing.
    EXPECT_EQ(lista.CondizioneFiltri(), QStringLiteral("MovPnTes.Anno = 2026"));

    a.setText(QStringLiteral("2027"));
    causale.setText(QStringLiteral("FV"));
    speciale.setText(QStringLiteral("S"));
    // With different ends the range stays as two conditions, and the conditions follow the order
    // in which the columns were defined.
    EXPECT_EQ(lista.CondizioneFiltri(),
        QStringLiteral("MovPnTes.Anno >= 2026 AND MovPnTes.Anno <= 2027 AND MovPnTes.Causale = 'FV' AND "
                       "MovPnTes.NumReg > 0"));
    // The window's own condition goes as it is written, beside the values of the others.
    CondizioneLegata legata;
    // The first two outputs are optional: null pointers are accepted when only the bound form is
    // wanted.
    lista.CondizioneFiltri(nullptr, nullptr, &legata);
    EXPECT_EQ(legata.testo,
        QStringLiteral(
            "MovPnTes.Anno >= ? AND MovPnTes.Anno <= ? AND MovPnTes.Causale = ? AND MovPnTes.NumReg > 0"));
    // Four conditions but three values, in the order of the question marks, because the condition
    // from the window carries no placeholder.
    EXPECT_EQ(legata.valori, (QVariantList { 2026, 2027, QStringLiteral("FV") }));
}

TEST(ComandiListaFiltri, UnCampoCheNonEColonnaDellaTabellaERifiutato)
{
    MessaggiScriptati msg;
    ComandiLista lista(msg);
    lista.ImpostaTabella(QStringLiteral("MovPnTes"));
    QLineEdit box;
    try {
        // A column name goes into the SQL as text and cannot be bound like a value, so it must be
        // a known column of the table. The refusal comes at definition time, with no database
        // attached.
        lista.DefinisciColonna(QStringLiteral("Anno; DROP TABLE x"), &box, QStringLiteral("="));
        FAIL() << "campo accettato";
    } catch (const ErroreVb &e) {
        EXPECT_EQ(e.numero, 3265);
    }
}

TEST(ComandiListaTasti, LaLetteraTraParentesiDelSuggerimento)
{
    MessaggiScriptati msg;
    ComandiLista lista(msg);
    QToolBar barra;
    for (const auto &[key, testo] :
        std::map<QString, QString> { { QStringLiteral("Ricerca"), QStringLiteral("(R) Ricerca Dati") },
            { QStringLiteral("Torna"), QStringLiteral("(O) Torna alla maschera chiamante") } }) {
        QAction *a = barra.addAction(key);
        // The object name is what TastoPremuto returns; the tool tip only supplies the letter.
        // This keeps the command independent of the wording shown to the user.
        a->setObjectName(key);
        a->setToolTip(testo);
    }
    lista.ImpostaBarra(&barra);
    EXPECT_EQ(lista.TastoPremuto('R'), QStringLiteral("Ricerca"));
    EXPECT_EQ(lista.TastoPremuto('O'), QStringLiteral("Torna"));
    // A letter that no tool tip carries, and a code such as 13 that is not a letter, give an empty
    // name.
    EXPECT_EQ(lista.TastoPremuto('Q'), QString());
    EXPECT_EQ(lista.TastoPremuto(13), QString());
}

// --- on the database ----------------------------------------------------------------------------

class ListaPaginata : public DbProva
{
protected:
    // Writes 25 rows whose dates run against their numbers: number 1 falls on 27 January less one
    // day, the 26th, and number 25 on 2 January. Sorting by date therefore gives the numbers
    // backwards, which tells it apart from sorting by number.
    void SetUp() override
    {
        DbProva::SetUp();
        InUnitaDiLavoro(conn, chiave, [&] {
            for (int n = 1; n <= 25; ++n)
                conn.EseguiSql(chiave,
                    QStringLiteral(
                        "INSERT INTO MovPnTes (Anno, NumReg, DataReg, DescrAgg) VALUES (2026, %1, '%2', "
                        "'Reg %3')")
                        .arg(n)
                        .arg(QDate(2026, 1, 1).addDays(26 - n).toString(Qt::ISODate))
                        .arg(n, 2, 10, QLatin1Char('0')));
        });
    }
};

TEST_P(ListaPaginata, LeggeUnaPaginaPerVoltaETieneSoloQuelleConcesse)
{
    ModelloLista m;
    // Pages of 10 rows with at most 2 held, so 25 rows make three pages and reading them all must
    // drop one.
    m.ImpostaPagina(10, 2);
    m.ImpostaColonneChiave({ QStringLiteral("Anno"), QStringLiteral("NumReg") });
    m.Apri(conn, chiave,
        ComposizioneLista { QStringLiteral("MovPnTes.DescrAgg, MovPnTes.NumReg, MovPnTes.Anno"),
            QStringLiteral("MovPnTes"), QStringLiteral("MovPnTes.Anno = 2026"),
            QStringLiteral("MovPnTes.DataReg"), {}, {} });
    // The first page shows at once; the rows are counted after it.
    EXPECT_EQ(m.rowCount(), 10);
    EXPECT_FALSE(m.Contato());
    // The count waits for the event loop; until this call the model knows only the 10 rows of its
    // first page.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m.Contato());
    EXPECT_EQ(m.rowCount(), 25);
    EXPECT_EQ(m.columnCount(), 3);
    EXPECT_EQ(m.PagineInMemoria(), 1);
    // In date order: the latest number has the earliest date.
    EXPECT_EQ(m.Valore(0, 1).toInt(), 25);
    EXPECT_EQ(m.Valore(24, 1).toInt(), 1);
    // In date order row r holds number 25 - r, so row 12 holds 13. Rows 0, 24 and 12 lie on three
    // different pages, one more than may stay in memory.
    EXPECT_EQ(m.Valore(12, 1).toInt(), 13);
    EXPECT_LE(m.PagineInMemoria(), 2);
    // Going back to row 0 may mean reading its page again, and the value must come out the same.
    EXPECT_EQ(m.Valore(0, 0).toString(), QStringLiteral("Reg 25"));
    EXPECT_LE(m.PagineInMemoria(), 2);
    // Valid rows are 0 to 24; asking for row 25 gives an invalid value and no error.
    EXPECT_FALSE(m.Valore(25, 0).isValid());

    // The key by name, wherever the columns stand.
    const QVariantMap k = m.ChiaveRiga(3);
    EXPECT_EQ(k.value(QStringLiteral("Anno")).toInt(), 2026);
    EXPECT_EQ(k.value(QStringLiteral("NumReg")).toInt(), 22);
    // The lookup accepts the qualified name and ignores case.
    EXPECT_EQ(m.IndiceColonna(QStringLiteral("MovPnTes.numreg")), 1);

    m.ImpostaOrdinamento(1, QStringLiteral("MovPnTes.NumReg"));
    // Only column 1 has been given a sort expression, so column 0 is refused.
    EXPECT_FALSE(m.OrdinaColonna(0));
    EXPECT_TRUE(m.OrdinaColonna(1, Qt::DescendingOrder));
    EXPECT_EQ(m.Valore(0, 1).toInt(), 25);
    EXPECT_TRUE(m.OrdinaColonna(1));
    EXPECT_EQ(m.Valore(0, 1).toInt(), 1);
    // Row 19 is on the second page, so this shows that later pages are read in the new order too:
    // ascending from 1, row 19 holds 20.
    EXPECT_EQ(m.Valore(19, 1).toInt(), 20);
    EXPECT_EQ(m.rowCount(), 25);
}

TEST_P(ListaPaginata, StatementRifiutatoLasciaIlModelloVuoto)
{
    ModelloLista m;
    // Pippo is no column of the table, so the engine rejects the statement when the model opens.
    // The error reaches the caller and the model stays closed with no rows.
    EXPECT_THROW(
        m.Apri(conn, chiave,
            ComposizioneLista { QStringLiteral("Pippo"), QStringLiteral("MovPnTes"), {}, {}, {}, {} }),
        ErroreVb);
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_FALSE(m.Aperta());
}

TEST_P(ListaPaginata, ComandiDellaListaSullaGriglia)
{
    MessaggiScriptati msg;
    ListaProvaComandi finestra;
    ListaSuGriglia suGriglia(msg, finestra, conn, chiave);
    ComandiLista &lista = suGriglia.lista;
    QLineEdit &contatore = suGriglia.contatore;
    QLineEdit anno;
    lista.DefinisciColonna(QStringLiteral("Anno"), &anno, QStringLiteral("="), 3);

    anno.setText(QStringLiteral("2026"));
    lista.EseguiTasto(QStringLiteral("Ricerca"));
    EXPECT_EQ(finestra.ultimoDove, QStringLiteral("MovPnTes.Anno = 2026"));
    EXPECT_EQ(contatore.text(), QStringLiteral("1 / 25"));
    // From row 25 one step back gives 24; from the first row one step forward gives 2. The counter
    // shows the current row from 1, with the total beside it.
    lista.EseguiTasto(QStringLiteral("Fine"));
    EXPECT_EQ(contatore.text(), QStringLiteral("25 / 25"));
    lista.EseguiTasto(QStringLiteral("Precedente"));
    EXPECT_EQ(contatore.text(), QStringLiteral("24 / 25"));
    lista.EseguiTasto(QStringLiteral("Inizio"));
    lista.EseguiTasto(QStringLiteral("Successiva"));
    EXPECT_EQ(contatore.text(), QStringLiteral("2 / 25"));

    lista.EseguiTasto(QStringLiteral("Stampa"));
    EXPECT_TRUE(msg.Messaggi().empty());

    // Without a window to show the entry the choice says so.
    lista.EseguiTasto(QStringLiteral("Seleziona"));
    // value() with index -1 returns an empty string, so a missing status message fails the
    // comparison instead of reading out of bounds.
    EXPECT_EQ(finestra.stati.value(finestra.stati.size() - 1),
        QStringLiteral("Nessuna maschera a cui passare il dato"));
    EXPECT_EQ(finestra.tornate, 0);

    // A sort the model cannot make is refused and the list stays.
    QString sql;
    EXPECT_EQ(lista.ColonnaSql(0, sql), 1);
    EXPECT_EQ(lista.Modello().rowCount(), 25);

    anno.setText(QStringLiteral("1990"));
    lista.EseguiTasto(QStringLiteral("Ricerca"));
    // An empty result has no current row, so the counter starts at 0 rather than 1.
    EXPECT_EQ(contatore.text(), QStringLiteral("0 / 0"));
    // Printing an empty list once did nothing at all.
    lista.EseguiTasto(QStringLiteral("Stampa"));
    EXPECT_EQ(msg.Testi(), QStringList { QStringLiteral("Nessun dato da stampare") });
}

TEST_P(ListaPaginata, FineContaLeRigheSubito)
{
    MessaggiScriptati msg;
    ListaProvaComandi finestra;
    ListaSuGriglia suGriglia(msg, finestra, conn, chiave);
    ComandiLista &lista = suGriglia.lista;
    QLineEdit &contatore = suGriglia.contatore;
    // The page size is set before the search, so that the first read brings only 10 of the 25
    // rows.
    lista.Modello().ImpostaPagina(10, 2);
    lista.EseguiTasto(QStringLiteral("Ricerca"));
    EXPECT_EQ(contatore.text(), QStringLiteral("1 / 10"));
    lista.EseguiTasto(QStringLiteral("Fine"));
    // The last row cannot be reached on a partial total, so Fine counts without waiting for the
    // event loop. Otherwise it would stop at 10 / 10.
    EXPECT_EQ(contatore.text(), QStringLiteral("25 / 25"));
    EXPECT_EQ(lista.Modello().ChiaveRiga(24).value(QStringLiteral("NumReg")).toInt(), 1);
    // A count left for later finds nothing to do.
    QCoreApplication::processEvents();
    EXPECT_EQ(lista.Modello().rowCount(), 25);
}

TEST_P(ListaPaginata, SelezioneRifiutataNonLeggeLaLista)
{
    MessaggiScriptati msg;
    ListaProvaComandi finestra;
    ComandiLista lista(msg);
    QLineEdit anno;
    lista.CollegaForm(finestra);
    lista.ImpostaTabella(QStringLiteral("MovPnTes"));
    lista.ImpostaDatabase(conn, chiave);
    lista.DefinisciColonna(QStringLiteral("Anno"), &anno, QStringLiteral("="), 3);
    anno.setText(QStringLiteral("2026"));
    // Makes VerSelez refuse. The search must then leave the model without rows and show exactly
    // one message.
    finestra.selezioneValida = false;
    lista.EseguiTasto(QStringLiteral("Ricerca"));
    EXPECT_EQ(lista.Modello().rowCount(), 0);
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    // With every box empty the list holds every row.
    anno.clear();
    // VerSelez would still refuse here, yet the search goes ahead: with no filter filled in, its
    // refusal does not stop the list.
    lista.EseguiTasto(QStringLiteral("Ricerca"));
    EXPECT_EQ(lista.Modello().rowCount(), 25);
    EXPECT_TRUE(finestra.ultimoDove.isEmpty());
}

// Each database test runs once for each parameter that PN_MOTORI_DB supplies.
INSTANTIATE_TEST_SUITE_P(Motori, ListaPaginata, PN_MOTORI_DB);

} // namespace
