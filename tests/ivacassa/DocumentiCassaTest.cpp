// The ledger of cash-basis documents: deadline, identifiers, invoices, credit notes and the
// activity of a VAT book.

#include "ivacassa/DocumentiCassa.h"
#include "ivacassa/CercaDocCassa.h"
#include "ivacassa/ProvaDocumentiCassa.h"

using namespace pn;
using namespace pn::test;

namespace {

// Runs InsDocCassa, DataSaldoDocumento, NuovoIdentifCassa and LeggiAttivitaLibroIva on test data
// and compares stored rows, out parameters and error texts with fixed values. Documenti opens a
// registration as a record of sel, calls InsDocCassa inside a transaction and leaves the outcome
// in err, identif and totale, which the tests then read. NoteRifiutate builds on it with a
// document, a credit note and payments, while Note pairs an engine with a case and opens the
// company by itself. A registration has to be written before it is selected, and the fields of run
// that steer direction, simulation and recompute have to be set before the insert.
struct CasoScadenza
{
    const char *nome;
    QDate documento, saldo;
};

class Scadenza : public ::testing::TestWithParam<CasoScadenza>
{
};

// The deadline is the same day one year on. 29 February 2016 has no twin in 2017 and moves on to 1
// March, while 28 February 2023 stays on 28 February 2024 and does not slide to the leap day.
TEST_P(Scadenza, UnAnnoDopoIlDocumento)
{
    EXPECT_EQ(DataSaldoDocumento(GetParam().documento), GetParam().saldo);
}

// The lambda turns nome into the end of the test's name, so a new case needs a nome that is unique
// in the list and made of plain letters and digits.
INSTANTIATE_TEST_SUITE_P(IvaCassa, Scadenza,
    ::testing::Values(CasoScadenza { "FineGennaio", QDate(2015, 1, 31), QDate(2016, 1, 31) },
        CasoScadenza { "VentinoveFebbraioVaAlPrimoMarzo", QDate(2016, 2, 29), QDate(2017, 3, 1) },
        CasoScadenza { "FineAnno", QDate(2024, 12, 31), QDate(2025, 12, 31) },
        CasoScadenza { "VersoUnBisestile", QDate(2023, 2, 28), QDate(2024, 2, 28) }),
    [](const ::testing::TestParamInfo<CasoScadenza> &i) { return std::string(i.param.nome); });

class Documenti : public ProvaDocumentiCassa
{
protected:
    // InsDocCassa on the registration's selection.
    bool inserisci(
        int anno, int numReg, int16_t soloVerifica = 0, int16_t annoIva = 2025, int16_t periodoIva = 3)
    {
        const QString rec = selezione(anno, numReg);
        // as the invoice pass does: a refused registration is rolled back
        Transazione t(conn, chiave);
        // err, identif and totale are members and are not reset here, so a second call in the same
        // test starts with what the first one left.
        const bool fatto = InsDocCassa(
            *run, err, sel, CampiRecDat(sel, rec), identif, totale, annoIva, periodoIva, soloVerifica);
        if (fatto)
            t.conferma();
        // The record is closed on success and on refusal alike. On a refusal t is still
        // unconfirmed at this point and is undone when it leaves the scope.
        sel.ChiudiRecDat(rec);
        return fatto;
    }
    int32_t conta(const char *tabella = "MovPnCassaTes")
    {
        return leggi(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabella))).toInt();
    }
    // The tests compare this with a default Valuta to show that no note has reached the document.
    Valuta notaVar(int32_t id = 1)
    {
        return importo(QStringLiteral("SELECT ImpNotaVar FROM MovPnCassaTes WHERE Identif = %1").arg(id));
    }
    QString err;
    int32_t identif = 0;
    Valuta totale;
};

