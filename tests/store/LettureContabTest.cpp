// The posting's small look-ups and the document check, on both engines.

#include "store/LettureContab.h"
#include "store/ContabScadenze.h"
#include "support/DatabaseProva.h"
#include "support/MessaggiScriptati.h"

using namespace pn;
using namespace pn::test;

namespace {

class Letture : public DbProva
{
protected:
    MessaggiScriptati messaggi;
};

TEST_P(Letture, BeneServizio)
{
    esegui(QStringLiteral(
        "INSERT INTO PianoConti (Gruppo, Mastro, Conto, BeneServizio) VALUES ('60', '10', '5', 'c'), "
        "('60', '10', '6', 'S'), ('60', '10', '7', NULL)"));
    EXPECT_TRUE(
        LeggiBeneServizio(ctx, messaggi, QStringLiteral("60"), QStringLiteral("10"), QStringLiteral("5")));
    EXPECT_FALSE(
        LeggiBeneServizio(ctx, messaggi, QStringLiteral("60"), QStringLiteral("10"), QStringLiteral("6")));
    EXPECT_FALSE(
        LeggiBeneServizio(ctx, messaggi, QStringLiteral("60"), QStringLiteral("10"), QStringLiteral("7")));
    EXPECT_FALSE(
        LeggiBeneServizio(ctx, messaggi, QStringLiteral("99"), QStringLiteral("1"), QStringLiteral("1")));
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

TEST_P(Letture, BeneServizioUnErroreVaNellaFinestraDiErrore)
{
    esegui(QStringLiteral("DROP TABLE PianoConti"));
    EXPECT_FALSE(
        LeggiBeneServizio(ctx, messaggi, QStringLiteral("60"), QStringLiteral("10"), QStringLiteral("5")));
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(messaggi.Ultimo().testo().startsWith(QStringLiteral("Errore(")));
}

struct CasoCausale
{
    const char *nome;
    const char *concatenata;
    bool concVendita, concSenzaCPartita;
};

// The posting reads the chained causal of a non-EU import with the causal itself: only "V" (any
// case) counts as a sales causal, a blank counter-account group as none, a missing causal as
// neither.
TEST_P(Letture, CausaleConcatenataDellImportazione)
{
    esegui(QStringLiteral(
        "INSERT INTO Causali (Causale, TipoCausale, CoPartGruppo) VALUES ('FV', 'v', NULL), ('FVS', "
        "'VS', '40'), ('FA', 'A', '  '), ('GI', NULL, '60')"));
    esegui(
        QStringLiteral("INSERT INTO Causali (Causale, TipoCausale, ImportNoCee) VALUES ('IMP', 'A', 'S')"));
    const CasoCausale casi[] = {
        { "VenditaSenzaContropartita", "FV", true, true },
        { "VsNonContaComeVendita", "FVS", false, false },
        { "AcquistoContropartitaBianca", "FA", false, true },
        { "TipoVuoto", "GI", false, false },
        { "Inesistente", "ZZ", false, false },
    };
    for (const CasoCausale &c : casi) {
        SCOPED_TRACE(c.nome);
        esegui(QStringLiteral("UPDATE Causali SET CausConcatenata = '%1' WHERE Causale = 'IMP'")
                   .arg(QLatin1String(c.concatenata)));
        const CausaleContab causale = LeggiCausaleContab(ctx, QStringLiteral("IMP"));
        EXPECT_EQ(causale.concVendita, c.concVendita);
        EXPECT_EQ(causale.concSenzaCPartita, c.concSenzaCPartita);
    }
    // Not an import: the chained causal is not asked about.
    esegui(
        QStringLiteral("UPDATE Causali SET ImportNoCee = 'N', CausConcatenata = 'FV' WHERE Causale = 'IMP'"));
    const CausaleContab altra = LeggiCausaleContab(ctx, QStringLiteral("IMP"));
    EXPECT_FALSE(altra.concVendita);
    EXPECT_FALSE(altra.concSenzaCPartita);
}

TEST_P(Letture, VerifDocDoppioSoloSullaRigaUno)
{
    esegui(QStringLiteral(
        "INSERT INTO MovPnDett (Anno, NumReg, RigReg, PreDoc, NumDoc, DataDoc, GruppoPartita, "
        "MastroPartita, ContoPartita) VALUES (2026, 1, 1, 'B', 'F/15', '2026-03-09', '10', '20', "
        "'300'), (2026, 2, 2, 'B', 'F/16', '2026-03-09', '10', '20', '300'), (2026, 3, 1, NULL, "
        "'17', '2026-03-09', '10', '20', '300')"));
    auto verifica = [&](const char *pre, const char *num, const char *conto) {
        return VerifDocDoppio(ctx, QString::fromLatin1(pre), QString::fromLatin1(num),
            QStringLiteral("09/03/2026"), QStringLiteral("10"), QStringLiteral("20"),
            QString::fromLatin1(conto));
    };
    EXPECT_TRUE(verifica("b", "f/15", "300"));
    EXPECT_FALSE(verifica("B", "F/16", "300")); // line 2
    EXPECT_FALSE(verifica("B", "F/15", "301")); // another account
    EXPECT_TRUE(verifica("", "17", "300")); // an empty prefix is stored as Null
    EXPECT_FALSE(VerifDocDoppio(ctx, QStringLiteral("B"), QStringLiteral("F/15"),
        QStringLiteral("10/03/2026"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("300")));
}

INSTANTIATE_TEST_SUITE_P(Motori, Letture, PN_MOTORI_DB);

} // namespace
