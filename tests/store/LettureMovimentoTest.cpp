// The questions the header and the line editors ask of one entry, on both engines.

#include "store/LettureMovimento.h"
#include "platform/util/ErroreVb.h"
#include "store/RigheLavoro.h"
#include "support/DatabaseProva.h"

#include <gtest/gtest.h>
#include <vector>

using namespace pn;
using namespace pn::test;

namespace {

class LettureMovimento : public DbProva
{
};

struct CasoIncassate
{
    const char *nome;
    int16_t anno;
    int32_t numReg;
    int64_t attese;
};

// The header opens the lines read-only when some due date was collected by the entry: only the
// collecting entry's year and number count, not the due date's own.
TEST_P(LettureMovimento, ScadenzeIncassateDallaRegistrazione)
{
    esegui(QStringLiteral("INSERT INTO Scadenze (Anno, NumProg, AnnoReg, NumReg, AnnoInc, NumRegInc) VALUES "
                          "(2026, 1, 2026, 1, 2026, 5), (2026, 2, 2026, 1, 2026, 5), (2026, 3, 2026, 5, "
                          "2025, 5), (2026, 4, 2026, 5, NULL, NULL)"));
    const CasoIncassate casi[] = {
        { "DueIncassate", 2026, 5, 2 },
        { "AltroAnno", 2025, 5, 1 },
        { "SoloRegistrataNonIncassa", 2026, 1, 0 },
        { "Nessuna", 2026, 6, 0 },
    };
    for (const CasoIncassate &c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(ScadenzeIncassateDa(ctx, QStringLiteral("Scadenze"), c.anno, c.numReg), c.attese);
    }
}

TEST_P(LettureMovimento, UnaTabellaFuoriCatalogoERifiutata)
{
    EXPECT_THROW(
        ScadenzeIncassateDa(ctx, QStringLiteral("Scadenze; DROP TABLE Scadenze"), 2026, 5), ErroreVb);
    EXPECT_THROW(LeggiRigheInsoluto(ctx, QStringLiteral("Nessuna"), 2026, 5), ErroreVb);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze")).toInt(), 0);
}

struct RigaInsoluto
{
    int rigReg;
    const char *tipo, *lato;
};

struct CasoInsoluto
{
    const char *nome;
    std::vector<RigaInsoluto> righe; // in the order they are written
    int attese;
    const char *tipo, *lato;
};

// The unpaid-bill check reads how many lines the entry has and the first one by number, whatever
// the order they were written in.
TEST_P(LettureMovimento, RigheDellInsoluto)
{
    const CasoInsoluto casi[] = {
        { "Nessuna", {}, 0, "", "" },
        { "ClienteInDare", { { 2, "1", "A" }, { 1, "3", "D" } }, 2, "3", "D" },
        { "PrimaInAvere", { { 1, "3", "A" } }, 1, "3", "A" },
        { "TreRighe", { { 3, "1", "A" }, { 1, "2", "D" }, { 2, "1", "A" } }, 3, "2", "D" },
    };
    for (const CasoInsoluto &c : casi) {
        SCOPED_TRACE(c.nome);
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        for (const RigaInsoluto &r : c.righe)
            esegui(QStringLiteral("INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, CopiaTaglia, "
                                  "TipoPartita, DareAvere) VALUES (2026, 9, %1, %1, 0, '%2', '%3')")
                       .arg(r.rigReg)
                       .arg(QString::fromLatin1(r.tipo), QString::fromLatin1(r.lato)));
        // a line of another entry, first of all
        esegui(QStringLiteral("INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, CopiaTaglia, "
                              "TipoPartita, DareAvere) VALUES (2026, 8, 1, 1, 0, '2', 'A')"));
        const RigheInsoluto r = LeggiRigheInsoluto(ctx, QStringLiteral("MovPnDettApp"), 2026, 9);
        EXPECT_EQ(r.righe, c.attese);
        EXPECT_EQ(r.tipoPrima, QString::fromLatin1(c.tipo));
        EXPECT_EQ(r.latoPrima, QString::fromLatin1(c.lato));
    }
}

struct CasoDocumento
{
    const char *nome;
    const char *pre, *num, *data, *conto;
    const char *atteso; // nullptr: no entry carries the document
};

// The cash-basis flag of the document being collected: the earliest entry whose line 1 carries it
// on the account; a document only on a later line, on another account or another day is not found.
TEST_P(LettureMovimento, IvaPerCassaDelDocumento)
{
    esegui(QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, PreDoc, NumDoc, DataDoc, IvaPerCassa) VALUES "
                          "(2026, 3, 'B', '15', "
                          "'2026-03-09', 'N'), (2025, 7, 'B', '15', '2026-03-09', 's'), (2026, 4, 'B', '16', "
                          "'2026-03-09', 'S')"));
    esegui(QStringLiteral(
        "INSERT INTO MovPnDett (Anno, NumReg, RigReg, GruppoPartita, MastroPartita, ContoPartita) VALUES "
        "(2026, 3, 1, '10', '20', '300'), (2025, 7, 1, '10', '20', '300'), (2026, 4, 2, '10', '20', '300')"));
    const CasoDocumento casi[] = {
        { "IlPiuVecchio", "B", "15", "2026-03-09", "300", "s" },
        { "PrefissoSenzaMaiuscole", "b", "15", "2026-03-09", "300", "s" },
        { "SoloSullaRigaDue", "B", "16", "2026-03-09", "300", nullptr },
        { "AltroConto", "B", "15", "2026-03-09", "301", nullptr },
        { "AltroGiorno", "B", "15", "2026-03-10", "300", nullptr },
    };
    for (const CasoDocumento &c : casi) {
        SCOPED_TRACE(c.nome);
        const std::optional<QString> flag = IvaPerCassaDocumento(ctx, QStringLiteral("MovPnTes"),
            QStringLiteral("MovPnDett"), QString::fromLatin1(c.pre), QString::fromLatin1(c.num),
            QDate::fromString(QString::fromLatin1(c.data), Qt::ISODate), QStringLiteral("10"),
            QStringLiteral("20"), QString::fromLatin1(c.conto));
        ASSERT_EQ(flag.has_value(), c.atteso != nullptr);
        if (flag) {
            EXPECT_EQ(*flag, QString::fromLatin1(c.atteso));
        }
    }
}

