// The VAT update run: the selection, the progressive columns of each VAT row, the periods, the
// transactions, the simulation and the date of the last update.

#include "aggiva/AggIvaProg.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "store/ProvaStore.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <map>

using namespace pn;
using namespace pn::test;

namespace {

// Fotografia and ColonneMosse build their SELECT from this list and read the values back by
// position. An amount column left out of it would not be compared.
const char *const kColonne[] = { "ImponibileND", "ImpostaND", "ImponibCee", "ImpostaCee", "ImponibRevCharge",
    "ImpostaRevCharge", "ImponibAutImpNoCee", "ImpostaAutImpNoCee", "ImponibAutImpRSM", "ImpostaAutImpRSM",
    "ImponibSosp", "ImpostaSosp", "ImponibSplitPayIncSosp", "ImpostaSplitPayIncSosp", "ImponibSplitPay",
    "ImpostaSplitPay", "ImponibSospIncPag", "ImpostaSospIncPag", "ImponibSospIncPagAnno",
    "ImpostaSospIncPagAnno", "ImponibTrasp", "ImpostaTrasp", "Imponibile", "Imposta", "BaseVentilaz" };

// Null becomes SQL NULL, while "" becomes an empty text. Cases such as IvaPerCassaNull depend on
// that difference.
QString T(const char *s)
{
    return s ? ggUtil().FormatSql(QString::fromUtf8(s), tiposql::Testo) : QStringLiteral("NULL");
}

// The name of a case of a table run on each engine: the engine, then the case's own name.
const auto NomeCasoSulMotore = [](const auto &info) {
    // The engine in front keeps names unique, since the same case is run on both engines. Test
    // names may hold just letters, digits and underscores, so `nome` must keep to them.
    return std::string(std::get<0>(info.param) == MotoreProva::Sqlite ? "Sqlite_" : "Postgres_")
        + std::get<1>(info.param).nome;
};

// Builds a small company: causals, VAT codes, books, entries and their VAT rows.
class Ditta
{
public:
    // Takes the function that runs the SQL, so the same builder serves fixtures with different
    // bases.
    explicit Ditta(std::function<void(const QString &)> esegui)
        : esegui_(std::move(esegui))
    { }

