// The invoice editor's side of the look-ups, the totals and the plafond check: what reaches the
// line's controls, through a recording stand-in of the editor's controls. On both engines.

#include "fattura/CampiRigaFattura.h"

#include "iva/RiepilogoIva.h"
#include "platform/util/Valuta.h"
#include "support/DatabaseProva.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"
#include "support/TestiProva.h"

#include <QMap>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

using pn::test::V;

// The editor's controls as plain values; the option buttons and check boxes write their hidden
// fields as the window's click handlers do.
class CampiProva : public CampiRigaFattura
{
public:
    const MembriDettFat &Membri() const override { return membri; }
    QString NoAccorri() const override { return noAccorri; }
    QString DetSoggRitAcc() const override { return QStringLiteral("N"); }
    bool ColonnaSoggRitAcc() const override { return true; }
    bool Scrivibile() const override { return scrivibile; }
    ValoriRigaFattura &Valori() override { return valori; }
    TotaliDocumento &Totali() override { return totali; }
    const CollezioneIva &Riepilogo() const override { return riepilogo; }

    QString Testo(int indice) const override { return testi.value(indice); }
    void ImpostaTesto(int indice, const QString &testo) override { testi[indice] = testo; }
    QString Etichetta(int indice) const override { return etichette.value(indice); }
    void ImpostaEtichetta(int indice, const QString &testo) override { etichette[indice] = testo; }
    void SegnaErrore(int indice) override { errori.insert(indice); }
    void TogliErrore(int indice) override { errori.remove(indice); }
    void MessaggioStato(const QString &testo) override { stato.append(testo); }

    bool LatoAbilitato() const override { return latoAbilitato; }
    void AbilitaLato(bool abilitato) override
    {
        latoAbilitato = abilitato;
        ++cambiLato;
    }
    void ScegliLato(const QString &dareAvere) override
    {
        testi[60] = dareAvere == QLatin1String("D") ? QStringLiteral("D") : QStringLiteral("A");
        latoSceltoAbilitato = latoAbilitato;
    }
    void AbilitaImposta(bool abilitato) override { impostaAbilitata = abilitato; }
    void SpuntaForzatura(bool s) override { testi[105] = s ? QStringLiteral("S") : QStringLiteral("N"); }
    void SpuntaSoggRitAcc(bool s) override { testi[95] = s ? QStringLiteral("S") : QStringLiteral("N"); }
    void SpuntaChe(int indice, bool s) override
    {
        testi[indice] = s ? QStringLiteral("S") : QStringLiteral("N");
    }
    void ObbligoCentroDiCosto(bool obbligatorio) override { obbligoCdc = obbligatorio; }
    void MostraCostoInded(bool visibile) override { costoInded = visibile; }
    bool ScegliDaLista(const QString &tabella, int indice) override
    {
        liste.append(tabella);
        if (scelta.isEmpty())
            return false;
        testi[indice] = scelta;
        return true;
    }
    void CalcImposta(bool pbMoneta) override { calcoli.append(pbMoneta); }

    MembriDettFat membri;
    QString noAccorri;
    bool scrivibile = true;
    ValoriRigaFattura valori;
    TotaliDocumento totali;
    CollezioneIva riepilogo;
    QMap<int, QString> testi, etichette;
    QSet<int> errori;
    QStringList stato, liste;
    QString scelta; // what the operator picks from a look-up list; empty: Esc
    bool latoAbilitato = true, latoSceltoAbilitato = false;
    int cambiLato = 0;
    std::optional<bool> impostaAbilitata, obbligoCdc, costoInded;
    QList<bool> calcoli;
};

class CampiRiga : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        ctx.ggMenuClient = &host;
        esegui(QStringLiteral("INSERT INTO TabIva (Iva, DescrizioneBreve, TipoIva, Aliquota, PercNonDetr, "
                              "AggPlafond, IvaMargine) "
                              "VALUES ('22', 'Iva 22%', '0', 22, 0, 'N', NULL), ('PL22', 'Plafond 22%', '0', "
                              "22, 0, 'S', NULL), "
                              "('MAR', 'Margine', '0', 22, 0, 'N', 50)"));
        esegui(QStringLiteral(
            "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo, CdcObblig, CDC, GruppoCFColl, "
            "MastroCFColl, ContoCFColl, Provv1, BeneServizio) VALUES ('04', '01', '001', 'Consulenze', '1', "
            "'S', 'CC1', '04', '09', '001', 30, 'C')"));
        esegui(QStringLiteral(
            "INSERT INTO CentriDiCosto (CentroDiCosto, Descrizione) VALUES ('CC1', 'Amministrazione')"));
        esegui(QStringLiteral(
            "INSERT INTO Plafond (Anno, DitAttivita, Periodo, Plafond, PercContr, PlafondUtil) "
            "VALUES (2026, 'ATT1', 0, 100000, 10, 89000)"));
        esegui(
            QStringLiteral("INSERT INTO PdcProg (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, "
                           "SaldoIniziale, ProgrDare, ProgrAvere) VALUES (2026, '1', '04', '01', '001', 100, "
                           "50, 30)"));
        MembriDettFat &m = f.membri;
        m.osFilePNDetApp = QStringLiteral("MovPnDettApp");
        m.osSegnoPrinc = QStringLiteral("A");
        m.osTipoCausale = QStringLiteral("A");
        m.osTipoReg = QStringLiteral("A");
        m.osTipoContabilita = QStringLiteral("G");
        m.osDitAttivita = QStringLiteral("ATT1");
        m.osTipoLiqIva = QStringLiteral("T");
        m.osMoneta = QStringLiteral("Euro");
        m.osCambio = QStringLiteral("1");
        m.osMonOper = QStringLiteral("/");
        m.osBlackList = QStringLiteral("S");
        f.testi[120] = QStringLiteral("5");
        f.testi[125] = QStringLiteral("2026");
        f.testi[130] = QStringLiteral("15/05/2026");
        f.valori.msAggPlafond = QStringLiteral("N");
    }

    MenuHostMemoria host;
    MessaggiScriptati msg;
    CampiProva f;
};

