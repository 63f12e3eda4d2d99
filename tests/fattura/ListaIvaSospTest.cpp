// The deferred-VAT pick list of a collection: what is still to pay per VAT code of the document,
// and the chosen code taken into the line with the tax from its rate.

#include "BancoFattura.h"

#include "fattura/FrmListaIvaSosp.h"
#include "iva/DecodificheRigaFattura.h"
#include "iva/IvaSospesaDaPagare.h"
#include "support/FinestreAperte.h"
#include "support/GuidaTasti.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>

namespace pn::test {

namespace {

class ListaIvaSosp : public ProvaDettFat
{
protected:
    void SetUp() override
    {
        ProvaDettFat::SetUp();
        esegui(
            QStringLiteral("INSERT INTO Causali (Causale, TipoCausale, TipoReg) VALUES ('FVS', 'VS', 'V'), "
                           "('ISO', 'IS', 'V'), ('FV', 'V', 'V')"));
        esegui(
            QStringLiteral("UPDATE MovPnTes SET Causale = 'ISO', PreDoc = '.', NumDoc = '12', DataDoc = %1 "
                           "WHERE Anno = 2026 AND NumReg = 7")
                .arg(data()));
    }

    static QString data() { return ggUtil().FormatSql(QDate(2026, 3, 10), tiposql::Data); }

    // A posted entry of the document 12 of 10/03/2026 with one VAT row on the customer.
    void registrazione(int numReg, const char *causale, const char *imponibile, const char *imposta,
        const char *numDoc = "12", const char *preDoc = ".")
    {
        const Utilita &u = ggUtil();
        if (numReg != 7)
            esegui(QStringLiteral(
                "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreDoc, NumDoc, DataDoc) "
                "VALUES (2026, %1, %2, %3, %4, %5, %2)")
                       .arg(QString::number(numReg), data(),
                           u.FormatSql(QString::fromLatin1(causale), tiposql::Testo),
                           u.FormatSql(QString::fromLatin1(preDoc), tiposql::Testo),
                           u.FormatSql(QString::fromLatin1(numDoc), tiposql::Testo)));
        esegui(QStringLiteral(
            "INSERT INTO MovPnIva (Anno, NumReg, RigaIva, Iva, ImponibileMon, ImpostaMon, "
            "Imponibile, Imposta, GruppoPartita, MastroPartita, ContoPartita) VALUES (2026, %1, "
            "1, '22', %2, %3, %2, %3, '05', '01', '001')")
                   .arg(numReg)
                   .arg(QLatin1String(imponibile), QLatin1String(imposta)));
    }

    // The sale 1.000 + 220 under deferred VAT, and a collection of 400 + 88.
    void fatturaEIncasso()
    {
        registrazione(20, "FVS", "1000", "220");
        registrazione(21, "ISO", "400", "88");
    }

    void apriIncasso(const std::function<void(MembriDettFat &)> &cambia = {})
    {
        apri([&](MembriDettFat &m) {
            m.osCausale = QStringLiteral("ISO");
            m.osTipoCausale = QStringLiteral("IS");
            m.osSegnoPrinc = QStringLiteral("A");
            m.osFilePNIva = QStringLiteral("MovPnIva");
            m.osPreDoc = QStringLiteral(".");
            m.osNumDoc = QStringLiteral("12");
            m.osDataDoc = QStringLiteral("10/03/2026");
            if (cambia)
                cambia(m);
        });
    }

    DocumentoIvaSospesa documento() const
    {
        DocumentoIvaSospesa d;
        d.osTipoCausale = QStringLiteral("IS");
        d.anno = 2026;
        d.numReg = 7;
        d.gruppo = QStringLiteral("05");
        d.mastro = QStringLiteral("01");
        d.conto = QStringLiteral("001");
        d.preDoc = QStringLiteral(".");
        d.numDoc = QStringLiteral("12");
        d.dataDoc = QDate(2026, 3, 10);
        return d;
    }
};

} // namespace

// Regression: every other entry of the document counted as paid, the entry being written among
// them. Only the earlier collections do: another invoice numbered alike and this entry's own
// posted rows leave the amount to pay as it is.
TEST_P(ListaIvaSosp, DaPagareSoloGliIncassiPrecedentiDelDocumento)
{
    fatturaEIncasso();
    registrazione(22, "FV", "300", "66");
    registrazione(7, "ISO", "100", "22");
    registrazione(23, "ISO", "50", "11", "13");
    const std::vector<RigaIvaSospesa> r = IvaSospesaDaPagare(ctx, documento());
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].Iva, u"22");
    EXPECT_EQ(r[0].Descrizione, u"Iva 22%");
    EXPECT_EQ(r[0].ImponFattura, Valuta::daDouble(1000));
    EXPECT_EQ(r[0].ImportoDaPagare, Valuta::daDouble(600));
    EXPECT_EQ(r[0].ImpostaFattura, Valuta::daDouble(220));
    EXPECT_EQ(r[0].ImpostaDaPagare, Valuta::daDouble(132));
}

