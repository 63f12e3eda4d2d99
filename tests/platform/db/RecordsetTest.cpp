// The recordset manager on a real company database, on both engines.

#include "platform/db/ErroriDb.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/NumeroErrore.h"
#include "platform/util/Utilita.h"
#include "support/DatabaseProva.h"

#include <QAbstractItemModel>

using namespace pn;
using namespace pn::test;

namespace {

// Exercises the recordset manager against a real database, with the whole suite run once per
// engine. A test seeds a table with raw SQL through esegui, opens a selection with apri, moves,
// reads and writes by the text key it gets back, then asks the table itself through valore, so
// that a value held only in memory cannot pass for a stored one. An edit has to be begun before
// ScriviCampo is accepted, and the row stays pending until a call writes it. Refusals are compared
// by number through numeroErrore, which gives 0 when nothing was raised.
class Recordset : public DbProva
{
protected:
    // The recordset manager's own tests write row by row with no unit of work around them; the
    // engines that use it always have one.
    void SetUp() override
    {
        DbProva::SetUp();
        conn.RichiediUnitaDiLavoro(false);
    }

    // An empty key makes each call open a selection of its own, so a test can hold several side by
    // side. The default kind is the writable one; Snapshot is passed where a test only reads, or
    // checks that editing is refused.
    QString apri(const QString &sql, int16_t tipo = tiporecdat::Dynaset)
    {
        return rs.ApriRecDat(conn, chiave, {}, sql, false, tipo);
    }

    // FormatSql turns both values into complete SQL text literals, which is why the two markers
    // have no quotes around them.
    void causale(const QString &codice, const QString &descrizione)
    {
        esegui(QStringLiteral("INSERT INTO Causali (Causale, Descrizione) VALUES (%1, %2)")
                   .arg(ggUtil().FormatSql(codice, tiposql::Testo),
                       ggUtil().FormatSql(descrizione, tiposql::Testo)));
    }

    // Holds the selections of a test, told apart by key. Tests may leave them open: TearDown runs
    // before this member is destroyed, so the manager is still alive at that point.
    GestRecDat rs;
};

// The row holds 'FV' and the search asks for 'fv', so the comparison must ignore case on both
// engines, while the value read back keeps the stored spelling.
TEST_P(Recordset, UnTestoMinuscoloTrovaIlCodiceMaiuscolo)
{
    causale(QStringLiteral("FV"), QStringLiteral("Fattura di vendita"));
    const QString k
        = apri(QStringLiteral("SELECT * FROM Causali WHERE Causale = 'fv'"), tiporecdat::Snapshot);
    ASSERT_FALSE(rs.RecDatVuoto(k));
    // Field names ignore case too: "causale" and "DESCRIZIONE" must reach the columns Causale and
    // Descrizione.
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("causale")).toString(), QStringLiteral("FV"));
    EXPECT_EQ(
        rs.LeggiCampo(k, QStringLiteral("DESCRIZIONE")).toString(), QStringLiteral("Fattura di vendita"));
}

// The text mixes single and double quotes, a doubled apostrophe, accented letters and the
// characters that end or comment out a statement; it must come back identical after a write
// through the recordset.
TEST_P(Recordset, TestoConApiciEParagrafoTornaUguale)
{
    const QString testo = QStringLiteral("L'anno dell'\"acconto\" § 3 — àèìòù '' ;--");
    // A condition that is never true brings no rows but still gives the columns, which is all
    // NuovoRec needs. The same idiom opens the target wherever a test only adds rows.
    const QString k = apri(QStringLiteral("SELECT * FROM Causali WHERE 1 = 0"));
    rs.NuovoRec(k);
    rs.ScriviCampo(k, QStringLiteral("Causale"), QStringLiteral("X'1"));
    rs.ScriviCampo(k, QStringLiteral("Descrizione"), testo);
    rs.AggiornaRec(k);
    // The key was written as X'1 and is searched as x'1, so one lookup checks both the apostrophe
    // in the literal and the comparison that ignores case.
    const QString l = apri(QStringLiteral("SELECT Descrizione FROM Causali WHERE Causale = %1")
                               .arg(ggUtil().FormatSql(QStringLiteral("x'1"), tiposql::Testo)));
    ASSERT_FALSE(rs.RecDatVuoto(l));
    EXPECT_EQ(rs.LeggiCampo(l, QStringLiteral("Descrizione")).toString(), testo);
}

// Three ways of giving an amount (Italian text, Valuta, double) must all end as exact values with
// four decimals. Valuta::daDecimillesimi counts ten-thousandths, so 12345678901 stands for
// 1.234.567,8901.
TEST_P(Recordset, ImportoConQuattroDecimaliTornaEsatto)
{
    const QString k = apri(QStringLiteral("SELECT * FROM PdcProg WHERE 1 = 0"));
    rs.NuovoRec(k);
    rs.ScriviCampo(k, QStringLiteral("Anno"), 2026);
    rs.ScriviCampo(k, QStringLiteral("PartTipo"), QStringLiteral("1"));
    rs.ScriviCampo(k, QStringLiteral("CoPartGruppo"), QStringLiteral("01"));
    rs.ScriviCampo(k, QStringLiteral("CoPartMastro"), QStringLiteral("02"));
    rs.ScriviCampo(k, QStringLiteral("CoPartConto"), QStringLiteral("003"));
    // Text is read in the Italian form, with dots between thousands and a comma before the
    // decimals; taking a dot for the decimal point would give another amount.
    rs.ScriviCampo(k, QStringLiteral("ProgrDare"), QStringLiteral("1.234.567,8901"));
    rs.ScriviCampo(
        k, QStringLiteral("ProgrAvere"), QVariant::fromValue(-Valuta::daDecimillesimi(12345678901)));
    // As a double this sum is slightly more than 0.3. Storing it must round to four decimals, so
    // that it reads back as exactly 3000 ten-thousandths.
    rs.ScriviCampo(k, QStringLiteral("SaldoIniziale"), 0.1 + 0.2);
    rs.AggiornaRec(k);

    const QString l = apri(QStringLiteral("SELECT * FROM PdcProg"), tiporecdat::Snapshot);
    ASSERT_EQ(rs.ContaRec(l), 1);
    const QVariant dare = rs.LeggiCampo(l, QStringLiteral("ProgrDare"));
    // The variant has to carry a Valuta, not a double or a text; the assertion stops the test here
    // because the comparisons that follow extract one from it.
    ASSERT_EQ(dare.metaType(), QMetaType::fromType<Valuta>());
    EXPECT_EQ(dare.value<Valuta>(), Valuta::daDecimillesimi(12345678901));
    EXPECT_EQ(rs.LeggiCampo(l, QStringLiteral("ProgrAvere")).value<Valuta>(),
        -Valuta::daDecimillesimi(12345678901));
    EXPECT_EQ(
        rs.LeggiCampo(l, QStringLiteral("SaldoIniziale")).value<Valuta>(), Valuta::daDecimillesimi(3000));
    // A sum computed by the engine reads back exactly once rounded.
    EXPECT_EQ(
        ggUtil().CValuta(valore(QStringLiteral("SELECT SUM(ProgrDare) + SUM(ProgrAvere) FROM PdcProg"))),
        Valuta());
}

