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
    if (arg.piNumErr > 0) {
        MostraMessaggio(
            msg, QStringLiteral("Errori nel calcolo scadenze: ") + QStringLiteral("\r\n") + arg.psErrori);
        return;
    }

    RateScadenze rate;
    const size_t n = static_cast<size_t>(std::max<int16_t>(calcolo.numRate, 0));
    rate.date.assign(calcolo.dateScad.begin(), calcolo.dateScad.begin() + static_cast<std::ptrdiff_t>(n));
    rate.importi.assign(calcolo.importi.begin(), calcolo.importi.begin() + static_cast<std::ptrdiff_t>(n));
    rate.pagTipi.assign(n, QString());
    // An entry that did not come from the invoicing program has no schedule there to look for.
    if (arg.piAnnoFat != 0 || arg.plNumRifFat != 0)
        LeggiFatScadenzeInMoneta(ctx, arg, rate);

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
    // The columns are looked up and the text written at the first row; every row of the call
    // gives the same fields in the same order.
    std::vector<const Colonna *> colonne;
    QStringList nomi, segnaposti;
    QVariantList valori;
    const auto campo = [&](const QString &nome, const QVariant &valore) {
        const size_t n = static_cast<size_t>(valori.size());
        if (n == colonne.size()) {
            colonne.push_back(catalogata.colonna(nome));
            nomi << colonne.back()->nome;
            segnaposti << d.Segnaposto(colonne.back()->tipo);
        }
        valori << ValoreNuovaRiga(catalogata, *colonne[n], valore);
    };
    QString sql;
    // False for a number taken meanwhile by another user. On the server the row is offered as
    // one the database may refuse as a duplicate, so the refusal needs no savepoint of its own;
    // a file undoes the failed statement alone, and skipping there would also skip a row
    // refused for any other reason.
    const auto aggiungi = [&] {
        if (d.SavepointPerIstruzione())
            return conn.ScriviLegato(k, d.InserisciSenzaDoppioni(sql), valori) > 0;
        try {
            conn.ScriviLegato(k, sql, valori);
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

        valori.clear();
        campo(QStringLiteral("Anno"), arg.piAnno);
        const qsizetype posNumProg = valori.size();
        campo(QStringLiteral("NumProg"), numProg);
        campo(QStringLiteral("Tipo"), arg.pvTipo);
        campo(QStringLiteral("GruppoScad"), arg.psGruppoScad);
        campo(QStringLiteral("MastroScad"), arg.psMastroScad);
        campo(QStringLiteral("ContoScad"), arg.psContoScad);
        campo(QStringLiteral("DataScad"), rate.date[i]);
        campo(QStringLiteral("Pagamento"), arg.psPagamento);
        campo(QStringLiteral("PagTipo"), u.Vuoto(rate.pagTipi[i]) ? arg.psPagTipo : rate.pagTipi[i]);
        campo(QStringLiteral("BancaCF"), arg.psBancaCF);
        campo(QStringLiteral("CCorrente"), arg.psCCorrente);
        if (arg.plNumReg != 0)
            campo(QStringLiteral("NumReg"), arg.plNumReg);
        campo(QStringLiteral("AnnoReg"), arg.piAnnoReg);
        campo(QStringLiteral("Prefisso"), arg.psPreDoc);
        campo(QStringLiteral("NumDoc"), arg.psNumDoc);
        campo(QStringLiteral("DataDoc"), arg.pvDataDoc);
        campo(QStringLiteral("PreProt"), arg.psPreProt);
        campo(QStringLiteral("NumProt"), arg.psNumProt);
        campo(QStringLiteral("DataProt"), dataProt);
        campo(QStringLiteral("Causale"), arg.psCausale);
        campo(QStringLiteral("Rata"), static_cast<int>(i + 1));
        campo(QStringLiteral("Moneta"), arg.psMoneta);
        campo(QStringLiteral("Cambio"), arg.pdCambio);
        campo(QStringLiteral("RagRB"), segno.ragRB);
        campo(QStringLiteral("EntrataUscita"), segno.entrataUscita);
        campo(QStringLiteral("ImportoScad"), QVariant::fromValue(importo));
        campo(QStringLiteral("ImportoScadLire"), QVariant::fromValue(convertiti.lire));
        campo(QStringLiteral("ImportoScadEuro"), QVariant::fromValue(convertiti.euro));
        campo(QStringLiteral("ImportoFatt"), QVariant::fromValue(arg.pdImportoFatt));
        campo(QStringLiteral("ImpPagato"), 0);
        campo(QStringLiteral("Insoluto"), arg.pbInsoluto ? QStringLiteral("S") : QStringLiteral("N"));
        campo(QStringLiteral("Manuale"), QStringLiteral("N"));
        campo(QStringLiteral("CIG"), arg.psCIG);
        campo(QStringLiteral("CUP"), arg.psCUP);
        if (sql.isEmpty())
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(tabella, nomi.join(QStringLiteral(", ")), segnaposti.join(QStringLiteral(", ")));
        // A number taken meanwhile by another user: the next one, a few times at most.
        int32_t scritto = numProg;
        for (int tentativi = 0; !aggiungi(); ++tentativi) {
            if (tentativi >= TentativiNumero)
                throw ErroreVb(errori::ChiaveDuplicata,
                    QStringLiteral("Numero progressivo delle scadenze già usato: %1").arg(scritto),
                    QStringLiteral("ScriviScadenze"));
            ++scritto;
            valori[posNumProg]
                = ValoreNuovaRiga(catalogata, *colonne[static_cast<size_t>(posNumProg)], scritto);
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
