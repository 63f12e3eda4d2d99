#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class QProcess;
class QTimer;

namespace pn {

class CanaleMenu;
class ErroreVb;
class MenuHostLocale;
class ServerMenu;
struct ConfigMenuHost;

// The programs the stand-in host has launched and the link with each: which process answers to
// which window key, when a program may take commands (once its start-up is over), the commands
// waiting for it and the closing of them all. Commands go to one program one at a time, each after
// the answer to the one before, so that none arrives while the program still serves the previous
// one. Nothing here waits: answers, calls and ends of processes come through the event loop.
class ProgrammiMenuHost : public QObject
{
    Q_OBJECT
public:
    // A row of the host's list of open windows; `key` names the program it belongs to.
    struct FinestraAperta
    {
        QString key;
        QString testo;
    };

    ProgrammiMenuHost(MenuHostLocale &host, const ConfigMenuHost &config, QObject *parent = nullptr);
    ~ProgrammiMenuHost() override;

    bool Ascolta();
    QString NomeSocket() const;

    // Launches the program on a window of the menu ("frmpntest" ...), or brings forward with
    // "attiva" the program launched for that window when it still runs.
    void Apri(const QString &nomeFinestra, const QString &titolo);
    // Sends "word" or "word=parameter" to the program of `key`, or to the most recent one still
    // running when `key` is empty or has ended. False, with a line, when no program runs.
    bool Invia(const QString &testo, const QString &key = QString());
    // Sends "fine" to every program and waits, at most the closing bound, for each to answer and
    // to end by itself; `ChiusuraConclusa` tells how it went. A program is never killed.
    void Chiudi();
    bool ChiusuraInCorso() const { return chiusura_; }
    void ImpostaAttesaChiusura(int ms) { attesaChiusuraMs_ = ms; }
    // How long a command waits for the program's answer before it counts as not answered.
    void ImpostaAttesaComandi(int ms);

    // The keys of the running programs, in launch order.
    QStringList Chiavi() const;
    // The key of the program a command for `key` goes to; empty when no program runs.
    QString Destinatario(const QString &key = QString()) const;
    // "Prima Nota (K1)".
    QString NomeDi(const QString &key) const;
    // The process of a launched program; 0 when it has none.
    qint64 PidDi(const QString &key) const;
    // The open windows of every program that has registered, in launch order.
    QList<FinestraAperta> FinestreAperte() const;

signals:
    // What the operator did and what came back.
    void Riga(const QString &testo);
    // The programs' calls and the launch command lines.
    void Traccia(const QString &testo);
    void FinestreCambiate();
    // Closing is over: every program ended (`chiusa`), or why the host stays open.
    void ChiusuraConclusa(bool chiusa, const QString &motivo);
    // The last running program has ended; `avviato` is false when it could not even start.
    void UltimoTerminato(bool avviato);

private:
    struct Programma;

    Programma *PerChiave(const QString &key) const;
    Programma *PerCanale(const CanaleMenu *canale) const;
    Programma *Raggiungibile(const QString &key) const;
    void Lancia(const QString &nomeFinestra, const QString &titolo);
    void Terminato(Programma *p, const QString &riga, bool avviato);
    void Chiamata(CanaleMenu *canale, const QString &op, const QVariantList &argomenti);
    void Scollegato(CanaleMenu *canale);
    void ProntoTra(const QString &key, int ms);
    void Pronto(Programma &p);
    void Accoda(Programma &p, const QString &testo);
    // The launch information of the program's key: its window and help, and the launching program.
    void ImpostaLancio(const Programma &p, const QString &chiLancia);
    void Prosegui(Programma &p);
    void Risposta(const QString &key, const QString &testo, const QVariant &valore, const ErroreVb *errore);
    void Verifica();
    void Concludi(bool chiusa);
    QString Motivi() const;

    MenuHostLocale &host_;
    const ConfigMenuHost &config_;
    ServerMenu *server_;
    QTimer *timerChiusura_;
    std::vector<std::unique_ptr<Programma>> programmi_;
    int lanci_ = 0;
    int attesaChiusuraMs_ = 20000;
    bool chiusura_ = false;
    bool comandiInviati_ = false;
};

} // namespace pn