TEST_P(Recordset, NullEVuotoConLeggiCampoELeggiCampoNull)
{
    // Pref is part of the key and is given as empty text, NumDoc is given as Null, and DataUltDoc
    // is not given at all: the three situations the reads below tell apart.
    esegui(QStringLiteral("INSERT INTO LibriIva (Anno, TipoReg, Pref, NumDoc) VALUES (2026, 'V', '', NULL)"));
    const QString k = apri(QStringLiteral("SELECT * FROM LibriIva"));
    ASSERT_FALSE(rs.RecDatVuoto(k));
    // The empty prefix of a key is '' and reads as such through both.
    EXPECT_EQ(rs.LeggiCampoNull(k, QStringLiteral("Pref")), QVariant(QString()));
    // Equality with an empty string does not rule out a Null variant of text type, which compares
    // equal to it, so nullness is asked separately.
    EXPECT_FALSE(rs.LeggiCampoNull(k, QStringLiteral("Pref")).isNull());
    // A Null number: empty text through LeggiCampo (0 for the utility object), Null kept by LeggiCampoNull.
    EXPECT_TRUE(rs.LeggiCampoNull(k, QStringLiteral("NumDoc")).isNull());
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("NumDoc")), QVariant(QString()));
    EXPECT_EQ(ggUtil().CLungo(rs.LeggiCampo(k, QStringLiteral("NumDoc"))), 0);
    // The utility object turns what is read for the missing date into DataVuota. That is an actual
    // date which can be stored and compared, as DateEDataVuota checks.
    EXPECT_EQ(ggUtil().CData(rs.LeggiCampo(k, QStringLiteral("DataUltDoc")), true), DataVuota);

    // Empty text written outside the key is stored as Null, so "IS NULL" finds it.
    rs.ModificaRec(k);
    rs.ScriviCampo(k, QStringLiteral("Attivita"), QString());
    rs.ScriviCampo(k, QStringLiteral("NumDoc"), 7);
    rs.AggiornaRec(k);
    EXPECT_EQ(
        valore(QStringLiteral("SELECT COUNT(*) FROM LibriIva WHERE Attivita IS NULL AND NumDoc = 7")).toInt(),
        1);
}

TEST_P(Recordset, DateEDataVuota)
{
    const QString k = apri(QStringLiteral("SELECT * FROM TabEseCoge"));
    rs.NuovoRec(k);
    rs.ScriviCampo(k, QStringLiteral("Anno"), 2026);
    // Text dates are read as day, month, year. The 29th of February exists because 2024 is a leap
    // year, so the check also covers that the day is not moved to a neighbouring one.
    rs.ScriviCampo(k, QStringLiteral("DataUltArtStamp"), QStringLiteral("29/02/2024"));
    rs.AggiornaRec(k);
    rs.NuovoRec(k);
    rs.ScriviCampo(k, QStringLiteral("Anno"), 2027);
    rs.ScriviCampo(k, QStringLiteral("DataUltArtStamp"), DataVuota);
    rs.AggiornaRec(k);
    const QString l = apri(QStringLiteral("SELECT Anno, DataUltArtStamp FROM TabEseCoge ORDER BY Anno"));
    EXPECT_EQ(rs.LeggiCampo(l, QStringLiteral("DataUltArtStamp")).toDate(), QDate(2024, 2, 29));
    rs.ProssimoRec(l);
    EXPECT_EQ(rs.LeggiCampo(l, QStringLiteral("DataUltArtStamp")).toDate(), DataVuota);
    // The count is 2 only if DataVuota is stored as a date earlier than 2025. Had it been stored
    // as Null, the comparison would not hold for that row and the count would be 1.
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM TabEseCoge WHERE DataUltArtStamp < '2025-01-01'"))
                  .toInt(),
        2);
}

