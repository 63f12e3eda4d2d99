// Copying an entry's lines and VAT rows into its archive and clearing the sources, on both
// engines.

#include "store/RigheArchivio.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/GestRecDat.h"
#include "support/DatabaseProva.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace pn;
using namespace pn::test;

namespace {

class CopiaArchivio : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        // These tests run the routine itself, as its callers run it inside a unit of work that holds the
        // entry; the callers' own tests check the lock.
        conn.RichiediTenuta(false);
        esegui(QStringLiteral("INSERT INTO TabIva (Iva, RevCharge) VALUES ('22', 'S')"));
        for (int num : { 7, 8 }) {
            esegui(QStringLiteral("INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, TipoPartita, "
                                  "GruppoPartita, MastroPartita, "
                                  "ContoPartita, DareAvere, ImportoMon, Importo, Cambio, Iva, ImpostaMon, "
                                  "Imposta, Forzatura, PreProt, "
                                  "NumProt, DataProt, PreDoc, NumDoc, DataDoc, CentroDiCosto, DescrAgg, "
                                  "BlackList, IvaPerCassa, "
                                  "FlagPartChiusa, SoggRitAcc) VALUES (2026, %1, 1, 1, '3', '10', '20', "
                                  "'300', 'D', 122, 122.0050, "
                                  "1.5, NULL, 0, 0, NULL, 'A', 15, '2026-03-10', 'B', 'F/15', '2026-03-09', "
                                  "'CC1', 'riga uno', 'N', "
                                  "'N', NULL, 'S')")
                       .arg(num));
            esegui(QStringLiteral(
                "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, TipoPartita, GruppoPartita, "
                "MastroPartita, ContoPartita, DareAvere, Importo, Iva, Forzatura) VALUES (2026, %1, "
                "2, '1', '40', '10', '1', 'A', 100, '22', NULL), (2026, %1, 3, '1', '40', '20', "
                "'1', 'A', 22.005, NULL, 'I')")
                       .arg(num));
            esegui(QStringLiteral(
                "INSERT INTO MovPnIvaApp (Anno, NumReg, RigaIva, Iva, Imponibile, Imposta) VALUES "
                "(2026, %1, 1, '22', 100, 22), (2026, %1, 2, '10', 50, 5)")
                       .arg(num));
        }
    }

    // Every row of a table for the entry, every column as text, in key order.
    QStringList righe(const QString &tabella, const QString &ordine, int num = 7)
    {
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral("SELECT * FROM %1 WHERE Anno = 2026 AND NumReg = %2 ORDER BY %3")
                .arg(tabella)
                .arg(num)
                .arg(ordine));
        QStringList r;
        while (q.next()) {
            QStringList campi;
            for (int i = 0; i < q.record().count(); ++i)
                campi << q.record().fieldName(i).toLower() + u'=' + q.value(i).toString();
            r << campi.join(u'|');
        }
        return r;
    }

    GestRecDat g;
};

