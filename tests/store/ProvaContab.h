/*
 * Builds entries as plain values and turns them into INSERT statements, each handed to a callback,
 * so the caller decides on which connection and in which transaction they run. A Registrazione is
 * filled by hand or by Acconto, takes lines such as those of FatturaVendita, and goes to
 * ScriviRegistrazione with the names of the tables to write. RiferimentiContab feeds the same kind
 * of callback with the rows that the codes in those entries refer to. Nothing is kept between
 * calls or read back, so a bad value shows only when its statement runs.
 */
#pragma once

// Entries to post, written into the source tables of an archive, and the reference data the
// posting reads: causals, VAT codes, payment conditions, accounts and currencies.

#include "platform/util/Utilita.h"
#include "store/Archivi.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace pn::test {

// One journal line; a missing entry-currency amount is the management one.
struct Linea
{
    // Only the pointers are kept: text that is not a literal must outlive the line. These six have
    // no default, and one left out becomes null and is written as NULL.
    const char *tipo, *gruppo, *mastro, *conto, *dareAvere, *importo;
    const char *iva = nullptr;
    const char *imposta = nullptr;
    const char *forzatura = nullptr;
    const char *importoMon = nullptr;
    const char *impostaMon = nullptr;
};

// One entry: its header and its lines, with two VAT rows unless told otherwise.
struct Registrazione
{
    // The same default number as PostaFattura and ModificaCopie use, so a test that changes it
    // must pass the new one to them too.
    int32_t numReg = 7;
    const char *causale = "FV";
    const char *pagamento = "M3F";
    const char *dataReg = "2026-03-10";
    const char *moneta = "Euro";
    double cambio = 1;
    const char *preProt = "V";
    int32_t numProt = 42;
    const char *preDoc = "A";
    const char *numDoc = "17";
    const char *dataDoc = "2026-01-15";
    // Zero is written as 0, not as NULL; Acconto sets both fields.
    int16_t annoFat = 0;
    int32_t numRifFat = 0;
    std::vector<Linea> righe;
    int righeIva = 2;
};

// A sales invoice of 1.000,00 + VAT 220,00 to customer 01-03-101.
inline std::vector<Linea> FatturaVendita()
{
    // Debit 1220 equals credit 1000 + 220. The customer's line must stay first: ModificaCopie
    // unbalances the entry by skipping RigReg 1.
    return { { "3", "01", "03", "101", "D", "1220" }, { "1", "40", "10", "001", "A", "1000", "22", "220" },
        { "1", "25", "01", "001", "A", "220", nullptr, nullptr, "I" } };
}

// A payment on account of `importo` from customer 01-03-101, registration `numReg` of causal "GC",
// on the invoicing program's document 2026/`numRifFat`.
inline Registrazione Acconto(const char *importo, int32_t numRifFat = 55, int32_t numReg = 3)
{
    Registrazione r;
    r.numReg = numReg;
    r.causale = "GC";
    r.annoFat = 2026;
    r.numRifFat = numRifFat;
    // Both lines carry the same amount on opposite sides, so the entry balances whatever `importo`
    // is. They share the caller's pointer, which must stay valid until the entry is written.
    r.righe = { { "1", "18", "01", "001", "D", importo }, { "3", "01", "03", "101", "A", importo } };
    // No line here has a VAT code, so the default two VAT rows would belong to nothing.
    r.righeIva = 0;
    return r;
}

// A null pointer becomes SQL NULL, which is how a test leaves a text or date column unset.
inline QString Lit(const char *valore, int16_t tipo)
{
    return valore ? ggUtil().FormatSql(QString::fromUtf8(valore), tipo) : QStringLiteral("NULL");
}

// The text enters the statement unquoted and unchecked, so it must already be an SQL number with a
// decimal point: "1220.50", not "1.220,50".
inline QString LitNum(const char *valore)
{
    return valore ? QString::fromLatin1(valore) : QStringLiteral("NULL");
}