// One header joined to two detail rows, with Anno and NumReg present in both tables: a field name
// may carry its table, and an edit of one joined row may touch both tables.
TEST_P(Recordset, ColonnaQualificataLettaDaUnaJoin)
{
    esegui(QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, Moneta, Cambio, StatoIva) "
                          "VALUES (2026, 5, '2026-03-01', 'FV', 'EUR', 1, 'A')"));
    esegui(QStringLiteral("INSERT INTO MovPnDett (Anno, NumReg, RigReg, DareAvere, Importo) "
                          "VALUES (2026, 5, 1, 'D', 10.5)"));
    esegui(QStringLiteral("INSERT INTO MovPnDett (Anno, NumReg, RigReg, DareAvere, Importo) "
                          "VALUES (2026, 5, 2, 'A', 10.5)"));
    const QString k
        = apri(QStringLiteral("SELECT * FROM MovPnTes INNER JOIN MovPnDett d ON MovPnTes.Anno = d.Anno "
                              "AND MovPnTes.NumReg = d.NumReg ORDER BY d.RigReg"));
    ASSERT_EQ(rs.ContaRec(k), 2);
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("MovPnTes.StatoIva")).toString(), QStringLiteral("A"));
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("MovPnTes.Anno")).toInt(), 2026);
    // The statement gives MovPnDett the alias d, and the field must answer to the table's real
    // name as well as to the alias.
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("MovPnDett.RigReg")).toInt(), 1);
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("d.RigReg")).toInt(), 1);
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("MovPnDett.Importo")).value<Valuta>(),
        Valuta::daDecimillesimi(105000));
    // A qualified name whose column does not exist raises, even though its table is in the join;
    // it is not quietly read as empty.
    EXPECT_EQ(numeroErrore([&] { rs.LeggiCampo(k, QStringLiteral("MovPnTes.Inesistente")); }),
        errori::ElementoNonTrovato);

    // Each changed column goes to its own table, by that table's key.
    rs.ProssimoRec(k);
    // The selection now stands on the second detail row. A single edit changes a column of the
    // header and one of the detail, and AggiornaRec writes both.
    rs.ModificaRec(k);
    rs.ScriviCampo(k, QStringLiteral("MovPnTes.StatoIva"), QStringLiteral("S"));
    rs.ScriviCampo(k, QStringLiteral("MovPnDett.DescrAgg"), QStringLiteral("seconda"));
    rs.AggiornaRec(k);
    EXPECT_EQ(valore(QStringLiteral("SELECT StatoIva FROM MovPnTes")).toString(), QStringLiteral("S"));
    // Looking the row up by the text just written shows where it landed: on RigReg 2, the row the
    // selection stood on, not on the first row of the same registration.
    EXPECT_EQ(valore(QStringLiteral("SELECT RigReg FROM MovPnDett WHERE DescrAgg = 'seconda'")).toInt(), 2);
    // The open selection shows the new value without being opened again.
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("MovPnDett.DescrAgg")).toString(), QStringLiteral("seconda"));
}

TEST_P(Recordset, ColonneConAliasEDaEspressioni)
{
    esegui(QStringLiteral("INSERT INTO MovPnDett (Anno, NumReg, RigReg, DareAvere, Importo, ImpostaIndetr) "
                          "VALUES (2026, 1, 1, 'D', 100, 22)"));
    // The three columns are a renamed one, an expression (100 - 22 = 78) and a window count named
    // without AS; the first two are then read by their alias.
    const QString k = apri(QStringLiteral("SELECT t.RigReg AS Riga, Importo - ImpostaIndetr AS Netto, "
                                          "COUNT(*) OVER () n FROM MovPnDett t"));
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("Riga")).toInt(), 1);
    EXPECT_EQ(ggUtil().CValuta(rs.LeggiCampo(k, QStringLiteral("Netto"))), Valuta(78));
    // Beginning the edit is accepted, since the row also has a column that comes straight from the
    // table. The refusal comes only when the computed field is written, as it has no column to go
    // to.
    rs.ModificaRec(k);
    EXPECT_EQ(
        numeroErrore([&] { rs.ScriviCampo(k, QStringLiteral("Netto"), 1); }), errori::CampoNonAggiornabile);
}

TEST_P(Recordset, SpostamentiFineEVuoto)
{
    // The years are 2021, 2022 and 2023, so positions 0, 1 and 2 can be told from the year read.
    for (int i = 1; i <= 3; ++i)
        esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (%1)").arg(2020 + i));
    const QString k = apri(QStringLiteral("SELECT * FROM TabEseCoge ORDER BY Anno"), tiporecdat::Snapshot);
    EXPECT_EQ(rs.PosizioneRec(k), 0);
    int visti = 0;
    while (!rs.FineRecDat(k)) {
        ++visti;
        rs.ProssimoRec(k);
    }
    EXPECT_EQ(visti, 3);
    // RecDatVuoto means that there is no current row, not that the selection has no rows: here
    // three rows were read, and it is true because the loop moved past the last one.
    EXPECT_TRUE(rs.RecDatVuoto(k));
    EXPECT_EQ(numeroErrore([&] { rs.LeggiCampo(k, QStringLiteral("Anno")); }), errori::NessunRecordCorrente);
    // Being past the end is not final for a snapshot: UltimoRec goes back to 2023, at position 2,
    // which is the count of 3 less one because positions start from 0.
    rs.UltimoRec(k);
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("Anno")).toInt(), 2023);
    EXPECT_EQ(rs.PosizioneRec(k), rs.ContaRec(k) - 1);
    rs.VaiPosizione(k, 1);
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("Anno")).toInt(), 2022);
    rs.PrimoRec(k);
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("Anno")).toInt(), 2021);

    const QString v = apri(QStringLiteral("SELECT * FROM TabEseCoge WHERE Anno = 1900"));
    EXPECT_TRUE(rs.RecDatVuoto(v));
    EXPECT_TRUE(rs.FineRecDat(v));
    EXPECT_EQ(rs.ContaRec(v), 0);
    // On a selection without rows the moves do nothing and raise nothing; it simply stays at the
    // end.
    rs.UltimoRec(v);
    rs.ProssimoRec(v);
    EXPECT_TRUE(rs.FineRecDat(v));
}

