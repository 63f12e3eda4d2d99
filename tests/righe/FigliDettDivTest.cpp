// The open-item list and the accrual dialog of the general-ledger lines editor, offscreen on the
// real windows: opening from the line, taking a row or cancelling, what the line and the scratch
// table hold afterwards, and the editor free again.

#include "BancoRighe.h"

#include "common/FrmCompetenza.h"
#include "common/FrmListaPartite.h"
#include "kit/ui/ModelloLista.h"
#include "platform/util/Utilita.h"
#include "support/Attesa.h"
#include "support/FinestreAperte.h"
#include "support/GuidaTasti.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <functional>

namespace pn::test {

namespace {

const QString Etichetta = QStringLiteral("Part~operatore~POSTAZIONE1~frmPNDettDivN");

} // namespace

class PartiteDettDiv : public ProvaDettDiv
{
protected:
    void SetUp() override
    {
        ProvaDettDiv::SetUp();
        esegui(QStringLiteral("INSERT INTO Causali (Causale, Descrizione, TipoPartita) VALUES "
                              "('FV', 'Fattura vendita', '1'), ('RI', 'Riscossione', '2')"));
        // FT 1: invoiced 1.000, collected 150 (a credit movement); FT 5: 1.200 collected in advance.
        movimento(1, "FV", "1", "2026-01-10", "D", "1000");
        movimento(2, "RI", "1", "2026-01-10", "A", "150");
        movimento(3, "RI", "5", "2026-01-28", "A", "1200");
        ctx.gsUtente = QStringLiteral("operatore");
        ctx.gsTerminale = QStringLiteral("POSTAZIONE1");
    }

    void movimento(int numReg, const char *causale, const char *numDoc, const char *dataDoc, const char *lato,
        const char *importo)
    {
        esegui(
            QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, Moneta) VALUES (2026, %1, "
                           "'%2', '%3', 'Euro')")
                .arg(numReg)
                .arg(QLatin1String(dataDoc), QLatin1String(causale)));
        esegui(QStringLiteral(
            "INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
            "MastroPartita, ContoPartita, PreDoc, NumDoc, DataDoc, DareAvere, ImportoMon, Importo, "
            "DescrAgg) VALUES (2026, %1, 1, 1, '3', '05', '01', '001', 'FT', '%2', '%3', '%4', %5, "
            "%5, 'incasso %1')")
                   .arg(numReg)
                   .arg(QLatin1String(numDoc), QLatin1String(dataDoc), QLatin1String(lato),
                       QLatin1String(importo)));
    }

    // The editor on a customer line of the entry in credit, with the open items through the scratch copy.
    void apriSuCliente()
    {
        riga(1, Cliente, "A", "0", nullptr, "3");
        apri([](frmPNDettDiv &d) { d.obDettTmp = true; });
        vaiA(0);
    }

    FrmListaPartite *lista() { return f->mPartite.Lista(); }

    // The grid of the list opened by its button on the customer line, two rows a page with two
    // pages held, its rows counted; nullptr when it did not open.
    QTableView *grigliaDueAPagina()
    {
        apriSuCliente();
        f->mPartite.mgRsPartite.ImpostaPagina(2, 2);
        f->show();
        f->comHlp(120)->click();
        if (!lista() || !AttendiFinche([this] { return f->mPartite.mgRsPartite.Contato(); }))
            return nullptr;
        return lista()->dbgRiga;
    }

    // Puts the list on the row of the document: its balance, or the movement of the registration.
    void scegli(const char *documento, const char *numDoc, int numReg = 0)
    {
        QTableView *g = lista()->dbgRiga;
        QAbstractItemModel *m = g->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            const bool saldo = m->index(r, 1).data().toString() == u"Saldo";
            if ((saldo == (QByteArray(documento) == "Saldo"))
                && m->index(r, 22).data().toString() == QString::fromLatin1(numDoc)
                && (saldo || m->index(r, 6).data().toInt() == numReg)) {
                g->selectionModel()->setCurrentIndex(
                    m->index(r, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                return;
            }
        }
        FAIL() << "row not found";
    }

    int righeTmp()
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDettTmp WHERE Utente = '%1'").arg(Etichetta))
            .toInt();
    }

