// The checks the invoice editor runs before its lines are committed: each refusal with its
// message, the answers that go on and the ones that do not (0, a message that could not be
// shown, never consents), line 1 and the rounding line written, and the automatic lines of a
// new entry written once however many times the closing is tried.

#include "BancoFattura.h"

#include "common/FrmQuadroIva.h"
#include "contesto/Messaggi.h"

namespace pn::test {

class ControlloDettFat : public ProvaDettFat
{
protected:
    void SetUp() override
    {
        ProvaDettFat::SetUp();
        esegui(QStringLiteral("INSERT INTO TabIva (Iva, Descrizione, TipoIva, Aliquota, PercNonDetr) VALUES "
                              "('N22', 'Iva 22% detraibile', '0', 22, 0)"));
    }

    int contaRighe(const char *dove = "1 = 1")
    {
        return valore(
            QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp WHERE Anno = 2026 AND NumReg = 7 AND %1")
                .arg(QLatin1String(dove)))
            .toInt();
    }

    // Runs `passo` while the message window cannot show anything: every message answers 0.
    QStringList conRisposta0(const std::function<void()> &passo)
    {
        struct Occupata : SinkMessaggi
        {
            QStringList testi;
            int16_t Mostra(const RichiestaMessaggio &r) override
            {
                testi << r.testo;
                return 0;
            }
            int16_t MostraAvvisoSistema(const QString &, const QString &, StileAvviso) override { return 0; }
        } occupata;
        SinkMessaggi *prima = InstallaSinkMessaggi(&occupata);
        passo();
        InstallaSinkMessaggi(prima);
        return occupata.testi;
    }

