#pragma once

// What the benchmarks of the companion registrations of an intra-EU purchase share: the causals,
// accounts and VAT code the companions read, the clean-up between measures, and the floors of
// bare SQL writing the same final rows (collegate_bench.cpp tells what each floor sends).

#include "Banco.h"

#include <QSqlQuery>
#include <cstdint>
#include <functional>
#include <vector>

namespace pn::banco {

// The intra-EU purchase causal "FAI" chained to "VIC" and closed by "GIC"; the supplier 04-01-010
// with its linked customer 01-03-200, revenue, VAT and goods accounts; VAT code 22; the VAT summary
// of the activity of 2026.
void AnagraficheCollegate(Azienda &a);

// Takes away every registration of 2026 numbered after `ultima` (the companions written) and puts
// the sales register's numerator back at `protocollo` and the progressives at zero.
void PulisciCollegate(Azienda &a, int32_t ultima, int32_t protocollo);

// Measures `scrivi`, which makes the companions of each of `acquisti` (the program's side), beside
// the floors writing the same purchases' rows, every side after PulisciCollegate(a, ultima,
// protocollo), and reports the three with the statements each sent a purchase.
void ConfrontaCollegate(benchmark::State &state, Azienda &a, const std::vector<int32_t> &acquisti,
    int32_t ultima, int32_t protocollo, const std::function<void()> &scrivi);

// The floors: each purchase's two registrations written by hand, each statement prepared once.
class PavimentoCollegate
{
public:
    explicit PavimentoCollegate(Azienda &a);
    // One measure over the purchases of 2026 numbered `acquisti`, in seconds; with `completo` the
    // reads and lock rows the complete floor adds. The statements sent per purchase go to
    // `istruzioni`.
    double Misura(const std::vector<int32_t> &acquisti, bool completo, double &istruzioni);

private:
    struct Riga
    {
        const char *tipo, *g, *m, *c, *da;
        int importo;
        bool iva;
    };
    void esegui(QSqlQuery &q, const QVariantList &valori);
    void leggi(QSqlQuery &q, const QVariantList &valori);
    void scrivi(
        int numReg, int numProt, const char *causale, const Riga (&righe)[3], bool conIva, bool completo);

    Azienda &a_;
    QSqlDatabase db_;
    QSqlQuery numera_, testata_, riga_, iva_, progDare_, progAvere_, massimo_;
    QSqlQuery lettura_, blocca_, sblocca_;
    // The floor's statements go past the connection manager: it counts them itself.
    uint64_t inviate_ = 0;
};

} // namespace pn::banco
