// The look-ups of an invoice line: its VAT code (side, tax fields, dummy customer, margin scheme,
// forced flag, plafond), its account (cost-centre duty, black list, balance, non-deductible cost
// button, withholding) and its cost centre; the boxes from their text fields. On both engines.

#include "iva/DecodificheRigaFattura.h"

#include "support/DatabaseProva.h"

#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

class Decodifiche : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        esegui(QStringLiteral("INSERT INTO TabIva (Iva, DescrizioneBreve, TipoIva, Aliquota, PercNonDetr, "
                              "Scorporo, AggPlafond, "
                              "EsclBollato, IvaMargine, RevCharge) VALUES "
                              "('22', 'Iva 22%', '0', 22, 0, 'N', 'N', 'N', NULL, 'N'), "
                              "('IND40', 'Indetraibile 40%', '1', 22, 40, 'N', 'N', 'S', NULL, 'S'), "
                              "('ES', 'Esente', '2', 0, 0, 'N', 'N', 'N', NULL, 'N'), "
                              "('FC5', 'Fuori campo', '5', 0, 0, 'N', 'S', 'N', NULL, 'N'), "
                              "('PL22', 'Plafond 22%', '0', 22, 0, 'S', 'S', 'N', NULL, 'N'), "
                              "('PL10', 'Plafond 10%', '0', 10, 0, 'N', 'S', 'N', NULL, 'N'), "
                              "('MAR', 'Margine', '0', 22, 0, 'N', 'N', 'N', 50, 'N')"));
        esegui(QStringLiteral(
            "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo, Ventilazione, CdcObblig, CDC, "
            "CompGiornMens, GruppoCFColl, MastroCFColl, ContoCFColl, Provv1, SoggRitAcconto, BeneServizio) "
            "VALUES "
            "('04', '01', '001', 'Consulenze', '1', 'N', 'S', 'CC1', 'G', '04', '09', '001', 30, NULL, 'S'), "
            "('04', '01', '002', 'Merci', '1', 'S', 'N', NULL, NULL, '04', '09', '001', 0, 'N', 'C'), "
            "('04', '01', '003', 'Servizi', '1', 'N', NULL, NULL, NULL, NULL, NULL, NULL, 30, 'S', NULL)"));
        esegui(QStringLiteral(
            "INSERT INTO CentriDiCosto (CentroDiCosto, Descrizione) VALUES ('CC1', 'Amministrazione')"));
        e.anno = 2026;
        e.numReg = 5;
        e.osSegnoPrinc = QStringLiteral("D");
        e.osTipoCausale = QStringLiteral("V");
        e.osTipoContabilita = QStringLiteral("G");
        e.osBlackList = QStringLiteral("S");
    }

    void rigaSalvata(int rig, const char *iva, const char *forzatura)
    {
        esegui(QStringLiteral(
            "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, TipoPartita, Iva, ImportoMon, "
            "Importo, Forzatura) VALUES (2026, 5, %1, %1, '1', '%2', 10, 10, '%3')")
                   .arg(rig)
                   .arg(QLatin1String(iva), QLatin1String(forzatura)));
    }

    EsitoMostraIva iva(const char *codice, bool pbModif = true)
    {
        return MostraIva(ctx, e, QString::fromLatin1(codice), pbModif, v);
    }

    EditorRigaFattura e;
    ValoriRigaFattura v;
};

