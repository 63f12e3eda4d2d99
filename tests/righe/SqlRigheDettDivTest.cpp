/*
 * Seeds entry 2026/7 with three lines, opens the lines editor on it and checks both the rows its
 * statement returns and what its grid shows. SetUp writes the data before apri() opens the window,
 * and cases that need other data or options set them before the window loads too. leggi() runs the
 * editor's own msSqlRighe again on the test's connection and hands back names and records, while
 * other cases look at the model behind dbgRiga. The instantiation at the end repeats the cases on
 * each engine.
 */
#include "BancoRighe.h"

#include "kit/ui/ModelloLinee.h"
#include "platform/util/Utilita.h"

#include "kit/ui/Twips.h"

#include <QSqlRecord>

namespace pn::test {

// The grid's statement of the lines editor, run on each engine: the computed columns read the
// same texts on both.
class SqlRigheDettDiv : public ProvaDettDiv
{
protected:
    void SetUp() override
    {
        ProvaDettDiv::SetUp();
        esegui(QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg) VALUES (2026, 7, %1)")
                   .arg(data(2026, 3, 15)));
        // Each line gives the computed columns another shape: 1 is a debit with a document and no
        // protocol, 2 a credit on an account absent from the chart with a full protocol and a
        // counterpart, 3 a credit with a bare protocol number.
        riga(1, Cassa, "D", "100");
        riga(2, "09-09-999", "A", "60");
        riga(3, Banca, "A", "40");
        esegui(QStringLiteral("UPDATE MovPnDettApp SET PreDoc = 'FT', NumDoc = '12', DataDoc = %1 "
                              "WHERE RigReg = 1")
                   .arg(data(2026, 3, 5)));
        esegui(QStringLiteral(
            "UPDATE MovPnDettApp SET PreProt = 'V', NumProt = 15, DataProt = %1, "
            "GruppoCPartita = '05', MastroCPartita = '01', ContoCPartita = '001' WHERE RigReg = 2")
                   .arg(data(2026, 3, 6)));
        esegui(QStringLiteral("UPDATE MovPnDettApp SET NumProt = 3 WHERE RigReg = 3"));
    }
    // The grid's column of a name of the statement, -1 when it has none.
    int colonnaGriglia(const char *nome) const
    {
        // Columns are looked up by RuoloNome because the default header role gives the caption,
        // which can differ: DareAvere is captioned "D/A". The comparison is case-sensitive.
        const QAbstractItemModel *m = f->dbgRiga->model();
        for (int i = 0; i < m->columnCount(); ++i)
            if (m->headerData(i, Qt::Horizontal, ModelloLinee::RuoloNome).toString() == QLatin1String(nome))
                return i;
        return -1;
    }
    // The result goes into the SQL with no quotes added around it, so FormatSql has to return a
    // complete date literal.
    static QString data(int a, int m, int g) { return ggUtil().FormatSql(QDate(a, m, g), tiposql::Data); }

    struct Righe
    {
        QStringList nomi;
        std::vector<QSqlRecord> righe;
        QVariant v(int riga, const char *colonna) const
        {
            return righe.at(static_cast<size_t>(riga)).value(QString::fromLatin1(colonna));
        }
    };
    Righe leggi()
    {
        Righe r;
        QSqlQuery q = conn.Interroga(chiave, f->msSqlRighe);
        // The names come from the query's record before the first next(), so nomi is filled even
        // when no row matches.
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            r.nomi << rec.fieldName(i);
        while (q.next())
            r.righe.push_back(q.record());
        return r;
    }
};

TEST_P(SqlRigheDettDiv, ColonneCalcolateUgualiSuEntrambiIMotori)
{
    apri();
    const Righe r = leggi();
    ASSERT_EQ(r.righe.size(), 3u);
    EXPECT_EQ(r.nomi.mid(0, 6),
        (QStringList { QStringLiteral("Anno"), QStringLiteral("NumReg"), QStringLiteral("RigReg"),
            QStringLiteral("RigLiv"), QStringLiteral("Conto"), QStringLiteral("GruppoPartita") }));
    // The count is exact: a column added to the statement or dropped from it has to be reflected
    // here.
    EXPECT_EQ(r.nomi.size(), 35);

    EXPECT_EQ(r.v(0, "Conto").toString(), QStringLiteral("01-01-001"));
    EXPECT_EQ(r.v(1, "Conto").toString(), QStringLiteral("09-09-999"));
    EXPECT_EQ(r.v(0, "Descrizione").toString(), QStringLiteral("Cassa"));
    EXPECT_TRUE(r.v(1, "Descrizione").isNull()) << "an account missing from the chart is still listed";

    EXPECT_DOUBLE_EQ(r.v(0, "Dare").toDouble(), 100);
    // The amount goes to one side by the line's D or A, and the other side is null rather than
    // zero, which is why the grid can leave that cell blank.
    EXPECT_TRUE(r.v(0, "Avere").isNull());
    EXPECT_TRUE(r.v(1, "Dare").isNull());
    EXPECT_DOUBLE_EQ(r.v(1, "Avere").toDouble(), 60);

    EXPECT_TRUE(r.v(0, "Protocollo").isNull()) << "no protocol number, no protocol";
    EXPECT_EQ(r.v(1, "Protocollo").toString(), QStringLiteral("V 15 06/03/2026"));
    EXPECT_EQ(r.v(2, "Protocollo").toString(), QStringLiteral(" 3 "));

    EXPECT_EQ(r.v(0, "Documento").toString(), QStringLiteral("FT 12 05/03/2026"));
    // Unlike Protocollo, Documento does not turn null when nothing is filled in: three empty parts
    // leave just the two separating spaces.
    EXPECT_EQ(r.v(1, "Documento").toString(), QStringLiteral("  "));

    // The same holds for the counterpart: three empty codes joined by dashes give "--".
    EXPECT_EQ(r.v(0, "ControPartita").toString(), QStringLiteral("--"));
    EXPECT_EQ(r.v(1, "ControPartita").toString(), QStringLiteral("05-01-001"));
}

