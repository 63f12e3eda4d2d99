#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <cstdint>

namespace pn {

struct Contesto;
class MenuClient;
class SinkMessaggi;

// Fiscal years of the company. The current one, "CoGe.AnnoCorr", runs from "CoGe.DataInizCont"
// to "CoGe.DataFineCont", both days included; the year n before begins n calendar years before
// its start, the year n after ends n calendar years after its end (SpostaAnni28Febbraio). Every
// call asks the host again; nothing is kept between calls. Each routine has a form on the
// program's own context and messages.

// Status codes of AnnoDaData.
namespace esitoanno {
inline constexpr int16_t Gestibile = 0; // current year, or the previous one while it is open
inline constexpr int16_t PrecedenteChiuso = 1; // previous year, no longer open
inline constexpr int16_t Errore = 3; // a parameter missing or not convertible, a date not valid
inline constexpr int16_t Anteriore = 4; // before the previous year
inline constexpr int16_t Successiva = 5; // after the current year
} // namespace esitoanno

// Places the date against the current fiscal year and the one before. `piAnno` receives the
// fiscal year of the date (AnnoCorr or AnnoCorr − 1), 0 for a date outside both; −1 on entry
// asks for the year of a date outside too, searched up to 1000 years away (0 when not found).
// Never raises and shows nothing: any failure is code 3 with `piAnno` 0.
int16_t AnnoDaData(const Contesto &ctx, const QDate &pdData, int16_t &piAnno);
int16_t AnnoDaData(const QDate &pdData, int16_t &piAnno);

// True when entries may be recorded in the fiscal year: the current one, or the previous one
// while "CoGe.ApertoPrec" is "S". A parameter that is missing or not a number raises error 13.
bool AnnoGestibile(const Contesto &ctx, int16_t piAnno);
bool AnnoGestibile(int16_t piAnno);

// The fiscal year that contains the date: its calendar year, less one when the date falls
// before that year's anniversary of "CoGe.DataInizCont". A date or parameter that is missing or
// not a date raises error 13.
int16_t InizioEsercizio(const Contesto &ctx, const QVariant &pvData);
int16_t InizioEsercizio(const QVariant &pvData);

// One column of the `TabEseCoge` row of the year, or the empty text when the year has no row,
// the column name is empty or the year is 0 after the current one was asked for. `piAnno` 0
// asks for the current fiscal year and receives it. A Null column gives the empty text. A
// failing read is shown in the common error box and gives the empty text; a missing or bad
// "CoGe.AnnoCorr" raises.
QVariant LeggiEsercizio(const Contesto &ctx, SinkMessaggi &msg, const QString &psCampo, int16_t &piAnno);
QVariant LeggiEsercizio(const QString &psCampo, int16_t &piAnno);

// The host's operating-system platform, the parameter "OSPlatform" as the host gives it (read
// again at every call; nothing is trapped). The print choice addresses a network printer by its
// device name when it is 2.
QVariant LeggiOSPlatform(MenuClient &host);
QVariant LeggiOSPlatform(const Contesto &ctx);
QVariant LeggiOSPlatform();

// The operator's text for a status code of AnnoDaData; empty when the date is accepted.
QString TestoEsitoAnno(int16_t esito);

// The fiscal-year check of a registration date. `piAnno` receives the year that AnnoDaData
// gives (−1 on entry asks for it also outside the open years). With `pbVerAnno` the entry's year
// `psAnnoMov` (the text of the year field) must be that year, unless that year may receive
// entries and the header is searching, showing or inserting (`piModo` 0, 1 or 2). A refused date
// is told in one "&Ok" message when `pbMsg` is set; its text always goes to `psMessaggio` (empty
// when accepted), for the window's status panel.
bool VerifAnnoEse(const Contesto &ctx, SinkMessaggi &msg, const QDate &pdDataReg, const QString &psAnnoMov,
    int16_t piModo, int16_t &piAnno, bool pbVerAnno, bool pbMsg, QString *psMessaggio = nullptr);
bool VerifAnnoEse(const QDate &pdDataReg, const QString &psAnnoMov, int16_t piModo, int16_t &piAnno,
    bool pbVerAnno, bool pbMsg, QString *psMessaggio = nullptr);

} // namespace pn
