// The look-ups of the invoice line's VAT code, account and cost centre, and the plafond check, in
// their smallest form: the values the line's hooks and arithmetic need. The full look-ups, with
// their messages, checks and lists, take their place.

#include "fattura/frmPNDettFat.h"

#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/ui/MarcaErrore.h"
#include "platform/util/CodiciConto.h"
#include "platform/util/Utilita.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace pn {

void frmPNDettFat::MostraIva(bool pbModif)
{
    const Utilita &u = ggUtil();
    const QString codice = txt(30)->text().trimmed();
    msTipoIva.clear();
    msScorporo.clear();
    msAggPlafond.clear();
    msEsclBollato.clear();
    msRevChargeIva.clear();
    mdAliquota = mdPercNonDetr = 0;
    bool trovato = false;
    if (!codice.isEmpty()) {
        QSqlQuery q = ctx_.Db().Interroga(ctx_.gsConnessione,
            QStringLiteral(
                "SELECT Descrizione, TipoIva, Scorporo, AggPlafond, EsclBollato, RevCharge, Aliquota, "
                "PercNonDetr FROM TabIva WHERE Iva = ")
                + u.FormatSql(codice, tiposql::Testo));
        trovato = q.next();
        if (trovato) {
            lab(30)->setText(q.value(0).toString());
            msTipoIva = q.value(1).toString();
            msScorporo = q.value(2).toString();
            msAggPlafond = q.value(3).toString();
            msEsclBollato = q.value(4).toString();
            msRevChargeIva = q.value(5).toString();
            mdAliquota = u.CDoppio(q.value(6), true);
            mdPercNonDetr = u.CDoppio(q.value(7), true);
        }
    }
    if (codice.isEmpty())
        lab(30)->clear();
    else if (!trovato)
        lab(30)->setText(QStringLiteral("** INESISTENTE **"));
    if (!codice.isEmpty() && !trovato)
        SegnaErrore(txt(30), ctx_.glColoreErrore);
    else
        TogliErrore(txt(30), ctx_.glColoreSfondo);
    const bool imposta = (msTipoIva == u"0" || msTipoIva == u"1") && txt(40)->isEnabled();
    for (QWidget *w : std::initializer_list<QWidget *> { txt(50), ComHlp(50), txt(100), ComHlp(100) })
        w->setEnabled(imposta);
    if (pbModif)
        CalcImposta(true);
}

void frmPNDettFat::MostraConto(bool pbModif)
{
    Q_UNUSED(pbModif)
    const Utilita &u = ggUtil();
    msVentilazione.clear();
    msCdcObblig.clear();
    msBeneServizio.clear();
    QString gruppo, mastro, conto;
    DividiConto(u.CodiceDaCampo(txt(20)->text(), QStringLiteral("Conto")), gruppo, mastro, conto);
    if (conto.isEmpty()) {
        lab(20)->clear();
        return;
    }
    QSqlQuery q = ctx_.Db().Interroga(ctx_.gsConnessione,
        QStringLiteral(
            "SELECT Descrizione, Ventilazione, CdcObblig, BeneServizio FROM PianoConti WHERE Gruppo = %1 "
            "AND Mastro = %2 AND Conto = %3")
            .arg(u.FormatSql(gruppo, tiposql::Testo), u.FormatSql(mastro, tiposql::Testo),
                u.FormatSql(conto, tiposql::Testo)));
    if (!q.next()) {
        lab(20)->setText(QStringLiteral("** INESISTENTE **"));
        return;
    }
    lab(20)->setText(q.value(0).toString());
    msVentilazione = q.value(1).toString();
    msCdcObblig = q.value(2).toString();
    msBeneServizio = q.value(3).toString();
}

void frmPNDettFat::MostraCentroDiCosto(bool pbModif)
{
    Q_UNUSED(pbModif)
    const QString codice = txt(70)->text().trimmed();
    if (codice.isEmpty()) {
        lab(70)->clear();
        return;
    }
    QSqlQuery q = ctx_.Db().Interroga(ctx_.gsConnessione,
        QStringLiteral("SELECT Descrizione FROM CentriDiCosto WHERE CentroDiCosto = ")
            + ggUtil().FormatSql(codice, tiposql::Testo));
    lab(70)->setText(q.next() ? q.value(0).toString() : QStringLiteral("** INESISTENTE **"));
}

void frmPNDettFat::VerPlafond()
{
    // The plafond check comes with the document totals.
}

} // namespace pn
