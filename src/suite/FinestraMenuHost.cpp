#include "suite/FinestraMenuHost.h"

#include "platform/host/CanaleMenu.h"
#include "platform/host/MenuClientSocket.h"
#include "platform/host/ServerMenu.h"
#include "platform/util/ErroreVb.h"
#include "suite/DittaDemo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <QVBoxLayout>

namespace pn {

namespace {

struct Voce
{
    const char *titolo;
    const char *finestra;
};
constexpr Voce voci[] = { { "Prima Nota", "frmpntest" }, { "Prima Nota Extracontabile", "frmpntestfitt" },
    { "Prima Nota di appoggio", "frmpntestfatt" } };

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

} // namespace

FinestraMenuHost::FinestraMenuHost(const QString &fileIni, QWidget *parent)
    : QMainWindow(parent)
    , config_(CaricaConfigMenuHost(fileIni, host_))
    , server_(new ServerMenu(host_, this))
{
    setWindowTitle(QStringLiteral("Menu - ") + host_.Parametro(QStringLiteral("DescAzie")).toString());
    if (!config_.registro.isEmpty()) {
        registro_.setFileName(config_.registro);
        registro_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
    }

    auto *centro = new QWidget(this);
    auto *layout = new QVBoxLayout(centro);
    voci_ = new QListWidget(centro);
    for (const Voce &v : voci) {
        auto *item = new QListWidgetItem(QString::fromUtf8(v.titolo), voci_);
        item->setData(Qt::UserRole, QString::fromLatin1(v.finestra));
    }
    voci_->setCurrentRow(0);
    connect(voci_, &QListWidget::itemActivated, this,
        [this](QListWidgetItem *item) { Lancia(item->data(Qt::UserRole).toString()); });
    comando_ = new QLineEdit(centro);
    comando_->setPlaceholderText(QStringLiteral("fine, attiva, passaa=frmpntest, ritornoa, esiste ..."));
    connect(comando_, &QLineEdit::returnPressed, this, [this] {
        InviaComandoTestuale(comando_->text());
        comando_->clear();
    });
    finestre_ = new QListWidget(centro);
    log_ = new QPlainTextEdit(centro);
    log_->setReadOnly(true);
    layout->addWidget(voci_);
    layout->addWidget(new QLabel(QStringLiteral("Comando al programma:"), centro));
    layout->addWidget(comando_);
    layout->addWidget(new QLabel(QStringLiteral("Finestre aperte:"), centro));
    layout->addWidget(finestre_);
    layout->addWidget(log_);
    setCentralWidget(centro);

    host_.suChiamata = [this](const MenuHostLocale::Chiamata &c) {
        QStringList argomenti;
        for (const QVariant &a : c.argomenti)
            argomenti << Testo(a);
        Scrivi(QStringLiteral("chiamata ") + c.op + u'(' + argomenti.join(u'|') + u')');
        if (c.op == QLatin1String("RegistraFinestra") || c.op == QLatin1String("ChiudeFinestra"))
            QTimer::singleShot(0, this, &FinestraMenuHost::AggiornaFinestre);
        // Commands go out once the program has registered with the host: after its "AddSeg"
        // (the end of its start-up), or, for a program that never sends it, after "Registra".
        const bool addSeg = c.op == QLatin1String("InviaComando")
            && c.argomenti.value(0).toString().compare(QLatin1String("AddSeg"), Qt::CaseInsensitive) == 0;
        if (c.op == QLatin1String("Registra") && !comandiInviati_ && !config_.comandi.isEmpty())
            QTimer::singleShot(3000, this, [this] {
                if (!comandiInviati_) {
                    comandiInviati_ = true;
                    ComandiAutomatici();
                }
            });
        if (addSeg && !comandiInviati_ && !config_.comandi.isEmpty()) {
            comandiInviati_ = true;
            QTimer::singleShot(500, this, &FinestraMenuHost::ComandiAutomatici);
        }
    };
    host_.suMsgBox = [this](const QString &testo) {
        Scrivi(QStringLiteral("MsgBox ") + testo);
        auto *box
            = new QMessageBox(QMessageBox::Information, QStringLiteral("Menu"), testo, QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
        box->show();
    };

    if (!server_->Ascolta())
        Scrivi(QStringLiteral("impossibile aprire il socket del menu"));
    else
        Scrivi(QStringLiteral("socket ") + server_->NomeSocket());
    if (!config_.avvia.isEmpty())
        QTimer::singleShot(0, this, [this] { Lancia(config_.avvia); });
}

FinestraMenuHost::~FinestraMenuHost()
{
    host_.suChiamata = nullptr;
    host_.suMsgBox = nullptr;
}

void FinestraMenuHost::Scrivi(const QString &riga)
{
    log_->appendPlainText(riga);
    if (registro_.isOpen()) {
        registro_.write((riga + u'\n').toUtf8());
        registro_.flush();
    }
}

void FinestraMenuHost::AggiornaFinestre()
{
    finestre_->clear();
    for (const auto &f : host_.FinestreAperte())
        finestre_->addItem(
            f.descrizione + QStringLiteral(" (") + f.nome + QStringLiteral(", ") + f.key + u')');
}

void FinestraMenuHost::Lancia(const QString &nomeFinestra)
{
    const QString key = QStringLiteral("K%1").arg(++lanci_);
    QString param = QStringLiteral("/F ") + nomeFinestra;
    if (!config_.help.isEmpty())
        param += QStringLiteral(" /H ") + config_.help;
    host_.ImpostaInfoLancio({ param, QString(), QString(), QString(), QString() });
    host_.ImpostaInfoLancioPerChiave(key, { param, QString(), QString(), QString(), QString() });

    auto *p = new QProcess(this);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(VariabileSocketMenu), server_->NomeSocket());
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    const QStringList argomenti = config_.argomenti
        + QStringList { QStringLiteral("/M"), QStringLiteral("MenuHost"), QStringLiteral("/P"),
              QStringLiteral("PrimaNota ") + key, QStringLiteral("/F"), nomeFinestra };
    connect(p, &QProcess::finished, this, [this, p](int codice) {
        Scrivi(QStringLiteral("programma terminato (%1)").arg(codice));
        figli_.removeAll(p);
        p->deleteLater();
        if (config_.esciAllaFine && figli_.isEmpty())
            QTimer::singleShot(0, qApp, &QApplication::quit);
    });
    connect(p, &QProcess::errorOccurred, this, [this, p](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            Scrivi(QStringLiteral("impossibile avviare ") + p->program());
            figli_.removeAll(p);
            if (config_.esciAllaFine && figli_.isEmpty())
                QTimer::singleShot(0, qApp, [] { QApplication::exit(1); });
        }
    });
    figli_.append(p);
    Scrivi(QStringLiteral("avvio ") + config_.programma + u' ' + argomenti.join(u' '));
    p->start(config_.programma, argomenti);
}