// Both loop shapes the routines use must delete every row: "delete until the end" and
// "delete, then move on".
TEST_P(Recordset, CancellaInCicloVisitaOgniRiga)
{
    for (int i = 1; i <= 4; ++i)
        esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (%1)").arg(2020 + i));
    // The years go from 2021 to 2024. The filter takes the first two, so the first loop must leave
    // exactly 2023 and 2024 for the second one.
    QString k = apri(QStringLiteral("SELECT * FROM TabEseCoge WHERE Anno <= 2022 ORDER BY Anno"));
    rs.PrimoRec(k);
    // Nothing in this loop moves the selection, so it ends only because each deletion leaves it on
    // the following row, or at the end after the last.
    while (!rs.FineRecDat(k))
        rs.CancellaRec(k);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM TabEseCoge")).toInt(), 2);

    k = apri(QStringLiteral("SELECT * FROM TabEseCoge ORDER BY Anno"));
    while (!rs.FineRecDat(k)) {
        // Here a move follows each deletion and must not skip a row: after 2023 is deleted,
        // ProssimoRec has to land on 2024. Stepping past it would leave one row in the table
        // instead of none.
        rs.CancellaRec(k);
        rs.ProssimoRec(k);
    }
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM TabEseCoge")).toInt(), 0);
    EXPECT_EQ(rs.ContaRec(k), 0);
}

TEST_P(Recordset, UnSnapshotNonSiScrive)
{
    esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2026)"));
    const QString k = apri(QStringLiteral("SELECT * FROM TabEseCoge"), tiporecdat::Snapshot);
    // The refusal comes when the edit is begun, so no edit is pending afterwards. That is why
    // ScriviCampo below fails with a different number, the one for writing without a new or edited
    // row.
    EXPECT_EQ(numeroErrore([&] { rs.ModificaRec(k); }), errori::SolaLettura);
    EXPECT_EQ(numeroErrore([&] { rs.CancellaRec(k); }), errori::SolaLettura);
    EXPECT_EQ(
        numeroErrore([&] { rs.ScriviCampo(k, QStringLiteral("Anno"), 1); }), errori::SenzaNuovoOModifica);
}

TEST_P(Recordset, ChiaveRiusataEChiusuraDoppia)
{
    esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno) VALUES (2026)"));
    const QString k = apri(QStringLiteral("SELECT * FROM TabEseCoge"));
    // Opening under a key already in use replaces its selection, here also changing its kind, and
    // returns the same key. No row has year 1, so RecDatVuoto shows that the key now leads to the
    // new selection.
    const QString stessa = rs.ApriRecDat(conn, chiave, k,
        QStringLiteral("SELECT * FROM TabEseCoge WHERE Anno = 1"), false, tiporecdat::Snapshot);
    EXPECT_EQ(stessa, k);
    EXPECT_TRUE(rs.RecDatVuoto(k));
    rs.ChiudiRecDat(k);
    // Closing a key that is already closed does nothing, whereas using it in any other call, such
    // as ContaRec, raises ElementoNonTrovato.
    rs.ChiudiRecDat(k);
    EXPECT_EQ(numeroErrore([&] { rs.ContaRec(k); }), errori::ElementoNonTrovato);
}

TEST_P(Recordset, NuovaRigaLeggeIValoriPredefinitiEVaiUltimoModificato)
{
    esegui(QStringLiteral("INSERT INTO MovPnDettApp (Anno, NumReg, RigReg) VALUES (2026, 1, 1)"));
    const QString k = apri(QStringLiteral("SELECT * FROM MovPnDettApp ORDER BY RigReg"));
    rs.NuovoRec(k);
    rs.ScriviCampo(k, QStringLiteral("Anno"), 2026);
    rs.ScriviCampo(k, QStringLiteral("NumReg"), 1);
    rs.ScriviCampo(k, QStringLiteral("RigReg"), 2);
    // The pending row is readable before it is written.
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("RigReg")).toInt(), 2);
    rs.AggiornaRec(k);
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("RigReg")).toInt(), 1); // still on the row it stood on
    // Adding a row does not move the selection; this call does, and is the way to read the values
    // the database gave to the row just added.
    rs.VaiUltimoModificato(k);
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("RigReg")).toInt(), 2);
    // CopiaTaglia and IvaPerCassa were not written before AggiornaRec, so the selection must have
    // picked up what the table filled in.
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("CopiaTaglia")).toInt(), 0); // the column default
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("IvaPerCassa")).toString(), QStringLiteral("N"));
    EXPECT_EQ(rs.ContaRec(k), 2);
}

TEST_P(Recordset, CopiaRecLasciaLaRigaApertaECopiaTuttiScrive)
{
    // Both markers take the same number, so the taxable amounts are 1.25, 2.25 and 3.25 and each
    // copied row can be recognised by its own.
    for (int r = 1; r <= 3; ++r)
        esegui(QStringLiteral(
            "INSERT INTO MovPnIva (Anno, NumReg, RigaIva, Iva, Imponibile) VALUES (2026, 9, %1, "
            "'22', %1.25)")
                   .arg(r));
    const QString da
        = apri(QStringLiteral("SELECT * FROM MovPnIva WHERE Anno = 2026 AND NumReg = 9 ORDER BY RigaIva"));
    const QString a = apri(QStringLiteral("SELECT * FROM MovPnIvaApp WHERE Anno = 2026 AND NumReg = 9"));
    // With 0 as the fourth argument the copied row is left pending, so NumReg can still be changed
    // from 9 to 10 before AggiornaRec writes it. CopiaDaDueSelezioniDiverseSullaStessaDestinazione
    // passes -1 there and finds the row written without a further call.
    EXPECT_EQ(rs.CopiaRec(da, a, -1, 0, 0), 0);
    rs.ScriviCampo(a, QStringLiteral("NumReg"), 10);
    rs.AggiornaRec(a);
    EXPECT_EQ(
        valore(QStringLiteral("SELECT Imponibile FROM MovPnIvaApp WHERE NumReg = 10")).toDouble(), 1.25);

    // The three rows keep NumReg 9, so they do not collide with the row stored under 10 just
    // before.
    EXPECT_EQ(rs.CopiaTuttiRec(da, a, -1, -1, -1), 0);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnIvaApp WHERE NumReg = 9")).toInt(), 3);
    // The source stands on its first row after the full copy, so the next copy meets the same
    // three rows again, and their keys are now taken.
    EXPECT_EQ(rs.PosizioneRec(da), 0);
    // A second full copy hits the key: the error number comes back, nothing is raised.
    const int32_t esito = rs.CopiaTuttiRec(da, a, -1, -1, -1);
    // The two engines report a duplicate key with different numbers, so code that handles this
    // case has to know both.
    EXPECT_EQ(esito, suServer() ? errori::ChiaveDuplicataOdbc : errori::ChiaveDuplicata);
}

