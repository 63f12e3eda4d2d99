// A sale's header in the books without lines, as an interrupted insert or another program leaves
// it, opened or deleted at the keyboard from the journal window: only this user's own insert, its
// lock left at step "0" or "1" by a program of his that is gone, is completed as the new entry it
// is, or deleted by his "Cancella"; any other header without lines is an existing entry, which
// leaving its lines deletes nothing of, and any other lock refuses the delete as before.

#include "header/SenzaRighe.h"

#include "annodemo/OperatoreDemo.h"
#include "scadenze/ScadenzeInPagamento.h"
#include "support/AllaDomanda.h"

namespace pn::test {
namespace {

struct CasoSenzaRighe
{
    const char *nome;
    const char *causale; // "FV" a sale; "GIR" a transfer, with general-ledger lines
    Blocco blocco;
    bool rifiutata; // "Dettaglio" is refused: the entry is in use
    bool chiedeControparte; // its lines wait for the customer in the header's box
    bool nuova; // completed as a new entry: given up, it goes with its protocol
};

class TestataSenzaRigheAllaTastiera
    : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoSenzaRighe>>,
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
    std::unique_ptr<PostazioneTasti> stazione;
};

// Regression: a header without lines was completed as new whoever left it, so that "Esci Annullando"
// deleted an existing entry without a word; and this user's own insert interrupted at step "0" was
// refused to him ("è in uso da") until an administrator stepped in.
TEST_P(TestataSenzaRigheAllaTastiera, EsciAnnullandoTieneOCancellaSecondoChiLHaLasciata)
{
    const CasoSenzaRighe &c = std::get<1>(GetParam());
    frmPNTest &t = *st->f;
    const int n = testataSenzaRighe(QString::fromLatin1(c.causale));
    const int prot = protocolloVendite();
    bloccaCome(n, c.blocco);
    const QString blocco = rigaBlocco(n);
    const int lavoro = conta(QStringLiteral("MovPnDettApp"), n);
    ASSERT_NO_FATAL_FAILURE(mostra(n));
    st->postazione->risposte.Azzera();
    st->Tasto(Qt::Key_F10);
    if (c.rifiutata) {
        EXPECT_EQ(righeAperte(), std::nullopt);
        EXPECT_TRUE(detti().contains(QStringLiteral("è in uso da:"))) << qPrintable(detti());
        EXPECT_EQ(conta(QStringLiteral("MovPnTes"), n), 1);
        EXPECT_EQ(conta(QStringLiteral("MovPnDettApp"), n), lavoro);
        EXPECT_EQ(rigaBlocco(n), blocco);
        EXPECT_EQ(protocolloVendite(), prot);
        return;
    }
    if (c.chiedeControparte) {
        // Nothing written yet: the operator is asked for the customer, in the header's box.
        EXPECT_EQ(righeAperte(), std::nullopt);
        EXPECT_TRUE(detti().contains(QStringLiteral("manca la riga del cliente o del fornitore")))
            << qPrintable(detti());
        EXPECT_EQ(st->Fuoco(), t.txt(150));
        EXPECT_EQ(testoDi(QStringLiteral("SELECT Stato FROM LockGest WHERE Anno = %1 AND NumReg = %2")
                              .arg(st->anno)
                              .arg(n)),
            QStringLiteral("0"));
        st->postazione->risposte.Azzera();
        st->Scrivi(QStringLiteral("0103101"));
        st->Tasto(Qt::Key_Return);
        // The box of an entry without lines takes the code for line 1: no change of a line to confirm.
        EXPECT_FALSE(detti().contains(QStringLiteral("Confermi aggiornamento"))) << qPrintable(detti());
        st->Tasto(Qt::Key_F10);
    }
    ASSERT_NE(righeAperte(), std::nullopt) << qPrintable(detti());
    EXPECT_EQ(righeAperte(), c.nuova);
    if (editoreAperto()) {
        EXPECT_EQ(
            intero(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp WHERE Anno = %1 AND NumReg = %2 AND "
                                  "RigReg = 1 AND ContoPartita = '101'")
                       .arg(st->anno)
                       .arg(n)),
            c.blocco == Blocco::Nessuno ? 0 : 1);
        // Taken back with line 1 among its working rows, the editor shows its customer as for
        // any invoice.
        if (c.blocco != Blocco::Nessuno) {
            EXPECT_EQ(editoreAperto()->txt(170)->text(), QStringLiteral("01-03-101"));
            EXPECT_FALSE(editoreAperto()->lab(170)->text().trimmed().isEmpty());
        }
    }

