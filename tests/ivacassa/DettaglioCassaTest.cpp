// The VAT detail of a cash-basis document: an invoice's rows, a credit note's variations and
// their take-back.

#include "ivacassa/DettaglioCassa.h"
#include "ivacassa/ProvaDocumentiCassa.h"

using namespace pn;
using namespace pn::test;

namespace {

// A detail row with its amounts and the registration row it came from. The defaulted comparison
// covers all the fields, so a wrong origin fails a test just as a wrong amount does.
struct RigaDett
{
    QString iva;
    int annoReg = 0, numReg = 0, rigIva = 0;
    Valuta imponibile, imposta, imponibileVar, impostaVar;
    bool operator==(const RigaDett &) const = default;
};

// GoogleTest finds this by argument-dependent look-up, so it must stay in the namespace of
// RigaDett; otherwise a failure would not show the row in readable form.
void PrintTo(const RigaDett &r, std::ostream *os)
{
    *os << r.iva.toStdString() << " " << r.annoReg << "/" << r.numReg << "/" << r.rigIva << " "
        << r.imponibile.testoSql().toStdString() << " " << r.imposta.testoSql().toStdString() << " "
        << r.imponibileVar.testoSql().toStdString() << " " << r.impostaVar.testoSql().toStdString();
}

// Keeps the expected rows on one line. The arguments follow the order of the fields: code, origin,
// amounts, variations.
RigaDett R(
    const char *iva, int anno, int num, int rig, const char *a, const char *b, const char *c, const char *d)
{
    return { QString::fromLatin1(iva), anno, num, rig, Sql(a), Sql(b), Sql(c), Sql(d) };
}

class Dettaglio : public ProvaDocumentiCassa
{
protected:
    // Every VAT row of the registration booked (or, with `togli`, taken off negated) on document 1.
    bool registra(int numReg, bool togli = false)
    {
        const QString rec = selezione(2025, numReg);
        // Starts true, so a selection without rows counts as booked.
        bool tutto = true;
        Transazione t(conn, chiave);
        for (sel.PrimoRec(rec); !sel.FineRecDat(rec); sel.ProssimoRec(rec)) {
            const Valuta imponibile
                = ggUtil().CValuta(sel.LeggiCampo(rec, QStringLiteral("MovPnIva.Imponibile")));
            const Valuta imposta = ggUtil().CValuta(sel.LeggiCampo(rec, QStringLiteral("MovPnIva.Imposta")));
            // Taking off adds the negated amounts: for a booked -30 it passes 30, which brings the
            // variation back to 0.
            tutto = togli ? DecrDettCassa(
                        *run, err, CampiRecDat(sel, rec), 1, Valuta() - imponibile, Valuta() - imposta)
                          : AggDettCassa(*run, err, CampiRecDat(sel, rec), 1, imponibile, imposta);
            // Stops at the first failure. The transaction is then not confirmed, while the
            // recordset is closed either way.
            if (!tutto)
                break;
        }
        if (tutto)
            t.conferma();
        sel.ChiudiRecDat(rec);
        return tutto;
    }
    // The codes are text and sort as such: 10, 22, 4. The expected lists must follow that order.
    std::vector<RigaDett> righe(const char *tabella = "MovPnCassaDet")
    {
        std::vector<RigaDett> r;
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral(
                "SELECT Iva, AnnoReg, NumReg, RigIva, Imponibile, Imposta, ImponibileVar, ImpostaVar FROM "
                "%1 WHERE Identif = 1 ORDER BY Iva")
                .arg(QLatin1String(tabella)));
        while (q.next())
            r.push_back({ q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                ggUtil().CValuta(q.value(4)), ggUtil().CValuta(q.value(5)), ggUtil().CValuta(q.value(6)),
                ggUtil().CValuta(q.value(7)) });
        return r;
    }
    // The invoice 2025/1 with two rows of code 22 and one of code 10, and a credit note 2025/9.
    void prepara()
    {
        documento(1);
        registrazione({ .numReg = 1 });
        riga({ .numReg = 1 });
        rigaIva(2025, 1, 1, "22", "100", "22");
        rigaIva(2025, 1, 2, "10", "50", "5");
        rigaIva(2025, 1, 3, "22", "200", "44");
        registrazione({ .numReg = 9,
            .causale = "NC",
            .numDoc = "N1",
            .numDocOrig = "F1",
            .dataDocOrig = "2025-03-10" });
        riga({ .numReg = 9 });
        // The tax has the opposite sign of the taxable amount, which would show up any code that
        // applied one sign to both.
        rigaIva(2025, 9, 1, "22", "-30", "6.6");
        // Code 4 is not on the invoice, so the note finds no detail row for it.
        rigaIva(2025, 9, 2, "4", "-20", "-0.8");
    }
    QString err;
};

