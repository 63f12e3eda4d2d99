/*
 * Checks how working lines are shifted, renumbered, marked and pasted, on each engine of
 * PN_MOTORI_DB. A test builds entry 7 with crea, marks lines with marca where it needs to, calls
 * the routine and reads the entry back twice: numeri gives the line numbers, ordine tells which
 * original line sits at each of them. The member righe tells the routines which entry to work on,
 * and crea sets its first line, so crea has to run before them. Entry 8 lies beside it to show
 * that nothing outside the entry changes.
 */
#include "store/RigheLavoro.h"

#include "platform/util/ErroreVb.h"
#include "support/DatabaseProva.h"

#include <gtest/gtest.h>
#include <vector>

namespace pn::test {

namespace {

// Lines 1..n of entry 2026/7 in the journal's working table; each line's RigLiv is its first number,
// so the order of the RigLiv read by RigReg tells where every line went.
class RigheDiLavoro : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        // These tests run the routine itself, as its callers run it inside a unit of work that holds the
        // entry; the callers' own tests check the lock.
        conn.RichiediTenuta(false);
    }
    RigheMovimento righe { QStringLiteral("MovPnDettApp"), 2026, 7, 1 };

    // Line i gets i as RigReg, RigLiv and both amounts, and 'riga i' as description, so a moved or
    // copied line can still be traced to its source. The parameter prima only sets the first line
    // the routines may move; the lines written still start from 1.
    void crea(int n, int prima = 1)
    {
        righe.primaRiga = prima;
        for (int i = 1; i <= n; ++i)
            esegui(QStringLiteral(
                "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, CopiaTaglia, DescrAgg, "
                "DareAvere, ImportoMon, Importo) VALUES (2026, 7, %1, %1, 0, 'riga %1', 'D', "
                "%1, %1)")
                       .arg(i));
        // another entry that nothing may touch
        esegui(QStringLiteral("INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, CopiaTaglia) "
                              "VALUES (2026, 8, 1, 1, 1)"));
    }
    // Writes the mark straight into the table, without MarcaRighe, so it leaves earlier marks in
    // place and can mark a line that the routines must not move.
    void marca(std::initializer_list<int> numeri, int segno)
    {
        for (int n : numeri)
            esegui(QStringLiteral(
                "UPDATE MovPnDettApp SET CopiaTaglia = %1 WHERE Anno = 2026 AND NumReg = 7 AND "
                "RigReg = %2")
                       .arg(segno)
                       .arg(n));
    }
    // RigLiv in line order, and the line numbers in that order.
    std::vector<int> ordine()
    {
        std::vector<int> r;
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral(
                "SELECT RigLiv FROM MovPnDettApp WHERE Anno = 2026 AND NumReg = 7 ORDER BY RigReg"));
        while (q.next())
            r.push_back(q.value(0).toInt());
        return r;
    }
    // Shows parked lines as well: a line left under a temporary number comes back as, say, 20003.
    std::vector<int> numeri()
    {
        std::vector<int> r;
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral(
                "SELECT RigReg FROM MovPnDettApp WHERE Anno = 2026 AND NumReg = 7 ORDER BY RigReg"));
        while (q.next())
            r.push_back(q.value(0).toInt());
        return r;
    }
    int segnati()
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp WHERE Anno = 2026 AND NumReg = 7 AND "
                                     "CopiaTaglia <> 0"))
            .toInt();
    }
    int altraEntrata()
    {
        return valore(QStringLiteral("SELECT RigReg * 10 + CopiaTaglia FROM MovPnDettApp WHERE NumReg = 8"))
            .toInt();
    }
};

struct CasoSposta
{
    const char *nome;
    int righe;
    int cancellata; // 0 none; else deleted before the shift
    // First line to shift, the step it finally moves by, and the offset it is parked at. A step of
    // 0 leaves the lines at their parked numbers.
    int da, muovi, scostamento;
    std::vector<int> attesi; // line numbers afterwards, in order
};

} // namespace

class SpostaRigheCasi : public RigheDiLavoro
{
};

TEST_P(SpostaRigheCasi, SpostamentiELaRinumerazione)
{
    const std::vector<CasoSposta> casi {
        { "inserimentoAllaTerza", 5, 0, 3, 1, ScostamentoInserimento, { 1, 2, 4, 5, 6 } },
        { "cancellataLaTerza", 5, 3, 3, -1, ScostamentoInserimento, { 1, 2, 3, 4 } },
        { "oltreLUltima", 5, 0, 9, 1, ScostamentoInserimento, { 1, 2, 3, 4, 5 } },
        { "soloParcheggio", 3, 0, 2, 0, ScostamentoIncolla, { 1, 20002, 20003 } },
    };
    for (const CasoSposta &c : casi) {
        SCOPED_TRACE(c.nome);
        // Empties entry 8 as well, because crea writes both entries again for every case.
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        crea(c.righe);
        if (c.cancellata)
            esegui(QStringLiteral("DELETE FROM MovPnDettApp WHERE NumReg = 7 AND RigReg = %1")
                       .arg(c.cancellata));
        SpostaRighe(ctx, righe, c.da, c.muovi, c.scostamento);
        EXPECT_EQ(numeri(), c.attesi);
        EXPECT_EQ(altraEntrata(), 11);
    }
}