// Picking the code writes it and the 600 still to pay into the line, with the tax from the rate.
TEST_P(ListaIvaSosp, LaSceltaScriveIlCodiceELImportoDaPagare)
{
    fatturaEIncasso();
    apriIncasso();
    ASSERT_EQ(f->Comando(QStringLiteral("Nuovo")), QString());
    f->ListaIvaSospDaPag();
    EXPECT_EQ(f->oiInDett, 3) << messaggi.Testi().join(u'\n').toStdString();
    FrmListaIvaSosp *l = f->mfrmListaIvaSosp.get();
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->windowTitle().startsWith(QStringLiteral("Lista Iva Differita da pagare")));
    EXPECT_EQ(l->Lab(160)->text(), QStringLiteral("12     10/03/2026"));
    l->comOk_Click();
    EXPECT_EQ(f->oiInDett, -1);
    EXPECT_EQ(f->txt(30)->text(), u"22");
    EXPECT_EQ(f->txt(40)->text(), u"600,00");
    EXPECT_EQ(f->txt(50)->text(), u"132,00");
    EXPECT_TRUE(f->isEnabled());
}

// The code picked is taken as the operator's choice: the line goes on the side opposite to the
// main one and the code's checks run (here the margin-scheme one; the plafond check runs too, and
// warns on purchases only).
TEST_P(ListaIvaSosp, IlCodiceSceltoDaIlLatoEFaIControlli)
{
    fatturaEIncasso();
    esegui(QStringLiteral("UPDATE TabIva SET IvaMargine = 50 WHERE Iva = '22'"));
    apriIncasso();
    f->show();
    f->activateWindow();
    ASSERT_TRUE(AttendiFinche([this] { return f->LinPag().StatoLinPag() == 2; }));
    f->OptAvere->click();
    ASSERT_EQ(f->txt(60)->text(), u"A");
    f->txt(40)->setFocus();
    QApplication::processEvents();
    Premi(Qt::Key_F2);
    FrmListaIvaSosp *l = f->mfrmListaIvaSosp.get();
    ASSERT_NE(l, nullptr) << "F2 in the taxable field opens the list";
    l->comOk_Click();
    EXPECT_EQ(f->txt(30)->text(), u"22");
    EXPECT_EQ(f->txt(60)->text(), u"D");
    EXPECT_TRUE(f->OptDare->isChecked());
    ASSERT_FALSE(messaggi.Messaggi().empty());
    EXPECT_EQ(messaggi.Ultimo().testo(), QString::fromLatin1(testirigafattura::IvaSoloMargine));
    EXPECT_EQ(f->txt(40)->text(), u"600,00");
    EXPECT_EQ(f->txt(50)->text(), u"132,00");
}

// A double click on a row picks it as "&Seleziona" does.
TEST_P(ListaIvaSosp, DoppioClicComeSeleziona)
{
    fatturaEIncasso();
    apriIncasso();
    ASSERT_EQ(f->Comando(QStringLiteral("Nuovo")), QString());
    f->ListaIvaSospDaPag();
    ASSERT_NE(f->mfrmListaIvaSosp, nullptr);
    QTableView *griglia = f->mfrmListaIvaSosp->dbgRiga;
    ASSERT_EQ(griglia->model()->rowCount(), 1);
    EXPECT_EQ(griglia->model()->headerData(3, Qt::Horizontal).toString(), u"ImportoDaPagare");
    EXPECT_EQ(griglia->model()->index(0, 3).data().toString(), u"600,00");
    emit griglia->doubleClicked(griglia->model()->index(0, 1));
    EXPECT_EQ(f->oiInDett, -1);
    EXPECT_EQ(f->txt(40)->text(), u"600,00");
}

// Leaving the list without picking writes nothing; a document with nothing posted says so.
TEST_P(ListaIvaSosp, AnnullaNonScriveNienteEDocumentoSenzaRigheLoDice)
{
    fatturaEIncasso();
    apriIncasso();
    ASSERT_EQ(f->Comando(QStringLiteral("Nuovo")), QString());
    const QString prima = f->txt(40)->text();
    f->ListaIvaSospDaPag();
    ASSERT_NE(f->mfrmListaIvaSosp, nullptr);
    f->mfrmListaIvaSosp->ComAnnulla_Click();
    EXPECT_EQ(f->txt(40)->text(), prima);
    EXPECT_TRUE(f->txt(30)->text().isEmpty());
    EXPECT_EQ(f->oiInDett, -1);

    esegui(QStringLiteral("DELETE FROM MovPnIva"));
    f->ListaIvaSospDaPag();
    EXPECT_EQ(f->mfrmListaIvaSosp, nullptr);
    ASSERT_FALSE(messaggi.Messaggi().empty());
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral("Non ci sono partite aperte corrispondenti ai dati della riga corrente"));
}

