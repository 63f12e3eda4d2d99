/*
 * Gives toolbar actions their icons from two constant tables, one searched by command key and one
 * indexed by image number. Both lookups end in Icona, which prefers the desktop theme and falls
 * back to the application's style. ImmaginiBarra picks the lookup for each action and then
 * switches the bar to icons only. It works on the actions present at the call, so those added
 * later need another call.
 */
#include "kit/ui/IconeComandi.h"

#include <QAction>
#include <QApplication>
#include <QStyle>
#include <QToolBar>

namespace pn {

namespace {

// A name of the desktop's icon theme and the standard icon that stands in for it.
struct Immagine
{
    const char *tema;
    QStyle::StandardPixmap standard;
};

struct ImmagineComando
{
    const char *key;
    Immagine immagine;
};

// Searched from the top by whole key, so "Lista" does not match "ListaInd". Keys must stay
// distinct without regard to case, since the first match wins.
constexpr ImmagineComando Comandi[] = {
    { "Ricerca", { "edit-find", QStyle::SP_FileDialogContentsView } },
    { "Nuovo", { "document-new", QStyle::SP_FileIcon } },
    { "Salva", { "document-save", QStyle::SP_DialogSaveButton } },
    { "Cancella", { "edit-delete", QStyle::SP_TrashIcon } },
    { "Annulla", { "edit-undo", QStyle::SP_DialogCancelButton } },
    { "Duplica", { "edit-copy", QStyle::SP_FileLinkIcon } },
    { "VarKey", { "document-properties", QStyle::SP_FileDialogInfoView } },
    { "Lista", { "view-list-details", QStyle::SP_FileDialogListView } },
    { "ListaInd", { "go-up", QStyle::SP_ArrowUp } },
    { "ListaAvanti", { "go-down", QStyle::SP_ArrowDown } },
    { "Inizio", { "go-first", QStyle::SP_MediaSkipBackward } },
    { "Precedente", { "go-previous", QStyle::SP_ArrowLeft } },
    { "Successivo", { "go-next", QStyle::SP_ArrowRight } },
    { "Successiva", { "go-next", QStyle::SP_ArrowRight } },
    { "Fine", { "go-last", QStyle::SP_MediaSkipForward } },
    { "Chiudi", { "window-close", QStyle::SP_DialogCloseButton } },
    { "Menu", { "go-home", QStyle::SP_DirHomeIcon } },
    { "Punta", { "bookmark-new", QStyle::SP_DialogApplyButton } },
    { "VaiA", { "go-jump", QStyle::SP_CommandLink } },
    { "Aggiorna", { "view-refresh", QStyle::SP_BrowserReload } },
    { "Trova", { "edit-find-replace", QStyle::SP_FileDialogDetailedView } },
    { "Stampa", { "document-print", QStyle::SP_DriveFDIcon } },
    { "AzzSel", { "edit-clear", QStyle::SP_LineEditClearButton } },
    { "Torna", { "go-previous", QStyle::SP_ArrowBack } },
    { "Seleziona", { "dialog-ok", QStyle::SP_DialogOkButton } },
    { "EsciNoSalva", { "process-stop", QStyle::SP_BrowserStop } },
    { "Taglia", { "edit-cut", QStyle::SP_DialogDiscardButton } },
    { "Copia", { "edit-copy", QStyle::SP_FileLinkIcon } },
    { "Incolla", { "edit-paste", QStyle::SP_DialogResetButton } },
    { "Inserisci", { "list-add", QStyle::SP_FileDialogNewFolder } },
    { "Incasso", { "emblem-money", QStyle::SP_DialogYesButton } },
    { "QuadroIva", { "x-office-spreadsheet", QStyle::SP_FileDialogDetailedView } },
    { "CostoInded", { "accessories-calculator", QStyle::SP_MessageBoxInformation } },
};

// The small images 16 to 21.
constexpr Immagine Piccole[] = {
    { "document-edit", QStyle::SP_FileDialogDetailedView }, // 16 detail
    { "x-office-calendar", QStyle::SP_FileDialogInfoView }, // 17 due dates
    { "list-remove", QStyle::SP_ArrowDown }, // 18 VAT taken out
    { "list-add", QStyle::SP_ArrowUp }, // 19 VAT brought up to date
    { "go-jump", QStyle::SP_CommandLink }, // 20 fixed assets
    { "accessories-calculator", QStyle::SP_DialogApplyButton }, // 21 posting
};
// The number of the first entry of Piccole. The entries are found by position, so a new image goes
// at the end, or the later numbers shift.
constexpr int PrimaPiccola = 16;

QIcon Icona(const Immagine &i)
{
    const QString nome = QString::fromLatin1(i.tema);
    // The theme is asked first because fromTheme gives a null icon for a name it lacks, and the
    // button would then have no image. The fallback needs a running QApplication for its style.
    if (QIcon::hasThemeIcon(nome))
        return QIcon::fromTheme(nome);
    return QApplication::style()->standardIcon(i.standard);
}

} // namespace

QIcon IconaComando(const QString &key)
{
    for (const ImmagineComando &c : Comandi)
        if (key.compare(QLatin1String(c.key), Qt::CaseInsensitive) == 0)
            return Icona(c.immagine);
    return {};
}

QIcon ImmaginePiccola(int numero)
{
    const int i = numero - PrimaPiccola;
    // With six entries, 18 becomes index 2 and gives "list-remove", while 15 becomes -1 and 22
    // becomes 6, and both give a null icon.
    if (i < 0 || i >= static_cast<int>(std::size(Piccole)))
        return {};
    return Icona(Piccole[i]);
}

void ImmaginiBarra(QToolBar &barra)
{
    for (QAction *a : barra.actions()) {
        if (a->isSeparator())
            continue;
        bool numero = false;
        // An action without the property yields an invalid variant, so `numero` turns false and
        // the object name is used. A number outside the list gives no icon and does not fall back
        // to the name.
        const int immagine = a->property("immagine").toInt(&numero);
        const QIcon icona = numero ? ImmaginePiccola(immagine) : IconaComando(a->objectName());
        if (!icona.isNull())
            a->setIcon(icona);
    }
    barra.setToolButtonStyle(Qt::ToolButtonIconOnly);
}

} // namespace pn
