#include "store/ContabMovPn.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/Catalogo.h"
#include "platform/db/DbConn.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/Transazioni.h"
#include "platform/db/ValoriLetti.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "scadenze/CalcScadenze.h"
#include "scadenze/ScriviScadenze.h"
#include "store/ContabScadenze.h"
#include "store/LettureContab.h"
#include "store/ProgressiviConto.h"
#include "store/RigheArchivio.h"
#include "store/ScadenzeTestata.h"

#include <QHash>
#include <limits>
#include <vector>

namespace pn {

namespace {

// Headers held at a time by a posting.
constexpr int32_t TestatePerPagina = 500;

// Where an unknown table name is reported from.
const QString FonteTabelle = QStringLiteral("ContabMovPn");

// What a range without headers tells.
const QString NessunMovimento = QStringLiteral("Non ci sono movimenti nell'intervallo");

// Where the posting stands, for the text of an error.
struct Posizione
{
    int16_t anno = 0;
    int32_t numReg = 0;
    int32_t rigReg = 0;
    bool movimento = false;

    QString testo() const
    {
        if (!movimento)
            return {};
        QString t = QStringLiteral("Registrazione %1/%2").arg(anno).arg(numReg);
        if (rigReg > 0)
            t += QStringLiteral(", riga %1").arg(rigReg);
        return t + QStringLiteral(": ");
    }
};

// An amount as the operator reads it, with the decimals it needs.
QString importoLeggibile(Valuta v)
{
    return v.testo(v == v.arrotonda(ModoArrotonda::Vicino, 2) ? 2 : Valuta::Decimali);
}

// Debit minus credit of the entry's lines, in the management currency and in the entry's own.
// An entry that does not balance would unbalance the books and its accounts: refused before
// anything of it is written. So is an amount out of the amounts' range.
void ControllaQuadratura(const std::vector<RigaContab> &righe, const TestataContab &tes)
{
    Valuta gestione, moneta;
    const auto fonte = [&] { return QStringLiteral("ContabMovPn %1/%2").arg(tes.anno).arg(tes.numReg); };
    for (const RigaContab &r : righe) {
        // The texts are written only for an amount that is refused.
        if (!r.importo.entroLimiti())
            ControllaLimitiImporto(r.importo, QStringLiteral("Importo della riga %1").arg(r.rigReg), fonte());
        if (!r.importoMon.entroLimiti())
            ControllaLimitiImporto(
                r.importoMon, QStringLiteral("Importo in moneta della riga %1").arg(r.rigReg), fonte());
        const bool dare = r.dareAvere.compare(QStringLiteral("D"), Qt::CaseInsensitive) == 0;
        gestione += dare ? r.importo : -r.importo;
        moneta += dare ? r.importoMon : -r.importoMon;
    }
    if (gestione.zero() && moneta.zero())
        return;
    throw ErroreVb(errori::MovimentoNonQuadrato,
        QStringLiteral("dare e avere non quadrano: differenza %1 in moneta di conto, %2 in moneta della "
                       "registrazione")
            .arg(importoLeggibile(gestione), importoLeggibile(moneta)),
        fonte());
}

// The tables of one call, checked once.
struct TabelleContab
{
    QString testate;
    QString righe;
    QString iva; // empty in the due-dates-only mode
    QString righeArchivio, ivaArchivio; // empty in the due-dates-only mode
    QString righePostate; // where the other entries' posted lines are
};

// An entry's lines as its sums read them, and what the posting learns with them.
struct RigheLette
{
    std::vector<RigaContab> righe;
    int32_t numReg = 0;
    int32_t righeIva = 0; // the entry's VAT rows
    bool importiEntro = true; // every amount the copy carries is within the amounts' range
};

// An entry's header and its lines, read together.
struct MovimentoLetto
{
    TestataContab testata;
    RigheLette righe;
};

// How many rows of an entry were read, and whether every amount the copy carries on them is within
// the amounts' range.
struct ImportiLetti
{
    int32_t righe = 0;
    bool entro = true;
};

// The statement that reads an entry's lines, and where in its rows stand what the line itself
// does not hold.
struct LetturaRighe
{
    QString sql;
    QStringList colonne; // what it reads, in order
    int righeIva = 0; // the place of the count of the entry's VAT rows
    bool chiaveDueVolte = false; // the key is bound to the count before the lines' own condition
    std::vector<int> altriImporti; // the other amounts that the copy carries
};

// Only the columns the sums read and the amounts that the copy checks (`importi`): the copy itself
// goes by one statement. Whether the entry has VAT rows (in `iva`; none read when it is empty) comes
// with its lines: an entry without any (a plain general-ledger entry, a VAT transfer) reads, copies
// and deletes none. Made once for each set of tables and amounts.
const LetturaRighe &letturaRighe(const QString &righe, const QString &iva, const QStringList &importi)
{
    thread_local QHash<QString, LetturaRighe> fatte;
    const QString indice = righe + u'|' + iva + u'|' + importi.join(u',');
    if (auto it = fatte.constFind(indice); it != fatte.constEnd())
        return *it;
    const QStringList proprie = ColonneRigaContab();
    QStringList lette;
    for (const QString &c : proprie)
        lette << righe + u'.' + c;
    lette << QStringLiteral("Tabiva.RevCharge");
    LetturaRighe l;
    l.righeIva = static_cast<int>(lette.size());
    // The key bound into the count too, so that it is worked out once for the entry, not again
    // for each of its lines.
    l.chiaveDueVolte = !iva.isEmpty();
    lette << (iva.isEmpty()
            ? QStringLiteral("0")
            : QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE %1.Anno = ? AND %1.NumReg = ?)").arg(iva));
    for (const QString &c : importi)
        if (!proprie.contains(c, Qt::CaseInsensitive)) {
            l.altriImporti.push_back(static_cast<int>(lette.size()));
            lette << righe + u'.' + c;
        }
    l.sql = QStringLiteral("Select %1 from %2 Left Join Tabiva On %2.Iva = Tabiva.Iva where %2.Anno = ? and "
                           "%2.NumReg = ? Order by %2.Anno, %2.Numreg, %2.Rigreg")
                .arg(lette.join(QStringLiteral(", ")), righe);
    l.colonne = lette;
    return *fatte.insert(indice, std::move(l));
}

// The statement that reads one entry's header with its causal and its lines as `l` reads them, in
// one round trip, with the same values bound: the lines' fields come first and the header's after
// them, from the place `l.colonne.size()`, so that the rows after the first are read without the
// header's fields. A header without lines gives one row whose lines' fields are Null. Made once
// for each header table and lines statement.
const QString &letturaMovimento(const QString &testate, const QString &righe, const LetturaRighe &l)
{
    thread_local QHash<QString, QString> fatte;
    const QString indice = testate + u'|' + l.sql;
    if (auto it = fatte.constFind(indice); it != fatte.constEnd())
        return *it;
    return *fatte.insert(indice,
        QStringLiteral(
            "Select %1, %2 from %3 H Left Join %4 On %4.Anno = H.Anno and %4.NumReg = H.NumReg Left "
            "Join Tabiva On %4.Iva = Tabiva.Iva Left Join Causali C On C.Causale = H.Causale where "
            "H.Anno = ? and H.NumReg = ? Order by %4.Rigreg")
            .arg(l.colonne.join(QStringLiteral(", ")), ColonneTestataContab(), testate, righe));
}

// The statement that reads the amounts the copy checks (`importi`) on an entry's rows of `tabella`,
// from the second field on: made once for each table and set of amounts.
const QString &letturaImporti(const QString &tabella, const QStringList &importi)
{
    thread_local QHash<QString, QString> fatte;
    const QString indice = tabella + u'|' + importi.join(u',');
    if (auto it = fatte.constFind(indice); it != fatte.constEnd())
        return *it;
    QStringList lette { tabella + QStringLiteral(".NumReg") };
    for (const QString &c : importi)
        lette << tabella + u'.' + c;
    return *fatte.insert(indice,
        QStringLiteral("Select %1 from %2 where %2.Anno = ? and %2.NumReg = ?")
            .arg(lette.join(QStringLiteral(", ")), tabella));
}

class Contabilizzazione
{
public:
    Contabilizzazione(const Contesto &ctx, SinkMessaggi &msg, ArgContabMovPn &arg,
        const ScrittoreScadenze &scrivi, LettureScadenze *letture, const TabelleContab &tabelle,
        Posizione &pos)
        : ctx_(ctx)
        , msg_(msg)
        , arg_(arg)
        , scrivi_(scrivi)
        , letture_(letture)
        , tab_(tabelle)
        , pos_(pos)
    { }

