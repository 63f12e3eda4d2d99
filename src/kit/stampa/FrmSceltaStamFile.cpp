// The output kinds' own options in the print-choice dialog: the preview's zoom, the output file
// and its format, separator and qualifier, and the fixed-length file and sizes.

#include "kit/stampa/FrmSceltaStam.h"

#include "kit/stampa/OpzStampa.h"
#include "kit/stampa/TestoFisso.h"
#include "kit/stampa/frmVStaPar.h"
#include "kit/ui/FinestraFiglia.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>

namespace pn {

namespace {

// Separators by OptSepCampi index. The list is used both ways: OptSepCampi_Click goes from button
// to character, MostraOpzFile from the stored character to the button.
const QStringList &Separatori()
{
    static const QStringList s { QStringLiteral("\t"), QStringLiteral(";"), QStringLiteral(","),
        QStringLiteral(" ") };
    return s;
}

// Qualifiers by OptDelimStr index. The last entry is a null string, which compares equal to an
// empty one, so options without a qualifier select button 2.
const QStringList &Qualificatori()
{
    static const QStringList q { QStringLiteral("\""), QStringLiteral("'"), QString() };
    return q;
}

// A fixed-length size as typed: a whole number from 0 to 32767, anything else 0.
int16_t Misura(const QString &testo)
{
    bool ok = false;
    // Blanks around the number are dropped. " 12 " gives 12, while "-3", "12.5" and an empty field
    // give 0. So does a number too large for int, since the conversion fails.
    const int n = testo.trimmed().toInt(&ok);
    if (!ok || n < 0)
        return 0;
    // The limit comes before the cast, which could otherwise turn a large value negative: 40000
    // becomes 32767.
    return static_cast<int16_t>(std::min(n, 32767));
}

// "Descr|*.a;*.b|..." as the toolkit's filter "Descr (*.a *.b);;...".
QStringList FiltriToolkit(const QString &filtro)
{
    // Parts go in pairs, description then patterns: "Compatibile Excel|*.csv;*.txt" becomes
    // "Compatibile Excel (*.csv *.txt)". A last description without patterns is dropped.
    const QStringList parti = filtro.split(QLatin1Char('|'));
    QStringList filtri;
    for (int i = 0; i + 1 < parti.size(); i += 2)
        filtri.append(parti.at(i) + QStringLiteral(" (") + QString(parti.at(i + 1)).replace(u';', u' ')
            + QLatin1Char(')'));
    return filtri;
}

std::optional<FileScelto> DialogoSalva(
    QWidget *padre, const QString &titolo, const QString &filtro, const QString &cartella)
{
    const QStringList filtri = FiltriToolkit(filtro);
    // Goes in as the filter to preselect and comes back as the one the operator left selected.
    QString scelto = filtri.value(0);
    const QString nome
        = QFileDialog::getSaveFileName(padre, titolo, cartella, filtri.join(QStringLiteral(";;")), &scelto);
    if (nome.isEmpty())
        return std::nullopt;
    // Positions count from 1: the second filter has index 1 in the list and is reported as 2. A
    // filter text not found gives -1, which becomes 1, the first filter.
    return FileScelto { nome, std::max(1, static_cast<int>(filtri.indexOf(scelto)) + 1) };
}

} // namespace

QString FiltroFileStampa(int versione)
{
    const QString testo = QStringLiteral("Compatibile Excel|*.csv;*.txt|Testo|*.txt");
    if (versione < 0)
        return testo;
    // The workbook entry goes in front and moves the two text filters from positions 1 and 2 to 2
    // and 3. FormatoDaFiltro relies on this order, so the two functions must change together.
    return QStringLiteral("Formato Excel|*.")
        + (versione >= 12 ? QStringLiteral("xlsx") : QStringLiteral("xls")) + QLatin1Char('|') + testo;
}

int16_t FormatoDaFiltro(int versione, int indice)
{
    // Without the workbook entry, filters 1 and 2 give formats 0 and 1. With it, filter 1 is the
    // workbook and filters 2 and 3 give the same 0 and 1.
    if (versione < 0)
        return indice >= 1 && indice <= 2 ? static_cast<int16_t>(indice - 1) : int16_t(-1);
    if (indice == 1)
        return formatofile::Excel;
    return indice >= 2 && indice <= 3 ? static_cast<int16_t>(indice - 2) : int16_t(-1);
}

int LeggiVersioneExcel()
{
    // With -1, sceltaFile offers just the two text filters and FormatoDaFiltro takes its first
    // branch.
    return -1;
}

void FrmSceltaStam::impostaDialogoFile()
{
    ScegliFile = [this](const QString &titolo, const QString &filtro, const QString &cartella) {
        return DialogoSalva(this, titolo, filtro, cartella);
    };
    ScegliCartella = [this](const QString &titolo, const QString &partenza) -> std::optional<QString> {
        const QString scelta = QFileDialog::getExistingDirectory(this, titolo, partenza);
        if (scelta.isEmpty())
            return std::nullopt;
        return scelta;
    };
}

double FrmSceltaStam::fattoreVideo() const
{
    return amb_.fattoreVideo;
}

frmVStaPar *FrmSceltaStam::ZoomAperto() const
{
    return zoomAperto_ ? zoom_.get() : nullptr;
}

// The null test here also covers sceltaVideo, sceltaFile and sceltaFileFisso, which use ogOpzSta
// without testing it. Other indexes do nothing.
void FrmSceltaStam::ComOpz_Click(int Index)
{
    if (!ogOpzSta)
        return;
    if (Index == 1)
        sceltaVideo();
    else if (Index == 2)
        sceltaFile();
    else if (Index == 3)
        sceltaFileFisso();
}

void FrmSceltaStam::sceltaVideo()
{
    // One zoom dialog at a time. The object is created at the first use and kept, then loaded and
    // filled again at each opening.
    if (zoomAperto_)
        return;
    if (!zoom_)
        zoom_ = std::make_unique<frmVStaPar>();
    frmVStaPar &z = *zoom_;
    z.Carica();
    // A factor of 0 is replaced with 1 before it is converted to a scroll bar position.
    if (ogOpzSta->FattoreZoom() == 0)
        ogOpzSta->FattoreZoomLet(1);
    z.VsbProp->setValue(ScalaDaZoom(ogOpzSta->FattoreZoom(), fattoreVideo()));
    z.CheMemVid->setChecked(ogOpzSta->MemVidOpz() == 1);
    // setValue signals only a changed value, so with the bar already at that position nothing
    // would follow. The direct call makes the handler run in that case too.
    z.VsbProp_Change();
    zoomAperto_ = ApriFinestraFiglia(z, *this, [this] { dopoZoom(); });
}

void FrmSceltaStam::dopoZoom()
{
    // Cleared before any return, so that the dialog can be opened again even when it was closed
    // without confirming.
    zoomAperto_ = false;
    // Closed by its close box, the zoom dialog changes nothing.
    if (!zoom_ || !zoom_->Confermata() || !ogOpzSta)
        return;
    // The inverse of the conversion in sceltaVideo. Both must use the same fattoreVideo, or the
    // zoom would shift at each opening.
    ogOpzSta->FattoreZoomLet(ZoomDaScala(zoom_->VsbProp->value(), fattoreVideo()));
    ogOpzSta->MemVidLet(zoom_->CheMemVid->isChecked() ? 1 : 0);
    ogOpzSta->ScelteVideoLet(true);
    MostraOpzVisual();
}

void FrmSceltaStam::sceltaFile()
{
    // Calling an empty std::function would throw.
    if (!ScegliFile)
        return;
    // One value serves both the filter text and the reading of the chosen index; the two must
    // agree on whether the workbook entry is there.
    const int versione = LeggiVersioneExcel();
    const std::optional<FileScelto> scelto = ScegliFile(
        Testo(testisceltastam::TitoloFile), FiltroFileStampa(versione), ogOpzSta->PathDefaultOpz());
    // A cancelled file dialog leaves the options as they were.
    if (!scelto || scelto->nome.isEmpty())
        return;
    ogOpzSta->ScelteVideoLet(false);
    ogOpzSta->FileNameLet(scelto->nome);
    const int16_t formato = FormatoDaFiltro(versione, scelto->filtro);
    // An index that names no format leaves the earlier format in place, while the new file name is
    // kept.
    if (formato >= 0)
        ogOpzSta->FileFormLet(formato);
    msCartellaFile = QFileInfo(scelto->nome).absolutePath();
    // The state line comes second because MostraOpzFile can still change the options through
    // ImpostaFormatoFile.
    MostraOpzFile();
    VisStaAttuale();
}

void FrmSceltaStam::sceltaFileFisso()
{
    if (!ScegliFile)
        return;
    const std::optional<FileScelto> scelto = ScegliFile(
        Testo(testisceltastam::TitoloFile), QStringLiteral("Testo|*.txt"), ogOpzSta->PathDefaultOpz());
    if (!scelto || scelto->nome.isEmpty())
        return;
    ogOpzSta->ScelteVideoLet(false);
    ogOpzSta->FisFileNameLet(scelto->nome);
    LabFileStampaFis->setText(ogOpzSta->FisFileNameOpz());
    // Choosing a file clears the printer flag of the fixed-length output before the state line is
    // written again.
    ogOpzSta->FisStampanteLet(false);
    msCartellaFile = QFileInfo(scelto->nome).absolutePath();
    VisStaAttuale();
}

void FrmSceltaStam::MostraOpzFile()
{
    LabFileName->setText(ogOpzSta->FileNameOpz());
    const int16_t formato = ogOpzSta->FileFormOpz();
    LabFileForm->setText(OpzStampa::DescrFormatoFile(formato));
    // Only plain text takes the separator and qualifier chosen here; the spreadsheet formats
    // have their own.
    const bool scelti = formato != formatofile::TestoExcel && formato != formatofile::Excel;
    // Must come before the separator and qualifier are read below, so that the radio buttons show
    // what the options hold after this call.
    if (!scelti)
        ogOpzSta->ImpostaFormatoFile();
    Fra(1)->setEnabled(scelti);
    Fra(2)->setEnabled(scelti);
    // Not the same test as `scelti`: with the Excel format the two boxes are disabled but this one
    // stays available.
    CheNumNoForm->setEnabled(formato != formatofile::TestoExcel);
    const int s = Separatori().indexOf(ogOpzSta->SepCampiOpz());
    // A separator that is not among the four leaves the buttons as they were, and the stored value
    // is not touched.
    if (s >= 0)
        OptSepCampi(s)->setChecked(true);
    const int q = Qualificatori().indexOf(ogOpzSta->DelimStrOpz());
    if (q >= 0)
        OptDelimStr(q)->setChecked(true);
    CheNumNoForm->setChecked(ogOpzSta->NumNoFormOpz());
}

void FrmSceltaStam::OptSepCampi_Click(int Index)
{
    // Only the button that is now checked may write; a call for one that has just been switched
    // off is ignored.
    if (!ogOpzSta || !OptSepCampi(Index)->isChecked())
        return;
    ogOpzSta->SepCampiLet(Separatori().value(Index));
    VisStaAttuale();
}

void FrmSceltaStam::OptDelimStr_Click(int Index)
{
    if (!ogOpzSta || !OptDelimStr(Index)->isChecked())
        return;
    ogOpzSta->DelimStrLet(Qualificatori().value(Index));
    VisStaAttuale();
}

void FrmSceltaStam::CheNumNoForm_Click()
{
    if (ogOpzSta)
        ogOpzSta->NumNoFormLet(CheNumNoForm->isChecked());
}

void FrmSceltaStam::CheFisUtilComp_Click()
{
    if (!ogOpzSta)
        return;
    ogOpzSta->FisUtilCompLet(CheFisUtilComp->isChecked());
    VisStaAttuale();
}

void FrmSceltaStam::TxtFis_LostFocus(QLineEdit *campo)
{
    if (!ogOpzSta)
        return;
    // The codes are stored exactly as typed, blanks included, and return before the conversion
    // below, which would turn them into numbers.
    if (campo == TxtFisCodIniComp) {
        ogOpzSta->FisCodIniCompLet(campo->text());
        return;
    }
    if (campo == TxtFisCodFinComp) {
        ogOpzSta->FisCodFinCompLet(campo->text());
        return;
    }
    const int16_t n = Misura(campo->text());
    // The field shows the value really stored: after "abc" it reads 0, after "40000" it reads
    // 32767.
    campo->setText(QString::number(n));
    if (campo == TxtFisColonne)
        ogOpzSta->FisColonneLet(n);
    else if (campo == TxtFisRighe)
        ogOpzSta->FisRigheLet(n);
    else if (campo == TxtFisMrAlt)
        ogOpzSta->FisMrAltLet(n);
    else if (campo == TxtFisMrBas)
        ogOpzSta->FisMrBasLet(n);
}

} // namespace pn
