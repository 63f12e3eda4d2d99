// The VAT transfer registration on both engines: its reference text, its accounts and sides, its
// number, its posting and taking back, its deletion cases and the simulations that write nothing.

#include "ivacassa/GiroIva.h"

#include "ProvaIvaCassa.h"
#include "platform/db/Transazioni.h"
#include "support/TestiProva.h"

#include <tuple>

using namespace pn;
using namespace pn::test;

namespace {

using pn::test::T;

// --- the reference text ------------------------------------------------------------------------

struct CasoDescr
{
    const char *nome;
    // A single dot stands for no prefix and drops the slash as well, giving 123; an empty text
    // keeps the slash and gives /123.
    const char *preDoc;
    const char *numDoc;
    const char *atteso;
};

// The text gives up its parts in turn to stay within 30 characters. A/987/19 with Rif.Doc. and
// "del" would take 31, so "del" goes. AB/12345678 with its date is 22 long and still takes
// Rif.Doc., exactly 30; at 23 that shrinks to Doc., which fits up to 26; at 27 there is no lead
// word. VENDITE/2019-987/BCD with the date is 31 long, so the first letter is cut and the date is
// kept whole.
const CasoDescr CasiDescr[] = {
    { "SenzaPrefisso", ".", "123", "Rif.Doc.123 del 15/03/2019" },
    { "OttoCaratteriUnoSpazio", "A", "987/19", "Rif.Doc.A/987/19 15/03/2019" },
    { "VentiquattroCaratteri", "FT", "2019/987AB", "Doc.FT/2019/987AB 15/03/2019" },
    { "OltreTrentaUltimiTrenta", "VENDITE", "2019-987/BCD", "ENDITE/2019-987/BCD 15/03/2019" },
    { "PrefissoVuoto", "", "123", "Rif.Doc./123 del 15/03/2019" },
    { "VentidueCaratteri", "AB", "12345678", "Rif.Doc.AB/12345678 15/03/2019" },
    { "VentitreCaratteri", "ABC", "12345678", "Doc.ABC/12345678 15/03/2019" },
    { "VentiseiCaratteri", "ABCD", "1234567890", "Doc.ABCD/1234567890 15/03/2019" },
    { "VentisetteSenzaPrefisso", "ABCDE", "1234567890", "ABCDE/1234567890 15/03/2019" },
};

class DescrizioneGiro : public ::testing::TestWithParam<CasoDescr>
{
};

TEST_P(DescrizioneGiro, TestoDelRiferimento)
{
    const CasoDescr &c = GetParam();
    const QString t = DescrAgg(T(c.preDoc), T(c.numDoc), QDate(2019, 3, 15));
    EXPECT_EQ(t, T(c.atteso));
    // Checked apart from the text, so a new case whose expected text is itself too long still
    // fails.
    EXPECT_LE(t.size(), 30);
}

INSTANTIATE_TEST_SUITE_P(Casi, DescrizioneGiro, ::testing::ValuesIn(CasiDescr),
    [](const auto &info) { return std::string(info.param.nome); });

// --- a company with the transfer accounts ------------------------------------------------------

class ProvaGiro : public DbProvaCaso, public DittaIvaCassa
{
protected:
    // False means that the engine is not available, and SetUp then skips the test. Prepara works
    // on the connection that Apri has just opened, so it cannot come earlier.
    bool Avvia(MotoreProva motore)
    {
        if (!Apri(motore))
            return false;
        Prepara(conn, chiave, ctx);
        // Progressives already on two of the accounts, which the registrations move and restore.
        Esegui(
            QStringLiteral("INSERT INTO PdcProg (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, "
                           "SaldoIniziale, ProgrDare, ProgrAvere) VALUES (2026, '1', '25', '05', '001', 0, "
                           "1000, 300), (2026, '1', '25', '02', '001', 0, 50, 70)"));
        return true;
    }

    // Writes the document, opens it as a record and creates its transfer in a transaction. The
    // result comes back in the return value, in anno and numReg, and in errori and avvisi. Tests
    // start the key at -1 and 0, so that they can see whether the call has touched it.
    bool Crea(const DocumentoCassa &d, const char *importo, int16_t &anno, int32_t &numReg,
        ContestoRipartIva corsa = ContestoRipartIva::Per(0), QDate data = QDate(2026, 3, 10))
    {
        // Written before the transaction opens, so a failed creation takes back the registration
        // but leaves the document.
        ScriviDocumento(d);
        const QString rec = ApriDocumento(d.identif);
        Transazione t(conn, chiave);
        const bool esito
            = CreaRegGiroIva(ctx, messaggi, corsa, errori, recDat, rec, Eur(importo), anno, numReg, data);
        // As the run does: a registration that failed takes the caller's unit back.
        if (esito)
            t.conferma();
        // corsa is a copy belonging to this call, so its notices would be lost if they were not
        // added to the fixture's text here.
        avvisi += corsa.avvisi;
        return esito;
    }