    // The defaults describe an ordinary sale with its flags at Null; a test sets just the flag it
    // is about.
    struct Causale
    {
        const char *codice = "FV";
        const char *tipoCausale = "V";
        const char *tipoReg = "V";
        const char *intraCee = nullptr, *revCharge = nullptr, *importNoCee = nullptr, *importAutRsm = nullptr,
                   *splitPay = nullptr, *trasportatori = nullptr, *fattDett = nullptr;
    };
    void causale(const Causale &c)
    {
        // The first arg call fills %1 to %9 in one pass, and the second fills %10, by then the
        // lowest marker left.
        esegui_(QStringLiteral(
            "INSERT INTO Causali (Causale, TipoCausale, TipoReg, IntraCee, RevCharge, ImportNoCee, "
            "ImportAutRsm, SplitPay, Trasportatori, FattDett) VALUES (%1, %2, %3, %4, %5, %6, %7, "
            "%8, %9, %10)")
                    .arg(T(c.codice), T(c.tipoCausale), T(c.tipoReg), T(c.intraCee), T(c.revCharge),
                        T(c.importNoCee), T(c.importAutRsm), T(c.splitPay), T(c.trasportatori))
                    .arg(T(c.fattDett)));
    }
    void iva(const char *codice, const char *revCharge = nullptr, const char *codVentSpec = nullptr)
    {
        esegui_(QStringLiteral("INSERT INTO TabIva (Iva, RevCharge, CodVentSpec) VALUES (%1, %2, %3)")
                    .arg(T(codice), T(revCharge), T(codVentSpec)));
    }
    // Ties a register type and prefix to an activity for one year. The run goes from an entry to
    // this book, and from the book's activity to the summary row that says how VAT is settled.
    void libro(int anno, const char *tipoReg, const char *pref, const char *attivita)
    {
        esegui_(QStringLiteral("INSERT INTO LibriIva (Anno, TipoReg, Pref, Attivita) VALUES (%1, %2, %3, %4)")
                    .arg(anno)
                    .arg(T(tipoReg), T(pref), T(attivita)));
    }
    // `tipoLiq` is "M" for monthly and "T" for quarterly settlement. `dataUltAgg` stays Null
    // unless a test needs an earlier update.
    void riepilogo(int anno, const char *attivita, const char *tipoLiq, const char *dataUltAgg = nullptr)
    {
        esegui_(QStringLiteral(
            "INSERT INTO IvaRiep (Anno, DitAttivita, TipoLiq, DataUltAgg) VALUES (%1, %2, %3, %4)")
                    .arg(anno)
                    .arg(T(attivita), T(tipoLiq), T(dataUltAgg)));
    }
    // By default an entry of 10 May 2025, not updated yet, not on a cash basis and with no VAT
    // month of its own.
    struct Movimento
    {
        int anno = 2025;
        int numReg = 1;
        const char *dataReg = "2025-05-10";
        const char *causale = "FV";
        const char *preProt = "";
        int annoIva = 0, periodoIva = 0; // 0 = Null
        const char *dataDoc = nullptr;
        const char *ivaPerCassa = "N";
        const char *statoIva = nullptr;
    };
    void movimento(const Movimento &m)
    {
        // 0 is not a valid year or month here, so it can stand for Null.
        auto num = [](int v) { return v ? QString::number(v) : QStringLiteral("NULL"); };
        esegui_(QStringLiteral(
            "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreProt, AnnoIva, PeriodoIva, "
            "DataDoc, IvaPerCassa, StatoIva) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10)")
                    .arg(m.anno)
                    .arg(m.numReg)
                    .arg(T(m.dataReg), T(m.causale), T(m.preProt), num(m.annoIva), num(m.periodoIva),
                        T(m.dataDoc), T(m.ivaPerCassa))
                    .arg(T(m.statoIva)));
    }
    // The amounts go into the statement as written, without quotes or rounding, so that a value
    // like "100.005" reaches the table with its third decimal.
    void rigaIva(int anno, int numReg, int riga, const char *iva, const char *imponibile, const char *imposta,
        const char *imponibileND = "0", const char *impostaND = "0", const char *ventilazione = "0")
    {
        esegui_(QStringLiteral(
            "INSERT INTO MovPnIva (Anno, NumReg, RigaIva, Iva, Imponibile, Imposta, ImponibileND, "
            "ImpostaND, ImpVentilazione) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9)")
                    .arg(anno)
                    .arg(numReg)
                    .arg(riga)
                    .arg(T(iva), QString::fromLatin1(imponibile), QString::fromLatin1(imposta),
                        QString::fromLatin1(imponibileND), QString::fromLatin1(impostaND),
                        QString::fromLatin1(ventilazione)));
    }

private:
    std::function<void(const QString &)> esegui_;
};

// Every progressive row of a table with all its amounts, as text, to compare whole tables.
QStringList Fotografia(DbConn &conn, const QString &chiave, const QString &tabella)
{
    QStringList righe;
    QString colonne;
    for (const char *c : kColonne)
        colonne += QStringLiteral(", ") + QString::fromLatin1(c);
    // `colonne` begins with a comma, so it follows Periodo directly. The order covers the five key
    // columns, which makes two snapshots comparable line by line.
    QSqlQuery q = conn.Interroga(chiave,
        QStringLiteral(
            "SELECT Anno, Iva, TipoReg, Pref, Periodo%1 FROM %2 ORDER BY Anno, Iva, TipoReg, Pref, Periodo")
            .arg(colonne, tabella));
    while (q.next()) {
        QStringList r;
        for (int i = 0; i < 5; ++i)
            r << q.value(i).toString();
        // Null stays distinct from 0, and numbers pass through CValuta so that the way an engine
        // writes them does not matter.
        for (int i = 5; i < q.record().count(); ++i)
            r << (q.value(i).isNull() ? QStringLiteral("null") : ggUtil().CValuta(q.value(i)).testoSql());
        righe << r.join(QLatin1Char('|'));
    }
    return righe;
}

// An entry that does not exist and one whose state is Null both give an empty text.
QString StatoIva(DbConn &conn, const QString &chiave, int anno, int numReg)
{
    QSqlQuery q = conn.Interroga(chiave,
        QStringLiteral("SELECT StatoIva FROM MovPnTes WHERE Anno = %1 AND NumReg = %2")
            .arg(anno)
            .arg(numReg));
    return q.next() && !q.value(0).isNull() ? q.value(0).toString() : QString();
}

// Leaves the number limits at their defaults, so the run goes by period; tests on a single entry
// set them afterwards.
ParametriAggIva Periodo(const char *da, const char *a, const char *segno = "+")
{
    ParametriAggIva p;
    p.dataDa = QDate::fromString(QString::fromLatin1(da), Qt::ISODate);
    p.dataA = QDate::fromString(QString::fromLatin1(a), Qt::ISODate);
    p.segno = QString::fromLatin1(segno);
    p.descrizione = QStringLiteral("Aggiornamento iva");
    return p;
}

// Raises an error at the n-th VAT row the run reaches.
class ErroreAllaRiga : public PassiAggIva
{
public:
    explicit ErroreAllaRiga(int n)
        : n_(n)
    { }
    // Called before a row is handled: with n = 3 two rows have already been worked on when the
    // error comes.
    void PrimaDellaRiga(const RigaAggIva &) override
    {
        // The count goes on across entries, and across runs if the object is used again, so each
        // run that must fail needs an object of its own.
        if (++contate_ == n_)
            throw ErroreVb(5, QStringLiteral("Errore provocato"));
    }

private:
    int n_;
    int contate_ = 0;
};

class AggIvaDb : public DbProva
{
protected:
    // The lambda is merely stored here and runs when a test adds data, after SetUp has prepared
    // the database.
    Ditta ditta { [this](const QString &s) { esegui(s); } };
    // Runs the update with no progress shown and returns its message, empty on success. The
    // `using` below keeps the overload for SQL text.
    QString esegui(const ParametriAggIva &p, PassiAggIva *passi = nullptr)
    {
        return AggIvaProg(ctx, p, nullptr, passi);
    }
    // The snapshot of the real table, or of the simulation's twin when its name is given.
    QStringList prog(const char *tabella = "IvaProg")
    {
        return Fotografia(conn, chiave, QString::fromLatin1(tabella));
    }
    using DbProva::esegui;
};

// --- the selection ----------------------------------------------------------------------------

struct CasoSelezione
{
    const char *nome;
    Ditta::Movimento mov;
    const char *segno;
    const char *da, *a;
    const char *numDa, *numA;
    // 0 when the run names no year.
    int annoReg;
    bool selezionata;
};

// Each case changes what decides in the default entry of 10 May 2025. An entry of 2 June with VAT
// month 5 of 2025 belongs to a May run; with year 2024, or with a year but no month, it does not.
// "+" takes entries not yet marked, while "-" and an empty sign take those marked "A".
const CasoSelezione CasiSelezione[] = {
    { "DataNelPeriodo", {}, "+", "2025-05-01", "2025-05-31", "", "", 0, true },
    { "DataFuoriPeriodo", { .dataReg = "2025-06-10" }, "+", "2025-05-01", "2025-05-31", "", "", 0, false },
    { "PeriodoIvaNelPeriodo", { .dataReg = "2025-06-02", .annoIva = 2025, .periodoIva = 5 }, "+",
        "2025-05-01", "2025-05-31", "", "", 0, true },
    { "PeriodoIvaDiAltroAnno", { .dataReg = "2025-06-02", .annoIva = 2024, .periodoIva = 5 }, "+",
        "2025-05-01", "2025-05-31", "", "", 0, false },
    { "AnnoIvaSenzaPeriodo", { .dataReg = "2025-06-02", .annoIva = 2025 }, "+", "2025-05-01", "2025-05-31",
        "", "", 0, false },
    { "GiaAggiornataConPiu", { .statoIva = "A" }, "+", "2025-05-01", "2025-05-31", "", "", 0, false },
    { "NonAggiornataConMeno", {}, "-", "2025-05-01", "2025-05-31", "", "", 0, false },
    { "AggiornataConMeno", { .statoIva = "A" }, "-", "2025-05-01", "2025-05-31", "", "", 0, true },
    { "AggiornataConSegnoVuoto", { .statoIva = "A" }, "", "2025-05-01", "2025-05-31", "", "", 0, true },
    // An entry whose cash-basis flag was never set is an ordinary one.
    { "IvaPerCassaNull", { .ivaPerCassa = nullptr }, "+", "2025-05-01", "2025-05-31", "", "", 0, true },
    { "IvaPerCassaS", { .ivaPerCassa = "S" }, "+", "2025-05-01", "2025-05-31", "", "", 0, false },
    { "IvaPerCassaMinuscola", { .ivaPerCassa = "s" }, "+", "2025-05-01", "2025-05-31", "", "", 0, false },
    { "NumeroNelRange", { .numReg = 15 }, "+", "2025-05-10", "2025-05-10", "15", "15", 2025, true },
    { "NumeroFuoriRange", { .numReg = 16 }, "+", "2025-05-01", "2025-05-31", "10", "15", 0, false },
    // A number names an entry of one year only: the same number in the next year stays out.
    { "NumeroDiAltroAnno",
        { .anno = 2026, .numReg = 15, .dataReg = "2026-01-10", .annoIva = 2025, .periodoIva = 12 }, "+",
        "2025-12-20", "2025-12-20", "", "", 2025, false },
};

// The parameter pairs an engine with a case, and Combine forms every pair: three cases would make
// six tests.
class SelezioneAggIva : public DbProvaCaso,
                        public ::testing::TestWithParam<std::tuple<MotoreProva, CasoSelezione>>
{
};

TEST_P(SelezioneAggIva, StatoDellaRegistrazione)
{
    const auto &[motore, c] = GetParam();
    // Where the engine has no server to test on, the case is skipped and not failed. Once opened,
    // the database is closed by the Chiudi at the end of the test.
    if (!Apri(motore))
        GTEST_SKIP() << "nessun server di prova";
    Ditta d([this](const QString &s) { esegui(s); });
    d.causale({});
    d.iva("22");
    d.movimento(c.mov);
    d.rigaIva(c.mov.anno, c.mov.numReg, 1, "22", "100", "22");
    // a second entry with the same number in the run's year, when the run is bounded by number
    const bool altraRegistrazione = QString::fromLatin1(c.nome) == QLatin1String("NumeroDiAltroAnno");
    // Entry 15 of 2025, registered on the day of the run, is what the run must find; entry 15 of
    // 2026 must stay as it was.
    if (altraRegistrazione) {
        d.movimento({ .anno = 2025, .numReg = 15, .dataReg = "2025-12-20" });
        d.rigaIva(2025, 15, 1, "22", "10", "2.2");
    }
    ParametriAggIva p = Periodo(c.da, c.a, c.segno);
    p.numRegDa = QString::fromLatin1(c.numDa);
    p.numRegA = QString::fromLatin1(c.numA);
    p.annoReg = int16_t(c.annoReg);
    if (altraRegistrazione)
        p.numRegDa = p.numRegA = QStringLiteral("15");
    // a run bounded by number that finds nothing says so
    const bool perNumero = !p.numRegDa.isEmpty();
    // A message is expected just when a run limited by number finds nothing. NumeroFuoriRange asks
    // for 10 to 15 while the entry is 16, so it fails; DataFuoriPeriodo finds nothing either, but
    // has no number limit and succeeds.
    EXPECT_EQ(AggIvaProg(ctx, p).isEmpty(), c.selezionata || !perNumero || altraRegistrazione);
    const bool piu = QString::fromLatin1(c.segno) == QLatin1String("+");
    const QString prima = QString::fromLatin1(c.mov.statoIva ? c.mov.statoIva : "");
    // A chosen entry ends as "A" after "+" and with no state after "-" or an empty sign. One that
    // was not chosen keeps the state it was inserted with.
    const QString atteso = c.selezionata ? (piu ? QStringLiteral("A") : QString()) : prima;
    EXPECT_EQ(StatoIva(conn, chiave, c.mov.anno, c.mov.numReg), atteso);
    Chiudi();
}

INSTANTIATE_TEST_SUITE_P(Casi, SelezioneAggIva,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiSelezione)),
    NomeCasoSulMotore);

