#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

namespace pn {

class PaginaComandi;

// The fiscal-year reading that the defaults of a new header need: the code of a date (0: it
// lies in the current accounting year, or in the previous one while that is open; 5: after the
// end of the current year; any other code otherwise) and, by reference, its accounting year (-1
// on the way in asks for it always). The window hands in the company's reader.
using FunzioneAnnoDaData = std::function<int16_t(const QDate &data, int16_t &anno)>;

// What a new header starts with.
struct PredefinitiTestata
{
    QString anno; // Anno
    QString data; // DataReg and DataProt, "dd/mm/yyyy"
    int16_t annoLista = 0; // the year the list window filters on at first
};

// The defaults of year and dates from the working date: its own accounting year and the date
// itself when the date is in a year the company works in; otherwise "Coge.AnnoCorr" and the
// last day ("CoGe.DataFineCont") when the date lies beyond the current year, the first day
// ("CoGe.DataInizCont") when it lies before.
PredefinitiTestata PredefinitiNuovaTestata(const FunzioneAnnoDaData &annoDaData, const QDate &dataLavoro,
    int16_t annoCorr, const QDate &dataInizCont, const QDate &dataFineCont);

// The first data box of the header: the registration date.
inline constexpr int IndPrimoCampoTestata = 30;

// Registers the columns of the header table with the page-command component, in their fixed
// order, each with its box txt(index), then names txt(10) the key box and txt(30) the date box.
// The component must already have the header table of the archive (ImpostaTabella).
void RegistraCampiTestata(
    PaginaComandi &pagina, const std::function<QWidget *(int)> &txt, const PredefinitiTestata &predefiniti);

} // namespace pn