TEST_P(Recordset, DoppioneRaisesIlNumeroDelMotoreELaRigaRestaPendente)
{
    esegui(QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg) VALUES ('C', 2026, 1)"));
    const QString k = apri(QStringLiteral("SELECT * FROM LockGest WHERE 1 = 0"));
    rs.NuovoRec(k);
    // Keys ignore case, so 'c' with the same year and number is a duplicate of the 'C' row already
    // stored.
    rs.ScriviCampo(k, QStringLiteral("Tipo"), QStringLiteral("c"));
    rs.ScriviCampo(k, QStringLiteral("Anno"), 2026);
    rs.ScriviCampo(k, QStringLiteral("NumReg"), 1);
    EXPECT_EQ(numeroErrore([&] { rs.AggiornaRec(k); }),
        suServer() ? errori::ChiaveDuplicataOdbc : errori::ChiaveDuplicata);
    // The refused row is still pending with its other fields, so changing the number alone and
    // writing again is enough, with no second NuovoRec.
    rs.ScriviCampo(k, QStringLiteral("NumReg"), 2);
    rs.AggiornaRec(k);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM LockGest")).toInt(), 2);
}

// Inside a transaction, as the numbering of due dates uses it: a taken key is answered false with
// the row still pending, and the transaction goes on to add the row under the next key.
TEST_P(Recordset, AggiuntaSeNuovaSaltaLaChiavePresaSenzaGuastareLaTransazione)
{
    esegui(QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg) VALUES ('C', 2026, 1)"));
    conn.IniziaTrans(chiave);
    const QString k = apri(QStringLiteral("SELECT * FROM LockGest WHERE 1 = 0"));
    rs.NuovoRec(k);
    rs.ScriviCampo(k, QStringLiteral("Tipo"), QStringLiteral("c"));
    rs.ScriviCampo(k, QStringLiteral("Anno"), 2026);
    rs.ScriviCampo(k, QStringLiteral("NumReg"), 1);
    // A taken key is an answer here and not an error, unlike with AggiornaRec. The read that
    // follows confirms that the pending row kept its values.
    EXPECT_FALSE(rs.AggiungiRecSeNuovo(k));
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("NumReg")).toInt(), 1);
    rs.ScriviCampo(k, QStringLiteral("NumReg"), 2);
    EXPECT_TRUE(rs.AggiungiRecSeNuovo(k));
    rs.VaiUltimoModificato(k);
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("NumReg")).toInt(), 2);
    conn.ConfermaTrans(chiave);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM LockGest")).toInt(), 2);

    // Without a new row there is nothing to add.
    EXPECT_THROW(rs.AggiungiRecSeNuovo(apri(QStringLiteral("SELECT * FROM LockGest WHERE 1 = 0"))), ErroreVb);
}

// A row numbered by its own write: one more than the highest number of its year, the first of a
// year without rows, the other years' numbers ignored; the recordset holds the number written.
TEST_P(Recordset, AggiuntaNumerataPrendeIlSeguenteDellAnno)
{
    // The year 2026 has a gap between 1 and 5 and the year 2025 goes up to 40, so the next number
    // for 2026 must be 6: neither 2, which would fill the gap, nor 41, which would ignore the
    // year.
    esegui(
        QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, Causale) VALUES (2026, 1, 'A'), (2026, 5, 'A'), "
                       "(2025, 40, 'A')"));
    conn.IniziaTrans(chiave);
    const QString k = apri(QStringLiteral("SELECT * FROM MovPnTes WHERE 1 = 0"));
    // NumReg is deliberately not written: AggiungiRecNumerato fills the field named first,
    // counting among the rows that share the value of the field named second, and returns the
    // number it gave.
    const auto aggiungi = [&](int anno) {
        rs.NuovoRec(k);
        rs.ScriviCampo(k, QStringLiteral("Anno"), anno);
        rs.ScriviCampo(k, QStringLiteral("Causale"), QStringLiteral("B"));
        return rs.AggiungiRecNumerato(k, QStringLiteral("NumReg"), QStringLiteral("Anno"));
    };
    EXPECT_EQ(aggiungi(2026), 6);
    rs.VaiUltimoModificato(k);
    EXPECT_EQ(rs.LeggiCampo(k, QStringLiteral("NumReg")).toInt(), 6);
    // The row numbered 6 is not committed yet, but it belongs to the same transaction and is
    // counted, so this one gets 7.
    EXPECT_EQ(aggiungi(2026), 7);
    EXPECT_EQ(aggiungi(2027), 1);
    conn.ConfermaTrans(chiave);
    EXPECT_EQ(
        valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE Anno = 2026 AND NumReg IN (6, 7) AND "
                              "Causale = 'B'"))
            .toInt(),
        2);
    EXPECT_EQ(
        valore(QStringLiteral("SELECT COUNT(*) FROM MovPnTes WHERE Anno = 2027 AND NumReg = 1")).toInt(), 1);

    // Without a new row there is nothing to add.
    EXPECT_THROW(rs.AggiungiRecNumerato(apri(QStringLiteral("SELECT * FROM MovPnTes WHERE 1 = 0")),
                     QStringLiteral("NumReg"), QStringLiteral("Anno")),
        ErroreVb);
}

