// Reference tables that the program only reads, and tables of other programs of the suite.
// They are created here for new company databases and for test fixtures.

#include "platform/db/CatalogoDef.h"

namespace pn::tabelle {

namespace {

// Makes text columns without default, in the order given. The tables below use it for their runs
// of text columns and add the columns of other types between one run and the next.
std::vector<Colonna> testi(std::initializer_list<const char *> nomi)
{
    std::vector<Colonna> c;
    for (const char *n : nomi)
        c.push_back(C(n));
    return c;
}

// Instalment pairs of a payment condition: enough for the longest schedule in use.
constexpr int RatePagamento = 36;

} // namespace

// Appends the tables in a fixed order. The long ones are put together in a block of their own,
// because their column list is moved into the table and must not be used afterwards.
void Riferimento(std::vector<Tabella> &t)
{
    {
        // The list grows piece by piece so that dates, numbers and short integers fall between the
        // text columns at their place. Each loop runs over the temporary list that testi returns,
        // which lives until that loop ends.
        std::vector<Colonna> c = testi({ "Gruppo", "Mastro", "Conto", "Descrizione", "Tipo", "Pagamento",
            "Moneta", "SiValuta", "GruppoContr", "MastroContr", "ContoContr" });
        c.push_back(C("DataChiu", DT));
        for (const Colonna &x : testi({ "CliForFittizio", "Banca", "CCorrente", "RagRB", "NoteCF", "Iva",
                 "GruppoCFColl", "MastroCFColl", "ContoCFColl", "PartIva" }))
            c.push_back(x);
        c.push_back(C("PercRitAcc", DBL));
        for (const Colonna &x : testi({ "SoggRitAcconto", "BlackList", "OperazRilev", "IvaCassaDisabil" }))
            c.push_back(x);
        c.push_back(C("DataProcConcDa", DT));
        c.push_back(C("DataProcConcA", DT));
        for (const Colonna &x : testi({ "Stato", "Ventilazione", "CdcObblig", "CDC", "CompGiornMens" }))
            c.push_back(x);
        c.push_back(C("Provv1", DBL));
        c.push_back(C("BeneServizio"));
        // These four are 16-bit integers, so they cannot come from testi, which makes text columns
        // only.
        for (const char *n : { "MeseNoEf1", "MeseNoEf2", "GioMesSucc1", "GioMesSucc2" })
            c.push_back(C(n, I16));
        for (const Colonna &x : testi({ "Cointest", "Email", "Email2", "Email3", "Email4" }))
            c.push_back(x);
        t.push_back(T("PianoConti", std::move(c), K({ "Gruppo", "Mastro", "Conto" })));
    }

    t.push_back(T("PdcCointTest", testi({ "Cointest", "Descrizione" }), K({ "Cointest" })));
    // The key covers every column: a row is a bare link between a Cointest and an account. The
    // same account can stand under two Cointest values, but not twice under one.
    t.push_back(T("PdcCointDett", testi({ "Cointest", "Gruppo", "Mastro", "Conto" }),
        K({ "Cointest", "Gruppo", "Mastro", "Conto" })));

    {
        // A one-letter flag is a text column like any other here. None of these columns has a
        // default, so code that reads a flag must expect Null as well as a letter.
        std::vector<Colonna> c = testi({ "Causale", "Descrizione", "TipoCausale", "TipoReg", "SegnoPrinc",
            "IvaGruppo", "IvaMastro", "IvaConto", "IntraCee", "DescrAgg", "InValuta", "ObbProtocollo",
            "ObbDocumento", "PagInc", "Prefisso", "Trasportatori", "PartGruppo", "PartMastro", "PartConto",
            "CoPartGruppo", "CoPartMastro", "CoPartConto", "ObbCondPag", "RegInsoluto", "PagamInsoluto",
            "Iva", "GenDaCespiti", "CespitiCausale", "CausConcatenata", "RegimeMargine", "RevCharge" });
        c.push_back(C("PercCostoInded", DBL));
        c.push_back(C("CausRit"));
        c.push_back(C("PercRitAcc", DBL));
        for (const Colonna &x :
            testi({ "ImportNoCee", "NotaVar", "ImportAutRsm", "FattDett", "SplitPay", "TipoPartita" }))
            c.push_back(x);
        t.push_back(T("Causali", std::move(c), K({ "Causale" })));
    }

    // Riga is in the key, so a Causale has as many rows as it needs, each with its own number, and
    // reading them in order of Riga follows the key.
    t.push_back(T("CauGuida",
        { C("Causale"), C("Riga", I16), C("Segno"), C("Gruppo"), C("Mastro"), C("Conto"), C("Iva") },
        K({ "Causale", "Riga" })));

    t.push_back(T("TabIva",
        { C("Iva"), C("Descrizione"), C("DescrizioneBreve"), C("TipoIva"), C("Aliquota", DBL),
            C("PercNonDetr", DBL), C("Scorporo"), C("AggPlafond"), C("EsclBollato"), C("IvaMargine", DBL),
            C("RevCharge"), C("CodSostScorp"), C("CodVentSpec"), C("AllegCF"), C("ImpIvaNonEsp"),
            C("FornImpSenzaSepDic") },
        K({ "Iva" })));

    {
        // The columns are 8 fixed ones, then Periodo1 to Periodo36, then Percentuale1 to
        // Percentuale36, then the last 2: 82 in all. The two halves of a pair are therefore 36
        // columns apart, and code should reach them by name.
        std::vector<Colonna> c = { C("Pagamento"), C("Descrizione"), C("Decorrenza"), C("GiornoFisso", I16),
            C("Periodicita"), C("NumGGMM", I16), C("NumScad", I16), C("TrattamIva") };
        // Colonna is filled directly because C takes a character literal, while these names are
        // composed at run time. The empty default leaves a pair that an insert omits Null, not
        // zero.
        for (int i = 1; i <= RatePagamento; ++i)
            c.push_back(Colonna { QStringLiteral("Periodo%1").arg(i), I16, {} });
        // Must run to the same bound as the loop above, or some periods would have no percentage.
        for (int i = 1; i <= RatePagamento; ++i)
            c.push_back(Colonna { QStringLiteral("Percentuale%1").arg(i), DBL, {} });
        c.push_back(C("PagTipo"));
        c.push_back(C("ScadValuta"));
        t.push_back(T("Pagamenti", std::move(c), K({ "Pagamento" })));
    }

    t.push_back(T("PagTipi", testi({ "PagTipo", "Descrizione", "RegIncAut" }), K({ "PagTipo" })));
    t.push_back(T("Monete",
        { C("Moneta"), C("Descrizione"), C("NumDec", I16), C("NumDecGest", I16), C("Operatore"), C("Cee") },
        K({ "Moneta" })));
    // Exchange rates of the foreign currencies, one per currency and day from which it holds.
    t.push_back(T("Cambi", { C("Moneta"), C("Data", DT), C("Cambio", DBL) }, K({ "Moneta", "Data" })));
    t.push_back(T("CentriDiCosto", testi({ "CentroDiCosto", "Descrizione" }), K({ "CentroDiCosto" })));
    t.push_back(T("Contratti", testi({ "Contratto", "Descrizione", "CIG", "CUP" }), K({ "Contratto" })));
    t.push_back(T("BeniUsati", testi({ "BeneUsato", "Descrizione", "DescLib1" }), K({ "BeneUsato" })));
    t.push_back(T("DitAttivita", testi({ "DitAttivita" }), K({ "DitAttivita" })));
    // The key is the year alone, so a year can have only one row.
    t.push_back(
        T("TabEseCoge", { C("Anno", I16), C("TipoContabilita"), C("DataUltArtStamp", DT) }, K({ "Anno" })));

    // Other programs of the suite.
    t.push_back(T("FatTest", { C("Anno", I16), C("NumRif", I32), C("FattAccomp") }, K({ "Anno", "NumRif" })));
    // An invoice can have several due dates, so the index on Anno and NumRif, the key of FatTest,
    // is not unique. With no primary key, two rows equal in every column cannot be told apart.
    t.push_back(T("FatScadenze",
        { C("Anno", I16), C("NumRif", I32), C("DataScad", DT), C("Importo", IMP), C("ImportoEuro", IMP),
            C("PagTipo") },
        {}, { K({ "Anno", "NumRif" }) }));
    // The key has the names and types of the XmlAnno and XmlNumRif columns of the entry headers,
    // so the two can be matched directly.
    t.push_back(T("FatXmlTest", { C("XmlAnno", I16), C("XmlNumRif", I32), C("Contabilizzato") },
        K({ "XmlAnno", "XmlNumRif" })));
    // A single column with neither key nor index: a row is identified by its value.
    t.push_back(T("CespitiTab", { C("CausaleRegPerdita") }, {}));
    // A row can name two registrations, one in each pair of year and number. Each pair has its own
    // index, so a search by registration is served whichever pair holds it.
    t.push_back(T("CespitiMov",
        { C("StatoPn"), C("AnnoPn", I16), C("NumRegPn", I32), C("AnnoPnPerdFisc", I16),
            C("NumRegPnPerdFisc", I32) },
        {}, { K({ "AnnoPn", "NumRegPn" }), K({ "AnnoPnPerdFisc", "NumRegPnPerdFisc" }) }));
}

} // namespace pn::tabelle