TEST_P(SqlRigheDettDiv, SoloLeRigheConLaTestata)
{
    esegui(QStringLiteral("UPDATE MovPnDettApp SET NumReg = 8 WHERE RigReg = 3"));
    apri([](frmPNDettDiv &d) { d.osNumReg = 8; });
    EXPECT_EQ(leggi().righe.size(), 0u);
}

TEST_P(SqlRigheDettDiv, ColonnePersonaliPrimaEUnaVolta)
{
    apri([](frmPNDettDiv &d) {
        // Items are separated by commas, each a column with an optional "§" width and "^" caption.
        // DescrAgg§2500^Nota comes out of the query named Nota, "conto" takes its proper case,
        // MovPnDett.Cambio loses its table name, and Inesistente matches no column.
        d.osDettOrdCol = QStringLiteral("DescrAgg§2500^Nota, conto, MovPnDett.Cambio, Inesistente");
    });
    const Righe r = leggi();
    ASSERT_EQ(r.righe.size(), 3u);
    EXPECT_EQ(r.nomi.mid(0, 3),
        (QStringList { QStringLiteral("Nota"), QStringLiteral("Conto"), QStringLiteral("Cambio") }));
    // A column the operator chose moves to the front and is not repeated among the standard ones;
    // a renamed one no longer appears under its old name.
    EXPECT_EQ(r.nomi.count(QStringLiteral("Conto")), 1);
    EXPECT_EQ(r.nomi.count(QStringLiteral("Cambio")), 1);
    EXPECT_EQ(r.nomi.count(QStringLiteral("DescrAgg")), 0);
    EXPECT_EQ(r.v(0, "Nota").toString(), QStringLiteral("riga 1"));
    EXPECT_EQ(r.v(0, "Conto").toString(), QStringLiteral("01-01-001"));
    // An unknown column is left out and named in msStato, so the lines can still be read.
    EXPECT_TRUE(f->msStato.contains(QStringLiteral("Inesistente")));
}

// A list of "-" used to be read as a column and the editor showed no lines.
TEST_P(SqlRigheDettDiv, TrattinoVuolDireNessunaColonnaPersonale)
{
    apri([](frmPNDettDiv &d) { d.osDettOrdCol = QStringLiteral("-"); });
    EXPECT_FALSE(f->mcColonne.inVigore);
    const Righe r = leggi();
    EXPECT_EQ(r.righe.size(), 3u);
    // Anno in first place shows that the standard order is back, with nothing put before it.
    EXPECT_EQ(r.nomi.value(0), QStringLiteral("Anno"));
    EXPECT_EQ(f->LinPag().Modello().rowCount(), 3);
}