    st->postazione->risposte.Azzera();
    st->postazione->risposte.Rispondi(1);
    st->Tasto(Qt::Key_E, Qt::AltModifier); // Esci Annullando, confirmed
    AttendiAzioniDifferite(t);
    EXPECT_EQ(righeAperte(), std::nullopt) << qPrintable(detti());
    EXPECT_TRUE(detti().contains(QStringLiteral("Confermi Uscita SENZA SALVATAGGIO dei Dettagli")))
        << qPrintable(detti());
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), n), c.nuova ? 0 : 1) << qPrintable(detti());
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp"), n), 0);
    EXPECT_EQ(intero(QStringLiteral("SELECT COUNT(*) FROM LockGest")), 0);
    // A new sale given up gives its protocol back, the last of the register; an existing one keeps it.
    EXPECT_EQ(protocolloVendite(), c.nuova && QString::fromLatin1(c.causale) == u"FV" ? prot - 1 : prot);
}

const CasoSenzaRighe CasiSenzaRighe[] = {
    { "NessunBlocco", "FV", Blocco::Nessuno, false, false, false },
    { "BloccoDiUnAltroUtente", "FV", Blocco::AltroUtente, true, false, false },
    { "MioBloccoAlPasso0", "FV", Blocco::MioPasso0, false, true, true },
    { "MioBloccoAlPasso1", "FV", Blocco::MioPasso1, false, false, true },
    { "GirocontoMioBloccoAlPasso0", "GIR", Blocco::MioPasso0, false, false, true },
    // Regression: a lock of this user naming no program, which "Cancella" refuses as possibly another
    // program's of the suite at work, was taken back by "Dettaglio" as his interrupted insert, whose
    // "Esci Annullando" then deleted the header.
    { "MioBloccoSenzaProgrammaNominato", "FV", Blocco::MioSenzaNome, true, false, false },
    { "MioBloccoSenzaProgrammaNominatoAlPasso1", "FV", Blocco::MioSenzaNomePasso1, true, false, false },
};

INSTANTIATE_TEST_SUITE_P(Casi, TestataSenzaRigheAllaTastiera,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiSenzaRighe)),
    [](const auto &info) { return NomeMotoreCaso(info); });

const QString DomandaCancella
    = QStringLiteral("Confermi cancellazione di questo movimento\r\nE di tutti i relativi dettagli");

struct CasoCancella
{
    const char *nome;
    Blocco blocco;
    bool conRighe; // the header has a line in the books: a change was interrupted, not an insert
    bool cancellata; // "Cancella" deletes it; otherwise it is refused as in use
};

