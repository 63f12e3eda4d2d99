/*
 * Launches programs as child processes, or takes in ones that attach from elsewhere, and drives
 * each of them over its link to the server's socket. A command goes from Invia or Apri through
 * Accoda into the program's queue; Prosegui sends it, and Risposta reports the answer and calls
 * Prosegui again. Closing sends "fine" down the same path and ends in Concludi, reached from
 * Verifica or from the timer. Callbacks that fire later keep a program's key rather than a pointer
 * and look it up again, because Terminato may have erased the record meanwhile.
 */
#include "suite/ProgrammiMenuHost.h"

#include "platform/host/CanaleMenu.h"
#include "platform/host/MenuClientSocket.h"
#include "platform/host/MenuHostLocale.h"
#include "platform/host/ServerMenu.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "suite/ConfigMenuHost.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

namespace pn {

namespace {

// Writes a list in braces, nested lists by recursion: ("A", ("B", "C")) becomes {A,{B,C}}. Nothing
// is cut, so Risposta can keep the whole text of a refusal. An empty list gives "{}", which is not
// an empty text.
QString Testo(const QVariant &v)
{
    if (v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList) {
        QStringList parti;
        for (const QVariant &e : v.toList())
            parti << Testo(e);
        return u'{' + parti.join(u',') + u'}';
    }
    return v.toString();
}

// Takes what stands before the first '=', trimmed: "attiva=2026/3" gives "attiva". A text such as
// "=3" gives an empty word, which Invia turns down.
QString Parola(const QString &testo)
{
    const qsizetype uguale = testo.indexOf(u'=');
    return (uguale < 0 ? testo : testo.left(uguale)).trimmed();
}

// A value as the log shows it: a long text keeps its beginning and says how long it was.
QString Breve(const QString &testo)
{
    // A text of exactly 200 characters stays whole; one of 201 becomes its first 200 followed by
    // "... (201 caratteri)".
    constexpr qsizetype massimo = 200;
    if (testo.size() <= massimo)
        return testo;
    return testo.left(massimo) + QStringLiteral("... (%1 caratteri)").arg(testo.size());
}

// Cuts each element first and then the joined list, so the length shown for a list counts its
// shortened elements. One element of 1000 characters becomes 220 with its note, 222 with the
// braces, and the list ends in "... (222 caratteri)".
QString TestoBreve(const QVariant &v)
{
    if (v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList) {
        QStringList parti;
        for (const QVariant &e : v.toList())
            parti << TestoBreve(e);
        return Breve(u'{' + parti.join(u',') + u'}');
    }
    return Breve(v.toString());
}

// An answer as the log shows it, the empty one included.
QString TestoRisposta(const QVariant &valore)
{
    const QString t = TestoBreve(valore);
    return t.isEmpty() ? QStringLiteral("(risposta vuota)") : t;
}

} // namespace

// One record for each program launched or attached, owned by programmi_, whose order is the order
// of arrival. Records live on the heap, so a pointer to one survives the growth of the vector, but
// not Terminato.
struct ProgrammiMenuHost::Programma
{
    // "K1", "K2" and so on for a launched program; for an attached one, the key it gave in its
    // "Registra" call.
    QString key;
    QString finestra; // the window it was launched on
    QString titolo; // the menu item
    QProcess *processo = nullptr; // null for a program attached from elsewhere
    // Null before the program registers and again once its link drops; `registrato`, which is not
    // reset, tells the two cases apart.
    CanaleMenu *canale = nullptr;
    bool registrato = false;
    bool pronto = false; // its start-up is over: commands may go
    bool inCorso = false; // a command waits for its answer
    QStringList coda; // commands not sent yet
    // No: not asked to close. Attesa: "fine" is queued or sent and has no answer yet. Uscita: it
    // has answered or its link has gone, and its end is awaited. Rifiuto: it answered with a text.
    // Verifica holds the closing open for Attesa and Uscita.
    enum class Fine { No, Attesa, Uscita, Rifiuto } fine = Fine::No;
    QString rifiuto;

