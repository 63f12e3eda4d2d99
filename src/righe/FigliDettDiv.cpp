// The open-item list and the accrual dialog of the general-ledger lines editor: the editor's side
// of the child windows that the line editors share (PartiteRiga, CompetenzaRiga).

#include "righe/frmPNDettDiv.h"

#include "common/ProteggiEvento.h"
#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "kit/ui/OrdineTab.h"
#include "platform/util/Utilita.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pn {

void frmPNDettDiv::CreaFigliRiga()
{
    // The hidden accrual fields of the line, unless the window already has them.
    for (int i : { 117, 118, 119 }) {
        if (txt.Esiste(i))
            continue;
        txt.Aggiungi(i, new QLineEdit(picDett))->setVisible(false);
    }
    if (!com.Esiste(117)) {
        auto *b = com.Aggiungi(117, new QPushButton(QStringLiteral("Date competenza"), picDett));
        if (auto *g = qobject_cast<QGridLayout *>(picDett->layout()))
            g->addWidget(b, 9, 4);
    }
    connect(
        com(117), &QPushButton::clicked, this, [this] { ProteggiEvento([this] { MostraCompetenza(); }); });
}

TestataRiga frmPNDettDiv::testataRiga() const
{
    return TestataRiga { QString::number(osNumReg), osDataReg, osCausale, osLabCausale };
}

void frmPNDettDiv::CollegaFigliRiga(PaginaLinee &p)
{
    const std::pair<const char *, int> campi[]
        = { { "CompGiornMens", 119 }, { "DataCompDa", 117 }, { "DataCompA", 118 } };
    for (const auto &[colonna, indice] : campi)
        if (!p.Ricalcola(QString::fromLatin1(colonna)))
            p.DefinisciCampo(QString::fromLatin1(colonna), txt(indice));
    mPartite.LeggiImpostazioni(ctx_);
}

void frmPNDettDiv::ListaPartite()
{
    // The field the list was asked from, for the cursor to come back to.
    mpCampoPartite_ = QApplication::focusWidget();
    CampiPartiteRiga c;
    c.conto = txt(20);
    c.importoMon = txt(30);
    c.cambio = txt(50);
    c.importo = txt(60);
    c.preProt = txt(70);
    c.numProt = txt(80);
    c.dataProt = txt(90);
    c.preDoc = txt(100);
    c.numDoc = txt(110);
    c.dataDoc = txt(120);
    c.descrAgg = txt(140);
    c.tipoConto = txtTipoPartita;
    c.importoCambiato = [this] { CampoCambiato(30); };
    c.ivaPerCassa = [this] { IvaPerCassaControlla(); };
    ImpostazioniPartite imp;
    imp.tipoArcPn = osTipoArcPn;
    imp.filePNTest = osFilePNTest;
    imp.filePNDet = osFilePNDet;
    imp.dettTmp = obDettTmp;
    imp.usaMoneta = obUsaMonetaInListaPartite;
    imp.terminaleMenu = osTerminaleMenu;
    imp.moneta = osMoneta;
    imp.cambio = osCambio;
    imp.monOper = osMonOper;
    imp.numDecMon = oiNumDecMon;
    imp.formatoMon = ggUtil().FormatoNumero(0, oiNumDecMon, {}, true);
    const TestataRiga t = testataRiga();
    mPartite.ListaPartite(
        ctx_, MessaggiProgramma(), *this, oiInDett, c, t, imp, [this] { DopoListaPartite(); });
}

void frmPNDettDiv::DopoListaPartite()
{
    mPartite.DopoListaPartite(*this, oiInDett);
    // The cursor goes back to the line, for the operator to go on typing.
    if (!ogLinPag)
        return;
    if (mpCampoPartite_ && txt.IndiceDi(mpCampoPartite_) >= 0 && PuoRicevereFuoco(mpCampoPartite_))
        mpCampoPartite_->setFocus();
    else
        FuocoSullaRiga();
}

void frmPNDettDiv::MostraCompetenza()
{
    CampiCompetenzaRiga c;
    c.anno = txt(125);
    c.conto = txt(20);
    c.contoDesc = Lab(20);
    c.importo = txt(60);
    c.totale = Lab(250);
    c.fattura = false;
    c.tipo = txt(119);
    c.dataDa = txt(117);
    c.dataA = txt(118);
    const TestataRiga t = testataRiga();
    mCompetenza.MostraCompetenza(ctx_, *this, oiInDett, c, t, msCompGiornMens, [this] { DopoCompetenza(); });
}

void frmPNDettDiv::DopoCompetenza()
{
    mCompetenza.DopoCompetenza(*this, oiInDett);
}

} // namespace pn
