// Deleting and duplicating an entry from the header window over the demo company: the refusals
// and confirmations, the whole delete in one unit of work with the component's delete of the
// header row, and the two phases of a duplication.

#include "header/BancoTestata.h"

#include "common/frmMsgCom.h"
#include "header/CancellaTestata.h"
#include "kit/ui/PaginaComandi.h"
#include "store/ComLock.h"
#include "store/CopieLavoro.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// The header window recording the line editors it opens and the component's callbacks; it can
// make the component's delete of the header row look failed.
class TestataCancellazione : public frmPNTest
{
public:
    // Callbacks in the order they arrive, each as text with its arguments; the tests count or
    // search these strings, so their format must stay in step with the expectations.
    QStringList eventi;
    bool cancellazioneFallita = false;

    void GestDettaglioFat(int16_t piDaIns, bool pbDopoDupl, int32_t) override
    {
        // The base method is not called, so the request is recorded and no line editor opens. The
        // bool is written as 0 or 1.
        eventi << QStringLiteral("RigheFattura %1 %2").arg(piDaIns).arg(pbDopoDupl);
    }
    void GestDettaglioDiv(int16_t piDaIns, bool pbDopoDupl, int32_t) override
    {
        eventi << QStringLiteral("RigheDiverse %1 %2").arg(piDaIns).arg(pbDopoDupl);
    }
    QVariant PersPagPri(OpPagina op, QVariant &pvRit, QVariantList &pvArray) override
    {
        // The operation is logged as its enum number, so renumbering OpPagina would change the
        // "Pri 17" strings that the duplication test waits for.
        eventi << QStringLiteral("Pri %1").arg(static_cast<int>(op));
        return frmPNTest::PersPagPri(op, pvRit, pvArray);
    }
    QVariant PersPagDop(OpPagina op, QVariant &pvRit, QVariantList &pvArray) override
    {
        eventi << QStringLiteral("Dop %1").arg(static_cast<int>(op));
        // The flag is set to false before the base method runs, so the window's own handling sees
        // a failed delete. Other operations pass through unchanged.
        if (op == OpPagina::Cancella && cancellazioneFallita)
            pvArray[0] = false;
        return frmPNTest::PersPagDop(op, pvRit, pvArray);
    }
};

class CancellaDallaTestata : public ::testing::Test
{
protected:
    // Loads the window on the given archive and, when numReg is positive, searches for that entry
    // and leaves it in Visualizza mode. With zero or less it stops after loading, with no entry
    // selected.
    void Apri(const QString &archivio, int32_t numReg)
    {
        f = &banco->Finestra<TestataCancellazione>(archivio);
        f->Carica();
        ASSERT_EQ(f->oiLoadOk, 1);
        f->show();
        QApplication::processEvents();
        if (numReg <= 0)
            return;
        f->txt(20)->setText(QString::number(banco->anno));
        f->txt(10)->setText(QString::number(numReg));
        f->ButtonComando(QStringLiteral("Ricerca"));
        ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Visualizza);
        banco->LasciaScattare();
        // Cleared last, so that the log holds what the command under test causes and not the
        // callbacks of the search.
        f->eventi.clear();
    }
    QVariant valore(const QString &sql)
    {
        QSqlQuery q = banco->conn.Interroga(banco->chiave, sql);
        return q.next() ? q.value(0) : QVariant();
    }
    // Both arguments go into the SQL text as they are; passing "1 = 1" as the condition counts the
    // whole table.
    int conta(const QString &tabella, const QString &dove)
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabella, dove)).toInt();
    }
    QString entry2() const { return QStringLiteral("Anno = %1 AND NumReg = 2").arg(banco->anno); }
    // Debit progressive of account 01/02/001 for the year, read before and after a command to see
    // whether the delete touched it. A missing row reads as 0.
    double dareBanca()
    {
        return valore(
            QStringLiteral("SELECT ProgrDare FROM PdcProg WHERE Anno = %1 AND CoPartGruppo = '01' AND "
                           "CoPartMastro = '02' AND CoPartConto = '001'")
                .arg(banco->anno))
            .toDouble();
    }

    std::unique_ptr<BancoTestata> banco = std::make_unique<BancoTestata>(MotoreProva::Sqlite);
    // Null until Apri has run, so anything set on the window, such as cancellazioneFallita, must
    // come after it.
    TestataCancellazione *f = nullptr;
};

