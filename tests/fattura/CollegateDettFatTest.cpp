// The companion registrations of a new purchase as the invoice editor's commit writes them, on
// both engines: the reverse-charge integration carries the purchase's VAT period; a companion
// that failed is made later by the header's command, once; a back-dated purchase takes the
// register's next number; the mixed intra-EU invoice and the causal both intra-EU and under
// reverse charge are refused before anything is posted.

#include "BancoFattura.h"

#include "autom/AcquistoSalvato.h"
#include "autom/CreaCollegate.h"
#include "store/Archivi.h"
#include "store/ComLock.h"
#include "support/GuidaTasti.h"

#include <QApplication>
#include <QStringList>

namespace pn::test {

namespace {

// The kinds of companions and the purchase causal of each.
struct TipoAcquisto
{
    const char *nome;
    const char *causale;
};

class CollegateDettFat : public ProvaDettFatBloccata
{
protected:
    void SetUp() override
    {
        ProvaDettFatBloccata::SetUp();
        // The commit's companions run on the program's context.
        gContesto() = ctx;
        host.ImpostaParametro(QStringLiteral("Ditta.RegIvaVen"), QStringLiteral("V"));
        esegui(QStringLiteral("INSERT INTO Causali (Causale, TipoCausale, TipoReg, SegnoPrinc, IntraCee, "
                              "RevCharge, ImportNoCee, "
                              "CausConcatenata, IvaGruppo, IvaMastro, IvaConto) VALUES "
                              "('FAI', 'A', 'A', 'A', 'S', 'N', 'N', 'VIC', NULL, NULL, NULL), "
                              "('FRC', 'A', 'A', 'A', 'N', 'S', 'N', 'VIC', NULL, NULL, NULL), "
                              "('FIM', 'A', 'A', 'A', 'N', 'N', 'S', 'VIC', NULL, NULL, NULL), "
                              "('VIC', 'V', 'V', 'D', 'N', 'N', 'N', 'GIC', '25', '01', '002'), "
                              "('GIC', 'C', NULL, 'D', 'N', 'N', 'N', NULL, NULL, NULL, NULL)"));
        esegui(QStringLiteral(
            "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo, GruppoCFColl, MastroCFColl, "
            "ContoCFColl, GruppoContr, MastroContr, ContoContr) VALUES "
            "('04', '01', '010', 'Fornitore estero', '2', '01', '03', '200', NULL, NULL, NULL), "
            "('01', '03', '200', 'Cliente collegato', '3', NULL, NULL, NULL, '40', '10', '050'), "
            "('40', '10', '050', 'Ricavi integrazione', '1', NULL, NULL, NULL, NULL, NULL, NULL), "
            "('25', '01', '001', 'Iva acquisti', '1', NULL, NULL, NULL, NULL, NULL, NULL), "
            "('25', '01', '002', 'Iva vendite', '1', NULL, NULL, NULL, NULL, NULL, NULL)"));
        esegui(
            QStringLiteral("INSERT INTO TabIva (Iva, Descrizione, TipoIva, Aliquota, PercNonDetr, RevCharge) "
                           "VALUES ('RC', 'Reverse charge 22%', '0', 22, 0, 'S'), "
                           "('O22', 'Iva ordinaria 22%', '0', 22, 0, 'N')"));
        esegui(
            QStringLiteral("INSERT INTO LibriIva (Anno, TipoReg, Pref, NumDoc, DataUltDoc, Attivita) VALUES "
                           "(2026, 'V', 'V', 41, '2026-03-01', 'A1')"));
        esegui(QStringLiteral("INSERT INTO IvaRiep (Anno, DitAttivita) VALUES (2026, 'A1')"));
        esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno, TipoContabilita) VALUES (2026, 'G')"));
        bloccaMovimento();
    }

    // The header of the purchase 2026/7 of `causale`, as saved.
    void testata(const char *causale)
    {
        esegui(QStringLiteral("UPDATE MovPnTes SET Causale = '%1', DataReg = '2026-03-10', PreDoc = '.', "
                              "NumDoc = 'F-88', DataDoc = '2026-03-02', PreProt = 'A', NumProt = 15, "
                              "DataProt = '2026-03-10', PeriodoIva = 2, AnnoIva = 2026, Moneta = 'Euro', "
                              "Cambio = 1 WHERE Anno = 2026 AND NumReg = 7")
                   .arg(QLatin1String(causale)));
    }

