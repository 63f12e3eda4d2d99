// The posting's small look-ups, the renumbering of the due dates filed under an entry's protocol
// and the document check, on both engines.

#include "store/LettureContab.h"
#include "store/ContabScadenze.h"
#include "support/DatabaseProva.h"
#include "support/MessaggiScriptati.h"

#include <vector>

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

// The posting asks about the chained causal of a non-EU import: only "V" (any case) counts as a
// sales causal, a blank counter-account group as none, a missing causal as neither.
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
        CausaleContab causale = LeggiCausaleContab(ctx, QStringLiteral("IMP"));
        LeggiCausaleConcatenata(ctx, messaggi, causale);
        EXPECT_EQ(causale.concVendita, c.concVendita);
        EXPECT_EQ(causale.concSenzaCPartita, c.concSenzaCPartita);
    }
    // Not an import: the chained causal is not asked about.
    esegui(
        QStringLiteral("UPDATE Causali SET ImportNoCee = 'N', CausConcatenata = 'FV' WHERE Causale = 'IMP'"));
    CausaleContab altra = LeggiCausaleContab(ctx, QStringLiteral("IMP"));
    LeggiCausaleConcatenata(ctx, messaggi, altra);
    EXPECT_FALSE(altra.concVendita);
    EXPECT_FALSE(altra.concSenzaCPartita);
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

// The two flags of a causal as the posting asks them.
struct CasoTipoCausale
{
    const char *nome;
    const char *causale;
    bool nonVendita, coPartVuota, esiste;
};

