/*
 * Keeps one table of VAT codes and feeds it to the tests in two ways: as values for the
 * calculation and as rows inserted in TabIva, so both sides work on the same rates and flags. It
 * also builds ready-made purchase headers, in euro or in dollars. The accounts are not in the
 * table, so the rows of PianoConti and the answer of VentilazioneConto must be changed together.
 */
#pragma once

// The VAT codes and accounts the VAT tests work with, and the entry they edit.

#include "iva/CalcoloIva.h"
#include "platform/util/Valuta.h"
#include "support/TestiProva.h"

#include <QString>
#include <functional>
#include <map>

namespace pn::test {

// A VAT code as `TabIva` holds it.
struct CodiceProva
{
    const char *iva;
    const char *tipoIva;
    double aliquota;
    double percNonDetr;
    const char *esclBollato;
    const char *revCharge;
    const char *scorporo;
};

// Built on the first call and kept until the program ends, which lets CodiceDi hand out references
// into it.
inline const std::vector<CodiceProva> &CodiciProva()
{
    static const std::vector<CodiceProva> codici = {
        { "22", "0", 22, 0, "N", "N", "N" },
        { "IND40", "1", 22, 40, "S", "N", "N" },
        { "10RC", "0", 10, 0, "N", "S", "N" },
        { "ES", "2", 0, 0, "N", "N", "N" },
        { "NI", "3", 0, 0, "N", "N", "N" },
        { "Z0", "0", 4, 50, "N", "N", "N" },
        { "S22", "0", 22, 0, "N", "N", "S" },
        { "FC5", "5", 0, 0, "N", "N", "N" },
        { "IND50", "1", 22, 50, "N", "N", "N" },
    };
    return codici;
}

// Case does not count, so "ind40" finds "IND40". An unknown code throws, which stops a test with a
// mistyped code instead of letting it go on with zero rates.
inline const CodiceProva &CodiceDi(const QString &iva)
{
    for (const CodiceProva &c : CodiciProva())
        if (iva.compare(QLatin1String(c.iva), Qt::CaseInsensitive) == 0)
            return c;
    throw std::out_of_range("codice iva di prova sconosciuto");
}

inline CodiceIvaRiga CodiceRiga(const QString &iva)
{
    const CodiceProva &c = CodiceDi(iva);
    // The values are matched by position: kind, Scorporo flag, rate, non-deductible percentage.
    // "IND40" gives "1", "N", 22, 40.
    return { QString::fromLatin1(c.tipoIva), QString::fromLatin1(c.scorporo), c.aliquota, c.percNonDetr };
}

// The accounts: 04.01.001 is a ventilation account, 04.01.002 is not.
inline const char *VentilazioneConto(const QString &conto)
{
    // Compares the last part of the account alone, so the caller passes "001" and not "04.01.001".
    return conto == QLatin1String("001") ? "S" : "N";
}

// Writes the codes and accounts through `esegui`.
inline void ScriviRiferimentiIva(const std::function<void(const QString &)> &esegui)
{
    // %1 stands twice in the statement and takes the code both times. Each later arg fills the
    // lowest markers left, so the calls must follow the column order. The numbers get a decimal
    // point whatever the locale, as SQL needs.
    for (const CodiceProva &c : CodiciProva())
        esegui(QStringLiteral(
            "INSERT INTO TabIva (Iva, Descrizione, TipoIva, Aliquota, PercNonDetr, EsclBollato, "
            "RevCharge, Scorporo) VALUES ('%1', 'Codice %1', '%2', %3, %4, '%5', '%6', '%7')")
                   .arg(QLatin1String(c.iva), QLatin1String(c.tipoIva))
                   .arg(c.aliquota)
                   .arg(c.percNonDetr)
                   .arg(QLatin1String(c.esclBollato), QLatin1String(c.revCharge), QLatin1String(c.scorporo)));
    esegui(QStringLiteral(
        "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo, Ventilazione) VALUES "
        "('04', '01', '001', 'Merci in ventilazione', '1', 'S'), "
        "('04', '01', '002', 'Merci', '1', 'N')"));
}

// A purchase invoice in the management currency.
inline MovimentoIva MovimentoAcquisti(int32_t numReg = 1)
{
    MovimentoIva m;
    m.anno = 2026;
    m.numReg = numReg;
    m.osFilePNDetApp = QStringLiteral("MovPnDettApp");
    m.osTipoReg = QStringLiteral("A");
    m.osTipoCausale = QStringLiteral("A");
    m.osMoneta = QStringLiteral("Euro");
    m.osCambio = QStringLiteral("1");
    m.osMonOper = QStringLiteral("*");
    m.oiNumDecMon = 2;
    m.msMonEstera = QStringLiteral("N");
    return m;
}

// The same entry in US dollars at 1,25 dollars to the euro.
inline MovimentoIva MovimentoInDollari(int32_t numReg = 1)
{
    // Changes just the currency fields. With "/" the foreign amount is divided by the rate: 125
    // dollars at 1,25 are 100 euro.
    MovimentoIva m = MovimentoAcquisti(numReg);
    m.osMoneta = QStringLiteral("USD");
    m.osCambio = QStringLiteral("1,25");
    m.osMonOper = QStringLiteral("/");
    m.msMonEstera = QStringLiteral("S");
    return m;
}

} // namespace pn::test
