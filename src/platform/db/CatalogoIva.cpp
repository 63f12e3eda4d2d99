// VAT progressives, the VAT summary and the tables of VAT on a cash basis, each with the
// simulation copy ("App") that a simulated run writes.

#include "platform/db/CatalogoDef.h"

namespace pn::tabelle {

namespace {

// Makes one amount column per name, in the order given, each with the default 0, so that an insert
// leaving some of them out stores zeros there and sums over them meet no Null.
std::vector<Colonna> importiZero(std::initializer_list<const char *> nomi)
{
    std::vector<Colonna> c;
    for (const char *n : nomi)
        c.push_back(C(n, IMP, "0"));
    return c;
}

// Works on its own copy of the first list and appends the second, so the key columns written first
// stay first. A name present in both lists is not noticed and would be declared twice.
std::vector<Colonna> unisci(std::vector<Colonna> a, const std::vector<Colonna> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// The unique key of MovPnCassaTes and MovPnCassaTesApp is built from this list, and other code can
// ask for the same six columns. A change here therefore changes the constraint on both tables.
QStringList ChiaveDocumentoCassa()
{
    return K({ "PreDoc", "NumDoc", "DataDoc", "GruppoPartita", "MastroPartita", "ContoPartita" });
}

void ProgressiviIva(std::vector<Tabella> &t)
{
    // Built once for both tables below, so the simulation copy cannot differ from the real one by
    // a column. The five key columns have no default; the 33 amounts do, so a row inserted with
    // its key alone starts from zero everywhere.
    const auto ivaProg = unisci({ C("Anno", I16), C("Iva"), C("TipoReg"), C("Pref"), C("Periodo", I16) },
        importiZero({ "ImponibileND", "ImpostaND", "ImponibCee", "ImpostaCee", "ImponibRevCharge",
            "ImpostaRevCharge", "ImponibAutImpNoCee", "ImpostaAutImpNoCee", "ImponibAutImpRSM",
            "ImpostaAutImpRSM", "ImponibSosp", "ImpostaSosp", "ImponibSplitPayIncSosp",
            "ImpostaSplitPayIncSosp", "ImponibSplitPay", "ImpostaSplitPay", "ImponibSospIncPag",
            "ImpostaSospIncPag", "ImponibSospIncPagAnno", "ImpostaSospIncPagAnno", "ImponibTrasp",
            "ImpostaTrasp", "Imponibile", "Imposta", "BaseVentilaz", "ImponibIvaCassa", "ImpostaIvaCassa",
            "ImponibIvaCassaIncPag", "ImpostaIvaCassaIncPag", "ImponibIvaCassaIncPagAnno",
            "ImpostaIvaCassaIncPagAnno", "ImponibIvaCassaIncPagScad", "ImpostaIvaCassaIncPagScad" }));
    // T takes its columns by value: each turn gets its own copy and `ivaProg` is still whole for
    // the second.
    for (const char *nome : { "IvaProg", "IvaProgApp" })
        t.push_back(T(nome, ivaProg, K({ "Anno", "Iva", "TipoReg", "Pref", "Periodo" })));

    for (const char *nome : { "IvaProgPeriod", "IvaProgPeriodApp" })
        t.push_back(
            T(nome, { C("Anno", I16), C("DitAttivita"), C("Periodo", I16), C("IncassiDaVent", IMP, "0") },
                K({ "Anno", "DitAttivita", "Periodo" })));

    // Keyed like IvaProgPeriod, but with no App table, as are PdcProgIva and IvaRiep below. Only
    // PlafondUtil starts from 0; Plafond and PercContr are Null when an insert omits them.
    t.push_back(T("Plafond",
        { C("Anno", I16), C("DitAttivita"), C("Periodo", I16), C("Plafond", IMP), C("PercContr", DBL),
            C("PlafondUtil", IMP, "0") },
        K({ "Anno", "DitAttivita", "Periodo" })));

    // CliCoint is part of the key, so one account can have several rows in a year and its total is
    // their sum. NumFat is written out by hand because importiZero makes amounts only, and this is
    // a 32-bit integer.
    t.push_back(T("PdcProgIva",
        unisci({ C("Anno", I16), C("PartTipo"), C("CoPartGruppo"), C("CoPartMastro"), C("CoPartConto"),
                   C("CliCoint"), C("Imponibile", IMP, "0"), C("Imposta", IMP, "0"), C("Esente", IMP, "0"),
                   C("NumFat", I32, "0") },
            importiZero({ "CFImpon", "CFImposta", "CFEsente", "CFNonImpon", "CFImpNonEsposto",
                "FornImpSenzaSepDic", "ImponRifAnnoPrec", "ImpostaRifAnnoPrec", "EsenteRifAnnoPrec",
                "NonImponRifAnnoPrec", "ImpNonEspostoRifAnnoPrec", "FornImpSenzaSepDicAnnoPrec" })),
        K({ "Anno", "PartTipo", "CoPartGruppo", "CoPartMastro", "CoPartConto", "CliCoint" })));

    // One row per year and DitAttivita, with no period in the key. Plafond is a text column here,
    // unlike the amount of the same name in the table Plafond.
    t.push_back(T("IvaRiep",
        { C("Anno", I16), C("DitAttivita"), C("UltPerElab", I16), C("TipoLiq"), C("DataUltAgg", DT),
            C("IvaPerCassaUltAgg", DT), C("IvaPerCassaDa", DT), C("IvaPerCassaA", DT), C("Plafond") },
        K({ "Anno", "DitAttivita" })));

    // VAT on a cash basis. Amounts are written as double literals; every amount column that is
    // not listed as nullable defaults to 0. One document per invoice: its six-value key is unique,
    // so that collections and credit notes can never be split between two copies of it.
    for (const char *nome : { "MovPnCassaTes", "MovPnCassaTesApp" })
        t.push_back(T(nome,
            { C("Identif", I32), C("PreDoc"), C("NumDoc"), C("DataDoc", DT), C("GruppoPartita"),
                C("MastroPartita"), C("ContoPartita"), C("AnnoReg", I16), C("NumReg", I32),
                C("DataSaldo", DT), C("ImpTotale", IMP, "0"), C("Saldato"), C("SegnoPrinc"), C("TipoReg"),
                C("AnnoIva", I16), C("PeriodoIva", I16), C("PreProt"), C("NumProt", I32), C("DataProt", DT),
                C("ImpNotaVar", IMP), C("ImportoFineAnno", IMP), C("DataAggioFine", DT), C("AnnoMovIva", I16),
                C("NumRegMovIva", I32) },
            K({ "Identif" }), {}, { ChiaveDocumentoCassa() }));

    // A document has one row for each Iva value: with two of them, Identif 7 has two rows, and a
    // second row with the same pair is refused. The catalogue declares no foreign keys, so the
    // link to the header by Identif is kept only by the code that writes.
    for (const char *nome : { "MovPnCassaDet", "MovPnCassaDetApp" })
        t.push_back(T(nome,
            { C("Identif", I32), C("Iva"), C("AnnoReg", I16), C("NumReg", I32), C("RigIva", I32),
                C("Imponibile", IMP, "0"), C("Imposta", IMP, "0"), C("ImponibileVar", IMP, "0"),
                C("ImpostaVar", IMP, "0") },
            K({ "Identif", "Iva" })));

    for (const char *nome : { "MovPnCassaIncassi", "MovPnCassaIncassiApp" })
        t.push_back(T(nome,
            { C("Identif", I32), C("AnnoReg", I16), C("NumReg", I32), C("RigReg", I32),
                C("Importo", IMP, "0"), C("DareAvere"), C("AnnoMovIva", I16), C("NumRegMovIva", I32),
                C("IncNotaVar") },
            K({ "Identif", "AnnoReg", "NumReg", "RigReg" })));

    // There is no primary key, so a row is identified by all its columns. The index is not unique
    // and repeats the key of MovPnCassaIncassi: one collection can have many rows here, for
    // instance one per Iva value, and they are found together.
    for (const char *nome : { "MovPnCassaIncDet", "MovPnCassaIncDetApp" })
        t.push_back(T(nome,
            { C("Identif", I32), C("Iva"), C("AnnoPer", I16), C("Periodo", I16), C("AnnoReg", I16),
                C("NumReg", I32), C("RigReg", I32), C("Imponibile", IMP, "0"), C("Imposta", IMP, "0"),
                C("PassatoAnno") },
            {}, { K({ "Identif", "AnnoReg", "NumReg", "RigReg" }) }));
}

} // namespace pn::tabelle
