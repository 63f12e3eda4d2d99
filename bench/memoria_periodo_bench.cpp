// Peak memory of the whole-period reads at 100,000 rows, each beside a floor of bare SQL that reads
// the same rows once, forward only, and keeps none: the VAT update of a quarter of 100,000 VAT rows
// (a simulation, so that every round finds the same rows) against its own selection read bare,
// the posting of a range of 100,000 headers (without lines: each entry is looked at and passed
// over, so that every round finds them again) against its headers with their causals read bare;
// and a simulated cash-basis run over 10,000 invoices of ten VAT rows each (100,000 rows through the
// invoice pass; a simulation starts by clearing the one before, so that every round finds the same
// rows) against the invoice pass's selection read bare; and the open items of one customer with
// 100,000 lines (150,000 rows in the list) through the pick list's grid, read a page at a time by
// keys, against the list's whole statement read bare.
// Each side runs in a child process of its own on the same company, a file or a server database,
// so that each peak is its own (the server's driver holds a whole result when nothing bounds it).
// The sides are compared by what the read itself held: the growth of the peak over what the
// process held before it (the libraries, the connection, the company opened); the whole peaks
// are reported beside (`picco_programma`, `picco_pavimento`).

#include "Banco.h"
#include "DatiBanco.h"

#include "aggiva/AggIvaProg.h"
#include "ivacassa/MotoreIvaCassa.h"
#include "ivacassa/PassoFatture.h"
#include "kit/ui/ModelloLista.h"
#include "platform/db/Dialetto.h"
#include "righe/PartiteRiga.h"
#include "scadenze/PartiteAperte.h"
#include "store/ContabMovPn.h"

#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

using namespace pn;
using namespace pn::banco;

namespace {

constexpr int Righe = 100000;

// Every value of a bare forward read touched, as the program's reading converts each; the rows read.
int leggiGrezzo(Azienda &a, const QString &sql)
{
    QSqlQuery q(a.conn.database(a.chiave));
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw std::runtime_error("lettura grezza non riuscita: " + q.lastError().text().toStdString());
    int righe = 0;
    qint64 traccia = 0;
    const int n = q.record().count();
    while (q.next()) {
        for (int i = 0; i < n; ++i)
            traccia += q.value(i).isNull() ? 0 : 1;
        ++righe;
    }
    return traccia >= 0 ? righe : -1;
}

// --- the VAT update of a quarter ---------------------------------------------------------------

void riempiIva(Azienda &a)
{
    RiempiTrimestreIva(a, Righe / 2, 0, 2);
}

ParametriAggIva trimestre()
{
    ParametriAggIva p;
    p.dataDa = QDate(2026, 1, 1);
    p.dataA = QDate(2026, 3, 31);
    p.segno = QStringLiteral("+");
    p.simulazione = true;
    p.descrizione = QStringLiteral("Simulazione");
    return p;
}

int ivaProgramma(Azienda &a)
{
    const QString errore = AggIvaProg(a.ctx, trimestre());
    if (!errore.isEmpty())
        throw std::runtime_error("aggiornamento iva non riuscito: " + errore.toStdString());
    return Righe;
}

int ivaPavimento(Azienda &a)
{
    return leggiGrezzo(a, SelezioneAggIva(a.ctx, trimestre()));
}

// --- the posting of a range ----------------------------------------------------------------------

void riempiContab(Azienda &a)
{
    const QString data = a.server ? QStringLiteral("DATE '2026-01-01' + (i % 360)")
                                  : QStringLiteral("date('2026-01-01', '+' || (i % 360) || ' days')");
    Esegui(a, QStringLiteral("INSERT INTO Causali (Causale, TipoCausale, TipoReg) VALUES ('FV', 'V', 'V')"));
    Esegui(a,
        QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, Pagamento, PreDoc, NumDoc, "
                       "DataDoc, PreProt, NumProt, DataProt, Moneta, Cambio) ")
            + SerieNumeri(Righe)
            + QStringLiteral(
                "SELECT 2026, i, %1, 'FV', 'RD', 'A', 'D' || i, %1, 'V', i, %1, 'Euro', 1 FROM n")
                  .arg(data));
    Manutenzione(a, QStringLiteral("MovPnTes"));
}