// A code entered on a writable line: its values kept, the side opposite to the main one, the
// side frame disabled, the tax fields enabled, the tax recomputed.
TEST_P(Decodifiche, CodiceInseritoSuRigaScrivibile)
{
    v.msAggPlafond = QStringLiteral("N");
    const EsitoMostraIva r = iva("ind40");
    EXPECT_TRUE(r.trovato);
    EXPECT_EQ(r.descrizione, QStringLiteral("Indetraibile 40%"));
    EXPECT_EQ(r.lato, QStringLiteral("A"));
    EXPECT_EQ(r.latoAbilitato, false);
    EXPECT_EQ(r.impostaAbilitata, true);
    EXPECT_TRUE(r.messaggio.isEmpty());
    EXPECT_FALSE(r.errore);
    EXPECT_TRUE(r.calcImposta);
    EXPECT_FALSE(r.verPlafond);
    EXPECT_EQ(r.forzatura, false);
    EXPECT_EQ(v.msTipoIva, QStringLiteral("1"));
    EXPECT_EQ(v.mdAliquota, 22);
    EXPECT_EQ(v.mdPercNonDetr, 40);
    EXPECT_EQ(v.msEsclBollato, QStringLiteral("S"));
    EXPECT_EQ(v.msRevChargeIva, QStringLiteral("S"));

    e.osSegnoPrinc = QStringLiteral("A");
    EXPECT_EQ(iva("22").lato, QStringLiteral("D"));
    // a line only shown keeps its side, its tax and the plafond alone
    const EsitoMostraIva mostrata = iva("PL22", false);
    EXPECT_FALSE(mostrata.lato);
    EXPECT_FALSE(mostrata.calcImposta);
    EXPECT_FALSE(mostrata.verPlafond);
    EXPECT_EQ(mostrata.latoAbilitato, false);
}

struct CasoStato
{
    const char *nome;
    const char *codice;
    bool scrivibile;
    std::optional<bool> impostaAbilitata;
    std::optional<bool> latoAbilitato;
    bool calcImposta;
};

// The tax fields and the side frame by the code's kind and the editor's state.
TEST_P(Decodifiche, CampiImpostaELatoPerTipoEStato)
{
    const CasoStato casi[] = {
        // an emptied code: the side frame back, the tax fields off and emptied, no plafond check
        { "CodiceTolto", "", true, false, true, true },
        { "CodiceToltoSolaLettura", " ", false, false, std::nullopt, true },
        { "SenzaImposta", "ES", true, false, false, true },
        { "ConImpostaSolaLettura", "22", false, std::nullopt, false, true },
        { "ConImposta", "22", true, true, false, true },
        { "Inesistente", "XX", true, false, false, true },
    };
    for (const CasoStato &c : casi) {
        e.scrivibile = c.scrivibile;
        v.msAggPlafond = QStringLiteral("n");
        const EsitoMostraIva r = iva(c.codice);
        EXPECT_EQ(r.impostaAbilitata, c.impostaAbilitata) << c.nome;
        EXPECT_EQ(r.latoAbilitato, c.latoAbilitato) << c.nome;
        EXPECT_EQ(r.calcImposta, c.calcImposta) << c.nome;
        // only a code that is not there stays in the error colour
        EXPECT_EQ(r.errore, c.nome == std::string("Inesistente")) << c.nome;
        // an emptied code never checks the plafond; the others keep the flag "N" (any case)
        EXPECT_EQ(r.verPlafond, c.nome == std::string("Inesistente")) << c.nome;
    }
    EXPECT_EQ(iva("XX").descrizione, QStringLiteral("** INESISTENTE **"));
    EXPECT_FALSE(iva("XX").trovato);
    iva("IND40");
    const EsitoMostraIva tolto = iva("");
    EXPECT_TRUE(tolto.descrizione.isEmpty());
    EXPECT_FALSE(tolto.lato);
    EXPECT_TRUE(v.msTipoIva.isEmpty());
    EXPECT_EQ(v.mdAliquota, 0);
    EXPECT_EQ(v.mdPercNonDetr, 0);
    EXPECT_FALSE(tolto.forzatura);
}

