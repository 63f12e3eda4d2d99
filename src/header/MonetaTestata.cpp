/*
 * Keeps the header's currency state in step with the code in txt(200). MostraMoneta decodes the
 * code, fills the moneta member, looks up the exchange rate on request, and then has
 * AbilitaCampiMoneta decide which of the rate and the two totals can be typed. That decision reads
 * the EU flag from moneta, so the state has to be refreshed before it. MonetaDettaglio reads
 * decimals, formats and operator for a given code without touching the window.
 */
#include "header/MonetaTestata.h"

#include "common/Decodifica.h"
#include "contesto/Contesto.h"
#include "header/frmPNTest.h"
#include "kit/ui/MarcaErrore.h"
#include "kit/ui/PaginaComandi.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "store/LeggiMoneta.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pn {

QString FormatoImportiMoneta(int decimali)
{
    return ggUtil().FormatoNumero(0, decimali, QStringLiteral("0"), true, QStringLiteral("#,##0"), false,
        QString(), QStringLiteral("^"));
}

DatiMoneta MonetaDettaglio(const QString &moneta)
{
    int32_t gest = 2, dec = 2;
    QString oper, cee;
    LeggiMoneta(gContesto(), moneta, &gest, &dec, oper, cee);
    DatiMoneta m;
    m.numDec = static_cast<int16_t>(dec);
    m.numDecGest = static_cast<int16_t>(gest);
    m.formato = FormatoImportiMoneta(m.numDec);
    m.formatoGest = FormatoImportiMoneta(m.numDecGest);
    // An empty operator becomes "/", so the receivers need no case for a missing one.
    m.operatore = oper.isEmpty() ? QStringLiteral("/") : oper;
    return m;
}

void frmPNTest::MostraMoneta(bool pbModif, bool pbMostraCambio, bool pbDataOggi)
{
    // The list goes in as column names and comes back as their values in the same order: 0
    // decimals, 1 management decimals, 2 operator, 3 EU flag.
    QVariant valori = QStringList { QStringLiteral("NumDec"), QStringLiteral("NumDecGest"),
        QStringLiteral("Operatore"), QStringLiteral("Cee") };
    if (!Decodifica(QStringLiteral("Moneta"), txt(200), lab(200), QVariant(), false, 0, QString(), valori,
            QString(), !pbModif, false))
        return;
    const int16_t modo = ModoCorrente();
    if (modo == 0 || !pbModif)
        return;
    const QVariantList lista = valori.toList();
    // A value missing from the list reads as an empty text, which gives 0 when taken as a number
    // of decimals.
    auto v = [&lista](int i) { return i < lista.size() ? lista.at(i).toString() : QString(); };

    // A blank or marked code keeps the state of the former currency; the visibility and enabling
    // below are still worked out.
    if (!txt(200)->text().trimmed().isEmpty() && !InErrore(txt(200))) {
        moneta.miNumDecMon = static_cast<int16_t>(v(0).trimmed().toInt());
        moneta.msFormMonImp = FormatoImportiMoneta(moneta.miNumDecMon);
        moneta.msFormMonImp2 = FormatoImportiMoneta(moneta.miNumDecMon);
        moneta.msOperMoneta = v(2);
        if (pbMostraCambio)
            DecCambioMoneta(pbDataOggi);
        moneta.msMonCee = v(3);
    }

    // Spaces and case do not count, so "eur " equals "EUR".
    const bool stessa
        = txt(200)->text().trimmed().compare(gContesto().gsMonetaDitta.trimmed(), Qt::CaseInsensitive) == 0;
    label1(230)->setVisible(!stessa);
    txt(230)->setVisible(!stessa);
    AbilitaCampiMoneta(true, true, true);
}

void frmPNTest::AbilitaCampiMoneta(bool pbCambio, bool pbTotMoneta, bool pbTotDitta)
{
    const bool valida = !txt(200)->text().trimmed().isEmpty() && !InErrore(txt(200));
    const bool cee = valida && UgualeRidotto(moneta.msMonCee, "S");
    // An EU currency locks the rate and its help button whatever the caller asks for.
    AbilitaControllo(txt(210), pbCambio && !cee);
    ComHlp(210)->setEnabled(pbCambio && !cee);
    const bool stessa
        = txt(200)->text().trimmed().compare(gContesto().gsMonetaDitta.trimmed(), Qt::CaseInsensitive) == 0;
    const bool inserimento = ModoCorrente() == 2;
    // At most one total can be typed, and only while inserting: txt(230) for a foreign currency,
    // txt(240) for the company's own.
    AbilitaControllo(txt(230), pbTotMoneta && !stessa && inserimento);
    AbilitaControllo(txt(240), pbTotDitta && stessa && inserimento);
}

void frmPNTest::AbilitaControllo(QWidget *controllo, bool abilitato)
{
    CampoPagina *campo = nullptr;
    if (ogComPag) {
        for (const auto &c : ogComPag->CampiPagina())
            if (c->controllo == controllo)
                campo = c.get();
    }
    // A control the page component lists is locked through the component; others, or all when
    // there is no component, are set directly. BloccaCampo takes "locked", hence the negation.
    if (campo)
        ogComPag->BloccaCampo(*campo, !abilitato);
    else
        controllo->setEnabled(abilitato);
}

QVariant frmPNTest::DecCambioMoneta(bool pbDataOggi)
{
    const Contesto &c = gContesto();
    const QString data = txt(30)->text();
    // The work date stands in when the caller asks for it or when the registration date is blank
    // or marked.
    const QDate riferimento = pbDataOggi || data.trimmed().isEmpty() || InErrore(txt(30))
        ? c.gtDataLavoro
        : ggUtil().CData(data, true);
    // Starting from the empty date keeps the label blank when the lookup sets none.
    QDate trovata = DataVuota;
    if (!ChiamaFormHelp(
            txt(200)->text(), riferimento, txt(210), trovata, QStringLiteral("#,###.^^^^^^"), true, 0)
             .toBool())
        txt(210)->clear();
    lab(210)->setText(!trovata.isValid() || trovata == DataVuota
            ? QString()
            : trovata.toString(QStringLiteral("dd/MM/yyyy")));
    return {};
}

} // namespace pn
