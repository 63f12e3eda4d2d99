// The customer or supplier of the entry on the real header window over the demo company: its
// decode with its labels, the question when the counterpart of a posted invoice changes, the
// refusals and the change carried into the entry's lines; the black-list supplier while searching.

#include "header/BancoTestata.h"

#include "kit/ui/MarcaErrore.h"
#include "kit/ui/PaginaComandi.h"
#include "platform/db/Transazioni.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "scadenziario/frmPNScadenze.h"
#include "store/ComLock.h"
#include "store/ContabMovPn.h"
#include "store/CopieLavoro.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QStatusBar>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// Holds what the two fixtures below share. It is not itself a GoogleTest class, because they take
// different parameter types and each brings its own TestWithParam base. The expected order is
// Prepara in SetUp, then any SQL a test needs, then Mostra, and only then typing with Digita.
class BaseClieForn
{
protected:
    // Builds the bench for one engine, posts the invoice and loads the window over it. A failed
    // assertion here returns from Prepara alone, but since it runs within SetUp, GoogleTest then
    // skips the test body.
    void Prepara(MotoreProva motore)
    {
        banco = std::make_unique<BancoTestata>(motore);
        banco->PostaFattura();
        f = &banco->Finestra();
        f->Carica();
        ASSERT_EQ(f->oiLoadOk, 1) << banco->amb.host.MsgBox().join(u'\n').toStdString();
    }

    void esegui(const QString &sql) { EseguiInTransazione(banco->conn, banco->chiave, sql); }
    // First column of the first row. With no row it returns an invalid QVariant, which the
    // callers' toString and toInt turn into an empty string or 0.
    QVariant valore(const QString &sql)
    {
        QSqlQuery q = banco->conn.Interroga(banco->chiave, sql);
        return q.next() ? q.value(0) : QVariant();
    }
    // WHERE condition for the posted invoice, number 10 of the bench's year, the same entry that
    // Mostra recalls. Callers append further AND conditions to it.
    QString Dove() const { return QStringLiteral("Anno = %1 AND NumReg = 10").arg(banco->anno); }

    // Recalls the invoice as an operator would: year in box 20, number in box 10, then the search
    // command, which must end in display mode. Rows changed by SQL have to be written before this
    // call for the window to read them while showing the entry.
    void Mostra()
    {
        f->txt(20)->setText(QString::number(banco->anno));
        f->txt(10)->setText(QStringLiteral("10"));
        f->ButtonComando(QStringLiteral("Ricerca"));
        ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Visualizza);
        banco->LasciaScattare();
        f->miTimAzione = -1;
    }

    // The operator enters a box, types a code and leaves it.
    void Digita(int indice, const QString &codice)
    {
        // The focus handlers are called directly, so no real keyboard focus is needed. The order
        // matters: the box still holds the old code when txt_GotFocus runs, and already holds the
        // new one when txt_LostFocus runs.
        f->miTimAzione = -1;
        f->txt_GotFocus(static_cast<int16_t>(indice));
        f->txt(indice)->setText(codice);
        f->txt_LostFocus(static_cast<int16_t>(indice));
    }

    QString Barra() const { return f->findChild<QStatusBar *>()->currentMessage(); }
    // The condition is always placed after WHERE, so it cannot be empty; to count a whole table,
    // callers pass "1 = 1".
    int Conta(const QString &tabella, const QString &dove)
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabella, dove)).toInt();
    }

    // Owns the bench and is rebuilt for each test. f points to the window obtained from it, so f
    // must not be used once TearDown has reset this pointer.
    std::unique_ptr<BancoTestata> banco;
    frmPNTest *f = nullptr;
};

class ClieFornFinestra : public ::testing::TestWithParam<MotoreProva>, public BaseClieForn
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp before Prepara, so banco stays null and the test body is
        // not run. The reset in TearDown does nothing on a null pointer.
        if (GetParam() == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        Prepara(GetParam());
    }
    void TearDown() override { banco.reset(); }
};

