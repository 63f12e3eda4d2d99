// The checks before a registration is taken out of the cash-basis ledger.

#include "ivacassa/ContrDecontDocCassa.h"
#include "ivacassa/ProvaDocumentiCassa.h"

using namespace pn;
using namespace pn::test;

namespace {

class Decont : public ProvaDocumentiCassa
{
protected:
    void SetUp() override
    {
        ProvaDocumentiCassa::SetUp();
        run->msSegno = QStringLiteral("-");
        fattura({ .numReg = 1, .numDoc = "F1", .statoIva = "A" });
        registrazione({ .numReg = 9,
            .dataReg = "2025-04-02",
            .causale = "NC",
            .numDoc = "N1",
            .dataDoc = "2025-04-01",
            .numDocOrig = "F1",
            .dataDocOrig = "2025-03-10",
            .statoIva = "A" });
        riga({ .numReg = 9, .dareAvere = "A", .importoMon = "61", .importo = "50" });
        rigaIva(2025, 9, 1, "22", "-41", "-9");
    }
    bool controlla(int numReg)
    {
        const QString rec = selezione(2025, numReg);
        bool ok = false;
        InUnitaDiLavoro(conn, chiave,
            [&] { ok = ContrDecontDocCassa(*run, err, sel, CampiRecDat(sel, rec), identif, impNota); });
        sel.ChiudiRecDat(rec);
        return ok;
    }
    void incasso(int anno, int numReg, const char *incNotaVar)
    {
        esegui(QStringLiteral(
            "INSERT INTO MovPnCassaIncassi (Identif, AnnoReg, NumReg, RigReg, Importo, DareAvere, "
            "IncNotaVar) VALUES (1, %1, %2, 2, 10, 'A', %3)")
                   .arg(anno)
                   .arg(numReg)
                   .arg(Tx(incNotaVar)));
    }
    QString err;
    int32_t identif = 0;
    Valuta impNota = Sql("-1");
};

TEST_P(Decont, FatturaConISoliPagamentiDellaSuaRegistrazionePassa)
{
    documento(1);
    incasso(2025, 1, "N");
    EXPECT_TRUE(controlla(1)) << err.toStdString();
    EXPECT_EQ(identif, 1);
    EXPECT_EQ(impNota, Sql("-1")); // left as it was
    EXPECT_EQ(err, QString());
}

TEST_P(Decont, DocumentoMancante)
{
    EXPECT_FALSE(controlla(1));
    EXPECT_EQ(identif, -1);
    EXPECT_EQ(err,
        ACapo
            + QStringLiteral(" Impossibile decontabilizzare Fattura  F1 10/03/2025 perchè la "
                             "registrazione della fattura a cui si riferisce non è aggiornata"));
    err.clear();
    // a credit note names its own document
    EXPECT_FALSE(controlla(9));
    EXPECT_EQ(err,
        ACapo
            + QStringLiteral(" Impossibile decontabilizzare Nota di variazione  N1 01/04/2025 perchè la "
                             "registrazione della fattura a cui si riferisce non è aggiornata"));
}

TEST_P(Decont, FatturaConNotaAggiornata)
{
    documento(1, "F1", "2025-03-10", "-50");
    EXPECT_FALSE(controlla(1));
    EXPECT_EQ(err,
        ACapo
            + QStringLiteral(" Impossibile decontabilizzare Fattura  F1 10/03/2025 perchè c'è una nota di "
                             "variazione aggiornata"));
    // zero at eight decimals passes
    esegui(QStringLiteral("UPDATE MovPnCassaTes SET ImpNotaVar = 0.00000001"));
    err.clear();
    EXPECT_TRUE(controlla(1)) << err.toStdString();
}

TEST_P(Decont, PagamentiDiAltreRegistrazioni)
{
    documento(1);
    incasso(2025, 1, "N");
    incasso(2025, 14, "N");
    EXPECT_FALSE(controlla(1));
    EXPECT_EQ(err,
        ACapo
            + QStringLiteral(" Impossibile decontabilizzare Fattura  F1 10/03/2025 perchè esistono "
                             "Pagamenti 'aggiornati'")
            + ACapo + QStringLiteral("anno: 2025 Numero: 14"));
    // the same collection does not stop a credit note: only one recorded through a credit note does
    err.clear();
    documento(2, "F2");
    esegui(QStringLiteral("UPDATE MovPnCassaTes SET ImpNotaVar = -50 WHERE Identif = 1"));
    EXPECT_TRUE(controlla(9)) << err.toStdString();
    EXPECT_EQ(identif, 1);
    EXPECT_EQ(impNota, Sql("50")); // the total in management currency
    incasso(2026, 3, "S");
    EXPECT_FALSE(controlla(9));
    EXPECT_TRUE(err.endsWith(QStringLiteral("perchè esistono Pagamenti 'aggiornati'") + ACapo
        + QStringLiteral("anno: 2026 Numero: 3")))
        << err.toStdString();
}

// A credit note taken out while a later operation on its document is still updated was let
// through unless it was the first registration of the run: every note is now checked.
TEST_P(Decont, NotaConOperazioneSuccessivaAggiornata)
{
    documento(1);
    registrazione({ .numReg = 20,
        .dataReg = "2025-05-02",
        .causale = "INC",
        .numDoc = nullptr,
        .dataDoc = nullptr,
        .statoIva = "A" });
    riga({ .numReg = 20, .rigReg = 2, .numDoc = "F1", .dataDoc = "2025-03-10", .ivaPerCassa = "S" });
    EXPECT_FALSE(controlla(9));
    EXPECT_EQ(err,
        ACapo
            + QStringLiteral(" Impossibile decontabilizzare Nota di variazione  N1 01/04/2025 perchè "
                             "esiste operazione (registrazione: 2025 / 20) successiva già aggiornata"));
    // an earlier payment not yet updated is no obstacle to taking the note out
    esegui(QStringLiteral("UPDATE MovPnTes SET DataReg = '2025-03-20', StatoIva = NULL WHERE NumReg = 20"));
    err.clear();
    EXPECT_TRUE(controlla(9)) << err.toStdString();
}

// A credit note without its line 1 failed without a word and left a recordset open: it now says why.
TEST_P(Decont, NotaSenzaRigaUno)
{
    documento(1);
    esegui(QStringLiteral("DELETE FROM MovPnDett WHERE NumReg = 9"));
    EXPECT_FALSE(controlla(9));
    EXPECT_EQ(err,
        ACapo
            + QStringLiteral(" Impossibile decontabilizzare Nota di variazione  N1 01/04/2025 perchè "
                             "manca la riga 1 della registrazione"));
    EXPECT_EQ(impNota, Sql("-1"));
}

TEST_P(Decont, UnErroreLoDice)
{
    documento(1);
    esegui(QStringLiteral("ALTER TABLE MovPnCassaIncassi RENAME TO MovPnCassaIncassiAltrove"));
    EXPECT_FALSE(controlla(1));
    EXPECT_TRUE(err.startsWith(
        ACapo + QStringLiteral(" Impossibile decontabilizzare Fattura  F1 10/03/2025: errore (")))
        << err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(IvaCassa, Decont, PN_MOTORI_DB);

} // namespace
