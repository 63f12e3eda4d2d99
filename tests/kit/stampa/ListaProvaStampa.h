#pragma once

#include <QAbstractTableModel>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace pn::test {

// A list of rows to print: "Numero" (whole number), "Descrizione" (text), "Importo" (a number
// shown in the Italian format, its value in the edit role) and "Nota" (the column hidden on
// screen). Texts of single rows can be replaced to test quoting.
class ListaStampaProva : public QAbstractTableModel
{
public:
    explicit ListaStampaProva(int righe)
        : righe_(righe)
    { }

    int rowCount(const QModelIndex &genitore = {}) const override { return genitore.isValid() ? 0 : righe_; }
    int columnCount(const QModelIndex &genitore = {}) const override { return genitore.isValid() ? 0 : 4; }
    QVariant headerData(int sezione, Qt::Orientation o, int ruolo) const override
    {
        static const QStringList testate { QStringLiteral("Numero"), QStringLiteral("Descrizione"),
            QStringLiteral("Importo"), QStringLiteral("Nota") };
        if (o != Qt::Horizontal || ruolo != Qt::DisplayRole)
            return {};
        return testate.value(sezione);
    }
    QVariant data(const QModelIndex &i, int ruolo) const override
    {
        if (ruolo != Qt::DisplayRole && ruolo != Qt::EditRole)
            return {};
        const int n = i.row() + 1;
        switch (i.column()) {
        case 0:
            return ruolo == Qt::EditRole ? QVariant(n) : QVariant(QString::number(n));
        case 1:
            return descrizioni.value(i.row(), QStringLiteral("Riga %1").arg(n, 4, 10, QLatin1Char('0')));
        case 2: {
            const double v = Importo(i.row());
            return ruolo == Qt::EditRole ? QVariant(v)
                                         : QVariant(QLocale(QLocale::Italian).toString(v, 'f', 2));
        }
        default:
            return QStringLiteral("nascosta");
        }
    }
    static double Importo(int riga) { return 1000.5 + riga; }

    QHash<int, QString> descrizioni;

private:
    int righe_;
};

} // namespace pn::test
