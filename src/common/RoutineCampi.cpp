/*
 * Helpers for a form's event handlers: they check a typed date, recolour fields as the focus
 * moves, match combo entries to a parallel list of values, clear option buttons and walk fields in
 * tab order. Results are left in the widgets, and nothing is kept here between calls. The
 * background colour serves as state, since ColoreFuoco recognises the field that had the focus by
 * the colour it still shows. Overloads without a Contesto pass on the one from gContesto().
 */
#include "common/RoutineCampi.h"

#include "common/MsgErr.h"
#include "contesto/Contesto.h"
#include "kit/ui/EventiInSospeso.h"
#include "kit/ui/MarcaErrore.h"
#include "kit/ui/MatriceControlli.h"
#include "kit/ui/MembriFinestra.h"
#include "kit/ui/OrdineTab.h"
#include "kit/ui/TestoControlli.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QRadioButton>
#include <QWidget>

namespace pn {

namespace {

// The window's `txt` fields: those of the window that holds the field, else the field's own array.
QList<QWidget *> campiTxt(QWidget *campo)
{
    if (MembriFinestra *m = MembriFinestra::Di(campo))
        if (MatriceControlliBase *txt = m->CampiTxt())
            return txt->Membri();
    // Without a window array, a field whose own array has another name gives an empty list, and
    // ColoreFuoco then repaints no other field.
    if (MatriceControlliBase *propria = MatriceControlliBase::MatriceDi(campo))
        if (propria->Nome().compare(u"txt", Qt::CaseInsensitive) == 0)
            return propria->Membri();
    return {};
}

} // namespace

int32_t ControllaData(const Contesto &contesto, QWidget *campo, int16_t pvTipoData, int16_t piModoErrore,
    std::optional<int32_t> pvColoreOk, QString *pvMessaggio, bool pbMessaggio)
{
    if (!campo)
        return 0;
    const Utilita &u = ggUtil();
    QString testo = TestoDi(campo);
    QString messaggio;
    int32_t verdetto = u.ControllaDataTesto(testo, pvTipoData, &messaggio);
    // The check may have rewritten the text. It goes back into the field whatever the verdict, and
    // before the minimum date is tested.
    if (testo != TestoDi(campo))
        ImpostaTesto(campo, testo);

    bool rifiutata = verdetto == DataRifiutata || verdetto == DataIlleggibile;
    if (!rifiutata && !testo.trimmed().isEmpty() && !contesto.gsDataMinima.trimmed().isEmpty()) {
        try {
            // The comparison is strict, so the minimum date itself passes. A refusal here must
            // also replace verdetto, which still holds the accepted result of the first check.
            if (u.CData(testo, true) < u.CData(contesto.gsDataMinima, true)) {
                messaggio = QStringLiteral("Data troppo piccola");
                verdetto = DataRifiutata;
                rifiutata = true;
            }
        } catch (const ErroreVb &) {
            // A minimum date that is no date sets no limit.
        }
    }

    if (!rifiutata) {
        // pvMessaggio is left untouched on this path, so a caller that reuses its string must
        // clear it beforehand.
        TogliErrore(campo, pvColoreOk.value_or(contesto.glColoreSfondo));
        return verdetto;
    }
    if (pvMessaggio)
        *pvMessaggio = messaggio;
    if (pbMessaggio)
        MsgBoxSistema(messaggio);
    // The mark tests a bit and the focus a threshold: 1 marks, 2 moves the focus without marking
    // (2 & 1 is 0), 3 does both, 0 neither.
    if (piModoErrore & modoerrore::Segna)
        SegnaErrore(campo, contesto.glColoreErrore);
    if (piModoErrore >= modoerrore::Fuoco)
        campo->setFocus(Qt::OtherFocusReason);
    return verdetto;
}

int32_t ControllaData(QWidget *campo, int16_t pvTipoData, int16_t piModoErrore,
    std::optional<int32_t> pvColoreOk, QString *pvMessaggio, bool pbMessaggio)
{
    return ControllaData(gContesto(), campo, pvTipoData, piModoErrore, pvColoreOk, pvMessaggio, pbMessaggio);
}

void ColoreFuoco(const Contesto &contesto, QWidget *campo, bool pbForza)
{
    if (!campo)
        return;
    // With equal colours a field that had the focus cannot be told from the others, so the sweep
    // is skipped. The sweep can also reset campo itself, which is why campo gets its own colour
    // afterwards.
    if (contesto.glColBackGotFocus != contesto.glColBackLostFocus)
        for (QWidget *altro : campiTxt(campo))
            if (ColoreMostrato(altro) == contesto.glColBackGotFocus)
                ImpostaSfondoCampo(altro, contesto.glColBackLostFocus);
    if (pbForza)
        TogliErrore(campo, contesto.glColBackGotFocus);
    else
        ImpostaSfondoCampo(campo, contesto.glColBackGotFocus);
}

void ColorePerdeFuoco(const Contesto &contesto, QWidget *campo, bool pbForza)
{
    if (!campo)
        return;
    if (pbForza)
        TogliErrore(campo, contesto.glColBackLostFocus);
    else
        ImpostaSfondoCampo(campo, contesto.glColBackLostFocus);
}

void ColoreFuoco(QWidget *campo, bool pbForza)
{
    ColoreFuoco(gContesto(), campo, pbForza);
}

void ColorePerdeFuoco(QWidget *campo, bool pbForza)
{
    ColorePerdeFuoco(gContesto(), campo, pbForza);
}

QVariant ValoreCombo(const QComboBox *cbo, const QVariantList &aValori)
{
    const int i = cbo ? cbo->currentIndex() : -1;
    // The upper bound covers a combo with more entries than aValori. The fallback is an empty
    // string, not an invalid QVariant.
    if (i < 0 || i >= aValori.size())
        return QString();
    return aValori.at(i);
}

int32_t PosizionaCombo(QComboBox *cbo, const QVariant &pvValore, const QVariantList &aValori, bool pbImposta,
    bool pbAncheNonTrovato)
{
    const QString cercato = pvValore.toString();
    int32_t trovato = -1;
    // The comparison is on text, so the number 5 finds "5", and an invalid QVariant finds the
    // first empty value.
    for (int i = 0; i < aValori.size(); ++i)
        if (aValori.at(i).toString().compare(cercato, Qt::CaseInsensitive) == 0) {
            trovato = i;
            break;
        }
    // An index of -1 clears the combo's choice. A null cbo turns the call into a plain search of
    // aValori.
    if (cbo && pbImposta && (pbAncheNonTrovato || trovato >= 0))
        cbo->setCurrentIndex(trovato);
    return trovato;
}

void AzzeraOpzioni(QRadioButton *opzione)
{
    if (!opzione)
        return;
    opzione->setChecked(true);
    // The buttons that exclude each other: the button's group, else its siblings.
    QList<QAbstractButton *> gruppo;
    QButtonGroup *g = opzione->group();
    if (g) {
        gruppo = g->buttons();
    } else if (QWidget *padre = opzione->parentWidget()) {
        for (auto *b : padre->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly))
            if (b->autoExclusive())
                gruppo << b;
    }
    // A button with no parent, or one that is not auto-exclusive, is missing from the list and
    // would otherwise stay checked.
    if (!gruppo.contains(opzione))
        gruppo << opzione;
    // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is
    // lifted around the loop. The former setting is put back, so a group that was not exclusive
    // stays so.
    const bool esclusivo = g && g->exclusive();
    if (g)
        g->setExclusive(false);
    for (QAbstractButton *b : gruppo) {
        const bool auto_ = b->autoExclusive();
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(auto_);
    }
    if (g)
        g->setExclusive(esclusivo);
}