// The copy matches fields by name once for a pair of layouts: a source of another layout, opened
// on the same target, is matched again and copies its own columns.
TEST_P(Recordset, CopiaDaDueSelezioniDiverseSullaStessaDestinazione)
{
    esegui(QStringLiteral("INSERT INTO MovPnIva (Anno, NumReg, RigaIva, Iva, Imponibile, Imposta) VALUES "
                          "(2026, 9, 1, '22', 100, 22)"));
    const QString a = apri(QStringLiteral("SELECT * FROM MovPnIvaApp WHERE 1 = 0"));
    const QString tutte = apri(QStringLiteral("SELECT * FROM MovPnIva WHERE NumReg = 9"));
    ASSERT_EQ(rs.CopiaRec(tutte, a, -1, -1, 0), 0);
    // This source lacks Imposta, lists Iva before RigaIva, and sets RigaIva to the constant 2 so
    // that its copy does not collide with the first. Fields paired by position, or with the
    // previous source's pairing, would end in the wrong columns.
    const QString poche = apri(
        QStringLiteral("SELECT Anno, NumReg, Iva, 2 AS RigaIva, Imponibile FROM MovPnIva WHERE NumReg = 9"));
    ASSERT_EQ(rs.CopiaRec(poche, a, -1, -1, 0), 0);
    EXPECT_EQ(valore(QStringLiteral("SELECT Imposta FROM MovPnIvaApp WHERE RigaIva = 1")).toDouble(), 22.0);
    // A column the source lacks stays Null; the 22 copied for the previous row must not carry
    // over.
    EXPECT_TRUE(valore(QStringLiteral("SELECT Imposta FROM MovPnIvaApp WHERE RigaIva = 2")).isNull());
    EXPECT_EQ(
        valore(QStringLiteral("SELECT Imponibile FROM MovPnIvaApp WHERE RigaIva = 2")).toDouble(), 100.0);
}

// A value changed by someone else after the read is not silently overwritten.
TEST_P(Recordset, ModificaDiUnaRigaCambiataDaAltri)
{
    esegui(QStringLiteral("INSERT INTO LibriIva (Anno, TipoReg, Pref, NumDoc) VALUES (2026, 'V', '', 5)"));
    const QString k = apri(QStringLiteral("SELECT * FROM LibriIva"));
    // The change goes straight to the table, so the selection still holds 5 while the table holds
    // 6. AggiornaRec must notice the difference and refuse.
    esegui(QStringLiteral("UPDATE LibriIva SET NumDoc = 6"));
    rs.ModificaRec(k);
    rs.ScriviCampo(k, QStringLiteral("NumDoc"), rs.LeggiCampo(k, QStringLiteral("NumDoc")).toInt() + 1);
    EXPECT_EQ(numeroErrore([&] { rs.AggiornaRec(k); }), errori::DatiCambiati);
    EXPECT_EQ(valore(QStringLiteral("SELECT NumDoc FROM LibriIva")).toInt(), 6);

    esegui(QStringLiteral("DELETE FROM LibriIva"));
    // The same edit is begun again on a row that no longer exists; a deleted row has its own
    // number, distinct from that of a changed one.
    rs.ModificaRec(k);
    rs.ScriviCampo(k, QStringLiteral("NumDoc"), 9);
    EXPECT_EQ(numeroErrore([&] { rs.AggiornaRec(k); }), errori::RecordEliminato);
}

// A row edited as the caller last read it, without reading it again: written while the table
// holds those values, refused when another changed it, told gone when it was deleted.
TEST_P(Recordset, ModificaDiUnaRigaComeLettaPrima)
{
    esegui(QStringLiteral("INSERT INTO LibriIva (Anno, TipoReg, Pref, NumDoc) VALUES (2026, 'V', '', 5)"));
    const QString k = apri(QStringLiteral("SELECT Anno, TipoReg, Pref, NumDoc FROM LibriIva WHERE 1 = 0"));
    // Tries to write a new number over a row believed to hold the one read, and returns the error
    // number, or 0 when written. The values given to ModificaRecLetto follow the order of the
    // columns in the SELECT.
    const auto scrivi = [&](int letto, int nuovo) {
        return numeroErrore([&] {
            rs.ModificaRecLetto(k, { 2026, QStringLiteral("V"), QStringLiteral(""), letto });
            rs.ScriviCampo(k, QStringLiteral("NumDoc"), nuovo);
            rs.AggiornaRec(k);
        });
    };
    EXPECT_EQ(scrivi(5, 6), 0);
    EXPECT_EQ(valore(QStringLiteral("SELECT NumDoc FROM LibriIva")).toInt(), 6);
    // The table holds 6 after the first write, so an edit that still claims to have read 5 is
    // refused and 6 remains.
    EXPECT_EQ(scrivi(5, 7), errori::DatiCambiati);
    EXPECT_EQ(valore(QStringLiteral("SELECT NumDoc FROM LibriIva")).toInt(), 6);
    esegui(QStringLiteral("DELETE FROM LibriIva"));
    EXPECT_EQ(scrivi(6, 8), errori::RecordEliminato);
    // One value for four columns: the list must match the columns of the selection, otherwise the
    // edit is not even begun.
    EXPECT_EQ(numeroErrore([&] { rs.ModificaRecLetto(k, { 2026 }); }), errori::ArgomentoNonValido);
}

