// The invoice editor's close: the lines committed (tax put back, automatic lines, posting, lock
// step) or discarded, and what is left when a step fails.

#include "BancoFattura.h"

#include "iva/RitenutaAcconto.h"
#include "kit/lookup/LibreriaAiuti.h"
#include "platform/db/DbConn.h"
#include "scadenziario/frmIncAutom.h"
#include "store/ComLock.h"
#include "support/AiutiProva.h"
#include "support/ClusterProva.h"
#include "support/GuidaTasti.h"

#include <QApplication>
#include <QRadioButton>

#include <QStringList>

namespace pn::test {

namespace {

class ChiusuraDettFat : public ProvaDettFatBloccata
{
protected:
    // The posting refused by the database: a journal line (of the group given: any) cannot be
    // written.
    void rifiutaRighe(const char *gruppo = nullptr)
    {
        const QString quando = gruppo ? QStringLiteral("NEW.GruppoPartita = '%1'").arg(QLatin1String(gruppo))
                                      : QStringLiteral("1 = 1");
        if (suServer()) {
            esegui(
                QStringLiteral("CREATE FUNCTION RifiutaRighe() RETURNS trigger AS $$ BEGIN IF %1 THEN RAISE "
                               "EXCEPTION 'riga rifiutata'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                    .arg(quando));
            esegui(QStringLiteral("CREATE TRIGGER RifiutaRighe BEFORE INSERT ON MovPnDett FOR EACH ROW "
                                  "EXECUTE FUNCTION RifiutaRighe()"));
        } else {
            esegui(
                QStringLiteral("CREATE TRIGGER RifiutaRighe BEFORE INSERT ON MovPnDett WHEN %1 BEGIN SELECT "
                               "RAISE(ABORT, 'riga rifiutata'); END")
                    .arg(quando));
        }
    }
    void accettaRighe()
    {
        esegui(suServer() ? QStringLiteral("DROP TRIGGER RifiutaRighe ON MovPnDett")
                          : QStringLiteral("DROP TRIGGER RifiutaRighe"));
    }

protected:
    void SetUp() override
    {
        ProvaDettFatBloccata::SetUp();
        esegui(QStringLiteral("INSERT INTO Causali (Causale, TipoCausale, TipoReg) VALUES ('FV', 'V', 'V'), "
                              "('ISO', 'IS', 'V'), ('INC', 'C', NULL)"));
        for (const char *r : { "'04', '01', '001', 'Iva vendite', '1', 'N'",
                 "'04', '01', '002', 'Iva in sospensione', '1', 'N'" })
            esegui(QStringLiteral(
                "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo, Ventilazione) VALUES (%1)")
                       .arg(QLatin1String(r)));
        esegui(QStringLiteral("UPDATE MovPnTes SET Causale = 'FV', PreDoc = '.', NumDoc = '12', DataDoc = %1 "
                              "WHERE Anno = 2026 AND NumReg = 7")
                   .arg(ggUtil().FormatSql(QDate(2026, 3, 10), tiposql::Data)));
        bloccaMovimento();
    }

    // The editor on the entry, as the header opens it, with its call back recorded.
    frmPNDettFat &apriChiusura(const std::function<void(MembriDettFat &)> &imposta = {})
    {
        apri([&](MembriDettFat &m) {
            membriChiusura(m);
            if (imposta)
                imposta(m);
        });
        f->mpBlocchi = blocchi.get();
        f->DopoGestDettaglio = [this](bool &agg, bool &, bool &modif, bool &incAutom, double &imposta) {
            ritorni << QStringLiteral("agg=%1 modif=%2 imposta=%3").arg(agg).arg(modif).arg(imposta)
                    + (incAutom ? QStringLiteral(" incasso") : QString());
        };
        return *f;
    }
    void membriChiusura(MembriDettFat &m)
    {
        m.osFilePNIva = QStringLiteral("MovPnIva");
        m.osFilePNScad = QStringLiteral("Scadenze");
        m.osFilePNPagScadApp = QStringLiteral("ScadPnApp");
        m.osGruppoIva = QStringLiteral("04");
        m.osMastroIva = QStringLiteral("01");
        m.osContoIva = QStringLiteral("001");
        m.osGruppoIvaSospVend = QStringLiteral("04");
        m.osMastroIvaSospVend = QStringLiteral("01");
        m.osContoIvaSospVend = QStringLiteral("002");
        m.osPreDoc = QStringLiteral(".");
        m.osNumDoc = QStringLiteral("12");
        m.osDataDoc = QStringLiteral("10/03/2026");
        m.osRecLock = handle;
    }
    // The entry's lock gone as the administrator's utility deletes it, or another program's now.
    void perdiBlocco(bool altro)
    {
        esegui(altro ? QStringLiteral("UPDATE LockGest SET Varie = 'Postazione POSTAZIONE2, processo 4242'")
                     : QStringLiteral("DELETE FROM LockGest"));
    }
    // The messages told since `prima`, and how many give the sentence of a lock no longer held.
    QStringList dettiDa(qsizetype prima) { return messaggi.Testi().mid(prima); }
    static qsizetype frasi(const QStringList &detti)
    {
        return detti.filter(QStringLiteral("non è più tenuta da questo programma")).size();
    }

    // A new sale to customer 05-01-001 whose withholding, 20%, gets a registration of its own.
    static void membriRitenuta(MembriDettFat &m)
    {
        m.obInIns = true;
        m.oiRitAccFornAutom = ritacc::Registrazione;
        m.odPercRitAcc = 20;
        m.osCausRit = QStringLiteral("RIT");
        m.osDataReg = QStringLiteral("10/03/2026");
        m.osClieForn = QStringLiteral("05-01-001");
        m.oiTipoConto = 3;
        m.osInValuta = QStringLiteral("N");
        m.osFilePNTest = QStringLiteral("MovPnTes");
        m.osTipoArcPn = QStringLiteral("N");
    }

    // The withholding accounts of purchases and sales, and the causal of its registration.
    void causaleRitenuta()
    {
        contiRitenuta();
        esegui(QStringLiteral("INSERT INTO Causali (Causale, TipoCausale) VALUES ('RIT', 'C')"));
    }
    void contiRitenuta()
    {
        for (const auto &[nome, valore] : std::initializer_list<std::pair<const char *, const char *>> {
                 { "CauCon.GruppoRitAcc", "20" }, { "CauCon.MastroRitAcc", "05" },
                 { "CauCon.ContoRitAcc", "001" }, { "CauCon.GruppoRitAccVen", "10" },
                 { "CauCon.MastroRitAccVen", "06" }, { "CauCon.ContoRitAccVen", "002" } })
            host.ImpostaParametro(QString::fromLatin1(nome), QString::fromLatin1(valore));
    }

    QString passo()
    {
        return valore(
            QStringLiteral("SELECT Stato FROM LockGest WHERE Tipo = 'C' AND Anno = 2026 AND NumReg = 7"))
            .toString();
    }
    int conta(const QString &tabella)
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Anno = 2026 AND NumReg = 7").arg(tabella))
            .toInt();
    }
    // The journal lines (or the working ones) as "number:account:side:amount:forced".
    QStringList righeDi(const char *tabella)
    {
        QStringList r;
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral("SELECT RigReg, GruppoPartita, MastroPartita, ContoPartita, DareAvere, Importo, "
                           "Forzatura FROM %1 WHERE Anno = 2026 AND NumReg = 7 ORDER BY RigReg")
                .arg(QLatin1String(tabella)));
        while (q.next())
            r << QStringLiteral("%1:%2%3%4:%5:%6:%7")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                         q.value(4).toString())
                     .arg(ggUtil().CValuta(q.value(5)).toDouble())
                     .arg(q.value(6).toString());
        return r;
    }