int contabProgramma(Azienda &a)
{
    SinkBanco msg;
    ArgContabMovPn arg;
    arg.psFileTes = QStringLiteral("MovPnTes");
    arg.psFileDett = QStringLiteral("MovPnDettApp");
    arg.psFileIva = QStringLiteral("MovPnIvaApp");
    arg.piAnno = 2026;
    arg.psTipoArc = QStringLiteral("N");
    ContabMovPn(a.ctx, msg, arg);
    if (arg.piNumErr != 0 || !arg.psMsg.isEmpty())
        throw std::runtime_error(
            "contabilizzazione non riuscita: " + (arg.psErrori + arg.psMsg).toStdString());
    return Righe;
}

int contabPavimento(Azienda &a)
{
    return leggiGrezzo(a,
        QStringLiteral("SELECT H.Anno, H.NumReg, H.DataReg, H.Causale, H.Pagamento, H.PreDoc, H.NumDoc, "
                       "H.DataDoc, H.PreProt, H.NumProt, H.DataProt, H.Moneta, H.CIG, H.CUP, H.Cambio, "
                       "H.AnnoFat, H.NumRifFat, C.TipoCausale, C.TipoReg, C.InValuta, C.RegInsoluto, "
                       "C.CausRit, C.IntraCee, C.RevCharge, C.ImportNoCee, C.CausConcatenata, K.Causale, "
                       "K.TipoCausale, K.CoPartGruppo FROM MovPnTes H LEFT JOIN Causali C ON C.Causale = "
                       "H.Causale LEFT JOIN Causali K ON K.Causale = C.CausConcatenata WHERE H.Anno = 2026 "
                       "ORDER BY H.Anno, H.NumReg"));
}

// --- a simulated cash-basis run ------------------------------------------------------------------

constexpr int RigheIvaPerFattura = 10;

void riempiIvaCassa(Azienda &a)
{
    AnagraficheIvaCassa(a);
    const QString data = a.server ? QStringLiteral("DATE '2025-01-01' + (i % 360)")
                                  : QStringLiteral("date('2025-01-01', '+' || (i % 360) || ' days')");
    Esegui(a,
        QStringLiteral("INSERT INTO LibriIva (Anno, TipoReg, Pref, Attivita) VALUES (2025, 'V', '', 'A1')"));
    Esegui(a, QStringLiteral("INSERT INTO IvaRiep (Anno, DitAttivita, TipoLiq) VALUES (2025, 'A1', 'T')"));
    Esegui(a,
        QStringLiteral(
            "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale, PreDoc, NumDoc, DataDoc, IvaPerCassa, "
            "PreProt, NumProt) ")
            + SerieNumeri(Righe / RigheIvaPerFattura)
            + QStringLiteral("SELECT 2025, i, %1, 'VC', '', 'F' || i, %1, 'S', '', i FROM n").arg(data));
    Esegui(a,
        QStringLiteral("INSERT INTO MovPnDett (Anno, NumReg, RigReg, GruppoPartita, MastroPartita, "
                       "ContoPartita, PreDoc, "
                       "NumDoc, DataDoc, DareAvere, ImportoMon, Importo, IvaPerCassa) SELECT Anno, NumReg, "
                       "1, '05', '01', "
                       "'001', '', NumDoc, DataDoc, 'D', 12200, 12200, 'N' FROM MovPnTes"));
    for (int k = 1; k <= RigheIvaPerFattura; ++k)
        Esegui(a,
            QStringLiteral(
                "INSERT INTO MovPnIva (Anno, NumReg, RigaIva, Iva, Imponibile, Imposta, TipoPartita, "
                "GruppoPartita, MastroPartita, ContoPartita) SELECT Anno, NumReg, %1, '22', 1000, "
                "220, 'C', '05', '01', '001' FROM MovPnTes")
                .arg(k));
    for (const char *tab : { "MovPnTes", "MovPnDett", "MovPnIva" })
        Manutenzione(a, QString::fromLatin1(tab));
}

ArgomentiIvaCassa annoCassa()
{
    ArgomentiIvaCassa arg;
    arg.psDataDa = QStringLiteral("01/01/2025");
    arg.psDataA = QStringLiteral("31/12/2025");
    arg.psDescr = QStringLiteral("Banco");
    arg.piSimulaz = 1;
    return arg;
}

int ivaCassaProgramma(Azienda &a)
{
    ParametriIvaCassa(a);
    SinkBanco msg;
    QString err;
    AggIvaCassa(a.ctx, msg, annoCassa(), err);
    if (!err.isEmpty())
        throw std::runtime_error("elaborazione iva per cassa non riuscita: " + err.toStdString());
    return Righe;
}

int ivaCassaPavimento(Azienda &a)
{
    // Whatever state the simulation before left: the same rows, the same columns.
    ArgomentiIvaCassa arg = annoCassa();
    arg.piRicalcolo = 1;
    return leggiGrezzo(a, SelezioneFattureCassa(a.ctx, arg));
}

