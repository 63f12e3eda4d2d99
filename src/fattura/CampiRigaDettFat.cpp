// The editor's side of the line look-ups, the totals and the plafond check: the controls they
// touch, and the editor's routines that hand over to them.

#include "fattura/frmPNDettFat.h"

#include "common/Decodifica.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "kit/ui/CodiciTasti.h"
#include "kit/ui/MarcaErrore.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace pn {

bool frmPNDettFat::Scrivibile() const
{
    return oiAbilRW != 0;
}

const CollezioneIva &frmPNDettFat::Riepilogo() const
{
    static const CollezioneIva vuoto;
    return mcRiepIva ? mcRiepIva->mcRiepIva : vuoto;
}

QString frmPNDettFat::Testo(int indice) const
{
    return txt(indice)->text();
}

void frmPNDettFat::ImpostaTesto(int indice, const QString &testo)
{
    txt(indice)->setText(testo);
}

QString frmPNDettFat::Etichetta(int indice) const
{
    return lab(indice)->text();
}

void frmPNDettFat::ImpostaEtichetta(int indice, const QString &testo)
{
    lab(indice)->setText(testo);
}

void frmPNDettFat::SegnaErrore(int indice)
{
    pn::SegnaErrore(txt(indice), ctx_.glColoreErrore);
}

void frmPNDettFat::TogliErrore(int indice)
{
    pn::TogliErrore(txt(indice), ctx_.glColoreSfondo);
}

bool frmPNDettFat::LatoAbilitato() const
{
    return FraDareAvere->isEnabled();
}

void frmPNDettFat::AbilitaLato(bool abilitato)
{
    FraDareAvere->setEnabled(abilitato);
}

// The option buttons and check boxes as the operator's click: their hidden boxes take the value
// unless they already say it.
void frmPNDettFat::ScegliLato(const QString &dareAvere)
{
    const bool dare = UgualeRidotto(dareAvere, "D");
    {
        const QSignalBlocker b1(OptDare), b2(OptAvere);
        (dare ? OptDare : OptAvere)->setChecked(true);
    }
    const QString lato = dare ? QStringLiteral("D") : QStringLiteral("A");
    if (!UgualeRidotto(txt(60)->text(), dare ? "D" : "A"))
        txt(60)->setText(lato);
}

void frmPNDettFat::AbilitaImposta(bool abilitato)
{
    for (QWidget *w : std::initializer_list<QWidget *> { txt(50), ComHlp(50), txt(100), ComHlp(100) })
        w->setEnabled(abilitato);
}

namespace {

// A hidden box that already says the same ("" and "N" alike) is left as it is: a line only shown
// must not look changed.
void Spunta(QCheckBox *casella, QLineEdit *nascosto, bool spuntata)
{
    const QSignalBlocker b(casella);
    casella->setChecked(spuntata);
    if (UgualeRidotto(nascosto->text(), "S") != spuntata)
        nascosto->setText(spuntata ? QStringLiteral("S") : QStringLiteral("N"));
}

} // namespace

void frmPNDettFat::SpuntaForzatura(bool spuntata)
{
    Spunta(cheForzIva, txt(105), spuntata);
}

void frmPNDettFat::SpuntaSoggRitAcc(bool spuntata)
{
    Spunta(CheSoggRitAcc, txt(95), spuntata);
}

void frmPNDettFat::SpuntaChe(int indice, bool spuntata)
{
    Spunta(Che(indice), txt(indice), spuntata);
}

void frmPNDettFat::ObbligoCentroDiCosto(bool obbligatorio)
{
    if (!ogLinPag)
        return;
    if (CampoLinea *c = LinPag().Ricalcola(QStringLiteral("CentroDiCosto")))
        c->oiObblig = obbligatorio ? -1 : 0;
}

void frmPNDettFat::MostraCostoInded(bool visibile)
{
    if (QAction *a = Pulsante(QStringLiteral("CostoInded")))
        a->setVisible(visibile);
}

bool frmPNDettFat::ScegliDaLista(const QString &tabella, int indice)
{
    // The shared decoder's list, offered as the operator's settings say, as in every other window.
    const bool conto = tabella.compare(QLatin1String("Conto"), Qt::CaseInsensitive) == 0;
    QVariant valori = QString();
    bool aperto = false;
    const int16_t trovato = DecodificaConAiuto(tabella, txt(indice), lab(indice),
        conto ? QVariant(QStringLiteral("g0")) : QVariant(), false, 0, QString(), valori, QString(),
        QString(), 0, QVariant(), -1, true,
        conto ? ggUtil().CodiceDaCampo(txt(indice)->text(), QStringLiteral("Conto")) : QString(), aperto,
        false, nullptr, false);
    return aperto && trovato != 0;
}

// --- the editor's routines ----------------------------------------------------------------------

void frmPNDettFat::MostraIva(bool pbModif)
{
    pn::MostraIva(*this, ctx_, MessaggiProgramma(), pbModif);
}

void frmPNDettFat::MostraConto(bool pbModif)
{
    pn::MostraConto(*this, ctx_, pbModif);
}

void frmPNDettFat::MostraCentroDiCosto(bool pbModif)
{
    pn::MostraCentroDiCosto(*this, ctx_, pbModif);
}

void frmPNDettFat::VerPlafond()
{
    pn::VerPlafond(*this, ctx_, MessaggiProgramma());
}

void frmPNDettFat::CalcLabTot()
{
    pn::CalcLabTot(*this, ctx_);
}

void frmPNDettFat::CalcTotDocum()
{
    pn::CalcTotDocum(*this, ctx_);
}

void frmPNDettFat::AggNonText()
{
    pn::AggNonText(*this);
}

} // namespace pn