TEST_P(CopiaArchivio, RigheEIvaPassanoColonnaPerColonna)
{
    for (const char *arc : { "N", "a" }) {
        SCOPED_TRACE(arc);
        const DescrittoreArchivio t = *TabelleDiArchivio(QString::fromLatin1(arc));
        // The line set reads the reverse-charge flag through its join, as the posting does.
        const QString origine = g.ApriRecDat(conn, chiave, {},
            QStringLiteral(
                "Select MovPnDettApp.*, TabIva.RevCharge from MovPnDettApp left join TabIva on TabIva.Iva "
                "= MovPnDettApp.Iva where MovPnDettApp.Anno = 2026 and MovPnDettApp.NumReg = 7 order by "
                "RigReg"),
            false, tiporecdat::Snapshot);
        const QString archivio = g.ApriRecDat(conn, chiave, {}, SqlTabellaVuota(t.righe));
        InUnitaDiLavoro(conn, chiave, [&] {
            for (; !g.FineRecDat(origine); g.ProssimoRec(origine))
                InUnitaDiLavoro(conn, chiave, [&] { CopiaRigaInArchivio(g, origine, archivio); });
        });
        const QString ivaOrigine = g.ApriRecDat(conn, chiave, {},
            QStringLiteral("Select * from MovPnIvaApp where Anno = 2026 and NumReg = 7"), false,
            tiporecdat::Snapshot);
        const QString ivaArchivio = g.ApriRecDat(conn, chiave, {}, SqlTabellaVuota(t.iva));
        InUnitaDiLavoro(conn, chiave, [&] { CopiaRigheInArchivio(g, ivaOrigine, ivaArchivio); });

        EXPECT_EQ(righe(t.righe, QStringLiteral("RigReg")),
            righe(QStringLiteral("MovPnDettApp"), QStringLiteral("RigReg")));
        EXPECT_EQ(righe(t.iva, QStringLiteral("RigaIva")),
            righe(QStringLiteral("MovPnIvaApp"), QStringLiteral("RigaIva")));
        EXPECT_EQ(righe(t.righe, QStringLiteral("RigReg")).size(), 3);
        g.ChiudiRecDat(origine);
        g.ChiudiRecDat(archivio);
    }
}

// The copy by one statement writes what the copy row by row writes (an empty text as Null
// included); where that copy could refuse a row it writes nothing and says so.
TEST_P(CopiaArchivio, CopiaInUnaIstruzioneComeRigaPerRiga)
{
    esegui(QStringLiteral("UPDATE MovPnDettApp SET DescrAgg = '', CentroDiCosto = ' ' WHERE RigReg = 2"));
    const auto apri = [&](int num) {
        return g.ApriRecDat(conn, chiave, {},
            QStringLiteral("Select MovPnDettApp.*, TabIva.RevCharge from MovPnDettApp left join TabIva on "
                           "TabIva.Iva = MovPnDettApp.Iva where MovPnDettApp.Anno = 2026 and "
                           "MovPnDettApp.NumReg = %1 order by RigReg")
                .arg(num),
            false, tiporecdat::Snapshot);
    };
    const QString riga = apri(7);
    const QString archivio = g.ApriRecDat(conn, chiave, {}, SqlTabellaVuota(QStringLiteral("MovPnDett")));
    InUnitaDiLavoro(conn, chiave, [&] {
        for (; !g.FineRecDat(riga); g.ProssimoRec(riga))
            CopiaRigaInArchivio(g, riga, archivio);
    });
    const QString insieme = apri(8);
    bool copiate = false;
    InUnitaDiLavoro(conn, chiave, [&] {
        copiate = CopiaMovimentoInArchivio(
            ctx, g, insieme, QStringLiteral("MovPnDettApp"), QStringLiteral("MovPnDett"), 2026, 8);
    });
    EXPECT_TRUE(copiate);
    QStringList attese = righe(QStringLiteral("MovPnDett"), QStringLiteral("RigReg"));
    attese.replaceInStrings(QStringLiteral("numreg=7"), QStringLiteral("numreg=8"));
    EXPECT_EQ(righe(QStringLiteral("MovPnDett"), QStringLiteral("RigReg"), 8), attese);
    EXPECT_EQ(attese.size(), 3);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDett WHERE DescrAgg IS NULL AND RigReg = 2"))
                  .toInt(),
        2);

    // Rows of the entry already there: nothing written.
    esegui(QStringLiteral("DELETE FROM MovPnDett WHERE NumReg = 8 AND RigReg > 1"));
    InUnitaDiLavoro(conn, chiave, [&] {
        copiate = CopiaMovimentoInArchivio(
            ctx, g, insieme, QStringLiteral("MovPnDettApp"), QStringLiteral("MovPnDett"), 2026, 8);
    });
    EXPECT_FALSE(copiate);
    EXPECT_EQ(righe(QStringLiteral("MovPnDett"), QStringLiteral("RigReg"), 8).size(), 1);
}

