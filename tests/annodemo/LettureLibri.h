#pragma once

// The rows the book checks read, with their own SQL: entries of a year with their lines and VAT
// rows, causals and VAT codes. Amounts are whole cents; codes are trimmed, and compare through
// `Codice` (upper case, the "." of "no prefix" read as blank).

#include <QDate>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace pn {
class DbConn;
}

// Helpers of the book checks only, in a namespace of their own.
namespace pn::test::libri {

using Centesimi = int64_t;

// An amount as stored (4 decimals, Null = 0) in cents, halves away from zero.
Centesimi InCentesimi(const QVariant &v);
// "1.234,56", "-0,01".
QString Euro(Centesimi c);
// A code as the books compare it.
QString Codice(const QVariant &v);
// A protocol or document prefix: "." (none) and blank are the same.
QString Prefisso(const QVariant &v);
// "2026/12": an entry as the messages name it.
QString NomeRegistrazione(int anno, int numReg);
// "1 04.03.001": an account with its kind.
QString NomeConto(const QString &tipo, const QString &gruppo, const QString &mastro, const QString &conto);
// A date that stands for one (not Null, not 01/01/100).
QDate Data(const QVariant &v);

struct RigaLibro
{
    int rigReg = 0;
    QString tipo, gruppo, mastro, conto;
    bool dare = true;
    Centesimi importo = 0, importoMon = 0, imposta = 0, impostaMon = 0;
    QString iva;
    QString preProt, numDoc, preDoc;
    int numProt = 0;
};

struct RigaIvaLibro
{
    int rigaIva = 0;
    QString iva;
    QString tipo, gruppo, mastro, conto;
    Centesimi imponibile = 0, imposta = 0, imponibileND = 0, impostaND = 0;
};

struct TestataLibro
{
    int anno = 0, numReg = 0;
    QDate dataReg, dataDoc, dataProt;
    QString causale, preProt, preDoc, numDoc, statoIva, ivaPerCassa, moneta, pagamento;
    int numProt = 0, annoIva = 0, periodoIva = 0;
    std::vector<RigaLibro> righe; // in line order
    std::vector<RigaIvaLibro> righeIva; // in row order

    QString nome() const { return NomeRegistrazione(anno, numReg); }
    // VAT year and month: the header's own when set, else those of the registration date.
    int annoDiIva() const { return annoIva != 0 ? annoIva : dataReg.year(); }
    int meseDiIva() const { return periodoIva != 0 ? periodoIva : dataReg.month(); }
    // Brought into the VAT progressives: "A", or printed ("S", "E"); not Null, not a simulation.
    bool aggiornataIva() const;
    bool perCassa() const { return ivaPerCassa == QLatin1String("S"); }
    const RigaLibro *riga(int rigReg) const;
};

struct CausaleLibro
{
    QString tipoCausale, tipoReg, segnoPrinc, regInsoluto, intraCee, revCharge, importNoCee, importAutRsm,
        causConcatenata, fattDett, splitPay, trasportatori, causRit, obbCondPag;
    bool registroIva() const
    {
        return tipoReg == QLatin1String("V") || tipoReg == QLatin1String("A")
            || tipoReg == QLatin1String("C");
    }
};

struct IvaLibro
{
    QString revCharge;
};

struct Libri
{
    std::map<std::pair<int, int>, TestataLibro> testate; // by (year, number)
    std::map<QString, CausaleLibro> causali; // by code
    std::map<QString, IvaLibro> codiciIva;

    const CausaleLibro &causale(const QString &codice) const;
    const TestataLibro *testata(int anno, int numReg) const;
};

// The entries of registration year `anno` in the journal, with their lines and VAT rows, and
// every causal and VAT code.
Libri LeggiLibri(DbConn &conn, const QString &chiave, int anno);

// The entries of VAT year `anno`: those registered in it and in the year after.
Libri LeggiLibriIva(DbConn &conn, const QString &chiave, int anno);

// The settlement period of an entry's VAT month, by the book it is in: the month when the
// activity of the book (`LibriIva.Attivita` of the entry's year or one of the two after it)
// settles monthly (`IvaRiep.TipoLiq` "M" in the VAT year), else its quarter. Read once per book.
class PeriodiLibri
{
public:
    PeriodiLibri(DbConn &conn, const QString &chiave)
        : conn_(conn)
        , chiave_(chiave)
    { }
    int periodo(const TestataLibro &t, const QString &tipoReg);
    // The activity of the entry's book ('' when the book has none).
    QString attivita(const TestataLibro &t, const QString &tipoReg);

private:
    struct Libro
    {
        QString attivita;
        bool mensile = false;
    };
    const Libro &libro(const TestataLibro &t, const QString &tipoReg);
    DbConn &conn_;
    QString chiave_;
    std::map<std::tuple<int, QString, QString, int>, Libro> letti_;
};

} // namespace pn::test::libri
