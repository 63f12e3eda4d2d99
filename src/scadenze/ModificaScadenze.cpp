/*
 * Edits the due dates of one registration: stores or deletes single rows, clears the whole set, or
 * has the posting generate it again. Rows are reached in two ways: Anno and NumProg identify one
 * due date, while AnnoReg and NumReg tie a set of them to its registration. The in-use condition
 * is one shared SQL text placed inside the updates and deletes themselves, so a row taken between
 * the reading and the writing is left alone. The writing operations open a transaction and confirm
 * it last; a refusal met inside it leaves without confirming, which undoes the work done so far.
 */
#include "scadenze/ModificaScadenze.h"
#include "contesto/Messaggi.h"

#include "contesto/Contesto.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/Transazioni.h"
#include "platform/util/CodiciConto.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "regole/ConversioneValuta.h"
#include "scadenze/CalcScadenze.h"
#include "store/ComLock.h"
#include "store/UpdateNoKeyDoppia.h"

namespace pn {

namespace {

// Serves the numbering and the insert; the other statements spell the table name in their own
// text, so a rename must reach both.
const QString TabellaScadenze = QStringLiteral("Scadenze");

// A missing date comes either as an invalid QDate or as DataVuota, so both have to be tested.
bool DataPresente(const QDate &d)
{
    return d.isValid() && d != DataVuota;
}

QVariant TestoONull(const QString &testo)
{
    return ggUtil().Vuoto(testo) ? QVariant() : QVariant(testo);
}

// A blank exchange rate is passed as a null QVariant rather than as a number, so the conversion
// can tell "no rate" from a rate of zero.
ImportiConvertiti Equivalenti(const Contesto &ctx, const RegistrazioneScadenze &reg, Valuta importo)
{
    const Utilita &u = ggUtil();
    ImportiConvertiti convertiti;
    const QVariant cambio = u.Vuoto(reg.cambio) ? QVariant() : QVariant(u.CDoppio(reg.cambio));
    ConvertiValuta(ctx, importo, cambio, reg.monOper, reg.moneta, convertiti);
    return convertiti;
}

// How many due dates of the registration meet the condition.
int32_t ContaScadenze(const Contesto &ctx, int16_t annoReg, int32_t numRegScad, const QString &condizione)
{
    const Dialetto &d = ctx.Db().dialetto(ctx.gsConnessione);
    // The condition is pasted in as SQL text, not bound, so it must be a fixed text of the program
    // and never operator input. The year and number are bound, in the order of their placeholders.
    Lettura l = ctx.Db().Leggi(ctx.gsConnessione,
        QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE AnnoReg = %1 AND NumReg = %2 AND %3")
            .arg(
                d.Segnaposto(TipoCampo::Intero16, true), d.Segnaposto(TipoCampo::Intero32, true), condizione),
        { annoReg, numRegScad });
    return l.next() ? l.value(0).toInt() : 0;
}

int32_t InUsoRegistrazione(const Contesto &ctx, int16_t annoReg, int32_t numRegScad)
{
    return ContaScadenze(ctx, annoReg, numRegScad, CondizioneScadenzaInUso());
}

// Expects the number as the table holds it, that is NumRegScadenze() and not numReg, and a
// transaction opened by the caller, who decides whether the delete stands.
void CancScadenzeLibere(const Contesto &ctx, int16_t annoReg, int32_t numRegScad)
{
    const Dialetto &d = ctx.Db().dialetto(ctx.gsConnessione);
    ctx.Db().ScriviLegato(ctx.gsConnessione,
        QStringLiteral("DELETE FROM Scadenze WHERE AnnoReg = %1 AND NumReg = %2 AND NOT %3")
            .arg(d.Segnaposto(TipoCampo::Intero16, true), d.Segnaposto(TipoCampo::Intero32, true),
                CondizioneScadenzaInUso()),
        { annoReg, numRegScad });
}

// Inserts a row that has no number yet. The year must be set before MettiRiga, because the
// progressive is counted within that year; a row arriving with a number would keep it.
void ScriviNuova(const Contesto &ctx, SinkMessaggi &msg, const RegistrazioneScadenze &reg, RigaScadenza &riga,
    const ImportiConvertiti &convertiti)
{
    const Utilita &u = ggUtil();
    riga.anno = reg.AnnoNuoveScadenze();
    MettiRiga(ctx, msg, riga, true);

    GestRecDat g;
    // The condition that is never true opens a recordset with the table's columns and no rows,
    // since it is used only to add one.
    const QString rec = g.ApriRecDat(ctx.Db(), ctx.gsConnessione, {},
        QStringLiteral("Select * from ") + TabellaScadenze + QStringLiteral(" where 1 = 0"), false,
        tiporecdat::Dynaset, opzionidb::SoloAggiunte);
    const auto campo = [&](const char *nome, const QVariant &valore) {
        g.ScriviCampo(rec, QString::fromLatin1(nome), valore);
    };
    // Blank header texts leave their column unset in the new record instead of storing an empty
    // text.
    const auto seNonVuoto = [&](const char *nome, const QString &valore) {
        if (!u.Vuoto(valore))
            campo(nome, valore);
    };
    g.NuovoRec(rec);
    campo("Anno", riga.anno);
    campo("NumProg", riga.numProg);
    campo("PagTipo", riga.pagTipo);
    campo("DataScad", riga.dataScad);
    campo("ImportoScad", QVariant::fromValue(riga.importo));
    campo("Rata", riga.rata);
    campo("Tipo", reg.tipoConto);
    QString gruppo, mastro, conto;
    DividiConto(reg.clieForn, gruppo, mastro, conto);
    seNonVuoto("GruppoScad", gruppo);
    seNonVuoto("MastroScad", mastro);
    seNonVuoto("ContoScad", conto);
    seNonVuoto("Pagamento", reg.pagamento);
    seNonVuoto("BancaCF", reg.banca);
    seNonVuoto("CCorrente", reg.cCorrente);
    // Must be the same signed number the counts and deletes search for, or the new row would not
    // be found with its registration.
    campo("NumReg", reg.NumRegScadenze());
    campo("AnnoReg", reg.annoReg);
    seNonVuoto("PreProt", reg.preProt);
    campo("NumProt", u.CLungo(reg.numProt));
    // The empty date is stored as Null, as the posting stores it.
    campo("DataProt", DataPresente(reg.dataProt) ? QVariant(reg.dataProt) : QVariant());
    seNonVuoto("Prefisso", reg.preDoc);
    seNonVuoto("NumDoc", reg.numDoc);
    campo("DataDoc", DataPresente(reg.dataDoc) ? QVariant(reg.dataDoc) : QVariant());
    seNonVuoto("Causale", reg.causale);
    // Only "A" gives "U"; whatever else the header holds, blank included, gives "E".
    campo("EntrataUscita", UgualeTesto(reg.segnoPrinc, "A") ? QStringLiteral("U") : QStringLiteral("E"));
    seNonVuoto("RagRB", reg.ragRB);
    seNonVuoto("Moneta", reg.moneta);
    if (!u.Vuoto(reg.cambio))
        campo("Cambio", u.CDoppio(reg.cambio));
    if (!u.Vuoto(reg.importo))
        campo("ImportoFatt", QVariant::fromValue(u.CValuta(reg.importo)));
    campo("ImpPagato", 0);
    // This mark is what ScadenzeManuali counts.
    campo("Manuale", QStringLiteral("S"));
    campo("CUP", TestoONull(reg.cup));
    campo("CIG", TestoONull(reg.cig));
    campo("ImportoScadLire", QVariant::fromValue(convertiti.lire));
    campo("ImportoScadEuro", QVariant::fromValue(convertiti.euro));
    // The retry on a duplicate key may settle on another number than the one proposed by
    // MettiRiga, so the row takes back the number really written.
    int32_t scritto = riga.numProg;
    UpdateNoKeyDoppia(g, rec, QStringLiteral("NumProg"), scritto);
    riga.numProg = scritto;
    g.ChiudiRecDat(rec);
}

// The due-dates-only posting of the registration, with its bank and bank-receipt grouping.
ArgContabMovPn ArgRigenera(const RegistrazioneScadenze &reg, const ArgRigeneraScadenze &arg)
{
    ArgContabMovPn a;
    a.psFileTes = arg.fileTest;
    a.psFileDett = arg.fileDett;
    a.pbCreaScad = true;
    a.piAnno = reg.annoReg;
    a.plNumRegDa = reg.numReg;
    a.plNumRegA = reg.numReg;
    a.pbInTrans = true;
    a.pbScadDaPN = true;
    a.pbSoloScad = true;
    a.pvBanca = reg.banca;
    a.pvRagRB = reg.ragRB;
    a.psTipoArc = reg.tipoArcPn;
    return a;
}

} // namespace

int32_t MettiRiga(const Contesto &ctx, SinkMessaggi &msg, RigaScadenza &riga, bool pbRigaSuGrid)
{
    if (riga.numProg != 0)
        return 0;
    ComLock numeratore(ctx, msg);
    const int32_t numero
        = numeratore.UltimoNumero(riga.anno, TabellaScadenze, QStringLiteral("NumProg"), false);
    if (pbRigaSuGrid)
        riga.numProg = numero;
    return numero;
}

// Registration 120 is held as -120 when tipoArcPn is "A" and as 120 otherwise, so two
// registrations with the same year and number keep separate due dates.
int32_t RegistrazioneScadenze::NumRegScadenze() const
{
    return UgualeTesto(tipoArcPn, "A") ? -numReg : numReg;
}

// A document of 2023 registered in 2024 gets due dates numbered in 2023, so Anno and AnnoReg of
// one row can differ. The first belongs to the row's key, the second to the link with the
// registration.
int16_t RegistrazioneScadenze::AnnoNuoveScadenze() const
{
    return DataPresente(dataDoc) ? static_cast<int16_t>(dataDoc.year()) : annoReg;
}

QString TestoEsitoRiga(EsitoRigaScadenza esito)
{
    // There is no default case, so the compiler can warn when a new outcome has no message.
    switch (esito) {
    case EsitoRigaScadenza::Scritta:
        return {};
    case EsitoRigaScadenza::InUso:
        return QStringLiteral("Riga scadenza non Modificabile");
    case EsitoRigaScadenza::TipoMancante:
        return QStringLiteral("Codice Tipo Pagamento obbligatorio");
    case EsitoRigaScadenza::DataMancante:
        return QStringLiteral("Data Scadenza obbligatoria");
    case EsitoRigaScadenza::TipoNonValido:
        return QStringLiteral("Codice Tipo Pagamento non valido");
    }
    return {};
}

std::optional<QString> DescrizioneTipoPagamento(const Contesto &ctx, const QString &pagTipo)
{
    const Dialetto &d = ctx.Db().dialetto(ctx.gsConnessione);
    Lettura l = ctx.Db().Leggi(ctx.gsConnessione,
        QStringLiteral("SELECT Descrizione FROM PagTipi WHERE PagTipo = %1")
            .arg(d.Segnaposto(TipoCampo::Testo, true)),
        { pagTipo });
    if (!l.next())
        return std::nullopt;
    // A null description still returns a present, empty value: ScriviRigaScadenza tests only
    // presence, and a kind without description must pass as valid.
    return l.isNull(0) ? QString() : l.value(0).toString();
}

// COALESCE keeps the condition from becoming null: with NumRegPag and NumDist both null, a bare
// comparison would be unknown, NOT of it unknown too, and the free row would escape every update
// and delete. The outer parentheses let callers put NOT in front of the whole.
QString CondizioneScadenzaInUso()
{
    return QStringLiteral("(COALESCE(NumRegPag, 0) > 0 OR COALESCE(NumDist, 0) > 0 OR Utente IS NOT NULL)");
}

// The count can be out of date as soon as it is returned; AzzeraScadenze and RigeneraScadenze
// therefore count again within their own transactions.
int32_t ScadenzeInUso(const Contesto &ctx, const RegistrazioneScadenze &reg)
{
    return InUsoRegistrazione(ctx, reg.annoReg, reg.NumRegScadenze());
}

int32_t ScadenzeManuali(const Contesto &ctx, const RegistrazioneScadenze &reg)
{
    return ContaScadenze(ctx, reg.annoReg, reg.NumRegScadenze(), QStringLiteral("UPPER(Manuale) = 'S'"));
}

// The three checks on the row and the currency conversion come before the transaction opens, so a
// row refused there has touched nothing. A numProg of 0 selects the insert, any other value the
// update.
EsitoRigaScadenza ScriviRigaScadenza(
    const Contesto &ctx, SinkMessaggi &msg, const RegistrazioneScadenze &reg, RigaScadenza &riga)
{
    if (ggUtil().Vuoto(riga.pagTipo))
        return EsitoRigaScadenza::TipoMancante;
    if (!DataPresente(riga.dataScad))
        return EsitoRigaScadenza::DataMancante;
    if (!DescrizioneTipoPagamento(ctx, riga.pagTipo))
        return EsitoRigaScadenza::TipoNonValido;
    const ImportiConvertiti convertiti = Equivalenti(ctx, reg, riga.importo);

    DbConn &conn = ctx.Db();
    Transazione t(conn, ctx.gsConnessione);
    if (riga.numProg == 0) {
        // The insert works on a copy, handed back only after the commit. If writing or confirming
        // throws, the caller's row still has numProg 0 and a second attempt inserts it again
        // instead of updating a row that does not exist.
        RigaScadenza nuova = riga;
        ScriviNuova(ctx, msg, reg, nuova, convertiti);
        t.conferma();
        riga = nuova;
        return EsitoRigaScadenza::Scritta;
    }
    // Only while the row is still free: a payment recorded meanwhile wins over the edit.
    const Dialetto &d = conn.dialetto(ctx.gsConnessione);
    // Only the type, date, amounts and instalment change; Manuale is left as it was, so editing a
    // generated due date does not make it count as entered by hand.
    const int32_t toccate = conn.ScriviLegato(ctx.gsConnessione,
        QStringLiteral(
            "UPDATE Scadenze SET PagTipo = %1, DataScad = %2, ImportoScad = %3, Rata = %4, "
            "ImportoScadLire = %5, ImportoScadEuro = %6 WHERE Anno = %7 AND NumProg = %8 AND NOT %9")
            .arg(d.Segnaposto(TipoCampo::Testo), d.Segnaposto(TipoCampo::Data),
                d.Segnaposto(TipoCampo::Doppio), d.Segnaposto(TipoCampo::Intero16),
                d.Segnaposto(TipoCampo::Doppio), d.Segnaposto(TipoCampo::Doppio),
                d.Segnaposto(TipoCampo::Intero16, true), d.Segnaposto(TipoCampo::Intero32, true),
                CondizioneScadenzaInUso()),
        { riga.pagTipo, riga.dataScad, riga.importo.toDouble(), riga.rata, convertiti.lire.toDouble(),
            convertiti.euro.toDouble(), riga.anno, riga.numProg });
    // No row touched means in use or deleted meanwhile, and both are reported as InUso.
    if (toccate == 0)
        return EsitoRigaScadenza::InUso;
    t.conferma();
    return EsitoRigaScadenza::Scritta;
}

bool CancellaRigheScadenze(const Contesto &ctx, const std::vector<std::pair<int16_t, int32_t>> &chiavi)
{
    DbConn &conn = ctx.Db();
    const Dialetto &d = conn.dialetto(ctx.gsConnessione);
    Transazione t(conn, ctx.gsConnessione);
    const QString sql = QStringLiteral("DELETE FROM Scadenze WHERE Anno = %1 AND NumProg = %2 AND NOT %3")
                            .arg(d.Segnaposto(TipoCampo::Intero16, true),
                                d.Segnaposto(TipoCampo::Intero32, true), CondizioneScadenzaInUso());
    // With three keys and the second in use, the first row is already deleted when the loop stops;
    // leaving without confirming brings it back. An empty list confirms an empty transaction and
    // returns true.
    for (const auto &[anno, numProg] : chiavi) {
        // A row left behind is in use (or gone meanwhile, which counts as refused too).
        if (conn.ScriviLegato(ctx.gsConnessione, sql, { anno, numProg }) == 0)
            return false;
    }
    t.conferma();
    return true;
}

bool AzzeraScadenze(const Contesto &ctx, const RegistrazioneScadenze &reg)
{
    DbConn &conn = ctx.Db();
    Transazione t(conn, ctx.gsConnessione);
    // Counted again after the delete: a payment committed meanwhile keeps its row, and is seen.
    if (InUsoRegistrazione(ctx, reg.annoReg, reg.NumRegScadenze()) > 0)
        return false;
    CancScadenzeLibere(ctx, reg.annoReg, reg.NumRegScadenze());
    // With five due dates, one paid just after the first count, the delete removes four, this
    // count finds one, and the return undoes the four.
    if (InUsoRegistrazione(ctx, reg.annoReg, reg.NumRegScadenze()) > 0)
        return false;
    t.conferma();
    return true;
}

EsitoRigenera RigeneraScadenze(const Contesto &ctx, SinkMessaggi &msg, const RegistrazioneScadenze &reg,
    const ArgRigeneraScadenze &arg, const ScrittoreScadenze &scrittore)
{
    EsitoRigenera esito;
    DbConn &conn = ctx.Db();
    // The due-date writer's message is told once the unit of work is over.
    AvvisiDopoUnita avvisi(msg);
    // Opened after avvisi is declared, so it is destroyed first: the messages must outlive the
    // transaction, and swapping the two declarations would break that.
    Transazione t(conn, ctx.gsConnessione);
    if (InUsoRegistrazione(ctx, reg.annoReg, reg.NumRegScadenze()) > 0) {
        esito.inUso = true;
        return esito;
    }
    // The old rows go before the posting runs, otherwise the new due dates would be added to them.
    CancScadenzeLibere(ctx, reg.annoReg, reg.NumRegScadenze());
    if (InUsoRegistrazione(ctx, reg.annoReg, reg.NumRegScadenze()) > 0) {
        esito.inUso = true;
        return esito;
    }

    ArgContabMovPn a = ArgRigenera(reg, arg);
    if (scrittore)
        ContabMovPn(ctx, avvisi, a, scrittore);
    else
        ContabMovPn(ctx, avvisi, a);
    // The posting reports its errors through the argument structure, which is why it is a local,
    // modifiable copy.
    esito.numErr = a.piNumErr;
    esito.errori = a.psErrori;
    if (esito.numErr > 0)
        return esito; // the unit of work rolls back: the old due dates are there again
    t.conferma();
    return esito;
}

// Follows the posting's calculation without its writing: the first call gathers what is to be
// written, the second works out the instalments, and their amounts are added here.
std::optional<Valuta> TotaleScadenzeRigenerate(
    const Contesto &ctx, SinkMessaggi &msg, const RegistrazioneScadenze &reg, const ArgRigeneraScadenze &arg)
{
    std::optional<ArgScriviScadenze> scad = ScadenzeDaContabilizzare(ctx, msg, ArgRigenera(reg, arg));
    if (!scad)
        return std::nullopt;
    LettureScadenze letture;
    const std::optional<RateScadenze> rate = RateDaScrivere(ctx, *scad, letture);
    // A calculation that fails measures nothing: told apart from a condition that makes none.
    if (!rate)
        throw ErroreVb(0, QStringLiteral("Errori nel calcolo scadenze: \r\n") + scad->psErrori);
    // Instalments of 33.34, 33.33 and 33.33 give 100.00. An empty list gives the starting amount,
    // which is different from the missing value returned above.
    Valuta totale;
    for (const Valuta &importo : rate->importi)
        totale += importo;
    return totale;
}

} // namespace pn