TEST_F(CancellaDallaTestata, ConfermataToglieLaRegistrazioneEIProgressivi)
{
    Apri(QStringLiteral("N"), 2);
    const double prima = dareBanca();
    // The answer is queued before the command because the question is asked and answered inside
    // ButtonComando. Here 1 consents and 2 declines.
    banco->messaggi.Rispondi(1);
    f->ButtonComando(QStringLiteral("Cancella"));
    ASSERT_EQ(banco->messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(banco->messaggi.Ultimo().testo(),
        QStringLiteral("Confermi cancellazione di questo movimento\r\nE di tutti i relativi dettagli"));
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), entry2()), 0);
    EXPECT_EQ(conta(QStringLiteral("MovPnDett"), entry2()), 0);
    // Entry 2 had put 1000 in debit on this account, so removing it must lower the progressive by
    // exactly that amount.
    EXPECT_DOUBLE_EQ(dareBanca(), prima - 1000);
    // The lock must be gone on both sides: no row left in LockGest, and no key remembered by the
    // window in msRecLock.
    EXPECT_EQ(conta(QStringLiteral("LockGest"), QStringLiteral("1 = 1")), 0);
    EXPECT_TRUE(f->msRecLock.isEmpty());
    EXPECT_EQ(f->ogComPag->Modo(), ModoPagina::Ricerca);
    // The other two entries survive, which shows that the delete was limited to the key of entry
    // 2.
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), QStringLiteral("1 = 1")), 2);
}

// Regression: a failed header delete left the entry without lines and its progressives taken out.
TEST_F(CancellaDallaTestata, SeIlComponenteNonCancellaLaTestataTuttoTornaComEra)
{
    Apri(QStringLiteral("N"), 2);
    const double prima = dareBanca();
    f->cancellazioneFallita = true;
    banco->messaggi.Rispondi(1);
    f->ButtonComando(QStringLiteral("Cancella"));
    // Header, both lines and the progressive must all be as before: the work already done on lines
    // and progressives is undone along with the header. The lock is released on this path too.
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), entry2()), 1);
    EXPECT_EQ(conta(QStringLiteral("MovPnDett"), entry2()), 2);
    EXPECT_DOUBLE_EQ(dareBanca(), prima);
    EXPECT_EQ(conta(QStringLiteral("LockGest"), QStringLiteral("1 = 1")), 0);
}

// The answers that do not consent: "Annulla", and 0 from a message window already in use.
// Regression: the answer 0 of a busy message window was taken for consent.
struct CasoNonConfermata
{
    // Becomes the last part of the test name, so it may hold only letters, digits and underscores
    // and must differ between cases.
    const char *nome;
    bool finestraOccupata;
};

class NonConfermata : public CancellaDallaTestata, public ::testing::WithParamInterface<CasoNonConfermata>
{
};

TEST_P(NonConfermata, NonCancellaNiente)
{
    Apri(QStringLiteral("N"), 2);
    const double prima = dareBanca();
    if (GetParam().finestraOccupata) {
        // The 1 answers the outer "Elaborazione in corso" message. Cancella is pressed while that
        // message is still open, so its own question finds the window busy and gets 0.
        banco->messaggi.Rispondi(1, [this] { f->ButtonComando(QStringLiteral("Cancella")); });
        frmMsgCom::msgCom(QStringLiteral("Elaborazione in corso"));
    } else {
        banco->messaggi.Rispondi(2);
        f->ButtonComando(QStringLiteral("Cancella"));
    }
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), entry2()), 1);
    EXPECT_EQ(conta(QStringLiteral("MovPnDett"), entry2()), 2);
    EXPECT_DOUBLE_EQ(dareBanca(), prima);
    EXPECT_EQ(conta(QStringLiteral("LockGest"), QStringLiteral("1 = 1")), 0);
    // The entry stays on display, whereas a completed delete moves the window to Ricerca.
    EXPECT_EQ(f->ogComPag->Modo(), ModoPagina::Visualizza);
}

