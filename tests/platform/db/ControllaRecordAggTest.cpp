// The check of the rows the last statement touched, on both engines, and its message held until
// the unit of work is over.

#include "contesto/ControllaRecordAgg.h"
#include "contesto/Messaggi.h"
#include "platform/db/DbConn.h"
#include "platform/db/Transazioni.h"
#include "platform/util/ErroreVb.h"
#include "support/DatabaseProva.h"
#include "support/MessaggiScriptati.h"

using namespace pn;
using namespace pn::test;

namespace {

struct CasoRecordAgg
{
    const char *nome;
    const char *sql; // run on three due dates of 2026 (NumProg 1 to 3)
    int32_t attesi;
    bool risposta;
};

const CasoRecordAgg CasiRecordAgg[] = {
    { "InserimentoAttesoUno", "INSERT INTO Scadenze (Anno, NumProg) VALUES (2026, 4)", 1, true },
    { "PiuRigheDelleAttese", "UPDATE Scadenze SET Rata = 1 WHERE Anno = 2026", 2, true },
    { "QuanteLeAttese", "UPDATE Scadenze SET Rata = 1 WHERE NumProg <= 2", 2, true },
    { "MenoRigheDelleAttese", "UPDATE Scadenze SET Rata = 1 WHERE NumProg = 1", 2, false },
    { "NessunaRigaAttesaUna", "UPDATE Scadenze SET Rata = 1 WHERE Anno = 1999", 1, false },
    // An expected count of 0 always passes and shows nothing.
    { "NessunaRigaAtteseZero", "DELETE FROM Scadenze WHERE Anno = 1999", 0, true },
};

class RecordAgg : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        if (IsSkipped())
            return;
        esegui(QStringLiteral("INSERT INTO Scadenze (Anno, NumProg) VALUES (2026, 1), (2026, 2), (2026, 3)"));
    }
    MessaggiScriptati msg;
};

TEST_P(RecordAgg, RigheToccateDallUltimaIstruzione)
{
    for (const CasoRecordAgg &c : CasiRecordAgg) {
        SCOPED_TRACE(c.nome);
        const size_t prima = msg.Messaggi().size();
        const QString testo = QStringLiteral("Riga non aggiornata\r\n") + QString::fromLatin1(c.sql);
        {
            AvvisiDopoUnita avvisi(msg);
            Transazione t(conn, chiave);
            conn.Scrivi(chiave, QString::fromLatin1(c.sql));
            EXPECT_EQ(ControllaRecordAgg(conn, chiave, avvisi, testo, c.attesi), c.risposta);
            t.conferma();
        }
        if (c.risposta) {
            EXPECT_EQ(msg.Messaggi().size(), prima);
            continue;
        }
        ASSERT_EQ(msg.Messaggi().size(), prima + 1);
        EXPECT_EQ(msg.Ultimo().testo(), testo);
        EXPECT_EQ(msg.Ultimo().pulsanti(), QStringList { QStringLiteral("&Ok") });
        EXPECT_EQ(msg.Ultimo().richiesta.largForm, 80);
        EXPECT_EQ(msg.Ultimo().richiesta.latiForm, 600);
        EXPECT_FALSE(msg.Ultimo().richiesta.suona);
    }
}

// Inside a unit of work the message waits for its end: nobody else's save waits on an "&Ok".
TEST_P(RecordAgg, IlMessaggioDopoLaFineDellUnita)
{
    {
        AvvisiDopoUnita avvisi(msg);
        Transazione t(conn, chiave);
        conn.Scrivi(chiave, QStringLiteral("UPDATE Scadenze SET Rata = 1 WHERE Anno = 1999"));
        EXPECT_FALSE(ControllaRecordAgg(conn, chiave, avvisi, QStringLiteral("Riga non aggiornata"), 1));
        EXPECT_TRUE(msg.Messaggi().empty());
        t.conferma();
    }
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_EQ(msg.Ultimo().testo(), QStringLiteral("Riga non aggiornata"));
}

// What the connection manager raises passes: a key without a connection.
TEST_P(RecordAgg, UnaChiaveSenzaConnessioneSolleva)
{
    EXPECT_THROW(ControllaRecordAgg(conn, QStringLiteral("nessuna"), msg, QStringLiteral("x"), 1), ErroreVb);
    EXPECT_TRUE(msg.Messaggi().empty());
}

INSTANTIATE_TEST_SUITE_P(Motori, RecordAgg, PN_MOTORI_DB);

} // namespace