    // The purchase 2026/7 of `causale` from the foreign supplier, protocol A/15 of 10/03/2026, VAT
    // period 2/2026: its header as saved, its supplier line and goods lines as typed, one per code.
    void acquisto(const char *causale, std::initializer_list<const char *> codici = { "RC" })
    {
        testata(causale);
        int n = 2;
        for (const char *iva : codici)
            riga(n++, "07-01-001", "D", "1000", iva, "220", "0");
        riga(1, "04-01-010", "A", QByteArray::number(1220 * (n - 2)).constData());
    }

    // The editor on the purchase as the header opens it for a new entry of `causale`.
    frmPNDettFat &apriAcquisto(const char *causale)
    {
        const QString c = QString::fromLatin1(causale);
        const QString intra
            = valore(QStringLiteral("SELECT IntraCee FROM Causali WHERE Causale = '%1'").arg(c)).toString();
        const QString rev
            = valore(QStringLiteral("SELECT RevCharge FROM Causali WHERE Causale = '%1'").arg(c)).toString();
        const QString imp
            = valore(QStringLiteral("SELECT ImportNoCee FROM Causali WHERE Causale = '%1'").arg(c))
                  .toString();
        apri([&](MembriDettFat &m) {
            m.osFilePNIva = QStringLiteral("MovPnIva");
            m.osFilePNScad = QStringLiteral("Scadenze");
            m.osFilePNPagScadApp = QStringLiteral("ScadPnApp");
            m.osCausale = c;
            m.osTipoCausale = QStringLiteral("A");
            m.osTipoReg = QStringLiteral("A");
            m.osSegnoPrinc = QStringLiteral("A");
            m.osDataReg = QStringLiteral("10/03/2026");
            m.osClieForn = QStringLiteral("04-01-010");
            m.oiTipoConto = 2;
            m.osGruppoIva = QStringLiteral("25");
            m.osMastroIva = QStringLiteral("01");
            m.osContoIva = QStringLiteral("001");
            m.osPreDoc = QStringLiteral(".");
            m.osNumDoc = QStringLiteral("F-88");
            m.osDataDoc = QStringLiteral("02/03/2026");
            m.osPreProt = QStringLiteral("A");
            m.osNumProt = QStringLiteral("15");
            m.osDataProt = QStringLiteral("10/03/2026");
            m.osPeriodoIva = QStringLiteral("2");
            m.osAnnoIva = QStringLiteral("2026");
            m.osCausConcatenata = QStringLiteral("VIC");
            m.obInIns = true;
            m.obIntraCee = intra == u"S";
            m.obRevCharge = rev == u"S" || rev == u"M";
            m.osRevCharge = rev;
            m.osImportNoCee = imp;
            m.osRecLock = handle;
        });
        f->mpBlocchi = blocchi.get();
        return *f;
    }

    int conta(const QString &dove)
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE Anno = 2026 AND %1").arg(dove))
            .toInt();
    }
    QString testi() const { return messaggi.Testi().join(u'\n'); }

