/*
 * Each method formats INSERT text for the tables it fills and hands it to the callback given at
 * construction, so the builder holds no connection and keeps no record of what it wrote. Row
 * contents come mostly from small aggregates whose defaults fit together as an ordinary sale, and
 * a caller overrides just the fields its case is about. Text goes through Txt and amounts through
 * Num; both turn a null pointer into SQL NULL. Nothing checks that the tables agree, so the caller
 * must use matching codes, years and entry numbers across calls.
 */
#pragma once

// A small company for the VAT update tests: causals, VAT codes, accounts, co-holder groups,
// books, summaries, plafond rows, entries with their line 1 and VAT rows, entry locks.

#include "platform/util/Utilita.h"

#include <QString>
#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace pn::test {

// The result goes into the statement as it is, with no quotes around the placeholder, so FormatSql
// has to deliver a complete text literal. A null pointer gives the keyword NULL, while "" still
// goes through FormatSql as text.
inline QString Txt(const char *s)
{
    return s ? ggUtil().FormatSql(QString::fromUtf8(s), tiposql::Testo) : QStringLiteral("NULL");
}

// The characters are copied unquoted, so the argument must already be a valid SQL number with a
// dot for decimals, such as "2.2". Passing amounts as text keeps them exactly as the test wrote
// them.
inline QString Num(const char *s)
{
    return s ? QString::fromLatin1(s) : QStringLiteral("NULL");
}

class DittaIvaProva
{
public:
    // The callback must not be empty, since calling an empty std::function throws. Whatever it
    // captures has to outlive this object.
    explicit DittaIvaProva(std::function<void(const QString &)> esegui)
        : esegui_(std::move(esegui))
    { }

    // Callers fill these structs with designated initializers, which C++ accepts only in
    // declaration order, so moving a field can stop the tests from compiling. The default code
    // "FV" is also the default of Movimento::causale, which ties the two rows together.
    struct Causale
    {
        const char *codice = "FV";
        const char *tipoCausale = "V";
        const char *tipoReg = "V";
        const char *fattDett = nullptr;
        const char *splitPay = nullptr;
    };
    // Passing all the strings in one arg call replaces the markers in a single pass, so a value
    // that itself contains "%2" is not expanded again.
    void causale(const Causale &c)
    {
        esegui_(
            QStringLiteral("INSERT INTO Causali (Causale, TipoCausale, TipoReg, FattDett, SplitPay) VALUES "
                           "(%1, %2, %3, %4, %5)")
                .arg(Txt(c.codice), Txt(c.tipoCausale), Txt(c.tipoReg), Txt(c.fattDett), Txt(c.splitPay)));
    }

    // The default code "22" matches RigaIva::iva. The fields left at nullptr are written as NULL,
    // so a test turns on one special treatment by setting one field.
    struct CodiceIva
    {
        const char *codice = "22";
        const char *tipoIva = "0";
        const char *allegCF = "S";
        const char *impIvaNonEsp = nullptr;
        const char *fornImpSenzaSepDic = nullptr;
        const char *aggPlafond = nullptr;
        const char *codVentSpec = nullptr;
    };
    void iva(const CodiceIva &c)
    {
        esegui_(QStringLiteral("INSERT INTO TabIva (Iva, TipoIva, AllegCF, ImpIvaNonEsp, FornImpSenzaSepDic, "
                               "AggPlafond, CodVentSpec) VALUES (%1, %2, %3, %4, %5, %6, %7)")
                    .arg(Txt(c.codice), Txt(c.tipoIva), Txt(c.allegCF), Txt(c.impIvaNonEsp),
                        Txt(c.fornImpSenzaSepDic), Txt(c.aggPlafond), Txt(c.codVentSpec)));
    }

    // A co-holder group named here is just a reference; its own rows come from cointestatari.
    void conto(const char *gruppo, const char *mastro, const char *conto, const char *tipo,
        const char *cointest = nullptr)
    {
        esegui_(QStringLiteral(
            "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, Cointest) VALUES (%1, %2, %3, %4, %5)")
                    .arg(Txt(gruppo), Txt(mastro), Txt(conto), Txt(tipo), Txt(cointest)));
    }

    // A co-holder group and its member accounts (group, ledger, account).
    void cointestatari(const char *gruppo, const std::vector<std::array<const char *, 3>> &membri)
    {
        // The group row goes in before the member rows that carry its key. An empty member list
        // leaves a group without members.
        esegui_(
            QStringLiteral("INSERT INTO PdcCointTest (Cointest, Descrizione) VALUES (%1, 'Cointestatari')")
                .arg(Txt(gruppo)));
        // Members are not looked up in PianoConti, so a test can list an account that the chart
        // lacks.
        for (const auto &m : membri)
            esegui_(QStringLiteral(
                "INSERT INTO PdcCointDett (Cointest, Gruppo, Mastro, Conto) VALUES (%1, %2, %3, %4)")
                        .arg(Txt(gruppo), Txt(m[0]), Txt(m[1]), Txt(m[2])));
    }

    void libro(int anno, const char *tipoReg, const char *pref, const char *attivita)
    {
        // Each arg call fills the lowest markers still open: the year takes %1, then the three
        // strings take %2 to %4. The order of the calls therefore has to follow the numbering.
        esegui_(QStringLiteral("INSERT INTO LibriIva (Anno, TipoReg, Pref, Attivita) VALUES (%1, %2, %3, %4)")
                    .arg(anno)
                    .arg(Txt(tipoReg), Txt(pref), Txt(attivita)));
    }