    // The document has to exist already, because the deletion works from its record: the
    // registration is compared with it, and a key of -100 is replaced by the one the document
    // holds.
    bool Cancella(int16_t anno, int32_t numReg, int32_t identif = 1,
        ContestoRipartIva corsa = ContestoRipartIva::Per(0))
    {
        const QString rec = ApriDocumento(identif);
        Transazione t(conn, chiave);
        const bool esito = CancRegGiroIva(ctx, corsa, errori, recDat, rec, anno, numReg);
        // Confirmed on a refusal too, unlike in Crea, so that anything a refused deletion had
        // changed would stay in the tables and show in the checks that follow.
        t.conferma();
        avvisi += corsa.avvisi;
        return esito;
    }

    // The fixed order lets two snapshots be compared as lists, and COALESCE makes an empty
    // progressive equal to 0. The figures cover 2026 alone, so movements of another year do not
    // show here.
    QStringList Progressivi()
    {
        return Righe(QStringLiteral("SELECT CoPartGruppo, CoPartMastro, CoPartConto, COALESCE(ProgrDare, 0), "
                                    "COALESCE(ProgrAvere, 0) FROM PdcProg WHERE Anno = 2026 ORDER BY "
                                    "CoPartGruppo, CoPartMastro, CoPartConto"));
    }
    // Leaves out accounts with both figures at 0. A registration can open a new row that remains
    // after it is taken back, and with that row in the list the two snapshots would differ
    // although no amount is left.
    QStringList ProgressiviNonZero()
    {
        return Righe(QStringLiteral("SELECT CoPartGruppo, CoPartMastro, CoPartConto, COALESCE(ProgrDare, 0), "
                                    "COALESCE(ProgrAvere, 0) FROM PdcProg WHERE Anno = 2026 AND "
                                    "(COALESCE(ProgrDare, 0) <> 0 OR COALESCE(ProgrAvere, 0) <> 0) ORDER BY "
                                    "CoPartGruppo, CoPartMastro, CoPartConto"));
    }