    // One entry's header and lines, read together; nothing when the header is not there.
    std::optional<MovimentoLetto> LeggiMovimento(int16_t anno, int32_t numReg) const
    {
        const LetturaRighe &l = lettura();
        const QVariantList chiave { QVariant(static_cast<qlonglong>(anno)),
            QVariant(static_cast<qlonglong>(numReg)) };
        Lettura q = ctx_.Db().Leggi(ctx_.gsConnessione, letturaMovimento(tab_.testate, tab_.righe, l),
            l.chiaveDueVolte ? QVariantList(chiave) << chiave : chiave);
        std::optional<MovimentoLetto> m;
        while (q.next()) {
            if (!m) {
                m.emplace();
                m->testata = LeggiTestataContab(q, static_cast<int>(l.colonne.size()));
                if (q.isNull(0))
                    break;
            }
            aggiungiRiga(q, l, m->righe);
        }
        return m;
    }

    // Posts one entry, its lines read here unless `giaLette` holds them. False when the due-date
    // writer counted an error: the entry is then rolled back and the call stops.
    bool Movimento(const TestataContab &letta, const RigheLette *giaLette = nullptr)
    {
        const TestataContab tes = conCausaleConcatenata(letta);
        const bool completo = !arg_.pbSoloScad;
        Transazione t(ctx_.Db(), ctx_.gsConnessione, arg_.annidata);
        GestRecDat g;
        const QString D = tab_.righe;
        // Bound, so that every entry runs the statements prepared for the first.
        const QVariantList chiave { QVariant(static_cast<qlonglong>(tes.anno)),
            QVariant(static_cast<qlonglong>(tes.numReg)) };
        // The lines whole, for their copy one by one.
        const auto righeDa = [&](const QString &colonne) {
            return g.ApriRecDatLegato(ctx_.Db(), ctx_.gsConnessione, {},
                QStringLiteral(
                    "Select %1, Tabiva.RevCharge from %2 Left Join Tabiva On %2.Iva = Tabiva.Iva where "
                    "%2.Anno = ? and %2.NumReg = ? Order by %2.Anno, %2.Numreg, %2.Rigreg")
                    .arg(colonne, D),
                chiave, tiporecdat::Snapshot);
        };
        // Lines read with the header are used where they are, not copied.
        RigheLette proprie;
        if (giaLette == nullptr)
            proprie = leggiRighe(chiave);
        const RigheLette &lette = giaLette != nullptr ? *giaLette : proprie;
        if (lette.righe.empty())
            return true;
        const std::vector<RigaContab> &righe = lette.righe;
        if (completo)
            ControllaQuadratura(righe, tes);

        // As the lines: only the amounts that the copy checks, where the move does not check them
        // itself.
        const ImportiLetti iva = lette.righeIva <= 0 ? ImportiLetti {}
            : SpostamentoControllaImporti(ctx_, tab_.iva, tab_.ivaArchivio)
            ? ImportiLetti { lette.righeIva, true }
            : leggiImportiIva(chiave);
        const bool ivaLette = iva.righe > 0;

        arg_.plNumRegCont = lette.numReg;

        SommeMovimento somme;
        // The lines go to the archive by one statement; one by one, as the set returns them,
        // only when that one is refused, so that the error names the line it is about.
        const SpostamentoInArchivio righeSposte = completo && lette.importiEntro
            ? SpostaMovimentoLettoInArchivio(ctx_, tab_.righe, tab_.righeArchivio, tes.anno, tes.numReg,
                static_cast<int32_t>(righe.size()))
            : SpostamentoInArchivio {};
        const bool copiate = righeSposte.copiate;
        QString recArcRighe, recTutte;
        if (completo && !copiate) {
            recArcRighe = g.ApriRecDat(ctx_.Db(), ctx_.gsConnessione, {}, SqlTabellaVuota(tab_.righeArchivio),
                false, tiporecdat::Dynaset, opzionidb::SoloAggiunte);
            recTutte = righeDa(D + QStringLiteral(".*"));
        }
        // The progressives of the lines by one statement where the engine can; the rest one by one.
        sommeEProgressivi(
            tes, righe, somme,
            [&](size_t i) {
                if (copiate)
                    return;
                g.VaiPosizione(recTutte, static_cast<int32_t>(i));
                CopiaRigaInArchivio(g, recTutte, recArcRighe);
            },
            progressiviInsieme(tes, righe));
        // The VAT rows go by one statement too; one by one only when that one is refused.
        const SpostamentoInArchivio ivaSposta = ivaLette && iva.entro
            ? SpostaMovimentoLettoInArchivio(
                ctx_, tab_.iva, tab_.ivaArchivio, tes.anno, tes.numReg, iva.righe)
            : SpostamentoInArchivio {};
        if (ivaLette && !ivaSposta.copiate) {
            // The target only receives rows: nothing of it is read or kept.
            const QString recArcIva = g.ApriRecDat(ctx_.Db(), ctx_.gsConnessione, {},
                SqlTabellaVuota(tab_.ivaArchivio), false, tiporecdat::Dynaset, opzionidb::SoloAggiunte);
            CopiaRigheInArchivio(g,
                g.ApriRecDatLegato(ctx_.Db(), ctx_.gsConnessione, {},
                    QStringLiteral("Select * from %1 where %1.Anno = ? and %1.NumReg = ?").arg(tab_.iva),
                    chiave, tiporecdat::Snapshot),
                recArcIva);
        }

        if (!scadenze(tes, somme))
            return false;

        // VAT rows that the read found none of, in this unit of work on an entry this station
        // holds, need no delete; nor do rows the copy already took out of their table.
        if (completo)
            CancellaRigheOrigine(ctx_, righeSposte.tolte ? QString() : tab_.righe,
                ivaLette && !ivaSposta.tolte ? tab_.iva : QString(), tes.anno, tes.numReg);
        t.conferma();
        return true;
    }