// --- the column classes -------------------------------------------------------------------------

struct CasoColonne
{
    const char *nome;
    Ditta::Causale causale;
    const char *revChargeIva; // "-" = the code is missing from TabIva
    const char *codVentSpec;
    const char *dataDoc;
    // The part of the row's 100 and 22 that is not deductible; the other columns receive what is
    // left.
    const char *imponibileND, *impostaND;
    std::vector<const char *> mosse; // the columns that end up different from 0
};

// Every case uses one row of 100 with tax 22. When the whole amount is not deductible nothing is
// left for the IntraCee columns, while 30 of 100 leaves 70 for Imponibile. Reverse charge "M" lets
// the VAT code decide, and a code absent from the table counts as ordinary. A suspended invoice of
// 30 April 2025 settled in May also moves the two "Anno" columns; one of November 2024 does not.
const CasoColonne CasiColonne[] = {
    { "Ordinaria", {}, nullptr, nullptr, nullptr, "0", "0", { "Imponibile", "Imposta", "BaseVentilaz" } },
    { "IntraCee", { .intraCee = "S" }, nullptr, nullptr, nullptr, "0", "0",
        { "ImponibCee", "ImpostaCee", "BaseVentilaz" } },
    { "IntraCeeMinuscola", { .intraCee = "s" }, nullptr, nullptr, nullptr, "0", "0",
        { "ImponibCee", "ImpostaCee", "BaseVentilaz" } },
    { "IntraCeeTuttaIndetraibile", { .intraCee = "S" }, nullptr, nullptr, nullptr, "100", "22",
        { "ImponibileND", "ImpostaND", "BaseVentilaz" } },
    { "RevCharge", { .revCharge = "S" }, nullptr, nullptr, nullptr, "0", "0",
        { "ImponibRevCharge", "ImpostaRevCharge", "BaseVentilaz" } },
    { "RevChargeMistoCodiceS", { .revCharge = "M" }, "S", nullptr, nullptr, "0", "0",
        { "ImponibRevCharge", "ImpostaRevCharge", "BaseVentilaz" } },
    { "RevChargeMistoCodiceN", { .revCharge = "M" }, "N", nullptr, nullptr, "0", "0",
        { "Imponibile", "Imposta", "BaseVentilaz" } },
    { "RevChargeMistoCodiceMancante", { .revCharge = "M" }, "-", nullptr, nullptr, "0", "0",
        { "Imponibile", "Imposta", "BaseVentilaz" } },
    { "ImportNoCee", { .importNoCee = "S" }, nullptr, nullptr, nullptr, "0", "0",
        { "ImponibAutImpNoCee", "ImpostaAutImpNoCee", "BaseVentilaz" } },
    { "ImportSanMarino", { .importNoCee = "S", .importAutRsm = "S" }, nullptr, nullptr, nullptr, "0", "0",
        { "ImponibAutImpRSM", "ImpostaAutImpRSM", "BaseVentilaz" } },
    { "SplitPayIS", { .tipoCausale = "IS", .splitPay = "S" }, nullptr, nullptr, nullptr, "0", "0",
        { "ImponibSplitPayIncSosp", "ImpostaSplitPayIncSosp", "BaseVentilaz" } },
    { "SplitPayPS", { .tipoCausale = "PS", .splitPay = "S" }, nullptr, nullptr, nullptr, "0", "0",
        { "ImponibSplitPay", "ImpostaSplitPay", "BaseVentilaz" } },
    { "SospIncassataStessoAnno", { .tipoCausale = "IS" }, nullptr, nullptr, "2025-04-30", "0", "0",
        { "ImponibSospIncPag", "ImpostaSospIncPag", "ImponibSospIncPagAnno", "ImpostaSospIncPagAnno",
            "BaseVentilaz" } },
    { "SospPagataAltroAnno", { .tipoCausale = "PS" }, nullptr, nullptr, "2024-11-30", "0", "0",
        { "ImponibSospIncPag", "ImpostaSospIncPag", "BaseVentilaz" } },
    { "TrasportatoriSospesa", { .tipoCausale = "VS", .trasportatori = "S" }, nullptr, nullptr, nullptr, "0",
        "0", { "ImponibSosp", "ImpostaSosp", "ImponibTrasp", "ImpostaTrasp", "BaseVentilaz" } },
    { "VentilazioneCodiceSpeciale", {}, nullptr, "V1", nullptr, "0", "0", { "Imponibile", "Imposta" } },
    // a code of only blanks is no code: the amount goes to the ventilation base, not lost
    { "VentilazioneCodiceSpecialeBianco", {}, nullptr, "  ", nullptr, "0", "0",
        { "Imponibile", "Imposta", "BaseVentilaz" } },
    { "ParteIndetraibile", {}, nullptr, nullptr, nullptr, "30", "6.6",
        { "ImponibileND", "ImpostaND", "Imponibile", "Imposta", "BaseVentilaz" } },
};

