// Two workstations selling at once: the first has a new sale's lines open when the second draws the
// next protocol of the sales register. Giving the first up cannot give its protocol back, and the
// operator is told which protocol and document number stay unused, Annulla being the answer of
// Enter; a protocol still the register's last goes back with the usual question.

#include "header/EditoriTastiera.h"

#include "store/NumeriProtocollo.h"
#include "support/AllaDomanda.h"
#include "support/DatabaseProva.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"

namespace pn::test {
namespace {

// The other workstation: its own connection, host and context on the company database.
struct SecondaPostazione
{
    explicit SecondaPostazione(const QString &nomeDb)
    {
        chiave = conn.ApriDb(nomeDb);
        host.ImpostaTerminale(QStringLiteral("POSTAZIONE2"));
        ctx = ContestoProva(conn, chiave, &host);
    }
    ~SecondaPostazione() { conn.ChiudiTutto(); }

    // Its sale of the day saved, as its header's save writes it: the sales register's next
    // protocol drawn and the header written in one unit of work. The protocol.
    int32_t VenditaSalvata(int anno)
    {
        const QDate data(anno, 3, 10);
        Transazione t(conn, chiave);
        const std::optional<ProtocolloTratto> p = TraiNumeroProt(ctx, messaggi, static_cast<int16_t>(anno),
            QStringLiteral("V"), QStringLiteral("."), SerieProt::Ordinaria, data, true);
        EXPECT_TRUE(p && p->numero > 0) << messaggi.Testi().join(u'|').toStdString();
        Lettura q = conn.Leggi(
            chiave, QStringLiteral("SELECT MAX(NumReg) FROM MovPnTes WHERE Anno = %1").arg(anno));
        const int numReg = q.next() ? q.value(0).toInt() + 1 : 1;
        q = Lettura();
        const int32_t prot = p ? p->numero : 0;
        conn.EseguiSql(chiave,
            QStringLiteral(
                "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, DescrLib, PreProt, NumProt, DataProt, "
                "PreDoc, NumDoc, DataDoc, Moneta, Cambio, InValuta, BlackList, RifAnniPrec, OperazRilev, "
                "IvaPerCassa) VALUES (%1, %2, '%1-03-10', 'FV', 'Vendita dell''altra postazione', '.', %3, "
                "'%1-03-10', '.', '%3', '%1-03-10', 'Euro', 1, 'N', 'N', 'N', 'N', 'N')")
                .arg(anno)
                .arg(numReg)
                .arg(prot));
        t.conferma();
        return prot;
    }
    // Its transfer of the day saved: the next registration number, no protocol.
    void GirocontoSalvato(int anno)
    {
        Transazione t(conn, chiave);
        Lettura q = conn.Leggi(
            chiave, QStringLiteral("SELECT MAX(NumReg) FROM MovPnTes WHERE Anno = %1").arg(anno));
        const int numReg = q.next() ? q.value(0).toInt() + 1 : 1;
        q = Lettura();
        conn.EseguiSql(chiave,
            QStringLiteral(
                "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, DescrLib, Moneta, Cambio, InValuta, "
                "BlackList, RifAnniPrec, OperazRilev, IvaPerCassa) VALUES (%1, %2, '%1-03-10', 'GIR', "
                "'Giroconto dell''altra postazione', 'Euro', 1, 'N', 'N', 'N', 'N', 'N')")
                .arg(anno)
                .arg(numReg));
        t.conferma();
    }

