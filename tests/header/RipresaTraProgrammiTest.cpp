// This user's insert interrupted after its header was saved (his lock left at step "1" by a program
// of his that is gone), taken back by a second program of his at the same workstation, which then
// holds it: a third program of his there is refused it as any live holder's, nothing of the
// second's is deleted under its open editor, and the number stays taken. The second program runs
// as a child, this same test program started on this one test: it opens the entry's lines, tells
// the parent, and waits for its order.

#include "header/SenzaRighe.h"

#include "annodemo/OperatoreDemo.h"
#include "support/FiglioVivo.h"
#include "support/GuidaTasti.h"

namespace pn::test {
namespace {

constexpr const char *VarDbRipresa = "PN_PROVA_RIPRESA_DB";
constexpr const char *VarNumeroRipresa = "PN_PROVA_RIPRESA_NUMERO";
constexpr const char *RipresaAperta = "PN-RIPRESA-APERTA";
constexpr const char *RipresaLasciata = "PN-RIPRESA-LASCIATA";

// The second program: the entry shown, its lines opened (taking its lock back), then on the
// parent's order "esci" left with "Esci Annullando".
void ProgrammaCheRiprende(const QString &nomeDb, int numReg)
{
    const int anno = QDate::currentDate().year();
    PostazioneDemo p(nomeDb, anno);
    p.ImpostaDataLavoro(QDate(anno, 3, 15));
    frmPNTest &t = p.Giornale();
    t.txt(20)->setText(QString::number(anno));
    t.txt(10)->setText(QString::number(numReg));
    t.ButtonComando(QStringLiteral("Ricerca"));
    AttendiAzioniDifferite(t);
    t.ButtonComando(QStringLiteral("Dettaglio"));
    AttendiAzioniDifferite(t);
    auto *ed = dynamic_cast<frmPNDettFat *>(t.dettaglio.mfrmDettFat.get());
    if (!ed || !ed->isVisible() || !ed->membri.obInIns) {
        ADD_FAILURE() << "righe non aperte: " << p.risposte.Testi().join(u'|').toStdString();
        return;
    }
    SegnalaAlPadre(RipresaAperta);
    if (OrdineDelPadre() != "esci")
        return;
    p.risposte.Azzera();
    p.risposte.Rispondi(1);
    QWidget *fuoco = QApplication::focusWidget();
    Premi(Qt::Key_E, Qt::AltModifier, std::nullopt, fuoco ? fuoco : ed);
    AttendiAzioniDifferite(t);
    EXPECT_FALSE(ed->isVisible()) << p.risposte.Testi().join(u'|').toStdString();
    SegnalaAlPadre(RipresaLasciata);
}

enum class ComandoTerzo {
    Dettaglio, // the third program's "Dettaglio"
    Cancella, // its "Cancella", then another user's new sale
    EsciAnnullando, // its "Dettaglio" refused, then the second program's "Esci Annullando"
};

struct CasoRipresa
{
    const char *nome;
    ComandoTerzo comando;
};

class RipresaTraProgrammi : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoRipresa>>,
                            protected SenzaRighe
{
protected:
    void SetUp() override
    {
        if (std::get<0>(GetParam()) == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";
        stazione = std::make_unique<PostazioneTasti>(std::get<0>(GetParam()));
        st = stazione.get();
    }
    void TearDown() override { stazione.reset(); }

    void tasto(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        st->Tasto(k, m);
        AttendiAzioniDifferite(*st->f);
    }
    // Alt+C with every question answered yes.
    void cancellaConSi()
    {
        st->postazione->risposte.Azzera();
        st->postazione->risposte.RispondiSeChiede(QString(), 1);
        tasto(Qt::Key_C, Qt::AltModifier);
    }

    std::unique_ptr<PostazioneTasti> stazione;
};

// Regression: a take-back wrote only the step, and the lock still named the killed program. A third
// program of the same user at the workstation then deleted the entry under the second's open lines
// editor with the usual question only; another user's next sale took the freed number, and the
// second program posted its lines into it.
TEST_P(RipresaTraProgrammi, IlTerzoProgrammaTrovaLaRegistrazioneInUso)
{
    const auto [motore, caso] = GetParam();
    if (const QByteArray db = qgetenv(VarDbRipresa); !db.isEmpty()) {
        ProgrammaCheRiprende(QString::fromUtf8(db), qEnvironmentVariableIntValue(VarNumeroRipresa));
        return;
    }
    const int n = testataSenzaRighe();
    const int prot = protocolloVendite();
    bloccaCome(n, Blocco::MioPasso1);
    FiglioVivo secondo({ { QString::fromLatin1(VarDbRipresa), st->db.nome() },
        { QString::fromLatin1(VarNumeroRipresa), QString::number(n) },
        { QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen") } });
    ASSERT_TRUE(secondo.Attendi(RipresaAperta));
    // The lock now names the second program.
    const QString suo = ComLock::TestoDetentore(ggComLock().Postazione(), secondo.Processo());
    ASSERT_EQ(rigaBlocco(n).section(u'|', 2), suo);
    const QString blocco = rigaBlocco(n);
    const int lavoro = conta(QStringLiteral("MovPnDettApp"), n);
    ASSERT_GE(lavoro, 1);
    // Regression: the delete's refusal named the user alone, the lines' the workstation too: both
    // say where the entry is open.
    const QString dove = QStringLiteral(" (postazione %1)").arg(ggComLock().Postazione());
    const QString inUso = QStringLiteral("(anno: %1 - Num.: %2) è in uso da:\r\n%3%4\r\n")
                              .arg(st->anno)
                              .arg(n)
                              .arg(ggComLock().Utente(), dove);

    ASSERT_NO_FATAL_FAILURE(mostra(n));
    st->postazione->risposte.Azzera();
    if (caso.comando == ComandoTerzo::Cancella) {
        cancellaConSi();
    } else {
        tasto(Qt::Key_F10);
        EXPECT_EQ(righeAperte(), std::nullopt);
    }
    EXPECT_TRUE(detti().contains(inUso)) << qPrintable(detti());
    EXPECT_FALSE(detti().contains(QStringLiteral(" cancellata"))) << qPrintable(detti());
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), n), 1);
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp"), n), lavoro);
    EXPECT_EQ(rigaBlocco(n), blocco);
    EXPECT_EQ(protocolloVendite(), prot);

    if (caso.comando == ComandoTerzo::EsciAnnullando) {
        // The second program gives its entry up: it goes whole, its protocol back to the register.
        secondo.Ordina("esci");
        ASSERT_TRUE(secondo.Attendi(RipresaLasciata));
        ASSERT_TRUE(secondo.AttendiFine());
        EXPECT_EQ(conta(QStringLiteral("MovPnTes"), n), 0);
        EXPECT_EQ(conta(QStringLiteral("MovPnDettApp"), n), 0);
        EXPECT_EQ(intero(QStringLiteral("SELECT COUNT(*) FROM LockGest")), 0);
        EXPECT_EQ(protocolloVendite(), prot - 1);
        return;
    }

    int altra = 0;
    if (caso.comando == ComandoTerzo::Cancella) {
        // Another user's sale, typed after the refused delete, takes the next number and protocol.
        const QString io = st->postazione->host.UtenteMenu();
        st->postazione->host.ImpostaUtente(QStringLiteral("luigi"));
        OperatoreDemo o(*st->postazione);
        Fattura vendita;
        vendita.data = QDate(st->anno, 3, 12);
        vendita.dataDoc = vendita.data;
        vendita.causale = QStringLiteral("FV");
        vendita.descrizione = QStringLiteral("Vendita B");
        vendita.clieForn = QStringLiteral("01-03-101");
        vendita.totale = QStringLiteral("122,00");
        vendita.righe << RigaFattura { QStringLiteral("05-01-001"), QStringLiteral("22"),
            QStringLiteral("100,00"), QStringLiteral("22,00") };
        altra = o.Registra(vendita);
        st->postazione->host.ImpostaUtente(io);
        EXPECT_NE(altra, n);
        EXPECT_EQ(conta(QStringLiteral("MovPnTes"), n), 1);
        EXPECT_EQ(testoDi(QStringLiteral("SELECT DescrLib FROM MovPnTes WHERE Anno = %1 AND NumReg = %2")
                              .arg(st->anno)
                              .arg(n)),
            QStringLiteral("Vendita interrotta"));
        EXPECT_EQ(protocolloVendite(), prot + 1);
        EXPECT_EQ(rigaBlocco(n), blocco);
    }

    // The second program killed: its lock names a program gone, which this user now takes back.
    ASSERT_TRUE(secondo.Uccidi());
    ASSERT_NO_FATAL_FAILURE(mostraDaCapo(n));
    cancellaConSi();
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), n), 0) << qPrintable(detti());
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp"), n), 0);
    EXPECT_EQ(intero(QStringLiteral("SELECT COUNT(*) FROM LockGest")), 0);
    if (altra) {
        EXPECT_EQ(conta(QStringLiteral("MovPnTes"), altra), 1);
        EXPECT_EQ(protocolloVendite(), prot + 1);
    } else {
        EXPECT_EQ(protocolloVendite(), prot - 1);
    }
}

const CasoRipresa CasiRipresa[] = {
    { "Dettaglio", ComandoTerzo::Dettaglio },
    { "Cancella", ComandoTerzo::Cancella },
    { "EsciAnnullando", ComandoTerzo::EsciAnnullando },
};

INSTANTIATE_TEST_SUITE_P(Casi, RipresaTraProgrammi,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiRipresa)),
    [](const auto &info) { return NomeMotoreCaso(info); });

} // namespace
} // namespace pn::test