class ColonneAggIva : public DbProvaCaso,
                      public ::testing::TestWithParam<std::tuple<MotoreProva, CasoColonne>>
{
};

// Checks which columns move, not by how much: after one run over one VAT row, the columns that are
// neither Null nor zero must be exactly those of the case.
TEST_P(ColonneAggIva, ColonneMosse)
{
    const auto &[motore, c] = GetParam();
    if (!Apri(motore))
        GTEST_SKIP() << "nessun server di prova";
    Ditta d([this](const QString &s) { esegui(s); });
    d.causale(c.causale);
    // "-" leaves the code out of TabIva, which is not the same as a code whose reverse charge is
    // Null.
    if (!(c.revChargeIva && QString::fromLatin1(c.revChargeIva) == QLatin1String("-")))
        d.iva("22", c.revChargeIva, c.codVentSpec);
    d.movimento({ .dataDoc = c.dataDoc });
    d.rigaIva(2025, 1, 1, "22", "100", "22", c.imponibileND, c.impostaND, "50");
    ASSERT_EQ(AggIvaProg(ctx, Periodo("2025-05-01", "2025-05-31")), QString());

    QString colonne;
    for (const char *col : kColonne)
        colonne += QStringLiteral(", ") + QString::fromLatin1(col);
    // mid(2) drops the comma and space in front of the first column.
    QSqlQuery q = conn.Interroga(chiave, QStringLiteral("SELECT %1 FROM IvaProg").arg(colonne.mid(2)));
    ASSERT_TRUE(q.next());
    QStringList mosse;
    // Compared as amounts, so a zero counts as not moved however the engine returns it.
    for (int i = 0; i < int(std::size(kColonne)); ++i)
        if (!q.value(i).isNull() && ggUtil().CValuta(q.value(i)) != Valuta())
            mosse << QString::fromLatin1(kColonne[i]);
    QStringList attese;
    for (const char *col : c.mosse)
        attese << QString::fromLatin1(col);
    // The cases do not follow the order of kColonne, so both lists are sorted before they are
    // compared.
    mosse.sort();
    attese.sort();
    EXPECT_EQ(mosse, attese);
    // A second progressive row would mean that the single VAT row was split between two keys.
    EXPECT_FALSE(q.next());
    // Ends the open SELECT before the database is closed.
    q.finish();
    Chiudi();
}

INSTANTIATE_TEST_SUITE_P(Casi, ColonneAggIva,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiColonne)),
    NomeCasoSulMotore);

// --- periods --------------------------------------------------------------------------------

struct CasoPeriodo
{
    const char *nome;
    const char *tipoLiq; // nullptr: no summary row
    const char *dataReg;
    // The VAT month assigned to the entry; 0 leaves the period to the registration date.
    int periodoIva;
    // The value expected in Periodo: a month from 1 to 12, or a quarter from 1 to 4.
    int atteso;
};

// May is period 5 by month and 2 by quarter. A VAT month of 12 prevails over the date in May and
// gives 12 or 4. Without a summary row the settlement is taken as quarterly, and a small "m"
// counts as monthly.
const CasoPeriodo CasiPeriodo[] = {
    { "TrimestraleMaggio", "T", "2025-05-10", 0, 2 },
    { "TrimestralePeriodoIva12", "T", "2025-05-10", 12, 4 },
    { "MensileMaggio", "M", "2025-05-10", 0, 5 },
    { "MensileMinuscola", "m", "2025-05-10", 0, 5 },
    { "MensilePeriodoIva12", "M", "2025-05-10", 12, 12 },
    { "SenzaRiepilogoTrimestrale", nullptr, "2025-05-10", 0, 2 },
    { "TrimestraleDicembre", "T", "2025-12-31", 0, 4 },
};

class PeriodoAggIva : public DbProvaCaso,
                      public ::testing::TestWithParam<std::tuple<MotoreProva, CasoPeriodo>>
{
};

TEST_P(PeriodoAggIva, PeriodoDellaRigaProgressiva)
{
    const auto &[motore, c] = GetParam();
    if (!Apri(motore))
        GTEST_SKIP() << "nessun server di prova";
    Ditta d([this](const QString &s) { esegui(s); });
    d.causale({});
    d.iva("22");
    d.libro(2025, "V", "", "A1");
    // With no settlement kind the summary row is not inserted at all, so that the run has to fall
    // back on its default.
    if (c.tipoLiq)
        d.riepilogo(2025, "A1", c.tipoLiq);
    // The VAT year is set together with the month, because a month takes effect only with its
    // year.
    d.movimento({ .dataReg = c.dataReg, .annoIva = c.periodoIva ? 2025 : 0, .periodoIva = c.periodoIva });
    d.rigaIva(2025, 1, 1, "22", "100", "22");
    // The run covers just the day of registration, so an entry with VAT month 12 is found by its
    // date and then placed by its month.
    ASSERT_EQ(AggIvaProg(ctx, Periodo(c.dataReg, c.dataReg)), QString());
    QSqlQuery q = conn.Interroga(chiave, QStringLiteral("SELECT Periodo FROM IvaProg"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), c.atteso);
    q.finish();
    Chiudi();
}

INSTANTIATE_TEST_SUITE_P(Casi, PeriodoAggIva,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiPeriodo)),
    NomeCasoSulMotore);

// --- several VAT rows of one invoice --------------------------------------------------------------

// One invoice of May 2025 (quarterly, period 2) and the progressive rows of its codes: the rows
// already there ("NULL" a column without value), the VAT rows in their order, and each code's
// taxable and tax after the update and again after the de-update. Every row moves its own
// progressive row, rounded to the cent half away from zero one row after the other, whatever
// rows of the same invoice moved before it.
struct RigaCaso
{
    // Amounts are kept as text so that a third decimal or the word NULL gets into the SQL
    // unchanged.
    const char *iva, *imponibile, *imposta;
};

