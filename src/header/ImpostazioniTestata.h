#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace pn {

// A geometry setting of the line editors: "size" or "size;position".
struct Geometria
{
    int32_t dimensione = 0;
    int32_t posizione = 0;
};
Geometria GeometriaDaTesto(const QString &testo);

// The comma list of causals exempt from the date checks: trimmed, closed by a ",".
QString NormalizzaAccProtInf(const QString &testo);

// The custom insert order from "GestOrdIns" (txt indexes) or, when that is empty,
// "GestOrdInsTab" (TabIndex values mapped to the box that has it). Items that are no number or
// name no existing box are dropped, so a stale setting never stops the window from loading.
// `esiste` answers whether a txt box has an index; `daTabIndex` gives the index of the box with a
// TabIndex, or -1.
QList<int> OrdineInserimento(const QString &gestOrdIns, const QString &gestOrdInsTab,
    const std::function<bool(int)> &esiste, const std::function<int(int)> &daTabIndex);

} // namespace pn