// The header's "Cancella" at the keyboard, on one engine, on a sale's header without lines.
template<typename Caso>
class CancellaAllaTastiera : public ::testing::TestWithParam<std::tuple<MotoreProva, Caso>>,
                             protected SenzaRighe
{
protected:
    void SetUp() override
    {
        if (motore() == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";
        stazione = std::make_unique<PostazioneTasti>(motore());
        st = stazione.get();
    }
    void TearDown() override { stazione.reset(); }
    MotoreProva motore() const { return std::get<0>(this->GetParam()); }
    const Caso &caso() const { return std::get<1>(this->GetParam()); }

    // Alt+C on the entry shown, the questions answered as queued (or as Enter answers them).
    void cancella()
    {
        st->Tasto(Qt::Key_C, Qt::AltModifier);
        AttendiAzioniDifferite(*st->f);
    }
    // "Cancella" answered yes once the database lets the delete go through: asked once, and entry
    // `n` is gone with its working lines, its lock and its protocol (the register's last, `prot`).
    void cancellataAlNuovoTentativo(int n, int prot)
    {
        st->postazione->risposte.Azzera();
        st->postazione->risposte.Rispondi(1);
        cancella();
        EXPECT_EQ(st->postazione->risposte.Testi(), QStringList { DomandaCancella });
        EXPECT_EQ(conta(QStringLiteral("MovPnTes"), n), 0);
        EXPECT_EQ(conta(QStringLiteral("MovPnDettApp"), n), 0);
        EXPECT_EQ(intero(QStringLiteral("SELECT COUNT(*) FROM LockGest")), 0);
        EXPECT_EQ(protocolloVendite(), prot - 1);
    }
    // Who the refusal of the delete names as holding the lock of `b`, as the hand-over to the lines
    // names him: this user's own lock says where it was left, when it names its program.
    static QString detentore(Blocco b)
    {
        const QString io = ggComLock().Utente();
        switch (b) {
        case Blocco::AltroUtente:
            return QStringLiteral("luigi");
        case Blocco::MioAltraPostazione:
            return io + QStringLiteral(" (postazione POSTAZIONE9)");
        case Blocco::MioSenzaNome:
        case Blocco::MioSenzaNomePasso1:
            return io;
        default:
            return io + QStringLiteral(" (postazione %1)").arg(ggComLock().Postazione());
        }
    }
    // A line of entry `n` posted in the books.
    void rigaInContabilita(int n)
    {
        esegui(QStringLiteral(
            "INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
            "MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo, Cambio) VALUES (%1, %2, "
            "1, 1, '3', '01', '03', '101', 'D', 0, 0, 1)")
                   .arg(st->anno)
                   .arg(n));
    }
    QString notaStato() const { return st->f->findChild<QStatusBar *>()->currentMessage(); }

    std::unique_ptr<PostazioneTasti> stazione;
};

using CancellaTestataSenzaRighe = CancellaAllaTastiera<CasoCancella>;

// Regression: this user's own insert, interrupted after its header was saved (his lock left at step
// "0" or "1" by a program of his that is gone), was refused to him by "Cancella" ("è in uso da …
// sbloccare con l'utility"), its protocol a hole in the register until an administrator stepped in.
TEST_P(CancellaTestataSenzaRighe, AltCRiprendeSoloIlBloccoDelMioInserimentoInterrotto)
{
    const CasoCancella &c = caso();
    const int n = testataSenzaRighe();
    const int prot = protocolloVendite();
    bloccaCome(n, c.blocco);
    if (c.conRighe)
        rigaInContabilita(n);
    const QString blocco = rigaBlocco(n);
    const int lavoro = conta(QStringLiteral("MovPnDettApp"), n);
    ASSERT_NO_FATAL_FAILURE(mostra(n));

    st->postazione->risposte.Azzera();
    st->postazione->risposte.Rispondi(1);
    cancella();
    const QStringList detti = st->postazione->risposte.Testi();
    ASSERT_FALSE(detti.isEmpty());
    EXPECT_EQ(detti.first(), DomandaCancella);
    if (c.cancellata) {
        EXPECT_EQ(detti, QStringList { DomandaCancella });
        EXPECT_EQ(notaStato(), QStringLiteral("Registrazione %1/%2 cancellata").arg(st->anno).arg(n));
        EXPECT_EQ(conta(QStringLiteral("MovPnTes"), n), 0);
        EXPECT_EQ(conta(QStringLiteral("MovPnDettApp"), n), 0);
        EXPECT_EQ(intero(QStringLiteral("SELECT COUNT(*) FROM LockGest")), 0);
        // Still the register's last, its protocol goes back.
        EXPECT_EQ(protocolloVendite(), prot - 1);
        return;
    }
    EXPECT_EQ(detti.value(1),
        QStringLiteral("Il movimento (anno: %1 - Num.: %2) è in uso da:\r\n%3\r\nImpossibile effettuare "
                       "variazioni\r\nSe nessuno lo sta usando sbloccare con l'utility: \r\nGestione Prima "
                       "Nota Interrotti")
            .arg(st->anno)
            .arg(n)
            .arg(detentore(c.blocco)));
    EXPECT_EQ(detti.size(), 2) << qPrintable(detti.join(u'|'));
    EXPECT_EQ(st->f->ogComPag->Modo(), ModoPagina::Visualizza);
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), n), 1);
    EXPECT_EQ(conta(QStringLiteral("MovPnDett"), n), c.conRighe ? 1 : 0);
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp"), n), lavoro);
    EXPECT_EQ(rigaBlocco(n), blocco);
    EXPECT_EQ(intero(QStringLiteral("SELECT COUNT(*) FROM LockGest")), 1);
    EXPECT_EQ(protocolloVendite(), prot);
}