struct CasoRighe
{
    const char *nome;
    // A Null column counts as 0 when an amount is added: NULL and 50.015 give 50.02. Existing
    // thousandths take part too, as in 1000.005 + 100.005 = 1100.01.
    std::vector<RigaCaso> presenti;
    std::vector<RigaCaso> righe;
    // In StessaAliquotaDueVolte the first 0.005 is stored as 0.01; the second makes 0.015, stored
    // as 0.02. Adding both before rounding would give 0.01.
    std::vector<RigaCaso> dopoAggiornamento;
    // The amounts need not return to where they began. A row at 100.01 less 100.005 leaves 0.005,
    // stored as 0.01; a tax of 22 less 22.001 leaves -0.001, stored as 0.
    std::vector<RigaCaso> dopoDisaggiornamento;
};

const CasoRighe kCasiRighe[] = {
    { "TreAliquoteRigheNuove", {},
        { { "22", "100.005", "22.001" }, { "10", "50.015", "5.0015" }, { "4", "25.5", "1.02" } },
        { { "10", "50.02", "5" }, { "22", "100.01", "22" }, { "4", "25.5", "1.02" } },
        { { "10", "0.01", "0" }, { "22", "0.01", "0" }, { "4", "0", "0" } } },
    { "StessaAliquotaDueVolte", {},
        { { "22", "0.005", "0.005" }, { "22", "0.005", "0.004" }, { "10", "1", "0.1" } },
        { { "10", "1", "0.1" }, { "22", "0.02", "0.01" } },
        { { "10", "0", "0" }, { "22", "0.02", "0.01" } } },
    { "RigheGiaPresenti", { { "22", "1000.005", "22.004" }, { "10", "NULL", "5" } },
        { { "22", "100.005", "22.001" }, { "10", "50.015", "5.0015" }, { "4", "25.5", "1.02" } },
        { { "10", "50.02", "10" }, { "22", "1100.01", "44.01" }, { "4", "25.5", "1.02" } },
        { { "10", "0.01", "5" }, { "22", "1000.01", "22.01" }, { "4", "0", "0" } } },
};

class RigheDiUnaFattura : public DbProvaCaso,
                          public ::testing::TestWithParam<std::tuple<MotoreProva, CasoRighe>>
{
protected:
    // Reads the codes as text, so they come as "10", "22", "4", and the expected lists must follow
    // that order.
    void controlla(const std::vector<RigaCaso> &attese, const char *quando)
    {
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral("SELECT Iva, Imponibile, Imposta FROM IvaProg WHERE Anno = 2025 AND TipoReg = "
                           "'V' AND Periodo = 2 ORDER BY Iva"));
        QStringList trovate;
        while (q.next())
            trovate << QStringLiteral("%1 %2 %3")
                           .arg(q.value(0).toString(), ggUtil().CValuta(q.value(1)).testoSql(),
                               ggUtil().CValuta(q.value(2)).testoSql());
        QStringList previste;
        // The expected amounts go through the same conversion as those read, so "5" and a stored
        // 5.00 give the same text.
        for (const RigaCaso &r : attese)
            previste << QStringLiteral("%1 %2 %3")
                            .arg(QLatin1String(r.iva),
                                ggUtil().CValuta(QString::fromLatin1(r.imponibile)).testoSql(),
                                ggUtil().CValuta(QString::fromLatin1(r.imposta)).testoSql());
        EXPECT_EQ(trovate, previste) << quando;
    }
};

TEST_P(RigheDiUnaFattura, ProgressiviMossiRigaPerRiga)
{
    const auto &[motore, c] = GetParam();
    if (!Apri(motore))
        GTEST_SKIP() << "nessun server di prova";
    Ditta d([this](const QString &s) { esegui(s); });
    d.causale({});
    for (const char *iva : { "22", "10", "4" })
        d.iva(iva);
    d.libro(2025, "V", "", "A1");
    d.riepilogo(2025, "A1", "T");
    // These rows carry the key the run will look for, period 2 of register "V", so the run must
    // add to them and not insert others.
    for (const RigaCaso &r : c.presenti)
        esegui(QStringLiteral("INSERT INTO IvaProg (Anno, Iva, TipoReg, Pref, Periodo, Imponibile, Imposta) "
                              "VALUES (2025, '%1', 'V', '', 2, %2, %3)")
                   .arg(QLatin1String(r.iva), QLatin1String(r.imponibile), QLatin1String(r.imposta)));
    d.movimento({ .numReg = 1 });
    int n = 0;
    // The row number follows the order of the case, which matters because each step is rounded.
    for (const RigaCaso &r : c.righe)
        d.rigaIva(2025, 1, ++n, r.iva, r.imponibile, r.imposta);
    ASSERT_EQ(AggIvaProg(ctx, Periodo("2025-05-01", "2025-05-31", "+")), QString());
    controlla(c.dopoAggiornamento, "dopo l'aggiornamento");
    // The first run has marked the entry "A", which is what lets the run with "-" pick it up.
    ASSERT_EQ(AggIvaProg(ctx, Periodo("2025-05-01", "2025-05-31", "-")), QString());
    controlla(c.dopoDisaggiornamento, "dopo il disaggiornamento");
    Chiudi();
}

INSTANTIATE_TEST_SUITE_P(Casi, RigheDiUnaFattura,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(kCasiRighe)),
    NomeCasoSulMotore);

// --- the run ----------------------------------------------------------------------------------

// An entry with rows of several classes, one of them on a progressive row that already exists.
void DittaMista(Ditta &d)
{
    // The rows end on three progressive rows: register "V" with codes 22 and 10, and register "A"
    // with code 22.
    d.causale({});
    d.causale({ .codice = "FI", .tipoCausale = "A", .tipoReg = "A", .intraCee = "S" });
    d.iva("22");
    d.iva("10");
    d.libro(2025, "V", "", "A1");
    d.libro(2025, "A", "", "A1");
    d.riepilogo(2025, "A1", "T");
    d.movimento({ .numReg = 1 });
    // 10 of the 100.01 is not deductible, so 90.01 goes to Imponibile. Row 3 has the same code and
    // adds 0.33 to the same progressive row.
    d.rigaIva(2025, 1, 1, "22", "100.01", "22.01", "10", "2.2", "5");
    d.rigaIva(2025, 1, 2, "10", "50", "5");
    d.rigaIva(2025, 1, 3, "22", "0.33", "0.07");
    d.movimento({ .numReg = 2, .dataReg = "2025-05-11", .causale = "FI" });
    d.rigaIva(2025, 2, 1, "22", "300", "66");
}