    // Neither Crea nor Cancella clears this text, so a test that calls both reads the errors of
    // the two together.
    QString errori;
    QString avvisi; // the notices, apart from the errors
};

// Together with the overload for tuples this lets one SetUp serve both kinds of parameter, the
// bare engine and the engine with a case.
MotoreProva MotoreDi(MotoreProva m)
{
    return m;
}

template<typename Caso> MotoreProva MotoreDi(const std::tuple<MotoreProva, Caso> &p)
{
    return std::get<0>(p);
}

// A fixture on both engines, the company opened before each case and closed after it; its
// parameter is the engine, or the engine and a case.
template<typename Parametro> class GiroSuMotore : public ::testing::TestWithParam<Parametro>, public ProvaGiro
{
protected:
    void SetUp() override
    {
        // GetParam needs this-> because its base class depends on the template parameter, and an
        // unqualified name would not be looked up there.
        if (!Avvia(MotoreDi(this->GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    // Runs after a skipped SetUp as well, so Chiudi is also reached when Apri has failed.
    void TearDown() override { Chiudi(); }
};

// Every case on both engines.
template<typename Caso, size_t N> auto SuEntrambiIMotori(const Caso (&casi)[N])
{
    // The six account cases, for example, become twelve tests. The Postgres ones are skipped where
    // no test server is set.
    return ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(casi));
}

// A case's test named after the case and its engine.
struct NomeCasoMotore
{
    template<typename Caso>
    std::string operator()(const ::testing::TestParamInfo<std::tuple<MotoreProva, Caso>> &info) const
    {
        // The same case occurs once for each engine, so the suffix is what keeps the names unique,
        // as in Vendita_Sqlite and Vendita_Postgres.
        return std::string(std::get<1>(info.param).nome)
            + (std::get<0>(info.param) == MotoreProva::Sqlite ? "_Sqlite" : "_Postgres");
    }
};

// --- accounts and sides ------------------------------------------------------------------------

struct CasoConti
{
    const char *nome;
    const char *tipoReg;
    const char *importo;
    // Written as the query returns it: the line number comes first, and the 1 between the two
    // accounts is TipoPartita.
    const char *riga1; // account, counter-account, side, amount
    const char *riga2;
};

// A sale debits 25-05-001 and credits 25-01-001; a purchase debits 25-02-001 and credits
// 25-06-001. A negative amount swaps the sides and loses its sign, so -220 gives A 220 on the
// first line and D 220 on the second. A small v counts as V, and an empty type takes the purchase
// accounts.
const CasoConti CasiConti[] = {
    { "Vendita", "V", "220", "1|25|05|001|1|25|01|001|D|220", "2|25|01|001|1|25|05|001|A|220" },
    { "VenditaNegativa", "V", "-220", "1|25|05|001|1|25|01|001|A|220", "2|25|01|001|1|25|05|001|D|220" },
    { "VenditaMinuscola", "v", "220", "1|25|05|001|1|25|01|001|D|220", "2|25|01|001|1|25|05|001|A|220" },
    { "Acquisto", "A", "220", "1|25|02|001|1|25|06|001|D|220", "2|25|06|001|1|25|02|001|A|220" },
    { "AcquistoNegativo", "A", "-220.5", "1|25|02|001|1|25|06|001|A|220.5",
        "2|25|06|001|1|25|02|001|D|220.5" },
    { "TipoVuotoComeAcquisto", nullptr, "12.34", "1|25|02|001|1|25|06|001|D|12.34",
        "2|25|06|001|1|25|02|001|A|12.34" },
};

class ContiGiroIva : public GiroSuMotore<std::tuple<MotoreProva, CasoConti>>
{
};

TEST_P(ContiGiroIva, RegistraContabilizzaEStorna)
{
    const CasoConti &c = std::get<1>(GetParam());
    const QStringList prima = Progressivi();
    DocumentoCassa d;
    d.tipoReg = c.tipoReg;
    int16_t anno = -1;
    int32_t numReg = 0;

    // The test stops here on failure, because the deletion further down needs the key that this
    // call returns.
    ASSERT_TRUE(Crea(d, c.importo, anno, numReg));
    EXPECT_EQ(errori, QString());
    EXPECT_EQ(anno, 2026);
    EXPECT_EQ(numReg, 1);
    EXPECT_EQ(
        Righe(QStringLiteral("SELECT Anno, NumReg, DataReg, Causale, InValuta, DescrAgg, Moneta, Cambio, "
                             "StatoIva, StatoGio FROM MovPnTes")),
        QStringList { T("2026|1|2026-03-10|GI|N|Rif.Doc.A/15 del 15/01/2026|Euro|1|-|-") });
    EXPECT_EQ(Righe(QStringLiteral("SELECT RigReg, GruppoPartita, MastroPartita, ContoPartita, TipoPartita, "
                                   "GruppoCPartita, MastroCPartita, ContoCPartita, DareAvere, Importo FROM "
                                   "MovPnDett WHERE Anno = 2026 AND NumReg = 1 ORDER BY RigReg")),
        (QStringList { T(c.riga1), T(c.riga2) }));
    // Looks at the first line alone. ImportoMon holds the amount without its sign, so -220.5 is
    // expected as 220.5. The replace is there because daTesto is given a decimal comma, while the
    // case table writes a point.
    EXPECT_EQ(Righe(QStringLiteral("SELECT ImportoMon, ImpostaMon, Imposta, Cambio FROM MovPnDett ORDER BY "
                                   "RigReg"))
                  .value(0),
        Valuta::daTesto(T(c.importo).replace(u'.', u','))->assoluto().testoSql() + QStringLiteral("|0|0|1"));
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp")), 0);
    // Without this check the comparison after the deletion would also pass for a posting that had
    // moved no progressive at all.
    EXPECT_NE(Progressivi(), prima);

    ASSERT_TRUE(Cancella(anno, numReg));
    EXPECT_EQ(errori, QString());
    EXPECT_EQ(Conta(QStringLiteral("MovPnTes")), 0);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDett")), 0);
    // The progressives are back exactly where they were; rows the registration opened stay at 0.
    EXPECT_EQ(ProgressiviNonZero(), prima);
}

INSTANTIATE_TEST_SUITE_P(Motori, ContiGiroIva, SuEntrambiIMotori(CasiConti), NomeCasoMotore());

// --- numbering ---------------------------------------------------------------------------------

struct CasoNumero
{
    const char *nome;
    // S or s restarts the numbers with the year; with N or an empty value they run on from one
    // year to the next.
    const char *azzera;
    int anno; // of the registration date
    int32_t atteso;
};

// Registrations 2025/9 and 2026/3 are there first. With yearly numbers 2026 goes on to 4 and 2027
// starts at 1. With running numbers the highest one counts whatever its year, so 9 leads to 10 in
// 2026 as well as in 2027.
const CasoNumero CasiNumero[] = {
    { "NumerazioneAnnualeStessoAnno", "S", 2026, 4 },
    { "NumerazioneAnnualeAnnoNuovo", "s", 2027, 1 },
    { "NumerazioneContinua", "N", 2026, 10 },
    { "NumerazioneContinuaParametroVuoto", "", 2027, 10 },
};

class NumeroGiroIva : public GiroSuMotore<std::tuple<MotoreProva, CasoNumero>>
{
};

TEST_P(NumeroGiroIva, ProssimoNumero)
{
    const CasoNumero &c = std::get<1>(GetParam());
    host.ImpostaParametro(QStringLiteral("Coge.Azzera"), T(c.azzera));
    Esegui(
        QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale) VALUES (2025, 9, '2025-12-31', "
                       "'FV'), (2026, 3, '2026-01-10', 'FV')"));
    int16_t anno = -1;
    int32_t numReg = 0;
    ASSERT_TRUE(Crea(DocumentoCassa {}, "22", anno, numReg, ContestoRipartIva::Per(0), QDate(c.anno, 3, 10)));
    // The year follows the registration date given to Crea and not the document, whose own date
    // stays in 2026 even in the cases for 2027.
    EXPECT_EQ(anno, c.anno);
    EXPECT_EQ(numReg, c.atteso);
    // The causal is part of the condition so that one of the FV registrations written above cannot
    // be taken for the new one.
    EXPECT_EQ(Conta(QStringLiteral("MovPnTes"),
                  QStringLiteral("Anno = %1 AND NumReg = %2 AND Causale = 'GI'").arg(c.anno).arg(c.atteso)),
        1);
}

INSTANTIATE_TEST_SUITE_P(Motori, NumeroGiroIva, SuEntrambiIMotori(CasiNumero), NomeCasoMotore());

// --- deletion ----------------------------------------------------------------------------------

struct CasoCanc
{
    const char *nome;
    // The key handed to the deletion. -100 in both fields takes the key kept in the document,
    // while a year of -1 or 0 means that there is no transfer to delete and succeeds without
    // touching anything.
    int16_t anno;
    int32_t numReg;
    const char *causale; // of the entry under the key 2026/1
    const char *statoIva;
    const char *statoGio;
    bool esito;
    // Expected among the notices when esito is true and among the errors when it is false; the
    // other text has to stay empty.
    const char *messaggio;
    bool resta; // the entry 2026/1 is still there afterwards
    const char *descrAgg = nullptr; // of the entry under the key, when not the document's reference
};

// The causal is part of the text, so this constant suits only cases that put FV under the key
// 2026/1.
const char *const kNonEGiro = "\r\nImpossibile Cancellare il giroconto iva Anno: 2026 numero: 1: la "
                              "registrazione con questo numero (causale FV) non è il giroconto iva del "
                              "documento";

// The order of the checks shows in the cases with two reasons to refuse. FV with a printed journal
// gets the message about the wrong registration, so identity comes before the journal state. The
// entry with VAT state A and journal state e gets the journal message, so the journal comes before
// the VAT state. Small letters count as capitals in the causal and in both states. A number that
// is not found gives a notice and still succeeds.
const CasoCanc CasiCanc[] = {
    { "Cancellata", 2026, 1, "GI", nullptr, nullptr, true, "", false },
    { "CausaleMinuscola", 2026, 1, "gi", nullptr, nullptr, true, "", false },
    { "ChiaveDalDocumento", -100, -100, "GI", nullptr, nullptr, true, "", false },
    { "AnnoMenoUnoNessuna", -1, 1, "GI", nullptr, nullptr, true, "", true },
    { "AnnoZeroNessuna", 0, 1, "GI", nullptr, nullptr, true, "", true },
    { "NonTrovata", 2026, 99, "GI", nullptr, nullptr, true,
        "\r\n Warning: Non trovata registrazione Prima nota da cancellare Anno: 2026 numero: 99", true },
    // After a change of the transfer causal the old transfer is still known by its reference to the
    // document and its accounts: kept, a new update would move the VAT accounts twice.
    { "CausaleDelGiroCambiata", 2026, 1, "GX", nullptr, nullptr, true, "", false },
    // Another entry under the kept key is neither kept silently nor deleted: the de-update stops.
    { "AltraRegistrazioneStessoNumero", 2026, 1, "FV", nullptr, nullptr, false, kNonEGiro, true,
        "Fattura 7" },
    { "AltraCausaleStampataRifiutata", 2026, 1, "FV", nullptr, "S", false, kNonEGiro, true, "Fattura 7" },
    { "GiornaleStampato", 2026, 1, "GI", nullptr, "S", false,
        "\r\nImpossibile Cancellare registrazioni Anno: 2026 numero: 1 con stato del Giornale Bollato: "
        "Giornale Stampato",
        true },
    { "GiornaleInStampa", 2026, 1, "GI", "A", "e", false,
        "\r\nImpossibile Cancellare registrazioni Anno: 2026 numero: 1 con stato del Giornale Bollato: "
        "Giornale In Stampa",
        true },
    { "GiornaleAltroStato", 2026, 1, "GI", nullptr, "X", false,
        "\r\nImpossibile Cancellare registrazioni Anno: 2026 numero: 1 con stato del Giornale Bollato: ",
        true },
    { "IvaAggiornata", 2026, 1, "GI", "A", nullptr, false,
        "\r\nImpossibile Cancellare registrazioni Anno: 2026 numero: 1 con stato del Libro Iva:  Iva Aggior.",
        true },
    { "IvaInSimulazione", 2026, 1, "GI", "t", nullptr, false,
        "\r\nImpossibile Cancellare registrazioni Anno: 2026 numero: 1 con stato del Libro Iva:  Iva Aggior. "
        "in "
        "simulazione",
        true },
    { "RegistroStampato", 2026, 1, "GI", "S", nullptr, false,
        "\r\nImpossibile Cancellare registrazioni Anno: 2026 numero: 1 con stato del Libro Iva:  Reg.Iva "
        "Stampato",
        true },
    { "RegistroInStampa", 2026, 1, "GI", "E", nullptr, false,
        "\r\nImpossibile Cancellare registrazioni Anno: 2026 numero: 1 con stato del Libro Iva:  Reg.Iva In "
        "Stampa",
        true },
};

class CancellaGiroIva : public GiroSuMotore<std::tuple<MotoreProva, CasoCanc>>
{
};

TEST_P(CancellaGiroIva, CasiDiCancellazione)
{
    const CasoCanc &c = std::get<1>(GetParam());
    DocumentoCassa d;
    // The document's own key points at the registration created below, which is what the case with
    // -100 relies on.
    d.annoMovIva = 2026;
    d.numRegMovIva = 1;
    int16_t anno = -1;
    int32_t numReg = 0;
    ASSERT_TRUE(Crea(d, "220", anno, numReg));
    // The cases are written for the key 2026/1, so any other number would make the rest of the
    // test meaningless.
    ASSERT_EQ(numReg, 1);
    // Changed after a real posting, so the lines and progressives are those of a true transfer and
    // the header alone differs. A nullptr state in the case stands for an empty column.
    Esegui(
        QStringLiteral("UPDATE MovPnTes SET Causale = %1, StatoIva = %2, StatoGio = %3 WHERE Anno = 2026 AND "
                       "NumReg = 1")
            .arg(Lit(c.causale, tiposql::Testo), Lit(c.statoIva, tiposql::Testo),
                Lit(c.statoGio, tiposql::Testo)));
    if (c.descrAgg)
        Esegui(QStringLiteral("UPDATE MovPnTes SET DescrAgg = %1 WHERE Anno = 2026 AND NumReg = 1")
                   .arg(Lit(c.descrAgg, tiposql::Testo)));
    // Taken after the posting: an entry that stays has to keep these posted figures, and one that
    // is deleted has to move away from them.
    const QStringList progressivi = Progressivi();

    EXPECT_EQ(Cancella(c.anno, c.numReg), c.esito);
    // A deletion that went through tells only notices; a refused one only its error.
    EXPECT_EQ(c.esito ? avvisi : errori, T(c.messaggio));
    EXPECT_EQ(c.esito ? errori : avvisi, QString());
    EXPECT_EQ(Conta(QStringLiteral("MovPnTes")), c.resta ? 1 : 0);
    // The transfer has two lines, and they stay or go together with their header.
    EXPECT_EQ(Conta(QStringLiteral("MovPnDett")), c.resta ? 2 : 0);
    if (c.resta)
        EXPECT_EQ(Progressivi(), progressivi);
    else
        EXPECT_NE(Progressivi(), progressivi);
}

INSTANTIATE_TEST_SUITE_P(Motori, CancellaGiroIva, SuEntrambiIMotori(CasiCanc), NomeCasoMotore());

// --- simulations -------------------------------------------------------------------------------

class SimulazioneGiroIva : public GiroSuMotore<MotoreProva>
{
};

// A simulation of any kind, not only kind 1, used to post and delete real journal entries.
TEST_P(SimulazioneGiroIva, NessunaSimulazioneToccaIlGiornale)
{
    int16_t anno = -1;
    int32_t numReg = 0;
    // A real registration, 2026/1, made before the simulations so that they have something they
    // could damage.
    ASSERT_TRUE(Crea(DocumentoCassa {}, "220", anno, numReg));
    const QStringList progressivi = Progressivi();
    for (int16_t simulaz : { 1, 2, -1 }) {
        SCOPED_TRACE(simulaz);
        ContestoRipartIva corsa = ContestoRipartIva::Per(simulaz);
        // The context chooses the table for its kind of simulation, so the document has to be
        // written to that table and opened from it.
        ScriviDocumento(DocumentoCassa { .identif = 2 }, corsa.msTabCassaTes);
        const QString rec = ApriDocumento(2, corsa.msTabCassaTes);
        int16_t annoSim = -1;
        int32_t numSim = 0;
        Transazione t(conn, chiave);
        // A simulation reports success but takes no number: annoSim and numSim keep their starting
        // -1 and 0, so a caller cannot read a valid key from a true result alone.
        EXPECT_TRUE(CreaRegGiroIva(
            ctx, messaggi, corsa, errori, recDat, rec, Eur("50"), annoSim, numSim, QDate(2026, 4, 1)));
        // Aimed at the real registration made above: it has to report success and leave the
        // header, both lines and the progressives as they are.
        EXPECT_TRUE(CancRegGiroIva(ctx, corsa, errori, recDat, rec, 2026, 1));
        t.conferma();
        EXPECT_EQ(annoSim, -1);
        EXPECT_EQ(numSim, 0);
        EXPECT_EQ(errori, QString());
        EXPECT_EQ(Conta(QStringLiteral("MovPnTes")), 1);
        EXPECT_EQ(Conta(QStringLiteral("MovPnDett")), 2);
        EXPECT_EQ(Progressivi(), progressivi);
        // Emptied at the end of each turn, so that document 2 can be written again should the next
        // kind of simulation use the same table.
        Esegui(QStringLiteral("DELETE FROM %1").arg(corsa.msTabCassaTes));
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, SimulazioneGiroIva, PN_MOTORI_DB);

// --- a posting that fails ----------------------------------------------------------------------

class ContabilizzazioneGiroIva : public GiroSuMotore<MotoreProva>
{
protected:
    // The journal refuses every line: the posting fails after the registration is written.
    void RifiutaRighe()
    {
        // The engines need different triggers: Sqlite raises the error in the trigger's own body,
        // while PostgreSQL wants a function, which has to exist before the trigger that calls it.
        if (GetParam() == MotoreProva::Sqlite) {
            Esegui(
                QStringLiteral("CREATE TRIGGER Rifiuta BEFORE INSERT ON MovPnDett BEGIN SELECT RAISE(ABORT, "
                               "'riga rifiutata'); END"));
            return;
        }
        Esegui(QStringLiteral("CREATE FUNCTION rifiuta() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'riga "
                              "rifiutata'; END $$ LANGUAGE plpgsql"));
        Esegui(QStringLiteral(
            "CREATE TRIGGER Rifiuta BEFORE INSERT ON MovPnDett FOR EACH ROW EXECUTE FUNCTION rifiuta()"));
    }
};

TEST_P(ContabilizzazioneGiroIva, ErroreNonLasciaRegistrazioneAMeta)
{
    // Has to come before Crea, since the trigger acts on lines inserted after it exists.
    RifiutaRighe();
    const QStringList progressivi = Progressivi();
    int16_t anno = -1;
    int32_t numReg = 0;
    EXPECT_FALSE(Crea(DocumentoCassa {}, "220", anno, numReg));
    EXPECT_TRUE(errori.startsWith(QStringLiteral("\r\n Errore nella contabilizzazione ")))
        << errori.toStdString();
    EXPECT_TRUE(errori.contains(QStringLiteral("(ContabMovPn)"))) << errori.toStdString();
    // The key was already assigned when the posting failed, so 2026/1 comes back although no such
    // registration remains. A caller has to go by the return value and not by the key.
    EXPECT_EQ(anno, 2026);
    EXPECT_EQ(numReg, 1);
    EXPECT_EQ(Conta(QStringLiteral("MovPnTes")), 0);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp")), 0);
    // The snapshot was taken before the attempt, so equality shows that no part of the 220 was
    // left on an account.
    EXPECT_EQ(Progressivi(), progressivi);
}

// The registration joins the caller's unit: a caller that would commit after the failure is
// refused, and nothing of the registration is saved.
TEST_P(ContabilizzazioneGiroIva, UnitaDelChiamanteNonSalvaDopoErrore)
{
    RifiutaRighe();
    ScriviDocumento(DocumentoCassa {});
    const QString rec = ApriDocumento(1);
    const QStringList progressivi = Progressivi();
    int16_t anno = -1;
    int32_t numReg = 0;
    ContestoRipartIva corsa = ContestoRipartIva::Per(0);
    {
        // Plays the part of the caller's unit. The block ends it before the counts below, which
        // therefore read what is left after the unit is closed.
        Transazione t(conn, chiave);
        EXPECT_FALSE(CreaRegGiroIva(
            ctx, messaggi, corsa, errori, recDat, rec, Eur("220"), anno, numReg, QDate(2026, 3, 10)));
        // The failure inside has already spoiled the whole unit, so the commit throws. A caller
        // that ignored the false result could not save a header without its lines.
        EXPECT_THROW(t.conferma(), ErroreVb);
    }
    EXPECT_EQ(Conta(QStringLiteral("MovPnTes")), 0);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDett")), 0);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp")), 0);
    EXPECT_EQ(Progressivi(), progressivi);
}

INSTANTIATE_TEST_SUITE_P(Motori, ContabilizzazioneGiroIva, PN_MOTORI_DB);

// --- the progressives of the two lines ---------------------------------------------------------

struct CasoProgressivi
{
    const char *nome;
    const char *mastroIvaVen; // line 2's account 25-?-001 (01, or 05 as line 1's)
    const char *progr0501; // ProgrDare|ProgrAvere of a row already on 25-01-001, or none
    const char *progr0505; // the same on 25-05-001 (1000|300 when not given)
    const char *errore; // what the refusal says, or none
    // The two accounts are separated by a semicolon, each as debit|credit: 0|230;1220|300 means
    // 230 in credit on 25-01-001 and 1220 in debit on 25-05-001.
    const char *attesi; // 25-01-001 and 25-05-001 after, "-" for no row
};

const CasoProgressivi CasiProgressivi[] = {
    { "DueRigheGiaPresenti", "01", "0|10", nullptr, nullptr, "0|230;1220|300" },
    { "SecondaRigaNuova", "01", nullptr, nullptr, nullptr, "0|220;1220|300" },
    { "PrimaFuoriLimiti", "01", "0|10", "99999999999.9|300",
        "Progressivo dare del conto 25 05 001 (anno 2026) fuori dai limiti ammessi", nullptr },
    { "SecondaFuoriLimiti", "01", "0|99999999999.9", nullptr,
        "Progressivo avere del conto 25 01 001 (anno 2026) fuori dai limiti ammessi", nullptr },
    { "StessoConto", "05", nullptr, nullptr, nullptr, "-;1220|520" },
    { "StessoContoFuoriLimiti", "05", nullptr, "1000|99999999999.9",
        "Progressivo avere del conto 25 05 001 (anno 2026) fuori dai limiti ammessi", nullptr },
};

class ProgressiviGiroIva : public GiroSuMotore<std::tuple<MotoreProva, CasoProgressivi>>
{
protected:
    // ProgrDare|ProgrAvere of 25-<mastro>-001 in 2026, "-" for no row.
    QString Progressivo(const char *mastro)
    {
        // Reads the columns as stored, without COALESCE, and keeps an account that has no row
        // apart from one whose figures are 0.
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral("SELECT ProgrDare, ProgrAvere FROM PdcProg WHERE Anno = 2026 AND CoPartGruppo = "
                           "'25' AND CoPartMastro = '%1' AND CoPartConto = '001'")
                .arg(T(mastro)));
        if (!q.next())
            return QStringLiteral("-");
        return Testo(q.value(0)) + u'|' + Testo(q.value(1));
    }
};

