// The run as the journal header calls it: the program's context, the operator's settings at the
// host, and every step of the run.

#include "aggiva/AggIvaProg.h"
#include "aggiva/DittaIvaProva.h"
#include "aggiva/ProvaAggIva.h"
#include "support/DatabaseProva.h"
#include "support/MenuHostMemoria.h"
#include "support/StatoProgramma.h"

using namespace pn;
using namespace pn::test;

namespace {

// One entry registered on 15 January 2026 for a document of 20 December 2025, so that two plafond
// periods compete: the fourth of 2025 and the first of 2026.
class AggIvaProgramma : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        // The form of AggIvaProg called here takes no context argument, so the connection, key and
        // host are set in the global one.
        gContesto() = ContestoProva(conn, chiave, &host);
        DittaIvaProva d([this](const QString &s) { esegui(s); });
        d.causale({ .codice = "FA", .tipoCausale = "A", .tipoReg = "A" });
        d.iva({ .codice = "NI", .tipoIva = "3", .aggPlafond = "S" });
        d.conto("04", "01", "0001", "F");
        d.libro(2026, "A", "", "A1");
        d.riepilogo(2026, "A1", "T", "S");
        d.plafond(2025, "A1", 4);
        d.plafond(2026, "A1", 1);
        d.movimento(
            { .anno = 2026, .numReg = 7, .dataReg = "2026-01-15", .causale = "FA", .dataDoc = "2025-12-20" });
        d.rigaUno(2026, 7, "F", "04", "01", "0001");
        d.rigaIva(
            2026, 7, { .iva = "NI", .imponibile = "1000", .imposta = "0", .tipo = "F", .gruppo = "04" });
    }
    QString plafond(int anno, int periodo)
    {
        return Valore(conn, chiave, QStringLiteral("Plafond"), QStringLiteral("PlafondUtil"),
            QStringLiteral("Anno = %1 AND Periodo = %2").arg(anno).arg(periodo));
    }
    // Runs over entry 7 of 2026 alone and returns the message, empty on success. The using line
    // below keeps the base overload, which takes SQL text, visible beside this one.
    QString esegui(const char *segno)
    {
        QString msg;
        AggIvaProg(QStringLiteral("15/01/2026"), QStringLiteral("15/01/2026"), 0,
            QStringLiteral("Riaggiornamento movimento iva da prima nota"), msg, QString(),
            QStringLiteral("7"), QStringLiteral("7"), QString::fromLatin1(segno), 0, QStringLiteral("2026"));
        return msg;
    }
    using DbProva::esegui;

    StatoProgramma stato;
    MenuHostMemoria host;
};

// With "D" the document's date chooses the period: December 2025 is quarter 4, so the 1000 goes
// there and January stays at 0. The run with "-" must bring both the amount and the invoice count
// back to 0.
TEST_P(AggIvaProgramma, ImpostazionePersonaleDelPeriodoDelPlafond)
{
    host.ImpostaPersonal(QStringLiteral("PN"), QStringLiteral("PlafPeriodoDa"), QStringLiteral("D"));
    ASSERT_EQ(esegui("+"), QString());
    EXPECT_EQ(plafond(2025, 4), QStringLiteral("1000"));
    EXPECT_EQ(plafond(2026, 1), QStringLiteral("0"));
    EXPECT_EQ(Valore(conn, chiave, QStringLiteral("PdcProgIva"), QStringLiteral("NumFat"),
                  QStringLiteral("Anno = 2026 AND CoPartGruppo = '04' AND CliCoint = 'N'")),
        QStringLiteral("1"));
    ASSERT_EQ(esegui("-"), QString());
    EXPECT_EQ(plafond(2025, 4), QStringLiteral("0"));
    EXPECT_EQ(Valore(conn, chiave, QStringLiteral("PdcProgIva"), QStringLiteral("NumFat"),
                  QStringLiteral("Anno = 2026 AND CoPartGruppo = '04' AND CliCoint = 'N'")),
        QStringLiteral("0"));
}

// Without the setting the registration date decides, and the same 1000 goes to quarter 1 of 2026.
TEST_P(AggIvaProgramma, SenzaImpostazioneIlPeriodoDellaRegistrazione)
{
    ASSERT_EQ(esegui("+"), QString());
    EXPECT_EQ(plafond(2025, 4), QStringLiteral("0"));
    EXPECT_EQ(plafond(2026, 1), QStringLiteral("1000"));
}

// An entry held by another user fails the run with a message naming the user and the entry, and
// leaves both the plafond and the entry's state as they were.
TEST_P(AggIvaProgramma, RegistrazioneInUsoRifiutata)
{
    DittaIvaProva d([this](const QString &s) { esegui(s); });
    d.blocco(2026, 7, "MARIO");
    EXPECT_EQ(esegui("+"),
        QStringLiteral("Errore durante l'aggiornamento IVA: errore 3260 Registrazione in uso da MARIO - "
                       "Anno: 2026 Numero: 7"));
    EXPECT_EQ(plafond(2026, 1), QStringLiteral("0"));
    EXPECT_EQ(StatoIvaDi(conn, chiave, 2026, 7), QString());
}

INSTANTIATE_TEST_SUITE_P(Motori, AggIvaProgramma, PN_MOTORI_DB);

} // namespace