    Valuta campo(int i) { return ggUtil().CValuta(f->txt(i)->text(), true); }
};

TEST_P(PartiteDettDiv, ListaDalPulsanteConLeColonneDellaLista)
{
    apriSuCliente();
    f->comHlp(120)->click();
    ASSERT_NE(lista(), nullptr);
    EXPECT_TRUE(lista()->isVisible());
    EXPECT_EQ(f->oiInDett, 1);
    EXPECT_FALSE(f->isEnabled());
    EXPECT_EQ(righeTmp(), 3);
    QStringList visibili;
    for (int c = 0; c < lista()->dbgRiga->model()->columnCount(); ++c)
        if (!lista()->dbgRiga->isColumnHidden(c))
            visibili << lista()->dbgRiga->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(visibili.join(u'|'),
        QStringLiteral("Documento|Nr.Reg.|Dt.Reg.|Causale|Dare|Avere|Protocollo|C/Partita|Descr.C/Partita|"
                       "Descr.Agg.|C.Pag.|Moneta|Cambio|Imp.Mon.Cor."));
    // Two movements and the balance of FT 1, the movement and the balance of FT 5.
    EXPECT_EQ(lista()->dbgRiga->model()->rowCount(), 5);
    const QAbstractItemModel *m = lista()->dbgRiga->model();
    EXPECT_EQ(m->index(0, 1).data().toString(), QStringLiteral("1 FT 10/01/2026"));
    EXPECT_EQ(m->index(0, 7).data().toString(), QStringLiteral("10/01/2026"));
    EXPECT_EQ(m->index(0, 8).data().toString(), QStringLiteral("Fattura vendita"));
    EXPECT_EQ(m->index(0, 9).data().toString(), QStringLiteral("1.000,00"));
    EXPECT_EQ(m->index(2, 1).data().toString(), QStringLiteral("Saldo"));
    EXPECT_EQ(m->index(2, 9).data().toString(), QStringLiteral("850,00"));
    EXPECT_EQ(m->index(2, 10).data().toString(), QStringLiteral("0,00"));
    EXPECT_EQ(m->index(2, 7).data().toString(), QString());
    EXPECT_FALSE(lista()->label1(200)->isVisibleTo(lista())) << "an entry in the company's currency";
    lista()->ComAnnulla->click();
}

struct CasoScelta
{
    const char *nome;
    const char *documento, *numDoc;
    int numReg;
    const char *atteso;
};

TEST_P(PartiteDettDiv, LaRigaScelta)
{
    const CasoScelta casi[] = {
        { "movimentoInAvere", "", "1", 2, "150" },
        { "saldoInAvere", "Saldo", "5", 0, "1200" },
        { "saldoInDare", "Saldo", "1", 0, "850" },
    };
    apriSuCliente();
    for (const CasoScelta &c : casi) {
        SCOPED_TRACE(c.nome);
        f->txt(100)->clear();
        f->txt(110)->clear();
        f->txt(120)->clear();
        f->comHlp(120)->click();
        ASSERT_NE(lista(), nullptr);
        scegli(c.documento, c.numDoc, c.numReg);
        lista()->comOk->click();
        EXPECT_EQ(campo(30), Valuta::daTesto(QString::fromLatin1(c.atteso)).value());
        EXPECT_EQ(campo(60), campo(30)) << "the management amount follows";
        EXPECT_EQ(f->txt(100)->text(), QStringLiteral("FT"));
        EXPECT_EQ(f->txt(110)->text(), QString::fromLatin1(c.numDoc));
        EXPECT_FALSE(f->txt(120)->text().isEmpty());
        EXPECT_EQ(f->txt(40)->text(), QStringLiteral("A")) << "the line keeps its side";
        EXPECT_EQ(f->txt(140)->text(), QStringLiteral("riga 1")) << "no CopiaDescrAgg";
        EXPECT_EQ(f->oiInDett, -1);
        EXPECT_TRUE(f->isEnabled());
        EXPECT_EQ(righeTmp(), 0);
        EXPECT_EQ(lista(), nullptr);
    }
}

