#include "kit/stampa/StampaLista.h"

#include "contesto/Messaggi.h"
#include "kit/stampa/FrmVStampa.h"
#include "kit/stampa/OpzStampa.h"
#include "kit/stampa/frmStampaInCorso.h"
#include "kit/ui/EventiInSospeso.h"
#include "kit/ui/SopraApritore.h"
#include "platform/util/ErroreVb.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFont>

namespace pn {

namespace {

// The progress window for the length of one print: shown with the engine it can stop, unloaded
// (and the engine forgotten) however the print ends.
class AvanzamentoStampa
{
public:
    AvanzamentoStampa(frmStampaInCorso *finestra, MotoreStampa &motore)
        : finestra_(finestra)
        , prima_(QApplication::activeWindow())
    {
        if (!finestra_)
            return;
        finestra_->Carica();
        finestra_->ogStampa = &motore;
        motore.ChiediEmailLogPwd
            = [f = finestra_]() -> QVariant { return f ? f->ChiediEmailLogPwd() : QVariant(false); };
        CentraSopra(*finestra_, FinestraApritrice());
        finestra_->show();
        finestra_->raise();
    }
    ~AvanzamentoStampa()
    {
        if (!finestra_)
            return;
        finestra_->ogStampa = nullptr;
        try {
            finestra_->Scarica();
        } catch (...) { }
        // The window that started the print is in front again, and what it says next opens over it.
        if (prima_ && prima_->isVisible() && prima_ != finestra_)
            QApplication::setActiveWindow(prima_);
    }
    AvanzamentoStampa(const AvanzamentoStampa &) = delete;
    AvanzamentoStampa &operator=(const AvanzamentoStampa &) = delete;

private:
    QPointer<frmStampaInCorso> finestra_;
    QPointer<QWidget> prima_;
};

} // namespace

StampaLista::StampaLista(SinkMessaggi &messaggi)
    : msg_(messaggi)
{ }

FrmVStampa *StampaLista::anteprima()
{
    if (ofrmVStampa && !ofrmVStampa->ogStampa())
        return ofrmVStampa;
    if (CreaAnteprima)
        return CreaAnteprima();
    auto *nuova = new FrmVStampa(msg_);
    QObject::connect(nuova, &Finestra::Scaricata, nuova, &QObject::deleteLater);
    return nuova;
}

std::optional<EsitoStampa> StampaLista::Stampa(const QAbstractItemModel &modello, const QList<int> &nascoste,
    QFont &font, int16_t piOrient, const QString &psColonne)
{
    return stampa(modello, nullptr, nascoste, font, piOrient, psColonne);
}

std::optional<EsitoStampa> StampaLista::Stampa(std::shared_ptr<const QAbstractItemModel> modello,
    const QList<int> &nascoste, QFont &font, int16_t piOrient, const QString &psColonne)
{
    const QAbstractItemModel &m = *modello;
    return stampa(m, std::move(modello), nascoste, font, piOrient, psColonne);
}

std::optional<EsitoStampa> StampaLista::stampa(const QAbstractItemModel &modello,
    std::shared_ptr<const QAbstractItemModel> tenuto, const QList<int> &nascoste, QFont &font,
    int16_t piOrient, const QString &psColonne)
{
    // A second print is refused before it can take the progress window from the first.
    if (giStaAtt == 1)
        throw ErroreVb(
            5, QStringLiteral("Si può lanciare solo una stampa alla volta"), QStringLiteral("StampaLista"));
    ultimoPdf_.clear();
    auto proprio = std::make_shared<MotoreStampa>(backend);
    MotoreStampa &motore = *proprio;
    if (ogOpzSta)
        motore.OpzioniStampaSet(ogOpzSta);
    if (tenuto)
        motore.ImpostaModello(std::move(tenuto), nascoste);
    else
        motore.ImpostaModello(&modello, nascoste);
    motore.ImpostaTitolo(titolo);
    motore.ImpostaStampanteCorrente(ogPrtStam.DeviceName);
    motore.OpzioniStampa().ScriviValore(QStringLiteral("StampaCaption"), tipovalore::Testo, osCaption);
    motore.OpzioniStampa().ScriviValore(QStringLiteral("StampaDescPrg"), tipovalore::Testo, osDescPrg);
    if (PreparaEmail && motore.OpzioniStampa().ValoreLogico(QStringLiteral("EmailInvia"), false))
        PreparaEmail(motore.OpzioniStampa());
    if (motore.OpzioniStampa().StaVidOpz() == tipostampa::Video) {
        // The preview drives the print from here on, at the operator's pace.
        QPointer<FrmVStampa> finestra = anteprima();
        motore.AnteprimaSet(finestra);
        finestra->Trattieni(proprio);
        try {
            return motore.AvviaStampa(font, piOrient, psColonne);
        } catch (...) {
            // A preview that never received the print goes away unseen.
            if (finestra && !finestra->ogStampa()) {
                finestra->Trattieni(nullptr);
                if (finestra != ofrmVStampa)
                    finestra->deleteLater();
            }
            throw;
        }
    }
    motore.ImpostaStampanteCorrente(ogPrtStam.DeviceName);
    // Between pages the operator's events run: the stop button among them.
    motore.DopoPagina = [](int) { LasciaEventiInSospeso(); };
    EsitoStampa esito;
    {
        AvanzamentoStampa avanzamento(ofrmStampaInCorso, motore);
        esito = motore.AvviaStampa(font, piOrient, psColonne);
    }
    ultimoPdf_ = motore.PdfScritto();
    // Nothing else shows the operator where the PDF went.
    if (!ultimoPdf_.isEmpty())
        MostraMessaggio(msg_,
            QString::fromUtf8(testistampalista::PdfCreato) + QStringLiteral("\r\n") + ultimoPdf_,
            QStringLiteral("&Ok"));
    return esito;
}

} // namespace pn