void AzzeraOpzioni(MatriceControlli<QRadioButton> &opzioni)
{
    for (int i : opzioni.Indici()) {
        QRadioButton *b = opzioni(i);
        const bool auto_ = b->autoExclusive();
        // Members may belong to different groups, so exclusivity is lifted and restored for each
        // button in turn.
        QButtonGroup *g = b->group();
        const bool esclusivo = g && g->exclusive();
        if (g)
            g->setExclusive(false);
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(auto_);
        if (g)
            g->setExclusive(esclusivo);
    }
}

int16_t ValoreSiNo(int16_t piFlag)
{
    // A flag of 1 gives 0 as well, so a C++ bool must not be passed here directly: true converts
    // to 1.
    return piFlag == -1 ? -1 : 0;
}

QVariant ApriHelpCampo(MembriFinestra &finestra, int16_t piIndice, int16_t piTasto, bool pbAppo)
{
    MatriceControlliBase *matrice = pbAppo ? finestra.CampiTxtAppo() : finestra.CampiTxt();
    QWidget *campo = matrice ? matrice->Membro(piIndice) : nullptr;
    if (!campo)
        ElementoMatriceInesistente(pbAppo ? QStringLiteral("txtAppo") : QStringLiteral("txt"), piIndice);
    campo->setFocus(Qt::OtherFocusReason);
    // Events queued by the focus change run before the key-up handler. They may run other handlers
    // of the window, so finestra must outlive them.
    LasciaEventiInSospeso();
    int16_t KeyCode = piTasto;
    int16_t Shift = 0;
    if (pbAppo)
        finestra.txtAppo_KeyUp(piIndice, KeyCode, Shift);
    else
        finestra.txt_KeyUp(piIndice, KeyCode, Shift);
    return {};
}

int16_t OrdinaTabIndex(int16_t piTabIndex, MembriFinestra &finestra, const QList<int> &aIndici)
{
    MatriceControlliBase *txt = finestra.CampiTxt();
    if (!txt)
        return -1;
    int16_t scelto = -1;
    int migliore = -1;
    for (int i = 0; i < aIndici.size(); ++i) {
        const int t = TabIndex(txt->Membro(aIndici.at(i)));
        if (t < 0)
            continue;
        // Both comparisons are strict. With tab indexes 4, 9, 2, a call with -1 gives position 1,
        // then 9 gives 0, 4 gives 2, and 2 gives -1. Of fields sharing a tab index the first is
        // found, and the next call passes over the rest.
        if ((piTabIndex < 0 || t < piTabIndex) && t > migliore) {
            migliore = t;
            scelto = static_cast<int16_t>(i);
        }
    }
    return scelto;
}

} // namespace pn
