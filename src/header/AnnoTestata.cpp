#include "common/RoutineCampi.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "header/frmPNTest.h"
#include "kit/ui/MarcaErrore.h"
#include "platform/host/MenuClient.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "regole/IvaCassaPossibile.h"
#include "store/LettureEsercizi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace pn {

namespace {

// A check box showing a one-letter column: "S" ticked, "N" cleared, anything else grey (cleared
// instead while `sgrigioVietato`). The display writes nothing back into the column.
void MostraSpunta(QCheckBox *casella, const QString &valore, bool sgrigioVietato)
{
    const QSignalBlocker blocco(casella);
    if (UgualeRidotto(valore, "S") || UgualeRidotto(valore, "N") || sgrigioVietato) {
        casella->setTristate(false);
        casella->setCheckState(UgualeRidotto(valore, "S") ? Qt::Checked : Qt::Unchecked);
    } else {
        casella->setCheckState(Qt::PartiallyChecked);
    }
}

} // namespace

bool frmPNTest::VerifAnnoEse(int16_t &piAnno, bool pbVerAnno, bool pbMsg)
{
    // A text that is no date is placed as the empty date: refused, never an error.
    QDate data;
    try {
        data = ggUtil().CData(txt(30)->text(), true);
    } catch (const ErroreVb &) { }
    QString testo;
    const bool accettata = pn::VerifAnnoEse(gContesto(), MessaggiProgramma(),
        data.isValid() ? data : DataVuota, txt(20)->text(), ModoCorrente(), piAnno, pbVerAnno, pbMsg, &testo);
    if (!accettata)
        MostraInBarraStato(testo);
    return accettata;
}

int16_t frmPNTest::AggAnnoReg(bool &pbModDataAnnoCont)
{
    const Contesto &c = gContesto();
    const Utilita &u = ggUtil();
    const int16_t modo = ModoCorrente();
    if (u.Vuoto(txt(30)->text(), tiposql::Data)) {
        if (modo != 0)
            SegnaErrore(txt(30), c.glColoreErrore);
        pbModDataAnnoCont = false;
        return 0;
    }
    int16_t anno = 0;
    if (!VerifAnnoEse(anno, modo == 3, false)) {
        pbModDataAnnoCont = false;
        if (modo != 0) {
            SegnaErrore(txt(30), c.glColoreErrore);
        } else {
            txt(20)->setText(QString::number(InizioEsercizio(c, u.CData(txt(30)->text(), true))));
            if (impostazioni.mbNumRegImm)
                oSalva.RicUltNum();
        }
        return 0;
    }

    const int16_t annoMovimento = u.CIntero(txt(20)->text());
    // A saved entry moves to another fiscal year only with a causal of type "G", and only forwards.
    if (modo == 1 && annoMovimento != anno
        && (!UgualeRidotto(causale.msTipoCausale, "G") || anno < annoMovimento)) {
        const QString testo = QStringLiteral("Data Registrazione in anno contabile diverso da quello della "
                                             "registrazione");
        frmMsgCom::msgCom(testo, QStringLiteral("&Ok"), std::nullopt, std::nullopt, std::nullopt, 80, false,
            600, std::nullopt, 1);
        MostraInBarraStato(testo);
        SegnaErrore(txt(30), c.glColoreErrore);
        return 0;
    }
    if (modo == 0 || modo == 2) {
        const int16_t annoCorr = u.CIntero(c.Host().LeggiParMenu(QStringLiteral("CoGe.AnnoCorr"), QString()));
        // A new entry always takes the fiscal year of its date: left in the year it had, it would
        // be numbered and saved in a year its date does not belong to.
        const bool riscrivi = !AnnoGestibile(c, annoMovimento) || numeri.miAnnoLetto == annoCorr
            || anno == annoCorr - 1 || (modo == 2 && annoMovimento != anno);
        if (riscrivi) {
            txt(20)->setText(QString::number(anno));
            if (impostazioni.mbNumRegImm)
                oSalva.RicUltNum();
        }
    }
    DecCambioMoneta(false);
    return anno;
}

void frmPNTest::AggNonText()
{
    QString stato;
    if (UgualeRidotto(txt(250)->text(), "S"))
        stato = QStringLiteral("Giornale Stampato");
    else if (UgualeRidotto(txt(250)->text(), "E"))
        stato = QStringLiteral("Giornale In Stampa");
    if (UgualeRidotto(txt(260)->text(), "A"))
        stato += QStringLiteral(" Iva Aggior.");
    else if (UgualeRidotto(txt(260)->text(), "S"))
        stato += QStringLiteral(" Reg.Iva Stampato");
    else if (UgualeRidotto(txt(260)->text(), "E"))
        stato += QStringLiteral(" Reg.Iva In Stampa");
    lab(250)->setText(stato);
    lab(250)->setVisible(!stato.isEmpty());

    // The display raises no click: the hidden columns keep what the entry holds.
    const bool mostrata = ModoCorrente() == 1;
    MostraSpunta(Che(280), txt(280)->text(), mostrata);
    mbNoCheClick = false;
    MostraSpunta(Che(340), txt(340)->text(), mostrata);

    const QString operazione = txt(310)->text();
    {
        std::vector<std::unique_ptr<QSignalBlocker>> blocchi;
        for (int i : OptOperazRilIva.Indici())
            blocchi.push_back(std::make_unique<QSignalBlocker>(OptOperazRilIva(i)));
        AzzeraOpzioni(OptOperazRilIva);
        const int scelta = UgualeRidotto(operazione, "N") ? 0
            : UgualeRidotto(operazione, "I")              ? 1
            : UgualeRidotto(operazione, "F")              ? 2
                                                          : -1;
        if (scelta >= 0)
            OptOperazRilIva(scelta)->setChecked(true);
    }

    QVariantList valori;
    for (const QString &v : impostazioni.masValRifAnniPrec)
        valori << v;
    {
        const QSignalBlocker blocco(Cob(285));
        PosizionaCombo(Cob(285), txt(285)->text(), valori, true, true);
    }
    txt(196)->setText(txt(192)->text());
    txt(198)->setText(txt(194)->text());
}

void frmPNTest::AbilDisabVariaz(bool pbStatoEmptyGio, bool pbStatoEmptyIva)
{
    const bool e = pbStatoEmptyGio && pbStatoEmptyIva;
    for (int i : { 30, 40, 50, 55, 60, 70, 80, 90, 110, 120, 130, 150, 160, 170, 190, 270, 350, 300, 1430,
             1440, 1450 }) {
        AbilitaControllo(txt(i), e);
        // A box on a page disabled as a whole stays disabled when the page comes back.
        if (!e)
            txt(i)->setEnabled(false);
    }
    ComHlp(150)->setEnabled(e);
    ComHlp(300)->setEnabled(e);
    // The rate and the totals follow the states too, but never against what the entry's
    // currency decides (a fixed euro rate stays locked). The document total follows the journal.
    AbilitaCampiMoneta(e, e, pbStatoEmptyGio);

    // A company without VAT on a cash basis never offers the box.
    if (IvaCassaPossibile(causale.IvaCassa(causale.msTipoCausale)))
        Che(340)->setEnabled(e && !UgualeRidotto(impostazioni.msIvaCassaAttiva, "N"));

    // The descriptions stay editable after the VAT was posted, until the journal is printed.
    for (int i : { 100, 140 }) {
        AbilitaControllo(txt(i), pbStatoEmptyGio);
        if (!pbStatoEmptyGio)
            txt(i)->setEnabled(false);
    }
}

} // namespace pn