TEST_P(LettureMovimento, AccompagnamentoDellaFattura)
{
    esegui(QStringLiteral(
        "INSERT INTO FatTest (Anno, NumRif, FattAccomp) VALUES (2026, 1, ' S '), (2026, 2, NULL)"));
    EXPECT_EQ(LeggiFattAccomp(ctx, 2026, 1), std::optional<QString>(QStringLiteral("S")));
    EXPECT_EQ(LeggiFattAccomp(ctx, 2026, 2), std::optional<QString>(QString()));
    EXPECT_EQ(LeggiFattAccomp(ctx, 2026, 3), std::nullopt);
}

// A new line takes the number after the entry's last one, whatever other entries hold.
TEST_P(LettureMovimento, UltimaRigaDellaRegistrazione)
{
    const RigheMovimento righe { QStringLiteral("MovPnDettApp"), 2026, 7, 1 };
    EXPECT_EQ(UltimaRigReg(ctx, righe), 0);
    esegui(QStringLiteral(
        "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, CopiaTaglia) VALUES (2026, 7, "
        "4, 1, 0), (2026, 7, 2, 2, 0), (2026, 8, 9, 1, 0)"));
    EXPECT_EQ(UltimaRigReg(ctx, righe), 4);
}

INSTANTIATE_TEST_SUITE_P(Motori, LettureMovimento, PN_MOTORI_DB);

} // namespace
