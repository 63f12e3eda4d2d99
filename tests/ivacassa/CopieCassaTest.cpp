// The copies of a simulated run on both engines: a real document looked up by a simulation comes
// into the twin tables once, with its detail, collections and shares, zeroed variations in a
// recompute after a later-year credit note, and nothing when the real ledger lacks it.

#include "ivacassa/CercaDocCassa.h"
#include "ivacassa/ProvaMotoreIvaCassa.h"

#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// The year meant is that of the note's registration, compared with the document's 2025.
enum class Nota { Nessuna, StessoAnno, AnnoDopo };

// The defaults describe a plain simulated run that copies a complete document, so a case names
// only what it changes. Changing a default therefore changes the meaning of many cases.
struct CasoCopia
{
    const char *nome;
    // Mode 1 copies a missing document from the real ledger; mode 2 does not, and finds nothing
    // while the twins are empty.
    int16_t simulaz = 1;
    int16_t ricalcolo = 0;
    // With 1 the look-up starts from the registration in the journal: when that is missing nothing
    // is copied, even though the real ledger holds the document.
    int16_t notaVar = 0; // the look-up's credit-note flag on entry
    bool docReale = true; // the real ledger holds the document
    bool registrazione = true; // the invoice's cash-basis registration is in the journal
    const char *statoIva = "A"; // of that registration
    Nota nota = Nota::Nessuna;
    // A recompute brings over the collections and shares when the share has year 0. With 2025 it
    // copies only header and detail, hence 1|1|0|0.
    int annoPer = 2025; // of the real document's shares
    // The copy keeps the Identif of the real document, 7; -1 means not found.
    int32_t esito = 7;
    const char *copie = "1|1|1|1"; // header, detail, collections, shares in the twins
    const char *variazioni = "-122|-100|-22"; // ImpNotaVar of the copy, ImponibileVar and ImpostaVar
};

// Variations are zeroed only when a recompute and a later-year note come together. Either one
// alone leaves -122|-100|-22, as the same-year recompute and the last case show.
const CasoCopia CasiCopia[] = {
    { .nome = "CopiaTuttoIlDocumento" },
    { .nome = "CopiaDallaRegistrazioneDellaFattura", .notaVar = 1 },
    { .nome = "SimulazioneNonAggiornataCopiaLoStesso", .notaVar = 1, .statoIva = nullptr },
    { .nome = "SenzaRegistrazioneNienteCopia",
        .notaVar = 1,
        .registrazione = false,
        .esito = -1,
        .copie = "0|0|0|0",
        .variazioni = "" },
    { .nome = "DocumentoAssenteNienteCopia",
        .docReale = false,
        .esito = -1,
        .copie = "0|0|0|0",
        .variazioni = "" },
    { .nome = "AltraSimulazioneNonCopia",
        .simulaz = 2,
        .notaVar = 1,
        .statoIva = nullptr,
        .esito = -1,
        .copie = "0|0|0|0",
        .variazioni = "" },
    { .nome = "RicalcoloConNoteDelloStessoAnno", .ricalcolo = 1, .nota = Nota::StessoAnno, .annoPer = 0 },
    { .nome = "RicalcoloConNotaDellAnnoDopoAzzeraLeVariazioni",
        .ricalcolo = 1,
        .nota = Nota::AnnoDopo,
        .annoPer = 0,
        .variazioni = "0|0|0" },
    { .nome = "RicalcoloSenzaQuoteDiAnnoZeroNonCopiaGliIncassi", .ricalcolo = 1, .copie = "1|1|0|0" },
    { .nome = "NoteDellAnnoDopoSenzaRicalcoloNonAzzerano", .nota = Nota::AnnoDopo },
};

