#include "platform/db/RecDatInterno.h"

#include <QSqlQuery>

namespace pn {

using namespace recdat;

void GestRecDat::NuovoRec(const QString &chiave)
{
    Recordset &r = rs(chiave);
    soloDynaset(r);
    r.modo = Recordset::Modo::Nuovo;
    // The storage of the last pending row is filled again, not allocated anew.
    const qsizetype n = static_cast<qsizetype>(r.campi().size());
    if (r.pendente.size() != n)
        r.pendente.resize(n);
    for (QVariant &v : r.pendente)
        if (v.isValid())
            v = QVariant();
    r.assegnato.assign(r.campi().size(), false);
}

void GestRecDat::ModificaRec(const QString &chiave)
{
    Recordset &r = rs(chiave);
    soloDynaset(r);
    const Riga &riga = rigaCorrente(r);
    r.modo = Recordset::Modo::Modifica;
    r.pendente = riga.v;
    r.assegnato.assign(r.campi().size(), false);
}

void GestRecDat::ModificaRecLetto(const QString &chiave, const QVariantList &letta)
{
    Recordset &r = rs(chiave);
    soloDynaset(r);
    if (r.soloAvanti || r.soloAggiunte || letta.size() != static_cast<qsizetype>(r.campi().size()))
        throw errore(errori::ArgomentoNonValido,
            QStringLiteral("I valori della riga non corrispondono alla selezione."));
    Riga riga;
    riga.v.resize(letta.size());
    for (qsizetype i = 0; i < letta.size(); ++i)
        if (letta[i].isValid() && !letta[i].isNull())
            riga.v[i] = valoreLetto(letta[i], r.campo(static_cast<int>(i)));
    r.righe.assign(1, std::move(riga));
    r.pos = 0;
    r.ultimoModificato = -1;
    spostato(r);
    r.cambiato();
    ModificaRec(chiave);
}

void GestRecDat::ScriviCampo(const QString &chiave, const QString &campo, const QVariant &valore)
{
    Recordset &r = rs(chiave);
    if (r.modo == Recordset::Modo::Nessuno)
        throw errore(errori::SenzaNuovoOModifica,
            QStringLiteral("Aggiornamento senza AddNew o Edit (campo %1).").arg(campo));
    const int i = campoObbligatorio(r, campo);
    const Campo &c = r.campo(i);
    if (!c.noto())
        throw errore(
            errori::CampoNonAggiornabile, QStringLiteral("Impossibile aggiornare il campo %1.").arg(campo));
    const QVariant v = valoreDaScrivere(valore, c);
    // Every field of the selection that shows the same column takes the value.
    for (int j : r.st->stessaColonna[static_cast<size_t>(i)]) {
        r.pendente[j] = v;
        r.assegnato[static_cast<size_t>(j)] = true;
    }
}

void GestRecDat::AnnullaAggiornamento(const QString &chiave)
{
    annullaPendente(rs(chiave));
}

namespace {

// Which assigned fields of the pending row go to the database as Null: a key text is written
// as the empty text instead, as the bound values have it.
std::vector<bool> nulliDellaRiga(const Recordset &r)
{
    std::vector<bool> nulli(r.assegnato.size(), false);
    for (size_t i = 0; i < nulli.size(); ++i) {
        if (!r.assegnato[i])
            continue;
        const QVariant &v = r.pendente[static_cast<qsizetype>(i)];
        const Campo &c = r.st->campi[i];
        nulli[i] = (!v.isValid() || v.isNull()) && !(c.chiave && c.tipo == TipoCampo::Testo);
    }
    return nulli;
}

// The INSERT of the assigned fields of a new row: written once for each set of fields and of
// those among them that are Null.
const recdat::Struttura::Inserimento &inserimento(const Recordset &r, const Dialetto &d)
{
    const Struttura &st = *r.st;
    std::vector<bool> nulli = nulliDellaRiga(r);
    for (const Struttura::Inserimento &i : st.inserimenti)
        if (i.assegnati == r.assegnato && i.nulli == nulli)
            return i;
    // The tables touched, in the order of their first assigned field.
    QStringList tabelle;
    for (size_t i = 0; i < st.campi.size(); ++i)
        if (r.assegnato[i] && !tabelle.contains(st.campi[i].tabella, Qt::CaseInsensitive))
            tabelle << st.campi[i].tabella;
    if (tabelle.size() != 1)
        throw errore(errori::SolaLettura,
            tabelle.isEmpty() ? QStringLiteral("Nessun campo assegnato alla nuova riga.")
                              : QStringLiteral("Impossibile aggiungere una riga a più tabelle insieme."));
    Struttura::Inserimento nuovo;
    nuovo.assegnati = r.assegnato;
    QStringList colonne;
    QStringList segnaposti;
    for (int i : campiDiTabella(r, tabelle[0])) {
        if (!r.assegnato[static_cast<size_t>(i)])
            continue;
        colonne << r.campo(i).colonna;
        if (nulli[static_cast<size_t>(i)]) {
            segnaposti << QStringLiteral("NULL");
        } else {
            nuovo.campi.push_back(i);
            segnaposti << d.Segnaposto(r.campo(i).tipo);
        }
    }
    nuovo.nulli = std::move(nulli);
    nuovo.tabella = tabelle[0];
    nuovo.sql
        = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(tabelle[0], colonne.join(QStringLiteral(", ")), segnaposti.join(QStringLiteral(", ")));
    // A recordset writes few sets of fields; a caller that varies them endlessly starts again.
    if (st.inserimenti.size() >= 64)
        st.inserimenti.clear();
    st.inserimenti.push_back(std::move(nuovo));
    return st.inserimenti.back();
}

} // namespace

namespace {

void legaNuova(Recordset &r, const Struttura::Inserimento &ins)
{
    r.legati.clear();
    for (int i : ins.campi)
        r.legati << valoreLegato(r.pendente[i], r.campo(i));
}

// The new row is written: the recordset keeps it as its last changed row.
void nuovaScritta(Recordset &r, const Struttura::Inserimento &ins)
{
    const QString &tabella = ins.tabella;
    if (r.soloAggiunte) {
        // Only the last row written is kept, in the storage of the one before it.
        r.righe.resize(1);
        std::swap(r.righe[0].v, r.pendente);
        r.righe[0].rileggiDa = tabella;
    } else {
        Riga nuova;
        nuova.v = r.pendente;
        nuova.rileggiDa = tabella;
        r.righe.push_back(std::move(nuova));
    }
    r.ultimoModificato = r.conta() - 1;
    annullaPendente(r);
    r.cambiato();
}

} // namespace

bool GestRecDat::AggiungiRecSeNuovo(const QString &chiave)
{
    Recordset &r = rs(chiave);
    if (r.modo != Recordset::Modo::Nuovo)
        throw errore(errori::SenzaNuovoOModifica, QStringLiteral("Aggiornamento senza AddNew."));
    const Dialetto &d = r.conn->dialetto(r.chiaveConn);
    const Struttura::Inserimento &ins = inserimento(r, d);
    legaNuova(r, ins);
    if (d.SavepointPerIstruzione()) {
        // A failed statement would spoil the transaction: the server skips the duplicate instead.
        if (ins.sqlSenzaDoppioni.isEmpty())
            ins.sqlSenzaDoppioni = d.InserisciSenzaDoppioni(ins.sql);
        if (r.conn->ScriviLegato(r.chiaveConn, ins.sqlSenzaDoppioni, r.legati) == 0)
            return false;
    } else {
        // A file undoes the failed statement alone; skipping there would also skip a row refused
        // for any other reason.
        try {
            r.conn->ScriviLegato(r.chiaveConn, ins.sql, r.legati);
        } catch (const ErroreVb &e) {
            if (!EChiaveDuplicata(e))
                throw;
            return false;
        }
    }
    nuovaScritta(r, ins);
    return true;
}

int32_t GestRecDat::AggiungiRecNumerato(
    const QString &chiave, const QString &campoNumero, const QString &campoAnno)
{
    Recordset &r = rs(chiave);
    if (r.modo != Recordset::Modo::Nuovo)
        throw errore(errori::SenzaNuovoOModifica, QStringLiteral("Aggiornamento senza AddNew."));
    const int numero = indiceCampo(r, campoNumero);
    const int anno = indiceCampo(r, campoAnno);
    if (numero < 0 || anno < 0)
        throw errore(errori::ElementoNonTrovato,
            QStringLiteral("Campo non trovato: %1").arg(numero < 0 ? campoNumero : campoAnno));
    // The number goes in as a placeholder first, so that its place among the values is known.
    ScriviCampo(chiave, campoNumero, 0);
    const Dialetto &d = r.conn->dialetto(r.chiaveConn);
    const Struttura::Inserimento &ins = inserimento(r, d);
    const QString colNumero = r.campo(numero).colonna;
    QStringList colonne, segnaposti;
    QVariantList valori;
    for (int i : campiDiTabella(r, ins.tabella)) {
        const auto u = static_cast<size_t>(i);
        if (!ins.assegnati[u])
            continue;
        colonne << r.campo(i).colonna;
        if (i == numero) {
            segnaposti << QStringLiteral("(SELECT COALESCE(MAX(%1), 0) + 1 FROM %2 WHERE %3 = %4)")
                              .arg(colNumero, ins.tabella, r.campo(anno).colonna,
                                  d.Segnaposto(r.campo(anno).tipo));
            valori << valoreLegato(r.pendente[static_cast<size_t>(anno)], r.campo(anno));
        } else if (ins.nulli[u]) {
            segnaposti << QStringLiteral("NULL");
        } else {
            segnaposti << d.Segnaposto(r.campo(i).tipo);
            valori << valoreLegato(r.pendente[u], r.campo(i));
        }
    }
    const QString insert
        = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(ins.tabella, colonne.join(QStringLiteral(", ")), segnaposti.join(QStringLiteral(", ")));
    QList<QVariantList> scritte;
    if (d.SavepointPerIstruzione()) {
        // The server skips a duplicate instead of failing the transaction.
        scritte = r.conn->ScriviRestituendo(r.chiaveConn,
            d.InserisciSenzaDoppioni(insert) + QStringLiteral(" RETURNING ") + colNumero, valori);
    } else {
        // A file undoes the failed statement alone.
        try {
            scritte = r.conn->ScriviRestituendo(
                r.chiaveConn, insert + QStringLiteral(" RETURNING ") + colNumero, valori);
        } catch (const ErroreVb &e) {
            if (!EChiaveDuplicata(e))
                throw;
        }
    }
    if (scritte.isEmpty() || scritte.first().isEmpty())
        return 0;
    const auto dato = static_cast<int32_t>(scritte.first().first().toLongLong());
    ScriviCampo(chiave, campoNumero, dato);
    nuovaScritta(r, inserimento(r, d));
    return dato;
}

void GestRecDat::AggiornaRec(const QString &chiave, bool ritentabile)
{
    Recordset &r = rs(chiave);
    if (r.modo == Recordset::Modo::Nessuno)
        throw errore(errori::SenzaNuovoOModifica, QStringLiteral("Aggiornamento senza AddNew o Edit."));
    const Dialetto &d = r.conn->dialetto(r.chiaveConn);

    if (r.modo == Recordset::Modo::Nuovo) {
        // On the server a duplicate that the caller tries again is skipped, not failed: the
        // transaction goes on without a savepoint for the statement.
        if (ritentabile && d.SavepointPerIstruzione()) {
            if (AggiungiRecSeNuovo(chiave))
                return;
            throw errore(errori::ChiaveDuplicataOdbc,
                QStringLiteral("Esiste già una riga con la stessa chiave nella tabella %1")
                    .arg(inserimento(r, d).tabella));
        }
        const Struttura::Inserimento &ins = inserimento(r, d);
        legaNuova(r, ins);
        r.conn->ScriviLegato(r.chiaveConn, ins.sql, r.legati, ritentabile);
        nuovaScritta(r, ins);
        return;
    }

    aggiornaModificata(r, ritentabile, nullptr);
}

void GestRecDat::AggiornaRecSe(const QString &chiave, const RequisitoScrittura &requisito)
{
    Recordset &r = rs(chiave);
    if (r.modo != Recordset::Modo::Modifica)
        throw errore(errori::SenzaNuovoOModifica, QStringLiteral("Aggiornamento senza Edit."));
    aggiornaModificata(r, false, &requisito);
}

namespace {

bool nullo(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// The assigned fields that the update need not write: the row as read held the very value given,
// and the statement's own condition, which compares such a field exactly, keeps it there (a key
// that is no text, a number or a date equal to the value read, a field Null before and after).
// Text is compared without regard to case and an amount within a tolerance: they are always
// written, as are the fields not checked. None when the update would write nothing else.
std::vector<bool> invariati(
    const Recordset &r, const QVector<QVariant> &prima, const std::vector<bool> &nulliPrima)
{
    std::vector<bool> uguali(r.assegnato.size(), false);
    bool scrive = false;
    for (size_t i = 0; i < uguali.size(); ++i) {
        if (!r.assegnato[i])
            continue;
        const Campo &c = r.st->campi[i];
        const auto qi = static_cast<qsizetype>(i);
        if (c.tipo == TipoCampo::Doppio || c.tipo == TipoCampo::DataOra
            || (c.tipo == TipoCampo::Testo && c.chiave))
            uguali[i] = false;
        else if (nulliPrima[i])
            uguali[i] = !c.chiave && nullo(valoreLegato(r.pendente[qi], c));
        else
            uguali[i] = c.tipo != TipoCampo::Testo && c.tipo != TipoCampo::Importo
                && valoreLegato(r.pendente[qi], c) == valoreLegato(prima[qi], c);
        scrive = scrive || !uguali[i];
    }
    if (!scrive)
        uguali.assign(uguali.size(), false);
    return uguali;
}

// The UPDATE of the changed row `prima` as read: found among those written before for the same
// assigned fields, fields left as read, Null fields of the row and requisite, else written now.
const Struttura::Aggiornamento &aggiornamento(const Recordset &r, const QVector<QVariant> &prima,
    const RequisitoScrittura *requisito, const Dialetto &d)
{
    const Struttura &st = *r.st;
    std::vector<bool> nulliPrima(st.campi.size());
    for (size_t i = 0; i < nulliPrima.size(); ++i)
        nulliPrima[i] = nullo(prima[static_cast<qsizetype>(i)]);
    std::vector<bool> lasciati = invariati(r, prima, nulliPrima);
    const QString condizioneRequisito = requisito ? requisito->condizione : QString();
    for (const Struttura::Aggiornamento &a : st.aggiornamenti)
        if (a.assegnati == r.assegnato && a.invariati == lasciati && a.nulliPrima == nulliPrima
            && a.requisito == condizioneRequisito)
            return a;

    Struttura::Aggiornamento nuovo;
    // The tables touched, in the order of their first assigned field.
    QStringList tabelle;
    for (size_t i = 0; i < st.campi.size(); ++i)
        if (r.assegnato[i] && !tabelle.contains(st.campi[i].tabella, Qt::CaseInsensitive))
            tabelle << st.campi[i].tabella;
    for (const QString &tabella : tabelle) {
        Struttura::Aggiornamento::Parte parte;
        parte.tabella = tabella;
        QVariantList valoriChiave;
        parte.chiaveRiga = condizioneChiave(r, tabella, prima, valoriChiave, &parte.chiave);
        QStringList assegnazioni;
        QStringList controlli;
        for (int i : campiDiTabella(r, tabella)) {
            const size_t ui = static_cast<size_t>(i);
            if (!r.assegnato[ui])
                continue;
            const Campo &c = r.campo(i);
            if (!lasciati[ui]) {
                assegnazioni << c.colonna + QStringLiteral(" = ") + d.Segnaposto(c.tipo);
                parte.scritti.push_back(i);
            }
            // What the row held when it was read must still be there: a value changed meanwhile
            // by another user is not silently overwritten.
            if (c.chiave || c.tipo == TipoCampo::Doppio || c.tipo == TipoCampo::DataOra)
                continue;
            if (nulliPrima[ui]) {
                controlli << c.colonna + QStringLiteral(" IS NULL");
                continue;
            }
            if (c.tipo == TipoCampo::Importo)
                controlli
                    << QStringLiteral("ABS(%1 - %2) < 0.00005").arg(c.colonna, d.Segnaposto(c.tipo, true));
            else
                controlli << c.colonna + QStringLiteral(" = ") + d.Segnaposto(c.tipo, true);
            parte.controllati.push_back(i);
        }
        QString condizione = parte.chiaveRiga;
        if (!controlli.isEmpty())
            condizione += QStringLiteral(" AND ") + controlli.join(QStringLiteral(" AND "));
        if (requisito)
            condizione += QStringLiteral(" AND (") + requisito->condizione + u')';
        parte.sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                        .arg(tabella, assegnazioni.join(QStringLiteral(", ")), condizione);
        nuovo.parti.push_back(std::move(parte));
    }
    nuovo.assegnati = r.assegnato;
    nuovo.invariati = std::move(lasciati);
    nuovo.nulliPrima = std::move(nulliPrima);
    nuovo.requisito = condizioneRequisito;
    // A recordset writes few shapes of row; a caller that varies them endlessly starts again.
    if (st.aggiornamenti.size() >= 64)
        st.aggiornamenti.clear();
    st.aggiornamenti.push_back(std::move(nuovo));
    return st.aggiornamenti.back();
}

} // namespace

void GestRecDat::aggiornaModificata(Recordset &r, bool ritentabile, const RequisitoScrittura *requisito)
{
    const Dialetto &d = r.conn->dialetto(r.chiaveConn);
    Riga &riga = rigaCorrente(r);
    const Struttura::Aggiornamento &agg = aggiornamento(r, riga.v, requisito, d);
    for (const Struttura::Aggiornamento::Parte &parte : agg.parti) {
        // The values in the order of the placeholders: those written, the key, the checks of the
        // row as read, the requisite's.
        QVariantList &valori = r.legati;
        valori.clear();
        for (int i : parte.scritti)
            valori << valoreLegato(r.pendente[i], r.campo(i));
        const qsizetype inizioChiave = valori.size();
        for (int i : parte.chiave)
            valori << valoreLegato(riga.v[i], r.campo(i));
        const qsizetype fineChiave = valori.size();
        for (int i : parte.controllati)
            valori << valoreLegato(riga.v[i], r.campo(i));
        if (requisito)
            valori << requisito->valori;
        const int32_t toccate = r.conn->ScriviLegato(r.chiaveConn, parte.sql, valori, ritentabile);
        if (toccate == 0) {
            if (requisito) {
                Lettura q = r.conn->Leggi(r.chiaveConn,
                    QStringLiteral("SELECT 1 WHERE ") + requisito->condizione, requisito->valori);
                if (!q.next())
                    throw errore(errori::RequisitoMancante, requisito->rifiuto);
            }
            Lettura q = r.conn->Leggi(r.chiaveConn,
                d.Primo(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(parte.tabella, parte.chiaveRiga)),
                valori.mid(inizioChiave, fineChiave - inizioChiave));
            const bool esiste = q.next();
            if (esiste)
                throw errore(errori::DatiCambiati,
                    QStringLiteral("I dati sono stati modificati da un altro utente: operazione annullata."));
            throw errore(errori::RecordEliminato, QStringLiteral("Il record è stato eliminato."));
        }
    }
    riga.v = r.pendente;
    r.ultimoModificato = r.pos;
    annullaPendente(r);
    r.cambiato();
}

void GestRecDat::CancellaRec(const QString &chiave)
{
    Recordset &r = rs(chiave);
    soloDynaset(r);
    annullaPendente(r);
    Riga &riga = rigaCorrente(r);
    // Deleting through a join would not say which table loses the row.
    const QStringList &da = r.st->tabelleFrom;
    const QString tabella = da.size() == 1 ? da[0] : QString();
    if (tabella.isEmpty())
        throw errore(errori::SolaLettura, QStringLiteral("Impossibile eliminare righe da questa selezione."));
    QVariantList valori;
    const QString condizione = condizioneChiave(r, tabella, riga.v, valori);
    const int32_t toccate = r.conn->ScriviLegato(
        r.chiaveConn, QStringLiteral("DELETE FROM %1 WHERE %2").arg(tabella, condizione), valori);
    if (toccate == 0)
        throw errore(errori::RecordEliminato, QStringLiteral("Il record è stato eliminato."));
    r.righe.erase(r.righe.begin() + r.pos);
    if (r.ultimoModificato == r.pos)
        r.ultimoModificato = -1;
    else if (r.ultimoModificato > r.pos)
        --r.ultimoModificato;
    r.dopoCancella = true;
    r.cambiato();
}

namespace {

// Which field of the source fills which of the target, as CopiaRec assigns them by name; nothing
// when a name does not resolve the plain way (the copy then goes name by name and tells why).
std::optional<Recordset::Copia> mappaCopia(const Recordset &da, const Recordset &a)
{
    Recordset::Copia copia { da.st, a.st, {} };
    for (const Campo &c : a.campi()) {
        if (!c.noto())
            continue;
        const int i = indiceCampo(da, c.nome);
        if (i < 0)
            continue;
        const int j = indiceCampo(a, c.tabella + u'.' + c.colonna);
        if (j < 0 || !a.campo(j).noto())
            return std::nullopt;
        copia.campi.emplace_back(i, j);
    }
    return copia;
}

} // namespace

int32_t GestRecDat::CopiaRec(
    const QString &origine, const QString &destinazione, int32_t, int32_t scrivi, int32_t)
{
    Recordset &da = rs(origine);
    Recordset &a = rs(destinazione);
    try {
        const Riga &riga = rigaCorrente(da);
        NuovoRec(destinazione);
        if (!a.copia || a.copia->da != da.st || a.copia->a != a.st)
            a.copia = mappaCopia(da, a);
        if (a.copia) {
            // What ScriviCampo does for each name, with the names resolved once.
            for (const auto &[i, j] : a.copia->campi) {
                const QVariant v = valoreDaScrivere(riga.v[i], a.campo(j));
                for (int k : a.st->stessaColonna[static_cast<size_t>(j)]) {
                    a.pendente[k] = v;
                    a.assegnato[static_cast<size_t>(k)] = true;
                }
            }
        } else {
            for (const Campo &c : a.campi()) {
                if (!c.noto())
                    continue;
                const int i = indiceCampo(da, c.nome);
                if (i >= 0)
                    ScriviCampo(destinazione, c.tabella + u'.' + c.colonna, riga.v[i]);
            }
        }
        if (scrivi)
            AggiornaRec(destinazione);
        return 0;
    } catch (const ErroreVb &e) {
        if (scrivi)
            annullaPendente(a);
        return e.numero;
    }
}

int32_t GestRecDat::CopiaTuttiRec(
    const QString &origine, const QString &destinazione, int32_t perNome, int32_t, int32_t riservato)
{
    Recordset &da = rs(origine);
    if (da.soloAvanti) {
        // From the current row to the last, as they are read.
        int32_t esito = 0;
        for (; da.corrente() && esito == 0; avanza(da))
            esito = CopiaRec(origine, destinazione, perNome, -1, riservato);
        return esito;
    }
    const int posizione = da.pos;
    const bool dopoCancella = da.dopoCancella;
    int32_t esito = 0;
    for (int i = 0; i < da.conta() && esito == 0; ++i) {
        da.pos = i;
        esito = CopiaRec(origine, destinazione, perNome, -1, riservato);
    }
    da.pos = posizione;
    da.dopoCancella = dopoCancella;
    return esito;
}

} // namespace pn