    void acquistoConCostoIndeducibile(int tasto, Qt::KeyboardModifiers modificatori);

    LibreriaAiuti lib; // the look-ups of the cash dialog
    QStringList ritorni;
};

} // namespace

// An ordinary sale: the non-deductible tax goes back into its line, one VAT-account line on the
// side opposite to the main one carries the deductible tax, and the entry is posted.
TEST_P(ChiusuraDettFat, FatturaOrdinariaUnaRigaContoIva)
{
    riga(1, "05-01-001", "D", "1220");
    riga(2, "08-01-001", "A", "1110", "22", "220", "110");
    apriChiusura();
    EXPECT_EQ(importo(2, "ImportoMon").toDouble(), 1000.0);
    EXPECT_EQ(f->Comando(QStringLiteral("Chiudi")), QString()) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_FALSE(f->Caricata());
    EXPECT_EQ(ritorni, QStringList { QStringLiteral("agg=1 modif=0 imposta=220") });
    EXPECT_EQ(righeDi("MovPnDett"),
        (QStringList { QStringLiteral("1:0501001:D:1220:N"), QStringLiteral("2:0801001:A:1110:N"),
            QStringLiteral("3:0401001:A:110:I") }));
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp")), 0);
    EXPECT_EQ(conta(QStringLiteral("MovPnIva")), 1);
    EXPECT_EQ(passo(), u"3");
}

// "IS" without split payment: the whole tax goes back into the lines, then the deferred-VAT line
// on the main side and the VAT-account line on the other, numbered one after the other.
TEST_P(ChiusuraDettFat, IncassoIvaSospesaSenzaSplitPayment)
{
    riga(1, "05-01-001", "A", "1100");
    riga(2, "08-01-001", "D", "1100", "10", "100", "0");
    apriChiusura([](MembriDettFat &m) {
        m.osCausale = QStringLiteral("ISO");
        m.osTipoCausale = QStringLiteral("IS");
        m.osSegnoPrinc = QStringLiteral("A");
    });
    EXPECT_EQ(importo(2, "ImportoMon").toDouble(), 1000.0);
    f->Comando(QStringLiteral("Chiudi"));
    EXPECT_FALSE(f->Caricata()) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(righeDi("MovPnDett"),
        (QStringList { QStringLiteral("1:0501001:A:1100:N"), QStringLiteral("2:0801001:D:1100:N"),
            QStringLiteral("3:0401002:A:100:I"), QStringLiteral("4:0401001:D:100:I") }));
}

// All the tax non-deductible: no automatic line.
TEST_P(ChiusuraDettFat, ImpostaTuttaIndetraibileNessunaRigaAutomatica)
{
    esegui(QStringLiteral("UPDATE TabIva SET PercNonDetr = 100 WHERE Iva = '22'"));
    riga(1, "05-01-001", "D", "1220");
    riga(2, "08-01-001", "A", "1220", "22", "220", "220");
    apriChiusura();
    f->Comando(QStringLiteral("Chiudi"));
    EXPECT_FALSE(f->Caricata()) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(righeDi("MovPnDett"),
        (QStringList { QStringLiteral("1:0501001:D:1220:N"), QStringLiteral("2:0801001:A:1220:N") }));
}

