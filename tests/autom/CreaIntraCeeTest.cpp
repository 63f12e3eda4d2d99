// The two companion registrations of an intra-EU purchase on both engines: line for line as the
// worked example of 1.000 + 220, for an invoice and for a credit note; what a failure at each
// point leaves behind; the purchase never touched.

#include "autom/CreaCollegate.h"

#include "ProvaCollegate.h"
#include "platform/db/Transazioni.h"
#include "support/FiglioVivo.h"

#include <tuple>

using namespace pn;
using namespace pn::test;

namespace {

// --- the worked example -------------------------------------------------------------------------

using CasoEsempio = std::tuple<MotoreProva, bool>; // engine, credit note

class EsempioIntraCee : public ::testing::TestWithParam<CasoEsempio>, public AziendaCollegate
{
protected:
    void SetUp() override
    {
        if (!Apri(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    void TearDown() override { Chiudi(); }
    bool notaCredito() const { return std::get<1>(GetParam()); }
    // Sum of debits less sum of credits of a posted entry, in the given amount column.
    QString Sbilancio(int32_t numReg, const char *colonna)
    {
        return Cifra(valore(QStringLiteral("SELECT SUM(CASE WHEN DareAvere = 'D' THEN %1 ELSE -%1 END) FROM "
                                           "MovPnDett WHERE Anno = 2026 AND NumReg = %2")
                                .arg(QString::fromLatin1(colonna))
                                .arg(numReg)));
    }
};

TEST_P(EsempioIntraCee, DueRegistrazioniRigaPerRiga)
{
    const char *causale = notaCredito() ? "NAI" : "FAI";
    ScriviAcquisto(causale, { { "22", "1000", "220", "0" } });
    const QStringList acquisto = FotoAcquisto();

    const EsitoCollegate es
        = CreaIntraCee(ctx, messaggi, *lock, Acquisto(causale, { { "22", "1000", "220", "0" } }));

    EXPECT_TRUE(messaggi.Testi().isEmpty()) << messaggi.Testi().join(u'\n').toStdString();
    ASSERT_TRUE(es.integrazione && es.chiusura);
    EXPECT_TRUE(es.contabIntegrazione && es.contabChiusura);
    EXPECT_EQ(es.numRegIntegrazione, 8);
    EXPECT_EQ(es.numRegChiusura, 9);
    EXPECT_EQ(es.numProt, 42);

    // An invoice debits the linked customer; a credit note mirrors every side, amounts positive.
    const QString m = notaCredito() ? QStringLiteral("A") : QStringLiteral("D");
    const QString o = notaCredito() ? QStringLiteral("D") : QStringLiteral("A");
    const QString doc1 = QStringLiteral("doc=V/42/2026-03-10 prot=V/42/2026-03-10");
    EXPECT_EQ(Righe(QStringLiteral("MovPnDett"), 8),
        QStringList({
            QStringLiteral("1 3/01-03-200 %1 1220,00 1220,00 iva=::: forz= %2 cp=/--").arg(m, doc1),
            QStringLiteral(
                "2 1/40-10-050 %1 1000,00 1000,00 iva=22:220,00:220,00:0,00 forz= %2 cp=3/01-03-200")
                .arg(o, doc1),
            QStringLiteral("3 1/25-01-002 %1 220,00 220,00 iva=::: forz=II %2 cp=3/01-03-200").arg(o, doc1),
        }));
    const QString doc2 = QStringLiteral("doc=V/42/2026-03-10 prot=V/42/2026-03-10");
    EXPECT_EQ(Righe(QStringLiteral("MovPnDett"), 9),
        QStringList({
            QStringLiteral("1 2/04-01-010 %1 220,00 220,00 iva=::: forz= doc=/F-88/2026-03-02 "
                           "prot=A/15/2026-03-10 cp=3/01-03-200")
                .arg(m),
            QStringLiteral("2 1/40-10-050 %1 1000,00 1000,00 iva=::: forz= %2 cp=3/01-03-200").arg(m, doc2),
            QStringLiteral("3 3/01-03-200 %1 1220,00 1220,00 iva=::: forz= %2 cp=/--").arg(o, doc2),
        }));
    // The VAT rows are booked on the linked customer; a credit note negates them.
    EXPECT_EQ(RigheIva(QStringLiteral("MovPnIva"), 8),
        QStringList({ notaCredito()
                ? QStringLiteral(
                    "1 22 3/01-03-200 -1000,00 -1000,00 -220,00 -220,00 0,00 0,00 0,00 0,00 0,00")
                : QStringLiteral(
                    "1 22 3/01-03-200 1000,00 1000,00 220,00 220,00 0,00 0,00 0,00 0,00 0,00") }));
    EXPECT_EQ(Conta(QStringLiteral("MovPnIva"), QStringLiteral("NumReg = 9")), 0);

    EXPECT_EQ(
        valore(QStringLiteral("SELECT Causale || '/' || PreDoc || '/' || NumDoc || '/' || PreProt || '/' "
                              "|| NumProt FROM MovPnTes WHERE NumReg = 8"))
            .toString(),
        QStringLiteral("VIC/V/42/V/42"));
    EXPECT_EQ(Giorno(valore(QStringLiteral("SELECT DataProt FROM MovPnTes WHERE NumReg = 8"))),
        QStringLiteral("2026-03-10"));
    EXPECT_EQ(
        valore(QStringLiteral("SELECT Causale || '/' || PreDoc || '/' || PreProt || '/' || "
                              "COALESCE(NumDoc, '-') || '/' || COALESCE(CAST(NumProt AS VARCHAR(10)), '-') "
                              "FROM MovPnTes WHERE NumReg = 9"))
            .toString(),
        QStringLiteral("GIC/././-/-"));

    for (int32_t n : { 8, 9 }) {
        EXPECT_EQ(Sbilancio(n, "Importo"), QStringLiteral("0,00")) << n;
        EXPECT_EQ(Sbilancio(n, "ImportoMon"), QStringLiteral("0,00")) << n;
    }
    // The sales numerator moved on; a credit note of the sales register takes the same counter
    // while credit notes are not numbered apart.
    EXPECT_EQ(valore(QStringLiteral("SELECT NumDoc FROM LibriIva")).toInt(), 42);
    EXPECT_EQ(
        Giorno(valore(QStringLiteral("SELECT DataUltDoc FROM LibriIva"))), QStringLiteral("2026-03-10"));
    // Posted from the working tables, locks released.
    EXPECT_EQ(Conta(QStringLiteral("MovPnDettApp")), 0);
    EXPECT_EQ(Conta(QStringLiteral("MovPnIvaApp")), 0);
    EXPECT_EQ(Conta(QStringLiteral("LockGest")), 0);
    EXPECT_EQ(FotoAcquisto(), acquisto);
}

INSTANTIATE_TEST_SUITE_P(Casi, EsempioIntraCee,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::Bool()),
    [](const ::testing::TestParamInfo<CasoEsempio> &info) {
        return (std::get<1>(info.param) ? std::string("NotaCredito_") : std::string("Fattura_"))
            + NomeCaso(std::get<0>(info.param));
    });

// --- failures before the integration registration commits ---------------------------------------

struct CasoFallimento
{
    const char *nome;
    std::function<void(AziendaCollegate &, AcquistoCollegate &)> prepara;
    const char *motivo; // the first line of the message that ends the procedure
    bool solo = false; // the message is that text alone
};

using ParamFallimento = std::tuple<MotoreProva, CasoFallimento>;

class FallimentoIntraCee : public ::testing::TestWithParam<ParamFallimento>, public AziendaCollegate
{
protected:
    void SetUp() override
    {
        if (!Apri(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    void TearDown() override { Chiudi(); }
};

TEST_P(FallimentoIntraCee, NienteDellaRegistrazioneResta)
{
    const CasoFallimento &c = std::get<1>(GetParam());
    ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } });
    AcquistoCollegate acq = Acquisto("FAI", { { "22", "1000", "220", "0" } });
    c.prepara(*this, acq);
    const QStringList prima = FotoTutto();

    const EsitoCollegate es = CreaIntraCee(ctx, messaggi, *lock, acq);

    EXPECT_FALSE(es.integrazione);
    EXPECT_FALSE(es.chiusura);
    // Nothing of the companion: header, lines, VAT rows, protocol number and lock.
    EXPECT_EQ(FotoTutto(), prima);
    ASSERT_FALSE(messaggi.Messaggi().empty());
    const QString testo = messaggi.Ultimo().testo();
    EXPECT_TRUE(messaggi.Testi().join(u'\n').contains(QString::fromUtf8(c.motivo)))
        << messaggi.Testi().join(u'\n').toStdString();
    if (c.solo) {
        EXPECT_EQ(testo, QString::fromUtf8(c.motivo));
        EXPECT_EQ(Conta(QStringLiteral("LockGest"), QStringLiteral("Utente = 'operatore'")), 0);
        return;
    }
    EXPECT_TRUE(testo.contains(QStringLiteral("\nImpossibile creare i movimenti in automatico\n")))
        << testo.toStdString();
    // A failed companion can be created later: the message names the command.
    EXPECT_TRUE(testo.contains(QStringLiteral("\"Crea movimenti automatici\""))) << testo.toStdString();
    // The handle of a lock taken and rolled back is let go as well: the next one is free.
    EXPECT_EQ(Conta(QStringLiteral("LockGest"), QStringLiteral("Utente = 'operatore'")), 0);
}

INSTANTIATE_TEST_SUITE_P(Casi, FallimentoIntraCee,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::Values(
            CasoFallimento { "CausaleConcatenata",
                [](AziendaCollegate &, AcquistoCollegate &a) { a.causConcatenata = QStringLiteral("NONC"); },
                "Causale concatenata per creare movimenti IntraCee non valida" },
            CasoFallimento { "ClienteCollegato",
                [](AziendaCollegate &, AcquistoCollegate &a) {
                    a.gruppoCFColl.clear();
                    a.mastroCFColl.clear();
                    a.contoCFColl.clear();
                },
                "Manca Conto cliente collegato per creare movimento IntraCee" },
            CasoFallimento { "ClienteInesistente",
                [](AziendaCollegate &, AcquistoCollegate &a) { a.contoCFColl = QStringLiteral("999"); },
                "Cliente collegato per creare movimenti IntraCee inesistente" },
            CasoFallimento { "ContoRicavo",
                [](AziendaCollegate &z, AcquistoCollegate &) {
                    z.esegui(QStringLiteral(
                        "UPDATE PianoConti SET GruppoContr = NULL, MastroContr = NULL, ContoContr = NULL"));
                },
                "Nel cliente collegato manca Conto di ricavo per creare movimento IntraCee" },
            CasoFallimento { "NumeratoreMancante",
                [](AziendaCollegate &z, AcquistoCollegate &) {
                    z.esegui(QStringLiteral("DELETE FROM LibriIva"));
                },
                "Errore nell'aggiornamento dei numeratori\nManca codice attività - Verificare Libri Iva" },
            CasoFallimento { "RiepilogoIvaMancante",
                [](AziendaCollegate &z, AcquistoCollegate &) {
                    z.esegui(QStringLiteral("DELETE FROM IvaRiep"));
                },
                "Errore nell'aggiornamento dei numeratori\nManca il riepilogo Iva dell'anno 2026" },
            // A VAT row the database refuses fails the registration instead of passing as written:
            // refused in the archive, where the registration is written first, and in the working
            // copy, where it is written next.
            CasoFallimento { "RigheIva",
                [](AziendaCollegate &z, AcquistoCollegate &) {
                    for (const char *t : { "MovPnIva", "MovPnIvaApp" })
                        z.esegui(QStringLiteral("INSERT INTO %1 (Anno, NumReg, RigaIva, Iva) VALUES (2026, 8, 1, "
                                                "'22')")
                                     .arg(QLatin1String(t)));
                },
                "Errore nella scrittura delle righe iva per Intracee" },
            CasoFallimento { "RigaIva",
                [](AziendaCollegate &z, AcquistoCollegate &) {
                    for (const char *t : { "MovPnDett", "MovPnDettApp" })
                        z.esegui(QStringLiteral("INSERT INTO %1 (Anno, NumReg, RigReg, RigLiv) VALUES (2026, 8, 3, 3)")
                                     .arg(QLatin1String(t)));
                },
                "Errore nella creazione riga iva per Intracee", true },
            CasoFallimento { "Blocco",
                [](AziendaCollegate &z, AcquistoCollegate &) {
                    z.esegui(
                        QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES "
                                       "('C', 2026, 8, 'collega', '1', 'C')"));
                },
                "Creazione registrazioni Intracee non riuscita", true },
            // A purchase whose line 1 is missing ends in the error trap.
            CasoFallimento { "TotaleDocumento",
                [](AziendaCollegate &, AcquistoCollegate &a) { a.numReg = 70; },
                "Creazione registrazioni Intracee:\nErrore(" })),
    [](const ::testing::TestParamInfo<ParamFallimento> &info) {
        return std::string(std::get<1>(info.param).nome) + "_" + NomeCaso(std::get<0>(info.param));
    });

// --- the number the integration registration would take, held by another program ---------------

constexpr const char *VarDbAltro = "PN_PROVA_COLLEGATA_NUMERO_TENUTO_DB";
constexpr const char *NumeroTenuto = "numero tenuto";

bool Figlio()
{
    return !qgetenv(VarDbAltro).isEmpty();
}

// The second program, of the same user: it holds the lock of registration 8 with its own working
// line 1 under it, until the parent says so.
void ProgrammaCheTieneIlNumero()
{
    DbConn conn;
    MenuHostMemoria host;
    MessaggiScriptati messaggi;
    const QString chiave = conn.ApriDb(QString::fromUtf8(qgetenv(VarDbAltro)));
    Contesto ctx = ContestoProva(conn, chiave, &host);
    ComLock lock(ctx, messaggi);
    QString handle;
    {
        Transazione t(conn, chiave);
        ASSERT_TRUE(BloccaNuovoMov(lock, ArchivioDi(QStringLiteral("N"))->tipoGestione, 2026, 8, handle));
        conn.EseguiSql(chiave,
            QStringLiteral(
                "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, DescrAgg) VALUES (2026, 8, 1, "
                "1, 'dell''altro')"));
        t.conferma();
    }
    SegnalaAlPadre(NumeroTenuto);
    OrdineDelPadre();
    lock.SbloccaRecord(handle, true);
    conn.ChiudiTutto();
}

class NumeroTenutoAltrove : public ::testing::TestWithParam<MotoreProva>, public AziendaCollegate
{
protected:
    void SetUp() override
    {
        if (!Figlio() && !Apri(GetParam()))
            GTEST_SKIP() << "PN_TEST_ODBC vuota: nessun server di prova";
    }
    void TearDown() override
    {
        if (!Figlio())
            Chiudi();
    }
};

// Regression: the registration's lines went into the working rows before its lock was asked for,
// so another program's working line under the number ended the procedure in a duplicate-key error.
TEST_P(NumeroTenutoAltrove, LaCollegataNonScriveNullaELoDiceUnaVolta)
{
    if (Figlio())
        return ProgrammaCheTieneIlNumero();
    ScriviAcquisto("FAI", { { "22", "1000", "220", "0" } });
    FiglioVivo altro({ { QString::fromLatin1(VarDbAltro), nomeDb() } });
    ASSERT_TRUE(altro.Attendi(NumeroTenuto));
    const QStringList prima = FotoTutto();

    const EsitoCollegate es
        = CreaIntraCee(ctx, messaggi, *lock, Acquisto("FAI", { { "22", "1000", "220", "0" } }));

    EXPECT_FALSE(es.integrazione);
    EXPECT_FALSE(es.chiusura);
    // Nothing of the companion, protocol number included; the other program's line and lock as they were.
    EXPECT_EQ(FotoTutto(), prima);
    const QString testi = messaggi.Testi().join(u'\n');
    EXPECT_EQ(testi.count(QStringLiteral("Creazione registrazioni Intracee non riuscita")), 1)
        << testi.toStdString();
    EXPECT_FALSE(testi.contains(QStringLiteral("Errore("))) << testi.toStdString();
    altro.Ordina("fine");
    EXPECT_TRUE(altro.AttendiFine());
}

INSTANTIATE_TEST_SUITE_P(Motori, NumeroTenutoAltrove, PN_MOTORI_DB);

} // namespace
