/*
 * Shows stored codes as words in one column of a grid, without changing the model's data.
 * DecodificaColonna installs a delegate on the column, and the delegate asks TestoDecodifica for
 * the text of each value. Each grid holds at most one delegate per decoding, found again by object
 * name.
 */
#include "platform/lookup/DecodificaColonna.h"

#include <QAbstractItemView>
#include <QStyledItemDelegate>
#include <algorithm>

namespace pn {

namespace {

struct ValoreDecodificato
{
    const char *decodifica;
    const char *valore;
    const char *testo;
};

constexpr ValoreDecodificato Decodifiche[] = {
    { "TipoCompetenza", "G", "Giornaliera" },
    { "TipoCompetenza", "M", "Mensile" },
};

class DelegatoDecodifica : public QStyledItemDelegate
{
public:
    DelegatoDecodifica(const QString &decodifica, QObject *padre)
        : QStyledItemDelegate(padre)
        , decodifica_(decodifica)
    {
        setObjectName(NomeDelegato(decodifica));
    }

    QString displayText(const QVariant &valore, const QLocale &locale) const override
    {
        if (valore.isNull() || !valore.isValid())
            return QStyledItemDelegate::displayText(valore, locale);
        return TestoDecodifica(decodifica_, valore);
    }

    // Lower case makes "TIPOCOMPETENZA" and "TipoCompetenza" find the same delegate, as the table
    // lookup also ignores case.
    static QString NomeDelegato(const QString &decodifica)
    {
        return QStringLiteral("DecodificaColonna:") + decodifica.toLower();
    }

private:
    QString decodifica_;
};

} // namespace

QString TestoDecodifica(const QString &psDecodifica, const QVariant &pvValore)
{
    const QString valore = pvValore.toString();
    // Only the comparison uses the trimmed code: " g " gives "Giornaliera" for TipoCompetenza, but
    // an unknown "X " comes back with its space.
    const QString codice = valore.trimmed();
    for (const ValoreDecodificato &d : Decodifiche)
        if (psDecodifica.compare(QLatin1String(d.decodifica), Qt::CaseInsensitive) == 0
            && codice.compare(QLatin1String(d.valore), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(d.testo);
    return valore;
}

void DecodificaColonna(QAbstractItemView *griglia, int piColonna, const QString &psDecodifica)
{
    if (!griglia)
        return;
    const QString nome = DelegatoDecodifica::NomeDelegato(psDecodifica);
    auto *delegato = griglia->findChild<DelegatoDecodifica *>(nome, Qt::FindDirectChildrenOnly);
    if (delegato) {
        // Beyond the columns shown too: a grid laid out anew may have had more.
        constexpr int AlmenoColonne = 256;
        const int colonne = std::max(griglia->model() ? griglia->model()->columnCount() : 0, AlmenoColonne);
        // Moving a decoding from column 2 to 5 first frees column 2, which returns to the grid's
        // general delegate. Columns holding another delegate are left alone.
        for (int c = 0; c < colonne; ++c)
            if (c != piColonna && griglia->itemDelegateForColumn(c) == delegato)
                griglia->setItemDelegateForColumn(c, nullptr);
    }
    // A negative column therefore just removes the decoding from the grid.
    if (piColonna < 0)
        return;
    // The view does not take ownership of a column delegate; the grid as parent deletes it and
    // lets findChild find it next time.
    if (!delegato)
        delegato = new DelegatoDecodifica(psDecodifica, griglia);
    griglia->setItemDelegateForColumn(piColonna, delegato);
}

} // namespace pn