    static const QString Titolo;
};

const QString ControlloDettFat::Titolo = QStringLiteral("Controllo quadratura registrazione");

TEST_P(ControlloDettFat, FatturaCheQuadraPassaEScriveLaRigaUno)
{
    fattura();
    esegui(QStringLiteral("UPDATE MovPnDettApp SET ImportoMon = 0, Importo = 0 WHERE RigReg = 1"));
    apri();
    EXPECT_TRUE(f->Controllo());
    EXPECT_TRUE(messaggi.Messaggi().empty()) << messaggi.Testi().join(u'|').toStdString();
    EXPECT_DOUBLE_EQ(importo(1, "ImportoMon").toDouble(), 1440);
    EXPECT_DOUBLE_EQ(importo(1, "Importo").toDouble(), 1440);
}

TEST_P(ControlloDettFat, RigaInSospesoONessunaRiga)
{
    fattura();
    apri();
    f->txt(115)->setText(QStringLiteral("cambiata"));
    EXPECT_FALSE(f->Controllo());
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Salvare i dati prima di uscire"));
    EXPECT_EQ(importo(2, "DescrAgg").toString(), QStringLiteral("riga 2")) << "no line is touched";

    f.reset();
    esegui(QStringLiteral("DELETE FROM MovPnDettApp WHERE RigReg > 1"));
    apri();
    EXPECT_FALSE(f->Controllo());
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Impossibile uscire senza aver inserito i dati"));
}

// A code not forced whose tax on its total (22,00) differs from its lines' (21,99): refused, and
// the VAT summary opens only on "Mostra Quadro Iva"; a forced code is not compared.
TEST_P(ControlloDettFat, ImpostaDiUnCodiceCheNonQuadra)
{
    riga(1, "05-01-001", "D", "121.99");
    riga(2, "08-01-001", "A", "100", "N22", "21.99", "0");
    apri();
    EXPECT_EQ(conRisposta0([&] { EXPECT_FALSE(f->Controllo()); }),
        QStringList { QStringLiteral("Imposta aliquota N22 non quadra(0,01)") });
    EXPECT_EQ(f->mfrmQuadroIva, nullptr) << "an answer not given opens nothing";
    f.reset();
    for (const int risposta : { 1, 2 }) {
        apri();
        messaggi.Rispondi(static_cast<int16_t>(risposta));
        EXPECT_FALSE(f->Controllo()) << risposta;
        EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Imposta aliquota N22 non quadra(0,01)"));
        EXPECT_EQ(messaggi.Ultimo().pulsanti(),
            (QStringList { QStringLiteral("&Ok"), QStringLiteral("Mostra Quadro Iva") }));
        EXPECT_EQ(messaggi.Ultimo().titolo(), Titolo);
        EXPECT_EQ(f->oiInDett == 2, risposta == 2) << risposta;
        EXPECT_EQ(f->mfrmQuadroIva != nullptr && f->mfrmQuadroIva->Caricata(), risposta == 2) << risposta;
        f.reset();
    }
    esegui(QStringLiteral("UPDATE MovPnDettApp SET Forzatura = 'S' WHERE RigReg = 2"));
    apri();
    EXPECT_TRUE(f->Controllo()) << messaggi.Testi().join(u'|').toStdString();
}

// The document total typed in the header exceeds the lines and their tax by 10. Regression: the
// figure had the opposite sign for a main side "A" and the management currency's decimals.
TEST_P(ControlloDettFat, TotaleDocumentoNonCorrettoConUnSoloSegno)
{
    const struct
    {
        const char *nome;
        const char *principale;
        const char *altro;
        const char *causale;
        int decimali;
        const char *atteso;
    } casi[] = {
        { "vendita", "D", "A", "V", 2, "Totale documento non corretto (10,00)" },
        { "acquisto", "A", "D", "A", 2, "Totale documento non corretto (10,00)" },
        { "tre decimali", "D", "A", "V", 3, "Totale documento non corretto (10,000)" },
    };
    for (const auto &c : casi) {
        riga(1, "05-01-001", c.principale, "0");
        riga(2, "08-01-001", c.altro, "1000", "N22", "220", "0");
        apri([&](MembriDettFat &m) {
            m.obInIns = true;
            m.osSegnoPrinc = QString::fromLatin1(c.principale);
            m.osTipoCausale = QString::fromLatin1(c.causale);
            m.osTipoReg = QString::fromLatin1(c.causale);
            m.oiNumDecMon = static_cast<int16_t>(c.decimali);
            m.osTotDocum = QStringLiteral("1.230,00");
        });
        messaggi.Rispondi(1);
        EXPECT_FALSE(f->Controllo()) << c.nome;
        EXPECT_EQ(messaggi.Ultimo().testo(), QString::fromLatin1(c.atteso)) << c.nome;
        EXPECT_EQ(messaggi.Ultimo().titolo(), Titolo) << c.nome;
        f.reset();
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
    }
}

// All lines at 0: only "&Si" goes on. Regression: an answer that could not be given (0) went on.
TEST_P(ControlloDettFat, TotaleAZeroSoloSiProsegue)
{
    riga(1, "05-01-001", "D", "0");
    riga(2, "08-01-001", "A", "0", "N22", "0", "0");
    apri();
    EXPECT_EQ(conRisposta0([&] { EXPECT_FALSE(f->Controllo()); }),
        QStringList { QStringLiteral("Totale documento a 0, Confermi") });
    f.reset();
    for (const auto &[risposta, esito] : { std::pair { 2, false }, { 1, true } }) {
        apri();
        messaggi.Rispondi(static_cast<int16_t>(risposta));
        EXPECT_EQ(f->Controllo(), esito) << risposta;
        EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Totale documento a 0, Confermi"));
        EXPECT_EQ(
            messaggi.Ultimo().pulsanti(), (QStringList { QStringLiteral("&Si"), QStringLiteral("&No") }));
        f.reset();
    }
}

// A foreign-currency entry balanced in its currency and off by 0,01 in the management currency.
TEST_P(ControlloDettFat, RigaDiArrotondamentoDelCambio)
{
    const auto prepara = [&] {
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        fattura();
        esegui(QStringLiteral("UPDATE MovPnDettApp SET Importo = 200.01 WHERE RigReg = 3"));
    };
    const auto estera = [](const char *inValuta) {
        return [inValuta](MembriDettFat &m) {
            m.osMoneta = QStringLiteral("USD");
            m.osInValuta = QString::fromLatin1(inValuta);
        };
    };
    prepara();
    apri(estera("N"));
    EXPECT_FALSE(f->Controllo());
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral("Squadratura totale documento moneta corrente (-0,01)\r\nImpossibile creare riga di "
                       "arrotondamento per movimento che non mantengono la valuta"));
    f.reset();

    prepara();
    apri(estera("S"));
    EXPECT_FALSE(f->Controllo());
    EXPECT_TRUE(messaggi.Ultimo().testo().contains(QStringLiteral("manca il conto di arrotondamento")));
    f.reset();

