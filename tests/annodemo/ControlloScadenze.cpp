#include "annodemo/ControlloLibri.h"
#include "annodemo/LettureLibri.h"

#include "platform/db/DbConn.h"

#include <QSqlQuery>
#include <cstdlib>
#include <map>
#include <set>

namespace pn::test {

using namespace libri;

namespace {

// An invoice that opens a receivable or a payable, or the registration of an unpaid bill that
// opens it again.
bool ApreScadenze(const CausaleLibro &c)
{
    const QString &t = c.tipoCausale;
    return t == QLatin1String("A") || t == QLatin1String("AS") || t == QLatin1String("V")
        || t == QLatin1String("VS") || c.regInsoluto == QLatin1String("S");
}

QString Documento(const CausaleLibro &c)
{
    return c.regInsoluto == QLatin1String("S") ? QStringLiteral("Insoluto") : QStringLiteral("Fattura");
}

bool StessoConto(const RigaLibro &a, const RigaLibro &b)
{
    return a.tipo == b.tipo && a.gruppo == b.gruppo && a.mastro == b.mastro && a.conto == b.conto;
}

struct DaPagare
{
    Centesimi ditta = 0, moneta = 0; // company currency, entry currency
};

// What an invoice leaves to pay: the balance of its customer or supplier (line 1's account) in the
// entry, less the VAT that the buyer owes in place of the supplier (intra-EU purchase, reverse
// charge: all of it; mixed reverse charge: the codes marked for it) and less the withholding that
// the registration under the causal's withholding causal took off the same account for the same
// document. Advances that the invoicing program links to the invoice (`NumRifFat`) are not taken
// off: the journal alone does not tell them from other payments.
DaPagare AmmontareDaPagare(const Libri &libri, const TestataLibro &t, const CausaleLibro &c)
{
    const RigaLibro &cf = t.righe.front();
    DaPagare cliFor, iva, ivaRc;
    for (const RigaLibro &r : t.righe) {
        if (StessoConto(r, cf)) {
            cliFor.ditta += r.dare ? r.importo : -r.importo;
            cliFor.moneta += r.dare ? r.importoMon : -r.importoMon;
        }
        iva.ditta += r.imposta;
        iva.moneta += r.impostaMon;
        const auto codice = libri.codiciIva.find(r.iva);
        if (codice != libri.codiciIva.end() && codice->second.revCharge == QLatin1String("S")) {
            ivaRc.ditta += r.imposta;
            ivaRc.moneta += r.impostaMon;
        }
    }
    const bool tutta = c.intraCee == QLatin1String("S") || c.revCharge == QLatin1String("S");
    const bool mista = c.revCharge == QLatin1String("M");
    auto togli = [](Centesimi totale, Centesimi imposta) {
        // the VAT comes off the amount whatever the sides: it is not paid to the supplier
        return std::llabs(totale) - std::llabs(imposta);
    };
    DaPagare d { std::llabs(cliFor.ditta), std::llabs(cliFor.moneta) };
    if (tutta)
        d = { togli(cliFor.ditta, iva.ditta), togli(cliFor.moneta, iva.moneta) };
    else if (mista)
        d = { togli(cliFor.ditta, ivaRc.ditta), togli(cliFor.moneta, ivaRc.moneta) };

    if (!c.causRit.isEmpty())
        for (const auto &[k, w] : libri.testate) {
            if (w.causale != c.causRit || &w == &t)
                continue;
            for (const RigaLibro &r : w.righe)
                if (StessoConto(r, cf) && r.numDoc == t.numDoc && r.preDoc == t.preDoc) {
                    d.ditta -= r.importo;
                    d.moneta -= r.importoMon;
                }
        }
    return d;
}

// What other entries settled of the invoice's document on its customer or supplier: a payment on
// the spot carries the document on its lines.
Centesimi PagatoSubito(const Libri &libri, const TestataLibro &t, const CausaleLibro &c)
{
    const RigaLibro &cf = t.righe.front();
    Centesimi pagato = 0;
    for (const auto &[k, w] : libri.testate) {
        if (&w == &t || w.causale == c.causRit)
            continue;
        for (const RigaLibro &r : w.righe)
            if (StessoConto(r, cf) && r.numDoc == t.numDoc && r.preDoc == t.preDoc && r.dare != cf.dare)
                pagato += r.importo;
    }
    return pagato;
}

} // namespace

QStringList ControllaScadenze(DbConn &conn, const QString &chiave, int anno)
{
    struct Scadute
    {
        Centesimi importo = 0;
        QString moneta;
        int righe = 0;
        bool pagate = false; // some due date paid by an entry
    };
    std::map<int, Scadute> scadenze; // by the number of the entry that opened them
    {
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral("SELECT NumReg, ImportoScad, Moneta, NumRegPag FROM Scadenze WHERE AnnoReg = %1 "
                           "AND NumReg > 0")
                .arg(anno));
        while (q.next()) {
            Scadute &s = scadenze[q.value(0).toInt()];
            s.importo += InCentesimi(q.value(1));
            s.moneta = Codice(q.value(2));
            s.pagate = s.pagate || (!q.value(3).isNull() && q.value(3).toInt() > 0);
            ++s.righe;
        }
    }
    const Libri libri = LeggiLibri(conn, chiave, anno);
    QStringList errori;
    std::set<int> viste;
    for (const auto &[k, t] : libri.testate) {
        const CausaleLibro &c = libri.causale(t.causale);
        // Non-EU imports pay customs and supplier apart: their due dates are left out.
        if (!ApreScadenze(c) || t.pagamento.isEmpty() || t.righe.empty()
            || c.importNoCee == QLatin1String("S"))
            continue;
        viste.insert(t.numReg);
        const DaPagare d = AmmontareDaPagare(libri, t, c);
        const auto s = scadenze.find(t.numReg);
        if (s == scadenze.end()) {
            // An invoice whose causal asks no payment terms writes none; one paid on the spot
            // has nothing left to pay.
            const bool senzaScadenze
                = c.regInsoluto != QLatin1String("S") && c.obbCondPag != QLatin1String("S");
            if (d.ditta != 0 && !senzaScadenze && PagatoSubito(libri, t, c) != d.ditta)
                errori << QStringLiteral("%1 %2 (causale %3, documento %4): nessuna scadenza, da pagare %5")
                              .arg(Documento(c), t.nome(), t.causale, t.numDoc, Euro(d.ditta));
            continue;
        }
        // Due dates in the entry's currency, or brought into the company's.
        const Centesimi atteso = s->second.moneta == t.moneta ? d.moneta : d.ditta;
        const Centesimi scadute = std::llabs(s->second.importo);
        // A due date closed at its payment for less (a discount, a write-off) keeps the amount
        // paid: once some are paid, the due dates may fall short of the invoice, never exceed it.
        const bool chiusaPerMeno = s->second.pagate && scadute < atteso;
        if (scadute != atteso && !chiusaPerMeno)
            errori << QStringLiteral("%1 %2 (causale %3, documento %4): %5 scadenze per %6, da pagare %7")
                          .arg(Documento(c), t.nome(), t.causale, t.numDoc)
                          .arg(s->second.righe)
                          .arg(Euro(std::llabs(s->second.importo)), Euro(atteso));
    }
    // Due dates of an entry that is gone or that opens none.
    for (const auto &[numReg, s] : scadenze) {
        const TestataLibro *t = libri.testata(anno, numReg);
        if (viste.count(numReg))
            continue;
        if (!t || !ApreScadenze(libri.causale(t->causale)))
            errori << QStringLiteral("Registrazione %1: %2 scadenze per %3 senza una fattura che le apra")
                          .arg(NomeRegistrazione(anno, numReg))
                          .arg(s.righe)
                          .arg(Euro(s.importo));
    }
    return errori;
}

} // namespace pn::test