class CopieCassa : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoCopia>>,
                   public BaseMotoreIvaCassa
{
protected:
    void SetUp() override
    {
        if (!ApriMotore(std::get<0>(GetParam())))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
    }
    void TearDown() override
    {
        // Also reached after a skip, with rec still empty, and after the test has closed it. The
        // recordset and the run are released before the base is closed.
        doc.ChiudiRecDat(rec);
        run.reset();
        Chiudi();
    }

    // Fills the real ledger and the journal independently, so that a document can exist without
    // its registration and the other way round.
    void prepara(const CasoCopia &c)
    {
        if (c.docReale) {
            // The figures of the four tables agree: 1220 is the detail's 1000 + 220, the variation
            // of -122 is -100 - 22, and the collection of 549 is the share's 450 + 99.
            esegui(
                QStringLiteral("INSERT INTO MovPnCassaTes (Identif, PreDoc, NumDoc, DataDoc, GruppoPartita, "
                               "MastroPartita, ContoPartita, AnnoReg, NumReg, DataSaldo, ImpTotale, Saldato, "
                               "SegnoPrinc, TipoReg, AnnoIva, PeriodoIva, ImpNotaVar) VALUES (7, '', 'F1', "
                               "'2025-03-10', '05', '01', '001', 2025, 1, '2026-03-10', 1220, 'N', 'D', 'V', "
                               "2025, 3, -122)"));
            esegui(QStringLiteral(
                "INSERT INTO MovPnCassaDet (Identif, Iva, AnnoReg, NumReg, RigIva, Imponibile, "
                "Imposta, ImponibileVar, ImpostaVar) VALUES (7, '22', 2025, 1, 1, 1000, 220, "
                "-100, -22)"));
            esegui(
                QStringLiteral("INSERT INTO MovPnCassaIncassi (Identif, AnnoReg, NumReg, RigReg, Importo, "
                               "DareAvere, AnnoMovIva, NumRegMovIva, IncNotaVar) VALUES (7, 2025, 2, 1, 549, "
                               "'A', -1, 0, 'N')"));
            esegui(QStringLiteral(
                "INSERT INTO MovPnCassaIncDet (Identif, Iva, AnnoPer, Periodo, AnnoReg, NumReg, "
                "RigReg, Imponibile, Imposta, PassatoAnno) VALUES (7, '22', %1, 2, 2025, 2, 1, "
                "450, 99, 'N')")
                       .arg(c.annoPer));
        }
        if (c.registrazione) {
            fatturaCassa(1);
            // A null state skips the update and leaves the registration as fatturaCassa wrote it.
            if (c.statoIva)
                esegui(
                    QStringLiteral("UPDATE MovPnTes SET StatoIva = %1 WHERE NumReg = 1").arg(Tx(c.statoIva)));
        }
        if (c.nota != Nota::Nessuna) {
            const bool dopo = c.nota == Nota::AnnoDopo;
            // For the later year, the registration year and date move to 2026 and the VAT year is
            // null; the note's own document date stays in 2025.
            testataPasso({ .anno = dopo ? 2026 : 2025,
                             .numReg = 6,
                             .dataReg = dopo ? "2026-01-20" : "2025-03-20",
                             .causale = "NV",
                             .numDoc = "N6",
                             .dataDoc = "2025-03-20",
                             .annoIva = dopo ? nullptr : "2025",
                             .totale = "122" },
                { { .iva = "22", .imponibile = "-100", .imposta = "-22" } });
            // Ties the note to F1. Its number is 6 in either year, so the condition on the number
            // alone is enough.
            esegui(QStringLiteral("UPDATE MovPnTes SET NumDocOrig = 'F1', DataDocOrig = '2025-03-10', "
                                  "PreDocOrig = '' WHERE NumReg = 6"));
        }
    }

    // Row counts of the four twin tables, in the order of the expected text: header, detail,
    // collections, shares.
    QString copie()
    {
        QStringList n;
        for (const char *t :
            { "MovPnCassaTesApp", "MovPnCassaDetApp", "MovPnCassaIncassiApp", "MovPnCassaIncDetApp" })
            n << QString::number(conta(QString::fromLatin1(t)));
        return n.join(u'|');
    }
    // Empty when no header was copied, which sets a missing copy apart from one whose variations
    // are zero.
    QString variazioni()
    {
        const QStringList tes = righe(QStringLiteral("SELECT ImpNotaVar FROM MovPnCassaTesApp"));
        const QStringList det
            = righe(QStringLiteral("SELECT ImponibileVar, ImpostaVar FROM MovPnCassaDetApp"));
        return tes.isEmpty() ? QString() : tes.first() + u'|' + det.value(0);
    }

    QString rec;
};