    void riepilogo(int anno, const char *attivita, const char *tipoLiq, const char *plafond = nullptr)
    {
        esegui_(QStringLiteral(
            "INSERT INTO IvaRiep (Anno, DitAttivita, TipoLiq, Plafond) VALUES (%1, %2, %3, %4)")
                    .arg(anno)
                    .arg(Txt(attivita), Txt(tipoLiq), Txt(plafond)));
    }

    // The ceiling is fixed at 50000 in the statement; a test varies just the used part, which is
    // written as a number and not as quoted text.
    void plafond(int anno, const char *attivita, int periodo, const char *utilizzato = "0")
    {
        esegui_(QStringLiteral("INSERT INTO Plafond (Anno, DitAttivita, Periodo, Plafond, PlafondUtil) "
                               "VALUES (%1, %2, %3, 50000, %4)")
                    .arg(anno)
                    .arg(Txt(attivita))
                    .arg(periodo)
                    .arg(Num(utilizzato)));
    }

    // The defaults describe entry 2025/1 of 10 May 2025. The empty preProt matches a book whose
    // pref is "", and a null statoIva stands for an entry not yet updated.
    struct Movimento
    {
        int anno = 2025;
        int numReg = 1;
        const char *dataReg = "2025-05-10";
        const char *causale = "FV";
        const char *preProt = "";
        int annoIva = 0, periodoIva = 0; // 0 = Null
        const char *dataDoc = nullptr;
        const char *rifAnniPrec = "N";
        const char *statoIva = nullptr;
    };
    void movimento(const Movimento &m)
    {
        // Zero is the sentinel for NULL, so a literal 0 cannot be stored in AnnoIva or PeriodoIva
        // through this struct.
        auto n = [](int v) { return v ? QString::number(v) : QStringLiteral("NULL"); };
        // The two numbers take %1 and %2, the seven strings %3 to %9, and the last call %10. Qt
        // reads two-digit markers whole, so %10 is not taken for %1 followed by a zero.
        // IvaPerCassa is fixed at 'N'.
        esegui_(QStringLiteral(
            "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreProt, AnnoIva, PeriodoIva, "
            "DataDoc, IvaPerCassa, RifAnniPrec, StatoIva) VALUES (%1, %2, %3, %4, %5, %6, %7, "
            "%8, 'N', %9, %10)")
                    .arg(m.anno)
                    .arg(m.numReg)
                    .arg(Txt(m.dataReg), Txt(m.causale), Txt(m.preProt), n(m.annoIva), n(m.periodoIva),
                        Txt(m.dataDoc), Txt(m.rifAnniPrec))
                    .arg(Txt(m.statoIva)));
    }

    // Line 1 of an entry: its customer or supplier.
    void rigaUno(
        int anno, int numReg, const char *tipo, const char *gruppo, const char *mastro, const char *conto)
    {
        // RigReg is fixed at 1, so this is meant to be called once per entry.
        esegui_(QStringLiteral("INSERT INTO MovPnDett (Anno, NumReg, RigReg, TipoPartita, GruppoPartita, "
                               "MastroPartita, ContoPartita) VALUES (%1, %2, 1, %3, %4, %5, %6)")
                    .arg(anno)
                    .arg(numReg)
                    .arg(Txt(tipo), Txt(gruppo), Txt(mastro), Txt(conto)));
    }

    // The default is 100 taxed with 22 on customer 06.01.0001. An entry with several VAT rows sets
    // riga on each further one, as the row number is not advanced here.
    struct RigaIva
    {
        int riga = 1;
        const char *iva = "22";
        const char *imponibile = "100";
        const char *imposta = "22";
        const char *imponibileND = "0";
        const char *impostaND = "0";
        const char *ventilazione = "0";
        const char *tipo = "C";
        const char *gruppo = "06";
        const char *mastro = "01";
        const char *conto = "0001";
    };
    void rigaIva(int anno, int numReg, const RigaIva &r)
    {
        // Amounts pass through Num and codes through Txt, so a code such as "0001" keeps its
        // leading zeros. The three numbers fill %1 to %3, the nine strings %4 to %12, and the
        // account %13.
        esegui_(
            QStringLiteral("INSERT INTO MovPnIva (Anno, NumReg, RigaIva, Iva, Imponibile, Imposta, "
                           "ImponibileND, ImpostaND, ImpVentilazione, TipoPartita, GruppoPartita, "
                           "MastroPartita, ContoPartita) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, "
                           "%11, %12, %13)")
                .arg(anno)
                .arg(numReg)
                .arg(r.riga)
                .arg(Txt(r.iva), Num(r.imponibile), Num(r.imposta), Num(r.imponibileND), Num(r.impostaND),
                    Num(r.ventilazione), Txt(r.tipo), Txt(r.gruppo), Txt(r.mastro))
                .arg(Txt(r.conto)));
    }

    // The lock row that another workstation holds on a journal entry.
    // `tipo` is the archive's lock kind: "C" the journal, "X" the off-books entries.
    void blocco(int anno, int numReg, const char *utente, const char *tipo = "C")
    {
        // Only Tipo follows the argument; Stato and Gestione keep their fixed values for the "X"
        // kind too.
        esegui_(QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) VALUES "
                               "(%1, %2, %3, %4, '1', 'C')")
                    .arg(Txt(tipo))
                    .arg(anno)
                    .arg(numReg)
                    .arg(Txt(utente)));
    }

private:
    // It returns nothing, so a failed INSERT is noticed only if the callback itself reports it.
    std::function<void(const QString &)> esegui_;
};

} // namespace pn::test