TEST_P(ProgressiviGiroIva, OgniRigaMuoveIlSuoContoORifiutaTutto)
{
    const CasoProgressivi &c = std::get<1>(GetParam());
    host.ImpostaParametro(QStringLiteral("CauCon.MastroIvaVen"), T(c.mastroIvaVen));
    // Without a value there is no row for 25-01-001, and the posting has to open one by itself:
    // 0|220 afterwards.
    if (c.progr0501) {
        const QStringList v = T(c.progr0501).split(u'|');
        Esegui(
            QStringLiteral("INSERT INTO PdcProg (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, "
                           "SaldoIniziale, ProgrDare, ProgrAvere) VALUES (2026, '1', '25', '01', '001', 0, "
                           "%1, %2)")
                .arg(v[0], v[1]));
    }
    if (c.progr0505) {
        const QStringList v = T(c.progr0505).split(u'|');
        // Avvia has already written a row for 25-05-001, so this one is updated, while the row for
        // 25-01-001 above is inserted.
        Esegui(QStringLiteral("UPDATE PdcProg SET ProgrDare = %1, ProgrAvere = %2 WHERE Anno = 2026 AND "
                              "CoPartMastro = '05'")
                   .arg(v[0], v[1]));
    }
    const QStringList prima = Progressivi();
    int16_t anno = -1;
    int32_t numReg = 0;
    const bool fatto = Crea(DocumentoCassa {}, "220", anno, numReg);
    // A refusal takes back both lines, even when the first was within its limits: if 25-01-001
    // overflows, 25-05-001 has to be at 1000 again and not at 1220.
    if (c.errore) {
        EXPECT_FALSE(fatto);
        EXPECT_TRUE(errori.contains(T(c.errore))) << errori.toStdString();
        EXPECT_EQ(Conta(QStringLiteral("MovPnTes")), 0);
        EXPECT_EQ(Conta(QStringLiteral("MovPnDett")), 0);
        EXPECT_EQ(Progressivi(), prima);
        // attesi is null in the cases that expect an error, so the test has to end before that
        // field is read.
        return;
    }
    ASSERT_TRUE(fatto) << errori.toStdString();
    EXPECT_EQ(errori, QString());
    EXPECT_EQ(Progressivo("01") + u';' + Progressivo("05"), T(c.attesi));
}

