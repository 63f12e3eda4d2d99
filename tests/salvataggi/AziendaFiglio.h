#pragma once

#include "kit/lookup/LibreriaAiuti.h"
#include "platform/db/DbConn.h"
#include "support/AmbienteAzienda.h"
#include "support/PostazioneAzienda.h"

#include <QDate>
#include <QString>

namespace pn::test {

// A child process's station on the company database its parent named, as the program sets it up
// at start: this year's fiscal year open, the working date in March, the lookup library started.
struct AziendaFiglio
{
    explicit AziendaFiglio(const QString &nome)
    {
        chiave = conn.ApriDb(nome);
        amb.host.ImpostaParametro(QStringLiteral("Coge.Azzera"), QStringLiteral("S"));
        ImpostaPostazione(amb, conn, chiave, anno, aiuti);
    }
    ~AziendaFiglio() { ggAziAiuti = nullptr; }
    AziendaFiglio(const AziendaFiglio &) = delete;
    AziendaFiglio &operator=(const AziendaFiglio &) = delete;

    const int anno = QDate::currentDate().year();
    AmbienteAzienda amb;
    DbConn conn;
    QString chiave;
    LibreriaAiuti aiuti;
};

} // namespace pn::test