TEST_P(ClieFornFinestra, DecodificaMostraNomePartitaIvaSaldoEChiuso)
{
    // The account's withholding rate is 4 while the firm's parameter is 20, so the checks below
    // would notice if one were loaded in place of the other.
    esegui(
        QStringLiteral("UPDATE PianoConti SET DataChiu = '2020-06-30', PercRitAcc = 4, SoggRitAcconto = 'S', "
                       "Banca = 'Intesa' WHERE Gruppo = '01' AND Mastro = '03' AND Conto = '101'"));
    banco->amb.host.ImpostaParametro(QStringLiteral("Ditta.PercRitAccCli"), QStringLiteral("20"));
    Mostra();
    EXPECT_EQ(f->txt(150)->text(), QStringLiteral("01-03-101"));
    EXPECT_EQ(f->lab(150)->text(), QStringLiteral("Bianchi Arredamenti S.r.l."));
    EXPECT_EQ(f->lab(152)->text(), QStringLiteral("01234560157"));
    EXPECT_EQ(Barra(), QStringLiteral("P.Iva: 01234560157"));
    // Label 151 is shown because the account was given a closing date above; it is hidden again
    // below for a customer that is still open.
    EXPECT_FALSE(f->lab(151)->isHidden());
    // Amounts are shown in Italian format, with a dot for thousands and a comma for decimals: 1220
    // reads 1.220,00.
    EXPECT_EQ(f->lab(155)->text(), QStringLiteral("1.220,00"));
    EXPECT_EQ(f->controparte.miTipoConto, 3);
    EXPECT_EQ(f->controparte.msBanca, QStringLiteral("Intesa"));
    EXPECT_DOUBLE_EQ(f->controparte.mdPercRitAccCF, 4);
    EXPECT_DOUBLE_EQ(f->controparte.mdPercRitAccDitta, 20);
    EXPECT_TRUE(f->causale.mbSoggRitAcc);

    // A customer without VAT number, open and without progressives.
    f->txt(150)->setText(QStringLiteral("01-03-103"));
    // The window was showing customer 101 until now, so the hidden label 151 and the empty label
    // 155 also prove that the previous customer's values are cleared and not left behind.
    f->MostraClieForn(false);
    EXPECT_EQ(f->lab(150)->text(), QStringLiteral("Ferrari Mario"));
    EXPECT_EQ(Barra(), QStringLiteral("ATT:  Manca la P.Iva"));
    EXPECT_TRUE(f->lab(151)->isHidden());
    EXPECT_TRUE(f->lab(155)->text().isEmpty());
}

// What the operator types over the customer of the shown invoice, and what follows.
struct CasoCambio
{
    // Becomes part of the generated test name, so it must be made of characters GoogleTest accepts
    // there and be different in each case.
    const char *nome;
    // Typed without hyphens, as in 0103102; the window is expected to show it as 01-03-102.
    const char *codice;
    bool salvaAbilitato;
    int16_t risposta; // 0: no question expected
    // Text of the first message expected. An empty string means that no message at all may appear.
    const char *messaggio;
    bool cambiato;
};

// Lets GoogleTest print a failing case by its name. Without it the parameter would be dumped as
// raw bytes.
std::ostream &operator<<(std::ostream &o, const CasoCambio &c)
{
    return o << c.nome;
}