const CasoCancella CasiCancella[] = {
    { "MioBloccoAlPasso0", Blocco::MioPasso0, false, true },
    { "MioBloccoAlPasso1", Blocco::MioPasso1, false, true },
    { "BloccoDiUnAltroUtente", Blocco::AltroUtente, false, false },
    { "MioBloccoDaUnAltraPostazione", Blocco::MioAltraPostazione, false, false },
    { "MioBloccoDiUnProgrammaVivo", Blocco::MioProgrammaVivo, false, false },
    { "MiaModificaInterrottaAlPassoB", Blocco::MioPassoB, false, false },
    // Another program of the suite, or an older one, names none: it may still be at work.
    { "MioBloccoSenzaProgrammaNominato", Blocco::MioSenzaNome, false, false },
    { "MioBloccoSenzaProgrammaNominatoAlPasso1", Blocco::MioSenzaNomePasso1, false, false },
    { "MiaModificaInterrottaConRigheAlPasso1", Blocco::MioPasso1, true, false },
};

INSTANTIATE_TEST_SUITE_P(Casi, CancellaTestataSenzaRighe,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiCancella)),
    [](const auto &info) { return NomeMotoreCaso(info); });

struct CasoPasso
{
    const char *nome;
    Blocco blocco; // this user's interrupted insert, at step "0" or "1"
};

using CancellaInserimentoInterrotto = CancellaAllaTastiera<CasoPasso>;

// Regression: deleting the interrupted insert was refused; now that it goes, a protocol that another
// station drew past meanwhile must not be lost with only the usual question asked.
TEST_P(CancellaInserimentoInterrotto, IlProtocolloPassatoEDettoPrimaEInvioAnnulla)
{
    const int n = testataSenzaRighe();
    const int prot = protocolloVendite();
    bloccaCome(n, caso().blocco);
    const QString blocco = rigaBlocco(n);
    // Another station's sale, saved meanwhile under the next protocol.
    const int altra = testataSenzaRighe();
    ASSERT_EQ(protocolloVendite(), prot + 1);
    ASSERT_NO_FATAL_FAILURE(mostra(n));

    const QString atteso
        = QStringLiteral(
              "La registrazione n. %1 dell'anno %2 sarà cancellata, ma il suo protocollo %3 del "
              "registro IVA vendite del %2, con il numero di documento %3, resterà inutilizzato, come il "
              "numero di registrazione %1: nel frattempo il registro ha già assegnato il protocollo "
              "successivo.\r\n\r\n")
              .arg(n)
              .arg(st->anno)
              .arg(prot)
        + DomandaCancella;
    // Enter on the question: the safe answer keeps the entry and leaves its lock as it was.
    st->postazione->risposte.Azzera();
    cancella();
    EXPECT_EQ(st->postazione->risposte.Inattese(), QStringList { atteso });
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), n), 1);
    EXPECT_EQ(rigaBlocco(n), blocco);
    EXPECT_EQ(protocolloVendite(), prot + 1);

    st->postazione->risposte.Azzera();
    st->postazione->risposte.Rispondi(1);
    cancella();
    EXPECT_EQ(st->postazione->risposte.Testi(), QStringList { atteso });
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), n), 0);
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp"), n), 0);
    EXPECT_EQ(intero(QStringLiteral("SELECT COUNT(*) FROM LockGest")), 0);
    // The register keeps the other station's protocol, and its sale.
    EXPECT_EQ(protocolloVendite(), prot + 1);
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), altra), 1);
}

// Regression: the warning was decided when the question was built, and a protocol another station
// drew while the question was open was lost without a word.
TEST_P(CancellaInserimentoInterrotto, IlProtocolloPassatoMentreLaDomandaEApertaEDettoDopo)
{
    const int n = testataSenzaRighe();
    const int prot = protocolloVendite();
    bloccaCome(n, caso().blocco);
    ASSERT_NO_FATAL_FAILURE(mostra(n));
    int altra = 0;
    st->postazione->risposte.Azzera();
    st->postazione->risposte.Rispondi(1);
    {
        // Another station's sale saved under the next protocol while the operator reads the question.
        AllaDomanda durante(DomandaCancella, [&] { altra = testataSenzaRighe(); });
        cancella();
        EXPECT_TRUE(durante.fatta);
    }
    EXPECT_EQ(st->postazione->risposte.Testi(),
        (QStringList { DomandaCancella,
            QStringLiteral(
                "La registrazione n. %1 dell'anno %2 è stata cancellata, ma il suo protocollo %3 del "
                "registro IVA vendite del %2, con il numero di documento %3, è rimasto inutilizzato, "
                "come il numero di registrazione %1: mentre la domanda era aperta il registro ha "
                "assegnato il protocollo successivo.")
                .arg(n)
                .arg(st->anno)
                .arg(prot) }));
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), n), 0);
    EXPECT_EQ(intero(QStringLiteral("SELECT COUNT(*) FROM LockGest")), 0);
    EXPECT_EQ(protocolloVendite(), prot + 1);
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), altra), 1);
}

