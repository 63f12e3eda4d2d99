#pragma once

#include <QString>
#include <cstdint>

namespace pn {

struct Contesto;

// Why a purchase whose companion registrations would be wrong cannot be committed; empty when
// they would be right. A causal both intra-EU and under reverse charge would integrate the VAT
// twice. An intra-EU invoice integrates every code of its lines: one whose lines mix codes marked
// for reverse charge with taxed codes that are not (the VAT the supplier charged) is refused,
// naming the lines of those codes; the mixed reverse-charge causal integrates only the marked ones.
// The lines are the working lines of `psFilePNDetApp` under the entry's year and number.
QString ControlloCollegate(const Contesto &ctx, const QString &psCausale, bool pbIntraCee, bool pbRevCharge,
    const QString &psFilePNDetApp, int16_t piAnno, int32_t plNumReg);

} // namespace pn