// A code entered: description, the side opposite to the main one in a frame then disabled, the
// tax fields on and recomputed once, the forced box from the code's saved lines.
TEST_P(CampiRiga, CodiceIvaInserito)
{
    esegui(QStringLiteral("INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, Iva, Forzatura) VALUES "
                          "(2026, 5, 2, 2, '22', 'S')"));
    f.testi[30] = QStringLiteral("22");
    MostraIva(f, ctx, msg, true);
    EXPECT_EQ(f.etichette.value(30), QStringLiteral("Iva 22%"));
    EXPECT_EQ(f.testi.value(60), QStringLiteral("D"));
    EXPECT_FALSE(f.latoAbilitato);
    EXPECT_EQ(f.impostaAbilitata, true);
    EXPECT_EQ(f.calcoli, QList<bool> { true });
    EXPECT_EQ(f.testi.value(105), QStringLiteral("S"));
    EXPECT_TRUE(f.errori.isEmpty());
    EXPECT_TRUE(msg.Messaggi().empty());

    // the code taken away: the frame back, the tax fields off and cleared by the recomputation
    f.testi[30].clear();
    MostraIva(f, ctx, msg, true);
    EXPECT_TRUE(f.latoAbilitato);
    EXPECT_EQ(f.impostaAbilitata, false);
    EXPECT_TRUE(f.etichette.value(30).isEmpty());
    EXPECT_EQ(f.calcoli.size(), 2);
}

// Changing to a code that counts against the plafond checks it with the line's taxable amount:
// 90.000,01 used against 90.000,00 available.
TEST_P(CampiRiga, PlafondAlCambioDiCodice)
{
    f.testi[90] = QStringLiteral("1.000,01");
    f.testi[30] = QStringLiteral("PL22");
    MostraIva(f, ctx, msg, true);
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_TRUE(msg.Ultimo().testo().startsWith(QStringLiteral("Attenzione: superato plafond\r\nMassimo: ")));
    // a second code that also counts does not check again
    MostraIva(f, ctx, msg, true);
    EXPECT_EQ(msg.Messaggi().size(), 1u);
    f.testi[90] = QStringLiteral("1.000,00");
    VerPlafond(f, ctx, msg);
    EXPECT_EQ(msg.Messaggi().size(), 1u);
}

// A margin code on a purchase: the message in the window and in the status bar, the field red.
TEST_P(CampiRiga, MessaggioMargine)
{
    f.testi[30] = QStringLiteral("MAR");
    MostraIva(f, ctx, msg, true);
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_EQ(msg.Ultimo().testo(), QStringLiteral("Codice iva solo per gestione Iva margine"));
    EXPECT_EQ(msg.Ultimo().pulsanti(), QStringList { QStringLiteral("&Ok") });
    EXPECT_EQ(f.stato, QStringList { QStringLiteral("Codice iva solo per gestione Iva margine") });
    EXPECT_TRUE(f.errori.contains(30));
    EXPECT_EQ(f.calcoli.size(), 1);
}

// A code not found opens the list only when the operator changed it; the code picked is looked
// up with the line's values as they were.
TEST_P(CampiRiga, CodiceInesistenteEListaDiScelta)
{
    f.testi[30] = QStringLiteral("XX");
    MostraIva(f, ctx, msg, false);
    EXPECT_TRUE(f.liste.isEmpty());
    EXPECT_EQ(f.etichette.value(30), QStringLiteral("** INESISTENTE **"));
    EXPECT_TRUE(f.errori.contains(30));

    f.scelta = QStringLiteral("PL22");
    f.testi[90] = QStringLiteral("1.000,01");
    MostraIva(f, ctx, msg, true);
    EXPECT_EQ(f.liste, QStringList { QStringLiteral("Iva") });
    EXPECT_EQ(f.testi.value(30), QStringLiteral("PL22"));
    EXPECT_EQ(f.etichette.value(30), QStringLiteral("Plafond 22%"));
    EXPECT_FALSE(f.errori.contains(30));
    EXPECT_EQ(f.valori.mdAliquota, 22);
    EXPECT_EQ(f.calcoli.size(), 1);
    EXPECT_EQ(msg.Messaggi().size(), 1u);
}