// Regression: a delete of the interrupted insert that the database refuses must leave it as the
// program gone left it, lock included, for its user to complete or delete once it can be written.
TEST_P(CancellaInserimentoInterrotto, RifiutataDalDatabaseLasciaIlBloccoAlSuoInserimento)
{
    const bool server = motore() == MotoreProva::Postgres;
    const int n = testataSenzaRighe();
    const int prot = protocolloVendite();
    bloccaCome(n, caso().blocco);
    const QString blocco = rigaBlocco(n);
    const int lavoro = conta(QStringLiteral("MovPnDettApp"), n);
    ASSERT_NO_FATAL_FAILURE(mostra(n));
    // The database refuses to delete a header, as a full disk would.
    rifiuta(server, QStringLiteral("DELETE"), QStringLiteral("MovPnTes"),
        QStringLiteral("cancellazione rifiutata"));
    st->postazione->risposte.Azzera();
    st->postazione->risposte.Rispondi(1);
    cancella();
    const QStringList detti = st->postazione->risposte.Testi();
    ASSERT_EQ(detti.size(), 2) << qPrintable(detti.join(u'|'));
    EXPECT_TRUE(detti.at(1).startsWith(QStringLiteral("Cancellazione non riuscita: ")))
        << qPrintable(detti.at(1));
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), n), 1);
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp"), n), lavoro);
    EXPECT_EQ(rigaBlocco(n), blocco);
    EXPECT_EQ(protocolloVendite(), prot);

    togliRifiuto(server, QStringLiteral("MovPnTes"));
    cancellataAlNuovoTentativo(n, prot);
}

// Regression: when the take-back's own write failed, the delete went on without it: on a file the
// operator read that the entry was in use ("sbloccare con l'utility") though nobody held it, on the
// server the next statements ran in the aborted transaction ("25P02").
TEST_P(CancellaInserimentoInterrotto, LaRipresaNonScrittaFermaLaCancellazioneEDiceIlPerche)
{
    const bool server = motore() == MotoreProva::Postgres;
    const int n = testataSenzaRighe();
    const int prot = protocolloVendite();
    bloccaCome(n, caso().blocco);
    const QString blocco = rigaBlocco(n);
    const int lavoro = conta(QStringLiteral("MovPnDettApp"), n);
    ASSERT_NO_FATAL_FAILURE(mostra(n));
    // The database refuses the step the take-back writes on the lock.
    rifiuta(server, QStringLiteral("UPDATE"), QStringLiteral("LockGest"), QStringLiteral("passo rifiutato"));
    st->postazione->risposte.Azzera();
    st->postazione->risposte.Rispondi(1);
    cancella();
    const QStringList detti = st->postazione->risposte.Testi();
    ASSERT_EQ(detti.size(), 2) << qPrintable(detti.join(u'|'));
    EXPECT_EQ(detti.at(0), DomandaCancella);
    EXPECT_TRUE(detti.at(1).contains(QStringLiteral("passo rifiutato"))) << qPrintable(detti.at(1));
    EXPECT_FALSE(detti.at(1).contains(QStringLiteral("in uso da"))) << qPrintable(detti.at(1));
    EXPECT_FALSE(detti.at(1).contains(QStringLiteral("25P02"))) << qPrintable(detti.at(1));
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), n), 1);
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp"), n), lavoro);
    EXPECT_EQ(rigaBlocco(n), blocco);
    EXPECT_EQ(protocolloVendite(), prot);

    // Once the write goes through, the same command deletes it.
    togliRifiuto(server, QStringLiteral("LockGest"));
    cancellataAlNuovoTentativo(n, prot);
}