// Runs "+" and then "-" over the same month. The amounts have two decimals at most, so no rounding
// is left over and the rows already there must come back exactly.
TEST_P(AggIvaDb, AggiornamentoEDisaggiornamentoSiAnnullano)
{
    DittaMista(ditta);
    esegui(
        QStringLiteral("INSERT INTO IvaProg (Anno, Iva, TipoReg, Pref, Periodo, Imponibile, Imposta) VALUES "
                       "(2025, '22', 'V', '', 2, 1000.5, 220.11)"));
    const QStringList prima = prog();
    ASSERT_EQ(esegui(Periodo("2025-05-01", "2025-05-31", "+")), QString());
    // Makes sure that the update changed something; otherwise the comparison after the "-" run
    // would prove nothing.
    EXPECT_NE(prog(), prima);
    EXPECT_EQ(StatoIva(conn, chiave, 2025, 1), QStringLiteral("A"));
    // The starting 1000.5 plus the deductible part of row 1 and the whole of row 3: 1090.84.
    EXPECT_EQ(valore(QStringLiteral("SELECT Imponibile FROM IvaProg WHERE Iva = '22' AND TipoReg = 'V'"))
                  .toDouble(),
        1000.5 + 90.01 + 0.33);
    ASSERT_EQ(esegui(Periodo("2025-05-01", "2025-05-31", "-")), QString());
    const QStringList dopo = prog();
    // rows added by the update stay, at 0
    for (const QString &r : prima)
        EXPECT_TRUE(dopo.contains(r)) << r.toStdString();
    for (const QString &r : dopo) {
        if (!prima.contains(r)) {
            // Skips the five key columns, which do hold digits, and looks for a digit other than 0
            // in the amounts.
            EXPECT_FALSE(r.section(QLatin1Char('|'), 5).contains(QRegularExpression(QStringLiteral("[1-9]"))))
                << r.toStdString();
        }
    }
    EXPECT_EQ(StatoIva(conn, chiave, 2025, 1), QString());
}

// The period is read by its dates and by its VAT months: an entry found both ways is counted once,
// one registered in the period but assigned to another month is counted by its date.
TEST_P(AggIvaDb, PerDataPerMeseIvaOPerEntrambiContataUnaVolta)
{
    ditta.causale({});
    ditta.iva("22");
    ditta.movimento({ .numReg = 1, .dataReg = "2025-05-10" });
    ditta.movimento({ .numReg = 2, .dataReg = "2025-06-03", .annoIva = 2025, .periodoIva = 5 });
    ditta.movimento({ .numReg = 3, .dataReg = "2025-05-20", .annoIva = 2025, .periodoIva = 5 });
    // Dated in May but assigned to June: its date is enough to bring it into the May run.
    ditta.movimento({ .numReg = 4, .dataReg = "2025-05-28", .annoIva = 2025, .periodoIva = 6 });
    // Both its date and its VAT month are in June, so it must stay out and unmarked.
    ditta.movimento({ .numReg = 5, .dataReg = "2025-06-20", .annoIva = 2025, .periodoIva = 6 });
    // The amounts grow tenfold from entry to entry, so the total alone shows which ones were
    // counted and how often.
    ditta.rigaIva(2025, 1, 1, "22", "1", "0.22");
    ditta.rigaIva(2025, 2, 1, "22", "10", "2.2");
    ditta.rigaIva(2025, 3, 1, "22", "100", "22");
    ditta.rigaIva(2025, 3, 2, "22", "200", "44");
    ditta.rigaIva(2025, 4, 1, "22", "1000", "220");
    ditta.rigaIva(2025, 5, 1, "22", "10000", "2200");
    ASSERT_EQ(esegui(Periodo("2025-05-01", "2025-05-31")), QString());
    // 1 + 10 + 300 + 1000. Counting entry 3 twice, once by date and once by month, would give
    // 1611, and taking in entry 5 would add 10000.
    EXPECT_EQ(valore(QStringLiteral("SELECT SUM(Imponibile) FROM IvaProg")).toDouble(), 1311.0);
    EXPECT_EQ(valore(QStringLiteral("SELECT SUM(Imposta) FROM IvaProg")).toDouble(), 288.42);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(StatoIva(conn, chiave, 2025, n), QStringLiteral("A")) << n;
    EXPECT_EQ(StatoIva(conn, chiave, 2025, 5), QString());
}

// The entry has three VAT rows and the error comes before the third. The two already handled must
// be undone together with the entry's mark.
TEST_P(AggIvaDb, ErroreAllaTerzaRigaNonLasciaNulla)
{
    DittaMista(ditta);
    const QStringList prima = prog();
    ErroreAllaRiga errore(3);
    ParametriAggIva p = Periodo("2025-05-10", "2025-05-10");
    // Limited to entry 1, so that the third row reached is that entry's last.
    p.numRegDa = p.numRegA = QStringLiteral("1");
    EXPECT_EQ(
        esegui(p, &errore), QStringLiteral("Errore durante l'aggiornamento IVA: errore 5 Errore provocato"));
    EXPECT_EQ(prog(), prima);
    EXPECT_EQ(StatoIva(conn, chiave, 2025, 1), QString());
}

// A simulation works out the same progressive rows but writes them to IvaProgApp. The real table,
// the entry's mark and the date of the last update must not change.
TEST_P(AggIvaDb, SimulazioneScriveSoloLeTabelleGemelle)
{
    DittaMista(ditta);
    ParametriAggIva p = Periodo("2025-05-01", "2025-05-31");
    p.simulazione = true;
    ASSERT_EQ(esegui(p), QString());
    EXPECT_TRUE(prog().isEmpty());
    // One for each pair of register and code in DittaMista.
    EXPECT_EQ(prog("IvaProgApp").size(), 3);
    EXPECT_EQ(StatoIva(conn, chiave, 2025, 1), QString());
    EXPECT_TRUE(valore(QStringLiteral("SELECT DataUltAgg FROM IvaRiep")).isNull());

    // A simulation that fails has its own message text, so a caller can tell it from a failed
    // update.
    ErroreAllaRiga errore(2);
    EXPECT_EQ(esegui(p, &errore),
        QStringLiteral("Errore durante la simulazione dell'aggiornamento IVA: errore 5 Errore provocato"));
}

