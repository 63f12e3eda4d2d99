/*
 * Turns codes into descriptions read from the database and lets the operator pick a code from a
 * list. A decode finds the table's description by its id, asks the program's handler for leave,
 * reads one row with the code bound as values, and hands back the description and the values asked
 * for. The list path gathers columns and captions, gives the form a reader that runs righeLista
 * for a search text, and keeps the chosen row for RetVal. Inizializza must come first, because the
 * reads go through the connection it stores.
 */
#include "kit/lookup/LibreriaAiuti.h"

#include "kit/lookup/ControlliAiuto.h"
#include "kit/lookup/TabelleAiuto.h"
#include "kit/lookup/frmAiuto.h"
#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/GestRecDat.h"
#include "platform/db/RicercaTesto.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "platform/util/Valuta.h"
#include "store/LettureConto.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QTableWidget>
#include <QWidget>

namespace pn {

// Does not own the library: the destructor clears it when it points at the object going away.
LibreriaAiuti *ggAziAiuti = nullptr;

namespace {

// The most rows a list reads at once: the search narrows a long table.
constexpr int RigheLista = 1000;

// Turns a database value into the text shown to the operator. An invalid date and the DataVuota
// marker both become an empty text, and amounts take two decimals.
QString Testo(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<QDate>())
        return v.toDate() == DataVuota || !v.toDate().isValid()
            ? QString()
            : v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.canConvert<Valuta>() && v.metaType() == QMetaType::fromType<Valuta>())
        return ggUtil().Formatta(v, QStringLiteral("#,##0.00"));
    return v.toString();
}

// The column names a caller put in its values argument; none for an empty text.
QStringList NomiValori(const QVariant &nomi)
{
    // Callers may pass a list of texts, a list of variants or one plain text. A plain text counts
    // as a single name and is not split at commas.
    if (nomi.metaType() == QMetaType::fromType<QStringList>())
        return nomi.toStringList();
    if (nomi.metaType() == QMetaType::fromType<QVariantList>()) {
        QStringList l;
        for (const QVariant &v : nomi.toList())
            l << v.toString();
        return l;
    }
    const QString testo = nomi.toString().trimmed();
    return testo.isEmpty() ? QStringList {} : QStringList { testo };
}

// The decodes ask this before they read, because pvValori is overwritten with the results and its
// names are gone afterwards.
bool HaValori(const QVariant &nomi)
{
    return !NomiValori(nomi).isEmpty();
}

// Joins the code columns into one SQL expression, so that a code held in two columns can be
// searched and compared as a single text. With one column the expression is that column alone.
QString EspressioneCodice(const DescrizioneTabella &d)
{
    return d.codici.join(QLatin1String(" || "));
}

// The kind of accounts a selector admits in a decode: 1, 2 or 3 for a plain number, none else.
QString TipoDaSelettore(const QVariant &selettore)
{
    bool ok = false;
    const int n = selettore.toString().trimmed().toInt(&ok);
    // A selector "2" gives "2", while "0", "4" or a word gives an empty text, which adds no
    // condition on the kind.
    return ok && n >= 1 && n <= 3 ? QString::number(n) : QString();
}

// Shows again the top-level windows whose "oiNoHelp" property is 2. Setting it to 1 first keeps a
// later call from showing the same window once more.
void MostraFinestreNascoste()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->property("oiNoHelp").toInt() == 2) {
            w->setProperty("oiNoHelp", 1);
            w->show();
        }
    }
}

} // namespace

LibreriaAiuti::LibreriaAiuti() = default;

// Defined here, where frmAiuto is a complete type, because the unique_ptr holding the form needs
// that to delete it.
LibreriaAiuti::~LibreriaAiuti()
{
    if (ggAziAiuti == this)
        ggAziAiuti = nullptr;
}

frmAiuto *LibreriaAiuti::FormAiuto()
{
    if (!form_)
        form_ = std::make_unique<frmAiuto>();
    return form_.get();
}

void LibreriaAiuti::Inizializza(QWidget *&, MenuClient *&, Contesto *&, DbConn &conn,
    const QString &chiaveConn, DbDao *, int32_t coloreNormale, int32_t coloreErrore, const QString &,
    const QString &)
{
    // Only the address is kept, so the connection must outlive the library's use of it.
    conn_ = &conn;
    chiave_ = chiaveConn;
    coloreNormale_ = coloreNormale;
    // Should be the context's error colour: ImpostaSfondo marks a field only for that one, and the
    // decodes compare against this copy to tell a field in error.
    coloreErrore_ = coloreErrore;
    // A list without rows opens by default. A program that wants the answer 1 instead must set the
    // option after this call, which resets it.
    opzioni_.ovLeggiPar(QStringLiteral("RetZeroRec")) = 0;
}