    host.ImpostaParametro(QStringLiteral("CauCon.GruppoArr"), QStringLiteral("07"));
    host.ImpostaParametro(QStringLiteral("CauCon.MastroArr"), QStringLiteral("01"));
    host.ImpostaParametro(QStringLiteral("CauCon.ContoArr"), QStringLiteral("001"));
    prepara();
    apri(estera("S"));
    conRisposta0([&] { EXPECT_FALSE(f->Controllo()); });
    EXPECT_EQ(contaRighe(), 3) << "an answer not given creates no line";
    f.reset();
    prepara();
    apri(estera("S"));
    messaggi.Rispondi(2);
    EXPECT_FALSE(f->Controllo());
    EXPECT_EQ(
        messaggi.Ultimo().pulsanti(), (QStringList { QStringLiteral("&Ok"), QStringLiteral("&Annulla") }));
    EXPECT_EQ(contaRighe(), 3);
    f.reset();
    prepara();
    apri(estera("S"));
    messaggi.Rispondi(1);
    EXPECT_TRUE(f->Controllo());
    EXPECT_EQ(messaggi.Ultimo().testo(),
        QStringLiteral("Squadratura totale documento moneta corrente (-0,01)\r\nVuoi creare riga di "
                       "arrotondamento cambio?"));
    ASSERT_EQ(contaRighe(), 4);
    EXPECT_EQ(importo(4, "DareAvere").toString(), QStringLiteral("D")) << "the side that balances";
    EXPECT_DOUBLE_EQ(importo(4, "Importo").toDouble(), 0.01);
    EXPECT_EQ(importo(4, "GruppoPartita").toString(), QStringLiteral("07"));
    EXPECT_EQ(importo(4, "ContoCPartita").toString(), QStringLiteral("001"));
}

// Regression: a closing refused after the withholding line of a new entry was added, then tried
// again, added a second one.
TEST_P(ControlloDettFat, RitenutaScrittaUnaVoltaSolaTraUnTentativoELAltro)
{
    for (const auto &[nome, valore] :
        std::initializer_list<std::pair<const char *, const char *>> { { "CauCon.GruppoRitAccVen", "06" },
            { "CauCon.MastroRitAccVen", "02" }, { "CauCon.ContoRitAccVen", "001" } })
        host.ImpostaParametro(QString::fromLatin1(nome), QString::fromLatin1(valore));
    riga(1, "05-01-001", "D", "0");
    riga(2, "08-01-001", "A", "1000", "N22", "220", "0");
    esegui(QStringLiteral("UPDATE MovPnDettApp SET SoggRitAcc = 'S' WHERE RigReg = 2"));
    apri([](MembriDettFat &m) {
        m.obInIns = true;
        m.oiRitAccFornAutom = 1;
        m.odPercRitAcc = 20;
        m.osTotDocum = QStringLiteral("1.000,00");
    });
    messaggi.Rispondi(1);
    EXPECT_FALSE(f->Controllo());
    EXPECT_TRUE(messaggi.Ultimo().testo().startsWith(QStringLiteral("Totale documento non corretto")));
    messaggi.Rispondi(1);
    EXPECT_FALSE(f->Controllo());
    EXPECT_EQ(contaRighe("GruppoPartita = '06' AND MastroPartita = '02'"), 1);
    EXPECT_EQ(contaRighe(), 3);
}

// A new line with nothing typed is not an edit to save: it is dropped on closing.
TEST_P(ControlloDettFat, NuovaRigaVuotaNonBlocca)
{
    fattura();
    apri();
    ASSERT_EQ(f->Comando(QStringLiteral("Nuovo")), QString());
    EXPECT_TRUE(f->Controllo()) << messaggi.Testi().join(u'|').toStdString();
}

