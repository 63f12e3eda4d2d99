/*
 * Composes the SQL text behind the header's line grid and its debit totals; nothing here runs it.
 * ComponiGrigliaTestata gathers the fixed columns that the personal list does not hold, puts the
 * personal ones ahead of them and fills in select list, joins, condition and order. Dove gives
 * grid and totals the same condition, so both cover the same entry. The header is inner-joined, so
 * lines show only if their header row is in r.testata, even when they are read from the scratch
 * table; the other joins are left joins and drop no line.
 */
#include "header/QueryGrigliaTestata.h"

#include "platform/db/TestiSql.h"
#include "platform/db/Transazioni.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"

namespace pn {

namespace {

// With standard || one NULL operand makes the whole result NULL, so callers wrap their text
// columns in SqlTestoNonNullo first.
QString Unisci(const QStringList &parti)
{
    return parti.join(QStringLiteral(" || "));
}

// The condition that selects the entry's lines in the table they are read from.
QString Dove(const RichiestaGrigliaTestata &r)
{
    const Utilita &u = ggUtil();
    const QString &s = r.sorgente;
    QString dove = QStringLiteral("%1.Anno = %2 AND %1.NumReg = %3")
                       .arg(s, u.FormatSql(r.anno, tiposql::Intero), u.FormatSql(r.numReg, tiposql::Lungo));
    // Scratch rows carry a user's tag; without this test another user's rows with the same Anno
    // and NumReg would be read too.
    if (!r.utente.isEmpty())
        dove += QStringLiteral(" AND %1.Utente = %2").arg(s, SqlTesto(r.utente));
    return dove;
}

// A column named "T.Col" after the lines table reads the table the lines come from.
QString Espressione(const ColonnaPersonale &c, const RichiestaGrigliaTestata &r, const Dialetto &dialetto)
{
    if (c.calcolata)
        return NomeColEspr(c.campo, r.sorgente, dialetto);
    // The dot stays with the column part: with righe "Righe" and sorgente "Appoggio", "Righe.Iva"
    // becomes "Appoggio.Iva". Without a dot the position is -1, and left(-1) is the whole text, so
    // the full name is compared.
    const qsizetype punto = c.campo.lastIndexOf(u'.');
    if (UgualeTesto(c.campo.left(punto), r.righe))
        return r.sorgente + c.campo.mid(punto);
    return c.campo;
}

} // namespace

QString NomeColEspr(const QString &nome, const QString &tabella, const Dialetto &dialetto)
{
    const auto col = [&tabella](const char *c) { return tabella + u'.' + QLatin1String(c); };
    if (UgualeTesto(nome, QStringLiteral("Conto")))
        return Unisci({ SqlTestoNonNullo(col("GruppoPartita")), SqlTestoNonNullo(col("MastroPartita")),
            SqlTestoNonNullo(col("ContoPartita")) });
    // The CASE has no ELSE, so the side that does not apply is NULL: a line with DareAvere "D" and
    // ImportoMon 100 gives 100 in Dare and NULL in Avere.
    if (UgualeTesto(nome, QStringLiteral("Dare")) || UgualeTesto(nome, QStringLiteral("Avere")))
        return QStringLiteral("CASE WHEN %1 = %2 THEN %3 END")
            .arg(col("DareAvere"),
                SqlTesto(
                    UgualeTesto(nome, QStringLiteral("Dare")) ? QStringLiteral("D") : QStringLiteral("A")),
                col("ImportoMon"));
    // Subtracting a NULL ImpostaIndetr would give NULL, so plain Importo is passed as the
    // alternative. Importo 100 with ImpostaIndetr 22 gives 78.
    if (UgualeTesto(nome, QStringLiteral("ImpMonCorr")))
        return EsprNull(col("ImpostaIndetr"), col("Importo"),
            col("Importo") + QStringLiteral(" - ") + col("ImpostaIndetr"));
    if (UgualeTesto(nome, QStringLiteral("Protocollo")))
        return Unisci({ SqlTestoNonNullo(col("PreProt")), QStringLiteral("' '"),
            SqlNumeroTesto(col("NumProt")), QStringLiteral("' '"), SqlDataTesto(dialetto, col("DataProt")) });
    if (UgualeTesto(nome, QStringLiteral("Documento")))
        return Unisci({ SqlTestoNonNullo(col("PreDoc")), QStringLiteral("' '"),
            SqlTestoNonNullo(col("NumDoc")), QStringLiteral("' '"), SqlDataTesto(dialetto, col("DataDoc")) });
    if (UgualeTesto(nome, QStringLiteral("ContoBlakList")))
        return Unisci({ SqlTestoNonNullo(col("GruppoBlackList")), SqlTestoNonNullo(col("MastroBlackList")),
            SqlTestoNonNullo(col("ContoBlackList")) });
    return {};
}

void AggCampoNonPers(std::vector<ColonnaGrigliaTestata> &colonne, const ColonnePersonali *personali,
    const QString &campo, ColonnaGrigliaTestata colonna)
{
    if (personali && personali->inVigore && personali->Trova(campo))
        return;
    colonne.push_back(std::move(colonna));
}

QueryGrigliaTestata ComponiGrigliaTestata(const RichiestaGrigliaTestata &r, const Dialetto &dialetto)
{
    const QString &s = r.sorgente;
    const bool fattura = UgualeTesto(r.tipoDett, QStringLiteral("F"));
    const bool diversi = UgualeTesto(r.tipoDett, QStringLiteral("D"));
    const ColonnePersonali *pers = r.personali && r.personali->inVigore ? r.personali : nullptr;

    // The fixed columns that the personal list does not already hold.
    std::vector<ColonnaGrigliaTestata> proprie;
    const auto calcolata = [&](const char *nome) {
        const QString n = QString::fromLatin1(nome);
        AggCampoNonPers(proprie, pers, n, { NomeColEspr(n, s, dialetto), n });
    };
    const auto colonna = [&](const QString &campo, const QString &espressione, const char *alias) {
        AggCampoNonPers(proprie, pers, campo, { espressione, QString::fromLatin1(alias) });
    };
    // The personal list knows these columns under the lines table, while the value must come from
    // the table really read: the lookup name uses r.righe, the expression uses s.
    const auto delleRighe = [&](const char *c, const char *alias) {
        colonna(r.righe + u'.' + QLatin1String(c), s + u'.' + QLatin1String(c), alias);
    };
    calcolata("Conto");
    colonna(QStringLiteral("PianoConti.Descrizione"), QStringLiteral("PianoConti.Descrizione"),
        "DescrizioneConto");
    if (fattura)
        colonna(
            QStringLiteral("TabIva.DescrizioneBreve"), QStringLiteral("TabIva.DescrizioneBreve"), "Aliquota");
    calcolata("Dare");
    calcolata("Avere");
    if (fattura)
        delleRighe("ImpostaMon", "Imposta");
    delleRighe("DareAvere", "DareAvere");
    // Exactly one of the two monetaEstera tests adds ImpMonCorr; only its place changes, here
    // before the protocol or further down after the additional description.
    if (r.monetaEstera)
        calcolata("ImpMonCorr");
    if (diversi) {
        calcolata("Protocollo");
        calcolata("Documento");
    }
    colonna(QStringLiteral("CentriDiCosto.CentrodiCosto"), QStringLiteral("CentriDiCosto.CentroDiCosto"),
        "CentroDiCosto");
    delleRighe("DescrAgg", "DescrizioneAggiuntiva");
    if (!r.monetaEstera)
        calcolata("ImpMonCorr");
    calcolata("ContoBlakList");

    QueryGrigliaTestata q;
    // What is left in proprie has no personal counterpart by field name, so a hit means another
    // personal field shown under a fixed column's name, such as a second "Dare".
    const auto presoDaProprie = [&proprie](const QString &nome) {
        for (const ColonnaGrigliaTestata &c : proprie)
            if (UgualeTesto(c.nome, nome))
                return true;
        return false;
    };
    if (pers)
        for (const ColonnaPersonale &c : pers->colonne) {
            // The grid's own columns are read by their names: a personal one may not take them.
            if (presoDaProprie(c.NomeRisultato())) {
                q.scartate << c.campo;
                continue;
            }
            q.colonne.push_back({ Espressione(c, r, dialetto), c.NomeRisultato(), true, c.larghezza });
        }
    // Must follow the personal loop: presoDaProprie compares the names that this move takes out of
    // proprie.
    for (ColonnaGrigliaTestata &c : proprie)
        q.colonne.push_back(std::move(c));

    // Built in the order of q.colonne, so each result column matches the entry at the same
    // position there.
    QStringList elenco;
    for (const ColonnaGrigliaTestata &c : q.colonne)
        elenco << c.espressione + QStringLiteral(" AS ") + IdentificatoreSql(c.nome);
    q.lista.elenco = elenco.join(QStringLiteral(", "));
    // The VAT code's table is joined for every entry, so that a column of it never breaks the grid.
    q.lista.da
        = QStringLiteral("%1 INNER JOIN %2 ON %1.Anno = %2.Anno AND %1.NumReg = %2.NumReg"
                         " LEFT JOIN TabIva ON %1.Iva = TabIva.Iva"
                         " LEFT JOIN CentriDiCosto ON %1.CentroDiCosto = CentriDiCosto.CentroDiCosto"
                         " LEFT JOIN PianoConti ON %1.GruppoPartita = PianoConti.Gruppo"
                         " AND %1.MastroPartita = PianoConti.Mastro AND %1.ContoPartita = PianoConti.Conto")
              .arg(s, r.testata);
    q.lista.dove = Dove(r);
    q.lista.ordine = s + QStringLiteral(".RigReg");
    return q;
}

QString QueryTotaliDare(const RichiestaGrigliaTestata &r)
{
    // SUM over no rows is NULL: an entry without debit lines still returns one row, with 0, NULL
    // and NULL. The multi-argument arg fills the placeholders in one pass, so a "%1" inside the
    // condition's text is not replaced again.
    return QStringLiteral(
        "SELECT COUNT(*), SUM(ImportoMon), SUM(Importo) FROM %1 WHERE %2 AND %1.DareAvere = %3")
        .arg(r.sorgente, Dove(r), SqlTesto(QStringLiteral("D")));
}

} // namespace pn
