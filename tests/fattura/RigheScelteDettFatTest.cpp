// Invoice lines chosen together in the grid of a long invoice, with the mouse, and deleted with
// "Cancella" and "Sì": exactly the lines chosen go, whatever blocks of the grid they fall in and
// wherever the grid was scrolled meanwhile; the customer's line 1 stays, the others keep their
// order numbered from 2; the totals are the table's sums and the staged payments of the lines
// deleted, and of those only, are reset.

#include "fattura/BancoFattura.h"
#include "support/RigheScelte.h"
#include "support/RinfrescoPerso.h"
#include "support/ScelteColMouse.h"

#include "platform/util/Valuta.h"

#include <QItemSelectionModel>

namespace pn::test {
namespace {

class RigheScelteDettFat : public ProvaDettFat
{
protected:
    // The customer's line 1 and invoice lines 2 to 1,001, each of the taxable of its line's place
    // at 10%, with payments staged on some of them.
    void righeLunghe()
    {
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        esegui(QStringLiteral("DELETE FROM ScadPnApp"));
        riga(1, "05-01-001", "D", "0");
        esegui(QStringLiteral(
            "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, CopiaTaglia, TipoPartita, "
            "GruppoPartita, "
            "MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo, Iva, ImpostaMon, Imposta, "
            "ImpostaIndetrMon, ImpostaIndetr, Forzatura, DescrAgg) WITH RECURSIVE n(i) AS (SELECT 1 UNION "
            "ALL "
            "SELECT i + 1 FROM n WHERE i < %1) SELECT 2026, 7, i + 1, i + 1, 0, '1', '08', '01', '001', 'A', "
            "i, i, "
            "'10', i / 10.0, i / 10.0, 0, 0, 'N', 'riga ' || i FROM n")
                   .arg(LineeLunghe));
        PagamentiSulleRighe([this](const QString &sql) { esegui(sql); }, 2);
    }

    std::vector<int> colonna(const char *nome)
    {
        std::vector<int> r;
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral("SELECT %1 FROM MovPnDettApp WHERE Anno = 2026 AND NumReg = 7 ORDER BY RigReg")
                .arg(QLatin1String(nome)));
        while (q.next())
            r.push_back(q.value(0).toInt());
        return r;
    }

    // The customer's line 1 and six invoice lines of 100.00 at 10%.
    void seiRighe()
    {
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        riga(1, "05-01-001", "D", "660");
        for (int n = 2; n <= 7; ++n)
            riga(n, "08-01-001", "A", "100", "10", "10", "0");
    }
    // The editor opened anew over those lines, shown and active, once `identita` (a statement that
    // changes their identities) has run.
    frmPNDettFat &apriSeiRighe(const QString &identita = {})
    {
        f.reset();
        seiRighe();
        if (!identita.isEmpty())
            esegui(identita);
        apri();
        f->show();
        f->activateWindow();
        return *f;
    }
    // The identities of the invoice lines, in line order.
    std::vector<int> livelli()
    {
        std::vector<int> l = colonna("RigLiv");
        l.erase(l.begin());
        return l;
    }
    // The identities of the lines marked for cut, in line order.
    std::vector<int> tagliate()
    {
        std::vector<int> marcati;
        const std::vector<int> l = colonna("RigLiv");
        const std::vector<int> segni = colonna("CopiaTaglia");
        for (size_t i = 0; i < l.size(); ++i)
            if (segni[i] == 2)
                marcati.push_back(l[i]);
        return marcati;
    }
    // Each invoice line's identity (-1 for none) and additional description, in line order.
    std::vector<std::pair<int, QString>> descrizioni()
    {
        std::vector<std::pair<int, QString>> r;
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral("SELECT RigLiv, DescrAgg FROM MovPnDettApp WHERE Anno = 2026 AND NumReg = 7 AND "
                           "RigReg > 1 ORDER BY RigReg"));
        while (q.next())
            r.emplace_back(q.isNull(0) ? -1 : q.value(0).toInt(), q.value(1).toString());
        return r;
    }
};