// Moved by one statement, the rows arrive as the copy writes them; on the server they leave the
// source with it, on a file they stay for the delete. Where the archive already holds some of the
// entry's rows nothing is written and nothing leaves.
TEST_P(CopiaArchivio, SpostamentoScriveComeLaCopiaETogliePerMotore)
{
    SpostamentoInArchivio spostate;
    InUnitaDiLavoro(conn, chiave, [&] {
        spostate = SpostaMovimentoLettoInArchivio(
            ctx, QStringLiteral("MovPnDettApp"), QStringLiteral("MovPnDett"), 2026, 8, 3);
    });
    EXPECT_TRUE(spostate.copiate);
    EXPECT_EQ(spostate.tolte, suServer());
    EXPECT_EQ(righe(QStringLiteral("MovPnDettApp"), QStringLiteral("RigReg"), 8).size(), suServer() ? 0 : 3);
    EXPECT_EQ(righe(QStringLiteral("MovPnDettApp"), QStringLiteral("RigReg"), 7).size(), 3);
    InUnitaDiLavoro(conn, chiave, [&] {
        EXPECT_TRUE(CopiaMovimentoLettoInArchivio(
            ctx, QStringLiteral("MovPnIvaApp"), QStringLiteral("MovPnIva"), 2026, 8, 2));
        EXPECT_TRUE(CopiaMovimentoLettoInArchivio(
            ctx, QStringLiteral("MovPnDettApp"), QStringLiteral("MovPnDett"), 2026, 7, 3));
    });
    QStringList attese = righe(QStringLiteral("MovPnDett"), QStringLiteral("RigReg"), 7);
    attese.replaceInStrings(QStringLiteral("numreg=7"), QStringLiteral("numreg=8"));
    EXPECT_EQ(righe(QStringLiteral("MovPnDett"), QStringLiteral("RigReg"), 8), attese);
    EXPECT_EQ(attese.size(), 3);

    // The VAT rows of entry 8 are in the archive already: nothing moves.
    InUnitaDiLavoro(conn, chiave, [&] {
        spostate = SpostaMovimentoLettoInArchivio(
            ctx, QStringLiteral("MovPnIvaApp"), QStringLiteral("MovPnIva"), 2026, 8, 2);
    });
    EXPECT_FALSE(spostate.copiate);
    EXPECT_FALSE(spostate.tolte);
    EXPECT_EQ(righe(QStringLiteral("MovPnIvaApp"), QStringLiteral("RigaIva"), 8).size(), 2);
    EXPECT_EQ(righe(QStringLiteral("MovPnIva"), QStringLiteral("RigaIva"), 8).size(), 2);

    // On the server the move finds an amount out of range itself: nothing is written and nothing
    // leaves, for the copy row by row to name it.
    if (suServer()) {
        esegui(QStringLiteral(
            "UPDATE MovPnIvaApp SET Imponibile = 100000000000 WHERE NumReg = 7 AND RigaIva = 2"));
        InUnitaDiLavoro(conn, chiave, [&] {
            spostate = SpostaMovimentoLettoInArchivio(
                ctx, QStringLiteral("MovPnIvaApp"), QStringLiteral("MovPnIva"), 2026, 7, 2);
        });
        EXPECT_FALSE(spostate.copiate);
        EXPECT_EQ(righe(QStringLiteral("MovPnIvaApp"), QStringLiteral("RigaIva"), 7).size(), 2);
        EXPECT_TRUE(righe(QStringLiteral("MovPnIva"), QStringLiteral("RigaIva"), 7).isEmpty());
        esegui(QStringLiteral(
            "UPDATE MovPnIvaApp SET Imponibile = 99999999999.9999 WHERE NumReg = 7 AND RigaIva = 2"));
    }

    // A count other than the rows read is an error, and the unit undoes the move.
    EXPECT_THROW(InUnitaDiLavoro(conn, chiave,
                     [&] {
                         SpostaMovimentoLettoInArchivio(
                             ctx, QStringLiteral("MovPnIvaApp"), QStringLiteral("MovPnIva"), 2026, 7, 5);
                     }),
        ErroreVb);
    EXPECT_EQ(righe(QStringLiteral("MovPnIvaApp"), QStringLiteral("RigaIva"), 7).size(), 2);
    EXPECT_TRUE(righe(QStringLiteral("MovPnIva"), QStringLiteral("RigaIva"), 7).isEmpty());
}