class CambioClieForn : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoCambio>>,
                       public BaseClieForn
{
protected:
    void SetUp() override
    {
        if (std::get<0>(GetParam()) == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        Prepara(std::get<0>(GetParam()));
    }
    void TearDown() override { banco.reset(); }
};

TEST_P(CambioClieForn, DomandaEScritturaDelCambio)
{
    const CasoCambio &c = std::get<1>(GetParam());
    // Runs in every case, but it matters only where 0103104 is typed: that is the customer whose
    // foreign currency must change the wording of the question.
    esegui(QStringLiteral(
        "UPDATE PianoConti SET Moneta = 'USD' WHERE Gruppo = '01' AND Mastro = '03' AND Conto = '104'"));
    Mostra();
    const QStringList prima
        = { valore(QStringLiteral("SELECT ContoPartita FROM MovPnDett WHERE %1 AND RigReg = 1").arg(Dove()))
                  .toString() };
    ASSERT_EQ(prima.first(), QStringLiteral("101"));
    // Forced after Mostra, which may itself set the button. With the button disabled the change
    // must be refused with a message instead of a question.
    f->Pulsante(QStringLiteral("Salva"))->setEnabled(c.salvaAbilitato);
    // The answer has to be queued before typing, because the question is asked while Digita is
    // still running txt_LostFocus.
    if (c.risposta > 0)
        banco->messaggi.Rispondi(c.risposta);
    Digita(150, QString::fromLatin1(c.codice));

    if (*c.messaggio) {
        ASSERT_FALSE(banco->messaggi.Messaggi().empty());
        EXPECT_EQ(banco->messaggi.Messaggi().front().testo(), QString::fromUtf8(c.messaggio));
    } else {
        EXPECT_TRUE(banco->messaggi.Messaggi().empty()) << banco->messaggi.Testi().join(u'\n').toStdString();
    }
    const QString conto
        = valore(QStringLiteral("SELECT ContoPartita FROM MovPnDett WHERE %1 AND RigReg = 1").arg(Dove()))
              .toString();
    if (c.cambiato) {
        EXPECT_EQ(conto, QStringLiteral("102"));
        EXPECT_EQ(Conta(QStringLiteral("MovPnIva"), Dove() + QStringLiteral(" AND ContoPartita = '102'")), 1);
        EXPECT_EQ(
            Conta(QStringLiteral("MovPnDett"), Dove() + QStringLiteral(" AND ContoCPartita = '102'")), 2);
        EXPECT_EQ(f->txt(150)->text(), QStringLiteral("01-03-102"));
        EXPECT_EQ(f->causale.msCodClieForn, QStringLiteral("01-03-102"));
        EXPECT_EQ(f->lab(150)->text(), QStringLiteral("Verdi Costruzioni S.p.A."));
        // The due dates follow the new customer: the schedule opens, and the command that ran the
        // check is dropped.
        EXPECT_EQ(f->dettaglio.oiInDett, 2);
        EXPECT_TRUE(f->mbComandoAnnullato);
        EXPECT_FALSE(f->scadenziario.mbRigeneraScad);
        // After a confirmed change, lock rows with Stato 'S' may remain. The refused cases below
        // are stricter and want the table empty.
        EXPECT_EQ(Conta(QStringLiteral("LockGest"), QStringLiteral("Stato <> 'S'")), 0);
    } else {
        EXPECT_EQ(conto, QStringLiteral("101"));
        EXPECT_EQ(f->txt(150)->text(), QStringLiteral("01-03-101"));
        EXPECT_EQ(f->lab(150)->text(), QStringLiteral("Bianchi Arredamenti S.r.l."));
        EXPECT_EQ(f->dettaglio.oiInDett, -1);
        EXPECT_EQ(Conta(QStringLiteral("LockGest"), QStringLiteral("1 = 1")), 0);
    }
    // A queued answer that was never used would mean that the question was not asked, so this
    // catches a change made or dropped silently.
    EXPECT_EQ(banco->messaggi.RisposteInAttesa(), 0u);
}

// Combine crosses the two engines with the five cases, giving ten tests.
INSTANTIATE_TEST_SUITE_P(Casi, CambioClieForn,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::Values(
            CasoCambio { "Annullato", "0103102", true, 2, "Confermi aggiornamento codice Cliente", false },
            CasoCambio { "MonetaDiversa", "0103104", true, 2,
                "Cliente con moneta non valida\r\nConfermi aggiornamento", false },
            CasoCambio {
                "SalvaDisabilitato", "0103102", false, 0, "Impossibile cambiare codice Cliente", false },
            CasoCambio { "StessoCodice", "0103101", true, 0, "", false },
            CasoCambio { "Confermato", "0103102", true, 1, "Confermi aggiornamento codice Cliente", true })),
    [](const ::testing::TestParamInfo<std::tuple<MotoreProva, CasoCambio>> &info) {
        // Joins the engine's name to the case's name. The engine alone would repeat across the
        // five cases, and GoogleTest requires unique names.
        return NomeMotoreProva({ std::get<0>(info.param), info.index }) + "_" + std::get<1>(info.param).nome;
    });