// A purchase on a causal with 40% of the cost not deductible, typed with the keys: the first line,
// 1,000.00 at 22% (half of the tax not deductible), keeps 600.00 on the account the causal's guide
// proposes; the new line that follows takes 400.00 with the same VAT code on the guide's next
// account. Each cost line is posted with its own non-deductible tax and the deductible tax of both
// goes to the VAT account. The first line saved by `tasto` (F10, or Alt+G "Aggiorna", which used to
// post it whole): every way of saving it books the same split.
void ChiusuraDettFat::acquistoConCostoIndeducibile(int tasto, Qt::KeyboardModifiers modificatori)
{
    esegui(QStringLiteral("INSERT INTO Causali (Causale, TipoCausale, TipoReg, SegnoPrinc, PercCostoInded) "
                          "VALUES ('FAN', 'A', 'A', 'A', 40)"));
    esegui(QStringLiteral("INSERT INTO CauGuida (Causale, Riga, Segno, Gruppo, Mastro, Conto) VALUES "
                          "('FAN', 1, 'D', '07', '01', '001'), ('FAN', 2, 'D', '07', '01', '002')"));
    esegui(QStringLiteral("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo, Ventilazione) "
                          "VALUES ('06', '01', '001', 'Bianchi Srl', '2', 'N'), "
                          "('07', '01', '002', 'Spese indeducibili', '1', 'N')"));
    esegui(QStringLiteral("UPDATE MovPnTes SET Causale = 'FAN' WHERE Anno = 2026 AND NumReg = 7"));
    riga(1, "06-01-001", "A", "0");
    apriChiusura([](MembriDettFat &m) {
        m.osCausale = QStringLiteral("FAN");
        m.osLabCausale = QStringLiteral("Fattura di acquisto");
        m.osTipoCausale = QStringLiteral("A");
        m.osTipoReg = QStringLiteral("A");
        m.osSegnoPrinc = QStringLiteral("A");
        m.osClieForn = QStringLiteral("06-01-001");
        m.osClieFornDesc = QStringLiteral("Bianchi Srl");
        m.oiTipoConto = 2;
        m.obInIns = true;
        m.odPercCostoInded = 40;
    });
    f->show();
    f->activateWindow();
    ASSERT_TRUE(AttendiFinche([this] { return f->LinPag().StatoLinPag() == 2; }));
    const auto digita = [this](int campo, const char *testo) {
        f->txt(campo)->setFocus();
        QApplication::processEvents();
        f->txt(campo)->selectAll();
        Digita(QString::fromLatin1(testo));
        Premi(Qt::Key_Tab);
        QApplication::processEvents();
    };
    EXPECT_EQ(f->lab(20)->text(), QStringLiteral("Spese varie")) << "the guide's first account";
    digita(30, "22");
    digita(40, "1000");
    EXPECT_EQ(f->txt(50)->text(), QStringLiteral("220,00"));
    Premi(tasto, modificatori);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(importo(2, "ImportoMon").toDouble(), 600);
    EXPECT_DOUBLE_EQ(importo(2, "ImpostaMon").toDouble(), 132);
    ASSERT_EQ(f->LinPag().StatoLinPag(), 2);
    EXPECT_EQ(f->lab(20)->text(), QStringLiteral("Spese indeducibili"))
        << "the new line keeps its own account";
    EXPECT_TRUE(f->OptDare->isChecked());
    EXPECT_EQ(f->txt(30)->text(), QStringLiteral("22"));
    EXPECT_EQ(f->txt(40)->text(), QStringLiteral("400,00"));
    EXPECT_EQ(f->txt(50)->text(), QStringLiteral("88,00"));
    EXPECT_EQ(f->miRigaIndedDaFare, 0);
    f->txt(40)->setFocus();
    QApplication::processEvents();
    Premi(Qt::Key_F10);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(importo(3, "ImportoMon").toDouble(), 400);
    EXPECT_EQ(righeMostrate(), (std::vector<int> { 2, 3 }));
    // F10 on the empty new line that follows closes the window, committing the lines.
    Premi(Qt::Key_F10);
    ASSERT_TRUE(AttendiFinche([this] { return !f->Caricata(); }))
        << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(righeDi("MovPnDett"),
        (QStringList { QStringLiteral("1:0601001:A:1220:N"), QStringLiteral("2:0701001:D:666:N"),
            QStringLiteral("3:0701002:D:444:N"), QStringLiteral("4:0401001:D:110:I") }));
    // The VAT register: the whole taxable amount and tax of the code, half of it not deductible.
    QSqlQuery iva = conn.Interroga(chiave,
        QStringLiteral("SELECT SUM(ImponibileMon), SUM(ImpostaMon), SUM(ImpostaNDMon) FROM MovPnIva WHERE "
                       "Anno = 2026 AND NumReg = 7 AND Iva = '22'"));
    ASSERT_TRUE(iva.next());
    EXPECT_DOUBLE_EQ(iva.value(0).toDouble(), 1000);
    EXPECT_DOUBLE_EQ(iva.value(1).toDouble(), 220);
    EXPECT_DOUBLE_EQ(iva.value(2).toDouble(), 110);
}

TEST_P(ChiusuraDettFat, AcquistoConCostoIndeducibileDellaCausale)
{
    acquistoConCostoIndeducibile(Qt::Key_F10, Qt::NoModifier);
}

TEST_P(ChiusuraDettFat, AcquistoConCostoIndeducibileSalvatoConAggiorna)
{
    acquistoConCostoIndeducibile(Qt::Key_G, Qt::AltModifier);
}

// Regression: a commit that failed at the posting closed the window with the tax put back and
// the automatic line written. The working lines are as the operator left them, the lock is at
// the step of a failed commit and the window stays open; a second close, once corrected, posts.
TEST_P(ChiusuraDettFat, PostingFallitoRipristinaLeRigheETieneApertaLaFinestra)
{
    riga(1, "05-01-001", "D", "1220");
    riga(2, "08-01-001", "A", "1110", "22", "220", "110");
    apriChiusura();
    const QStringList prima = righeDi("MovPnDettApp");
    rifiutaRighe();
    f->Comando(QStringLiteral("Chiudi"));
    EXPECT_TRUE(f->Caricata());
    EXPECT_TRUE(ritorni.isEmpty());
    EXPECT_EQ(righeDi("MovPnDettApp"), prima);
    EXPECT_EQ(passo(), u"1");
    EXPECT_EQ(conta(QStringLiteral("MovPnDett")), 0);
    EXPECT_FALSE(messaggi.Messaggi().empty());

    accettaRighe();
    f->Comando(QStringLiteral("Chiudi"));
    EXPECT_FALSE(f->Caricata());
    EXPECT_EQ(righeDi("MovPnDett").size(), 3);
    EXPECT_EQ(ritorni, QStringList { QStringLiteral("agg=1 modif=0 imposta=220") });
}