INSTANTIATE_TEST_SUITE_P(Motori, ProgressiviGiroIva, SuEntrambiIMotori(CasiProgressivi), NomeCasoMotore());

// --- what the registration needs before it writes ----------------------------------------------

struct CasoMancante
{
    const char *nome;
    // Left null when the case removes an account from the chart instead, just as contoTolto is
    // null when a parameter is emptied.
    const char *parametro; // emptied in the host
    const char *contoTolto; // "Gruppo-Mastro-Conto" taken out of the chart
    const char *tipoReg;
    const char *messaggio;
};

const CasoMancante CasiMancanti[] = {
    { "CausaleMancante", "CauCon.CauGirIva", nullptr, "V",
        "\r\nManca la causale per giroconto IVA nelle causali comuni" },
    { "ContoIvaCassaClientiFuoriPiano", nullptr, "25-05-001", "V",
        "\r\n Manca nel piano dei conti il conto 25-05-001 del giroconto IVA" },
    { "ContoIvaVenditeVuoto", "CauCon.ContoIvaVen", nullptr, "V",
        "\r\n Manca nel piano dei conti il conto 25-01- del giroconto IVA" },
    { "ContoIvaCassaFornitoriFuoriPiano", nullptr, "25-06-001", "A",
        "\r\n Manca nel piano dei conti il conto 25-06-001 del giroconto IVA" },
};