// The header into the archive's header table; the lines and VAT rows into `righe` and `iva`
// (the working tables to post from, or the archive's own for a posted entry).
inline void ScriviRegistrazione(const std::function<void(const QString &)> &esegui, const QString &testata,
    const QString &righe, const QString &iva, const Registrazione &r, bool conTestata = true)
{
    const auto txt = [](const char *v) { return Lit(v, tiposql::Testo); };
    const auto data = [](const char *v) { return Lit(v, tiposql::Data); };
    // The values are joined, never put through a second .arg(): a document number may hold "%".
    const auto inserisci = [&](const QString &tabella, const char *colonne, const QStringList &valori) {
        // Columns and values pair up by position only, so a new column needs its value at the same
        // place in the list.
        esegui(QStringLiteral("INSERT INTO ") + tabella + QStringLiteral(" (") + QLatin1String(colonne)
            + QStringLiteral(") VALUES (") + valori.join(QStringLiteral(", ")) + u')');
    };
    const QString numReg = QString::number(r.numReg), numProt = QString::number(r.numProt);
    // False adds lines and VAT rows alone, for a header that is already there. The protocol date
    // takes the registration date, here and on the lines. The exchange rate keeps six significant
    // digits, as QString::number does by default: 1.2345678 is written as 1.23457.
    if (conTestata)
        inserisci(testata,
            "Anno, NumReg, DataReg, Causale, Pagamento, PreDoc, NumDoc, DataDoc, PreProt, NumProt, DataProt, "
            "Moneta, Cambio, CIG, AnnoFat, NumRifFat",
            { QStringLiteral("2026"), numReg, data(r.dataReg), txt(r.causale), txt(r.pagamento),
                txt(r.preDoc), txt(r.numDoc), data(r.dataDoc), txt(r.preProt), numProt, data(r.dataReg),
                txt(r.moneta), QString::number(r.cambio), QStringLiteral("'CIG9'"),
                QString::number(r.annoFat), QString::number(r.numRifFat) });
    // Rows are numbered from 1 in the order of the vector, and the same number serves as RigReg
    // and RigLiv.
    int rig = 0;
    for (const Linea &l : r.righe) {
        ++rig;
        inserisci(righe,
            "Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, MastroPartita, ContoPartita, "
            "DareAvere, "
            "Importo, ImportoMon, Iva, Imposta, ImpostaMon, Forzatura, PreProt, NumProt, DataProt, PreDoc, "
            "NumDoc, DataDoc, DescrAgg",
            { QStringLiteral("2026"), numReg, QString::number(rig), QString::number(rig), txt(l.tipo),
                txt(l.gruppo), txt(l.mastro), txt(l.conto), txt(l.dareAvere), LitNum(l.importo),
                LitNum(l.importoMon ? l.importoMon : l.importo), txt(l.iva), LitNum(l.imposta),
                LitNum(l.impostaMon ? l.impostaMon : l.imposta), txt(l.forzatura), txt(r.preProt), numProt,
                data(r.dataReg), txt(r.preDoc), txt(r.numDoc), data(r.dataDoc), QStringLiteral("'riga'") });
    }
    // Each row is fixed at 500 + 110, whatever the lines say: the default two add up to the 1000 +
    // 220 of FatturaVendita, while three would give 1500 + 330.
    for (int i = 1; i <= r.righeIva; ++i)
        esegui(QStringLiteral(
            "INSERT INTO %1 (Anno, NumReg, RigaIva, Iva, Imponibile, Imposta) VALUES (2026, %2, "
            "%3, '22', 500, 110)")
                   .arg(iva)
                   .arg(r.numReg)
                   .arg(i));
}

