#pragma once

#include <QString>
#include <cstdint>

namespace pn {

struct Contesto;

// Takes a posted entry back out of the books: in the journal archive ("N") every line is taken
// out of its account's progressives, then in every archive the entry's VAT rows, its lines and,
// with pbCancTes, its header are deleted. Without pbInTrans it runs in a transaction of its own,
// committed at the end or rolled back on the first failure; with it, the caller's transaction
// holds everything and the caller ends it. True when done; on failure False with the error's
// number and description in plErr and psErr. It never raises and never shows a message. The form
// without context works on the program's.
bool DecontMovPn(const Contesto &ctx, int16_t piAnno, int32_t plNumReg, int32_t &plErr, QString &psErr,
    bool pbInTrans, bool pbCancTes, const QString &psTipoArc);
bool DecontMovPn(int16_t piAnno, int32_t plNumReg, int32_t &plErr, QString &psErr, bool pbInTrans,
    bool pbCancTes, const QString &psTipoArc);

// Deletes the rows of one entry from one table. On failure it rolls back when pbTrans says that
// the transaction in force is the reversal's own, sets plErr and psErr and returns False.
bool CancRigheMov(const Contesto &ctx, const QString &psTabella, int16_t piAnno, int32_t plNumReg,
    int32_t &plErr, QString &psErr, bool pbTrans);
bool CancRigheMov(
    const QString &psTabella, int16_t piAnno, int32_t plNumReg, int32_t &plErr, QString &psErr, bool pbTrans);

} // namespace pn
