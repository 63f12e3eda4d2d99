// The totals of an invoice entry under its grid: the VAT totals by code or by line, the document
// total with the lines without VAT signed by the main side, split payment, the typed total of a
// new entry, and the labels' texts. On both engines where the working lines are read.

#include "iva/TotaliDocumento.h"
#include "iva/DatiIva.h"
#include "iva/RiepilogoIva.h"
#include "iva/RigheLavoroIva.h"

#include "platform/util/Utilita.h"
#include "support/DatabaseProva.h"
#include "support/MessaggiScriptati.h"

#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// A code of the summary: taxable, tax recomputed on the total and the lines' tax, with their
// non-deductible parts, in the entry currency; the management currency at half for a foreign
// entry is given explicitly.
scIvaApp Codice(const char *iva, const char *impMon, const char *impostaMon, const char *righeMon,
    const char *ndMon, const char *ndRigheMon, const char *forzatura)
{
    scIvaApp r;
    r.osIva = QString::fromLatin1(iva);
    r.ouImponibileMon = r.ouImponibile = V(impMon);
    r.ouImpostaMon = r.ouImposta = V(impostaMon);
    r.ouImpostaTotRigheMon = r.ouImpostaTotRighe = V(righeMon);
    r.ouImpostaNDMon = r.ouImpostaND = V(ndMon);
    r.ouImpostaNDTotRigheMon = r.ouImpostaNDTotRighe = V(ndRigheMon);
    r.osForzatura = QString::fromLatin1(forzatura);
    return r;
}

CollezioneIva DueCodici()
{
    CollezioneIva c;
    // unforced: recomputed 22,00 against the lines' 22,01
    c.Aggiungi(Codice("22", "100,00", "22,00", "22,01", "0", "0", "N"));
    // forced: the lines' 10,00 stand against the recomputed 9,99, non-deductible 4,00 / 3,99
    c.Aggiungi(Codice("IND40", "45,41", "9,99", "10,00", "3,99", "4,00", "S"));
    return c;
}

MovimentoTotali Movimento(const char *tipoContabilita = "G")
{
    MovimentoTotali m;
    m.mov = MovimentoAcquisti(3);
    m.osTipoContabilita = QString::fromLatin1(tipoContabilita);
    m.osSegnoPrinc = QStringLiteral("A");
    return m;
}

struct CasoModoTotali
{
    const char *nome;
    const char *tipoContabilita;
    const char *tipoCausale;
    const char *regimeMargine;
    const char *noAccorri;
    const char *imposta; // total tax shown
    const char *indetraibile;
};

class ModoTotali : public ::testing::TestWithParam<CasoModoTotali>
{
};

// The totals follow the same rule as the VAT rows: per code an unforced code counts with its
// tax recomputed, a forced one with its lines'; in any other mode every code with its lines'.
TEST_P(ModoTotali, ImpostaPerCodiceOPerRiga)
{
    const CasoModoTotali &c = GetParam();
    MovimentoTotali m = Movimento(c.tipoContabilita);
    m.mov.osTipoCausale = QString::fromLatin1(c.tipoCausale);
    m.osRegimeMargine = QString::fromLatin1(c.regimeMargine);
    m.msNoAccorri = QString::fromLatin1(c.noAccorri);
    // a new entry with a typed total: the document total is kept, nothing is read
    m.obInIns = true;
    m.osTotDocum = QStringLiteral("1.000,00");
    Contesto ctx;
    TotaliDocumento t = TotaliIniziali(m);
    CalcLabTot(ctx, m, DueCodici(), t);
    EXPECT_EQ(t.imponibileMon, V("145,41"));
    EXPECT_EQ(t.imponibile, V("145,41"));
    EXPECT_EQ(t.impostaMon, V(c.imposta));
    EXPECT_EQ(t.imposta, V(c.imposta));
    EXPECT_EQ(t.impostaNDMon, V(c.indetraibile));
    EXPECT_EQ(t.impostaND, V(c.indetraibile));
    EXPECT_EQ(t.docum, V("1000"));
    EXPECT_EQ(t.documMon, V("1000"));
}

