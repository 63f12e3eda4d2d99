// The split of a cost line into its deductible and non-deductible parts: the line keeps the
// deductible rest, the next new line takes the non-deductible part with the line's VAT code and,
// from the account's percentage, the linked account and the same side.

#include "fattura/frmPNDettFat.h"

#include "contesto/Contesto.h"
#include "kit/ui/TimerAzione.h"
#include "platform/db/DbConn.h"
#include "platform/db/TestiSql.h"
#include "platform/db/Transazioni.h"
#include "platform/util/Utilita.h"
#include "store/ScrittureMovimento.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace pn {

namespace {

// The number as a field takes it: the entry currency's decimals, no thousands separator.
QString TestoImporto(Valuta v, int decimali)
{
    return v.testo(decimali, false);
}

} // namespace

void frmPNDettFat::PrepCostoInded(double pdPerc, bool pbDaConto)
{
    const Utilita &u = ggUtil();
    const int dec = membri.oiNumDecMon;
    const Valuta imp = u.CValuta(txt(40)->text(), true);
    const Valuta parte = u.Arrotonda(imp * pdPerc / 100.0, u"A", 1, -dec);
    const Valuta resto = u.Arrotonda(imp - parte, u"A", 1, -dec);
    mImpPrimaInded = { txt(40)->text(), txt(50)->text(), txt(90)->text(), txt(100)->text(), lab(80)->text(),
        lab(110)->text() };
    mbRigaIndedNuova = !ogLinPag || LinPag().StatoLinPag() == 2;
    mlRigLivInded = mbRigaIndedNuova ? 0 : u.CLungo(lab(15)->text());
    masValPrec.remove(40);
    txt(40)->setText(TestoImporto(resto, dec));
    txt_LostFocus(40);
    mbIndedDare = OptDare->isChecked();
    msContoInded = mValori.msGruppoCollRiga + mValori.msMastroCollRiga + mValori.msContoCollRiga;
    msIvaInded = txt(30)->text();
    mdImpInded = parte;
    miRigaIndedDaFare = 1;
    if (pbDaConto) {
        mbCauAutomPrec = miPassoCauAutom != 0;
        miPassoCauAutom = -1;
    }
}

void frmPNDettFat::MettiRigaInded()
{
    if (miRigaIndedDaFare < 1)
        return;
    const Utilita &u = ggUtil();
    if (miRigaIndedDaFare == 1) {
        miPassoCauAutom = mbCauAutomPrec ? -1 : 0;
        if (mbIndedDare)
            OptDare->setChecked(true);
        else
            OptAvere->setChecked(true);
        txt(20)->setText(u.FormattaCodice(msContoInded, QStringLiteral("Conto")));
        MostraConto(true);
    }
    txt(30)->setText(msIvaInded);
    MostraIva(true);
    masValPrec.remove(40);
    txt(40)->setText(TestoImporto(mdImpInded, membri.oiNumDecMon));
    txt_LostFocus(40);
    miRigaIndedDaFare = 0;
    // A split line that was new has just been saved, as the highest RigLiv.
    if (mbRigaIndedNuova)
        mlRigLivInded = righe.mlMaxRigLiv;
    mbAttesaRigaInded = mlRigLivInded > 0;
}

void frmPNDettFat::AnnullaCostoInded()
{
    if (miRigaIndedDaFare < 1)
        return;
    miRigaIndedDaFare = 0;
    // The split line is still the one shown, its amount not saved: it gets the whole amount back.
    if (ogLinPag) {
        masValPrec.remove(40);
        txt(40)->setText(mImpPrimaInded.ImportoMon);
        txt_LostFocus(40);
    }
    mlRigLivInded = 0;
    mdImpInded = Valuta();
}

void frmPNDettFat::LasciaCostoIndedCausale()
{
    if (miRigaIndedDaFare != 2)
        return;
    if (mlRigLivInded < 1) {
        AnnullaCostoInded();
        return;
    }
    miRigaIndedDaFare = 0;
    mdImpInded = Valuta();
    mbAttesaRigaInded = true;
    RigaIndedAbbandonata();
}

bool frmPNDettFat::SeguiCostoIndedCausale()
{
    if (miRigaIndedDaFare != 2 || mlRigLivInded < 1 || !ogLinPag || LinPag().StatoLinPag() == 2)
        return false;
    LinPag().EseguiTasto(QStringLiteral("Nuovo"));
    return miRigaIndedDaFare == 0;
}

void frmPNDettFat::RigaIndedSalvata()
{
    mbAttesaRigaInded = false;
}

void frmPNDettFat::RigaIndedAbbandonata()
{
    if (!mbAttesaRigaInded)
        return;
    mbAttesaRigaInded = false;
    const Utilita &u = ggUtil();
    const auto importo = [&](const QString &testo) { return u.CValuta(testo, true); };
    const ImportiRigaInded &i = mImpPrimaInded;
    // Only while the entry's lock is still this program's.
    if (!ScriviOSoloUscita([&] {
            RipristinaImportiRiga(ctx_, membri.osFilePNDetApp, movimento().anno, movimento().numReg,
                mlRigLivInded,
                { importo(i.ImportoMon), importo(i.ImpostaMon), importo(i.Importo), importo(i.Imposta),
                    importo(i.ImpostaIndetrMon), importo(i.ImpostaIndetr) });
        }))
        return;
    // The grid and the totals show it once the component's event is over.
    miAzioneTimer = 5;
    timLinPag->Avvia(miAzioneTimer);
}

} // namespace pn