void FinestraMenuHost::InviaComandoTestuale(const QString &testo)
{
    const qsizetype uguale = testo.indexOf(u'=');
    const QString parola = (uguale < 0 ? testo : testo.left(uguale)).trimmed();
    const QVariant parametro = uguale < 0 ? QVariant() : QVariant(testo.mid(uguale + 1));
    if (parola.isEmpty())
        return;
    // "attiva" and "passaa" name a window the host knows: the last one it launched.
    const QString key = QStringLiteral("K%1").arg(lanci_);
    try {
        const QVariant risposta = server_->Comanda(parola, parametro, key);
        Scrivi(QStringLiteral("comando ") + parola + QStringLiteral(" -> ") + Testo(risposta));
    } catch (const ErroreVb &e) {
        Scrivi(QStringLiteral("comando ") + parola + QStringLiteral(" fallito: ") + e.descrizione);
    }
}

void FinestraMenuHost::ComandiAutomatici()
{
    for (const QString &c : config_.comandi)
        InviaComandoTestuale(c);
}

void FinestraMenuHost::closeEvent(QCloseEvent *evento)
{
    for (CanaleMenu *p : server_->Programmi()) {
        try {
            const QVariant r = server_->Comanda(QStringLiteral("fine"), QVariant(), QString(), QString(), p);
            Scrivi(QStringLiteral("comando fine -> ") + Testo(r));
        } catch (const ErroreVb &) { }
    }
    for (QProcess *p : figli_)
        p->waitForFinished(5000);
    evento->accept();
}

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