// The posting is made to fail after the operator has confirmed, to check that lines, locks and
// window all return to the old customer.
TEST_P(ClieFornFinestra, RicontabilizzazioneFallitaRimetteIlVecchioCliente)
{
    Mostra();
    // Snapshot of the entry's detail lines, one string per line such as "1/101/" followed by the
    // counter-account. The ORDER BY makes two snapshots comparable as lists.
    const auto righe = [this] {
        QStringList r;
        QSqlQuery q = banco->conn.Interroga(banco->chiave,
            QStringLiteral(
                "SELECT RigReg, ContoPartita, ContoCPartita FROM MovPnDett WHERE %1 ORDER BY RigReg")
                .arg(Dove()));
        while (q.next())
            r << q.value(0).toString() + u'/' + q.value(1).toString() + u'/' + q.value(2).toString();
        return r;
    };
    const QStringList prima = righe();
    // The hook is called with the phase just reached and throws only at Contabilizzato, so the
    // earlier phases run normally and there is real work to undo.
    f->controparte.oAgganciCambio.dopo = [](FaseCommit fase) {
        if (fase == FaseCommit::Contabilizzato)
            throw ErroreVb(3146, QStringLiteral("guasto nella contabilizzazione"));
    };
    banco->messaggi.Rispondi(1);
    Digita(150, QStringLiteral("0103102"));
    // Two messages in order: the confirmation question, answered with 1, and then the error raised
    // by the hook.
    ASSERT_EQ(banco->messaggi.Messaggi().size(), 2u) << banco->messaggi.Testi().join(u'\n').toStdString();
    EXPECT_TRUE(banco->messaggi.Testi().at(1).contains(QStringLiteral("guasto nella contabilizzazione")));
    EXPECT_EQ(f->txt(150)->text(), QStringLiteral("01-03-101"));
    EXPECT_EQ(f->lab(150)->text(), QStringLiteral("Bianchi Arredamenti S.r.l."));
    EXPECT_EQ(f->causale.msCodClieForn, QStringLiteral("01-03-101"));
    EXPECT_EQ(righe(), prima);
    EXPECT_EQ(Conta(QStringLiteral("LockGest"), QStringLiteral("1 = 1")), 0);
    EXPECT_EQ(f->dettaglio.oiInDett, -1);
}

TEST_P(ClieFornFinestra, PagamentoCentroDiCostoEContratto)
{
    // CIG has a value and CUP is NULL, so that the one contract shows both outcomes: box 1410 goes
    // from empty to CIG77, while box 1420 keeps the CUP1 typed beforehand.
    esegui(QStringLiteral("INSERT INTO Contratti (Contratto, Descrizione, CIG, CUP) VALUES ('K1', 'Appalto "
                          "scuole', 'CIG77', NULL)"));
    esegui(QStringLiteral(
        "INSERT INTO CentriDiCosto (CentroDiCosto, Descrizione) VALUES ('CDC1', 'Magazzino')"));
    Mostra();
    // The customer applied again brings its payment terms, with their instalments.
    f->MostraClieForn(true);
    EXPECT_EQ(f->txt(180)->text(), QStringLiteral("RB60"));
    EXPECT_EQ(f->lab(180)->text(), QStringLiteral("Ri.Ba. 30/60 gg f.m."));
    EXPECT_EQ(f->controparte.miNumScad, 2);
    // An unknown code must bring the number of instalments from 2 back to 0, or the previous
    // terms' count would survive.
    f->txt(180)->setText(QStringLiteral("ZZ"));
    f->MostraPagamento(false);
    EXPECT_EQ(f->controparte.miNumScad, 0);

    f->txt(220)->setText(QStringLiteral("CDC1"));
    f->MostraCentroDiCosto(false);
    EXPECT_EQ(f->lab(220)->text(), QStringLiteral("Magazzino"));

    // Only a contract new to the header fills CIG and CUP, and an empty one leaves its box.
    f->txt(1420)->setText(QStringLiteral("CUP1"));
    f->txt(1400)->setText(QStringLiteral("K1"));
    f->MostraContratto(false);
    EXPECT_EQ(f->lab(1400)->text(), QStringLiteral("Appalto scuole"));
    EXPECT_TRUE(f->txt(1410)->text().isEmpty());
    f->MostraContratto(true);
    EXPECT_EQ(f->txt(1410)->text(), QStringLiteral("CIG77"));
    EXPECT_EQ(f->txt(1420)->text(), QStringLiteral("CUP1"));
}