    const TabelleContab &Tabelle() const { return tab_; }

    // One entry's lines, without its header.
    RigheLette LeggiRighe(int16_t anno, int32_t numReg) const
    {
        return leggiRighe(
            { QVariant(static_cast<qlonglong>(anno)), QVariant(static_cast<qlonglong>(numReg)) });
    }

    // What the due-date writer receives for an entry read by LeggiMovimento, its lines summed as
    // the due-dates-only posting sums them: nothing is written.
    std::optional<ArgScriviScadenze> ScadenzePreparate(const MovimentoLetto &m)
    {
        if (!arg_.pbSoloScad || m.righe.righe.empty())
            return std::nullopt;
        const TestataContab tes = conCausaleConcatenata(m.testata);
        arg_.plNumRegCont = m.righe.numReg;
        SommeMovimento somme;
        sommeEProgressivi(tes, m.righe.righe, somme, [](size_t) {});
        return PreparaScadenze(ctx_, tes, tes.causaleContab, somme, origine(), letture_);
    }

    // Posts an entry its caller wrote whole into the archive itself: nothing to read, copy or
    // delete.
    bool MovimentoInArchivio(
        const TestataContab &letta, const std::vector<RigaContab> &righe, const std::function<void()> &scrivi)
    {
        const TestataContab tes = conCausaleConcatenata(letta);
        Transazione t(ctx_.Db(), ctx_.gsConnessione, arg_.annidata);
        ControllaQuadratura(righe, tes);
        scrivi();
        arg_.plNumRegCont = tes.numReg;
        SommeMovimento somme;
        sommeEProgressivi(
            tes, righe, somme, [](size_t) {}, progressiviInsieme(tes, righe));
        if (!scadenze(tes, somme))
            return false;
        t.conferma();
        return true;
    }

private:
    // The header with the flags of its causal's chained causal, asked before the entry's unit of
    // work opens.
    TestataContab conCausaleConcatenata(const TestataContab &letta) const
    {
        TestataContab tes = letta;
        LeggiCausaleConcatenata(ctx_, msg_, tes.causaleContab);
        return tes;
    }

