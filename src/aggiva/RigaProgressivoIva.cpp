/*
 * Adds amounts and counts to one row of a progressives table, found by its key, and inserts the
 * row when it is missing. Until the row is read, Muovi and Conta queue their moves in `mosse_`;
 * afterwards they change the values held in `letti_`. Scrivi first tries a single UPDATE that adds
 * the queued moves inside the database, and when that touches no row it reads the row, replays the
 * queue and writes the resulting values. Calling Esiste forces the reading and so leads to the
 * second way. Nothing is stored until Scrivi is called.
 */
#include "aggiva/RigaProgressivoIva.h"

#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "store/FiltriSql.h"
#include "store/SommaProgressivo.h"

#include <QHash>

#include <utility>

namespace pn {

namespace {

// The type held by the variant decides how a key column is compared and bound, so a numeric key
// must be passed as a number: a year given as text would be treated as a text column.
bool ChiaveDiTesto(const QVariant &v)
{
    return v.typeId() == QMetaType::QString;
}

// A key value as it is bound: a number as a 64-bit integer (the drivers bind every width of it
// alike), the empty key as ''.
QVariant ValoreChiave(const QVariant &v)
{
    if (!ChiaveDiTesto(v))
        return QVariant(v.toLongLong());
    return ggUtil().Vuoto(v) ? QStringLiteral("") : v.toString();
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
    , colonne_(colonne)
{ }

// Reads the row once. From then on moves work on the values read and Scrivi no longer sends the
// adding UPDATE.
bool RigaProgressivoIva::Esiste()
{
    if (!letta_)
        leggi();
    return esiste_;
}

void RigaProgressivoIva::leggi()
{
    QStringList lette, condizione;
    QVariantList valori;
    DbConn &db = ctx_.Db();
    const Dialetto &dialetto = db.dialetto(ctx_.gsConnessione);
    // The text depends only on the columns and on which text keys are empty, so that it is kept
    // prepared for the next row.
    for (const ChiaveProgressivoIva &k : chiave_) {
        lette << k.colonna;
        // An empty text key has its condition written out and adds nothing to `valori`, which
        // keeps placeholders and bound values equal in number.
        if (ChiaveDiTesto(k.valore) && ggUtil().Vuoto(k.valore)) {
            condizione << TestoUgualeOVuoto(k.colonna, QString());
            continue;
        }
        condizione << k.colonna + QStringLiteral(" = ")
                + dialetto.Segnaposto(ChiaveDiTesto(k.valore) ? TipoCampo::Testo : TipoCampo::Intero32, true);
        valori << ValoreChiave(k.valore);
    }
    QStringList colonne = colonne_;
    // Columns already moved but not listed by the caller are read as well; otherwise their moves
    // would start from zero instead of the stored value.
    for (const Mossa &m : mosse_)
        if (!colonne.contains(m.colonna))
            colonne << m.colonna;
    lette << colonne;
    Lettura q = db.Leggi(ctx_.gsConnessione,
        dialetto.Primo(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                .arg(lette.join(QStringLiteral(", ")), tabella_, condizione.join(QStringLiteral(" AND ")))),
        valori);
    letta_ = true;
    esiste_ = q.next();
    if (esiste_) {
        // The SELECT names the key columns first, so the same index runs on from the key into the
        // moved columns.
        int i = 0;
        // A number of the key is the one sought; a text is taken as stored (its case, or Null).
        for (; i < int(chiave_.size()); ++i)
            chiaveTrovata_.push_back(
                ChiaveDiTesto(chiave_[i].valore) ? q.value(i) : ValoreChiave(chiave_[i].valore));
        for (const QString &c : std::as_const(colonne))
            letti_[c] = q.value(i++);
    }
    // What was moved before the reading is moved now, in the same order.
    const std::vector<Mossa> mosse = std::exchange(mosse_, {});
    for (const Mossa &m : mosse) {
        if (conteggi_.count(m.colonna))
            contaLetta(m.colonna, m.n);
        else
            muoviLetta(m.colonna, m.importo);
    }
}

void RigaProgressivoIva::Muovi(const QString &colonna, Valuta importo)
{
    // The progressive's name is worked out only for the message of an amount out of range.
    if (!importo.entroLimiti())
        ControllaLimitiImporto(importo, nomeProgressivo(colonna), QStringLiteral("RigaProgressivoIva"));
    if (letta_)
        muoviLetta(colonna, importo);
    else
        mosse_.push_back({ colonna, importo, 0 });
}

void RigaProgressivoIva::Conta(const QString &colonna, int32_t n)
{
    // From now on the column is a count for the whole object: reading, texts and bound values look
    // it up here. An amount queued for it with Muovi carries n = 0 and would be lost, so a column
    // must go through just one of the two methods.
    conteggi_.insert(colonna);
    if (letta_)
        contaLetta(colonna, n);
    else
        mosse_.push_back({ colonna, Valuta(), n });
}

void RigaProgressivoIva::muoviLetta(const QString &colonna, Valuta importo)
{
    const Utilita &u = ggUtil();
    QVariant &v = letti_[colonna];
    // A Null in the table, or a row that does not exist, counts as zero: 20.05 moved on Null gives
    // 20.05, on 100.10 it gives 120.15.
    const Valuta prima = v.isNull() ? Valuta() : u.CValuta(v);
    const Valuta dopo = u.Arrotonda(prima + importo, u"A", 1, -ctx_.monDitta.numDec);
    v = QVariant::fromValue(dopo);
    // Columns are noted in the order of their first move, and scriviLetta writes these and no
    // others.
    if (!ordine_.contains(colonna))
        ordine_ << colonna;
}

void RigaProgressivoIva::contaLetta(const QString &colonna, int32_t n)
{
    QVariant &v = letti_[colonna];
    v = QVariant((v.isNull() ? 0 : ggUtil().CLungo(v)) + n);
    if (!ordine_.contains(colonna))
        ordine_ << colonna;
}

QString RigaProgressivoIva::condizioneChiave() const
{
    const Dialetto &dialetto = ctx_.Db().dialetto(ctx_.gsConnessione);
    QStringList c;
    for (const ChiaveProgressivoIva &k : chiave_) {
        // Stricter than the condition used for reading: a key stored as Null does not equal '',
        // the UPDATE then touches no row, and Scrivi goes on to read it.
        if (ChiaveDiTesto(k.valore) && ggUtil().Vuoto(k.valore)) {
            c << k.colonna + QStringLiteral(" = ''");
            continue;
        }
        c << k.colonna + QStringLiteral(" = ")
                + dialetto.Segnaposto(ChiaveDiTesto(k.valore) ? TipoCampo::Testo : TipoCampo::Intero32, true);
    }
    return c.join(QStringLiteral(" AND "));
}

// Must skip exactly the keys that condizioneChiave writes out as '', or the values that follow
// would slide onto the wrong placeholders.
void RigaProgressivoIva::valoriChiave(QVariantList &valori) const
{
    for (const ChiaveProgressivoIva &k : chiave_)
        if (!ChiaveDiTesto(k.valore) || !ggUtil().Vuoto(k.valore))
            valori << ValoreChiave(k.valore);
}

// Addresses the row by its key as stored, so that a text differing in case from the one sought, or
// a Null, still hits the row that was read. The values are appended to `valori`, hence after those
// of the SET part.
QString RigaProgressivoIva::condizioneTrovata(QVariantList &valori) const
{
    const Dialetto &dialetto = ctx_.Db().dialetto(ctx_.gsConnessione);
    QStringList c;
    for (size_t i = 0; i < chiave_.size(); ++i) {
        const QVariant &v = chiaveTrovata_[i];
        if (v.isNull()) {
            c << chiave_[i].colonna + QStringLiteral(" IS NULL");
            continue;
        }
        c << chiave_[i].colonna + QStringLiteral(" = ")
                + dialetto.Segnaposto(
                    ChiaveDiTesto(chiave_[i].valore) ? TipoCampo::Testo : TipoCampo::Intero32, true);
        valori << v;
    }
    return c.join(QStringLiteral(" AND "));
}

QString RigaProgressivoIva::segnapostoMosso(const QString &colonna) const
{
    return ctx_.Db()
        .dialetto(ctx_.gsConnessione)
        .Segnaposto(conteggi_.count(colonna) ? TipoCampo::Intero32 : TipoCampo::Importo);
}

QString RigaProgressivoIva::nomeProgressivo(const QString &colonna) const
{
    return QStringLiteral("Progressivo %1 di %2").arg(colonna, tabella_);
}

// Each column once, in the order of its first move. The UPDATE's text and its values are both
// built along this list and must stay in step.
QStringList RigaProgressivoIva::colonneMosse() const
{
    QStringList colonne;
    for (const Mossa &m : mosse_)
        if (!colonne.contains(m.colonna))
            colonne << m.colonna;
    return colonne;
}

QString RigaProgressivoIva::testoRelativo(const QStringList &colonne) const
{
    const int decimali = ctx_.monDitta.numDec;
    QStringList assegna, limiti;
    for (const QString &c : colonne) {
        if (conteggi_.count(c)) {
            // A count takes a single placeholder however many moves it has, because scriviRelativo
            // adds them up beforehand.
            assegna << QStringLiteral("%1 = COALESCE(%1, 0) + ?").arg(c);
            continue;
        }
        // One sum per move, the next on the rounded result of the one before, as moving the
        // values read does.
        QString somma = c;
        for (const Mossa &m : mosse_)
            if (m.colonna == c)
                somma = EsprSommaProgressivo(somma, QStringLiteral("?"), decimali);
        assegna << c + QStringLiteral(" = ") + somma;
        // The limit is part of the condition: a sum beyond it leaves the row untouched and the
        // UPDATE reports no row. Scrivi then takes the reading way, where ControllaLimitiImporto
        // is called on the new total.
        limiti << QStringLiteral("ABS(%1) <= %2")
                      .arg(somma, Valuta::daDecimillesimi(Valuta::MassimoDecimillesimi).testoSql());
    }
    QStringList condizione { condizioneChiave() };
    condizione << limiti;
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3")
        .arg(tabella_, assegna.join(QStringLiteral(", ")), condizione.join(QStringLiteral(" AND ")));
}

const QString &RigaProgressivoIva::testoRelativoTenuto(const QStringList &colonne) const
{
    // The text depends only on the table, the moves' columns in their order, which of them count,
    // which text keys are empty, the decimals and the engine: a run that moves row after row of
    // one shape builds it once.
    QString forma;
    forma.reserve(192);
    forma += tabella_;
    forma += u'\x1f';
    forma += QString::number(ctx_.monDitta.numDec);
    forma += u'\x1f';
    forma += QString::number(static_cast<int>(ctx_.Db().motore(ctx_.gsConnessione)));
    // Repeated moves of a column stay in the key, since each one nests a further sum in the text.
    // "#" marks a count, and "n", "v" and "t" tell numeric, empty and filled text keys apart.
    for (const Mossa &m : mosse_) {
        forma += u'\x1f';
        forma += m.colonna;
        if (conteggi_.count(m.colonna))
            forma += u'#';
    }
    for (const ChiaveProgressivoIva &k : chiave_) {
        forma += u'\x1f';
        forma += k.colonna;
        forma += !ChiaveDiTesto(k.valore) ? u'n' : ggUtil().Vuoto(k.valore) ? u'v' : u't';
    }
    thread_local QHash<QString, QString> testi;
    auto it = testi.constFind(forma);
    if (it != testi.constEnd())
        return *it;
    if (testi.size() >= 256)
        testi.clear();
    // The reference points into this thread's table and holds until the table is next changed, so
    // the caller must use it at once. Emptying the table at 256 texts keeps it from growing
    // without end.
    return *testi.insert(forma, testoRelativo(colonne));
}

bool RigaProgressivoIva::scriviRelativo()
{
    const int usi = UsiSommaProgressivo(ctx_.monDitta.numDec);
    const QStringList colonne = colonneMosse();
    // Bound in the order of the text: the sums, the key, the sums again for their limits.
    QVariantList valori, valoriLimiti;
    valori.reserve(qsizetype(usi) * qsizetype(mosse_.size()) * 2 + qsizetype(chiave_.size()));
    valoriLimiti.reserve(qsizetype(usi) * qsizetype(mosse_.size()));
    for (const QString &c : colonne) {
        if (conteggi_.count(c)) {
            qlonglong n = 0;
            for (const Mossa &m : mosse_)
                if (m.colonna == c)
                    n += m.n;
            valori << QVariant(n);
            continue;
        }
        const qsizetype inizio = valori.size();
        for (const Mossa &m : mosse_) {
            if (m.colonna != c)
                continue;
            // Each sum names the one before it `usi` times, its own delta after each.
            const QVariant delta(static_cast<qlonglong>(m.importo.decimillesimi()));
            if (usi == 1) {
                valori << delta;
                continue;
            }
            // Follows the nesting of the text. With `usi` 2, a first delta a gives "a a"; a second
            // delta b takes that list twice, with b after each: "a a b a a b", six values for six
            // placeholders.
            const QVariantList prima = valori.mid(inizio);
            valori.resize(inizio);
            for (int i = 0; i < usi; ++i)
                valori << prima << delta;
        }
        // The limit repeats the column's whole sum in the WHERE part, so its values are needed a
        // second time, in the same order.
        for (qsizetype i = inizio; i < valori.size(); ++i)
            valoriLimiti << valori.at(i);
    }
    valoriChiave(valori);
    valori << valoriLimiti;
    return ctx_.Db().ScriviLegato(ctx_.gsConnessione, testoRelativoTenuto(colonne), valori) > 0;
}

void RigaProgressivoIva::Scrivi()
{
    if (!letta_) {
        // An object without moves costs no access to the database. After a successful UPDATE the
        // queue is emptied, so a second Scrivi does not add the same amounts again; after a failed
        // one it stays filled for leggi to replay.
        if (mosse_.empty() || scriviRelativo()) {
            mosse_.clear();
            return;
        }
        // No row of this key as sought: the row is read, and found or added as ever.
        leggi();
    }
    scriviLetta();
}

void RigaProgressivoIva::scriviLetta()
{
    if (ordine_.isEmpty())
        return;
    // Each move was checked by itself, but the total can still go out of range. All totals are
    // checked before anything is written.
    for (const QString &c : std::as_const(ordine_))
        if (!conteggi_.count(c))
            ControllaLimitiImporto(
                letti_.at(c).value<Valuta>(), nomeProgressivo(c), QStringLiteral("RigaProgressivoIva"));
    DbConn &db = ctx_.Db();
    if (!esiste_) {
        const Dialetto &dialetto = db.dialetto(ctx_.gsConnessione);
        QStringList colonne, segnaposto;
        QVariantList valori;
        // The row is inserted with its key and the moved columns; the others are left to the
        // table's defaults.
        for (const ChiaveProgressivoIva &k : chiave_) {
            colonne << k.colonna;
            segnaposto << dialetto.Segnaposto(
                ChiaveDiTesto(k.valore) ? TipoCampo::Testo : TipoCampo::Intero32);
            valori << ValoreChiave(k.valore);
        }
        for (const QString &c : std::as_const(ordine_)) {
            colonne << c;
            segnaposto << segnapostoMosso(c);
            valori << letti_.at(c);
        }
        try {
            db.ScriviLegato(ctx_.gsConnessione,
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(tabella_, colonne.join(QStringLiteral(", ")), segnaposto.join(QStringLiteral(", "))),
                valori, /*ritentabile*/ true);
            // The object now knows its row, so later moves start from the values just inserted and
            // the next Scrivi updates instead of inserting.
            esiste_ = true;
            for (const ChiaveProgressivoIva &k : chiave_)
                chiaveTrovata_.push_back(ValoreChiave(k.valore));
            ordine_.clear();
            return;
        } catch (const ErroreVb &e) {
            if (!EChiaveDuplicata(e))
                throw;
        }
        // Another user added the row meanwhile: what was moved here is added to it.
        RigaProgressivoIva trovata(ctx_, tabella_, chiave_, ordine_);
        // Esiste forces the reading, so the moves below are added to the other user's values:
        // 50.00 found and 20.00 moved here give 70.00. As the row exists, its Scrivi ends in an
        // UPDATE and does not come back to this insertion.
        if (!trovata.Esiste())
            throw ErroreVb(errori::OperazioneNonValida,
                QStringLiteral("Riga dei progressivi non trovata in %1").arg(tabella_),
                QStringLiteral("RigaProgressivoIva"));
        // The row was missing: what this one holds is what was moved.
        for (const QString &c : std::as_const(ordine_)) {
            if (conteggi_.count(c))
                trovata.Conta(c, ggUtil().CLungo(letti_.at(c)));
            else
                trovata.Muovi(c, ggUtil().CValuta(letti_.at(c)));
        }
        trovata.Scrivi();
        return;
    }
    // What is bound here is the finished total, not the increment that scriviRelativo sends.
    QStringList assegna;
    QVariantList valori;
    for (const QString &c : std::as_const(ordine_)) {
        assegna << c + QStringLiteral(" = ") + segnapostoMosso(c);
        valori << letti_.at(c);
    }
    // Called after the loop, because it appends the key values behind those of the SET part, in
    // the order of the placeholders.
    const QString condizione = condizioneTrovata(valori);
    db.ScriviLegato(ctx_.gsConnessione,
        QStringLiteral("UPDATE %1 SET %2 WHERE %3")
            .arg(tabella_, assegna.join(QStringLiteral(", ")), condizione),
        valori);
    // The values stay in `letti_`; a further Scrivi writes just the columns moved after this
    // point.
    ordine_.clear();
}

} // namespace pn