INSTANTIATE_TEST_SUITE_P(Risposte, NonConfermata,
    ::testing::Values(CasoNonConfermata { "Annulla", false }, CasoNonConfermata { "FinestraOccupata", true }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(CancellaDallaTestata, StampataSiRifiutaSenzaChiedere)
{
    // Without a WHERE clause this marks every entry as printed. It runs before Apri so that the
    // window loads the changed state.
    EseguiInTransazione(
        banco->conn, banco->chiave, QStringLiteral("UPDATE MovPnTes SET StatoGio = 'G', StatoIva = 'I'"));
    Apri(QStringLiteral("N"), 2);
    f->ButtonComando(QStringLiteral("Cancella"));
    // No answer is queued: the single message is the refusal itself, with just an Ok button, and
    // no confirmation follows it.
    ASSERT_EQ(banco->messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(banco->messaggi.Ultimo().testo(),
        QStringLiteral("Impossibile Cancellare registrazioni con stato del Giornale Bollato: ")
            + (f->lab.Esiste(250) ? f->lab(250)->text() : QStringLiteral("G")));
    EXPECT_EQ(banco->messaggi.Ultimo().pulsanti(), QStringList { QStringLiteral("&Ok") });
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), entry2()), 1);
    EXPECT_EQ(conta(QStringLiteral("MovPnDett"), entry2()), 2);
}

TEST_F(CancellaDallaTestata, DallaFatturazioneChiedeDueVolte)
{
    EseguiInTransazione(
        banco->conn, banco->chiave, QStringLiteral("UPDATE MovPnTes SET AnnoFat = 2026, NumRifFat = 4"));
    Apri(QStringLiteral("N"), 2);
    // One answer for each question: the invoice warning comes first, then a second confirmation.
    // Both must be 1 for the delete to go ahead.
    banco->messaggi.Rispondi(1).Rispondi(1);
    f->ButtonComando(QStringLiteral("Cancella"));
    ASSERT_EQ(banco->messaggi.Messaggi().size(), 2u);
    EXPECT_EQ(banco->messaggi.Messaggi().front().testo(),
        QStringLiteral(
            "Registrazione proveniente da gestione fatture\r\nConfermi cancellazione (il numeratore non "
            "sarà comunque modificato)"));
    // The focus starts on the second button, so consenting to the invoice warning takes a
    // deliberate choice.
    EXPECT_EQ(banco->messaggi.Messaggi().front().richiesta.pulsanteFuoco, 2);
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"), entry2()), 0);
}

// --- duplication -----------------------------------------------------------------------------------

