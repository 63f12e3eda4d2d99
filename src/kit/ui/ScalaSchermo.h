#pragma once

#include "kit/ui/ServiziDesktop.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QVariantList>
#include <cstdint>
#include <functional>

class QWidget;

namespace pn {

// Windows are designed for a screen of 800 × 600 pixels and enlarged on a larger one by a scale
// factor: the screen's own, or one fixed in the ini section "Risoluzione Video" for every window
// or per window, or none. A factor is applied once, when the window loads: it multiplies the
// window's size and base font, the explicit fonts of its controls, and the geometry that no layout
// manages (positions and sizes of controls placed by hand, fixed and minimum sizes); the layouts
// place everything else from the larger fonts.
//
// Values of a factor in the settings: -1 no scaling, -2 "look it up" (for "Generale": each
// window's own key; for a window's key: "PersBase"), 0 the screen's factor, above 0 the factor.

// Reads one key of the section "Risoluzione Video" of the program's ini files: its value, or
// `predefinito` when the files do not have it.
using LettoreRisVid = std::function<QString(const QString &chiave, const QString &predefinito)>;

// The program's factors, fixed at start-up.
struct FattoriVideo
{
    double generale = 0; // "Generale" as read
    double persBase = 0; // "PersBase" when "Generale" is -2, else the general factor
    double staVid = 1; // the print preview's factor
    double help = 1; // the lookup window's factor
    double msgCom = 1; // the message window's factor
};

// The factors from the section's keys: "Generale" (default "0"), "PersBase" (default "0", read
// only when "Generale" is -2), and "StaVid", "Help", "MsgCom" (default "-2"), each of the last three
// taking the general factor when -2 (or the personal base when the general one is itself -2),
// and the screen's factor when that gives -2 or 0. A value that is not a number counts as 0.
FattoriVideo RisolviFattoriVideo(const LettoreRisVid &leggi, double fattoreSchermo);

// Everything the scaling of a window reads: the start-up factors, the program key (/P up to its
// first blank) with which a window's own key is built, and the reader of the window keys.
struct ImpostazioniVideo
{
    FattoriVideo fattori;
    QString chiaveProgramma;
    LettoreRisVid leggi; // without a reader every window key is missing
};
// The program's settings, filled at start-up.
ImpostazioniVideo &ImpostazioniVideoProgramma();

// The screen's factor: the smaller of width / 800 and height / 600, rounded to hundredths (halves
// up), 1 when that is 0. The first form puts the primary screen's size in pixels into the
// out-arguments.
double FattoreSchermo(int16_t &piLargh, int16_t &piAlt);
double FattoreSchermo(QSize pixel);

// Controls that the scaling leaves partly alone: a control's name (its objectName, without regard
// to case), its index in a control array (the control's property "Index"; -1 for every element of
// that name) and flags that add up.
namespace escludi {
inline constexpr int16_t NonSpostare = 1;
inline constexpr int16_t NonRidimensionare = 2;
inline constexpr int16_t NonCarattere = 4;
} // namespace escludi
struct Esclusione
{
    QString nome;
    int32_t indice = -1;
    int16_t flag = 0;
};
using Esclusioni = QList<Esclusione>;
// The exclusions from a flat list of triplets (name, index, flags); an incomplete last triplet is
// dropped.
Esclusioni EsclusioniDaElenco(const QVariantList &triplette);

// The members of a window that the scaling reads and writes by name (Qt properties): its own key
// "osRisVidKey", its window key "osKeySec", and "odRisVidVal", the factor applied (1 while the
// factor is being chosen). A member that a window lacks is passed over.

// The window's key in "Risoluzione Video": its osRisVidKey when not empty, otherwise the program
// key, "-" and its osKeySec; empty when the window has neither member.
QString ChiaveRisVid(const QWidget &frm, const QString &chiaveProgramma);

// The factor that the settings give a window, before the fit check: `pdFattore` -2 looks it up.
// `livello` is how strictly it must then fit on the screen: 2 for the screen's own factor (height
// and width), 0 for a factor from the settings (height, and only against a task bar at the bottom).
// A factor of -1 (no scaling) comes back as -1.
struct SceltaFattore
{
    double fattore = 1;
    int livello = 0;
};
SceltaFattore ScegliFattore(
    const QWidget &frm, double pdFattore, const ImpostazioniVideo &impostazioni, double fattoreSchermo);

// The factor reduced so that the window, where it stands (`finestra`, in pixels of the desktop),
// still fits: with a task bar at the bottom that does not hide itself the height available ends at
// the bar, and the level rises by one; from level 1 the height is checked, from level 2 the width.
double FattoreCheEntra(double fattore, int livello, const QRect &finestra, const MetricheSchermo &schermo);

// Chooses the window's factor starting from `pdFattore` (-2 look it up; -1, 0 or a factor as in
// the settings), writes it back into `pdFattore` and the window's odRisVidVal and, unless
// pbSoloCalcolo, checks that the window fits and scales it. The answer is the factor; 1 when
// scaling is off. Nothing is reported: whatever fails is passed over.
double AdattaRisoluzione(
    QWidget &frm, bool pbSoloCalcolo, double &pdFattore, const Esclusioni &esclusioni = {});
double AdattaRisoluzione(QWidget &frm, bool pbSoloCalcolo, double &pdFattore, const Esclusioni &esclusioni,
    const ImpostazioniVideo &impostazioni, const MetricheSchermo &schermo);

// Multiplies the window and its controls by the factor (nothing when it is not above 0, nor when
// it is 1 for a window at its designed size). An image that does not stretch its picture is left as
// it is; a list whose height falls to 60 twips or less grows back to just over 60. A window keeps
// its controls from one load to the next: loaded again, it is brought to the factor from the one
// it already stands at, never multiplied twice (and the fit check measures it at its designed size).
void ScalaForm(QWidget &frm, double pdFattore, const Esclusioni &esclusioni = {});

// The window's controls in the order of its children: every widget inside it that is not a window
// of its own, containers and their contents; the inner parts of compound controls (the view of a
// grid, the field of a combo box) are not controls of the window.
QList<QWidget *> ControlliFinestra(const QWidget &frm);

} // namespace pn
