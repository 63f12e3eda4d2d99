#pragma once

// A company under VAT on a cash basis for the tests: the transfer accounts and causal in the
// host's parameters, the chart of accounts, the VAT codes, one cash-basis document and a
// recordset standing on it, as the document look-up leaves it.

#include "ivacassa/RipartizioneIva.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/Utilita.h"
#include "store/ProvaContab.h"
#include "store/ProvaStore.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace pn::test {

// The accounts of the transfer registrations: customers' cash-basis VAT, sales VAT, purchase
// VAT, suppliers' cash-basis VAT.
inline const char *const ContiGiro[][4] = { { "IvaCassaC", "25", "05", "001" },
    { "IvaVen", "25", "01", "001" }, { "IvaAcq", "25", "02", "001" }, { "IvaCassaF", "25", "06", "001" } };

// One cash-basis document, as the ledger keeps it.
struct DocumentoCassa
{
    int32_t identif = 1;
    const char *preDoc = "A";
    const char *numDoc = "15";
    const char *dataDoc = "2026-01-15";
    const char *tipoReg = "V";
    const char *segnoPrinc = "D";
    const char *impTotale = "122";
    const char *impNotaVar = nullptr;
    int16_t annoIva = 2026;
    const char *preProt = "V";
    int16_t annoMovIva = 0;
    int32_t numRegMovIva = 0;
};

class DittaIvaCassa
{
protected:
    void Prepara(DbConn &c, const QString &k, Contesto &x)
    {
        conn_ = &c;
        chiave_ = k;
        x.ggMenuClient = &host;
        ctx_ = &x;
        host.ImpostaParametro(QStringLiteral("CauCon.CauGirIva"), QStringLiteral("GI"));
        for (const auto &conto : ContiGiro) {
            const QString s = QString::fromLatin1(conto[0]);
            host.ImpostaParametro(QStringLiteral("CauCon.Gruppo") + s, QString::fromLatin1(conto[1]));
            host.ImpostaParametro(QStringLiteral("CauCon.Mastro") + s, QString::fromLatin1(conto[2]));
            host.ImpostaParametro(QStringLiteral("CauCon.Conto") + s, QString::fromLatin1(conto[3]));
            Esegui(QStringLiteral(
                "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo) VALUES ('%1', '%2', '%3', "
                "'1')")
                       .arg(QString::fromLatin1(conto[1]), QString::fromLatin1(conto[2]),
                           QString::fromLatin1(conto[3])));
        }
        Esegui(QStringLiteral("INSERT INTO Causali (Causale, TipoCausale) VALUES ('GI', 'G'), ('FV', 'V')"));
        Esegui(QStringLiteral("INSERT INTO TabIva (Iva, Aliquota) VALUES ('22', 22), ('10', 10), ('ES', 0)"));
    }

    void Esegui(const QString &sql) { EseguiInTransazione(*conn_, chiave_, sql); }

    void ScriviDocumento(const DocumentoCassa &d, const QString &tabella = QStringLiteral("MovPnCassaTes"))
    {
        Esegui(
            QStringLiteral("INSERT INTO %1 (Identif, PreDoc, NumDoc, DataDoc, GruppoPartita, MastroPartita, "
                           "ContoPartita, AnnoReg, NumReg, DataSaldo, ImpTotale, Saldato, SegnoPrinc, "
                           "TipoReg, AnnoIva, PeriodoIva, PreProt, NumProt, ImpNotaVar, AnnoMovIva, "
                           "NumRegMovIva) VALUES (%2, %3, %4, %5, '01', '03', '101', 2026, 5, '2027-01-15', "
                           "%6, 'N', %7, %8, %9, 1, %10, 42, %11, %12, %13)")
                .arg(tabella)
                .arg(d.identif)
                .arg(Lit(d.preDoc, tiposql::Testo), Lit(d.numDoc, tiposql::Testo),
                    Lit(d.dataDoc, tiposql::Data), LitNum(d.impTotale), Lit(d.segnoPrinc, tiposql::Testo),
                    Lit(d.tipoReg, tiposql::Testo))
                .arg(d.annoIva)
                .arg(Lit(d.preProt, tiposql::Testo), LitNum(d.impNotaVar))
                .arg(d.annoMovIva)
                .arg(d.numRegMovIva));
    }

    // The document's row in hand, as the look-up leaves it.
    QString ApriDocumento(int32_t identif = 1, const QString &tabella = QStringLiteral("MovPnCassaTes"))
    {
        return recDat.ApriRecDat(*conn_, chiave_, {},
            QStringLiteral("SELECT * FROM %1 WHERE Identif = %2").arg(tabella).arg(identif), false,
            tiporecdat::Dynaset);
    }

    int Conta(const QString &tabella, const QString &dove = QStringLiteral("1 = 1"))
    {
        QSqlQuery q = conn_->Interroga(
            chiave_, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabella, dove));
        return q.next() ? q.value(0).toInt() : -1;
    }

    // Rows of a query, each column as text joined by "|"; amounts as plain decimals.
    QStringList Righe(const QString &sql)
    {
        QSqlQuery q = conn_->Interroga(chiave_, sql);
        QStringList r;
        while (q.next()) {
            QStringList campi;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                if (v.isNull())
                    campi << QStringLiteral("-");
                else if (v.typeId() == QMetaType::Double)
                    campi << Testo(v);
                else if (v.typeId() == QMetaType::QDate)
                    campi << v.toDate().toString(Qt::ISODate);
                else
                    campi << v.toString();
            }
            r << campi.join(u'|');
        }
        return r;
    }

    // An amount read back as a plain decimal ("22", "-81.97").
    static QString Testo(const QVariant &v) { return Valuta::daDouble(v.toDouble()).testoSql(); }

    MenuHostMemoria host;
    MessaggiScriptati messaggi;
    GestRecDat recDat;

private:
    DbConn *conn_ = nullptr;
    QString chiave_;
    Contesto *ctx_ = nullptr;
};

} // namespace pn::test