void LibreriaAiuti::controllaInizializzata() const
{
    if (!conn_)
        throw ErroreVb(
            91, QStringLiteral("Libreria di decodifica non inizializzata"), QStringLiteral("AziAiuti"));
}

// Turns an unknown table id into an error, so that callers can use the reference without a check.
const DescrizioneTabella &LibreriaAiuti::descrizione(const QString &id) const
{
    const DescrizioneTabella *d = DescrizioneDi(id);
    if (!d)
        throw ErroreVb(errori::ArgomentoNonValido, QStringLiteral("Tabella di decodifica sconosciuta: ") + id,
            QStringLiteral("AziAiuti"));
    return *d;
}

void LibreriaAiuti::LeggiPersAiuto(const QString &nome, int16_t, const QVariant &valore)
{
    // The name is stored in lower case, as ValorePersAiuto looks it up; a second value under the
    // same name replaces the first.
    pers_.insert(nome.toLower(), valore);
}

// Lets the program's handler decline a decode before anything is read. Without a handler the
// decode goes on.
bool LibreriaAiuti::preparaDecod(const DescrizioneTabella &d, const QString &campo, const QVariant &valore,
    bool soloDecod, const QString &filtro)
{
    if (!eventi_.ClsPrepDecod)
        return true;
    // Starts at -1, so a handler that leaves it alone lets the decode proceed; only a result that
    // converts to 0 stops it.
    QVariant ritorno = -1;
    eventi_.ClsPrepDecod(d.id, d.tabella, campo, valore, soloDecod, filtro.trimmed().isEmpty(), ritorno);
    return ritorno.toInt() != 0;
}

QString LibreriaAiuti::condizioneCodice(const DescrizioneTabella &d, const QStringList &colonneCodice,
    const QStringList &parti, int16_t tipoSql, const QString &tipoConto, const QString &filtro,
    QVariantList &valori) const
{
    // The code goes in as bound values: the statement of a table is prepared once and serves
    // every code decoded on it.
    QStringList condizioni;
    const Utilita &u = ggUtil();
    const Dialetto &dialetto = conn_->dialetto(chiave_);
    const QString segnapostoTesto = dialetto.Segnaposto(TipoCampo::Testo, true);
    for (qsizetype i = 0; i < colonneCodice.size(); ++i) {
        // A code with fewer parts than the table has columns compares the remaining columns with
        // an empty text, or with the number made from it.
        const QString parte = i < parti.size() ? parti.at(i) : QString();
        if (tipoSql == tiposql::Testo) {
            condizioni << colonneCodice.at(i) + QStringLiteral(" = ") + segnapostoTesto;
            // A null QString could be bound as SQL NULL, which equals nothing; the empty literal
            // keeps the comparison one between texts.
            valori << (parte.isEmpty() ? QStringLiteral("") : parte);
        } else {
            condizioni << colonneCodice.at(i) + QStringLiteral(" = ?");
            valori << static_cast<qlonglong>(u.CLungo(parte));
        }
    }
    // The kind is bound after the code parts. The values must be added in the order of their
    // placeholders.
    if (!tipoConto.isEmpty() && !d.colonnaTipo.isEmpty()) {
        condizioni << d.colonnaTipo + QStringLiteral(" = ") + segnapostoTesto;
        valori << tipoConto;
    }
    // The filter enters as SQL text. The parentheses keep an OR inside it from loosening the other
    // conditions, since AND binds tighter. No value is bound for it, so it cannot carry a
    // placeholder of its own.
    if (!filtro.trimmed().isEmpty())
        condizioni << QStringLiteral("(") + filtro + QStringLiteral(")");
    return condizioni.join(QStringLiteral(" AND "));
}

