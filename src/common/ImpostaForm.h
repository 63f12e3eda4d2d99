#pragma once

#include "kit/ui/ScalaSchermo.h"
#include "kit/ui/ServiziDesktop.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace pn {

struct Contesto;

// The common load of every working window: ImpostaForm at the start of its load, before it
// builds its controls and components, FineImpostaForm at the end. Together they give the window
// the personal background colour, a loading notice while it builds, the company's name in the
// caption, F1 seen before its controls, the read-only switch "/RO" and the screen scaling, which
// its record components are told about.
//
// Members read and written by name (Qt properties; a member that a window lacks is passed over):
// "osParam", "oiAbilRW", "osKeySec", "osRisVidKey", "odRisVidVal". Components: the children
// "ogComPag", "ogLinPag", "ogLisPag", "ogComlin" (kit/ui/ComponenteForm.h); the row indicator:
// the child line edit "txtRiga".
//
// Flags are 16-bit integers where True is -1; the component flags and pbControllaRO act only
// when exactly -1, pbNoCaricamento and pbRisVid when not 0.
struct OpzioniForm
{
    int16_t pbComPag = 0; // the window has a page-command component
    int16_t pbComlin = 0; // a list-command component
    int16_t pbLinPag = 0; // a line-page component
    int16_t pbLisPag = 0; // a list window with a list component and a list-command component
    int16_t pbControllaRO = 0; // "/RO" in osParam makes the window read only
    int16_t pbNoCaricamento = 0; // no loading notice
    int16_t pbRisVid = 0; // the window is scaled to the screen
    QString psEscludi; // controls whose background is not recoloured, each name followed by ","
    Esclusioni pvEscludi; // controls that the scaling leaves partly alone
};

void ImpostaForm(QWidget &frm, const OpzioniForm &opzioni);
void ImpostaForm(
    QWidget &frm, const OpzioniForm &opzioni, const Contesto &contesto, const ImpostazioniVideo &video);
void FineImpostaForm(QWidget &frm, const OpzioniForm &opzioni);
void FineImpostaForm(
    QWidget &frm, const OpzioniForm &opzioni, const Contesto &contesto, const ImpostazioniVideo &video);

// The caption with the company: psTitolo, " - " and pvAzienda, or the company description when
// it is not given.
QString TitoloForm(const QString &psTitolo, const std::optional<QString> &pvAzienda = std::nullopt);

// The loading notice "Caricamento maschera", shown by ImpostaForm with the window's caption and
// closed by FineImpostaForm. The program puts its splash window here at start-up; without it no
// notice shows.
struct AvvisoCaricamento
{
    std::function<void(const QString &caption)> mostra;
    std::function<void()> chiudi;
};
void ImpostaAvvisoCaricamento(AvvisoCaricamento avviso);

// A window's geometry in twips, as the line editors keep it between openings. In width or height
// -2 means maximised, -1 as wide (as high) as the screen and placed at its edge, 0 the designed
// size, above 0 the size; in left or top 0 means the designed place, above 0 the place.
void LeggiPosForm(const QWidget &frm, int32_t &plLargh, int32_t &plAlt, int32_t &plSin, int32_t &plAlto);
void LeggiPosForm(const QWidget &frm, int32_t &plLargh, int32_t &plAlt, int32_t &plSin, int32_t &plAlto,
    const MetricheSchermo &schermo);
void ImpostaPosForm(QWidget &frm, int32_t plLargh, int32_t plAlt, int32_t plSin, int32_t plAlto);
void ImpostaPosForm(QWidget &frm, int32_t plLargh, int32_t plAlt, int32_t plSin, int32_t plAlto,
    const MetricheSchermo &schermo);

} // namespace pn