TEST_P(Documenti, LaFatturaDiventaUnDocumento)
{
    fattura({ .numReg = 4,
        .preDoc = "A",
        .numDoc = "F1",
        .dataDoc = "2016-02-29",
        .preProt = "V1",
        .numProt = 12 });
    ASSERT_TRUE(inserisci(2025, 4, 0, 2025, 3)) << err.toStdString();
    EXPECT_EQ(err, QString());
    EXPECT_EQ(identif, 1);
    EXPECT_EQ(totale, Eur("122"));
    // The values are read by position below, so this column list and the indexes 0 to 17 have to
    // change together.
    QSqlQuery q = conn.Interroga(chiave,
        QStringLiteral(
            "SELECT PreDoc, NumDoc, DataDoc, GruppoPartita, MastroPartita, ContoPartita, AnnoReg, "
            "NumReg, DataSaldo, ImpTotale, Saldato, SegnoPrinc, TipoReg, AnnoIva, PeriodoIva, PreProt, "
            "NumProt, ImpNotaVar FROM MovPnCassaTes WHERE Identif = 1"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("A"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("F1"));
    EXPECT_EQ(ggUtil().CData(q.value(2)), QDate(2016, 2, 29));
    // The three parts of the account, 05, 01 and 001, joined into the single text that the
    // fixture's helpers take.
    EXPECT_EQ(
        q.value(3).toString() + q.value(4).toString() + q.value(5).toString(), QStringLiteral("0501001"));
    EXPECT_EQ(q.value(6).toInt(), 2025);
    EXPECT_EQ(q.value(7).toInt(), 4);
    // The deadline runs from the document date and not from the 2025 registration: 29 February
    // 2016 gives 1 March 2017.
    EXPECT_EQ(ggUtil().CData(q.value(8)), QDate(2017, 3, 1));
    EXPECT_EQ(ggUtil().CValuta(q.value(9)), Eur("122"));
    EXPECT_EQ(q.value(10).toString(), QStringLiteral("N"));
    EXPECT_EQ(q.value(11).toString(), QStringLiteral("D"));
    EXPECT_EQ(q.value(12).toString(), QStringLiteral("V"));
    EXPECT_EQ(q.value(13).toInt(), 2025);
    EXPECT_EQ(q.value(14).toInt(), 3);
    EXPECT_EQ(q.value(15).toString(), QStringLiteral("V1"));
    EXPECT_EQ(q.value(16).toInt(), 12);
    // A new document has NULL here, not zero. The first credit note starts from that NULL, as in
    // the case that goes from empty to -100.
    EXPECT_TRUE(q.value(17).isNull());
}

// An invoice in another currency kept its entry-currency total beside management-currency VAT:
// the document's total is now in the management currency, like its VAT detail.
TEST_P(Documenti, IlTotaleEInMonetaDiGestione)
{
    // Of the two totals given here, 122 has to reach both the out parameter and ImpTotale, and
    // 150.06 neither of them.
    fattura({ .numReg = 4 }, "122", "150.06");
    ASSERT_TRUE(inserisci(2025, 4)) << err.toStdString();
    EXPECT_EQ(totale, Eur("122"));
    EXPECT_EQ(importo(QStringLiteral("SELECT ImpTotale FROM MovPnCassaTes")), Eur("122"));
}

// The same invoice could be inserted twice, and its collections and notes then split between the
// copies: the document's key is unique and the second insert is refused.
TEST_P(Documenti, LaStessaFatturaDueVolteERifiutata)
{
    fattura({ .numReg = 4, .numDoc = "F1" });
    ASSERT_TRUE(inserisci(2025, 4)) << err.toStdString();
    // another registration of the same document, its number in another case
    fattura({ .numReg = 5, .numDoc = "f1" });
    EXPECT_FALSE(inserisci(2025, 5));
    // The text shows the number as the refused registration has it, f1, and not as the stored
    // document has it.
    EXPECT_EQ(err,
        ACapo
            + QStringLiteral(" Impossibile inserire Fattura  f1 10/03/2025 perchè già esistente: "
                             "registrazione non aggiornata"));
    EXPECT_EQ(conta(), 1);
    // A depth of 0 shows that the refused insert left no transaction open on the connection.
    EXPECT_EQ(conn.Profondita(chiave), 0);
}

TEST_P(Documenti, IdentificativiRealiESimulati)
{
    fattura({ .numReg = 1, .numDoc = "F1" });
    fattura({ .numReg = 2, .numDoc = "F2" });
    fattura({ .numReg = 3, .numDoc = "F3" });
    ASSERT_TRUE(inserisci(2025, 1));
    EXPECT_EQ(identif, 1);
    ASSERT_TRUE(inserisci(2025, 2));
    EXPECT_EQ(identif, 2);

    // a simulation with argument 1 numbers its own documents apart from the copied ones
    documento(7, "C7", "2025-01-10", nullptr, "MovPnCassaTesApp");
    // The run is pointed at the twin table before the insert, so the third document lands there
    // and the real table still counts two rows below.
    run->ImpostaTabelle(1);
    run->miSimulaz = 1;
    // Asking for a number does not reserve it: the insert that follows gets the same 1000000000,
    // and the next answer becomes 1000000001 once that row is stored.
    EXPECT_EQ(NuovoIdentifCassa(*run), 1000000000);
    ASSERT_TRUE(inserisci(2025, 3)) << err.toStdString();
    EXPECT_EQ(identif, 1000000000);
    EXPECT_EQ(NuovoIdentifCassa(*run), 1000000001);
    EXPECT_EQ(conta(), 2);

    // any other simulation numbers the twin as the real table
    run->miSimulaz = 2;
    // The answer is one more than the highest number in the twin. 1000000000 is still there, so it
    // is 1000000001; after the delete the copied document 7 is the highest and the answer is 8.
    EXPECT_EQ(NuovoIdentifCassa(*run), 1000000001);
    esegui(QStringLiteral("DELETE FROM MovPnCassaTesApp WHERE Identif >= 1000000000"));
    EXPECT_EQ(NuovoIdentifCassa(*run), 8);
}

TEST_P(Documenti, InVerificaLaFatturaPassaSenzaScrivere)
{
    fattura({ .numReg = 4 });
    // The -1 asks for the checks alone: the result is true, yet no document is stored.
    EXPECT_TRUE(inserisci(2025, 4, -1));
    EXPECT_EQ(conta(), 0);
    EXPECT_EQ(err, QString());
}

// A registration without its line 1 failed without a word: it now says why.
TEST_P(Documenti, SenzaRigaUnoLoDice)
{
    registrazione({ .numReg = 4 });
    // A header and a VAT line are present, but the VAT line does not stand in for the missing line
    // of the registration.
    rigaIva(2025, 4, 1, "22", "100", "22");
    EXPECT_FALSE(inserisci(2025, 4));
    EXPECT_EQ(err,
        ACapo
            + QStringLiteral(" Impossibile inserire Fattura  F1 10/03/2025 perchè manca la riga 1 della "
                             "registrazione"));
    EXPECT_EQ(conta(), 0);
}

// --- credit notes ----------------------------------------------------------------------------

struct CasoNotaDocumento
{
    const char *nome;
    const char *causale; // NC main sign "A", NCD main sign "D"
    const char *notaVarPrima; // the document's ImpNotaVar before; nullptr = empty
    // Becomes the importo of the note's line and is also the expected totale, which carries no
    // sign of the note.
    const char *importo;
    const char *atteso;
};

// The document has main sign D. An NC note of 100 takes -100 to -200, an NCD note of 30.5 takes
// -100 to -69.5, and 10.005 is stored as -10.01, the half rounded away from zero.
const CasoNotaDocumento CasiNotaDocumento[] = {
    { "SegnoOppostoSottraeDaVuoto", "NC", nullptr, "100", "-100" },
    { "SecondaNotaSottraeAncora", "NC", "-100", "100", "-200" },
    { "StessoSegnoAggiunge", "NCD", "-100", "30.5", "-69.5" },
    { "ArrotondataAiDecimaliDellaMoneta", "NC", nullptr, "10.005", "-10.01" },
};

class Note : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoNotaDocumento>>, public BaseIvaCassa
{
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, but TearDown still runs, so its calls
        // are reached with no company opened.
        if (!ApriIvaCassa(std::get<0>(GetParam())))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
    }
    void TearDown() override
    {
        // run goes first, so that it does not outlive what Chiudi takes down.
        run.reset();
        Chiudi();
    }
};

TEST_P(Note, SulDocumentoDellaFatturaConIlSegno)
{
    const CasoNotaDocumento &c = std::get<1>(GetParam());
    // The two dates set on the account come back below as procDa and procA of the settlement call.
    conto("0501002", "2025-06-01", "2025-12-31");
    // The document is found through the note's original number F1, its original date 10/03/2025
    // and the account 05-01-002 of its line, so these values have to agree with the registration
    // written next.
    esegui(QStringLiteral(
        "INSERT INTO MovPnCassaTes (Identif, PreDoc, NumDoc, DataDoc, GruppoPartita, MastroPartita, "
        "ContoPartita, SegnoPrinc, TipoReg, ImpTotale, ImpNotaVar, Saldato) VALUES (3, '', 'F1', "
        "'2025-03-10', '05', '01', '002', 'D', 'V', 500, %1, 'N')")
               .arg(Num(c.notaVarPrima)));
    registrazione({ .numReg = 9,
        .dataReg = "2025-04-02",
        .causale = c.causale,
        .numDoc = "N1",
        .dataDoc = "2025-04-01",
        .numDocOrig = "F1",
        .dataDocOrig = "2025-03-10" });
    // importoMon is 999 in every case, so a total taken from that column instead of importo would
    // show at once.
    riga({ .numReg = 9, .conto = "0501002", .importoMon = "999", .importo = c.importo });
    rigaIva(2025, 9, 1, "22", "0", "0", "0501002");
    const QString rec = selezione(2025, 9);
    QString err;
    int32_t identif = 0;
    Valuta totale;
    bool fatto = false;
    InUnitaDiLavoro(conn, chiave,
        [&] { fatto = InsDocCassa(*run, err, sel, CampiRecDat(sel, rec), identif, totale, 2025, 4, 0); });
    ASSERT_TRUE(fatto) << err.toStdString();
    // The note takes the number of the invoice's document and gets no row of its own, which is why
    // the count at the end stays at 1.
    EXPECT_EQ(identif, 3);
    EXPECT_EQ(totale, Sql(c.importo));
    EXPECT_EQ(
        importo(QStringLiteral("SELECT ImpNotaVar FROM MovPnCassaTes WHERE Identif = 3")), Sql(c.atteso));
    // the document is settled again, with the note's insolvency dates and the document's register
    ASSERT_EQ(saldo.chiamate.size(), 1u);
    EXPECT_EQ(saldo.chiamate[0].identif, 3);
    EXPECT_EQ(saldo.chiamate[0].procDa, QDate(2025, 6, 1));
    EXPECT_EQ(saldo.chiamate[0].procA, QDate(2025, 12, 31));
    EXPECT_EQ(saldo.chiamate[0].tipoReg, QStringLiteral("V"));
    EXPECT_EQ(leggi(QStringLiteral("SELECT COUNT(*) FROM MovPnCassaTes")).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(IvaCassa, Note,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::ValuesIn(CasiNotaDocumento)),
    NomeCasoMotore<CasoNotaDocumento>);

// prepara alone gives a note that is accepted. The tests then change a condition around it, such
// as the invoice date, a payment or the settlement's result.
class NoteRifiutate : public Documenti
{
protected:
    // A "D" invoice document 1 and a credit note 9 on it, dated 02/04/2025.
    void prepara(const char *dataDocOrig = "2025-03-10")
    {
        documento(1);
        registrazione({ .numReg = 9,
            .dataReg = "2025-04-02",
            .causale = "NC",
            .numDoc = "N1",
            .dataDoc = "2025-04-01",
            .numDocOrig = "F1",
            .dataDocOrig = dataDocOrig });
        riga({ .numReg = 9, .importo = "100" });
        rigaIva(2025, 9, 1, "22", "0", "0");
    }
    // A payment of the document, registered on `data` with `stato`.
    void pagamento(int numReg, const char *data, const char *stato)
    {
        registrazione({ .numReg = numReg,
            .dataReg = data,
            .causale = "INC",
            .numDoc = nullptr,
            .dataDoc = nullptr,
            .statoIva = stato });
        // The header names no document; this line, with F1 of 10/03/2025, is what ties the payment
        // to document 1.
        riga({ .numReg = numReg,
            .rigReg = 2,
            .numDoc = "F1",
            .dataDoc = "2025-03-10",
            .dareAvere = "A",
            .ivaPerCassa = "S" });
    }
};

TEST_P(NoteRifiutate, SenzaDataDellaFatturaNonTrovaIlDocumento)
{
    prepara(nullptr);
    EXPECT_FALSE(inserisci(2025, 9));
    // -1 tells that the note found no document, as distinct from the 0 that identif starts with.
    EXPECT_EQ(identif, -1);
    EXPECT_EQ(err,
        ACapo
            + QStringLiteral(" Impossibile inserire Nota di variazione  N1 01/04/2025 perchè la "
                             "registrazione della fattura a cui si riferisce non è aggiornata"));
    EXPECT_TRUE(saldo.chiamate.empty());
}

TEST_P(NoteRifiutate, FatturaSenzaDocumento)
{
    // One day off the invoice's 10/03/2025 is enough to miss the document, since number and date
    // have to match together.
    prepara("2025-03-11");
    EXPECT_FALSE(inserisci(2025, 9));
    EXPECT_EQ(identif, -1);
    EXPECT_TRUE(err.endsWith(
        QStringLiteral("perchè la registrazione della fattura a cui si riferisce non è aggiornata")));
}

TEST_P(NoteRifiutate, UnOperazioneSuccessivaGiaAggiornata)
{
    prepara();
    // Dated 20 May, after the note of 2 April, and already in state A: recording the note now
    // would put it behind a later operation.
    pagamento(12, "2025-05-20", "A");
    EXPECT_FALSE(inserisci(2025, 9));
    EXPECT_EQ(err,
        ACapo
            + QStringLiteral(" Impossibile inserire Nota di variazione  N1 01/04/2025 perchè esiste "
                             "operazione (registrazione: 2025 / 12) successiva già aggiornata"));
    EXPECT_EQ(notaVar(), Valuta());
    EXPECT_TRUE(saldo.chiamate.empty());

    // in a recompute the note is recorded all the same
    err.clear();
    run->mbRicalcolo = true;
    EXPECT_TRUE(inserisci(2025, 9)) << err.toStdString();
    EXPECT_EQ(notaVar(), Eur("-100"));
}

TEST_P(NoteRifiutate, InVerificaControllaMaNonScrive)
{
    prepara();
    EXPECT_TRUE(inserisci(2025, 9, -1)) << err.toStdString();
    EXPECT_EQ(notaVar(), Valuta());
    EXPECT_TRUE(saldo.chiamate.empty());
}

// Taking a note out used the order check of bringing one in: an earlier payment not yet updated
// blocked it. The check now follows the run's direction.
TEST_P(NoteRifiutate, InVerificaConIlSegnoDellaCorsa)
{
    prepara();
    // Dated 20 March, before the note of 2 April, and with no state yet. Going forward this
    // payment has to be updated first; going backward it does not stand in the way.
    pagamento(11, "2025-03-20", nullptr);
    run->msSegno = QStringLiteral("-");
    EXPECT_TRUE(inserisci(2025, 9, -1)) << err.toStdString();
    run->msSegno = QStringLiteral("+");
    EXPECT_FALSE(inserisci(2025, 9, -1));
    EXPECT_TRUE(err.endsWith(QStringLiteral("(registrazione: 2025 / 11) precedente non aggiornata")))
        << err.toStdString();
}

TEST_P(NoteRifiutate, UnSaldoFallitoFallisceLaNota)
{
    prepara();
    // The settlement is made to fail, and its own text has to come back as the whole error of the
    // insert.
    saldo.esito = false;
    EXPECT_FALSE(inserisci(2025, 9));
    EXPECT_EQ(err, ACapo + QStringLiteral(" saldo non riuscito"));
}

TEST_P(NoteRifiutate, SenzaSaldoDisponibileLoDiceComeErrore)
{
    prepara();
    // With no settlement object the insert has to end in false and an error text, without an
    // exception reaching the test.
    run->saldo = nullptr;
    EXPECT_FALSE(inserisci(2025, 9));
    EXPECT_TRUE(err.startsWith(
        ACapo + QStringLiteral(" Impossibile inserire Nota di variazione  N1 01/04/2025: errore (")))
        << err.toStdString();
    EXPECT_EQ(notaVar(), Valuta()); // rolled back with the registration
}

// --- the activity of a VAT book --------------------------------------------------------------

TEST_P(Documenti, AttivitaDelLibroNellAnnoONeiDueDopo)
{
    // There is no row for 2025, so the search moves forward and stops at the nearest year: 2026
    // with A2, not 2027 with A3.
    esegui(QStringLiteral(
        "INSERT INTO LibriIva (Anno, TipoReg, Pref, Attivita) VALUES (2026, 'V', 'V1', 'A2')"));
    esegui(QStringLiteral(
        "INSERT INTO LibriIva (Anno, TipoReg, Pref, Attivita) VALUES (2027, 'V', 'V1', 'A3')"));
    EXPECT_EQ(LeggiAttivitaLibroIva(ctx, messaggi, 2025, QStringLiteral("V"), QStringLiteral("V1")),
        QStringLiteral("A2"));
    EXPECT_EQ(LeggiAttivitaLibroIva(ctx, messaggi, 2027, QStringLiteral("V"), QStringLiteral("V1")),
        QStringLiteral("A3"));
    // From 2023 the search ends at 2025, one year short of the first row.
    EXPECT_EQ(
        LeggiAttivitaLibroIva(ctx, messaggi, 2023, QStringLiteral("V"), QStringLiteral("V1")), QString());
    EXPECT_EQ(
        LeggiAttivitaLibroIva(ctx, messaggi, 2025, QStringLiteral("A"), QStringLiteral("V1")), QString());
    EXPECT_TRUE(messaggi.Messaggi().empty());

    // With the table gone the answer is empty just as for a book that is not found, so the message
    // is what tells the two apart.
    esegui(QStringLiteral("ALTER TABLE LibriIva RENAME TO LibriIvaAltrove"));
    EXPECT_EQ(
        LeggiAttivitaLibroIva(ctx, messaggi, 2025, QStringLiteral("V"), QStringLiteral("V1")), QString());
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_TRUE(messaggi.Ultimo().testo().startsWith(
        QStringLiteral("Errore durante la ricerca del codice attivita abbinato al libro iva: errore ")));
}

INSTANTIATE_TEST_SUITE_P(IvaCassa, Documenti, PN_MOTORI_DB);
// Deriving from Documenti does not bring its tests along, so this fixture is instantiated by its
// own name.
INSTANTIATE_TEST_SUITE_P(IvaCassa, NoteRifiutate, PN_MOTORI_DB);

} // namespace