// Reads one row for the three decodes. The description column comes first in the SELECT and the
// requested columns follow in the caller's order, so value i of the result is column i + 1.
LibreriaAiuti::Esito LibreriaAiuti::leggi(const DescrizioneTabella &d, const QStringList &colonneCodice,
    const QStringList &parti, int16_t tipoSql, const QString &campoDescr, const QVariant &nomi,
    const QString &tipoConto, const QString &filtro)
{
    controllaInizializzata();
    Esito esito;
    QString descr = d.descrizione;
    if (!campoDescr.trimmed().isEmpty()) {
        // A name reaches the SQL only as the catalogue spells it; one the catalogue does not know
        // for this table raises an error before any read.
        descr = ColonnaNota(d, campoDescr);
        if (descr.isEmpty())
            throw ErroreVb(errori::ElementoNonTrovato,
                QStringLiteral("Colonna sconosciuta in ") + d.tabella + QStringLiteral(": ") + campoDescr);
    }
    QStringList colonne { descr };
    for (const QString &nome : NomiValori(nomi)) {
        const QString c = ColonnaNota(d, nome);
        if (c.isEmpty())
            throw ErroreVb(errori::ElementoNonTrovato,
                QStringLiteral("Colonna sconosciuta in ") + d.tabella + QStringLiteral(": ") + nome);
        colonne << c;
    }

    // Filled by condizioneCodice while the statement is being built, so it has to be complete
    // before the recordset is opened.
    QVariantList valori;
    const QString sql = QStringLiteral("SELECT ") + colonne.join(QStringLiteral(", "))
        + QStringLiteral(" FROM ") + d.tabella + QStringLiteral(" WHERE ")
        + condizioneCodice(d, colonneCodice, parti, tipoSql, tipoConto, filtro, valori);

    GestRecDat rs;
    const QString k = rs.ApriRecDatLegato(*conn_, chiave_, QString(), sql, valori, tiporecdat::Snapshot);
    esito.trovato = !rs.RecDatVuoto(k);
    if (esito.trovato) {
        esito.descrizione = Testo(rs.LeggiCampo(k, descr));
        // These values go back as the recordset gives them; only the description passes through
        // Testo.
        for (qsizetype i = 1; i < colonne.size(); ++i)
            esito.valori << rs.LeggiCampo(k, colonne.at(i));
    } else {
        esito.descrizione = DescrInesistente;
        // One empty text for each name, so a caller can index the values without first checking
        // whether the code was found.
        for (qsizetype i = 1; i < colonne.size(); ++i)
            esito.valori << QString();
    }
    rs.ChiudiRecDat(k);
    return esito;
}

// Decodes the text of a field and writes the result into the widgets. A null ctlCodice counts as
// an empty code, and a null ctlDescr simply receives nothing.
int16_t LibreriaAiuti::DecodCodice(const QString &psTabella, QLineEdit *ctlCodice, QWidget *ctlDescr,
    const QVariant &pvSelettore, bool pbDecodSemplice, const QString &psCampoDescr, int16_t,
    QVariant &pvValori, const QString &psFiltro)
{
    const DescrizioneTabella &d = descrizione(psTabella);
    const QString codice = ctlCodice ? ctlCodice->text() : QString();
    const bool conValori = HaValori(pvValori);
    if (ggUtil().Vuoto(codice)) {
        ImpostaDescrizione(ctlDescr, QString());
        // Two names requested come back as two empty texts, so the caller never takes the names
        // for values.
        if (conValori)
            pvValori = QVariantList(NomiValori(pvValori).size(), QString());
        // An emptied field is no longer wrong, so only the error colour is taken away; any other
        // background stays.
        if (ctlCodice && SfondoDi(ctlCodice) == coloreErrore_)
            ImpostaSfondo(ctlCodice, coloreNormale_);
        return 0;
    }
    // When the handler declines, the description, the colour and pvValori stay as they were, the
    // last still holding the names.
    if (!preparaDecod(d, d.codici.join(u','), codice, pbDecodSemplice, psFiltro))
        return 0;
    const QString tipo = d.colonnaTipo.isEmpty() ? QString() : TipoDaSelettore(pvSelettore);
    const Esito e
        = leggi(d, d.codici, PartiCodice(d, codice), tiposql::Testo, psCampoDescr, pvValori, tipo, psFiltro);
    ImpostaDescrizione(ctlDescr, e.descrizione);
    if (conValori)
        pvValori = e.valori;
    if (ctlCodice) {
        // A simple decode never paints the error, but it does clear one left by an earlier decode
        // once the code is found.
        if (e.trovato && SfondoDi(ctlCodice) == coloreErrore_)
            ImpostaSfondo(ctlCodice, coloreNormale_);
        else if (!e.trovato && !pbDecodSemplice)
            ImpostaSfondo(ctlCodice, coloreErrore_);
    }
    return e.trovato ? -1 : 0;
}

