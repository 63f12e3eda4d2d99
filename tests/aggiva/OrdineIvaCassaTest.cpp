// The order of a cash-basis invoice's registrations: which other registration of the same
// document blocks the shown entry's update or de-update, and how the refusal names it.

#include "aggiva/OrdineIvaCassa.h"
#include "aggiva/DittaIvaProva.h"
#include "store/ProvaStore.h"

using namespace pn;
using namespace pn::test;

namespace {

// The shown entry: the invoice 2026/10 of 10 March, its line 2 on the supplier 04.01.0001 under
// VAT on a cash basis for document A/15 of 5 March.
constexpr int Anno = 2026;
// Cases on the same date are ordered by this number: 9 counts as earlier and 11 as later.
constexpr int NumReg = 10;
// Registrazione writes the same date as text, so the two must be changed together.
const QDate DataReg(2026, 3, 10);

// Riga carries the document on a cash-basis line, RigaOrdinaria carries it on a line without the
// cash-basis flag, and NotaCredito carries it in the header instead of on the line.
enum class Tipo { Riga, NotaCredito, RigaOrdinaria };

// The other registration of the case.
struct CasoOrdine
{
    // It ends up in the generated test name, so it must be unique and use only letters, digits and
    // underscores.
    const char *nome;
    // Passed straight to the search: false for a de-update, true for an update.
    bool riagg;
    int numReg;
    const char *dataReg;
    const char *statoIva; // nullptr = not updated
    Tipo tipo;
    const char *conto; // the account of its line
    const char *atteso; // "" none blocks, else "W1 W2"
};

// The engine is part of the parameter, so each test opens its own database with Apri and ends with
// Chiudi.
class OrdineIvaCassa : public DbProvaCaso,
                       public ::testing::TestWithParam<std::tuple<MotoreProva, CasoOrdine>>
{
protected:
    void Registrazione()
    {
        testata(NumReg, "2026-03-10", "A", "N", nullptr);
        riga(NumReg, 1, "0001", nullptr, "N");
        riga(NumReg, 2, "0001", "A", "S");
    }
    // preOrig decides three columns at once: null leaves the whole original document NULL, while
    // "A" also writes number 15 and date 2026-03-05. A half-filled document reference cannot
    // arise.
    void testata(int numReg, const char *data, const char *stato, const char *ivaCassa, const char *preOrig)
    {
        esegui(
            QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, StatoIva, IvaPerCassa, PreDocOrig, "
                           "NumDocOrig, DataDocOrig) VALUES (%1, %2, %3, %4, %5, %6, %7, %8)")
                .arg(Anno)
                .arg(numReg)
                .arg(Txt(data), Txt(stato), Txt(ivaCassa), Txt(preOrig), Txt(preOrig ? "15" : nullptr),
                    Txt(preOrig ? "2026-03-05" : nullptr)));
    }
    // As with the header, a null preDoc clears prefix, number and date together. Group and ledger
    // are fixed at 04.01, so conto alone decides whether the line is on the same supplier.
    void riga(int numReg, int rigReg, const char *conto, const char *preDoc, const char *ivaCassa)
    {
        esegui(QStringLiteral("INSERT INTO MovPnDett (Anno, NumReg, RigReg, GruppoPartita, MastroPartita, "
                              "ContoPartita, PreDoc, NumDoc, DataDoc, IvaPerCassa) VALUES (%1, %2, %3, '04', "
                              "'01', %4, %5, %6, %7, %8)")
                   .arg(Anno)
                   .arg(numReg)
                   .arg(rigReg)
                   .arg(Txt(conto), Txt(preDoc), Txt(preDoc ? "15" : nullptr),
                       Txt(preDoc ? "2026-03-05" : nullptr), Txt(ivaCassa)));
    }
    void altra(const CasoOrdine &c)
    {
        switch (c.tipo) {
        case Tipo::Riga:
            testata(c.numReg, c.dataReg, c.statoIva, "N", nullptr);
            riga(c.numReg, 1, c.conto, "A", "S");
            break;
        case Tipo::RigaOrdinaria:
            testata(c.numReg, c.dataReg, c.statoIva, "N", nullptr);
            riga(c.numReg, 1, c.conto, "A", "N");
            break;
        case Tipo::NotaCredito:
            testata(c.numReg, c.dataReg, c.statoIva, "S", "A");
            riga(c.numReg, 1, c.conto, nullptr, "N");
            break;
        }
    }
};