    // The posted lines of the registrations of `causale`, as "account:side:amount".
    QStringList righeDi(const char *causale)
    {
        QStringList r;
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral("SELECT R.GruppoPartita, R.MastroPartita, R.ContoPartita, R.DareAvere, R.Importo "
                           "FROM MovPnDett R, MovPnTes T WHERE T.Anno = R.Anno AND T.NumReg = R.NumReg AND "
                           "T.Causale = '%1' ORDER BY R.NumReg, R.RigReg")
                .arg(QLatin1String(causale)));
        while (q.next())
            r << QStringLiteral("%1%2%3:%4:%5")
                     .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                         q.value(3).toString())
                     .arg(ggUtil().CValuta(q.value(4)).toDouble());
        return r;
    }

    // A field typed over with the keys and left with Tab.
    void digita(int campo, const char *testo)
    {
        f->txt(campo)->setFocus();
        QApplication::processEvents();
        f->txt(campo)->selectAll();
        Digita(QString::fromLatin1(testo));
        Premi(Qt::Key_Tab);
        QApplication::processEvents();
    }

    // The header of a closing registration refused by the database while the trigger is there.
    void rifiutaChiusure(bool rifiuta)
    {
        if (!rifiuta)
            esegui(suServer() ? QStringLiteral("DROP TRIGGER RifiutaChiusura ON MovPnTes")
                              : QStringLiteral("DROP TRIGGER RifiutaChiusura"));
        else if (suServer()) {
            esegui(QStringLiteral("CREATE FUNCTION RifiutaChiusura() RETURNS trigger AS $$ BEGIN IF "
                                  "NEW.Causale = 'GIC' THEN RAISE EXCEPTION 'chiusura rifiutata'; END IF; "
                                  "RETURN NEW; END $$ LANGUAGE plpgsql"));
            esegui(QStringLiteral("CREATE TRIGGER RifiutaChiusura BEFORE INSERT ON MovPnTes FOR EACH ROW "
                                  "EXECUTE FUNCTION RifiutaChiusura()"));
        } else {
            esegui(
                QStringLiteral("CREATE TRIGGER RifiutaChiusura BEFORE INSERT ON MovPnTes WHEN NEW.Causale = "
                               "'GIC' BEGIN SELECT RAISE(ABORT, 'chiusura rifiutata'); END"));
        }
    }

    // The companion of `causale` fails at the commit (the VAT summary of the register's activity is
    // missing): the purchase is posted alone and the operator is sent to the header's command. Once
    // the summary exists the command writes both registrations, and a second time refuses.
    void fallitaPoiComando(const char *causale)
    {
        esegui(QStringLiteral("DELETE FROM IvaRiep"));
        acquisto(causale);
        apriAcquisto(causale);
        f->Comando(QStringLiteral("Chiudi"));
        EXPECT_FALSE(f->Caricata()) << testi().toStdString();
        EXPECT_GT(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDett WHERE NumReg = 7")).toInt(), 0);
        EXPECT_EQ(conta(QStringLiteral("NumReg > 7")), 0);
        EXPECT_TRUE(
            testi().contains(QStringLiteral("Manca il riepilogo Iva dell'anno 2026 per l'attività A1\n")
                + TestoImpossibileCreare + u'\n' + TestoComandoCrea(false, 0)))
            << testi().toStdString();

        esegui(QStringLiteral("INSERT INTO IvaRiep (Anno, DitAttivita) VALUES (2026, 'A1')"));
        const DescrittoreArchivio &a = *ArchivioDi(QStringLiteral("N"));
        const std::vector<EsitoCollegate> esiti = CreaCollegateAcquisto(ctx, messaggi, *blocchi, a, 2026, 7);
        ASSERT_EQ(esiti.size(), 1u) << testi().toStdString();
        const EsitoCollegate &es = esiti.front();
        EXPECT_TRUE(es.contabIntegrazione && es.contabChiusura) << testi().toStdString();
        EXPECT_EQ(conta(QStringLiteral("Causale = 'VIC'")), 1);
        EXPECT_EQ(conta(QStringLiteral("Causale = 'GIC'")), 1);
        EXPECT_TRUE(CreaCollegateAcquisto(ctx, messaggi, *blocchi, a, 2026, 7).empty());
        EXPECT_EQ(messaggi.Ultimo().testo(),
            QStringLiteral(
                "I movimenti automatici di questo acquisto esistono già: registrazione di chiusura n. 9"));
        EXPECT_EQ(conta(QStringLiteral("NumReg > 7")), 2);
    }
};

// The reverse-charge integration, written by the commit from the purchase read back, carries the
// purchase's VAT period and year; the closing registration carries none.
TEST_P(CollegateDettFat, RevChargePeriodoIvaDellAcquisto)
{
    acquisto("FRC");
    apriAcquisto("FRC");
    f->Comando(QStringLiteral("Chiudi"));
    EXPECT_FALSE(f->Caricata()) << testi().toStdString();
    EXPECT_EQ(
        valore(QStringLiteral("SELECT CAST(PeriodoIva AS VARCHAR(4)) || '/' || CAST(AnnoIva AS VARCHAR(6)) "
                              "FROM MovPnTes WHERE Causale = 'VIC'"))
            .toString(),
        QStringLiteral("2/2026"));
    EXPECT_EQ(conta(QStringLiteral("Causale = 'GIC' AND PeriodoIva IS NULL")), 1);
    EXPECT_FALSE(testi().contains(TestoImpossibileCreare)) << testi().toStdString();
}