TEST_P(ClieFornFinestra, InRicercaIlFornitoreBlackListSoloDecodificato)
{
    // Regression: a black-list supplier typed as a search value ran the change of whatever entry
    // the boxes still named.
    Mostra();
    // Given while an entry is displayed, the same command that ended in display mode within Mostra
    // now opens a new search.
    f->ButtonComando(QStringLiteral("Ricerca"));
    ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Ricerca);
    banco->LasciaScattare();
    // Year and number are filled in again so that the boxes name a real entry. A change run by
    // mistake would then find rows to alter and be seen by the count at the end.
    f->txt(20)->setText(QString::number(banco->anno));
    f->txt(10)->setText(QStringLiteral("10"));
    const QString bl = f->txt(280)->text();
    Digita(300, QStringLiteral("0201204"));
    EXPECT_EQ(f->lab(300)->text(), QStringLiteral("Dupont SARL"));
    EXPECT_TRUE(banco->messaggi.Messaggi().empty()) << banco->messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(f->txt(280)->text(), bl);
    EXPECT_EQ(
        Conta(QStringLiteral("MovPnDett"), Dove() + QStringLiteral(" AND ContoBlackList IS NOT NULL")), 0);
}

TEST_P(ClieFornFinestra, CambioDelFornitoreBlackListSullaFatturaMostrata)
{
    Mostra();
    banco->messaggi.Rispondi(1);
    Digita(300, QStringLiteral("0201204"));
    // Comparing the full list, not just the first text, also proves that no second message
    // followed the question.
    EXPECT_EQ(banco->messaggi.Testi(),
        QStringList { QStringLiteral("Confermi aggiornamento codice fornitore per blacklist") });
    EXPECT_EQ(f->controparte.msFornBlackList, QStringLiteral("02-01-204"));
    // Line 1 and the VAT lines that had none.
    EXPECT_EQ(Conta(QStringLiteral("MovPnDett"), Dove() + QStringLiteral(" AND ContoBlackList = '204'")), 3);
    // The VAT lines keep the customer, of its own kind, as counter-account.
    EXPECT_EQ(
        Conta(QStringLiteral("MovPnDett"),
            Dove() + QStringLiteral(" AND RigReg > 1 AND TipoCPartita = '3' AND ContoCPartita = '101'")),
        2);
    EXPECT_EQ(Conta(QStringLiteral("LockGest"), QStringLiteral("1 = 1")), 0);
}

TEST_P(ClieFornFinestra, CanceInRicercaSvuotaIlRiferimentoDellaNota)
{
    Mostra();
    const QString rif = f->txt(285)->text();
    int16_t canc = 46;
    // While an entry is displayed the key must leave the reference as it is; the same call is
    // repeated below in search mode, where it must empty it.
    f->cob_KeyDown(285, canc, 0);
    EXPECT_EQ(f->txt(285)->text(), rif);

    f->ButtonComando(QStringLiteral("Ricerca"));
    ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Ricerca);
    banco->LasciaScattare();
    f->miTimAzione = -1;
    // Selecting the entry and calling the click handler are separate steps: it is Cob_Click that
    // is expected to carry the choice into the text box, here index 2 as B.
    f->Cob(285)->setCurrentIndex(2);
    f->Cob_Click(285);
    EXPECT_EQ(f->txt(285)->text(), QStringLiteral("B"));
    f->cob_KeyDown(285, canc, 0);
    EXPECT_TRUE(f->txt(285)->text().isEmpty());
    // In Qt an index of -1 means that nothing is selected, so the combo is cleared along with its
    // text.
    EXPECT_EQ(f->Cob(285)->currentIndex(), -1);
}