// --- the open items of one customer ----------------------------------------------------------------

void riempiPartite(Azienda &a)
{
    RiempiPartiteCliente(a, Righe);
}

constexpr int RighePartite = Righe + Righe / 2;

// Pages the grid goes through at either end of the list, read by keys from the page before.
constexpr int PagineScorse = 10;

// The grid as the operator goes through it: the list opened as the editor opens it, its rows
// counted, every row of the first pages read, each column of it, then the last row (Ctrl+End)
// and the last pages read back towards the first. Each page is a selection of its own over the
// whole list (about 0.7 s at this size on a file), so not all 1,500 of them are read; what the
// grid holds is its last pages whatever it has read.
int partiteProgramma(Azienda &a)
{
    SinkBanco msg;
    const std::optional<ComposizioneLista> c = ApriListaPartite(a.ctx, msg, RichiestaPartiteCliente());
    if (!c)
        throw std::runtime_error("nessuna partita aperta");
    ModelloLista m;
    ApriModelloPartite(m, a.ctx, *c);
    m.Conta();
    const int perPagina = 100; // the grid's own
    qint64 traccia = 0;
    const auto leggi = [&](int r) {
        for (int i = 0; i < m.columnCount(); ++i)
            traccia += m.Valore(r, i).isNull() ? 0 : 1;
    };
    for (int r = 0; r < PagineScorse * perPagina; ++r)
        leggi(r);
    for (int r = m.rowCount() - 1; r >= m.rowCount() - PagineScorse * perPagina; --r)
        leggi(r);
    if (m.PagineInMemoria() > 6)
        throw std::runtime_error("la griglia tiene troppe pagine");
    return traccia > 0 && m.rowCount() == RighePartite ? Righe : -1;
}

int partitePavimento(Azienda &a)
{
    const ComposizioneLista c
        = ComposizioneListaPartite(RichiestaPartiteCliente(), QStringLiteral("MovPnDett"));
    const int righe = leggiGrezzo(a, SqlListaPartite(c, a.conn.dialetto(a.chiave)));
    return righe == RighePartite ? Righe : -1;
}

// ------------------------------------------------------------------------------------------------

struct CasoPeriodo
{
    const char *nome;
    void (*riempi)(Azienda &);
    int (*programma)(Azienda &);
    int (*pavimento)(Azienda &);
};

const CasoPeriodo Casi[] = {
    { "AggIva", riempiIva, ivaProgramma, ivaPavimento },
    { "Contabilizza", riempiContab, contabProgramma, contabPavimento },
    { "IvaCassa", riempiIvaCassa, ivaCassaProgramma, ivaCassaPavimento },
    { "ListaPartite", riempiPartite, partiteProgramma, partitePavimento },
};

const CasoPeriodo &caso(const QString &nome)
{
    for (const CasoPeriodo &c : Casi)
        if (nome == QLatin1String(c.nome))
            return c;
    throw std::runtime_error("caso sconosciuto: " + nome.toStdString());
}

void BM_MemoriaPeriodo(benchmark::State &state, const MotoreBanco &motore, const CasoPeriodo &c)
{
    Azienda &a
        = AziendaDi(motore, "periodo_" + QString::fromLatin1(c.nome).toLower().toStdString(), c.riempi);
    for (auto _ : state)
        ConfrontaPicchi(
            state, QStringLiteral("periodo-") + QLatin1String(c.nome) + u'-', a.nome, 3, Confronto::Crescita);
    state.counters["righe"] = Righe;
}

const bool registrati = [] {
    for (const CasoPeriodo &c : Casi)
        Registra(std::string("MemoriaPeriodo/") + c.nome + "/100000",
            [&c](
                benchmark::State &state, const MotoreBanco &motore) { BM_MemoriaPeriodo(state, motore, c); });
    return true;
}();

} // namespace

namespace pn::banco {

int MisuraMemoriaPeriodo(const QString &modo)
{
    const qsizetype trattino = modo.lastIndexOf(u'-');
    const CasoPeriodo &c = caso(modo.left(trattino));
    Azienda a;
    ApriAzienda(a, qEnvironmentVariable("PN_BANCO_FILE"));
    const double prima = KibStato("VmRSS");
    const int righe = modo.mid(trattino + 1) == u"programma" ? c.programma(a) : c.pavimento(a);
    if (righe != Righe) {
        std::fprintf(stderr, "righe lette: %d\n", righe);
        return 1;
    }
    StampaPicco(prima);
    return 0;
}

} // namespace pn::banco
