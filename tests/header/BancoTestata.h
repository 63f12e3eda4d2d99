#pragma once

// The header window over the demo company, on either engine: the demo rows in a fresh company
// database, the in-memory host with the demo company's parameters, the program's context on the
// test's connection, and the window of an archive set up as the opener sets it.

#include "contesto/Contesto.h"
#include "header/frmPNTest.h"
#include "platform/db/DbConn.h"
#include "platform/lookup/LibreriaAiuti.h"
#include "store/Archivi.h"
#include "suite/DittaDemo.h"
#include "support/AmbienteAzienda.h"
#include "support/Attesa.h"
#include "support/DatabaseProva.h"
#include "support/MessaggiScriptati.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <memory>

namespace pn::test {

class BancoTestata
{
public:
    explicit BancoTestata(MotoreProva motore)
        : db(motore)
    {
        RiempiDittaDemo(db.nome());
        chiave = conn.ApriDb(db.nome());
        Contesto &c = gContesto();
        c.conn = &conn;
        c.gsConnessione = chiave;
        c.gsDescAzie = QStringLiteral("Rossi Forniture S.r.l.");
        c.gtDataLavoro = QDate(anno, 3, 15);
        amb.host.ImpostaDataLavoro(c.gtDataLavoro);
        amb.host.ImpostaParametro(QStringLiteral("Coge.AnnoCorr"), QString::number(anno));
        amb.host.ImpostaParametro(QStringLiteral("CoGe.DataInizCont"), QStringLiteral("01/01/%1").arg(anno));
        amb.host.ImpostaParametro(QStringLiteral("CoGe.DataFineCont"), QStringLiteral("31/12/%1").arg(anno));
        amb.host.ImpostaParametro(QStringLiteral("CoGe.ApertoPrec"), QStringLiteral("S"));
        // The demo company's currency, which the shown entry's date makes current.
        amb.host.ImpostaParametro(QStringLiteral("Ditta.Moneta"), QStringLiteral("Euro"));
        // The decodes of the window go through the lookup library on the company connection.
        QWidget *principale = nullptr;
        MenuClient *host = &amb.host;
        Contesto *contesto = &c;
        aiuti.Inizializza(principale, host, contesto, conn, chiave, &conn.DatabaseDao(chiave),
            c.glColoreSfondo, c.glColoreErrore, QStringLiteral("P"), QStringLiteral("dd/mm/yyyy"));
        ggAziAiuti = &aiuti;
    }
    ~BancoTestata()
    {
        finestra.reset();
        conn.ChiudiTutto();
    }

    // The window of an archive ("N", "F", "A") with its tables, not loaded yet; F may be a
    // window that records what it hands on.
    template<class F = frmPNTest> F &Finestra(const QString &archivio = QStringLiteral("N"))
    {
        const DescrittoreArchivio &a = *ArchivioDi(archivio);
        auto nuova = std::make_unique<F>();
        F &f = *nuova;
        finestra = std::move(nuova);
        finestra->osTipoArcPn = a.tipoArchivio;
        finestra->osTipoGestMovPN = a.tipoGestione;
        finestra->osFilePNTest = a.testata;
        finestra->osFilePNDet = a.righe;
        finestra->osFilePNDetApp = a.righeApp;
        finestra->osFilePNIva = a.iva;
        finestra->osFilePNIvaApp = a.ivaApp;
        return f;
    }

    // Lets the deferred action of the window run.
    void LasciaScattare()
    {
        AttendiFinche([this] { return !finestra->timComPag.Attivo(); });
    }

    QString Testo(int indice) const { return finestra->txt(indice)->text(); }

    int Righe(const QString &tabella)
    {
        QSqlQuery q = conn.Interroga(chiave, QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabella));
        return q.next() ? q.value(0).toInt() : -1;
    }

    const int anno = QDate::currentDate().year();
    DatabaseProva db;
    AmbienteAzienda amb; // after the database: its program state is put back before the database goes
    DbConn conn;
    QString chiave;
    LibreriaAiuti aiuti;
    MessaggiScriptati messaggi;
    std::unique_ptr<frmPNTest> finestra;
};

} // namespace pn::test
