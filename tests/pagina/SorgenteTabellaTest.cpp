// The record source's reads with their values bound, on a table with a key of a year and four
// texts (the account progressives), on both engines: the first, last, next and previous row in
// key order, a key known in part, a key part held fixed, the search, an empty table and texts
// that differ only in case or carry a quote.

#include "kit/ui/SorgenteRecord.h"
#include "platform/util/Valuta.h"
#include "support/DatabaseProva.h"

#include <gtest/gtest.h>

namespace pn::test {
namespace {

// Exercises SorgenteTabella on PdcProg, reading single rows by movement, by search and by key.
// SetUp binds the source to the table, riempi() stores six rows whose amounts run from 1 to 6 in
// key order, and riga() builds a whole or partial key to start from. Results are reduced by
// quale() to that amount, so an expected 3 means the third row of the key order and 0 means no
// row. A test on a filled table must call riempi() itself, since SetUp leaves the table without
// rows.
class SorgenteProgressivi : public DbProva
{
protected:
    void SetUp() override
    {
        // Comes first because the source built below takes the connection and its key from the
        // base fixture.
        DbProva::SetUp();
        // The numbers are positions in the column list: 0 to 4 form the key, in this order, and
        // ProgrDare at position 5 is read but takes no part in it.
        sorgente = std::make_unique<SorgenteTabella>(conn, chiave, QStringLiteral("PdcProg"),
            QStringList { QStringLiteral("Anno"), QStringLiteral("PartTipo"), QStringLiteral("CoPartGruppo"),
                QStringLiteral("CoPartMastro"), QStringLiteral("CoPartConto"), QStringLiteral("ProgrDare") },
            QList<int> { 0, 1, 2, 3, 4 });
    }

    // The values are pasted into the statement as SQL, so a caller must quote the texts and double
    // a quote inside them.
    void inserisci(const char *valori)
    {
        esegui(QStringLiteral("INSERT INTO PdcProg (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, "
                              "ProgrDare) VALUES (%1)")
                   .arg(QString::fromLatin1(valori)));
    }

    // Adding a row in the middle of the key order breaks the link between amount and position that
    // the expected numbers rely on. For instance 00010A is 3 because it follows 000100 within the
    // same year, type, group and mastro.
    void riempi()
    {
        for (const char *r : { "2025, '1', '01', '02', '000900', 1", "2026, '1', '01', '02', '000100', 2",
                 "2026, '1', '01', '02', '00010A', 3", "2026, '1', '01', '03', '000001', 4",
                 "2026, '3', '01', '02', '000100', 5", "2027, '1', '01', '01', '000001', 6" })
            inserisci(r);
    }

    // A key; the parts not given are not known.
    static RigaSorgente riga(int anno, const char *tipo = nullptr, const char *gruppo = nullptr,
        const char *mastro = nullptr, const char *conto = nullptr)
    {
        // A part not given becomes an invalid QVariant, which is different from an empty text.
        const auto testo = [](const char *t) { return t ? QVariant(QString::fromLatin1(t)) : QVariant(); };
        return { anno, testo(tipo), testo(gruppo), testo(mastro), testo(conto), QVariant() };
    }

    // The amount of the row found, which tells the rows apart; 0 when none.
    static int quale(const RigaSorgente &r)
    {
        // Valuta counts ten-thousandths, so a stored 3 is held as 30000 and the division by the
        // scale brings back 3.
        return static_cast<int>(r.value(5).value<Valuta>().decimillesimi() / Valuta::Scala);
    }
    // No stored amount is 0, so 0 can stand for a missing row without being mistaken for one.
    static int quale(const std::optional<RigaSorgente> &r) { return r ? quale(*r) : 0; }