// The closing check's forced flag in the management currency cannot be written: the close stops
// there, with its message once no unit of work is open, and nothing is posted.
TEST_P(ChiusuraDettFat, ForzaturaMonCorNonScrittaFermaLaChiusura)
{
    riga(1, "05-01-001", "D", "1220");
    riga(2, "08-01-001", "A", "1110", "22", "220", "110");
    apriChiusura();
    if (suServer()) {
        esegui(
            QStringLiteral("CREATE FUNCTION RifiutaForzatura() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                           "'forzatura rifiutata'; END $$ LANGUAGE plpgsql"));
        esegui(QStringLiteral("CREATE TRIGGER RifiutaForzatura BEFORE UPDATE OF ForzaturaMonCor ON "
                              "MovPnDettApp FOR EACH ROW EXECUTE FUNCTION RifiutaForzatura()"));
    } else {
        esegui(QStringLiteral("CREATE TRIGGER RifiutaForzatura BEFORE UPDATE OF ForzaturaMonCor ON "
                              "MovPnDettApp BEGIN SELECT RAISE(ABORT, 'forzatura rifiutata'); END"));
    }
    bool aperta = true;
    messaggi.Rispondi(1, [&] { aperta = DbConn::TransazioneAperta(); });
    f->Comando(QStringLiteral("Chiudi"));
    EXPECT_FALSE(aperta);
    EXPECT_TRUE(messaggi.Ultimo().testo().contains(QStringLiteral("forzatura rifiutata")))
        << messaggi.Ultimo().testo().toStdString();
    EXPECT_TRUE(f->Caricata());
    EXPECT_TRUE(ritorni.isEmpty());
    EXPECT_EQ(conta(QStringLiteral("MovPnDett")), 0);

    esegui(suServer() ? QStringLiteral("DROP TRIGGER RifiutaForzatura ON MovPnDettApp")
                      : QStringLiteral("DROP TRIGGER RifiutaForzatura"));
    f->Comando(QStringLiteral("Chiudi"));
    EXPECT_FALSE(f->Caricata());
    EXPECT_EQ(righeDi("MovPnDett").size(), 3);
}

// "EsciNoSalva": Cancel keeps the window and the lines; OK drops the working lines and hands the
// entry back uncommitted.
TEST_P(ChiusuraDettFat, EsciSenzaSalvareConAnnullaEConOk)
{
    riga(1, "05-01-001", "D", "1220");
    riga(2, "08-01-001", "A", "1110", "22", "220", "110");
    apriChiusura();
    messaggi.Rispondi(2);
    f->Comando(QStringLiteral("EsciNoSalva"));
    EXPECT_TRUE(f->Caricata());
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Confermi Uscita SENZA SALVATAGGIO dei Dettagli"));
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp")), 2);

    messaggi.Rispondi(1);
    f->Comando(QStringLiteral("EsciNoSalva"));
    EXPECT_FALSE(f->Caricata());
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp")), 0);
    EXPECT_EQ(conta(QStringLiteral("MovPnDett")), 0);
    EXPECT_EQ(ritorni, QStringList { QStringLiteral("agg=0 modif=0 imposta=220") });
}

// Regression: with the entry's lock gone (deleted by the administrator's utility, or another
// program's now under the number), the close wrote the working VAT rows and the give-up deleted the
// working rows of whoever held the number; the close was refused with "Errore(3000): Il blocco
// indicato non è tenuto da questo programma.". Now each says once that nothing was written, and the
// editor is left. Regression: the close's checks rewrote line 1's amount (and their other rows) before
// any look at the lock, into the working rows of whoever held the number.
TEST_P(ChiusuraDettFat, SenzaIlBloccoNulloScrittoEUnaSolaFrase)
{
    struct Caso
    {
        const char *nome;
        const char *comando;
        bool altro; // another program's lock now, rather than none
        void (*membri)(MembriDettFat &) = nullptr; // a new invoice whose close adds automatic lines
    };
    const auto conRitenuta = [](MembriDettFat &m) {
        m.obInIns = true;
        m.oiRitAccFornAutom = ritacc::Riga;
        m.odPercRitAcc = 20;
    };
    const auto conSplit = [](MembriDettFat &m) {
        m.obInIns = true;
        m.obSplitPay = true;
    };
    for (const Caso &c : { Caso { "ChiudiBloccoCancellato", "Chiudi", false },
             Caso { "ChiudiBloccoDiUnAltro", "Chiudi", true },
             Caso { "EsciBloccoDiUnAltro", "EsciNoSalva", true },
             Caso { "RitenutaBloccoCancellato", "Chiudi", false, conRitenuta },
             Caso { "SplitPaymentBloccoDiUnAltro", "Chiudi", true, conSplit } }) {
        SCOPED_TRACE(c.nome);
        TearDown();
        SetUp();
        contiRitenuta();
        // Line 1 short of the document's total: the checks would write it.
        riga(1, "05-01-001", "D", "1000");
        riga(2, "08-01-001", "A", "1110", "22", "220", "110");
        apriChiusura(c.membri);
        const QStringList lavoro = righeDi("MovPnDettApp");
        const int iva = conta(QStringLiteral("MovPnIvaApp"));
        esegui(c.altro ? QStringLiteral("UPDATE LockGest SET Varie = 'Postazione POSTAZIONE2, processo 4242'")
                       : QStringLiteral("DELETE FROM LockGest"));
        const qsizetype prima = messaggi.Testi().size();
        // The give-up's question, answered OK.
        if (QByteArray(c.comando) == "EsciNoSalva")
            messaggi.Rispondi(1);
        f->Comando(QString::fromLatin1(c.comando));
        EXPECT_FALSE(f->Caricata());
        const QStringList detti = messaggi.Testi().mid(prima);
        EXPECT_EQ(detti.filter(QStringLiteral("non è più tenuta da questo programma")).size(), 1)
            << detti.join(u'|').toStdString();
        EXPECT_TRUE(detti.filter(QStringLiteral("Errore(")).isEmpty()) << detti.join(u'|').toStdString();
        EXPECT_EQ(righeDi("MovPnDettApp"), lavoro);
        EXPECT_EQ(conta(QStringLiteral("MovPnIvaApp")), iva);
        EXPECT_EQ(conta(QStringLiteral("MovPnDett")), 0);
        EXPECT_EQ(passo(), c.altro ? QStringLiteral("1") : QString());
        EXPECT_EQ(ritorni, QStringList { QStringLiteral("agg=0 modif=0 imposta=220") });
        ritorni.clear();
    }
}

// Regression: the load took the tax out of the working lines' amounts without a look at the lock,
// rewriting the lines of whoever held the number once the utility had deleted the lock.
TEST_P(ChiusuraDettFat, SenzaIlBloccoIlCaricamentoNonScriveNulla)
{
    for (const bool altro : { false, true }) {
        SCOPED_TRACE(altro ? "BloccoDiUnAltro" : "BloccoCancellato");
        TearDown();
        SetUp();
        riga(1, "05-01-001", "D", "1220");
        riga(2, "08-01-001", "A", "1110", "22", "220", "110");
        const QStringList lavoro = righeDi("MovPnDettApp");
        perdiBlocco(altro);
        const qsizetype prima = messaggi.Testi().size();
        MembriDettFat m = membriVendita();
        membriChiusura(m);
        f = std::make_unique<frmPNDettFat>(ctx);
        f->Imposta(m);
        f->mpBlocchi = blocchi.get();
        EXPECT_FALSE(f->Carica());
        EXPECT_FALSE(f->Caricata());
        const QStringList detti = dettiDa(prima);
        EXPECT_EQ(frasi(detti), 1) << detti.join(u'|').toStdString();
        EXPECT_TRUE(detti.filter(QStringLiteral("Errore(")).isEmpty()) << detti.join(u'|').toStdString();
        EXPECT_EQ(righeDi("MovPnDettApp"), lavoro);
        EXPECT_EQ(passo(), altro ? QStringLiteral("1") : QString());
    }
}

// Regression: after a line's delete, the renumbering of the lines that follow it ran in a unit of
// work of its own with no look at the lock: the utility's delete of the lock while the line went
// (a trigger plays it here) let it renumber the rows of whoever held the number next.
TEST_P(ChiusuraDettFat, SenzaIlBloccoDopoLaCancellazioneNullaRinumerato)
{
    riga(1, "05-01-001", "D", "1440");
    riga(2, "08-01-001", "A", "1110", "22", "220", "110");
    riga(3, "08-01-001", "A", "200", "10", "20", "0");
    apriChiusura();
    f->show();
    ASSERT_TRUE(AttendiFinche([this] { return f->LinPag().StatoLinPag() == 1; }));
    if (suServer()) {
        esegui(
            QStringLiteral("CREATE FUNCTION TogliBlocco() RETURNS trigger AS $$ BEGIN DELETE FROM LockGest; "
                           "RETURN OLD; END $$ LANGUAGE plpgsql"));
        esegui(QStringLiteral("CREATE TRIGGER TogliBlocco AFTER DELETE ON MovPnDettApp FOR EACH ROW EXECUTE "
                              "FUNCTION TogliBlocco()"));
    } else {
        esegui(QStringLiteral(
            "CREATE TRIGGER TogliBlocco AFTER DELETE ON MovPnDettApp BEGIN DELETE FROM LockGest; END"));
    }
    const std::vector<int> mostrate = righeMostrate();
    const auto seconda = std::find(mostrate.begin(), mostrate.end(), 2);
    ASSERT_NE(seconda, mostrate.end());
    f->dbgRiga->selectRow(static_cast<int>(seconda - mostrate.begin()));
    const qsizetype prima = messaggi.Testi().size();
    messaggi.Rispondi(1);
    f->Comando(QStringLiteral("Cancella"));
    const QStringList detti = dettiDa(prima);
    EXPECT_EQ(frasi(detti), 1) << detti.join(u'|').toStdString();
    EXPECT_TRUE(detti.filter(QStringLiteral("Errore(")).isEmpty()) << detti.join(u'|').toStdString();
    // Line 2 went with its checked unit; nothing after it was renumbered.
    EXPECT_EQ(righeDi("MovPnDettApp").size(), 2);
    EXPECT_TRUE(righeDi("MovPnDettApp").last().startsWith(QStringLiteral("3:")))
        << righeDi("MovPnDettApp").join(u'|').toStdString();
    // Only leaving is left, with no question and no further word.
    EXPECT_EQ(f->LinPag().LetturaScrittura(), 0);
    const qsizetype dopo = messaggi.Testi().size();
    f->Comando(QStringLiteral("Chiudi"));
    EXPECT_FALSE(f->Caricata());
    EXPECT_EQ(dettiDa(dopo), QStringList());
    ASSERT_EQ(ritorni.size(), 1);
    EXPECT_TRUE(ritorni.first().startsWith(QStringLiteral("agg=0 "))) << ritorni.first().toStdString();
}

// Regression: the window's close box threw the lines away without a question. It asks as
// "EsciNoSalva" does: Cancel keeps the window and every line, and the header is not called back,
// so a new entry keeps its header; only OK drops the working lines.
TEST_P(ChiusuraDettFat, CasellaChiedePrimaDiScartare)
{
    riga(1, "05-01-001", "D", "1220");
    riga(2, "08-01-001", "A", "1110", "22", "220", "110");
    apriChiusura([](MembriDettFat &m) { m.obInIns = true; });
    f->show();
    messaggi.Rispondi(2);
    f->close();
    EXPECT_TRUE(f->Caricata());
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Confermi Uscita SENZA SALVATAGGIO dei Dettagli"));
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp")), 2);
    EXPECT_TRUE(ritorni.isEmpty());

    messaggi.Rispondi(1);
    f->close();
    EXPECT_FALSE(f->Caricata());
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp")), 0);
    EXPECT_EQ(conta(QStringLiteral("MovPnDett")), 0);
    EXPECT_EQ(ritorni, QStringList { QStringLiteral("agg=0 modif=0 imposta=220") });
}

// Regression: once the last line was deleted, leaving without saving (Alt+E, OK) looked for the
// entry's working rows under the emptied line fields: the customer's line 1 stayed behind, and the
// header then gave up the lock. The entry's own key drops them all.
TEST_P(ChiusuraDettFat, EsciDopoLUltimaRigaCancellataNonLasciaRigheDiLavoro)
{
    riga(1, "05-01-001", "D", "1220");
    riga(2, "08-01-001", "A", "1110", "22", "220", "110");
    apriChiusura();
    f->show();
    f->activateWindow();
    ASSERT_TRUE(AttendiFinche([this] { return f->LinPag().StatoLinPag() == 1; }));
    ASSERT_TRUE(AttendiFinche([this] { return f->isActiveWindow(); }));
    messaggi.Rispondi(1);
    Premi(Qt::Key_C, Qt::AltModifier, std::nullopt, f->focusWidget() ? f->focusWidget() : f.get());
    ASSERT_TRUE(AttendiFinche([this] { return f->LinPag().Modello().rowCount() == 0; }));
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp")), 1) << "line 1 waits for the close";
    messaggi.Rispondi(1);
    Premi(Qt::Key_E, Qt::AltModifier, std::nullopt, f->focusWidget() ? f->focusWidget() : f.get());
    ASSERT_TRUE(AttendiFinche([this] { return !f->Caricata(); }))
        << messaggi.Testi().join(u'|').toStdString();
    EXPECT_TRUE(messaggi.Testi().contains(QStringLiteral("Confermi Uscita SENZA SALVATAGGIO dei Dettagli")));
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp")), 0);
    EXPECT_EQ(conta(QStringLiteral("MovPnIvaApp")), 0);
    EXPECT_EQ(ritorni, QStringList { QStringLiteral("agg=0 modif=0 imposta=0") });
}

// Regression: an existing entry whose lines were all deleted could not be left. Discarding it
// drops only its working copy.
TEST_P(ChiusuraDettFat, MovimentoEsistenteSenzaRigheSiPuoAbbandonare)
{
    apriChiusura();
    messaggi.Rispondi(1);
    f->Comando(QStringLiteral("EsciNoSalva"));
    EXPECT_FALSE(f->Caricata());
    EXPECT_EQ(ritorni, QStringList { QStringLiteral("agg=0 modif=0 imposta=0") });
}

// A child window open: the close is refused without a word.
TEST_P(ChiusuraDettFat, FinestraFigliaApertaRifiutaLaChiusura)
{
    riga(1, "05-01-001", "D", "1220");
    riga(2, "08-01-001", "A", "1110", "22", "220", "110");
    apriChiusura();
    f->oiInDett = 2;
    f->Comando(QStringLiteral("Chiudi"));
    EXPECT_TRUE(f->Caricata());
    EXPECT_TRUE(messaggi.Messaggi().empty());
    EXPECT_EQ(conta(QStringLiteral("MovPnDett")), 0);
    f->oiInDett = -1;
}

// Regression: a new purchase killed before its supplier's line reached the working lines was posted
// on its reopening without that line, its total belonging to no account. The close refuses it and
// says why: nothing is posted, the lock stays where it was and the lines as the operator has them.
TEST_P(ChiusuraDettFat, SenzaLaRigaDelClienteOFornitoreLaChiusuraRifiuta)
{
    riga(2, "08-01-001", "A", "1110", "22", "220", "110");
    apriChiusura();
    const QString prima = passo();
    f->Comando(QStringLiteral("Chiudi"));
    EXPECT_TRUE(f->Caricata());
    EXPECT_TRUE(messaggi.Testi().join(u'|').contains(QStringLiteral(
        "Manca la riga del cliente o del fornitore (riga 1): impossibile salvare la fattura.")))
        << messaggi.Testi().join(u'|').toStdString();
    EXPECT_EQ(conta(QStringLiteral("MovPnDett")), 0);
    EXPECT_EQ(conta(QStringLiteral("MovPnIva")), 0);
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp")), 1);
    EXPECT_EQ(passo(), prima);
    EXPECT_TRUE(ritorni.isEmpty());
}

// The withholding of its own registration is written with the invoice's posting, once.
TEST_P(ChiusuraDettFat, RegistrazioneRitenutaDopoLaContabilizzazione)
{
    causaleRitenuta();
    riga(1, "05-01-001", "D", "1220");
    riga(2, "08-01-001", "A", "1000", "22", "220", "0");
    esegui(QStringLiteral("UPDATE MovPnDettApp SET SoggRitAcc = 'S' WHERE RigReg = 2"));
    apriChiusura(membriRitenuta);
    f->Comando(QStringLiteral("Chiudi"));
    EXPECT_FALSE(f->Caricata()) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE Causale = 'RIT'")).toInt(), 1)
        << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(righeDi("MovPnDett").size(), 3) << "the invoice's lines, its VAT line among them";
}

// The withholding registration is posted before the invoice, so that the invoice's due dates are
// net of it: the customer pays the invoice, 1.220,00, less the withholding, 20% of the taxable 1.110,00 (the
// non-deductible tax folded in).
TEST_P(ChiusuraDettFat, ScadenzeAlNettoDellaRitenutaRegistrata)
{
    causaleRitenuta();
    esegui(QStringLiteral("UPDATE Causali SET CausRit = 'RIT', ObbCondPag = 'S' WHERE Causale = 'FV'"));
    esegui(QStringLiteral("INSERT INTO Pagamenti (Pagamento, Descrizione, NumScad, Periodicita, NumGGMM, "
                          "PagTipo, ScadValuta) VALUES ('BB30', 'Bonifico 30 gg', 1, 'G', 30, 'BB', 'N')"));
    esegui(QStringLiteral(
        "UPDATE MovPnTes SET Pagamento = 'BB30', Moneta = 'Euro', Cambio = 1 WHERE NumReg = 7"));
    riga(1, "05-01-001", "D", "1220");
    riga(2, "08-01-001", "A", "1000", "22", "220", "0");
    esegui(QStringLiteral("UPDATE MovPnDettApp SET SoggRitAcc = 'S' WHERE RigReg = 2"));
    // Line 1 on the customer.
    esegui(QStringLiteral("UPDATE MovPnDettApp SET TipoPartita = '3' WHERE RigReg = 1"));
    apriChiusura([](MembriDettFat &m) {
        membriRitenuta(m);
        m.obCreoScad = true;
        m.osTipoCausale = QStringLiteral("V");
        m.osFilePNDet = QStringLiteral("MovPnDett");
    });
    f->Comando(QStringLiteral("Chiudi"));
    ASSERT_FALSE(f->Caricata()) << messaggi.Testi().join(u'\n').toStdString();
    ASSERT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE Causale = 'RIT'")).toInt(), 1)
        << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(
        valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE AnnoReg = 2026 AND NumReg = 7")).toInt(),
        1);
    EXPECT_DOUBLE_EQ(
        valore(
            QStringLiteral("SELECT SUM(ImportoScadEuro) FROM Scadenze WHERE AnnoReg = 2026 AND NumReg = 7"))
            .toDouble(),
        998.0)
        << messaggi.Testi().join(u'\n').toStdString();
}

// A withholding registration that cannot be written stops the close with the invoice unposted:
// the causal or the account missing are refused by the checks, a registration the database
// refuses takes the invoice's posting back with it. Once mended, the close writes both.
struct RitenutaImpossibile
{
    bool causale; // the withholding causal exists
    bool conti; // the company has the withholding accounts
    const char *gruppoRifiutato; // the group of the journal lines the database refuses
    const char *messaggio; // the start of what the operator is told
};

class ChiusuraRitenutaImpossibile : public ChiusuraDettFat
{
protected:
    void prova(const RitenutaImpossibile &c)
    {
        causaleRitenuta();
        if (!c.causale)
            esegui(QStringLiteral("DELETE FROM Causali WHERE Causale = 'RIT'"));
        if (!c.conti)
            for (const char *nome :
                { "CauCon.GruppoRitAccVen", "CauCon.MastroRitAccVen", "CauCon.ContoRitAccVen" })
                host.ImpostaParametro(QString::fromLatin1(nome), QString());
        riga(1, "05-01-001", "D", "1220");
        riga(2, "08-01-001", "A", "1000", "22", "220", "0");
        esegui(QStringLiteral("UPDATE MovPnDettApp SET SoggRitAcc = 'S' WHERE RigReg = 2"));
        apriChiusura(membriRitenuta);
        const QStringList prima = righeDi("MovPnDettApp");
        if (c.gruppoRifiutato)
            rifiutaRighe(c.gruppoRifiutato);
        f->Comando(QStringLiteral("Chiudi"));
        EXPECT_TRUE(f->Caricata());
        EXPECT_TRUE(ritorni.isEmpty());
        EXPECT_EQ(righeDi("MovPnDettApp"), prima);
        EXPECT_EQ(passo(), u"1");
        EXPECT_EQ(conta(QStringLiteral("MovPnDett")), 0);
        EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE Causale = 'RIT'")).toInt(), 0);
        EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDett")).toInt(), 0);
        EXPECT_TRUE(messaggi.Testi().join(u'\n').contains(QString::fromUtf8(c.messaggio)))
            << messaggi.Testi().join(u'\n').toStdString();

        if (c.gruppoRifiutato)
            accettaRighe();
        if (!c.causale)
            esegui(QStringLiteral("INSERT INTO Causali (Causale, TipoCausale) VALUES ('RIT', 'C')"));
        if (!c.conti)
            contiRitenuta();
        f->Comando(QStringLiteral("Chiudi"));
        EXPECT_FALSE(f->Caricata()) << messaggi.Testi().join(u'\n').toStdString();
        EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE Causale = 'RIT'")).toInt(), 1);
        EXPECT_EQ(righeDi("MovPnDett").size(), 3);
    }
};

TEST_P(ChiusuraRitenutaImpossibile, CausaleMancante)
{
    prova({ false, true, nullptr, "Causale concatenata per creare movimenti ritenuta" });
}

TEST_P(ChiusuraRitenutaImpossibile, ContoMancante)
{
    prova({ true, false, nullptr, "Manca il conto per ritenuta d'acconto" });
}

TEST_P(ChiusuraRitenutaImpossibile, RegistrazioneRifiutataDalDatabase)
{
    prova({ true, true, "10", "riga rifiutata" });
}

INSTANTIATE_TEST_SUITE_P(Motori, ChiusuraRitenutaImpossibile, PN_MOTORI_DB);

// Two customers' invoices with the same document references and no protocol number: each gets
// its own withholding registration, and each one's due dates are net of its own withholding only.
TEST_P(ChiusuraDettFat, RitenutaDiUnAltroClienteConGliStessiRiferimenti)
{
    causaleRitenuta();
    esegui(QStringLiteral("UPDATE Causali SET CausRit = 'RIT', ObbCondPag = 'S' WHERE Causale = 'FV'"));
    esegui(QStringLiteral("INSERT INTO Pagamenti (Pagamento, Descrizione, NumScad, Periodicita, NumGGMM, "
                          "PagTipo, ScadValuta) VALUES ('BB30', 'Bonifico 30 gg', 1, 'G', 30, 'BB', 'N')"));
    esegui(QStringLiteral(
        "UPDATE MovPnTes SET Pagamento = 'BB30', Moneta = 'Euro', Cambio = 1 WHERE NumReg = 7"));
    // The other customer's withholding registration, posted, with the same references.
    const QString data = ggUtil().FormatSql(QDate(2026, 3, 10), tiposql::Data);
    esegui(QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreDoc, NumDoc, DataDoc) "
                          "VALUES (2026, 20, %1, 'RIT', '.', '12', %1)")
               .arg(data));
    for (const char *r : { "1, '1', '10', '06', '002', 'D'", "2, '3', '05', '01', '002', 'A'" })
        esegui(
            QStringLiteral("INSERT INTO MovPnDett (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
                           "MastroPartita, ContoPartita, DareAvere, PreDoc, NumDoc, DataDoc, ImportoMon, "
                           "Importo) VALUES (2026, 20, %1, %1, %2, '.', '12', %3, 50, 50)")
                .arg(QString::fromLatin1(r).left(1), QString::fromLatin1(r).mid(3), data));
    riga(1, "05-01-001", "D", "1220");
    riga(2, "08-01-001", "A", "1000", "22", "220", "0");
    esegui(QStringLiteral("UPDATE MovPnDettApp SET SoggRitAcc = 'S' WHERE RigReg = 2"));
    esegui(QStringLiteral("UPDATE MovPnDettApp SET TipoPartita = '3' WHERE RigReg = 1"));
    apriChiusura([](MembriDettFat &m) {
        membriRitenuta(m);
        m.obCreoScad = true;
        m.osTipoCausale = QStringLiteral("V");
        m.osFilePNDet = QStringLiteral("MovPnDett");
    });
    f->Comando(QStringLiteral("Chiudi"));
    ASSERT_FALSE(f->Caricata()) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE Causale = 'RIT' AND NumReg <> 20"))
                  .toInt(),
        1);
    EXPECT_DOUBLE_EQ(
        valore(
            QStringLiteral("SELECT SUM(ImportoScadEuro) FROM Scadenze WHERE AnnoReg = 2026 AND NumReg = 7"))
            .toDouble(),
        998.0)
        << messaggi.Testi().join(u'\n').toStdString();
}

