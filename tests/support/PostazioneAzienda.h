#pragma once

#include "contesto/Contesto.h"
#include "kit/lookup/LibreriaAiuti.h"
#include "platform/db/DbConn.h"
#include "support/AiutiProva.h"
#include "support/AmbienteAzienda.h"

#include <QDate>
#include <QString>

namespace pn::test {

// A station on the company database open on `conn` at `chiave`, as the program sets it up at
// start: the context on that connection, the working date 15 March of `anno`, the fiscal year
// `anno` open (and the one before), the lookup library started on the connection.
inline void ImpostaPostazione(
    AmbienteAzienda &amb, DbConn &conn, const QString &chiave, int anno, LibreriaAiuti &aiuti)
{
    Contesto &c = gContesto();
    c.conn = &conn;
    c.gsConnessione = chiave;
    c.gtDataLavoro = QDate(anno, 3, 15);
    amb.host.ImpostaDataLavoro(c.gtDataLavoro);
    amb.host.ImpostaParametro(QStringLiteral("Coge.AnnoCorr"), QString::number(anno));
    amb.host.ImpostaParametro(QStringLiteral("CoGe.DataInizCont"), QStringLiteral("01/01/%1").arg(anno));
    amb.host.ImpostaParametro(QStringLiteral("CoGe.DataFineCont"), QStringLiteral("31/12/%1").arg(anno));
    amb.host.ImpostaParametro(QStringLiteral("CoGe.ApertoPrec"), QStringLiteral("S"));
    AvviaAiuti(aiuti, amb.host, c, conn, chiave);
}

} // namespace pn::test