TEST_P(CopieCassa, CercaECopia)
{
    const CasoCopia &c = std::get<1>(GetParam());
    prepara(c);
    preparaRun(QStringLiteral("+"), c.simulaz);
    run->mbRicalcolo = c.ricalcolo != 0;
    const ChiaveDocCassa rif { QString(), QStringLiteral("F1"), QDate(2025, 3, 10), QStringLiteral("05"),
        QStringLiteral("01"), QStringLiteral("001") };

    // Both look-ups run in this one transaction, so the second must find copies that are not yet
    // confirmed.
    Transazione t(conn, chiave);
    int16_t notaVar = c.notaVar;
    EXPECT_EQ(CercaDocCassa(*run, doc, rec, rif, notaVar, false), c.esito);
    if (c.esito != -1) {
        // The field is qualified with the twin table: the recordset must be open on the copy, not
        // on the real document.
        EXPECT_EQ(
            doc.LeggiCampo(rec, QStringLiteral("MovPnCassaTesApp.NumDoc")).toString(), QStringLiteral("F1"));
    }
    doc.ChiudiRecDat(rec);
    EXPECT_EQ(copie(), QString::fromLatin1(c.copie));
    EXPECT_EQ(variazioni(), QString::fromLatin1(c.variazioni));

    // found again in the twins, never copied twice
    notaVar = c.notaVar;
    // The flag is put back before this call because the first may have changed it. The same counts
    // afterwards prove that no row was added.
    EXPECT_EQ(CercaDocCassa(*run, doc, rec, rif, notaVar, false), c.esito);
    doc.ChiudiRecDat(rec);
    EXPECT_EQ(copie(), QString::fromLatin1(c.copie));
    t.conferma();
    // nothing real was touched
    EXPECT_EQ(conta(QStringLiteral("MovPnCassaTes")), c.docReale ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Casi, CopieCassa,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiCopia)),
    NomeCasoMotore<CasoCopia>);

// --- later-year credit notes ------------------------------------------------------------------

class NoteAnnoDopo : public ::testing::TestWithParam<MotoreProva>, public BaseMotoreIvaCassa
{
protected:
    void SetUp() override
    {
        if (!ApriMotore(GetParam()))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
    }
    void TearDown() override
    {
        run.reset();
        Chiudi();
    }
};

TEST_P(NoteAnnoDopo, OgniNotaContaQualunqueSiaIlSuoStato)
{
    // Hides the fixture member of the same name, which elsewhere goes with the connection, for the
    // whole body of this test.
    const ChiaveDocCassa chiave { QString(), QStringLiteral("F1"), QDate(2025, 3, 10), QStringLiteral("05"),
        QStringLiteral("01"), QStringLiteral("001") };
    EXPECT_FALSE(ContrAnnoNoteVar(ctx, chiave, 2025));
    // Both notes are marked as not cash-basis and still have to count; they differ in year, 2025
    // here and 2026 in the next.
    testataPasso({ .numReg = 6, .causale = "NV", .numDoc = "N6", .ivaPerCassa = "N", .annoIva = "2025" });
    testataPasso({ .anno = 2026,
        .numReg = 7,
        .dataReg = "2026-01-05",
        .causale = "NV",
        .numDoc = "N7",
        .ivaPerCassa = "N",
        .annoIva = "2026" });
    // Has no condition on purpose of the set-up: both notes become notes on F1.
    esegui(
        QStringLiteral("UPDATE MovPnTes SET NumDocOrig = 'F1', DataDocOrig = '2025-03-10', PreDocOrig = ''"));
    // The comparison is strict: the 2026 note is later than 2025, but nothing is later than 2026.
    EXPECT_TRUE(ContrAnnoNoteVar(ctx, chiave, 2025));
    EXPECT_FALSE(ContrAnnoNoteVar(ctx, chiave, 2026));
    // a credit note on another customer's document of the same number
    ChiaveDocCassa altro = chiave;
    altro.conto = QStringLiteral("002");
    EXPECT_FALSE(ContrAnnoNoteVar(ctx, altro, 2025));
}

INSTANTIATE_TEST_SUITE_P(Motori, NoteAnnoDopo, PN_MOTORI_DB);

} // namespace
