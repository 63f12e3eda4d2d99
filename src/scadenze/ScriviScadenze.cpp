#include "scadenze/ScriviScadenze.h"

#include "platform/util/UgualeTesto.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "contesto/ParametriHost.h"
#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/Transazioni.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "regole/ConversioneValuta.h"
#include "scadenze/CalcScadenze.h"
#include "store/ComLock.h"

#include <map>
#include <tuple>

namespace pn {

namespace {

constexpr int TentativiNumero = 10; // further numbers tried after the first

// The due-date table named by the caller, as the catalogue spells it; only a table with the
// shape of `Scadenze` is accepted, since its name goes into the statements.
QString tabellaScadenze(const QString &nome)
{
    const Tabella *t = catalogo().tabella(nome);
    const Tabella *modello = catalogo().tabella(u"Scadenze");
    if (t && t == modello)
        return t->nome;
    bool valida = t && modello;
    if (valida)
        for (const Colonna &c : modello->colonne)
            valida = valida && t->colonna(c.nome);
    if (!valida)
        throw ErroreVb(errori::ArgomentoNonValido,
            QStringLiteral("Tabella delle scadenze non valida: \"%1\"").arg(nome),
            QStringLiteral("ScriviScadenze"));
    return t->nome;
}

// The columns of a due date's row, in the order they are written.
const char *const ColonneScadenza[] = { "Anno", "NumProg", "Tipo", "GruppoScad", "MastroScad", "ContoScad",
    "DataScad", "Pagamento", "PagTipo", "BancaCF", "CCorrente", "NumReg", "AnnoReg", "Prefisso", "NumDoc",
    "DataDoc", "PreProt", "NumProt", "DataProt", "Causale", "Rata", "Moneta", "Cambio", "RagRB",
    "EntrataUscita", "ImportoScad", "ImportoScadLire", "ImportoScadEuro", "ImportoFatt", "ImpPagato",
    "Insoluto", "Manuale", "CIG", "CUP" };

// The INSERT of a due date's row and its columns as the catalogue has them, written once for
// each table, engine and set of columns (a row without its registration's number leaves that
// column to the table's default): a posting writes rows for every entry.
struct InserimentoScadenze
{
    QString sql;
    QString sqlSenzaDoppioni; // on the server: a duplicate skipped, not failed
    std::vector<const Colonna *> colonne;
    std::vector<bool> chiave;
};

const InserimentoScadenze &inserimentoScadenze(
    const Tabella &t, const Dialetto &d, Motore motore, bool conNumReg)
{
    static std::map<std::tuple<const Tabella *, Motore, bool>, InserimentoScadenze> fatti;
    const auto chiave = std::make_tuple(&t, motore, conNumReg);
    if (const auto it = fatti.find(chiave); it != fatti.end())
        return it->second;
    InserimentoScadenze i;
    QStringList nomi, segnaposti;
    for (const char *nome : ColonneScadenza) {
        if (!conNumReg && qstrcmp(nome, "NumReg") == 0)
            continue;
        const Colonna *c = t.colonna(QString::fromLatin1(nome));
        i.colonne.push_back(c);
        i.chiave.push_back(t.inChiave(c->nome));
        nomi << c->nome;
        segnaposti << d.Segnaposto(c->tipo);
    }
    i.sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(t.nome, nomi.join(QStringLiteral(", ")), segnaposti.join(QStringLiteral(", ")));
    if (d.SavepointPerIstruzione())
        i.sqlSenzaDoppioni = d.InserisciSenzaDoppioni(i.sql);
    return fatti.emplace(chiave, std::move(i)).first->second;
}

// The invoicing program's schedule of the entry in the currency its rows are labelled with,
// whatever the payment condition's setting: the euro amounts for rows in euro, the invoice's own
// amounts for rows in the invoice's currency, else (rows in lire of an invoice in another
// currency) the euro amounts at the fixed rate. A company that keeps lire never gets euro
// amounts labelled as lire.
void LeggiFatScadenzeInMoneta(const Contesto &ctx, const ArgScriviScadenze &arg, RateScadenze &rate)
{
    const QString moneta = arg.psMoneta.trimmed();
    const QString monetaMov = arg.psMonetaMov.trimmed().isEmpty() ? moneta : arg.psMonetaMov.trimmed();
    const bool inEuro = UgualeTesto(moneta, ctx.gsCodEuro.trimmed());
    const bool proprie = !inEuro && UgualeTesto(moneta, monetaMov);
    if (!LeggiFatScadenze(
            ctx, arg.piAnnoFat, arg.plNumRifFat, rate, proprie ? QStringLiteral("S") : QStringLiteral("N"))
        || inEuro || proprie)
        return;
    for (Valuta &importo : rate.importi)
        importo = ConvertiDaEuro(ctx, importo, {}, std::nullopt, moneta, true, arg.piNumDec);
}

} // namespace

SegnoScadenza RegolaSegno(
    const QString &notaCredInvSegno, const QString &psSegno, const QString &pvTipo, const QString &psRagRB)
{
    SegnoScadenza s;
    if (UgualeTesto(notaCredInvSegno, "N")) {
        s.ragRB = psRagRB;
        s.entrataUscita = psSegno == u"+" ? QStringLiteral("E") : QStringLiteral("U");
        return s;
    }
    s.ragRB = UgualeTesto(notaCredInvSegno, "T") ? QStringLiteral("S") : psRagRB;
    const bool cliente = UgualeTesto(pvTipo, "3");
    s.entrataUscita = cliente ? QStringLiteral("E") : QStringLiteral("U");
    s.negato = (psSegno == u"-" && cliente) || (psSegno == u"+" && UgualeTesto(pvTipo, "2"));
    return s;
}

bool LeggiFatScadenze(const Contesto &ctx, int16_t piAnnoFat, int32_t plNumRifFat, RateScadenze &rate,
    const QString &psScadValuta)
{
    const Utilita &u = ggUtil();
    GestRecDat g;
    // In order of due date, whatever order the rows were stored in.
    const QString rec = g.ApriRecDat(ctx.Db(), ctx.gsConnessione, {},
        QStringLiteral("Select FatScadenze.* from FatScadenze Where Anno = ")
            + u.FormatSql(piAnnoFat, tiposql::Intero) + QStringLiteral(" And NumRif = ")
            + u.FormatSql(plNumRifFat, tiposql::Lungo)
            + QStringLiteral(" Order By DataScad, Importo, ImportoEuro, PagTipo"),
        false, tiporecdat::Snapshot);
    if (g.RecDatVuoto(rec))
        return false;
    // Read whole before anything is replaced: a failure leaves the caller's instalments as they were.
    const bool inEuro = UgualeTesto(psScadValuta, "N");
    RateScadenze lette;
    while (!g.FineRecDat(rec)) {
        lette.date.push_back(u.CData(g.LeggiCampo(rec, QStringLiteral("DataScad")), true));
        lette.importi.push_back(
            u.CValuta(g.LeggiCampo(rec, inEuro ? QStringLiteral("ImportoEuro") : QStringLiteral("Importo"))));
        lette.pagTipi.push_back(g.LeggiCampo(rec, QStringLiteral("PagTipo")).toString());
        g.ProssimoRec(rec);
    }
    rate = std::move(lette);
    return true;
}

std::optional<RateScadenze> RateDaScrivere(
    const Contesto &ctx, ArgScriviScadenze &arg, LettureScadenze &letture)
{
    ArgCalcScadenze calc;
    calc.ptDataDoc = arg.pvDataDoc;
    calc.pdImporto = arg.pdImporto - arg.pdImposta;
    calc.pdIva = arg.pdImposta;
    calc.psPagamento = arg.psPagamento;
    calc.psGruppo = arg.psGruppoScad;
    calc.psMastro = arg.psMastroScad;
    calc.psConto = arg.psContoScad;
    calc.piNumDec = arg.piNumDec;
    const RisultatoScadenze calcolo = CalcScadenze(ctx, calc, &letture);
    arg.piNumErr = calcolo.log.numErr;
    arg.psErrori = calcolo.log.testo;
    if (arg.piNumErr > 0)
        return std::nullopt;

    RateScadenze rate;
    const size_t n = static_cast<size_t>(std::max<int16_t>(calcolo.numRate, 0));
    rate.date.assign(calcolo.dateScad.begin(), calcolo.dateScad.begin() + static_cast<std::ptrdiff_t>(n));
    rate.importi.assign(calcolo.importi.begin(), calcolo.importi.begin() + static_cast<std::ptrdiff_t>(n));
    rate.pagTipi.assign(n, QString());
    // An entry that did not come from the invoicing program has no schedule there to look for.
    if (arg.piAnnoFat != 0 || arg.plNumRifFat != 0)
        LeggiFatScadenzeInMoneta(ctx, arg, rate);
    return rate;
}

void ScriviScadenze(const Contesto &ctx, SinkMessaggi &msg, ArgScriviScadenze &arg)
{
    LettureScadenze letture;
    ScriviScadenze(ctx, msg, arg, letture);
}

void ScriviScadenze(const Contesto &ctx, SinkMessaggi &msg, ArgScriviScadenze &arg, LettureScadenze &letture)
{
    const Utilita &u = ggUtil();
    const QString tabella = tabellaScadenze(arg.psTabella);
    if (!letture.notaCredInvSegno)
        letture.notaCredInvSegno = LeggiPersonal(
            ctx, QStringLiteral("Scadenze"), QStringLiteral("NotaCredInvSegno"), QStringLiteral("N"));
    const QString notaCredInvSegno = *letture.notaCredInvSegno;

    const std::optional<RateScadenze> calcolate = RateDaScrivere(ctx, arg, letture);
    if (!calcolate) {
        MostraMessaggio(
            msg, QStringLiteral("Errori nel calcolo scadenze: ") + QStringLiteral("\r\n") + arg.psErrori);
        return;
    }
    const RateScadenze &rate = *calcolate;

    const SegnoScadenza segno = RegolaSegno(notaCredInvSegno, arg.psSegno, arg.pvTipo, arg.psRagRB);
    const QVariant dataProt
        = arg.pvDataProt.isValid() && arg.pvDataProt != DataVuota ? QVariant(arg.pvDataProt) : QVariant();

    std::optional<Transazione> t;
    if (!letture.nellUnitaDelChiamante)
        t.emplace(ctx.Db(), ctx.gsConnessione);
    ComLock numeratore(ctx, msg);
    DbConn &conn = ctx.Db();
    const QString &k = ctx.gsConnessione;
    const Dialetto &d = conn.dialetto(k);
    const Tabella &catalogata = *catalogo().tabella(tabella);
    // Each row by one INSERT kept prepared, its values bound as a new row of the general
    // recordset binds them: the same text serves every instalment of every entry.
    const InserimentoScadenze &ins = inserimentoScadenze(catalogata, d, conn.motore(k), arg.plNumReg != 0);
    // The row's values in the statement's order, `pos` the next to set. Those that are the same for
    // every instalment keep what the entry's first row worked out.
    QVariantList valori;
    qsizetype pos = 0;
    const auto campo = [&]([[maybe_unused]] const char *nome, const QVariant &valore) {
        const size_t c = static_cast<size_t>(pos);
        Q_ASSERT(ins.colonne[c]->nome == QLatin1StringView(nome));
        QVariant v = ValoreNuovaRiga(catalogata.nome, *ins.colonne[c], ins.chiave[c], valore);
        if (pos < valori.size())
            valori[pos] = std::move(v);
        else
            valori << std::move(v);
        ++pos;
    };
    const auto fisso = [&](const char *nome, const QVariant &valore) {
        if (pos < valori.size())
            ++pos;
        else
            campo(nome, valore);
    };
    // False for a number taken meanwhile by another user. On the server the row is offered as
    // one the database may refuse as a duplicate, so the refusal needs no savepoint of its own;
    // a file undoes the failed statement alone, and skipping there would also skip a row
    // refused for any other reason.
    const auto aggiungi = [&] {
        if (d.SavepointPerIstruzione())
            return conn.ScriviLegato(k, ins.sqlSenzaDoppioni, valori) > 0;
        try {
            conn.ScriviLegato(k, ins.sql, valori);
        } catch (const ErroreVb &e) {
            if (!EChiaveDuplicata(e))
                throw;
            return false;
        }
        return true;
    };
    // The first instalment asks for the next number; each further one takes the number after
    // the one just written, and the duplicate-key retry settles a number taken meanwhile.
    int32_t prossimo = 0;
    for (size_t i = 0; i < rate.importi.size(); ++i) {
        if (rate.importi[i].zero())
            continue;
        const Valuta importo = segno.negato ? -rate.importi[i] : rate.importi[i];
        ImportiConvertiti convertiti;
        ConvertiValuta(ctx, importo, arg.pdCambio, arg.psOperatore, arg.psMoneta, convertiti);
        const int32_t numProg = prossimo > 0
            ? prossimo
            : numeratore.UltimoNumero(arg.piAnno, tabella, QStringLiteral("NumProg"), false);

        pos = 0;
        fisso("Anno", arg.piAnno);
        const qsizetype posNumProg = pos;
        campo("NumProg", numProg);
        fisso("Tipo", arg.pvTipo);
        fisso("GruppoScad", arg.psGruppoScad);
        fisso("MastroScad", arg.psMastroScad);
        fisso("ContoScad", arg.psContoScad);
        campo("DataScad", rate.date[i]);
        fisso("Pagamento", arg.psPagamento);
        campo("PagTipo", u.Vuoto(rate.pagTipi[i]) ? arg.psPagTipo : rate.pagTipi[i]);
        fisso("BancaCF", arg.psBancaCF);
        fisso("CCorrente", arg.psCCorrente);
        if (arg.plNumReg != 0)
            fisso("NumReg", arg.plNumReg);
        fisso("AnnoReg", arg.piAnnoReg);
        fisso("Prefisso", arg.psPreDoc);
        fisso("NumDoc", arg.psNumDoc);
        fisso("DataDoc", arg.pvDataDoc);
        fisso("PreProt", arg.psPreProt);
        fisso("NumProt", arg.psNumProt);
        fisso("DataProt", dataProt);
        fisso("Causale", arg.psCausale);
        campo("Rata", static_cast<int>(i + 1));
        fisso("Moneta", arg.psMoneta);
        fisso("Cambio", arg.pdCambio);
        fisso("RagRB", segno.ragRB);
        fisso("EntrataUscita", segno.entrataUscita);
        campo("ImportoScad", QVariant::fromValue(importo));
        campo("ImportoScadLire", QVariant::fromValue(convertiti.lire));
        campo("ImportoScadEuro", QVariant::fromValue(convertiti.euro));
        fisso("ImportoFatt", QVariant::fromValue(arg.pdImportoFatt));
        fisso("ImpPagato", 0);
        fisso("Insoluto", arg.pbInsoluto ? QStringLiteral("S") : QStringLiteral("N"));
        fisso("Manuale", QStringLiteral("N"));
        fisso("CIG", arg.psCIG);
        fisso("CUP", arg.psCUP);
        // A number taken meanwhile by another user: the next one, a few times at most.
        int32_t scritto = numProg;
        for (int tentativi = 0; !aggiungi(); ++tentativi) {
            if (tentativi >= TentativiNumero)
                throw ErroreVb(errori::ChiaveDuplicata,
                    QStringLiteral("Numero progressivo delle scadenze già usato: %1").arg(scritto),
                    QStringLiteral("ScriviScadenze"));
            ++scritto;
            const size_t c = static_cast<size_t>(posNumProg);
            valori[posNumProg] = ValoreNuovaRiga(catalogata.nome, *ins.colonne[c], ins.chiave[c], scritto);
        }
        prossimo = scritto + 1;
    }
    if (t)
        t->conferma();
}

void ScriviScadenze(ArgScriviScadenze &arg)
{
    ScriviScadenze(gContesto(), MessaggiProgramma(), arg);
}

} // namespace pn
