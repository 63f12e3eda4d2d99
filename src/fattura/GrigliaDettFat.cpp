// The invoice editor's grid: its statement, its columns, the properties of a column's field, and
// the totals read again after every refresh; the operator's personal orders.

#include "fattura/frmPNDettFat.h"

#include "common/OrdineInsRighe.h"
#include "contesto/Contesto.h"
#include "fattura/SqlRigheDettFat.h"
#include "kit/ui/Twips.h"
#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "righe/VistaRigheDettDiv.h"
#include "store/RigheLavoro.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>

namespace pn {

// --- the statement -------------------------------------------------------------------------------

std::vector<CriterioRicerca> frmPNDettFat::PrepSql()
{
    const RigheMovimento mov = movimento();
    // Line 1, the customer or supplier line, is never shown.
    return { { QStringLiteral("Anno"), OperatoreRicerca::Uguale, QVariant(static_cast<int>(mov.anno)) },
        { QStringLiteral("NumReg"), OperatoreRicerca::Uguale, QVariant(static_cast<qlonglong>(mov.numReg)) },
        { QStringLiteral("RigReg"), OperatoreRicerca::Maggiore, QVariant(1) } };
}

// Composes the grid's statement from three groups of columns: the operator's, the fixed ones and
// the calculated ones. DettOrdCol must have filled mcColonne first, or the operator's columns take
// no part.
SqlRighe frmPNDettFat::PrepSqlGriglia()
{
    const Tabella *testata = catalogo().tabella(membri.osFilePNTest);
    RichiestaSqlRighe r;
    r.righeApp = membri.osFilePNDetApp;
    r.testata = testata ? testata->nome : QStringLiteral("MovPnTes");
    r.anno = movimento().anno;
    r.numReg = movimento().numReg;
    r.personali = &mcColonne;
    r.fisse = ColonneFisseDettFat(UgualeRidotto(membri.osRegimeMargine, "S"), mbColSoggRitAcc);
    r.calcolate = ColonneCalcolateDettFat();
    // The same limit as RigReg > 1 in PrepSql; if only one of them changed, the grid and the
    // page's criteria would cover different lines.
    r.primaRiga = 2;
    return ComponiSqlRighe(r);
}

// --- columns -------------------------------------------------------------------------------------

void frmPNDettFat::PersColonne()
{
    // Can be called before the page or the view exists; there is nothing to lay out then.
    if (!ogLinPag || !vista_)
        return;
    PaginaLinee &p = LinPag();
    VistaRigheDettDiv &v = *vista_;
    // Columns are looked up by name, and one that the current statement does not contain is
    // skipped, so the lists below may name optional columns.
    const auto larga = [&](const char *c, int twips) {
        if (const int i = v.Colonna(QString::fromLatin1(c)); i >= 0)
            dbgRiga->setColumnWidth(i, TwipsInPixel(twips, odRisVidVal));
    };
    // A hidden column stays hidden even if the last loop gives it a width of its own.
    const auto nonPers = [&](const char *c) {
        if (const int i = v.Colonna(QString::fromLatin1(c)); i >= 0)
            dbgRiga->setColumnHidden(i, true);
    };
    const int decDitta = ctx_.monDitta.numDec;
    // The operator's format wins; otherwise one is built from the decimals of the entry's
    // currency. It serves Dare and Avere, while the other amounts get a number of decimals below.
    const QString formatoMon = membri.osNumDecMonPers.isEmpty()
        ? ggUtil().FormatoNumero(0, membri.oiNumDecMon, {}, true)
        : membri.osNumDecMonPers;
    for (const auto &[c, twips] : { std::pair<const char *, int> { "Conto", 1000 }, { "Descrizione", 3000 },
             { "Iva", 800 }, { "Dare", 1000 }, { "Avere", 1000 }, { "ImpostaMon", 1000 },
             { "Forzatura", 300 }, { "DareAvere", 400 }, { "ImpostaIndetrMon", 1000 }, { "DescrAgg", 2000 },
             { "CentroDiCosto", 1300 }, { "Importo", 1000 }, { "Imposta", 1000 }, { "ImpostaIndetr", 1000 } })
        larga(c, twips);
    v.ImpostaFormato(v.Colonna(QStringLiteral("Dare")), formatoMon);
    v.ImpostaFormato(v.Colonna(QStringLiteral("Avere")), formatoMon);
    // Amounts ending in Mon take the entry currency's decimals and the others the company's: with
    // 0 for the entry and 2 for the company, ImportoMon gets 0 and Importo gets 2.
    for (const char *c : { "ImportoMon", "ImpostaMon", "ImpostaIndetrMon" })
        p.DecimaliColonna(QString::fromLatin1(c), membri.oiNumDecMon);
    for (const char *c : { "Importo", "Imposta", "ImpostaIndetr" })
        p.DecimaliColonna(QString::fromLatin1(c), decDitta);
    if (mbColSoggRitAcc)
        larga("SoggRitAcc", 300);
    larga("BlackList", 300);
    for (const char *c : { "GruppoPartita", "MastroPartita", "ContoPartita", "TipoPartita", "ImportoMon" })
        nonPers(c);
    // Only an entry in foreign currency keeps the company-currency amount and tax in view, with
    // the widths set above.
    if (msMonEstera != u"S") {
        nonPers("Importo");
        nonPers("Imposta");
    }
    for (const char *c : { "ImpostaIndetrMon", "ImpostaIndetr", "PreProt", "NumProt", "DataProt", "PreDoc",
             "NumDoc", "DataDoc", "Cambio", "Ventilazione" })
        nonPers(c);
    larga("DataCompDa", 1000);
    larga("DataCompA", 1000);
    larga("CompGiornMens", 600);
    v.ImpostaDecodifica(v.Colonna(QStringLiteral("CompGiornMens")), QStringLiteral("TipoCompetenza"));
    // The listed columns come first: their own widths win over the ones above.
    for (int i = 0; i < static_cast<int>(mcColonne.colonne.size()) && i < v.columnCount(); ++i)
        if (mcColonne.colonne.at(static_cast<size_t>(i)).larghezza >= 1)
            dbgRiga->setColumnWidth(
                i, TwipsInPixel(mcColonne.colonne.at(static_cast<size_t>(i)).larghezza, odRisVidVal));
}

// Answers from the statement kept in mSqlGriglia, so piCol counts the columns of that statement.
QVariant frmPNDettFat::ovField(int piCol, const QVariant &pvProp) const
{
    return ProprietaCampoRighe(mSqlGriglia, membri.osFilePNDetApp, piCol, pvProp);
}

// Keeps the bookmark and lets the VaiA button work only while there is one to go to.
void frmPNDettFat::ovfrmBookmark(const QString &pvBookmark)
{
    msBookmark = pvBookmark;
    if (QAction *a = Pulsante(QStringLiteral("VaiA")))
        a->setEnabled(!msBookmark.isEmpty());
}

void frmPNDettFat::DatRefresh()
{
    PersColonne();
    MostraTotDocum();
}

// --- totals --------------------------------------------------------------------------------------

void frmPNDettFat::MostraTotDocum()
{
    // Read again before the early return, so the highest RigLiv is right even without a VAT
    // summary. A failed save of a new line lowers this value, and MettiRigaInded takes it as the
    // identity of the line just saved.
    righe.mlMaxRigLiv = MaxRigLiv(ctx_, movimento());
    if (!mcRiepIva)
        return;
    // The totals are rewritten whatever CompClassiIva returns, whereas after a failed save or
    // deletion they are redone only if it returns true.
    mcRiepIva->CompClassiIva();
    CalcLabTot();
}

// --- personal orders -----------------------------------------------------------------------------

void frmPNDettFat::DettOrdIns()
{
    // This and DettOrdInsTab fill the same list, so the one called last decides the order. An
    // empty result turns the personal order off, and a new line then starts from field 20.
    maiOrdIns = OrdineInsDaIndici(membri.osDettOrdIns, txt);
    mbOrdIns = !maiOrdIns.isEmpty();
}

void frmPNDettFat::DettOrdInsTab()
{
    maiOrdIns = OrdineInsDaTab(membri.osDettOrdInsTab, txt);
    mbOrdIns = !maiOrdIns.isEmpty();
}

// Prepares the initial chain that ApplicaOrdineIns passes on, so it must run before any personal
// order is applied. Only controls inside the two picDett panels count as line fields.
void frmPNDettFat::DettOrdInsRip()
{
    PreparaRipristinoOrdine(
        this, txt, [this](QWidget *w) { return picDett(0)->isAncestorOf(w) || picDett(1)->isAncestorOf(w); },
        catenaIniziale_, mpPrimaDeiCampi_);
}

// DopoCambioStato calls this at every change of state, with true only for a new line; without a
// personal order the tab chain is left alone.
void frmPNDettFat::ApplicaOrdineIns(bool pbInserimento)
{
    if (mbOrdIns)
        ApplicaOrdineInsRighe(maiOrdIns, txt, catenaIniziale_, mpPrimaDeiCampi_, pbInserimento);
}

void frmPNDettFat::DettOrdCol()
{
    const Tabella *testata = catalogo().tabella(membri.osFilePNTest);
    // A header table that the catalogue does not know keeps its given name here, while
    // PrepSqlGriglia falls back to a fixed one.
    mcColonne = LeggiColonnePersonali(membri.osDettOrdCol,
        RegoleColonneDettFat(
            membri.osFilePNDet, membri.osFilePNDetApp, testata ? testata->nome : membri.osFilePNTest));
}

} // namespace pn
