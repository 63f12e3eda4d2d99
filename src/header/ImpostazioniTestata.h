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

// The settings the header window reads when it loads; only the load writes them.
struct ImpostazioniTestata
{
    bool mbTornaInIns = true, mbSegnAnnoPrec = true, mbNumRegImm = false, mbNcAcqNonSepar = false;
    QString msFattDescrAgg, msAccProtInf;
    int16_t miRitAccFornAutom = 0;
    bool mbOrdIns = false;
    QList<int> maiOrdIns, maiTabIndexOrig, maiOrdRipristino;
    QString msDettOrdInsFat, msDettOrdInsTabFat, msDettOrdColFat, msDettOrdColTestFat;
    QString msDettOrdInsDiv, msDettOrdInsTabDiv, msDettOrdColDiv, msDettOrdColTestDiv;
    bool mbOrdColFat = false, mbOrdColDiv = false;
    QStringList masColEspr, masColAlias; // entries 1 to 6 at positions 0 to 5
    QStringList masValRifAnniPrec;
    QString msDirDocCollegato, msDirDocPar, msDirDocVal;
    QString msNotaVarDataObblig, msNotaVarVerEsiste;
    bool mbUsaMonetaInPartite = false, mbDettTmp = false, mbNoDecPrefDaCau = false, mbLanCespiti = false;
    QString msUtente;
    int16_t miAnnoCorr = 0;
    QString msAzzera, msFattCreaScad, msIvaCassaAttiva, msIvaPerCassaDa, msIvaPerCassaA;
    QString msDittaProcConcDa, msDittaProcConcA, msNumAutom, msCauRegPerdita;
};

} // namespace pn
