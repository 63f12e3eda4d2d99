/*
 * Applies the personal layout of the general-ledger lines editor: the order of the fields during
 * an insertion and the columns of the lines grid. The order is parsed into one shared list, which
 * ApplicaOrdineIns later applies with the starting chain that DettOrdInsRip prepares. The columns
 * read by DettOrdCol feed both the query request and the widths set by PersColonne, so they are to
 * be read before either. DatRefresh dresses the grid again, and RicUltNum numbers a new line.
 */
#include "righe/frmPNDettDiv.h"

#include "common/OrdineInsRighe.h"
#include "common/RigheEditor.h"
#include "contesto/Contesto.h"
#include "kit/ui/Twips.h"
#include "platform/db/Catalogo.h"
#include "platform/util/Utilita.h"
#include "righe/VistaRigheDettDiv.h"
#include "scadenze/QuoteCompetenza.h"

#include <QLineEdit>
#include <QStringList>
#include <QTableView>

namespace pn {

// --- insertion order -----------------------------------------------------------------------------

void frmPNDettDiv::DettOrdIns()
{
    // This and DettOrdInsTab fill the same list and flag, so the last one called decides, even
    // when its own setting yields no order.
    maiOrdIns = OrdineInsDaIndici(osDettOrdIns, txt);
    mbOrdIns = !maiOrdIns.isEmpty();
}

void frmPNDettDiv::DettOrdInsTab()
{
    maiOrdIns = OrdineInsDaTab(osDettOrdInsTab, txt);
    mbOrdIns = !maiOrdIns.isEmpty();
}

void frmPNDettDiv::DettOrdInsRip()
{
    // The line fields in the order the window was built with, put back whole after an insertion.
    PreparaRipristinoOrdine(
        this, txt, [this](QWidget *w) { return picDett->isAncestorOf(w); }, catenaIniziale_,
        mpPrimaDeiCampi_);
}

void frmPNDettDiv::ApplicaOrdineIns(bool pbInserimento)
{
    // With no order read, the tab chain is left alone whatever pbInserimento says.
    if (mbOrdIns)
        ApplicaOrdineInsRighe(maiOrdIns, txt, catenaIniziale_, mpPrimaDeiCampi_, pbInserimento);
}

// --- columns -------------------------------------------------------------------------------------

void frmPNDettDiv::DettOrdCol()
{
    // The catalogue's own name of the header table is preferred; a table it does not know keeps
    // the name in osFilePNTest, whereas richiestaSql falls back to MovPnTes.
    const Tabella *testata = catalogo().tabella(osFilePNTest);
    mcColonne = LeggiColonnePersonali(osDettOrdCol,
        RegoleColonneEditor(osFilePNDet, osFilePNDetApp,
            { testata ? testata->nome : osFilePNTest, QStringLiteral("PianoConti") }));
    if (!mcColonne.scartate.isEmpty())
        MostraInBarraStato(AvvisoColonneScartate(mcColonne.scartate));
}

RichiestaSqlRighe frmPNDettDiv::richiestaSql() const
{
    const Tabella *testata = catalogo().tabella(osFilePNTest);
    RichiestaSqlRighe r;
    r.righeApp = osFilePNDetApp;
    r.testata = testata ? testata->nome : QStringLiteral("MovPnTes");
    r.anno = osAnno;
    r.numReg = osNumReg;
    // A pointer to the member, not a copy: the request must not outlive this window, and it sees
    // whatever DettOrdCol reads later.
    r.personali = &mcColonne;
    return r;
}

void frmPNDettDiv::PersColonne()
{
    if (!ogLinPag || !vista_)
        return;
    PaginaLinee &p = LinPag();
    VistaRigheDettDiv &v = *vista_;
    const auto larga = [&](const QString &c, int twips) {
        // A column missing from the view has a negative index and is skipped, as in nascondi, so
        // the lists below may name columns that a personal layout lacks.
        if (const int i = v.Colonna(c); i >= 0)
            dbgRiga->setColumnWidth(i, TwipsInPixel(twips, odRisVidVal));
    };
    const auto nascondi = [&](const char *c) {
        if (const int i = v.Colonna(QString::fromLatin1(c)); i >= 0)
            dbgRiga->setColumnHidden(i, true);
    };
    const auto larghe = [&](std::initializer_list<std::pair<const char *, int>> l) {
        for (const auto &[c, twips] : l)
            larga(QString::fromLatin1(c), twips);
    };
    larghe({ { "Conto", 1000 }, { "Descrizione", 3000 }, { "Dare", 1000 }, { "Avere", 1000 },
        { "DareAvere", 400 }, { "Protocollo", 1400 }, { "Documento", 1400 }, { "CentroDiCosto", 1300 },
        { "Importo", 1000 } });
    const QString formatoMon
        = osNumDecMonPers.isEmpty() ? ggUtil().FormatoNumero(0, oiNumDecMon, {}, true) : osNumDecMonPers;
    v.ImpostaFormato(v.Colonna(QStringLiteral("Dare")), formatoMon);
    v.ImpostaFormato(v.Colonna(QStringLiteral("Avere")), formatoMon);
    p.DecimaliColonna(QStringLiteral("ImportoMon"), oiNumDecMon);
    p.DecimaliColonna(QStringLiteral("Importo"), ctx_.monDitta.numDec);
    if (obInIns)
        nascondi("ControPartita");
    else
        larga(QStringLiteral("ControPartita"), 1200);
    for (const char *c : { "GruppoPartita", "MastroPartita", "ContoPartita", "TipoPartita", "ImportoMon" })
        nascondi(c);
    // Importo was given a width above, but it is hidden unless msMonEstera is exactly S.
    if (msMonEstera != u"S")
        nascondi("Importo");
    for (const char *c : { "Cambio", "PreProt", "NumProt", "DataProt", "PreDoc", "NumDoc", "DataDoc" })
        nascondi(c);
    larga(QStringLiteral("CompGiornMens"), 600);
    v.ImpostaDecodifica(v.Colonna(QStringLiteral("CompGiornMens")), QStringLiteral("TipoCompetenza"));
    // The listed columns come first: their own widths win over the ones above.
    for (int i = 0; i < static_cast<int>(mcColonne.colonne.size()) && i < v.columnCount(); ++i)
        if (mcColonne.colonne.at(static_cast<size_t>(i)).larghezza >= 1)
            dbgRiga->setColumnWidth(
                i, TwipsInPixel(mcColonne.colonne.at(static_cast<size_t>(i)).larghezza, odRisVidVal));
}

void frmPNDettDiv::DatRefresh()
{
    if (vista_)
        vista_->MenuContesto(true, QStringLiteral("M"), 0, QStringLiteral("dd/mm/yyyy"));
    PersColonne();
    MostraTotDocum();
}

QVariant frmPNDettDiv::ovField(int piColIndex, const QVariant &pvProprieta) const
{
    // Before the view exists, an empty statement stands in for its own.
    return ProprietaCampoRighe(vista_ ? vista_->Sql() : SqlRighe(), osFilePNDetApp, piColIndex, pvProprieta);
}

// --- numbering -----------------------------------------------------------------------------------

QString frmPNDettDiv::RicUltNum()
{
    // The lines from the insertion point on move down inside the save's own unit of work, so a
    // write that fails leaves no gap.
    const int32_t numero = NumeroNuovaRiga(righe);
    // Both fields are written after NumeroNuovaRiga, so txtRigLiv takes the maximum as that call
    // leaves it.
    txt(10)->setText(QString::number(numero));
    txtRigLiv->setText(QString::number(righe.mlMaxRigLiv));
    return {};
}

} // namespace pn
