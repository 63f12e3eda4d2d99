/*
 * Checks a typed date, rewrites it as dd/MM/yyyy and returns its day number counted from 30
 * December 1899, so 01/01/1900 gives 2.
 */
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"

namespace pn {

namespace {

const QDate origine { 1899, 12, 30 };

} // namespace

int32_t Utilita::ControllaDataTesto(QString &testo, int16_t tipo, QString *messaggio) const
{
    // Blank text is accepted: it gives 0, with the text and the message left as they were.
    Q_UNUSED(tipo)
    if (testo.trimmed().isEmpty())
        return 0;
    QDate data;
    try {
        data = CData(testo);
    } catch (const ErroreVb &) {
        if (messaggio)
            *messaggio = QStringLiteral("Data non valida");
        return -2;
    }
    testo = data.toString(QStringLiteral("dd/MM/yyyy"));
    // DataVuota reads as a real date, so its own day number is returned, but with the message set.
    if (data == DataVuota) {
        if (messaggio)
            *messaggio = QStringLiteral("Data non valida");
        return static_cast<int32_t>(origine.daysTo(DataVuota));
    }
    return static_cast<int32_t>(origine.daysTo(data));
}

} // namespace pn