TEST_P(Dettaglio, DueRigheDelloStessoCodiceSiSommanoNellaPrima)
{
    prepara();
    ASSERT_TRUE(registra(1)) << err.toStdString();
    // For code 22, 100 + 200 = 300 and 22 + 44 = 66. The row keeps VAT row 1 as its origin, not 3.
    EXPECT_EQ(righe(),
        (std::vector<RigaDett> {
            R("10", 2025, 1, 2, "50", "5", "0", "0"), R("22", 2025, 1, 1, "300", "66", "0", "0") }));
    EXPECT_EQ(err, QString());
}

TEST_P(Dettaglio, LaNotaVaNelleVariazioniEUnCodiceMancanteNasceAZero)
{
    prepara();
    ASSERT_TRUE(registra(1));
    ASSERT_TRUE(registra(9)) << err.toStdString();
    // each amount with its own sign
    EXPECT_EQ(righe(),
        (std::vector<RigaDett> { R("10", 2025, 1, 2, "50", "5", "0", "0"),
            R("22", 2025, 1, 1, "300", "66", "-30", "6.6"), R("4", 2025, 9, 2, "0", "0", "-20", "-0.8") }));

    // taken back, the rows stay, the variations go
    ASSERT_TRUE(registra(9, true)) << err.toStdString();
    // Code 22 returns to -30 + 30 = 0 and 6.6 - 6.6 = 0, with the invoice's 300 and 66 untouched.
    // The row born for code 4 remains, all zeros.
    EXPECT_EQ(righe(),
        (std::vector<RigaDett> { R("10", 2025, 1, 2, "50", "5", "0", "0"),
            R("22", 2025, 1, 1, "300", "66", "0", "0"), R("4", 2025, 9, 2, "0", "0", "0", "0") }));
}

TEST_P(Dettaglio, TogliereUnCodiceSenzaRigaNonCambiaNulla)
{
    prepara();
    ASSERT_TRUE(registra(1));
    // the note was never booked: code 22 takes its negation, code 4 has no row and gets none
    ASSERT_TRUE(registra(9, true)) << err.toStdString();
    // With no variation to cancel, code 22 goes from 0 to 30 and -6.6. Taking off neither checks
    // that the note was booked nor creates rows.
    EXPECT_EQ(righe(),
        (std::vector<RigaDett> {
            R("10", 2025, 1, 2, "50", "5", "0", "0"), R("22", 2025, 1, 1, "300", "66", "30", "-6.6") }));
}

TEST_P(Dettaglio, InSimulazioneSoloLaCopia)
{
    prepara();
    // Sends the writes to the twin table: the real one must stay empty and the twin must hold two
    // rows, one for each code of the invoice.
    run->ImpostaTabelle(2);
    ASSERT_TRUE(registra(1)) << err.toStdString();
    EXPECT_TRUE(righe().empty());
    EXPECT_EQ(righe("MovPnCassaDetApp").size(), 2u);
}

TEST_P(Dettaglio, UnErroreLoDiceEFallisce)
{
    prepara();
    // Renaming the table makes the statements on it fail on both engines.
    esegui(QStringLiteral("ALTER TABLE MovPnCassaDet RENAME TO MovPnCassaDetAltrove"));
    EXPECT_FALSE(registra(1));
    // Only the start is compared, as the text after it depends on the engine. The code is 22
    // because the first row already fails.
    EXPECT_TRUE(err.startsWith(
        ACapo + QStringLiteral(" Impossibile inserire riga iva (22 per la Fattura  F1 10/03/2025: errore (")))
        << err.toStdString();
    // Emptied so that the next check sees the message of the second call, which speaks of updating
    // a row and names the credit note.
    err.clear();
    EXPECT_FALSE(registra(9, true));
    EXPECT_TRUE(err.startsWith(ACapo
        + QStringLiteral(
            " Impossibile aggiornare riga iva (22 per la Nota di variazione  N1 10/03/2025: errore (")))
        << err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(IvaCassa, Dettaglio, PN_MOTORI_DB);

} // namespace
