/*
 * Links an external document to the entry: a file picked in a dialog is stored as a path in
 * txt(290), with a known folder value folded back into its placeholder. ApriDocCollegato expands
 * the present text, takes the dialog's starting folder and name from it, and writes the choice
 * back through DocCollegatoDaScelta. ControllaDocCollegato expands the text the same way and marks
 * the box when the file does not exist. Both depend on SostituisciParametri, which hands back the
 * placeholder and its value beside the expanded path.
 */
#include "app/IniProgramma.h"
#include "contesto/Contesto.h"
#include "header/CampiTestata.h"
#include "header/frmPNTest.h"
#include "kit/ui/MarcaErrore.h"
#include "platform/util/ErroreVb.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace pn {

// The common file dialog of the suite: "name|pattern" filters become Qt's "name (pattern)".
std::optional<QString> DialogoFile(QWidget *padre, const RichiestaFile &r)
{
    const QStringList parti = r.filtro.split(QLatin1Char('|'));
    QString filtro;
    // Names and patterns come in pairs, so the loop steps by two and drops an unpaired last part.
    // "Qualsiasi|*.*" becomes "Qualsiasi (*)".
    for (int i = 0; i + 1 < parti.size(); i += 2)
        filtro += (filtro.isEmpty() ? QString() : QStringLiteral(";;")) + parti.at(i) + QStringLiteral(" (")
            + QString(parti.at(i + 1)).replace(QStringLiteral("*.*"), QStringLiteral("*")) + QLatin1Char(')');
    QString inizio = r.cartella;
    if (!r.nome.isEmpty())
        inizio = inizio.isEmpty() ? r.nome : inizio + QLatin1Char('/') + r.nome;
    const QString scelto = QFileDialog::getOpenFileName(padre, r.titolo, inizio, filtro);
    if (scelto.isEmpty())
        return std::nullopt;
    return scelto;
}

QString DocCollegatoDaScelta(const QString &scelto, const QString &segnaposto, const QString &valore)
{
    // With an empty search text QString::replace would insert the placeholder around every
    // character, so the path is kept as chosen.
    if (valore.isEmpty())
        return scelto;
    // Exact case: the stored path expands back to the very file on a case-sensitive file system.
    QString r = scelto;
    return r.replace(valore, segnaposto, Qt::CaseSensitive);
}

QString NomeFile(const QString &percorso)
{
    // Either separator may close the folder part. With none, both searches give -1 and mid(0)
    // returns the whole text.
    const int i = std::max(percorso.lastIndexOf(QLatin1Char('/')), percorso.lastIndexOf(QLatin1Char('\\')));
    return percorso.mid(i + 1);
}

QString CartellaFile(const QString &percorso)
{
    const int i = std::max(percorso.lastIndexOf(QLatin1Char('/')), percorso.lastIndexOf(QLatin1Char('\\')));
    return i < 0 ? QString() : percorso.left(i);
}

void frmPNTest::ApriDocCollegato()
{
    // Each step goes on whatever the one before met, as the dialog always did.
    RichiestaFile r { QStringLiteral("Nome del file da collegare"), QStringLiteral("Qualsiasi|*.*"), {}, {} };
    QString segnaposto, valore, percorso;
    try {
        percorso = SostituisciParametri(
            txt(290)->text(), QStringLiteral("§"), QStringLiteral("Base"), segnaposto, valore);
    } catch (const ErroreVb &) { }
    r.nome = NomeFile(percorso);
    // A blank box starts in the folder of the settings and takes their placeholder pair, so the
    // choice is folded back with the value that belongs to that folder. An expansion that raised
    // leaves the path empty and ends here too.
    if (percorso.trimmed().isEmpty() && !impostazioni.msDirDocCollegato.trimmed().isEmpty()) {
        r.cartella = impostazioni.msDirDocCollegato;
        segnaposto = impostazioni.msDirDocPar;
        valore = impostazioni.msDirDocVal;
    } else if (!percorso.trimmed().isEmpty()) {
        r.cartella = CartellaFile(percorso);
    }
    std::optional<QString> scelto;
    // With no chooser set, or one that raises, the choice stays empty and counts as a cancelled
    // dialog.
    if (oPassiCampi.ScegliFile) {
        try {
            scelto = oPassiCampi.ScegliFile(r);
        } catch (const ErroreVb &) { }
    }
    // A cancelled dialog leaves the box as it was.
    if (!scelto)
        return;
    txt(290)->setText(DocCollegatoDaScelta(*scelto, segnaposto, valore));
}

void frmPNTest::ControllaDocCollegato()
{
    const Contesto &c = gContesto();
    QLineEdit *campo = txt(290);
    // The old mark goes first, so a box that was emptied or corrected does not stay marked.
    TogliErrore(campo, c.glColoreSfondo);
    // An empty box means no linked document.
    if (campo->text().trimmed().isEmpty())
        return;
    QString segnaposto, valore;
    const QString percorso = SostituisciParametri(
        campo->text(), QStringLiteral("§"), QStringLiteral("Base"), segnaposto, valore);
    if (!QFileInfo::exists(percorso)) {
        SegnaErrore(campo, c.glColoreErrore);
        MostraInBarraStato(QStringLiteral("File doc collegato inesistente"));
    }
}

} // namespace pn
