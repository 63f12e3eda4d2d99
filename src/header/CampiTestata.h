#pragma once

#include "store/ControlliDate.h"
#include "store/NumeriProtocollo.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace pn {

// The text a box in error remembers on entering in place of its own: no typed value equals it,
// so leaving the box always checks it again.
inline const QString MarcatoreCampo = QStringLiteral("~ç§@*+");

// What the linked-document box asks of the file dialog: its title, its filter ("name|pattern"),
// the folder it opens in and the file name it proposes.
struct RichiestaFile
{
    QString titolo;
    QString filtro;
    QString cartella;
    QString nome;
};

// Routines the header's boxes call that other parts of the window supply. An empty one is
// skipped: the box is then only checked and decoded as far as its own check goes.
struct PassiCampiTestata
{
    std::function<void(bool pbModifica)> MostraCentroDiCosto;
    std::function<void(bool pbModifica)> MostraContratto;
    std::function<void(bool pbModifica)> MostraFornBlacklist;
    // The file dialog: the chosen path, nothing when the operator cancelled.
    std::function<std::optional<QString>(const RichiestaFile &)> ScegliFile;
};

// The path a chosen file is stored with: every occurrence of the placeholder's value (a folder)
// is written back as the placeholder, so that the stored path follows the folder's setting.
QString DocCollegatoDaScelta(const QString &scelto, const QString &segnaposto, const QString &valore);

// The suite's common open-file dialog; nothing when the operator cancelled.
std::optional<QString> DialogoFile(QWidget *padre, const RichiestaFile &r);

// The file-name part and the folder part of a path written with "/" or "\".
QString NomeFile(const QString &percorso);
QString CartellaFile(const QString &percorso);

// The VAT period boxes: a month from 1 to 12 and a year above 2000; an empty box is no error.
// The text of the refusal, empty when the value is accepted.
QString ControlloMesePeriodoIva(const QString &testo);
QString ControlloAnnoPeriodoIva(const QString &testo);

} // namespace pn
