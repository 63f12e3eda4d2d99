/*
 * Writes the SELECT behind the lines grid of both editors and describes the columns it returns.
 * ComponiSqlRighe merges the operator's personal columns with the grid's own into one ordered
 * list, and from it fills the select list together with the names, captions and table columns of
 * the result. ProprietaCampoRighe later reads those lists by position, so they must keep the same
 * order and length. Computed names are recognised by ColonnaCalcolataRighe and turned into SQL by
 * NomeColEsprDett. No query runs here: the functions only return text and values.
 */
#include "righe/SqlRigheDettDiv.h"

#include "platform/db/Catalogo.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"

#include <utility>

namespace pn {

namespace {

// In SQL a Null operand makes a whole || chain Null, so each part that may be missing becomes an
// empty text first.
QString Testo(const QString &colonna)
{
    return QStringLiteral("COALESCE(%1, '')").arg(colonna);
}

// A date as "dd/MM/yyyy", empty when Null: both engines give a date as ISO text.
QString Data(const QString &colonna)
{
    // Only the first ten characters are used: 2024-03-15 is cut at positions 9, 6 and 1 into
    // 15/03/2024. The outer COALESCE covers all the pieces at once, since a Null date makes every
    // one of them Null.
    const QString d = QStringLiteral("CAST(%1 AS VARCHAR(10))").arg(colonna);
    return QStringLiteral(
        "COALESCE(substr(%1, 9, 2) || '/' || substr(%1, 6, 2) || '/' || substr(%1, 1, 4), '')")
        .arg(d);
}

QString Unisci(const QStringList &parti)
{
    return parti.join(QStringLiteral(" || "));
}

// Each name here needs its branch in NomeColEsprDett: without one the expression would be empty
// and the select list would hold a bare "AS name", which is not valid SQL.
const char *const Calcolate[] = { "Conto", "Dare", "Avere", "Protocollo", "Documento", "ControPartita" };

// The grid's own columns in order: a column of the working table, or a computed name.
const char *const Fisse[] = { "=Anno", "=NumReg", "=RigReg", "=RigLiv", "Conto", "=GruppoPartita",
    "=MastroPartita", "=ContoPartita", "=TipoPartita", "PianoConti.Descrizione", "=ImportoMon", "Dare",
    "Avere", "=DareAvere", "Protocollo", "Documento", "ControPartita", "=GruppoCPartita", "=MastroCPartita",
    "=ContoCPartita", "=TipoCPartita", "=CentroDiCosto", "=DescrAgg", "=Importo", "=PreProt", "=NumProt",
    "=DataProt", "=PreDoc", "=NumDoc", "=DataDoc", "=Cambio", "=CompGiornMens", "=DataCompDa", "=DataCompA",
    "=IvaPerCassa" };

// The captions of the lines grids' columns whose names are not words, as the line fields name
// them; a column not listed ("Conto", "Dare", "Iva", the line's key) shows its own name.
constexpr std::pair<const char *, const char *> TitoliRighe[] = {
    { "TipoPartita", "Tipo conto" },
    { "GruppoPartita", "Gruppo" },
    { "MastroPartita", "Mastro" },
    { "ContoPartita", "Conto partita" },
    { "ImportoMon", "Importo moneta registrazione" },
    { "DareAvere", "D/A" },
    { "ControPartita", "Contropartita" },
    { "GruppoCPartita", "Gruppo contropartita" },
    { "MastroCPartita", "Mastro contropartita" },
    { "ContoCPartita", "Conto contropartita" },
    { "TipoCPartita", "Tipo contropartita" },
    { "CentroDiCosto", "Centro di costo" },
    { "DescrAgg", "Descrizione aggiuntiva" },
    { "Importo", "Importo moneta di conto" },
    { "PreProt", "Prefisso protocollo" },
    { "NumProt", "Numero protocollo" },
    { "DataProt", "Data protocollo" },
    { "PreDoc", "Prefisso documento" },
    { "NumDoc", "Numero documento" },
    { "DataDoc", "Data documento" },
    { "CompGiornMens", "Tipo competenza" },
    { "DataCompDa", "Competenza dal" },
    { "DataCompA", "Competenza al" },
    { "IvaPerCassa", "Iva per cassa" },
    { "ImpostaMon", "Imposta" },
    { "Imposta", "Imposta moneta di conto" },
    { "ImpostaIndetrMon", "Imposta indetraibile" },
    { "ImpostaIndetr", "Imposta indetraibile moneta di conto" },
    { "BeneUsato", "Bene usato" },
    { "SoggRitAcc", "Ritenuta d'acconto" },
    { "BlackList", "Black list" },
    { "GruppoBlackList", "Gruppo black list" },
    { "MastroBlackList", "Mastro black list" },
    { "ContoBlackList", "Conto black list" },
};

} // namespace

QString TitoloColonnaRighe(const QString &nome)
{
    for (const auto &[colonna, titolo] : TitoliRighe)
        if (UgualeTesto(nome, QLatin1String(colonna)))
            return QString::fromUtf8(titolo);
    return nome;
}

bool ColonnaCalcolataRighe(const QString &nome)
{
    for (const char *c : Calcolate)
        if (UgualeTesto(nome, QLatin1String(c)))
            return true;
    return false;
}

QString NomeColEsprDett(const QString &nome, const QString &tabella)
{
    // Columns are qualified by the table because the statement joins others, where a bare name
    // could be ambiguous.
    const auto col = [&tabella](const char *c) { return tabella + u'.' + QLatin1String(c); };
    const QString trattino = QStringLiteral("'-'");
    const QString spazio = QStringLiteral("' '");
    // The dashes stay when a part is missing: group 10, no ledger and account 5 give "10--5", so
    // the account keeps its third place.
    if (UgualeTesto(nome, QStringLiteral("Conto")))
        return u'('
            + Unisci({ Testo(col("GruppoPartita")), trattino, Testo(col("MastroPartita")), trattino,
                Testo(col("ContoPartita")) })
            + u')';
    if (UgualeTesto(nome, QStringLiteral("ControPartita")))
        return u'('
            + Unisci({ Testo(col("GruppoCPartita")), trattino, Testo(col("MastroCPartita")), trattino,
                Testo(col("ContoCPartita")) })
            + u')';
    // The side letter decides which column gets the amount: a line with D and 100 shows 100 under
    // Dare and Null under Avere. The arguments are filled in one pass, so inserted text is not
    // searched for placeholders again.
    if (UgualeTesto(nome, QStringLiteral("Dare")) || UgualeTesto(nome, QStringLiteral("Avere")))
        return QStringLiteral("CASE WHEN %1 = %2 THEN %3 ELSE NULL END")
            .arg(col("DareAvere"),
                ggUtil().FormatSql(
                    UgualeTesto(nome, QStringLiteral("Dare")) ? QStringLiteral("D") : QStringLiteral("A"),
                    tiposql::Testo),
                col("ImportoMon"));
    // The number decides: without it the column is Null even if a prefix or a date is there.
    // Prefix A, number 12 and 2024-03-15 give "A 12 15/03/2024".
    if (UgualeTesto(nome, QStringLiteral("Protocollo")))
        return QStringLiteral("CASE WHEN %1 IS NULL THEN NULL ELSE %2 END")
            .arg(col("NumProt"),
                Unisci({ Testo(col("PreProt")), spazio,
                    QStringLiteral("LTRIM(CAST(%1 AS VARCHAR(20)))").arg(col("NumProt")), spazio,
                    Data(col("DataProt")) }));
    // Unlike the protocol this is not Null when its number is missing: a line with no document
    // data gives just the two spaces.
    if (UgualeTesto(nome, QStringLiteral("Documento")))
        return Unisci({ Testo(col("PreDoc")), spazio, Testo(col("NumDoc")), spazio, Data(col("DataDoc")) });
    return {};
}

SqlRighe ComponiSqlRighe(const RichiestaSqlRighe &r)
{
    const QString &w = r.righeApp;
    // Personal columns count only while their list is in force; otherwise the grid shows its own
    // alone.
    const ColonnePersonali *pers = r.personali && r.personali->inVigore ? r.personali : nullptr;
    struct Colonna
    {
        QString espressione, nome;
        QString colonnaTabella;
        QString titolo;
    };
    // The working table's column that a field names, or empty.
    const auto dellaTabella = [&w](const QString &campo) {
        // For a working table named Righe, "Righe.Importo" gives "Importo", while
        // "PianoConti.Descrizione" and a bare computed name give an empty text.
        const qsizetype punto = campo.lastIndexOf(u'.');
        return punto > 0 && UgualeTesto(campo.left(punto), w) ? campo.mid(punto + 1) : QString();
    };
    QStringList fisse = r.fisse;
    if (fisse.isEmpty())
        for (const char *f : Fisse)
            fisse << QString::fromLatin1(f);
    const auto calcolata = [&r](const QString &nome) {
        // A list given by the caller replaces the default one, so a default computed name left out
        // of it is written as a plain column.
        if (r.calcolate.isEmpty())
            return ColonnaCalcolataRighe(nome);
        for (const QString &c : r.calcolate)
            if (UgualeTesto(c, nome))
                return true;
        return false;
    };
    std::vector<Colonna> proprie;
    for (const QString &voce : std::as_const(fisse)) {
        QString campo, espressione, nome;
        // Each entry takes one of three forms: "=Importo" becomes the working table's Importo, a
        // computed name becomes its expression, and "PianoConti.Descrizione" is used as it stands
        // under the name Descrizione.
        if (voce.startsWith(u'=')) {
            nome = voce.mid(1);
            campo = w + u'.' + nome;
            espressione = campo;
        } else if (calcolata(voce)) {
            campo = nome = voce;
            espressione = NomeColEsprDett(voce, w);
        } else {
            campo = espressione = voce;
            nome = voce.mid(voce.indexOf(u'.') + 1);
        }
        // The comparison is on the full field, not on the result name: a field already in the
        // personal list is shown there, in the operator's place, and not twice.
        if (pers && pers->Trova(campo))
            continue;
        proprie.push_back({ espressione, nome, dellaTabella(campo), TitoloColonnaRighe(nome) });
    }
    const auto presa = [&proprie](const QString &nome) {
        for (const Colonna &c : proprie)
            if (UgualeTesto(c.nome, nome))
                return true;
        return false;
    };

    SqlRighe q;
    std::vector<Colonna> tutte;
    if (pers)
        for (const ColonnaPersonale &c : pers->colonne) {
            // Columns are looked up by name and the personal ones come first, so a personal column
            // sharing a name with one of the grid's own would be found in its place. It is left
            // out and recorded.
            if (presa(c.NomeRisultato())) {
                q.scartate << c.campo;
                continue;
            }
            // A caption of the operator's own is shown as given.
            tutte.push_back({ c.calcolata ? NomeColEsprDett(c.campo, w) : c.campo, c.NomeRisultato(),
                c.calcolata ? QString() : dellaTabella(c.campo),
                c.titolo.isEmpty() ? TitoloColonnaRighe(c.NomeRisultato()) : c.titolo });
        }
    // The own columns are moved only now, because presa reads their names during the loop above.
    for (Colonna &c : proprie)
        tutte.push_back(std::move(c));

    QStringList elenco;
    for (const Colonna &c : tutte) {
        elenco << c.espressione + QStringLiteral(" AS ") + IdentificatoreSql(c.nome);
        // Taken before the name is appended, so the size is this column's own index. It stays -1
        // when no column shows RigReg.
        if (UgualeTesto(c.colonnaTabella, QStringLiteral("RigReg")))
            q.colonnaRiga = static_cast<int>(q.nomi.size());
        q.nomi << c.nome;
        q.titoli << c.titolo;
        q.colonneTabella << c.colonnaTabella;
    }
    const Utilita &u = ggUtil();
    // The inner join drops lines without a header; the left join keeps those whose account is not
    // in the chart. The condition on the first line is added only above 1, and all three
    // statements inherit it.
    const QString base
        = QStringLiteral("SELECT %1 FROM %2 INNER JOIN %3 ON %2.Anno = %3.Anno AND %2.NumReg = %3.NumReg"
                         " LEFT JOIN PianoConti ON PianoConti.Gruppo = %2.GruppoPartita"
                         " AND PianoConti.Mastro = %2.MastroPartita AND PianoConti.Conto = %2.ContoPartita"
                         " WHERE %2.Anno = %4 AND %2.NumReg = %5")
              .arg(elenco.join(QStringLiteral(", ")), w, r.testata, u.FormatSql(r.anno, tiposql::Intero),
                  u.FormatSql(r.numReg, tiposql::Lungo))
        + (r.primaRiga > 1
                ? QStringLiteral(" AND %1.RigReg >= %2").arg(w, u.FormatSql(r.primaRiga, tiposql::Lungo))
                : QString());
    q.testo = base + QStringLiteral(" ORDER BY %1.RigReg").arg(w);
    // No order is needed for a single line, and the text ends at the equals sign because the
    // caller appends the placeholder.
    q.perRiga = base + QStringLiteral(" AND %1.RigReg = ").arg(w);
    q.perIntervallo
        = base + QStringLiteral(" AND %1.RigReg >= ? AND %1.RigReg <= ? ORDER BY %1.RigReg").arg(w);
    return q;
}

QVariant ProprietaCampoRighe(
    const SqlRighe &sql, const QString &tabella, int colonna, const QVariant &proprieta)
{
    const QString nome = proprieta.toString().toLower();
    const bool esiste = colonna >= 0 && colonna < sql.nomi.size();
    const QString sorgente = esiste ? sql.colonneTabella.value(colonna) : QString();
    const Tabella *t = catalogo().tabella(tabella);
    // The column is looked up only through its table, so t is set whenever c is, and the answers
    // below need to test c alone.
    const Colonna *c = t && !sorgente.isEmpty() ? t->colonna(sorgente) : nullptr;
    if (nome == u"type")
        return c ? int(CodiceTipoCampo(c->tipo)) : 10;
    // This is the name in the result, which a computed column also has; "sourcefield" gives the
    // catalogue's spelling instead.
    if (nome == u"name")
        return esiste ? sql.nomi.at(colonna) : QString();
    if (nome == u"sourcefield")
        return c ? c->nome : QString();
    if (nome == u"sourcetable")
        return c ? t->nome : QString();
    if (nome == u"dataupdatable")
        return c != nullptr;
    // The catalogue keeps no widths: a text column is as long as it needs to be.
    if (nome == u"size" || nome == u"fieldsize")
        return 0;
    return {};
}

} // namespace pn