// The dummy customer of an operation to report accepts only codes of kind "5": any other shows
// the message, takes the error colour and computes nothing.
TEST_P(Decodifiche, ClienteFittizio)
{
    e.osCliForFittizio = QStringLiteral("S");
    e.osOperazRilev = QStringLiteral("E");
    e.osTipoContabilita = QStringLiteral("F");
    v.msAggPlafond = QStringLiteral("N");
    const EsitoMostraIva r = iva("IND40");
    EXPECT_EQ(r.messaggio, QStringLiteral("Codice Iva non valido per Cliente fittizio"));
    EXPECT_FALSE(r.mostraMessaggio);
    EXPECT_TRUE(r.errore);
    EXPECT_EQ(r.impostaAbilitata, false);
    EXPECT_FALSE(r.calcImposta);
    EXPECT_FALSE(r.verPlafond);
    EXPECT_FALSE(r.forzatura);
    EXPECT_EQ(v.mdAliquota, 0);
    EXPECT_EQ(v.mdPercNonDetr, 0);
    EXPECT_EQ(v.msTipoIva, QStringLiteral("1"));
    EXPECT_EQ(v.msAggPlafond, QStringLiteral("N"));

    const EsitoMostraIva accettato = iva("FC5");
    EXPECT_TRUE(accettato.messaggio.isEmpty());
    EXPECT_FALSE(accettato.errore);
    EXPECT_TRUE(accettato.calcImposta);
    // the same code outside the simplified books is accepted
    e.osTipoContabilita = QStringLiteral("G");
    EXPECT_TRUE(iva("IND40").messaggio.isEmpty());
}

// A code with a margin percentage outside the margin scheme, or without one in margin-scheme
// sales: the message in the window and the status bar, the error colour, the tax still computed.
TEST_P(Decodifiche, RegimeDelMargine)
{
    e.osTipoCausale = QStringLiteral("A");
    e.osRegimeMargine = QStringLiteral("S");
    EsitoMostraIva r = iva("MAR");
    EXPECT_EQ(r.messaggio, QStringLiteral("Codice iva solo per gestione Iva margine"));
    EXPECT_TRUE(r.mostraMessaggio);
    EXPECT_TRUE(r.errore);
    EXPECT_TRUE(r.calcImposta);
    EXPECT_EQ(v.mdAliquota, 22);
    EXPECT_TRUE(iva("22").messaggio.isEmpty());

    e.osTipoCausale = QStringLiteral("V");
    r = iva("22");
    EXPECT_EQ(r.messaggio, QStringLiteral("Codice iva senza percentuale Iva margine"));
    EXPECT_TRUE(r.errore);
    EXPECT_TRUE(iva("MAR").messaggio.isEmpty());

    e.osRegimeMargine = QStringLiteral("N");
    EXPECT_EQ(iva("MAR").messaggio, QStringLiteral("Codice iva solo per gestione Iva margine"));
    EXPECT_TRUE(iva("22").messaggio.isEmpty());
    // a line only shown is not checked
    EXPECT_TRUE(iva("MAR", false).messaggio.isEmpty());
}

// The plafond is checked again only when the code's plafond flag changes.
TEST_P(Decodifiche, PlafondSoloAlCambioDelFlag)
{
    iva("22");
    EXPECT_TRUE(iva("PL22").verPlafond);
    EXPECT_FALSE(iva("PL10").verPlafond);
    EXPECT_TRUE(iva("ES").verPlafond);
    EXPECT_FALSE(iva("22").verPlafond);
}

// The forced flag comes from the saved lines of the same code in the entry.
TEST_P(Decodifiche, ForzaturaDalleRigheDelCodice)
{
    rigaSalvata(2, "22", "S");
    rigaSalvata(3, "22", "S");
    rigaSalvata(4, "ES", "N");
    EXPECT_EQ(iva("22").forzatura, true);
    EXPECT_EQ(iva("ES").forzatura, false);
    EXPECT_EQ(iva("IND40").forzatura, false);
    EXPECT_TRUE(VerForzato(ctx, e, QStringLiteral("22")));
    e.numReg = 6;
    EXPECT_FALSE(VerForzato(ctx, e, QStringLiteral("22")));
}

// --- the account ---------------------------------------------------------------------------------

