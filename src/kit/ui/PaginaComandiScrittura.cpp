// The page-command component: the commands that write (save, delete, duplicate).

#include "kit/ui/PaginaComandi.h"

#include "contesto/Messaggi.h"
#include "kit/ui/TestoControllo.h"
#include "kit/ui/ValoriCampo.h"
#include "platform/db/DbConn.h"
#include "platform/db/ErroriDb.h"
#include "platform/db/Transazioni.h"
#include "platform/util/TestoDatabase.h"

#include <QWidget>
#include <optional>

namespace pn {

namespace {

// However often the window asks for another attempt, a save stops here.
constexpr int MassimoTentativi = 100;

// Builds the three-element pvArray that each callback here receives; an argument left out becomes
// an empty QVariant, so a window may index 0 to 2 without checking the size.
QVariantList tre(const QVariant &a = {}, const QVariant &b = {}, const QVariant &c = {})
{
    return QVariantList { a, b, c };
}

// Compares through the text form for the field's type, so a number read back in another integer
// type still equals the one written.
bool stessoValore(const QVariant &a, const QVariant &b, TipoCampo tipo)
{
    return TestoDaValore(a, tipo, {}, true) == TestoDaValore(b, tipo, {}, true);
}

// A value as the table holds it once written: text not valid for the database goes in with
// U+FFFD and without NUL characters.
QVariant comeMemorizzato(const QVariant &v)
{
    if (v.typeId() != QMetaType::QString)
        return v;
    return QVariant(TestoPerDatabase(v.toString()));
}

} // namespace

// Undoes one level at a time until the depth is back at `profondita`. Levels that were open before
// stay open, and at or below that depth nothing happens.
void PaginaComandi::annullaFinoA(int profondita)
{
    while (conn_->Profondita(chiaveConn_) > profondita)
        conn_->AnnullaTrans(chiaveConn_);
}

void PaginaComandi::salva()
{
    switch (modo_) {
    case ModoPagina::Ricerca:
        stato(QStringLiteral("Nessun dato da salvare"));
        return;
    // Goes through duplica() so that the phase 2 callbacks surround the save; duplica() calls
    // eseguiSalvataggio() itself.
    case ModoPagina::Duplicazione:
        duplica();
        return;
    default:
        eseguiSalvataggio();
    }
}

// A new record without its number gets the highest of its key + 1.
void PaginaComandi::numera()
{
    // Numbering applies when the key box is bound to a key field of integer type; otherwise the
    // page keeps what it holds.
    CampoPagina *c = campoChiave_ ? campoDelControllo(campoChiave_) : nullptr;
    if (!c || c->chiave == 0 || (c->tipo != TipoCampo::Intero16 && c->tipo != TipoCampo::Intero32))
        return;
    // A non-zero number already in the box is kept; blank or 0 goes on to be numbered.
    const auto v = ValoreDaTesto(TestoControllo(c->controllo), c->tipo);
    if (v && !v->isNull() && v->toInt() != 0)
        return;
    int indice = 0;
    while (campi_[static_cast<size_t>(indice)].get() != c)
        ++indice;
    // With 222 as the highest number found, the box gets 223. It must go into the box, because
    // scriviRiga() takes its values from the controls.
    const int64_t numero = sorgente().UltimoNumero(indice, rigaDallaPagina()) + 1;
    ++caricando_;
    ImpostaTestoControllo(
        c->controllo, TestoDaValore(QVariant(static_cast<qlonglong>(numero)), c->tipo, c->formato));
    --caricando_;
}

// A changed record is written only over the values it was shown with.
void PaginaComandi::verificaConcorrenza()
{
    // Compares the row prepared by PreparaScrittura with the one shown, both indexed in the order
    // of campi_. The error thrown here is caught in scriviRiga(), so it counts as a failed attempt
    // and still reaches Dop 25.
    const RigaSorgente ora = sorgente().RigaInScrittura();
    for (size_t i = 0; i < campi_.size(); ++i) {
        const int k = static_cast<int>(i);
        if (!stessoValore(ora.value(k), rigaLetta_.value(k), campi_[i]->tipo))
            throw ErroreVb(errori::DatiCambiati,
                QStringLiteral("I dati sono stati modificati da un altro utente: operazione annullata."),
                QStringLiteral("PaginaComandi"));
    }
}

// Pri 25, then each write attempt with its Dop 25. True when the row was written.
bool PaginaComandi::scriviRiga(bool nuova, bool &arreso)
{
    // Opened when no unit of work is active, and spans all the attempts. It is confirmed after a
    // successful write; a refusal or a final failure leaves without conferma().
    std::unique_ptr<Transazione> propria;
    if (conn_->Profondita(chiaveConn_) == 0)
        propria = std::make_unique<Transazione>(*conn_, chiaveConn_);
    QVariantList a = tre({}, 1);
    if (!prima(OpPagina::ScriviRiga, a))
        return false;
    bool scritta = false;
    // Example: attempt 1 fails with a listed 3022, so Dop 25 gets (False, 1, 3022); it answers 4,
    // attempt 2 succeeds, Dop 25 gets (True, 2, 0) and the loop ends with tentativi_ at 2.
    for (int tentativo = 1;; ++tentativo) {
        tentativi_ = static_cast<int16_t>(tentativo);
        int32_t numero = 0;
        try {
            RigaSorgente valori;
            QString motivo;
            // Text that cannot be read as a value takes the same path as a database error, so the
            // window hears of it in Dop 25.
            if (!leggiPagina(valori, &motivo))
                throw ErroreVb(errori::TipoNonCorrispondente, motivo, QStringLiteral("PaginaComandi"));
            if (!nuova && tentativo == 1)
                verificaConcorrenza();
            // Kept before the write because eseguiSalvataggio() later uses these values to find
            // the row again and compare it.
            rigaScritta_ = valori;
            sorgente().Scrivi(valori);
            scritta = true;
            esitoScrittura_ = 0;
            erroreScrittura_.clear();
        } catch (const ErroreVb &e) {
            numero = e.numero;
            esitoScrittura_ = -e.numero;
            erroreScrittura_ = e.descrizione;
        }
        const bool morbido = !scritta && erroriRiprova_.contains(numero);
        QVariantList d = tre(scritta, tentativo, morbido ? numero : 0);
        QVariant rit;
        // Called outside the try: an error raised by the window is not taken for a write failure
        // but leaves the loop for eseguiSalvataggio().
        dopo(OpPagina::ScriviRiga, d, rit);
        if (scritta)
            break;
        const int risposta = rit.toInt();
        if (risposta == 4 && tentativo < MassimoTentativi)
            continue;
        // On 2 the window has told the operator, so the caller shows no write error. A 4 at the
        // hundredth attempt lands here too, as an ordinary failure.
        arreso = risposta == 2;
        break;
    }
    if (propria && scritta)
        propria->conferma();
    return scritta;
}

bool PaginaComandi::eseguiSalvataggio()
{
    DbConn::Salvataggio salvataggio(*conn_);
    notaFinestra_ = false;
    const bool nuova = modo_ != ModoPagina::Visualizza;
    if (!nuova && !cambiata()) {
        stato(QStringLiteral("Nessuna modifica da salvare"));
        return false;
    }
    if (!controllaPagina(true))
        return false;
    QVariantList a = tre(0);
    if (!prima(OpPagina::ControlloRecord, a))
        return false;
    a = tre();
    if (!prima(OpPagina::ControlloDati, a))
        return false;
    if (!nuova) {
        a = tre();
        if (!prima(OpPagina::ConfrontaModifiche, a))
            return false;
    }
    SorgenteRecord &src = sorgente();
    // Comes before Pri 12 because the window may reach this recordset through RecDatPagina() from
    // there on. A null row prepares an insert.
    if (!src.PreparaScrittura(nuova ? nullptr : &rigaLetta_)) {
        MostraMessaggio(
            msg_, QStringLiteral("Il dato è stato cancellato da un altro utente: impossibile salvarlo"));
        return false;
    }
    // Cleared for each save, so that EsitoScrittura() and the messages below never report an
    // earlier one.
    esitoScrittura_ = 0;
    erroreScrittura_.clear();
    tentativi_ = 0;
    esitoRiferito_ = false;
    rigaScritta_.clear();

    // Depth before the window can open anything. If it is 0 and Pri 12 begins a transaction,
    // anything still above 0 after Dop 12 is undone; a caller's own unit, already counted here,
    // survives.
    const int base = conn_->Profondita(chiaveConn_);
    a = tre();
    bool consentito = false;
    try {
        consentito = prima(OpPagina::Salva, a);
    } catch (...) {
        annullaFinoA(base);
        throw;
    }
    if (!consentito) {
        annullaFinoA(base);
        return false;
    }

    bool scritta = false;
    bool arreso = false;
    std::optional<ErroreVb> erroreCallback;
    try {
        // Numbered after Pri 12, hence inside a transaction the window opened there, and before
        // scriviRiga() reads the boxes.
        if (nuova && numerazione_)
            numera();
        scritta = scriviRiga(nuova, arreso);
    } catch (const ErroreVb &e) {
        // Held back rather than shown at once: Dop 12 must still run so the window can close its
        // transaction. The first error wins over a later one from Dop 12.
        erroreCallback = e;
    }
    QVariantList d = tre(scritta);
    QVariant rit;
    try {
        dopo(OpPagina::Salva, d, rit);
    } catch (const ErroreVb &e) {
        if (!erroreCallback)
            erroreCallback = e;
    }
    // A unit of work that the window began and did not end is undone: nothing stays half-written.
    annullaFinoA(base);

    // The table decides: the save is done when it holds the row as written.
    std::optional<RigaSorgente> memorizzata;
    // Read after the rollback above. Finding the row is not enough: for a changed record the old
    // row is still there under its key, so the values are compared too.
    if (scritta)
        memorizzata = src.Leggi(rigaScritta_);
    bool salvata = memorizzata.has_value();
    for (int i = 0; salvata && i < rigaScritta_.size(); ++i)
        salvata = stessoValore(
            memorizzata->at(i), comeMemorizzato(rigaScritta_.at(i)), campi_[static_cast<size_t>(i)]->tipo);

    if (erroreCallback)
        mostraErrore(*erroreCallback);
    else if (!scritta && !erroreScrittura_.isEmpty() && !esitoRiferito_ && !arreso)
        MostraErrore(
            msg_, ErroreVb(-esitoScrittura_, erroreScrittura_), QStringLiteral("Scrittura non riuscita: "));
    if (!salvata) {
        if (scritta)
            stato(QStringLiteral("Salvataggio non riuscito: i dati non sono stati registrati"));
        if (QWidget *w = ControlloAttivo())
            w->setFocus();
        return false;
    }
    // The boxes take the stored form, and rigaLetta_ becomes the reference for the next save's
    // concurrency check.
    ++caricando_;
    for (size_t i = 0; i < campi_.size(); ++i) {
        CampoPagina &c = *campi_[i];
        ImpostaTestoControllo(
            c.controllo, TestoDaValore(memorizzata->value(static_cast<int>(i)), c.tipo, c.formato));
    }
    --caricando_;
    rigaLetta_ = *memorizzata;
    haRigaLetta_ = true;
    fineComando(ModoPagina::Visualizza);
    // The window's own note of the save, when it wrote one, is the one left in view.
    if (!notaFinestra_)
        stato(notaRecord(rigaLetta_, QStringLiteral("salvata")));
    return true;
}

void PaginaComandi::cancella()
{
    if (modo_ != ModoPagina::Visualizza || !haRigaLetta_) {
        stato(QStringLiteral("Nessun dato da cancellare"));
        return;
    }
    DbConn::Salvataggio salvataggio(*conn_);
    QVariantList a = tre();
    // A refusal does not return here: Dop 16 still runs, with False in element 0.
    const bool consentita = prima(OpPagina::Cancella, a);
    bool cancellata = false;
    std::optional<ErroreVb> errore;
    if (consentita) {
        try {
            std::unique_ptr<Transazione> propria;
            if (conn_->Profondita(chiaveConn_) == 0)
                propria = std::make_unique<Transazione>(*conn_, chiaveConn_);
            sorgente().Cancella(rigaLetta_);
            if (propria)
                propria->conferma();
            // Set after conferma(), so a failed confirmation counts as not deleted.
            cancellata = true;
        } catch (const ErroreVb &e) {
            if (e.numero == errori::RecordEliminato)
                cancellata = true; // someone else deleted it first: it is gone all the same
            else
                errore = e;
        }
    }
    dopo(OpPagina::Cancella, tre(cancellata));
    if (errore)
        mostraErrore(*errore, QStringLiteral("Cancellazione non riuscita: "));
    if (!cancellata)
        return;
    // Composed while the deleted row's values are at hand, and shown last so that it stays in
    // view.
    const QString nota = notaRecord(rigaLetta_, QStringLiteral("cancellata"));
    svuota(false);
    modo_ = ModoPagina::Ricerca;
    haRigaLetta_ = false;
    dopo(OpPagina::PaginaVuota, tre({}, false));
    fineComando(ModoPagina::Ricerca);
    stato(nota);
}

void PaginaComandi::duplica()
{
    if (modo_ == ModoPagina::Visualizza && haRigaLetta_) {
        QVariantList a = tre({}, 1);
        if (!prima(OpPagina::Duplica, a))
            return;
        // Emptying the key lets numera() assign a new number at the save; the other boxes keep the
        // source's values.
        if (campoChiave_) {
            ++caricando_;
            ImpostaTestoControllo(campoChiave_, QString());
            --caricando_;
        }
        modo_ = ModoPagina::Duplicazione;
        dopo(OpPagina::PaginaVuota, tre({}, false));
        fineComando(ModoPagina::Duplicazione);
        dopo(OpPagina::Duplica, tre(true, 1));
        // Taken after both callbacks, so what the window filled in there does not count as a
        // pending change.
        prendiBase();
        return;
    }
    if (modo_ == ModoPagina::Duplicazione) {
        QVariantList a = tre({}, 2);
        if (!prima(OpPagina::Duplica, a))
            return;
        // A successful save has already moved the page to mode 1, so the next Duplica starts again
        // at phase 1; a failed one stays in mode 3.
        if (eseguiSalvataggio())
            dopo(OpPagina::Duplica, tre(true, 2));
        return;
    }
    stato(QStringLiteral("Si duplica un dato mostrato"));
}

} // namespace pn
