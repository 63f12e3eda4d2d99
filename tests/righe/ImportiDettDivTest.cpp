/*
 * Checks what the line form works out around an amount: the account's balance, the fields an
 * account makes required, the side and amount proposed for a new line, the currency conversion and
 * the negative cash warning. The tests store lines with riga, open the form with apri, whose
 * lambda sets the entry's data, then drive it through Comando and CampoCambiato and read back
 * fields and labels. Text put in by setText is not relied on to make the form react: CampoCambiato
 * is called for that, and the expectations hold only after it.
 */
#include "BancoRighe.h"

#include "kit/ui/MarcaErrore.h"

namespace pn::test {

class ContoDettDiv : public ProvaDettDiv
{
};

TEST_P(ContoDettDiv, SaldoDelContoDaiProgressiviDellAnno)
{
    riga(1, Cassa, "D", "10");
    riga(2, Costo, "A", "10");
    apri();
    vaiA(0);
    EXPECT_EQ(f->Lab(20)->text(), QStringLiteral("Cassa"));
    // 1000 + 250 - 400
    EXPECT_EQ(f->Lab(25)->text(), QStringLiteral("850,00"));
    // An account with no progressives for the year shows a blank balance, not 0,00.
    vaiA(1);
    EXPECT_EQ(f->Lab(20)->text(), QStringLiteral("Spese varie"));
    EXPECT_EQ(f->Lab(25)->text(), QString()) << "no progressives in 2026";
}

struct CasoObbligo
{
    const char *nome;
    const char *conto;
    const char *archivio;
    const char *obbProt, *obbDoc;
    bool protocollo, documento;
    // Expected for both comNoteCF and comHlp(120), which appear and vanish together.
    bool pulsanti;
};

class ObblighiDettDiv : public ProvaDettDiv
{
};

TEST_P(ObblighiDettDiv, CampiRichiestiDalContoDallArchivioEDallaCausale)
{
    // The flags are not enough to make a field required. With both at "S", Cliente under archive
    // "N" needs protocol and document, the same account under "F" needs neither, and Cassa under
    // "N" needs neither. The supplier rows raise one flag at a time, so mixing up the two would
    // show.
    const std::vector<CasoObbligo> casi {
        { "clienteGiornale", Cliente, "N", "S", "S", true, true, true },
        { "clienteFuoriContabilita", Cliente, "F", "S", "S", false, false, false },
        { "fornitoreSoloProtocollo", Fornitore, "N", "S", "N", true, false, true },
        { "fornitoreSoloDocumento", Fornitore, "N", "N", "S", false, true, true },
        { "contoDiCosto", Cassa, "N", "S", "S", false, false, false },
    };
    for (const CasoObbligo &c : casi) {
        SCOPED_TRACE(c.nome);
        apri([&](frmPNDettDiv &d) {
            d.osTipoArcPn = QString::fromLatin1(c.archivio);
            d.osObbProtocollo = QString::fromLatin1(c.obbProt);
            d.osObbDocumento = QString::fromLatin1(c.obbDoc);
        });
        f->Comando(QStringLiteral("Nuovo"));
        f->txt(20)->setText(QString::fromLatin1(c.conto));
        f->CampoCambiato(20);
        for (const char *col : { "PreProt", "NumProt", "DataProt" })
            EXPECT_EQ(obbligatorio(col), c.protocollo) << col;
        for (const char *col : { "PreDoc", "NumDoc", "DataDoc" })
            EXPECT_EQ(obbligatorio(col), c.documento) << col;
        // isVisibleTo tells whether the widget would show once the form does, so the check does
        // not depend on the form being on screen.
        EXPECT_EQ(f->comNoteCF->isVisibleTo(f.get()), c.pulsanti);
        EXPECT_EQ(f->comHlp(120)->isVisibleTo(f.get()), c.pulsanti);
    }
}

TEST_P(ObblighiDettDiv, ClienteDopoCostoTornaNonRichiesto)
{
    apri([](frmPNDettDiv &d) { d.osObbProtocollo = QStringLiteral("S"); });
    f->Comando(QStringLiteral("Nuovo"));
    f->txt(20)->setText(QString::fromLatin1(Cliente));
    f->CampoCambiato(20);
    EXPECT_TRUE(obbligatorio("PreProt"));
    EXPECT_EQ(f->msNoteCF, QStringLiteral("paga a 60 giorni"));
    // The protocol was made required by the account, not by the flag alone, so a change to a bank
    // account must lift it although osObbProtocollo is still "S".
    f->txt(20)->setText(QString::fromLatin1(Banca));
    f->CampoCambiato(20);
    EXPECT_FALSE(obbligatorio("PreProt"));
}

TEST_P(ObblighiDettDiv, CentroDiCostoObbligatorioSvuotatoSoloQuandoIlContoCambia)
{
    riga(1, Costo, "D", "10");
    esegui(QStringLiteral("UPDATE MovPnDettApp SET CentroDiCosto = 'AM' WHERE RigReg = 1"));
    apri();
    vaiA(0);
    EXPECT_TRUE(obbligatorio("CentroDiCosto"));
    EXPECT_EQ(f->txt(130)->text(), QStringLiteral("AM")) << "shown again, the typed centre stays";
    EXPECT_EQ(f->Lab(130)->text(), QStringLiteral("Amministrazione"));
    // The same account is set again: it is the run of CampoCambiato(20), not a different code,
    // that puts the account's default centre over "AM". Showing the line must therefore not have
    // that effect, or stored centres would be lost by browsing.
    f->txt(20)->setText(QString::fromLatin1(Costo));
    f->CampoCambiato(20);
    EXPECT_EQ(f->txt(130)->text(), QString()) << "the account's empty default replaces it";
    EXPECT_TRUE(obbligatorio("CentroDiCosto"));
}

TEST_P(ContoDettDiv, LatoEIvaPerCassaSeguonoICampiNascosti)
{
    riga(1, Banca, "A", "10");
    riga(2, Banca, "D", "10");
    esegui(QStringLiteral("UPDATE MovPnDettApp SET IvaPerCassa = 'S' WHERE RigReg = 2"));
    apri();
    // Moving to a line sets the buttons from its stored values. That must not count as typing, or
    // TestoInSospeso would report a pending change on a line merely looked at.
    vaiA(0);
    EXPECT_TRUE(f->OptAvere->isChecked());
    EXPECT_FALSE(f->Che(290)->isChecked());
    vaiA(1);
    EXPECT_TRUE(f->OptDare->isChecked());
    EXPECT_TRUE(f->Che(290)->isChecked());
    EXPECT_EQ(f->LinPag().TestoInSospeso(), QString()) << "showing a line changes nothing";
}

// A TEST_P body runs only for the parameters given here, so a new fixture needs its own line.
INSTANTIATE_TEST_SUITE_P(Motori, ContoDettDiv, PN_MOTORI_DB);
INSTANTIATE_TEST_SUITE_P(Motori, ObblighiDettDiv, PN_MOTORI_DB);

// --- totals and the starting values of a new line ------------------------------------------------

struct CasoAvvio
{
    const char *nome;
    std::vector<std::tuple<const char *, const char *, const char *>> righe; // side, entry amount, management
    const char *moneta; // empty: the company's
    const char *totDoc, *totDocMon;
    const char *segnoPrinc;
    // Compared as exact text, so "0" and blank are different results. Importo carries an amount
    // only in the two cent rows.
    const char *importoMon, *importo, *lato;
};

class AvvioRigaDettDiv : public ProvaDettDiv
{
};

TEST_P(AvvioRigaDettDiv, ImportoELatoDellaNuovaRiga)
{
    // Without a document total the proposal closes the balance: debit 100 and credit 60 give 40 on
    // "A". With a total, the principal side is filled first: 500 less 300 gives 200 on "D". Once
    // that side has reached 500, the proposal balances the entry instead: 500 less 200 gives 300
    // on "A". When the currency amounts balance but the company's differ, 50 against 49.99, only
    // the cent is proposed, in Importo. The last row takes the total in currency, 300 less 100,
    // and not the 1000 beside it.
    const std::vector<CasoAvvio> casi {
        { "nessunaRigaSenzaTotale", {}, "", "", "", "D", "0", "0", "D" },
        { "nessunaRigaConTotale", {}, "", "500", "", "A", "500,00", "", "A" },
        { "dare100avere60", { { "D", "100", "100" }, { "A", "60", "60" } }, "", "", "", "D", "40,00", "",
            "A" },
        { "avere100dare60", { { "A", "100", "100" }, { "D", "60", "60" } }, "", "", "", "D", "40,00", "",
            "D" },
        { "documento500dare300", { { "D", "300", "300" } }, "", "500", "", "D", "200,00", "", "D" },
        { "documentoCompletoQuadra", { { "D", "500", "500" }, { "A", "200", "200" } }, "", "500", "", "D",
            "300,00", "", "A" },
        { "centesimoSoloInMonetaCorrente", { { "D", "100", "50" }, { "A", "100", "49.99" } }, "USD", "", "",
            "D", "0", "0,01", "A" },
        { "centesimoSoloInMonetaCorrenteDare", { { "D", "100", "49.99" }, { "A", "100", "50" } }, "USD", "",
            "", "D", "0", "0,01", "D" },
        { "valutaUsaIlTotaleInValuta", { { "D", "100", "50" } }, "USD", "1000", "300", "D", "200,00", "",
            "D" },
    };
    for (const CasoAvvio &c : casi) {
        SCOPED_TRACE(c.nome);
        // The cases share one table, and a line left by the case before would enter the next
        // balance.
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        int n = 0;
        for (const auto &[lato, mon, imp] : c.righe)
            riga(++n, Banca, lato, mon, imp);
        apri([&](frmPNDettDiv &d) {
            if (*c.moneta)
                d.osMoneta = QString::fromLatin1(c.moneta);
            d.osCambio = QStringLiteral("2");
            d.osTotDocum = QString::fromLatin1(c.totDoc);
            d.osTotDocumMon = QString::fromLatin1(c.totDocMon);
            d.osSegnoPrinc = QString::fromLatin1(c.segnoPrinc);
        });
        EXPECT_EQ(azz("ImportoMon"), QString::fromLatin1(c.importoMon));
        EXPECT_EQ(azz("Importo"), QString::fromLatin1(c.importo));
        EXPECT_EQ(azz("DareAvere"), QString::fromLatin1(c.lato));
        // The new line takes them.
        EXPECT_EQ(f->Comando(QStringLiteral("Nuovo")), QString());
        EXPECT_EQ(f->txt(40)->text(), QString::fromLatin1(c.lato));
    }
}

TEST_P(AvvioRigaDettDiv, IlSaldoSegueOgniRigaSalvata)
{
    riga(1, Banca, "D", "1000");
    apri();
    EXPECT_EQ(f->Lab(250)->text(), QStringLiteral("1.000,00"));
    EXPECT_EQ(f->Lab(270)->text(), QStringLiteral("1.000,00"));
    // The stored debit of 1000 is proposed as a credit of the same amount. The test never sets the
    // side: 250 lands in the credit total because the new line took the proposed "A", and the
    // balance falls to 750, which becomes the next proposal.
    EXPECT_EQ(f->Comando(QStringLiteral("Nuovo")), QString());
    EXPECT_EQ(f->txt(30)->text(), QStringLiteral("1.000,00"));
    EXPECT_EQ(f->txt(60)->text(), QStringLiteral("1.000,00")) << "the new line's amount converted";
    f->txt(20)->setText(QString::fromLatin1(Cassa));
    f->CampoCambiato(20);
    f->txt(30)->setText(QStringLiteral("250"));
    f->CampoCambiato(30);
    EXPECT_EQ(f->Comando(QStringLiteral("Salva")), QString());
    EXPECT_EQ(f->Lab(260)->text(), QStringLiteral("250,00"));
    EXPECT_EQ(f->Lab(270)->text(), QStringLiteral("750,00"));
    EXPECT_EQ(azz("ImportoMon"), QStringLiteral("750,00"));
    EXPECT_EQ(numeri(), (std::vector<int> { 1, 2 }));
    EXPECT_EQ(valore(QStringLiteral("SELECT RigLiv FROM MovPnDettApp WHERE RigReg = 2")).toInt(), 2);
}

// A save moves one side: the totals it leaves alone keep their text, the others follow the line
// there and back, and the balance shows the same amount it showed before.
TEST_P(AvvioRigaDettDiv, ITotaliSeguonoLaRigaRisalvataAvantiEIndietro)
{
    riga(1, Banca, "D", "1000");
    riga(2, Cassa, "A", "250");
    apri();
    EXPECT_EQ(f->Lab(270)->text(), QStringLiteral("750,00"));
    // The test does not assume which of the two lines the form shows on opening.
    if (f->txt(40)->text() != u"A") {
        EXPECT_EQ(f->Comando(QStringLiteral("Successiva")), QString());
    }
    ASSERT_EQ(f->txt(40)->text(), QStringLiteral("A")) << "the line on the credit side is shown";
    // The debit stays 1000, so the balances are 1000 - 1000 = 0, 1000 - 1250.50 = -250.50 and 1000
    // - 250 = 750, back where it began. The same line is saved each time, so its old amount must
    // leave the total: merely adding would give 1250 at the first step.
    const struct
    {
        const char *importo, *avere, *saldo;
    } passi[] = { { "1000", "1.000,00", "0,00" }, { "1250,5", "1.250,50", "-250,50" },
        { "250", "250,00", "750,00" } };
    for (const auto &p : passi) {
        f->txt(30)->setText(QString::fromLatin1(p.importo));
        f->CampoCambiato(30);
        ASSERT_EQ(f->Comando(QStringLiteral("Salva")), QString()) << p.importo;
        EXPECT_EQ(f->Lab(250)->text(), QStringLiteral("1.000,00")) << p.importo;
        EXPECT_EQ(f->Lab(260)->text(), QString::fromLatin1(p.avere)) << p.importo;
        EXPECT_EQ(f->Lab(270)->text(), QString::fromLatin1(p.saldo)) << p.importo;
        EXPECT_EQ(f->Lab(220)->text(), QString::fromLatin1(p.avere)) << p.importo;
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, AvvioRigaDettDiv, PN_MOTORI_DB);

// --- conversion ----------------------------------------------------------------------------------

struct CasoCambio
{
    const char *nome;
    const char *monetaDitta;
    const char *moneta;
    const char *cambio;
    const char *importo;
    int decimali;
    const char *atteso;
};

class CambioDettDiv : public ProvaDettDiv
{
};

TEST_P(CambioDettDiv, DallaValutaAllaMonetaDellaDitta)
{
    // The rate counts units of the currency for one euro: 100 dollars at 2 are 50 euro. Towards
    // lire the fixed 1936.27 follows, 50 x 1936.27 = 96813.5, which rounds up to 96.814 with no
    // decimals. From lire no rate is given and the fixed one serves: 1936.27 lire are 1 euro.
    const std::vector<CasoCambio> casi {
        { "stessaMoneta", "Euro", "Euro", "", "1234.5", 2, "1.234,50" },
        { "dollariInEuro", "Euro", "USD", "2", "100", 2, "50,00" },
        { "dollariInLire", "L.", "USD", "2", "100", 0, "96.814" },
        { "lireInEuro", "Euro", "L.", "", "1936.27", 2, "1,00" },
    };
    for (const CasoCambio &c : casi) {
        SCOPED_TRACE(c.nome);
        ctx.lire = SetMoneta { 0, {}, {}, {}, 0, {}, {}, {} };
        // ctx outlives the forms opened in this loop, so the company's currency is set again for
        // each case.
        ctx.ImpostaMonetaDitta(QString::fromLatin1(c.monetaDitta));
        apri([&](frmPNDettDiv &d) {
            d.osMoneta = QString::fromLatin1(c.moneta);
            d.osCambio = QString::fromLatin1(c.cambio);
        });
        f->txt(50)->setText(QString::fromLatin1(c.cambio));
        EXPECT_EQ(f->CalcValCambio(Valuta::daTesto(QString::fromLatin1(c.importo)).value(), c.decimali),
            QString::fromLatin1(c.atteso));
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, CambioDettDiv, PN_MOTORI_DB);

// --- negative cash -------------------------------------------------------------------------------

struct CasoCassa
{
    const char *nome;
    const char *conto;
    const char *lato;
    const char *importo;
    bool avviso;
};

class CassaNegDettDiv : public ProvaDettDiv
{
};

TEST_P(CassaNegDettDiv, AvvisoQuandoLaRigaPortaLaCassaSottoZero)
{
    host.ImpostaPersonal(QStringLiteral("PN"), QStringLiteral("ContoNeg0"), QStringLiteral("0102001"));
    esegui(QStringLiteral(
        "INSERT INTO PdcProg (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, "
        "SaldoIniziale, ProgrDare, ProgrAvere) VALUES (2026, '1', '01', '02', '001', -100, 0, 0)"));
    // The warning depends on the balance after the line, and zero is still allowed. Cassa holds
    // 850: a credit of 850 passes, 850.01 warns. The account stored above at -100 warns even on a
    // debit when 99.99 leaves it at -0.01, and not when 100 brings it to zero. Costo is not a cash
    // account, so 5000 in credit raises nothing.
    const std::vector<CasoCassa> casi {
        { "avereParialSaldo", Cassa, "A", "850", false },
        { "avereUnCentesimoOltre", Cassa, "A", "850,01", true },
        { "dareSuCassaNegativa", Banca, "D", "99,99", true },
        { "dareCheRiportaAZero", Banca, "D", "100", false },
        { "contoNonDiCassa", Costo, "A", "5000", false },
    };
    apri([](frmPNDettDiv &d) { d.obInIns = false; });
    for (const CasoCassa &c : casi) {
        SCOPED_TRACE(c.nome);
        // One form serves all the cases: the new line of the case before is dropped, so that
        // "Nuovo" starts from a fresh one.
        f->Comando(QStringLiteral("Annulla"));
        f->Comando(QStringLiteral("Nuovo"));
        (*c.lato == 'A' ? f->OptAvere : f->OptDare)->setChecked(true);
        // The account as the operator types it: the field shows it without separators.
        f->txt(20)->setText(QString::fromLatin1(c.conto).remove(u'-'));
        f->txt(30)->setText(QString::fromLatin1(c.importo));
        f->CampoCambiato(30);
        f->CampoCambiato(20);
        EXPECT_EQ(f->label1(28)->isVisibleTo(f.get()), c.avviso);
    }
}

TEST_P(CassaNegDettDiv, UnaRigaEsistenteDiUnaRegistrazioneInModificaNonAvvisa)
{
    riga(1, Cassa, "A", "5000");
    apri([](frmPNDettDiv &d) { d.obInIns = false; });
    vaiA(0);
    // The field is not altered; the call only makes the form run its check. The same stored credit
    // of 5000 stays silent while obInIns is false and warns when it is true, so the state of the
    // entry decides, not the amount.
    f->CampoCambiato(60);
    EXPECT_FALSE(f->label1(28)->isVisibleTo(f.get()));
    f.reset();
    apri([](frmPNDettDiv &d) { d.obInIns = true; });
    vaiA(0);
    f->CampoCambiato(60);
    EXPECT_TRUE(f->label1(28)->isVisibleTo(f.get())) << "the entry itself is new";
}

TEST_P(CassaNegDettDiv, SenzaContoNeg0LaChiaveUnoNonSiLegge)
{
    // The listed accounts are read from key 0 upwards and the reading stops at the first key
    // missing, so an account under key 1 alone is not found. Adding key 0, even with another
    // account, makes it count. The form is not reopened in between: the next CampoCambiato picks
    // the new setting up.
    host.ImpostaPersonal(QStringLiteral("PN"), QStringLiteral("ContoNeg1"), QStringLiteral("01-02-001"));
    apri();
    f->Comando(QStringLiteral("Nuovo"));
    f->OptAvere->setChecked(true);
    f->txt(20)->setText(QString::fromLatin1(Banca));
    f->txt(30)->setText(QStringLiteral("1"));
    f->CampoCambiato(30);
    EXPECT_FALSE(f->label1(28)->isVisibleTo(f.get()));
    host.ImpostaPersonal(QStringLiteral("PN"), QStringLiteral("ContoNeg0"), QStringLiteral("07-01-001"));
    f->CampoCambiato(60);
    EXPECT_TRUE(f->label1(28)->isVisibleTo(f.get())) << "listed under key 1 after key 0";
}

INSTANTIATE_TEST_SUITE_P(Motori, CassaNegDettDiv, PN_MOTORI_DB);

} // namespace pn::test
