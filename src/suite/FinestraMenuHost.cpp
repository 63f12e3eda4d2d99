/*
 * Shows the menu window and turns what the operator does there into calls on the ProgrammiMenuHost
 * object, which starts the programs, sends them commands and ends them. Results come back as its
 * signals, connected in the constructor: log lines go to Scrivi, window changes rebuild the list
 * of open windows, and the end of a shutdown goes to ChiusuraConclusa. The selected row of that
 * list is the state behind the command field, read afresh each time a command is sent or the
 * recipient label is redrawn. Closing takes two passes: the first close request is refused while
 * programs run, and a second one, posted once they have ended, is accepted.
 */
#include "suite/FinestraMenuHost.h"

#include "platform/util/ErroreVb.h"
#include "suite/DittaDemo.h"
#include "suite/ProgrammiMenuHost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace pn {

namespace {

// Both strings are literals: the caption is read as UTF-8, the window name as Latin-1. The order
// of the array is the order of the rows in the menu.
struct Voce
{
    const char *titolo;
    const char *finestra;
};
constexpr Voce voci[] = { { "Prima Nota", "frmpntest" }, { "Prima Nota Extracontabile", "frmpntestfitt" },
    { "Prima Nota di appoggio", "frmpntestfatt" } };

// QSettings cannot be copied, so this must stay a direct return of a temporary. Each caller gets
// its own short-lived object, whose destructor writes any pending change to disk.
QSettings Impostazioni()
{
    return QSettings(
        QSettings::IniFormat, QSettings::UserScope, QStringLiteral("primanota"), QStringLiteral("menuhost"));
}

const QString chiaveGeometria = QStringLiteral("Finestra/geometria");

// What the host keeps of its log: the window's last lines, each line cut to a readable length,
// and a file that starts anew (the previous one kept beside it as ".1") past its size.
constexpr int righeLog = 5000;
constexpr qsizetype caratteriRiga = 2000;
// In bytes, 8388608. The size is tested before a line is written, so the file can pass it by one
// line.
constexpr qint64 dimensioneRegistro = 8 * 1024 * 1024;

// A text of exactly 2000 characters is returned whole. One of 2500 becomes its first 2000 followed
// by "... (2500 caratteri)", so the result can be a little longer than the limit.
QString Accorcia(const QString &testo)
{
    if (testo.size() <= caratteriRiga)
        return testo;
    return testo.left(caratteriRiga) + QStringLiteral("... (%1 caratteri)").arg(testo.size());
}

// A list as high as `righe` of its rows, so that it shows them without scrolling.
int AltezzaRighe(const QListWidget *lista, int righe)
{
    // With a font height of 16 and a frame of 1, three rows give 3 * 22 + 2 + 4 = 72 pixels.
    return righe * (lista->fontMetrics().height() + 6) + 2 * lista->frameWidth() + 4;
}

} // namespace