// A row written under a requisite of its own (a code that must still be in its table) is written
// only while the requisite holds; when nothing is written, a requisite gone is told first, with
// its own refusal, then a row changed meanwhile, then one gone.
TEST_P(Recordset, ModificaSottoUnRequisito)
{
    // One combination of requisite and row state, with the outcome expected. Where the requisite
    // is missing and the row was also changed or deleted, the expected error is still
    // RequisitoMancante, which fixes the order of the refusals.
    struct Caso
    {
        const char *nome;
        bool contoTolto;
        const char *altri; // what another user does to the row meanwhile; empty: nothing
        int32_t errore;
        int numDoc; // the row's NumDoc afterwards; 0 when gone
    };
    const std::vector<Caso> casi {
        { "scritta", false, "", 0, 6 },
        { "requisitoMancante", true, "", errori::RequisitoMancante, 5 },
        { "requisitoMancanteERigaCambiata", true, "UPDATE LibriIva SET NumDoc = 9", errori::RequisitoMancante,
            9 },
        { "requisitoMancanteERigaTolta", true, "DELETE FROM LibriIva", errori::RequisitoMancante, 0 },
        { "rigaCambiata", false, "UPDATE LibriIva SET NumDoc = 9", errori::DatiCambiati, 9 },
        { "rigaTolta", false, "DELETE FROM LibriIva", errori::RecordEliminato, 0 },
    };
    // The placeholder for a bound text depends on the engine, so the dialect supplies it. One call
    // to arg puts it in all three places, and the values 01, 02 and 001 are listed in the order of
    // the conditions.
    const QString testo = conn.dialetto(chiave).Segnaposto(TipoCampo::Testo, true);
    const RequisitoScrittura requisito { QStringLiteral(
                                             "EXISTS (SELECT 1 FROM PianoConti WHERE Gruppo = %1 AND "
                                             "Mastro = %1 AND Conto = %1)")
                                             .arg(testo),
        { QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("001") },
        QStringLiteral("Codice inesistente nel campo Conto: 01-02-001") };
    const QString k = apri(QStringLiteral("SELECT Anno, TipoReg, Pref, NumDoc FROM LibriIva WHERE 1 = 0"));
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Both tables are emptied and filled again for each case, so no case depends on what the
        // previous one left.
        esegui(QStringLiteral("DELETE FROM LibriIva"));
        esegui(QStringLiteral("DELETE FROM PianoConti"));
        esegui(
            QStringLiteral("INSERT INTO LibriIva (Anno, TipoReg, Pref, NumDoc) VALUES (2026, 'V', '', 5)"));
        if (!c.contoTolto)
            esegui(QStringLiteral("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo) VALUES "
                                  "('01', '02', '001', 'Banca', '1')"));
        if (*c.altri)
            esegui(QString::fromLatin1(c.altri));
        // The edit claims NumDoc 5 whatever the other user did just before; that mismatch is what
        // the cases on a changed or deleted row rely on.
        rs.ModificaRecLetto(k, { 2026, QStringLiteral("V"), QStringLiteral(""), 5 });
        rs.ScriviCampo(k, QStringLiteral("NumDoc"), 6);
        QString detto;
        // Only the number comes out of numeroErrore, so the sentence is noted on the way and the
        // error raised again. It must be the one supplied with the requisite.
        EXPECT_EQ(numeroErrore([&] {
            try {
                rs.AggiornaRecSe(k, requisito);
            } catch (const ErroreVb &e) {
                detto = e.descrizione;
                throw;
            }
        }),
            c.errore);
        if (c.errore == errori::RequisitoMancante) {
            EXPECT_EQ(detto, requisito.rifiuto);
        }
        // With the row gone MAX gives Null, which COALESCE turns into the 0 the cases use for a
        // deleted row.
        EXPECT_EQ(valore(QStringLiteral("SELECT COALESCE(MAX(NumDoc), 0) FROM LibriIva")).toInt(), c.numDoc);
    }
}

// A row edited as read, every field written and one changed: a field left as read (a number, a
// date, a Null) that another user changed meanwhile still refuses the write, and the other user's
// value stays; untouched, the row holds what was written.
TEST_P(Recordset, ModificaComeLettaRifiutaICampiLasciatiCambiatiDaAltri)
{
    // The row expected afterwards is given as one text, RigLiv|ImportoMon|Iva: "1|20|" means level
    // 1, amount 20 and a Null Iva.
    struct Caso
    {
        const char *nome;
        QString altri; // what another user does to the row meanwhile; empty: nothing
        int32_t errore;
        const char *riga; // the row afterwards
    };
    const QString data = ggUtil().FormatSql(QDate(2026, 2, 1), tiposql::Data);
    const std::vector<Caso> casi {
        { "scritta", {}, 0, "1|20|" },
        { "numeroCambiato", QStringLiteral("UPDATE MovPnDettApp SET RigLiv = 5"), errori::DatiCambiati,
            "5|10|" },
        { "dataCambiata", QStringLiteral("UPDATE MovPnDettApp SET DataCompDa = %1").arg(data),
            errori::DatiCambiati, "1|10|" },
        { "nulloScritto", QStringLiteral("UPDATE MovPnDettApp SET Iva = '22'"), errori::DatiCambiati,
            "1|10|22" },
    };
    const QString k = apri(QStringLiteral(
        "SELECT Anno, NumReg, RigReg, RigLiv, DataCompDa, ImportoMon, Iva FROM MovPnDettApp WHERE 1 = 0"));
    const QDate dal(2026, 1, 1);
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        esegui(
            QStringLiteral("INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, CopiaTaglia, DataCompDa, "
                           "ImportoMon, Importo) VALUES (2026, 7, 1, 1, 0, %1, 10, 10)")
                .arg(ggUtil().FormatSql(dal, tiposql::Data)));
        if (!c.altri.isEmpty())
            esegui(c.altri);
        EXPECT_EQ(numeroErrore([&] {
            // The last value says that Iva was read as Null. In SQL an equality with Null does not
            // hold, so this field needs a test of its own: it must match in the first case and
            // fail once another user has written '22'.
            rs.ModificaRecLetto(k, { 2026, 7, 1, 1, dal, 10, QVariant() });
            const QVariantList nuovi { 2026, 7, 1, 1, dal, 20, QVariant() };
            // All seven fields are written, though only the amount changes, from 10 to 20. Writing
            // a field with the value it was read with must not exclude it from the comparison with
            // the table.
            for (int i = 0; i < nuovi.size(); ++i)
                rs.ScriviCampo(k,
                    QStringLiteral("Anno,NumReg,RigReg,RigLiv,DataCompDa,ImportoMon,Iva").split(u',').at(i),
                    nuovi[i]);
            rs.AggiornaRec(k);
        }),
            c.errore);
        // The casts drop the decimals, so that the amount reads as 20 whatever number format the
        // engine uses, and a Null Iva becomes empty text; without COALESCE it would make the whole
        // concatenation Null.
        EXPECT_EQ(valore(QStringLiteral("SELECT RigLiv || '|' || CAST(CAST(ImportoMon AS INTEGER) AS "
                                        "VARCHAR(10)) || '|' || COALESCE(Iva, '') FROM MovPnDettApp"))
                      .toString(),
            QString::fromLatin1(c.riga));
        if (c.errore == 0) {
            EXPECT_EQ(valore(QStringLiteral("SELECT DataCompDa FROM MovPnDettApp")).toDate(), dal);
        }
    }
}