// A foreign-currency entry: a code's converted tax that differs from its lines' is refused; a
// forced code whose lines' tax differs from the one recomputed on its taxable total is marked
// forced in the management currency, the other codes not.
TEST_P(ControlloDettFat, CodiciInMonetaCorrente)
{
    const auto estera = [](MembriDettFat &m) {
        m.osMoneta = QStringLiteral("USD");
        m.osInValuta = QStringLiteral("S");
    };
    riga(1, "05-01-001", "D", "1220");
    riga(2, "08-01-001", "A", "1000", "N22", "220", "0");
    esegui(QStringLiteral("UPDATE MovPnDettApp SET Imposta = 219.99 WHERE RigReg = 2"));
    apri(estera);
    messaggi.Rispondi(1);
    EXPECT_FALSE(f->Controllo());
    EXPECT_EQ(
        messaggi.Ultimo().testo(), QStringLiteral("Imposta aliquota N22 moneta corrente non quadra(0,01)"));
    f.reset();

    esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
    riga(1, "05-01-001", "D", "1439");
    riga(2, "08-01-001", "A", "1000", "N22", "219", "0");
    riga(3, "08-01-001", "A", "200", "10", "20", "0");
    esegui(QStringLiteral("UPDATE MovPnDettApp SET Forzatura = 'S', ForzaturaMonCor = 'N' WHERE RigReg = 2"));
    esegui(QStringLiteral("UPDATE MovPnDettApp SET ForzaturaMonCor = 'S' WHERE RigReg = 3"));
    apri(estera);
    EXPECT_TRUE(f->Controllo()) << messaggi.Testi().join(u'|').toStdString();
    EXPECT_EQ(importo(2, "ForzaturaMonCor").toString(), QStringLiteral("S"));
    EXPECT_EQ(importo(3, "ForzaturaMonCor").toString(), QStringLiteral("N"));
}

// Lines kept apart (an accounting type other than "G"): no code is compared.
TEST_P(ControlloDettFat, RighePerRigaNessunConfrontoPerCodice)
{
    riga(1, "05-01-001", "D", "121.99");
    riga(2, "08-01-001", "A", "100", "N22", "21.99", "0");
    apri([](MembriDettFat &m) { m.osTipoContabilita = QStringLiteral("S"); });
    EXPECT_TRUE(f->Controllo()) << messaggi.Testi().join(u'|').toStdString();
}

// A sale with deferred VAT under split payment: its tax does not count in the balance.
TEST_P(ControlloDettFat, SplitPaymentSenzaImpostaNelSaldo)
{
    riga(1, "05-01-001", "D", "1000");
    riga(2, "08-01-001", "A", "1000", "N22", "220", "0");
    apri([](MembriDettFat &m) {
        m.osTipoCausale = QStringLiteral("IS");
        m.obSplitPay = true;
    });
    EXPECT_TRUE(f->Controllo()) << messaggi.Testi().join(u'|').toStdString();
    EXPECT_DOUBLE_EQ(importo(1, "ImportoMon").toDouble(), 1000);
}

// Regression: a closing refused after the split-payment lines of a new sale were added, then
// tried again, added a second pair.
TEST_P(ControlloDettFat, SplitPaymentScrittoUnaVoltaSolaTraUnTentativoELAltro)
{
    riga(1, "05-01-001", "D", "0");
    riga(2, "08-01-001", "A", "1000", "N22", "220", "0");
    apri([](MembriDettFat &m) {
        m.obInIns = true;
        m.obSplitPay = true;
        m.osGruppoIva = QStringLiteral("06");
        m.osMastroIva = QStringLiteral("03");
        m.osContoIva = QStringLiteral("001");
        m.osTotDocum = QStringLiteral("1.000,00");
    });
    for (int tentativo = 0; tentativo < 2; ++tentativo) {
        messaggi.Rispondi(1);
        EXPECT_FALSE(f->Controllo()) << tentativo;
        EXPECT_TRUE(messaggi.Ultimo().testo().startsWith(QStringLiteral("Totale documento non corretto")));
    }
    EXPECT_EQ(contaRighe("GruppoPartita = '06' AND MastroPartita = '03'"), 1);
    EXPECT_EQ(contaRighe(), 4);
    // The grid shows the added lines once the deferred refresh runs.
    f->timLinPag_Timer(5);
    EXPECT_EQ(righeMostrate(), (std::vector<int> { 2, 3, 4 }));
}

// Regression: the checks wrote the separate withholding registration before the invoice was
// committed, and again at every attempt; it belongs after the posting.
TEST_P(ControlloDettFat, RegistrazioneDellaRitenutaNonScrittaDaiControlli)
{
    fattura();
    apri([](MembriDettFat &m) {
        m.obInIns = true;
        m.oiRitAccFornAutom = 2;
        m.odPercRitAcc = 20;
        m.osCausRit = QStringLiteral("RA");
    });
    EXPECT_TRUE(f->Controllo()) << messaggi.Testi().join(u'|').toStdString();
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes")).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Motori, ControlloDettFat, PN_MOTORI_DB);

} // namespace pn::test
