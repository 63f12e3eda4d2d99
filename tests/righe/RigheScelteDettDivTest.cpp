// Lines chosen together in the grid of a long entry, with the mouse, and deleted with "Cancella"
// and "Sì": exactly the lines chosen go, whatever blocks of the grid they fall in and wherever the
// grid was scrolled meanwhile; the others stay in their order, numbered 1 to n; the totals are the
// table's sums and the staged payments of the lines deleted, and of those only, are reset.

#include "righe/BancoRighe.h"
#include "support/RigheScelte.h"
#include "support/RinfrescoPerso.h"
#include "support/ScelteColMouse.h"

#include "kit/ui/ModelloLinee.h"
#include "platform/util/Utilita.h"
#include "platform/util/Valuta.h"

namespace pn::test {
namespace {

class RigheScelteDettDiv : public ProvaDettDiv
{
protected:
    // Lines 1 to 1,000, each of the amount of its number, odd ones in debit and even ones in credit,
    // with payments staged on some of them.
    void righeLunghe()
    {
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        esegui(QStringLiteral("DELETE FROM ScadPnApp"));
        esegui(QStringLiteral(
            "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, CopiaTaglia, TipoPartita, "
            "GruppoPartita, "
            "MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo, DescrAgg) WITH RECURSIVE n(i) AS "
            "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT 2026, 7, i, i, 0, '1', '07', '01', "
            "'001', CASE WHEN i % 2 = 1 THEN 'D' ELSE 'A' END, i, i, 'riga ' || i FROM n")
                   .arg(LineeLunghe));
        PagamentiSulleRighe([this](const QString &sql) { esegui(sql); }, 1);
    }

    // Lines 1 to 6 of 10 each, odd ones in debit.
    void seiRighe()
    {
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        for (int n = 1; n <= 6; ++n)
            riga(n, n % 2 ? Banca : Cassa, n % 2 ? "D" : "A", "10");
    }
    // The editor opened anew over those lines, shown and active, once `identita` (a statement that
    // changes their identities) has run.
    frmPNDettDiv &apriSeiRighe(const QString &identita = {})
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
    // The identities of the lines marked for cut, in line order.
    std::vector<int> tagliate()
    {
        std::vector<int> r;
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral("SELECT RigLiv FROM MovPnDettApp WHERE Anno = 2026 AND NumReg = 7 AND CopiaTaglia "
                           "= 2 ORDER BY RigReg"));
        while (q.next())
            r.push_back(q.value(0).toInt());
        return r;
    }
    // Each line's identity (-1 for none) and additional description, in line order.
    std::vector<std::pair<int, QString>> descrizioni()
    {
        std::vector<std::pair<int, QString>> r;
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral("SELECT RigLiv, DescrAgg FROM MovPnDettApp WHERE Anno = 2026 AND NumReg = 7 "
                           "ORDER BY RigReg"));
        while (q.next())
            r.emplace_back(q.isNull(0) ? -1 : q.value(0).toInt(), q.value(1).toString());
        return r;
    }
};

TEST_P(RigheScelteDettDiv, CancellaEsattamenteLeRigheScelte)
{
    for (const CasoRigheScelte &caso : CasiRigheScelte()) {
        SCOPED_TRACE(caso.nome);
        righeLunghe();
        apri();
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

        const std::vector<int> rimasti = LivelliRimasti(caso, 1);
        EXPECT_EQ(ordine(), rimasti);
        std::vector<int> attesi(rimasti.size());
        for (size_t i = 0; i < attesi.size(); ++i)
            attesi[i] = static_cast<int>(i) + 1;
        EXPECT_EQ(numeri(), attesi);
        EXPECT_EQ(f->LinPag().Modello().rowCount(), static_cast<int>(rimasti.size()));

        int64_t dare = 0, avere = 0;
        for (int liv : rimasti)
            (liv % 2 == 1 ? dare : avere) += liv;
        EXPECT_EQ(valore(QStringLiteral("SELECT COALESCE(SUM(ImportoMon), 0) FROM MovPnDettApp WHERE "
                                        "DareAvere = 'D'"))
                      .toLongLong(),
            dare);
        EXPECT_EQ(f->Lab(210)->text(), ImportoConMigliaia(Valuta(dare), f->oiNumDecMon));
        EXPECT_EQ(f->Lab(220)->text(), ImportoConMigliaia(Valuta(avere), f->oiNumDecMon));

        EXPECT_EQ(Pagamenti(conn, chiave), PagamentiDopo(caso, 1));
        f.reset();
    }
}

