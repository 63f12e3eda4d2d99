/*
 * Reads a long selection in pages by restarting it after the last row held instead of counting
 * rows to skip. next() walks the rows in memory and, when they run out, has leggiPagina() run the
 * caller's selection with the condition that condizioneDopo() builds from the last row's key. The
 * rows are copied and the statement closed before one is handed over. Fields asked for by name use
 * a layout built from the first page's text and column names, so next() must have returned true
 * first.
 */
#include "platform/db/LetturaPerPagine.h"

#include "platform/db/DbConn.h"
#include "platform/db/RecDatInterno.h"

#include <QSqlRecord>

#include <utility>

namespace pn {

// `conn` is held by reference and must outlive the reader. `ordine` needs at least one column and
// no fewer than `colonneGruppo`, as both are indexed unchecked. A page holds at least one row
// because doubling a limit of 0 would never enlarge it.
LetturaPerPagine::LetturaPerPagine(DbConn &conn, const QString &chiave, std::vector<ColonnaOrdine> ordine,
    Selezione selezione, int righePerPagina, int colonneGruppo)
    : conn_(conn)
    , chiave_(chiave)
    , ordine_(std::move(ordine))
    , selezione_(std::move(selezione))
    , righePerPagina_(righePerPagina > 0 ? righePerPagina : 1)
    , colonneGruppo_(colonneGruppo)
{ }

bool LetturaPerPagine::next()
{
    // Written as pos_ + 1 because the size is unsigned: on an empty page, size() - 1 would wrap
    // round.
    if (pos_ + 1 < pagina_.size()) {
        ++pos_;
        return true;
    }
    if (leggiPagina())
        return true;
    pagina_.clear();
    return false;
}

bool LetturaPerPagine::leggiPagina()
{
    if (finita_)
        return false;
    // The page before goes first: only its last row's key is needed.
    pagina_.clear();
    pos_ = 0;
    const auto stessoGruppo = [this](const QVector<QVariant> &a, const QVector<QVariant> &b) {
        for (int i = 0; i < colonneGruppo_; ++i) {
            const int c = ordine_[static_cast<size_t>(i)].colonna;
            if (a[c].isNull() != b[c].isNull() || a[c] != b[c])
                return false;
        }
        return true;
    };
    // With groups, the condition compares the group columns alone: the last group was read whole,
    // so the next page starts at a later group.
    const int colonne = colonneGruppo_ > 0 ? colonneGruppo_ : static_cast<int>(ordine_.size());
    int limite = righePerPagina_;
    for (;;) {
        QVariantList valoriCondizione, valori;
        const QString condizione = iniziata_ ? condizioneDopo(ultima_, colonne, valoriCondizione) : QString();
        const QString sql = selezione_(condizione, valoriCondizione, valori) + QStringLiteral(" LIMIT ")
            + QString::number(limite);
        std::vector<QVector<QVariant>> righe;
        {
            Lettura q = conn_.Leggi(chiave_, sql, valori);
            // Taken once, from the text without condition or limit, even if the first page is read
            // again with a larger limit.
            if (!iniziata_ && testo_.isEmpty()) {
                testo_ = sql.left(sql.lastIndexOf(QLatin1String(" LIMIT ")));
                const QSqlRecord record = q.record();
                for (int i = 0; i < record.count(); ++i)
                    nomi_ << record.fieldName(i);
            }
            int n = -1;
            while (q.next()) {
                if (n < 0)
                    n = q.record().count();
                QVector<QVariant> r(n);
                for (int i = 0; i < n; ++i)
                    r[i] = q.value(i);
                righe.push_back(std::move(r));
            }
        }
        // A full page cannot tell whether more rows follow. With 500 rows and a limit of 500, a
        // second query finds nothing and ends the reading.
        const bool piena = static_cast<int>(righe.size()) == limite;
        if (piena && colonneGruppo_ > 0) {
            // The last group may go on past the limit: it is read whole with the next page.
            size_t fine = righe.size();
            // With a limit of 4 and groups A A B B, this stops at 2: the A rows are kept and B is
            // read again from its first row.
            while (fine > 0 && stessoGruppo(righe[fine - 1], righe.back()))
                --fine;
            // One group fills the page, so its end is unknown. A group of 700 rows under a limit
            // of 500 is read again with 1000.
            if (fine == 0) {
                limite *= 2;
                continue;
            }
            righe.resize(fine);
        }
        finita_ = !piena;
        if (righe.empty())
            return false;
        pagina_ = std::move(righe);
        ultima_ = pagina_.back();
        iniziata_ = true;
        return true;
    }
}

QVariant LetturaPerPagine::LeggiCampoNull(const QString &campo) const
{
    if (!struttura_)
        struttura_ = recdat::struttura(conn_, chiave_, testo_, nomi_);
    const int i = recdat::campoPerNome(*struttura_, campo);
    if (i < 0)
        throw ErroreVb(errori::ElementoNonTrovato,
            QStringLiteral("Elemento non trovato in questo insieme: %1.").arg(campo),
            QStringLiteral("LetturaPerPagine"));
    const QVariant &v = value(i);
    return v.isNull() ? QVariant() : recdat::valoreLetto(v, struttura_->campi[static_cast<size_t>(i)]);
}

QString LetturaPerPagine::condizioneDopo(
    const QVector<QVariant> &ultima, int colonne, QVariantList &valori) const
{
    const Dialetto &d = conn_.dialetto(chiave_);
    const auto voce = [&](int i) -> const ColonnaOrdine & { return ordine_[static_cast<size_t>(i)]; };
    const auto nulla = [&](int i) { return ultima[voce(i).colonna].isNull(); };
    const auto valore = [&](int i) {
        valori << ultima[voce(i).colonna];
        return d.Segnaposto(voce(i).tipo, true);
    };
    // Null sorts before every value ascending, after every value descending: a later row has a
    // greater value, or a value where the last had Null; descending a smaller value, or Null.
    const auto oltre = [&](int i) {
        const ColonnaOrdine &c = voce(i);
        if (c.discendente) {
            // Nothing follows Null in descending order; only the later columns, under the equality
            // branch, can still find rows.
            if (nulla(i))
                return QStringLiteral("1 = 0");
            const QString minore = c.espressione + QStringLiteral(" < ") + valore(i);
            return c.nonNulla
                ? minore
                : u'(' + minore + QStringLiteral(" OR ") + c.espressione + QStringLiteral(" IS NULL)");
        }
        if (nulla(i))
            return c.espressione + QStringLiteral(" IS NOT NULL");
        return c.espressione + QStringLiteral(" > ") + valore(i);
    };
    const auto pari = [&](int i) {
        if (nulla(i))
            return voce(i).espressione + QStringLiteral(" IS NULL");
        return voce(i).espressione + QStringLiteral(" = ") + valore(i);
    };
    // Written from the first column on, so that the values are bound in the order of the text.
    std::function<QString(int)> dopo = [&](int i) {
        if (i + 1 == colonne)
            return oltre(i);
        // Separate statements fix the order in which the lambdas append to `valori`; within one
        // expression it would not be guaranteed. For ascending Anno, Num after 2023, 7 the result
        // is (Anno >= ? AND (Anno > ? OR (Anno = ? AND (Num > ?)))), bound to 2023, 2023, 2023, 7.
        const QString o = oltre(i);
        const QString p = pari(i);
        const QString resto = dopo(i + 1);
        return o + QStringLiteral(" OR (") + p + QStringLiteral(" AND (") + resto + QStringLiteral("))");
    };
    // The first column's bound alone, so that an index of the order starts at the row.
    QString limite;
    if (!nulla(0) && !voce(0).discendente)
        limite = voce(0).espressione + QStringLiteral(" >= ") + valore(0) + QStringLiteral(" AND ");
    else if (!nulla(0) && voce(0).nonNulla)
        limite = voce(0).espressione + QStringLiteral(" <= ") + valore(0) + QStringLiteral(" AND ");
    const QString resto = dopo(0);
    return u'(' + limite + u'(' + resto + QStringLiteral("))");
}

} // namespace pn
