// The PDF and e-mail panel of the print-choice dialog: the settings shown from the host's store,
// checked, written back, saved into or deleted from the ini files by the host, and the request
// mode that asks the e-mail data of a running print.

#include "kit/stampa/FrmSceltaStam.h"

#include "contesto/Messaggi.h"
#include "kit/stampa/OpzStampa.h"
#include "kit/stampa/ParametriPdfEmail.h"
#include "kit/stampa/TestoFisso.h"
#include "kit/ui/MarcaErrore.h"
#include "platform/host/ImpostazioniPdfEmail.h"
#include "platform/host/MenuClient.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedLayout>

namespace pn {

namespace {

// The settings of one configuration, in the order the panel writes them.
constexpr int ParametriConfigurazione[] = { 6, 8, 9, 10, 11, 12, 14, 15, 17, 18, 19, 20, 21 };

// A whole number as the format "#" shows it: nothing for 0, an empty value or a text that is
// no number.
QString Cancelletto(const QString &valore)
{
    bool ok = false;
    const int n = valore.trimmed().toInt(&ok);
    return ok && n != 0 ? QString::number(n) : QString();
}

// A field's text as a 16-bit whole number: empty or not a number gives 0.
int16_t Intero(const QString &testo)
{
    bool ok = false;
    const int n = testo.trimmed().toInt(&ok);
    return ok ? static_cast<int16_t>(std::clamp(n, -32768, 32767)) : int16_t(0);
}

// A port: every TCP port fits, beyond the 16-bit whole numbers; anything else gives 0.
int32_t Porta(const QString &testo)
{
    bool ok = false;
    const int n = testo.trimmed().toInt(&ok);
    return ok && n > 0 && n <= 65535 ? n : 0;
}

bool Vero(const QString &valore)
{
    const QString v = valore.trimmed();
    return v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || v == QLatin1String("-1")
        || v.compare(QLatin1String("Vero"), Qt::CaseInsensitive) == 0;
}

} // namespace

int FrmSceltaStam::configurazioniInUso() const
{
    return mbConfigNumerate || miEmailTipoCor != 1 ? 3 : 1;
}

QString FrmSceltaStam::chiaveConf(const QString &chiave, int k, bool numerate) const
{
    return numerate ? pdfemail::ChiaveConfigurazione(chiave, k + 1) : chiave;
}

void FrmSceltaStam::scriviParametro(const QString &chiave, const QVariant &valore)
{
    if (amb_.host)
        amb_.host->ScriviParMenu(chiave, QString(), valore);
}

bool FrmSceltaStam::IndInVet(int16_t piCheck) const
{
    for (int16_t v : maiParEmailConf)
        if (v == piCheck)
            return true;
    return false;
}

// --- showing ----------------------------------------------------------------------------------

void FrmSceltaStam::ComParIniPE_Click()
{
    // The panel holds more than the dialog's other views: the dialog grows to show every caption
    // whole, inside the screen.
    const QSize serve = PicPdfEmail->minimumSizeHint().expandedTo(size());
    if (serve != size())
        resize(screen() ? serve.boundedTo(screen()->availableGeometry().size()) : serve);
    mostraPannello(PicPdfEmail, ChePdfEmailVal(1));
    PESelDeselSalOpz(true);
    MostraIniPE();
}

void FrmSceltaStam::MostraIniPE()
{
    const auto par = [this](const QString &chiave) { return LeggiParPdfEmail(amb_, chiave); };
    const auto si
        = [](const QString &v) { return v.trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0; };
    for (int n : { 1, 2, 4 })
        ChePdfEmailVal(n)->setChecked(si(par(pdfemail::Chiave(n))));
    txt(1003)->setText(par(QStringLiteral("PdfNomeFile")));
    txt(1005)->setText(par(QStringLiteral("EmailTo1")));
    txt(1505)->setText(par(QStringLiteral("EmailTo2")));
    txt(1515)->setText(par(QStringLiteral("EmailTo3")));
    miEmailToCor = static_cast<int16_t>(std::clamp<int>(Intero(par(QStringLiteral("EmailToNum"))), 1, 3));
    MostraEmailToCor(true);

    // Showing the panel changes nothing in the store.
    const int tipo = pdfemail::ConfigurazioneInUso(LeggiParametroHost(amb_, QStringLiteral("EmailTipoNum")));
    mbConfigNumerate = tipo != 0;
    miEmailTipoCor = static_cast<int16_t>(std::max(tipo, 1));
    MostraEmailTipoCor(true);

    // Every panel is filled: in single mode the first from the keys without ending and the
    // others from their numbered keys, ready for a switch to numbered configurations.
    for (int k = 0; k < 3; ++k) {
        const bool numerate = mbConfigNumerate || k > 0;
        const auto chiave = [&](const char *c) { return chiaveConf(QString::fromLatin1(c), k, numerate); };
        const QString metodo = par(chiave("EmailTipoInvio")).trimmed().toUpper();
        int scelta = 0;
        if (metodo == u"C")
            scelta = 1;
        else if (metodo == u"O")
            scelta = 2;
        else if (metodo == u"E")
            scelta = 3;
        else if (metodo.isEmpty() && k > 0)
            scelta = 4;
        OptPETipoInvio(5 * k + scelta)->setChecked(true);
        for (int n : ParametriConfigurazione) {
            if (n == 6 || n == 20)
                continue;
            const QString c = chiave(pdfemail::Chiave(n).toLatin1().constData());
            QString v = n == 8 || n == 12 ? LeggiParametroHost(amb_, c) : par(c);
            if (n == 17 || n == 19)
                v = Cancelletto(v);
            txt(1000 + n + 100 * k)->setText(v);
            TogliErrore(txt(1000 + n + 100 * k), 0xFFFFFF);
        }
        ChePdfEmailVal(20 + 100 * k)->setChecked(si(par(chiave("EmailUsaSSL"))));
    }
    txt(1007)->setText(par(QStringLiteral("EmailFileLog")));
    ChePdfEmailVal(13)->setChecked(Vero(par(QStringLiteral("EmailFlagNotifica"))));
    ChePdfEmailVal(16)->setChecked(si(par(QStringLiteral("StampeEmail"))));
    txt(1520)->setText(ogOpzSta
            ? ogOpzSta->LeggiValore(QStringLiteral("EmailToTemp"), tipovalore::Testo).toString()
            : QString());
}

void FrmSceltaStam::MostraEmailToCor(bool pbAggCob)
{
    const int indici[] = { 1005, 1505, 1515 };
    if (auto *pila = qobject_cast<QStackedLayout *>(txt(1005)->parentWidget()->layout()))
        pila->setCurrentWidget(txt(indici[miEmailToCor - 1]));
    if (pbAggCob) {
        mbRiempimento = true;
        CboEmailToNum->setCurrentIndex(miEmailToCor - 1);
        mbRiempimento = false;
    }
}

void FrmSceltaStam::MostraEmailTipoCor(bool pbAggCob)
{
    if (auto *pila = qobject_cast<QStackedLayout *>(PicEmailAttiva(0)->parentWidget()->layout()))
        pila->setCurrentWidget(PicEmailAttiva(miEmailTipoCor - 1));
    if (pbAggCob) {
        mbRiempimento = true;
        CboEmailTipoNum->setCurrentIndex(miEmailTipoCor - 1);
        mbRiempimento = false;
    }
}

void FrmSceltaStam::CboEmailTipoNum_Click()
{
    miEmailTipoCor = static_cast<int16_t>(CboEmailTipoNum->currentIndex() + 1);
    MostraEmailTipoCor(false);
}

void FrmSceltaStam::CboEmailToNum_Click()
{
    miEmailToCor = static_cast<int16_t>(CboEmailToNum->currentIndex() + 1);
    MostraEmailToCor(false);
}

void FrmSceltaStam::PESelDeselSalOpz(bool pbSelez)
{
    for (QWidget *w : ChePdfEmailSalva.Membri())
        static_cast<QCheckBox *>(w)->setChecked(pbSelez);
    if (pbSelez)
        for (int i : { 15, 115, 215 })
            ChePdfEmailSalva(i)->setChecked(false);
}

// --- checking and writing ---------------------------------------------------------------------

bool FrmSceltaStam::CtrlTxtValidi()
{
    for (int i : txt.Indici()) {
        if (i < 1000 || !InErrore(txt(i)))
            continue;
        MostraMessaggio(amb_.msg, Testo(testisceltastam::DatiNonValidi), QStringLiteral("&Ok"));
        txt(i)->setFocus();
        return false;
    }
    // Only the configurations in use are checked: a tick left on a panel not in use blocks nothing.
    for (int k = 0; k < configurazioniInUso(); ++k) {
        if (!ChePdfEmailVal(20 + 100 * k)->isChecked())
            continue;
        const char *errore = nullptr;
        const QString cartella = txt(1021 + 100 * k)->text().trimmed();
        if (!OptPETipoInvio(5 * k + 3)->isChecked())
            errore = testisceltastam::SslSoloSee;
        else if (cartella.isEmpty())
            errore = testisceltastam::SslSenzaStunnel;
        else if (!QFileInfo(cartella).isDir())
            errore = testisceltastam::StunnelInesistente;
        if (errore) {
            MostraMessaggio(amb_.msg, Testo(errore), QStringLiteral("&Ok"));
            return false;
        }
    }
    return true;
}

void FrmSceltaStam::AggIniPE()
{
    const auto sn = [](QCheckBox *c) { return c->isChecked() ? QStringLiteral("S") : QStringLiteral("N"); };
    scriviParametro(QStringLiteral("UsaPdfCreator"), sn(ChePdfEmailVal(1)));
    scriviParametro(QStringLiteral("UsaPdf995"), sn(ChePdfEmailVal(2)));
    scriviParametro(QStringLiteral("PdfNomeFile"), txt(1003)->text());
    scriviParametro(QStringLiteral("CreatorAutosaveStart"), sn(ChePdfEmailVal(4)));
    scriviParametro(QStringLiteral("EmailTo1"), txt(1005)->text());
    scriviParametro(QStringLiteral("EmailTo2"), txt(1505)->text());
    scriviParametro(QStringLiteral("EmailTo3"), txt(1515)->text());
    scriviParametro(QStringLiteral("EmailToNum"), miEmailToCor);
    const int indici[] = { 1005, 1505, 1515 };
    scriviParametro(QStringLiteral("EmailTo"), txt(indici[miEmailToCor - 1])->text());

    // Choosing another configuration in single mode is the switch to numbered configurations:
    // the first takes the values shown, which are those of the single configuration.
    const int configurazioni = configurazioniInUso();
    const bool numerate = configurazioni > 1;
    for (int k = 0; k < configurazioni; ++k) {
        const auto chiave = [&](int n) { return chiaveConf(pdfemail::Chiave(n), k, numerate); };
        QString metodo = k == 0 ? QStringLiteral("S") : QString();
        if (OptPETipoInvio(5 * k + 1)->isChecked())
            metodo = QStringLiteral("C");
        else if (OptPETipoInvio(5 * k + 2)->isChecked())
            metodo = QStringLiteral("O");
        else if (OptPETipoInvio(5 * k + 3)->isChecked())
            metodo = QStringLiteral("E");
        else if (OptPETipoInvio(5 * k)->isChecked())
            metodo = QStringLiteral("S");
        scriviParametro(chiave(6), metodo);
        for (int n : ParametriConfigurazione) {
            if (n == 6)
                continue;
            if (n == 20) {
                scriviParametro(
                    chiave(n), ChePdfEmailVal(20 + 100 * k)->isChecked() ? QStringLiteral("S") : QString());
                continue;
            }
            const QString t = txt(1000 + n + 100 * k)->text();
            if (n == 17)
                scriviParametro(chiave(n), Intero(t));
            else if (n == 19)
                scriviParametro(chiave(n), Porta(t));
            else
                scriviParametro(chiave(n), t);
        }
    }
    scriviParametro(QStringLiteral("EmailFileLog"), txt(1007)->text());
    scriviParametro(QStringLiteral("EmailFlagNotifica"), ChePdfEmailVal(13)->isChecked());
    scriviParametro(QStringLiteral("StampeEmail"), sn(ChePdfEmailVal(16)));
    if (ogOpzSta)
        ogOpzSta->ScriviValore(QStringLiteral("EmailToTemp"), tipovalore::Variante, txt(1520)->text());
    // Single mode stays single: the store keeps no configuration number for it.
    if (numerate)
        scriviParametro(QStringLiteral("EmailTipoNum"), miEmailTipoCor);
}

QString FrmSceltaStam::SalvaCancIniPE() const
{
    QString r = OptPEDove(1)->isChecked() ? QStringLiteral("g") : QStringLiteral("p");
    for (int k = 0; k < 3; ++k) {
        for (int n = 1; n <= pdfemail::Numero; ++n) {
            if (k > 0 && (n == 22 || !IndInVet(static_cast<int16_t>(n)))) {
                r += u'X';
                continue;
            }
            r += ChePdfEmailSalva(n + 100 * k)->isChecked() ? u'S' : u'N';
        }
    }
    return r;
}

// --- buttons ----------------------------------------------------------------------------------

void FrmSceltaStam::nascondiPdfEmail()
{
    nascondiPannello(PicPdfEmail, ComParIniPE);
    // What the panel wrote into the settings counts at once: the boxes and the PDF printer follow.
    const bool spuntata = ChePdfAutom->isChecked();
    mostraCaselleePdfEmail();
    riempiGriglie();
    if (spuntata && ChePdfAutom->isHidden()) {
        ChePdfAutom->setChecked(false);
        ChePdfAutom_Click();
    }
    Form_Activate();
}

bool FrmSceltaStam::datiRichiestaCompleti()
{
    // The configuration that "&Ok" has just made the one in use.
    const int k = configurazioniInUso() > 1 ? miEmailTipoCor - 1 : 0;
    const auto pieno = [](const QLineEdit *t) { return !t->text().trimmed().isEmpty(); };
    const bool destinatario
        = pieno(txt(1520)) || !LeggiParametroHost(amb_, QStringLiteral("EmailTo")).trimmed().isEmpty();
    return pieno(txt(1014 + 100 * k)) && pieno(txt(1015 + 100 * k)) && pieno(txt(1011 + 100 * k))
        && destinatario;
}

void FrmSceltaStam::ComPEOk_Click()
{
    if (!CtrlTxtValidi())
        return;
    AggIniPE();
    if (oiRichDatiEmail != 1000) {
        nascondiPdfEmail();
        return;
    }
    if (!datiRichiestaCompleti()) {
        MostraMessaggio(amb_.msg, Testo(testisceltastam::MancanoDatiObbligatori), QStringLiteral("&Ok"));
        return;
    }
    hide();
}

void FrmSceltaStam::ComPESalva_Click()
{
    if (!CtrlTxtValidi())
        return;
    // The common parameters can be read from every terminal: a password goes there only when
    // the operator says so.
    if (OptPEDove(1)->isChecked()) {
        bool password = false;
        for (int i : { 15, 115, 215 })
            password = password || ChePdfEmailSalva(i)->isChecked();
        if (password
            && MostraMessaggio(amb_.msg, Testo(testisceltastam::PasswordComune), QStringLiteral("&Sì"),
                   QStringLiteral("&No"))
                != 1)
            return;
    }
    AggIniPE();
    scriviParametro(QStringLiteral("ScriviIniComuni"), u'+' + SalvaCancIniPE() + u'V');
    if (oiRichDatiEmail != 1000)
        nascondiPdfEmail();
}

void FrmSceltaStam::ComPECanc_Click()
{
    scriviParametro(QStringLiteral("ScriviIniComuni"), u'-' + SalvaCancIniPE() + u'V');
    scriviParametro(QStringLiteral("LeggiIniComuni"), int16_t(1));
    if (oiRichDatiEmail != 1000) {
        nascondiPdfEmail();
        return;
    }
    // The panel stays: it shows what the store holds after the re-read.
    MostraIniPE();
}

void FrmSceltaStam::ComPERileggi_Click()
{
    scriviParametro(QStringLiteral("LeggiIniComuni"), int16_t(1));
    MostraIniPE();
}

void FrmSceltaStam::ComPeDatiCor_Click()
{
    MostraIniPE();
}

void FrmSceltaStam::ComPEAnnulla_Click()
{
    if (oiRichDatiEmail == 1000) {
        if (MostraMessaggio(amb_.msg, Testo(testisceltastam::ConfermiAnnullamentoInvio),
                QStringLiteral("&Sì"), QStringLiteral("&No"))
            != 1)
            return;
        oiRichDatiEmail = 200;
        hide();
        return;
    }
    if (MostraMessaggio(amb_.msg, Testo(testisceltastam::ConfermiUscitaSenzaSalvare), QStringLiteral("&Sì"),
            QStringLiteral("&No"))
        == 1)
        nascondiPdfEmail();
}

void FrmSceltaStam::ComCerca_Click(int Index)
{
    QLineEdit *campo = txt(Index);
    if (Index == 1003 || Index == 1007) {
        if (!ScegliFile)
            return;
        const bool pdf = Index == 1003;
        const std::optional<FileScelto> scelto
            = ScegliFile(Testo(pdf ? testisceltastam::TitoloFilePdf : testisceltastam::TitoloFileLog),
                pdf ? QString() : QStringLiteral("Testo|*.txt"), campo->text());
        if (scelto && !scelto->nome.isEmpty())
            campo->setText(scelto->nome);
        return;
    }
    if (!ScegliCartella)
        return;
    try {
        const std::optional<QString> scelta
            = ScegliCartella(Testo(testisceltastam::TitoloStunnel), campo->text());
        if (scelta && !scelta->isEmpty())
            campo->setText(QDir::toNativeSeparators(*scelta));
    } catch (...) { }
}

// --- the printer page's boxes -----------------------------------------------------------------

void FrmSceltaStam::CheInviaEmail_Click()
{
    if (mbInAttivazione || !ogOpzSta)
        return;
    ogOpzSta->ScriviValore(QStringLiteral("EmailInvia"), tipovalore::Variante, CheInviaEmail->isChecked());
}

void FrmSceltaStam::ChePdfAutom_Click()
{
    if (mbInAttivazione || !ogOpzSta)
        return;
    if (!ChePdfAutom->isChecked()) {
        CheInviaEmail->setChecked(false);
        CheInviaEmail->setEnabled(false);
        ogOpzSta->ScriviValore(QStringLiteral("EmailInvia"), tipovalore::Variante, false);
    }
    // The tick is an option of the print like the others: saved with them, and found again when
    // the dialog comes back.
    ogOpzSta->ScriviValore(QStringLiteral("PdfAutomAbil"), tipovalore::Variante, ChePdfAutom->isChecked());
    ImpostaPdfAutom();
}

void FrmSceltaStam::ImpostaPdfAutom()
{
    if (!ogOpzSta)
        return;
    QString stampante = StampantePdfOfferta(amb_);
    if (!stampante.isEmpty() && ImpostaStampante(amb_, stampante, *ogOpzSta, !ChePdfAutom->isChecked()))
        VisStaAttuale();
    if (!ChePdfAutom->isChecked())
        return;
    CheInviaEmail->setEnabled(true);
    PassaParPdf(amb_, *ogOpzSta);
}

// --- request mode -----------------------------------------------------------------------------

bool FrmSceltaStam::RichDatiEmail()
{
    ComParIniPE_Click();
    MostraMessaggio(amb_.msg, Testo(testisceltastam::LoginNonValida), QStringLiteral("&Ok"));
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    // The modal show: it lasts until "&Ok" with the data complete or a confirmed "&Annulla"
    // hides the dialog, or the dialog goes away.
    while (isVisible() && Caricata())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    setWindowModality(Qt::NonModal);
    const bool confermato = oiRichDatiEmail != 200;
    oiRichDatiEmail = 0;
    return confermato;
}

} // namespace pn