// Members are built in the order the class declares them, not the order written here: host_ must
// stay declared before config_, whose loading receives it, and both before programmi_, which
// receives the two.
FinestraMenuHost::FinestraMenuHost(const QString &fileIni, QWidget *parent)
    : QMainWindow(parent)
    , config_(CaricaConfigMenuHost(fileIni, host_))
    , programmi_(new ProgrammiMenuHost(host_, config_, this))
{
    host_.ImpostaLimiteRegistro(1000, caratteriRiga);
    setWindowTitle(QStringLiteral("Menu - ") + host_.Parametro(QStringLiteral("DescAzie")).toString());
    // With no file name, or when the open fails, registro_ stays closed; Scrivi tests for that and
    // goes on with the window alone.
    if (!config_.registro.isEmpty()) {
        registro_.setFileName(config_.registro);
        registro_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
    }

    auto *centro = new QWidget(this);
    auto *layout = new QVBoxLayout(centro);
    const QFontMetrics fm = fontMetrics();

    voci_ = new QListWidget(centro);
    voci_->setObjectName(QStringLiteral("voci"));
    int larghezzaVoci = 0;
    for (const Voce &v : voci) {
        auto *item = new QListWidgetItem(QString::fromUtf8(v.titolo), voci_);
        // The window name travels with the row, so activating it doesn't depend on the caption.
        item->setData(Qt::UserRole, QString::fromLatin1(v.finestra));
        larghezzaVoci = std::max(larghezzaVoci, fm.horizontalAdvance(item->text()));
    }
    voci_->setCurrentRow(0);
    voci_->setFixedHeight(AltezzaRighe(voci_, voci_->count()));
    voci_->setMinimumWidth(larghezzaVoci + 2 * voci_->frameWidth() + 4 * fm.averageCharWidth());
    connect(voci_, &QListWidget::itemActivated, this,
        [this](QListWidgetItem *item) { Lancia(item->data(Qt::UserRole).toString()); });

    destinatario_ = new QLabel(centro);
    comando_ = new QLineEdit(centro);
    comando_->setObjectName(QStringLiteral("comando"));
    comando_->setPlaceholderText(QStringLiteral("fine, attiva, passaa=frmpntest, ritornoa, esiste ..."));
    comando_->setMinimumWidth(fm.horizontalAdvance(comando_->placeholderText()) + 4 * fm.averageCharWidth());
    connect(comando_, &QLineEdit::returnPressed, this, [this] {
        InviaComandoTestuale(comando_->text());
        comando_->clear();
    });

    finestre_ = new QListWidget(centro);
    finestre_->setObjectName(QStringLiteral("finestre"));
    finestre_->setMinimumHeight(AltezzaRighe(finestre_, 3));
    finestre_->setToolTip(QStringLiteral("Il programma scelto qui riceve i comandi"));
    connect(finestre_, &QListWidget::itemSelectionChanged, this, &FinestraMenuHost::AggiornaDestinatario);

    log_ = new QPlainTextEdit(centro);
    log_->setObjectName(QStringLiteral("log"));
    log_->setReadOnly(true);
    log_->setWordWrapMode(QTextOption::WordWrap);

    layout->addWidget(new QLabel(QStringLiteral("Programmi (Invio o doppio clic per aprire):"), centro));
    layout->addWidget(voci_);
    layout->addWidget(destinatario_);
    layout->addWidget(comando_);
    layout->addWidget(new QLabel(QStringLiteral("Finestre aperte:"), centro));
    layout->addWidget(finestre_, 1);
    layout->addWidget(new QLabel(QStringLiteral("Registro:"), centro));
    layout->addWidget(log_, 3);
    setCentralWidget(centro);
    statusBar();

    // Connected before Ascolta and before the first launch, so that nothing they emit is missed.
    connect(programmi_, &ProgrammiMenuHost::Riga, this, [this](const QString &r) { Scrivi(r); });
    connect(programmi_, &ProgrammiMenuHost::Traccia, this, [this](const QString &r) { Scrivi(r, true); });
    connect(programmi_, &ProgrammiMenuHost::FinestreCambiate, this, &FinestraMenuHost::AggiornaFinestre);
    connect(programmi_, &ProgrammiMenuHost::ChiusuraConclusa, this, &FinestraMenuHost::ChiusuraConclusa);
    // The exit is posted to the event loop, so it runs after this signal has been handled. The
    // process returns 0 when avviato is true, 1 otherwise.
    connect(programmi_, &ProgrammiMenuHost::UltimoTerminato, this, [this](bool avviato) {
        if (config_.esciAllaFine)
            QTimer::singleShot(0, qApp, [avviato] { QApplication::exit(avviato ? 0 : 1); });
    });
    // The notice isn't modal, so this callback returns without waiting for the operator to press
    // OK.
    host_.suMsgBox = [this](const QString &testo) {
        Scrivi(QStringLiteral("MsgBox ") + testo);
        Avviso(Accorcia(testo), false);
    };

    if (!programmi_->Ascolta())
        Scrivi(QStringLiteral("Impossibile aprire il socket del menu: i programmi non potranno collegarsi"));
    else
        Scrivi(QStringLiteral("socket ") + programmi_->NomeSocket(), true);
    AggiornaDestinatario();

    // On a first start there is no saved value; restoring an empty array fails and the size hint
    // is used instead.
    if (!restoreGeometry(Impostazioni().value(chiaveGeometria).toByteArray()))
        resize(sizeHint());
    // Posted so that the launch waits for the event loop, which EseguiMenuHost starts after
    // showing the window.
    if (!config_.avvia.isEmpty())
        QTimer::singleShot(0, this, [this] { Lancia(config_.avvia); });
}

