// The lines editor's grid with its reading cut: the grid paints and fits its columns from the rows
// it holds, no error leaves through the event loop (where it would end the program), the operator
// is told once, and the rows are read again at the next command once the reading works.

#include "BancoRighe.h"

#include "kit/ui/ModelloLinee.h"
#include "platform/util/Utilita.h"
#include "righe/VistaRigheDettDiv.h"
#include "support/ClusterProva.h"
#include "support/GuidaTasti.h"

#include <QApplication>
#include <QDate>
#include <QHash>
#include <QScrollBar>
#include <QSqlRecord>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <algorithm>
#include <utility>

namespace pn::test {

namespace {

// What the grid shows, cell by cell.
QStringList Celle(const QTableView &griglia)
{
    QStringList celle;
    const QAbstractItemModel *m = griglia.model();
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            celle << m->index(r, c).data().toString();
    return celle;
}

int Dette(const QStringList &testi, const QString &parte)
{
    return static_cast<int>(testi.filter(parte).size());
}

} // namespace

class GrigliaSenzaLettura : public ProvaDettDiv
{
protected:
    void SetUp() override
    {
        ProvaDettDiv::SetUp();
        if (IsSkipped())
            return;
        esegui(QStringLiteral(
            "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Moneta, Cambio) VALUES (2026, 7, %1, "
            "%2, 1)")
                   .arg(ggUtil().FormatSql(QDate(2026, 3, 10), tiposql::Data),
                       ggUtil().FormatSql(ctx.gsMonetaDitta, tiposql::Testo)));
        riga(1, Banca, "D", "100");
        riga(2, Cassa, "A", "100");
        riga(3, Costo, "D", "40");
    }