TEST_P(CopiaArchivio, UnaRigaRifiutataSollevaENonLasciaNullaInSospeso)
{
    esegui(QStringLiteral("INSERT INTO MovPnDett (Anno, NumReg, RigReg) VALUES (2026, 7, 2)"));
    const QString origine = g.ApriRecDat(conn, chiave, {},
        QStringLiteral("Select * from MovPnDettApp where Anno = 2026 and NumReg = 7 order by RigReg"), false,
        tiporecdat::Snapshot);
    const QString archivio = g.ApriRecDat(conn, chiave, {}, SqlTabellaVuota(QStringLiteral("MovPnDett")));
    InUnitaDiLavoro(conn, chiave, [&] { CopiaRigaInArchivio(g, origine, archivio); });
    g.ProssimoRec(origine);
    try {
        InUnitaDiLavoro(conn, chiave, [&] { CopiaRigaInArchivio(g, origine, archivio); });
        FAIL() << "nessun errore";
    } catch (const ErroreVb &e) {
        EXPECT_EQ(e.numero, suServer() ? errori::ChiaveDuplicataOdbc : errori::ChiaveDuplicata);
    }
    // Nothing pending: the next copy goes in cleanly.
    g.ProssimoRec(origine);
    InUnitaDiLavoro(conn, chiave, [&] { CopiaRigaInArchivio(g, origine, archivio); });
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDett")).toInt(), 3);
}

TEST_P(CopiaArchivio, LaPuliziaToglieSoloLeRigheDelMovimento)
{
    InUnitaDiLavoro(conn, chiave, [&] {
        CancellaRigheOrigine(ctx, QStringLiteral("MovPnDettApp"), QStringLiteral("MovPnIvaApp"), 2026, 7);
    });
    EXPECT_TRUE(righe(QStringLiteral("MovPnDettApp"), QStringLiteral("RigReg")).isEmpty());
    EXPECT_TRUE(righe(QStringLiteral("MovPnIvaApp"), QStringLiteral("RigaIva")).isEmpty());
    EXPECT_EQ(righe(QStringLiteral("MovPnDettApp"), QStringLiteral("RigReg"), 8).size(), 3);
    EXPECT_EQ(righe(QStringLiteral("MovPnIvaApp"), QStringLiteral("RigaIva"), 8).size(), 2);
    // An entry without VAT rows: the second delete removes nothing and raises nothing.
    InUnitaDiLavoro(conn, chiave, [&] {
        CancellaRigheOrigine(ctx, QStringLiteral("MovPnDettApp"), QStringLiteral("MovPnIvaApp"), 2026, 7);
    });
}

TEST_P(CopiaArchivio, TabelleFuoriCatalogoRifiutate)
{
    EXPECT_THROW(SqlTabellaVuota(QStringLiteral("MovPnDett where 1=1; --")), ErroreVb);
    EXPECT_THROW(InUnitaDiLavoro(conn, chiave,
                     [&] {
                         CancellaRigheOrigine(
                             ctx, QStringLiteral("Ignota"), QStringLiteral("MovPnIvaApp"), 2026, 7);
                     }),
        ErroreVb);
    EXPECT_FALSE(TabelleDiArchivio(QStringLiteral("X")).has_value());
}

INSTANTIATE_TEST_SUITE_P(Motori, CopiaArchivio, PN_MOTORI_DB);

} // namespace