    QString Nome() const { return titolo + QStringLiteral(" (") + key + u')'; }
};

// `host` and `config` are kept by reference and must outlive this object. The server and the timer
// are its children.
ProgrammiMenuHost::ProgrammiMenuHost(MenuHostLocale &host, const ConfigMenuHost &config, QObject *parent)
    : QObject(parent)
    , host_(host)
    , config_(config)
    , server_(new ServerMenu(host, this))
    , timerChiusura_(new QTimer(this))
{
    timerChiusura_->setSingleShot(true);
    // When the time runs out the closing is given up, and Motivi names the programs that held it
    // back.
    connect(timerChiusura_, &QTimer::timeout, this, [this] { Concludi(false); });
    connect(server_, &ServerMenu::ChiamataRicevuta, this, &ProgrammiMenuHost::Chiamata);
    connect(server_, &ServerMenu::ProgrammaScollegato, this, &ProgrammiMenuHost::Scollegato);
    connect(
        server_, &ServerMenu::ProgrammaRifiutato, this, [this](CanaleMenu *canale, const QString &motivo) {
            // A link that has not registered belongs to no record, so the line falls back on a
            // general name.
            const Programma *p = PerCanale(canale);
            emit Riga((p ? p->Nome() : QStringLiteral("Programma")) + QStringLiteral(": ") + motivo);
        });
}

void ProgrammiMenuHost::ImpostaAttesaComandi(int ms)
{
    server_->ImpostaLimiteComandi(ms);
}

ProgrammiMenuHost::~ProgrammiMenuHost()
{
    // The links go first, while this object is whole; a process that ends as it is destroyed
    // must not call back into it.
    delete server_;
    // The process objects are children of this one and are destroyed by the QObject base, after
    // programmi_ itself has gone.
    for (const auto &p : programmi_)
        if (p->processo)
            p->processo->disconnect(this);
}

bool ProgrammiMenuHost::Ascolta()
{
    return server_->Ascolta();
}

QString ProgrammiMenuHost::NomeSocket() const
{
    return server_->NomeSocket();
}

// The pointer holds until the record is erased; code that runs later must look the key up again.
ProgrammiMenuHost::Programma *ProgrammiMenuHost::PerChiave(const QString &key) const
{
    for (const auto &p : programmi_)
        if (p->key == key)
            return p.get();
    return nullptr;
}

// The channel must not be null, since a null one would match the first program without a link.
ProgrammiMenuHost::Programma *ProgrammiMenuHost::PerCanale(const CanaleMenu *canale) const
{
    for (const auto &p : programmi_)
        if (p->canale == canale)
            return p.get();
    return nullptr;
}

QStringList ProgrammiMenuHost::Chiavi() const
{
    QStringList k;
    for (const auto &p : programmi_)
        k << p->key;
    return k;
}

// A program launched but not yet registered counts as reachable, because its commands can wait in
// its queue until it is ready.
ProgrammiMenuHost::Programma *ProgrammiMenuHost::Raggiungibile(const QString &key) const
{
    Programma *p = PerChiave(key);
    // One whose link has dropped is on its way out.
    return p && !(p->registrato && !p->canale) ? p : nullptr;
}

// The list is read from its end to find the newest. With K1 and K2 running and K3 already
// unlinked, both "K3" and an empty key give "K2".
QString ProgrammiMenuHost::Destinatario(const QString &key) const
{
    if (!key.isEmpty() && Raggiungibile(key))
        return key;
    for (auto it = programmi_.rbegin(); it != programmi_.rend(); ++it)
        if (Raggiungibile((*it)->key))
            return (*it)->key;
    return QString();
}

QString ProgrammiMenuHost::NomeDi(const QString &key) const
{
    const Programma *p = PerChiave(key);
    // The key of a program that has ended is shown as it is.
    return p ? p->Nome() : key;
}

qint64 ProgrammiMenuHost::PidDi(const QString &key) const
{
    const Programma *p = PerChiave(key);
    return p && p->processo ? p->processo->processId() : 0;
}

// A program that declared several windows gets a row for each, matched by key among the windows
// the host knows. Programs that have not registered are left out.
QList<ProgrammiMenuHost::FinestraAperta> ProgrammiMenuHost::FinestreAperte() const
{
    QList<FinestraAperta> righe;
    for (const auto &p : programmi_) {
        if (!p->registrato)
            continue;
        bool dichiarate = false;
        for (const MenuHostLocale::Finestra &f : host_.FinestreAperte())
            if (f.key == p->key) {
                righe.append({ p->key,
                    p->Nome() + QStringLiteral(": ") + f.descrizione + QStringLiteral(" (") + f.nome
                        + u')' });
                dichiarate = true;
            }
        // Until the program lists its windows itself, the host knows the one it launched.
        if (!dichiarate)
            righe.append({ p->key,
                p->finestra.isEmpty() ? p->Nome() : p->Nome() + QStringLiteral(": ") + p->finestra });
    }
    return righe;
}

// Keeps to one launched program for each window, comparing names without regard to case.
void ProgrammiMenuHost::Apri(const QString &nomeFinestra, const QString &titolo)
{
    // A program launched now would not have been sent "fine", and the closing would end with it
    // still open.
    if (chiusura_) {
        emit Riga(QStringLiteral("Chiusura in corso: %1 non viene avviato").arg(titolo));
        return;
    }
    for (const auto &p : programmi_)
        if (p->finestra.compare(nomeFinestra, Qt::CaseInsensitive) == 0) {
            // The link is gone but the record is still there: a command could not reach the
            // program, and a second one for the same window must wait for its end.
            if (!Raggiungibile(p->key)) {
                emit Riga(p->Nome() + QStringLiteral(" sta terminando: riprovare tra poco"));
                return;
            }
            emit Riga(p->Nome() + QStringLiteral(" è già in esecuzione: viene portato in primo piano"));
            Accoda(*p, QStringLiteral("attiva"));
            return;
        }
    Lancia(nomeFinestra, titolo);
}

// The order counts: the record and its launch information are in place, and the signals connected,
// before the process starts.
void ProgrammiMenuHost::Lancia(const QString &nomeFinestra, const QString &titolo)
{
    auto nuovo = std::make_unique<Programma>();
    Programma *p = nuovo.get();
    // The counter only grows, so a late callback for a launched program cannot reach one launched
    // after it.
    p->key = QStringLiteral("K%1").arg(++lanci_);
    p->finestra = nomeFinestra;
    p->titolo = titolo;
    p->processo = new QProcess(this);
    programmi_.push_back(std::move(nuovo));

    ImpostaLancio(*p, QString());

    QProcess *processo = p->processo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child receives a copy of this process's environment with the socket's name added, and
    // uses it to find the server.
    env.insert(QString::fromLatin1(VariabileSocketMenu), server_->NomeSocket());
    processo->setProcessEnvironment(env);
    processo->setProcessChannelMode(QProcess::ForwardedChannels);
    // The key travels inside the /P argument, as in "PrimaNota K1". Chiamata later ties the link
    // to this record by the key that "Registra" brings.
    const QStringList argomenti = config_.argomenti
        + QStringList { QStringLiteral("/M"), QStringLiteral("MenuHost"), QStringLiteral("/P"),
              QStringLiteral("PrimaNota ") + p->key, QStringLiteral("/F"), nomeFinestra };
    const QString key = p->key;
    connect(processo, &QProcess::finished, this, [this, key](int codice, QProcess::ExitStatus stato) {
        Terminato(PerChiave(key),
            stato == QProcess::NormalExit ? QStringLiteral("programma terminato (%1)").arg(codice)
                                          : QStringLiteral("programma interrotto"),
            true);
    });
    // QProcess does not emit finished when the start fails, so the record is ended here. Other
    // errors are left to finished; ending the record on both would report a crash twice.
    connect(processo, &QProcess::errorOccurred, this, [this, key, processo](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            Terminato(PerChiave(key), QStringLiteral("impossibile avviare ") + processo->program(), false);
    });
    emit Riga(p->Nome() + QStringLiteral(": avvio"));
    emit Traccia(p->Nome() + QStringLiteral(": ") + config_.programma + u' ' + argomenti.join(u' '));
    // The record `p` is not touched after this call, as a start that fails at once may already
    // have erased it.
    processo->start(config_.programma, argomenti);
    emit FinestreCambiate();
}

// Accepts null, which is what PerChiave gives when the record has already gone. The line is
// emitted before the erasure because Nome reads the record.
void ProgrammiMenuHost::Terminato(Programma *p, const QString &riga, bool avviato)
{
    if (!p)
        return;
    emit Riga(p->Nome() + QStringLiteral(": ") + riga);
    // Deleted later, because this can run inside a signal of that same process.
    if (p->processo)
        p->processo->deleteLater();
    // From here on `p` points to nothing. Verifica has to come after this, since a closing
    // succeeds only when the list is empty.
    std::erase_if(programmi_, [p](const auto &q) { return q.get() == p; });
    emit FinestreCambiate();
    Verifica();
    if (programmi_.empty())
        emit UltimoTerminato(avviato);
}

// Ties a channel to a record at its first "Registra" and traces the calls. A further "Registra" on
// the same channel finds its record and skips the binding.
void ProgrammiMenuHost::Chiamata(CanaleMenu *canale, const QString &op, const QVariantList &argomenti)
{
    Programma *p = PerCanale(canale);
    if (op == QLatin1String("Registra") && !p) {
        // Argument 1 is the title and argument 2 the key. value() gives an empty variant past the
        // end, so a short list yields empty texts and not a failure.
        const QString key = argomenti.value(2).toString();
        p = PerChiave(key);
        if (!p || p->canale) {
            // A program this host did not launch: it takes commands until its link drops.
            auto nuovo = std::make_unique<Programma>();
            p = nuovo.get();
            p->key = key;
            p->titolo = argomenti.value(1).toString().isEmpty() ? QStringLiteral("Programma")
                                                                : Breve(argomenti.value(1).toString());
            programmi_.push_back(std::move(nuovo));
        }
        p->canale = canale;
        p->registrato = true;
        emit Riga(p->Nome() + QStringLiteral(": collegato"));
        // A program that never says its start-up is over still gets its commands.
        ProntoTra(p->key, 3000);
        QTimer::singleShot(0, this, &ProgrammiMenuHost::FinestreCambiate);
    }
    QStringList a;
    for (const QVariant &v : argomenti)
        a << TestoBreve(v);
    emit Traccia((p ? p->Nome() + QStringLiteral(": ") : QString()) + QStringLiteral("chiamata ") + op + u'('
        + a.join(u'|') + u')');
    // A call on a channel that has not registered is traced and goes no further.
    if (!p)
        return;
    // This command is taken as the sign that start-up is nearly over. If it comes one second after
    // the registration, the program is ready at 1.5 seconds and not at 3.
    if (op == QLatin1String("InviaComando") && UgualeTesto(argomenti.value(0).toString(), "AddSeg"))
        ProntoTra(p->key, 500);
    // The list is read once the host's store holds the change.
    if (op == QLatin1String("RegistraFinestra") || op == QLatin1String("ChiudeFinestra"))
        QTimer::singleShot(0, this, &ProgrammiMenuHost::FinestreCambiate);
}

// Several timers may run for one key; the first to fire makes the program ready and the others
// find `pronto` set. The key is looked up when the timer fires, as the program may have ended by
// then.
void ProgrammiMenuHost::ProntoTra(const QString &key, int ms)
{
    QTimer::singleShot(ms, this, [this, key] {
        if (Programma *p = PerChiave(key); p && !p->pronto)
            Pronto(*p);
    });
}

// The configured commands go once, to the first program that becomes ready, behind whatever was
// queued for it during start-up. A program that gets ready during a closing does not use them up.
void ProgrammiMenuHost::Pronto(Programma &p)
{
    p.pronto = true;
    if (!comandiInviati_ && !config_.comandi.isEmpty() && !chiusura_) {
        comandiInviati_ = true;
        for (const QString &c : config_.comandi)
            p.coda << c;
    }
    Prosegui(p);
}

// For an attached program the link is all there is, so its record ends here. A launched one keeps
// its record until its process finishes.
void ProgrammiMenuHost::Scollegato(CanaleMenu *canale)
{
    Programma *p = PerCanale(canale);
    if (!p)
        return;
    p->canale = nullptr;
    // The command in flight no longer counts as pending; Prosegui still sends nothing, having no
    // channel.
    p->inCorso = false;
    if (!p->processo) {
        Terminato(p, QStringLiteral("scollegato"), true);
        return;
    }
    // A program whose link has dropped is on its way out.
    if (p->fine == Programma::Fine::Attesa)
        p->fine = Programma::Fine::Uscita;
    emit FinestreCambiate();
    Verifica();
}

// True means that the command was queued, not that it was sent or succeeded; the outcome comes
// later as a line from Risposta.
bool ProgrammiMenuHost::Invia(const QString &testo, const QString &key)
{
    const QString t = testo.trimmed();
    // A text without a word is turned down without a line, unlike the cases below.
    if (Parola(t).isEmpty())
        return false;
    if (chiusura_) {
        emit Riga(QStringLiteral("Chiusura in corso: comando %1 non inviato").arg(t));
        return false;
    }
    Programma *p = PerChiave(Destinatario(key));
    if (!p) {
        emit Riga(QStringLiteral("Nessun programma in esecuzione: comando %1 non inviato").arg(t));
        return false;
    }
    Accoda(*p, t);
    return true;
}

void ProgrammiMenuHost::Accoda(Programma &p, const QString &testo)
{
    p.coda << testo;
    Prosegui(p);
}

// Hands the host the same information with and without the key. For the window "frmpntest" and the
// help "X" the text is "/F frmpntest /H X".
void ProgrammiMenuHost::ImpostaLancio(const Programma &p, const QString &chiLancia)
{
    QString param = QStringLiteral("/F ") + p.finestra;
    if (!config_.help.isEmpty())
        param += QStringLiteral(" /H ") + config_.help;
    const InfoLancio info { param, chiLancia, QString(), QString(), QString() };
    host_.ImpostaInfoLancio(info);
    host_.ImpostaInfoLancioPerChiave(p.key, info);
}

// Sends the next command if the program is linked, ready and idle. It is called whenever one of
// these may have changed: on a new command, at readiness and after an answer.
void ProgrammiMenuHost::Prosegui(Programma &p)
{
    if (!p.canale || !p.pronto || p.inCorso || p.coda.isEmpty())
        return;
    const QString testo = p.coda.takeFirst();
    const qsizetype uguale = testo.indexOf(u'=');
    // "word" sends an invalid variant and "word=" an empty text, so the program can tell them
    // apart.
    const QVariant parametro = uguale < 0 ? QVariant() : QVariant(testo.mid(uguale + 1));
    if (UgualeTesto(Parola(testo), "attiva")) {
        // "attiva=2026/3" asks, as another program would, for the window to show that entry.
        const QStringList voce = parametro.toString().split(u'/');
        // "2026/3" gives the year 2026 and the number 3. A text with one piece or with three is
        // treated as a plain "attiva".
        if (voce.size() == 2) {
            host_.ImpostaScambio(QStringLiteral("PNAnno"), voce.at(0).trimmed());
            host_.ImpostaScambio(QStringLiteral("PNNumReg"), voce.at(1).trimmed());
            ImpostaLancio(p, QStringLiteral("MenuHost"));
        } else {
            ImpostaLancio(p, QString());
        }
    }
    // Set before sending: an answer delivered inside the call would clear it, and setting it
    // afterwards would block the queue for good.
    p.inCorso = true;
    // "attiva" and "passaa" name a window of the program by its own key.
    server_->ComandaSenzaAttesa(p.canale, Parola(testo), parametro, p.key, QString(),
        [this, key = p.key, testo](
            const QVariant &valore, const ErroreVb *errore) { Risposta(key, testo, valore, errore); });
}

// `errore` is null when the command succeeded. The outcome is reported even if the program has
// ended meanwhile, by its bare key.
void ProgrammiMenuHost::Risposta(
    const QString &key, const QString &testo, const QVariant &valore, const ErroreVb *errore)
{
    Programma *p = PerChiave(key);
    const QString nome = p ? p->Nome() : key;
    if (errore)
        emit Riga(nome + QStringLiteral(": comando ") + Breve(testo) + QStringLiteral(" non riuscito: ")
            + Breve(errore->descrizione));
    else
        emit Riga(nome + QStringLiteral(": comando ") + Breve(testo) + QStringLiteral(" -> ")
            + TestoRisposta(valore));
    if (!p)
        return;
    p->inCorso = false;
    // Outside a closing `fine` is No, so a "fine" sent by hand is just reported.
    if (UgualeTesto(Parola(testo), "fine") && p->fine == Programma::Fine::Attesa) {
        // An error counts like an empty answer: the program is then expected to end, within the
        // limit of the timer.
        const QString r = errore ? QString() : Testo(valore);
        if (r.isEmpty()) {
            p->fine = Programma::Fine::Uscita;
        } else {
            p->fine = Programma::Fine::Rifiuto;
            p->rifiuto = r;
        }
        Verifica();
    }
    Prosegui(*p);
}

// A call made while a closing is under way does nothing. With no programs it succeeds at once,
// without starting the timer.
void ProgrammiMenuHost::Chiudi()
{
    if (chiusura_)
        return;
    if (programmi_.empty()) {
        emit ChiusuraConclusa(true, QString());
        return;
    }
    chiusura_ = true;
    emit Riga(programmi_.size() == 1
            ? QStringLiteral("Chiusura in corso: \"fine\" al programma in esecuzione")
            : QStringLiteral("Chiusura in corso: \"fine\" ai %1 programmi in esecuzione")
                  .arg(programmi_.size()));
    for (const auto &p : programmi_) {
        // Waiting commands are dropped so that "fine" is next in line; one already sent is still
        // waited for. A program still starting gets "fine" once it is ready.
        p->coda.clear();
        p->rifiuto.clear();
        // "fine" cannot reach a program whose link has dropped; there is just its end to wait for.
        if (p->registrato && !p->canale) {
            p->fine = Programma::Fine::Uscita;
        } else {
            p->fine = Programma::Fine::Attesa;
            Accoda(*p, QStringLiteral("fine"));
        }
    }
    timerChiusura_->start(attesaChiusuraMs_);
    Verifica();
}

// With K1 refusing and K2 in Uscita it waits until K2 has ended and been erased, then concludes as
// not closed because K1 is left. An agreement alone is not enough: success needs an empty list.
void ProgrammiMenuHost::Verifica()
{
    if (!chiusura_)
        return;
    for (const auto &p : programmi_)
        if (p->fine == Programma::Fine::Attesa || p->fine == Programma::Fine::Uscita)
            return;
    Concludi(programmi_.empty());
}

// Reads the `fine` states, so it must run before Concludi resets them.
QString ProgrammiMenuHost::Motivi() const
{
    QStringList righe;
    for (const auto &p : programmi_) {
        switch (p->fine) {
        case Programma::Fine::Rifiuto:
            // Two known answers get a sentence of their own; any other is quoted as it came.
            if (UgualeTesto(p->rifiuto, "Maschera Modal"))
                righe << p->Nome()
                        + QStringLiteral(" non si chiude: ha una finestra modale aperta (\"%1\")")
                              .arg(p->rifiuto);
            else if (UgualeTesto(p->rifiuto, "No Chiudi"))
                righe << p->Nome()
                        + QStringLiteral(" non si chiude: una sua finestra è in uso (\"%1\")")
                              .arg(p->rifiuto);
            else
                righe << p->Nome() + QStringLiteral(" non si chiude (\"%1\")").arg(p->rifiuto);
            break;
        case Programma::Fine::Attesa:
            righe << p->Nome() + QStringLiteral(" non ha risposto a \"fine\"");
            break;
        case Programma::Fine::Uscita:
            righe << p->Nome() + QStringLiteral(" non è ancora terminato");
            break;
        // A program that attached after the closing began was not asked, so it has nothing to
        // report.
        case Programma::Fine::No:
            break;
        }
    }
    return righe.join(u'\n');
}

void ProgrammiMenuHost::Concludi(bool chiusa)
{
    const QString motivo = chiusa ? QString() : Motivi();
    // Cleared before the signals go out, so that a receiver can launch a program or ask to close
    // again.
    chiusura_ = false;
    timerChiusura_->stop();
    for (const auto &p : programmi_) {
        p->fine = Programma::Fine::No;
        // A "fine" left in the queue would end its program later, after the closing was given up.
        // One already sent cannot be called back.
        p->coda.removeIf([](const QString &c) { return UgualeTesto(Parola(c), "fine"); });
    }
    if (!chiusa)
        emit Riga(
            QStringLiteral("Chiusura annullata: ") + QString(motivo).replace(u'\n', QStringLiteral("; ")));
    emit ChiusuraConclusa(chiusa, motivo);
}

} // namespace pn
