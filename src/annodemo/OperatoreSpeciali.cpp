/*
 * Posts invoices and collections under special VAT regimes and then reads the journal back to
 * prove that the program applied the regime. Each method first calls the matching Registra, whose
 * number keys the queries, and answers that number only if the check holds. Since the check
 * follows the posting, a failure here leaves the entry in the books.
 */
#include "annodemo/OperatoreDemo.h"
#include "annodemo/PostazioneDemo.h"
#include "platform/util/Utilita.h"

namespace pn {

qint64 Iva22Centesimi(qint64 imponibile)
{
    // Adding 50 before the integer division rounds half a cent up: 25 cents give 550, then 600, so
    // 6 cents rather than 5.
    return (imponibile * 22 + 50) / 100;
}

int OperatoreDemo::RegistraConCollegate(const Fattura &f)
{
    const int numero = Registra(f);
    verificaCollegate(f, numero);
    return numero;
}

int OperatoreDemo::RegistraConCollegate(const FatturaDigitata &f)
{
    const int numero = Registra(f);
    verificaCollegate(f.fattura, numero);
    return numero;
}

void OperatoreDemo::verificaCollegate(const Fattura &f, int numero)
{
    // The integration under the purchase causal's chained causal, then the closing entry under
    // the integration's own: the two entries the program numbered right after the purchase.
    const QString dopo = QStringLiteral("FROM MovPnTes WHERE Anno = %1 AND NumReg > %2")
                             .arg(QString::number(f.data.year()), QString::number(numero));
    const QString integrazione
        = p_.Valore(QStringLiteral("SELECT CausConcatenata FROM Causali WHERE Causale = '%1'").arg(f.causale))
              .toString();
    const QString chiusura
        = p_.Valore(
                QStringLiteral("SELECT CausConcatenata FROM Causali WHERE Causale = '%1'").arg(integrazione))
              .toString();
    for (const QString &causale : { integrazione, chiusura }) {
        // The lowest later number with the causal is the nearest one after the purchase: for
        // purchase 40, entry 41 is preferred to a 57 of the same causal. MIN over no rows is null,
        // which toInt turns into 0.
        const int n = p_.Valore(QStringLiteral("SELECT MIN(NumReg) %1 AND Causale = '%2'").arg(dopo, causale))
                          .toInt();
        if (n == 0)
            Fallisci(QStringLiteral("Registrazione %1 della fattura %2 non scritta").arg(causale, f.numDoc));
        VerificaChiusa(n);
    }
}

int OperatoreDemo::RegistraPerCassa(const Fattura &f)
{
    const int numero = Registra(f);
    if (p_.Valore(QStringLiteral("SELECT IvaPerCassa FROM MovPnTes WHERE Anno = %1 AND NumReg = %2")
                      .arg(QString::number(f.data.year()), QString::number(numero)))
            .toString()
        != u"S")
        Fallisci(QStringLiteral("Fattura %1 non in regime di IVA per cassa").arg(f.numDoc));
    return numero;
}

int OperatoreDemo::RegistraIncassoPerCassa(const PagamentoScadenze &p)
{
    const int numero = Registra(p);
    // Exactly one line may carry both the flag and the document number. Zero means the regime was
    // not applied, and two or more also fail.
    if (p_.Valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDett WHERE Anno = %1 AND NumReg = %2 AND "
                                 "IvaPerCassa = 'S' AND NumDoc = %3")
                      .arg(QString::number(p.data.year()), QString::number(numero),
                          ggUtil().FormatSql(p.numDoc, tiposql::Testo)))
            .toInt()
        != 1)
        Fallisci(QStringLiteral("Incasso della fattura %1 non in regime di IVA per cassa").arg(p.numDoc));
    return numero;
}

} // namespace pn