class MancanzeGiroIva : public GiroSuMotore<std::tuple<MotoreProva, CasoMancante>>
{
};

TEST_P(MancanzeGiroIva, NienteScrittoEMessaggio)
{
    const CasoMancante &c = std::get<1>(GetParam());
    if (c.parametro)
        host.ImpostaParametro(T(c.parametro), QString());
    if (c.contoTolto) {
        // Splits the single text into the three key columns of the chart, 25-05-001 into 25, 05
        // and 001.
        const QStringList p = T(c.contoTolto).split(u'-');
        Esegui(QStringLiteral("DELETE FROM PianoConti WHERE Gruppo = '%1' AND Mastro = '%2' AND Conto = '%3'")
                   .arg(p[0], p[1], p[2]));
    }
    const QStringList progressivi = Progressivi();
    DocumentoCassa d;
    d.tipoReg = c.tipoReg;
    int16_t anno = -1;
    int32_t numReg = 0;
    EXPECT_FALSE(Crea(d, "220", anno, numReg));
    EXPECT_EQ(errori, T(c.messaggio));
    // A missing causal or account is found before a number is taken, so the key keeps its starting
    // -1 and 0. A posting that fails later gives back 2026/1 instead.
    EXPECT_EQ(anno, -1);
    EXPECT_EQ(numReg, 0);
    EXPECT_EQ(Conta(QStringLiteral("MovPnTes")), 0);
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp")), 0);
    EXPECT_EQ(Progressivi(), progressivi);
}

INSTANTIATE_TEST_SUITE_P(Motori, MancanzeGiroIva, SuEntrambiIMotori(CasiMancanti), NomeCasoMotore());

} // namespace