// Works on values alone and touches no widget. Here pbDecodSemplice only informs the handler, as
// there is no field to paint.
int16_t LibreriaAiuti::DecodCodiceSegno(const QString &psTabella, const QVariant &pvCodice, QVariant &pvDescr,
    const QVariant &pvSelettore, bool, bool pbDecodSemplice, int16_t, const QString &psCampoDescr,
    const QVariant &, QVariant &pvValori, const QString &psFiltro)
{
    const DescrizioneTabella &d = descrizione(psTabella);
    const QString codice = pvCodice.toString().trimmed();
    const bool conValori = HaValori(pvValori);
    if (codice.isEmpty()) {
        pvDescr = QString();
        if (conValori)
            pvValori = QVariantList(NomiValori(pvValori).size(), QString());
        return 0;
    }
    if (!preparaDecod(d, d.codici.join(u','), codice, pbDecodSemplice, psFiltro))
        return 0;
    QStringList colonne = d.codici;
    QStringList parti = PartiCodice(d, codice);
    // With at most two characters only the second code column is compared: "12" looks for rows
    // whose second column is "12", whatever the first holds. The caller's filter has to narrow the
    // rest.
    if (d.CodiceComposto() && codice.size() <= 2) {
        colonne = QStringList { d.codici.at(1) };
        parti = QStringList { codice };
    }
    const QString tipo = d.colonnaTipo.isEmpty() ? QString() : TipoDaSelettore(pvSelettore);
    const Esito e = leggi(d, colonne, parti, tiposql::Testo, psCampoDescr, pvValori, tipo, psFiltro);
    pvDescr = e.descrizione;
    if (conValori)
        pvValori = e.valori;
    return e.trovato ? -1 : 0;
}

// Builds the condition without running it. An empty code is turned away before the handler is
// asked, so the event is not raised for it.
std::optional<RequisitoScrittura> LibreriaAiuti::RequisitoCodice(
    const QString &psTabella, const QString &codice, const QString &rifiuto)
{
    controllaInizializzata();
    const DescrizioneTabella &d = descrizione(psTabella);
    const QString c = codice.trimmed();
    // What DecodCodiceSegno would read, without a selector or a filter; none where it would read
    // nothing (an empty code, a decode the program declines, a master alone).
    if (c.isEmpty() || !preparaDecod(d, d.codici.join(u','), c, true, QString())
        || (d.CodiceComposto() && c.size() <= 2))
        return std::nullopt;
    RequisitoScrittura r;
    // The condition comes from the same builder as the decodes, which also fills r.valori; text
    // and values belong together and must travel as a pair.
    r.condizione = QStringLiteral("EXISTS (SELECT 1 FROM ") + d.tabella + QStringLiteral(" WHERE ")
        + condizioneCodice(d, d.codici, PartiCodice(d, c), tiposql::Testo, QString(), QString(), r.valori)
        + u')';
    r.rifiuto = rifiuto;
    return r;
}

int16_t LibreriaAiuti::DecodCodiceBeneUsato(const QString &psTabella, const QString &psCampoChiave,
    QLineEdit *ctlCodice, QWidget *ctlDescr, bool pbDecodSemplice, bool, int16_t piTipoChiave,
    const QString &psCampoDescr, QVariant &pvValori, const QVariant &, const QString &psFiltro)
{
    // The same table can have one description per key column, each under the id "table:column".
    const DescrizioneTabella &d = descrizione(psTabella + u':' + psCampoChiave);
    const QString codice = ctlCodice ? ctlCodice->text().trimmed() : QString();
    const bool conValori = HaValori(pvValori);
    if (codice.isEmpty()) {
        ImpostaDescrizione(ctlDescr, QString());
        if (conValori)
            pvValori = QVariantList(NomiValori(pvValori).size(), QString());
        return 0;
    }
    if (!preparaDecod(d, psCampoChiave, codice, pbDecodSemplice, psFiltro))
        return 0;
    // Any key type other than the two integer ones is compared as text.
    const int16_t tipo
        = piTipoChiave == tiposql::Intero || piTipoChiave == tiposql::Lungo ? piTipoChiave : tiposql::Testo;
    // The code goes in whole, as a single part, without being split by PartiCodice.
    const Esito e = leggi(d, d.codici, { codice }, tipo, psCampoDescr, pvValori, QString(), psFiltro);
    ImpostaDescrizione(ctlDescr, e.descrizione);
    if (conValori)
        pvValori = e.valori;
    if (ctlCodice && !e.trovato && !pbDecodSemplice)
        ImpostaSfondo(ctlCodice, coloreErrore_);
    else if (ctlCodice && e.trovato && SfondoDi(ctlCodice) == coloreErrore_)
        ImpostaSfondo(ctlCodice, coloreNormale_);
    return e.trovato ? -1 : 0;
}