    // Read by a statement kept prepared, its fields by position: a posting reads the lines of
    // every entry.
    RigheLette leggiRighe(const QVariantList &chiave) const
    {
        const LetturaRighe &l = lettura();
        Lettura q = ctx_.Db().Leggi(
            ctx_.gsConnessione, l.sql, l.chiaveDueVolte ? QVariantList(chiave) << chiave : chiave);
        RigheLette r;
        while (q.next())
            aggiungiRiga(q, l, r);
        return r;
    }

    // The lines statement of the call's tables and mode.
    const LetturaRighe &lettura() const
    {
        const bool completo = !arg_.pbSoloScad;
        return letturaRighe(tab_.righe, completo ? tab_.iva : QString(),
            completo ? ImportiCopiati(ctx_, tab_.righe, tab_.righeArchivio) : QStringList());
    }

    // The line the reading stands on, added to `r`.
    void aggiungiRiga(const Lettura &q, const LetturaRighe &l, RigheLette &r) const
    {
        if (r.righe.empty()) {
            r.numReg = LungoLetto(q.value(0));
            r.righeIva = arg_.pbSoloScad ? 0 : LungoLetto(q.value(l.righeIva));
        }
        RigaContab riga = LeggiRigaContab(q);
        r.importiEntro = r.importiEntro && riga.importo.entroLimiti() && riga.importoMon.entroLimiti()
            && riga.imposta.entroLimiti() && riga.impostaMon.entroLimiti();
        for (const int i : l.altriImporti)
            r.importiEntro = r.importiEntro && ImportoLetto(q.value(i)).entroLimiti();
        r.righe.push_back(std::move(riga));
    }

