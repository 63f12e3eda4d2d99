// The causal-guided proposals of the invoice editor: the causal's counter-account on the first new
// line, then the guide rows one by one with their side and, for a supplier or customer without a
// VAT code of its own, their VAT code.

#include "fattura/frmPNDettFat.h"

#include "common/PassiCauAutom.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "kit/ui/OrdineTab.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"

#include <QLineEdit>
#include <QRadioButton>

namespace pn {

void frmPNDettFat::CauAutom()
{
    if (miPassoCauAutom < 0)
        return;
    const QString contropartita
        = (membri.osCoPartGruppo + membri.osCoPartMastro + membri.osCoPartConto).trimmed();
    const auto proponi = [this](const QString &gruppo, const QString &mastro, const QString &conto) {
        txt(20)->setText(ggUtil().FormattaCodice(gruppo + mastro + conto, QStringLiteral("Conto")));
        MostraConto(true);
        QLineEdit *dopo = UgualeTesto(membri.osTipoCausale.trimmed(), "CV") ? txt(40) : txt(30);
        if (PuoRicevereFuoco(dopo))
            dopo->setFocus();
    };
    try {
        if (!mRigheGuida)
            mRigheGuida = LeggiRigheGuida(ctx_, membri.osCausale);
    } catch (const ErroreVb &e) {
        frmMsgCom::MsgErrfrm(e);
        return;
    }
    DatiCauAutom d;
    d.contropartita = !contropartita.isEmpty();
    d.righeGuida = static_cast<int>(mRigheGuida->size());
    int posizione = -1;
    switch (PassoCauAutom(CauAutomFattura, d, miPassoCauAutom, posizione)) {
    case PropostaCauAutom::Nessuna:
    case PropostaCauAutom::Proprio:
        break;
    case PropostaCauAutom::Contropartita:
        proponi(membri.osCoPartGruppo, membri.osCoPartMastro, membri.osCoPartConto);
        break;
    case PropostaCauAutom::Guida: {
        const RigaGuida r = mRigheGuida->at(posizione);
        (UgualeTesto(r.segno.trimmed(), "D") ? OptDare : OptAvere)->setChecked(true);
        proponi(r.gruppo, r.mastro, r.conto);
        if (membri.osCliForIva.trimmed().isEmpty()) {
            // The guide's own code, else the code of the line split by the causal's percentage.
            const QString iva = !r.iva.trimmed().isEmpty() ? r.iva
                : miRigaIndedDaFare == 2                   ? msIvaInded
                                                           : QString();
            if (!iva.isEmpty()) {
                txt(30)->setText(iva);
                MostraIva(true);
            }
        }
        break;
    }
    case PropostaCauAutom::Fine:
        mRigheGuida.reset();
        if (PuoRicevereFuoco(txt(10)))
            txt(10)->setFocus();
        break;
    }
}

} // namespace pn