// Reads the rows of the list, each cell already turned into text and in the order of colonne. A
// search text takes precedence over a starting code, which counts only when the search is empty.
std::vector<QStringList> LibreriaAiuti::righeLista(const DescrizioneTabella &d, const QStringList &colonne,
    const QString &tipoConto, const QString &filtro, const QString &ricerca, const QString &daCodice)
{
    // What the operator typed is bound to the statement, never written into it.
    const QString segnaposto = conn_->dialetto(chiave_).Segnaposto(TipoCampo::Testo, true);
    QStringList condizioni;
    QVariantList valori;
    // Here "0" also stands for no kind, so it adds no condition.
    if (!tipoConto.isEmpty() && tipoConto != QLatin1String("0") && !d.colonnaTipo.isEmpty()) {
        condizioni << d.colonnaTipo + QStringLiteral(" = ") + segnaposto;
        valori << tipoConto;
    }
    if (!filtro.trimmed().isEmpty())
        condizioni << QStringLiteral("(") + filtro + QStringLiteral(")");
    const QString codice = EspressioneCodice(d);
    QString cerca = ricerca.trimmed();
    // The joined code columns hold no dash, so "12-3456" has to be searched as "123456".
    if (d.CodiceComposto())
        cerca.remove(u'-');
    if (!cerca.isEmpty()) {
        const QString modello = TestoLetteraleLike(cerca);
        condizioni << QStringLiteral("(") + codice + QStringLiteral(" LIKE ?") + EscapeLike
                + QStringLiteral(" OR ") + d.descrizione + QStringLiteral(" LIKE ?") + EscapeLike + u')';
        // The code must begin with the text while the description may hold it anywhere: "ros"
        // gives "ros%" and "%ros%", in the order of the two placeholders.
        valori << modello + u'%' << u'%' + modello + u'%';
    } else if (!daCodice.isEmpty()) {
        // The comparison is textual and includes the code itself: from "1201" the list goes on to
        // "1202" and also to "13".
        condizioni << codice + QStringLiteral(" >= ") + segnaposto;
        valori << daCodice;
    }
    QString sql = QStringLiteral("SELECT ") + colonne.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
        + d.tabella;
    if (!condizioni.isEmpty())
        sql += QStringLiteral(" WHERE ") + condizioni.join(QStringLiteral(" AND "));
    // Ordering by code makes the limit keep the first 1000 codes that match; later ones appear
    // only with a narrower search or a later starting code.
    sql += QStringLiteral(" ORDER BY ") + d.codici.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT ")
        + QString::number(RigheLista);

    const bool passThrough = opzioni_.ogComlin().ovLeggiPar(QStringLiteral("ForzaPassThrough")).toBool();
    GestRecDat rs;
    const QString k = rs.ApriRecDatLegato(*conn_, chiave_, QString(), sql, valori, tiporecdat::Snapshot,
        passThrough ? opzionidb::PassThrough : 0);
    std::vector<QStringList> righe;
    for (; !rs.FineRecDat(k) && !rs.RecDatVuoto(k); rs.ProssimoRec(k)) {
        QStringList riga;
        for (const QString &c : colonne)
            riga << Testo(rs.LeggiCampo(k, c));
        righe.push_back(std::move(riga));
    }
    rs.ChiudiRecDat(k);
    return righe;
}

