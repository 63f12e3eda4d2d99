/*
 * Gives the payment tests their entry locks, their due dates and typed readers for the two tables
 * involved. A test inserts Scad rows with InserisciScadenza, runs the code under test with a lock
 * that BlocchiProva took, then reads the outcome back through RigheApp and RigheScad. Both readers
 * sort by key, so a test can address a row by its index. Amounts are written as text and read back
 * as Valuta, which lets expectations compare them directly.
 */
#pragma once

// Due dates, staged rows and the readers of the payment tests.

#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/db/Transazioni.h"
#include "platform/util/Utilita.h"
#include "platform/util/Valuta.h"
#include "store/ComLock.h"
#include "store/CopieLavoro.h"
#include "support/DatabaseProva.h"

#include <QSqlQuery>
#include <functional>
#include <map>
#include <type_traits>
#include <vector>

namespace pn::test {

// The locks of the entries a fixture stages or pays for, taken as the program takes an entry's:
// the staging and the payment grid write only for an entry whose lock they find this program's.
class BlocchiProva
{
public:
    BlocchiProva(const Contesto &ctx, SinkMessaggi &msg)
        : blocchi(ctx, msg)
        , ctx_(ctx)
    { }
    // The handle holding entry (anno, numReg), its lock taken at the first call.
    const QString &Tieni(int anno, int numReg)
    {
        // The first request for a key creates an empty handle, which BloccaNuovoMov receives by
        // reference; a handle that is no longer empty marks the entry as locked, so later calls
        // skip the locking. std::map does not move its elements, so the returned reference stays
        // valid while other entries are added.
        QString &handle = handles_[{ anno, numReg }];
        if (handle.isEmpty())
            EXPECT_TRUE(
                BloccaNuovoMov(blocchi, QStringLiteral("C"), static_cast<int16_t>(anno), numReg, handle));
        return handle;
    }
    // Runs `lavoro` (a routine that writes the staging inside its caller's unit of work) in a unit
    // that first finds the lock of entry (anno, numReg) this program's, as its program callers do.
    template<class F> auto ComeDetentore(int anno, int numReg, F &&lavoro)
    {
        // Obtained before the transaction opens, so that a lock taken for the first time is not
        // taken inside the unit of work.
        const QString &handle = Tieni(anno, numReg);
        Transazione t(ctx_.Db(), ctx_.gsConnessione);
        blocchi.Detiene(handle, static_cast<int16_t>(anno), numReg);
        // A void result cannot be stored, hence the two branches. In both, an exception from
        // `lavoro` leaves before conferma; a returned value, even false, does not prevent the
        // commit.
        if constexpr (std::is_void_v<decltype(lavoro())>) {
            lavoro();
            t.conferma();
        } else {
            auto esito = lavoro();
            t.conferma();
            return esito;
        }
    }
    // Public because tests pass it directly to the routines that want the lock object next to the
    // handle.
    ComLock blocchi;

private:
    // Held by reference: the context must outlive this object.
    const Contesto &ctx_;
    std::map<std::pair<int, int>, QString> handles_;
};

inline Valuta Imp(const char *testo)
{
    // The optional is dereferenced without a check, so the text must be a valid amount.
    return *Valuta::daTesto(QString::fromLatin1(testo));
}

// One due date of `Scadenze`; by default an open instalment of invoice A/17 of 15/01/2026 to
// customer 01-03-101, in euro.
struct Scad
{
    int numProg = 0;
    const char *importo = "100";
    QDate dataScad = QDate(2026, 2, 28);
    int anno = 2026;
    const char *prefisso = "A";
    const char *numDoc = "17";
    QDate dataDoc = QDate(2026, 1, 15);
    const char *conto = "101";
    const char *moneta = "Euro";
    double cambio = 1;
    // Zero in these fields means that no entry has paid the due date; a test makes it paid by
    // giving the number, year and line of the paying entry.
    int numRegPag = 0;
    int annoPag = 0;
    int rigLivPag = 0;
    int numDist = 0;
    // Null leaves both Utente and FlStato NULL, a free due date; a name stores that user together
    // with FlStato '4', a held one.
    const char *utente = nullptr;
};

// The statement goes out through a callback because the fixtures have different bases, and each
// one passes its own esegui.
inline void InserisciScadenza(const std::function<void(const QString &)> &esegui, const Scad &s)
{
    const Utilita &u = ggUtil();
    // A null pointer becomes SQL NULL, while an empty string is still formatted as text.
    const auto t = [&](const char *v) {
        return v ? u.FormatSql(QString::fromUtf8(v), tiposql::Testo) : QStringLiteral("NULL");
    };
    // The same figure fills ImportoScad, ImportoScadLire and ImportoScadEuro whatever the currency
    // and exchange rate, so a "USD" row also has three equal amounts.
    const Valuta imp = Imp(s.importo);
    // Values match the columns by position alone: a new column needs its value at the same place
    // in the list.
    esegui(QStringLiteral(
               "INSERT INTO Scadenze (Anno, NumProg, Prefisso, NumDoc, DataDoc, GruppoScad, MastroScad, "
               "ContoScad, Moneta, Cambio, DataScad, ImportoScad, ImportoScadLire, ImportoScadEuro, "
               "NumRegPag, AnnoPag, RigLivPag, NumDist, Utente, FlStato, PagTipo, Rata, Tipo) VALUES (")
        + QStringList { QString::number(s.anno), QString::number(s.numProg), t(s.prefisso), t(s.numDoc),
            u.FormatSql(s.dataDoc, tiposql::Data), t("01"), t("03"), t(s.conto), t(s.moneta),
            u.FormatSql(s.cambio, tiposql::Doppio), u.FormatSql(s.dataScad, tiposql::Data),
            u.FormatSql(QVariant::fromValue(imp), tiposql::Importo),
            u.FormatSql(QVariant::fromValue(imp), tiposql::Importo),
            u.FormatSql(QVariant::fromValue(imp), tiposql::Importo), QString::number(s.numRegPag),
            QString::number(s.annoPag), QString::number(s.rigLivPag), QString::number(s.numDist), t(s.utente),
            s.utente ? QStringLiteral("'4'") : QStringLiteral("NULL"), QStringLiteral("'RB'"),
            QStringLiteral("1"), QStringLiteral("'3'") }
              .join(QStringLiteral(", "))
        + u')');
}

// A staged row as stored.
struct RigaApp
{
    // annoReg and numReg identify the entry that staged the row, anno and numProg the due date
    // itself.
    int annoReg = 0;
    int numReg = 0;
    int anno = 0;
    int numProg = 0;
    int rigLiv = 0;
    Valuta importoScad, impPagato;
    QString stato;
    // Kept as a QVariant so that NULL can be told from the '*' of a row held by someone else.
    QVariant modif;
    QString prefisso, numDoc;
};

// `filtro` is spliced into the WHERE as it is, so it must be a complete SQL condition; the default
// keeps all rows.
inline std::vector<RigaApp> RigheApp(
    DbConn &conn, const QString &chiave, const QString &filtro = QStringLiteral("1 = 1"))
{
    QSqlQuery q = conn.Interroga(chiave,
        QStringLiteral("SELECT AnnoReg, NumReg, Anno, NumProg, RigLiv, ImportoScad, ImpPagato, Stato, Modif, "
                       "Prefisso, NumDoc FROM ScadPnApp WHERE ")
            + filtro + QStringLiteral(" ORDER BY AnnoReg, NumReg, Anno, NumProg"));
    std::vector<RigaApp> r;
    while (q.next()) {
        RigaApp a;
        a.annoReg = q.value(0).toInt();
        a.numReg = q.value(1).toInt();
        a.anno = q.value(2).toInt();
        a.numProg = q.value(3).toInt();
        a.rigLiv = q.value(4).toInt();
        a.importoScad = Valuta::daDouble(q.value(5).toDouble());
        a.impPagato = Valuta::daDouble(q.value(6).toDouble());
        a.stato = q.value(7).toString();
        a.modif = q.value(8);
        a.prefisso = q.value(9).toString();
        a.numDoc = q.value(10).toString();
        r.push_back(a);
    }
    return r;
}

// A due date as stored.
struct RigaScad
{
    int anno = 0;
    int numProg = 0;
    Valuta importo, lire, euro;
    int numRegPag = 0, annoPag = 0, rigLivPag = 0;
    QVariant dataRegPag;
    QVariant utente, flStato;
    int numRegInc = 0;
    QDate dataScad;
    QString prefisso;
};

inline std::vector<RigaScad> RigheScad(DbConn &conn, const QString &chiave)
{
    QSqlQuery q = conn.Interroga(chiave,
        QStringLiteral(
            "SELECT Anno, NumProg, ImportoScad, ImportoScadLire, ImportoScadEuro, NumRegPag, AnnoPag, "
            "RigLivPag, DataRegPag, Utente, FlStato, NumRegInc, DataScad, Prefisso FROM Scadenze "
            "ORDER BY Anno, NumProg"));
    std::vector<RigaScad> r;
    // A date may arrive as a QDate or as text, depending on the driver. For text the first ten
    // characters are enough: "2026-02-28T00:00:00" is read as 2026-02-28.
    const auto data = [](const QVariant &v) {
        return v.typeId() == QMetaType::QDate ? v.toDate()
                                              : QDate::fromString(v.toString().left(10), Qt::ISODate);
    };
    while (q.next()) {
        RigaScad s;
        s.anno = q.value(0).toInt();
        s.numProg = q.value(1).toInt();
        s.importo = Valuta::daDouble(q.value(2).toDouble());
        s.lire = Valuta::daDouble(q.value(3).toDouble());
        s.euro = Valuta::daDouble(q.value(4).toDouble());
        s.numRegPag = q.value(5).toInt();
        s.annoPag = q.value(6).toInt();
        s.rigLivPag = q.value(7).toInt();
        // A NULL date stays an invalid QVariant, so a test can check that no payment date was
        // written.
        s.dataRegPag = q.value(8).isNull() ? QVariant() : QVariant(data(q.value(8)));
        s.utente = q.value(9);
        s.flStato = q.value(10);
        s.numRegInc = q.value(11).toInt();
        s.dataScad = data(q.value(12));
        s.prefisso = q.value(13).toString();
        r.push_back(s);
    }
    return r;
}

} // namespace pn::test