// An account whose cost centre is mandatory: entered, the line takes its cost centre; only shown,
// the cost centre stays but is still mandatory.
TEST_P(Decodifiche, CentroDiCostoObbligatorio)
{
    EsitoMostraConto r = MostraConto(ctx, e, QStringLiteral("04-01-001"), true, v);
    EXPECT_TRUE(r.trovato);
    EXPECT_EQ(r.descrizione, QStringLiteral("Consulenze"));
    EXPECT_EQ(r.tipoPartita, QStringLiteral("1"));
    EXPECT_TRUE(r.obbligCentroDiCosto);
    EXPECT_EQ(r.centroDiCosto, QStringLiteral("CC1"));
    EXPECT_EQ(DescrizioneCentroDiCosto(ctx, *r.centroDiCosto), QStringLiteral("Amministrazione"));
    EXPECT_EQ(v.msCompGiornMens, QStringLiteral("G"));
    EXPECT_EQ(v.msCdcObblig, QStringLiteral("S"));

    r = MostraConto(ctx, e, QStringLiteral("0401001"), false, v);
    EXPECT_TRUE(r.obbligCentroDiCosto);
    EXPECT_FALSE(r.centroDiCosto);

    r = MostraConto(ctx, e, QStringLiteral("04-01-003"), true, v);
    EXPECT_FALSE(r.obbligCentroDiCosto);
    EXPECT_FALSE(r.centroDiCosto);
}

// An account entered: goods ("C") are never in the black list, other accounts take the entry's default.
TEST_P(Decodifiche, ListaNeraDaBeneServizio)
{
    EXPECT_EQ(MostraConto(ctx, e, QStringLiteral("04-01-002"), true, v).blackList, QStringLiteral("N"));
    EXPECT_EQ(v.msBeneServizio, QStringLiteral("C"));
    EXPECT_EQ(MostraConto(ctx, e, QStringLiteral("04-01-001"), true, v).blackList, QStringLiteral("S"));
    e.osBlackList = QStringLiteral("N");
    EXPECT_EQ(MostraConto(ctx, e, QStringLiteral("04-01-001"), true, v).blackList, QStringLiteral("N"));
    // Regression: a line only shown lost the flag it was saved with to the entry's default.
    EXPECT_FALSE(MostraConto(ctx, e, QStringLiteral("04-01-001"), false, v).blackList);
    EXPECT_FALSE(MostraConto(ctx, e, QStringLiteral("04-01-002"), false, v).blackList);
}

// The balance of the entry's year: opening + debit - credit, none without a progressive.
TEST_P(Decodifiche, SaldoDelConto)
{
    EXPECT_TRUE(MostraConto(ctx, e, QStringLiteral("04-01-001"), false, v).saldo.isEmpty());
    esegui(QStringLiteral("INSERT INTO PdcProg (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, "
                          "SaldoIniziale, ProgrDare, ProgrAvere) VALUES (2026, '1', '04', '01', '001', 100, "
                          "50, 30), (2025, '1', '04', '01', '002', 1000, 0, 0)"));
    EXPECT_EQ(MostraConto(ctx, e, QStringLiteral("04-01-001"), false, v).saldo, QStringLiteral("120,00"));
    EXPECT_TRUE(MostraConto(ctx, e, QStringLiteral("04-01-002"), false, v).saldo.isEmpty());
}

// The non-deductible cost line needs a linked account and a percentage above 0.
TEST_P(Decodifiche, PulsanteCostoIndeducibile)
{
    EXPECT_TRUE(MostraConto(ctx, e, QStringLiteral("04-01-001"), false, v).costoInded);
    EXPECT_EQ(v.mdPercIndedConto, 30);
    EXPECT_EQ(v.msMastroCollRiga, QStringLiteral("09"));
    EXPECT_FALSE(MostraConto(ctx, e, QStringLiteral("04-01-002"), false, v).costoInded);
    EXPECT_FALSE(MostraConto(ctx, e, QStringLiteral("04-01-003"), false, v).costoInded);
}