// "Incasso" on a new sale: the first close runs the checks and opens the cash dialog; once it is
// confirmed the second close commits without due dates, hands back "not changed" and writes the
// collection after the invoice.
TEST_P(ChiusuraDettFat, IncassoConfermatoRegistraSenzaScadenzePoiLIncasso)
{
    for (const auto &[nome, valore] : std::initializer_list<std::pair<const char *, const char *>> {
             { "CoGe.AnnoCorr", "2026" }, { "CoGe.DataInizCont", "01/01/2026" },
             { "CoGe.DataFineCont", "31/12/2026" }, { "CoGe.ApertoPrec", "N" } })
        host.ImpostaParametro(QString::fromLatin1(nome), QString::fromLatin1(valore));
    esegui(QStringLiteral("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo) VALUES ('18', "
                          "'01', '001', 'Cassa', '1')"));
    gContesto().ggMenuClient = &host;
    AvviaAiuti(lib, host, gContesto(), conn, chiave);
    riga(1, "05-01-001", "D", "1220");
    riga(2, "08-01-001", "A", "1110", "22", "220", "110");
    apriChiusura([](MembriDettFat &m) {
        m.obInIns = true;
        m.obCreoScad = true;
    });
    f->Comando(QStringLiteral("Incasso"));
    ASSERT_TRUE(f->Caricata());
    EXPECT_EQ(f->oiInDett, 3) << messaggi.Testi().join(u'\n').toStdString();
    frmIncAutom *d = f->mIncasso.Dialogo();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(conta(QStringLiteral("MovPnDett")), 0);
    d->obOk = true;
    d->otDataReg = QDate(2026, 3, 15);
    d->osCausale = QStringLiteral("INC");
    d->osConto = QStringLiteral("1801001");
    d->osTipoConto = QStringLiteral("1");
    d->osCauDescrAgg = QStringLiteral("Incassato");
    d->Scarica();
    EXPECT_FALSE(f->Caricata()) << messaggi.Testi().join(u'\n').toStdString();
    EXPECT_EQ(ritorni, QStringList { QStringLiteral("agg=1 modif=0 imposta=220 incasso") });
    EXPECT_EQ(righeDi("MovPnDett").size(), 3);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze")).toInt(), 0);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE Causale = 'INC'")).toInt(), 1);
}