// The account entered: its cost centre and its description, the duty, the black list of goods,
// the balance, the non-deductible cost button.
TEST_P(CampiRiga, ContoInserito)
{
    f.testi[20] = QStringLiteral("04-01-001");
    MostraConto(f, ctx, true);
    EXPECT_EQ(f.etichette.value(20), QStringLiteral("Consulenze"));
    EXPECT_EQ(f.etichette.value(22), QStringLiteral("1"));
    EXPECT_EQ(f.obbligoCdc, true);
    EXPECT_EQ(f.testi.value(70), QStringLiteral("CC1"));
    EXPECT_EQ(f.etichette.value(70), QStringLiteral("Amministrazione"));
    EXPECT_EQ(f.testi.value(290), QStringLiteral("N"));
    EXPECT_EQ(f.etichette.value(25), QStringLiteral("120,00"));
    EXPECT_EQ(f.costoInded, true);
    EXPECT_EQ(f.testi.value(95), QStringLiteral("N"));

    f.testi[70] = QStringLiteral("ZZ");
    MostraCentroDiCosto(f, ctx, false);
    EXPECT_EQ(f.etichette.value(70), QStringLiteral("** INESISTENTE **"));
    EXPECT_TRUE(f.errori.contains(70));
    EXPECT_TRUE(f.liste.isEmpty());
    f.scelta = QStringLiteral("CC1");
    MostraCentroDiCosto(f, ctx, true);
    EXPECT_EQ(f.liste, QStringList { QStringLiteral("CentroDiCosto") });
    EXPECT_EQ(f.etichette.value(70), QStringLiteral("Amministrazione"));
    EXPECT_FALSE(f.errori.contains(70));

    // a line only shown keeps its saved black-list flag
    f.testi[290] = QStringLiteral("S");
    f.testi[20] = QStringLiteral("09-09-999");
    MostraConto(f, ctx, false);
    EXPECT_EQ(f.testi.value(290), QStringLiteral("S"));
    EXPECT_TRUE(f.errori.contains(20));
    EXPECT_EQ(f.etichette.value(22), QStringLiteral("1"));
    EXPECT_EQ(f.liste.size(), 1);
}

// The side and boxes from the hidden fields, the frame's state given back.
TEST_P(CampiRiga, SpunteDaiCampiNascosti)
{
    f.latoAbilitato = false;
    f.testi[60] = QStringLiteral("d");
    f.testi[105] = QStringLiteral("S");
    f.testi[95] = QStringLiteral("S");
    f.testi[290] = QStringLiteral("N");
    f.testi[330] = QStringLiteral("s");
    AggNonText(f);
    EXPECT_EQ(f.testi.value(60), QStringLiteral("D"));
    EXPECT_TRUE(f.latoSceltoAbilitato);
    EXPECT_FALSE(f.latoAbilitato);
    EXPECT_EQ(f.testi.value(105), QStringLiteral("S"));
    EXPECT_EQ(f.testi.value(95), QStringLiteral("S"));
    EXPECT_EQ(f.testi.value(290), QStringLiteral("N"));
    EXPECT_EQ(f.testi.value(330), QStringLiteral("S"));
}

// The header's typed total on load; the summary's totals into the labels; a new entry keeps its
// typed document total.
TEST_P(CampiRiga, TotaliNelleEtichette)
{
    f.membri.obInIns = true;
    f.membri.osTotDocum = QStringLiteral("1.220,00");
    TotaliDaTestata(f, ctx);
    EXPECT_EQ(f.etichette.value(230), QStringLiteral("1.220,00"));
    EXPECT_EQ(f.etichette.value(270), QStringLiteral("1.220,00"));
    EXPECT_FALSE(f.etichette.contains(200));

    scIvaApp r;
    r.osIva = QStringLiteral("22");
    r.ouImponibileMon = r.ouImponibile = V("1000");
    r.ouImpostaMon = r.ouImposta = V("220");
    f.riepilogo.Aggiungi(r);
    CalcLabTot(f, ctx);
    EXPECT_EQ(f.etichette.value(240), QStringLiteral("1.000,00"));
    EXPECT_EQ(f.etichette.value(250), QStringLiteral("220,00"));
    EXPECT_EQ(f.etichette.value(260), QStringLiteral("0,00"));
    EXPECT_EQ(f.etichette.value(270), QStringLiteral("1.220,00"));
    EXPECT_EQ(f.totali.imposta, V("220"));

    f.membri.obInIns = false;
    esegui(QStringLiteral(
        "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, DareAvere, ImportoMon, Importo) "
        "VALUES (2026, 5, 3, 3, 'D', 4, 4)"));
    f.etichette.remove(240);
    CalcTotDocum(f, ctx);
    EXPECT_EQ(f.etichette.value(270), QStringLiteral("1.224,00"));
    EXPECT_EQ(f.etichette.value(230), QStringLiteral("1.224,00"));
    EXPECT_FALSE(f.etichette.contains(240));
}

INSTANTIATE_TEST_SUITE_P(Motori, CampiRiga, PN_MOTORI_DB);

} // namespace