    // The entry's VAT rows as the copy checks them, read as the lines are.
    ImportiLetti leggiImportiIva(const QVariantList &chiave) const
    {
        const QStringList importi = ImportiCopiati(ctx_, tab_.iva, tab_.ivaArchivio);
        Lettura q = ctx_.Db().Leggi(ctx_.gsConnessione, letturaImporti(tab_.iva, importi), chiave);
        ImportiLetti l;
        while (q.next()) {
            ++l.righe;
            for (int i = 1; i <= importi.size(); ++i)
                l.entro = l.entro && ImportoLetto(q.value(i)).entroLimiti();
        }
        return l;
    }

    // The progressives of an entry's lines written beforehand, moved together ahead of the
    // lines (see sommeEProgressivi).
    std::vector<bool> progressiviInsieme(const TestataContab &tes, const std::vector<RigaContab> &righe) const
    {
        if (arg_.pbSoloScad)
            return {};
        std::vector<RigaProgressivo> p;
        p.reserve(righe.size());
        for (const RigaContab &r : righe)
            p.push_back(RigaProgressivo {
                tes.anno, r.tipoPartita, r.gruppo, r.mastro, r.conto, r.dareAvere, r.importo });
        return AggiornaProgressiviInsieme(
            ctx_, p, tes.causaleContab.tipoCausale, tes.dataReg, arg_.psTipoArc);
    }