// "Incasso" refused by a line left unsaved: nothing is committed and the next close is an
// ordinary one.
TEST_P(ChiusuraDettFat, IncassoRifiutatoDaUnaRigaNonSalvataNonRestaInSospeso)
{
    riga(1, "05-01-001", "D", "1220");
    riga(2, "08-01-001", "A", "1110", "22", "220", "110");
    apriChiusura([](MembriDettFat &m) { m.obInIns = true; });
    f->txt(115)->setText(QStringLiteral("cambiata"));
    EXPECT_NE(f->Comando(QStringLiteral("Incasso")), QString());
    EXPECT_TRUE(f->Caricata());
    EXPECT_FALSE(f->mbIncAutom);
    EXPECT_EQ(f->oiInDett, 0);
    EXPECT_EQ(conta(QStringLiteral("MovPnDett")), 0);
}

// Regression: a failure of the staged payments after the posting went unnoticed. The posting
// and the payments are written together: nothing is posted, the lines are as the operator left
// them, the staged payments wait for a retry and the window stays open.
TEST_P(ChiusuraDettFat, PagamentiScadenzeFallitiNonContabilizzanoNiente)
{
    riga(1, "05-01-001", "A", "1100");
    riga(2, "08-01-001", "D", "1100", "10", "100", "0");
    apriChiusura([](MembriDettFat &m) {
        m.osCausale = QStringLiteral("ISO");
        m.osTipoCausale = QStringLiteral("IS");
        m.osSegnoPrinc = QStringLiteral("A");
        m.obGestScad = true;
        m.osFilePNScad = QStringLiteral("ScadenzeInesistenti");
    });
    const QStringList prima = righeDi("MovPnDettApp");
    f->Comando(QStringLiteral("Chiudi"));
    EXPECT_TRUE(f->Caricata());
    EXPECT_TRUE(ritorni.isEmpty());
    EXPECT_EQ(conta(QStringLiteral("MovPnDett")), 0);
    EXPECT_EQ(conta(QStringLiteral("MovPnIva")), 0);
    EXPECT_EQ(righeDi("MovPnDettApp"), prima);
    EXPECT_EQ(passo(), u"1");
    EXPECT_TRUE(messaggi.Testi().join(u'\n').contains(QStringLiteral("Verificare pagamenti scadenze")))
        << messaggi.Testi().join(u'\n').toStdString();

    f->membri.osFilePNScad = QStringLiteral("Scadenze");
    f->Comando(QStringLiteral("Chiudi"));
    EXPECT_FALSE(f->Caricata());
    EXPECT_EQ(righeDi("MovPnDett").size(), 4);
    EXPECT_EQ(passo(), u"5");
}