INSTANTIATE_TEST_SUITE_P(Modi, ModoTotali,
    ::testing::Values(CasoModoTotali { "PerCodice", "G", "A", "", "", "32,00", "4,00" },
        CasoModoTotali { "ContabilitaSemplificata", "S", "A", "", "", "32,01", "4,00" },
        CasoModoTotali { "RegimeMargine", "G", "V", "S", "", "32,01", "4,00" },
        CasoModoTotali { "CorrispettiviNoAccorri", "G", "C", "", "S", "32,01", "4,00" },
        CasoModoTotali { "CorrispettiviAccorpati", "G", "C", "", "N", "32,00", "4,00" }),
    [](const ::testing::TestParamInfo<CasoModoTotali> &i) { return std::string(i.param.nome); });

// A management-currency amount of four decimals shows, and is read back, as its label's.
TEST(TotaliDocumento, TotaliArrotondatiAiDecimaliDellEtichetta)
{
    MovimentoTotali m = Movimento();
    m.obInIns = true;
    m.osTotDocum = QStringLiteral("1");
    CollezioneIva c;
    scIvaApp r = Codice("22", "10,00", "2,20", "2,20", "0", "0", "N");
    r.ouImponibile = V("10,0049");
    r.ouImposta = V("2,2051");
    c.Aggiungi(r);
    Contesto ctx;
    TotaliDocumento t = TotaliIniziali(m);
    CalcLabTot(ctx, m, c, t);
    EXPECT_EQ(t.imponibile, V("10,00"));
    EXPECT_EQ(t.imposta, V("2,21"));
}

TEST(TotaliDocumento, EtichetteConSeparatoriEDecimaliDellaMoneta)
{
    Contesto ctx;
    MovimentoTotali m = Movimento();
    TotaliDocumento t;
    t.imponibileMon = t.imponibile = V("1234,5");
    t.impostaMon = t.imposta = V("271,59");
    t.docum = V("1506,09");
    t.documMon = V("99");
    const auto e = EtichetteTotali(ctx, m, t);
    ASSERT_EQ(e.size(), 8u);
    const auto testo = [&](int i) {
        for (const auto &[indice, s] : e)
            if (indice == i)
                return s;
        return QStringLiteral("?");
    };
    EXPECT_EQ(testo(200), QStringLiteral("1.234,50"));
    EXPECT_EQ(testo(220), QStringLiteral("0,00"));
    EXPECT_EQ(testo(250), QStringLiteral("271,59"));
    // the entry in the management currency shows one document total in both labels
    EXPECT_EQ(testo(230), QStringLiteral("1.506,09"));
    EXPECT_EQ(testo(270), QStringLiteral("1.506,09"));

    // a currency without decimals
    m.mov = MovimentoInDollari(3);
    m.mov.oiNumDecMon = 0;
    t.documMon = V("12345");
    EXPECT_EQ(EtichetteTotali(ctx, m, t)[3].second, QStringLiteral("12.345"));
    EXPECT_EQ(EtichetteTotali(ctx, m, t)[0].second, QStringLiteral("1.235"));
    // what a label shows reads back as the amount it stands for
    EXPECT_EQ(ggUtil().CValuta(EtichetteTotali(ctx, m, t)[3].second), V("12345"));
    EXPECT_EQ(ggUtil().CValuta(testo(200)), V("1234,5"));
}

TEST(TotaliDocumento, TotaliInizialiDallaTestata)
{
    MovimentoTotali m = Movimento();
    m.osTotDocum = QStringLiteral("1.000,00");
    m.osTotDocumMon = QStringLiteral("7");
    TotaliDocumento t = TotaliIniziali(m);
    EXPECT_EQ(t.documMon, V("1000"));
    EXPECT_EQ(t.docum, V("1000"));
    m.mov = MovimentoInDollari(3);
    t = TotaliIniziali(m);
    EXPECT_EQ(t.documMon, V("7"));
    EXPECT_EQ(t.docum, Valuta());
}