    // Each line added to the entry's sums and, when the posting copies, to its account's
    // progressive, after `copia(i)` has put line i into the archive when it goes alone; a line
    // whose progressive `mossi` says was moved already is not moved again.
    void sommeEProgressivi(const TestataContab &tes, const std::vector<RigaContab> &righe,
        SommeMovimento &somme, const std::function<void(size_t)> &copia, const std::vector<bool> &mossi = {})
    {
        const CausaleContab &causale = tes.causaleContab;
        const bool merciPossibili = FaScadenze(arg_.pbCreaScad, tes, causale)
            && causale.importNoCee.compare(QStringLiteral("S"), Qt::CaseInsensitive) == 0
            && causale.concSenzaCPartita;
        for (size_t i = 0; i < righe.size(); ++i) {
            const RigaContab &r = righe[i];
            pos_.rigReg = r.rigReg;
            AggiungiRigaContab(ctx_, msg_, somme, r, causale, merciPossibili);
            if (arg_.pbSoloScad)
                continue;
            copia(i);
            if (i < mossi.size() && mossi[i])
                continue;
            AggiornaProgressivo(ctx_,
                RigaProgressivo {
                    tes.anno, r.tipoPartita, r.gruppo, r.mastro, r.conto, r.dareAvere, r.importo },
                causale.tipoCausale, tes.dataReg, arg_.psTipoArc);
        }
        pos_.rigReg = 0;
    }

    // The entry's due dates, when it makes any, and those another program filed under its
    // protocol. False when the due-date writer counted an error.
    bool scadenze(const TestataContab &tes, const SommeMovimento &somme)
    {
        const CausaleContab &causale = tes.causaleContab;
        if (std::optional<ArgScriviScadenze> scad
            = PreparaScadenze(ctx_, tes, causale, somme, origine(), letture_)) {
            scad->piNumErr = 0;
            scad->psErrori.clear();
            scrivi_(ctx_, msg_, *scad);
            if (scad->piNumErr > 0) {
                arg_.piNumErr = static_cast<int16_t>(arg_.piNumErr + scad->piNumErr);
                arg_.psErrori += scad->psErrori;
                return false;
            }
        }

        // Due dates that another program of the suite filed under the document's protocol take
        // the entry's number. Only an entry that opens a receivable or a payable owns any: the
        // cash and the withholding registrations repeat the invoice's protocol and counterpart.
        if (ApreScadenze(causale))
            AggNumRegScad(ctx_, tes.anno, tes.preProt, tes.numProt, tes.dataProt,
                NumeroScadenze(arg_.psTipoArc, arg_.plNumRegCont),
                ScadenzeProprie { somme.tipoPartitaPrima, somme.gruppoCliFor, somme.mastroCliFor,
                    somme.contoCliFor, UgualeTesto(causale.regInsoluto, "S") });

        return true;
    }

    // Where the entry's due dates come from, besides its header, causal and sums.
    OrigineScadenze origine() const
    {
        OrigineScadenze o;
        o.creaScad = arg_.pbCreaScad;
        o.scadDaPN = arg_.pbScadDaPN;
        o.banca = arg_.pvBanca;
        o.ragRB = arg_.pvRagRB;
        o.tabellaTestate = tab_.testate;
        o.tabellaRighePostate = tab_.righePostate;
        o.tipoArchivio = arg_.psTipoArc;
        o.numRegCont = arg_.plNumRegCont;
        return o;
    }