TEST_P(RigheScelteDettFat, CancellaEsattamenteLeRigheScelte)
{
    for (const CasoRigheScelte &caso : CasiRigheScelte()) {
        SCOPED_TRACE(caso.nome);
        righeLunghe();
        apri([](MembriDettFat &m) {
            m.obGestScad = true;
            m.osFilePNScad = QStringLiteral("Scadenze");
            m.osFilePNPagScadApp = QStringLiteral("ScadPnApp");
        });
        f->show();
        ASSERT_EQ(f->LinPag().Modello().rowCount(), LineeLunghe);
        ScegliEScorri(*f->dbgRiga, caso, [this](int r) { f->LinPag().Modello().Carica(r); });
        ASSERT_FALSE(HasFatalFailure());

        messaggi.Rispondi(1);
        EXPECT_EQ(f->Comando(QStringLiteral("Cancella")), QString())
            << qPrintable(messaggi.Testi().join(u'|'));
        EXPECT_EQ(messaggi.Ultimo().testo(),
            QStringLiteral("Confermi la cancellazione delle %1 righe selezionate?")
                .arg(RigheDelCaso(caso).size()));

        std::vector<int> livelli { 1 };
        const std::vector<int> rimasti = LivelliRimasti(caso, 2);
        livelli.insert(livelli.end(), rimasti.begin(), rimasti.end());
        EXPECT_EQ(colonna("RigLiv"), livelli);
        std::vector<int> numeri(livelli.size());
        for (size_t i = 0; i < numeri.size(); ++i)
            numeri[i] = static_cast<int>(i) + 1;
        EXPECT_EQ(colonna("RigReg"), numeri);
        EXPECT_EQ(f->LinPag().Modello().rowCount(), static_cast<int>(rimasti.size()));

        int64_t imponibile = 0;
        for (int liv : rimasti)
            imponibile += liv - 1;
        EXPECT_EQ(
            valore(QStringLiteral("SELECT COALESCE(SUM(ImportoMon), 0) FROM MovPnDettApp WHERE RigReg > 1"))
                .toLongLong(),
            imponibile);
        EXPECT_EQ(f->lab(240)->text(), ImportoConMigliaia(Valuta(imponibile), 2));
        EXPECT_EQ(f->lab(250)->text(), ImportoConMigliaia(Valuta::daDecimillesimi(imponibile * 1000), 2));

        EXPECT_EQ(Pagamenti(conn, chiave), PagamentiDopo(caso, 2));
        f.reset();
    }
}

// Ctrl and a click emptied the choice (the line shown chose its row alone before the click toggled
// it), and Alt+C then asked for and deleted the line shown alone.
TEST_P(RigheScelteDettFat, SceltaColMouseECancellazione)
{
    ProvaCasiSceltaRighe<frmPNDettFat>([this]() -> frmPNDettFat & { return apriSeiRighe(); },
        [this] { return livelli(); }, [this] { return tagliate(); }, 2, messaggi);
}

// Regression: with the line shown left out of the choice, Alt+C deleted the line chosen and the
// fields then showed another line, the text typed on the one shown gone without a word.
TEST_P(RigheScelteDettFat, IlCambioDellaRigaMostrataNonSiPerde)
{
    apriSeiRighe();
    ProvaCambioFuoriScelta<frmPNDettFat>(
        *f, *f->txt(115), [this] { return descrizioni(); }, 2, messaggi);
}

// Regression: the line chosen lost after the save a delete makes first, on lines stored without an identity.
TEST_P(RigheScelteDettFat, LeRigheSenzaIdentitaSiCancellanoComeScelte)
{
    ProvaCambioFuoriSceltaSenzaIdentita<frmPNDettFat>(
        [this](const QString &identita) -> frmPNDettFat & { return apriSeiRighe(identita); },
        [](frmPNDettFat &d) -> QLineEdit & { return *d.txt(115); }, [this] { return descrizioni(); }, 2,
        messaggi);
}

// Regression: Alt+X refused on a line changed, the operator's Alt+S chose the line shown alone, and
// the next Alt+X cut it instead of the lines chosen.
TEST_P(RigheScelteDettFat, IlSalvataggioTieneLeRigheScelte)
{
    ProvaTagliaDopoIlSalvataggio<frmPNDettFat>([this]() -> frmPNDettFat & { return apriSeiRighe(); },
        [](frmPNDettFat &d) -> QLineEdit & { return *d.txt(115); }, [this] { return tagliate(); }, 2,
        messaggi);
}

TEST_P(RigheScelteDettFat, InserisciIncollaETagliaDopoUnRinfrescoPerso)
{
    ProvaComandiDopoRinfrescoPerso<frmPNDettFat>(
        [this]() -> RinfrescoPerso<frmPNDettFat> & {
            f.reset();
            seiRighe();
            auto editore = std::make_unique<RinfrescoPerso<frmPNDettFat>>(ctx);
            RinfrescoPerso<frmPNDettFat> &d = *editore;
            MembriDettFat m = membriVendita();
            tieniMovimento(m);
            f = std::move(editore);
            f->Imposta(m);
            f->mpBlocchi = bloccoEditore.get();
            EXPECT_TRUE(f->Carica());
            f->ImpostaAbilRW(1);
            f->show();
            f->activateWindow();
            return d;
        },
        [this] { return livelli(); },
        [] {
            Digita(QStringLiteral("0801001"));
            Premi(Qt::Key_Return);
            Digita(QStringLiteral("10"));
            Premi(Qt::Key_Return);
            Digita(QStringLiteral("100"));
        },
        2, messaggi);
}

// Regression: the clipboard marked and copied the lines chosen by their identity: on lines stored
// without one Alt+X marked none and Alt+W moved nothing, and of two lines sharing one the line not
// chosen was cut or copied too.
TEST_P(RigheScelteDettFat, TaglioECopiaDelleRigheSenzaIdentitaPropria)
{
    ProvaAppuntiDelleRigheScelte<frmPNDettFat>(
        [this](const QString &identita) -> frmPNDettFat & { return apriSeiRighe(identita); },
        [this] { return descrizioni(); }, 2);
}

INSTANTIATE_TEST_SUITE_P(Motori, RigheScelteDettFat, PN_MOTORI_DB);

} // namespace
} // namespace pn::test
