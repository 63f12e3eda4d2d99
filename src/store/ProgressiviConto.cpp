#include "store/ProgressiviConto.h"

#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/GestRecDat.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"

#include <algorithm>

namespace pn {

namespace {

bool eDare(const QString &dareAvere)
{
    return dareAvere.compare(QStringLiteral("D"), Qt::CaseInsensitive) == 0;
}

bool eApertura(const QString &tipoCausale)
{
    return tipoCausale.compare(QStringLiteral("AP"), Qt::CaseInsensitive) == 0;
}

// The column a line moves and the signed amount it adds when posted.
struct Movimento
{
    QString colonna;
    Valuta delta;
};

int decimaliDitta(const Contesto &ctx)
{
    return std::clamp<int>(ctx.monDitta.numDec, 0, Valuta::Decimali);
}

// The line's amount is rounded to the company's decimals before it is added, and the sum is
// rounded again. Rounding only the sum made posting and reversal asymmetric: a line of 122,005
// added to 1.000,33 gave 1.122,34, and taking it back gave 1.000,34, so every re-posting of the
// entry moved the account by a cent. With the amount rounded first, the reversal takes out
// exactly what the posting put in.
Movimento movimentoPosting(const RigaProgressivo &riga, const QString &tipoCausale, int decimali)
{
    const Valuta importo = ggUtil().Arrotonda(riga.importo, u"A", 1, -decimali);
    if (eApertura(tipoCausale))
        return { QStringLiteral("SaldoIniziale"), eDare(riga.dareAvere) ? importo : -importo };
    return { eDare(riga.dareAvere) ? QStringLiteral("ProgrDare") : QStringLiteral("ProgrAvere"), importo };
}

QString condizioneConto(const RigaProgressivo &riga)
{
    const Utilita &u = ggUtil();
    return QStringLiteral(" where Anno= ") + u.FormatSql(riga.anno, tiposql::Intero)
        + QStringLiteral(" and PartTipo= ") + u.FormatSql(riga.tipoPartita, tiposql::Testo)
        + QStringLiteral(" and CoPartGruppo= ") + u.FormatSql(riga.gruppo, tiposql::Testo)
        + QStringLiteral(" and CoPartMastro= ") + u.FormatSql(riga.mastro, tiposql::Testo)
        + QStringLiteral(" and CoPartConto= ") + u.FormatSql(riga.conto, tiposql::Testo);
}

} // namespace

QString EsprSommaArrotondata(const QString &colonna, Valuta delta, int decimali)
{
    const int d = std::clamp(decimali, 0, Valuta::Decimali);
    const QString n = QStringLiteral("(CAST(ROUND(COALESCE(%1, 0) * 10000) AS BIGINT) + %2)")
                          .arg(colonna)
                          .arg(delta.decimillesimi());
    int64_t unita = 1;
    for (int i = d; i < Valuta::Decimali; ++i)
        unita *= 10;
    if (unita == 1)
        return n + QStringLiteral(" / 10000.0");
    // Integer division truncates towards zero on both engines: adding half a unit away from zero
    // first rounds halves away from zero, as the utility object's mode "A" does.
    return QStringLiteral("((%1 + CASE WHEN %1 < 0 THEN %2 ELSE %3 END) / %4 * %4) / 10000.0")
        .arg(n)
        .arg(-unita / 2)
        .arg(unita / 2)
        .arg(unita);
}

void AggiornaProgressivo(const Contesto &ctx, const RigaProgressivo &riga, const QString &tipoCausale,
    const QDate &dataReg, const QString &tipoArchivio)
{
    if (tipoArchivio.compare(QStringLiteral("N"), Qt::CaseInsensitive) != 0)
        return;
    const Utilita &u = ggUtil();
    DbConn &conn = ctx.Db();
    const QString &chiaveConn = ctx.gsConnessione;
    const int d = decimaliDitta(ctx);
    const Movimento m = movimentoPosting(riga, tipoCausale, d);
    const QString data = u.FormatSql(dataReg, tiposql::Data);
    const QString aggiorna
        = QStringLiteral("UPDATE PdcProg SET %1 = %2, UltAgg = CASE WHEN UltAgg IS NULL OR "
                         "UltAgg < %3 THEN %3 ELSE UltAgg END")
              .arg(m.colonna, EsprSommaArrotondata(m.colonna, m.delta, d), data)
        + condizioneConto(riga);
    if (conn.Scrivi(chiaveConn, aggiorna) > 0)
        return;
    // The first line of the year on this account: the row starts with this amount alone.
    try {
        conn.Scrivi(chiaveConn,
            QStringLiteral(
                "INSERT INTO PdcProg (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, %1, "
                "UltAgg) VALUES (%2, %3, %4, %5, %6, %7, %8)")
                .arg(m.colonna, u.FormatSql(riga.anno, tiposql::Intero),
                    u.FormatSql(riga.tipoPartita, tiposql::Testo), u.FormatSql(riga.gruppo, tiposql::Testo),
                    u.FormatSql(riga.mastro, tiposql::Testo), u.FormatSql(riga.conto, tiposql::Testo),
                    u.FormatSql(QVariant::fromValue(m.delta), tiposql::Importo), data),
            /*ritentabile*/ true);
        return;
    } catch (const ErroreVb &e) {
        if (!EChiaveDuplicata(e))
            throw;
    }
    // Another user created the row in the meantime: add to it.
    if (conn.Scrivi(chiaveConn, aggiorna) == 0)
        throw ErroreVb(errori::ErroreDatabase,
            QStringLiteral("Progressivo del conto %1 %2 %3 (anno %4) non aggiornato")
                .arg(riga.gruppo, riga.mastro, riga.conto)
                .arg(riga.anno),
            QStringLiteral("AggiornaProgressivo"));
}

RigaProgressivo LeggiRigaProgressivo(GestRecDat &gestore, const QString &recRiga)
{
    const Utilita &u = ggUtil();
    RigaProgressivo r;
    r.anno = u.CIntero(gestore.LeggiCampo(recRiga, QStringLiteral("Anno")));
    r.tipoPartita = gestore.LeggiCampo(recRiga, QStringLiteral("TipoPartita")).toString();
    r.gruppo = gestore.LeggiCampo(recRiga, QStringLiteral("GruppoPartita")).toString();
    r.mastro = gestore.LeggiCampo(recRiga, QStringLiteral("MastroPartita")).toString();
    r.conto = gestore.LeggiCampo(recRiga, QStringLiteral("ContoPartita")).toString();
    r.dareAvere = gestore.LeggiCampo(recRiga, QStringLiteral("DareAvere")).toString();
    r.importo = u.CValuta(gestore.LeggiCampo(recRiga, QStringLiteral("Importo")));
    return r;
}

void AggiornaProgressivo(const Contesto &ctx, GestRecDat &gestore, const QString &recRiga,
    const QString &tipoCausale, const QDate &dataReg, const QString &tipoArchivio)
{
    if (tipoArchivio.compare(QStringLiteral("N"), Qt::CaseInsensitive) != 0)
        return;
    AggiornaProgressivo(ctx, LeggiRigaProgressivo(gestore, recRiga), tipoCausale, dataReg, tipoArchivio);
}

bool TogliProgressivo(const Contesto &ctx, const RigaProgressivo &riga, const QString &tipoCausale)
{
    const int d = decimaliDitta(ctx);
    const Movimento m = movimentoPosting(riga, tipoCausale, d);
    return ctx.Db().Scrivi(ctx.gsConnessione,
               QStringLiteral("UPDATE PdcProg SET %1 = %2")
                       .arg(m.colonna, EsprSommaArrotondata(m.colonna, -m.delta, d))
                   + condizioneConto(riga))
        > 0;
}

} // namespace pn