// A back-dated intra-EU purchase: its integration takes the sales register's next number, the
// counter moves on and keeps its later date.
TEST_P(CollegateDettFat, IntraCeeRetrodatataProssimoNumero)
{
    esegui(QStringLiteral("UPDATE LibriIva SET DataUltDoc = '2026-03-12'"));
    acquisto("FAI");
    apriAcquisto("FAI");
    f->Comando(QStringLiteral("Chiudi"));
    EXPECT_FALSE(f->Caricata()) << testi().toStdString();
    EXPECT_EQ(valore(QStringLiteral("SELECT NumProt FROM MovPnTes WHERE Causale = 'VIC'")).toInt(), 42);
    EXPECT_EQ(conta(QStringLiteral("Causale = 'GIC'")), 1);
    EXPECT_EQ(
        valore(QStringLiteral("SELECT CAST(NumDoc AS VARCHAR(10)) || '/' || CAST(DataUltDoc AS VARCHAR(10)) "
                              "FROM LibriIva"))
            .toString(),
        QStringLiteral("42/2026-03-12"));
}

// An intra-EU invoice mixing a code marked for integration with an ordinary one is refused at the
// checks, naming the ordinary code's line: nothing is posted and the editor stays open.
TEST_P(CollegateDettFat, IntraCeeMistaRifiutata)
{
    acquisto("FAI", { "RC", "O22" });
    apriAcquisto("FAI");
    f->Comando(QStringLiteral("Chiudi"));
    EXPECT_TRUE(f->Caricata());
    EXPECT_EQ(testi(),
        QStringLiteral(
            "Fattura intracomunitaria con righe su codici Iva non da integrare (riga 3): "
            "l'integrazione comprenderebbe anche l'Iva dovuta al fornitore.\n"
            "Registrare la fattura con una causale reverse charge mista, che integra solo i codici "
            "Iva marcati per il reverse charge"));
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDett")).toInt(), 0);
    EXPECT_EQ(conta(QStringLiteral("Causale = 'VIC'")), 0);
}

// A causal both intra-EU and under reverse charge is refused at the checks, naming the causal.
TEST_P(CollegateDettFat, CausaleIntraERevChargeRifiutata)
{
    esegui(QStringLiteral("UPDATE Causali SET RevCharge = 'S' WHERE Causale = 'FAI'"));
    acquisto("FAI");
    apriAcquisto("FAI");
    f->Comando(QStringLiteral("Chiudi"));
    EXPECT_TRUE(f->Caricata());
    EXPECT_EQ(testi(),
        QStringLiteral("La causale FAI è sia intracomunitaria sia in reverse charge: i movimenti automatici "
                       "integrerebbero l'Iva due volte. Correggere la causale"));
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDett")).toInt(), 0);
}

// A non-EU import on the chained causal's counterpart account, typed in the editor and committed
// with the keys, on a code 40% non-deductible whose VAT rows leave the non-deductible tax out
// (`EsclBollato` "S", rows per code). The commit reads the purchase back from those rows: the
// counterpart account takes the taxable and the non-deductible tax, the VAT account the rest.
// Regression: 1,000 and 220 were booked, the non-deductible 88 on the VAT account.
TEST_P(CollegateDettFat, ImportazioneIndetraibileSenzaIndetraibileNelleRigheIva)
{
    esegui(QStringLiteral("INSERT INTO TabIva (Iva, Descrizione, DescrizioneBreve, TipoIva, Aliquota, "
                          "PercNonDetr, EsclBollato, RevCharge) VALUES ('I40', 'Iva 22% indetraibile 40%', "
                          "'Iva 22% ind.', '1', 22, 40, 'S', 'N')"));
    esegui(QStringLiteral("UPDATE Causali SET CoPartGruppo = '40', CoPartMastro = '10', CoPartConto = '050' "
                          "WHERE Causale = 'VIC'"));
    testata("FIM");
    riga(1, "04-01-010", "A", "1220");
    apriAcquisto("FIM");
    f->show();
    f->activateWindow();
    ASSERT_TRUE(AttendiFinche([this] { return f->LinPag().StatoLinPag() == 2; }));
    digita(20, "0701001");
    digita(30, "I40");
    digita(40, "1000");
    EXPECT_EQ(f->txt(50)->text(), QStringLiteral("220,00"));
    Premi(Qt::Key_F10);
    QApplication::processEvents();
    ASSERT_EQ(f->LinPag().StatoLinPag(), 2) << testi().toStdString();
    // F10 on the empty new line closes the editor, committing the purchase.
    Premi(Qt::Key_F10);
    ASSERT_TRUE(AttendiFinche([this] { return !f->Caricata(); })) << testi().toStdString();
    EXPECT_FALSE(testi().contains(TestoImpossibileCreare)) << testi().toStdString();
    EXPECT_EQ(righeDi("FIM"),
        (QStringList { QStringLiteral("0401010:A:1220"), QStringLiteral("0701001:D:1088"),
            QStringLiteral("2501001:D:132") }));
    EXPECT_DOUBLE_EQ(
        valore(QStringLiteral("SELECT COALESCE(SUM(ImpostaND), 0) FROM MovPnIva WHERE NumReg = 7"))
            .toDouble(),
        0)
        << "the purchase's VAT rows leave the non-deductible tax out";
    EXPECT_EQ(righeDi("VIC"),
        (QStringList { QStringLiteral("0103200:D:1220"), QStringLiteral("4010050:A:1088"),
            QStringLiteral("2501002:A:132") }));
    EXPECT_EQ(righeDi("GIC"),
        (QStringList { QStringLiteral("0401010:D:220"), QStringLiteral("4010050:D:1000"),
            QStringLiteral("0103200:A:1220") }));
}