FinestraMenuHost::~FinestraMenuHost()
{
    // The callback captures this window, so it is detached before the members it uses are
    // destroyed. A window that was never shown leaves the saved geometry as it was.
    host_.suMsgBox = nullptr;
    // Also when the host ends with its last program instead of by its close box.
    if (mostrata_)
        Impostazioni().setValue(chiaveGeometria, saveGeometry());
}

QSize FinestraMenuHost::sizeHint() const
{
    QSize s = QMainWindow::sizeHint();
    const QFontMetrics fm = fontMetrics();
    QFont grassetto = font();
    grassetto.setBold(true);
    // The desktop draws the caption, often in bold, between the window's icon and its buttons.
    const int titolo = QFontMetrics(grassetto).horizontalAdvance(windowTitle()) + 10 * fm.height();
    // Log lines of some eighty characters.
    const int righe = 84 * fm.averageCharWidth();
    s.setWidth(std::max({ s.width(), titolo, righe }));
    s.setHeight(std::max(s.height(), 34 * fm.lineSpacing()));
    return s;
}

// The file receives every line, traces included; the traccia setting only decides whether traces
// also appear in the window.
void FinestraMenuHost::Scrivi(const QString &testo, bool traccia)
{
    const QString riga = Accorcia(testo);
    if (registro_.isOpen()) {
        // QFile::rename doesn't overwrite, so the older copy is removed first. If the rename
        // fails, the append mode continues the same file and loses nothing.
        if (registro_.size() > dimensioneRegistro) {
            registro_.close();
            const QString precedente = registro_.fileName() + QStringLiteral(".1");
            QFile::remove(precedente);
            QFile::rename(registro_.fileName(), precedente);
            registro_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
        }
        registro_.write((riga + u'\n').toUtf8());
        registro_.flush();
    }
    if (traccia && !config_.traccia)
        return;
    log_->appendPlainText(riga);
    // At 5001 blocks the selection runs from the start of the first to the start of the second,
    // which removes the oldest line together with its line break.
    if (log_->blockCount() > righeLog) {
        QTextCursor inizio(log_->document()->firstBlock());
        inizio.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, log_->blockCount() - righeLog);
        inizio.removeSelectedText();
    }
    InFondo();
}

void FinestraMenuHost::InFondo()
{
    log_->verticalScrollBar()->setValue(log_->verticalScrollBar()->maximum());
}

void FinestraMenuHost::showEvent(QShowEvent *evento)
{
    QMainWindow::showEvent(evento);
    mostrata_ = true;
    // The lines written before the window showed were laid out at no width.
    QTimer::singleShot(0, this, &FinestraMenuHost::InFondo);
}

// Rebuilds the list and selects the same program again by its key; if that key is gone, nothing is
// selected. Signals are blocked because clearing would otherwise refresh the label halfway
// through, hence the explicit call at the end. When several rows share the key, the first one is
// chosen.
void FinestraMenuHost::AggiornaFinestre()
{
    QString scelta;
    if (const QListWidgetItem *item = finestre_->currentItem(); item && item->isSelected())
        scelta = item->data(Qt::UserRole).toString();
    const QSignalBlocker blocco(finestre_);
    finestre_->clear();
    for (const ProgrammiMenuHost::FinestraAperta &f : programmi_->FinestreAperte()) {
        auto *item = new QListWidgetItem(f.testo, finestre_);
        item->setData(Qt::UserRole, f.key);
        if (!scelta.isEmpty() && f.key == scelta && !finestre_->currentItem())
            finestre_->setCurrentItem(item);
    }
    AggiornaDestinatario();
}

void FinestraMenuHost::AggiornaDestinatario()
{
    QString scelta;
    // A row can be current without being selected; that counts as no choice, and the empty key
    // leaves the decision to programmi_.
    if (const QListWidgetItem *item = finestre_->currentItem(); item && item->isSelected())
        scelta = item->data(Qt::UserRole).toString();
    const QString key = programmi_->Destinatario(scelta);
    destinatario_->setText(key.isEmpty() ? QStringLiteral("Comando (nessun programma in esecuzione):")
                                         : QStringLiteral("Comando a %1:").arg(programmi_->NomeDi(key)));
}