TEST_P(PartiteDettDiv, DescrizioneCopiataSeRichiesta)
{
    host.ImpostaPersonal(QStringLiteral("VPartite"), QStringLiteral("CopiaDescrAgg"), QStringLiteral("S"));
    apriSuCliente();
    f->comHlp(120)->click();
    scegli("", "1", 2);
    lista()->comOk->click();
    EXPECT_EQ(f->txt(140)->text(), QStringLiteral("incasso 2"));
}

TEST_P(PartiteDettDiv, AnnullaNonCambiaNulla)
{
    apriSuCliente();
    const QString prima = f->txt(30)->text();
    f->comHlp(120)->click();
    ASSERT_NE(lista(), nullptr);
    scegli("Saldo", "5");
    lista()->ComAnnulla->click();
    EXPECT_EQ(f->txt(30)->text(), prima);
    EXPECT_TRUE(f->txt(110)->text().isEmpty());
    EXPECT_EQ(f->oiInDett, -1);
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(righeTmp(), 0);
}

// Esc did nothing in the list: it leaves it as "&Annulla" does, from the grid as from a button.
TEST_P(PartiteDettDiv, EscChiudeLaListaSenzaScegliere)
{
    apriSuCliente();
    f->show();
    const QString prima = f->txt(30)->text();
    f->comHlp(120)->click();
    ASSERT_NE(lista(), nullptr);
    lista()->activateWindow();
    lista()->dbgRiga->setFocus();
    ASSERT_TRUE(AttendiFinche([&] { return lista()->focusWidget() == lista()->dbgRiga; }));
    Premi(Qt::Key_Escape, Qt::NoModifier, std::nullopt, lista()->dbgRiga);
    ASSERT_TRUE(AttendiFinche([&] { return lista() == nullptr && f->isEnabled(); }));
    EXPECT_EQ(f->txt(30)->text(), prima);
    EXPECT_TRUE(f->txt(110)->text().isEmpty());
    EXPECT_EQ(righeTmp(), 0);
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

// An empty list kept its scratch rows until the next list of the same user.
// From the document prefix, number and date only F2 opens the open-item list; F3 to F7, F11 and
// F12 there open nothing.
TEST_P(PartiteDettDiv, SoloF2ApreLaListaDaiCampiDelDocumento)
{
    apriSuCliente();
    f->show();
    f->activateWindow();
    // The keys go to the fields set below, not to where the first focus would then move.
    ASSERT_TRUE(AttendiAzioniDifferite(*f));
    for (int campo : { 100, 110, 120 })
        for (int tasto : { Qt::Key_F3, Qt::Key_F4, Qt::Key_F7, Qt::Key_F11, Qt::Key_F12 }) {
            SCOPED_TRACE(campo);
            SCOPED_TRACE(tasto);
            f->txt(campo)->setFocus();
            QApplication::processEvents();
            Premi(tasto);
            EXPECT_EQ(lista(), nullptr);
            EXPECT_TRUE(f->isEnabled());
        }
    f->txt(110)->setFocus();
    QApplication::processEvents();
    Premi(Qt::Key_F2);
    ASSERT_NE(lista(), nullptr);
    EXPECT_EQ(f->oiInDett, 1);
}

TEST_P(PartiteDettDiv, NessunaPartitaNessunaRigaDiAppoggio)
{
    apriSuCliente();
    f->txt(100)->setText(QStringLiteral("FT"));
    f->txt(110)->setText(QStringLiteral("9"));
    f->comHlp(120)->click();
    EXPECT_EQ(lista(), nullptr);
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral("Non ci sono partite aperte corrispondenti ai dati della riga corrente"));
    EXPECT_EQ(f->oiInDett, -1);
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(righeTmp(), 0);
}