    std::unique_ptr<SorgenteTabella> sorgente;
};

TEST_P(SorgenteProgressivi, PrimoUltimoSuccessivoEPrecedenteNellOrdineDellaChiave)
{
    riempi();
    const struct
    {
        const char *nome;
        Direzione direzione;
        // Left empty when the movement has no starting row.
        RigaSorgente da;
        int atteso;
    } casi[] = {
        { "primo", Direzione::Primo, {}, 1 },
        { "ultimo", Direzione::Ultimo, {}, 6 },
        { "successivo", Direzione::Successivo, riga(2026, "1", "01", "02", "000100"), 3 },
        { "successivo nel mastro dopo", Direzione::Successivo, riga(2026, "1", "01", "02", "00010A"), 4 },
        { "successivo nell'anno dopo", Direzione::Successivo, riga(2026, "3", "01", "02", "000100"), 6 },
        { "precedente nell'anno prima", Direzione::Precedente, riga(2026, "1", "01", "02", "000100"), 1 },
        { "precedente", Direzione::Precedente, riga(2026, "1", "01", "03", "000001"), 3 },
        { "dopo l'ultimo", Direzione::Successivo, riga(2027, "1", "01", "01", "000001"), 0 },
        { "prima del primo", Direzione::Precedente, riga(2025, "1", "01", "02", "000900"), 0 },
        { "maiuscole o minuscole sono uguali", Direzione::Successivo, riga(2026, "1", "01", "02", "00010a"),
            4 },
        { "una chiave nota in parte sta prima delle sue righe", Direzione::Successivo, riga(2026), 2 },
        { "e dopo quelle dell'anno prima", Direzione::Precedente, riga(2026), 1 },
        { "nota fino al tipo", Direzione::Successivo, riga(2026, "3"), 5 },
    };
    // Unknown parts sort before any value. From 2026 alone the next row is therefore 2, the first
    // of that year, and the previous one is 1, the last of 2025; from 2026 and type 3 the next is
    // 5.
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // An empty row means no start and is passed as a null pointer, not as a key with unknown
        // parts.
        const bool conDa = !c.da.isEmpty();
        EXPECT_EQ(quale(sorgente->Muovi(c.direzione, conDa ? &c.da : nullptr, {})), c.atteso);
    }
}

TEST_P(SorgenteProgressivi, UnaParteDellaChiaveTenutaFissaLimitaIlMovimento)
{
    riempi();
    const std::vector<CriterioRicerca> anno2026 { { QStringLiteral("Anno"), OperatoreRicerca::Uguale,
        2026 } };
    // Without the fixed year these two would be rows 1 and 6.
    EXPECT_EQ(quale(sorgente->Muovi(Direzione::Primo, nullptr, anno2026)), 2);
    EXPECT_EQ(quale(sorgente->Muovi(Direzione::Ultimo, nullptr, anno2026)), 5);
    const RigaSorgente ultimaDel2026 = riga(2026, "3", "01", "02", "000100");
    // Row 6 does follow in the table, but it belongs to 2027, so the movement ends here.
    EXPECT_EQ(quale(sorgente->Muovi(Direzione::Successivo, &ultimaDel2026, anno2026)), 0);
    const RigaSorgente primaDel2026 = riga(2026, "1", "01", "02", "000100");
    // In the same way row 1, of 2025, is not reached going back.
    EXPECT_EQ(quale(sorgente->Muovi(Direzione::Precedente, &primaDel2026, anno2026)), 0);
}

TEST_P(SorgenteProgressivi, RicercaConIValoriLegati)
{
    riempi();
    // The doubled quote is SQL writing; the account stored is O'1.
    inserisci("2026, '1', '01', '02', 'O''1', 7");
    // Gives the amounts in the order the rows came, so the comparisons below check the order as
    // well as the choice of rows.
    const auto cerca = [&](std::vector<CriterioRicerca> criteri) {
        QList<int> trovate;
        for (const RigaSorgente &r : sorgente->Cerca(criteri, 10))
            trovate << quale(r);
        return trovate;
    };
    const QString conto = QStringLiteral("CoPartConto");
    EXPECT_EQ(
        cerca({ { conto, OperatoreRicerca::Uguale, QStringLiteral("000100") } }), (QList<int> { 2, 5 }));
    EXPECT_EQ(cerca({ { conto, OperatoreRicerca::Uguale, QStringLiteral("00010a") } }), (QList<int> { 3 }));
    // The quote arrives as part of the value, undoubled, and the case of the letter does not
    // matter.
    EXPECT_EQ(cerca({ { conto, OperatoreRicerca::Uguale, QStringLiteral("o'1") } }), (QList<int> { 7 }));
    EXPECT_EQ(
        cerca({ { conto, OperatoreRicerca::Inizia, QStringLiteral("00010") } }), (QList<int> { 2, 3, 5 }));
    // The order is that of the key, not of the amount: row 7 lies in mastro 02 and so comes before
    // row 4, which lies in mastro 03. Row 3 is left out because the comparison is strict.
    EXPECT_EQ(
        cerca({ { QStringLiteral("Anno"), OperatoreRicerca::Uguale, 2026 },
            { QStringLiteral("ProgrDare"), OperatoreRicerca::Maggiore, QVariant::fromValue(Valuta(3)) } }),
        (QList<int> { 7, 4, 5 }));
    // The whole text is compared with the accounts as one value, and none equals it.
    EXPECT_EQ(cerca({ { conto, OperatoreRicerca::Uguale, QStringLiteral("' OR 1 = 1 --") } }), QList<int> {});
    // Fixes the first four key parts and leaves the operator on the last to the caller. Inside
    // this test the name hides the fixture's own chiave.
    const auto chiave = [&](OperatoreRicerca perConto, const char *testo) {
        return std::vector<CriterioRicerca> { { QStringLiteral("Anno"), OperatoreRicerca::Uguale, 2026 },
            { QStringLiteral("PartTipo"), OperatoreRicerca::Uguale, QStringLiteral("1") },
            { QStringLiteral("CoPartGruppo"), OperatoreRicerca::Uguale, QStringLiteral("01") },
            { QStringLiteral("CoPartMastro"), OperatoreRicerca::Uguale, QStringLiteral("02") },
            { conto, perConto, QString::fromLatin1(testo) } };
    };
    EXPECT_EQ(cerca(chiave(OperatoreRicerca::Uguale, "000100")), (QList<int> { 2 }));
    // Row 5 also starts with 00010 but has type 3, so the fixed parts exclude it.
    EXPECT_EQ(cerca(chiave(OperatoreRicerca::Inizia, "00010")), (QList<int> { 2, 3 }));
    // Reading by key follows the same rule on case as the search.
    EXPECT_EQ(quale(sorgente->Leggi(riga(2026, "1", "01", "02", "o'1"))), 7);
}

TEST_P(SorgenteProgressivi, UnaTabellaVuotaNonHaRighe)
{
    EXPECT_FALSE(sorgente->Muovi(Direzione::Primo, nullptr, {}).has_value());
    EXPECT_FALSE(sorgente->Muovi(Direzione::Ultimo, nullptr, {}).has_value());
    // The starting key need not exist in the table; here no row does.
    const RigaSorgente da = riga(2026, "1", "01", "02", "000100");
    EXPECT_FALSE(sorgente->Muovi(Direzione::Successivo, &da, {}).has_value());
    EXPECT_FALSE(sorgente->Muovi(Direzione::Precedente, &da, {}).has_value());
    EXPECT_TRUE(sorgente->Cerca({}, 2).empty());
    EXPECT_FALSE(sorgente->Leggi(da).has_value());
    // The last number of an empty table is a plain 0, not a missing value.
    EXPECT_EQ(sorgente->UltimoNumero(0, da), 0);
}

// Runs the suite on each engine in PN_MOTORI_DB, with the same expected rows, so ordering and case
// rules have to agree between them.
INSTANTIATE_TEST_SUITE_P(Motori, SorgenteProgressivi, PN_MOTORI_DB);

} // namespace
} // namespace pn::test