TEST_P(ClieFornFinestra, RigaUnoDaiCampiDellaTestata)
{
    Mostra();
    // Each box gets a different value, so a column filled from the wrong box would show: 1.342,50
    // must reach ImportoMon, 1.220,45 Importo and 1,100001 Cambio, with all six decimals kept.
    f->txt(230)->setText(QStringLiteral("1.342,50"));
    f->txt(240)->setText(QStringLiteral("1.220,45"));
    f->txt(210)->setText(QStringLiteral("1,100001"));
    f->txt(300)->setText(QStringLiteral("02-01-204"));
    f->txt(280)->setText(QStringLiteral("S"));
    // The window holds the entry's lock, as a new entry's hand-over does.
    ASSERT_TRUE(
        BloccaNuovoMov(ggComLock(), f->osTipoGestMovPN, static_cast<int16_t>(banco->anno), 10, f->msRecLock));
    // The line goes to the working table MovPnDettApp, which is why the query below reads that
    // table and not MovPnDett.
    ASSERT_TRUE(f->CreaRecClieForn()) << banco->messaggi.Testi().join(u'\n').toStdString();
    QSqlQuery q = banco->conn.Interroga(banco->chiave,
        QStringLiteral("SELECT RigReg, RigLiv, PreProt, NumProt, DataProt, TipoPartita, GruppoPartita, "
                       "MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo, Cambio, BlackList, "
                       "GruppoBlackList, MastroBlackList, ContoBlackList FROM MovPnDettApp WHERE %1")
            .arg(Dove()));
    ASSERT_TRUE(q.next());
    const Utilita &u = ggUtil();
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("V"));
    EXPECT_EQ(q.value(3).toInt(), 5);
    EXPECT_EQ(q.value(4).toDate(), QDate(banco->anno, 2, 10));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("3"));
    // The account is stored in three columns; joined again, 01, 03 and 101 give 0103101.
    EXPECT_EQ(
        q.value(6).toString() + q.value(7).toString() + q.value(8).toString(), QStringLiteral("0103101"));
    EXPECT_EQ(q.value(9).toString(), QStringLiteral("D"));
    // Both sides are turned into Valuta, so amounts are compared as money and not in the form the
    // database driver returns them.
    EXPECT_EQ(u.CValuta(q.value(10)), *Valuta::daTesto(QStringLiteral("1342.5")));
    EXPECT_EQ(u.CValuta(q.value(11)), *Valuta::daTesto(QStringLiteral("1220.45")));
    EXPECT_DOUBLE_EQ(q.value(12).toDouble(), 1.100001);
    EXPECT_EQ(q.value(13).toString(), QStringLiteral("S"));
    EXPECT_EQ(
        q.value(14).toString() + q.value(15).toString() + q.value(16).toString(), QStringLiteral("0201204"));
    // With the first next() above, this proves that exactly one row was written.
    EXPECT_FALSE(q.next());

    // Written again, the row is refused: the error is shown and the answer is no.
    EXPECT_FALSE(f->CreaRecClieForn());
    EXPECT_EQ(banco->messaggi.Messaggi().size(), 1u);
}

// Regression: line 1 was written from the header's boxes whoever held the entry's lock, after the
// administrator's utility had removed this window's.
TEST_P(ClieFornFinestra, RigaUnoSenzaIlBloccoNonScriveNullaEDiceLaFraseUnaVolta)
{
    Mostra();
    // The lock is first taken properly and then deleted directly in the database, so the window is
    // not told of the loss and has to find it out when it writes.
    ASSERT_TRUE(
        BloccaNuovoMov(ggComLock(), f->osTipoGestMovPN, static_cast<int16_t>(banco->anno), 10, f->msRecLock));
    EseguiInTransazione(banco->conn, banco->chiave, QStringLiteral("DELETE FROM LockGest"));
    EXPECT_FALSE(f->CreaRecClieForn());
    EXPECT_EQ(banco->Righe(QStringLiteral("MovPnDettApp")), 0);
    // Exactly one message: the refusal must be reported, but not repeated by each level that
    // handles it.
    ASSERT_EQ(banco->messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(
        banco->messaggi.Ultimo().testo().contains(QStringLiteral("non è più tenuta da questo programma")))
        << banco->messaggi.Ultimo().testo().toStdString();
}

// Supplies the engines for all the tests on ClieFornFinestra. CambioClieForn has its own
// instantiation because its parameter also carries the case.
INSTANTIATE_TEST_SUITE_P(Motori, ClieFornFinestra, PN_MOTORI_DB);

} // namespace
