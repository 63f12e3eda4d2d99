#pragma once

#include "platform/host/MenuHostLocale.h"
#include "suite/ConfigMenuHost.h"

#include <QFile>
#include <QMainWindow>

class QApplication;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace pn {

class ProgrammiMenuHost;

// The stand-in menu host: a plain window with the three journal entries, a command field, the
// open windows of the running programs and a log of what the operator did and what came back. It
// launches `primanota` with /M, /P and /F (or brings forward the program already running for an
// entry), answers every call of the programs from its store, shows the "MsgBox" texts, and when it
// closes ends its programs with "fine" without ever blocking its own window.
class FinestraMenuHost : public QMainWindow
{
    Q_OBJECT
public:
    explicit FinestraMenuHost(const QString &fileIni, QWidget *parent = nullptr);
    ~FinestraMenuHost() override;

    // The menu entry of that window name ("frmpntest", "frmpntestfitt", "frmpntestfatt").
    void Lancia(const QString &nomeFinestra);
    // Sends a host command, "word" or "word=parameter", to the program chosen in the list of open
    // windows, else to the most recent one still running.
    void InviaComandoTestuale(const QString &testo);

    ProgrammiMenuHost &Programmi() { return *programmi_; }
    QSize sizeHint() const override;

protected:
    void closeEvent(QCloseEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

private:
    void Scrivi(const QString &riga, bool traccia = false);
    void InFondo();
    void AggiornaFinestre();
    void AggiornaDestinatario();
    void InChiusura(bool si);
    void ChiusuraConclusa(bool chiusa, const QString &motivo);
    void Avviso(const QString &testo, bool problema);

    MenuHostLocale host_;
    ConfigMenuHost config_;
    ProgrammiMenuHost *programmi_;
    QFile registro_;
    QListWidget *voci_;
    QLabel *destinatario_;
    QLineEdit *comando_;
    QListWidget *finestre_;
    QPlainTextEdit *log_;
    bool chiudibile_ = false;
    bool mostrata_ = false;
};

// The program's entry: reads "--ini FILE" (or $MENUHOST_INI, or menuhost.ini next to the
// executable), shows the window and runs the event loop.
int EseguiMenuHost(QApplication &app);

} // namespace pn