// Fifty rows are passed in the middle of entry 1, but the commit must wait for entry 2 to begin,
// so that no entry is ever stored in part.
TEST_P(AggIvaDb, ConfermaAlConfineDelMovimentoDopoCinquantaRighe)
{
    ditta.causale({});
    ditta.iva("22");
    ditta.movimento({ .numReg = 1 });
    for (int i = 1; i <= 60; ++i)
        ditta.rigaIva(2025, 1, i, "22", "1", "0.22");
    ditta.movimento({ .numReg = 2, .dataReg = "2025-05-11" });
    ditta.rigaIva(2025, 2, 1, "22", "7", "1.54");
    ditta.rigaIva(2025, 2, 2, "22", "7", "1.54");
    // Row 62 is the second row of entry 2, after the 60 of entry 1. By then the commit has taken
    // place and one row of entry 2 has been handled.
    ErroreAllaRiga errore(62);
    EXPECT_FALSE(esegui(Periodo("2025-05-01", "2025-05-31"), &errore).isEmpty());
    // the first entry was committed whole when the second began; the second left nothing
    EXPECT_EQ(StatoIva(conn, chiave, 2025, 1), QStringLiteral("A"));
    EXPECT_EQ(StatoIva(conn, chiave, 2025, 2), QString());
    // Just the 60 rows of 1; a row of entry 2 left behind would add 7.
    EXPECT_EQ(valore(QStringLiteral("SELECT Imponibile FROM IvaProg")).toDouble(), 60.0);
}

// A period of more rows than the run holds at a time, its entries of one to three VAT rows on
// dates that mix their numbers: the update counts every row once and marks every entry, and the
// de-update takes every row back out and unmarks every entry.
TEST_P(AggIvaDb, PeriodoPiuLungoDelleRigheTenuteContaOgniRigaUnaVolta)
{
    ditta.causale({});
    ditta.iva("22");
    // Asked of the run itself for the engine in use, so the test still goes past a page if the
    // size changes.
    const int pagina = RighePerPaginaAggIva(conn.dialetto(chiave));
    // Two VAT rows an entry on average: half again as many rows as a page holds.
    const int Movimenti = pagina * 3 / 4;
    int righe = 0;
    InUnitaDiLavoro(conn, chiave, [&] {
        // Entries 1, 2 and 3 fall on 3, 20 and 11 May, and so on in turn. Order by date and order
        // by number therefore differ, and a page break falls among mixed numbers.
        const char *const date[] = { "2025-05-11", "2025-05-03", "2025-05-20" };
        for (int n = 1; n <= Movimenti; ++n) {
            ditta.movimento({ .numReg = n, .dataReg = date[n % 3] });
            // Entries have 2, 3 and 1 rows in turn, so a page break can also fall inside an entry.
            for (int r = 1; r <= 1 + n % 3; ++r, ++righe)
                ditta.rigaIva(2025, n, r, "22", "1", "0.22");
        }
    });
    // If all the rows fitted in one page the test would pass without trying the change of page.
    ASSERT_GT(righe, pagina);
    const auto segnati = [&] {
        return valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE StatoIva = 'A'")).toInt();
    };
    ASSERT_EQ(esegui(Periodo("2025-05-01", "2025-05-31", "+")), QString());
    // Every row is worth 1, so the sum is the number of rows counted: a skipped row makes it
    // smaller, a repeated one larger.
    EXPECT_EQ(valore(QStringLiteral("SELECT SUM(Imponibile) FROM IvaProg")).toInt(), righe);
    EXPECT_EQ(segnati(), Movimenti);
    ASSERT_EQ(esegui(Periodo("2025-05-01", "2025-05-31", "-")), QString());
    EXPECT_EQ(valore(QStringLiteral("SELECT SUM(Imponibile) FROM IvaProg")).toInt(), 0);
    EXPECT_EQ(segnati(), 0);
}

// The counterpart of the fifty-row test. With 40 rows in entry 1 the limit is not reached, so
// nothing is committed when entry 2 begins.
TEST_P(AggIvaDb, SottoLeCinquantaRigheUnaSolaTransazione)
{
    ditta.causale({});
    ditta.iva("22");
    ditta.movimento({ .numReg = 1 });
    for (int i = 1; i <= 40; ++i)
        ditta.rigaIva(2025, 1, i, "22", "1", "0.22");
    ditta.movimento({ .numReg = 2, .dataReg = "2025-05-11" });
    ditta.rigaIva(2025, 2, 1, "22", "7", "1.54");
    // Row 41 is the first of entry 2: entry 1 is finished by then, yet it must be undone as well.
    ErroreAllaRiga errore(41);
    EXPECT_FALSE(esegui(Periodo("2025-05-01", "2025-05-31"), &errore).isEmpty());
    EXPECT_EQ(StatoIva(conn, chiave, 2025, 1), QString());
    EXPECT_TRUE(prog().isEmpty());
}

// A run over one entry moved the date of the last update for every activity of the year.
TEST_P(AggIvaDb, DataUltimoAggiornamentoSoloPerIPeriodiESoloLeAttivitaToccate)
{
    DittaMista(ditta);
    // No book leads to activity A2, so its date must stay the same through all the runs below.
    ditta.riepilogo(2025, "A2", "T", "2025-04-30");
    esegui(QStringLiteral("UPDATE IvaRiep SET DataUltAgg = '2025-04-30' WHERE DitAttivita = 'A1'"));

    // A run limited to one entry updates its rows but says nothing about the whole period, so the
    // date stays at 30 April.
    ParametriAggIva una = Periodo("2025-05-10", "2025-05-10");
    una.numRegDa = una.numRegA = QStringLiteral("1");
    ASSERT_EQ(esegui(una), QString());
    EXPECT_EQ(valore(QStringLiteral("SELECT DataUltAgg FROM IvaRiep WHERE DitAttivita = 'A1'")).toDate(),
        QDate(2025, 4, 30));

    // Entry 1 is already marked, so this run finds entry 2, whose book also belongs to A1. That is
    // enough to move A1's date to the end of the period.
    ParametriAggIva periodo = Periodo("2025-05-01", "2025-05-31");
    periodo.dataUltAgg = QDate(2025, 4, 30);
    ASSERT_EQ(esegui(periodo), QString());
    EXPECT_EQ(valore(QStringLiteral("SELECT DataUltAgg FROM IvaRiep WHERE DitAttivita = 'A1'")).toDate(),
        QDate(2025, 5, 31));
    EXPECT_EQ(valore(QStringLiteral("SELECT DataUltAgg FROM IvaRiep WHERE DitAttivita = 'A2'")).toDate(),
        QDate(2025, 4, 30));

    // The run with "-" reaches to 30 June, but taking amounts out does not move the date: it stays
    // at 31 May.
    ASSERT_EQ(esegui(Periodo("2025-05-01", "2025-06-30", "-")), QString());
    EXPECT_EQ(valore(QStringLiteral("SELECT DataUltAgg FROM IvaRiep WHERE DitAttivita = 'A1'")).toDate(),
        QDate(2025, 5, 31));
}

