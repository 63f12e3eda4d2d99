/*
 * Builds the SELECT for the due dates of one entry, filling in the table, the in-use condition and
 * the entry's year and number. The LEFT JOIN keeps a due date whose payment kind is not in
 * PagTipi: it comes with an empty description, and TipoScad still has its code.
 */
#include "scadenziario/QueryScadenze.h"

#include "platform/util/Utilita.h"
#include "scadenze/ModificaScadenze.h"

namespace pn {

QString QueryScadenze(const QString &tabella, int16_t annoReg, int32_t numReg)
{
    const Utilita &u = ggUtil();
    return QStringLiteral(
        "SELECT Anno, NumProg, Tipo, GruppoScad, MastroScad, ContoScad, %1.PagTipo AS TipoScad, "
        "PagTipi.Descrizione, DataScad AS Scadenza, ImportoFatt, ImportoScadLire, "
        "ImportoScadEuro, ImportoScad AS Importo, Rata, CASE WHEN %2 THEN '*' ELSE '' END AS "
        "InUso, Pagamento, BancaCF, CCorrente, NumReg, AnnoReg, Prefisso, NumDoc, DataDoc, "
        "PreProt, NumProt, DataProt, %1.Causale, EntrataUscita, RagRB, Moneta, Cambio, "
        "ImpPagato, Manuale, CUP, CIG FROM %1 LEFT JOIN PagTipi ON PagTipi.PagTipo = %1.PagTipo "
        "WHERE AnnoReg = %3 AND NumReg = %4")
        .arg(tabella, CondizioneScadenzaInUso(), u.FormatSql(annoReg, tiposql::Intero),
            u.FormatSql(numReg, tiposql::Lungo));
}

} // namespace pn
