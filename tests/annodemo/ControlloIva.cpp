#include "annodemo/ControlloLibri.h"
#include "annodemo/LettureLibri.h"

#include "platform/db/DbConn.h"

#include <QSqlQuery>
#include <map>
#include <set>
#include <tuple>

namespace pn::test {

using namespace libri;

namespace {

// Register kind, prefix, VAT code and settlement period (0 = the whole year).
using ChiaveRegistro = std::tuple<QString, QString, QString, int>;

struct Totale
{
    Centesimi imponibile = 0, imposta = 0;
};

// The columns of a progressive row among which a VAT row's taxable and tax are shared: the
// non-deductible part, and the deductible part in exactly one class (ordinary, intra-EU, reverse
// charge, imports, deferred, split payment, deferred collected, haulage, cash basis). The
// "…Anno" columns repeat a part of another column, and the collected cash-basis columns are
// collections, not invoices: they are not part of the register's total.
const char *const kImponibili
    = "ImponibileND + Imponibile + ImponibCee + ImponibRevCharge + ImponibAutImpNoCee"
      " + ImponibAutImpRSM + ImponibSosp + ImponibSplitPayIncSosp + ImponibSplitPay"
      " + ImponibSospIncPag + ImponibTrasp + ImponibIvaCassa";
const char *const kImposte = "ImpostaND + Imposta + ImpostaCee + ImpostaRevCharge + ImpostaAutImpNoCee"
                             " + ImpostaAutImpRSM + ImpostaSosp + ImpostaSplitPayIncSosp + ImpostaSplitPay"
                             " + ImpostaSospIncPag + ImpostaTrasp + ImpostaIvaCassa";

// Whether a VAT row has a progressive row of its own code: not under a causal whose rows skip
// it, not a receipt to be ventilated, not without a code.
bool InProgressivo(const CausaleLibro &c, const RigaIvaLibro &r)
{
    return c.fattDett != QLatin1String("S") && c.tipoCausale != QLatin1String("CV") && !r.iva.isEmpty();
}

// The VAT rows of the entries brought into the progressives of VAT year `anno`, by register and
// code, per period or over the year. Rows under a causal without a register count under a blank
// register, as the progressives keep them: a row there is a finding of its own.
std::map<ChiaveRegistro, Totale> TotaliAttesi(
    DbConn &conn, const QString &chiave, const Libri &libri, int anno, bool perPeriodo)
{
    PeriodiLibri periodi(conn, chiave);
    std::map<ChiaveRegistro, Totale> attesi;
    for (const auto &[k, t] : libri.testate) {
        const CausaleLibro &c = libri.causale(t.causale);
        if (!t.aggiornataIva() || t.annoDiIva() != anno)
            continue;
        for (const RigaIvaLibro &r : t.righeIva) {
            if (!InProgressivo(c, r))
                continue;
            const int periodo = perPeriodo ? periodi.periodo(t, c.tipoReg) : 0;
            Totale &tot = attesi[{ c.tipoReg, t.preProt, r.iva, periodo }];
            tot.imponibile += r.imponibile;
            tot.imposta += r.imposta;
        }
    }
    return attesi;
}

std::map<ChiaveRegistro, Totale> TotaliLetti(DbConn &conn, const QString &chiave, int anno, bool perPeriodo)
{
    std::map<ChiaveRegistro, Totale> letti;
    // Column by column: a sum in SQL would add Nulls as Null.
    QSqlQuery q = conn.Interroga(chiave,
        QStringLiteral("SELECT TipoReg, Pref, Iva, Periodo, %1, %2 FROM IvaProg WHERE Anno = %3")
            .arg(QString::fromLatin1(kImponibili).replace(QLatin1String(" + "), QLatin1String(", ")),
                QString::fromLatin1(kImposte).replace(QLatin1String(" + "), QLatin1String(", ")))
            .arg(anno));
    const int colonne = QString::fromLatin1(kImponibili).count(QLatin1Char('+')) + 1;
    while (q.next()) {
        Totale &tot = letti[{ Codice(q.value(0)), Prefisso(q.value(1)), Codice(q.value(2)),
            perPeriodo ? q.value(3).toInt() : 0 }];
        for (int i = 0; i < colonne; ++i) {
            tot.imponibile += InCentesimi(q.value(4 + i));
            tot.imposta += InCentesimi(q.value(4 + colonne + i));
        }
    }
    return letti;
}

QStringList Confronta(const std::map<ChiaveRegistro, Totale> &attesi,
    const std::map<ChiaveRegistro, Totale> &letti, int anno, bool perPeriodo)
{
    std::set<ChiaveRegistro> chiavi;
    for (const auto &[k, v] : attesi)
        chiavi.insert(k);
    for (const auto &[k, v] : letti)
        chiavi.insert(k);
    QStringList errori;
    for (const ChiaveRegistro &k : chiavi) {
        const Totale a = attesi.count(k) ? attesi.at(k) : Totale {};
        const Totale l = letti.count(k) ? letti.at(k) : Totale {};
        const QString nome
            = QStringLiteral("Registro IVA %1 prefisso '%2' codice %3 anno %4%5")
                  .arg(std::get<0>(k), std::get<1>(k), std::get<2>(k))
                  .arg(anno)
                  .arg(perPeriodo ? QStringLiteral(" periodo %1").arg(std::get<3>(k)) : QString());
        if (a.imponibile != l.imponibile)
            errori << QStringLiteral("%1: imponibile nei progressivi %2, nelle righe IVA aggiornate %3")
                          .arg(nome, Euro(l.imponibile), Euro(a.imponibile));
        if (a.imposta != l.imposta)
            errori << QStringLiteral("%1: imposta nei progressivi %2, nelle righe IVA aggiornate %3")
                          .arg(nome, Euro(l.imposta), Euro(a.imposta));
    }
    return errori;
}

} // namespace

QStringList ControllaRegistriIva(DbConn &conn, const QString &chiave, int anno)
{
    const Libri libri = LeggiLibriIva(conn, chiave, anno);
    return Confronta(
        TotaliAttesi(conn, chiave, libri, anno, false), TotaliLetti(conn, chiave, anno, false), anno, false);
}

QStringList ControllaProgressiviIva(DbConn &conn, const QString &chiave, int anno)
{
    const Libri libri = LeggiLibriIva(conn, chiave, anno);
    QStringList errori = Confronta(
        TotaliAttesi(conn, chiave, libri, anno, true), TotaliLetti(conn, chiave, anno, true), anno, true);

    // Receipts to be ventilated: the deductible taxable of the updated "CV" rows, by the activity
    // of their book and the period.
    using ChiavePeriodo = std::pair<QString, int>;
    std::map<ChiavePeriodo, Centesimi> attesi, letti;
    PeriodiLibri periodi(conn, chiave);
    for (const auto &[k, t] : libri.testate) {
        const CausaleLibro &c = libri.causale(t.causale);
        if (!t.aggiornataIva() || t.annoDiIva() != anno || c.tipoCausale != QLatin1String("CV")
            || c.fattDett == QLatin1String("S") || t.perCassa())
            continue;
        for (const RigaIvaLibro &r : t.righeIva)
            attesi[{ periodi.attivita(t, c.tipoReg), periodi.periodo(t, c.tipoReg) }]
                += r.imponibile - r.imponibileND;
    }
    QSqlQuery q = conn.Interroga(chiave,
        QStringLiteral("SELECT DitAttivita, Periodo, IncassiDaVent FROM IvaProgPeriod WHERE Anno = %1")
            .arg(anno));
    while (q.next())
        letti[{ Prefisso(q.value(0)), q.value(1).toInt() }] += InCentesimi(q.value(2));
    std::set<ChiavePeriodo> chiavi;
    for (const auto &[k, v] : attesi)
        chiavi.insert(k);
    for (const auto &[k, v] : letti)
        chiavi.insert(k);
    for (const ChiavePeriodo &k : chiavi) {
        const Centesimi a = attesi.count(k) ? attesi.at(k) : 0;
        const Centesimi l = letti.count(k) ? letti.at(k) : 0;
        if (a != l)
            errori << QStringLiteral("Attività '%1' anno %2 periodo %3: incassi da ventilare %4, nei "
                                     "corrispettivi aggiornati %5")
                          .arg(k.first)
                          .arg(anno)
                          .arg(k.second)
                          .arg(Euro(l), Euro(a));
    }
    return errori;
}

namespace {

// Whether a purchase causal calls for companion registrations.
bool ChiedeCollegate(const CausaleLibro &c)
{
    return c.tipoReg == QLatin1String("A") && !c.causConcatenata.isEmpty()
        && (c.intraCee == QLatin1String("S") || c.revCharge == QLatin1String("S")
            || c.revCharge == QLatin1String("M") || c.importNoCee == QLatin1String("S"));
}

// The debit-positive balance that an entry's lines give an account of kind "3" (customer).
Centesimi SaldoCliente(const TestataLibro &t, const RigaLibro &cliente)
{
    Centesimi s = 0;
    for (const RigaLibro &r : t.righe)
        if (r.tipo == cliente.tipo && r.gruppo == cliente.gruppo && r.mastro == cliente.mastro
            && r.conto == cliente.conto)
            s += r.dare ? r.importo : -r.importo;
    return s;
}

bool Quadra(const TestataLibro &t)
{
    Centesimi saldo = 0, saldoMon = 0;
    for (const RigaLibro &r : t.righe) {
        saldo += r.dare ? r.importo : -r.importo;
        saldoMon += r.dare ? r.importoMon : -r.importoMon;
    }
    return saldo == 0 && saldoMon == 0;
}

} // namespace

QStringList ControllaCollegate(DbConn &conn, const QString &chiave, int anno)
{
    const Libri libri = LeggiLibri(conn, chiave, anno);
    QStringList errori;
    for (const auto &[k, acq] : libri.testate) {
        const CausaleLibro &c = libri.causale(acq.causale);
        if (!ChiedeCollegate(c) || acq.righe.empty())
            continue;
        const RigaLibro &fornitore = acq.righe.front();
        const QString nomeAcq = QStringLiteral("Acquisto %1 (causale %2, protocollo %3)")
                                    .arg(acq.nome(), acq.causale)
                                    .arg(acq.numProt);

        // The closing registration: a header of the same day without protocol, under the closing
        // causal (the chained causal's own chained causal, or the chained causal itself when it
        // closes alone), whose line 1 is on the purchase's supplier and carries its protocol.
        const QString causaleChiusura = libri.causale(c.causConcatenata).causConcatenata;
        const TestataLibro *chiusura = nullptr;
        for (const auto &[k2, t] : libri.testate) {
            const RigaLibro *r1 = t.riga(1);
            const bool causale = t.causale == c.causConcatenata || t.causale == causaleChiusura;
            if (&t == &acq || !causale || t.dataReg != acq.dataReg || t.numProt != 0 || !r1
                || r1->tipo != fornitore.tipo || r1->gruppo != fornitore.gruppo
                || r1->mastro != fornitore.mastro || r1->conto != fornitore.conto
                || r1->preProt != acq.preProt || r1->numProt != acq.numProt)
                continue;
            chiusura = &t;
            break;
        }
        if (!chiusura) {
            errori << QStringLiteral("%1: manca la registrazione di chiusura sul fornitore %2")
                          .arg(nomeAcq,
                              NomeConto(fornitore.tipo, fornitore.gruppo, fornitore.mastro, fornitore.conto));
            continue;
        }
        if (!Quadra(*chiusura))
            errori << QStringLiteral("%1: la registrazione di chiusura %2 non quadra")
                          .arg(nomeAcq, chiusura->nome());

        // Only a sales chained causal gives an integration registration; the closing registration
        // names it on its customer line, by its protocol.
        if (libri.causale(c.causConcatenata).tipoCausale != QLatin1String("V"))
            continue;
        const RigaLibro *clienteChiusura = nullptr;
        for (const RigaLibro &r : chiusura->righe)
            if (r.tipo == QLatin1String("3"))
                clienteChiusura = &r;
        const TestataLibro *integrazione = nullptr;
        if (clienteChiusura)
            for (const auto &[k2, t] : libri.testate)
                if (t.causale == c.causConcatenata && t.numProt == clienteChiusura->numProt
                    && t.preProt == clienteChiusura->preProt)
                    integrazione = &t;
        if (!integrazione) {
            errori << QStringLiteral("%1: manca la registrazione di integrazione con causale %2")
                          .arg(nomeAcq, c.causConcatenata);
            continue;
        }
        const QString nomeInt = QStringLiteral("integrazione %1").arg(integrazione->nome());
        if (!Quadra(*integrazione))
            errori << QStringLiteral("%1: la registrazione di %2 non quadra").arg(nomeAcq, nomeInt);

        // The integration charges the purchase's tax (under mixed reverse charge, that of the codes
        // marked for it).
        Centesimi impostaAcq = 0, impostaInt = 0;
        for (const RigaIvaLibro &r : acq.righeIva) {
            const auto iva = libri.codiciIva.find(r.iva);
            const bool marcato = iva != libri.codiciIva.end() && iva->second.revCharge == QLatin1String("S");
            if (c.revCharge != QLatin1String("M") || marcato)
                impostaAcq += r.imposta;
        }
        for (const RigaIvaLibro &r : integrazione->righeIva)
            impostaInt += r.imposta;
        if (impostaAcq != impostaInt)
            errori << QStringLiteral("%1: imposta delle righe IVA dell'acquisto %2, della %3 %4")
                          .arg(nomeAcq, Euro(impostaAcq), nomeInt, Euro(impostaInt));

        // The linked customer is charged by the integration and discharged by the closing.
        const RigaLibro *clienteInt = integrazione->riga(1);
        if (clienteInt && clienteInt->tipo == QLatin1String("3")) {
            const Centesimi saldo
                = SaldoCliente(*integrazione, *clienteInt) + SaldoCliente(*chiusura, *clienteInt);
            if (saldo != 0)
                errori << QStringLiteral(
                    "%1: il cliente collegato %2 resta con saldo %3 dopo %4 e chiusura %5")
                              .arg(nomeAcq,
                                  NomeConto(clienteInt->tipo, clienteInt->gruppo, clienteInt->mastro,
                                      clienteInt->conto),
                                  Euro(saldo), nomeInt, chiusura->nome());
        }
    }
    return errori;
}

} // namespace pn::test
