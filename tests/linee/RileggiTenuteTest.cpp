// Columns of stored lines written behind the line-page component by its window (a flag carried
// to a code's other lines, the checks of a close): the rows the grid holds are read again, never
// the whole entry; the grid and the current line show the table, and a save of such a line is not
// refused as changed by another user. A reading that fails is done again before the next command.

#include "BancoLinee.h"

#include "platform/util/ErroreVb.h"
#include "support/ScelteColMouse.h"

#include <vector>

namespace pn::test {

namespace {

struct CasoTenute
{
    const char *nome;
    std::vector<const char *> scritte; // what the window writes behind the component, line 1 being shown
    int righe; // the lines afterwards
    int riga; // the grid row then changed and saved
    const char *mostrato; // its text as it is shown before the change
};

const CasoTenute CasiTenute[] = {
    { "unAltraRiga", { "UPDATE FatTest SET FattAccomp = 'B2' WHERE Anno = 2026 AND NumRif = 2" }, 3, 1,
        "B2" },
    { "laRigaMostrata", { "UPDATE FatTest SET FattAccomp = 'A2' WHERE Anno = 2026 AND NumRif = 1" }, 3, 0,
        "A2" },
    { "righeAggiunte",
        { "UPDATE FatTest SET FattAccomp = 'C2' WHERE Anno = 2026 AND NumRif = 3",
            "INSERT INTO FatTest (Anno, NumRif, FattAccomp) VALUES (2026, 4, 'D')" },
        4, 2, "C2" },
};

} // namespace

class RileggiTenute : public ProvaLinee
{
protected:
    int colonna(const char *nome) const
    {
        return static_cast<int>(pagina->Sorgente().Colonne().indexOf(QString::fromLatin1(nome)));
    }
    // The fixture's lines and a component built afresh on them.
    void ricomincia()
    {
        pagina.reset();
        finestra = std::make_unique<LineeRegistrate>();
        griglia = new QTableView(finestra.get());
        contatore = new QLabel(finestra.get());
        numero = new QLineEdit(finestra.get());
        testo = new QLineEdit(finestra.get());
        pagina = std::make_unique<PaginaLinee>(messaggi);
        esegui(QStringLiteral("DELETE FROM FatTest WHERE Anno = 2026"));
        for (const char *r : { "2026, 1, 'A'", "2026, 2, 'B'", "2026, 3, 'C'" })
            esegui(QStringLiteral("INSERT INTO FatTest (Anno, NumRif, FattAccomp) VALUES (%1)")
                       .arg(QLatin1String(r)));
    }
    QString mostrato(int riga) const
    {
        return griglia->model()->index(riga, colonna("FattAccomp")).data().toString();
    }
};

TEST_P(RileggiTenute, LaGrigliaMostraLaTabellaELaRigaSiSalva)
{
    for (const CasoTenute &c : CasiTenute) {
        SCOPED_TRACE(c.nome);
        collega();
        ASSERT_EQ(pagina->RigaCorrente(), 0);
        for (const char *sql : c.scritte)
            esegui(QString::fromLatin1(sql));
        pagina->RileggiTenute();
        ASSERT_EQ(griglia->model()->rowCount(), c.righe);
        EXPECT_EQ(mostrato(c.riga), QString::fromLatin1(c.mostrato));
        EXPECT_EQ(pagina->RigaCorrente(), 0) << "the current line stays";
        EXPECT_EQ(testo->text(), testoRiga(1)) << "the current line as the table holds it";
        EXPECT_TRUE(pagina->TestoInSospeso().isEmpty());

        for (int r = 0; r < c.riga; ++r)
            ASSERT_EQ(pagina->EseguiTasto(QStringLiteral("Successiva")), QString());
        EXPECT_EQ(testo->text(), QString::fromLatin1(c.mostrato));
        testo->setText(QStringLiteral("cambiata"));
        EXPECT_EQ(pagina->EseguiTasto(QStringLiteral("Salva")), QString());
        EXPECT_EQ(testoRiga(c.riga + 1), QStringLiteral("cambiata"));
        EXPECT_TRUE(messaggi.Messaggi().empty()) << messaggi.Testi().join(u'|').toStdString();

        ricomincia();
    }
}

// A long entry held in three blocks, the current line's among them: the rows held are read again, a page a
// block and the count, whatever the entry's length; what they show follows the table.
TEST_P(RileggiTenute, SoloLeRigheTenute)
{
    esegui(QStringLiteral("DELETE FROM FatTest WHERE Anno = 2026"));
    esegui(
        QStringLiteral("INSERT INTO FatTest (Anno, NumRif, FattAccomp) WITH RECURSIVE n(i) AS (SELECT 1 "
                       "UNION ALL SELECT i + 1 FROM n WHERE i < 2000) SELECT 2026, i, 'riga ' || i FROM n"));
    collega();
    ModelloLinee &m = pagina->Modello();
    for (int r : { 1000, 1999 })
        ASSERT_TRUE(m.Carica(r));
    const int tenute = m.RigheTenute();
    ASSERT_EQ(tenute, 3 * ModelloLinee::Pagina);
    esegui(QStringLiteral(
        "UPDATE FatTest SET FattAccomp = 'scritta' WHERE Anno = 2026 AND NumRif IN (1001, 2000)"));
    const int letture = m.LettureEseguite();
    pagina->RileggiTenute();
    EXPECT_EQ(m.LettureEseguite() - letture, 1 + 3) << "the count and one page a block";
    EXPECT_EQ(m.RigheTenute(), tenute);
    EXPECT_EQ(mostrato(1000), QStringLiteral("scritta"));
    EXPECT_EQ(mostrato(1999), QStringLiteral("scritta"));
    EXPECT_EQ(mostrato(1998), QStringLiteral("riga 1999"));
}

// The reading fails (its table gone, as a lost link fails it): the component raises, and once the
// table answers again the next command reads the rows held first.
TEST_P(RileggiTenute, LetturaFallitaRifattaPrimaDelComandoDopo)
{
    collega();
    esegui(QStringLiteral("UPDATE FatTest SET FattAccomp = 'B2' WHERE Anno = 2026 AND NumRif = 2"));
    esegui(QStringLiteral("ALTER TABLE FatTest RENAME TO FatTestVia"));
    EXPECT_THROW(pagina->RileggiTenute(), ErroreVb);
    esegui(QStringLiteral("ALTER TABLE FatTestVia RENAME TO FatTest"));

    ASSERT_EQ(pagina->EseguiTasto(QStringLiteral("Successiva")), QString());
    EXPECT_EQ(mostrato(1), QStringLiteral("B2"));
    EXPECT_EQ(testo->text(), QStringLiteral("B2"));
    testo->setText(QStringLiteral("cambiata"));
    EXPECT_EQ(pagina->EseguiTasto(QStringLiteral("Salva")), QString());
    EXPECT_EQ(testoRiga(2), QStringLiteral("cambiata"));
}

// The rows are read again while the operator is changing the line shown, which another user has
// changed meanwhile: what he typed stays, and its save is refused as today; lines added wait for
// the line to be saved.
TEST_P(RileggiTenute, LaRigaInModificaTieneCioCheMostrava)
{
    collega();
    testo->setText(QStringLiteral("mia"));
    esegui(QStringLiteral("UPDATE FatTest SET FattAccomp = 'altrui' WHERE Anno = 2026 AND NumRif = 1"));
    esegui(QStringLiteral("UPDATE FatTest SET FattAccomp = 'B2' WHERE Anno = 2026 AND NumRif = 2"));
    esegui(QStringLiteral("INSERT INTO FatTest (Anno, NumRif, FattAccomp) VALUES (2026, 4, 'D')"));
    pagina->RileggiTenute();
    EXPECT_EQ(testo->text(), QStringLiteral("mia"));
    EXPECT_EQ(griglia->model()->rowCount(), 3) << "the lines added wait";
    messaggi.Rispondi(1);
    EXPECT_EQ(pagina->EseguiTasto(QStringLiteral("Salva")),
        QStringLiteral("I dati sono stati modificati da un altro utente: operazione annullata."));
    EXPECT_EQ(testoRiga(1), QStringLiteral("altrui"));

    // His change given up, the next command finds the grid read again.
    ASSERT_EQ(pagina->EseguiTasto(QStringLiteral("Annulla")), QString());
    ASSERT_EQ(pagina->EseguiTasto(QStringLiteral("Successiva")), QString());
    EXPECT_EQ(griglia->model()->rowCount(), 4);
    EXPECT_EQ(mostrato(0), QStringLiteral("altrui"));
    EXPECT_EQ(testo->text(), QStringLiteral("B2"));
}

// Lines chosen with the mouse, the one shown among them, whose column is written behind the
// component: read again, it is shown as the table holds it, and the choice the clicks made stays.
TEST_P(RileggiTenute, LaSceltaDelleRigheResta)
{
    collega();
    finestra->resize(400, 300);
    griglia->setGeometry(0, 0, 400, 300);
    finestra->show();
    CliccaRiga(*griglia, 2);
    CliccaRiga(*griglia, 0, Qt::ControlModifier);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(pagina->RigaCorrente(), 0);
    ASSERT_EQ(RigheScelteNellaGriglia(*griglia), (std::set<int> { 0, 2 }));
    esegui(QStringLiteral("UPDATE FatTest SET FattAccomp = 'A2' WHERE Anno = 2026 AND NumRif = 1"));
    pagina->RileggiTenute();
    EXPECT_EQ(testo->text(), QStringLiteral("A2"));
    EXPECT_EQ(pagina->RigaCorrente(), 0);
    EXPECT_EQ(RigheScelteNellaGriglia(*griglia), (std::set<int> { 0, 2 }));
}

INSTANTIATE_TEST_SUITE_P(Motori, RileggiTenute, PN_MOTORI_DB);

} // namespace pn::test