// Runs a whole lookup: columns, starting text, window, then the chosen row written back. piScelto
// is set only when a row is chosen, so the caller must give it a value beforehand.
QVariant LibreriaAiuti::ApriLista(const QString &psTabella, QLineEdit *ctlCodice, QWidget *ctlDescr,
    int16_t piKeyCode, QWidget *frmAttiva, const QVariant &pvSelettore, int16_t &piScelto, int16_t,
    const QString &psCampi, const QString &psFiltro)
{
    controllaInizializzata();
    const DescrizioneTabella &d = descrizione(psTabella);

    // The columns: the code, the description, the table's own list columns, then the personal
    // ones the catalogue knows for this table.
    QStringList colonne = d.codici;
    // Captions and columns are matched by position, so each addition to one list needs its partner
    // in the other.
    QStringList titoli = d.codici;
    colonne << d.descrizione;
    titoli << QStringLiteral("Descrizione");
    for (qsizetype i = 0; i < d.colonneLista.size(); ++i) {
        colonne << d.colonneLista.at(i);
        titoli << d.titoliLista.value(i, d.colonneLista.at(i));
    }
    // The program may name the captions of up to four further columns ("NomeCol1", "DescCol1" …).
    const auto titolo = [this](const QString &c) {
        for (int i = 1; i <= 4; ++i)
            if (parametri_.ovLeggiPar(QStringLiteral("NomeCol%1").arg(i))
                    .toString()
                    .compare(c, Qt::CaseInsensitive)
                == 0) {
                // This d is the caption and hides the table description of the same name. An empty
                // caption falls through to the column name.
                const QString d = parametri_.ovLeggiPar(QStringLiteral("DescCol%1").arg(i)).toString();
                if (!d.isEmpty())
                    return d;
            }
        return c;
    };
    for (const QString &c : ColonneNote(d, psCampi)) {
        // A column already listed is skipped, whatever its case, so that it does not appear twice.
        if (!colonne.contains(c, Qt::CaseInsensitive)) {
            colonne << c;
            titoli << titolo(c);
        }
    }
    // Cleared before the window opens, so RetVal answers nothing after a cancelled or empty list
    // rather than the previous choice.
    colonneScelte_.clear();
    rigaScelta_.clear();

    // What the field holds: for an account its plain digits, a kind letter in front left out.
    QString testo = ctlCodice ? ctlCodice->text().trimmed() : QString();
    QString tipoConto;
    if (!d.colonnaTipo.isEmpty()) {
        QVariant tipo;
        DecodTipoConto(pvSelettore.toString(), testo, piKeyCode, tipo);
        tipoConto = tipo.toString();
        testo = ggUtil().CodiceDaCampo(testo, QStringLiteral("Conto"));
        // The letter goes only when digits alone follow: "C1201" becomes "1201", while "CASSA"
        // stays whole. A single "G" becomes empty and the list starts without a text.
        if (!testo.isEmpty() && QStringLiteral("gcfGCF").contains(testo.at(0))) {
            bool cifre = true;
            for (qsizetype i = 1; i < testo.size(); ++i)
                cifre = cifre && testo.at(i).isDigit();
            if (cifre)
                testo = testo.mid(1);
        }
    }
    // The field's text becomes either the search or the starting code, never both.
    const bool perRicerca = piKeyCode == 113 || piKeyCode < 0;
    const QString ricerca = perRicerca ? testo : QString();
    const QString daCodice = perRicerca ? QString() : testo;
    // The form calls this with a search text. The lists and texts are copied, but the table
    // description is held by reference and must stay alive as long as the form may call the
    // reader.
    frmAiuto::Lettore lettore = [this, &d, colonne, tipoConto, psFiltro, daCodice](const QString &cerca) {
        return righeLista(d, colonne, tipoConto, psFiltro, cerca, daCodice);
    };

    frmAiuto *f = FormAiuto();
    f->oiKeyCode = piKeyCode;
    // The options outlive a call, so the column and text of an earlier choice are emptied before
    // the list is prepared.
    opzioni_.ovLeggiPar(QStringLiteral("RetField")) = QString();
    opzioni_.ovLeggiPar(QStringLiteral("Text")) = QString();
    f->Prepara(colonne, titoli, lettore, ricerca);
    // The rows the operator may choose take the colour the program asked for.
    QPalette righe = f->grdLista->palette();
    // Red sits in the lowest byte: 0x00C0FF gives red 255, green 192 and blue 0.
    righe.setColor(QPalette::Base,
        QColor(parametri_.olColBackOk & 0xFF, (parametri_.olColBackOk >> 8) & 0xFF,
            (parametri_.olColBackOk >> 16) & 0xFF));
    f->grdLista->setPalette(righe);
    // Asked after Prepara, which receives the reader and the search. This way out shows no list,
    // yet it still has to bring back the hidden windows.
    if (f->RigheMostrate() == 0 && opzioni_.ovLeggiPar(QStringLiteral("RetZeroRec")).toInt() == 1) {
        ImpostaDescrizione(ctlDescr, DescrInesistente);
        MostraFinestreNascoste();
        return 1;
    }

    // Taken before the window runs, so that a cancelled list can put the field back exactly as it
    // was, spaces included.
    const QString testoCampo = ctlCodice ? ctlCodice->text() : QString();
    f->ofrmAttiva = frmAttiva;
    const bool scelto = f->Esegui();
    // The form outlives this call, so it must not keep a pointer to a window that may be closed
    // later.
    f->ofrmAttiva = nullptr;
    MostraFinestreNascoste();
    if (frmAttiva)
        frmAttiva->activateWindow();
    if (!scelto) {
        if (ctlCodice)
            ctlCodice->setText(testoCampo);
        return 0;
    }

    const QStringList &riga = f->RigaScelta();
    colonneScelte_ = colonne;
    rigaScelta_ = riga;
    const qsizetype n = d.codici.size();
    // The code columns come first in the row, so two parts "12" and "3456" are written as
    // "123456", and the cell right after them is the description.
    const QString codice = riga.mid(0, n).join(QString());
    if (ctlCodice) {
        ctlCodice->setText(codice);
        if (SfondoDi(ctlCodice) == coloreErrore_)
            ImpostaSfondo(ctlCodice, coloreNormale_);
    }
    ImpostaDescrizione(ctlDescr, riga.value(n));
    piScelto = 1;
    const QString colonnaScelta = f->ColonnaScelta();
    opzioni_.ovLeggiPar(QStringLiteral("RetVal")) = codice;
    opzioni_.ovLeggiPar(QStringLiteral("RetField")) = colonnaScelta;
    // If the chosen column is not among those listed, indexOf gives -1 and value answers an empty
    // text.
    opzioni_.ovLeggiPar(QStringLiteral("Text")) = riga.value(colonne.indexOf(colonnaScelta));
    return -1;
}

