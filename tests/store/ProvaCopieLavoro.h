#pragma once

// A posted entry to change through its working copies, and what the tests compare before and
// after: every row of the archive's tables, the working rows and the lock.

#include "ProvaContab.h"
#include "platform/db/DbConn.h"
#include "store/Archivi.h"
#include "store/ContabMovPn.h"
#include "support/DatabaseProva.h"
#include "support/MessaggiScriptati.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>

namespace pn::test {

// Every row of a table matching a condition, each as "column=value|…", sorted: two readings
// are equal only when the rows are, column by column.
inline QStringList RigheTabella(DbConn &conn, const QString &chiave, const QString &tabella,
    const QString &dove = QStringLiteral("1 = 1"))
{
    QSqlQuery q = conn.Interroga(chiave, QStringLiteral("SELECT * FROM %1 WHERE %2").arg(tabella, dove));
    QStringList righe;
    while (q.next()) {
        QStringList campi;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            campi << r.fieldName(i).toLower() + u'='
                    + (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
        righe << campi.join(u'|');
    }
    std::sort(righe.begin(), righe.end());
    return righe;
}

// The whole of an archive as the books see it: headers, lines, VAT rows, progressives, due dates.
inline QStringList StatoArchivio(DbConn &conn, const QString &chiave, const DescrittoreArchivio &a)
{
    QStringList s;
    for (const QString &t :
        { a.testata, a.righe, a.iva, QStringLiteral("PdcProg"), QStringLiteral("Scadenze") })
        for (const QString &r : RigheTabella(conn, chiave, t))
            s << t + u':' + r;
    return s;
}

inline QString Dove(int32_t numReg)
{
    return QStringLiteral("Anno = 2026 AND NumReg = %1").arg(numReg);
}

// Posts a sales invoice into the archive as the program would: header, lines and VAT rows in the
// working tables, then the posting with its due dates.
inline void PostaFattura(DbConn &conn, const QString &chiave, const Contesto &ctx,
    const DescrittoreArchivio &a, int32_t numReg = 7)
{
    Registrazione r;
    r.numReg = numReg;
    r.righe = FatturaVendita();
    ScriviRegistrazione([&](const QString &sql) { EseguiInTransazione(conn, chiave, sql); }, a.testata,
        a.righeApp, a.ivaApp, r);
    ArgContabMovPn arg;
    arg.psFileTes = a.testata;
    arg.psFileDett = a.righeApp;
    arg.psFileIva = a.ivaApp;
    arg.pbCreaScad = true;
    arg.piAnno = 2026;
    arg.plNumRegDa = numReg;
    arg.plNumRegA = numReg;
    arg.psTipoArc = a.tipoArchivio;
    MessaggiScriptati nessuno;
    // The fixture plays the program that holds the entry: its unit of work posts the working copy.
    Transazione t(conn, chiave);
    conn.SegnaTenuta(chiave);
    ContabMovPn(ctx, nessuno, arg);
    ASSERT_EQ(arg.piNumErr, 0) << arg.psErrori.toStdString();
    t.conferma();
}

// What a line editor does to the working rows: every amount doubled, and the VAT rows rebuilt.
// `quadrata` false leaves the customer's line as it was, so that the entry no longer balances.
inline void ModificaCopie(DbConn &conn, const QString &chiave, const DescrittoreArchivio &a,
    bool quadrata = true, int32_t numReg = 7)
{
    EseguiInTransazione(conn, chiave,
        QStringLiteral(
            "UPDATE %1 SET Importo = Importo * 2, ImportoMon = ImportoMon * 2, Imposta = Imposta * 2, "
            "ImpostaMon = ImpostaMon * 2 WHERE %2%3")
            .arg(a.righeApp, Dove(numReg), quadrata ? QString() : QStringLiteral(" AND RigReg > 1")));
    EseguiInTransazione(conn, chiave,
        QStringLiteral(
            "INSERT INTO %1 (Anno, NumReg, RigaIva, Iva, Imponibile, Imposta) VALUES (2026, %2, 1, "
            "'22', 2000, 440)")
            .arg(a.ivaApp)
            .arg(numReg));
}

} // namespace pn::test