// Regression: deleting an interrupted collection from the header deleted its header and working
// lines but left the due dates its payments staged held by this user: the sale owning them could
// no longer be changed or deleted, and nothing ever freed them.
TEST_P(CancellaInserimentoInterrotto, LiberaLeScadenzeCheIlSuoPagamentoTeneva)
{
    // A sale with its due dates in the books.
    OperatoreDemo o(*st->postazione);
    Fattura vendita;
    vendita.data = QDate(st->anno, 3, 2);
    vendita.dataDoc = vendita.data;
    vendita.causale = QStringLiteral("FV");
    vendita.descrizione = QStringLiteral("Vendita da incassare");
    vendita.clieForn = QStringLiteral("01-03-101");
    vendita.totale = QStringLiteral("122,00");
    vendita.righe << RigaFattura { QStringLiteral("05-01-001"), QStringLiteral("22"),
        QStringLiteral("100,00"), QStringLiteral("22,00") };
    const int fattura = o.Registra(vendita);
    const QString sueScadenze
        = QStringLiteral("FROM Scadenze WHERE AnnoReg = %1 AND NumReg = %2").arg(st->anno).arg(fattura);
    ASSERT_GE(intero(QStringLiteral("SELECT COUNT(*) ") + sueScadenze), 1);
    const int annoScad = intero(QStringLiteral("SELECT MIN(Anno) ") + sueScadenze);
    const int progScad = intero(QStringLiteral("SELECT MIN(NumProg) ") + sueScadenze
        + QStringLiteral(" AND Anno = %1").arg(annoScad));

    // A collection interrupted after its header was saved, its payment of that due date staged and
    // the due date held by this user, as the payment window leaves them.
    const int n = testataSenzaRighe(QStringLiteral("INC"));
    bloccaCome(n, caso().blocco);
    esegui(QStringLiteral(
        "INSERT INTO ScadPnApp (AnnoReg, NumReg, Anno, NumProg, RigLiv, ImportoScad, ImpPagato, "
        "Stato, Prefisso, NumDoc) VALUES (%1, %2, %3, %4, 9999999, 122, 122, 'C', '.', '1')")
               .arg(st->anno)
               .arg(n)
               .arg(annoScad)
               .arg(progScad));
    const QString laScadenza
        = QStringLiteral(" FROM Scadenze WHERE Anno = %1 AND NumProg = %2").arg(annoScad).arg(progScad);
    esegui(QStringLiteral("UPDATE Scadenze SET Utente = '%1', FlStato = '4' WHERE Anno = %2 AND NumProg = %3")
               .arg(UtenteScadenze(gContesto()))
               .arg(annoScad)
               .arg(progScad));
    ASSERT_NO_FATAL_FAILURE(mostraDaCapo(n));

    st->postazione->risposte.Azzera();
    st->postazione->risposte.Rispondi(1);
    cancella();
    EXPECT_EQ(st->postazione->risposte.Testi(), QStringList { DomandaCancella });
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), n), 0);
    EXPECT_EQ(intero(QStringLiteral("SELECT COUNT(*) FROM LockGest")), 0);
    EXPECT_EQ(intero(QStringLiteral("SELECT COUNT(*) FROM ScadPnApp WHERE AnnoReg = %1 AND NumReg = %2")
                         .arg(st->anno)
                         .arg(n)),
        0);
    EXPECT_EQ(
        testoDi(QStringLiteral("SELECT COALESCE(Utente, '') || '|' || COALESCE(FlStato, '')") + laScadenza),
        QStringLiteral("|"));
    // The sale is free to be changed: its lines open.
    ASSERT_NO_FATAL_FAILURE(mostraDaCapo(fattura));
    st->postazione->risposte.Azzera();
    st->Tasto(Qt::Key_F10);
    EXPECT_NE(righeAperte(), std::nullopt) << qPrintable(detti());
}

const CasoPasso CasiPasso[] = {
    { "AlPasso0", Blocco::MioPasso0 },
    { "AlPasso1", Blocco::MioPasso1 },
};

INSTANTIATE_TEST_SUITE_P(Casi, CancellaInserimentoInterrotto,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiPasso)),
    [](const auto &info) { return NomeMotoreCaso(info); });

class TestataSenzaRigheEsistente : public EditoriTastiera, protected SenzaRighe
{
protected:
    void SetUp() override
    {
        EditoriTastiera::SetUp();
        st = p.get();
    }
};

