#pragma once

#include "annodemo/OperatoreDemo.h"

#include <QDate>
#include <QString>

namespace pn::test {

// The description of the entry `i` of child `figlio`, which names it in the books.
inline QString DescrizioneRegistrazione(int figlio, int i)
{
    const QString chi = QStringLiteral("%1-%2").arg(figlio).arg(i);
    return (i % 2 == 0 ? QStringLiteral("Giroconto ") : QStringLiteral("Acquisto ")) + chi;
}

// The entry `i` of child `figlio`: a transfer between the banks or a purchase of goods, the
// document's number naming both, dated in March.
inline void Registra(OperatoreDemo &o, int anno, int figlio, int i)
{
    const QDate data(anno, 3, 1 + (figlio * 7 + i) % 28);
    const QString chi = QStringLiteral("%1-%2").arg(figlio).arg(i);
    if (i % 2 == 0) {
        const QString importo = QStringLiteral("%1,00").arg(100 + i);
        o.Registra(Diversi { data, QStringLiteral("GIR"), DescrizioneRegistrazione(figlio, i),
            { { QStringLiteral("01-02-002"), QStringLiteral("D"), importo },
                { QStringLiteral("01-02-001"), QStringLiteral("A"), importo } } });
        return;
    }
    Fattura f;
    f.data = data;
    f.causale = QStringLiteral("FA");
    f.descrizione = DescrizioneRegistrazione(figlio, i);
    f.numDoc = chi;
    f.dataDoc = data;
    f.clieForn = QStringLiteral("02-01-201");
    f.totale = QStringLiteral("1220,00");
    f.righe << RigaFattura { QStringLiteral("04-01-001"), QStringLiteral("22"), QStringLiteral("1000,00"),
        QStringLiteral("220,00") };
    o.Registra(f);
}

} // namespace pn::test
