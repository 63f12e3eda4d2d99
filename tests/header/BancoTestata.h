#pragma once

// The header window over the demo company, on either engine: the demo rows in a fresh company
// database, the in-memory host with the demo company's parameters, the program's context on the
// test's connection, and the window of an archive set up as the opener sets it.

#include "contesto/Contesto.h"
#include "header/frmPNTest.h"
#include "kit/lookup/LibreriaAiuti.h"
#include "platform/db/DbConn.h"
#include "store/Archivi.h"
#include "store/ContabMovPn.h"
#include "suite/DittaDemo.h"
#include "support/AmbienteAzienda.h"
#include "support/Attesa.h"
#include "support/DatabaseProva.h"
#include "support/MessaggiScriptati.h"
#include "support/PostazioneAzienda.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <memory>

namespace pn::test {

class BancoTestata
{
public:
    explicit BancoTestata(MotoreProva motore, BarraInversa barra = BarraInversa::Carattere)
        : db(motore, barra)
    {
        RiempiDittaDemo(db.nome());
        chiave = conn.ApriDb(db.nome());
        ImpostaBarraInversaNellaSessione(conn, chiave, barra);
        gContesto().gsDescAzie = QStringLiteral("Rossi Forniture S.r.l.");
        // The demo company's currency, which the shown entry's date makes current.
        amb.host.ImpostaParametro(QStringLiteral("Ditta.Moneta"), QStringLiteral("Euro"));
        // The decodes of the window go through the lookup library on the company connection.
        ImpostaPostazione(amb, conn, chiave, anno, aiuti);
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
        finestra->ImpostaArchivio(a);
        return f;
    }

    // Lets the deferred action of the window run.
    void LasciaScattare()
    {
        AttendiFinche([this] { return !finestra->timComPag.Attivo(); });
    }

    // Invoice 10 of the demo's sales causal to Bianchi Arredamenti, posted in the journal.
    // Invoice 10 of the demo's sales causal to Bianchi Arredamenti, posted in the journal, under
    // the protocol prefix given as a literal.
    void PostaFattura(const QString &preProt = QStringLiteral("'V'"))
    {
        const QString a = QString::number(anno);
        const QString data = QStringLiteral("'%1-02-10'").arg(a);
        EseguiInTransazione(conn, chiave,
            QStringLiteral(
                "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreProt, NumProt, DataProt, "
                "Moneta, Cambio, BlackList, RifAnniPrec, OperazRilev, IvaPerCassa) VALUES (%1, 10, "
                "%2, 'FV', %3, 5, %2, 'Euro', 1, 'N', 'N', 'N', 'N')")
                .arg(a, data, preProt));
        const char *righe[] = { "1, '3', '01', '03', '101', 'D', 1220, NULL, NULL, NULL",
            "2, '1', '05', '01', '001', 'A', 1000, '22', 220, NULL",
            "3, '1', '02', '02', '001', 'A', 220, NULL, NULL, 'I'" };
        for (const char *r : righe)
            EseguiInTransazione(conn, chiave,
                QStringLiteral(
                    "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, TipoPartita, GruppoPartita, "
                    "MastroPartita, ContoPartita, DareAvere, Importo, Iva, Imposta, Forzatura) VALUES "
                    "(%1, 10, %2)")
                    .arg(a, QString::fromLatin1(r)));
        EseguiInTransazione(conn, chiave,
            QStringLiteral("UPDATE MovPnDettApp SET ImportoMon = Importo, ImpostaMon = Imposta, RigLiv = "
                           "RigReg, Cambio = 1"));
        EseguiInTransazione(conn, chiave,
            QStringLiteral("INSERT INTO MovPnIvaApp (Anno, NumReg, RigaIva, Iva, Imponibile, Imposta, "
                           "ImponibileMon, ImpostaMon) VALUES (%1, 10, 1, '22', 1000, 220, 1000, 220)")
                .arg(a));
        Posta(10);
    }

    // The entry of the year written into the journal's working tables, posted.
    void Posta(int32_t numReg)
    {
        ArgContabMovPn arg;
        arg.psFileTes = QStringLiteral("MovPnTes");
        arg.psFileDett = QStringLiteral("MovPnDettApp");
        arg.psFileIva = QStringLiteral("MovPnIvaApp");
        arg.piAnno = static_cast<int16_t>(anno);
        arg.plNumRegDa = numReg;
        arg.plNumRegA = numReg;
        arg.psTipoArc = QStringLiteral("N");
        MessaggiScriptati nessuno;
        // The fixture plays the program that holds the entry: its unit of work posts the working copy.
        Transazione t(conn, chiave);
        conn.SegnaTenuta(chiave);
        ContabMovPn(gContesto(), nessuno, arg);
        ASSERT_EQ(arg.piNumErr, 0) << arg.psErrori.toStdString();
        t.conferma();
    }

    // The boxes of a new purchase invoice of the demo's supplier on the window inserting it:
    // causal "FA", 1.220 euro, document A/`numDoc` of 10 March, protocol "1" for the save to draw
    // again.
    void RiempiAcquisto(const QString &numDoc)
    {
        frmPNTest &f = *finestra;
        f.txt(40)->setText(QStringLiteral("FA"));
        f.MostraCausale(true);
        f.txt(200)->setText(QStringLiteral("Euro"));
        f.txt(210)->setText(QStringLiteral("1"));
        f.txt(110)->setText(QStringLiteral("A"));
        f.txt(120)->setText(numDoc);
        f.txt(130)->setText(QStringLiteral("10/03/%1").arg(anno));
        f.txt(150)->setText(QStringLiteral("02-01-201"));
        f.MostraClieForn(true);
        f.txt(80)->setText(QStringLiteral("1"));
        f.txt(180)->setText(QStringLiteral("BB30"));
        f.txt(230)->setText(QStringLiteral("1220"));
        f.txt(240)->setText(QStringLiteral("1220"));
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