TEST_P(SpostaRigheCasi, ConIlSegnoParcheggiaSoloLeRigheSenzaSegno)
{
    crea(5);
    marca({ 4 }, SegnoTaglia);
    SpostaRighe(ctx, righe, 3, 0, ScostamentoIncolla, NessunSegno);
    EXPECT_EQ(numeri(), (std::vector<int> { 1, 2, 4, 20003, 20005 }));
}

TEST_P(SpostaRigheCasi, RenumRigheChiudeOgniBucoNellOrdine)
{
    crea(6);
    // Leaves 1, 3, 4, 6. They must become 1 to 4 while their RigLiv still reads 1, 3, 4, 6, which
    // proves that the order was kept.
    esegui(QStringLiteral("DELETE FROM MovPnDettApp WHERE NumReg = 7 AND RigReg IN (2, 5)"));
    RenumRighe(ctx, righe);
    EXPECT_EQ(numeri(), (std::vector<int> { 1, 2, 3, 4 }));
    EXPECT_EQ(ordine(), (std::vector<int> { 1, 3, 4, 6 }));
}

TEST_P(SpostaRigheCasi, LaRigaDelClienteDellaFatturaNonSiMuoveMai)
{
    crea(4, 2);
    marca({ 1, 3 }, SegnoTaglia);
    int32_t liv = 4;
    IncollaRighe(ctx, righe, SegnoTaglia, 2, liv);
    EXPECT_EQ(numeri(), (std::vector<int> { 1, 2, 3, 4 }));
    // Line 1 kept its place although it carried a mark; only line 3 moved before line 2.
    EXPECT_EQ(ordine(), (std::vector<int> { 1, 3, 2, 4 }));
}

TEST_P(SpostaRigheCasi, UnaRigaOltreIlLimiteERifiutataSenzaToccareNulla)
{
    crea(2);
    esegui(QStringLiteral("UPDATE MovPnDettApp SET RigReg = 9999 WHERE NumReg = 7 AND RigReg = 2"));
    EXPECT_THROW(SpostaRighe(ctx, righe, 1, 1, ScostamentoInserimento), ErroreVb);
    EXPECT_EQ(numeri(), (std::vector<int> { 1, 9999 }));
}

INSTANTIATE_TEST_SUITE_P(Motori, SpostaRigheCasi, PN_MOTORI_DB);

struct CasoIncolla
{
    const char *nome;
    std::vector<int> segnate;
    int16_t segno;
    int punto; // P: the line pasted before (righe + 1: after the last)
    std::vector<int> attesi; // RigLiv in line order; 6 is the first copy
    // What IncollaRighe returns: the cut lines that stood before the paste point. Cutting 2 and 3
    // to go above 5 gives 2, cutting 4 to go above 2 gives 0; the copies listed here give 0.
    int tagliatePrima;
};

class Incolla : public RigheDiLavoro
{
};

TEST_P(Incolla, OrdineDopoLIncollaELaPulizia)
{
    const std::vector<CasoIncolla> casi {
        { "taglia2e3SopraLa5", { 2, 3 }, SegnoTaglia, 5, { 1, 4, 2, 3, 5 }, 2 },
        { "taglia4SopraLa2", { 4 }, SegnoTaglia, 2, { 1, 4, 2, 3, 5 }, 0 },
        { "taglia2SottoLUltima", { 2 }, SegnoTaglia, 6, { 1, 3, 4, 5, 2 }, 1 },
        { "copia2AllaQuarta", { 2 }, SegnoCopia, 4, { 1, 2, 3, 6, 4, 5 }, 0 },
        { "copia4AllaSeconda", { 4 }, SegnoCopia, 2, { 1, 4, 2, 3, 6, 5 }, 0 },
        { "copia1e5SottoLUltima", { 1, 5 }, SegnoCopia, 6, { 1, 2, 3, 4, 5, 6, 7 }, 0 },
    };
    for (const CasoIncolla &c : casi) {
        SCOPED_TRACE(c.nome);
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        crea(5);
        // One call per line, since marca takes an initializer list and the case holds a vector.
        for (int n : c.segnate)
            marca({ n }, c.segno);
        // The highest RigLiv in use, 5 here. IncollaRighe takes it by reference and raises it by
        // one for each copy, so two copies leave 7 and a cut leaves 5.
        int32_t liv = MaxRigLiv(ctx, righe);
        EXPECT_EQ(IncollaRighe(ctx, righe, c.segno, c.punto, liv), c.tagliatePrima);
        EXPECT_EQ(ordine(), c.attesi);
        // Whatever was pasted, the line numbers must run from 1 without gaps: five after a cut,
        // six or seven after a copy.
        std::vector<int> densi(c.attesi.size());
        for (size_t i = 0; i < densi.size(); ++i)
            densi[i] = static_cast<int>(i) + 1;
        EXPECT_EQ(numeri(), densi);
        EXPECT_EQ(segnati(), 0);
        EXPECT_EQ(liv, c.segno == SegnoCopia ? 5 + static_cast<int>(c.segnate.size()) : 5);
        EXPECT_EQ(altraEntrata(), 11) << "the other entry keeps its line and its mark";
    }
}