// A non-EU import in copy mode with a line left out of the copy (goods of kind "C"), whose closing
// registration the database refuses at the commit: the integration registration stays, its line 1
// the copied lines' taxable and tax, not the document's total. Once the cause is gone the command
// writes the closing registration alone, after that integration, and a second time nothing.
// Regression: it wrote a second integration registration, the VAT integrated twice.
TEST_P(CollegateDettFat, ImportazioneCopiaChiusuraFallitaPoiComando)
{
    esegui(QStringLiteral("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo, BeneServizio) "
                          "VALUES ('07', '01', '009', 'Merci in conto deposito', '1', 'C')"));
    testata("FIM");
    riga(2, "07-01-001", "D", "1000", "O22", "220", "0");
    riga(3, "07-01-009", "D", "100", "O22", "22", "0");
    riga(1, "04-01-010", "A", "1342");
    rifiutaChiusure(true);
    apriAcquisto("FIM");
    f->Comando(QStringLiteral("Chiudi"));
    EXPECT_FALSE(f->Caricata()) << testi().toStdString();
    EXPECT_EQ(righeDi("VIC").value(0), QStringLiteral("0103200:D:1220"));
    EXPECT_EQ(conta(QStringLiteral("Causale = 'GIC'")), 0);
    EXPECT_TRUE(testi().contains(TestoComandoCrea(true, 8))) << testi().toStdString();

    rifiutaChiusure(false);
    const DescrittoreArchivio &a = *ArchivioDi(QStringLiteral("N"));
    const std::vector<EsitoCollegate> esiti = CreaCollegateAcquisto(ctx, messaggi, *blocchi, a, 2026, 7);
    ASSERT_EQ(esiti.size(), 1u) << testi().toStdString();
    const EsitoCollegate &es = esiti.front();
    EXPECT_TRUE(es.contabChiusura) << testi().toStdString();
    EXPECT_EQ(es.numRegIntegrazione, 8);
    EXPECT_EQ(es.numRegChiusura, 9);
    EXPECT_EQ(conta(QStringLiteral("Causale = 'VIC'")), 1);
    EXPECT_EQ(
        righeDi("GIC"), (QStringList { QStringLiteral("0401010:D:1220"), QStringLiteral("0103200:A:1220") }));
    EXPECT_EQ(valore(QStringLiteral("SELECT NumDoc FROM LibriIva")).toInt(), 42) << "one protocol number";
    EXPECT_TRUE(CreaCollegateAcquisto(ctx, messaggi, *blocchi, a, 2026, 7).empty());
    EXPECT_EQ(conta(QStringLiteral("NumReg > 7")), 2);
}

TEST_P(CollegateDettFat, IntraCeeFallitaPoiComando)
{
    fallitaPoiComando("FAI");
}

TEST_P(CollegateDettFat, RevChargeFallitaPoiComando)
{
    fallitaPoiComando("FRC");
}

TEST_P(CollegateDettFat, ImportazioneFallitaPoiComando)
{
    fallitaPoiComando("FIM");
}

INSTANTIATE_TEST_SUITE_P(Motori, CollegateDettFat, PN_MOTORI_DB);

} // namespace

} // namespace pn::test
