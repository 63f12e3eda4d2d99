#include "aggiva/RigaProgressivoIva.h"

#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/util/Utilita.h"
#include "store/FiltriSql.h"

#include <QSqlQuery>

namespace pn {

namespace {

bool ChiaveDiTesto(const QVariant &v)
{
    return v.typeId() == QMetaType::QString;
}

// A key value as an SQL literal: the empty key as ''.
QString LetteraleChiave(const QVariant &v)
{
    if (!ChiaveDiTesto(v))
        return LitSql(v, tiposql::Lungo);
    return LitSql(ggUtil().Vuoto(v) ? QStringLiteral("") : v.toString(), tiposql::Testo);
}

} // namespace

std::vector<ChiaveProgressivoIva> ChiaveIvaProg(
    int16_t anno, const QString &iva, const QString &tipoReg, const QString &pref, int16_t periodo)
{
    return { { QStringLiteral("Anno"), QVariant(anno) }, { QStringLiteral("Iva"), QVariant(iva) },
        { QStringLiteral("TipoReg"), QVariant(tipoReg) }, { QStringLiteral("Pref"), QVariant(pref) },
        { QStringLiteral("Periodo"), QVariant(periodo) } };
}

RigaProgressivoIva::RigaProgressivoIva(const Contesto &ctx, const QString &tabella,
    std::vector<ChiaveProgressivoIva> chiave, const QStringList &colonne)
    : ctx_(ctx)
    , tabella_(tabella)
    , chiave_(std::move(chiave))
{
    QStringList lette, condizione;
    for (const ChiaveProgressivoIva &k : chiave_) {
        lette << k.colonna;
        condizione << (ChiaveDiTesto(k.valore)
                ? TestoUgualeOVuoto(k.colonna, k.valore.toString())
                : k.colonna + QStringLiteral(" = ") + LetteraleChiave(k.valore));
    }
    lette << colonne;
    DbConn &db = ctx_.Db();
    QSqlQuery q = db.Interroga(ctx_.gsConnessione,
        db.dialetto(ctx_.gsConnessione)
            .Primo(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                       .arg(lette.join(QStringLiteral(", ")), tabella_,
                           condizione.join(QStringLiteral(" AND ")))));
    esiste_ = q.next();
    if (!esiste_)
        return;
    int i = 0;
    for (; i < int(chiave_.size()); ++i)
        chiaveTrovata_.push_back(q.value(i));
    for (const QString &c : colonne)
        letti_[c] = q.value(i++);
}

void RigaProgressivoIva::Muovi(const QString &colonna, Valuta importo)
{
    const Utilita &u = ggUtil();
    QVariant &v = letti_[colonna];
    const Valuta prima = v.isNull() ? Valuta() : u.CValuta(v);
    const Valuta dopo = u.Arrotonda(prima + importo, u"A", 1, -ctx_.monDitta.numDec);
    v = QVariant::fromValue(dopo);
    if (!mossi_.count(colonna))
        ordine_ << colonna;
    mossi_[colonna] = LitSql(v, tiposql::Importo);
}

void RigaProgressivoIva::Conta(const QString &colonna, int32_t n)
{
    QVariant &v = letti_[colonna];
    v = QVariant((v.isNull() ? 0 : ggUtil().CLungo(v)) + n);
    if (!mossi_.count(colonna))
        ordine_ << colonna;
    mossi_[colonna] = LitSql(v, tiposql::Lungo);
}

QString RigaProgressivoIva::condizioneTrovata() const
{
    QStringList c;
    for (size_t i = 0; i < chiave_.size(); ++i) {
        const QVariant &v = chiaveTrovata_[i];
        c << chiave_[i].colonna
                + (v.isNull() ? QStringLiteral(" IS NULL")
                              : QStringLiteral(" = ")
                            + LitSql(v, ChiaveDiTesto(chiave_[i].valore) ? tiposql::Testo : tiposql::Lungo));
    }
    return c.join(QStringLiteral(" AND "));
}

void RigaProgressivoIva::Scrivi()
{
    if (ordine_.isEmpty())
        return;
    QStringList valori;
    for (const QString &c : std::as_const(ordine_))
        valori << mossi_.at(c);
    DbConn &db = ctx_.Db();
    if (esiste_) {
        QStringList assegna;
        for (int i = 0; i < ordine_.size(); ++i)
            assegna << ordine_[i] + QStringLiteral(" = ") + valori[i];
        db.Scrivi(ctx_.gsConnessione,
            QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                .arg(tabella_, assegna.join(QStringLiteral(", ")), condizioneTrovata()));
    } else {
        QStringList colonne, chiave;
        for (const ChiaveProgressivoIva &k : chiave_) {
            colonne << k.colonna;
            chiave << LetteraleChiave(k.valore);
        }
        db.Scrivi(ctx_.gsConnessione,
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(tabella_, (colonne + ordine_).join(QStringLiteral(", ")),
                    (chiave + valori).join(QStringLiteral(", "))));
        esiste_ = true;
        for (const ChiaveProgressivoIva &k : chiave_)
            chiaveTrovata_.push_back(ChiaveDiTesto(k.valore) && ggUtil().Vuoto(k.valore)
                    ? QVariant(QStringLiteral(""))
                    : k.valore);
    }
    mossi_.clear();
    ordine_.clear();
}

} // namespace pn