// Regression: one click on "Lis&ta Partite" asked for the open items twice, and the operator had
// to close the message twice. A click and Alt+T each ask once: one list, or one message.
TEST_P(PartiteDettDiv, UnClicOAltTChiedeUnaVolta)
{
    apriSuCliente();
    f->show();
    f->activateWindow();
    ASSERT_TRUE(AttendiFinche([this] { return QApplication::focusWidget() != nullptr; }));
    struct Modo
    {
        const char *nome;
        std::function<void()> chiedi;
    };
    const Modo modi[]
        = { { "clic", [this] { f->comHlp(120)->click(); } }, { "Alt+T", [this] {
                                                                  f->txt(140)->setFocus();
                                                                  QApplication::processEvents();
                                                                  Premi(Qt::Key_T, Qt::AltModifier);
                                                              } } };
    for (const Modo &m : modi) {
        SCOPED_TRACE(m.nome);
        f->txt(100)->clear();
        f->txt(110)->clear();
        FinestreAperte<FrmListaPartite> aperte;
        m.chiedi();
        ASSERT_NE(lista(), nullptr);
        EXPECT_EQ(aperte.Aperte(), 1);
        lista()->ComAnnulla->click();
        ASSERT_TRUE(AttendiFinche([&] { return lista() == nullptr && f->isEnabled(); }));

        // A document with no open item: one message, closed with one Enter.
        f->txt(100)->setText(QStringLiteral("FT"));
        f->txt(110)->setText(QStringLiteral("9"));
        const size_t mostrati = messaggi.Messaggi().size();
        messaggi.PremiInvio();
        m.chiedi();
        EXPECT_EQ(lista(), nullptr);
        ASSERT_EQ(messaggi.Messaggi().size(), mostrati + 1) << messaggi.Testi().join(u'|').toStdString();
        EXPECT_EQ(messaggi.Ultimo().testo(),
            QStringLiteral("Non ci sono partite aperte corrispondenti ai dati della riga corrente"));
        EXPECT_EQ(messaggi.RisposteInAttesa(), 0u);
        EXPECT_EQ(f->oiInDett, -1);
    }
}

TEST_P(PartiteDettDiv, NienteSuUnContoGeneraleOFuoriContabilita)
{
    riga(1, Cassa, "D", "10");
    riga(2, Cliente, "A", "10", nullptr, "3");
    apri([](frmPNDettDiv &d) { d.osTipoArcPn = QStringLiteral("F"); });
    vaiA(0);
    f->ListaPartite();
    EXPECT_EQ(lista(), nullptr);
    vaiA(1);
    f->ListaPartite();
    EXPECT_EQ(lista(), nullptr);
    EXPECT_TRUE(messaggi.Messaggi().empty());
    EXPECT_EQ(f->oiInDett, -1);
}

TEST_P(PartiteDettDiv, InValutaMostraAncheLImportoInMonetaCorrente)
{
    riga(1, Cliente, "A", "11", "10", "3");
    esegui(QStringLiteral("UPDATE MovPnDettApp SET Cambio = 1.1"));
    apri([](frmPNDettDiv &d) {
        d.osMoneta = QStringLiteral("USD");
        d.osCambio = QStringLiteral("1,1");
    });
    vaiA(0);
    f->comHlp(120)->click();
    ASSERT_NE(lista(), nullptr);
    EXPECT_TRUE(lista()->label1(200)->isVisibleTo(lista()));
    EXPECT_EQ(lista()->txt(180)->text(), QStringLiteral("USD"));
    EXPECT_EQ(lista()->Lab(190)->text(), f->txt(30)->text());
    EXPECT_EQ(lista()->Lab(200)->text(), f->txt(60)->text());
    // The balance of FT 5 is 1.200 euro: at 1,1 the dollar line takes 1.320.
    scegli("Saldo", "5");
    lista()->comOk->click();
    EXPECT_EQ(campo(30), Valuta::daTesto(u"1320").value());
    EXPECT_EQ(campo(60), Valuta::daTesto(u"1200").value());
}

