/*
 * Turns F1 into a request to a help viewer. The key arrives through GestTastoF1, called directly
 * or by an event filter that AttivaTastoF1 puts on a window; it picks contents, index or topic
 * from the modifiers, and for a topic searches outwards from the focused control for a context
 * number. The request then goes to the installed viewer or, when there is none, to one built on
 * the desktop's programs, which reports its failures in the window's status bar.
 */
#include "common/Guida.h"

#include "kit/ui/BarraStato.h"
#include "kit/ui/MembriFinestra.h"
#include "kit/ui/ServiziDesktop.h"
#include "platform/util/Utilita.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <utility>

namespace pn {

QString gsFileHelp;

namespace {

constexpr char ProprietaContesto[] = "HelpContextID";
constexpr int16_t TastoF1 = 112;

// The viewers of compiled help files, in order of preference: the first can be sent to a topic
// by its context number (the file's own map is read by the viewer).
constexpr const char *VisoriChm[] = { "xchm", "kchmviewer", "uchmviewer", "chmsee" };

QString ProgrammaVisore(const char *nome)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(nome));
}

// Requests for contents or index are put off to the next turn of the event loop, while a topic
// opens at once and cancels a waiting one. The state sits behind a shared pointer because the
// delayed call may outlive the viewer.
class VisualizzatoreDesktop final : public VisualizzatoreGuida
{
public:
    void HtmlHelp(QWidget &finestra, const QString &percorso, int16_t comando, const QVariant &dato) override
    {
        QString file = percorso;
        // The desktop takes a plain file, so topic and viewer window are cut off:
        // "guida.chm::/intro.htm" and "guida.chm>main" both become "guida.chm".
        for (const QString &separatore : { QStringLiteral("::/"), QStringLiteral(">") })
            if (const qsizetype k = file.indexOf(separatore); k >= 0)
                file.truncate(k);
        file = ggUtil().PercorsoLocale(file.trimmed());
        if (file.endsWith(QLatin1String(".chm"), Qt::CaseInsensitive) && !VisoreChmInstallato()) {
            AvvisaUnaVolta(*stato_, finestra,
                QStringLiteral("Guida non disponibile: nessun programma installato apre i file .chm (%1)")
                    .arg(QFileInfo(file).fileName()));
            return;
        }
        if (comando == comandoguida::Contesto) {
            // The topic takes the place of the contents asked for just before it.
            stato_->inAttesa.clear();
            ApriArgomento(finestra, file, dato.toInt());
            return;
        }
        // Opened once the current event is over: a topic asked in the same breath comes instead.
        const bool programmata = !stato_->inAttesa.isEmpty();
        // A second request before the timer fires only replaces the file name, so one timer opens
        // one file.
        stato_->inAttesa = file;
        if (programmata)
            return;
        // With the window as context object, Qt drops the call if the window is destroyed first,
        // so the captured reference is not used after that.
        QTimer::singleShot(0, &finestra, [stato = stato_, &finestra] {
            // The field is emptied before opening, so that the next request sets a new timer; it
            // is already empty when a topic took over.
            const QString daAprire = std::exchange(stato->inAttesa, QString());
            if (!daAprire.isEmpty())
                ApriPrimaPagina(*stato, finestra, daAprire);
        });
    }

private:
    struct Stato
    {
        bool avvisato = false;
        QString inAttesa; // the file whose first page opens at the next turn of the event loop
    };

    static bool VisoreChmInstallato()
    {
        for (const char *programma : VisoriChm)
            if (!ProgrammaVisore(programma).isEmpty())
                return true;
        return false;
    }

    static void AvvisaUnaVolta(Stato &stato, QWidget &finestra, const QString &testo)
    {
        if (stato.avvisato)
            return;
        // Both kinds of warning share this flag: after the first one, neither appears again.
        stato.avvisato = true;
        MostraInBarraStato(&finestra, testo);
    }

    static bool ApriPrimaPagina(Stato &stato, QWidget &finestra, const QString &file)
    {
        if (ApriConDesktop(QUrl::fromLocalFile(file)))
            return true;
        AvvisaUnaVolta(stato, finestra, QStringLiteral("Impossibile aprire la guida %1").arg(file));
        return false;
    }