// The withholding box of a line entered: the account's flag, else the operator's setting; never
// touched without the column, nor on a line only shown.
TEST_P(Decodifiche, SoggettoARitenuta)
{
    e.mbColSoggRitAcc = true;
    e.msDetSoggRitAcc = QStringLiteral("S");
    EXPECT_EQ(MostraConto(ctx, e, QStringLiteral("04-01-001"), true, v).soggRitAcc, true);
    EXPECT_EQ(MostraConto(ctx, e, QStringLiteral("04-01-002"), true, v).soggRitAcc, false);
    EXPECT_EQ(MostraConto(ctx, e, QStringLiteral("04-01-003"), true, v).soggRitAcc, true);
    e.msDetSoggRitAcc = QStringLiteral("N");
    EXPECT_EQ(MostraConto(ctx, e, QStringLiteral("04-01-001"), true, v).soggRitAcc, false);
    EXPECT_FALSE(MostraConto(ctx, e, QStringLiteral("04-01-001"), false, v).soggRitAcc);
    e.mbColSoggRitAcc = false;
    EXPECT_FALSE(MostraConto(ctx, e, QStringLiteral("04-01-001"), true, v).soggRitAcc);
}

TEST_P(Decodifiche, ContoECentroInesistenti)
{
    const EsitoMostraConto r = MostraConto(ctx, e, QStringLiteral("09-09-999"), true, v);
    EXPECT_FALSE(r.trovato);
    EXPECT_TRUE(r.errore);
    EXPECT_EQ(r.descrizione, QStringLiteral("** INESISTENTE **"));
    // entered, the line loses the kind of an account that is not there; only shown, it keeps its own
    EXPECT_EQ(r.tipoPartita, QString());
    EXPECT_FALSE(MostraConto(ctx, e, QStringLiteral("09-09-999"), false, v).tipoPartita);
    EXPECT_FALSE(r.costoInded);
    EXPECT_TRUE(MostraConto(ctx, e, QString(), true, v).descrizione.isEmpty());
    EXPECT_FALSE(MostraConto(ctx, e, QString(), true, v).errore);
    EXPECT_FALSE(MostraConto(ctx, e, QStringLiteral("0401003"), true, v).errore);

    bool trovato = true;
    EXPECT_EQ(
        DescrizioneCentroDiCosto(ctx, QStringLiteral("ZZ"), &trovato), QStringLiteral("** INESISTENTE **"));
    EXPECT_FALSE(trovato);
    EXPECT_TRUE(DescrizioneCentroDiCosto(ctx, QStringLiteral(" "), &trovato).isEmpty());
    EXPECT_EQ(
        DescrizioneCentroDiCosto(ctx, QStringLiteral("cc1"), &trovato), QStringLiteral("Amministrazione"));
    EXPECT_TRUE(trovato);
}

INSTANTIATE_TEST_SUITE_P(Motori, Decodifiche, PN_MOTORI_DB);

TEST(AggNonText, SpunteDaiCampiDiTesto)
{
    const SpunteRiga s = AggNonText(
        QStringLiteral("d"), QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("s"), QString());
    EXPECT_TRUE(s.dare);
    EXPECT_TRUE(s.forzIva);
    EXPECT_FALSE(s.soggRitAcc);
    EXPECT_TRUE(s.blackList);
    EXPECT_FALSE(s.ivaPerCassa);
    const SpunteRiga t
        = AggNonText(QString(), QString(), QStringLiteral("S"), QString(), QStringLiteral("S"));
    EXPECT_FALSE(t.dare);
    EXPECT_FALSE(t.forzIva);
    EXPECT_TRUE(t.soggRitAcc);
    EXPECT_TRUE(t.ivaPerCassa);
    // spaces around a flag do not count
    const SpunteRiga u = AggNonText(QStringLiteral(" d"), QStringLiteral("s "), QStringLiteral(" S "),
        QStringLiteral(" "), QStringLiteral(" s"));
    EXPECT_TRUE(u.dare);
    EXPECT_TRUE(u.forzIva);
    EXPECT_TRUE(u.soggRitAcc);
    EXPECT_FALSE(u.blackList);
    EXPECT_TRUE(u.ivaPerCassa);
}

} // namespace