// The list holds two rows a page and two pages: the operator goes through the five rows and back
// with the keys, each row once and in its place (FT 1's balance on the page after its movements),
// and picks the balance of FT 1 on the second page.
TEST_P(PartiteDettDiv, APagineConITasti)
{
    QTableView *g = grigliaDueAPagina();
    ASSERT_NE(g, nullptr);
    ModelloLista &righe = f->mPartite.mgRsPartite;
    ASSERT_EQ(g->model()->rowCount(), 5);
    g->setFocus();
    QApplication::processEvents();
    // Document and registration of each row, in the list's order.
    const QStringList attese { QStringLiteral("1 FT 10/01/2026|1"), QStringLiteral("1 FT 10/01/2026|2"),
        QStringLiteral("Saldo|"), QStringLiteral("5 FT 28/01/2026|3"), QStringLiteral("Saldo|") };
    const auto attuale = [g] {
        const QModelIndex i = g->currentIndex();
        return i.siblingAtColumn(1).data().toString() + u'|' + i.siblingAtColumn(6).data().toString();
    };
    ASSERT_EQ(g->currentIndex().row(), 0);
    EXPECT_EQ(attuale(), attese[0]);
    for (int r = 1; r < attese.size(); ++r) {
        Premi(Qt::Key_Down);
        EXPECT_EQ(g->currentIndex().row(), r);
        EXPECT_EQ(attuale(), attese[r]);
        EXPECT_LE(righe.PagineInMemoria(), 2);
    }
    for (int r = static_cast<int>(attese.size()) - 2; r >= 0; --r) {
        Premi(Qt::Key_Up);
        EXPECT_EQ(g->currentIndex().row(), r);
        EXPECT_EQ(attuale(), attese[r]);
        EXPECT_LE(righe.PagineInMemoria(), 2);
    }
    Premi(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(attuale(), attese[4]);
    Premi(Qt::Key_PageUp);
    EXPECT_EQ(attuale(), attese[0]);
    Premi(Qt::Key_PageDown);
    EXPECT_EQ(attuale(), attese[4]);
    Premi(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(attuale(), attese[0]);
    EXPECT_LE(righe.PagineInMemoria(), 2);

    Premi(Qt::Key_Down);
    Premi(Qt::Key_Down);
    ASSERT_EQ(attuale(), attese[2]);
    Premi(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(lista(), nullptr);
    EXPECT_EQ(campo(30), Valuta::daTesto(u"850").value());
    EXPECT_EQ(f->txt(100)->text(), QStringLiteral("FT"));
    EXPECT_EQ(f->txt(110)->text(), QStringLiteral("1"));
    EXPECT_EQ(f->txt(120)->text(), QStringLiteral("10/01/2026"));
    EXPECT_EQ(righe.rowCount(), 0) << "the rows go with the list";
}

// On a server set up in Italian the documents of one day came 10, 100, 2, 9: its language counts
// the blanks that pad a number for nothing. The operator walks the grid, two rows a page, down
// and back up, and finds them by number on every engine, then takes the balance of number 10.
TEST_P(PartiteDettDiv, DocumentiDelloStessoGiornoInOrdineDiNumero)
{
    movimento(10, "FV", "100", "2026-02-15", "D", "100");
    movimento(11, "FV", "2", "2026-02-15", "D", "2");
    movimento(12, "FV", "10", "2026-02-15", "D", "10");
    movimento(13, "FV", "9", "2026-02-15", "D", "9");
    QTableView *g = grigliaDueAPagina();
    ASSERT_NE(g, nullptr);
    ModelloLista &righe = f->mPartite.mgRsPartite;
    QStringList attese { QStringLiteral("1 FT 10/01/2026"), QStringLiteral("1 FT 10/01/2026"),
        QStringLiteral("Saldo"), QStringLiteral("5 FT 28/01/2026"), QStringLiteral("Saldo") };
    for (const char *numero : { "2", "9", "10", "100" })
        attese << QStringLiteral("%1 FT 15/02/2026").arg(QLatin1String(numero)) << QStringLiteral("Saldo");
    ASSERT_EQ(g->model()->rowCount(), attese.size());
    g->setFocus();
    QApplication::processEvents();
    const auto documento = [g] { return g->currentIndex().siblingAtColumn(1).data().toString(); };
    QStringList giu { documento() };
    for (qsizetype r = 1; r < attese.size(); ++r) {
        Premi(Qt::Key_Down);
        giu << documento();
    }
    EXPECT_EQ(giu, attese);
    QStringList su { documento() };
    for (qsizetype r = attese.size() - 2; r >= 0; --r) {
        Premi(Qt::Key_Up);
        su.prepend(documento());
    }
    EXPECT_EQ(su, attese);
    EXPECT_LE(righe.PagineInMemoria(), 2);

    // The balance of number 10: the row after its movement.
    for (int r = 0; r < 10; ++r)
        Premi(Qt::Key_Down);
    ASSERT_EQ(documento(), QStringLiteral("Saldo"));
    Premi(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(lista(), nullptr);
    EXPECT_EQ(f->txt(110)->text(), QStringLiteral("10"));
    EXPECT_EQ(f->txt(120)->text(), QStringLiteral("15/02/2026"));
    EXPECT_EQ(campo(30), Valuta::daTesto(u"10").value());
}

INSTANTIATE_TEST_SUITE_P(Motori, PartiteDettDiv, PN_MOTORI_DB);

// --- accrual dates -------------------------------------------------------------------------------

class CompetenzaDettDiv : public ProvaDettDiv
{
protected:
    void SetUp() override
    {
        ProvaDettDiv::SetUp();
        host.ImpostaParametro(QStringLiteral("CoGe.AnnoCorr"), QStringLiteral("2026"));
        host.ImpostaParametro(QStringLiteral("CoGe.DataInizCont"), QStringLiteral("01/01/2026"));
        host.ImpostaParametro(QStringLiteral("CoGe.DataFineCont"), QStringLiteral("31/12/2026"));
        esegui(QStringLiteral(
            "UPDATE PianoConti SET CompGiornMens = 'M' WHERE Gruppo = '01' AND Mastro = '01'"));
        riga(1, Cassa, "D", "100");
        apri();
        vaiA(0);
    }

    FrmCompetenza *dialogo() { return f->mCompetenza.Dialogo(); }

    void date(const char *da, const char *a)
    {
        for (auto [i, t] : { std::pair { 10, da }, std::pair { 20, a } }) {
            dialogo()->txt_GotFocus(i);
            dialogo()->txt(i)->setText(QString::fromLatin1(t));
            dialogo()->txt_LostFocus(i);
        }
    }
};

TEST_P(CompetenzaDettDiv, QuoteEConferma)
{
    f->com(117)->click();
    ASSERT_NE(dialogo(), nullptr);
    EXPECT_EQ(f->oiInDett, 3);
    EXPECT_FALSE(f->isEnabled());
    // The line has no kind: the account's default.
    EXPECT_TRUE(dialogo()->Opt(2)->isChecked());
    EXPECT_EQ(dialogo()->label1(170)->text(), QStringLiteral("Totale dare:"));
    date("01/12/2025", "28/02/2026");
    EXPECT_EQ(dialogo()->lab(30)->text(), QStringLiteral("33,33"));
    EXPECT_EQ(dialogo()->lab(40)->text(), QStringLiteral("66,67"));
    EXPECT_EQ(dialogo()->lab(50)->text(), QString());
    dialogo()->comOk->click();
    EXPECT_EQ(f->txt(119)->text(), QStringLiteral("M"));
    EXPECT_EQ(f->txt(117)->text(), QStringLiteral("01/12/2025"));
    EXPECT_EQ(f->txt(118)->text(), QStringLiteral("28/02/2026"));
    EXPECT_EQ(f->oiInDett, -1);
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(dialogo(), nullptr);
    EXPECT_TRUE(messaggi.Messaggi().empty());
    // The dates go with the line when it is saved.
    EXPECT_EQ(f->Comando(QStringLiteral("Salva")), QString());
    EXPECT_EQ(valore(QStringLiteral("SELECT CompGiornMens FROM MovPnDettApp WHERE RigReg = 1")).toString(),
        QStringLiteral("M"));
    EXPECT_EQ(ggUtil().CData(valore(QStringLiteral("SELECT DataCompA FROM MovPnDettApp WHERE RigReg = 1"))),
        QDate(2026, 2, 28));
}

TEST_P(CompetenzaDettDiv, AnnullaNonCambiaNullaERiabilitaLEditor)
{
    f->txt(119)->setText(QStringLiteral("G"));
    f->txt(117)->setText(QStringLiteral("01/03/2026"));
    f->txt(118)->setText(QStringLiteral("31/03/2026"));
    f->com(117)->click();
    ASSERT_NE(dialogo(), nullptr);
    EXPECT_TRUE(dialogo()->Opt(1)->isChecked()) << "the line's own kind over the account's";
    EXPECT_EQ(dialogo()->lab(40)->text(), QStringLiteral("100,00"));
    dialogo()->Opt(0)->setChecked(true);
    EXPECT_TRUE(dialogo()->txt(10)->text().isEmpty());
    // "&No" keeps the dialog open as it was.
    messaggi.Rispondi(2);
    dialogo()->ComAnnulla->click();
    ASSERT_NE(dialogo(), nullptr);
    EXPECT_TRUE(dialogo()->Caricata());
    EXPECT_EQ(f->oiInDett, 3);
    messaggi.Rispondi(1);
    dialogo()->ComAnnulla->click();
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Confermi uscita senza salvataggio dei dati"));
    EXPECT_EQ(f->txt(119)->text(), QStringLiteral("G"));
    EXPECT_EQ(f->txt(117)->text(), QStringLiteral("01/03/2026"));
    EXPECT_EQ(f->txt(118)->text(), QStringLiteral("31/03/2026"));
    EXPECT_EQ(f->oiInDett, -1);
    EXPECT_TRUE(f->isEnabled());
}

TEST_P(CompetenzaDettDiv, DateControllateAllaConferma)
{
    f->com(117)->click();
    ASSERT_NE(dialogo(), nullptr);
    date("", "28/02/2026");
    dialogo()->comOk->click();
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("data mancante o non valida"));
    date("01/03/2026", "28/02/2026");
    dialogo()->comOk->click();
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("data Da maggiore della data A"));
    EXPECT_NE(dialogo(), nullptr);
    // "Nessuna" needs no dates and asks nothing.
    dialogo()->Opt(0)->setChecked(true);
    dialogo()->comOk->click();
    EXPECT_EQ(dialogo(), nullptr);
    EXPECT_EQ(f->txt(119)->text(), QString());
    EXPECT_EQ(f->txt(117)->text(), QString());
}

TEST_P(CompetenzaDettDiv, NienteMentreUnAltraFinestraEAperta)
{
    f->oiInDett = 1;
    f->com(117)->click();
    EXPECT_EQ(dialogo(), nullptr);
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(f->oiInDett, 1);
}

TEST_P(CompetenzaDettDiv, SenzaEsercizioQuoteVuoteEDateAccettate)
{
    host.ImpostaParametro(QStringLiteral("CoGe.DataFineCont"), QString());
    f->txt(119)->setText(QStringLiteral("M"));
    f->txt(117)->setText(QStringLiteral("01/12/2025"));
    f->txt(118)->setText(QStringLiteral("28/02/2026"));
    f->com(117)->click();
    ASSERT_NE(dialogo(), nullptr);
    EXPECT_TRUE(messaggi.Ultimo().testo().contains(QStringLiteral("CoGe.DataFineCont")));
    EXPECT_EQ(dialogo()->lab(40)->text(), QString());
    dialogo()->comOk->click();
    EXPECT_EQ(dialogo(), nullptr);
    EXPECT_EQ(f->oiInDett, -1);
    EXPECT_TRUE(f->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Motori, CompetenzaDettDiv, PN_MOTORI_DB);

} // namespace pn::test