    const Contesto &ctx_;
    SinkMessaggi &msg_;
    ArgContabMovPn &arg_;
    const ScrittoreScadenze &scrivi_;
    LettureScadenze *letture_;
    const TabelleContab &tab_;
    Posizione &pos_;
};

TabelleContab TabelleDellaChiamata(const ArgContabMovPn &arg)
{
    TabelleContab t;
    t.testate = TabellaNota(arg.psFileTes, FonteTabelle).nome;
    t.righe = TabellaNota(arg.psFileDett, FonteTabelle).nome;
    const auto archivio = TabelleDiArchivio(arg.psTipoArc);
    if (!arg.pbSoloScad) {
        if (!archivio)
            throw ErroreVb(errori::ArgomentoNonValido,
                QStringLiteral("Archivio sconosciuto: \"%1\"").arg(arg.psTipoArc),
                QStringLiteral("ContabMovPn"));
        t.iva = TabellaNota(arg.psFileIva, FonteTabelle).nome;
        t.righeArchivio = TabellaNota(archivio->righe, FonteTabelle).nome;
        t.ivaArchivio = TabellaNota(archivio->iva, FonteTabelle).nome;
    }
    // In the due-dates-only mode the source lines are the posted ones.
    t.righePostate = archivio ? TabellaNota(archivio->righe, FonteTabelle).nome : t.righe;
    return t;
}

} // namespace

namespace {

// Runs `corpo` on a posting set up for the call, and counts and tells its first error.
void posta(const Contesto &ctx, SinkMessaggi &msg, ArgContabMovPn &arg,
    const ScrittoreScadenze &scriviScadenze, LettureScadenze *letture,
    const std::function<void(Contabilizzazione &, Posizione &)> &corpo)
{
    const Utilita &u = ggUtil();
    arg.piNumErr = 0;
    Posizione pos;
    // The due-date writer's message waits until the entry's unit of work is over (or the
    // caller's, which keeps it in turn).
    AvvisiDopoUnita avvisi(msg);
    try {
        const TabelleContab tabelle = TabelleDellaChiamata(arg);
        Contabilizzazione c(ctx, avvisi, arg, scriviScadenze, letture, tabelle, pos);
        corpo(c, pos);
    } catch (const ErroreVb &e) {
        ++arg.piNumErr;
        arg.psErrori += QStringLiteral(" (ContabMovPn) Errore n°") + QString::number(u.NumeroErrore(e.numero))
            + u' ' + pos.testo() + e.descrizione;
    }
}

void contabilizza(const Contesto &ctx, SinkMessaggi &msg, ArgContabMovPn &arg,
    const ScrittoreScadenze &scriviScadenze, LettureScadenze *letture)
{
    posta(ctx, msg, arg, scriviScadenze, letture, [&](Contabilizzazione &c, Posizione &pos) {
        // One entry (every posting of a commit): its header and its lines in one reading.
        if (arg.plNumRegDa > 0 && arg.plNumRegDa == arg.plNumRegA) {
            const std::optional<MovimentoLetto> m = c.LeggiMovimento(arg.piAnno, arg.plNumRegDa);
            if (!m) {
                arg.psMsg = NessunMovimento;
                return;
            }
            pos = Posizione { m->testata.anno, m->testata.numReg, 0, true };
            c.Movimento(m->testata, &m->righe);
            return;
        }
        // The headers a page at a time by number, each page read whole before its entries are
        // posted: no statement stays open across the writes, and a long range holds one page.
        int32_t da = arg.plNumRegDa;
        for (bool prima = true;; prima = false) {
            const std::vector<TestataContab> testate = LeggiTestateContab(
                ctx, c.Tabelle().testate, arg.piAnno, da, arg.plNumRegA, TestatePerPagina);
            if (testate.empty() && prima) {
                arg.psMsg = NessunMovimento;
                return;
            }
            for (const TestataContab &tes : testate) {
                pos = Posizione { tes.anno, tes.numReg, 0, true };
                if (!c.Movimento(tes))
                    return;
            }
            if (static_cast<int32_t>(testate.size()) < TestatePerPagina)
                break;
            // A page that does not move the range forward ends it: past a number not above zero
            // the next page would have no lower bound, past the top of the type none at all.
            const int64_t prossimo = static_cast<int64_t>(testate.back().numReg) + 1;
            if (prossimo <= 0 || prossimo <= da || prossimo > std::numeric_limits<int32_t>::max())
                break;
            da = static_cast<int32_t>(prossimo);
        }
    });
}

// The payment conditions and accounts of the due dates, read once for the call's entries and
// only for them, with the writer of the due dates that reads them from there. Each entry is
// posted in a unit of work of its own, which also takes back its due dates.
class ScadenzeDellaChiamata
{
public:
    ScadenzeDellaChiamata()
        : scrivi([this](const Contesto &c, SinkMessaggi &m, ArgScriviScadenze &a) {
            ScriviScadenze(c, m, a, letture);
        })
    {
        letture.nellUnitaDelChiamante = true;
    }
    // The writer holds this object's letture.
    ScadenzeDellaChiamata(const ScadenzeDellaChiamata &) = delete;
    ScadenzeDellaChiamata &operator=(const ScadenzeDellaChiamata &) = delete;