// Regression: the refusal of an invoice without its customer's line told the operator to leave and
// reopen the lines from the header giving the customer there, which no box of a saved header took.
// Now the way it names works: left without saving, the entry stays; the customer typed into the
// header's box becomes its line 1, and it is posted under its own protocol.
TEST_P(TestataSenzaRigheEsistente, LaViaDelRifiutoCompletaLaFattura)
{
    frmPNTest &t = *p->f;
    const int n = testataSenzaRighe();
    numero = n;
    const int prot = protocolloVendite();
    ASSERT_NO_FATAL_FAILURE(mostra(n));
    p->Tasto(Qt::Key_F10);
    frmPNDettFat *ed = editoreAperto();
    ASSERT_NE(ed, nullptr) << qPrintable(detti());
    EXPECT_FALSE(ed->membri.obInIns);
    p->Tasto(Qt::Key_N, Qt::AltModifier);
    // Its lines open on the grid: a click in the account's box, for the line opened by Alt+N.
    QTest::mouseClick(ed->txt(20), Qt::LeftButton);
    p->Attendi();
    rigaFattura(*ed);
    ASSERT_FALSE(HasFatalFailure());
    p->postazione->risposte.Azzera();
    p->Tasto(Qt::Key_F10);
    p->Tasto(Qt::Key_F10);
    ASSERT_EQ(editoreAperto(), ed);
    EXPECT_TRUE(
        detti().contains(QStringLiteral("Uscire senza salvare, indicare il cliente o il fornitore nella "
                                        "testata e riaprirne le righe.")))
        << qPrintable(detti());

    p->postazione->risposte.Azzera();
    p->postazione->risposte.Rispondi(1);
    p->Tasto(Qt::Key_E, Qt::AltModifier);
    AttendiAzioniDifferite(t);
    ASSERT_EQ(editoreAperto(), nullptr) << qPrintable(detti());
    ASSERT_EQ(conta(QStringLiteral("MovPnTes"), n), 1);
    t.txt(150)->setFocus();
    p->Attendi();
    p->Scrivi(QStringLiteral("0103101"));
    p->Tasto(Qt::Key_Return);
    p->Tasto(Qt::Key_F10);
    ed = editoreAperto();
    ASSERT_NE(ed, nullptr) << qPrintable(detti());
    EXPECT_FALSE(ed->membri.obInIns);
    rigaFattura(*ed);
    ASSERT_FALSE(HasFatalFailure());
    ed->txt(20)->setFocus();
    p->Attendi();
    p->Tasto(Qt::Key_F10);
    EXPECT_EQ(editoreAperto(), nullptr) << qPrintable(detti());
    // Its due dates, proposed after its lines were changed: none yet for the 12,20 its lines now
    // make, and the close asks; "Rigenera" writes them.
    ASSERT_TRUE(t.scadenziario.mfrmScadenze && t.scadenziario.mfrmScadenze->isVisible())
        << qPrintable(detti());
    p->postazione->risposte.Azzera();
    p->postazione->risposte.Rispondi(1);
    p->Tasto(Qt::Key_H, Qt::AltModifier);
    AttendiAzioniDifferite(t);
    EXPECT_EQ(p->postazione->risposte.Testi().value(0),
        QStringLiteral("Il totale delle scadenze (0,00) non corrisponde al totale del documento (12,20).\r\n"
                       "Rigenerare le scadenze, mantenerle come sono o tornare allo scadenziario?"));
    EXPECT_NEAR(
        valore(QStringLiteral("SELECT SUM(ImportoScad) FROM Scadenze WHERE AnnoReg = %1 AND NumReg = %2")
                   .arg(p->anno)
                   .arg(n))
            .toDouble(),
        12.2, 0.001);
    EXPECT_EQ(
        intero(QStringLiteral("SELECT COUNT(*) FROM MovPnDett WHERE Anno = %1 AND NumReg = %2 AND RigReg = 1 "
                              "AND GruppoPartita = '01' AND MastroPartita = '03' AND ContoPartita = '101'")
                   .arg(p->anno)
                   .arg(n)),
        1)
        << qPrintable(detti());
    EXPECT_EQ(righeRicavo(), 1);
    EXPECT_EQ(intero(QStringLiteral("SELECT NumProt FROM MovPnTes WHERE Anno = %1 AND NumReg = %2")
                         .arg(p->anno)
                         .arg(n)),
        prot);
    EXPECT_EQ(protocolloVendite(), prot);
    EXPECT_EQ(intero(QStringLiteral("SELECT COUNT(*) FROM LockGest")), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, TestataSenzaRigheEsistente,
    ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), NomeMotoreProva);

} // namespace
} // namespace pn::test