TEST_P(SqlRigheDettDiv, LaGrigliaMostraLeColonneDellaQuery)
{
    apri([](frmPNDettDiv &d) { d.osDettOrdCol = QStringLiteral("DescrAgg§2500^Nota"); });
    QAbstractItemModel *m = f->dbgRiga->model();
    const auto colonna = [m](const char *nome) {
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal, ModelloLinee::RuoloNome).toString() == QLatin1String(nome))
                return c;
        return -1;
    };
    // Reads the caption through the default role, while colonna finds the column by name, so the
    // checks do not depend on column order.
    const auto titolo
        = [m, &colonna](const char *nome) { return m->headerData(colonna(nome), Qt::Horizontal).toString(); };
    const auto cella
        = [m, &colonna](int r, const char *nome) { return m->index(r, colonna(nome)).data().toString(); };
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(colonna("Nota"), 0);
    // The width in the operator's list is in twips, the view's in pixels, hence the conversion:
    // 2500 is not the expected pixel width.
    EXPECT_EQ(f->dbgRiga->columnWidth(0), TwipsInPixel(2500));
    EXPECT_EQ(cella(0, "Conto"), QStringLiteral("01-01-001"));
    EXPECT_EQ(cella(0, "Descrizione"), QStringLiteral("Cassa"));
    EXPECT_EQ(cella(0, "Dare"), QStringLiteral("100,00"));
    EXPECT_EQ(cella(0, "Avere"), QString());
    EXPECT_EQ(cella(1, "Protocollo"), QStringLiteral("V 15 06/03/2026"));
    EXPECT_EQ(cella(1, "ControPartita"), QStringLiteral("05-01-001"));
    // Hidden columns stay in the model, where colonna still finds them; only the view leaves them
    // out.
    for (const char *nascosta : { "GruppoPartita", "ImportoMon", "Importo", "PreDoc", "Cambio" })
        EXPECT_TRUE(f->dbgRiga->isColumnHidden(colonna(nascosta))) << nascosta;
    EXPECT_FALSE(f->dbgRiga->isColumnHidden(colonna("ControPartita")));
    // Captions in words; the operator's own caption as given.
    for (const auto &[nome, atteso] :
        { std::pair { "Nota", "Nota" }, { "Conto", "Conto" }, { "DareAvere", "D/A" },
            { "ControPartita", "Contropartita" }, { "CentroDiCosto", "Centro di costo" },
            { "DataCompA", "Competenza al" }, { "IvaPerCassa", "Iva per cassa" } })
        EXPECT_EQ(titolo(nome), QString::fromUtf8(atteso)) << nome;

    // A line changed and one added show in the computed columns at once.
    vaiA(0);
    // The text is set by code, so CampoCambiato is called by hand to have the editor take up the
    // new account before saving.
    f->txt(20)->setText(QString::fromLatin1(Banca));
    f->CampoCambiato(20);
    // An empty answer from Comando counts as success; any text stops the test here and is printed.
    ASSERT_EQ(f->Comando(QStringLiteral("Salva")), QString());
    EXPECT_EQ(cella(0, "Conto"), QStringLiteral("01-02-001"));
    EXPECT_EQ(cella(0, "Descrizione"), QStringLiteral("Banca"));
    f->Comando(QStringLiteral("Nuovo"));
    f->txt(20)->setText(QString::fromLatin1(Fornitore));
    f->CampoCambiato(20);
    f->txt(30)->setText(QStringLiteral("5"));
    f->CampoCambiato(30);
    f->txt(140)->setText(QStringLiteral("aggiunta"));
    ASSERT_EQ(f->Comando(QStringLiteral("Salva")), QString());
    // The model must grow from 3 rows to 4 without the window being opened again.
    ASSERT_EQ(m->rowCount(), 4);
    EXPECT_EQ(cella(3, "Conto"), QStringLiteral("06-01-001"));
    EXPECT_EQ(cella(3, "Nota"), QStringLiteral("aggiunta"));
    // The grid's rows are the component's lines, once the next new line "Salva" opened is left.
    f->Comando(QStringLiteral("Annulla"));
    vaiA(2);
    EXPECT_EQ(f->txt(10)->text(), QStringLiteral("3"));
}

// The accrual kind is shown as its text, the stored code staying what it was; a line saved with a
// new kind shows its text at once.
TEST_P(SqlRigheDettDiv, TipoCompetenzaComeTesto)
{
    esegui(QStringLiteral("UPDATE MovPnDettApp SET CompGiornMens = 'G' WHERE RigReg = 1"));
    esegui(QStringLiteral("UPDATE MovPnDettApp SET CompGiornMens = 'M' WHERE RigReg = 2"));
    apri();
    QAbstractItemModel *m = f->dbgRiga->model();
    const int c = colonnaGriglia("CompGiornMens");
    ASSERT_GE(c, 0);
    EXPECT_EQ(m->index(0, c).data().toString(), QStringLiteral("Giornaliera"));
    EXPECT_EQ(m->index(1, c).data().toString(), QStringLiteral("Mensile"));
    EXPECT_EQ(m->index(2, c).data().toString(), QString());
    // RuoloValore gives the stored code behind the displayed text, so "G" stays readable where the
    // cell shows "Giornaliera".
    EXPECT_EQ(m->index(0, c).data(ModelloLinee::RuoloValore).toString(), QStringLiteral("G"));
    vaiA(2);
    f->txt(119)->setText(QStringLiteral("M"));
    ASSERT_EQ(f->Comando(QStringLiteral("Salva")), QString());
    EXPECT_EQ(m->index(2, c).data().toString(), QStringLiteral("Mensile"));
    // The table is read as well as the grid: the cell shows "Mensile", but the code M is what must
    // be stored.
    EXPECT_EQ(valore(QStringLiteral("SELECT CompGiornMens FROM MovPnDettApp WHERE RigReg = 3")).toString(),
        QStringLiteral("M"));
}

TEST_P(SqlRigheDettDiv, NuovaRegistrazioneSenzaContropartita)
{
    apri([](frmPNDettDiv &d) { d.obInIns = true; });
    const int c = colonnaGriglia("ControPartita");
    // The column has to exist in the model before its visibility means anything; -1 would ask the
    // view about no column. On an entry that is not new the same column is shown.
    ASSERT_GE(c, 0);
    EXPECT_TRUE(f->dbgRiga->isColumnHidden(c));
}

// TEST_P bodies run only through an instantiation, here once for each engine of the list.
INSTANTIATE_TEST_SUITE_P(Motori, SqlRigheDettDiv, PN_MOTORI_DB);

} // namespace pn::test