    LettureScadenze letture;
    const ScrittoreScadenze scrivi;
};

} // namespace

void ContabMovPn(
    const Contesto &ctx, SinkMessaggi &msg, ArgContabMovPn &arg, const ScrittoreScadenze &scriviScadenze)
{
    contabilizza(ctx, msg, arg, scriviScadenze, nullptr);
}

void ContabMovPn(const Contesto &ctx, SinkMessaggi &msg, ArgContabMovPn &arg)
{
    ScadenzeDellaChiamata scadenze;
    contabilizza(ctx, msg, arg, scadenze.scrivi, &scadenze.letture);
}

std::optional<ArgScriviScadenze> ScadenzeDaContabilizzare(
    const Contesto &ctx, SinkMessaggi &msg, const ArgContabMovPn &richiesta)
{
    ArgContabMovPn arg = richiesta;
    arg.pbSoloScad = true;
    const TabelleContab tabelle = TabelleDellaChiamata(arg);
    Posizione pos;
    const ScrittoreScadenze nessuno;
    Contabilizzazione c(ctx, msg, arg, nessuno, nullptr, tabelle, pos);
    const std::optional<MovimentoLetto> m = c.LeggiMovimento(arg.piAnno, arg.plNumRegDa);
    return m ? c.ScadenzePreparate(*m) : std::nullopt;
}

void ContabMovimentoInArchivio(const Contesto &ctx, SinkMessaggi &msg, ArgContabMovPn &arg,
    const TestataContab &tes, const std::vector<RigaContab> &righe, const std::function<void()> &scriviRighe)
{
    ScadenzeDellaChiamata scadenze;
    posta(ctx, msg, arg, scadenze.scrivi, &scadenze.letture, [&](Contabilizzazione &c, Posizione &pos) {
        pos = Posizione { tes.anno, tes.numReg, 0, true };
        c.MovimentoInArchivio(tes, righe, scriviRighe);
    });
}

ArgContabMovPn ArgMovimentoScritto(const DescrittoreArchivio &archivio, int16_t anno, int32_t numReg)
{
    ArgContabMovPn arg;
    arg.psFileTes = archivio.testata;
    arg.psFileDett = archivio.righe;
    arg.psFileIva = archivio.iva;
    arg.piAnno = anno;
    arg.plNumRegDa = numReg;
    arg.plNumRegA = numReg;
    arg.pbInTrans = true;
    arg.psTipoArc = archivio.tipoArchivio;
    arg.annidata = Annidata::Unita;
    return arg;
}

void ContabMovimentoScrittoInArchivio(
    const Contesto &ctx, SinkMessaggi &msg, ArgContabMovPn &arg, const TestataContab &tes)
{
    ScadenzeDellaChiamata scadenze;
    posta(ctx, msg, arg, scadenze.scrivi, &scadenze.letture, [&](Contabilizzazione &c, Posizione &pos) {
        pos = Posizione { tes.anno, tes.numReg, 0, true };
        const RigheLette righe = c.LeggiRighe(tes.anno, tes.numReg);
        if (righe.righe.empty())
            return;
        // What the copy into the archive would have refused is not posted where it stands either.
        if (!righe.importiEntro)
            throw ErroreVb(errori::Overflow,
                QStringLiteral("Un importo delle righe è fuori dai limiti ammessi (%1)")
                    .arg(Valuta::TestoLimiti()),
                QStringLiteral("ContabMovPn"));
        c.MovimentoInArchivio(tes, righe.righe, [] {});
    });
}

void ContabMovPn(ArgContabMovPn &arg)
{
    ContabMovPn(gContesto(), MessaggiProgramma(), arg);
}

} // namespace pn
