// Entry locks, the three journal archives with their working copies, account progressives and
// the VAT books with their protocol numerators.

#include "platform/db/CatalogoDef.h"

namespace pn::tabelle {

namespace {

std::vector<Colonna> colonneTestata()
{
    return {
        C("Anno", I16),
        C("NumReg", I32),
        C("DataReg", DT),
        C("Causale"),
        C("DescrCausale"),
        C("InValuta"),
        C("PreProt"),
        C("NumProt", I32),
        C("DataProt", DT),
        C("DescrAgg"),
        C("PreDoc"),
        C("NumDoc"),
        C("DataDoc", DT),
        C("DescrLib"),
        C("PeriodoIva", I16),
        C("AnnoIva", I16),
        C("Pagamento"),
        C("DatiIntraCee"),
        C("Moneta"),
        C("Cambio", DBL),
        C("CentroDiCosto"),
        C("StatoGio"),
        C("StatoIva"),
        C("DataScad", DT),
        C("Trasferito"),
        C("RifAnniPrec", TX, "'N'"),
        C("BlackList", TX, "'N'"),
        C("OperazRilev", TX, "'N'"),
        C("Contratto"),
        C("CIG"),
        C("CUP"),
        C("DocCollegato"),
        C("AnnoFat", I16),
        C("NumRifFat", I32),
        C("PreDocOrig"),
        C("NumDocOrig"),
        C("DataDocOrig", DT),
        C("IvaPerCassa", TX, "'N'"),
        C("DataIncasso", DT),
        C("XmlAnno", I16),
        C("XmlNumRif", I32),
        C("FEDataRicSdi", DT),
        C("FEidentificativoSdi"),
        // The purchase a companion registration follows (integration or closing): its year and
        // number; and which of its kinds of companions the registration is ("IntraCee",
        // "ImportNoCee", "RevCharge"; Null when written before the kind was recorded).
        C("AnnoRegOrig", I16),
        C("NumRegOrig", I32),
        C("TipoCollegata"),
    };
}

std::vector<Colonna> colonneRighe()
{
    return {
        C("Anno", I16),
        C("NumReg", I32),
        C("RigReg", I32),
        C("RigLiv", I32),
        C("CopiaTaglia", I16, "0"),
        C("PreProt"),
        C("NumProt", I32),
        C("DataProt", DT),
        C("PreDoc"),
        C("NumDoc"),
        C("DataDoc", DT),
        C("TipoPartita"),
        C("GruppoPartita"),
        C("MastroPartita"),
        C("ContoPartita"),
        C("TipoCPartita"),
        C("GruppoCPartita"),
        C("MastroCPartita"),
        C("ContoCPartita"),
        C("DareAvere"),
        C("ImportoMon", IMP),
        C("Importo", IMP),
        C("Cambio", DBL),
        C("Iva"),
        C("ImpostaMon", IMP),
        C("Imposta", IMP),
        C("ImpostaIndetrMon", IMP),
        C("ImpostaIndetr", IMP),
        C("Forzatura"),
        C("ForzaturaMonCor"),
        C("CentroDiCosto"),
        C("DescrAgg"),
        C("CompGiornMens"),
        C("DataCompDa", DT),
        C("DataCompA", DT),
        C("BeneUsato"),
        C("BlackList"),
        C("GruppoBlackList"),
        C("MastroBlackList"),
        C("ContoBlackList"),
        C("IvaPerCassa", TX, "'N'"),
        C("FlagPartChiusa"),
        C("SoggRitAcc"),
    };
}

std::vector<Colonna> colonneIva()
{
    return {
        C("Anno", I16),
        C("NumReg", I32),
        C("RigaIva", I32),
        C("Iva"),
        C("TipoPartita"),
        C("GruppoPartita"),
        C("MastroPartita"),
        C("ContoPartita"),
        C("ImponibileMon", IMP),
        C("Imponibile", IMP),
        C("ImpostaMon", IMP),
        C("Imposta", IMP),
        C("ImpostaNDMon", IMP),
        C("ImpostaND", IMP),
        C("ImponibileNDMon", IMP),
        C("ImponibileND", IMP),
        C("ImpVentilazione", IMP),
    };
}

} // namespace

std::vector<QStringList> IndiciListaTestate()
{
    return { K({ "Anno", "DataReg", "NumReg" }), K({ "DataReg", "NumReg", "Anno" }), K({ "Causale" }),
        K({ "PreProt", "NumProt" }), K({ "DataProt" }), K({ "PreDoc", "NumDoc" }), K({ "DataDoc" }),
        K({ "Contratto" }), K({ "AnnoIva", "PeriodoIva" }) };
}

std::vector<QStringList> IndiciListaRighe()
{
    return { K({ "GruppoPartita", "MastroPartita", "ContoPartita" }) };
}

QStringList IndicePartite()
{
    return K(
        { "TipoPartita", "GruppoPartita", "MastroPartita", "ContoPartita", "PreDoc", "DataDoc", "NumDoc" });
}

void ArchiviMovimenti(std::vector<Tabella> &t)
{
    t.push_back(T("LockGest",
        { C("Tipo"), C("Anno", I16), C("NumReg", I32), C("Utente"), C("Stato"), C("Ora", DTO), C("Gestione"),
            C("Varie"), C("PadreTipo"), C("PadreAnno", I16), C("PadreNumReg", I32) },
        K({ "Tipo", "Anno", "NumReg" })));

    // The entry list reads the headers in date order, within a year or across all of them, and
    // filters them by these columns; the VAT runs read a period by its dates and by its VAT months;
    // the next number over a range of years reads the highest numbers first; the companions of a
    // purchase are read by the purchase they name.
    for (const char *nome : { "MovPnTes", "MovPnTesFitt", "MovPnTesFatt" }) {
        auto indici = IndiciListaTestate();
        indici.push_back(K({ "NumReg", "Anno" }));
        // A purchase's companions are found by the purchase they name.
        indici.push_back(K({ "AnnoRegOrig", "NumRegOrig" }));
        t.push_back(T(nome, colonneTestata(), K({ "Anno", "NumReg" }), std::move(indici)));
    }

    // The open items of an account read its lines document by document, in the documents' order;
    // the command that makes a purchase's missing companions looks for a closing that names no
    // purchase by the year and protocol its line 1 carries.
    for (const char *nome : { "MovPnDett", "MovPnDettFitt", "MovPnDettFatt" }) {
        auto indici = IndiciListaRighe();
        indici.push_back(IndicePartite());
        indici.push_back(K({ "Anno", "NumProt", "RigReg" }));
        t.push_back(T(nome, colonneRighe(), K({ "Anno", "NumReg", "RigReg" }), std::move(indici)));
    }
    for (const char *nome : { "MovPnDettApp", "MovPNDettFittApp", "MovPNDettFattApp" })
        t.push_back(T(nome, colonneRighe(), K({ "Anno", "NumReg", "RigReg" })));
    {
        auto colonne = colonneRighe();
        colonne.insert(colonne.begin(), C("Utente"));
        QStringList partite = IndicePartite();
        partite.prepend(QStringLiteral("Utente"));
        t.push_back(
            T("MovPnDettTmp", std::move(colonne), K({ "Utente", "Anno", "NumReg", "RigReg" }), { partite }));
    }

    for (const char *nome :
        { "MovPnIva", "MovPnIvaFitt", "MovPnIvaFatt", "MovPnIvaApp", "MovPNIvaFittApp", "MovPNIvaFattApp" })
        t.push_back(T(nome, colonneIva(), K({ "Anno", "NumReg", "RigaIva" })));

    // The balance of an account reads its progressives of a year whatever kind it was posted under.
    t.push_back(T("PdcProg",
        { C("Anno", I16), C("PartTipo"), C("CoPartGruppo"), C("CoPartMastro"), C("CoPartConto"),
            C("SaldoIniziale", IMP), C("ProgrDare", IMP), C("ProgrAvere", IMP), C("UltAgg", DT) },
        K({ "Anno", "PartTipo", "CoPartGruppo", "CoPartMastro", "CoPartConto" }),
        { K({ "Anno", "CoPartGruppo", "CoPartMastro", "CoPartConto" }) }));

    t.push_back(T("LibriIva",
        { C("Anno", I16), C("TipoReg"), C("Pref"), C("NumDoc", I32), C("DataUltDoc", DT), C("NumDocNC", I32),
            C("DataUltDocNC", DT), C("Attivita"), C("RegimeMargine"), C("DataUltDocStam", DT) },
        K({ "Anno", "TipoReg", "Pref" })));
}

} // namespace pn::tabelle