// Regression: in the second pass of a cash close a failing step was passed over. A posting that
// fails there keeps the window open on the lines as they were, with no collection written.
TEST_P(ChiusuraDettFat, IncassoConfermatoConContabilizzazioneFallitaTieneAperto)
{
    gContesto().ggMenuClient = &host;
    AvviaAiuti(lib, host, gContesto(), conn, chiave);
    riga(1, "05-01-001", "D", "1220");
    riga(2, "08-01-001", "A", "1110", "22", "220", "110");
    apriChiusura([](MembriDettFat &m) { m.obInIns = true; });
    const QStringList prima = righeDi("MovPnDettApp");
    rifiutaRighe();
    f->Comando(QStringLiteral("Incasso"));
    frmIncAutom *d = f->mIncasso.Dialogo();
    ASSERT_NE(d, nullptr) << messaggi.Testi().join(u'\n').toStdString();
    d->obOk = true;
    d->otDataReg = QDate(2026, 3, 15);
    d->osCausale = QStringLiteral("INC");
    d->osConto = QStringLiteral("1801001");
    d->osTipoConto = QStringLiteral("1");
    d->Scarica();
    EXPECT_TRUE(f->Caricata());
    EXPECT_TRUE(ritorni.isEmpty());
    EXPECT_EQ(righeDi("MovPnDettApp"), prima);
    EXPECT_EQ(passo(), u"1");
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE Causale = 'INC'")).toInt(), 0);
    EXPECT_TRUE(f->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Motori, ChiusuraDettFat, PN_MOTORI_DB);

// The editor on a cluster of its own, whose server restarts under the open editor.
class ChiusuraDettFatRiavvio : public ChiusuraDettFat
{
protected:
    void SetUp() override
    {
        AvviaClusterDellaProva(cluster);
        if (!cluster)
            return;
        ChiusuraDettFat::SetUp();
    }
    void TearDown() override
    {
        ChiusuraDettFat::TearDown();
        cluster.reset();
    }

    std::unique_ptr<ClusterDellaProva> cluster;
};

// Regression: after a server restart the first close of an invoice editor said that the
// operation was not saved while the invoice was posted whole. What the operator reads is what
// the books hold: posted and closed, or not posted and open, and then a second close posts it.
TEST_P(ChiusuraDettFatRiavvio, LaChiusuraDopoUnRiavvioDiceComeStannoIConti)
{
    riga(1, "05-01-001", "D", "1220");
    riga(2, "08-01-001", "A", "1110", "22", "220", "110");
    apriChiusura();
    ASSERT_TRUE(cluster->Riavvia()) << cluster->errore().toStdString();
    f->Comando(QStringLiteral("Chiudi"));
    const QString testi = messaggi.Testi().join(u'|');
    const int righe = conta(QStringLiteral("MovPnDett"));
    if (!f->Caricata()) {
        EXPECT_EQ(righe, 3) << testi.toStdString();
        EXPECT_FALSE(testi.contains(QStringLiteral("non è stata salvata"))) << testi.toStdString();
        EXPECT_EQ(ritorni, QStringList { QStringLiteral("agg=1 modif=0 imposta=220") });
        return;
    }
    EXPECT_EQ(righe, 0) << testi.toStdString();
    EXPECT_TRUE(testi.contains(QStringLiteral("non è stata salvata"))) << testi.toStdString();
    EXPECT_TRUE(ritorni.isEmpty());
    f->Comando(QStringLiteral("Chiudi"));
    EXPECT_FALSE(f->Caricata()) << messaggi.Testi().join(u'|').toStdString();
    EXPECT_EQ(conta(QStringLiteral("MovPnDett")), 3);
    EXPECT_EQ(ritorni, QStringList { QStringLiteral("agg=1 modif=0 imposta=220") });
}

INSTANTIATE_TEST_SUITE_P(
    Server, ChiusuraDettFatRiavvio, ::testing::Values(MotoreProva::Postgres), NomeMotoreProva);

} // namespace pn::test