    DbConn conn;
    QString chiave;
    MenuHostMemoria host;
    Contesto ctx;
    MessaggiScriptati messaggi;
};

enum class Superato {
    No, // the protocol is still the register's last
    Prima, // the other station drew the next protocol before the question
    DuranteLaDomanda, // it drew it while the question that gives the sale up was open
};

struct CasoRinuncia
{
    const char *nome;
    Superato superato;
    // The other station saves a transfer, which draws the next registration number but no protocol:
    // the sale's protocol goes back, its registration number stays unused.
    bool soloNumero = false;
};

class ProtocolloSuperato : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoRinuncia>>
{
protected:
    void SetUp() override
    {
        if (std::get<0>(GetParam()) == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";
        p = std::make_unique<PostazioneTasti>(std::get<0>(GetParam()));
    }
    void TearDown() override { p.reset(); }

    int intero(const QString &sql) { return p->postazione->Valore(sql).toInt(); }
    int protocolloVendite()
    {
        return intero(
            QStringLiteral("SELECT NumDoc FROM LibriIva WHERE Anno = %1 AND TipoReg = 'V' AND Pref = '.'")
                .arg(p->anno));
    }
    QString detti() const { return p->postazione->risposte.Testi().join(u'|'); }
    frmPNDettFat *editoreAperto()
    {
        auto *ed = dynamic_cast<frmPNDettFat *>(p->f->dettaglio.mfrmDettFat.get());
        return ed && ed->isVisible() ? ed : nullptr;
    }

    std::unique_ptr<PostazioneTasti> p;
};

// Regression: the sale given up after the other station drew the next protocol lost its protocol
// and document number with only "Confermi Uscita SENZA SALVATAGGIO dei Dettagli" asked.
TEST_P(ProtocolloSuperato, RinunciaDettaPrimaDiPerdereIlProtocollo)
{
    const CasoRinuncia &c = std::get<1>(GetParam());
    frmPNTest &t = *p->f;
    // A sale from the search: the protocol proposed by F2, the document taking its number and date,
    // the customer, F10 to its lines.
    p->Tasto(Qt::Key_Return);
    p->Scrivi(QStringLiteral("0"));
    p->Tasto(Qt::Key_Return);
    p->Scrivi(QStringLiteral("10/03/%1").arg(p->anno));
    p->Tasto(Qt::Key_Return);
    p->Scrivi(QStringLiteral("FV"));
    p->Tasto(Qt::Key_Return);
    p->Tasto(Qt::Key_Return);
    p->Scrivi(QStringLiteral("Vendita merci"));
    for (int i = 0; i < 3; ++i)
        p->Tasto(Qt::Key_Return);
    p->Tasto(Qt::Key_F2);
    for (int i = 0; i < 5; ++i)
        p->Tasto(Qt::Key_Return);
    ASSERT_EQ(p->Fuoco(), t.txt(150));
    p->Scrivi(QStringLiteral("0103101"));
    p->Tasto(Qt::Key_Return);
    p->Tasto(Qt::Key_F10);
    frmPNDettFat *ed = editoreAperto();
    ASSERT_NE(ed, nullptr) << qPrintable(detti());
    const int numero = t.txt(10)->text().toInt();
    ASSERT_EQ(t.txt(80)->text().trimmed(), QStringLiteral("1"));
    ASSERT_EQ(t.txt(120)->text().trimmed(), QStringLiteral("1"));
    ASSERT_EQ(protocolloVendite(), 1);

    int altra = 0;
    const auto vendeAltrove = [&] {
        SecondaPostazione b(p->db.nome());
        if (c.soloNumero) {
            b.GirocontoSalvato(p->anno);
            return;
        }
        ASSERT_EQ(b.VenditaSalvata(p->anno), 2);
        altra = intero(
            QStringLiteral("SELECT NumReg FROM MovPnTes WHERE Anno = %1 AND NumProt = 2").arg(p->anno));
    };
    if (c.superato == Superato::Prima)
        vendeAltrove();

    const QString domanda = QStringLiteral("Confermi Uscita SENZA SALVATAGGIO dei Dettagli");
    // The other station's sale took the next registration number too; its transfer that number alone.
    const QString perso = c.soloNumero
        ? QStringLiteral("La registrazione n. %1 dell'anno %2 sarà cancellata, ma il suo numero di registrazione "
                         "resterà inutilizzato: nel frattempo è già stata numerata la registrazione successiva.")
        : QStringLiteral(
            "La registrazione n. %1 dell'anno %2 sarà cancellata, ma il suo protocollo 1 del registro IVA "
            "vendite del %2, con il numero di documento 1, resterà inutilizzato, come il numero di "
            "registrazione %1: nel frattempo il registro ha già assegnato il protocollo successivo.");
    const QString atteso = c.superato == Superato::Prima
        ? perso.arg(numero).arg(p->anno) + QStringLiteral("\r\n\r\n") + domanda
        : domanda;
    // Enter on the question: the safe answer keeps the lines.
    p->postazione->risposte.Azzera();
    p->Tasto(Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(p->postazione->risposte.Inattese(), QStringList { atteso });
    ASSERT_EQ(editoreAperto(), ed);
    EXPECT_EQ(intero(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE Anno = %1 AND NumReg = %2")
                         .arg(p->anno)
                         .arg(numero)),
        1);

    // OK: the sale goes; its protocol goes back to the register only while it is the last.
    p->postazione->risposte.Azzera();
    p->postazione->risposte.Rispondi(1);
    {
        AllaDomanda durante(domanda, [&] {
            if (c.superato == Superato::DuranteLaDomanda)
                vendeAltrove();
        });
        p->Tasto(Qt::Key_E, Qt::AltModifier);
        AttendiAzioniDifferite(t);
    }
    EXPECT_EQ(editoreAperto(), nullptr) << qPrintable(detti());
    EXPECT_EQ(p->postazione->risposte.Testi().value(0), atteso);
    // Drawn past while the question was open: told once the sale is gone, in the warning's words.
    if (c.superato == Superato::DuranteLaDomanda) {
        const QString detto = c.soloNumero
            ? QStringLiteral("La registrazione n. %1 dell'anno %2 è stata cancellata, ma il suo numero di "
                             "registrazione è rimasto inutilizzato: mentre la domanda era aperta è stata numerata "
                             "la registrazione successiva.")
            : QStringLiteral(
                "La registrazione n. %1 dell'anno %2 è stata cancellata, ma il suo protocollo 1 del registro "
                "IVA vendite del %2, con il numero di documento 1, è rimasto inutilizzato, come il numero di "
                "registrazione %1: mentre la domanda era aperta il registro ha assegnato il protocollo "
                "successivo.");
        EXPECT_EQ(p->postazione->risposte.Testi().mid(1), QStringList { detto.arg(numero).arg(p->anno) });
    } else {
        EXPECT_EQ(p->postazione->risposte.Testi().size(), 1) << qPrintable(detti());
    }
    EXPECT_EQ(intero(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE Anno = %1 AND NumReg = %2")
                         .arg(p->anno)
                         .arg(numero)),
        0);
    EXPECT_EQ(protocolloVendite(), c.superato != Superato::No && !c.soloNumero ? 2 : 0);
    if (c.superato != Superato::No && !c.soloNumero) {
        EXPECT_EQ(intero(QStringLiteral("SELECT NumProt FROM MovPnTes WHERE Anno = %1 AND NumReg = %2")
                             .arg(p->anno)
                             .arg(altra)),
            2);
    }
    EXPECT_EQ(intero(QStringLiteral("SELECT COUNT(*) FROM LockGest")), 0);
}

const CasoRinuncia CasiRinuncia[] = {
    { "ProtocolloPassatoDallAltraPostazione", Superato::Prima },
    { "ProtocolloAncoraUltimo", Superato::No },
    { "ProtocolloPassatoMentreLaDomandaEAperta", Superato::DuranteLaDomanda },
    // Regression: the protocol went back, and the registration number the other station had passed
    // was left a hole without a word.
    { "NumeroPassatoDallAltraPostazione", Superato::Prima, true },
    { "NumeroPassatoMentreLaDomandaEAperta", Superato::DuranteLaDomanda, true },
};

INSTANTIATE_TEST_SUITE_P(Casi, ProtocolloSuperato,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiRinuncia)),
    [](const auto &info) { return NomeMotoreCaso(info); });

} // namespace
} // namespace pn::test