TEST_P(Recordset, IlModelloSegueLeRighe)
{
    esegui(QStringLiteral("INSERT INTO TabEseCoge (Anno, TipoContabilita) VALUES (2026, 'G')"));
    const QString k = apri(QStringLiteral("SELECT Anno, TipoContabilita FROM TabEseCoge"));
    // The model is a live view of the selection and not a copy: the row deleted below through the
    // manager disappears from this same pointer. The test does not delete the model.
    QAbstractItemModel *m = rs.RecordsetDao(k);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->columnCount(), 2);
    EXPECT_EQ(m->data(m->index(0, 1)).toString(), QStringLiteral("G"));
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Anno"));
    rs.CancellaRec(k);
    EXPECT_EQ(m->rowCount(), 0);
}

// GoogleTest applies this to every TEST_P of the fixture in the same program, including the one
// defined after this line.
INSTANTIATE_TEST_SUITE_P(Motori, Recordset, PN_MOTORI_DB);

} // namespace

namespace {

// Null fields are written as the word, the others bound: rows of one recordset that alternate
// between Null and a value in the same field each keep their own, and a Null key text stays the
// empty text.
TEST_P(Recordset, CampiNulliScrittiComeNullEAltriLegatiRigaPerRiga)
{
    const QString k = apri(QStringLiteral("SELECT * FROM LibriIva WHERE 1 = 0"));
    // The four rows cover each combination of Null and value in the two fields. The number goes
    // Null, 7, Null, 9, so a value left bound from the row before would show up in row C.
    const struct
    {
        const char *pref;
        QVariant numDoc;
        QVariant data;
    } righe[] = { { "A", QVariant(), QVariant() }, { "B", 7, QDate(2026, 3, 9) },
        { "C", QVariant(), QDate(2026, 4, 1) }, { "D", 9, QVariant() } };
    for (const auto &r : righe) {
        rs.NuovoRec(k);
        rs.ScriviCampo(k, QStringLiteral("Anno"), 2026);
        rs.ScriviCampo(k, QStringLiteral("TipoReg"), QStringLiteral("V"));
        rs.ScriviCampo(k, QStringLiteral("Pref"), QString::fromLatin1(r.pref));
        rs.ScriviCampo(k, QStringLiteral("NumDoc"), r.numDoc);
        rs.ScriviCampo(k, QStringLiteral("DataUltDoc"), r.data);
        rs.ScriviCampo(k, QStringLiteral("Attivita"), QVariant());
        rs.AggiornaRec(k);
    }
    // Here the key texts themselves are given as Null. The year 2027 puts this row after the other
    // four in the order used for reading back.
    rs.NuovoRec(k);
    rs.ScriviCampo(k, QStringLiteral("Anno"), 2027);
    rs.ScriviCampo(k, QStringLiteral("TipoReg"), QVariant());
    rs.ScriviCampo(k, QStringLiteral("Pref"), QVariant());
    rs.AggiornaRec(k);

    // Ordering by year and prefix brings the rows back as A, B, C, D, in step with the array, so
    // they can be compared one by one.
    const QString l
        = apri(QStringLiteral("SELECT * FROM LibriIva ORDER BY Anno, Pref"), tiporecdat::Snapshot);
    ASSERT_EQ(rs.ContaRec(l), 5);
    for (const auto &r : righe) {
        SCOPED_TRACE(r.pref);
        EXPECT_EQ(rs.LeggiCampo(l, QStringLiteral("Pref")).toString(), QString::fromLatin1(r.pref));
        EXPECT_EQ(rs.LeggiCampoNull(l, QStringLiteral("NumDoc")).isNull(), r.numDoc.isNull());
        if (!r.numDoc.isNull()) {
            EXPECT_EQ(rs.LeggiCampo(l, QStringLiteral("NumDoc")).toInt(), r.numDoc.toInt());
        }
        EXPECT_EQ(rs.LeggiCampoNull(l, QStringLiteral("DataUltDoc")).isNull(), r.data.isNull());
        if (!r.data.isNull()) {
            EXPECT_EQ(rs.LeggiCampoNull(l, QStringLiteral("DataUltDoc")).toDate(), r.data.toDate());
        }
        EXPECT_TRUE(rs.LeggiCampoNull(l, QStringLiteral("Attivita")).isNull());
        // After the fourth move the selection stands on the 2027 row, the one the checks after the
        // loop read.
        rs.ProssimoRec(l);
    }
    // The key texts given as Null are the empty text, as before.
    EXPECT_EQ(rs.LeggiCampoNull(l, QStringLiteral("TipoReg")).toString(), QString());
    EXPECT_FALSE(rs.LeggiCampoNull(l, QStringLiteral("TipoReg")).isNull());
}

} // namespace