TEST_P(Letture, TipoCausale)
{
    esegui(QStringLiteral(
        "INSERT INTO Causali (Causale, TipoCausale, CoPartGruppo) VALUES ('FV', 'V', NULL), ('FVM', 'v', "
        "'40'), ('FVS', 'VS', '40'), ('FA', 'A', '  '), ('GI', NULL, '')"));
    const CasoTipoCausale casi[] = {
        { "VenditaSenzaContropartita", "FV", false, true, true },
        { "VenditaMinuscolaConContropartita", "FVM", false, false, true },
        { "VsNonEVendita", "FVS", true, false, true },
        { "AcquistoContropartitaBianca", "FA", true, true, true },
        { "TipoEContropartitaVuoti", "GI", true, true, true },
        { "CodiceMinuscolo", "fv", false, true, true },
        { "Inesistente", "ZZ", false, false, false },
        { "CodiceVuoto", "", false, false, false },
    };
    for (const CasoTipoCausale &c : casi) {
        SCOPED_TRACE(c.nome);
        // The outs start from the opposite of what is expected: the routine sets both.
        bool nonVendita = !c.nonVendita, coPartVuota = !c.coPartVuota, esiste = !c.esiste;
        EXPECT_EQ(
            LeggiTipoCausale(ctx, messaggi, QString::fromLatin1(c.causale), nonVendita, coPartVuota, &esiste),
            c.nonVendita);
        EXPECT_EQ(nonVendita, c.nonVendita);
        EXPECT_EQ(coPartVuota, c.coPartVuota);
        EXPECT_EQ(esiste, c.esiste);
    }
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

// An error is trapped: the common error box, false, and both outs false.
TEST_P(Letture, TipoCausaleUnErroreVaNellaFinestraDiErrore)
{
    esegui(QStringLiteral("DROP TABLE Causali"));
    bool nonVendita = true, coPartVuota = true;
    EXPECT_FALSE(LeggiTipoCausale(ctx, messaggi, QStringLiteral("FV"), nonVendita, coPartVuota));
    EXPECT_FALSE(nonVendita);
    EXPECT_FALSE(coPartVuota);
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(messaggi.Ultimo().testo().startsWith(QStringLiteral("Errore(")));
    EXPECT_EQ(messaggi.Ultimo().pulsanti(), QStringList { QStringLiteral("&Ok") });
}

// --- due dates filed under an entry's protocol ---------------------------------------------------

// One due date as another program of the suite files it, and the number it must carry after the
// entry 2026 "V" 15 of 10/03/2026 of customer 3 01-03-101 (final number 77) renumbered its own.
struct CasoScadenza
{
    const char *nome;
    int16_t annoReg;
    const char *preProt;
    int32_t numProt;
    const char *dataProt;
    const char *tipo, *conto;
    const char *insoluto;
    const char *numReg; // as filed; NULL for none
    int32_t atteso;
};

class ScadenzeDelProtocollo : public Letture
{
protected:
    // The cases as rows of `Scadenze`, NumProg 1, 2, ...
    void Scrivi(const std::vector<CasoScadenza> &casi)
    {
        int numProg = 0;
        for (const CasoScadenza &c : casi) {
            const auto txt = [](const char *v) {
                return v ? QStringLiteral("'%1'").arg(QLatin1String(v)) : QStringLiteral("NULL");
            };
            const QStringList conto = QString::fromLatin1(c.conto).split(u'-');
            esegui(QStringLiteral(
                "INSERT INTO Scadenze (Anno, NumProg, AnnoReg, PreProt, NumProt, DataProt, Tipo, GruppoScad, "
                "MastroScad, ContoScad, Insoluto, NumReg, DataScad, ImportoScad) VALUES "
                "(2026, %1, %2, %3, %4, %5, %6, '%7', '%8', '%9', %10, %11, '2026-04-30', 610)")
                       .arg(++numProg)
                       .arg(c.annoReg)
                       .arg(txt(c.preProt))
                       .arg(c.numProt)
                       .arg(txt(c.dataProt), txt(c.tipo), conto[0], conto[1], conto[2], txt(c.insoluto),
                           QLatin1String(c.numReg)));
        }
    }
    void Verifica(const std::vector<CasoScadenza> &casi)
    {
        int numProg = 0;
        for (const CasoScadenza &c : casi) {
            SCOPED_TRACE(c.nome);
            EXPECT_EQ(valore(QStringLiteral("SELECT COALESCE(NumReg, -99) FROM Scadenze WHERE NumProg = %1")
                                 .arg(++numProg))
                          .toInt(),
                c.atteso);
        }
    }
    void Rinumera(const QString &preProt, int32_t numProt, const QVariant &dataProt, int32_t numReg,
        const ScadenzeProprie &proprie)
    {
        InUnitaDiLavoro(
            conn, chiave, [&] { AggNumRegScad(ctx, 2026, preProt, numProt, dataProt, numReg, proprie); });
    }
    // Registration 8 of the journal, 9 of the off-books entries, 10 of the staging archive; the
    // entry being posted is 77 of the journal.
    void RegistrazioniEsistenti()
    {
        esegui(QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg) VALUES (2026, 8), (2026, 77)"));
        esegui(QStringLiteral("INSERT INTO MovPnTesFitt (Anno, NumReg) VALUES (2026, 9)"));
        esegui(QStringLiteral("INSERT INTO MovPnTesFatt (Anno, NumReg) VALUES (2026, 10)"));
    }
    static ScadenzeProprie Cliente(bool insoluto = false)
    {
        return { QStringLiteral("3"), QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("101"),
            insoluto };
    }
};

const std::vector<CasoScadenza> &CasiProtocollo()
{
    static const std::vector<CasoScadenza> casi = {
        { "SenzaNumero", 2026, "V", 15, "2026-03-10", "3", "01-03-101", "N", "NULL", 77 },
        { "NumeroZeroSenzaInsoluto", 2026, "V", 15, "2026-03-10", "3", "01-03-101", nullptr, "0", 77 },
        { "NumeroProvvisorio", 2026, "v", 15, "2026-03-10", "3", "01-03-101", "N", "12", 77 },
        { "RegistroAcquisti", 2026, "V", 15, "2026-03-10", "2", "01-03-101", "N", "5", 5 },
        { "FornitoreStessoProtocollo", 2026, "V", 15, "2026-03-10", "2", "02-01-201", "N", "NULL", -99 },
        { "AltroCliente", 2026, "V", 15, "2026-03-10", "3", "01-03-102", "N", "6", 6 },
        { "AltroAnno", 2025, "V", 15, "2026-03-10", "3", "01-03-101", "N", "4", 4 },
        { "AltroPrefisso", 2026, "W", 15, "2026-03-10", "3", "01-03-101", "N", "NULL", -99 },
        { "PrefissoVuoto", 2026, nullptr, 15, "2026-03-10", "3", "01-03-101", "N", "NULL", -99 },
        { "AltroNumero", 2026, "V", 16, "2026-03-10", "3", "01-03-101", "N", "NULL", -99 },
        { "AltraData", 2026, "V", 15, "2026-03-11", "3", "01-03-101", "N", "NULL", -99 },
        { "SenzaData", 2026, "V", 15, nullptr, "3", "01-03-101", "N", "NULL", -99 },
        { "GiaDelMovimento", 2026, "V", 15, "2026-03-10", "3", "01-03-101", "N", "77", 77 },
        // Registrations that exist (see RegistrazioniEsistenti) keep theirs.
        { "DiUnaRegistrazione", 2026, "V", 15, "2026-03-10", "3", "01-03-101", "N", "8", 8 },
        { "DiUnaExtracontabile", 2026, "V", 15, "2026-03-10", "3", "01-03-101", "N", "9", 9 },
        { "DiUnaDiAppoggio", 2026, "V", 15, "2026-03-10", "3", "01-03-101", "N", "-10", -10 },
        { "AppoggioSenzaRegistrazione", 2026, "V", 15, "2026-03-10", "3", "01-03-101", "N", "-8", 77 },
        { "DiUnInsoluto", 2026, "V", 15, "2026-03-10", "3", "01-03-101", "S", "NULL", -99 },
    };
    return casi;
}

// Only the entry's own due dates take its number: never those of another register, customer or
// year that share the prefix, the number and the date, nor an unpaid item's, nor those that
// another registration holds.
TEST_P(ScadenzeDelProtocollo, SoloQuelleDelMovimentoPrendonoIlNumero)
{
    RegistrazioniEsistenti();
    Scrivi(CasiProtocollo());
    Rinumera(QStringLiteral("V"), 15, QDate(2026, 3, 10), 77, Cliente());
    Verifica(CasiProtocollo());
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

// The sales and the purchase register both leave the prefix empty; the due dates store an empty
// prefix and an empty protocol date as Null.
TEST_P(ScadenzeDelProtocollo, PrefissoEDataVuoti)
{
    const std::vector<CasoScadenza> casi = {
        { "PrefissoNullo", 2026, nullptr, 40, nullptr, "3", "01-03-101", "N", "NULL", 78 },
        { "PrefissoBianco", 2026, "", 40, nullptr, "3", "01-03-101", "N", "3", 78 },
        { "DataVuotaScritta", 2026, nullptr, 40, "0100-01-01", "3", "01-03-101", "N", "NULL", 78 },
        { "ConData", 2026, nullptr, 40, "2026-03-10", "3", "01-03-101", "N", "NULL", -99 },
        { "ConPrefisso", 2026, "V", 40, nullptr, "3", "01-03-101", "N", "NULL", -99 },
        { "RegistroAcquisti", 2026, nullptr, 40, nullptr, "2", "02-01-201", "N", "11", 11 },
    };
    Scrivi(casi);
    Rinumera(QString(), 40, QString(), 78, Cliente());
    Verifica(casi);
}

// An unpaid item's registration repeats the invoice's protocol: it owns only its own due dates.
TEST_P(ScadenzeDelProtocollo, InsolutoSoloLeSue)
{
    std::vector<CasoScadenza> casi = CasiProtocollo();
    for (CasoScadenza &c : casi)
        c.atteso = QByteArray(c.numReg) == "NULL" ? -99 : QByteArray(c.numReg).toInt();
    casi.back().atteso = 80;
    RegistrazioniEsistenti();
    Scrivi(casi);
    Rinumera(QStringLiteral("V"), 15, QDate(2026, 3, 10), 80, Cliente(true));
    Verifica(casi);
}

struct CasoNessunCambio
{
    const char *nome;
    const char *preProt;
    int32_t numProt;
    ScadenzeProprie proprie;
};

// No match, no protocol number, no counterpart: nothing changes and nothing is told.
TEST_P(ScadenzeDelProtocollo, SenzaCorrispondenzaNienteCambia)
{
    const std::vector<CasoScadenza> righe = {
        { "Protocollo", 2026, "V", 15, "2026-03-10", "3", "01-03-101", "N", "NULL", -99 },
        { "SenzaProtocollo", 2026, nullptr, 0, nullptr, "3", "01-03-101", "N", "NULL", -99 },
        { "SenzaProtocolloNumerata", 2026, nullptr, 0, nullptr, "3", "01-03-101", "N", "21", 21 },
    };
    Scrivi(righe);
    const CasoNessunCambio casi[] = {
        { "ProtocolloAssente", "Z", 99, Cliente() },
        { "NumeroDiProtocolloZero", "", 0, Cliente() },
        { "SenzaControparte", "V", 15, ScadenzeProprie { QStringLiteral("3"), {}, {}, {} } },
        { "SenzaTipo", "V", 15,
            ScadenzeProprie {
                QString(), QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("101") } },
    };
    for (const CasoNessunCambio &c : casi) {
        SCOPED_TRACE(c.nome);
        Rinumera(QString::fromLatin1(c.preProt), c.numProt,
            c.numProt ? QVariant(QDate(2026, 3, 10)) : QVariant(QString()), 79, c.proprie);
        Verifica(righe);
    }
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

// A protocol number above 32767 (once written as a 16-bit literal, which overflowed).
TEST_P(ScadenzeDelProtocollo, ProtocolloOltreSediciBit)
{
    const std::vector<CasoScadenza> casi = {
        { "Grande", 2026, "V", 40000, "2026-03-10", "3", "01-03-101", "N", "3", 41 },
        { "Troncato", 2026, "V", 40000 - 65536, "2026-03-10", "3", "01-03-101", "N", "3", 3 },
    };
    Scrivi(casi);
    Rinumera(QStringLiteral("V"), 40000, QStringLiteral("10/03/2026"), 41, Cliente());
    Verifica(casi);
}

// The renumbering is part of its caller's unit of work and goes back with it.
TEST_P(ScadenzeDelProtocollo, AnnullataConLUnitaDiLavoro)
{
    Scrivi(CasiProtocollo());
    {
        Transazione t(conn, chiave);
        AggNumRegScad(ctx, 2026, QStringLiteral("V"), 15, QDate(2026, 3, 10), 77, Cliente());
        EXPECT_EQ(valore(QStringLiteral("SELECT NumReg FROM Scadenze WHERE NumProg = 1")).toInt(), 77);
    }
    EXPECT_TRUE(valore(QStringLiteral("SELECT NumReg FROM Scadenze WHERE NumProg = 1")).isNull());
}

INSTANTIATE_TEST_SUITE_P(Motori, ScadenzeDelProtocollo, PN_MOTORI_DB);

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
