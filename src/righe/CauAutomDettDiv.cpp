/*
 * Proposes accounts for new lines from the entry's causal, and runs the leave and enter handlers
 * of the focused field on request. Opening a new line calls CauAutom, which asks PassoCauAutom
 * what to propose at the current miPassoCauAutom. A successful save moves that step on by one, so
 * the following new line gets the next proposal. The guide rows stay in mRigheGuida between calls
 * until the sequence ends.
 */
#include "righe/frmPNDettDiv.h"

#include "common/PassiCauAutom.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "kit/ui/OrdineTab.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>

namespace pn {

namespace {

QString unito(const QString &gruppo, const QString &mastro, const QString &conto)
{
    // Empty only when all three parts are blank: "", " " and "" give an empty text, while "", ""
    // and "5" give "5".
    return (gruppo + mastro + conto).trimmed();
}

} // namespace

void frmPNDettDiv::proponiConto(const QString &gruppo, const QString &mastro, const QString &conto)
{
    txt(20)->setText(ggUtil().FormattaCodice(gruppo + mastro + conto, QStringLiteral("Conto")));
    MostraConto(true);
    if (PuoRicevereFuoco(txt(30)))
        txt(30)->setFocus();
}

// The general-ledger row of the step machine: the causal's own account (else, on a credit line,
// its counter-account), the counter-account, then the guide rows one by one. An error reading
// the guide is shown and leaves the step as it was.
void frmPNDettDiv::CauAutom()
{
    if (miPassoCauAutom < 0)
        return;
    try {
        // A failed read assigns nothing, so the next new line tries the reading again.
        if (!mRigheGuida)
            mRigheGuida = LeggiRigheGuida(ctx_, osCausale);
    } catch (const ErroreVb &e) {
        frmMsgCom::MsgErrfrm(e);
        return;
    }
    DatiCauAutom d;
    d.contoProprio = !unito(osPartGruppo, osPartMastro, osPartConto).isEmpty();
    d.contropartita = !unito(osCoPartGruppo, osCoPartMastro, osCoPartConto).isEmpty();
    d.latoDare = UgualeTesto(txt(40)->text().trimmed(), "D");
    d.righeGuida = static_cast<int>(mRigheGuida->size());
    int posizione = -1;
    switch (PassoCauAutom(CauAutomDiversi, d, miPassoCauAutom, posizione)) {
    case PropostaCauAutom::Nessuna:
        break;
    case PropostaCauAutom::Proprio:
        proponiConto(osPartGruppo, osPartMastro, osPartConto);
        break;
    case PropostaCauAutom::Contropartita:
        proponiConto(osCoPartGruppo, osCoPartMastro, osCoPartConto);
        break;
    case PropostaCauAutom::Guida: {
        const RigaGuida &r = mRigheGuida->at(posizione);
        if (UgualeTesto(r.segno.trimmed(), "D"))
            OptDare->setChecked(true);
        else
            OptAvere->setChecked(true);
        proponiConto(r.gruppo, r.mastro, r.conto);
        break;
    }
    case PropostaCauAutom::Fine:
        // With the rows dropped, a later run of steps reads them afresh for the causal current
        // then.
        mRigheGuida.reset();
        if (PuoRicevereFuoco(txt(10)))
            txt(10)->setFocus();
        break;
    }
}

void frmPNDettDiv::LostTxtActive()
{
    const int attivo = txt.IndiceDi(QApplication::focusWidget());
    // Focus outside the txt fields leaves nothing to check, so the field exempted from its check
    // is forgotten too.
    if (attivo < 0) {
        miTxtNoVerif = -1;
        return;
    }
    try {
        txt_LostFocus(attivo);
    } catch (...) { }
}

void frmPNDettDiv::GotTxtActive()
{
    const int attivo = txt.IndiceDi(QApplication::focusWidget());
    if (attivo < 0)
        return;
    try {
        txt_GotFocus(attivo);
    } catch (...) { }
}

} // namespace pn
