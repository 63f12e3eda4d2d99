#include "platform/db/RecDatInterno.h"

#include <QSqlQuery>

namespace pn {

using namespace recdat;

void GestRecDat::NuovoRec(const QString &chiave)
{
    Recordset &r = rs(chiave);
    soloDynaset(r);
    r.modo = Recordset::Modo::Nuovo;
    r.pendente = QVector<QVariant>(static_cast<qsizetype>(r.campi.size()));
    r.assegnato.assign(r.campi.size(), false);
}

void GestRecDat::ModificaRec(const QString &chiave)
{
    Recordset &r = rs(chiave);
    soloDynaset(r);
    const Riga &riga = rigaCorrente(r);
    r.modo = Recordset::Modo::Modifica;
    r.pendente = riga.v;
    r.assegnato.assign(r.campi.size(), false);
}

void GestRecDat::ScriviCampo(const QString &chiave, const QString &campo, const QVariant &valore)
{
    Recordset &r = rs(chiave);
    if (r.modo == Recordset::Modo::Nessuno)
        throw errore(errori::SenzaNuovoOModifica,
            QStringLiteral("Aggiornamento senza AddNew o Edit (campo %1).").arg(campo));
    const int i = campoObbligatorio(r, campo);
    const Campo &c = r.campi[static_cast<size_t>(i)];
    if (!c.noto())
        throw errore(
            errori::CampoNonAggiornabile, QStringLiteral("Impossibile aggiornare il campo %1.").arg(campo));
    const QVariant v = valoreDaScrivere(valore, c);
    // Every field of the selection that shows the same column takes the value.
    for (int j : r.stessaColonna[static_cast<size_t>(i)]) {
        r.pendente[j] = v;
        r.assegnato[static_cast<size_t>(j)] = true;
    }
}

void GestRecDat::AnnullaAggiornamento(const QString &chiave)
{
    annullaPendente(rs(chiave));
}

void GestRecDat::AggiornaRec(const QString &chiave, bool ritentabile)
{
    Recordset &r = rs(chiave);
    if (r.modo == Recordset::Modo::Nessuno)
        throw errore(errori::SenzaNuovoOModifica, QStringLiteral("Aggiornamento senza AddNew o Edit."));
    const Dialetto &d = r.conn->dialetto(r.chiaveConn);

    // The tables touched, in the order of their first assigned field.
    QStringList tabelle;
    for (size_t i = 0; i < r.campi.size(); ++i)
        if (r.assegnato[i] && !tabelle.contains(r.campi[i].tabella, Qt::CaseInsensitive))
            tabelle << r.campi[i].tabella;

    if (r.modo == Recordset::Modo::Nuovo) {
        if (tabelle.size() != 1)
            throw errore(errori::SolaLettura,
                tabelle.isEmpty() ? QStringLiteral("Nessun campo assegnato alla nuova riga.")
                                  : QStringLiteral("Impossibile aggiungere una riga a più tabelle insieme."));
        std::vector<int> assegnati;
        QStringList colonne;
        for (int i : campiDiTabella(r, tabelle[0]))
            if (r.assegnato[static_cast<size_t>(i)]) {
                assegnati.push_back(i);
                colonne << r.campi[static_cast<size_t>(i)].colonna;
            }
        const QString inserisci = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)");
        // Bound values spare the engine parsing a new text for every row of a long copy.
        QVariantList legati;
        bool legabile = d.ParametriLegati();
        for (size_t k = 0; legabile && k < assegnati.size(); ++k) {
            const auto v = valoreLegato(r.pendente[assegnati[k]], r.campi[static_cast<size_t>(assegnati[k])]);
            legabile = v.has_value();
            legati << v.value_or(QVariant());
        }
        if (legabile) {
            r.conn->ScriviLegato(r.chiaveConn,
                inserisci.arg(tabelle[0], colonne.join(QStringLiteral(", ")),
                    QStringList(colonne.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                legati, ritentabile);
        } else {
            QStringList valori;
            for (int i : assegnati)
                valori << letterale(r.pendente[i], r.campi[static_cast<size_t>(i)], d);
            r.conn->Scrivi(r.chiaveConn,
                inserisci.arg(
                    tabelle[0], colonne.join(QStringLiteral(", ")), valori.join(QStringLiteral(", "))),
                ritentabile);
        }
        Riga nuova;
        nuova.v = r.pendente;
        nuova.rileggiDa = tabelle[0];
        r.righe.push_back(std::move(nuova));
        r.ultimoModificato = r.conta() - 1;
        annullaPendente(r);
        r.cambiato();
        return;
    }

    Riga &riga = rigaCorrente(r);
    for (const QString &tabella : tabelle) {
        const QString chiaveRiga = condizioneChiave(r, tabella, riga.v);
        QStringList assegnazioni;
        QStringList controlli;
        for (int i : campiDiTabella(r, tabella)) {
            const size_t ui = static_cast<size_t>(i);
            if (!r.assegnato[ui])
                continue;
            const Campo &c = r.campi[ui];
            assegnazioni << c.colonna + QStringLiteral(" = ") + letterale(r.pendente[i], c, d);
            // What the row held when it was read must still be there: a value changed meanwhile
            // by another user is not silently overwritten.
            const QVariant &prima = riga.v[i];
            if (c.chiave || c.tipo == TipoCampo::Doppio || c.tipo == TipoCampo::DataOra)
                continue;
            if (!prima.isValid() || prima.isNull())
                controlli << c.colonna + QStringLiteral(" IS NULL");
            else if (c.tipo == TipoCampo::Importo)
                controlli << QStringLiteral("ABS(%1 - %2) < 0.00005").arg(c.colonna, letterale(prima, c, d));
            else
                controlli << c.colonna + QStringLiteral(" = ") + letterale(prima, c, d);
        }
        QString condizione = chiaveRiga;
        if (!controlli.isEmpty())
            condizione += QStringLiteral(" AND ") + controlli.join(QStringLiteral(" AND "));
        const int32_t toccate = r.conn->Scrivi(r.chiaveConn,
            QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                .arg(tabella, assegnazioni.join(QStringLiteral(", ")), condizione),
            ritentabile);
        if (toccate == 0) {
            QSqlQuery q = r.conn->Interroga(
                r.chiaveConn, d.Primo(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(tabella, chiaveRiga)));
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
    const QString tabella = r.tabelleFrom.size() == 1 ? r.tabelleFrom[0] : QString();
    if (tabella.isEmpty())
        throw errore(errori::SolaLettura, QStringLiteral("Impossibile eliminare righe da questa selezione."));
    const QString condizione = condizioneChiave(r, tabella, riga.v);
    const int32_t toccate
        = r.conn->Scrivi(r.chiaveConn, QStringLiteral("DELETE FROM %1 WHERE %2").arg(tabella, condizione));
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

int32_t GestRecDat::CopiaRec(
    const QString &origine, const QString &destinazione, int32_t, int32_t scrivi, int32_t)
{
    Recordset &da = rs(origine);
    Recordset &a = rs(destinazione);
    try {
        const Riga &riga = rigaCorrente(da);
        NuovoRec(destinazione);
        for (const Campo &c : a.campi) {
            if (!c.noto())
                continue;
            const int i = indiceCampo(da, c.nome);
            if (i >= 0)
                ScriviCampo(destinazione, c.tabella + u'.' + c.colonna, riga.v[i]);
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