TEST_P(Incolla, LaCopiaPrendeOgniColonnaDellaSorgente)
{
    crea(3);
    marca({ 2 }, SegnoCopia);
    int32_t liv = 3;
    IncollaRighe(ctx, righe, SegnoCopia, 4, liv);
    EXPECT_EQ(valore(QStringLiteral("SELECT DescrAgg FROM MovPnDettApp WHERE NumReg = 7 AND RigLiv = 4"))
                  .toString(),
        QStringLiteral("riga 2"));
    EXPECT_EQ(
        valore(QStringLiteral("SELECT RigReg FROM MovPnDettApp WHERE NumReg = 7 AND RigLiv = 4")).toInt(), 4);
    EXPECT_EQ(valore(QStringLiteral("SELECT ImportoMon FROM MovPnDettApp WHERE NumReg = 7 AND RigLiv = 4")),
        valore(QStringLiteral("SELECT ImportoMon FROM MovPnDettApp WHERE NumReg = 7 AND RigLiv = 2")));
}

TEST_P(Incolla, SenzaSegnoNonSiIncollaNulla)
{
    crea(3);
    int32_t liv = 3;
    // Without a mark to look for there is nothing to paste: the call throws and the lines keep
    // their order.
    EXPECT_THROW(IncollaRighe(ctx, righe, NessunSegno, 2, liv), ErroreVb);
    EXPECT_EQ(ordine(), (std::vector<int> { 1, 2, 3 }));
}

TEST_P(Incolla, MarcaRigheSostituisceISegniPrecedenti)
{
    crea(4);
    MarcaRighe(ctx, righe, { 1, 2 }, SegnoCopia);
    MarcaRighe(ctx, righe, { 3 }, SegnoTaglia);
    EXPECT_EQ(
        valore(QStringLiteral("SELECT SUM(CopiaTaglia * RigReg) FROM MovPnDettApp WHERE NumReg = 7")).toInt(),
        6);
    EXPECT_EQ(FlaggatiPrimaDiPunt(ctx, righe, SegnoTaglia, 4), 1);
    EXPECT_EQ(FlaggatiPrimaDiPunt(ctx, righe, SegnoTaglia, 3), 0);
}

// A paste used to be several statements on their own: a failure left lines under temporary numbers.
TEST_P(Incolla, UnGuastoAMetaLasciaLeRigheComePrima)
{
    crea(5);
    marca({ 2, 4 }, SegnoCopia);
    // The second copy fails to be written, after the lines were parked and the first copy written.
    if (suServer()) {
        esegui(QStringLiteral("CREATE FUNCTION guasto_copia() RETURNS trigger AS $$ BEGIN "
                              "RAISE EXCEPTION 'guasto'; END $$ LANGUAGE plpgsql"));
        esegui(QStringLiteral("CREATE TRIGGER guasto BEFORE INSERT ON MovPnDettApp FOR EACH ROW "
                              "WHEN (NEW.RigLiv = 7) EXECUTE FUNCTION guasto_copia()"));
    } else {
        esegui(QStringLiteral("CREATE TRIGGER guasto BEFORE INSERT ON MovPnDettApp WHEN NEW.RigLiv = 7 "
                              "BEGIN SELECT RAISE(ABORT, 'guasto'); END"));
    }
    // Number, RigLiv and mark of every line of both entries, so the comparison also catches a mark
    // lost in the failed paste.
    QStringList prima;
    QSqlQuery q = conn.Interroga(chiave,
        QStringLiteral("SELECT RigReg, RigLiv, CopiaTaglia FROM MovPnDettApp ORDER BY NumReg, RigReg"));
    while (q.next())
        prima << QStringLiteral("%1/%2/%3")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toInt())
                     .arg(q.value(2).toInt());
    // The two copies would take RigLiv 6 and 7, and the trigger refuses 7. The counter must still
    // be 5 afterwards, or the caller would go on from numbers that were never stored.
    int32_t liv = 5;
    EXPECT_THROW(IncollaRighe(ctx, righe, SegnoCopia, 3, liv), ErroreVb);
    QStringList dopo;
    QSqlQuery q2 = conn.Interroga(chiave,
        QStringLiteral("SELECT RigReg, RigLiv, CopiaTaglia FROM MovPnDettApp ORDER BY NumReg, RigReg"));
    while (q2.next())
        dopo << QStringLiteral("%1/%2/%3")
                    .arg(q2.value(0).toInt())
                    .arg(q2.value(1).toInt())
                    .arg(q2.value(2).toInt());
    EXPECT_EQ(dopo, prima);
    EXPECT_EQ(liv, 5);
}

INSTANTIATE_TEST_SUITE_P(Motori, Incolla, PN_MOTORI_DB);

} // namespace pn::test