// Regression: one click on "Importi Sospesi" asked for the list twice, and the operator had to
// close the message twice. One click asks once: one list, or one message closed with one Enter.
TEST_P(ListaIvaSosp, UnClicSuImportiSospesiChiedeUnaVolta)
{
    fatturaEIncasso();
    apriIncasso();
    ASSERT_EQ(f->Comando(QStringLiteral("Nuovo")), QString());
    FinestreAperte<FrmListaIvaSosp> aperte;
    f->ComHlp(40)->click();
    ASSERT_NE(f->mfrmListaIvaSosp, nullptr) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(aperte.Aperte(), 1);
    EXPECT_TRUE(messaggi.Messaggi().empty());
    f->mfrmListaIvaSosp->ComAnnulla_Click();

    esegui(QStringLiteral("DELETE FROM MovPnIva"));
    messaggi.PremiInvio();
    f->ComHlp(40)->click();
    EXPECT_EQ(f->mfrmListaIvaSosp, nullptr);
    ASSERT_EQ(messaggi.Messaggi().size(), 1u) << messaggi.Testi().join(u'|').toStdString();
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral("Non ci sono partite aperte corrispondenti ai dati della riga corrente"));
    EXPECT_EQ(messaggi.RisposteInAttesa(), 0u);
}

// The header of the list shows a reference as prefix, "/" and number.
TEST_P(ListaIvaSosp, ProtocolloEDocumentoConIlPrefissoDavanti)
{
    esegui(QStringLiteral("UPDATE MovPnTes SET PreDoc = 'A' WHERE Anno = 2026 AND NumReg = 7"));
    registrazione(20, "FVS", "1000", "220", "12", "A");
    apriIncasso([](MembriDettFat &m) {
        m.osPreProt = QStringLiteral("A");
        m.osNumProt = QStringLiteral("5");
        m.osDataProt = QStringLiteral("12/03/2026");
        m.osPreDoc = QStringLiteral("A");
    });
    ASSERT_EQ(f->Comando(QStringLiteral("Nuovo")), QString());
    f->ListaIvaSospDaPag();
    FrmListaIvaSosp *l = f->mfrmListaIvaSosp.get();
    ASSERT_NE(l, nullptr) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(l->Lab(150)->text(), QStringLiteral("A/5     12/03/2026"));
    EXPECT_EQ(l->Lab(160)->text(), QStringLiteral("A/12     10/03/2026"));
    l->ComAnnulla_Click();
}

// Regression: the document number went into the query before a second substitution: "12%9"
// made it fail, "F%10" looked for the document "F" and the entry's number. Each finds its own
// invoice, not the one whose number the substitution would have made.
TEST_P(ListaIvaSosp, NumeroDocumentoConIlSegnoDiPercentuale)
{
    struct Caso
    {
        const char *numDoc, *esca; // the document, and the one a second substitution would find
    };
    for (const Caso &c : { Caso { "12%9", "127" }, Caso { "F%10", "F7" } }) {
        SCOPED_TRACE(c.numDoc);
        esegui(QStringLiteral("DELETE FROM MovPnIva"));
        esegui(QStringLiteral("DELETE FROM MovPnTes WHERE NumReg <> 7"));
        esegui(QStringLiteral("UPDATE MovPnTes SET NumDoc = %1 WHERE Anno = 2026 AND NumReg = 7")
                   .arg(ggUtil().FormatSql(QString::fromLatin1(c.numDoc), tiposql::Testo)));
        registrazione(20, "FVS", "1000", "220", c.numDoc);
        registrazione(21, "ISO", "400", "88", c.numDoc);
        registrazione(22, "FVS", "500", "110", c.esca);
        DocumentoIvaSospesa d = documento();
        d.numDoc = QString::fromLatin1(c.numDoc);
        const std::vector<RigaIvaSospesa> r = IvaSospesaDaPagare(ctx, d);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].ImponFattura, Valuta::daDouble(1000));
        EXPECT_EQ(r[0].ImportoDaPagare, Valuta::daDouble(600));

        apriIncasso([&](MembriDettFat &m) { m.osNumDoc = QString::fromLatin1(c.numDoc); });
        ASSERT_EQ(f->Comando(QStringLiteral("Nuovo")), QString());
        f->ListaIvaSospDaPag();
        ASSERT_NE(f->mfrmListaIvaSosp, nullptr) << messaggi.Testi().join(u'\n').toStdString();
        QTableView *griglia = f->mfrmListaIvaSosp->dbgRiga;
        ASSERT_EQ(griglia->model()->rowCount(), 1);
        EXPECT_EQ(griglia->model()->index(0, 2).data().toString(), u"1.000,00");
        EXPECT_EQ(griglia->model()->index(0, 3).data().toString(), u"600,00");
        EXPECT_EQ(f->mfrmListaIvaSosp->Lab(160)->text(),
            QString::fromLatin1(c.numDoc) + QStringLiteral("     10/03/2026"));
        f->mfrmListaIvaSosp->ComAnnulla_Click();
        f.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, ListaIvaSosp, PN_MOTORI_DB);

} // namespace pn::test