    // The grid painted and its columns fitted, as the event loop does them.
    void dipingi()
    {
        f->dbgRiga->viewport()->repaint();
        f->dbgRiga->grab();
        QApplication::processEvents();
        QApplication::processEvents();
    }
};

// The statement of the grid fails (its joined table gone, as a lost link fails it): a refresh,
// a paint and the column-fitting timer leave the rows shown as they were, and one message says
// so. Put back, the next command reads the grid again.
TEST_P(GrigliaSenzaLettura, LaGrigliaMostraLeRigheCheHaEIlGuastoSiDiceUnaVolta)
{
    apri();
    f->show();
    dipingi();
    const QStringList prima = Celle(*f->dbgRiga);
    ASSERT_TRUE(prima.contains(QStringLiteral("Cassa")));
    const qsizetype detti = messaggi.Testi().size();

    esegui(QStringLiteral("ALTER TABLE PianoConti RENAME TO PianoContiVia"));
    f->vista_->Rileggi();
    dipingi();
    f->vista_->Rileggi();
    dipingi();
    EXPECT_EQ(Celle(*f->dbgRiga), prima);
    const QStringList nuovi = messaggi.Testi().mid(detti);
    EXPECT_EQ(Dette(nuovi, QStringLiteral("Le righe non si sono potute leggere")), 1)
        << nuovi.join(u'|').toStdString();
    EXPECT_TRUE(f->vista_->Sospesa());

    esegui(
        QStringLiteral("UPDATE PianoContiVia SET Descrizione = 'Cassa sede' WHERE Gruppo = '01' AND Mastro = "
                       "'01' AND Conto = '001'"));
    esegui(QStringLiteral("ALTER TABLE PianoContiVia RENAME TO PianoConti"));
    f->Comando(QStringLiteral("Inizio"));
    dipingi();
    EXPECT_FALSE(f->vista_->Sospesa());
    EXPECT_TRUE(Celle(*f->dbgRiga).contains(QStringLiteral("Cassa sede")));
}

// The columns the grid's statement computes or joins, which a reading that fails leaves unread.
constexpr const char *ColonneLette[]
    = { "Conto", "Descrizione", "Dare", "Avere", "Protocollo", "Documento", "ControPartita" };

// A value as the comparison takes it: blank for none, a number by its value, else its text.
QString Confrontabile(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    bool numero = false;
    const double d = v.toDouble(&numero);
    return numero ? QString::number(d, 'f', 4) : v.toString();
}

// The entry's lines as the grid's statement gives them, bare, by line number.
QHash<int, QSqlRecord> RigheDellaTabella(DbConn &conn, const QString &chiave, const QString &sql)
{
    QHash<int, QSqlRecord> righe;
    QSqlQuery q = conn.Interroga(chiave, sql);
    while (q.next())
        righe.insert(q.value(QStringLiteral("RigReg")).toInt(), q.record());
    return righe;
}

// The grid rows the viewport shows.
std::pair<int, int> RigheVisibili(const QTableView &griglia)
{
    const int primo = std::max(griglia.rowAt(0), 0);
    const int ultimo = griglia.rowAt(griglia.viewport()->height() - 1);
    return { primo, ultimo < 0 ? griglia.model()->rowCount() - 1 : ultimo };
}

// The rows shown against the table, column by column of those the statement reads: empty when
// they agree, else the first difference. A blank cell passes only when `vuoteAmmesse`; another
// line's value never does.
QString Differenze(const QTableView &griglia, const QHash<int, QSqlRecord> &tabella, bool vuoteAmmesse)
{
    const QAbstractItemModel &m = *griglia.model();
    const auto colonna = [&m](const char *nome) {
        for (int c = 0; c < m.columnCount(); ++c)
            if (m.headerData(c, Qt::Horizontal, ModelloLinee::RuoloNome)
                    .toString()
                    .compare(QLatin1String(nome), Qt::CaseInsensitive)
                == 0)
                return c;
        return -1;
    };
    const auto [primo, ultimo] = RigheVisibili(griglia);
    for (int r = primo; r <= ultimo; ++r) {
        const QVariant numero = m.index(r, colonna("RigReg")).data(ModelloLinee::RuoloValore);
        if (!numero.isValid()) {
            if (vuoteAmmesse)
                continue;
            return QStringLiteral("riga %1 senza la sua linea").arg(r);
        }
        const QSqlRecord attesa = tabella.value(numero.toInt());
        for (const char *nome : ColonneLette) {
            const QString mostrato = Confrontabile(m.index(r, colonna(nome)).data(ModelloLinee::RuoloValore));
            const QString atteso = Confrontabile(attesa.value(QString::fromLatin1(nome)));
            if (mostrato != atteso && !(vuoteAmmesse && mostrato.isEmpty()))
                return QStringLiteral("riga %1 (linea %2), %3: \"%4\" invece di \"%5\"")
                    .arg(r)
                    .arg(numero.toInt())
                    .arg(QLatin1String(nome), mostrato, atteso);
        }
    }
    return {};
}

// The grid's scroll bar dragged by its handle, as the operator drags it, to about row `riga`.
void TrascinaBarra(QTableView &griglia, int riga)
{
    QScrollBar *barra = griglia.verticalScrollBar();
    QStyleOptionSlider opzioni;
    opzioni.initFrom(barra);
    opzioni.orientation = Qt::Vertical;
    opzioni.minimum = barra->minimum();
    opzioni.maximum = barra->maximum();
    opzioni.sliderPosition = opzioni.sliderValue = barra->value();
    opzioni.singleStep = barra->singleStep();
    opzioni.pageStep = barra->pageStep();
    opzioni.subControls = QStyle::SC_All;
    const QStyle &stile = *barra->style();
    const QRect maniglia
        = stile.subControlRect(QStyle::CC_ScrollBar, &opzioni, QStyle::SC_ScrollBarSlider, barra);
    const QRect solco
        = stile.subControlRect(QStyle::CC_ScrollBar, &opzioni, QStyle::SC_ScrollBarGroove, barra);
    const int corsa = solco.height() - maniglia.height();
    const int valore = std::clamp(riga, barra->minimum(), barra->maximum());
    const QPoint arrivo(maniglia.center().x(),
        solco.top() + maniglia.height() / 2 + corsa * valore / std::max(1, barra->maximum()));
    QTest::mousePress(barra, Qt::LeftButton, {}, maniglia.center());
    QTest::mouseMove(barra, arrivo);
    QTest::mouseRelease(barra, Qt::LeftButton, {}, arrivo);
}

// Every row the viewport shows has its computed columns read.
bool VisibiliLette(const QTableView &griglia)
{
    const QAbstractItemModel &m = *griglia.model();
    int conto = -1;
    for (int c = 0; c < m.columnCount(); ++c)
        if (m.headerData(c, Qt::Horizontal, ModelloLinee::RuoloNome).toString() == u"Conto")
            conto = c;
    const auto [primo, ultimo] = RigheVisibili(griglia);
    for (int r = primo; r <= ultimo; ++r)
        if (m.index(r, conto).data().toString().isEmpty())
            return false;
    return true;
}

INSTANTIATE_TEST_SUITE_P(Motori, GrigliaSenzaLettura, PN_MOTORI_DB);

// An entry of 1,000 lines whose grid reading fails while the grid shows its last lines; the
// operator drags the scroll bar over blocks of lines enough that the grid lets the last one go,
// the reading works again, a command, and wherever the operator drags the grid then, every row
// it shows is the table's. Regression: the rows that failed were still waiting when the grid no
// longer held them, and from then on every row not read before stayed blank, commands or not.
TEST_P(GrigliaSenzaLettura, BlocchiLasciatiDopoUnaLetturaFallitaSiRileggono)
{
    esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
    esegui(QStringLiteral(
        "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, CopiaTaglia, TipoPartita, GruppoPartita, "
        "MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo, DescrAgg) WITH RECURSIVE n(i) AS "
        "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) SELECT 2026, 7, i, i, 0, '1', '01', "
        "CASE WHEN i % 2 = 0 THEN '01' ELSE '02' END, '001', CASE WHEN i % 2 = 0 THEN 'D' ELSE 'A' END, "
        "i, i, 'riga ' || i FROM n"));
    apri();
    f->show();
    // As tall as the screen lets it: the grid shows rows enough for its scroll bar to be dragged.
    f->resize(800, 1800);
    dipingi();
    const QHash<int, QSqlRecord> tabella = RigheDellaTabella(conn, chiave, f->msSqlRighe);
    ASSERT_EQ(tabella.size(), 1000);

    esegui(QStringLiteral("ALTER TABLE PianoConti RENAME TO PianoContiVia"));
    TrascinaBarra(*f->dbgRiga, 1000);
    dipingi();
    ASSERT_TRUE(f->vista_->Sospesa()) << "the rows at the end could not be read";
    for (const int riga : { 250, 450, 650 }) {
        TrascinaBarra(*f->dbgRiga, riga);
        dipingi();
        EXPECT_EQ(Differenze(*f->dbgRiga, tabella, true), QString());
    }

    esegui(QStringLiteral("ALTER TABLE PianoContiVia RENAME TO PianoConti"));
    f->dbgRiga->setFocus();
    Premi(Qt::Key_I, Qt::AltModifier, std::nullopt, f->dbgRiga);
    dipingi();
    for (const int riga : { 0, 150, 350, 550, 750, 900, 990 }) {
        TrascinaBarra(*f->dbgRiga, riga);
        dipingi();
        ASSERT_TRUE(AttendiFinche([this] { return VisibiliLette(*f->dbgRiga); }))
            << "rows " << RigheVisibili(*f->dbgRiga).first << "-" << RigheVisibili(*f->dbgRiga).second;
        EXPECT_EQ(Differenze(*f->dbgRiga, tabella, false), QString());
    }
    EXPECT_FALSE(f->vista_->Sospesa());
}

// A line deleted while the grid's reading fails: the lines after it take new numbers, and a row
// never shows the values read for the line that had its number before. Once the reading works
// again every row is the table's. Both ways of reading the statement: by line number, and whole
// in line order for a statement that does not give the number (rows kept by place).
TEST_P(GrigliaSenzaLettura, RigheRinumerateNonMostranoUnAltraRiga)
{
    for (const bool perNumero : { true, false }) {
        SCOPED_TRACE(perNumero ? "per numero" : "per posto");
        apri();
        if (!perNumero) {
            SqlRighe sql = f->vista_->Sql();
            sql.colonnaRiga = -1;
            f->vista_->ImpostaSql(sql);
            f->vista_->Rileggi();
        }
        f->show();
        dipingi();
        ASSERT_TRUE(VisibiliLette(*f->dbgRiga));

        esegui(QStringLiteral("ALTER TABLE PianoConti RENAME TO PianoContiVia"));
        QTableView &g = *f->dbgRiga;
        QTest::mouseClick(
            g.viewport(), Qt::LeftButton, {}, g.visualRect(g.model()->index(1, g.columnAt(0))).center());
        QApplication::processEvents();
        ASSERT_EQ(f->LinPag().RigaCorrente(), 1);
        messaggi.Rispondi(1);
        Premi(Qt::Key_C, Qt::AltModifier, std::nullopt, &g);
        dipingi();
        ASSERT_EQ(numeri(), (std::vector<int> { 1, 2 })) << messaggi.Testi().join(u'|').toStdString();
        // What the grid shows while its reading fails, against the table read once it works.
        esegui(QStringLiteral("ALTER TABLE PianoContiVia RENAME TO PianoConti"));
        const QHash<int, QSqlRecord> tabella = RigheDellaTabella(conn, chiave, f->msSqlRighe);
        EXPECT_EQ(Differenze(g, tabella, true), QString());

        Premi(Qt::Key_I, Qt::AltModifier, std::nullopt, &g);
        dipingi();
        ASSERT_TRUE(AttendiFinche([this] { return VisibiliLette(*f->dbgRiga); }));
        EXPECT_EQ(Differenze(*f->dbgRiga, tabella, false), QString());
        f.reset();
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        riga(1, Banca, "D", "100");
        riga(2, Cassa, "A", "100");
        riga(3, Costo, "D", "40");
    }
}

// The same with the server stopped under the open editor: the link is really lost.
class GrigliaSenzaServer : public GrigliaSenzaLettura
{
protected:
    void SetUp() override
    {
        AvviaClusterDellaProva(cluster);
        if (!cluster)
            return;
        GrigliaSenzaLettura::SetUp();
    }
    void TearDown() override
    {
        GrigliaSenzaLettura::TearDown();
        cluster.reset();
    }

