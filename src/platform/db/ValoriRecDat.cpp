/*
 * Converts field values between what the driver holds and what the program works with. On reading,
 * Null is set apart first and the rest is brought to the type that the catalogue gives the column;
 * the readers by position then pass the result through Utilita's conversions. On writing, a value
 * is first brought to the column's type and then to the form bound to the statement, and a new
 * row's value takes both steps in that order.
 */
#include "platform/db/RecDatInterno.h"

#include "platform/db/GestRecDat.h"
#include "platform/db/ValoriLetti.h"

#include "platform/util/DataDaIso.h"
#include "platform/util/TestoDatabase.h"
#include "platform/util/Utilita.h"

#include <QDateTime>
#include <cmath>

namespace pn::recdat {

QVariant valoreLetto(QVariant grezzo, const Campo &c)
{
    // A field for which `noto()` is false has no kind to convert to, so the driver's value passes
    // through unchanged.
    if (!c.noto())
        return grezzo;
    return valoreDelTipo(std::move(grezzo), c.tipo);
}

QVariant valoreDelTipo(QVariant grezzo, TipoCampo tipo)
{
    const bool testo = grezzo.typeId() == QMetaType::QString;
    switch (tipo) {
    case TipoCampo::Testo:
        if (testo)
            return grezzo;
        return grezzo.toString();
    case TipoCampo::Intero16:
    case TipoCampo::Intero32:
        // What SQLite's driver hands back, without the general conversion.
        if (grezzo.typeId() == QMetaType::LongLong)
            return static_cast<int>(*static_cast<const qlonglong *>(grezzo.constData()));
        return grezzo.toInt();
    case TipoCampo::Doppio:
        return grezzo.toDouble();
    case TipoCampo::Importo:
        // Whatever the driver hands back (a double, an integer, decimal text), rounded to
        // four decimals.
        if (grezzo.typeId() == QMetaType::Double) {
            // A stored four-decimal amount comes back as the double nearest to it: scaling
            // finds it again; anything else (an engine's sum) takes the exact decimal rounding.
            const double scalato = grezzo.toDouble() * Valuta::Scala;
            // A stored 12.34 scales to 123400 give or take a tiny binary error, well within 1e-3,
            // and is taken as that whole number. A sum such as 0.33333 scales to 3333.3, too far
            // from a whole number, and goes on to CValuta. The bound of 9e15 stays below 2^53, up
            // to which a double holds whole numbers exactly.
            const double intero = std::round(scalato);
            if (std::abs(scalato - intero) < 1e-3 && std::abs(intero) < 9e15)
                return QVariant::fromValue(Valuta::daDecimillesimi(static_cast<int64_t>(intero)));
        }
        return QVariant::fromValue(ggUtil().CValuta(grezzo));
    case TipoCampo::Data: {
        if (grezzo.metaType() == QMetaType::fromType<QDate>())
            return grezzo;
        if (grezzo.metaType() == QMetaType::fromType<QDateTime>())
            return grezzo.toDateTime().date();
        const QDate d = testo ? DataDaIso(*static_cast<const QString *>(grezzo.constData()))
                              : DataDaIso(grezzo.toString());
        // Text that does not read as a date is handed back as it came, so that the reader still
        // sees what the column holds.
        return d.isValid() ? QVariant(d) : grezzo;
    }
    case TipoCampo::DataOra: {
        if (grezzo.metaType() == QMetaType::fromType<QDateTime>())
            return grezzo;
        // The first 19 characters are the date, the separator and the time to the second; a
        // fraction or a zone after them is cut off before parsing.
        const QDateTime d = QDateTime::fromString(grezzo.toString().left(19), Qt::ISODate);
        return d.isValid() ? QVariant(d) : grezzo;
    }
    }
    return grezzo;
}

QVariant valoreDi(const Lettura &q, int i, const Campo &c)
{
    QVariant grezzo = q.value(i);
    return grezzo.isNull() ? QVariant() : valoreLetto(std::move(grezzo), c);
}

QVariant valoreDaScrivere(const QVariant &valore, const Campo &c)
{
    const Utilita &u = ggUtil();
    const bool nullo = !valore.isValid() || valore.isNull();
    switch (c.tipo) {
    case TipoCampo::Testo: {
        const QString s = nullo ? QString() : valore.toString();
        // Empty text outside the key is written as Null. The test is for no characters at all, so
        // a text made of spaces is kept as it is.
        if (s.isEmpty())
            return c.chiave ? QVariant(QStringLiteral("")) : QVariant();
        return s;
    }
    case TipoCampo::Intero16:
        return u.Vuoto(valore) ? QVariant() : QVariant(static_cast<int>(u.CIntero(valore)));
    case TipoCampo::Intero32:
        return u.Vuoto(valore) ? QVariant() : QVariant(u.CLungo(valore));
    case TipoCampo::Doppio:
        return u.Vuoto(valore) ? QVariant() : QVariant(u.CDoppio(valore));
    case TipoCampo::Importo:
        // An amount that already has the right type skips both the test for blank and the
        // conversion.
        if (valore.metaType() == QMetaType::fromType<Valuta>())
            return valore;
        return u.Vuoto(valore) ? QVariant() : QVariant::fromValue(u.CValuta(valore));
    case TipoCampo::Data:
        return u.Vuoto(valore) ? QVariant() : QVariant(u.CData(valore, true));
    case TipoCampo::DataOra:
        if (u.Vuoto(valore))
            return {};
        if (valore.metaType() == QMetaType::fromType<QDateTime>())
            return valore;
        if (valore.metaType() == QMetaType::fromType<QString>()) {
            // ISO text is tried first because it keeps its time of day; what fails here goes
            // through CData, which yields a day, and is written as the start of that day.
            const QDateTime d = QDateTime::fromString(valore.toString(), Qt::ISODate);
            if (d.isValid())
                return d;
        }
        return u.CData(valore, true).startOfDay();
    }
    return {};
}

// The value bound in place of a literal of the typed formatter: the same value once the engine
// has read it. Amounts go as their exact decimal text, dates and date-times as the text that
// the file holds and the server casts.
QVariant valoreLegato(const QVariant &v, const Campo &c)
{
    // Null is settled before the switch, so the conversions below see a value that is present. A
    // text column of the key is the one case that does not bind Null here.
    if (!v.isValid() || v.isNull())
        return c.chiave && c.tipo == TipoCampo::Testo ? QVariant(QStringLiteral("")) : QVariant();
    const Utilita &u = ggUtil();
    switch (c.tipo) {
    case TipoCampo::Testo: {
        const QString t = TestoPerDatabase(v.toString());
        if (t.isEmpty() && c.chiave)
            return QStringLiteral("");
        return t;
    }
    case TipoCampo::Intero16:
        return QVariant(static_cast<qlonglong>(u.CIntero(v)));
    case TipoCampo::Intero32:
        return QVariant(static_cast<qlonglong>(u.CLungo(v)));
    case TipoCampo::Doppio: {
        const double d = u.CDoppio(v);
        // A double that its shortest decimal gives back unchanged is given back unchanged again:
        // the second reading is spared (a value stored through ScriviCampo is such a double).
        if (v.typeId() == QMetaType::Double && d == *static_cast<const double *>(v.constData()))
            return QVariant(d);
        return QVariant(Decimale::daDouble(d).toDouble());
    }
    case TipoCampo::Importo: {
        const Valuta importo = u.CValuta(v);
        // The limits are tested here first so that the text naming the field is built only for an
        // amount outside them.
        if (!importo.entroLimiti())
            ControllaLimitiImporto(importo, QStringLiteral("Importo del campo ") + c.nome);
        return QVariant(importo.testoSql());
    }
    case TipoCampo::Data:
        return QVariant(DataIso(u.CData(v, true)));
    case TipoCampo::DataOra: {
        const QDateTime d = v.toDateTime();
        if (!d.isValid())
            return {};
        return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    }
    return {};
}

} // namespace pn::recdat

namespace pn {

QVariant ValoreNuovaRiga(const QString &tabella, const Colonna &colonna, bool chiave, const QVariant &valore)
{
    // A field description made up from the catalogue's column lets a new row use the same
    // conversions as a field of a recordset.
    recdat::Campo c;
    c.nome = colonna.nome;
    c.tabella = tabella;
    c.colonna = colonna.nome;
    c.tipo = colonna.tipo;
    c.chiave = chiave;
    // The inner call must come first: it settles type and blanks, the outer one the bound form. A
    // Valuta, for example, passes the inner step untouched and leaves the outer one as decimal
    // text.
    return recdat::valoreLegato(recdat::valoreDaScrivere(valore, c), c);
}

QVariant ValoreLetto(const QVariant &grezzo, TipoCampo tipo)
{
    // Null comes out as an invalid QVariant whatever the kind, and the typed readers below hand
    // that to their final conversion.
    return grezzo.isNull() ? QVariant() : recdat::valoreDelTipo(grezzo, tipo);
}

QString TestoLetto(const QVariant &grezzo)
{
    return ValoreLetto(grezzo, TipoCampo::Testo).toString();
}

int16_t InteroLetto(const QVariant &grezzo)
{
    return ggUtil().CIntero(ValoreLetto(grezzo, TipoCampo::Intero16));
}

int32_t LungoLetto(const QVariant &grezzo)
{
    return ggUtil().CLungo(ValoreLetto(grezzo, TipoCampo::Intero32));
}

double DoppioLetto(const QVariant &grezzo)
{
    return ggUtil().CDoppio(ValoreLetto(grezzo, TipoCampo::Doppio));
}

Valuta ImportoLetto(const QVariant &grezzo)
{
    return ggUtil().CValuta(ValoreLetto(grezzo, TipoCampo::Importo));
}

} // namespace pn