    // The topic of the context number when the installed viewer can be sent to one; otherwise the
    // first page, and the status bar says that the topic could not be shown.
    void ApriArgomento(QWidget &finestra, const QString &file, int32_t contesto)
    {
        const bool chm = file.endsWith(QLatin1String(".chm"), Qt::CaseInsensitive);
        // Only a positive number on a .chm file is worth looking for xchm; if it is absent or
        // fails to start, the first page opens below.
        const QString xchm = chm && contesto > 0 ? ProgrammaVisore(VisoriChm[0]) : QString();
        if (!xchm.isEmpty()
            && QProcess::startDetached(xchm, { QStringLiteral("--contextid=%1").arg(contesto), file }))
            return;
        if (ApriPrimaPagina(*stato_, finestra, file) && contesto > 0)
            MostraInBarraStato(&finestra,
                QStringLiteral("Guida aperta alla prima pagina: il visualizzatore installato non apre "
                               "l'argomento %1")
                    .arg(contesto));
    }

    std::shared_ptr<Stato> stato_ = std::make_shared<Stato>();
};

// Gives back a reference to the pointer itself, so that InstallaVisualizzatoreGuida can assign
// through it. The viewer it points to is not owned here and must live as long as it is installed.
VisualizzatoreGuida *&visualizzatoreInstallato()
{
    static VisualizzatoreGuida *v = nullptr;
    return v;
}

VisualizzatoreGuida &Visualizzatore()
{
    if (VisualizzatoreGuida *v = visualizzatoreInstallato())
        return *v;
    static const std::unique_ptr<VisualizzatoreGuida> desktop = CreaVisualizzatoreDesktop();
    return *desktop;
}

QString ConFinestra(const QString &psFile, const QString &psFinestra)
{
    return psFinestra.isEmpty() ? psFile : psFile + u'>' + psFinestra;
}

// Adds 1 for Shift, 2 for Ctrl and 4 for Alt. GestTastoF1 compares the whole sum, so Ctrl+Shift,
// which gives 3, asks for the topic and not for the contents.
int16_t Modificatori(Qt::KeyboardModifiers m)
{
    int16_t s = 0;
    if (m & Qt::ShiftModifier)
        s += 1;
    if (m & Qt::ControlModifier)
        s += 2;
    if (m & Qt::AltModifier)
        s += 4;
    return s;
}

// Sees the key presses of every widget of one window before they reach it.
class FiltroTastoF1 final : public QObject
{
public:
    // The window is the parent, so the filter is deleted with it and Qt then stops calling it.
    explicit FiltroTastoF1(QWidget &finestra)
        : QObject(&finestra)
        , finestra_(finestra)
    {
        // AttivaTastoF1 looks for this name to avoid a second filter on the same window.
        setObjectName(QStringLiteral("pnFiltroTastoF1"));
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        if (evento->type() != QEvent::KeyPress || !oggetto->isWidgetType())
            return false;
        const auto *tasto = static_cast<QKeyEvent *>(evento);
        // A filter on the application sees the keys of every window, so those of other windows are
        // let through.
        if (tasto->key() != Qt::Key_F1 || static_cast<QWidget *>(oggetto)->window() != &finestra_)
            return false;
        int16_t codice = TastoF1;
        int16_t shift = Modificatori(tasto->modifiers());
        // The -1 makes GestTastoF1 look for the context from the focus; its true answer stops the
        // event before the control gets it.
        return GestTastoF1(codice, shift, finestra_, -1);
    }

private:
    QWidget &finestra_;
};

} // namespace

std::unique_ptr<VisualizzatoreGuida> CreaVisualizzatoreDesktop()
{
    return std::make_unique<VisualizzatoreDesktop>();
}

VisualizzatoreGuida *InstallaVisualizzatoreGuida(VisualizzatoreGuida *visualizzatore)
{
    // The answer is nullptr when the desktop's viewer was in use; passing it back later restores
    // that one.
    VisualizzatoreGuida *prima = visualizzatoreInstallato();
    visualizzatoreInstallato() = visualizzatore;
    return prima;
}

void ImpostaHelpContextID(QWidget &controllo, int32_t numero)
{
    controllo.setProperty(ProprietaContesto, numero);
}