// Ctrl and a click emptied the choice (the line shown chose its row alone before the click toggled
// it), and Alt+C then deleted the line shown alone, with no question.
TEST_P(RigheScelteDettDiv, SceltaColMouseECancellazione)
{
    ProvaCasiSceltaRighe<frmPNDettDiv>([this]() -> frmPNDettDiv & { return apriSeiRighe(); },
        [this] { return ordine(); }, [this] { return tagliate(); }, 1, messaggi);
}

// Regression: with the line shown left out of the choice, Alt+C deleted the line chosen and the
// fields then showed another line, the text typed on the one shown gone without a word.
TEST_P(RigheScelteDettDiv, IlCambioDellaRigaMostrataNonSiPerde)
{
    apriSeiRighe();
    ProvaCambioFuoriScelta<frmPNDettDiv>(
        *f, *f->txt(140), [this] { return descrizioni(); }, 1, messaggi);
}

// Regression: the line chosen lost after the save a delete makes first, on lines stored without an identity.
TEST_P(RigheScelteDettDiv, LeRigheSenzaIdentitaSiCancellanoComeScelte)
{
    ProvaCambioFuoriSceltaSenzaIdentita<frmPNDettDiv>(
        [this](const QString &identita) -> frmPNDettDiv & { return apriSeiRighe(identita); },
        [](frmPNDettDiv &d) -> QLineEdit & { return *d.txt(140); }, [this] { return descrizioni(); }, 1,
        messaggi);
}

// Regression: Alt+X refused on a line changed, the operator's Alt+S chose the line shown alone, and
// the next Alt+X cut it instead of the lines chosen.
TEST_P(RigheScelteDettDiv, IlSalvataggioTieneLeRigheScelte)
{
    ProvaTagliaDopoIlSalvataggio<frmPNDettDiv>([this]() -> frmPNDettDiv & { return apriSeiRighe(); },
        [](frmPNDettDiv &d) -> QLineEdit & { return *d.txt(140); }, [this] { return tagliate(); }, 1,
        messaggi);
}

TEST_P(RigheScelteDettDiv, InserisciIncollaETagliaDopoUnRinfrescoPerso)
{
    ProvaComandiDopoRinfrescoPerso<frmPNDettDiv>(
        [this]() -> RinfrescoPerso<frmPNDettDiv> & {
            f.reset();
            seiRighe();
            auto editore = std::make_unique<RinfrescoPerso<frmPNDettDiv>>(ctx);
            RinfrescoPerso<frmPNDettDiv> &d = *editore;
            d.osAnno = 2026;
            d.osNumReg = 7;
            d.osMoneta = ctx.gsMonetaDitta;
            tieniMovimento(d);
            f = std::move(editore);
            f->Carica();
            f->ImpostaAbilRW(1);
            f->show();
            f->activateWindow();
            return d;
        },
        [this] { return ordine(); },
        [] {
            Digita(QString::fromLatin1(Cassa).remove(u'-'));
            Premi(Qt::Key_Return);
            Digita(QStringLiteral("10"));
        },
        1, messaggi);
}

// Regression: the clipboard marked and copied the lines chosen by their identity: on lines stored
// without one Alt+X marked none and Alt+W moved nothing, and of two lines sharing one the line not
// chosen was cut or copied too.
TEST_P(RigheScelteDettDiv, TaglioECopiaDelleRigheSenzaIdentitaPropria)
{
    ProvaAppuntiDelleRigheScelte<frmPNDettDiv>(
        [this](const QString &identita) -> frmPNDettDiv & { return apriSeiRighe(identita); },
        [this] { return descrizioni(); }, 1);
}

INSTANTIATE_TEST_SUITE_P(Motori, RigheScelteDettDiv, PN_MOTORI_DB);

} // namespace
} // namespace pn::test
