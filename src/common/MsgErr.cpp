#include "common/MsgErr.h"

#include "platform/ui/SinkMessaggi.h"
#include "platform/util/Utilita.h"

#include <QGuiApplication>
#include <QMessageBox>

namespace pn {

QString TestoErrore(const ErroreVb &errore, const QString &psMsgAggPri, const QString &psMsgAggDop)
{
    QString descrizione = errore.descrizione;
    if (!errore.fonte.isEmpty())
        descrizione += QStringLiteral(" - ") + errore.fonte;
    return TestoErrore(descrizione, ggUtil().NumeroErrore(errore.numero), psMsgAggPri, psMsgAggDop);
}

QString TestoErrore(
    const QString &pvError, int32_t pverr, const QString &psMsgAggPri, const QString &psMsgAggDop)
{
    return psMsgAggPri + QStringLiteral("Errore(") + QString::number(pverr) + QStringLiteral("): ") + pvError
        + psMsgAggDop;
}

int16_t MsgBoxSistema(const QString &testo)
{
    if (SinkMessaggi *sink = SinkMessaggiInstallato())
        return sink->MostraAvvisoSistema(testo, TitoloProgramma());
    QMessageBox::warning(nullptr, TitoloProgramma(), testo, QMessageBox::Ok);
    return 1;
}

int16_t MsgErr(const ErroreVb &errore, const QString &psMsgAggPri, const QString &psMsgAggDop)
{
    return MsgBoxSistema(TestoErrore(errore, psMsgAggPri, psMsgAggDop));
}

int16_t MsgErr(const QString &pvError, int32_t pverr, const QString &psMsgAggPri, const QString &psMsgAggDop)
{
    return MsgBoxSistema(TestoErrore(pvError, pverr, psMsgAggPri, psMsgAggDop));
}

QString TitoloProgramma()
{
    return QGuiApplication::applicationDisplayName();
}

} // namespace pn
