#pragma once

#include "platform/host/MenuHostLocale.h"
#include "suite/ConfigMenuHost.h"

#include <QFile>
#include <QList>
#include <QMainWindow>

class QApplication;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProcess;

namespace pn {

class ServerMenu;

// The stand-in menu host: a plain window with the three journal entries, a command field, the
// list of the program's open windows and a log. It launches `primanota` with /M, /P and /F,
// answers every call of the program from its store, shows the "MsgBox" texts, and ends its
// programs with "fine" when it closes.
class FinestraMenuHost : public QMainWindow
{
    Q_OBJECT
public:
    explicit FinestraMenuHost(const QString &fileIni, QWidget *parent = nullptr);
    ~FinestraMenuHost() override;

    // Launches the program on the window of that name ("frmpntest", "frmpntestfitt", "frmpntestfatt").
    void Lancia(const QString &nomeFinestra);
    // Sends a host command to the last attached program: "word" or "word=parameter".
    void InviaComandoTestuale(const QString &testo);

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    void Scrivi(const QString &riga);
    void AggiornaFinestre();
    void ComandiAutomatici();

    MenuHostLocale host_;
    ConfigMenuHost config_;
    ServerMenu *server_;
    QFile registro_;
    QListWidget *voci_;
    QListWidget *finestre_;
    QLineEdit *comando_;
    QPlainTextEdit *log_;
    QList<QProcess *> figli_;
    int lanci_ = 0;
    bool comandiInviati_ = false;
};

// The program's entry: reads "--ini FILE" (or $MENUHOST_INI, or menuhost.ini next to the
// executable), shows the window and runs the event loop.
int EseguiMenuHost(QApplication &app);

} // namespace pn