// Causals, VAT codes, payment conditions, accounts and currencies of the posting tests.
inline void RiferimentiContab(const std::function<void(const QString &)> &esegui)
{
    // Each causal sets just the flags its case needs. Some name another causal: FA names RIT, IMP
    // names IMC and IMV names IVC, all present here, while IMX names NONCE, which has no row.
    esegui(QStringLiteral("INSERT INTO Causali (Causale, TipoCausale, TipoReg, InValuta, RegInsoluto, "
                          "CausRit, IntraCee, RevCharge, "
                          "ImportNoCee, CausConcatenata, CoPartGruppo) VALUES "
                          "('FV', 'V', 'V', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
                          "('NC', 'VS', 'V', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
                          "('FA', 'A', 'A', NULL, NULL, 'RIT', NULL, NULL, NULL, NULL, NULL), "
                          "('FI', 'A', 'A', NULL, NULL, NULL, 'S', NULL, NULL, NULL, NULL), "
                          "('RC', 'A', 'A', NULL, NULL, NULL, NULL, 'S', NULL, NULL, NULL), "
                          "('RCM', 'A', 'A', NULL, NULL, NULL, NULL, 'M', NULL, NULL, NULL), "
                          "('IMP', 'A', 'A', NULL, NULL, NULL, NULL, NULL, 'S', 'IMC', NULL), "
                          "('IMC', 'A', 'V', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
                          "('IMV', 'A', 'A', NULL, NULL, NULL, NULL, NULL, 'S', 'IVC', NULL), "
                          "('IVC', 'V', 'V', NULL, NULL, NULL, NULL, NULL, NULL, NULL, '01'), "
                          "('IMX', 'A', 'A', NULL, NULL, NULL, NULL, NULL, 'S', 'NONCE', NULL), "
                          "('GC', 'C', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
                          "('INS', 'C', 'V', NULL, 'S', NULL, NULL, NULL, NULL, NULL, NULL), "
                          "('FVE', 'V', 'V', 'S', NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
                          "('APE', 'AP', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
                          "('RIT', 'C', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"));
    esegui(QStringLiteral(
        "INSERT INTO TabIva (Iva, Aliquota, RevCharge) VALUES ('22', 22, 'N'), ('RC22', 22, 'S')"));
    // M3F and M3N differ only in ScadValuta, so a different result between them comes from that
    // flag. NOS has -1 in NumScad, and BAD is the one with a Periodicita other than M.
    esegui(QStringLiteral(
        "INSERT INTO Pagamenti (Pagamento, Decorrenza, GiornoFisso, Periodicita, NumGGMM, NumScad, "
        "TrattamIva, "
        "PagTipo, ScadValuta) VALUES ('M3F', 'F', 0, 'M', 1, 3, NULL, 'RB', 'S'), "
        "('M3N', 'F', 0, 'M', 1, 3, NULL, 'RB', 'N'), ('NOS', 'F', 0, 'M', 1, -1, NULL, 'RD', 'S'), "
        "('BAD', 'F', 0, 'Q', 1, 2, NULL, 'RB', 'S')"));
    // Only RB has a description; the RD used by NOS finds no row here.
    esegui(QStringLiteral("INSERT INTO PagTipi (PagTipo, Descrizione) VALUES ('RB', 'Ricevuta bancaria')"));
    // 01-03-101 is the customer of FatturaVendita and Acconto, with bank details filled in; 102
    // lacks the current account. The last two accounts differ only in number and BeneServizio. The
    // invoice's accounts 40-10-001 and 25-01-001 have no row.
    esegui(QStringLiteral(
        "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, Banca, CCorrente, RagRB, BeneServizio) VALUES "
        "('01', '03', '101', '3', 'Intesa', 'IT60X0542811101000000123456', 'S', NULL), "
        "('01', '03', '102', '3', 'Carige', NULL, NULL, NULL), "
        "('02', '01', '201', '2', 'Unicredit', 'IT02A0200802480000100000001', 'N', NULL), "
        "('60', '01', '002', '1', NULL, NULL, NULL, 'C'), ('60', '01', '003', '1', NULL, NULL, NULL, 'S')"));
    // "Euro" must match the default currency of Registrazione. USD differs from it in both
    // decimals and operator.
    esegui(QStringLiteral("INSERT INTO Monete (Moneta, NumDec, NumDecGest, Operatore) VALUES ('USD', 3, 4, "
                          "'*'), ('Euro', 2, 4, '/')"));
}

} // namespace pn::test