// Finds the column by name without regard to case and answers the text shown in the list, so dates
// and amounts come back formatted. Without a match the variant is invalid.
QVariant LibreriaAiuti::RetVal(const QString &colonna) const
{
    for (qsizetype i = 0; i < colonneScelte_.size(); ++i)
        if (colonneScelte_.at(i).compare(colonna, Qt::CaseInsensitive) == 0)
            return rigaScelta_.value(i);
    return {};
}

QVariant LibreriaAiuti::ServizioForm(const QVariant &pvCodice, const QVariant &pvData,
    QLineEdit *ctlDestinazione, QDate &pdDataTrovata, const QString &psFormato, bool, int16_t)
{
    controllaInizializzata();
    // Set before anything can return, so a missing currency or rate leaves the empty date and not
    // the caller's old one.
    pdDataTrovata = DataVuota;
    const QString moneta = pvCodice.toString().trimmed();
    if (moneta.isEmpty())
        return false;
    const Utilita &u = ggUtil();
    const QDate data = u.CData(pvData, true);
    // The newest rate not after the date wins: with rates on the 1st, 5th and 9th, asking for the
    // 7th gives that of the 5th.
    const QString sql = QStringLiteral("SELECT Data, Cambio FROM Cambi WHERE Moneta = ")
        + u.FormatSql(moneta, tiposql::Testo) + QStringLiteral(" AND Data <= ")
        + u.FormatSql(data, tiposql::Data) + QStringLiteral(" ORDER BY Data DESC LIMIT 1");
    GestRecDat rs;
    const QString k = rs.ApriRecDat(*conn_, chiave_, QString(), sql, false, tiporecdat::Snapshot);
    const bool trovato = !rs.RecDatVuoto(k);
    // Without a rate the destination field keeps its text, and only the answer and the empty date
    // tell the caller.
    if (trovato) {
        pdDataTrovata = u.CData(rs.LeggiCampo(k, QStringLiteral("Data")), true);
        if (ctlDestinazione)
            ctlDestinazione->setText(u.Formatta(rs.LeggiCampo(k, QStringLiteral("Cambio")), psFormato));
    }
    rs.ChiudiRecDat(k);
    return trovato;
}

} // namespace pn
