#pragma once

#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "kit/lookup/LibreriaAiuti.h"
#include "support/AmbienteAzienda.h"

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
        Contesto &c = gContesto();
        c.conn = &conn;
        c.gsConnessione = chiave;
        c.gtDataLavoro = QDate(anno, 3, 15);
        amb.host.ImpostaDataLavoro(c.gtDataLavoro);
        amb.host.ImpostaParametro(QStringLiteral("Coge.AnnoCorr"), QString::number(anno));
        amb.host.ImpostaParametro(QStringLiteral("CoGe.DataInizCont"), QStringLiteral("01/01/%1").arg(anno));
        amb.host.ImpostaParametro(QStringLiteral("CoGe.DataFineCont"), QStringLiteral("31/12/%1").arg(anno));
        amb.host.ImpostaParametro(QStringLiteral("CoGe.ApertoPrec"), QStringLiteral("S"));
        amb.host.ImpostaParametro(QStringLiteral("Coge.Azzera"), QStringLiteral("S"));
        QWidget *principale = nullptr;
        MenuClient *host = &amb.host;
        Contesto *contesto = &c;
        aiuti.Inizializza(principale, host, contesto, conn, chiave, &conn.DatabaseDao(chiave),
            c.glColoreSfondo, c.glColoreErrore, QStringLiteral("P"), QStringLiteral("dd/mm/yyyy"));
        ggAziAiuti = &aiuti;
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