// A May run after a June update, by a caller that did not know of it, set the date back to May.
TEST_P(AggIvaDb, DataUltimoAggiornamentoNonTornaIndietro)
{
    DittaMista(ditta);
    // The table is already at 30 June, while the parameters below carry no last update date. The
    // run has to respect what is stored, not just what the caller passes.
    esegui(QStringLiteral("UPDATE IvaRiep SET DataUltAgg = '2025-06-30' WHERE DitAttivita = 'A1'"));
    ASSERT_EQ(esegui(Periodo("2025-05-01", "2025-05-31")), QString());
    EXPECT_EQ(valore(QStringLiteral("SELECT DataUltAgg FROM IvaRiep WHERE DitAttivita = 'A1'")).toDate(),
        QDate(2025, 6, 30));
}

// A one-entry run that found nothing to update reported success.
TEST_P(AggIvaDb, UnaRegistrazioneSenzaRigheERiportataComeErrore)
{
    DittaMista(ditta);
    ParametriAggIva p = Periodo("2025-05-10", "2025-05-10");
    // DittaMista has no entry 7, so a run that names it has nothing to work on.
    p.numRegDa = p.numRegA = QStringLiteral("7");
    EXPECT_TRUE(esegui(p).startsWith(QStringLiteral("Errore durante l'aggiornamento IVA: errore ")));
    // A period with no entries is an ordinary outcome and gives no message; only a run by number
    // treats it as an error.
    EXPECT_EQ(esegui(Periodo("2025-07-01", "2025-07-31")), QString());
}

// The progress a caller shows: what it was started against and each row it was moved to.
class AvanzamentoRegistrato : public AvanzamentoElab
{
public:
    // Totals are kept in a list and not in a single value, so a test can see whether progress was
    // started once, twice or not at all.
    void Avvia(int32_t totale, const QString &) override { totali << totale; }
    void Avanza(int32_t riga) override { righe << riga; }
    QList<int32_t> totali, righe;
};

// A shown progress is started against the rows counted and moved row by row; a run by number that
// finds nothing fails without starting it, as a silent run fails.
TEST_P(AggIvaDb, AvanzamentoMostratoControLeRigheContate)
{
    ditta.causale({});
    ditta.iva("22");
    ditta.movimento({ .numReg = 1 });
    ditta.rigaIva(2025, 1, 1, "22", "100", "22");
    ditta.rigaIva(2025, 1, 2, "22", "10", "2.2");
    ditta.movimento({ .numReg = 2, .dataReg = "2025-05-11" });
    ditta.rigaIva(2025, 2, 1, "22", "7", "1.54");
    AvanzamentoRegistrato av;
    ASSERT_EQ(AggIvaProg(ctx, Periodo("2025-05-01", "2025-05-31"), &av), QString());
    // The rows of both entries are counted together before the first one is handled: two and one
    // make 3.
    EXPECT_EQ(av.totali, QList<int32_t> { 3 });
    // The inner parentheses keep the commas of the list from being read as separate arguments of
    // the macro.
    EXPECT_EQ(av.righe, (QList<int32_t> { 1, 2, 3 }));
    EXPECT_EQ(valore(QStringLiteral("SELECT SUM(Imponibile) FROM IvaProg")).toInt(), 117);

    ParametriAggIva p = Periodo("2025-05-10", "2025-05-10");
    p.numRegDa = p.numRegA = QStringLiteral("9");
    AvanzamentoRegistrato nessuna;
    EXPECT_TRUE(AggIvaProg(ctx, p, &nessuna)
                    .startsWith(QStringLiteral("Errore durante l'aggiornamento IVA: errore ")));
    // The failure is found before progress starts, so a caller does not show a bar for a run with
    // no rows.
    EXPECT_TRUE(nessuna.totali.isEmpty());
    EXPECT_TRUE(esegui(p).startsWith(QStringLiteral("Errore durante l'aggiornamento IVA: errore ")));
}

// A failing look-up of the VAT book let the run go on with no activity.
TEST_P(AggIvaDb, ErroreNellaRicercaDelLibroFermaLaCorsa)
{
    DittaMista(ditta);
    // With the table gone the look-up fails with an error, which is different from finding no
    // book: that would be a normal result.
    esegui(QStringLiteral("DROP TABLE LibriIva"));
    EXPECT_TRUE(esegui(Periodo("2025-05-01", "2025-05-31"))
                    .startsWith(QStringLiteral("Errore durante l'aggiornamento IVA: errore ")));
    EXPECT_TRUE(prog().isEmpty());
    EXPECT_EQ(StatoIva(conn, chiave, 2025, 1), QString());
}

// The settlement kind of one VAT year stayed for the rows of the next.
TEST_P(AggIvaDb, LiquidazioneRilettaPerOgniAnnoIva)
{
    // The same activity settles monthly in 2025 and quarterly in 2026, and both entries are dated
    // 10 May, so only the settlement kind can make their periods differ.
    ditta.causale({});
    ditta.iva("22");
    ditta.libro(2025, "V", "", "A1");
    ditta.libro(2026, "V", "", "A1");
    ditta.riepilogo(2025, "A1", "M");
    ditta.riepilogo(2026, "A1", "T");
    ditta.movimento({ .anno = 2025, .numReg = 1, .dataReg = "2025-05-10" });
    ditta.rigaIva(2025, 1, 1, "22", "100", "22");
    ditta.movimento({ .anno = 2026, .numReg = 1, .dataReg = "2026-05-10" });
    ditta.rigaIva(2026, 1, 1, "22", "100", "22");
    // One run must cover both years; two separate runs would not show a value carried over from
    // the first.
    ASSERT_EQ(esegui(Periodo("2025-01-01", "2026-12-31")), QString());
    // May is month 5 under the 2025 settlement and quarter 2 under that of 2026. Keeping the
    // monthly kind would give 5 for both.
    EXPECT_EQ(valore(QStringLiteral("SELECT Periodo FROM IvaProg WHERE Anno = 2025")).toInt(), 5);
    EXPECT_EQ(valore(QStringLiteral("SELECT Periodo FROM IvaProg WHERE Anno = 2026")).toInt(), 2);
}

// A book not found in its own year is looked for up to two years later. From 2025 the book of 2027
// is found; from 2024 it is three years away and is not. Earlier years are not tried, so the 2024
// book "Y" gives nothing for 2025.
TEST_P(AggIvaDb, AttivitaDelLibroNeiDueAnniSeguenti)
{
    ditta.libro(2027, "V", "X", "A3");
    ditta.libro(2024, "V", "Y", "A4");
    EXPECT_EQ(LeggiAttivLibroIva(ctx, 2025, QStringLiteral("V"), QStringLiteral("X")), QStringLiteral("A3"));
    EXPECT_EQ(LeggiAttivLibroIva(ctx, 2024, QStringLiteral("V"), QStringLiteral("X")), QString());
    EXPECT_EQ(LeggiAttivLibroIva(ctx, 2025, QStringLiteral("V"), QStringLiteral("Y")), QString());
}

INSTANTIATE_TEST_SUITE_P(Motori, AggIvaDb, PN_MOTORI_DB);

} // namespace
