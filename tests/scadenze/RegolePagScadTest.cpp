// The rules of the due-date payment window: the cell checks, the state that follows from the
// amounts, the double-click's share, the total a line has assigned (its own rows only) and the
// write of a staged row, which never touches a row held by someone else or paid elsewhere.

#include "scadenze/RegolePagScad.h"
#include "scadenze/ScadenzeInPagamento.h"

#include "ProvaPagamenti.h"
#include "platform/util/Utilita.h"
#include "support/MessaggiScriptati.h"

#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

struct CasoImporto
{
    const char *dovuto, *pagato;
    EsitoCellaPagScad atteso;
};

// The sign of the amount due decides which sign may be typed, and its size is the limit. With -80
// due, -50 is accepted, -90 is too much and 10 has the wrong sign. Zero is accepted for either
// sign, and a due amount of 0 sides with the positive ones, so -1 asks for positive amounts.
TEST(RegolePagScad, ImportoPagatoControllato)
{
    const CasoImporto casi[] = {
        { "100", "100", EsitoCellaPagScad::Valida },
        { "100", "0", EsitoCellaPagScad::Valida },
        { "100", "120", EsitoCellaPagScad::ImportoSuperiore },
        { "100", "100,0001", EsitoCellaPagScad::ImportoSuperiore },
        { "100", "-10", EsitoCellaPagScad::ImportiPositivi },
        { "0", "0", EsitoCellaPagScad::Valida },
        { "0", "-1", EsitoCellaPagScad::ImportiPositivi },
        { "-80", "-50", EsitoCellaPagScad::Valida },
        { "-80", "-80", EsitoCellaPagScad::Valida },
        { "-80", "-90", EsitoCellaPagScad::ImportoSuperiore },
        { "-80", "10", EsitoCellaPagScad::ImportiNegativi },
        { "-80", "0", EsitoCellaPagScad::Valida },
    };
    for (const CasoImporto &c : casi) {
        // Goes through CValuta as typed text does. The "100,0001" case needs all four decimals
        // kept: rounded to two it would equal 100 and pass.
        const Valuta pagato = ggUtil().CValuta(QString::fromLatin1(c.pagato));
        EXPECT_EQ(ControllaImportoPagScad(Imp(c.dovuto), pagato), c.atteso) << c.dovuto << " " << c.pagato;
    }
    EXPECT_EQ(TestoEsitoCellaPagScad(EsitoCellaPagScad::ImportoSuperiore),
        QStringLiteral("Importo superiore a quello in scadenza"));
    EXPECT_EQ(TestoEsitoCellaPagScad(EsitoCellaPagScad::ImportiPositivi),
        QStringLiteral("Inserire importi positivi"));
    EXPECT_EQ(TestoEsitoCellaPagScad(EsitoCellaPagScad::ImportiNegativi),
        QStringLiteral("Inserire importi negativi"));
    EXPECT_EQ(TestoEsitoCellaPagScad(EsitoCellaPagScad::Valida), QString());
}

// The check receives the string by reference and upper-cases it in place, so "a" comes back as
// "A". The whole text counts, not its letters: "AC" is refused. "*" is refused too, although
// staged rows paid elsewhere carry it as their state.
TEST(RegolePagScad, StatoMaiuscoloSoloAoC)
{
    const std::pair<const char *, bool> casi[] = { { "a", true }, { "c", true }, { "C", true },
        { "X", false }, { "*", false }, { "", false }, { "AC", false } };
    for (const auto &[testo, valido] : casi) {
        QString s = QString::fromLatin1(testo);
        EXPECT_EQ(ControllaStatoPagScad(s) == EsitoCellaPagScad::Valida, valido) << testo;
        EXPECT_EQ(s, QString::fromLatin1(testo).toUpper());
    }
    EXPECT_EQ(TestoEsitoCellaPagScad(EsitoCellaPagScad::StatoNonValido),
        QStringLiteral("Stato della scadenza non valido"));
}

// Paid equal to due gives "C", anything else "A". Equality covers the odd cases: 0 of 0 is closed,
// and -80 is closed only by -80.
TEST(RegolePagScad, StatoDaiDueImporti)
{
    const std::tuple<const char *, const char *, const char *> casi[]
        = { { "100", "0", "A" }, { "100", "50", "A" }, { "100", "100", "C" }, { "0", "0", "C" },
              { "-80", "-50", "A" }, { "-80", "-80", "C" }, { "-80", "0", "A" } };
    for (const auto &[dovuto, pagato, stato] : casi)
        EXPECT_EQ(StatoDaImporti(Imp(dovuto), Imp(pagato)), QString::fromLatin1(stato))
            << dovuto << " " << pagato;
}

struct CasoDoppioClick
{
    const char *nome;
    // `riga` is the amount of the line, `usato` what the line has already assigned, including this
    // row's own share `corrente`.
    const char *dovuto, *riga, *usato, *corrente;
    const char *atteso;
};