int32_t HelpContextID(const QWidget &controllo)
{
    return controllo.property(ProprietaContesto).toInt();
}

bool GestTastoF1(int16_t &KeyCode, int16_t &Shift, QWidget &frm, int32_t plContesto)
{
    if (KeyCode != TastoF1)
        return false;
    const QString file = LeggiFileHelp();
    // KeyCode keeps its value here, so the caller can still use the key.
    if (file.trimmed().isEmpty())
        return false;
    if (Shift == 2) {
        HelpDisplayToc(frm, file, QString(), QString());
    } else if (Shift == 4) {
        HelpIndex(frm, file, QString());
    } else {
        // Zero counts as a given context and is passed on; only a negative value starts the
        // search.
        const int32_t contesto = plContesto >= 0 ? plContesto : LeggiHelpContextId(frm);
        HelpContext(frm, file, contesto, QString());
    }
    KeyCode = 0;
    return true;
}

QString LeggiFileHelp()
{
    QString nome = gsFileHelp;
    if (!nome.isEmpty() && !nome.endsWith(QLatin1String(".chm"), Qt::CaseInsensitive)) {
        // Takes the last four characters as the old extension: "manuale.hlp" becomes
        // "manuale.chm". A name shorter than four becomes just ".chm".
        nome = nome.left(std::max<qsizetype>(nome.size() - 4, 0)) + QStringLiteral(".chm");
        if (!ggUtil().EsisteFile(nome))
            return QString();
    }
    return nome;
}

int32_t LeggiHelpContextId(const QWidget &frm)
{
    const QWidget *fuoco = frm.focusWidget();
    if (!fuoco || fuoco == &frm)
        return HelpContextID(frm);
    const int32_t proprio = HelpContextID(*fuoco);
    if (proprio > 0)
        return proprio;
    const int32_t contenitore = LeggiHelpContextCont(fuoco);
    return contenitore != 0 ? contenitore : HelpContextID(frm);
}

int32_t LeggiHelpContextCont(const QWidget *controllo)
{
    // The test comes before the step up, so the window itself is still examined but not the window
    // that owns it. A control that is a window gives 0 at once.
    while (controllo && !controllo->isWindow()) {
        controllo = controllo->parentWidget();
        if (!controllo)
            break;
        const int32_t numero = HelpContextID(*controllo);
        if (numero > 0)
            return numero;
    }
    return 0;
}

void HelpDisplayToc(
    QWidget &finestra, const QString &psFile, const QString &psArgomento, const QString &psFinestra)
{
    const QString percorso = ConFinestra(psFile, psFinestra);
    if (psArgomento.trimmed().isEmpty())
        Visualizzatore().HtmlHelp(finestra, percorso, comandoguida::Sommario, 0);
    else
        Visualizzatore().HtmlHelp(
            finestra, percorso + QStringLiteral("::/") + psArgomento, comandoguida::Sommario, 0);
}

void HelpContext(QWidget &finestra, const QString &psFile, int32_t plContesto, const QString &psFinestra)
{
    // The contents must be asked for first: the desktop viewer lets the topic request that follows
    // cancel them, so a single page opens.
    HelpDisplayToc(finestra, psFile, QString(), psFinestra);
    Visualizzatore().HtmlHelp(finestra, ConFinestra(psFile, psFinestra), comandoguida::Contesto, plContesto);
}

void HelpIndex(QWidget &finestra, const QString &psFile, const QString &psParola)
{
    const QVariant dato = psParola.isEmpty() ? QVariant(0) : QVariant(psParola.left(255));
    Visualizzatore().HtmlHelp(finestra, psFile, comandoguida::Indice, dato);
}

void AttivaTastoF1(QWidget &frm)
{
    if (!QCoreApplication::instance())
        return;
    // A window whose keys go through the common key routines gets F1 there.
    if (MembriFinestra::Di(&frm))
        return;
    if (frm.findChild<QObject *>(QStringLiteral("pnFiltroTastoF1"), Qt::FindDirectChildrenOnly))
        return;
    // Not stored, because its parent window owns it.
    new FiltroTastoF1(frm);
}

} // namespace pn