// --- the document total against the working lines ------------------------------------------------

class TotDocumento : public DbProva
{
protected:
    // A line of the entry: side, VAT code (nullptr none), amounts in both currencies.
    void riga(int rig, const char *dareAvere, const char *iva, const char *importoMon, const char *importo,
        int numReg = 3)
    {
        const Utilita &u = ggUtil();
        esegui(QStringLiteral(
            "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
            "MastroPartita, ContoPartita, DareAvere, Iva, ImportoMon, Importo) VALUES (2026, %1, "
            "%2, %2, '1', '04', '01', '002', '%3', %4, %5, %6)")
                   .arg(numReg)
                   .arg(rig)
                   .arg(QLatin1String(dareAvere),
                       iva ? u.FormatSql(QString::fromLatin1(iva), tiposql::Testo) : QStringLiteral("NULL"),
                       V(importoMon).testoSql(), V(importo).testoSql()));
    }

    // Taxable 100,00 and tax 22,00 in the totals, as the summary of one code leaves them.
    TotaliDocumento calcola(const MovimentoTotali &m)
    {
        CollezioneIva c;
        c.Aggiungi(Codice("22", "100,00", "22,00", "22,00", "0", "0", "N"));
        TotaliDocumento t = TotaliIniziali(m);
        CalcLabTot(ctx, m, c, t);
        return t;
    }
};

// Lines without VAT code enter signed by the main side; the VAT lines as stored, whatever their
// side; other entries' lines and line 1 not at all.
TEST_P(TotDocumento, RigheSenzaIvaConIlSegnoDelLatoPrincipale)
{
    riga(1, "D", nullptr, "999", "999");
    riga(2, "A", "22", "100", "100");
    riga(3, "A", nullptr, "5", "5");
    riga(4, "D", nullptr, "2", "2");
    riga(2, "A", nullptr, "50", "50", 4);
    MovimentoTotali m = Movimento();
    m.mov.osTipoCausale = QStringLiteral("V");
    m.osSegnoPrinc = QStringLiteral("D");
    TotaliDocumento t = calcola(m);
    EXPECT_EQ(t.docum, V("125"));
    EXPECT_EQ(t.documMon, V("125"));
    m.osSegnoPrinc = QStringLiteral("A");
    t = calcola(m);
    EXPECT_EQ(t.docum, V("119"));
    EXPECT_EQ(t.documMon, V("119"));
}

// "IS" under split payment leaves the tax out of the document total; any other causal keeps it.
TEST_P(TotDocumento, SplitPaymentSoloPerIncassoSospeso)
{
    riga(2, "A", "22", "100", "100");
    riga(3, "A", nullptr, "5", "5");
    MovimentoTotali m = Movimento();
    m.osSegnoPrinc = QStringLiteral("D");
    m.obSplitPay = true;
    m.mov.osTipoCausale = QStringLiteral("IS");
    EXPECT_EQ(calcola(m).docum, V("105"));
    m.mov.osTipoCausale = QStringLiteral("V");
    EXPECT_EQ(calcola(m).docum, V("127"));
    m.obSplitPay = false;
    m.mov.osTipoCausale = QStringLiteral("IS");
    EXPECT_EQ(calcola(m).docum, V("127"));
}