TEST_F(CancellaDallaTestata, DuplicaNumeraSvuotaERipeteIlComandoDalTimer)
{
    const int anno = banco->anno;
    // Entry 5 gets a header and two balanced lines, 10 in debit and 10 in credit. Protocol V/9 is
    // filled in on the header and on both lines, so that its absence from the copy proves it was
    // cleared.
    for (const QString &sql :
        { QStringLiteral(
              "INSERT INTO MovPnTesFitt (Anno, NumReg, DataReg, Causale, Moneta, Cambio, PreProt, NumProt, "
              "PreDoc, NumDoc, StatoGio) VALUES (%1, 5, '%1-01-20', 'GIR', 'Euro', 1, 'V', 9, 'A', '17', "
              "'S')"),
            QStringLiteral(
                "INSERT INTO MovPnDettFitt (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
                "MastroPartita, ContoPartita, DareAvere, Importo, ImportoMon, PreProt, NumProt) VALUES "
                "(%1, 5, 1, 1, '1', '01', '02', '001', 'D', 10, 10, 'V', 9), (%1, 5, 2, 2, '1', '01', "
                "'01', '001', 'A', 10, 10, 'V', 9)") })
        EseguiInTransazione(banco->conn, banco->chiave, sql.arg(anno));
    Apri(QStringLiteral("F"), 5);
    banco->messaggi.Rispondi(1);
    f->ButtonComando(QStringLiteral("Duplica"));
    ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Duplicazione);
    // The first phase keeps the key of the source, year and number 5, while field 10 already shows
    // 6, the number of the copy.
    EXPECT_EQ(f->cancella.miAnnoDupl, anno);
    EXPECT_EQ(f->cancella.mlNumRegDupl, 5);
    EXPECT_EQ(banco->Testo(10), QStringLiteral("6"));
    for (int i : { 70, 80, 90, 110, 120, 130, 250, 260 })
        EXPECT_TRUE(banco->Testo(i).isEmpty()) << i;
    // The second "Duplica" comes from the timer, without a second question.
    AttendiFinche([&] { return f->eventi.count(QStringLiteral("Pri 17")) >= 2; });
    // The wait ends at two or more, so this checks for exactly two: one from the button and one
    // from the timer. The single message below shows that the repeat asked nothing.
    EXPECT_EQ(f->eventi.count(QStringLiteral("Pri 17")), 2) << f->eventi.join(u',').toStdString();
    EXPECT_EQ(banco->messaggi.Messaggi().size(), 1u) << banco->messaggi.Testi().join(u'|').toStdString();

    // The copy saved by the second command: the lines under its key, and the line editor opened
    // after the duplication.
    EXPECT_EQ(f->ogComPag->Modo(), ModoPagina::Visualizza);
    EXPECT_EQ(
        valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTesFitt WHERE Anno = %1 AND NumReg = 6").arg(anno))
            .toInt(),
        1);
    // The 0 is piDaIns and the 1 is pbDopoDupl, so the editor was asked for as following a
    // duplication.
    EXPECT_TRUE(f->eventi.contains(QStringLiteral("RigheDiverse 0 1"))) << f->eventi.join(u',').toStdString();
    // The copied lines are looked up in MovPNDettFittApp, not in MovPnDettFitt where the source
    // lines were inserted.
    EXPECT_EQ(
        conta(QStringLiteral("MovPNDettFittApp"),
            QStringLiteral("Anno = %1 AND NumReg = 6 AND PreProt IS NULL AND NumProt IS NULL").arg(anno)),
        2);
    // The copy is still locked after the save, because the recorded line editor does nothing; the
    // test therefore releases the lock itself through msRecLock.
    EXPECT_EQ(valore(QStringLiteral("SELECT Stato FROM LockGest WHERE NumReg = 6")).toString(), u"S");
    SbloccaMov(ggComLock(), f->msRecLock);
}

TEST_F(CancellaDallaTestata, DuplicaConLaCopiaInUsoNonApreLeRighe)
{
    // Another user already holds number 6. The lock type is taken from archive F, so that it
    // matches the one the window works with.
    EseguiInTransazione(banco->conn, banco->chiave,
        QStringLiteral(
            "INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES ('%1', %2, 6, "
            "'luigi', '1', 'C')")
            .arg(ArchivioDi(QStringLiteral("F"))->tipoGestione)
            .arg(banco->anno));
    Apri(QStringLiteral("F"), 0);
    f->txt(20)->setText(QString::number(banco->anno));
    f->txt(10)->setText(QStringLiteral("6"));
    f->eventi.clear();
    // Sets by hand what the first phase would leave, source 5 here and target 6 in the fields, so
    // that DuplRigheDett can be called directly without the timer.
    f->cancella.miAnnoDupl = static_cast<int16_t>(banco->anno);
    f->cancella.mlNumRegDupl = 5;
    DuplRigheDett(*f);
    EXPECT_TRUE(f->eventi.isEmpty());
    // The one row left is the one inserted above: the refused copy neither adds a lock of its own
    // nor removes the other user's.
    EXPECT_EQ(conta(QStringLiteral("LockGest"), QStringLiteral("1 = 1")), 1);
}

} // namespace
