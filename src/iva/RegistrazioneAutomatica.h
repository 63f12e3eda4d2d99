#pragma once

#include "iva/RigheAutomaticheFattura.h"
#include "platform/util/Valuta.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace pn {

struct Contesto;
class ComLock;
class GestRecDat;
class SinkMessaggi;

// The tables and the lock kind of the archive an automatic registration of the invoice editor
// goes into.
struct ArchivioAutomatica
{
    QString osTipoGestMovPN; // lock kind
    QString osTipoArcPn; // archive "N", "F" or "A"
    QString osFilePNTest; // header table
    QString osFilePNDetApp; // working lines table
    QString osFilePNIvaApp; // working VAT table
};

// The header of an automatic registration: a causal of its own over the invoice's references
// and currency, no protocol number of its own.
struct TestataAutomatica
{
    int16_t anno = 0;
    QDate dataReg;
    QString causale;
    QString osInValuta; // "S" when the entry is kept in its currency
    RiferimentiFattura rif;
    QString osMoneta;
    QString osCambio; // as the header shows it
    std::optional<QString> centroDiCosto; // written, on the header and the lines, only when given
    std::optional<QString> descrAgg; // written only when given
};

// Adds the header to `psFileTest`, numbered within its year (the highest number of the year + 1,
// whatever the company's numbering), with the duplicate-key retry; the number written.
int32_t ScriviTestataAutomatica(
    const Contesto &ctx, ComLock &lock, const QString &psFileTest, const TestataAutomatica &t);

// Adds line piRigReg (1 debit, 2 credit) of the registration to the open recordset psRecDet: the
// line's account and its counterpart, the two amounts (the management amount in both when the
// entry's foreign currency is not kept), the rate and the VAT-on-cash flag.
void ScriviRigaAutomaticaReg(const Contesto &ctx, GestRecDat &rd, const QString &psRecDet,
    const TestataAutomatica &t, int32_t plNumReg, int16_t piRigReg, Valuta importoMon, Valuta importo,
    const ContoRiga &conto, const ContoRiga &contoCo, const QString &ivaPerCassa);

enum class EsitoAutomatica {
    Contabilizzata, // written, posted and unlocked
    BloccoRifiutato, // the lock was refused: nothing remains
    NonContabilizzata, // the posting failed (and told): see RegistraAutomatica
};

// Writes an automatic registration's header through `testata` (it returns the number), locks it,
// writes its working lines through `righe` under that lock, commits the three together, then posts
// it (with its due dates when
// pbCreaScad) and unlocks it. A failed posting leaves it committed with its working lines and
// lock for the recovery of interrupted entries; with pbTogliNonContabilizzata it is taken out
// again instead, header, working lines and lock. An error before the commit is raised with
// nothing written; `plNumReg` receives the number.
EsitoAutomatica RegistraAutomatica(const Contesto &ctx, SinkMessaggi &msg, const ArchivioAutomatica &arc,
    int16_t anno, const std::function<int32_t(ComLock &)> &testata,
    const std::function<void(int32_t numReg)> &righe, bool pbCreaScad, bool pbTogliNonContabilizzata,
    int32_t &plNumReg);

} // namespace pn