// The row's own share counts as free again, and the result is limited by the amount due. For
// "secondaDiDue" 150 - 100 + 0 leaves 50, less than the 100 due. For "giaAssegnataResta" 150 - 150
// + 100 gives 100, so a second double-click changes nothing. For "oltreLaRigaMaiNegativo" 100 -
// 130 would be -30 and becomes 0.
TEST(RegolePagScad, DoppioClickAssegnaIlLibero)
{
    const CasoDoppioClick casi[] = {
        { "tuttoIlDovuto", "100", "300", "0", "0", "100" },
        { "primaDiDue", "100", "150", "0", "0", "100" },
        { "secondaDiDue", "100", "150", "100", "0", "50" },
        { "giaAssegnataResta", "100", "150", "150", "100", "100" },
        { "nienteLibero", "100", "100", "100", "0", "0" },
        { "oltreLaRigaMaiNegativo", "100", "100", "130", "0", "0" },
        { "notaDiCredito", "-80", "-50", "0", "0", "-50" },
        { "notaDiCreditoIntera", "-80", "-200", "0", "0", "-80" },
    };
    for (const CasoDoppioClick &c : casi)
        EXPECT_EQ(
            ImportoDoppioClick(Imp(c.dovuto), Imp(c.riga), Imp(c.usato), Imp(c.corrente)), Imp(c.atteso))
            << c.nome;
}

class RegolePagScadDb : public DbProva
{
protected:
    void riga(int numReg, int numProg, int rigLiv, const char *pagato, const char *stato = "A",
        const char *modif = "NULL")
    {
        // `stato` is quoted by the statement, but `modif` is inserted as raw SQL, so a caller
        // passes NULL bare and the mark with its own quotes.
        esegui(
            QStringLiteral("INSERT INTO ScadPnApp (AnnoReg, NumReg, Anno, NumProg, RigLiv, ImportoScad, "
                           "ImpPagato, Stato, Prefisso, NumDoc, DataDoc, Modif) VALUES (2026, %1, 2026, %2, "
                           "%3, 100, %4, '%5', 'A', '17', '2026-01-15', %6)")
                .arg(numReg)
                .arg(numProg)
                .arg(rigLiv)
                .arg(QLatin1String(pagato), QLatin1String(stato), QLatin1String(modif)));
    }

    MessaggiScriptati messaggi;
    // Declared after `messaggi`, which it is built with: members are destroyed in reverse order,
    // so the locks go before their message sink.
    BlocchiProva tenute { ctx, messaggi };
};

TEST_P(RegolePagScadDb, TotaleDellaSolaRiga)
{
    // Line 1 pays 100 on a document, line 2 is being allocated: line 1's share is not line 2's.
    riga(7, 1, 1, "100");
    riga(7, 2, 2, "30");
    riga(7, 3, 2, "20");
    riga(7, 4, RigLivNessuna, "0");
    riga(8, 5, 2, "999");
    EXPECT_EQ(TotUsatoRiga(ctx, QStringLiteral("ScadPnApp"), 2026, 7, 2), Imp("50"));
    EXPECT_EQ(TotUsatoRiga(ctx, QStringLiteral("ScadPnApp"), 2026, 7, 1), Imp("100"));
    // A line without rows totals zero instead of failing.
    EXPECT_EQ(TotUsatoRiga(ctx, QStringLiteral("ScadPnApp"), 2026, 7, 3), Valuta());
}

TEST_P(RegolePagScadDb, ScriveSoloLeRigheLibere)
{
    // Row 1 is free, row 2 carries the mark of another holder, row 3 is paid elsewhere; number 9,
    // tried below, does not exist.
    riga(7, 1, RigLivNessuna, "0");
    riga(7, 2, RigLivNessuna, "0", "A", "'*'");
    riga(7, 3, RigLivNessuna, "100", "*");
    ScritturaPagScad s;
    s.annoReg = 2026;
    s.numReg = 7;
    s.anno = 2026;
    s.impPagato = Imp("60");
    s.stato = QStringLiteral("A");
    s.rigLiv = 4;
    s.cambio = 1;
    // Only numProg changes between attempts, so the differing results come from the state of each
    // row and not from the data written.
    for (int numProg : { 1, 2, 3, 9 }) {
        s.numProg = numProg;
        EXPECT_EQ(
            ScriviRigaPagScad(ctx, tenute.blocchi, tenute.Tieni(2026, 7), QStringLiteral("ScadPnApp"), s),
            numProg == 1)
            << numProg;
    }
    const std::vector<RigaApp> r = RigheApp(conn, chiave);
    // Still three rows: the attempt on number 9 must not insert one.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].impPagato, Imp("60"));
    EXPECT_EQ(r[0].rigLiv, 4);
    EXPECT_EQ(r[0].stato, QStringLiteral("A"));
    EXPECT_EQ(r[1].impPagato, Valuta());
    EXPECT_EQ(r[1].rigLiv, RigLivNessuna);
    EXPECT_EQ(r[2].impPagato, Imp("100"));
    EXPECT_EQ(r[2].stato, QStringLiteral("*"));
}

// Each database test runs once per engine listed in PN_MOTORI_DB.
INSTANTIATE_TEST_SUITE_P(Motori, RegolePagScadDb, PN_MOTORI_DB);

} // namespace