    std::unique_ptr<ClusterDellaProva> cluster;
};

TEST_P(GrigliaSenzaServer, UnServerFermoNonChiudeIlProgrammaDallaGriglia)
{
    apri();
    f->show();
    dipingi();
    const QStringList prima = Celle(*f->dbgRiga);
    const qsizetype detti = messaggi.Testi().size();

    ASSERT_TRUE(cluster->Ferma()) << cluster->errore().toStdString();
    f->vista_->Rileggi();
    dipingi();
    f->vista_->RileggiSeSospesa();
    dipingi();
    EXPECT_EQ(Celle(*f->dbgRiga), prima);
    const QStringList nuovi = messaggi.Testi().mid(detti);
    EXPECT_EQ(Dette(nuovi, QStringLiteral("la connessione al server del database si è interrotta")), 1)
        << nuovi.join(u'|').toStdString();

    ASSERT_TRUE(cluster->Avvia()) << cluster->errore().toStdString();
    esegui(QStringLiteral("UPDATE PianoConti SET Descrizione = 'Cassa sede' WHERE Gruppo = '01' AND Mastro = "
                          "'01' AND Conto = '001'"));
    f->Comando(QStringLiteral("Inizio"));
    dipingi();
    EXPECT_FALSE(f->vista_->Sospesa());
    EXPECT_TRUE(Celle(*f->dbgRiga).contains(QStringLiteral("Cassa sede")));
}

INSTANTIATE_TEST_SUITE_P(
    Server, GrigliaSenzaServer, ::testing::Values(MotoreProva::Postgres), NomeMotoreProva);

} // namespace pn::test