// One run covers both halves of the refusal: which registration is found, and the text built from
// it.
TEST_P(OrdineIvaCassa, RegistrazioneCheBloccaENomeNelRifiuto)
{
    const auto &[motore, c] = GetParam();
    if (!Apri(motore))
        GTEST_SKIP() << "nessun server di prova";
    Registrazione();
    altra(c);
    const auto r = CercaFuoriOrdine(ctx, Anno, NumReg, DataReg, c.riagg);
    // Cases that expect no block must leave here, because splitting an empty text gives a single
    // element and parole.at(1) below would be out of range.
    if (!*c.atteso) {
        EXPECT_FALSE(r.has_value());
        Chiudi();
        return;
    }
    // ASSERT and not EXPECT, since the next lines dereference the optional.
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->numReg, c.numReg);
    EXPECT_EQ(r->anno, Anno);
    // The two words fill separate gaps in the message: "successiva già" gives "registrazione
    // successiva relativa a questa fattura già aggiornata", while "precedente non" gives
    // "registrazione precedente relativa a questa fattura non aggiornata".
    const QStringList parole = QString::fromUtf8(c.atteso).split(u' ');
    EXPECT_EQ(TestoFuoriOrdine(*r, DataReg, NumReg),
        QStringLiteral("Impossibile eseguire operazione perchè esiste registrazione %1 relativa a questa "
                       "fattura %2 aggiornata\r\nAnno: 2026 Numero: %3")
            .arg(parole.at(0), parole.at(1))
            .arg(c.numReg));
    Chiudi();
}

// The later block is what a de-update looks for; the update looks for the earlier one as well.
INSTANTIATE_TEST_SUITE_P(Casi, OrdineIvaCassa,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::Values(CasoOrdine { "DisaggSuccessivaAggiornata", false, 20, "2026-04-10", "A", Tipo::Riga,
                              "0001", "successiva già" },
            CasoOrdine {
                "DisaggSuccessivaNonAggiornata", false, 20, "2026-04-10", nullptr, Tipo::Riga, "0001", "" },
            CasoOrdine { "DisaggStessaDataNumeroMaggiore", false, 11, "2026-03-10", "A", Tipo::Riga, "0001",
                "successiva già" },
            CasoOrdine {
                "DisaggStessaDataNumeroMinore", false, 9, "2026-03-10", "A", Tipo::Riga, "0001", "" },
            CasoOrdine {
                "DisaggPrecedenteNonAggiornata", false, 5, "2026-03-01", nullptr, Tipo::Riga, "0001", "" },
            CasoOrdine { "DisaggNotaCreditoSuccessiva", false, 30, "2026-05-02", "A", Tipo::NotaCredito,
                "0001", "successiva già" },
            CasoOrdine { "DisaggAltroConto", false, 20, "2026-04-10", "A", Tipo::Riga, "0002", "" },
            CasoOrdine {
                "DisaggRigaNonPerCassa", false, 20, "2026-04-10", "A", Tipo::RigaOrdinaria, "0001", "" },
            CasoOrdine { "RiaggPrecedenteNonAggiornata", true, 5, "2026-03-01", nullptr, Tipo::Riga, "0001",
                "precedente non" },
            CasoOrdine { "RiaggStessaDataNumeroMinore", true, 9, "2026-03-10", nullptr, Tipo::Riga, "0001",
                "precedente non" },
            CasoOrdine { "RiaggSuccessivaAggiornata", true, 20, "2026-04-10", "A", Tipo::Riga, "0001",
                "successiva già" },
            CasoOrdine { "RiaggPrecedenteAggiornata", true, 5, "2026-03-01", "A", Tipo::Riga, "0001", "" },
            // An earlier registration of the same document on another account does not block.
            CasoOrdine {
                "RiaggPrecedenteAltroConto", true, 5, "2026-03-01", nullptr, Tipo::Riga, "0002", "" })),
    [](const auto &info) {
        // The engine prefix keeps the names distinct, as each case runs on both engines, for
        // example Sqlite_DisaggAltroConto and Postgres_DisaggAltroConto.
        return std::string(std::get<0>(info.param) == MotoreProva::Sqlite ? "Sqlite_" : "Postgres_")
            + std::get<1>(info.param).nome;
    });

} // namespace
