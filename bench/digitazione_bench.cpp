// A long entry typed line after line in either lines editor, as the operator types it: a new line,
// its account (and VAT code), its amount, "Salva", which saves it and opens the next. 1,000 lines
// an entry, the save of each line timed (the typing is not): a save in the last hundred must cost
// what one in the first hundred does (`crescita`, program side; `crescitaPavimento` the floor's),
// and is set against the floor (`rapporto`): a bare prepared INSERT of the same line and one
// prepared query of the entry's sums by side, committed line by line. Figures in ms a line of the
// last hundred (`primi`: of the first hundred).

#include "Banco.h"

#include "fattura/frmPNDettFat.h"
#include "header/DettaglioFattura.h"
#include "platform/db/Transazioni.h"
#include "righe/frmPNDettDiv.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace pn;
using namespace pn::banco;

namespace {

constexpr int Righe = 1000;
constexpr int Centinaio = 100;
constexpr int Coppie = 3;

void riempi(Azienda &a)
{
    Transazione t(a.conn, a.chiave);
    for (const char *r : { "'01', '02', '001', 'Banca', '1'", "'07', '01', '001', 'Spese varie', '1'",
             "'05', '01', '001', 'Rossi Spa', '3'", "'08', '01', '001', 'Ricavi', '1'" })
        a.conn.EseguiSql(a.chiave,
            QStringLiteral("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo) VALUES (%1)")
                .arg(QLatin1String(r)));
    a.conn.EseguiSql(a.chiave,
        QStringLiteral(
            "INSERT INTO TabIva (Iva, Descrizione, DescrizioneBreve, TipoIva, Aliquota, PercNonDetr) "
            "VALUES ('22', 'Iva 22%', 'Iva 22%', '1', 22, 0)"));
    t.conferma();
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The seconds of each hundred lines of one entry: the first and the last.
struct Centinaia
{
    double primo = 0, ultimo = 0;
};

// A new entry's header, numbered afresh for each entry typed.
int32_t nuovaTestata(Azienda &a, int32_t &numero)
{
    ++numero;
    Esegui(a,
        QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Moneta, Cambio) VALUES (2026, %1, "
                       "'2026-03-15', 'Euro', 1)")
            .arg(numero));
    return numero;
}

// The lines of an entry, each made ready by `digita` (the operator's typing, not timed) and saved
// by `salva`, timed by hundreds.
Centinaia cronometra(const std::function<void(int)> &digita, const std::function<void(int)> &salva)
{
    Centinaia c;
    double secondi = 0;
    for (int n = 1; n <= Righe; ++n) {
        if (n == Righe - Centinaio + 1)
            secondi = 0;
        digita(n);
        const auto inizio = std::chrono::steady_clock::now();
        salva(n);
        secondi += SecondiDa(inizio);
        if (n == Centinaio)
            c.primo = secondi;
    }
    c.ultimo = secondi;
    return c;
}

// "Salva" on the new line typed: it is saved and the next new line opens.
template<typename Editore> void salva(Editore &f)
{
    if (!f.Comando(QStringLiteral("Salva")).isEmpty() || f.LinPag().StatoLinPag() != 2)
        throw std::runtime_error("riga non salvata");
}

// The floor: each line a prepared INSERT and a prepared query of the entry's sums by side, in a
// transaction of its own.
Centinaia pavimento(Azienda &a, int32_t numero, QSqlQuery &scrivi, QSqlQuery &somme)
{
    return cronometra([](int) {},
        [&](int n) {
            a.conn.IniziaTrans(a.chiave);
            EseguiPreparata(scrivi, { numero, n + 1, n + 1, 10 + n % 7 });
            EseguiPreparata(somme, { numero });
            somme.next();
            benchmark::DoNotOptimize(somme.value(0));
            somme.finish();
            a.conn.ConfermaTrans(a.chiave);
        });
}

void riporta(benchmark::State &state, const std::vector<Centinaia> &programma,
    const std::vector<Centinaia> &floor, const Esito &e)
{
    std::vector<double> crescite, crescitePavimento, primi;
    for (const Centinaia &c : programma) {
        crescite.push_back(c.primo > 0 ? c.ultimo / c.primo : 0);
        primi.push_back(c.primo);
    }
    for (const Centinaia &c : floor)
        crescitePavimento.push_back(c.primo > 0 ? c.ultimo / c.primo : 0);
    state.SetIterationTime(e.programma);
    Riporta(state, e, 1000.0 / Centinaio);
    state.counters["primi"] = mediana(primi) * 1000.0 / Centinaio;
    state.counters["crescita"] = mediana(crescite);
    state.counters["crescitaPavimento"] = mediana(crescitePavimento);
    state.counters["righe"] = Righe;
}

// The program's and the floor's entries, each a fresh header, side by side.
void confronta(benchmark::State &state, Azienda &a, const std::function<Centinaia(int32_t)> &programma,
    const QString &sqlScrivi)
{
    int32_t numero = 0;
    {
        QSqlQuery q = a.conn.Interroga(a.chiave, QStringLiteral("SELECT MAX(NumReg) FROM MovPnTes"));
        if (q.next())
            numero = static_cast<int32_t>(q.value(0).toLongLong());
    }
    QSqlQuery scrivi = Prepara(a, sqlScrivi);
    QSqlQuery somme = Prepara(a,
        QStringLiteral("SELECT SUM(CASE WHEN DareAvere = 'D' THEN ImportoMon ELSE 0 END), SUM(CASE WHEN "
                       "DareAvere = 'A' THEN ImportoMon ELSE 0 END) FROM MovPnDettApp WHERE Anno = 2026 AND "
                       "NumReg = ?"));
    std::vector<Centinaia> delProgramma, delPavimento;
    const Misura misuraProgramma = [&] {
        const Centinaia c = programma(nuovaTestata(a, numero));
        delProgramma.push_back(c);
        return c.ultimo;
    };
    const Misura misuraPavimento = [&] {
        const Centinaia c = pavimento(a, nuovaTestata(a, numero), scrivi, somme);
        delPavimento.push_back(c);
        return c.ultimo;
    };
    for (auto _ : state) {
        const Esito e = Confronta(misuraProgramma, misuraPavimento, Coppie);
        // The warm-up of each side is not among the figures.
        delProgramma.erase(delProgramma.begin());
        delPavimento.erase(delPavimento.begin());
        riporta(state, delProgramma, delPavimento, e);
    }
}

// --- general-ledger lines editor ------------------------------------------------------------------

void BM_DigitaDiversi(benchmark::State &state, const MotoreBanco &motore)
{
    Azienda &a = AziendaDi(motore, "digitazione", riempi);
    AiutiBanco aiuti(a);
    const auto programma = [&a](int32_t numero) {
        frmPNDettDiv f(a.ctx);
        f.osAnno = 2026;
        f.osNumReg = numero;
        f.osMoneta = a.ctx.gsMonetaDitta;
        f.osDataReg = QStringLiteral("15/03/2026");
        f.Carica();
        f.ImpostaAbilRW(1);
        if (!f.Comando(QStringLiteral("Nuovo")).isEmpty())
            throw std::runtime_error("nessuna riga nuova");
        return cronometra(
            [&f](int n) {
                f.txt(20)->setText(n % 2 ? QStringLiteral("0701001") : QStringLiteral("0102001"));
                f.CampoCambiato(20);
                (n % 2 ? f.OptDare : f.OptAvere)->setChecked(true);
                f.txt(30)->setText(QString::number(10 + n % 7));
                f.CampoCambiato(30);
            },
            [&f](int) { salva(f); });
    };
    confronta(state, a, programma,
        QStringLiteral(
            "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, CopiaTaglia, TipoPartita, "
            "GruppoPartita, MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo) VALUES (2026, "
            "?, ?, ?, 0, '1', '07', '01', '001', 'D', ?, 0)"));
}

// --- invoice-detail editor ------------------------------------------------------------------------

void BM_DigitaFattura(benchmark::State &state, const MotoreBanco &motore)
{
    Azienda &a = AziendaDi(motore, "digitazione", riempi);
    AiutiBanco aiuti(a);
    const auto programma = [&a](int32_t numero) {
        Esegui(a,
            QStringLiteral(
                "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, CopiaTaglia, TipoPartita, "
                "GruppoPartita, MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo) VALUES "
                "(2026, %1, 1, 1, 0, '3', '05', '01', '001', 'D', 0, 0)")
                .arg(numero));
        MembriDettFat m;
        m.osTipoArcPn = QStringLiteral("N");
        m.osFilePNTest = QStringLiteral("MovPnTes");
        m.osFilePNDet = QStringLiteral("MovPnDett");
        m.osFilePNDetApp = QStringLiteral("MovPnDettApp");
        m.osFilePNIvaApp = QStringLiteral("MovPnIvaApp");
        m.osAnno = QStringLiteral("2026");
        m.osNumReg = QString::number(numero);
        m.osDataReg = QStringLiteral("15/03/2026");
        m.osCausale = QStringLiteral("FV");
        m.osTipoCausale = QStringLiteral("V");
        m.osTipoReg = QStringLiteral("V");
        m.osSegnoPrinc = QStringLiteral("D");
        m.osMoneta = a.ctx.gsMonetaDitta;
        m.osCambio = QStringLiteral("1");
        m.osMonOper = QStringLiteral("*");
        m.osTipoContabilita = QStringLiteral("G");
        m.osClieForn = QStringLiteral("05-01-001");
        m.oiTipoConto = 3;
        frmPNDettFat f(a.ctx);
        f.Imposta(m);
        if (!f.Carica())
            throw std::runtime_error("editore non aperto");
        f.ImpostaAbilRW(1);
        if (!f.Comando(QStringLiteral("Nuovo")).isEmpty())
            throw std::runtime_error("nessuna riga nuova");
        const auto digita = [&f](int indice, const QString &testo) {
            f.txt_GotFocus(static_cast<int16_t>(indice));
            f.txt(indice)->setText(testo);
            f.txt_LostFocus(static_cast<int16_t>(indice));
        };
        return cronometra(
            [&](int n) {
                digita(20, QStringLiteral("0801001"));
                digita(30, QStringLiteral("22"));
                digita(40, QString::number(10 + n % 7));
            },
            [&f](int) { salva(f); });
    };
    confronta(state, a, programma,
        QStringLiteral(
            "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, CopiaTaglia, TipoPartita, "
            "GruppoPartita, MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo, Iva, "
            "ImpostaMon, Imposta, Forzatura) VALUES (2026, ?, ?, ?, 0, '1', '08', '01', '001', 'A', ?, "
            "0, '22', 0, 0, 'N')"));
}

const bool registrati = [] {
    Registra("Digitazione/diversi", BM_DigitaDiversi);
    Registra("Digitazione/fattura", BM_DigitaFattura);
    return true;
}();

} // namespace
