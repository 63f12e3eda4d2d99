// Due dates and the staging of due dates being paid.

#include "platform/db/CatalogoDef.h"

namespace pn::tabelle {

// A due date is identified by Anno and NumProg. The two indexes find the due dates of a
// registration by its number or by its protocol, both within AnnoReg.
void Scadenze(std::vector<Tabella> &t)
{
    // The money columns are written as doubles and must read back unchanged: kept as doubles.
    t.push_back(T("Scadenze",
        { C("Anno", I16), C("NumProg", I32), C("Tipo"), C("GruppoScad"), C("MastroScad"), C("ContoScad"),
            C("DataScad", DT), C("Pagamento"), C("PagTipo"), C("BancaCF"), C("CCorrente"), C("NumReg", I32),
            C("AnnoReg", I16), C("Prefisso"), C("NumDoc"), C("DataDoc", DT), C("PreProt"), C("NumProt", I32),
            C("DataProt", DT), C("Causale"), C("Rata", I16), C("Moneta"), C("Cambio", DBL), C("RagRB"),
            C("EntrataUscita"), C("ImportoScad", DBL), C("ImportoScadLire", DBL), C("ImportoScadEuro", DBL),
            C("ImportoFatt", DBL), C("ImpPagato", DBL), C("Insoluto"), C("Manuale"), C("CIG"), C("CUP"),
            C("AnnoPag", I16), C("NumRegPag", I32), C("RigLivPag", I32), C("DataRegPag", DT),
            C("AnnoInc", I16), C("NumRegInc", I32), C("RigLivInc", I32), C("NumDist", I32), C("Utente"),
            C("FlStato") },
        K({ "Anno", "NumProg" }), { K({ "AnnoReg", "NumReg" }), K({ "AnnoReg", "NumProt" }) }));

    // The registration comes first in the key, so its staged rows are read together, and two
    // registrations can each stage the same due date. The amounts are of type Importo, not doubles
    // as in Scadenze. While its lock check is on, DbConn refuses a write to this table in a
    // transaction that SegnaTenuta has not marked.
    t.push_back(T("ScadPnApp",
        { C("AnnoReg", I16), C("NumReg", I32), C("Anno", I16), C("NumProg", I32), C("RigLiv", I32),
            C("ImportoScad", IMP), C("ImpPagato", IMP), C("Stato"), C("Prefisso"), C("NumDoc"),
            C("DataDoc", DT), C("Modif"), C("Cambio", DBL) },
        K({ "AnnoReg", "NumReg", "Anno", "NumProg" }), { K({ "Prefisso", "NumDoc", "DataDoc" }) }));
}

} // namespace pn::tabelle