// The match ignores case, so "FRMPNTEST" gets the caption "Prima Nota". A name outside the table
// is still passed on, with itself as the caption.
void FinestraMenuHost::Lancia(const QString &nomeFinestra)
{
    QString titolo = nomeFinestra;
    for (const Voce &v : voci)
        if (nomeFinestra.compare(QLatin1String(v.finestra), Qt::CaseInsensitive) == 0)
            titolo = QString::fromUtf8(v.titolo);
    programmi_->Apri(nomeFinestra, titolo);
}

void FinestraMenuHost::InviaComandoTestuale(const QString &testo)
{
    QString scelta;
    if (const QListWidgetItem *item = finestre_->currentItem(); item && item->isSelected())
        scelta = item->data(Qt::UserRole).toString();
    programmi_->Invia(testo, scelta);
}

// Blocks new launches and commands while the programs are ending; the log stays usable.
// ChiusuraConclusa undoes it when the closing is refused.
void FinestraMenuHost::InChiusura(bool si)
{
    voci_->setEnabled(!si);
    comando_->setEnabled(!si);
    finestre_->setEnabled(!si);
    if (si) {
        statusBar()->showMessage(QStringLiteral("Chiusura in corso: si attende la fine dei programmi..."));
        setCursor(Qt::BusyCursor);
    } else {
        statusBar()->clearMessage();
        unsetCursor();
    }
}

// Further close requests during a shutdown are ignored without starting another. InChiusura comes
// before Chiudi so that, if a refusal were reported at once, the controls would still end up
// enabled.
void FinestraMenuHost::closeEvent(QCloseEvent *evento)
{
    if (chiudibile_ || programmi_->Chiavi().isEmpty()) {
        evento->accept();
        return;
    }
    evento->ignore();
    if (!programmi_->ChiusuraInCorso()) {
        InChiusura(true);
        programmi_->Chiudi();
    }
}

void FinestraMenuHost::ChiusuraConclusa(bool chiusa, const QString &motivo)
{
    if (chiusa) {
        // Set before the new close request, so that closeEvent accepts it without asking the
        // programs again. The request is posted to let the current signal finish first.
        chiudibile_ = true;
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    InChiusura(false);
    statusBar()->showMessage(QStringLiteral("Chiusura annullata"), 10000);
    Avviso(QStringLiteral("Il menu resta aperto.\n\n") + motivo
            + QStringLiteral("\n\nChiudere le finestre indicate e riprovare."),
        true);
}

// The box is allocated on the heap and deletes itself when closed, since this method returns while
// it is still on screen. The flag is set before showing because changing window flags hides a
// visible window.
void FinestraMenuHost::Avviso(const QString &testo, bool problema)
{
    auto *box = new QMessageBox(problema ? QMessageBox::Warning : QMessageBox::Information,
        QStringLiteral("Menu"), testo, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    // In front of every window, the programs' own included, which a refused close has just
    // brought forward: a notice behind them would go unread.
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    box->show();
    box->raise();
    box->activateWindow();
}

// The last source that applies wins: the environment variable, then "--ini", then "--demo", with
// the default path used only if the result is empty. An "--ini" with nothing after it is ignored.
// If the demo company can't be created, the function returns 1 before any window exists.
int EseguiMenuHost(QApplication &app)
{
    QString ini = qEnvironmentVariable("MENUHOST_INI");
    const QStringList a = app.arguments();
    const qsizetype i = a.indexOf(QStringLiteral("--ini"));
    if (i >= 0 && i + 1 < a.size())
        ini = a.at(i + 1);
    // "--demo": the demo company in the user's data folder, created when missing.
    if (a.contains(QStringLiteral("--demo"))) {
        try {
            ini = CreaDittaDemo(CartellaDittaDemo()).iniMenu;
        } catch (const ErroreVb &e) {
            QMessageBox::critical(nullptr, QStringLiteral("Menu"),
                QStringLiteral("Impossibile creare la ditta dimostrativa: ") + e.descrizione);
            return 1;
        }
    }
    if (ini.isEmpty())
        ini = QCoreApplication::applicationDirPath() + QStringLiteral("/menuhost.ini");
    FinestraMenuHost finestra(ini);
    finestra.show();
    return app.exec();
}

} // namespace pn
