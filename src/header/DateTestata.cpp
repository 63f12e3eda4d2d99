/*
 * Checks a header date box and carries a new registration date (box 30) on to what depends on it.
 * ControllaDataCampo validates first and stops at an error; a changed, filled box 30 then goes
 * through CatenaDataReg. That chain compares the other dates with the text remembered in
 * masTxtPrec, which must therefore still hold the previous date when it runs.
 */
#include "common/RoutineCampi.h"
#include "contesto/Contesto.h"
#include "header/frmPNTest.h"
#include "kit/ui/MarcaErrore.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"

#include <QLineEdit>

namespace pn {

namespace {

// The date a remembered text stands for; the empty date for a text that is none.
QDate DataRicordata(const QString &testo)
{
    try {
        // CData can raise on such a text; caught here, it does not break the year comparison in
        // CatenaDataReg.
        const QDate d = ggUtil().CData(testo, true);
        return d.isValid() ? d : DataVuota;
    } catch (const ErroreVb &) {
        return DataVuota;
    }
}

} // namespace

void frmPNTest::ControllaDataCampo(int16_t Index)
{
    QString errore;
    ControllaData(txt(Index), -2, modoerrore::Segna, std::nullopt, &errore, false);
    if (!errore.isEmpty()) {
        MostraInBarraStato(errore);
        return;
    }
    const bool cambiato = Cambiato(Index);
    switch (Index) {
    case 30:
        if (cambiato && !Vuoto(txt(30)->text()))
            CatenaDataReg();
        break;
    case 90:
        if (!cambiato)
            break;
        // A cleared protocol date is refilled when the causal requires a protocol, so Cambiato is
        // asked again below on the final text.
        if (!Vuoto(txt(30)->text()) && !InErrore(txt(30)) && Vuoto(txt(90)->text())
            && UgualeRidotto(causale.msObbProtocollo, "S"))
            txt(90)->setText(txt(30)->text());
        AggPerIvaTrasp(false, Cambiato(90), false);
        ContrValNumProt();
        break;
    case 130:
        if (cambiato && !InErrore(txt(130)))
            numeri.mbDocModif = true;
        break;
    default:
        break;
    }
}

void frmPNTest::CatenaDataReg()
{
    const Contesto &c = gContesto();
    const Utilita &u = ggUtil();
    const QDate nuova = u.CData(txt(30)->text(), true);
    int16_t annoEsercizio = 0;
    if (nuova > c.gtDataLavoro) {
        MostraInBarraStato(QStringLiteral("Data successiva alla data odierna"));
        SegnaErrore(txt(30), c.glColoreErrore);
    } else {
        AggMonCor();
        bool modDataAnnoCont = true;
        annoEsercizio = AggAnnoReg(modDataAnnoCont);
        if (modDataAnnoCont)
            AggAnnoCont();
    }

    // A date after the working date, marked above, moves neither the other dates nor the protocol
    // number.
    if (!InErrore(txt(30))) {
        if (!VerDataUltReg(annoEsercizio)) {
            SegnaErrore(txt(30), c.glColoreErrore);
        } else {
            // The dates follow only where the causal keeps them: a bank charge has no protocol
            // and no document, and its lines must not be saved with one.
            const QString vecchia = masTxtPrec.value(30);
            bool protocolloSegue = false;
            // A date still equal to the old registration date follows it; one typed apart stays.
            // From 10/03 to 12/03, a protocol date of 10/03 becomes 12/03, while a document date
            // of 05/03 is kept.
            if (causale.TieneDataProtocollo()
                && (Vuoto(txt(90)->text()) || txt(90)->text().compare(vecchia, Qt::CaseInsensitive) == 0)) {
                txt(90)->setText(txt(30)->text());
                protocolloSegue = true;
            }
            if (causale.TieneDataDocumento() && txt(130)->text().compare(vecchia, Qt::CaseInsensitive) == 0) {
                txt(130)->setText(txt(30)->text());
                if (!Vuoto(impostazioni.msFattDescrAgg) && ModoCorrente() == 2)
                    FattInDescrAgg();
            }
            // Moving from 31/12/2023 to 02/01/2024 reads the protocol number again, even if the
            // protocol date did not follow.
            if (DataRicordata(vecchia).year() != nuova.year()) {
                if (!LeggiNumProt(false, false, true))
                    SegnaErrore(txt(30), c.glColoreErrore);
            } else if (protocolloSegue) {
                ContrValNumProt();
            }
            AggPerIvaTrasp(true, protocolloSegue, false);
        }
    }
    // Reached for a refused date too; the step is optional, hence the test.
    if (causale.oPassiCausale.IvaPerCassaControlla)
        causale.oPassiCausale.IvaPerCassaControlla(QStringLiteral("DataReg"));
}

} // namespace pn