// A new entry whose header carries a total keeps showing it whatever the lines; changed, or
// without a typed total, the computed one is shown.
TEST_P(TotDocumento, TotaleDigitatoDiUnaNuovaRegistrazione)
{
    riga(2, "A", "22", "100", "100");
    MovimentoTotali m = Movimento();
    m.osTotDocum = QStringLiteral("1.000,00");
    m.obInIns = true;
    TotaliDocumento t = calcola(m);
    EXPECT_EQ(t.docum, V("1000"));
    EXPECT_EQ(t.documMon, V("1000"));
    m.obInIns = false;
    t = calcola(m);
    EXPECT_EQ(t.docum, V("122"));
    EXPECT_EQ(t.documMon, V("122"));
    m.obInIns = true;
    m.osTotDocum.clear();
    EXPECT_EQ(calcola(m).docum, V("122"));
}

// Foreign currency: the management-currency total is always worked out; the entry currency's
// keeps the header's typed total of a new entry.
TEST_P(TotDocumento, MonetaEsteraRicalcolaSempreLaGestione)
{
    riga(2, "A", "22", "100", "80");
    riga(3, "D", nullptr, "10", "8");
    MovimentoTotali m = Movimento();
    m.mov = MovimentoInDollari(3);
    m.osSegnoPrinc = QStringLiteral("A");
    m.obInIns = true;
    m.osTotDocumMon = QStringLiteral("500");
    CollezioneIva c;
    scIvaApp r = Codice("22", "100,00", "22,00", "22,00", "0", "0", "N");
    r.ouImponibile = V("80");
    r.ouImposta = V("17,60");
    c.Aggiungi(r);
    TotaliDocumento t = TotaliIniziali(m);
    CalcLabTot(ctx, m, c, t);
    EXPECT_EQ(t.documMon, V("500"));
    EXPECT_EQ(t.docum, V("105,60"));
    m.obInIns = false;
    CalcLabTot(ctx, m, c, t);
    EXPECT_EQ(t.documMon, V("132"));
    EXPECT_EQ(t.docum, V("105,60"));
}

// From the summary rebuilt on the working lines of a dollar entry at 1,25: two lines of 10,03 at
// 22 % carry 2,21 each (4,42), the code's total 20,06 recomputes to 4,41. Per code the totals show
// the recomputed tax in both currencies, per line the lines' tax.
TEST_P(TotDocumento, DueMoneteDalRiepilogoPerCodiceEPerRiga)
{
    const auto scrivi = [&](const QString &sql) { esegui(sql); };
    ScriviRiferimentiIva(scrivi);
    MovimentoTotali m = Movimento();
    m.mov = MovimentoInDollari(3);
    ScriviRigaFornitore(scrivi, m.mov);
    for (int rig : { 2, 3 })
        ScriviRigaLavoroIva(scrivi, m.mov, RigaCalcolata(ctx, m.mov, rig, QStringLiteral("22"), V("10,03")));
    MessaggiScriptati msg;
    RiepilogoIva riepilogo(ctx, msg, m.mov);
    ASSERT_TRUE(riepilogo.CompClassiIva());

    TotaliDocumento t = TotaliIniziali(m);
    CalcLabTot(ctx, m, riepilogo.mcRiepIva, t);
    EXPECT_EQ(t.imponibileMon, V("20,06"));
    EXPECT_EQ(t.imponibile, V("16,05"));
    EXPECT_EQ(t.impostaMon, V("4,41"));
    EXPECT_EQ(t.imposta, V("3,53"));
    EXPECT_EQ(t.documMon, V("24,47"));
    EXPECT_EQ(t.docum, V("19,58"));

    m.osTipoContabilita = QStringLiteral("S");
    CalcLabTot(ctx, m, riepilogo.mcRiepIva, t);
    EXPECT_EQ(t.impostaMon, V("4,42"));
    EXPECT_EQ(t.imposta, V("3,54"));
    EXPECT_EQ(t.documMon, V("24,48"));
    EXPECT_EQ(t.docum, V("19,59"));
    EXPECT_TRUE(msg.Messaggi().empty());
}

INSTANTIATE_TEST_SUITE_P(Motori, TotDocumento, PN_MOTORI_DB);

} // namespace
